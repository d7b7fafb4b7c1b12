// The PDF information reader; see KVLDocumentInfoPDF.h.
#include "fileinfo/KVLDocumentInfoPDF.h"

#include "fileinfo/KVLDocumentInfoMarkup.h"
#include "fileinfo/KVLInfoStreams.h"
#include "fileinfo/KVLMediaFields.h"
#include "fileinfo/KVLPDFStreams.h"
#include "fileinfo/KVLPDFSyntax.h"
#include "foundation/KVLBasic.h"
#include "foundation/KVLBasicConversions.h"
#include "foundation/KVLNumbers.h"
#include "platform/Ascii.h"
#include "platform/FileErrors.h"
#include "platform/Integers.h"
#include "platform/Utf8.h"
#include "textengine/KVLDocDOM.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <set>

namespace rs {

using namespace pdf;

namespace {

    // The bound a test set in place of kMaxHeldObjectStreamBytes; 0 for none.
    std::atomic<size_t> g_heldObjectStreamBound { 0 };

    constexpr size_t kStep = 1000;
    constexpr size_t kPagePiece = 64 * 1024;

    bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // The first run of decimal digits in the text; 0 when there is none or it is out of range.
    int64_t FirstNumber(std::string_view text)
    {
        const size_t start = text.find_first_of("0123456789");
        if (start == std::string_view::npos)
            return 0;
        size_t end = start;
        while (end < text.size() && IsDigit(text[end]))
            ++end;
        return ReadDecimalInteger32(text.substr(start, end - start)).value_or(0);
    }

    std::string Trimmed(std::string_view text) { return TrimControlAndSpace(text); }

    TIntArray IntegerList(std::string_view rest)
    {
        TIntArray values;
        TStrArray pieces;
        Explode(pieces, " ", TrimSet(rest, "\r\n []"));
        for (const std::string& piece : pieces)
            if (IsValidInteger(piece))
                values.push_back(*ReadInteger32(piece));
        return values;
    }

    std::string PDFDate(std::string value)
    {
        if (value.starts_with("D:"))
            value.erase(0, 2);
        return FormatCompactDateTime(std::string_view(value).substr(0, 14));
    }

    constexpr std::string_view kNoDate = "0000-00-00 00:00:00";
    // U+FEFF in UTF-8.
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

    // PDFDocEncoding, where it differs from ISO 8859-1: the accents of 0x18 to 0x1F and the
    // punctuation, ligatures and letters of 0x80 to 0xA0 (0xA0 is the euro sign, not a no-break
    // space). The encoding leaves 0x7F, 0x9F and 0xAD without a character; like an undefined byte of
    // the single-byte code pages they read as the code point of their own value, so no byte is lost.
    constexpr char16_t kPDFDocAccents[8] = { 0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC };
    constexpr char16_t kPDFDocHigh[33] = { 0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039,
        0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152,
        0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0x009F, 0x20AC };

    char32_t PDFDocCodePoint(uint8_t byte)
    {
        if (byte >= 0x18 && byte <= 0x1F)
            return kPDFDocAccents[byte - 0x18];
        if (byte >= 0x80 && byte <= 0xA0)
            return kPDFDocHigh[byte - 0x80];
        return byte;
    }

    // The bytes of a text string as UTF-8, read as the format says: UTF-16 big-endian after FE FF (and,
    // as this reader always took it, little-endian after FF FE), UTF-8 after its mark, PDFDocEncoding
    // otherwise. The mark says how the bytes are read and is no part of the text.
    std::string TextStringToUtf8(const std::string& bytes)
    {
        const std::string_view view = bytes;
        if (view.starts_with("\xFE\xFF") || view.starts_with("\xFF\xFE")) {
            std::string text = BytesToUtf8Text(TBytes(bytes.begin(), bytes.end()));
            if (std::string_view(text).starts_with(kUtf8Mark))
                text.erase(0, kUtf8Mark.size());
            return text;
        }
        // Bytes after the UTF-8 mark that are no UTF-8 are shown as U+FFFD, so no text leaves the
        // reader as anything but UTF-8.
        if (view.starts_with(kUtf8Mark))
            return UTF8WithReplacements(view.substr(kUtf8Mark.size()));
        std::string text;
        text.reserve(bytes.size());
        for (const char c : bytes)
            AppendCodePoint(text, PDFDocCodePoint(uint8_t(c)));
        return text;
    }

    bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

    // The bytes that a literal string's content (between its outer parentheses) stands for. A
    // backslash escapes: \n \r \t \b \f give their controls; one to three octal digits give the byte
    // of their value (the bits above 8 are dropped); a line end after it (CR, LF or CR LF) continues
    // the string on the next line and gives nothing; before any other byte, "(", ")" and "\" among
    // them, it is dropped and the byte kept. A backslash that ends the content escapes nothing and is
    // dropped. An unescaped line end of any kind is one LF.
    std::string LiteralStringBytes(std::string_view content)
    {
        std::string bytes;
        bytes.reserve(content.size());
        const size_t size = content.size();
        for (size_t i = 0; i < size; ++i) {
            const char c = content[i];
            if (c == '\r') {
                bytes += '\n';
                if (i + 1 < size && content[i + 1] == '\n')
                    ++i;
                continue;
            }
            if (c != '\\') {
                bytes += c;
                continue;
            }
            if (++i == size)
                break;
            const char escaped = content[i];
            switch (escaped) {
            case 'n':
                bytes += '\n';
                break;
            case 'r':
                bytes += '\r';
                break;
            case 't':
                bytes += '\t';
                break;
            case 'b':
                bytes += '\b';
                break;
            case 'f':
                bytes += '\f';
                break;
            case '\r':
                if (i + 1 < size && content[i + 1] == '\n')
                    ++i;
                break;
            case '\n':
                break;
            default:
                if (IsOctalDigit(escaped)) {
                    uint32_t value = uint32_t(escaped - '0');
                    for (int digits = 1; digits < 3 && i + 1 < size && IsOctalDigit(content[i + 1]); ++digits)
                        value = value * 8 + uint32_t(content[++i] - '0');
                    bytes += char(uint8_t(value));
                } else {
                    bytes += escaped;
                }
                break;
            }
        }
        return bytes;
    }

    // Thrown when a file has made the reader read or inflate all it may; ReadStream keeps what was
    // read before.
    struct TWorkSpent
    {
    };

} // namespace

void TXRefTable::Add(int64_t number, int64_t generation, const std::string& kind, int64_t offset, uint64_t fileSize)
{
    if (number < 0 || number > kMaxObjectNumber || offset < 0 || uint64_t(offset) > fileSize)
        return;
    TXRefEntry& entry = m_entries[number];
    if (entry.Used)
        return;
    entry.Offset = offset;
    entry.Generation = int32_t(std::clamp<int64_t>(generation, INT32_MIN, INT32_MAX));
    entry.Kind = kind;
    entry.Used = true;
}

const TXRefEntry* TXRefTable::Find(int64_t number) const
{
    const auto it = m_entries.find(number);
    return it == m_entries.end() ? nullptr : &it->second;
}

TXRefTrailer ParseTrailerDictionary(const std::string& text)
{
    TXRefTrailer trailer;
    TStrArray pieces;
    Explode(pieces, "/", text);
    for (const std::string& raw : pieces) {
        // A key may be written with name escapes ("/In#66o").
        std::string piece = Trimmed(raw);
        if (piece.find('#') != std::string::npos) {
            const size_t keyEnd = TokenEnd(piece, 0);
            piece = DecodeName(std::string_view(piece).substr(0, keyEnd)) + piece.substr(keyEnd);
        }
        const auto number
            = [&](std::string_view key) { return FirstNumber(std::string_view(piece).substr(key.size())); };
        if (piece.starts_with("Info "))
            trailer.Info = int32_t(number("Info "));
        else if (piece.starts_with("Prev "))
            trailer.Prev = number("Prev ");
        else if (piece.starts_with("XRefStm "))
            trailer.XRefStm = number("XRefStm ");
        else if (piece.starts_with("Size "))
            trailer.Size = int32_t(number("Size "));
        else if (piece.starts_with("Root "))
            trailer.Root = int32_t(number("Root "));
        else if (piece.starts_with("Length "))
            trailer.Length = int32_t(number("Length "));
        else if (piece.starts_with("Columns "))
            trailer.Columns = int32_t(number("Columns "));
        else if (piece.starts_with("Predictor "))
            trailer.Predictor = int32_t(number("Predictor "));
        else if (piece.starts_with("W[") || piece.starts_with("W ["))
            trailer.W = IntegerList(std::string_view(piece).substr(1));
        else if (piece.starts_with("Index[") || piece.starts_with("Index ["))
            trailer.Index = IntegerList(std::string_view(piece).substr(5));
    }
    return trailer;
}

namespace {

    // The bytes of a hexadecimal or literal string written as the file has it; any other text
    // unchanged.
    std::string PDFStringBytes(std::string_view value)
    {
        if (value.size() >= 2 && value.front() == '<' && value.back() == '>') {
            // White space between the digits is no part of the string: writers wrap long strings and
            // group their digits.
            std::string digits;
            digits.reserve(value.size());
            for (const char c : value.substr(1, value.size() - 2))
                if (!IsPDFWhiteSpace(c))
                    digits += c;
            if (digits.size() % 2 != 0)
                digits += '0';
            return BytesToAnsiString(HexToBytes(digits, ""));
        }
        if (value.size() >= 2 && value.front() == '(' && value.back() == ')')
            return LiteralStringBytes(value.substr(1, value.size() - 2));
        return std::string(value);
    }

} // namespace

std::string DecodePDFString(const std::string& value)
{
    if (value.size() >= 2
        && ((value.front() == '<' && value.back() == '>') || (value.front() == '(' && value.back() == ')')))
        return TextStringToUtf8(PDFStringBytes(value));
    return value;
}

TDocumentInfoPDF::TDocumentInfoPDF(const std::string& fileName, bool readOutMetaInfo)
    : ReadOutMetaInfo(readOutMetaInfo)
{
    Clear();
    if (!fileName.empty())
        ReadFile(fileName);
}

void TDocumentInfoPDF::Clear()
{
    ClearMetadata();
    m_table.Clear();
    m_infoObject = m_rootObject = m_metadataObject = 0;
    StartReading(0, {});
}

void TDocumentInfoPDF::StartReading(uint64_t readingLeft, pdf::TDecodeBudget decoding)
{
    // Nothing of another file's streams or encryption carries over, and each file gets its own
    // allowance of bytes to read and to inflate (none outside a read).
    m_objectStreams.clear();
    m_objectStreamBytes = 0;
    m_encryptValue.clear();
    m_fileId.reset();
    m_encrypted = false;
    m_encryption = {};
    m_cryptFilters.clear();
    m_fileKey.reset();
    m_readingLeft = readingLeft;
    m_decoding = decoding;
}

TDateTime TDocumentInfoPDF::MetaCreatedAsDateTime() const { return IsoStrToDateTime(m_metaCreated); }
TDateTime TDocumentInfoPDF::MetaModifiedAsDateTime() const { return IsoStrToDateTime(m_metaModified); }

bool TDocumentInfoPDF::ReadFile(const std::string& fileName, std::stop_token stop)
{
    Clear();
    m_fileName = fileName;
    std::unique_ptr<TInfoFileStream> stream = OpenInfoFile(fileName, std::move(stop));
    return stream && ReadStream(*stream);
}

bool TDocumentInfoPDF::ReadStream(TByteStream& stream)
{
    // The pages are the page tree's, found through the cross-reference data; a file where no tree
    // can be read has its page objects counted by their marks in the raw bytes. A read error keeps
    // what was read so far, once the pages are counted.
    // The marks are counted in one pass over the file, outside what the file may make the reader
    // read through its cross-reference data.
    bool counted = false;
    StartReading(kReadBytesPerFileFloor + kReadBytesPerFileByte * stream.Size(), { kMaxDecodedBytesPerFile, false });
    try {
        ReadCrossReferences(stream);
        SetUpDecryption(stream);
        if (const std::optional<int32_t> pages = PagesFromTree(stream)) {
            m_pageCount = *pages;
            counted = true;
        }
    } catch (const EFileError&) {
    } catch (const TWorkSpent&) { }
    if (!counted) {
        try {
            CountPageMarks(stream);
        } catch (const EFileError&) {
            return false;
        }
    }
    try {
        if (ReadOutMetaInfo)
            ReadMeta(stream);
    } catch (const EFileError&) {
    } catch (const TWorkSpent&) { }
    LimitMetadata();
    return true;
}

void TDocumentInfoPDF::CountPageMarks(TByteStream& stream)
{
    // Every "/Page" followed by a byte that is no letter and preceded, within 8 bytes, by "/Type". The
    // file is streamed in pieces; each keeps the bytes a match at its end still needs to be decided.
    static constexpr std::string_view kPage = "/Page";
    static constexpr size_t kBehind = 8;
    int64_t pages = 0;
    std::string buffer;
    uint64_t bufferStart = 0;
    uint64_t decided = 0; // matches that start before this offset are counted or refused
    stream.Seek(0);
    for (;;) {
        const size_t carried = buffer.size();
        buffer.resize(carried + kPagePiece);
        const size_t got = stream.Read(buffer.data() + carried, kPagePiece);
        buffer.resize(carried + got);
        const bool atEnd = got == 0;
        const size_t from = size_t(decided - bufferStart);
        size_t decidedEnd = atEnd ? buffer.size() : buffer.size() - std::min(buffer.size(), kPage.size());
        decidedEnd = std::max(decidedEnd, from);
        for (size_t at = buffer.find(kPage, from); at != std::string::npos && at < decidedEnd;
             at = buffer.find(kPage, at + 1)) {
            if (at + kPage.size() >= buffer.size() || IsAsciiLetter(buffer[at + kPage.size()]))
                continue;
            const size_t before = std::min(at, kBehind);
            if (Trimmed(std::string_view(buffer).substr(at - before, before)).ends_with("/Type"))
                ++pages;
        }
        decided = bufferStart + decidedEnd;
        if (atEnd)
            break;
        const size_t drop = decidedEnd > kBehind ? decidedEnd - kBehind : 0;
        bufferStart += drop;
        buffer.erase(0, drop);
    }
    m_pageCount = int32_t(std::min<int64_t>(pages, INT32_MAX));
}

std::string TDocumentInfoPDF::ReadTextAt(TByteStream& stream, uint64_t offset, std::string_view until, bool& found)
{
    // Read in steps until the mark shows up; each step searches only its own bytes and the mark's
    // length before them, and the text never grows beyond the cap.
    found = false;
    std::string text;
    stream.Seek(offset);
    while (text.size() < kMaxTextBytes) {
        const size_t before = text.size();
        text.resize(before + kStep);
        const size_t got = stream.Read(text.data() + before, kStep);
        text.resize(before + got);
        SpendReading(got);
        const size_t from = before > until.size() ? before - until.size() : 0;
        if (text.find(until, from) != std::string::npos) {
            found = true;
            break;
        }
        if (got <= 9)
            break;
    }
    return text;
}

std::string TDocumentInfoPDF::ReadSectionText(TByteStream& stream, uint64_t offset)
{
    bool found = false;
    std::string text = ReadTextAt(stream, offset, "startxref", found);
    if (found)
        text = Trimmed(std::string_view(text).substr(0, text.find("startxref")));
    const size_t trailer = text.find("trailer");
    if (trailer != std::string::npos && text.find(">>", trailer) != std::string::npos) {
        int depth = 0;
        for (size_t at = trailer; at + 1 < text.size(); ++at) {
            if (text.compare(at, 2, "<<") == 0) {
                ++depth;
                ++at;
            } else if (text.compare(at, 2, ">>") == 0) {
                --depth;
                ++at;
                if (depth == 0) {
                    text.resize(at + 1);
                    break;
                }
            }
        }
    }
    return text;
}

void TDocumentInfoPDF::ReadCrossReferences(TByteStream& stream)
{
    const uint64_t size = stream.Size();
    if (size < 35)
        return;
    stream.Seek(size - 34);
    const std::string tail = ReadBytes(stream, 34);
    const size_t startxref = tail.find("startxref");
    if (startxref == std::string::npos)
        return;
    const std::string afterMark = tail.substr(startxref + 9);
    const size_t eof = afterMark.find("%%EOF");
    if (eof == std::string::npos)
        return;
    const std::string offsetText = Trimmed(std::string_view(afterMark).substr(0, eof));
    if (!IsValidInteger(offsetText))
        return;
    // The chain of sections is followed newest first; it ends at an offset read before, outside the
    // file, or after the most sections a file may name.
    int64_t offset = *ReadInteger32(offsetText);
    std::set<int64_t> visited;
    while (offset >= 0 && uint64_t(offset) <= size && int32_t(visited.size()) < kMaxSections
        && visited.insert(offset).second) {
        const int64_t next = ReadSection(stream, uint64_t(offset), visited);
        if (next <= 0)
            break;
        offset = next;
    }
}

void TDocumentInfoPDF::ReadMeta(TByteStream& stream)
{
    const uint64_t size = stream.Size();
    if (size < 35)
        return;
    char header[9] {};
    stream.Seek(0);
    ReadZeroFilled(stream, header, sizeof header);
    // The version is ASCII in every file; bytes that are no UTF-8 do not leave the reader as they are.
    if (std::memcmp(header, "%PDF-", 5) == 0)
        m_pdfVersion = UTF8WithReplacements(Trimmed(std::string_view(header + 5, 4)));

    // A file that needs a password gives no text value: its strings could be read only as ciphertext.
    if (TextLocked())
        return;
    if (m_infoObject > 0)
        ReadInfo(stream);
    if (m_rootObject > 0) {
        const std::string catalog = ReadObjectText(stream, m_rootObject);
        const int64_t number = ReferenceNumber(EntryValue(DictionaryEntries(catalog), "Metadata"));
        if (number > 0)
            m_metadataObject = int32_t(number);
    }
    if (m_metadataObject > 0)
        ReadXMP(stream);
}

std::optional<std::string> TDocumentInfoPDF::ReadKnownObject(TByteStream& stream, int64_t number)
{
    if (number <= 0 || m_table.Find(number) == nullptr)
        return std::nullopt;
    return ReadObjectText(stream, number);
}

std::optional<int32_t> TDocumentInfoPDF::PagesFromTree(TByteStream& stream)
{
    // The newest catalog names the root of the page tree, whose /Count is the number of pages. A
    // count that is no number, or more than the objects the file defines (each page is one), is
    // not believed: the tree's leaves are counted instead.
    const std::optional<std::string> catalog = ReadKnownObject(stream, m_rootObject);
    if (!catalog)
        return std::nullopt;
    const int64_t rootNumber = ReferenceNumber(EntryValue(DictionaryEntries(*catalog), "Pages"));
    const std::optional<std::string> root = ReadKnownObject(stream, rootNumber);
    if (!root)
        return std::nullopt;
    const TDictionaryEntries entries = DictionaryEntries(*root);
    if (entries.empty())
        return std::nullopt;
    std::string_view countValue = EntryValue(entries, "Count");
    std::optional<std::string> countObject;
    if (const int64_t reference = ReferenceNumber(countValue); reference > 0) {
        countObject = ReadKnownObject(stream, reference);
        countValue = countObject ? TrimSet(*countObject, " \t\r\n\f") : std::string_view();
    }
    const std::optional<int64_t> count = IntegerValue(countValue);
    if (count && uint64_t(*count) <= m_table.Count())
        return int32_t(*count);
    return CountPageTreeLeaves(stream, rootNumber);
}

std::optional<int32_t> TDocumentInfoPDF::CountPageTreeLeaves(TByteStream& stream, int64_t rootNumber)
{
    // The tree is walked with a stack of its own, each node at most once: a kid that names a node
    // met before (a loop, or a node shared by two parents) is passed over. A leaf is a node of
    // /Type /Page, or one without /Kids; a kid without an object (also one that its object stream
    // does not hold) counts nothing. Nodes below
    // kMaxPageTreeDepth are not followed, and a tree of more nodes than kMaxPageTreeNodes cannot be
    // counted.
    int64_t pages = 0;
    std::set<int64_t> visited;
    std::vector<std::pair<int64_t, int32_t>> pending { { rootNumber, 0 } };
    while (!pending.empty()) {
        const auto [number, depth] = pending.back();
        pending.pop_back();
        if (!visited.insert(number).second)
            continue;
        if (visited.size() > kMaxPageTreeNodes)
            return std::nullopt;
        const std::optional<std::string> node = ReadKnownObject(stream, number);
        if (!node || std::all_of(node->begin(), node->end(), IsPDFWhiteSpace))
            continue;
        const TDictionaryEntries entries = DictionaryEntries(*node);
        const std::string_view kids = EntryValue(entries, "Kids");
        if (number != rootNumber && (EntryValue(entries, "Type") == "/Page" || kids.empty())) {
            ++pages;
            continue;
        }
        if (depth >= kMaxPageTreeDepth || !kids.starts_with('['))
            continue;
        for (size_t at = 1; at < kids.size();) {
            SkipPDFSpace(kids, at);
            if (at >= kids.size() || kids[at] == ']')
                break;
            const size_t end = ValueEnd(kids, at);
            if (end == std::string_view::npos)
                break;
            const int64_t kid = ReferenceNumber(kids.substr(at, end - at));
            if (kid > 0 && !visited.contains(kid))
                pending.emplace_back(kid, depth + 1);
            at = end;
        }
    }
    return int32_t(std::min<int64_t>(pages, INT32_MAX));
}

int64_t TDocumentInfoPDF::ReadSection(TByteStream& stream, uint64_t offset, std::set<int64_t>& visited)
{
    const std::string text = ReadSectionText(stream, offset);
    if (!text.starts_with("xref"))
        return ReadXRefStream(text, offset, stream.Size());
    int64_t xrefStream = 0;
    const int64_t previous = ReadXRefTable(text, stream.Size(), xrefStream);
    // A hybrid file's table leaves the objects packed into object streams to a cross-reference
    // stream that its trailer names: read after the table, whose entries thus win, and before the
    // older sections. Its own /Prev is not followed; the table's is.
    if (xrefStream > 0 && uint64_t(xrefStream) <= stream.Size() && int32_t(visited.size()) < kMaxSections
        && visited.insert(xrefStream).second)
        (void)ReadXRefStream(ReadSectionText(stream, uint64_t(xrefStream)), uint64_t(xrefStream), stream.Size());
    return previous;
}

void TDocumentInfoPDF::ApplyTrailer(const TXRefTrailer& trailer, std::string_view dictionary)
{
    if (m_infoObject == 0)
        m_infoObject = trailer.Info;
    if (m_rootObject == 0)
        m_rootObject = trailer.Root;
    // A file is encrypted once any trailer says so, the newest that does naming the dictionary; its
    // identifier is the newest trailer's that gives one. A dictionary that names neither is not
    // parsed again.
    if (dictionary.find("/Encrypt") == std::string_view::npos && dictionary.find("/ID") == std::string_view::npos)
        return;
    const TDictionaryEntries entries = DictionaryEntries(dictionary);
    const std::string_view encrypt = EntryValue(entries, "Encrypt");
    if (!encrypt.empty() && encrypt != "null" && m_encryptValue.empty()) {
        m_encrypted = true;
        m_encryptValue = std::string(encrypt);
    }
    const std::string_view id = EntryValue(entries, "ID");
    if (!m_fileId && id.starts_with('[')) {
        size_t at = 1;
        SkipPDFSpace(id, at);
        const size_t end = at < id.size() ? ValueEnd(id, at) : std::string_view::npos;
        if (end != std::string_view::npos && IsStringValue(id.substr(at, end - at)))
            m_fileId = PDFStringBytes(id.substr(at, end - at));
    }
}

void TDocumentInfoPDF::SetUpDecryption(TByteStream& stream)
{
    if (!m_encrypted)
        return;
    // The dictionary sits in the file, never in an object stream, which would be encrypted itself.
    std::string text = m_encryptValue;
    if (const int64_t number = ReferenceNumber(m_encryptValue); number > 0) {
        if (!DirectGeneration(number))
            return;
        text = ReadObjectText(stream, number);
    }
    const TDictionaryEntries entries = DictionaryEntries(text);
    if (entries.empty())
        return;
    const auto name = [&](std::string_view key) {
        const std::string_view value = TrimSet(EntryValue(entries, key), " \t\r\n\f");
        return value.starts_with('/') ? DecodeName(value.substr(1)) : std::string();
    };
    // Numbers may be negative: the permissions are a 32-bit field that most writers give as signed
    // and some as unsigned, which its low 32 bits read alike. -1 for a value that is no number.
    const auto number = [&](std::string_view key) -> int64_t {
        const std::string_view value = TrimSet(EntryValue(entries, key), " \t\r\n\f");
        int64_t result = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), result);
        if (error != std::errc() || end != value.data() + value.size() || result < INT32_MIN || result > UINT32_MAX)
            return -1;
        return result;
    };
    const auto bytes = [&](std::string_view key) {
        const std::string_view value = EntryValue(entries, key);
        return IsStringValue(value) ? PDFStringBytes(value) : std::string();
    };
    TEncryption& e = m_encryption;
    e.filter = name("Filter");
    e.v = number("V");
    e.r = number("R");
    e.length = std::max<int64_t>(0, number("Length"));
    e.p = number("P");
    e.o = bytes("O");
    e.u = bytes("U");
    e.oe = bytes("OE");
    e.ue = bytes("UE");
    e.perms = bytes("Perms");
    e.id = m_fileId.value_or(std::string());
    e.encryptMetadata = TrimSet(EntryValue(entries, "EncryptMetadata"), " \t\r\n\f") != "false";
    if (e.v >= 4) {
        // The crypt filters by name: /Identity leaves the bytes as they are, a filter of /CF names
        // its method; a name that none defines cannot be read.
        for (const auto& [filter, definition] : DictionaryEntries(EntryValue(entries, "CF"))) {
            const std::string_view cfm = TrimSet(EntryValue(DictionaryEntries(definition), "CFM"), " \t\r\n\f");
            m_cryptFilters.try_emplace(filter,
                cfm == "/V2"          ? cmRC4
                    : cfm == "/AESV2" ? cmAESV2
                    : cfm == "/AESV3" ? cmAESV3
                    : cfm == "/None"  ? cmIdentity
                                      : cmUnknown);
        }
        const auto method = [&](std::string_view key) { return CryptMethod(name(key)); };
        e.stringMethod = method("StrF");
        e.streamMethod = method("StmF");
    }
    if (e.stringMethod == cmUnknown || e.streamMethod == cmUnknown)
        return;
    m_fileKey = FileKeyForEmptyPassword(e);
}

TCryptMethod TDocumentInfoPDF::CryptMethod(const std::string& filter) const
{
    if (filter.empty() || filter == "Identity")
        return cmIdentity;
    const auto found = m_cryptFilters.find(filter);
    return found == m_cryptFilters.end() ? cmUnknown : found->second;
}

std::optional<int64_t> TDocumentInfoPDF::DirectGeneration(int64_t number) const
{
    const TXRefEntry* entry = m_table.Find(number);
    if (entry && entry->Kind == "c")
        return std::nullopt;
    return entry ? entry->Generation : 0;
}

std::string TDocumentInfoPDF::StringText(std::string_view value, int64_t holder)
{
    if (!m_encrypted)
        return DecodePDFString(std::string(value));
    if (!m_fileKey)
        return {};
    // A string inside an object stream was decrypted with its stream.
    std::string bytes = PDFStringBytes(value);
    if (const std::optional<int64_t> generation = DirectGeneration(holder)) {
        std::optional<std::string> plain
            = DecryptObjectData(m_encryption.stringMethod, *m_fileKey, holder, *generation, bytes);
        if (!plain)
            return {};
        bytes = std::move(*plain);
    }
    return TextStringToUtf8(bytes);
}

int64_t TDocumentInfoPDF::ReadXRefTable(const std::string& text, uint64_t fileSize, int64_t& xrefStream)
{
    const std::string body = Trimmed(std::string_view(text).substr(4));
    const size_t trailerAt = body.find("trailer");
    const std::string lines = Trimmed(std::string_view(body).substr(0, trailerAt));
    const std::string dictionary
        = trailerAt == std::string::npos ? std::string() : Trimmed(std::string_view(body).substr(trailerAt + 7));

    // Writers commonly end the subsection headers with LF and the entries with CR LF, so every line
    // break counts, whichever the text uses elsewhere; a text of one kind splits as it always would.
    TStrArray rows;
    Explode(rows, "\n", FastReplaceAll(FastReplaceAll(lines, "\r\n", "\n"), "\r", "\n"));
    int64_t number = 0;
    for (const std::string& raw : rows) {
        const std::string line = Trimmed(raw);
        const size_t blank = line.find(' ');
        if (line.size() > 14) {
            const size_t second = blank == std::string::npos ? std::string::npos : line.find(' ', blank + 1);
            if (second == std::string::npos)
                continue;
            const std::string offsetText = Trimmed(std::string_view(line).substr(0, blank));
            const std::string generationText = Trimmed(std::string_view(line).substr(blank + 1, second - blank - 1));
            const std::string kind = Trimmed(std::string_view(line).substr(second + 1));
            if (IsValidInteger(offsetText) && IsValidInteger(generationText)) {
                m_table.Add(number, *ReadInteger32(generationText), kind, *ReadInteger32(offsetText), fileSize);
                ++number;
            }
        } else if (blank != std::string::npos && IsValidInteger(line.substr(0, blank))) {
            number = *ReadInteger32(line.substr(0, blank));
        }
    }
    const TXRefTrailer trailer = ParseTrailerDictionary(dictionary);
    ApplyTrailer(trailer, dictionary);
    xrefStream = trailer.XRefStm;
    return trailer.Prev;
}

int64_t TDocumentInfoPDF::ReadXRefStream(const std::string& text, uint64_t offset, uint64_t fileSize)
{
    const size_t digits = text.find_first_of("0123456789");
    if (digits != std::string::npos) {
        const size_t end = text.find_first_not_of("0123456789", digits);
        const std::string own = text.substr(digits, end == std::string::npos ? std::string::npos : end - digits);
        if (IsValidInteger(own))
            m_table.Add(*ReadInteger32(own), 0, "n", int64_t(offset), fileSize);
    }
    // The section is the stream object; its dictionary is parsed as such, so that a string in it
    // that holds "stream" cuts nothing.
    const size_t obj = text.find("obj");
    if (obj == std::string::npos)
        return 0;
    std::string_view dictionary, packed;
    if (!SplitStream(std::string_view(text).substr(obj + 3), dictionary, packed))
        return 0;
    const TXRefTrailer trailer = ParseTrailerDictionary(
        std::string(dictionary.size() >= 4 ? dictionary.substr(2, dictionary.size() - 4) : std::string_view()));
    ApplyTrailer(trailer, dictionary);

    if (trailer.W.size() != 3)
        return trailer.Prev;
    int64_t rowLength = 0;
    for (int32_t width : trailer.W) {
        if (width < 0)
            return trailer.Prev;
        rowLength += width;
    }
    if (rowLength == 0)
        return trailer.Prev;
    // The rows may be written as they are or packed with zlib, with or without a predictor; a
    // predictor's rows are as wide as the fields unless the parameters say otherwise.
    const std::optional<std::string> data = DecodeStream(packed, StreamEncoding(dictionary), rowLength, &m_decoding);
    SpendDecoding();
    if (!data)
        return trailer.Prev;

    // Object numbers: from the one start of a two-number index, through the (start, count) pairs of a
    // longer one, or from 0; a row numbered past the pairs is skipped.
    const TIntArray& index = trailer.Index;
    const bool pairs = index.size() >= 4 && index.size() % 2 == 0;
    int64_t running = index.size() == 2 ? index[0] : 0;
    size_t pair = 0;
    int64_t inPair = 0;
    // A field of any width is big-endian; one wider than a value can be is beyond every offset.
    const auto field = [&](const uint8_t* p, int32_t width, int64_t absent) -> int64_t {
        if (width == 0)
            return absent;
        int64_t value = 0;
        for (int32_t i = 0; i < width; ++i) {
            if (value > (INT64_MAX >> 8))
                return INT64_MAX;
            value = value << 8 | p[i];
        }
        return value;
    };
    const size_t rows = data->size() / size_t(rowLength);
    for (size_t row = 0; row < rows; ++row) {
        const auto* p = reinterpret_cast<const uint8_t*>(data->data() + row * size_t(rowLength));
        int64_t number = running++;
        bool numbered = true;
        if (pairs) {
            while (pair + 1 < index.size() && inPair >= index[pair + 1]) {
                pair += 2;
                inPair = 0;
            }
            numbered = pair + 1 < index.size();
            number = numbered ? int64_t(index[pair]) + inPair : 0;
            ++inPair;
        }
        // Without a type field every row is an object in use.
        const int64_t type = field(p, trailer.W[0], 1);
        const int64_t second = field(p + trailer.W[0], trailer.W[1], 0);
        const int64_t third = field(p + trailer.W[0] + trailer.W[1], trailer.W[2], 0);
        if (!numbered)
            continue;
        if (type == 1 || type == 2)
            SpendReading(kReadBytesPerTableEntry);
        if (type == 1)
            m_table.Add(number, third, "x", second, fileSize);
        else if (type == 2) // in the object stream numbered second, at the index third
            m_table.Add(number, third, "c", second, uint64_t(TXRefTable::kMaxObjectNumber));
    }
    return trailer.Prev;
}

std::string TDocumentInfoPDF::ReadObjectText(TByteStream& stream, int64_t number)
{
    if (number <= 0 || number >= m_table.Length())
        return {};
    const TXRefEntry* entry = m_table.Find(number);
    if (entry && entry->Kind == "c")
        return ReadCompressedObject(stream, number, entry->Offset, entry->Generation);
    return ReadDirectObject(stream, entry ? uint64_t(entry->Offset) : 0);
}

namespace {

    // Of a language alternative (an rdf:Alt of rdf:li entries, each with its xml:lang) the entry that
    // stands for the value when no language is chosen: the one for "x-default", else the first.
    // Nothing when the markup holds no alternative.
    std::optional<std::string> AlternativeText(std::string_view markup)
    {
        static constexpr std::string_view kItem = "<rdf:li";
        if (markup.find("<rdf:Alt") == std::string_view::npos)
            return std::nullopt;
        std::optional<std::string> first;
        for (size_t at = markup.find(kItem); at != std::string_view::npos; at = markup.find(kItem, at + 1)) {
            const size_t nameEnd = at + kItem.size();
            if (nameEnd >= markup.size()
                || (markup[nameEnd] != '>' && markup[nameEnd] != '/' && !IsPDFWhiteSpace(markup[nameEnd])))
                continue;
            const size_t tagEnd = markup.find('>', nameEnd);
            if (tagEnd == std::string_view::npos)
                break;
            const bool empty = markup[tagEnd - 1] == '/';
            const std::string attributeText(markup.substr(nameEnd, tagEnd - nameEnd - (empty ? 1 : 0)));
            std::string content;
            if (!empty) {
                const size_t close = markup.find("</rdf:li>", tagEnd);
                content = markup.substr(tagEnd + 1, close == std::string_view::npos ? close : close - tagEnd - 1);
            }
            const TDOMNode item(nullptr, std::string(), dntNode, attributeText);
            if (AsciiLowerCase(Trimmed(item.GetAttribute("xml:lang"))) == "x-default")
                return content;
            if (!first)
                first = std::move(content);
        }
        return first;
    }

    // The content of the object whose text begins with text (between "obj" and its "endobj"), when
    // the text holds the whole object: its one value is parsed, so that "endobj", "stream" or '%' in
    // a string cut nothing, and a stream's bytes are passed up to their "endstream".
    std::optional<std::string> CompleteObject(std::string_view text)
    {
        const size_t obj = text.find("obj");
        if (obj == std::string_view::npos)
            return std::nullopt;
        size_t pos = obj + 3;
        SkipPDFSpace(text, pos);
        if (pos >= text.size())
            return std::nullopt;
        size_t after = ValueEnd(text, pos);
        if (after == std::string_view::npos)
            return std::nullopt;
        SkipPDFSpace(text, after);
        if (text.substr(after).starts_with("stream")) {
            after = text.find("endstream", after + 6);
            if (after == std::string_view::npos)
                return std::nullopt;
            after += 9;
        }
        const size_t end = text.find("endobj", after);
        if (end == std::string_view::npos)
            return std::nullopt;
        return Trimmed(text.substr(obj + 3, end - obj - 3));
    }

} // namespace

std::string TDocumentInfoPDF::ReadDirectObject(TByteStream& stream, uint64_t offset)
{
    // Read in steps until an "endobj" shows up after the object's value. A failed try at the whole
    // object is repeated only once the text has doubled (or ends), so that many "endobj" inside a
    // long string do not parse the object again for each.
    std::string text;
    size_t tried = 0;
    size_t searchFrom = 0;
    stream.Seek(offset);
    for (;;) {
        const size_t before = text.size();
        size_t got = 0;
        if (before < kMaxTextBytes) {
            text.resize(before + kStep);
            got = stream.Read(text.data() + before, kStep);
            text.resize(before + got);
            SpendReading(got);
        }
        const bool ends = got == 0;
        const size_t mark = text.find("endobj", searchFrom);
        searchFrom = text.size() > 6 ? text.size() - 6 : 0;
        if ((mark != std::string::npos || tried > 0) && (ends || text.size() >= 2 * tried)) {
            tried = text.size();
            if (std::optional<std::string> content = CompleteObject(text))
                return std::move(*content);
        }
        if (ends)
            break;
    }
    // An object that never ends as it should is read as far as its first "endobj", or the text.
    const size_t obj = text.find("obj");
    const size_t end = text.find("endobj");
    if (end == std::string::npos)
        return obj == std::string::npos ? text : Trimmed(std::string_view(text).substr(obj + 3));
    if (obj >= end)
        return {};
    return Trimmed(std::string_view(text).substr(obj + 3, end - obj - 3));
}

std::string TDocumentInfoPDF::ReadCompressedObject(
    TByteStream& stream, int64_t number, int64_t containerNumber, int32_t index)
{
    // The object stream is an object of its own in the file; one inside another is not followed,
    // so no chain of streams can loop.
    const TXRefEntry* container = m_table.Find(containerNumber);
    if (!container || container->Kind == "c")
        return {};
    auto held = m_objectStreams.find(containerNumber);
    if (held == m_objectStreams.end()) {
        held = m_objectStreams.try_emplace(containerNumber).first;
        // The stream of an encrypted file is decrypted before it is inflated; without the key it is
        // not read at all.
        if (!TextLocked()) {
            const auto decrypt = [&](std::string_view data) {
                return DecryptObjectData(
                    m_encryption.streamMethod, *m_fileKey, containerNumber, container->Generation, data);
            };
            held->second.Load(ReadDirectObject(stream, uint64_t(container->Offset)), &m_decoding,
                m_encrypted ? std::function<std::optional<std::string>(std::string_view)>(decrypt) : nullptr);
            SpendDecoding();
        }
        // Past the bound the streams held before are let go, not this one: the reading allowance
        // still bounds the work of reading one of them again.
        const size_t bytes = held->second.Bytes();
        const size_t bound = g_heldObjectStreamBound.load();
        if (m_objectStreamBytes + bytes > (bound != 0 ? bound : kMaxHeldObjectStreamBytes)) {
            for (auto other = m_objectStreams.begin(); other != m_objectStreams.end();)
                other = other == held ? std::next(other) : m_objectStreams.erase(other);
            m_objectStreamBytes = 0;
        }
        m_objectStreamBytes += bytes;
    }
    // Several numbers may name one value of the stream; each copy counts as read.
    std::string text = held->second.Object(number, index);
    SpendReading(text.size());
    return text;
}

std::map<int64_t, size_t> TDocumentInfoPDF::HeldObjectStreams() const
{
    std::map<int64_t, size_t> held;
    for (const auto& [number, objectStream] : m_objectStreams)
        held.emplace(number, objectStream.Bytes());
    return held;
}

void TDocumentInfoPDF::SetMaxHeldObjectStreamBytesForTesting(size_t bytes) { g_heldObjectStreamBound.store(bytes); }

void TDocumentInfoPDF::SpendReading(uint64_t bytes)
{
    if (bytes > m_readingLeft) {
        m_readingLeft = 0;
        throw TWorkSpent();
    }
    m_readingLeft -= bytes;
}

void TDocumentInfoPDF::SpendDecoding()
{
    if (m_decoding.exhausted)
        throw TWorkSpent();
}

std::string TDocumentInfoPDF::InfoString(TByteStream& stream, std::string_view value)
{
    if (IsStringValue(value))
        return StringText(value, m_infoObject);
    // A string in an object of its own is read there; what that object holds is not followed
    // further, so a reference that leads back to itself ends at once.
    const int64_t number = ReferenceNumber(value);
    if (number <= 0)
        return {};
    const std::string object = ReadObjectText(stream, number);
    size_t start = 0;
    SkipPDFSpace(object, start);
    if (start >= object.size() || !IsStringValue(std::string_view(object).substr(start)))
        return {};
    const size_t end = ValueEnd(object, start);
    if (end == std::string_view::npos)
        return {};
    return StringText(std::string_view(object).substr(start, end - start), number);
}

void TDocumentInfoPDF::ReadInfo(TByteStream& stream)
{
    const std::string object = ReadObjectText(stream, m_infoObject);
    const auto entries = DictionaryEntries(object);
    if (entries.empty())
        return;
    const auto valueOf = [&](std::string_view name) {
        for (const auto& [k, v] : entries)
            if (k == name && (IsStringValue(v) || ReferenceNumber(v) > 0))
                return InfoString(stream, v);
        return std::string();
    };
    m_metaTitle = valueOf("Title");
    m_metaAuthor = valueOf("Author");
    m_metaSubject = valueOf("Subject");
    m_metaKeywords = valueOf("Keywords");
    m_metaApplication = valueOf("Creator");
    m_metaCreatedWith = valueOf("Producer");
    m_metaCreated = PDFDate(valueOf("CreationDate"));
    m_metaModified = PDFDate(valueOf("ModDate"));
}

void TDocumentInfoPDF::ReadXMP(TByteStream& stream)
{
    const std::string object = ReadObjectText(stream, m_metadataObject);
    std::string_view dictionary, packet;
    if (!SplitStream(object, dictionary, packet))
        return;
    // The packet is decrypted (unless the file keeps its metadata clear, which the versions from 4
    // on may say) and then decoded as its filters say: writers compress it as any other stream. A
    // stream that names a crypt filter of its own first (the identity filter unless it names
    // another) is decrypted with that one, and decoded by the filters after it.
    std::optional<std::string> plain;
    TStreamEncoding encoding = StreamEncoding(dictionary);
    if (m_encrypted) {
        const std::optional<int64_t> generation = DirectGeneration(m_metadataObject);
        if (!m_fileKey || !generation)
            return;
        const bool clear = m_encryption.v >= 4 && !m_encryption.encryptMetadata;
        TCryptMethod method = clear ? cmIdentity : m_encryption.streamMethod;
        if (const std::optional<std::string> own = StreamCryptFilter(dictionary, encoding))
            method = CryptMethod(*own);
        plain = DecryptObjectData(method, *m_fileKey, m_metadataObject, *generation, packet);
        if (!plain)
            return;
        packet = *plain;
    }
    const std::optional<std::string> decoded = DecodeStream(packet, encoding, 1, &m_decoding);
    SpendDecoding();
    if (!decoded)
        return;
    packet = *decoded;
    static const char* const kNames[] = { "dc:title", "dc:creator", "dc:subject", "pdf:Keywords", "xmp:CreatorTool",
        "pdf:Producer", "xmp:CreateDate", "xmp:ModifyDate" };
    constexpr int32_t kCount = int32_t(std::size(kNames));
    // A value may stand in a CDATA section; it is taken whole as text and unwrapped below, as in the
    // office files' XML parts. Each value is asked for as text and as markup, the latter to tell a
    // language alternative's entries apart; a property may also be an attribute of a description.
    TMarkupValueReader reader;
    reader.SetCDATAWhole(true);
    for (const char* name : kNames)
        reader.Want(name, TMarkupValueReader::mvkText);
    for (const char* name : kNames)
        reader.Want(name, TMarkupValueReader::mvkInnerMarkup);
    std::string attributes[std::size(kNames)];
    bool inAttribute[std::size(kNames)] = {};
    reader.WantEvery("rdf:Description", [&](const std::string& attributeText) {
        if (attributeText.empty())
            return;
        const TDOMNode description(nullptr, std::string(), dntNode, attributeText);
        for (int32_t slot = 0; slot < kCount; ++slot) {
            if (inAttribute[slot] || description.Attributes.IndexOfKey(kNames[slot]) < 0)
                continue;
            inAttribute[slot] = true;
            attributes[slot] = description.GetAttribute(kNames[slot]);
        }
    });
    reader.Read(Trimmed(packet));
    // The items of a list (an ordered rdf:Seq or an unordered rdf:Bag, such as the creators or the
    // subject's keywords), each without the white space that lays the packet out, joined with "; ";
    // empty items are left out. None when the markup holds no list. A CDATA section of an item is
    // passed over whole, so that an "</rdf:li>" inside it ends nothing.
    const auto listText = [](std::string_view markup) -> std::optional<std::string> {
        static constexpr std::string_view kItem = "<rdf:li";
        static constexpr std::string_view kItemEnd = "</rdf:li>";
        static constexpr std::string_view kCDATAOpen = "<![CDATA[";
        if (markup.find("<rdf:Seq") == std::string_view::npos && markup.find("<rdf:Bag") == std::string_view::npos)
            return std::nullopt;
        std::string joined;
        size_t at = markup.find(kItem);
        while (at != std::string_view::npos) {
            const size_t nameEnd = at + kItem.size();
            if (nameEnd >= markup.size()
                || (markup[nameEnd] != '>' && markup[nameEnd] != '/' && !IsPDFWhiteSpace(markup[nameEnd]))) {
                at = markup.find(kItem, nameEnd);
                continue;
            }
            const size_t tagEnd = markup.find('>', nameEnd);
            if (tagEnd == std::string_view::npos)
                break;
            if (markup[tagEnd - 1] == '/') {
                at = markup.find(kItem, tagEnd);
                continue;
            }
            size_t from = tagEnd + 1;
            size_t close = markup.find(kItemEnd, from);
            for (size_t cdata = markup.find(kCDATAOpen, from); cdata != std::string_view::npos && cdata < close;
                 cdata = markup.find(kCDATAOpen, from)) {
                const size_t cdataEnd = markup.find("]]>", cdata + kCDATAOpen.size());
                from = cdataEnd == std::string_view::npos ? markup.size() : cdataEnd + 3;
                close = markup.find(kItemEnd, from);
            }
            const std::string item = DecodeXmlText(TrimControlAndSpace(
                markup.substr(tagEnd + 1, close == std::string_view::npos ? close : close - tagEnd - 1)));
            if (!item.empty()) {
                if (!joined.empty())
                    joined += "; ";
                joined += item;
            }
            if (close == std::string_view::npos)
                break;
            at = markup.find(kItem, close + kItemEnd.size());
        }
        return joined;
    };
    // The packet is XML, so a value's character and entity references stand for their characters.
    // It is UTF-8; bytes of a damaged packet that are no UTF-8 read as U+FFFD.
    const auto text = [&](const std::string& name) {
        for (int32_t slot = 0; slot < kCount; ++slot) {
            if (kNames[slot] != name)
                continue;
            std::string value;
            if (reader.Found(slot)) {
                const std::optional<std::string> alternative = AlternativeText(reader.Value(kCount + slot));
                if (!alternative) {
                    if (const std::optional<std::string> list = listText(reader.Value(kCount + slot)))
                        return UTF8WithReplacements(*list);
                }
                value = alternative ? *alternative : reader.Value(slot);
            } else if (inAttribute[slot]) {
                value = attributes[slot];
            } else {
                return std::string();
            }
            return UTF8WithReplacements(DecodeXmlText(Trimmed(value)));
        }
        return std::string();
    };
    const auto fill = [&](std::string& target, const std::string& name) {
        if (target.empty())
            target = text(name);
    };
    fill(m_metaTitle, "dc:title");
    fill(m_metaAuthor, "dc:creator");
    fill(m_metaSubject, "dc:subject");
    fill(m_metaKeywords, "pdf:Keywords");
    fill(m_metaApplication, "xmp:CreatorTool");
    fill(m_metaCreatedWith, "pdf:Producer");
    const auto date = [&](std::string& target, const std::string& name) {
        if (!target.empty() && target != kNoDate)
            return;
        // Cut to the 19 characters of a date and time, never inside a character.
        std::string value = text(name);
        if (value.size() > 19)
            value.resize(CodePointStart(value, 19));
        std::replace(value.begin(), value.end(), 'T', ' ');
        target = value;
    };
    date(m_metaCreated, "xmp:CreateDate");
    date(m_metaModified, "xmp:ModifyDate");
}

} // namespace rs
