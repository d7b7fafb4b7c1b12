// The control arranger, the control helpers and the font helpers on real widgets, and a form built
// with them in three languages and on a dark theme.
#include "controls/KVLControlArranger.h"

#include "controls/CheckBoxML.h"
#include "controls/FontHelpers.h"
#include "controls/IDComboBox.h"
#include "controls/KVLControlHelpers.h"
#include "controls/PaddingButton.h"
#include "controls/RadioButtonML.h"
#include "controls/RawPanel.h"
#include "controls/tests/ControlTestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace rs;
using namespace rs::testing;

namespace {

// Makes a bare child of the given size, so the arranger tests measure only the arranger's own gaps
// and spacing.
QWidget* Box(QWidget* parent, int width, int height)
{
    auto* widget = new QWidget(parent);
    widget->resize(width, height);
    return widget;
}

// The size is set in pixels, not points, so advances do not depend on the screen's DPI. The
// SizeButton test asserts them: ten digits at 10 px advance 60, so each digit is 6 wide.
QFont MonoFont(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

TEST(ControlArranger, PlacesLinesBelowWithGapsAndSpaces)
{
    QWidget form;
    TControlArranger arranger;
    QWidget* first = Box(&form, 50, 21);
    QWidget* second = Box(&form, 50, 21);
    QWidget* third = Box(&form, 50, 21);
    // PlaceBelow moves down from the current line's top by that line's height plus the 7-pixel
    // gap. The very first control lands at the cursor, (0, 0); the second lands at 0 + 21 + 7 =
    // 28.
    arranger.PlaceBelow(first);
    EXPECT_EQ(first->pos(), QPoint(0, 0));
    arranger.PlaceBelow(second);
    EXPECT_EQ(second->pos(), QPoint(0, 28));
    // AddSpace adds 18 to the current line's top, 28 + 18 = 46, so the next PlaceBelow still adds
    // the last height and the gap on top of that.
    arranger.AddSpace();
    EXPECT_EQ(arranger.CurrentTop, 46);
    arranger.PlaceBelow(third);
    EXPECT_EQ(third->pos(), QPoint(0, 74)); // 46 + 21 + 7
    EXPECT_EQ(arranger.GetNextTop(), 74 + 21 + 7);

    // A half space is 9 and a third space is 6, both added to the current line's top of 74.
    arranger.AddHalfSpace();
    arranger.AddThirdSpace();
    EXPECT_EQ(arranger.CurrentTop, 74 + 9 + 6);
    arranger.MoveTo(5, 200); // closes the line: the next control goes exactly to the cursor
    arranger.PlaceBelow(first);
    EXPECT_EQ(first->pos(), QPoint(5, 200));
    // PlaceRight goes to the right of the last control on the same line: 5 + 50 wide + 7 gap = 62.
    arranger.PlaceRight(second);
    EXPECT_EQ(second->pos(), QPoint(5 + 50 + 7, 200));
    arranger.ResetLeft();
    // After ResetLeft the next PlaceRight starts again at the container's left edge, with no gap
    // before it.
    arranger.PlaceRight(third);
    EXPECT_EQ(third->pos(), QPoint(0, 200));
    // Null entries are skipped. The only real control goes one line below 200, at 200 + 21 + 7 =
    // 228.
    arranger.PlaceControlsBelow({ nullptr, first, nullptr });
    EXPECT_EQ(first->pos(), QPoint(0, 228));
}

TEST(ControlArranger, CentresRowsOnTheTallestControl)
{
    struct Case
    {
        const char* name;
        int tallHeight;
        int shortHeight;
        int shortOffset;
    };
    const Case cases[] = {
        { "a difference of 4 gives 2", 25, 21, 2 },
        { "a difference of 3 rounds toward zero to 1", 24, 21, 1 },
        { "equal heights share the top", 21, 21, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget form;
        TControlArranger arranger;
        arranger.MoveTo(10, 40);
        QWidget* shorter = Box(&form, 30, c.shortHeight);
        QWidget* taller = Box(&form, 40, c.tallHeight);
        // The shorter control is moved down by half the height difference, using integer division.
        // The arranger's left stays at its start, so a row does not shift the next line.
        arranger.PlaceRow(shorter, taller);
        EXPECT_EQ(taller->pos(), QPoint(10 + 30 + 7, 40));
        EXPECT_EQ(shorter->pos(), QPoint(10, 40 + c.shortOffset));
        EXPECT_EQ(arranger.LastHeight, c.tallHeight);
        // LastWidth is the position after the trailing gap, from the container's edge.
        EXPECT_EQ(arranger.LastWidth, 10 + 30 + 7 + 40 + 7);
        EXPECT_EQ(arranger.CurrentLeft, 10);
    }
}

TEST(ControlArranger, PlaceRowRightContinuesTheLine)
{
    QWidget form;
    TControlArranger arranger;
    QWidget* label = Box(&form, 60, 20);
    QWidget* a = Box(&form, 30, 20);
    QWidget* b = Box(&form, 30, 26);
    arranger.PlaceBelow(label);
    // The row continues to the right of the label, at 60 + 7 = 67. The null is skipped. The
    // 20-high box is centred on the 26-high one: (26 - 20) / 2 = 3.
    arranger.PlaceRowRight(a, nullptr, b);
    EXPECT_EQ(a->pos(), QPoint(67, 3));
    EXPECT_EQ(b->pos(), QPoint(67 + 37, 0));
}

TEST(ControlArranger, SizesButtonsToTheirCaptionInTheirOwnFont)
{
    QWidget form;
    TControlArranger arranger;
    auto* narrow = new QPushButton(QStringLiteral("Yes"), &form);
    narrow->setFont(MonoFont(11));
    auto* wide = new QPushButton(QStringLiteral("0000000000"), &form);
    wide->setFont(MonoFont(10));
    // These asserts pin the font metrics the expected widths are built on; if the font is missing,
    // the test stops here instead of failing on widths.
    ASSERT_EQ(narrow->fontMetrics().horizontalAdvance(narrow->text()), 20);
    ASSERT_EQ(wide->fontMetrics().horizontalAdvance(wide->text()), 60);
    // The width is the caption's advance in the button's own font plus 13 on each side, but never
    // below 75.
    arranger.SizeButton(narrow);
    arranger.SizeButton(wide);
    EXPECT_EQ(narrow->width(), 75); // 20 + 26 is below the minimum
    EXPECT_EQ(wide->width(), 86); // 60 + 2 x 13

    // A large bold caption is measured as drawn and never clipped.
    auto* bold = new QPushButton(QStringLiteral("0000000000"), &form);
    QFont boldFont = MonoFont(20);
    boldFont.setBold(true);
    bold->setFont(boldFont);
    arranger.SizeButton(bold);
    EXPECT_EQ(bold->width(), bold->fontMetrics().horizontalAdvance(bold->text()) + 26);
}

TEST(ControlArranger, ArrangesButtonsFromTheFirstGivenOnesOwnLeft)
{
    QWidget form;
    TControlArranger arranger;
    auto* first = new QPushButton(QStringLiteral("OK"), &form);
    auto* second = new QPushButton(QStringLiteral("Cancel"), &form);
    first->move(40, 10);
    second->move(0, 50);
    // Nulls are skipped, and the row starts at the first real button's own x of 40. The expected
    // second x assumes the first ends up 75 wide. Each button keeps its own top, and LastWidth is
    // not changed.
    arranger.ArrangeButtonsInRow(nullptr, first, nullptr, second);
    EXPECT_EQ(first->pos(), QPoint(40, 10));
    EXPECT_EQ(second->pos(), QPoint(40 + 75 + 7, 50)); // tops stay
    EXPECT_EQ(arranger.LastWidth, 0);
}

TEST(ControlArranger, StretchesToTheParentOrItsVisibleArea)
{
    QWidget form;
    form.resize(300, 200);
    TControlArranger arranger;
    arranger.CurrentLeft = 12;
    QWidget* line = Box(&form, 10, 20);
    line->move(50, 30);
    // With false the control spans the whole parent: x 0, width 300. With true it is inset by the
    // arranger's left, 12, on both sides: width 300 - 2 × 12 = 276.
    arranger.StretchToParentWidth(line, false);
    EXPECT_EQ(line->geometry(), QRect(0, 30, 300, 20));
    arranger.StretchToParentWidth(line, true);
    EXPECT_EQ(line->geometry(), QRect(12, 30, 276, 20));

    QScrollArea area;
    area.resize(200, 100);
    auto* content = new QWidget;
    content->resize(400, 400);
    area.setWidget(content);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area.show();
    QWidget* inside = Box(content, 10, 20);
    // Inside a scroll area the width comes from the viewport. The vertical bar is always on, so
    // the viewport is narrower than the 200-wide area.
    arranger.StretchToParentWidth(inside, false);
    EXPECT_EQ(inside->width(), area.viewport()->width());
    EXPECT_LT(inside->width(), 200);
}

TEST(ControlHelpers, FitWidthToCaptionByKindOfControl)
{
    QWidget form;
    const QFont font = MonoFont(10);
    auto* checkBox = new QCheckBox(QStringLiteral("0000000000"), &form);
    checkBox->setFont(font);
    checkBox->resize(33, 20);
    // For a check box the result is the caption's advance, 60, plus 25, because that beats the
    // minimum of 50. With a minimum of 100, the minimum is returned instead.
    EXPECT_EQ(FitWidthToCaption(checkBox, 50, 13), 85); // 60 + 25
    EXPECT_EQ(checkBox->width(), 33); // a check box only reports
    EXPECT_EQ(FitWidthToCaption(checkBox, 100, 13), 100);

    auto* label = new QLabel(QStringLiteral("0000000000"), &form);
    label->setFont(font);
    // Unlike the check box, the label is resized to the width that is returned.
    EXPECT_EQ(FitWidthToCaption(label, 10, 5), 70);
    EXPECT_EQ(label->width(), 70);
    EXPECT_EQ(FitWidthToCaption(nullptr, 10, 5), 0);
}

TEST(ControlHelpers, HeightsAndTopsSkipNullEntries)
{
    QWidget form;
    QWidget* a = Box(&form, 10, 21);
    QWidget* b = Box(&form, 10, 30);
    a->move(0, 15);
    b->move(0, 10);
    EXPECT_EQ(GetMaxHeight({}), 0);
    EXPECT_EQ(GetMaxHeight({ nullptr, nullptr }), 0);
    // With nothing to measure, the minimum top is the largest int value, and the maximum height is
    // 0.
    EXPECT_EQ(GetMinTop({}), 2147483647);
    EXPECT_EQ(GetMinTop({ nullptr }), 2147483647);
    EXPECT_EQ(GetMaxControlHeight(nullptr, nullptr), 0);
    EXPECT_EQ(GetMaxControlHeight(nullptr, a, b), 30);
    EXPECT_EQ(GetMinTop({ a, nullptr, b }), 10);
    // Each control is centred on the tallest one, taking the smallest top as the row's top. For a:
    // 10 + (30 - 21) / 2 = 14. The tallest control, b, stays at 10.
    CenterControlsVertically({ a, nullptr, b });
    EXPECT_EQ(a->pos(), QPoint(0, 14)); // 10 + (30 - 21) / 2
    EXPECT_EQ(b->pos(), QPoint(0, 10));
}

TEST(ControlHelpers, SetCheckedWithoutEventsKeepsTheHandlersQuietAndInPlace)
{
    TCheckBoxML checkBox;
    int changes = 0;
    checkBox.OnChange = [&](QWidget*) { ++changes; };
    // The state changes but OnChange is not called. The next line shows that the handler is put
    // back afterwards, not dropped.
    SetCheckedWithoutEvents(&checkBox, true);
    EXPECT_TRUE(checkBox.isChecked());
    EXPECT_EQ(changes, 0);
    checkBox.setChecked(false); // the handler is still there
    EXPECT_EQ(changes, 1);

    TRadioButtonML radio;
    radio.OnChange = [&](QWidget*) { ++changes; };
    SetCheckedWithoutEvents(&radio, true);
    EXPECT_TRUE(radio.isChecked());
    EXPECT_EQ(changes, 1);

    QLabel label(QStringLiteral("label"));
    // Only check boxes and radio buttons are touched; anything else passes through unchanged.
    SetCheckedWithoutEvents(&label, true); // any other control is left alone
    EXPECT_EQ(label.text(), "label");
}

TEST(ControlHelpers, FillCheckBoxImageListAppendsUncheckedThenChecked)
{
    QList<QPixmap> images { QPixmap(4, 4) };
    // Two pictures are appended after whatever the list already holds, unchecked first, then
    // checked. They have the same size and different pixels.
    FillCheckBoxImageList(images);
    ASSERT_EQ(images.size(), 3);
    EXPECT_FALSE(images[1].isNull());
    EXPECT_EQ(images[1].size(), images[2].size());
    EXPECT_NE(images[1].toImage(), images[2].toImage());

    // On a dark theme the pictures stand on the dark base colour, not on white.
    THost host;
    host.setPalette(DarkPalette());
    QList<QPixmap> dark;
    // With a host given, the pictures take the host's palette. The pixel count below checks that
    // the unchecked box keeps no near-white background.
    FillCheckBoxImageList(dark, &host);
    ASSERT_EQ(dark.size(), 2);
    const QImage unchecked = dark[0].toImage();
    int white = 0;
    for (int y = 0; y < unchecked.height(); ++y)
        for (int x = 0; x < unchecked.width(); ++x)
            white += unchecked.pixelColor(x, y).lightness() > 0xF0 ? 1 : 0;
    EXPECT_EQ(white, 0);
}

TEST(FontHelpers, ChoosesTheFirstListedMonospaceFontThatIsInstalled)
{
    struct Case
    {
        const char* name;
        TStrArray installed;
        const char* expected;
    };
    const Case cases[] = {
        { "the list order wins over the installed order", { "Arial", "Courier New", "Consolas" }, "Consolas" },
        { "a match in the first entry counts", { "Courier New", "Arial" }, "Courier New" },
        { "no prefix matching", { "Courier New Baltic" }, "default" },
        { "exact case", { "consolas" }, "default" },
        { "the last listed name", { "Courier" }, "Courier" },
        { "nothing installed", {}, "default" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order that wins is the helper's own list of names: Consolas comes before Courier
        // New, and plain Courier is last. The installed list is matched only by whole name and
        // exact case.
        EXPECT_EQ(GetMonospaceFontName("default", c.installed), c.expected);
    }
}

TEST(FontHelpers, FontSizeForTextHeightIsTheSmallestSizeReachingIt)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    const int32_t atTen = GetTextHeightWg(font);
    font.setPointSize(11);
    ASSERT_GT(GetTextHeightWg(font), atTen);
    // The result is the smallest point size whose text height reaches the target. Size 10 gives
    // atTen exactly, and one pixel more needs size 11. Heights of zero or below give 1.
    EXPECT_EQ(GetFontSizeForTextHeight("DejaVu Sans", atTen), 10);
    EXPECT_EQ(GetFontSizeForTextHeight("DejaVu Sans", atTen + 1), 11);
    EXPECT_EQ(GetFontSizeForTextHeight("DejaVu Sans", 0), 1);
    EXPECT_EQ(GetFontSizeForTextHeight("DejaVu Sans", -7), 1);
    // A height no size reaches stops at the cap instead of searching forever.
    EXPECT_EQ(GetFontSizeForTextHeight("DejaVu Sans", 2147483647), kMaxFontSizeForTextHeight);
}

TEST(ControlHelpers, MonospaceFontOnlyWhenOneIsInstalled)
{
    QLabel reference(QStringLiteral("reference"));
    QFont referenceFont(QStringLiteral("DejaVu Sans"));
    referenceFont.setPointSize(14);
    reference.setFont(referenceFont);
    QLabel edit;
    const QFont before = edit.font();
    // With no monospace font installed, the edit keeps its font unchanged.
    SetMonospaceFont(&edit, TStrArray {});
    EXPECT_EQ(edit.font(), before);
    SetMonospaceFontMatchingHeight(TStrArray {}, &reference, &edit);
    EXPECT_EQ(edit.font(), before);

    SetMonospaceFont(&edit, { "Liberation Mono", "FreeMono" });
    EXPECT_EQ(edit.font().families().value(0), "Liberation Mono");
    QLabel other;
    // Null controls in the list are skipped. The others get Courier at the point size whose text
    // height matches the 14-point reference label's.
    SetMonospaceFontMatchingHeight({ "Courier" }, &reference, nullptr, &edit, &other);
    EXPECT_EQ(other.font().families().value(0), "Courier");
    EXPECT_EQ(other.font().pointSize(), GetFontSizeForTextHeight("Courier", GetTextHeightWg(referenceFont)));
}

namespace {

// A small options form as the dialogs built in code lay it out: a heading, a wrapping check box and
// radio button stretched across the form, a choice with a button beside it, and the dialog buttons.
void BuildForm(TRawPanel& form)
{
    form.resize(320, 10);
    TControlArranger arranger;
    arranger.SetStartPosition(12, 12);
    arranger.ResetToStart();

    auto* heading = new QLabel(QString::fromStdString(Spr(11)), &form);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    // A minimum and margin of 0 make the heading exactly as wide as its bold caption.
    FitWidthToCaption(heading, 0, 0);
    arranger.PlaceBelow(heading);

    for (QAbstractButton* button :
        std::initializer_list<QAbstractButton*> { new TCheckBoxML(&form), new TRadioButtonML(&form) }) {
        button->setText(QString::fromStdString(Spr(button->inherits("QCheckBox") ? 443 : 594)));
        button->resize(10, 10);
        arranger.StretchToParentWidth(button, true);
        // After stretching, the height is taken from heightForWidth, so a caption that wraps in a
        // longer language gets room for all of its lines.
        button->resize(button->width(), button->heightForWidth(button->width()));
        arranger.PlaceBelow(button);
    }

    auto* choice = new TIDComboBox(&form);
    choice->SetAllowEditing(false);
    for (const auto& [text, key] : { std::pair { 97, "keep" }, std::pair { 149, "ok" } })
        choice->setItemText(choice->AddItemSpr(text, key, text), QString::fromStdString(Spr(text)));
    choice->resize(150, choice->sizeHint().height());
    auto* more = new TPaddingButton(&form);
    more->setText(QString::fromStdString(Spr(16)));
    more->resize(more->sizeHint());
    // The combo box is 150 wide with its own hint height; the button beside it is sized to its
    // hint, and PlaceRow centres the shorter of the two.
    arranger.AddThirdSpace();
    arranger.PlaceRow(choice, more);

    auto* ok = new QPushButton(QString::fromStdString(Spr(149)), &form);
    auto* cancel = new QPushButton(QString::fromStdString(Spr(157)), &form);
    arranger.AddHalfSpace();
    arranger.PlaceButtonRow(ok, cancel);
    // The form grows to just below the last row, with 5 pixels to spare, so the bottom check below
    // holds.
    form.resize(form.width(), arranger.GetNextTop() + 5);
}

} // namespace

TEST(ControlArranger, BuildsAFormInEachLanguageAndTheme)
{
    for (const TScreenshotLanguage& language : kScreenshotLanguages) {
        SCOPED_TRACE(language.Suffix);
        SetSprLanguage(language.Language);
        for (const bool dark : { false, true }) {
            TRawPanel form;
            form.setAutoFillBackground(true);
            if (dark)
                form.setPalette(DarkPalette());
            BuildForm(form);
            // This mirrors the form for right-to-left languages. The direction check and the edge
            // checks then run on the mirrored positions.
            FlipControlForLanguage(form, language.Language);
            EXPECT_EQ(form.layoutDirection(), language.Direction);
            // No control runs past the form's edges, mirrored or not.
            for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                EXPECT_GE(child->x(), 0);
                EXPECT_LE(child->geometry().right(), form.width());
                EXPECT_LE(child->geometry().bottom(), form.height());
            }
            SaveScreenshot(form, std::string("arranger_form_") + language.Suffix + (dark ? "_dark" : ""));
        }
    }
    // The string language is global, so it is put back to English for the tests that follow in the
    // same run.
    SetSprLanguage(kLanguageIdEN);
}
