// Tests of the text helpers that run over whole files in blocks of 16 bytes (word counting and the
// binary-content test) against the plain byte-at-a-time rules written here, on long random texts and
// with the deciding byte at every offset of a block.
#include "foundation/KVLBasic.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace rs {
namespace {

    bool IsSeparator(unsigned char byte)
    {
        return byte == '\n' || byte == '\r' || byte == ' ' || byte == '!' || byte == '.' || byte == '?';
    }

    int32_t ReferenceWords(const std::string& text)
    {
        int32_t words = 0;
        bool inWord = false;
        for (const char byte : text) {
            const bool separator = IsSeparator(static_cast<unsigned char>(byte));
            if (inWord && separator)
                ++words;
            inWord = !separator;
        }
        return words + (inWord ? 1 : 0);
    }

    TEST(CountWordsInBlocks, AgreesWithTheByteRuleOnLongTexts)
    {
        std::mt19937 random(31);
        static const char kBytes[] = "ab. !?\r\n\xC3\xA9x";
        for (int round = 0; round < 200; ++round) {
            std::string text;
            // Lengths around the block size and up to several thousand words, so that the 8-bit
            // lane counters are emptied more than once.
            const size_t length = round < 100 ? random() % 40 : 4000 + random() % 70000;
            for (size_t k = 0; k < length; ++k)
                text.push_back(kBytes[random() % (sizeof kBytes - 1)]);
            SCOPED_TRACE(::testing::Message() << "round " << round << ", " << length << " bytes");
            EXPECT_EQ(CountWords(text), ReferenceWords(text));
        }
    }

    TEST(HasBinaryCharsInBlocks, FindsOneControlByteAtEveryOffset)
    {
        for (int byte = 0; byte < 256; ++byte) {
            const bool binary = byte < 32 && !(byte >= 9 && byte <= 13) && byte != 21 && byte != 26;
            for (size_t offset = 0; offset < 48; ++offset) {
                std::string text(48, 'a');
                text[offset] = static_cast<char>(byte);
                SCOPED_TRACE(::testing::Message() << "byte " << byte << " at " << offset);
                EXPECT_EQ(HasBinaryChars(text), binary);
            }
        }
    }

} // namespace
} // namespace rs
