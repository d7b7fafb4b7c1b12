// The user's message language from the locale environment, read afresh at every call.
#include "platform/SystemLanguage.h"

#include <cstdlib>

namespace rs {

TSystemLanguage SystemLanguage()
{
    TSystemLanguage result;
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        std::string locale(value);
        locale = locale.substr(0, locale.find_first_of(".@"));
        if (locale == "C" || locale == "POSIX")
            return result;
        result.Id = locale;
        result.Fallback = locale.substr(0, locale.find_first_of("_-"));
        return result;
    }
    return result;
}

} // namespace rs
