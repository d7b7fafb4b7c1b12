// The records of the file list: one item per file or folder, the 73 column kinds with their column
// table entries and the exchange records of the columns dialog, and the list's table of user-visible
// texts. The historical spelling AllowDublicates is kept: callers set the option by that name.
#pragma once

#include "filelist/FileListViewInfo.h"
#include "foundation/KVLBasic.h"
#include "platform/DateTime.h"
#include "platform/LargeBuffers.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rs {

// One file or folder of the list. An item's index is its position in the store.
struct TFileListViewItem
{
    int32_t ID = 0;
    std::string FileName; // without its folder
    std::string FilePath; // as given when added; the key of the duplicate test
    std::string Ext; // without dot, upper case; "DIR" for a folder
    std::string SortKeyText;
    int32_t PathLength = 0; // in UTF-8 characters
    int32_t FolderLevel = 0; // "/" in the path minus one, 0 when there is none
    int64_t FileSize = 0;
    int64_t SortKeyInt = 0;
    TDateTime FileDate = 0; // last write time, local, in two-second steps
    double SortKeyFloat = 0;
    int32_t IconIndex = -1;
    TStrArray CustomStrColumns;
    TInt64Array CustomIntColumns;
    // Indexes into the nine information arrays: >= 0 the entry, -1 and -2 as the adding rules say.
    int32_t FolderInfoIndex = -2;
    int32_t VolumeInfoIndex = -1;
    int32_t TextInfoIndex = -1;
    int32_t AudioInfoIndex = -1;
    int32_t VideoInfoIndex = -1;
    int32_t ImageInfoIndex = -1;
    int32_t DocumentInfoIndex = -1;
    int32_t AttributeInfoIndex = -1;
    int32_t CheckSumInfoIndex = -1;
    int32_t FileType = 0; // a TFileCategory; 0 (Folder) for a folder
    bool Hidden = false;
    bool ReadOnly = false;
    TDateTime DateCreated = 0;
    TDateTime DateAccessed = 0;
    TDateTime DateModified = 0;
    int32_t Status = 0; // a FileStatus
    // Why a conversion failed, where it is known: a number of the list's reason texts (0: none), so
    // that an item of a long list that converted pays no text of its own for it.
    int32_t StatusReasonId = 0;
    bool IsFolder = false;
    int32_t SortPosition = 0;
    bool Checked = false;
    // The engine's binary test found text when a search added the file.
    bool TextTested = false;
    // A search with the text test left to the run that converts the file (DeferTextTest) found it:
    // that run leaves it out, as if never found, when it is binary.
    bool TextTestDeferred = false;
    // A search found the file, or a batch run's command line named it (AddFoundFile): its identity
    // below is what that look saw, which a batch run that starts moments after takes instead of
    // looking again.
    bool FoundBySearch = false;
    // The identity of the file at the path when it was added (0 for a folder, or where none was known).
    uint64_t FoundDevice = 0;
    uint64_t FoundInode = 0;
};
// The store: a long list's items fill hundreds of megabytes, which come in huge pages (see
// TLargeArrayAllocator).
using TFileListViewItems = std::vector<TFileListViewItem, TLargeArrayAllocator<TFileListViewItem>>;

// The column kinds; the ordinal is the kind's number.
enum TFileListViewColumnType : int32_t {
    flvColNone,
    flvColName,
    flvColExt,
    flvColType,
    flvColSize,
    flvColDate,
    flvColPath,
    flvColFolder,
    flvColNumbering,
    flvColFileCountDirect,
    flvColFolderCountDirect,
    flvColFileCountAll,
    flvColFolderCountAll,
    flvColPathLength,
    flvColFolderLevel,
    flvColFolderDeepness,
    flvColVolumeName,
    flvColDateModified,
    flvColDateAccessed,
    flvColDateCreated,
    flvColTextEncoding,
    flvColTextBOM,
    flvColTextEncodingWithBOM,
    flvColTextLineBreakType,
    flvColTextLineCount,
    flvColTextCharCount,
    flvColTextWordCount,
    flvColImageWidth,
    flvColImageHeight,
    flvColImageAspectRatio,
    flvColImageColorDepth,
    flvColImageResHoriz,
    flvColImageResVert,
    flvColImageImgCount,
    flvColAudioArtist,
    flvColAudioTitle,
    flvColAudioAlbum,
    flvColAudioTrack,
    flvColAudioDiscNumber,
    flvColAudioDuration,
    flvColAudioYear,
    flvColAudioGenre,
    flvColAudioComment,
    flvColAudioSampleRate,
    flvColAudioBitRate,
    flvColAudioChannels,
    flvColVideoWidth,
    flvColVideoHeight,
    flvColVideoAspectRatio,
    flvColVideoDuration,
    flvColVideoFPS,
    flvColDocumentAuthor,
    flvColDocumentTitle,
    flvColDocumentPageCount,
    flvColAttributeHidden,
    flvColAttributeReadOnly,
    flvColAttributeRating,
    flvColAttributeLink,
    flvColCheckSumMD5,
    flvColCheckSumCRC32,
    flvColCheckSumCRC32B,
    flvColCheckSumSHA1,
    flvColCheckSumSHA2_224,
    flvColCheckSumSHA2_256,
    flvColCheckSumSHA2_384,
    flvColCheckSumSHA2_512,
    flvColCombinedWidth,
    flvColCombinedHeight,
    flvColCombinedAspectRatio,
    flvColCombinedDuration,
    flvColStatus,
    flvColCustomStr,
    flvColCustomInt,
    flvColCustomDynamicContent,
    flvColMax,
};

// The digest slot of a checksum column in TFileListViewCheckSumInfo (MD5 is slot 0; the columns
// follow the slots in order).
inline constexpr size_t CheckSumSlot(TFileListViewColumnType type)
{
    return size_t(int32_t(type) - int32_t(flvColCheckSumMD5));
}

// A column is named everywhere by its kind and custom index.
struct TFileListViewColumnTypeIndexRec
{
    TFileListViewColumnType ColumnType = flvColNone;
    int32_t CustomIndex = 0;
    friend bool operator==(const TFileListViewColumnTypeIndexRec&, const TFileListViewColumnTypeIndexRec&) = default;
};
using TFileListViewColumnTypeIndexRecArr = std::vector<TFileListViewColumnTypeIndexRec>;

enum TFileListViewFormatType : int32_t {
    flvFormatDefault,
    flvFormatShowOption,
    flvFormatSecToHMS,
    flvFormatSecToMSorHMS,
    flvFormatBytesToBestUnit,
    flvFormatFileDate,
    flvFormatLeadingZeros2,
    flvFormatLeadingZeros3,
    flvFormatLeadingZeros4,
    flvFormatPercentFromInt,
};

enum TFileListViewEditType : int32_t { flvEditNone, flvEditText, flvEditDropDown, flvEditDropDownList };

// One registered column. Its index in the column table never changes.
struct TFileListViewColumnInfo
{
    int32_t Tag = 0;
    TFileListViewColumnType ColumnType = flvColNone;
    std::string Caption;
    int32_t CustomIndex = 0;
    int32_t DefaultWidth = 0;
    int32_t Width = 0;
    bool DefaultVisible = false;
    bool Visible = false;
    int32_t DefaultPosition = 0;
    int32_t Position = 0;
    TAlignment Alignment = taLeftJustify;
    TFileListViewFormatType FormatType = flvFormatDefault;
    TFileListViewEditType EditType = flvEditNone;
    TStrArray DropDownTexts;
    bool Offered = false;
};
using TFileListViewColumnInfos = std::vector<TFileListViewColumnInfo>;

// The columns dialog receives and returns the offered columns in this form, in column order.
struct TFileListViewColumnVisInfoRec
{
    int32_t ColumnInfoIndex = 0;
    bool Visible = false;
    friend bool operator==(const TFileListViewColumnVisInfoRec&, const TFileListViewColumnVisInfoRec&) = default;
};
using TFileListViewColumnVisInfoArray = std::vector<TFileListViewColumnVisInfoRec>;

// One cell of the list: which item, row and column, and what it shows. -1 and empty where there is
// no such cell; ListItem is the row (-1 for none).
struct TFileListViewCellInfo
{
    int32_t ID = -1;
    int32_t Tag = -1;
    int32_t Row = -1;
    int32_t ColumnPosition = -1;
    int32_t ColumnInfoIndex = -1;
    int32_t ListItem = -1;
    TFileListViewColumnType ColumnType = flvColNone;
    TFileListViewEditType EditType = flvEditNone;
    TFileListViewFormatType FormatType = flvFormatDefault;
    std::string Text;
};

// One condition of the in-list filter. The two unnamed fields are not read by the filter; a value
// kind other than 0 skips the condition.
struct TFileListViewFilterRec
{
    TFileListViewColumnType ColumnType = flvColNone;
    int32_t Reserved1 = 0;
    std::string FilterText;
    int32_t Reserved2 = 0;
    int32_t MatchMode = 0; // 0 equal, 1 contains, 2 starts with, 3 regular expression
    bool IgnoreCase = false;
    int32_t ValueKind = 0;
};
using TFileListViewFilterArray = std::vector<TFileListViewFilterRec>;

// The list's user-visible texts; the English defaults, where there are any, are stored by the list's
// constructor, and the language-aware list fills the rest from the text table.
struct TFileListViewStrRes
{
    std::string StrOk, StrCancel;
    std::string StrYes, StrNo;
    std::string StrReset, StrResetToDefault;
    std::string StrFileList, StrFileLists;
    std::string StrSearchSubDirs;
    std::string StrSearchFolder;
    std::string StrAddFilesFromFolder;
    std::string StrAddFiles;
    std::string StrError, StrDirectoryNotFound;
    std::string StrCurrentFolder, StrSearchedFiles, StrSearchedFolders, StrFound, StrLastFound;
    std::string StrNote;
    std::string StrFilterChangedQuestion1, StrFilterChangedQuestion2;
    std::string StrOpen, StrOpenContainingFolder, StrImportFileList, StrExportFileList, StrRemoveAll, StrRemoveSelected,
        StrRemoveNotSelected, StrRemoveNonexistentFiles, StrRemoveFilesWithStatus, StrRemoveFilesWithNotStatus,
        StrCopyToClipboard, StrProperties;
    std::string StrFilter, StrName, StrExtension, StrFormat, StrOptions, StrInterpretAsRegex,
        StrFilterDesMultiCommaSemicolon, StrIncludeHiddenFilesAndFolders, StrApplyFilterOnlyForFolderSearch,
        StrApplyFilterAlsoForSingleFiles, StrMatchCase, StrOnlyTextFiles;
    std::string StrAddFilesDialogTitle;
    std::string StrSearchDialogCaption;
    std::string StrUpdateFileListAfterFilterChange, StrAlways, StrAsk, StrNever, StrSettings, StrUpdate, StrApplication;
    std::string StrColumn, StrCategory;
    std::string StrColumns;
    std::string StrDocuments, StrImages, StrCheckSums, StrVideos, StrAudioFiles, StrAttributes;
    std::string StrDataMedium;
    std::string StrColors;
    std::string StrTextFile, StrTextFiles, StrAllFiles;
    std::array<std::string, 13> CategoryNames;
    std::array<std::string, 13> CategoryNamesPlural;
};

} // namespace rs
