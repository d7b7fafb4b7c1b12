// A frozen copy of the regular-expression engine as it stood before its matcher marked failed
// states; only the test that compares the matcher with it builds it (regexpr_reference_test).
// The regular-expression engine's first stage: creation, settings and errors, and the compiler that
// turns an expression into a program of nodes (a sizing pass, then an emitting pass). This unit also
// instantiates the engine class for both code units; the other stages instantiate their members.
#include "textengine/tests/reference/RefRegExprDetail.h"

#include "textengine/tests/reference/RefRegExprA.h"
#include "textengine/KVLRegExprErrors.h"
#include "textengine/tests/reference/RefRegExprW.h"

#include <algorithm>

namespace rs::reference {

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
    // The default pair goes through the same setter as later calls, so it gets the same check that
    // its two units differ.
    SetLinePairedSeparator(Traits::DefaultLinePairedSeparator());
    ClearMatches();
}

template <typename Traits> void TRegExprEngine<Traits>::SetExpression(TStringView expression)
{
    // Setting the text that is already compiled keeps the program and its search data. Any other
    // text clears them, and an empty one leaves no expression, so Compile then reports
    // reeNoExpression.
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
    if (number < rmodI || number > rmodX) {
        Error(reeModifierOutOfRange);
        return;
    }
    // Modifier n is bit n - 1: modifier 3 gives mask 4.
    const int32_t mask = 1 << (number - 1);
    m_modifiers = value ? (m_modifiers | mask) : (m_modifiers & ~mask);
}

template <typename Traits> bool TRegExprEngine<Traits>::ParseModifiers(TStringView text, int32_t& modifiers)
{
    // The bit of a letter is its place in this list, so 'i' is bit 0 and 'x' is bit 5. "i-x" sets
    // bit 0 and then clears bit 5, because '-' turns off every letter after it.
    static constexpr char kLetters[] = "irsgmx";
    bool on = true;
    for (const TUnit unit : text) {
        const uint32_t c = regexpr_detail::Code(unit);
        if (c == '-') {
            on = false;
            continue;
        }
        // Letters are case-insensitive; codes from 128 up cannot be modifiers and fail.
        const uint32_t lower = (c >= 'A' && c <= 'Z') ? c + 32 : c;
        const char* letter = lower < 128 ? std::strchr(kLetters, int(lower)) : nullptr;
        // strchr also finds the list's terminating 0, so a NUL unit would count as a letter
        // without the explicit check. On failure, letters read so far are already in modifiers.
        if (letter == nullptr || lower == 0)
            return false;
        const int32_t mask = 1 << int32_t(letter - kLetters);
        modifiers = on ? (modifiers | mask) : (modifiers & ~mask);
    }
    return true;
}

template <typename Traits> void TRegExprEngine<Traits>::SetLinePairedSeparator(TStringView pair)
{
    // Only two different units are accepted. A change of pair drops the compiled program, since
    // the line nodes were built for the old pair. The same pair set again keeps it.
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
        // Any other length is refused and the current pair stays.
        Error(reeBadLinePairedSeparator);
    }
}

template <typename Traits> typename TRegExprEngine<Traits>::TString TRegExprEngine<Traits>::LinePairedSeparator() const
{
    if (!m_pairSet)
        return {};
    return TString { m_pairHead, m_pairTail };
}

template <typename Traits> void TRegExprEngine<Traits>::SetCaseToggle(TCaseToggle toggle)
{
    m_caseToggle = std::move(toggle);
    // Without a function the default table comes back; with one, the function is called once for
    // every code 0 to 255 and the table answers from then on.
    if (!m_caseToggle) {
        m_toggleTable = Traits::DefaultToggleTable();
        return;
    }
    for (uint32_t c = 0; c < 256; ++c)
        m_toggleTable[c] = m_caseToggle(TUnit(c));
}

template <typename Traits> typename TRegExprEngine<Traits>::TStringView TRegExprEngine<Traits>::MustText() const
{
    // No must text is marked by a negative offset; the view points into the program, so it is
    // valid only until the program changes.
    if (m_mustText < 0 || m_program.empty())
        return {};
    return TStringView(m_program.data() + m_mustText, size_t(m_mustLength));
}

// ---------------------------------------------------------------------------------------------------
// Errors

template <typename Traits> void TRegExprEngine<Traits>::Error(int32_t code)
{
    // Error only records the failure; every caller returns a failure value itself right after.
    ErrorFree = false;
    LastErrorMsg = Traits::ToUtf8(ErrorMsg(code));
    // A position is given only while compiling, where m_pos is the parse position in the
    // expression.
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
    // Writes the opcode and a zero next offset, so a new node ends its chain until it is linked.
    // The offset is returned in both passes, so links computed in the sizing pass match.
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
    // The operand and everything after it move up by size units. Links are stored as relative
    // distances, so links inside the moved block stay right. The caller's offset at now names the
    // new node, and the operand starts at at + size.
    if (!m_sizing) {
        TUnit* prog = m_program.data();
        std::copy_backward(prog + at, prog + m_size, prog + m_size + size);
        std::fill(prog + at, prog + at + size, TUnit(0));
        prog[at] = TUnit(opcode);
    }
    m_size += size;
}

template <typename Traits> void TRegExprEngine<Traits>::SetNext(int64_t node, int64_t target)
{
    if (m_sizing)
        return;
    // The next link is the distance from node to target: node 10 and target 25 store 15.
    regexpr_detail::WriteInt(m_program.data() + node + 1, int32_t(target - node));
}

// Links the last node of the chain that starts at node to target.
template <typename Traits> void TRegExprEngine<Traits>::Tail(int64_t node, int64_t target)
{
    if (m_sizing)
        return;
    const TUnit* prog = m_program.data();
    const TUnit* scan = prog + node;
    // The walk ends where NextOf finds no further node, which for new nodes is their zero offset.
    while (const TUnit* next = regexpr_detail::NextOf(scan))
        scan = next;
    SetNext(scan - prog, target);
}

// Links the end of a branch's operand chain to target; nothing for other nodes.
template <typename Traits> void TRegExprEngine<Traits>::OpTail(int64_t node, int64_t target)
{
    if (m_sizing || regexpr_detail::OpOf(m_program.data() + node) != opBranch)
        return;
    // A branch's operand starts right after its header, so that chain, not the branch's own link
    // to the next alternative, is extended.
    Tail(node + regexpr_detail::kHeader<TUnit>, target);
}

// Wraps the operand in a counted loop: opLoopEntry, operand, opLoop or opLoopLazy.
template <typename Traits> void TRegExprEngine<Traits>::EmitLoop(int64_t operand, int32_t min, int32_t max, bool lazy)
{
    constexpr int64_t header = regexpr_detail::kHeader<TUnit>;
    // The layout becomes opLoopEntry, operand, loop node with min, max and a negative distance
    // back to the operand's start. Both the entry node's own link and the operand's chain end at
    // the loop node.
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
    m_program.clear();
    m_compiled = false;
    m_prefixHitsValid = false;
}

template <typename Traits> void TRegExprEngine<Traits>::Compile()
{
    // Without an expression nothing is compiled and any earlier program stays cleared.
    if (!m_hasExpression) {
        Error(reeNoExpression);
        return;
    }
    m_compiled = CompileProgram(m_expression.c_str());
}

template <typename Traits> bool TRegExprEngine<Traits>::CompileProgram(const TUnit* expression)
{
    // Any previous program goes first.
    m_program.clear();
    m_compiled = false;
    m_prefixHitsValid = false;
    if (expression == nullptr) {
        Error(reeNullArgument);
        return false;
    }
    // The modifiers in force at compile time are kept with the program, since the compiled nodes
    // depend on them.
    m_programModifiers = m_modifiers;
    m_expr = expression;
    m_compiling = true;
    int flags = 0;
    bool ok = true;
    int64_t counted = 0;

    // One pass counts the program's units, the second writes them.
    for (const bool sizing : { true, false }) {
        m_sizing = sizing;
        m_pos = 0;
        m_compileModifiers = m_modifiers;
        m_groupCounter = 1;
        m_size = 0;
        // The emitting pass writes into a buffer of exactly the size counted, which InsertNode and
        // EmitNode rely on.
        if (!sizing)
            m_program.assign(size_t(counted), TUnit(0));
        EmitUnit(TUnit(kProgramMark));
        if (ParseAlternation(false, flags) < 0) {
            ok = false;
            break;
        }
        if (sizing) {
            // Too large an expression is refused after counting, before any buffer is allocated.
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

    // Then the search optimisations of the finished program.
    if (ok) {
        // flags comes from the emitting pass, which saw the whole expression as the sizing pass
        // did.
        NumberSlots();
        ok = ComputeOptimisations(flags);
    }
    m_expr = nullptr;
    // A failed compile leaves no program, so MustText and matching see nothing half-built.
    if (!ok) {
        m_program.clear();
        return false;
    }
    return true;
}

template <typename Traits> int64_t TRegExprEngine<Traits>::ParseAlternation(bool group, int& flags)
{
    using namespace regexpr_detail;
    const int32_t savedModifiers = m_compileModifiers;
    flags = kHasWidth;
    int64_t ret = -1;
    int32_t groupNumber = 0;
    if (group) {
        // Group numbers are encoded in the opcode as opOpen + number, so only kGroupCount - 1
        // groups fit, numbered from 1.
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
    // The alternation has width only if every branch has it: "a|" has none because its second
    // branch is empty.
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
        // The walk goes from the first branch (past the opening node, which OpTail skips) through
        // each branch link and stops at the ender, which has no link yet.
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
    // Restoring the modifiers makes an inline "(?i)" last only to the end of its group.
    m_compileModifiers = savedModifiers;
    return ret;
}

template <typename Traits> int64_t TRegExprEngine<Traits>::ParseSequence(int& flags)
{
    using namespace regexpr_detail;
    flags = 0;
    // Each alternative starts with a branch node whose operand is the chain of its elements.
    const int64_t ret = EmitNode(opBranch);
    int64_t chain = -1;
    while (Cur() != 0 && Cur() != TUnit('|') && Cur() != TUnit(')')) {
        int subFlags = 0;
        const int64_t latest = ParseQuantified(subFlags);
        if (latest < 0)
            return -1;
        flags |= subFlags & kHasWidth;
        // Only the first element decides whether the sequence starts with a repeat.
        if (chain < 0)
            flags |= subFlags & kStartsWithRepeat;
        else
            Tail(chain, latest);
        chain = latest;
    }
    // An empty alternative, as in "a|" or "()", still gets an operand node so that the branch has
    // a chain to link.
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
            // "{2,}" is unbounded and becomes kMaxBracesArg; "{2}" keeps maxStart and maxEnd on
            // the same digits, so max equals min.
            unbounded = maxEnd == maxStart;
        }
        if ((subFlags & kHasWidth) == 0) {
            Error(reeOperandCouldBeEmpty);
            return -1;
        }
        const auto number = [this](size_t from, size_t to, int32_t& value) {
            // At most eight digits, so the value stays below 100000000 and fits an int32.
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
        // "{5,2}" is refused, with the position on the closing brace.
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

    const bool lazyMark = m_expr[after] == TUnit('?');
    // With modifier g off every quantifier is lazy; with it on, only a quantifier followed by '?'
    // is lazy.
    const bool greedy = ModifierOn(rmodG) && !lazyMark;
    // One-unit elements take the compact repeat nodes; others are built from branches or counted
    // loops.
    const bool simple = (subFlags & kSimple) != 0;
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
            InsertNode(greedy ? opStar : opStarLazy, ret, header);
        } else if (greedy) {
            // x* as (x&|): either x and back to this branch, or nothing.
            InsertNode(opBranch, ret, header);
            // The operand's end goes to a back node that returns to the first branch. The first
            // branch then links to a second branch that matches the empty operand.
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
        // Greedy "?" uses branches even for a simple operand; lazy simple ones become braces 0 to
        // 1, and lazy others become a counted loop.
        if (greedy) {
            // x? as (x|): either x, or nothing.
            InsertNode(opBranch, ret, header);
            Tail(ret, EmitNode(opBranch));
            const int64_t empty = EmitNode(opEmpty);
            Tail(ret, empty);
            OpTail(ret, empty);
        } else if (simple) {
            simpleBraces(0, 1);
        } else {
            EmitLoop(ret, 0, 1, true);
        }
        break;
    default: // braces
        // "{0}" and "{0,0}" match nothing and give no width; any max above zero gives width.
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
        // Three zero units make a tiny set, the same shape as EmitSet's.
        const int64_t ret = EmitNode(opInTinySet);
        for (int i = 0; i < 3; ++i)
            EmitUnit(0);
        return ret;
    }
    const int64_t ret = EmitNode(ModifierOn(rmodI) ? opLiteralCI : opLiteral);
    EmitUnit(ch);
    // The 0 unit ends the literal text.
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
        // Unknown letters stand for themselves: "\." gives '.'.
        result = Cur();
        return true;
    }
    result = 0;
    ++m_pos;
    if (Cur() == 0) {
        Error(reeNoHexCodeAfterX);
        return false;
    }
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
            // A digit is refused once the value is already above the limit. With the 8-bit limit
            // of 15, "\x{ff}" gives 255, but "\x{100}" fails at its third digit because 16 is
            // above 15.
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
        // The position is left on the '}'.
        result = TUnit(value);
        return true;
    }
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
    // "\xHH" takes exactly two digits; the position is left on the second.
    result = TUnit((high << 4) | low);
    return true;
}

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
    // ^ and $ become line forms only with modifier m and some line separator or pair set;
    // otherwise they match the text's ends.
    const bool lineForms = ModifierOn(rmodM) && (!LineSeparatorList.empty() || m_pairSet);
    switch (Code(c)) {
    case '^':
        return EmitNode(lineForms ? opLineStart : opTextStart);
    case '$':
        return EmitNode(lineForms ? opLineEnd : opTextEnd);
    case '.':
        // With modifier s, '.' matches any unit and is simple. Without it, opAnyInLine is not
        // marked simple, so quantifiers on it use the branch or loop forms.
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
            // "(?#...)" skips to the next ')'; nested parentheses are not counted.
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
            ++m_pos;
            const size_t begin = m_pos;
            while (Cur() != 0 && Cur() != TUnit(')'))
                ++m_pos;
            // "(?...)" changes only the compile-time modifiers; an opComment node keeps the
            // sequence's chain intact.
            if (Cur() != TUnit(')')
                || !ParseModifiers(TStringView(m_expr + begin, m_pos - begin), m_compileModifiers)) {
                Error(reeUnrecognizedModifier);
                return -1;
            }
            ++m_pos;
            return EmitNode(opComment);
        }
    }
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
            if constexpr (!Traits::kHasFullSet) {
                ret = EmitNode(letter == 'w' ? opWordChar
                        : letter == 'W'      ? opNonWordChar
                        : letter == 's'      ? opSpaceChar
                                             : opNonSpaceChar);
                flags |= kHasWidth | kSimple;
                break;
            }
            // Set-capable engines build \s, \w and their negations from the current lists,
            // ignoring codes from 256 up.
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
            // "\1" to "\9" refer to groups; other letters and digits, "\0" included, go through
            // UnQuoteChar.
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
        // Every escape leaves the position on its last character, so this step moves past it.
        ++m_pos;
        return ret;
    }
    default:
        break;
    }

    // An ordinary character: ignored layout, an extended comment, or a literal run.
    --m_pos;
    const bool extended = ModifierOn(rmodX);
    if (extended && (c == TUnit('#') || IsLayout(c))) {
        if (c == TUnit('#')) {
            // An extended comment runs to the line end and takes the line breaks after it.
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
    // A zero run means c is a meta character no case above took. For "a{x", the '{' that
    // ParseQuantified refused arrives here and becomes the literal "{x".
    if (length == 0) {
        if (Cur() != TUnit('{')) {
            Error(reeLiteralRunDisaster);
            return -1;
        }
        length = runLength(m_pos + 1) + 1; // a "{" that repeats nothing is an ordinary character
    }
    const TUnit ender = m_expr[m_pos + length];
    // In "abc*" the run is cut to "ab", so that 'c' is its own element and the star applies to it
    // alone.
    if (length > 1 && (ender == TUnit('*') || ender == TUnit('+') || ender == TUnit('?') || ender == TUnit('{')))
        --length; // the quantifier applies to the last character only
    flags |= kHasWidth;
    if (length == 1)
        flags |= kSimple;
    const int64_t ret = EmitNode(ModifierOn(rmodI) ? opLiteralCI : opLiteral);
    // In extended mode, layout inside the run is counted but not emitted, and a '#' ends the run.
    while (length > 0 && (!extended || Cur() != TUnit('#'))) {
        if (!extended || !IsLayout(Cur()))
            EmitUnit(Cur());
        ++m_pos;
        --length;
    }
    EmitUnit(0);
    return ret;
}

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
    bool canBeRange = false;
    TUnit rangeStart = 0;
    const auto addSingle = [&](TUnit ch) {
        add(ch);
        rangeStart = ch;
        canBeRange = true;
    };

    // A ']' right after '[' or "[^" is a member, not the end.
    if (Cur() == TUnit(']')) {
        addSingle(Cur());
        ++m_pos;
    }
    while (Cur() != 0 && Cur() != TUnit(']')) {
        // '-' makes a range only after a single member and before something other than ']' or the
        // end: "[a-]" holds '-', and so does "[\d-z]".
        if (Cur() == TUnit('-') && Peek(1) != 0 && Peek(1) != TUnit(']') && canBeRange) {
            ++m_pos;
            TUnit rangeEnd = Cur();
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
            // With modifier r, these three Windows-1251 ranges take the alphabet lists, which also
            // hold the two letters that lie outside the byte ranges.
            if (cyrillic && first == Traits::kCyrillicLowerFirst && last == Traits::kCyrillicLowerLast) {
                addText(Traits::CyrillicLower());
            } else if (cyrillic && first == Traits::kCyrillicUpperFirst && last == Traits::kCyrillicUpperLast) {
                addText(Traits::CyrillicUpper());
            } else if (cyrillic && first == Traits::kCyrillicLowerFirst && last == Traits::kCyrillicUpperLast) {
                addText(Traits::CyrillicLower());
                addText(Traits::CyrillicUpper());
            } else {
                // A reversed range such as "[z-a]" is refused.
                if (first > last) {
                    Error(reeInvalidRange);
                    return -1;
                }
                for (uint32_t code = first; code <= last; ++code)
                    add(TUnit(code));
            }
            canBeRange = false;
            // Moves past the range's last character.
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
    // Engines without a bitset write the members as a 0-ended list and pick the case-insensitive
    // opcode, since toggled members are not added.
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
        // The members are written in code order, with unused slots repeating the first member: {
        // a, b } gives a, b, a. An empty set gives three zeros.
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
    // Negation is inverted into the bits here, while a tiny set keeps it in the opcode.
    const std::bitset<256> bits = negated ? ~members : members;
    constexpr size_t unitBits = 8 * sizeof(TUnit);
    // Bit i of unit k stands for code k * unitBits + i, so 8-bit units take 32 units and 16-bit
    // units take 16.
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

// Both engines are instantiated here, which lets the headers declare them as extern templates.
template class TRegExprEngine<TRegExprTraitsA>;
template class TRegExprEngine<TRegExprTraitsW>;

} // namespace rs::reference
