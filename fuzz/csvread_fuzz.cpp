// Fuzz target for the CSV reader, which reads files from anywhere. The first byte of the input is the
// field separator, the second the quote, the third picks the record separator; the rest is the text,
// loaded into a CSV document. Any bytes must load (or be refused for padding beyond the bound)
// without a crash, leave every line equally wide, and, where the separators allow a faithful writer
// (separator and quote different, neither CR nor LF), the table written as text must read back as the
// same table.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "textengine/KVLDocCSV.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const char separator = static_cast<char>(data[0]);
    const char quote = static_cast<char>(data[1]);
    static const char* const kLineSeparators[] = { "\r\n", "\n", "\r" };
    const std::string lineSeparator = kLineSeparators[data[2] % 3];
    const std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);

    rs::TDocCSV document;
    document.SeparatorLines = lineSeparator;
    document.SetSeparatorFields(std::string(1, separator));
    document.SetQuoteChar(std::string(1, quote));
    document.QuoteAllFields = (data[2] & 4) != 0;
    document.ShortenedDataSetRead = (data[2] & 8) != 0;
    if (!document.LoadFromText(text))
        return 0;

    size_t cells = 0;
    for (const auto& line : document.Cells) {
        if (line.size() != document.Cells.front().size())
            std::abort();
        cells += line.size();
    }
    // The padding bound: the rows' size (cells plus bytes) is at most twice the text plus one, and the
    // rows' own cells at most the text plus one.
    const int64_t bytes = static_cast<int64_t>(text.size());
    if (static_cast<int64_t>(cells)
        > rs::TDocCSV::kMaxCellsPerTextByte * (2 * bytes + 1) + rs::TDocCSV::kCellAllowance + bytes + 1)
        std::abort();

    const bool faithful
        = separator != quote && separator != '\r' && separator != '\n' && quote != '\r' && quote != '\n';
    if (!faithful)
        return 0;
    const std::string written = document.SaveToText();
    rs::TDocCSV reread;
    reread.SeparatorLines = lineSeparator;
    reread.SetSeparatorFields(std::string(1, separator));
    reread.SetQuoteChar(std::string(1, quote));
    if (!reread.LoadFromText(written) || reread.Cells != document.Cells)
        std::abort();
    return 0;
}
