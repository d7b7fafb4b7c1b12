// Colour strings and text measuring.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>

#include "foundation/KVLGraphics.h"

using namespace rs;

namespace {

constexpr TColor Rgb(unsigned red, unsigned green, unsigned blue) { return TColor(red | green << 8 | blue << 16); }

} // namespace

TEST(IsHexColorText, WantsSixHexDigitsAfterEveryHashIsRemoved)
{
    struct TCase
    {
        const char* text;
        bool expected;
    };
    const TCase cases[] = {
        { "#A0b1C2", true },
        { "A0#b1C2", true },
        { "A0b1C2##", true },
        { "#A0B1C", false },
        { "#A0B1C2D3", false },
        { "#G0B1C2", false },
        { "", false },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsHexColorText(c.text), c.expected);
    }
}

TEST(HexColorTexts, RoundTripRedGreenBlue)
{
    const TColor orange = Rgb(255, 128, 0);
    EXPECT_EQ(ColorToHexText(orange), "FF8000");
    EXPECT_EQ(ColorToHexText(orange | 0xFF000000), "FF8000");
    EXPECT_EQ(HexTextToColorDef("#ff8000", clWhite), orange);
    EXPECT_EQ(HexTextToColorDef("orange", 0x123456), TColor(0x123456));
    EXPECT_EQ(HexTextToColor("0a0B0c"), Rgb(10, 11, 12));
    // Outside its contract the reading still yields a colour rather than failing.
    EXPECT_EQ(HexTextToColor("FF"), Rgb(255, 0, 0));
}

TEST(ContrastFontColor, WhiteOnDarkBlackOnLight)
{
    EXPECT_EQ(ContrastFontColor(clWhite), clBlack);
    EXPECT_EQ(ContrastFontColor(Rgb(0, 0, 255)), clWhite);
    EXPECT_EQ(ContrastFontColor(Rgb(0, 255, 0)), clBlack);
    // Exactly 128 counts as dark.
    EXPECT_EQ(ContrastFontColor(Rgb(128, 128, 128)), clWhite);
    EXPECT_EQ(ContrastFontColor(Rgb(129, 128, 128)), clBlack);
}

TEST(ShiftColorComponents, MovesEveryComponentByFifty)
{
    EXPECT_EQ(ShiftColorComponents(clBlack), Rgb(50, 50, 50));
    EXPECT_EQ(ShiftColorComponents(clWhite), Rgb(205, 205, 205));
    EXPECT_EQ(ShiftColorComponents(Rgb(50, 51, 100) | 0x80000000), Rgb(100, 1, 50));
}

TEST(WrapTextToWidth, JoinsWordsWhileTheLineFits)
{
    const QFontMetrics canvas(QApplication::font());
    const int fitsTwo = canvas.horizontalAdvance(QStringLiteral("a b"));
    TStrArray lines { "left over" };
    WrapTextToWidth("a b c", fitsTwo, canvas, lines);
    EXPECT_EQ(lines, (TStrArray { "a b", "c" }));
    WrapTextToWidth("a b c", canvas.horizontalAdvance(QStringLiteral("a")), canvas, lines);
    EXPECT_EQ(lines, (TStrArray { "a", "b", "c" }));
    WrapTextToWidth("incomprehensibilities", 5, canvas, lines);
    EXPECT_EQ(lines, (TStrArray { "incomprehensibilities" }));
    WrapTextToWidth("", 100, canvas, lines);
    EXPECT_TRUE(lines.empty());
}

TEST(GetTextWidthInFont, MeasuresInTheGivenFont)
{
    QFont font = QApplication::font();
    const int normal = GetTextWidthInFont(font, "ww");
    EXPECT_GT(normal, 0);
    EXPECT_EQ(GetTextWidthInFont(font, ""), 0);
    font.setPointSize(font.pointSize() * 3);
    EXPECT_GT(GetTextWidthInFont(font, "ww"), normal);
}
