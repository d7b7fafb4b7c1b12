// CSV text to table and back: the writer's quoting decisions and the one-pass reader.
//
// The reader walks the text field by field. A field that begins with the quote byte is copied in runs
// between quote bytes (found with memchr), so that separators and line breaks inside it cost nothing;
// any other field is copied in runs between the four bytes that mean something (separator, quote, CR,
// LF), found through a 256-entry table. Every byte is looked at once, and each field is appended to
// its row in one piece or a few.
#include "textengine/KVLQuoteObj.h"

#include "platform/DialogService.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

namespace rs {

namespace {

    using TByteFlags = std::array<bool, 256>;

    [[nodiscard]] bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

    // The developer message of a reader asked for separators it does not handle. It goes through the
    // dialog service so that a test sees it; without a window it is written to the error output.
    void ShowDeveloperMessage(const std::string& text)
    {
        TDialogRequest request;
        request.Kind = dkMessage;
        request.Caption = "String";
        request.Message = "\"" + text + "\"";
        request.Buttons = { "OK" };
        (void)DialogService().Show(request, [&] {
            std::fprintf(stderr, "%s\n", text.c_str());
            TDialogAnswer answer;
            answer.ModalResult = mrOK;
            return answer;
        });
    }

    // Appends the value with every quote byte doubled.
    void AppendDoubled(std::string& out, std::string_view value, char quote)
    {
        size_t from = 0;
        while (from < value.size()) {
            const void* hit = std::memchr(value.data() + from, static_cast<unsigned char>(quote), value.size() - from);
            if (hit == nullptr) {
                out.append(value.substr(from));
                return;
            }
            const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - value.data());
            out.append(value.substr(from, at + 1 - from));
            out.push_back(quote);
            from = at + 1;
        }
    }

} // namespace

TQuoteObj::TQuoteObj(
    std::string separatorLines, std::string separatorFields, std::string quoteChar, bool quoteAllFields)
    : SeparatorLines(std::move(separatorLines))
    , SeparatorFields(std::move(separatorFields))
    , QuoteChar(std::move(quoteChar))
    , QuoteAllFields(quoteAllFields)
{ }

TQuoteObj::~TQuoteObj() = default;

std::string TQuoteObj::ComposeText(const TStrArray2D& rows) const
{
    // Bytes that force quoting when a field holds them. Line breaks always do: a reader ends a record
    // at any CR or LF outside quotes, whatever the record separator. Separators and quotes of more than
    // one byte, and a record separator with other bytes than CR and LF, are searched for as texts.
    TByteFlags trigger {};
    trigger[static_cast<unsigned char>('\r')] = true;
    trigger[static_cast<unsigned char>('\n')] = true;
    if (SeparatorFields.size() == 1)
        trigger[static_cast<unsigned char>(SeparatorFields[0])] = true;
    if (QuoteChar.size() == 1)
        trigger[static_cast<unsigned char>(QuoteChar[0])] = true;
    const bool searchFieldSeparator = SeparatorFields.size() > 1;
    const bool searchQuote = QuoteChar.size() > 1;
    bool searchLineSeparator = false;
    for (const char c : SeparatorLines)
        searchLineSeparator = searchLineSeparator || !IsLineBreak(c);

    const auto needsQuotes = [&](std::string_view value) {
        for (const char c : value) {
            if (trigger[static_cast<unsigned char>(c)])
                return true;
        }
        return (searchFieldSeparator && value.find(SeparatorFields) != std::string_view::npos)
            || (searchQuote && value.find(QuoteChar) != std::string_view::npos)
            || (searchLineSeparator && value.find(SeparatorLines) != std::string_view::npos);
    };

    size_t estimate = 0;
    for (const TStrArray& row : rows) {
        estimate += SeparatorLines.size();
        for (const std::string& field : row)
            estimate += field.size() + SeparatorFields.size() + 2 * QuoteChar.size();
    }
    std::string out;
    out.reserve(estimate + estimate / 64);

    for (size_t r = 0; r < rows.size(); ++r) {
        const TStrArray& row = rows[r];
        if (row.empty())
            continue;
        for (size_t j = 0; j < row.size(); ++j) {
            if (j > 0)
                out.append(SeparatorFields);
            // Shortening compares with the input's row above, so a run of equal values keeps its first.
            const bool shortened = ShortenDataSets && r > 0 && j < rows[r - 1].size() && rows[r - 1][j] == row[j];
            const std::string_view value = shortened ? std::string_view() : std::string_view(row[j]);
            // An empty line would read as no row at all, so a row of one empty field is written as two
            // quotes.
            const bool quoted
                = !QuoteChar.empty() && (QuoteAllFields || needsQuotes(value) || (row.size() == 1 && value.empty()));
            if (!quoted) {
                out.append(value);
                continue;
            }
            out.append(QuoteChar);
            if (QuoteChar.size() == 1)
                AppendDoubled(out, value, QuoteChar[0]);
            else
                out.append(FastReplaceAll(value, QuoteChar, QuoteChar + QuoteChar));
            out.append(QuoteChar);
        }
        out.append(SeparatorLines);
    }
    return out;
}

bool TQuoteObj::ParseText(std::string_view text, TStrArray2D& rows) const
{
    const bool lineSeparatorKnown = SeparatorLines == "\r\n" || SeparatorLines == "\r" || SeparatorLines == "\n";
    if (!lineSeparatorKnown || SeparatorFields.size() != 1 || QuoteChar.size() != 1) {
        ShowDeveloperMessage("QUOTE NOT IMPLEMENTED");
        return false;
    }
    ParseTextChars(text, SeparatorFields[0], QuoteChar[0], rows);
    return true;
}

void TQuoteObj::ParseTextChars(std::string_view text, char separator, char quote, TStrArray2D& rows)
{
    rows.clear();
    const size_t n = text.size();
    const char* const data = text.data();

    TByteFlags special {};
    special[static_cast<unsigned char>(separator)] = true;
    special[static_cast<unsigned char>(quote)] = true;
    special[static_cast<unsigned char>('\r')] = true;
    special[static_cast<unsigned char>('\n')] = true;

    // Copies an unquoted stretch into the field from p up to the next separator, line break or end of
    // text, and returns where it stopped. A quote here is content; two in a row are one.
    const auto scanUnquoted = [&](size_t p, std::string& field) {
        while (true) {
            size_t q = p;
            while (q < n && !special[static_cast<unsigned char>(data[q])])
                ++q;
            field.append(data + p, q - p);
            if (q >= n || data[q] != quote)
                return q;
            field.push_back(quote);
            p = (q + 1 < n && data[q + 1] == quote) ? q + 2 : q + 1;
        }
    };

    TStrArray record;
    size_t width = 0;
    size_t p = 0;
    while (p < n) {
        // A line break where a record would begin is an empty line: dropped, except as the first line
        // of the text, which then is a record of one empty field.
        if (record.empty() && IsLineBreak(data[p])) {
            if (p == 0)
                rows.push_back(TStrArray(1));
            ++p;
            continue;
        }

        std::string field;
        if (data[p] == quote) {
            size_t q = p + 1;
            bool closed = false;
            while (q < n) {
                const void* hit = std::memchr(data + q, static_cast<unsigned char>(quote), n - q);
                if (hit == nullptr) {
                    // Never closed: the field keeps every byte after its opening quote.
                    field.append(data + q, n - q);
                    q = n;
                    break;
                }
                const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - data);
                field.append(data + q, at - q);
                if (at + 1 < n && data[at + 1] == quote) {
                    field.push_back(quote);
                    q = at + 2;
                    continue;
                }
                q = at + 1;
                closed = true;
                break;
            }
            p = q;
            if (closed && p < n && data[p] != separator && !IsLineBreak(data[p])) {
                // Text after the closing quote belongs to the field, and so does that quote.
                field.push_back(quote);
                p = scanUnquoted(p, field);
            }
        } else {
            p = scanUnquoted(p, field);
        }

        record.push_back(std::move(field));
        if (p < n && data[p] == separator) {
            ++p;
            continue;
        }
        // A line break or the end of the text ends the record.
        width = record.size();
        rows.push_back(std::move(record));
        record = TStrArray();
        record.reserve(width);
        ++p;
    }
    // The text ended right after a separator: the line's last field is empty.
    if (!record.empty()) {
        record.emplace_back();
        rows.push_back(std::move(record));
    }
}

} // namespace rs
