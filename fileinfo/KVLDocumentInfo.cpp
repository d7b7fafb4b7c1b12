// The document information readers; see KVLDocumentInfo.h.
#include "fileinfo/KVLDocumentInfo.h"

#include "fileinfo/KVLDocumentInfoPDF.h"
#include "fileinfo/KVLInfoStreams.h"
#include "fileinfo/KVLZIPObjects.h"
#include "foundation/KVLBasic.h"
#include "foundation/KVLBasicConversions.h"
#include "platform/Ascii.h"
#include "platform/FileErrors.h"
#include "platform/Integers.h"
#include "textengine/KVLDocDOM.h"
#include "textengine/KVLTextFiles.h"

#include <algorithm>
#include <limits>

namespace rs {

namespace {

    int32_t TimesSixty(int64_t minutes)
    {
        return int32_t(std::clamp<int64_t>(
            minutes * 60, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }

    TByteSet MakeSet(std::string_view bytes)
    {
        TByteSet set;
        for (char c : bytes)
            set.set(uint8_t(c));
        return set;
    }

    // The markup document for XML parts and HTML: names compare exactly as written, prefixes included.
    void LoadMarkup(TDocDOM& dom, const std::string& text)
    {
        dom.SetCaseSensitive(true);
        dom.LoadFromText(text);
        dom.SetCaseSensitive(true);
    }

} // namespace

std::string ReadTextHead(const std::string& fileName, uint64_t limit, std::stop_token stop)
{
    std::unique_ptr<TInfoFileStream> stream = TInfoFileStream::Open(fileName, std::move(stop));
    if (!stream)
        throw EFileError("cannot open " + fileName);
    std::string bytes = ReadBytes(*stream, limit);
    if (stream->Size() > bytes.size()) {
        const size_t lastBreak = bytes.find_last_of("\r\n");
        bytes.resize(lastBreak == std::string::npos ? 0 : lastBreak + 1);
    }
    return DecodeTextBytes(bytes, CodePageId(DetectTextEncodingOfBytes(bytes, false)));
}

TDocumentInfo::TDocumentInfo(const std::string& fileName)
{
    Clear();
    if (!fileName.empty())
        ReadFile(fileName);
}

void TDocumentInfo::Clear()
{
    m_fileName.clear();
    m_format = difUnknow;
    for (std::string* text : { &m_metaApplication, &m_metaAuthor, &m_metaCreated, &m_metaCreatedWith, &m_metaKeywords,
             &m_metaModified, &m_metaPrinted, &m_metaTitle, &m_metaSubject, &m_metaDescription, &m_pdfVersion })
        text->clear();
    m_pageCount = m_paragraphCount = m_wordCount = m_charCountWithSpaces = m_charCountWithoutSpaces = 0;
    m_editingTime = m_revision = 0;
}

bool TDocumentInfo::ReadFile(const std::string& fileName, std::stop_token stop)
{
    Clear();
    const std::string ext = AsciiUpperCase(FileExtNoDot(fileName));
    try {
        if (!TInfoFileStream::Open(fileName))
            return false;
        m_fileName = fileName;
        if (ext == "RTF") {
            ReadRTFText(ReadTextHead(fileName, kMaxDocumentTextBytes, stop));
            return true;
        }
        if (ext == "PDF")
            return ReadPDF(fileName, stop);
        if (ext == "ODT" || ext == "DOCX")
            return ReadZipDocument(fileName, ext == "DOCX");
        if (ext == "HTML" || ext == "HTM") {
            ReadHTMLText(ReadTextHead(fileName, kMaxDocumentTextBytes, stop));
            return true;
        }
        if (ext == "DOC")
            return true;
    } catch (const EFileError&) {
        return false;
    } catch (const EZipError&) {
        return false;
    }
    return false;
}

bool TDocumentInfo::ReadPDF(const std::string& fileName, std::stop_token stop)
{
    TDocumentInfoPDF pdf;
    pdf.ReadOutMetaInfo = true;
    if (!pdf.ReadFile(fileName, std::move(stop)))
        return false;
    m_pageCount = pdf.PageCount();
    m_metaApplication = pdf.MetaApplication();
    m_metaAuthor = pdf.MetaAuthor();
    m_metaCreated = pdf.MetaCreated();
    m_metaKeywords = pdf.MetaKeywords();
    m_metaModified = pdf.MetaModified();
    m_metaTitle = pdf.MetaTitle();
    m_metaSubject = pdf.MetaSubject();
    m_metaCreatedWith = pdf.MetaCreatedWith();
    m_pdfVersion = pdf.PDFVersion();
    return true;
}

bool TDocumentInfo::ReadZipDocument(const std::string& fileName, bool docx)
{
    const TZipFileExtractor zip(fileName);
    std::string first;
    zip.ExtractFileToString(docx ? "docProps/core.xml" : "meta.xml", first);
    if (!docx) {
        ReadODTMeta(first);
        return !first.empty();
    }
    std::string second;
    zip.ExtractFileToString("docProps/app.xml", second);
    ReadDOCXParts(first, second);
    return !first.empty() || !second.empty();
}

void TDocumentInfo::ReadRTFText(const std::string& text)
{
    std::string_view info = text;
    const size_t start = info.find("{\\info");
    if (start != std::string_view::npos)
        info.remove_prefix(start);
    const size_t close = info.find("}}");
    info = info.substr(0, close == std::string_view::npos ? std::min<size_t>(1, info.size()) : close + 2);

    static const TByteSet kEnds = MakeSet(" \\}");
    TStrArray pieces;
    Explode(pieces, "{", info);
    for (const std::string& piece : pieces) {
        const std::string d = TrimCharSet(piece, kEnds);
        const size_t blank = d.find(' ');
        const size_t backslash = d.find('\\');
        if (blank != std::string::npos) {
            const std::string key = TrimControlAndSpace(d.substr(0, blank));
            const std::string value = TrimControlAndSpace(d.substr(blank + 1));
            if (key == "title")
                m_metaTitle = value;
            else if (key == "subject")
                m_metaSubject = value;
            else if (key == "keywords")
                m_metaKeywords = value;
            else if (key == "doccomm")
                m_metaDescription = value;
            else if (key == "author")
                m_metaAuthor = value;
        } else if (backslash != std::string::npos) {
            const std::string key = TrimControlAndSpace(d.substr(0, backslash));
            const std::string value = TrimControlAndSpace(d.substr(backslash + 1));
            if (key == "creatim")
                m_metaCreated = value;
            else if (key == "revtim")
                m_metaModified = value;
            else if (key == "printim")
                m_metaPrinted = value;
        } else if (d.size() >= 2) {
            const size_t digit = d.find_first_of("0123456789", 1);
            if (digit == std::string::npos)
                continue;
            const std::string key = TrimControlAndSpace(d.substr(0, digit));
            const std::string rest = d.substr(digit);
            // The whole rest when it is a number, else the run of digits at its start; a run too long
            // for the number type counts as 0.
            std::optional<int32_t> number = IsValidInteger(rest) ? ReadInteger32(rest) : std::nullopt;
            if (!number)
                number = ReadDecimalInteger32(rest.substr(0, rest.find_first_not_of("0123456789")));
            const int32_t value = number.value_or(0);
            if (key == "version")
                m_revision = value;
            else if (key == "nofwords")
                m_wordCount = value;
            else if (key == "nofpages")
                m_pageCount = value;
            else if (key == "nofcharsws")
                m_charCountWithSpaces = value;
            else if (key == "nofchars")
                m_charCountWithoutSpaces = value;
            else if (key == "edmins")
                m_editingTime = TimesSixty(value);
        }
    }
}

void TDocumentInfo::ReadHTMLText(const std::string& text)
{
    TDocDOM dom;
    LoadMarkup(dom, text);
    m_pageCount = 1;
    m_metaTitle = dom.GetInnerMarkupByTagName("title", true, "");
    TDOMNodeArray metas;
    dom.GetElementsByTagName("meta", true, metas);
    for (const TDOMNode* meta : metas) {
        const std::string name = meta->GetAttribute("name");
        const std::string content = meta->GetAttribute("content");
        if (name.empty() || content.empty())
            continue;
        if (name == "last-modified")
            m_metaModified = content;
        else if (name == "keywords")
            m_metaKeywords = content;
        else if (name == "description")
            m_metaDescription = content;
        else if (name == "dc.creator") {
            if (m_metaAuthor.empty())
                m_metaAuthor = content;
        } else if (name == "author")
            m_metaAuthor = content;
        else if (name == "application-name")
            m_metaApplication = content;
    }
}

void TDocumentInfo::ReadDOCXParts(const std::string& coreXml, const std::string& appXml)
{
    if (!coreXml.empty()) {
        TDocDOM dom;
        LoadMarkup(dom, coreXml);
        m_metaTitle = dom.GetInnerMarkupByTagName("dc:title", true, "");
        m_metaAuthor = dom.GetInnerMarkupByTagName("dc:creator", true, "");
        m_metaSubject = dom.GetInnerMarkupByTagName("dc:subject", true, "");
        m_metaDescription = dom.GetInnerMarkupByTagName("dc:description", true, "");
        m_metaCreated = dom.GetInnerMarkupByTagName("dcterms:created", true, "");
        m_metaModified = dom.GetInnerMarkupByTagName("dcterms:modified", true, "");
        m_metaPrinted = dom.GetInnerMarkupByTagName("cp:lastPrinted", true, "");
        m_metaKeywords = dom.GetInnerMarkupByTagName("cp:keywords", true, "");
        m_revision = dom.GetIntegerByTagName("cp:revision", 0);
    }
    if (!appXml.empty()) {
        TDocDOM dom;
        LoadMarkup(dom, appXml);
        m_metaCreatedWith = m_metaApplication = dom.GetInnerMarkupByTagName("Application", true, "");
        m_pageCount = dom.GetIntegerByTagName("Pages", 0);
        m_paragraphCount = dom.GetIntegerByTagName("Paragraphs", 0);
        m_wordCount = dom.GetIntegerByTagName("Words", 0);
        m_charCountWithSpaces = dom.GetIntegerByTagName("CharactersWithSpaces", 0);
        m_charCountWithoutSpaces = dom.GetIntegerByTagName("Characters", 0);
        m_editingTime = TimesSixty(dom.GetIntegerByTagName("TotalTime", 0));
    }
}

void TDocumentInfo::ReadODTMeta(const std::string& metaXml)
{
    if (metaXml.empty())
        return;
    TDocDOM dom;
    LoadMarkup(dom, metaXml);
    m_metaTitle = dom.GetInnerMarkupByTagName("dc:title", true, "");
    m_metaKeywords = dom.GetInnerMarkupByTagName("meta:keyword", true, "");
    m_metaCreated = dom.GetInnerMarkupByTagName("meta:creation-date", true, "");
    m_metaModified = dom.GetInnerMarkupByTagName("dc:date", true, "");
    m_metaPrinted = dom.GetInnerMarkupByTagName("meta:print-date", true, "");
    m_metaSubject = dom.GetInnerMarkupByTagName("dc:subject", true, "");
    m_metaDescription = dom.GetInnerMarkupByTagName("dc:description", true, "");
    m_metaAuthor = dom.GetInnerMarkupByTagName("dc:creator", true, "");
    m_metaCreatedWith = m_metaApplication = dom.GetInnerMarkupByTagName("meta:generator", true, "");
    m_revision = dom.GetIntegerByTagName("meta:editing-cycles", 0);
    if (const TDOMNode* statistic = dom.GetElementByTagName("meta:document-statistic")) {
        m_pageCount = statistic->GetAttributeAsInteger("meta:page-count", 0);
        m_paragraphCount = statistic->GetAttributeAsInteger("meta:paragraph-count", 0);
        m_wordCount = statistic->GetAttributeAsInteger("meta:word-count", 0);
        m_charCountWithSpaces = statistic->GetAttributeAsInteger("meta:character-count", 0);
        m_charCountWithoutSpaces = statistic->GetAttributeAsInteger("meta:non-whitespace-character-count", 0);
    }
}

} // namespace rs
