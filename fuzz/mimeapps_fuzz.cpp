// Fuzz target: setting and removing a default in an arbitrary mimeapps.list text. Setting must make
// the default readable; removing it again must leave no default of ours; a text without the type
// must come back unchanged from a removal.
#include "app/SystemIntegration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string content(reinterpret_cast<const char*>(data), size);
    const std::string type = "application/x-runeshiftsettings";
    const std::string ours = "runeshift-rsx.desktop";
    const std::string set = rs::EditMimeAppsDefault(content, type, ours, "");
    if (rs::ReadDesktopEntryValue(set, "Default Applications", type) != ours + ";")
        std::abort();
    const std::string removed = rs::EditMimeAppsDefault(set, type, "", ours);
    if (rs::ReadDesktopEntryValue(removed, "Default Applications", type).rfind(ours, 0) == 0)
        std::abort();
    if (content.find(type) == std::string::npos && rs::EditMimeAppsDefault(content, type, "", ours) != content)
        std::abort();
    return 0;
}
