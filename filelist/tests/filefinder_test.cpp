// The file finder in temporary trees: which entries it reports and in what order, its switches and
// filters, collecting and sorting, and a walk that stays inside its tree whatever the tree holds
// (links to a parent and to outside folders, a pipe, a dangling link, a folder it may not list).
#include "filelist/KVLFileFinderObjects.h"

#include "platform/FileErrors.h"
#include "platform/FileSearch.h"
#include "testsupport/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace rs {
namespace {

    namespace fs = std::filesystem;
    using ::testing::ElementsAre;
    using ::testing::UnorderedElementsAre;
    using ::testing::UnorderedElementsAreArray;

    // What the finder reported, as paths relative to the tree, in order.
    struct TRecorder
    {
        std::string root; // with trailing "/"
        std::vector<std::string> events;

        std::string rel(const std::string& path) const
        {
            return path.starts_with(root) ? path.substr(root.size()) : "OUTSIDE:" + path;
        }

        void attach(TFileFinderObj& finder)
        {
            finder.OnFolderEnter = [this](TFileFinderObj*, const std::string& folder, int32_t, int32_t, int32_t,
                                       int32_t) { events.push_back("enter " + rel(folder)); };
            finder.OnFound = [this](TFileFinderObj*, const std::string& path, int32_t, int32_t, int32_t, int32_t,
                                 bool isFolder) { events.push_back((isFolder ? "folder " : "file ") + rel(path)); };
            finder.OnEntry = [this](TFileFinderObj*, const std::string&, int32_t, int32_t, int32_t, int32_t,
                                 const std::string& path) { events.push_back("entry " + rel(path)); };
            finder.OnSkip = [this](TFileFinderObj*, const std::string& path, TFinderSkip why, const std::string&) {
                static const char* const kWhy[] = { "unlisted ", "unreadable ", "outside ", "undecided ", "unlooked " };
                events.push_back(std::string("skip ") + kWhy[why] + rel(path));
            };
        }

        std::vector<std::string> skipped() const
        {
            std::vector<std::string> out;
            std::copy_if(events.begin(), events.end(), std::back_inserter(out),
                [](const std::string& e) { return e.starts_with("skip "); });
            return out;
        }

        std::vector<std::string> found() const
        {
            std::vector<std::string> out;
            for (const std::string& e : events) {
                if (e.starts_with("file ") || e.starts_with("folder "))
                    out.push_back(e);
            }
            return out;
        }

        bool mentionsAnywhere(std::string_view part) const
        {
            return std::any_of(
                events.begin(), events.end(), [&](const std::string& e) { return e.find(part) != std::string::npos; });
        }
    };

    std::string slash(const fs::path& path) { return path.string() + "/"; }

    // A small tree: plain files, a hidden file, a hidden folder, two levels of subfolders.
    class FileFinderTree : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            testing::WriteBytes(tree / "notes.txt", "text\n");
            testing::WriteBytes(tree / "table.csv", "a,b\n");
            testing::WriteBytes(tree / ".hidden.txt", "hidden\n");
            testing::WriteBytes(tree / ".secret/inside.txt", "hidden folder\n");
            testing::WriteBytes(tree / "sub/report.txt", "report\n");
            testing::WriteBytes(tree / "sub/deep/data.bin", std::string("\x00\x01\x02", 3));
        }

        testing::TTempFolder tree { "rs-finder" };
        TRecorder recorder { slash(tree.path()), {} };
    };

    TEST_F(FileFinderTree, DefaultsFindVisibleFilesInEveryVisibleFolder)
    {
        TFileFinderObj finder(tree.path().string(), true);
        recorder.attach(finder);
        ASSERT_TRUE(finder.FindFiles());
        EXPECT_THAT(recorder.found(),
            UnorderedElementsAre("file notes.txt", "file table.csv", "file sub/report.txt", "file sub/deep/data.bin"));
        EXPECT_FALSE(recorder.mentionsAnywhere("hidden"));
        EXPECT_FALSE(recorder.mentionsAnywhere("secret"));
        EXPECT_EQ(finder.FoundFiles.size(), 4u);
        EXPECT_TRUE(finder.FoundFolders.empty());
        EXPECT_EQ(finder.TotalSize, 5 + 4 + 7 + 3);
        EXPECT_EQ(recorder.events.front(), "enter ");
    }

    TEST_F(FileFinderTree, HiddenEntriesTakePartWhenAsked)
    {
        TFileFinderObj finder(tree.path().string(), true);
        finder.AddHiddenFiles = true;
        recorder.attach(finder);
        ASSERT_TRUE(finder.FindFiles());
        EXPECT_EQ(finder.FoundFiles.size(), 6u);
        EXPECT_TRUE(recorder.mentionsAnywhere("file .secret/inside.txt"));
        EXPECT_TRUE(recorder.mentionsAnywhere("file .hidden.txt"));
    }

    TEST_F(FileFinderTree, SubfoldersOffFindsFoldersWithoutEnteringThem)
    {
        TFileFinderObj finder(tree.path().string(), false);
        finder.AddFolders = true;
        finder.AddFiles = false;
        recorder.attach(finder);
        ASSERT_TRUE(finder.FindFiles());
        EXPECT_THAT(recorder.found(), ElementsAre("folder sub"));
        EXPECT_THAT(recorder.events, ::testing::Contains("entry notes.txt")); // looked at, not accepted
        EXPECT_EQ(std::count_if(recorder.events.begin(), recorder.events.end(),
                      [](const std::string& e) { return e.starts_with("enter"); }),
            1);
    }

    TEST_F(FileFinderTree, ExtensionFilterAndUpperCasing)
    {
        const struct
        {
            const char* extensions;
            bool upperCase;
            std::vector<std::string> expected;
        } cases[] = {
            { "TXT", true, { "file notes.txt", "file sub/report.txt" } },
            { "TXT", false, {} }, // the filter holds upper-case extensions
            { "csv;bin", true, { "file table.csv", "file sub/deep/data.bin" } },
            { "T*", true, { "file notes.txt", "file sub/report.txt" } },
        };
        for (const auto& c : cases) {
            recorder.events.clear();
            TFileFinderObj finder(tree.path().string(), true);
            finder.ExtensionFilter.SetExtensions(c.extensions, "");
            finder.UpperCaseExtensions = c.upperCase;
            recorder.attach(finder);
            ASSERT_TRUE(finder.FindFiles());
            EXPECT_THAT(recorder.found(), UnorderedElementsAreArray(c.expected))
                << c.extensions << (c.upperCase ? " upper" : "");
        }
    }

    TEST_F(FileFinderTree, FoldersPassWhateverTheFiltersSay)
    {
        TFileFinderObj finder(tree.path().string(), true);
        finder.AddFolders = true;
        finder.ExtensionFilter.SetExtensions("PDF", "");
        finder.NameFilter.SetFilter("nothing-like-it", false, true);
        recorder.attach(finder);
        ASSERT_TRUE(finder.FindFiles());
        EXPECT_THAT(recorder.found(), UnorderedElementsAre("folder sub", "folder sub/deep"));
        EXPECT_EQ(finder.FoundFolderRecords.size(), 2u);
    }

    TEST_F(FileFinderTree, NameFilterAndOnlyTextFiles)
    {
        TFileFinderObj finder(tree.path().string(), true);
        finder.NameFilter.SetFilter("^(notes|data)$", true, false);
        recorder.attach(finder);
        ASSERT_TRUE(finder.FindFiles());
        EXPECT_THAT(recorder.found(), UnorderedElementsAre("file notes.txt", "file sub/deep/data.bin"));

        // A name the filter's search gave up on is left out and named, not taken for "no match" (a
        // pattern with a back-reference keeps the step budget; the others are always answered).
        testing::WriteBytes(tree / (std::string(40, 'a') + "!"), "x\n");
        recorder.events.clear();
        TFileFinderObj undecided(tree.path().string(), false);
        undecided.NameFilter.SetFilter("(a+)+\\1$", true, false);
        recorder.attach(undecided);
        ASSERT_TRUE(undecided.FindFiles());
        EXPECT_TRUE(recorder.found().empty());
        EXPECT_THAT(recorder.skipped(), ElementsAre("skip undecided " + std::string(40, 'a') + "!"));
        std::filesystem::remove(tree / (std::string(40, 'a') + "!"));

        // A NUL far behind the first chunk that the text test reads still makes the file binary.
        std::string deep(3 << 20, 'x');
        deep += std::string(1, '\0') + "tail";
        testing::WriteBytes(tree / "sub/deep-nul.txt", deep);
        testing::WriteBytes(tree / "sub/long-text.txt", std::string(3 << 20, 'y'));
        recorder.events.clear();
        TFileFinderObj textOnly(tree.path().string(), true);
        textOnly.OnlyTextFiles = true;
        recorder.attach(textOnly);
        ASSERT_TRUE(textOnly.FindFiles());
        EXPECT_THAT(recorder.found(),
            UnorderedElementsAre("file notes.txt", "file table.csv", "file sub/report.txt", "file sub/long-text.txt"));
    }

    TEST_F(FileFinderTree, OnEntryOfAFolderComesAfterEverythingInsideIt)
    {
        TFileFinderObj finder(tree.path().string(), true);
        finder.AddFolders = true;
        recorder.attach(finder);
        ASSERT_TRUE(finder.FindFiles());
        const auto at = [&](const std::string& e) {
            return std::find(recorder.events.begin(), recorder.events.end(), e) - recorder.events.begin();
        };
        const auto end = static_cast<ptrdiff_t>(recorder.events.size());
        ASSERT_LT(at("entry sub"), end);
        EXPECT_LT(at("folder sub"), at("enter sub/"));
        EXPECT_LT(at("enter sub/"), at("file sub/report.txt"));
        EXPECT_LT(at("entry sub/deep"), at("entry sub"));
        EXPECT_LT(at("entry sub/report.txt"), at("entry sub"));
        EXPECT_LT(at("entry sub/deep/data.bin"), at("entry sub/deep"));
        EXPECT_EQ(at("file notes.txt") + 1, at("entry notes.txt"));
    }

    TEST_F(FileFinderTree, FoundEventsComeInOrderWithCountersAndRecords)
    {
        TFileFinderObj finder((tree.path() / "sub").string(), false);
        std::vector<std::string> order;
        finder.OnFound = [&](TFileFinderObj* sender, const std::string&, int32_t filesFound, int32_t filesSearched,
                             int32_t, int32_t foldersSearched, bool) {
            EXPECT_EQ(sender, &finder);
            EXPECT_EQ(filesFound, 1);
            EXPECT_EQ(filesSearched, 1);
            EXPECT_LE(foldersSearched, 1);
            order.push_back("found");
        };
        finder.OnFoundWithDate = [&](TFileFinderObj*, const std::string&, int64_t size, TDateTime date,
                                     int32_t totalSize, int32_t, int32_t, int32_t, int32_t, bool isFolder) {
            EXPECT_EQ(size, 7);
            EXPECT_EQ(totalSize, 7);
            EXPECT_GT(date, 40000.0); // after 2009
            EXPECT_FALSE(isFolder);
            order.push_back("date");
        };
        finder.OnFoundWithSearchRec = [&](TFileFinderObj*, const std::string& path, const TSearchRec& rec, int32_t,
                                          int32_t, int32_t, int32_t, int32_t, bool) {
            EXPECT_EQ(rec.Name, "report.txt");
            EXPECT_EQ(path, slash(tree.path() / "sub") + "report.txt");
            order.push_back("rec");
        };
        finder.OnEntry = [&](TFileFinderObj*, const std::string& folder, int32_t, int32_t, int32_t, int32_t,
                             const std::string& path) {
            EXPECT_EQ(folder, slash(tree.path() / "sub"));
            if (path.ends_with(".txt"))
                order.push_back("entry");
        };
        ASSERT_TRUE(finder.FindFiles());
        EXPECT_THAT(order, ElementsAre("found", "date", "rec", "entry"));
        ASSERT_EQ(finder.FoundFileRecords.size(), 1u);
        const TAdvandedFileRec& rec = finder.FoundFileRecords[0];
        EXPECT_EQ(rec.FolderPath, slash(tree.path() / "sub"));
        EXPECT_EQ(rec.FileNameOnly, "report");
        EXPECT_EQ(rec.FileSize, 7);
    }

    TEST_F(FileFinderTree, TwoCallsAddUpAndCountersStartAgain)
    {
        TFileFinderObj finder((tree.path() / "sub").string(), false);
        std::vector<int32_t> searchedAtEnter;
        finder.OnFolderEnter
            = [&](TFileFinderObj*, const std::string&, int32_t, int32_t filesSearched, int32_t,
                  int32_t foldersSearched) { searchedAtEnter.push_back(filesSearched + foldersSearched); };
        ASSERT_TRUE(finder.FindFiles());
        ASSERT_EQ(searchedAtEnter.size(), 1u);
        finder.StartFolder = tree.path().string();
        finder.SearchSubDirectories = true;
        ASSERT_TRUE(finder.FindFiles());
        // The file in sub is found again by the second walk; nothing is taken out.
        EXPECT_EQ(finder.FoundFiles.size(), 1u + 4u);
        EXPECT_EQ(finder.TotalSize, 7 + 19);
        ASSERT_EQ(searchedAtEnter.size(), 4u); // second call: start, sub, sub/deep
        EXPECT_EQ(searchedAtEnter[0], 0);
        EXPECT_EQ(searchedAtEnter[1], 0);
        EXPECT_GT(searchedAtEnter[2], 0);
    }

    // A start folder that is not there or no folder is a name the search could not take: it is
    // named, never passed over without a word; only no name at all says nothing.
    TEST_F(FileFinderTree, MissingStartFolderGivesFalseAndIsNamed)
    {
        for (const std::string& start :
            { (tree.path() / "nope").string(), (tree.path() / "notes.txt").string(), std::string() }) {
            TFileFinderObj finder(start, true);
            recorder.attach(finder);
            finder.Canceled = true;
            EXPECT_FALSE(finder.FindFiles()) << start;
            EXPECT_FALSE(finder.Canceled);
        }
        EXPECT_THAT(recorder.events, ElementsAre("skip unlisted nope", "skip unlisted notes.txt"));
    }

    TEST_F(FileFinderTree, CancellingFromAHandlerStopsTheWalk)
    {
        TFileFinderObj finder(tree.path().string(), true);
        recorder.attach(finder);
        int found = 0;
        finder.OnFound = [&](TFileFinderObj* sender, const std::string&, int32_t, int32_t, int32_t, int32_t, bool) {
            ++found;
            sender->Canceled = true;
        };
        finder.SortByName = true;
        EXPECT_TRUE(finder.FindFiles());
        EXPECT_EQ(found, 1);
        EXPECT_EQ(finder.FoundFiles.size(), 1u);
    }

    TEST(FileFinder, PrefixTestOfFoundFilesTakesInSiblingsAlike)
    {
        testing::TTempFolder tree("rs-finder");
        testing::WriteBytes(tree / "a/x.txt", "x");
        testing::WriteBytes(tree / "ab/y.txt", "y");
        testing::WriteBytes(tree / "a/z.TXT", "z");
        testing::WriteBytes(tree / "b/w.txt", "w");
        TFileFinderObj finder(tree.path().string(), true);
        ASSERT_TRUE(finder.FindFiles());
        TStrArray result { "old" };
        finder.GetFoundFilesInFolderWithExt((tree.path() / "a").string(), "txt", result);
        std::sort(result.begin(), result.end());
        EXPECT_THAT(result, ElementsAre(tree / "a/x.txt", tree / "ab/y.txt"));
        finder.GetFoundFilesInFolderWithExt(slash(tree.path() / "a"), "txt", result);
        EXPECT_THAT(result, ElementsAre(tree / "a/x.txt"));
    }

    TEST(FileFinder, SortsCollectedFilesByFolderThenKey)
    {
        testing::TTempFolder tree("rs-finder");
        testing::WriteBytes(tree / "b/Beta.txt", "1");
        testing::WriteBytes(tree / "b/alpha.txt", "333");
        testing::WriteBytes(tree / "A/gamma.txt", "22");
        testing::WriteBytes(tree / "A/Delta.txt", "4444");
        const auto names = [&](const TFileFinderObj& finder) {
            std::vector<std::string> out;
            for (const std::string& path : finder.FoundFiles)
                out.push_back(path.substr(tree.path().string().size() + 1));
            return out;
        };
        const struct
        {
            const char* name;
            bool byName, bySize, byFolder, ascending;
            std::vector<std::string> expected;
        } cases[] = {
            { "name in folders", true, false, true, true,
                { "A/Delta.txt", "A/gamma.txt", "b/alpha.txt", "b/Beta.txt" } },
            { "name descending", true, false, true, false,
                { "b/Beta.txt", "b/alpha.txt", "A/gamma.txt", "A/Delta.txt" } },
            { "size in folders", false, true, true, true,
                { "A/gamma.txt", "A/Delta.txt", "b/Beta.txt", "b/alpha.txt" } },
            { "size over all", false, true, false, true,
                { "b/Beta.txt", "A/gamma.txt", "b/alpha.txt", "A/Delta.txt" } },
        };
        for (const auto& c : cases) {
            TFileFinderObj finder(tree.path().string(), true);
            finder.SortByName = c.byName;
            finder.SortBySize = c.bySize;
            finder.SortByFolder = c.byFolder;
            finder.SortAscending = c.ascending;
            ASSERT_TRUE(finder.FindFiles());
            EXPECT_EQ(names(finder), c.expected) << c.name;
            ASSERT_EQ(finder.FoundFileRecords.size(), 4u);
            EXPECT_EQ(finder.FoundFileRecords[0].FilePath, finder.FoundFiles[0]);
        }
    }

    // A tree that tries to lead the walk astray.
    TEST(FileFinder, WalkStaysInsideItsTreeAndNeverOpensAPipe)
    {
        testing::TTempFolder tree("rs-finder");
        testing::TTempFolder outside("rs-outside");
        testing::WriteBytes(tree / "sub/inner.txt", "in");
        testing::WriteBytes(outside / "secret.txt", "out");
        // Links to folders: back to the tree, to the tree itself, to a folder inside it, and out of it
        // (to another folder, and up to the tree's parent, a loop around the tree).
        fs::create_directory_symlink("..", tree.path() / "sub/up");
        fs::create_directory_symlink(tree.path(), tree.path() / "sub/self");
        fs::create_directory_symlink("sub", tree.path() / "short");
        fs::create_directory_symlink(outside.path(), tree.path() / "away");
        fs::create_directory_symlink("../..", tree.path() / "sub/top");
        // A hidden link out of the tree stays out of sight as every hidden entry does.
        fs::create_directory_symlink(outside.path(), tree.path() / ".hidden-away");
        fs::create_symlink("no-such-target", tree.path() / "dangling.txt");
        fs::create_symlink(tree.path() / "sub/inner.txt", tree.path() / "linked.txt");
        // A link to a file outside is passed over and named, never found.
        fs::create_symlink(outside.path() / "secret.txt", tree.path() / "sub/x.txt");
        // Opening a pipe without a writer blocks, so a walk that opened it would never end.
        ASSERT_EQ(::mkfifo((tree / "pipe.txt").c_str(), 0644), 0);

        for (const bool onlyText : { false, true }) {
            TRecorder recorder { slash(tree.path()), {} };
            TFileFinderObj finder(tree.path().string(), true);
            finder.AddFolders = true;
            finder.OnlyTextFiles = onlyText;
            recorder.attach(finder);
            ASSERT_TRUE(finder.FindFiles());
            // Links to folders are found as folders but not walked into; a link to a file is a file.
            EXPECT_THAT(recorder.found(),
                UnorderedElementsAre("folder sub", "folder sub/up", "folder sub/self", "folder short", "folder away",
                    "folder sub/top", "file sub/inner.txt", "file linked.txt"))
                << (onlyText ? "only text" : "all files");
            // What leads out of the tree is named, a file or a folder alike; a link that leads back into
            // the tree reaches nothing the walk does not reach by the folder's own path.
            EXPECT_THAT(recorder.skipped(),
                UnorderedElementsAre("skip outside sub/x.txt", "skip outside away", "skip outside sub/top"));
            EXPECT_FALSE(recorder.mentionsAnywhere("OUTSIDE"));
            EXPECT_FALSE(recorder.mentionsAnywhere("secret"));
            EXPECT_FALSE(recorder.mentionsAnywhere("pipe"));
            EXPECT_FALSE(recorder.mentionsAnywhere("dangling"));
        }

        // A walk that enters no subfolder passes over every folder at the user's own switch, a link
        // out of the tree among them, without a word.
        TRecorder recorder { slash(tree.path()), {} };
        TFileFinderObj finder(tree.path().string(), false);
        recorder.attach(finder);
        ASSERT_TRUE(finder.FindFiles());
        EXPECT_THAT(recorder.found(), ElementsAre("file linked.txt"));
        EXPECT_THAT(recorder.skipped(), ElementsAre());
    }

    // A subfolder replaced by another folder, or by a link (to another folder, or to the very folder
    // moved away), between the listing that found it and the walk's entering it is not walked, and is
    // named as replaced: the walk enters it by its one name from the folder listed, never through a
    // link, and lists only the very folder it found.
    TEST(FileFinder, ASubfolderReplacedWhileTheWalkEntersItIsNamedAsReplaced)
    {
        // The subfolder is moved away to outside/old, and what is put in its place takes its name.
        struct TCase
        {
            const char* what;
            void (*putInPlace)(const fs::path& sub, const fs::path& outside);
        };
        const TCase cases[] = {
            { "another folder",
                [](const fs::path& sub, const fs::path& outside) { fs::rename(outside / "other", sub); } },
            { "a link to another folder",
                [](const fs::path& sub, const fs::path& outside) {
                    fs::create_directory_symlink(outside / "other", sub);
                } },
            { "a link to the folder itself",
                [](const fs::path& sub, const fs::path& outside) {
                    fs::create_directory_symlink(outside / "old", sub);
                } },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.what);
            testing::TTempFolder tree("rs-finder");
            testing::TTempFolder outside("rs-outside");
            testing::WriteBytes(tree / "sub/a.txt", "a");
            testing::WriteBytes(outside / "other/planted.txt", "p");
            TFileFinderObj finder(tree.path().string(), true);
            finder.OnFolderEnter = [&](TFileFinderObj*, const std::string& folder, int32_t, int32_t, int32_t, int32_t) {
                if (folder == slash(tree.path() / "sub")) {
                    fs::rename(tree.path() / "sub", outside.path() / "old");
                    c.putInPlace(tree.path() / "sub", outside.path());
                }
            };
            std::vector<std::string> skipped;
            finder.OnSkip = [&](TFileFinderObj*, const std::string& path, TFinderSkip why, const std::string& detail) {
                skipped.push_back(std::to_string(int(why)) + " " + path + " " + detail);
            };
            ASSERT_TRUE(finder.FindFiles());
            EXPECT_THAT(skipped,
                ElementsAre("0 " + slash(tree.path() / "sub") + " the folder was replaced by another during the run"));
            EXPECT_THAT(finder.FoundFiles, ElementsAre());
        }
    }

    // The start folder, a name from outside, that is gone, no folder or another folder by the time the
    // search looks at it again (after the first look that took it) is named with the reason, never
    // passed over; nothing in a folder that took its place is found.
    TEST(FileFinder, AStartFolderGoneOrReplacedWhenTheSearchLooksAgainIsNamed)
    {
        struct TCase
        {
            const char* what;
            bool atListing; // changed between the search's look and its listing, else before the look
            bool byFile; // replaced by a file
            bool byFolder; // replaced by another folder
            int error;
        };
        const TCase cases[] = {
            { "removed before the look", false, false, false, ENOENT },
            { "replaced by a file before the look", false, true, false, ENOTDIR },
            { "removed before the listing", true, false, false, ENOENT },
            { "replaced by another folder before the listing", true, false, true, kErrorFolderReplaced },
        };
        static std::string s_start;
        static std::string s_aside;
        static const TCase* s_case;
        static int s_calls;
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.what);
            testing::TTempFolder base("rs-finder-start");
            testing::WriteBytes(base / "start/a.txt", "a");
            testing::WriteBytes(base / "other/planted.txt", "p");
            s_start = base / "start";
            s_aside = base / "aside";
            s_case = &c;
            s_calls = 0;
            const auto change = [] {
                fs::rename(s_start, s_aside);
                if (s_case->byFile)
                    testing::WriteBytes(s_start, "f");
                else if (s_case->byFolder)
                    fs::rename(fs::path(s_aside).parent_path() / "other", s_start);
            };
            TFileFinderObj finder(s_start, true);
            if (c.atListing)
                finder.OnFolderEnter
                    = [&](TFileFinderObj*, const std::string&, int32_t, int32_t, int32_t, int32_t) { change(); };
            else
                SetFinderStartHookForTesting([](const std::string& folder) {
                    ++s_calls;
                    if (folder == s_start) {
                        fs::rename(s_start, s_aside);
                        if (s_case->byFile)
                            testing::WriteBytes(s_start, "f");
                    }
                });
            std::vector<std::string> skipped;
            finder.OnSkip = [&](TFileFinderObj*, const std::string& path, TFinderSkip why, const std::string& detail) {
                skipped.push_back(std::to_string(int(why)) + " " + path + " " + detail);
            };
            const bool searched = finder.FindFiles();
            SetFinderStartHookForTesting(nullptr);
            EXPECT_EQ(searched, c.atListing);
            EXPECT_EQ(s_calls, c.atListing ? 0 : 1);
            // Named as the user named it, whichever look found it gone or replaced.
            EXPECT_THAT(skipped, ElementsAre("0 " + s_start + " " + FileErrorText(c.error)));
            EXPECT_TRUE(finder.FoundFiles.empty());
        }
    }

    // Another program makes and removes files beside those the search takes: an entry removed right
    // after the listing returned it fails nothing where the walk would leave it out whatever it was
    // (a name the filters refuse, a folder not searched), since it is never looked at; one the walk
    // would take is named. Where the listing does not tell the kind (as some file systems' do not),
    // the look tells it, and a name the filters refuse is still named where it may have been a
    // folder to search.
    std::string g_removedAtListing;
    TEST(FileFinder, AnEntryGoneAfterTheListingFailsNothingWhereTheWalkWouldLeaveItOut)
    {
        constexpr uint32_t kExt = floExtension;
        constexpr uint32_t kSub = floSubfolder;
        struct TCase
        {
            const char* removed;
            bool subfolders;
            bool kindsUnknown;
            bool named;
            uint32_t leftOut; // what the walk says left files out, as the listing or look told it
        };
        const TCase cases[] = {
            { "other.md", true, false, false, kExt },
            { "other.md", false, false, false, kExt | kSub },
            { "a.txt", true, false, true, kExt },
            { "sub", false, false, false, kExt | kSub },
            { "sub", true, false, true, kExt },
            { "other.md", false, true, false, kExt | kSub },
            { "other.md", true, true, true, 0 }, // it may have been a folder
            { "a.txt", false, true, true, kExt | kSub },
            { "sub", false, true, false, kExt },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.removed) + (c.subfolders ? ", subfolders" : "")
                + (c.kindsUnknown ? ", kinds unknown" : ""));
            testing::TTempFolder tree("rs-finder");
            testing::WriteBytes(tree / "a.txt", "a");
            testing::WriteBytes(tree / "other.md", "o");
            testing::WriteBytes(tree / "sub/s.txt", "s");
            g_removedAtListing = tree / c.removed;
            SetListingEntryHookForTesting([](int, const char* name) {
                if (!g_removedAtListing.empty() && fs::path(g_removedAtListing).filename() == name)
                    fs::remove_all(std::exchange(g_removedAtListing, std::string()));
            });
            SetListedKindsUnknownForTesting(c.kindsUnknown);
            TFileFinderObj finder(tree.path().string(), c.subfolders);
            finder.ExtensionFilter.SetExtensions("TXT", "");
            std::vector<std::string> skipped;
            finder.OnSkip = [&](TFileFinderObj*, const std::string& path, TFinderSkip why, const std::string& detail) {
                skipped.push_back(std::to_string(int(why)) + " " + path + " " + detail);
            };
            const bool searched = finder.FindFiles();
            SetListingEntryHookForTesting(nullptr);
            SetListedKindsUnknownForTesting(false);
            ASSERT_TRUE(searched);
            if (c.named)
                EXPECT_THAT(skipped, ElementsAre("4 " + tree / c.removed + " " + FileErrorText(ENOENT)));
            else
                EXPECT_THAT(skipped, ElementsAre());
            std::vector<std::string> expected;
            if (std::string(c.removed) != "a.txt")
                expected.push_back(tree / "a.txt");
            if (c.subfolders && std::string(c.removed) != "sub")
                expected.push_back(tree / "sub/s.txt");
            EXPECT_THAT(finder.FoundFiles, UnorderedElementsAreArray(expected));
            EXPECT_EQ(finder.LeftOut, c.leftOut);
        }
    }

    // A link in the tree that another user owns is never followed to tell whether it leads out of
    // the tree: it is named with its reason, and nothing behind it is found. Links of another user
    // are root's links given to a uid no account has.
    TEST(FileFinder, AnotherUsersLinkInTheTreeIsNamedWithItsReasonAndNotFollowed)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a link of another user's is made by root";
        testing::TTempFolder tree("rs-finder");
        testing::TTempFolder outside("rs-outside");
        testing::WriteBytes(tree / "a.txt", "a");
        testing::WriteBytes(outside / "x.txt", "x");
        for (const char* name : { "file.txt", "folder" }) {
            fs::create_symlink(name[1] == 'i' ? fs::path(outside / "x.txt") : outside.path(), tree / name);
            ASSERT_EQ(::lchown((tree / name).c_str(), 12345, 12345), 0);
        }
        const std::string reason = FileErrorText(kErrorForeignFileLink);
        // Her link whose name the filters refuse reaches nothing either way (a link to a folder is
        // never walked into), so it is passed over, with subfolders searched or not; one whose name
        // they take is named.
        for (const bool filtered : { false, true }) {
            for (const bool subfolders : { true, false }) {
                SCOPED_TRACE(std::string(filtered ? "txt only" : "every file") + (subfolders ? ", subfolders" : ""));
                TFileFinderObj finder(tree.path().string(), subfolders);
                if (filtered)
                    finder.ExtensionFilter.SetExtensions("TXT", "");
                std::vector<std::string> skipped;
                finder.OnSkip
                    = [&](TFileFinderObj*, const std::string& path, TFinderSkip why, const std::string& detail) {
                          skipped.push_back(std::to_string(int(why)) + " " + path + " " + detail);
                      };
                ASSERT_TRUE(finder.FindFiles());
                if (filtered)
                    EXPECT_THAT(skipped, ElementsAre("4 " + tree / "file.txt" + " " + reason));
                else
                    EXPECT_THAT(skipped,
                        UnorderedElementsAre(
                            "4 " + tree / "file.txt" + " " + reason, "4 " + tree / "folder" + " " + reason));
                EXPECT_THAT(finder.FoundFiles, ElementsAre(tree / "a.txt"));
            }
        }
    }

    // Runs the finder over the tree as a user that may not list the locked folder nor read one file,
    // and tells whether it ended with exactly the expected files and named both it passed over. Root
    // may list every folder, so as root the walk runs in a child process that gives up root first.
    TEST(FileFinder, AFolderThatCannotBeListedAndAFileThatCannotBeReadAreNamed)
    {
        testing::TTempFolder tree("rs-finder");
        testing::WriteBytes(tree / "open/a.txt", "a");
        testing::WriteBytes(tree / "locked/b.txt", "b");
        testing::WriteBytes(tree / "z.txt", "z");
        testing::WriteBytes(tree / "closed.txt", "c");
        testing::WriteBytes(tree / "listonly/d.txt", "d");
        fs::permissions(tree.path() / "closed.txt", fs::perms::none);
        fs::permissions(tree.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(tree.path() / "open", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(tree.path() / "open/a.txt", fs::perms::owner_all | fs::perms::others_read);
        fs::permissions(tree.path() / "z.txt", fs::perms::owner_all | fs::perms::others_read);
        fs::permissions(tree.path() / "locked", fs::perms::none);
        // A folder the user may list but not search: its entries cannot be looked at, and are named.
        fs::permissions(tree.path() / "listonly", fs::perms::owner_read | fs::perms::others_read);

        const auto walk = [&]() {
            TFileFinderObj finder(tree.path().string(), true);
            finder.OnlyTextFiles = true;
            int enters = 0;
            finder.OnFolderEnter
                = [&](TFileFinderObj*, const std::string&, int32_t, int32_t, int32_t, int32_t) { ++enters; };
            TStrArray skipped;
            finder.OnSkip = [&](TFileFinderObj*, const std::string& path, TFinderSkip why, const std::string& detail) {
                skipped.push_back(std::to_string(int(why)) + " " + path + " " + detail);
            };
            if (!finder.FindFiles())
                return false;
            std::sort(finder.FoundFiles.begin(), finder.FoundFiles.end());
            std::sort(skipped.begin(), skipped.end());
            return enters == 4 && finder.FoundFiles == TStrArray({ tree / "open/a.txt", tree / "z.txt" })
                && skipped
                == TStrArray(
                    { "0 " + tree / "locked/" + " Permission denied", "1 " + tree / "closed.txt" + " Permission denied",
                        "4 " + tree / "listonly/d.txt" + " Permission denied" });
        };

        if (::geteuid() != 0) {
            EXPECT_TRUE(walk());
            return;
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            ::_exit(walk() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 2)
            GTEST_SKIP() << "cannot give up root here";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    // The text test reads only the file the listing looked at: one renamed into its place after the
    // folder was listed and before its test (here: once the search is done with the entry before it)
    // is not read, and is named as not readable, as changed; the file the listing saw is found.
    TEST(FileFinder, TheTextTestReadsOnlyTheFileTheListingSaw)
    {
        testing::TTempFolder tree("rs-finder");
        testing::TTempFolder outside("rs-finder");
        testing::WriteBytes(tree / "a.txt", "a");
        testing::WriteBytes(tree / "b.txt", "b");
        testing::WriteBytes(outside / "other.txt", "other text");
        TFileFinderObj finder(tree.path().string(), true);
        finder.OnlyTextFiles = true;
        std::string swapped;
        finder.OnEntry
            = [&](TFileFinderObj*, const std::string&, int32_t, int32_t, int32_t, int32_t, const std::string& path) {
                  if (!swapped.empty())
                      return;
                  swapped = path == tree / "a.txt" ? tree / "b.txt" : tree / "a.txt";
                  fs::rename(outside / "other.txt", swapped);
              };
        TStrArray skipped;
        finder.OnSkip = [&](TFileFinderObj*, const std::string& path, TFinderSkip why, const std::string& detail) {
            skipped.push_back(std::to_string(int(why)) + " " + path + " " + detail);
        };
        ASSERT_TRUE(finder.FindFiles());
        ASSERT_FALSE(swapped.empty());
        const std::string kept = swapped == tree / "a.txt" ? tree / "b.txt" : tree / "a.txt";
        EXPECT_EQ(finder.FoundFiles, TStrArray({ kept }));
        EXPECT_EQ(skipped,
            TStrArray(
                { std::to_string(int(fsFileNotReadable)) + " " + swapped + " " + FileErrorText(kErrorFileChanged) }));
    }

} // namespace
} // namespace rs
