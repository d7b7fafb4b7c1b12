// The regular-expression engine's third stage: searching. The input is copied (Exec) or searched in
// place (ExecInPlace); the search picks the positions where a match can begin and runs the
// backtracking matcher there, with its state on one heap stack.
#include "textengine/KVLRegExprDetail.h"

#include "textengine/KVLRegExprA.h"
#include "textengine/KVLRegExprW.h"

#include "platform/TextBlocks.h"

#include <algorithm>

namespace rs {

namespace {
    thread_local uint64_t g_searchesGivenUp = 0;
    thread_local int64_t g_stepBudget = TRegExprA::kMaxBacktrackSteps;
    thread_local TRegExprMarks g_marks = TRegExprMarks::Usual;

    // The whole budget of a search over this many units, in units scanned (a choice taken costs
    // kUnitsPerStep of them).
    int64_t SearchBudget(int64_t units)
    {
        return (g_stepBudget + TRegExprA::kBacktrackStepsPerUnit * units) * TRegExprA::kUnitsPerStep;
    }
} // namespace

uint64_t RegExprSearchesGivenUp() { return g_searchesGivenUp; }

void SetRegExprStepBudget(int64_t steps) { g_stepBudget = steps; }

void SetRegExprMarks(TRegExprMarks marks) { g_marks = marks; }

namespace regexpr_detail {

    // Copies the input up to its first NUL in one pass and gives the number of units copied. With a
    // needle (the literal that begins every match), the same pass notes each position where the
    // needle stands in the copied text, up to maxHits; more clears hits and sets overflowed.
    template <typename TUnit>
    size_t CopyInput(TUnit* out, const TUnit* in, size_t size, const TUnit* needle, size_t needleLength,
        std::vector<int32_t>* hits, size_t maxHits, bool& overflowed)
    {
        const auto noteHit = [&](size_t at) {
            if (hits == nullptr || at + needleLength > size
                || std::memcmp(in + at + 1, needle + 1, (needleLength - 1) * sizeof(TUnit)) != 0)
                return;
            if (hits->size() >= maxHits) {
                hits->clear();
                hits = nullptr;
                overflowed = true;
                return;
            }
            hits->push_back(int32_t(at));
        };
        size_t i = 0;
        if constexpr (sizeof(TUnit) == 2) {
            // The text is copied whole up to its first NUL, and the needle's first unit looked for in
            // it after, each four units at a time: a word of four units holds a unit equal to zero
            // when one of its lanes borrows on subtracting one from each.
            constexpr uint64_t kLow = 0x0001000100010001ULL;
            constexpr uint64_t kHigh = 0x8000800080008000ULL;
            const auto hasZero = [](uint64_t word) { return ((word - kLow) & ~word & kHigh) != 0; };
            for (; i + 4 <= size; i += 4) {
                uint64_t word = 0;
                std::memcpy(&word, in + i, sizeof word);
                if (hasZero(word))
                    break;
            }
            while (i < size && in[i] != 0)
                ++i;
            std::memcpy(out, in, i * sizeof(TUnit));
            const uint64_t first = kLow * uint64_t(needle != nullptr ? needle[0] : 0);
            for (size_t at = 0; hits != nullptr && at < i;) {
                if (at + 4 <= i) {
                    uint64_t word = 0;
                    std::memcpy(&word, in + at, sizeof word);
                    if (!hasZero(word ^ first)) {
                        at += 4;
                        continue;
                    }
                }
                if (in[at] == needle[0])
                    noteHit(at);
                ++at;
            }
            return i;
        }
        if constexpr (sizeof(TUnit) == 1) {
            // Candidates are where the needle's first and last units both stand, sixteen at a time.
            const size_t lastOffset = needle != nullptr ? needleLength - 1 : 0;
            i = textblocks::CopyBlocksBeforeNul(reinterpret_cast<unsigned char*>(out),
                reinterpret_cast<const unsigned char*>(in), size, hits != nullptr,
                static_cast<unsigned char>(needle != nullptr ? needle[0] : 0),
                static_cast<unsigned char>(needle != nullptr ? needle[lastOffset] : 0), lastOffset, [&](size_t at) {
                    noteHit(at);
                    return hits != nullptr;
                });
        }
        for (; i < size && in[i] != 0; ++i) {
            out[i] = in[i];
            if (hits != nullptr && in[i] == needle[0])
                noteHit(i);
        }
        return i;
    }

} // namespace regexpr_detail

// ---------------------------------------------------------------------------------------------------
// Searching

template <typename Traits> void TRegExprEngine<Traits>::ClearMatches()
{
    m_groupStart.fill(-1);
    m_groupEnd.fill(-1);
}

template <typename Traits> void TRegExprEngine<Traits>::RefreshCharTables()
{
    using namespace regexpr_detail;
    // Every search asks: a compare of the units' bytes, not one unit at a time.
    const auto differ = [](const TString& a, const TString& b) {
        return a.size() != b.size() || std::memcmp(a.data(), b.data(), a.size() * sizeof(TUnit)) != 0;
    };
    if (!m_tablesBuilt || differ(m_tabledLineSeparators, LineSeparatorList)) {
        m_lineSepTable.fill(false);
        for (const TUnit unit : LineSeparatorList) {
            if (Code(unit) < 256)
                m_lineSepTable[Code(unit)] = true;
        }
        m_tabledLineSeparators = LineSeparatorList;
    }
    if (!m_tablesBuilt || differ(m_tabledWordChars, WordCharList)) {
        m_wordTable.fill(false);
        for (const TUnit unit : WordCharList) {
            if (Code(unit) < 256)
                m_wordTable[Code(unit)] = true;
        }
        m_tabledWordChars = WordCharList;
    }
    m_tablesBuilt = true;
}

template <typename Traits> bool TRegExprEngine<Traits>::InLineSeparators(TUnit c) const
{
    const uint32_t code = regexpr_detail::Code(c);
    if (code < 256)
        return m_lineSepTable[code];
    return m_tabledLineSeparators.find(c) != TString::npos;
}

template <typename Traits> inline bool TRegExprEngine<Traits>::IsWordUnit(TUnit c) const
{
    const uint32_t code = regexpr_detail::Code(c);
    if (code < 256)
        return m_wordTable[code];
    return m_tabledWordChars.find(c) != TString::npos;
}

template <typename Traits> bool TRegExprEngine<Traits>::InUnitClass(uint32_t op, const TUnit* operand, TUnit c) const
{
    const auto listHas = [operand](TUnit unit) {
        for (const TUnit* member = operand; *member != 0; ++member) {
            if (*member == unit)
                return true;
        }
        return false;
    };
    switch (op) {
    case opInSet:
        return listHas(c);
    case opNotInSet:
        return !listHas(c);
    case opInSetCI:
        return listHas(c) || listHas(Toggle(c));
    case opNotInSetCI:
        return !listHas(c) && !listHas(Toggle(c));
    case opWordChar:
        return IsWordUnit(c);
    case opNonWordChar:
        return !IsWordUnit(c);
    case opSpaceChar:
        return SpaceCharList.find(c) != TString::npos;
    case opNonSpaceChar:
        return SpaceCharList.find(c) == TString::npos;
    default:
        return false;
    }
}

template <typename Traits> bool TRegExprEngine<Traits>::PrepareProgram()
{
    if (m_modifiers != m_programModifiers)
        ClearProgram();
    RefreshCharTables();
    if (m_program.empty())
        Compile();
    if (m_program.empty())
        return false;
    if (regexpr_detail::Code(m_program[0]) != kProgramMark) {
        Error(reeProgramWithoutMark);
        return false;
    }
    return true;
}

template <typename Traits> bool TRegExprEngine<Traits>::Exec(TStringView input)
{
    using namespace regexpr_detail;
    ClearMatches();
    m_prefixHitsValid = false;
    m_prefixHits.clear();
    if (input.size() > kMaxInputLength && std::min(input.size(), input.find(TUnit(0))) > kMaxInputLength) {
        m_input.clear();
        m_text = nullptr;
        m_hasInput = false;
        Error(reeNoInput);
        return false;
    }
    // The program tells which literal begins every match; the copy notes where it stands, so that the
    // searches need not read the text a second time. Long inputs only: on short ones the search is
    // quicker than the list. A program that cannot be prepared fails the search as ExecFrom would.
    const bool ready = PrepareProgram();
    const bool index = ready && m_startChar != 0 && !m_anchored && input.size() >= kPrefixIndexMinLength;
    const TUnit* prefix = m_program.empty() ? nullptr : m_program.data() + m_prefixAt;
    // The input ends at its first NUL.
    m_input.resize(input.size());
    bool overflowed = false;
    const size_t length = CopyInput(m_input.data(), input.data(), input.size(), index ? prefix : nullptr,
        size_t(m_prefixLength), index ? &m_prefixHits : nullptr, input.size() / 32 + 64, overflowed);
    m_input.resize(length);
    m_text = m_input.c_str();
    m_inputLength = int32_t(length);
    m_hasInput = true;
    m_prefixHitsValid = index && !overflowed;
    return ready && ExecFrom(1);
}

template <typename Traits> bool TRegExprEngine<Traits>::ExecInPlace(const TString& input)
{
    using namespace regexpr_detail;
    ClearMatches();
    m_prefixHitsValid = false;
    m_prefixHits.clear();
    // The matcher reads one unit past the end, which a string always holds (its terminating 0); the
    // input ends at its first NUL as in Exec.
    const size_t length = std::min(input.size(), TStringView(input).find(TUnit(0)));
    if (length > kMaxInputLength) {
        m_input.clear();
        m_text = nullptr;
        m_hasInput = false;
        Error(reeNoInput);
        return false;
    }
    // A copy that an earlier Exec made is not needed any more.
    TString().swap(m_input);
    m_text = input.c_str();
    m_inputLength = int32_t(length);
    m_hasInput = true;
    return PrepareProgram() && ExecFrom(1);
}

template <typename Traits> bool TRegExprEngine<Traits>::ExecNext()
{
    if (m_groupStart[0] < 0 || m_groupEnd[0] < 0) {
        Error(reeExecNextWithoutMatch);
        return false;
    }
    int64_t offset = int64_t(m_groupEnd[0]) + 1;
    if (m_groupStart[0] == m_groupEnd[0])
        ++offset;
    return ExecFrom(offset);
}

template <typename Traits>
inline bool TRegExprEngine<Traits>::PassesScreen(const TUnit* in, int32_t pos, int32_t length) const
{
    using namespace regexpr_detail;
    if (m_screenBoundary != 0) {
        const bool before = pos > 0 && IsWordUnit(in[pos - 1]);
        const bool after = pos < length && IsWordUnit(in[pos]);
        if ((before != after) != (m_screenBoundary == opWordBoundary))
            return false;
    }
    if (m_screenNode < 0)
        return true;
    // Every unit test fails at the end of the text.
    if (pos >= length)
        return false;
    const TUnit c = in[pos];
    if (m_screenTabled && Code(c) < 256)
        return m_screenTable[Code(c)];
    return ScreenPasses(m_program.data() + m_screenNode, c);
}

// The first position from pos on whose unit is in FirstCharSet, or length.
template <typename Traits>
int32_t TRegExprEngine<Traits>::ScanFirstChar(const TUnit* in, int32_t pos, int32_t length) const
{
    using namespace regexpr_detail;
    // The block skip stops at a member or near the end; the table walk takes it from there (the
    // ranges are the table's runs, so a member found by the skip ends the walk at once).
    if constexpr (sizeof(TUnit) == 1) {
        if (m_firstRangeCount > 0)
            pos = int32_t(textblocks::SkipBlocksOutsideRanges(reinterpret_cast<const unsigned char*>(in), size_t(pos),
                size_t(length), m_firstRanges.data(), size_t(m_firstRangeCount)));
    }
    while (pos < length && !m_firstTable[Code(in[pos]) & 0xFF])
        ++pos;
    return pos;
}

template <typename Traits> bool TRegExprEngine<Traits>::ExecFrom(int64_t offset)
{
    using namespace regexpr_detail;
    // Every group starts unset, and the program must be ready.
    ClearMatches();
    // A search that ends before it begins did no work and used no marks.
    const auto none = [this] {
        m_stepsGranted = 0;
        m_stepsLeft = 0;
        m_marksOn = false;
        return false;
    };
    if (!PrepareProgram())
        return none();
    // There must be input, and the offset (from 1) must lie inside it or just past its end.
    if (!m_hasInput) {
        Error(reeNoInput);
        return none();
    }
    const int32_t length = m_inputLength;
    if (offset < 1) {
        Error(reeOffsetBelowOne);
        return none();
    }
    if (offset > int64_t(length) + 1)
        return none();
    // The first position a match may begin at.
    int32_t pos = int32_t(offset - 1);
    const TUnit* in = m_text;
    const auto find = [&](int32_t from, const TUnit* needle, int32_t needleLength) -> int32_t {
        if (needleLength <= 0 || from >= length)
            return -1;
        if constexpr (sizeof(TUnit) == 1) {
            // memchr finds candidates for the first byte at memory speed; the rest is one compare.
            const TUnit* at = in + from;
            const TUnit* const last = in + length - needleLength;
            while (at <= last) {
                at = static_cast<const TUnit*>(std::memchr(at, int(needle[0]), size_t(last - at) + 1));
                if (at == nullptr)
                    return -1;
                if (std::memcmp(at + 1, needle + 1, size_t(needleLength - 1)) == 0)
                    return int32_t(at - in);
                ++at;
            }
            return -1;
        } else {
            const size_t hit
                = TStringView(in, size_t(length)).find(TStringView(needle, size_t(needleLength)), size_t(from));
            return hit == TStringView::npos ? -1 : int32_t(hit);
        }
    };
    // A literal that every match contains must stand in the text.
    if (m_mustText >= 0 && find(pos, m_program.data() + m_mustText, m_mustLength) < 0)
        return none();
    // The match state, and the search's budget of steps. A program without loops or back links (most
    // of them) has no state of theirs to reset.
    if (m_loopSlots > 0) {
        m_loopCount.assign(size_t(m_loopSlots), 0);
        m_loopIterStart.assign(size_t(m_loopSlots), -1);
    }
    if (m_backSlots > 0)
        m_backPos.assign(size_t(m_backSlots), -1);
    m_loopDepth = 0;
    m_abortSearch = false;
    m_marksOn = false;
    // The budget of steps and scanned units, kept in units scanned: a choice taken costs
    // kUnitsPerStep of them. A pattern without back-references gets a first part of it, past which its
    // failed states are marked and it gets the rest (OutOfSteps, which works the rest out from where
    // the search began).
    const int64_t units = int64_t(length) - pos;
    const int64_t budget = SearchBudget(units);
    const int64_t first
        = m_hasBackRef ? budget : std::min(budget, (kMarksThresholdSteps + kMarksStepsPerUnit * units) * kUnitsPerStep);
    m_stepsLeft = first;
    m_stepsGranted = first;
    m_marksBase = pos;
    if (g_marks == TRegExprMarks::FromStart)
        (void)SwitchMarksOn();
    if (m_stack.empty())
        m_stack.resize(kInitialBacktrackEntries);

    bool found = false;
    if (m_anchored) {
        // An anchored pattern has one attempt.
        found = TryMatchAt(pos);
    } else if (m_startChar != 0) {
        // Every match begins with a literal: find it whole, not just its first character.
        const TUnit* prefix = m_program.data() + m_prefixAt;
        auto hit
            = m_prefixHitsValid ? std::lower_bound(m_prefixHits.begin(), m_prefixHits.end(), pos) : m_prefixHits.end();
        for (;;) {
            if (m_prefixHitsValid) {
                while (hit != m_prefixHits.end() && *hit < pos)
                    ++hit;
                pos = hit == m_prefixHits.end() ? -1 : *hit;
            } else {
                pos = find(pos, prefix, m_prefixLength);
            }
            if (pos < 0)
                break;
            if (TryMatchAt(pos)) {
                found = true;
                break;
            }
            if (m_abortSearch)
                break;
            ++pos;
        }
    } else if constexpr (Traits::kHasFirstCharSet) {
        // Only where the character can begin a match; the end (NUL) only when it can too.
        for (;;) {
            pos = ScanFirstChar(in, pos, length);
            if (pos >= length && !m_firstTable[0])
                break;
            if (TryMatchAt(pos)) {
                found = true;
                break;
            }
            if (pos >= length || m_abortSearch)
                break;
            ++pos;
        }
    } else {
        // Without FirstCharSet, an attempt is made only where it gets past the screen: elsewhere it
        // would fail at its first test, having changed nothing. With the marks on, every attempt is
        // made, as they may mark states on its way.
        const bool screened = m_screenBoundary != 0 || m_screenNode >= 0;
        for (;; ++pos) {
            if (screened && !m_marksOn) {
                while (pos <= length && !PassesScreen(in, pos, length))
                    ++pos;
                if (pos > length)
                    break;
            }
            if (TryMatchAt(pos)) {
                found = true;
                break;
            }
            if (pos >= length || m_abortSearch)
                break;
        }
    }
    if (!found)
        ClearMatches();
    // A search that went very deep leaves a stack of up to a quarter of a gigabyte; a long-lived engine
    // (a file filter, say) should not keep that for the searches to come, which seldom need it.
    if (m_stack.size() > kRetainedBacktrackEntries)
        std::vector<TBacktrackEntry>().swap(m_stack);
    return found;
}

template <typename Traits> int32_t TRegExprEngine<Traits>::GetMatchPos(int32_t group) const
{
    if (group < 0 || group >= kGroupCount || !m_hasInput)
        return -1;
    if (m_groupStart[size_t(group)] < 0 || m_groupEnd[size_t(group)] < 0)
        return -1;
    return m_groupStart[size_t(group)] + 1;
}

template <typename Traits> int32_t TRegExprEngine<Traits>::GetMatchLen(int32_t group) const
{
    if (group < 0 || group >= kGroupCount || !m_hasInput)
        return -1;
    if (m_groupStart[size_t(group)] < 0 || m_groupEnd[size_t(group)] < 0)
        return -1;
    return m_groupEnd[size_t(group)] - m_groupStart[size_t(group)];
}

// ---------------------------------------------------------------------------------------------------
// Matcher
//
// TryMatchAt is one short loop: MatchNode hands each node to the helper of its opcode family and,
// when a node fails, Backtrack takes the most recent open choice. The helpers and the stack's push
// are forced inline into the loop and work on the loop's own state (TMatchState), so the node, the
// position, the text and the step budget stay in registers: a node costs one jump to its case and
// what its helper does, and the budget goes back to the engine once, when the attempt ends.

// The stack is full: it doubles, up to its limit; at the limit the search is given up. A push that
// fails ends the attempt at once (its helper gives msAbort), so no step is taken after it.
template <typename Traits> bool TRegExprEngine<Traits>::GrowStack()
{
    if (m_stack.size() >= m_maxBacktrackEntries) {
        if (!m_abortSearch) {
            ++g_searchesGivenUp;
            Error(reeMatchStackLimit);
        }
        m_abortSearch = true;
        return false;
    }
    m_stack.resize(std::max(m_stack.size() + 1, std::min(m_stack.size() * 2, m_maxBacktrackEntries)));
    return true;
}

template <typename Traits>
inline bool TRegExprEngine<Traits>::Push(uint32_t kind, int32_t node, int32_t pos, int32_t count)
{
    if (m_top == m_stack.size() && !GrowStack())
        return false;
    m_stack[m_top++] = TBacktrackEntry { kind, node, pos, count };
    return true;
}

// Clears the marks for the positions from m_marksBase to the end, reusing the engine's array, and
// switches them on; false when the pattern has none or they would not fit.
template <typename Traits> bool TRegExprEngine<Traits>::SwitchMarksOn()
{
    if (m_hasBackRef || m_marksOn || m_markRows <= 0)
        return false;
    const int64_t span = int64_t(m_inputLength) - m_marksBase + 1;
    const int64_t bits = m_markRows > kMaxMarkBits ? m_markRows : m_markRows * span;
    if (bits > kMaxMarkBits)
        return false;
    m_marks.assign(size_t((bits + 63) / 64), 0);
    m_marksSpan = span;
    m_markBits = bits;
    m_marksOn = true;
    return true;
}

// The budget ran out. A pattern without back-references now marks its failed states; then, or when
// the marks would not fit, the rest of the budget is handed out; otherwise the search is given up. The
// marks add no budget: a search with them ends no later than the budget would end it without.
template <typename Traits> bool TRegExprEngine<Traits>::OutOfSteps(int64_t& stepsLeft)
{
    if (g_marks != TRegExprMarks::Never)
        (void)SwitchMarksOn();
    // The whole budget of a search that began at m_marksBase, less what it was handed.
    const int64_t rest = SearchBudget(int64_t(m_inputLength) - m_marksBase) - m_stepsGranted;
    if (rest > 0) {
        stepsLeft += rest;
        m_stepsGranted += rest;
        return true;
    }
    return false;
}

// The budget is overspent: OutOfSteps until it is not, or the search is given up (what is left stays negative).
template <typename Traits> int64_t TRegExprEngine<Traits>::Refill(int64_t stepsLeft)
{
    while (stepsLeft < 0) {
        if (!OutOfSteps(stepsLeft)) {
            ++g_searchesGivenUp;
            Error(reeStepBudgetExceeded);
            return stepsLeft;
        }
    }
    return stepsLeft;
}

template <typename Traits> bool TRegExprEngine<Traits>::MarksPlain(int32_t choice, int32_t pos) const
{
    const int32_t backsEnd = m_markBacksBegin[size_t(choice) + 1];
    for (int32_t i = m_markBacksBegin[size_t(choice)] + kMarkBackBits; i < backsEnd; ++i) {
        if (m_backPos[size_t(m_markBackSlots[size_t(i)])] == pos)
            return false;
    }
    for (int32_t i = m_markLoopsBegin[size_t(choice)]; i < m_markLoopsBegin[size_t(choice) + 1]; ++i) {
        if (m_loopIterStart[size_t(m_markLoopSlots[size_t(i)])] == pos)
            return false;
    }
    return true;
}

template <typename Traits> int64_t TRegExprEngine<Traits>::MarkRow(int32_t choice, int32_t pos) const
{
    int64_t row = m_markRowBase[size_t(choice)];
    int64_t scale = 1;
    const int32_t backsBegin = m_markBacksBegin[size_t(choice)];
    const int32_t backsEnd = std::min(m_markBacksBegin[size_t(choice) + 1], backsBegin + kMarkBackBits);
    for (int32_t i = backsBegin; i < backsEnd; ++i) {
        if (m_backPos[size_t(m_markBackSlots[size_t(i)])] == pos)
            row += scale;
        scale *= 2;
    }
    for (int32_t i = m_markLoopsBegin[size_t(choice)]; i < m_markLoopsBegin[size_t(choice) + 1]; ++i) {
        const size_t slot = size_t(m_markLoopSlots[size_t(i)]);
        row += scale * std::min(m_loopCount[slot], m_loopCap[slot]);
        scale *= int64_t(m_loopCap[slot]) + 1;
    }
    return row;
}

// A choice node entered with the marks on: false when its plain state here failed before.
template <typename Traits> inline bool TRegExprEngine<Traits>::MarkVisit(const TMatchState& state)
{
    const int32_t choice = m_choiceOf[size_t(state.node - state.program)];
    return choice < 0 || !MarksPlain(choice, state.pos) || MarkState(MarkRow(choice, state.pos), state.pos);
}

// The repetition unit of a counting repeat: one character, or the text of the referenced group.
template <typename Traits> inline int32_t TRegExprEngine<Traits>::RepeatStep(const TUnit* operand) const
{
    using namespace regexpr_detail;
    const uint32_t op = OpOf(operand);
    if (op != opBackRef && op != opBackRefCI)
        return 1;
    const uint32_t group = Code(operand[kHeader<TUnit>]);
    if (group >= uint32_t(kGroupCount) || m_groupStart[group] < 0 || m_groupEnd[group] < 0)
        return 1;
    return std::max(0, m_groupEnd[group] - m_groupStart[group]);
}

// How many repetitions of a single-unit node stand at pos, at most max. A back reference to an empty
// group repeats without consuming anything, so it counts as max repetitions.
template <typename Traits> int32_t TRegExprEngine<Traits>::CountRepeats(const TUnit* operand, int32_t pos, int32_t max)
{
    using namespace regexpr_detail;
    const TUnit* in = m_text;
    const TUnit* args = operand + kHeader<TUnit>;
    const int32_t limit = std::min(max, m_inputLength - pos);
    int32_t n = 0;
    switch (OpOf(operand)) {
    case opAnyChar:
        return limit;
    case opLiteral: {
        const TUnit ch = args[0];
        while (n < limit && in[pos + n] == ch)
            ++n;
        return n;
    }
    case opLiteralCI: {
        const TUnit ch = args[0];
        while (n < limit && EqualCI(in[pos + n], ch))
            ++n;
        return n;
    }
    case opDigit:
        while (n < limit && IsDigit(in[pos + n]))
            ++n;
        return n;
    case opInSet:
    case opNotInSet:
    case opInSetCI:
    case opNotInSetCI:
    case opWordChar:
    case opNonWordChar:
    case opSpaceChar:
    case opNonSpaceChar:
        while (n < limit && InUnitClass(OpOf(operand), args, in[pos + n]))
            ++n;
        return n;
    case opNonDigit:
        while (n < limit && !IsDigit(in[pos + n]))
            ++n;
        return n;
    case opInTinySet: {
        const TUnit a = args[0], b = args[1], c = args[2];
        while (n < limit) {
            const TUnit u = in[pos + n];
            if (u != a && u != b && u != c)
                break;
            ++n;
        }
        return n;
    }
    case opNotInTinySet: {
        const TUnit a = args[0], b = args[1], c = args[2];
        while (n < limit) {
            const TUnit u = in[pos + n];
            if (u == a || u == b || u == c)
                break;
            ++n;
        }
        return n;
    }
    case opInFullSet:
        if constexpr (Traits::kHasFullSet) {
            while (n < limit && FullSetHas(args, Code(in[pos + n])))
                ++n;
            return n;
        }
        break;
    case opBackRef:
    case opBackRefCI: {
        const uint32_t group = Code(args[0]);
        if (group >= uint32_t(kGroupCount) || m_groupStart[group] < 0 || m_groupEnd[group] < 0)
            return 0;
        const int32_t start = m_groupStart[group];
        const int32_t textLength = m_groupEnd[group] - start;
        if (textLength <= 0)
            return max;
        const bool caseless = OpOf(operand) == opBackRefCI;
        int32_t at = pos;
        while (n < max && textLength <= m_inputLength - at) {
            for (int32_t i = 0; i < textLength; ++i) {
                const TUnit a = in[at + i];
                const TUnit b = in[start + i];
                if (a != b && !(caseless && EqualCI(a, b)))
                    return n;
            }
            at += textLength;
            ++n;
        }
        return n;
    }
    default:
        break;
    }
    Error(reeCannotCountNode);
    return 0;
}

// The limits of a counting repeat and the node it repeats.
template <typename Traits>
inline void TRegExprEngine<Traits>::RepeatBounds(
    const TUnit* repeat, const TUnit*& operand, int32_t& min, int32_t& max) const
{
    using namespace regexpr_detail;
    const uint32_t op = OpOf(repeat);
    operand = repeat + kHeader<TUnit>;
    if (op == opBraces || op == opBracesLazy) {
        min = ReadInt(operand);
        max = ReadInt(operand + kIntUnits<TUnit>);
        operand += 2 * kIntUnits<TUnit>;
    } else {
        min = (op == opPlus || op == opPlusLazy) ? 1 : 0;
        max = std::numeric_limits<int32_t>::max();
    }
}

// Whether a counting repeat may stop at, given the literal that must follow it.
template <typename Traits>
inline bool TRegExprEngine<Traits>::LiteralFits(const TMatchState& state, const TUnit* next, int32_t at) const
{
    using namespace regexpr_detail;
    return OpOf(next) != opLiteral || state.text[at] == next[kHeader<TUnit>];
}

// Ends the search for good: the error is recorded, no choice is left to take.
template <typename Traits> inline bool TRegExprEngine<Traits>::AbortSearch()
{
    m_abortSearch = true;
    m_top = 0;
    return false;
}

// One more iteration of the loop at loop, which then holds count iterations, starting at the
// current position.
template <typename Traits>
inline bool TRegExprEngine<Traits>::EnterLoopBody(TMatchState& state, const TUnit* loop, int32_t slot, int32_t count)
{
    using namespace regexpr_detail;
    if (!Push(kUndoLoopCount, slot, 0, m_loopCount[size_t(slot)])
        || !Push(kUndoLoopIterStart, slot, 0, m_loopIterStart[size_t(slot)]))
        return false;
    m_loopCount[size_t(slot)] = count;
    m_loopIterStart[size_t(slot)] = state.pos;
    state.node = loop + ReadInt(loop + kHeader<TUnit> + 2 * kIntUnits<TUnit>);
    return true;
}

template <typename Traits> inline bool TRegExprEngine<Traits>::LeaveLoop()
{
    if (!Push(regexpr_detail::kUndoLoopDepth, 0, 0, m_loopDepth))
        return false;
    --m_loopDepth;
    return true;
}

// The nodes that test where the match stands without consuming anything: text and line starts and
// ends, word boundaries.
template <typename Traits>
inline bool TRegExprEngine<Traits>::AssertionHolds(uint32_t op, const TMatchState& state) const
{
    const TUnit* const in = state.text;
    const int32_t length = state.length;
    const int32_t p = state.pos;
    switch (op) {
    case opTextStart:
        return p == 0;
    case opTextEnd:
        return p == length;
    case opLineStart: {
        if (p == 0)
            return true;
        const TUnit previous = in[p - 1];
        if (m_pairSet && p >= 2 && in[p - 2] == m_pairHead && previous == m_pairTail)
            return true;
        // Never between the two characters of the pair.
        return InLineSeparators(previous) && !(m_pairSet && previous == m_pairHead && in[p] == m_pairTail);
    }
    case opLineEnd: {
        if (p >= length)
            return true;
        const TUnit c = in[p];
        if (m_pairSet && c == m_pairHead && in[p + 1] == m_pairTail)
            return true;
        return InLineSeparators(c) && !(m_pairSet && c == m_pairTail && p > 0 && in[p - 1] == m_pairHead);
    }
    default: {
        const bool before = p > 0 && IsWordUnit(in[p - 1]);
        const bool after = p < length && IsWordUnit(in[p]);
        return (before != after) == (op == opWordBoundary);
    }
    }
}

// The nodes that consume input at the current position: any character, literals, classes and sets,
// back references.
template <typename Traits>
inline typename TRegExprEngine<Traits>::TMatchStep TRegExprEngine<Traits>::MatchUnits(uint32_t op, TMatchState& state)
{
    using namespace regexpr_detail;
    const TUnit* const in = state.text;
    const int32_t length = state.length;
    const int32_t p = state.pos;
    const TUnit* const operand = state.node + kHeader<TUnit>;
    switch (op) {
    case opAnyChar:
        break;
    case opAnyInLine: {
        if (p >= length)
            return msFail;
        const TUnit c = in[p];
        if (InLineSeparators(c) || (m_pairSet && c == m_pairHead && in[p + 1] == m_pairTail))
            return msFail;
        break;
    }
    case opLiteral: {
        int32_t q = p;
        for (const TUnit* text = operand; *text != 0; ++text, ++q) {
            if (in[q] != *text)
                return msFail;
        }
        state.pos = q;
        return msNext;
    }
    case opLiteralCI: {
        int32_t q = p;
        for (const TUnit* text = operand; *text != 0; ++text, ++q) {
            if (q >= length || !EqualCI(in[q], *text))
                return msFail;
        }
        state.pos = q;
        return msNext;
    }
    case opDigit:
        if (p >= length || !IsDigit(in[p]))
            return msFail;
        break;
    case opNonDigit:
        if (p >= length || IsDigit(in[p]))
            return msFail;
        break;
    case opInTinySet:
        if (p >= length || (in[p] != operand[0] && in[p] != operand[1] && in[p] != operand[2]))
            return msFail;
        break;
    case opNotInTinySet:
        if (p >= length || in[p] == operand[0] || in[p] == operand[1] || in[p] == operand[2])
            return msFail;
        break;
    case opInFullSet:
        if constexpr (Traits::kHasFullSet) {
            if (p >= length || !FullSetHas(operand, Code(in[p])))
                return msFail;
            break;
        } else {
            Error(reeUnknownOpcode);
            return msAbort;
        }
    case opBackRef:
    case opBackRefCI: {
        const uint32_t group = Code(operand[0]);
        if (group >= uint32_t(kGroupCount)) {
            Error(reeUnknownOpcode);
            return msAbort;
        }
        const int32_t groupStart = m_groupStart[group];
        const int32_t groupEnd = m_groupEnd[group];
        if (groupStart < 0 || groupEnd < 0)
            return msFail;
        const int32_t textLength = std::max(0, groupEnd - groupStart);
        if (textLength > length - p)
            return msFail;
        // The comparison is charged the units it scanned: up to the first unequal one.
        for (int32_t i = 0; i < textLength; ++i) {
            const TUnit a = in[p + i];
            const TUnit b = in[groupStart + i];
            if (a != b && !(op == opBackRefCI && EqualCI(a, b))) {
                state.stepsLeft -= i + 1;
                return msFail;
            }
        }
        state.stepsLeft -= textLength;
        state.pos = p + textLength;
        return msNext;
    }
    default:
        // The member-list sets and the word and space classes.
        if (p >= length || !InUnitClass(op, operand, in[p]))
            return msFail;
        break;
    }
    // One unit consumed; the any-character node still needs one to be there.
    if (p >= length)
        return msFail;
    state.pos = p + 1;
    return msNext;
}

// A counting repeat, entered at p (kResumed false) or come back to after its count k, from p, failed
// (kResumed true). Greedy, it counts as many repetitions as it may, or takes one fewer than the count
// that failed, and backs off to where the literal that follows fits; lazy, it takes its minimum, or
// one more than the count that failed, and advances to where that literal fits. The counts not tried
// yet stay an open choice. The units it scans, counting, backing off and advancing, are charged to
// the step budget.
// With the marks on, a repeat without an upper limit marks each position it reaches past its minimum,
// where it is in the repeat and free to take more or to stop: greedy, it counts only up to the first
// marked one, from which every way on failed, and then backs off over positions it has marked; lazy,
// it fails on reaching a marked one. Any other repeat is marked where it is entered.
template <typename Traits>
template <bool kMarks, bool kResumed>
inline typename TRegExprEngine<Traits>::TMatchStep TRegExprEngine<Traits>::MatchRepeat(
    bool greedy, const TUnit* repeat, int32_t p, int32_t k, TMatchState& state)
{
    using namespace regexpr_detail;
    const int32_t at = int32_t(repeat - state.program);
    const TUnit* operand = nullptr;
    int32_t min = 0;
    int32_t max = 0;
    RepeatBounds(repeat, operand, min, max);
    const TUnit* next = NextOf(repeat);
    if (!kResumed && next == nullptr) {
        Error(reeChainWithoutEnd);
        return msAbort;
    }
    const int32_t step = RepeatStep(operand);
    // A repetition that consumes nothing is taken no more often than it must be.
    if (step == 0)
        max = std::min(max, min);
    // Only patterns without back-references have marks, so there a repetition is one unit.
    const bool marksEach = kMarks && max >= kMaxBracesArg;
    bool plainHere = false;
    int64_t rowHere = 0;
    int64_t row = 0;
    if constexpr (kMarks) {
        const int32_t choice = m_choiceOf[size_t(at)];
        if (marksEach) {
            if (!kResumed) {
                plainHere = MarksPlain(choice, p);
                rowHere = MarkRow(choice, p);
            }
            // Past p no back link was passed at the position.
            row = MarkRow(choice, p + 1);
        } else if (!kResumed && MarksPlain(choice, p) && !MarkState(MarkRow(choice, p), p)) {
            return msFail;
        }
    }
    // The units scanned, charged once whichever way the repeat ends: those of one scan lie within the
    // input, so within 32 bits; counting and backing off together may pass them.
    int32_t scanned = 0;
    if (!kResumed) {
        // Greedy without marks at each position it counts all it may at once; otherwise its minimum.
        const bool all = greedy && !marksEach;
        const int32_t counted = CountRepeats(operand, p, all ? max : min);
        scanned = counted * step;
        if (counted < min) {
            state.stepsLeft -= scanned;
            return msFail;
        }
        k = all ? counted : min;
        if (greedy && marksEach) {
            int32_t last = -1;
            for (;;) {
                if ((k > 0 || plainHere) && !MarkState(k > 0 ? row : rowHere, p + k))
                    break;
                last = k;
                if (k >= max || CountRepeats(operand, p + k, 1) < 1)
                    break;
                ++k;
            }
            scanned += k - min;
            if (last < 0) {
                state.stepsLeft -= scanned;
                return msFail;
            }
            k = last;
        }
    } else if (greedy) {
        --k;
    }
    if (greedy) {
        const int32_t from = k;
        while (k >= min && !LiteralFits(state, next, p + k * step))
            --k;
        state.stepsLeft -= int64_t(scanned) + (from - k);
        if (k < min)
            return msFail;
        if (k > min && !Push(kGreedyRepeat, at, p, k))
            return msAbort;
    } else {
        for (bool advance = kResumed;; advance = true) {
            if (advance) {
                if (k >= max || CountRepeats(operand, p + k * step, 1) < 1) {
                    state.stepsLeft -= scanned;
                    return msFail;
                }
                ++k;
                scanned += step;
            }
            if (marksEach && (k > 0 || plainHere) && !MarkState(k > 0 ? row : rowHere, p + k)) {
                state.stepsLeft -= scanned;
                return msFail;
            }
            if (LiteralFits(state, next, p + k * step))
                break;
        }
        state.stepsLeft -= scanned;
        if (k < max && !Push(kLazyRepeat, at, p, k))
            return msAbort;
    }
    state.pos = p + k * step;
    state.node = next;
    return msJumped;
}

// The loops built with a counter: entering one, and the loop node that decides whether another
// iteration runs.
template <typename Traits>
template <bool kMarks>
inline typename TRegExprEngine<Traits>::TMatchStep TRegExprEngine<Traits>::MatchLoop(uint32_t op, TMatchState& state)
{
    using namespace regexpr_detail;
    if (op == opLoopEntry) {
        const TUnit* loop = NextOf(state.node);
        if (loop == nullptr) {
            Error(reeChainWithoutEnd);
            return msAbort;
        }
        if (!Push(kUndoLoopDepth, 0, 0, m_loopDepth))
            return msAbort;
        if (++m_loopDepth > kMaxOpenLoops) {
            Error(reeLoopsTooDeep);
            return msFail;
        }
        const int32_t slot = m_slotOf[size_t(loop - state.program)];
        if (!Push(kUndoLoopCount, slot, 0, m_loopCount[size_t(slot)])
            || !Push(kUndoLoopIterStart, slot, 0, m_loopIterStart[size_t(slot)]))
            return msAbort;
        m_loopCount[size_t(slot)] = 0;
        m_loopIterStart[size_t(slot)] = -1;
        state.node = loop;
        return msJumped;
    }
    if (m_loopDepth <= 0) {
        Error(reeLoopWithoutEntry);
        return msFail;
    }
    if (kMarks && !MarkVisit(state))
        return msFail;
    const TUnit* const loop = state.node;
    const int32_t at = int32_t(loop - state.program);
    const int32_t slot = m_slotOf[size_t(at)];
    const int32_t min = ReadInt(loop + kHeader<TUnit>);
    const int32_t max = ReadInt(loop + kHeader<TUnit> + kIntUnits<TUnit>);
    const int32_t k = m_loopCount[size_t(slot)];
    // An optional iteration that consumed nothing would only come round again: the loop ends here
    // and the rest of the pattern is tried with what the iteration captured. It offers no further
    // iteration, and backtracking into the iteration still finds its other ways.
    if (k > min && m_loopIterStart[size_t(slot)] == state.pos)
        return LeaveLoop() ? msNext : msAbort;
    if (k < min)
        return EnterLoopBody(state, loop, slot, k + 1) ? msJumped : msAbort;
    if (op == opLoop && k < max)
        return Push(kLoopExit, at, state.pos, 0) && EnterLoopBody(state, loop, slot, k + 1) ? msJumped : msAbort;
    if (op == opLoopLazy && k < max && !Push(kLazyLoopBody, at, state.pos, 0))
        return msAbort;
    return LeaveLoop() ? msNext : msAbort;
}

// The nodes of alternations and of loops built from them, and the group marks.
template <typename Traits>
template <bool kMarks>
inline typename TRegExprEngine<Traits>::TMatchStep TRegExprEngine<Traits>::MatchStructure(
    uint32_t op, TMatchState& state)
{
    using namespace regexpr_detail;
    switch (op) {
    case opEmpty:
    case opComment:
        return msNext;
    case opBranch: {
        if (kMarks && !MarkVisit(state))
            return msFail;
        const TUnit* next = NextOf(state.node);
        if (next != nullptr && OpOf(next) == opBranch) {
            if (!Push(kAlternative, int32_t(next - state.program), state.pos, 0))
                return msAbort;
            // The repeating branch of x* notes where the iteration it begins starts (a back link
            // that comes round notes it itself).
            const int32_t slot = m_slotOf[size_t(state.node - state.program)];
            if (slot >= 0 && m_backPos[size_t(slot)] != state.pos) {
                if (!Push(kUndoBackPos, slot, 0, m_backPos[size_t(slot)]))
                    return msAbort;
                m_backPos[size_t(slot)] = state.pos;
            }
        }
        state.node += kHeader<TUnit>;
        return msJumped;
    }
    case opBack: {
        // An iteration of a branch-built loop that consumed nothing (it began where the back link
        // was last passed, or where x* noted its start) would only come round again: the loop ends
        // here, and the rest of the pattern is tried with what the iteration captured. Backtracking
        // into the iteration still finds its other ways, and then the loop's own way out.
        const int32_t slot = m_slotOf[size_t(state.node - state.program)];
        if (m_backPos[size_t(slot)] == state.pos) {
            const int32_t exit = m_backExit[size_t(slot)];
            if (exit < 0)
                return msFail;
            state.node = state.program + exit;
            return msJumped;
        }
        if (!Push(kUndoBackPos, slot, 0, m_backPos[size_t(slot)]))
            return msAbort;
        m_backPos[size_t(slot)] = state.pos;
        return msNext;
    }
    default:
        break;
    }
    if (op > opOpen && op <= uint32_t(opOpen + kGroupCount - 1)) {
        const uint32_t group = op - opOpen;
        if (!Push(kUndoGroupStart, int32_t(group), 0, m_groupStart[group]))
            return msAbort;
        m_groupStart[group] = state.pos;
        return msNext;
    }
    if (op > opClose && op <= uint32_t(opClose + kGroupCount - 1)) {
        const uint32_t group = op - opClose;
        if (!Push(kUndoGroupEnd, int32_t(group), 0, m_groupEnd[group]))
            return msAbort;
        m_groupEnd[group] = state.pos;
        return msNext;
    }
    Error(reeUnknownOpcode);
    return msAbort;
}

// Takes one entry of the stack: undoes a change, or takes an open choice (msJumped with the node and
// position to go on from). msFail when the entry leaves nothing to go on with (a change undone, a
// repeat with no count left), msAbort when the search must end.
template <typename Traits>
template <bool kMarks>
inline typename TRegExprEngine<Traits>::TMatchStep TRegExprEngine<Traits>::TakeEntry(
    const TBacktrackEntry& entry, TMatchState& state)
{
    using namespace regexpr_detail;
    switch (entry.kind) {
    case kUndoGroupStart:
        m_groupStart[size_t(entry.node)] = entry.count;
        return msFail;
    case kUndoGroupEnd:
        m_groupEnd[size_t(entry.node)] = entry.count;
        return msFail;
    case kUndoLoopCount:
        m_loopCount[size_t(entry.node)] = entry.count;
        return msFail;
    case kUndoLoopIterStart:
        m_loopIterStart[size_t(entry.node)] = entry.count;
        return msFail;
    case kUndoBackPos:
        m_backPos[size_t(entry.node)] = entry.count;
        return msFail;
    case kUndoLoopDepth:
        m_loopDepth = entry.count;
        return msFail;
    case kAlternative:
        state.node = state.program + entry.node;
        state.pos = entry.pos;
        return msJumped;
    case kGreedyRepeat:
        return MatchRepeat<kMarks, true>(true, state.program + entry.node, entry.pos, entry.count, state);
    case kLazyRepeat:
        return MatchRepeat<kMarks, true>(false, state.program + entry.node, entry.pos, entry.count, state);
    case kLoopExit:
        state.pos = entry.pos;
        if (!LeaveLoop())
            return msAbort;
        state.node = NextOf(state.program + entry.node);
        if (state.node == nullptr) {
            Error(reeChainWithoutEnd);
            return msAbort;
        }
        return msJumped;
    case kLazyLoopBody: {
        state.pos = entry.pos;
        const int32_t slot = m_slotOf[size_t(entry.node)];
        const int32_t count = m_loopCount[size_t(slot)] + 1;
        return EnterLoopBody(state, state.program + entry.node, slot, count) ? msJumped : msAbort;
    }
    default:
        return msAbort;
    }
}

// Undoes the changes down to the most recent open choice and takes it: msJumped with the node and
// position to go on from, msFail when no choice is left, msAbort when the search must end (its step
// budget or its stack ran out).
template <typename Traits>
template <bool kMarks>
inline typename TRegExprEngine<Traits>::TMatchStep TRegExprEngine<Traits>::Backtrack(TMatchState& state)
{
    using namespace regexpr_detail;
    for (;;) {
        if (m_top == 0) {
            // An attempt that fails with no choice left may have overspent the budget by what it
            // scanned.
            if (__builtin_expect(state.stepsLeft < 0, false))
                state.stepsLeft = Refill(state.stepsLeft);
            return state.stepsLeft >= 0 ? msFail : msAbort;
        }
        const TBacktrackEntry entry = m_stack[--m_top];
        // Taking an open choice is one step of the search's budget (kUnitsPerStep units); undoing a
        // change is not.
        if (entry.kind < kUndoGroupStart && __builtin_expect((state.stepsLeft -= kUnitsPerStep) < 0, false)) {
            state.stepsLeft = Refill(state.stepsLeft);
            if (state.stepsLeft < 0)
                return msAbort;
            // Only here can the marks come on, so the loop without them checks nothing after a
            // jump: this backtrack ends out of line, and its jump says so. By value, so that the
            // loop's own state never has its address taken.
            if (!kMarks && m_marksOn) {
                const THandOver moved = TakeAfterMarksOn(entry, state.node, state.pos, state.stepsLeft);
                state.node = moved.node;
                state.pos = moved.pos;
                state.stepsLeft = moved.stepsLeft;
                return moved.step;
            }
        }
        const TMatchStep step = TakeEntry<kMarks>(entry, state);
        if (step != msFail)
            return step;
    }
}

// The rest of a backtrack in the loop without the marks, once they came on in it: as that loop would
// take it, but a jump says msMarksOn, so that the attempt goes on in the loop with them.
template <typename Traits>
typename TRegExprEngine<Traits>::THandOver TRegExprEngine<Traits>::TakeAfterMarksOn(
    TBacktrackEntry entry, const TUnit* node, int32_t pos, int64_t stepsLeft)
{
    const TUnit* const program = m_program.data();
    TMatchState state { node, pos, stepsLeft, program, m_text, m_inputLength };
    TMatchStep step = TakeEntry<false>(entry, state);
    if (step == msFail)
        step = Backtrack<false>(state);
    return { state.node, state.stepsLeft, state.pos, step == msJumped ? msMarksOn : step };
}

// Hands a node to the helper of its opcode's family. Every opcode has a case of its own, so that the
// helper is inlined with its opcode known and a node costs one jump, not one to find the family and
// another to find the opcode in it.
template <typename Traits>
template <bool kMarks>
inline typename TRegExprEngine<Traits>::TMatchStep TRegExprEngine<Traits>::MatchNode(uint32_t op, TMatchState& state)
{
    switch (op) {
    case opEnd:
        return msMatched;
    // The assertions.
    case opTextStart:
        return AssertionHolds(op, state) ? msNext : msFail;
    case opTextEnd:
        return AssertionHolds(op, state) ? msNext : msFail;
    case opLineStart:
        return AssertionHolds(op, state) ? msNext : msFail;
    case opLineEnd:
        return AssertionHolds(op, state) ? msNext : msFail;
    case opWordBoundary:
        return AssertionHolds(op, state) ? msNext : msFail;
    case opNotWordBoundary:
        return AssertionHolds(op, state) ? msNext : msFail;
    // The nodes that consume units.
    case opAnyChar:
        return MatchUnits(op, state);
    case opAnyInLine:
        return MatchUnits(op, state);
    case opLiteral:
        return MatchUnits(op, state);
    case opLiteralCI:
        return MatchUnits(op, state);
    case opDigit:
        return MatchUnits(op, state);
    case opNonDigit:
        return MatchUnits(op, state);
    case opInSet:
        return MatchUnits(op, state);
    case opNotInSet:
        return MatchUnits(op, state);
    case opInSetCI:
        return MatchUnits(op, state);
    case opNotInSetCI:
        return MatchUnits(op, state);
    case opWordChar:
        return MatchUnits(op, state);
    case opNonWordChar:
        return MatchUnits(op, state);
    case opSpaceChar:
        return MatchUnits(op, state);
    case opNonSpaceChar:
        return MatchUnits(op, state);
    case opInTinySet:
        return MatchUnits(op, state);
    case opNotInTinySet:
        return MatchUnits(op, state);
    case opInFullSet:
        return MatchUnits(op, state);
    case opBackRef:
        return MatchUnits(op, state);
    case opBackRefCI:
        return MatchUnits(op, state);
    // The counting repeats.
    case opStar:
        return MatchRepeat<kMarks, false>(true, state.node, state.pos, 0, state);
    case opPlus:
        return MatchRepeat<kMarks, false>(true, state.node, state.pos, 0, state);
    case opBraces:
        return MatchRepeat<kMarks, false>(true, state.node, state.pos, 0, state);
    case opStarLazy:
        return MatchRepeat<kMarks, false>(false, state.node, state.pos, 0, state);
    case opPlusLazy:
        return MatchRepeat<kMarks, false>(false, state.node, state.pos, 0, state);
    case opBracesLazy:
        return MatchRepeat<kMarks, false>(false, state.node, state.pos, 0, state);
    // The counted loops.
    case opLoopEntry:
        return MatchLoop<kMarks>(op, state);
    case opLoop:
        return MatchLoop<kMarks>(op, state);
    case opLoopLazy:
        return MatchLoop<kMarks>(op, state);
    // Alternatives, the loops built from them, empty nodes; the group marks come by default.
    case opBranch:
        return MatchStructure<kMarks>(op, state);
    case opBack:
        return MatchStructure<kMarks>(op, state);
    case opEmpty:
        return MatchStructure<kMarks>(op, state);
    case opComment:
        return MatchStructure<kMarks>(op, state);
    default:
        return MatchStructure<kMarks>(op, state);
    }
}

// The matcher: each node is handled by the helper of its family, which says whether the match goes
// on with the node's successor, goes on at a node it chose, fails (then the most recent open choice
// is taken), ends the search, or has reached the program's end.
// The loop is built twice: without the marks, so that a search that never needs them pays nothing
// for them, and with them, out of line (RunWithMarks), so that the loop without them is laid out on
// its own. The marks come on when the budget runs out, which only a failure finds (Backtrack); the
// loop without them then hands the attempt to the other, at the node it jumped to.
template <typename Traits>
template <bool kMarks>
inline typename TRegExprEngine<Traits>::TMatchStep TRegExprEngine<Traits>::RunMatch(TMatchState& state)
{
    using namespace regexpr_detail;
    for (;;) {
        TMatchStep step = MatchNode<kMarks>(OpOf(state.node), state);
        if (step == msNext) {
            state.node = NextOf(state.node);
            if (state.node != nullptr)
                continue;
            Error(reeChainWithoutEnd);
            return msAbort;
        }
        if (step == msFail)
            step = Backtrack<kMarks>(state);
        if (step != msJumped)
            return step;
    }
}

template <typename Traits>
typename TRegExprEngine<Traits>::THandOver TRegExprEngine<Traits>::RunWithMarks(
    const TUnit* node, int32_t pos, int64_t stepsLeft)
{
    const TUnit* const program = m_program.data();
    TMatchState state { node, pos, stepsLeft, program, m_text, m_inputLength };
    const TMatchStep step = RunMatch<true>(state);
    return { state.node, state.stepsLeft, state.pos, step };
}

template <typename Traits> bool TRegExprEngine<Traits>::TryMatchAt(int32_t start)
{
    using namespace regexpr_detail;
    const TUnit* const program = m_program.data();
    TMatchState state { program + 1, start, m_stepsLeft, program, m_text, m_inputLength };
    m_top = 0;
    TMatchStep step = msMarksOn;
    if (__builtin_expect(!m_marksOn, true))
        step = RunMatch<false>(state);
    if (step == msMarksOn) {
        const THandOver out = RunWithMarks(state.node, state.pos, state.stepsLeft);
        state.pos = out.pos;
        state.stepsLeft = out.stepsLeft;
        step = out.step;
    }
    // The search's next attempt goes on with the budget this one left.
    m_stepsLeft = state.stepsLeft;
    if (step == msMatched) {
        m_groupStart[0] = start;
        m_groupEnd[0] = state.pos;
        m_top = 0;
        return true;
    }
    return step == msAbort ? AbortSearch() : false;
}

// Both engines are instantiated here: the 8-bit one on bytes and the UTF-16 one on code units. The
// matcher's helpers live inside TryMatchAt and need no instances of their own.
using TEngineA = TRegExprEngine<TRegExprTraitsA>;
using TEngineW = TRegExprEngine<TRegExprTraitsW>;

template void TEngineA::ClearMatches();
template void TEngineA::RefreshCharTables();
template bool TEngineA::InLineSeparators(TUnit) const;
template bool TEngineA::IsWordUnit(TUnit) const;
template bool TEngineA::InUnitClass(uint32_t, const TUnit*, TUnit) const;
template bool TEngineA::PrepareProgram();
template bool TEngineA::Exec(TStringView);
template bool TEngineA::ExecInPlace(const TString&);
template bool TEngineA::ExecNext();
template int32_t TEngineA::ScanFirstChar(const TUnit*, int32_t, int32_t) const;
template bool TEngineA::ExecFrom(int64_t);
template int32_t TEngineA::GetMatchPos(int32_t) const;
template int32_t TEngineA::GetMatchLen(int32_t) const;
template bool TEngineA::GrowStack();
template bool TEngineA::SwitchMarksOn();
template bool TEngineA::OutOfSteps(int64_t&);
template int64_t TEngineA::Refill(int64_t);
template bool TEngineA::MarksPlain(int32_t, int32_t) const;
template int64_t TEngineA::MarkRow(int32_t, int32_t) const;
template int32_t TEngineA::CountRepeats(const TUnit*, int32_t, int32_t);
template TEngineA::THandOver TEngineA::TakeAfterMarksOn(TBacktrackEntry, const TUnit*, int32_t, int64_t);
template TEngineA::THandOver TEngineA::RunWithMarks(const TUnit*, int32_t, int64_t);
template bool TEngineA::TryMatchAt(int32_t);

template void TEngineW::ClearMatches();
template void TEngineW::RefreshCharTables();
template bool TEngineW::InLineSeparators(TUnit) const;
template bool TEngineW::IsWordUnit(TUnit) const;
template bool TEngineW::InUnitClass(uint32_t, const TUnit*, TUnit) const;
template bool TEngineW::PrepareProgram();
template bool TEngineW::Exec(TStringView);
template bool TEngineW::ExecInPlace(const TString&);
template bool TEngineW::ExecNext();
template int32_t TEngineW::ScanFirstChar(const TUnit*, int32_t, int32_t) const;
template bool TEngineW::ExecFrom(int64_t);
template int32_t TEngineW::GetMatchPos(int32_t) const;
template int32_t TEngineW::GetMatchLen(int32_t) const;
template bool TEngineW::GrowStack();
template bool TEngineW::SwitchMarksOn();
template bool TEngineW::OutOfSteps(int64_t&);
template int64_t TEngineW::Refill(int64_t);
template bool TEngineW::MarksPlain(int32_t, int32_t) const;
template int64_t TEngineW::MarkRow(int32_t, int32_t) const;
template int32_t TEngineW::CountRepeats(const TUnit*, int32_t, int32_t);
template TEngineW::THandOver TEngineW::TakeAfterMarksOn(TBacktrackEntry, const TUnit*, int32_t, int64_t);
template TEngineW::THandOver TEngineW::RunWithMarks(const TUnit*, int32_t, int64_t);
template bool TEngineW::TryMatchAt(int32_t);

} // namespace rs
