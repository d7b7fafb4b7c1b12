// Regular-expression text helpers; see KVLRegExprHelpers.h.
//
// Both engine forms run the same algorithms, written once over a subject: the text in the engine's
// units together with a way to cut pieces out of it as UTF-8. The 8-bit subject is the text itself.
// The UTF-16 subject keeps, besides the UTF-16 copy, the byte offset of every unit in the UTF-8
// text, so that whatever lies outside the matches is copied from the caller's own bytes: text that a
// replace or split does not touch comes back byte for byte, even where a malformed UTF-8 sequence had
// to become "?" for the engine.
//
// The engines match units, not characters: the 8-bit engine can match a single byte of a multi-byte
// UTF-8 character ("." or "\W" on "ä", an empty match between its bytes), the UTF-16 engine one half
// of a surrogate pair. Replacing or cutting there would leave a broken character in the result, so
// replace and split pass over a match that begins or ends inside a character.
#include "textengine/KVLRegExprHelpers.h"

#include <memory>
#include <vector>

#include "platform/Utf16.h"
#include "textengine/KVLRegExprA.h"
#include "textengine/KVLRegExprW.h"

namespace rs {

namespace {

    // The text as the 8-bit engine sees it.
    class TByteSubject
    {
    public:
        using TEngine = TRegExprA;
        using TString = std::string;

        explicit TByteSubject(const std::string& text)
            : m_text(text)
        { }

        [[nodiscard]] const std::string& Units() const { return m_text; }
        [[nodiscard]] size_t Size() const { return m_text.size(); }
        // Units first .. last - 1 (0-based) as UTF-8.
        [[nodiscard]] std::string Slice(size_t first, size_t last) const
        {
            return first < last ? m_text.substr(first, last - first) : std::string();
        }
        // True when a cut at unit pos (0-based) would split a multi-byte character.
        [[nodiscard]] bool CutsCharacter(size_t pos) const
        {
            return pos > 0 && pos < m_text.size() && CodePointStart(m_text, pos) != pos;
        }
        [[nodiscard]] static std::string Widen(const std::string& text) { return text; }
        [[nodiscard]] static std::string Narrow(const std::string& units) { return units; }

    private:
        const std::string& m_text;
    };

    // The text as the UTF-16 engine sees it, with the UTF-8 byte offset of every unit.
    class TWideSubject
    {
    public:
        using TEngine = TRegExprW;
        using TString = std::u16string;

        explicit TWideSubject(const std::string& text)
            : m_text(text)
        {
            Convert();
        }

        [[nodiscard]] const std::u16string& Units() const { return m_units; }
        [[nodiscard]] size_t Size() const { return m_units.size(); }
        [[nodiscard]] std::string Slice(size_t first, size_t last) const
        {
            if (first >= last)
                return {};
            // A cut between the two halves of a surrogate pair has no byte offset; such a piece can
            // only be written from its UTF-16 units.
            if (m_offsets[first] == kInsidePair || m_offsets[last] == kInsidePair)
                return UTF16ToUTF8(std::u16string_view(m_units).substr(first, last - first));
            return m_text.substr(m_offsets[first], m_offsets[last] - m_offsets[first]);
        }
        [[nodiscard]] bool CutsCharacter(size_t pos) const
        {
            return pos < m_units.size() && m_offsets[pos] == kInsidePair;
        }
        [[nodiscard]] static std::u16string Widen(const std::string& text) { return UTF8ToUTF16(text); }
        [[nodiscard]] static std::string Narrow(const std::u16string& units) { return UTF16ToUTF8(units); }

    private:
        static constexpr size_t kInsidePair = static_cast<size_t>(-1);

        void AddUnit(char16_t unit, size_t offset)
        {
            m_units.push_back(unit);
            m_offsets.push_back(offset);
        }

        // The platform's conversion, unit for unit (a malformed sequence, its lead byte with the
        // continuation bytes that follow up to the count the lead announces, is one "?"), recording
        // where each unit's bytes begin.
        void Convert()
        {
            const auto* bytes = reinterpret_cast<const unsigned char*>(m_text.data());
            const size_t size = m_text.size();
            m_units.reserve(size);
            m_offsets.reserve(size + 1);
            size_t pos = 0;
            while (pos < size) {
                const TUTF8Sequence seq = ReadUTF8Sequence(bytes + pos, bytes + size);
                if (!seq.valid) {
                    AddUnit(u'?', pos);
                } else if (seq.value < 0x10000) {
                    AddUnit(static_cast<char16_t>(seq.value), pos);
                } else {
                    const char32_t v = seq.value - 0x10000;
                    AddUnit(static_cast<char16_t>(0xD800 + (v >> 10)), pos);
                    AddUnit(static_cast<char16_t>(0xDC00 + (v & 0x3FF)), kInsidePair);
                }
                pos += seq.length;
            }
            m_offsets.push_back(size);
        }

        const std::string& m_text;
        std::u16string m_units;
        std::vector<size_t> m_offsets; // one per unit, and the text's length after the last
    };

    // The match the engine found last, as 0-based unit offsets.
    template <class TEngine> struct TMatch
    {
        size_t start;
        size_t end;

        explicit TMatch(const TEngine& engine)
        {
            const int32_t pos = engine.GetMatchPos(0);
            const int32_t len = engine.GetMatchLen(0);
            start = pos > 0 ? static_cast<size_t>(pos - 1) : 0;
            end = start + (len > 0 ? static_cast<size_t>(len) : 0);
        }
    };

    // Replaces matches of a prepared engine in the text: each match takes the template that next()
    // gives for it, and the first nullptr ends the replacing; the rest of the text stays as it is.
    template <class TSubject, class TNext>
    std::string ReplaceWithEngine(typename TSubject::TEngine& engine, const std::string& text, TNext next)
    {
        using TEngine = typename TSubject::TEngine;
        const TSubject subject(text);
        std::string result;
        size_t pos = 0;
        for (bool found = engine.Exec(subject.Units()); found; found = engine.ExecNext()) {
            const TMatch<TEngine> match(engine);
            if (subject.CutsCharacter(match.start) || subject.CutsCharacter(match.end))
                continue;
            const typename TSubject::TString* templ = next();
            if (templ == nullptr)
                break;
            result += subject.Slice(pos, match.start);
            typename TSubject::TString expanded;
            engine.Substitute(*templ, expanded);
            result += TSubject::Narrow(expanded);
            pos = match.end;
        }
        result += subject.Slice(pos, subject.Size());
        return result;
    }

    template <class TSubject>
    std::string ReplaceMatches(const std::string& text, const std::string& pattern, const std::string& replacement,
        bool setCase, bool caseSensitive, bool replaceAll)
    {
        // A pattern ending in "[" leaves the text as it is, even when that "[" is escaped.
        if (!pattern.empty() && pattern.back() == '[')
            return text;
        typename TSubject::TEngine engine;
        if (setCase)
            engine.SetModifier(rmodI, !caseSensitive);
        engine.SetExpression(TSubject::Widen(pattern));
        const typename TSubject::TString templ = TSubject::Widen(replacement);
        bool first = true;
        return ReplaceWithEngine<TSubject>(engine, text, [&]() -> const typename TSubject::TString* {
            if (!first && !replaceAll)
                return nullptr;
            first = false;
            return &templ;
        });
    }

    template <class TSubject>
    int32_t SplitAtMatches(
        TStrArray& parts, const std::string& pattern, const std::string& text, bool keepAtBegin, bool keepAtEnd)
    {
        using TEngine = typename TSubject::TEngine;
        parts.clear();
        const TSubject subject(text);
        TEngine engine;
        engine.SetExpression(TSubject::Widen(pattern));
        size_t pos = 0;
        for (bool found = engine.Exec(subject.Units()); found; found = engine.ExecNext()) {
            const TMatch<TEngine> match(engine);
            if (subject.CutsCharacter(match.start) || subject.CutsCharacter(match.end))
                continue;
            parts.push_back(subject.Slice(pos, keepAtEnd ? match.end : match.start));
            pos = keepAtBegin ? match.start : match.end;
        }
        parts.push_back(subject.Slice(pos, subject.Size()));
        return static_cast<int32_t>(parts.size());
    }

    template <class TSubject>
    int32_t FirstMatchPosWithEngine(typename TSubject::TEngine& engine, const std::string& text)
    {
        const TSubject subject(text);
        if (!engine.Exec(subject.Units()))
            return 0;
        const int32_t pos = engine.GetMatchPos(0);
        return pos < 0 ? 0 : pos;
    }

    template <class TSubject> bool HasMatchWithEngine(typename TSubject::TEngine& engine, const std::string& text)
    {
        const TSubject subject(text);
        return engine.Exec(subject.Units());
    }

    template <class TSubject>
    bool FirstMatchIsWholeWithEngine(typename TSubject::TEngine& engine, const std::string& text)
    {
        using TEngine = typename TSubject::TEngine;
        const TSubject subject(text);
        if (!engine.Exec(subject.Units()))
            return false;
        const TMatch<TEngine> match(engine);
        return match.start == 0 && match.end == subject.Size();
    }

    template <class TSubject> int32_t FirstMatchPos(const std::string& text, const std::string& pattern)
    {
        typename TSubject::TEngine engine;
        engine.SetExpression(TSubject::Widen(pattern));
        return FirstMatchPosWithEngine<TSubject>(engine, text);
    }

    template <class TSubject> bool HasMatch(const std::string& text, const std::string& pattern)
    {
        typename TSubject::TEngine engine;
        engine.SetExpression(TSubject::Widen(pattern));
        return HasMatchWithEngine<TSubject>(engine, text);
    }

    template <class TSubject> bool FirstMatchIsWhole(const std::string& text, const std::string& pattern)
    {
        typename TSubject::TEngine engine;
        engine.SetExpression(TSubject::Widen(pattern));
        return FirstMatchIsWholeWithEngine<TSubject>(engine, text);
    }

} // namespace

bool NeedsWideRegExpr(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x7F || (byte < 0x20 && byte != 9 && byte != 10 && byte != 13 && byte != 26))
            return true;
    }
    return false;
}

std::string RegExprReplaceAll(const std::string& text, const std::string& pattern, const std::string& replacement)
{
    return NeedsWideRegExpr(pattern) || NeedsWideRegExpr(replacement) ? RegExprReplaceAllW(text, pattern, replacement)
                                                                      : RegExprReplaceAllA(text, pattern, replacement);
}

std::string RegExprReplaceAllA(const std::string& text, const std::string& pattern, const std::string& replacement)
{
    return ReplaceMatches<TByteSubject>(text, pattern, replacement, false, true, true);
}

std::string RegExprReplaceAllW(const std::string& text, const std::string& pattern, const std::string& replacement)
{
    return ReplaceMatches<TWideSubject>(text, pattern, replacement, false, true, true);
}

std::string RegExprReplace(const std::string& text, const std::string& pattern, const std::string& replacement,
    bool caseSensitive, bool replaceAll)
{
    return NeedsWideRegExpr(pattern) || NeedsWideRegExpr(replacement)
        ? RegExprReplaceW(text, pattern, replacement, caseSensitive, replaceAll)
        : RegExprReplaceA(text, pattern, replacement, caseSensitive, replaceAll);
}

std::string RegExprReplaceA(const std::string& text, const std::string& pattern, const std::string& replacement,
    bool caseSensitive, bool replaceAll)
{
    return ReplaceMatches<TByteSubject>(text, pattern, replacement, true, caseSensitive, replaceAll);
}

std::string RegExprReplaceW(const std::string& text, const std::string& pattern, const std::string& replacement,
    bool caseSensitive, bool replaceAll)
{
    return ReplaceMatches<TWideSubject>(text, pattern, replacement, true, caseSensitive, replaceAll);
}

int32_t RegExprSplit(
    TStrArray& parts, const std::string& pattern, const std::string& text, bool keepAtBegin, bool keepAtEnd)
{
    return NeedsWideRegExpr(pattern) ? RegExprSplitW(parts, pattern, text, keepAtBegin, keepAtEnd)
                                     : RegExprSplitA(parts, pattern, text, keepAtBegin, keepAtEnd);
}

int32_t RegExprSplitA(
    TStrArray& parts, const std::string& pattern, const std::string& text, bool keepAtBegin, bool keepAtEnd)
{
    return SplitAtMatches<TByteSubject>(parts, pattern, text, keepAtBegin, keepAtEnd);
}

int32_t RegExprSplitW(
    TStrArray& parts, const std::string& pattern, const std::string& text, bool keepAtBegin, bool keepAtEnd)
{
    return SplitAtMatches<TWideSubject>(parts, pattern, text, keepAtBegin, keepAtEnd);
}

int32_t RegExprMatchPos(const std::string& text, const std::string& pattern)
{
    return NeedsWideRegExpr(pattern) ? RegExprMatchPosW(text, pattern) : RegExprMatchPosA(text, pattern);
}

int32_t RegExprMatchPosA(const std::string& text, const std::string& pattern)
{
    return FirstMatchPos<TByteSubject>(text, pattern);
}

int32_t RegExprMatchPosW(const std::string& text, const std::string& pattern)
{
    return FirstMatchPos<TWideSubject>(text, pattern);
}

bool RegExprIsMatch(const std::string& text, const std::string& pattern)
{
    return NeedsWideRegExpr(pattern) ? RegExprIsMatchW(text, pattern) : RegExprIsMatchA(text, pattern);
}

bool RegExprIsMatchA(const std::string& text, const std::string& pattern)
{
    return HasMatch<TByteSubject>(text, pattern);
}

bool RegExprIsMatchW(const std::string& text, const std::string& pattern)
{
    return HasMatch<TWideSubject>(text, pattern);
}

bool RegExprContains(const std::string& text, const std::string& pattern)
{
    return NeedsWideRegExpr(pattern) ? RegExprContainsW(text, pattern) : RegExprContainsA(text, pattern);
}

bool RegExprContainsA(const std::string& text, const std::string& pattern)
{
    return HasMatch<TByteSubject>(text, pattern);
}

bool RegExprContainsW(const std::string& text, const std::string& pattern)
{
    return HasMatch<TWideSubject>(text, pattern);
}

bool RegExprIsWholeMatch(const std::string& text, const std::string& pattern)
{
    return NeedsWideRegExpr(pattern) ? RegExprIsWholeMatchW(text, pattern) : RegExprIsWholeMatchA(text, pattern);
}

bool RegExprIsWholeMatchA(const std::string& text, const std::string& pattern)
{
    return FirstMatchIsWhole<TByteSubject>(text, pattern);
}

bool RegExprIsWholeMatchW(const std::string& text, const std::string& pattern)
{
    return FirstMatchIsWhole<TWideSubject>(text, pattern);
}

bool RegExprFullMatch(const std::string& text, const std::string& pattern)
{
    return NeedsWideRegExpr(pattern) ? RegExprFullMatchW(text, pattern) : RegExprFullMatchA(text, pattern);
}

bool RegExprFullMatchA(const std::string& text, const std::string& pattern)
{
    return FirstMatchIsWhole<TByteSubject>(text, pattern);
}

bool RegExprFullMatchW(const std::string& text, const std::string& pattern)
{
    return FirstMatchIsWhole<TWideSubject>(text, pattern);
}

// ---- A pattern compiled once ----

TRegExprMatcher::TRegExprMatcher(const std::string& pattern, bool wide, bool caseSensitive)
    : m_pattern(pattern)
{
    if (wide) {
        m_wide = std::make_unique<TRegExprW>();
        m_wide->SetModifier(rmodI, !caseSensitive);
        m_wide->SetExpression(TWideSubject::Widen(pattern));
    } else {
        m_narrow = std::make_unique<TRegExprA>();
        m_narrow->SetModifier(rmodI, !caseSensitive);
        m_narrow->SetExpression(pattern);
    }
}

TRegExprMatcher::~TRegExprMatcher() = default;

bool TRegExprMatcher::IsMatch(const std::string& text)
{
    return m_wide ? HasMatchWithEngine<TWideSubject>(*m_wide, text) : HasMatchWithEngine<TByteSubject>(*m_narrow, text);
}

bool TRegExprMatcher::IsWholeMatch(const std::string& text)
{
    return m_wide ? FirstMatchIsWholeWithEngine<TWideSubject>(*m_wide, text)
                  : FirstMatchIsWholeWithEngine<TByteSubject>(*m_narrow, text);
}

int32_t TRegExprMatcher::MatchPos(const std::string& text)
{
    return m_wide ? FirstMatchPosWithEngine<TWideSubject>(*m_wide, text)
                  : FirstMatchPosWithEngine<TByteSubject>(*m_narrow, text);
}

std::string TRegExprMatcher::Replace(const std::string& text, const std::string& templ, bool replaceAll)
{
    if (!m_pattern.empty() && m_pattern.back() == '[')
        return text;
    bool first = true;
    if (m_wide) {
        const std::u16string wideTemplate = TWideSubject::Widen(templ);
        return ReplaceWithEngine<TWideSubject>(*m_wide, text, [&]() -> const std::u16string* {
            if (!first && !replaceAll)
                return nullptr;
            first = false;
            return &wideTemplate;
        });
    }
    return ReplaceWithEngine<TByteSubject>(*m_narrow, text, [&]() -> const std::string* {
        if (!first && !replaceAll)
            return nullptr;
        first = false;
        return &templ;
    });
}

std::string TRegExprMatcher::ReplaceInTurn(const std::string& text, const TStrArray& templates)
{
    if (!m_pattern.empty() && m_pattern.back() == '[')
        return text;
    size_t next = 0;
    if (m_wide) {
        std::vector<std::u16string> wideTemplates;
        wideTemplates.reserve(templates.size());
        for (const std::string& templ : templates)
            wideTemplates.push_back(TWideSubject::Widen(templ));
        return ReplaceWithEngine<TWideSubject>(*m_wide, text,
            [&]() -> const std::u16string* { return next < wideTemplates.size() ? &wideTemplates[next++] : nullptr; });
    }
    return ReplaceWithEngine<TByteSubject>(*m_narrow, text,
        [&]() -> const std::string* { return next < templates.size() ? &templates[next++] : nullptr; });
}

} // namespace rs
