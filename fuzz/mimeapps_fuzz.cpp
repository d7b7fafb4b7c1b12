// Fuzz target: setting and removing a default in an arbitrary mimeapps.list text, for a type and a
// program taken from the input: its first two bytes give their lengths (modulo 64), the names follow,
// and the rest is the text. A type or program that a line cannot hold leaves the text unchanged.
// Otherwise setting puts the program first in the type's default line with the programs that were
// there after it, and setting again changes nothing; removing it again leaves it out of the line; a
// text that never names the program comes back unchanged from a removal.
#include "app/SystemIntegration.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The programs of the type's first default line, as the desktop reads them.
rs::TStrArray Programs(const std::string& content, const std::string& type)
{
    const std::string value = rs::ReadDesktopEntryValue(content, "Default Applications", type);
    rs::TStrArray items;
    size_t start = 0;
    while (start <= value.size()) {
        const size_t end = std::min(value.find(';', start), value.size());
        std::string item = value.substr(start, end - start);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
            item.erase(0, 1);
        while (!item.empty() && (item.back() == '\r' || item.back() == '\n'))
            item.pop_back();
        if (!item.empty())
            items.push_back(item);
        start = end + 1;
    }
    return items;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t typeLength = data[0] % 64;
    const size_t idLength = data[1] % 64;
    if (size < 2 + typeLength + idLength)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data) + 2;
    const std::string type(bytes, typeLength);
    const std::string id(bytes + typeLength, idLength);
    const std::string content(bytes + typeLength + idLength, size - 2 - typeLength - idLength);

    const std::string set = rs::EditMimeAppsDefault(content, type, id, "");
    if (!rs::IsMimeAppsListName(type) || !rs::IsMimeAppsListName(id)) {
        if (set != content || rs::EditMimeAppsDefault(content, type, "", id) != content)
            std::abort();
        return 0;
    }
    rs::TStrArray others = Programs(content, type);
    others.erase(std::remove(others.begin(), others.end(), id), others.end());
    rs::TStrArray expected { id };
    expected.insert(expected.end(), others.begin(), others.end());
    if (Programs(set, type) != expected || rs::EditMimeAppsDefault(set, type, id, "") != set)
        std::abort();
    const rs::TStrArray left = Programs(rs::EditMimeAppsDefault(set, type, "", id), type);
    if (std::find(left.begin(), left.end(), id) != left.end())
        std::abort();
    if (content.find(id) == std::string::npos && rs::EditMimeAppsDefault(content, type, "", id) != content)
        std::abort();
    return 0;
}
