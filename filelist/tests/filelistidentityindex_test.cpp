// The list's index from a file's identity to its items: it must name exactly the items that now lead
// to a file, whatever moved them since they were recorded (sorting, removals), as a scan of the
// items would, including several items of one file (hard links) and identities that share a hash.
#include "filelist/FileListIdentityIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace rs {
namespace {

    using TIdentity = TFileListIdentityIndex::TIdentity;

    // A list's items as far as the index sees them: an identity, or none (a folder).
    struct TItems
    {
        std::vector<std::optional<TIdentity>> ids;
        TFileListIdentityIndex index;

        TFileListIdentityIndex::TIdentityAt At() const
        {
            return [this](size_t at) { return ids[at]; };
        }
        void Add(const std::optional<TIdentity>& id)
        {
            ids.push_back(id);
            if (id)
                index.Add(ids.size() - 1, *id, ids.size(), At());
        }
        std::vector<size_t> Scan(const TIdentity& id) const
        {
            std::vector<size_t> found;
            for (size_t i = 0; i < ids.size(); ++i)
                if (ids[i] == id)
                    found.push_back(i);
            return found;
        }
        std::vector<size_t> Look(const TIdentity& id)
        {
            std::vector<size_t> found = index.PositionsOf(id, ids.size(), At());
            std::sort(found.begin(), found.end());
            return found;
        }
    };

    TEST(FileListIdentityIndex, NamesTheItemsOfAFileThroughAddsSortsAndRemovals)
    {
        std::mt19937_64 random(66);
        for (int round = 0; round < 40; ++round) {
            TItems items;
            // Few devices and inodes, so that files have several items (hard links) now and then.
            const uint64_t inodes = 20 + random() % 3000;
            const auto someId = [&] { return TIdentity { random() % 3, 1 + random() % inodes }; };
            for (int step = 0; step < 3000; ++step) {
                const uint64_t what = random() % 100;
                if (what < 60) {
                    items.Add(what < 5 ? std::nullopt : std::optional<TIdentity>(someId()));
                } else if (what < 63) {
                    std::shuffle(items.ids.begin(), items.ids.end(), random); // a sort
                } else if (what < 66 && !items.ids.empty()) {
                    // A removal keeps the order of the items that stay.
                    std::erase_if(items.ids, [&](const auto&) { return random() % 4 == 0; });
                } else {
                    const TIdentity id = someId();
                    ASSERT_EQ(items.Look(id), items.Scan(id)) << "round " << round << ", step " << step;
                }
            }
        }
    }

    TEST(FileListIdentityIndex, AfterClearingOrEmptyingKnowsNothingAndGrowsAgain)
    {
        TItems items;
        EXPECT_TRUE(items.Look({ 1, 1 }).empty());
        for (uint64_t i = 1; i <= 5000; ++i)
            items.Add(TIdentity { 7, i });
        EXPECT_EQ(items.Look({ 7, 4321 }), std::vector<size_t>({ 4320 }));
        items.ids.clear();
        EXPECT_TRUE(items.Look({ 7, 4321 }).empty()) << "items gone without telling the index";
        EXPECT_EQ(items.index.Count(), 0u) << "the rebuild keeps nothing of the items that went";
        items.Add(TIdentity { 7, 4321 });
        EXPECT_EQ(items.Look({ 7, 4321 }), std::vector<size_t>({ 0 }));
        items.index.Clear();
        items.ids.clear();
        EXPECT_EQ(items.index.Count(), 0u);
        items.Add(TIdentity { 7, 4321 });
        EXPECT_EQ(items.Look({ 7, 4321 }), std::vector<size_t>({ 0 }));
    }

} // namespace
} // namespace rs
