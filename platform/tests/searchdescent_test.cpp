// The search's way down a folder tree: a subfolder entered by its one name, only as the folder its
// parent's listing saw, whatever took its name or that of a folder above it since; and the few
// descriptors it holds at any depth.
#include "platform/SearchDescent.h"

#include "platform/FileErrors.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace rs {
namespace {

    namespace fs = std::filesystem;

    TFolderIdentity identityIn(const std::vector<TSearchRec>& entries, const std::string& name)
    {
        for (const TSearchRec& rec : entries)
            if (rec.Name == name)
                return { rec.Device, rec.Inode };
        ADD_FAILURE() << "no entry " << name;
        return {};
    }

    bool holds(const std::vector<TSearchRec>& entries, const std::string& name)
    {
        return std::any_of(entries.begin(), entries.end(), [&](const TSearchRec& rec) { return rec.Name == name; });
    }

    // What takes the name of a subfolder between its parent's listing and the search entering it.
    TEST(SearchDescent, EntersASubfolderOnlyAsTheFolderListed)
    {
        struct TCase
        {
            const char* what;
            void (*change)(const fs::path& tree, const fs::path& outside);
            int error; // 0: entered
        };
        const TCase cases[] = {
            { "nothing", [](const fs::path&, const fs::path&) {}, 0 },
            { "a link to the folder itself, moved away",
                [](const fs::path& tree, const fs::path& outside) {
                    fs::rename(tree / "sub", outside / "sub");
                    fs::create_directory_symlink(outside / "sub", tree / "sub");
                },
                kErrorFolderReplaced },
            { "a link to another folder",
                [](const fs::path& tree, const fs::path& outside) {
                    fs::rename(tree / "sub", outside / "sub");
                    fs::create_directory_symlink(outside / "planted", tree / "sub");
                },
                kErrorFolderReplaced },
            { "another folder",
                [](const fs::path& tree, const fs::path& outside) {
                    fs::rename(tree / "sub", outside / "sub");
                    fs::rename(outside / "planted", tree / "sub");
                },
                kErrorFolderReplaced },
            { "a file",
                [](const fs::path& tree, const fs::path& outside) {
                    fs::rename(tree / "sub", outside / "sub");
                    testing::WriteBytes(tree / "sub", "f");
                },
                kErrorFolderReplaced },
            { "nothing at all", [](const fs::path& tree, const fs::path&) { fs::remove_all(tree / "sub"); }, ENOENT },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.what);
            testing::TTempFolder tree("rs-descent");
            testing::TTempFolder outside("rs-descent-outside");
            testing::WriteBytes(tree / "sub/a.txt", "a");
            testing::WriteBytes(outside / "planted/p.txt", "p");
            TSearchDescent descent;
            std::vector<TSearchRec> entries;
            TFolderIdentity identity;
            int error = 0;
            ASSERT_TRUE(descent.ListStart(tree.path(), entries, identity, &error));
            const TFolderIdentity sub = identityIn(entries, "sub");
            c.change(tree.path(), outside.path());
            errno = 0;
            EXPECT_EQ(descent.ListSubfolder(0, "sub", sub, entries, identity, &error), c.error == 0);
            if (c.error == 0) {
                EXPECT_EQ(identity, sub);
                EXPECT_TRUE(holds(entries, "a.txt"));
            } else {
                EXPECT_EQ(error, c.error);
                EXPECT_TRUE(entries.empty());
            }
        }
    }

    // Going back up to a folder higher in the tree is taken only through the folders listed: one moved
    // out from below its folder is walked around from the start, and a folder on the way that
    // another entry took the name of (a link to a look-alike) fails its subfolders as replaced.
    TEST(SearchDescent, GoesBackUpOnlyThroughTheFoldersListed)
    {
        struct TCase
        {
            const char* what;
            void (*change)(const fs::path& tree, const fs::path& outside);
            int error;
        };
        const TCase cases[] = {
            { "nothing", [](const fs::path&, const fs::path&) {}, 0 },
            { "the folder entered moved out from below its parent",
                [](const fs::path& tree, const fs::path& outside) { fs::rename(tree / "a/b", outside / "b"); }, 0 },
            { "the parent moved away, a link to a look-alike in its place",
                [](const fs::path& tree, const fs::path& outside) {
                    fs::rename(tree / "a/b", outside / "b");
                    fs::rename(tree / "a", outside / "a");
                    testing::WriteBytes(outside / "fake/c/planted.txt", "p");
                    fs::create_directory_symlink(outside / "fake", tree / "a");
                },
                kErrorFolderReplaced },
            { "the parent removed with what it holds",
                [](const fs::path& tree, const fs::path&) { fs::remove_all(tree / "a"); }, ENOENT },
            { "the parent moved away, a link to it in its place",
                [](const fs::path& tree, const fs::path& outside) {
                    fs::rename(tree / "a/b", outside / "b");
                    fs::rename(tree / "a", outside / "a");
                    fs::create_directory_symlink(outside / "a", tree / "a");
                },
                kErrorFolderReplaced },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.what);
            testing::TTempFolder tree("rs-descent");
            testing::TTempFolder outside("rs-descent-outside");
            testing::WriteBytes(tree / "a/b/x.txt", "x");
            testing::WriteBytes(tree / "a/c/y.txt", "y");
            TSearchDescent descent;
            std::vector<TSearchRec> root, a, entries;
            TFolderIdentity identity;
            int error = 0;
            ASSERT_TRUE(descent.ListStart(tree.path(), root, identity, &error));
            ASSERT_TRUE(descent.ListSubfolder(0, "a", identityIn(root, "a"), a, identity, &error));
            ASSERT_TRUE(descent.ListSubfolder(1, "b", identityIn(a, "b"), entries, identity, &error));
            c.change(tree.path(), outside.path());
            EXPECT_EQ(descent.ListSubfolder(1, "c", identityIn(a, "c"), entries, identity, &error), c.error == 0);
            if (c.error == 0)
                EXPECT_TRUE(holds(entries, "y.txt"));
            else
                EXPECT_EQ(error, c.error);
            EXPECT_FALSE(holds(entries, "planted.txt"));
        }
    }

    // A folder on the way that is no longer where it was listed (moved with what it holds, out of
    // the tree or deeper into it, or renamed) is named as moved, by its depth, whether the search
    // goes back up to it from below or stands in it: what it would list below it would be named by
    // paths that no longer lead there. The whole way up to the start folder is checked, not only
    // the step to the folder asked for.
    TEST(SearchDescent, NamesAFolderOnTheWayMovedAsMoved)
    {
        struct TCase
        {
            const char* what;
            void (*change)(const fs::path& tree, const fs::path& outside);
        };
        const TCase cases[] = {
            { "moved out of the tree",
                [](const fs::path& tree, const fs::path& outside) { fs::rename(tree / "a", outside / "a"); } },
            { "moved deeper into the tree",
                [](const fs::path& tree, const fs::path&) {
                    fs::create_directory(tree / "z");
                    fs::rename(tree / "a", tree / "z/a");
                } },
            { "renamed in its folder",
                [](const fs::path& tree, const fs::path&) { fs::rename(tree / "a", tree / "a2"); } },
        };
        for (const TCase& c : cases) {
            for (const bool fromBelow : { true, false }) {
                SCOPED_TRACE(std::string(c.what) + (fromBelow ? ", back up from below" : ", standing in it"));
                testing::TTempFolder tree("rs-descent");
                testing::TTempFolder outside("rs-descent-outside");
                testing::WriteBytes(tree / "a/b/x/y.txt", "y");
                testing::WriteBytes(tree / "a/c/z.txt", "z");
                TSearchDescent descent;
                std::vector<TSearchRec> root, a, b, entries;
                TFolderIdentity identity;
                int error = 0;
                ASSERT_TRUE(descent.ListStart(tree.path(), root, identity, &error));
                ASSERT_TRUE(descent.ListSubfolder(0, "a", identityIn(root, "a"), a, identity, &error));
                if (fromBelow) {
                    ASSERT_TRUE(descent.ListSubfolder(1, "b", identityIn(a, "b"), b, identity, &error));
                    ASSERT_TRUE(descent.ListSubfolder(2, "x", identityIn(b, "x"), entries, identity, &error));
                }
                c.change(tree.path(), outside.path());
                EXPECT_FALSE(descent.ListSubfolder(1, "c", identityIn(a, "c"), entries, identity, &error));
                EXPECT_EQ(error, kErrorFolderMoved);
                EXPECT_EQ(descent.MovedDepth(), 1u);
                EXPECT_TRUE(entries.empty());
            }
        }
    }

    int g_openAtStart = 0;
    int g_mostOpen = 0;

    int openDescriptors()
    {
        int open = 0;
        for (int fd = 0; fd < 1024; ++fd)
            open += ::fcntl(fd, F_GETFD) != -1 ? 1 : 0;
        return open;
    }

    // A tree 30 folders deep, each with a sibling below its parent that is searched after the deep
    // branch (so the search goes back up to every level): no more than two descriptors are open at
    // any listing, whatever the depth.
    TEST(SearchDescent, HoldsTwoDescriptorsAtAnyDepth)
    {
        constexpr int kDepth = 30;
        testing::TTempFolder tree("rs-descent");
        fs::path deepest = tree.path();
        for (int level = 0; level < kDepth; ++level) {
            testing::WriteBytes(deepest / "side/s.txt", "s");
            deepest /= "d";
        }
        testing::WriteBytes(deepest / "end.txt", "e");

        g_openAtStart = openDescriptors();
        g_mostOpen = 0;
        SetListingEntryHookForTesting([](int, const char*) { g_mostOpen = std::max(g_mostOpen, openDescriptors()); });
        TSearchDescent descent;
        std::vector<std::vector<TSearchRec>> levels(1);
        TFolderIdentity identity;
        int error = 0;
        bool listed = descent.ListStart(tree.path(), levels[0], identity, &error);
        for (size_t depth = 0; listed && depth < kDepth; ++depth) {
            levels.emplace_back();
            listed = descent.ListSubfolder(depth, "d", identityIn(levels[depth], "d"), levels.back(), identity, &error);
        }
        bool sidesListed = listed && holds(levels.back(), "end.txt");
        for (size_t depth = kDepth; listed && depth-- > 0;) {
            std::vector<TSearchRec> side;
            sidesListed = sidesListed
                && descent.ListSubfolder(depth, "side", identityIn(levels[depth], "side"), side, identity, &error)
                && holds(side, "s.txt");
        }
        SetListingEntryHookForTesting(nullptr);
        ASSERT_TRUE(listed) << error;
        EXPECT_TRUE(sidesListed) << error;
        EXPECT_LE(g_mostOpen - g_openAtStart, 2);
        EXPECT_EQ(openDescriptors() - g_openAtStart, 1); // the folder the search stands in
    }

} // namespace
} // namespace rs
