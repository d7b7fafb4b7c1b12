// The texts of the list's cells: sizes in every unit, dates by pattern, the texts of missing
// information, colour depth and resolution formats, custom number formats, numbering and the
// selection event with the filter on, the plain cell text, the cell under a point, and the shown form
// of texts with control characters.
#include "filelist/FileListViewCore.h"

#include "platform/FormatSettings.h"
#include "testsupport/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rs {
namespace {

    // English separators for every test of this file.
    class FileListCells : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The defaults are process-wide, so they are saved before being overwritten and put
            // back in TearDown. Every expected string below depends on '.' as the decimal and ','
            // as the thousands separator, as in "1,234,567 Byte" and "0.500 KB".
            m_saved = DefaultFormatSettings();
            SetDefaultFormatSettings({ ".", "," });
        }
        void TearDown() override { SetDefaultFormatSettings(m_saved); }

        // Builds a bare item whose name is the text after the last slash, and returns the index
        // AppendItem gives it. IDs start at 7 and follow the count, so the third item added gets
        // ID 9, which the selection test relies on.
        int32_t Add(const std::string& path)
        {
            TFileListViewItem item;
            item.FilePath = path;
            item.FileName = path.substr(path.rfind('/') + 1);
            item.ID = 7 + list.GetItemCount();
            return list.AppendItem(std::move(item));
        }
        // GetDisplayCellText takes a column info index, not a type, so the type and custom index
        // are first resolved through FindColumnInfo.
        std::string Cell(int32_t item, TFileListViewColumnType type, int32_t customIndex = 0)
        {
            return list.GetDisplayCellText(item, list.FindColumnInfo(type, customIndex, true));
        }

        // gtest builds a new fixture for each test, so every test starts with an empty list.
        TFileListViewCore list;

    private:
        TFormatSettings m_saved;
    };

    TEST_F(FileListCells, SizesInEveryUnit)
    {
        struct TCase
        {
            TSizeType type;
            int32_t decimals;
            bool unit;
            int64_t bytes;
            const char* expected;
        };
        // In the best unit, 1023 stays in bytes with a thousands separator, while 1024 switches to
        // KB with the set three decimals. 1048576 shows as MB and 1099511627776 (1024 to the
        // fourth power) as TB. A negative size stays in bytes, and a type value outside the known
        // ones gives an empty cell.
        const TCase cases[] = {
            { sizeTypeBestUnit, 3, true, 0, "0 Byte" }, { sizeTypeBestUnit, 3, true, 1023, "1,023 Byte" },
            { sizeTypeBestUnit, 3, true, 1024, "1.000 KB" }, { sizeTypeBestUnit, 3, true, 1048576, "1.000 MB" },
            { sizeTypeBestUnit, 3, true, 1099511627776, "1.000 TB" }, { sizeTypeBestUnit, 3, true, -1, "-1 Byte" },
            { sizeTypeKB, 3, true, 512, "0.500 KB" }, { sizeTypeKB, 3, false, 512, "0.500" },
            { sizeTypeByte, 3, true, 1234567, "1,234,567 Byte" },
            { TSizeType(7), 3, true, 5, "" }, // a value outside the six
        };
        const int32_t item = Add("/d/a.txt");
        for (const TCase& c : cases) {
            list.FileSizeType = c.type;
            list.FileSizeDecimalPlaces = c.decimals;
            list.FileSizeIncludeUnit = c.unit;
            // One row serves every case: the size is written straight into the item before each
            // read.
            list.FileItems[size_t(item)].FileSize = c.bytes;
            EXPECT_EQ(Cell(item, flvColSize), c.expected) << c.bytes;
        }
    }

    TEST_F(FileListCells, MissingInformationShowsItsOwnTexts)
    {
        const int32_t item = Add("/d/a.txt");
        // The item has no text, image, audio, video or checksum entry. The text columns still show
        // fixed texts, while most other columns show a single space. Numbering counts from 1.
        const std::pair<TFileListViewColumnType, const char*> cases[] = {
            { flvColTextEncoding, "BINARY" },
            { flvColTextBOM, "0" },
            { flvColTextEncodingWithBOM, "BINARY" },
            { flvColTextLineBreakType, "UNKNOWN" },
            { flvColTextLineCount, "0" },
            { flvColTextWordCount, "0" },
            { flvColImageWidth, " " },
            { flvColAudioArtist, " " },
            { flvColVideoFPS, " " },
            { flvColFolderDeepness, " " },
            { flvColVolumeName, " " },
            { flvColAttributeLink, " " },
            { flvColCheckSumMD5, " " },
            { flvColCombinedDuration, " " },
            { flvColAttributeHidden, "No" },
            { flvColStatus, "New" },
            { flvColNumbering, "1" },
        };
        for (const auto& [type, expected] : cases)
            EXPECT_EQ(Cell(item, type), expected) << type;
        // A status outside the known values shows "?". The custom dynamic content column, with no
        // content defined, also shows "?".
        list.FileItems[0].Status = 42;
        EXPECT_EQ(Cell(item, flvColStatus), "?");
        EXPECT_EQ(Cell(item, flvColCustomDynamicContent), "?");

        // A created entry shows its values, read or not.
        list.FileItems[0].TextInfoIndex = list.CreateTextInfoEntry("/d/a.txt");
        list.TextInfos[0].Encoding = 65001;
        list.TextInfos[0].BOM = true;
        list.TextInfos[0].LineBreak = 1310;
        list.TextInfos[0].Lines = 12;
        EXPECT_EQ(Cell(item, flvColTextEncoding), "UTF-8");
        EXPECT_EQ(Cell(item, flvColTextEncodingWithBOM), "UTF-8 BOM");
        EXPECT_EQ(Cell(item, flvColTextBOM), "Yes");
        EXPECT_EQ(Cell(item, flvColTextLineBreakType), "CRLF");
        EXPECT_EQ(Cell(item, flvColTextLineCount), "12");
        // The index points at the entry pushed on the next line, before any cell is read. Slot 1
        // feeds the CRC32 cell, and the MD5 cell, whose slot is left empty, shows a blank.
        list.FileItems[0].CheckSumInfoIndex = 0;
        list.CheckSumInfos.push_back({});
        list.CheckSumInfos[0][1] = "CBF43926";
        EXPECT_EQ(Cell(item, flvColCheckSumCRC32), "CBF43926");
        EXPECT_EQ(Cell(item, flvColCheckSumMD5), " ");
    }

    TEST_F(FileListCells, DatesFollowThePattern)
    {
        const int32_t item = Add("/d/a.txt");
        list.FileItems[0].FileDate = ComposeDateTime(*TryEncodeDate(2024, 3, 5), *TryEncodeTime(14, 7, 9, 0));
        list.DateFormat = "dd.mm.yyyy hh:nn:ss";
        EXPECT_EQ(Cell(item, flvColDate), "05.03.2024 14:07:09");
        // Here the first "m" is the month (3) and the "mm" after "h" is the minutes. The am/pm
        // marker turns 14:07 into "2:07 pm", in lower case as the pattern has it.
        list.DateFormat = "d/m/yy h:mm am/pm";
        EXPECT_EQ(Cell(item, flvColDate), "5/3/24 2:07 pm");
        list.DateFormat = "yyyy-mm-dd";
        EXPECT_EQ(Cell(item, flvColDateModified), "1899-12-30"); // read with dates off: the zero date
    }

    TEST_F(FileListCells, ImageColourDepthAndResolution)
    {
        const int32_t item = Add("/d/p.png");
        list.FileItems[0].ImageInfoIndex = list.CreateImageInfoEntry("/d/p.png");
        TFileListViewImageInfo& image = list.ImageInfos[0];
        image.Width = 3000;
        image.Height = 2000;
        image.ResolutionHorizontal = 300;
        image.ResolutionUnit = 1;
        struct TDepth
        {
            int32_t format;
            bool unit;
            int32_t depth;
            const char* expected;
        };
        // Format 0 shows the depth itself, with " bit" when the unit is on. Format 1 shows 2 to
        // the power of the depth: 24 gives 16777216, and 62 is still written out in full. From 63
        // up it is written as "2^n", and a negative depth gives "0". Format 2 names 1, 24 and 48
        // and otherwise falls back to "n bit". Format 3 gives an empty cell.
        const TDepth depths[] = {
            { 0, false, 24, "24" },
            { 0, true, 24, "24 bit" },
            { 1, false, 24, "16777216" },
            { 1, true, 24, "16777216 Colors" },
            { 1, false, 62, "4611686018427387904" },
            { 1, false, 63, "2^63" },
            { 1, false, 200, "2^200" },
            { 1, false, -1, "0" },
            { 2, false, 24, "True Color" },
            { 2, false, 1, "Monochrom" },
            { 2, false, 48, "Deep Color" },
            { 2, false, 8, "8 bit" },
            { 3, false, 8, "" },
        };
        for (const TDepth& d : depths) {
            list.ImageColorDepthFormat = d.format;
            list.ImageColorDepthIncludeUnit = d.unit;
            image.ColorDepth = d.depth;
            EXPECT_EQ(Cell(item, flvColImageColorDepth), d.expected) << d.format << " " << d.depth;
        }
        struct TRes
        {
            int32_t format;
            bool unit;
            int32_t resolutionUnit;
            const char* expected;
        };
        // Format 0 passes 300 through, adding " dpi" only with resolution unit 1. Format 1 with
        // unit 2 gives 300 × 2.54 = 762. Format 2 gives 300 / 2.54 ≈ 118. Format 3 divides the
        // width by the resolution, 3000 / 300 = 10.00. Format 4 gives 10 × 2.54 = 25.40. An
        // unhandled unit or format yields an empty number or an empty cell.
        const TRes resolutions[] = {
            { 0, false, 1, "300" },
            { 0, true, 1, "300 dpi" },
            { 0, true, 0, "300" },
            { 0, true, 7, "" },
            { 1, true, 2, "762 dpi" },
            { 2, false, 1, "118" },
            { 2, true, 1, "118 dpc" },
            { 3, false, 1, "10.00" },
            { 3, true, 1, "10.00 in" },
            { 4, false, 1, "25.40" },
            { 1, true, 5, " dpi" },
            { 9, true, 1, "" },
        };
        for (const TRes& r : resolutions) {
            list.ImageResHorizFormat = r.format;
            list.ImageResHorizIncludeUnit = r.unit;
            image.ResolutionUnit = r.resolutionUnit;
            EXPECT_EQ(Cell(item, flvColImageResHoriz), r.expected) << r.format << " " << r.resolutionUnit;
        }
        EXPECT_EQ(Cell(item, flvColImageResVert), " "); // no vertical resolution
        // 3000:2000 is reduced by their common divisor 1000 to 3:2.
        EXPECT_EQ(Cell(item, flvColImageAspectRatio), "3:2");
        EXPECT_EQ(Cell(item, flvColCombinedWidth), "3000");
    }

    // A reader that could not tell the size (a TGA file, an unreadable image, a failed reader) leaves
    // 0 x 0; its aspect ratio is unknown, not square, and a square picture still shows 1:1.
    TEST_F(FileListCells, AspectRatioOfAnUnknownSizeIsBlank)
    {
        const int32_t picture = Add("/d/p.tga");
        list.FileItems[size_t(picture)].ImageInfoIndex = list.CreateImageInfoEntry("/d/p.tga");
        const int32_t film = Add("/d/f.avi");
        list.FileItems[size_t(film)].VideoInfoIndex = list.CreateVideoInfoEntry("/d/f.avi");
        struct TCase
        {
            int32_t width;
            int32_t height;
            const char* expected;
        };
        const TCase cases[]
            = { { 0, 0, " " }, { 640, 0, " " }, { 0, 480, " " }, { 500, 500, "1:1" }, { 640, 480, "4:3" } };
        for (const TCase& c : cases) {
            // The same size goes into both the image entry and the video entry, so each case
            // checks the combined column and the column of each kind. Any zero side gives a blank,
            // and 640:480 reduced by 160 gives 4:3.
            list.ImageInfos[0].Width = list.VideoInfos[0].Width = c.width;
            list.ImageInfos[0].Height = list.VideoInfos[0].Height = c.height;
            for (const int32_t item : { picture, film })
                EXPECT_EQ(Cell(item, flvColCombinedAspectRatio), c.expected) << c.width << "x" << c.height;
            EXPECT_EQ(Cell(picture, flvColImageAspectRatio), c.expected) << c.width << "x" << c.height;
            EXPECT_EQ(Cell(film, flvColVideoAspectRatio), c.expected) << c.width << "x" << c.height;
        }
    }

    TEST_F(FileListCells, CustomNumberFormats)
    {
        const int32_t item = Add("/d/a.txt");
        // Custom int column 0 reads slot 0 of this vector, so the slot must exist before the cell
        // is read.
        list.FileItems[0].CustomIntColumns = { 0 };
        const int32_t column = list.FindColumnInfo(flvColCustomInt, 0, true);
        const TStrArray options = { "zero", "one" };
        struct TCase
        {
            TFileListViewFormatType format;
            int64_t value;
            const char* expected;
        };
        // Padding to three digits turns 7 into "007" but leaves 1234 whole. ShowOption picks "one"
        // for 1 and falls back to the number for 5, which is past the two options. 3725 s is 1 h 2
        // min 5 s, and 65 s has no hours, so it shows as "01:05". 2048 bytes give the same "2.000
        // KB" as the size column.
        const TCase cases[] = {
            { flvFormatDefault, -5, "-5" },
            { flvFormatLeadingZeros3, 7, "007" },
            { flvFormatLeadingZeros3, 1234, "1234" },
            { flvFormatLeadingZeros2, 7, "07" },
            { flvFormatShowOption, 1, "one" },
            { flvFormatShowOption, 5, "5" },
            { flvFormatSecToHMS, 3725, "01:02:05" },
            { flvFormatSecToMSorHMS, 65, "01:05" },
            { flvFormatBytesToBestUnit, 2048, "2.000 KB" },
            { flvFormatPercentFromInt, 40, "40 %" },
            { flvFormatFileDate, -1, "" },
        };
        for (const TCase& c : cases) {
            // The column's format is set again for each case, together with the option list that
            // ShowOption indexes.
            list.SetColumnInfo(column, "n", 50, 0, taRightJustify, flvEditNone, c.format, options, true, true);
            list.FileItems[0].CustomIntColumns[0] = c.value;
            EXPECT_EQ(list.GetDisplayCellText(item, column), c.expected) << c.format;
        }
    }

    TEST_F(FileListCells, NumberingAndSelectionNameItemsWithTheFilterOn)
    {
        for (const char* path : { "/d/a.txt", "/e/b.txt", "/d/c.txt" })
            Add(path);
        TFileListViewFilterRec condition;
        condition.ColumnType = flvColPath;
        condition.FilterText = "/d/";
        condition.MatchMode = 2;
        list.FilterConditions = { condition };
        // Only a.txt and c.txt have "/d/" in their path, so the filter leaves two rows over three
        // items.
        list.SetFilterOn(true);
        ASSERT_EQ(list.GetRowCount(), 2);
        TFileListViewCore::TRowData row;
        // The first visible column fills the caption and the rest fill SubItems.
        list.SetVisibleColumns(flvColNumbering, flvColName);
        list.FetchItemData(1, row);
        EXPECT_TRUE(row.Valid);
        // Row 1 is c.txt, item 2. Numbering follows the item's place in the full list, not the
        // visible row, so it shows "3".
        EXPECT_EQ(row.Caption, "3");
        EXPECT_THAT(row.SubItems, ::testing::ElementsAre("c.txt"));
        std::vector<int32_t> reported;
        list.OnSelectFileListItem = [&](TFileListViewCore*, int32_t, bool, int32_t index, int32_t id,
                                        const std::string&) { reported.push_back(index * 100 + id); };
        list.SelectItemHandler(1, true);
        // Row 1 maps to item index 2 with ID 7 + 2 = 9, so the callback sees 2 × 100 + 9 = 209.
        EXPECT_THAT(reported, ::testing::ElementsAre(209));
        EXPECT_EQ(list.LastSelectedIndex, 2);
        list.SelectItemHandler(-1, false);
        EXPECT_EQ(list.LastSelectedIndex, -1);
        // Row 5 is past the two filtered rows, so the row comes back marked invalid.
        list.FetchItemData(5, row);
        EXPECT_FALSE(row.Valid);
    }

    TEST_F(FileListCells, PlainTextsAndTheCellUnderAPoint)
    {
        const int32_t item = Add("/d/a.txt");
        list.FileItems[0].FileSize = 2048;
        std::string text;
        list.GetItemCellText(item, flvColSize, text, 0);
        // With no size settings touched, 2048 bytes come out in the best unit with three decimals.
        EXPECT_EQ(text, "2.000 KB");
        list.FileItems[0].IsFolder = true;
        list.GetItemCellText(item, flvColSize, text, 0);
        EXPECT_EQ(text, " ");
        list.GetItemCellText(item, flvColTextLineCount, text, 0);
        // Without a text entry, the plain text shows "?", where the display cell showed "0" for
        // the same column.
        EXPECT_EQ(text, "?");
        list.GetItemCellText(item, flvColAudioTitle, text, 0);
        EXPECT_EQ(text, "");
        // An item index past the end gives empty text, as does column index 9 further down.
        list.GetItemCellText(5, flvColName, text, 0);
        EXPECT_EQ(text, "");
        list.GetCellText(item, 0, text);
        EXPECT_EQ(text, "a.txt");
        list.GetCellText(item, 9, text);
        EXPECT_EQ(text, "");
        // The core alone has no rows on screen.
        TFileListViewCellInfo info;
        // Row is preset to 4 so the check proves that GetCellInfoAt overwrites it with -1.
        info.Row = 4;
        list.GetCellInfoAt(10, 10, info);
        EXPECT_EQ(info.Row, -1);
        EXPECT_EQ(info.ColumnInfoIndex, -1);
        // Captions are set only on registered columns.
        list.SetColumnCaption(flvColName, "Dateiname");
        EXPECT_EQ(list.ListColumns()[0].Caption, "Dateiname");
        // Custom string column 4 was never registered, so this call changes no caption. The
        // category caption is then read from the plural names in StrRes.
        list.SetColumnCaption(flvColCustomStr, 4, "none");
        std::string caption;
        list.GetCategoryCaption(3, true, caption);
        EXPECT_EQ(caption, list.StrRes.CategoryNamesPlural[3]);
    }

} // namespace
} // namespace rs
