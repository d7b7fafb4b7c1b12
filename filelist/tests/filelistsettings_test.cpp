// The list file export and the list's settings section: exact bytes, paths the import would read
// back as other files, failed writes, hand-edited "columns" and "columnwidths" values, the column
// keys, and resets that rebuild only what changed.
#include "config/KVLDocINI.h"
#include "filelist/FileListViewCore.h"
#include "platform/FileErrors.h"

#include "testsupport/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace rs {
namespace {

    using ::testing::ElementsAre;

    // Appends an item with only its path set, which is the only item data the export tests check
    // in the written file.
    void AddItem(TFileListViewCore& list, const std::string& path)
    {
        TFileListViewItem item;
        item.FilePath = path;
        list.AppendItem(std::move(item));
    }

    // A core that counts the rebuilds of its list view's columns.
    class TCountingList : public TFileListViewCore
    {
    public:
        // Tests set this to zero after BuildColumns, so only the rebuilds caused by the call under
        // test are counted.
        int Rebuilds = 0;

    protected:
        // The core calls this hook when its list view's columns change, so the reset test can tell
        // whether a rebuild happened.
        void ListColumnsChanged() override { ++Rebuilds; }
    };

    // name, path, size shown; ext hidden; a custom text column "str0" hidden.
    void BuildColumns(TFileListViewCore& list)
    {
        // Turned on so the settings tests can read and write the "columns" value; tests that need
        // it off turn it off after this call.
        list.AllowColumnCustomization = true;
        // Clearing first makes the registered order exactly the five columns added below, which is
        // the order the tests expect after loading and resetting.
        list.ClearItemsAndColumns();
        // The widths 170, 200 and 80 are the defaults that the reset and hand-edit tests expect to
        // see again.
        list.AddColumn(flvColName, true, 170);
        list.AddColumn(flvColPath, true, 200);
        list.AddColumn(flvColSize, true, 80);
        list.AddColumn(flvColExt, false, 60);
        // Index 0 is what gives this column the key "str0" in the saved settings.
        list.AddColumnEx(
            flvColCustomStr, 0, "Custom", 90, 0, taLeftJustify, flvEditNone, flvFormatDefault, {}, true, false);
    }

    // ColumnOrder holds indexes into ColumnInfos, so each entry is mapped to its type and
    // visibility to give the columns in display order.
    std::vector<std::pair<TFileListViewColumnType, bool>> Order(const TFileListViewCore& list)
    {
        std::vector<std::pair<TFileListViewColumnType, bool>> order;
        for (const int32_t index : list.ColumnOrder)
            order.emplace_back(list.ColumnInfos()[size_t(index)].ColumnType, list.ColumnInfos()[size_t(index)].Visible);
        return order;
    }

    // Finds a column by type rather than position, because positions move when the order changes;
    // -1 means no such column, so any width check on it fails.
    int32_t WidthOf(const TFileListViewCore& list, TFileListViewColumnType type)
    {
        for (const TFileListViewColumnInfo& info : list.ColumnInfos())
            if (info.ColumnType == type)
                return info.Width;
        return -1;
    }

    // An empty list still writes an empty file and returns true; after that, each path ends in CR
    // LF and non-ASCII paths are written as raw UTF-8 bytes with no byte-order mark.
    TEST(FileListExport, WritesEachPathWithCrLfInUtf8WithoutBom)
    {
        testing::TTempFolder folder;
        TFileListViewCore list;
        const std::string target = folder / "out.filelist";
        EXPECT_TRUE(list.ExportFileList(target));
        EXPECT_EQ(testing::ReadBytes(target), "");

        AddItem(list, "/t/a.txt");
        AddItem(list, "/t/Привет b.txt");
        EXPECT_TRUE(list.ExportFileList(target));
        EXPECT_EQ(testing::ReadBytes(target), "/t/a.txt\r\n/t/Привет b.txt\r\n");
    }

    TEST(FileListExport, PathsTheImportWouldMisreadAreLeftOut)
    {
        testing::TTempFolder folder;
        const std::string target = folder / "out.filelist";
        for (const std::string& bad : { std::string("/t/x\ny"), std::string("/t/x\r"), std::string("/t/blank "),
                 std::string(" /t/lead"), std::string("/t/tab\t"), std::string("/t/\xFF\xFEname") }) {
            // Each case gets a fresh list, so only one bad path is tested at a time, and the good
            // paths around it show the rest is still written in order.
            TFileListViewCore list;
            AddItem(list, "/t/a.txt");
            AddItem(list, bad);
            AddItem(list, "/t/b.txt");
            // The call returns false even though the file is written, so false reports a skipped
            // path as well as a failed write; Hex prints the case's bytes because some cannot be
            // printed.
            EXPECT_FALSE(list.ExportFileList(target)) << testing::Hex(bad);
            EXPECT_EQ(testing::ReadBytes(target), "/t/a.txt\r\n/t/b.txt\r\n") << testing::Hex(bad);
        }
    }

    TEST(FileListExport, TargetsThatCannotBeWrittenGiveFalseAndTouchNothing)
    {
        testing::TTempFolder folder;
        TFileListViewCore list;
        AddItem(list, "/t/a.txt");
        // Each failure keeps its reason (ExportError) for the note that says so.
        std::filesystem::create_directories(folder / "dir");
        // Writing onto a directory fails with EISDIR and leaves the directory in place.
        EXPECT_FALSE(list.ExportFileList(folder / "dir"));
        EXPECT_EQ(list.ExportError, EISDIR) << FileErrorText(list.ExportError);
        EXPECT_TRUE(std::filesystem::is_directory(folder / "dir"));
        // A missing parent folder is not created: the error is ENOENT and the folder still does
        // not exist afterwards.
        EXPECT_FALSE(list.ExportFileList(folder / "missing/out.filelist"));
        EXPECT_EQ(list.ExportError, ENOENT) << FileErrorText(list.ExportError);
        EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
        // The export does not follow a dangling link to create the file it points at.
        ASSERT_EQ(::symlink((folder / "nowhere").c_str(), (folder / "dangling").c_str()), 0);
        EXPECT_FALSE(list.ExportFileList(folder / "dangling"));
        EXPECT_EQ(list.ExportError, ENOENT) << FileErrorText(list.ExportError);
        EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
        // Only root can give the link another owner, so this case runs only as root; the target
        // exists, and its content must stay unchanged.
        if (::geteuid() == 0) {
            testing::WriteBytes(folder / "hers-target.filelist", "kept");
            ASSERT_EQ(::symlink((folder / "hers-target.filelist").c_str(), (folder / "hers.filelist").c_str()), 0);
            ASSERT_EQ(::lchown((folder / "hers.filelist").c_str(), 65534, 65534), 0);
            EXPECT_FALSE(list.ExportFileList(folder / "hers.filelist"));
            EXPECT_EQ(list.ExportError, kErrorForeignFileLink) << FileErrorText(list.ExportError);
            EXPECT_EQ(testing::ReadBytes(folder / "hers-target.filelist"), "kept");
        }
        // This case runs only for non-root users, because root can still write into a 0500 folder;
        // it checks that no file appears, not an error code.
        if (::geteuid() != 0) {
            std::filesystem::create_directories(folder / "ro");
            ::chmod((folder / "ro").c_str(), 0500);
            EXPECT_FALSE(list.ExportFileList(folder / "ro/out.filelist"));
            EXPECT_FALSE(std::filesystem::exists(folder / "ro/out.filelist"));
        }
    }

    // Keys are case-sensitive, and custom kinds take a decimal index suffix; a missing, non-digit,
    // signed or overflowing suffix is rejected.
    TEST(FileListColumnKeys, KeysAndKindsConvertBothWays)
    {
        struct TCase
        {
            const char* key;
            bool ok;
            TFileListViewColumnType type;
            int32_t index;
        };
        for (const TCase c : { TCase { "status", true, flvColStatus, 0 }, TCase { "name", true, flvColName, 0 },
                 TCase { "checksum_sha512", true, flvColCheckSumSHA2_512, 0 },
                 TCase { "dyn12", true, flvColCustomDynamicContent, 12 }, TCase { "int3", true, flvColCustomInt, 3 },
                 TCase { "strX", false, flvColNone, 0 }, TCase { "Name", false, flvColNone, 0 },
                 TCase { "str", false, flvColNone, 0 }, TCase { "str-1", false, flvColNone, 0 },
                 TCase { "str+1", false, flvColNone, 0 }, TCase { "str999999999999", false, flvColNone, 0 },
                 TCase { "abc1", false, flvColNone, 1 }, TCase { "unknown", false, flvColNone, 0 } }) {
            // Starting from a type other than flvColNone shows that a failed parse sets the type
            // to flvColNone.
            TFileListViewColumnType type = flvColName;
            int32_t index = -1;
            EXPECT_EQ(KeyToColumnType(c.key, type, index), c.ok) << c.key;
            EXPECT_EQ(type, c.type) << c.key;
            // The index is checked on success, and for "abc1", where the digits are still read
            // into the index even though the parse fails.
            if (c.ok || c.index != 0) {
                EXPECT_EQ(index, c.index) << c.key;
            }
        }
        // Every kind's key reads back as that kind.
        for (int32_t kind = flvColName; kind < flvColMax; ++kind) {
            TFileListViewColumnType type = flvColNone;
            int32_t index = 0;
            // Every kind is passed index 7; kinds without an index must still read back as the
            // same kind.
            EXPECT_TRUE(KeyToColumnType(ColumnTypeToKey(TFileListViewColumnType(kind), 7), type, index)) << kind;
            EXPECT_EQ(type, kind);
        }
        EXPECT_EQ(ColumnTypeToKey(flvColNone, 0), "unknown");
        EXPECT_EQ(ColumnTypeToKey(flvColMax, 0), "unknown");
        EXPECT_EQ(ColumnTypeToKey(flvColCustomInt, 3), "int3");
        TIntArray types;
        // AppendColumnType returns the position the type was given, here 0 and then 1.
        EXPECT_EQ(AppendColumnType(types, flvColPath), 0);
        EXPECT_EQ(AppendColumnType(types, flvColSize), 1);
        EXPECT_THAT(types, ElementsAre(flvColPath, flvColSize));
    }

    TEST(FileListSettings, SaveThenLoadRestoresFiltersSwitchesAndColumns)
    {
        testing::TTempFolder folder;
        TFileListViewCore source;
        BuildColumns(source);
        source.ShowFilterOptOnlyTextFiles = true;
        source.AddOnlyTextFiles = true;
        source.SearchSubDirectories = false;
        source.AddHiddenFiles = true;
        source.FileNameFilter().SetFilter("^a.*", true, false);
        source.FileExtensionFilter().SetCurrentExtensions("txt,log");
        source.LastFolder = folder.path().string();
        // Path first, size hidden; the path column dragged to 333 pixels.
        TFileListViewColumnVisInfoArray order;
        source.GetColumnOrder(order);
        // Swapping the first two entries puts path before name, which leaves size as entry 2.
        std::swap(order[0], order[1]);
        order[2].Visible = false;
        source.ApplyColumnOrder(true, false, order);
        // The width is set by list view position, and after the swap position 0 is path, so path
        // gets 333.
        source.SetListColumnWidth(0, 333);
        TDocINI ini;
        source.SaveFileListSettings(ini, true, "filelist");
        // Columns are saved in display order as key=visible, joined by '|'; here "columnwidths"
        // holds only path, the one width changed from its default.
        EXPECT_EQ(ini.ReadString("filelist", "columns", ""), "path=1|name=1|size=0|ext=0|str0=0");
        EXPECT_EQ(ini.ReadString("filelist", "columnwidths", ""), "path=333");

        TFileListViewCore target;
        BuildColumns(target);
        // Set on the target to match the source; without this option the save writes no
        // "onlytextfiles" value, as the plain list below shows.
        target.ShowFilterOptOnlyTextFiles = true;
        target.LoadFileListSettings(ini, "filelist");
        EXPECT_THAT(Order(target),
            ElementsAre(std::pair(flvColPath, true), std::pair(flvColName, true), std::pair(flvColSize, false),
                std::pair(flvColExt, false), std::pair(flvColCustomStr, false)));
        EXPECT_EQ(WidthOf(target, flvColPath), 333);
        EXPECT_FALSE(target.SearchSubDirectories);
        EXPECT_TRUE(target.AddHiddenFiles);
        EXPECT_TRUE(target.AddOnlyTextFiles);
        EXPECT_EQ(target.FileNameFilter().FilterStr, "^a.*");
        EXPECT_TRUE(target.FileNameFilter().FilterStrIsRegex);
        EXPECT_FALSE(target.FileNameFilter().FilterStrMatchCase);
        EXPECT_EQ(target.FileExtensionFilter().GetCurrentExtensionsText(","),
            source.FileExtensionFilter().GetCurrentExtensionsText(","));
        EXPECT_EQ(target.LastFolder, folder.path().string());

        // Without column customisation no "columns" is written, and one present is not read; widths are.
        TFileListViewCore plain;
        BuildColumns(plain);
        plain.AllowColumnCustomization = false;
        TDocINI none;
        plain.SaveFileListSettings(none, false, "filelist");
        std::string value;
        EXPECT_FALSE(none.TryReadString("filelist", "columns", value));
        EXPECT_FALSE(none.TryReadString("filelist", "onlytextfiles", value));
        // This ini has a "columns" value, so an unchanged order shows the value was ignored, while
        // the width from the same ini still applies.
        const TIntArray before = plain.ColumnOrder;
        plain.LoadFileListSettings(ini, "filelist");
        EXPECT_EQ(plain.ColumnOrder, before);
        EXPECT_EQ(WidthOf(plain, flvColPath), 333);
    }

    TEST(FileListSettings, HandEditedValuesSkipWhatDoesNotParse)
    {
        testing::TTempFolder folder;
        testing::WriteBytes(folder / "file", "x");
        TFileListViewCore list;
        BuildColumns(list);
        const std::string before = list.LastFolder;
        TDocINI ini;
        // Only name=1 and path=0 parse; the rest are an unknown key, a non-number, a missing '=',
        // the wrong case, a trailing '=', a missing key, a number too large, and a repeat. Columns
        // not parsed keep their visibility, so size stays shown.
        ini.WriteString("s", "columns", "name=1|path=0|bogus=1|size=x|ext|Name=1|str0=1=|1=2|ext=99999999999|name=0");
        // Only str0=120 is taken; zero, out-of-range, negative and empty widths and an unknown key
        // leave each width at its default.
        ini.WriteString("s", "columnwidths", "name=0|path=99999|size=-5|str0=120|ext=|x=7");
        // This names a file rather than a folder, so LastFolder must keep its earlier value.
        ini.WriteString("s", "initialdir_search", folder / "file");
        list.LoadFileListSettings(ini, "s");
        // The second mention of name is passed over; the others follow in their registered order.
        EXPECT_THAT(Order(list),
            ElementsAre(std::pair(flvColName, true), std::pair(flvColPath, false), std::pair(flvColSize, true),
                std::pair(flvColExt, false), std::pair(flvColCustomStr, false)));
        // VisibleColumns lists the shown columns in display order, here name and size.
        EXPECT_THAT(list.VisibleColumns, ElementsAre(list.ColumnOrder[0], list.ColumnOrder[2]));
        EXPECT_EQ(WidthOf(list, flvColName), 170);
        EXPECT_EQ(WidthOf(list, flvColPath), 200);
        EXPECT_EQ(WidthOf(list, flvColSize), 80);
        EXPECT_EQ(WidthOf(list, flvColCustomStr), 120);
        EXPECT_EQ(list.LastFolder, before);

        // A value of nothing but bad pieces puts the columns into their registered order, and the list
        // view shows that order.
        TFileListViewColumnVisInfoArray reversed;
        list.GetColumnOrder(reversed);
        std::reverse(reversed.begin(), reversed.end());
        // The order is reversed first so that a return to the registered order can be seen.
        list.ApplyColumnOrder(true, false, reversed);
        TDocINI bogus;
        bogus.WriteString("s", "columns", "bogus=1|size=x");
        list.LoadFileListSettings(bogus, "s");
        // Name being first again shows that the registered order was restored.
        EXPECT_EQ(list.ColumnInfos()[size_t(list.VisibleColumns.front())].ColumnType, flvColName);
        // ListColumns matches the visible columns one to one, which shows the list view was
        // rebuilt from the new order.
        ASSERT_EQ(list.ListColumns().size(), list.VisibleColumns.size());
        for (size_t i = 0; i < list.VisibleColumns.size(); ++i)
            EXPECT_EQ(list.ListColumns()[i].Caption, list.ColumnInfos()[size_t(list.VisibleColumns[i])].Caption);

        // A regular expression that does not compile leaves the filter as plain text.
        TDocINI regex;
        regex.WriteString("s", "filter_name", "(unclosed");
        regex.WriteBool("s", "filter_name_regex", true);
        list.LoadFileListSettings(regex, "s");
        EXPECT_EQ(list.FileNameFilter().FilterStr, "(unclosed");
        EXPECT_FALSE(list.FileNameFilter().FilterStrIsRegex);
        // ExpressionError holds the compile failure, while the text itself is kept.
        EXPECT_FALSE(list.FileNameFilter().ExpressionError.empty());
        // Saved again, it is stored as what was asked, never as a plain filter from then on.
        TDocINI saved;
        list.SaveFileListSettings(saved, false, "s");
        EXPECT_EQ(saved.ReadString("s", "filter_name", ""), "(unclosed");
        EXPECT_TRUE(saved.ReadBool("s", "filter_name_regex", false));
    }

    TEST(FileListSettings, ResetRebuildsOnlyWhatChanged)
    {
        TCountingList list;
        BuildColumns(list);
        // With customization off, column order is not yet part of the reset.
        list.AllowColumnCustomization = false;
        list.Rebuilds = 0;
        // Nothing differs from the defaults, so the reset must not rebuild the columns.
        list.ResetFileListSettings();
        EXPECT_EQ(list.Rebuilds, 0);

        list.SearchSubDirectories = false;
        list.AddHiddenFiles = true;
        list.FileExtensionFilter().SetCurrentExtensions("xyz");
        list.SetListColumnWidth(0, 400);
        // This keeps the new list view width as the column's width, so the reset finds a changed
        // width to put back to 170.
        list.StoreColumnWidths();
        list.Rebuilds = 0;
        list.ResetFileListSettings();
        EXPECT_GT(list.Rebuilds, 0);
        EXPECT_EQ(WidthOf(list, flvColName), 170);
        EXPECT_TRUE(list.SearchSubDirectories);
        EXPECT_FALSE(list.AddHiddenFiles);

        // With customization on, the reset also restores the registered order and each column's
        // default visibility.
        list.AllowColumnCustomization = true;
        TFileListViewColumnVisInfoArray order;
        list.GetColumnOrder(order);
        std::reverse(order.begin(), order.end());
        list.ApplyColumnOrder(true, false, order);
        list.ResetFileListSettings();
        EXPECT_THAT(Order(list),
            ElementsAre(std::pair(flvColName, true), std::pair(flvColPath, true), std::pair(flvColSize, true),
                std::pair(flvColExt, false), std::pair(flvColCustomStr, false)));
    }

} // namespace
} // namespace rs
