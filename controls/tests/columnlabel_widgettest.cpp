// The column label: splitting the caption into rows and cells, reading the cells' codes, where the
// columns start, the height it asks for, and formatted tables rendered on light and dark themes.
#include "controls/ColumnLabel.h"

#include "controls/tests/ControlTestSupport.h"

using namespace rs;
using namespace rs::testing;

// Rows break only at a CR LF pair and cells at a tab, so a lone CR or LF stays inside its cell,
// and an empty caption still gives one row holding one empty cell. A #CLS# at the start of a row
// is cut from the text and marked true in the skip entry at the same position, while the same text
// later in a cell is kept as it stands.
TEST(SplitColumnLabelCaption, RowsAtCrLfCellsAtTabAndSkipMarkersRemoved)
{
    struct Case
    {
        const char* name;
        std::string caption;
        TStrArray2D rows;
        TBooleanArray2D skips;
    };
    // The last case shows that bytes which are no UTF-8 are split at the tab and kept byte for
    // byte.
    const Case cases[] = {
        { "empty caption", "", { { "" } }, { { false } } },
        { "one cell", "plain", { { "plain" } }, { { false } } },
        { "rows and cells", "a\tb\r\nc", { { "a", "b" }, { "c" } }, { { false, false }, { false } } },
        { "empty line", "a\r\n\r\nb", { { "a" }, { "" }, { "b" } }, { { false }, { false }, { false } } },
        { "marker", "#CLS#Heading\tx", { { "Heading", "x" } }, { { true, false } } },
        { "bare marker", "#CLS#", { { "" } }, { { true } } },
        { "marker only at the start", "a#CLS#", { { "a#CLS#" } }, { { false } } },
        { "lone CR and LF stay in the cell", "a\rb\nc", { { "a\rb\nc" } }, { { false } } },
        { "bytes that are no UTF-8", std::string("\xFF\xFE\t\x80", 4), { { "\xFF\xFE", "\x80" } },
            { { false, false } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows left from an earlier caption are replaced, not added to.
        TStrArray2D rows { { "old" }, { "rows" } };
        // skips starts with one true entry, so a case expecting false shows that the flags are
        // rebuilt, not kept from the earlier caption.
        TBooleanArray2D skips { { true } };
        SplitColumnLabelCaption(c.caption, rows, skips);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(skips, c.skips);
    }
}

TEST(ParseColumnLabelCell, CodesBeforeTheFirstBlank)
{
    struct Case
    {
        const char* cell;
        const char* text;
        bool bold;
        std::optional<TColor> color;
    };
    // Codes are read only from a leading run of backslash codes ended by the first blank, and that
    // run is cut from the text. With no blank (\bnoblank) the cell stays whole and unformatted,
    // and codes inside the text are not read. \b sets bold. \c takes six hex digits in red, green,
    // blue order and stores them reversed, so FF0000 gives 0x0000FF and 00ff80 gives 0x80FF00. A
    // bad \c clears a colour set before it, and an unknown code, \bb included, sets nothing.
    const Case cases[] = {
        { "\\b word", "word", true, std::nullopt },
        { "\\cFF0000 red", "red", false, TColor(0x0000FF) },
        { "\\b\\c00ff80 both", "both", true, TColor(0x80FF00) },
        { "\\cXYZXYZ bad digits", "bad digits", false, std::nullopt },
        { "\\c0000FF\\cGGGGGG last bad wins", "last bad wins", false, std::nullopt },
        { "\\c12345 too short", "too short", false, std::nullopt },
        { "\\c#12345 hash", "hash", false, std::nullopt },
        { "\\x\\bb unknown codes", "unknown codes", false, std::nullopt },
        { "\\bnoblank", "\\bnoblank", false, std::nullopt },
        { "\\ ", "", false, std::nullopt },
        { "plain \\b text", "plain \\b text", false, std::nullopt },
        { "", "", false, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const TColumnLabelCellFormat format = ParseColumnLabelCell(c.cell);
        EXPECT_EQ(format.Text, c.text);
        EXPECT_EQ(format.Bold, c.bold);
        EXPECT_EQ(format.Color, c.color);
    }
}

TEST(ColumnLabel, ColumnsStartAfterTheWidestCellPlusTwenty)
{
    TColumnLabel label;
    label.setFont(FixedFont());
    const QFontMetrics metrics(FixedFont());
    label.SetCaption("Name\tx\r\nLonger name\ty\tz");
    // FixedFont gives x and y the same advance, so one width stands for the second column; z sets
    // no start because no column follows it.
    const int first = std::max(metrics.horizontalAdvance("Name"), metrics.horizontalAdvance("Longer name")) + 20;
    const int second = metrics.horizontalAdvance("x") + 20;
    // Starts add up from 0: the second column begins after the widest first cell plus 20, and the
    // third after the widest second cell plus 20.
    EXPECT_EQ(label.ColumnStarts(), (TIntArray { 0, first, first + second }));

    // A marked heading, however wide, moves no column.
    label.SetCaption("#CLS#A heading much wider than every column below it\r\nName\tx\r\nLonger name\ty\tz");
    EXPECT_EQ(label.ColumnStarts(), (TIntArray { 0, first, first + second }));
    // The stored row holds the heading without its marker.
    EXPECT_EQ(label.Rows()[0][0], "A heading much wider than every column below it");

    // A fixed width spaces the columns evenly whatever their text, and -1 returns to the measured
    // widths.
    label.SetFixedColumnWidth(100);
    EXPECT_EQ(label.ColumnStarts(), (TIntArray { 0, 100, 200 }));
    label.SetFixedColumnWidth(-1);
    EXPECT_EQ(label.ColumnStarts()[1], first);
}

TEST(ColumnLabel, AsksForOneLinePerRow)
{
    TColumnLabel label;
    label.setFont(FixedFont());
    // One row is the single-line height of "Wg" in the label's font, and the hint is that height
    // times the number of rows.
    const int line = QFontMetrics(FixedFont()).size(Qt::TextSingleLine, "Wg").height();
    EXPECT_EQ(label.sizeHint().height(), line); // the empty caption is one row
    label.SetCaption("no breaks and no tabs");
    EXPECT_EQ(label.sizeHint().height(), line);
    label.SetCaption("a\r\nb\r\nc");
    EXPECT_EQ(label.sizeHint().height(), 3 * line);
    // Caption gives back the text as set, CR LF pairs included, not a form rebuilt from the rows.
    EXPECT_EQ(label.Caption(), "a\r\nb\r\nc");
}

namespace {

// Counts the pixels whose red, green and blue match the colour exactly, with alpha ignored, so
// blended edge pixels of text do not count.
int CountPixels(const QImage& image, const QColor& color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == color.rgb() ? 1 : 0;
    return count;
}

} // namespace

TEST(ColumnLabel, FormattingUsesTheThemeColourExceptForExplicitCodes)
{
    // The label is a child of host, which deletes it. With a dark palette, any near-black pixel
    // would mean a cell was drawn without the theme's text colour.
    THost host(300, 40);
    host.setPalette(DarkPalette());
    auto* label = new TColumnLabel(&host);
    label->setGeometry(0, 0, 300, 40);
    label->SetFormattingEnabled(true);
    label->SetCaption("\\b Bold\t\\cFF0000 Red\t\\cQQQQQQ Bad\tPlain");
    const QImage image = Render(host);
    EXPECT_EQ(CountNearBlackPixels(image), 0); // plain, bold and bad-code cells in the light text colour
    EXPECT_GT(CountPixels(image, QColor(0xFF, 0, 0)), 0); // the explicit colour stays

    // Without formatting the codes are drawn as they stand: the row is wider.
    label->SetFormattingEnabled(false);
    // Drawn as plain text, the \cFF0000 code sets no colour, so no pure red pixel is left.
    EXPECT_EQ(CountPixels(Render(host), QColor(0xFF, 0, 0)), 0);
}

// Captions that are only a marker, a lone backslash, codes with no text or bad digits, lone CR and
// LF, empty rows and cells, or bytes that are no UTF-8 must paint and still ask for a height above
// zero.
TEST(ColumnLabel, OddCaptionsPaintWithoutFailing)
{
    THost host(200, 60);
    auto* label = new TColumnLabel(&host);
    label->setGeometry(0, 0, 200, 60);
    label->SetFormattingEnabled(true);
    for (const std::string& caption : { std::string("#CLS#"), std::string("\\"), std::string("\\b"),
             std::string("\\c \\cZZ \\b\\b\\b x"), std::string("lone\rCR\tlone\nLF"), std::string("\r\n\r\n\t\t"),
             std::string("\xC3\x28\t\xF0\x9F\x98", 6) }) {
        SCOPED_TRACE(caption);
        label->SetCaption(caption);
        (void)Render(host);
        EXPECT_GT(label->sizeHint().height(), 0);
    }
}

TEST(ColumnLabel, ScreenshotsOfAFormattedTable)
{
    // Each screenshot language is shot on the light and on the dark theme. The language is set
    // before the caption is built, because Spr reads the current table.
    for (const TScreenshotLanguage& language : kScreenshotLanguages) {
        for (const bool dark : { false, true }) {
            SetSprLanguage(language.Language);
            THost host(10, 10);
            host.setLayoutDirection(language.Direction);
            if (dark)
                host.setPalette(DarkPalette());
            auto* label = new TColumnLabel(&host);
            label->SetFormattingEnabled(true);
            // A marked bold heading that moves no column, a bold header row, and then two data
            // rows: the first has a valid colour code, and the second has bad digits that fall
            // back to the theme colour.
            label->SetCaption("#CLS#\\b " + Spr(11) + "\r\n\\b " + Spr(9) + "\t\\b " + Spr(12) + "\r\n" + Spr(431)
                + "\t\\c2080E0 " + Spr(97) + "\r\n" + Spr(432) + "\t\\cZZZZZZ " + Spr(149));
            // The label is sized to its own hint, and the host gets an 8 pixel margin on every
            // side, so the shot holds the whole table.
            label->move(8, 8);
            label->resize(label->sizeHint());
            host.resize(label->width() + 16, label->height() + 16);
            if (dark) {
                EXPECT_EQ(CountNearBlackPixels(Render(host)), 0);
            }
            SaveScreenshot(host, std::string("column_label_") + language.Suffix + (dark ? "_dark" : ""));
        }
    }
    // Later tests expect English texts, so the language is reset after the loop.
    SetSprLanguage(kLanguageIdEN);
}
