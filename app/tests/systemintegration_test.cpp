// Tests of the desktop registration: associating the settings extension writes the MIME package, the
// desktop entry and the default line and reads back as this program; another program's default stays
// untouched; removing twice succeeds; odd paths survive the Exec quoting; the autostart entry and the
// mimeapps.list editor keep what they do not change. HOME and the XDG folders are temporary.
#include "app/SystemIntegration.h"
#include "app/tests/XdgTestFolders.h"
#include "testsupport/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace rs {
namespace {

    using namespace rs::testing;
    namespace fs = std::filesystem;

    class SystemIntegration : public ::testing::Test
    {
    protected:
        void SetUp() override { PointXdgFoldersAt(home.path().string()); }
        std::string Path(const std::string& relative) const { return home.path().string() + "/" + relative; }

        TTempFolder home { "rs-systemintegration" };
    };

    TEST_F(SystemIntegration, AssociatingWritesThreeFilesAndReadsBackAsThisProgram)
    {
        const std::string program = "/opt/rune shift/runeshift";
        EXPECT_EQ(GetAssociatedApplication("rsx"), kNoAssociation);
        ASSERT_TRUE(AssociateFileType("RSX", "Runeshift <Settings> & \"more\"", program, "%1", "", false));
        const std::string package = ReadBytes(Path("data/mime/packages/runeshift-rsx.xml"));
        EXPECT_NE(package.find("type=\"application/x-runeshiftsettingsmore\""), std::string::npos);
        EXPECT_NE(package.find("&lt;Settings&gt; &amp; &quot;more&quot;"), std::string::npos);
        EXPECT_NE(package.find("<glob pattern=\"*.rsx\"/>"), std::string::npos);
        const std::string entry = ReadBytes(Path("data/applications/runeshift-rsx.desktop"));
        EXPECT_NE(entry.find("NoDisplay=true\n"), std::string::npos);
        EXPECT_EQ(entry.find("Icon="), std::string::npos);
        EXPECT_EQ(ReadBytes(Path("config/mimeapps.list")),
            "[Default Applications]\napplication/x-runeshiftsettingsmore=runeshift-rsx.desktop;\n");
        EXPECT_EQ(GetAssociatedApplication(".rsx"), program);
        EXPECT_EQ(GetAssociatedApplication("RSX"), program);
    }

    TEST_F(SystemIntegration, TheDesktopsOwnToolsSeeTheAssociation)
    {
        if (!ToolAvailable("gio") || !ToolAvailable("update-mime-database"))
            GTEST_SKIP() << "gio or update-mime-database is not installed";
        // An existing program: the desktop ignores entries whose program is missing.
        const std::string program = Path("bin/runeshift");
        fs::create_directories(Path("bin"));
        fs::copy_file("/bin/true", program);
        ASSERT_TRUE(AssociateFileType("rsx", "Runeshift Settings", program, "", "", true));
        // Only the local file system, so that gio asks no session service.
        const std::string gio = "GIO_USE_VFS=local GIO_USE_VOLUME_MONITOR=unix LC_ALL=C.UTF-8 gio ";
        const auto info = RunOnBytes(
            home, "cp in x.rsx && " + gio + "info -a standard::content-type x.rsx > out", "[settings]\nx=1\n");
        ASSERT_TRUE(info);
        EXPECT_NE(info->find("standard::content-type: application/x-runeshiftsettings\n"), std::string::npos) << *info;
        // The line quotes the type in typographic quotes, hence the UTF-8 locale.
        const auto mime = RunOnBytes(home, gio + "mime application/x-runeshiftsettings > out", "");
        ASSERT_TRUE(mime);
        EXPECT_NE(
            mime->find("Default application for \u201capplication/x-runeshiftsettings\u201d: runeshift-rsx.desktop"),
            std::string::npos)
            << *mime;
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

    TEST_F(SystemIntegration, AnotherProgramsDefaultIsReportedAndNeverRemoved)
    {
        const std::string list
            = "# mine\r\n[Default Applications]\r\napplication/x-runeshiftsettings=other.desktop;\r\n"
              "text/plain=editor.desktop;";
        WriteBytes(Path("config/mimeapps.list"), list);
        WriteBytes(Path("data/applications/other.desktop"), "[Desktop Entry]\nExec=\"/usr/bin/other app\" %f\n");
        WriteBytes(Path("data/mime/packages/other.xml"),
            "<mime-info><mime-type type=\"application/x-runeshiftsettings\"><glob pattern=\"*.rsx\"/></mime-type>"
            "</mime-info>");
        EXPECT_EQ(GetAssociatedApplication("rsx"), "/usr/bin/other app");
        // Nothing of ours is there: removing succeeds and leaves the other program's line.
        EXPECT_TRUE(RemoveFileAssociation("rsx", "/x/runeshift", false));
        EXPECT_EQ(ReadBytes(Path("config/mimeapps.list")), list);

        ASSERT_TRUE(AssociateFileType("rsx", "Runeshift Settings", "/x/runeshift", "", "rs-icon", false));
        EXPECT_EQ(GetAssociatedApplication("rsx"), "/x/runeshift");
        EXPECT_EQ(ReadBytes(Path("config/mimeapps.list")),
            "# mine\r\n[Default Applications]\r\napplication/x-runeshiftsettings=runeshift-rsx.desktop;\r\n"
            "text/plain=editor.desktop;");
        EXPECT_TRUE(RemoveFileAssociation("rsx", "/x/runeshift", false));
        EXPECT_TRUE(RemoveFileAssociation("rsx", "/x/runeshift", false));
        EXPECT_EQ(
            ReadBytes(Path("config/mimeapps.list")), "# mine\r\n[Default Applications]\r\ntext/plain=editor.desktop;");
        EXPECT_FALSE(fs::exists(Path("data/applications/runeshift-rsx.desktop")));
        EXPECT_FALSE(fs::exists(Path("data/mime/packages/runeshift-rsx.xml")));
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
        ASSERT_TRUE(SetAutostart("Runeshift", "/x/rs2", "", false, false));
        EXPECT_FALSE(GetAutostart("Runeshift", "/x/rs", false, parameters));
        EXPECT_TRUE(SetAutostart("Runeshift", "/x/rs", "", false, true));
        EXPECT_FALSE(fs::exists(Path("config/autostart/runeshift.desktop")));
        // All users: the first system configuration folder.
        ASSERT_TRUE(SetAutostart("Runeshift", "/x/rs", "", true, false));
        EXPECT_TRUE(fs::exists(Path("sysconfig/autostart/runeshift.desktop")));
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
                "[Default Applications]\nt/x=ours.desktop;\n[Default Applications]\nt/x=ours.desktop;\n" },
        };
        for (const TCase& c : cases)
            EXPECT_EQ(EditMimeAppsDefault(c.before, "t/x", "ours.desktop", ""), c.after) << c.before;
    }

} // namespace
} // namespace rs
