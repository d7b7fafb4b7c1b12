// The options panel as the main window builds it: the settings it saves and loads, which user
// actions raise which events (and that loading, resetting and code raise none), group captions,
// the kinds of tabs, the language layer, the wheel, right to left, and screenshots of both tabs
// open in English, German and Arabic and in a dark palette.
#include "controls/SettingsContainer.h"
#include "controls/SettingsContainerSpr.h"

#include "config/KVLDocINI.h"
#include "controls/CodePageComboBox.h"
#include "controls/HTMLPanel.h"
#include "controls/IDComboBox.h"
#include "controls/KVLControlArranger.h"
#include "controls/LineBreakComboBox.h"
#include "controls/PaddingButton.h"
#include "controls/tests/ControlTestSupport.h"
#include "platform/DialogService.h"
#include "testsupport/TestSupport.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>

using namespace rs;
using namespace rs::testing;

namespace {

// Answers every dialog at once and keeps what it was asked.
class TRecordingDialogs : public TDialogService
{
public:
    TDialogAnswer Show(const TDialogRequest& request, const std::function<TDialogAnswer()>&) override
    {
        messages.push_back(request.Message);
        return { mrOK, {}, {}, false };
    }
    std::vector<std::string> messages;
};

struct TValueEvent
{
    int32_t id;
    std::string text;
    int32_t value;
};

// The main window's panel with its two tabs, built, and every event recorded.
class OptionsPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSprLanguage(kLanguageIdEN);
        AddLineBreakAndEncodingTabs(panel);
        panel.OnCustomTabValueChange
            = [this](QWidget* sender, int32_t id, const std::string& text, int32_t value, double) {
                  EXPECT_EQ(sender, &panel);
                  valueEvents.push_back({ id, text, value });
              };
        panel.OnTabActivationChange = [this](QWidget* sender, int32_t tab, bool state) {
            EXPECT_EQ(sender, &panel);
            activations.emplace_back(tab, state);
        };
        panel.BuildControls();
        panel.SetLanguage(kLanguageIdEN);
    }
    void TearDown() override { SetSprLanguage(kLanguageIdEN); }

    template <class T> T* ControlOf(int32_t id) { return dynamic_cast<T*>(panel.Record(id).Control); }
    QCheckBox* HeadOf(int32_t tab) { return qobject_cast<QCheckBox*>(panel.Tab(tab).HeadControl); }
    std::string LabelOf(int32_t id)
    {
        return qobject_cast<QLabel*>(panel.Record(id).CaptionLabel)->text().toStdString();
    }
    // The user picks the entry with the id in a code-page or line-break list.
    template <class T> void UserPicks(int32_t recordId, int32_t entryId)
    {
        T* combo = ControlOf<T>(recordId);
        const TIntArray& ids = combo->EntryIds();
        const auto index = int(std::find(ids.begin(), ids.end(), entryId) - ids.begin());
        ASSERT_LT(index, combo->count());
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    TSettingsContainerSpr panel;
    std::vector<TValueEvent> valueEvents;
    std::vector<std::pair<int32_t, bool>> activations;
};

TDocINI Ini(const std::string& text)
{
    TDocINI ini;
    ini.ParseIniText(text);
    return ini;
}

} // namespace

TEST_F(OptionsPanel, AFreshPanelSavesBothSectionsExactly)
{
    TDocINI ini;
    panel.SaveToINI(ini);
    EXPECT_EQ(ini.BuildIniText(),
        "[linebreaks]\r\nactive=0\r\nopen=0\r\nimport=2\r\nexport=3\r\n"
        "[encoding]\r\nactive=0\r\nopen=0\r\nimport=2\r\nexport=3\r\nbom=keep\r\n");
    // The records hold what the converter reads.
    EXPECT_EQ(panel.GetControlValueInt(kSCLineBreakRead, -1), 2);
    EXPECT_EQ(panel.GetControlValueInt(kSCLineBreakWrite, -1), 3);
    EXPECT_EQ(panel.GetControlValueInt(kSCEncodingRead, -1), 2);
    EXPECT_EQ(panel.GetControlValueInt(kSCEncodingWrite, -1), 3);
    EXPECT_EQ(panel.GetControlValueInt(kSCByteOrderMark, -1), 3);
    EXPECT_FALSE(panel.Record(0).InUse);
}

TEST_F(OptionsPanel, LoadingKeepsAnAbsentSectionAndReplacesAnUnlistedEncodingByItsDefault)
{
    panel.SetTabActive(kSCTabLineBreaks, true);
    activations.clear();
    panel.LoadFromINI(Ini("[encoding]\r\nactive=1\r\nimport=12345\r\n"));
    EXPECT_TRUE(panel.GetTabActive(kSCTabLineBreaks));
    EXPECT_TRUE(panel.GetTabActive(kSCTabEncoding));
    EXPECT_TRUE(HeadOf(kSCTabEncoding)->isChecked());
    EXPECT_EQ(panel.GetControlValueInt(kSCEncodingRead, -1), 2);
    EXPECT_EQ(panel.Record(kSCEncodingRead).ValueText, "2");
    EXPECT_EQ(ControlOf<TCodePageComboBox>(kSCEncodingRead)->CodePage(), 2);
    // Loading raises nothing.
    EXPECT_TRUE(activations.empty());
    EXPECT_TRUE(valueEvents.empty());
}

TEST_F(OptionsPanel, SavedUserChoicesReadBackToTheSameValues)
{
    UserPicks<TCodePageComboBox>(kSCEncodingWrite, 65001);
    UserPicks<TLineBreakComboBox>(kSCLineBreakWrite, 10);
    TIDComboBox* bom = ControlOf<TIDComboBox>(kSCByteOrderMark);
    bom->setCurrentIndex(2);
    emit bom->activated(2);
    TDocINI ini;
    panel.SaveToINI(ini);
    EXPECT_EQ(ini.ReadString("encoding", "export", ""), "UTF-8");
    EXPECT_EQ(ini.ReadString("linebreaks", "export", ""), "LF");
    EXPECT_EQ(ini.ReadString("encoding", "bom", ""), "no");
    panel.ResetToDefaults();
    EXPECT_EQ(panel.GetControlValueInt(kSCEncodingWrite, -1), 3);
    panel.LoadFromINI(ini);
    EXPECT_EQ(panel.GetControlValueInt(kSCEncodingWrite, -1), 65001);
    EXPECT_EQ(panel.GetControlValueInt(kSCLineBreakWrite, -1), 10);
    EXPECT_EQ(panel.GetControlValueInt(kSCByteOrderMark, -1), 2);
    EXPECT_EQ(bom->currentIndex(), 2);
}

TEST_F(OptionsPanel, AnInactiveTabStoresTheUsersChangeWithoutReportingIt)
{
    UserPicks<TLineBreakComboBox>(kSCLineBreakRead, 1310);
    EXPECT_EQ(panel.GetControlValueInt(kSCLineBreakRead, -1), 1310);
    EXPECT_TRUE(valueEvents.empty());
    // Switching the tab on by its check box raises the activation once and opens the tab.
    HeadOf(kSCTabLineBreaks)->click();
    EXPECT_EQ(activations, (std::vector<std::pair<int32_t, bool>> { { kSCTabLineBreaks, true } }));
    EXPECT_TRUE(panel.Tab(kSCTabLineBreaks).TabOpen());
    UserPicks<TLineBreakComboBox>(kSCLineBreakRead, 13);
    ASSERT_EQ(valueEvents.size(), 1u);
    EXPECT_EQ(valueEvents[0].id, kSCLineBreakRead);
    EXPECT_EQ(valueEvents[0].text, "CR");
    EXPECT_EQ(valueEvents[0].value, 13);
    // Switching in code runs the same handling; switching to the same state does nothing.
    panel.SetTabActive(kSCTabLineBreaks, false);
    panel.SetTabActive(kSCTabLineBreaks, false);
    EXPECT_EQ(activations.size(), 2u);
    EXPECT_FALSE(HeadOf(kSCTabLineBreaks)->isChecked());
    EXPECT_FALSE(panel.Tab(kSCTabLineBreaks).TabOpen());
}

TEST_F(OptionsPanel, CodeLoadAndResetRaiseNoValueEvent)
{
    panel.SetTabActive(kSCTabEncoding, true);
    activations.clear();
    EXPECT_TRUE(panel.SetControlValueByText(kSCEncodingWrite, "UTF-16LE", true));
    EXPECT_EQ(ControlOf<TCodePageComboBox>(kSCEncodingWrite)->CodePage(), 1200);
    panel.LoadFromINI(Ini("[encoding]\r\nactive=1\r\nexport=UTF-8\r\nbom=yes\r\n"));
    panel.ResetToDefaults();
    EXPECT_TRUE(valueEvents.empty());
    // Reset switches the tab off in code, quietly too.
    EXPECT_TRUE(activations.empty());
    EXPECT_FALSE(panel.GetTabActive(kSCTabEncoding));
}

TEST_F(OptionsPanel, ValuesSetByTextReachTheControls)
{
    const struct
    {
        int32_t id;
        const char* text;
        int32_t value;
        int shownIndex;
    } cases[] = {
        { kSCByteOrderMark, "yes", 1, 1 },
        { kSCByteOrderMark, "keep", 3, 0 },
        { kSCEncodingRead, "utf-32 be", 12001, -2 },
        { kSCEncodingWrite, "KEEP", 3, 0 },
        { kSCLineBreakRead, "AUTO", 2, 0 },
        { kSCLineBreakWrite, "PS", 12029, -2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(panel.SetControlValueByText(c.id, c.text, true));
        EXPECT_EQ(panel.GetControlValueInt(c.id, -1), c.value);
        if (c.shownIndex >= 0) {
            EXPECT_EQ(qobject_cast<QComboBox*>(panel.Record(c.id).Control)->currentIndex(), c.shownIndex);
        }
    }
    EXPECT_EQ(ControlOf<TCodePageComboBox>(kSCEncodingRead)->CodePage(), 12001);
    EXPECT_EQ(ControlOf<TLineBreakComboBox>(kSCLineBreakWrite)->LineBreak(), 12029);
    // The ID combo box decides: a key it does not list leaves its choice, and the value follows it.
    EXPECT_TRUE(panel.SetControlValueByText(kSCByteOrderMark, "maybe", true));
    EXPECT_EQ(panel.GetControlValueInt(kSCByteOrderMark, -1), 3);
}

TEST_F(OptionsPanel, TheCombosListWhatTheModelAcceptsOnLoading)
{
    for (const int32_t id : { kSCLineBreakRead, kSCLineBreakWrite, kSCEncodingRead, kSCEncodingWrite }) {
        SCOPED_TRACE(id);
        const QWidget* control = panel.Record(id).Control;
        const TIntArray listed = panel.Record(id).Kind == scKindCodePageComboBox
            ? dynamic_cast<const TCodePageComboBox*>(control)->EntryIds()
            : dynamic_cast<const TLineBreakComboBox*>(control)->EntryIds();
        EXPECT_EQ(panel.ListedIds(id).value(), listed);
    }
}

TEST_F(OptionsPanel, ALanguageChangeKeepsTheChoiceAndReadsCaptionsAgain)
{
    TIDComboBox* bom = ControlOf<TIDComboBox>(kSCByteOrderMark);
    ASSERT_EQ(bom->count(), 3);
    EXPECT_EQ(bom->itemText(1).toStdString(), Spr(150));
    bom->setCurrentIndex(1);
    emit bom->activated(1);
    UserPicks<TCodePageComboBox>(kSCEncodingRead, 88591);
    const int codePageIndex = ControlOf<TCodePageComboBox>(kSCEncodingRead)->currentIndex();
    // A German table as far as it exists: the captions are whatever the table holds now.
    SprTextTable[262] = "Byte Order Mark (BOM) schreiben";
    SprTextTable[150] = "Ja";
    SprTextTable[105] = "Zeilenumbrüche";
    SprTextTable[19] = "Optionen";
    panel.SetLanguage(kLanguageIdDE);
    EXPECT_EQ(panel.Language(), kLanguageIdDE);
    EXPECT_EQ(bom->currentIndex(), 1);
    EXPECT_EQ(bom->itemText(1).toStdString(), "Ja");
    EXPECT_EQ(LabelOf(kSCByteOrderMark), "Byte Order Mark (BOM) schreiben:");
    EXPECT_EQ(LabelOf(kSCEncodingRead), Spr(172) + ":");
    EXPECT_EQ(HeadOf(kSCTabLineBreaks)->text().toStdString(), "Zeilenumbrüche");
    EXPECT_EQ(qobject_cast<QAbstractButton*>(panel.Tab(0).OptionButton)->text().toStdString(), "Optionen");
    EXPECT_EQ(ControlOf<TCodePageComboBox>(kSCEncodingRead)->currentIndex(), codePageIndex);
    EXPECT_EQ(panel.GetControlValueInt(kSCByteOrderMark, -1), 1);
    // The help line turns its address into a link.
    const THTMLPanel* help = ControlOf<THTMLPanel>(kSCLineBreakHelp);
    EXPECT_NE(help->HTML().find("<a="), std::string::npos) << help->HTML();
}

TEST(OptionsPanelKinds, CheckBoxCaptionsShowTheirAmpersandAndListKindsBuildWithoutNotice)
{
    SetSprLanguage(kLanguageIdEN);
    TRecordingDialogs dialogs;
    TScopedDialogService scoped(dialogs);
    TSettingsContainerSpr panel;
    panel.AddTabSpr(105, "t", -1, true, true, 0, 0, 0, false, false, false);
    const int32_t check = panel.AddControl(scKindCheckBox, 0, 800, "", true, "check", -1, 0, "0", false);
    const int32_t listView = panel.AddControl(scKindListView, 0, -1, "", true, "list", -1, 0, "", false);
    panel.AddCodePageComboBox(0, "cp", 2, true, false, false, -1, "", -1, false);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("NOT IMPLEMENTED CODE PAGE CB WITHOUT TEXT"), std::string::npos);
    panel.BuildControls();
    // A list view is built like every other kind, without a developer notice.
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(panel.Record(listView).Control, nullptr);
    SprTextTable[800] = "Fish & Chips";
    panel.SetLanguage(kLanguageIdEN);
    EXPECT_EQ(qobject_cast<QAbstractButton*>(panel.Record(check).Control)->text().toStdString(), "Fish && Chips");
    SetSprLanguage(kLanguageIdEN);
}

TEST(OptionsPanelTabs, GroupHeadsCountActiveCheckBoxTabsAndLabelTabsAreAlwaysActive)
{
    TSettingsContainer panel;
    const int32_t head = panel.AddTab("Changes", "", -1, false, true, scTabTypeHeader, 1, 1, true, false, false);
    const int32_t a = panel.AddTab("A", "a", -1, true, false, 0, 0, 0, false, false, false);
    const int32_t b = panel.AddTab("B", "b", -1, false, false, 0, 0, 0, false, false, false);
    const int32_t c = panel.AddTab("C", "c", -1, false, false, 0, 0, 0, false, false, false);
    const int32_t label = panel.AddTab("L", "l", -1, false, false, scTabTypeLabel, 0, 0, false, false, false);
    // A header tab gets no option button; a label tab no check box and is active.
    EXPECT_EQ(panel.Tab(head).OptionButton, nullptr);
    EXPECT_TRUE(panel.GetTabActive(label));
    EXPECT_EQ(qobject_cast<QCheckBox*>(panel.Tab(label).HeadControl), nullptr);
    // Later tabs sit inside the group head's content.
    EXPECT_TRUE(panel.Tab(head).ContentPanel->isAncestorOf(panel.Tab(c).OuterPanel));
    panel.BuildControls();
    const auto caption = [&] { return panel.Tab(head).Caption(); };
    EXPECT_EQ(caption(), "Changes");
    panel.SetTabActive(a, true);
    panel.SetTabActive(b, true);
    EXPECT_EQ(caption(), "Changes (2)");
    EXPECT_EQ(qobject_cast<QLabel*>(panel.Tab(head).HeadControl)->text(), "Changes (2)");
    panel.SetShowNumberOfCheckedTabs(false);
    EXPECT_EQ(caption(), "Changes");
    panel.SetShowNumberOfCheckedTabs(true);
    panel.SetTabActive(a, false);
    panel.SetTabActive(b, false);
    EXPECT_EQ(caption(), "Changes");
    EXPECT_EQ(panel.TabActiveCount(), 1); // the label tab
}

TEST(OptionsPanelTabs, OptionButtonsToggleAndAreNeverNarrowerThanTheirCaptionNeeds)
{
    TSettingsContainer panel;
    panel.SetStrCaptionOptionButtons("A rather long caption");
    const int32_t tab = panel.AddTab("T", "t", -1, false, false, 0, 0, 0, false, false, false);
    auto* button = dynamic_cast<TPaddingButton*>(panel.Tab(tab).OptionButton);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->objectName(), "bt_tab0");
    TPaddingButton reference;
    reference.setText(button->text());
    TControlArranger().SizeButton(&reference);
    EXPECT_GE(button->minimumWidth(), reference.width());
    EXPECT_FALSE(panel.Tab(tab).TabOpen());
    button->click();
    EXPECT_TRUE(panel.Tab(tab).TabOpen());
    button->click();
    EXPECT_FALSE(panel.Tab(tab).TabOpen());
}

TEST_F(OptionsPanel, AWheelNotchMovesTheContentTwelvePixels)
{
    panel.resize(220, 120);
    panel.SetTabActive(kSCTabLineBreaks, true);
    panel.SetTabActive(kSCTabEncoding, true);
    panel.show();
    QApplication::processEvents();
    QScrollBar* bar = panel.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 24);
    // A caption label leaves the wheel to its parents, up to the panel's viewport, where a notch of
    // -120 moves the content 12 pixels down the list. (Qt propagates only real wheel events, so
    // the test hands the event to the viewport itself.)
    QWidget* label = panel.Record(kSCEncodingRead).CaptionLabel;
    const QPoint at = label->rect().center();
    QWheelEvent overLabel(at, label->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(label, &overLabel);
    EXPECT_FALSE(overLabel.isAccepted());
    const QPoint inViewport = label->mapTo(panel.viewport(), at);
    QWheelEvent down(
        inViewport, label->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(panel.viewport(), &down);
    EXPECT_EQ(bar->value(), 12);
    QWheelEvent up(inViewport, label->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(panel.viewport(), &up);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(OptionsPanel, TheWheelOverAnUnfocusedListScrollsThePanelAndLeavesTheValue)
{
    panel.resize(220, 160);
    panel.SetTabActive(kSCTabLineBreaks, true);
    panel.SetTabActive(kSCTabEncoding, true);
    panel.show();
    panel.activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(panel.isActiveWindow());
    valueEvents.clear();
    QScrollBar* bar = panel.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 24);
    auto* combo = ControlOf<TCodePageComboBox>(kSCEncodingRead);
    const int32_t before = combo->CodePage();
    // A real turn of the wheel over the list, as the window system delivers it: Qt would hand a
    // list the focus on the way, had the list asked for it by wheel.
    for (int notch = 0; notch < 2; ++notch) {
        const QPoint at = combo->rect().center();
        QWheelEvent down(at, combo->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&down);
        const int scrolled = bar->value();
        // Straight to the application, as sendEvent() would mark the event as the program's own.
        qApp->notify(combo, &down);
        EXPECT_EQ(bar->value(), std::min(scrolled + 12, bar->maximum())) << notch;
    }
    EXPECT_FALSE(combo->hasFocus());
    EXPECT_EQ(combo->CodePage(), before);
    EXPECT_TRUE(valueEvents.empty());
    // Every list, number or date field of the panel takes the focus by click or Tab only.
    for (QWidget* field : panel.widget()->findChildren<QWidget*>())
        if (qobject_cast<QComboBox*>(field) || qobject_cast<QAbstractSpinBox*>(field)) {
            EXPECT_EQ(field->focusPolicy(), Qt::StrongFocus) << field->metaObject()->className();
        }
}

TEST_F(OptionsPanel, RightToLeftTheHeaderIsMirrored)
{
    THost host(260, 400);
    host.setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(&host);
    panel.setParent(&host);
    layout->addWidget(&panel);
    host.show();
    QApplication::processEvents();
    QWidget* check = panel.Tab(0).HeadControl;
    QWidget* button = panel.Tab(0).OptionButton;
    EXPECT_GT(check->mapTo(&host, QPoint()).x(), button->mapTo(&host, QPoint()).x());
    panel.setParent(nullptr);
}

TEST(OptionsPanelScreenshots, BothTabsOpenInEachLanguageAndDark)
{
    for (const TScreenshotLanguage& language : kScreenshotLanguages) {
        SetSprLanguage(language.Language);
        for (const bool dark : { false, true }) {
            if (dark && language.Language != kLanguageIdEN)
                continue;
            THost host(300, 480);
            host.setLayoutDirection(language.Direction);
            if (dark)
                host.setPalette(DarkPalette());
            auto* layout = new QVBoxLayout(&host);
            auto* panel = new TSettingsContainerSpr;
            layout->addWidget(panel);
            AddLineBreakAndEncodingTabs(*panel);
            panel->BuildControls();
            panel->SetLanguage(language.Language);
            panel->SetTabActive(kSCTabLineBreaks, true);
            panel->SetTabActive(kSCTabEncoding, true);
            host.show();
            const std::string name = std::string("settingscontainer_open_") + (dark ? "dark" : language.Suffix);
            SaveScreenshot(host, name);
            if (dark) {
                // The content reads on the palette's base colour, with no text left black.
                EXPECT_EQ(Render(host).pixelColor(panel->Tab(0).ContentPanel->mapTo(&host, QPoint(2, 2))),
                    host.palette().color(QPalette::Base));
                EXPECT_EQ(CountBlackPixels(Render(host)), 0);
            }
        }
    }
    SetSprLanguage(kLanguageIdEN);
}
