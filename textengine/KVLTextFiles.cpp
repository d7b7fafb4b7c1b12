// Reading a text file in any encoding into UTF-8 text, and writing UTF-8 text to a file in any
// encoding, with or without byte-order mark. Files are read and written whole; writing goes through
// the atomic write of the platform layer, so a failed save never damages the old file.
#include "textengine/KVLTextFiles.h"

#include "platform/FileErrors.h"
#include "platform/SafeFile.h"
#include "platform/SingleByteCodePages.h"
#include "platform/Utf16.h"
#include "platform/Utf8.h"

#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>

namespace rs {

namespace {

    using namespace std::string_view_literals;

    constexpr std::string_view kBomUTF8 = "\xEF\xBB\xBF"sv;
    constexpr std::string_view kBomUTF16LE = "\xFF\xFE"sv;
    constexpr std::string_view kBomUTF16BE = "\xFE\xFF"sv;
    constexpr std::string_view kBomUTF32LE = "\xFF\xFE\x00\x00"sv;
    constexpr std::string_view kBomUTF32BE = "\x00\x00\xFE\xFF"sv;
    constexpr std::string_view kBomUTF7 = "+/v8-"sv;
    constexpr char16_t kByteOrderMark = 0xFEFF;

    // The signature written first with the BOM flag, for the ids that have one outside the text.
    std::string_view writtenSignature(CodePageId id)
    {
        switch (id) {
        case cpUTF16LE:
            return kBomUTF16LE;
        case cpUTF16BE:
            return kBomUTF16BE;
        case cpUTF32LE:
            return kBomUTF32LE;
        case cpUTF32BE:
            return kBomUTF32BE;
        case cpUTF8:
        case cpUTF8Bom:
            return kBomUTF8;
        default:
            return {};
        }
    }

    // The ids whose file bytes are the text itself, on reading and on writing.
    bool bytesAreText(CodePageId id)
    {
        switch (id) {
        case cpASCII:
        case cpWindowsAnsi:
        case cpUTF16LE:
        case cpUTF16BE:
        case cpUTF32LE:
        case cpUTF32BE:
        case cpUTF7Ansi:
        case cpUTF7:
        case cpWindows1250:
        case cpWindows1251:
        case cpWindows1252:
        case cpWindows1253:
        case cpISO88591:
        case cpISO88592:
            return false;
        default:
            return true;
        }
    }

    bool isAscii(std::string_view text)
    {
        for (char c : text) {
            if (static_cast<unsigned char>(c) >= 0x80)
                return false;
        }
        return true;
    }

    std::string_view withoutPrefix(std::string_view bytes, std::string_view prefix)
    {
        return bytes.starts_with(prefix) ? bytes.substr(prefix.size()) : bytes;
    }

    // UTF-32 units to UTF-8; a surrogate value or a value above 10FFFF becomes "?", as
    // CodePointToUTF16 gives it. 1 to 3 bytes left over at the end are ignored.
    std::string utf32ToUtf8(std::string_view bytes, bool bigEndian)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        const size_t count = bytes.size() / 4;
        const auto unitAt = [&](size_t i) -> uint32_t {
            const unsigned char* u = p + 4 * i;
            return bigEndian ? (uint32_t(u[0]) << 24) | (uint32_t(u[1]) << 16) | (uint32_t(u[2]) << 8) | u[3]
                             : (uint32_t(u[3]) << 24) | (uint32_t(u[2]) << 16) | (uint32_t(u[1]) << 8) | u[0];
        };
        const auto lengthOf = [](uint32_t v) -> size_t {
            if (v < 0x80 || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF)
                return 1;
            return v < 0x800 ? 2 : (v < 0x10000 ? 3 : 4);
        };
        size_t size = 0;
        for (size_t i = 0; i < count; ++i)
            size += lengthOf(unitAt(i));
        std::string out;
        out.reserve(size);
        for (size_t i = 0; i < count; ++i)
            AppendCodePoint(out, unitAt(i)); // "?" for surrogates and values above 10FFFF
        return out;
    }

    // One code point of the lenient walk of the UTF-32 writer: a byte that starts no well-formed
    // sequence stands for its own value, and an overlong form for U+0000.
    struct LenientCodePoint
    {
        uint32_t value;
        uint32_t length;
        bool overlong;
    };

    LenientCodePoint lenientCodePoint(const unsigned char* p, size_t left)
    {
        const unsigned char lead = p[0];
        uint32_t need;
        uint32_t value;
        uint32_t minimum;
        if (lead >= 0xC0 && lead <= 0xDF) {
            need = 1;
            value = lead & 0x1F;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            value = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF7) {
            need = 3;
            value = lead & 0x07;
            minimum = 0x10000;
        } else {
            return { lead, 1, false };
        }
        if (left <= need)
            return { lead, 1, false };
        for (uint32_t k = 1; k <= need; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return { lead, 1, false };
            value = (value << 6) | (p[k] & 0x3F);
        }
        if (value < minimum)
            return { 0, need + 1, true };
        return { value, need + 1, false };
    }

    std::string utf8ToUtf32(std::string_view text, bool bigEndian, uint64_t* lost)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        const size_t size = text.size();
        size_t units = 0;
        for (size_t i = 0; i < size; ++units)
            i += p[i] < 0x80 ? 1 : lenientCodePoint(p + i, size - i).length;
        std::string out(units * 4, '\0');
        auto* dst = reinterpret_cast<unsigned char*>(out.data());
        uint64_t overlong = 0;
        for (size_t i = 0; i < size;) {
            LenientCodePoint cp { p[i], 1, false };
            if (p[i] >= 0x80)
                cp = lenientCodePoint(p + i, size - i);
            i += cp.length;
            overlong += cp.overlong ? 1 : 0;
            const uint32_t v = cp.value;
            if (bigEndian) {
                dst[0] = static_cast<unsigned char>(v >> 24);
                dst[1] = static_cast<unsigned char>(v >> 16);
                dst[2] = static_cast<unsigned char>(v >> 8);
                dst[3] = static_cast<unsigned char>(v);
            } else {
                dst[0] = static_cast<unsigned char>(v);
                dst[1] = static_cast<unsigned char>(v >> 8);
                dst[2] = static_cast<unsigned char>(v >> 16);
                dst[3] = static_cast<unsigned char>(v >> 24);
            }
            dst += 4;
        }
        if (lost)
            *lost = overlong;
        return out;
    }

    std::string decodeUtf7(std::string_view bytes)
    {
        const bool markSkipped = bytes.starts_with(kBomUTF7);
        std::u16string units = DecodeUTF7(withoutPrefix(bytes, kBomUTF7));
        // The other signatures ('+/v9', '+/v+', '+/v/', '+/v8' without '-') share their first run
        // with the text; the mark they decode to is the file's, not the text's.
        if (!markSkipped && !units.empty() && units.front() == kByteOrderMark)
            return UTF16ToUTF8(std::u16string_view(units).substr(1));
        return UTF16ToUTF8(units);
    }

    uint32_t singleBytePage(CodePageId id)
    {
        switch (id) {
        case cpWindowsAnsi:
            return SystemAnsiCodePage();
        case cpISO88592:
            return kCodePageLatin2;
        case cpWindows1250:
        case cpWindows1251:
        case cpWindows1252:
        case cpWindows1253:
            return static_cast<uint32_t>(id);
        default:
            return kCodePageLatin1;
        }
    }

    // The body of the file content: everything but a signature written outside the encoding.
    std::string encodeBody(std::string_view text, CodePageId id, bool writeBom, uint64_t* lost)
    {
        switch (id) {
        case cpASCII:
            return UTF8ToAsciiWithQuestionMarks(text, lost);
        case cpWindowsAnsi:
            if (isAscii(text))
                return std::string(text);
            return EncodeSingleByte(text, SystemAnsiCodePage(), TUnmappable::QuestionMark, lost);
        case cpUTF16LE:
        case cpUTF16BE:
            return UTF8ToUTF16Bytes(text, id == cpUTF16BE, lost);
        case cpUTF32LE:
        case cpUTF32BE:
            return utf8ToUtf32(text, id == cpUTF32BE, lost);
        case cpUTF7Ansi:
        case cpUTF7: {
            std::u16string units;
            // The mark shares the first encoded run with the text that follows it.
            if (id == cpUTF7 && writeBom)
                units.push_back(kByteOrderMark);
            units += UTF8ToUTF16(text, lost);
            return EncodeUTF7(units);
        }
        case cpWindows1250:
        case cpWindows1251:
        case cpWindows1252:
        case cpWindows1253:
            return EncodeSingleByte(text, static_cast<uint32_t>(id), TUnmappable::Drop, lost);
        case cpISO88591:
        case cpISO88592:
            return EncodeSingleByte(text, singleBytePage(id), TUnmappable::QuestionMark, lost);
        default:
            return std::string(text);
        }
    }

    // Decodes the file's bytes, taking them over when they are the text already.
    std::string decodeOwned(std::string&& bytes, CodePageId id)
    {
        if (bytesAreText(id)) {
            if ((id == cpUTF8 || id == cpUTF8Bom) && std::string_view(bytes).starts_with(kBomUTF8))
                bytes.erase(0, kBomUTF8.size());
            return std::move(bytes);
        }
        return DecodeTextBytes(bytes, id);
    }

    [[noreturn]] void throwTooLarge(const std::string& fileName)
    {
        throw EFileError("Text too large for memory: \"" + fileName + "\"");
    }

} // namespace

std::string DecodeTextBytes(std::string_view bytes, CodePageId id)
{
    switch (id) {
    case cpUTF16LE:
        return UTF16BytesToUTF8(withoutPrefix(bytes, kBomUTF16LE), false);
    case cpUTF16BE:
        return UTF16BytesToUTF8(withoutPrefix(bytes, kBomUTF16BE), true);
    case cpUTF32LE:
        return utf32ToUtf8(withoutPrefix(bytes, kBomUTF32LE), false);
    case cpUTF32BE:
        return utf32ToUtf8(withoutPrefix(bytes, kBomUTF32BE), true);
    case cpUTF7Ansi:
    case cpUTF7:
        return decodeUtf7(bytes);
    case cpUTF8:
    case cpUTF8Bom:
        return std::string(withoutPrefix(bytes, kBomUTF8));
    case cpASCII:
    case cpISO88591:
    case cpWindowsAnsi:
    case cpWindows1250:
    case cpWindows1251:
    case cpWindows1252:
    case cpWindows1253:
    case cpISO88592:
        return DecodeSingleByte(bytes, singleBytePage(id));
    default:
        return std::string(bytes);
    }
}

std::string EncodeTextBytes(std::string_view text, CodePageId id, bool writeBom, uint64_t* unmappable)
{
    uint64_t lost = 0;
    std::string body = encodeBody(text, id, writeBom, &lost);
    if (unmappable)
        *unmappable = lost;
    if (!writeBom || writtenSignature(id).empty())
        return body;
    std::string content(writtenSignature(id));
    content += body;
    return content;
}

void ReadTextFile(const std::string& fileName, CodePageId id, std::string& text)
{
    text.clear();
    std::optional<TFileReader> file = TFileReader::Open(fileName);
    if (!file)
        return;
    std::string bytes = file->ReadToEnd();
    try {
        text = decodeOwned(std::move(bytes), id);
    } catch (const std::bad_alloc&) {
        throwTooLarge(fileName);
    } catch (const std::length_error&) {
        throwTooLarge(fileName);
    }
}

std::string ReadTextFile(const std::string& fileName)
{
    // One opening serves detection and reading, so both see the same content.
    std::optional<TFileReader> file = TFileReader::Open(fileName);
    if (!file)
        return {};
    std::string bytes = file->ReadToEnd();
    const auto id = static_cast<CodePageId>(DetectTextEncodingOfBytes(bytes, false));
    try {
        return decodeOwned(std::move(bytes), id);
    } catch (const std::bad_alloc&) {
        throwTooLarge(fileName);
    } catch (const std::length_error&) {
        throwTooLarge(fileName);
    }
}

bool WriteTextFile(
    std::string_view text, const std::string& fileName, CodePageId id, bool writeBom, bool append, uint64_t* unmappable)
{
    if (unmappable)
        *unmappable = 0;
    if (fileName.empty())
        return false;
    const bool exists = RegularFileExists(fileName);
    if (!exists && !CreateParentFolders(fileName))
        return false;
    // A byte-order mark belongs at the start of a file only, never after content already there.
    if (append && exists) {
        std::error_code error;
        const uintmax_t oldSize = std::filesystem::file_size(fileName, error);
        if (error || oldSize > 0)
            writeBom = false;
    }

    std::string body;
    std::string_view content = text;
    uint64_t lost = 0;
    try {
        if (!bytesAreText(id)) {
            body = encodeBody(text, id, writeBom, &lost);
            content = body;
        }
    } catch (const std::bad_alloc&) {
        throwTooLarge(fileName);
    } catch (const std::length_error&) {
        throwTooLarge(fileName);
    }
    if (unmappable)
        *unmappable = lost;

    const std::string_view pieces[] = { writeBom ? writtenSignature(id) : std::string_view(), content };
    const TFileWriteResult result
        = append ? AppendFileAtomically(fileName, pieces) : WriteFileAtomically(fileName, pieces);
    switch (result.status) {
    case TFileWriteStatus::Written:
        return true;
    case TFileWriteStatus::CannotCreate:
        return false;
    case TFileWriteStatus::WriteFailed:
        break;
    }
    throw EFileError("Cannot write file \"" + fileName + "\": " + result.Message());
}

bool IsBinaryFile(const std::string& fileName) { return HasBinaryChars(ReadTextFile(fileName)); }

void SwapUTF16ByteOrder(std::u16string& units)
{
    for (char16_t& unit : units)
        unit = static_cast<char16_t>((unit << 8) | (unit >> 8));
}

std::u16string CodePointToUTF16(uint32_t value)
{
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return u"?";
    if (value < 0x10000)
        return std::u16string(1, static_cast<char16_t>(value));
    const uint32_t v = value - 0x10000;
    return { static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF)) };
}

} // namespace rs
