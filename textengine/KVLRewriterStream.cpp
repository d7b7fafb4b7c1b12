// Converting one file from start to end in pieces: the converter's entry for the conversion driver
// and batch mode, which streams a file through when nothing but the line-break conversion is asked
// for, and loads and saves it whole otherwise.
//
// Design note. The result must be byte for byte what LoadFromFile and SaveToFile give, with the same
// status, while no piece of memory grows with the file, and the source is read once wherever that
// can decide. Detection and the line-break search (a style counts when present anywhere) go along
// with the writing, which follows what they have found so far and starts again only when that
// changes what was written already (see the note at Stream). Writing a piece:
// each piece is decoded, its line breaks are replaced and it is encoded and written
// to the temporary file that replaces the target at the end. A piece is only taken up to a point
// that the whole-text walk would also pass: not inside a UTF-16 surrogate pair or a UTF-32 unit
// (the decoder keeps such bytes back), not inside a line break that may continue in the next
// piece, and not inside a UTF-8 sequence that may. The encoders read a byte below 0x80 or above
// 0xBF always as the start of a character, so every cut before such a byte, and after a complete
// sequence, leaves them the same characters as the whole text would. UTF-7 carries its state
// (an open base64 run and the bits not yet written or read) from piece to piece, and a first
// surrogate waits for its second, so it streams like the others.
// Everything that refuses a save is known before the first byte is written, except a character the
// target encoding cannot hold and a part of the source that could not be decoded: these end the
// conversion when they are met, the temporary file goes, and the target is not touched. "Not changed"
// compares the bytes written with the source's bytes at the same offset as they are written.
#include "textengine/KVLRewriterStream.h"

#include "platform/FileErrors.h"
#include "platform/FileWriteGroup.h"
#include "platform/LargeBuffers.h"
#include "platform/RunFileRules.h"
#include "platform/SafeFile.h"
#include "platform/SingleByteCodePages.h"
#include "platform/TextBlocks.h"
#include "platform/Utf16.h"
#include "platform/Utf8.h"
#include "textengine/KVLTextFilesBinary.h"
#include "textengine/KVLTextFilesInternal.h"
#include "textengine/KVLTextFilesScan.h"
#include "textengine/KVLTextFilesStreaming.h"
#include "textengine/KVLTextFilesUtf7Internal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>

namespace rs {

namespace {

    // The line-break styles, in the order in which detection tests them.
    constexpr size_t kBreakStyles = std::size(kLineBreakStyles);

    // Which line-break style a text holds first in detection's order, and whether it holds one
    // more style asked for, fed the text in pieces. Only what can still change the answer is
    // searched: once a style is found, only those tested before it, so that a file with CR LF
    // needs no further search at all.
    class TBreakFinder
    {
    public:
        TBreakFinder() = default;
        // wanted: the characters of a style whose presence is asked for too (empty: none).
        explicit TBreakFinder(std::string_view wanted)
        {
            for (size_t i = 0; i < kBreakStyles; ++i) {
                if (kLineBreakStyles[i].chars == wanted)
                    m_wanted = i;
            }
        }

        void Scan(std::string_view piece)
        {
            const uint64_t start = m_consumed;
            m_consumed += piece.size();
            if (piece.empty() || Done())
                return;
            // A break of two or three bytes may begin in the last two bytes of the previous piece.
            char joined[4];
            const size_t head = std::min<size_t>(piece.size(), 2);
            std::memcpy(joined, m_last, m_lastSize);
            std::memcpy(joined + m_lastSize, piece.data(), head);
            const std::string_view seam(joined, m_lastSize + head);
            for (size_t i = 0; i < kBreakStyles; ++i) {
                if (m_present[i] || (i > m_first && i != m_wanted))
                    continue;
                const size_t inSeam = seam.find(kLineBreakStyles[i].chars);
                const size_t inPiece
                    = inSeam == std::string_view::npos ? piece.find(kLineBreakStyles[i].chars) : inSeam;
                if (inPiece != std::string_view::npos) {
                    m_present[i] = true;
                    m_firstAt[i] = inSeam != std::string_view::npos ? start - m_lastSize + inSeam : start + inPiece;
                    m_first = std::min(m_first, i);
                }
            }
            // A piece of one byte keeps the byte before it too: a break of three bytes may lie
            // across three such pieces.
            const std::string_view tail = piece.size() >= 2
                ? piece.substr(piece.size() - 2)
                : seam.substr(seam.size() - std::min<size_t>(seam.size(), 2));
            m_lastSize = tail.size();
            std::memcpy(m_last, tail.data(), m_lastSize);
        }

        // The length of the text scanned so far.
        [[nodiscard]] uint64_t Consumed() const { return m_consumed; }

        // Whether the first size bytes of the text are known to hold no chars: the style was
        // searched for all along and not found, or found only from there on.
        [[nodiscard]] bool AbsentBefore(std::string_view chars, uint64_t size) const
        {
            for (size_t i = 0; i < kBreakStyles; ++i) {
                if (kLineBreakStyles[i].chars != chars)
                    continue;
                if (m_present[i])
                    return m_firstAt[i] >= size;
                return i < m_first || i == m_wanted;
            }
            return false;
        }

        // Whether more text cannot change the answers.
        [[nodiscard]] bool Done() const { return m_first == 0 && (m_wanted == kNone || m_present[m_wanted]); }

        // As DetectLineBreak gives it for the whole text.
        [[nodiscard]] LineBreakId Detected() const { return m_first == kNone ? lbNone : kLineBreakStyles[m_first].id; }

        // Whether the text holds chars, which are those of the detected or the wanted style.
        [[nodiscard]] bool Holds(std::string_view chars) const
        {
            for (size_t i = 0; i < kBreakStyles; ++i) {
                if (kLineBreakStyles[i].chars == chars)
                    return m_present[i];
            }
            return false;
        }

    private:
        static constexpr size_t kNone = kBreakStyles;
        bool m_present[kBreakStyles] = {};
        size_t m_first = kNone;
        size_t m_wanted = kNone;
        char m_last[2] = {};
        size_t m_lastSize = 0;
        uint64_t m_consumed = 0;
        uint64_t m_firstAt[kBreakStyles] = {};
    };

    bool IsUtf7(CodePageId id)
    {
        const TEncodingDescriptor* encoding = FindEncoding(id);
        return encoding && encoding->decoder == decoderUtf7;
    }
    // The byte-order mark as a UTF-16 unit.
    constexpr char16_t kUnitMark = 0xFEFF;

    // Encodes UTF-8 text piece by piece as UTF-7, as EncodeTextContent encodes it whole: the mark
    // (for UTF-7 with a BOM) opens the first run together with the text.
    class TUtf7PieceEncoder
    {
    public:
        explicit TUtf7PieceEncoder(bool mark)
            : m_mark(mark)
        { }

        // Appends the encoding of text to out; last: the text ends here.
        void Encode(std::string_view text, bool last, std::string& out, uint64_t& lost)
        {
            m_units.clear();
            if (m_mark) {
                m_units.push_back(kUnitMark);
                m_mark = false;
            }
            m_units += UTF8ToUTF16(text, &lost);
            EncodeUTF7Piece(m_units, m_state, last, out);
            m_finished = last;
        }

        [[nodiscard]] bool Finished() const { return m_finished; }

    private:
        bool m_mark;
        bool m_finished = false;
        TUTF7EncodeState m_state;
        std::u16string m_units;
    };

    // Where a piece of UTF-8 text may be cut so that the encoders see the same characters as in the
    // whole text: before a trailing sequence whose lead byte announces more bytes than follow it.
    size_t Utf8CutPoint(std::string_view text)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        const size_t size = text.size();
        for (size_t back = 1; back <= std::min<size_t>(size, 4); ++back) {
            const unsigned char byte = p[size - back];
            if ((byte & 0xC0) == 0x80)
                continue;
            // The last byte that starts something: a lead with too few bytes after it is cut off.
            const uint32_t need = byte < 0x80 ? 0 : UTF8LeadOf(byte).need;
            return back - 1 < need ? size - back : size;
        }
        return size;
    }

    // The length of the longest end of text that is the start of chars, without being all of it:
    // a break that the next piece may complete.
    size_t OpenBreakAtEnd(std::string_view text, std::string_view chars)
    {
        for (size_t length = std::min(text.size(), chars.size() - 1); length > 0; --length) {
            if (text.substr(text.size() - length) == chars.substr(0, length))
                return length;
        }
        return 0;
    }

    // Replaces every occurrence of from (found left to right, without overlap) in text[0, size) by
    // to, in place; to is not longer than from. Gives the new size.
    size_t ReplaceInPlace(char* data, size_t size, std::string_view from, std::string_view to)
    {
        if (from.size() == 2 && from[0] != from[1] && to.size() <= 1)
            return textblocks::CompactPairs(data, size, from[0], from[1], to);
        const std::string_view text(data, size);
        size_t hit = text.find(from);
        if (hit == std::string_view::npos)
            return size;
        size_t write = hit;
        while (hit != std::string_view::npos) {
            std::memcpy(data + write, to.data(), to.size());
            write += to.size();
            const size_t read = hit + from.size();
            hit = text.find(from, read);
            const size_t end = hit == std::string_view::npos ? size : hit;
            std::memmove(data + write, data + read, end - read);
            write += end - read;
        }
        return write;
    }

    // The same into out, for a to longer than from.
    void ReplaceInto(std::string_view text, std::string_view from, std::string_view to, std::string& out)
    {
        out.clear();
        size_t start = 0;
        for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
            out.append(text, start, at - start);
            out.append(to);
            start = at + from.size();
        }
        out.append(text, start, std::string_view::npos);
    }

    // Where the converted bytes go: the temporary file (none when it could not be created, so that
    // the conversion still finds a reason to refuse it), compared with the source on the way when
    // "not changed" is still possible.
    class TPieceSink
    {
    public:
        TPieceSink(TAtomicFileWriter* writer, TFileReader* compareWith, std::vector<char>& buffer, uint64_t failAfter)
            : m_writer(writer)
            , m_source(compareWith)
            , m_buffer(buffer)
            , m_failAfter(failAfter)
        { }

        // False with errno set when writing failed.
        [[nodiscard]] bool Put(std::string_view bytes)
        {
            if (m_source && m_same)
                Compare(bytes);
            m_offset += bytes.size();
            if (!m_writer)
                return true;
            if (m_offset > m_failAfter) {
                errno = EIO;
                return false;
            }
            return m_writer->Write(bytes.data(), bytes.size());
        }

        [[nodiscard]] bool SameAsSource() const { return m_source && m_same && m_offset == m_source->Size(); }

    private:
        void Compare(std::string_view bytes)
        {
            m_buffer.resize(std::max<size_t>(m_buffer.size(), std::min<size_t>(bytes.size(), kStreamChunk)));
            uint64_t offset = m_offset;
            while (!bytes.empty() && m_same) {
                const size_t take = std::min(bytes.size(), m_buffer.size());
                const size_t got = m_source->ReadAt(m_buffer.data(), take, offset);
                m_same = got == take && std::memcmp(m_buffer.data(), bytes.data(), take) == 0;
                bytes.remove_prefix(take);
                offset += take;
            }
        }

        TAtomicFileWriter* m_writer;
        TFileReader* m_source;
        std::vector<char>& m_buffer;
        uint64_t m_failAfter;
        uint64_t m_offset = 0;
        bool m_same = true;
    };

    // Reads the source piece by piece into the read buffer, behind the bytes kept back from the
    // previous piece.
    class TPieceReader
    {
    public:
        TPieceReader(TFileReader& file, std::vector<char>& buffer, size_t chunk, uint64_t endAfter)
            : m_file(file)
            , m_buffer(buffer)
            , m_chunk(chunk)
            , m_endAfter(endAfter)
        {
            m_buffer.resize(chunk + kTextChunkKeptBack);
        }

        void Restart()
        {
            m_file.Rewind();
            m_total = 0;
            m_kept = 0;
            m_atEnd = false;
        }

        // Reads the next piece; false once the file has ended.
        bool Next()
        {
            if (m_atEnd)
                return false;
            size_t want = m_chunk;
            if (m_endAfter - m_total < want)
                want = static_cast<size_t>(m_endAfter - m_total);
            const size_t got = want > 0 ? m_file.Read(m_buffer.data() + m_kept, want) : 0;
            m_fresh = got;
            m_total += got;
            m_atEnd = got < m_chunk;
            return true;
        }

        [[nodiscard]] const char* Data() const { return m_buffer.data(); }
        [[nodiscard]] size_t Size() const { return m_kept + m_fresh; }
        // The bytes of the last piece that were not seen before.
        [[nodiscard]] std::string_view Fresh() const { return { m_buffer.data() + m_kept, m_fresh }; }
        [[nodiscard]] bool AtEnd() const { return m_atEnd; }
        [[nodiscard]] uint64_t Total() const { return m_total; }

        // The bytes from taken on come again in front of the next piece.
        void KeepFrom(size_t taken)
        {
            const size_t left = Size() - taken;
            std::memmove(m_buffer.data(), m_buffer.data() + taken, left);
            m_kept = left;
        }

    private:
        TFileReader& m_file;
        std::vector<char>& m_buffer;
        size_t m_chunk;
        uint64_t m_endAfter;
        uint64_t m_total = 0;
        size_t m_kept = 0;
        size_t m_fresh = 0;
        bool m_atEnd = false;
    };

} // namespace

// The whole text is read first and written much later: the source is held open from before the
// reading, and the result replaces nothing unless the source is then still the file, of the
// size and time, that was read (and of the bytes, when it was written within the read's tick).
// Text added meanwhile would otherwise be lost without a word. The one reading of the held file
// serves the load, the checksum the commit compares with (handed over by the load) and, where
// testBinary asks for it, the binary test; tested tells whether that test was made.
TConversionStatus TRewriterStream::ConvertWhole(TRewriterObj& converter, const std::string& sourceName,
    const std::string& targetName, const TStreamSeams& seams, bool testBinary, bool& tested)
{
    // A loaded text joins the texts before it, so a joined file is tested before it is loaded.
    if (testBinary && converter.ActionFilesJoin) {
        testBinary = false;
        tested = true;
        if (IsReadableBinaryFileAsRead(sourceName, converter.CodePageRead)) {
            converter.FoundBinary = true;
            return convStatusProcessingFailed;
        }
    }
    std::optional<TFileReader> held;
    TReadState read;
    try {
        held = TFileReader::Open(sourceName);
        if (!held)
            return convStatusLoadingFailed;
        read = converter.LoadFromOpenedFile(*held, sourceName);
    } catch (const EFileError&) {
        return convStatusLoadingFailed;
    }
    if (testBinary) {
        // The binary test reads the text decoded with the detected encoding, which the load
        // holds unless a read encoding was given that decodes otherwise; the given one's text can
        // clear the file (see IsReadableBinaryFileAsRead).
        tested = true;
        const bool binary = converter.m_decodedWith == converter.DetectedCodePage
            ? HasBinaryChars(converter.LoadedText)
            : HasBinaryChars(converter.LoadedText) && IsReadableBinaryFile(sourceName);
        if (binary) {
            converter.FoundBinary = true;
            return convStatusProcessingFailed;
        }
    }
    if (seams.onPiece)
        seams.onPiece(held->Size());
    bool folderReplaced = false;
    // A look at the source that failed is named by its error: it says nothing on a change.
    int lookError = 0;
    const auto changed = [&] {
        converter.FailureReason = folderReplaced ? FileErrorText(kErrorFolderReplaced)
            : lookError != 0                     ? FileErrorText(lookError)
                                                 : std::string(kReasonSourceChanged);
        return convStatusLoadingFailed;
    };
    if (!held->Unchanged(&lookError))
        return changed();
    if (seams.beforeCommit)
        seams.beforeCommit();
    bool sourceChanged = false;
    // The result replaces nothing once the source is no longer what was read, and a new target
    // grants no one what its source did not.
    TRunFileRules::TWriteExpectations expects;
    expects.commitCheck = [&](const TFileClockReading& clock) {
        sourceChanged = !StillAsRead(sourceName, read, clock, &folderReplaced, &lookError);
        if (!sourceChanged)
            converter.SourceAtCommit = TSourceAtCommit { read, clock };
        return !sourceChanged;
    };
    expects.newFileMode = held->PermissionBits();
    const TRunFileRules::TForWrite write(std::move(expects));
    TConversionStatus status = convStatusSavingFailed;
    try {
        status = converter.SaveToFile(targetName);
    } catch (const EFileError&) {
        status = convStatusSavingFailed;
    }
    // A write the check stopped fails as a write; it is the source that failed.
    if (status == convStatusSavingFailed && (sourceChanged || !held->Unchanged(&lookError)))
        return changed();
    return status;
}

bool TRewriterStream::OnlyReadsConvertsLineBreaksAndWrites(const TRewriterObj& r)
{
    // Every setting that switches on a step of Process (or the file join or split around it), and
    // saving only when something changed, which the streaming path does not decide. A new step adds
    // its switch here.
    const auto listRuns = [](const TRewriterActionList& list) { return list.Active && list.Count() > 0; };
    const bool otherStepOn
        = (r.PlaceholdersActive && (r.PlaceholdersReplaceBeforeProcessing || r.PlaceholdersReplaceAfterProcessing))
        || r.ActionTextReplace || r.ActionTextDelete || r.ActionTextTrim || r.ActionTextInsert || r.ActionTextPrepend
        || r.ActionTextAppend || r.ActionTextCounter || r.ActionTextRewrite || r.ActionTextWriting
        || r.ActionTextTransliteration || r.ActionLinesDeleteInLines || r.ActionLinesReplaceLines
        || r.ActionLinesReplaceInLines || r.ActionLinesTrim || r.ActionLinesInsert || r.ActionLinesPrepend
        || r.ActionLinesAppend || r.ActionLinesDeleteLines || r.ActionLinesLineBreaks || r.ActionLinesSort
        || r.ActionLinesLineNumbers || r.CSVReadPreparation || r.ActionCSVReplace || r.ActionCSVDeleteText
        || r.ActionCSVTrim || r.ActionCSVWriting || r.ActionCSVCalculations || r.ActionCSVInsert || r.ActionCSVPrepend
        || r.ActionCSVAppend || r.ActionCSVDeleteColumns || r.ActionCSVChangeColumnOrder || r.CSVWritePreparation
        || r.ActionXMLRemoveNodes || r.ActionXMLRemoveAttributes || listRuns(r.m_actionListGeneral)
        || listRuns(r.m_actionListText) || listRuns(r.m_actionListLines) || listRuns(r.m_actionListCSV)
        || listRuns(r.m_actionListXML) || r.ActionFilesJoin || r.ActionFileSplit || r.SaveOnlyIfChanged;
    return !otherStepOn;
}

namespace {

    TConversionStatus RefusedAsBinary(TRewriterObj& r)
    {
        r.FoundBinary = true;
        r.FailureReason.clear();
        return convStatusProcessingFailed;
    }

} // namespace

TConversionStatus TRewriterStream::ConvertFile(TRewriterObj& r, const std::string& sourceName,
    const std::string& targetName, TFileWriteGroup* group, uint64_t tag, const TStreamSeams& seams)
{
    r.FailureReason.clear();
    r.FoundBinary = false;
    r.SourceAtCommit.reset();
    const bool whole = seams.wholeText || !OnlyReadsConvertsLineBreaksAndWrites(r);
    // A streamed file is tested while it is written, in its one reading (see TStreamConversion::Run);
    // a file taken whole is tested once it is loaded, before anything is written. Where the reading
    // fails before it could tell, the file is tested apart.
    bool tested = !r.RefuseBinary;
    TConversionStatus status = convStatusNone;
    try {
        status = whole ? ConvertWhole(r, sourceName, targetName, seams, !tested, tested)
                       : Stream(r, sourceName, targetName, group, tag, seams, !tested);
    } catch (...) {
        if (!tested && IsReadableBinaryFileAsRead(sourceName, r.CodePageRead))
            return RefusedAsBinary(r);
        throw;
    }
    if (r.FoundBinary)
        return RefusedAsBinary(r);
    // A streamed file answers for all of its text only where it was converted to its end. Binary
    // content outranks every other failure, also one met before the content was reached.
    if (tested || ConversionSucceeded(status))
        return status;
    return IsReadableBinaryFileAsRead(sourceName, r.CodePageRead) ? RefusedAsBinary(r) : status;
}

namespace {

    // What writing a file follows, made from what is known of it so far: how its bytes are decoded,
    // which line break becomes which, how the text is encoded, and whether SaveToFile refuses it.
    struct TPlan
    {
        CodePageId detected = cpASCII;
        bool bom = false;
        CodePageId decodeWith = cpUTF8;
        LineBreakId detectedBreak = lbNone;
        std::string from;
        std::string to;
        bool convertBreaks = false;
        bool textChanged = false;
        CodePageId writeCodePage = cpUTF8;
        bool writeBom = false;
        std::string_view signature;
        // The form of a byte-order mark that is not the named read encoding's (see SaveToFile), or -1.
        CodePageId foreignMark = -1;
        bool refused = false;
    };

    // The encodings that read each byte below 0x80 as the character of that value and write such a
    // character as that byte: plans that differ only between them treat such bytes alike.
    bool KeepsAscii(CodePageId id) { return BytesAreText(id) || IsSingleBytePageId(id); }

    // Whether the plan leaves the text up to written (in decoded bytes) as it is.
    bool KeepsBreaksBefore(const TPlan& plan, const TBreakFinder& breaks, uint64_t written)
    {
        return !plan.convertBreaks || breaks.AbsentBefore(plan.from, written);
    }

    // Whether what was written so far under plan is also what next gives for it, so that writing
    // may go on under next. sevenBit: no byte read so far was 0x80 or above.
    bool SameOnWritten(
        const TPlan& plan, const TPlan& next, const TBreakFinder& breaks, uint64_t written, bool sevenBit)
    {
        if (plan.signature != next.signature)
            return false;
        const bool asciiAlike = sevenBit && KeepsAscii(plan.decodeWith) && KeepsAscii(next.decodeWith);
        if (plan.decodeWith != next.decodeWith && !asciiAlike)
            return false;
        if (plan.writeCodePage != next.writeCodePage
            && !(asciiAlike && KeepsAscii(plan.writeCodePage) && KeepsAscii(next.writeCodePage)))
            return false;
        if (KeepsBreaksBefore(plan, breaks, written) && KeepsBreaksBefore(next, breaks, written))
            return true;
        return plan.convertBreaks && next.convertBreaks && plan.from == next.from && plan.to == next.to;
    }

} // namespace

// Design note on the passes. Writing starts at once, under the plan that what was read so far gives
// (the detection verdict as if the file went on, the line-break styles found so far), and detection
// and the line-break search go along with it. Most files never change that plan: a UTF-8 file is
// UTF-8 to its last byte, a file with LF breaks has no CR LF further on. When the plan does change,
// writing simply goes on where what was written stays the same under the new plan (a CR LF found
// late in a file whose breaks stay as they are, when the text before it held none; a verdict that
// moves between encodings that read plain ASCII alike, while every byte so far was below 0x80);
// otherwise the file is written again from its start under the new plan. A verdict is final once
// the file has been read to its end, so a file is written at most a few times and almost always
// once. What must be known before anything is written (a refusal for an encoding that has no codec,
// a target encoding that cannot be written) and a failure met while writing under a plan that may
// still change are settled the other way: the detection pass runs first, until nothing more can
// change its answers, and the file is then written once under the final plan.
//
// One streamed conversion of an opened source. Its steps: Plan makes what writing follows from
// what is known so far, Detect runs the detection pass, Restart begins a writing pass from the
// start of the file, Write runs one writing pass, and Commit lets the target take the new content.
class TRewriterStream::TStreamConversion
{
public:
    TStreamConversion(TRewriterObj& converter, TFileReader& file, const std::string& sourceName,
        const std::string& targetName, TFileWriteGroup* group, uint64_t tag, const TStreamSeams& seams, bool testBinary)
        : m_r(converter)
        , m_file(file)
        , m_sourceName(sourceName)
        , m_targetName(targetName)
        , m_group(group)
        , m_tag(tag)
        , m_seams(seams)
        , m_testBinary(testBinary)
        , m_buffers(*converter.m_streamBuffers)
        , m_reader(file, m_buffers.read, std::max<size_t>(seams.chunkSize, 1), seams.endReadAfter)
        , m_decoded(m_buffers.decoded)
        , m_detecting(converter.CodePageRead == kRewriterCodePageAuto)
        , m_readBreak(converter.LineBreakRead == kRewriterLineBreakAuto ? std::string()
                                                                        : LineBreakToChars(converter.LineBreakRead))
        , m_breaksFirst(converter.LineBreakWrite != kRewriterLineBreakKeep)
        , m_encodingChanged(
              converter.CodePageWrite != kRewriterCodePageKeep || converter.CodePageWriteBOM != kBomOptionKeep)
        , m_breaks(m_readBreak)
    {
        m_decoded.reserve(std::max<size_t>(seams.chunkSize, 1) * 3 + kTextChunkKeptBack + kConversionSlack);
    }

    TConversionStatus Run()
    {
        // A target that cannot be created still lets the conversion run without writing: a text the
        // target encoding cannot hold is refused (processing failed) before a target that cannot be
        // made (saving failed).
        m_plan = Plan(Verdict());
        m_r.m_decodeLost = 0;
        for (bool firstPass = true;; firstPass = false) {
            Restart(firstPass);
            const TPassEnd end = Write();
            if (end == passEndStopped)
                return m_stopped;
            if (end == passEndWritten)
                break;
        }
        // A given read encoding that decodes otherwise than the detected one leaves the test to
        // a reading of its own, which the given encoding's text clears where it holds no control
        // character: this pass decoded all of it (UTF-7 apart, whose pieces were not tested).
        bool binary = false;
        if (m_testBinary && !TellsBinaryContent(WithoutBomOffset(m_scanner.Result(true))))
            binary = IsUtf7(m_pass.decodeWith) ? IsReadableBinaryFileAsRead(m_sourceName, m_r.CodePageRead)
                                               : m_pass.binarySeen && IsReadableBinaryFile(m_sourceName);
        else if (m_testBinary && !m_passTested)
            binary = IsReadableBinaryFile(m_sourceName);
        if (binary) {
            m_r.FoundBinary = true;
            return Noted(convStatusProcessingFailed);
        }
        return Commit();
    }

private:
    // How a writing pass ended: the whole text written, to be written again from the start, or the
    // conversion ended with m_stopped.
    enum TPassEnd { passEndWritten, passEndAgain, passEndStopped };

    // The text is the file's bytes after a UTF-8 signature when detection decides (for a file
    // detection reads as its bytes) or when a UTF-8 id is given.
    [[nodiscard]] bool StripsUtf8Bom(CodePageId id) const { return m_detecting || id == cpUTF8 || id == cpUTF8Bom; }

    [[nodiscard]] static CodePageId WithoutBomOffset(uint32_t found)
    {
        return static_cast<CodePageId>(found >= kBomOffset ? found - kBomOffset : found);
    }

    // Whether the text the pass decodes holds a control character exactly where the text decoded
    // with the detected encoding does, so that the binary test may read it: both decode with the
    // same encoding, or with encodings that read every byte below 0x80 as itself and every other
    // byte as a character of no control byte.
    [[nodiscard]] bool TellsBinaryContent(CodePageId detected) const
    {
        return m_detecting || m_pass.decodeWith == detected || (KeepsAscii(m_pass.decodeWith) && KeepsAscii(detected));
    }

    // The scanner sees each byte once, also when reading starts again.
    void FeedScanner()
    {
        if (m_scanner.Decided() || m_reader.Total() <= m_scanned)
            return;
        const std::string_view fresh = m_reader.Fresh();
        const size_t skip = static_cast<size_t>(m_scanned - (m_reader.Total() - fresh.size()));
        m_scanner.Feed(reinterpret_cast<const unsigned char*>(fresh.data()) + skip, fresh.size() - skip);
        m_scanned = m_reader.Total();
    }

    [[nodiscard]] uint32_t Verdict() const
    {
        return m_ended || m_scanner.Decided() ? m_scanner.Result(true) : m_scanner.ResultSoFar(true);
    }

    // What SaveToFile decides before writing, for the detection verdict and the breaks found.
    TPlan Plan(uint32_t detectedResult)
    {
        TRewriterObj& r = m_r;
        TPlan made;
        made.bom = detectedResult > kBomOffset;
        made.detected = WithoutBomOffset(detectedResult);
        made.decodeWith = m_detecting ? made.detected : static_cast<CodePageId>(r.CodePageRead);
        made.detectedBreak = m_breaks.Detected();
        r.DetectedLineBreak = made.detectedBreak;
        made.from = r.GetLineBreakCharsRead();
        made.to = r.GetLineBreakCharsWrite();
        made.convertBreaks = r.LineBreakWrite != kRewriterLineBreakKeep
            && static_cast<LineBreakId>(r.LineBreakWrite) != made.detectedBreak && made.from != made.to;
        made.textChanged = made.convertBreaks && m_breaks.Holds(made.from);
        // KEEP writes the encoding the text is read with (see SaveToFile).
        made.writeCodePage
            = r.CodePageWrite == kRewriterCodePageKeep ? made.decodeWith : static_cast<CodePageId>(r.CodePageWrite);
        made.writeBom = true;
        if (r.CodePageWriteBOM == kBomOptionOmit)
            made.writeBom = false;
        else if (r.CodePageWriteBOM == kBomOptionKeep)
            made.writeBom = made.bom && (m_detecting || IsOwnByteOrderMark(made.decodeWith, made.detected));
        const bool keptAsRead = r.CodePageWrite == kRewriterCodePageKeep && IsSignatureOnlyEncoding(made.writeCodePage)
            && made.writeCodePage == made.decodeWith && !made.textChanged;
        if (!m_detecting && made.bom)
            made.foreignMark = ForeignByteOrderMark(made.decodeWith, made.detected);
        made.refused
            = (IsSignatureOnlyEncoding(made.decodeWith) && (made.writeCodePage != made.decodeWith || made.textChanged))
            || (!IsWritableCodePage(made.writeCodePage) && !keptAsRead) || made.foreignMark >= 0;
        const bool utf8Target = made.writeCodePage == cpUTF8 || made.writeCodePage == cpUTF8Bom;
        made.signature = utf8Target ? (made.writeBom ? kBomUTF8 : std::string_view())
                                    : EncodeTextContent({}, made.writeCodePage, made.writeBom).signature;
        return made;
    }

    // What LoadFromFile notes, for the plan the file is written under.
    TConversionStatus Noted(TConversionStatus result)
    {
        m_r.FileName = m_sourceName;
        m_r.DetectedCodePage = m_plan.detected;
        m_r.DetectedBOM = m_plan.bom;
        m_r.m_decodedWith = m_plan.decodeWith;
        m_r.DetectedLineBreak = m_breaks.Detected();
        m_r.TextModel = kTextModelPlain;
        m_r.Text.clear();
        m_r.LoadedText.clear();
        return result;
    }

    TPassEnd Stopped(TConversionStatus status)
    {
        m_stopped = status;
        return passEndStopped;
    }

    // The detection pass: the scanner sees the bytes until it has decided, and the decoded text is
    // searched for every line-break style (a style counts when present anywhere). It stops early
    // once nothing later can change what it found. Gives convStatusNone, or the status that ends
    // the conversion before anything is written.
    TConversionStatus Detect()
    {
        bool provisional = m_detecting && !m_ended && !m_scanner.Decided();
        CodePageId decodeWith = WithoutBomOffset(provisional ? cpUTF8 : m_scanner.Result(true));
        if (!m_detecting)
            decodeWith = static_cast<CodePageId>(m_r.CodePageRead);
        TTextChunkDecoder decoder(decodeWith, StripsUtf8Bom(decodeWith));
        bool complete = false; // the whole file was read
        for (bool again = true; again;) {
            again = false;
            complete = false;
            m_reader.Restart();
            m_breaks = TBreakFinder(m_readBreak);
            decoder = TTextChunkDecoder(decodeWith, StripsUtf8Bom(decodeWith));
            while (m_reader.Next()) {
                FeedScanner();
                if (provisional && m_scanner.Decided()) {
                    provisional = false;
                    const CodePageId found = WithoutBomOffset(m_scanner.Result(false));
                    const bool restart = m_breaksFirst && !BytesAreText(found);
                    decodeWith = found;
                    if (restart) {
                        again = true;
                        break;
                    }
                }
                if (m_breaksFirst) {
                    m_decoded.clear();
                    m_reader.KeepFrom(decoder.Decode(m_reader.Data(), m_reader.Size(), m_reader.AtEnd(), m_decoded));
                    m_breaks.Scan(m_decoded);
                } else {
                    m_reader.KeepFrom(m_reader.Size());
                }
                complete = m_reader.AtEnd();
                // Nothing later changes what this pass finds.
                if (!provisional && m_scanner.Decided() && (!m_breaksFirst || m_breaks.Done()))
                    break;
            }
            if (!again && complete && provisional) {
                // The file ended before the scanner decided: its verdict on the whole file counts.
                provisional = false;
                const CodePageId found = WithoutBomOffset(m_scanner.Result(true));
                // An ASCII verdict on two bytes or more means that no byte above 0x7F was seen, and
                // such bytes read the same in every single-byte page.
                if (m_breaksFirst && !BytesAreText(found) && !(found == cpASCII && m_scanner.Size() >= 2)) {
                    again = true;
                    complete = false;
                }
                decodeWith = found;
            }
        }
        m_settled = true;
        m_ended = m_ended || complete || m_scanner.Decided();
        if (complete && m_reader.Total() != m_file.Size()) {
            m_r.FailureReason = kReasonSourceChanged;
            return convStatusLoadingFailed; // the file grew or shrank while it was read
        }
        m_plan = Plan(m_scanner.Result(true));
        // A mark of another form than the named encoding's is the first thing SaveToFile refuses.
        if (m_plan.foreignMark >= 0) {
            m_r.FailureReason = ForeignMarkReason(m_plan.foreignMark, m_plan.decodeWith);
            return Noted(convStatusProcessingFailed);
        }
        // Without the whole file decoded yet, a loss is found while writing.
        m_r.m_decodeLost = complete && m_breaksFirst ? decoder.Lost() : 0;
        if (m_r.m_decodeLost > 0) {
            m_r.FailureReason = kReasonUndecodable;
            return Noted(convStatusProcessingFailed);
        }
        return m_plan.refused ? Noted(convStatusProcessingFailed) : convStatusNone;
    }

    // Begins a writing pass under the plan, from the start of the file, with nothing written.
    void Restart(bool firstPass)
    {
        if (!firstPass)
            m_reader.Restart();
        if (m_writer.IsOpen())
            m_writer.Discard();
        m_sink.reset();
        m_decoded.clear();
        if (!m_breaksFirst)
            m_breaks = TBreakFinder(m_readBreak);
        m_pass = TPass();
        m_pass.decodeWith = m_plan.decodeWith;
        m_pass.decoder = TTextChunkDecoder(m_pass.decodeWith, StripsUtf8Bom(m_pass.decodeWith));
        m_passTested = true;
    }

    // Follows a verdict that names another decoder while the plan is not final. False when the
    // text read so far reads otherwise and the pass must start again.
    bool FollowVerdict(uint32_t found, bool sevenBit)
    {
        const CodePageId nextDecode = m_detecting ? WithoutBomOffset(found) : static_cast<CodePageId>(m_r.CodePageRead);
        if (nextDecode == m_pass.decodeWith)
            return true;
        if (!m_pass.decoderFed) {
            // Nothing was decoded in this pass yet: the new decoder simply starts.
            m_pass.decodeWith = nextDecode;
            m_pass.decoder = TTextChunkDecoder(nextDecode, StripsUtf8Bom(nextDecode));
            m_breaks = TBreakFinder(m_readBreak);
            return true;
        }
        if (!m_sink || !(sevenBit && KeepsAscii(m_pass.decodeWith) && KeepsAscii(nextDecode))) {
            // The text read so far reads otherwise: all of it again.
            m_breaks = TBreakFinder(m_readBreak);
            m_plan = Plan(found);
            return false;
        }
        m_pass.decodeWith = nextDecode;
        m_pass.decoder = TTextChunkDecoder(nextDecode, StripsUtf8Bom(nextDecode));
        m_pass.decoder.ContinueAfterHead();
        return true;
    }

    // Opens the temporary file and writes the plan's signature; false when writing failed.
    bool OpenSink()
    {
        const bool opened = !m_targetName.empty() && static_cast<bool>(m_writer.OpenCreatingFolders(m_targetName));
        m_sink.emplace(opened ? &m_writer : nullptr, m_encodingChanged ? nullptr : &m_file, m_buffers.compare,
            m_seams.failWriteAfter);
        m_pass.utf7 = TUtf7PieceEncoder(m_plan.writeCodePage == cpUTF7 && m_plan.writeBom);
        return m_sink->Put(m_plan.signature);
    }

    // Takes the decoded text that may be written now, converts its breaks, encodes it and puts it
    // in the sink. Gives convStatusNone, convStatusProcessingFailed for a character the target
    // encoding cannot hold (with the reason set), or convStatusSavingFailed when writing failed.
    TConversionStatus TakePiece()
    {
        // The text up to limit is taken now; the rest waits for the next piece. A CR waits too
        // while the breaks may still change: it may begin a CR LF.
        size_t limit = m_decoded.size();
        if (!m_reader.AtEnd()) {
            limit = Utf8CutPoint(m_decoded);
            if (m_plan.convertBreaks)
                limit = std::min(limit, m_decoded.size() - OpenBreakAtEnd(m_decoded, m_plan.from));
            if (m_breaksFirst && !m_settled && limit > 0 && m_decoded[limit - 1] == '\r')
                --limit;
        }
        std::string_view text(m_decoded.data(), limit);
        if (m_plan.convertBreaks) {
            if (m_plan.to.size() > m_plan.from.size()) {
                m_buffers.converted.reserve(limit * 3);
                ReplaceInto(text, m_plan.from, m_plan.to, m_buffers.converted);
                text = m_buffers.converted;
            } else {
                text = std::string_view(
                    m_decoded.data(), ReplaceInPlace(m_decoded.data(), limit, m_plan.from, m_plan.to));
            }
        }
        bool putOk = true;
        if (!BytesAreText(m_plan.writeCodePage)) {
            uint64_t lost = 0;
            std::string& room = m_buffers.encoded;
            std::string_view encoded;
            if (IsUtf7(m_plan.writeCodePage)) {
                room.clear();
                m_pass.utf7.Encode(text, m_reader.AtEnd(), room, lost);
                encoded = room;
            } else {
                encoded = EncodeBodyInto(room, text, m_plan.writeCodePage, &lost);
            }
            if (lost > 0) {
                m_r.FailureReason = LossReason(text);
                return convStatusProcessingFailed;
            }
            putOk = m_sink->Put(encoded);
        } else {
            putOk = m_sink->Put(text);
        }
        if (!putOk)
            return convStatusSavingFailed;
        m_decoded.erase(0, limit);
        m_pass.written += limit;
        return convStatusNone;
    }

    // The reason for a character of text, the piece at hand, that the target encoding cannot hold,
    // with the line it stands in. Lines are counted by the break the text is written with, in the
    // text as written: a break converted to is the user's and known, but a break kept is the file's
    // own style, which only all of its text tells (detection's first style found). Only a failure
    // asks, once its pass is over: the file is read once more from its start, to the piece for the
    // breaks written before it and, where breaks are kept, to its end for the style, so that writing
    // counts nothing.
    std::string LossReason(std::string_view text)
    {
        const std::string_view from = m_plan.from;
        uint64_t left = m_pass.written;
        const bool kept = !m_breaksFirst;
        // The breaks of each style in the text written before the piece, and what ends that text,
        // in which a break may begin that the next part ends.
        uint64_t counts[kBreakStyles] = {};
        std::string seam;
        TBreakFinder styles { std::string_view() };
        m_reader.Restart();
        TTextChunkDecoder decoder(m_pass.decodeWith, StripsUtf8Bom(m_pass.decodeWith));
        std::string decoded;
        std::string converted;
        while ((left > 0 || (kept && !styles.Done())) && m_reader.Next()) {
            const size_t before = decoded.size();
            m_reader.KeepFrom(decoder.Decode(m_reader.Data(), m_reader.Size(), m_reader.AtEnd(), decoded));
            if (kept)
                styles.Scan(std::string_view(decoded).substr(before));
            const size_t present = static_cast<size_t>(std::min<uint64_t>(decoded.size(), left));
            const bool last = present == left || m_reader.AtEnd();
            // A break to convert that the next part may complete waits for it, as in writing.
            const size_t ready = present
                - (last || !m_plan.convertBreaks ? 0
                                                 : OpenBreakAtEnd(std::string_view(decoded).substr(0, present), from));
            std::string_view part(decoded.data(), ready);
            if (m_plan.convertBreaks) {
                ReplaceInto(part, from, m_plan.to, converted);
                part = converted;
            }
            seam += part;
            for (size_t i = 0; i < kBreakStyles; ++i) {
                // A break that begins in the bytes kept from before and ends in the part is new;
                // one that lies wholly in them was counted with the part before. No break begins
                // inside another of its own style.
                const std::string_view chars = kLineBreakStyles[i].chars;
                const size_t keptBefore = seam.size() - part.size();
                const size_t start = keptBefore < chars.size() - 1 ? 0 : keptBefore - (chars.size() - 1);
                for (size_t at = seam.find(chars, start); at != std::string::npos;
                     at = seam.find(chars, at + chars.size()))
                    ++counts[i];
            }
            seam.erase(0, seam.size() - std::min<size_t>(seam.size(), 2));
            decoded.erase(0, ready);
            left -= ready;
            if (left == 0)
                decoded.clear();
        }
        const std::string lineBreak = kept ? LineBreakToChars(styles.Detected()) : std::string(m_plan.to);
        uint64_t linesBefore = 0;
        for (size_t i = 0; i < kBreakStyles; ++i) {
            if (kLineBreakStyles[i].chars == lineBreak)
                linesBefore = counts[i];
        }
        return EncodingLossReason(text, m_plan.writeCodePage, lineBreak, linesBefore);
    }

    // One writing pass under the plan, which it follows as detection and the line-break search go
    // along with it.
    TPassEnd Write()
    {
        TConversionStatus failed = convStatusNone;
        while (m_reader.Next()) {
            const bool sevenBit = m_scanner.SevenBit();
            if (!m_settled)
                FeedScanner();
            m_ended = m_ended || m_reader.AtEnd();
            const uint32_t found = m_settled ? 0 : Verdict();
            if (!m_settled && !FollowVerdict(found, sevenBit))
                return passEndAgain;
            const size_t before = m_decoded.size();
            m_reader.KeepFrom(m_pass.decoder.Decode(m_reader.Data(), m_reader.Size(), m_reader.AtEnd(), m_decoded));
            m_pass.decoderFed = true;
            if (m_pass.decoder.Lost() > 0) {
                failed = convStatusProcessingFailed;
                m_r.FailureReason = kReasonUndecodable;
                break;
            }
            // The line-break search sees each decoded byte once, also when writing starts again.
            const std::string_view fresh(m_decoded.data() + before, m_decoded.size() - before);
            if (m_testBinary) {
                // UTF-7 pieces end elsewhere than the test's own, which decodes them apart; such a
                // file is tested apart before anything is written.
                if (IsUtf7(m_pass.decodeWith))
                    m_passTested = false;
                else
                    m_pass.binarySeen = m_pass.binarySeen || HasBinaryChars(fresh);
                // Everything this pass decoded reads as it would under the verdict now, or the pass
                // starts again. Once that verdict is final, a control character seen makes the file
                // binary; until then writing goes on as it would. A given read encoding's text tells
                // only where it holds the control characters of the detected encoding's text.
                if (m_pass.binarySeen && (m_settled || m_ended || m_scanner.Decided())
                    && TellsBinaryContent(WithoutBomOffset(m_scanner.Result(true)))) {
                    m_r.FoundBinary = true;
                    return Stopped(Noted(convStatusProcessingFailed));
                }
            }
            m_pass.decodedTotal += fresh.size();
            if (!(m_settled && m_breaksFirst) && m_pass.decodedTotal > m_breaks.Consumed())
                m_breaks.Scan(
                    fresh.substr(fresh.size() - static_cast<size_t>(m_pass.decodedTotal - m_breaks.Consumed())));
            if (!m_settled) {
                // Nothing is written before the signature is known, so that an encoding that has
                // no codec is refused before its target is touched.
                if (!m_reader.AtEnd() && m_scanner.Size() < 4)
                    continue;
                TPlan next = Plan(found);
                if (next.refused || IsSignatureOnlyEncoding(next.decodeWith)) {
                    if (const TConversionStatus refusal = Detect())
                        return Stopped(refusal);
                    return passEndAgain;
                }
                if (m_sink && !SameOnWritten(m_plan, next, m_breaks, m_pass.written, sevenBit)) {
                    m_plan = std::move(next);
                    return passEndAgain;
                }
                m_plan = std::move(next);
            }
            if (!m_sink && !OpenSink())
                return Stopped(Noted(convStatusSavingFailed));
            const TConversionStatus taken = TakePiece();
            if (taken == convStatusSavingFailed)
                return Stopped(Noted(taken));
            if (taken != convStatusNone) {
                failed = taken;
                break;
            }
            if (m_seams.onPiece)
                m_seams.onPiece(m_reader.Total());
        }
        if (failed != convStatusNone) {
            if (m_settled)
                return Stopped(Noted(failed));
            // The plan the failure was met under may still change: settle it first.
            if (const TConversionStatus refusal = Detect())
                return Stopped(refusal);
            return passEndAgain;
        }
        // An empty text still writes the UTF-7 mark, and a run still open is completed.
        if (IsUtf7(m_plan.writeCodePage) && !m_pass.utf7.Finished()) {
            uint64_t lost = 0;
            m_buffers.encoded.clear();
            m_pass.utf7.Encode({}, true, m_buffers.encoded, lost);
            if (!m_sink->Put(m_buffers.encoded))
                return Stopped(Noted(convStatusSavingFailed));
        }
        return passEndWritten;
    }

    // The target takes the new content, unless the source changed while it was read, or changes
    // before the content takes the target's name: the content waits for its flush, in a group also
    // for every file after it, and a source changed meanwhile no longer holds what was read. So the
    // source is looked at here, and once more just before the rename, by the commit (the group's
    // own, or the check of the write).
    TConversionStatus Commit()
    {
        Noted(convStatusNone);
        // A look at the source that failed is named by its error, as the group's commit names it: it
        // says nothing on a change.
        const auto changed = [this](bool folderReplaced = false, int lookError = 0) {
            m_r.FailureReason = folderReplaced ? FileErrorText(kErrorFolderReplaced)
                : lookError != 0               ? FileErrorText(lookError)
                                               : std::string(kReasonSourceChanged);
            return convStatusLoadingFailed;
        };
        // A file that grew or shrank while it was read is seen here; one replaced or rewritten
        // since it was opened is seen by the look just before the rename, which always follows.
        if (m_reader.Total() != m_file.Size())
            return changed();
        if (!m_writer.IsOpen())
            return convStatusSavingFailed;
        if (m_seams.beforeCommit)
            m_seams.beforeCommit();
        if (m_group) {
            if (!m_writer.CloseUnflushed())
                return convStatusSavingFailed;
            m_group->Add(std::move(m_writer), m_tag, TFileWriteGroup::TSource { m_sourceName, m_file.ReadState() });
        } else {
            bool sourceChanged = false;
            bool folderReplaced = false;
            int lookError = 0;
            TRunFileRules::TWriteExpectations expects;
            expects.commitCheck = [&](const TFileClockReading& clock) {
                sourceChanged = !m_file.UnchangedAt(clock, &folderReplaced, &lookError);
                if (!sourceChanged)
                    m_r.SourceAtCommit = TSourceAtCommit { m_file.ReadState(), clock };
                return !sourceChanged;
            };
            const TRunFileRules::TForWrite write(std::move(expects));
            if (const TFileWriteResult committed = m_writer.Commit(); !committed) {
                if (sourceChanged)
                    return changed(folderReplaced, lookError);
                // Named now: a write that failed after its rename (its folder's flush) left the
                // result at the source's name, which a test of the source that follows reads.
                m_r.FailureReason = committed.Message();
                return convStatusSavingFailed;
            }
        }
        return !m_encodingChanged && !m_plan.textChanged && m_sink->SameAsSource() ? convStatusNotChanged
                                                                                   : convStatusChanged;
    }

    // What one writing pass carries from piece to piece.
    struct TPass
    {
        CodePageId decodeWith = cpUTF8;
        TTextChunkDecoder decoder { cpUTF8, false };
        bool decoderFed = false;
        TUtf7PieceEncoder utf7 { false };
        uint64_t decodedTotal = 0; // the decoded text of this pass so far
        uint64_t written = 0; // the part of it that was taken
        bool binarySeen = false; // a control character in the text of this pass
    };

    TRewriterObj& m_r;
    TFileReader& m_file;
    const std::string& m_sourceName;
    const std::string& m_targetName;
    TFileWriteGroup* m_group;
    uint64_t m_tag;
    const TStreamSeams& m_seams;
    bool m_testBinary;
    TRewriterStreamBuffers& m_buffers;
    TPieceReader m_reader;
    std::string& m_decoded;
    // Whether the read encoding is detected; a given one decodes the bytes and is the one KEEP
    // writes, while what detection finds is still noted.
    bool m_detecting;
    std::string m_readBreak;
    // Whether a break is converted depends on the style found; with the breaks kept, the style
    // found is only noted.
    bool m_breaksFirst;
    bool m_encodingChanged;
    TEncodingScanner m_scanner;
    uint64_t m_scanned = 0;
    TBreakFinder m_breaks;
    // The file was read to its end once: the verdict is final.
    bool m_ended = false;
    // The plan is final; nothing is looked for any more while writing.
    bool m_settled = false;
    TPlan m_plan;
    TAtomicFileWriter m_writer;
    std::optional<TPieceSink> m_sink;
    TPass m_pass;
    // Every piece of the pass was decoded as the binary test decodes it, and tested.
    bool m_passTested = true;
    TConversionStatus m_stopped = convStatusNone;
};

TConversionStatus TRewriterStream::Stream(TRewriterObj& r, const std::string& sourceName, const std::string& targetName,
    TFileWriteGroup* group, uint64_t tag, const TStreamSeams& seams, bool testBinary)
{
    if (!r.m_streamBuffers)
        r.m_streamBuffers = std::make_shared<TRewriterStreamBuffers>();
    try {
        // Folders, pipes and devices count as missing and are never opened.
        std::optional<TFileReader> file = TFileReader::Open(sourceName);
        if (!file)
            return convStatusLoadingFailed;
        // A new target grants no one what its source did not. A target that is the source itself
        // is the file just read, which the commit checks again before the result takes its name.
        TRunFileRules::TWriteExpectations expects;
        expects.newFileMode = file->PermissionBits();
        expects.replaced = &*file;
        const TRunFileRules::TForWrite write(std::move(expects));
        TStreamConversion conversion(r, *file, sourceName, targetName, group, tag, seams, testBinary);
        return conversion.Run();
    } catch (const EFileError&) {
        return convStatusLoadingFailed; // reading failed
    }
}

TConversionStatus TRewriterObj::ConvertFile(
    const std::string& sourceName, const std::string& targetName, TFileWriteGroup* group, uint64_t tag)
{
    return TRewriterStream::ConvertFile(*this, sourceName, targetName, group, tag, TStreamSeams());
}

} // namespace rs
