// Tests of the desktop registration: associating the settings extension writes the MIME package, the
// desktop entry and the default line and reads back as this program, also as the desktop's own tools
// see it; another program's type is taken over by going first in its default line, and removing
// gives it back; a failing step puts back what was written; the type keeps one name in every
// language; links that are not the user's own are never written through; odd paths survive the Exec
// quoting; the autostart entry leaves another program's entry of the same name alone; the
// mimeapps.list editor keeps what it does not change; every desktop file is read by the rule of the
// folder it lies in, a pipe in its place passed over without waiting and another user's link not
// followed. HOME and the XDG folders are temporary.
#include "app/SystemIntegration.h"
#include "app/tests/XdgTestFolders.h"
#include "platform/UserFolders.h"
#include "testsupport/TestSupport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace rs {
namespace {

    using namespace rs::testing;
    namespace fs = std::filesystem;

    // Only the local file system, so that gio asks no session service; the UTF-8 locale for the
    // typographic quotes of its lines.
    const std::string kGio = "GIO_USE_VFS=local GIO_USE_VOLUME_MONITOR=unix LC_ALL=C.UTF-8 gio ";

    class SystemIntegration : public ::testing::Test
    {
    protected:
        void SetUp() override { PointXdgFoldersAt(home.path().string()); }
        std::string Path(const std::string& relative) const { return home.path().string() + "/" + relative; }
        // A program that exists: the desktop ignores entries whose program is missing.
        std::string ExistingProgram() const
        {
            const std::string program = Path("bin/runeshift");
            fs::create_directories(Path("bin"));
            fs::copy_file("/bin/true", program, fs::copy_options::overwrite_existing);
            return program;
        }
        // What gio says of the content type of a file of this name, "" without gio.
        std::string GioContentType(const std::string& name) const
        {
            const auto info = RunOnBytes(home,
                "cp in '" + name + "' && " + kGio + "info -a standard::content-type '" + name + "' > out",
                "[settings]\nx=1\n");
            const std::string key = "standard::content-type: ";
            if (!info || info->find(key) == std::string::npos)
                return {};
            const size_t at = info->find(key) + key.size();
            return info->substr(at, info->find('\n', at) - at);
        }

        TTempFolder home { "rs-systemintegration" };
    };

    const std::string kOtherPackage
        = "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
          "<mime-type type=\"application/x-other-rsx\"><comment>Other</comment><glob pattern=\"*.rsx\"/>"
          "</mime-type>\n</mime-info>\n";

    TEST_F(SystemIntegration, AssociatingWritesThreeFilesAndReadsBackAsThisProgram)
    {
        const std::string program = "/opt/rune shift/runeshift";
        EXPECT_EQ(GetAssociatedApplication("rsx"), kNoAssociation);
        ASSERT_TRUE(AssociateFileType("RSX", "Runeshift <Settings> & \"more\"", program, "%1", "", false));
        const std::string package = ReadBytes(Path("data/mime/packages/runeshift-rsx.xml"));
        EXPECT_NE(package.find("type=\"application/x-runeshift-rsx\""), std::string::npos);
        EXPECT_NE(package.find("&lt;Settings&gt; &amp; &quot;more&quot;"), std::string::npos);
        EXPECT_NE(package.find("<glob pattern=\"*.rsx\"/>"), std::string::npos);
        const std::string entry = ReadBytes(Path("data/applications/runeshift-rsx.desktop"));
        EXPECT_NE(entry.find("NoDisplay=true\n"), std::string::npos);
        EXPECT_EQ(entry.find("Icon="), std::string::npos);
        EXPECT_EQ(ReadBytes(Path("config/mimeapps.list")),
            "[Default Applications]\napplication/x-runeshift-rsx=runeshift-rsx.desktop;\n");
        EXPECT_EQ(GetAssociatedApplication(".rsx"), program);
        EXPECT_EQ(GetAssociatedApplication("RSX"), program);
    }

    TEST_F(SystemIntegration, TheDesktopsOwnToolsSeeTheAssociation)
    {
        if (!ToolAvailable("gio") || !ToolAvailable("update-mime-database"))
            GTEST_SKIP() << "gio or update-mime-database is not installed";
        ASSERT_TRUE(AssociateFileType("rsx", "Runeshift Settings", ExistingProgram(), "", "", true));
        EXPECT_EQ(GioContentType("x.rsx"), "application/x-runeshift-rsx");
        const auto mime = RunOnBytes(home, kGio + "mime application/x-runeshift-rsx > out", "");
        ASSERT_TRUE(mime);
        EXPECT_NE(mime->find("Default application for \u201capplication/x-runeshift-rsx\u201d: runeshift-rsx.desktop"),
            std::string::npos)
            << *mime;
    }

    // The desktop's database tools start in the folder the rule opened and are given it as ".", so
    // that no path of the folder is looked up again after its check.
    TEST_F(SystemIntegration, TheDesktopsToolsRunInTheCheckedFolder)
    {
        const std::string log = Path("tools.log");
        fs::create_directories(Path("tools"));
        for (const char* tool : { "update-mime-database", "update-desktop-database" }) {
            WriteBytes(
                Path("tools/") + tool, std::string("#!/bin/sh\necho \"") + tool + " $(pwd -P) $*\" >>'" + log + "'\n");
            fs::permissions(Path("tools/") + tool, fs::perms::owner_all);
        }
        const char* path = std::getenv("PATH");
        const TEnvironmentGuard tools("PATH", Path("tools") + ":" + (path ? path : "/usr/bin:/bin"));
        ASSERT_TRUE(AssociateFileType("rsx", "Runeshift Settings", ExistingProgram(), "", "", true));
        const std::string real = fs::canonical(home.path()).string();
        EXPECT_EQ(ReadBytes(log),
            "update-mime-database " + real + "/data/mime .\nupdate-desktop-database " + real
                + "/data/applications .\n");
    }

    // The tools write their files in the folder they are given by name, following links: in a folder
    // that is not the running user's own (root's program with another user's data folder) they are
    // not run, and an association whose tool was not run, or failed, is no success and says why.
    TEST_F(SystemIntegration, TheDesktopsToolsRunOnlyInTheUsersOwnFolderAndAFailureIsNoSuccess)
    {
        const std::string log = Path("tools.log");
        fs::create_directories(Path("tools"));
        const auto tool = [&](const char* name, int exitCode) {
            WriteBytes(Path("tools/") + name,
                std::string("#!/bin/sh\necho \"") + name + "\" >>'" + log + "'\nexit " + std::to_string(exitCode)
                    + "\n");
            fs::permissions(Path("tools/") + name, fs::perms::owner_all);
        };
        tool("update-desktop-database", 0);
        const char* path = std::getenv("PATH");
        const TEnvironmentGuard tools("PATH", Path("tools") + ":" + (path ? path : "/usr/bin:/bin"));

        tool("update-mime-database", 3);
        EXPECT_FALSE(AssociateFileType("rsx", "Runeshift Settings", ExistingProgram(), "", "", true));
        ASSERT_EQ(DesktopToolFailures().size(), 1u);
        EXPECT_EQ(DesktopToolFailures()[0].tool, "update-mime-database");
        EXPECT_EQ(DesktopToolFailures()[0].folder, Path("data/mime"));
        EXPECT_EQ(DesktopToolFailures()[0].reason, "the tool ended with exit code 3");

        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a folder to another user needs root";
        tool("update-mime-database", 0);
        ASSERT_EQ(::chown(Path("data/mime").c_str(), 65534, 65534), 0);
        fs::remove(log);
        EXPECT_FALSE(AssociateFileType("rsx", "Runeshift Settings", ExistingProgram(), "", "", true));
        EXPECT_EQ(ReadBytes(log), "update-desktop-database\n") << "nothing runs in her folder";
        ASSERT_EQ(DesktopToolFailures().size(), 1u);
        EXPECT_EQ(
            DesktopToolFailures()[0].reason, "the folder is not the running user's own, so the tool is not run there");
        EXPECT_FALSE(RemoveFileAssociation("rsx", ExistingProgram(), true));
        EXPECT_EQ(DesktopToolFailures().size(), 1u);
    }

    TEST_F(SystemIntegration, BadExtensionsAndLineBreaksWriteNothing)
    {
        for (const char* extension : { "", ".", "a/b", "r*x", "r?x", "r[x", "r x", "r\x01x" })
            EXPECT_FALSE(AssociateFileType(extension, "Settings", "/x/rs", "", "", false)) << extension;
        EXPECT_FALSE(AssociateFileType("rsx", "Set\ntings", "/x/rs", "", "", false));
        EXPECT_FALSE(AssociateFileType("rsx", "Settings", "/x/r\ns", "", "", false));
        EXPECT_FALSE(fs::exists(Path("data")));
        EXPECT_FALSE(fs::exists(Path("config")));
    }

    // Another package gives *.rsx its own type with its own default. Taking the extension over puts
    // our entry first in that type's default line, as the desktop then opens such files with us;
    // removing takes only ours out again.
    TEST_F(SystemIntegration, TakingOverAnotherProgramsTypePutsUsFirstInItsLineAndRemovingGivesItBack)
    {
        WriteBytes(Path("sysdata/mime/packages/other.xml"), kOtherPackage);
        if (ToolAvailable("update-mime-database")) {
            ASSERT_EQ(std::system(("update-mime-database '" + Path("sysdata/mime") + "' >/dev/null 2>&1").c_str()), 0);
        }
        WriteBytes(Path("sysdata/applications/other.desktop"), "[Desktop Entry]\nExec=\"/usr/bin/other app\" %f\n");
        const std::string list = "# mine\r\n[Default Applications]\r\napplication/x-other-rsx=other.desktop;\r\n"
                                 "text/plain=editor.desktop;";
        WriteBytes(Path("config/mimeapps.list"), list);
        EXPECT_EQ(DesktopMimeTypeOf("x.rsx"), "application/x-other-rsx");
        EXPECT_EQ(GetAssociatedApplication("rsx"), "/usr/bin/other app");
        // Nothing of ours is there: removing succeeds and changes nothing.
        EXPECT_TRUE(RemoveFileAssociation("rsx", "/x/runeshift", false));
        EXPECT_EQ(ReadBytes(Path("config/mimeapps.list")), list);

        const std::string program = ExistingProgram();
        ASSERT_TRUE(AssociateFileType("rsx", "Runeshift Settings", program, "", "rs-icon", true));
        EXPECT_FALSE(fs::exists(Path("data/mime/packages/runeshift-rsx.xml")));
        EXPECT_NE(
            ReadBytes(Path("data/applications/runeshift-rsx.desktop")).find("MimeType=application/x-other-rsx;\n"),
            std::string::npos);
        EXPECT_EQ(ReadBytes(Path("config/mimeapps.list")),
            "# mine\r\n[Default Applications]\r\napplication/x-other-rsx=runeshift-rsx.desktop;other.desktop;\r\n"
            "text/plain=editor.desktop;");
        EXPECT_EQ(DesktopMimeTypeOf("x.rsx"), "application/x-other-rsx");
        EXPECT_EQ(GetAssociatedApplication("rsx"), program);
        if (ToolAvailable("gio")) {
            EXPECT_EQ(GioContentType("x.rsx"), "application/x-other-rsx");
            const auto mime = RunOnBytes(home, kGio + "mime application/x-other-rsx > out", "");
            ASSERT_TRUE(mime);
            EXPECT_NE(mime->find("Default application for \u201capplication/x-other-rsx\u201d: runeshift-rsx.desktop"),
                std::string::npos)
                << *mime;
        }

        EXPECT_TRUE(RemoveFileAssociation("rsx", program, false));
        EXPECT_TRUE(RemoveFileAssociation("rsx", program, false));
        EXPECT_EQ(ReadBytes(Path("config/mimeapps.list")), list);
        EXPECT_FALSE(fs::exists(Path("data/applications/runeshift-rsx.desktop")));
        EXPECT_EQ(GetAssociatedApplication("rsx"), "/usr/bin/other app");
    }

    // The lookup of a file's type follows the desktop's own: literal names first, the longest
    // suffix before the weight, the weight before the folder, case only where a glob asks for it.
    TEST_F(SystemIntegration, TheTypeOfAFileNameIsTheOneTheDesktopGives)
    {
        const auto package = [](const std::string& types) {
            return "<?xml version=\"1.0\"?>\n<mime-info "
                   "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                + types + "</mime-info>\n";
        };
        WriteBytes(Path("sysdata/mime/packages/a.xml"),
            package(
                "<mime-type type=\"t/a\"><glob pattern=\"*.rsx\"/></mime-type>\n"
                "<mime-type type=\"t/b\"><glob pattern=\"*.rsx\" weight=\"60\"/></mime-type>\n"
                "<mime-type type=\"t/c\"><glob pattern=\"*.rsz\" weight=\"80\"/></mime-type>\n"
                "<mime-type type=\"t/d\"><glob pattern=\"*.tar.rsz\"/></mime-type>\n"
                "<mime-type type=\"t/e\"><glob pattern=\"Rsfile\"/></mime-type>\n"
                "<mime-type type=\"t/f\"><glob pattern=\"Rs*\" weight=\"90\"/></mime-type>\n"
                "<mime-type type=\"t/g\"><glob pattern=\"*.RSC\" case-sensitive=\"true\" weight=\"60\"/></mime-type>\n"
                "<mime-type type=\"t/h\"><glob pattern=\"*.rsc\"/></mime-type>\n"
                "<mime-type type=\"t/i\"><!-- <glob pattern=\"*.rsq\"/> --><glob pattern=\"*.rs[wv]\"/></mime-type>\n"
                "<mime-type type=\"t/q\"><glob pattern=\"*.rsp\"/></mime-type>\n"
                "<mime-type type=\"t/zsys\"><glob pattern=\"*.rsv\"/></mime-type>\n"));
        WriteBytes(Path("data/mime/packages/b.xml"),
            package("<mime-type type=\"t/r\"><glob pattern=\"*.rsp\" weight=\"45\"/></mime-type>\n"
                    "<mime-type type=\"t/user\"><glob pattern=\"*.rsv\"/></mime-type>\n"));
        const bool compiled = ToolAvailable("update-mime-database");
        for (const char* folder : { "sysdata/mime", "data/mime" }) {
            if (compiled) {
                ASSERT_EQ(std::system(("update-mime-database '" + Path(folder) + "' >/dev/null 2>&1").c_str()), 0);
            }
        }
        const std::pair<const char*, const char*> cases[] = {
            { "x.rsx", "t/b" }, // the higher weight
            { "X.RSX", "t/b" }, // without regard to case
            { "x.tar.rsz", "t/d" }, // the longer suffix, whatever the weight
            { "Rsfile", "t/e" }, // a literal name before any pattern
            { "Rsother", "t/f" }, { "a.RSC", "t/g" }, // a case-sensitive glob where the case fits
            { "a.Rsc", "t/h" }, { "q.rsw", "t/i" }, { "x.rsp", "t/q" }, // the weight before the folder
            { "x.rsv", "t/user" }, // the user's folder on a tie
        };
        const bool withGio = compiled && ToolAvailable("gio");
        for (const auto& [name, type] : cases) {
            EXPECT_EQ(DesktopMimeTypeOf(name), type) << name;
            if (withGio) {
                EXPECT_EQ(GioContentType(name), type) << name << " (gio)";
            }
        }
        EXPECT_EQ(DesktopMimeTypeOf("x.rsq"), "");
    }

    // The type's name is the same in every language, so associating again after a switch of the
    // interface language (and over an older association whose type followed the description) leaves
    // one default line.
    TEST_F(SystemIntegration, ALanguageSwitchBetweenAssociationsLeavesOneCleanLine)
    {
        WriteBytes(Path("data/mime/packages/runeshift-rsx.xml"),
            "<mime-info><mime-type type=\"application/x-runeshiftsettings\"><glob pattern=\"*.rsx\"/></mime-type>"
            "</mime-info>");
        WriteBytes(Path("data/applications/runeshift-rsx.desktop"),
            "[Desktop Entry]\nExec=\"/x/runeshift\" %f\nMimeType=application/x-runeshiftsettings;\n");
        WriteBytes(Path("config/mimeapps.list"),
            "[Default Applications]\napplication/x-runeshiftsettings=runeshift-rsx.desktop;\n");
        ASSERT_TRUE(AssociateFileType("rsx", "Runeshift Settings", "/x/runeshift", "", "", false));
        ASSERT_TRUE(AssociateFileType("rsx", "Runeshift Einstellungen", "/x/runeshift", "", "", false));
        EXPECT_EQ(ReadBytes(Path("config/mimeapps.list")),
            "[Default Applications]\napplication/x-runeshift-rsx=runeshift-rsx.desktop;\n");
        const std::string package = ReadBytes(Path("data/mime/packages/runeshift-rsx.xml"));
        EXPECT_NE(package.find("type=\"application/x-runeshift-rsx\""), std::string::npos);
        EXPECT_NE(package.find("<comment>Runeshift Einstellungen</comment>"), std::string::npos);
        EXPECT_EQ(GetAssociatedApplication("rsx"), "/x/runeshift");
    }

    // mimeapps.list cannot be written: the association fails and leaves every file as it found it,
    // and removing keeps the entry that the line still names.
    TEST_F(SystemIntegration, AFailedAssociationPutsBackWhatItWrote)
    {
        const std::string list = "[Default Applications]\ntext/plain=editor.desktop;\n";
        const std::string package = "<mime-info><mime-type type=\"application/x-runeshift-rsx\">"
                                    "<glob pattern=\"*.rsx\"/></mime-type></mime-info>";
        const std::string entry = "[Desktop Entry]\nExec=\"/x/runeshift\" %f\n";
        for (const bool before : { false, true }) {
            fs::remove_all(Path("data"));
            WriteBytes(Path("config/mimeapps.list"), list);
            ::chmod(Path("config/mimeapps.list").c_str(), 0444);
            if (before) {
                WriteBytes(Path("data/mime/packages/runeshift-rsx.xml"), package);
                WriteBytes(Path("data/applications/runeshift-rsx.desktop"), entry);
            }
            EXPECT_FALSE(AssociateFileType("rsx", "Runeshift Settings", "/x/runeshift", "", "", false)) << before;
            EXPECT_EQ(ReadBytes(Path("config/mimeapps.list")), list);
            // The folders it made for its files go with them.
            EXPECT_EQ(fs::exists(Path("data")), before);
            EXPECT_EQ(fs::exists(Path("data/mime/packages/runeshift-rsx.xml")), before);
            EXPECT_EQ(fs::exists(Path("data/applications/runeshift-rsx.desktop")), before);
            if (before) {
                EXPECT_EQ(ReadBytes(Path("data/mime/packages/runeshift-rsx.xml")), package);
                EXPECT_EQ(ReadBytes(Path("data/applications/runeshift-rsx.desktop")), entry);
            }
        }
        WriteBytes(Path("config/mimeapps.list"), list + "application/x-runeshift-rsx=runeshift-rsx.desktop;\n");
        EXPECT_FALSE(RemoveFileAssociation("rsx", "/x/runeshift", false));
        EXPECT_EQ(ReadBytes(Path("data/applications/runeshift-rsx.desktop")), entry);
    }

    // Run as root with another user's HOME, every file of the registration meets a link that this
    // user planted to a file of root's: nothing is written through it, no mode changes, the call
    // fails and names the link. A link of the user running the program to a file of theirs is
    // followed and stays a link; one of theirs to someone else's file is refused too.
    TEST_F(SystemIntegration, LinksThatAreNotTheUsersOwnAreNeverWrittenThrough)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "planting another user's link needs root";
        const std::string program = "/x/runeshift";
        const std::string ourEntry = "[Desktop Entry]\nExec=\"/x/runeshift\"\n";
        struct TCase
        {
            const char* name;
            std::string path;
            std::function<bool()> call;
        };
        const TCase cases[] = {
            { "package", Path("data/mime/packages/runeshift-rsx.xml"),
                [&] { return AssociateFileType("rsx", "Runeshift Settings", program, "", "", false); } },
            { "desktop entry", Path("data/applications/runeshift-rsx.desktop"),
                [&] { return AssociateFileType("rsx", "Runeshift Settings", program, "", "", false); } },
            { "mimeapps.list", Path("config/mimeapps.list"),
                [&] { return AssociateFileType("rsx", "Runeshift Settings", program, "", "", false); } },
            { "launcher", ShortcutPath("Runeshift", 0, ""),
                [&] { return CreateShortcut(program, "", "Runeshift", 0, ""); } },
            { "autostart", Path("config/autostart/runeshift.desktop"),
                [&] { return SetAutostart("Runeshift", program, "", false, false); } },
        };
        ASSERT_EQ(::chmod(home.path().c_str(), 0755), 0);
        const std::string kept = "[Default Applications]\ntext/plain=editor.desktop;\n" + ourEntry;
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            for (const char* folder : { "data", "config", "Desktop", "files" })
                fs::remove_all(Path(folder));
            fs::create_directories(fs::path(c.path).parent_path());
            ASSERT_EQ(::chmod(fs::path(c.path).parent_path().c_str(), 0777), 0);
            fs::create_directories(Path("files"));
            ASSERT_EQ(::chmod(Path("files").c_str(), 0755), 0);
            const std::string victim = Path("files/root");
            WriteBytes(victim, kept);
            ASSERT_EQ(::chmod(victim.c_str(), 0644), 0);

            // Another user's link to root's file.
            if (!PlantLinkAs(65534, victim, c.path))
                GTEST_SKIP() << "cannot give up root here";
            EXPECT_FALSE(c.call());
            EXPECT_EQ(RefusedLinkPaths(), TStrArray { c.path });
            EXPECT_EQ(ReadBytes(victim), kept);
            struct stat info
            {
            };
            ASSERT_EQ(::stat(victim.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, 0644u);
            EXPECT_TRUE(fs::is_symlink(c.path));
            for (const char* written : { "data/mime/packages/runeshift-rsx.xml",
                     "data/applications/runeshift-rsx.desktop", "config/mimeapps.list" })
                EXPECT_TRUE(Path(written) == c.path || !fs::exists(fs::symlink_status(Path(written)))) << written;

            // Root's link to a file of the other user's.
            fs::remove(c.path);
            const std::string theirs = Path("files/theirs");
            WriteBytes(theirs, kept);
            ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
            fs::create_symlink(theirs, c.path);
            EXPECT_FALSE(c.call());
            EXPECT_EQ(RefusedLinkPaths(), TStrArray { c.path });
            EXPECT_EQ(ReadBytes(theirs), kept);

            // Root's own link to root's own file: followed, and it stays a link.
            fs::remove(c.path);
            fs::create_symlink(victim, c.path);
            EXPECT_TRUE(c.call());
            EXPECT_TRUE(RefusedLinkPaths().empty());
            EXPECT_TRUE(fs::is_symlink(c.path));
            EXPECT_NE(ReadBytes(victim), kept);
            if (std::string(c.name) == "mimeapps.list") {
                EXPECT_NE(ReadBytes(victim).find(
                              "text/plain=editor.desktop;\napplication/x-runeshift-rsx=runeshift-rsx.desktop;\n"),
                    std::string::npos);
            }
            if (std::string(c.name) == "launcher") {
                ASSERT_EQ(::stat(victim.c_str(), &info), 0);
                EXPECT_NE(info.st_mode & S_IXUSR, 0u);
            }
        }
    }

    // Run as root with another user's HOME (the XDG folders left to their defaults below it), each
    // folder of the registration's paths from HOME down is a link of that user's to a folder of
    // root's: the call writes nothing there, fails and names the link. Root's link to a folder of
    // that user's is refused too; root's own link to root's own folder is followed.
    TEST_F(SystemIntegration, FoldersLinkedByAnotherUserAreNeverWrittenThrough)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a link to another user needs root";
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        const std::string program = "/x/runeshift";
        const std::function<bool()> associate
            = [&] { return AssociateFileType("rsx", "Runeshift Settings", program, "", "", false); };
        const std::function<bool()> autostart = [&] { return SetAutostart("Runeshift", program, "", false, false); };
        const std::function<bool()> launcher = [&] { return CreateShortcut(program, "", "Runeshift", 0, ""); };
        struct TCase
        {
            const char* folder; // below HOME, the link
            std::function<bool()> call;
            const char* file; // what the call writes, below that folder
        };
        const TCase cases[] = {
            { ".local", associate, "share/applications/runeshift-rsx.desktop" },
            { ".local/share", associate, "applications/runeshift-rsx.desktop" },
            { ".local/share/applications", associate, "runeshift-rsx.desktop" },
            { ".local/share/mime", associate, "packages/runeshift-rsx.xml" },
            { ".local/share/mime/packages", associate, "runeshift-rsx.xml" },
            { ".config", associate, "mimeapps.list" },
            { ".config", autostart, "autostart/runeshift.desktop" },
            { ".config/autostart", autostart, "runeshift.desktop" },
            { "Desktop", launcher, "runeshift.desktop" },
        };
        const char* written[]
            = { ".local/share/applications/runeshift-rsx.desktop", ".local/share/mime/packages/runeshift-rsx.xml",
                  ".config/mimeapps.list", ".config/autostart/runeshift.desktop", "Desktop/runeshift.desktop" };
        for (const TCase& c : cases) {
            for (const uid_t linkOwner : { uid_t(65534), uid_t(0) }) {
                for (const uid_t folderOwner : { uid_t(0), uid_t(65534) }) {
                    if (linkOwner != 0 && folderOwner != 0)
                        continue;
                    SCOPED_TRACE(std::string(c.folder) + " link of " + std::to_string(linkOwner) + " to a folder of "
                        + std::to_string(folderOwner));
                    for (const char* folder : { ".local", ".config", "Desktop", "target" })
                        fs::remove_all(Path(folder));
                    const std::string link = Path(c.folder);
                    fs::create_directories(fs::path(link).parent_path());
                    fs::create_directories(Path("target"));
                    ASSERT_EQ(::chown(Path("target").c_str(), folderOwner, folderOwner), 0);
                    fs::create_directory_symlink(Path("target"), link);
                    ASSERT_EQ(::lchown(link.c_str(), linkOwner, linkOwner), 0);

                    const bool followed = linkOwner == 0 && folderOwner == 0;
                    EXPECT_EQ(c.call(), followed);
                    EXPECT_EQ(fs::exists(Path("target/") + c.file), followed);
                    if (followed) {
                        EXPECT_TRUE(RefusedLinkPaths().empty());
                        continue;
                    }
                    EXPECT_EQ(RefusedLinkPaths(), TStrArray { link });
                    EXPECT_TRUE(fs::is_empty(Path("target")));
                    for (const char* file : written)
                        EXPECT_FALSE(fs::exists(fs::symlink_status(Path(file)))) << file;
                }
            }
        }
    }

    // What the desktop files below say when every read follows them: the extension's type, its
    // default program, the desktop folder (user-dirs.dirs) and the autostart entry and launcher.
    void WriteDesktopFiles(const std::function<std::string(const std::string&)>& path)
    {
        WriteBytes(path("data/mime/globs2"), "50:application/x-probe:*.rsx\n");
        WriteBytes(path("config/mimeapps.list"), "[Default Applications]\napplication/x-probe=probe.desktop;\n");
        WriteBytes(path("data/applications/probe.desktop"), "[Desktop Entry]\nExec=/x/probe %f\n");
    }

    // What a user sees of the desktop files, in one line: the type and default program of "rsx", the
    // launcher's path, whether the autostart entry and the launcher are there.
    std::string WhatTheDialogShows()
    {
        std::string parameters;
        const std::string program = GetAssociatedApplication("rsx");
        return DesktopMimeTypeOf("x.rsx") + " | " + (program == kNoAssociation ? "none" : program) + " | "
            + ShortcutPath("Runeshift", 0, "") + " | "
            + (GetAutostart("Runeshift", "/x/rs", false, parameters) ? "autostart" : "-") + " | "
            + (ShortcutExists("Runeshift", 0, "") ? "launcher" : "-");
    }

    // Keeps a test from hanging where a read waits on a pipe that nobody opens for writing: once a
    // generous window has passed without the test being done, the pipes are opened for writing, which
    // lets a waiting open go on (it then reads nothing), and taken away, so that no later open waits
    // again; the test is told.
    class TPipeWatchdog
    {
    public:
        explicit TPipeWatchdog(std::vector<std::string> pipes)
            : m_pipes(std::move(pipes))
            , m_thread([this] { Watch(); })
        { }
        ~TPipeWatchdog()
        {
            {
                const std::lock_guard lock(m_mutex);
                m_done = true;
            }
            m_wake.notify_all();
            m_thread.join();
        }
        TPipeWatchdog(const TPipeWatchdog&) = delete;
        TPipeWatchdog& operator=(const TPipeWatchdog&) = delete;
        [[nodiscard]] bool Fired() const { return m_fired.load(); }

    private:
        void Watch()
        {
            std::unique_lock lock(m_mutex);
            if (m_wake.wait_for(lock, std::chrono::seconds(30), [this] { return m_done; }))
                return;
            m_fired = true;
            for (const std::string& pipe : m_pipes) {
                // Opens only where a reader waits; a pipe nobody reads gives ENXIO.
                const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
                ::unlink(pipe.c_str());
            }
        }
        std::vector<std::string> m_pipes;
        std::mutex m_mutex;
        std::condition_variable m_wake;
        bool m_done = false;
        std::atomic<bool> m_fired { false };
        std::thread m_thread;
    };

    // A pipe in the place of any desktop file in the user's folders, or in a system data folder, is
    // passed over as nothing there: the window never waits on it, and what the other files say still
    // shows. A change that would have to read the pipe's file fails and leaves the pipe.
    TEST_F(SystemIntegration, APipeInPlaceOfADesktopFileIsPassedOverWithoutWaiting)
    {
        TTempFolder system { "rs-systemdata" };
        const std::string home = Path("");
        const std::string base = "application/x-probe | /x/probe | " + home + "Desktop/runeshift.desktop";
        struct TCase
        {
            std::string pipe;
            std::string shown;
            std::function<bool()> change; // a change that meets the pipe, nullptr where none does
        };
        const TCase cases[] = {
            { Path("data/mime/globs2"), " | none | " + home + "Desktop/runeshift.desktop | - | -", nullptr },
            { Path("data/mime/packages/probe.xml"), base + " | - | -", nullptr },
            { system.path().string() + "/mime/globs2", base + " | - | -", nullptr },
            { system.path().string() + "/applications/probe.desktop", base + " | - | -", nullptr },
            { Path("config/mimeapps.list"),
                "application/x-probe | none | " + home + "Desktop/runeshift.desktop | - | -",
                [] { return AssociateFileType("rsx", "Runeshift Settings", "/x/rs", "", "", false); } },
            { Path("data/applications/probe.desktop"),
                "application/x-probe | none | " + home + "Desktop/runeshift.desktop | - | -", nullptr },
            { Path("config/user-dirs.dirs"), base + " | - | -", nullptr },
            { Path("config/autostart/runeshift.desktop"), base + " | - | -",
                [] { return SetAutostart("Runeshift", "/x/rs", "", false, false); } },
            { Path("Desktop/runeshift.desktop"), base + " | - | -",
                [] { return CreateShortcut("/x/rs", "", "Runeshift", 0, ""); } },
        };
        ::setenv("XDG_DATA_DIRS", system.path().c_str(), 1);
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.pipe);
            for (const char* folder : { "data", "config", "Desktop" })
                fs::remove_all(Path(folder));
            fs::remove_all(system.path() / "mime");
            fs::remove_all(system.path() / "applications");
            WriteDesktopFiles([this](const std::string& name) { return Path(name); });
            fs::remove(c.pipe);
            fs::create_directories(fs::path(c.pipe).parent_path());
            ASSERT_EQ(::mkfifo(c.pipe.c_str(), 0666), 0);
            const TPipeWatchdog watchdog({ c.pipe });
            EXPECT_EQ(WhatTheDialogShows(), c.shown);
            ASSERT_FALSE(watchdog.Fired()) << "a read waited on the pipe";
            if (c.change) {
                EXPECT_FALSE(c.change());
                struct stat info
                {
                };
                ASSERT_EQ(::lstat(c.pipe.c_str(), &info), 0);
                EXPECT_TRUE(S_ISFIFO(info.st_mode));
            }
            EXPECT_FALSE(watchdog.Fired()) << "a read waited on the pipe";
        }
    }

    // Each look at a file of a system data folder asks whether the desktop folder holds it, which
    // user-dirs.dirs tells: one look at an extension's association reads that file once, however
    // many of the system's desktop files it looks at.
    std::atomic<int> g_userFolderReads { 0 };
    TEST_F(SystemIntegration, OneLookAtAnAssociationReadsUserDirsOnce)
    {
        TTempFolder system { "rs-systemdata" };
        ::setenv("XDG_DATA_DIRS", system.path().c_str(), 1);
        for (const char* name : { "a", "b", "c" })
            WriteBytes(system.path().string() + "/mime/packages/" + name + ".xml", kOtherPackage);
        WriteBytes(system.path().string() + "/applications/mimeapps.list", "[Default Applications]\n");
        // The only file of the user's folders that is there, so that every read there is of it.
        WriteBytes(Path("config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
        g_userFolderReads = 0;
        SetUserFolderCheckHookForTesting([] { ++g_userFolderReads; });
        const std::string associated = GetAssociatedApplication("rsx");
        SetUserFolderCheckHookForTesting(nullptr);
        EXPECT_EQ(associated, kNoAssociation);
        EXPECT_EQ(g_userFolderReads.load(), 1);
    }

    // Run as root with another user's HOME, a desktop file that the program reads is that user's link
    // to a file of root's: it is not followed, and reads as nothing there; root's own link is. In a
    // system data folder (outside HOME) the same holds by the rule of links of every name from outside.
    TEST_F(SystemIntegration, AnotherUsersLinkAtADesktopFileIsNotFollowedRootsIs)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a link to another user needs root";
        TTempFolder system { "rs-systemdata" };
        ::setenv("XDG_DATA_DIRS", system.path().c_str(), 1);
        const std::string home = Path("");
        const std::string launcher = home + "Desktop/runeshift.desktop";
        const std::string kPackage
            = "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "<mime-type type=\"application/x-linked\"><glob pattern=\"*.rsx\"/></mime-type>\n</mime-info>\n";
        struct TCase
        {
            std::string link;
            std::string content; // of root's file that the link leads to
            std::string notFollowed; // what the dialog shows where the link is not followed
            std::string followed;
        };
        const std::string base = "application/x-probe | /x/probe | " + launcher + " | - | -";
        const TCase cases[] = {
            { Path("data/mime/globs2"), "50:application/x-linked:*.rsx\n", " | none | " + launcher + " | - | -",
                "application/x-linked | none | " + launcher + " | - | -" },
            { system.path().string() + "/mime/globs2", "50:application/x-linked:*.rsx\n",
                " | none | " + launcher + " | - | -", "application/x-linked | none | " + launcher + " | - | -" },
            { Path("data/mime/packages/linked.xml"), kPackage, " | none | " + launcher + " | - | -",
                "application/x-linked | none | " + launcher + " | - | -" },
            { Path("config/mimeapps.list"), "[Default Applications]\napplication/x-probe=probe.desktop;\n",
                "application/x-probe | none | " + launcher + " | - | -", base },
            { Path("data/applications/probe.desktop"), "[Desktop Entry]\nExec=/x/linked %f\n",
                "application/x-probe | none | " + launcher + " | - | -",
                "application/x-probe | /x/linked | " + launcher + " | - | -" },
            { system.path().string() + "/applications/probe.desktop", "[Desktop Entry]\nExec=/x/linked %f\n",
                "application/x-probe | none | " + launcher + " | - | -",
                "application/x-probe | /x/linked | " + launcher + " | - | -" },
            { Path("config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/elsewhere\"\n", base,
                "application/x-probe | /x/probe | " + home + "elsewhere/runeshift.desktop | - | -" },
            { Path("config/autostart/runeshift.desktop"), "[Desktop Entry]\nExec=\"/x/rs\"\n", base,
                "application/x-probe | /x/probe | " + launcher + " | autostart | -" },
            { launcher, "[Desktop Entry]\nExec=\"/x/rs\"\n", base,
                "application/x-probe | /x/probe | " + launcher + " | - | launcher" },
        };
        for (const TCase& c : cases) {
            for (const uid_t owner : { uid_t(65534), uid_t(0) }) {
                SCOPED_TRACE(c.link + " a link of " + std::to_string(owner));
                for (const char* folder : { "data", "config", "Desktop", "files" })
                    fs::remove_all(Path(folder));
                fs::remove_all(system.path() / "mime");
                fs::remove_all(system.path() / "applications");
                WriteDesktopFiles([this](const std::string& name) { return Path(name); });
                // The type or program shown comes only from what the link leads to.
                if (c.content.find("x-linked") != std::string::npos)
                    fs::remove(Path("data/mime/globs2"));
                if (c.content.find("/x/linked") != std::string::npos)
                    fs::remove(Path("data/applications/probe.desktop"));
                const std::string rootsFile = Path("files/roots");
                WriteBytes(rootsFile, c.content);
                fs::remove(c.link);
                fs::create_directories(fs::path(c.link).parent_path());
                fs::create_symlink(rootsFile, c.link);
                ASSERT_EQ(::lchown(c.link.c_str(), owner, owner), 0);
                EXPECT_EQ(WhatTheDialogShows(), owner == 0 ? c.followed : c.notFollowed);
            }
        }
    }

    TEST_F(SystemIntegration, OddProgramPathsSurviveTheExecQuoting)
    {
        for (const std::string path : { "/a b/rs", "/a\"b/rs", "/a$HOME/rs", "/a%1/rs", "/a\\b/rs", "/a`id`/rs" }) {
            const std::string value = DesktopExecArgument(path) + " %f";
            const TStrArray arguments = SplitDesktopExec(value);
            ASSERT_EQ(arguments.size(), 2u) << value;
            EXPECT_EQ(arguments[0], path) << value;
        }
        EXPECT_EQ(DesktopExecArgument("/a\nb"), "");
        if (!ToolAvailable("python3"))
            return;
        // An independent reading of the same quoting: unescape the key file, then let a POSIX shell read
        // the quoted argument, whose escapes inside double quotes are the same.
        const std::string value = DesktopExecArgument("/a \"b\" $c `d` \\e");
        const auto parsed = RunPython(home,
            "import subprocess\n"
            "v = open('in', encoding='utf-8').read().replace('\\\\\\\\', '\\\\')\n"
            "r = subprocess.run(['sh', '-c', 'printf %s ' + v], capture_output=True, check=True)\n"
            "open('out', 'wb').write(r.stdout)\n",
            value);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, "/a \"b\" $c `d` \\e");
    }

    TEST_F(SystemIntegration, AutostartMatchesTheProgramExactly)
    {
        std::string parameters;
        EXPECT_FALSE(SetAutostart("", "/x/rs", "", false, false));
        EXPECT_FALSE(SetAutostart("Runeshift", "", "", false, false));
        ASSERT_TRUE(SetAutostart("Runeshift", "/x/rs", "-tray", false, false));
        EXPECT_TRUE(GetAutostart("Runeshift", "/x/rs", false, parameters));
        EXPECT_EQ(parameters, "-tray");
        ASSERT_TRUE(SetAutostart("Runeshift", "/x/rs", "", false, false));
        EXPECT_TRUE(GetAutostart("Runeshift", "/x/rs", false, parameters));
        EXPECT_EQ(parameters, "");
        EXPECT_FALSE(GetAutostart("Runeshift", "/x/r", false, parameters));
        EXPECT_TRUE(SetAutostart("Runeshift", "/x/rs", "", false, true));
        EXPECT_FALSE(fs::exists(Path("config/autostart/runeshift.desktop")));
        // All users: the first system configuration folder.
        ASSERT_TRUE(SetAutostart("Runeshift", "/x/rs", "", true, false));
        EXPECT_TRUE(fs::exists(Path("sysconfig/autostart/runeshift.desktop")));
    }

    // An entry of the same name that starts another program is not ours: removing leaves it and
    // succeeds, writing over it fails.
    TEST_F(SystemIntegration, AnotherProgramsAutostartEntryOfTheSameNameStays)
    {
        const std::string other = "[Desktop Entry]\nType=Application\nName=Runeshift\nExec=/usr/bin/other-tool\n";
        WriteBytes(Path("config/autostart/runeshift.desktop"), other);
        std::string parameters;
        EXPECT_FALSE(GetAutostart("Runeshift", "/x/rs", false, parameters));
        EXPECT_TRUE(SetAutostart("Runeshift", "/x/rs", "", false, true));
        EXPECT_FALSE(SetAutostart("Runeshift", "/x/rs", "", false, false));
        EXPECT_FALSE(CreateShortcut("/x/rs", "", "Runeshift", 1, ""));
        EXPECT_EQ(ReadBytes(Path("config/autostart/runeshift.desktop")), other);
    }

    TEST_F(SystemIntegration, ShortcutsExistOnlyWhereTheDesktopHasThem)
    {
        EXPECT_EQ(ShortcutPath("Runeshift", 5, "/f"), "/f/runeshift.desktop");
        EXPECT_EQ(ShortcutPath("Runeshift", 5, "/f/"), "/f/runeshift.desktop");
        EXPECT_EQ(ShortcutPath("Runeshift", 2, ""), "");
        EXPECT_FALSE(CreateShortcut("/x/rs", "", "Runeshift", 4, ""));
        ASSERT_TRUE(CreateShortcut("/x/rs", "-tray", "Runeshift", 5, Path("f")));
        EXPECT_NE(ReadBytes(Path("f/runeshift.desktop")).find("Path=/x\n"), std::string::npos);
        EXPECT_TRUE(ShortcutExists("Runeshift", 5, Path("f")));
        EXPECT_TRUE(DeleteShortcut("Runeshift", 5, Path("f")));
        EXPECT_TRUE(DeleteShortcut("Runeshift", 5, Path("f")));
        EXPECT_FALSE(RunAsAdministrator(""));
    }

    TEST(MimeAppsList, EditsKeepEveryOtherLine)
    {
        struct TCase
        {
            const char* before;
            const char* after;
        };
        const TCase cases[] = {
            { "", "[Default Applications]\nt/x=ours.desktop;\n" },
            { "[Added Associations]\na/b=c;",
                "[Added Associations]\na/b=c;\n[Default Applications]\nt/x=ours.desktop;\n" },
            { "[Default Applications]\r\na/b=c;", "[Default Applications]\r\na/b=c;\r\nt/x=ours.desktop;\r\n" },
            { "[Default Applications]\nt/x=old;\n[Default Applications]\nt/x=old2;\n",
                "[Default Applications]\nt/x=ours.desktop;old;\n[Default Applications]\nt/x=ours.desktop;old2;\n" },
            // Ours goes first, the others stay after it.
            { "[Default Applications]\nt/x=other.desktop;ours.desktop;\n",
                "[Default Applications]\nt/x=ours.desktop;other.desktop;\n" },
        };
        for (const TCase& c : cases)
            EXPECT_EQ(EditMimeAppsDefault(c.before, "t/x", "ours.desktop", ""), c.after) << c.before;

        // Removing takes only ours out; the line goes when nothing else is left.
        const TCase removals[] = {
            { "[Default Applications]\nt/x=ours.desktop;other.desktop;\n",
                "[Default Applications]\nt/x=other.desktop;\n" },
            { "[Default Applications]\nt/x=a;ours.desktop;b\r\n", "[Default Applications]\nt/x=a;b;\r\n" },
            { "[Default Applications]\nt/x=ours.desktop;\nu/y=c;\n", "[Default Applications]\nu/y=c;\n" },
            { "[Default Applications]\nt/x=other.desktop;\n", "[Default Applications]\nt/x=other.desktop;\n" },
            { "[Added Associations]\nt/x=ours.desktop;\n", "[Added Associations]\nt/x=ours.desktop;\n" },
        };
        for (const TCase& c : removals)
            EXPECT_EQ(EditMimeAppsDefault(c.before, "t/x", "", "ours.desktop"), c.after) << c.before;

        // Names a line cannot hold as they are change nothing.
        for (const auto& [type, id] : { std::pair { "t/x", "a;b" }, std::pair { "t x", "a" }, std::pair { "t=x", "a" },
                 std::pair { "", "a" }, std::pair { "t/x", "a\nb" } })
            EXPECT_EQ(EditMimeAppsDefault("[Default Applications]\nt/x=c;\n", type, id, ""),
                "[Default Applications]\nt/x=c;\n")
                << type << " " << id;
    }

} // namespace
} // namespace rs
