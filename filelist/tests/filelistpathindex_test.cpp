// The list's index of its paths: it must answer exactly as a map from path to item count would,
// through duplicates, removals, paths that come back, long and empty paths, and the rebuilds that
// many paths and many removals cause.
#include "filelist/FileListPathIndex.h"

#include "foundation/KVLMurmurHash.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace rs {
namespace {

    bool Has(const TFileListPathIndex& index, const std::string& path) { return index.Contains(path, MurmurHash2(path)); }
    void Add(TFileListPathIndex& index, const std::string& path) { index.Add(path, MurmurHash2(path)); }
    void Remove(TFileListPathIndex& index, const std::string& path) { index.Remove(path, MurmurHash2(path)); }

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
        const auto pathOf = [](uint32_t n) { return "/data/folder" + std::to_string(n % 97) + "/f" + std::to_string(n); };
        for (int wave = 0; wave < 6; ++wave) {
            for (int i = 0; i < 20000; ++i) {
                const std::string path = pathOf(random() % 30000);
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
