// The font list of the font chooser: the name filter with its terms and exclusions, the switches,
// classifying real fonts by their drawn letter, vertical variants, registered font files (released
// when the manager goes, refused when the path is no font), and the visible list after deletions.
#include "controls/KVLFontManager.h"

#include "controls/tests/ControlTestSupport.h"
#include "testsupport/TestSupport.h"

#include <QFontDatabase>

#include <filesystem>

using namespace rs;
using namespace rs::testing;

namespace {

const TStrArray kNames = { "Arial", "Arial Black", "Carlito", "DejaVu Sans", "DejaVu Sans Mono", "Font X",
    "Liberation Serif", "Noto-Sans", "Xanadu" };

// Collects the names in visible order by asking for each index from 0 to FontCountVisible() - 1;
// every lookup in that range must succeed, so a failed one shows up as a test failure instead of a
// silently shorter list.
TStrArray VisibleNames(TFontManager& manager)
{
    TStrArray names;
    for (int32_t i = 0; i < manager.FontCountVisible(); ++i) {
        TFMFontRec font;
        EXPECT_TRUE(manager.GetVisibleFont(i, font));
        names.push_back(font.Name);
    }
    return names;
}

// The classification test needs all three families, because it compares a serif, a sans-serif and
// a fixed-width face; if any one is missing the test is skipped rather than failed.
bool HasDejaVu()
{
    const QStringList families = QFontDatabase::families();
    return families.contains(QStringLiteral("DejaVu Serif")) && families.contains(QStringLiteral("DejaVu Sans"))
        && families.contains(QStringLiteral("DejaVu Sans Mono"));
}

// The test that registers a font file copies this file; when it does not exist, that test is
// skipped.
const char* const kDejaVuFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

} // namespace

// Matching ignores case ("ari" finds "Arial"), and several terms are split at ',' or ';'. With
// several terms the blanks around each are dropped: otherwise " arial " would match no name, yet
// that case still keeps "Arial".
TEST(FontManager, FilterTermsExclusionsAndSeparatorsChooseTheFonts)
{
    struct TCase
    {
        const char* Filter;
        TStrArray Expected;
    };
    // The names are already in the manager's sort order, so the unfiltered visible list equals
    // this copy.
    const TStrArray all = kNames;
    const TCase cases[] = {
        { "ari", { "Arial", "Arial Black" } },
        { "-ari",
            { "Carlito", "DejaVu Sans", "DejaVu Sans Mono", "Font X", "Liberation Serif", "Noto-Sans", "Xanadu" } },
        { "dejavu,-mono", { "DejaVu Sans" } },
        { "-arial;-dejavu", { "Carlito", "Font X", "Liberation Serif", "Noto-Sans", "Xanadu" } },
        // A single term keeps its blanks; only a name with the blank matches.
        { " x", { "Font X" } },
        // A lone "-" is a term of its own, not an exclusion.
        { "-", { "Noto-Sans" } },
        // Only separators: no term at all.
        { ",;,", all },
        { " arial , ,  -black ", { "Arial" } },
        { "", all },
    };
    // One manager serves every case, so a filter that left state behind would spoil the cases
    // after it.
    TFontManager manager;
    manager.LoadInstalledFonts(kNames);
    for (const TCase& c : cases) {
        // Each filter must not depend on the one before it.
        manager.SetFilter(c.Filter);
        EXPECT_EQ(VisibleNames(manager), c.Expected) << "filter \"" << c.Filter << '"';
    }
    // A term far longer than any name matches nothing, and excluding a term of the same length
    // hides nothing.
    manager.SetFilter(std::string(10000, 'a'));
    EXPECT_TRUE(VisibleNames(manager).empty());
    manager.SetFilter("-" + std::string(9999, 'a'));
    EXPECT_EQ(VisibleNames(manager), all);
}

// "@Mincho" is dropped because "mincho" exists, even though the case differs, while "@Gothic" has
// no plain twin and stays. Sorting by upper-case name puts "@GOTHIC" first, since '@' comes just
// before 'A'.
TEST(FontManager, VerticalVariantIsSkippedOnlyBesideItsPlainTwinAndFontsSortByUpperCaseName)
{
    TFontManager manager;
    manager.LoadInstalledFonts({ "zeta", "@Mincho", "mincho", "@Gothic", "Alpha" });
    EXPECT_EQ(VisibleNames(manager), (TStrArray { "@Gothic", "Alpha", "mincho", "zeta" }));
    // Four, not five: the skipped vertical variant is never recorded at all, rather than only
    // being hidden.
    EXPECT_EQ(manager.FontCountAll(), 4);
}

TEST(FontManager, RealFontsAreClassifiedBySerifsAndWidth)
{
    if (!HasDejaVu())
        GTEST_SKIP() << "the DejaVu fonts are not installed";
    const TFontMetricsClass serif = ClassifyFontMetrics("DejaVu Serif");
    const TFontMetricsClass sans = ClassifyFontMetrics("DejaVu Sans");
    const TFontMetricsClass mono = ClassifyFontMetrics("DejaVu Sans Mono");
    EXPECT_EQ(serif.FontClass, kFontClassSerif);
    EXPECT_EQ(sans.FontClass, kFontClassSansSerif);
    EXPECT_FALSE(serif.FixedWidth);
    EXPECT_FALSE(sans.FixedWidth);
    EXPECT_TRUE(mono.FixedWidth);

    // The switches pick the same fonts out of a list.
    TFontManager manager;
    manager.LoadInstalledFonts({ "DejaVu Serif", "DejaVu Sans", "DejaVu Sans Mono" });
    // Both "DejaVu Sans" and "DejaVu Sans Mono" count as sans-serif, so switching that class off
    // leaves only the serif face.
    manager.SetShowFontClassSansSerifFonts(false);
    EXPECT_EQ(VisibleNames(manager), (TStrArray { "DejaVu Serif" }));
    // The eight flags are positional. With the third flag off, only the mono face stays. The call
    // two lines later also clears the fourth flag, and then nothing stays.
    manager.SetShowFilters(true, true, false, true, true, true, true, true);
    EXPECT_EQ(VisibleNames(manager), (TStrArray { "DejaVu Sans Mono" }));
    manager.SetShowFilters(true, true, false, false, true, true, true, true);
    EXPECT_TRUE(VisibleNames(manager).empty());
}

// Every font is either fixed or variable width, so with both switches off nothing can remain. The
// style count, which multiplies styles by visible fonts, drops to 0 as well.
TEST(FontManager, BothWidthSwitchesOffHideEveryInstalledFont)
{
    TFontManager manager;
    manager.LoadSystemFonts();
    ASSERT_GT(manager.FontCountVisible(), 0);
    manager.SetShowWidthFixedFonts(false);
    manager.SetShowWidthVariableFonts(false);
    EXPECT_EQ(manager.FontCountVisible(), 0);
    EXPECT_EQ(manager.StyleFontCountVisible(), 0);
}

TEST(FontManager, RegisteredFontFileIsListedAndReleasedWhenTheManagerGoes)
{
    if (!std::filesystem::exists(kDejaVuFile))
        GTEST_SKIP() << "the DejaVu fonts are not installed";
    TTempFolder folder;
    // A copy in a temporary folder, with blanks in its name, gives the manager a path of its own
    // to register and release.
    const std::string copy = (folder / "Copy Of DejaVu.ttf");
    std::filesystem::copy_file(kDejaVuFile, copy);
    for (const int32_t mode : { kFontModePrivate, kFontModeSystemWide }) {
        // The id is kept outside the inner scope so it can be checked after the manager's
        // destructor has run.
        int fontId = -1;
        {
            TFontManager manager;
            std::string error;
            const int32_t index = manager.AddFontFile(copy, mode, &error);
            ASSERT_GE(index, 0) << error;
            const TFMFontRec& font = manager.FontAt(index);
            EXPECT_EQ(font.Name, "DejaVu Sans");
            EXPECT_EQ(font.Source, copy);
            EXPECT_EQ(font.FileType, "TTF");
            EXPECT_EQ(font.RegistrationMode, mode);
            fontId = font.FontId;
            // While the manager lives, the id resolves to at least one family in Qt's application
            // font list.
            EXPECT_FALSE(QFontDatabase::applicationFontFamilies(fontId).isEmpty());
            EXPECT_EQ(manager.IndexOfFontFile(copy), index);
        }
        // Once the manager is destroyed, the same id must resolve to no family, in both
        // registration modes.
        EXPECT_TRUE(QFontDatabase::applicationFontFamilies(fontId).isEmpty()) << "mode " << mode;
    }
}

TEST(FontManager, PathThatIsNoFontFileFailsClearlyAndRecordsNothing)
{
    TTempFolder folder;
    const std::string text = (folder / "notes.ttf");
    WriteBytes(text, "This is a text file, not a font.\n");
    std::filesystem::create_directory((folder / "folder.ttf"));
    const std::string empty = (folder / "empty.otf");
    WriteBytes(empty, "");
    // The paths are a missing file, a directory, a text file, an empty file and an empty path;
    // each one has a font extension except the empty path.
    for (const std::string& path : { (folder / "missing.ttf"), (folder / "folder.ttf"), text, empty, std::string() }) {
        // A fresh manager for each path proves that the failed call itself recorded nothing.
        TFontManager manager;
        std::string error;
        EXPECT_EQ(manager.AddFontFile(path, kFontModePrivate, &error), -1) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(manager.FontCountAll(), 0) << path;
        EXPECT_EQ(manager.FontCountVisible(), 0) << path;
    }
}

TEST(FontManager, FailedReleaseKeepsTheRecord)
{
    TFontManager manager;
    manager.LoadInstalledFonts({ "Arial" });
    // Recorded, but never registered by this process: there is nothing to release.
    (void)manager.AddFont("Ghost", kFontModePrivate, "/no/such/ghost.ttf");
    EXPECT_FALSE(manager.RemoveFontFile("/no/such/ghost.ttf", kFontModePrivate));
    // Index 1, right after "Arial": the record survives the failed release.
    EXPECT_EQ(manager.IndexOfFontFile("/no/such/ghost.ttf"), 1);
    manager.DeleteFont(1, true);
    // Deleting with the second argument true goes through the same release, which fails, so the
    // record still stands at index 1.
    EXPECT_EQ(manager.IndexOfFontFile("/no/such/ghost.ttf"), 1);
    // One unknown path in the list is enough to make the whole call return false, and the count
    // stays at two.
    EXPECT_FALSE(manager.RemoveFontFiles({ "/no/such/ghost.ttf", "/other.ttf" }, kFontModePrivate));
    EXPECT_EQ(manager.FontCountAll(), 2);
}

TEST(FontManager, DeleteFontRebuildsTheVisibleList)
{
    TFontManager manager;
    manager.LoadInstalledFonts(kNames);
    manager.SetFilter("dejavu");
    ASSERT_EQ(VisibleNames(manager), (TStrArray { "DejaVu Sans", "DejaVu Sans Mono" }));
    // Deleting a font before the visible ones moves them up by one.
    manager.DeleteFont(0, false);
    EXPECT_EQ(VisibleNames(manager), (TStrArray { "DejaVu Sans", "DejaVu Sans Mono" }));
    // After the first deletion, index 2 holds "DejaVu Sans", so only the mono face stays visible.
    manager.DeleteFont(2, false);
    EXPECT_EQ(VisibleNames(manager), (TStrArray { "DejaVu Sans Mono" }));
    // Indexes below 0 or at the count are ignored, so only two of the nine fonts are gone.
    manager.DeleteFont(-1, false);
    manager.DeleteFont(manager.FontCountAll(), false);
    EXPECT_EQ(manager.FontCountAll(), int32_t(kNames.size()) - 2);
    TFMFontRec font;
    font.Name = "untouched";
    // An index outside the visible range returns false and leaves the output record as it was.
    EXPECT_FALSE(manager.GetVisibleFont(1, font));
    EXPECT_FALSE(manager.GetVisibleFont(-1, font));
    EXPECT_EQ(font.Name, "untouched");
}

TEST(FontManager, SourceVisibilityHidesSystemOrFileFonts)
{
    TFontManager manager;
    manager.LoadInstalledFonts({ "Arial" });
    (void)manager.AddFont("Type One", kFontModePrivate, "/fonts/t1.PFM|/fonts/t1.pfb");
    manager.SetVisibleSystemFonts(false);
    EXPECT_EQ(VisibleNames(manager), (TStrArray { "Type One" }));
    manager.SetVisibleSystemFonts(true);
    manager.SetVisibleFileFonts(false);
    EXPECT_EQ(VisibleNames(manager), (TStrArray { "Arial" }));
    // A Type 1 metrics file is found under the pair it is recorded as.
    EXPECT_EQ(manager.IndexOfFontFile("/fonts/t1.PFM"), 1);
    EXPECT_EQ(manager.FontAt(1).FileType, "PFB");
    // Only the first path of the pair, the metrics file, finds the record; the second path alone
    // finds nothing.
    EXPECT_EQ(manager.IndexOfFontFile("/fonts/t1.pfb"), -1);
}

TEST(FontManager, StylesFollowTheChosenFlags)
{
    TFontManager manager;
    manager.LoadInstalledFonts({ "A", "B" });
    // With no styles chosen there is still one style.
    EXPECT_EQ(manager.StyleCount(), 1);
    manager.SetStyles(false, true, false, true);
    ASSERT_EQ(manager.StyleCount(), 2);
    EXPECT_EQ(manager.Styles()[0].Bold, 1);
    EXPECT_EQ(manager.Styles()[0].Italic, 0);
    EXPECT_EQ(manager.Styles()[1].StyleNumber, 3);
    // Two fonts times two styles gives four.
    EXPECT_EQ(manager.StyleFontCountVisible(), 4);
}
