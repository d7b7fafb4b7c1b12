// The settings places: the per-user folder under XDG_CONFIG_HOME (pointed at a temporary folder
// here), whole-file saves and loads, key lookups as the language file uses them (also in files that
// cannot be read), the settings document in both places, and a deletion of the per-user folder that
// cannot reach anything else.
#include "config/KVLConfig.h"

#include "platform/FileErrors.h"
#include "platform/SafeFile.h"
#include "platform/UserFolders.h"
#include "testsupport/TestSupport.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace rs {
namespace {

    using rs::testing::ReadBytes;
    using rs::testing::TEnvironmentGuard;
    using rs::testing::TTempFolder;
    using rs::testing::WriteBytes;
    namespace fs = std::filesystem;

    // The program name every user-folder call in these tests receives; UserFolder() and the
    // hand-written expected paths spell the same name.
    const std::string kProgram = "Runeshift";

    // A file in the program's folder that the test removes again.
    class TAppFile
    {
    public:
        // The process id in the name keeps test processes that run at the same time from sharing
        // one file in the program folder. Tests pass Name() where a call wants a bare file name,
        // and Path() where they touch the bytes directly.
        explicit TAppFile(const std::string& name)
            : m_name("config-test-" + std::to_string(getpid()) + "-" + name)
        { }
        TAppFile(const TAppFile&) = delete;
        TAppFile& operator=(const TAppFile&) = delete;
        // The error_code overload keeps the destructor from throwing when the file was never made
        // or is already gone.
        ~TAppFile()
        {
            std::error_code error;
            fs::remove(Path(), error);
        }
        [[nodiscard]] const std::string& Name() const { return m_name; }
        // The name is appended with no separator, so this relies on GetProgramDir() ending in one.
        [[nodiscard]] std::string Path() const { return GetProgramDir() + m_name; }

    private:
        std::string m_name;
    };

    class ConfigFolders : public ::testing::Test
    {
    protected:
        // Members are built in declaration order, so the temporary folder exists before the guard
        // reads its path. They are destroyed in reverse, so XDG_CONFIG_HOME is restored before the
        // folder goes away.
        TTempFolder m_xdg;
        TEnvironmentGuard m_environment { "XDG_CONFIG_HOME", m_xdg.path().string() };

        // Builds the expected folder by hand, maker folder then program name, instead of asking
        // GetUserConfigDir, so the tests check against a fixed layout. Passing "Other" gives a
        // sibling program's folder.
        [[nodiscard]] fs::path UserFolder(const std::string& program = kProgram) const
        {
            return m_xdg.path() / "Kovaldt Soft" / program;
        }
    };

    TEST_F(ConfigFolders, TheUserFolderLiesUnderTheXdgConfigFolderAndIsNotCreated)
    {
        // The result ends in a slash, and merely asking for it must not create the folder. An
        // empty program name gives an empty string, not the maker folder.
        const std::string folder = GetUserConfigDir(kProgram);
        EXPECT_EQ(folder, m_xdg.path().string() + "/Kovaldt Soft/Runeshift/");
        EXPECT_FALSE(fs::exists(UserFolder()));
        EXPECT_EQ(GetUserConfigDir(""), "");
    }

    TEST_F(ConfigFolders, WithoutXdgConfigHomeTheUserFolderIsInDotConfig)
    {
        // The inner guards restore HOME and XDG_CONFIG_HOME in reverse order at scope end; nullopt
        // unsets the variable instead of setting it empty.
        TTempFolder home;
        TEnvironmentGuard homeGuard("HOME", home.path().string());
        TEnvironmentGuard xdgGuard("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(GetUserConfigDir(kProgram), home.path().string() + "/.config/Kovaldt Soft/Runeshift/");
    }

    TEST_F(ConfigFolders, SaveUserConfigFileWritesTheTextAsUtf8AndNeedsAFileName)
    {
        // Either empty name fails before anything is touched, so not even the user folder is
        // created.
        EXPECT_FALSE(SaveUserConfigFile(kProgram, "", "lang=de"));
        EXPECT_FALSE(SaveUserConfigFile("", "lang.cfg", "lang=de"));
        EXPECT_FALSE(fs::exists(UserFolder()));

        // An empty text is a valid save in the user folder, unlike SaveAppConfigFile below.
        EXPECT_TRUE(SaveUserConfigFile(kProgram, "empty.cfg", ""));
        EXPECT_TRUE(fs::exists(UserFolder() / "empty.cfg"));
        EXPECT_EQ(ReadBytes(UserFolder() / "empty.cfg"), "");

        // Non-ASCII text keeps its characters instead of turning into question marks.
        EXPECT_TRUE(SaveUserConfigFile(kProgram, "lang.cfg", "lang=zh\r\nname=Größe"));
        // The literal is split after the last escape because a hex escape takes every following
        // hex digit, and 'e' is one. The CR LF is written unchanged.
        EXPECT_EQ(ReadBytes(UserFolder() / "lang.cfg"),
            "lang=zh\r\nname=Gr\xC3\xB6\xC3\x9F"
            "e");
        EXPECT_EQ(LoadUserConfigFile(kProgram, "lang.cfg"), "lang=zh\r\nname=Größe");
    }

    TEST_F(ConfigFolders, ASaveThatCannotCreateTheFolderReportsFailure)
    {
        // A plain file where the maker folder belongs makes creating the folder impossible. Both
        // the raw save and TConfigSaver's save must then return false rather than throw.
        WriteBytes(m_xdg.path() / "Kovaldt Soft", "a file where the maker folder belongs");
        EXPECT_FALSE(SaveUserConfigFile(kProgram, "lang.cfg", "lang=de"));
        TConfigSaver saver;
        saver.WriteString("s", "k", "v");
        EXPECT_FALSE(saver.SaveToUserConfigDir("start.rsx", kProgram));
    }

    TEST_F(ConfigFolders, SaveAppConfigFileRefusesAnEmptyTextAndKeepsTheOldFile)
    {
        const TAppFile file("lang.cfg");
        EXPECT_TRUE(SaveAppConfigFile(file.Name(), "lang=fr"));
        EXPECT_EQ(ReadBytes(file.Path()), "lang=fr");
        // An empty text is refused and the earlier bytes stay as they were; an empty file name is
        // refused as well.
        EXPECT_FALSE(SaveAppConfigFile(file.Name(), ""));
        EXPECT_EQ(ReadBytes(file.Path()), "lang=fr");
        EXPECT_FALSE(SaveAppConfigFile("", "lang=fr"));
        EXPECT_EQ(LoadAppConfigFile(file.Name()), "lang=fr");
        EXPECT_EQ(ReadAppConfigValue(file.Name(), "lang"), "fr");
    }

    TEST_F(ConfigFolders, LoadingDetectsTheEncodingAndGivesNothingForAMissingFile)
    {
        EXPECT_EQ(LoadUserConfigFile(kProgram, "missing.cfg"), "");
        // The explicit length 8 keeps the embedded NUL bytes. The bytes are UTF-16 little-endian
        // behind a byte-order mark, and the expected result is the same text in UTF-8.
        WriteBytes(UserFolder() / "utf16.cfg", std::string("\xFF\xFEl\0=\0\xE4\0", 8));
        EXPECT_EQ(LoadUserConfigFile(kProgram, "utf16.cfg"), "l=ä");
    }

    // One table row: a trace label, the bytes of lang.cfg, and the value expected for the key
    // "lang".
    struct TValueCase
    {
        const char* name;
        std::string content;
        std::string expected;
    };

    TEST_F(ConfigFolders, ReadUserConfigValueTakesTheFirstLineThatBeginsWithTheKey)
    {
        // Only a line that starts exactly with the key followed by '=' matches, and the first such
        // line wins. The value is everything after that first '=', untrimmed. CR LF, LF alone and
        // CR alone each end a line. So "language=en" is skipped and "lang=pl" is found.
        const TValueCase cases[] = {
            { "first of two", "x=1\r\nlang=de\r\nlang=fr\r\n", "de" },
            { "leading blank", " lang=de\r\n", "" },
            { "value keeps its equals signs", "lang=de=x", "de=x" },
            { "value untrimmed", "lang= de \r\n", " de " },
            { "key is case-sensitive", "LANG=de\r\n", "" },
            { "longer key is no match", "language=en\nlang=pl\n", "pl" },
            { "LF only", "a=1\nlang=ru\n", "ru" },
            { "CR only", "a=1\rlang=ar\r", "ar" },
            { "empty file", "", "" },
        };
        for (const auto& c : cases) {
            // The file is rewritten in every round, so no case sees the previous case's bytes.
            SCOPED_TRACE(c.name);
            WriteBytes(UserFolder() / "lang.cfg", c.content);
            EXPECT_EQ(ReadUserConfigValue(kProgram, "lang.cfg", "lang"), c.expected);
        }
        // An empty key and a missing file both give an empty value rather than an error.
        EXPECT_EQ(ReadUserConfigValue(kProgram, "lang.cfg", ""), "");
        EXPECT_EQ(ReadUserConfigValue(kProgram, "missing.cfg", "lang"), "");
    }

    // With true the program folder's file is asked first, with false the user folder's. A place
    // whose line is absent or whose value is empty counts as having no value. Trace: app "other=1"
    // gives user "de"; app "lang=" gives "de"; app "lang=fr" gives "fr" first, while user-first
    // still gives "de"; once the user value is emptied, user-first falls back to "fr".
    TEST_F(ConfigFolders, ReadConfigValueFallsBackWhenTheFirstPlaceHasNoValue)
    {
        const TAppFile file("lang.cfg");
        WriteBytes(UserFolder() / file.Name(), "lang=de\r\n");

        WriteBytes(file.Path(), "other=1\r\n");
        EXPECT_EQ(ReadConfigValue(kProgram, file.Name(), "lang", true), "de");
        WriteBytes(file.Path(), "lang=\r\n");
        EXPECT_EQ(ReadConfigValue(kProgram, file.Name(), "lang", true), "de");
        WriteBytes(file.Path(), "lang=fr\r\n");
        EXPECT_EQ(ReadConfigValue(kProgram, file.Name(), "lang", true), "fr");
        EXPECT_EQ(ReadConfigValue(kProgram, file.Name(), "lang", false), "de");
        WriteBytes(UserFolder() / file.Name(), "lang=\r\n");
        EXPECT_EQ(ReadConfigValue(kProgram, file.Name(), "lang", false), "fr");
        EXPECT_EQ(ReadConfigValue(kProgram, file.Name(), "missing", false), "");
    }

    // The path whose look-up the probe hook refuses, as the system refuses another user's file.
    std::string g_deniedPath;
    // Reports EACCES for the one denied path and 0 for every other path.
    int DenyOnePath(const std::string& path) { return path == g_deniedPath ? EACCES : 0; }

    TEST_F(ConfigFolders, AFileThatCannotBeReadHasNoValueAndTheOtherPlaceIsAsked)
    {
        const TAppFile file("lang.cfg");
        WriteBytes(UserFolder() / file.Name(), "lang=de\r\n");
        // Pads "lang=fr\n" with 'x' up to the given size, behind the newline, so the lang line
        // itself stays intact at any size.
        const auto sized = [&](uint64_t size) {
            std::string content = "lang=fr\n";
            content.resize(size_t(size), 'x');
            WriteBytes(file.Path(), content);
        };
        struct TCase
        {
            const char* name;
            std::function<void()> make;
            // Whether LoadAppConfigFile alone throws EFileError for the case, rather than
            // returning an empty text.
            bool raises; // what loading the file alone does
        };
        // Denied access and one byte over the size limit make the load throw, while a FIFO or a
        // folder loads as empty. In every case ReadConfigValue still finds "de" in the user
        // folder, whichever place is asked first.
        const TCase cases[] = {
            { "unreadable",
                [&] {
                    WriteBytes(file.Path(), "lang=fr\n");
                    g_deniedPath = file.Path();
                },
                true },
            { "larger than a settings file", [&] { sized(kSettingsFileSizeLimit + 1); }, true },
            { "a pipe", [&] { ASSERT_EQ(::mkfifo(file.Path().c_str(), 0600), 0); }, false },
            { "a folder", [&] { fs::create_directory(file.Path()); }, false },
        };
        SetProbeFailureHookForTesting(DenyOnePath);
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            // Each round clears the denial and removes whatever the last round left behind: a
            // file, a FIFO or a folder.
            g_deniedPath.clear();
            fs::remove_all(file.Path());
            c.make();
            if (c.raises) {
                EXPECT_THROW((void)LoadAppConfigFile(file.Name()), EFileError);
            } else {
                EXPECT_EQ(LoadAppConfigFile(file.Name()), "");
            }
            EXPECT_EQ(ReadConfigValue(kProgram, file.Name(), "lang", true), "de");
            EXPECT_EQ(ReadConfigValue(kProgram, file.Name(), "lang", false), "de");
        }
        // With neither place readable there is no value, and nothing is raised.
        g_deniedPath = (UserFolder() / file.Name()).string();
        // The program-folder entry is still the folder from the last case, and the user file is
        // denied, so neither place yields a value.
        EXPECT_EQ(ReadConfigValue(kProgram, file.Name(), "lang", true), "");
        // Clearing the hook keeps it from reaching later tests.
        SetProbeFailureHookForTesting(nullptr);
        // A file of the largest size a settings file may have is read.
        fs::remove_all(file.Path());
        sized(kSettingsFileSizeLimit);
        EXPECT_EQ(ReadAppConfigValue(file.Name(), "lang"), "fr");
    }

    TEST_F(ConfigFolders, TheSettingsDocumentIsWrittenAsUtf8WithCrLfAndWithoutBom)
    {
        // A fresh saver holds no strings, and every entry in Options starts out true.
        TConfigSaver saver;
        EXPECT_TRUE(saver.Strings.empty());
        for (const bool option : saver.Options)
            EXPECT_TRUE(option);

        saver.WriteString("TSettingsObj", "Language", "中文");
        saver.WriteString("storage", "save-folder", "/home/ü/out");
        saver.WriteInteger("Window", "Width", 800);
        ASSERT_TRUE(saver.SaveToUserConfigDir("start.rsx", kProgram));
        // Sections appear in the order they were first written, each header followed by its keys.
        // Every line ends in CR LF, integers are written as decimal text, and no byte-order mark
        // leads the file.
        EXPECT_EQ(ReadBytes(UserFolder() / "start.rsx"),
            "[TSettingsObj]\r\nLanguage=\xE4\xB8\xAD\xE6\x96\x87\r\n"
            "[storage]\r\nsave-folder=/home/\xC3\xBC/out\r\n"
            "[Window]\r\nWidth=800\r\n");

        TConfigSaver loaded;
        ASSERT_TRUE(loaded.LoadFromUserConfigDir("start.rsx", kProgram));
        EXPECT_EQ(loaded.ReadString("TSettingsObj", "Language", ""), "中文");
        EXPECT_EQ(loaded.ReadInteger("Window", "Width", 0), 800);
        // A missing file makes the load return false, not throw.
        EXPECT_FALSE(TConfigSaver().LoadFromUserConfigDir("missing.rsx", kProgram));
    }

    TEST_F(ConfigFolders, EmptyNamesNeverSaveOrLoadAnywhere)
    {
        TConfigSaver saver;
        saver.WriteString("s", "k", "v");
        EXPECT_FALSE(saver.SaveToUserConfigDir("", kProgram));
        EXPECT_FALSE(saver.SaveToUserConfigDir("start.rsx", ""));
        EXPECT_FALSE(saver.SaveToAppDir(""));
        // Proves an empty program name did not make the save fall back to a relative path in the
        // working folder.
        EXPECT_FALSE(fs::exists("start.rsx"));
        EXPECT_FALSE(saver.LoadFromUserConfigDir("start.rsx", ""));
        EXPECT_FALSE(saver.LoadFromAppDir(""));
    }

    TEST_F(ConfigFolders, LoadFromConfigDirsParsesOnlyTheFirstPlaceThatLoads)
    {
        const TAppFile file("profile.rsx");
        WriteBytes(file.Path(), "[s]\r\nplace=app\r\napp=1\r\n");
        WriteBytes(UserFolder() / file.Name(), "[s]\r\nplace=user\r\nuser=1\r\n");

        // Only one file is parsed: a key present only in the other place's file stays unread, so
        // the two files are never merged.
        TConfigSaver appFirst;
        ASSERT_TRUE(appFirst.LoadFromConfigDirs(file.Name(), kProgram, true));
        EXPECT_EQ(appFirst.ReadString("s", "place", ""), "app");
        EXPECT_FALSE(appFirst.ReadBool("s", "user", false));

        TConfigSaver userFirst;
        ASSERT_TRUE(userFirst.LoadFromConfigDirs(file.Name(), kProgram, false));
        EXPECT_EQ(userFirst.ReadString("s", "place", ""), "user");
        EXPECT_FALSE(userFirst.ReadBool("s", "app", false));

        // An empty file counts as a failed load, so the other place is tried.
        WriteBytes(file.Path(), "");
        TConfigSaver fallback;
        ASSERT_TRUE(fallback.LoadFromConfigDirs(file.Name(), kProgram, true));
        EXPECT_EQ(fallback.ReadString("s", "place", ""), "user");

        // With neither place holding the file, the load returns false.
        EXPECT_FALSE(TConfigSaver().LoadFromConfigDirs("missing.rsx", kProgram, true));
    }

    TEST_F(ConfigFolders, SaveToAppDirWritesBesideTheProgram)
    {
        const TAppFile file("start.rsx");
        TConfigSaver saver;
        saver.WriteBool("s", "flag", true);
        ASSERT_TRUE(saver.SaveToAppDir(file.Name()));
        // A bool is written as "1".
        EXPECT_EQ(ReadBytes(file.Path()), "[s]\r\nflag=1\r\n");
        TConfigSaver loaded;
        ASSERT_TRUE(loaded.LoadFromAppDir(file.Name()));
        EXPECT_TRUE(loaded.ReadBool("s", "flag", false));
    }

    // A folder that does not exist counts as deleted.
    TEST_F(ConfigFolders, DeletingAFolderThatWasNeverCreatedSucceeds) { EXPECT_TRUE(DeleteUserConfigDir(kProgram)); }

    TEST_F(ConfigFolders, DeletingRemovesEverythingInsideAndNothingBeside)
    {
        // Nested folders must go too. The maker folder and a sibling program's folder must
        // survive.
        WriteBytes(UserFolder() / "start.rsx", "[s]\r\n");
        WriteBytes(UserFolder() / "profiles" / "deep" / "p.rsx", "[p]\r\n");
        WriteBytes(UserFolder("Other") / "keep.rsx", "keep");
        EXPECT_TRUE(DeleteUserConfigDir(kProgram));
        EXPECT_FALSE(fs::exists(UserFolder()));
        EXPECT_TRUE(fs::is_directory(m_xdg.path() / "Kovaldt Soft"));
        EXPECT_EQ(ReadBytes(UserFolder("Other") / "keep.rsx"), "keep");
    }

    TEST_F(ConfigFolders, DeletingRemovesLinksWithoutFollowingThem)
    {
        TTempFolder outside;
        WriteBytes(outside.path() / "precious.txt", "precious");
        fs::create_directories(UserFolder());
        // Both links point outside the user folder; deletion must remove the links themselves
        // without following them.
        fs::create_directory_symlink(outside.path(), UserFolder() / "linked-folder");
        fs::create_symlink(outside.path() / "precious.txt", UserFolder() / "linked-file");
        EXPECT_TRUE(DeleteUserConfigDir(kProgram));
        // symlink_status does not follow links, so a link left at that place would still count as
        // existing; exists() alone would look through it.
        EXPECT_FALSE(fs::exists(fs::symlink_status(UserFolder())));
        EXPECT_EQ(ReadBytes(outside.path() / "precious.txt"), "precious");
    }

    TEST_F(ConfigFolders, ASettingsFolderThatIsALinkIsNotDeletedThrough)
    {
        TTempFolder outside;
        WriteBytes(outside.path() / "precious.txt", "precious");
        fs::create_directories(UserFolder().parent_path());
        // The settings folder itself is a link; the deletion reports failure and the target's
        // contents must survive.
        fs::create_directory_symlink(outside.path(), UserFolder());
        EXPECT_FALSE(DeleteUserConfigDir(kProgram));
        EXPECT_EQ(ReadBytes(outside.path() / "precious.txt"), "precious");
    }

    // Run as root with another user's HOME, each folder of the settings folder's path from HOME
    // down is a link of that user's to a folder of root's that holds settings files: no save writes
    // there, the deletion deletes nothing, and each fails and names the link. Root's own links are
    // followed; only the settings folder itself is never deleted through, whoever owns it.
    TEST_F(ConfigFolders, FoldersLinkedByAnotherUserAreNeverWrittenOrDeletedThrough)
    {
        // Only root can hand a link to another owner with lchown.
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a link to another user needs root";
        TTempFolder root;
        const fs::path home = root.path() / "home";
        const fs::path target = root.path() / "target";
        TEnvironmentGuard homeGuard("HOME", home.string());
        TEnvironmentGuard xdgGuard("XDG_CONFIG_HOME", std::nullopt);
        // The three folders from HOME down; in each round one of them is made a link.
        const fs::path places[] = { ".config", ".config/Kovaldt Soft", ".config/Kovaldt Soft/Runeshift" };
        for (const fs::path& place : places) {
            // The first owner stands for another user and the second is root; only root's links
            // are followed.
            for (const uid_t owner : { uid_t(65534), uid_t(0) }) {
                SCOPED_TRACE(place.string() + " linked by " + std::to_string(owner));
                fs::remove_all(home);
                fs::remove_all(target);
                // What lies below the place, in root's folder.
                const fs::path settings = target / fs::path(".config/Kovaldt Soft/Runeshift").lexically_relative(place);
                WriteBytes(settings / "lang.cfg", "lang=en");
                WriteBytes(settings / "start.rsx", "[s]\r\nk=old\r\n");
                fs::create_directories((home / place).parent_path());
                fs::create_directory_symlink(target, home / place);
                // lchown changes the owner of the link, not of its target.
                ASSERT_EQ(::lchown((home / place).c_str(), owner, owner), 0);

                const bool followed = owner == 0;
                TConfigSaver saver;
                saver.WriteString("s", "k", "new");
                // The string expected in refused: empty when the link is followed, the link's full
                // path when it is refused.
                const std::string link = followed ? std::string() : (home / place).string();
                std::string refused;
                EXPECT_EQ(SaveUserConfigFile(kProgram, "lang.cfg", "lang=de", &refused), followed);
                EXPECT_EQ(refused, link);
                EXPECT_EQ(saver.SaveToUserConfigDir("start.rsx", kProgram, &refused), followed);
                EXPECT_EQ(refused, link);
                EXPECT_EQ(ReadBytes(settings / "lang.cfg"), followed ? "lang=de" : "lang=en");
                EXPECT_EQ(ReadBytes(settings / "start.rsx"), followed ? "[s]\r\nk=new\r\n" : "[s]\r\nk=old\r\n");
                // A settings folder that is itself a link is never deleted through, even when root
                // owns it. In that round the deletion fails and names the link even though the
                // saves went through.
                const bool settingsFolderIsTheLink = place == places[2];
                EXPECT_EQ(DeleteUserConfigDir(kProgram, &refused), followed && !settingsFolderIsTheLink);
                EXPECT_EQ(fs::exists(settings), !followed || settingsFolderIsTheLink);
                EXPECT_EQ(refused.empty(), followed && !settingsFolderIsTheLink);
            }
        }
    }

    // The settings files themselves as links: another user's link to a file of root's is not written
    // through; root's own is, and stays a link.
    TEST_F(ConfigFolders, SettingsFilesLinkedByAnotherUserAreNeverWrittenThrough)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a link to another user needs root";
        TTempFolder target;
        for (const uid_t owner : { uid_t(65534), uid_t(0) }) {
            SCOPED_TRACE(owner);
            // Each round starts from an empty, freshly made user folder.
            fs::remove_all(UserFolder());
            fs::create_directories(UserFolder());
            for (const char* name : { "lang.cfg", "start.rsx" }) {
                WriteBytes(target.path() / name, "kept");
                // Each settings name becomes a link to a target file that holds "kept"; the target
                // keeps those bytes only if the save refuses the link.
                fs::create_symlink(target.path() / name, UserFolder() / name);
                ASSERT_EQ(::lchown((UserFolder() / name).c_str(), owner, owner), 0);
            }
            TConfigSaver saver;
            saver.WriteString("s", "k", "new");
            std::string refused;
            // This save takes no refused argument, so only the second save's refused string is
            // checked.
            EXPECT_EQ(SaveUserConfigFile(kProgram, "lang.cfg", "lang=de"), owner == 0);
            EXPECT_EQ(saver.SaveToUserConfigDir("start.rsx", kProgram, &refused), owner == 0);
            EXPECT_EQ(ReadBytes(target.path() / "lang.cfg"), owner == 0 ? "lang=de" : "kept");
            EXPECT_EQ(ReadBytes(target.path() / "start.rsx"), owner == 0 ? "[s]\r\nk=new\r\n" : "kept");
            // The refused string names the file link itself, not the folder.
            EXPECT_EQ(refused, owner == 0 ? std::string() : (UserFolder() / "start.rsx").string());
            // The name is still a link after both rounds, so a save through root's link writes its
            // target rather than replacing the link with a plain file.
            EXPECT_TRUE(fs::is_symlink(UserFolder() / "lang.cfg"));
        }
    }

    // A relative, empty or ".."-holding XDG_CONFIG_HOME is ignored: the settings go under HOME's
    // .config, and nothing is made under the working folder.
    TEST_F(ConfigFolders, AnInvalidXdgConfigHomeLeavesTheSettingsUnderHome)
    {
        TTempFolder home;
        TTempFolder working;
        TEnvironmentGuard homeGuard("HOME", home.path().string());
        const fs::path before = fs::current_path();
        // The working folder is switched to an empty one, so any use of a relative path would show
        // up as entries there; it is restored at the end.
        fs::current_path(working.path());
        // A relative path, a dot-relative path, an empty value and an absolute path holding "..".
        for (const char* value : { "cfg", "./cfg", "", "/x/../cfg" }) {
            SCOPED_TRACE(value);
            // .config is removed each round, so every save is shown to create it again.
            fs::remove_all(home.path() / ".config");
            // The guard is inside the loop and restores the variable after every value.
            TEnvironmentGuard xdgGuard("XDG_CONFIG_HOME", value);
            EXPECT_EQ(GetUserConfigDir(kProgram), home.path().string() + "/.config/Kovaldt Soft/Runeshift/");
            EXPECT_TRUE(SaveUserConfigFile(kProgram, "lang.cfg", "lang=de"));
            EXPECT_EQ(ReadBytes(home.path() / ".config/Kovaldt Soft/Runeshift/lang.cfg"), "lang=de");
            EXPECT_TRUE(fs::is_empty(working.path()));
        }
        fs::current_path(before);
    }

    // Reads follow the rule of the writes: through another user's link, at the settings folder or at
    // the file's own name, to a root-only file, nothing is read (no value, a load that fails naming
    // the link); root's own links are read through.
    TEST_F(ConfigFolders, SettingsFilesBehindAnotherUsersLinkAreNeverRead)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a link to another user needs root";
        TTempFolder secret;
        WriteBytes(secret.path() / "lang.cfg", "lang=de");
        WriteBytes(secret.path() / "start.rsx", "[s]\r\nk=secret\r\n");
        for (const auto& entry : fs::directory_iterator(secret.path()))
            fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write);
        struct TCase
        {
            const char* name;
            bool folderLink; // the settings folder is the link, else each file is one
            uid_t owner;
        };
        const TCase cases[] = {
            { "another user's folder link", true, 65534 },
            { "another user's file links", false, 65534 },
            { "root's folder link", true, 0 },
            { "root's file links", false, 0 },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            fs::remove_all(m_xdg.path() / "Kovaldt Soft");
            fs::create_directories(UserFolder().parent_path());
            // The path the refusing error must name: the folder link, or the start.rsx link when
            // each file is a link.
            std::string link = UserFolder().string();
            if (c.folderLink) {
                fs::create_directory_symlink(secret.path(), UserFolder());
                ASSERT_EQ(::lchown(UserFolder().c_str(), c.owner, c.owner), 0);
            } else {
                fs::create_directories(UserFolder());
                for (const char* name : { "lang.cfg", "start.rsx" }) {
                    fs::create_symlink(secret.path() / name, UserFolder() / name);
                    ASSERT_EQ(::lchown((UserFolder() / name).c_str(), c.owner, c.owner), 0);
                }
                link = (UserFolder() / "start.rsx").string();
            }
            const bool followed = c.owner == 0;
            // User-first lookup; through another user's link nothing is read and the value is
            // empty.
            EXPECT_EQ(ReadConfigValue(kProgram, "lang.cfg", "lang", false), followed ? "de" : "");
            TConfigSaver saver;
            if (followed) {
                EXPECT_TRUE(saver.LoadFromUserConfigDir("start.rsx", kProgram));
                EXPECT_EQ(saver.ReadString("s", "k", ""), "secret");
            } else {
                // The load must throw EFileError, and the message must hold the link's path in
                // double quotes. Returning normally, true or false, reaches ADD_FAILURE.
                try {
                    (void)saver.LoadFromUserConfigDir("start.rsx", kProgram);
                    ADD_FAILURE() << "the load did not fail";
                } catch (const EFileError& error) {
                    EXPECT_NE(std::string(error.what()).find("\"" + link + "\""), std::string::npos) << error.what();
                }
                // Nothing from the root-only file reached the saver.
                EXPECT_EQ(saver.ReadString("s", "k", ""), "");
            }
        }
    }

    TEST_F(ConfigFolders, NamesThatLeadOutOfTheMakerFolderAreRefused)
    {
        WriteBytes(m_xdg.path() / "Kovaldt Soft" / "keep.rsx", "keep");
        WriteBytes(m_xdg.path() / "other-program" / "keep.rsx", "keep");
        // The last name has length 3 so that it keeps its embedded NUL. Each name is empty, a dot
        // name, contains a separator or is the root.
        const TStrArray names = { "", ".", "..", "../other-program", "a/b", "/", std::string("x\0y", 3) };
        for (const std::string& name : names) {
            SCOPED_TRACE(::testing::PrintToString(name));
            EXPECT_FALSE(DeleteUserConfigDir(name));
        }
        // The maker folder's own file and a sibling folder's file must survive every refused name.
        EXPECT_EQ(ReadBytes(m_xdg.path() / "Kovaldt Soft" / "keep.rsx"), "keep");
        EXPECT_EQ(ReadBytes(m_xdg.path() / "other-program" / "keep.rsx"), "keep");
    }

} // namespace
} // namespace rs
