// The document information readers; see KVLDocumentInfo.h.
#include "fileinfo/KVLDocumentInfo.h"

#include "fileinfo/KVLDocumentInfoMarkup.h"
#include "fileinfo/KVLDocumentInfoPDF.h"
#include "fileinfo/KVLDocumentTextDecoding.h"
#include "fileinfo/KVLInfoStreams.h"
#include "fileinfo/KVLZIPObjects.h"
#include "foundation/KVLBasic.h"
#include "foundation/KVLBasicConversions.h"
#include "foundation/KVLNumbers.h"
#include "platform/Ascii.h"
#include "platform/FileErrors.h"
#include "platform/Integers.h"
#include "platform/SingleByteCodePages.h"
#include "platform/Utf8.h"
#include "textengine/KVLDocDOM.h"
#include "textengine/KVLTextFiles.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace rs {

namespace {

    int32_t TimesSixty(int64_t minutes)
    {
        return int32_t(std::clamp<int64_t>(
            minutes * 60, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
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

    // The text with each run of white space that holds a line break or a tab as one blank; runs of
    // blanks alone stay as written.
    std::string JoinLaidOutLines(std::string_view text)
    {
        const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
        std::string out;
        out.reserve(text.size());
        size_t i = 0;
        while (i < text.size()) {
            if (!isSpace(text[i])) {
                out += text[i++];
                continue;
            }
            size_t end = i;
            bool laidOut = false;
            while (end < text.size() && isSpace(text[end])) {
                laidOut = laidOut || text[end] != ' ';
                ++end;
            }
            if (laidOut)
                out += ' ';
            else
                out.append(text.substr(i, end - i));
            i = end;
        }
        return out;
    }

    // Without its end tag a title ends where the head does: at the next tag other than those of
    // the text-level elements that writers put into titles by mistake. npos when there is none.
    size_t TitleEndWithoutEndTag(std::string_view text, size_t from)
    {
        static constexpr std::string_view kInline[] = { "a", "abbr", "b", "bdi", "bdo", "big", "br", "cite", "code",
            "del", "dfn", "em", "font", "i", "ins", "kbd", "mark", "q", "s", "samp", "small", "span", "strike",
            "strong", "sub", "sup", "tt", "u", "var", "wbr" };
        for (size_t at = text.find('<', from); at != std::string_view::npos; at = text.find('<', at + 1)) {
            size_t nameStart = at + 1;
            if (nameStart < text.size() && text[nameStart] == '/')
                ++nameStart;
            size_t nameEnd = nameStart;
            while (nameEnd < text.size() && (IsAsciiLetter(text[nameEnd]) || IsAsciiDigit(text[nameEnd])))
                ++nameEnd;
            if (nameEnd == nameStart || !IsAsciiLetter(text[nameStart]))
                continue; // no tag: a '<' of the text
            const std::string name = AsciiLowerCase(text.substr(nameStart, nameEnd - nameStart));
            if (std::find(std::begin(kInline), std::end(kInline), name) == std::end(kInline))
                return at;
        }
        return std::string_view::npos;
    }

    // The values of an office file's XML part: the first element of each name, read in one pass.
    class TXmlPartValues
    {
    public:
        TXmlPartValues(const TXmlPartText& xml, std::initializer_list<const char*> names)
            : m_asciiOnly(xml.asciiOnly)
        {
            m_reader.SetCDATAWhole(true);
            for (const char* name : names)
                m_reader.Want(name, TMarkupValueReader::mvkInnerMarkup);
            m_reader.Read(xml.text);
        }

        // The element's content, trimmed and decoded; empty when there is no such element, or when it
        // holds bytes of an encoding that could not be decoded.
        [[nodiscard]] std::string Text(int32_t slot) const
        {
            if (!m_reader.Found(slot))
                return {};
            const std::string& value = m_reader.Value(slot);
            if (m_asciiOnly && std::any_of(value.begin(), value.end(), [](char c) { return (c & 0x80) != 0; }))
                return {};
            return DecodeXmlText(TrimControlAndSpace(value));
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
        bool m_asciiOnly;
    };

} // namespace

void TDocumentMetadata::LimitValue(std::string& value)
{
    if (!IsValidUTF8(value))
        value = UTF8WithReplacements(value);
    if (value.size() > kMaxDocumentValueBytes)
        value.resize(CodePointStart(value, kMaxDocumentValueBytes));
}

void TDocumentMetadata::LimitMetadata()
{
    for (std::string* value : { &m_metaApplication, &m_metaAuthor, &m_metaCreated, &m_metaCreatedWith, &m_metaKeywords,
             &m_metaModified, &m_metaTitle, &m_metaSubject, &m_pdfVersion })
        LimitValue(*value);
}

std::string ReadFileHead(const std::string& fileName, uint64_t limit, std::stop_token stop)
{
    std::unique_ptr<TInfoFileStream> stream = TInfoFileStream::Open(fileName, std::move(stop));
    if (!stream)
        throw EFileError("cannot open " + fileName);
    std::string bytes = ReadBytes(*stream, limit);
    if (stream->Size() > bytes.size()) {
        const size_t lastBreak = bytes.find_last_of("\r\n");
        bytes.resize(lastBreak == std::string::npos ? 0 : lastBreak + 1);
    }
    return bytes;
}

std::string ReadTextHead(const std::string& fileName, uint64_t limit, std::stop_token stop)
{
    return DecodeDetectedText(ReadFileHead(fileName, limit, std::move(stop)));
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
            ReadHTMLBytes(ReadFileHead(fileName, kMaxDocumentTextBytes, stop));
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
    std::string_view header;
    std::optional<TRTFTextSettings> settings;
    ForEachRTFInfoEntry(text, header, [&](const TRTFInfoEntry& entry) {
        // The header before the information group says how its text values are written; it is
        // complete by the time the first group comes.
        if (!settings)
            settings = RTFTextSettings(header);
        const std::string_view key = entry.word;
        std::string* value = key == "title" ? &m_metaTitle
            : key == "subject"              ? &m_metaSubject
            : key == "keywords"             ? &m_metaKeywords
            : key == "doccomm"              ? &m_metaDescription
            : key == "author"               ? &m_metaAuthor
                                            : nullptr;
        if (value) {
            *value = DecodeRTFText(entry.Content(), *settings);
            return true;
        }
        std::string* date = key == "creatim" ? &m_metaCreated
            : key == "revtim"                ? &m_metaModified
            : key == "printim"               ? &m_metaPrinted
                                             : nullptr;
        if (date) {
            // The time group's text as written after the keyword: "yr2020\mo3\dy5\hr14\min2".
            std::string written = TrimControlAndSpace(entry.Content());
            if (written.starts_with('\\'))
                written.erase(0, 1);
            *date = TrimControlAndSpace(written);
            return true;
        }
        int32_t* number = key == "version" ? &m_revision
            : key == "nofwords"            ? &m_wordCount
            : key == "nofpages"            ? &m_pageCount
            : key == "nofcharsws"          ? &m_charCountWithSpaces
            : key == "nofchars"            ? &m_charCountWithoutSpaces
            : key == "edmins"              ? &m_editingTime
                                           : nullptr;
        if (number) {
            // A count too large for the number type counts as 0; one without a number leaves the
            // value as it is.
            if (entry.hasNumber) {
                const int32_t count = entry.number.value_or(0);
                *number = key == "edmins" ? TimesSixty(count) : count;
            }
            return true;
        }
        return false;
    });
    LimitValues();
}

void TDocumentInfo::ReadHTMLText(const std::string& text)
{
    // HTML compares element names, attribute names and the meta names in any letter case.
    TMarkupValueReader reader;
    reader.SetNamesInAnyCase(true);
    const int32_t title = reader.Want("title", TMarkupValueReader::mvkText);
    reader.WantEvery("meta", [this](const std::string& attributeText) {
        const std::string name = AsciiLowerCase(HtmlAttribute(attributeText, "name"));
        // A value's references stand for their characters, as in the title.
        const std::string content
            = UTF8WithReplacements(DecodeMarkupReferences(HtmlAttribute(attributeText, "content"), mrnHtml));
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
    // The title element holds text only: everything up to its end tag is its text as written, tags
    // and blanks included; without the end tag it ends where the head ends (see
    // TitleEndWithoutEndTag). The line breaks and tabs that lay its source out are no part of it:
    // each run of white space that holds one is a single blank. Its references are decoded, as the
    // office files' values are, with the names HTML has. A title that closes itself is empty.
    m_metaTitle.clear();
    const size_t start = reader.ContentStart(title);
    if (reader.Found(title) && start != std::string::npos) {
        size_t end = TitleEndTag(text, start);
        if (end == std::string::npos)
            end = TitleEndWithoutEndTag(text, start);
        m_metaTitle = UTF8WithReplacements(DecodeMarkupReferences(
            TrimControlAndSpace(
                JoinLaidOutLines(std::string_view(text).substr(start, end == std::string::npos ? end : end - start))),
            mrnHtml));
    }
    LimitValues();
}

void TDocumentInfo::ReadHTMLBytes(std::string bytes) { ReadHTMLText(DecodeHtmlBytes(std::move(bytes))); }

void TDocumentInfo::ReadDOCXParts(const std::string& coreBytes, const std::string& appBytes)
{
    const TXmlPartText coreXml = XmlPartText(coreBytes);
    const TXmlPartText appXml = XmlPartText(appBytes);
    if (!coreXml.text.empty()) {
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
    if (!appXml.text.empty()) {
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
    LimitValues();
}

void TDocumentInfo::ReadODTMeta(const std::string& metaBytes)
{
    const TXmlPartText metaXml = XmlPartText(metaBytes);
    if (metaXml.text.empty())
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
    LimitValues();
}

void TDocumentInfo::LimitValues()
{
    LimitMetadata();
    LimitValue(m_metaPrinted);
    LimitValue(m_metaDescription);
}

} // namespace rs
