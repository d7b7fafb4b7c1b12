// Reading a list file line by line; see FileListLineReader.h.
#include "filelist/FileListLineReader.h"

#include "foundation/KVLBasic.h"
#include "textengine/KVLTextFiles.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <unistd.h>
#include <vector>

namespace rs {

namespace {

    // Reads up to size bytes, fewer only at the end of the file; nothing when a read fails.
    bool ReadFull(int fd, char* buffer, size_t size, size_t& got)
    {
        got = 0;
        while (got < size) {
            const ssize_t n = ::read(fd, buffer + got, size - got);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            if (n == 0)
                break;
            got += size_t(n);
        }
        return true;
    }

    size_t UnitSize(CodePageId id)
    {
        switch (id) {
        case cpUTF16LE:
        case cpUTF16BE:
            return 2;
        case cpUTF32LE:
        case cpUTF32BE:
            return 4;
        default:
            return 1;
        }
    }

    bool BigEndian(CodePageId id) { return id == cpUTF16BE || id == cpUTF32BE; }

    // Cuts the byte stream into lines of whole units. Each line is kept up to a raw size that holds
    // every text shorter than the limit in any encoding (four bytes per character at most); beyond
    // it only its end is looked for.
    class TLineSplitter
    {
    public:
        TLineSplitter(CodePageId id, const std::function<void(const TListFileLine&)>& take)
            : m_id(id)
            , m_unit(UnitSize(id))
            , m_bigEndian(BigEndian(id))
            , m_take(take)
        { }

        // The unit values that end a line; crLf pairs CR with a following LF into one break.
        void SetBreaks(std::vector<uint32_t> breaks, bool crLf)
        {
            m_breaks = std::move(breaks);
            m_crLf = crLf;
        }

        void Feed(std::string_view bytes)
        {
            if (!m_carry.empty()) {
                const size_t need = std::min(m_unit - m_carry.size(), bytes.size());
                m_carry.append(bytes.substr(0, need));
                bytes.remove_prefix(need);
                if (m_carry.size() < m_unit)
                    return;
                TakeUnits(m_carry);
                m_carry.clear();
            }
            const size_t whole = bytes.size() - bytes.size() % m_unit;
            TakeUnits(bytes.substr(0, whole));
            m_carry.assign(bytes.substr(whole));
        }

        void Finish()
        {
            // An odd last byte of a UTF-16 file belongs to the last line, as the decoder sees it.
            Append(m_carry);
            m_carry.clear();
            if (m_hasBytes)
                EndLine();
        }

    private:
        uint32_t UnitAt(std::string_view bytes, size_t pos) const
        {
            uint32_t value = 0;
            for (size_t i = 0; i < m_unit; ++i) {
                const auto byte = uint32_t(static_cast<unsigned char>(bytes[pos + (m_bigEndian ? i : m_unit - 1 - i)]));
                value = (value << 8) | byte;
            }
            return value;
        }

        bool IsBreak(uint32_t value) const
        {
            return std::find(m_breaks.begin(), m_breaks.end(), value) != m_breaks.end();
        }

        void TakeUnits(std::string_view bytes)
        {
            size_t start = 0;
            for (size_t pos = 0; pos < bytes.size(); pos += m_unit) {
                const uint32_t value = UnitAt(bytes, pos);
                if (!IsBreak(value))
                    continue;
                Append(bytes.substr(start, pos - start));
                start = pos + m_unit;
                // The LF of a CR LF ends no second line.
                if (value == '\n' && m_afterCR && !m_hasBytes) {
                    m_afterCR = false;
                    continue;
                }
                EndLine();
                m_afterCR = m_crLf && value == '\r';
            }
            Append(bytes.substr(start));
        }

        void Append(std::string_view bytes)
        {
            if (bytes.empty())
                return;
            m_hasBytes = true;
            m_afterCR = false;
            if (m_overflow)
                return;
            if (m_raw.size() + bytes.size() > kRawLimit) {
                m_overflow = true;
                std::string().swap(m_raw);
                return;
            }
            m_raw.append(bytes);
        }

        void EndLine()
        {
            TListFileLine line;
            line.Number = ++m_number;
            if (!m_overflow) {
                line.Text = DecodeTextBytes(m_raw, m_id);
                if (TrimControlAndSpace(line.Text).size() >= kListFileLineLimit)
                    m_overflow = true;
            }
            if (m_overflow) {
                line.Text.clear();
                line.TooLong = true;
            }
            m_take(line);
            m_raw.clear();
            m_overflow = false;
            m_hasBytes = false;
        }

        static constexpr size_t kRawLimit = 4 * kListFileLineLimit + 4;

        CodePageId m_id;
        size_t m_unit;
        bool m_bigEndian;
        const std::function<void(const TListFileLine&)>& m_take;
        std::vector<uint32_t> m_breaks;
        bool m_crLf = true;
        std::string m_carry;
        std::string m_raw;
        bool m_overflow = false;
        // Whether the current line holds bytes, and whether the break before it was a CR (so that
        // an LF right after it completes that break).
        bool m_hasBytes = false;
        bool m_afterCR = false;
        int64_t m_number = 0;
    };

    // The unit value of a line-break style's character in the encoding, when it is one unit there
    // and reads back as itself.
    std::optional<uint32_t> BreakUnit(LineBreakId style, CodePageId id, size_t unit)
    {
        const std::string chars = LineBreakToChars(style);
        const std::string encoded = EncodeTextBytes(chars, id, false);
        if (encoded.size() != unit || DecodeTextBytes(encoded, id) != chars)
            return std::nullopt;
        uint32_t value = 0;
        for (size_t i = 0; i < unit; ++i) {
            const auto byte = uint32_t(static_cast<unsigned char>(encoded[BigEndian(id) ? i : unit - 1 - i]));
            value = (value << 8) | byte;
        }
        return value;
    }

} // namespace

bool ReadListFileLines(int fd, const std::function<void(const TListFileLine& line)>& take, size_t blockSize)
{
    blockSize = std::max<size_t>(blockSize, 1);
    // The encoding and the line break are decided on the file's first block, whatever the block size.
    std::string buffer(std::max(blockSize, kListFileBlockSize), '\0');
    size_t got = 0;
    if (!ReadFull(fd, buffer.data(), kListFileBlockSize, got))
        return false;
    const std::string_view first(buffer.data(), got);
    const uint32_t detected = DetectTextEncodingOfBytes(first, false);
    const CodePageId id = detected == cpUTF8Bom ? cpUTF8 : CodePageId(detected);

    TLineSplitter splitter(id, take);
    const std::string firstText = DecodeTextBytes(first, id);
    const LineBreakId style = DetectLineBreak(firstText);
    std::optional<uint32_t> other;
    if (style != lbNone && style != lbCRLF && style != lbLF && style != lbCR)
        other = BreakUnit(style, id, UnitSize(id));
    if (other)
        splitter.SetBreaks({ *other }, false);
    else
        splitter.SetBreaks({ uint32_t('\r'), uint32_t('\n') }, true);

    // The first block is cut at the block size too, so that a small block size tests the seams.
    for (size_t pos = 0; pos < first.size(); pos += blockSize)
        splitter.Feed(first.substr(pos, blockSize));
    bool more = got == kListFileBlockSize;
    while (more) {
        if (!ReadFull(fd, buffer.data(), blockSize, got))
            return false;
        splitter.Feed(std::string_view(buffer.data(), got));
        more = got == blockSize;
    }
    splitter.Finish();
    return true;
}

} // namespace rs
