// MD2, MD4 and MD5 against the test suites of their RFCs, the padding borders, and Python's hashlib.
#include "checksums/KVLHash64Funcs.h"
#include "checksums/tests/HashTestSupport.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

    using testing::Bytes;

    const char* const kSuite[] = { "", "a", "abc", "message digest", "abcdefghijklmnopqrstuvwxyz",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
        "12345678901234567890123456789012345678901234567890123456789012345678901234567890" };

    struct TSuiteRow
    {
        const char* name;
        std::function<std::unique_ptr<THashBase>()> create;
        const char* digests[7];
    };

    // The test suites of RFC 1319 (MD2), RFC 1320 (MD4) and RFC 1321 (MD5), appendix A.5 each. The
    // last text has 80 bytes, a multiple of 16, so MD2 pads it with a whole block of sixteen 16s.
    const TSuiteRow kSuites[] = {
        { "MD2", [] { return std::make_unique<THashMD2>(); },
            { "8350E5A3E24C153DF2275C9F80692773", "32EC01EC4A6DAC72C0AB96FB34C0B5D1",
                "DA853B0D3F88D99B30283A69E6DED6BB", "AB4F496BFB2A530B219FF33031FE06B0",
                "4E8DDFF3650292AB5A4108C3AA47940B", "DA33DEF2A42DF13975352846C30338CD",
                "D5976F79D83D3A0DC9806C3C66F3EFD8" } },
        { "MD4", [] { return std::make_unique<THashMD4>(); },
            { "31D6CFE0D16AE931B73C59D7E0C089C0", "BDE52CB31DE33E46245E05FBDBD6FB24",
                "A448017AAF21D8525FC10AE87AA6729D", "D9130A8164549FE818874806E1C7014B",
                "D79E1C308AA5BBCDEEA8ED63DF412DA9", "043F8582F241DB351CE627E153E7F0E4",
                "E33B4DDC9C38F2199C3E7B164FCC0536" } },
        { "MD5", [] { return std::make_unique<THashMD5>(); },
            { "D41D8CD98F00B204E9800998ECF8427E", "0CC175B9C0F1B6A831C399E269772661",
                "900150983CD24FB0D6963F7D28E17F72", "F96B697D7CB7938D525A2F31AAF161D0",
                "C3FCD3D76192E4007DFB496CCA67E13B", "D174AB98D277D9F5A5611C2C9F419D9F",
                "57EDF4A22BE3C955AC49DA2E2107B67A" } },
    };

    TEST(MessageDigests, ReproduceTheTestSuitesOfTheirRFCs)
    {
        for (const TSuiteRow& row : kSuites) {
            auto hash = row.create();
            for (size_t i = 0; i < std::size(kSuite); ++i)
                EXPECT_EQ(hash->DigestText(kSuite[i])->ToHex(), row.digests[i])
                    << row.name << " of \"" << kSuite[i] << '"';
        }
    }

    // Lengths around the padding borders (55, 56: one or two padding blocks; 63, 64, 65 around a whole
    // block) and longer inputs, against Python's hashlib for MD5, and for MD4 where its OpenSSL offers it.
    TEST(MessageDigests, MatchPythonsHashlibAtThePaddingBorders)
    {
        std::vector<TBytes> messages;
        for (size_t length : { 0, 1, 15, 16, 17, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000, 65536, 200003 })
            messages.push_back(testing::PatternBytes(length, uint32_t(length)));
        const bool md4 = testing::PythonHasHash("md4");
        std::vector<std::string> expressions = { "hashlib.md5(d).hexdigest()" };
        if (md4)
            expressions.push_back("hashlib.new('md4', d).hexdigest()");
        const auto expected = testing::PythonDigests(messages, expressions);
        if (expected.empty())
            GTEST_SKIP() << "python3 is not available";
        testing::ForEveryPath([&](const char* path) {
            THashMD5 md5;
            THashMD4 md4Hash;
            for (size_t i = 0; i < messages.size(); ++i) {
                EXPECT_EQ(md5.DigestBytes(messages[i])->ToHex(), expected[i][0])
                    << "MD5 of " << messages[i].size() << " bytes, " << path;
                if (md4) {
                    EXPECT_EQ(md4Hash.DigestBytes(messages[i])->ToHex(), expected[i][1])
                        << "MD4 of " << messages[i].size() << " bytes, " << path;
                }
            }
        });
    }

} // namespace
} // namespace rs
