// The options panel's dialogs on their own: removing a name from a combo box, the memo dialog's
// reports, the action-list editor (its choice of actions, the lines Add writes and the reader gets
// back, saving that keeps the window when the write fails, damaged files), the options dialog and
// its window outliving it; with screenshots of the editor and the memo dialog.
#include "controls/SettingsContainerDialogsSpr.h"

#include "controls/AdvancedComboBox.h"
#include "controls/TabPanel.h"
#include "controls/VirtualListView.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/KVLGraphics.h"
#include "testsupport/TestSupport.h"
#include "textengine/KVLRewriterObjects.h"
#include "textengine/KVLTextFiles.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <sys/stat.h>

using namespace rs;
using namespace rs::testing;

namespace {

// The editor on its own, without an owner window; freed with the test.
struct TEditorFixture
{
    // Creates the editor without a parent, so nothing but this fixture owns it.
    TEditorFixture() { editor = new TSettingsContainerActionListEditorSpr; }
    // The QPointer becomes null if the editor has already deleted itself. Deleting a null pointer
    // does nothing, so the editor is freed at most once.
    ~TEditorFixture() { delete editor.data(); }
    QPointer<TSettingsContainerActionListEditorSpr> editor;
    // The action list whose address LoadActionList receives. The destructor body deletes the
    // editor before this member is destroyed, so the list is still alive while the editor goes
    // away.
    TRewriterActionList actions;
};

// Chooses an action the way a user does: it clicks the radio button whose caption equals the
// keyword, so the editor's own click handling runs. It stops at the first match. If no caption
// matches, it records a non-fatal failure and the test goes on.
void Tick(TSettingsContainerActionListEditorSpr& editor, const std::string& keyword)
{
    for (QRadioButton* radio : editor.ActionButtons())
        if (radio->text().toStdString() == keyword) {
            radio->click();
            return;
        }
    ADD_FAILURE() << "no action " << keyword;
}

} // namespace

// Each case starts from a fresh combo box with a chosen current index. It removes one text and
// checks the items left and the current text.
TEST(RemoveComboBoxItem, RemovesEveryEqualItemAndMovesTheCurrentOneOnlyWhenItWent)
{
    // For example, items a, b, a, c with index 3 current ("c"): removing "a" leaves b, c, and "c"
    // stays current. When the current text itself goes, item 0 of what remains becomes current;
    // with nothing left the text is empty.
    const struct
    {
        const char* name;
        QStringList items;
        int current;
        const char* removed;
        QStringList left;
        QString currentText;
    } cases[] = {
        { "a text twice goes twice", { "a", "b", "a", "c" }, 3, "a", { "b", "c" }, "c" },
        { "the current text went, item 0 follows", { "a", "b", "c" }, 1, "b", { "a", "c" }, "a" },
        { "one item remains and becomes current", { "x", "y", "x" }, 0, "x", { "y" }, "y" },
        { "nothing remains, the text is empty", { "x", "x" }, 1, "x", {}, "" },
        { "case counts", { "A", "a" }, 0, "a", { "A" }, "A" },
        { "an unknown text changes nothing", { "a", "b" }, 1, "z", { "a", "b" }, "b" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TAdvancedComboBox combo;
        combo.addItems(c.items);
        combo.setCurrentIndex(c.current);
        int changes = 0;
        // Connected after the setup, so only index changes caused by the removal are counted.
        QObject::connect(&combo, &QComboBox::currentIndexChanged, [&changes] { ++changes; });
        RemoveComboBoxItem(&combo, c.removed);
        EXPECT_EQ(ComboItems(combo), c.left);
        EXPECT_EQ(combo.currentText(), c.currentText);
        // One update of the list: no event for each item removed.
        EXPECT_EQ(changes, 0);
    }
}

// Runs once with Cancel and once with OK, then once with a caption.
TEST(MemoDialog, ReportsEveryChangeAndCancelGivesBackTheOpeningText)
{
    SetSprLanguage(kLanguageIdEN);
    for (const bool confirm : { false, true }) {
        std::vector<std::string> reports;
        // Id 4, an empty caption and the opening text "open". The callback receives the id and the
        // whole text after each change.
        QPointer<TSettingsContainerMemoDialogSpr> dialog
            = ShowMemoDialog(4, "", "open", [&reports](QWidget*, int32_t id, const std::string& text) {
                  EXPECT_EQ(id, 4);
                  reports.push_back(text);
              });
        // Putting in the opening text reports nothing; "Edit" stands without a caption.
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(dialog->windowTitle(), "Edit");
        EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The cursor is moved to the end so the typed keys append: "open" plus "x" gives "openx".
        dialog->Memo()->moveCursor(QTextCursor::End);
        QTest::keyClicks(dialog->Memo(), "xyz");
        // Each key click reports once, always with the full text, so three keys give three
        // reports.
        ASSERT_EQ(reports.size(), 3u);
        EXPECT_EQ(reports[0], "openx");
        EXPECT_EQ(reports[2], "openxyz");
        (confirm ? dialog->OkButton() : dialog->CancelButton())->click();
        // Closing adds exactly one report: OK reports the edited text, Cancel reports "open"
        // again.
        ASSERT_EQ(reports.size(), 4u);
        EXPECT_EQ(reports[3], confirm ? "openxyz" : "open");
        // A closed dialog is released at once.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Posted deferred deletions are processed first; only then can the guarded pointer show
        // whether the dialog is gone.
        EXPECT_TRUE(dialog.isNull());
    }
    // With a caption the title is that caption. No callback is passed, and the dialog is deleted
    // by hand because it is never closed.
    QPointer<TSettingsContainerMemoDialogSpr> titled = ShowMemoDialog(1, "Tab - Memo", "", {});
    EXPECT_EQ(titled->windowTitle(), "Tab - Memo");
    delete titled.data();
}

TEST(ActionListEditor, OffersTheActionsOfItsGroupAndShowsTheirFields)
{
    SetSprLanguage(kLanguageIdEN);
    // Each filter mode maps to a number of action buttons and the caption of the first one; mode 9
    // offers none.
    const struct
    {
        int32_t filterMode;
        size_t buttons;
        const char* first;
    } cases[] = {
        { 0, 16, "REPLACE" },
        { 2, 6, "REPLACE_LINES" },
        { 3, 4, "REPLACE_IN_CSV" },
        { 9, 0, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filterMode);
        TEditorFixture fixture;
        fixture.editor->FilterMode = c.filterMode;
        // The path does not exist, yet the buttons are still built, so only the filter mode
        // decides what is offered.
        fixture.editor->LoadActionList("/nonexistent/none.kal", &fixture.actions, 1);
        const auto buttons = fixture.editor->ActionButtons();
        ASSERT_EQ(buttons.size(), c.buttons);
        if (c.buttons > 0) {
            EXPECT_EQ(buttons[0]->text().toStdString(), c.first);
            // The first offered action is checked from the start.
            EXPECT_TRUE(buttons[0]->isChecked());
        }
    }
    TEditorFixture fixture;
    fixture.editor->LoadActionList("/nonexistent/none.kal", &fixture.actions, 1);
    // INSERT: an integer in the edit, a text in the memo, no scope.
    Tick(*fixture.editor, "INSERT");
    // isVisibleTo() judges visibility relative to the editor, so these checks hold while the
    // editor is never shown.
    EXPECT_FALSE(fixture.editor->Scope1Panel()->isVisibleTo(fixture.editor));
    EXPECT_TRUE(fixture.editor->Param1Edit()->isVisibleTo(fixture.editor));
    EXPECT_FALSE(fixture.editor->Param1Memo()->isVisibleTo(fixture.editor));
    EXPECT_TRUE(fixture.editor->Param2Memo()->isVisibleTo(fixture.editor));
    // REPLACE_IN_CSV: both scopes.
    Tick(*fixture.editor, "REPLACE_IN_CSV");
    EXPECT_TRUE(fixture.editor->Scope2Panel()->isVisibleTo(fixture.editor));
    // TRIM: nothing to fill in.
    Tick(*fixture.editor, "TRIM");
    EXPECT_FALSE(fixture.editor->Param1Panel()->isVisibleTo(fixture.editor));
    EXPECT_FALSE(fixture.editor->Param2Panel()->isVisibleTo(fixture.editor));
}

TEST(ActionListEditor, OpensFilesAsTextAndListAndShowsNewOrMissingOnesEmpty)
{
    SetSprLanguage(kLanguageIdEN);
    TTempFolder folder;
    const std::string file = folder / "list.kal";
    // The middle line uses a keyword that no action has.
    WriteBytes(file, "REPLACE a b\r\nUNKNOWN x\r\nREPLACE_LINES 2-3 \"new line\"\r\n");
    TEditorFixture fixture;
    EXPECT_TRUE(fixture.editor->LoadActionList(file, &fixture.actions, 2));
    EXPECT_EQ(fixture.editor->windowTitle().toStdString(), "Edit Action List - " + ShownName(file));
    EXPECT_EQ(fixture.editor->Pages()->TabIndex(), 1);
    EXPECT_EQ(fixture.editor->TextView()->toPlainText().toStdString(),
        "REPLACE a b\nUNKNOWN x\nREPLACE_LINES 2-3 \"new line\"\n");
    TVirtualListView& list = *fixture.editor->ListView();
    // The unknown line yields no row, so two rows remain, while the text view keeps all three
    // lines with CR LF turned into LF.
    ASSERT_EQ(list.GetRowCount(), 2);
    // The quotes around "new line" are gone in the parameter cell.
    EXPECT_EQ(list.Rows[1].StrCells, TStrArray({ "REPLACE_LINES", "2-3", "new line", "", "-cr" }));
    // The list is never written, so none of its cells is edited in place.
    std::string shown;
    // Every column of row 0 refuses an in-place edit.
    for (int32_t column = 0; column < list.ListColumnCount(); ++column)
        EXPECT_FALSE(list.PrepareCellEdit(list.GetCellInfo(0, column), shown)) << column;
    // Choosing a row shows its action with its parameters.
    static_cast<TVirtualListViewCore&>(list).SelectionNotice(1, true);
    // Selecting the REPLACE_LINES row checks the seventh action button and fills its parameter
    // field without quotes.
    EXPECT_TRUE(fixture.editor->ActionButtons()[6]->isChecked());
    EXPECT_EQ(fixture.editor->Param1Edit()->text(), "new line");

    TEditorFixture missing;
    // A missing file loads as false, but it still sets the title and leaves both views empty.
    EXPECT_FALSE(missing.editor->LoadActionList(folder / "gone.kal", &missing.actions, 2));
    EXPECT_EQ(missing.editor->windowTitle().toStdString(), "Edit Action List - " + ShownName(folder / "gone.kal"));
    EXPECT_TRUE(missing.editor->TextView()->toPlainText().isEmpty());
    EXPECT_EQ(missing.editor->ListView()->GetRowCount(), 0);
}

TEST(ActionListEditor, DamagedOrLargeFilesOpenWithoutHarm)
{
    TTempFolder folder;
    // Byte i holds i*7 truncated to a char. Since 7 and 256 share no factor, every byte value,
    // zero included, appears 16 times.
    std::string binary(4096, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 7);
    const std::string line = "REPLACE \"some text\" other\r\n";
    std::string large;
    int32_t largeLines = 0;
    // Whole lines are appended until the text reaches 10 MiB; largeLines counts how many were
    // needed.
    for (; large.size() < 10 * 1024 * 1024; ++largeLines)
        large += line;
    const struct
    {
        const char* name;
        std::string bytes;
        // -1 means the row count is not checked, as for the binary case.
        int32_t rows;
    } cases[] = {
        { "empty", "", 0 },
        { "binary", binary, -1 },
        { "invalid UTF-8", "REPLACE \xC3\x28 \xFF\xFE\r\n", 1 },
        { "10 MB", large, largeLines },
        { "one 1 MB line", "REPLACE " + std::string(1 << 20, 'x'), 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder / "f.kal";
        WriteBytes(file, c.bytes);
        TEditorFixture fixture;
        // Each case must load as true; rows are compared only where a count is given.
        EXPECT_TRUE(fixture.editor->LoadActionList(file, &fixture.actions, 2));
        if (c.rows >= 0) {
            EXPECT_EQ(fixture.editor->ListView()->GetRowCount(), c.rows);
        }
    }
}

TEST(ActionListEditor, AddWritesLinesTheReaderGivesBackAsEntered)
{
    SetSprLanguage(kLanguageIdEN);
    TTempFolder folder;
    const struct
    {
        const char* keyword;
        std::string scope1, scope2, param1, param2;
        // The scope cell expected in the list for each case: "Gesamter Text" without a scope,
        // "1,3-5" for one scope, "2:1-3" for both.
        const char* scopeCell;
    } cases[] = {
        { "REPLACE", "", "", "a b", "", "Gesamter Text" },
        { "REPLACE", "", "", "", "x", "Gesamter Text" },
        { "INSERT", "", "", "3", "two\nlines", "Gesamter Text" },
        { "REPLACE_IN_LINES", "1,3-5", "", "old text", "new", "1,3-5" },
        { "REPLACE_IN_CSV", "2", "1-3", "a\"b", "c\\d", "2:1-3" },
    };
    TEditorFixture fixture;
    const std::string file = folder / "new.kal";
    // The file does not exist yet, so the editor starts with an empty list.
    fixture.editor->LoadActionList(file, &fixture.actions, 1);
    for (const auto& c : cases) {
        Tick(*fixture.editor, c.keyword);
        fixture.editor->Scope1Edit()->setText(QString::fromStdString(c.scope1));
        fixture.editor->Scope2Edit()->setText(QString::fromStdString(c.scope2));
        // Both the memo and the edit fields get the same values, so whichever fields the chosen
        // action shows hold them.
        for (QPlainTextEdit* memo : { fixture.editor->Param1Memo(), fixture.editor->Param2Memo() })
            memo->setPlainText(QString::fromStdString(memo == fixture.editor->Param1Memo() ? c.param1 : c.param2));
        fixture.editor->Param1Edit()->setText(QString::fromStdString(c.param1));
        fixture.editor->Param2Edit()->setText(QString::fromStdString(c.param2));
        fixture.editor->AddButton()->click();
    }
    TVirtualListView& list = *fixture.editor->ListView();
    // Each click on Add must have added exactly one row.
    ASSERT_EQ(list.GetRowCount(), int32_t(std::size(cases)));
    int saved = 0;
    // Inside the callback the file must already hold data, so the owner is told only after the
    // write.
    fixture.editor->OnChange = [&](QWidget*, int32_t) {
        // The owner hears of the change only once the file holds it.
        EXPECT_FALSE(ReadBytes(file).empty());
        ++saved;
    };
    fixture.editor->Save();
    EXPECT_EQ(saved, 1);
    TRewriterActionList reread;
    // The saved file is read back by the action list's own reader, not by the editor.
    reread.LoadFromText(ReadTextFile(file));
    ASSERT_EQ(reread.Count(), int32_t(std::size(cases)));
    for (int32_t i = 0; i < reread.Count(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.keyword);
        const TActionListActionRecord& action = reread.Items()[size_t(i)];
        EXPECT_EQ(reread.GetActionName(i), c.keyword);
        EXPECT_EQ(action.Param1, c.param1);
        EXPECT_EQ(action.Param2, c.param2);
        // The scopes are joined with a colon only when the second one is set: "2" and "1-3" give
        // "2:1-3".
        EXPECT_EQ(action.ScopeText, c.scope2.empty() ? c.scope1 : c.scope1 + ":" + c.scope2);
        EXPECT_EQ(list.Rows[size_t(i)].StrCells[1], c.scopeCell);
        // Row ids count from 1 in the order of the Add clicks.
        EXPECT_EQ(list.Rows[size_t(i)].ID, i + 1);
    }
}

TEST(ActionListEditor, AddRefusesATextTheFileCannotHold)
{
    SetSprLanguage(kLanguageIdEN);
    // The answerer records every dialog request, so the error can be checked without a real
    // window.
    TAnsweringDialogs answerer;
    const TScopedDialogService scoped(answerer);
    TEditorFixture fixture;
    fixture.editor->LoadActionList("/nonexistent/x.kal", &fixture.actions, 1);
    Tick(*fixture.editor, "REPLACE");
    fixture.editor->Param1Memo()->setPlainText(QStringLiteral("C:\\new"));
    // A memo text with a backslash, "C:\new", is what Add must refuse.
    fixture.editor->AddButton()->click();
    // Exactly one error dialog appears, and neither the list nor the text view gains anything.
    ASSERT_EQ(answerer.Requests.size(), 1u);
    EXPECT_EQ(answerer.Requests[0].Caption, "Error");
    EXPECT_EQ(fixture.editor->ListView()->GetRowCount(), 0);
    EXPECT_TRUE(fixture.editor->TextView()->toPlainText().isEmpty());
}

TEST(ActionListEditor, AFailedSaveIsShownAndKeepsTheWindowAndItsText)
{
    SetSprLanguage(kLanguageIdEN);
    TAnsweringDialogs answerer;
    const TScopedDialogService scoped(answerer);
    TTempFolder folder;
    // A folder stands where the file should go, so the write fails for any user.
    const std::string blocked = folder / "blocked.kal";
    // A directory at the file's path makes the write fail whatever the permissions.
    std::filesystem::create_directory(blocked);
    TEditorFixture fixture;
    fixture.editor->LoadActionList(blocked, &fixture.actions, 1);
    fixture.editor->show();
    fixture.editor->TextView()->setPlainText(QStringLiteral("TRIM"));
    int changes = 0;
    fixture.editor->OnChange = [&changes](QWidget*, int32_t) { ++changes; };
    fixture.editor->SaveButton()->click();
    ASSERT_EQ(answerer.Requests.size(), 1u);
    EXPECT_EQ(answerer.Requests[0].Caption, "Error");
    // The message names the full path that could not be written.
    EXPECT_EQ(answerer.Requests[0].Message, "This file could not be created:\n" + blocked);
    // The owner hears nothing, the window stays open and the edited text is kept.
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(fixture.editor->isVisible());
    EXPECT_EQ(fixture.editor->TextView()->toPlainText(), "TRIM");
}

TEST(ActionListEditor, ADetachedEditorStillSavesButReportsToNoOne)
{
    TTempFolder folder;
    TEditorFixture fixture;
    fixture.editor->LoadActionList(folder / "a.kal", &fixture.actions, 1);
    int changes = 0;
    fixture.editor->OnChange = [&changes](QWidget*, int32_t) { ++changes; };
    // After Detach the editor keeps saving but no longer calls OnChange.
    fixture.editor->Detach();
    fixture.editor->AddButton()->click();
    fixture.editor->TextView()->setPlainText(QStringLiteral("TRIM"));
    fixture.editor->Save();
    // Save writes the text view's content, here exactly "TRIM" with no line ending added.
    EXPECT_EQ(ReadBytes(folder / "a.kal"), "TRIM");
    EXPECT_EQ(changes, 0);
}

TEST(OptionsDialog, ShowsItsFieldsAndOutlivesItsObjectWithoutCallingIt)
{
    int confirmed = 0;
    auto dialog = std::make_unique<TSettingsContainerVirtualListViewDialog>();
    dialog->StrCaption = "Row";
    dialog->StrCancel = "Cancel";
    // The first option gets index 0. Kind 1 is shown as a name field, kind 2 as a check box, and
    // kind 7 adds no field.
    EXPECT_EQ(dialog->AddOption(1, "Name", "n"), 0);
    dialog->AddOption(2, "First", "1");
    dialog->AddOption(2, "Second", "yes");
    dialog->AddOption(7, "Ignored", "");
    dialog->OnOk = [&confirmed](const std::vector<std::string>& values) {
        // The values come back in the order the options were added. Check boxes report "1" or "0":
        // "1" shows ticked, "yes" does not. The ignored option adds no value.
        EXPECT_EQ(values, std::vector<std::string>({ "n", "1", "0" }));
        ++confirmed;
    };
    EXPECT_TRUE(dialog->Execute());
    QPointer<QWidget> window = dialog->Window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Row");
    // One bold heading "Options" over the check boxes; only the first is ticked.
    int headings = 0;
    for (QLabel* label : window->findChildren<QLabel*>())
        headings += label->text() == "Options" && label->font().bold();
    EXPECT_EQ(headings, 1);
    const auto checks = window->findChildren<QCheckBox*>();
    ASSERT_EQ(checks.size(), 2);
    EXPECT_TRUE(checks[0]->isChecked());
    EXPECT_FALSE(checks[1]->isChecked());
    // The OK button is found by its object name.
    auto* ok = window->findChild<QPushButton*>(QStringLiteral("bt_ok"));
    ok->click();
    EXPECT_EQ(confirmed, 1);
    // A later Execute reuses the window.
    dialog->Execute();
    EXPECT_EQ(dialog->Window(), window.data());
    // The object goes, its window stays for the user; OK then only closes it.
    dialog.reset();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    ok->click();
    EXPECT_EQ(confirmed, 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST(ActionListEditorScreenshots, EditorWithActionsInEachLanguage)
{
    TTempFolder folder;
    const std::string file = folder / "list.kal";
    WriteBytes(file, "REPLACE \"old text\" new\r\nREPLACE_LINES 2-3 \"new line\"\r\nTRIM\r\n");
    TRewriterActionList actions;
    // Builds the editor in each language on a host of 1000 by 500 pixels. The returned image is
    // the dark rendering, which is checked for black pixels afterwards.
    const QImage dark = ScreenshotsInEachLanguage("actionlisteditor", 1000, 500, [&](THost& host, LanguageId) {
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* editor = new TSettingsContainerActionListEditorSpr;
        // Qt::Widget embeds the editor in the host instead of giving it its own window.
        editor->setParent(&host, Qt::Widget);
        // The editor must not delete itself on close, since the host's layout owns it.
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
        layout->addWidget(editor);
        editor->LoadActionList(file, &actions, 2);
        // Selecting row 0 fills the fields for the screenshot.
        static_cast<TVirtualListViewCore*>(editor->ListView())->SelectionNotice(0, true);
    });
    EXPECT_EQ(CountBlackPixels(dark), 0);
    // The list page as well, in English.
    SetSprLanguage(kLanguageIdEN);
    THost host(1000, 500);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* editor = new TSettingsContainerActionListEditorSpr;
    editor->setParent(&host, Qt::Widget);
    layout->addWidget(editor);
    editor->LoadActionList(file, &actions, 2);
    // Switches to page 0, the list, which the screenshots above do not show.
    editor->Pages()->SetTabIndex(0);
    host.show();
    SaveScreenshot(host, "actionlisteditor_list_en");
}

TEST(MemoDialogScreenshots, EnglishAndArabic)
{
    // Only the English and Arabic entries are used; the rest are skipped.
    for (const TScreenshotLanguage& language : kScreenshotLanguages) {
        if (language.Language != kLanguageIdEN && language.Language != kLanguageIdAR)
            continue;
        SetSprLanguage(language.Language);
        THost host(500, 250);
        // The Arabic entry brings right-to-left layout, so the memo dialog is shot mirrored.
        host.setLayoutDirection(language.Direction);
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* dialog = new TSettingsContainerMemoDialogSpr;
        dialog->setParent(&host, Qt::Widget);
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        layout->addWidget(dialog);
        dialog->Memo()->setPlainText(QStringLiteral("first line\nsecond line"));
        host.show();
        SaveScreenshot(host, std::string("memodialog_") + language.Suffix);
    }
    // The language is set back so later tests start in English.
    SetSprLanguage(kLanguageIdEN);
}
