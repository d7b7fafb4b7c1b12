// The file list's reader threads and the hub that owns them.
#include "filelist/FileListViewReaders.h"

#include "checksums/ChecksumFunctions.h"
#include "fileinfo/KVLAttributeInfo.h"
#include "fileinfo/KVLAudioInfo.h"
#include "fileinfo/KVLDocumentInfo.h"
#include "fileinfo/KVLImageInfo.h"
#include "fileinfo/KVLVideoInfo.h"
#include "filelist/FileListViewCore.h"
#include "platform/FileErrors.h"
#include "platform/FileSearch.h"
#include "platform/MainThreadCalls.h"
#include "platform/SafeFile.h"
#include "platform/ShellInfo.h"
#include "textengine/KVLTextInfo.h"

#include <atomic>
#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace rs {

namespace {

    // A file stream that ends the hashing between two chunks once a stop is asked, so that a list
    // destroyed during a checksum of a large file does not wait for the whole file.
    class TStoppableStream final : public TByteStream
    {
    public:
        TStoppableStream(TByteStream& stream, std::stop_token stop)
            : m_stream(stream)
            , m_stop(std::move(stop))
        { }
        size_t Read(void* buffer, size_t size) override
        {
            if (m_stop.stop_requested())
                throw TReadingStopped();
            return m_stream.Read(buffer, size);
        }
        void Seek(uint64_t position) override { m_stream.Seek(position); }
        [[nodiscard]] uint64_t Position() const override { return m_stream.Position(); }
        [[nodiscard]] uint64_t Size() const override { return m_stream.Size(); }

    private:
        TByteStream& m_stream;
        std::stop_token m_stop;
    };

    TFileListViewTextInfo ReadTextInfoOfFile(const std::string& path, std::stop_token)
    {
        TTextInfo info;
        try {
            info.LoadFromFile(path);
        } catch (const EFileError&) {
            // A file that exists but cannot be read: the reader's cleared values, stored like any
            // other result, so that the entry is not read again and again.
            info.Clear();
        }
        TFileListViewTextInfo values;
        values.Encoding = info.Encoding();
        values.LineBreak = info.LineBreak();
        values.Lines = info.Lines();
        values.Chars = info.Chars();
        values.Words = info.Words();
        values.BOM = info.BOM();
        return values;
    }

    std::string HashFileStoppable(const std::string& path, int32_t algorithmId, std::stop_token stop)
    {
        // Only a regular file is opened (also when the path was swapped for a pipe since it was
        // added); anything else gives no digest.
        std::unique_ptr<TFileByteStream> file = TFileByteStream::Open(path);
        if (!file)
            return {};
        TStoppableStream stream(*file, std::move(stop));
        return HashStream(stream, algorithmId, 16);
    }

    TFileListViewAudioInfo ReadAudioInfoOfFile(const std::string& path, std::stop_token stop)
    {
        TAudioInfo info;
        info.RemoveLineBreaks = true;
        info.ReadFile(path, std::move(stop));
        TFileListViewAudioInfo values;
        values.Artist = info.Artist();
        values.Title = info.Title();
        values.Album = info.Album();
        values.Track = info.Track();
        values.DiscNumber = info.DiscNumber();
        values.Year = info.Year();
        values.Genre = info.Genre();
        values.Comment = info.Comment();
        values.Channels = info.Channels();
        values.SampleRate = info.SampleRate();
        values.BitRate = info.BitRate();
        values.Duration = info.DurationExact();
        return values;
    }

    TFileListViewImageInfo ReadImageInfoOfFile(const std::string& path, std::stop_token stop)
    {
        TImageInfo info;
        info.ReadFile(path, std::move(stop));
        TFileListViewImageInfo values;
        values.Width = info.Width();
        values.Height = info.Height();
        values.AspectRatioFactor = info.AspectRatioFactor();
        values.ColorDepth = info.BitsPerPixel();
        values.ImageCount = info.ImageCount();
        values.ResolutionHorizontal = info.XResolution();
        values.ResolutionVertical = info.YResolution();
        values.ResolutionUnit = info.ResolutionUnit();
        return values;
    }

    TFileListViewVideoInfo ReadVideoInfoOfFile(const std::string& path, std::stop_token stop)
    {
        TVideoInfo info;
        info.ReadFile(path, std::move(stop));
        TFileListViewVideoInfo values;
        values.Width = info.Width();
        values.Height = info.Height();
        values.Duration = info.DurationExact();
        values.AspectRatioFactor = info.AspectRatioFactor();
        values.FramesPerSecond = info.FramesPerSecond();
        return values;
    }

    TFileListViewDocumentInfo ReadDocumentInfoOfFile(const std::string& path, std::stop_token stop)
    {
        TDocumentInfo info;
        info.ReadFile(path, std::move(stop));
        TFileListViewDocumentInfo values;
        values.PageCount = info.PageCount();
        values.Author = info.MetaAuthor();
        values.Title = info.MetaTitle();
        return values;
    }

    std::atomic<TBeforeListedReadHook> g_beforeListedReadHook { nullptr };

} // namespace

int ReadRefusal(int lastFileError)
{
    return lastFileError == kErrorFileChanged || lastFileError == kErrorForeignFileLink
            || lastFileError == kErrorForeignLink || lastFileError == kErrorFolderReplaced
        ? lastFileError
        : 0;
}

void SetBeforeListedReadHookForTesting(TBeforeListedReadHook hook) { g_beforeListedReadHook.store(hook); }

void BeforeListedRead(const std::string& path)
{
    if (const TBeforeListedReadHook hook = g_beforeListedReadHook.load())
        hook(path);
}

TFileListViewReadingFunctions DefaultReadingFunctions()
{
    TFileListViewReadingFunctions functions;
    functions.ReadTextInfo = ReadTextInfoOfFile;
    functions.HashFile = HashFileStoppable;
    functions.ReadAudioInfo = ReadAudioInfoOfFile;
    functions.ReadImageInfo = ReadImageInfoOfFile;
    functions.ReadVideoInfo = ReadVideoInfoOfFile;
    functions.ReadDocumentInfo = ReadDocumentInfoOfFile;
    functions.TickCount = GetTickCount64;
    return functions;
}

// ---- One pass ----

TFileListViewReaderThread::TFileListViewReaderThread(TFileListViewCore& fileListView, TFileListViewReaderKind kind)
    : FileListView(fileListView)
    , m_kind(kind)
    , m_generation(fileListView.ReaderGeneration())
{ }

TFileListViewReaderThread::~TFileListViewReaderThread()
{
    // The jthread would do the same; said here because members the pass reads go before it.
    m_thread.request_stop();
    Join();
}

void TFileListViewReaderThread::Start(const TMainThreadCalls& calls, TFileListViewReadingFunctions functions)
{
    m_calls = &calls;
    m_functions = std::move(functions);
    m_thread = std::jthread([this](std::stop_token stop) { Run(std::move(stop)); });
}

void TFileListViewReaderThread::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void TFileListViewReaderThread::Run(std::stop_token stop)
{
    Execute(stop);
    ReleaseWork();
    // Also a stopped pass reports its end: after an emptying the list learns so that the reader is
    // free again. When the list is being destroyed, the call is dropped unrun.
    Synchronize([this] { ReadingDone(); });
}

void TFileListViewReaderThread::Synchronize(std::function<void()> call) const { m_calls->Post(std::move(call)); }

bool TFileListViewReaderThread::SameGeneration() const { return m_generation == FileListView.ReaderGeneration(); }

void TFileListViewReaderThread::BatchTaken(int32_t lastIndex)
{
    FileListView.ReaderProgress[size_t(m_kind)] = lastIndex;
    FileListView.ReportReadingOutStatus();
    FileListView.InvalidateReaderValues();
}

void TFileListViewReaderThread::ReadsRefused(const TFileListViewReadRefusedArray& refused)
{
    FileListView.ReadsRefused(m_kind, refused);
}

void TFileListViewReaderThread::ReadingDone()
{
    // The list frees this pass first; nothing of it may be touched afterwards.
    TFileListViewCore& list = FileListView;
    const TFileListViewReaderKind kind = m_kind;
    list.ReadingDone(kind);
}

// ---- Text ----

TTextInfoReaderThread::TTextInfoReaderThread(TFileListViewCore& fileListView, TFileListViewThreadFileList files)
    : TWorkListReaderThread(fileListView, flvReaderText, std::move(files))
{ }

void TTextInfoReaderThread::ReadOne(const std::string& path, TFileListViewTextInfo& values, std::stop_token stop)
{
    values = m_functions.ReadTextInfo(path, std::move(stop));
}

int32_t TTextInfoReaderThread::EntryCount() const { return static_cast<int32_t>(FileListView.TextInfos.size()); }

uint32_t TTextInfoReaderThread::CurrentEntryVersion(int32_t index) const
{
    return FileListView.InfoEntryVersion(flvReaderText, index);
}

void TTextInfoReaderThread::Store(int32_t index, const TFileListViewTextInfo& values)
{
    TFileListViewTextInfo& entry = FileListView.TextInfos[size_t(index)];
    entry.Encoding = values.Encoding;
    entry.LineBreak = values.LineBreak;
    entry.Lines = values.Lines;
    entry.Chars = values.Chars;
    entry.Words = values.Words;
    entry.BOM = values.BOM;
    entry.Read = true;
}

// ---- Audio, images, videos and documents ----

TAudioReaderThread::TAudioReaderThread(TFileListViewCore& fileListView, TFileListViewThreadFileList files)
    : THookReaderThread(fileListView, flvReaderAudio, std::move(files), &TFileListViewReadingFunctions::ReadAudioInfo,
        fileListView.AudioInfos)
{ }

TImageInfoReaderThread::TImageInfoReaderThread(TFileListViewCore& fileListView, TFileListViewThreadFileList files)
    : THookReaderThread(fileListView, flvReaderImage, std::move(files), &TFileListViewReadingFunctions::ReadImageInfo,
        fileListView.ImageInfos)
{ }

TVideoInfoReaderThread::TVideoInfoReaderThread(TFileListViewCore& fileListView, TFileListViewThreadFileList files)
    : THookReaderThread(fileListView, flvReaderVideo, std::move(files), &TFileListViewReadingFunctions::ReadVideoInfo,
        fileListView.VideoInfos)
{ }

TDocumentInfoReaderThread::TDocumentInfoReaderThread(TFileListViewCore& fileListView, TFileListViewThreadFileList files)
    : THookReaderThread(fileListView, flvReaderDocument, std::move(files),
        &TFileListViewReadingFunctions::ReadDocumentInfo, fileListView.DocumentInfos)
{ }

// ---- Attributes ----

TAttributeReaderThread::TAttributeReaderThread(TFileListViewCore& fileListView, TFileListViewThreadFileList files)
    : TWorkListReaderThread(fileListView, flvReaderAttribute, std::move(files))
{ }

TAttributeReaderThread::~TAttributeReaderThread()
{
    // The reader object belongs to the pass's thread, which must have ended before it goes.
    RequestStop();
    Join();
}

void TAttributeReaderThread::BeginPass() { m_reader = std::make_unique<TAttributeInfo>(); }

void TAttributeReaderThread::ReleaseWork()
{
    // The reader object is made and freed on the pass's own thread.
    m_reader.reset();
    TWorkListReaderThread::ReleaseWork();
}

void TAttributeReaderThread::ReadOne(const std::string& path, TFileListViewAttributeInfo& values, std::stop_token)
{
    // ReadFile clears the object first, so a file that cannot be read leaves no values of the one before.
    m_reader->ReadFile(path);
    values.Link = m_reader->Link();
    values.Rating = m_reader->Rating();
}

int32_t TAttributeReaderThread::EntryCount() const { return static_cast<int32_t>(FileListView.AttributeInfos.size()); }

void TAttributeReaderThread::Store(int32_t index, const TFileListViewAttributeInfo& values)
{
    TFileListViewAttributeInfo& entry = FileListView.AttributeInfos[size_t(index)];
    entry.Link = values.Link;
    entry.Rating = values.Rating;
    entry.Read = true;
}

// ---- Volumes ----

TVolumeInfoReaderThread::TVolumeInfoReaderThread(TFileListViewCore& fileListView, TFileListViewThreadFileList files)
    : TWorkListReaderThread(fileListView, flvReaderVolume, std::move(files))
{ }

void TVolumeInfoReaderThread::ReadOne(const std::string& path, TFileListViewVolumeInfo& values, std::stop_token)
{
    // The file's file system is found by the walk by the rule of links (VolumeLabelOfPath's way);
    // the files of one file system share one look at its volume in a pass, not one for each file.
    struct stat info
    {
    };
    values.VolumeName.clear();
    const int error = LookAtNamed(path, info);
    // Only the file the item was added as tells its volume. Where the look found another file at the
    // name, or a link the rule refuses, the column shows nothing, and ProbeFile, asked on that path
    // alone, notes why as every other reader's look notes it, so that the item shows the refusal.
    std::optional<TRunFileRules::TFileId> expected;
    if (const TRunFileRules* rules = TRunFileRules::Current())
        expected = rules->Item().sourceId;
    const bool otherFile = error == 0 && S_ISREG(info.st_mode) && expected
        && (uint64_t(info.st_dev) != expected->device || uint64_t(info.st_ino) != expected->inode);
    if (otherFile || ReadRefusal(error) != 0)
        (void)ProbeFile(path);
    if (error != 0 || otherFile)
        return;
    const auto [known, added] = m_labels.try_emplace(uint64_t(info.st_dev));
    if (added)
        known->second = VolumeLabelOfDevice(uint64_t(info.st_dev));
    values.VolumeName = known->second;
}

int32_t TVolumeInfoReaderThread::EntryCount() const { return static_cast<int32_t>(FileListView.VolumeInfos.size()); }

void TVolumeInfoReaderThread::Store(int32_t index, const TFileListViewVolumeInfo& values)
{
    TFileListViewVolumeInfo& entry = FileListView.VolumeInfos[size_t(index)];
    entry.VolumeName = values.VolumeName;
    entry.Read = true;
}

// ---- Checksums ----

TCheckSumReaderThread::TCheckSumReaderThread(TFileListViewCore& fileListView)
    : TFileListViewReaderThread(fileListView, flvReaderCheckSum)
{ }

TCheckSumReaderThread::~TCheckSumReaderThread()
{
    // The pass reads WorkItems: its thread ends before they go.
    RequestStop();
    Join();
}

void TCheckSumReaderThread::Execute(std::stop_token stop)
{
    int64_t lastFlush = TickCount();
    size_t firstUnflushed = 0;
    // Hands over the items finished since the last hand-over: each flush costs what it carries, not
    // the whole pass again. The values go without their paths, which the main thread does not need.
    const auto flush = [&](size_t end) {
        do {
            const size_t partEnd = std::min(end, firstUnflushed + kMaxValuesPerCall);
            TFileListViewCheckSumTempInfoArray finished;
            finished.reserve(partEnd - firstUnflushed);
            for (size_t i = firstUnflushed; i < partEnd; ++i) {
                TFileListViewCheckSumTempInfo& item = finished.emplace_back();
                item.InfoIndex = WorkItems[i].InfoIndex;
                item.EntryVersion = WorkItems[i].EntryVersion;
                item.Done = true;
                item.Refusal = WorkItems[i].Refusal;
                item.ItemIndex = WorkItems[i].ItemIndex;
                for (const auto& pair : Algorithms)
                    item.Digests[size_t(pair.second)] = WorkItems[i].Digests[size_t(pair.second)];
            }
            Synchronize([this, finished = std::move(finished)] { FlushBatch(finished); });
            firstUnflushed = partEnd;
        } while (firstUnflushed < end);
    };
    THeldFolders passFolders(kPassFoldersOpen);
    for (size_t i = 0; i < WorkItems.size(); ++i) {
        if (stop.stop_requested())
            return;
        TFileListViewCheckSumTempInfo& item = WorkItems[i];
        const TFileListViewCheckSumInfo known = item.Digests;
        ClearLastFileError();
        try {
            // Only the file the item was added as is read, along its name by the rule of links, from the
            // folders the pass holds.
            const TExpectedFileRead expected(item.FilePath, { item.FoundDevice, item.FoundInode }, &passFolders);
            BeforeListedRead(item.FilePath);
            for (const auto& [algorithmId, slot] : Algorithms)
                if (item.Digests[size_t(slot)].empty())
                    item.Digests[size_t(slot)] = m_functions.HashFile(item.FilePath, algorithmId, stop);
        } catch (const TReadingStopped&) {
            return;
        } catch (const std::exception&) {
            // A file that cannot be read, or that vanished or shrank while it was read: its digests
            // stay empty, so that a later pass tries it again.
            item.Digests = known;
        }
        // A file refused shows no digest of what was there instead.
        item.Refusal = ReadRefusal(LastFileError());
        if (item.Refusal != 0)
            item.Digests = known;
        item.Done = true;
        if (TickCount() - lastFlush > FlushInterval) {
            flush(i + 1);
            lastFlush = TickCount();
        }
    }
    if (!WorkItems.empty())
        flush(WorkItems.size());
}

void TCheckSumReaderThread::FlushBatch(const TFileListViewCheckSumTempInfoArray& finished)
{
    if (!SameGeneration())
        return;
    TFileListViewCheckSumInfoArray& entries = FileListView.CheckSumInfos;
    int32_t lastIndex = FileListView.ReaderProgress[size_t(flvReaderCheckSum)];
    TFileListViewReadRefusedArray refused;
    for (const TFileListViewCheckSumTempInfo& item : finished) {
        lastIndex = item.InfoIndex;
        if (item.InfoIndex < 0 || size_t(item.InfoIndex) >= entries.size()
            || item.EntryVersion != FileListView.InfoEntryVersion(flvReaderCheckSum, item.InfoIndex))
            continue;
        for (const auto& pair : Algorithms)
            entries[size_t(item.InfoIndex)][size_t(pair.second)] = item.Digests[size_t(pair.second)];
        if (item.Refusal != 0)
            refused.push_back({ item.InfoIndex, item.Refusal, item.ItemIndex });
    }
    if (!refused.empty())
        ReadsRefused(refused);
    BatchTaken(lastIndex);
}

// ---- Hub ----

TFileListViewReaderHub::TFileListViewReaderHub()
    : Functions(DefaultReadingFunctions())
    , m_calls(std::make_unique<TMainThreadCalls>())
{ }

TFileListViewReaderHub::~TFileListViewReaderHub()
{
    StopAll();
    // No pass posts any more: the calls still queued, which name the list and the passes, go unrun.
    m_calls.reset();
}

void TFileListViewReaderHub::Start(std::unique_ptr<TFileListViewReaderThread> thread)
{
    const size_t kind = size_t(thread->Kind());
    if (Functions.PassStarting)
        Functions.PassStarting(thread->Kind());
    // The list starts a reader only when its last pass has ended; one left behind here would have
    // ended already.
    m_threads[kind].reset();
    m_threads[kind] = std::move(thread);
    m_threads[kind]->Start(*m_calls, Functions);
}

void TFileListViewReaderHub::Finish(TFileListViewReaderKind kind) { m_threads[size_t(kind)].reset(); }

void TFileListViewReaderHub::RequestStopAll()
{
    for (const auto& thread : m_threads)
        if (thread)
            thread->RequestStop();
}

void TFileListViewReaderHub::StopAll()
{
    RequestStopAll();
    for (const auto& thread : m_threads)
        if (thread)
            thread->Join();
}

void TFileListViewReaderHub::Post(std::function<void()> call) const { m_calls->Post(std::move(call)); }

} // namespace rs
