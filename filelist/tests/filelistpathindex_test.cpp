// The list's index of its paths: it must answer exactly as a map from path to item count would,
// through duplicates, removals, paths that come back, long and empty paths, the rebuilds that many
// paths and many removals cause, and the remembered lookup that an add after a test reuses.
#include "filelist/FileListPathIndex.h"

#include "foundation/KVLMurmurHash.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace rs {
namespace {

    // The hashes come from the index itself, as the list takes them, so that its remembered path and
    // slot are used wherever a lookup of the same path comes before.
    bool Has(const TFileListPathIndex& index, const std::string& path)
    {
        return index.Contains(path, index.HashOf(path));
    }
    void Add(TFileListPathIndex& index, const std::string& path) { index.Add(path, index.HashOf(path)); }
    void Remove(TFileListPathIndex& index, const std::string& path) { index.Remove(path, index.HashOf(path)); }

    TEST(FileListPathIndex, HashOfIsMurmurHashAlsoWhenAskedAgain)
    {
        TFileListPathIndex index;
        const std::string longPath(70000, 'p');
        for (const std::string& path :
            { std::string("/a"), std::string("/a"), std::string(), std::string("/b"), longPath, std::string("/a") }) {
            EXPECT_EQ(index.HashOf(path), MurmurHash2(path));
            EXPECT_EQ(index.HashOf(path), MurmurHash2(path)) << "asked twice";
        }
    }

    TEST(FileListPathIndex, RememberedSlotIsNotTakenOverByAnotherPath)
    {
        // Both paths get one hash (callers may pass any), so they share their home slot: the slot the
        // failed lookup of "/a" ended at goes to "/b", and "/a" must then go past it, not count up "/b".
        TFileListPathIndex index;
        Add(index, "/other"); // a table to look in
        const uint32_t shared = index.HashOf("/a");
        EXPECT_FALSE(index.Contains("/a", shared));
        index.Add("/b", shared);
        index.Add("/a", shared);
        EXPECT_TRUE(index.Contains("/a", shared));
        index.Remove("/b", shared);
        EXPECT_FALSE(index.Contains("/b", shared));
        EXPECT_TRUE(index.Contains("/a", shared));
        index.Add("/a", shared);
        index.Remove("/a", shared);
        EXPECT_TRUE(index.Contains("/a", shared)); // one of its two items is left
        index.Clear();
        EXPECT_FALSE(index.Contains("/a", shared));
        index.Add("/a", shared);
        EXPECT_TRUE(index.Contains("/a", shared));
    }

    TEST(FileListPathIndex, CountsItemsPerPathExactly)
    {
        TFileListPathIndex index;
        EXPECT_FALSE(Has(index, "/a"));
        Remove(index, "/a"); // nothing to remove: no harm
        Add(index, "/a");
        Add(index, "/a");
        Add(index, "");
        const std::string longPath = "/" + std::string(400000, 'x');
        Add(index, longPath);
        EXPECT_TRUE(Has(index, "/a"));
        EXPECT_FALSE(Has(index, "/A")); // letter case counts
        EXPECT_FALSE(Has(index, "/a/"));
        EXPECT_TRUE(Has(index, ""));
        EXPECT_TRUE(Has(index, longPath));
        EXPECT_FALSE(Has(index, longPath.substr(1)));
        Remove(index, "/a");
        EXPECT_TRUE(Has(index, "/a")); // one of its two items is left
        Remove(index, "/a");
        EXPECT_FALSE(Has(index, "/a"));
        Add(index, "/a");
        EXPECT_TRUE(Has(index, "/a"));
        index.Clear();
        EXPECT_FALSE(Has(index, "/a"));
        EXPECT_FALSE(Has(index, longPath));
    }

    TEST(FileListPathIndex, AnswersAsAMapDoesThroughGrowthAndRemovals)
    {
        // Waves of adding and removing, so that the table grows, fills with dropped paths and is
        // rebuilt (texts moved) several times; paths repeat and come back after being dropped.
        TFileListPathIndex index;
        std::map<std::string, int> expected;
        std::mt19937 random(43);
        const auto pathOf
            = [](uint32_t n) { return "/data/folder" + std::to_string(n % 97) + "/f" + std::to_string(n); };
        for (int wave = 0; wave < 6; ++wave) {
            for (int i = 0; i < 20000; ++i) {
                const std::string path = pathOf(random() % 30000);
                // Mostly the list's order: the duplicate test, then the add.
                if (random() % 4 != 0) {
                    ASSERT_EQ(Has(index, path), expected.count(path) > 0) << path;
                }
                Add(index, path);
                ++expected[path];
            }
            for (int i = 0; i < 25000; ++i) {
                const std::string path = pathOf(random() % 30000);
                Remove(index, path);
                const auto it = expected.find(path);
                if (it != expected.end() && --it->second == 0)
                    expected.erase(it);
            }
            for (uint32_t n = 0; n < 30000; n += 7)
                ASSERT_EQ(Has(index, pathOf(n)), expected.count(pathOf(n)) > 0) << "wave " << wave << ", " << pathOf(n);
            uint64_t items = 0;
            index.ForEachPath([&items](uint32_t, uint32_t count) { items += count; });
            uint64_t expectedItems = 0;
            for (const auto& [path, count] : expected)
                expectedItems += uint64_t(count);
            ASSERT_EQ(items, expectedItems) << "wave " << wave;
        }
    }

} // namespace
} // namespace rs
