// Single-byte code pages through the generated tables; see SingleByteCodePages.h.
//
// Decoding is a table walk: every byte has a precomputed UTF-8 form of at most three bytes, stored
// with its length in four bytes so that one unaligned four-byte store writes it. A first pass counts
// the bytes of 0x80 and above, which bounds the output length, so the result is reserved once; it is
// then filled piece by piece (each piece counted again while it is in the cache), taking blocks of
// 16 ASCII bytes whole and the other blocks byte by byte. Encoding copies ASCII runs the same way
// and looks every other code point up in a flat inverse table that covers U+0000 to U+2122, the
// highest code point of any of the pages.
#include "platform/SingleByteCodePages.h"

#include "platform/Ascii.h"

#include <algorithm>

#include "platform/LargeBuffers.h"
#include "platform/TextBlocks.h"
#include "platform/Utf8.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace rs {

namespace {

    struct TEncodePair
    {
        char16_t codePoint;
        uint8_t byte;
    };

#include "platform/SingleByteTables.inc"

    // The high-bit masks of 64-bit words are read as bytes in memory order.
    static_assert(std::endian::native == std::endian::little, "the word scans assume a little-endian host");

    constexpr char32_t kHighestMappedCodePoint = 0x2122;
    constexpr uint64_t kHighBits = 0x8080808080808080ULL;

    struct TPageTables
    {
        uint32_t codePage;
        const char16_t* decode;
        const TEncodePair* encode;
    };

    constexpr TPageTables kPages[] = {
        { kCodePageLatin1, kDecode28591, kEncode28591 },
        { kCodePageLatin2, kDecode28592, kEncode28592 },
        { kCodePageWindows1250, kDecode1250, kEncode1250 },
        { kCodePageWindows1251, kDecode1251, kEncode1251 },
        { kCodePageWindows1252, kDecode1252, kEncode1252 },
        { kCodePageWindows1253, kDecode1253, kEncode1253 },
    };
    constexpr size_t kPageCount = std::size(kPages);

    size_t PageIndex(uint32_t codePage)
    {
        for (size_t i = 0; i < kPageCount; ++i) {
            if (kPages[i].codePage == codePage)
                return i;
        }
        return 0; // ISO 8859-1 stands in for an unknown page
    }

    // The UTF-8 form of one byte's code point: up to three bytes and the length in the last one.
    struct TUtf8Entry
    {
        char bytes[3];
        uint8_t length;
    };
    static_assert(sizeof(TUtf8Entry) == 4);

    // Derived tables, built once on first use; function-local statics are initialised thread-safely.
    struct TFastTables
    {
        std::array<std::array<TUtf8Entry, 256>, kPageCount> utf8;
        std::array<std::array<uint8_t, kHighestMappedCodePoint + 1>, kPageCount> inverse;
    };

    const TFastTables& FastTables()
    {
        static const TFastTables tables = [] {
            TFastTables built {};
            for (size_t page = 0; page < kPageCount; ++page) {
                for (int byte = 0; byte < 256; ++byte) {
                    const std::string form = CodePointToUTF8(kPages[page].decode[byte]);
                    TUtf8Entry& entry = built.utf8[page][byte];
                    std::memcpy(entry.bytes, form.data(), form.size());
                    entry.length = static_cast<uint8_t>(form.size());
                }
                // 0 means "no byte"; code points below U+0080 map to themselves and never look here.
                for (size_t i = 0; i < 128; ++i) {
                    const TEncodePair& pair = kPages[page].encode[i];
                    built.inverse[page][pair.codePoint] = pair.byte;
                }
            }
            return built;
        }();
        return tables;
    }

    constexpr size_t kPieceBytes = size_t(1) << 16;

    // Writes the table's UTF-8 form of the byte at dst; gives the end of what counts (up to three
    // bytes past it are written too).
    unsigned char* PutEntry(unsigned char* dst, const TUtf8Entry* table, unsigned char byte)
    {
        const TUtf8Entry& entry = table[byte];
        std::memcpy(dst, &entry, 4);
        return dst + entry.length;
    }

    // Decodes size bytes to dst, which has room for their bound and kConversionSlack more; gives
    // the end of what was written. A block of 16 ASCII bytes is copied whole; any other block goes
    // through the table byte by byte without a branch, which beats jumping from one byte above 0x7F
    // to the next: how many a block holds is what the processor cannot foresee.
    unsigned char* DecodeInto(const unsigned char* in, size_t size, unsigned char* dst, const TUtf8Entry* table)
    {
        size_t i = 0;
        for (; size - i >= 16; i += 16) {
            if (textblocks::HighBitMask16(in + i) == 0) {
                std::memcpy(dst, in + i, 16);
                dst += 16;
                continue;
            }
            for (size_t k = 0; k < 16; ++k)
                dst = PutEntry(dst, table, in[i + k]);
        }
        for (; i < size; ++i)
            dst = PutEntry(dst, table, in[i]);
        return dst;
    }

    uint64_t Load64(const unsigned char* p)
    {
        uint64_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }

    bool IsDigits(std::string_view text)
    {
        if (text.empty())
            return false;
        return std::all_of(text.begin(), text.end(), IsAsciiDigit<char>);
    }

    bool InList(std::string_view value, std::initializer_list<std::string_view> list)
    {
        for (std::string_view item : list) {
            if (item == value)
                return true;
        }
        return false;
    }

} // namespace

bool IsSingleBytePage(uint32_t codePage)
{
    for (const TPageTables& page : kPages) {
        if (page.codePage == codePage)
            return true;
    }
    return false;
}

const char16_t* SingleByteDecodeTable(uint32_t codePage)
{
    return IsSingleBytePage(codePage) ? kPages[PageIndex(codePage)].decode : nullptr;
}

int SingleByteEncodeChar(uint32_t codePage, char32_t codePoint)
{
    if (codePoint < 0x80)
        return static_cast<int>(codePoint);
    if (codePoint > kHighestMappedCodePoint)
        return -1;
    const uint8_t byte = FastTables().inverse[PageIndex(codePage)][codePoint];
    return byte == 0 ? -1 : byte;
}

uint64_t DecodedSingleByteBound(std::string_view bytes)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    return bytes.size() + 2 * textblocks::CountHighBytes(in, bytes.size());
}

void AppendDecodedSingleByte(std::string& text, std::string_view bytes, uint32_t codePage)
{
    const TUtf8Entry* table = FastTables().utf8[PageIndex(codePage)].data();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t start = 0; start < bytes.size();) {
        const size_t piece = std::min(bytes.size() - start, kPieceBytes);
        const size_t bound = piece + 2 * textblocks::CountHighBytes(in + start, piece);
        const size_t old = text.size();
        auto* dst = reinterpret_cast<unsigned char*>(ExtendText(text, bound + kConversionSlack));
        const unsigned char* end = DecodeInto(in + start, piece, dst, table);
        text.resize(old + static_cast<size_t>(end - dst));
        start += piece;
    }
}

std::string DecodeSingleByte(std::string_view bytes, uint32_t codePage)
{
    std::string out;
    ReserveLargeText(out, DecodedSingleByteBound(bytes) + kConversionSlack);
    AppendDecodedSingleByte(out, bytes, codePage);
    return out;
}

std::string EncodeSingleByte(std::string_view text, uint32_t codePage, TUnmappable policy, uint64_t* unmappable)
{
    const auto& inverse = FastTables().inverse[PageIndex(codePage)];
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    uint64_t missing = 0;

    // Every character takes at least one byte of the text and gives at most one byte.
    std::string out;
    out.resize(size);
    char* dst = out.data();
    size_t i = 0;
    while (i < size) {
        if (i + 8 <= size) {
            const uint64_t word = Load64(in + i);
            if ((word & kHighBits) == 0) {
                std::memcpy(dst, &word, 8);
                dst += 8;
                i += 8;
                continue;
            }
        }
        if (in[i] < 0x80) {
            *dst++ = static_cast<char>(in[i++]);
            continue;
        }
        const TCodePoint cp = DecodeCodePoint(text, i);
        i += cp.length;
        const uint8_t byte = cp.value <= kHighestMappedCodePoint ? inverse[cp.value] : 0;
        if (byte != 0) {
            *dst++ = static_cast<char>(byte);
        } else {
            ++missing;
            if (policy == TUnmappable::QuestionMark)
                *dst++ = '?';
        }
    }
    out.resize(static_cast<size_t>(dst - out.data()));
    if (unmappable)
        *unmappable = missing;
    return out;
}

uint32_t AnsiCodePageForLocale(std::string_view localeName)
{
    // "language_TERRITORY.codeset@modifier"; only the language and the modifier matter.
    std::string_view modifier;
    if (const size_t at = localeName.find('@'); at != std::string_view::npos)
        modifier = localeName.substr(at + 1);
    std::string_view language = localeName.substr(0, localeName.find_first_of("_.@"));

    if (language == "el")
        return kCodePageWindows1253;
    // Serbian, Bosnian and Uzbek are written in both scripts; the modifier names the other one.
    if (language == "sr")
        return modifier == "latin" ? kCodePageWindows1250 : kCodePageWindows1251;
    if (language == "bs")
        return modifier == "cyrillic" ? kCodePageWindows1251 : kCodePageWindows1250;
    if (language == "uz")
        return modifier == "cyrillic" ? kCodePageWindows1251 : kCodePageWindows1252;
    if (InList(language, { "ru", "uk", "be", "bg", "mk", "kk", "ky", "tt", "mn", "ba", "sah", "tg" }))
        return kCodePageWindows1251;
    if (InList(language, { "cs", "sk", "pl", "hu", "sl", "hr", "ro", "sq" }))
        return kCodePageWindows1250;
    return kCodePageWindows1252;
}

uint32_t SystemAnsiCodePage()
{
    if (const char* forced = std::getenv("RUNESHIFT_ANSI_CODEPAGE"); forced && IsDigits(forced)) {
        const unsigned long value = std::strtoul(forced, nullptr, 10);
        if (value >= kCodePageWindows1250 && value <= kCodePageWindows1253)
            return static_cast<uint32_t>(value);
    }
    for (const char* name : { "LC_ALL", "LC_CTYPE", "LANG" }) {
        if (const char* locale = std::getenv(name); locale && *locale)
            return AnsiCodePageForLocale(locale);
    }
    return kCodePageWindows1252;
}

} // namespace rs
