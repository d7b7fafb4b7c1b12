// The image information readers on drawn fixtures and on crafted headers: values, the fallback from
// the extension's reader to the signature's, and the bytes a damaged file makes them read.
#include "fileinfo/KVLImageInfo.h"
#include "fileinfo/KVLInfoStreams.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

namespace rs {
namespace {

    std::string Media(const std::string& name) { return std::string(RS_TEST_DATA_DIR) + "/media/" + name; }

    struct TImageCase
    {
        const char* file;
        TImageInfoFormat format;
        int32_t width, height, bits, count;
        const char* ratio;
    };

    TEST(ImageInfo, ReadsEachFormatFromItsFixture)
    {
        const TImageCase cases[] = {
            { "jpeg100x200.jpg", iifJPG, 100, 200, 24, 1, "2:1" },
            { "png64x48.png", iifPNG, 64, 48, 24, 1, "4:3" },
            // The JPEG reader finds no FF D8 and the signature leads to the PNG reader.
            { "png_named.jpg", iifPNG, 64, 48, 24, 1, "4:3" },
            { "bottomup.bmp", iifBMP, 30, 20, 24, 1, "3:2" },
            { "topdown.bmp", iifBMP, 30, 20, 24, 1, "3:2" },
            { "three_le.tif", iifTIFF, 40, 30, 48, 3, "4:3" },
            { "three_be.tif", iifTIFF, 40, 30, 48, 3, "4:3" },
            { "icon.ico", iifICO, 48, 48, 32, 3, "1:1" },
            { "frames.gif", iifGIF, 20, 10, 1, 3, "2:1" },
            { "psd_noext.bin", iifPSD, 33, 22, 8, 1, "3:2" },
            { "comment.pgm", iifPGM, 640, 480, 16, 1, "4:3" },
        };
        for (const TImageCase& c : cases) {
            SCOPED_TRACE(c.file);
            TImageInfo info;
            ASSERT_TRUE(info.ReadFile(Media(c.file)));
            EXPECT_EQ(info.Format(), c.format);
            EXPECT_EQ(info.Width(), c.width);
            EXPECT_EQ(info.Height(), c.height);
            EXPECT_EQ(info.BitsPerPixel(), c.bits);
            EXPECT_EQ(info.ImageCount(), c.count);
            EXPECT_EQ(info.AspectRatioStr(), c.ratio);
            EXPECT_EQ(info.FileName(), Media(c.file));
        }
    }

    TEST(ImageInfo, JpegTakesItsResolutionFromTheJfifHeader)
    {
        TImageInfo info(Media("jpeg100x200.jpg"));
        EXPECT_EQ(info.ResolutionUnit(), 1);
        EXPECT_EQ(info.XResolution(), 72);
        EXPECT_EQ(info.YResolution(), 72);
        EXPECT_DOUBLE_EQ(info.AspectRatioFactor(), 2.0);
    }

    TEST(ImageInfo, TgaAndUnknownFilesKeepClearedValues)
    {
        TImageInfo info;
        info.Tag = 7;
        EXPECT_FALSE(info.ReadFile(Media("empty.tga")));
        EXPECT_EQ(info.Width(), 0);
        EXPECT_EQ(info.Format(), iifUnknow);
        EXPECT_EQ(info.Tag, 7);
        EXPECT_FALSE(info.ReadFile(Media("no such file.png")));
    }

    TEST(ImageInfo, PipesAndDevicesAreNotRead)
    {
        testing::TTempFolder folder;
        const std::string fifo = folder / "x.gif";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const std::string link = folder / "z.gif";
        std::filesystem::create_symlink("/dev/zero", link);
        TImageInfo info;
        EXPECT_FALSE(info.ReadFile(fifo));
        EXPECT_FALSE(info.ReadFile(link));
    }

    // A little-endian TIFF with one directory at offset 8; the entries follow the count.
    std::string Tiff(const std::string& entries, uint16_t count, uint32_t next)
    {
        std::string file("II\x2A\x00\x08\x00\x00\x00", 8);
        file += std::string(reinterpret_cast<const char*>(&count), 2) + entries;
        file += std::string(reinterpret_cast<const char*>(&next), 4);
        return file;
    }

    std::string TiffEntry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
    {
        std::string entry(12, '\0');
        std::memcpy(entry.data(), &tag, 2);
        std::memcpy(entry.data() + 2, &type, 2);
        std::memcpy(entry.data() + 4, &count, 4);
        std::memcpy(entry.data() + 8, &value, 4);
        return entry;
    }

    TBytes AsBytes(const std::string& text) { return TBytes(text.begin(), text.end()); }

    TEST(ImageInfo, TiffWithACraftedSampleCountGivesDepthZeroWithoutReadingPastTheFile)
    {
        const std::string entries
            = TiffEntry(256, 3, 1, 5) + TiffEntry(257, 3, 1, 4) + TiffEntry(258, 3, 0xFFFFFFFF, 8);
        TMemoryByteStream memory(AsBytes(Tiff(entries, 3, 0)));
        TCountingByteStream stream(memory);
        TImageInfo info;
        EXPECT_TRUE(info.ReadStream(stream, "tif"));
        EXPECT_EQ(info.Width(), 5);
        EXPECT_EQ(info.BitsPerPixel(), 0);
        EXPECT_LE(stream.BytesRead, 2 * memory.Size());
    }

    TEST(ImageInfo, TiffDirectoryPointingAtItselfFailsAfterTheChainLimit)
    {
        const std::string entries = TiffEntry(256, 3, 1, 5) + TiffEntry(257, 3, 1, 4);
        TMemoryByteStream memory(AsBytes(Tiff(entries, 2, 8)));
        TImageInfo info;
        EXPECT_FALSE(info.ReadStream(memory, "tif"));
        EXPECT_EQ(info.ImageCount(), 0);
    }

    TEST(ImageInfo, IconWhoseImageLiesOutsideTheFileIsALoadError)
    {
        std::string file("\x00\x00\x01\x00\x01\x00", 6);
        std::string entry(16, '\0');
        entry[0] = 16;
        entry[1] = 16;
        const uint32_t bytes = 1000, offset = 22;
        std::memcpy(entry.data() + 8, &bytes, 4);
        std::memcpy(entry.data() + 12, &offset, 4);
        file += entry + std::string(40, '\0');
        TMemoryByteStream memory(AsBytes(file));
        TImageInfo info;
        EXPECT_FALSE(info.ReadStream(memory, "ico"));
    }

    TEST(ImageInfo, BitmapSizesTheHeaderCannotHoldAreZero)
    {
        // Width, height and information header size; a negative height is a top-down bitmap, but its
        // lowest value has no positive twin (it saturated and gave the ratio 2147483647:10). A negative
        // width and the fields of the 12-byte core header, read as 32-bit numbers, are no size.
        struct TCase
        {
            int32_t headerSize, width, height;
            int32_t expectedWidth, expectedHeight;
        } cases[] = {
            { 40, 10, INT32_MIN, 10, 0 },
            { 40, INT32_MIN, 20, 0, 20 },
            { 124, -5, -20, 0, 20 },
            { 12, 0x00140010, 0x00180001, 0, 0 },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.width);
            std::string file(54, '\0');
            file[0] = 'B';
            file[1] = 'M';
            std::memcpy(file.data() + 14, &c.headerSize, 4);
            std::memcpy(file.data() + 18, &c.width, 4);
            std::memcpy(file.data() + 22, &c.height, 4);
            TMemoryByteStream memory(AsBytes(file));
            TImageInfo info;
            EXPECT_TRUE(info.ReadStream(memory, "bmp"));
            EXPECT_EQ(info.Format(), iifBMP);
            EXPECT_EQ(info.Width(), c.expectedWidth);
            EXPECT_EQ(info.Height(), c.expectedHeight);
            EXPECT_EQ(info.AspectRatioStr(), "");
        }
    }

    // Bytes given at the start, then one fill byte up to a size, without holding them: a header of a
    // file far larger than a test would write.
    class TFilledByteStream final : public TByteStream
    {
    public:
        TFilledByteStream(std::string head, uint64_t size, char fill)
            : m_head(std::move(head))
            , m_size(size)
            , m_fill(fill)
        { }

        [[nodiscard]] size_t Read(void* buffer, size_t size) override
        {
            const uint64_t count = m_position >= m_size ? 0 : std::min<uint64_t>(size, m_size - m_position);
            auto* out = static_cast<char*>(buffer);
            for (uint64_t i = 0; i < count; ++i) {
                const uint64_t at = m_position + i;
                out[i] = at < m_head.size() ? m_head[size_t(at)] : m_fill;
            }
            m_position += count;
            return size_t(count);
        }
        void Seek(uint64_t position) override { m_position = position; }
        [[nodiscard]] uint64_t Position() const override { return m_position; }
        [[nodiscard]] uint64_t Size() const override { return m_size; }

    private:
        std::string m_head;
        uint64_t m_size;
        char m_fill;
        uint64_t m_position = 0;
    };

    std::string BE32Text(uint32_t value)
    {
        return { char(value >> 24), char(value >> 16), char(value >> 8), char(value) };
    }

    TEST(ImageInfo, HeaderValuesTheFormatCannotHoldAreZero)
    {
        // A PSD header: signature, version, reserved bytes, channels, then height, width and depth.
        const auto psd = [](uint32_t height, uint32_t width) {
            return std::string("8BPS\x00\x01\x00\x00\x00\x00\x00\x00\x00\x03", 14) + BE32Text(height) + BE32Text(width)
                + std::string("\x00\x08\x00\x03", 4);
        };
        // A TIFF of 5 x 4 pixels whose resolutions are a LONG and a RATIONAL beyond a signed number
        // (they gave -1 and 2147483647), and whose 8,421,506 samples of 255 bits sum beyond one too.
        const uint32_t samples = 8421506;
        const uint32_t directoryEnd = 8 + 2 + 5 * 12 + 4;
        const std::string tiff
            = Tiff(TiffEntry(256, 3, 1, 5) + TiffEntry(257, 3, 1, 4) + TiffEntry(282, 4, 1, 0xFFFFFFFF)
                      + TiffEntry(283, 5, 1, directoryEnd) + TiffEntry(258, 3, samples, directoryEnd + 8),
                  5, 0)
            + std::string("\xFF\xFF\xFF\xFF\x01\x00\x00\x00", 8);
        // A PNG header: signature, the IHDR chunk's length and type, width, height, depth 8 and RGB.
        const auto png = [](uint32_t width, uint32_t height) {
            return std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16) + BE32Text(width) + BE32Text(height)
                + std::string("\x08\x02\0\0\0", 5);
        };
        // A JPEG of 1 x 1 pixel in a file of 20,000,000 bytes: a compression rate of 3.4e9 percent.
        const std::string jpeg("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x01\x00\x01\x03", 12);
        struct TCase
        {
            const char* name;
            std::string head;
            uint64_t size; // 0: the head alone
            char fill;
            const char* extension;
            int32_t width, height, xResolution, yResolution, bits, compressionRate;
        };
        const TCase cases[] = {
            // Read as signed numbers they gave a width of -2147483647 and a height of -16.
            { "PSD beyond a signed number", psd(0xFFFFFFF0, 0x80000001), 0, 0, "psd", 0, 0, 0, 0, 8, 0 },
            { "PSD at the largest signed number", psd(0x7FFFFFFF, 30), 0, 0, "psd", 30, INT32_MAX, 0, 0, 8, 0 },
            { "Netpbm with negative sizes", "P2\n-5 -7\n255\n", 0, 0, "pgm", 0, 0, 0, 0, 8, 100 },
            // The negative width keeps its place: 7 is the height, 255 the maximum value.
            { "Netpbm with a negative width", "P2\n-5 7\n255\n", 0, 0, "pgm", 0, 7, 0, 0, 8, 100 },
            { "PAM with a negative width", "P7\nWIDTH -8\nHEIGHT 6\nDEPTH 3\nMAXVAL 255\nENDHDR\n", 0, 0, "pam", 0, 6,
                0, 0, 24, 100 },
            { "TIFF", tiff, directoryEnd + 8 + uint64_t(samples) * 2, '\xFF', "tif", 5, 4, 0, 0, 0, 0 },
            { "JPEG", jpeg, 20000000, 0, "jpg", 1, 1, 0, 0, 24, 0 },
            // A size that cannot be held is 0 alone; the file was refused whole and lost its others.
            { "TIFF width of LONG 0xFFFFFFFF",
                Tiff(TiffEntry(256, 4, 1, 0xFFFFFFFF) + TiffEntry(257, 3, 1, 4) + TiffEntry(258, 3, 1, 8), 3, 0), 0, 0,
                "tif", 0, 4, 0, 0, 8, 0 },
            { "TIFF height of LONG 2^31",
                Tiff(TiffEntry(256, 3, 1, 5) + TiffEntry(257, 4, 1, 0x80000000) + TiffEntry(258, 3, 1, 8), 3, 0), 0, 0,
                "tif", 5, 0, 0, 0, 8, 0 },
            { "TIFF at the largest width",
                Tiff(TiffEntry(256, 4, 1, 0x7FFFFFFF) + TiffEntry(257, 3, 1, 4) + TiffEntry(258, 3, 1, 8), 3, 0), 0, 0,
                "tif", INT32_MAX, 4, 0, 0, 8, 0 },
            { "PNG 2^31 pixels wide", png(0x80000000, 48), 0, 0, "png", 0, 48, 0, 0, 24, 0 },
            { "PNG 2^32 - 1 pixels high", png(64, 0xFFFFFFFF), 0, 0, "png", 64, 0, 0, 0, 24, 0 },
            { "PNG at the largest width", png(0x7FFFFFFF, 1), 0, 0, "png", INT32_MAX, 1, 0, 0, 24, 0 },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            TFilledByteStream stream(c.head, c.size == 0 ? c.head.size() : c.size, c.fill);
            TImageInfo info;
            EXPECT_TRUE(info.ReadStream(stream, c.extension));
            EXPECT_EQ(info.Width(), c.width);
            EXPECT_EQ(info.Height(), c.height);
            EXPECT_EQ(info.XResolution(), c.xResolution);
            EXPECT_EQ(info.YResolution(), c.yResolution);
            EXPECT_EQ(info.BitsPerPixel(), c.bits);
            EXPECT_EQ(info.CompressionRate(), c.compressionRate);
            if (c.width == 0 || c.height == 0) {
                EXPECT_EQ(info.AspectRatioStr(), "");
            }
        }
    }

    TEST(ImageInfo, GifSeparatorsCutByAScanPieceCountOnce)
    {
        // Separators cut by the first and the second 64 KiB piece border at each possible place.
        std::string file("GIF89a\x02\x00\x02\x00\x00\x00\x00\x00", 14);
        file.resize(3 * 65536, 'x');
        int expected = 0;
        for (size_t at : { size_t(100), size_t(65536 + 14 - 1), size_t(131072 + 14 - 2), size_t(196000) }) {
            file[at] = 0x2C;
            file[at + 1] = 0;
            file[at + 2] = 0;
            ++expected;
        }
        TMemoryByteStream memory(AsBytes(file));
        TImageInfo info;
        EXPECT_TRUE(info.ReadStream(memory, "gif"));
        EXPECT_EQ(info.ImageCount(), expected);
    }

    // A Netpbm header reads, with the size and depth given.
    void ExpectNetpbmHeaderReads(
        const std::string& header, const char* extension, int32_t width, int32_t height, int32_t bits)
    {
        TMemoryByteStream memory(AsBytes(header));
        TImageInfo info;
        EXPECT_TRUE(info.ReadStream(memory, extension));
        EXPECT_EQ(info.Width(), width);
        EXPECT_EQ(info.Height(), height);
        EXPECT_EQ(info.BitsPerPixel(), bits);
    }

    TEST(ImageInfo, NetpbmNumbersFillTheirOwnFields)
    {
        // Width, height and maximum value by their places (PAM: by their keywords); a number that
        // cannot be held, 0 and negative numbers are 0 in their own field, and the next number never
        // slides into it. The depth shows the maximum value that was read (16 bits above 255).
        struct TCase
        {
            const char* header;
            const char* extension;
            int32_t width, height, bits;
        } cases[] = {
            { "P5 4294967298 3 255\n", "pgm", 0, 3, 8 },
            { "P5 4294967298 3 65535\n", "pgm", 0, 3, 16 },
            { "P6 0 5 255\n", "ppm", 0, 5, 24 },
            { "P6 0 5 65535\n", "ppm", 0, 5, 48 },
            { "P2 2147483648 7 65535\n", "pgm", 0, 7, 16 },
            { "P2 2147483647 7 65535\n", "pgm", INT32_MAX, 7, 16 },
            { "P3 7 -1 65535\n", "ppm", 7, 0, 48 },
            { "P5 99999999999999999999999999 3 65535\n", "pgm", 0, 3, 16 },
            { "P5 3 4 99999999999999999999\n", "pgm", 3, 4, 8 },
            { "P1 5 2147483648\n0 1\n", "pbm", 5, 0, 1 },
            { "P4\n-3\n7\n", "pbm", 0, 7, 1 },
            { "PF\n4 3\n-1.0\n", "pfm", 4, 3, 96 },
            // Comments between the numbers, and a number right after the magic on its own line.
            { "P5 # made by hand\n 12 # width\n# height next\n 34\n300 # maximum\n", "pgm", 12, 34, 16 },
            { "P7\nWIDTH 2147483648\nHEIGHT 3\nDEPTH 1\nMAXVAL 65535\nENDHDR\n", "pam", 0, 3, 16 },
            { "P7\nWIDTH 0\nHEIGHT 3\nDEPTH 3\nMAXVAL 255\nENDHDR\n", "pam", 0, 3, 24 },
            { "P7\nWIDTH 4\nHEIGHT -3\nDEPTH 3\nMAXVAL 4294967296\nENDHDR\n", "pam", 4, 0, 24 },
            { "P7\n# any order\nMAXVAL 65535\nDEPTH 2\nHEIGHT 3\nWIDTH 4\nENDHDR\n", "pam", 4, 3, 32 },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.header);
            ExpectNetpbmHeaderReads(c.header, c.extension, c.width, c.height, c.bits);
        }
    }

    TEST(ImageInfo, SizesOfZeroAsWrittenAreNoImage)
    {
        // A TIFF width or height that is 0 in the file, in any number type, fails as a PNG's does; 1 reads, and a LONG
        // beyond a signed number is 0 with the others kept (above).
        struct TCase
        {
            const char* name;
            std::string file;
            const char* extension;
            bool read;
        };
        const auto png = [](uint32_t width, uint32_t height) {
            return std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16) + BE32Text(width) + BE32Text(height)
                + std::string("\x08\x02\0\0\0", 5);
        };
        // A TIFF of width 7 whose height is written in the type given, its value in the entry or, for
        // the eight-byte types, in the eight bytes after the directory.
        const uint32_t after = 8 + 2 + 2 * 12 + 4;
        const auto height = [&](uint16_t type, uint32_t value, const std::string& extra = {}) {
            return Tiff(TiffEntry(256, 3, 1, 7) + TiffEntry(257, type, 1, extra.empty() ? value : after), 2, 0) + extra;
        };
        const auto pair = [](uint32_t a, uint32_t b) {
            return std::string(reinterpret_cast<const char*>(&a), 4)
                + std::string(reinterpret_cast<const char*>(&b), 4);
        };
        const auto real = [](double value) { return std::string(reinterpret_cast<const char*>(&value), 8); };
        const auto single = [](float value) {
            uint32_t bits = 0;
            std::memcpy(&bits, &value, 4);
            return bits;
        };
        const TCase cases[] = {
            { "TIFF SHORT height 0", Tiff(TiffEntry(256, 3, 1, 100) + TiffEntry(257, 3, 1, 0), 2, 0), "tif", false },
            { "TIFF LONG width 0", Tiff(TiffEntry(256, 4, 1, 0) + TiffEntry(257, 3, 1, 7), 2, 0), "tif", false },
            { "TIFF 1 x 1", Tiff(TiffEntry(256, 4, 1, 1) + TiffEntry(257, 3, 1, 1), 2, 0), "tif", true },
            { "TIFF BYTE height 0", height(1, 0), "tif", false },
            { "TIFF SSHORT height 0", height(8, 0), "tif", false },
            { "TIFF SLONG height 0", height(9, 0), "tif", false },
            { "TIFF RATIONAL height 0/1", height(5, 0, pair(0, 1)), "tif", false },
            { "TIFF RATIONAL height 1/3", height(5, 0, pair(1, 3)), "tif", false },
            { "TIFF SRATIONAL height 0/5", height(10, 0, pair(0, 5)), "tif", false },
            { "TIFF FLOAT height 0", height(11, single(0.0F)), "tif", false },
            { "TIFF DOUBLE height 0", height(12, 0, real(0.0)), "tif", false },
            { "TIFF RATIONAL height 9/2", height(5, 0, pair(9, 2)), "tif", true },
            { "PNG height 0", png(100, 0), "png", false },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            TMemoryByteStream memory(AsBytes(c.file));
            TImageInfo info;
            EXPECT_EQ(info.ReadStream(memory, c.extension), c.read);
            EXPECT_EQ(info.Width() != 0 && info.Height() != 0, c.read);
        }
    }

    TEST(ImageInfo, NetpbmCommentsOfAnyLengthAndHeadersThatCannotBeRead)
    {
        // Comments longer than any small window, before and between the numbers, up to 64 KiB of
        // header; the image's bytes after the header are never words of it.
        const std::string longComment = "# " + std::string(300, 'c') + "\n";
        struct TCase
        {
            std::string header;
            const char* extension;
            int32_t width, height, bits;
        } read[] = {
            { "P6\n" + longComment + "3 2\n255\n" + std::string(18, '7'), "ppm", 3, 2, 24 },
            { "P5 3" + longComment + " 2 " + longComment + longComment + "65535\n12345", "pgm", 3, 2, 16 },
            { "P4\r# made\r\n" + std::string(60000, '#') + "\n8 1\n\xFF", "pbm", 8, 1, 1 },
            { "P7\n" + longComment + "WIDTH 3\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\nENDHDR\n", "pam", 3, 2, 8 },
        };
        for (const TCase& c : read) {
            SCOPED_TRACE(c.header.substr(0, 2));
            ExpectNetpbmHeaderReads(c.header, c.extension, c.width, c.height, c.bits);
        }
        // A header that ends before its numbers, one whose numbers lie beyond 64 KiB of comment, a word
        // in a number's place, and a PAM header without its height: failures, never zeros.
        const std::string unreadable[] = {
            "P6\n" + longComment + "3 2",
            "P6\n# " + std::string(70000, 'c') + "\n3 2 255\n",
            "P2 3 two 255\n1 2 3 4 5 6\n",
            "P7\nWIDTH 3\nDEPTH 1\nMAXVAL 255\nENDHDR\n5 5 5",
            std::string("P3\n\0 3 2 255\n", 13),
        };
        for (const std::string& header : unreadable) {
            SCOPED_TRACE(header.substr(0, 20));
            TMemoryByteStream memory(AsBytes(header));
            TImageInfo info;
            EXPECT_FALSE(info.ReadStream(memory, "pnm"));
            EXPECT_EQ(info.Format(), iifUnknow);
            EXPECT_EQ(info.Width(), 0);
        }
    }

    TEST(ImageInfo, NetpbmPamReadsItsKeywords)
    {
        TMemoryByteStream memory(AsBytes("P7\nWIDTH 8\nHEIGHT 6\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n"));
        TImageInfo info;
        EXPECT_TRUE(info.ReadStream(memory, "pam"));
        EXPECT_EQ(info.Format(), iifPAM);
        EXPECT_EQ(info.Width(), 8);
        EXPECT_EQ(info.Height(), 6);
        EXPECT_EQ(info.BitsPerPixel(), 24);
    }

    TEST(ImageInfo, SizesAgreeWithImageMagick)
    {
        if (!testing::ToolAvailable("identify"))
            GTEST_SKIP() << "identify is not installed";
        testing::TTempFolder folder;
        for (const char* file :
            { "jpeg100x200.jpg", "png64x48.png", "bottomup.bmp", "frames.gif", "icon.ico", "three_be.tif" }) {
            SCOPED_TRACE(file);
            const std::string command = "identify -format '%w %h\\n' '" + Media(file) + "' | head -n 1 > out";
            const std::optional<std::string> out = testing::RunOnBytes(folder, command, "");
            ASSERT_TRUE(out.has_value());
            TImageInfo info(Media(file));
            EXPECT_EQ(*out, std::to_string(info.Width()) + " " + std::to_string(info.Height()) + "\n");
        }
    }

} // namespace
} // namespace rs
