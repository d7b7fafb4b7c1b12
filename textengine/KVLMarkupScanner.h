// The markup tokenizer's scan: the one pass over markup text that finds its tags and its text runs,
// shared by the markup document, which builds its tree from them, and the document readers, which
// look values up in one pass without a tree. What each makes of a tag, and which sections it takes
// whole, stays with the caller.
//
// Design note: a tag runs from a '<' to the first '>' after it; its name ends at its first blank,
// or at the '>'. A '<' inside an open tag cuts that tag off, and its bytes are text. A '>' whose tag
// forms none (the caller says so) leaves the bytes text as well, and so does a tag the text ends in.
// A text run starts at its first byte other than a space, so spaces between tags belong to no run;
// the caller ends it where it sees fit, normally at the start of the next tag.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace rs {

// The scan's state, which the callers' tag and run handlers read and change as the scan goes.
// Positions are byte offsets into the text; kUnset marks a position not yet seen.
class TMarkupScanner
{
public:
    static constexpr ptrdiff_t kUnset = -1;

    bool InTag = false;
    ptrdiff_t TagStart = kUnset;
    ptrdiff_t NameStart = kUnset;
    ptrdiff_t NameEnd = kUnset;
    // The start of the pending text run; the caller turns the run into text and sets it back to
    // kUnset.
    ptrdiff_t RunStart = kUnset;

    // The bytes of the open tag form none, so they belong to the text run.
    void KeepTagAsText()
    {
        if (RunStart == kUnset)
            RunStart = TagStart;
        InTag = false;
    }

    // The attribute text of the tag that the '>' at position i ends, as [first, second): what
    // follows the name, without the '/' of an empty element and without blanks at either end. An
    // empty span starts right after the name.
    [[nodiscard]] std::pair<size_t, size_t> AttributeSpan(std::string_view text, ptrdiff_t i) const
    {
        size_t from = static_cast<size_t>(NameEnd + 1);
        if (NameEnd >= i - 1)
            return { from, from };
        size_t to = static_cast<size_t>(i);
        while (to > from && text[to - 1] == '/')
            --to;
        while (from < to && IsBlankOrControl(text[from]))
            ++from;
        while (to > from && IsBlankOrControl(text[to - 1]))
            --to;
        return { from, to };
    }

    // Scans text from position start to its end. rawEnd(at) gives, for the '<' at position at, one
    // past the end of a section that the scan takes whole as text, or npos where none starts there.
    // handleTag(i) takes the tag that the '>' at position i ends and returns false when it forms
    // no tag. A tag still open at the end is kept as text; the run still pending is the caller's.
    template <typename TRawEnd, typename THandleTag>
    void Scan(std::string_view text, size_t start, TRawEnd&& rawEnd, THandleTag&& handleTag)
    {
        const size_t size = text.size();
        for (size_t u = start; u < size; ++u) {
            const ptrdiff_t i = static_cast<ptrdiff_t>(u);
            switch (text[u]) {
            case '<': {
                // A tag that another '<' cuts off is text; so is a section that the scan takes
                // whole.
                if (InTag)
                    KeepTagAsText();
                const size_t sectionEnd = rawEnd(u);
                if (sectionEnd != std::string_view::npos) {
                    if (RunStart == kUnset)
                        RunStart = i;
                    u = sectionEnd - 1;
                    break;
                }
                InTag = true;
                TagStart = i;
                NameStart = i + 1;
                NameEnd = kUnset;
                break;
            }
            case ' ':
                if (InTag && NameEnd == kUnset)
                    NameEnd = i - 1;
                break;
            case '"':
            case '\'': {
                const size_t close = QuotedValueEnd(text, u);
                if (close != std::string_view::npos)
                    u = close;
                else if (!InTag && RunStart == kUnset)
                    RunStart = i;
                break;
            }
            case '>':
                if (InTag) {
                    if (handleTag(i))
                        InTag = false;
                    else
                        KeepTagAsText();
                } else if (RunStart == kUnset) {
                    RunStart = i;
                }
                NameStart = kUnset;
                NameEnd = kUnset;
                break;
            default:
                if (!InTag && RunStart == kUnset)
                    RunStart = i;
                break;
            }
        }
        if (InTag)
            KeepTagAsText();
    }

private:
    static bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

    // A quote that stands after the '=' of an attribute opens a value that runs to the next quote
    // of its kind; '<', '>' and '/' inside it are part of the value. A quote that is never closed
    // is an ordinary byte, and once one kind was found unclosed it is not looked for again.
    size_t QuotedValueEnd(std::string_view text, size_t at)
    {
        const bool single = text[at] == '\'';
        if (m_unclosed[single] || !InTag || NameEnd == kUnset)
            return std::string_view::npos;
        size_t before = at;
        while (before > static_cast<size_t>(NameStart) && IsBlankOrControl(text[before - 1]))
            --before;
        if (before == 0 || text[before - 1] != '=')
            return std::string_view::npos;
        const size_t close = text.find(text[at], at + 1);
        if (close == std::string_view::npos)
            m_unclosed[single] = true;
        return close;
    }

    bool m_unclosed[2] = { false, false };
};

} // namespace rs
