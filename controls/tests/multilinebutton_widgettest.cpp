// The multi-line check box and radio button: wrapping captions, the height they ask for, clicks on
// any line, the caption left as set, and screenshots in three languages on light and dark themes.
#include "controls/CheckBoxML.h"
#include "controls/RadioButtonML.h"
#include "controls/tests/ControlTestSupport.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>

using namespace rs;
using namespace rs::testing;

namespace {

// The room the style leaves the caption beside the indicator in a control of the given width.
template <class TButton> int CaptionRoom(TButton& button, int width)
{
    // The check box and the radio button ask the style for different content sub-elements, so the
    // base class of TButton chooses the one at compile time.
    const bool isCheckBox = std::is_base_of_v<QCheckBox, TButton>;
    QStyleOptionButton option;
    option.initFrom(&button);
    // Only the width of this rectangle matters for the result, since the call returns just the
    // width of the sub-element.
    option.rect = QRect(0, 0, width, 30);
    return button.style()
        ->subElementRect(isCheckBox ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, &button)
        .width();
}

// Words of four letters until the caption is about as wide as the given number of lines of room.
std::string CaptionOfLines(const QFontMetrics& metrics, int room, double lines)
{
    std::string caption = "word";
    // A word is added only while the caption with one more word stays narrower than room * lines,
    // so the result is the longest run of "word" that fits within that many lines of room.
    while (metrics.horizontalAdvance(QString::fromStdString(caption + " word")) < room * lines)
        caption += " word";
    return caption;
}

} // namespace

TEST(NormaliseMultiLineCaption, LineBreaksBecomeSingleBlanks)
{
    struct Case
    {
        const char* caption;
        const char* expected;
    };
    // Each line break, whether CRLF, a lone CR or a lone LF, becomes exactly one blank, and blanks
    // that were already there are kept as they are.
    const Case cases[] = {
        { "one line", "one line" },
        { "two\r\nlines", "two lines" },
        { "lone\rcarriage return", "lone carriage return" },
        { "lone\nline feed", "lone line feed" },
        { "\r\n\r\n", "  " }, // one pass: four blanks become two
        { "keeps  double  blanks without line breaks", "keeps  double  blanks without line breaks" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(NormaliseMultiLineCaption(c.caption), c.expected);
    }
}

TEST(CheckBoxML, ShortCaptionAsksForTheOrdinaryCheckBoxSize)
{
    TCheckBoxML multi;
    QCheckBox plain;
    EXPECT_TRUE(multi.WordWrap());
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*> { &multi, &plain }) {
        button->setFont(FixedFont());
        button->setText("Short");
    }
    // With a one-line caption the multi-line box gives the same size as a plain QCheckBox, and its
    // height for its own width is that same one-line height.
    EXPECT_EQ(multi.sizeHint(), plain.sizeHint());
    EXPECT_EQ(multi.heightForWidth(multi.sizeHint().width()), plain.sizeHint().height());
}

TEST(CheckBoxML, ThreeLineCaptionAsksForThreeLinesAndKeepsItsCaption)
{
    TCheckBoxML box;
    box.setFont(FixedFont());
    const QFontMetrics metrics(FixedFont());
    const int room = CaptionRoom(box, 200);
    // Text 2.6 lines wide fills two lines and part of a third, so the wrap comes out at three
    // lines without depending on exact rounding.
    const std::string words = CaptionOfLines(metrics, room, 2.6);
    // Line breaks in the caption are measured as blanks.
    std::string caption = words;
    // One blank becomes CRLF; the line count stays three only because the break is measured as a
    // single blank.
    caption.replace(caption.find(' '), 1, "\r\n");
    box.SetCaption(caption);
    const TStrArray lines = box.CaptionLines(200);
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(line)), room) << line;
    // Three lines of font height, with no extra spacing between them.
    EXPECT_EQ(box.heightForWidth(200), 3 * metrics.height());

    // Resizing, sizing and painting all run the wrapping code; the check after them shows that the
    // CRLF is still in the caption.
    box.resize(200, box.heightForWidth(200));
    (void)box.sizeHint();
    (void)Render(box);
    EXPECT_EQ(box.Caption(), caption); // sizing and painting leave the owner's caption alone
}

TEST(CheckBoxML, AClickOnTheSecondLineToggles)
{
    THost host(220, 100);
    auto* box = new TCheckBoxML(&host);
    box->setFont(FixedFont());
    box->SetCaption(CaptionOfLines(QFontMetrics(FixedFont()), CaptionRoom(*box, 200), 2.6));
    box->setGeometry(0, 0, 200, box->heightForWidth(200));
    const int lineHeight = QFontMetrics(FixedFont()).height();
    // The middle of line 2, well away from the indicator.
    const QPoint onLineTwo(120, lineHeight + lineHeight / 2);
    int clicks = 0;
    box->OnClick = [&](QWidget*) { ++clicks; };
    QTest::mouseClick(box, Qt::LeftButton, {}, onLineTwo);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(clicks, 1);

    auto* radio = new TRadioButtonML(&host);
    radio->setFont(FixedFont());
    // The same caption gives the radio button three lines too, so the same local point lands on
    // its second line.
    radio->SetCaption(box->Caption());
    radio->setGeometry(0, 50, 200, radio->heightForWidth(200));
    QTest::mouseClick(radio, Qt::LeftButton, {}, onLineTwo);
    EXPECT_TRUE(radio->isChecked());
}

TEST(CheckBoxML, WordWrapOffReturnsToTheOneLineSize)
{
    TCheckBoxML box;
    QCheckBox plain;
    box.setFont(FixedFont());
    plain.setFont(FixedFont());
    box.SetCaption("a caption long enough to wrap in a narrow control");
    plain.setText(box.text());
    // With wrapping off, the box stops reporting height-for-width and falls back to the plain
    // check box's one-line size hint.
    box.SetWordWrap(false);
    EXPECT_FALSE(box.hasHeightForWidth());
    EXPECT_EQ(box.sizeHint(), plain.sizeHint());
}

TEST(RadioButtonML, OddCaptionsAndWidthsGetAFiniteSize)
{
    struct Case
    {
        const char* name;
        const char* caption;
        int width;
        size_t lines;
    };
    // Odd widths still give a line list: width 0 puts each word on its own line, a negative width
    // does the same, and a word wider than the room stays whole on one line.
    const Case cases[] = {
        { "empty caption", "", 200, 0 },
        { "only line breaks give one blank line", "\r\n\r\n\n", 200, 1 },
        { "one over-wide word", "Donaudampfschifffahrtsgesellschaftskapitaen", 60, 1 },
        { "width 0 puts each word on a line", "one two three", 0, 3 },
        { "negative width", "one two", -5, 2 },
    };
    const int oneLine = QFontMetrics(FixedFont()).height();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRadioButtonML radio;
        radio.setFont(FixedFont());
        radio.SetCaption(c.caption);
        EXPECT_EQ(radio.CaptionLines(c.width).size(), c.lines);
        const int height = radio.heightForWidth(c.width);
        // Even with zero lines, as for the empty caption, the height is never below one line.
        EXPECT_GE(height, oneLine);
        EXPECT_GE(height, int(c.lines) * oneLine);
        // The width is clamped at 0 because a widget cannot be resized to a negative width.
        radio.resize(std::max(0, c.width), height);
        (void)Render(radio); // painting ends too
    }
}

TEST(CheckBoxML, ScreenshotsWrappingInEachLanguageAndTheme)
{
    for (const TScreenshotLanguage& language : kScreenshotLanguages) {
        for (const bool dark : { false, true }) {
            // SetSprLanguage changes the language for the whole process, so the last statement
            // puts English back for later tests.
            SetSprLanguage(language.Language);
            THost host(260, 10);
            host.setLayoutDirection(language.Direction);
            if (dark)
                host.setPalette(DarkPalette());
            auto* layout = new QVBoxLayout(&host);
            auto* check = new TCheckBoxML;
            check->SetCaption(Spr(443));
            check->setChecked(true);
            auto* withBreak = new TCheckBoxML;
            withBreak->SetCaption(Spr(431) + "\r\n" + Spr(432));
            auto* first = new TRadioButtonML;
            first->SetCaption(Spr(594));
            first->setChecked(true);
            auto* second = new TRadioButtonML;
            second->SetCaption(Spr(146));
            for (QWidget* widget : std::initializer_list<QWidget*> { check, withBreak, first, second })
                layout->addWidget(widget);
            layout->addStretch();
            // Sizing the host from the layout's height at 260 gives every wrapped caption room for
            // all of its lines before the screenshot.
            host.resize(260, layout->heightForWidth(260));
            SaveScreenshot(host, std::string("multi_line_buttons_") + language.Suffix + (dark ? "_dark" : ""));
            // After layout, each button is at least as tall as it asks to be at the width it was
            // given, so no line is clipped.
            for (const auto* button : std::initializer_list<const QAbstractButton*> { check, withBreak, first, second })
                EXPECT_GE(button->height(), button->heightForWidth(button->width())) << button->text().toStdString();
        }
    }
    SetSprLanguage(kLanguageIdEN);
}
