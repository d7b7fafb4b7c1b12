// The single-byte code pages the program reads and writes (ISO 8859-1, ISO 8859-2, Windows-1250 to
// 1253), converted to and from UTF-8 through the project's own generated tables, and the system's
// ANSI code page, which on Linux is one of the Windows pages chosen from the locale's language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rs {

// Windows code page numbers of the pages the tables cover.
inline constexpr uint32_t kCodePageLatin1 = 28591;
inline constexpr uint32_t kCodePageLatin2 = 28592;
inline constexpr uint32_t kCodePageWindows1250 = 1250;
inline constexpr uint32_t kCodePageWindows1251 = 1251;
inline constexpr uint32_t kCodePageWindows1252 = 1252;
inline constexpr uint32_t kCodePageWindows1253 = 1253;

[[nodiscard]] bool IsSingleBytePage(uint32_t codePage);

// The code point of every byte of the page (256 entries), or nullptr for a page the tables do not
// cover. A byte that a Windows page leaves undefined has the code point of its own value, except
// 0xD2 and 0xFF of Windows-1253 (U+03A2 and U+03CF); so no byte is ever dropped on reading.
[[nodiscard]] const char16_t* SingleByteDecodeTable(uint32_t codePage);

// The byte that stands for a code point in the page, or -1 when the page has none. Exact inverse
// of the decoding table.
[[nodiscard]] int SingleByteEncodeChar(uint32_t codePage, char32_t codePoint);

// Every byte of the input becomes the UTF-8 form of its code point in the page. An unknown page
// reads as ISO 8859-1.
[[nodiscard]] std::string DecodeSingleByte(std::string_view bytes, uint32_t codePage);

// For decoding a file piece by piece into one text: the most bytes the UTF-8 of bytes can take in
// any page (reserve kConversionSlack of LargeBuffers.h more, written past the end), and appending the
// UTF-8 of one piece to text.
[[nodiscard]] uint64_t DecodedSingleByteBound(std::string_view bytes);
void AppendDecodedSingleByte(std::string& text, std::string_view bytes, uint32_t codePage);

// What the encoder writes for a character without a byte in the page.
enum class TUnmappable {
    Drop, // leave it out
    QuestionMark, // write "?"
};

// Encodes UTF-8 text in the page. The text is walked code point by code point; a byte that begins
// no valid sequence stands for the code point of its own value. unmappable, when given, receives
// the number of characters that had no byte in the page. An unknown page encodes as ISO 8859-1.
[[nodiscard]] std::string EncodeSingleByte(
    std::string_view text, uint32_t codePage, TUnmappable policy, uint64_t* unmappable = nullptr);

// The Windows code page that a Windows system set to this locale's language would use as its ANSI
// code page: 1251 for Cyrillic languages, 1250 for Central European ones, 1253 for Greek, else 1252.
// localeName is a POSIX locale name such as "ru_RU.UTF-8" or "sr_RS@latin".
[[nodiscard]] uint32_t AnsiCodePageForLocale(std::string_view localeName);

// The system's ANSI code page: the environment variable RUNESHIFT_ANSI_CODEPAGE when it names one of
// 1250 to 1253, else the page of the locale named by LC_ALL, LC_CTYPE or LANG (the first one set).
[[nodiscard]] uint32_t SystemAnsiCodePage();

} // namespace rs
