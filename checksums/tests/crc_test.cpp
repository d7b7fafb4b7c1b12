// Adler-32 and the CRC-32 variants: the catalogue's check values fed whole and in pieces, zlib (through
// Python) for CRC32B and Adler-32, a bitwise model of the CRC in the test for the others, and the
// generic CRC engine at other widths.
#include "checksums/KVLHash64Funcs.h"
#include "checksums/tests/HashTestSupport.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

    using testing::Bytes;

    // The CRC model bit by bit, straight from its definition: the reference for any width and order.
    uint64_t ModelCRC(
        const TBytes& data, int width, uint64_t poly, uint64_t init, bool refIn, bool refOut, uint64_t xorOut)
    {
        const uint64_t mask = width == 64 ? ~uint64_t(0) : (uint64_t(1) << width) - 1;
        const uint64_t top = uint64_t(1) << (width - 1);
        uint64_t reg = init;
        for (uint8_t byte : data) {
            for (int i = 0; i < 8; ++i) {
                const int bit = refIn ? (byte >> i) & 1 : (byte >> (7 - i)) & 1;
                const bool feedback = ((reg & top) != 0) != (bit != 0);
                reg = (reg << 1) & mask;
                if (feedback)
                    reg ^= poly;
            }
        }
        if (refOut)
            reg = Reflect(reg, width);
        return (reg ^ xorOut) & mask;
    }

    std::string Hex32(uint32_t v)
    {
        char text[9];
        std::snprintf(text, sizeof text, "%08X", v);
        return text;
    }

    std::string reversedHex32(uint32_t v) { return Hex32(__builtin_bswap32(v)); }

    // The check values of the CRC catalogue (the CRC of "123456789") and Adler-32 of RFC 1950, as the
    // front end shows them, fed whole and in pieces that split a 16-byte step.
    TEST(Checksums, GiveTheCheckValuesWholeAndInPieces)
    {
        struct TRow
        {
            const char* name;
            std::function<std::unique_ptr<THashBase>()> create;
            const char* check;
            const char* empty;
        };
        const TRow rows[] = {
            { "Adler-32", [] { return std::make_unique<THashAdler32>(); }, "091E01DE", "00000001" },
            { "CRC-32/BZIP2 reversed", [] { return std::make_unique<THashCRC32_BZIP2_REVERSED>(); }, "181989FC",
                "00000000" },
            { "CRC-32 of zip", [] { return std::make_unique<THashCRC32_PKZIP>(); }, "CBF43926", "00000000" },
            { "CRC-32 of zip reversed", [] { return std::make_unique<THashCRC32_PKZIP_REVERSED>(); }, "2639F4CB",
                "00000000" },
        };
        const TBytes check = Bytes("123456789");
        for (const TRow& row : rows) {
            auto hash = row.create();
            EXPECT_EQ(hash->DigestBytes(check)->ToHex(), row.check) << row.name;
            EXPECT_EQ(hash->DigestBytes({})->ToHex(), row.empty) << row.name;
            hash->Reset();
            hash->Update(check, 0, 4);
            hash->Update(check, 4, 0);
            hash->Update(check, 4, 5);
            EXPECT_EQ(hash->Complete()->ToHex(), row.check) << row.name << " in pieces";
        }
    }

    // Long inputs cross the 16-byte step of the tables and the 64-byte folds of the processor path;
    // split at odd places they must give zlib's value (2002, Adler-32) and the bitwise model's (2001).
    TEST(Checksums, MatchZlibAndTheBitwiseModelOnLongInputs)
    {
        std::vector<TBytes> messages;
        for (size_t length : { 15, 16, 17, 63, 64, 65, 79, 80, 81, 127, 128, 129, 1000, 5000, 65536, 100003 })
            messages.push_back(testing::PatternBytes(length, uint32_t(length) * 3));
        // More than one run of 3,800 bytes of 0xFF: the largest sums Adler-32 ever sees.
        messages.push_back(TBytes(20000, 0xFF));
        const auto zlib = testing::PythonDigests(messages, { "'%08x' % zlib.crc32(d)", "'%08x' % zlib.adler32(d)" });
        testing::ForEveryPath([&](const char* path) {
            THashCRC32_PKZIP pkzip;
            THashCRC32_PKZIP_REVERSED pkzipReversed;
            THashCRC32_BZIP2_REVERSED bzip2;
            THashAdler32 adler;
            // The generic engine configured as the zip CRC takes the reflected fold of the processor path.
            THashCRC genericZip(32, 0x04C11DB7, 0xFFFFFFFF, true, true, 0xFFFFFFFF, 0xCBF43926, false);
            for (size_t i = 0; i < messages.size(); ++i) {
                const TBytes& m = messages[i];
                const uint32_t reflected = uint32_t(ModelCRC(m, 32, 0x04C11DB7, 0xFFFFFFFF, true, true, 0xFFFFFFFF));
                const uint32_t normal = uint32_t(ModelCRC(m, 32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0xFFFFFFFF));
                const std::string what = std::to_string(m.size()) + " bytes, " + path;
                EXPECT_EQ(testing::DigestInPieces(pkzip, m, 5), Hex32(reflected)) << what;
                EXPECT_EQ(pkzipReversed.DigestBytes(m)->ToHex(), reversedHex32(reflected)) << what;
                EXPECT_EQ(testing::DigestInPieces(bzip2, m, 6), reversedHex32(normal)) << what;
                EXPECT_EQ(testing::DigestInPieces(genericZip, m, 8), Hex32(reflected)) << what;
                if (!zlib.empty()) {
                    EXPECT_EQ(pkzip.DigestBytes(m)->ToHex(), zlib[i][0]) << what;
                    EXPECT_EQ(testing::DigestInPieces(adler, m, 7), zlib[i][1]) << what;
                }
            }
        });
        if (zlib.empty())
            GTEST_SKIP() << "python3 is not available for the zlib comparison";
    }

    TEST(Checksums, AdlerSumsStayReducedOverLongRunsOfFF)
    {
        THashAdler32 adler;
        adler.Reset();
        const TBytes run(3801, 0xFF);
        for (int i = 0; i < 4; ++i) {
            adler.Update(run, 0, run.size());
            EXPECT_LT(adler.SumA, 65521u);
            EXPECT_LT(adler.SumB, 65521u);
        }
    }

    // The generic engine at other widths and orders, against the catalogue's check values and the
    // bitwise model: CRC-16/ARC (reflected), CRC-16/XMODEM, CRC-64/XZ, and CRC-5/USB and CRC-3/GSM
    // below 8 bits.
    TEST(Checksums, GenericCRCMatchesTheCatalogueAtOtherWidths)
    {
        struct TRow
        {
            const char* name;
            int width;
            uint64_t poly, init;
            bool refIn, refOut;
            uint64_t xorOut, check;
        };
        const TRow rows[] = {
            { "CRC-16/ARC", 16, 0x8005, 0, true, true, 0, 0xBB3D },
            { "CRC-16/XMODEM", 16, 0x1021, 0, false, false, 0, 0x31C3 },
            { "CRC-64/XZ", 64, 0x42F0E1EBA9EA3693, ~uint64_t(0), true, true, ~uint64_t(0), 0x995DC9BBDF1939FA },
            { "CRC-5/USB", 5, 0x05, 0x1F, true, true, 0x1F, 0x19 },
            { "CRC-3/GSM", 3, 0x3, 0, false, false, 0x7, 0x4 },
        };
        const TBytes check = Bytes("123456789");
        const TBytes longer = testing::PatternBytes(333, 11);
        for (const TRow& row : rows) {
            THashCRC crc(row.width, row.poly, row.init, row.refIn, row.refOut, row.xorOut, row.check, false);
            const auto value = crc.DigestBytes(check);
            uint64_t got = 0;
            for (uint8_t b : value->AsBytes())
                got = (got << 8) | b;
            EXPECT_EQ(got, row.check) << row.name;
            uint64_t model = ModelCRC(longer, row.width, row.poly, row.init, row.refIn, row.refOut, row.xorOut);
            got = 0;
            const IHashValue longValue = crc.DigestBytes(longer);
            for (uint8_t b : longValue->AsBytes())
                got = (got << 8) | b;
            EXPECT_EQ(got, model) << row.name << " of 333 bytes";
        }
    }

    TEST(Checksums, CRCWidthOutsideThreeToSixtyFourIsAProgrammingError)
    {
        EXPECT_THROW(THashCRC(2, 1, 0, false, false, 0, 0, false), std::logic_error);
        EXPECT_THROW(THashCRC(65, 1, 0, false, false, 0, 0, false), std::logic_error);
        EXPECT_EQ(THashCRC(3, 3, 0, false, false, 0, 0, false).HashSize, 1);
        EXPECT_EQ(THashCRC(40, 3, 0, false, false, 0, 0, false).HashSize, 8);
    }

    TEST(Checksums, ReflectMirrorsTheLowBits)
    {
        EXPECT_EQ(Reflect(1, 32), 0x80000000u);
        EXPECT_EQ(Reflect(1, 8), 128u);
        EXPECT_EQ(Reflect(0xFF01, 8), 0x80u);
        EXPECT_EQ(Reflect(1, 64), uint64_t(1) << 63);
    }

} // namespace
} // namespace rs
