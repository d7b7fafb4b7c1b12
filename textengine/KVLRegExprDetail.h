// Internals shared by the stages of the regular-expression engine (compiler, optimiser, matcher and
// substitution): the layout of program nodes, the kinds of backtracking entries, and small helpers on
// code units. Only the engine's own sources include this header; everyone else includes
// KVLRegExprEngine.h or the header of one engine.
#pragma once

#include "textengine/KVLRegExprEngine.h"

#include <cstring>
#include <limits>
#include <type_traits>

namespace rs {
namespace regexpr_detail {

    // Flags that a parsed element, piece, sequence or alternation passes up to its caller.
    constexpr int kHasWidth = 1; // always consumes at least one character
    constexpr int kSimple = 2; // matches exactly one repetition unit
    constexpr int kStartsWithRepeat = 4;

    // Kinds of backtracking entries: open choices first, then changes to undo.
    enum : uint32_t {
        kAlternative, // try the alternative at node, from pos
        kGreedyRepeat, // a counting repeat at node that began at pos and now holds count repeats
        kLazyRepeat, // likewise, for a non-greedy repeat that may take one more
        kLoopExit, // leave the greedy loop at node, at pos
        kLazyLoopBody, // run one more iteration of the non-greedy loop at node, from pos
        kUndoGroupStart, // node: group, count: old value
        kUndoGroupEnd,
        kUndoLoopCount, // node: loop slot, count: old value
        kUndoLoopIterStart,
        kUndoBackPos, // node: back-link slot, count: old value
        kUndoLoopDepth, // count: old value
    };

    constexpr size_t kInitialBacktrackEntries = 64;
    // Offsets into programs and inputs are 32-bit; larger programs are refused, larger inputs too.
    constexpr int64_t kMaxProgramSize = int64_t(1) << 30;
    constexpr size_t kMaxInputLength = size_t(std::numeric_limits<int32_t>::max()) - 2;

    template <typename TUnit> constexpr int64_t kIntUnits = 4 / int64_t(sizeof(TUnit));
    template <typename TUnit> constexpr int64_t kHeader = 1 + kIntUnits<TUnit>;

    template <typename TUnit> [[nodiscard]] inline uint32_t Code(TUnit c)
    {
        return static_cast<std::make_unsigned_t<TUnit>>(c);
    }

    template <typename TUnit> [[nodiscard]] inline int32_t ReadInt(const TUnit* at)
    {
        int32_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }

    template <typename TUnit> inline void WriteInt(TUnit* at, int32_t value) { std::memcpy(at, &value, sizeof value); }

    template <typename TUnit> [[nodiscard]] inline uint32_t OpOf(const TUnit* node) { return Code(node[0]); }

    template <typename TUnit> [[nodiscard]] inline const TUnit* NextOf(const TUnit* node)
    {
        const int32_t offset = ReadInt(node + 1);
        return offset == 0 ? nullptr : node + offset;
    }

    template <typename TUnit> [[nodiscard]] inline size_t UnitLength(const TUnit* text)
    {
        size_t n = 0;
        while (text[n] != 0)
            ++n;
        return n;
    }

    template <typename TUnit> [[nodiscard]] inline bool IsDigit(TUnit c) { return c >= TUnit('0') && c <= TUnit('9'); }

    template <typename TUnit> [[nodiscard]] inline int HexDigit(TUnit c)
    {
        if (c >= TUnit('0') && c <= TUnit('9'))
            return int(c - TUnit('0'));
        if (c >= TUnit('a') && c <= TUnit('f'))
            return int(c - TUnit('a')) + 10;
        if (c >= TUnit('A') && c <= TUnit('F'))
            return int(c - TUnit('A')) + 10;
        return -1;
    }

    template <typename TUnit> [[nodiscard]] inline bool IsMeta(TUnit c)
    {
        switch (Code(c)) {
        case '^':
        case '$':
        case '.':
        case '[':
        case '(':
        case ')':
        case '|':
        case '?':
        case '+':
        case '*':
        case '\\':
        case '{':
            return true;
        default:
            return false;
        }
    }

    // Layout characters that the extended syntax ignores outside sets.
    template <typename TUnit> [[nodiscard]] inline bool IsLayout(TUnit c)
    {
        return c == TUnit(' ') || c == TUnit('\t') || c == TUnit('\n') || c == TUnit('\r');
    }

    // Bytes of a program node's full-set operand; only the 8-bit engine has full sets.
    template <typename TUnit> [[nodiscard]] inline bool FullSetHas(const TUnit* set, uint32_t code)
    {
        return code < 256 && ((Code(set[code >> 3]) >> (code & 7)) & 1) != 0;
    }

} // namespace regexpr_detail

// Every stage folds case through the toggle; defined here so that the matcher's comparisons inline it.
template <typename Traits> inline typename TRegExprEngine<Traits>::TUnit TRegExprEngine<Traits>::Toggle(TUnit c) const
{
    const uint32_t code = regexpr_detail::Code(c);
    if (code < 256)
        return m_toggleTable[code];
    return m_caseToggle ? m_caseToggle(c) : Traits::DefaultToggle(c);
}

// The screen's unit test; defined here, as the optimiser tables it and the search runs it inline.
template <typename Traits> inline bool TRegExprEngine<Traits>::ScreenPasses(const TUnit* node, TUnit c) const
{
    using namespace regexpr_detail;
    const TUnit* const operand = node + kHeader<TUnit>;
    switch (OpOf(node)) {
    case opLiteral:
        return c == operand[0];
    case opLiteralCI:
        return EqualCI(c, operand[0]);
    case opDigit:
        return IsDigit(c);
    case opNonDigit:
        return !IsDigit(c);
    case opInTinySet:
        return c == operand[0] || c == operand[1] || c == operand[2];
    case opNotInTinySet:
        return c != operand[0] && c != operand[1] && c != operand[2];
    default:
        return InUnitClass(OpOf(node), operand, c);
    }
}

} // namespace rs
