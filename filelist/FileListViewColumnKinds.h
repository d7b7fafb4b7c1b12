// What the file list knows of each column kind, described once: its default column, its caption in
// the loaded language, its category in the columns dialog, the readers that fill it, the text of its
// cells, its sort key and what the in-list filter tests. The table itself is in
// FileListViewColumns.cpp; a new column kind is one entry there (and its name in
// TFileListViewColumnType).
#pragma once

#include "filelist/FileListViewReaders.h"
#include "filelist/FileListViewTypes.h"

#include <cstdint>
#include <span>
#include <string>

namespace rs {

class TFileListViewCore;

// The groups of the columns dialog; the language-aware list names them.
enum TFileListViewColumnCategory : int32_t {
    flvCatOther, // the combined kinds, and any kind without a group
    flvCatFile,
    flvCatTypeAndSize,
    flvCatDate,
    flvCatFolder,
    flvCatNumbering,
    flvCatVolume,
    flvCatText,
    flvCatImage,
    flvCatAudio,
    flvCatVideo,
    flvCatDocument,
    flvCatAttribute,
    flvCatCheckSum,
    flvCatStatus,
    flvCatCustom,
};

// How a sort compares the keys of a kind: the item's SortKeyInt, SortKeyText or SortKeyFloat.
enum TFileListViewSortKeyKind : int32_t { flvKeyInteger, flvKeyText, flvKeyFloat };

// What a cell's text is made from: the list, the item and its index, the column, and the item's
// information entries (nullptr where the item has none).
struct TFileListViewCellSource
{
    TFileListViewCore& List;
    TFileListViewItem& Item;
    int32_t ItemIndex;
    const TFileListViewColumnInfo& Column;
    const TFileListViewFolderInfo* Folder;
    const TFileListViewVolumeInfo* Volume;
    const TFileListViewTextInfo* Text;
    const TFileListViewAudioInfo* Audio;
    const TFileListViewVideoInfo* Video;
    const TFileListViewImageInfo* Image;
    const TFileListViewDocumentInfo* Document;
    const TFileListViewAttributeInfo* Attribute;
    const TFileListViewCheckSumInfo* CheckSum;
};

// What a sort key is made from besides the item: the list, the kind and the custom index sorted by.
struct TFileListViewSortSource
{
    TFileListViewCore& List;
    TFileListViewColumnType Type;
    int32_t CustomIndex;
};

struct TFileListViewColumnKind
{
    TFileListViewColumnType Type = flvColNone;
    // The column the list registers for the kind from its start, in the order of the table: English
    // caption, width and alignment. The custom kinds have no caption: their columns come from
    // AddColumnEx only.
    const char* Caption = nullptr;
    int32_t Width = 0;
    TAlignment Alignment = taLeftJustify;
    // The caption in the loaded language: a text id, joined with a blank to a second one where there
    // is one, or a text that is the same in every language. Neither: the caption stays as it is.
    int32_t CaptionId = -1;
    int32_t SecondCaptionId = -1;
    const char* FixedCaption = nullptr;
    TFileListViewColumnCategory Category = flvCatOther;
    // Names, paths, sizes, dates and measures with units read left to right in every language.
    bool LeftToRight = false;
    // The readers whose information the column shows: a set of ReaderBit(kind).
    uint32_t Readers = 0;
    // The text of a row's cell; never empty while the information is missing (see each entry).
    std::string (*CellText)(const TFileListViewCellSource& cell) = nullptr;
    // The plain text of the cell under the mouse: PlainIsCellText takes the cell's own text; else
    // PlainText, and "?" for a kind without one.
    bool PlainIsCellText = false;
    std::string (*PlainText)(const TFileListViewCore& list, const TFileListViewItem& item, int32_t customIndex)
        = nullptr;
    // The key of a sort by the column, filled into the item once before the sort; no function: the
    // column does not sort.
    TFileListViewSortKeyKind KeyKind = flvKeyInteger;
    void (*SortKey)(const TFileListViewSortSource& sort, TFileListViewItem& item, int32_t itemIndex) = nullptr;
    // The text the in-list filter tests (nullptr where the item has none); no function: the filter
    // passes the condition over.
    const std::string* (*FilterText)(const TFileListViewCore& list, const TFileListViewItem& item) = nullptr;
};

constexpr uint32_t ReaderBit(TFileListViewReaderKind kind) { return uint32_t(1) << uint32_t(kind); }

// Every described kind, the registered ones first in the order of the list's column table.
[[nodiscard]] std::span<const TFileListViewColumnKind> FileListViewColumnKinds();
// The description of a kind, or nullptr for flvColNone, flvColMax and numbers that name no kind.
[[nodiscard]] const TFileListViewColumnKind* FileListViewColumnKindOf(int32_t type);

} // namespace rs
