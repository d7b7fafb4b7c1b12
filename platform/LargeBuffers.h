// Room for whole texts. A file's text is reserved once at its final size and then filled piece by
// piece, so that no byte of it is written twice (std::string's resize would clear it first) and it is
// never moved by growing. On Linux the kernel is also asked to back such a buffer with huge pages:
// filling fresh memory costs a page fault per page, and for a text of many megabytes those faults,
// not the copying, are most of the time.
#pragma once

#include <algorithm>
#include <cstddef>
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

} // namespace rs
