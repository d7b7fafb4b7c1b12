// The options panel's input kinds on one tab: the check panel, the memos, the number, file-format,
// alignment and size-unit lists, the date-time edits and the folder edit. What each saves, loads and
// resets, which user actions raise which events, what a damaged settings file leaves behind, how the
// texts follow a language change, and a screenshot of every kind in English, German, Arabic and dark.
#include "controls/SettingsContainer.h"
#include "controls/SettingsContainerSpr.h"

#include "config/KVLDocINI.h"
#include "controls/AlignmentComboBox.h"
#include "controls/CheckBoxML.h"
#include "controls/CheckPanel.h"
#include "controls/DateTimeEdit.h"
#include "controls/EditWithButton.h"
#include "controls/ExpandablePanel.h"
#include "controls/FileFormatComboBox.h"
#include "controls/NumberComboBox.h"
#include "controls/SizeTypeComboBox.h"
#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/SettingsContainerTestPanel.h"
#include "foundation/KVLBasicConversions.h"
#include "foundation/KVLFileChooser.h"
#include "foundation/KVLGraphics.h"
#include "platform/DialogService.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace rs;
using namespace rs::testing;

namespace {

// Record ids of the one tab.
enum : int32_t {
    // Ids start at 1 and follow the order in which the records are added. The tests use them to
    // fetch each record's control and to match the id in every reported event.
    idCheckPanel = 1,
    idMemo,
    idMemoWithLabel,
    idNumber,
    idNumberWithLabel,
    idFormat,
    idFormatWithLabel,
    idAlignment,
    idSizeType,
    idDate,
    idDateWithLabel,
    idFolder,
};

// Adds the tab "inputs" with one record of every input kind; captions come from the text table.
void AddInputKinds(TTestPanel& panel)
{
    // Tab 0 is made active and open, so a fresh save writes active=1 and open=1 before any
    // record's key.
    panel.AddTabSpr(105, "inputs", 0, true, true, 0, 0, 0, false, false, false);
    panel.SetTabActive(0, true);
    panel.SetTabOpen(0, true);
    // The third argument is the caption's text id; the label test reads Spr(247) for the size
    // list. The last string is the default that a fresh save and a reset both write back.
    panel.AddControl(scKindCheckPanel, 0, 262, "", true, "checkpanel", idCheckPanel, 0, "0", false);
    panel.AddControl(scKindMemo, 0, -1, "", true, "memo", idMemo, 0, "", true);
    panel.AddControl(scKindMemoWithLabel, 0, 172, "", true, "memo2", idMemoWithLabel, 0, "", true);
    // 20 is both the integer and the text default. With the range set below, the list runs from 20
    // to 30, so index 3 later gives 23.
    panel.AddControl(scKindNumberComboBox, 0, -1, "", true, "number", idNumber, 20, "20", true);
    panel.AddControl(scKindNumberComboBoxWithLabel, 0, 162, "", true, "number2", idNumberWithLabel, 0, "0", true);
    panel.AddControl(scKindFileFormatComboBox, 0, -1, "", true, "format", idFormat, 0, "TXT", true);
    panel.AddControl(scKindFileFormatComboBoxWithLabel, 0, 247, "", true, "format2", idFormatWithLabel, 0, "PNG", true);
    panel.AddControl(scKindAlignmentComboBox, 0, 105, "", true, "align", idAlignment, 0, "left", true);
    panel.AddControl(scKindSizeTypeComboBox, 0, 247, "", true, "size", idSizeType, 0, "BestUnit", true);
    panel.AddControl(scKindDateTimeEdit, 0, -1, "", true, "date", idDate, 0, "20240131000000", true);
    panel.AddControl(
        scKindDateTimeEditWithLabel, 0, 172, "", true, "date2", idDateWithLabel, 0, "20241231235959", true);
    panel.AddControl(scKindFolderEdit, 0, 162, "", true, "folder", idFolder, 0, "/tmp", true);
    // The first number list is built before its range is known to be above the default one.
    panel.MutableRecord(idNumber)->ListA = { 20, 30, 1 };
    // This spans the whole int32 range with a step of 0. The first test expects exactly
    // TNumberComboBox::kMaxListedNumbers entries rather than every integer.
    panel.MutableRecord(idNumberWithLabel)->ListA = { 0, INT32_MAX, 0 };
    // A memo's ListA holds its preferred height, which the first test reads back as 60.
    panel.MutableRecord(idMemo)->ListA = { 60 };
    panel.MutableRecord(idMemoWithLabel)->ListA = { 50 };
    // The text profile takes any stored extension as it is, while the image profile keeps only
    // listed items. The damaged-file test relies on both behaviours.
    panel.MutableRecord(idFormat)->FileFormatProfile = ffpTextDefNew;
    panel.MutableRecord(idFormatWithLabel)->FileFormatProfile = ffpImgDefNew;
}

// This is the exact text that a fresh or reset panel saves. It uses CR LF line ends, puts the tab
// state first, then gives each record's key in the order added, each holding its default.
constexpr const char* kFreshSection
    = "[inputs]\r\nactive=1\r\nopen=1\r\ncheckpanel=0\r\nmemo=\r\nmemo2=\r\nnumber=20\r\n"
      "number2=0\r\nformat=TXT\r\nformat2=PNG\r\nalign=left\r\nsize=BestUnit\r\n"
      "date=20240131000000\r\ndate2=20241231235959\r\nfolder=/tmp\r\n";

class OptionsPanelInputKinds : public ::testing::Test
{
protected:
    // The language is set before the records are built so that captions come from the English
    // table. The handler is set before BuildControls so that an event raised while building would
    // be recorded too; the tests expect none.
    void SetUp() override
    {
        SetSprLanguage(kLanguageIdEN);
        AddInputKinds(panel);
        // Every report is appended with its id, text, integer and double value, in the order
        // raised. The tests compare their expectations against this list.
        panel.OnCustomTabValueChange
            = [this](QWidget*, int32_t id, const std::string& text, int32_t value, double valueDouble) {
                  events.push_back({ id, text, value, valueDouble });
              };
        panel.BuildControls();
        panel.SetLanguage(kLanguageIdEN);
    }
    // Puts the shared text language back to English, whatever a test changed.
    void TearDown() override { SetSprLanguage(kLanguageIdEN); }

    // dynamic_cast yields nullptr when the record's control has another class. The first test uses
    // this to check each kind's control type.
    template <class T> T* ControlOf(int32_t id) { return dynamic_cast<T*>(panel.Record(id).Control); }
    // A memo's control is a panel around the editor (the first test casts it to TExpandablePanel),
    // so the editor is looked up as its QPlainTextEdit child.
    QPlainTextEdit* MemoOf(int32_t id) { return panel.Record(id).Control->findChild<QPlainTextEdit*>(); }
    std::string LabelOf(int32_t id)
    {
        return qobject_cast<QLabel*>(panel.Record(id).CaptionLabel)->text().toStdString();
    }
    // Returns a parsed document, so a test can load any INI text in one call, including partial or
    // damaged text.
    static TDocINI Ini(const std::string& text)
    {
        TDocINI ini;
        ini.ParseIniText(text);
        return ini;
    }

    TTestPanel panel;
    // The fixture is rebuilt for each test, so this list starts empty every time.
    std::vector<TValueEvent> events;
};

} // namespace

// Checks the panel from SetUp control by control, then saves it untouched.
TEST_F(OptionsPanelInputKinds, EveryKindBuildsItsControlAndSavesItsDefaultExactly)
{
    EXPECT_NE(ControlOf<TCheckPanel>(idCheckPanel), nullptr);
    EXPECT_NE(MemoOf(idMemo), nullptr);
    EXPECT_NE(ControlOf<TDateTimeEdit>(idDate), nullptr);
    EXPECT_NE(ControlOf<TEditWithButton>(idFolder), nullptr);
    // A number combo box lists its range A[0]..A[1] set at once; a step of 0 counts as 1; the whole integer
    // range is built at once.
    EXPECT_EQ(ControlOf<TNumberComboBox>(idNumber)->itemText(0), "20");
    // The range 20..30 with step 1 gives 11 entries: 20, 21, and so on up to 30.
    EXPECT_EQ(ControlOf<TNumberComboBox>(idNumber)->count(), 11);
    EXPECT_EQ(ControlOf<TNumberComboBox>(idNumber)->Value(), 20);
    EXPECT_EQ(ControlOf<TNumberComboBox>(idNumberWithLabel)->count(), TNumberComboBox::kMaxListedNumbers);
    EXPECT_EQ(ControlOf<TFileFormatComboBox>(idFormatWithLabel)->Extension(), "PNG");
    // The minimum height is 35, while the preferred height is the 60 set in ListA.
    EXPECT_EQ(ControlOf<TExpandablePanel>(idMemo)->minimumHeight(), 35);
    EXPECT_EQ(ControlOf<TExpandablePanel>(idMemo)->PreferredHeight(), 60);
    // Saving untouched controls must write every default byte for byte.
    TDocINI ini;
    panel.SaveToINI(ini);
    EXPECT_EQ(ini.BuildIniText(), kFreshSection);
}

TEST_F(OptionsPanelInputKinds, LoadingAndResetPushValuesWithoutEventsAndSavedValuesReadBack)
{
    const std::string stored = "[inputs]\r\nactive=1\r\nopen=1\r\ncheckpanel=1\r\nmemo=a\r\nmemo2=\r\nnumber=25\r\n"
                               "number2=42\r\nformat=md\r\nformat2=bmp\r\nalign=center\r\nsize=MB\r\n"
                               "date=20240131000000\r\ndate2=20200229120000\r\nfolder=/home\r\n";
    // Loading is a program action, not a user change, so no event may be raised.
    panel.LoadFromINI(Ini(stored));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(ControlOf<TCheckPanel>(idCheckPanel)->Checked());
    EXPECT_EQ(MemoOf(idMemo)->toPlainText(), "a");
    EXPECT_EQ(ControlOf<TNumberComboBox>(idNumber)->currentText(), "25");
    EXPECT_EQ(ControlOf<TNumberComboBox>(idNumberWithLabel)->Value(), 42);
    // The lower-case "bmp" selects the "BMP - Bitmap" item, yet the save below still writes "bmp"
    // back unchanged.
    EXPECT_EQ(ControlOf<TFileFormatComboBox>(idFormatWithLabel)->currentText(), "BMP - Bitmap");
    // The text profile keeps "md" as given, although it is not the default.
    EXPECT_EQ(ControlOf<TFileFormatComboBox>(idFormat)->Extension(), "md");
    EXPECT_EQ(ControlOf<TAlignmentComboBox>(idAlignment)->Alignment(), taCenter);
    // Center reads as 2 here and right as 1 in the user-change test, so the items run left, right,
    // center.
    EXPECT_EQ(panel.GetControlValueInt(idAlignment, -1), 2);
    EXPECT_EQ(ControlOf<TSizeTypeComboBox>(idSizeType)->SizeType(), sizeTypeMB);
    EXPECT_EQ(
        ControlOf<TDateTimeEdit>(idDateWithLabel)->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20200229120000");
    EXPECT_EQ(ControlOf<TEditWithButton>(idFolder)->Value(), "/home");
    TDocINI saved;
    panel.SaveToINI(saved);
    // Saving right after a load must reproduce the loaded text byte for byte.
    EXPECT_EQ(saved.BuildIniText(), stored);
    // A reset returns every record to its default, also without events, and then saves as
    // kFreshSection.
    panel.ResetToDefaults();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ControlOf<TCheckPanel>(idCheckPanel)->Checked());
    EXPECT_EQ(ControlOf<TSizeTypeComboBox>(idSizeType)->SizeType(), sizeTypeBestUnit);
    EXPECT_EQ(ControlOf<TEditWithButton>(idFolder)->Value(), "/tmp");
    TDocINI reset;
    panel.SaveToINI(reset);
    EXPECT_EQ(reset.BuildIniText(), kFreshSection);
}

TEST_F(OptionsPanelInputKinds, UserChangesAreReportedWithTheirValues)
{
    // A click on the header check box is a user action and is reported with the text "1".
    ControlOf<TCheckPanel>(idCheckPanel)->HeaderCheckBox()->click();
    auto* number = ControlOf<TNumberComboBox>(idNumber);
    // In Qt, setCurrentIndex alone does not emit activated, so the test emits it as a user's pick
    // would. Index 3 of 20..30 is 23.
    number->setCurrentIndex(3);
    emit number->activated(3);
    auto* alignment = ControlOf<TAlignmentComboBox>(idAlignment);
    alignment->setCurrentIndex(1);
    // Index 1 is "right", reported with the value 1.
    emit alignment->activated(1);
    // The memo reports on a text change, and "12" is also read as the integer 12.
    MemoOf(idMemo)->setPlainText(QStringLiteral("12"));
    auto* date = ControlOf<TDateTimeEdit>(idDate);
    date->setDateTime(QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)));
    // The date-time edit reports on editingFinished, which is emitted by hand here.
    emit date->editingFinished();
    // Five user actions must give exactly five events, in the same order.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].id, idCheckPanel);
    EXPECT_EQ(events[0].text, "1");
    EXPECT_EQ(events[1].text, "23");
    EXPECT_EQ(events[1].value, 23);
    EXPECT_EQ(events[2].text, "right");
    EXPECT_EQ(events[2].value, 1);
    EXPECT_EQ(events[3].text, "12");
    EXPECT_EQ(events[3].value, 12);
    // The date-time kind sends its value as the double too.
    EXPECT_EQ(events[4].id, idDate);
    EXPECT_EQ(events[4].text, "20250304050607");
    EXPECT_EQ(events[4].valueDouble, CompactStrToDateTime("20250304050607", 0));
}

TEST_F(OptionsPanelInputKinds, TheFolderButtonAsksForAFolderStartingAtTheValue)
{
    // The answerer replaces the dialog service for this test's scope. A cancel answer must leave
    // the value unchanged and raise no event.
    TAnsweringDialogs answerer;
    const TScopedDialogService scoped(answerer);
    answerer.Answer = { mrCancel, "", {}, false };
    ControlOf<TEditWithButton>(idFolder)->Button()->click();
    ASSERT_EQ(answerer.Requests.size(), 1u);
    // The request asks for a folder and starts at the current value "/tmp".
    EXPECT_EQ(answerer.Requests[0].Kind, dkSelectFolder);
    EXPECT_EQ(answerer.Requests[0].DefaultText, "/tmp");
    EXPECT_TRUE(events.empty());
    // An OK answer becomes the value and is reported once with that text.
    answerer.Answer = { mrOK, "/usr", {}, false };
    ControlOf<TEditWithButton>(idFolder)->Button()->click();
    EXPECT_EQ(ControlOf<TEditWithButton>(idFolder)->Value(), "/usr");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, "/usr");
}

// A folder chosen with a direction override in its name reads as itself in the folder box while the
// user is elsewhere, and in its tip; the value stays the bare folder.
TEST_F(OptionsPanelInputKinds, TheFolderBoxShowsItsFolderWrittenOutWhileIdle)
{
    TAnsweringDialogs answerer;
    const TScopedDialogService scoped(answerer);
    // U+202E reverses the drawing direction of the characters that follow it.
    const std::string turned = "/data/bidi\u202Etxt.exe";
    answerer.Answer = { mrOK, turned, {}, false };
    auto* folder = ControlOf<TEditWithButton>(idFolder);
    folder->Button()->click();
    EXPECT_EQ(folder->Value(), turned);
    // The edit's raw text is the name itself; only the idle display and the tip use ShownName.
    EXPECT_EQ(folder->Edit()->text().toStdString(), turned);
    // The edit stays left to right, whatever the name's characters do.
    EXPECT_EQ(folder->Edit()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(IdleWrittenOutText(*folder->Edit()).toStdString(), ShownName(turned));
    EXPECT_EQ(folder->Edit()->toolTip().toStdString(), ShownName(turned));
}

TEST_F(OptionsPanelInputKinds, DamagedValuesGiveTheirFallbacksAndLeaveTheControlsSound)
{
    struct TCase
    {
        const char* key;
        std::string stored;
        int32_t recordId;
        int32_t value;
    };
    // Each case loads one key alone and then reads the record's integer. Non-numbers and numbers
    // beyond int32 fall back to 0, blanks around a number are trimmed so " 42 " gives 42, and
    // names are matched with case, so "Right" and the unknown "PB" both give 0.
    const TCase cases[] = {
        { "number2", "abc", idNumberWithLabel, 0 },
        { "number2", "99999999999", idNumberWithLabel, 0 },
        { "number2", " 42 ", idNumberWithLabel, 42 },
        { "align", "Right", idAlignment, 0 },
        { "size", "PB", idSizeType, 0 },
    };
    for (const TCase& c : cases) {
        // Builds a section that holds only the key under test.
        panel.LoadFromINI(Ini(std::string("[inputs]\r\n") + c.key + "=" + c.stored + "\r\n"));
        EXPECT_EQ(panel.GetControlValueInt(c.recordId, -1), c.value) << c.key << "=" << c.stored;
    }
    // The fallback also selects the first size item, not just the value.
    EXPECT_EQ(ControlOf<TSizeTypeComboBox>(idSizeType)->currentIndex(), 0);
    // An unlisted number leaves the list as it is.
    auto* number = ControlOf<TNumberComboBox>(idNumber);
    panel.LoadFromINI(Ini("[inputs]\r\nnumber=31\r\n"));
    // 31 lies outside 20..30, so the list keeps 20.
    EXPECT_EQ(number->Value(), 20);
    // Dates that form no date keep the old value.
    for (const char* bad : { "2024x131", "20241399000000" }) {
        // "2024x131" is not all digits, and "20241399000000" has month 13 and day 99. Both must
        // leave the default date.
        panel.LoadFromINI(Ini(std::string("[inputs]\r\ndate=") + bad + "\r\n"));
        EXPECT_EQ(ControlOf<TDateTimeEdit>(idDate)->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20240131000000");
    }
    // A list-only format keeps its item; the text profile shows what it is given.
    const std::string longText(10000, 'x');
    // "JP" is no listed extension, "../x" is a path, and longText is 10000 bytes long. The image
    // list keeps PNG each time, while the text list takes each string as it is.
    for (const std::string& stored : { std::string("JP"), std::string("../x"), longText }) {
        panel.LoadFromINI(Ini("[inputs]\r\nformat=" + stored + "\r\nformat2=" + stored + "\r\n"));
        EXPECT_EQ(ControlOf<TFileFormatComboBox>(idFormatWithLabel)->Extension(), "PNG");
        EXPECT_EQ(ControlOf<TFileFormatComboBox>(idFormat)->Extension(), stored);
    }
    // A memo shows a large text with CR LF and NUL and keeps it as stored until the user edits it.
    std::string memo(1 << 20, 'm');
    // Puts CR, LF and NUL at offsets 10 to 12 of the 1 MiB text. The three-byte std::string
    // constructor is needed so the NUL is kept.
    memo.replace(10, 3, std::string("\r\n\0", 3));
    panel.SetControlValue(idMemo, memo, 2, true, 0);
    // The shown text is one character shorter than the stored bytes.
    EXPECT_EQ(MemoOf(idMemo)->toPlainText().size(), qsizetype(memo.size()) - 1);
    TDocINI saved;
    panel.SaveToINI(saved);
    // After a save the record still holds every stored byte, and setting the value raised no
    // event.
    EXPECT_EQ(panel.Record(idMemo).ValueText, memo);
    EXPECT_TRUE(events.empty());
}

TEST_F(OptionsPanelInputKinds, ALanguageChangeRewritesTextsAndKeepsEveryChoice)
{
    // Chooses an extension that the language change must keep.
    ControlOf<TFileFormatComboBox>(idFormatWithLabel)->SetExtension("BMP");
    // Writes German texts into the shared table under the ids that the lists and the memo's plus
    // button read.
    SprTextTable[530] = "Links";
    SprTextTable[531] = "Rechts";
    SprTextTable[536] = "Mitte";
    SprTextTable[306] = "Beste Einheit";
    SprTextTable[81] = "Eingabefeld vergrößern";
    panel.SetLanguage(kLanguageIdDE);
    EXPECT_EQ(ControlOf<TFileFormatComboBox>(idFormatWithLabel)->Extension(), "BMP");
    // The format items are rebuilt in German, and the first image item is JPG.
    EXPECT_EQ(ControlOf<TFileFormatComboBox>(idFormatWithLabel)->itemText(0), "JPG - JPEG-Bild");
    auto* alignment = ControlOf<TAlignmentComboBox>(idAlignment);
    EXPECT_EQ(alignment->itemText(0), "Links");
    EXPECT_EQ(alignment->itemText(1), "Rechts");
    EXPECT_EQ(alignment->itemText(2), "Mitte");
    EXPECT_EQ(ControlOf<TSizeTypeComboBox>(idSizeType)->itemText(0), "Beste Einheit");
    EXPECT_EQ(ControlOf<TExpandablePanel>(idMemoWithLabel)->HintButtonPlus, "Eingabefeld vergrößern");
    // A caption label is its text followed by a colon.
    EXPECT_EQ(LabelOf(idSizeType), Spr(247) + ":");
    EXPECT_TRUE(events.empty());
}

TEST_F(OptionsPanelInputKinds, AnUnfocusedListOrDateLeavesTheWheelToThePanel)
{
    // The panel is made small enough to scroll, and shown so that wheel events use real geometry.
    panel.resize(260, 200);
    panel.show();
    QApplication::processEvents();
    QScrollBar* bar = panel.verticalScrollBar();
    auto* number = ControlOf<TNumberComboBox>(idNumber);
    auto* date = ControlOf<TDateTimeEdit>(idDate);
    const std::string dateBefore = date->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator();
    for (QWidget* control : std::initializer_list<QWidget*> { number, date }) {
        const QPoint at = control->rect().center();
        // Sends one notch (120) downward at the control's centre, with no buttons or modifiers.
        QWheelEvent down(at, control->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        const int before = bar->value();
        QApplication::sendEvent(control, &down);
        // An unfocused list or date passes the notch on, so the panel's bar moves by 12, capped at
        // its maximum.
        EXPECT_EQ(bar->value(), std::min(before + 12, bar->maximum()));
    }
    EXPECT_EQ(number->Value(), 20);
    EXPECT_EQ(date->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), dateBefore);
    EXPECT_TRUE(events.empty());
    // Focused, the list takes the wheel itself as the user's choice.
    number->setFocus();
    // Remembers the bar's position so the test can show that the focused list keeps it unchanged.
    const int scrolled = bar->value();
    const QPoint at = number->rect().center();
    QWheelEvent down(at, number->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(number, &down);
    // When the list is focused, the bar stays put and the number steps from 20 to 21, reported as
    // a user change.
    EXPECT_EQ(bar->value(), scrolled);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, idNumber);
    EXPECT_EQ(number->Value(), 21);
}

// Each language's shot is built in a fresh host, and the dark one is returned for the pixel check.
TEST(OptionsPanelInputKindsScreenshots, EveryKindOnOneTab)
{
    const QImage dark
        = ScreenshotsInEachLanguage("settingscontainer_allkinds", 320, 900, [](THost& host, LanguageId language) {
              auto* layout = new QVBoxLayout(&host);
              auto* panel = new TTestPanel;
              layout->addWidget(panel);
              AddInputKinds(*panel);
              panel->BuildControls();
              panel->SetLanguage(language);
              // The check panel is ticked so the shots show its checked state.
              dynamic_cast<TCheckPanel*>(panel->Record(idCheckPanel).Control)->SetChecked(true);
          });
    // The white content shows no text in black on the dark palette either.
    EXPECT_EQ(CountBlackPixels(dark), 0);
}
