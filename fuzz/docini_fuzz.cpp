// Fuzz target for the INI document, which reads settings files that users edit by hand or that
// other tools damage. Any bytes must parse, and the parsed document must build a text that parses
// back to the same text; every read must finish with a value or the default. Separately, the input
// cut into values at each byte 01 must survive being written, built and parsed again unchanged. The
// comments kept take room in proportion to the input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/KVLDocINI.h"
#include "textengine/KVLTextFiles.h"

namespace {

// Every read of the document, on the first keys of each section, must end without surprises.
void ReadEverything(const rs::TDocINI& document)
{
    size_t budget = 256;
    for (const auto& section : document.Sections) {
        for (const auto& pair : section.Keys) {
            if (budget-- == 0)
                return;
            std::string text;
            bool flag = false;
            int32_t number = 0;
            (void)document.ReadString(section.Name, pair.Key, "default");
            (void)document.TryReadString(section.Name, pair.Key, text);
            (void)document.ReadBool(section.Name, pair.Key, true);
            (void)document.TryReadBool(section.Name, pair.Key, flag);
            (void)document.ReadInteger(section.Name, pair.Key, -1);
            (void)document.TryReadInteger(section.Name, pair.Key, number);
            const size_t bar = pair.Key.find('|');
            if (bar != std::string::npos)
                (void)document.ReadArray2D(section.Name, pair.Key.substr(0, bar));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // As a file: the byte-order mark is skipped the way loading skips it.
    rs::TDocINI document;
    document.ParseIniText(rs::DecodeTextBytes(bytes, rs::cpUTF8));
    // The kept comments grow with the file: a row is never wider than its own section's keys need.
    size_t commentCells = 0;
    for (const auto& row : document.Comments.Lines)
        commentCells += row.size();
    if (commentCells > bytes.size() + 2)
        std::abort();
    ReadEverything(document);
    const std::string built = document.BuildIniText();
    rs::TDocINI reparsed;
    reparsed.ParseIniText(built);
    if (reparsed.BuildIniText() != built)
        std::abort();

    // Changing the parsed document must keep it consistent too.
    if (!document.Sections.empty()) {
        const std::string name = document.Sections.front().Name;
        document.WriteArray2D(name, "fuzz", { { "a" }, {}, { std::string(bytes.substr(0, 16)) } });
        if (!document.Sections.front().Keys.empty())
            document.DeleteKey(name, document.Sections.front().Keys.front().Key);
        ReadEverything(document);
    }

    // As values: each piece must come back exactly as it was written.
    rs::TDocINI values;
    size_t index = 0;
    size_t start = 0;
    while (start <= bytes.size() && index < 64) {
        size_t end = bytes.find('\x01', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        values.WriteString("values", "k" + std::to_string(index++), std::string(bytes.substr(start, end - start)));
        start = end + 1;
    }
    rs::TDocINI reloaded;
    reloaded.ParseIniText(values.BuildIniText());
    start = 0;
    for (size_t i = 0; i < index; ++i) {
        size_t end = bytes.find('\x01', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        if (reloaded.ReadString("values", "k" + std::to_string(i), "\x01missing") != bytes.substr(start, end - start))
            std::abort();
        start = end + 1;
    }
    return 0;
}
