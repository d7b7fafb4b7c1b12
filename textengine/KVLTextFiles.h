// Text files in every encoding the program knows: the numbers that name encodings and line-break
// styles with their names and parsers, the line-break toolkit, encoding detection, reading a file
// into UTF-8 text and writing UTF-8 text in any encoding, and the UTF-7 codec. Every function is
// free, keeps no state (the UTF-7 tables apart, built once) and may run on any thread.
#pragma once

#include "foundation/KVLBasic.h"
#include "platform/TextIds.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rs {

class TFileReader;

// ---- Code page and line-break identifiers ------------------------------------------------------

// CodePageId, LineBreakId, their constants (cpUTF8, lbCRLF, ...) and the signature bytes come from
// platform/TextIds.h, so that the layers below the text engine name them too.

[[nodiscard]] std::string CodePageToName(CodePageId id, bool longName);
[[nodiscard]] std::string CodePageToIsoName(CodePageId id);
[[nodiscard]] std::string CodePageToIsoNameWithBom(CodePageId id, bool bom);
// cpUTF8 for a text that is no known name. Names compare in any letter case and without blanks,
// '-', '_', '(' and ')' ("UTF_8", "utf8" and "Utf-8" are one name).
[[nodiscard]] CodePageId NameToCodePage(std::string_view text);
// Every name NameToCodePage takes for id, its usual name first, each as it reads best ("us-ascii").
[[nodiscard]] TStrArray CodePageNameList(CodePageId id);
// The text an encoding's entry shows in the window's encoding lists, made from its long name (in the
// window's language: the Windows pages name their region in it): "WINDOWS" is shortened to "WIN",
// so that the lists stay narrow ("WIN-1252 (Western European)", "WIN CODEPAGE (ANSI)"). The lists
// make every entry by this rule, and NameToCodePage takes what it makes of the English long name of
// every selectable encoding, so that a name read off the lists is a name the program takes.
[[nodiscard]] std::string CodePageListForm(std::string_view longName);
void GetSelectableCodePages(TIntArray& list);
// The name an encoding goes by in the program's messages: its registered name (UTF-16LE, UTF-8,
// ISO-8859-1, US-ASCII, windows-1252), the system's ANSI code page by the page it stands for.
[[nodiscard]] std::string CodePageToMessageName(CodePageId id);
// Where a file read in the encoding named starts with the byte-order mark of another Unicode form,
// the form of that mark; -1 where the mark fits the encoding named, or is none of UTF-8, UTF-16 and
// UTF-32. markOf is the id detection gives the file by its mark, which takes the longest mark that
// matches: the UTF-32LE mark FF FE 00 00 begins with the UTF-16LE one, so a UTF-16LE file that
// starts with its mark and then U+0000 counts as UTF-32LE, as detection and the file list show it.
// Such a file is rare; one that is UTF-32LE and is read as UTF-16LE would come out as text full of
// zeros. An encoding without a mark of its own (a single-byte page, UTF-7) fits none of these marks:
// the mark would become the first characters of its text.
[[nodiscard]] CodePageId ForeignByteOrderMark(CodePageId named, CodePageId markOf);
// Whether the signature detection found (markOf, the id it gives the file by it) is the byte-order
// mark of the encoding named, which a file read in that encoding may keep. Another encoding's
// signature that ForeignByteOrderMark lets pass is no mark in the encoding named but the start of its
// text: UTF-7's "+/v8" read as UTF-8 or UTF-16LE, the signature of an encoding that is only recognised.
// Keeping the mark writes none for such a file, so that no mark is put in front of text that had
// none in the encoding it was read in. UTF-8 with and without the mark flag are one form, and so are
// UTF-7 and UTF-7 ANSI.
[[nodiscard]] bool IsOwnByteOrderMark(CodePageId named, CodePageId markOf);

// A line-break style: its characters in UTF-8, its short code and its long name.
struct TLineBreakStyle
{
    LineBreakId id;
    std::string_view chars;
    const char* code;
    const char* name;
};

// Every style, in the order in which DetectLineBreak tests them: a text that holds several has the
// first. The readers that find the style of a text in pieces search in this order too.
inline constexpr TLineBreakStyle kLineBreakStyles[] = {
    { lbCRLF, "\r\n", "CRLF", "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)" },
    { lbLF, "\n", "LF", "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)" },
    { lbCR, "\r", "CR", "CR - Classic Mac OS, Apple II, Commodore (U+000D)" },
    { lbNL, "\x15", "NL", "NL - AIX OS, IBM Mainframe Systems, OS/390 (U+0015)" },
    { lbFF, "\x0C", "FF", "FF - Unicode Form Feed (U+000C)" },
    { lbNEL, "\xC2\x85", "NEL", "NEL - Unicode New Line (U+0085)" },
    { lbLS, "\xE2\x80\xA8", "LS", "LS - Unicode Line Seperator (U+2028)" },
    { lbPS, "\xE2\x80\xA9", "PS", "PS - Unicode Paragraph Separator (U+2029)" },
    { lbVT, "\x0B", "VT", "VT - Vertical Tab (U+000B)" },
};

void GetLineBreakList(bool extended, TIntArray& list);
// The first style present anywhere in the text, tested in a fixed order; 0 when none.
[[nodiscard]] LineBreakId DetectLineBreak(std::string_view text);
[[nodiscard]] std::string LineBreakToChars(LineBreakId id);
[[nodiscard]] std::string DetectLineBreakChars(std::string_view text);
[[nodiscard]] std::string LineBreakToName(LineBreakId id, bool longName);
[[nodiscard]] std::string LineBreakToIsoName(LineBreakId id);
[[nodiscard]] LineBreakId NameToLineBreak(std::string_view text);
// list must be empty on entry; gives the number of pieces.
int32_t SplitAtDetectedLineBreak(TStrArray& list, std::string_view text);
[[nodiscard]] int64_t CountLineBreaks(std::string_view text, LineBreakId id);

// ---- Encoding detection -----------------------------------------------------------------------

// The CodePageId a file is written in, plus kBomOffset when addBomOffset is set and the id was found
// by a signature. A missing file gives 0; a file that exists but cannot be opened, or whose path may
// not be searched, throws rs::EFileError.
[[nodiscard]] uint32_t DetectTextEncoding(const std::string& fileName, bool addBomOffset);
// The same as id and BOM flag; always True.
bool DetectTextEncoding(const std::string& fileName, CodePageId& id, bool& bom);

// ---- Reading and writing text files -----------------------------------------------------------

// The file decoded with the detected encoding; the empty text when no such file exists. A file that
// exists but cannot be opened, or whose path may not be searched, throws rs::EFileError.
[[nodiscard]] std::string ReadTextFile(const std::string& fileName);
// The file decoded with id, whatever it really holds; the empty text when no such file exists.
// lost, when given, receives the number of units of the file that did not reach the text as
// themselves (see DecodeTextBytes).
void ReadTextFile(const std::string& fileName, CodePageId id, std::string& text, uint64_t* lost = nullptr);

// Reads the file once to detect its encoding and to decode it: detected and bom as
// DetectTextEncoding gives them, text decoded with decodeWith (cpAuto: with the detected id) as
// ReadTextFile gives it. copy, when given, receives the same text (at less cost than copying it
// afterwards). lost as for ReadTextFile. False when no such file exists; a file that exists but
// cannot be read throws rs::EFileError.
[[nodiscard]] bool ReadTextFileDetected(const std::string& fileName, CodePageId decodeWith, CodePageId& detected,
    bool& bom, std::string& text, std::string* copy = nullptr, uint64_t* lost = nullptr);
// The same for a file opened already, read from its start through the reader's Read, so that the
// reader's ReadState holds the checksum of every byte that was read; fileName names it in errors.
void ReadOpenedTextFileDetected(TFileReader& file, const std::string& fileName, CodePageId decodeWith,
    CodePageId& detected, bool& bom, std::string& text, std::string* copy = nullptr, uint64_t* lost = nullptr);

// Writes text in the encoding id, replacing the file. The old file is replaced only once the new
// content is completely on disk.
// False when the target cannot be created or written to (its folder cannot be made, it is read-only,
// it is a folder, its name is longer than the file system allows, it is a link that leads nowhere or
// in a loop); an error while writing throws rs::EFileError and leaves the old file as it was.
// unmappable, when given, receives the number of characters that did not reach the file as
// themselves: characters without a byte in a single-byte target page, and malformed UTF-8 sequences
// (also encoded surrogates and values above U+10FFFF) that the encoder had to replace. An id that
// IsWritableCodePage refuses writes the text's bytes unchanged.
// Names for the writeBom flag of the writers, so that a call says what it writes:
// WriteTextFile(text, path, cpUTF8, kWithoutBom).
inline constexpr bool kWithBom = true;
inline constexpr bool kWithoutBom = false;
[[nodiscard]] bool WriteTextFile(
    std::string_view text, const std::string& fileName, CodePageId id, bool writeBom, uint64_t* unmappable = nullptr);

// HasBinaryChars of the file's detected text; a missing file gives the result for the empty text.
[[nodiscard]] bool IsBinaryFile(const std::string& fileName);

void SwapUTF16ByteOrder(std::u16string& units);
// One or two UTF-16 units; "?" for a surrogate value or a value above U+10FFFF.
[[nodiscard]] std::u16string CodePointToUTF16(uint32_t value);

// The ids the writer has an encoder for: the sixteen that choosers offer. Any other id (the settings,
// the encodings recognised by their signature only, unknown values) would only label the text's
// bytes, so a conversion to it is refused.
[[nodiscard]] bool IsWritableCodePage(CodePageId id);

// The in-memory forms behind the file functions, for callers (and fuzz targets) that hold the bytes.
[[nodiscard]] uint32_t DetectTextEncodingOfBytes(std::string_view bytes, bool addBomOffset);
// lost, when given, receives the number of units that did not reach the text as themselves: unpaired
// UTF-16 surrogates (also inside UTF-7) and UTF-32 units above U+10FFFF or in the surrogate range,
// each read as "?", and the bytes dropped after the last whole unit (an odd last UTF-16 byte, 1 to 3
// trailing UTF-32 bytes). The other decoders lose nothing.
[[nodiscard]] std::string DecodeTextBytes(std::string_view bytes, CodePageId id, uint64_t* lost = nullptr);
// The file content that WriteTextFile writes for text, the byte-order mark included when asked.
[[nodiscard]] std::string EncodeTextBytes(
    std::string_view text, CodePageId id, bool writeBom, uint64_t* unmappable = nullptr);

// The same content in two parts: the signature written in front of the encoded text (empty when
// none is; UTF-7 carries its mark inside the body) and the body, for writers that put both in the
// file one after the other instead of copying a large body behind its signature.
struct TEncodedText
{
    std::string_view signature;
    std::string body;
};
[[nodiscard]] TEncodedText EncodeTextContent(
    std::string_view text, CodePageId id, bool writeBom, uint64_t* unmappable = nullptr);
// Replaces the file with content encoded already, as WriteTextFile replaces it (same results).
[[nodiscard]] bool WriteEncodedTextFile(const TEncodedText& content, const std::string& fileName);

// ---- UTF-7 ------------------------------------------------------------------------------------

[[nodiscard]] std::string EncodeUTF7(std::u16string_view text);
[[nodiscard]] std::u16string DecodeUTF7(std::string_view bytes);

// The codec's buffer interface, tables and bit buffer are in KVLTextFilesUtf7Internal.h.

} // namespace rs
