// The two rules of the conversion run that decide over files besides the one converted: the target
// claim (no result overwrites another result of the run, or a source still to be read) and the
// delete-source rule (the source goes only when it is another file than the result, is still the
// file that was read, as it was read, and its result's name still leads to the file written).
#include "app/KVLConversionDriver.h"

#include "platform/SafeFile.h"
#include "testsupport/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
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

    // What a write of result from the source tells the rule: the source read now, whole, and the
    // result written now. A clock not known has the rule compare the source's bytes as well.
    TWriteMade WriteMadeNow(const std::string& source, const std::string& target, const std::string& result)
    {
        TWriteMade made;
        std::optional<TFileReader> reader = TFileReader::Open(source);
        EXPECT_TRUE(reader.has_value());
        if (!reader)
            return made;
        (void)reader->ReadToEnd();
        made.source = TSourceAtCommit { reader->ReadState(), {} };
        WriteBytes(target, result);
        uint64_t size = 0;
        made.file = FileIdentityOf(target, &size);
        made.size = size;
        return made;
    }

    TEST(MayDeleteSource, OnlyAnotherFileThanTheResultStillAsReadWhileItsResultIsTheFileWritten)
    {
        TTempFolder folder("rs-delete-rule");
        const std::string source = folder / "in.txt";
        const std::string target = folder / "out.txt";
        // What becomes of the files after the write, before the look that decides.
        enum TAfter {
            afterNothing,
            afterSourceReplaced, // another file takes the source's name
            afterSourceAppended,
            afterSourceCut,
            afterSourceSameSizeNewBytes, // rewritten in place, its size kept
            afterResultRemoved,
            afterResultReplaced, // another file is renamed over the result
            afterResultCut,
            afterResultLinked, // the result moves aside, and a link to it takes its name
            afterNotTold, // the converter told neither what it read nor what it wrote
        };
        const struct
        {
            const char* what;
            std::string target; // the path the result was written to
            TAfter after;
            const char* kept; // why the source is kept ("" deleted), where it is another file than the result
        } cases[] = {
            { "a result in another file", target, afterNothing, "" },
            { "the source's own path", source, afterNothing, nullptr },
            { "another spelling of the source's path", folder / "./in.txt", afterNothing, nullptr },
            { "a link to the source", folder / "link.txt", afterNothing, nullptr },
            { "a source replaced since it was read", target, afterSourceReplaced, "another file has taken its name" },
            { "a source appended to", target, afterSourceAppended, kKeptSourceChanged },
            { "a source cut", target, afterSourceCut, kKeptSourceChanged },
            { "a source rewritten to its size", target, afterSourceSameSizeNewBytes, kKeptSourceChanged },
            { "a result that is gone", target, afterResultRemoved, "its result is gone" },
            { "a result replaced", target, afterResultReplaced, kKeptResultReplaced },
            { "a result cut", target, afterResultCut, kKeptResultReplaced },
            { "a result made a link to the file written", target, afterResultLinked, kKeptResultReplaced },
            { "a write that tells nothing", target, afterNotTold, kKeptWriteNotKnown },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            for (const char* name : { "in.txt", "out.txt", "link.txt", "aside.txt" })
                std::filesystem::remove(folder / name);
            WriteBytes(source, "text\n");
            std::filesystem::create_symlink(source, folder / "link.txt");
            const std::optional<TFileIdentity> found = FileIdentityOf(source);
            TWriteMade made = c.target == target ? WriteMadeNow(source, target, "result\n") : TWriteMade {};
            switch (c.after) {
            case afterNothing:
                break;
            case afterSourceReplaced:
                // The new file is made before the old one goes, so that it cannot get its inode.
                WriteBytes(folder / "new.txt", "new");
                std::filesystem::rename(folder / "new.txt", source);
                break;
            case afterSourceAppended:
                WriteBytes(source, "text\nmore\n");
                break;
            case afterSourceCut:
                std::filesystem::resize_file(source, 2);
                break;
            case afterSourceSameSizeNewBytes:
                WriteBytes(source, "TEXT\n");
                break;
            case afterResultRemoved:
                std::filesystem::remove(target);
                break;
            case afterResultReplaced:
                WriteBytes(folder / "other.txt", "result\n");
                std::filesystem::rename(folder / "other.txt", target);
                break;
            case afterResultCut:
                std::filesystem::resize_file(target, 0);
                break;
            case afterResultLinked:
                std::filesystem::rename(target, folder / "aside.txt");
                std::filesystem::create_symlink(folder / "aside.txt", target);
                break;
            case afterNotTold:
                made = {};
                break;
            }
            const TWrittenFiles files = LookAfterWrite(source, c.target, made.file);
            EXPECT_EQ(MayDeleteSource(files, source, c.target, found, made), c.kept != nullptr && *c.kept == '\0');
            EXPECT_EQ(files.sameFile, c.kept == nullptr);
            if (c.kept) {
                EXPECT_EQ(SourceKeptBecause(files, source, c.target, found, made), c.kept);
            }
        }
    }

} // namespace
} // namespace rs
