// The font preview list, the font chooser and the font-name edit: selection by clicks and keys,
// zooming, the measured last page, the chooser's answer, its filter controls and its second
// opening, and screenshots of the chooser with its advanced panel and of the font-name edit.
#include "controls/FontListBox.h"
#include "controls/FontNameEditSpr.h"
#include "controls/KVLFontSelectDialog.h"
#include "controls/KVLFontSelectDialogSpr.h"

#include "controls/tests/ControlTestSupport.h"
#include "foundation/KVLFileChooser.h"
#include "foundation/KVLGraphics.h"

#include <QCheckBox>
#include <QDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <memory>

using namespace rs;
using namespace rs::testing;

namespace {

// Answers the font chooser by running the test's steps on its window instead of showing it.
class TChooserDriver : public TDialogService
{
public:
    // Records each request and returns whatever Act gives; the second parameter is not called, so
    // no window is shown. Act has to be set before Execute, as an empty std::function throws when
    // called.
    TDialogAnswer Show(const TDialogRequest& request, const std::function<TDialogAnswer()>&) override
    {
        Requests.push_back(request);
        return Act();
    }
    // The test's steps, run while the chooser's window exists; they choose the answer Execute
    // receives.
    std::function<TDialogAnswer()> Act;
    // Every request seen, in order, so tests can check how many openings there were and what each
    // asked for.
    std::vector<TDialogRequest> Requests;
};

// Builds an answer with a modal result and optional text; the other fields keep their defaults.
TDialogAnswer Answer(int32_t modalResult, const std::string& text = {})
{
    TDialogAnswer answer;
    answer.ModalResult = modalResult;
    answer.Text = text;
    return answer;
}

// A list of count rows in DejaVu Sans; odd rows hold a three-line sample.
void FeedRows(TFontListBox& list, int32_t count, std::vector<int32_t>* asked = nullptr)
{
    // Owner data has to be on before SetCount, since without it the count is ignored, as
    // RowsNeedOwnerData shows.
    list.SetOwnerData(true);
    list.OnData = [asked](QWidget*, std::string& fontName, std::string& text, std::string& subTitle, TFontStyles&,
                      int32_t index) {
        // Records the row asked for, so a test can see which rows were measured again.
        if (asked)
            asked->push_back(index);
        fontName = "DejaVu Sans";
        // Odd rows get three CRLF-separated lines and even rows one: index 3 gives three lines,
        // index 4 gives "row 4".
        text = index % 2 ? "one\r\ntwo\r\nthree" : "row " + std::to_string(index);
        subTitle = "row " + std::to_string(index);
    };
    list.SetCount(count);
}

void Wheel(QWidget& widget, int delta, Qt::KeyboardModifiers modifiers)
{
    // One notch is 120 in the vertical angle delta, placed at (10, 10) inside the widget;
    // sendEvent delivers it at once, so the effect can be checked on the next line.
    QWheelEvent event(QPointF(10, 10), widget.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
        modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

// The y in the middle of the row, from the heights painting stored.
int RowMiddle(const TFontListBox& list, int32_t row)
{
    // Sums the heights stored by the last paint from TopRow up to the row, so it needs a Render
    // first: heights 30 and 40 put row 1's middle at 30 + 20 = 50.
    int y = 0;
    for (int32_t r = list.TopRow(); r < row; ++r)
        y += list.ItemInfo(r).Height;
    return y + list.ItemInfo(row).Height / 2;
}

template <class T> T* Find(QDialog* window, const char* name)
{
    // The check is non-fatal, so a missing child is reported by name and the step goes on with
    // null.
    T* child = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

} // namespace

TEST(FontListBox, RowsNeedOwnerData)
{
    TFontListBox list;
    list.SetCount(5);
    // Without owner data the count of 5 is ignored.
    EXPECT_EQ(list.Count(), 0);
    list.SetOwnerData(true);
    list.SetCount(5);
    EXPECT_EQ(list.Count(), 5);
}

TEST(FontListBox, ClicksSelectRowsShiftClickSelectsARangeAndAClickBelowClears)
{
    TFontListBox list;
    list.resize(300, 600);
    FeedRows(list, 8);
    list.SetMultiSelect(true);
    list.show();
    (void)Render(list);
    // Clicking row 0 selects it and sets InitialFontName from the row's font.
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(20, RowMiddle(list, 0)));
    EXPECT_EQ(list.ItemIndex(), 0);
    EXPECT_EQ(list.InitialFontName, "DejaVu Sans");
    // Shift extends from row 0 to row 5, so rows 0 to 5 inclusive are selected and 6 and 7 are
    // not.
    QTest::mouseClick(&list, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, RowMiddle(list, 5)));
    EXPECT_EQ(list.ItemIndex(), 5);
    for (int32_t row = 0; row < 8; ++row)
        EXPECT_EQ(list.ItemInfo(row).Selected, row <= 5) << row;

    // Eight rows end above the bottom edge of a 600-pixel list.
    ASSERT_LT(RowMiddle(list, 7) + list.ItemInfo(7).Height, 590);
    // y 595 lies below the last row, and the click there clears the whole selection and leaves
    // ItemIndex at -1.
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(20, 595));
    EXPECT_EQ(list.ItemIndex(), -1);
    for (int32_t row = 0; row < 8; ++row)
        EXPECT_FALSE(list.ItemInfo(row).Selected) << row;
}

TEST(FontListBox, ArrowKeysStartAtTheFirstRowAndStopThere)
{
    TFontListBox list;
    FeedRows(list, 4);
    std::vector<std::string> reported;
    list.OnSelectFont = [&](QWidget*, const std::string& name) { reported.push_back(name); };
    // The list is never shown; Down with nothing selected picks row 0, and Up at row 0 stays there
    // without a second report.
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.ItemIndex(), 0);
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(list.ItemIndex(), 0);
    // A row that was never painted still reports its font.
    EXPECT_EQ(reported, (std::vector<std::string> { "DejaVu Sans" }));
    // End goes to the last of the four rows, index 3.
    QTest::keyClick(&list, Qt::Key_End);
    EXPECT_EQ(list.ItemIndex(), 3);
}

TEST(FontListBox, CtrlWheelZoomsAndMeasuresTheRowsAgain)
{
    TFontListBox list;
    list.resize(300, 200);
    FeedRows(list, 30);
    list.show();
    // After a notch each way the size reads 1, so the notch down stops at 1.
    Wheel(list, 120, Qt::ControlModifier);
    EXPECT_EQ(list.FontSize(), 1);
    Wheel(list, -120, Qt::ControlModifier);
    EXPECT_EQ(list.FontSize(), 1);

    list.SetFontSize(8);
    (void)Render(list);
    const int smallMaximum = list.ScrollBar()->maximum();
    const int32_t smallHeight = list.ItemInfo(0).Height;
    for (int i = 0; i < 12; ++i)
        Wheel(list, 120, Qt::ControlModifier);
    // From 8, twelve notches up reach 20, one point per notch.
    EXPECT_EQ(list.FontSize(), 20);
    (void)Render(list);
    // Taller rows: fewer of them fit on the last page, so the scroll range grows, and clicks find
    // the rows where they are drawn now.
    EXPECT_GT(list.ItemInfo(0).Height, smallHeight);
    EXPECT_GT(list.ScrollBar()->maximum(), smallMaximum);
    // Rows start at y 0 with row 0 on top, so its last pixel is height - 1 and the next y is row
    // 1.
    EXPECT_EQ(list.RowAt(list.ItemInfo(0).Height - 1), 0);
    EXPECT_EQ(list.RowAt(list.ItemInfo(0).Height), 1);
}

TEST(FontListBox, LastPageIsMeasuredRowByRowWithAndWithoutSubtitles)
{
    for (const bool subTitles : { false, true }) {
        TFontListBox list;
        list.resize(300, 200);
        list.SetShowSubTitle(subTitles);
        std::vector<int32_t> asked;
        FeedRows(list, 30, &asked);
        list.show();
        (void)Render(list);
        // The scroll bar ends where the last full page starts, not at the last row alone.
        EXPECT_LT(list.ScrollBar()->maximum(), 29) << subTitles;
        // Thirty rows don't fit in 200 pixels, so the maximum is above 0, yet below 29 because the
        // whole last page fits under it.
        EXPECT_GT(list.ScrollBar()->maximum(), 0) << subTitles;

        // Heights forgotten, names kept: each row of the last page is asked for again and measured
        // with its own sample, three lines or one.
        list.SetSpacingBetweenItems(6);
        asked.clear();
        (void)Render(list);
        // Row 29 is odd, with a three-line sample, and row 28 even, with one line, so 29 must come
        // out taller once both are measured again.
        EXPECT_NE(std::find(asked.begin(), asked.end(), 29), asked.end());
        EXPECT_NE(std::find(asked.begin(), asked.end(), 28), asked.end());
        EXPECT_GT(list.ItemInfo(29).Height, list.ItemInfo(28).Height) << subTitles;
    }
}

TEST(FontListBox, SelectionColourFollowsTheBackground)
{
    TFontListBox list;
    // A mid-grey background gives a selection 50 darker per channel: 0x80 - 50 = 0x4E.
    list.SetBackgroundColor(0x808080);
    EXPECT_EQ(list.SelectionColor(), QColor(0x4E, 0x4E, 0x4E));
    list.SetBackgroundColor(0x102030);
    // A dark background gives a selection 50 lighter; the low byte is red, so 0x102030 gives red
    // 0x30 + 50.
    EXPECT_EQ(list.SelectionColor(), QColor(0x30 + 50, 0x20 + 50, 0x10 + 50));
    list.SetBackgroundColor(clWhite);
    // On white the highlight colour is used as given, again with the low byte as red.
    list.SetHighlightColor(0xFFEBD7);
    EXPECT_EQ(list.SelectionColor(), QColor(0xD7, 0xEB, 0xFF));
    // The palette's own colours: neither the base nor the full highlight, so the text stays legible.
    list.SetBackgroundColor(clDefault);
    list.SetHighlightColor(clDefault);
    EXPECT_NE(list.SelectionColor(), list.palette().color(QPalette::Base));
    EXPECT_NE(list.SelectionColor(), list.palette().color(QPalette::Highlight));
}

TEST(FontSelectDialog, OkAtOnceKeepsTheInitialFont)
{
    // With true the chooser has an Advanced button, as the advanced-controls test shows.
    TFontSelectDialog dialog(true);
    TChooserDriver driver;
    TScopedDialogService scope(driver);
    driver.Act = [&] {
        // The window exists while the chooser is answered, and its removal is checked after
        // Execute.
        EXPECT_NE(dialog.Window(), nullptr);
        return Answer(mrOK);
    };
    EXPECT_TRUE(dialog.Execute());
    // Arial is the initial font when none was set, and it is sent as the request's default text.
    EXPECT_EQ(dialog.InitialFont, "Arial");
    ASSERT_EQ(driver.Requests.size(), 1u);
    EXPECT_EQ(driver.Requests[0].Kind, dkInput);
    EXPECT_EQ(driver.Requests[0].Variant, kInputKindFontName);
    EXPECT_EQ(driver.Requests[0].DefaultText, "Arial");
    // The window is freed when it closes.
    EXPECT_EQ(dialog.Window(), nullptr);

    // Even on cancel the answer's text becomes InitialFont, while Execute returns false.
    driver.Act = [&] { return Answer(mrCancel, "DejaVu Serif"); };
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.InitialFont, "DejaVu Serif");
}

TEST(FontSelectDialog, ExampleTextReplacesOnlyTheLowerCasePlaceholder)
{
    TFontSelectDialog dialog(true);
    TChooserDriver driver;
    TScopedDialogService scope(driver);
    driver.Act = [&] {
        Find<QLineEdit>(dialog.Window(), "ed_example")->setText("%name% %NAME% %name%");
        auto* list = Find<TFontListBox>(dialog.Window(), "lb_fonts");
        EXPECT_GT(list->Count(), 0);
        std::string name, text, subTitle;
        TFontStyles styles = 0;
        // OnData is called directly for row 0, so no painting is needed to see the substituted
        // text.
        list->OnData(list, name, text, subTitle, styles, 0);
        EXPECT_FALSE(name.empty());
        // The name is drawn written out; the name the row chooses stays bare.
        EXPECT_EQ(text, ShownName(name) + " %NAME% " + ShownName(name));
        // Only the lower-case %name% is replaced; %NAME% stays as typed.
        EXPECT_EQ(subTitle, ShownName(name));
        return Answer(mrCancel);
    };
    EXPECT_FALSE(dialog.Execute());
}

TEST(FontSelectDialog, SwitchesAndFilterNarrowTheListAndASecondOpeningStartsAfresh)
{
    TFontSelectDialog dialog(true);
    TChooserDriver driver;
    TScopedDialogService scope(driver);
    // Counted before opening, when no switch or filter narrows the fonts.
    const int32_t all = dialog.FontManager().FontCountAll();
    driver.Act = [&] {
        auto* list = Find<TFontListBox>(dialog.Window(), "lb_fonts");
        EXPECT_EQ(list->Count(), all);
        Find<QCheckBox>(dialog.Window(), "cb_fixedwidth")->setChecked(false);
        Find<QCheckBox>(dialog.Window(), "cb_variablewidth")->setChecked(false);
        // Both width switches off leave no row, so the filter set next narrows an already empty
        // list.
        EXPECT_EQ(list->Count(), 0);
        Find<QLineEdit>(dialog.Window(), "ed_filter")->setText("dejavu");
        return Answer(mrCancel);
    };
    EXPECT_FALSE(dialog.Execute());
    // After cancel the manager keeps the narrowing from the closed window.
    EXPECT_EQ(dialog.FontManager().FontCountVisible(), 0);

    // The new window shows every switch ticked and an empty filter; the list matches them.
    driver.Act = [&] {
        EXPECT_TRUE(Find<QCheckBox>(dialog.Window(), "cb_fixedwidth")->isChecked());
        EXPECT_TRUE(Find<QLineEdit>(dialog.Window(), "ed_filter")->text().isEmpty());
        EXPECT_EQ(Find<TFontListBox>(dialog.Window(), "lb_fonts")->Count(), all);
        return Answer(mrCancel);
    };
    EXPECT_FALSE(dialog.Execute());
    // The second window reset switches and filter, and the manager shows every font again.
    EXPECT_EQ(dialog.FontManager().FontCountVisible(), all);
}

TEST(FontSelectDialog, FilterChangeThatKeepsTheCountStillResetsTheRows)
{
    // Two installed fonts whose names occur in no other font name: each filter keeps one row.
    const QStringList families = QFontDatabase::families();
    QStringList unique;
    for (const QString& family : families) {
        // Skips names with a comma or semicolon or a leading dash, so each kept name is typed into
        // the filter as a single plain term.
        if (family.contains(',') || family.contains(';') || family.startsWith('-'))
            continue;
        const auto matches = std::count_if(families.begin(), families.end(),
            [&](const QString& other) { return other.toUpper().contains(family.toUpper()); });
        // The count includes the family itself, so 1 means no other family contains this name,
        // ignoring case.
        if (matches == 1)
            unique.append(family);
    }
    if (unique.size() < 2)
        GTEST_SKIP() << "fewer than two fonts with names of their own";
    TFontSelectDialog dialog(true);
    TChooserDriver driver;
    TScopedDialogService scope(driver);
    driver.Act = [&] {
        auto* filter = Find<QLineEdit>(dialog.Window(), "ed_filter");
        auto* list = Find<TFontListBox>(dialog.Window(), "lb_fonts");
        filter->setText(unique[0]);
        EXPECT_EQ(list->Count(), 1);
        list->SelectIndex(0, true);
        EXPECT_EQ(list->ItemIndex(), 0);
        // The count stays 1, yet the row must be reset: without that, the selection of the first
        // font would carry over to the second.
        filter->setText(unique[1]);
        EXPECT_EQ(list->Count(), 1);
        // The one row now stands for another font: nothing of the old row may remain.
        EXPECT_EQ(list->ItemIndex(), -1);
        EXPECT_FALSE(list->ItemInfo(0).Selected);
        return Answer(mrCancel);
    };
    EXPECT_FALSE(dialog.Execute());
}

TEST(FontSelectDialog, DeletedFontsLeaveTheOpenListPaintable)
{
    TFontSelectDialog dialog(true);
    TChooserDriver driver;
    TScopedDialogService scope(driver);
    driver.Act = [&] {
        QDialog* window = dialog.Window();
        window->show();
        (void)Render(*window);
        // The list still counts the deleted fonts until the next filter change.
        const int32_t count = dialog.FontManager().FontCountAll();
        for (int32_t i = 0; i < count; ++i)
            dialog.FontManager().DeleteFont(0, false);
        EXPECT_EQ(dialog.FontManager().FontCountVisible(), 0);
        (void)Render(*window);
        auto* list = Find<TFontListBox>(window, "lb_fonts");
        // End on a list that still counts deleted fonts must leave the window paintable on the
        // next render.
        QTest::keyClick(list, Qt::Key_End);
        (void)Render(*window);
        return Answer(mrOK);
    };
    EXPECT_TRUE(dialog.Execute());
}

TEST(FontSelectDialog, AdvancedControlsShowOnlyThroughTheAdvancedButton)
{
    for (const bool withButton : { false, true }) {
        TFontSelectDialog dialog(withButton);
        TChooserDriver driver;
        TScopedDialogService scope(driver);
        driver.Act = [&] {
            QDialog* window = dialog.Window();
            window->show();
            QApplication::processEvents();
            auto* advanced = Find<QPushButton>(window, "bt_advanced");
            // The button exists in both cases but shows only when the dialog was built with true;
            // the panel starts hidden either way.
            EXPECT_EQ(advanced->isVisible(), withButton);
            EXPECT_EQ(advanced->text(), "Advanced...");
            EXPECT_FALSE(Find<QWidget>(window, "pa_advanced")->isVisible());
            if (withButton) {
                const int width = window->width();
                advanced->click();
                EXPECT_TRUE(Find<QWidget>(window, "pa_advanced")->isVisible());
                EXPECT_FALSE(advanced->isVisible());
                // Opening the panel hides the button and widens the window by exactly 200 pixels.
                EXPECT_EQ(window->width(), width + 200);
            }
            return Answer(mrCancel);
        };
        EXPECT_FALSE(dialog.Execute());
    }
}

TEST(FontSelectDialog, TypingInTheNameEditWinsOverTheListSelection)
{
    TFontSelectDialog dialog(true);
    TChooserDriver driver;
    TScopedDialogService scope(driver);
    driver.Act = [&] {
        QDialog* window = dialog.Window();
        window->show();
        window->activateWindow();
        auto* name = Find<QLineEdit>(window, "ed_name");
        name->setFocus();
        QApplication::processEvents();
        auto* list = Find<TFontListBox>(window, "lb_fonts");
        // The typing part runs only if the edit really got the focus; otherwise only the check
        // after it runs.
        if (name->hasFocus()) {
            name->deselect();
            // Cursor at the end with nothing selected, so "My" is appended to "Arial" instead of
            // replacing it.
            name->end(false);
            QTest::keyClicks(name, "My");
            list->SelectIndex(0, true);
            QTest::keyClick(list, Qt::Key_Down);
            // While the focus is in the edit, selecting and moving in the list leave the typed
            // name alone.
            EXPECT_EQ(name->text(), "ArialMy");
        }
        // Without the focus in the edit, a selected row names the font.
        list->setFocus();
        // Home selects row 0, and that row's font name replaces the edit's text.
        QTest::keyClick(list, Qt::Key_Home);
        EXPECT_EQ(name->text().toStdString(), list->ItemInfo(0).FontName);
        return Answer(mrOK);
    };
    EXPECT_TRUE(dialog.Execute());
    EXPECT_FALSE(dialog.InitialFont.empty());
}

TEST(FontSelectDialogSpr, TextsFollowTheLanguageButTheClassNamesStay)
{
    // German texts; the captions come from the language table, while the class names Serif and
    // Sans Serif are fixed strings.
    SetSprLanguage(kLanguageIdDE);
    TFontSelectDialogSpr dialog(false);
    EXPECT_EQ(dialog.StrCaption, Spr(511));
    EXPECT_EQ(dialog.StrFilterDesMultiCommaSemicolon, Spr(76));
    EXPECT_EQ(dialog.StrThick, Spr(553));
    EXPECT_EQ(dialog.StrSerif, "Serif");
    EXPECT_EQ(dialog.StrSansSerif, "Sans Serif");
    // English again, so later tests see the default language.
    SetSprLanguage(kLanguageIdEN);
}

TEST(FontNameEditSpr, ChosenFontBecomesTheNameAndIsReported)
{
    TFontNameEditSpr edit;
    int changes = 0;
    edit.OnChange = [&](QWidget* sender) {
        EXPECT_EQ(sender, &edit);
        ++changes;
    };
    edit.SetFontName("Arial");
    EXPECT_EQ(edit.text(), "Arial");
    // The tooltip shows the name in its written-out form, the text itself stays bare, and setting
    // the name counts as one change.
    EXPECT_EQ(edit.toolTip(), ShownNameText("Arial"));
    EXPECT_EQ(changes, 1);

    TChooserDriver driver;
    TScopedDialogService scope(driver);
    driver.Act = [] { return Answer(mrCancel, "DejaVu Serif"); };
    edit.Button()->click();
    // Cancel keeps the name and reports no change; the request's default text is the current name.
    EXPECT_EQ(edit.FontName(), "Arial");
    ASSERT_EQ(driver.Requests.size(), 1u);
    EXPECT_EQ(driver.Requests[0].DefaultText, "Arial");

    driver.Act = [] { return Answer(mrOK, "DejaVu Serif"); };
    edit.Button()->click();
    EXPECT_EQ(edit.FontName(), "DejaVu Serif");
    EXPECT_EQ(edit.toolTip(), ShownNameText("DejaVu Serif"));
    // OK writes the chosen font, updates the tooltip and reports one more change, two in all.
    EXPECT_EQ(changes, 2);

    QTest::keyClicks(&edit, " X");
    EXPECT_EQ(edit.FontName(), "DejaVu Serif X");
    // Two keystrokes, each a change: 2 + 2 = 4.
    EXPECT_EQ(changes, 4);
}

TEST(FontNameEditSpr, EditFreedWhileTheChooserIsOpenIsNotTouchedAfterwards)
{
    // Held by unique_ptr so Act can delete the host, and the edit with it, while the chooser is
    // open.
    auto host = std::make_unique<THost>();
    auto* edit = new TFontNameEditSpr(host.get());
    int changes = 0;
    edit->OnChange = [&](QWidget*) { ++changes; };
    TChooserDriver driver;
    TScopedDialogService scope(driver);
    driver.Act = [&] {
        host.reset();
        return Answer(mrOK, "DejaVu Serif");
    };
    edit->Button()->click();
    EXPECT_FALSE(host);
    // The host is gone and OnChange was not called, so the OK answer did not reach the freed edit.
    EXPECT_EQ(changes, 0);
}

TEST(FontSelectDialog, ScreenshotsWithTheAdvancedPanel)
{
    struct TShot
    {
        LanguageId Language;
        const char* Suffix;
        bool Dark;
    };
    const TShot shots[] = {
        { kLanguageIdEN, "en", false },
        { kLanguageIdDE, "de", false },
        { kLanguageIdAR, "ar", false },
        { kLanguageIdEN, "dark", true },
    };
    for (const TShot& shot : shots) {
        SetSprLanguage(shot.Language);
        TFontSelectDialogSpr dialog(true);
        dialog.InitialFont = "DejaVu Sans";
        // Arabic is drawn right-to-left, and the mirroring is checked below.
        dialog.BiDiMode = shot.Language == kLanguageIdAR ? Qt::RightToLeft : Qt::LeftToRight;
        TChooserDriver driver;
        TScopedDialogService scope(driver);
        driver.Act = [&] {
            QDialog* window = dialog.Window();
            if (shot.Dark)
                window->setPalette(DarkPalette());
            window->show();
            Find<QPushButton>(window, "bt_advanced")->click();
            // Unchecking this switch and selecting row 1 give each screenshot the same list state.
            Find<QCheckBox>(window, "cb_others")->setChecked(false);
            Find<TFontListBox>(window, "lb_fonts")->SelectIndex(1, true);
            SaveScreenshot(*window, std::string("fontdialog_") + shot.Suffix);
            const QImage image = Render(*window);
            if (shot.Dark) {
                // Under the dark palette no black pixels may appear in the rendered window.
                EXPECT_EQ(CountBlackPixels(image), 0);
            }
            if (shot.Language == kLanguageIdAR) {
                // Mirrored: the advanced panel stands left of the list, OK at the right.
                EXPECT_LT(Find<QWidget>(window, "pa_advanced")->mapTo(window, QPoint()).x(),
                    Find<QWidget>(window, "lb_fonts")->mapTo(window, QPoint()).x());
                EXPECT_GT(Find<QWidget>(window, "bt_ok")->x(), Find<QWidget>(window, "bt_advanced")->x());
            }
            return Answer(mrCancel);
        };
        EXPECT_FALSE(dialog.Execute());
    }
    SetSprLanguage(kLanguageIdEN);
}

TEST(FontNameEditSpr, ScreenshotsLeftToRightAndMirrored)
{
    for (const bool rightToLeft : { false, true }) {
        THost host(220, 40);
        host.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        TFontNameEditSpr edit(&host);
        edit.SetFontName("DejaVu Sans");
        // Only the width changes; the edit keeps its own height.
        edit.setGeometry(10, 8, 200, edit.height());
        host.show();
        SaveScreenshot(host, rightToLeft ? "fontnameedit_ar" : "fontnameedit_en");
        const int buttonX = edit.Button()->x();
        // The button is in the left half of the edit exactly when the layout is right-to-left.
        EXPECT_EQ(buttonX < edit.width() / 2, rightToLeft);
    }
}
