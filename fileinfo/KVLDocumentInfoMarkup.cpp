// The document readers' one-pass markup reader; see KVLDocumentInfoMarkup.h.
//
// Design note: the pass is the markup document's tokenizer (the scan of TMarkupScanner, its prolog
// rule, its tags that end at the first '>', its text runs that never start with a blank, its end
// tags that close the current element or an open ancestor with everything inside it), with the tree
// replaced by what the lookups need of it. An element found for a slot writes into the slot
// everything the tree would write back for its children, in the order the tree would: a child
// element's start tag when it is made (its start tag is the same whether it later gets an end tag
// or not), a text run when it ends, and a child's end tag when it is closed by its own end tag or
// by the end of the text, but not when an end tag of an ancestor closes it.
#include "fileinfo/KVLDocumentInfoMarkup.h"

#include "foundation/KVLArrayObjects.h"
#include "platform/Ascii.h"
#include "platform/Utf8.h"
#include "textengine/HtmlTextFunctions.h"
#include "textengine/KVLMarkupScanner.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace rs {

namespace {

    struct TNameHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view> {}(name); }
    };

    // Where comments, CDATA sections and processing instructions end. Each kind remembers where its
    // closing bytes were last found, so that a text of many sections that close late (or never) is
    // not searched to its end once for each of them.
    class TSectionEnds
    {
    public:
        TSectionEnds(const std::string& text, bool cdataWhole)
            : m_text(text)
            , m_cdataWhole(cdataWhole)
        { }

        // Where a section that opens at position at ends (one past its closing bytes); npos for any
        // other tag and for a section that is never closed.
        size_t SectionEnd(size_t at, bool& cdata)
        {
            const std::string_view rest = std::string_view(m_text).substr(at);
            for (size_t kind = 0; kind < 3; ++kind) {
                if (!rest.starts_with(kOpen[kind]))
                    continue;
                cdata = kind == 1;
                const size_t from = at + kOpen[kind].size();
                TFound& found = m_found[kind];
                if (!found.valid || found.from > from || (found.at != std::string::npos && found.at < from))
                    found = { true, from, m_text.find(kClose[kind], from) };
                return found.at == std::string::npos ? std::string::npos : found.at + kClose[kind].size();
            }
            return std::string::npos;
        }

        // A section that the scan takes whole as text: one with a '<' inside (read as tags, the '<'
        // would tear it apart), or any CDATA section when it is asked to. Returns its end, or npos.
        size_t RawEnd(size_t at)
        {
            bool cdata = false;
            const size_t end = SectionEnd(at, cdata);
            if (end == std::string::npos)
                return std::string::npos;
            if (cdata && m_cdataWhole)
                return end;
            return m_text.find('<', at + 1) >= end ? std::string::npos : end;
        }

    private:
        static constexpr std::string_view kOpen[3] = { "<!--", "<![CDATA[", "<?" };
        static constexpr std::string_view kClose[3] = { "-->", "]]>", "?>" };
        struct TFound
        {
            bool valid = false;
            size_t from = 0;
            size_t at = std::string::npos;
        };
        const std::string& m_text;
        bool m_cdataWhole;
        TFound m_found[3];
    };

    // One reference's name (between '&' and ';') as its character, appended to out; False when it is
    // none that the names or the numbers know.
    bool AppendReference(std::string& out, std::string_view reference, TMarkupReferenceNames names)
    {
        static constexpr std::pair<std::string_view, char> kXmlNames[]
            = { { "amp", '&' }, { "lt", '<' }, { "gt", '>' }, { "quot", '"' }, { "apos", '\'' } };
        if (reference.empty())
            return false;
        if (reference.front() != '#') {
            if (names == mrnHtml) {
                const std::optional<char32_t> codePoint = KnownHtmlNamedChar(reference);
                if (codePoint)
                    AppendCodePoint(out, *codePoint);
                return codePoint.has_value();
            }
            for (const auto& [name, character] : kXmlNames) {
                if (reference == name) {
                    out += character;
                    return true;
                }
            }
            return false;
        }
        if (reference.size() < 2)
            return false;
        const bool hex = reference[1] == 'x' || (names == mrnHtml && reference[1] == 'X');
        const std::string_view digits = reference.substr(hex ? 2 : 1);
        if (digits.empty() || digits.size() > 8)
            return false;
        uint32_t value = 0;
        for (const char c : digits) {
            uint32_t digit = 0;
            if (c >= '0' && c <= '9')
                digit = uint32_t(c - '0');
            else if (hex && c >= 'a' && c <= 'f')
                digit = uint32_t(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F')
                digit = uint32_t(c - 'A' + 10);
            else
                return false;
            value = value * (hex ? 16 : 10) + digit;
        }
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        AppendCodePoint(out, names == mrnHtml ? HtmlReferencedCodePoint(char32_t(value)) : char32_t(value));
        return true;
    }

    // Decodes the references of text into out. No reference the names or numbers allow is longer
    // than 12 bytes with its '&' and ';' ("&#x0010FFFF;"), so the ';' is looked for only that far,
    // and a text of many '&' without one is still read once.
    void AppendDecodedReferences(std::string& out, std::string_view text, TMarkupReferenceNames names)
    {
        size_t at = 0;
        while (at < text.size()) {
            const size_t amp = text.find('&', at);
            if (amp == std::string_view::npos) {
                out += text.substr(at);
                return;
            }
            out += text.substr(at, amp - at);
            const size_t semicolon = text.substr(amp + 1, 12).find(';');
            if (semicolon != std::string_view::npos && AppendReference(out, text.substr(amp + 1, semicolon), names)) {
                at = amp + 1 + semicolon + 1;
                continue;
            }
            out += '&';
            at = amp + 1;
        }
    }

} // namespace

std::string DecodeMarkupReferences(std::string_view text, TMarkupReferenceNames names)
{
    if (text.find('&') == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    AppendDecodedReferences(out, text, names);
    return out;
}

std::string DecodeXmlText(const std::string& markup)
{
    static constexpr std::string_view kCDATAOpen = "<![CDATA[";
    static constexpr std::string_view kCDATAClose = "]]>";
    if (markup.find('&') == std::string::npos && markup.find(kCDATAOpen) == std::string::npos)
        return markup;
    const std::string_view text = markup;
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find(kCDATAOpen, at);
        AppendDecodedReferences(out, text.substr(at, open == std::string_view::npos ? open : open - at), mrnXml);
        if (open == std::string_view::npos)
            break;
        const size_t from = open + kCDATAOpen.size();
        const size_t close = text.find(kCDATAClose, from);
        out += text.substr(from, close == std::string_view::npos ? close : close - from);
        at = close == std::string_view::npos ? text.size() : close + kCDATAClose.size();
    }
    return out;
}

int32_t TMarkupValueReader::Want(const std::string& name, TMarkupValueKind kind)
{
    TSlot slot;
    slot.name = name;
    slot.kind = kind;
    m_slots.push_back(std::move(slot));
    return int32_t(m_slots.size() - 1);
}

void TMarkupValueReader::WantEvery(const std::string& name, std::function<void(const std::string&)> onElement)
{
    m_every.push_back({ name, std::move(onElement) });
}

void TMarkupValueReader::Read(const std::string& text)
{
    for (TSlot& slot : m_slots) {
        slot.found = slot.open = false;
        slot.value.clear();
        slot.attributeText.clear();
        slot.contentStart = std::string::npos;
    }

    // Names compared in any case are held in lower case; a name of the text with an upper-case letter
    // is folded into one buffer before each lookup.
    std::string foldedName;
    const auto lowered = [&](std::string_view name) -> std::string_view {
        if (std::none_of(name.begin(), name.end(), [](char c) { return IsAsciiUpper(c); }))
            return name;
        foldedName.assign(name);
        for (char& c : foldedName)
            c = AsciiToLower(c);
        return foldedName;
    };
    const bool anyCase = m_namesInAnyCase;
    const auto fold = [&](std::string_view name) { return anyCase ? lowered(name) : name; };

    // Element names as small numbers; the names asked for come first, so that a number tells at once
    // whether an element matters.
    std::unordered_map<std::string, int32_t, TNameHash, std::equal_to<>> ids;
    std::vector<const std::string*> names;
    std::vector<int64_t> openCount;
    // A document names few elements, and mostly the one it named last.
    int32_t lastId = -1;
    const auto intern = [&](std::string_view name) {
        if (lastId >= 0 && *names[size_t(lastId)] == name)
            return lastId;
        const auto found = ids.find(name);
        if (found != ids.end())
            return found->second;
        const auto [it, added] = ids.emplace(std::string(name), int32_t(names.size()));
        names.push_back(&it->first);
        openCount.push_back(0);
        lastId = it->second;
        return it->second;
    };
    const auto lookup = [&](std::string_view name) {
        if (lastId >= 0 && *names[size_t(lastId)] == name)
            return lastId;
        const auto found = ids.find(name);
        if (found == ids.end())
            return -1;
        lastId = found->second;
        return found->second;
    };
    std::vector<std::vector<int32_t>> slotsOf;
    std::vector<std::vector<size_t>> everyOf;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const int32_t id = intern(fold(m_slots[i].name));
        slotsOf.resize(names.size());
        slotsOf[size_t(id)].push_back(int32_t(i));
    }
    for (size_t i = 0; i < m_every.size(); ++i) {
        const int32_t id = intern(fold(m_every[i].name));
        everyOf.resize(names.size());
        everyOf[size_t(id)].push_back(i);
    }
    const size_t askedNames = names.size();
    slotsOf.resize(askedNames);
    everyOf.resize(askedNames);

    // The open elements from the outermost, each run of elements of one name (the usual shape of
    // markup nested deep on purpose) held as one entry with its length; an empty path stands for the
    // root.
    struct TRun
    {
        int32_t id;
        uint32_t count;
    };
    std::vector<TRun> path;
    size_t depth = 0;
    const auto push = [&](int32_t id) {
        if (!path.empty() && path.back().id == id && path.back().count < UINT32_MAX)
            ++path.back().count;
        else
            path.push_back({ id, 1 });
        ++depth;
        ++openCount[size_t(id)];
    };
    size_t openSlots = 0;
    size_t openMarkupSlots = 0;
    size_t tagEnd = 0; // one past the '>' of the tag being handled

    const auto emitMarkup = [&](std::string_view markup) {
        if (openMarkupSlots == 0)
            return;
        for (TSlot& slot : m_slots) {
            if (slot.open && slot.kind == mvkInnerMarkup)
                slot.value += markup;
        }
    };
    const auto emitText = [&](std::string_view run) {
        if (openSlots == 0)
            return;
        for (TSlot& slot : m_slots) {
            if (!slot.open)
                continue;
            if (slot.kind == mvkText && !slot.value.empty())
                slot.value += ' ';
            slot.value += run;
        }
    };
    const auto makeElement = [&](std::string_view name, const std::string& attributeText, bool selfClosing) {
        if (openMarkupSlots > 0) {
            std::string tag = "<";
            tag += name;
            if (!attributeText.empty()) {
                TKeyValueArrayObj attributes;
                attributes.ParseAttributes(attributeText);
                if (attributes.Count() > 0) {
                    tag += ' ';
                    tag += attributes.ToAttributeText();
                }
            }
            tag += selfClosing ? "/>" : ">";
            emitMarkup(tag);
        }
        const int32_t id = selfClosing ? lookup(fold(name)) : intern(fold(name));
        if (!selfClosing)
            push(id);
        if (id < 0 || size_t(id) >= askedNames)
            return;
        for (const size_t every : everyOf[size_t(id)])
            m_every[every].onElement(attributeText);
        for (const int32_t index : slotsOf[size_t(id)]) {
            TSlot& slot = m_slots[size_t(index)];
            if (slot.found)
                continue;
            slot.found = true;
            slot.attributeText = attributeText;
            if (!selfClosing) {
                slot.contentStart = tagEnd;
                slot.open = true;
                slot.depth = depth;
                ++openSlots;
                openMarkupSlots += slot.kind == mvkInnerMarkup ? 1 : 0;
            }
        }
    };
    // The current element leaves the path; its end tag is written unless an ancestor's end tag
    // closes it.
    const auto leave = [&](bool withEndTag) {
        const int32_t id = path.back().id;
        if (openSlots > 0) {
            for (TSlot& slot : m_slots) {
                if (slot.open && slot.depth == depth) {
                    slot.open = false;
                    --openSlots;
                    openMarkupSlots -= slot.kind == mvkInnerMarkup ? 1 : 0;
                }
            }
        }
        if (withEndTag && openMarkupSlots > 0)
            emitMarkup("</" + *names[size_t(id)] + ">");
        --openCount[size_t(id)];
        if (--path.back().count == 0)
            path.pop_back();
        --depth;
    };
    // An ancestor's end tag closes the current element, and with no value growing the whole run of
    // elements of its name at once.
    const auto leaveImplicitly = [&]() {
        if (openSlots > 0) {
            leave(false);
            return;
        }
        const TRun run = path.back();
        openCount[size_t(run.id)] -= run.count;
        depth -= run.count;
        path.pop_back();
    };
    const auto endTag = [&](std::string_view written) {
        if (path.empty())
            return;
        const std::string_view name = fold(written);
        if (*names[size_t(path.back().id)] == name) {
            leave(true);
            return;
        }
        const int32_t id = lookup(name);
        if (id < 0 || openCount[size_t(id)] == 0)
            return;
        while (path.back().id != id)
            leaveImplicitly();
        leave(true);
    };

    TSectionEnds sections(text, m_cdataWhole);
    const size_t size = text.size();

    // A "<!" or "<?" anywhere makes everything before the first other tag a prolog, which holds no
    // elements; a section with a '<' inside counts as a whole. Without another tag there is nothing.
    size_t start = 0;
    // The marks are searched by their second byte, which markup holds far more rarely than '<'.
    const auto holds = [&](char second) {
        for (size_t p = text.find(second, 1); p != std::string::npos; p = text.find(second, p + 1)) {
            if (text[p - 1] == '<')
                return true;
        }
        return false;
    };
    if (holds('!') || holds('?')) {
        size_t first = std::string::npos;
        for (size_t p = text.find('<'); p != std::string::npos && p + 1 < size; p = text.find('<', p + 1)) {
            if (text[p + 1] != '!' && text[p + 1] != '?') {
                first = p;
                break;
            }
            const size_t rawEnd = sections.RawEnd(p);
            if (rawEnd != std::string::npos)
                p = rawEnd - 1;
        }
        if (first == std::string::npos)
            return;
        start = first;
    }

    constexpr ptrdiff_t kUnset = TMarkupScanner::kUnset;
    TMarkupScanner scan;

    const auto addRun = [&](ptrdiff_t end) {
        if (scan.RunStart == kUnset)
            return;
        if (end > scan.RunStart)
            emitText(std::string_view(text).substr(size_t(scan.RunStart), size_t(end - scan.RunStart)));
        scan.RunStart = kUnset;
    };
    // A tag ending with the '>' at position i; False when its name comes out empty, so that it is no
    // tag.
    const auto handleTag = [&](ptrdiff_t i) {
        if (scan.NameEnd == kUnset)
            scan.NameEnd = i - 1;
        if (scan.NameEnd < scan.NameStart)
            return false;
        std::string_view name
            = std::string_view(text).substr(size_t(scan.NameStart), size_t(scan.NameEnd - scan.NameStart + 1));
        addRun(scan.TagStart);
        tagEnd = size_t(i) + 1;
        const auto [from, to] = scan.AttributeSpan(text, i);
        const std::string attributeText = text.substr(from, to - from);
        if (name.front() == '/') {
            endTag(name.substr(1));
            return true;
        }
        if (i >= 2 && text[size_t(i - 1)] == '/') {
            std::string bare(name);
            std::erase(bare, '/');
            makeElement(bare, attributeText, true);
            return true;
        }
        makeElement(name, attributeText, false);
        return true;
    };

    const auto rawEnd = [&](size_t at) { return sections.RawEnd(at); };
    scan.Scan(text, start, rawEnd, handleTag);
    // An unfinished tag and the text after the last tag stay text; elements still open are written
    // back with their end tags.
    addRun(ptrdiff_t(size));
    while (!path.empty()) {
        if (openSlots > 0)
            leave(true);
        else
            leaveImplicitly();
    }
}

} // namespace rs
