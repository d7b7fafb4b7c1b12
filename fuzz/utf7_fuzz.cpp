// Fuzz target for the UTF-7 codec on its own: any bytes must decode within the room of one unit per
// byte, and whatever they decode to must encode and decode back to the same units. Units drawn from
// the input must survive encoding and decoding too, lone surrogates included. Cut into pieces of a
// size drawn from the input, both directions must give what they give on the whole.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "textengine/KVLTextFiles.h"
#include "textengine/KVLTextFilesUtf7Internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string decoded = rs::DecodeUTF7(bytes);
    if (decoded.size() > bytes.size() || rs::DecodeUTF7(rs::EncodeUTF7(decoded)) != decoded)
        std::abort();

    std::u16string units(size / 2, u'\0');
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * 2);
    const std::string encoded = rs::EncodeUTF7(units);
    if (encoded.size() > units.size() * 7 || rs::DecodeUTF7(encoded) != units)
        std::abort();

    const size_t piece = size == 0 ? 1 : data[0] % 9 + 1;
    rs::TUTF7DecodeState decodeState;
    std::u16string decodedInPieces;
    for (size_t at = 0; at < bytes.size(); at += piece)
        rs::DecodeUTF7Piece(bytes.substr(at, piece), decodeState, decodedInPieces);
    rs::TUTF7EncodeState encodeState;
    std::string encodedInPieces;
    for (size_t at = 0;; at += piece) {
        const bool last = at + piece >= units.size();
        rs::EncodeUTF7Piece(
            std::u16string_view(units).substr(std::min(at, units.size()), piece), encodeState, last, encodedInPieces);
        if (last)
            break;
    }
    if (decodedInPieces != decoded || encodedInPieces != encoded)
        std::abort();
    return 0;
}
