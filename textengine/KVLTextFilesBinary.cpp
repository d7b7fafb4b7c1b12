// The bounded binary-content test. Detection runs first, over as much of the file as it needs (the
// scanner keeps no more than a few counters). The file is then decoded piece by piece with the very
// decoder that reading uses, and each decoded piece is tested. A piece ends only where decoding the
// pieces apart gives the control characters that decoding the whole file gives:
// - bytes that are their own text, and single-byte pages: anywhere, each byte decodes alone;
// - UTF-16: after whole units, never between the two units of a surrogate pair;
// - UTF-32: after whole units;
// - UTF-7: after a byte that leaves the decoder outside a base64 run, or inside a run after a
//   multiple of eight base64 letters (48 bits, three whole units, nothing pending); the next piece
//   then opens the run again with "+". That can differ from the whole decoding only by a "+" where
//   a "-" closes the run right at the cut, which is no control character.
// A byte-order mark at the start of a later piece is dropped by the decoder; it decodes to U+FEFF,
// which is no control character either, so the answer stays the same.
#include "textengine/KVLTextFilesBinary.h"
#include "textengine/KVLTextFiles.h"
#include "textengine/KVLTextFilesScan.h"

#include "platform/SafeFile.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace rs {

namespace {

    // The letters of UTF-7's base64 alphabet: a run of them continues a shifted sequence.
    bool isBase64Letter(unsigned char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    }

    // How much of the window to decode now; the rest waits for more bytes.
    struct TCutter
    {
        CodePageId id;
        bool runOpen = false; // UTF-7: the next piece starts inside a base64 run
        bool cutInRun = false;

        size_t Cut(std::string_view window)
        {
            switch (id) {
            case cpUTF16LE:
            case cpUTF16BE:
                return cutUtf16(window);
            case cpUTF32LE:
            case cpUTF32BE:
                return window.size() - window.size() % 4;
            case cpUTF7:
            case cpUTF7Ansi:
                return cutUtf7(window);
            default:
                return window.size();
            }
        }

        size_t cutUtf16(std::string_view window) const
        {
            size_t cut = window.size() - window.size() % 2;
            if (cut >= 2) {
                const auto* last = reinterpret_cast<const unsigned char*>(window.data() + cut - 2);
                const unsigned high = id == cpUTF16BE ? last[0] : last[1];
                if ((high & 0xFC) == 0xD8)
                    cut -= 2;
            }
            return cut;
        }

        size_t cutUtf7(std::string_view window)
        {
            bool inRun = runOpen;
            uint32_t letters = 0;
            size_t cut = 0;
            cutInRun = false;
            for (size_t i = 0; i < window.size(); ++i) {
                const auto c = static_cast<unsigned char>(window[i]);
                if (!inRun) {
                    if (c == '+') {
                        inRun = true;
                        letters = 0;
                    } else {
                        cut = i + 1;
                        cutInRun = false;
                    }
                } else if (isBase64Letter(c)) {
                    if (++letters % 8 == 0) {
                        cut = i + 1;
                        cutInRun = true;
                    }
                } else {
                    // The run ends here; a "-" is absorbed, any other byte stands for itself.
                    inRun = false;
                    cut = i + 1;
                    cutInRun = false;
                }
            }
            return cut;
        }
    };

    bool isRawId(CodePageId id)
    {
        switch (id) {
        case cpUTF16LE:
        case cpUTF16BE:
        case cpUTF32LE:
        case cpUTF32BE:
        case cpUTF7:
        case cpUTF7Ansi:
        case cpASCII:
        case cpISO88591:
        case cpISO88592:
        case cpWindowsAnsi:
        case cpWindows1250:
        case cpWindows1251:
        case cpWindows1252:
        case cpWindows1253:
            return false;
        default:
            return true;
        }
    }

    bool pieceHasBinary(std::string_view piece, CodePageId id, bool openRun)
    {
        if (isRawId(id))
            return HasBinaryChars(piece);
        if (openRun) {
            std::string reopened;
            reopened.reserve(piece.size() + 1);
            reopened.push_back('+');
            reopened.append(piece);
            return HasBinaryChars(DecodeTextBytes(reopened, id));
        }
        return HasBinaryChars(DecodeTextBytes(piece, id));
    }

    CodePageId withoutOffset(uint32_t detected) { return static_cast<CodePageId>(detected); }

} // namespace

bool IsBinaryFileBounded(const std::string& fileName) { return IsBinaryFileBounded(fileName, kBinaryTestChunkSize); }

bool IsBinaryFileBounded(const std::string& fileName, size_t chunkSize)
{
    chunkSize = std::max<size_t>(chunkSize, 16);
    std::optional<TFileReader> file = TFileReader::Open(fileName);
    if (!file)
        return false;

    // A UTF-7 piece may carry up to eight bytes into the next one, the others fewer.
    std::vector<char> buffer(chunkSize + 16);
    size_t got = file->Read(buffer.data(), chunkSize);
    TEncodingScanner scanner;
    scanner.Feed(reinterpret_cast<const unsigned char*>(buffer.data()), got);
    if (got < chunkSize) {
        // The whole file is in hand: detect and decode it in one go.
        const CodePageId id = withoutOffset(scanner.Result(false));
        return HasBinaryChars(DecodeTextBytes(std::string_view(buffer.data(), got), id));
    }
    while (!scanner.Decided()) {
        const size_t more = file->Read(buffer.data(), chunkSize);
        if (more == 0)
            break;
        scanner.Feed(reinterpret_cast<const unsigned char*>(buffer.data()), more);
    }
    TCutter cutter { withoutOffset(scanner.Result(false)) };
    file->Rewind();

    size_t kept = 0;
    for (;;) {
        const size_t read = file->Read(buffer.data() + kept, chunkSize);
        const bool atEnd = read < chunkSize;
        const std::string_view window(buffer.data(), kept + read);
        const bool openRun = cutter.runOpen;
        const size_t cut = atEnd ? window.size() : cutter.Cut(window);
        if (pieceHasBinary(window.substr(0, cut), cutter.id, openRun))
            return true;
        if (atEnd)
            return false;
        if (cut > 0)
            cutter.runOpen = cutter.cutInRun;
        kept = window.size() - cut;
        std::memmove(buffer.data(), window.data() + cut, kept);
    }
}

} // namespace rs
