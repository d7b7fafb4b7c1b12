// What each cell of the file list says: the text of every column kind for an item, with its size,
// date and number formats and the texts shown while information is missing; the plain variant for
// the cell under the mouse; the selection event; and the column captions and bookkeeping. Texts are
// computed for each request from the item and its information entries and never cached, so a paint
// costs the visible rows times the shown columns whatever the length of the list.
#include "filelist/FileListViewCore.h"

#include "fileinfo/KVLAudioInfoConsts.h"
#include "foundation/KVLFormatPatterns.h"
#include "textengine/KVLTextFiles.h"

#include <cmath>

namespace rs {

namespace {

    template <class T> const T* Entry(const std::vector<T>& entries, int32_t index)
    {
        return index >= 0 && size_t(index) < entries.size() ? &entries[size_t(index)] : nullptr;
    }

    std::string Num(int64_t value) { return std::to_string(value); }

    // Halves go to the even neighbour.
    int64_t RoundEven(double value)
    {
        if (!std::isfinite(value) || std::fabs(value) > 9.0e18)
            return 0;
        return static_cast<int64_t>(std::nearbyint(value));
    }

    std::string ColorDepthText(const TFileListViewCore& list, int32_t depth)
    {
        switch (list.ImageColorDepthFormat) {
        case 0:
            return Num(depth) + (list.ImageColorDepthIncludeUnit ? " bit" : "");
        case 1: {
            // 2^63 and beyond do not fit a signed 64-bit count: they are written as the power itself.
            std::string text;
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

    std::string ResolutionText(int32_t r, int32_t px, int32_t unit, int32_t format, bool includeUnit)
    {
        if (r == 0)
            return " ";
        const auto size = [&](double factor) {
            if (px <= 0 || r < 1)
                return std::string("0");
            return FormatFloatWithPattern("0.00", double(px) / double(r) * factor);
        };
        std::string number;
        std::string unitText;
        switch (format) {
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
            number = unit == 0 || unit == 1 ? Num(r) : unit == 2 ? Num(RoundEven(r * 2.54)) : "";
            unitText = " dpi";
            break;
        case 2:
            number = unit == 0 || unit == 2 ? Num(r) : unit == 1 ? Num(RoundEven(r / 2.54)) : "";
            unitText = " dpc";
            break;
        case 3:
            number = unit == 0 || unit == 1 ? size(1) : unit == 2 ? size(1 / 2.54) : "";
            unitText = " in";
            break;
        case 4:
            number = unit == 0 || unit == 2 ? size(1) : unit == 1 ? size(2.54) : "";
            unitText = " cm";
            break;
        default:
            return {};
        }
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
        const uint32_t bits = static_cast<uint32_t>(packed);
        const auto date
            = TryEncodeDate(int32_t(bits >> 25) + 1980, int32_t((bits >> 21) & 15), int32_t((bits >> 16) & 31));
        const auto time
            = TryEncodeTime(int32_t((bits >> 11) & 31), int32_t((bits >> 5) & 63), int32_t(bits & 31) * 2, 0);
        if (!date || !time)
            return {};
        return DateTimeToDefaultText(ComposeDateTime(*date, *time));
    }

} // namespace

std::string TFileListViewCore::SizeText(int64_t bytes) const
{
    return FormatFileSizeAs(FileSizeType, FileSizeDecimalPlaces, FileSizeIncludeUnit, bytes, true);
}

std::string TFileListViewCore::GetDisplayCellText(int32_t itemIndex, int32_t columnInfoIndex)
{
    if (!IsValidItemIndex(itemIndex) || columnInfoIndex < 0 || size_t(columnInfoIndex) >= m_columnInfos.size())
        return {};
    const TFileListViewColumnInfo& column = m_columnInfos[size_t(columnInfoIndex)];
    TFileListViewItem& item = FileItems[size_t(itemIndex)];
    const TFileListViewFolderInfo* folder = Entry(FolderInfos, item.FolderInfoIndex);
    const TFileListViewTextInfo* text = Entry(TextInfos, item.TextInfoIndex);
    const TFileListViewImageInfo* image = Entry(ImageInfos, item.ImageInfoIndex);
    const TFileListViewAudioInfo* audio = Entry(AudioInfos, item.AudioInfoIndex);
    const TFileListViewVideoInfo* video = Entry(VideoInfos, item.VideoInfoIndex);
    const TFileListViewDocumentInfo* document = Entry(DocumentInfos, item.DocumentInfoIndex);
    const TFileListViewAttributeInfo* attribute = Entry(AttributeInfos, item.AttributeInfoIndex);
    const TFileListViewVolumeInfo* volume = Entry(VolumeInfos, item.VolumeInfoIndex);
    const TFileListViewCheckSumInfo* checkSum = Entry(CheckSumInfos, item.CheckSumInfoIndex);
    const std::string blank = " ";
    const auto orBlank = [&](bool present, auto&& make) -> std::string { return present ? make() : blank; };

    switch (column.ColumnType) {
    case flvColName:
        return item.FileName;
    case flvColExt:
        return item.Ext;
    case flvColType: {
        std::string caption;
        GetCategoryCaption(item.FileType, false, caption);
        return caption;
    }
    case flvColSize:
        return SizeText(item.FileSize);
    case flvColDate:
        return FormatDateTimeWithPattern(DateFormat, item.FileDate);
    case flvColPath:
        return item.FilePath;
    case flvColFolder:
        return PathFolderName(item.FilePath, FolderColumnLevel);
    case flvColNumbering:
        return Num(int64_t(itemIndex) + 1);
    case flvColFileCountDirect:
        return orBlank(folder, [&] { return Num(folder->FileCountDirect); });
    case flvColFolderCountDirect:
        return orBlank(folder, [&] { return Num(folder->FolderCountDirect); });
    case flvColFileCountAll:
        return orBlank(folder, [&] { return Num(folder->FileCountAll); });
    case flvColFolderCountAll:
        return orBlank(folder, [&] { return Num(folder->FolderCountAll); });
    case flvColPathLength:
        return Num(item.PathLength);
    case flvColFolderLevel:
        return Num(item.FolderLevel);
    case flvColFolderDeepness:
        return orBlank(folder, [&] { return Num(folder->FolderDeepness); });
    case flvColVolumeName:
        return orBlank(volume, [&] { return volume->VolumeName; });
    case flvColDateModified:
        return FormatDateTimeWithPattern(DateFormat, item.DateModified);
    case flvColDateAccessed:
        return FormatDateTimeWithPattern(DateFormat, item.DateAccessed);
    case flvColDateCreated:
        return FormatDateTimeWithPattern(DateFormat, item.DateCreated);
    case flvColTextEncoding:
        if (!text)
            return "BINARY";
        return ShowBOMWithEncoding ? CodePageToIsoNameWithBom(text->Encoding, text->BOM)
                                   : CodePageToIsoName(text->Encoding);
    case flvColTextBOM:
        return !text ? "0" : text->BOM ? StrRes.StrYes : StrRes.StrNo;
    case flvColTextEncodingWithBOM:
        return text ? CodePageToIsoNameWithBom(text->Encoding, text->BOM) : "BINARY";
    case flvColTextLineBreakType:
        return text ? LineBreakToIsoName(text->LineBreak) : "UNKNOWN";
    case flvColTextLineCount:
        return text ? Num(text->Lines) : "0";
    case flvColTextCharCount:
        return text ? Num(text->Chars) : "0";
    case flvColTextWordCount:
        return text ? Num(text->Words) : "0";
    case flvColImageWidth:
        return orBlank(image, [&] { return Num(image->Width); });
    case flvColImageHeight:
        return orBlank(image, [&] { return Num(image->Height); });
    case flvColImageAspectRatio:
        return orBlank(image, [&] { return AspectRatioText(image->Width, image->Height, ImageAspectRatioFormat); });
    case flvColImageColorDepth:
        return orBlank(image, [&] { return ColorDepthText(*this, image->ColorDepth); });
    case flvColImageResHoriz:
        return orBlank(image, [&] {
            return ResolutionText(image->ResolutionHorizontal, image->Width, image->ResolutionUnit, ImageResHorizFormat,
                ImageResHorizIncludeUnit);
        });
    case flvColImageResVert:
        return orBlank(image, [&] {
            return ResolutionText(image->ResolutionVertical, image->Height, image->ResolutionUnit, ImageResVertFormat,
                ImageResVertIncludeUnit);
        });
    case flvColImageImgCount:
        return orBlank(image, [&] { return Num(image->ImageCount); });
    case flvColAudioArtist:
        return orBlank(audio, [&] { return audio->Artist; });
    case flvColAudioTitle:
        return orBlank(audio, [&] { return audio->Title; });
    case flvColAudioAlbum:
        return orBlank(audio, [&] { return audio->Album; });
    case flvColAudioTrack:
        return orBlank(audio, [&] { return AudioTrackToText(audio->Track, AudioTrackNumberOnly); });
    case flvColAudioDiscNumber:
        return orBlank(audio, [&] { return audio->DiscNumber; });
    case flvColAudioYear:
        return orBlank(audio, [&] { return audio->Year; });
    case flvColAudioGenre:
        return orBlank(audio, [&] { return audio->Genre; });
    case flvColAudioComment:
        return orBlank(audio, [&] { return audio->Comment; });
    case flvColAudioDuration:
        return orBlank(audio, [&] { return FormatDuration(AudioDurationWithMilliseconds, ":", audio->Duration); });
    case flvColAudioSampleRate:
        return orBlank(audio, [&] { return AudioSampleRateToText(audio->SampleRate, AudioSampleRateIncludeUnit); });
    case flvColAudioBitRate:
        return orBlank(audio, [&] { return AudioBitRateToText(audio->BitRate, AudioBitRateIncludeUnit); });
    case flvColAudioChannels:
        return orBlank(audio, [&] { return AudioChannelsToText(audio->Channels); });
    case flvColVideoWidth:
        return orBlank(video, [&] { return Num(video->Width); });
    case flvColVideoHeight:
        return orBlank(video, [&] { return Num(video->Height); });
    case flvColVideoAspectRatio:
        return orBlank(video, [&] { return AspectRatioText(video->Width, video->Height, VideoAspectRatioFormat); });
    case flvColVideoDuration:
        return orBlank(video, [&] { return FormatDuration(VideoDurationWithMilliseconds, ":", video->Duration); });
    case flvColVideoFPS:
        return orBlank(video, [&] { return FormatFloatWithPattern("#.##", video->FramesPerSecond); });
    case flvColDocumentAuthor:
        return orBlank(document, [&] { return document->Author; });
    case flvColDocumentTitle:
        return orBlank(document, [&] { return document->Title; });
    case flvColDocumentPageCount:
        return orBlank(document, [&] { return Num(document->PageCount); });
    case flvColAttributeHidden:
        return item.Hidden ? StrRes.StrYes : StrRes.StrNo;
    case flvColAttributeReadOnly:
        return item.ReadOnly ? StrRes.StrYes : StrRes.StrNo;
    case flvColAttributeRating:
        return orBlank(attribute, [&] { return Num(attribute->Rating); });
    case flvColAttributeLink:
        return attribute && !attribute->Link.empty() ? attribute->Link : blank;
    case flvColCheckSumMD5:
    case flvColCheckSumCRC32:
    case flvColCheckSumCRC32B:
    case flvColCheckSumSHA1:
    case flvColCheckSumSHA2_224:
    case flvColCheckSumSHA2_256:
    case flvColCheckSumSHA2_384:
    case flvColCheckSumSHA2_512: {
        const std::string& digest = checkSum ? (*checkSum)[CheckSumSlot(column.ColumnType)] : blank;
        return digest.empty() ? blank : digest;
    }
    case flvColCombinedWidth:
        return image ? Num(image->Width) : video ? Num(video->Width) : blank;
    case flvColCombinedHeight:
        return image ? Num(image->Height) : video ? Num(video->Height) : blank;
    case flvColCombinedAspectRatio:
        if (image)
            return AspectRatioText(image->Width, image->Height, CombinedAspectRatioFormat);
        return video ? AspectRatioText(video->Width, video->Height, CombinedAspectRatioFormat) : blank;
    case flvColCombinedDuration:
        if (audio)
            return FormatDuration(CombinedDurationWithMilliseconds, ":", audio->Duration);
        return video ? FormatDuration(CombinedDurationWithMilliseconds, ":", video->Duration) : blank;
    case flvColStatus:
        return GetStatusText(item.Status);
    case flvColCustomStr:
        return column.CustomIndex >= 0 && size_t(column.CustomIndex) < item.CustomStrColumns.size()
            ? item.CustomStrColumns[size_t(column.CustomIndex)]
            : std::string();
    case flvColCustomInt: {
        if (column.CustomIndex < 0 || size_t(column.CustomIndex) >= item.CustomIntColumns.size())
            return {};
        const int64_t v = item.CustomIntColumns[size_t(column.CustomIndex)];
        const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
        switch (column.FormatType) {
        case flvFormatShowOption:
            return n >= 0 && size_t(n) < column.DropDownTexts.size() ? column.DropDownTexts[size_t(n)] : Num(n);
        case flvFormatSecToHMS:
            return SecondsToHMS(n, ":");
        case flvFormatSecToMSorHMS:
            return SecondsToDuration(n, ":");
        case flvFormatBytesToBestUnit:
            return SizeText(v);
        case flvFormatFileDate:
            return PackedDateText(n);
        case flvFormatLeadingZeros2:
            return PadLeft(Num(n), '0', 2);
        case flvFormatLeadingZeros3:
            return PadLeft(Num(n), '0', 3);
        case flvFormatLeadingZeros4:
            return PadLeft(Num(n), '0', 4);
        case flvFormatPercentFromInt:
            return Num(v) + " %";
        default:
            return Num(v);
        }
    }
    case flvColCustomDynamicContent: {
        if (!OnFetchDynamicColumnContent)
            return "?";
        std::string content;
        OnFetchDynamicColumnContent(this, itemIndex, column.CustomIndex, item.FilePath, item.ID, content);
        return content;
    }
    default:
        return {};
    }
}

void TFileListViewCore::FetchItemData(int32_t row, TRowData& data)
{
    data = {};
    // 1.
    const int32_t index = ItemIndexOfRow(row);
    if (index < 0)
        return;
    // 2.
    if (VisibleColumns.empty())
        return;
    data.Valid = true;
    // 3.
    const TFileListViewItem& item = FileItems[size_t(index)];
    data.ImageIndex = item.IconIndex;
    // 4, 5. A column of no kind has no text.
    for (size_t p = 0; p < VisibleColumns.size(); ++p) {
        const TFileListViewColumnType type = m_columnInfos[size_t(VisibleColumns[p])].ColumnType;
        if (type == flvColNone || type == flvColMax)
            continue;
        std::string text = GetDisplayCellText(index, VisibleColumns[p]);
        if (p == 0)
            data.Caption = std::move(text);
        else
            data.SubItems.push_back(std::move(text));
    }
    // 6.
    data.Checked = m_checkboxes && FileItems[size_t(index)].Checked;
}

void TFileListViewCore::SelectItemHandler(int32_t row, bool selected)
{
    // 1.
    if (row < 0) {
        LastSelectedIndex = -1;
        return;
    }
    // 2.
    if (row >= GetItemCount()) {
        LastSelectedIndex = row;
        return;
    }
    // 3.
    int32_t index = row;
    if (m_filterOn) {
        if (size_t(row) >= ShownItemIndexes.size())
            return;
        index = ShownItemIndexes[size_t(row)];
        if (!IsValidItemIndex(index))
            return;
    }
    // 4.
    if (OnSelectFileListItem) {
        const TFileListViewItem& item = FileItems[size_t(index)];
        OnSelectFileListItem(this, row, selected, index, item.ID, item.FilePath);
    }
    // 5.
    LastSelectedIndex = index;
}

void TFileListViewCore::GetItemCellText(
    int32_t itemIndex, TFileListViewColumnType columnType, std::string& text, int32_t customIndex)
{
    text.clear();
    if (!IsValidItemIndex(itemIndex))
        return;
    const TFileListViewItem& item = FileItems[size_t(itemIndex)];
    const TFileListViewAudioInfo* audio = Entry(AudioInfos, item.AudioInfoIndex);
    const auto audioText = [&](std::string TFileListViewAudioInfo::*field) { return audio ? audio->*field : ""; };
    switch (columnType) {
    case flvColName:
    case flvColExt:
    case flvColPath:
    case flvColFolder:
    case flvColNumbering:
    case flvColPathLength:
    case flvColFolderLevel:
    case flvColType:
    case flvColStatus: {
        // Every kind but the custom ones has its column in the table from the start.
        text = GetDisplayCellText(itemIndex, FindColumnInfo(columnType, 0, true));
        return;
    }
    case flvColCustomStr:
        if (customIndex >= 0 && size_t(customIndex) < item.CustomStrColumns.size())
            text = item.CustomStrColumns[size_t(customIndex)];
        return;
    case flvColSize:
        text = item.IsFolder ? " " : SizeText(item.FileSize);
        return;
    case flvColDate:
        text = DateTimeToDefaultText(item.FileDate);
        return;
    case flvColVolumeName: {
        const TFileListViewVolumeInfo* volume = Entry(VolumeInfos, item.VolumeInfoIndex);
        text = volume ? volume->VolumeName : "";
        return;
    }
    case flvColAudioArtist:
        text = audioText(&TFileListViewAudioInfo::Artist);
        return;
    case flvColAudioTitle:
        text = audioText(&TFileListViewAudioInfo::Title);
        return;
    case flvColAudioAlbum:
        text = audioText(&TFileListViewAudioInfo::Album);
        return;
    case flvColAudioTrack:
        text = audioText(&TFileListViewAudioInfo::Track);
        return;
    case flvColAudioDiscNumber:
        text = audioText(&TFileListViewAudioInfo::DiscNumber);
        return;
    case flvColAudioYear:
        text = audioText(&TFileListViewAudioInfo::Year);
        return;
    case flvColAudioGenre:
        text = audioText(&TFileListViewAudioInfo::Genre);
        return;
    case flvColAudioComment:
        text = audioText(&TFileListViewAudioInfo::Comment);
        return;
    case flvColCustomInt:
        if (customIndex >= 0 && size_t(customIndex) < item.CustomIntColumns.size())
            text = Num(item.CustomIntColumns[size_t(customIndex)]);
        return;
    default:
        text = "?";
        return;
    }
}

void TFileListViewCore::GetCellText(int32_t itemIndex, int32_t columnPosition, std::string& text)
{
    text.clear();
    TFileListViewColumnType type = flvColNone;
    int32_t customIndex = 0;
    if (GetColumnTypeOfListColumn(columnPosition, type, customIndex))
        GetItemCellText(itemIndex, type, text, customIndex);
}

void TFileListViewCore::InitCellInfo(TFileListViewCellInfo& cellInfo) { cellInfo = TFileListViewCellInfo {}; }

void TFileListViewCore::GetCellInfoAt(int32_t x, int32_t y, TFileListViewCellInfo& cellInfo)
{
    // 1.
    InitCellInfo(cellInfo);
    const int32_t row = RowAt(x, y);
    if (row < 0)
        return;
    cellInfo.ListItem = row;
    // 2.
    cellInfo.Row = row;
    const int32_t index = ItemIndexOfRow(row);
    if (index < 0)
        return;
    cellInfo.ID = FileItems[size_t(index)].ID;
    // 3.
    int32_t right = -std::max(0, HorizontalScrollPosition());
    // 4.
    for (size_t p = 0; p < m_listColumns.size() && p < VisibleColumns.size(); ++p) {
        right += m_listColumns[p].Width;
        if (right <= x)
            continue;
        cellInfo.ColumnPosition = int32_t(p);
        cellInfo.ColumnInfoIndex = VisibleColumns[p];
        const TFileListViewColumnInfo& info = m_columnInfos[size_t(VisibleColumns[p])];
        cellInfo.Tag = info.Tag;
        cellInfo.ColumnType = info.ColumnType;
        cellInfo.EditType = info.EditType;
        cellInfo.FormatType = info.FormatType;
        GetCellText(index, int32_t(p), cellInfo.Text);
        return;
    }
}

int32_t TFileListViewCore::RowAt(int32_t, int32_t) const { return -1; }

void TFileListViewCore::SetColumnCaption(TFileListViewColumnType columnType, const std::string& caption)
{
    SetColumnCaption(columnType, 0, caption);
}

void TFileListViewCore::SetColumnCaption(
    TFileListViewColumnType columnType, int32_t customIndex, const std::string& caption)
{
    const int32_t c = FindColumnInfo(columnType, customIndex, false);
    if (c < 0)
        return;
    m_columnInfos[size_t(c)].Caption = caption;
    RebuildColumns(true, false, false);
}

void TFileListViewCore::GetColumnCategoryCaption(TFileListViewColumnType columnType, std::string& caption) const
{
    caption = ColumnCategoryCaptionFunc ? ColumnCategoryCaptionFunc(columnType) : std::string();
}

void TFileListViewCore::GetCategoryCaption(int32_t category, bool plural, std::string& caption) const
{
    if (category < 0 || category >= int32_t(StrRes.CategoryNames.size())) {
        caption.clear();
        return;
    }
    caption = plural ? StrRes.CategoryNamesPlural[size_t(category)] : StrRes.CategoryNames[size_t(category)];
}

void TFileListViewCore::StoreColumnWidths()
{
    for (size_t p = 0; p < m_listColumns.size() && p < VisibleColumns.size(); ++p)
        m_columnInfos[size_t(VisibleColumns[p])].Width = m_listColumns[p].Width;
}

void TFileListViewCore::StoreColumnVisibility()
{
    for (TFileListViewColumnInfo& info : m_columnInfos)
        info.Visible = false;
    for (const int32_t c : VisibleColumns)
        m_columnInfos[size_t(c)].Visible = true;
}

} // namespace rs
