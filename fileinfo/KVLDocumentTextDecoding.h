// The text decoding of the document readers: an office file's XML part by its byte-order mark or
// declaration, an HTML page by its mark, its declared charset or detection, and the groups and
// escapes of an RTF file's information group. The encodings a file names are decoded through
// platform/NamedEncodings, so that every reader decodes a declaration alike.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rs {

// An office file's XML part as UTF-8, read as its byte-order mark or else its declaration says:
// UTF-8 when neither says anything, UTF-16 in either byte order (told by the mark, or by the zero
// bytes of the declaration's "<?"), and every encoding a declaration names that can be converted.
// Bytes that are no text of the encoding read as U+FFFD. A part declared in an encoding that cannot
// be converted comes as its bytes with asciiOnly set: only values that are plain ASCII, which every
// such encoding writes alike, may be taken from it.
struct TXmlPartText
{
    std::string text;
    bool asciiOnly = false;
};
[[nodiscard]] TXmlPartText XmlPartText(std::string_view bytes);

// The value of an attribute in an HTML tag's attribute text, as HTML reads attributes: names in any
// letter case, values in double or single quotes, without quotes (up to white space), or none (the
// empty value); the first attribute of the name counts. Empty when the tag has none of the name.
[[nodiscard]] std::string HtmlAttribute(std::string_view attributeText, std::string_view name);

// The charset an HTML page declares, ASCII lower-cased: the first <meta charset> or http-equiv
// content type in its head (before "</head" or "<body", within its first mebibyte), in any letter
// case; empty when there is none.
[[nodiscard]] std::string HtmlDeclaredCharset(std::string_view bytes);
// An HTML page's bytes as UTF-8: by its byte-order mark; else by its declared charset when that can
// be converted (a declared UTF-16 or UTF-32, which the declaration's own ASCII bytes belie, as UTF-8,
// and a declared ISO 8859-1 or ASCII as Windows-1252, as HTML reads them); else by the encoding that
// detection finds.
[[nodiscard]] std::string DecodeHtmlBytes(std::string bytes);
// A text file's bytes as UTF-8, decoded from the encoding that detection finds.
[[nodiscard]] std::string DecodeDetectedText(std::string bytes);

// ---- RTF ----

// What a file's header (the text before the information group) says of its information values:
// the code page of \'hh escapes (\ansicpg; where it names none, or one that cannot be converted, the
// page of the character set word: \ansi Windows-1252, \mac Mac Roman, \pc code page 437, \pca code
// page 850; Windows-1252 without one) and how many fallback characters follow a \uN (\ucN, 1 when
// absent).
struct TRTFTextSettings
{
    uint32_t codePage = 1252;
    int64_t skipCount = 1;
};
[[nodiscard]] TRTFTextSettings RTFTextSettings(std::string_view header);

// The text of an RTF group's content as UTF-8, trimmed of blanks and control characters: \'hh gives
// the byte hh of the document's code page (runs of them are read together, and in a double-byte page
// a character of the text or an escaped symbol right after a lead byte is its second byte), \uN the
// character N (a negative N counts from 65536, and two halves of a surrogate pair join) with the next
// skip characters, which stand in for it in readers without Unicode, passed over (a control word
// or symbol that stands for a character counts as one); \ucN sets that count. \\, \{ and \} give
// themselves; the words and symbols that stand for a character give it: \tab a tab, the required
// breaks \line, \par, \column, \page and \sect a line break, \emdash, \endash, \emspace,
// \enspace, \qmspace, \bullet, \lquote, \rquote, \ldblquote and \rdblquote their punctuation,
// \ltrmark, \rtlmark, \zwj, \zwnj, \zwbo and \zwnbo their direction marks, joiners and break marks,
// \~ a no-break space, \- a soft hyphen and \_ a non-breaking hyphen. A nested group gives its
// text, except a group marked with \* (a destination a reader may ignore, such as a bookmark), which
// gives nothing; other control words, group braces and line breaks of the source give nothing.
[[nodiscard]] std::string DecodeRTFText(std::string_view text, const TRTFTextSettings& settings);

// One group of an RTF information group: the control word it opens with, the number written right
// after the word (none when no digits follow it, or they do not fit 32 bits as a count), and the
// group's content after the word, its number and the one blank that may end them, up to the brace
// that closes the group (or the end of the text). The content is looked for only when asked: the
// walk goes on inside every group that is not taken, and finding the end of each of them would
// read nested groups once for every level they sit in.
struct TRTFInfoEntry
{
    std::string_view word;
    bool hasNumber = false;
    std::optional<int32_t> number;
    [[nodiscard]] std::string_view Content() const;
    // One past the group's closing brace in region, or region's size.
    [[nodiscard]] size_t End() const;

    std::string_view region; // the text walked
    size_t open = 0; // the group's '{' in region
    size_t wordEnd = 0; // past the word, its number and the blank that may end them
    mutable std::optional<size_t> end; // End(), once found
};
// Walks the information group ("{\info" up to its closing brace, or the end of the text), or the
// whole text when there is none, and hands on every group that opens with a control word, in
// document order. A group that take takes (it returns True) is passed over whole, so its nested
// groups are part of its content; the walk goes on inside any other. Escaped braces and the bytes of
// \binN data are no group braces. header receives the text before the information group (the whole
// text when there is none).
void ForEachRTFInfoEntry(
    std::string_view text, std::string_view& header, const std::function<bool(const TRTFInfoEntry& entry)>& take);

} // namespace rs
