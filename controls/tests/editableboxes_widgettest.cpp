// The editable combo boxes of the control kit keep exactly what the user types: every beginning of
// every entry of their lists, typed key by key and left with Tab or confirmed with Enter, stays as
// typed, also once a box was made editable again; picking an entry still writes it.
#include "controls/FileFormatComboBox.h"
#include "controls/IDComboBox.h"
#include "controls/NumberComboBox.h"
#include "controls/TextComboBox.h"
#include "controls/VirtualListView.h"
#include "controls/tests/ControlTestSupport.h"
#include "testsupport/TestSupport.h"
#include "testsupport/TypedBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace rs;
using namespace rs::testing;

namespace {

// The entries a name box offers, with the patterns whose beginnings the user types.
const QStringList kNameEntries { QStringLiteral("%name%-1"), QStringLiteral("%name%_copy"), QStringLiteral("UTF-8") };

// Every beginning of the box's entries typed and left with Tab, and the pattern typed in another
// case and confirmed with Enter, each kept as typed.
void ExpectTypedTextsKept(QComboBox& combo, const char* what)
{
    SCOPED_TRACE(what);
    ASSERT_TRUE(combo.isEditable());
    for (const QString& typed : TypedBeginnings(combo))
        EXPECT_EQ(TypeAndLeave(combo, typed).toStdString(), typed.toStdString());
    for (const QString& typed : { QStringLiteral("%NAME%-1"), QStringLiteral("%name") })
        EXPECT_EQ(TypeAndLeave(combo, typed, Qt::Key_Return).toStdString(), typed.toStdString());
}

TEST(EditableBoxes, EveryEditableComboBoxOfTheKitKeepsWhatIsTyped)
{
    SetSprLanguage(kLanguageIdEN);
    THost host(320, 260);
    auto* layout = new QVBoxLayout(&host);
    auto* text = new TTextComboBox(&host);
    auto* ids = new TIDComboBox(&host);
    auto* idsAgain = new TIDComboBox(&host);
    auto* number = new TNumberComboBox(&host);
    auto* format = new TFileFormatComboBox(&host);
    for (QComboBox* box : std::initializer_list<QComboBox*> { text, ids, idsAgain, number, format })
        layout->addWidget(box);
    layout->addWidget(new QPushButton(QStringLiteral("next"), &host));
    text->addItems(kNameEntries);
    for (int i = 0; i < kNameEntries.size(); ++i) {
        ids->AddItem(0, kNameEntries[i].toStdString(), "id" + std::to_string(i), i);
        idsAgain->AddItem(0, kNameEntries[i].toStdString(), "id" + std::to_string(i), i);
    }
    // The toolkit gives a box a new completion each time it becomes editable again.
    idsAgain->SetAllowEditing(false);
    idsAgain->SetAllowEditing(true);
    number->SetRange(1, 120);
    number->SetAllowEditing(true);
    format->SetProfile(ffpTextDefNew);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    ExpectTypedTextsKept(*text, "text box");
    ExpectTypedTextsKept(*ids, "keyed list");
    ExpectTypedTextsKept(*idsAgain, "keyed list made editable again");
    ExpectTypedTextsKept(*number, "number box");
    ExpectTypedTextsKept(*format, "format box");

    // An entry the user picks is written into the box.
    text->setFocus();
    text->lineEdit()->clear();
    QTest::keyClick(text, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return text->view()->isVisible(); }));
    text->view()->setCurrentIndex(text->model()->index(1, 0));
    QTest::keyClick(text->view(), Qt::Key_Return);
    EXPECT_EQ(text->currentText().toStdString(), kNameEntries[1].toStdString());
}

// The drop-down editor of a list cell commits exactly what was typed when Enter confirms it.
TEST(EditableBoxes, TheListCellsDropDownEditorKeepsWhatIsTyped)
{
    THost host(420, 200);
    auto* layout = new QVBoxLayout(&host);
    auto* list = new TVirtualListView(&host);
    layout->addWidget(list);
    std::vector<std::string> entries;
    for (const QString& entry : kNameEntries)
        entries.push_back(entry.toStdString());
    list->AddColumn(vlvColCustomStr, 0, "Pattern", 200, 0, taLeftJustify, vlvEditDropDown, vlvFormatDefault, entries);
    list->BeginUpdate();
    for (int32_t id = 0; id < 2; ++id)
        list->Rows[size_t(list->AddRow(id, false))].StrCells = { "row" };
    list->EndUpdate();
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QApplication::setActiveWindow(&host);
    for (const QString& typed : { QStringLiteral("%"), QStringLiteral("%name"), QStringLiteral("%name%"),
             QStringLiteral("%name%_"), QStringLiteral("UTF") }) {
        list->StartCellEdit(list->GetCellInfo(0, 0));
        auto* combo = qobject_cast<QComboBox*>(list->Editor());
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->isEditable());
        combo->lineEdit()->clear();
        QTest::keyClicks(combo->lineEdit(), typed);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(list->Rows[0].StrCells[0], typed.toStdString());
        list->CloseCellEditor();
    }
}

} // namespace
