// CSV text to table and back. The writer quotes a field only where reading needs it (or every field
// on request), doubles the quote characters inside quoted fields and can leave out values that repeat
// the cell above; the reader is one pass over the bytes that understands quoted fields holding
// separators and line breaks, doubled quotes, rows of different lengths and empty lines. Separators
// and the quote are compared byte by byte, so UTF-8 (or any other bytes) passes through unchanged.
//
// What the writer writes, the reader reads back as the same table, as long as the rows have at least
// one field, the record separator is CR, LF or CR LF, and the field separator and the quote are single
// bytes that differ from each other and from CR and LF. For that:
// - a field is quoted when it holds a CR or an LF (whatever the record separator), the field
//   separator or the quote;
// - a row whose only field is empty is written as two quotes, since an empty line reads as nothing;
// - inside a quoted field two quotes in a row are one quote of content, and only a quote that is not
//   part of such a pair closes the field.
//
// Reading rules beyond what the writer produces:
// - every CR and every LF outside a quoted field ends a record; a line that is empty is dropped,
//   except an empty first line, which is a record of one empty field (so CR LF ends a record once);
// - text after a closing quote stays in the field together with that quote (|a|x,b with "|" as the
//   quote gives "a|x" and "b"); in a field that does not begin with a quote, a quote is content and
//   two quotes in a row are one;
// - a quoted field that is never closed holds every byte after its opening quote;
// - the last record needs no line break, and a separator at the end of a line gives a last empty field.
#pragma once

#include "foundation/KVLBasic.h"

#include <string>
#include <string_view>

namespace rs {

class TQuoteObj
{
public:
    TQuoteObj(std::string separatorLines, std::string separatorFields, std::string quoteChar, bool quoteAllFields);
    ~TQuoteObj();
    TQuoteObj(const TQuoteObj&) = delete;
    TQuoteObj& operator=(const TQuoteObj&) = delete;

    std::string SeparatorLines;
    std::string SeparatorFields;
    std::string QuoteChar;
    bool QuoteAllFields = false;
    // The writer empties every cell that is byte-equal to the cell above it in the input.
    bool ShortenDataSets = false;

    // Every row that has fields, each ended by SeparatorLines (the last one too); a row without fields
    // writes nothing.
    [[nodiscard]] std::string ComposeText(const TStrArray2D& rows) const;

    // Parses the text into rows (emptied first) when SeparatorLines is CR, LF or CR LF and the field
    // separator and the quote are one byte each, and returns True. Any other separators show the
    // developer message "QUOTE NOT IMPLEMENTED", leave the rows untouched and return False.
    bool ParseText(std::string_view text, TStrArray2D& rows) const;

    // The reader itself; rows is emptied first. SeparatorLines plays no part here.
    static void ParseTextChars(std::string_view text, char separator, char quote, TStrArray2D& rows);
};

} // namespace rs
