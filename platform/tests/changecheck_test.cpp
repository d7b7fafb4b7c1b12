// Tests of the change check: the checksum of a file's bytes, what a reader hands on of what it read,
// and StillAsRead, which weighs a file's state against the clock of the file system its result was
// written on and compares its bytes where the times cannot tell (a file written within the tick of
// its read, on its own file system's tick or the clock's, whichever is coarser; a file on a file
// system that may keep a clock of its own). A look, or an open or read of the file again, that fails
// says why, never that the file changed.
#include "platform/ChangeCheck.h"

#include "platform/HeldFolders.h"
#include "platform/RunFileRules.h"
#include "platform/SafeFile.h"
#include "testsupport/DescriptorLimit.h"
#include "testsupport/SameTickRewrite.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

namespace rs {
namespace {

    class ChangeCheckTest : public ::testing::Test
    {
    protected:
        std::string path(const std::string& name) const { return m_temp / name; }

        static void write(const std::string& file, const std::string& bytes) { testing::WriteBytes(file, bytes); }

        // What a reader that read the whole file saw of it.
        static TReadState ReadWhole(const std::string& file)
        {
            std::optional<TFileReader> reader = TFileReader::Open(file);
            if (!reader)
                return {};
            (void)reader->ReadToEnd();
            return reader->ReadState();
        }

        static uint64_t ChecksumOf(std::string_view bytes)
        {
            TContentChecksum checksum;
            checksum.Add(bytes.data(), bytes.size());
            return checksum.Value();
        }

        // The same read with the checksum of other bytes: a file compared by its bytes is then
        // taken for changed, one only looked at for unchanged.
        static TReadState WithOtherBytes(TReadState read)
        {
            read.checksum = ChecksumOf("other bytes");
            return read;
        }

        // A reading of a fine clock on the file's own file system, at the later of the file's two
        // times and after more nanoseconds, taken when its read started.
        TFileClockReading FineClockAfter(const TReadState& read, int64_t nanoseconds)
        {
            const TFileState& state = read.state;
            int64_t seconds = std::max(state.changedSeconds, state.statusChangedSeconds);
            int64_t ns = std::max(state.changedSeconds == seconds ? state.changedNanoseconds : 0,
                state.statusChangedSeconds == seconds ? state.statusChangedNanoseconds : 0);
            ns += nanoseconds;
            seconds += ns / 1000000000;
            ns %= 1000000000;
            // A reading without nanoseconds would stand for a clock of whole seconds.
            if (ns == 0)
                ns = 1;
            return { true, seconds, ns, read.readStart, state.device, m_temp.path().string() };
        }

        testing::TTempFolder m_temp { "rs-changecheck" };
    };

    // A checksum does not depend on how the bytes were cut, and tells different bytes apart.
    TEST(ContentChecksum, IsTheSameHoweverTheBytesAreCutAndDiffersForOtherBytes)
    {
        std::string bytes;
        for (int i = 0; i < 1000; ++i)
            bytes.push_back(static_cast<char>(i * 7));
        TContentChecksum whole;
        whole.Add(bytes.data(), bytes.size());
        for (const size_t piece : { size_t(1), size_t(3), size_t(15), size_t(16), size_t(17), size_t(999) }) {
            SCOPED_TRACE(piece);
            TContentChecksum cut;
            for (size_t at = 0; at < bytes.size(); at += piece)
                cut.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
            EXPECT_EQ(cut.Value(), whole.Value());
        }
        const auto of = [](std::string_view text) {
            TContentChecksum checksum;
            checksum.Add(text.data(), text.size());
            return checksum.Value();
        };
        EXPECT_NE(of("hello small"), of("HELLO SMALX"));
        EXPECT_NE(of(std::string(16, 'a')), of(std::string(16, 'a') + 'b'));
        EXPECT_NE(of(""), of(std::string(1, '\0')));
        EXPECT_NE(of(std::string(20, '\0')), of(std::string(21, '\0')));
    }

    // A file whose times are not older than the start of its read (on its file system's clock,
    // less a margin for the clock's tick) is read again and compared by its checksum; an older one
    // is only looked at. Without a checksum, or without the clock, such a file counts as changed.
    // Each case stamps its source within a window of its own (TFreshWindow): a time ahead of the
    // case's start stands for a write within the tick of a read that starts before it, as long as
    // the read, and the clock read after it, come before that time. A case whose window closed first
    // is made again in a new one; cases that found every window closed are reported as skipped.
    TEST_F(ChangeCheckTest, AFileWrittenWithinTheTickOfItsReadIsComparedByItsBytes)
    {
        {
            write(path("source"), "hello small");
            std::optional<TFileReader> reader = TFileReader::Open(path("source"));
            ASSERT_TRUE(reader);
            EXPECT_FALSE(reader->ReadState().checksum) << "nothing read yet";
            EXPECT_EQ(reader->ReadToEnd(), "hello small");
            EXPECT_TRUE(reader->ReadState().checksum);
            // A second pass starts the checksum again.
            reader->Rewind();
            EXPECT_FALSE(reader->ReadState().checksum);
        }
        enum TBytes { bytesRead, bytesOther, bytesNotSummed };
        enum TClock { clockNow, clockUnknown, clockAnHourLater, clockWholeSecondsAfter2, clockWholeSecondsAfter3 };
        const struct
        {
            const char* name;
            TBytes bytes;
            TClock clock;
            bool grown; // the file gets another size after its read
            bool still;
        } cases[] = {
            { "fresh, the same bytes", bytesRead, clockNow, false, true },
            { "fresh, other bytes", bytesOther, clockNow, false, false },
            { "fresh, no checksum", bytesNotSummed, clockNow, false, false },
            { "clock unknown, the same bytes", bytesRead, clockUnknown, false, true },
            { "clock unknown, other bytes", bytesOther, clockUnknown, false, false },
            { "older than the read: only looked at", bytesOther, clockAnHourLater, false, true },
            // A file system that keeps whole seconds: its tick is taken as two seconds.
            { "whole seconds, within two seconds", bytesOther, clockWholeSecondsAfter2, false, false },
            { "whole seconds, older", bytesOther, clockWholeSecondsAfter3, false, true },
            // A file changed in its state is changed however its times stand.
            { "grown, older than the read", bytesRead, clockAnHourLater, true, false },
            { "grown, fresh", bytesRead, clockNow, true, false },
        };
        int lost = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            lost += !testing::RunInAFreshWindow([&](testing::TFreshWindow& window) {
                write(path("source"), "hello small");
                const testing::TSameTickFile fresh(path("source"), window.Stamp(), window.Stamp());
                TReadState read = ReadWhole(path("source"));
                ASSERT_TRUE(read.checksum);
                TAtomicFileWriter probe;
                ASSERT_TRUE(probe.Open(path("probe")));
                const TFileClockReading now = probe.Clock();
                probe.Discard();
                if (!window.Open())
                    return;
                if (c.bytes == bytesOther)
                    read = WithOtherBytes(read);
                else if (c.bytes == bytesNotSummed)
                    read.checksum.reset();
                TFileClockReading clock = now;
                if (c.clock == clockUnknown)
                    clock = {};
                else if (c.clock == clockAnHourLater)
                    clock.seconds += 3600;
                else if (c.clock != clockNow)
                    clock = { true, read.state.statusChangedSeconds + (c.clock == clockWholeSecondsAfter2 ? 2 : 3), 0,
                        read.readStart, 0, m_temp.path().string() };
                if (c.grown)
                    write(path("source"), "hello smalls");
                EXPECT_EQ(StillAsRead(path("source"), read, clock), c.still);
            });
        }
        if (lost > 0)
            GTEST_SKIP() << lost << " cases found every window of theirs closed before their read was done";
    }

    // The checksum of what was read goes with the reader that read it: all of the bytes from the
    // start, in one pass (a pass begun again starts it again), also for a file with none; a pass
    // that did not reach the end gives none, so that such a file is never taken for unchanged.
    TEST_F(ChangeCheckTest, AReaderHandsOnTheChecksumOfAWholePassOnly)
    {
        const std::string bytes(70000, 'x');
        write(path("file"), bytes + "end");
        write(path("empty"), "");
        const uint64_t whole = ChecksumOf(bytes + "end");

        std::optional<TFileReader> reader = TFileReader::Open(path("file"));
        ASSERT_TRUE(reader);
        char buffer[4096];
        ASSERT_EQ(reader->Read(buffer, sizeof buffer), sizeof buffer);
        EXPECT_FALSE(reader->ReadState().checksum) << "part of the file";
        // Begun again: only the second pass counts.
        reader->Rewind();
        std::string again;
        while (const size_t got = reader->Read(buffer, 1000))
            again.append(buffer, got);
        ASSERT_EQ(again.size(), bytes.size() + 3);
        ASSERT_TRUE(reader->ReadState().checksum);
        EXPECT_EQ(*reader->ReadState().checksum, whole);
        // A pass begun again and not finished gives none.
        reader->Rewind();
        ASSERT_EQ(reader->Read(buffer, 10), 10u);
        EXPECT_FALSE(reader->ReadState().checksum);
        EXPECT_EQ(reader->ReadState().state, reader->OpenedState());

        std::optional<TFileReader> empty = TFileReader::Open(path("empty"));
        ASSERT_TRUE(empty);
        ASSERT_TRUE(empty->ReadState().checksum) << "an empty file is read whole before any read";
        EXPECT_EQ(*empty->ReadState().checksum, ChecksumOf(""));
        EXPECT_EQ(empty->ReadToEnd(), "");
        EXPECT_EQ(*empty->ReadState().checksum, ChecksumOf(""));

        // What was handed on passes the check of a fresh file, which compares it with the bytes.
        const TReadState read = ReadWhole(path("file"));
        ASSERT_TRUE(read.checksum);
        EXPECT_TRUE(StillAsRead(path("file"), read, FineClockAfter(read, 10000000)));
        EXPECT_FALSE(StillAsRead(path("file"), WithOtherBytes(read), FineClockAfter(read, 10000000)));
    }

    // On a fine clock a file whose time is 10 ms before the read's start on that clock may have
    // been written again within the clock's tick: it is compared by its bytes. A second after, its
    // state alone tells.
    TEST_F(ChangeCheckTest, AFileWithinTheTickOfAFineClockIsComparedByItsBytes)
    {
        write(path("source"), "hello small");
        const TReadState read = WithOtherBytes(ReadWhole(path("source")));
        EXPECT_FALSE(StillAsRead(path("source"), read, FineClockAfter(read, 10000000)));
        EXPECT_TRUE(StillAsRead(path("source"), read, FineClockAfter(read, 1000000000)));
    }

    // A writer that sets the time of last change back (as copying with the times kept does) leaves
    // a file whose time of last change is old and whose status change time is not: a rewrite
    // within the tick of its read, with the time set back again, keeps its whole state. The status
    // change time tells such a file to be compared by its bytes.
    TEST_F(ChangeCheckTest, AFileWhoseTimeOfLastChangeWasSetBackIsJudgedByItsStatusChangeTime)
    {
        write(path("source"), "hello small");
        struct timespec times[2] = { { 0, UTIME_OMIT }, { 0, 0 } };
        ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &times[1]), 0);
        times[1].tv_sec -= 3600;
        ASSERT_EQ(::utimensat(AT_FDCWD, path("source").c_str(), times, 0), 0);
        const TReadState read = ReadWhole(path("source"));
        ASSERT_LT(read.state.changedSeconds, read.state.statusChangedSeconds);
        const TFileClockReading clock = FineClockAfter(read, 10000000);
        EXPECT_FALSE(StillAsRead(path("source"), WithOtherBytes(read), clock));
        EXPECT_TRUE(StillAsRead(path("source"), read, clock));
    }

    // A file on a file system that keeps whole seconds (its time stamps carry no nanoseconds) is
    // judged by that file system's tick even when the clock's own ticks finely: a rewrite within
    // the same second left it the same stamp however late in that second the read began.
    TEST_F(ChangeCheckTest, AFileOfWholeSecondsIsJudgedByItsOwnTickOnAFineClock)
    {
        write(path("source"), "hello small");
        write(path("fine"), "hello small");
        struct stat info
        {
        };
        ASSERT_EQ(::stat(path("source").c_str(), &info), 0);
        static uint64_t device;
        static uint64_t inode;
        device = info.st_dev;
        inode = info.st_ino;
        SetFileStateHookForTesting([](TFileState& state) {
            if (state.device == device && state.inode == inode) {
                state.changedNanoseconds = 0;
                state.statusChangedNanoseconds = 0;
            }
        });
        const TReadState read = WithOtherBytes(ReadWhole(path("source")));
        const TReadState fine = WithOtherBytes(ReadWhole(path("fine")));
        const struct
        {
            const char* name;
            const TReadState& read;
            std::string file;
            int64_t after;
            bool still;
        } cases[] = {
            { "whole seconds, a second and a half after its stamp", read, path("source"), 1500000000, false },
            { "whole seconds, three seconds after", read, path("source"), 3000000000, true },
            { "nanoseconds, a second and a half after", fine, path("fine"), 1500000000, true },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(StillAsRead(c.file, c.read, FineClockAfter(c.read, c.after)), c.still);
        }
        SetFileStateHookForTesting(nullptr);
    }

    // The times of a file on another device than the clock's, on a file system that may keep a
    // clock of its own (a file server's, a program's in user space) or whose kind cannot be told,
    // say nothing on that clock: it is compared by its bytes however old its times look. On the
    // clock's own device, or on a file system that stamps from this machine's clock, the times tell.
    TEST_F(ChangeCheckTest, AFileOnANetworkOrUserSpaceFileSystemElsewhereIsComparedByItsBytes)
    {
        write(path("source"), "hello small");
        const TReadState read = ReadWhole(path("source"));
        const TReadState other = WithOtherBytes(read);
        TReadState unsummed = read;
        unsummed.checksum.reset();
        // An hour after the file's times: older than the read on any clock that is this machine's.
        TFileClockReading here = FineClockAfter(read, 3600LL * 1000000000);
        TFileClockReading elsewhere = here;
        elsewhere.device = read.state.device + 1;

        static std::optional<int64_t> type;
        SetFileSystemTypeHookForTesting([](const std::string&) { return type; });
        const struct
        {
            const char* name;
            std::optional<int64_t> type;
            const TReadState& read;
            const TFileClockReading& clock;
            bool still;
        } cases[] = {
            { "FUSE elsewhere, other bytes", 0x65735546, other, elsewhere, false },
            { "FUSE elsewhere, the same bytes", 0x65735546, read, elsewhere, true },
            { "FUSE elsewhere, no checksum", 0x65735546, unsummed, elsewhere, false },
            { "NFS elsewhere, other bytes", 0x6969, other, elsewhere, false },
            { "CIFS elsewhere, other bytes", 0xFF534D42, other, elsewhere, false },
            { "SMB2 elsewhere, other bytes", 0xFE534D42, other, elsewhere, false },
            { "9p elsewhere, other bytes", 0x01021997, other, elsewhere, false },
            { "kind unknown elsewhere, other bytes", std::nullopt, other, elsewhere, false },
            { "ext4 elsewhere: only looked at", 0xEF53, other, elsewhere, true },
            { "tmpfs elsewhere: only looked at", 0x01021994, other, elsewhere, true },
            { "FUSE on the clock's own device: only looked at", 0x65735546, other, here, true },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            type = c.type;
            EXPECT_EQ(StillAsRead(path("source"), c.read, c.clock), c.still);
        }
        SetFileSystemTypeHookForTesting(nullptr);
        // A clock whose folder cannot be asked may be another's.
        TFileClockReading unasked = elsewhere;
        unasked.folder.clear();
        EXPECT_FALSE(StillAsRead(path("source"), other, unasked));
        // The system's own answer, where the test's folder is on a local file system (ext2-4, tmpfs,
        // XFS, Btrfs, overlay).
        struct statfs folder
        {
        };
        ASSERT_EQ(::statfs(path("source").c_str(), &folder), 0);
        const int64_t local[] = { 0xEF53, 0x01021994, 0x58465342, 0x9123683E, 0x794C7630 };
        if (std::find(std::begin(local), std::end(local), static_cast<int64_t>(folder.f_type)) != std::end(local)) {
            EXPECT_TRUE(StillAsRead(path("source"), other, elsewhere));
        }
    }

    // A file on a file system that stamps from this machine's clock, written into a folder on a
    // file server whose clock runs five seconds ahead: the clock there places the read's start
    // after a rewrite within the same second of a file system that keeps whole seconds, so the
    // times alone would pass it. A clock read on a file system that may keep its own is no measure
    // of another's times: the file is compared by its bytes.
    TEST_F(ChangeCheckTest, AClockReadOnAFileServerIsNoMeasureOfALocalFilesTimes)
    {
        write(path("source"), "hello small");
        static std::string source;
        source = path("source");
        SetFileStateHookForTesting([](TFileState& state) {
            state.changedNanoseconds = 0;
            state.statusChangedNanoseconds = 0;
        });
        const TReadState read = ReadWhole(source);
        // The bytes rewritten within the same second, the same size: the state stays as read.
        const TReadState rewritten = WithOtherBytes(read);
        TFileClockReading server { true, std::max(read.state.changedSeconds, read.state.statusChangedSeconds) + 5, 1000,
            read.readStart, read.state.device + 1, "/server/out" };
        static std::optional<int64_t> serverType;
        SetFileSystemTypeHookForTesting([](const std::string& path) -> std::optional<int64_t> {
            if (path == source)
                return 0xEF53; // ext4
            return serverType;
        });
        const struct
        {
            const char* name;
            std::optional<int64_t> type;
            bool still;
        } cases[] = {
            { "NFS", 0x6969, false },
            { "SMB2", 0xFE534D42, false },
            { "FUSE", 0x65735546, false },
            { "kind unknown", std::nullopt, false },
            { "ext4: only looked at", 0xEF53, true },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            serverType = c.type;
            EXPECT_EQ(StillAsRead(source, rewritten, server), c.still);
        }
        // The bytes as read pass on the server too.
        serverType = 0x6969;
        EXPECT_TRUE(StillAsRead(source, read, server));
        SetFileSystemTypeHookForTesting(nullptr);
        SetFileStateHookForTesting(nullptr);
    }

    // Whether anything opened or read the file at path since Watch: the system's notices of opens
    // and reads of it, which a path descriptor (a look, or a walk's end) does not give.
    class TOpenWatch
    {
    public:
        TOpenWatch()
            : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
        { }
        ~TOpenWatch()
        {
            if (m_fd >= 0)
                ::close(m_fd);
        }
        TOpenWatch(const TOpenWatch&) = delete;
        TOpenWatch& operator=(const TOpenWatch&) = delete;
        [[nodiscard]] bool Watch(const std::string& path)
        {
            return m_fd >= 0 && ::inotify_add_watch(m_fd, path.c_str(), IN_OPEN | IN_ACCESS | IN_DONT_FOLLOW) >= 0;
        }
        [[nodiscard]] bool Opened() const
        {
            alignas(struct inotify_event) char events[4096];
            return ::read(m_fd, events, sizeof events) > 0;
        }

    private:
        int m_fd;
    };

    // A source read by its own name (in a run's held folder, or by its path alone) or through a
    // link (the end the read walked to), with another entry renamed over it since: a link (to a
    // file of the same bytes, which a compare by bytes would pass), a pipe, a link to a pipe, a
    // device. Each is a change, never a failed look, and nothing of it is opened: the check looks
    // at the entry as it is, and reads again only a regular file it saw as read. (The clock is not
    // known, so every source would be compared by its bytes.)
    TEST_F(ChangeCheckTest, AnEntryRenamedOverASourceIsAChangeAndIsNeverOpened)
    {
        {
            write(path("probe"), "p");
            TOpenWatch probe;
            ASSERT_TRUE(probe.Watch(path("probe")));
            const int fd = ::open(path("probe").c_str(), O_PATH | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ::close(fd);
            if (probe.Opened())
                GTEST_SKIP() << "this system gives notice of a path descriptor's open";
        }
        const bool device = ::mknod(path("probe-device").c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0;
        enum TReading { readByNameInRun, readThroughLinkInRun, readByPath };
        enum TEntry { entryLinkToFile, entryPipe, entryLinkToPipe, entryDevice };
        const struct
        {
            const char* name;
            TReading reading;
        } readings[] = {
            { "read by its own name in a run", readByNameInRun },
            { "read through a link in a run", readThroughLinkInRun },
            { "read by its path alone", readByPath },
        };
        const struct
        {
            const char* name;
            TEntry entry;
        } entries[] = {
            { "a link to a file of the same bytes", entryLinkToFile },
            { "a pipe", entryPipe },
            { "a link to a pipe", entryLinkToPipe },
            { "a device", entryDevice },
        };
        for (const auto& r : readings) {
            for (const auto& e : entries) {
                SCOPED_TRACE(std::string(r.name) + ", " + e.name);
                if (e.entry == entryDevice && !device)
                    continue;
                for (const char* name : { "source", "real", "secret", "pipe", "new" })
                    (void)::unlink(path(name).c_str());
                const std::string source = path(r.reading == readThroughLinkInRun ? "real" : "source");
                write(source, "hello");
                if (r.reading == readThroughLinkInRun) {
                    ASSERT_EQ(::symlink("real", path("source").c_str()), 0);
                }
                write(path("secret"), "hello");
                ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
                THeldFolders folders;
                TRunFileRules rules(folders);
                std::optional<TRunFileRulesScope> scope;
                if (r.reading != readByPath)
                    scope.emplace(rules);
                const TReadState read = ReadWhole(path("source"));
                ASSERT_TRUE(read.checksum);
                // A read outside a run keeps where its walk ended too, where the check looks.
                ASSERT_EQ(static_cast<bool>(read.end), r.reading != readByNameInRun);
                // The entry put where the file read was, under the name it had there.
                std::string watched;
                switch (e.entry) {
                case entryLinkToFile:
                    ASSERT_EQ(::symlink("secret", path("new").c_str()), 0);
                    watched = path("secret");
                    break;
                case entryPipe:
                    ASSERT_EQ(::rename(path("pipe").c_str(), path("new").c_str()), 0);
                    watched = path("new");
                    break;
                case entryLinkToPipe:
                    ASSERT_EQ(::symlink("pipe", path("new").c_str()), 0);
                    watched = path("pipe");
                    break;
                case entryDevice:
                    ASSERT_EQ(::mknod(path("new").c_str(), S_IFCHR | 0600, ::makedev(1, 3)), 0);
                    watched = path("new");
                    break;
                }
                TOpenWatch watch;
                ASSERT_TRUE(watch.Watch(watched));
                ASSERT_EQ(::rename(path("new").c_str(), source.c_str()), 0);
                int error = 0;
                bool replaced = false;
                EXPECT_FALSE(StillAsRead(path("source"), read, {}, &replaced, &error));
                EXPECT_EQ(error, 0) << std::strerror(error);
                EXPECT_FALSE(replaced);
                const std::optional<TFileState> now = StateSinceRead(path("source"), read, nullptr, &error);
                EXPECT_EQ(error, 0) << std::strerror(error);
                EXPECT_FALSE(now && *now == read.state);
                EXPECT_FALSE(watch.Opened()) << "the entry, or what it leads to, was opened";
            }
        }
    }

    // A source swapped for a link to itself (moved to another name) between the check's look and its
    // read again: the link is another entry, a change, and is not followed, though what it leads to
    // is the very file read, in the state it was read (its time of last status change, which the
    // move sets, is left out here). A link there is no failed look either.
    std::string g_moveAside;
    void MoveAsideForALink(THeldStep step, const std::string& path)
    {
        if (step != THeldStep::LookedAt || path != g_moveAside)
            return;
        g_moveAside.clear();
        ASSERT_EQ(::rename(path.c_str(), (path + ".moved").c_str()), 0);
        ASSERT_EQ(::symlink((path + ".moved").c_str(), path.c_str()), 0);
    }

    TEST_F(ChangeCheckTest, ASourceSwappedForALinkToItselfBeforeItsReadAgainIsAChange)
    {
        SetFileStateHookForTesting([](TFileState& state) {
            state.statusChangedSeconds = 0;
            state.statusChangedNanoseconds = 0;
        });
        write(path("source"), "hello");
        const TReadState read = ReadWhole(path("source"));
        ASSERT_TRUE(read.checksum);
        g_moveAside = path("source");
        SetHeldStepHookForTesting(&MoveAsideForALink);
        int error = 0;
        // The clock is not known: the source is read again and compared by its bytes.
        const bool still = StillAsRead(path("source"), read, {}, nullptr, &error);
        SetHeldStepHookForTesting(nullptr);
        SetFileStateHookForTesting(nullptr);
        EXPECT_TRUE(g_moveAside.empty()) << "the swap was not made";
        EXPECT_FALSE(still);
        EXPECT_EQ(error, 0) << std::strerror(error);
    }

    // A file read by its path alone whose look fails (its name now a link in a loop, which the walk
    // by the rule of links finds no end of) is not taken for changed: the look's error is given, by
    // the look alone and by the one before a commit; a file removed is changed, with no error.
    TEST_F(ChangeCheckTest, ALookThatFailsGivesItsErrorNotAChange)
    {
        write(path("source"), "hello");
        // The look by the file's name alone: a read that kept where its walk ended looks there, where
        // a link is another entry (the file changed) and never followed.
        TReadState read = ReadWhole(path("source"));
        read.end = {};
        ASSERT_TRUE(read.checksum);
        const TFileClockReading later = FineClockAfter(read, 1000000000);
        ASSERT_EQ(::unlink(path("source").c_str()), 0);
        int error = 0;
        EXPECT_FALSE(StillAsRead(path("source"), read, later, nullptr, &error));
        EXPECT_EQ(error, 0);
        EXPECT_FALSE(StateSinceRead(path("source"), read, nullptr, &error));
        EXPECT_EQ(error, 0);
        ASSERT_EQ(::symlink("source", path("source").c_str()), 0);
        EXPECT_FALSE(StillAsRead(path("source"), read, later, nullptr, &error));
        EXPECT_EQ(error, ELOOP);
        error = 0;
        EXPECT_FALSE(StateSinceRead(path("source"), read, nullptr, &error));
        EXPECT_EQ(error, ELOOP);
    }

    // A file compared by its bytes (here: the clock is not known) is opened and read again; an
    // open that fails (no descriptor left) or a read that fails (the memory of this process at an
    // address it has not mapped, which a look shows as a regular file) gives its error, never a
    // change.
    TEST_F(ChangeCheckTest, AReopenOrReadAgainThatFailsGivesItsErrorNotAChange)
    {
        write(path("source"), "hello");
        const TReadState read = ReadWhole(path("source"));
        ASSERT_TRUE(read.checksum);
        int error = 0;
        {
            const testing::TDescriptorLimit noneLeft(testing::LowestFreeDescriptor());
            ASSERT_TRUE(noneLeft.Ok());
            EXPECT_FALSE(StillAsRead(path("source"), read, {}, nullptr, &error));
        }
        EXPECT_EQ(error, EMFILE);
        EXPECT_TRUE(StillAsRead(path("source"), read, {})) << "the same bytes, read again";

        const std::string memory = "/proc/self/mem";
        struct stat memoryInfo
        {
        };
        const std::optional<TFileState> state
            = ::stat(memory.c_str(), &memoryInfo) == 0 ? std::optional(FileStateFrom(memoryInfo)) : std::nullopt;
        char byte = 0;
        const int fd = ::open(memory.c_str(), O_RDONLY | O_CLOEXEC);
        const bool readFails = fd >= 0 && ::pread(fd, &byte, 1, 0) < 0 && errno == EIO;
        if (fd >= 0)
            ::close(fd);
        if (!state || !readFails)
            GTEST_SKIP() << "this system gives no read error at the start of a process's memory";
        TReadState unmapped;
        unmapped.state = *state;
        unmapped.checksum = ChecksumOf("");
        error = 0;
        EXPECT_FALSE(StillAsRead(memory, unmapped, {}, nullptr, &error));
        EXPECT_EQ(error, EIO);
    }

} // namespace
} // namespace rs
