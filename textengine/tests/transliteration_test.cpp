// Tests of the transliteration tables: their sizes and directions, words run through the tables in
// order as the converter runs them, what the order of the pairs does to letters with combining
// marks, and the case variants.
#include "textengine/TransliterationTables.h"

#include "foundation/KVLBasic.h"
#include "platform/Utf8.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace rs {
namespace {

    // Every pair in table order replaces every occurrence of its source, as the converter does.
    std::string Transliterate(int32_t scheme, bool reverse, std::string text)
    {
        TStrStrArray pairs;
        GetTransliterationTable(scheme, reverse, pairs);
        for (const auto& [source, target] : pairs) {
            if (!source.empty())
                text = FastReplaceAll(text, source, target);
        }
        return text;
    }

    TEST(GetTransliterationTable, HoldsEachSchemeInBothDirections)
    {
        const std::pair<int32_t, size_t> sizes[] = { { 9, 269 }, { 100, 127 }, { 101, 124 }, { 259, 51 }, { 843, 69 },
            { 9984, 38 }, { 0, 0 }, { 7, 0 }, { -7, 0 }, { INT_MIN, 0 }, { INT_MAX, 0 } };
        for (const auto& [scheme, size] : sizes) {
            TStrStrArray pairs { { "stale", "pair" } };
            GetTransliterationTable(scheme, false, pairs);
            EXPECT_EQ(pairs.size(), size) << scheme;
            for (const auto& [source, target] : pairs)
                EXPECT_TRUE(IsValidUTF8(source) && IsValidUTF8(target)) << scheme;
        }

        TStrStrArray forward;
        TStrStrArray reversed;
        GetTransliterationTable(9, false, forward);
        GetTransliterationTable(9, true, reversed);
        ASSERT_EQ(reversed.size(), 269u);
        EXPECT_EQ(reversed.front(), std::make_pair(std::string("A"), std::string("\u0410")));
        for (size_t i = 0; i < forward.size(); ++i)
            EXPECT_EQ(reversed[i], std::make_pair(forward[i].second, forward[i].first));

        // A negative scheme turns the direction, and so does the flag; both together cancel out.
        TStrStrArray other;
        GetTransliterationTable(-9, false, other);
        EXPECT_EQ(other, reversed);
        GetTransliterationTable(-9, true, other);
        EXPECT_EQ(other, forward);
    }

    struct TWordCase
    {
        int32_t scheme;
        bool reverse;
        const char* input;
        const char* expected;
    };

    TEST(Transliteration, WordsComeOutAsTheOrderOfThePairsMakesThem)
    {
        const TWordCase cases[] = {
            // A blank before Е asks for j; at the start of the text there is none.
            { 100, false, "Ельцин", "Elzin" },
            { 100, false, "Борис Ельцин", "Boris Jelzin" },
            { 100, false, "Хрущёв", "Chruschtschow" },
            { 100, false, "Александр", "Alexandr" },
            { 9, false, "Щука и ёж", "Ŝuka i ëž" },
            { 843, false, "Θεσσαλονίκη", "Thessaloníkī" },
            { 259, false, "\u05E9\u05DC\u05D5\u05DD", "s\u0300lwm" },
            { 101, false, "Кошка", "Koshka" },
            // The pairs for Ё and ё stand before those for the letters followed by ё, so they take
            // every ё first.
            { 101, false, "Ёлка щёки Чёрный шёпот жёлтый", "Yolka shchyoki Chyornyy shyopot zhyoltyy" },
            { 101, true, "Yo", "Ё" },
            { 9984, false, "\u10E1\u10D0\u10E5\u10D0\u10E0\u10D7\u10D5\u10D4\u10DA\u10DD", "sak\u0315art\u0315velo" },
            // Forward, a letter with a combining mark is taken by its plain letter's pair first.
            { 9, false, "\u0410\u0304", "A\u0304" },
            { 9, false, "\u049A", "K\u0326" },
            // Reversed, a precomposed Latin form turns back into its letter; a Latin letter with a
            // combining mark is taken by the plain letter's pair first.
            { 9, true, "\u0218\u015E\u0136", "\u04AA\u04AA\u049A" },
            { 9, true, "\u0100", "\u0410\u0304" },
            { 9, true, "K\u0326", "\u041A\u0326" },
            // Hebrew: a dagesh stays after its letter forward; reversed ḃ becomes בּ.
            { 259, false, "\u05D1\u05BC", "b\u05BC" },
            { 259, true, "\u1E03", "\u05D1\u05BC" },
        };
        for (const auto& c : cases)
            EXPECT_EQ(Transliterate(c.scheme, c.reverse, c.input), c.expected)
                << c.input << " with " << c.scheme << (c.reverse ? " reversed" : "");
    }

    TEST(AddCaseVariants, AddsOnlyVariantsTheTableLacks)
    {
        const TStrStrArray upperOnly { { "Ж", "Zh" } };
        const TStrStrArray both { { "Ж", "Zh" }, { "ж", "zh" } };
        const TStrStrArray lowerOnly { { "ж", "zh" } };
        TStrStrArray result { { "stale", "pair" } };

        AddCaseVariants(true, false, result, upperOnly);
        EXPECT_EQ(result, both);
        AddCaseVariants(true, true, result, both);
        EXPECT_EQ(result, both);
        AddCaseVariants(false, true, result, lowerOnly);
        EXPECT_EQ(result, (TStrStrArray { { "ж", "zh" }, { "Ж", "ZH" } }));
        AddCaseVariants(false, false, result, upperOnly);
        EXPECT_EQ(result, upperOnly);

        // Each variant stands directly after its pair, the lower-case one first.
        AddCaseVariants(true, true, result, TStrStrArray { { "Ab", "Cd" }, { "x", "y" } });
        EXPECT_EQ(
            result, (TStrStrArray { { "Ab", "Cd" }, { "ab", "cd" }, { "AB", "CD" }, { "x", "y" }, { "X", "Y" } }));

        // One array may be passed as both.
        TStrStrArray same = upperOnly;
        AddCaseVariants(true, false, same, same);
        EXPECT_EQ(same, both);
    }

} // namespace
} // namespace rs
