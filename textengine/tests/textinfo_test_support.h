// The character walk of the text statistics written plainly, byte by byte: the reference against
// which the block-wise counting of TTextInfo is checked.
#pragma once

#include <cstdint>
#include <string>

namespace rs {

// A lead byte starts a character of the length it announces when all its continuation bytes follow;
// any other byte is a character of its own.
inline int32_t PlainCharacterWalk(const std::string& text)
{
    int32_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        size_t length = lead >= 0xC0 && lead <= 0xDF ? 2
            : lead >= 0xE0 && lead <= 0xEF           ? 3
            : lead >= 0xF0 && lead <= 0xF7           ? 4
                                                     : 1;
        for (size_t i = 1; i < length; ++i) {
            if (pos + i >= text.size() || (static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) {
                length = 1;
                break;
            }
        }
        pos += length;
    }
    return count;
}

} // namespace rs
