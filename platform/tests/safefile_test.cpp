// Tests of the shared file access: what counts as an existing file, reading whole files, and the
// atomic write that every writer of the program goes through (new files, replaced files, appends,
// refused targets, failures midway).
#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rs {
namespace {

    class SafeFileTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "rs-safefile-XXXXXX").string();
            ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
            m_folder = pattern;
        }
        void TearDown() override
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_folder, ignored);
        }

        std::string path(const std::string& name) const { return (m_folder / name).string(); }

        static void write(const std::string& file, const std::string& bytes)
        {
            std::ofstream(file, std::ios::binary) << bytes;
        }

        static std::string read(const std::string& file)
        {
            std::ifstream in(file, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }

        // Every name in the folder: a temporary file left behind would show here.
        std::vector<std::string> names() const
        {
            std::vector<std::string> found;
            for (const auto& entry : std::filesystem::directory_iterator(m_folder))
                found.push_back(entry.path().filename().string());
            std::sort(found.begin(), found.end());
            return found;
        }

        std::filesystem::path m_folder;
    };

    TEST_F(SafeFileTest, OnlyRegularFilesExistAfterFollowingLinks)
    {
        write(path("file"), "x");
        std::filesystem::create_directory(path("folder"));
        ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
        std::filesystem::create_symlink(path("file"), path("link"));
        std::filesystem::create_symlink(path("nowhere"), path("dangling"));
        EXPECT_TRUE(RegularFileExists(path("file")));
        EXPECT_TRUE(RegularFileExists(path("link")));
        EXPECT_FALSE(RegularFileExists(path("folder")));
        EXPECT_FALSE(RegularFileExists(path("pipe")));
        EXPECT_FALSE(RegularFileExists(path("dangling")));
        EXPECT_FALSE(RegularFileExists(path("missing")));
        EXPECT_FALSE(RegularFileExists(""));
        EXPECT_FALSE(RegularFileExists("/dev/null"));
        // Opening the pipe would block until a writer came; it is simply not there.
        EXPECT_FALSE(TFileReader::Open(path("pipe")).has_value());
        EXPECT_FALSE(TFileReader::Open(path("folder")).has_value());
    }

    TEST_F(SafeFileTest, ReaderGivesTheWholeFileAndItsSize)
    {
        const std::string bytes = std::string("a\0b", 3) + std::string(200000, 'z');
        write(path("file"), bytes);
        std::optional<TFileReader> reader = TFileReader::Open(path("file"));
        ASSERT_TRUE(reader.has_value());
        EXPECT_EQ(reader->Size(), bytes.size());
        char first[2];
        EXPECT_EQ(reader->Read(first, 2), 2u);
        EXPECT_EQ(reader->ReadToEnd(), bytes.substr(2));
        EXPECT_EQ(reader->ReadToEnd(), "");
    }

    TEST_F(SafeFileTest, WritesNewFilesAndReplacesOldOnesKeepingTheirMode)
    {
        const std::string_view pieces[] = { "head-", "", "body" };
        ASSERT_TRUE(WriteFileAtomically(path("new"), pieces));
        EXPECT_EQ(read(path("new")), "head-body");

        write(path("old"), "a much longer old content");
        ASSERT_EQ(::chmod(path("old").c_str(), 0604), 0);
        ASSERT_TRUE(WriteFileAtomically(path("old"), "short"));
        EXPECT_EQ(read(path("old")), "short");
        struct stat info;
        ASSERT_EQ(::stat(path("old").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0604u);
        EXPECT_EQ(names(), (std::vector<std::string> { "new", "old" }));
    }

    TEST_F(SafeFileTest, AppendKeepsTheOldContentInFront)
    {
        write(path("log"), "one\n");
        ASSERT_TRUE(AppendFileAtomically(path("log"), "two\n"));
        EXPECT_EQ(read(path("log")), "one\ntwo\n");
        ASSERT_TRUE(AppendFileAtomically(path("fresh"), "first"));
        EXPECT_EQ(read(path("fresh")), "first");
    }

    TEST_F(SafeFileTest, RefusesTargetsThatCannotBeWrittenWithoutChangingAnything)
    {
        write(path("readonly"), "keep");
        ASSERT_EQ(::chmod(path("readonly").c_str(), 0444), 0);
        std::filesystem::create_directory(path("folder"));
        const struct
        {
            const char* name;
            std::string target;
        } cases[] = {
            { "read-only file", path("readonly") },
            { "folder", path("folder") },
            { "missing folder", path("nofolder/file") },
            { "file as folder", path("readonly/file") },
            { "empty name", "" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const TFileWriteResult result = WriteFileAtomically(c.target, "new");
            EXPECT_FALSE(result);
            EXPECT_EQ(result.status, TFileWriteStatus::CannotCreate);
            EXPECT_FALSE(result.Message().empty());
            EXPECT_EQ(AppendFileAtomically(c.target, "new").status, TFileWriteStatus::CannotCreate);
        }
        EXPECT_EQ(read(path("readonly")), "keep");
        EXPECT_EQ(names(), (std::vector<std::string> { "folder", "readonly" }));
    }

    TEST_F(SafeFileTest, FailureMidwayLeavesTheTargetAndNoTemporaryFile)
    {
        write(path("target"), "old content");
        rlimit old {};
        ::getrlimit(RLIMIT_FSIZE, &old);
        auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old;
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const TFileWriteResult replaced = WriteFileAtomically(path("target"), std::string(100000, 'x'));
        const TFileWriteResult appended = AppendFileAtomically(path("target"), std::string(100000, 'x'));
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_EQ(replaced.status, TFileWriteStatus::WriteFailed);
        EXPECT_EQ(appended.status, TFileWriteStatus::WriteFailed);
        EXPECT_EQ(read(path("target")), "old content");
        EXPECT_EQ(names(), (std::vector<std::string> { "target" }));
    }

    TEST_F(SafeFileTest, CreatesParentFolders)
    {
        EXPECT_TRUE(CreateParentFolders(path("a/b/c/file")));
        EXPECT_TRUE(std::filesystem::is_directory(path("a/b/c")));
        EXPECT_TRUE(CreateParentFolders("file-without-folder"));
        write(path("plain"), "x");
        EXPECT_FALSE(CreateParentFolders(path("plain/sub/file")));
    }

} // namespace
} // namespace rs
