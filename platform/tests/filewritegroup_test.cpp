// Tests of replacing many files with one wait for the disk: each file reaches its target only after
// it was flushed, the group names the file now at each target, a file that vanished before the
// commit keeps its target, and an abandoned group leaves nothing behind. The process runs with few
// descriptors allowed, so that a group holds some of its files open and has to reopen the others.
#include "platform/FileWriteGroup.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;

    // Set before main, so before any group asks how many descriptors it may keep: 64 allowed lets a
    // group hold 32 of its files open.
    constexpr rlim_t kDescriptorsAllowed = 64;
    const bool g_fewDescriptors = [] {
        struct rlimit files
        {
        };
        if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
            return false;
        files.rlim_cur = std::min(files.rlim_max, kDescriptorsAllowed);
        return ::setrlimit(RLIMIT_NOFILE, &files) == 0;
    }();

    // More files than the group may hold open.
    constexpr int kFiles = 50;

    std::string Name(int i) { return "f" + std::to_string(i) + ".txt"; }

    std::set<std::string> NamesIn(const TTempFolder& folder)
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Writes "new i" for each file into the group, over targets that hold "old i".
    void FillGroup(const TTempFolder& folder, TFileWriteGroup& group)
    {
        for (int i = 0; i < kFiles; ++i) {
            WriteBytes(folder / Name(i), "old " + std::to_string(i));
            TAtomicFileWriter writer;
            ASSERT_TRUE(writer.Open(folder / Name(i)));
            const std::string bytes = "new " + std::to_string(i);
            ASSERT_TRUE(writer.Write(bytes.data(), bytes.size()));
            ASSERT_TRUE(writer.CloseUnflushed());
            group.Add(std::move(writer), uint64_t(i));
        }
    }

    TEST(FileWriteGroup, CommitReplacesEveryTargetAndNamesTheFileNowThere)
    {
        ASSERT_TRUE(g_fewDescriptors);
        TTempFolder folder("rs-group");
        TFileWriteGroup group;
        FillGroup(folder, group);
        const std::vector<TFileWriteGroup::TCommitted> results = group.Commit();
        ASSERT_EQ(results.size(), size_t(kFiles));
        for (int i = 0; i < kFiles; ++i) {
            SCOPED_TRACE(i);
            const TFileWriteGroup::TCommitted& committed = results[size_t(i)];
            EXPECT_TRUE(committed.result);
            EXPECT_EQ(committed.tag, uint64_t(i));
            EXPECT_EQ(ReadBytes(folder / Name(i)), "new " + std::to_string(i));
            struct stat info;
            ASSERT_EQ(::stat((folder / Name(i)).c_str(), &info), 0);
            EXPECT_EQ(committed.device, uint64_t(info.st_dev));
            EXPECT_EQ(committed.inode, uint64_t(info.st_ino));
        }
        EXPECT_EQ(NamesIn(folder).size(), size_t(kFiles));
        EXPECT_EQ(group.Count(), 0u);
    }

    // Whether the group still held the file open or had closed it, a temporary file that vanished
    // cannot be made durable: its target stays, and every other file is replaced.
    TEST(FileWriteGroup, AVanishedFileKeepsItsTargetWhetherHeldOpenOrNot)
    {
        TTempFolder folder("rs-group");
        const std::set<std::string> targets = [&] {
            std::set<std::string> names;
            for (int i = 0; i < kFiles; ++i)
                names.insert(Name(i));
            return names;
        }();
        TFileWriteGroup group;
        FillGroup(folder, group);
        // The first file was held open, the last one closed when it was added. Which temporary
        // file belongs to which target is known by its content.
        const std::set<std::string> vanished = { "new 0", "new " + std::to_string(kFiles - 1) };
        int removed = 0;
        for (const std::string& name : NamesIn(folder))
            if (!targets.count(name) && vanished.count(ReadBytes(folder / name))) {
                std::filesystem::remove(folder / name);
                ++removed;
            }
        ASSERT_EQ(removed, 2);
        const std::vector<TFileWriteGroup::TCommitted> results = group.Commit();
        ASSERT_EQ(results.size(), size_t(kFiles));
        for (int i = 0; i < kFiles; ++i) {
            SCOPED_TRACE(i);
            if (vanished.count("new " + std::to_string(i))) {
                EXPECT_EQ(results[size_t(i)].result.status, TFileWriteStatus::WriteFailed);
                EXPECT_EQ(ReadBytes(folder / Name(i)), "old " + std::to_string(i));
            } else {
                EXPECT_TRUE(results[size_t(i)].result);
                EXPECT_EQ(ReadBytes(folder / Name(i)), "new " + std::to_string(i));
            }
        }
        EXPECT_EQ(NamesIn(folder), targets);
    }

    TEST(FileWriteGroup, AGroupNeverCommittedLeavesEveryTargetAsItWas)
    {
        TTempFolder folder("rs-group");
        {
            TFileWriteGroup group;
            FillGroup(folder, group);
        }
        EXPECT_EQ(NamesIn(folder).size(), size_t(kFiles));
        for (int i = 0; i < kFiles; ++i)
            EXPECT_EQ(ReadBytes(folder / Name(i)), "old " + std::to_string(i));
        // Every descriptor the group held was given back: as many files as the process may have
        // open can still be opened.
        std::vector<TAtomicFileWriter> writers(kDescriptorsAllowed - 8);
        for (size_t i = 0; i < writers.size(); ++i)
            ASSERT_TRUE(writers[i].Open(folder / ("g" + std::to_string(i))));
    }

} // namespace
} // namespace rs
