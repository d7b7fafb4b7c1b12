// Tests of the character count of TTextInfo on long texts, where whole blocks are counted at once
// when every sequence is complete: valid text of every sequence length, and the same text with one
// stray or cut byte at many places, against the counting walk written plainly.
#include "textengine/KVLTextInfo.h"

#include "textinfo_test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace rs {
namespace {

    TEST(TTextInfoBlocks, CountsLongTextsAsTheWalkDoesWithAndWithoutBrokenSequences)
    {
        std::mt19937 random(41);
        // Overlong and surrogate forms are complete sequences for the walk too.
        static const char* const kPieces[] = { "word ", "\xC3\xA9", "\xD0\x96\xD0\xB8", "\xE6\x96\x87",
            "\xF0\x9F\x98\x80", "\xC0\xAF", "\xED\xA0\x80", "\r\n" };
        static const char* const kBroken[] = { "\x80", "\xC3", "\xE6\x96", "\xF0\x9F\x98", "\xF8", "\xFF" };
        std::string text;
        while (text.size() < 5000)
            text += kPieces[random() % std::size(kPieces)];
        TTextInfo info;
        ASSERT_TRUE(info.AnalyseText(text));
        EXPECT_EQ(info.Chars(), PlainCharacterWalk(text));
        for (int round = 0; round < 60; ++round) {
            std::string broken = text;
            const size_t at = random() % (broken.size() + 1);
            broken.insert(at, kBroken[random() % std::size(kBroken)]);
            SCOPED_TRACE(::testing::Message() << "round " << round << ", broken at " << at);
            ASSERT_TRUE(info.AnalyseText(broken));
            EXPECT_EQ(info.Chars(), PlainCharacterWalk(broken));
        }
    }

} // namespace
} // namespace rs
