// Member definitions of the regular-expression engine template. Only the units that instantiate an
// engine (one per character width) include this file; everyone else includes KVLRegExprEngine.h.
#pragma once

#include "textengine/KVLRegExprEngine.h"
#include "textengine/KVLRegExprErrors.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rs {
namespace regexpr_detail {

    // Flags that a parsed element, piece, sequence or alternation passes up to its caller.
    constexpr int kHasWidth = 1; // always consumes at least one character
    constexpr int kSimple = 2; // matches exactly one repetition unit
    // Set on a sequence whose first piece is a repeat that may match more than once ('*', '+', or
    // braces with a maximum above zero; a '?' leaves it clear). ComputeOptimisations then searches
    // the top-level chain for the longest literal to demand in the input.
    constexpr int kStartsWithRepeat = 4;

    // Kinds of backtracking entries: open choices first, then changes to undo.
    enum : uint32_t {
        // Entries from kAlternative to kLazyLoopBody resume matching when the failure loop in
        // TryMatchAt pops them. The kUndo entries only put back a saved value, and the loop pops
        // on past them. Every change to group, loop or back-link state pushes its undo entry
        // first, so popping down to an open choice restores the state that choice saw.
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

    // Size the backtracking stack takes on its first search; Push then doubles it, up to
    // m_maxBacktrackEntries.
    constexpr size_t kInitialBacktrackEntries = 64;
    // Offsets into programs and inputs are 32-bit; larger programs are refused, larger inputs too.
    constexpr int64_t kMaxProgramSize = int64_t(1) << 30;
    // Two below the int32 maximum, so that values derived from a length stay within int32_t. Two
    // such values are the offset length + 1, which ExecFrom still accepts, and the offset end + 2,
    // which ExecNext can pass after an empty match at the end.
    constexpr size_t kMaxInputLength = size_t(std::numeric_limits<int32_t>::max()) - 2;

    // Program units that one int32 occupies: 4 with 8-bit units, 2 with 16-bit units, 1 with
    // 32-bit units.
    template <typename TUnit> constexpr int64_t kIntUnits = 4 / int64_t(sizeof(TUnit));
    // Units of a node header: the opcode unit followed by the int32 offset to the next node. That
    // is 5 units with 8-bit units and 2 with 32-bit units.
    template <typename TUnit> constexpr int64_t kHeader = 1 + kIntUnits<TUnit>;

    // Reads a unit through its unsigned type, so a signed char holding -1 gives 255 rather than a
    // negative code. Every table lookup and opcode comparison goes through this.
    template <typename TUnit> [[nodiscard]] inline uint32_t Code(TUnit c)
    {
        return static_cast<std::make_unsigned_t<TUnit>>(c);
    }

    // The int32 fields sit at arbitrary unit offsets inside the program, so they are copied
    // byte-wise instead of read through an int32_t pointer, which could be misaligned.
    template <typename TUnit> [[nodiscard]] inline int32_t ReadInt(const TUnit* at)
    {
        int32_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }

    template <typename TUnit> inline void WriteInt(TUnit* at, int32_t value) { std::memcpy(at, &value, sizeof value); }

    template <typename TUnit> [[nodiscard]] inline uint32_t OpOf(const TUnit* node) { return Code(node[0]); }

    // The next-node field is an offset relative to the node itself and may be negative for back
    // links. 0 marks the end of a chain, so a freshly emitted node, whose field EmitNode writes as
    // 0, ends its chain until SetNext links it.
    template <typename TUnit> [[nodiscard]] inline const TUnit* NextOf(const TUnit* node)
    {
        const int32_t offset = ReadInt(node + 1);
        return offset == 0 ? nullptr : node + offset;
    }

    // Length of a NUL-terminated operand such as a literal text or a member list; NumberSlots and
    // ComputeOptimisations use it to step over such operands.
    template <typename TUnit> [[nodiscard]] inline size_t UnitLength(const TUnit* text)
    {
        size_t n = 0;
        while (text[n] != 0)
            ++n;
        return n;
    }

    template <typename TUnit> [[nodiscard]] inline bool IsDigit(TUnit c) { return c >= TUnit('0') && c <= TUnit('9'); }

    // Value 0 to 15 of a hexadecimal digit of either case, or -1 for any other unit.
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

    // The characters that end a literal run in ParseElement. '}', ']' and '-' are not among them,
    // so outside sets they are ordinary literal characters.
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
        // With 8-bit units the set is 32 units of 8 bits each: code 65 is bit 1 of unit 8. Codes
        // of 256 and more are never members.
        return code < 256 && ((Code(set[code >> 3]) >> (code & 7)) & 1) != 0;
    }

    // Inputs from this length on are copied with streaming stores.
    constexpr size_t kStreamingCopyMinLength = size_t(32) << 20;

    // Copies the input up to its first NUL in one pass and gives the number of units copied. With a
    // needle (the literal that begins every match), the same pass notes each position where the
    // needle stands in the copied text, up to maxHits; more clears hits and sets overflowed.
    template <typename TUnit>
    size_t CopyInput(TUnit* out, const TUnit* in, size_t size, const TUnit* needle, size_t needleLength,
        std::vector<int32_t>* hits, size_t maxHits, bool& overflowed)
    {
        // Called only where the needle's first unit already stands (and, in the vector loop, its
        // last unit too). It checks that the whole needle fits before size and compares the rest
        // against the source, not the copy. On the hit that would go past maxHits, the list is
        // emptied and hits set to null, so the rest of the pass only copies.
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
#if defined(__SSE2__)
        // The vector path handles 8-bit units only; wider units go through the plain loop below
        // for the whole input.
        if constexpr (sizeof(TUnit) == 1) {
            const __m128i zero = _mm_setzero_si128();
            // Candidates are where the needle's first and last units both stand, sixteen at a time.
            const size_t lastOffset = needle != nullptr ? needleLength - 1 : 0;
            // Without a needle, hits is null and the comparison masks are never used, so the
            // broadcast value does not matter.
            const __m128i first = _mm_set1_epi8(char(needle != nullptr ? needle[0] : 0));
            const __m128i last = _mm_set1_epi8(char(needle != nullptr ? needle[lastOffset] : 0));
            // A copy far larger than the caches is written past them: the stores then need not read
            // the old content of the buffer first, which is a third of the memory traffic otherwise.
            const bool stream = size >= kStreamingCopyMinLength && (reinterpret_cast<uintptr_t>(out) & 15) == 0;
            for (; i + 16 <= size; i += 16) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
                if (_mm_movemask_epi8(_mm_cmpeq_epi8(block, zero)) != 0)
                    break; // the NUL is in this block: the plain loop below finds it
                if (stream)
                    _mm_stream_si128(reinterpret_cast<__m128i*>(out + i), block);
                else
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), block);
                if (hits == nullptr)
                    continue;
                // Bit j is set where in[i + j] equals the needle's first unit. Example with needle
                // "abc": lastOffset is 2, and after the second compare bit j survives only where
                // in[i + j] is 'a' and in[i + j + 2] is 'c'.
                unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, first)));
                // The second load is made only when it stays inside size; otherwise the first-unit
                // mask alone is used and noteHit does the full compare.
                if (mask != 0 && i + lastOffset + 16 <= size) {
                    const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + lastOffset));
                    mask &= unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(ends, last)));
                }
                // Clearing the lowest set bit each turn visits the candidates from low to high, so
                // hits stay in ascending order, which the lower_bound in ExecFrom needs.
                for (; mask != 0; mask &= mask - 1)
                    noteHit(i + size_t(__builtin_ctz(mask)));
            }
            if (stream)
                _mm_sfence(); // the streamed stores reach memory before the search reads them
        }
#endif
        // Carries on from wherever the vector loop stopped: at a block holding the NUL, with fewer
        // than 16 units left, or at 0 without SSE2. Each unit before the end is copied once, and
        // the result is the length up to the first NUL or size.
        for (; i < size && in[i] != 0; ++i) {
            out[i] = in[i];
            if (hits != nullptr && in[i] == needle[0])
                noteHit(i);
        }
        return i;
    }

} // namespace regexpr_detail

// ---------------------------------------------------------------------------------------------------
// Creation, settings and modifiers

template <typename Traits>
TRegExprEngine<Traits>::TRegExprEngine()
    : SpaceCharList(Traits::DefaultSpaceCharList())
    , WordCharList(Traits::DefaultWordCharList())
    , LineSeparatorList(Traits::DefaultLineSeparatorList())
    , m_toggleTable(Traits::DefaultToggleTable())
{
    // i off, r on, s on, g on, m off, x off.
    m_modifiers = (1 << (rmodR - 1)) | (1 << (rmodS - 1)) | (1 << (rmodG - 1));
    // Both calls run after the initializer list has set the lists. ClearMatches leaves every group
    // at -1, so GetMatchPos and GetMatchLen report no match before the first search.
    SetLinePairedSeparator(Traits::DefaultLinePairedSeparator());
    ClearMatches();
}

template <typename Traits> void TRegExprEngine<Traits>::SetExpression(TStringView expression)
{
    // Setting the same expression again keeps the compiled program. Any other value drops it, and
    // an empty one leaves no expression, so a later Compile reports reeNoExpression.
    if (m_compiled && m_hasExpression && expression == TStringView(m_expression))
        return;
    m_compiled = false;
    m_expression.clear();
    m_hasExpression = false;
    ClearProgram();
    if (!expression.empty()) {
        m_expression.assign(expression);
        m_hasExpression = true;
    }
}

template <typename Traits> void TRegExprEngine<Traits>::SetModifier(int32_t number, bool value)
{
    // A modifier number maps to bit number - 1 of m_modifiers; an out-of-range number only records
    // an error. A changed set of modifiers makes PrepareProgram recompile before the next search.
    if (number < rmodI || number > rmodX) {
        Error(reeModifierOutOfRange);
        return;
    }
    const int32_t mask = 1 << (number - 1);
    m_modifiers = value ? (m_modifiers | mask) : (m_modifiers & ~mask);
}

// Applies a modifier string to modifiers: letters before a '-' set their bit, letters after it
// clear it, and upper case counts as lower case. The bit is the letter's position in "irsgmx", so
// "i-x" sets bit 0 and clears bit 5. An unknown letter returns false at once, with the letters
// before it already applied.
template <typename Traits> bool TRegExprEngine<Traits>::ParseModifiers(TStringView text, int32_t& modifiers)
{
    static constexpr char kLetters[] = "irsgmx";
    bool on = true;
    for (const TUnit unit : text) {
        const uint32_t c = regexpr_detail::Code(unit);
        if (c == '-') {
            on = false;
            continue;
        }
        const uint32_t lower = (c >= 'A' && c <= 'Z') ? c + 32 : c;
        const char* letter = lower < 128 ? std::strchr(kLetters, int(lower)) : nullptr;
        // strchr also finds the terminating NUL of kLetters, so a NUL unit has to be rejected here
        // explicitly.
        if (letter == nullptr || lower == 0)
            return false;
        const int32_t mask = 1 << int32_t(letter - kLetters);
        modifiers = on ? (modifiers | mask) : (modifiers & ~mask);
    }
    return true;
}

// Accepts two different units as the pair, or an empty view to drop it; anything else only records
// an error and leaves the pair as it was. The program is dropped only when the pair really
// changes, because ParseElement compiles '^' and '$' differently depending on whether a pair is
// set.
template <typename Traits> void TRegExprEngine<Traits>::SetLinePairedSeparator(TStringView pair)
{
    if (pair.size() == 2) {
        if (pair[0] == pair[1]) {
            Error(reeBadLinePairedSeparator);
            return;
        }
        if (!m_pairSet || pair[0] != m_pairHead || pair[1] != m_pairTail) {
            m_pairSet = true;
            m_pairHead = pair[0];
            m_pairTail = pair[1];
            ClearProgram();
        }
    } else if (pair.empty()) {
        if (m_pairSet) {
            m_pairSet = false;
            m_pairHead = 0;
            m_pairTail = 0;
            ClearProgram();
        }
    } else {
        Error(reeBadLinePairedSeparator);
    }
}

template <typename Traits> typename TRegExprEngine<Traits>::TString TRegExprEngine<Traits>::LinePairedSeparator() const
{
    if (!m_pairSet)
        return {};
    return TString { m_pairHead, m_pairTail };
}

// An empty callback restores the default table. Otherwise the table for codes 0 to 255 is filled
// from the callback once, so Toggle calls it only for codes of 256 and more.
template <typename Traits> void TRegExprEngine<Traits>::SetCaseToggle(TCaseToggle toggle)
{
    m_caseToggle = std::move(toggle);
    if (!m_caseToggle) {
        m_toggleTable = Traits::DefaultToggleTable();
        return;
    }
    for (uint32_t c = 0; c < 256; ++c)
        m_toggleTable[c] = m_caseToggle(TUnit(c));
}

template <typename Traits> typename TRegExprEngine<Traits>::TUnit TRegExprEngine<Traits>::Toggle(TUnit c) const
{
    const uint32_t code = regexpr_detail::Code(c);
    if (code < 256)
        return m_toggleTable[code];
    return m_caseToggle ? m_caseToggle(c) : Traits::DefaultToggle(c);
}

// A view into the compiled program of the literal ComputeOptimisations chose. It is empty when
// there is no such literal or no program, and it stays valid only until the program is dropped or
// rebuilt.
template <typename Traits> typename TRegExprEngine<Traits>::TStringView TRegExprEngine<Traits>::MustText() const
{
    if (m_mustText < 0 || m_program.empty())
        return {};
    return TStringView(m_program.data() + m_mustText, size_t(m_mustLength));
}

// ---------------------------------------------------------------------------------------------------
// Errors

template <typename Traits> void TRegExprEngine<Traits>::Error(int32_t code)
{
    // Records the error and returns; callers must stop on their own. The position is reported only
    // while an expression is being parsed, as the parse position at the moment of failure;
    // otherwise it is 0.
    ErrorFree = false;
    LastErrorMsg = Traits::ToUtf8(ErrorMsg(code));
    LastErrorPos = m_compiling && m_expr != nullptr ? int32_t(m_pos) : 0;
}

template <typename Traits> typename TRegExprEngine<Traits>::TString TRegExprEngine<Traits>::ErrorMsg(int32_t code) const
{
    return Traits::FromUtf8(RegExprErrorMsg(code, MsgLanguage));
}

// ---------------------------------------------------------------------------------------------------
// Compiler: emitting units. In the sizing pass nothing is written and links are not made; every
// offset is computed all the same, so both passes take the same decisions.

template <typename Traits> int64_t TRegExprEngine<Traits>::EmitNode(uint8_t opcode)
{
    // In the sizing pass only m_size advances. In the emitting pass m_program already holds
    // exactly the counted size, so every write is in range as long as both passes emit the same
    // units. The returned offset is how later calls refer to the node.
    const int64_t at = m_size;
    if (!m_sizing) {
        m_program[size_t(at)] = TUnit(opcode);
        regexpr_detail::WriteInt(m_program.data() + at + 1, 0);
    }
    m_size += regexpr_detail::kHeader<TUnit>;
    return at;
}

template <typename Traits> void TRegExprEngine<Traits>::EmitUnit(TUnit unit)
{
    if (!m_sizing)
        m_program[size_t(m_size)] = unit;
    ++m_size;
}

template <typename Traits> void TRegExprEngine<Traits>::EmitInt32(int32_t value)
{
    if (!m_sizing)
        regexpr_detail::WriteInt(m_program.data() + m_size, value);
    m_size += regexpr_detail::kIntUnits<TUnit>;
}

// Inserts a node of the given size in front of an emitted operand, which moves up.
template <typename Traits> void TRegExprEngine<Traits>::InsertNode(uint8_t opcode, int64_t at, int64_t size)
{
    // Moves the units from at to the current end up by size, zeroes the gap and writes the opcode,
    // so the new node's next field starts at 0. The move is sound because the operand is the piece
    // just parsed. ParseSequence links the previous piece to it only after ParseQuantified
    // returns, and the operand's inner links are relative, so moving it breaks nothing. The offset
    // at now names the new node.
    if (!m_sizing) {
        TUnit* prog = m_program.data();
        std::copy_backward(prog + at, prog + m_size, prog + m_size + size);
        std::fill(prog + at, prog + at + size, TUnit(0));
        prog[at] = TUnit(opcode);
    }
    m_size += size;
}

// Stored as target - node, so a target before the node gives a negative offset.
template <typename Traits> void TRegExprEngine<Traits>::SetNext(int64_t node, int64_t target)
{
    if (m_sizing)
        return;
    regexpr_detail::WriteInt(m_program.data() + node + 1, int32_t(target - node));
}

// Links the last node of the chain that starts at node to target.
template <typename Traits> void TRegExprEngine<Traits>::Tail(int64_t node, int64_t target)
{
    if (m_sizing)
        return;
    const TUnit* prog = m_program.data();
    const TUnit* scan = prog + node;
    while (const TUnit* next = regexpr_detail::NextOf(scan))
        scan = next;
    SetNext(scan - prog, target);
}

// Links the end of a branch's operand chain to target; nothing for other nodes.
template <typename Traits> void TRegExprEngine<Traits>::OpTail(int64_t node, int64_t target)
{
    if (m_sizing || regexpr_detail::OpOf(m_program.data() + node) != opBranch)
        return;
    Tail(node + regexpr_detail::kHeader<TUnit>, target);
}

// Wraps the operand in a counted loop: opLoopEntry, operand, opLoop or opLoopLazy.
template <typename Traits> void TRegExprEngine<Traits>::EmitLoop(int64_t operand, int32_t min, int32_t max, bool lazy)
{
    constexpr int64_t header = regexpr_detail::kHeader<TUnit>;
    InsertNode(opLoopEntry, operand, header);
    const int64_t loop = EmitNode(lazy ? opLoopLazy : opLoop);
    EmitInt32(min);
    EmitInt32(max);
    EmitInt32(int32_t(operand + header - loop));
    Tail(operand, loop);
    Tail(operand + header, loop);
}

// ---------------------------------------------------------------------------------------------------
// Compiler: the passes and the grammar

template <typename Traits> void TRegExprEngine<Traits>::ClearProgram()
{
    // Dropping the program also invalidates the prefix hit list, which holds positions found for
    // the old program's leading literal.
    m_program.clear();
    m_compiled = false;
    m_prefixHitsValid = false;
}

// The result is kept in m_compiled, which SetExpression reads to avoid recompiling the same text.
template <typename Traits> void TRegExprEngine<Traits>::Compile()
{
    if (!m_hasExpression) {
        Error(reeNoExpression);
        return;
    }
    m_compiled = CompileProgram(m_expression.c_str());
}

// Parses the expression twice with identical state. The sizing pass only counts units; the
// emitting pass allocates exactly that many zeroed units and writes them. Everything a pass reads
// is reset at its start (position, modifiers changed by inline groups, group counter, size), so
// both passes take the same decisions. A parse error in the sizing pass ends the compile before
// anything is allocated.
template <typename Traits> bool TRegExprEngine<Traits>::CompileProgram(const TUnit* expression)
{
    // 1. Free any previous program.
    m_program.clear();
    m_compiled = false;
    m_prefixHitsValid = false;
    if (expression == nullptr) {
        Error(reeNullArgument);
        return false;
    }
    // The modifiers the program is built with; PrepareProgram compares them with m_modifiers and
    // recompiles on a difference.
    m_programModifiers = m_modifiers;
    m_expr = expression;
    m_compiling = true;
    int flags = 0;
    bool ok = true;
    int64_t counted = 0;

    // 2. Sizing pass, 3. emitting pass.
    for (const bool sizing : { true, false }) {
        m_sizing = sizing;
        m_pos = 0;
        m_compileModifiers = m_modifiers;
        // Group numbering starts at 1 because group 0 is the whole match, which TryMatchAt records
        // at opEnd.
        m_groupCounter = 1;
        m_size = 0;
        if (!sizing)
            m_program.assign(size_t(counted), TUnit(0));
        // The mark occupies offset 0, so every program's first node is at offset 1; PrepareProgram
        // checks the mark before a search.
        EmitUnit(TUnit(kProgramMark));
        if (ParseAlternation(false, flags) < 0) {
            ok = false;
            break;
        }
        if (sizing) {
            // Refused before anything is allocated, so every offset in the program fits the 32-bit
            // next field.
            if (m_size > regexpr_detail::kMaxProgramSize) {
                Error(reeExpressionTooBig);
                ok = false;
                break;
            }
            counted = m_size;
        }
    }
    m_sizing = false;
    m_compiling = false;

    // 4. Search optimisations.
    if (ok) {
        // Slot numbers and search optimisations are computed from the finished program. The flags
        // used are those the emitting pass returned for the top-level alternation.
        NumberSlots();
        ok = ComputeOptimisations(flags);
    }
    m_expr = nullptr;
    if (!ok) {
        m_program.clear();
        return false;
    }
    return true;
}

// Emits the opening node first (for a group), then one opBranch per alternative linked through
// their next fields, then the closing node, which is opEnd at top level. Example for "a|b": the
// next links run Branch1 -> Branch2 -> End, Branch1's operand "a" links to End, and Branch2's
// operand "b" links to End. kHasWidth survives only if every alternative has width.
template <typename Traits> int64_t TRegExprEngine<Traits>::ParseAlternation(bool group, int& flags)
{
    using namespace regexpr_detail;
    const int32_t savedModifiers = m_compileModifiers;
    flags = kHasWidth;
    int64_t ret = -1;
    int32_t groupNumber = 0;
    if (group) {
        // Group numbers must stay below kGroupCount, the range the matcher accepts for opOpen + n
        // and opClose + n.
        if (m_groupCounter >= kGroupCount) {
            Error(reeTooManyBrackets);
            return -1;
        }
        groupNumber = m_groupCounter++;
        ret = EmitNode(uint8_t(opOpen + groupNumber));
    }

    int subFlags = 0;
    int64_t branch = ParseSequence(subFlags);
    if (branch < 0)
        return -1;
    if (ret >= 0)
        SetNext(ret, branch);
    else
        ret = branch;
    if ((subFlags & kHasWidth) == 0)
        flags &= ~kHasWidth;
    flags |= subFlags & kStartsWithRepeat;

    // The last branch is kept so that linking a long alternation stays linear.
    int64_t lastBranch = branch;
    while (Cur() == TUnit('|')) {
        ++m_pos;
        branch = ParseSequence(subFlags);
        if (branch < 0)
            return -1;
        SetNext(lastBranch, branch);
        lastBranch = branch;
        if ((subFlags & kHasWidth) == 0)
            flags &= ~kHasWidth;
        flags |= subFlags & kStartsWithRepeat;
    }

    const int64_t ender = EmitNode(group ? uint8_t(opClose + groupNumber) : uint8_t(opEnd));
    SetNext(lastBranch, ender);
    if (!m_sizing) {
        // Every alternative ends at the closing node.
        const TUnit* prog = m_program.data();
        // Walks ret, the branches, then the ender, whose next is still 0. OpTail links each
        // branch's last operand node to the ender and skips the opening and closing nodes. In the
        // sizing pass there are no links to walk.
        for (const TUnit* scan = prog + ret; scan != nullptr; scan = NextOf(scan))
            OpTail(scan - prog, ender);
    }

    if (group) {
        if (Cur() != TUnit(')')) {
            Error(reeUnmatchedBracket);
            return -1;
        }
        ++m_pos;
    } else if (Cur() != 0) {
        Error(Cur() == TUnit(')') ? reeUnmatchedBracketAtEnd : reeJunkOnEnd);
        return -1;
    }
    // An inline modifier group such as "(?i)" changes m_compileModifiers for the rest of the
    // enclosing group only; the value is restored here when the group ends.
    m_compileModifiers = savedModifiers;
    return ret;
}

// The opBranch node comes first and the pieces follow it directly, so its operand chain starts at
// ret + header even when a quantifier is later inserted before the first piece. Pieces are linked
// in order with Tail. An empty alternative gets an opEmpty node, so every branch operand has a
// node. kStartsWithRepeat is taken from the first piece only, kHasWidth from any piece.
template <typename Traits> int64_t TRegExprEngine<Traits>::ParseSequence(int& flags)
{
    using namespace regexpr_detail;
    flags = 0;
    const int64_t ret = EmitNode(opBranch);
    int64_t chain = -1;
    while (Cur() != 0 && Cur() != TUnit('|') && Cur() != TUnit(')')) {
        int subFlags = 0;
        const int64_t latest = ParseQuantified(subFlags);
        if (latest < 0)
            return -1;
        flags |= subFlags & kHasWidth;
        if (chain < 0)
            flags |= subFlags & kStartsWithRepeat;
        else
            Tail(chain, latest);
        chain = latest;
    }
    if (chain < 0)
        (void)EmitNode(opEmpty);
    return ret;
}

template <typename Traits> int64_t TRegExprEngine<Traits>::ParseQuantified(int& flags)
{
    using namespace regexpr_detail;
    constexpr int64_t header = kHeader<TUnit>;
    int subFlags = 0;
    const int64_t ret = ParseElement(subFlags);
    if (ret < 0)
        return -1;
    const TUnit op = Cur();
    if (op != TUnit('*') && op != TUnit('+') && op != TUnit('?') && op != TUnit('{')) {
        flags = subFlags;
        return ret;
    }

    int32_t min = 0;
    int32_t max = 0;
    size_t after = m_pos + 1; // the character after the quantifier
    if (op == TUnit('{')) {
        // A "{" is a quantifier only as '{n}', '{n,}' or '{n,m}'; otherwise it starts a literal.
        size_t q = m_pos + 1;
        const size_t minStart = q;
        while (IsDigit(m_expr[q]))
            ++q;
        const size_t minEnd = q;
        // A '{' without digits, or not followed by '}' or ',', is not a quantifier. The element is
        // returned as it is and the '{' stays at the parse position, where ParseElement reads it
        // as a literal. Example: "a{x" gives the literal "a" and then the literal "{x".
        if (minEnd == minStart || (m_expr[q] != TUnit('}') && m_expr[q] != TUnit(','))) {
            flags = subFlags;
            return ret;
        }
        size_t maxStart = minStart;
        size_t maxEnd = minEnd;
        bool unbounded = false;
        if (m_expr[q] == TUnit(',')) {
            ++q;
            maxStart = q;
            while (IsDigit(m_expr[q]))
                ++q;
            maxEnd = q;
            if (m_expr[q] != TUnit('}')) {
                flags = subFlags;
                return ret;
            }
            // "{2,}" has no digits after the comma and so becomes unbounded.
            unbounded = maxEnd == maxStart;
        }
        // Checked only after the braces are known to be a quantifier, so "(){x" still compiles as
        // a group followed by literals.
        if ((subFlags & kHasWidth) == 0) {
            Error(reeOperandCouldBeEmpty);
            return -1;
        }
        // More than 8 digits are refused, so the value is at most 99999999 and the multiplication
        // never overflows int32_t. The position is moved to the end of the number for the error
        // report.
        const auto number = [this](size_t from, size_t to, int32_t& value) {
            if (to - from > 8) {
                m_pos = to;
                Error(reeBracesArgTooBig);
                return false;
            }
            value = 0;
            for (size_t i = from; i < to; ++i)
                value = value * 10 + int32_t(m_expr[i] - TUnit('0'));
            return true;
        };
        if (!number(minStart, minEnd, min))
            return -1;
        if (unbounded)
            max = kMaxBracesArg;
        else if (!number(maxStart, maxEnd, max))
            return -1;
        // Example: "{3,2}" fails here with the position on the closing brace.
        if (min > max) {
            m_pos = q;
            Error(reeBracesMinGreaterMax);
            return -1;
        }
        after = q + 1;
    } else if ((subFlags & kHasWidth) == 0 && op != TUnit('?')) {
        Error(reeOperandCouldBeEmpty);
        return -1;
    }

    // A '?' right after the quantifier marks it lazy; m_pos is moved past both at the end.
    const bool lazyMark = m_expr[after] == TUnit('?');
    // With the g modifier off, every quantifier is lazy, with or without the '?' mark.
    const bool greedy = ModifierOn(rmodG) && !lazyMark;
    // A simple operand becomes a counting node that CountRepeats can measure in one pass; anything
    // else is built from branches or a counted loop.
    const bool simple = (subFlags & kSimple) != 0;
    // The counting node carries min and max as two int32 fields between its header and the
    // operand, which repeatBounds in TryMatchAt reads back.
    const auto simpleBraces = [&](int32_t low, int32_t high) {
        InsertNode(greedy ? opBraces : opBracesLazy, ret, header + 2 * kIntUnits<TUnit>);
        if (!m_sizing) {
            WriteInt(m_program.data() + ret + header, low);
            WriteInt(m_program.data() + ret + header + kIntUnits<TUnit>, high);
        }
    };

    switch (Code(op)) {
    case '*':
        flags = kStartsWithRepeat;
        if (simple) {
            // For a simple operand the counting node is inserted in front, and the operand stays
            // right after the header as a node of its own.
            InsertNode(greedy ? opStar : opStarLazy, ret, header);
        } else if (greedy) {
            // x* as (x&|): either x and back to this branch, or nothing.
            InsertNode(opBranch, ret, header);
            OpTail(ret, EmitNode(opBack));
            OpTail(ret, ret);
            Tail(ret, EmitNode(opBranch));
            Tail(ret, EmitNode(opEmpty));
        } else {
            EmitLoop(ret, 0, kMaxBracesArg, true);
        }
        break;
    case '+':
        flags = kStartsWithRepeat | kHasWidth;
        if (simple) {
            InsertNode(greedy ? opPlus : opPlusLazy, ret, header);
        } else if (greedy) {
            // x+ as x(&|): x, then either back to x, or nothing.
            const int64_t next = EmitNode(opBranch);
            Tail(ret, next);
            Tail(EmitNode(opBack), ret);
            Tail(next, EmitNode(opBranch));
            Tail(ret, EmitNode(opEmpty));
        } else {
            EmitLoop(ret, 1, kMaxBracesArg, true);
        }
        break;
    case '?':
        flags = 0;
        if (greedy) {
            // x? as (x|): either x, or nothing.
            InsertNode(opBranch, ret, header);
            Tail(ret, EmitNode(opBranch));
            const int64_t empty = EmitNode(opEmpty);
            Tail(ret, empty);
            OpTail(ret, empty);
        } else if (simple) {
            // A lazy '?' on a single unit becomes a counting node with min 0 and max 1.
            simpleBraces(0, 1);
        } else {
            EmitLoop(ret, 0, 1, true);
        }
        break;
    default: // braces
        // "{0}" and "{0,0}" have no width and do not count as a leading repeat.
        flags = max > 0 ? (kHasWidth | kStartsWithRepeat) : 0;
        if (simple)
            simpleBraces(min, max);
        else
            EmitLoop(ret, min, max, !greedy);
        break;
    }

    m_pos = after + (lazyMark ? 1 : 0);
    const TUnit following = Cur();
    if (following == TUnit('*') || following == TUnit('+') || following == TUnit('?') || following == TUnit('{')) {
        Error(reeNestedQuantifier);
        return -1;
    }
    return ret;
}

// A one-character literal. The NUL character can never stand inside the input, so an escape that
// stands for it compiles to a set without members instead of a literal that would end at once.
template <typename Traits> int64_t TRegExprEngine<Traits>::EmitOneChar(TUnit ch, int& flags)
{
    flags |= regexpr_detail::kHasWidth | regexpr_detail::kSimple;
    if (ch == 0) {
        const int64_t ret = EmitNode(opInTinySet);
        // Three NUL members: the matcher compares only at positions below the input length, where
        // no NUL can stand, so this node never matches.
        for (int i = 0; i < 3; ++i)
            EmitUnit(0);
        return ret;
    }
    const int64_t ret = EmitNode(ModifierOn(rmodI) ? opLiteralCI : opLiteral);
    EmitUnit(ch);
    EmitUnit(0);
    return ret;
}

// Reads the escape whose letter stands at the parse position; leaves the position on the escape's
// last character.
template <typename Traits> bool TRegExprEngine<Traits>::UnQuoteChar(TUnit& result)
{
    using namespace regexpr_detail;
    switch (Code(Cur())) {
    case 't':
        result = TUnit(9);
        return true;
    case 'n':
        result = TUnit(10);
        return true;
    case 'r':
        result = TUnit(13);
        return true;
    case 'f':
        result = TUnit(12);
        return true;
    case 'a':
        result = TUnit(7);
        return true;
    case 'e':
        result = TUnit(27);
        return true;
    case 'x':
        break;
    default:
        // Any other escaped unit stands for itself, so "\." gives '.' and "\\" a backslash.
        result = Cur();
        return true;
    }
    result = 0;
    ++m_pos;
    if (Cur() == 0) {
        Error(reeNoHexCodeAfterX);
        return false;
    }
    // "\x{...}" takes any number of hex digits up to '}', and the value reached so far is checked
    // against Traits::kHexValueLimit before each further digit. "\x{}" gives 0.
    if (Cur() == TUnit('{')) {
        uint32_t value = 0;
        for (;;) {
            ++m_pos;
            if (Cur() == 0) {
                Error(reeNoHexCodeAfterX);
                return false;
            }
            if (Cur() == TUnit('}'))
                break;
            if (value > Traits::kHexValueLimit) {
                Error(reeHexCodeTooBig);
                return false;
            }
            const int digit = HexDigit(Cur());
            if (digit < 0) {
                Error(reeBadHexDigit);
                return false;
            }
            value = (value << 4) | uint32_t(digit);
        }
        result = TUnit(value);
        return true;
    }
    // Without braces exactly two hex digits follow, so "\x41" gives 0x41.
    const int high = HexDigit(Cur());
    if (high < 0) {
        Error(reeBadHexDigit);
        return false;
    }
    ++m_pos;
    if (Cur() == 0) {
        Error(reeNoHexCodeAfterX);
        return false;
    }
    const int low = HexDigit(Cur());
    if (low < 0) {
        Error(reeBadHexDigit);
        return false;
    }
    result = TUnit((high << 4) | low);
    return true;
}

// Parses one atom at the parse position and sets flags: kHasWidth when it always consumes, kSimple
// when CountRepeats can count it. Zero-width nodes such as anchors, boundaries and comments leave
// both clear.
template <typename Traits> int64_t TRegExprEngine<Traits>::ParseElement(int& flags)
{
    using namespace regexpr_detail;
    flags = 0;
    const TUnit c = Cur();
    if (c == 0 || c == TUnit('|') || c == TUnit(')')) {
        // The sequence loop stops before these; reaching one here is a fault of the compiler.
        Error(reeInternalUrp);
        return -1;
    }
    ++m_pos;
    // '^' and '$' become line anchors only with the m modifier and at least one line separator or
    // a pair; otherwise they anchor to the whole text.
    const bool lineForms = ModifierOn(rmodM) && (!LineSeparatorList.empty() || m_pairSet);
    switch (Code(c)) {
    case '^':
        return EmitNode(lineForms ? opLineStart : opTextStart);
    case '$':
        return EmitNode(lineForms ? opLineEnd : opTextEnd);
    case '.':
        // With s, '.' matches any unit and is simple. Without it, it excludes line separators and
        // the pair, has no counting form, and is repeated through branches or a loop.
        if (ModifierOn(rmodS)) {
            flags |= kHasWidth | kSimple;
            return EmitNode(opAnyChar);
        }
        flags |= kHasWidth;
        return EmitNode(opAnyInLine);
    case '[':
        return ParseSet(flags);
    case '(': {
        if (Cur() != TUnit('?')) {
            int subFlags = 0;
            const int64_t ret = ParseAlternation(true, subFlags);
            if (ret < 0)
                return -1;
            flags |= subFlags & (kHasWidth | kStartsWithRepeat);
            return ret;
        }
        {
            // "(?#...)" skips to the next ')', so a comment cannot contain ')'. It leaves a
            // placeholder opComment so the sequence still gets a node.
            if (Peek(1) == TUnit('#')) {
                m_pos += 2;
                while (Cur() != 0 && Cur() != TUnit(')'))
                    ++m_pos;
                if (Cur() != TUnit(')')) {
                    Error(reeUnclosedComment);
                    return -1;
                }
                ++m_pos;
                return EmitNode(opComment);
            }
            // "(?flags)" changes the modifiers for the rest of the current group and also emits
            // only a placeholder. Its flags stay 0, so a '*' or '+' after it is refused as
            // repeating an empty operand.
            ++m_pos;
            const size_t begin = m_pos;
            while (Cur() != 0 && Cur() != TUnit(')'))
                ++m_pos;
            if (Cur() != TUnit(')')
                || !ParseModifiers(TStringView(m_expr + begin, m_pos - begin), m_compileModifiers)) {
                Error(reeUnrecognizedModifier);
                return -1;
            }
            ++m_pos;
            return EmitNode(opComment);
        }
    }
    // A quantifier with nothing before it, as in "*a" or "(|+b)".
    case '?':
    case '+':
    case '*':
        Error(reeNothingToRepeat);
        return -1;
    case '\\': {
        if (Cur() == 0) {
            Error(reeTrailingBackslash);
            return -1;
        }
        int64_t ret = -1;
        const uint32_t letter = Code(Cur());
        switch (letter) {
        case 'b':
            ret = EmitNode(opWordBoundary);
            break;
        case 'B':
            ret = EmitNode(opNotWordBoundary);
            break;
        case 'A':
            ret = EmitNode(opTextStart);
            break;
        case 'Z':
            ret = EmitNode(opTextEnd);
            break;
        case 'd':
            ret = EmitNode(opDigit);
            flags |= kHasWidth | kSimple;
            break;
        case 'D':
            ret = EmitNode(opNonDigit);
            flags |= kHasWidth | kSimple;
            break;
        case 's':
        case 'S':
        case 'w':
        case 'W': {
            // With units wider than 8 bits, class opcodes consult the lists at match time. With
            // 8-bit units the lists are turned into a set now, so later changes to them reach the
            // program only when it is compiled again.
            if constexpr (!Traits::kHasFullSet) {
                ret = EmitNode(letter == 'w' ? opWordChar
                        : letter == 'W'      ? opNonWordChar
                        : letter == 's'      ? opSpaceChar
                                             : opNonSpaceChar);
                flags |= kHasWidth | kSimple;
                break;
            }
            const TString& list = (letter == 's' || letter == 'S') ? SpaceCharList : WordCharList;
            std::bitset<256> members;
            for (const TUnit unit : list) {
                if (Code(unit) < 256)
                    members.set(Code(unit));
            }
            ret = EmitSet(members, letter == 'S' || letter == 'W');
            flags |= kHasWidth | kSimple;
            break;
        }
        default:
            // "\1" to "\9" refer to groups by number, stored as one operand unit; the node is
            // simple because CountRepeats can repeat a back reference.
            if (letter >= '1' && letter <= '9') {
                ret = EmitNode(ModifierOn(rmodI) ? opBackRefCI : opBackRef);
                EmitUnit(TUnit(letter - '0'));
                flags |= kHasWidth | kSimple;
            } else {
                TUnit ch = 0;
                if (!UnQuoteChar(ch))
                    return -1;
                ret = EmitOneChar(ch, flags);
            }
            break;
        }
        // UnQuoteChar and the letters above leave the position on the escape's last unit; this
        // steps past it.
        ++m_pos;
        return ret;
    }
    default:
        break;
    }

    // An ordinary character: ignored layout, an extended comment, or a literal run.
    --m_pos;
    const bool extended = ModifierOn(rmodX);
    // In extended mode a '#' comment runs to the end of the line and takes the line breaks after
    // it, and layout is skipped as a run. Both leave a placeholder opComment.
    if (extended && (c == TUnit('#') || IsLayout(c))) {
        if (c == TUnit('#')) {
            while (Cur() != 0 && Cur() != TUnit('\r') && Cur() != TUnit('\n'))
                ++m_pos;
            while (Cur() == TUnit('\r') || Cur() == TUnit('\n'))
                ++m_pos;
        } else {
            while (IsLayout(Cur()))
                ++m_pos;
        }
        return EmitNode(opComment);
    }

    const auto runLength = [this](size_t from) {
        size_t n = 0;
        while (m_expr[from + n] != 0 && !IsMeta(m_expr[from + n]))
            ++n;
        return n;
    };
    size_t length = runLength(m_pos);
    // The switch handles or refuses every metacharacter except '{', so a run of length 0 means a
    // '{' that ParseQuantified did not take as a quantifier.
    if (length == 0) {
        if (Cur() != TUnit('{')) {
            Error(reeLiteralRunDisaster);
            return -1;
        }
        // Example: "{x}" gives a run of 3, the brace plus "x}".
        length = runLength(m_pos + 1) + 1; // a "{" that repeats nothing is an ordinary character
    }
    const TUnit ender = m_expr[m_pos + length];
    // Example: "abc*" gives the literal "ab" here. The next call reads 'c' as its own literal, so
    // the '*' applies to 'c' only.
    if (length > 1 && (ender == TUnit('*') || ender == TUnit('+') || ender == TUnit('?') || ender == TUnit('{')))
        --length; // the quantifier applies to the last character only
    flags |= kHasWidth;
    if (length == 1)
        flags |= kSimple;
    const int64_t ret = EmitNode(ModifierOn(rmodI) ? opLiteralCI : opLiteral);
    // In extended mode, layout inside the run is counted but not emitted, and a '#' ends the run
    // early so the next call reads the comment.
    while (length > 0 && (!extended || Cur() != TUnit('#'))) {
        if (!extended || !IsLayout(Cur()))
            EmitUnit(Cur());
        ++m_pos;
        --length;
    }
    EmitUnit(0);
    return ret;
}

// Parses a bracket set after its '['. With 8-bit units the members, plus their toggled forms under
// the i modifier, go into a 256-bit set emitted by EmitSet. With wider units they go into a
// NUL-terminated list, and case is handled at match time by the CI opcodes.
template <typename Traits> int64_t TRegExprEngine<Traits>::ParseSet(int& flags)
{
    using namespace regexpr_detail;
    bool negated = false;
    if (Cur() == TUnit('^')) {
        negated = true;
        ++m_pos;
    }
    const bool caseless = ModifierOn(rmodI);
    const bool cyrillic = ModifierOn(rmodR);
    std::bitset<256> members;
    TString memberList;
    const auto add = [&](TUnit ch) {
        if constexpr (!Traits::kHasFullSet) {
            // The list ends at its 0 unit; a NUL member would hide the rest, and no set matches NUL.
            if (ch != 0)
                memberList.push_back(ch);
            return;
        }
        if (Code(ch) < 256)
            members.set(Code(ch));
        if (caseless) {
            const TUnit toggled = Toggle(ch);
            if (Code(toggled) < 256)
                members.set(Code(toggled));
        }
    };
    const auto addText = [&](TStringView text) {
        for (const TUnit ch : text)
            add(ch);
    };
    // A '-' can form a range only right after a single member; after a class or a finished range
    // it is an ordinary member.
    bool canBeRange = false;
    TUnit rangeStart = 0;
    const auto addSingle = [&](TUnit ch) {
        add(ch);
        rangeStart = ch;
        canBeRange = true;
    };

    // A ']' first in the set is a member, so "[]a]" holds ']' and 'a'.
    if (Cur() == TUnit(']')) {
        addSingle(Cur());
        ++m_pos;
    }
    while (Cur() != 0 && Cur() != TUnit(']')) {
        // A '-' before ']' or the end is an ordinary member, as in "[a-]".
        if (Cur() == TUnit('-') && Peek(1) != 0 && Peek(1) != TUnit(']') && canBeRange) {
            ++m_pos;
            TUnit rangeEnd = Cur();
            // Example: "[a-\d]" adds 'a' and '-' and then the digits. The position stays on the
            // backslash, so the next turn reads the class.
            if (rangeEnd == TUnit('\\')) {
                const uint32_t letter = Code(Peek(1));
                if (letter == 'd' || letter == 'D' || letter == 's' || letter == 'S' || letter == 'w'
                    || letter == 'W') {
                    // The "-" is a member and the class is read next.
                    add(TUnit('-'));
                    canBeRange = false;
                    continue;
                }
                ++m_pos;
                if (Cur() == 0) {
                    Error(reeTrailingBackslashInSet);
                    return -1;
                }
                if (!UnQuoteChar(rangeEnd))
                    return -1;
            }
            const uint32_t first = Code(rangeStart);
            const uint32_t last = Code(rangeEnd);
            // With the r modifier these three exact code pairs stand for the letter lists Traits
            // gives, not for the plain code range.
            if (cyrillic && first == Traits::kCyrillicLowerFirst && last == Traits::kCyrillicLowerLast) {
                addText(Traits::CyrillicLower());
            } else if (cyrillic && first == Traits::kCyrillicUpperFirst && last == Traits::kCyrillicUpperLast) {
                addText(Traits::CyrillicUpper());
            } else if (cyrillic && first == Traits::kCyrillicLowerFirst && last == Traits::kCyrillicUpperLast) {
                addText(Traits::CyrillicLower());
                addText(Traits::CyrillicUpper());
            } else {
                // Example: "[z-a]" is refused.
                if (first > last) {
                    Error(reeInvalidRange);
                    return -1;
                }
                // Every code of the range is added. With wider units each code becomes a list
                // entry, so a wide range makes a long list that is scanned on each comparison.
                for (uint32_t code = first; code <= last; ++code)
                    add(TUnit(code));
            }
            canBeRange = false;
            ++m_pos;
            continue;
        }
        if (Cur() == TUnit('\\')) {
            ++m_pos;
            if (Cur() == 0) {
                Error(reeTrailingBackslashInSet);
                return -1;
            }
            switch (Code(Cur())) {
            // Inside a set only lower-case \d, \w and \s are classes. "\D", "\S" and "\W" reach
            // the default, where UnQuoteChar gives the letter itself.
            case 'd':
                addText(Traits::Digits());
                canBeRange = false;
                break;
            case 'w':
                addText(WordCharList);
                canBeRange = false;
                break;
            case 's':
                addText(SpaceCharList);
                canBeRange = false;
                break;
            default: {
                TUnit ch = 0;
                if (!UnQuoteChar(ch))
                    return -1;
                addSingle(ch);
                break;
            }
            }
        } else {
            addSingle(Cur());
        }
        ++m_pos;
    }
    if (Cur() != TUnit(']')) {
        Error(reeUnmatchedSet);
        return -1;
    }
    ++m_pos;
    flags |= kHasWidth | kSimple;
    if constexpr (!Traits::kHasFullSet) {
        const int64_t ret
            = EmitNode(caseless ? (negated ? opNotInSetCI : opInSetCI) : (negated ? opNotInSet : opInSet));
        for (const TUnit unit : memberList)
            EmitUnit(unit);
        EmitUnit(0);
        return ret;
    }
    return EmitSet(members, negated);
}

// Up to three members make a tiny set compared unit by unit; more make a 256-bit set.
template <typename Traits> int64_t TRegExprEngine<Traits>::EmitSet(const std::bitset<256>& members, bool negated)
{
    const size_t count = members.count();
    if (count <= 3) {
        const int64_t ret = EmitNode(negated ? opNotInTinySet : opInTinySet);
        TUnit units[3] = { 0, 0, 0 };
        size_t n = 0;
        for (uint32_t code = 0; code < 256 && n < count; ++code) {
            if (members.test(code))
                units[n++] = TUnit(code);
        }
        for (size_t i = n; i < 3; ++i)
            units[i] = units[0];
        for (const TUnit unit : units)
            EmitUnit(unit);
        return ret;
    }
    const int64_t ret = EmitNode(opInFullSet);
    const std::bitset<256> bits = negated ? ~members : members;
    constexpr size_t unitBits = 8 * sizeof(TUnit);
    for (size_t unit = 0; unit < 256 / unitBits; ++unit) {
        uint32_t value = 0;
        for (size_t bit = 0; bit < unitBits; ++bit) {
            if (bits.test(unit * unitBits + bit))
                value |= uint32_t(1) << bit;
        }
        EmitUnit(TUnit(value));
    }
    return ret;
}

// ---------------------------------------------------------------------------------------------------
// Compiler: what is computed after the program stands

// Gives every back link and every counted loop a slot for its match-time state.
template <typename Traits> void TRegExprEngine<Traits>::NumberSlots()
{
    using namespace regexpr_detail;
    constexpr int64_t header = kHeader<TUnit>;
    m_slotOf.assign(m_program.size(), -1);
    m_loopSlots = 0;
    m_backSlots = 0;
    const TUnit* prog = m_program.data();
    const int64_t size = int64_t(m_program.size());
    int64_t at = 1;
    // The walk goes through the program in layout order, not along links, so it must know each
    // opcode's operand size exactly. A new opcode with an operand needs a case here, or the walk
    // would read operand units as opcodes. m_slotOf is indexed by program offset.
    while (at < size) {
        const uint32_t op = OpOf(prog + at);
        int64_t length = header;
        switch (op) {
        case opLiteral:
        case opLiteralCI:
            length += int64_t(UnitLength(prog + at + header)) + 1;
            break;
        case opBraces:
        case opBracesLazy:
            length += 2 * kIntUnits<TUnit>;
            break;
        case opLoop:
        case opLoopLazy:
            // Loop slots index m_loopCount and m_loopIterStart, back slots index m_backPos;
            // ExecFrom sizes those arrays from these counts.
            m_slotOf[size_t(at)] = m_loopSlots++;
            length += 3 * kIntUnits<TUnit>;
            break;
        case opBack:
            m_slotOf[size_t(at)] = m_backSlots++;
            break;
        case opInTinySet:
        case opNotInTinySet:
            length += 3;
            break;
        case opInFullSet:
            length += 32 / int64_t(sizeof(TUnit));
            break;
        case opInSet:
        case opNotInSet:
        case opInSetCI:
        case opNotInSetCI:
            length += int64_t(UnitLength(prog + at + header)) + 1;
            break;
        case opBackRef:
        case opBackRefCI:
            length += 1;
            break;
        default:
            break; // no operand, or a single-unit node that follows as the next node of the walk
        }
        at += length;
    }
}

// Computes the hints ExecFrom uses to skip positions: the first-character table and its ranges, a
// leading literal, an anchor, and a literal to demand in the input. The last three are taken only
// when the top level has a single alternative.
template <typename Traits> bool TRegExprEngine<Traits>::ComputeOptimisations(int flags)
{
    using namespace regexpr_detail;
    constexpr int64_t header = kHeader<TUnit>;
    m_firstCharSet.reset();
    if constexpr (Traits::kHasFirstCharSet) {
        if (!BuildFirstCharSet())
            return false;
    }
    for (uint32_t c = 0; c < 256; ++c)
        m_firstTable[c] = m_firstCharSet.test(c);
    // A set of a few runs of consecutive codes is scanned sixteen units at a time.
    m_firstRangeCount = 0;
    // Collects runs of consecutive member codes for the vector scan. Example: a set of the digits
    // and lower-case letters gives two runs, [48, 57] and [97, 122]. More runs than m_firstRanges
    // holds set the count to -1, and the scan then uses the table alone.
    for (uint32_t c = 0; c < 256;) {
        if (!m_firstCharSet.test(c)) {
            ++c;
            continue;
        }
        uint32_t end = c;
        while (end + 1 < 256 && m_firstCharSet.test(end + 1))
            ++end;
        if (m_firstRangeCount == int32_t(m_firstRanges.size())) {
            m_firstRangeCount = -1;
            break;
        }
        m_firstRanges[size_t(m_firstRangeCount++)] = { uint8_t(c), uint8_t(end) };
        c = end + 1;
    }

    m_startChar = 0;
    m_anchored = false;
    m_mustText = -1;
    m_mustLength = 0;
    m_prefixLength = 0;
    const TUnit* prog = m_program.data();
    const TUnit* scan = prog + 1;
    const TUnit* next = NextOf(scan);
    // Offset 1 holds the top-level opBranch. A next node other than opEnd means an alternation,
    // and then no literal or anchor is assumed.
    if (next == nullptr || OpOf(next) != opEnd)
        return true;
    scan += header;
    // The literal's text starts at 1 + 2 * header, the offset Exec and ExecFrom use for the
    // prefix. A case-insensitive literal is an opLiteralCI and gives no prefix.
    if (OpOf(scan) == opLiteral) {
        m_startChar = scan[header];
        m_prefixLength = int32_t(UnitLength(scan + header));
    } else if (OpOf(scan) == opTextStart) {
        m_anchored = true;
    }
    // Keeps the longest literal on the top-level chain; with equal lengths the later one wins.
    // Example: "x*abc\d+de" keeps "abc". The chain steps over branch operands and loop bodies, so
    // their literals are not considered.
    if ((flags & kStartsWithRepeat) != 0) {
        // The top-level chain runs forward to opEnd; the walk is bounded all the same.
        size_t steps = m_program.size();
        for (; scan != nullptr && steps > 0; scan = NextOf(scan), --steps) {
            if (OpOf(scan) != opLiteral)
                continue;
            const size_t length = UnitLength(scan + header);
            if (int64_t(length) >= m_mustLength) {
                m_mustText = (scan + header) - prog;
                m_mustLength = int32_t(length);
            }
        }
    }
    return true;
}

// Collects the characters with which a match can begin. A visited mark on every node keeps the walk
// finite where a back link or a loop leads to a node already seen.
template <typename Traits> bool TRegExprEngine<Traits>::BuildFirstCharSet()
{
    using namespace regexpr_detail;
    constexpr int64_t header = kHeader<TUnit>;
    const TUnit* prog = m_program.data();
    std::vector<bool> visited(m_program.size(), false);
    std::vector<const TUnit*> work { prog + 1 };
    std::bitset<256>& set = m_firstCharSet;
    const auto addAllBut = [&](const std::bitset<256>& except) { set |= ~except; };
    // The walk stops early once every code is in the set. Consuming nodes add their first
    // characters and end their path; zero-width nodes set goOn so the walk continues at their next
    // node.
    while (!work.empty() && !set.all()) {
        const TUnit* scan = work.back();
        work.pop_back();
        while (scan != nullptr) {
            const size_t at = size_t(scan - prog);
            const TUnit* next = NextOf(scan);
            const uint32_t op = OpOf(scan);
            if (visited[at]) {
                // A loop node is entered once from its opLoopEntry; reaching it again means its body
                // can pass without consuming anything, so a match can go on after the loop at once.
                if ((op == opLoop || op == opLoopLazy) && next != nullptr)
                    work.push_back(next);
                break;
            }
            visited[at] = true;
            const TUnit* operand = scan + header;
            bool goOn = false;
            switch (op) {
            case opEnd:
            case opAnyChar:
            case opAnyInLine:
            case opBackRef:
            case opBackRefCI:
                // These are entered as every code: opEnd because an empty match can end there, the
                // dot forms without looking at separators, and a back reference because its text
                // is unknown before matching.
                set.set();
                break;
            case opTextStart:
            case opLineStart:
            case opBack:
            case opEmpty:
            case opComment:
            case opWordBoundary:
            case opNotWordBoundary:
            case opLoopEntry:
                goOn = true;
                break;
            case opTextEnd:
            case opLineEnd:
                // Code 0 stands for the end of the input, where ExecFrom tries a match only when
                // this bit is set. With the m modifier the line separators are added as well.
                set.set(0);
                if ((m_programModifiers & (1 << (rmodM - 1))) != 0) {
                    for (const TUnit unit : LineSeparatorList) {
                        if (Code(unit) < 256)
                            set.set(Code(unit));
                    }
                }
                break;
            case opBranch:
                // Several branches linked by next form an alternation, and each operand is queued;
                // a branch standing alone is entered through its operand.
                if (next != nullptr && OpOf(next) == opBranch) {
                    for (const TUnit* branch = scan; branch != nullptr && OpOf(branch) == opBranch;
                         branch = NextOf(branch))
                        work.push_back(branch + header);
                } else {
                    next = operand;
                    goOn = true;
                }
                break;
            case opLiteral:
                // Only the low 8 bits of a wider unit are used. ScanFirstChar looks units up by
                // the same low 8 bits, so a unit is tested against the same bit it was entered
                // under.
                set.set(Code(operand[0]) & 0xFF);
                break;
            case opLiteralCI:
                set.set(Code(operand[0]) & 0xFF);
                set.set(Code(Toggle(operand[0])) & 0xFF);
                break;
            case opStar:
            case opStarLazy:
                // A star may repeat zero times, so both its operand and what follows it are
                // explored; a plus must match its operand first.
                work.push_back(operand);
                goOn = true;
                break;
            case opPlus:
            case opPlusLazy:
                work.push_back(operand);
                break;
            case opBraces:
            case opBracesLazy:
                work.push_back(operand + 2 * kIntUnits<TUnit>);
                // Braces go on past themselves only when min is 0 or below.
                goOn = ReadInt(operand) <= 0;
                break;
            case opDigit:
            case opNonDigit: {
                std::bitset<256> digits;
                for (uint32_t c = '0'; c <= '9'; ++c)
                    digits.set(c);
                if (op == opDigit)
                    set |= digits;
                else
                    addAllBut(digits);
                break;
            }
            case opLoop:
            case opLoopLazy:
                // The loop's body is reached through the negative offset stored after min and max;
                // what follows the loop is explored now only when min is 0.
                work.push_back(scan + ReadInt(operand + 2 * kIntUnits<TUnit>));
                if (ReadInt(operand) == 0 && next != nullptr)
                    work.push_back(next);
                break;
            case opInTinySet:
            case opNotInTinySet: {
                std::bitset<256> three;
                for (int i = 0; i < 3; ++i)
                    three.set(Code(operand[i]) & 0xFF);
                if (op == opInTinySet)
                    set |= three;
                else
                    addAllBut(three);
                break;
            }
            case opInFullSet:
                for (uint32_t c = 0; c < 256; ++c) {
                    if (FullSetHas(operand, c))
                        set.set(c);
                }
                break;
            default:
                // Group open and close nodes consume nothing.
                if (op > opOpen && op <= uint32_t(opOpen + kGroupCount - 1)) {
                    goOn = true;
                    break;
                }
                if (op > opClose && op <= uint32_t(opClose + kGroupCount - 1)) {
                    goOn = true;
                    break;
                }
                // Any opcode without a case here fails the compile.
                Error(reeUnknownOpcode);
                return false;
            }
            scan = goOn ? next : nullptr;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Searching

template <typename Traits> void TRegExprEngine<Traits>::ClearMatches()
{
    // -1 means unset; GetMatchPos, GetMatchLen and back references test for it.
    m_groupStart.fill(-1);
    m_groupEnd.fill(-1);
}

// Rebuilds each 256-entry table only when its list differs from the copy taken when the table was
// last built. The copies also serve codes of 256 and more in InLineSeparators and IsWordUnit, so
// tables and copies both reflect the lists as they stood at the last refresh.
template <typename Traits> void TRegExprEngine<Traits>::RefreshCharTables()
{
    using namespace regexpr_detail;
    if (!m_tablesBuilt || m_tabledLineSeparators != LineSeparatorList) {
        m_lineSepTable.fill(false);
        for (const TUnit unit : LineSeparatorList) {
            if (Code(unit) < 256)
                m_lineSepTable[Code(unit)] = true;
        }
        m_tabledLineSeparators = LineSeparatorList;
    }
    if (!m_tablesBuilt || m_tabledWordChars != WordCharList) {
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

template <typename Traits> bool TRegExprEngine<Traits>::IsWordUnit(TUnit c) const
{
    const uint32_t code = regexpr_detail::Code(c);
    if (code < 256)
        return m_wordTable[code];
    return m_tabledWordChars.find(c) != TString::npos;
}

// Matches one unit against a class opcode whose members are a list. The set opcodes read a
// NUL-terminated member list from operand, and the CI forms try the toggled unit as well.
// opSpaceChar reads SpaceCharList directly, not a table.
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

// The order matters. A change of modifiers since the compile drops the program first, the
// character tables are refreshed, and only then is a missing program compiled. Returns false when
// no program results.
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
    // The NUL search runs only on an input above the limit. An input is refused only when its text
    // before the first NUL is also above the limit. An oversized buffer with a NUL near its start
    // is accepted, since only the units up to that NUL are copied.
    if (input.size() > kMaxInputLength && std::min(input.size(), input.find(TUnit(0))) > kMaxInputLength) {
        m_input.clear();
        m_hasInput = false;
        Error(reeNoInput);
        return false;
    }
    // The program tells which literal begins every match; the copy notes where it stands, so that the
    // searches need not read the text a second time. Long inputs only: on short ones the search is
    // quicker than the list. A program that cannot be prepared fails the search as ExecFrom would.
    const bool ready = PrepareProgram();
    // Without a program there is no prefix; an anchored program tries only one position and needs
    // no list.
    const bool index = ready && m_startChar != 0 && !m_anchored && input.size() >= kPrefixIndexMinLength;
    // Offset 0 is the mark, the top-level branch sits at 1 and the literal node at 1 + header, so
    // its text starts at 1 + 2 * header: 11 with 8-bit units.
    const TUnit* prefix = m_program.empty() ? nullptr : m_program.data() + 1 + 2 * kHeader<TUnit>;
    // The input ends at its first NUL.
    m_input.resize(input.size());
    bool overflowed = false;
    const size_t length = CopyInput(m_input.data(), input.data(), input.size(), index ? prefix : nullptr,
        size_t(m_prefixLength), index ? &m_prefixHits : nullptr, input.size() / 32 + 64, overflowed);
    m_input.resize(length);
    m_inputLength = int32_t(length);
    m_hasInput = true;
    m_prefixHitsValid = index && !overflowed;
    // Offsets are 1-based, so 1 starts the search at the first unit. Returns false without
    // searching when the program could not be prepared, though the input is kept.
    return ready && ExecFrom(1);
}

// Searches again after the current match. A match of [2, 5) gives offset 6, which is position 5.
// An empty match at [3, 3) gives offset 5, position 4, so the same empty match is not found again.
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

// The first position from pos on whose unit is in FirstCharSet, or length.
template <typename Traits>
int32_t TRegExprEngine<Traits>::ScanFirstChar(const TUnit* in, int32_t pos, int32_t length) const
{
    using namespace regexpr_detail;
#if defined(__SSE2__)
    if constexpr (sizeof(TUnit) == 1) {
        if (m_firstRangeCount > 0) {
            // A unit c lies in [low, high] when (c - low) mod 256 is at most high - low.
            __m128i lows[3];
            __m128i spans[3];
            for (int32_t r = 0; r < m_firstRangeCount; ++r) {
                lows[r] = _mm_set1_epi8(char(m_firstRanges[size_t(r)].first));
                spans[r] = _mm_set1_epi8(char(m_firstRanges[size_t(r)].second - m_firstRanges[size_t(r)].first));
            }
            // Example for a range [97, 122] with span 25: the unit 100 gives 3, which the min
            // leaves unchanged, a hit. The unit 50 gives 209 after wrapping, which the min turns
            // into 25, no hit. The lowest set bit is the first hit of the block.
            for (; pos + 16 <= length; pos += 16) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + pos));
                unsigned mask = 0;
                for (int32_t r = 0; r < m_firstRangeCount; ++r) {
                    const __m128i offset = _mm_sub_epi8(block, lows[r]);
                    mask |= unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offset, spans[r]), offset)));
                }
                if (mask != 0)
                    return pos + int32_t(__builtin_ctz(mask));
            }
        }
    }
#endif
    // Scans the tail, or the whole input when the vector scan is not used. Codes above 255 are
    // looked up by their low 8 bits, as BuildFirstCharSet entered them.
    while (pos < length && !m_firstTable[Code(in[pos]) & 0xFF])
        ++pos;
    return pos;
}

// Runs one search from a 1-based offset and leaves the match in the group arrays. Offsets from 1
// to length + 1 are valid, and length + 1 can still find an empty match at the end; anything
// larger fails without an error.
template <typename Traits> bool TRegExprEngine<Traits>::ExecFrom(int64_t offset)
{
    using namespace regexpr_detail;
    // 1. Clear all groups. 2. Prepare the program.
    ClearMatches();
    if (!PrepareProgram())
        return false;
    // 3. - 5. Input and offset.
    if (!m_hasInput) {
        Error(reeNoInput);
        return false;
    }
    const int32_t length = m_inputLength;
    if (offset < 1) {
        Error(reeOffsetBelowOne);
        return false;
    }
    if (offset > int64_t(length) + 1)
        return false;
    // 6. First candidate.
    int32_t pos = int32_t(offset - 1);
    const TUnit* in = m_input.c_str();
    // Gives the first index from from on where the needle stands wholly inside the copied input,
    // which ends at length, or -1.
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
    // 7. A literal that every match contains.
    if (m_mustText >= 0 && find(pos, m_program.data() + m_mustText, m_mustLength) < 0)
        return false;
    // 8. Match state.
    m_loopCount.assign(size_t(m_loopSlots), 0);
    m_loopIterStart.assign(size_t(m_loopSlots), -1);
    m_backPos.assign(size_t(m_backSlots), -1);
    m_loopDepth = 0;
    m_abortSearch = false;
    if (m_stack.empty())
        m_stack.resize(kInitialBacktrackEntries);

    bool found = false;
    // An anchored program is tried at the start position alone; with an offset above 1,
    // opTextStart fails there at once.
    if (m_anchored) {
        // 9. One attempt.
        found = TryMatchAt(pos);
    } else if (m_startChar != 0) {
        // 10. Every match begins with a literal: find it whole, not just its first character.
        const TUnit* prefix = m_program.data() + 1 + kHeader<TUnit> + kHeader<TUnit>;
        // The hit list is ascending, so lower_bound finds the first hit at or after pos, and the
        // iterator only moves forward as pos grows.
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
            // m_abortSearch means a stack limit or an internal error was hit; trying later
            // positions would only repeat it.
            if (m_abortSearch)
                break;
            ++pos;
        }
    } else if constexpr (Traits::kHasFirstCharSet) {
        // 11. Only where the character can begin a match; the end (NUL) only when it can too.
        for (;;) {
            // The end of the input, position length, is tried only when code 0 is in the
            // first-character set, as it is for a program that can match an empty string or a text
            // end.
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
        // Without hints, every position from pos up to and including length is tried.
        for (;; ++pos) {
            if (TryMatchAt(pos)) {
                found = true;
                break;
            }
            if (pos >= length || m_abortSearch)
                break;
        }
    }
    // A failed search leaves no groups set, whatever the last attempt recorded.
    if (!found)
        ClearMatches();
    return found;
}

// Positions are reported 1-based. -1 means no such group, no input, or a group that did not take
// part.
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

// Expands a template: "$&", "$0" or "${0}" insert the whole match, "$n" or "${n}" insert group n,
// and a backslash makes the next unit literal, so "\$1" gives "$1". With group 1 holding "ab",
// "<$1>" gives "<ab>". result is replaced only at the end and stays as it was when the program or
// input is missing.
template <typename Traits> void TRegExprEngine<Traits>::Substitute(TStringView templ, TString& result)
{
    using namespace regexpr_detail;
    if (!PrepareProgram())
        return;
    if (!m_hasInput) {
        Error(reeNoInput);
        return;
    }
    if (templ.empty()) {
        result.clear();
        return;
    }
    const size_t end = templ.size();
    // A group reference after "$": "&" or digits, bare or in braces. Gives the group number (a value
    // above 14 for numbers too big), or -1 with the position unchanged when there is none.
    const auto reference = [&](size_t& at) -> int64_t {
        size_t p = at;
        const bool braced = p < end && templ[p] == TUnit('{');
        if (braced)
            ++p;
        int64_t number = 0;
        if (p < end && templ[p] == TUnit('&')) {
            ++p;
        } else {
            while (p < end && IsDigit(templ[p])) {
                // Capping at kGroupCount keeps long digit strings from overflowing; groupText then
                // yields empty text for that number.
                number = std::min<int64_t>(number * 10 + int64_t(templ[p] - TUnit('0')), kGroupCount);
                ++p;
            }
        }
        if (braced) {
            if (p < end && templ[p] == TUnit('}'))
                ++p;
            else
                p = at;
        }
        if (p == at)
            return -1;
        at = p;
        return number;
    };
    const auto groupText = [&](int64_t group) -> TStringView {
        if (group < 0 || group >= kGroupCount)
            return {};
        const int32_t start = m_groupStart[size_t(group)];
        const int32_t stop = m_groupEnd[size_t(group)];
        if (start < 0 || stop < start)
            return {};
        return TStringView(m_input.data() + start, size_t(stop - start));
    };
    // First pass counts, second pass writes.
    TString out;
    // The first pass only counts, so the second appends into a string already reserved to the
    // final size.
    for (int pass = 0; pass < 2; ++pass) {
        size_t total = 0;
        size_t p = 0;
        while (p < end) {
            const TUnit ch = templ[p++];
            if (ch == TUnit('$')) {
                const int64_t group = reference(p);
                if (group >= 0) {
                    const TStringView text = groupText(group);
                    if (pass == 0)
                        total += text.size();
                    else
                        out.append(text);
                    continue;
                }
            }
            TUnit emitted = ch;
            if (ch == TUnit('\\') && p < end)
                emitted = templ[p++];
            if (pass == 0)
                ++total;
            else
                out.push_back(emitted);
        }
        if (pass == 0)
            out.reserve(total);
    }
    result = std::move(out);
}

// ---------------------------------------------------------------------------------------------------
// Matcher

template <typename Traits> bool TRegExprEngine<Traits>::Push(uint32_t kind, int32_t node, int32_t pos, int32_t count)
{
    if (m_top == m_stack.size()) {
        if (m_stack.size() >= m_maxBacktrackEntries) {
            if (!m_abortSearch)
                Error(reeMatchStackLimit);
            m_abortSearch = true;
            return false;
        }
        m_stack.resize(std::max(m_stack.size() + 1, std::min(m_stack.size() * 2, m_maxBacktrackEntries)));
    }
    m_stack[m_top++] = TBacktrackEntry { kind, node, pos, count };
    return true;
}

// The repetition unit of a counting repeat: one character, or the text of the referenced group.
template <typename Traits> int32_t TRegExprEngine<Traits>::RepeatStep(const TUnit* operand) const
{
    using namespace regexpr_detail;
    const uint32_t op = OpOf(operand);
    if (op != opBackRef && op != opBackRefCI)
        return 1;
    const uint32_t group = Code(operand[kHeader<TUnit>]);
    // An unset group gives 1, for which CountRepeats finds no repetition; an empty group gives 0.
    if (group >= uint32_t(kGroupCount) || m_groupStart[group] < 0 || m_groupEnd[group] < 0)
        return 1;
    return std::max(0, m_groupEnd[group] - m_groupStart[group]);
}

// How many repetitions of a single-unit node stand at pos, at most max. A back reference to an empty
// group repeats without consuming anything, so it counts as max repetitions.
template <typename Traits> int32_t TRegExprEngine<Traits>::CountRepeats(const TUnit* operand, int32_t pos, int32_t max)
{
    using namespace regexpr_detail;
    const TUnit* in = m_input.c_str();
    const TUnit* args = operand + kHeader<TUnit>;
    // limit never exceeds the units left, so the loops that compare single units need no further
    // bound.
    const int32_t limit = std::min(max, m_inputLength - pos);
    int32_t n = 0;
    switch (OpOf(operand)) {
    case opAnyChar:
        return limit;
    case opLiteral: {
        // A simple literal has exactly one unit, so only args[0] is compared.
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
        // Counts whole copies of the group text: with group text "ab", the input "ababa" from 0
        // gives 2.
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
    // Only nodes marked kSimple are meant to reach here; any other opcode is reported and counts
    // as zero repeats.
    Error(reeCannotCountNode);
    return 0;
}

// Runs the program from start with an explicit stack instead of recursion. node and p move forward
// while nodes succeed; on failure the loop at fail pops undo entries until it reaches an open
// choice and resumes from it. A success records group 0 and empties the stack. A failure also
// leaves the stack empty with every change undone, unless the search is aborted.
template <typename Traits> bool TRegExprEngine<Traits>::TryMatchAt(int32_t start)
{
    using namespace regexpr_detail;
    constexpr int64_t header = kHeader<TUnit>;
    constexpr int64_t intUnits = kIntUnits<TUnit>;
    const TUnit* const prog = m_program.data();
    const TUnit* const in = m_input.c_str();
    const int32_t length = m_inputLength;
    const TUnit* node = prog + 1;
    int32_t p = start;
    m_top = 0;

    // Where a counting repeat may stand after k repeats, given the literal that must follow it.
    const auto literalFits
        = [&](const TUnit* next, int32_t at) { return OpOf(next) != opLiteral || in[at] == next[header]; };
    // Braces carry min and max before their operand; '*' and '+' have fixed bounds with the int32
    // maximum as max.
    const auto repeatBounds = [&](const TUnit* repeat, const TUnit*& operand, int32_t& min, int32_t& max) {
        const uint32_t op = OpOf(repeat);
        operand = repeat + header;
        if (op == opBraces || op == opBracesLazy) {
            min = ReadInt(operand);
            max = ReadInt(operand + intUnits);
            operand += 2 * intUnits;
        } else {
            min = (op == opPlus || op == opPlusLazy) ? 1 : 0;
            max = std::numeric_limits<int32_t>::max();
        }
    };
    // Ends this attempt and every later one; the flag is read by ExecFrom and by the failure loop.
    const auto abort = [&]() {
        m_abortSearch = true;
        m_top = 0;
        return false;
    };
    // Saves the loop's count and iteration start for undo, sets them, and jumps into the body
    // through the stored negative offset.
    const auto enterLoopBody = [&](const TUnit* loop, int32_t slot, int32_t count) {
        if (!Push(kUndoLoopCount, slot, 0, m_loopCount[size_t(slot)])
            || !Push(kUndoLoopIterStart, slot, 0, m_loopIterStart[size_t(slot)]))
            return false;
        m_loopCount[size_t(slot)] = count;
        m_loopIterStart[size_t(slot)] = p;
        node = loop + ReadInt(loop + header + 2 * intUnits);
        return true;
    };
    // Leaving a loop lowers the open-loop depth with an undo entry, so a backtrack into the loop
    // finds the depth it had inside.
    const auto leaveLoop = [&]() {
        if (!Push(kUndoLoopDepth, 0, 0, m_loopDepth))
            return false;
        --m_loopDepth;
        return true;
    };

    for (;;) {
        const uint32_t op = OpOf(node);
        switch (op) {
        case opEnd:
            m_groupStart[0] = start;
            m_groupEnd[0] = p;
            m_top = 0;
            return true;
        case opTextStart:
            if (p != 0)
                goto fail;
            break;
        case opTextEnd:
            if (p != length)
                goto fail;
            break;
        case opAnyChar:
            if (p >= length)
                goto fail;
            ++p;
            break;
        case opAnyInLine: {
            if (p >= length)
                goto fail;
            const TUnit c = in[p];
            // At p < length, in[p + 1] is still readable since the input ends with a NUL; a pair
            // is excluded at its first unit.
            if (InLineSeparators(c) || (m_pairSet && c == m_pairHead && in[p + 1] == m_pairTail))
                goto fail;
            ++p;
            break;
        }
        case opLiteral: {
            const TUnit* text = node + header;
            int32_t q = p;
            // No length check is needed: the input is NUL-terminated at length and a literal holds
            // no NUL, so a comparison at the end fails before reading past it.
            for (; *text != 0; ++text, ++q) {
                if (in[q] != *text)
                    goto fail;
            }
            p = q;
            break;
        }
        case opLiteralCI: {
            const TUnit* text = node + header;
            int32_t q = p;
            for (; *text != 0; ++text, ++q) {
                if (q >= length || !EqualCI(in[q], *text))
                    goto fail;
            }
            p = q;
            break;
        }
        case opDigit:
            if (p >= length || !IsDigit(in[p]))
                goto fail;
            ++p;
            break;
        case opInSet:
        case opNotInSet:
        case opInSetCI:
        case opNotInSetCI:
        case opWordChar:
        case opNonWordChar:
        case opSpaceChar:
        case opNonSpaceChar:
            if (p >= length || !InUnitClass(op, node + header, in[p]))
                goto fail;
            ++p;
            break;
        case opNonDigit:
            if (p >= length || IsDigit(in[p]))
                goto fail;
            ++p;
            break;
        case opInTinySet: {
            const TUnit* set = node + header;
            if (p >= length || (in[p] != set[0] && in[p] != set[1] && in[p] != set[2]))
                goto fail;
            ++p;
            break;
        }
        case opNotInTinySet: {
            const TUnit* set = node + header;
            if (p >= length || in[p] == set[0] || in[p] == set[1] || in[p] == set[2])
                goto fail;
            ++p;
            break;
        }
        case opInFullSet:
            if constexpr (Traits::kHasFullSet) {
                if (p >= length || !FullSetHas(node + header, Code(in[p])))
                    goto fail;
                ++p;
                break;
            } else {
                Error(reeUnknownOpcode);
                return abort();
            }
        case opBackRef:
        case opBackRefCI: {
            const uint32_t group = Code(node[header]);
            if (group >= uint32_t(kGroupCount)) {
                Error(reeUnknownOpcode);
                return abort();
            }
            const int32_t groupStart = m_groupStart[group];
            const int32_t groupEnd = m_groupEnd[group];
            // A group that has not taken part fails; an empty one matches with width 0.
            if (groupStart < 0 || groupEnd < 0)
                goto fail;
            const int32_t textLength = std::max(0, groupEnd - groupStart);
            if (textLength > length - p)
                goto fail;
            for (int32_t i = 0; i < textLength; ++i) {
                const TUnit a = in[p + i];
                const TUnit b = in[groupStart + i];
                if (a != b && !(op == opBackRefCI && EqualCI(a, b)))
                    goto fail;
            }
            p += textLength;
            break;
        }
        case opLineStart:
            // At position 0 a line always starts. Elsewhere the previous unit must be a line
            // separator or the tail of a whole pair. With pair head H and tail T in "xHTy",
            // position 3 passes, and position 2, between H and T, fails.
            if (p > 0) {
                const TUnit previous = in[p - 1];
                const bool afterPair = m_pairSet && p >= 2 && in[p - 2] == m_pairHead && previous == m_pairTail;
                if (!afterPair) {
                    if (!InLineSeparators(previous))
                        goto fail;
                    if (m_pairSet && previous == m_pairHead && in[p] == m_pairTail)
                        goto fail; // never between the two characters of the pair
                }
            }
            break;
        case opLineEnd:
            // Mirrors opLineStart. At the end a line always ends; elsewhere the unit must be a
            // separator or the head of a whole pair, never a tail that follows a head.
            if (p < length) {
                const TUnit c = in[p];
                const bool beforePair = m_pairSet && c == m_pairHead && in[p + 1] == m_pairTail;
                if (!beforePair) {
                    if (!InLineSeparators(c))
                        goto fail;
                    if (m_pairSet && c == m_pairTail && p > 0 && in[p - 1] == m_pairHead)
                        goto fail;
                }
            }
            break;
        case opWordBoundary:
        case opNotWordBoundary: {
            // Outside the input counts as a non-word unit, so a word at the very start or end has
            // a boundary there.
            const bool before = p > 0 && IsWordUnit(in[p - 1]);
            const bool after = p < length && IsWordUnit(in[p]);
            if ((before != after) != (op == opWordBoundary))
                goto fail;
            break;
        }
        case opEmpty:
        case opComment:
            break;
        case opBack: {
            // An iteration of a branch-built loop that consumed nothing would only come round again:
            // it ends here, and the alternative that leaves the loop is taken instead.
            const int32_t slot = m_slotOf[size_t(node - prog)];
            // m_backPos holds where this back link was last passed; the same position again means
            // the iteration consumed nothing.
            if (m_backPos[size_t(slot)] == p)
                goto fail;
            if (!Push(kUndoBackPos, slot, 0, m_backPos[size_t(slot)]))
                return abort();
            m_backPos[size_t(slot)] = p;
            break;
        }
        case opBranch: {
            const TUnit* next = NextOf(node);
            // Only a branch followed by another branch is part of an alternation and leaves a
            // choice. The alternative resumes at that next branch, which pushes its own successor
            // when it runs.
            if (next != nullptr && OpOf(next) == opBranch) {
                if (!Push(kAlternative, int32_t(next - prog), p, 0))
                    return abort();
            }
            node += header;
            continue;
        }
        case opStar:
        case opPlus:
        case opBraces:
        case opStarLazy:
        case opPlusLazy:
        case opBracesLazy: {
            const TUnit* operand = nullptr;
            int32_t min = 0;
            int32_t max = 0;
            repeatBounds(node, operand, min, max);
            const TUnit* next = NextOf(node);
            if (next == nullptr) {
                Error(reeChainWithoutEnd);
                return abort();
            }
            // An empty back-referenced group repeats without consuming anything, so max is lowered
            // to min and no pointless repeats are offered.
            const int32_t step = RepeatStep(operand);
            if (step == 0)
                max = std::min(max, min);
            // Greedy: take as many as stand there, back off until the next literal fits, and keep
            // the rest of the range as a choice when more than min were taken. Lazy: take min, add
            // one at a time until the literal fits, and keep the choice to take more while below
            // max.
            if (op == opStar || op == opPlus || op == opBraces) {
                int32_t k = CountRepeats(operand, p, max);
                while (k >= min && !literalFits(next, p + k * step))
                    --k;
                if (k < min)
                    goto fail;
                if (k > min && !Push(kGreedyRepeat, int32_t(node - prog), p, k))
                    return abort();
                p += k * step;
            } else {
                if (CountRepeats(operand, p, min) < min)
                    goto fail;
                int32_t k = min;
                while (!literalFits(next, p + k * step)) {
                    if (k >= max || CountRepeats(operand, p + k * step, 1) < 1)
                        goto fail;
                    ++k;
                }
                if (k < max && !Push(kLazyRepeat, int32_t(node - prog), p, k))
                    return abort();
                p += k * step;
            }
            node = next;
            continue;
        }
        case opLoopEntry: {
            const TUnit* loop = NextOf(node);
            if (loop == nullptr) {
                Error(reeChainWithoutEnd);
                return abort();
            }
            // The depth and the slot's state are saved before they change. A loop entered again,
            // such as one inside another loop, starts from 0 and gets its outer values back on
            // backtracking.
            if (!Push(kUndoLoopDepth, 0, 0, m_loopDepth))
                return abort();
            // Too many open loops records an error but only fails this path; it does not abort the
            // search.
            if (++m_loopDepth > kMaxOpenLoops) {
                Error(reeLoopsTooDeep);
                goto fail;
            }
            const int32_t slot = m_slotOf[size_t(loop - prog)];
            if (!Push(kUndoLoopCount, slot, 0, m_loopCount[size_t(slot)])
                || !Push(kUndoLoopIterStart, slot, 0, m_loopIterStart[size_t(slot)]))
                return abort();
            m_loopCount[size_t(slot)] = 0;
            m_loopIterStart[size_t(slot)] = -1;
            node = loop;
            continue;
        }
        case opLoop:
        case opLoopLazy: {
            if (m_loopDepth <= 0) {
                Error(reeLoopWithoutEntry);
                goto fail;
            }
            const int32_t slot = m_slotOf[size_t(node - prog)];
            const int32_t min = ReadInt(node + header);
            const int32_t max = ReadInt(node + header + intUnits);
            const int32_t k = m_loopCount[size_t(slot)];
            // An optional iteration that consumed nothing would repeat forever: it fails instead.
            if (k > min && m_loopIterStart[size_t(slot)] == p)
                goto fail;
            // Below min the body must run again. A greedy loop below max keeps leaving as the
            // choice and runs the body; a lazy one keeps another iteration as the choice and
            // leaves.
            if (k < min) {
                if (!enterLoopBody(node, slot, k + 1))
                    return abort();
                continue;
            }
            if (op == opLoop && k < max) {
                if (!Push(kLoopExit, int32_t(node - prog), p, 0) || !enterLoopBody(node, slot, k + 1))
                    return abort();
                continue;
            }
            if (op == opLoopLazy && k < max && !Push(kLazyLoopBody, int32_t(node - prog), p, 0))
                return abort();
            if (!leaveLoop())
                return abort();
            break;
        }
        default:
            // Group n's start and end are saved before they change, so a backtrack past the group
            // restores the values of an earlier pass, or -1.
            if (op > opOpen && op <= uint32_t(opOpen + kGroupCount - 1)) {
                const uint32_t group = op - opOpen;
                if (!Push(kUndoGroupStart, int32_t(group), 0, m_groupStart[group]))
                    return abort();
                m_groupStart[group] = p;
                break;
            }
            if (op > opClose && op <= uint32_t(opClose + kGroupCount - 1)) {
                const uint32_t group = op - opClose;
                if (!Push(kUndoGroupEnd, int32_t(group), 0, m_groupEnd[group]))
                    return abort();
                m_groupEnd[group] = p;
                break;
            }
            Error(reeUnknownOpcode);
            return abort();
        }
        // The node succeeded: on to its successor.
        node = NextOf(node);
        if (node == nullptr) {
            Error(reeChainWithoutEnd);
            return abort();
        }
        continue;

    fail:
        // Undo changes down to the most recent open choice and take it.
        for (;;) {
            if (m_abortSearch)
                return abort();
            if (m_top == 0)
                return false;
            // Undo entries restore a value and the loop goes on; a resumable entry sets node and p
            // and breaks out to the main loop.
            const TBacktrackEntry entry = m_stack[--m_top];
            switch (entry.kind) {
            case kUndoGroupStart:
                m_groupStart[size_t(entry.node)] = entry.count;
                continue;
            case kUndoGroupEnd:
                m_groupEnd[size_t(entry.node)] = entry.count;
                continue;
            case kUndoLoopCount:
                m_loopCount[size_t(entry.node)] = entry.count;
                continue;
            case kUndoLoopIterStart:
                m_loopIterStart[size_t(entry.node)] = entry.count;
                continue;
            case kUndoBackPos:
                m_backPos[size_t(entry.node)] = entry.count;
                continue;
            case kUndoLoopDepth:
                m_loopDepth = entry.count;
                continue;
            case kAlternative:
                node = prog + entry.node;
                p = entry.pos;
                break;
            // Retries with one repeat fewer that still lets the next literal fit, and pushes
            // itself again while more than min remain. When none fits, it falls through to older
            // entries.
            case kGreedyRepeat: {
                const TUnit* repeat = prog + entry.node;
                const TUnit* operand = nullptr;
                int32_t min = 0;
                int32_t max = 0;
                repeatBounds(repeat, operand, min, max);
                const TUnit* next = NextOf(repeat);
                const int32_t step = RepeatStep(operand);
                int32_t k = entry.count - 1;
                while (k >= min && !literalFits(next, entry.pos + k * step))
                    --k;
                if (k < min)
                    continue;
                if (k > min && !Push(kGreedyRepeat, entry.node, entry.pos, k))
                    return abort();
                p = entry.pos + k * step;
                node = next;
                break;
            }
            // Extends by one repeat at a time until the literal fits, and pushes itself again
            // while below max; with a step of 0 there is nothing to add.
            case kLazyRepeat: {
                const TUnit* repeat = prog + entry.node;
                const TUnit* operand = nullptr;
                int32_t min = 0;
                int32_t max = 0;
                repeatBounds(repeat, operand, min, max);
                const TUnit* next = NextOf(repeat);
                const int32_t step = RepeatStep(operand);
                if (step == 0)
                    continue;
                int32_t k = entry.count;
                bool taken = false;
                while (k < max && CountRepeats(operand, entry.pos + k * step, 1) == 1) {
                    ++k;
                    if (literalFits(next, entry.pos + k * step)) {
                        taken = true;
                        break;
                    }
                }
                if (!taken)
                    continue;
                if (k < max && !Push(kLazyRepeat, entry.node, entry.pos, k))
                    return abort();
                p = entry.pos + k * step;
                node = next;
                break;
            }
            // The undo entries above this one have already put back the count and iteration start.
            // Leaving the loop here continues after the loop node at the saved position.
            case kLoopExit:
                p = entry.pos;
                node = prog + entry.node;
                if (!leaveLoop())
                    return abort();
                node = NextOf(node);
                if (node == nullptr) {
                    Error(reeChainWithoutEnd);
                    return abort();
                }
                break;
            // The count read here is the one at push time, because the undo entries above this
            // entry have been popped; the depth, too, is back at its value inside the loop.
            case kLazyLoopBody: {
                p = entry.pos;
                const TUnit* loop = prog + entry.node;
                const int32_t slot = m_slotOf[size_t(entry.node)];
                if (!enterLoopBody(loop, slot, m_loopCount[size_t(slot)] + 1))
                    return abort();
                break;
            }
            // An unknown entry kind aborts the search.
            default:
                return abort();
            }
            break;
        }
    }
}

} // namespace rs
