// The RIPEMD family, GOST R 34.11-94 and Whirlpool against their published vectors, and against
// OpenSSL (legacy provider) and Python's hashlib where they offer the algorithm.
#include "checksums/KVLHash64Funcs.h"
#include "checksums/tests/HashTestSupport.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

    // One published vector: name labels a failure, create builds a new hash object for the row so
    // rows never share state, message is a std::string so the million-character text can be built
    // at run time, and digest is the expected uppercase hex.
    struct TVector
    {
        const char* name;
        std::function<std::unique_ptr<THashBase>()> create;
        std::string message;
        const char* digest;
    };

    // make<T>() wraps the default construction of T in a factory that returns it through the base
    // class, so each row's create yields a fresh object of the named class.
    template <class T> std::function<std::unique_ptr<THashBase>()> make()
    {
        return [] { return std::make_unique<T>(); };
    }

    TEST(RIPEMDGostWhirlpool, ReproduceThePublishedVectors)
    {
        // The text of one million 'a' characters is the long vector of the RIPEMD list; one
        // DigestText call runs it through many whole blocks before the padding.
        const std::string million(1000000, 'a');
        const TVector vectors[] = {
            // The RIPE project's final report (RIPEMD, 1992).
            { "RIPEMD", make<THashRIPEMD>(), "", "9F73AA9B372A9DACFB86A6108852E2D9" },
            { "RIPEMD", make<THashRIPEMD>(), "abc", "3F14BAD4C2F9B0EA805E5485D3D6882D" },
            // The RIPEMD designers' list of test vectors for RIPEMD-128, -160, -256 and -320.
            { "RIPEMD-128", make<THashRIPEMD128>(), "", "CDF26213A150DC3ECB610F18F6B38B46" },
            { "RIPEMD-128", make<THashRIPEMD128>(), "abc", "C14A12199C66E4BA84636B0F69144C77" },
            { "RIPEMD-128", make<THashRIPEMD128>(), "message digest", "9E327B3D6E523062AFC1132D7DF9D1B8" },
            { "RIPEMD-128", make<THashRIPEMD128>(), million, "4A7F5723F954EBA1216C9D8F6320431F" },
            { "RIPEMD-160", make<THashRIPEMD160>(), "", "9C1185A5C5E9FC54612808977EE8F548B2258D31" },
            { "RIPEMD-160", make<THashRIPEMD160>(), "abc", "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC" },
            { "RIPEMD-160", make<THashRIPEMD160>(), million, "52783243C1697BDBE16D37F97F68F08325DC1528" },
            { "RIPEMD-256", make<THashRIPEMD256>(), "",
                "02BA4C4E5F8ECD1877FC52D64D30E37A2D9774FB1E5D026380AE0168E3C5522D" },
            { "RIPEMD-256", make<THashRIPEMD256>(), "abc",
                "AFBD6E228B9D8CBBCEF5CA2D03E6DBA10AC0BC7DCBE4680E1E42D2E975459B65" },
            { "RIPEMD-256", make<THashRIPEMD256>(), "message digest",
                "87E971759A1CE47A514D5C914C392C9018C7C46BC14465554AFCDF54A5070C0E" },
            { "RIPEMD-320", make<THashRIPEMD320>(), "",
                "22D65D5661536CDC75C1FDF5C6DE7B41B9F27325EBC61E8557177D705A0EC880151C3A32A00899B8" },
            { "RIPEMD-320", make<THashRIPEMD320>(), "abc",
                "DE4C01B3054F8930A79D09AE738E92301E5A17085BEFFDC1B8D116713E74F82FA942D64CDBC4682D" },
            { "RIPEMD-320", make<THashRIPEMD320>(), "message digest",
                "3A8E28502ED45D422F68844F9DD316E7B98533FA3F2A91D29F84D425C88D6B4EFF727DF66A7C0197" },
            // GOST R 34.11-94 with the test parameter set: the standard's 32- and 50-byte examples and
            // the usual short texts.
            { "GOST", make<THashGost>(), "", "CE85B99CC46752FFFEE35CAB9A7B0278ABB4C2D2055CFF685AF4912C49490F8D" },
            { "GOST", make<THashGost>(), "abc", "F3134348C44FB1B2A277729E2285EBB5CB5E0F29C975BC753B70497C06A4D51D" },
            { "GOST", make<THashGost>(), "message digest",
                "AD4434ECB18F2C99B60CBE59EC3D2469582B65273F48DE72DB2FDE16A4889A4D" },
            { "GOST", make<THashGost>(), "This is message, length=32 bytes",
                "B1C466D37519B82E8319819FF32595E047A28CB6F83EFF1C6916A815A637FFFA" },
            { "GOST", make<THashGost>(), "Suppose the original message has length = 50 bytes",
                "471ABA57A60A770D3A76130635C1FBEA4EF14DE51F78B4AE57DD893B62F55208" },
            // Whirlpool, the ISO/IEC 10118-3:2004 test vectors.
            { "Whirlpool", make<THashWhirlPool>(), "",
                "19FA61D75522A4669B44E39C1D2E1726C530232130D407F89AFEE0964997F7A73E83BE698B288FEBCF88E3E03C4F0757EA8964"
                "E5"
                "9B63D93708B138CC42A66EB3" },
            { "Whirlpool", make<THashWhirlPool>(), "abc",
                "4E2448A4C6F486BB16B6562C73B4020BF3043E3A731BCE721AE1B303D97E6D4C7181EEBDB6C57E277D0E34957114CBD6C797FC"
                "9D"
                "95D8B582D225292076D4EEF5" },
        };
        for (const TVector& row : vectors) {
            // A new object per row means a row's result cannot depend on what an earlier row left
            // behind; ToHex gives uppercase hex, matching the spelling of the expected digests.
            auto hash = row.create();
            EXPECT_EQ(hash->DigestText(row.message)->ToHex(), row.digest)
                << row.name << " of " << row.message.size() << " bytes";
        }
    }

    // The widespread other parameter set of GOST R 34.11-94 (CryptoPro) gives other digests (of the
    // empty text 981E5F3C...); they must not come out of id 3001.
    TEST(RIPEMDGostWhirlpool, GostUsesTheTestParameterSetOnly)
    {
        THashGost gost;
        // The empty-text digest of the other parameter set is a fixed string, so this check runs
        // even where rhash is absent.
        EXPECT_NE(gost.DigestText("")->ToHex(), "981E5F3CA30C841487830F84FB433E13AC1101569B9C13584AC483234CD656C0");
        for (const char* text : { "abc", "This is message, length=32 bytes" }) {
            const std::string cryptoPro = testing::RhashDigest(testing::Bytes(text), "--gost94-cryptopro");
            // An empty result means rhash gave no reference, and the comparison for that text is
            // skipped.
            if (!cryptoPro.empty()) {
                EXPECT_NE(gost.DigestText(text)->ToHex(), cryptoPro) << text;
            }
        }
        THashRIPEMD ripemd;
        THashRIPEMD128 ripemd128;
        // Both classes give 128-bit digests (32 hex characters in the vectors above), so this
        // checks that the two are distinct functions on the same input.
        EXPECT_NE(ripemd.DigestText("")->ToHex(), ripemd128.DigestText("")->ToHex());
    }

    // Lengths around the block borders (GOST 31, 32, 33; Whirlpool 31, 32, 63, 64; RIPEMD 55, 56)
    // against OpenSSL's legacy provider and rhash where present.
    TEST(RIPEMDGostWhirlpool, MatchOpenSSLAndRhashAtTheBlockBorders)
    {
        std::vector<TBytes> messages;
        // Each length gets its own pattern seed, length + 13, so a 31-byte message uses seed 44
        // and the messages differ beyond their length.
        for (size_t length : { 0, 31, 32, 33, 55, 56, 63, 64, 65, 1000, 70001 })
            messages.push_back(testing::PatternBytes(length, uint32_t(length) + 13));
        // compared records whether any outside tool gave a reference, so the test ends as skipped
        // rather than passing with nothing checked.
        bool compared = false;
        // One object of each class serves every message, relying on each finished digest to leave
        // the object reset, as Complete does in the framework tests.
        THashWhirlPool whirlpool;
        THashRIPEMD160 ripemd160;
        for (const TBytes& m : messages) {
            const std::string whirl = testing::OpenSSLDigest(m, "whirlpool");
            if (!whirl.empty()) {
                compared = true;
                // Fed in pieces (seed 3 for Whirlpool, 4 for RIPEMD-160), the streaming path is
                // what meets OpenSSL's value, not only the one-shot digest.
                EXPECT_EQ(testing::DigestInPieces(whirlpool, m, 3), whirl) << "Whirlpool of " << m.size() << " bytes";
            }
            const std::string ripe = testing::OpenSSLDigest(m, "ripemd160");
            if (!ripe.empty()) {
                compared = true;
                EXPECT_EQ(testing::DigestInPieces(ripemd160, m, 4), ripe) << "RIPEMD-160 of " << m.size() << " bytes";
            }
        }
        THashGost gost;
        THashMD4 md4;
        for (const TBytes& m : messages) {
            const std::string gostDigest = testing::RhashDigest(m, "--gost94");
            // The GOST answer from rhash also gates the MD4 and Whirlpool comparisons against
            // rhash, which run only when rhash answered for GOST.
            if (!gostDigest.empty()) {
                compared = true;
                EXPECT_EQ(testing::DigestInPieces(gost, m, 5), gostDigest) << "GOST of " << m.size() << " bytes";
                EXPECT_EQ(md4.DigestBytes(m)->ToHex(), testing::RhashDigest(m, "--md4")) << "MD4 of " << m.size();
                EXPECT_EQ(whirlpool.DigestBytes(m)->ToHex(), testing::RhashDigest(m, "--whirlpool"))
                    << "Whirlpool of " << m.size();
            }
        }
        // The skip comes after every loop, so it applies only when no tool answered at all; any
        // failed expectation above still fails the test.
        if (!compared)
            GTEST_SKIP() << "neither openssl (legacy provider) nor rhash is available";
    }

} // namespace
} // namespace rs
