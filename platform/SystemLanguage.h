// The user's language as the system states it for messages: the locale named by LC_ALL, LC_MESSAGES
// or LANG (the first one set), as a language id such as "de_DE" and its fallback "de".
#pragma once

#include <string>

namespace rs {

struct TSystemLanguage
{
    // The locale name without code set and modifier: "pt_BR" of "pt_BR.UTF-8@euro".
    std::string Id;
    // The language part alone: "pt".
    std::string Fallback;
};

// Both empty when no locale is set or it is "C" or "POSIX", which name no language.
[[nodiscard]] TSystemLanguage SystemLanguage();

} // namespace rs
