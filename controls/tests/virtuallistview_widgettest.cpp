// The table control and the list box on the owner-data list view: both models checked by
// QAbstractItemModelTester while rows come and go; ticking by click (the box zone in both writing
// directions, the right button, disabled rows) and by Space; the keys, and the copy keys, which put
// no direction marks on the clipboard; header sorting; the cell editors (Enter, Tab, Esc,
// scrolling, the combo box); tooltips of cut cells; and screenshots.
#include "controls/VirtualListBox.h"
#include "controls/VirtualListView.h"

#include "controls/tests/ControlTestSupport.h"
#include "testsupport/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace rs {
namespace {

    // Two string columns (name editable as text, kind as a list-only combo box) and an integer
    // column; rows of IDs 0..n-1.
    void Fill(TVirtualListView& list, int32_t rows, const char* nameCaption = "Name", const char* kindCaption = "Kind")
    {
        list.AddColumn(vlvColCustomStr, 0, nameCaption, 160, 0, taLeftJustify, vlvEditText, vlvFormatDefault, {});
        list.AddColumn(vlvColCustomStr, 1, kindCaption, 120, 0, taLeftJustify, vlvEditDropDownList, vlvFormatShowOption,
            { "t=Text", "c=Table", "x=Markup" });
        list.AddColumn(vlvColCustomInt, 0, "Size", 90, 0, taRightJustify, vlvEditText, vlvFormatBytesToBestUnit, {});
        list.BeginUpdate();
        for (int32_t id = 0; id < rows; ++id) {
            const int32_t row = list.AddRow(id, false);
            list.Rows[size_t(row)].StrCells = { "row " + std::to_string(id), id % 2 ? "c" : "t" };
            list.Rows[size_t(row)].IntCells = { 1000 * id };
        }
        list.EndUpdate();
    }

    QString Cell(TVirtualListView& list, int row, int column)
    {
        return list.Model().data(list.Model().index(row, column), Qt::DisplayRole).toString();
    }

    void ClickAt(TVirtualListView& list, Qt::MouseButton button, QPoint point)
    {
        QTest::mouseClick(list.viewport(), button, Qt::NoModifier, point);
    }

    TEST(VirtualListView, ModelStaysConsistentWhileRowsComeAndGo)
    {
        TVirtualListView list;
        QAbstractItemModelTester tester(&list.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        Fill(list, 5);
        ASSERT_EQ(list.Model().rowCount(), 5);
        EXPECT_EQ(list.Model().columnCount(), 3);
        EXPECT_EQ(Cell(list, 1, 1), "Table");
        EXPECT_EQ(list.Model().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Size");
        EXPECT_EQ(list.columnWidth(0), 160);

        // Appended outside a bracket, then a sort, a move, a deletion, the item limit and clearing.
        list.AddItem(false, 9, "added");
        EXPECT_EQ(list.Model().rowCount(), 6);
        list.SortDescending(vlvColCustomInt, 0);
        EXPECT_EQ(Cell(list, 0, 0), "row 4");
        list.SelectRow(0, true);
        list.MoveSelectedRows(-1);
        EXPECT_EQ(Cell(list, 5, 0), "row 4");
        list.SelectRow(0, true);
        list.DeleteSelected();
        EXPECT_EQ(list.Model().rowCount(), 5);
        list.SetItemLimit(3);
        EXPECT_EQ(list.Model().rowCount(), 3);
        list.ClearAll();
        EXPECT_EQ(list.Model().rowCount(), 0);
        EXPECT_EQ(list.Model().columnCount(), 0);
    }

    TEST(VirtualListView, RowsShowStylesAndColoursUnlessDefaultDraw)
    {
        TVirtualListView list;
        Fill(list, 2);
        list.Rows[0].FontStyle = fsBold;
        list.Rows[1].FontColor = 0x0000FF;
        list.Rows[1].CellFontColors = { 0x00FF00 };
        const auto role
            = [&](int row, int column, int r) { return list.Model().data(list.Model().index(row, column), r); };
        EXPECT_TRUE(role(0, 0, Qt::FontRole).value<QFont>().bold());
        EXPECT_FALSE(role(0, 0, Qt::ForegroundRole).isValid()); // colour 0: the palette's text
        EXPECT_EQ(role(1, 0, Qt::ForegroundRole).value<QColor>(), QColor(0, 0xFF, 0));
        EXPECT_EQ(role(1, 1, Qt::ForegroundRole).value<QColor>(), QColor(0xFF, 0, 0));
        list.DefaultDraw = true;
        EXPECT_FALSE(role(0, 0, Qt::FontRole).isValid());
        EXPECT_FALSE(role(1, 1, Qt::ForegroundRole).isValid());
    }

    TEST(VirtualListView, LeftClickOnTheBoxTicksTheRow)
    {
        struct TCase
        {
            const char* name;
            Qt::LayoutDirection direction;
            int fromLeadingEdge;
            Qt::MouseButton button;
            bool viaRow;
            bool enabled;
            bool toggles;
        };
        const TCase cases[] = {
            { "x 17", Qt::LeftToRight, 17, Qt::LeftButton, false, true, true },
            { "x 18", Qt::LeftToRight, 18, Qt::LeftButton, false, true, false },
            { "x 18 via row", Qt::LeftToRight, 18, Qt::LeftButton, true, true, true },
            { "right to left 17", Qt::RightToLeft, 17, Qt::LeftButton, false, true, true },
            { "right to left 18", Qt::RightToLeft, 18, Qt::LeftButton, false, true, false },
            { "right button", Qt::LeftToRight, 5, Qt::RightButton, false, true, false },
            { "disabled row", Qt::LeftToRight, 5, Qt::LeftButton, false, false, false },
        };
        for (const TCase& c : cases) {
            TVirtualListView list;
            list.setLayoutDirection(c.direction);
            list.resize(420, 200);
            list.SetCheckboxes(true);
            list.CheckboxViaRow = c.viaRow;
            Fill(list, 3);
            list.Rows[1].Enabled = c.enabled;
            list.show();
            QApplication::processEvents();
            int ticked = 0;
            list.OnCheckItem = [&](TVirtualListViewCore*, int32_t item, bool checked, int32_t, int32_t id) {
                ++ticked;
                EXPECT_EQ(item, 1);
                EXPECT_TRUE(checked);
                EXPECT_EQ(id, 1);
            };
            const QRect cell = list.visualRect(list.Model().index(1, 0));
            const int x
                = c.direction == Qt::LeftToRight ? cell.left() + c.fromLeadingEdge : cell.right() - c.fromLeadingEdge;
            ClickAt(list, c.button, { x, cell.center().y() });
            EXPECT_EQ(list.Rows[1].Checked, c.toggles) << c.name;
            EXPECT_EQ(ticked, c.toggles ? 1 : 0) << c.name;
            EXPECT_EQ(list.Model().data(list.Model().index(1, 0), Qt::CheckStateRole).toInt(),
                c.toggles ? Qt::Checked : Qt::Unchecked)
                << c.name;
        }
    }

    // Counts the view's selection notices before the table control maps them to its rows.
    class TNoticeCountingList : public TVirtualListView
    {
    public:
        int Notices = 0;
        int32_t LastNoticeRow = 0;

    protected:
        void SelectionNotice(int32_t row, bool selected) override
        {
            ++Notices;
            LastNoticeRow = row;
            TVirtualListView::SelectionNotice(row, selected);
        }
    };

    TEST(VirtualListView, KeysSelectCopyPasteDeleteAndTick)
    {
        TNoticeCountingList list;
        list.SetCheckboxes(true);
        Fill(list, 100000);
        list.resize(400, 200);
        list.show();
        int notices = 0;
        int32_t lastItem = 0;
        list.OnSelectVirtualListItem = [&](TVirtualListViewCore*, int32_t item, bool, int32_t, int32_t) {
            ++notices;
            lastItem = item;
        };
        // Ctrl+A selects nothing in single selection, and Ctrl+Shift+A nothing in any mode.
        QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(list.SelectedRowCount(), 0);
        list.SetMultiSelect(true);
        QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(list.SelectedRowCount(), 0);
        // Every row selected at once: one notice for the range, which names no row.
        QSignalSpy changes(list.selectionModel(), &QItemSelectionModel::selectionChanged);
        QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(list.SelectedRowCount(), 100000);
        EXPECT_EQ(changes.count(), 1);
        EXPECT_EQ(list.Notices, 1);
        EXPECT_EQ(list.LastNoticeRow, -1);
        EXPECT_EQ(notices, 0); // a range names no row, so the owner hears nothing
        list.ClearRowSelection();
        list.SelectRow(7, true);
        EXPECT_EQ(notices, 1);
        EXPECT_EQ(lastItem, 7);
        EXPECT_EQ(list.LastReportedID, 7);

        // Ctrl+C and Ctrl+V are the owner's: the clipboard keeps what it held.
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        int copies = 0;
        int pastes = 0;
        list.OnCopy = [&](TVirtualListViewCore*) { ++copies; };
        list.OnPaste = [&](TVirtualListViewCore*) { ++pastes; };
        list.setCurrentIndex(list.Model().index(7, 0));
        QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(&list, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(copies, 1);
        EXPECT_EQ(pastes, 1);
        EXPECT_EQ(QApplication::clipboard()->text(), "kept");

        // Space ticks the current row; Delete with Shift still deletes the selected rows.
        list.setCurrentIndex(list.Model().index(7, 0));
        QTest::keyClick(&list, Qt::Key_Space);
        EXPECT_TRUE(list.Rows[7].Checked);
        list.ClearRowSelection();
        list.SelectRow(2, true);
        QTest::keyClick(&list, Qt::Key_Delete, Qt::ShiftModifier);
        EXPECT_EQ(list.GetRowCount(), 99999);
        EXPECT_EQ(list.Rows[2].ID, 3);
    }

    TEST(VirtualListView, NoCopyKeyPutsDirectionMarksOnTheClipboard)
    {
        TVirtualListView list;
        list.setLayoutDirection(Qt::RightToLeft);
        Fill(list, 3);
        // A size reads left to right: a right-to-left list shows it framed by left-to-right marks.
        const QModelIndex size = list.Model().index(1, 2);
        ASSERT_NE(ShownCellText(size), Cell(list, 1, 2));
        list.OnCopy = [](TVirtualListViewCore*) { QApplication::clipboard()->setText(QStringLiteral("owner's copy")); };
        const QRegularExpression marks(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
        for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Copy)) {
            SCOPED_TRACE(key.toString().toStdString());
            list.setCurrentIndex(size);
            QApplication::clipboard()->setText(QStringLiteral("before"));
            QTest::keySequence(&list, key);
            // Ctrl+C is the owner's; any other key that copies puts the cell's text there as it reads.
            const bool ownersKey = key == QKeySequence(Qt::CTRL | Qt::Key_C);
            EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
                ownersKey ? std::string("owner's copy") : Cell(list, 1, 2).toStdString());
            EXPECT_FALSE(QApplication::clipboard()->text().contains(marks));
        }
    }

    // A window part that notes every key other than a modifier key that reaches it.
    class TKeyRecorder : public QWidget
    {
    public:
        std::vector<std::pair<int, Qt::KeyboardModifiers>> Keys;

    protected:
        void keyPressEvent(QKeyEvent* event) override
        {
            if (event->key() != Qt::Key_Control)
                Keys.emplace_back(event->key(), event->modifiers());
        }
    };

    TEST(VirtualListView, TheListsKeysGoOnToThePartsAroundIt)
    {
        for (const bool allowDelete : { false, true }) {
            TKeyRecorder window;
            auto* list = new TVirtualListView(&window);
            list->SetMultiSelect(true);
            list->AllowDelKey = allowDelete;
            Fill(*list, 4);
            int copies = 0;
            int pastes = 0;
            list->OnCopy = [&](TVirtualListViewCore*) { ++copies; };
            list->OnPaste = [&](TVirtualListViewCore*) { ++pastes; };
            window.resize(400, 200);
            list->resize(400, 200);
            window.show();
            QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
            EXPECT_EQ(list->SelectedRowCount(), 4);
            QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
            QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(list, Qt::Key_Delete);
            // Each key did its work in the list and still reached the window.
            EXPECT_EQ(copies, 1);
            EXPECT_EQ(pastes, 1);
            EXPECT_EQ(list->GetRowCount(), allowDelete ? 0 : 4);
            const std::vector<std::pair<int, Qt::KeyboardModifiers>> expected = {
                { Qt::Key_A, Qt::ControlModifier },
                { Qt::Key_C, Qt::ControlModifier },
                { Qt::Key_V, Qt::ControlModifier },
                { Qt::Key_Delete, Qt::NoModifier },
            };
            EXPECT_EQ(window.Keys, expected) << allowDelete;
        }
    }

    TEST(VirtualListView, HeaderClicksAlternateAcrossColumns)
    {
        TVirtualListView list;
        Fill(list, 4);
        list.resize(420, 200);
        list.show();
        int sorted = 0;
        list.OnSortingDone = [&](TVirtualListViewCore*) { ++sorted; };
        const auto clickHeader = [&](int column) {
            QHeaderView* header = list.horizontalHeader();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                { header->sectionViewportPosition(column) + 20, header->height() / 2 });
        };
        clickHeader(2);
        EXPECT_EQ(list.Rows.front().ID, 0);
        clickHeader(0);
        EXPECT_EQ(list.Rows.front().ID, 3);
        EXPECT_EQ(sorted, 2);
    }

    TEST(VirtualListView, EditorsStoreOnlyWhatTheyCommit)
    {
        TVirtualListView list;
        Fill(list, 60);
        list.resize(420, 200);
        list.show();
        QApplication::setActiveWindow(&list);
        int done = 0;
        list.OnCellChangeDone = [&](TVirtualListViewCore*) { ++done; };

        // A double click on a cell opens its edit box; Enter stores and moves to the row below.
        const QRect cell = list.visualRect(list.Model().index(0, 0));
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        auto* edit = qobject_cast<QLineEdit*>(list.Editor());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), "row 0");
        edit->setText("renamed");
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(list.Rows[0].StrCells[0], "renamed");
        EXPECT_EQ(done, 1);
        ASSERT_TRUE(list.Editing());

        // Esc closes the editor of row 1 without storing.
        edit = qobject_cast<QLineEdit*>(list.Editor());
        ASSERT_NE(edit, nullptr);
        edit->setText("dropped");
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_FALSE(list.Editing());
        EXPECT_EQ(list.Rows[1].StrCells[0], "row 1");

        // Tab goes to the option column's combo box, which shows display texts and stores keys.
        list.StartCellEdit(list.GetCellInfo(1, 0));
        QTest::keyClick(list.Editor(), Qt::Key_Tab);
        auto* combo = qobject_cast<QComboBox*>(list.Editor());
        ASSERT_NE(combo, nullptr);
        EXPECT_FALSE(combo->isEditable());
        EXPECT_EQ(combo->maxVisibleItems(), 16);
        EXPECT_EQ(combo->currentText(), "Table");
        combo->setCurrentIndex(2);
        QTest::keyClick(combo, Qt::Key_Tab); // on to the size column
        EXPECT_EQ(list.Rows[1].StrCells[1], "x");
        ASSERT_TRUE(list.Editing());

        // Integer texts that do not convert keep the value, and the change is still reported done.
        edit = qobject_cast<QLineEdit*>(list.Editor());
        ASSERT_NE(edit, nullptr);
        edit->setText("99999999999");
        const int before = done;
        QTest::keyClick(edit, Qt::Key_Tab); // to the first cell of row 2
        EXPECT_EQ(list.Rows[1].IntCells[0], 1000);
        EXPECT_EQ(done, before + 1);

        // Scrolling closes without storing.
        edit = qobject_cast<QLineEdit*>(list.Editor());
        ASSERT_NE(edit, nullptr);
        edit->setText("scrolled away");
        list.verticalScrollBar()->setValue(list.verticalScrollBar()->value() + 3);
        EXPECT_FALSE(list.Editing());
        EXPECT_EQ(list.Rows[2].StrCells[0], "row 2");

        // Tab from the last editable cell of the last row stores and opens nothing more.
        list.StartCellEdit(list.GetLastCellInfoOfRow(59));
        ASSERT_TRUE(list.Editing());
        qobject_cast<QLineEdit*>(list.Editor())->setText("7");
        QTest::keyClick(list.Editor(), Qt::Key_Tab);
        EXPECT_FALSE(list.Editing());
        EXPECT_EQ(list.Rows[59].IntCells[0], 7);

        // The editor losing the focus stores what was typed; the editor stays until the list closes it.
        list.StartCellEdit(list.GetCellInfo(5, 0));
        qobject_cast<QLineEdit*>(list.Editor())->setText("left by focus");
        QLineEdit elsewhere;
        elsewhere.show();
        QApplication::setActiveWindow(&elsewhere);
        elsewhere.setFocus();
        QApplication::processEvents();
        EXPECT_EQ(list.Rows[5].StrCells[0], "left by focus");
        list.CloseCellEditor();

        // A disabled row opens no editor.
        list.Rows[3].Enabled = false;
        list.StartCellEdit(list.GetCellInfo(3, 0));
        EXPECT_FALSE(list.Editing());
    }

    TEST(VirtualListView, CutCellsShowTheirWholeTextAsTooltip)
    {
        TVirtualListView list;
        Fill(list, 2);
        list.Rows[0].StrCells[0] = std::string(300, 'w');
        list.resize(420, 200);
        list.show();
        QApplication::processEvents();
        const auto tooltipAt = [&](int row) {
            QToolTip::hideText();
            const QPoint point = list.visualRect(list.Model().index(row, 0)).center();
            QHelpEvent help(QEvent::ToolTip, point, list.viewport()->mapToGlobal(point));
            QApplication::sendEvent(list.viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        EXPECT_EQ(tooltipAt(1), QString());
        // Wider than half the screen, the text breaks into lines that keep the tip within it.
        const QString tip = tooltipAt(0);
        EXPECT_GT(tip.count(QLatin1Char('\n')), 0);
        EXPECT_EQ(QString(tip).remove(QLatin1Char('\n')), QString(300, 'w'));
    }

    // An entry shows its control and other invisible characters written out, so that a direction
    // override cannot turn what follows it; the cell's text, which the copy key takes, stays bare.
    TEST(VirtualListView, EntriesShowInvisibleCharactersWrittenOut)
    {
        TVirtualListView list;
        Fill(list, 2);
        list.Rows[0].StrCells[0] = "work\u202Efdp.exe";
        const QModelIndex turned = list.Model().index(0, 0);
        EXPECT_EQ(Cell(list, 0, 0).toStdString(), "work\u202Efdp.exe");
        EXPECT_EQ(ShownCellText(turned).toStdString(), "work\\xe2\\x80\\xaefdp.exe");
        // A plain entry shows as it is.
        EXPECT_EQ(ShownCellText(list.Model().index(1, 0)), Cell(list, 1, 0));
    }

    TEST(VirtualListView, OddCellTextsPaint)
    {
        TVirtualListView list;
        Fill(list, 3);
        list.Rows[0].StrCells[0] = "line\nbreak\r\nand more";
        list.Rows[1].StrCells[0] = "\xff\xfe invalid \xc3";
        list.Rows[2].StrCells[0] = std::string(10000, 'x');
        list.resize(300, 120);
        list.show();
        EXPECT_FALSE(testing::Render(list).isNull());
    }

    // On dark rows an unticked box keeps a frame that stands out from them: styles draw it a shade
    // darker than the window colour, as dark as the rows, unless the view lightens it.
    TEST(VirtualListView, AnUntickedBoxOnDarkRowsShowsItsFrame)
    {
        TVirtualListView list;
        list.setPalette(testing::DarkPalette());
        list.SetCheckboxes(true);
        Fill(list, 1);
        list.Rows[0].StrCells[0].clear();
        list.resize(400, 120);
        list.show();
        QApplication::processEvents();
        const QImage picture = list.viewport()->grab().toImage();
        const QRect cell = list.visualRect(list.model()->index(0, 0));
        const int rows = testing::DarkPalette().color(QPalette::Base).lightness();
        int frame = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                frame += picture.pixelColor(x, y).lightness() > rows + 0x30 ? 1 : 0;
        EXPECT_GT(frame, 20);
    }

    // The dark palette with the rows' ground as light as the window's, so that anything near black
    // in a picture is text or a figure left in black.
    QPalette DarkListPalette()
    {
        QPalette palette = testing::DarkPalette();
        for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
            palette.setColor(group, QPalette::Base, palette.color(QPalette::Active, QPalette::Window));
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
        return palette;
    }

    void ScreenshotList(TVirtualListView& list, Qt::LayoutDirection direction, const char* name, const char* kind)
    {
        list.setLayoutDirection(direction);
        list.resize(400, 190);
        list.SetCheckboxes(true);
        Fill(list, 6, name, kind);
        for (size_t row = 0; row < list.Rows.size(); row += 2)
            list.Rows[row].Checked = true;
        list.Rows[1].FontStyle = fsBold;
        list.Rows[3].FontColor = 0x2020C0;
        list.show();
        QApplication::processEvents();
        list.StartCellEdit(list.GetCellInfo(4, 1));
    }

    TEST(VirtualListView, Screenshots)
    {
        struct TShot
        {
            const char* file;
            Qt::LayoutDirection direction;
            const char* name;
            const char* kind;
            bool dark;
        };
        const TShot shots[] = {
            { "vlv_en", Qt::LeftToRight, "Name", "Kind", false },
            { "vlv_de", Qt::LeftToRight, "Name", "Art", false },
            { "vlv_ar", Qt::RightToLeft, "\xd8\xa7\xd9\x84\xd8\xa7\xd8\xb3\xd9\x85",
                "\xd8\xa7\xd9\x84\xd9\x86\xd9\x88\xd8\xb9", false },
            { "vlv_dark", Qt::LeftToRight, "Name", "Kind", true },
        };
        for (const TShot& shot : shots) {
            TVirtualListView list;
            if (shot.dark)
                list.setPalette(DarkListPalette());
            ScreenshotList(list, shot.direction, shot.name, shot.kind);
            ASSERT_NE(qobject_cast<QComboBox*>(list.Editor()), nullptr);
            if (shot.dark) {
                // Rows read on the dark palette: their text is not left in black.
                list.CloseCellEditor();
                const QImage image = testing::Render(list);
                const QRect rows = list.viewport()->geometry();
                EXPECT_LT(testing::CountNearBlackPixels(image.copy(rows)), 50);
                list.StartCellEdit(list.GetCellInfo(4, 1));
            }
            testing::SaveScreenshot(list, shot.file);
        }
    }

    // ---- List box ----

    TEST(VirtualListBox, ModelStaysConsistentAndKeysWork)
    {
        TVirtualListBox box;
        QAbstractItemModelTester tester(&box.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        for (int32_t id = 1; id <= 4; ++id)
            box.AddItem("entry " + std::to_string(id), id, "s", id != 2, 0);
        EXPECT_EQ(box.Model().rowCount(), 4);
        EXPECT_EQ(box.Model().columnCount(), 1);
        EXPECT_TRUE(box.horizontalHeader()->isHidden());
        box.resize(200, 150);
        box.show();

        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(box.SelectedRowCount(), 0);
        box.SetMultiSelect(true);
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(box.SelectedRowCount(), 4);
        box.ClearRowSelection();
        box.SelectItem(1, true);
        QTest::keyClick(&box, Qt::Key_Delete);
        EXPECT_EQ(box.GetIntIDs(), (TIntArray { 1, 3, 4 }));
        TIntArray ids { 4, 1 };
        EXPECT_TRUE(box.SetOrderByIntIDs(ids));
        EXPECT_EQ(box.Model().data(box.Model().index(0, 0), Qt::DisplayRole).toString(), "entry 4");
        box.Clear();
        EXPECT_EQ(box.Model().rowCount(), 0);
    }

    TEST(VirtualListBox, PreferredHeightHoldsEveryEntryAndOneMore)
    {
        TVirtualListBox box;
        box.SetItemHeight(20);
        for (int32_t id = 0; id < 3; ++id)
            box.AddItem("e", id, "", true, 0);
        EXPECT_EQ(box.sizeHint().height(), 20 * 4 + 2 * box.frameWidth());
    }

    TEST(VirtualListBox, Screenshots)
    {
        struct TShot
        {
            const char* file;
            Qt::LayoutDirection direction;
            bool dark;
        };
        const TShot shots[] = { { "vlb_en", Qt::LeftToRight, false }, { "vlb_ar", Qt::RightToLeft, false },
            { "vlb_dark", Qt::LeftToRight, true } };
        for (const TShot& shot : shots) {
            TVirtualListBox box;
            if (shot.dark)
                box.setPalette(DarkListPalette());
            box.setLayoutDirection(shot.direction);
            const bool arabic = shot.direction == Qt::RightToLeft;
            const char* texts[] = { arabic ? "\xd8\xa7\xd9\x84\xd8\xa3\xd9\x88\xd9\x84" : "First entry",
                arabic ? "\xd8\xa7\xd9\x84\xd8\xab\xd8\xa7\xd9\x86\xd9\x8a" : "Second entry (disabled)",
                arabic ? "\xd8\xa7\xd9\x84\xd8\xab\xd8\xa7\xd9\x84\xd8\xab" : "Third entry" };
            for (int32_t k = 0; k < 3; ++k)
                box.AddItem(texts[k], k, "", k != 1, 0);
            box.resize(220, box.sizeHint().height());
            box.SelectItem(1, true);
            box.show();
            if (shot.dark) {
                EXPECT_LT(testing::CountNearBlackPixels(testing::Render(box).copy(box.viewport()->geometry())), 50);
            }
            testing::SaveScreenshot(box, shot.file);
        }
    }

} // namespace
} // namespace rs
