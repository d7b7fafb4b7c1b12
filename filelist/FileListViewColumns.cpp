// The file list's column kinds and its column table: the one description of every column kind (its
// default column, captions, category, readers, cell texts, sort key and filter text), registering,
// showing and ordering columns, and bringing the list view's own columns in line with the shown ones.
#include "filelist/FileListViewColumnKinds.h"

#include "fileinfo/KVLAudioInfoConsts.h"
#include "filelist/FileListViewCore.h"
#include "foundation/KVLFormatPatterns.h"
#include "localisation/SprIds.h"
#include "platform/Utf8.h"
#include "textengine/KVLTextFiles.h"

#include <array>
#include <cmath>
#include <string_view>

namespace rs {

namespace {

    // L and R keep the alignment field of each table entry short; every entry below uses one of
    // the two.
    constexpr TAlignment L = taLeftJustify;
    constexpr TAlignment R = taRightJustify;

    using TCell = const TFileListViewCellSource&;
    using TSort = const TFileListViewSortSource&;
    using TItem = TFileListViewItem&;

    // Looks up an item's entry in one of the list's information arrays by its stored index. Any
    // index outside 0 to size - 1, a negative one included, gives nullptr. The cell texts turn
    // that nullptr into a blank and the sort keys into their fallback value.
    template <class T> const T* Entry(const std::vector<T>& entries, int32_t index)
    {
        return index >= 0 && size_t(index) < entries.size() ? &entries[size_t(index)] : nullptr;
    }

    // Plain decimal text of a number, with a leading minus for negatives; the numeric cells of the
    // table go through here, so 64-bit counts print in full.
    std::string Num(int64_t value) { return std::to_string(value); }

    // A missing value shows a blank, so that the cell is never empty while its reader runs.
    const char* const kBlank = " ";

    // Halves go to the even neighbour.
    int64_t RoundEven(double value)
    {
        // Infinity, NaN and anything beyond 9.0e18 give 0, because the cast below is defined only
        // for values that fit int64_t, whose limit is a little over 9.22e18. nearbyint rounds in
        // the current rounding mode, which by default sends 2.5 to 2 and 3.5 to 4.
        if (!std::isfinite(value) || std::fabs(value) > 9.0e18)
            return 0;
        return static_cast<int64_t>(std::nearbyint(value));
    }

    // Builds the colour depth cell in the style that the list's ImageColorDepthFormat picks: 0
    // shows bits, 1 shows the number of colours, 2 shows a named class of depth. Any other format
    // value gives empty text.
    std::string ColorDepthText(const TFileListViewCore& list, int32_t depth)
    {
        switch (list.ImageColorDepthFormat) {
        case 0:
            // Example: depth 24 gives "24 bit" with ImageColorDepthIncludeUnit set, and "24"
            // without it.
            return Num(depth) + (list.ImageColorDepthIncludeUnit ? " bit" : "");
        case 1: {
            // 2^63 and beyond do not fit a signed 64-bit count: they are written as the power itself.
            std::string text;
            // Example: depth 24 shifts 1 left by 24 to give 16777216, followed by a blank and the
            // StrColors text of the loaded language when the unit is wanted. Depth 63 would
            // overflow the signed shift, so from there on the text is "2^63" and up.
            if (depth >= 63)
                text = "2^" + Num(depth);
            else if (depth >= 0)
                text = Num(int64_t(1) << depth);
            else
                text = "0"; // 2^-1 rounds to the even 0, smaller powers to 0
            if (list.ImageColorDepthIncludeUnit)
                text += " " + list.StrRes.StrColors;
            return text;
        }
        case 2:
            // Named depths ignore ImageColorDepthIncludeUnit. A depth with no name, such as 8,
            // falls back to "8 bit" and always has its unit written.
            switch (depth) {
            case 1:
                return "Monochrom";
            case 15:
            case 16:
                return "High Color";
            case 24:
                return "True Color";
            case 30:
            case 32:
            case 36:
            case 42:
            case 48:
                return "Deep Color";
            default:
                return Num(depth) + " bit";
            }
        default:
            return {};
        }
    }

    // Resolution cell text. r is the stored resolution and px the pixel count of the same axis.
    // unit is the stored unit: 1 is read as per inch, 2 as per centimetre, and 0 is taken to be
    // the unit shown. format is the chosen display: 0 as stored, 1 dpi, 2 dpc, 3 inches, 4
    // centimetres.
    std::string ResolutionText(int32_t r, int32_t px, int32_t unit, int32_t format, bool includeUnit)
    {
        // A resolution of 0 means none was read. The cell shows a blank rather than a resolution
        // of 0, and the printed size below would otherwise need a division by it.
        if (r == 0)
            return " ";
        // The printed size on this axis is the pixel count divided by the dots per unit, times a
        // factor that converts the unit, with two decimals. Pixel counts of 0 or less and
        // resolutions below 1 give "0", so the division never runs on them.
        const auto size = [&](double factor) {
            if (px <= 0 || r < 1)
                return std::string("0");
            return FormatFloatWithPattern("0.00", double(px) / double(r) * factor);
        };
        std::string number;
        std::string unitText;
        switch (format) {
        // Format 0 shows the stored number unchanged. Its unit is appended only when it is asked
        // for and known, so unit 0 gives the bare number either way.
        case 0:
            if (!includeUnit)
                return Num(r);
            if (unit == 0)
                return Num(r);
            if (unit == 1)
                return Num(r) + " dpi";
            if (unit == 2)
                return Num(r) + " dpc";
            return {};
        case 1:
            // Dots per centimetre become dots per inch by multiplying by 2.54. For example, r =
            // 118 with unit 2 gives 299.72, which rounds to 300 and shows as "300 dpi". Units 0
            // and 1 are taken as already per inch.
            number = unit == 0 || unit == 1 ? Num(r) : unit == 2 ? Num(RoundEven(r * 2.54)) : "";
            unitText = " dpi";
            break;
        case 2:
            // The reverse conversion: r = 300 with unit 1 gives 300 / 2.54 = 118.11, which rounds
            // to 118 and shows as 118 dpc.
            number = unit == 0 || unit == 2 ? Num(r) : unit == 1 ? Num(RoundEven(r / 2.54)) : "";
            unitText = " dpc";
            break;
        case 3:
            // Inches: 3000 pixels at 300 dpi give 10.00 in. At unit 2 the per-centimetre
            // resolution is turned into a size in inches through the factor 1 / 2.54.
            number = unit == 0 || unit == 1 ? size(1) : unit == 2 ? size(1 / 2.54) : "";
            unitText = " in";
            break;
        case 4:
            // Centimetres: 3000 pixels at 300 dpi give 10 * 2.54 = 25.40 cm, and 3000 pixels at
            // 118 dpc give 3000 / 118 = 25.42 cm.
            number = unit == 0 || unit == 2 ? size(1) : unit == 1 ? size(2.54) : "";
            unitText = " cm";
            break;
        default:
            return {};
        }
        // The number alone when the unit is turned off; with the unit on, formats 1 to 4 name
        // their target unit.
        return includeUnit ? number + unitText : number;
    }

    // A side of 0 means the reader could not tell the size (a format without one, an unreadable file):
    // the ratio of an unknown size is unknown, so the cell stays blank instead of claiming 1:1.
    std::string AspectRatioText(int32_t width, int32_t height, int32_t format)
    {
        if (width <= 0 || height <= 0)
            return " ";
        return FormatRatio(width, height, format, true, ":");
    }

    // A file system's packed date and time: bits 25-31 year - 1980, 21-24 month, 16-20 day, 11-15
    // hour, 5-10 minute, 0-4 seconds / 2. Values that form no date give the empty text.
    std::string PackedDateText(int32_t packed)
    {
        // Worked through: 2020-03-15 10:30:20 packs year 40 into the top seven bits, then month 3,
        // day 15, hour 10, minute 30 and 10 two-second steps. The shifts and masks below read
        // these back as 1980 + 40, 3, 15, 10, 30 and 20 seconds. Working on an unsigned copy keeps
        // the year shift free of sign extension when bit 31 is set.
        const uint32_t bits = static_cast<uint32_t>(packed);
        const auto date
            = TryEncodeDate(int32_t(bits >> 25) + 1980, int32_t((bits >> 21) & 15), int32_t((bits >> 16) & 31));
        const auto time
            = TryEncodeTime(int32_t((bits >> 11) & 31), int32_t((bits >> 5) & 63), int32_t(bits & 31) * 2, 0);
        // If either half fails to encode, the whole text is dropped rather than showing half a
        // date.
        if (!date || !time)
            return {};
        return DateTimeToDefaultText(ComposeDateTime(*date, *time));
    }

    // Text of a custom integer column. The value is the item's entry at the column's CustomIndex,
    // shaped by the column's FormatType. An index beyond the item's custom integers gives empty
    // text.
    std::string CustomIntText(TCell c)
    {
        const TFileListViewColumnInfo& column = c.Column;
        if (column.CustomIndex < 0 || size_t(column.CustomIndex) >= c.Item.CustomIntColumns.size())
            return {};
        const int64_t v = c.Item.CustomIntColumns[size_t(column.CustomIndex)];
        // Formats that take a 32-bit number get the low 32 bits of the stored value: 4294967301
        // (2^32 + 5) becomes 5, and 4294967295 becomes -1. Byte sizes, percents and the default
        // format keep the full 64-bit value.
        const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
        switch (column.FormatType) {
        case flvFormatShowOption:
            // The number picks one of the column's drop-down texts. With the texts Low and High, 1
            // shows High. A number with no text, such as 5 or -1, shows as a number.
            return n >= 0 && size_t(n) < column.DropDownTexts.size() ? column.DropDownTexts[size_t(n)] : Num(n);
        case flvFormatSecToHMS:
            return SecondsToHMS(n, ":");
        case flvFormatSecToMSorHMS:
            return SecondsToDuration(n, ":");
        case flvFormatBytesToBestUnit:
            return c.List.SizeText(v);
        case flvFormatFileDate:
            // The number is read as a file system's packed date and time; see PackedDateText.
            return PackedDateText(n);
        case flvFormatLeadingZeros2:
            // Zero padding to a minimum width: 7 gives 07 here, and 007 and 0007 in the two cases
            // below.
            return PadLeft(Num(n), '0', 2);
        case flvFormatLeadingZeros3:
            return PadLeft(Num(n), '0', 3);
        case flvFormatLeadingZeros4:
            return PadLeft(Num(n), '0', 4);
        case flvFormatPercentFromInt:
            // The percent sign follows the plain 64-bit number after a blank: 45 gives "45 %".
            return Num(v) + " %";
        default:
            return Num(v);
        }
    }

    // The upper-cased key into the item's key field. Plain ASCII, most names, is mapped here in the
    // field's own buffer; anything else goes through the full Unicode mapping.
    void UpperKey(std::string_view text, std::string& key)
    {
        // One pass decides the path. A single byte of 0x80 or more marks a multibyte UTF-8
        // sequence and sends the whole text to UTF8UpperCase. The ASCII path changes only a to z,
        // so "readme_1.txt" becomes "README_1.TXT" with its digits and signs kept.
        bool ascii = true;
        for (const char c : text)
            ascii &= static_cast<unsigned char>(c) < 0x80;
        if (!ascii) {
            key = UTF8UpperCase(text);
            return;
        }
        key.assign(text);
        for (char& c : key)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
    }

    // The entry of an item in one of the list's information arrays, for the sort keys.
    const TFileListViewFolderInfo* FolderOf(TSort s, const TFileListViewItem& i)
    {
        return Entry(s.List.FolderInfos, i.FolderInfoIndex);
    }
    const TFileListViewTextInfo* TextOf(TSort s, const TFileListViewItem& i)
    {
        return Entry(s.List.TextInfos, i.TextInfoIndex);
    }
    const TFileListViewImageInfo* ImageOf(TSort s, const TFileListViewItem& i)
    {
        return Entry(s.List.ImageInfos, i.ImageInfoIndex);
    }
    // AudioOf takes the list itself rather than a sort source, because the plain texts and filter
    // texts of the audio kinds have only the list to go on.
    const TFileListViewAudioInfo* AudioOf(const TFileListViewCore& list, const TFileListViewItem& i)
    {
        return Entry(list.AudioInfos, i.AudioInfoIndex);
    }
    const TFileListViewVideoInfo* VideoOf(TSort s, const TFileListViewItem& i)
    {
        return Entry(s.List.VideoInfos, i.VideoInfoIndex);
    }
    const TFileListViewDocumentInfo* DocumentOf(TSort s, const TFileListViewItem& i)
    {
        return Entry(s.List.DocumentInfos, i.DocumentInfoIndex);
    }
    const TFileListViewAttributeInfo* AttributeOf(TSort s, const TFileListViewItem& i)
    {
        return Entry(s.List.AttributeInfos, i.AttributeInfoIndex);
    }

    std::string CheckSumText(TCell c)
    {
        // One function serves every checksum kind: the column's type picks the slot of the item's
        // digest set through CheckSumSlot. A missing digest set, or an empty digest, shows a
        // blank.
        const std::string* digest = c.CheckSum ? &(*c.CheckSum)[CheckSumSlot(c.Column.ColumnType)] : nullptr;
        return digest && !digest->empty() ? *digest : kBlank;
    }
    void CheckSumKey(TSort s, TItem item, int32_t)
    {
        const TFileListViewCheckSumInfo* e = Entry(s.List.CheckSumInfos, item.CheckSumInfoIndex);
        // Here the sort source's Type picks the slot, as the column does for the cell; a missing
        // digest set gives an empty key.
        item.SortKeyText = e ? (*e)[CheckSumSlot(s.Type)] : std::string();
    }

    // Shared by the plain texts of the audio kinds. field points to the wanted string member, so
    // Artist, Title and the others need no function each. A missing audio entry gives an empty
    // text.
    std::string AudioPlain(
        const TFileListViewCore& list, const TFileListViewItem& item, const std::string TFileListViewAudioInfo::*field)
    {
        const TFileListViewAudioInfo* audio = AudioOf(list, item);
        return audio ? audio->*field : "";
    }
    // Returns the address of the string inside the list's audio array, so the filter can test it
    // without a copy. The pointer holds only while AudioInfos keeps its storage. A missing audio
    // entry gives nullptr.
    const std::string* AudioFilter(
        const TFileListViewCore& list, const TFileListViewItem& item, const std::string TFileListViewAudioInfo::*field)
    {
        const TFileListViewAudioInfo* audio = AudioOf(list, item);
        return audio ? &(audio->*field) : nullptr;
    }

    // One bit per reader for the Readers sets below. The combined kinds, which need two readers,
    // join two of these bits with |.
    constexpr uint32_t kFolder = ReaderBit(flvReaderFolder);
    constexpr uint32_t kVolume = ReaderBit(flvReaderVolume);
    constexpr uint32_t kText = ReaderBit(flvReaderText);
    constexpr uint32_t kImage = ReaderBit(flvReaderImage);
    constexpr uint32_t kAudio = ReaderBit(flvReaderAudio);
    constexpr uint32_t kVideo = ReaderBit(flvReaderVideo);
    constexpr uint32_t kDocument = ReaderBit(flvReaderDocument);
    constexpr uint32_t kAttribute = ReaderBit(flvReaderAttribute);
    constexpr uint32_t kCheckSum = ReaderBit(flvReaderCheckSum);

    // One entry per kind. The registered kinds come first, in the order of the column table, which
    // stored settings rely on; the custom kinds follow.
    const TFileListViewColumnKind kColumnKinds[] = {
        { .Type = flvColName,
            .Caption = "Name",
            .Width = 150,
            .Alignment = L,
            .CaptionId = kSprName,
            .Category = flvCatFile,
            .LeftToRight = true,
            .CellText = [](TCell c) { return c.Item.FileName; },
            .PlainIsCellText = true,
            .KeyKind = flvKeyText,
            .SortKey = [](TSort, TItem item, int32_t) { UpperKey(item.FileName, item.SortKeyText); } },
        { .Type = flvColSize,
            .Caption = "Size",
            .Width = 100,
            .Alignment = R,
            .CaptionId = kSprSize,
            .Category = flvCatTypeAndSize,
            .LeftToRight = true,
            .CellText = [](TCell c) { return c.List.SizeText(c.Item.FileSize); },
            .PlainText = [](const TFileListViewCore& list, const TFileListViewItem& item, int32_t) -> std::string {
                // Folders show a blank as the plain text of their size. The row's cell text above,
                // in contrast, passes any folder's FileSize to SizeText just like a file's.
                return item.IsFolder ? " " : list.SizeText(item.FileSize);
            },
            .SortKey = [](TSort, TItem item, int32_t) { item.SortKeyInt = item.FileSize; } },
        { .Type = flvColDate,
            .Caption = "Date",
            .Width = 135,
            .Alignment = L,
            .CaptionId = kSprDate,
            .Category = flvCatDate,
            .LeftToRight = true,
            .CellText = [](TCell c) { return FormatDateTimeWithPattern(c.List.DateFormat, c.Item.FileDate); },
            .PlainText = [](const TFileListViewCore&, const TFileListViewItem& item,
                             int32_t) { return DateTimeToDefaultText(item.FileDate); },
            .KeyKind = flvKeyFloat,
            .SortKey = [](TSort, TItem item, int32_t) { item.SortKeyFloat = item.FileDate; } },
        { .Type = flvColExt,
            .Caption = "Format",
            .Width = 80,
            .Alignment = L,
            .CaptionId = kSprFormat,
            .Category = flvCatFile,
            .LeftToRight = true,
            .CellText = [](TCell c) { return c.Item.Ext; },
            .PlainIsCellText = true,
            .KeyKind = flvKeyText,
            .SortKey = [](TSort, TItem item, int32_t) { UpperKey(item.Ext, item.SortKeyText); } },
        { .Type = flvColType,
            .Caption = "Type",
            .Width = 90,
            .Alignment = L,
            .CaptionId = kSprType,
            .Category = flvCatTypeAndSize,
            .CellText =
                [](TCell c) {
                    std::string caption;
                    // GetCategoryCaption fills in the caption for the item's FileType. The sort
                    // key below is that FileType number, so a sort by type follows the type
                    // numbers rather than the captions shown.
                    c.List.GetCategoryCaption(c.Item.FileType, false, caption);
                    return caption;
                },
            .PlainIsCellText = true,
            .SortKey = [](TSort, TItem item, int32_t) { item.SortKeyInt = item.FileType; } },
        { .Type = flvColPath,
            .Caption = "Path",
            .Width = 300,
            .Alignment = L,
            .CaptionId = kSprPath,
            .Category = flvCatFile,
            .LeftToRight = true,
            .CellText = [](TCell c) { return c.Item.FilePath; },
            .PlainIsCellText = true,
            .KeyKind = flvKeyText,
            .SortKey = [](TSort, TItem item, int32_t) { UpperKey(item.FilePath, item.SortKeyText); },
            .FilterText = [](const TFileListViewCore&, const TFileListViewItem& item) { return &item.FilePath; } },
        { .Type = flvColPathLength,
            .Caption = "Path Length",
            .Width = 90,
            .Alignment = R,
            .CaptionId = kSprPathLength,
            .Category = flvCatFile,
            .LeftToRight = true,
            .CellText = [](TCell c) { return Num(c.Item.PathLength); },
            .PlainIsCellText = true,
            .SortKey = [](TSort, TItem item, int32_t) { item.SortKeyInt = item.PathLength; } },
        { .Type = flvColDateModified,
            .Caption = "Modified",
            .Width = 135,
            .Alignment = L,
            .CaptionId = kSprModified,
            .Category = flvCatDate,
            .LeftToRight = true,
            .CellText = [](TCell c) { return FormatDateTimeWithPattern(c.List.DateFormat, c.Item.DateModified); },
            .KeyKind = flvKeyFloat,
            .SortKey = [](TSort, TItem item, int32_t) { item.SortKeyFloat = item.DateModified; } },
        { .Type = flvColDateAccessed,
            .Caption = "Accessed",
            .Width = 135,
            .Alignment = L,
            .CaptionId = kSprAccessed,
            .Category = flvCatDate,
            .LeftToRight = true,
            .CellText = [](TCell c) { return FormatDateTimeWithPattern(c.List.DateFormat, c.Item.DateAccessed); },
            .KeyKind = flvKeyFloat,
            .SortKey = [](TSort, TItem item, int32_t) { item.SortKeyFloat = item.DateAccessed; } },
        { .Type = flvColDateCreated,
            .Caption = "Created",
            .Width = 135,
            .Alignment = L,
            .CaptionId = kSprCreated,
            .Category = flvCatDate,
            .LeftToRight = true,
            .CellText = [](TCell c) { return FormatDateTimeWithPattern(c.List.DateFormat, c.Item.DateCreated); },
            .KeyKind = flvKeyFloat,
            .SortKey = [](TSort, TItem item, int32_t) { item.SortKeyFloat = item.DateCreated; } },
        { .Type = flvColVolumeName,
            .Caption = "Volume Name",
            .Width = 110,
            .Alignment = L,
            .CaptionId = kSprVolumeName,
            .Category = flvCatVolume,
            .Readers = kVolume,
            .CellText = [](TCell c) -> std::string { return c.Volume ? c.Volume->VolumeName : kBlank; },
            .PlainText = [](const TFileListViewCore& list, const TFileListViewItem& item, int32_t) -> std::string {
                // The plain text has no cell source, so it looks up the volume entry itself. A
                // missing entry gives an empty text, where the row cell shows a blank.
                const TFileListViewVolumeInfo* volume = Entry(list.VolumeInfos, item.VolumeInfoIndex);
                return volume ? volume->VolumeName : "";
            },
            .KeyKind = flvKeyText,
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewVolumeInfo* e = Entry(s.List.VolumeInfos, item.VolumeInfoIndex);
                    // The key is the volume name as stored, with no upper-casing as names and
                    // paths get. An item without volume information gets an empty key.
                    item.SortKeyText = e ? e->VolumeName : std::string();
                } },
        { .Type = flvColFolderLevel,
            .Caption = "Folder Level",
            .Width = 90,
            .Alignment = R,
            .CaptionId = kSprFolderLevel,
            .Category = flvCatFolder,
            .LeftToRight = true,
            .CellText = [](TCell c) { return Num(c.Item.FolderLevel); },
            .PlainIsCellText = true,
            .SortKey = [](TSort, TItem item, int32_t) { item.SortKeyInt = item.FolderLevel; } },
        { .Type = flvColFolderDeepness,
            .Caption = "Deepness",
            .Width = 90,
            .Alignment = R,
            .CaptionId = kSprDeepness,
            .Category = flvCatFolder,
            .Readers = kFolder,
            .CellText = [](TCell c) { return c.Folder ? Num(c.Folder->FolderDeepness) : kBlank; },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewFolderInfo* e = FolderOf(s, item);
                    // Without folder information the key is 0, the same as a folder whose value
                    // really is 0, so such items sort together with those folders.
                    item.SortKeyInt = e ? e->FolderDeepness : 0;
                } },
        { .Type = flvColFileCountAll,
            .Caption = "File Count",
            .Width = 90,
            .Alignment = R,
            .CaptionId = kSprFileCount,
            .Category = flvCatFolder,
            .Readers = kFolder,
            .CellText = [](TCell c) { return c.Folder ? Num(c.Folder->FileCountAll) : kBlank; },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewFolderInfo* e = FolderOf(s, item);
                    // The folder count kinds here and below follow the same rule: a missing folder
                    // entry sorts as a count of 0.
                    item.SortKeyInt = e ? e->FileCountAll : 0;
                } },
        { .Type = flvColFolderCountAll,
            .Caption = "Folder Count",
            .Width = 90,
            .Alignment = R,
            .CaptionId = kSprFolderCount,
            .Category = flvCatFolder,
            .Readers = kFolder,
            .CellText = [](TCell c) { return c.Folder ? Num(c.Folder->FolderCountAll) : kBlank; },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewFolderInfo* e = FolderOf(s, item);
                    item.SortKeyInt = e ? e->FolderCountAll : 0;
                } },
        { .Type = flvColFileCountDirect,
            .Caption = "File Count Direct",
            .Width = 90,
            .Alignment = R,
            .CaptionId = kSprFiles,
            .SecondCaptionId = kSprDirect,
            .Category = flvCatFolder,
            .Readers = kFolder,
            .CellText = [](TCell c) { return c.Folder ? Num(c.Folder->FileCountDirect) : kBlank; },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewFolderInfo* e = FolderOf(s, item);
                    item.SortKeyInt = e ? e->FileCountDirect : 0;
                } },
        { .Type = flvColFolderCountDirect,
            .Caption = "Folder Count Direct",
            .Width = 90,
            .Alignment = R,
            .CaptionId = kSprFolders,
            .SecondCaptionId = kSprDirect,
            .Category = flvCatFolder,
            .Readers = kFolder,
            .CellText = [](TCell c) { return c.Folder ? Num(c.Folder->FolderCountDirect) : kBlank; },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewFolderInfo* e = FolderOf(s, item);
                    item.SortKeyInt = e ? e->FolderCountDirect : 0;
                } },
        { .Type = flvColFolder,
            .Caption = "Folder",
            .Width = 90,
            .Alignment = L,
            .CaptionId = kSprFolder,
            .Category = flvCatFolder,
            .LeftToRight = true,
            .CellText = [](TCell c) { return PathFolderName(c.Item.FilePath, c.List.FolderColumnLevel); },
            .PlainIsCellText = true,
            .KeyKind = flvKeyText,
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    // The key repeats the cell's folder name at the list's FolderColumnLevel and
                    // upper-cases it with the full Unicode mapping. Because keys are filled before
                    // each sort, a change of FolderColumnLevel shows in the order only after the
                    // next sort.
                    item.SortKeyText = UTF8UpperCase(PathFolderName(item.FilePath, s.List.FolderColumnLevel));
                } },
        { .Type = flvColNumbering,
            .Caption = "Number",
            .Width = 90,
            .Alignment = R,
            .CaptionId = kSprNumber578,
            .Category = flvCatNumbering,
            .LeftToRight = true,
            .CellText = [](TCell c) { return Num(int64_t(c.ItemIndex) + 1); },
            .PlainIsCellText = true,
            // The number follows the place in the list: a sort by it leaves every item where it is.
            .SortKey = [](TSort, TItem item, int32_t) { item.SortKeyInt = 0; } },
        { .Type = flvColStatus,
            .Caption = "Status",
            .Width = 110,
            .Alignment = L,
            .CaptionId = kSprStatus,
            .Category = flvCatStatus,
            .CellText = [](TCell c) { return c.List.GetItemStatusText(c.Item); },
            .PlainIsCellText = true,
            .SortKey = [](TSort, TItem item, int32_t) { item.SortKeyInt = item.Status; } },
        { .Type = flvColTextEncoding,
            .Caption = "Encoding",
            .Width = 100,
            .Alignment = L,
            .CaptionId = kSprEncoding,
            .Category = flvCatText,
            .LeftToRight = true,
            .Readers = kText,
            .CellText = [](TCell c) -> std::string {
                // An item without text information shows BINARY. With ShowBOMWithEncoding set, the
                // name also tells whether a byte order mark is present.
                if (!c.Text)
                    return "BINARY";
                return c.List.ShowBOMWithEncoding ? CodePageToIsoNameWithBom(c.Text->Encoding, c.Text->BOM)
                                                  : CodePageToIsoName(c.Text->Encoding);
            },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewTextInfo* e = TextOf(s, item);
                    // An item without text information gets -1, which sorts below every encoding
                    // number of 0 or more.
                    item.SortKeyInt = e ? int64_t(e->Encoding) : -1;
                } },
        { .Type = flvColTextEncodingWithBOM,
            .Caption = "Encoding",
            .Width = 110,
            .Alignment = L,
            .CaptionId = kSprEncoding,
            .Category = flvCatText,
            .LeftToRight = true,
            .Readers = kText,
            .CellText = [](TCell c) -> std::string {
                return c.Text ? CodePageToIsoNameWithBom(c.Text->Encoding, c.Text->BOM) : "BINARY";
            },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewTextInfo* e = TextOf(s, item);
                    // Encoding and BOM are combined in one number: encoding 5 gives 51 with a BOM
                    // and 50 without. The BOM therefore orders only the items of one encoding, and
                    // an item without text information (-1) sorts below all of them.
                    item.SortKeyInt = e ? int64_t(e->Encoding) * 10 + (e->BOM ? 1 : 0) : -1;
                } },
        { .Type = flvColTextBOM,
            .Caption = "BOM",
            .Width = 45,
            .Alignment = L,
            .FixedCaption = "BOM",
            .Category = flvCatText,
            .Readers = kText,
            .CellText = [](TCell c) -> std::string {
                // No text information shows 0; otherwise the cell shows the loaded language's yes
                // or no. The keys -1, 0 and 1 give that same order.
                return !c.Text ? "0" : c.Text->BOM ? c.List.StrRes.StrYes : c.List.StrRes.StrNo;
            },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewTextInfo* e = TextOf(s, item);
                    item.SortKeyInt = e ? int64_t(e->BOM ? 1 : 0) : -1;
                } },
        { .Type = flvColTextLineBreakType,
            .Caption = "Line Break",
            .Width = 95,
            .Alignment = L,
            .CaptionId = kSprLineBreak,
            .Category = flvCatText,
            .LeftToRight = true,
            .Readers = kText,
            .CellText
            = [](TCell c) -> std::string { return c.Text ? LineBreakToIsoName(c.Text->LineBreak) : "UNKNOWN"; },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewTextInfo* e = TextOf(s, item);
                    // Line break kinds sort by their enum number. Missing text information sorts
                    // first with -1, while its cell shows UNKNOWN.
                    item.SortKeyInt = e ? int64_t(e->LineBreak) : -1;
                } },
        { .Type = flvColTextLineCount,
            .Caption = "Lines",
            .Width = 70,
            .Alignment = R,
            .CaptionId = kSprLines,
            .Category = flvCatText,
            .Readers = kText,
            .CellText = [](TCell c) { return c.Text ? Num(c.Text->Lines) : "0"; },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewTextInfo* e = TextOf(s, item);
                    // For lines, characters and words alike, a missing text entry shows 0 but keys
                    // -1. It therefore sorts ahead of a text whose count really is 0.
                    item.SortKeyInt = e ? int64_t(e->Lines) : -1;
                } },
        { .Type = flvColTextCharCount,
            .Caption = "Characters",
            .Width = 70,
            .Alignment = R,
            .CaptionId = kSprCharacters,
            .Category = flvCatText,
            .Readers = kText,
            .CellText = [](TCell c) { return c.Text ? Num(c.Text->Chars) : "0"; },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewTextInfo* e = TextOf(s, item);
                    item.SortKeyInt = e ? int64_t(e->Chars) : -1;
                } },
        { .Type = flvColTextWordCount,
            .Caption = "Words",
            .Width = 70,
            .Alignment = R,
            .CaptionId = kSprWords,
            .Category = flvCatText,
            .Readers = kText,
            .CellText = [](TCell c) { return c.Text ? Num(c.Text->Words) : "0"; },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewTextInfo* e = TextOf(s, item);
                    item.SortKeyInt = e ? int64_t(e->Words) : -1;
                } },
        { .Type = flvColAudioArtist,
            .Caption = "Artist",
            .Width = 100,
            .Alignment = L,
            .CaptionId = kSprArtist,
            .Category = flvCatAudio,
            .Readers = kAudio,
            .CellText = [](TCell c) -> std::string { return c.Audio ? c.Audio->Artist : kBlank; },
            .PlainText = [](const TFileListViewCore& l, const TFileListViewItem& i,
                             int32_t) { return AudioPlain(l, i, &TFileListViewAudioInfo::Artist); },
            .KeyKind = flvKeyText,
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewAudioInfo* e = AudioOf(s.List, item);
                    // The audio text kinds key on the stored tag text as it is, without
                    // upper-casing. An item with no audio entry keys as empty text.
                    item.SortKeyText = e ? e->Artist : std::string();
                },
            .FilterText
            = [](const TFileListViewCore& l,
                  const TFileListViewItem& i) { return AudioFilter(l, i, &TFileListViewAudioInfo::Artist); } },
        { .Type = flvColAudioTitle,
            .Caption = "Title",
            .Width = 120,
            .Alignment = L,
            .CaptionId = kSprTitle,
            .Category = flvCatAudio,
            .Readers = kAudio,
            .CellText = [](TCell c) -> std::string { return c.Audio ? c.Audio->Title : kBlank; },
            .PlainText = [](const TFileListViewCore& l, const TFileListViewItem& i,
                             int32_t) { return AudioPlain(l, i, &TFileListViewAudioInfo::Title); },
            .KeyKind = flvKeyText,
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewAudioInfo* e = AudioOf(s.List, item);
                    item.SortKeyText = e ? e->Title : std::string();
                },
            .FilterText
            = [](const TFileListViewCore& l,
                  const TFileListViewItem& i) { return AudioFilter(l, i, &TFileListViewAudioInfo::Title); } },
        { .Type = flvColAudioAlbum,
            .Caption = "Album",
            .Width = 120,
            .Alignment = L,
            .CaptionId = kSprAlbum,
            .Category = flvCatAudio,
            .Readers = kAudio,
            .CellText = [](TCell c) -> std::string { return c.Audio ? c.Audio->Album : kBlank; },
            .PlainText = [](const TFileListViewCore& l, const TFileListViewItem& i,
                             int32_t) { return AudioPlain(l, i, &TFileListViewAudioInfo::Album); },
            .KeyKind = flvKeyText,
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewAudioInfo* e = AudioOf(s.List, item);
                    item.SortKeyText = e ? e->Album : std::string();
                },
            .FilterText
            = [](const TFileListViewCore& l,
                  const TFileListViewItem& i) { return AudioFilter(l, i, &TFileListViewAudioInfo::Album); } },
        { .Type = flvColAudioTrack,
            .Caption = "Track",
            .Width = 60,
            .Alignment = L,
            .CaptionId = kSprTrack,
            .Category = flvCatAudio,
            .Readers = kAudio,
            .CellText = [](TCell c) -> std::string {
                // The cell reshapes the Track tag through AudioTrackToText, following
                // AudioTrackNumberOnly. The plain text and the sort key use the stored Track
                // string unchanged.
                return c.Audio ? AudioTrackToText(c.Audio->Track, c.List.AudioTrackNumberOnly) : kBlank;
            },
            .PlainText = [](const TFileListViewCore& l, const TFileListViewItem& i,
                             int32_t) { return AudioPlain(l, i, &TFileListViewAudioInfo::Track); },
            .KeyKind = flvKeyText,
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewAudioInfo* e = AudioOf(s.List, item);
                    item.SortKeyText = e ? e->Track : std::string();
                } },
        { .Type = flvColAudioDiscNumber,
            .Caption = "Disc Number",
            .Width = 60,
            .Alignment = L,
            .CaptionId = kSprDiscNumber,
            .Category = flvCatAudio,
            .Readers = kAudio,
            .CellText = [](TCell c) -> std::string { return c.Audio ? c.Audio->DiscNumber : kBlank; },
            .PlainText = [](const TFileListViewCore& l, const TFileListViewItem& i,
                             int32_t) { return AudioPlain(l, i, &TFileListViewAudioInfo::DiscNumber); },
            .KeyKind = flvKeyText,
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewAudioInfo* e = AudioOf(s.List, item);
                    item.SortKeyText = e ? e->DiscNumber : std::string();
                } },
        { .Type = flvColAudioDuration,
            .Caption = "Duration",
            .Width = 70,
            .Alignment = L,
            .CaptionId = kSprDuration,
            .Category = flvCatAudio,
            .Readers = kAudio,
            .CellText = [](TCell c) -> std::string {
                // The duration is shown through FormatDuration, with or without milliseconds as
                // AudioDurationWithMilliseconds says. The key is the raw Duration value, and 0
                // when there is no audio entry.
                return c.Audio ? FormatDuration(c.List.AudioDurationWithMilliseconds, ":", c.Audio->Duration) : kBlank;
            },
            .KeyKind = flvKeyFloat,
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewAudioInfo* e = AudioOf(s.List, item);
                    item.SortKeyFloat = e ? e->Duration : 0;
                } },
        { .Type = flvColAudioYear,
            .Caption = "Year",
            .Width = 60,
            .Alignment = L,
            .CaptionId = kSprYear,
            .Category = flvCatAudio,
            .Readers = kAudio,
            .CellText = [](TCell c) -> std::string { return c.Audio ? c.Audio->Year : kBlank; },
            .PlainText = [](const TFileListViewCore& l, const TFileListViewItem& i,
                             int32_t) { return AudioPlain(l, i, &TFileListViewAudioInfo::Year); },
            .KeyKind = flvKeyText,
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewAudioInfo* e = AudioOf(s.List, item);
                    item.SortKeyText = e ? e->Year : std::string();
                },
            .FilterText
            = [](const TFileListViewCore& l,
                  const TFileListViewItem& i) { return AudioFilter(l, i, &TFileListViewAudioInfo::Year); } },
        { .Type = flvColAudioGenre,
            .Caption = "Genre",
            .Width = 90,
            .Alignment = L,
            .CaptionId = kSprGenre,
            .Category = flvCatAudio,
            .Readers = kAudio,
            .CellText = [](TCell c) -> std::string { return c.Audio ? c.Audio->Genre : kBlank; },
            .PlainText = [](const TFileListViewCore& l, const TFileListViewItem& i,
                             int32_t) { return AudioPlain(l, i, &TFileListViewAudioInfo::Genre); },
            .KeyKind = flvKeyText,
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewAudioInfo* e = AudioOf(s.List, item);
                    item.SortKeyText = e ? e->Genre : std::string();
                },
            .FilterText
            = [](const TFileListViewCore& l,
                  const TFileListViewItem& i) { return AudioFilter(l, i, &TFileListViewAudioInfo::Genre); } },
        { .Type = flvColAudioComment,
            .Caption = "Comment",
            .Width = 120,
            .Alignment = L,
            .CaptionId = kSprComment,
            .Category = flvCatAudio,
            .Readers = kAudio,
            .CellText = [](TCell c) -> std::string { return c.Audio ? c.Audio->Comment : kBlank; },
            .PlainText = [](const TFileListViewCore& l, const TFileListViewItem& i,
                             int32_t) { return AudioPlain(l, i, &TFileListViewAudioInfo::Comment); },
            .KeyKind = flvKeyText,
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewAudioInfo* e = AudioOf(s.List, item);
                    item.SortKeyText = e ? e->Comment : std::string();
                },
            .FilterText
            = [](const TFileListViewCore& l,
                  const TFileListViewItem& i) { return AudioFilter(l, i, &TFileListViewAudioInfo::Comment); } },
        { .Type = flvColAudioSampleRate,
            .Caption = "SampleRate",
            .Width = 75,
            .Alignment = R,
            .CaptionId = kSprSampleRate,
            .Category = flvCatAudio,
            .LeftToRight = true,
            .Readers = kAudio,
            .CellText = [](TCell c) -> std::string {
                // Sample rate and bit rate show with or without their unit according to the list's
                // two IncludeUnit settings. Both sort on the plain number, which is 0 without
                // audio information.
                return c.Audio ? AudioSampleRateToText(c.Audio->SampleRate, c.List.AudioSampleRateIncludeUnit) : kBlank;
            },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewAudioInfo* e = AudioOf(s.List, item);
                    item.SortKeyInt = e ? e->SampleRate : 0;
                } },
        { .Type = flvColAudioBitRate,
            .Caption = "BitRate",
            .Width = 75,
            .Alignment = R,
            .CaptionId = kSprBitRate,
            .Category = flvCatAudio,
            .LeftToRight = true,
            .Readers = kAudio,
            .CellText = [](TCell c) -> std::string {
                return c.Audio ? AudioBitRateToText(c.Audio->BitRate, c.List.AudioBitRateIncludeUnit) : kBlank;
            },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewAudioInfo* e = AudioOf(s.List, item);
                    item.SortKeyInt = e ? e->BitRate : 0;
                } },
        { .Type = flvColAudioChannels,
            .Caption = "Channels",
            .Width = 75,
            .Alignment = L,
            .CaptionId = kSprChannels,
            .Category = flvCatAudio,
            .Readers = kAudio,
            .CellText
            = [](TCell c) -> std::string { return c.Audio ? AudioChannelsToText(c.Audio->Channels) : kBlank; },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewAudioInfo* e = AudioOf(s.List, item);
                    // Channels sort by their number; a missing audio entry sorts as -1, below any
                    // channel value of 0 or more.
                    item.SortKeyInt = e ? int64_t(e->Channels) : -1;
                } },
        { .Type = flvColVideoWidth,
            .Caption = "Width",
            .Width = 80,
            .Alignment = R,
            .CaptionId = kSprWidth,
            .Category = flvCatVideo,
            .Readers = kVideo,
            .CellText = [](TCell c) { return c.Video ? Num(c.Video->Width) : kBlank; },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewVideoInfo* e = VideoOf(s, item);
                    // Widths, heights and counts of images, videos and documents key -1 when the
                    // entry is missing, so a size of 0 read from a file still sorts after it.
                    item.SortKeyInt = e ? e->Width : -1;
                } },
        { .Type = flvColImageWidth,
            .Caption = "Width",
            .Width = 80,
            .Alignment = R,
            .CaptionId = kSprWidth,
            .Category = flvCatImage,
            .Readers = kImage,
            .CellText = [](TCell c) { return c.Image ? Num(c.Image->Width) : kBlank; },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewImageInfo* e = ImageOf(s, item);
                    item.SortKeyInt = e ? e->Width : -1;
                } },
        { .Type = flvColCombinedWidth,
            .Caption = "Width",
            .Width = 80,
            .Alignment = R,
            .CaptionId = kSprWidth,
            .Readers = kImage | kVideo,
            .CellText = [](TCell c) { return c.Image ? Num(c.Image->Width)
                                          : c.Video  ? Num(c.Video->Width)
                                                     : kBlank; },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    // The combined kinds look at the image entry first and at the video entry only
                    // when there is no image entry, the same order as the cell text. With neither
                    // entry the key is -1.
                    const TFileListViewImageInfo* image = ImageOf(s, item);
                    const TFileListViewVideoInfo* video = VideoOf(s, item);
                    item.SortKeyInt = image ? image->Width : video ? video->Width : -1;
                } },
        { .Type = flvColVideoHeight,
            .Caption = "Height",
            .Width = 80,
            .Alignment = R,
            .CaptionId = kSprHeight,
            .Category = flvCatVideo,
            .Readers = kVideo,
            .CellText = [](TCell c) { return c.Video ? Num(c.Video->Height) : kBlank; },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewVideoInfo* e = VideoOf(s, item);
                    item.SortKeyInt = e ? e->Height : -1;
                } },
        { .Type = flvColImageHeight,
            .Caption = "Height",
            .Width = 80,
            .Alignment = R,
            .CaptionId = kSprHeight,
            .Category = flvCatImage,
            .Readers = kImage,
            .CellText = [](TCell c) { return c.Image ? Num(c.Image->Height) : kBlank; },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewImageInfo* e = ImageOf(s, item);
                    item.SortKeyInt = e ? e->Height : -1;
                } },
        { .Type = flvColCombinedHeight,
            .Caption = "Height",
            .Width = 80,
            .Alignment = R,
            .CaptionId = kSprHeight,
            .Readers = kImage | kVideo,
            .CellText
            = [](TCell c) { return c.Image ? Num(c.Image->Height)
                                : c.Video  ? Num(c.Video->Height)
                                           : kBlank; },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewImageInfo* image = ImageOf(s, item);
                    const TFileListViewVideoInfo* video = VideoOf(s, item);
                    item.SortKeyInt = image ? image->Height : video ? video->Height : -1;
                } },
        { .Type = flvColVideoAspectRatio,
            .Caption = "Aspect Ratio",
            .Width = 110,
            .Alignment = R,
            .CaptionId = kSprAspectRatio,
            .Category = flvCatVideo,
            .Readers = kVideo,
            .CellText = [](TCell c) -> std::string {
                // AspectRatioText blanks the cell when a side is 0. The video's own
                // VideoAspectRatioFormat sets the layout of the ratio.
                return c.Video ? AspectRatioText(c.Video->Width, c.Video->Height, c.List.VideoAspectRatioFormat)
                               : kBlank;
            },
            .KeyKind = flvKeyFloat,
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewVideoInfo* e = VideoOf(s, item);
                    // The key is the reader's AspectRatioFactor rather than the shown ratio text,
                    // so a sort compares the proportions as numbers. A missing entry sorts as 0.
                    item.SortKeyFloat = e ? e->AspectRatioFactor : 0;
                } },
        { .Type = flvColImageAspectRatio,
            .Caption = "Aspect Ratio",
            .Width = 110,
            .Alignment = R,
            .CaptionId = kSprAspectRatio,
            .Category = flvCatImage,
            .Readers = kImage,
            .CellText = [](TCell c) -> std::string {
                return c.Image ? AspectRatioText(c.Image->Width, c.Image->Height, c.List.ImageAspectRatioFormat)
                               : kBlank;
            },
            .KeyKind = flvKeyFloat,
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewImageInfo* e = ImageOf(s, item);
                    item.SortKeyFloat = e ? e->AspectRatioFactor : 0;
                } },
        { .Type = flvColCombinedAspectRatio,
            .Caption = "Aspect Ratio",
            .Width = 110,
            .Alignment = R,
            .CaptionId = kSprAspectRatio,
            .Readers = kImage | kVideo,
            .CellText = [](TCell c) -> std::string {
                // One format setting, CombinedAspectRatioFormat, serves both sources; the image
                // wins where an item has both entries.
                const int32_t format = c.List.CombinedAspectRatioFormat;
                if (c.Image)
                    return AspectRatioText(c.Image->Width, c.Image->Height, format);
                return c.Video ? AspectRatioText(c.Video->Width, c.Video->Height, format) : kBlank;
            },
            .KeyKind = flvKeyFloat,
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewImageInfo* image = ImageOf(s, item);
                    const TFileListViewVideoInfo* video = VideoOf(s, item);
                    item.SortKeyFloat = image ? image->AspectRatioFactor : video ? video->AspectRatioFactor : 0;
                } },
        { .Type = flvColVideoDuration,
            .Caption = "Duration",
            .Width = 70,
            .Alignment = R,
            .CaptionId = kSprDuration,
            .Category = flvCatVideo,
            .Readers = kVideo,
            .CellText = [](TCell c) -> std::string {
                return c.Video ? FormatDuration(c.List.VideoDurationWithMilliseconds, ":", c.Video->Duration) : kBlank;
            },
            .KeyKind = flvKeyFloat,
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewVideoInfo* e = VideoOf(s, item);
                    item.SortKeyFloat = e ? e->Duration : 0;
                } },
        { .Type = flvColCombinedDuration,
            .Caption = "Duration",
            .Width = 70,
            .Alignment = R,
            .CaptionId = kSprDuration,
            .Readers = kAudio | kVideo,
            .CellText = [](TCell c) -> std::string {
                // Audio is tried before video in both the cell text and the sort key, and both
                // sources use CombinedDurationWithMilliseconds.
                const bool milliseconds = c.List.CombinedDurationWithMilliseconds;
                if (c.Audio)
                    return FormatDuration(milliseconds, ":", c.Audio->Duration);
                return c.Video ? FormatDuration(milliseconds, ":", c.Video->Duration) : kBlank;
            },
            .KeyKind = flvKeyFloat,
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewAudioInfo* audio = AudioOf(s.List, item);
                    const TFileListViewVideoInfo* video = VideoOf(s, item);
                    item.SortKeyFloat = audio ? audio->Duration : video ? video->Duration : 0;
                } },
        { .Type = flvColVideoFPS,
            .Caption = "FPS",
            .Width = 60,
            .Alignment = R,
            .FixedCaption = "FPS",
            .Category = flvCatVideo,
            .Readers = kVideo,
            .CellText = [](TCell c) -> std::string {
                return c.Video ? FormatFloatWithPattern("#.##", c.Video->FramesPerSecond) : kBlank;
            },
            .KeyKind = flvKeyFloat,
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewVideoInfo* e = VideoOf(s, item);
                    item.SortKeyFloat = e ? e->FramesPerSecond : 0;
                } },
        { .Type = flvColImageColorDepth,
            .Caption = "Color Depth",
            .Width = 80,
            .Alignment = R,
            .CaptionId = kSprColorDepth,
            .Category = flvCatImage,
            .Readers = kImage,
            .CellText
            = [](TCell c) -> std::string { return c.Image ? ColorDepthText(c.List, c.Image->ColorDepth) : kBlank; },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewImageInfo* e = ImageOf(s, item);
                    item.SortKeyInt = e ? e->ColorDepth : -1;
                } },
        { .Type = flvColImageResHoriz,
            .Caption = "Horizontal Resolution",
            .Width = 80,
            .Alignment = R,
            .CaptionId = kSprHorizontalResolution,
            .Category = flvCatImage,
            .LeftToRight = true,
            .Readers = kImage,
            .CellText = [](TCell c) -> std::string {
                // The horizontal resolution pairs with the image width and the vertical one with
                // the height, so the inch and centimetre formats show the printed size of that
                // axis. Each axis has its own format and unit settings.
                return c.Image ? ResolutionText(c.Image->ResolutionHorizontal, c.Image->Width, c.Image->ResolutionUnit,
                           c.List.ImageResHorizFormat, c.List.ImageResHorizIncludeUnit)
                               : kBlank;
            },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewImageInfo* e = ImageOf(s, item);
                    // The key is the stored resolution, whatever its unit; a missing image entry
                    // sorts as -1.
                    item.SortKeyInt = e ? e->ResolutionHorizontal : -1;
                } },
        { .Type = flvColImageResVert,
            .Caption = "Vertical Resolution",
            .Width = 80,
            .Alignment = R,
            .CaptionId = kSprVerticalResolution,
            .Category = flvCatImage,
            .LeftToRight = true,
            .Readers = kImage,
            .CellText = [](TCell c) -> std::string {
                return c.Image ? ResolutionText(c.Image->ResolutionVertical, c.Image->Height, c.Image->ResolutionUnit,
                           c.List.ImageResVertFormat, c.List.ImageResVertIncludeUnit)
                               : kBlank;
            },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewImageInfo* e = ImageOf(s, item);
                    item.SortKeyInt = e ? e->ResolutionVertical : -1;
                } },
        { .Type = flvColImageImgCount,
            .Caption = "Image Count",
            .Width = 80,
            .Alignment = R,
            .CaptionId = kSprImageCount,
            .Category = flvCatImage,
            .Readers = kImage,
            .CellText = [](TCell c) { return c.Image ? Num(c.Image->ImageCount) : kBlank; },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewImageInfo* e = ImageOf(s, item);
                    item.SortKeyInt = e ? e->ImageCount : -1;
                } },
        { .Type = flvColDocumentAuthor,
            .Caption = "Author",
            .Width = 120,
            .Alignment = L,
            .CaptionId = kSprAuthor,
            .Category = flvCatDocument,
            .Readers = kDocument,
            .CellText = [](TCell c) -> std::string { return c.Document ? c.Document->Author : kBlank; },
            .KeyKind = flvKeyText,
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewDocumentInfo* e = DocumentOf(s, item);
                    // Document author and title key as stored, without upper-casing; a missing
                    // document entry keys as empty text.
                    item.SortKeyText = e ? e->Author : std::string();
                } },
        { .Type = flvColDocumentTitle,
            .Caption = "Title",
            .Width = 120,
            .Alignment = L,
            .CaptionId = kSprTitle,
            .Category = flvCatDocument,
            .Readers = kDocument,
            .CellText = [](TCell c) -> std::string { return c.Document ? c.Document->Title : kBlank; },
            .KeyKind = flvKeyText,
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewDocumentInfo* e = DocumentOf(s, item);
                    item.SortKeyText = e ? e->Title : std::string();
                } },
        { .Type = flvColDocumentPageCount,
            .Caption = "Page Count",
            .Width = 75,
            .Alignment = R,
            .CaptionId = kSprNumberOfPages,
            .Category = flvCatDocument,
            .Readers = kDocument,
            .CellText = [](TCell c) { return c.Document ? Num(c.Document->PageCount) : kBlank; },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewDocumentInfo* e = DocumentOf(s, item);
                    item.SortKeyInt = e ? e->PageCount : -1;
                } },
        { .Type = flvColAttributeHidden,
            .Caption = "Hidden",
            .Width = 110,
            .Alignment = L,
            .CaptionId = kSprHidden,
            .Category = flvCatAttribute,
            .CellText = [](TCell c) { return c.Item.Hidden ? c.List.StrRes.StrYes : c.List.StrRes.StrNo; },
            .SortKey = [](TSort, TItem item, int32_t) { item.SortKeyInt = item.Hidden ? 1 : 0; } },
        { .Type = flvColAttributeReadOnly,
            .Caption = "ReadOnly",
            .Width = 110,
            .Alignment = L,
            .CaptionId = kSprReadOnly,
            .Category = flvCatAttribute,
            .CellText = [](TCell c) { return c.Item.ReadOnly ? c.List.StrRes.StrYes : c.List.StrRes.StrNo; },
            .SortKey = [](TSort, TItem item, int32_t) { item.SortKeyInt = item.ReadOnly ? 1 : 0; } },
        { .Type = flvColAttributeRating,
            .Caption = "Rating",
            .Width = 75,
            .Alignment = R,
            .CaptionId = kSprRating,
            .Category = flvCatAttribute,
            .Readers = kAttribute,
            .CellText = [](TCell c) { return c.Attribute ? Num(c.Attribute->Rating) : kBlank; },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewAttributeInfo* e = AttributeOf(s, item);
                    // Rating keys -1 without attribute information, so such an item sorts before
                    // one rated 0.
                    item.SortKeyInt = e ? e->Rating : -1;
                } },
        { .Type = flvColAttributeLink,
            .Caption = "Link",
            .Width = 150,
            .Alignment = L,
            .CaptionId = kSprLink,
            .Category = flvCatAttribute,
            .LeftToRight = true,
            .Readers = kAttribute,
            .CellText = [](TCell c) -> std::string {
                // An empty link also shows the blank, so the cell is not left empty; the sort key
                // keeps the empty text.
                return c.Attribute && !c.Attribute->Link.empty() ? c.Attribute->Link : kBlank;
            },
            .KeyKind = flvKeyText,
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    const TFileListViewAttributeInfo* e = AttributeOf(s, item);
                    item.SortKeyText = e ? e->Link : std::string();
                } },
        { .Type = flvColCheckSumMD5,
            .Caption = "MD5",
            .Width = 90,
            .Alignment = L,
            .FixedCaption = "MD5",
            .Category = flvCatCheckSum,
            .Readers = kCheckSum,
            .CellText = &CheckSumText,
            .KeyKind = flvKeyText,
            .SortKey = &CheckSumKey },
        { .Type = flvColCheckSumCRC32,
            .Caption = "CRC32",
            .Width = 90,
            .Alignment = L,
            .FixedCaption = "CRC32",
            .Category = flvCatCheckSum,
            .Readers = kCheckSum,
            .CellText = &CheckSumText,
            .KeyKind = flvKeyText,
            .SortKey = &CheckSumKey },
        { .Type = flvColCheckSumCRC32B,
            .Caption = "CRC32B",
            .Width = 90,
            .Alignment = L,
            .FixedCaption = "CRC32B",
            .Category = flvCatCheckSum,
            .Readers = kCheckSum,
            .CellText = &CheckSumText,
            .KeyKind = flvKeyText,
            .SortKey = &CheckSumKey },
        { .Type = flvColCheckSumSHA1,
            .Caption = "SHA1",
            .Width = 90,
            .Alignment = L,
            .FixedCaption = "SHA1",
            .Category = flvCatCheckSum,
            .Readers = kCheckSum,
            .CellText = &CheckSumText,
            .KeyKind = flvKeyText,
            .SortKey = &CheckSumKey },
        { .Type = flvColCheckSumSHA2_224,
            .Caption = "SHA224",
            .Width = 90,
            .Alignment = L,
            .FixedCaption = "SHA224",
            .Category = flvCatCheckSum,
            .Readers = kCheckSum,
            .CellText = &CheckSumText,
            .KeyKind = flvKeyText,
            .SortKey = &CheckSumKey },
        { .Type = flvColCheckSumSHA2_256,
            .Caption = "SHA256",
            .Width = 90,
            .Alignment = L,
            .FixedCaption = "SHA256",
            .Category = flvCatCheckSum,
            .Readers = kCheckSum,
            .CellText = &CheckSumText,
            .KeyKind = flvKeyText,
            .SortKey = &CheckSumKey },
        { .Type = flvColCheckSumSHA2_384,
            .Caption = "SHA384",
            .Width = 90,
            .Alignment = L,
            .FixedCaption = "SHA384",
            .Category = flvCatCheckSum,
            .Readers = kCheckSum,
            .CellText = &CheckSumText,
            .KeyKind = flvKeyText,
            .SortKey = &CheckSumKey },
        { .Type = flvColCheckSumSHA2_512,
            .Caption = "SHA512",
            .Width = 90,
            .Alignment = L,
            .FixedCaption = "SHA512",
            .Category = flvCatCheckSum,
            .Readers = kCheckSum,
            .CellText = &CheckSumText,
            .KeyKind = flvKeyText,
            .SortKey = &CheckSumKey },
        { .Type = flvColCustomStr,
            .Category = flvCatCustom,
            .CellText = [](TCell c) -> std::string {
                const int32_t index = c.Column.CustomIndex;
                // An index past the item's custom strings gives empty text.
                return index >= 0 && size_t(index) < c.Item.CustomStrColumns.size()
                    ? c.Item.CustomStrColumns[size_t(index)]
                    : std::string();
            },
            .PlainText = [](const TFileListViewCore&, const TFileListViewItem& item, int32_t index) -> std::string {
                // The plain text receives the custom index as an argument rather than from a
                // column, so it checks the range itself.
                return index >= 0 && size_t(index) < item.CustomStrColumns.size() ? item.CustomStrColumns[size_t(index)]
                                                                                  : std::string();
            },
            .KeyKind = flvKeyText,
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    // The key function gets no column, so the sort source carries the custom index
                    // being sorted by. The text is upper-cased with the full Unicode mapping.
                    item.SortKeyText = s.CustomIndex >= 0 && size_t(s.CustomIndex) < item.CustomStrColumns.size()
                        ? UTF8UpperCase(item.CustomStrColumns[size_t(s.CustomIndex)])
                        : std::string();
                } },
        { .Type = flvColCustomInt,
            .Category = flvCatCustom,
            .CellText = &CustomIntText,
            .PlainText = [](const TFileListViewCore&, const TFileListViewItem& item, int32_t index) -> std::string {
                // The plain text of a custom integer is always the bare number, whatever
                // FormatType the column has.
                return index >= 0 && size_t(index) < item.CustomIntColumns.size()
                    ? Num(item.CustomIntColumns[size_t(index)])
                    : std::string();
            },
            .SortKey =
                [](TSort s, TItem item, int32_t) {
                    // Keys the full 64-bit value; an index past the item's custom integers keys 0.
                    item.SortKeyInt = s.CustomIndex >= 0 && size_t(s.CustomIndex) < item.CustomIntColumns.size()
                        ? item.CustomIntColumns[size_t(s.CustomIndex)]
                        : 0;
                } },
        { .Type = flvColCustomDynamicContent,
            .Category = flvCatCustom,
            // The window fills it with each file's target path ("File Name New").
            .LeftToRight = true,
            .CellText = [](TCell c) -> std::string {
                // With no handler set on the list, the cell shows ?, the same text the plain-text
                // rule uses for kinds without one.
                if (!c.List.OnFetchDynamicColumnContent)
                    return "?";
                std::string content;
                // The handler gets the list, the row index, the column's custom index, the file
                // path and the item ID. It writes its text into content, which starts empty.
                c.List.OnFetchDynamicColumnContent(
                    &c.List, c.ItemIndex, c.Column.CustomIndex, c.Item.FilePath, c.Item.ID, content);
                return content;
            },
            .KeyKind = flvKeyText,
            // The handler runs once per item here, not once per comparison.
            .SortKey =
                [](TSort s, TItem item, int32_t index) {
                    // The key starts as ?, so a list without a handler sorts on the same text its
                    // cells show. With a handler the key is cleared first, so the handler's text
                    // is the whole key.
                    std::string content = "?";
                    if (s.List.OnFetchDynamicColumnContent) {
                        content.clear();
                        s.List.OnFetchDynamicColumnContent(
                            &s.List, index, s.CustomIndex, item.FilePath, item.ID, content);
                    }
                    item.SortKeyText = UTF8UpperCase(content);
                } },
    };

    // Both ends are excluded: flvColNone and flvColMax name no kind. Every number in between is a
    // valid index into an array of flvColMax places.
    bool IsColumnKind(int32_t columnType) { return columnType > flvColNone && columnType < flvColMax; }

    // The place of each kind in the table, -1 for none.
    std::array<int8_t, flvColMax> IndexOfKinds()
    {
        // A std::array of int8_t starts uninitialised, so fill sets every place to -1 first, and
        // kinds missing from the table keep that value. An int8_t holds places up to 127, so the
        // table must stay below 128 entries. A kind listed twice keeps its later place.
        std::array<int8_t, flvColMax> index;
        index.fill(-1);
        for (size_t k = 0; k < std::size(kColumnKinds); ++k)
            index[size_t(kColumnKinds[k].Type)] = static_cast<int8_t>(k);
        return index;
    }

} // namespace

// The span covers the whole table in its order, with the custom kinds at the end.
std::span<const TFileListViewColumnKind> FileListViewColumnKinds() { return kColumnKinds; }

const TFileListViewColumnKind* FileListViewColumnKindOf(int32_t type)
{
    // The index is built once, on the first call, and shared by every later call; C++ makes that
    // first initialisation thread-safe.
    static const std::array<int8_t, flvColMax> kIndex = IndexOfKinds();
    // The range check comes first because kIndex may be read only for numbers from 0 to flvColMax
    // - 1.
    if (!IsColumnKind(type) || kIndex[size_t(type)] < 0)
        return nullptr;
    return &kColumnKinds[size_t(kIndex[size_t(type)])];
}

// Fills the column table afresh from the kinds. Every kind with a Caption gets one column info, in
// table order, holding its English caption, its width as both default and current width, and its
// alignment. The custom kinds have no Caption and get no info here; AddColumnEx creates theirs.
// Any earlier infos are dropped.
void TFileListViewCore::BuildColumnTable()
{
    m_columnInfos.clear();
    for (const TFileListViewColumnKind& kind : kColumnKinds) {
        if (kind.Caption == nullptr)
            continue;
        TFileListViewColumnInfo info;
        info.ColumnType = kind.Type;
        info.Caption = kind.Caption;
        info.DefaultWidth = info.Width = kind.Width;
        info.Alignment = kind.Alignment;
        m_columnInfos.push_back(std::move(info));
    }
}

// Adds a column of a kind with the settings from its column info at custom index 0, at the width
// passed in, and always offers it in the columns dialog.
int32_t TFileListViewCore::AddColumn(TFileListViewColumnType columnType, bool visible, int32_t width)
{
    std::string caption;
    int32_t defaultWidth = 0;
    int32_t tag = 0;
    TAlignment alignment = taLeftJustify;
    TFileListViewEditType editType = flvEditNone;
    TFileListViewFormatType formatType = flvFormatDefault;
    // GetColumnDefaults returns -1 when no info matches, and the fallback values then hold.
    // defaultWidth goes unused, because the width argument wins in either case.
    if (GetColumnDefaults(columnType, 0, caption, defaultWidth, tag, alignment, editType, formatType) < 0) {
        caption.clear();
        tag = 0;
        alignment = taLeftJustify;
        editType = flvEditNone;
        formatType = flvFormatDefault;
    }
    // The empty list stands for no drop-down texts.
    return AddColumnEx(columnType, 0, caption, width, tag, alignment, editType, formatType, {}, true, visible);
}

// Registers or updates the column info for a kind and custom index, then appends the column to the
// shown columns and to the dialog order as asked. A number that names no kind gives -1 and changes
// nothing; otherwise the result is the column info's index.
int32_t TFileListViewCore::AddColumnEx(TFileListViewColumnType columnType, int32_t customIndex,
    const std::string& caption, int32_t width, int32_t tag, TAlignment alignment, TFileListViewEditType editType,
    TFileListViewFormatType formatType, const TStrArray& dropDownTexts, bool offered, bool visible)
{
    if (!IsColumnKind(columnType))
        return -1;
    // A negative custom index takes the next free custom column.
    if (columnType == flvColCustomStr && customIndex < 0) {
        // Example: with two custom string columns in use, -1 becomes index 2, and every item's
        // custom strings grow to three entries. The new column thus has a value slot on each row.
        customIndex = CustomStrColumnCount;
        SetCustomStrColumnCount(customIndex + 1);
    } else if (columnType == flvColCustomInt && customIndex < 0) {
        customIndex = CustomIntColumnCount;
        SetCustomIntColumnCount(customIndex + 1);
    }
    // RegisterColumn may append to m_columnInfos, so the reference to the info is taken only after
    // it returns. A reference taken earlier could dangle once the vector grows.
    const int32_t c = RegisterColumn(
        columnType, customIndex, caption, width, tag, alignment, editType, formatType, dropDownTexts, offered, visible);
    TFileListViewColumnInfo& info = m_columnInfos[size_t(c)];
    if (visible) {
        // The shown column is appended directly to the list view's columns, with the caption,
        // width and alignment just stored, rather than going through RebuildColumns.
        VisibleColumns.push_back(c);
        m_listColumns.push_back({ info.Caption, info.Width, info.Alignment });
        info.DefaultPosition = info.Position = static_cast<int32_t>(VisibleColumns.size()) - 1;
        ListColumnsChanged();
    }
    if (offered) {
        // ColumnOrder lists the offered columns for the columns dialog. The new one goes last, and
        // its Position records that place.
        ColumnOrder.push_back(c);
        info.DefaultPosition = info.Position = static_cast<int32_t>(ColumnOrder.size()) - 1;
    }
    return c;
}

// Finds or appends the column info for the kind and custom index, then overwrites its settings.
// The index returned is valid, because FindColumnInfo is asked to add a missing info.
int32_t TFileListViewCore::RegisterColumn(TFileListViewColumnType columnType, int32_t customIndex,
    const std::string& caption, int32_t width, int32_t tag, TAlignment alignment, TFileListViewEditType editType,
    TFileListViewFormatType formatType, const TStrArray& dropDownTexts, bool offered, bool visible)
{
    const int32_t c = FindColumnInfo(columnType, customIndex, true);
    SetColumnInfo(c, caption, width, tag, alignment, editType, formatType, dropDownTexts, offered, visible);
    return c;
}

// Stores a column's settings. The given width and visibility become both the current and the
// default values, so a later reset of the columns returns to them. An index out of range leaves
// everything unchanged and returns false. Position and the custom index are left untouched.
bool TFileListViewCore::SetColumnInfo(int32_t columnInfoIndex, const std::string& caption, int32_t width, int32_t tag,
    TAlignment alignment, TFileListViewEditType editType, TFileListViewFormatType formatType,
    const TStrArray& dropDownTexts, bool offered, bool visible)
{
    if (columnInfoIndex < 0 || size_t(columnInfoIndex) >= m_columnInfos.size())
        return false;
    TFileListViewColumnInfo& info = m_columnInfos[size_t(columnInfoIndex)];
    info.Caption = caption;
    info.DefaultWidth = info.Width = width;
    info.DefaultVisible = info.Visible = visible;
    info.Tag = tag;
    info.Offered = offered;
    info.EditType = editType;
    info.FormatType = formatType;
    info.Alignment = alignment;
    info.DropDownTexts = dropDownTexts;
    return true;
}

// Column infos are keyed by the pair of kind and custom index and found by a linear search, where
// the first match wins. With add set, a missing pair is appended with every other field at its
// default, and its new index is returned. Without add, the result is -1.
int32_t TFileListViewCore::FindColumnInfo(TFileListViewColumnType columnType, int32_t customIndex, bool add)
{
    for (size_t c = 0; c < m_columnInfos.size(); ++c)
        if (m_columnInfos[c].ColumnType == columnType && m_columnInfos[c].CustomIndex == customIndex)
            return static_cast<int32_t>(c);
    if (!add)
        return -1;
    TFileListViewColumnInfo info;
    info.ColumnType = columnType;
    info.CustomIndex = customIndex;
    m_columnInfos.push_back(std::move(info));
    return static_cast<int32_t>(m_columnInfos.size()) - 1;
}

// Copies the stored settings of the matching column info and returns its index; the width copied
// is the default width, not the current one. Without a match every output is reset, the width to
// 100, and -1 is returned.
int32_t TFileListViewCore::GetColumnDefaults(TFileListViewColumnType columnType, int32_t customIndex,
    std::string& caption, int32_t& width, int32_t& tag, TAlignment& alignment, TFileListViewEditType& editType,
    TFileListViewFormatType& formatType) const
{
    for (size_t c = 0; c < m_columnInfos.size(); ++c) {
        const TFileListViewColumnInfo& info = m_columnInfos[c];
        if (info.ColumnType != columnType || info.CustomIndex != customIndex)
            continue;
        caption = info.Caption;
        width = info.DefaultWidth;
        tag = info.Tag;
        alignment = info.Alignment;
        editType = info.EditType;
        formatType = info.FormatType;
        return static_cast<int32_t>(c);
    }
    caption.clear();
    width = 100;
    tag = 0;
    alignment = taLeftJustify;
    editType = flvEditNone;
    formatType = flvFormatDefault;
    return -1;
}

// A list column's index is its place in VisibleColumns, which maps it to a column info. Out of
// range, the outputs stay at flvColNone and 0 and the result is false.
bool TFileListViewCore::GetColumnTypeOfListColumn(
    int32_t listColumn, TFileListViewColumnType& columnType, int32_t& customIndex) const
{
    columnType = flvColNone;
    customIndex = 0;
    if (listColumn < 0 || size_t(listColumn) >= VisibleColumns.size())
        return false;
    const TFileListViewColumnInfo& info = m_columnInfos[size_t(VisibleColumns[size_t(listColumn)])];
    columnType = info.ColumnType;
    customIndex = info.CustomIndex;
    return true;
}

// True as soon as any shown column has the kind, whatever its custom index.
bool TFileListViewCore::IsColumnVisible(TFileListViewColumnType columnType) const
{
    for (const int32_t c : VisibleColumns)
        if (m_columnInfos[size_t(c)].ColumnType == columnType)
            return true;
    return false;
}

// Replaces the shown columns with the given kinds, in the given order, each at custom index 0. It
// then rebuilds the captions, widths and list view columns. A kind that has no column info yet
// gets a fresh one with default settings.
void TFileListViewCore::SetVisibleColumnTypes(const TIntArray& columnTypes)
{
    VisibleColumns.clear();
    // Column types may come from a settings file: a number that names no column kind is passed over.
    for (const int32_t columnType : columnTypes)
        if (IsColumnKind(columnType))
            VisibleColumns.push_back(FindColumnInfo(static_cast<TFileListViewColumnType>(columnType), 0, true));
    RebuildColumns(true, true, true);
}

// Takes up to nine kinds in one call. flvColNone fills the unused places and is dropped, so
// SetVisibleColumns(flvColName, flvColSize) shows just those two.
void TFileListViewCore::SetVisibleColumns(TFileListViewColumnType c1, TFileListViewColumnType c2,
    TFileListViewColumnType c3, TFileListViewColumnType c4, TFileListViewColumnType c5, TFileListViewColumnType c6,
    TFileListViewColumnType c7, TFileListViewColumnType c8, TFileListViewColumnType c9)
{
    TIntArray types;
    for (const TFileListViewColumnType type : { c1, c2, c3, c4, c5, c6, c7, c8, c9 })
        if (type != flvColNone)
            types.push_back(type);
    SetVisibleColumnTypes(types);
}

// The count only grows or goes to 0; a smaller count other than 0 is ignored, so existing custom
// values are not cut off. Growing resizes every item's custom strings, and the new entries are
// empty.
void TFileListViewCore::SetCustomStrColumnCount(int32_t count)
{
    if (count == 0) {
        CustomStrColumnCount = 0;
        for (TFileListViewItem& item : FileItems)
            item.CustomStrColumns.clear();
    } else if (count > CustomStrColumnCount) {
        CustomStrColumnCount = count;
        for (TFileListViewItem& item : FileItems)
            item.CustomStrColumns.resize(size_t(count));
    }
}

// The same rule holds for custom integers; resizing the vectors starts the new entries at 0.
void TFileListViewCore::SetCustomIntColumnCount(int32_t count)
{
    if (count == 0) {
        CustomIntColumnCount = 0;
        for (TFileListViewItem& item : FileItems)
            item.CustomIntColumns.clear();
    } else if (count > CustomIntColumnCount) {
        CustomIntColumnCount = count;
        for (TFileListViewItem& item : FileItems)
            item.CustomIntColumns.resize(size_t(count));
    }
}

namespace {

    // The offered columns by position; of two with the same position the later column info wins.
    template <typename PositionOf, typename VisibleOf>
    TFileListViewColumnVisInfoArray OrderBy(
        const TFileListViewColumnInfos& infos, PositionOf positionOf, VisibleOf visibleOf)
    {
        // There is one slot per column info, since a position beyond the number of infos cannot be
        // filled. Such positions, negative ones and columns not offered are left out. Example:
        // infos A at 1, B at 0 and C at 1 give the slots B, C, with A overwritten by the later C.
        // Empty slots are skipped, so gaps in the positions close up.
        std::vector<int32_t> slots(infos.size(), -1);
        for (size_t c = 0; c < infos.size(); ++c) {
            const int32_t position = positionOf(infos[c]);
            if (infos[c].Offered && position >= 0 && size_t(position) < slots.size())
                slots[size_t(position)] = static_cast<int32_t>(c);
        }
        TFileListViewColumnVisInfoArray list;
        for (const int32_t c : slots)
            if (c >= 0)
                list.push_back({ c, visibleOf(infos[size_t(c)]) });
        return list;
    }

} // namespace

// The current order of the columns dialog: the offered columns by Position, with their current
// visibility.
void TFileListViewCore::GetColumnOrder(TFileListViewColumnVisInfoArray& list) const
{
    list = OrderBy(
        m_columnInfos, [](const TFileListViewColumnInfo& info) { return info.Position; },
        [](const TFileListViewColumnInfo& info) { return info.Visible; });
}

// The order to reset to: DefaultPosition and DefaultVisible, as set when the column was added.
void TFileListViewCore::GetDefaultColumnOrder(TFileListViewColumnVisInfoArray& list) const
{
    list = OrderBy(
        m_columnInfos, [](const TFileListViewColumnInfo& info) { return info.DefaultPosition; },
        [](const TFileListViewColumnInfo& info) { return info.DefaultVisible; });
}

// Takes the dialog's result as the new order. Every valid pair enters ColumnOrder in list order
// and has its Visible flag and Position set. The visible ones form VisibleColumns in that same
// order.
void TFileListViewCore::ApplyColumnOrder(bool rebuild, bool startReaders, const TFileListViewColumnVisInfoArray& list)
{
    ColumnOrder.clear();
    VisibleColumns.clear();
    // A pair that names no column info (a stale dialog result) is passed over.
    for (size_t i = 0; i < list.size(); ++i) {
        const int32_t c = list[i].ColumnInfoIndex;
        if (c < 0 || size_t(c) >= m_columnInfos.size())
            continue;
        ColumnOrder.push_back(c);
        m_columnInfos[size_t(c)].Visible = list[i].Visible;
        // Position is the pair's place in the list, with stale pairs counted, so positions may
        // have gaps. OrderBy closes the gaps when the order is read back.
        m_columnInfos[size_t(c)].Position = static_cast<int32_t>(i);
        if (list[i].Visible)
            VisibleColumns.push_back(c);
    }
    // The rebuild runs first, so the list view's columns match the new order before the readers
    // start for the columns now shown.
    if (rebuild)
        RebuildColumns(true, true, true);
    if (startReaders)
        SetReadOutForVisibleColumns();
}

// Brings the list view's columns in line with VisibleColumns. captions copies each caption, widths
// recomputes the widths, and structure adds or removes list columns and resets their alignment.
// While ColumnRebuildSuspended is set the call does nothing at all, so another rebuild is needed
// after the flag is lifted.
void TFileListViewCore::RebuildColumns(bool captions, bool widths, bool structure)
{
    if (ColumnRebuildSuspended)
        return;
    if (structure) {
        // New list columns get their alignment, plus a caption and a width only where the pass
        // below will not set them. No new column is thus left without either.
        while (m_listColumns.size() < VisibleColumns.size()) {
            const TFileListViewColumnInfo& info = m_columnInfos[size_t(VisibleColumns[m_listColumns.size()])];
            TFileListViewListColumn column;
            column.Alignment = info.Alignment;
            if (!captions)
                column.Caption = info.Caption;
            if (!widths)
                column.Width = info.Width;
            m_listColumns.push_back(std::move(column));
        }
        // Shrinks the list view's columns when fewer are shown; any growing has already happened
        // above.
        m_listColumns.resize(VisibleColumns.size());
    }
    // Without structure the two lists may differ in length, so only the columns present in both
    // are updated.
    const size_t count = std::min(m_listColumns.size(), VisibleColumns.size());
    int64_t sum = 0;
    for (size_t k = 0; k < count; ++k) {
        const TFileListViewColumnInfo& info = m_columnInfos[size_t(VisibleColumns[k])];
        if (captions)
            m_listColumns[k].Caption = info.Caption;
        if (structure)
            m_listColumns[k].Alignment = info.Alignment;
        if (widths) {
            // A width rebuild undoes any fit to the caption made through FitListColumnWidth.
            m_listColumns[k].FittedToCaption = false;
            if (m_columnAutoSize)
                sum += info.Width;
            else
                m_listColumns[k].Width = info.Width;
        }
    }
    // Proportional widths; the stored widths stay, so the proportions hold on every resize. With
    // nothing to share out (no width, or no room beside the 25 pixels kept free) the columns keep
    // their widths.
    const int32_t room = ControlWidth() - 25;
    if (widths && m_columnAutoSize && sum > 0 && room > 0) {
        // Each stored width is divided by the ratio of the widths' sum to the room. Example:
        // stored widths 150, 100 and 300 sum to 550. A control 300 pixels wide leaves 275, so the
        // factor is 2 and the columns get 75, 50 and 150. A control 575 pixels wide leaves 550 and
        // keeps the widths. floor keeps the total within the room.
        const double factor = double(sum) / double(room);
        for (size_t k = 0; k < count; ++k)
            m_listColumns[k].Width
                = static_cast<int32_t>(std::floor(m_columnInfos[size_t(VisibleColumns[k])].Width / factor));
    }
    // The list view is told of the change on every call that is not suspended, even when nothing
    // moved.
    ListColumnsChanged();
    // The checksum reader computes only the digests of shown columns: a column shown now needs a
    // pass.
    if (m_readOut[flvReaderCheckSum])
        StartCheckSumReader(true);
}

// Only the proportional layout depends on the control's width, so a resize recomputes the widths
// alone and leaves captions and structure as they are.
void TFileListViewCore::Resize()
{
    if (m_columnAutoSize)
        RebuildColumns(false, true, false);
}

// Sets one list column's width directly and clears the caption fit. The column info's stored width
// stays, so the next width rebuild restores it. An index out of range is ignored.
void TFileListViewCore::SetListColumnWidth(int32_t listColumn, int32_t width)
{
    if (listColumn >= 0 && size_t(listColumn) < m_listColumns.size()) {
        m_listColumns[size_t(listColumn)].Width = width;
        m_listColumns[size_t(listColumn)].FittedToCaption = false;
    }
}

// Works like SetListColumnWidth, but marks the width as fitted to the caption.
void TFileListViewCore::FitListColumnWidth(int32_t listColumn, int32_t width)
{
    if (listColumn >= 0 && size_t(listColumn) < m_listColumns.size()) {
        m_listColumns[size_t(listColumn)].Width = width;
        m_listColumns[size_t(listColumn)].FittedToCaption = true;
    }
}

} // namespace rs
