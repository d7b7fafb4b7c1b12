// The text-to-integer hash table and the one-bit-per-key Bloom filter; see KVLHashTables.h.
#include "foundation/KVLHashTables.h"

#include <algorithm>

#include "foundation/KVLMurmurHash.h"

namespace rs {

// ---- TStrIntHashTable ----

TStrIntHashTable::TStrIntHashTable(uint32_t bucketCount)
    : m_buckets(std::max<uint32_t>(bucketCount, 1))
{ }

const TStrIntHashTable::TBucket& TStrIntHashTable::BucketOf(std::string_view key) const
{
    // The constructor guarantees at least one bucket, so the modulo never divides by zero, and a
    // key always falls in the same bucket until the table is destroyed.
    return m_buckets[MurmurHash2(key) % m_buckets.size()];
}

TStrIntHashTable::TBucket& TStrIntHashTable::BucketOf(std::string_view key)
{
    return m_buckets[MurmurHash2(key) % m_buckets.size()];
}

// A key already present keeps its single entry, so m_count counts distinct keys.
void TStrIntHashTable::SetValue(std::string_view key, int32_t value)
{
    TBucket& bucket = BucketOf(key);
    for (TEntry& entry : bucket) {
        if (entry.key == key) {
            entry.value = value;
            return;
        }
    }
    bucket.push_back(TEntry { std::string(key), value });
    ++m_count;
}

int32_t TStrIntHashTable::GetValue(std::string_view key, int32_t defaultValue) const
{
    // Only the key's own bucket is scanned, comparing whole keys byte for byte.
    for (const TEntry& entry : BucketOf(key)) {
        if (entry.key == key)
            return entry.value;
    }
    return defaultValue;
}

bool TStrIntHashTable::Contains(std::string_view key) const
{
    const TBucket& bucket = BucketOf(key);
    return std::any_of(bucket.begin(), bucket.end(), [key](const TEntry& entry) { return entry.key == key; });
}

void TStrIntHashTable::Clear()
{
    // Clearing each bucket rather than the outer vector keeps the bucket count, so keys map to the
    // same buckets afterwards.
    for (TBucket& bucket : m_buckets)
        bucket.clear();
    m_count = 0;
}

int32_t TStrIntHashTable::Count() const { return m_count; }

bool TStrIntHashTable::ContainsItems() const { return m_count > 0; }

// ---- TBloomFilter ----

TBloomFilter::TBloomFilter(uint32_t filterSize)
    : m_filterSize(std::max<uint32_t>(filterSize, 1))
    , m_bits((static_cast<size_t>(m_filterSize) + 7) / 8, 0)
{ }

void TBloomFilter::Add(std::string_view key) { AddHash(MurmurHash2(key)); }

bool TBloomFilter::MayContain(std::string_view key) const { return MayContainHash(MurmurHash2(key)); }

void TBloomFilter::AddHash(uint32_t keyHash)
{
    // One bit per key: hash 1000 in a filter of 64 bits gives bit 40, which is byte 5, bit 0.
    const uint32_t bit = keyHash % m_filterSize;
    m_bits[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
    // Counts calls, not distinct keys; AddHash on the same hash twice counts twice.
    ++m_countItemsAdded;
}

bool TBloomFilter::MayContainHash(uint32_t keyHash) const
{
    const uint32_t bit = keyHash % m_filterSize;
    // True also when a different key set the same bit, which is why a true result means only
    // possibly added.
    return (m_bits[bit / 8] & (1u << (bit % 8))) != 0;
}

void TBloomFilter::Clear()
{
    // The bits are zeroed in place, so the filter size and byte count stay the same.
    std::fill(m_bits.begin(), m_bits.end(), uint8_t { 0 });
    m_countItemsAdded = 0;
}

} // namespace rs
