// Room for whole texts and for the large arrays of a long list. A file's text is reserved once at its
// final size and then filled piece by piece, so that no byte of it is written twice (std::string's
// resize would clear it first) and it is never moved by growing. On Linux the kernel is also asked to
// back such buffers with huge pages: filling fresh memory costs a page fault per page, and for a text
// or an array of many megabytes those faults, not the copying, are most of the time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <new>
#include <string>

namespace rs {

// The room past the end of a converted text that the block conversions write into (whole blocks of
// which only a part counts): reserved on top of a text's length, so that its last piece fits.
inline constexpr size_t kConversionSlack = 64;

// Asks for huge pages behind the whole pages inside [data, data + bytes) when the range is large; a
// hint that changes no content and may be ignored by the system.
void AdviseLargeBuffer(void* data, size_t bytes);

// Reserves room for at least length characters (keeping the content) and advises it as above.
template <class String> void ReserveLargeText(String& text, size_t length)
{
    text.reserve(length);
    AdviseLargeBuffer(text.data(), text.capacity() * sizeof(typename String::value_type));
}

// Grows text by up to count characters for a writer to fill, within the room already reserved when
// there is enough (so that only these characters are cleared, while they are in the cache), else
// reserving twice the room. Gives where the new characters begin; the writer then cuts text to the
// length it wrote.
template <class String> typename String::value_type* ExtendText(String& text, size_t count)
{
    const size_t old = text.size();
    if (text.capacity() - old < count)
        ReserveLargeText(text, old + std::max(count, old));
    text.resize(old + count);
    return text.data() + old;
}

// The size of a huge page, to which large blocks are aligned and rounded.
inline constexpr size_t kHugePageSize = size_t(2) << 20;
// Blocks from this size on are large.
inline constexpr size_t kLargeBlockSmallest = size_t(1) << 20;

// A block of at least bytes bytes from the heap. A large block starts on a huge-page boundary, spans
// whole huge pages and is advised for them, so that where its memory is fresh the kernel backs it with
// a page fault per 2 MiB instead of per 4 KiB. It still comes from the heap allocator, which keeps
// memory given back for the next blocks by its own measure. Throws std::bad_alloc when there is no
// memory.
[[nodiscard]] void* AllocateLargeBlock(size_t bytes);
// Gives back a block of AllocateLargeBlock with the same bytes.
void FreeLargeBlock(void* data, size_t bytes) noexcept;
// The bytes a block asked for with bytes really has (large blocks are whole huge pages), so that a
// growing array can use them all.
[[nodiscard]] size_t LargeBlockCapacity(size_t bytes);

// An allocator for arrays that may grow large (a list's items, its path table): their memory comes
// from AllocateLargeBlock. All instances are equal, so containers swap and move as with the standard
// allocator.
template <class T> class TLargeArrayAllocator
{
public:
    using value_type = T;
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "heap blocks must suit the element");

    TLargeArrayAllocator() noexcept = default;
    template <class U> TLargeArrayAllocator(const TLargeArrayAllocator<U>&) noexcept { }

    [[nodiscard]] T* allocate(size_t count)
    {
        if (count > std::numeric_limits<size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(AllocateLargeBlock(count * sizeof(T)));
    }
    void deallocate(T* data, size_t count) noexcept { FreeLargeBlock(data, count * sizeof(T)); }
    // The elements a block for count elements really holds.
    [[nodiscard]] static size_t Capacity(size_t count) { return LargeBlockCapacity(count * sizeof(T)) / sizeof(T); }

    friend bool operator==(const TLargeArrayAllocator&, const TLargeArrayAllocator&) noexcept { return true; }
};

} // namespace rs
