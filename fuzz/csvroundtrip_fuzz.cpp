// Fuzz target for the CSV writer: a table made from the input, written as CSV text and read back,
// must come back unchanged. The first byte is the field separator, the second the quote (both moved
// off CR and LF, and apart from each other), the third holds the flags (record separator, quote all,
// shortening); the rest is cut into rows at each byte 02 and into fields at each byte 01, so every
// row has at least one field. Shortened text is read back with filling down, which restores tables
// without empty cells.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "textengine/KVLQuoteObj.h"

namespace {

char AwayFromLineBreaks(char c) { return (c == '\r' || c == '\n') ? static_cast<char>(c + 0x20) : c; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const char separator = AwayFromLineBreaks(static_cast<char>(data[0]));
    char quote = AwayFromLineBreaks(static_cast<char>(data[1]));
    if (quote == separator)
        quote = separator == '"' ? '\'' : '"';
    static const char* const kLineSeparators[] = { "\r\n", "\n", "\r" };
    const std::string lineSeparator = kLineSeparators[data[2] % 3];
    const bool quoteAll = (data[2] & 4) != 0;
    const bool shorten = (data[2] & 8) != 0;

    rs::TStrArray2D table(1, rs::TStrArray(1));
    for (size_t i = 3; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\x02')
            table.emplace_back(1);
        else if (c == '\x01')
            table.back().emplace_back();
        else
            table.back().back().push_back(c);
    }

    rs::TQuoteObj writer(lineSeparator, std::string(1, separator), std::string(1, quote), quoteAll);
    writer.ShortenDataSets = shorten;
    const std::string text = writer.ComposeText(table);
    rs::TStrArray2D back;
    if (!writer.ParseText(text, back))
        std::abort();
    if (!shorten) {
        if (back != table)
            std::abort();
        return 0;
    }
    // Shortened: equal-width tables without empty cells come back by filling down.
    for (const auto& row : table) {
        if (row.size() != table.front().size())
            return 0;
        for (const auto& cell : row) {
            if (cell.empty())
                return 0;
        }
    }
    if (back.size() != table.size())
        std::abort();
    for (size_t r = 1; r < back.size(); ++r) {
        for (size_t j = 0; j < back[r].size() && j < back[r - 1].size(); ++j) {
            if (back[r][j].empty())
                back[r][j] = back[r - 1][j];
        }
    }
    if (back != table)
        std::abort();
    return 0;
}
