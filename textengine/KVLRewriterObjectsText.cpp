// The text operations shared by the converter's steps; see KVLRewriterObjectsText.h.
#include "textengine/KVLRewriterObjectsText.h"

#include <vector>

#include "foundation/KVLBasicText.h"
#include "platform/Utf8.h"

namespace rs {

namespace {

    // The upper-case copy of a text in which occurrences are searched when case is ignored, with the
    // way back from a byte of the copy to the text. Upper-casing may change a character's length in
    // bytes ("ı" has two, "I" one; the Kelvin sign three, "K" one); only then is a map kept from
    // every byte of the copy to the start of its character in the text. Otherwise (nearly always)
    // the offsets are the same in both.
    class TCaseFoldedText
    {
    public:
        explicit TCaseFoldedText(std::string_view text)
            : m_size(text.size())
        {
            Upper = UTF8UpperCase(text);
            if (Upper.size() == text.size() && UpperCaseKeepsLengths(text))
                return;
            m_start.reserve(Upper.size() + 1);
            m_first.reserve(Upper.size() + 1);
            size_t pos = 0;
            while (pos < text.size()) {
                const TCodePoint cp = DecodeCodePoint(text, pos);
                const size_t mapped = cp.valid ? CodePointToUTF8(UpperCaseCodePoint(cp.value)).size() : 1;
                const size_t taken = cp.valid ? cp.length : 1;
                for (size_t i = 0; i < mapped; ++i) {
                    m_start.push_back(pos);
                    m_first.push_back(i == 0);
                }
                pos += taken;
            }
            m_start.push_back(text.size());
            m_first.push_back(true);
        }

        std::string Upper;

        // The text offset of the copy's offset at, which must begin a character of the copy.
        [[nodiscard]] size_t InText(size_t at) const { return m_start.empty() ? at : m_start[at]; }
        // Whether offset at of the copy lies between two characters.
        [[nodiscard]] bool IsBoundary(std::string_view text, size_t at) const
        {
            if (!m_start.empty())
                return m_first[at];
            return at == 0 || at >= m_size || CodePointStart(text, at) == at;
        }

    private:
        size_t m_size;
        std::vector<size_t> m_start;
        std::vector<bool> m_first;
    };

    // Replaces occurrences of search ignoring case: each takes the replacement that next() gives,
    // and the first nullptr ends the replacing.
    template <class TNext> void ReplaceIgnoringCase(std::string& text, std::string_view search, TNext next)
    {
        if (search.empty())
            return;
        const TCaseFoldedText folded(text);
        const std::string upperSearch = UTF8UpperCase(search);
        size_t at = folded.Upper.find(upperSearch);
        if (at == std::string::npos)
            return;
        std::string result;
        result.reserve(text.size());
        size_t copied = 0; // in the text
        while (at != std::string::npos) {
            const size_t end = at + upperSearch.size();
            // An occurrence that begins or ends inside a character would cut it apart.
            if (!folded.IsBoundary(text, at) || !folded.IsBoundary(text, end)) {
                at = folded.Upper.find(upperSearch, at + 1);
                continue;
            }
            const std::string* replacement = next();
            if (replacement == nullptr)
                break;
            const size_t start = folded.InText(at);
            result.append(text, copied, start - copied);
            result += *replacement;
            copied = folded.InText(end);
            at = folded.Upper.find(upperSearch, end);
        }
        if (copied == 0 && result.empty())
            return;
        result.append(text, copied, std::string::npos);
        text.swap(result);
    }

    bool NeedsWideForAny(const std::string& pattern, const TStrArray& templates)
    {
        if (NeedsWideRegExpr(pattern))
            return true;
        for (const std::string& templ : templates) {
            if (NeedsWideRegExpr(templ))
                return true;
        }
        return false;
    }

} // namespace

void ReplaceAllIgnoringCase(std::string& text, std::string_view search, std::string_view replacement)
{
    const std::string with(replacement);
    ReplaceIgnoringCase(text, search, [&]() { return &with; });
}

void TTextReplacer::ReplaceAll(std::string& text, const std::string& search, const std::string& replacement) const
{
    if (search.empty())
        return;
    if (m_regex)
        text = RegExprReplace(text, search, replacement, m_caseSensitive, true);
    else if (m_caseSensitive)
        FastReplaceAllInPlace(text, search, replacement);
    else
        ReplaceAllIgnoringCase(text, search, replacement);
}

void TTextReplacer::ReplaceInTurn(std::string& text, const std::string& search, const TStrArray& replacements) const
{
    if (search.empty() || replacements.empty())
        return;
    if (m_regex) {
        TRegExprMatcher matcher(search, NeedsWideForAny(search, replacements), m_caseSensitive);
        text = matcher.ReplaceInTurn(text, replacements);
        return;
    }
    size_t next = 0;
    auto nextReplacement
        = [&]() -> const std::string* { return next < replacements.size() ? &replacements[next++] : nullptr; };
    if (!m_caseSensitive) {
        ReplaceIgnoringCase(text, search, nextReplacement);
        return;
    }
    size_t at = text.find(search);
    if (at == std::string::npos)
        return;
    std::string result;
    result.reserve(text.size());
    size_t copied = 0;
    while (at != std::string::npos) {
        const std::string* replacement = nextReplacement();
        if (replacement == nullptr)
            break;
        result.append(text, copied, at - copied);
        result += *replacement;
        copied = at + search.size();
        at = text.find(search, copied);
    }
    result.append(text, copied, std::string::npos);
    text.swap(result);
}

TInLineReplacer::TInLineReplacer(
    const std::string& search, const std::string& replacement, bool caseSensitive, bool regex)
    : m_search(search)
    , m_replacement(replacement)
    , m_caseSensitive(caseSensitive)
{
    if (regex)
        m_matcher = std::make_unique<TRegExprMatcher>(
            search, NeedsWideRegExpr(search) || NeedsWideRegExpr(replacement), caseSensitive);
}

void TInLineReplacer::Apply(std::string& line)
{
    if (m_search.empty())
        return;
    if (m_matcher)
        line = m_matcher->Replace(line, m_replacement, true);
    else if (m_caseSensitive)
        FastReplaceAllInPlace(line, m_search, m_replacement);
    else
        ReplaceAllIgnoringCase(line, m_search, m_replacement);
}

TLineTest::TLineTest(const std::string& search, bool caseSensitive, bool regex, bool matchWholeLine)
    : m_search(search)
    , m_caseSensitive(caseSensitive)
    , m_matchWholeLine(matchWholeLine)
{
    // With a regular expression the case flag is not consulted: the pattern's own modifiers decide.
    if (regex)
        m_matcher = std::make_unique<TRegExprMatcher>(search, NeedsWideRegExpr(search));
    else if (!caseSensitive)
        m_upperSearch = UTF8UpperCase(search);
}

bool TLineTest::Passes(const std::string& line)
{
    if (m_search.empty())
        return false;
    if (m_matcher)
        return m_matchWholeLine ? m_matcher->IsWholeMatch(line) : m_matcher->IsMatch(line);
    if (m_caseSensitive)
        return m_matchWholeLine ? line == m_search : line.find(m_search) != std::string::npos;
    const std::string upperLine = UTF8UpperCase(line);
    return m_matchWholeLine ? upperLine == m_upperSearch : upperLine.find(m_upperSearch) != std::string::npos;
}

void TrimBlanks(std::string& text, bool left, bool right)
{
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    if (right) {
        size_t end = text.size();
        while (end > 0 && blank(text[end - 1]))
            --end;
        text.resize(end);
    }
    if (left) {
        size_t begin = 0;
        while (begin < text.size() && blank(text[begin]))
            ++begin;
        text.erase(0, begin);
    }
}

void InsertAtCodePoint(std::string& text, std::string_view insertion, int32_t position)
{
    if (insertion.empty() || position == 0)
        return;
    const auto length = static_cast<int64_t>(CodePointCount(text));
    // Counted in 64 bits, so that positions near the 32-bit limits cannot overflow.
    const int64_t point = position > 0 ? int64_t(position) : length + int64_t(position) + 2;
    if (point < 1 || point > length + 1)
        return;
    text.insert(CodePointOffset(text, static_cast<size_t>(point - 1)), insertion);
}

std::string NumberedFileName(const std::string& fileName, const std::string& number)
{
    std::string withoutExt;
    std::string extension;
    if (SplitNameExt(fileName, withoutExt, extension))
        return withoutExt + number + "." + extension;
    // Without an extension every piece would get the same name, and each would overwrite the one
    // before; the number goes at the end of the name instead.
    return fileName + number;
}

} // namespace rs
