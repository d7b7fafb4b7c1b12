// How a run shares the descriptors it may have: by what is free when it asks, so that descriptors
// inherited open leave it less, each share at least one; and where descriptors run out all the same,
// the held folders and the write group let go of theirs and the open is tried once more.
#include "platform/FileWriteGroup.h"
#include "platform/HeldFolders.h"
#include "platform/RunFileRules.h"
#include "platform/SafeFile.h"
#include "platform/TemporaryFiles.h"
#include "testsupport/DescriptorLimit.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;

    // The limit lowered to room descriptors above the lowest one free now.
    class TDescriptorLimit : public testing::TDescriptorLimit
    {
    public:
        explicit TDescriptorLimit(size_t room)
            : testing::TDescriptorLimit(testing::LowestFreeDescriptor() + rlim_t(room))
        { }
    };

    // Descriptors open when the shares are asked for count as taken, whatever their numbers: the
    // rest, less the four the program keeps for itself, is shared half and half, each share at
    // least one however few are free.
    TEST(DescriptorShares, ShareWhatIsFreeNotTheLimit)
    {
        const TDescriptorLimit limit(40);
        ASSERT_TRUE(limit.Ok());
        // Exactly 36 free, whatever the test runner left open.
        ASSERT_GE(FreeDescriptorsNow(), 36u);
        const TTakenDescriptors before(FreeDescriptorsNow() - 36);
        const size_t free = FreeDescriptorsNow();
        ASSERT_EQ(free, 36u);
        struct TCase
        {
            size_t taken;
            size_t writeGroup;
            size_t heldFolders;
        };
        for (const TCase& c :
            { TCase { 0, 16, 16 }, TCase { 16, 8, 8 }, TCase { 27, 2, 3 }, TCase { 31, 1, 1 }, TCase { 36, 1, 1 } }) {
            SCOPED_TRACE(c.taken);
            const TTakenDescriptors taken(c.taken);
            ASSERT_EQ(taken.Count(), c.taken);
            EXPECT_EQ(FreeDescriptorsNow(), free - c.taken);
            const TDescriptorShares shares = DescriptorSharesNow();
            EXPECT_EQ(shares.writeGroup, c.writeGroup);
            EXPECT_EQ(shares.heldFolders, c.heldFolders);
        }
    }

    // Every number below the limit is asked, in blocks of 1,024 and a last block short of one: a
    // descriptor open at either edge of a block, anywhere above the first thousand, counts as
    // taken, as the system's own answer for each number tells.
    TEST(DescriptorShares, CountsEveryNumberBelowTheLimitInEveryBlock)
    {
        constexpr rlim_t kLimit = 3000;
        struct rlimit old
        {
        };
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
        if (old.rlim_max != RLIM_INFINITY && old.rlim_max < kLimit)
            GTEST_SKIP() << "the hard limit of descriptors is below " << kLimit;
        struct rlimit raised = old;
        raised.rlim_cur = kLimit;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &raised), 0);
        std::vector<int> taken;
        for (const int at : { 1023, 1024, 1500, 2047, 2048, 2999 }) {
            const int fd = ::fcntl(0, F_DUPFD_CLOEXEC, at);
            ASSERT_EQ(fd, at) << "the number was open before";
            taken.push_back(fd);
        }
        size_t open = 0;
        for (int fd = 0; fd < int(kLimit); ++fd)
            open += ::fcntl(fd, F_GETFD) >= 0 ? 1 : 0;
        const size_t belowHalf = FreeDescriptorsBelow(1500);
        const size_t all = FreeDescriptorsNow();
        size_t openBelowHalf = 0;
        for (int fd = 0; fd < 1500; ++fd)
            openBelowHalf += ::fcntl(fd, F_GETFD) >= 0 ? 1 : 0;
        for (const int fd : taken)
            ::close(fd);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
        EXPECT_EQ(all, size_t(kLimit) - open);
        EXPECT_EQ(belowHalf, size_t(1500) - openBelowHalf);
    }

    // Every descriptor is taken while the run holds two folders open, fewer than it may: the third
    // folder is opened once the two are let go of.
    TEST(HeldFolders, OpensAFolderOnceTheHeldOnesAreLetGoOfWhereDescriptorsRanOut)
    {
        TTempFolder folder("rs-shares-held");
        for (const char* name : { "a", "b", "c" })
            std::filesystem::create_directory(folder / name);
        const TDescriptorLimit limit(40);
        ASSERT_TRUE(limit.Ok());
        THeldFolders folders;
        ASSERT_GT(THeldFolders::OpenLimitNow(), 2u);
        ASSERT_TRUE(folders.HoldSource(folder / "a"));
        ASSERT_TRUE(folders.HoldSource(folder / "b"));
        const TTakenDescriptors taken;
        const THeldFolderRef third = folders.HoldSource(folder / "c");
        ASSERT_TRUE(third) << std::strerror(errno);
        EXPECT_FALSE(folders.HeldOpen(folder / "a"));
        EXPECT_TRUE(folders.HeldOpen(folder / "c"));
    }

    // Every descriptor is taken while a run's write group holds three files open in a folder that a
    // write of the group keeps open: the next write's file is made once the group has given its
    // files their temporary names and closed them, and all four reach their targets at the commit.
    TEST(FileWriteGroup, MakesRoomForTheNextWriteWhereDescriptorsRanOut)
    {
        // As a run does at its start: the clean-up's thread then runs before the descriptors run out
        // (the first name given to a temporary file would start it otherwise, and a sanitizer build
        // checks a new thread's object through a pipe, which needs descriptors).
        ASSERT_EQ(SetUpTemporaryFileCleanUp(), 0);
        for (const bool unnamed : { true, false }) {
            SCOPED_TRACE(unnamed ? "unnamed temporary files" : "named temporary files");
            SetUnnamedTemporariesForTesting(unnamed);
            TTempFolder folder("rs-shares-group");
            const TDescriptorLimit limit(40);
            ASSERT_TRUE(limit.Ok());
            THeldFolders folders;
            TRunFileRules rules(folders);
            const TRunFileRulesScope scope(rules);
            TFileWriteGroup group;
            rules.SetWriteGroup(&group);
            // Named temporary files are held one at a time; unnamed ones three at once.
            const int held = unnamed ? 3 : 1;
            const auto write = [&](int i) {
                TAtomicFileWriter writer;
                const TFileWriteResult opened = writer.Open(folder / ("f" + std::to_string(i)));
                if (!opened)
                    return opened;
                const std::string bytes = "new " + std::to_string(i);
                if (!writer.Write(bytes.data(), bytes.size()))
                    return TFileWriteResult { TFileWriteStatus::WriteFailed, errno };
                if (TFileWriteResult closed = writer.CloseUnflushed(); !closed)
                    return closed;
                group.Add(std::move(writer), uint64_t(i));
                return TFileWriteResult {};
            };
            for (int i = 0; i < held; ++i)
                ASSERT_TRUE(write(i));
            TTakenDescriptors taken;
            const TFileWriteResult last = write(held);
            taken.Release();
            ASSERT_TRUE(last) << last.Message();
            EXPECT_TRUE(group.Full());
            for (const TFileWriteGroup::TCommitted& committed : group.Commit())
                EXPECT_TRUE(committed.result) << committed.target << ": " << committed.result.Message();
            for (int i = 0; i <= held; ++i)
                EXPECT_EQ(ReadBytes(folder / ("f" + std::to_string(i))), "new " + std::to_string(i));
        }
        SetUnnamedTemporariesForTesting(true);
    }

} // namespace
} // namespace rs
