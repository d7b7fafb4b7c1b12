// The options panel's list kinds on one tab: the editable combo box (18), a list view with its button
// row (30, 32), a list box whose order is stored (33), the action-list chooser (36) and the memo's
// larger dialog (10). What each saves, loads and resets, which user actions raise which events, what
// names a new action list may have and which files its buttons touch, dialogs that outlive the panel,
// the texts after a language change, and screenshots in English, German, Arabic and dark.
#include "controls/SettingsContainer.h"
#include "controls/SettingsContainerSpr.h"

#include "config/KVLDocINI.h"
#include "controls/ExpandablePanel.h"
#include "controls/SettingsContainerDialogs.h"
#include "controls/SettingsContainerDialogsSpr.h"
#include "controls/VirtualListBox.h"
#include "controls/VirtualListView.h"
#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/SettingsContainerTestPanel.h"
#include "foundation/KVLBasicConversions.h"
#include "foundation/KVLFileChooser.h"
#include "foundation/KVLGraphics.h"
#include "testsupport/TestSupport.h"
#include "testsupport/TypedBoxes.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <set>
#include <unistd.h>

using namespace rs;
using namespace rs::testing;

namespace {

// idItemA to idItemC must stay consecutive, because AddListKinds addresses them as idItemA + i.
enum : int32_t {
    idMemo = 1,
    idCombo,
    idListView,
    idColumnName,
    idColumnAction,
    idButtons,
    idOrder,
    idItemA,
    idItemB,
    idItemC,
    idActionLists,
};

// The folder of the action lists lies below the program's folder, as the panel requires; each test
// gets a folder of its own there and removes it afterwards.
class TProgramSubFolder
{
public:
    // The process id and a per-process counter give each instance its own name, so parallel runs
    // and several folders in one process never share a folder.
    TProgramSubFolder()
        : m_name("listkinds-test-" + std::to_string(::getpid()) + "-" + std::to_string(s_counter++))
    {
        // Creates the named folder and its lists folder in one call.
        std::filesystem::create_directories(Path() + "/lists");
    }
    ~TProgramSubFolder()
    {
        // The error_code overload keeps the destructor from throwing if removal fails.
        std::error_code ignored;
        std::filesystem::remove_all(Path(), ignored);
    }
    // The sub-folder as the record gives it, and the paths on disk.
    [[nodiscard]] std::string SubFolder() const { return m_name + "/lists"; }
    // The folder is built on the program folder, because the panel looks for action lists only
    // below it.
    [[nodiscard]] std::string Path() const { return GetProgramDir() + m_name; }
    [[nodiscard]] std::string Lists() const { return Path() + "/lists/"; }

private:
    // Declared inline static so it needs no separate definition; it only ever grows.
    static inline int s_counter = 0;
    std::string m_name;
};

// Returns the plain names in a folder, sorted by the set. The tests use it to prove that a refused
// name wrote nothing.
std::set<std::string> Listing(const std::string& folder)
{
    std::set<std::string> names;
    // With an error_code, a missing or unreadable folder gives an empty set instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

// Adds the tab "lists" with one record of every list kind.
void AddListKinds(TTestPanel& panel, const std::string& subFolder)
{
    panel.AddTabSpr(105, "lists", 0, true, true, 0, 0, 0, false, false, false);
    panel.SetTabActive(0, true);
    panel.SetTabOpen(0, true);
    panel.AddControl(scKindMemo, 0, -1, "", true, "memo", idMemo, 0, "first line", false);
    panel.MutableRecord(idMemo)->ListA = { 60 };
    panel.AddControl(scKindAdvancedComboBox, 0, 247, "", true, "combo", idCombo, 0, "utf-8", true);
    panel.MutableRecord(idCombo)->ItemKeys = { "utf-8", "latin1", "ascii" };
    // The list view has no INI key, so neither it, its columns nor its button row appears in the
    // saved text.
    panel.AddControl(scKindListView, 0, -1, "", false, "", idListView, 0, "", true);
    // Column records carry only a caption and a width. SubRecords below ties them to the view in
    // this order.
    panel.AddControl(scKindNone, 0, 195, "Name", false, "", idColumnName, 0, "", false);
    panel.AddControl(scKindNone, 0, 600, "Action", false, "", idColumnAction, 0, "", false);
    panel.MutableRecord(idListView)->SubRecords = { idColumnName, idColumnAction };
    // The button row's value names its list view.
    panel.AddControl(scKindListViewButtons, 0, -1, "", false, "", idButtons, idListView, "", false);
    // The order is saved as its items' ItemKeys joined by "|".
    panel.AddControl(scKindListBox, 0, -1, "", true, "order", idOrder, 0, "", true);
    const char* keys[] = { "a", "b", "c" };
    const int32_t captions[] = { 105, 247, 162 };
    for (int32_t i = 0; i < 3; ++i) {
        panel.AddControl(scKindNoneAlt, 0, captions[i], "", false, "", idItemA + i, 0, "", false);
        panel.MutableRecord(idItemA + i)->ItemKey = keys[i];
        panel.MutableRecord(idItemA + i)->Caption = SprText(captions[i]);
    }
    TSettingsContainerControl* order = panel.MutableRecord(idOrder);
    order->SubRecords = { idItemA, idItemB, idItemC };
    // ListA is the current order, as the drag test reads it; both lists start as a, b, c.
    order->ListA = order->SubRecords;
    order->ListB = order->SubRecords;
    panel.AddControl(scKindActionList, 0, -1, "", true, "actionlist", idActionLists, 0, "", true);
    // Ties the chooser to its record, the lists' sub-folder and the extension "kal". BuildControls
    // fills in the combo box and the buttons; the tests use Buttons 0, 1 and 2 as new, edit and
    // delete.
    panel.ActionListWrappers.push_back({ idActionLists, subFolder, "kal", nullptr, { nullptr, nullptr, nullptr }, 0 });
}

TDocINI Ini(const std::string& text)
{
    TDocINI ini;
    ini.ParseIniText(text);
    return ini;
}

class OptionsPanelListKinds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSprLanguage(kLanguageIdEN);
        // The files are written before the panel is built, because the chooser reads the folder at
        // build time.
        WriteBytes(lists.Lists() + "b.kal", "TRIM");
        WriteBytes(lists.Lists() + "a.kal", "REPLACE a b");
        std::filesystem::create_directory(lists.Lists() + "folder.kal");
        WriteBytes(lists.Lists() + "other.txt", "");
        // A name that is no valid UTF-8, and a link to a file outside the list folder.
        WriteBytes(lists.Lists() + "\xff.kal", "");
        // target.txt lies outside the lists folder, and link.kal reaches it through a relative
        // link.
        WriteBytes(lists.Path() + "/target.txt", "kept");
        std::filesystem::create_symlink("../target.txt", lists.Lists() + "link.kal");
        // The panel lives on the heap behind a QPointer, so a test may delete it; TearDown then
        // sees null.
        panel = new TTestPanel;
        AddListKinds(*panel, lists.SubFolder());
        panel->OnCustomTabValueChange = [this](QWidget*, int32_t id, const std::string& text, int32_t value, double) {
            events.push_back({ id, text, value });
        };
        panel->BuildControls();
        panel->SetLanguage(kLanguageIdEN);
        // No kind is left without its control.
        for (const TDialogRequest& request : answerer.Requests)
            EXPECT_EQ(request.Message.find("NOT IMPLEMENTED"), std::string::npos) << request.Message;
        // Dialogs requested while building are dropped, so each test counts only its own requests.
        answerer.Requests.clear();
    }
    void TearDown() override
    {
        // Deleting a null QPointer target does nothing, so a panel already deleted in a test is
        // not deleted twice.
        delete panel.data();
        // Action-list editors and memo dialogs are top-level windows that can outlive the panel.
        // They are deleted here so that none reaches the next test.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (dynamic_cast<TSettingsContainerActionListEditorSpr*>(window)
                || dynamic_cast<TSettingsContainerMemoDialogSpr*>(window))
                delete window;
        SetSprLanguage(kLanguageIdEN);
    }

    template <class T> T* ControlOf(int32_t id) { return dynamic_cast<T*>(panel->Record(id).Control); }
    // Finds a row button by its object name: bt_row1, bt_row2 and so on.
    QAbstractButton* RowButton(int32_t id, int n)
    {
        return panel->Record(id).Control->findChild<QAbstractButton*>(QStringLiteral("bt_row%1").arg(n));
    }
    QComboBox* ActionListCombo() { return qobject_cast<QComboBox*>(panel->ActionListWrappers[0].ComboBox); }
    // Selects the named list as a user would. setCurrentIndex alone does not emit activated, so
    // the signal is emitted too. A failing ASSERT_GE returns only from this helper.
    void Choose(const QString& name)
    {
        QComboBox* combo = ActionListCombo();
        const int index = combo->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // Members are built in declaration order: the folder first, then the answerer, then the scoped
    // service that installs the answerer for the fixture's whole life. Because it is built after
    // the answerer, the scoped service is destroyed before it.
    TProgramSubFolder lists;
    TAnsweringDialogs answerer;
    const TScopedDialogService scoped { answerer };
    QPointer<TTestPanel> panel;
    std::vector<TValueEvent> events;
};

} // namespace

TEST_F(OptionsPanelListKinds, EveryKindBuildsItsControlAndSavesItsValue)
{
    auto* combo = ControlOf<QComboBox>(idCombo);
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "utf-8");
    auto* view = ControlOf<TVirtualListView>(idListView);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ListColumnCount(), 2);
    EXPECT_EQ(view->ColumnInfoOfListColumn(0)->Width, 100);
    auto* order = ControlOf<TVirtualListBox>(idOrder);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->GetIntIDs(), TIntArray({ idItemA, idItemB, idItemC }));
    // The folder, the other extension and the link's target are no lists; names sort by their bytes.
    QStringList names;
    for (int i = 0; i < ActionListCombo()->count(); ++i)
        names << ActionListCombo()->itemText(i);
    // folder.kal is a directory and other.txt has another extension, so neither is listed, while
    // link.kal is listed by its own name. The 0xff name sorts after the ASCII names.
    EXPECT_EQ(names, QStringList({ "a", "b", "link", QString::fromUtf8("\xff") }));
    // The edit button shows because at least one list exists.
    EXPECT_FALSE(panel->ActionListWrappers[0].Buttons[1]->isHidden());
    TDocINI ini;
    panel->SaveToINI(ini);
    // Only the memo, the combo, the order and the chooser save. The chooser's value stays empty
    // until a list is chosen.
    EXPECT_EQ(ini.BuildIniText(),
        "[lists]\r\nactive=1\r\nopen=1\r\nmemo=first line\r\ncombo=utf-8\r\norder=a|b|c\r\nactionlist=\r\n");
}

TEST_F(OptionsPanelListKinds, TheEditableComboAndTheChooserReportLoadAndReset)
{
    // "koi8" is not among the items, yet the editable combo shows it. The chooser picks the listed
    // "b", and loading raises nothing.
    panel->LoadFromINI(Ini("[lists]\r\ncombo=koi8\r\nactionlist=b\r\n"));
    EXPECT_EQ(ControlOf<QComboBox>(idCombo)->currentText(), "koi8");
    EXPECT_EQ(ActionListCombo()->currentText(), "b");
    EXPECT_TRUE(events.empty());
    // Selecting everything first makes the single typed key replace the text, giving exactly one
    // event with "x".
    ControlOf<QComboBox>(idCombo)->lineEdit()->selectAll();
    QTest::keyClicks(ControlOf<QComboBox>(idCombo)->lineEdit(), "x");
    Choose("a");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].id, idCombo);
    EXPECT_EQ(events[0].text, "x");
    EXPECT_EQ(events[1].id, idActionLists);
    EXPECT_EQ(events[1].text, "a");
    // A reset brings back the default "utf-8".
    panel->ResetToDefaults();
    EXPECT_EQ(ControlOf<QComboBox>(idCombo)->currentText(), "utf-8");
}

// The editable list keeps what is typed; the action lists' box and list draw the lists' names
// written out, while the value and the file opened keep the name itself.
TEST_F(OptionsPanelListKinds, TheEditableListKeepsWhatIsTypedAndListNamesShowWrittenOut)
{
    auto* combo = ControlOf<QComboBox>(idCombo);
    // A second focusable widget gives the typing somewhere to go when it leaves the combo.
    auto* other = new QPushButton(QStringLiteral("next"), panel);
    other->show();
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    // Every typed beginning must survive leaving the box unchanged.
    for (const QString& typed : TypedBeginnings(*combo))
        EXPECT_EQ(TypeAndLeave(*combo, typed).toStdString(), typed.toStdString());

    const std::string turned = "work\u202Efdp";
    WriteBytes(lists.Lists() + turned + ".kal", "TRIM");
    // Reads the folder again so the newly written list appears.
    panel->ListActionLists(panel->ActionListWrappers[0]);
    QComboBox* names = ActionListCombo();
    const int index = names->findText(QString::fromStdString(turned));
    ASSERT_GE(index, 0) << "the list folder is read again";
    names->setCurrentIndex(index);
    // The closed box shows the written-out name and the drop-down's delegate draws the same, while
    // the item data keeps the raw bytes.
    EXPECT_EQ(ComboShownText(*names).toStdString(), ShownName(turned));
    auto* delegate = dynamic_cast<TShownNameDelegate*>(names->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->ShownText(names->model()->index(index, 0)).toStdString(), ShownName(turned));
    EXPECT_EQ(names->currentData().toByteArray().toStdString(), turned);
}

TEST_F(OptionsPanelListKinds, AListBoxReadsRearrangesAndSavesItsOrder)
{
    auto* order = ControlOf<TVirtualListBox>(idOrder);
    // Keys named in the stored order come first, in that order; the unnamed c follows at the end.
    panel->LoadFromINI(Ini("[lists]\r\norder=b|a\r\n"));
    EXPECT_EQ(order->GetIntIDs(), TIntArray({ idItemB, idItemA, idItemC }));
    // The user drags the last entry to the top, also while the tab is off.
    panel->SetTabActive(0, false);
    order->ClearItemSelection();
    order->SelectItem(2, true);
    // Moves the selected third item to position 0, giving c, b, a.
    order->DropSelected(0);
    EXPECT_EQ(panel->Record(idOrder).ListA, TIntArray({ idItemC, idItemB, idItemA }));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, idOrder);
    // The order's event carries no text and the value 0; the new order is read from the record
    // instead.
    EXPECT_EQ(events[0].text, "");
    EXPECT_EQ(events[0].value, 0);
    TDocINI saved;
    panel->SaveToINI(saved);
    EXPECT_EQ(saved.ReadString("lists", "order", ""), "c|b|a");
    // Every entry belongs in the order: Delete takes none away.
    EXPECT_FALSE(order->AllowDelKey);
    // A reset restores a, b, c in the list box itself.
    panel->ResetToDefaults();
    EXPECT_EQ(order->GetIntIDs(), TIntArray({ idItemA, idItemB, idItemC }));
}

TEST_F(OptionsPanelListKinds, TheButtonRowAddsTheEnteredRowAndRemovesRows)
{
    auto* view = ControlOf<TVirtualListView>(idListView);
    // bt_row1 opens the dialog for a new row, and RowDialog returns it.
    RowButton(idButtons, 1)->click();
    TSettingsContainerVirtualListViewDialog* dialog = panel->RowDialog(idButtons);
    ASSERT_NE(dialog, nullptr);
    // One edit per column, under the column's caption.
    ASSERT_EQ(dialog->Options().size(), 2u);
    EXPECT_EQ(dialog->Options()[1].Caption, "Action");
    const auto edits = dialog->Window()->findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 2);
    edits[0]->setText(QStringLiteral("one"));
    edits[1]->setText(QStringLiteral("two"));
    // OK adds one row whose cells are the edits' texts in column order.
    dialog->Window()->findChild<QPushButton*>(QStringLiteral("bt_ok"))->click();
    ASSERT_EQ(view->GetRowCount(), 1);
    EXPECT_EQ(view->Rows[0].StrCells, TStrArray({ "one", "two" }));
    // A second row is added directly, and NextFreeID(1) picks an id that is not in use.
    view->AddRowWithCells(view->NextFreeID(1), false, { "three", "four" }, {});
    view->SelectRow(0, true);
    // bt_row3 removes the selected rows, so row 0 ("one", "two") goes and "three" stays.
    RowButton(idButtons, 3)->click();
    ASSERT_EQ(view->GetRowCount(), 1);
    EXPECT_EQ(view->Rows[0].StrCells[0], "three");
    // bt_row4 empties the view.
    RowButton(idButtons, 4)->click();
    EXPECT_EQ(view->GetRowCount(), 0);
}

TEST_F(OptionsPanelListKinds, ANewListTakesOnlyAPlainNameAndWritesNothingElse)
{
    // Both folders are listed first, so each refusal can be shown to add no entry anywhere.
    const std::set<std::string> parentBefore = Listing(lists.Path());
    const std::set<std::string> listsBefore = Listing(lists.Lists());
    // message says whether a refusal brings an error dialog after the name input; an empty name is
    // dropped without one. 300 bytes exceeds the 255-byte name limit of common file systems, and
    // the three-byte string keeps its NUL.
    const struct
    {
        const char* name;
        std::string typed;
        bool message;
    } refused[] = {
        { "up a folder", "../x", true },
        { "a folder part", "a/b", true },
        { "the parent", "..", true },
        { "a NUL", std::string("a\0b", 3), true },
        { "longer than a file name", std::string(300, 'n'), true },
        { "empty", "", false },
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        answerer.Requests.clear();
        answerer.Answer = { mrOK, c.typed, {}, false };
        qobject_cast<QAbstractButton*>(panel->ActionListWrappers[0].Buttons[0])->click();
        // Request 0 is always the name input, and request 1, when present, is the error.
        ASSERT_EQ(answerer.Requests.size(), c.message ? 2u : 1u);
        EXPECT_EQ(answerer.Requests[0].Kind, dkInput);
        if (c.message) {
            EXPECT_EQ(answerer.Requests[1].Message, "Actionliste konnte nicht erstellt werden.");
        }
        // Neither the parent folder nor the lists folder gained or lost an entry, and no editor
        // opened.
        EXPECT_EQ(Listing(lists.Path()), parentBefore);
        EXPECT_EQ(Listing(lists.Lists()), listsBefore);
        EXPECT_TRUE(panel->OpenEditors().empty());
    }
    answerer.Requests.clear();
    // A plain name creates an empty regular file with the extension, selects it, stores it as the
    // value and opens one editor.
    answerer.Answer = { mrOK, "ok", {}, false };
    qobject_cast<QAbstractButton*>(panel->ActionListWrappers[0].Buttons[0])->click();
    EXPECT_EQ(answerer.Requests.size(), 1u);
    EXPECT_EQ(ReadBytes(lists.Lists() + "ok.kal"), "");
    EXPECT_TRUE(std::filesystem::is_regular_file(lists.Lists() + "ok.kal"));
    EXPECT_EQ(ActionListCombo()->currentText(), "ok");
    EXPECT_EQ(panel->Record(idActionLists).ValueText, "ok");
    ASSERT_EQ(panel->OpenEditors().size(), 1u);
    EXPECT_EQ(panel->OpenEditors()[0]->windowTitle().toStdString(),
        "New Action List - " + ShownName(lists.Lists() + "ok.kal"));
    // The same name again finds the file there.
    answerer.Requests.clear();
    // The answer is still "ok", so the file already exists and a message follows the input.
    qobject_cast<QAbstractButton*>(panel->ActionListWrappers[0].Buttons[0])->click();
    ASSERT_EQ(answerer.Requests.size(), 2u);
    EXPECT_EQ(answerer.Requests[1].Message,
        "Eine Actionlist mit diesem Namen existiert bereits. Bitte wählen Sie einen anderen Namen.");
}

TEST_F(OptionsPanelListKinds, EditAndDeleteTakeTheListedFileNeverTheStoredText)
{
    // A settings value names no listed file: the chooser keeps its choice, and Edit opens that.
    panel->LoadFromINI(Ini("[lists]\r\nactionlist=../../target\r\n"));
    // The stored path names no listed file, so the chooser stays on its first list, "a".
    EXPECT_EQ(ActionListCombo()->currentText(), "a");
    qobject_cast<QAbstractButton*>(panel->ActionListWrappers[0].Buttons[1])->click();
    ASSERT_EQ(panel->OpenEditors().size(), 1u);
    TSettingsContainerActionListEditorSpr* editor = panel->OpenEditors()[0];
    // The editor opens the listed file, and that file's single line "REPLACE a b" gives one row.
    EXPECT_EQ(editor->FileName(), lists.Lists() + "a.kal");
    EXPECT_EQ(editor->ListView()->GetRowCount(), 1);
    // Saving in the editor reports the record's change.
    editor->Save();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, idActionLists);
    // Deleting the name that is no UTF-8 removes exactly that file; a link goes, its target stays.
    auto* remove = qobject_cast<QAbstractButton*>(panel->ActionListWrappers[0].Buttons[2]);
    Choose(QString::fromUtf8("\xff"));
    remove->click();
    EXPECT_FALSE(std::filesystem::exists(lists.Lists() + "\xff.kal"));
    Choose("link");
    remove->click();
    // symlink_status inspects the link itself, whereas exists on the plain path would follow it to
    // target.txt.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(lists.Lists() + "link.kal")));
    EXPECT_EQ(ReadBytes(lists.Path() + "/target.txt"), "kept");
    // A folder that took a listed name's place is not removed.
    std::filesystem::remove(lists.Lists() + "b.kal");
    std::filesystem::create_directory(lists.Lists() + "b.kal");
    Choose("b");
    answerer.Requests.clear();
    remove->click();
    ASSERT_EQ(answerer.Requests.size(), 1u);
    // A directory now holds the name b.kal, so the delete fails with a message and leaves the
    // directory in place.
    EXPECT_EQ(answerer.Requests[0].Message, "Actionliste konnte nicht gelöscht werden.");
    EXPECT_TRUE(std::filesystem::is_directory(lists.Lists() + "b.kal"));
    // With the last list gone, the chooser and the buttons that need a list hide.
    std::filesystem::remove(lists.Lists() + "b.kal");
    // b.kal becomes a file again so the last two lists can be deleted normally.
    WriteBytes(lists.Lists() + "b.kal", "");
    Choose("a");
    remove->click();
    Choose("b");
    remove->click();
    // With no list left, the count is 0 and both the chooser and the delete button hide.
    EXPECT_EQ(ActionListCombo()->count(), 0);
    EXPECT_TRUE(ActionListCombo()->isHidden());
    EXPECT_TRUE(panel->ActionListWrappers[0].Buttons[2]->isHidden());
}

TEST_F(OptionsPanelListKinds, DialogsOutlivingThePanelCallNothingOfIt)
{
    // The memo's plus opens the dialog; its reports reach the memo while the panel lives.
    ControlOf<TExpandablePanel>(idMemo)->OnButtonPlusClick(nullptr);
    // The dialog is found among the top-level widgets, because the panel gives no handle to it.
    TSettingsContainerMemoDialogSpr* memoDialog = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<TSettingsContainerMemoDialogSpr*>(window))
            memoDialog = found;
    ASSERT_NE(memoDialog, nullptr);
    EXPECT_EQ(memoDialog->Memo()->toPlainText(), "first line");
    memoDialog->Memo()->setPlainText(QStringLiteral("changed"));
    // Edits in the dialog reach the record and the memo immediately.
    EXPECT_EQ(panel->Record(idMemo).ValueText, "changed");
    EXPECT_EQ(panel->Record(idMemo).Control->findChild<QPlainTextEdit*>()->toPlainText(), "changed");
    qobject_cast<QAbstractButton*>(panel->ActionListWrappers[0].Buttons[1])->click();
    // QPointers track each window, so the checks below can see whether it survived the panel.
    QPointer<TSettingsContainerActionListEditorSpr> editor = panel->OpenEditors().at(0);
    RowButton(idButtons, 1)->click();
    QPointer<QWidget> rowWindow = panel->RowDialog(idButtons)->Window();
    // Cleared so that any report made after the panel is gone would show up.
    events.clear();
    delete panel.data();
    // Each window stays for the user, and calls into nothing that went with the panel.
    memoDialog->Memo()->setPlainText(QStringLiteral("after"));
    memoDialog->OkButton()->click();
    // The editor must still exist and still write its file after the panel is deleted.
    ASSERT_TRUE(editor);
    editor->AddButton()->click();
    editor->TextView()->setPlainText(QStringLiteral("TRIM"));
    editor->SaveButton()->click();
    EXPECT_EQ(ReadBytes(lists.Lists() + "a.kal"), "TRIM");
    ASSERT_TRUE(rowWindow);
    rowWindow->findChild<QPushButton*>(QStringLiteral("bt_ok"))->click();
    // None of the windows reported into the deleted panel's handler.
    EXPECT_TRUE(events.empty());
}

TEST_F(OptionsPanelListKinds, ALanguageChangeGivesTheListKindsTheirTexts)
{
    SetSprLanguage(kLanguageIdDE);
    panel->SetLanguage(kLanguageIdDE);
    // Buttons that open a dialog get "..." after their text; the others don't.
    EXPECT_EQ(RowButton(idButtons, 1)->text().toStdString(), Spr(444) + "...");
    EXPECT_EQ(RowButton(idButtons, 2)->text().toStdString(), Spr(23) + "...");
    EXPECT_EQ(RowButton(idButtons, 3)->text().toStdString(), Spr(46));
    EXPECT_EQ(RowButton(idButtons, 4)->text().toStdString(), Spr(44));
    EXPECT_EQ(RowButton(idActionLists, 1)->text().toStdString(), Spr(604) + "...");
    EXPECT_EQ(RowButton(idActionLists, 3)->text().toStdString(), Spr(39));
    EXPECT_EQ(ControlOf<TVirtualListView>(idListView)->ColumnInfoOfListColumn(0)->Caption, Spr(195));
    auto* order = ControlOf<TVirtualListBox>(idOrder);
    // Items take the new texts and keep their order.
    EXPECT_EQ(order->Items()[1].Text, Spr(247));
    EXPECT_EQ(order->GetIntIDs(), TIntArray({ idItemA, idItemB, idItemC }));
    EXPECT_TRUE(events.empty());
}

TEST(OptionsPanelActionLists, TenThousandListsFillTheChooserAtOnce)
{
    TProgramSubFolder lists;
    for (int i = 0; i < 10000; ++i)
        WriteBytes(lists.Lists() + "list" + std::to_string(i) + ".kal", "");
    TTestPanel panel;
    AddListKinds(panel, lists.SubFolder());
    panel.BuildControls();
    // All 10000 names are in the chooser right after building.
    EXPECT_EQ(qobject_cast<QComboBox*>(panel.ActionListWrappers[0].ComboBox)->count(), 10000);
}

TEST(OptionsPanelListKindsScreenshots, EveryListKindWithTheMemoDialog)
{
    TProgramSubFolder lists;
    // Gives the chooser one list to show in the shots.
    WriteBytes(lists.Lists() + "cleanup.kal", "TRIM");
    const QImage dark
        = ScreenshotsInEachLanguage("settingscontainer_listkinds", 840, 760, [&](THost& host, LanguageId language) {
              auto* layout = new QHBoxLayout(&host);
              auto* panel = new TTestPanel;
              AddListKinds(*panel, lists.SubFolder());
              panel->setFixedWidth(330);
              layout->addWidget(panel);
              panel->BuildControls();
              panel->SetLanguage(language);
              auto* view = dynamic_cast<TVirtualListView*>(panel->Record(idListView).Control);
              view->AddRowWithCells(1, false, { "one", "REPLACE" }, {});
              // The memo dialog becomes a plain child widget of the host so it appears in the same
              // shot. With delete-on-close off, the host alone decides when it goes.
              auto* dialog = new TSettingsContainerMemoDialogSpr;
              dialog->setParent(&host, Qt::Widget);
              dialog->setAttribute(Qt::WA_DeleteOnClose, false);
              dialog->Memo()->setPlainText(QStringLiteral("first line\nsecond line"));
              layout->addWidget(dialog, 1, Qt::AlignTop);
          });
    // The white content must show no black text on the dark palette either.
    EXPECT_EQ(CountBlackPixels(dark), 0);
}
