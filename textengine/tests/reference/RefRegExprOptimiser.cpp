// A frozen copy of the regular-expression engine as it stood before its matcher marked failed
// states; only the test that compares the matcher with it builds it (regexpr_reference_test).
// The regular-expression engine's second stage, run once a program stands: slots for the match-time
// state of loops and back links, and the search optimisations (the literal every match begins with or
// contains, an anchored start, the characters a match can begin with).
#include "textengine/tests/reference/RefRegExprDetail.h"

#include "textengine/tests/reference/RefRegExprA.h"
#include "textengine/tests/reference/RefRegExprW.h"

#include <vector>

namespace rs::reference {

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
    m_mustText = -1;
    m_mustLength = 0;
    m_prefixLength = 0;
    const TUnit* prog = m_program.data();
    const TUnit* scan = prog + 1;
    const TUnit* next = NextOf(scan);
    if (next == nullptr || OpOf(next) != opEnd)
        return true;
    scan += header;
    if (OpOf(scan) == opLiteral) {
        m_startChar = scan[header];
        m_prefixLength = int32_t(UnitLength(scan + header));
    } else if (OpOf(scan) == opTextStart) {
        m_anchored = true;
    }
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
template bool TEngineA::ComputeOptimisations(int);
template bool TEngineA::BuildFirstCharSet();

template void TEngineW::NumberSlots();
template bool TEngineW::ComputeOptimisations(int);
template bool TEngineW::BuildFirstCharSet();

} // namespace rs::reference
