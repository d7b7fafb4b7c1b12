// Work the list does on a thread of its own while the main loop runs: a folder search that walks in
// the background must leave exactly the items (and order, reports and rows) of a search on the calling
// thread, also when cancelled, while refusing list changes; a filter change decides pass or fail once
// for the question and the removal, and a Cancel of its text test removes nothing.
#include "filelist/FileListViewCore.h"

#include "platform/MainThreadCalls.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace rs {
namespace {

    TStrArray Paths(const TFileListViewCore& list)
    {
        TStrArray paths;
        for (const TFileListViewItem& item : list.FileItems)
            paths.push_back(item.FilePath);
        return paths;
    }

    // Enough folders and files that the walk and the adding overlap: 12 folders (one hidden, one
    // nested) of 40 files each, text and binary, three extensions; and three files at the top, one
    // of them hidden.
    struct TBigTree
    {
        testing::TTempFolder folder;
        std::string root = folder / "root";
        TBigTree()
        {
            for (int f = 0; f < 12; ++f) {
                const std::string dir = root + (f == 5 ? "/.hidden" : f == 7 ? "/d6/inner" : "/d" + std::to_string(f));
                for (int i = 0; i < 40; ++i) {
                    const std::string name = dir + "/f" + std::to_string(i);
                    if (i % 3 == 0)
                        testing::WriteBytes(name + ".bin", std::string("x\0y", 3));
                    else
                        testing::WriteBytes(name + (i % 3 == 1 ? ".txt" : ".csv"), "line\r\n");
                }
            }
            testing::WriteBytes(root + "/.dot.txt", "hidden\r\n");
            testing::WriteBytes(root + "/top.txt", "top\r\n");
            testing::WriteBytes(root + "/top.csv", "top\r\n");
        }
    };

    // A progress window that cancels once it was shown cancelAfter files (0: never).
    struct TProgressLog
    {
        int CancelAfter = 0;
        int Files = 0;
        std::function<void()> OnRefresh;
    };

    class TFakeProgress final : public TFileSearchProgress
    {
    public:
        explicit TFakeProgress(TProgressLog& log)
            : m_log(log)
        { }
        void SetTexts(const std::string&, const std::string&, const std::string&, const std::string&,
            const std::string&, const std::string&, const std::string&) override
        { }
        void SetAutoRefreshGUIOnValueChange(bool) override { }
        void Show() override { }
        bool Canceled() const override { return m_log.CancelAfter > 0 && m_log.Files >= m_log.CancelAfter; }
        void SetCurrentFile(const std::string&) override { ++m_log.Files; }
        void SetCurrentFolder(const std::string&) override { }
        void SetSearchedFiles(int64_t) override { }
        void SetSearchedFolders(int64_t) override { }
        void RefreshGUI() override
        {
            if (m_log.OnRefresh)
                m_log.OnRefresh();
        }

    private:
        TProgressLog& m_log;
    };

    // The rows the list handed to its view while a search ran, as (old count, new count).
    class TRecordingList final : public TFileListViewCore
    {
    public:
        std::vector<std::pair<int32_t, int32_t>> Appended;

    protected:
        void RowsAppended(int32_t oldCount, int32_t newCount) override
        {
            Appended.emplace_back(oldCount, newCount);
            TFileListViewCore::RowsAppended(oldCount, newCount);
        }
    };

    class FileListBackground : public ::testing::Test
    {
    protected:
        TMainEventLoop m_loop;
    };

    struct TSearchCase
    {
        const char* Name;
        std::function<void(TFileListViewCore&)> Setup;
        int CancelAfter;
    };

    struct TSearchResult
    {
        TStrArray Paths;
        TIntArray Reported;
        int32_t Rows = 0;
    };

    TSearchResult Search(const TBigTree& tree, const TSearchCase& c, bool background)
    {
        TRecordingList list;
        list.SearchInBackground = background;
        c.Setup(list);
        TProgressLog log;
        log.CancelAfter = c.CancelAfter;
        list.SearchProgressFactory = [&] { return std::make_unique<TFakeProgress>(log); };
        TSearchResult result;
        list.OnAddingDone = [&](TFileListViewCore*, const TIntArray& added) { result.Reported = added; };
        list.SearchFolderAndFinish(tree.root);
        result.Paths = Paths(list);
        result.Rows = list.GetRowCount();
        EXPECT_FALSE(list.SearchRunning);
        if (background) {
            // The rows came while it ran, only ever appended, and the last hand-over showed them all.
            EXPECT_FALSE(list.Appended.empty());
            for (const auto& [oldCount, newCount] : list.Appended)
                EXPECT_LT(oldCount, newCount);
            if (!list.Appended.empty()) {
                EXPECT_EQ(list.Appended.back().second, list.GetItemCount());
            }
        }
        return result;
    }

    TEST_F(FileListBackground, SearchFindsWhatASearchOnTheCallingThreadFinds)
    {
        const TBigTree tree;
        const TSearchCase cases[] = {
            { "defaults", [](TFileListViewCore&) {}, 0 },
            { "folders and hidden entries",
                [](TFileListViewCore& l) {
                    l.AddFolders = true;
                    l.AddHiddenFiles = true;
                },
                0 },
            { "text files only", [](TFileListViewCore& l) { l.AddOnlyTextFiles = true; }, 0 },
            { "extension filter without subfolders",
                [](TFileListViewCore& l) {
                    l.SearchSubDirectories = false;
                    l.FileExtensionFilter().AllowAllExtensions = false;
                    l.FileExtensionFilter().SetCurrentExtensions("TXT");
                },
                0 },
            { "name filter and no duplicates of items already there",
                [&tree](TFileListViewCore& l) {
                    l.AllowDublicates = false;
                    l.AddFileOrFolder(tree.root + "/d1/f1.txt", true);
                    l.FileNameFilter().SetFilter("f1", false, true);
                },
                0 },
            { "cancelled after 25 files", [](TFileListViewCore&) {}, 25 },
            { "cancelled after the first file", [](TFileListViewCore&) {}, 1 },
        };
        for (const TSearchCase& c : cases) {
            SCOPED_TRACE(c.Name);
            const TSearchResult here = Search(tree, c, false);
            const TSearchResult behind = Search(tree, c, true);
            EXPECT_FALSE(here.Paths.empty());
            EXPECT_EQ(behind.Paths, here.Paths);
            EXPECT_EQ(behind.Reported, here.Reported);
            EXPECT_EQ(behind.Rows, here.Rows);
            if (c.CancelAfter > 0) {
                EXPECT_LT(here.Paths.size(), size_t(300));
            }
        }
    }

    TEST_F(FileListBackground, ListChangesAskedForWhileTheSearchWalksAreRefused)
    {
        const TBigTree tree;
        testing::WriteBytes(tree.folder / "other.txt", "o");
        TFileListViewCore list;
        list.SearchInBackground = true;
        list.AddFileOrFolder(tree.folder / "other.txt", true);
        TProgressLog log;
        list.SearchProgressFactory = [&] { return std::make_unique<TFakeProgress>(log); };
        int tries = 0;
        // Runs as the user's events would, between the slices of the search.
        log.OnRefresh = [&] {
            ++tries;
            const int32_t before = list.GetItemCount();
            list.RemoveAll();
            list.SortDescending(flvColName, 0);
            list.AddFileOrFolder(tree.folder / "other.txt", true);
            list.SearchFolderAndFinish(tree.root);
            list.RemoveItemsFailingFilter();
            EXPECT_EQ(list.GetItemCount(), before);
            EXPECT_EQ(list.GetItemPath(0), tree.folder / "other.txt");
        };
        list.SearchFolderAndFinish(tree.root);
        EXPECT_GT(tries, 0);
        EXPECT_EQ(list.GetItemPath(0), tree.folder / "other.txt");
        EXPECT_EQ(list.GetItemCount(), 1 + 11 * 40 + 2);
    }

    // A list of a.txt, b.txt and bin.dat (binary) with the text-only switch just turned on.
    struct TFilterFixture
    {
        testing::TTempFolder folder;
        TFileListViewCore list;
        TProgressLog log;
        explicit TFilterFixture(bool background)
        {
            testing::WriteBytes(folder / "a.txt", "alpha\r\n");
            testing::WriteBytes(folder / "b.txt", "beta\r\n");
            testing::WriteBytes(folder / "bin.dat", std::string("ab\0cd", 5));
            list.AddPaths({ folder / "a.txt", folder / "b.txt", folder / "bin.dat" }, true);
            list.SearchInBackground = background;
            list.SearchProgressFactory = [this] { return std::make_unique<TFakeProgress>(log); };
            list.AddOnlyTextFiles = true;
        }
        std::set<std::string> Names() const
        {
            std::set<std::string> names;
            for (const TFileListViewItem& item : list.FileItems)
                names.insert(item.FileName);
            return names;
        }
    };

    TEST_F(FileListBackground, FilterChangeDecidesOnceForTheQuestionAndTheRemoval)
    {
        for (const bool background : { false, true }) {
            SCOPED_TRACE(background ? "in the background" : "on the calling thread");
            TFilterFixture f(background);
            ASSERT_TRUE(f.list.AnyItemFailsFilter());
            EXPECT_EQ(f.log.Files, 3); // each file tested once, with progress
            // A file that turns binary after the question is judged by what the question saw.
            testing::WriteBytes(f.folder / "a.txt", std::string("a\0", 2));
            f.list.RemoveItemsFailingFilter();
            EXPECT_EQ(f.Names(), (std::set<std::string> { "a.txt", "b.txt" }));
            EXPECT_EQ(f.log.Files, 3);
            // Decisions are taken once; a removal on its own decides afresh.
            f.list.RemoveItemsFailingFilter();
            EXPECT_EQ(f.Names(), (std::set<std::string> { "b.txt" }));
        }
    }

    TEST_F(FileListBackground, FilterDecisionsAreMadeAgainWhenWhatTheyDependOnChanged)
    {
        const std::function<void(TFilterFixture&)> changes[] = {
            [](TFilterFixture& f) {
                testing::WriteBytes(f.folder / "c.txt", std::string("c\0", 2));
                f.list.AddFileOrFolder(f.folder / "c.txt", true);
            },
            [](TFilterFixture& f) { f.list.FileNameFilter().SetFilter("zzqq", false, true); },
            [](TFilterFixture& f) { f.list.SortDescending(flvColName, 0); },
        };
        const std::set<std::string> expected[] = {
            { "b.txt" },
            {},
            { "b.txt" },
        };
        for (size_t i = 0; i < std::size(changes); ++i) {
            SCOPED_TRACE(i);
            TFilterFixture f(true);
            ASSERT_TRUE(f.list.AnyItemFailsFilter());
            testing::WriteBytes(f.folder / "a.txt", std::string("a\0", 2));
            changes[i](f);
            f.list.RemoveItemsFailingFilter();
            EXPECT_EQ(f.Names(), expected[i]);
        }
    }

    TEST_F(FileListBackground, CancelOfAFilterChangeRemovesNothing)
    {
        for (const bool background : { false, true }) {
            SCOPED_TRACE(background ? "in the background" : "on the calling thread");
            TFilterFixture f(background);
            f.log.CancelAfter = 1;
            EXPECT_FALSE(f.list.AnyItemFailsFilter());
            f.list.RemoveItemsFailingFilter();
            EXPECT_EQ(f.Names(), (std::set<std::string> { "a.txt", "b.txt", "bin.dat" }));
            EXPECT_FALSE(f.list.SearchRunning);
        }
    }

} // namespace
} // namespace rs
