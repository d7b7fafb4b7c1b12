// The metadata that every document reader gives: page count, PDF version and the texts of the
// document information that PDF files hold too. The document front end and the PDF reader both
// derive from it, so that the front end takes a PDF file's values over in one assignment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rs {

// The most bytes of UTF-8 that one text value of a document may take; a longer one is cut before
// the character that would cross it. No column shows more, and a crafted file cannot make a list of
// many files hold megabytes per file.
inline constexpr size_t kMaxDocumentValueBytes = 4096;

class TDocumentMetadata
{
public:
    [[nodiscard]] int32_t PageCount() const { return m_pageCount; }
    [[nodiscard]] const std::string& MetaApplication() const { return m_metaApplication; }
    [[nodiscard]] const std::string& MetaAuthor() const { return m_metaAuthor; }
    [[nodiscard]] const std::string& MetaCreated() const { return m_metaCreated; }
    [[nodiscard]] const std::string& MetaCreatedWith() const { return m_metaCreatedWith; }
    [[nodiscard]] const std::string& MetaKeywords() const { return m_metaKeywords; }
    [[nodiscard]] const std::string& MetaModified() const { return m_metaModified; }
    [[nodiscard]] const std::string& MetaTitle() const { return m_metaTitle; }
    [[nodiscard]] const std::string& MetaSubject() const { return m_metaSubject; }
    [[nodiscard]] const std::string& PDFVersion() const { return m_pdfVersion; }

protected:
    TDocumentMetadata() = default;
    ~TDocumentMetadata() = default;
    TDocumentMetadata(const TDocumentMetadata&) = default;
    TDocumentMetadata& operator=(const TDocumentMetadata&) = default;

    void ClearMetadata() { *this = TDocumentMetadata(); }
    void AssignMetadata(const TDocumentMetadata& other) { *this = other; }
    // Every value leaves a reader through these: valid UTF-8 (bytes that are none read as U+FFFD)
    // and at most kMaxDocumentValueBytes long.
    static void LimitValue(std::string& value);
    void LimitMetadata();

    int32_t m_pageCount = 0;
    std::string m_metaApplication, m_metaAuthor, m_metaCreated, m_metaCreatedWith, m_metaKeywords;
    std::string m_metaModified, m_metaTitle, m_metaSubject, m_pdfVersion;
};

} // namespace rs
