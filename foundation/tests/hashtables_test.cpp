// MurmurHash2 against published-algorithm values, the text-to-integer hash table and the Bloom filter.
#include <gtest/gtest.h>

#include <string>

#include "foundation/KVLHashTables.h"
#include "foundation/KVLMurmurHash.h"

using namespace rs;
using namespace std::string_literals;

// The cases are whole std::string values, so the NUL inside "a\0b" and the bytes above 0x7F are
// hashed like any other byte; the fixed expected values catch any change in how the hash is
// computed.
TEST(MurmurHash2, MatchesThePublishedAlgorithmWithTheFixedSeed)
{
    // Values from an independent implementation of the published algorithm; together they cover the
    // empty text, every tail length, whole blocks, NUL and high bytes.
    struct TCase
    {
        std::string text;
        uint32_t hash;
    };
    const TCase cases[] = {
        { "", 0x106E08D9 },
        { "a", 0xA2D0B27C },
        { "ab", 0x12D8262A },
        { "abc", 0x1C94221B },
        { "abcd", 0xB11AB5F4 },
        { "Hello, world!", 0xBEBA9B12 },
        { "a\0b"s, 0xFED14E49 },
        { "\xFF\xFE\x80", 0xF66B8283 },
    };
    for (const TCase& c : cases) {
        // PrintToString escapes the NUL and high bytes, so a failing case names its text in
        // readable form.
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(MurmurHash2(c.text), c.hash);
    }
}

TEST(TStrIntHashTable, SettingAKeyTwiceKeepsOneEntryWithTheSecondValue)
{
    TStrIntHashTable table(263);
    EXPECT_FALSE(table.ContainsItems());
    table.SetValue("key", 1);
    // A second SetValue on the same key replaces the value instead of adding an entry, so Count
    // stays 1.
    table.SetValue("key", 2);
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.GetValue("key", -1), 2);
    EXPECT_TRUE(table.Contains("key"));
    EXPECT_TRUE(table.ContainsItems());
}

TEST(TStrIntHashTable, MissingKeysGiveTheDefaultAndKeysCompareByteForByte)
{
    TStrIntHashTable table(117);
    table.SetValue("Key", 1);
    // The s suffix keeps all three bytes of the key; a plain "a\0b" literal would stop at the NUL
    // and store just "a".
    table.SetValue("a\0b"s, 2);
    EXPECT_EQ(table.GetValue("missing", 42), 42);
    EXPECT_FALSE(table.Contains("missing"));
    // Lookups are case-sensitive: "key" and "KEY" both miss the stored "Key".
    EXPECT_FALSE(table.Contains("key"));
    EXPECT_EQ(table.GetValue("KEY", -1), -1);
    EXPECT_EQ(table.GetValue("a\0b"s, -1), 2);
    // "a\0c" matches the stored key up to and past the NUL, and "a" is all that a C-string compare
    // would see; both miss, so the full length of the key takes part in the comparison.
    EXPECT_FALSE(table.Contains("a\0c"s));
    EXPECT_FALSE(table.Contains("a"));
}

TEST(TStrIntHashTable, ManyKeysInFewBucketsAllStayReachable)
{
    // Three buckets for 500 keys leaves about 167 keys per bucket, so each lookup must get past
    // many other keys in the same bucket.
    TStrIntHashTable table(3);
    for (int i = 0; i < 500; ++i)
        table.SetValue("k" + std::to_string(i), i);
    EXPECT_EQ(table.Count(), 500);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(table.GetValue("k" + std::to_string(i), -1), i) << i;
}

TEST(TStrIntHashTable, ClearEmptiesTheTableAndKeepsItUsable)
{
    TStrIntHashTable table(263);
    table.SetValue("a", 1);
    table.SetValue("b", 2);
    table.Clear();
    EXPECT_FALSE(table.ContainsItems());
    EXPECT_EQ(table.Count(), 0);
    EXPECT_FALSE(table.Contains("a"));
    // Clear removes the entries but keeps the bucket count the table was built with.
    EXPECT_EQ(table.BucketCount(), 263u);
    table.SetValue("a", 3);
    EXPECT_EQ(table.GetValue("a", 0), 3);
}

TEST(TStrIntHashTable, ZeroBucketsAreTakenAsOne)
{
    TStrIntHashTable table(0);
    // A request for zero buckets yields one bucket, and the table still stores and finds keys.
    EXPECT_EQ(table.BucketCount(), 1u);
    table.SetValue("a", 5);
    EXPECT_EQ(table.GetValue("a", 0), 5);
}

TEST(TBloomFilter, ByteCountIsTheBitCountDividedByEightRoundedUp)
{
    struct TCase
    {
        uint32_t bits;
        int32_t bytes;
    };
    // 4027 bits need 4027 / 8 = 503.375 bytes, rounded up to 504; 8 bits fit in one byte and 9
    // need two; 0 bits still get one byte.
    for (const TCase c : { TCase { 4027, 504 }, TCase { 1, 1 }, TCase { 8, 1 }, TCase { 9, 2 }, TCase { 0, 1 } }) {
        SCOPED_TRACE(c.bits);
        const TBloomFilter filter(c.bits);
        EXPECT_EQ(filter.ByteCount(), c.bytes);
        EXPECT_EQ(filter.CountItemsAdded(), 0);
    }
}

TEST(TBloomFilter, AddedKeysMayBeContainedUntilClear)
{
    TBloomFilter filter(4027);
    EXPECT_FALSE(filter.MayContain("x"));
    filter.Add("x");
    EXPECT_TRUE(filter.MayContain("x"));
    filter.Add("x");
    // CountItemsAdded counts calls to Add, not distinct keys, so adding "x" twice gives 2.
    EXPECT_EQ(filter.CountItemsAdded(), 2);
    filter.Clear();
    EXPECT_FALSE(filter.MayContain("x"));
    EXPECT_EQ(filter.CountItemsAdded(), 0);
    // Clear empties the bits and the count but keeps the 4027-bit size.
    EXPECT_EQ(filter.FilterSize(), 4027u);
}

TEST(TBloomFilter, KeysDifferingInCaseAreDifferentKeys)
{
    // "x" and "X" hash to bits 771 and 1210 of 4027.
    TBloomFilter filter(4027);
    filter.Add("x");
    EXPECT_FALSE(filter.MayContain("X"));
}

TEST(TBloomFilter, NeverMissesAnAddedKey)
{
    // 1000 keys in 97 bits leave nearly every bit set, so lookups are mostly false positives; the
    // test holds only the rule that an added key is never reported missing.
    TBloomFilter filter(97);
    for (int i = 0; i < 1000; ++i)
        filter.Add("file" + std::to_string(i));
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(filter.MayContain("file" + std::to_string(i))) << i;
}
