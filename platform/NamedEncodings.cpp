// Decoding outside data by the encoding it names; see NamedEncodings.h.
#include "platform/NamedEncodings.h"

#include "platform/Ascii.h"
#include "platform/SingleByteCodePages.h"
#include "platform/TextIds.h"
#include "platform/Utf16.h"
#include "platform/Utf8.h"

#include <array>
#include <cerrno>
#include <iconv.h>

namespace rs {

namespace {

    // How the program's own code decodes an encoding, when it does.
    enum TOwnDecoder { odNone, odUTF8, odUTF16, odUTF16LE, odUTF16BE, odSingleByte };

    struct TDecoderChoice
    {
        TOwnDecoder own = odNone;
        uint32_t page = 0; // the table's page for odSingleByte
        std::string converterName; // the converter's name for the rest
        size_t unit = 1; // the bytes skipped over a sequence the converter refuses
    };

    // The names of the encodings the own tables cover, as declarations write them.
    struct TOwnName
    {
        std::string_view name;
        TOwnDecoder own;
        uint32_t page;
    };
    constexpr TOwnName kOwnNames[] = {
        { "utf-8", odUTF8, 0 },
        { "utf8", odUTF8, 0 },
        { "unicode-1-1-utf-8", odUTF8, 0 },
        // ASCII holds no byte above 0x7F; one that a file declared so holds anyway reads as UTF-8 would
        // read it, which keeps a value that is UTF-8 in truth.
        { "us-ascii", odUTF8, 0 },
        { "ascii", odUTF8, 0 },
        { "ansi_x3.4-1968", odUTF8, 0 },
        { "utf-16", odUTF16, 0 },
        { "utf-16le", odUTF16LE, 0 },
        { "utf-16be", odUTF16BE, 0 },
        { "iso-8859-1", odSingleByte, kCodePageLatin1 },
        { "iso8859-1", odSingleByte, kCodePageLatin1 },
        { "iso_8859-1", odSingleByte, kCodePageLatin1 },
        { "iso_8859-1:1987", odSingleByte, kCodePageLatin1 },
        { "latin1", odSingleByte, kCodePageLatin1 },
        { "latin-1", odSingleByte, kCodePageLatin1 },
        { "l1", odSingleByte, kCodePageLatin1 },
        { "iso-8859-2", odSingleByte, kCodePageLatin2 },
        { "iso8859-2", odSingleByte, kCodePageLatin2 },
        { "iso_8859-2", odSingleByte, kCodePageLatin2 },
        { "latin2", odSingleByte, kCodePageLatin2 },
        { "latin-2", odSingleByte, kCodePageLatin2 },
        { "l2", odSingleByte, kCodePageLatin2 },
        { "windows-1250", odSingleByte, 1250 },
        { "cp1250", odSingleByte, 1250 },
        { "x-cp1250", odSingleByte, 1250 },
        { "windows-1251", odSingleByte, 1251 },
        { "cp1251", odSingleByte, 1251 },
        { "x-cp1251", odSingleByte, 1251 },
        { "windows-1252", odSingleByte, 1252 },
        { "cp1252", odSingleByte, 1252 },
        { "x-cp1252", odSingleByte, 1252 },
        { "windows-1253", odSingleByte, 1253 },
        { "cp1253", odSingleByte, 1253 },
        { "x-cp1253", odSingleByte, 1253 },
    };

    // Names that files use and the converter knows by another name.
    constexpr std::pair<std::string_view, std::string_view> kConverterAliases[] = {
        { "x-sjis", "SHIFT_JIS" },
        { "ks_c_5601-1987", "CP949" },
        { "x-mac-roman", "MACINTOSH" },
        { "x-mac-cyrillic", "MAC-CYRILLIC" },
        { "x-euc-jp", "EUC-JP" },
        { "x-gbk", "GBK" },
    };

    // The Windows code pages whose converter name is not "CP" and the number.
    constexpr std::pair<uint32_t, std::string_view> kCodePageNames[] = {
        { 10000, "MACINTOSH" },
        { 10007, "MAC-CYRILLIC" },
        { 12000, "UTF-32LE" },
        { 12001, "UTF-32BE" },
        { 20127, "US-ASCII" },
        { 20866, "KOI8-R" },
        { 20932, "EUC-JP" },
        { 21866, "KOI8-U" },
        { 28593, "ISO-8859-3" },
        { 28594, "ISO-8859-4" },
        { 28595, "ISO-8859-5" },
        { 28596, "ISO-8859-6" },
        { 28597, "ISO-8859-7" },
        { 28598, "ISO-8859-8" },
        { 28599, "ISO-8859-9" },
        { 28603, "ISO-8859-13" },
        { 28605, "ISO-8859-15" },
        { 38598, "ISO-8859-8" },
        { 50220, "ISO-2022-JP" },
        { 50221, "ISO-2022-JP" },
        { 50222, "ISO-2022-JP" },
        { 50225, "ISO-2022-KR" },
        { 51932, "EUC-JP" },
        { 51936, "EUC-CN" },
        { 51949, "EUC-KR" },
        { 54936, "GB18030" },
        { 65000, "UTF-7" },
    };

    // The bytes one unit of a UTF-32 or UCS-4 converter takes, else 1.
    size_t UnitOf(std::string_view lowerName)
    {
        if (lowerName.starts_with("utf-32") || lowerName.starts_with("ucs-4") || lowerName.starts_with("utf32"))
            return 4;
        if (lowerName.starts_with("ucs-2") || lowerName.starts_with("utf16") || lowerName.starts_with("utf-16"))
            return 2;
        return 1;
    }

    // A declared name as the converter may be asked for it: trimmed, and only of the characters
    // encoding names are made of, so that no suffix or option of the converter's own syntax can be
    // smuggled in through a file.
    std::optional<std::string> CleanName(std::string_view name)
    {
        while (!name.empty()
            && (name.front() == ' ' || name.front() == '\t' || name.front() == '\r' || name.front() == '\n'))
            name.remove_prefix(1);
        while (
            !name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r' || name.back() == '\n'))
            name.remove_suffix(1);
        if (name.empty() || name.size() > 64)
            return std::nullopt;
        for (const char c : name) {
            if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '-' && c != '_' && c != '.' && c != ':' && c != '+')
                return std::nullopt;
        }
        return AsciiLowerCase(name);
    }

    struct TConverter
    {
        explicit TConverter(const std::string& name)
            : handle(iconv_open("UTF-8", name.c_str()))
        { }
        ~TConverter()
        {
            if (Valid())
                iconv_close(handle);
        }
        TConverter(const TConverter&) = delete;
        TConverter& operator=(const TConverter&) = delete;
        [[nodiscard]] bool Valid() const { return handle != reinterpret_cast<iconv_t>(-1); }
        iconv_t handle;
    };

    std::optional<TDecoderChoice> ChoiceForName(std::string_view declared)
    {
        const std::optional<std::string> name = CleanName(declared);
        if (!name)
            return std::nullopt;
        for (const TOwnName& own : kOwnNames) {
            if (*name == own.name) {
                TDecoderChoice choice;
                choice.own = own.own;
                choice.page = own.page;
                return choice;
            }
        }
        TDecoderChoice choice;
        choice.converterName = AsciiUpperCase(*name);
        for (const auto& [alias, known] : kConverterAliases) {
            if (*name == alias)
                choice.converterName = std::string(known);
        }
        choice.unit = UnitOf(*name);
        return choice;
    }

    TDecoderChoice ChoiceForCodePage(uint32_t codePage)
    {
        TDecoderChoice choice;
        switch (codePage) {
        case 65001:
            choice.own = odUTF8;
            return choice;
        case 1200:
            choice.own = odUTF16LE;
            return choice;
        case 1201:
            choice.own = odUTF16BE;
            return choice;
        default:
            break;
        }
        if (SingleByteDecodeTable(codePage)) {
            choice.own = odSingleByte;
            choice.page = codePage;
            return choice;
        }
        choice.converterName = "CP" + std::to_string(codePage);
        for (const auto& [page, name] : kCodePageNames) {
            if (page == codePage)
                choice.converterName = std::string(name);
        }
        choice.unit = codePage == 12000 || codePage == 12001 ? 4 : 1;
        return choice;
    }

    bool CanConvert(const TDecoderChoice& choice)
    {
        return choice.own != odNone || TConverter(choice.converterName).Valid();
    }

    void AppendReplacement(std::string& out) { out += "\xEF\xBF\xBD"; }

    std::optional<std::string> Convert(std::string_view bytes, const TDecoderChoice& choice)
    {
        switch (choice.own) {
        case odUTF8:
            return UTF8WithReplacements(bytes.starts_with(kBomUTF8) ? bytes.substr(kBomUTF8.size()) : bytes);
        case odUTF16:
            if (bytes.starts_with(kBomUTF16LE))
                return UTF16BytesToUTF8(bytes.substr(2), false);
            return UTF16BytesToUTF8(bytes.starts_with(kBomUTF16BE) ? bytes.substr(2) : bytes, true);
        case odUTF16LE:
            return UTF16BytesToUTF8(bytes, false);
        case odUTF16BE:
            return UTF16BytesToUTF8(bytes, true);
        case odSingleByte:
            return DecodeSingleByte(bytes, choice.page);
        case odNone:
            break;
        }
        TConverter converter(choice.converterName);
        if (!converter.Valid())
            return std::nullopt;
        std::string out;
        out.reserve(bytes.size() + bytes.size() / 2);
        std::array<char, 4096> buffer {};
        char* in = const_cast<char*>(bytes.data()); // the converter's interface; it only reads
        size_t inLeft = bytes.size();
        const auto step = [&](char** from, size_t* fromLeft) {
            char* to = buffer.data();
            size_t toLeft = buffer.size();
            const size_t result = iconv(converter.handle, from, fromLeft, &to, &toLeft);
            const int error = errno;
            out.append(buffer.data(), size_t(to - buffer.data()));
            return result == size_t(-1) ? error : 0;
        };
        while (inLeft > 0) {
            const int error = step(&in, &inLeft);
            if (error == 0 || error == E2BIG)
                continue;
            AppendReplacement(out);
            if (error == EILSEQ) {
                const size_t skip = std::min(choice.unit, inLeft);
                in += skip;
                inLeft -= skip;
            } else {
                break; // EINVAL: a sequence cut off by the end
            }
        }
        // A stateful converter may still hold a character back (Windows-1258 waits for a combining
        // mark that may follow); it gives it out now.
        while (step(nullptr, nullptr) == E2BIG) { }
        // The converter writes UTF-8; the check keeps that a rule of this function.
        if (!IsValidUTF8(out))
            return UTF8WithReplacements(out);
        return out;
    }

} // namespace

std::optional<std::string> DecodeNamedEncoding(std::string_view bytes, std::string_view name)
{
    const std::optional<TDecoderChoice> choice = ChoiceForName(name);
    if (!choice)
        return std::nullopt;
    return Convert(bytes, *choice);
}

std::optional<std::string> DecodeCodePageNumber(std::string_view bytes, uint32_t codePage)
{
    if (codePage == 0)
        return std::nullopt;
    return Convert(bytes, ChoiceForCodePage(codePage));
}

bool CanDecodeNamedEncoding(std::string_view name)
{
    const std::optional<TDecoderChoice> choice = ChoiceForName(name);
    return choice && CanConvert(*choice);
}

bool CanDecodeCodePageNumber(uint32_t codePage) { return codePage != 0 && CanConvert(ChoiceForCodePage(codePage)); }

} // namespace rs
