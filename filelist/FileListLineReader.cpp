// Reading a list file line by line; see FileListLineReader.h.
//
// Design note. Reading a list whole would decide its encoding on all of its bytes, decode it, find
// the line-break style in the text and split it there. Both decisions depend on the whole file, and
// a list is read in bounded memory, so the file is read twice. The first reading feeds the
// encoding detection's scanner, which gives the same answer as detection on the whole file, and
// notes at the same time which line breaks the text holds in every form it may turn out to have:
// the bytes themselves (UTF-8, ASCII and the encodings held as their bytes), a single-byte page
// (whose breaks are the same control bytes), and the units of UTF-16 and UTF-32 in either byte
// order. Where a signature decides the encoding from the first bytes, the text itself is decoded
// and looked at instead, which also covers UTF-7, whose breaks may hide in its encoded runs. The
// reading stops early once the encoding is known and a CR or LF has been seen in its form. Where
// detection's verdict of UTF-16 or UTF-32 rests on zero bytes alone and the bytes are UTF-8, the
// lines of the bytes decide between the two readings (a further reading counts them, in a list larger
// than one block; bytes that are UTF-8 are read to their end by the first reading, so its notes on
// their breaks are complete). The last reading decodes the file chunk by chunk into the same text
// that decoding it whole gives and splits that text as it comes; each line keeps only what could
// still be a path. Every reading goes from the list's start to its end and sums its bytes (the first
// reads on without looking once it has decided), so that a list another program wrote between or
// during the readings is told by their sums and never taken as a mix of its versions; nothing is
// allocated by the size the file claims.
#include "filelist/FileListLineReader.h"

#include "platform/ChangeCheck.h"
#include "platform/FileErrors.h"
#include "platform/LargeBuffers.h"
#include "textengine/KVLTextFiles.h"
#include "textengine/KVLTextFilesScan.h"
#include "textengine/KVLTextFilesStreaming.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace rs {

namespace {

    std::atomic<TListFileReadHook> g_readHook { nullptr };

    // One reading of the list from its start: every block it reads goes into the checksum of its
    // bytes, so that two readings of the list are told the same bytes or not.
    class TReading
    {
    public:
        explicit TReading(int number)
            : m_number(number)
        { }

        // Reads up to size bytes, fewer only at the end of the file: 0, or the errno of a failed read.
        int Read(int fd, char* buffer, size_t size, size_t& got)
        {
            if (const TListFileReadHook hook = g_readHook.load(std::memory_order_relaxed))
                hook(m_number, m_position);
            got = 0;
            while (got < size) {
                const ssize_t n = ::read(fd, buffer + got, size - got);
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    return errno != 0 ? errno : EIO;
                }
                if (n == 0)
                    break;
                got += size_t(n);
            }
            m_bytes.Add(buffer, got);
            m_position += got;
            return 0;
        }

        [[nodiscard]] uint64_t Checksum() const { return m_bytes.Value(); }
        [[nodiscard]] uint64_t Size() const { return m_position; }

    private:
        int m_number;
        uint64_t m_position = 0;
        TContentChecksum m_bytes;
    };

    // Goes back to where the list begins: 0, or the errno of the failed seek.
    int SeekTo(int fd, off_t start)
    {
        if (::lseek(fd, start, SEEK_SET) == start)
            return 0;
        return errno != 0 ? errno : EIO;
    }

    // The kinds of line break, in the order in which line-break detection tests them. CR, LF and
    // CR LF are one kind here, since a list is split at each of them alike.
    enum TBreakKind : uint8_t { bkCrLf, bkNl, bkFf, bkNel, bkLs, bkPs, bkVt, bkNone };

    // The styles of the table of line breaks that make the kind bkCrLf; each later style is one kind.
    constexpr size_t kCrLfStyles = 3;
    constexpr const TLineBreakStyle& StyleOf(TBreakKind kind) { return kLineBreakStyles[kind + kCrLfStyles - 1]; }
    static_assert(kLineBreakStyles[0].id == lbCRLF && kLineBreakStyles[1].id == lbLF && kLineBreakStyles[2].id == lbCR);
    static_assert(std::size(kLineBreakStyles) == bkNone + kCrLfStyles - 1);
    static_assert(StyleOf(bkNl).id == lbNL && StyleOf(bkFf).id == lbFF && StyleOf(bkNel).id == lbNEL
        && StyleOf(bkLs).id == lbLS && StyleOf(bkPs).id == lbPS && StyleOf(bkVt).id == lbVT);

    // The characters of the other kinds in UTF-8.
    constexpr std::array<std::string_view, bkNone> kBreakChars = [] {
        std::array<std::string_view, bkNone> chars {};
        for (uint8_t kind = bkNl; kind < bkNone; ++kind)
            chars[kind] = StyleOf(TBreakKind(kind)).chars;
        return chars;
    }();

    // The code points of the other kinds' characters.
    constexpr std::array<uint32_t, bkNone> kBreakCodePoints = [] {
        std::array<uint32_t, bkNone> codePoints {};
        for (uint8_t kind = bkNl; kind < bkNone; ++kind) {
            const std::string_view chars = kBreakChars[kind];
            const auto byte = [&](size_t i) { return uint32_t(static_cast<unsigned char>(chars[i])); };
            if (chars.size() == 1)
                codePoints[kind] = byte(0);
            else if (chars.size() == 2)
                codePoints[kind] = (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
            else
                codePoints[kind] = (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        }
        return codePoints;
    }();

    // A set of break kinds.
    using TBreakSet = uint8_t;
    constexpr TBreakSet Bit(TBreakKind kind) { return TBreakSet(1U << kind); }

    // The kind a list is split at: CR and LF wherever they are, else the first other kind present.
    TBreakKind SplitKind(TBreakSet found)
    {
        for (uint8_t kind = bkCrLf; kind < bkNone; ++kind)
            if (found & Bit(TBreakKind(kind)))
                return TBreakKind(kind);
        return bkNone;
    }

    // The break kind of a character, as a set of one or none.
    TBreakSet BreakOf(uint32_t codePoint)
    {
        if (codePoint == 0x0A || codePoint == 0x0D)
            return Bit(bkCrLf);
        for (uint8_t kind = bkNl; kind < bkNone; ++kind)
            if (codePoint == kBreakCodePoints[kind])
                return Bit(TBreakKind(kind));
        return 0;
    }

    // The break kinds in a UTF-8 text (or in bytes read as one), fed in chunks cut anywhere. It also
    // notes the byte 0x85 on its own, the one byte above 0x7F that a single-byte page the program
    // knows can read as a line break (NEL in the ISO pages).
    class TTextBreaks
    {
    public:
        void Feed(std::string_view chunk)
        {
            if (Final() || chunk.empty())
                return;
            if (Holds(chunk, '\r') || Holds(chunk, '\n')) {
                m_found |= Bit(bkCrLf);
                return;
            }
            for (const TBreakKind kind : { bkNl, bkFf, bkVt })
                if (!(m_found & Bit(kind)) && Holds(chunk, kBreakChars[kind][0]))
                    m_found |= Bit(kind);
            m_byte85 = m_byte85 || Holds(chunk, '\x85');
            // A break of two or three bytes may begin in the last two bytes before the chunk.
            char joined[4];
            std::memcpy(joined, m_last, m_lastSize);
            const size_t head = std::min<size_t>(chunk.size(), 2);
            std::memcpy(joined + m_lastSize, chunk.data(), head);
            const std::string_view seam(joined, m_lastSize + head);
            for (const TBreakKind kind : { bkNel, bkLs, bkPs })
                if (!(m_found & Bit(kind))
                    && (seam.find(kBreakChars[kind]) != std::string_view::npos
                        || chunk.find(kBreakChars[kind]) != std::string_view::npos))
                    m_found |= Bit(kind);
            // The last two bytes of the text so far.
            const std::string_view tail = chunk.size() >= 2
                ? chunk.substr(chunk.size() - 2)
                : seam.substr(seam.size() - std::min<size_t>(seam.size(), 2));
            m_lastSize = tail.size();
            std::memcpy(m_last, tail.data(), m_lastSize);
        }

        // Nothing more can change the kind the text is split at.
        [[nodiscard]] bool Final() const { return m_found & Bit(bkCrLf); }
        [[nodiscard]] TBreakSet Found() const { return m_found; }
        // The kinds in the text a single-byte page gives these bytes: the control bytes are the
        // same characters in every page, and byte 0x85 is NEL where the page says so.
        [[nodiscard]] TBreakSet FoundAsSingleByte(CodePageId page) const
        {
            TBreakSet found = m_found & (Bit(bkCrLf) | Bit(bkNl) | Bit(bkFf) | Bit(bkVt));
            if (m_byte85 && DecodeTextBytes("\x85", page) == kBreakChars[bkNel])
                found |= Bit(bkNel);
            return found;
        }

    private:
        static bool Holds(std::string_view chunk, char byte)
        {
            return std::memchr(chunk.data(), byte, chunk.size()) != nullptr;
        }

        TBreakSet m_found = 0;
        bool m_byte85 = false;
        char m_last[2] = {};
        size_t m_lastSize = 0;
    };

    // The break kinds in the units of UTF-16 and UTF-32 in both byte orders, fed the file from its
    // start in chunks of whole 4-byte groups (the last chunk may end with part of one). Every break
    // unit holds a zero byte, or (LS and PS in UTF-16) the byte 0x28 or 0x29, so only the 8-byte
    // words that hold one of those three bytes are looked at closely.
    class TUnitBreaks
    {
    public:
        enum TForm : uint8_t { formUtf16LE, formUtf16BE, formUtf32LE, formUtf32BE, formCount };

        void Feed(const unsigned char* p, size_t size)
        {
            if (AllFinal())
                return;
            size_t i = 0;
            for (; size - i >= 8; i += 8) {
                uint64_t word;
                std::memcpy(&word, p + i, 8);
                if (HasByte(word, 0x00) || HasByte(word, 0x28) || HasByte(word, 0x29))
                    TakeUnits(p + i, 8);
            }
            TakeUnits(p + i, size - i);
        }

        [[nodiscard]] bool Final(TForm form) const { return m_found[form] & Bit(bkCrLf); }
        [[nodiscard]] TBreakSet Found(TForm form) const { return m_found[form]; }

    private:
        static bool HasByte(uint64_t word, unsigned char byte)
        {
            const uint64_t x = word ^ (0x0101010101010101ULL * byte);
            return ((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL) != 0;
        }

        [[nodiscard]] bool AllFinal() const
        {
            return Final(formUtf16LE) && Final(formUtf16BE) && Final(formUtf32LE) && Final(formUtf32BE);
        }

        // The units that begin in p[0, size); a unit cut off at the end is the decoder's to drop.
        void TakeUnits(const unsigned char* p, size_t size)
        {
            for (size_t k = 0; k + 2 <= size; k += 2) {
                m_found[formUtf16LE] |= BreakOf(uint32_t(p[k]) | uint32_t(p[k + 1]) << 8);
                m_found[formUtf16BE] |= BreakOf(uint32_t(p[k]) << 8 | uint32_t(p[k + 1]));
            }
            for (size_t k = 0; k + 4 <= size; k += 4) {
                m_found[formUtf32LE] |= BreakOf(
                    uint32_t(p[k]) | uint32_t(p[k + 1]) << 8 | uint32_t(p[k + 2]) << 16 | uint32_t(p[k + 3]) << 24);
                m_found[formUtf32BE] |= BreakOf(
                    uint32_t(p[k]) << 24 | uint32_t(p[k + 1]) << 16 | uint32_t(p[k + 2]) << 8 | uint32_t(p[k + 3]));
            }
        }

        std::array<TBreakSet, formCount> m_found {};
    };

    bool IsSingleBytePage(CodePageId id)
    {
        switch (id) {
        case cpASCII: // read as ISO 8859-1
        case cpWindowsAnsi:
        case cpWindows1250:
        case cpWindows1251:
        case cpWindows1252:
        case cpWindows1253:
        case cpISO88591:
        case cpISO88592:
            return true;
        default:
            return false;
        }
    }

    // ReadTextFile removes a UTF-8 signature only from a file it reads as UTF-8.
    bool StripsUtf8Signature(CodePageId id) { return id == cpUTF8 || id == cpUTF8Bom; }

    // The text of one line: from its first byte above 32 to its last, kept while it is shorter than
    // the limit. The blanks and control characters after the last such byte wait (counted, and kept
    // while they fit) until a further byte shows that they stand inside the text.
    class TLineText
    {
    public:
        void Add(std::string_view bytes)
        {
            if (m_tooLong)
                return;
            if (m_text.empty()) {
                while (!bytes.empty() && IsBlank(bytes.front()))
                    bytes.remove_prefix(1);
                if (bytes.empty())
                    return;
            }
            size_t end = bytes.size();
            while (end > 0 && IsBlank(bytes[end - 1]))
                --end;
            if (end > 0) {
                if (m_text.size() + m_blanks + end >= kListFileLineLimit) {
                    m_tooLong = true;
                    std::string().swap(m_text);
                    std::string().swap(m_blankRun);
                    return;
                }
                m_text += m_blankRun;
                m_text.append(bytes.substr(0, end));
                m_blankRun.clear();
                m_blanks = 0;
            }
            const std::string_view blanks = bytes.substr(end);
            m_blanks += blanks.size();
            if (m_text.size() + m_blanks < kListFileLineLimit)
                m_blankRun.append(blanks);
        }

        // Hands the line on and begins the next.
        void End(int64_t number, const std::function<void(TListFileLine&)>& take)
        {
            TListFileLine line;
            line.Number = number;
            line.TooLong = m_tooLong;
            if (!m_tooLong)
                line.Text.swap(m_text);
            take(line);
            m_text.clear();
            m_blankRun.clear();
            m_blanks = 0;
            m_tooLong = false;
        }

    private:
        static bool IsBlank(char byte) { return static_cast<unsigned char>(byte) <= 32; }

        std::string m_text;
        std::string m_blankRun;
        uint64_t m_blanks = 0;
        bool m_tooLong = false;
    };

    // Splits the decoded text, fed in chunks cut anywhere, into lines.
    class TLineSplitter
    {
    public:
        TLineSplitter(TBreakKind kind, const std::function<void(TListFileLine&)>& take)
            : m_kind(kind)
            , m_chars(kind < bkNone ? kBreakChars[kind] : std::string_view())
            , m_take(take)
        { }

        void Feed(std::string_view text)
        {
            if (text.empty())
                return;
            if (m_kind == bkCrLf)
                FeedCrLf(text);
            else if (m_kind == bkNone)
                Append(text);
            else
                FeedOther(text);
        }

        void Finish()
        {
            Append(m_hold);
            m_hold.clear();
            if (m_open)
                EndLine();
        }

    private:
        void Append(std::string_view bytes)
        {
            if (bytes.empty())
                return;
            m_line.Add(bytes);
            m_open = true;
            m_afterCr = false;
        }

        void EndLine()
        {
            m_line.End(++m_number, m_take);
            m_open = false;
        }

        // Every CR, LF and CR LF ends a line, not only the one style that line-break detection
        // names for the text: a list written with one style and edited with another still reads
        // as the lines it shows.
        void FeedCrLf(std::string_view text)
        {
            // The next CR and the next LF are each looked for once per chunk and again only after
            // they were passed, so that a chunk of many lines with one kind of break is walked once.
            const char* const begin = text.data();
            const char* const end = begin + text.size();
            const auto next = [end](const char* from, char byte) {
                const void* found = std::memchr(from, byte, size_t(end - from));
                return found ? static_cast<const char*>(found) : end;
            };
            const char* lf = next(begin, '\n');
            const char* cr = next(begin, '\r');
            const char* pos = begin;
            while (lf != end || cr != end) {
                const char* at = std::min(lf, cr);
                Append(std::string_view(pos, size_t(at - pos)));
                // The LF of a CR LF ends no second line.
                if (*at == '\n' && m_afterCr) {
                    m_afterCr = false;
                } else {
                    EndLine();
                    m_afterCr = *at == '\r';
                }
                pos = at + 1;
                if (at == lf)
                    lf = next(pos, '\n');
                else
                    cr = next(pos, '\r');
            }
            Append(std::string_view(pos, size_t(end - pos)));
        }

        // A break of several bytes may be cut by the end of a chunk: its start waits in m_hold.
        void FeedOther(std::string_view text)
        {
            if (!m_hold.empty()) {
                const std::string joined = m_hold + std::string(text.substr(0, m_chars.size()));
                if (joined.starts_with(m_chars)) {
                    text.remove_prefix(m_chars.size() - m_hold.size());
                    m_hold.clear();
                    EndLine();
                } else if (joined.size() < m_chars.size() && m_chars.starts_with(joined)) {
                    m_hold = joined;
                    return;
                } else {
                    // The held bytes are text: a break's first byte never stands inside a break, so
                    // no break begins among them.
                    Append(m_hold);
                    m_hold.clear();
                }
            }
            size_t pos = 0;
            for (size_t found; (found = text.find(m_chars, pos)) != std::string_view::npos;) {
                Append(text.substr(pos, found - pos));
                EndLine();
                pos = found + m_chars.size();
            }
            std::string_view rest = text.substr(pos);
            for (size_t cut = std::min(rest.size(), m_chars.size() - 1); cut > 0; --cut)
                if (m_chars.starts_with(rest.substr(rest.size() - cut))) {
                    m_hold.assign(rest.substr(rest.size() - cut));
                    rest.remove_suffix(cut);
                    break;
                }
            Append(rest);
        }

        TBreakKind m_kind;
        std::string_view m_chars;
        // The line is handed over to be taken apart: its text may be moved out of it.
        const std::function<void(TListFileLine&)>& m_take;
        TLineText m_line;
        std::string m_hold;
        // Whether the current line has begun (a line of blanks has too), and whether the break
        // before it was a CR with nothing after it yet, so that an LF completes that break.
        bool m_open = false;
        bool m_afterCr = false;
        int64_t m_number = 0;
    };

    // What the first reading found: the encoding, the kind of break to split at, and whether the
    // whole file is still in the buffer (it fitted into the first read).
    struct TSurvey
    {
        CodePageId Id = cpASCII;
        TBreakKind SplitAt = bkNone;
        bool Whole = false;
        // The encoding was found by the pattern of zero bytes alone (UTF-16 or UTF-32 without a
        // signature) while the bytes have the structure of UTF-8 (zero bytes included): then the
        // bytes' own text is the other reading, in ASCII or UTF-8, split at BytesSplitAt.
        bool ZerosOnUtf8 = false;
        CodePageId BytesId = cpUTF8;
        TBreakKind BytesSplitAt = bkNone;
    };

    // The lines of the file's bytes (split at every CR and LF byte) that hold a zero byte, and those
    // that hold other bytes only; empty lines count in neither.
    struct TZeroLines
    {
        uint64_t withZero = 0;
        uint64_t withoutZero = 0;
        bool open = false;
        bool zero = false;

        void Feed(std::string_view bytes)
        {
            for (const char c : bytes) {
                if (c == '\n' || c == '\r') {
                    End();
                    continue;
                }
                open = true;
                zero = zero || c == '\0';
            }
        }
        void End()
        {
            if (open)
                ++(zero ? withZero : withoutZero);
            open = zero = false;
        }
    };

    // Counts the zero lines of the file from start on, through buffer: 0, or the errno of a failed
    // seek or read.
    int CountZeroLines(int fd, off_t start, size_t blockSize, std::string& buffer, TReading& reading, TZeroLines& lines)
    {
        if (const int error = SeekTo(fd, start); error != 0)
            return error;
        for (;;) {
            size_t got = 0;
            if (const int error = reading.Read(fd, buffer.data(), blockSize, got); error != 0)
                return error;
            lines.Feed(std::string_view(buffer.data(), got));
            if (got < blockSize)
                break;
        }
        lines.End();
        return 0;
    }

    // The form of UTF-16 or UTF-32 that an encoding reads its units in; none for the others.
    std::optional<TUnitBreaks::TForm> UnitForm(CodePageId id)
    {
        switch (id) {
        case cpUTF16LE:
            return TUnitBreaks::formUtf16LE;
        case cpUTF16BE:
            return TUnitBreaks::formUtf16BE;
        case cpUTF32LE:
            return TUnitBreaks::formUtf32LE;
        case cpUTF32BE:
            return TUnitBreaks::formUtf32BE;
        default:
            return std::nullopt;
        }
    }

    // The first reading. buffer holds blockSize + kTextChunkKeptBack bytes; when the whole file is in
    // it at the end, held is its size. Once nothing more can change what it finds, the rest of the
    // file is only read, so that the reading's checksum covers the whole file. 0, or the errno of a
    // failed read.
    int Survey(int fd, size_t blockSize, std::string& buffer, size_t& held, TReading& reading, TSurvey& survey)
    {
        TEncodingScanner scanner;
        // A signature decides the encoding from the first four bytes; the text is then decoded.
        std::optional<TTextChunkDecoder> decoder;
        bool raw = false;
        TTextBreaks textBreaks;
        TUnitBreaks unitBreaks;
        std::string decoded;
        uint64_t offset = 0; // the file position of buffer[0]
        held = 0;
        // Whether more bytes can no longer change the kind of break the text of that encoding is split at.
        const auto known = [&](CodePageId id) {
            const std::optional<TUnitBreaks::TForm> form = UnitForm(id);
            return !decoder && form ? unitBreaks.Final(*form) : textBreaks.Final();
        };
        for (;;) {
            size_t got = 0;
            if (const int error = reading.Read(fd, buffer.data() + held, blockSize, got); error != 0)
                return error;
            scanner.Feed(reinterpret_cast<const unsigned char*>(buffer.data() + held), got);
            const size_t filled = held + got;
            const bool atEnd = got < blockSize;
            if (!decoder && !raw) {
                if (scanner.Size() < 4 && !atEnd) {
                    held = filled;
                    continue;
                }
                if (scanner.Decided()) {
                    const auto id = CodePageId(scanner.Result(false));
                    decoder.emplace(id, StripsUtf8Signature(id));
                } else {
                    raw = true;
                }
            }
            size_t taken = 0;
            if (decoder) {
                taken = decoder->Decode(buffer.data(), filled, atEnd, decoded);
                textBreaks.Feed(decoded);
                decoded.clear();
            } else {
                // The units begin at the file's start, so the chunks end with whole 4-byte groups.
                taken = atEnd ? filled : filled - filled % 4;
                const auto* p = reinterpret_cast<const unsigned char*>(buffer.data());
                textBreaks.Feed(std::string_view(buffer.data(), taken));
                unitBreaks.Feed(p, taken);
            }
            if (atEnd) {
                survey.Whole = offset == 0;
                held = filled;
                break;
            }
            if (scanner.Decided() && known(CodePageId(scanner.Result(false)))) {
                held = 0;
                for (size_t rest = blockSize; rest == blockSize;)
                    if (const int error = reading.Read(fd, buffer.data(), blockSize, rest); error != 0)
                        return error;
                break;
            }
            std::memmove(buffer.data(), buffer.data() + taken, filled - taken);
            held = filled - taken;
            offset += taken;
        }
        survey.Id = CodePageId(scanner.Result(false));
        const std::optional<TUnitBreaks::TForm> form = UnitForm(survey.Id);
        TBreakSet found = 0;
        if (decoder)
            found = textBreaks.Found();
        else if (IsSingleBytePage(survey.Id))
            found = textBreaks.FoundAsSingleByte(survey.Id);
        else if (form)
            found = unitBreaks.Found(*form);
        else
            found = textBreaks.Found(); // the text is the file's bytes
        survey.SplitAt = SplitKind(found);
        // Bytes with the structure of UTF-8 are read whole before the scanner decides, so the
        // verdict on them covers the whole file.
        if (!decoder && form && scanner.HoldsUtf8Structure()) {
            survey.ZerosOnUtf8 = true;
            survey.BytesId = scanner.SevenBit() ? cpASCII : cpUTF8;
            survey.BytesSplitAt = SplitKind(textBreaks.Found());
        }
        return 0;
    }

} // namespace

void SetListFileReadHookForTesting(TListFileReadHook hook) { g_readHook.store(hook); }

int ReadListFileLines(int fd, const std::function<void(const TListFileLine& line)>& take, size_t blockSize)
{
    blockSize = std::max<size_t>(blockSize, 1);
    const off_t start = ::lseek(fd, 0, SEEK_CUR);
    if (start < 0)
        return errno != 0 ? errno : EIO;
    std::string buffer(blockSize + kTextChunkKeptBack, '\0');
    size_t held = 0;
    TSurvey survey;
    int readings = 0;
    TReading first(++readings);
    if (const int error = Survey(fd, blockSize, buffer, held, first, survey); error != 0)
        return error;
    // What the first reading decided holds only for the bytes it read: every later reading must give
    // the same bytes, or another program wrote the list meanwhile and the lines would mix its two
    // versions, or be cut across them.
    const auto sameBytes = [&first](const TReading& again) {
        return again.Size() == first.Size() && again.Checksum() == first.Checksum();
    };
    // A path holds no zero byte, so a list's lines hold none. A list of UTF-8 lines with a few stray
    // zero bytes at odd places looks like UTF-16 to detection, and read so it gave one line of
    // nonsense: where most lines of the bytes hold no zero byte, the bytes are the text. In true
    // UTF-16 or UTF-32 of paths every line but the first holds the zero bytes of the break before it.
    if (survey.ZerosOnUtf8) {
        TZeroLines lines;
        if (survey.Whole) {
            lines.Feed(std::string_view(buffer.data(), held));
            lines.End();
        } else {
            TReading counting(++readings);
            if (const int error = CountZeroLines(fd, start, blockSize, buffer, counting, lines); error != 0)
                return error;
            if (!sameBytes(counting))
                return kErrorListChanged;
        }
        if (lines.withoutZero > lines.withZero) {
            survey.Id = survey.BytesId;
            survey.SplitAt = survey.BytesSplitAt;
        }
    }

    // In a single-byte encoding every byte is one character and CR and LF are themselves, so the
    // bytes split at the same breaks into the same lines as the text: each line's bytes come with it.
    const bool withBytes = IsSingleBytePage(survey.Id) && (survey.SplitAt == bkCrLf || survey.SplitAt == bkNone);
    std::deque<std::pair<int64_t, std::string>> byteLines; // each line's number and bytes
    const std::function<void(TListFileLine&)> keepBytes = [&byteLines](TListFileLine& line) {
        byteLines.emplace_back(line.TooLong ? 0 : line.Number, std::move(line.Text));
    };
    const std::function<void(TListFileLine&)> takeWithBytes = [&](TListFileLine& line) {
        // The bytes of a line are complete before its text is: they are split as they are read.
        while (!byteLines.empty() && byteLines.front().first < line.Number)
            byteLines.pop_front();
        if (!byteLines.empty() && byteLines.front().first == line.Number) {
            if (byteLines.front().second != line.Text)
                line.Bytes = std::move(byteLines.front().second);
            byteLines.pop_front();
        }
        take(line);
    };
    const std::function<void(TListFileLine&)> takeAsIs = [&take](TListFileLine& line) { take(line); };
    TLineSplitter byteSplitter(survey.SplitAt, keepBytes);

    TTextChunkDecoder decoder(survey.Id, StripsUtf8Signature(survey.Id));
    TLineSplitter splitter(survey.SplitAt, withBytes ? takeWithBytes : takeAsIs);
    std::string text;
    text.reserve(buffer.size() * 3 + kConversionSlack);
    TReading again(++readings);
    if (const int error = SeekTo(fd, start); error != 0)
        return error;
    if (survey.Whole) {
        // The file fitted into the first read: its bytes are still in the buffer, and are taken only
        // once a second reading gave them again.
        std::string compared(blockSize, '\0');
        for (size_t got = blockSize; got == blockSize;)
            if (const int error = again.Read(fd, compared.data(), blockSize, got); error != 0)
                return error;
        if (!sameBytes(again))
            return kErrorListChanged;
        if (withBytes)
            byteSplitter.Feed(std::string_view(buffer.data(), held));
        (void)decoder.Decode(buffer.data(), held, true, text);
        splitter.Feed(text);
    } else {
        held = 0;
        for (;;) {
            size_t got = 0;
            if (const int error = again.Read(fd, buffer.data() + held, blockSize, got); error != 0)
                return error;
            const size_t filled = held + got;
            const bool atEnd = got < blockSize;
            const size_t taken = decoder.Decode(buffer.data(), filled, atEnd, text);
            if (withBytes)
                byteSplitter.Feed(std::string_view(buffer.data(), taken));
            splitter.Feed(text);
            text.clear();
            if (atEnd)
                break;
            std::memmove(buffer.data(), buffer.data() + taken, filled - taken);
            held = filled - taken;
        }
        // The lines handed on so far came from this reading; where its bytes were not the first
        // reading's, the caller drops them all.
        if (!sameBytes(again))
            return kErrorListChanged;
    }
    if (withBytes)
        byteSplitter.Finish();
    splitter.Finish();
    return 0;
}

} // namespace rs
