// The file list shown in its table view: the item model checked by QAbstractItemModelTester while
// items are appended, added from folders, sorted, filtered, removed and reset; update brackets that
// end in one reset; the view's selection as removal and sorting see it; drops; the copy keys, which
// put a cell's text on the clipboard without direction marks; names and paths that read as written in a
// right-to-left list, also where their column cuts them; control characters in names written out; and
// screenshots in English, German and Arabic.
#include "filelist/widgets/FileListView.h"

#include "controls/tests/DrawnText.h"
#include "platform/FormatSettings.h"
#include "testsupport/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QKeySequence>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace rs {
namespace {

    // Builds the item in memory only, so the folder need not exist; the path is folder, "/" and
    // name. The item has no model row until RefreshItemCount.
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

    // Returns the display text unchanged, direction marks included.
    QString Cell(TFileListView& list, int row, int column)
    {
        return list.Model().data(list.Model().index(row, column), Qt::DisplayRole).toString();
    }

    TEST(FileListView, ModelStaysConsistentOverAppendRemovalAndReset)
    {
        TFileListView list;
        QAbstractItemModelTester tester(&list.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The default list has four columns, with the path in column 3.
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
        // Rows 1 and 3 hold f1.txt and f3.txt; removing them leaves f0, f2 and f4, so row 1 then
        // shows f2.txt.
        list.SelectRow(3, true);
        EXPECT_EQ(list.GetSelectedRowCount(), 2);
        EXPECT_TRUE(list.IsItemSelected(3));
        QSignalSpy resets(&list.Model(), &QAbstractItemModel::modelReset);
        // The removal reaches the model as one reset, not as row removals.
        list.RemoveSelected();
        EXPECT_EQ(resets.count(), 1);
        ASSERT_EQ(list.Model().rowCount(), 3);
        EXPECT_EQ(Cell(list, 1, 0), "f2.txt");
        EXPECT_EQ(list.GetSelectedRowCount(), 0);

        // More rows appended, then columns changed, then everything removed.
        AddFile(list, "/data", "g.txt", 1, 1);
        list.RefreshItemCount();
        EXPECT_EQ(list.Model().rowCount(), 4);
        // With two columns, column 1 is the status; g.txt, appended with status 1, sits on row 3
        // and shows "Changed".
        list.SetVisibleColumns(flvColName, flvColStatus);
        EXPECT_EQ(list.Model().columnCount(), 2);
        EXPECT_EQ(Cell(list, 3, 1), "Changed");
        // RemoveAll empties the rows but keeps the columns; ClearItemsAndColumns drops the columns
        // too.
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
        // The brackets nest: only the EndUpdate that closes the outer one ends the bracket.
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
        // The closing EndUpdate brings the three appends and the column change in as one reset,
        // with no rowsInserted.
        list.EndUpdate();
        EXPECT_EQ(resets.count(), 1);
        EXPECT_EQ(inserts.count(), 0);
        EXPECT_EQ(list.Model().rowCount(), 3);
        EXPECT_EQ(list.Model().columnCount(), 1);
        list.EndUpdate(); // unbalanced: ignored
        EXPECT_EQ(resets.count(), 1);
    }

    TEST(FileListView, FolderSearchShowsItsRowsWhileItWalks)
    {
        testing::TTempFolder folder;
        // Eight subfolders of 50 files each make 400 files.
        for (int f = 0; f < 8; ++f)
            for (int i = 0; i < 50; ++i)
                testing::WriteBytes(folder / ("d" + std::to_string(f) + "/f" + std::to_string(i) + ".txt"), "x");
        TFileListView list;
        ASSERT_TRUE(list.SearchInBackground);
        QAbstractItemModelTester tester(&list.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy inserts(&list.Model(), &QAbstractItemModel::rowsInserted);
        int finishedRows = -1;
        // Records the row count when the search reports its end, before EndUpdateItems is called.
        list.OnAddingDone = [&](TFileListViewCore*, const TIntArray&) { finishedRows = list.Model().rowCount(); };
        // Held as the folder dialog holds its searches: the rows still come while the walk runs.
        list.BeginUpdateItems();
        list.SearchFolderAndFinish(folder.path().string());
        // Unlike BeginUpdate, BeginUpdateItems still lets rows be inserted while it is held, and
        // by the end all 400 are in the model.
        EXPECT_GT(inserts.count(), 0);
        EXPECT_EQ(finishedRows, 400);
        list.EndUpdateItems();
        EXPECT_EQ(list.Model().rowCount(), 400);
        // rfind with a start position of 0 tests whether the path cell begins with the folder.
        EXPECT_EQ(Cell(list, 0, 3).toStdString().rfind(folder.path().string(), 0), 0u);
    }

    TEST(FileListView, ViewKeepsItsOwnSortingAndFixedRows)
    {
        TFileListView list;
        // The view's own header sorting is off; the list sorts its items through SortAscending and
        // SortDescending.
        EXPECT_FALSE(list.isSortingEnabled());
        EXPECT_FALSE(list.horizontalHeader()->sectionsMovable());
        EXPECT_EQ(list.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(list.columnWidth(3), 300);
        // A border dragged by the user becomes the list column's width.
        list.horizontalHeader()->resizeSection(0, 210);
        // A header section resized in the view writes its width back into the list's column.
        EXPECT_EQ(list.ListColumns()[0].Width, 210);
        list.SetCheckboxes(true);
        // While checkboxes are on the list holds two check box images, and none while they are
        // off.
        EXPECT_EQ(list.CheckBoxImages().size(), 2);
        list.SetCheckboxes(false);
        EXPECT_TRUE(list.CheckBoxImages().isEmpty());
    }

    TEST(FileListView, ModelStaysConsistentWhileAddingSortingAndFiltering)
    {
        testing::TTempFolder folder;
        for (const char* name : { "c.txt", "a.txt", "sub/b.txt", "sub/d.csv" })
            testing::WriteBytes(folder / name, std::string(std::strlen(name), 'x'));
        TFileListView list;
        QAbstractItemModelTester tester(&list.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        list.SetVisibleColumns(flvColName, flvColSize, flvColPath);
        // With its second argument true the subfolder is searched too, so all four files become
        // rows.
        list.AddFileOrFolder(folder.path().string(), true);
        ASSERT_EQ(list.Model().rowCount(), 4);

        // A sort moves the rows in place (no reset), and the selection stays on its file.
        const int32_t selectedItem = [&] {
            for (int32_t i = 0; i < list.GetItemCount(); ++i)
                if (list.FileItems[size_t(i)].FileName == "d.csv")
                    return i;
            return -1;
        }();
        list.SelectRow(selectedItem, true);
        QSignalSpy layouts(&list.Model(), &QAbstractItemModel::layoutChanged);
        QSignalSpy resets(&list.Model(), &QAbstractItemModel::modelReset);
        // Sorting by name gives a, b, c, d; it arrives as one layoutChanged, and d.csv's row stays
        // selected on row 3.
        list.SortAscending(flvColName, 0);
        EXPECT_EQ(layouts.count(), 1);
        EXPECT_EQ(resets.count(), 0);
        EXPECT_EQ(Cell(list, 0, 0), "a.txt");
        EXPECT_EQ(Cell(list, 3, 0), "d.csv");
        EXPECT_TRUE(list.IsRowSelected(3));
        EXPECT_EQ(list.GetSelectedRowCount(), 1);
        // A selected range of rows is split among the rows its files move to.
        list.SelectRow(0, true);
        list.SelectRow(1, true); // a.txt, b.txt and d.csv
        // Sorting by path moves the three selected files to rows 0, 2 and 3, which leaves c.txt on
        // row 1 unselected.
        list.SortAscending(flvColPath, 0); // a.txt c.txt sub/b.txt sub/d.csv
        EXPECT_EQ(list.GetSelectedRowCount(), 3);
        EXPECT_FALSE(list.IsRowSelected(1));
        EXPECT_EQ(Cell(list, 1, 0), "c.txt");
        list.SortAscending(flvColName, 0);

        // Filtering, then removing the selected row while the filter is on.
        list.FilterConditions = { { flvColPath, 0, ".txt", 0, 1, false, 0 } };
        list.SetFilterOn(true);
        EXPECT_EQ(list.Model().rowCount(), 3);
        list.ClearRowSelection();
        // Row 1 of the filtered list is b.txt, so a.txt and c.txt remain.
        list.SelectRow(1, true);
        list.RemoveSelected();
        EXPECT_EQ(list.Model().rowCount(), 2);
        EXPECT_EQ(Cell(list, 0, 0), "a.txt");
        EXPECT_EQ(Cell(list, 1, 0), "c.txt");
        list.SortDescending(flvColName, 0);
        EXPECT_EQ(Cell(list, 0, 0), "c.txt");
        // Switching the filter off brings d.csv back; the descending name sort puts it first.
        list.SetFilterOn(false);
        EXPECT_EQ(list.Model().rowCount(), 3);
        EXPECT_EQ(Cell(list, 0, 0), "d.csv");
        list.SetFilterOn(true);
        list.RemoveAll();
        EXPECT_EQ(list.Model().rowCount(), 0);
    }

    TEST(FileListView, CellsCarryCheckStateIconAndAlignment)
    {
        TFileListView list;
        list.SetVisibleColumns(flvColName, flvColSize);
        AddFile(list, "/d", "a.txt", 2048, 0);
        list.FileItems[0].Checked = true;
        list.RefreshItemCount();
        const QModelIndex name = list.Model().index(0, 0);
        // No check state is given while checkboxes are off, and with them on only the name column
        // carries one.
        EXPECT_FALSE(list.Model().data(name, Qt::CheckStateRole).isValid());
        list.SetCheckboxes(true);
        EXPECT_EQ(list.Model().data(name, Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        EXPECT_FALSE(list.Model().data(list.Model().index(0, 1), Qt::CheckStateRole).isValid());
        EXPECT_TRUE(
            list.Model().data(list.Model().index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
        list.SetShowFileIcons(false);
        EXPECT_FALSE(list.Model().data(name, Qt::DecorationRole).isValid());

        // The cell under a point: the second column begins after the first one's 150 pixels.
        const TFormatSettings saved = DefaultFormatSettings();
        SetDefaultFormatSettings({ ".", "," });
        list.resize(400, 120);
        list.show();
        QApplication::processEvents();
        const int y = list.visualRect(name).center().y();
        TFileListViewCellInfo info;
        list.GetCellInfoAt(160, y, info);
        EXPECT_EQ(info.Row, 0);
        EXPECT_EQ(info.ColumnPosition, 1);
        EXPECT_EQ(info.ColumnType, flvColSize);
        // The 2048 bytes of a.txt show as "2.000 KB" under these settings.
        EXPECT_EQ(info.Text, "2.000 KB");
        // A point 200 pixels below the only row hits no row, so Row is -1.
        list.GetCellInfoAt(160, y + 200, info);
        EXPECT_EQ(info.Row, -1);
        SetDefaultFormatSettings(saved);
    }

    // The characters that set or mark a reading direction: none of them belongs on the clipboard.
    bool HoldsDirectionMarks(const QString& text)
    {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            // Left-to-right and right-to-left marks, the embeddings and overrides from U+202A to
            // U+202E, and the isolates from U+2066 to U+2069.
            if (u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
                return true;
        }
        return false;
    }

    TEST(FileListView, CopyKeysPutTheCellsTextWithoutDirectionMarks)
    {
        TFileListView list;
        list.setLayoutDirection(Qt::RightToLeft);
        AddFile(list, "/data", "trail .txt", 10, 0);
        list.RefreshItemCount();
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Name and path, whose cells are shown left to right in a right-to-left list; each key the
        // platform binds to copying (Ctrl+C among them).
        const std::pair<int, QString> cells[] = { { 0, "trail .txt" }, { 3, "/data/trail .txt" } };
        // Each key that the platform binds to copying is tried on each of the two cells.
        for (const auto& [column, text] : cells)
            for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Copy)) {
                SCOPED_TRACE(key.toString().toStdString());
                list.setCurrentIndex(list.Model().index(0, column));
                // Presetting the clipboard makes a key that copies nothing fail the comparison
                // instead of passing on old text.
                clipboard->setText(QStringLiteral("before"));
                QTest::keySequence(&list, key);
                EXPECT_EQ(clipboard->text().toStdString(), text.toStdString());
                EXPECT_FALSE(HoldsDirectionMarks(clipboard->text()));
            }
    }

    QString Q(const std::string& text) { return QString::fromStdString(text); }

    // The target path column as the window fills it: the source path with "-1" before its extension.
    void FillTargetPathColumn(TFileListView& list)
    {
        // The last dot anywhere in the path is taken, for example "/d/a.txt" gives "/d/a-1.txt"; a
        // path without a dot gets "-1" at its end.
        list.OnFetchDynamicColumnContent
            = [](TFileListViewCore*, int32_t, int32_t, const std::string& path, int32_t&, std::string& content) {
                  const size_t dot = path.rfind('.');
                  content = dot == std::string::npos ? path + "-1" : path.substr(0, dot) + "-1" + path.substr(dot);
              };
    }

    // The list's viewport as it draws itself, recorded as runs of text.
    std::unique_ptr<testing::TTextRecorder> DrawnCells(TFileListView& list)
    {
        // Pending layout and painting from show and from width changes are handled first, so the
        // recording shows the current columns.
        QApplication::processEvents();
        auto recorder = std::make_unique<testing::TTextRecorder>(list.viewport()->width(), list.viewport()->height());
        list.viewport()->render(recorder.get());
        return recorder;
    }

    bool EndsInEllipsis(const QString& text) { return text.endsWith(QChar(0x2026)) || text.endsWith("..."); }

    QString WithoutEllipsis(const QString& text)
    {
        return text.endsWith(QChar(0x2026)) ? text.chopped(1) : text.endsWith("...") ? text.chopped(3) : text;
    }

    // Names mixing Arabic, Hebrew, Latin, digits and punctuation, in the name, folder, path and
    // target path columns of a right-to-left list: each reads as it is written (in the order it shows
    // when laid out on its own from the left), and where its column cuts it, it is its beginning,
    // read so, with the ellipsis at its right end.
    TEST(FileListView, InARightToLeftListNamesAndPathsReadAsWrittenAndAreCutAtTheirEnd)
    {
        const std::string names[] = { "abc_عربي_123.txt", "ملف_عربي-1.txt", "שלום (2) draft.md", "(1) notes.txt",
            "تقرير 2024-05 final.txt", "v2.0_مسودة_שלום.log" };
        TFileListView list;
        list.setLayoutDirection(Qt::RightToLeft);
        list.resize(1500, 300);
        FillTargetPathColumn(list);
        list.SetVisibleColumns(flvColName, flvColFolder, flvColPath);
        list.AddColumn(flvColCustomDynamicContent, true, 150);
        for (const std::string& name : names)
            AddFile(list, "/srv/rtl", name, 10, 0);
        list.RefreshItemCount();
        ASSERT_EQ(list.Model().columnCount(), 4);
        list.show();
        // Each width is applied to all four columns, then every cell is drawn and checked.
        for (const int width : { 360, 110, 60 }) {
            for (int column = 0; column < 4; ++column)
                list.setColumnWidth(column, width);
            const auto drawn = DrawnCells(list);
            for (int row = 0; row < list.Model().rowCount(); ++row)
                for (int column = 0; column < 4; ++column) {
                    const QModelIndex index = list.Model().index(row, column);
                    const QString text = index.data(Qt::DisplayRole).toString();
                    SCOPED_TRACE(text.toStdString() + " at " + std::to_string(width));
                    const QString shown = drawn->VisualText(list.visualRect(index));
                    // A cell drawn without an ellipsis must show its whole text as written; a cut
                    // cell must show a shorter beginning of its text, as written.
                    if (!EndsInEllipsis(shown)) {
                        EXPECT_EQ(
                            shown.toStdString(), testing::TTextRecorder::AsWritten(text, list.font()).toStdString());
                        continue;
                    }
                    const QString kept = WithoutEllipsis(shown);
                    // ASSERT stops the test at the first cut cell whose kept part is not shorter
                    // than its text.
                    ASSERT_LT(kept.size(), text.size());
                    EXPECT_EQ(kept.toStdString(),
                        testing::TTextRecorder::AsWritten(text.left(kept.size()), list.font()).toStdString());
                }
        }
        // The widest columns cut nothing; the narrowest cut every path.
        list.setColumnWidth(2, 60);
        const QModelIndex path = list.Model().index(0, 2);
        EXPECT_TRUE(EndsInEllipsis(DrawnCells(list)->VisualText(list.visualRect(path))));
    }

    // A character that acts instead of showing is written out in the cell as batch mode writes it,
    // in every column of names and paths; the text itself (what copying takes) stays the name.
    TEST(FileListView, ControlCharactersInNamesShowWrittenOut)
    {
        // Pairs of a raw name and the text drawn for it: "\r" is drawn as \x0d, newline and tab as
        // \n and \t, and other such bytes as \x and two hex digits; a literal backslash is drawn
        // doubled, so the name "back\x0dslash.txt" is not read as a written-out carriage return.
        const std::pair<std::string, std::string> cases[] = {
            { "cr\rname.txt", "cr\\x0dname.txt" },
            { "crname.txt", "crname.txt" },
            { "new\nline.txt", "new\\nline.txt" },
            { "tab\tesc\x1b[31m.txt", "tab\\tesc\\x1b[31m.txt" },
            { "nel\xc2\x85.txt", "nel\\xc2\\x85.txt" },
            { "del\x7f.txt", "del\\x7f.txt" },
            { "rlo\xe2\x80\xaetxt.exe", "rlo\\xe2\\x80\\xaetxt.exe" },
            { "ls\xe2\x80\xa8ps\xe2\x80\xa9.txt", "ls\\xe2\\x80\\xa8ps\\xe2\\x80\\xa9.txt" },
            { "caf\xe9.txt", "caf\\xe9.txt" },
            { "back\\x0dslash.txt", "back\\\\x0dslash.txt" },
            { "عربي\xe2\x80\x8f.txt", "عربي\\xe2\\x80\\x8f.txt" },
        };
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            TFileListView list;
            list.setLayoutDirection(direction);
            list.resize(1400, 400);
            FillTargetPathColumn(list);
            list.SetVisibleColumns(flvColName, flvColPath);
            list.AddColumn(flvColCustomDynamicContent, true, 150);
            // At 450 pixels no cell in these cases is cut, so each comparison covers the whole
            // text.
            for (int column = 0; column < 3; ++column)
                list.setColumnWidth(column, 450);
            for (const auto& [name, shown] : cases)
                AddFile(list, "/d", name, 1, 0);
            list.RefreshItemCount();
            list.show();
            const auto drawn = DrawnCells(list);
            for (int row = 0; row < list.Model().rowCount(); ++row) {
                const auto& [name, shown] = cases[size_t(row)];
                SCOPED_TRACE(shown);
                // The expected drawing for the name, path and target path columns; the target path
                // puts "-1" before the last dot of the written-out name.
                const std::string expected[] = { shown, "/d/" + shown,
                    "/d/" + shown.substr(0, shown.rfind('.')) + "-1" + shown.substr(shown.rfind('.')) };
                for (int column = 0; column < 3; ++column) {
                    const QModelIndex index = list.Model().index(row, column);
                    EXPECT_EQ(drawn->VisualText(list.visualRect(index)).toStdString(),
                        testing::TTextRecorder::AsWritten(Q(expected[column]), list.font()).toStdString());
                }
                // Only drawing writes the characters out; the display text stays the raw name.
                EXPECT_EQ(Cell(list, row, 0), Q(name));
                EXPECT_EQ(Cell(list, row, 1), Q("/d/" + name));
            }
        }
    }

    TEST(FileListView, ScreenshotsInThreeLanguages)
    {
        testing::TTempFolder folder;
        const TFormatSettings saved = DefaultFormatSettings();
        struct TLanguage
        {
            const char* name;
            Qt::LayoutDirection direction;
            TFormatSettings format;
            const char* dateFormat;
            std::vector<const char*> captions; // name, type, size, date, status
            // The fourth status is empty, so rows with that status show no status text.
            std::vector<const char*> statuses; // New, Changed, Not Changed, -, Error
            std::vector<const char*> categories; // text, image, audio, spreadsheet
        };
        const TLanguage languages[] = {
            { "en", Qt::LeftToRight, { ".", "," }, "dd.mm.yyyy hh:nn:ss", { "Name", "Type", "Size", "Date", "Status" },
                { "New", "Changed", "Not Changed", "", "Error" },
                { "Text File", "Image", "Audio File", "Spreadsheet" } },
            { "de", Qt::LeftToRight, { ",", "." }, "dd.mm.yyyy hh:nn:ss", { "Name", "Typ", "Größe", "Datum", "Status" },
                { "Neu", "Geändert", "Nicht geändert", "", "Fehler" },
                { "Textdatei", "Bild", "Audiodatei", "Tabelle" } },
            { "ar", Qt::RightToLeft, { "٫", "٬" }, "yyyy/mm/dd hh:nn",
                { "الاسم", "النوع", "الحجم", "التاريخ", "الحالة" }, { "جديد", "تم التغيير", "لم يتغير", "", "خطأ" },
                { "ملف نصي", "صورة", "ملف صوتي", "جدول بيانات" } },
        };
        struct TFile
        {
            const char* name;
            int32_t category;
            int64_t size;
            int32_t status;
            bool checked;
        };
        // Categories 1, 2, 3 and 6 are text, image, audio and spreadsheet, as the categories array
        // below maps them; 3 << 20 is 3145728 bytes.
        const TFile files[] = {
            { "notes.txt", 1, 1536, 0, true },
            { "photo.jpg", 2, 3 << 20, 1, false },
            { "song.mp3", 3, 5400000, 2, true },
            { "table.csv", 6, 980, 4, false },
            { "readme.md", 1, 20, 1, true },
        };
        for (const TLanguage& language : languages) {
            // Set before the list is built, so the list sees this language's format from its
            // start.
            SetDefaultFormatSettings(language.format);
            TFileListView list;
            list.setLayoutDirection(language.direction);
            list.resize(760, 190);
            list.SetVisibleColumns(flvColName, flvColType, flvColSize, flvColDate, flvColStatus);
            const TFileListViewColumnType kinds[] = { flvColName, flvColType, flvColSize, flvColDate, flvColStatus };
            for (size_t k = 0; k < 5; ++k)
                list.SetColumnCaption(kinds[k], language.captions[k]);
            // StatusTexts is indexed in the order of the statuses comment: New, Changed, Not
            // Changed, the empty one, Error.
            for (size_t k = 0; k < 5; ++k)
                list.StatusTexts[k] = language.statuses[k];
            const int32_t categories[] = { 1, 2, 3, 6 };
            // Category names are indexed by category number, so the spreadsheet name goes to index
            // 6.
            for (size_t k = 0; k < 4; ++k)
                list.StrRes.CategoryNames[size_t(categories[k])] = language.categories[k];
            list.DateFormat = language.dateFormat;
            list.SetCheckboxes(true);
            for (const TFile& file : files) {
                AddFile(list, folder.path().string(), file.name, file.size, file.status);
                list.FileItems.back().FileType = file.category;
                list.FileItems.back().Checked = file.checked;
                list.FileItems.back().FileDate = 45356.58832 + list.GetItemCount();
            }
            list.RefreshItemCount();
            // Row 1 is selected so that each screenshot shows a selected row.
            list.SelectRow(1, true);
            list.show();
            const QString path = QStringLiteral(RS_BUILD_DIR "/screenshots/filelist_cells_") + language.name + ".png";
            QDir().mkpath(QStringLiteral(RS_BUILD_DIR "/screenshots"));
            QApplication::processEvents();
            EXPECT_TRUE(list.grab().save(path)) << language.name;
        }
        SetDefaultFormatSettings(saved);
    }

    TEST(FileListView, ScreenshotsLeftToRightAndRightToLeft)
    {
        testing::TTempFolder folder;
        for (const char* name : { "notes.txt", "readme.md", "data.csv" })
            testing::WriteBytes(folder / name, "text");
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            TFileListView list;
            list.setLayoutDirection(direction);
            list.resize(900, 180);
            list.SetVisibleColumns(flvColName, flvColSize, flvColStatus, flvColPath);
            // The window's target path column ("File Name New").
            list.OnFetchDynamicColumnContent = [](TFileListViewCore*, int32_t, int32_t, const std::string& path,
                                                   int32_t&, std::string& content) { content = path + ".new"; };
            list.AddColumn(flvColCustomDynamicContent, true, 200);
            list.SetColumnCaption(flvColCustomDynamicContent, "File Name New");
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
