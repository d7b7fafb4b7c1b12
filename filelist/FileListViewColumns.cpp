// The file list's column table: the default of every column kind, registering, showing and ordering
// columns, and bringing the list view's own columns in line with the shown ones.
#include "filelist/FileListViewCore.h"

#include <cmath>

namespace rs {

namespace {

    struct TColumnDefault
    {
        TFileListViewColumnType Type;
        const char* Caption;
        int32_t Width;
        TAlignment Alignment;
    };

    constexpr TAlignment L = taLeftJustify;
    constexpr TAlignment R = taRightJustify;

    // Every kind but flvColNone and the custom kinds, with its default caption, width and alignment.
    constexpr TColumnDefault kColumnDefaults[] = {
        { flvColName, "Name", 150, L },
        { flvColSize, "Size", 100, R },
        { flvColDate, "Date", 135, L },
        { flvColExt, "Format", 80, L },
        { flvColType, "Type", 90, L },
        { flvColPath, "Path", 300, L },
        { flvColPathLength, "Path Length", 90, R },
        { flvColDateModified, "Modified", 135, L },
        { flvColDateAccessed, "Accessed", 135, L },
        { flvColDateCreated, "Created", 135, L },
        { flvColVolumeName, "Volume Name", 110, L },
        { flvColFolderLevel, "Folder Level", 90, R },
        { flvColFolderDeepness, "Deepness", 90, R },
        { flvColFileCountAll, "File Count", 90, R },
        { flvColFolderCountAll, "Folder Count", 90, R },
        { flvColFileCountDirect, "File Count Direct", 90, R },
        { flvColFolderCountDirect, "Folder Count Direct", 90, R },
        { flvColFolder, "Folder", 90, L },
        { flvColNumbering, "Number", 90, R },
        { flvColStatus, "Status", 110, L },
        { flvColTextEncoding, "Encoding", 100, L },
        { flvColTextEncodingWithBOM, "Encoding", 110, L },
        { flvColTextBOM, "BOM", 45, L },
        { flvColTextLineBreakType, "Line Break", 95, L },
        { flvColTextLineCount, "Lines", 70, R },
        { flvColTextCharCount, "Characters", 70, R },
        { flvColTextWordCount, "Words", 70, R },
        { flvColAudioArtist, "Artist", 100, L },
        { flvColAudioTitle, "Title", 120, L },
        { flvColAudioAlbum, "Album", 120, L },
        { flvColAudioTrack, "Track", 60, L },
        { flvColAudioDiscNumber, "Disc Number", 60, L },
        { flvColAudioDuration, "Duration", 70, L },
        { flvColAudioYear, "Year", 60, L },
        { flvColAudioGenre, "Genre", 90, L },
        { flvColAudioComment, "Comment", 120, L },
        { flvColAudioSampleRate, "SampleRate", 75, R },
        { flvColAudioBitRate, "BitRate", 75, R },
        { flvColAudioChannels, "Channels", 75, L },
        { flvColVideoWidth, "Width", 80, R },
        { flvColImageWidth, "Width", 80, R },
        { flvColCombinedWidth, "Width", 80, R },
        { flvColVideoHeight, "Height", 80, R },
        { flvColImageHeight, "Height", 80, R },
        { flvColCombinedHeight, "Height", 80, R },
        { flvColVideoAspectRatio, "Aspect Ratio", 110, R },
        { flvColImageAspectRatio, "Aspect Ratio", 110, R },
        { flvColCombinedAspectRatio, "Aspect Ratio", 110, R },
        { flvColVideoDuration, "Duration", 70, R },
        { flvColCombinedDuration, "Duration", 70, R },
        { flvColVideoFPS, "FPS", 60, R },
        { flvColImageColorDepth, "Color Depth", 80, R },
        { flvColImageResHoriz, "Horizontal Resolution", 80, R },
        { flvColImageResVert, "Vertical Resolution", 80, R },
        { flvColImageImgCount, "Image Count", 80, R },
        { flvColDocumentAuthor, "Author", 120, L },
        { flvColDocumentTitle, "Title", 120, L },
        { flvColDocumentPageCount, "Page Count", 75, R },
        { flvColAttributeHidden, "Hidden", 110, L },
        { flvColAttributeReadOnly, "ReadOnly", 110, L },
        { flvColAttributeRating, "Rating", 75, R },
        { flvColAttributeLink, "Link", 150, L },
        { flvColCheckSumMD5, "MD5", 90, L },
        { flvColCheckSumCRC32, "CRC32", 90, L },
        { flvColCheckSumCRC32B, "CRC32B", 90, L },
        { flvColCheckSumSHA1, "SHA1", 90, L },
        { flvColCheckSumSHA2_224, "SHA224", 90, L },
        { flvColCheckSumSHA2_256, "SHA256", 90, L },
        { flvColCheckSumSHA2_384, "SHA384", 90, L },
        { flvColCheckSumSHA2_512, "SHA512", 90, L },
    };

    bool IsColumnKind(int32_t columnType) { return columnType > flvColNone && columnType < flvColMax; }

} // namespace

void TFileListViewCore::BuildColumnTable()
{
    m_columnInfos.clear();
    for (const TColumnDefault& column : kColumnDefaults) {
        TFileListViewColumnInfo info;
        info.ColumnType = column.Type;
        info.Caption = column.Caption;
        info.DefaultWidth = info.Width = column.Width;
        info.Alignment = column.Alignment;
        m_columnInfos.push_back(std::move(info));
    }
}

int32_t TFileListViewCore::AddColumn(TFileListViewColumnType columnType, bool visible, int32_t width)
{
    std::string caption;
    int32_t defaultWidth = 0;
    int32_t tag = 0;
    TAlignment alignment = taLeftJustify;
    TFileListViewEditType editType = flvEditNone;
    TFileListViewFormatType formatType = flvFormatDefault;
    if (GetColumnDefaults(columnType, 0, caption, defaultWidth, tag, alignment, editType, formatType) < 0) {
        caption.clear();
        tag = 0;
        alignment = taLeftJustify;
        editType = flvEditNone;
        formatType = flvFormatDefault;
    }
    return AddColumnEx(columnType, 0, caption, width, tag, alignment, editType, formatType, {}, true, visible);
}

int32_t TFileListViewCore::AddColumnEx(TFileListViewColumnType columnType, int32_t customIndex,
    const std::string& caption, int32_t width, int32_t tag, TAlignment alignment, TFileListViewEditType editType,
    TFileListViewFormatType formatType, const TStrArray& dropDownTexts, bool offered, bool visible)
{
    // 1.
    if (!IsColumnKind(columnType))
        return -1;
    // 2. A negative custom index takes the next free custom column.
    if (columnType == flvColCustomStr && customIndex < 0) {
        customIndex = CustomStrColumnCount;
        SetCustomStrColumnCount(customIndex + 1);
    } else if (columnType == flvColCustomInt && customIndex < 0) {
        customIndex = CustomIntColumnCount;
        SetCustomIntColumnCount(customIndex + 1);
    }
    // 3.
    const int32_t c = RegisterColumn(
        columnType, customIndex, caption, width, tag, alignment, editType, formatType, dropDownTexts, offered, visible);
    TFileListViewColumnInfo& info = m_columnInfos[size_t(c)];
    // 4.
    if (visible) {
        VisibleColumns.push_back(c);
        m_listColumns.push_back({ info.Caption, info.Width, info.Alignment });
        info.DefaultPosition = info.Position = static_cast<int32_t>(VisibleColumns.size()) - 1;
        ListColumnsChanged();
    }
    // 5.
    if (offered) {
        ColumnOrder.push_back(c);
        info.DefaultPosition = info.Position = static_cast<int32_t>(ColumnOrder.size()) - 1;
    }
    return c;
}

int32_t TFileListViewCore::RegisterColumn(TFileListViewColumnType columnType, int32_t customIndex,
    const std::string& caption, int32_t width, int32_t tag, TAlignment alignment, TFileListViewEditType editType,
    TFileListViewFormatType formatType, const TStrArray& dropDownTexts, bool offered, bool visible)
{
    const int32_t c = FindColumnInfo(columnType, customIndex, true);
    SetColumnInfo(c, caption, width, tag, alignment, editType, formatType, dropDownTexts, offered, visible);
    return c;
}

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

bool TFileListViewCore::IsColumnVisible(TFileListViewColumnType columnType) const
{
    for (const int32_t c : VisibleColumns)
        if (m_columnInfos[size_t(c)].ColumnType == columnType)
            return true;
    return false;
}

void TFileListViewCore::SetVisibleColumnTypes(const TIntArray& columnTypes)
{
    VisibleColumns.clear();
    // Column types may come from a settings file: a number that names no column kind is passed over.
    for (const int32_t columnType : columnTypes)
        if (IsColumnKind(columnType))
            VisibleColumns.push_back(FindColumnInfo(static_cast<TFileListViewColumnType>(columnType), 0, true));
    RebuildColumns(true, true, true);
}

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

void TFileListViewCore::GetColumnOrder(TFileListViewColumnVisInfoArray& list) const
{
    list = OrderBy(
        m_columnInfos, [](const TFileListViewColumnInfo& info) { return info.Position; },
        [](const TFileListViewColumnInfo& info) { return info.Visible; });
}

void TFileListViewCore::GetDefaultColumnOrder(TFileListViewColumnVisInfoArray& list) const
{
    list = OrderBy(
        m_columnInfos, [](const TFileListViewColumnInfo& info) { return info.DefaultPosition; },
        [](const TFileListViewColumnInfo& info) { return info.DefaultVisible; });
}

void TFileListViewCore::ApplyColumnOrder(bool rebuild, bool startReaders, const TFileListViewColumnVisInfoArray& list)
{
    // 1.
    ColumnOrder.clear();
    VisibleColumns.clear();
    // 2. A pair that names no column info (a stale dialog result) is passed over.
    for (size_t i = 0; i < list.size(); ++i) {
        const int32_t c = list[i].ColumnInfoIndex;
        if (c < 0 || size_t(c) >= m_columnInfos.size())
            continue;
        ColumnOrder.push_back(c);
        m_columnInfos[size_t(c)].Visible = list[i].Visible;
        m_columnInfos[size_t(c)].Position = static_cast<int32_t>(i);
        if (list[i].Visible)
            VisibleColumns.push_back(c);
    }
    // 3.
    if (rebuild)
        RebuildColumns(true, true, true);
    if (startReaders)
        SetReadOutForVisibleColumns();
}

void TFileListViewCore::RebuildColumns(bool captions, bool widths, bool structure)
{
    // 1.
    if (ColumnRebuildSuspended)
        return;
    // 2, 3.
    if (structure) {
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
        m_listColumns.resize(VisibleColumns.size());
    }
    // 4.
    const size_t count = std::min(m_listColumns.size(), VisibleColumns.size());
    int64_t sum = 0;
    for (size_t k = 0; k < count; ++k) {
        const TFileListViewColumnInfo& info = m_columnInfos[size_t(VisibleColumns[k])];
        if (captions)
            m_listColumns[k].Caption = info.Caption;
        if (structure)
            m_listColumns[k].Alignment = info.Alignment;
        if (widths) {
            if (m_columnAutoSize)
                sum += info.Width;
            else
                m_listColumns[k].Width = info.Width;
        }
    }
    // 5. Proportional widths; the stored widths stay, so the proportions hold on every resize. With
    // nothing to share out (no width, or no room beside the 25 pixels kept free) the columns keep
    // their widths.
    const int32_t room = ControlWidth() - 25;
    if (widths && m_columnAutoSize && sum > 0 && room > 0) {
        const double factor = double(sum) / double(room);
        for (size_t k = 0; k < count; ++k)
            m_listColumns[k].Width
                = static_cast<int32_t>(std::floor(m_columnInfos[size_t(VisibleColumns[k])].Width / factor));
    }
    // 6.
    ListColumnsChanged();
    // 7. The checksum reader computes only the digests of shown columns: a column shown now needs a
    // pass.
    if (m_readOut[flvReaderCheckSum])
        StartCheckSumReader(true);
}

void TFileListViewCore::Resize()
{
    if (m_columnAutoSize)
        RebuildColumns(false, true, false);
}

void TFileListViewCore::SetListColumnWidth(int32_t listColumn, int32_t width)
{
    if (listColumn >= 0 && size_t(listColumn) < m_listColumns.size())
        m_listColumns[size_t(listColumn)].Width = width;
}

} // namespace rs
