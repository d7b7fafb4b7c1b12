// The two rules of the conversion run that decide over files besides the one converted: the target
// claim (no result overwrites another result of the run, or a source still to be read) and the
// delete-source rule (the source goes only when it is another file than the result and is still
// the file that was read).
#include "app/KVLConversionDriver.h"

#include "testsupport/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace rs {
namespace {

    using namespace rs::testing;

    TEST(TTargetClaims, ANewTargetIsClaimedUnderEverySpellingOfItsFolderAndSourcesUntilTheyAreRead)
    {
        TTempFolder folder("rs-claims");
        std::filesystem::create_directory(folder / "out");
        std::filesystem::create_directory_symlink(folder / "out", folder / "link");
        WriteBytes(folder / "a.txt", "a");
        const TFileIdentity source = *FileIdentityOf(folder / "a.txt");
        TTargetClaims claims;
        claims.AddSource(source);
        claims.AddSource(source); // two items convert the same file

        // A new file's name in the folder, claimed while its result waits in a group.
        const TTargetClaims::TTarget fresh = claims.Look(folder / "out/new.txt", std::nullopt);
        EXPECT_FALSE(claims.Taken(fresh));
        claims.Claim(fresh);
        EXPECT_TRUE(claims.Taken(claims.Look(folder / "link/new.txt", std::nullopt)));
        EXPECT_FALSE(claims.Taken(claims.Look(folder / "link/other.txt", std::nullopt)));

        // A source is protected until the last item that reads it is reached.
        const auto asTarget = [&] { return claims.Look(folder / "a.txt", source); };
        EXPECT_TRUE(claims.Taken(asTarget()));
        claims.SourceReached(source);
        EXPECT_TRUE(claims.Taken(asTarget()));
        claims.SourceReached(source);
        EXPECT_FALSE(claims.Taken(asTarget()));

        // A claim by name stays for the run; a claim by identity ends with its group's commit (the
        // identity may then be given to a new file), while a written target stays taken.
        claims.GroupCommitted();
        EXPECT_TRUE(claims.Taken(fresh));
        TTargetClaims byIdentity;
        const TTargetClaims::TTarget existing = byIdentity.Look(folder / "a.txt", source);
        byIdentity.Claim(existing);
        EXPECT_TRUE(byIdentity.Taken(existing));
        byIdentity.GroupCommitted();
        EXPECT_FALSE(byIdentity.Taken(existing));
        byIdentity.Written(folder / "a.txt", source);
        EXPECT_TRUE(byIdentity.Taken(byIdentity.Look(folder / "a.txt", source)));
    }

    TEST(TTargetClaims, EachOfManySourcesIsProtectedUntilItsLastItemIsReached)
    {
        // Sources in the list's order, not sorted, some converted by several items; reached in that
        // order, each stays taken exactly while an item of it is still to come.
        std::vector<TFileIdentity> items;
        for (uint64_t i = 0; i < 3000; ++i)
            items.push_back({ 1 + i % 3, (i * 7919) % 1000 });
        TTargetClaims claims;
        std::map<TFileIdentity, int32_t> toCome;
        for (const TFileIdentity& id : items) {
            claims.AddSource(id);
            ++toCome[id];
        }
        const auto taken = [&](const TFileIdentity& id) {
            return claims.Taken(claims.Look("/any/name", id)) != TTargetClaims::claimNone;
        };
        for (size_t k = 0; k < items.size(); ++k) {
            claims.SourceReached(items[k]);
            --toCome[items[k]];
            if (k % 97 != 0)
                continue;
            for (const auto& [id, count] : toCome) {
                ASSERT_EQ(taken(id), count > 0) << "after item " << k;
            }
        }
        EXPECT_FALSE(taken({ 9, 9 }));

        // The run's results stay taken to its end, however many there are.
        for (uint64_t i = 0; i < 5000; ++i)
            claims.Written("/any/name", { 5, i * 3 });
        for (uint64_t i = 0; i < 15000; ++i)
            ASSERT_EQ(taken({ 5, i }), i % 3 == 0) << i;
        EXPECT_FALSE(taken({ 0, 0 }));
        claims.Written("/any/name", { 0, 0 });
        EXPECT_TRUE(taken({ 0, 0 }));
    }

    TEST(MayDeleteSource, OnlyAnotherFileThanTheResultThatIsStillTheFileRead)
    {
        TTempFolder folder("rs-delete-rule");
        const std::string source = folder / "in.txt";
        const std::string target = folder / "out.txt";
        const struct
        {
            const char* what;
            std::string target; // the path the result was written to
            bool replaceSource; // another file took the source's path after it was read
            bool removeTarget; // the result is gone again
            bool deleted;
            const char* kept; // why the source is kept, where it is another file than the result
        } cases[] = {
            { "a result in another file", target, false, false, true, "" },
            { "the source's own path", source, false, false, false, nullptr },
            { "another spelling of the source's path", folder / "./in.txt", false, false, false, nullptr },
            { "a link to the source", folder / "link.txt", false, false, false, nullptr },
            { "a source replaced since it was read", target, true, false, false, "another file has taken its name" },
            { "a result that is gone", target, false, true, false, "its result is gone" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            std::filesystem::remove(source);
            std::filesystem::remove(target);
            std::filesystem::remove(folder / "link.txt");
            WriteBytes(source, "text");
            std::filesystem::create_symlink(source, folder / "link.txt");
            const std::optional<TFileIdentity> read = FileIdentityOf(source);
            if (c.replaceSource) {
                // The new file is made before the old one goes, so that it cannot get its inode.
                WriteBytes(folder / "new.txt", "new");
                std::filesystem::rename(folder / "new.txt", source);
            }
            if (c.target == target)
                WriteBytes(target, "result");
            const TWrittenFiles files = LookAfterWrite(source, c.target, std::nullopt);
            if (c.removeTarget)
                std::filesystem::remove(target);
            EXPECT_EQ(MayDeleteSource(files, c.target, read), c.deleted);
            EXPECT_EQ(files.sameFile, c.kept == nullptr);
            if (c.kept) {
                EXPECT_EQ(SourceKeptBecause(files, c.target, read), c.kept);
            }
        }
    }

} // namespace
} // namespace rs
