// SHA-3 against the byte-aligned known answers published with FIPS 202, the rate borders against
// Python's hashlib, and the guard against the earlier Keccak padding.
#include "checksums/KVLHash64Funcs.h"
#include "checksums/tests/HashTestSupport.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

    TEST(SHA3, ReproducesTheFIPS202KnownAnswers)
    {
        const TBytes a3(200, 0xA3);
        THashSHA3_224 sha224;
        THashSHA3_256 sha256;
        THashSHA3_384 sha384;
        THashSHA3_512 sha512;
        // FIPS 202 examples: the empty message and 200 bytes of 0xA3 (1600 bits).
        EXPECT_EQ(sha224.DigestBytes({})->ToHex(), "6B4E03423667DBB73B6E15454F0EB1ABD4597F9A1B078E3F5B5A6BC7");
        EXPECT_EQ(sha256.DigestBytes({})->ToHex(), "A7FFC6F8BF1ED76651C14756A061D662F580FF4DE43B49FA82D80A4B80F8434A");
        EXPECT_EQ(sha384.DigestBytes({})->ToHex(),
            "0C63A75B845E4F7D01107D852E4C2485C51A50AAAA94FC61995E71BBEE983A2AC3713831264ADB47FB6BD1E058D5F004");
        EXPECT_EQ(sha512.DigestBytes({})->ToHex(),
            "A69F73CCA23A9AC5C8B567DC185A756E97C982164FE25859E0D1DCC1475C80A615B2123AF1F5F94C11E3E9402C3AC558F500199D95"
            "B6D3E301758586281DCD26");
        EXPECT_EQ(sha256.DigestBytes(a3)->ToHex(), "79F38ADEC5C20307A98EF76E8324AFBFD46CFD81B22E3973C65FA1BD9DE31787");
    }

    // A SHA3-256 that pads with the Keccak submission's byte 0x01: its digest of the empty text is the
    // Keccak one, which SHA3-256 must never give.
    class TKeccak256 : public THashSHA3_256
    {
    public:
        TKeccak256() { PaddingByte = 0x01; }
    };

    TEST(SHA3, PadsWithSixNotWithTheKeccakByte)
    {
        TKeccak256 keccak;
        THashSHA3_256 sha3;
        EXPECT_EQ(keccak.DigestBytes({})->ToHex(), "C5D2460186F7233C927E7DB2DCC703C0E500B653CA82273B7BFAD8045D85A470");
        EXPECT_NE(sha3.DigestBytes({})->ToHex(), keccak.DigestBytes({})->ToHex());
    }

    // Lengths r - 1 (one padding byte 0x86), r (a whole padding block) and r + 1 for every rate.
    TEST(SHA3, MatchesPythonsHashlibAroundTheRate)
    {
        std::vector<TBytes> messages;
        for (size_t rate : { 144, 136, 104, 72 })
            for (size_t length : { rate - 1, rate, rate + 1, 2 * rate })
                messages.push_back(testing::PatternBytes(length, uint32_t(length)));
        messages.push_back(testing::PatternBytes(100003, 3));
        const auto expected = testing::PythonDigests(messages,
            { "hashlib.sha3_224(d).hexdigest()", "hashlib.sha3_256(d).hexdigest()", "hashlib.sha3_384(d).hexdigest()",
                "hashlib.sha3_512(d).hexdigest()" });
        if (expected.empty())
            GTEST_SKIP() << "python3 with SHA-3 is not available";
        std::unique_ptr<THashBase> hashes[] = { std::make_unique<THashSHA3_224>(), std::make_unique<THashSHA3_256>(),
            std::make_unique<THashSHA3_384>(), std::make_unique<THashSHA3_512>() };
        for (size_t i = 0; i < messages.size(); ++i)
            for (size_t k = 0; k < 4; ++k)
                EXPECT_EQ(testing::DigestInPieces(*hashes[k], messages[i], uint32_t(i)), expected[i][k])
                    << hashes[k]->GetName() << " of " << messages[i].size() << " bytes";
    }

} // namespace
} // namespace rs
