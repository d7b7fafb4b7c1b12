// The hash framework: digest values and their texts, the one-shot digests, stream feeding with and
// without a count, and the shared routines.
#include "checksums/KVLHash64Funcs.h"
#include "checksums/tests/HashTestSupport.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

    using testing::Bytes;

    TEST(HashResult, IntegerValuesReadBackBigEndian)
    {
        const IHashValue v = THashResult::CreateFromUInt32(258);
        EXPECT_EQ(v->AsBytes(), (TBytes { 0, 0, 1, 2 }));
        EXPECT_EQ(v->AsUInt32(), 258u);
        EXPECT_EQ(v->ToHex(), "00000102");
        EXPECT_EQ(THashResult::CreateFromUInt8(0xAB)->AsUInt8(), 0xAB);
        EXPECT_EQ(THashResult::CreateFromUInt16(0x1234)->AsUInt16(), 0x1234);
        EXPECT_EQ(THashResult::CreateFromUInt32(0xFFFFFFFE)->AsInt32(), -2);
        EXPECT_EQ(THashResult::CreateFromUInt64(0x0102030405060708)->AsUInt64(), 0x0102030405060708u);
        // A reader of another length gives 0, never bytes from outside the digest.
        EXPECT_EQ(v->AsUInt64(), 0u);
    }

    TEST(HashResult, HexTextsGroupWholeWordsOnly)
    {
        THashMD5 md5;
        const IHashValue digest = md5.DigestText("abc");
        EXPECT_EQ(digest->ToHex(true), "90015098-3CD24FB0-D6963F7D-28E17F72");
        EXPECT_EQ(digest->ToHex(false), "900150983CD24FB0D6963F7D28E17F72");
        EXPECT_EQ(digest->ToHex(), "900150983CD24FB0D6963F7D28E17F72");
        EXPECT_EQ(THashResult::CreateFromUInt8(0x0A)->ToHex(true), "0A");
        EXPECT_EQ(THashResult::CreateFromUInt16(0x0A0B)->ToHex(true), "0A0B");
        EXPECT_EQ(BytesToDashedHex(TBytes { 0xDE, 0xAD, 0x01 }), "DE-AD-01");
        EXPECT_EQ(BytesToDashedHex(TBytes { 0xDE, 0xAD, 0x01 }, 1, 5), "AD-01");
    }

    TEST(HashResult, EqualityAndHashCode)
    {
        const IHashValue a = THashResult::CreateFromBytes({ 1, 2, 3, 4 });
        EXPECT_TRUE(a->IsEqual(THashResult::CreateFromBytes({ 1, 2, 3, 4 })));
        EXPECT_FALSE(a->IsEqual(THashResult::CreateFromBytes({ 1, 2, 3 })));
        EXPECT_FALSE(a->IsEqual(THashResult::CreateFromBytes({ 1, 2, 3, 5 })));
        EXPECT_FALSE(a->IsEqual(nullptr));
        // The code hashes the upper-cased Base64 of the digest read as UTF-8: "AQIDBA==" here.
        uint32_t expected = 0;
        for (char c : std::string("AQIDBA=="))
            expected = ((expected << 5) | (expected >> 27)) ^ uint8_t(c);
        EXPECT_EQ(a->HashCode(), int32_t(expected));
        // Bytes that are no UTF-8 are read as replacement characters, so they still give a code.
        EXPECT_EQ(
            THashResult::CreateFromBytes({ 0xFF })->HashCode(), THashResult::CreateFromBytes({ 0xFE })->HashCode());
    }

    TEST(HashBase, CompleteLeavesTheInstanceReset)
    {
        THashSHA1 sha1;
        const std::string empty = sha1.DigestBytes({})->ToHex();
        sha1.Reset();
        sha1.UpdateAll(Bytes("abc"));
        sha1.Update(Bytes("xyz"), 1, 0);
        EXPECT_EQ(sha1.Complete()->ToHex(), "A9993E364706816ABA3E25717850C26C9CD0D89D");
        EXPECT_EQ(sha1.Complete()->ToHex(), empty);
        EXPECT_EQ(sha1.GetName(), "THashSHA1");
        EXPECT_THROW(sha1.Update(Bytes("abc"), 2, 2), std::logic_error);
    }

    TEST(HashBase, TextsHashTheirUTF8BytesAndNothingWithoutEncoding)
    {
        THashMD5 md5;
        EXPECT_EQ(md5.DigestText("\xC3\xA4")->ToHex(), md5.DigestBytes({ 0xC3, 0xA4 })->ToHex());
        EXPECT_EQ(md5.DigestText("abc", hteNone)->ToHex(), md5.DigestBytes({})->ToHex());
        EXPECT_EQ(BytesToText({ 'a', 0xFF }, hteUTF8), "a\xEF\xBF\xBD");
        EXPECT_EQ(BytesToText({ 'a' }, hteNone), "");
    }

    TEST(HashBase, StreamsGiveTheDigestOfTheirBytes)
    {
        THashSHA2_256 sha256;
        // Exactly three chunks: the last read returns a full chunk and one more read returns 0.
        const TBytes three = testing::PatternBytes(3 * 65536);
        TMemoryByteStream whole(three);
        EXPECT_EQ(sha256.DigestStream(&whole)->ToHex(), sha256.DigestBytes(three)->ToHex());
        EXPECT_EQ(whole.Position(), three.size());
        // From the middle, with a count, and with a count beyond the end: a stream of 10 bytes asked
        // for 20 gives the digest of its 10 bytes instead of waiting for bytes that never come.
        TMemoryByteStream middle(three);
        middle.Seek(100000);
        EXPECT_EQ(sha256.DigestStream(&middle, 70000)->ToHex(),
            sha256.DigestBytes(TBytes(three.begin() + 100000, three.begin() + 170000))->ToHex());
        EXPECT_EQ(middle.Position(), 170000u);
        const TBytes ten = Bytes("0123456789");
        TMemoryByteStream short10(ten);
        EXPECT_EQ(sha256.DigestStream(&short10, 20)->ToHex(), sha256.DigestBytes(ten)->ToHex());
        // No stream, or one at its end: the digest of empty input.
        EXPECT_EQ(sha256.DigestStream(nullptr)->ToHex(), sha256.DigestBytes({})->ToHex());
        EXPECT_EQ(sha256.DigestStream(&short10)->ToHex(), sha256.DigestBytes({})->ToHex());
    }

    TEST(HashRoutines, CopiesSwapWordsAndTextsSplit)
    {
        const uint8_t source[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
        uint8_t dest[8] = {};
        ByteSwapCopy32(source, 0, dest, 0, 8);
        EXPECT_EQ(TBytes(dest, dest + 8), (TBytes { 4, 3, 2, 1, 8, 7, 6, 5 }));
        ByteSwapCopy64(source, 0, dest, 0, 8);
        EXPECT_EQ(TBytes(dest, dest + 8), (TBytes { 8, 7, 6, 5, 4, 3, 2, 1 }));
        uint32_t word = 0;
        BigEndianCopy32(source, 1, &word, 0, 4);
        EXPECT_EQ(word, 0x02030405u);
        LittleEndianCopy32(source, 1, &word, 0, 4);
        EXPECT_EQ(word, 0x05040302u);
        EXPECT_EQ(SplitText("a--b", '-'), (THashLibStringArray { "a", "", "b" }));
        EXPECT_EQ(SplitText("", '-'), THashLibStringArray {});
        EXPECT_TRUE(SameBytes({ 1, 2 }, { 1, 2 }));
        EXPECT_FALSE(SameBytes({ 1, 2 }, { 1, 2, 0 }));
    }

} // namespace
} // namespace rs
