// Language numbers, codes, names, writing direction, the language set and mirroring a control.
#include "localisation/SprConsts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rs {
namespace {

    // One language number with the code the program uses for it and the ISO code that
    // GetLanguageIsoCode gives for it in lower case.
    struct TLanguageCase
    {
        LanguageId id;
        const char* code;
        const char* isoCode;
    };

    // Numbers 0 to 13 each have a code. 14, 20 and -1 lie outside that range, so they give an
    // empty code and the ISO code "xx". Brazilian Portuguese and Simplified Chinese shorten to the
    // two-letter ISO codes "pt" and "zh".
    TEST(GetLanguageCode, GivesTheCodesOfEveryLanguageNumberAndNothingOutside)
    {
        const TLanguageCase cases[] = {
            { 0, "EN", "en" },
            { 1, "DE", "de" },
            { 2, "DA", "da" },
            { 3, "PTBR", "pt" },
            { 4, "ES", "es" },
            { 5, "ZHSIMP", "zh" },
            { 6, "FR", "fr" },
            { 7, "RU", "ru" },
            { 8, "NL", "nl" },
            { 9, "IT", "it" },
            { 10, "JA", "ja" },
            { 11, "SR", "sr" }, // a code although Serbian has no texts of its own
            { 12, "PL", "pl" },
            { 13, "AR", "ar" },
            { 14, "", "xx" },
            { 20, "", "xx" },
            { -1, "", "xx" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.id);
            EXPECT_EQ(GetLanguageCode(c.id), c.code);
            EXPECT_EQ(GetLanguageIsoCode(c.id, false), c.isoCode);
        }
        // A true second argument gives the ISO code in capitals, and that includes the "xx" of a
        // number outside the range.
        EXPECT_EQ(GetLanguageIsoCode(5, true), "ZH");
        EXPECT_EQ(GetLanguageIsoCode(3, true), "PT");
        EXPECT_EQ(GetLanguageIsoCode(20, true), "XX");
    }

    // The enumeration's ordinal and the language number part ways at ordinal 3. A TLanguages value
    // must therefore go through LanguageToLanguageId before it is used as a LanguageId.
    struct TMemberCase
    {
        TLanguages member;
        int ordinal;
        LanguageId id;
        const char* nativeName;
    };

    TEST(LanguageToLanguageId, MapsTheEnumerationOrderToLanguageNumbersAndNativeNames)
    {
        // For example, langES is ordinal 3 but language number 4, and langPTBR is ordinal 8 but
        // number 3.
        const TMemberCase cases[] = {
            { langEN, 0, 0, "English" },
            { langDE, 1, 1, "Deutsch" },
            { langDA, 2, 2, "Dansk" },
            { langES, 3, 4, "Español" },
            { langFR, 4, 6, "Français" },
            { langIT, 5, 9, "Italiano" },
            { langNL, 6, 8, "Nederlands" },
            { langPL, 7, 12, "Polski" },
            { langPTBR, 8, 3, "Português do Brasil" },
            { langRU, 9, 7, "Русский" },
            { langSR, 10, 11, "Српски" },
            { langAR, 11, 13, "اَلْعَرَبِيَّة" }, // with its vowel marks
            { langJA, 12, 10, "日本語" },
            { langZHSIMP, 13, 5, "简化中国" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.nativeName);
            EXPECT_EQ(static_cast<int>(c.member), c.ordinal);
            EXPECT_EQ(LanguageToLanguageId(c.member), c.id);
            EXPECT_EQ(GetLanguageNativeName(c.member), c.nativeName);
        }
        // Ordinal 14 lies one past langZHSIMP, so it maps to no number (-1) and has no name.
        const auto outside = static_cast<TLanguages>(14);
        EXPECT_EQ(LanguageToLanguageId(outside), -1);
        EXPECT_EQ(GetLanguageNativeName(outside), "");
    }

    TEST(IsRightToLeftLanguage, IsTrueForArabicOnly)
    {
        // The loop reaches below zero and past 13, so negative and unknown numbers are also
        // checked to read left to right.
        for (LanguageId id = -2; id <= 20; ++id) {
            SCOPED_TRACE(id);
            EXPECT_EQ(IsRightToLeftLanguage(id), id == 13);
        }
    }

    // The file's single line holds the program's code in lower case, not the ISO code: Brazilian
    // Portuguese writes "ptbr", not "pt".
    TEST(LanguageFileContent, IsOneLineWithTheLowerCaseCode)
    {
        EXPECT_STREQ(kLanguageFileName, "lang.cfg");
        EXPECT_EQ(LanguageFileContent(0), "lang=en");
        EXPECT_EQ(LanguageFileContent(3), "lang=ptbr");
        EXPECT_EQ(LanguageFileContent(5), "lang=zhsimp");
        EXPECT_EQ(LanguageFileContent(13), "lang=ar");
    }

    TEST(TLanguageSet, HoldsOneBitPerOrdinal)
    {
        TLanguageSet offered { langEN, langDE, langES, langFR, langPL, langRU, langAR, langZHSIMP };
        // The bits follow ordinals, not language numbers. langES sets bit 3 although its number is
        // 4, and langAR sets bit 11 although its number is 13.
        EXPECT_EQ(offered.Bits(),
            (1u << 0) | (1u << 1) | (1u << 3) | (1u << 4) | (1u << 7) | (1u << 9) | (1u << 11) | (1u << 13));
        EXPECT_TRUE(offered.Contains(langZHSIMP));
        EXPECT_FALSE(offered.Contains(langPTBR));
        // An ordinal past the end of the enumeration is never a member.
        EXPECT_FALSE(offered.Contains(static_cast<TLanguages>(14)));

        offered.Include(langPTBR);
        offered.Exclude(langAR);
        EXPECT_TRUE(offered.Contains(langPTBR));
        EXPECT_FALSE(offered.Contains(langAR));
        // A set built empty and a set built from an empty list compare equal.
        EXPECT_EQ(TLanguageSet {}, TLanguageSet({}));
        EXPECT_NE(offered, TLanguageSet { langEN });
    }

    // A control with two children that mirrors them inside its width, as the widget layer does.
    class TFakeControl : public TFlippableControl
    {
    public:
        bool Flipped() const override { return flipped; }
        // Each child is mirrored inside the control's width. A child at 10 that is 20 wide, in a
        // width of 100, moves to 100 - 10 - 20 = 70, and mirroring it again brings it back. Each
        // call also toggles the flipped state and counts one mirroring.
        void FlipChildren(bool allLevels) override
        {
            for (TChild& child : children)
                child.left = width - child.left - child.width;
            flipped = !flipped;
            ++mirrorCount;
            allLevelsSeen = allLevels;
        }

        struct TChild
        {
            int left;
            int width;
        };
        int width = 100;
        std::vector<TChild> children { { 10, 20 }, { 60, 30 } };
        bool flipped = false;
        int mirrorCount = 0;
        bool allLevelsSeen = false;
    };

    // The result tells whether the control was mirrored. A second right-to-left load finds the
    // control already flipped and leaves it alone, so the count stays at one.
    TEST(FlipControlForLanguage, MirrorsOnceForRepeatedRightToLeftLoads)
    {
        TFakeControl control;
        EXPECT_FALSE(FlipControlForLanguage(control, 0)); // a new control already reads left to right
        EXPECT_TRUE(FlipControlForLanguage(control, 13));
        EXPECT_FALSE(FlipControlForLanguage(control, 13));
        EXPECT_EQ(control.mirrorCount, 1);
        // The call asks for all levels, so children of children would be mirrored as well.
        EXPECT_TRUE(control.allLevelsSeen);
        // The first child moves from 10 to 70. The second, at 60 and 30 wide, moves to 100 - 60 -
        // 30 = 10, so the two swap sides.
        EXPECT_EQ(control.children[0].left, 70);
        EXPECT_EQ(control.children[1].left, 10);
    }

    TEST(FlipControlForLanguage, FollowsTheLanguageBackAndForth)
    {
        TFakeControl control;
        EXPECT_TRUE(FlipControlForLanguage(control, 13));
        // Going back to a left-to-right language mirrors the control again, which restores the
        // original positions.
        EXPECT_TRUE(FlipControlForLanguage(control, 0));
        EXPECT_EQ(control.children[0].left, 10); // back where it started
        EXPECT_TRUE(FlipControlForLanguage(control, 13));
        EXPECT_EQ(control.mirrorCount, 3);
        EXPECT_TRUE(control.Flipped());
        // The previous call left the control flipped, so the unknown number makes it mirror back
        // and report true.
        EXPECT_TRUE(FlipControlForLanguage(control, 42)); // any other number reads left to right
    }

} // namespace
} // namespace rs
