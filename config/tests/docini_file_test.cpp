// The INI document on disk: loading in every line-break style and with a byte-order mark, files
// written before, and saves that report success only when the whole file was written and never
// damage the file they replace.
#include "config/KVLDocINI.h"

#include "platform/FileErrors.h"
#include "testsupport/TestSupport.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace rs {
namespace {

    using rs::testing::ReadBytes;
    using rs::testing::TTempFolder;
    using rs::testing::WriteBytes;

    // The committed settings files of earlier versions and of other line-break styles.
    std::filesystem::path IniFixture(const std::string& name)
    {
        // RS_TEST_DATA_DIR comes from the build; the fixtures lie in its "ini" subfolder.
        return std::filesystem::path(RS_TEST_DATA_DIR) / "ini" / name;
    }

    TEST(DocINIFiles, AFileWrittenBeforeReadsItsValuesAndTablesTheSame)
    {
        const std::string fixture = IniFixture("legacy_profile.rsx").string();
        TDocINI document;
        ASSERT_TRUE(document.LoadFromFile(fixture));
        EXPECT_EQ(document.ReadString("storage", "save-folder", ""), "C:\\new\\reports");
        EXPECT_EQ(document.ReadString("storage", "save-name", ""), "%name%-1");
        // The note's value holds a real CR LF, while the literal's holds a backslash followed by
        // 'r', so loading keeps the two apart.
        EXPECT_EQ(document.ReadString("storage", "note", ""), "first line\r\nsecond line");
        EXPECT_EQ(document.ReadString("storage", "literal", ""), "backslash-r stays \\r here");
        EXPECT_EQ(document.ReadArray2D("filelist", "cols"), (TStrArray2D { { "name", "120" }, { "size", "80" } }));
        EXPECT_TRUE(document.ReadBool("filelist", "ShowFileIcons", false));

        // Nothing is lost or changed when such a file is saved again.
        TTempFolder folder;
        ASSERT_TRUE(document.SaveToFile(folder / "again.rsx"));
        // Saving the loaded document reproduces the fixture byte for byte.
        EXPECT_EQ(ReadBytes(folder / "again.rsx"), ReadBytes(fixture));
    }

    TEST(DocINIFiles, AByteOrderMarkIsSkippedOnLoadingAndNeverWritten)
    {
        TDocINI document;
        ASSERT_TRUE(document.LoadFromFile(IniFixture("bom_lf.rsx").string()));
        ASSERT_EQ(document.Sections.size(), 2u);
        // The mark is not glued to the first section's name.
        EXPECT_EQ(document.Sections[0].Name, "first");
        EXPECT_EQ(document.ReadString("second", "x", ""), "ä");

        TTempFolder folder;
        ASSERT_TRUE(document.SaveToFile(folder / "out.rsx"));
        // The input had LF line breaks and a mark; the output has CR LF and none.
        EXPECT_EQ(ReadBytes(folder / "out.rsx"), "[first]\r\nk=v\r\n[second]\r\nx=\xC3\xA4\r\n");
    }

    TEST(DocINIFiles, CrOnlyFilesLoadLikeCrLfFiles)
    {
        TDocINI document;
        ASSERT_TRUE(document.LoadFromFile(IniFixture("cr_only.rsx").string()));
        // The comment line is kept in place, and BuildIniText gives the text without any file
        // being written.
        EXPECT_EQ(document.BuildIniText(), "[a]\r\nk=1\r\n# c\r\n[b]\r\ny=2\r\n");
    }

    TEST(DocINIFiles, MissingEmptyAndFolderPathsDoNotLoad)
    {
        TTempFolder folder;
        TDocINI document;
        // Missing, empty and folder paths give false. A file of only blank lines and a comment
        // loads, but with no sections.
        EXPECT_FALSE(document.LoadFromFile(folder / "missing.rsx"));
        WriteBytes(folder / "empty.rsx", "");
        EXPECT_FALSE(document.LoadFromFile(folder / "empty.rsx"));
        EXPECT_FALSE(document.LoadFromFile(folder.path().string()));
        WriteBytes(folder / "comments.rsx", "\r\n; nothing but a comment\r\n\r\n");
        EXPECT_TRUE(document.LoadFromFile(folder / "comments.rsx"));
        EXPECT_TRUE(document.Sections.empty());

        // CreateFromFile gives an empty document for a missing file instead of failing.
        EXPECT_TRUE(TDocINI::CreateFromFile(folder / "missing.rsx").Sections.empty());
        WriteBytes(folder / "one.rsx", "[s]\nk=v\n");
        EXPECT_EQ(TDocINI::CreateFromFile(folder / "one.rsx").ReadString("s", "k", ""), "v");
    }

    // A file beyond the limit is refused as an unreadable one is, before a byte of it is read; one
    // at the limit is read. The files are sparse, so they cost no disk.
    TEST(DocINIFiles, AFileLargerThanTheLimitIsRefusedUnread)
    {
        TTempFolder folder;
        const std::string header = "[s]\nk=v\n";
        for (const uint64_t size : { kSettingsFileSizeLimit, kSettingsFileSizeLimit + 1 }) {
            SCOPED_TRACE(size);
            const std::string path = folder / "big.rsx";
            WriteBytes(path, header);
            std::filesystem::resize_file(path, size);
            TDocINI document;
            // Past the limit the load throws and leaves Sections empty; exactly at the limit it
            // loads normally.
            if (size > kSettingsFileSizeLimit) {
                EXPECT_THROW((void)document.LoadFromFile(path), EFileError);
                EXPECT_TRUE(document.Sections.empty());
            } else {
                ASSERT_TRUE(document.LoadFromFile(path));
                EXPECT_EQ(document.ReadString("s", "k", ""), "v");
            }
        }
    }

    TEST(DocINISaving, CreatesMissingFoldersAndWritesUtf8WithCrLfAndNoBom)
    {
        TTempFolder folder;
        TDocINI document;
        // Section names may be non-ASCII. A CR LF inside a value is written as backslash escapes,
        // so the value stays on one line.
        document.WriteString("Größe", "key", "wert ä\r\nzeile");
        const std::string target = folder / "a/b/c/start.rsx";
        ASSERT_TRUE(document.SaveToFile(target));
        // The literal is split because 'e' would otherwise be read as part of the hex escape.
        EXPECT_EQ(ReadBytes(target),
            "[Gr\xC3\xB6\xC3\x9F"
            "e]\r\nkey=wert \xC3\xA4\\r\\nzeile\r\n");
    }

    TEST(DocINISaving, AnEmptyDocumentWritesAnEmptyFile)
    {
        TTempFolder folder;
        WriteBytes(folder / "old.rsx", "[old]\r\nk=v\r\n");
        // An empty document truncates the old file to zero bytes, keeps it, and reports success.
        EXPECT_TRUE(TDocINI().SaveToFile(folder / "old.rsx"));
        EXPECT_TRUE(std::filesystem::exists(folder / "old.rsx"));
        EXPECT_EQ(ReadBytes(folder / "old.rsx"), "");
    }

    TEST(DocINISaving, TargetsThatCannotBeWrittenReportFailure)
    {
        TTempFolder folder;
        TDocINI document;
        document.WriteString("s", "k", "v");
        std::filesystem::create_directory(folder / "is-a-folder.rsx");
        // A folder at the target path, or a plain file where a parent folder belongs, makes the
        // save fail and leaves both unchanged.
        EXPECT_FALSE(document.SaveToFile(folder / "is-a-folder.rsx"));
        EXPECT_TRUE(std::filesystem::is_directory(folder / "is-a-folder.rsx"));

        WriteBytes(folder / "plain-file", "keep");
        EXPECT_FALSE(document.SaveToFile(folder / "plain-file/settings.rsx"));
        EXPECT_EQ(ReadBytes(folder / "plain-file"), "keep");
    }

    // Lowers the largest file this process may write, so that writing the temporary file fails midway
    // as on a full disk, and restores the limit afterwards.
    class TFileSizeLimit
    {
    public:
        // Only the soft limit is lowered, and the return values are not checked.
        explicit TFileSizeLimit(rlim_t bytes)
        {
            getrlimit(RLIMIT_FSIZE, &m_old);
            // SIGXFSZ is ignored, so a write past the limit fails with an error instead of ending
            // the process.
            m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit lowered = m_old;
            lowered.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &lowered);
        }
        TFileSizeLimit(const TFileSizeLimit&) = delete;
        TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
        // Restores the limit and the old signal handler.
        ~TFileSizeLimit()
        {
            setrlimit(RLIMIT_FSIZE, &m_old);
            std::signal(SIGXFSZ, m_oldHandler);
        }

    private:
        rlimit m_old {};
        void (*m_oldHandler)(int) = nullptr;
    };

    TEST(DocINISaving, AWriteThatFailsMidwayLeavesTheOldFileIntactAndIsNoSuccess)
    {
        TTempFolder folder;
        const std::string target = folder / "start.rsx";
        const std::string old = "[old]\r\nk=v\r\n";
        WriteBytes(target, old);

        TDocINI document;
        // The 64 KiB value is far beyond the 4096-byte limit, so the write must fail partway.
        document.WriteString("s", "big", std::string(64 * 1024, 'x'));
        bool reportedSuccess = false;
        bool raised = false;
        {
            // The inner scope lifts the limit again before the file is read back.
            TFileSizeLimit limit(4096);
            try {
                // The save must throw EFileError; returning false without raising also fails the
                // test.
                reportedSuccess = document.SaveToFile(target);
            } catch (const EFileError&) {
                raised = true;
            }
        }
        EXPECT_FALSE(reportedSuccess);
        EXPECT_TRUE(raised);
        EXPECT_EQ(ReadBytes(target), old);
        // No half-written temporary file is left beside it.
        size_t entries = 0;
        // Only the target file may remain in the folder.
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
            ++entries;
        EXPECT_EQ(entries, 1u);
    }

} // namespace
} // namespace rs
