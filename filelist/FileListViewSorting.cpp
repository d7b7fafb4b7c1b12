// Sorting, rearranging and the in-list filter of the file list. The order of the rows is the order
// of the item store, so sorting and dragging rows reorder the store itself.
//
// Sorting computes every item's key once, before any comparison, so that a comparison is a plain
// integer, byte or floating comparison. A stable sort (the list's default) orders an index
// permutation with a merge sort and then moves every record once: equal keys keep their previous
// order in both directions, at n log n cost whatever the number of equal keys. Keys that are not a
// number take a fixed place after all numbers, so they cannot break the ordering.
#include "filelist/FileListViewCore.h"

#include "platform/Utf8.h"
#include "textengine/KVLRegExprHelpers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

namespace rs {

namespace {

    enum TSortKeyKind { skInteger, skText, skFloat };

    // The upper-cased key into the item's key field. Plain ASCII, most names, is mapped here in the
    // field's own buffer; anything else goes through the full Unicode mapping.
    void UpperKey(std::string_view text, std::string& key)
    {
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

    template <class T> const T* Entry(const std::vector<T>& entries, int32_t index)
    {
        return index >= 0 && size_t(index) < entries.size() ? &entries[size_t(index)] : nullptr;
    }

    // Numbers before not-a-number; among numbers the direction's order.
    bool FloatLess(double a, double b, bool ascending)
    {
        const bool aNan = std::isnan(a);
        const bool bNan = std::isnan(b);
        if (aNan || bNan)
            return !aNan && bNan;
        return ascending ? a < b : b < a;
    }

    // Eight bytes of a text from a byte position on as an unsigned big-endian number, zero-padded: a
    // smaller number means a smaller text byte-wise, an equal one needs the rest compared.
    uint64_t TextPrefix(std::string_view text, size_t from)
    {
        uint64_t prefix = 0;
        for (size_t k = from; k < from + 8; ++k)
            prefix = prefix << 8 | (k < text.size() ? uint8_t(text[k]) : 0);
        return prefix;
    }

    // A copy of the item's keys only: the pivot needs nothing else.
    TFileListViewItem PivotOf(const TFileListViewItem& item)
    {
        TFileListViewItem pivot;
        pivot.SortKeyInt = item.SortKeyInt;
        pivot.SortKeyText = item.SortKeyText;
        pivot.SortKeyFloat = item.SortKeyFloat;
        return pivot;
    }

} // namespace

// ---- Keys ----

void TFileListViewCore::FillSortKeys(
    TFileListViewColumnType columnType, int32_t customIndex, int32_t& keyKind, bool& valid)
{
    valid = true;
    const auto each = [&](TSortKeyKind kind, auto&& fill) {
        keyKind = kind;
        for (int32_t i = 0; i < GetItemCount(); ++i)
            fill(FileItems[size_t(i)], i);
    };
    const auto folderKey = [&](int32_t TFileListViewFolderInfo::*field) {
        each(skInteger, [&](TFileListViewItem& item, int32_t) {
            const TFileListViewFolderInfo* e = Entry(FolderInfos, item.FolderInfoIndex);
            item.SortKeyInt = e ? e->*field : 0;
        });
    };
    const auto textKey = [&](auto&& value) {
        each(skInteger, [&](TFileListViewItem& item, int32_t) {
            const TFileListViewTextInfo* e = Entry(TextInfos, item.TextInfoIndex);
            item.SortKeyInt = e ? value(*e) : -1;
        });
    };
    const auto imageKey = [&](int32_t TFileListViewImageInfo::*field) {
        each(skInteger, [&](TFileListViewItem& item, int32_t) {
            const TFileListViewImageInfo* e = Entry(ImageInfos, item.ImageInfoIndex);
            item.SortKeyInt = e ? e->*field : -1;
        });
    };
    const auto audioText = [&](std::string TFileListViewAudioInfo::*field) {
        each(skText, [&](TFileListViewItem& item, int32_t) {
            const TFileListViewAudioInfo* e = Entry(AudioInfos, item.AudioInfoIndex);
            item.SortKeyText = e ? e->*field : std::string();
        });
    };
    const auto videoFloat = [&](double TFileListViewVideoInfo::*field) {
        each(skFloat, [&](TFileListViewItem& item, int32_t) {
            const TFileListViewVideoInfo* e = Entry(VideoInfos, item.VideoInfoIndex);
            item.SortKeyFloat = e ? e->*field : 0;
        });
    };
    const auto videoInt = [&](int32_t TFileListViewVideoInfo::*field) {
        each(skInteger, [&](TFileListViewItem& item, int32_t) {
            const TFileListViewVideoInfo* e = Entry(VideoInfos, item.VideoInfoIndex);
            item.SortKeyInt = e ? e->*field : -1;
        });
    };
    const auto combinedInt
        = [&](int32_t TFileListViewImageInfo::*imageField, int32_t TFileListViewVideoInfo::*videoField) {
              each(skInteger, [&](TFileListViewItem& item, int32_t) {
                  const TFileListViewImageInfo* image = Entry(ImageInfos, item.ImageInfoIndex);
                  const TFileListViewVideoInfo* video = Entry(VideoInfos, item.VideoInfoIndex);
                  item.SortKeyInt = image ? image->*imageField : video ? video->*videoField : -1;
              });
          };

    switch (columnType) {
    case flvColName:
        return each(skText, [&](TFileListViewItem& item, int32_t) { UpperKey(item.FileName, item.SortKeyText); });
    case flvColExt:
        return each(skText, [&](TFileListViewItem& item, int32_t) { UpperKey(item.Ext, item.SortKeyText); });
    case flvColType:
        return each(skInteger, [&](TFileListViewItem& item, int32_t) { item.SortKeyInt = item.FileType; });
    case flvColSize:
        return each(skInteger, [&](TFileListViewItem& item, int32_t) { item.SortKeyInt = item.FileSize; });
    case flvColDate:
        return each(skFloat, [&](TFileListViewItem& item, int32_t) { item.SortKeyFloat = item.FileDate; });
    case flvColPath:
        return each(skText, [&](TFileListViewItem& item, int32_t) { UpperKey(item.FilePath, item.SortKeyText); });
    case flvColFolder:
        return each(skText, [&](TFileListViewItem& item, int32_t) {
            item.SortKeyText = UTF8UpperCase(PathFolderName(item.FilePath, FolderColumnLevel));
        });
    case flvColNumbering:
        return each(skInteger, [&](TFileListViewItem& item, int32_t) { item.SortKeyInt = 0; });
    case flvColFileCountDirect:
        return folderKey(&TFileListViewFolderInfo::FileCountDirect);
    case flvColFolderCountDirect:
        return folderKey(&TFileListViewFolderInfo::FolderCountDirect);
    case flvColFileCountAll:
        return folderKey(&TFileListViewFolderInfo::FileCountAll);
    case flvColFolderCountAll:
        return folderKey(&TFileListViewFolderInfo::FolderCountAll);
    case flvColFolderDeepness:
        return folderKey(&TFileListViewFolderInfo::FolderDeepness);
    case flvColPathLength:
        return each(skInteger, [&](TFileListViewItem& item, int32_t) { item.SortKeyInt = item.PathLength; });
    case flvColFolderLevel:
        return each(skInteger, [&](TFileListViewItem& item, int32_t) { item.SortKeyInt = item.FolderLevel; });
    case flvColVolumeName:
        return each(skText, [&](TFileListViewItem& item, int32_t) {
            const TFileListViewVolumeInfo* e = Entry(VolumeInfos, item.VolumeInfoIndex);
            item.SortKeyText = e ? e->VolumeName : std::string();
        });
    case flvColDateModified:
        return each(skFloat, [&](TFileListViewItem& item, int32_t) { item.SortKeyFloat = item.DateModified; });
    case flvColDateAccessed:
        return each(skFloat, [&](TFileListViewItem& item, int32_t) { item.SortKeyFloat = item.DateAccessed; });
    case flvColDateCreated:
        return each(skFloat, [&](TFileListViewItem& item, int32_t) { item.SortKeyFloat = item.DateCreated; });
    case flvColTextEncoding:
        return textKey([](const TFileListViewTextInfo& e) { return int64_t(e.Encoding); });
    case flvColTextBOM:
        return textKey([](const TFileListViewTextInfo& e) { return int64_t(e.BOM ? 1 : 0); });
    case flvColTextEncodingWithBOM:
        return textKey([](const TFileListViewTextInfo& e) { return int64_t(e.Encoding) * 10 + (e.BOM ? 1 : 0); });
    case flvColTextLineBreakType:
        return textKey([](const TFileListViewTextInfo& e) { return int64_t(e.LineBreak); });
    case flvColTextLineCount:
        return textKey([](const TFileListViewTextInfo& e) { return int64_t(e.Lines); });
    case flvColTextCharCount:
        return textKey([](const TFileListViewTextInfo& e) { return int64_t(e.Chars); });
    case flvColTextWordCount:
        return textKey([](const TFileListViewTextInfo& e) { return int64_t(e.Words); });
    case flvColImageWidth:
        return imageKey(&TFileListViewImageInfo::Width);
    case flvColImageHeight:
        return imageKey(&TFileListViewImageInfo::Height);
    case flvColImageColorDepth:
        return imageKey(&TFileListViewImageInfo::ColorDepth);
    case flvColImageResHoriz:
        return imageKey(&TFileListViewImageInfo::ResolutionHorizontal);
    case flvColImageResVert:
        return imageKey(&TFileListViewImageInfo::ResolutionVertical);
    case flvColImageImgCount:
        return imageKey(&TFileListViewImageInfo::ImageCount);
    case flvColImageAspectRatio:
        return each(skFloat, [&](TFileListViewItem& item, int32_t) {
            const TFileListViewImageInfo* e = Entry(ImageInfos, item.ImageInfoIndex);
            item.SortKeyFloat = e ? e->AspectRatioFactor : 0;
        });
    case flvColAudioArtist:
        return audioText(&TFileListViewAudioInfo::Artist);
    case flvColAudioTitle:
        return audioText(&TFileListViewAudioInfo::Title);
    case flvColAudioAlbum:
        return audioText(&TFileListViewAudioInfo::Album);
    case flvColAudioTrack:
        return audioText(&TFileListViewAudioInfo::Track);
    case flvColAudioDiscNumber:
        return audioText(&TFileListViewAudioInfo::DiscNumber);
    case flvColAudioYear:
        return audioText(&TFileListViewAudioInfo::Year);
    case flvColAudioGenre:
        return audioText(&TFileListViewAudioInfo::Genre);
    case flvColAudioComment:
        return audioText(&TFileListViewAudioInfo::Comment);
    case flvColAudioDuration:
        return each(skFloat, [&](TFileListViewItem& item, int32_t) {
            const TFileListViewAudioInfo* e = Entry(AudioInfos, item.AudioInfoIndex);
            item.SortKeyFloat = e ? e->Duration : 0;
        });
    case flvColAudioSampleRate:
    case flvColAudioBitRate:
        return each(skInteger, [&](TFileListViewItem& item, int32_t) {
            const TFileListViewAudioInfo* e = Entry(AudioInfos, item.AudioInfoIndex);
            item.SortKeyInt = !e ? 0 : columnType == flvColAudioSampleRate ? e->SampleRate : e->BitRate;
        });
    case flvColAudioChannels:
        return each(skInteger, [&](TFileListViewItem& item, int32_t) {
            const TFileListViewAudioInfo* e = Entry(AudioInfos, item.AudioInfoIndex);
            item.SortKeyInt = e ? int64_t(e->Channels) : -1;
        });
    case flvColVideoWidth:
        return videoInt(&TFileListViewVideoInfo::Width);
    case flvColVideoHeight:
        return videoInt(&TFileListViewVideoInfo::Height);
    case flvColVideoAspectRatio:
        return videoFloat(&TFileListViewVideoInfo::AspectRatioFactor);
    case flvColVideoDuration:
        return videoFloat(&TFileListViewVideoInfo::Duration);
    case flvColVideoFPS:
        return videoFloat(&TFileListViewVideoInfo::FramesPerSecond);
    case flvColDocumentAuthor:
    case flvColDocumentTitle:
        return each(skText, [&](TFileListViewItem& item, int32_t) {
            const TFileListViewDocumentInfo* e = Entry(DocumentInfos, item.DocumentInfoIndex);
            item.SortKeyText = !e ? std::string() : columnType == flvColDocumentAuthor ? e->Author : e->Title;
        });
    case flvColDocumentPageCount:
        return each(skInteger, [&](TFileListViewItem& item, int32_t) {
            const TFileListViewDocumentInfo* e = Entry(DocumentInfos, item.DocumentInfoIndex);
            item.SortKeyInt = e ? e->PageCount : -1;
        });
    case flvColAttributeHidden:
        return each(skInteger, [&](TFileListViewItem& item, int32_t) { item.SortKeyInt = item.Hidden ? 1 : 0; });
    case flvColAttributeReadOnly:
        return each(skInteger, [&](TFileListViewItem& item, int32_t) { item.SortKeyInt = item.ReadOnly ? 1 : 0; });
    case flvColAttributeRating:
        return each(skInteger, [&](TFileListViewItem& item, int32_t) {
            const TFileListViewAttributeInfo* e = Entry(AttributeInfos, item.AttributeInfoIndex);
            item.SortKeyInt = e ? e->Rating : -1;
        });
    case flvColAttributeLink:
        return each(skText, [&](TFileListViewItem& item, int32_t) {
            const TFileListViewAttributeInfo* e = Entry(AttributeInfos, item.AttributeInfoIndex);
            item.SortKeyText = e ? e->Link : std::string();
        });
    case flvColCheckSumMD5:
    case flvColCheckSumCRC32:
    case flvColCheckSumCRC32B:
    case flvColCheckSumSHA1:
    case flvColCheckSumSHA2_224:
    case flvColCheckSumSHA2_256:
    case flvColCheckSumSHA2_384:
    case flvColCheckSumSHA2_512: {
        const size_t slot = CheckSumSlot(columnType);
        return each(skText, [&](TFileListViewItem& item, int32_t) {
            const TFileListViewCheckSumInfo* e = Entry(CheckSumInfos, item.CheckSumInfoIndex);
            item.SortKeyText = e ? (*e)[slot] : std::string();
        });
    }
    case flvColCombinedWidth:
        return combinedInt(&TFileListViewImageInfo::Width, &TFileListViewVideoInfo::Width);
    case flvColCombinedHeight:
        return combinedInt(&TFileListViewImageInfo::Height, &TFileListViewVideoInfo::Height);
    case flvColCombinedAspectRatio:
        return each(skFloat, [&](TFileListViewItem& item, int32_t) {
            const TFileListViewImageInfo* image = Entry(ImageInfos, item.ImageInfoIndex);
            const TFileListViewVideoInfo* video = Entry(VideoInfos, item.VideoInfoIndex);
            item.SortKeyFloat = image ? image->AspectRatioFactor : video ? video->AspectRatioFactor : 0;
        });
    case flvColCombinedDuration:
        return each(skFloat, [&](TFileListViewItem& item, int32_t) {
            const TFileListViewAudioInfo* audio = Entry(AudioInfos, item.AudioInfoIndex);
            const TFileListViewVideoInfo* video = Entry(VideoInfos, item.VideoInfoIndex);
            item.SortKeyFloat = audio ? audio->Duration : video ? video->Duration : 0;
        });
    case flvColStatus:
        return each(skInteger, [&](TFileListViewItem& item, int32_t) { item.SortKeyInt = item.Status; });
    case flvColCustomStr:
        return each(skText, [&](TFileListViewItem& item, int32_t) {
            item.SortKeyText = customIndex >= 0 && size_t(customIndex) < item.CustomStrColumns.size()
                ? UTF8UpperCase(item.CustomStrColumns[size_t(customIndex)])
                : std::string();
        });
    case flvColCustomInt:
        return each(skInteger, [&](TFileListViewItem& item, int32_t) {
            item.SortKeyInt = customIndex >= 0 && size_t(customIndex) < item.CustomIntColumns.size()
                ? item.CustomIntColumns[size_t(customIndex)]
                : 0;
        });
    case flvColCustomDynamicContent:
        // The handler runs once per item here, not once per comparison.
        return each(skText, [&](TFileListViewItem& item, int32_t i) {
            std::string content = "?";
            if (OnFetchDynamicColumnContent) {
                content.clear();
                OnFetchDynamicColumnContent(this, i, customIndex, item.FilePath, item.ID, content);
            }
            item.SortKeyText = UTF8UpperCase(content);
        });
    default:
        valid = false;
        return;
    }
}

bool TFileListViewCore::KeyLess(const TFileListViewItem& a, const TFileListViewItem& b, bool ascending) const
{
    switch (m_sortKeyKind) {
    case skText:
        return ascending ? a.SortKeyText < b.SortKeyText : b.SortKeyText < a.SortKeyText;
    case skFloat:
        return FloatLess(a.SortKeyFloat, b.SortKeyFloat, ascending);
    default:
        return ascending ? a.SortKeyInt < b.SortKeyInt : b.SortKeyInt < a.SortKeyInt;
    }
}

bool TFileListViewCore::KeyEqual(const TFileListViewItem& a, const TFileListViewItem& b) const
{
    return !KeyLess(a, b, true) && !KeyLess(b, a, true);
}

// ---- Sorting ----

void TFileListViewCore::SortAscending(TFileListViewColumnType columnType, int32_t customIndex)
{
    SortByColumn(columnType, customIndex, true);
}

void TFileListViewCore::SortDescending(TFileListViewColumnType columnType, int32_t customIndex)
{
    SortByColumn(columnType, customIndex, false);
}

void TFileListViewCore::SortByColumn(TFileListViewColumnType columnType, int32_t customIndex, bool ascending)
{
    // A sort during a search would move items whose rows do not exist yet.
    if (SearchRunning)
        return;
    // 1.
    const int32_t count = GetItemCount();
    if (count < 2)
        return;
    // 2.
    bool valid = false;
    int32_t keyKind = skInteger;
    FillSortKeys(columnType, customIndex, keyKind, valid);
    if (!valid)
        return;
    m_sortKeyKind = keyKind;
    // 3. Every item remembers where it stood, so that the view can keep its rows on their items.
    for (int32_t i = 0; i < count; ++i)
        FileItems[size_t(i)].SortPosition = i;
    // 4, 5.
    if (SortStable) {
        ReorderItems(StableOrder(ascending));
    } else {
        TIntArray newIndexOfOld(static_cast<size_t>(count));
        BeginReorderItems();
        if (ascending)
            QuickSortAscending(0, count - 1);
        else
            QuickSortDescending(0, count - 1);
        for (int32_t i = 0; i < count; ++i)
            newIndexOfOld[size_t(FileItems[size_t(i)].SortPosition)] = i;
        TIntArray recent;
        for (const int32_t index : RecentlyAddedItems)
            recent.push_back(newIndexOfOld[size_t(index)]);
        RecentlyAddedItems = std::move(recent);
        EndReorderItems(m_filterOn ? TIntArray() : newIndexOfOld);
    }
    // 6.
    if (m_filterOn)
        ApplyFilter();
    // 7.
    if (OnSortingDone)
        OnSortingDone(this);
}

// The keys sit beside their item indexes in one array, so that the merge sort compares neighbours in
// memory instead of reaching into every item record.
TIntArray TFileListViewCore::StableOrder(bool ascending) const
{
    const auto sorted = [&](auto keys, auto less) {
        std::stable_sort(
            keys.begin(), keys.end(), [&](const auto& a, const auto& b) { return less(a.first, b.first); });
        TIntArray order;
        order.reserve(keys.size());
        for (const auto& key : keys)
            order.push_back(key.second);
        return order;
    };
    const int32_t count = GetItemCount();
    switch (m_sortKeyKind) {
    case skText: {
        // The first sixteen bytes as two big-endian numbers (zero-padded) decide most comparisons
        // without reaching into the key texts; only equal beginnings compare the whole texts.
        struct TKey
        {
            uint64_t high;
            uint64_t low;
            int32_t index;
        };
        std::vector<TKey> keys;
        keys.reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i) {
            const std::string& text = FileItems[size_t(i)].SortKeyText;
            keys.push_back({ TextPrefix(text, 0), TextPrefix(text, 8), i });
        }
        const auto less = [this](const TKey& a, const TKey& b) {
            if (a.high != b.high)
                return a.high < b.high;
            if (a.low != b.low)
                return a.low < b.low;
            return FileItems[size_t(a.index)].SortKeyText < FileItems[size_t(b.index)].SortKeyText;
        };
        if (ascending)
            std::stable_sort(keys.begin(), keys.end(), less);
        else
            std::stable_sort(keys.begin(), keys.end(), [&](const TKey& a, const TKey& b) { return less(b, a); });
        TIntArray order;
        order.reserve(keys.size());
        for (const TKey& key : keys)
            order.push_back(key.index);
        return order;
    }
    case skFloat: {
        std::vector<std::pair<double, int32_t>> keys;
        keys.reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i)
            keys.emplace_back(FileItems[size_t(i)].SortKeyFloat, i);
        return sorted(std::move(keys), [ascending](double a, double b) { return FloatLess(a, b, ascending); });
    }
    default: {
        std::vector<std::pair<int64_t, int32_t>> keys;
        keys.reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i)
            keys.emplace_back(FileItems[size_t(i)].SortKeyInt, i);
        return ascending ? sorted(std::move(keys), std::less<int64_t>())
                         : sorted(std::move(keys), std::greater<int64_t>());
    }
    }
}

void TFileListViewCore::ReorderItems(const TIntArray& order)
{
    const size_t count = order.size();
    TIntArray newIndexOfOld(count);
    for (size_t k = 0; k < count; ++k)
        newIndexOfOld[size_t(order[k])] = int32_t(k);
    BeginReorderItems();
    // In place, cycle by cycle: every record is moved once (one more for the first of its cycle),
    // and no second store is allocated.
    std::vector<char> placed(count, 0);
    for (size_t start = 0; start < count; ++start) {
        if (placed[start] || size_t(order[start]) == start)
            continue;
        TFileListViewItem first = std::move(FileItems[start]);
        size_t at = start;
        for (;;) {
            placed[at] = 1;
            const size_t from = size_t(order[at]);
            if (from == start) {
                FileItems[at] = std::move(first);
                break;
            }
            FileItems[at] = std::move(FileItems[from]);
            at = from;
        }
    }
    // Indexes kept elsewhere follow their items.
    for (int32_t& index : RecentlyAddedItems)
        if (index >= 0 && size_t(index) < count)
            index = newIndexOfOld[size_t(index)];
    if (LastSelectedIndex >= 0 && size_t(LastSelectedIndex) < count)
        LastSelectedIndex = newIndexOfOld[size_t(LastSelectedIndex)];
    EndReorderItems(m_filterOn ? TIntArray() : newIndexOfOld);
}

// The list's own quicksort for SortStable off: middle pivot, whole records exchanged, recursion only
// into the left part.
void TFileListViewCore::QuickSort(int32_t left, int32_t right, bool ascending)
{
    while (left < right) {
        const TFileListViewItem pivot = PivotOf(FileItems[size_t(left + (right - left) / 2)]);
        int32_t i = left;
        int32_t j = right;
        do {
            while (KeyLess(FileItems[size_t(i)], pivot, ascending))
                ++i;
            while (KeyLess(pivot, FileItems[size_t(j)], ascending))
                --j;
            if (i <= j) {
                if (i != j)
                    std::swap(FileItems[size_t(i)], FileItems[size_t(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (left < j)
            QuickSort(left, j, ascending);
        left = i;
    }
}

void TFileListViewCore::QuickSortAscending(int32_t left, int32_t right) { QuickSort(left, right, true); }

void TFileListViewCore::QuickSortDescending(int32_t left, int32_t right) { QuickSort(left, right, false); }

// ---- Rearranging ----

bool TFileListViewCore::DragOverHandler(const void* source) const
{
    return m_allowItemRearranging && source == this && !m_filterOn && !SearchRunning;
}

void TFileListViewCore::DragDropHandler(const void* source, int32_t targetRow)
{
    if (!DragOverHandler(source))
        return;
    // 1.
    BeginViewUpdate();
    const int32_t count = std::min(m_rowCount, GetItemCount());
    // 2, 3. The unselected items close up in their order; the selected ones are taken out.
    const bool noRow = targetRow < 0 || targetRow >= count;
    TIntArray moved;
    TIntArray closedUp;
    int32_t below = 0;
    for (int32_t row = 0; row < count; ++row) {
        if (IsRowSelected(row)) {
            moved.push_back(row);
            if (!noRow && row < targetRow)
                ++below;
        } else {
            closedUp.push_back(row);
        }
    }
    const int32_t len = int32_t(moved.size());
    // 4, 5. Dragging down puts the items after the target row, dragging up before it.
    int32_t position = count - len;
    if (!noRow) {
        position = below == 0 ? targetRow : targetRow - below + 1;
        position = std::min(position, count - len);
    }
    TIntArray order(closedUp.begin(), closedUp.begin() + position);
    order.insert(order.end(), moved.begin(), moved.end());
    order.insert(order.end(), closedUp.begin() + position, closedUp.end());
    if (len > 0)
        ReorderItems(order);
    // 6.
    ClearRowSelection();
    RefreshItemCount();
    EndViewUpdate();
    if (OnRearrangingDone)
        OnRearrangingDone(this);
}

// ---- In-list filter ----

void TFileListViewCore::SetFilterOn(bool value)
{
    if (SearchRunning || value == m_filterOn)
        return;
    m_filterOn = value;
    if (value)
        ApplyFilter();
    else
        RefreshItemCount();
}

void TFileListViewCore::RefreshRowsAfterChange()
{
    if (m_filterOn)
        ApplyFilter();
    else
        RefreshItemCount();
}

void TFileListViewCore::ApplyFilter()
{
    // During a search the rows must not reach the items it is adding.
    if (SearchRunning)
        return;
    // Each condition is prepared once per run. A regular expression is matched as written, its case
    // left to the engine's "i": upper-casing the pattern would turn \d into \D.
    struct TCondition
    {
        const TFileListViewFilterRec* rec;
        std::string text;
        std::unique_ptr<TRegExprMatcher> matcher;
    };
    std::vector<TCondition> conditions;
    for (const TFileListViewFilterRec& rec : FilterConditions) {
        if (rec.ValueKind != 0)
            continue;
        TCondition condition { &rec, rec.FilterText, nullptr };
        if (rec.MatchMode == 3)
            condition.matcher = std::make_unique<TRegExprMatcher>(
                rec.FilterText, rec.IgnoreCase || NeedsWideRegExpr(rec.FilterText), !rec.IgnoreCase);
        else if (rec.IgnoreCase)
            condition.text = UTF8UpperCase(rec.FilterText);
        conditions.push_back(std::move(condition));
    }

    // 1.
    ShownItemIndexes.clear();
    // 2.
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        const TFileListViewItem& item = FileItems[size_t(i)];
        const TFileListViewAudioInfo* audio = Entry(AudioInfos, item.AudioInfoIndex);
        for (TCondition& condition : conditions) {
            const std::string* tested = nullptr;
            switch (condition.rec->ColumnType) {
            case flvColPath:
                tested = &item.FilePath;
                break;
            case flvColAudioArtist:
                tested = audio ? &audio->Artist : nullptr;
                break;
            case flvColAudioTitle:
                tested = audio ? &audio->Title : nullptr;
                break;
            case flvColAudioAlbum:
                tested = audio ? &audio->Album : nullptr;
                break;
            case flvColAudioYear:
                tested = audio ? &audio->Year : nullptr;
                break;
            case flvColAudioGenre:
                tested = audio ? &audio->Genre : nullptr;
                break;
            case flvColAudioComment:
                tested = audio ? &audio->Comment : nullptr;
                break;
            default:
                break;
            }
            if (!tested)
                continue;
            bool matches = false;
            const int32_t mode = condition.rec->MatchMode;
            if (mode == 3) {
                matches = condition.matcher->IsWholeMatch(*tested);
            } else {
                const std::string upper = condition.rec->IgnoreCase ? UTF8UpperCase(*tested) : std::string();
                const std::string& subject = condition.rec->IgnoreCase ? upper : *tested;
                switch (mode) {
                case 0:
                    matches = subject == condition.text;
                    break;
                case 1:
                    matches = !condition.text.empty() && subject.find(condition.text) != std::string::npos;
                    break;
                case 2:
                    matches = !condition.text.empty() && subject.starts_with(condition.text);
                    break;
                default:
                    matches = true;
                    break;
                }
            }
            if (matches) {
                ShownItemIndexes.push_back(i);
                break;
            }
        }
    }
    // 3.
    if (m_filterOn)
        RefreshItemCount();
}

} // namespace rs
