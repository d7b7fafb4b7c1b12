// The bounded binary-content test. Detection goes along with the test (the scanner keeps no more than
// a few counters), and the file is decoded piece by piece with the very decoder that reading uses
// for the verdict so far; each decoded piece is tested. A piece ends only where decoding the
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
#include "textengine/KVLTextFilesInternal.h"
#include "textengine/KVLTextFilesScan.h"

#include "platform/FileErrors.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace rs {

namespace {

    // The letters of UTF-7's base64 alphabet: a run of them continues a shifted sequence.
    bool IsBase64Letter(unsigned char c)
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
            const TEncodingDescriptor* encoding = FindEncoding(id);
            switch (encoding ? encoding->decoder : decoderNone) {
            case decoderUtf16:
                return CutUtf16(window);
            case decoderUtf32:
                return window.size() - window.size() % 4;
            case decoderUtf7:
                return CutUtf7(window);
            case decoderNone:
            case decoderSingleByte:
                break;
            }
            return window.size();
        }

        size_t CutUtf16(std::string_view window) const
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

        size_t CutUtf7(std::string_view window)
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
                } else if (IsBase64Letter(c)) {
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

    bool PieceHasBinary(std::string_view piece, CodePageId id, bool openRun)
    {
        if (BytesAreText(id))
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

    // The encodings whose every byte below 0x80 decodes to the character of that value.
    bool ReadsAsciiAsItself(CodePageId id) { return BytesAreText(id) || IsSingleBytePageId(id); }

} // namespace

bool IsBinaryFileBounded(const std::string& fileName) { return IsBinaryFileBounded(fileName, kBinaryTestChunkSize); }

bool IsReadableBinaryFile(const std::string& fileName)
{
    try {
        return IsBinaryFileBounded(fileName);
    } catch (const EFileError&) {
        return false;
    }
}

bool IsReadableBinaryFileAsRead(const std::string& fileName, uint32_t readWith)
{
    if (!IsReadableBinaryFile(fileName))
        return false;
    if (readWith == cpAuto)
        return true;
    try {
        return !ReadsAsCleanText(fileName, readWith);
    } catch (const EFileError&) {
        return true;
    }
}

bool ReadsAsCleanText(const std::string& fileName, uint32_t id, size_t chunkSize)
{
    chunkSize = std::max<size_t>(chunkSize, 16);
    std::optional<TFileReader> file = TFileReader::Open(fileName);
    if (!file)
        return true;
    // The pieces end where the binary test's own end (see the note at the top), so each decodes
    // as it does within the whole file.
    std::vector<char> buffer(chunkSize + 16);
    TCutter cutter { static_cast<CodePageId>(id) };
    size_t kept = 0;
    for (;;) {
        const size_t read = file->Read(buffer.data() + kept, chunkSize);
        const bool atEnd = read < chunkSize;
        const std::string_view window(buffer.data(), kept + read);
        const bool openRun = cutter.runOpen;
        const size_t cut = atEnd ? window.size() : cutter.Cut(window);
        std::string piece(window.substr(0, cut));
        if (openRun)
            piece.insert(piece.begin(), '+');
        // A later piece that starts with a byte-order mark loses it to the decoder; U+FEFF is no
        // control character, so the answer stays the same.
        if (HasBinaryChars(DecodeTextBytes(piece, cutter.id)))
            return false;
        if (atEnd)
            return true;
        if (cut > 0)
            cutter.runOpen = cutter.cutInRun;
        kept = window.size() - cut;
        std::memmove(buffer.data(), window.data() + cut, kept);
    }
}

namespace {

    // One byte order's reading of a file as UTF-16 text, unit by unit.
    struct TUtf16TextReading
    {
        bool bigEndian = false;
        bool plain = true; // every unit so far is one of plain text
        char16_t high = 0; // a first surrogate that waits for its second
        uint64_t ascii = 0; // the characters below U+0080
        bool separated = false; // a space or a line break was read

        void Take(unsigned char first, unsigned char second)
        {
            if (!plain)
                return;
            const auto unit = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
            if (high != 0) {
                if (unit < 0xDC00 || unit > 0xDFFF) {
                    plain = false;
                    return;
                }
                const uint32_t point = 0x10000 + ((uint32_t(high) - 0xD800) << 10) + (uint32_t(unit) - 0xDC00);
                high = 0;
                // The noncharacters at the end of every plane, and the private use planes.
                plain = (point & 0xFFFE) != 0xFFFE && point < 0xF0000;
                return;
            }
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                high = unit;
                return;
            }
            if (unit < 0x80)
                ++ascii;
            // Tab, the line breaks, and the spaces (U+0020, U+00A0, U+1680, U+2000 to U+200A, U+202F,
            // U+205F, U+3000).
            const bool separator = (unit >= 0x09 && unit <= 0x0D) || unit == 0x20 || unit == 0x85 || unit == 0xA0
                || unit == 0x1680 || (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029
                || unit == 0x202F || unit == 0x205F || unit == 0x3000;
            separated = separated || separator;
            const bool control
                = (unit < 0x20 && (unit < 0x09 || unit > 0x0D)) || (unit >= 0x7F && unit <= 0x9F && unit != 0x85);
            const bool lowAlone = unit >= 0xDC00 && unit <= 0xDFFF;
            const bool privateUse = unit >= 0xE000 && unit <= 0xF8FF;
            const bool nonCharacter = (unit >= 0xFDD0 && unit <= 0xFDEF) || unit >= 0xFFFE;
            plain = !control && !lowAlone && !privateUse && !nonCharacter;
        }

        [[nodiscard]] bool Counts() const { return plain && high == 0 && separated; }
    };

} // namespace

std::vector<CodePageId> UnmarkedUtf16Forms(const std::string& fileName)
{
    try {
        std::optional<TFileReader> file = TFileReader::Open(fileName);
        if (!file || file->Size() < 2 || file->Size() % 2 != 0)
            return {};
        TUtf16TextReading little;
        TUtf16TextReading big { true };
        std::vector<char> buffer(kBinaryTestChunkSize);
        bool first = true;
        for (;;) {
            // The chunk size is even, so every chunk but a short last one holds whole units.
            const size_t read = file->Read(buffer.data(), buffer.size());
            if (read % 2 != 0)
                return {};
            const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
            // A file that starts with a mark is UTF-16 that detection took for it.
            if (first && read >= 2
                && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
                return {};
            first = false;
            for (size_t i = 0; i + 1 < read; i += 2) {
                little.Take(bytes[i], bytes[i + 1]);
                big.Take(bytes[i], bytes[i + 1]);
            }
            if (!little.plain && !big.plain)
                return {};
            if (read < buffer.size())
                break;
        }
        std::vector<CodePageId> forms;
        if (little.Counts() && (!big.Counts() || little.ascii >= big.ascii))
            forms.push_back(cpUTF16LE);
        if (big.Counts() && (!little.Counts() || big.ascii >= little.ascii))
            forms.push_back(cpUTF16BE);
        return forms;
    } catch (const EFileError&) {
        return {};
    }
}

bool IsBinaryFileBounded(const std::string& fileName, size_t chunkSize)
{
    chunkSize = std::max<size_t>(chunkSize, 16);
    std::optional<TFileReader> file = TFileReader::Open(fileName);
    if (!file)
        return false;

    // A UTF-7 piece may carry up to eight bytes into the next one, the others fewer. The buffer
    // serves every file this thread tests, so that a folder search does not take and clear fresh
    // memory for each of its files.
    thread_local std::vector<char> buffer;
    if (buffer.size() < chunkSize + 16)
        buffer.resize(chunkSize + 16);

    // Detection goes along with the test, which decodes with the verdict on the bytes read so far.
    // When the verdict changes, the pieces tested so far are tested again with the new one, unless
    // every byte so far was below 0x80 and both read such bytes alike. The verdict is final once
    // the file was read to its end, so a file is read at most a few times and nearly always once.
    TEncodingScanner scanner;
    uint64_t scanned = 0; // the bytes the scanner has seen
    bool ended = false;
    // Feeds the scanner the bytes of data, which end at offset end of the file, that it has not seen.
    const auto feed = [&](const char* data, size_t size, uint64_t end) {
        if (end <= scanned || scanner.Decided())
            return;
        const size_t skip = static_cast<size_t>(size - (end - scanned));
        scanner.Feed(reinterpret_cast<const unsigned char*>(data + skip), size - skip);
        scanned = end;
    };
    const auto verdict = [&] {
        return withoutOffset(ended || scanner.Decided() ? scanner.Result(false) : scanner.ResultSoFar(false));
    };
    CodePageId id = verdict();
    for (bool firstPass = true;; firstPass = false) {
        if (!firstPass)
            file->Rewind();
        TCutter cutter { id };
        uint64_t total = 0;
        size_t kept = 0;
        bool tested = false; // a piece was tested in this pass
        bool again = false;
        while (!again) {
            const size_t read = file->Read(buffer.data() + kept, chunkSize);
            const bool atEnd = read < chunkSize;
            total += read;
            const bool sevenBit = scanner.SevenBit();
            feed(buffer.data() + kept, read, total);
            ended = ended || atEnd;
            if (const CodePageId next = verdict(); next != id) {
                if (tested && !(sevenBit && ReadsAsciiAsItself(id) && ReadsAsciiAsItself(next))) {
                    id = next;
                    again = true;
                    break;
                }
                id = next;
                cutter.id = next;
            }
            const std::string_view window(buffer.data(), kept + read);
            const bool openRun = cutter.runOpen;
            const size_t cut = atEnd ? window.size() : cutter.Cut(window);
            tested = true;
            if (PieceHasBinary(window.substr(0, cut), cutter.id, openRun)) {
                if (ended || scanner.Decided())
                    return true;
                // The verdict may still change: the rest of the file decides it first.
                const bool sevenBitHere = scanner.SevenBit();
                while (!scanner.Decided()) {
                    const size_t more = file->Read(buffer.data(), chunkSize);
                    if (more == 0)
                        break;
                    total += more;
                    feed(buffer.data(), more, total);
                }
                ended = true;
                const CodePageId final = verdict();
                if (final == id || (sevenBitHere && ReadsAsciiAsItself(id) && ReadsAsciiAsItself(final)))
                    return true;
                id = final;
                again = true;
                break;
            }
            if (atEnd)
                return false;
            if (cut > 0)
                cutter.runOpen = cutter.cutInRun;
            kept = window.size() - cut;
            std::memmove(buffer.data(), window.data() + cut, kept);
        }
    }
}

} // namespace rs
