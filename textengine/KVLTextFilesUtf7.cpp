// The UTF-7 codec (RFC 2152): UTF-16 code units to UTF-7 bytes and back.
//
// Design: each direction is one pass between two preallocated buffers. Units that may stand as
// themselves are copied; the others go through a 32-bit bit buffer, 16 bits in and 6 bits out as
// base64 letters (or 6 in and 16 out when decoding). A run of base64 letters opens with '+' and
// closes with '-' only where the next byte would otherwise be read as part of the run. The lookup
// tables are built once, under the thread-safe initialisation of a function-local static. The
// state of a direction (an open run and the bits not yet written out) lives in a small struct, so
// the same loops also serve texts that stream through in pieces.
#include "textengine/KVLTextFilesUtf7Internal.h"

#include <cstring>

namespace rs {

namespace {

    constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    constexpr std::string_view kDirect = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789'(),-./:?";
    constexpr std::string_view kOptionalDirect = "!\"#$%&*;<=>@[]^_`{|}";
    constexpr std::string_view kWhiteSpace = "\t\r\n ";

    const TUTF7Tables& Tables()
    {
        static const TUTF7Tables built = [] {
            TUTF7Tables t;
            std::memset(t.mustEncodeStrict, 1, sizeof t.mustEncodeStrict);
            std::memset(t.base64Value, -1, sizeof t.base64Value);
            for (std::string_view set : { kDirect, kWhiteSpace }) {
                for (char c : set)
                    t.mustEncodeStrict[static_cast<unsigned char>(c)] = 0;
            }
            std::memcpy(t.mustEncodeOptional, t.mustEncodeStrict, sizeof t.mustEncodeOptional);
            for (char c : kOptionalDirect)
                t.mustEncodeOptional[static_cast<unsigned char>(c)] = 0;
            for (size_t i = 0; i < kBase64.size(); ++i)
                t.base64Value[static_cast<unsigned char>(kBase64[i])] = static_cast<int8_t>(i);
            return t;
        }();
        return built;
    }

    bool IsBase64Letter(char16_t unit, const TUTF7Tables& t) { return unit < 0x80 && t.base64Value[unit] >= 0; }

} // namespace

const TUTF7Tables& InitUTF7Tables() { return Tables(); }

const TUTF7Alphabets& BindUTF7Alphabets()
{
    static const TUTF7Alphabets alphabets { kBase64, kDirect, kOptionalDirect, kWhiteSpace };
    return alphabets;
}

void PutUTF7Bits(TUTF7BitBuffer& buffer, uint32_t value, uint32_t n)
{
    if (n == 0)
        return;
    const uint32_t bits = n == 32 ? value : (value & ((1u << n) - 1));
    buffer.bits |= bits << (32 - buffer.count - n);
    buffer.count += n;
}

uint32_t TakeUTF7Bits(TUTF7BitBuffer& buffer, uint32_t n)
{
    if (n == 0)
        return 0;
    const uint32_t value = buffer.bits >> (32 - n);
    buffer.bits = n == 32 ? 0 : buffer.bits << n;
    buffer.count -= n;
    return value;
}

namespace {

    // The encoder, continuing from state; with last, the end of source ends the text.
    TUTF7EncodeResult EncodeUTF7Core(std::u16string_view source, std::span<char> target, TUTF7EncodeState& state,
        bool last, bool alwaysClose, bool optional)
    {
        const TUTF7Tables& t = Tables();
        const int8_t* mustEncodeTable = optional ? t.mustEncodeOptional : t.mustEncodeStrict;
        TUTF7BitBuffer& buffer = state.buffer;
        bool& inRun = state.inRun;
        size_t in = 0;
        size_t out = 0;
        const auto full = [&] { return TUTF7EncodeResult { kUTF7TargetFull, in, out }; };

        for (;;) {
            const bool atEnd = in >= source.size();
            // A run open at the end of a piece goes on in the next one.
            if (atEnd && !last)
                return { kUTF7SourceExhausted, in, out };
            const char16_t unit = atEnd ? 0 : source[in];
            const bool mustEncode = !atEnd && (unit > 0x7F || mustEncodeTable[unit] != 0);

            if (mustEncode && !inRun) {
                if (out >= target.size())
                    return full();
                target[out++] = '+';
                if (unit == u'+') {
                    // "+-" stands for '+' itself and opens no run.
                    if (out >= target.size())
                        return full();
                    target[out++] = '-';
                } else {
                    inRun = true;
                }
            }

            if (inRun) {
                if (mustEncode)
                    PutUTF7Bits(buffer, unit, 16);
                else
                    PutUTF7Bits(buffer, 0, (6 - buffer.count % 6) % 6);
                while (buffer.count >= 6) {
                    if (out >= target.size())
                        return full();
                    target[out++] = kBase64[TakeUTF7Bits(buffer, 6)];
                }
                if (!mustEncode) {
                    // The '-' is needed only where the next byte would be read as part of the run.
                    if (alwaysClose || (!atEnd && (IsBase64Letter(unit, t) || unit == u'-'))) {
                        if (out >= target.size())
                            return full();
                        target[out++] = '-';
                    }
                    inRun = false;
                }
            }

            if (!mustEncode && !atEnd) {
                if (out >= target.size())
                    return full();
                target[out++] = static_cast<char>(unit);
            }
            if (atEnd)
                return { kUTF7SourceExhausted, in, out };
            ++in;
        }
    }

    // The decoder, continuing from state.
    TUTF7DecodeResult DecodeUTF7Core(std::string_view source, std::span<char16_t> target, TUTF7DecodeState& state)
    {
        const TUTF7Tables& t = Tables();
        TUTF7BitBuffer& buffer = state.buffer;
        bool& inRun = state.inRun;
        bool& justOpened = state.justOpened;
        size_t in = 0;
        size_t out = 0;

        while (in < source.size()) {
            if (out >= target.size())
                break;
            bool atEnd = false;
            auto c = static_cast<unsigned char>(source[in++]);

            if (inRun) {
                const bool runEnds = c > 0x7F || t.base64Value[c] < 0;
                if (runEnds) {
                    if (c == '-') {
                        // The '-' closes the run and is absorbed; "+-" stands for '+'.
                        if (justOpened)
                            target[out++] = u'+';
                        if (in < source.size())
                            c = static_cast<unsigned char>(source[in++]);
                        else
                            atEnd = true;
                    }
                } else {
                    PutUTF7Bits(buffer, static_cast<uint32_t>(t.base64Value[c]), 6);
                    justOpened = false;
                }
                while (buffer.count >= 16) {
                    if (out >= target.size())
                        return { in, out };
                    target[out++] = static_cast<char16_t>(TakeUTF7Bits(buffer, 16));
                }
                if (!runEnds)
                    continue;
                // Bits short of a whole unit are padding.
                buffer = {};
                inRun = false;
            }

            if (atEnd)
                break;
            if (out >= target.size()) {
                --in; // the byte in hand is left for a caller that continues
                break;
            }
            if (c == '+') {
                inRun = true;
                justOpened = true;
            } else {
                // Bytes of 0x80 and above are not UTF-7; they stand for U+0080 to U+00FF.
                target[out++] = c;
            }
        }
        return { in, out };
    }

    // One unit needs at most '+', three base64 letters, '-' and a direct byte; a piece may also
    // finish the letters of the run before it.
    constexpr size_t kEncodedBytesPerUnit = 7;
    constexpr size_t kEncodedBytesCarried = 8;

} // namespace

TUTF7EncodeResult EncodeUTF7Buffer(std::u16string_view source, std::span<char> target, bool alwaysClose, bool optional)
{
    TUTF7EncodeState state;
    return EncodeUTF7Core(source, target, state, true, alwaysClose, optional);
}

TUTF7DecodeResult DecodeUTF7Buffer(std::string_view source, std::span<char16_t> target)
{
    TUTF7DecodeState state;
    return DecodeUTF7Core(source, target, state);
}

void EncodeUTF7Piece(std::u16string_view source, TUTF7EncodeState& state, bool last, std::string& target)
{
    const size_t at = target.size();
    target.resize(at + source.size() * kEncodedBytesPerUnit + kEncodedBytesCarried);
    const TUTF7EncodeResult result = EncodeUTF7Core(std::u16string_view(source), std::span<char>(target).subspan(at),
        state, last, kUTF7CloseWhereNeeded, kUTF7OptionalDirect);
    target.resize(at + result.targetPos);
}

void DecodeUTF7Piece(std::string_view source, TUTF7DecodeState& state, std::u16string& target)
{
    // Every byte gives at most one unit, and a '-' may add the '+' of the run it closes.
    const size_t at = target.size();
    target.resize(at + source.size() + 1);
    const TUTF7DecodeResult result = DecodeUTF7Core(source, std::span<char16_t>(target).subspan(at), state);
    target.resize(at + result.targetPos);
}

std::string EncodeUTF7(std::u16string_view text)
{
    if (text.empty())
        return {};
    std::string out(text.size() * kEncodedBytesPerUnit, '\0');
    const TUTF7EncodeResult result = EncodeUTF7Buffer(text, out, kUTF7CloseWhereNeeded, kUTF7OptionalDirect);
    out.resize(result.targetPos);
    return out;
}

std::u16string DecodeUTF7(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    std::u16string out(bytes.size(), u'\0');
    const TUTF7DecodeResult result = DecodeUTF7Buffer(bytes, out);
    out.resize(result.targetPos);
    return out;
}

} // namespace rs
