// Fuzz target: sorting a command line and checking its batch keywords, on arbitrary bytes split
// at NUL into parameters. A parameter whose first byte is 'F' or 'D' names an existing file or
// folder (after that byte). Every parameter must land in exactly one place, a key=value parameter
// must leave its last value under its key, and the checks must accept exactly the value words.
#include "app/KVLBatchParams.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rs::TStrArray params;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            params.push_back(current);
            current.clear();
        } else {
            current.push_back(char(data[i]));
        }
    }
    params.push_back(current);

    rs::TKeyValueArrayObj keywords;
    for (const char* key : { "save", "lb-read", "lb", "enc-read", "enc", "bom" })
        keywords.Add(key, "keep");
    const auto kindOf = [](const std::string& path) {
        if (path.starts_with('F'))
            return rs::ppkFile;
        if (path.starts_with('D'))
            return rs::ppkFolder;
        return rs::ppkNone;
    };
    rs::TSortedParameters sorted;
    rs::SortParameters(params, "rsx", keywords, kindOf, sorted);

    size_t placed
        = sorted.SettingsFiles.size() + sorted.Files.size() + sorted.Folders.size() + sorted.OtherWords.size();
    for (const std::string& parameter : params)
        if (parameter == "-batch" || parameter == "-cl")
            ++placed;
    size_t keyValueParameters = 0;
    for (const std::string& parameter : params) {
        const bool sortedAbove = std::find(sorted.SettingsFiles.begin(), sorted.SettingsFiles.end(), parameter)
                != sorted.SettingsFiles.end()
            || kindOf(parameter) != rs::ppkNone || parameter == "-batch" || parameter == "-cl";
        if (!sortedAbove && parameter.find('=') != std::string::npos)
            ++keyValueParameters;
    }
    if (placed + keyValueParameters != params.size())
        std::abort();
    // The last value given for a key is the one kept.
    for (auto it = params.rbegin(); it != params.rend(); ++it) {
        const size_t equals = it->find('=');
        const bool isSettingsFile
            = std::find(sorted.SettingsFiles.begin(), sorted.SettingsFiles.end(), *it) != sorted.SettingsFiles.end();
        if (equals == std::string::npos || kindOf(*it) != rs::ppkNone || isSettingsFile)
            continue;
        const std::string key = it->substr(0, equals);
        if (!sorted.WasGiven(key) || sorted.KeyValues.GetValue(key, "") != it->substr(equals + 1))
            std::abort();
        break;
    }
    const rs::TStrArray errors = rs::CheckBatchKeywords(sorted);
    const std::string bom = sorted.KeyValues.GetValue("bom", "keep");
    // A value of the table's words is taken in any letter case, its blanks and control characters at
    // both ends aside, as every keyword's value is.
    std::string word = bom;
    while (!word.empty() && static_cast<unsigned char>(word.back()) <= 0x20)
        word.pop_back();
    size_t first = 0;
    while (first < word.size() && static_cast<unsigned char>(word[first]) <= 0x20)
        ++first;
    word.erase(0, first);
    for (char& c : word)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    const bool bomFine = word == "keep" || word == "yes" || word == "no" || word == "0" || word == "1";
    bool bomReported = false;
    for (const std::string& error : errors)
        if (error.starts_with("bom="))
            bomReported = true;
    if (sorted.WasGiven("bom") && bomFine == bomReported)
        std::abort();
    const std::string bomWord = rs::BatchBomWord(bom);
    if ((word == "0" && bomWord != "no") || (word == "1" && bomWord != "yes"))
        std::abort();
    return 0;
}
