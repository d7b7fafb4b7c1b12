// The reader threads of the file list: each reads the files of one pass on a thread of its own and
// hands the values to the list on the main thread in batches, at most once per FlushInterval while it
// reads and once at the end, followed by the end of the pass.
//
// A reader never touches the list's items or information arrays. It is given a snapshot (path, entry
// index and the entry's version) when its pass starts, keeps its results as plain values, and posts
// them to the main thread as queued calls that never wait; calls keep their order, so the last batch
// always arrives before the end of the pass. On the main thread a batch finds its entry by index
// (entries never move) and is taken only while the list is of the same generation (the information
// arrays were not emptied since the pass began) and the entry of the same version (its file was not
// read again meanwhile); everything else describes other or older bytes and is dropped.
//
// The reader hub owns the running passes: emptying the list asks them to stop (between files, and a
// checksum between chunks) without waiting, and destroying the list stops them and waits until they
// have ended; the calls they posted and the list has not run yet are dropped then.
#pragma once

#include "filelist/FileListViewInfo.h"
#include "foundation/KVLBasicTypes.h"
#include "platform/RunFileRules.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rs {

class TFileListViewCore;
class TMainThreadCalls;

// The kinds of information the list reads out, each with its switch. The first eight, in the fixed
// order of the reading-out status, read on threads of their own; the folder information is read on
// the main thread and has no pass. What each kind reads and how is described once, in the table of
// FileListViewScheduling.cpp.
enum TFileListViewReaderKind : int32_t {
    flvReaderAudio,
    flvReaderVideo,
    flvReaderImage,
    flvReaderText,
    flvReaderDocument,
    flvReaderAttribute,
    flvReaderCheckSum,
    flvReaderVolume,
    flvReaderFolder,
};
// The kinds that run passes on reader threads.
constexpr int32_t kFileListViewReaderCount = 8;
// Every kind, the folder information among them: the number of reader switches.
constexpr int32_t kFileListViewReadOutCount = 9;

// A running reader hands its values over no more often than this, in milliseconds.
constexpr int64_t FlushInterval = 1500;
// A hand-over of more values than this goes to the main thread in several calls, so that the main
// loop gets to its other events between them instead of stalling on one huge batch.
constexpr size_t kMaxValuesPerCall = 2048;

// The folders one pass keeps open at once while it walks to its files (THeldFolders, held for the
// pass on its own thread): the files of one folder share one walk to it, and a list added folder by
// folder needs few of them open; several passes run at once beside the rest of the program.
constexpr size_t kPassFoldersOpen = 8;

// One file of a pass: its path, the entry to fill, the entry's version when the pass began, the
// identity of the file the item was added as (0: none known), the only file read for it, and where
// its item stood when the pass began (-1: not known), where a refusal looks for the item first.
struct TFileListViewThreadFileRec
{
    std::string FilePath;
    int32_t InfoIndex = 0;
    uint32_t EntryVersion = 0;
    uint64_t FoundDevice = 0;
    uint64_t FoundInode = 0;
    int32_t ItemIndex = -1;
};

// A read of a pass refused (ReadRefusal): the entry, why, and where its item stood when the pass
// began (TFileListViewThreadFileRec::ItemIndex).
struct TFileListViewReadRefused
{
    int32_t InfoIndex = 0;
    int Refusal = 0;
    int32_t ItemIndex = -1;
};
using TFileListViewReadRefusedArray = std::vector<TFileListViewReadRefused>;
using TFileListViewThreadFileList = std::vector<TFileListViewThreadFileRec>;

// One file of a checksum pass: the digests known before and those computed by the pass.
struct TFileListViewCheckSumTempInfo
{
    TFileListViewCheckSumInfo Digests;
    std::string FilePath;
    int32_t InfoIndex = 0;
    bool Done = false;
    uint32_t EntryVersion = 0;
    // As TFileListViewThreadFileRec: the file the item was added as, and where the item stood.
    uint64_t FoundDevice = 0;
    uint64_t FoundInode = 0;
    int32_t ItemIndex = -1;
    // Why the file was not read (ReadRefusal), 0 where it was or failed otherwise.
    int Refusal = 0;
};
using TFileListViewCheckSumTempInfoArray = std::vector<TFileListViewCheckSumTempInfo>;

// One running reader in the reading-out status: its caption, the entry index it flushed last, and
// the length of its information array.
struct TFileListViewReadingOutStatusInfoRec
{
    std::string Caption;
    int32_t Current = 0;
    int32_t Count = 0;
};
using TFileListViewReadingOutStatusInfoArray = std::vector<TFileListViewReadingOutStatusInfoRec>;

// Thrown by a reading function that saw its stop request in the middle of a file.
class TReadingStopped : public std::runtime_error
{
public:
    TReadingStopped()
        : std::runtime_error("reading stopped")
    { }
};

// Why a read of a listed file was refused, from the thread's last file error after it: another
// user's link on its way (kErrorForeignFileLink, kErrorForeignLink), or another file in the place of
// the one the item was added as (kErrorFileChanged), or another folder in the place of one the pass
// held and let go of (kErrorFolderReplaced); 0 for any other outcome. A refused file shows none of its
// values: the item shows the refusal instead (TFileListViewCore::ReadsRefused).
[[nodiscard]] int ReadRefusal(int lastFileError);

// For tests: while set, a reader pass calls hook with a file's path just before it reads the file,
// on the pass's thread, after the add's look and before the reader's own; nullptr removes it.
using TBeforeListedReadHook = void (*)(const std::string& path);
void SetBeforeListedReadHookForTesting(TBeforeListedReadHook hook);

// Calls the hook for testing, where one is set.
void BeforeListedRead(const std::string& path);

// What the readers call to read one file and to tell the time. They run on the readers' threads, several
// at once. The defaults read through TTextInfo and the checksum front end; tests put in readers that
// wait at a gate, and a clock of their own.
struct TFileListViewReadingFunctions
{
    // The text information of the file (Read is left alone): TTextInfo's values after loading it, its
    // cleared values when the file cannot be read.
    std::function<TFileListViewTextInfo(const std::string& path, std::stop_token stop)> ReadTextInfo;
    // The digest of the file in upper-case hexadecimal; empty when no regular file has the name. Throws
    // when the file exists but cannot be read or ends early, and TReadingStopped when stop is asked
    // between two chunks.
    std::function<std::string(const std::string& path, int32_t algorithmId, std::stop_token stop)> HashFile;
    // The audio values of the file (Read and FilePath are left alone): TAudioInfo's after reading it
    // with line breaks removed; those of a file no reader recognised when it cannot be read. A stop
    // asked through stop ends the reading of a large file midway with an exception.
    std::function<TFileListViewAudioInfo(const std::string& path, std::stop_token stop)> ReadAudioInfo;
    // The image, video and document values of the file (Read and FilePath are left alone): the
    // reader's after reading it; cleared values when no reader recognised it or it cannot be read. A
    // stop asked through stop ends the reading of a large file midway with an exception.
    std::function<TFileListViewImageInfo(const std::string& path, std::stop_token stop)> ReadImageInfo;
    std::function<TFileListViewVideoInfo(const std::string& path, std::stop_token stop)> ReadVideoInfo;
    std::function<TFileListViewDocumentInfo(const std::string& path, std::stop_token stop)> ReadDocumentInfo;
    // Milliseconds of a monotonic clock.
    std::function<int64_t()> TickCount;
    // Main thread: a pass of the reader is about to start. Empty in the program; tests follow the order
    // of the starts with it.
    std::function<void(TFileListViewReaderKind kind)> PassStarting;
};
[[nodiscard]] TFileListViewReadingFunctions DefaultReadingFunctions();

// One reading pass of one reader. Created and started by a starter on the main thread; Execute runs on
// the pass's own thread; FlushBatch and ReadingDone run on the main thread.
class TFileListViewReaderThread
{
public:
    TFileListViewReaderThread(TFileListViewCore& fileListView, TFileListViewReaderKind kind);
    // Stops the pass and waits for its thread.
    virtual ~TFileListViewReaderThread();
    TFileListViewReaderThread(const TFileListViewReaderThread&) = delete;
    TFileListViewReaderThread& operator=(const TFileListViewReaderThread&) = delete;

    // Main thread: starts the pass on its own thread, posting to calls.
    void Start(const TMainThreadCalls& calls, TFileListViewReadingFunctions functions);
    // Any thread: the pass ends after the file (or checksum chunk) it is reading.
    void RequestStop() { m_thread.request_stop(); }
    // Main thread: waits until the thread has ended.
    void Join();
    [[nodiscard]] TFileListViewReaderKind Kind() const { return m_kind; }

    // Main thread: the end of the pass.
    void ReadingDone();

protected:
    // The pass: reads its files until the last or until stop is asked.
    virtual void Execute(std::stop_token stop) = 0;
    // Reader thread, after Execute: frees the work list here, not on the main thread.
    virtual void ReleaseWork() { }
    // Queues a call for the main thread; it runs there after every call queued before it.
    void Synchronize(std::function<void()> call) const;
    [[nodiscard]] int64_t TickCount() const { return m_functions.TickCount(); }
    // Main thread: whether values of this pass still belong to the list's entries.
    [[nodiscard]] bool SameGeneration() const;
    // Main thread: after a batch was taken: progress, status, repaint.
    void BatchTaken(int32_t lastIndex);
    // Main thread: the entries whose files this pass refused to read.
    void ReadsRefused(const TFileListViewReadRefusedArray& refused);

    TFileListViewCore& FileListView; // not owned; used on the main thread only
    TFileListViewReadingFunctions m_functions;

private:
    void Run(std::stop_token stop);

    TFileListViewReaderKind m_kind;
    uint64_t m_generation = 0;
    const TMainThreadCalls* m_calls = nullptr;
    std::jthread m_thread;
};

// A pass over a work list of files, handing over plain values: what the text, attribute and volume
// readers share, and the form the audio, image, video and document readers take.
template <class TValues> class TWorkListReaderThread : public TFileListViewReaderThread
{
public:
    TWorkListReaderThread(
        TFileListViewCore& fileListView, TFileListViewReaderKind kind, TFileListViewThreadFileList files)
        : TFileListViewReaderThread(fileListView, kind)
        , Files(std::move(files))
    { }
    // The pass reads Files: its thread ends before they go.
    ~TWorkListReaderThread() override
    {
        RequestStop();
        Join();
    }

    TFileListViewThreadFileList Files;

protected:
    struct TResult
    {
        int32_t InfoIndex = 0;
        uint32_t EntryVersion = 0;
        TValues Values {};
        int Refusal = 0; // ReadRefusal: the values are the cleared ones then
        int32_t ItemIndex = -1; // as TFileListViewThreadFileRec
    };
    using TBatch = std::vector<TResult>;

    // The values read since the last hand-over; only the reader's thread touches it.
    TBatch Batch;

    void Execute(std::stop_token stop) override
    {
        int64_t lastFlush = TickCount();
        BeginPass();
        THeldFolders passFolders(kPassFoldersOpen);
        for (size_t i = 0; i < Files.size(); ++i) {
            if (stop.stop_requested())
                return;
            TResult& result = Batch.emplace_back();
            const TFileListViewThreadFileRec& file = Files[i];
            result.InfoIndex = file.InfoIndex;
            result.EntryVersion = file.EntryVersion;
            result.ItemIndex = file.ItemIndex;
            ClearLastFileError();
            try {
                // Only the file the item was added as is read, along its name by the rule of links, from
                // the folders the pass holds.
                const TExpectedFileRead expected(file.FilePath, { file.FoundDevice, file.FoundInode }, &passFolders);
                BeforeListedRead(file.FilePath);
                ReadOne(file.FilePath, result.Values, stop);
            } catch (const std::exception&) {
                // A file that fails in an unforeseen way gives the cleared values; the pass goes on.
                result.Values = TValues {};
            }
            // Nothing read of a file refused is shown: none of its values reach the entry.
            result.Refusal = ReadRefusal(LastFileError());
            if (result.Refusal != 0)
                result.Values = TValues {};
            // The clock is asked after every second file only.
            if (AskClockAfter(i) && TickCount() - lastFlush > FlushInterval) {
                HandOver(Batch);
                lastFlush = TickCount();
            }
        }
        if (!Batch.empty())
            HandOver(Batch);
    }

    void ReleaseWork() override { TFileListViewThreadFileList().swap(Files); }

    // Posts the batch in calls of at most kMaxValuesPerCall values and empties it.
    void HandOver(TBatch& batch)
    {
        for (size_t begin = 0; begin < batch.size(); begin += kMaxValuesPerCall) {
            const size_t end = std::min(batch.size(), begin + kMaxValuesPerCall);
            TBatch part(std::make_move_iterator(batch.begin() + std::ptrdiff_t(begin)),
                std::make_move_iterator(batch.begin() + std::ptrdiff_t(end)));
            Synchronize([this, part = std::move(part)] { FlushBatch(part); });
        }
        batch.clear();
    }

    // Main thread: stores the values whose entries still exist, are of this generation and were not
    // read again meanwhile.
    void FlushBatch(const TBatch& batch)
    {
        if (batch.empty() || !SameGeneration())
            return;
        TFileListViewReadRefusedArray refused;
        for (const TResult& result : batch)
            if (result.InfoIndex >= 0 && result.InfoIndex < EntryCount()
                && result.EntryVersion == CurrentEntryVersion(result.InfoIndex)) {
                Store(result.InfoIndex, result.Values);
                if (result.Refusal != 0)
                    refused.push_back({ result.InfoIndex, result.Refusal, result.ItemIndex });
            }
        if (!refused.empty())
            ReadsRefused(refused);
        BatchTaken(batch.back().InfoIndex);
    }

    // Reader thread: called once before the first file.
    virtual void BeginPass() { }
    // Reader thread: whether the clock is asked after the file at this place of the work list.
    [[nodiscard]] virtual bool AskClockAfter(size_t position) const { return position % 2 == 1; }
    // Reader thread: reads one file into values.
    virtual void ReadOne(const std::string& path, TValues& values, std::stop_token stop) = 0;
    // Main thread.
    [[nodiscard]] virtual int32_t EntryCount() const = 0;
    [[nodiscard]] virtual uint32_t CurrentEntryVersion(int32_t index) const
    {
        (void)index;
        return 0;
    }
    virtual void Store(int32_t index, const TValues& values) = 0;
};

class TTextInfoReaderThread final : public TWorkListReaderThread<TFileListViewTextInfo>
{
public:
    TTextInfoReaderThread(TFileListViewCore& fileListView, TFileListViewThreadFileList files);

protected:
    void ReadOne(const std::string& path, TFileListViewTextInfo& values, std::stop_token stop) override;
    [[nodiscard]] int32_t EntryCount() const override;
    [[nodiscard]] uint32_t CurrentEntryVersion(int32_t index) const override;
    void Store(int32_t index, const TFileListViewTextInfo& values) override;
};

// A pass that reads each file through one reading function and stores all its values in the entry,
// which keeps its path: the image, video and document readers.
template <class TValues> class THookReaderThread : public TWorkListReaderThread<TValues>
{
public:
    using THook = std::function<TValues(const std::string& path, std::stop_token stop)>;
    using TEntries = std::vector<TValues>;

    THookReaderThread(TFileListViewCore& fileListView, TFileListViewReaderKind kind, TFileListViewThreadFileList files,
        THook TFileListViewReadingFunctions::*hook, TEntries& entries)
        : TWorkListReaderThread<TValues>(fileListView, kind, std::move(files))
        , m_hook(hook)
        , m_entries(entries)
    { }

protected:
    void ReadOne(const std::string& path, TValues& values, std::stop_token stop) override
    {
        values = (this->m_functions.*m_hook)(path, std::move(stop));
    }
    [[nodiscard]] int32_t EntryCount() const override { return static_cast<int32_t>(m_entries.size()); }
    void Store(int32_t index, const TValues& values) override
    {
        TValues& entry = m_entries[size_t(index)];
        std::string path = std::move(entry.FilePath);
        entry = values;
        entry.FilePath = std::move(path);
        entry.Read = true;
    }

private:
    THook TFileListViewReadingFunctions::*m_hook;
    TEntries& m_entries; // the list's array; used on the main thread only
};

class TImageInfoReaderThread final : public THookReaderThread<TFileListViewImageInfo>
{
public:
    TImageInfoReaderThread(TFileListViewCore& fileListView, TFileListViewThreadFileList files);
};

class TVideoInfoReaderThread final : public THookReaderThread<TFileListViewVideoInfo>
{
public:
    TVideoInfoReaderThread(TFileListViewCore& fileListView, TFileListViewThreadFileList files);
};

class TDocumentInfoReaderThread final : public THookReaderThread<TFileListViewDocumentInfo>
{
public:
    TDocumentInfoReaderThread(TFileListViewCore& fileListView, TFileListViewThreadFileList files);
};

// Reads the audio entries of a pass; the clock is asked after the files of odd entry indexes.
class TAudioReaderThread final : public THookReaderThread<TFileListViewAudioInfo>
{
public:
    TAudioReaderThread(TFileListViewCore& fileListView, TFileListViewThreadFileList files);

protected:
    [[nodiscard]] bool AskClockAfter(size_t position) const override
    {
        return this->Files[position].InfoIndex % 2 == 1;
    }
};

class TAttributeInfo;

class TAttributeReaderThread final : public TWorkListReaderThread<TFileListViewAttributeInfo>
{
public:
    TAttributeReaderThread(TFileListViewCore& fileListView, TFileListViewThreadFileList files);
    ~TAttributeReaderThread() override;

protected:
    void BeginPass() override;
    void ReadOne(const std::string& path, TFileListViewAttributeInfo& values, std::stop_token stop) override;
    void ReleaseWork() override;
    [[nodiscard]] int32_t EntryCount() const override;
    void Store(int32_t index, const TFileListViewAttributeInfo& values) override;

private:
    // One reader object for the whole pass, made on the reader's thread.
    std::unique_ptr<TAttributeInfo> m_reader;
};

class TVolumeInfoReaderThread final : public TWorkListReaderThread<TFileListViewVolumeInfo>
{
public:
    TVolumeInfoReaderThread(TFileListViewCore& fileListView, TFileListViewThreadFileList files);

protected:
    void ReadOne(const std::string& path, TFileListViewVolumeInfo& values, std::stop_token stop) override;
    [[nodiscard]] int32_t EntryCount() const override;
    void Store(int32_t index, const TFileListViewVolumeInfo& values) override;

private:
    // Reader thread: the label of each file system met in this pass, by its device.
    std::unordered_map<uint64_t, std::string> m_labels;
};

// Computes the missing digests of its work items, smallest files first, each algorithm reading the
// file once more from its start. Each hand-over carries the items finished since the one before.
class TCheckSumReaderThread final : public TFileListViewReaderThread
{
public:
    explicit TCheckSumReaderThread(TFileListViewCore& fileListView);
    ~TCheckSumReaderThread() override;

    TFileListViewCheckSumTempInfoArray WorkItems;
    TIntIntArray Algorithms; // (algorithm id, digest slot)

protected:
    void Execute(std::stop_token stop) override;
    void ReleaseWork() override { TFileListViewCheckSumTempInfoArray().swap(WorkItems); }

private:
    void FlushBatch(const TFileListViewCheckSumTempInfoArray& finished);
};

// The running passes of one list, one per reader at most, and the queue of their calls to the main
// thread.
class TFileListViewReaderHub
{
public:
    TFileListViewReaderHub();
    // Stops every pass and waits for it; the calls the passes queued and the list has not run yet are
    // dropped.
    ~TFileListViewReaderHub();
    TFileListViewReaderHub(const TFileListViewReaderHub&) = delete;
    TFileListViewReaderHub& operator=(const TFileListViewReaderHub&) = delete;

    // Starts the pass and keeps it until its end is taken.
    void Start(std::unique_ptr<TFileListViewReaderThread> thread);
    // Main thread, at the end of a pass: waits for its thread (which is ending) and frees it.
    void Finish(TFileListViewReaderKind kind);
    // Asks every pass to stop, without waiting.
    void RequestStopAll();
    // Stops every pass and waits for it.
    void StopAll();
    // Queues a call for the main thread.
    void Post(std::function<void()> call) const;

    TFileListViewReadingFunctions Functions;

private:
    std::array<std::unique_ptr<TFileListViewReaderThread>, kFileListViewReaderCount> m_threads;
    std::unique_ptr<TMainThreadCalls> m_calls;
};

} // namespace rs
