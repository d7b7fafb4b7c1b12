// The input controls of the options panel's kinds: the check panel, the expandable panel with its
// drag strip and plus button, the date-time edit in the locale's order, the edit with a button and
// the colour edit; with screenshots of each in English, German, Arabic and dark.
#include "controls/CheckBoxML.h"
#include "controls/CheckPanel.h"
#include "controls/ColorEdit.h"
#include "controls/DateTimeEdit.h"
#include "controls/EditWithButton.h"
#include "controls/ExpandablePanel.h"
#include "controls/ImageCheckBox.h"
#include "controls/RawPanel.h"

#include "controls/tests/ControlTestSupport.h"
#include "foundation/KVLBasicConversions.h"
#include "foundation/KVLFileChooser.h"
#include "foundation/KVLGraphics.h"
#include "platform/DialogService.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace rs;
using namespace rs::testing;

namespace {

TDateTime At(int year, int month, int day, int hour, int minute, int second)
{
    return ComposeDateTime(*TryEncodeDate(year, month, day), *TryEncodeTime(hour, minute, second, 0));
}

// A locale for the test's scope, put back afterwards.
class TScopedLocale
{
public:
    explicit TScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~TScopedLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

} // namespace

TEST(CheckPanel, TickingSwitchesOnAndOpensWhileTheHeaderOnlyOpens)
{
    TCheckPanel panel;
    panel.show();
    // A new panel has its own body, open, and is not ticked.
    ASSERT_NE(panel.Tab(), nullptr);
    EXPECT_TRUE(panel.Tab()->AutoCreated());
    EXPECT_TRUE(panel.Open());
    EXPECT_FALSE(panel.Checked());
    int changes = 0;
    panel.OnChange = [&](QWidget* sender) {
        EXPECT_EQ(sender, &panel);
        ++changes;
    };
    panel.SetOpen(false);
    QTest::mouseClick(panel.HeaderCheckBox(), Qt::LeftButton, {}, QPoint(8, panel.HeaderCheckBox()->height() / 2));
    EXPECT_TRUE(panel.Checked());
    EXPECT_TRUE(panel.Open());
    EXPECT_TRUE(panel.Tab()->isVisible());
    EXPECT_EQ(changes, 1);
    // A press on the header beside the check box toggles the body and nothing else.
    QTest::mousePress(panel.Header(), Qt::LeftButton, {}, QPoint(panel.Header()->width() - 30, 2));
    EXPECT_FALSE(panel.Open());
    EXPECT_TRUE(panel.Checked());
    EXPECT_EQ(changes, 1);
    // The arrow opens it again; unticking in code closes it and is reported.
    QTest::mousePress(panel.Arrow(), Qt::LeftButton);
    EXPECT_TRUE(panel.Open());
    panel.SetChecked(false);
    EXPECT_FALSE(panel.Open());
    EXPECT_EQ(changes, 2);
    // A second body is an ordinary child.
    auto* second = new TCheckPanelTab(&panel);
    EXPECT_NE(panel.Tab(), second);
}

TEST(CheckPanel, RightToLeftPutsTheArrowAtTheLeftEnd)
{
    THost host(200, 60);
    host.setLayoutDirection(Qt::RightToLeft);
    auto* panel = new TCheckPanel(&host);
    panel->resize(200, 60);
    host.show();
    QApplication::processEvents();
    EXPECT_LT(panel->Arrow()->x(), panel->HeaderCheckBox()->x());
}

TEST(ExpandablePanel, TheStripDragsTheHeightAndThePlusOpensTheEditor)
{
    THost host(200, 400);
    auto* panel = new TExpandablePanel(&host);
    panel->resize(150, 150);
    host.show();
    // 3 pixels above the bottom edge, moved down by 40 in small steps.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(50, 147));
    for (int y = 157; y <= 187; y += 10)
        QTest::mouseMove(panel, QPoint(50, y));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(50, 187));
    EXPECT_EQ(panel->height(), 190);
    // Dragged far up it stops at its minimum and keeps a strip to catch.
    panel->setMinimumHeight(35);
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(50, 187));
    QTest::mouseMove(panel, QPoint(50, -300));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(50, -300));
    EXPECT_EQ(panel->height(), 35);
    // A right button starts no drag.
    QTest::mousePress(panel, Qt::RightButton, {}, QPoint(50, 32));
    QTest::mouseMove(panel, QPoint(50, 100));
    QTest::mouseRelease(panel, Qt::RightButton, {}, QPoint(50, 100));
    EXPECT_EQ(panel->height(), 35);
    // The corner press is the plus button, not a drag.
    panel->ShowButtonPlus = true;
    int plus = 0;
    panel->OnButtonPlusClick = [&](QWidget*) { ++plus; };
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(panel->width() - 5, panel->height() - 5));
    QTest::mouseMove(panel, QPoint(panel->width() - 5, 100));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(panel->width() - 5, 100));
    EXPECT_EQ(plus, 1);
    EXPECT_EQ(panel->height(), 35);
}

TEST(DateTimeEdit, TheFormatFollowsTheLocalesOrderWithFixedWidthsAndTheTwentyFourHourClock)
{
    EXPECT_EQ(DateTimeEditDisplayFormat(QLocale(QLocale::German, QLocale::Germany)), "dd.MM.yyyy HH:mm:ss");
    EXPECT_EQ(DateTimeEditDisplayFormat(QLocale(QLocale::English, QLocale::UnitedStates)), "MM/dd/yyyy HH:mm:ss");
    const TScopedLocale american(QLocale(QLocale::English, QLocale::UnitedStates));
    TDateTimeEdit edit;
    const TDateTime newYearsEve = At(2024, 12, 31, 23, 59, 59);
    edit.SetDateTime(newYearsEve);
    EXPECT_EQ(edit.text(), "12/31/2024 23:59:59");
    EXPECT_EQ(edit.DateTime(), newYearsEve);
    EXPECT_EQ(edit.DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20241231235959");
    // Eight digits are a day at midnight; a text that forms no date keeps the value.
    edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20240131");
    EXPECT_EQ(edit.DateTime(), At(2024, 1, 31, 0, 0, 0));
    for (const char* bad : { "2024x131", "20241399000000", "" }) {
        edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(bad);
        EXPECT_EQ(edit.DateTime(), At(2024, 1, 31, 0, 0, 0)) << bad;
    }
}

TEST(DateTimeEdit, FinishingAnEditReportsAChangedValueOnce)
{
    const TScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    THost host;
    auto* edit = new TDateTimeEdit(&host);
    edit->SetDateTime(At(2024, 1, 31, 0, 0, 0));
    std::vector<TDateTime> reported;
    edit->OnDateTimeChange = [&](QWidget*, TDateTime value) { reported.push_back(value); };
    host.show();
    // The user's edit arrives as a changed value of the field; finishing twice reports it once.
    edit->setDateTime(QDateTime(QDate(2024, 10, 31), QTime(10, 0, 0)));
    EXPECT_EQ(edit->text(), "31.10.2024 10:00:00");
    emit edit->editingFinished();
    emit edit->editingFinished();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], At(2024, 10, 31, 10, 0, 0));
}

TEST(EditWithButton, TypingUpdatesValueAndHintAndTheButtonIsReported)
{
    TEditWithButton edit;
    int changes = 0;
    int buttons = 0;
    edit.OnChange = [&](QWidget*) { ++changes; };
    edit.OnButtonClick = [&](QWidget* sender) {
        EXPECT_EQ(sender, &edit);
        ++buttons;
    };
    edit.SetValue("/tmp");
    EXPECT_EQ(edit.Edit()->text(), "/tmp");
    EXPECT_EQ(edit.Edit()->toolTip(), ShownNameText("/tmp"));
    EXPECT_EQ(changes, 0);
    QTest::keyClicks(edit.Edit(), "/a");
    EXPECT_EQ(edit.Value(), "/tmp/a");
    EXPECT_EQ(edit.Edit()->toolTip(), ShownNameText("/tmp/a"));
    EXPECT_EQ(changes, 2);
    edit.Button()->click();
    EXPECT_EQ(buttons, 1);
}

// A folder's bytes that are no UTF-8 stay in the value after the user typed behind them, and the
// hint writes them out as the folder dialog does.
TEST(EditWithButton, AFoldersBytesThatAreNoUtf8SurviveTyping)
{
    TEditWithButton edit;
    edit.SetValue("/tmp/a\xff");
    EXPECT_EQ(edit.Edit()->toolTip().toStdString(), ShownName("/tmp/a\xff"));
    QTest::keyClicks(edit.Edit(), "/b");
    EXPECT_EQ(edit.Value(), "/tmp/a\xff/b");
    EXPECT_EQ(edit.Edit()->toolTip().toStdString(), ShownName("/tmp/a\xff/b"));
}

TEST(ColorEdit, TakesValidColoursOnlyAndShowsThemInAReadableColour)
{
    TColorEdit edit;
    EXPECT_EQ(edit.Edit()->text(), "#FFFFFF");
    EXPECT_EQ(edit.ColorAsHexColor(), "FFFFFF");
    int changes = 0;
    edit.OnChange = [&](QWidget*) { ++changes; };
    edit.SetColorAsHexColor(" #0000ff ");
    EXPECT_EQ(edit.ColorAsTColor(), 0xFF0000u);
    EXPECT_EQ(edit.Edit()->text(), "#0000FF");
    EXPECT_EQ(edit.Edit()->palette().color(QPalette::Base), QColor(0, 0, 255));
    EXPECT_EQ(edit.Edit()->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(changes, 1);
    // Five digits, other letters and pasted words change nothing.
    for (const char* bad : { "#12345", "GGGGGG", "hello" })
        edit.SetColorAsHexColor(bad);
    QTest::keyClicks(edit.Edit(), "G#");
    QApplication::clipboard()->setText(QStringLiteral("hello"));
    edit.Edit()->paste();
    EXPECT_EQ(edit.Edit()->text(), "#0000FF");
    EXPECT_EQ(edit.ColorAsHexColor(), "0000FF");
    EXPECT_EQ(changes, 1);
    // A typed colour is taken and written in its normal form once, with one event.
    edit.Edit()->clear();
    QTest::keyClicks(edit.Edit(), "00ff0");
    EXPECT_EQ(changes, 1);
    QTest::keyClick(edit.Edit(), Qt::Key_0);
    EXPECT_EQ(edit.Edit()->text(), "#00FF00");
    EXPECT_EQ(edit.ColorAsTColor(), 0x00FF00u);
    EXPECT_EQ(changes, 2);
}

TEST(ColorEdit, TheDialogAnswersTheColourAndCancellingKeepsIt)
{
    TAnsweringDialogs answerer;
    const TScopedDialogService scoped(answerer);
    TColorEdit edit;
    edit.SetColorAsHexColor("123456");
    answerer.Answer = { mrCancel, "ABCDEF", {}, false };
    edit.Button()->click();
    ASSERT_EQ(answerer.Requests.size(), 1u);
    EXPECT_EQ(answerer.Requests[0].Kind, dkSelectColor);
    EXPECT_EQ(answerer.Requests[0].DefaultText, "123456");
    EXPECT_EQ(edit.ColorAsHexColor(), "123456");
    answerer.Answer = { mrOK, "ABCDEF", {}, false };
    edit.Button()->click();
    EXPECT_EQ(edit.ColorAsHexColor(), "ABCDEF");
}

TEST(OptionInputScreenshots, EachInputInEachLanguageAndDark)
{
    const auto shoot = [](const std::string& name, int height, auto make) {
        return ScreenshotsInEachLanguage(name, 260, height, [&](THost& host, LanguageId language) {
            auto* layout = new QVBoxLayout(&host);
            layout->addWidget(make(language));
        });
    };
    QImage dark = shoot("checkpanel", 90, [](LanguageId) {
        auto* panel = new TCheckPanel;
        panel->SetCaption(Spr(262));
        panel->SetChecked(true);
        auto* inner = new QVBoxLayout(panel->Tab());
        inner->addWidget(new TCheckBoxML(panel->Tab()));
        return panel;
    });
    EXPECT_EQ(CountBlackPixels(dark), 0);
    dark = shoot("expandablepanel", 120, [](LanguageId) {
        auto* panel = new TExpandablePanel;
        panel->ShowButtonPlus = true;
        panel->SetPreferredHeight(100);
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 11);
        auto* memo = new QPlainTextEdit(panel);
        memo->setPlainText(QStringLiteral("first line\nsecond line"));
        layout->addWidget(memo);
        return panel;
    });
    EXPECT_EQ(CountBlackPixels(dark), 0);
    dark = shoot("datetimeedit", 40, [](LanguageId) {
        auto* edit = new TDateTimeEdit;
        edit->SetDateTime(At(2024, 10, 15, 21, 5, 9));
        return edit;
    });
    EXPECT_EQ(CountBlackPixels(dark), 0);
    dark = shoot("editwithbutton", 40, [](LanguageId) {
        auto* edit = new TEditWithButton;
        edit->SetValue("/home/user/texts");
        return edit;
    });
    EXPECT_EQ(CountBlackPixels(dark), 0);
    // The colour edit's text is black on its own white; nothing else is.
    dark = shoot("coloredit", 40, [](LanguageId) {
        auto* edit = new TColorEdit;
        edit->SetColorAsHexColor("FFFFFF");
        return edit;
    });
    EXPECT_GT(CountBlackPixels(dark), 0);
    dark = shoot("coloredit_blue", 40, [](LanguageId) {
        auto* edit = new TColorEdit;
        edit->SetColorAsHexColor("3D6EA8");
        return edit;
    });
    EXPECT_EQ(CountBlackPixels(dark), 0);
}
