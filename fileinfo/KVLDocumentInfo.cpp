// The document information readers; see KVLDocumentInfo.h.
#include "fileinfo/KVLDocumentInfo.h"

#include "fileinfo/KVLDocumentInfoMarkup.h"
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
#include <initializer_list>
#include <limits>
#include <memory>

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

    // Where the end tag of a title element begins, from position from on: "</title" in any letter
    // case, followed by '>', '/' or white space; npos when there is none.
    size_t TitleEndTag(std::string_view text, size_t from)
    {
        static constexpr std::string_view kEnd = "</title";
        for (size_t at = text.find("</", from); at != std::string_view::npos; at = text.find("</", at + 2)) {
            if (text.size() - at <= kEnd.size() || AsciiLowerCase(std::string(text.substr(at, kEnd.size()))) != kEnd)
                continue;
            const char next = text[at + kEnd.size()];
            if (next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\n' || next == '\r'
                || next == '\f')
                return at;
        }
        return std::string_view::npos;
    }

    // The values of an office file's XML part: the first element of each name, read in one pass.
    class TXmlPartValues
    {
    public:
        TXmlPartValues(const std::string& xml, std::initializer_list<const char*> names)
        {
            m_reader.SetCDATAWhole(true);
            for (const char* name : names)
                m_reader.Want(name, TMarkupValueReader::mvkInnerMarkup);
            m_reader.Read(xml);
        }

        // The element's content, trimmed and decoded; empty when there is no such element.
        [[nodiscard]] std::string Text(int32_t slot) const
        {
            return m_reader.Found(slot) ? DecodeXmlText(TrimControlAndSpace(m_reader.Value(slot))) : std::string();
        }
        // The element's content as a number; 0 when it is none, there is no such element, or it is
        // negative, which no count, revision or time can be.
        [[nodiscard]] int32_t Integer(int32_t slot) const
        {
            return m_reader.Found(slot)
                ? Int32OrZero(ReadInteger32(TrimControlAndSpace(m_reader.Value(slot))).value_or(0))
                : 0;
        }
        // The element with its attributes (and no children); none when there is no such element.
        [[nodiscard]] std::unique_ptr<TDOMNode> Element(int32_t slot) const
        {
            if (!m_reader.Found(slot))
                return nullptr;
            return std::make_unique<TDOMNode>(nullptr, std::string(), dntNode, m_reader.AttributeText(slot));
        }

    private:
        TMarkupValueReader m_reader;
    };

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
    const auto id = CodePageId(DetectTextEncodingOfBytes(bytes, false));
    // Bytes that are their own text go on as read instead of as a copy: UTF-8 without its signature,
    // and ASCII, whose every byte stands for the character of its value.
    if (id == cpUTF8 || id == cpUTF8Bom) {
        if (std::string_view(bytes).starts_with(kBomUTF8))
            bytes.erase(0, kBomUTF8.size());
        return bytes;
    }
    if (id == cpASCII && std::none_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; }))
        return bytes;
    return DecodeTextBytes(bytes, id);
}

TDocumentInfo::TDocumentInfo(const std::string& fileName)
{
    Clear();
    if (!fileName.empty())
        ReadFile(fileName);
}

void TDocumentInfo::Clear()
{
    ClearMetadata();
    m_fileName.clear();
    m_format = difUnknow;
    m_metaPrinted.clear();
    m_metaDescription.clear();
    m_paragraphCount = m_wordCount = m_charCountWithSpaces = m_charCountWithoutSpaces = 0;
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
    AssignMetadata(pdf);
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
    TMarkupValueReader reader;
    const int32_t title = reader.Want("title", TMarkupValueReader::mvkInnerMarkup);
    reader.WantEvery("meta", [this](const std::string& attributeText) {
        // Attribute names of the markup are compared in any letter case.
        const TDOMNode meta(nullptr, "meta", dntNode, attributeText);
        const std::string name = meta.GetAttribute("name");
        const std::string content = meta.GetAttribute("content");
        if (name.empty() || content.empty())
            return;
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
    });
    reader.Read(text);
    m_pageCount = 1;
    // The title element holds text only: everything up to its end tag (or, without one, to the end
    // of the text) is its text as written, tags and blanks included. Its references are decoded, as
    // the office files' values are, with the names HTML has. A title that closes itself is empty.
    m_metaTitle.clear();
    const size_t start = reader.ContentStart(title);
    if (!reader.Found(title) || start == std::string::npos)
        return;
    const size_t end = TitleEndTag(text, start);
    m_metaTitle = DecodeMarkupReferences(
        TrimControlAndSpace(std::string_view(text).substr(start, end == std::string::npos ? end : end - start)),
        mrnHtml);
}

void TDocumentInfo::ReadDOCXParts(const std::string& coreXml, const std::string& appXml)
{
    if (!coreXml.empty()) {
        TXmlPartValues part(coreXml,
            { "dc:title", "dc:creator", "dc:subject", "dc:description", "dcterms:created", "dcterms:modified",
                "cp:lastPrinted", "cp:keywords", "cp:revision" });
        m_metaTitle = part.Text(0);
        m_metaAuthor = part.Text(1);
        m_metaSubject = part.Text(2);
        m_metaDescription = part.Text(3);
        m_metaCreated = part.Text(4);
        m_metaModified = part.Text(5);
        m_metaPrinted = part.Text(6);
        m_metaKeywords = part.Text(7);
        m_revision = part.Integer(8);
    }
    if (!appXml.empty()) {
        TXmlPartValues part(appXml,
            { "Application", "Pages", "Paragraphs", "Words", "CharactersWithSpaces", "Characters", "TotalTime" });
        m_metaCreatedWith = m_metaApplication = part.Text(0);
        m_pageCount = part.Integer(1);
        m_paragraphCount = part.Integer(2);
        m_wordCount = part.Integer(3);
        m_charCountWithSpaces = part.Integer(4);
        m_charCountWithoutSpaces = part.Integer(5);
        m_editingTime = TimesSixty(part.Integer(6));
    }
}

void TDocumentInfo::ReadODTMeta(const std::string& metaXml)
{
    if (metaXml.empty())
        return;
    TXmlPartValues part(metaXml,
        { "dc:title", "meta:keyword", "meta:creation-date", "dc:date", "meta:print-date", "dc:subject",
            "dc:description", "dc:creator", "meta:generator", "meta:editing-cycles", "meta:document-statistic" });
    m_metaTitle = part.Text(0);
    m_metaKeywords = part.Text(1);
    m_metaCreated = part.Text(2);
    m_metaModified = part.Text(3);
    m_metaPrinted = part.Text(4);
    m_metaSubject = part.Text(5);
    m_metaDescription = part.Text(6);
    m_metaAuthor = part.Text(7);
    m_metaCreatedWith = m_metaApplication = part.Text(8);
    m_revision = part.Integer(9);
    if (const std::unique_ptr<TDOMNode> statistic = part.Element(10)) {
        // A negative count is none.
        const auto count = [&](const char* name) { return Int32OrZero(statistic->GetAttributeAsInteger(name, 0)); };
        m_pageCount = count("meta:page-count");
        m_paragraphCount = count("meta:paragraph-count");
        m_wordCount = count("meta:word-count");
        m_charCountWithSpaces = count("meta:character-count");
        m_charCountWithoutSpaces = count("meta:non-whitespace-character-count");
    }
}

} // namespace rs
