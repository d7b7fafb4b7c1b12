// The converter's line steps: delete in lines, replace lines, replace in lines, trim, insert,
// prepend and append, delete lines, line breaks, sort and line numbers.
//
// Every step stays linear in the number of lines (sorting aside): lines are deleted by marking them
// and compacting the list once, line choices are marked in a flag per line instead of being searched
// in lists, repeats are found by hashing or by one sort with keys computed once, and a regular
// expression is compiled once per step. Line numbers from the settings may lie anywhere in the 32-bit
// range; they are read as intervals, clipped in 64 bits to the lines there are, so a range of any
// width costs no more than the lines it reaches.
#include "textengine/KVLRewriterObjects.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/Integers.h"
#include "textengine/KVLRewriterObjectsText.h"

namespace rs {

namespace {

    // Calls visit with each index in the intervals that addresses one of count lines, in order.
    template <class TVisit> void ForEachListedLine(const TIntRanges& ranges, size_t count, TVisit visit)
    {
        for (const TIntRange& range : ranges) {
            const int64_t last = std::min<int64_t>(range.Last, static_cast<int64_t>(count) - 1);
            for (int64_t index = std::max<int64_t>(range.First, 0); index <= last; ++index)
                visit(static_cast<size_t>(index));
        }
    }

    // Keeps the lines whose flag is false, in order, moving each once.
    void DeleteMarkedLines(TStrArray& lines, const std::vector<bool>& deleted)
    {
        size_t write = 0;
        for (size_t read = 0; read < lines.size(); ++read) {
            if (deleted[read])
                continue;
            if (write != read)
                lines[write] = std::move(lines[read]);
            ++write;
        }
        lines.resize(write);
    }

    // Deletes every line for which drop holds, in one compacting pass.
    template <class TDrop> void DeleteLinesWhere(TStrArray& lines, TDrop drop)
    {
        std::vector<bool> deleted(lines.size(), false);
        bool any = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (drop(lines[i])) {
                deleted[i] = true;
                any = true;
            }
        }
        if (any)
            DeleteMarkedLines(lines, deleted);
    }

    bool IsBlankLine(const std::string& line)
    {
        return std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; });
    }

    // Drops later repeats of a line (exact comparison), keeping each first occurrence in place.
    void DropLaterRepeats(TStrArray& lines)
    {
        std::unordered_set<std::string_view> seen;
        seen.reserve(lines.size());
        std::vector<bool> deleted(lines.size(), false);
        for (size_t i = 0; i < lines.size(); ++i)
            deleted[i] = !seen.insert(lines[i]).second;
        DeleteMarkedLines(lines, deleted);
    }

    // Appends the upper-cased line to keys; a line of ASCII, the common case, is mapped byte by byte
    // without a copy of its own.
    void AppendUpperCase(std::string& keys, const std::string& line)
    {
        const bool ascii
            = std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (!ascii) {
            keys += UTF8UpperCase(line);
            return;
        }
        const size_t at = keys.size();
        keys += line;
        for (size_t i = at; i < keys.size(); ++i) {
            if (keys[i] >= 'a' && keys[i] <= 'z')
                keys[i] = static_cast<char>(keys[i] - ('a' - 'A'));
        }
    }

    // The order of the lines sorted by a key computed once per line. The keys lie in one buffer, and
    // the sort moves small entries that carry the first eight bytes of their key, so that most
    // comparisons are settled without reaching into the buffer. Keys compare as byte strings by
    // unsigned byte value; equal keys keep the lines' order, or with exactTies are ordered by the
    // lines' own bytes first.
    template <class TKeyOf>
    std::vector<size_t> SortedOrder(const TStrArray& lines, TKeyOf keyOf, bool descending, bool exactTies)
    {
        std::string keys;
        std::vector<size_t> starts;
        starts.reserve(lines.size() + 1);
        for (const std::string& line : lines) {
            starts.push_back(keys.size());
            keyOf(keys, line);
        }
        starts.push_back(keys.size());
        auto keyAt = [&](size_t i) { return std::string_view(keys).substr(starts[i], starts[i + 1] - starts[i]); };
        struct TEntry
        {
            uint64_t high;
            uint64_t low;
            size_t index;
        };
        constexpr size_t kPrefix = 16;
        auto bytesAt = [](std::string_view key, size_t from) {
            uint64_t value = 0;
            for (size_t k = from; k < from + 8; ++k)
                value = (value << 8) | (k < key.size() ? static_cast<unsigned char>(key[k]) : 0u);
            return value;
        };
        std::vector<TEntry> entries(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string_view key = keyAt(i);
            entries[i] = { bytesAt(key, 0), bytesAt(key, 8), i };
        }
        std::sort(entries.begin(), entries.end(), [&](const TEntry& a, const TEntry& b) {
            if (a.high != b.high)
                return descending ? b.high < a.high : a.high < b.high;
            if (a.low != b.low)
                return descending ? b.low < a.low : a.low < b.low;
            // The first sixteen bytes are equal (a shorter key counts as padded with zero bytes, and
            // is then settled by its length below).
            const std::string_view keyA = keyAt(a.index);
            const std::string_view keyB = keyAt(b.index);
            const int byKey
                = keyA.substr(std::min(kPrefix, keyA.size())).compare(keyB.substr(std::min(kPrefix, keyB.size())));
            if (byKey != 0)
                return descending ? byKey > 0 : byKey < 0;
            if (keyA.size() != keyB.size())
                return descending ? keyA.size() > keyB.size() : keyA.size() < keyB.size();
            if (exactTies) {
                const int exact = lines[a.index].compare(lines[b.index]);
                if (exact != 0)
                    return exact < 0;
            }
            return a.index < b.index;
        });
        std::vector<size_t> order(entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            order[i] = entries[i].index;
        return order;
    }

    // The lines in the given order; with dropRepeats a line equal to the one kept before it goes.
    void Rearrange(TStrArray& lines, const std::vector<size_t>& order, bool dropRepeats)
    {
        TStrArray sorted;
        sorted.reserve(lines.size());
        for (const size_t index : order) {
            if (dropRepeats && !sorted.empty() && sorted.back() == lines[index])
                continue;
            sorted.push_back(std::move(lines[index]));
        }
        lines.swap(sorted);
    }

    // Sorts by the upper-cased lines and drops exact repeats. Lines whose upper-cased forms are equal
    // are ordered by their exact bytes, so that every exact repeat lands beside its twin and goes,
    // also among case variants ("a", "A", "a" keeps one "a" and the "A").
    void SortAndDropRepeats(TStrArray& lines)
    {
        const auto order = SortedOrder(lines, AppendUpperCase, false, true);
        Rearrange(lines, order, true);
    }

} // namespace

int32_t TRewriterObj::FindLineContaining(const std::string& text)
{
    if (text.empty() || !SetTextModel(kTextModelLines))
        return -1;
    for (size_t i = 0; i < Lines.size(); ++i) {
        if (Lines[i].find(text) != std::string::npos)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void TRewriterObj::DoLinesDeleteInLines()
{
    const TIntRanges& numbers = m_linesDeleteInLinesLinesLineNumbers.Ranges;
    const std::string& search = LinesDeleteInLinesContainingTextSearchText;
    if (!(LinesDeleteInLinesLinesOn || LinesDeleteInLinesContainingTextOn) || LinesDeleteInLinesText.empty()
        || (numbers.empty() && !LinesDeleteInLinesLinesAll && search.empty()))
        return;
    if (!SetTextModel(kTextModelLines))
        return;
    TInLineReplacer deleter(
        LinesDeleteInLinesText, std::string(), LinesDeleteInLinesTextCaseSensitive, LinesDeleteInLinesTextRegEx);
    // By number or all lines.
    if (LinesDeleteInLinesLinesOn && LinesDeleteInLinesLinesAll) {
        for (std::string& line : Lines)
            deleter.Apply(line);
    } else if (LinesDeleteInLinesLinesOn) {
        ForEachListedLine(numbers, Lines.size(), [&](size_t index) { deleter.Apply(Lines[index]); });
    }
    // Independently, by the line test; a line chosen both ways is processed twice.
    if (LinesDeleteInLinesContainingTextOn && !search.empty()) {
        TLineTest test(search, LinesDeleteInLinesContainingTextCaseSensitive, LinesDeleteInLinesContainingTextRegEx,
            LinesDeleteInLinesContainingTextMatchWholeLine);
        for (std::string& line : Lines) {
            if (test.Passes(line))
                deleter.Apply(line);
        }
    }
}

void TRewriterObj::DoLinesReplaceLines()
{
    const TIntRanges& numbers = m_linesReplaceLinesLineNumbers.Ranges;
    const std::string& search = LinesReplaceLinesContainingTextSearchText;
    if (!(LinesReplaceLinesLineNumbersOn || LinesReplaceLinesContainingTextOn) || (numbers.empty() && search.empty()))
        return;
    if (!SetTextModel(kTextModelLines))
        return;
    // By the line test.
    if (LinesReplaceLinesContainingTextOn && !search.empty()) {
        TLineTest test(search, LinesReplaceLinesContainingTextCaseSensitive, LinesReplaceLinesContainingTextRegEx,
            LinesReplaceLinesContainingTextMatchWholeLine);
        for (std::string& line : Lines) {
            if (test.Passes(line))
                line = LinesReplaceLinesContainingTextReplaceWith;
        }
    }
    // By number, last, so that it wins for a line chosen both ways.
    if (LinesReplaceLinesLineNumbersOn && !numbers.empty()) {
        if (LinesReplaceLinesLineNumbersAll) {
            for (std::string& line : Lines)
                line = LinesReplaceLinesLineNumbersReplaceWith;
        } else {
            ForEachListedLine(
                numbers, Lines.size(), [&](size_t index) { Lines[index] = LinesReplaceLinesLineNumbersReplaceWith; });
        }
    }
}

void TRewriterObj::DoLinesReplaceInLines()
{
    const TIntRanges& numbers = m_linesReplaceInLinesLinesLineNumbers.Ranges;
    const std::string& search = LinesReplaceInLinesContainingTextSearchText;
    if (!(LinesReplaceInLinesLinesOn || LinesReplaceInLinesContainingTextOn) || LinesReplaceInLinesSearchFor.empty()
        || (numbers.empty() && !LinesReplaceInLinesLinesAll && search.empty()))
        return;
    if (!SetTextModel(kTextModelLines))
        return;
    TInLineReplacer replacer(LinesReplaceInLinesSearchFor, LinesReplaceInLinesReplaceWith,
        LinesReplaceInLinesCaseSensitive, LinesReplaceInLinesRegEx);
    if (LinesReplaceInLinesLinesOn && LinesReplaceInLinesLinesAll) {
        for (std::string& line : Lines)
            replacer.Apply(line);
        return;
    }
    // Each chosen line once, whether chosen by number, by the test or both.
    std::vector<bool> chosen(Lines.size(), false);
    if (LinesReplaceInLinesLinesOn)
        ForEachListedLine(numbers, Lines.size(), [&](size_t index) { chosen[index] = true; });
    if (LinesReplaceInLinesContainingTextOn && !search.empty()) {
        TLineTest test(search, LinesReplaceInLinesContainingTextCaseSensitive, LinesReplaceInLinesContainingTextRegEx,
            LinesReplaceInLinesContainingTextMatchWholeLine);
        for (size_t i = 0; i < Lines.size(); ++i) {
            if (!chosen[i] && test.Passes(Lines[i]))
                chosen[i] = true;
        }
    }
    for (size_t i = 0; i < Lines.size(); ++i) {
        if (chosen[i])
            replacer.Apply(Lines[i]);
    }
}

void TRewriterObj::DoLinesTrim()
{
    if (!SetTextModel(kTextModelLines))
        return;
    if (LinesTrimLeftAllLines && LinesTrimRightAllLines) {
        for (std::string& line : Lines)
            TrimBlanks(line, true, true);
        return;
    }
    auto trimChosen = [this](bool all, const TIntRanges& numbers, bool left) {
        if (all) {
            for (std::string& line : Lines)
                TrimBlanks(line, left, !left);
            return;
        }
        ForEachListedLine(numbers, Lines.size(), [&](size_t index) { TrimBlanks(Lines[index], left, !left); });
    };
    trimChosen(LinesTrimLeftAllLines, m_linesTrimLeftLineNumbers.Ranges, true);
    trimChosen(LinesTrimRightAllLines, m_linesTrimRightLineNumbers.Ranges, false);
}

void TRewriterObj::DoLinesInsert()
{
    const TIntRanges& numbers = m_linesInsertLinesLineNumbers.Ranges;
    const std::string& search = LinesInsertLinesContainingTextSearchText;
    if (!(LinesInsertLinesOn || LinesInsertLinesContainingTextOn) || LinesInsertText.empty() || LinesInsertPosition == 0
        || (!LinesInsertLinesAll && numbers.empty() && search.empty()))
        return;
    if (!SetTextModel(kTextModelLines))
        return;
    if (LinesInsertLinesOn && LinesInsertLinesAll) {
        for (std::string& line : Lines)
            InsertAtCodePoint(line, LinesInsertText, LinesInsertPosition);
        return;
    }
    // The listed lines and the lines that pass the test, each once.
    std::vector<bool> chosen(Lines.size(), false);
    if (LinesInsertLinesOn)
        ForEachListedLine(numbers, Lines.size(), [&](size_t index) { chosen[index] = true; });
    if (LinesInsertLinesContainingTextOn && !search.empty()) {
        TLineTest test(search, LinesInsertLinesContainingTextCaseSensitive, LinesInsertLinesContainingTextRegEx,
            LinesInsertLinesContainingTextMatchWholeLine);
        for (size_t i = 0; i < Lines.size(); ++i) {
            if (!chosen[i] && test.Passes(Lines[i]))
                chosen[i] = true;
        }
    }
    for (size_t i = 0; i < Lines.size(); ++i) {
        if (chosen[i])
            InsertAtCodePoint(Lines[i], LinesInsertText, LinesInsertPosition);
    }
}

void TRewriterObj::DoLinesPrependAppend()
{
    if (!(LinesPrependLinesOn || LinesPrependLinesContainingTextOn || LinesAppendLinesOn
            || LinesAppendLinesContainingTextOn)
        || (LinesPrependText.empty() && LinesAppendText.empty()))
        return;
    if (!SetTextModel(kTextModelLines))
        return;
    // The lines chosen by number and by the test; all lines are handled by the caller at once.
    auto choose = [this](bool numbersOn, const TIntRanges& numbers, bool testOn, const std::string& search,
                      bool caseSensitive, bool regex, bool wholeLine) {
        std::vector<bool> chosen(Lines.size(), false);
        if (numbersOn)
            ForEachListedLine(numbers, Lines.size(), [&](size_t index) { chosen[index] = true; });
        if (testOn && !search.empty()) {
            TLineTest test(search, caseSensitive, regex, wholeLine);
            for (size_t i = 0; i < Lines.size(); ++i) {
                if (!chosen[i] && test.Passes(Lines[i]))
                    chosen[i] = true;
            }
        }
        return chosen;
    };
    // Prepend part.
    std::vector<bool> prependTo;
    if (ActionLinesPrepend && !LinesPrependText.empty()) {
        if (LinesPrependLinesOn && LinesPrependLinesAll) {
            for (std::string& line : Lines)
                line.insert(0, LinesPrependText);
        } else {
            prependTo
                = choose(LinesPrependLinesOn, m_linesPrependLinesLineNumbers.Ranges, LinesPrependLinesContainingTextOn,
                    LinesPrependLinesContainingTextSearchText, LinesPrependLinesContainingTextCaseSensitive,
                    LinesPrependLinesContainingTextRegEx, LinesPrependLinesContainingTextMatchWholeLine);
        }
    }
    // Append part, chosen on the lines as the prepend-all left them.
    std::vector<bool> appendTo;
    if (ActionLinesAppend && !LinesAppendText.empty()) {
        if (LinesAppendLinesOn && LinesAppendLinesAll) {
            for (std::string& line : Lines)
                line += LinesAppendText;
        } else {
            appendTo
                = choose(LinesAppendLinesOn, m_linesAppendLinesLineNumbers.Ranges, LinesAppendLinesContainingTextOn,
                    LinesAppendLinesContainingTextSearchText, LinesAppendLinesContainingTextCaseSensitive,
                    LinesAppendLinesContainingTextRegEx, LinesAppendLinesContainingTextMatchWholeLine);
        }
    }
    // The chosen lines.
    for (size_t i = 0; i < prependTo.size(); ++i) {
        if (prependTo[i])
            Lines[i].insert(0, LinesPrependText);
    }
    for (size_t i = 0; i < appendTo.size(); ++i) {
        if (appendTo[i])
            Lines[i] += LinesAppendText;
    }
}

void TRewriterObj::DoLinesDeleteLines()
{
    if (!SetTextModel(kTextModelLines))
        return;
    // By number: begin numbers count from the first line (1 is the first), end numbers from the
    // last (1 is the last), both against the count before anything is deleted.
    const TIntRanges& begin = m_linesDeleteLinesLineNumbersBegin.Ranges;
    const TIntRanges& end = m_linesDeleteLinesLineNumbersEnd.Ranges;
    const int32_t after = LinesDeleteLinesLineNumbersAfter;
    if (LinesDeleteLinesLineNumbersOn && (!begin.empty() || !end.empty() || after >= 1)) {
        const auto count = static_cast<int64_t>(Lines.size());
        std::vector<bool> deleted(Lines.size(), false);
        // The ordinals from first to last, clipped to the lines there are.
        auto mark = [&](int64_t first, int64_t last) {
            for (int64_t ordinal = std::max<int64_t>(first, 1); ordinal <= std::min(last, count); ++ordinal)
                deleted[static_cast<size_t>(ordinal - 1)] = true;
        };
        for (const TIntRange& range : begin)
            mark(range.First, range.Last);
        for (const TIntRange& range : end)
            mark(count - int64_t { range.Last } + 1, count - int64_t { range.First } + 1);
        // The cut comes first; a number beyond it is then skipped.
        if (after >= 1 && after < count) {
            Lines.resize(static_cast<size_t>(after));
            deleted.resize(static_cast<size_t>(after));
        }
        DeleteMarkedLines(Lines, deleted);
    }
    // By content: everything before the first line holding the before-text, then everything after
    // the first line holding the after-text.
    if (LinesDeleteLinesContentOn) {
        if (!LinesDeleteLinesContentBefore.empty()) {
            const int32_t found = FindLineContaining(LinesDeleteLinesContentBefore);
            if (found >= 1)
                Lines.erase(Lines.begin(), Lines.begin() + found);
        }
        if (!LinesDeleteLinesContentAfter.empty()) {
            const int32_t found = FindLineContaining(LinesDeleteLinesContentAfter);
            if (found != -1 && static_cast<size_t>(found) + 1 < Lines.size())
                Lines.resize(static_cast<size_t>(found) + 1);
        }
    }
    // Empty and blank lines.
    if (LinesDeleteLinesEmpty || LinesDeleteLinesWhitespace) {
        DeleteLinesWhere(Lines, [this](const std::string& line) {
            return line.empty() ? LinesDeleteLinesEmpty : LinesDeleteLinesWhitespace && IsBlankLine(line);
        });
    }
    // By length in code points; -1 switches a limit off.
    const int32_t more = LinesDeleteLinesLengthMoreCharsThan;
    const int32_t less = LinesDeleteLinesLengthLessCharsThan;
    if (LinesDeleteLinesLengthOn && (more >= 0 || less >= 0)) {
        DeleteLinesWhere(Lines, [more, less](const std::string& line) {
            const auto length = static_cast<int64_t>(CodePointCount(line));
            return (more >= 0 && length > more) || (less >= 0 && length < less);
        });
    }
    // By the terms of the search text.
    if (LinesDeleteLinesContainingTextOn && !LinesDeleteLinesContainingTextSearchText.empty())
        DeleteLinesByTerms();
    // Repeats: in place below 75 lines, sorted from 75 on.
    if (LinesDeleteLinesDouble) {
        if (Lines.size() < 75)
            DropLaterRepeats(Lines);
        else
            SortAndDropRepeats(Lines);
    }
}

void TRewriterObj::DeleteLinesByTerms()
{
    const bool regex = LinesDeleteLinesContainingTextRegEx;
    const bool caseSensitive = LinesDeleteLinesContainingTextCaseSensitive;
    const bool ignoreCase = !caseSensitive && !regex;
    const bool whole = LinesDeleteLinesContainingTextMatchWholeLine;
    const bool atBegin = LinesDeleteLinesContainingTextBegin;
    TStrArray terms;
    SplitAtDetectedLineBreak(terms, LinesDeleteLinesContainingTextSearchText);
    terms.erase(
        std::remove_if(terms.begin(), terms.end(), [](const std::string& term) { return term.empty(); }), terms.end());
    if (ignoreCase) {
        for (std::string& term : terms)
            term = UTF8UpperCase(term);
    }
    // Every pattern is compiled once for all lines.
    std::vector<std::unique_ptr<TRegExprMatcher>> matchers;
    if (regex) {
        for (const std::string& term : terms)
            matchers.push_back(std::make_unique<TRegExprMatcher>(term, NeedsWideRegExpr(term)));
    }
    auto hits = [&](const std::string& line) {
        std::string upperLine;
        if (ignoreCase)
            upperLine = UTF8UpperCase(line);
        const std::string& subject = ignoreCase ? upperLine : line;
        for (size_t t = 0; t < terms.size(); ++t) {
            bool hit = false;
            if (regex) {
                TRegExprMatcher& matcher = *matchers[t];
                hit = whole   ? matcher.IsWholeMatch(line)
                    : atBegin ? matcher.MatchPos(line) == 1
                              : matcher.IsMatch(line);
            } else {
                const std::string& term = terms[t];
                hit = whole   ? subject == term
                    : atBegin ? subject.find(term) == 0
                              : subject.find(term) != std::string::npos;
            }
            if (hit)
                return true;
        }
        return false;
    };
    const bool reverse = LinesDeleteLinesContainingTextReverse;
    DeleteLinesWhere(Lines, [&](const std::string& line) { return hits(line) != reverse; });
}

void TRewriterObj::DoLinesLineBreaks()
{
    const int32_t width = LinesLineBreaksInsertAfter;
    if (!LinesLineBreaksRemove && !(LinesLineBreaksInsert && width > 0))
        return;
    if (!SetTextModel(kTextModelLines))
        return;
    if (LinesLineBreaksRemove) {
        const std::string_view separator = LinesLineBreaksRemoveReplaceWithSpace ? " " : "";
        size_t size = 0;
        for (const std::string& line : Lines)
            size += line.size() + separator.size();
        std::string joined;
        joined.reserve(size);
        for (size_t i = 0; i < Lines.size(); ++i) {
            if (i > 0)
                joined += separator;
            joined += Lines[i];
        }
        Lines.assign(1, std::move(joined));
    }
    if (LinesLineBreaksInsert && width > 0)
        Lines = WordWrapLines(Lines, width, MakeByteSet(" -"));
}

void TRewriterObj::DoLinesSort()
{
    if (!SetTextModel(kTextModelLines) || (LinesSortMode != 1 && LinesSortMode != 2))
        return;
    // The keys are those of the array sorts (the upper-cased line, or with a key the trimmed line
    // from the position or the marker on, upper-cased), each computed once; lines with equal keys
    // keep their order.
    const bool descending = LinesSortMode == 2;
    if (LinesSortIgnoreWhitespace || (LinesSortFromActive && !LinesSortFrom.empty())) {
        int32_t position = 1;
        std::string marker;
        if (LinesSortFromActive) {
            const std::string trimmed = TrimControlAndSpace(LinesSortFrom);
            const std::optional<int32_t> number
                = IsValidInteger(trimmed) ? ReadInteger32(trimmed) : std::optional<int32_t>();
            if (number)
                position = *number;
            else
                marker = LinesSortFrom;
        }
        const bool trim = LinesSortIgnoreWhitespace;
        Rearrange(Lines,
            SortedOrder(
                Lines,
                [&](std::string& keys, const std::string& line) { keys += SortKeyOf(line, trim, position, marker); },
                descending, false),
            false);
        return;
    }
    Rearrange(Lines, SortedOrder(Lines, AppendUpperCase, descending, false), false);
}

void TRewriterObj::DoLinesLineNumbers()
{
    if (!SetTextModel(kTextModelLines) || Lines.empty())
        return;
    const int64_t interval = LinesLineNumbersInterval < 2 ? 1 : LinesLineNumbersInterval;
    const auto width = static_cast<int32_t>(std::to_string(Lines.size()).size());
    const std::string pad(static_cast<size_t>(width) + 1, ' ');
    for (size_t i = 0; i < Lines.size(); ++i) {
        const auto ordinal = static_cast<int64_t>(i) + 1;
        if (ordinal % interval == 0) {
            // In 64 bits: a start near the 32-bit limit gives wider numbers, written in full.
            const std::string number = std::to_string(static_cast<int64_t>(i) + LinesLineNumbersStart);
            Lines[i] = PadLeft(number, ' ', width) + " " + Lines[i];
        } else {
            Lines[i].insert(0, pad);
        }
    }
}

} // namespace rs
