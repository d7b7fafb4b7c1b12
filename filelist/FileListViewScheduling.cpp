// When the file list's readers run and over which items: the reader switches, the starters, the
// end of a pass with its restart, the reading-out reports, the folder information, and the switches
// that the visible columns need.
//
// A start asked for while a reader runs is remembered and turned into one new pass from the first item
// when the running pass ends. The request is taken back before that pass starts, so a pass that finds
// files it cannot finish (a vanished file keeps empty digests and is taken by every checksum pass)
// runs once more, not for ever; and a restart that finds nothing to read reports the end like any
// other end, so the end report is never lost.
#include "filelist/FileListViewCore.h"

#include "controls/core/KVLFileAndDirFuncs.h"
#include "filelist/FileListViewColumnKinds.h"
#include "filelist/KVLFileExtensions.h"
#include "platform/FileErrors.h"
#include "textengine/KVLRewriterObjectsStatus.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

namespace rs {

namespace {

    constexpr std::array<std::string_view, 7> kAudioReaderExtensions
        = { "MP3", "OGG", "WMA", "WAV", "FLAC", "OPUS", "SPX" };

    // Column kinds of the checksum columns: algorithm id and digest slot, in the order of the kinds.
    constexpr std::array<std::pair<int32_t, int32_t>, 8> kCheckSumAlgorithms = { {
        { 5003, 0 }, // flvColCheckSumMD5
        { 2001, 1 }, // flvColCheckSumCRC32
        { 2002, 2 }, // flvColCheckSumCRC32B
        { 7001, 3 }, // flvColCheckSumSHA1
        { 7002, 4 }, // flvColCheckSumSHA2_224
        { 7003, 5 }, // flvColCheckSumSHA2_256
        { 7004, 6 }, // flvColCheckSumSHA2_384
        { 7005, 7 }, // flvColCheckSumSHA2_512
    } };

    bool IsCheckSumColumn(int32_t type) { return type >= flvColCheckSumMD5 && type <= flvColCheckSumSHA2_512; }

    template <class TArray> bool EntryRead(const TArray& entries, int32_t index)
    {
        // An index past the array names no entry that could be read; it is passed over.
        return index >= 0 && size_t(index) < entries.size() && entries[size_t(index)].Read;
    }

    template <class TThread>
    std::unique_ptr<TFileListViewReaderThread> MakePass(TFileListViewCore& list, TFileListViewThreadFileList files)
    {
        return std::make_unique<TThread>(list, std::move(files));
    }

    // What the list knows of one reader kind. The work-list readers (image, video, document, text,
    // attribute and volume) are started by one starter that reads the fields from Considers to
    // Create; the audio, checksum and folder kinds have starters of their own.
    struct TReaderKindDesc
    {
        TFileListViewReaderKind Kind;
        // Its line in the reading-out status: the caption, and the length of its information array.
        std::string TFileListViewStrRes::*StatusCaption;
        size_t (*EntryCount)(const TFileListViewCore& list);
        // Switching it on while it is on already reads again.
        bool StartsWhenOnAgain;
        // The pass that reads its files; none for the kinds without a reader thread.
        std::unique_ptr<TFileListViewReaderThread> (*Pass)(TFileListViewCore& list, TFileListViewThreadFileList files);
        // Which items it reads, where an item keeps its entry index, which index means "entry still to
        // be made", whether an entry is read, and how an entry is made.
        bool (*Considers)(const TFileListViewItem& item);
        int32_t TFileListViewItem::*InfoIndex;
        int32_t ToCreate;
        bool (*IsRead)(const TFileListViewCore& list, int32_t index);
        int32_t (*Create)(TFileListViewCore& list, const std::string& path);
    };

    bool EveryItem(const TFileListViewItem&) { return true; }

    // In the order of TFileListViewReaderKind.
    const TReaderKindDesc kReaderKinds[kFileListViewReadOutCount] = {
        { flvReaderAudio, &TFileListViewStrRes::StrAudioFiles,
            [](const TFileListViewCore& l) { return l.AudioInfos.size(); }, false, &MakePass<TAudioReaderThread>,
            nullptr, nullptr, 0, nullptr, nullptr },
        { flvReaderVideo, &TFileListViewStrRes::StrVideos,
            [](const TFileListViewCore& l) { return l.VideoInfos.size(); }, false, &MakePass<TVideoInfoReaderThread>,
            [](const TFileListViewItem& item) { return item.FileType == fileCategoryVideo; },
            &TFileListViewItem::VideoInfoIndex, -2,
            [](const TFileListViewCore& l, int32_t index) { return EntryRead(l.VideoInfos, index); },
            [](TFileListViewCore& l, const std::string& path) { return l.CreateVideoInfoEntry(path); } },
        { flvReaderImage, &TFileListViewStrRes::StrImages,
            [](const TFileListViewCore& l) { return l.ImageInfos.size(); }, false, &MakePass<TImageInfoReaderThread>,
            [](const TFileListViewItem& item) { return item.FileType == fileCategoryImage; },
            &TFileListViewItem::ImageInfoIndex, -2,
            [](const TFileListViewCore& l, int32_t index) { return EntryRead(l.ImageInfos, index); },
            [](TFileListViewCore& l, const std::string& path) { return l.CreateImageInfoEntry(path); } },
        { flvReaderText, &TFileListViewStrRes::StrTextFiles,
            [](const TFileListViewCore& l) { return l.TextInfos.size(); }, false, &MakePass<TTextInfoReaderThread>,
            &EveryItem, &TFileListViewItem::TextInfoIndex, -1,
            [](const TFileListViewCore& l, int32_t index) { return EntryRead(l.TextInfos, index); },
            [](TFileListViewCore& l, const std::string& path) { return l.CreateTextInfoEntry(path); } },
        { flvReaderDocument, &TFileListViewStrRes::StrDocuments,
            [](const TFileListViewCore& l) { return l.DocumentInfos.size(); }, false,
            &MakePass<TDocumentInfoReaderThread>,
            [](const TFileListViewItem& item) {
                return item.FileType == fileCategoryDocument || item.FileType == fileCategoryWebsite;
            },
            &TFileListViewItem::DocumentInfoIndex, -2,
            [](const TFileListViewCore& l, int32_t index) { return EntryRead(l.DocumentInfos, index); },
            [](TFileListViewCore& l, const std::string& path) { return l.CreateDocumentInfoEntry(path); } },
        { flvReaderAttribute, &TFileListViewStrRes::StrAttributes,
            [](const TFileListViewCore& l) { return l.AttributeInfos.size(); }, false,
            &MakePass<TAttributeReaderThread>, &EveryItem, &TFileListViewItem::AttributeInfoIndex, -1,
            [](const TFileListViewCore& l, int32_t index) { return EntryRead(l.AttributeInfos, index); },
            [](TFileListViewCore& l, const std::string& path) { return l.CreateAttributeInfoEntry(path); } },
        { flvReaderCheckSum, &TFileListViewStrRes::StrCheckSums,
            [](const TFileListViewCore& l) { return l.CheckSumInfos.size(); }, false, nullptr, nullptr, nullptr, 0,
            nullptr, nullptr },
        { flvReaderVolume, &TFileListViewStrRes::StrDataMedium,
            [](const TFileListViewCore& l) { return l.VolumeInfos.size(); }, true, &MakePass<TVolumeInfoReaderThread>,
            &EveryItem, &TFileListViewItem::VolumeInfoIndex, -1,
            [](const TFileListViewCore& l, int32_t index) { return EntryRead(l.VolumeInfos, index); },
            [](TFileListViewCore& l, const std::string& path) { return l.CreateVolumeInfoEntry(path); } },
        { flvReaderFolder, nullptr, [](const TFileListViewCore& l) { return l.FolderInfos.size(); }, true, nullptr,
            nullptr, nullptr, 0, nullptr, nullptr },
    };

    // The order in which the switches of the visible columns are set, each starting its reader when
    // it comes on. The folder information comes before the checksums: it gives a folder item the
    // size of its content, by which the checksum work is then ordered.
    constexpr std::array<TFileListViewReaderKind, kFileListViewReadOutCount> kSwitchOrder
        = { flvReaderAttribute, flvReaderText, flvReaderImage, flvReaderAudio, flvReaderVideo, flvReaderDocument,
              flvReaderFolder, flvReaderCheckSum, flvReaderVolume };

    constexpr bool IsReadOutKind(int32_t kind) { return kind >= 0 && kind < kFileListViewReadOutCount; }

} // namespace

// ---- Switches ----

bool TFileListViewCore::ReadOut(TFileListViewReaderKind kind) const
{
    return IsReadOutKind(kind) && m_readOut[size_t(kind)];
}

// A reader switched on starts its pass at once; switched off, it lets a running pass end.
void TFileListViewCore::SetReadOut(TFileListViewReaderKind kind, bool on)
{
    if (!IsReadOutKind(kind))
        return;
    const bool changed = on != m_readOut[size_t(kind)];
    m_readOut[size_t(kind)] = on;
    if (on && (changed || kReaderKinds[size_t(kind)].StartsWhenOnAgain))
        StartReader(kind, true);
}

// ---- Starters ----

void TFileListViewCore::StartReader(TFileListViewReaderKind kind, bool fromFirstItem)
{
    switch (kind) {
    case flvReaderAudio:
        StartAudioReader(fromFirstItem);
        break;
    case flvReaderCheckSum:
        StartCheckSumReader(fromFirstItem);
        break;
    case flvReaderFolder:
        ReadFolderInfo();
        break;
    default:
        if (IsReadOutKind(kind))
            StartListReader(kind, fromFirstItem);
        break;
    }
}

void TFileListViewCore::StartListReader(TFileListViewReaderKind kind, bool fromFirstItem)
{
    const size_t k = size_t(kind);
    const TReaderKindDesc& desc = kReaderKinds[k];
    const auto indexOf = [&desc](TFileListViewItem& item) -> int32_t& { return item.*desc.InfoIndex; };
    const auto isRead = [this, &desc](int32_t index) { return desc.IsRead(*this, index); };

    if (FileItems.empty()) {
        ReaderRestartRequested[k] = false;
        return;
    }
    if (ReaderRunning[k]) {
        ReaderRestartRequested[k] = true;
        return;
    }
    // The start of the trailing run of unread items; a read entry ends the walk.
    int32_t first = -1;
    if (fromFirstItem) {
        first = 0;
    } else {
        for (int32_t i = GetItemCount() - 1; i >= 0; --i) {
            TFileListViewItem& item = FileItems[size_t(i)];
            if (!desc.Considers(item))
                continue;
            const int32_t index = indexOf(item);
            if (index == desc.ToCreate || (index >= 0 && !isRead(index)))
                first = i;
            else if (index >= 0)
                break;
        }
    }
    TFileListViewThreadFileList files;
    if (first >= 0) {
        for (int32_t i = first; i < GetItemCount(); ++i) {
            TFileListViewItem& item = FileItems[size_t(i)];
            if (!desc.Considers(item))
                continue;
            int32_t& index = indexOf(item);
            if (index == desc.ToCreate)
                index = desc.Create(*this, item.FilePath);
            else if (index < 0 || isRead(index))
                continue;
            files.push_back(
                { item.FilePath, index, InfoEntryVersion(kind, index), item.FoundDevice, item.FoundInode, i });
        }
    }
    // Nothing to read also takes back a request, so that no end report waits for a pass that
    // never comes.
    if (files.empty()) {
        ReaderRestartRequested[k] = false;
        return;
    }
    StartReaderPass(kind, std::move(files));
}

void TFileListViewCore::StartReaderPass(TFileListViewReaderKind kind, TFileListViewThreadFileList files)
{
    // Every thread kind has its reader; any other starts no pass.
    const auto pass = IsReadOutKind(kind) ? kReaderKinds[size_t(kind)].Pass : nullptr;
    if (pass == nullptr)
        return;
    std::unique_ptr<TFileListViewReaderThread> thread = pass(*this, std::move(files));
    m_readers->Start(std::move(thread));
    ReaderRunning[size_t(kind)] = true;
}

void TFileListViewCore::StartAudioReader(bool createMissing)
{
    const size_t k = size_t(flvReaderAudio);
    if (FileItems.empty()) {
        ReaderRestartRequested[k] = false;
        return;
    }
    if (ReaderRunning[k]) {
        ReaderRestartRequested[k] = true;
        return;
    }
    // Only the seven extensions the audio reader reads get an entry here.
    if (createMissing) {
        for (TFileListViewItem& item : FileItems) {
            if (item.AudioInfoIndex != -2)
                continue;
            const bool readable = std::find(kAudioReaderExtensions.begin(), kAudioReaderExtensions.end(), item.Ext)
                != kAudioReaderExtensions.end();
            item.AudioInfoIndex = readable ? CreateAudioInfoEntry(item.FilePath) : -1;
        }
    }
    if (AudioInfos.empty() || AudioInfos.back().Read) {
        ReaderRestartRequested[k] = false;
        return;
    }
    // The trailing run of unread entries, in array order.
    int32_t start = static_cast<int32_t>(AudioInfos.size());
    while (start > 0 && !AudioInfos[size_t(start - 1)].Read)
        --start;
    // The reader gets a snapshot of the paths and indexes, like every other reader, instead of
    // walking the array while the main thread appends to it or empties it.
    TFileListViewThreadFileList files;
    for (size_t i = size_t(start); i < AudioInfos.size(); ++i)
        files.push_back({ AudioInfos[i].FilePath, static_cast<int32_t>(i), 0 });
    // Each file is read only as the file its item was added as.
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        const TFileListViewItem& item = FileItems[size_t(i)];
        if (item.AudioInfoIndex >= start && size_t(item.AudioInfoIndex) < AudioInfos.size()) {
            TFileListViewThreadFileRec& file = files[size_t(item.AudioInfoIndex - start)];
            file.FoundDevice = item.FoundDevice;
            file.FoundInode = item.FoundInode;
            file.ItemIndex = i;
        }
    }
    StartReaderPass(flvReaderAudio, std::move(files));
}

void TFileListViewCore::StartCheckSumReader(bool fromFirstItem)
{
    const size_t k = size_t(flvReaderCheckSum);
    if (FileItems.empty()) {
        ReaderRestartRequested[k] = false;
        return;
    }
    if (ReaderRunning[k]) {
        ReaderRestartRequested[k] = true;
        return;
    }
    int32_t first = -1;
    if (fromFirstItem) {
        first = 0;
    } else {
        for (int32_t i = GetItemCount() - 1; i >= 0 && FileItems[size_t(i)].CheckSumInfoIndex == -1; --i)
            first = i;
    }
    if (first < 0) {
        ReaderRestartRequested[k] = false;
        return;
    }
    TIntIntArray algorithms;
    for (const int32_t column : VisibleColumns) {
        const int32_t type = m_columnInfos[size_t(column)].ColumnType;
        if (IsCheckSumColumn(type))
            algorithms.push_back(kCheckSumAlgorithms[CheckSumSlot(TFileListViewColumnType(type))]);
    }
    if (algorithms.empty()) {
        ReaderRestartRequested[k] = false;
        return;
    }
    // Smallest files first: a stable sort by size class (100 bytes each) keeps the list order
    // within a class, in one pass however large the files; a missing file (negative size) is left out.
    std::vector<std::pair<int64_t, int32_t>> order;
    for (int32_t i = first; i < GetItemCount(); ++i)
        if (FileItems[size_t(i)].FileSize >= 0)
            order.emplace_back(FileItems[size_t(i)].FileSize / 100, i);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto thread = std::make_unique<TCheckSumReaderThread>(*this);
    for (const auto& [sizeClass, i] : order) {
        (void)sizeClass;
        TFileListViewItem& item = FileItems[size_t(i)];
        TFileListViewCheckSumTempInfo work;
        work.FilePath = item.FilePath;
        work.FoundDevice = item.FoundDevice;
        work.FoundInode = item.FoundInode;
        work.ItemIndex = i;
        if (item.CheckSumInfoIndex == -1 || size_t(item.CheckSumInfoIndex) >= CheckSumInfos.size()) {
            CheckSumInfos.emplace_back();
            item.CheckSumInfoIndex = static_cast<int32_t>(CheckSumInfos.size()) - 1;
        } else {
            const TFileListViewCheckSumInfo& entry = CheckSumInfos[size_t(item.CheckSumInfoIndex)];
            bool lacksOne = false;
            for (const auto& [algorithm, slot] : algorithms) {
                (void)algorithm;
                work.Digests[size_t(slot)] = entry[size_t(slot)];
                lacksOne = lacksOne || entry[size_t(slot)].empty();
            }
            if (!lacksOne)
                continue;
        }
        work.InfoIndex = item.CheckSumInfoIndex;
        work.EntryVersion = InfoEntryVersion(flvReaderCheckSum, work.InfoIndex);
        thread->WorkItems.push_back(std::move(work));
    }
    if (thread->WorkItems.empty()) {
        ReaderRestartRequested[k] = false;
        return;
    }
    thread->Algorithms = std::move(algorithms);
    m_readers->Start(std::move(thread));
    ReaderRunning[k] = true;
}

// ---- The end of a pass and the reports ----

void TFileListViewCore::ReadingDone(TFileListViewReaderKind kind)
{
    const size_t k = size_t(kind);
    // The pass's thread has posted its last call and ends: wait for it and free it.
    m_readers->Finish(kind);
    ReaderRunning[k] = false;
    // The request is taken back before the new pass, which reads whatever is still unread then.
    if (ReaderRestartRequested[k]) {
        ReaderRestartRequested[k] = false;
        StartReader(kind, true);
        if (ReaderRunning[k])
            return;
    }
    ReportReadingOutDone();
}

void TFileListViewCore::ReportReadingOutStatus()
{
    if (!OnReadingOutStatus)
        return;
    TFileListViewReadingOutStatusInfoArray status;
    int64_t current = 0, count = 0;
    for (int32_t kind = 0; kind < kFileListViewReaderCount; ++kind) {
        if (!ReaderRunning[size_t(kind)])
            continue;
        const auto length
            = static_cast<int32_t>(std::min<size_t>(kReaderKinds[size_t(kind)].EntryCount(*this), INT32_MAX));
        status.push_back({ ReaderStatusCaption(TFileListViewReaderKind(kind)), ReaderProgress[size_t(kind)], length });
        current += ReaderProgress[size_t(kind)];
        count += length;
    }
    if (!status.empty())
        OnReadingOutStatus(this, static_cast<int32_t>(std::min<int64_t>(current, INT32_MAX)),
            static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX)), status);
}

void TFileListViewCore::ReportReadingOutDone()
{
    if (!IsReadingOutIdle())
        return;
    if (OnReadingOutDone)
        OnReadingOutDone(this);
    ReaderValuesChanged();
}

bool TFileListViewCore::IsReadingOutIdle() const
{
    return std::none_of(ReaderRunning.begin(), ReaderRunning.end(), [](bool running) { return running; });
}

std::string TFileListViewCore::ReaderStatusCaption(TFileListViewReaderKind kind) const
{
    if (!IsReadOutKind(kind) || kReaderKinds[size_t(kind)].StatusCaption == nullptr)
        return {};
    return StrRes.*kReaderKinds[size_t(kind)].StatusCaption;
}

// ---- Refused reads ----

namespace {

    // Why a listed file was not read, as its status says it.
    std::string RefusalReason(int refusal)
    {
        // The file at the name is no longer the one the list took in: what is there now is not read.
        if (refusal == kErrorFileChanged)
            return "another file took its place since it was added";
        return FileErrorText(refusal);
    }

} // namespace

void TFileListViewCore::ReadsRefused(TFileListViewReaderKind kind, const TFileListViewReadRefusedArray& refused)
{
    if (!IsReadOutKind(kind) || refused.empty())
        return;
    int32_t TFileListViewItem::*const infoIndex = kind == flvReaderAudio ? &TFileListViewItem::AudioInfoIndex
        : kind == flvReaderCheckSum                                      ? &TFileListViewItem::CheckSumInfoIndex
                                                                         : kReaderKinds[size_t(kind)].InfoIndex;
    if (infoIndex == nullptr)
        return;
    // Each entry belongs to one item, found where it stood when the pass began unless the list has
    // changed its order since; only the others cost a walk over the items, one for the whole batch,
    // so that refusals spread over a long pass do not each cost a walk.
    std::vector<std::pair<int32_t, int>> byEntry;
    for (const TFileListViewReadRefused& one : refused) {
        if (one.ItemIndex >= 0 && one.ItemIndex < GetItemCount()
            && FileItems[size_t(one.ItemIndex)].*infoIndex == one.InfoIndex)
            SetItemStatus(one.ItemIndex, convStatusLoadingFailed, RefusalReason(one.Refusal));
        else
            byEntry.emplace_back(one.InfoIndex, one.Refusal);
    }
    if (byEntry.empty())
        return;
    std::sort(byEntry.begin(), byEntry.end());
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        const int32_t entry = FileItems[size_t(i)].*infoIndex;
        const auto found = std::lower_bound(byEntry.begin(), byEntry.end(), std::pair<int32_t, int>(entry, 0));
        if (found != byEntry.end() && found->first == entry)
            SetItemStatus(i, convStatusLoadingFailed, RefusalReason(found->second));
    }
}

// ---- Generations, versions, shut-down ----

uint32_t TFileListViewCore::InfoEntryVersion(TFileListViewReaderKind kind, int32_t index) const
{
    const std::vector<uint32_t>* versions = kind == flvReaderText ? &m_textEntryVersions
        : kind == flvReaderCheckSum                               ? &m_checkSumEntryVersions
                                                                  : nullptr;
    if (versions == nullptr || index < 0 || size_t(index) >= versions->size())
        return 0;
    return (*versions)[size_t(index)];
}

void TFileListViewCore::BumpEntryVersion(TFileListViewReaderKind kind, int32_t index)
{
    std::vector<uint32_t>& versions = kind == flvReaderText ? m_textEntryVersions : m_checkSumEntryVersions;
    if (index < 0)
        return;
    if (size_t(index) >= versions.size())
        versions.resize(size_t(index) + 1, 0);
    ++versions[size_t(index)];
}

void TFileListViewCore::RequestCheckSumPass()
{
    if (m_checkSumPassRequested)
        return;
    m_checkSumPassRequested = true;
    m_readers->Post([this] {
        m_checkSumPassRequested = false;
        if (m_readOut[flvReaderCheckSum] && AnyCheckSumColumnVisible())
            StartCheckSumReader(true);
    });
}

bool TFileListViewCore::AnyCheckSumColumnVisible() const
{
    return std::any_of(VisibleColumns.begin(), VisibleColumns.end(),
        [this](int32_t column) { return IsCheckSumColumn(m_columnInfos[size_t(column)].ColumnType); });
}

void TFileListViewCore::StopReaders() { m_readers->StopAll(); }

void TFileListViewCore::SetReadingFunctions(TFileListViewReadingFunctions functions)
{
    m_readers->Functions = std::move(functions);
}

// ---- Folder information and the switches of the visible columns ----

void TFileListViewCore::ReadFolderInfo()
{
    for (TFileListViewItem& item : FileItems) {
        if (item.FileType != fileCategoryFolder || item.FolderInfoIndex != -2)
            continue;
        int32_t fileCount = 0, fileCountDirect = 0, folderCount = 0, folderCountDirect = 0, depth = 0;
        uint64_t totalSize = 0;
        // A folder that cannot be read keeps -2 and is tried again next time.
        if (!GetFolderInfoEx(
                item.FilePath, fileCount, fileCountDirect, folderCount, folderCountDirect, totalSize, depth, false))
            continue;
        item.FolderInfoIndex = AddFolderInfoEntry(fileCount, fileCountDirect, folderCount, folderCountDirect, depth);
        item.FileSize = static_cast<int64_t>(std::min<uint64_t>(totalSize, uint64_t(INT64_MAX)));
    }
}

void TFileListViewCore::SetReadOutForVisibleColumns()
{
    // The switches that Loaded found stay on; the visible columns switch on the readers they need.
    std::array<bool, kFileListViewReadOutCount> on = ReadOutDefaults;
    for (const int32_t column : VisibleColumns) {
        const TFileListViewColumnKind* kind = FileListViewColumnKindOf(m_columnInfos[size_t(column)].ColumnType);
        if (kind == nullptr)
            continue;
        for (int32_t reader = 0; reader < kFileListViewReadOutCount; ++reader)
            if ((kind->Readers & ReaderBit(TFileListViewReaderKind(reader))) != 0)
                on[size_t(reader)] = true;
    }
    for (const TFileListViewReaderKind kind : kSwitchOrder)
        SetReadOut(kind, on[size_t(kind)]);
}

} // namespace rs
