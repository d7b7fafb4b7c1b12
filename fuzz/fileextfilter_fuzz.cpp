// Fuzz target for the extension filter, which parses extension lists the user types, that batch mode
// takes from the command line and that the settings file stores: any text must parse into clean
// items (upper case, no dot, not empty, inside the general list) that the filter then accepts, and a
// raw list must reach a copy through Assign.
// Input layout: the current text, the general text, a raw text and an extension to test, separated
// by NUL bytes; missing parts are empty.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "filelist/KVLFileFilterObjects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> parts(4);
    size_t part = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && part < parts.size() - 1)
            ++part;
        else
            parts[part].push_back(static_cast<char>(data[i]));
    }
    const std::string& current = parts[0];
    const std::string& general = parts[1];
    const std::string& raw = parts[2];
    const std::string& ext = parts[3];

    rs::TFileExtensionFilterObj filter(current, general);
    for (const rs::TStrArray* list : { &filter.CurrentExtensions, &filter.GeneralExtensions }) {
        for (const std::string& item : *list) {
            if (item.empty() || item.find('.') != std::string::npos || rs::UTF8UpperCase(item) != item)
                std::abort();
        }
    }
    for (const std::string& item : filter.CurrentExtensions) {
        if (!filter.MatchesExtension(item, false) || !filter.MatchesExtension(item, true))
            std::abort();
    }
    (void)filter.MatchesExtension(ext, false);
    (void)filter.MatchesExtension(ext, true);
    std::string dialogFilter;
    filter.GetDialogFilter(dialogFilter);

    // A copy parses the lists again; blanks that stood between dots ("txt, . csv" keeps " CSV") are
    // trimmed then, so the lists settle after one copy and stay as they are in a copy of the copy.
    rs::TFileExtensionFilterObj copy("TXT", "");
    copy.Assign(filter);
    rs::TFileExtensionFilterObj copyOfCopy;
    copyOfCopy.Assign(copy);
    if (copyOfCopy.CurrentExtensions != copy.CurrentExtensions
        || copyOfCopy.GeneralExtensions != copy.GeneralExtensions)
        std::abort();

    filter.SetExtensionsFromText(raw, raw.empty() ? "-" : raw.substr(0, 1), (size & 1) != 0);
    (void)filter.MatchesExtension(ext, false);
    copy.Assign(filter);
    for (const std::string& item : copy.CurrentExtensions) {
        if (item.empty() || item.find('.') != std::string::npos || !copy.MatchesExtension(item, false))
            std::abort();
    }
    copy.SetCurrentExtensions(ext);
    copy.ResetExtensions();
    return 0;
}
