// The icon image list with a provider that counts its calls: type icons cached by upper-cased
// extension, executables and icon files fetched anew each time, one folder icon for all folders, and
// a missing icon answered with -1 and asked for again next time.
#include "controls/KVLSysIcons.h"

#include "testsupport/TestSupport.h"

#include <QPixmap>
#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace rs {
namespace {

    class TFakeProvider final : public TSysIconProvider
    {
    public:
        std::map<std::string, int>& typeCalls;
        std::map<std::string, int>& pathCalls;
        TFakeProvider(std::map<std::string, int>& types, std::map<std::string, int>& paths)
            : typeCalls(types)
            , pathCalls(paths)
        { }
        QIcon TypeIcon(const std::string& ext) override
        {
            ++typeCalls[ext];
            return ext == "NOICON" ? QIcon() : Solid();
        }
        QIcon PathIcon(const std::string& path) override
        {
            ++pathCalls[path];
            return Solid();
        }
        bool IsLink(const std::string& path) override { return path.starts_with("/link"); }

    private:
        static QIcon Solid()
        {
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::blue);
            return QIcon(pixmap);
        }
    };

    struct TFixture
    {
        std::map<std::string, int> typeCalls, pathCalls;
        TSysIconsImageList icons { std::make_unique<TFakeProvider>(typeCalls, pathCalls) };
    };

    TEST(SysIcons, TypeIconsAreCachedByUpperCasedExtension)
    {
        TFixture f;
        const int32_t txt = f.icons.GetFileIconIndex("/a/notes.txt");
        EXPECT_EQ(txt, 0);
        EXPECT_EQ(f.icons.GetFileIconIndex("/b/OTHER.TXT"), txt);
        EXPECT_EQ(f.icons.Count(), 1);
        EXPECT_EQ(f.typeCalls["TXT"], 1);
        // Without an extension the empty extension is the cache key; a dot in a folder name is none.
        const int32_t none = f.icons.GetFileIconIndex("/a.b/README");
        EXPECT_EQ(f.icons.GetFileIconIndex("/c/Makefile"), none);
        EXPECT_EQ(f.typeCalls[""], 1);
        // UTF-8 upper-casing: one image for both spellings.
        EXPECT_EQ(f.icons.GetFileIconIndex("/x/a.äbc"), f.icons.GetFileIconIndex("/x/b.ÄBC"));
        EXPECT_EQ(f.icons.Count(), 3);
    }

    // An executable or icon file in the list is a name from outside: its icon is its type's, and
    // nothing at its path (another user's link, perhaps) is looked at or read for it.
    TEST(SysIcons, ExecutablesAndIconFilesShowTheirTypesIconWithoutLookingAtTheFile)
    {
        TFixture f;
        const int32_t first = f.icons.GetFileIconIndex("/p/tool.exe");
        EXPECT_EQ(f.icons.GetFileIconIndex("/q/other.EXE"), first);
        const int32_t icon = f.icons.GetFileIconIndex("/p/app.ICO");
        EXPECT_NE(icon, first);
        EXPECT_EQ(f.icons.Count(), 2);
        EXPECT_TRUE(f.pathCalls.empty());
        EXPECT_EQ(f.typeCalls["EXE"], 1);
        EXPECT_EQ(f.typeCalls["ICO"], 1);
    }

    TEST(SysIcons, AllFoldersShareTheFirstFoldersIcon)
    {
        TFixture f;
        EXPECT_EQ(f.icons.FolderIconIndex(), -1);
        const int32_t index = f.icons.GetFolderIconIndex("/usr");
        EXPECT_EQ(f.icons.GetFolderIconIndex("/home"), index);
        EXPECT_EQ(f.icons.FolderIconIndex(), index);
        EXPECT_EQ(f.pathCalls.size(), 1u);
        EXPECT_EQ(f.icons.Count(), 1);
    }

    // A tree whose first folder is a link (/bin on a merged-/usr system) must not hand the link's
    // emblem to every folder after it: links share one icon, plain folders another.
    TEST(SysIcons, OnlyLinksShareTheFirstLinksIcon)
    {
        TFixture f;
        const int32_t link = f.icons.GetFolderIconIndex("/link-bin");
        EXPECT_EQ(f.icons.FolderIconIndex(), -1);
        const int32_t folder = f.icons.GetFolderIconIndex("/usr");
        EXPECT_NE(folder, link);
        EXPECT_EQ(f.icons.GetFolderIconIndex("/home"), folder);
        EXPECT_EQ(f.icons.GetFolderIconIndex("/link-lib"), link);
        EXPECT_EQ(f.icons.FolderIconIndex(), folder);
        EXPECT_EQ(f.icons.Count(), 2);
    }

    TEST(SysIcons, DesktopProviderTellsALinkFromAFolder)
    {
        testing::TTempFolder temp;
        const std::string folder = temp / "folder\xff";
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::symlink(folder.c_str(), (temp / "link").c_str()), 0);
        const auto provider = MakeDesktopIconProvider();
        EXPECT_TRUE(provider->IsLink(temp / "link"));
        EXPECT_FALSE(provider->IsLink(folder));
        EXPECT_FALSE(provider->IsLink(temp / "missing"));
    }

    TEST(SysIcons, MissingIconIsMinusOneAndNotCached)
    {
        TFixture f;
        EXPECT_EQ(f.icons.GetFileIconIndex("/a/x.noicon"), -1);
        EXPECT_EQ(f.icons.GetFileIconIndex("/a/y.NoIcon"), -1);
        EXPECT_EQ(f.typeCalls["NOICON"], 2);
        EXPECT_EQ(f.icons.Count(), 0);
        EXPECT_TRUE(f.icons.Icon(-1).isNull());
        EXPECT_TRUE(f.icons.Icon(0).isNull());
    }

    // The desktop provider names types from the name alone: asking for a type whose file does not
    // exist works, and a null icon (an offscreen session without a theme) is answered with -1.
    TEST(SysIcons, DesktopProviderNeverNeedsTheFile)
    {
        TSysIconsImageList icons;
        const int32_t index = icons.GetFileIconIndex("/nonexistent/folder/file.txt");
        EXPECT_GE(index, -1);
        EXPECT_EQ(icons.GetFileIconIndex("/other/place.TXT"), index);
        EXPECT_EQ(index < 0 ? 0 : 1, icons.Count());
    }

} // namespace
} // namespace rs
