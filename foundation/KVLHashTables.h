// Two in-memory structures keyed by text, both hashing with MurmurHash2: TStrIntHashTable maps texts
// to integers in a fixed number of buckets, and TBloomFilter tells whether a text was certainly never
// added or possibly added. Keys compare exactly, byte for byte; neither structure ever resizes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

class TStrIntHashTable
{
public:
    // A bucket count of 0 is taken as 1, so that every key has a bucket.
    explicit TStrIntHashTable(uint32_t bucketCount);

    // Overwrites the value of a stored key, else appends an entry to the key's bucket.
    void SetValue(std::string_view key, int32_t value);
    [[nodiscard]] int32_t GetValue(std::string_view key, int32_t defaultValue) const;
    [[nodiscard]] bool Contains(std::string_view key) const;
    // Empties every bucket; the bucket count stays.
    void Clear();

    [[nodiscard]] int32_t Count() const;
    [[nodiscard]] bool ContainsItems() const;
    [[nodiscard]] uint32_t BucketCount() const { return static_cast<uint32_t>(m_buckets.size()); }

private:
    struct TEntry
    {
        std::string key;
        int32_t value;
    };
    using TBucket = std::vector<TEntry>;

    [[nodiscard]] const TBucket& BucketOf(std::string_view key) const;
    [[nodiscard]] TBucket& BucketOf(std::string_view key);

    std::vector<TBucket> m_buckets;
    int32_t m_count = 0;
};

class TBloomFilter
{
public:
    // A filter size of 0 is taken as 1, so that every key has a bit.
    explicit TBloomFilter(uint32_t filterSize);

    // Sets the key's bit and counts the call (a key added twice counts twice).
    void Add(std::string_view key);
    // False: the key was certainly never added since creation or the last Clear.
    [[nodiscard]] bool MayContain(std::string_view key) const;
    // The same two for a key whose MurmurHash2 the caller has already, so that a key looked up in
    // several places is hashed once.
    void AddHash(uint32_t keyHash);
    [[nodiscard]] bool MayContainHash(uint32_t keyHash) const;
    void Clear();

    [[nodiscard]] uint32_t FilterSize() const { return m_filterSize; }
    [[nodiscard]] int32_t CountItemsAdded() const { return m_countItemsAdded; }
    // The bytes that hold the bits: the filter size divided by 8, rounded up.
    [[nodiscard]] int32_t ByteCount() const { return static_cast<int32_t>(m_bits.size()); }

private:
    uint32_t m_filterSize;
    int32_t m_countItemsAdded = 0;
    std::vector<uint8_t> m_bits;
};

} // namespace rs
