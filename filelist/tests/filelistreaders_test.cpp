// The file list's reader threads and their scheduling, driven through the list's core on a main event
// loop: hand-over batches under a clock the test moves, the reading-out reports, stale values after an
// emptying or a reread, the order and content of checksum work, restarts that end, the switches of the
// visible columns, the attribute and volume readers, files that vanish or cannot be read, and a list
// destroyed while a reader is mid-file.
//
// The readers here are the real ones behind a gate: a test holds a file at the gate, learns by a signal
// when the reader has reached it, and lets it go on when it chooses. Nothing sleeps; the main thread
// waits for the readers' hand-overs by running its event loop until a condition holds.
#include "filelist/FileListViewCore.h"

#include "checksums/ChecksumFunctions.h"
#include "fileinfo/KVLAttributeInfo.h"
#include "filelist/tests/ReaderTestGate.h"
#include "platform/FileErrors.h"
#include "platform/HeldFolders.h"
#include "platform/MainThreadCalls.h"
#include "testsupport/TestSupport.h"
#include "textengine/KVLRewriterObjectsStatus.h"
#include "textengine/KVLTextInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace rs {
namespace {

    using ::testing::ElementsAre;

    [[maybe_unused]] ::testing::Environment* const kEventLoop
        = ::testing::AddGlobalTestEnvironment(new testing::TEventLoopEnvironment);

    // Only a guard against a hang: no test measures time.
    constexpr auto kSafety = std::chrono::seconds(60);

    // The real readers behind a gate, and a clock that moves by Step per file read.
    class TGatedReaders
    {
    public:
        std::atomic<int64_t> Clock { 0 };
        std::atomic<int64_t> Step { 0 };
        // Whether a held reader gives up when its pass is asked to stop (a checksum between chunks),
        // or finishes the file first (a text file read in one go).
        bool HonourStop = true;

        TFileListViewReadingFunctions Functions()
        {
            const TFileListViewReadingFunctions real = DefaultReadingFunctions();
            TFileListViewReadingFunctions functions;
            functions.TickCount = [this] { return Clock.load(); };
            // The values are read before the gate, as by a reader that read the file and then got slow.
            functions.ReadTextInfo = [this, real](const std::string& path, std::stop_token stop) {
                TFileListViewTextInfo values = real.ReadTextInfo(path, stop);
                Pass(path, 0, stop);
                return values;
            };
            functions.HashFile = [this, real](const std::string& path, int32_t id, std::stop_token stop) {
                std::string digest = real.HashFile(path, id, stop);
                if (!Pass(path, id, stop))
                    throw TReadingStopped();
                return digest;
            };
            return functions;
        }

        // Files whose path ends with suffix wait at the gate from now on: for the text reader (id 0),
        // one checksum algorithm, or any reader (-1).
        void Hold(const std::string& suffix, int32_t id = -1)
        {
            std::lock_guard lock(m_mutex);
            m_held = suffix;
            m_heldId = id;
        }
        void Release()
        {
            {
                std::lock_guard lock(m_mutex);
                m_held.clear();
            }
            m_changed.notify_all();
        }
        // Test thread: waits for the signal that a reader is held at a file ending with suffix.
        bool WaitUntilHeldAt(const std::string& suffix)
        {
            std::unique_lock lock(m_mutex);
            return m_changed.wait_for(lock, kSafety, [&] { return EndsWith(m_waitingAt, suffix); });
        }
        // Test thread: waits for the signal that a held reader saw its stop request.
        bool WaitUntilStopSeen()
        {
            std::unique_lock lock(m_mutex);
            return m_changed.wait_for(lock, kSafety, [&] { return m_stopSeen; });
        }
        // The files read (algorithm id 0 for text), in order.
        std::vector<std::pair<std::string, int32_t>> Reads()
        {
            std::lock_guard lock(m_mutex);
            return m_reads;
        }
        void ClearReads()
        {
            std::lock_guard lock(m_mutex);
            m_reads.clear();
        }

    private:
        static bool EndsWith(const std::string& text, const std::string& suffix)
        {
            return !suffix.empty() && text.size() >= suffix.size()
                && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
        }

        // False when the reader gave up at the gate on a stop request.
        bool Pass(const std::string& path, int32_t id, std::stop_token stop)
        {
            std::unique_lock lock(m_mutex);
            m_reads.emplace_back(path, id);
            Clock += Step.load();
            const auto released = [&] { return !EndsWith(path, m_held) || (m_heldId >= 0 && m_heldId != id); };
            if (released())
                return true;
            m_waitingAt = path;
            m_changed.notify_all();
            bool passed = true;
            if (HonourStop) {
                passed = m_changed.wait(lock, stop, released);
                m_stopSeen = m_stopSeen || !passed;
            } else {
                m_changed.wait(lock, released);
            }
            m_waitingAt.clear();
            m_changed.notify_all();
            return passed;
        }

        std::mutex m_mutex;
        std::condition_variable_any m_changed;
        std::string m_held;
        int32_t m_heldId = -1;
        std::string m_waitingAt;
        bool m_stopSeen = false;
        std::vector<std::pair<std::string, int32_t>> m_reads;
    };

    // A list with the gated readers, counting its reports.
    struct TReaderList
    {
        testing::TTempFolder Folder { "rs-readers" };
        TGatedReaders Readers;
        std::unique_ptr<TFileListViewCore> List = std::make_unique<TFileListViewCore>();
        int Done = 0;
        std::vector<TFileListViewReadingOutStatusInfoArray> Statuses;
        std::vector<std::pair<int32_t, int32_t>> Sums;

        TReaderList()
        {
            List->SetReadingFunctions(Readers.Functions());
            List->StrRes.StrTextFiles = "Text Files";
            List->StrRes.StrCheckSums = "Check Sums";
            List->OnReadingOutDone = [this](TFileListViewCore*) { ++Done; };
            List->OnReadingOutStatus = [this](TFileListViewCore*, int32_t current, int32_t count,
                                           const TFileListViewReadingOutStatusInfoArray& status) {
                Statuses.push_back(status);
                Sums.emplace_back(current, count);
            };
        }
        std::string File(const std::string& name, const std::string& content)
        {
            testing::WriteBytes(Folder / name, content);
            return Folder / name;
        }
        void Add(const TStrArray& paths) { List->AddPaths(paths, true); }
        // Runs the main loop until the readers have reported their end count times in all.
        bool WaitForDone(int count = 1)
        {
            return ProcessEventsUntil([&] { return Done >= count; });
        }
        // Runs every call the readers queued so far.
        void Drain()
        {
            TMainThreadCalls calls;
            bool ran = false;
            calls.Post([&] { ran = true; });
            ASSERT_TRUE(ProcessEventsUntil([&] { return ran; }));
        }
        const TFileListViewTextInfo& Text(int32_t item) const
        {
            return List->TextInfos.at(size_t(List->FileItems.at(size_t(item)).TextInfoIndex));
        }
        const TFileListViewCheckSumInfo& Digests(int32_t item) const
        {
            return List->CheckSumInfos.at(size_t(List->FileItems.at(size_t(item)).CheckSumInfoIndex));
        }
    };

    std::string Md5(const std::string& path) { return HashFile(path, kChecksumMD5, 16); }

    TEST(FileListReaders, OnePassOfOneFileHandsOverOnceAndReportsItsEnd)
    {
        TReaderList t;
        const std::string a = t.File("a.txt", "one two\r\nthree\r\n");
        t.List->SetReadOut(flvReaderText, true);
        t.Add({ a });
        ASSERT_TRUE(t.WaitForDone());
        ASSERT_EQ(t.Statuses.size(), 1u); // the end flush only
        EXPECT_EQ(t.List->ReaderProgress[flvReaderText], t.List->FileItems[0].TextInfoIndex);
        const TFileListViewTextInfo& info = t.Text(0);
        TTextInfo expected(a);
        EXPECT_TRUE(info.Read);
        EXPECT_EQ(info.Lines, expected.Lines());
        EXPECT_EQ(info.Words, 3);
        EXPECT_EQ(info.LineBreak, expected.LineBreak());
        EXPECT_EQ(t.Done, 1);
        EXPECT_TRUE(t.List->IsReadingOutIdle());
    }

    TEST(FileListReaders, HandOversFollowTheClock)
    {
        // The clock moves by the step for every file read. A work-list reader asks it after every second
        // file and hands over only when more than 1500 ms have passed; the checksum reader asks after
        // every file, and its end flush follows even when it carries nothing new.
        struct TCase
        {
            const char* name;
            bool checkSums;
            int files;
            int64_t step;
            size_t statusReports;
        };
        const TCase cases[] = {
            { "three quick text files: the end flush only", false, 3, 0, 1 },
            { "exactly 1500 ms after two files does not flush", false, 3, 750, 1 },
            { "1600 ms after two files flushes, then the end", false, 3, 800, 2 },
            { "ten slow text files: after the 2nd, 4th, 6th, 8th, 10th", false, 10, 800, 5 },
            { "checksums flush after every slow file, and at the end", true, 3, 1600, 4 },
            { "three quick checksums: the end flush only", true, 3, 0, 1 },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            TReaderList t;
            t.Readers.Step = c.step;
            TStrArray paths;
            for (int i = 0; i < c.files; ++i)
                paths.push_back(t.File("f" + std::to_string(i) + ".txt", std::string(size_t(i + 1), 'x')));
            if (c.checkSums) {
                t.List->SetVisibleColumns(flvColName, flvColCheckSumMD5);
                t.List->SetReadOut(flvReaderCheckSum, true);
            } else {
                t.List->SetReadOut(flvReaderText, true);
            }
            t.Add(paths);
            ASSERT_TRUE(t.WaitForDone());
            EXPECT_EQ(t.Statuses.size(), c.statusReports);
            for (int i = 0; i < c.files; ++i)
                EXPECT_EQ(c.checkSums ? t.Digests(i)[0] : std::to_string(t.Text(i).Chars),
                    c.checkSums ? Md5(paths[size_t(i)]) : std::to_string(i + 1));
        }
    }

    TEST(FileListReaders, StatusCountsTheFlushedEntriesOfTheRunningReader)
    {
        TReaderList t;
        t.Readers.Step = 800; // a flush after the 2nd and the 4th file
        TStrArray paths;
        for (int i = 0; i < 10; ++i)
            paths.push_back(t.File("f" + std::to_string(i) + ".txt", "x"));
        t.List->SetReadOut(flvReaderText, true);
        t.Add(paths);
        ASSERT_TRUE(t.WaitForDone());
        ASSERT_GE(t.Statuses.size(), 2u);
        ASSERT_EQ(t.Statuses[1].size(), 1u);
        EXPECT_EQ(t.Statuses[1][0].Caption, "Text Files");
        EXPECT_EQ(t.Statuses[1][0].Current, 3);
        EXPECT_EQ(t.Statuses[1][0].Count, 10);
        EXPECT_EQ(t.Sums[1], std::make_pair(3, 10));
    }

    TEST(FileListReaders, TwoRunningReadersShareTheStatusInTheirOrderAndTheLastReportsTheEnd)
    {
        TReaderList t;
        TStrArray paths;
        for (int i = 0; i < 3; ++i)
            paths.push_back(t.File("f" + std::to_string(i) + ".txt", "x"));
        t.List->SetVisibleColumns(flvColName, flvColCheckSumMD5);
        // The checksum pass waits at its first file, so the text pass ends while it runs.
        t.Readers.Hold("f0.txt", kChecksumMD5);
        t.List->SetReadOut(flvReaderText, true);
        t.List->SetReadOut(flvReaderCheckSum, true);
        t.Add(paths);
        ASSERT_TRUE(t.Readers.WaitUntilHeldAt("f0.txt"));
        ASSERT_TRUE(ProcessEventsUntil([&] { return !t.List->ReaderRunning[flvReaderText]; }));
        ASSERT_EQ(t.Statuses.size(), 1u);
        ASSERT_EQ(t.Statuses[0].size(), 2u);
        EXPECT_EQ(t.Statuses[0][0].Caption, "Text Files");
        EXPECT_EQ(t.Statuses[0][1].Caption, "Check Sums");
        EXPECT_EQ(t.Sums[0], std::make_pair(2 + 0, 3 + 3));
        EXPECT_EQ(t.Done, 0); // the checksum reader still runs
        t.Readers.Release();
        ASSERT_TRUE(t.WaitForDone());
        t.Drain();
        EXPECT_EQ(t.Done, 1);
        EXPECT_EQ(t.Digests(2)[0], Md5(paths[2]));
    }

    TEST(FileListReaders, ValuesOfAPassOverEmptiedEntriesNeverLandInTheirSuccessors)
    {
        // The text reader is held inside the old file and finishes it although the list was emptied
        // (a text file is read in one go). Meanwhile a new file takes entry 0; the old value, computed
        // for the old file, must not be stored there and mark it read.
        TReaderList t;
        t.Readers.HonourStop = false;
        const std::string old = t.File("old.txt", "a b c d e f g h\n");
        const std::string fresh = t.File("new.txt", "x\n");
        t.List->SetReadOut(flvReaderText, true);
        t.Readers.Hold("old.txt");
        t.Add({ old });
        ASSERT_TRUE(t.Readers.WaitUntilHeldAt("old.txt"));
        t.List->RemoveAll();
        // With the reader off, adding makes the text entry at once: entry 0, unread.
        t.List->SetReadOut(flvReaderText, false);
        t.Add({ fresh });
        ASSERT_EQ(t.List->FileItems[0].TextInfoIndex, 0);
        t.Readers.Release();
        ASSERT_TRUE(t.WaitForDone());
        EXPECT_FALSE(t.Text(0).Read);
        EXPECT_EQ(t.Text(0).Words, 0);
        // Switched on again, the reader reads the new file itself.
        t.List->SetReadOut(flvReaderText, true);
        ASSERT_TRUE(t.WaitForDone(2));
        EXPECT_TRUE(t.Text(0).Read);
        EXPECT_EQ(t.Text(0).Words, 1);
    }

    TEST(FileListReaders, EmptyingStopsThePassesWithoutTheMainThreadWaiting)
    {
        TReaderList t;
        const std::string a = t.File("a.txt", "x");
        t.List->SetVisibleColumns(flvColName, flvColCheckSumMD5);
        t.List->SetReadOut(flvReaderCheckSum, true);
        t.Readers.Hold("a.txt");
        t.Add({ a, t.File("b.txt", "y") });
        ASSERT_TRUE(t.Readers.WaitUntilHeldAt("a.txt"));
        t.List->RemoveAll();
        // The held reader gives up while the main thread runs no event loop at all.
        ASSERT_TRUE(t.Readers.WaitUntilStopSeen());
        ASSERT_TRUE(t.WaitForDone());
        EXPECT_TRUE(t.List->CheckSumInfos.empty());
        EXPECT_EQ(t.Readers.Reads().size(), 1u); // b.txt was never read
    }

    TEST(FileListReaders, AFileConvertedDuringAPassKeepsItsRereadValuesAndGetsNewDigests)
    {
        TReaderList t;
        const std::string a = t.File("a.txt", "one two three\n");
        t.List->SetVisibleColumns(flvColName, flvColCheckSumMD5);
        t.List->SetReadOut(flvReaderCheckSum, true);
        t.Add({ a });
        ASSERT_TRUE(t.WaitForDone());
        const std::string oldDigest = t.Digests(0)[0];
        ASSERT_EQ(oldDigest, Md5(a));

        // A text pass reads the old bytes and is held; the file is converted in place and read again.
        // The gate is set before the reader is switched on, since switching it on starts a pass that
        // could otherwise read the file before the gate exists.
        t.Readers.Hold("a.txt", 0);
        t.List->SetReadOut(flvReaderText, true);
        t.List->StartReader(flvReaderText, true);
        ASSERT_TRUE(t.Readers.WaitUntilHeldAt("a.txt"));
        testing::WriteBytes(a, "four\n");
        ASSERT_TRUE(t.List->RereadItemTextInfo(0));
        EXPECT_EQ(t.Text(0).Words, 1);
        // The old digest describes the old bytes: gone at once.
        EXPECT_EQ(t.Digests(0)[0], "");
        t.Readers.Release();
        ASSERT_TRUE(t.WaitForDone(2));
        ASSERT_TRUE(ProcessEventsUntil([&] { return t.List->IsReadingOutIdle() && !t.Digests(0)[0].empty(); }));
        EXPECT_EQ(t.Text(0).Words, 1);
        EXPECT_EQ(t.Digests(0)[0], Md5(a));
        EXPECT_NE(t.Digests(0)[0], oldDigest);
    }

    TEST(FileListReaders, AChecksumPassThatReadTheOldBytesDropsItsDigest)
    {
        TReaderList t;
        const std::string a = t.File("a.txt", "old bytes");
        t.List->SetVisibleColumns(flvColName, flvColCheckSumMD5);
        t.List->SetReadOut(flvReaderCheckSum, true);
        t.Readers.Hold("a.txt");
        t.Add({ a });
        ASSERT_TRUE(t.Readers.WaitUntilHeldAt("a.txt"));
        testing::WriteBytes(a, "new bytes");
        ASSERT_TRUE(t.List->RereadItemTextInfo(0));
        t.Readers.Release();
        ASSERT_TRUE(ProcessEventsUntil([&] { return t.Done >= 1 && t.List->IsReadingOutIdle(); }));
        t.Drain();
        EXPECT_EQ(t.Digests(0)[0], Md5(a));
    }

    TEST(FileListReaders, ChecksumWorkTakesSmallFilesFirstAndOnlyWhatIsMissing)
    {
        TReaderList t;
        const TStrArray paths = { t.File("a50", std::string(50, 'a')), t.File("b250", std::string(250, 'b')),
            t.File("c120", std::string(120, 'c')), t.File("d30", std::string(30, 'd')) };
        const std::string missing = t.File("gone", "x");
        t.List->SetVisibleColumns(flvColName, flvColCheckSumMD5);
        t.List->SetReadOut(flvReaderCheckSum, true);
        t.List->AddPaths({ paths[0], paths[1], paths[2], paths[3], missing }, false);
        // A file that is gone (size -1) never gets a checksum entry.
        std::filesystem::remove(missing);
        ASSERT_TRUE(t.List->RefreshItemFileSize(4));
        t.List->FinishAdding();
        ASSERT_TRUE(t.WaitForDone());
        std::vector<std::string> order;
        for (const auto& [path, id] : t.Readers.Reads())
            order.push_back(std::filesystem::path(path).filename().string());
        EXPECT_THAT(order, ElementsAre("a50", "d30", "c120", "b250"));
        EXPECT_EQ(t.List->FileItems[4].CheckSumInfoIndex, -1);

        // With MD5 known, showing CRC32 computes CRC32 only and keeps the MD5 texts.
        t.Readers.ClearReads();
        t.List->SetVisibleColumns(flvColName, flvColCheckSumMD5, flvColCheckSumCRC32);
        ASSERT_TRUE(t.WaitForDone(2));
        ASSERT_EQ(t.Readers.Reads().size(), 4u);
        for (const auto& [path, id] : t.Readers.Reads())
            EXPECT_EQ(id, kChecksumCRC32) << path;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(t.Digests(i)[0], Md5(paths[size_t(i)]));
            EXPECT_EQ(t.Digests(i)[1], HashFile(paths[size_t(i)], kChecksumCRC32, 16));
        }
    }

    TEST(FileListReaders, NoChecksumColumnShownStartsNothing)
    {
        TReaderList t;
        t.List->SetReadOut(flvReaderCheckSum, true);
        t.Add({ t.File("a.txt", "x") });
        EXPECT_FALSE(t.List->ReaderRunning[flvReaderCheckSum]);
        EXPECT_EQ(t.List->FileItems[0].CheckSumInfoIndex, -1);
        EXPECT_TRUE(t.List->CheckSumInfos.empty());
    }

    TEST(FileListReaders, AddingAfterAReadTailReadsOnlyTheNewFiles)
    {
        TReaderList t;
        t.List->SetReadOut(flvReaderText, true);
        t.Add({ t.File("a.txt", "x"), t.File("b.txt", "y") });
        ASSERT_TRUE(t.WaitForDone());
        t.Readers.ClearReads();
        t.Add({ t.File("c.txt", "x"), t.File("d.txt", "y"), t.File("e.txt", "z") });
        ASSERT_TRUE(t.WaitForDone(2));
        std::vector<std::string> read;
        for (const auto& [path, id] : t.Readers.Reads())
            read.push_back(std::filesystem::path(path).filename().string());
        EXPECT_THAT(read, ElementsAre("c.txt", "d.txt", "e.txt"));
    }

    TEST(FileListReaders, AddingWhileAPassRunsRestartsItOnceAndEndsOnce)
    {
        TReaderList t;
        t.List->SetReadOut(flvReaderText, true);
        t.Readers.Hold("a.txt");
        t.Add({ t.File("a.txt", "x") });
        ASSERT_TRUE(t.Readers.WaitUntilHeldAt("a.txt"));
        t.Add({ t.File("b.txt", "y y") });
        // No second pass: the running one is asked to restart.
        EXPECT_TRUE(t.List->ReaderRestartRequested[flvReaderText]);
        EXPECT_EQ(t.List->FileItems[1].TextInfoIndex, -1);
        t.Readers.Release();
        ASSERT_TRUE(t.WaitForDone());
        t.Drain();
        EXPECT_EQ(t.Done, 1);
        EXPECT_TRUE(t.Text(1).Read);
        EXPECT_EQ(t.Text(1).Words, 2);
        EXPECT_FALSE(t.List->ReaderRestartRequested[flvReaderText]);
    }

    TEST(FileListReaders, ARestartThatFindsNothingStillReportsTheEnd)
    {
        TReaderList t;
        t.List->SetReadOut(flvReaderText, true);
        t.Readers.Hold("a.txt");
        t.Add({ t.File("a.txt", "x") });
        ASSERT_TRUE(t.Readers.WaitUntilHeldAt("a.txt"));
        t.List->StartReader(flvReaderText, true); // asks for a restart; the pass then leaves nothing unread
        t.Readers.Release();
        ASSERT_TRUE(t.WaitForDone());
        EXPECT_FALSE(t.List->ReaderRestartRequested[flvReaderText]);
        // The next end is reported too: the flag did not stay set.
        t.Add({ t.File("b.txt", "y") });
        ASSERT_TRUE(t.WaitForDone(2));
    }

    TEST(FileListReaders, AFileDeletedBeforeARequestedChecksumRestartStillEndsTheReading)
    {
        // b.txt vanishes: its digest stays empty, and every pass from the first item takes it again.
        // The restart must run once, not for ever.
        TReaderList t;
        t.List->SetVisibleColumns(flvColName, flvColCheckSumMD5);
        t.List->SetReadOut(flvReaderCheckSum, true);
        t.Readers.Hold("a.txt");
        t.Add({ t.File("a.txt", "x") });
        ASSERT_TRUE(t.Readers.WaitUntilHeldAt("a.txt"));
        const std::string b = t.File("b.txt", "y");
        t.Add({ b });
        EXPECT_TRUE(t.List->ReaderRestartRequested[flvReaderCheckSum]);
        std::filesystem::remove(b);
        t.Readers.Release();
        ASSERT_TRUE(ProcessEventsUntil([&] { return t.Done >= 1; }, 20000));
        t.Drain();
        EXPECT_EQ(t.Done, 1);
        EXPECT_TRUE(t.List->IsReadingOutIdle());
        EXPECT_EQ(t.Digests(1)[0], "");
    }

    TEST(FileListReaders, ReadersGiveFailureValuesForFilesTheyCannotRead)
    {
        // A pipe put where a file was, a file that vanished, and a file that exists but cannot be
        // opened: cleared values and empty digests, marked read; nothing blocks and the pass ends.
        TReaderList t;
        const std::string pipe = t.File("pipe.txt", "x");
        const std::string gone = t.File("gone.txt", "y");
        const std::string good = t.File("good.txt", "z z\n");
        TStrArray paths = { pipe, gone, good };
        const std::string unreadable = testing::FindUnreadableRegularFile();
        if (!unreadable.empty())
            paths.push_back(unreadable);
        t.List->SetVisibleColumns(flvColName, flvColCheckSumMD5, flvColCheckSumCRC32B);
        t.List->SetReadOut(flvReaderCheckSum, true);
        t.List->SetReadOut(flvReaderText, true);
        t.List->AddPaths(paths, false);
        ASSERT_EQ(t.List->GetItemCount(), int32_t(paths.size()));
        std::filesystem::remove(pipe);
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        std::filesystem::remove(gone);
        t.List->FinishAdding();
        ASSERT_TRUE(ProcessEventsUntil([&] { return t.Done >= 1; }));
        for (int32_t i = 0; i < t.List->GetItemCount(); ++i) {
            SCOPED_TRACE(paths[size_t(i)]);
            EXPECT_TRUE(t.Text(i).Read);
            if (paths[size_t(i)] == good) {
                EXPECT_EQ(t.Text(i).Words, 2);
                EXPECT_EQ(t.Digests(i)[2], HashFile(good, kChecksumCRC32B, 16));
                continue;
            }
            EXPECT_EQ(t.Text(i).Words, 0);
            EXPECT_EQ(t.Text(i).Lines, 0);
            EXPECT_EQ(t.Digests(i)[0], "");
            EXPECT_EQ(t.Digests(i)[2], "");
        }
    }

    TEST(FileListReaders, AHashThatFailsLeavesThatFilesDigestsEmptyAndThePassGoesOn)
    {
        TReaderList t;
        TFileListViewReadingFunctions functions = t.Readers.Functions();
        const auto real = functions.HashFile;
        functions.HashFile = [real](const std::string& path, int32_t id, std::stop_token stop) -> std::string {
            // The CRC32B of a.txt fails after its MD5 succeeded: the file shrank meanwhile.
            if (path.ends_with("a.txt") && id == kChecksumCRC32B)
                throw EFileError(path + ": the file ended early");
            return real(path, id, stop);
        };
        t.List->SetReadingFunctions(functions);
        t.List->SetVisibleColumns(flvColName, flvColCheckSumMD5, flvColCheckSumCRC32B);
        t.List->SetReadOut(flvReaderCheckSum, true);
        const std::string b = t.File("b.txt", "bb");
        t.Add({ t.File("a.txt", "a"), b });
        ASSERT_TRUE(t.WaitForDone());
        EXPECT_EQ(t.Digests(0)[0], "");
        EXPECT_EQ(t.Digests(0)[2], "");
        EXPECT_EQ(t.Digests(1)[0], Md5(b));
    }

    // What the swap hook below does, once, just before a reader reads the listed file.
    // Every pass that comes to the file waits until the swap is done.
    std::function<void()> g_swap;
    std::mutex g_swapMutex;
    bool g_swapped = false;
    std::string g_swapAt = "/a.txt"; // the end of the path of the file the swap waits for
    void SwapBeforeRead(const std::string& path)
    {
        const std::lock_guard lock(g_swapMutex);
        if (path.ends_with(g_swapAt) && !g_swapped) {
            g_swap();
            g_swapped = true;
        }
    }

    // Before the first read of path, another file (folder/copy) is renamed over it.
    void SwapForAnotherFileBeforeRead(const std::filesystem::path& folder, const std::string& path)
    {
        g_swapped = false;
        g_swap = [folder, path] {
            testing::WriteBytes(folder / "copy", "another file\n");
            std::filesystem::rename(folder / "copy", path);
        };
        SetBeforeListedReadHookForTesting(&SwapBeforeRead);
    }

    // The window's readers read each listed file as the file the add looked at, along its name by the
    // rule of links. Swapped between the add's look and the read (at the readers' hook) for another
    // file, or for another user's link to a file of root's, the item shows that it could not be
    // loaded and why, and its columns show nothing of the file that was there: no encoding, counts
    // or digests of it. The item beside it, named through the user's own folder link, reads as ever.
    TEST(FileListReaders, AFileSwappedAfterItWasAddedShowsRefusedAndNothingOfTheOtherFile)
    {
        struct TCase
        {
            const char* name;
            bool foreignLink;
            const char* reason;
        };
        const TCase cases[] = {
            { "another file in its place", false, "another file took its place since it was added" },
            { "another user's link in its place", true, "the file is another user's link, which is not followed" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            // The other user's link is made by root; without root the case is said to be skipped below.
            if (c.foreignLink && ::geteuid() != 0)
                continue;
            TReaderList t;
            std::filesystem::create_directory(t.Folder / "real");
            const std::string a = t.File("real/a.txt", "plain words\n");
            const std::string secret = t.File("secret", "root only 1\r\nroot only 2\r\nroot only 3\r\n");
            std::filesystem::create_directory_symlink("real", t.Folder / "lnk");
            t.File("real/b.txt", "one two three\n");
            const std::string b = t.Folder / "lnk/b.txt";
            g_swapped = false;
            g_swap = [&] {
                if (c.foreignLink) {
                    std::filesystem::remove(a);
                    std::filesystem::create_symlink(secret, a);
                    ASSERT_EQ(::lchown(a.c_str(), 65534, 65534), 0);
                } else {
                    std::filesystem::copy_file(secret, t.Folder / "copy");
                    std::filesystem::rename(t.Folder / "copy", a);
                }
            };
            SetBeforeListedReadHookForTesting(&SwapBeforeRead);
            t.List->SetVisibleColumns(flvColName, flvColCheckSumMD5, flvColStatus);
            t.List->SetReadOut(flvReaderCheckSum, true);
            t.List->SetReadOut(flvReaderText, true);
            t.Add({ a, b });
            const bool done = t.WaitForDone();
            SetBeforeListedReadHookForTesting(nullptr);
            ASSERT_TRUE(done);
            ASSERT_TRUE(g_swapped);
            ASSERT_EQ(t.List->GetItemCount(), 2);
            // The swapped item: refused, with its reason, and none of the other file's values.
            EXPECT_EQ(t.List->FileItems[0].Status, convStatusLoadingFailed);
            EXPECT_EQ(t.List->GetItemStatusText(t.List->FileItems[0]),
                std::string("Error - Loading Failed (") + c.reason + ")");
            EXPECT_EQ(t.Text(0).Lines, 0);
            EXPECT_EQ(t.Text(0).Words, 0);
            EXPECT_EQ(t.Text(0).LineBreak, TFileListViewTextInfo().LineBreak);
            EXPECT_EQ(t.Digests(0)[0], "");
            // The item named through the user's own folder link.
            EXPECT_EQ(t.List->FileItems[1].Status, convStatusNone);
            EXPECT_EQ(t.Text(1).Words, 3);
            EXPECT_EQ(t.Digests(1)[0], Md5(b));
        }
        if (::geteuid() != 0)
            GTEST_SKIP() << "another user's link in the file's place is made by root";
    }

    // The readers that only look at a file, or read it for a few columns, refuse another file in its
    // place alike: the item shows why, and the column shows nothing of the file that is there.
    TEST(FileListReaders, TheVolumeAndAttributeReadersRefuseAFileSwappedAfterItWasAdded)
    {
        const struct
        {
            TFileListViewReaderKind kind;
            TFileListViewColumnType column;
        } readers[] = { { flvReaderVolume, flvColVolumeName }, { flvReaderAttribute, flvColAttributeHidden } };
        for (const auto& reader : readers) {
            SCOPED_TRACE(int(reader.kind));
            TReaderList t;
            const std::string a = t.File("a.txt", "plain words\n");
            const std::string b = t.File("b.txt", "more words\n");
            SwapForAnotherFileBeforeRead(t.Folder.path(), a);
            t.List->SetVisibleColumns(flvColName, reader.column, flvColStatus);
            t.List->SetReadOut(reader.kind, true);
            t.Add({ a, b });
            const bool done = t.WaitForDone();
            SetBeforeListedReadHookForTesting(nullptr);
            ASSERT_TRUE(done);
            ASSERT_TRUE(g_swapped);
            ASSERT_EQ(t.List->GetItemCount(), 2);
            EXPECT_EQ(t.List->FileItems[0].Status, convStatusLoadingFailed);
            EXPECT_EQ(t.List->GetItemStatusText(t.List->FileItems[0]),
                "Error - Loading Failed (another file took its place since it was added)");
            EXPECT_EQ(t.List->FileItems[1].Status, convStatusNone);
            if (reader.kind == flvReaderVolume) {
                const auto& volumes = t.List->VolumeInfos;
                EXPECT_EQ(volumes.at(size_t(t.List->FileItems[0].VolumeInfoIndex)).VolumeName, "");
                EXPECT_EQ(volumes.at(size_t(t.List->FileItems[1].VolumeInfoIndex)).VolumeName, GetVolumeName(b));
            }
        }
    }

    // A refusal reaches its item also where the list was sorted while the pass read: the item is
    // found by its entry, not where it stood when the pass began.
    TEST(FileListReaders, ARefusalFindsItsItemInAListSortedDuringThePass)
    {
        TReaderList t;
        const std::string a = t.File("a.txt", "plain words\n");
        const std::string b = t.File("b.txt", "one two\n");
        const std::string c = t.File("c.txt", "one two three\n");
        SwapForAnotherFileBeforeRead(t.Folder.path(), a);
        t.List->SetVisibleColumns(flvColName, flvColStatus);
        t.Readers.Hold("c.txt", 0);
        t.List->SetReadOut(flvReaderText, true);
        t.Add({ a, b, c });
        ASSERT_TRUE(t.Readers.WaitUntilHeldAt("c.txt"));
        t.List->SortDescending(flvColName, 0);
        t.Readers.Release();
        const bool done = t.WaitForDone();
        SetBeforeListedReadHookForTesting(nullptr);
        ASSERT_TRUE(done);
        ASSERT_TRUE(g_swapped);
        ASSERT_EQ(t.List->GetItemCount(), 3);
        for (int32_t item = 0; item < 3; ++item) {
            const TFileListViewItem& listed = t.List->FileItems[size_t(item)];
            SCOPED_TRACE(listed.FilePath);
            EXPECT_EQ(listed.FilePath, (std::array { c, b, a })[size_t(item)]);
            EXPECT_EQ(listed.Status, listed.FilePath == a ? convStatusLoadingFailed : convStatusNone);
        }
        EXPECT_EQ(t.Text(1).Words, 2);
    }

    // The folders a pass walks to are held for the pass, on its own thread: the files of one folder
    // share one walk to it (the pass holds the folder once, not once for each file), and a folder
    // swapped for another user's link after the pass held it stays the folder the pass found, so each
    // item reads as the file it was added as and nothing behind her link is read.
    std::atomic<int> g_passHolds { 0 };
    std::string g_passFolder;
    std::thread::id g_testThread;
    void CountPassHolds(THeldStep step, const std::string& path)
    {
        if (step == THeldStep::Held && path == g_passFolder && std::this_thread::get_id() != g_testThread)
            ++g_passHolds;
    }

    TEST(FileListReaders, APassWalksToEachFolderOnceAndKeepsTheFolderItFound)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a link of another user's is made by root";
        TReaderList t;
        std::filesystem::create_directory(t.Folder / "d");
        std::filesystem::create_directory(t.Folder / "other");
        const std::string a = t.File("d/a.txt", "one\n");
        const std::string b = t.File("d/b.txt", "one two\n");
        const std::string c = t.File("d/c.txt", "one two three\n");
        t.File("other/b.txt", "hers hers hers hers hers\n");
        t.File("other/c.txt", "hers hers hers hers hers hers\n");
        g_passFolder = t.Folder / "d";
        g_testThread = std::this_thread::get_id();
        g_passHolds = 0;
        g_swapped = false;
        g_swapAt = "/b.txt";
        g_swap = [&] {
            std::filesystem::rename(t.Folder / "d", t.Folder / "d.old");
            std::filesystem::create_directory_symlink(t.Folder / "other", t.Folder / "d");
            ASSERT_EQ(::lchown((t.Folder / "d").c_str(), 65534, 65534), 0);
        };
        SetBeforeListedReadHookForTesting(&SwapBeforeRead);
        SetHeldStepHookForTesting(&CountPassHolds);
        t.List->SetVisibleColumns(flvColName, flvColStatus);
        t.List->SetReadOut(flvReaderText, true);
        t.Add({ a, b, c });
        const bool done = t.WaitForDone();
        SetHeldStepHookForTesting(nullptr);
        SetBeforeListedReadHookForTesting(nullptr);
        g_swapAt = "/a.txt";
        ASSERT_TRUE(done);
        ASSERT_TRUE(g_swapped);
        EXPECT_EQ(g_passHolds, 1);
        ASSERT_EQ(t.List->GetItemCount(), 3);
        for (int32_t item = 0; item < 3; ++item) {
            SCOPED_TRACE(item);
            EXPECT_EQ(t.List->FileItems[size_t(item)].Status, convStatusNone);
            EXPECT_EQ(t.Text(item).Words, item + 1);
        }
    }

    TEST(FileListReaders, AttributeAndVolumeReadersFillTheirEntries)
    {
        TReaderList t;
        const std::string shortcut = t.File("site.url", "[InternetShortcut]\r\nURL=https://example.org/page\r\n");
        const std::string plain = t.File("plain.txt", "x");
        t.List->SetReadOut(flvReaderAttribute, true);
        t.List->SetReadOut(flvReaderVolume, true);
        t.Add({ shortcut, plain });
        ASSERT_TRUE(t.WaitForDone());
        const auto& attributes = t.List->AttributeInfos;
        const auto& volumes = t.List->VolumeInfos;
        const TFileListViewItem& first = t.List->FileItems[0];
        ASSERT_GE(first.AttributeInfoIndex, 0);
        EXPECT_TRUE(attributes.at(size_t(first.AttributeInfoIndex)).Read);
        EXPECT_EQ(attributes.at(size_t(first.AttributeInfoIndex)).Link, "https://example.org/page");
        EXPECT_EQ(attributes.at(size_t(t.List->FileItems[1].AttributeInfoIndex)).Link, "");
        ASSERT_GE(first.VolumeInfoIndex, 0);
        EXPECT_TRUE(volumes.at(size_t(first.VolumeInfoIndex)).Read);
        EXPECT_EQ(volumes.at(size_t(first.VolumeInfoIndex)).VolumeName, GetVolumeName(shortcut));
    }

    TEST(FileListReaders, AChecksumStopsBetweenChunksOnceAsked)
    {
        testing::TTempFolder folder;
        const std::string path = folder / "large.bin";
        testing::WriteBytes(path, std::string(300000, 'x'));
        const auto hash = DefaultReadingFunctions().HashFile;
        std::stop_source running;
        EXPECT_EQ(hash(path, kChecksumMD5, running.get_token()), Md5(path));
        std::stop_source stopped;
        stopped.request_stop();
        EXPECT_THROW((void)hash(path, kChecksumMD5, stopped.get_token()), TReadingStopped);
    }

    TEST(FileListReaders, DestroyingTheListMidFileStopsItsReadersAndNothingCallsItAfterwards)
    {
        TReaderList t;
        t.List->SetVisibleColumns(flvColName, flvColCheckSumMD5);
        t.List->SetReadOut(flvReaderCheckSum, true);
        t.List->SetReadOut(flvReaderText, true);
        t.Readers.Hold("a.txt", kChecksumMD5);
        t.Add({ t.File("a.txt", "x"), t.File("b.txt", "y") });
        ASSERT_TRUE(t.Readers.WaitUntilHeldAt("a.txt"));
        // The text pass has queued its hand-overs by now or will while the list goes: none may run.
        t.List.reset();
        EXPECT_TRUE(t.Readers.WaitUntilStopSeen());
        t.Drain();
        EXPECT_EQ(t.Done, 0);
        EXPECT_TRUE(t.Statuses.empty());
    }

    TEST(FileListReaders, VisibleColumnsSwitchTheirReaders)
    {
        struct TCase
        {
            const char* name;
            TFileListViewColumnType column;
            bool image, audio, video, text, checkSums, attributes, volume;
        };
        const TCase cases[] = {
            { "image aspect ratio (29)", flvColImageAspectRatio, true, false, false, false, false, false, false },
            { "combined duration (69)", flvColCombinedDuration, false, true, true, false, false, false, false },
            { "combined width (66)", flvColCombinedWidth, true, false, true, false, false, false, false },
            { "line count", flvColTextLineCount, false, false, false, true, false, false, false },
            { "SHA-256", flvColCheckSumSHA2_256, false, false, false, false, true, false, false },
            { "rating", flvColAttributeRating, false, false, false, false, false, true, false },
            { "hidden comes with adding", flvColAttributeHidden, false, false, false, false, false, false, false },
            { "volume name", flvColVolumeName, false, false, false, false, false, false, true },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            TFileListViewCore list;
            list.Loaded(); // every default off but the folder information
            list.SetVisibleColumns(flvColName, c.column);
            list.SetReadOutForVisibleColumns();
            EXPECT_EQ(list.ReadOut(flvReaderImage), c.image);
            EXPECT_EQ(list.ReadOut(flvReaderAudio), c.audio);
            EXPECT_EQ(list.ReadOut(flvReaderVideo), c.video);
            EXPECT_EQ(list.ReadOut(flvReaderText), c.text);
            EXPECT_EQ(list.ReadOut(flvReaderCheckSum), c.checkSums);
            EXPECT_EQ(list.ReadOut(flvReaderAttribute), c.attributes);
            EXPECT_EQ(list.ReadOut(flvReaderVolume), c.volume);
            // Hidden again, the column's reader goes off, as its default is.
            list.SetVisibleColumns(flvColName);
            list.SetReadOutForVisibleColumns();
            EXPECT_FALSE(list.ReadOut(flvReaderImage) || list.ReadOut(flvReaderAudio) || list.ReadOut(flvReaderVideo)
                || list.ReadOut(flvReaderText) || list.ReadOut(flvReaderCheckSum) || list.ReadOut(flvReaderAttribute)
                || list.ReadOut(flvReaderVolume));
            EXPECT_TRUE(list.ReadOut(flvReaderFolder));
        }
    }

    TEST(FileListReaders, TurningTheAudioReaderOnMakesEntriesOnlyForTheExtensionsItReads)
    {
        testing::TTempFolder folder;
        testing::WriteBytes(folder / "song.mp3", "x");
        testing::WriteBytes(folder / "song.ape", "x");
        TFileListViewCore list;
        list.AddPaths({ folder / "song.mp3", folder / "song.ape" }, true);
        ASSERT_EQ(list.FileItems[0].AudioInfoIndex, -2);
        ASSERT_EQ(list.FileItems[1].AudioInfoIndex, -2);
        list.SetReadOut(flvReaderAudio, true);
        EXPECT_EQ(list.FileItems[0].AudioInfoIndex, 0);
        EXPECT_EQ(list.AudioInfos.at(0).FilePath, folder / "song.mp3");
        EXPECT_EQ(list.FileItems[1].AudioInfoIndex, -1);
    }

    TEST(FileListReaders, FolderInformationIsReadOnceAndKeptWhenAsked)
    {
        testing::TTempFolder folder;
        testing::WriteBytes(folder / "sub/a.txt", "12345");
        TFileListViewCore list;
        list.SetReadOut(flvReaderFolder, false);
        list.AddFolders = true;
        list.AddFilesFromFolders = false;
        list.AddFileOrFolder(folder / "sub", true);
        ASSERT_EQ(list.FileItems.at(0).FolderInfoIndex, -2);
        list.SetReadOut(flvReaderFolder, true);
        ASSERT_EQ(list.FileItems[0].FolderInfoIndex, 0);
        EXPECT_EQ(list.FolderInfos.at(0).FileCountAll, 1);
        EXPECT_EQ(list.FileItems[0].FileSize, 5);
        list.SetReadOut(flvReaderFolder, true); // runs again and finds nothing left to read
        EXPECT_EQ(list.FolderInfos.size(), 1u);
    }

    TEST(FileListReaders, AFinishedAddingStartsTheReadersInTheirOrder)
    {
        testing::TTempFolder folder;
        TStrArray paths;
        for (const char* name : { "a.mp3", "b.mp4", "c.png", "d.pdf", "e.txt" }) {
            testing::WriteBytes(folder / name, "x");
            paths.push_back(folder / name);
        }
        TFileListViewCore list;
        std::vector<TFileListViewReaderKind> started;
        TFileListViewReadingFunctions functions = DefaultReadingFunctions();
        functions.PassStarting = [&](TFileListViewReaderKind kind) { started.push_back(kind); };
        list.SetReadingFunctions(functions);
        list.SetVisibleColumns(flvColName, flvColCheckSumMD5);
        // Switched on while the list is empty, the readers have nothing to read yet.
        for (int32_t kind = 0; kind < kFileListViewReaderCount; ++kind)
            list.SetReadOut(TFileListViewReaderKind(kind), true);
        ASSERT_TRUE(started.empty());
        int done = 0;
        list.OnReadingOutDone = [&](TFileListViewCore*) { ++done; };
        list.AddPaths(paths, true);
        EXPECT_THAT(started,
            ElementsAre(flvReaderAudio, flvReaderVideo, flvReaderText, flvReaderCheckSum, flvReaderImage,
                flvReaderDocument, flvReaderAttribute, flvReaderVolume));
        EXPECT_TRUE(ProcessEventsUntil([&] { return done > 0; }));
    }

    TEST(FileListReaders, TheVisibleColumnsGiveAFolderItsSizeBeforeItsChecksumIsOrdered)
    {
        TReaderList t;
        (void)t.File("big/content.bin", std::string(10000, 'x'));
        const std::string middle = t.File("middle.bin", std::string(5000, 'y'));
        t.List->SetReadOut(flvReaderFolder, false);
        t.List->Loaded(); // every switch off by default
        t.List->AddFolders = true;
        t.List->AddFilesFromFolders = false;
        t.List->AddPaths({ t.Folder / "big", middle }, true);
        ASSERT_EQ(t.List->FileItems.at(0).FolderInfoIndex, -2);
        // The folder's own entry is smaller than the file; its content is larger.
        ASSERT_LT(t.List->FileItems[0].FileSize, 5000);
        t.List->SetVisibleColumns(flvColName, flvColFileCountAll, flvColCheckSumMD5);
        t.List->SetReadOutForVisibleColumns();
        EXPECT_EQ(t.List->FileItems[0].FileSize, 10000);
        ASSERT_TRUE(t.WaitForDone());
        // The checksum work runs smallest first, by the sizes the folder information gave.
        std::vector<std::string> order;
        for (const auto& [path, id] : t.Readers.Reads())
            order.push_back(std::filesystem::path(path).filename().string());
        EXPECT_THAT(order, ElementsAre("middle.bin", "big"));
    }

} // namespace
} // namespace rs
