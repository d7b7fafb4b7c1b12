// Metadata and statistics of one document file for the file list's document columns: PDF, RTF, DOCX,
// ODT, HTML and DOC, chosen by the extension alone. RTF and HTML are read as text up to their first
// 64 MiB, DOCX and ODT through their XML parts, PDF through its cross-reference data; a DOC file gives
// nothing but success. Files are only read.
#pragma once

#include "fileinfo/KVLDocumentInfoMeta.h"

#include <cstdint>
#include <stop_token>
#include <string>

namespace rs {

enum TDocumentInfoFormat : int32_t {
    difUnknow = 0, // the spelling that stored values rely on
    difPDF = 1,
    difRTF = 2,
    difDOCX = 3,
    difODT = 4,
    difDOC = 5,
    difHTML = 6,
};

// The most of an RTF or HTML file that is read, cut back to its last line break.
inline constexpr uint64_t kMaxDocumentTextBytes = 64ull * 1024 * 1024;

class TDocumentInfo : public TDocumentMetadata
{
public:
    explicit TDocumentInfo(const std::string& fileName = {});
    virtual ~TDocumentInfo() = default;

    [[nodiscard]] const std::string& FileName() const { return m_fileName; }
    [[nodiscard]] TDocumentInfoFormat Format() const { return m_format; }
    [[nodiscard]] const std::string& MetaPrinted() const { return m_metaPrinted; }
    [[nodiscard]] const std::string& MetaDescription() const { return m_metaDescription; }
    [[nodiscard]] int32_t ParagraphCount() const { return m_paragraphCount; }
    [[nodiscard]] int32_t WordCount() const { return m_wordCount; }
    [[nodiscard]] int32_t CharCountWithSpaces() const { return m_charCountWithSpaces; }
    [[nodiscard]] int32_t CharCountWithoutSpaces() const { return m_charCountWithoutSpaces; }
    [[nodiscard]] int32_t EditingTime() const { return m_editingTime; } // seconds
    [[nodiscard]] int32_t Revision() const { return m_revision; }
    int32_t Tag = 0;

    void Clear();
    // False for a missing file, a folder, pipe or device, an extension that names no document format,
    // a DOCX or ODT file that is no readable archive, and a PDF file that cannot be read. A stop asked
    // through stop ends the reading with EInfoReadingStopped.
    bool ReadFile(const std::string& fileName, std::stop_token stop = {});

    // The readers on text at hand, decoded to UTF-8; both always succeed.
    void ReadRTFText(const std::string& text);
    void ReadHTMLText(const std::string& text);
    // An HTML page's bytes, decoded by its byte-order mark, its declared charset or detection.
    void ReadHTMLBytes(std::string bytes);
    // The XML parts of an office file as stored, decoded by their byte-order mark or declaration;
    // empty parts leave their properties as they are, and a part in an encoding that cannot be
    // converted gives only its values that are plain ASCII. Text values come with CDATA sections unwrapped and
    // character and entity references decoded; the HTML title keeps its markup as written and has its references
    // decoded.
    void ReadDOCXParts(const std::string& coreBytes, const std::string& appBytes);
    void ReadODTMeta(const std::string& metaBytes);

private:
    void LimitValues();
    bool ReadPDF(const std::string& fileName, std::stop_token stop);
    bool ReadZipDocument(const std::string& fileName, bool docx);

    std::string m_fileName;
    TDocumentInfoFormat m_format = difUnknow;
    std::string m_metaPrinted, m_metaDescription;
    int32_t m_paragraphCount = 0;
    int32_t m_wordCount = 0;
    int32_t m_charCountWithSpaces = 0;
    int32_t m_charCountWithoutSpaces = 0;
    int32_t m_editingTime = 0;
    int32_t m_revision = 0;
};

// The first bytes of a text file, at most limit, cut after the last line break when the file goes on
// beyond them; ReadTextHead gives them decoded from their detected encoding. Both throw
// rs::EFileError when the file cannot be read.
[[nodiscard]] std::string ReadFileHead(const std::string& fileName, uint64_t limit, std::stop_token stop = {});
[[nodiscard]] std::string ReadTextHead(const std::string& fileName, uint64_t limit, std::stop_token stop = {});

} // namespace rs
