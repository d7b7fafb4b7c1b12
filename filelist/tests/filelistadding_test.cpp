// Adding files and folders to the list core: the checks of a single path and of a folder search
// against the switches, the items they build (audio prefill, information indexes), the adding
// reports, list files (what they may pull in, cycles, lines that are no full path or no regular
// file), and commands that arrive from the progress window while a search runs.
#include "filelist/FileListViewCore.h"

#include "filelist/FileListLineReader.h"
#include "filelist/tests/ListFileRewrite.h"
#include "platform/FileErrors.h"
#include "platform/HeldFolders.h"
#include "testsupport/TestSupport.h"
#include "textengine/KVLTextFiles.h"

#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace rs {
namespace {

    using ::testing::ElementsAre;
    using ::testing::UnorderedElementsAreArray;

    std::set<std::string> Names(const TFileListViewCore& list)
    {
        std::set<std::string> names;
        for (const TFileListViewItem& item : list.FileItems)
            names.insert(item.FileName);
        return names;
    }

    TStrArray Paths(const TFileListViewCore& list)
    {
        TStrArray paths;
        for (const TFileListViewItem& item : list.FileItems)
            paths.push_back(item.FilePath);
        return paths;
    }

    // root/a.txt, root/.hidden.txt, root/bin.dat (a NUL inside), root/sub/b.txt, root/.hdir/c.txt
    struct TTree
    {
        testing::TTempFolder folder;
        std::string root = folder / "root";
        TTree()
        {
            testing::WriteBytes(root + "/a.txt", "alpha\r\n");
            testing::WriteBytes(root + "/.hidden.txt", "hidden\r\n");
            testing::WriteBytes(root + "/bin.dat", std::string("ab\0cd", 5));
            testing::WriteBytes(root + "/sub/b.txt", "beta\r\n");
            testing::WriteBytes(root + "/.hdir/c.txt", "gamma\r\n");
        }
    };

    // What the test sees of a progress window, which the list frees when its search ends.
    struct TProgressLog
    {
        std::function<void()> OnRefresh;
        bool CancelAfterFirst = false;
        int Refreshes = 0;
        std::string Caption;
    };

    // A progress window whose refresh runs whatever the test gives it, as pending window events would.
    class TFakeProgress final : public TFileSearchProgress
    {
    public:
        explicit TFakeProgress(TProgressLog& log)
            : m_log(log)
        { }
        void SetTexts(const std::string& caption, const std::string&, const std::string&, const std::string&,
            const std::string&, const std::string&, const std::string&) override
        {
            m_log.Caption = caption;
        }
        void SetAutoRefreshGUIOnValueChange(bool) override { }
        void Show() override { }
        bool Canceled() const override { return m_log.CancelAfterFirst && m_log.Refreshes > 0; }
        void SetCurrentFile(const std::string&) override { }
        void SetCurrentFolder(const std::string&) override { }
        void SetSearchedFiles(int64_t) override { }
        void SetSearchedFolders(int64_t) override { }
        void RefreshGUI() override
        {
            ++m_log.Refreshes;
            if (m_log.OnRefresh)
                m_log.OnRefresh();
        }

    private:
        TProgressLog& m_log;
    };

    TEST(FileListAdding, SwitchesDecideWhatAFolderAndASinglePathAdd)
    {
        struct TCase
        {
            const char* name;
            std::function<void(TFileListViewCore&)> setUp;
            std::function<void(TFileListViewCore&, const TTree&)> add;
            std::set<std::string> expected;
        };
        const auto addRoot = [](TFileListViewCore& list, const TTree& tree) { list.AddFileOrFolder(tree.root, true); };
        const TCase cases[] = {
            { "folder, defaults", [](TFileListViewCore&) {}, addRoot, { "a.txt", "bin.dat", "b.txt" } },
            { "folder items too", [](TFileListViewCore& l) { l.AddFolders = true; }, addRoot,
                { "root", "a.txt", "bin.dat", "sub", "b.txt" } },
            { "folder item only", [](TFileListViewCore& l) { l.AddFolders = true, l.AddFilesFromFolders = false; },
                addRoot, { "root" } },
            { "no subfolders", [](TFileListViewCore& l) { l.SearchSubDirectories = false; }, addRoot,
                { "a.txt", "bin.dat" } },
            { "hidden on", [](TFileListViewCore& l) { l.AddHiddenFiles = true; }, addRoot,
                { "a.txt", ".hidden.txt", "bin.dat", "b.txt", "c.txt" } },
            { "text only", [](TFileListViewCore& l) { l.AddOnlyTextFiles = true; }, addRoot, { "a.txt", "b.txt" } },
            { "files off", [](TFileListViewCore& l) { l.AddFiles = false; }, addRoot, {} },
            { "single hidden file, filter only for searches", [](TFileListViewCore&) {},
                [](TFileListViewCore& l, const TTree& t) { l.AddFileOrFolder(t.root + "/.hidden.txt", true); },
                { ".hidden.txt" } },
            { "single hidden file, filter for single files",
                [](TFileListViewCore& l) { l.ApplyFilterForSingleFiles = true; },
                [](TFileListViewCore& l, const TTree& t) { l.AddFileOrFolder(t.root + "/.hidden.txt", true); }, {} },
            { "single binary file, text only for searches", [](TFileListViewCore& l) { l.AddOnlyTextFiles = true; },
                [](TFileListViewCore& l, const TTree& t) { l.AddFileOrFolder(t.root + "/bin.dat", true); },
                { "bin.dat" } },
            { "single binary file, text only for single files",
                [](TFileListViewCore& l) { l.AddOnlyTextFiles = true, l.ApplyFilterForSingleFiles = true; },
                [](TFileListViewCore& l, const TTree& t) { l.AddFileOrFolder(t.root + "/bin.dat", true); }, {} },
            { "extension filter on a search",
                [](TFileListViewCore& l) {
                    l.FileExtensionFilter().SetExtensions("dat", "");
                    l.FileExtensionFilter().AllowAllExtensions = false;
                },
                addRoot, { "bin.dat" } },
            { "missing path", [](TFileListViewCore&) {},
                [](TFileListViewCore& l, const TTree& t) { l.AddFileOrFolder(t.root + "/none.txt", true); }, {} },
        };
        for (const TCase& c : cases) {
            TTree tree;
            TFileListViewCore list;
            list.AllowDublicates = false;
            c.setUp(list);
            c.add(list, tree);
            EXPECT_EQ(Names(list), c.expected) << c.name;
            EXPECT_EQ(list.GetRowCount(), list.GetItemCount()) << c.name;
        }
    }

    TEST(FileListAdding, DuplicatesAreExactAndCaseSensitive)
    {
        testing::TTempFolder folder;
        testing::WriteBytes(folder / "a.txt", "a");
        testing::WriteBytes(folder / "A.txt", "A");
        TFileListViewCore list;
        list.AllowDublicates = false;
        list.AddPaths({ folder / "a.txt", folder / "a.txt", folder / "A.txt" }, true);
        EXPECT_THAT(Paths(list), ElementsAre(folder / "a.txt", folder / "A.txt"));
        // A folder already in the list is still searched for its files.
        list.AddFolders = true;
        list.AddFileOrFolder(folder.path().string(), true);
        list.AddFileOrFolder(folder.path().string(), true);
        EXPECT_EQ(list.GetItemCount(), 3);
        list.AllowDublicates = true;
        list.AddFileOrFolder(folder / "a.txt", true);
        EXPECT_EQ(list.GetItemCount(), 4);
    }

    // A file reached through symbolic links is one item however the names are added (named singly,
    // found by a search, read from a list file); the item keeps the file's own name, the one that is
    // no link, whichever name came first. Each hard link is a name of its own, since converting one
    // in place leaves the others as they were.
    TEST(FileListAdding, NamesThatLeadToOneFileThroughLinksAreOneItem)
    {
        testing::TTempFolder folder;
        const std::string t = folder / "d/t.txt";
        testing::WriteBytes(t, "t");
        std::filesystem::create_symlink("t.txt", folder / "d/tl.txt");
        std::filesystem::create_symlink("tl.txt", folder / "d/tll.txt");
        std::filesystem::create_directory_symlink("d", folder / "dl");
        std::filesystem::create_hard_link(t, folder / "d/th.txt");
        std::filesystem::create_symlink("th.txt", folder / "d/thl.txt");
        const struct
        {
            const char* name;
            TStrArray added;
            TStrArray expected;
        } cases[] = {
            { "the file, then links to it", { t, folder / "d/tl.txt", folder / "d/tll.txt", folder / "dl/t.txt" },
                { t } },
            { "a link, then the file", { folder / "d/tll.txt", t }, { t } },
            { "two links, then the file, then a link",
                { folder / "d/tl.txt", folder / "d/tll.txt", t, folder / "d/tl.txt" }, { t } },
            { "the file through a linked folder, then its own name", { folder / "dl/t.txt", t }, { t } },
            { "a link, then the file through a linked folder", { folder / "d/tl.txt", folder / "dl/t.txt" },
                { folder / "dl/t.txt" } },
            { "hard links are names of their own", { t, folder / "d/th.txt" }, { t, folder / "d/th.txt" } },
            { "a link to the second hard link", { t, folder / "d/th.txt", folder / "d/thl.txt", folder / "d/tl.txt" },
                { t, folder / "d/th.txt" } },
        };
        for (const auto& c : cases) {
            TFileListViewCore list;
            list.AllowDublicates = false;
            list.AddPaths(c.added, true);
            EXPECT_EQ(Paths(list), c.expected) << c.name;
        }
        // A search finds the file and its links; a list file names them again.
        testing::WriteBytes(folder / "l.filelist", folder / "d/tl.txt" + "\n" + folder / "dl/tll.txt" + "\n");
        TFileListViewCore list;
        list.AllowDublicates = false;
        list.AddFileOrFolder(folder / "d", true);
        list.AddFileOrFolder(folder / "l.filelist", true);
        std::set<std::string> reached;
        for (const std::string& path : Paths(list))
            reached.insert(std::filesystem::canonical(path).string());
        EXPECT_EQ(list.GetItemCount(), 2);
        EXPECT_EQ(reached,
            (std::set<std::string> {
                std::filesystem::canonical(t).string(), std::filesystem::canonical(folder / "d/th.txt").string() }));
        // Once its item is gone, a link names the file again; with duplicates allowed every name is
        // an item.
        list.RemoveAll();
        list.AddPaths({ folder / "d/tl.txt" }, true);
        EXPECT_THAT(Paths(list), ElementsAre(folder / "d/tl.txt"));
        list.AddPaths({ t }, true);
        EXPECT_THAT(Paths(list), ElementsAre(t));
        EXPECT_TRUE(list.IsPathInList(t));
        EXPECT_FALSE(list.IsPathInList(folder / "d/tl.txt"));
        EXPECT_EQ(list.FileItems[0].FileName, "t.txt");
        TFileListViewCore all;
        all.AllowDublicates = true;
        all.AddPaths({ t, folder / "d/tl.txt" }, true);
        EXPECT_EQ(all.GetItemCount(), 2);
    }

    // Whether a name leads to a file an item leads to is told by the walks of both names to their
    // ends: where one of them is refused (another user's link, which the rule does not follow: uid
    // 65534's, which only root can give), it cannot be told, and the name is not taken, with the
    // refusal; it is never added beside an item that may be the same file. The name's own walk is
    // refused where its link was swapped for that user's after the name was looked at; an item's
    // where the item's name became that user's link (to the same file) since it was added.
    constexpr uid_t kOtherUser = 65534;
    std::string g_swapAfterLook;
    void SwapForOtherUsersLink(THeldStep step, const std::string& path)
    {
        if (step != THeldStep::LookedAt || path != g_swapAfterLook)
            return;
        g_swapAfterLook.clear();
        std::filesystem::remove(path);
        std::filesystem::create_symlink("t.txt", path);
        ASSERT_EQ(::lchown(path.c_str(), kOtherUser, kOtherUser), 0);
    }

    TEST(FileListAdding, ANameWhoseSameFileCannotBeToldIsNotTaken)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "another user's link is made by root";
        for (const bool itemRefused : { false, true }) {
            SCOPED_TRACE(itemRefused ? "the item's walk refused" : "the name's walk refused after its look");
            testing::TTempFolder folder;
            const std::string t = folder / "d/t.txt";
            const std::string name = folder / (itemRefused ? "d/th.txt" : "d/tl.txt");
            testing::WriteBytes(t, "t");
            std::filesystem::create_hard_link(t, folder / "d/th.txt");
            std::filesystem::create_symlink("th.txt", folder / "d/tl.txt");
            TFileListViewCore list;
            list.AllowDublicates = false;
            std::vector<std::pair<std::string, int>> notTaken;
            list.OnPathNotTaken = [&](const std::string& path, TPathNotTaken why, int error) {
                notTaken.emplace_back(path, why == pntCannotLook ? error : -1);
            };
            list.AddPaths({ t }, true);
            ASSERT_EQ(Paths(list), TStrArray({ t }));
            if (itemRefused) {
                std::filesystem::rename(t, folder / "d/t2.txt");
                std::filesystem::create_symlink("th.txt", t);
                ASSERT_EQ(::lchown(t.c_str(), kOtherUser, kOtherUser), 0);
            } else {
                g_swapAfterLook = name;
                SetHeldStepHookForTesting(&SwapForOtherUsersLink);
            }
            list.AddPaths({ name }, true);
            SetHeldStepHookForTesting(nullptr);
            EXPECT_TRUE(g_swapAfterLook.empty()) << "the swap was not made";
            EXPECT_EQ(Paths(list), TStrArray({ t }));
            EXPECT_EQ(notTaken, (std::vector<std::pair<std::string, int>> { { name, kErrorForeignFileLink } }));
        }
    }

    // A folder search that meets a link and the file it leads to keeps the file's own name, in
    // whichever order it meets them: the link in the top folder and the file in a subfolder, the
    // file on top and the link below, and both in one folder under names that sort either way.
    TEST(FileListAdding, ASearchKeepsTheFilesOwnNameBesideALinkToIt)
    {
        const struct
        {
            const char* name;
            const char* file;
            const char* link;
            const char* target;
        } cases[] = {
            { "link on top, file below", "sub/file.txt", "lnk.txt", "sub/file.txt" },
            { "file on top, link below", "file.txt", "sub/lnk.txt", "../file.txt" },
            { "one folder, the link sorting first", "z_file.txt", "a_lnk.txt", "z_file.txt" },
            { "one folder, the file sorting first", "a_file.txt", "z_lnk.txt", "a_file.txt" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            testing::TTempFolder folder;
            std::filesystem::create_directories(folder / "sub");
            testing::WriteBytes(folder / c.file, "t\n");
            std::filesystem::create_symlink(c.target, folder / c.link);
            TFileListViewCore list;
            list.AllowDublicates = false;
            list.SearchSubDirectories = true;
            list.AddFileOrFolder(folder.path().string(), true);
            EXPECT_EQ(Paths(list), TStrArray { folder / c.file });
            // Named singly afterwards, in either order, the link adds nothing.
            list.AddPaths({ folder / c.link, folder / c.file }, true);
            EXPECT_EQ(Paths(list), TStrArray { folder / c.file });
        }
    }

    TEST(FileListAdding, ItemsCarryTheirFieldsAndInformationIndexes)
    {
        testing::TTempFolder folder;
        for (const char* name : { "Artist - Title.mp3", "Song.mp3", "tune.m4a", "clip.avi", "pic.png", "doc.pdf" })
            testing::WriteBytes(folder / name, "12345");
        TFileListViewCore list;
        list.SetReadOut(flvReaderAudio, true);
        list.SetReadOut(flvReaderVideo, true);
        list.SetReadOut(flvReaderText, true);
        list.SetReadOut(flvReaderAttribute, true);
        list.SetReadOut(flvReaderVolume, true);
        // Not finished: the starters, which make the entries of the readers that are on, have not run.
        list.AddPaths({ folder / "Artist - Title.mp3", folder / "Song.mp3", folder / "tune.m4a", folder / "clip.avi",
                          folder / "pic.png", folder / "doc.pdf" },
            false);
        ASSERT_EQ(list.GetItemCount(), 6);
        const TFileListViewItem& first = list.FileItems[0];
        EXPECT_EQ(first.Ext, "MP3");
        EXPECT_EQ(first.FileSize, 5);
        EXPECT_EQ(first.FolderLevel, PathDepth(first.FilePath));
        EXPECT_EQ(first.PathLength, int32_t(first.FilePath.size()));
        ASSERT_GE(first.AudioInfoIndex, 0);
        EXPECT_EQ(list.AudioInfos[size_t(first.AudioInfoIndex)].Artist, "Artist");
        EXPECT_EQ(list.AudioInfos[size_t(first.AudioInfoIndex)].Title, "Title");
        ASSERT_GE(list.FileItems[1].AudioInfoIndex, 0);
        EXPECT_EQ(list.AudioInfos[size_t(list.FileItems[1].AudioInfoIndex)].Artist, "");
        EXPECT_EQ(list.AudioInfos[size_t(list.FileItems[1].AudioInfoIndex)].Title, "Song");
        EXPECT_EQ(list.FileItems[2].AudioInfoIndex, -1); // M4A: audio, but no reader for it
        EXPECT_GE(list.FileItems[3].VideoInfoIndex, 0);
        EXPECT_EQ(list.FileItems[4].ImageInfoIndex, -2); // image reader off
        EXPECT_EQ(list.FileItems[5].DocumentInfoIndex, -2);
        // Readers that are on make their entries themselves; those off get one at once.
        EXPECT_EQ(first.TextInfoIndex, -1);
        EXPECT_EQ(first.AttributeInfoIndex, -1);
        EXPECT_EQ(first.CheckSumInfoIndex, -1);

        TFileListViewCore off;
        off.AddFileOrFolder(folder / "tune.m4a", true);
        EXPECT_EQ(off.FileItems[0].AudioInfoIndex, -2);
        EXPECT_GE(off.FileItems[0].TextInfoIndex, 0);
        EXPECT_GE(off.FileItems[0].VolumeInfoIndex, 0);
    }

    TEST(FileListAdding, EachFinishReportsExactlyTheNewItemsOnce)
    {
        TTree tree;
        TFileListViewCore list;
        std::vector<TIntArray> reports;
        list.OnAddingDone = [&](TFileListViewCore*, const TIntArray& added) { reports.push_back(added); };
        list.AddFileOrFolder(tree.root + "/a.txt", false);
        list.AddFileOrFolder(tree.root + "/sub/b.txt", true);
        list.AddPaths({ tree.root + "/missing" }, true);
        list.AddFoldersAndFiles({ tree.root + "/a.txt" }, { tree.root + "/sub" }, true);
        ASSERT_EQ(reports.size(), 3u);
        EXPECT_THAT(reports[0], ElementsAre(0, 1));
        EXPECT_TRUE(reports[1].empty());
        EXPECT_THAT(reports[2], ElementsAre(2, 3));
        // The folder's contents come before the file.
        EXPECT_EQ(list.FileItems[2].FileName, "b.txt");
        EXPECT_EQ(list.FileItems[3].FileName, "a.txt");
        EXPECT_TRUE(list.RecentlyAddedItems.empty());
    }

    // A file added with what a look at it just saw is not looked at again: the item carries that
    // look's identity and size and counts as a search's find, which a batch run takes as it is. The
    // checks a single path meets still apply, and a list file so added is imported, its files
    // looked at as they are read and none of them taken for the look's find.
    TEST(FileListAdding, AFileAddedWithItsLookIsTakenAsFound)
    {
        TTree tree;
        TFileListViewCore list;
        list.AddOnlyTextFiles = true;
        list.ApplyFilterForSingleFiles = true;
        TSearchRec rec;
        ASSERT_TRUE(GetNamedSearchRec(tree.root + "/a.txt", rec));
        rec.Inode += 1000; // what the look saw, not what is there now
        // The text test reads only the file the look saw: another file at its name is not taken.
        list.AddFoundFile(tree.root + "/a.txt", rec);
        EXPECT_TRUE(Paths(list).empty());
        list.AddOnlyTextFiles = false;
        list.AddFoundFile(tree.root + "/a.txt", rec);
        list.AddOnlyTextFiles = true;
        ASSERT_THAT(Paths(list), ElementsAre(tree.root + "/a.txt"));
        EXPECT_TRUE(list.FileItems[0].FoundBySearch);
        EXPECT_EQ(list.FileItems[0].FoundInode, rec.Inode);
        EXPECT_EQ(list.FileItems[0].FileSize, 7);

        ASSERT_TRUE(GetNamedSearchRec(tree.root + "/bin.dat", rec));
        list.AddFoundFile(tree.root + "/bin.dat", rec);
        EXPECT_EQ(list.FileItems.size(), 1u);

        const std::string listFile = tree.folder / "my.filelist";
        testing::WriteBytes(listFile, tree.root + "/sub/b.txt\r\n");
        ASSERT_TRUE(GetNamedSearchRec(listFile, rec));
        list.AddFoundFile(listFile, rec);
        ASSERT_THAT(Paths(list), ElementsAre(tree.root + "/a.txt", tree.root + "/sub/b.txt"));
        // A list's line is taken with its own look by the rule of links, which a run takes as found,
        // never looking the name up a second time.
        EXPECT_TRUE(list.FileItems[1].FoundBySearch);
        TSearchRec line;
        ASSERT_TRUE(GetNamedSearchRec(tree.root + "/sub/b.txt", line));
        EXPECT_EQ(list.FileItems[1].FoundInode, line.Inode);
    }

    TEST(FileListAdding, ListFilesAddFullPathsOfRegularFilesOnly)
    {
        TTree tree;
        const std::string fifo = tree.folder / "pipe";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const std::string listFile = tree.folder / "my.filelist";
        testing::WriteBytes(listFile,
            "  " + tree.root + "/a.txt\t\r\n" + tree.root + "/sub\r\n" + fifo + "\r\nroot/a.txt\r\n\r\n" + tree.root
                + "/gone.txt\r\n" + tree.root + "/sub/b.txt\r\n");
        TFileListViewCore list;
        TStrArray skipped;
        list.OnListLineSkip
            = [&](const std::string& from, int64_t number, const std::string& line, TListLineSkip why, int) {
                  EXPECT_EQ(from, listFile);
                  skipped.push_back(std::to_string(number) + " " + line + " " + std::to_string(why));
              };
        list.AddPaths({ listFile }, true);
        // The named files, never the list file itself (converting it would rewrite the list); the
        // folder, the pipe, the relative line and the missing file are passed over and told, the
        // empty line is not.
        EXPECT_THAT(Paths(list), ElementsAre(tree.root + "/a.txt", tree.root + "/sub/b.txt"));
        EXPECT_THAT(skipped,
            ElementsAre("2 " + tree.root + "/sub " + std::to_string(llsNoRegularFile),
                "3 " + fifo + " " + std::to_string(llsNoRegularFile), "4 root/a.txt " + std::to_string(llsNotAbsolute),
                "6 " + tree.root + "/gone.txt " + std::to_string(llsNoSuchFile)));

        // The same list in UTF-16 with BOM and LF line breaks adds the same files.
        std::string utf16 = "\xFF\xFE";
        for (const char c : tree.root + "/a.txt\n" + tree.root + "/sub/b.txt\n")
            utf16 += std::string { c, '\0' };
        testing::WriteBytes(tree.folder / "wide.filelist", utf16);
        TFileListViewCore wide;
        EXPECT_TRUE(wide.ImportFileList(tree.folder / "wide.filelist", true));
        EXPECT_THAT(Paths(wide), ElementsAre(tree.root + "/a.txt", tree.root + "/sub/b.txt"));

        // A pipe or a folder named as a list file is refused without being opened.
        EXPECT_FALSE(wide.ImportFileList(fifo, true));
        EXPECT_FALSE(wide.ImportFileList(tree.root, true));
        EXPECT_FALSE(wide.ImportFileLists({}, true));
        EXPECT_TRUE(wide.ImportFileLists({ tree.folder / "none.filelist", listFile }, true));
    }

    TEST(FileListAdding, StrayZeroBytesNeitherHideAListNorNameAnotherFile)
    {
        // A list of UTF-8 lines, three of them with a zero byte at an odd place, was taken for
        // UTF-16 and imported as nothing. Each such line names no file (the system would read it up
        // to the zero byte, which here names a file that exists); the other lines are added.
        testing::TTempFolder folder;
        std::string bytes;
        std::vector<std::string> good;
        for (int i = 0; i < 13; ++i) {
            const std::string path = folder / ("file" + std::to_string(i) + ".txt");
            testing::WriteBytes(path, "x");
            if (i % 4 != 3) {
                good.push_back(path);
                bytes += path + "\n";
                continue;
            }
            // The zero byte follows the file's path, at an odd place as in UTF-16LE (a leading blank,
            // which the import trims, moves it there).
            const std::string lead = (bytes.size() + path.size()) % 2 == 0 ? " " : "";
            bytes += lead + path + std::string(1, '\0') + "junk\n";
        }
        ASSERT_EQ(DetectTextEncodingOfBytes(bytes, false), uint32_t(cpUTF16LE));
        testing::WriteBytes(folder / "stray.filelist", bytes);
        TFileListViewCore list;
        TStrArray skipped;
        list.OnListLineSkip = [&](const std::string&, int64_t number, const std::string& line, TListLineSkip why, int) {
            EXPECT_EQ(why, llsNoSuchFile);
            EXPECT_EQ(line.find('\0'), line.size() - 5);
            skipped.push_back(std::to_string(number));
        };
        EXPECT_TRUE(list.ImportFileList(folder / "stray.filelist", true));
        EXPECT_EQ(Paths(list), good);
        EXPECT_THAT(skipped, ElementsAre("4", "8", "12"));
    }

    // What the list's text says of a line where the list reads as a single-byte page.
    std::string SingleByteReading(const std::string& bytes) { return DecodeTextBytes(bytes, cpWindowsAnsi); }

    // One name that is no UTF-8 in a list of UTF-8 paths (as find and ls write them) makes the whole
    // list read as a single-byte page, so that each line has two readings: its own bytes and its
    // text in that page. The bytes stand for the line wherever they name anything, the Arabic and the
    // right-to-left-override names among them, and a file whose name is the other reading is never
    // taken instead; the text is read only for a line whose bytes name nothing and are no UTF-8.
    TEST(FileListAdding, ALineNamesItsFileByItsOwnBytesBeforeItsSingleByteReading)
    {
        testing::TTempFolder folder;
        const std::string d = folder / "d";
        const std::string e = "\xC3\xA9"; // é in UTF-8
        const std::vector<std::string> names = { "\xD9\x85\xD9\x84\xD9\x81_report_\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A.txt",
            "invoice\u202Efdp.txt", e + ".txt", "b\xFF.txt" };
        for (const std::string& name : names)
            testing::WriteBytes(d + "/" + name, "x");
        // Planted: the names the single-byte page gives the listed ones, and a folder.
        const std::string planted = SingleByteReading(e) + ".txt";
        ASSERT_NE(planted, e + ".txt");
        testing::WriteBytes(d + "/" + planted, "planted");
        testing::WriteBytes(d + "/" + SingleByteReading("b\xFF") + ".txt", "planted");
        testing::WriteBytes(d + "/" + SingleByteReading("gone" + e) + ".txt", "planted");
        testing::WriteBytes(d + "/" + SingleByteReading("dir" + e) + ".txt", "planted");
        ASSERT_EQ(::mkdir((d + "/dir" + e + ".txt").c_str(), 0700), 0);
        // A list truly written in the single-byte page: its names exist only as its text reads.
        testing::WriteBytes(d + "/" + SingleByteReading("caf\xE9") + ".txt", "x");
        ASSERT_EQ(::mkdir((d + "/" + SingleByteReading("fold\xE9r")).c_str(), 0700), 0);

        std::string bytes;
        for (const std::string& name : names)
            bytes += d + "/" + name + "\n";
        bytes += d + "/gone" + e + ".txt\n"; // 5: UTF-8 that names nothing; its text names a file
        bytes += d + "/dir" + e + ".txt\n"; // 6: its bytes name a folder
        bytes += d + "/caf\xE9.txt\n"; // 7: no UTF-8, named by its text only
        bytes += d + "/fold\xE9r\n"; // 8: its text names a folder
        bytes += d + "/z.txt\xFF\n"; // 9: nothing either way
        testing::WriteBytes(folder / "find.filelist", bytes);
        TFileListViewCore list;
        TStrArray told;
        list.OnListLineSkip = [&](const std::string&, int64_t number, const std::string& line, TListLineSkip why, int) {
            told.push_back(std::to_string(number) + " " + line + " " + std::to_string(why));
        };
        EXPECT_TRUE(list.ImportFileList(folder / "find.filelist", true));
        EXPECT_THAT(Paths(list),
            ElementsAre(d + "/" + names[0], d + "/" + names[1], d + "/" + names[2], d + "/" + names[3],
                d + "/" + SingleByteReading("caf\xE9") + ".txt"));
        // A line that names nothing either way is told by its bytes, which the error output and the
        // window write out; a line whose text names a folder is told as it reads.
        EXPECT_THAT(told,
            ElementsAre("5 " + d + "/gone" + e + ".txt " + std::to_string(llsNoSuchFile),
                "6 " + d + "/dir" + e + ".txt " + std::to_string(llsNoRegularFile),
                "8 " + d + "/" + SingleByteReading("fold\xE9r") + " " + std::to_string(llsNoRegularFile),
                "9 " + d + "/z.txt\xFF " + std::to_string(llsNoSuchFile)));

        // The same list without its one name that is no UTF-8 reads as UTF-8: the same files.
        std::string utf8;
        for (size_t k = 0; k < 3; ++k)
            utf8 += d + "/" + names[k] + "\r\n";
        testing::WriteBytes(folder / "utf8.filelist", utf8);
        TFileListViewCore pure;
        EXPECT_TRUE(pure.ImportFileList(folder / "utf8.filelist", true));
        EXPECT_THAT(Paths(pure), ElementsAre(d + "/" + names[0], d + "/" + names[1], d + "/" + names[2]));
    }

    // A line whose single-byte reading is longer than any path while its bytes are not names its file
    // by its bytes; one that names nothing is told as missing, not as too long.
    TEST(FileListAdding, ALineTooLongOnlyInItsSingleByteReadingNamesItsFile)
    {
        testing::TTempFolder folder;
        std::string deep = folder / "";
        std::string zhe;
        for (int k = 0; k < 120; ++k)
            zhe += "\xD0\xB6"; // ж
        for (int level = 0; level < 9; ++level) {
            deep += zhe + "/";
            ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);
        }
        const std::string file = deep + "x.txt";
        testing::WriteBytes(file, "x");
        ASSERT_LT(file.size(), kListFileLineLimit);
        ASSERT_GE(SingleByteReading(file).size(), kListFileLineLimit);
        testing::WriteBytes(folder / "b\xFF.txt", "x");
        testing::WriteBytes(folder / "long.filelist", folder / "b\xFF.txt" + "\n" + file + "\n" + deep + "gone.txt\n");
        TFileListViewCore list;
        TStrArray told;
        list.OnListLineSkip = [&](const std::string&, int64_t number, const std::string& line, TListLineSkip why, int) {
            told.push_back(std::to_string(number) + " " + line + " " + std::to_string(why));
        };
        EXPECT_TRUE(list.ImportFileList(folder / "long.filelist", true));
        EXPECT_THAT(Paths(list), ElementsAre(folder / "b\xFF.txt", file));
        EXPECT_THAT(told, ElementsAre("3 " + deep + "gone.txt " + std::to_string(llsNoSuchFile)));
    }

    TEST(FileListAdding, AListThatNamesNoFileSaysSo)
    {
        testing::TTempFolder folder;
        for (const std::string& bytes : { std::string(), std::string("\r\n  \n\t\n"), std::string("\xFF\xFE") }) {
            SCOPED_TRACE(testing::Hex(bytes));
            testing::WriteBytes(folder / "empty.filelist", bytes);
            TFileListViewCore list;
            TStrArray told;
            list.OnListLineSkip
                = [&](const std::string& from, int64_t number, const std::string& line, TListLineSkip why, int) {
                      told.push_back(from + " " + std::to_string(number) + " [" + line + "] " + std::to_string(why));
                  };
            EXPECT_TRUE(list.ImportFileList(folder / "empty.filelist", true));
            EXPECT_TRUE(Paths(list).empty());
            EXPECT_THAT(told, ElementsAre(folder / "empty.filelist" + " 0 [] " + std::to_string(llsNoFileNamed)));
        }
        // A list whose lines were all told about says nothing more.
        testing::WriteBytes(folder / "relative.filelist", "a.txt\n");
        TFileListViewCore list;
        TStrArray told;
        list.OnListLineSkip = [&](const std::string&, int64_t number, const std::string&, TListLineSkip why, int) {
            told.push_back(std::to_string(number) + " " + std::to_string(why));
        };
        EXPECT_TRUE(list.ImportFileList(folder / "relative.filelist", true));
        EXPECT_THAT(told, ElementsAre("1 " + std::to_string(llsNotAbsolute)));
    }

    // A list of 1,200 files that another program writes over with a list of 1,200 others, with lines
    // of other lengths, while the import reads it adds nothing of either and names the list as
    // changed, wherever the write falls: in the first reading, between the readings, or in the last
    // one, which hands on lines before it ends. Read as it is, the list adds its 1,200 files.
    TEST(FileListAdding, AListWrittenWhileItIsReadAddsNothing)
    {
        testing::TTempFolder folder;
        std::string oldList;
        std::string newList;
        for (int k = 0; k < 1200; ++k) {
            const std::string oldFile = folder / ("old-" + std::string(40, 'o') + "-" + std::to_string(k) + ".txt");
            const std::string newFile = folder / ("n" + std::to_string(k) + ".txt");
            testing::WriteBytes(oldFile, "o");
            testing::WriteBytes(newFile, "n");
            oldList += oldFile + "\r\n";
            newList += newFile + "\n";
        }
        // The import reads the list in more than one block, so that lines go on before the check.
        ASSERT_GT(oldList.size(), kListFileBlockSize);
        const std::string listFile = folder / "l.filelist";
        for (const auto& [reading, offset] : { std::pair<int, uint64_t>(1, 32768), { 2, 0 }, { 2, 65536 } }) {
            SCOPED_TRACE("reading " + std::to_string(reading) + " at " + std::to_string(offset));
            testing::WriteBytes(listFile, oldList);
            testing::TListRewrittenWhileRead rewrite(listFile, newList, reading, offset);
            TFileListViewCore list;
            TStrArray told;
            list.OnListLineSkip
                = [&](const std::string& from, int64_t number, const std::string& line, TListLineSkip why, int error) {
                      told.push_back(from + " " + std::to_string(number) + " [" + line + "] " + std::to_string(why)
                          + " " + FileErrorText(error));
                  };
            EXPECT_FALSE(list.ImportFileList(listFile, true));
            EXPECT_TRUE(rewrite.Written());
            EXPECT_EQ(list.GetItemCount(), 0);
            EXPECT_THAT(told,
                ElementsAre(
                    listFile + " 0 [] " + std::to_string(llsListNotRead) + " the list changed while it was read"));
        }
        TFileListViewCore list;
        EXPECT_TRUE(list.ImportFileList(listFile, true));
        EXPECT_EQ(list.GetItemCount(), 1200);
        EXPECT_EQ(list.FileItems.front().FilePath, newList.substr(0, newList.find('\n')));
    }

    TEST(FileListAdding, ListFilesThatNameEachOtherEndAndLongChainsAreRead)
    {
        testing::TTempFolder folder;
        const std::string a = folder / "a.filelist";
        const std::string b = folder / "b.filelist";
        testing::WriteBytes(folder / "x.txt", "x");
        testing::WriteBytes(a, a + "\r\n" + b + "\r\n");
        testing::WriteBytes(b, a + "\r\n" + folder / "x.txt" + "\r\n");
        TFileListViewCore list;
        list.AllowDublicates = false;
        list.AddFileOrFolder(a, true);
        EXPECT_THAT(Paths(list), ElementsAre(folder / "x.txt"));

        // Each list names the next: read one after the other, a chain this long cannot exhaust the
        // stack, and the file at its end is found.
        constexpr int kChain = 20000;
        for (int i = 0; i < kChain; ++i)
            testing::WriteBytes(folder / (std::to_string(i) + ".filelist"),
                (i + 1 < kChain ? folder / (std::to_string(i + 1) + ".filelist") : folder / "x.txt") + "\n");
        TFileListViewCore chain;
        EXPECT_TRUE(chain.ImportFileList(folder / "0.filelist", true));
        EXPECT_THAT(Paths(chain), ElementsAre(folder / "x.txt"));
    }

    TEST(FileListAdding, AListFileFoundByASearchIsAnOrdinaryFile)
    {
        testing::TTempFolder folder;
        const std::string outside = folder / "private/.secret";
        testing::WriteBytes(outside, "secret");
        testing::WriteBytes(folder / "download/crafted.filelist", outside + "\r\n");
        testing::WriteBytes(folder / "download/readme.txt", "hi");
        TFileListViewCore list;
        list.AddFileOrFolder(folder / "download", true);
        EXPECT_EQ(Names(list), (std::set<std::string> { "crafted.filelist", "readme.txt" }));
        // Dropped by the user, the same list file is imported.
        list.AddHiddenFiles = true;
        list.AddFileOrFolder(folder / "download/crafted.filelist", true);
        EXPECT_TRUE(list.IsPathInList(outside));
    }

    TEST(FileListAdding, CommandsFromTheProgressWindowDuringASearchChangeNothing)
    {
        TTree tree;
        testing::WriteBytes(tree.folder / "other.txt", "o");
        TFileListViewCore list;
        list.AllowDublicates = false;
        list.AddFileOrFolder(tree.folder / "other.txt", true);
        TProgressLog log;
        list.SearchProgressFactory = [&] { return std::make_unique<TFakeProgress>(log); };
        log.OnRefresh = [&] {
            const TStrArray before = Paths(list);
            list.SelectRow(0, true);
            list.RemoveSelected();
            list.RemoveAll();
            list.SortDescending(flvColName, 0);
            list.SetFilterOn(true);
            list.AddFileOrFolder(tree.folder / "other.txt", true);
            list.SearchFolderAndFinish(tree.root);
            EXPECT_FALSE(list.ImportFileList(tree.folder / "x.filelist", true));
            list.DragDropHandler(&list, 0);
            EXPECT_EQ(Paths(list), before);
            EXPECT_FALSE(list.FilterOn());
        };
        list.SearchFolderAndFinish(tree.root);
        EXPECT_GT(log.Refreshes, 0);
        EXPECT_EQ(log.Caption, "Add Files");
        EXPECT_FALSE(list.SearchRunning);
        EXPECT_EQ(Names(list), (std::set<std::string> { "other.txt", "a.txt", "bin.dat", "b.txt" }));
        EXPECT_EQ(list.GetRowCount(), 4);
        EXPECT_EQ(list.SearchProgressDialog, nullptr);
    }

    TEST(FileListAdding, CancelEndsTheSearchAndEveryFurtherSearchOfAHeldRun)
    {
        TTree tree;
        TFileListViewCore list;
        TProgressLog log;
        log.CancelAfterFirst = true;
        list.SearchProgressFactory = [&] { return std::make_unique<TFakeProgress>(log); };
        list.BeginUpdateItems();
        list.SearchFolder(tree.root, true, false);
        const int32_t afterFirst = list.GetItemCount();
        EXPECT_LT(afterFirst, 3);
        ASSERT_NE(list.SearchProgressDialog, nullptr);
        list.SearchFolder(tree.root + "/sub", true, false);
        EXPECT_EQ(list.GetItemCount(), afterFirst);
        list.EndUpdateItems();
        EXPECT_EQ(list.SearchProgressDialog, nullptr);
    }

    // A folder search that finds nothing tells its folder once, whichever way the folder came in (a
    // single path, a drop, the command line, the add dialog, the folder dialog); one that found a
    // file, even one already in the list, one the user cancelled and a folder that is not searched
    // tell nothing.
    TEST(FileListAdding, ASearchThatFindsNothingTellsItsFolderOnEveryWayIn)
    {
        testing::TTempFolder folder("rs-found-nothing");
        const std::string empty = folder / "empty";
        const std::string hidden = folder / "hidden";
        const std::string full = folder / "full";
        std::filesystem::create_directories(empty);
        testing::WriteBytes(hidden + "/.h.txt", "h\n");
        testing::WriteBytes(full + "/a.txt", "a\n");
        const std::vector<std::pair<const char*, std::function<void(TFileListViewCore&, const TStrArray&)>>> ways = {
            { "single paths",
                [](TFileListViewCore& list, const TStrArray& paths) {
                    for (const std::string& path : paths)
                        list.AddFileOrFolder(path, true);
                } },
            { "a drop", [](TFileListViewCore& list, const TStrArray& paths) { list.AddPaths(paths, true); } },
            { "the command line",
                [](TFileListViewCore& list, const TStrArray& paths) { list.AddFoldersAndFiles({}, paths, true); } },
            { "the add dialog", [](TFileListViewCore& list, const TStrArray& paths) { list.AddStrings(paths, true); } },
            { "the folder dialog",
                [](TFileListViewCore& list, const TStrArray& paths) {
                    for (const std::string& path : paths)
                        list.SearchFolderAndFinish(path);
                } },
        };
        for (const auto& [name, add] : ways) {
            SCOPED_TRACE(name);
            TFileListViewCore list;
            TStrArray told;
            std::vector<uint32_t> leftOut;
            list.OnSearchFoundNothing = [&](const std::string& path) {
                told.push_back(path);
                leftOut.push_back(list.SearchLeftOut());
            };
            add(list, { empty, full, hidden });
            EXPECT_EQ(told, (TStrArray { empty, hidden }));
            // What left files out is told with it: nothing in the empty folder, the hidden switch in
            // the other.
            EXPECT_EQ(leftOut, (std::vector<uint32_t> { 0, floHidden }));
            EXPECT_EQ(list.GetItemCount(), 1);
            told.clear();
            add(list, { full });
            EXPECT_TRUE(told.empty());
        }
        TFileListViewCore list;
        TStrArray told;
        list.OnSearchFoundNothing = [&told](const std::string& path) { told.push_back(path); };
        TProgressLog log;
        log.CancelAfterFirst = true;
        list.SearchProgressFactory = [&] { return std::make_unique<TFakeProgress>(log); };
        list.SearchFolderAndFinish(hidden);
        EXPECT_GT(log.Refreshes, 0);
        list.SearchProgressFactory = nullptr;
        list.AddFilesFromFolders = false;
        list.AddFileOrFolder(empty, true);
        EXPECT_TRUE(told.empty());
    }

    TEST(FileListAdding, FilterRunsAgainWhenAddingFinishes)
    {
        TTree tree;
        TFileListViewCore list;
        TFileListViewFilterRec condition;
        condition.ColumnType = flvColPath;
        condition.FilterText = "/SUB/";
        condition.MatchMode = 1;
        condition.IgnoreCase = true;
        list.FilterConditions = { condition };
        list.SetFilterOn(true);
        list.AddFileOrFolder(tree.root, true);
        ASSERT_EQ(list.GetRowCount(), 1);
        EXPECT_EQ(list.GetItemPath(list.ItemIndexOfRow(0)), tree.root + "/sub/b.txt");
    }

} // namespace
} // namespace rs
