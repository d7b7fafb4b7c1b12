// Page count, version and document information of a PDF file, read without a PDF library: the
// cross-reference sections are followed from the end of the file (tables, streams, a hybrid file's
// /XRefStm, object streams and updates) to the newest catalog's page tree, whose /Count is the page
// count, to the information dictionary and, for what it leaves empty, to the XMP metadata. Only a
// file where no page tree can be read has its page objects counted through the raw file. Sections
// and objects are read in 1000-byte steps only as far as needed, at most 64 MiB each; a chain of
// sections is followed until it returns to one already read, at most 1,000 deep; the table keeps
// only the objects that sections name, up to the highest number PDF allows; the page tree is walked
// without recursion, each node once, to a bounded depth. Each object stream is decoded once and kept
// for the rest of the file while all that are kept hold at most kMaxHeldObjectStreamBytes (past that
// the others are let go, and one asked for again is read again), and a file may make the reader
// inflate and read only so much in all (kMaxDecodedBytesPerFile, kReadBytesPerFileFloor and
// kReadBytesPerFileByte), so that the work stays linear in the file whatever order its objects are
// asked for in. An encrypted file that opens without a password has its strings, object streams and
// metadata decrypted; one that needs a password gives its pages and version and no text value, so
// that no ciphertext is read as text.
#pragma once

#include "checksums/ByteStreams.h"
#include "fileinfo/KVLDocumentInfoMeta.h"
#include "fileinfo/KVLPDFSecurity.h"
#include "fileinfo/KVLPDFStreams.h"
#include "foundation/KVLBasicTypes.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

namespace rs {

struct TXRefEntry
{
    int64_t Offset = 0;
    int32_t Generation = 0;
    std::string Kind; // "n" or "f" as a table line says; "x" for a row of a cross-reference stream
    bool Used = false;
};

// The table by object number; it holds the numbers set so far, and its length is the highest plus one.
class TXRefTable
{
public:
    // PDF object numbers go no higher.
    static constexpr int64_t kMaxObjectNumber = 8388607;

    // Keeps the first definition of a number (the newest section is read first); an offset outside
    // the file or a number outside 0 to kMaxObjectNumber is ignored.
    void Add(int64_t number, int64_t generation, const std::string& kind, int64_t offset, uint64_t fileSize);
    [[nodiscard]] const TXRefEntry* Find(int64_t number) const;
    [[nodiscard]] int64_t Length() const { return m_entries.empty() ? 0 : m_entries.rbegin()->first + 1; }
    [[nodiscard]] size_t Count() const { return m_entries.size(); }
    void Clear() { m_entries.clear(); }

private:
    std::map<int64_t, TXRefEntry> m_entries;
};

struct TXRefTrailer
{
    int64_t Prev = 0;
    int64_t XRefStm = 0; // a hybrid file's cross-reference stream beside its table
    int32_t Info = 0, Size = 0, Length = 0, Root = 0, Columns = 0, Predictor = 0;
    TIntArray W;
    TIntArray Index;
};

// A dictionary text's trailer keys; the number after a key is its first run of decimal digits, 0 when
// there is none or it is out of range.
[[nodiscard]] TXRefTrailer ParseTrailerDictionary(const std::string& text);
// A PDF string as UTF-8: the bytes of a hexadecimal string, or of a literal string with its escapes
// decoded, read as UTF-16 after a UTF-16 byte-order mark, as UTF-8 after the UTF-8 one (the mark is
// dropped) and as PDFDocEncoding without one; anything else unchanged.
[[nodiscard]] std::string DecodePDFString(const std::string& value);

class TDocumentInfoPDF : public TDocumentMetadata
{
public:
    // The most that one section or object text, or one inflated stream, may take.
    static constexpr size_t kMaxTextBytes = pdf::kMaxDecodedBytes;
    static constexpr int32_t kMaxSections = 1000;
    // The page tree is followed this deep and through this many nodes at most.
    static constexpr int32_t kMaxPageTreeDepth = 256;
    static constexpr size_t kMaxPageTreeNodes = 1 << 20;
    // The most that all streams of one file may inflate to together, and the bytes of sections and
    // objects that one file may make the reader read: the floor and so many for each byte of the file.
    // A file that asks for more gives what was read before (its pages through their marks when the
    // page tree was not counted yet).
    static constexpr size_t kMaxDecodedBytesPerFile = 2 * pdf::kMaxDecodedBytes;
    static constexpr uint64_t kReadBytesPerFileFloor = 64 * 1024 * 1024;
    static constexpr uint64_t kReadBytesPerFileByte = 32;
    // The most that the object streams kept for a file may hold together: streams that are not
    // inflated (or whose offsets overlap) could else keep a copy for each time the file may make the
    // reader read the same bytes. Twice what all streams may inflate to: the inflated streams of a
    // file, with their lists of objects, stay within it unless their objects are of a few bytes each.
    static constexpr size_t kMaxHeldObjectStreamBytes = 2 * kMaxDecodedBytesPerFile;
    // What an entry of the cross-reference table costs of the bytes a file may make the reader read:
    // about the memory the table takes for it. A stream of a few bytes inflates to millions of rows of
    // one byte each, and a table of every object number would take a gigabyte.
    static constexpr uint64_t kReadBytesPerTableEntry = 128;

    explicit TDocumentInfoPDF(const std::string& fileName = {}, bool readOutMetaInfo = true);
    virtual ~TDocumentInfoPDF() = default;

    [[nodiscard]] const std::string& FileName() const { return m_fileName; }
    [[nodiscard]] TDateTime MetaCreatedAsDateTime() const;
    [[nodiscard]] TDateTime MetaModifiedAsDateTime() const;
    int32_t Tag = 0;
    bool ReadOutMetaInfo = true;

    void Clear();
    // False for a missing file, a folder, pipe or device, and a file that cannot be read before its
    // pages are counted; True once they are, with what the later steps could read. A stop asked
    // through stop ends the reading with EInfoReadingStopped.
    bool ReadFile(const std::string& fileName, std::stop_token stop = {});
    // The same on bytes at hand.
    bool ReadStream(TByteStream& stream);

    [[nodiscard]] const TXRefTable& Table() const { return m_table; }
    // For tests: the object streams kept from the file read, by number, with the bytes each holds.
    [[nodiscard]] std::map<int64_t, size_t> HeldObjectStreams() const;
    // For tests: the most that the kept object streams may hold together in place of
    // kMaxHeldObjectStreamBytes, for every reader of the process; 0 restores that.
    static void SetMaxHeldObjectStreamBytesForTesting(size_t bytes);

private:
    // Forgets the streams and encryption of the file read before, and sets what this read may read
    // and inflate.
    void StartReading(uint64_t readingLeft, pdf::TDecodeBudget decoding);
    // The "/Type /Page" marks in the raw file, for a file whose page tree cannot be read.
    void CountPageMarks(TByteStream& stream);
    void ReadCrossReferences(TByteStream& stream);
    // The newest catalog's page tree's /Count; nothing when no tree can be read.
    std::optional<int32_t> PagesFromTree(TByteStream& stream);
    std::optional<int32_t> CountPageTreeLeaves(TByteStream& stream, int64_t rootNumber);
    // An object that the cross-reference data names; nothing for any other number.
    std::optional<std::string> ReadKnownObject(TByteStream& stream, int64_t number);
    void ReadMeta(TByteStream& stream);
    std::string ReadTextAt(TByteStream& stream, uint64_t offset, std::string_view until, bool& found);
    std::string ReadSectionText(TByteStream& stream, uint64_t offset);
    // The next section's offset, or 0 when the chain ends.
    int64_t ReadSection(TByteStream& stream, uint64_t offset, std::set<int64_t>& visited);
    int64_t ReadXRefTable(const std::string& text, uint64_t fileSize, int64_t& xrefStream);
    int64_t ReadXRefStream(const std::string& text, uint64_t offset, uint64_t fileSize);
    // The trailer's numbers, and its /Encrypt and /ID from the dictionary's text.
    void ApplyTrailer(const TXRefTrailer& trailer, std::string_view dictionary);
    // The file key from the encryption dictionary that the trailer names, when the file is encrypted
    // and opens without a password.
    void SetUpDecryption(TByteStream& stream);
    [[nodiscard]] bool TextLocked() const { return m_encrypted && !m_fileKey; }
    // The method of a crypt filter by its name; unknown for a name that the dictionary does not define.
    [[nodiscard]] pdf::TCryptMethod CryptMethod(const std::string& filter) const;
    // A string value (its text in the file) of the object numbered holder as UTF-8; empty when it is
    // encrypted and cannot be decrypted.
    std::string StringText(std::string_view value, int64_t holder);
    // An object's content, from the file or from inside an object stream.
    std::string ReadObjectText(TByteStream& stream, int64_t number);
    std::string ReadDirectObject(TByteStream& stream, uint64_t offset);
    std::string ReadCompressedObject(TByteStream& stream, int64_t number, int64_t containerNumber, int32_t index);
    // Takes bytes from what the file may still make the reader read; when nothing is left the
    // reading of the file's objects ends.
    void SpendReading(uint64_t bytes);
    void SpendDecoding();
    // An information value, a string or a reference to an object that holds one, as UTF-8.
    std::string InfoString(TByteStream& stream, std::string_view value);
    // The generation of an object that sits in the file; none for one packed into an object stream,
    // which is decrypted as a whole.
    [[nodiscard]] std::optional<int64_t> DirectGeneration(int64_t number) const;
    void ReadInfo(TByteStream& stream);
    void ReadXMP(TByteStream& stream);

    std::string m_fileName;
    TXRefTable m_table;
    int32_t m_infoObject = 0;
    int32_t m_rootObject = 0;
    int32_t m_metadataObject = 0;
    // Every object stream decoded so far, by its number (one that cannot be read is kept empty), so
    // that none is decoded twice however the objects asked for alternate between streams.
    std::map<int64_t, pdf::TObjectStream> m_objectStreams;
    size_t m_objectStreamBytes = 0; // what m_objectStreams holds, by their Bytes()
    // The newest trailer's /Encrypt value (a reference or a dictionary) and first file identifier.
    std::string m_encryptValue;
    std::optional<std::string> m_fileId;
    bool m_encrypted = false;
    pdf::TEncryption m_encryption;
    // The methods of the crypt filters that the encryption dictionary defines, by name.
    std::map<std::string, pdf::TCryptMethod> m_cryptFilters;
    std::optional<std::string> m_fileKey;
    uint64_t m_readingLeft = 0;
    pdf::TDecodeBudget m_decoding;
};

} // namespace rs
