// Colour strings and text measuring.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <iterator>
#include <string>

#include "foundation/KVLGraphics.h"
#include "platform/Utf8.h"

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

// A name's bytes survive the trip into a box and back, whatever they are: bytes that are no UTF-8
// are held one for one and come back as they were; valid UTF-8 reads as the toolkit reads it.
TEST(NameBytesInABox, EveryNameComesBackByteForByte)
{
    struct TCase
    {
        std::string bytes;
        QString text;
    };
    const TCase cases[] = {
        { "a\xff", QStringLiteral("a") + QChar(0xDCFF) },
        { "a\xfe", QStringLiteral("a") + QChar(0xDCFE) },
        // A cut sequence and an overlong form hold each of their bytes.
        { "\xe2\x80 ", QString(QChar(0xDCE2)) + QChar(0xDC80) + QLatin1Char(' ') },
        { "\xc0\xaf", QString(QChar(0xDCC0)) + QChar(0xDCAF) },
        // An encoded surrogate is no UTF-8 either.
        { "\xed\xb3\xbf", QString(QChar(0xDCED)) + QChar(0xDCB3) + QChar(0xDCBF) },
        { "d\u00e9j\u00e0 \u0645\u0644\u0641 \U0001F600\u202E",
            QString::fromUtf8("d\u00e9j\u00e0 \u0645\u0644\u0641 \U0001F600\u202E") },
        { std::string("nul\0byte", 8), QStringLiteral("nul") + QChar(0) + QStringLiteral("byte") },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(NameBytesToQString(c.bytes), c.text);
        EXPECT_EQ(NameBytesFromQString(c.text), c.bytes);
    }
    // Any other unpaired surrogate, which no name puts there, reads as U+FFFD.
    EXPECT_EQ(NameBytesFromQString(QString(QChar(0xD800)) + QLatin1Char('x') + QChar(0xDC10)), "\uFFFDx\uFFFD");

    // Many generated names: every one comes back; a valid one reads as QString::fromUtf8 reads it.
    uint32_t seed = 77;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0xFF;
    };
    const char pieces[][5] = { "a", "/", "\xc3\xa9", "\xe2\x80\xae", "\xf0\x9f\x98\x80", "\xd9\x85" };
    for (int round = 0; round < 20000; ++round) {
        std::string name;
        const uint32_t length = next() % 12;
        for (uint32_t i = 0; i < length; ++i) {
            const uint32_t pick = next();
            if (pick < 128)
                name += pieces[pick % std::size(pieces)];
            else
                name += char(next());
        }
        const QString text = NameBytesToQString(name);
        ASSERT_EQ(NameBytesFromQString(text), name) << round;
        if (IsValidUTF8(name)) {
            ASSERT_EQ(text, QString::fromUtf8(name.data(), qsizetype(name.size()))) << round;
        }
    }
}
