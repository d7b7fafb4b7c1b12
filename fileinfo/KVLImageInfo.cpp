// The image information readers; see KVLImageInfo.h.
#include "fileinfo/KVLImageInfo.h"

#include "fileinfo/KVLInfoStreams.h"
#include "fileinfo/KVLMediaFields.h"
#include "foundation/KVLBasic.h"
#include "foundation/KVLBasicConversions.h"
#include "platform/Ascii.h"
#include "platform/FileErrors.h"
#include "platform/Integers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace rs {

namespace {

    constexpr uint8_t kPngSignature[8] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    // A chain of image directories longer than this is taken for a damaged or crafted file.
    constexpr int32_t kMaxTiffDirectories = 100000;
    // The piece in which the GIF reader scans the file for image separators.
    constexpr size_t kScanPiece = 64 * 1024;
    // The bytes a Netpbm header may take, its comments included, and the piece they are read in.
    constexpr uint64_t kNetpbmHeaderLimit = 64 * 1024;
    constexpr uint64_t kNetpbmHeaderPiece = 4096;

    // Bits per pixel of a PNG image header: the bit depth times the channels of the colour type.
    int32_t PngBitsPerPixel(uint8_t bitDepth, uint8_t colourType)
    {
        switch (colourType) {
        case 2:
            return bitDepth * 3;
        case 4:
            return bitDepth * 2;
        case 6:
            return bitDepth * 4;
        default:
            return bitDepth;
        }
    }

    // The byte order of a TIFF file, applied to the fields of its directories.
    struct TTiffOrder
    {
        bool BigEndian = false;
        [[nodiscard]] uint32_t U16(const uint8_t* p) const { return BigEndian ? BE16(p) : LE16(p); }
        [[nodiscard]] uint32_t U32(const uint8_t* p) const { return BigEndian ? BE32(p) : LE32(p); }
        [[nodiscard]] uint32_t Read16(TByteStream& stream) const
        {
            uint8_t field[2];
            ReadZeroFilled(stream, field, sizeof field);
            return U16(field);
        }
        [[nodiscard]] uint32_t Read32(TByteStream& stream) const
        {
            uint8_t field[4];
            ReadZeroFilled(stream, field, sizeof field);
            return U32(field);
        }
    };

    uint64_t TiffTypeSize(uint32_t type)
    {
        switch (type) {
        case 1: // BYTE
        case 2: // ASCII
        case 6: // SBYTE
        case 7: // UNDEFINED
            return 1;
        case 3: // SHORT
        case 8: // SSHORT
            return 2;
        case 4: // LONG
        case 9: // SLONG
        case 11: // FLOAT
            return 4;
        case 5: // RATIONAL
        case 10: // SRATIONAL
        case 12: // DOUBLE
            return 8;
        default:
            return 0;
        }
    }

    // The sum of the low 8 bits of count 16-bit values: from the entry's own value field when the
    // values fit there, else from the offset it holds. Values that would lie past the field or the
    // file give 0, so a crafted count costs no more than the bytes that exist, and so does a sum
    // beyond what the depth can hold.
    int32_t TiffBitsPerSample(
        TByteStream& stream, const TTiffOrder& order, uint32_t type, uint32_t count, const uint8_t* valueField)
    {
        const uint64_t valueBytes = uint64_t(count) * 2;
        int64_t sum = 0;
        if (uint64_t(count) * TiffTypeSize(type) <= 4) {
            if (valueBytes > 4)
                return 0;
            for (uint32_t i = 0; i < count; ++i)
                sum += order.U16(valueField + 2 * i) & 0xFF;
            return int32_t(sum);
        }
        const uint64_t offset = order.U32(valueField);
        if (offset > stream.Size() || valueBytes > stream.Size() - offset)
            return 0;
        stream.Seek(offset);
        std::vector<uint8_t> piece;
        for (uint64_t left = valueBytes; left > 0;) {
            piece.resize(size_t(std::min<uint64_t>(left, kScanPiece)));
            if (stream.Read(piece.data(), piece.size()) < piece.size())
                return 0;
            for (size_t i = 0; i + 1 < piece.size(); i += 2)
                sum += order.U16(piece.data() + i) & 0xFF;
            left -= piece.size();
        }
        return Int32OrZero(sum);
    }

    // Bits per pixel of an icon image: a PNG image's header, else the bitmap header's bit count, where
    // 16 bits are 15 for plain RGB and 16 for 5-6-5 masks. Nothing when the header lies outside the file.
    std::optional<int32_t> IconBitsPerPixel(TByteStream& stream, uint64_t offset)
    {
        uint8_t header[52] {};
        if (offset >= stream.Size())
            return std::nullopt;
        stream.Seek(offset);
        const size_t got = stream.Read(header, sizeof header);
        if (got >= 26 && std::memcmp(header, kPngSignature, 8) == 0)
            return PngBitsPerPixel(header[24], header[25]);
        if (got < 40)
            return std::nullopt;
        const uint32_t bitCount = LE16(header + 14);
        const uint32_t compression = LE32(header + 16);
        switch (bitCount) {
        case 1:
        case 4:
        case 8:
        case 24:
        case 32:
            return int32_t(bitCount);
        case 16:
            if (compression == 0)
                return 15;
            if (compression == 3 && got >= 52 && LE32(header + 40) == 0xF800 && LE32(header + 44) == 0x07E0
                && LE32(header + 48) == 0x001F)
                return 16;
            return 0;
        default:
            return 0;
        }
    }

} // namespace

TImageInfoFormat GetImageFormatByMagic(TByteStream& stream)
{
    if (stream.Size() < 10)
        return iifUnknow;
    uint8_t b[8] {};
    stream.Seek(0);
    ReadZeroFilled(stream, b, sizeof b);
    if (b[0] == 0xFF && b[1] == 0xD8)
        return iifJPG;
    if (std::memcmp(b, kPngSignature, 8) == 0)
        return iifPNG;
    if (b[0] == 'B' && b[1] == 'M')
        return iifBMP;
    if (std::memcmp(b, "GIF8", 4) == 0 && (b[4] == '7' || b[4] == '9') && b[5] == 'a')
        return iifGIF;
    if ((std::memcmp(b, "II\x2A\x00", 4) == 0) || (std::memcmp(b, "MM\x00\x2A", 4) == 0))
        return iifTIFF;
    if (std::memcmp(b, "\x00\x00\x01\x00", 4) == 0)
        return iifICO;
    if (std::memcmp(b, "\x00\x00\x02\x00", 4) == 0)
        return iifCUR;
    if (std::memcmp(b, "8BPS", 4) == 0)
        return iifPSD;
    if (b[0] == 'P') {
        switch (b[1]) {
        case '1':
        case '4':
            return iifPBM;
        case '2':
        case '5':
            return iifPGM;
        case '3':
        case '6':
            return iifPPM;
        case '7':
            return iifPAM;
        case 'F':
        case 'f':
            return iifPFM;
        default:
            break;
        }
    }
    return iifTGA;
}

TImageInfoFormat GetImageFormatByMagic(const std::string& fileName)
{
    return FormatOfFile<TImageInfoFormat>(fileName, GetImageFormatByMagic, iifUnknow);
}

TImageInfo::TImageInfo(const std::string& fileName)
{
    Clear();
    if (!fileName.empty())
        ReadFile(fileName);
}

void TImageInfo::ClearValues()
{
    m_resolutionUnit = m_width = m_height = m_bitsPerPixel = 0;
    m_xResolution = m_yResolution = m_imageCount = m_compressionRate = 0;
    m_aspectRatioFactor = 0;
    m_aspectRatioStr.clear();
    m_format = iifUnknow;
}

void TImageInfo::Clear()
{
    m_fileName.clear();
    ClearValues();
}

bool TImageInfo::ReadFile(const std::string& fileName, std::stop_token stop)
{
    Clear();
    std::unique_ptr<TInfoFileStream> stream = OpenInfoFile(fileName, std::move(stop));
    if (!stream)
        return false;
    const bool ok = ReadStream(*stream, FileExtNoDot(fileName));
    m_fileName = fileName;
    return ok;
}

bool TImageInfo::ReadWithFormat(TImageInfoFormat format, TByteStream& stream)
{
    switch (format) {
    case iifJPG:
        return ReadJPEG(stream);
    case iifPNG:
        return ReadPNG(stream);
    case iifBMP:
        return ReadBMP(stream);
    case iifGIF:
        return ReadGIF(stream);
    case iifTIFF:
        return ReadTIFF(stream);
    case iifICO:
    case iifCUR:
        return ReadICO(stream);
    case iifPSD:
        return ReadPSD(stream);
    case iifTGA:
        return ReadTGA(stream);
    case iifPBM:
    case iifPGM:
    case iifPPM:
    case iifPAM:
    case iifPFM:
        return ReadNetpbm(stream);
    case iifUnknow:
        return false;
    }
    return false;
}

bool TImageInfo::ReadStream(TByteStream& stream, std::string_view extension)
{
    ClearValues();
    const std::string ext = AsciiUpperCase(extension);
    TImageInfoFormat byExtension = iifUnknow;
    if (ext == "JPG" || ext == "JPEG" || ext == "JPE" || ext == "JIF" || ext == "JFIF")
        byExtension = iifJPG;
    else if (ext == "PNG")
        byExtension = iifPNG;
    else if (ext == "BMP" || ext == "DIB")
        byExtension = iifBMP;
    else if (ext == "GIF")
        byExtension = iifGIF;
    else if (ext == "TIF" || ext == "TIFF")
        byExtension = iifTIFF;
    else if (ext == "ICO" || ext == "CUR")
        byExtension = iifICO;
    else if (ext == "PSD" || ext == "PDD")
        byExtension = iifPSD;
    else if (ext == "PBM" || ext == "PGM" || ext == "PPM" || ext == "PNM" || ext == "PAM" || ext == "PFM")
        byExtension = iifPBM;

    const bool ok = ReadByExtensionThenMagic<TImageInfoFormat>(
        stream, byExtension, iifUnknow, [&](TImageInfoFormat format) { return ReadWithFormat(format, stream); },
        GetImageFormatByMagic, [this] { ClearValues(); });
    SetAspectRatio(m_width, m_height, m_aspectRatioFactor, m_aspectRatioStr);
    return ok;
}

bool TImageInfo::ReadJPEG(TByteStream& stream)
{
    const uint64_t size = stream.Size();
    if (size <= 8)
        return false;
    const uint64_t limit = size - 8;
    if (ReadByte(stream) != 0xFF || ReadByte(stream) != 0xD8)
        return false;
    uint8_t byte = ReadByte(stream);
    while (stream.Position() < limit && byte == 0xFF) {
        const uint8_t code = ReadByte(stream);
        if (code >= 0xC0 && code <= 0xC3) {
            Skip(stream, 3);
            m_height = int32_t(ReadBE16(stream));
            m_width = int32_t(ReadBE16(stream));
            m_bitsPerPixel = ReadByte(stream) * 8;
            m_format = iifJPG;
            m_imageCount = 1;
            const double pixels = double(m_width) * double(m_height);
            m_compressionRate = pixels == 0 ? 0 : RoundedInt32OrZero(double(size) / (pixels / 1.7) * 100);
            return true;
        }
        if (code == 0xE0) {
            const uint32_t length = ReadBE16(stream);
            Skip(stream, 7);
            const uint8_t unit = ReadByte(stream);
            m_resolutionUnit = unit == 1 || unit == 2 ? unit : 0;
            m_xResolution = int32_t(ReadBE16(stream));
            m_yResolution = int32_t(ReadBE16(stream));
            Skip(stream, length > 14 ? length - 14 : 0);
        } else if (code == 0x01 || (code >= 0xD0 && code <= 0xD9)) {
            Skip(stream, 1);
        } else if (code != 0xFF) {
            const uint32_t length = ReadBE16(stream);
            Skip(stream, length > 2 ? length - 2 : 0);
        }
        byte = ReadByte(stream);
    }
    return false;
}

bool TImageInfo::ReadPNG(TByteStream& stream)
{
    uint8_t header[26] {};
    ReadZeroFilled(stream, header, sizeof header);
    if (std::memcmp(header, kPngSignature, 8) != 0)
        return false;
    // A header without a width or height is none; a size beyond what a signed 32-bit number holds
    // (the format allows up to 2^31 - 1) is 0, and the other values stay.
    const uint32_t width = BE32(header + 16);
    const uint32_t height = BE32(header + 20);
    if (width == 0 || height == 0)
        return false;
    m_width = Int32OrZero(width);
    m_height = Int32OrZero(height);
    m_bitsPerPixel = PngBitsPerPixel(header[24], header[25]);
    m_imageCount = 1;
    m_format = iifPNG;
    return true;
}

bool TImageInfo::ReadBMP(TByteStream& stream)
{
    uint8_t header[14 + 40];
    if (stream.Read(header, sizeof header) < sizeof header || header[0] != 'B' || header[1] != 'M')
        return false;
    m_format = iifBMP;
    m_imageCount = 1;
    m_compressionRate = 100;
    // Width, height and bit count lie at these offsets in every information header of 16 bytes or
    // more; the 12-byte core header keeps 16-bit fields there, which read as 32 bits give no size.
    if (LE32(header + 14) < 16)
        return true;
    // A width is never negative, so a negative one is no width; top-down bitmaps store their height
    // negative, and the one height without a positive twin, -2^31, is no height either.
    m_width = Int32OrZero(int32_t(LE32(header + 18)));
    m_height = Int32OrZero(std::llabs(int64_t(int32_t(LE32(header + 22)))));
    m_bitsPerPixel = int32_t(LE16(header + 28));
    return true;
}

bool TImageInfo::ReadGIF(TByteStream& stream)
{
    uint8_t header[14] {};
    ReadZeroFilled(stream, header, sizeof header);
    if (std::memcmp(header, "GIF89a", 6) != 0 && std::memcmp(header, "GIF87a", 6) != 0)
        return false;
    m_width = int32_t(LE16(header + 6));
    m_height = int32_t(LE16(header + 8));
    const uint8_t packed = header[10];
    m_bitsPerPixel = (packed & 7) + 1;
    if (packed & 0x80)
        Skip(stream, 3u << ((packed & 7) + 1));
    // An image placed at left position 0 begins with the separator 0x2C and two zero bytes; the file is
    // scanned once in pieces, each carrying the last two bytes of the one before, so a separator cut
    // by a piece's end is counted once.
    int64_t count = 0;
    std::vector<uint8_t> piece(kScanPiece + 2);
    size_t carried = 0;
    for (;;) {
        const size_t got = stream.Read(piece.data() + carried, kScanPiece);
        if (got == 0)
            break;
        const size_t filled = carried + got;
        for (size_t i = 0; i + 2 < filled; ++i)
            if (piece[i] == 0x2C && piece[i + 1] == 0 && piece[i + 2] == 0)
                ++count;
        carried = std::min<size_t>(filled, 2);
        std::memmove(piece.data(), piece.data() + filled - carried, carried);
    }
    m_imageCount = int32_t(std::min<int64_t>(count, std::numeric_limits<int32_t>::max()));
    m_compressionRate = 100;
    if (m_width < 1 || m_height < 1)
        return false;
    m_format = iifGIF;
    return true;
}

bool TImageInfo::ReadTIFF(TByteStream& stream)
{
    uint8_t header[8] {};
    ReadZeroFilled(stream, header, sizeof header);
    TTiffOrder order;
    if (header[0] == 'I' && header[1] == 'I' && LE16(header + 2) == 42)
        order.BigEndian = false;
    else if (header[0] == 'M' && header[1] == 'M' && BE16(header + 2) == 42)
        order.BigEndian = true;
    else
        return false;
    uint64_t offset = order.U32(header + 4);

    // Only the first directory's tags count; every directory of the chain counts as one image. A LONG
    // or RATIONAL value beyond a signed 32-bit number is no size or resolution, and reads as 0.
    const auto readValue = [&](uint32_t type, const uint8_t* field) -> int32_t {
        switch (type) {
        case 3:
            return int32_t(order.U16(field));
        case 4:
            return Int32OrZero(order.U32(field));
        case 5: {
            const uint64_t back = stream.Position();
            stream.Seek(order.U32(field));
            const uint32_t numerator = order.Read32(stream);
            const uint32_t denominator = order.Read32(stream);
            stream.Seek(back);
            return denominator == 0 ? 0 : RoundedInt32OrZero(double(numerator) / double(denominator));
        }
        default:
            return 0;
        }
    };

    // A size that is 0 as written, in whatever number type: no image has that size. A fraction or a
    // real number that rounds to 0 is 0 too; a fraction over 0 has no value and is no size of 0.
    const auto literalZero = [&](uint32_t type, const uint8_t* field) {
        switch (type) {
        case 1: // BYTE
        case 6: // SBYTE
        case 7: // UNDEFINED
            return field[0] == 0;
        case 3: // SHORT
        case 8: // SSHORT
            return order.U16(field) == 0;
        case 4: // LONG
        case 9: // SLONG
            return order.U32(field) == 0;
        case 5: // RATIONAL
        case 10: { // SRATIONAL
            const uint64_t back = stream.Position();
            stream.Seek(order.U32(field));
            const uint32_t numerator = order.Read32(stream);
            const uint32_t denominator = order.Read32(stream);
            stream.Seek(back);
            if (denominator == 0)
                return false;
            const double value = type == 5 ? double(numerator) / double(denominator)
                                           : double(int32_t(numerator)) / double(int32_t(denominator));
            return std::nearbyint(value) == 0;
        }
        case 11: { // FLOAT
            const uint32_t bits = order.U32(field);
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);
            return std::nearbyint(value) == 0;
        }
        case 12: { // DOUBLE, at its offset
            const uint64_t back = stream.Position();
            stream.Seek(order.U32(field));
            uint8_t raw[8] {};
            ReadZeroFilled(stream, raw, sizeof raw);
            stream.Seek(back);
            const uint64_t high = order.U32(raw + (order.BigEndian ? 0 : 4));
            const uint64_t bits = high << 32 | order.U32(raw + (order.BigEndian ? 4 : 0));
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            return std::nearbyint(value) == 0;
        }
        default:
            return false;
        }
    };

    // The image is there when its first directory names a width and a height and neither is 0 as
    // written; a value that cannot be held is 0 and keeps the others.
    bool widthTag = false;
    bool heightTag = false;
    bool zeroSize = false;
    int32_t directories = 0;
    while (offset != 0) {
        if (directories == kMaxTiffDirectories)
            return false;
        ++directories;
        stream.Seek(offset);
        const uint32_t entries = order.Read16(stream);
        if (directories == 1) {
            for (uint32_t i = 0; i < entries; ++i) {
                uint8_t entry[12] {};
                ReadZeroFilled(stream, entry, sizeof entry);
                const uint32_t tag = order.U16(entry);
                if (tag < 256)
                    continue;
                const uint32_t type = order.U16(entry + 2);
                const uint32_t count = order.U32(entry + 4);
                const uint8_t* field = entry + 8;
                switch (tag) {
                case 256:
                    m_width = readValue(type, field);
                    widthTag = true;
                    zeroSize = zeroSize || literalZero(type, field);
                    break;
                case 257:
                    m_height = readValue(type, field);
                    heightTag = true;
                    zeroSize = zeroSize || literalZero(type, field);
                    break;
                case 282:
                    m_xResolution = readValue(type, field);
                    break;
                case 283:
                    m_yResolution = readValue(type, field);
                    break;
                case 296: {
                    const int32_t unit = readValue(type, field);
                    if (unit == 2)
                        m_resolutionUnit = 1;
                    else if (unit == 3)
                        m_resolutionUnit = 2;
                    break;
                }
                case 258:
                    if (count == 1) {
                        m_bitsPerPixel = readValue(type, field);
                    } else {
                        const uint64_t back = stream.Position();
                        m_bitsPerPixel = TiffBitsPerSample(stream, order, type, count, field);
                        stream.Seek(back);
                    }
                    break;
                default:
                    break;
                }
            }
        } else {
            Skip(stream, uint64_t(entries) * 12);
        }
        offset = order.Read32(stream);
    }
    m_imageCount = directories;
    if (!widthTag || !heightTag || zeroSize)
        return false;
    m_format = iifTIFF;
    return true;
}

bool TImageInfo::ReadICO(TByteStream& stream)
{
    const TImageInfoFormat format = GetImageFormatByMagic(stream);
    if (format != iifICO && format != iifCUR)
        return false;
    stream.Seek(4);
    const uint32_t count = ReadLE16(stream);
    // The directory and every image it lists must lie inside the file, as loading the icon needs.
    if (count == 0 || 6 + uint64_t(count) * 16 > stream.Size())
        return false;
    std::vector<std::array<uint8_t, 16>> entries(count);
    for (auto& entry : entries)
        if (stream.Read(entry.data(), entry.size()) < entry.size())
            return false;
    size_t chosen = 0;
    const auto side = [](uint8_t value) { return value == 0 ? 256 : int32_t(value); };
    for (size_t i = 0; i < entries.size(); ++i) {
        const uint64_t bytes = LE32(entries[i].data() + 8);
        const uint64_t offset = LE32(entries[i].data() + 12);
        if (offset > stream.Size() || bytes > stream.Size() - offset)
            return false;
        if (side(entries[i][0]) > side(entries[chosen][0]))
            chosen = i;
    }
    const std::optional<int32_t> bits = IconBitsPerPixel(stream, LE32(entries[chosen].data() + 12));
    if (!bits)
        return false;
    m_width = side(entries[chosen][0]);
    m_height = side(entries[chosen][1]);
    m_bitsPerPixel = *bits;
    m_format = format;
    m_imageCount = int32_t(count);
    m_compressionRate = 100;
    return true;
}

bool TImageInfo::ReadPSD(TByteStream& stream)
{
    uint8_t header[26];
    if (stream.Read(header, sizeof header) < sizeof header || std::memcmp(header, "8BPS", 4) != 0)
        return false;
    // The sizes are unsigned; one beyond what a signed number holds is none the format allows.
    m_height = Int32OrZero(BE32(header + 14));
    m_width = Int32OrZero(BE32(header + 18));
    m_bitsPerPixel = int32_t(BE16(header + 22));
    m_imageCount = 1;
    m_format = iifPSD;
    return true;
}

bool TImageInfo::ReadNetpbm(TByteStream& stream)
{
    if (stream.Size() < 8)
        return false;
    uint8_t magic[2] {};
    ReadZeroFilled(stream, magic, sizeof magic);
    if (magic[0] != 'P')
        return false;
    switch (magic[1]) {
    case '1':
    case '4':
        m_format = iifPBM;
        break;
    case '2':
    case '5':
        m_format = iifPGM;
        break;
    case '3':
    case '6':
        m_format = iifPPM;
        break;
    case '7':
        m_format = iifPAM;
        break;
    case 'F':
    case 'f':
        m_format = iifPFM;
        break;
    default:
        return false;
    }
    // The header's words, read piece by piece up to the bound: white space parts them, a '#' starts
    // a comment that runs to the line's end (of any length, up to the bound), and a zero byte ends
    // the header. The words are read only as far as the format needs them, so the image's own bytes
    // after the header are never taken for one.
    std::string piece;
    size_t at = 0;
    uint64_t consumed = 0;
    const auto nextByte = [&]() -> int {
        if (at == piece.size()) {
            const uint64_t room = kNetpbmHeaderLimit - std::min<uint64_t>(consumed, kNetpbmHeaderLimit);
            piece = ReadBytes(stream, std::min<uint64_t>(room, kNetpbmHeaderPiece));
            at = 0;
            if (piece.empty())
                return -1;
        }
        ++consumed;
        return uint8_t(piece[at++]);
    };
    const auto isSpace
        = [](int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    bool ended = false;
    const auto nextWord = [&]() -> std::optional<std::string> {
        std::string word;
        while (!ended) {
            const int c = nextByte();
            if (c <= 0) {
                ended = true;
            } else if (c == '#') {
                int skipped = 0;
                do
                    skipped = nextByte();
                while (skipped > 0 && skipped != '\n' && skipped != '\r');
                ended = skipped <= 0;
                if (!word.empty())
                    break;
            } else if (isSpace(c)) {
                if (!word.empty())
                    break;
            } else {
                word += char(c);
            }
        }
        if (word.empty())
            return std::nullopt;
        return word;
    };

    // Each number fills its own field. PAM names its fields: the number after WIDTH, HEIGHT, DEPTH or
    // MAXVAL is that value, up to ENDHDR. The other formats give width, height and (but for bitmaps
    // and PFM, whose third word is a scale) maximum value in this order. A number that no image can
    // have (negative, or beyond a signed 32-bit number) is 0 in its field and still takes its place,
    // so the next number never slides into that field. A header without its width and height, or
    // with a word that is no number in their places, cannot be read: the reader fails.
    const auto isNumber = [](const std::string& word) {
        if (ReadInteger32(word))
            return true;
        const size_t digits = word.starts_with('-') || word.starts_with('+') ? 1 : 0;
        return word.size() > digits
            && std::all_of(word.begin() + ptrdiff_t(digits), word.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const auto value = [](const std::string& word) { return Int32OrZero(ReadInteger32(word).value_or(0)); };
    int32_t width = 0;
    int32_t height = 0;
    int32_t maxValue = 0;
    int32_t depth = 0;
    if (m_format == iifPAM) {
        bool widthRead = false;
        bool heightRead = false;
        std::optional<std::string> word = nextWord();
        while (word && *word != "ENDHDR") {
            int32_t* field = *word == "WIDTH" ? &width
                : *word == "HEIGHT"           ? &height
                : *word == "DEPTH"            ? &depth
                : *word == "MAXVAL"           ? &maxValue
                                              : nullptr;
            const std::string keyword = std::move(*word);
            word = nextWord();
            if (field != nullptr && word && isNumber(*word)) {
                *field = value(*word);
                widthRead = widthRead || keyword == "WIDTH";
                heightRead = heightRead || keyword == "HEIGHT";
                word = nextWord();
            }
        }
        if (!widthRead || !heightRead) {
            m_format = iifUnknow;
            return false;
        }
    } else {
        int32_t* const fields[] = { &width, &height, &maxValue };
        const size_t needed = m_format == iifPBM || m_format == iifPFM ? 2 : 3;
        for (size_t place = 0; place < needed; ++place) {
            const std::optional<std::string> word = nextWord();
            if (!word || !isNumber(*word)) {
                m_format = iifUnknow;
                return false;
            }
            *fields[place] = value(*word);
        }
    }
    m_width = width;
    m_height = height;
    // Bits per pixel from the channels and the sample size: 8 bits a channel up to a maximum value of
    // 255, 16 bits above; PFM samples are 32-bit floating point, three a pixel for "PF", one for "Pf".
    const int32_t sampleBits = maxValue > 255 ? 16 : 8;
    switch (m_format) {
    case iifPBM:
        m_bitsPerPixel = 1;
        break;
    case iifPGM:
        m_bitsPerPixel = sampleBits;
        break;
    case iifPPM:
        m_bitsPerPixel = sampleBits * 3;
        break;
    case iifPAM:
        m_bitsPerPixel = depth > 0 && depth <= 4 ? depth * sampleBits : depth > 0 ? depth : 32;
        break;
    default:
        m_bitsPerPixel = magic[1] == 'F' ? 96 : 32;
        break;
    }
    m_imageCount = 1;
    m_compressionRate = 100;
    return true;
}

bool TImageInfo::ReadTGA(TByteStream& /*stream*/) { return false; }

} // namespace rs
