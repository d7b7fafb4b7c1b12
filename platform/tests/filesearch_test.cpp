// Folder listing for the file searches: the record of each kind of entry, the packed local time,
// and the refusals that keep a walk inside its tree.
#include "platform/FileSearch.h"

#include "platform/FileErrors.h"
#include "platform/HeldFolders.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace rs {
namespace {

    namespace fs = std::filesystem;

    // The owner of another user's links in these tests: a uid no account has, which only root can
    // give a link.
    constexpr uid_t kOtherUser = 12345;

    // A link at path to target that belongs to owner.
    void MakeLinkOf(uid_t owner, const std::string& target, const std::string& path)
    {
        fs::create_symlink(target, path);
        ASSERT_EQ(::lchown(path.c_str(), owner, owner), 0);
    }

    const TSearchRec* byName(const std::vector<TSearchRec>& entries, const std::string& name)
    {
        const auto found
            = std::find_if(entries.begin(), entries.end(), [&](const TSearchRec& rec) { return rec.Name == name; });
        return found == entries.end() ? nullptr : &*found;
    }

    time_t localSeconds(int year, int month, int day, int hour, int minute, int second)
    {
        struct tm parts
        {
        };
        parts.tm_year = year - 1900;
        parts.tm_mon = month - 1;
        parts.tm_mday = day;
        parts.tm_hour = hour;
        parts.tm_min = minute;
        parts.tm_sec = second;
        parts.tm_isdst = -1;
        return ::mktime(&parts);
    }

    void setTime(const std::string& path, time_t when)
    {
        const struct utimbuf times
        {
            when, when
        };
        ASSERT_EQ(::utime(path.c_str(), &times), 0);
    }

    TEST(ListFolder, DescribesEveryKindOfEntry)
    {
        testing::TTempFolder folder("rs-search");
        testing::WriteBytes(folder / "plain.txt", "12345");
        testing::WriteBytes(folder / ".hidden", "");
        testing::WriteBytes(folder / "locked.txt", "x");
        fs::permissions(folder / "locked.txt", fs::perms::owner_read | fs::perms::group_read);
        fs::create_directory(folder / "sub");
        fs::create_symlink(folder / "plain.txt", folder.path() / "to-file");
        fs::create_directory_symlink(folder.path() / "sub", folder.path() / "to-sub");
        fs::create_symlink("missing", folder.path() / "dangling");
        ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0644), 0);

        std::vector<TSearchRec> entries;
        TFolderIdentity identity;
        ASSERT_TRUE(ListNamedFolder(folder.path().string(), entries, identity));
        EXPECT_EQ(entries.size(), 8u);
        EXPECT_FALSE(byName(entries, "."));
        EXPECT_FALSE(byName(entries, ".."));

        const struct
        {
            const char* name;
            TSearchRecKind kind;
            bool hidden, readOnly, link;
            int64_t size;
        } cases[] = {
            { "plain.txt", srFile, false, false, false, 5 },
            { ".hidden", srFile, true, false, false, 0 },
            { "locked.txt", srFile, false, true, false, 1 }, // the owner's bit, for root as well
            { "sub", srFolder, false, false, false, 0 },
            { "to-file", srFile, false, false, true, 5 }, // the size of what the link leads to
            { "to-sub", srFolder, false, false, true, 0 },
            { "dangling", srOther, false, false, true, 0 },
            { "pipe", srOther, false, false, false, 0 },
        };
        for (const auto& c : cases) {
            const TSearchRec* rec = byName(entries, c.name);
            ASSERT_NE(rec, nullptr) << c.name;
            EXPECT_EQ(rec->Kind, c.kind) << c.name;
            EXPECT_EQ(rec->IsDirectory, c.kind == srFolder) << c.name;
            EXPECT_EQ(rec->IsHidden, c.hidden) << c.name;
            EXPECT_EQ(rec->IsReadOnly, c.readOnly) << c.name;
            EXPECT_EQ(rec->IsLink, c.link) << c.name;
            EXPECT_EQ(rec->Size, c.size) << c.name;
        }
        // The folder and the link to it lead to the same identity, which is what the walk compares.
        EXPECT_EQ(byName(entries, "sub")->Inode, byName(entries, "to-sub")->Inode);
        EXPECT_NE(byName(entries, "plain.txt")->LastWriteTime, 0);
    }

    // Another program removes what the listing is at: a folder removed after it was opened (whose
    // listing the C library reads as one that ends) is gone, never empty; an entry removed between
    // the folder's read and its look is named as gone, never passed over as if it had not been there.
    std::string g_removeOnLook;
    TEST(ListFolder, SaysThatAFolderOrAnEntryRemovedWhileListedIsGone)
    {
        testing::TTempFolder folder("rs-search");
        fs::create_directory(folder / "gone");
        std::vector<TSearchRec> entries;
        TFolderIdentity identity;
        int error = 0;
        TFileDescriptor gone(::open((folder / "gone").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(gone.IsOpen());
        ASSERT_EQ(::rmdir((folder / "gone").c_str()), 0);
        EXPECT_FALSE(ListOpenFolder(std::move(gone), nullptr, entries, identity, &error));
        EXPECT_EQ(error, ENOENT);

        testing::WriteBytes(folder / "a.txt", "a");
        testing::WriteBytes(folder / "b.txt", "b");
        g_removeOnLook = "a.txt";
        SetListingEntryHookForTesting([](int at, const char* name) {
            if (name == g_removeOnLook)
                (void)::unlinkat(at, name, 0);
        });
        const bool listed = ListNamedFolder(folder.path(), entries, identity, &error);
        SetListingEntryHookForTesting(nullptr);
        ASSERT_TRUE(listed);
        ASSERT_NE(byName(entries, "a.txt"), nullptr);
        EXPECT_EQ(byName(entries, "a.txt")->LookError, ENOENT);
        ASSERT_NE(byName(entries, "b.txt"), nullptr);
        EXPECT_EQ(byName(entries, "b.txt")->LookError, 0);
        EXPECT_EQ(byName(entries, "b.txt")->Kind, srFile);
    }

    // The listing's caller may pass an entry over by its name and listed kind before it is looked at:
    // such an entry is never looked at, so one removed meanwhile fails nothing, and another user's
    // link is not judged. The kind is the listing's own, or, where the file system's listing does
    // not tell it, the look at the entry as it is (nothing where that look failed).
    std::string g_removedBeforeLook;
    TEST(ListFolder, PassesOverUnlookedWhatTheCallerLeavesOut)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a link of another user's is made by root";
        for (const bool kindsUnknown : { false, true }) {
            SCOPED_TRACE(kindsUnknown ? "kinds unknown" : "kinds listed");
            testing::TTempFolder folder("rs-search");
            testing::WriteBytes(folder / "file.txt", "a");
            testing::WriteBytes(folder / "gone.md", "g");
            testing::WriteBytes(folder / "gone.txt", "g");
            fs::create_directory(folder / "sub");
            ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
            MakeLinkOf(kOtherUser, folder / "file.txt", folder / "hers.md");
            g_removedBeforeLook = "gone";
            SetListingEntryHookForTesting([](int at, const char* name) {
                if (std::string(name).starts_with(g_removedBeforeLook))
                    (void)::unlinkat(at, name, 0);
            });
            SetListedKindsUnknownForTesting(kindsUnknown);
            std::map<std::string, TListedKind> asked;
            const TPassOverUnlooked passOver = [&](const std::string& name, TListedKind kind) -> uint32_t {
                asked[name] = kind;
                return name.ends_with(".md") ? 7 : 0;
            };
            std::vector<TSearchRec> entries;
            TFolderIdentity identity;
            int error = 0;
            const bool listed = ListNamedFolder(folder.path(), entries, identity, &error, nullptr, nullptr, &passOver);
            SetListingEntryHookForTesting(nullptr);
            SetListedKindsUnknownForTesting(false);
            ASSERT_TRUE(listed) << error;
            const TListedKind gone = kindsUnknown ? lkUnknown : lkFile;
            EXPECT_EQ(asked,
                (std::map<std::string, TListedKind> { { "file.txt", lkFile }, { "gone.md", gone }, { "gone.txt", gone },
                    { "sub", lkFolder }, { "pipe", lkOther }, { "hers.md", lkLink } }));
            for (const char* name : { "gone.md", "hers.md" }) {
                ASSERT_NE(byName(entries, name), nullptr) << name;
                EXPECT_EQ(byName(entries, name)->PassedOver, 7u) << name;
                EXPECT_EQ(byName(entries, name)->LookError, 0) << name;
                EXPECT_EQ(byName(entries, name)->Kind, srOther) << name;
            }
            ASSERT_NE(byName(entries, "gone.txt"), nullptr);
            EXPECT_EQ(byName(entries, "gone.txt")->LookError, ENOENT);
            ASSERT_NE(byName(entries, "file.txt"), nullptr);
            EXPECT_EQ(byName(entries, "file.txt")->Kind, srFile);
            EXPECT_EQ(byName(entries, "file.txt")->PassedOver, 0u);
        }
    }

    // A look that finds nothing says so by ENOENT or ENOTDIR; a link whose end lies in a loop leads
    // nowhere, as a dangling one does.
    TEST(GetNamedSearchRec, TellsWhyNothingWasFound)
    {
        testing::TTempFolder folder("rs-search");
        testing::WriteBytes(folder / "file", "x");
        fs::create_symlink("loop", folder.path() / "loop");
        fs::create_symlink("gone", folder.path() / "dangling");
        TSearchRec rec;
        int error = 0;
        EXPECT_FALSE(GetNamedSearchRec(folder / "missing", rec, &error));
        EXPECT_EQ(error, ENOENT);
        EXPECT_TRUE(NothingThere(error));
        EXPECT_FALSE(GetNamedSearchRec(folder / "file/x", rec, &error));
        EXPECT_EQ(error, ENOTDIR);
        EXPECT_TRUE(NothingThere(error));
        EXPECT_FALSE(NothingThere(EACCES));
        for (const char* link : { "loop", "dangling" }) {
            ASSERT_TRUE(GetNamedSearchRec(folder / link, rec, &error)) << link;
            EXPECT_EQ(rec.Kind, srOther) << link;
            EXPECT_EQ(rec.LookError, 0) << link;
        }
        // A name followed by "/" asks for a folder: a file is none, a link that leads nowhere finds
        // nothing, and a link to a folder is that folder, as the system's own look takes it.
        EXPECT_FALSE(GetNamedSearchRec(folder / "file/", rec, &error));
        EXPECT_EQ(error, ENOTDIR);
        EXPECT_FALSE(GetNamedSearchRec(folder / "dangling/", rec, &error));
        EXPECT_EQ(error, ENOENT);
        fs::create_directory(folder.path() / "sub");
        fs::create_symlink("sub", folder.path() / "toSub");
        ASSERT_TRUE(GetNamedSearchRec(folder / "toSub/", rec, &error));
        EXPECT_EQ(rec.Kind, srFolder);
        EXPECT_FALSE(rec.IsLink);
        EXPECT_EQ(rec.Name, "toSub");
    }

    // The file a name leads to is opened for reading only as the file its look saw: one put in its
    // place between the look and the open (another file, or a link to the very file looked at) is
    // refused unread as changed.
    std::string g_swapPath;
    std::string g_swapWith;
    void SwapAfterTheLook(THeldStep step, const std::string& path)
    {
        if (step != THeldStep::LookedAt || path != g_swapPath)
            return;
        g_swapPath.clear();
        if (g_swapWith == "link") {
            ASSERT_EQ(::rename(path.c_str(), (path + ".moved").c_str()), 0);
            ASSERT_EQ(::symlink((path + ".moved").c_str(), path.c_str()), 0);
        } else {
            ASSERT_EQ(::rename(g_swapWith.c_str(), path.c_str()), 0);
        }
    }

    TEST(OpenNamedForReading, OpensOnlyTheFileItsLookSaw)
    {
        testing::TTempFolder folder("rs-search");
        for (const char* swap : { "another file", "link" }) {
            SCOPED_TRACE(swap);
            const std::string path = folder / (std::string(swap) + ".txt");
            testing::WriteBytes(path, "looked at");
            testing::WriteBytes(folder / "other.txt", "other");
            g_swapPath = path;
            g_swapWith = std::string_view(swap) == "link" ? "link" : folder / "other.txt";
            SetHeldStepHookForTesting(&SwapAfterTheLook);
            TFileDescriptor fd;
            struct stat info
            {
            };
            const int error = OpenNamedForReading(path, fd, info);
            SetHeldStepHookForTesting(nullptr);
            EXPECT_TRUE(g_swapPath.empty()) << "the swap was not made";
            EXPECT_EQ(error, kErrorFileChanged) << std::strerror(error);
            EXPECT_FALSE(fd.IsOpen());
        }
    }

    // Every look at and open of a name from outside walks it by the rule of links: the user's own
    // links and root's are followed, another user's link at the name or on its way refuses the name
    // with its reason and nothing behind it is looked at, listed or read; a name that leads nowhere
    // says so. Links of another user are root's links given to a uid no account has.
    TEST(NamedLooks, EveryMemberOfTheDoorKeepsTheRuleOfLinks)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a link of another user's is made by root";
        testing::TTempFolder folder("rs-named-looks");
        const std::string base = folder.path().string();
        fs::create_directories(base + "/tree/sub");
        fs::create_directories(base + "/evil/deep");
        testing::WriteBytes(base + "/tree/sub/f.txt", "f");
        testing::WriteBytes(base + "/evil/x.txt", "x");
        const auto link = [&](const std::string& target, const std::string& name, uid_t owner) {
            MakeLinkOf(owner, target, base + "/" + name);
        };
        link("../evil", "tree/foreignFolder", kOtherUser);
        link("../evil/x.txt", "tree/foreign.txt", kOtherUser);
        link("../evil", "tree/ownFolder", ::geteuid());
        link("sub/f.txt", "tree/own.txt", ::geteuid());
        link("../evil/x.txt", "tree/outside.txt", ::geteuid());
        struct TCase
        {
            const char* name;
            int error; // 0: found, ENOENT: nothing there, else the refusal
            bool folder;
            bool insideTree;
        };
        const TCase cases[] = {
            { "tree/sub/f.txt", 0, false, true },
            { "tree/own.txt", 0, false, true },
            { "tree/ownFolder", 0, true, false },
            { "tree/outside.txt", 0, false, false },
            { "tree/sub", 0, true, true },
            { "tree/foreign.txt", kErrorForeignFileLink, false, false },
            { "tree/foreignFolder", kErrorForeignFileLink, false, false },
            { "tree/foreignFolder/x.txt", kErrorForeignLink, false, false },
            { "tree/foreignFolder/deep", kErrorForeignLink, false, false },
            { "tree/missing.txt", ENOENT, false, false },
        };
        struct stat tree
        {
        };
        ASSERT_EQ(::stat((base + "/tree").c_str(), &tree), 0);
        const TFolderIdentity treeIdentity { uint64_t(tree.st_dev), uint64_t(tree.st_ino) };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = base + "/" + c.name;
            struct stat info
            {
            };
            EXPECT_EQ(LookAtNamed(path, info), c.error);
            EXPECT_EQ(FolderExists(path), c.error == 0 && c.folder);
            TFileDescriptor fd;
            EXPECT_EQ(OpenNamedForReading(path, fd, info), c.error);
            EXPECT_EQ(fd.IsOpen(), c.error == 0 && !c.folder);
            std::vector<TSearchRec> entries;
            TFolderIdentity identity;
            int error = 0;
            EXPECT_EQ(ListNamedFolder(path, entries, identity, &error), c.error == 0 && c.folder);
            EXPECT_EQ(error, c.error == 0 ? (c.folder ? 0 : ENOTDIR) : c.error);
            TNamedEnd end;
            EXPECT_EQ(NamedEndOf(path, end), c.error);
            bool inside = true;
            EXPECT_EQ(NamedLeadsInto(path, treeIdentity, inside), c.error);
            EXPECT_EQ(inside, c.insideTree);
            // The first look: a refused way says why before anything at the name is seen; a name
            // that is itself a refused link is found as one, with its reason.
            TSearchRec rec;
            error = 0;
            const bool found = GetNamedSearchRec(path, rec, &error);
            if (c.error == 0) {
                ASSERT_TRUE(found);
                EXPECT_EQ(rec.Kind, c.folder ? srFolder : srFile);
                EXPECT_EQ(rec.LookError, 0);
                EXPECT_EQ(rec.Device, uint64_t(info.st_dev));
                EXPECT_EQ(rec.Inode, uint64_t(info.st_ino));
            } else if (c.error == kErrorForeignFileLink) {
                ASSERT_TRUE(found);
                EXPECT_TRUE(rec.IsLink);
                EXPECT_EQ(rec.Kind, srOther);
                EXPECT_EQ(rec.LookError, c.error);
            } else {
                EXPECT_FALSE(found);
                EXPECT_EQ(error, c.error);
            }
        }
        // The tree's own folder is inside it, reached through a link as by its own name.
        bool inside = false;
        link("tree", "toTree", ::geteuid());
        EXPECT_EQ(NamedLeadsInto(base + "/toTree", treeIdentity, inside), 0);
        EXPECT_TRUE(inside);
        EXPECT_EQ(testing::ReadBytes(base + "/evil/x.txt"), "x");
    }

    // A listing looks at each entry as it is first: another user's link is found as her link, with
    // the rule's reason, whatever it leads to (a file, a folder, a pipe, a device or nothing), so
    // that a search names it; nothing behind it is looked at. The running user's and root's links
    // are followed by the same rule: to what they lead to, to nothing (a dangling link, quiet as
    // before), or to the reason of another user's link on their way.
    TEST(ListFolder, FindsAnotherUsersLinkAsItIsWhateverItLeadsTo)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a link of another user's is made by root";
        testing::TTempFolder folder("rs-search-links");
        const std::string base = folder.path().string();
        fs::create_directories(base + "/tree");
        fs::create_directories(base + "/evil");
        testing::WriteBytes(base + "/evil/x.txt", "x");
        ASSERT_EQ(::mkfifo((base + "/evil/pipe").c_str(), 0600), 0);
        const auto link = [&](const std::string& target, const std::string& name, uid_t owner) {
            MakeLinkOf(owner, target, base + "/tree/" + name);
        };
        const struct
        {
            const char* name;
            const char* target;
            bool foreign;
            TSearchRecKind kind;
            int error;
        } cases[] = {
            { "hersToFile", "../evil/x.txt", true, srOther, kErrorForeignFileLink },
            { "hersToFolder", "../evil", true, srOther, kErrorForeignFileLink },
            { "hersToPipe", "../evil/pipe", true, srOther, kErrorForeignFileLink },
            { "hersToDevice", "/dev/null", true, srOther, kErrorForeignFileLink },
            { "hersToNothing", "../evil/none", true, srOther, kErrorForeignFileLink },
            { "ownToFile", "../evil/x.txt", false, srFile, 0 },
            { "ownToFolder", "../evil", false, srFolder, 0 },
            { "ownToPipe", "../evil/pipe", false, srOther, 0 },
            { "ownToNothing", "../evil/none", false, srOther, 0 },
            { "ownThroughHers", "hersToFolder/x.txt", false, srOther, kErrorForeignLink },
        };
        for (const auto& c : cases)
            link(c.target, c.name, c.foreign ? kOtherUser : ::geteuid());
        std::vector<TSearchRec> entries;
        TFolderIdentity identity;
        ASSERT_TRUE(ListNamedFolder(base + "/tree", entries, identity));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const TSearchRec* rec = byName(entries, c.name);
            ASSERT_NE(rec, nullptr);
            EXPECT_TRUE(rec->IsLink);
            EXPECT_EQ(rec->Kind, c.kind);
            EXPECT_EQ(rec->LookError, c.error);
        }
    }

    TEST(FileTimeToPackedLocal, StepsOfTwoSecondsAndTimesBefore1980)
    {
        testing::TTempFolder folder("rs-search");
        const struct
        {
            int year, month, day, hour, minute, second, expectedSecond;
        } cases[] = {
            { 2021, 3, 4, 5, 6, 7, 6 },
            { 2021, 3, 4, 5, 6, 8, 8 },
            { 1975, 6, 1, 12, 0, 59, 58 },
            { 1969, 12, 31, 23, 59, 59, 58 },
        };
        for (const auto& c : cases) {
            const std::string path = folder / "timed.txt";
            testing::WriteBytes(path, "t");
            setTime(path, localSeconds(c.year, c.month, c.day, c.hour, c.minute, c.second));
            std::vector<TSearchRec> entries;
            TFolderIdentity identity;
            ASSERT_TRUE(ListNamedFolder(folder.path().string(), entries, identity));
            ASSERT_EQ(entries.size(), 1u);
            const TDateTimeParts parts = DecodeDateTime(entries[0].Time);
            EXPECT_EQ(parts.Year, c.year);
            EXPECT_EQ(parts.Month, c.month);
            EXPECT_EQ(parts.Day, c.day);
            EXPECT_EQ(parts.Hour, c.hour);
            EXPECT_EQ(parts.Minute, c.minute);
            EXPECT_EQ(parts.Second, c.expectedSecond) << c.year;
        }
    }

} // namespace
} // namespace rs
