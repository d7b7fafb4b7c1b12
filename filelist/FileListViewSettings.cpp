// The list file export and the list's settings section: filters, adding switches, last folder,
// column order, visibility and widths.
#include "config/KVLDocINI.h"
#include "filelist/FileListViewCore.h"
#include "foundation/KVLBasic.h"
#include "platform/FileErrors.h"
#include "platform/FileSearch.h"
#include "platform/SafeFile.h"
#include "platform/Utf8.h"
#include "textengine/KVLTextFiles.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <set>
#include <sys/stat.h>

namespace rs {

namespace {
    // The fixed keys by kind, from flvColName to flvColStatus.
    constexpr std::array<std::string_view, flvColStatus> kFixedKeys = { "name", "ext", "type", "size", "date", "path",
        "folder", "numbering", "filecount_direct", "foldercount_direct", "filecount_all", "foldercount_all",
        "path_length", "folder_level", "folder_deepness", "volume_name", "date_modified", "date_accessed",
        "date_created", "text_encoding", "text_bom", "text_encodingwithbom", "text_linebreaktype", "text_linecount",
        "text_charcount", "text_wordcount", "image_width", "image_height", "image_aspectratio", "image_colordepth",
        "image_reshoriz", "image_resvert", "image_imgcount", "audio_artist", "audio_title", "audio_album",
        "audio_track", "audio_discnumber", "audio_duration", "audio_year", "audio_genre", "audio_comment",
        "audio_samplerate", "audio_bitrate", "audio_channels", "video_width", "video_height", "video_aspectratio",
        "video_duration", "video_fps", "document_author", "document_title", "document_pagecount", "attribute_hidden",
        "attribute_readonly", "attribute_rating", "attribute_link", "checksum_md5", "checksum_crc32", "checksum_crc32b",
        "checksum_sha1", "checksum_sha224", "checksum_sha256", "checksum_sha384", "checksum_sha512", "combined_width",
        "combined_height", "combined_aspectratio", "combined_duration", "status" };
    static_assert(flvColStatus == 70 && flvColCustomStr == 71 && flvColCustomDynamicContent == 73);

    // Widths outside this range come only from a hand-edited document: below 1 a shown column would
    // vanish, far above it the header's total length could overflow.
    constexpr int32_t kMinStoredWidth = 1;
    constexpr int32_t kMaxStoredWidth = 10000;

    // A whole decimal number that fits 32 bits, optionally negative; nothing else around it.
    bool ParseWholeNumber(std::string_view text, int32_t& value)
    {
        if (text.empty())
            return false;
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, value);
        return ec == std::errc() && ptr == end;
    }

    // Plain decimal digits only, as the custom index is written.
    bool ParseIndex(std::string_view text, int32_t& value)
    {
        return !text.empty() && text.front() >= '0' && text.front() <= '9' && ParseWholeNumber(text, value);
    }

    // key "=" number; False for a piece without "=", with an empty or non-numeric value.
    bool SplitPiece(std::string_view piece, std::string_view& key, int32_t& number)
    {
        const size_t eq = piece.find('=');
        if (eq == std::string_view::npos)
            return false;
        key = piece.substr(0, eq);
        return ParseWholeNumber(piece.substr(eq + 1), number);
    }

    // Whether the import would read the line back as this very path: it splits at line breaks and
    // trims characters up to 32 at both ends, and the writer replaces bytes that are not UTF-8.
    bool SurvivesListFile(std::string_view path)
    {
        if (path.empty() || static_cast<unsigned char>(path.front()) <= 32
            || static_cast<unsigned char>(path.back()) <= 32)
            return false;
        if (path.find_first_of("\r\n") != std::string_view::npos)
            return false;
        return IsValidUTF8(path);
    }

    std::string JoinPieces(const TStrArray& pieces)
    {
        std::string text;
        for (const std::string& piece : pieces) {
            if (!text.empty())
                text += '|';
            text += piece;
        }
        return text;
    }

    // The export makes no folder, and a link that leads nowhere is not replaced by a file. The target
    // is a name from outside, looked at by the rule of links: another user's link at it (which leads
    // nowhere the rule follows) or on its way, or a way that cannot be walked, is not written through.
    // 0 where the export may write fileName, else why not: a look that failed, a link that leads
    // nowhere or is refused (its way's own reason), a folder that is not there.
    int TargetRefusal(const std::string& fileName)
    {
        TSearchRec rec;
        int error = 0;
        if (!GetNamedSearchRec(fileName, rec, &error)) {
            if (!NothingThere(error))
                return error;
        } else if (rec.LookError != 0) {
            return rec.LookError;
        } else if (rec.IsLink && rec.Kind == srOther) {
            struct stat info;
            const int why = LookAtNamed(fileName, info);
            return why != 0 ? why : kErrorNoRegularFile;
        }
        const size_t slash = fileName.rfind('/');
        if (slash == std::string::npos)
            return 0;
        return FolderExists(slash == 0 ? std::string("/") : fileName.substr(0, slash)) ? 0 : ENOENT;
    }
} // namespace

std::string ColumnTypeToKey(TFileListViewColumnType columnType, int32_t customIndex)
{
    if (columnType >= flvColName && columnType <= flvColStatus)
        return std::string(kFixedKeys[size_t(columnType) - 1]);
    switch (columnType) {
    case flvColCustomStr:
        return "str" + std::to_string(customIndex);
    case flvColCustomInt:
        return "int" + std::to_string(customIndex);
    case flvColCustomDynamicContent:
        return "dyn" + std::to_string(customIndex);
    default:
        return "unknown";
    }
}

bool KeyToColumnType(std::string_view key, TFileListViewColumnType& columnType, int32_t& customIndex)
{
    customIndex = 0;
    for (size_t i = 0; i < kFixedKeys.size(); ++i)
        if (kFixedKeys[i] == key) {
            columnType = static_cast<TFileListViewColumnType>(i + 1);
            return true;
        }
    columnType = flvColNone;
    if (key.size() <= 3 || !ParseIndex(key.substr(3), customIndex))
        return false;
    const std::string_view prefix = key.substr(0, 3);
    if (prefix == "str")
        columnType = flvColCustomStr;
    else if (prefix == "int")
        columnType = flvColCustomInt;
    else if (prefix == "dyn")
        columnType = flvColCustomDynamicContent;
    return columnType != flvColNone;
}

int32_t AppendColumnType(TIntArray& types, TFileListViewColumnType columnType)
{
    types.push_back(columnType);
    return static_cast<int32_t>(types.size()) - 1;
}

bool TFileListViewCore::ExportFileList(const std::string& fileName)
{
    TStrArray leftOut;
    return ExportFileList(fileName, leftOut) && leftOut.empty();
}

bool TFileListViewCore::ExportFileList(const std::string& fileName, TStrArray& leftOut)
{
    leftOut.clear();
    std::string text;
    size_t total = 0;
    for (const TFileListViewItem& item : FileItems)
        total += item.FilePath.size() + 2;
    text.reserve(total);
    for (const TFileListViewItem& item : FileItems) {
        if (!SurvivesListFile(item.FilePath)) {
            leftOut.push_back(item.FilePath);
            continue;
        }
        text += item.FilePath;
        text += "\r\n";
    }
    ExportError = fileName.empty() ? ENOENT : TargetRefusal(fileName);
    if (ExportError != 0)
        return false;
    try {
        ClearLastFileError();
        if (WriteTextFile(text, fileName, cpUTF8, kWithoutBom))
            return true;
    } catch (const EFileError&) { }
    ExportError = LastFileError() != 0 ? LastFileError() : EIO;
    return false;
}

void TFileListViewCore::SaveFileListSettings(TDocINI& settings, bool withColumnWidths, const std::string& section)
{
    TFileNameFilterObj& nameFilter = FileNameFilter();
    settings.WriteString(section, "filter_name", nameFilter.FilterStr);
    settings.WriteBool(section, "filter_name_matchcase", nameFilter.FilterStrMatchCase);
    // An expression of the settings that did not compile left the filter plain for now; what is
    // stored stays what was asked, so that saving does not turn it into a plain filter for good.
    settings.WriteBool(
        section, "filter_name_regex", nameFilter.FilterStrIsRegex || !nameFilter.ExpressionError.empty());
    settings.WriteString(section, "filter_extension", FileExtensionFilter().GetCurrentExtensionsText(","));
    settings.WriteBool(section, "subdirectories", SearchSubDirectories);
    settings.WriteBool(section, "hiddenfiles", AddHiddenFiles);
    settings.WriteBool(section, "filtersinglefiles", ApplyFilterForSingleFiles);
    settings.WriteString(section, "initialdir_search", LastFolder);
    if (ShowFilterOptOnlyTextFiles)
        settings.WriteBool(section, "onlytextfiles", AddOnlyTextFiles);

    if (AllowColumnCustomization) {
        StoreColumnVisibility();
        TStrArray pieces;
        for (const int32_t index : ColumnOrder) {
            const TFileListViewColumnInfo& info = m_columnInfos[size_t(index)];
            pieces.push_back(ColumnTypeToKey(info.ColumnType, info.CustomIndex) + (info.Visible ? "=1" : "=0"));
        }
        if (!pieces.empty())
            settings.WriteString(section, "columns", JoinPieces(pieces));
    }

    if (withColumnWidths) {
        StoreColumnWidths();
        TStrArray pieces;
        for (const TFileListViewColumnInfo& info : m_columnInfos)
            if (info.Width != info.DefaultWidth)
                pieces.push_back(ColumnTypeToKey(info.ColumnType, info.CustomIndex) + "=" + std::to_string(info.Width));
        if (!pieces.empty())
            settings.WriteString(section, "columnwidths", JoinPieces(pieces));
    }
}

void TFileListViewCore::LoadFileListSettings(const TDocINI& settings, const std::string& section)
{
    // 1-2: the filters.
    TFileExtensionFilterObj& extensionFilter = FileExtensionFilter();
    extensionFilter.SetCurrentExtensions(
        settings.ReadString(section, "filter_extension", extensionFilter.GetCurrentExtensionsText(",")));
    TFileNameFilterObj& nameFilter = FileNameFilter();
    const bool matchCase = settings.ReadBool(section, "filter_name_matchcase", nameFilter.FilterStrMatchCase);
    const bool isRegex = settings.ReadBool(section, "filter_name_regex", nameFilter.FilterStrIsRegex);
    nameFilter.SetFilter(settings.ReadString(section, "filter_name", nameFilter.FilterStr), isRegex, matchCase);

    // 3-4: the adding switches and the last folder.
    SearchSubDirectories = settings.ReadBool(section, "subdirectories", SearchSubDirectories);
    AddHiddenFiles = settings.ReadBool(section, "hiddenfiles", AddHiddenFiles);
    ApplyFilterForSingleFiles = settings.ReadBool(section, "filtersinglefiles", ApplyFilterForSingleFiles);
    if (ShowFilterOptOnlyTextFiles)
        AddOnlyTextFiles = settings.ReadBool(section, "onlytextfiles", AddOnlyTextFiles);
    const std::string folder = settings.ReadString(section, "initialdir_search", "");
    if (!folder.empty() && FolderExists(folder))
        LastFolder = folder;

    // 5: the column choice.
    bool columnsApplied = false;
    const std::string columns = AllowColumnCustomization ? settings.ReadString(section, "columns", "") : "";
    if (!columns.empty()) {
        TStrArray pieces;
        Explode(pieces, "|", columns);
        const TIntArray previousOrder = ColumnOrder;
        const TIntArray previousVisible = VisibleColumns;
        ColumnOrder.clear();
        std::set<int32_t> mentioned;
        for (const std::string& piece : pieces) {
            std::string_view key;
            int32_t number = 0;
            TFileListViewColumnType columnType = flvColNone;
            int32_t customIndex = 0;
            if (!SplitPiece(piece, key, number) || !KeyToColumnType(key, columnType, customIndex))
                continue;
            const int32_t index = FindColumnInfo(columnType, customIndex, false);
            // A column named twice would be shown twice: the first mention holds.
            if (index < 0 || !m_columnInfos[size_t(index)].Offered || !mentioned.insert(index).second)
                continue;
            ColumnOrder.push_back(index);
            m_columnInfos[size_t(index)].Visible = number == 1;
            columnsApplied = true;
        }
        for (size_t i = 0; i < m_columnInfos.size(); ++i)
            if (m_columnInfos[i].Offered && !mentioned.contains(int32_t(i)))
                ColumnOrder.push_back(int32_t(i));
        VisibleColumns.clear();
        for (size_t p = 0; p < ColumnOrder.size(); ++p) {
            TFileListViewColumnInfo& info = m_columnInfos[size_t(ColumnOrder[p])];
            info.Position = int32_t(p);
            if (info.Visible)
                VisibleColumns.push_back(ColumnOrder[p]);
        }
        SetReadOutForVisibleColumns();
        // A value whose pieces all fail still reorders the columns into their registered order;
        // the list view must then show that order too.
        columnsApplied = columnsApplied || ColumnOrder != previousOrder || VisibleColumns != previousVisible;
    }

    // 6: the widths, whatever the column customisation.
    bool widthsApplied = false;
    const std::string widths = settings.ReadString(section, "columnwidths", "");
    if (!widths.empty()) {
        TStrArray pieces;
        Explode(pieces, "|", widths);
        for (const std::string& piece : pieces) {
            std::string_view key;
            int32_t width = 0;
            TFileListViewColumnType columnType = flvColNone;
            int32_t customIndex = 0;
            if (!SplitPiece(piece, key, width) || width < kMinStoredWidth || width > kMaxStoredWidth
                || !KeyToColumnType(key, columnType, customIndex))
                continue;
            const int32_t index = FindColumnInfo(columnType, customIndex, false);
            if (index < 0)
                continue;
            m_columnInfos[size_t(index)].Width = width;
            widthsApplied = true;
        }
    }

    if (columnsApplied)
        RebuildColumns(true, true, true);
    else if (widthsApplied)
        RebuildColumns(false, true, false);
}

void TFileListViewCore::ResetFileListSettings()
{
    SearchSubDirectories = true;
    AddHiddenFiles = false;
    ApplyFilterForSingleFiles = false;
    AddOnlyTextFiles = AddOnlyTextFilesDefault;
    FileExtensionFilter().ResetExtensions();
    FileNameFilter().ResetFilter();
    bool widthChanged = false;
    for (TFileListViewColumnInfo& info : m_columnInfos)
        if (info.Width != info.DefaultWidth) {
            info.Width = info.DefaultWidth;
            widthChanged = true;
        }
    if (AllowColumnCustomization) {
        TFileListViewColumnVisInfoArray order;
        GetDefaultColumnOrder(order);
        ApplyColumnOrder(false, true, order);
        RebuildColumns(true, true, true);
    } else if (widthChanged)
        RebuildColumns(false, true, false);
}

} // namespace rs
