// When the file list's readers run and over which items: the reader switches, the eight starters, the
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
#include "filelist/KVLFileExtensions.h"

#include <algorithm>
#include <array>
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

} // namespace

// ---- Switches ----

// A reader switched on starts its pass at once; switched off, it lets a running pass end.
void TFileListViewCore::SwitchReader(bool& flag, bool value, void (TFileListViewCore::*start)(bool))
{
    const bool changed = value != flag;
    flag = value;
    if (changed && value)
        (this->*start)(true);
}

void TFileListViewCore::SetReadOutTextInfo(bool value)
{
    SwitchReader(m_readOutTextInfo, value, &TFileListViewCore::StartTextInfoReader);
}

void TFileListViewCore::SetReadOutImageInfo(bool value)
{
    SwitchReader(m_readOutImageInfo, value, &TFileListViewCore::StartImageReader);
}

void TFileListViewCore::SetReadOutAudioInfo(bool value)
{
    SwitchReader(m_readOutAudioInfo, value, &TFileListViewCore::StartAudioReader);
}

void TFileListViewCore::SetReadOutVideoInfo(bool value)
{
    SwitchReader(m_readOutVideoInfo, value, &TFileListViewCore::StartVideoReader);
}

void TFileListViewCore::SetReadOutDocumentInfo(bool value)
{
    SwitchReader(m_readOutDocumentInfo, value, &TFileListViewCore::StartDocumentReader);
}

void TFileListViewCore::SetReadOutAttributes(bool value)
{
    SwitchReader(m_readOutAttributes, value, &TFileListViewCore::StartAttributeReader);
}

void TFileListViewCore::SetReadOutCheckSums(bool value)
{
    SwitchReader(m_readOutCheckSums, value, &TFileListViewCore::StartCheckSumReader);
}

void TFileListViewCore::SetReadOutFolderInfo(bool value)
{
    m_readOutFolderInfo = value;
    if (value)
        ReadFolderInfo();
}

void TFileListViewCore::SetReadOutVolumeInfo(bool value)
{
    m_readOutVolumeInfo = value;
    if (value)
        StartVolumeReader(true);
}

// ---- Starters ----

void TFileListViewCore::StartImageReader(bool fromFirstItem) { StartListReader(flvReaderImage, fromFirstItem); }
void TFileListViewCore::StartVideoReader(bool fromFirstItem) { StartListReader(flvReaderVideo, fromFirstItem); }
void TFileListViewCore::StartDocumentReader(bool fromFirstItem) { StartListReader(flvReaderDocument, fromFirstItem); }
void TFileListViewCore::StartTextInfoReader(bool fromFirstItem) { StartListReader(flvReaderText, fromFirstItem); }
void TFileListViewCore::StartAttributeReader(bool fromFirstItem) { StartListReader(flvReaderAttribute, fromFirstItem); }
void TFileListViewCore::StartVolumeReader(bool fromFirstItem) { StartListReader(flvReaderVolume, fromFirstItem); }

void TFileListViewCore::StartReader(TFileListViewReaderKind kind, bool fromFirstItem)
{
    switch (kind) {
    case flvReaderAudio:
        StartAudioReader(fromFirstItem);
        break;
    case flvReaderCheckSum:
        StartCheckSumReader(fromFirstItem);
        break;
    default:
        StartListReader(kind, fromFirstItem);
        break;
    }
}

void TFileListViewCore::StartListReader(TFileListViewReaderKind kind, bool fromFirstItem)
{
    const size_t k = size_t(kind);
    // What the reader considers, where the item keeps its entry index, which index means "entry still
    // to be made", and whether an entry is read.
    const auto considers = [kind](const TFileListViewItem& item) {
        switch (kind) {
        case flvReaderImage:
            return item.FileType == fileCategoryImage;
        case flvReaderVideo:
            return item.FileType == fileCategoryVideo;
        case flvReaderDocument:
            return item.FileType == fileCategoryDocument || item.FileType == fileCategoryWebsite;
        default:
            return true;
        }
    };
    const auto indexOf = [kind](TFileListViewItem& item) -> int32_t& {
        switch (kind) {
        case flvReaderImage:
            return item.ImageInfoIndex;
        case flvReaderVideo:
            return item.VideoInfoIndex;
        case flvReaderDocument:
            return item.DocumentInfoIndex;
        case flvReaderAttribute:
            return item.AttributeInfoIndex;
        case flvReaderVolume:
            return item.VolumeInfoIndex;
        default:
            return item.TextInfoIndex;
        }
    };
    const int32_t toCreate = kind == flvReaderImage || kind == flvReaderVideo || kind == flvReaderDocument ? -2 : -1;
    const auto isRead = [this, kind](int32_t index) {
        switch (kind) {
        case flvReaderImage:
            return EntryRead(ImageInfos, index);
        case flvReaderVideo:
            return EntryRead(VideoInfos, index);
        case flvReaderDocument:
            return EntryRead(DocumentInfos, index);
        case flvReaderAttribute:
            return EntryRead(AttributeInfos, index);
        case flvReaderVolume:
            return EntryRead(VolumeInfos, index);
        default:
            return EntryRead(TextInfos, index);
        }
    };
    const auto create = [this, kind](const std::string& path) {
        switch (kind) {
        case flvReaderImage:
            return CreateImageInfoEntry(path);
        case flvReaderVideo:
            return CreateVideoInfoEntry(path);
        case flvReaderDocument:
            return CreateDocumentInfoEntry(path);
        case flvReaderAttribute:
            return CreateAttributeInfoEntry(path);
        case flvReaderVolume:
            return CreateVolumeInfoEntry(path);
        default:
            return CreateTextInfoEntry(path);
        }
    };

    // 1, 2.
    if (FileItems.empty()) {
        ReaderRestartRequested[k] = false;
        return;
    }
    if (ReaderRunning[k]) {
        ReaderRestartRequested[k] = true;
        return;
    }
    // 3. The start of the trailing run of unread items; a read entry ends the walk.
    int32_t first = -1;
    if (fromFirstItem) {
        first = 0;
    } else {
        for (int32_t i = GetItemCount() - 1; i >= 0; --i) {
            TFileListViewItem& item = FileItems[size_t(i)];
            if (!considers(item))
                continue;
            const int32_t index = indexOf(item);
            if (index == toCreate || (index >= 0 && !isRead(index)))
                first = i;
            else if (index >= 0)
                break;
        }
    }
    // 4.
    TFileListViewThreadFileList files;
    if (first >= 0) {
        for (int32_t i = first; i < GetItemCount(); ++i) {
            TFileListViewItem& item = FileItems[size_t(i)];
            if (!considers(item))
                continue;
            int32_t& index = indexOf(item);
            if (index == toCreate)
                index = create(item.FilePath);
            else if (index < 0 || isRead(index))
                continue;
            files.push_back({ item.FilePath, index, InfoEntryVersion(kind, index) });
        }
    }
    // 5. Nothing to read also takes back a request, so that no end report waits for a pass that
    // never comes.
    if (files.empty()) {
        ReaderRestartRequested[k] = false;
        return;
    }
    StartReaderPass(kind, std::move(files));
}

void TFileListViewCore::StartReaderPass(TFileListViewReaderKind kind, TFileListViewThreadFileList files)
{
    std::unique_ptr<TFileListViewReaderThread> thread;
    switch (kind) {
    case flvReaderAudio:
        thread = std::make_unique<TAudioReaderThread>(*this, std::move(files));
        break;
    case flvReaderText:
        thread = std::make_unique<TTextInfoReaderThread>(*this, std::move(files));
        break;
    case flvReaderImage:
        thread = std::make_unique<TImageInfoReaderThread>(*this, std::move(files));
        break;
    case flvReaderVideo:
        thread = std::make_unique<TVideoInfoReaderThread>(*this, std::move(files));
        break;
    case flvReaderDocument:
        thread = std::make_unique<TDocumentInfoReaderThread>(*this, std::move(files));
        break;
    case flvReaderAttribute:
        thread = std::make_unique<TAttributeReaderThread>(*this, std::move(files));
        break;
    case flvReaderVolume:
        thread = std::make_unique<TVolumeInfoReaderThread>(*this, std::move(files));
        break;
    default:
        // Every kind has its reader; an unknown one starts no pass.
        return;
    }
    m_readers->Start(std::move(thread));
    ReaderRunning[size_t(kind)] = true;
}

void TFileListViewCore::StartAudioReader(bool createMissing)
{
    const size_t k = size_t(flvReaderAudio);
    // 1.
    if (FileItems.empty()) {
        ReaderRestartRequested[k] = false;
        return;
    }
    if (ReaderRunning[k]) {
        ReaderRestartRequested[k] = true;
        return;
    }
    // 2. Only the seven extensions the audio reader reads get an entry here.
    if (createMissing) {
        for (TFileListViewItem& item : FileItems) {
            if (item.AudioInfoIndex != -2)
                continue;
            const bool readable = std::find(kAudioReaderExtensions.begin(), kAudioReaderExtensions.end(), item.Ext)
                != kAudioReaderExtensions.end();
            item.AudioInfoIndex = readable ? CreateAudioInfoEntry(item.FilePath) : -1;
        }
    }
    // 3.
    if (AudioInfos.empty() || AudioInfos.back().Read) {
        ReaderRestartRequested[k] = false;
        return;
    }
    // 4. The trailing run of unread entries, in array order.
    int32_t start = static_cast<int32_t>(AudioInfos.size());
    while (start > 0 && !AudioInfos[size_t(start - 1)].Read)
        --start;
    // 5. The reader gets a snapshot of the paths and indexes, like every other reader, instead of
    // walking the array while the main thread appends to it or empties it.
    TFileListViewThreadFileList files;
    for (size_t i = size_t(start); i < AudioInfos.size(); ++i)
        files.push_back({ AudioInfos[i].FilePath, static_cast<int32_t>(i), 0 });
    StartReaderPass(flvReaderAudio, std::move(files));
}

void TFileListViewCore::StartCheckSumReader(bool fromFirstItem)
{
    const size_t k = size_t(flvReaderCheckSum);
    // 1.
    if (FileItems.empty()) {
        ReaderRestartRequested[k] = false;
        return;
    }
    if (ReaderRunning[k]) {
        ReaderRestartRequested[k] = true;
        return;
    }
    // 2.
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
    // 3.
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
    // 4. Smallest files first: a stable sort by size class (100 bytes each) keeps the list order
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
    // 5.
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
    // 1. The pass's thread has posted its last call and ends: wait for it and free it.
    m_readers->Finish(kind);
    ReaderRunning[k] = false;
    // 2. The request is taken back before the new pass, which reads whatever is still unread then.
    if (ReaderRestartRequested[k]) {
        ReaderRestartRequested[k] = false;
        StartReader(kind, true);
        if (ReaderRunning[k])
            return;
    }
    // 3.
    ReportReadingOutDone();
}

void TFileListViewCore::ReportReadingOutStatus()
{
    // 1.
    if (!OnReadingOutStatus)
        return;
    // 2.
    const std::array<size_t, kFileListViewReaderCount> lengths
        = { AudioInfos.size(), VideoInfos.size(), ImageInfos.size(), TextInfos.size(), DocumentInfos.size(),
              AttributeInfos.size(), CheckSumInfos.size(), VolumeInfos.size() };
    TFileListViewReadingOutStatusInfoArray status;
    int64_t current = 0, count = 0;
    for (int32_t kind = 0; kind < kFileListViewReaderCount; ++kind) {
        if (!ReaderRunning[size_t(kind)])
            continue;
        const auto length = static_cast<int32_t>(std::min<size_t>(lengths[size_t(kind)], INT32_MAX));
        status.push_back({ ReaderStatusCaption(TFileListViewReaderKind(kind)), ReaderProgress[size_t(kind)], length });
        current += ReaderProgress[size_t(kind)];
        count += length;
    }
    // 3.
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
    switch (kind) {
    case flvReaderAudio:
        return StrRes.StrAudioFiles;
    case flvReaderVideo:
        return StrRes.StrVideos;
    case flvReaderImage:
        return StrRes.StrImages;
    case flvReaderText:
        return StrRes.StrTextFiles;
    case flvReaderDocument:
        return StrRes.StrDocuments;
    case flvReaderAttribute:
        return StrRes.StrAttributes;
    case flvReaderCheckSum:
        return StrRes.StrCheckSums;
    case flvReaderVolume:
        return StrRes.StrDataMedium;
    }
    return {};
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
        if (m_readOutCheckSums && AnyCheckSumColumnVisible())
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
    // 1. ReadOutDefaults: text, image, audio, video, document, folder, checksum, attribute, volume.
    bool text = ReadOutDefaults[0], image = ReadOutDefaults[1], audio = ReadOutDefaults[2], video = ReadOutDefaults[3],
         document = ReadOutDefaults[4], folder = ReadOutDefaults[5], checkSums = ReadOutDefaults[6],
         attributes = ReadOutDefaults[7], volume = ReadOutDefaults[8];
    // 2.
    for (const int32_t column : VisibleColumns) {
        const int32_t type = m_columnInfos[size_t(column)].ColumnType;
        if ((type >= flvColFileCountDirect && type <= flvColFolderCountAll) || type == flvColFolderDeepness)
            folder = true;
        else if (type == flvColVolumeName)
            volume = true;
        else if (type >= flvColTextEncoding && type <= flvColTextWordCount)
            text = true;
        else if (type >= flvColImageWidth && type <= flvColImageImgCount)
            image = true;
        else if (type >= flvColAudioArtist && type <= flvColAudioChannels)
            audio = true;
        else if (type >= flvColVideoWidth && type <= flvColVideoFPS)
            video = true;
        else if (type >= flvColDocumentAuthor && type <= flvColDocumentPageCount)
            document = true;
        else if (type == flvColAttributeRating || type == flvColAttributeLink)
            attributes = true;
        else if (IsCheckSumColumn(type))
            checkSums = true;
        else if (type >= flvColCombinedWidth && type <= flvColCombinedAspectRatio)
            image = video = true;
        else if (type == flvColCombinedDuration)
            audio = video = true;
    }
    // 3.
    SetReadOutAttributes(attributes);
    SetReadOutTextInfo(text);
    SetReadOutImageInfo(image);
    SetReadOutAudioInfo(audio);
    SetReadOutVideoInfo(video);
    SetReadOutDocumentInfo(document);
    SetReadOutFolderInfo(folder);
    SetReadOutCheckSums(checkSums);
    SetReadOutVolumeInfo(volume);
}

} // namespace rs
