// The document information readers; see KVLDocumentInfo.h.
#include "fileinfo/KVLDocumentInfo.h"

#include "fileinfo/KVLDocumentInfoMarkup.h"
#include "fileinfo/KVLDocumentInfoPDF.h"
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

    // An office file's XML part as UTF-8, read as its byte-order mark or else its declaration says:
    // UTF-8 (also when neither says anything), UTF-16 in either byte order (told by the mark, or by
    // the zero bytes of the declaration's "<?"), ISO 8859-1 and -2, Windows-1250 to 1253 and ASCII.
    // Nothing for a declared encoding the reader does not know, so that no value is read as the
    // wrong characters. Bytes that are no text of the encoding read as U+FFFD.
    std::optional<std::string> XmlPartText(std::string_view bytes)
    {
        const auto utf16 = [&](bool bigEndian) {
            return UTF8WithReplacements(DecodeTextBytes(bytes, bigEndian ? cpUTF16BE : cpUTF16LE));
        };
        if (bytes.starts_with(kBomUTF8))
            return UTF8WithReplacements(bytes.substr(kBomUTF8.size()));
        if (bytes.starts_with(kBomUTF16LE) || bytes.starts_with(std::string_view("<\0?\0", 4)))
            return utf16(false);
        if (bytes.starts_with(kBomUTF16BE) || bytes.starts_with(std::string_view("\0<\0?", 4)))
            return utf16(true);
        std::string name;
        if (bytes.starts_with("<?xml")) {
            const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
            const size_t key = declaration.find("encoding");
            if (key != std::string_view::npos) {
                size_t at = declaration.find_first_not_of(" \t\r\n=", key + 8);
                if (at != std::string_view::npos && (declaration[at] == '"' || declaration[at] == '\'')) {
                    const size_t close = declaration.find(declaration[at], at + 1);
                    if (close == std::string_view::npos)
                        return std::nullopt;
                    name = AsciiLowerCase(declaration.substr(at + 1, close - at - 1));
                }
            }
        }
        if (name.empty() || name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii")
            return UTF8WithReplacements(bytes);
        static constexpr std::pair<std::string_view, uint32_t> kPages[] = { { "iso-8859-1", kCodePageLatin1 },
            { "iso8859-1", kCodePageLatin1 }, { "iso_8859-1", kCodePageLatin1 }, { "latin1", kCodePageLatin1 },
            { "latin-1", kCodePageLatin1 }, { "l1", kCodePageLatin1 }, { "iso-8859-2", kCodePageLatin2 },
            { "iso8859-2", kCodePageLatin2 }, { "latin2", kCodePageLatin2 }, { "windows-1250", 1250 },
            { "cp1250", 1250 }, { "windows-1251", 1251 }, { "cp1251", 1251 }, { "windows-1252", 1252 },
            { "cp1252", 1252 }, { "windows-1253", 1253 }, { "cp1253", 1253 } };
        for (const auto& [known, page] : kPages)
            if (name == known)
                return DecodeSingleByte(bytes, page);
        return std::nullopt;
    }

    // A text value of an RTF information group as UTF-8: \'hh gives the byte hh of the document's
    // code page (runs of them are read together), \uN the character N (a negative N counts from
    // 65536, and two halves of a surrogate pair join) with the next skip characters, which stand in
    // for it in readers without Unicode, passed over; \ucN sets that count. \\, \{ and \} give
    // themselves, \~ a no-break space, \tab a tab; other control words, group braces and line breaks
    // of the source give nothing.
    std::string DecodeRTFText(std::string_view text, uint32_t codePage, int64_t skipCount)
    {
        std::string out;
        std::string bytes;
        int64_t skip = 0;
        char32_t high = 0;
        const auto flush = [&]() {
            if (!bytes.empty())
                out += DecodeSingleByte(bytes, codePage);
            bytes.clear();
        };
        const auto put = [&](char32_t codePoint) {
            if (high != 0) {
                if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
                    AppendCodePoint(out, 0x10000 + ((high - 0xD800) << 10) + (codePoint - 0xDC00));
                    high = 0;
                    return;
                }
                AppendCodePoint(out, 0xFFFD);
                high = 0;
            }
            if (codePoint >= 0xD800 && codePoint <= 0xDBFF)
                high = codePoint;
            else if (codePoint >= 0xDC00 && codePoint <= 0xDFFF)
                AppendCodePoint(out, 0xFFFD);
            else if (codePoint != 0)
                AppendCodePoint(out, codePoint);
        };
        const auto plain = [&](std::string_view characters) {
            flush();
            if (high != 0)
                put(0xFFFD);
            out += characters;
        };
        const size_t size = text.size();
        size_t i = 0;
        while (i < size) {
            const char c = text[i];
            if (c == '\\' && i + 1 < size) {
                const char next = text[i + 1];
                if (next == '\'') {
                    const int hi = i + 2 < size ? HexDigitValue(text[i + 2]) : -1;
                    const int lo = i + 3 < size ? HexDigitValue(text[i + 3]) : -1;
                    i += hi >= 0 && lo >= 0 ? 4 : 2;
                    if (skip > 0) {
                        --skip;
                        continue;
                    }
                    if (hi >= 0 && lo >= 0) {
                        if (high != 0)
                            put(0xFFFD);
                        bytes += char(hi * 16 + lo);
                    }
                    continue;
                }
                if (IsAsciiLetter(next)) {
                    size_t at = i + 1;
                    while (at < size && IsAsciiLetter(text[at]))
                        ++at;
                    const std::string_view word = text.substr(i + 1, at - i - 1);
                    std::optional<int64_t> parameter;
                    const bool negative = at < size && text[at] == '-';
                    size_t digits = negative ? at + 1 : at;
                    int64_t value = 0;
                    const size_t digitsStart = digits;
                    while (digits < size && IsAsciiDigit(text[digits]) && digits - digitsStart < 10)
                        value = value * 10 + (text[digits++] - '0');
                    if (digits > digitsStart) {
                        parameter = negative ? -value : value;
                        at = digits;
                    }
                    if (at < size && text[at] == ' ')
                        ++at;
                    i = at;
                    if (word == "u" && parameter) {
                        flush();
                        const int64_t unit = *parameter < 0 ? *parameter + 65536 : *parameter;
                        put(unit >= 0 && unit <= 0x10FFFF ? char32_t(unit) : char32_t(0xFFFD));
                        skip = skipCount;
                    } else if (word == "uc" && parameter) {
                        skipCount = std::clamp<int64_t>(*parameter, 0, 16);
                    } else if (word == "tab") {
                        plain("\t");
                    }
                    continue;
                }
                i += 2;
                if (skip > 0) {
                    --skip;
                    continue;
                }
                if (next == '\\' || next == '{' || next == '}')
                    plain(std::string_view(&next, 1));
                else if (next == '~')
                    plain("\xC2\xA0");
                continue;
            }
            if (c == '{' || c == '}' || c == '\r' || c == '\n') {
                ++i;
                continue;
            }
            // One character of the text, with the continuation bytes of its UTF-8 form.
            size_t end = i + 1;
            while (end < size && (uint8_t(text[end]) & 0xC0) == 0x80)
                ++end;
            if (skip > 0)
                --skip;
            else
                plain(text.substr(i, end - i));
            i = end;
        }
        flush();
        if (high != 0)
            AppendCodePoint(out, 0xFFFD);
        return UTF8WithReplacements(TrimControlAndSpace(out));
    }

    // The number after the last control word of the name before the end; fallback without one.
    int64_t LastControlParameter(std::string_view text, std::string_view word, int64_t fallback)
    {
        for (size_t at = text.rfind(word); at != std::string_view::npos; at = at == 0 ? at - 1 : text.rfind(word, at - 1)) {
            size_t digits = at + word.size();
            int64_t value = 0;
            const size_t start = digits;
            while (digits < text.size() && IsAsciiDigit(text[digits]) && digits - start < 9)
                value = value * 10 + (text[digits++] - '0');
            if (digits > start)
                return value;
            if (at == 0)
                break;
        }
        return fallback;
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

void TDocumentMetadata::LimitValue(std::string& value)
{
    if (!IsValidUTF8(value))
        value = UTF8WithReplacements(value);
    if (value.size() > kMaxDocumentValueBytes)
        value.resize(CodePointStart(value, kMaxDocumentValueBytes));
}

void TDocumentMetadata::LimitMetadata()
{
    for (std::string* value : { &m_metaApplication, &m_metaAuthor, &m_metaCreated, &m_metaCreatedWith,
             &m_metaKeywords, &m_metaModified, &m_metaTitle, &m_metaSubject, &m_pdfVersion })
        LimitValue(*value);
}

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
    // The header before the group names the code page of \'hh escapes (Windows-1252 when it names
    // none, or one the reader has no table for) and how many fallback characters follow a \uN.
    const std::string_view header = std::string_view(text).substr(0, start == std::string_view::npos ? 0 : start);
    const int64_t ansiPage = LastControlParameter(header, "\\ansicpg", kCodePageWindows1252);
    const uint32_t codePage = ansiPage >= 1250 && ansiPage <= 1253 ? uint32_t(ansiPage) : kCodePageWindows1252;
    const int64_t skipCount = std::min<int64_t>(LastControlParameter(header, "\\uc", 1), 16);
    // The text values are written with escapes of their own.
    const auto textValue = [&](const std::string& key, std::string_view value) {
        std::string* target = key == "title" ? &m_metaTitle
            : key == "subject"               ? &m_metaSubject
            : key == "keywords"              ? &m_metaKeywords
            : key == "doccomm"               ? &m_metaDescription
            : key == "author"                ? &m_metaAuthor
                                             : nullptr;
        if (target)
            *target = DecodeRTFText(value, codePage, skipCount);
        return target != nullptr;
    };

    static const TByteSet kEnds = MakeSet(" \\}");
    TStrArray pieces;
    Explode(pieces, "{", info);
    for (const std::string& piece : pieces) {
        const std::string d = TrimCharSet(piece, kEnds);
        const size_t blank = d.find(' ');
        const size_t backslash = d.find('\\');
        if (blank != std::string::npos && (backslash == std::string::npos || blank < backslash)) {
            textValue(TrimControlAndSpace(d.substr(0, blank)), std::string_view(d).substr(blank + 1));
        } else if (backslash != std::string::npos) {
            const std::string key = TrimControlAndSpace(d.substr(0, backslash));
            const std::string value = TrimControlAndSpace(d.substr(backslash + 1));
            if (textValue(key, std::string_view(d).substr(backslash)) || blank != std::string::npos)
                continue;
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
    LimitValues();
}

void TDocumentInfo::ReadHTMLText(const std::string& text)
{
    TMarkupValueReader reader;
    const int32_t title = reader.Want("title", TMarkupValueReader::mvkInnerMarkup);
    reader.WantEvery("meta", [this](const std::string& attributeText) {
        // Attribute names of the markup are compared in any letter case.
        const TDOMNode meta(nullptr, "meta", dntNode, attributeText);
        const std::string name = meta.GetAttribute("name");
        // A value's references stand for their characters, as in the title.
        const std::string content = UTF8WithReplacements(DecodeMarkupReferences(meta.GetAttribute("content"), mrnHtml));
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
    // TitleEndWithoutEndTag). Its references are decoded, as the office files' values are, with the
    // names HTML has. A title that closes itself is empty.
    m_metaTitle.clear();
    const size_t start = reader.ContentStart(title);
    if (reader.Found(title) && start != std::string::npos) {
        size_t end = TitleEndTag(text, start);
        if (end == std::string::npos)
            end = TitleEndWithoutEndTag(text, start);
        m_metaTitle = UTF8WithReplacements(DecodeMarkupReferences(
            TrimControlAndSpace(std::string_view(text).substr(start, end == std::string::npos ? end : end - start)),
            mrnHtml));
    }
    LimitValues();
}

void TDocumentInfo::ReadDOCXParts(const std::string& coreBytes, const std::string& appBytes)
{
    const std::string coreXml = XmlPartText(coreBytes).value_or(std::string());
    const std::string appXml = XmlPartText(appBytes).value_or(std::string());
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
    LimitValues();
}

void TDocumentInfo::ReadODTMeta(const std::string& metaBytes)
{
    const std::string metaXml = XmlPartText(metaBytes).value_or(std::string());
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
    LimitValues();
}

void TDocumentInfo::LimitValues()
{
    LimitMetadata();
    LimitValue(m_metaPrinted);
    LimitValue(m_metaDescription);
}

} // namespace rs
