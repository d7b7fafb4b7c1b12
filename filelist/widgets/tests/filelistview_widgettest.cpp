// The file list shown in its table view: the item model checked by QAbstractItemModelTester while
// items are appended, removed and reset, update brackets that end in one reset, the view's selection
// as the removal sees it, and screenshots left-to-right and right-to-left.
#include "filelist/widgets/FileListView.h"

#include "testsupport/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rs {
namespace {

    void AddFile(TFileListView& list, const std::string& folder, const std::string& name, int64_t size, int32_t status)
    {
        TFileListViewItem item;
        item.FileName = name;
        item.FilePath = folder + "/" + name;
        item.Ext = "TXT";
        item.FileType = 1;
        item.FileSize = size;
        item.FileDate = 44000.5;
        item.Status = status;
        item.IconIndex = list.SysIconList->GetFileIconIndex(item.FilePath);
        list.AppendItem(std::move(item));
    }

    QString Cell(TFileListView& list, int row, int column)
    {
        QString text = list.Model().data(list.Model().index(row, column), Qt::DisplayRole).toString();
        text.remove(QChar(0x200E)); // the left-to-right marks around names and paths
        return text;
    }

    TEST(FileListView, ModelStaysConsistentOverAppendRemovalAndReset)
    {
        TFileListView list;
        QAbstractItemModelTester tester(&list.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        EXPECT_EQ(list.Model().columnCount(), 4);
        EXPECT_EQ(list.Model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Name");

        // Appended items have no row until RefreshItemCount.
        for (int i = 0; i < 5; ++i)
            AddFile(list, "/data", "f" + std::to_string(i) + ".txt", 10 * i, 0);
        EXPECT_EQ(list.Model().rowCount(), 0);
        list.RefreshItemCount();
        ASSERT_EQ(list.Model().rowCount(), 5);
        EXPECT_EQ(Cell(list, 2, 0), "f2.txt");
        EXPECT_EQ(Cell(list, 2, 3), "/data/f2.txt");

        // Rows selected in the view are the ones removal takes.
        list.SelectRow(1, true);
        list.SelectRow(3, true);
        EXPECT_EQ(list.GetSelectedRowCount(), 2);
        EXPECT_TRUE(list.IsItemSelected(3));
        QSignalSpy resets(&list.Model(), &QAbstractItemModel::modelReset);
        list.RemoveSelected();
        EXPECT_EQ(resets.count(), 1);
        ASSERT_EQ(list.Model().rowCount(), 3);
        EXPECT_EQ(Cell(list, 1, 0), "f2.txt");
        EXPECT_EQ(list.GetSelectedRowCount(), 0);

        // More rows appended, then columns changed, then everything removed.
        AddFile(list, "/data", "g.txt", 1, 1);
        list.RefreshItemCount();
        EXPECT_EQ(list.Model().rowCount(), 4);
        list.SetVisibleColumns(flvColName, flvColStatus);
        EXPECT_EQ(list.Model().columnCount(), 2);
        EXPECT_EQ(Cell(list, 3, 1), "Changed");
        list.RemoveAll();
        EXPECT_EQ(list.Model().rowCount(), 0);
        list.ClearItemsAndColumns();
        EXPECT_EQ(list.Model().columnCount(), 0);
    }

    TEST(FileListView, UpdateBracketEndsInOneReset)
    {
        TFileListView list;
        QAbstractItemModelTester tester(&list.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy resets(&list.Model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&list.Model(), &QAbstractItemModel::rowsInserted);
        list.BeginUpdate();
        list.BeginUpdate();
        for (int i = 0; i < 3; ++i) {
            AddFile(list, "/d", "x" + std::to_string(i), i, 0);
            list.RefreshItemCount();
        }
        list.SetVisibleColumns(flvColName);
        list.EndUpdate();
        EXPECT_EQ(resets.count(), 0);
        EXPECT_EQ(list.Model().rowCount(), 0); // the model still reports the old state
        list.EndUpdate();
        EXPECT_EQ(resets.count(), 1);
        EXPECT_EQ(inserts.count(), 0);
        EXPECT_EQ(list.Model().rowCount(), 3);
        EXPECT_EQ(list.Model().columnCount(), 1);
        list.EndUpdate(); // unbalanced: ignored
        EXPECT_EQ(resets.count(), 1);
    }

    TEST(FileListView, ViewKeepsItsOwnSortingAndFixedRows)
    {
        TFileListView list;
        EXPECT_FALSE(list.isSortingEnabled());
        EXPECT_FALSE(list.horizontalHeader()->sectionsMovable());
        EXPECT_EQ(list.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(list.columnWidth(3), 300);
        // A border dragged by the user becomes the list column's width.
        list.horizontalHeader()->resizeSection(0, 210);
        EXPECT_EQ(list.ListColumns()[0].Width, 210);
        list.SetCheckboxes(true);
        EXPECT_EQ(list.CheckBoxImages().size(), 2);
        list.SetCheckboxes(false);
        EXPECT_TRUE(list.CheckBoxImages().isEmpty());
    }

    TEST(FileListView, ScreenshotsLeftToRightAndRightToLeft)
    {
        testing::TTempFolder folder;
        for (const char* name : { "notes.txt", "readme.md", "data.csv" })
            testing::WriteBytes(folder / name, "text");
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            TFileListView list;
            list.setLayoutDirection(direction);
            list.resize(720, 180);
            list.SetVisibleColumns(flvColName, flvColSize, flvColStatus, flvColPath);
            AddFile(list, folder.path().string(), "notes.txt", 1536, 0);
            AddFile(list, folder.path().string(), "readme.md", 20, 1);
            AddFile(list, folder.path().string(), "data.csv", 3 << 20, 10);
            list.RefreshItemCount();
            list.SelectRow(1, true);
            list.show();
            const std::string name = direction == Qt::LeftToRight ? "filelist_view_ltr" : "filelist_view_rtl";
            const QString path = QStringLiteral(RS_BUILD_DIR "/screenshots/") + QString::fromStdString(name) + ".png";
            QDir().mkpath(QStringLiteral(RS_BUILD_DIR "/screenshots"));
            QApplication::processEvents();
            EXPECT_TRUE(list.grab().save(path)) << name;
        }
    }

} // namespace
} // namespace rs
