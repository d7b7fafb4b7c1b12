// The inside of the UTF-7 codec of KVLTextFiles: encoding and decoding between buffers, the lookup
// tables and the bit buffer. Only the unit and its tests include it; everyone else uses EncodeUTF7
// and DecodeUTF7 of KVLTextFiles.h.
#pragma once

#include "textengine/KVLTextFiles.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rs {

inline constexpr int32_t kUTF7SourceExhausted = 0;
inline constexpr int32_t kUTF7TargetFull = 2;

struct TUTF7EncodeResult
{
    int32_t status; // kUTF7SourceExhausted or kUTF7TargetFull
    size_t sourcePos; // units of the source used
    size_t targetPos; // bytes of the target written
};

struct TUTF7DecodeResult
{
    size_t sourcePos; // bytes of the source used
    size_t targetPos; // units of the target written
};

// Names for EncodeUTF7Buffer's flags: alwaysClose ends every base64 run with '-' (else only where
// the next byte would be read as part of the run); optional lets the optional direct characters
// ("!", "#", ...) stand as themselves (else they are encoded).
inline constexpr bool kUTF7AlwaysClose = true;
inline constexpr bool kUTF7CloseWhereNeeded = false;
inline constexpr bool kUTF7OptionalDirect = true;
inline constexpr bool kUTF7OptionalEncoded = false;

[[nodiscard]] TUTF7EncodeResult EncodeUTF7Buffer(
    std::u16string_view source, std::span<char> target, bool alwaysClose, bool optional);
[[nodiscard]] TUTF7DecodeResult DecodeUTF7Buffer(std::string_view source, std::span<char16_t> target);

struct TUTF7Alphabets
{
    std::string_view base64;
    std::string_view direct;
    std::string_view optionalDirect;
    std::string_view whiteSpace;
};

struct TUTF7Tables
{
    int8_t mustEncodeStrict[128];
    int8_t mustEncodeOptional[128];
    int8_t base64Value[128]; // -1 for a byte that is no base64 letter
};

// Builds the lookup tables once, on the first call from any thread, and gives them.
const TUTF7Tables& InitUTF7Tables();
[[nodiscard]] const TUTF7Alphabets& BindUTF7Alphabets();

// The 32-bit bit buffer of the codec, filled from its most significant bit.
struct TUTF7BitBuffer
{
    uint32_t bits = 0;
    uint32_t count = 0;
};

// Appends the low n bits of value after the bits held (n at most 32 - count).
void PutUTF7Bits(TUTF7BitBuffer& buffer, uint32_t value, uint32_t n);
// Removes and gives the n oldest bits (n at most count).
[[nodiscard]] uint32_t TakeUTF7Bits(TUTF7BitBuffer& buffer, uint32_t n);

// The piece-wise form of the codec, for texts that stream through in pieces: all a direction
// carries from one piece to the next is whether a base64 run is open and the bits not yet written
// out. Pieces cut anywhere give, joined, exactly the bytes or units of the whole text.
struct TUTF7EncodeState
{
    TUTF7BitBuffer buffer;
    bool inRun = false;
};
struct TUTF7DecodeState
{
    TUTF7BitBuffer buffer;
    bool inRun = false;
    bool justOpened = false; // the run's '+' was the last byte read
};
// Appends the encoding of source to target. last: the text ends with this piece, so an open run is
// completed; otherwise it stays open for the next piece.
void EncodeUTF7Piece(std::u16string_view source, TUTF7EncodeState& state, bool last, std::string& target);
// Appends the units of source to target; bits short of a unit wait for the next piece.
void DecodeUTF7Piece(std::string_view source, TUTF7DecodeState& state, std::u16string& target);

} // namespace rs
