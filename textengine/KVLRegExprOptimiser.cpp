// The regular-expression engine's second stage, run once a program stands: slots for the match-time
// state of loops and back links, and the search optimisations (the literal every match begins with or
// contains, an anchored start, the characters a match can begin with).
#include "textengine/KVLRegExprDetail.h"

#include "textengine/KVLRegExprA.h"
#include "textengine/KVLRegExprW.h"

#include <algorithm>
#include <vector>

namespace rs {

namespace {

    // The units a node of the program takes: its header and its operand. Both walks of the node
    // chain step with it.
    template <typename TUnit> int64_t NodeLength(const TUnit* prog, int64_t at)
    {
        using namespace regexpr_detail;
        constexpr int64_t header = kHeader<TUnit>;
        switch (OpOf(prog + at)) {
        case opLiteral:
        case opLiteralCI:
        case opInSet:
        case opNotInSet:
        case opInSetCI:
        case opNotInSetCI:
            return header + int64_t(UnitLength(prog + at + header)) + 1;
        case opBraces:
        case opBracesLazy:
            return header + 2 * kIntUnits<TUnit>;
        case opLoop:
        case opLoopLazy:
            return header + 3 * kIntUnits<TUnit>;
        case opInTinySet:
        case opNotInTinySet:
            return header + 3;
        case opInFullSet:
            return header + 32 / int64_t(sizeof(TUnit));
        case opBackRef:
        case opBackRefCI:
            return header + 1;
        default:
            return header; // no operand, or a single-unit node that follows as the next node of the walk
        }
    }

} // namespace

// ---------------------------------------------------------------------------------------------------
// Compiler: what is computed after the program stands

// Gives every back link and every counted loop a slot for its match-time state, and every back link
// the node where its loop is left.
template <typename Traits> void TRegExprEngine<Traits>::NumberSlots()
{
    using namespace regexpr_detail;
    constexpr int64_t header = kHeader<TUnit>;
    m_slotOf.assign(m_program.size(), -1);
    m_loopSlots = 0;
    m_backSlots = 0;
    m_backExit.clear();
    const TUnit* prog = m_program.data();
    const int64_t size = int64_t(m_program.size());
    int64_t at = 1;
    int64_t previous = 0;
    while (at < size) {
        switch (OpOf(prog + at)) {
        case opLoop:
        case opLoopLazy:
            m_slotOf[size_t(at)] = m_loopSlots++;
            break;
        case opBack: {
            m_slotOf[size_t(at)] = m_backSlots++;
            // A branch-built loop is a branch that repeats and a branch of nothing after it, which
            // leaves the loop. In x+ the back link is the repeating branch's operand and leads back
            // to x; in x* it ends x and leads back to the repeating branch, whose operand x is.
            const TUnit* repeating = previous > 0 && OpOf(prog + previous) == opBranch && previous + header == at
                ? prog + previous
                : NextOf(prog + at);
            const TUnit* leaving = repeating != nullptr ? NextOf(repeating) : nullptr;
            m_backExit.push_back(
                leaving != nullptr && OpOf(leaving) == opBranch ? int32_t(leaving + header - prog) : -1);
            // The repeating branch of x* begins every iteration, the first one too: it notes where,
            // in the back link's slot, so that a first iteration that consumes nothing ends the loop
            // as a later one does. (In x+ the first iteration is not optional, and the back link
            // itself begins each further one.)
            if (repeating != nullptr && repeating != prog + previous && OpOf(repeating) == opBranch)
                m_slotOf[size_t(repeating - prog)] = m_slotOf[size_t(at)];
            break;
        }
        default:
            break;
        }
        previous = at;
        at += NodeLength(prog, at);
    }
    NumberMarkRows();
}

// Gives every choice node a row of marks, with the counted loops around it, and notes whether the program
// refers back to a group (then no state is marked).
template <typename Traits> void TRegExprEngine<Traits>::NumberMarkRows()
{
    using namespace regexpr_detail;
    constexpr int64_t header = kHeader<TUnit>;
    const TUnit* prog = m_program.data();
    // The counted loops: a loop's body lies between its entry and its loop node, which is part of it.
    struct TLoopSpan
    {
        int64_t first;
        int64_t last;
        int32_t slot;
    };
    std::vector<TLoopSpan> loops;
    m_loopCap.assign(size_t(m_loopSlots), 0);
    m_hasBackRef = false;
    std::vector<int64_t> choices;
    for (int64_t at = 1; at < int64_t(m_program.size()); ++at) {
        const int32_t slot = m_slotOf[size_t(at)];
        const uint32_t op = OpOf(prog + at);
        if (slot >= 0 && (op == opLoop || op == opLoopLazy)) {
            // Past its minimum, a loop without a maximum is in the same state whatever its count.
            const int32_t min = ReadInt(prog + at + header);
            const int32_t max = ReadInt(prog + at + header + kIntUnits<TUnit>);
            m_loopCap[size_t(slot)] = max >= kMaxBracesArg ? min : max;
            loops.push_back({ at + ReadInt(prog + at + header + 2 * kIntUnits<TUnit>), at, slot });
        }
    }
    // The walk of the node chain, as in NumberSlots, finds the nodes, the choice nodes and the
    // back-references.
    std::vector<int64_t> nodes;
    for (int64_t at = 1; at < int64_t(m_program.size());) {
        const uint32_t op = OpOf(prog + at);
        nodes.push_back(at);
        switch (op) {
        case opBraces:
        case opBracesLazy:
        case opStar:
        case opPlus:
        case opStarLazy:
        case opPlusLazy:
        case opLoop:
        case opLoopLazy:
            choices.push_back(at);
            break;
        case opBranch: {
            // Only a branch with an alternative after it is a choice.
            const TUnit* next = NextOf(prog + at);
            if (next != nullptr && OpOf(next) == opBranch)
                choices.push_back(at);
            break;
        }
        case opBackRef:
        case opBackRefCI:
            m_hasBackRef = true;
            break;
        default:
            break;
        }
        at += NodeLength(prog, at);
    }
    // The back links a choice node can reach decide, each by whether it was passed at the position, how
    // the match goes on from there; their bits are part of the state, for the first kMarkBackBits of
    // them (a state with another one passed at its position is not marked). Without the reach (a
    // program too large to follow from every choice), every back link counts.
    std::vector<int32_t> nodeIndex(m_program.size(), -1);
    for (size_t i = 0; i < nodes.size(); ++i)
        nodeIndex[size_t(nodes[i])] = int32_t(i);
    const bool follow = int64_t(nodes.size()) * int64_t(choices.size()) <= kMaxReachWork;
    std::vector<int32_t> seen(nodes.size(), -1);
    std::vector<int64_t> pending;
    m_markBacksBegin.assign(1, 0);
    m_markBackSlots.clear();
    for (size_t c = 0; c < choices.size(); ++c) {
        if (!follow) {
            for (int32_t slot = 0; slot < m_backSlots; ++slot)
                m_markBackSlots.push_back(slot);
            m_markBacksBegin.push_back(int32_t(m_markBackSlots.size()));
            continue;
        }
        const auto reach = [&](const TUnit* node) {
            if (node == nullptr)
                return;
            const int32_t index = nodeIndex[size_t(node - prog)];
            if (index < 0 || seen[size_t(index)] == int32_t(c))
                return;
            seen[size_t(index)] = int32_t(c);
            pending.push_back(node - prog);
        };
        reach(prog + choices[c]);
        while (!pending.empty()) {
            const int64_t at = pending.back();
            pending.pop_back();
            const uint32_t op = OpOf(prog + at);
            if (op == opBack)
                m_markBackSlots.push_back(m_slotOf[size_t(at)]);
            reach(NextOf(prog + at));
            if (op == opBranch)
                reach(prog + at + header);
            else if (op == opLoop || op == opLoopLazy)
                reach(prog + at + ReadInt(prog + at + header + 2 * kIntUnits<TUnit>));
        }
        m_markBacksBegin.push_back(int32_t(m_markBackSlots.size()));
    }
    m_choiceOf.assign(m_program.size(), -1);
    m_markLoopsBegin.assign(1, 0);
    m_markLoopSlots.clear();
    m_markRowBase.clear();
    m_markRows = 0;
    // A node inside counted loops has a row for every combination of their counters; the total is
    // only needed up to the limit of the marks.
    int64_t rows = 0;
    for (const int64_t at : choices) {
        m_choiceOf[size_t(at)] = int32_t(m_markRowBase.size());
        m_markRowBase.push_back(rows);
        const int32_t backs = m_markBacksBegin[m_markRowBase.size()] - m_markBacksBegin[m_markRowBase.size() - 1];
        int64_t combinations = int64_t(1) << std::min(backs, kMarkBackBits);
        for (const TLoopSpan& loop : loops) {
            if (loop.first <= at && at <= loop.last) {
                m_markLoopSlots.push_back(loop.slot);
                combinations = std::min(kMaxMarkBits + 1, combinations * (int64_t(m_loopCap[size_t(loop.slot)]) + 1));
            }
        }
        rows = std::min(kMaxMarkBits + 1, rows + combinations);
        m_markLoopsBegin.push_back(int32_t(m_markLoopSlots.size()));
    }
    m_markRows = rows;
}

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
    m_screenBoundary = 0;
    m_screenNode = -1;
    m_screenTabled = false;
    m_mustText = -1;
    m_mustLength = 0;
    m_prefixLength = 0;
    m_prefixAt = 0;
    const TUnit* prog = m_program.data();
    const TUnit* scan = prog + 1;
    const TUnit* next = NextOf(scan);
    if (next == nullptr || OpOf(next) != opEnd)
        return true;
    scan += header;
    if (OpOf(scan) == opLiteral) {
        m_startChar = scan[header];
        m_prefixLength = int32_t(UnitLength(scan + header));
        m_prefixAt = scan + header - prog;
    } else if (OpOf(scan) == opTextStart) {
        m_anchored = true;
    } else if (const TUnit* literal = LeadingGroupLiteral(scan)) {
        // "(ab)c" begins every match with the literal its group begins with, as "a(bc)" does.
        m_startChar = literal[header];
        m_prefixLength = int32_t(UnitLength(literal + header));
        m_prefixAt = literal + header - prog;
    }
    if constexpr (!Traits::kHasFirstCharSet)
        SetUpScreen(scan);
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

// The literal node that a pattern beginning with a group begins with: past group marks, nodes of no
// width and the branch nodes of groups with one alternative, which open no choice and take no unit,
// so every match begins with that literal's units. Null when something else stands first.
template <typename Traits>
const typename TRegExprEngine<Traits>::TUnit* TRegExprEngine<Traits>::LeadingGroupLiteral(const TUnit* scan) const
{
    using namespace regexpr_detail;
    constexpr int64_t header = kHeader<TUnit>;
    bool inGroup = false;
    for (size_t steps = m_program.size(); scan != nullptr && steps > 0; --steps) {
        const uint32_t op = OpOf(scan);
        if (op > opOpen && op < uint32_t(opOpen + kGroupCount)) {
            inGroup = true;
            scan = NextOf(scan);
            continue;
        }
        if ((op > opClose && op < uint32_t(opClose + kGroupCount)) || op == opEmpty || op == opComment) {
            scan = NextOf(scan);
            continue;
        }
        if (op == opBranch) {
            const TUnit* const following = NextOf(scan);
            if (following != nullptr && OpOf(following) == opBranch)
                return nullptr;
            scan += header;
            continue;
        }
        return inGroup && op == opLiteral ? scan : nullptr;
    }
    return nullptr;
}

// The screen of an engine without FirstCharSet: the leading word-boundary test and the unit test that
// every match begins with, where an attempt that fails them fails at once, without a choice taken,
// a unit charged or an error recorded. Only nodes that change nothing an attempt leaves behind stand
// before them: group marks (whose undo entries a failed attempt drops), nodes of no width, and the
// branch node of a group with one alternative, which opens no choice: the walk goes on into that
// alternative, so that a pattern that begins with a group, "(a)b", is screened by the unit its group
// begins with, as "a(b)" is.
template <typename Traits> void TRegExprEngine<Traits>::SetUpScreen(const TUnit* scan)
{
    using namespace regexpr_detail;
    constexpr int64_t header = kHeader<TUnit>;
    m_screenBoundary = 0;
    m_screenNode = -1;
    m_screenTabled = false;
    const TUnit* const prog = m_program.data();
    for (size_t steps = m_program.size(); scan != nullptr && steps > 0; scan = NextOf(scan), --steps) {
        uint32_t op = OpOf(scan);
        // Into the alternative of each such branch in turn (a group within a group); every node taken
        // counts against the bound of the walk.
        while (op == opBranch && steps > 1) {
            const TUnit* const following = NextOf(scan);
            if (following != nullptr && OpOf(following) == opBranch)
                break;
            scan += header;
            op = OpOf(scan);
            --steps;
        }
        const bool groupMark = (op > opOpen && op < uint32_t(opOpen + kGroupCount))
            || (op > opClose && op < uint32_t(opClose + kGroupCount));
        if (op == opWordBoundary || op == opNotWordBoundary) {
            if (m_screenBoundary != 0)
                break;
            m_screenBoundary = op;
            continue;
        }
        if (groupMark || op == opComment || op == opEmpty)
            continue;
        const TUnit* unit = scan;
        if (op == opPlus || op == opPlusLazy || op == opBraces || op == opBracesLazy) {
            // A counting repeat that must take one repetition at least: its operand's test.
            const int32_t min = op == opBraces || op == opBracesLazy ? ReadInt(scan + header) : 1;
            unit = min >= 1 ? scan + header + (op == opBraces || op == opBracesLazy ? 2 * kIntUnits<TUnit> : 0)
                            : nullptr;
        }
        if (unit != nullptr && ScreensUnit(OpOf(unit))) {
            m_screenNode = int32_t(unit - prog);
            // The tests whose answer the program alone decides are looked up in a table below 256.
            const uint32_t unitOp = OpOf(unit);
            m_screenTabled = unitOp == opLiteral || unitOp == opInSet || unitOp == opNotInSet || unitOp == opDigit
                || unitOp == opNonDigit || unitOp == opInTinySet || unitOp == opNotInTinySet;
            if (m_screenTabled) {
                for (uint32_t c = 0; c < 256; ++c)
                    m_screenTable[c] = c != 0 && ScreenPasses(unit, TUnit(c));
            }
        }
        break;
    }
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
                set.set(0);
                break;
            case opLineEnd:
                // The node itself says that m was on where it stands, switched on inline or not: it
                // matches at the end and before every line separator (the pair's first unit included).
                set.set(0);
                for (const TUnit unit : LineSeparatorList) {
                    if (Code(unit) < 256)
                        set.set(Code(unit));
                }
                if (m_pairSet && Code(m_pairHead) < 256)
                    set.set(Code(m_pairHead));
                break;
            case opBranch:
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
                set.set(Code(operand[0]) & 0xFF);
                break;
            case opLiteralCI:
                set.set(Code(operand[0]) & 0xFF);
                set.set(Code(Toggle(operand[0])) & 0xFF);
                break;
            case opStar:
            case opStarLazy:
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
                if (op > opOpen && op <= uint32_t(opOpen + kGroupCount - 1)) {
                    goOn = true;
                    break;
                }
                if (op > opClose && op <= uint32_t(opClose + kGroupCount - 1)) {
                    goOn = true;
                    break;
                }
                Error(reeUnknownOpcode);
                return false;
            }
            scan = goOn ? next : nullptr;
        }
    }
    return true;
}

// Both engines are instantiated here: the 8-bit one on bytes and the UTF-16 one on code units.
using TEngineA = TRegExprEngine<TRegExprTraitsA>;
using TEngineW = TRegExprEngine<TRegExprTraitsW>;

template void TEngineA::NumberSlots();
template void TEngineA::NumberMarkRows();
template bool TEngineA::ComputeOptimisations(int);
template const TEngineA::TUnit* TEngineA::LeadingGroupLiteral(const TUnit*) const;
template bool TEngineA::BuildFirstCharSet();

template void TEngineW::NumberSlots();
template void TEngineW::NumberMarkRows();
template bool TEngineW::ComputeOptimisations(int);
template void TEngineW::SetUpScreen(const TUnit*);
template const TEngineW::TUnit* TEngineW::LeadingGroupLiteral(const TUnit*) const;
template bool TEngineW::BuildFirstCharSet();

} // namespace rs
