// The regular-expression engine, written once over the character unit: the 8-bit engine works on the
// bytes of UTF-8 text, the 16-bit engine on UTF-16 code units. Each engine compiles an expression into
// a compact program of nodes and runs it with a backtracking matcher; failures are recorded in the
// engine (an error code selects a message) and never thrown.
//
// Design note. The program is a flat array of units: a mark, then nodes made of an opcode unit, a
// signed 32-bit link to the successor and an operand. The compiler is a recursive descent that runs
// twice, once to count the units and once to write them, so the program is allocated once at its exact
// size; recursion is bounded because only a capturing group nests and there are at most 14 of them.
// The matcher never recurses: every point it may come back to (an untried alternative, a shorter or
// longer repeat, a loop that may stop or go on) and every change it makes to groups, loop counters and
// progress marks is pushed on one heap stack, and failing pops that stack, undoing the changes until
// the next open choice. Subjects of any length and a million repetitions of a group therefore need
// heap memory, never native stack; a stack that outgrows its limit ends the search with an error.
// A loop ends at its first optional iteration that consumed nothing, and the rest of the pattern is
// tried with what that iteration captured; only when the rest fails does backtracking go into the
// iteration for its other ways, and then take the loop's own way out. Every loop notes where its
// iterations start: a counted loop as it enters its body, a branch-built x* at the branch that
// repeats (so its first iteration is watched too), x+ at its back link (its first iteration is not
// optional). So the answer does not depend on how the loop was built, and an iteration that took
// nothing never makes the next one take text to get past the check.
//
// Bounded work. Without back-references, whether the rest of a match succeeds from a node at a
// position depends only on the counters of the counted loops around the node and on which of the
// back links it can reach were passed at that position (their empty-iteration checks fire there), as
// long as the state is plain: no loop around the node begun at that position. Group contents decide
// nothing without back-references, a loop entered anew resets its counter, and past its minimum a
// loop without a maximum decides alike whatever its count. So once a search has done more work than
// its text calls for, the matcher keeps one bit for every choice node (an alternative, a counted
// loop's node, a counting repeat), every combination of those counters and back links, and every
// position from where the search began: a plain state is marked when it is entered, and one found
// marked fails at once, for it failed before. A marked state cannot be one still being tried: coming
// back to the same node at the same position passes a back link there not passed before (one passed
// would stop it) or begins a loop there, so the state differs. A counting repeat without an upper
// limit marks each position it reaches past its minimum (in the repeat there, free to take more or
// to stop), and stops counting at the first marked one: every way on from there failed.
// An iteration can match nothing without back-references too: the compiler refuses a repeated
// operand that is plainly optional ("(a?)*") but accepts one built of optional counted repeats
// ("(a{0,1})*"), so the loop-start and back-link parts of the state can decide an answer and stay.
// The marks only cut what would fail, so the matches, groups and order of trials are those of the
// matcher without them, and a search's work is bounded by its rows of marks times its positions,
// times the pattern's size. The marks take one bit per row and position, at most kMaxMarkBits, in an array the
// engine keeps for its next searches; a longer text or a larger program (towers of counted loops,
// whose rows multiply) keeps the step budget alone. The matcher's loop is built twice, with and
// without the marks, so that a search that never needs them pays nothing for them; the one with them
// stands out of line.
//
// The step budget counts every open choice taken and every unit that a repeat or a back-reference
// scans (a back-reference up to the first unit that differs), a unit as a sixteenth of a choice, for
// the instructions each costs. It bounds every search: past it the search is given up. For patterns
// without back-references its first part is the point where the marks are switched on; they add
// nothing to it, so a search with them ends no later than the budget would end it without them.
//
// The search tries only positions where a match can begin. When every match begins with a literal,
// the pass that copies a long input also lists where that literal stands; otherwise the characters
// that can begin a match are scanned for, sixteen at a time when they form up to three runs of codes.
// A caller that keeps its text alive may have it searched in place, without the copy.
//
// The stages live in their own sources, each instantiated for both code units: KVLRegExprCompiler.cpp
// (settings, errors, parser and compiler), KVLRegExprOptimiser.cpp (slots and search optimisations),
// KVLRegExprMatcher.cpp (searching and the matcher) and KVLRegExprSubstitute.cpp; KVLRegExprDetail.h
// holds what they share.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rs {

// Opcodes as they are stored in a program.
enum TRegExprOpcode : uint8_t {
    opEnd = 0,
    opTextStart = 1,
    opTextEnd = 2,
    opAnyChar = 3,
    opInSet = 4,
    opNotInSet = 5,
    opBranch = 6,
    opBack = 7,
    opLiteral = 8,
    opEmpty = 9,
    opStar = 10,
    opPlus = 11,
    opDigit = 12,
    opNonDigit = 13,
    opWordChar = 14,
    opNonWordChar = 15,
    opSpaceChar = 16,
    opNonSpaceChar = 17,
    opBraces = 18,
    opComment = 19,
    opLiteralCI = 20,
    opInSetCI = 21,
    opNotInSetCI = 22,
    opLoopEntry = 23,
    opLoop = 24,
    opInTinySet = 25,
    opNotInTinySet = 26,
    opInFullSet = 27,
    opBackRef = 28,
    opBackRefCI = 29,
    opStarLazy = 30,
    opPlusLazy = 31,
    opBracesLazy = 32,
    opLoopLazy = 33,
    opLineStart = 34,
    opLineEnd = 35,
    opAnyInLine = 36,
    opWordBoundary = 37,
    opNotWordBoundary = 38,
    opOpen = 39, // group n opens with opOpen + n, n = 1..14
    opClose = 54, // group n closes with opClose + n
};

// Error codes recorded by `Error`; every code selects a message of `ErrorMsg`.
enum TRegExprErrorCode : int32_t {
    reeNoErrors = 0,
    reeNullArgument = 100,
    reeExpressionTooBig = 101,
    reeTooManyBrackets = 102,
    reeUnmatchedBracket = 103,
    reeUnmatchedBracketAtEnd = 104,
    reeJunkOnEnd = 105,
    reeOperandCouldBeEmpty = 106,
    reeNestedQuantifier = 107,
    reeBadHexDigit = 108,
    reeInvalidRange = 109,
    reeTrailingBackslashInSet = 110,
    reeNoHexCodeAfterX = 111,
    reeHexCodeTooBig = 112,
    reeUnmatchedSet = 113,
    reeInternalUrp = 114,
    reeNothingToRepeat = 115,
    reeTrailingBackslash = 116,
    reeLiteralRunDisaster = 119,
    reeBracesArgTooBig = 122,
    reeBracesMinGreaterMax = 124,
    reeUnclosedComment = 125,
    reeUnrecognizedModifier = 127,
    reeBadLinePairedSeparator = 128,
    reeCannotCountNode = 1000,
    reeUnknownOpcode = 1001,
    reeChainWithoutEnd = 1002,
    reeNoExpression = 1003,
    reeProgramWithoutMark = 1004,
    reeNoInput = 1005,
    reeOffsetBelowOne = 1006,
    reeExecNextWithoutMatch = 1007,
    reeModifierOutOfRange = 1013,
    reeLoopsTooDeep = 1014,
    reeLoopWithoutEntry = 1015,
    // The matcher's backtracking stack grew past its limit, so the search was given up (the message is
    // "Unknown Error", as for every code outside the message table).
    reeMatchStackLimit = 1016,
    // The search took more backtracking steps than its budget allows, so it was given up and counts as
    // no match.
    reeStepBudgetExceeded = 1017,
};

// How many searches on this thread were given up, past their step budget or their stack limit,
// since the thread started. Such a search reports no match, so a caller that must not take it for
// one (a step that would leave text unreplaced, a filter that would leave a file out) compares the
// count before and after its searches.
[[nodiscard]] uint64_t RegExprSearchesGivenUp();

// Sets the fixed part of the step budget (kMaxBacktrackSteps until then) of every search that starts
// on this thread from now on. Fuzz targets lower it: under the sanitizers a step costs about a hundred
// times as much, and a runaway search at the full budget would take longer than one input may.
void SetRegExprStepBudget(int64_t steps);

// When the searches that start on this thread from now on mark their failed states: at their usual
// point (Usual), from their first step (FromStart) or never. Tests and fuzz targets compare the three,
// whose answers must agree wherever none is given up.
enum class TRegExprMarks : uint8_t { Usual, FromStart, Never };
void SetRegExprMarks(TRegExprMarks marks);

// Modifier numbers of `SetModifier`; modifier n is bit 1 << (n - 1) of a modifier set.
enum TRegExprModifier : int32_t {
    rmodI = 1, // case-insensitive
    rmodR = 2, // Cyrillic ranges in sets
    rmodS = 3, // "." matches line separators
    rmodG = 4, // greedy quantifiers
    rmodM = 5, // "^" and "$" at line starts and ends
    rmodX = 6, // extended layout
};

// The engine over one character unit. Traits give the unit type, the module defaults and the few
// points in which the engines of the two widths differ.
template <typename Traits> class TRegExprEngine
{
public:
    using TUnit = typename Traits::TUnit;
    using TString = std::basic_string<TUnit>;
    using TStringView = std::basic_string_view<TUnit>;
    using TCaseToggle = std::function<TUnit(TUnit)>;

    static constexpr int32_t kGroupCount = 15; // group 0 (the whole match) to group 14
    static constexpr uint8_t kProgramMark = 216;
    static constexpr int32_t kMaxBracesArg = 2147483646; // upper bound of '{n,}'
    static constexpr int32_t kMaxOpenLoops = 10;
    // Past this many backtracking entries a search gives up: 16 Mi entries of 16 bytes, a quarter of a
    // gigabyte, hold several million repetitions of a group.
    static constexpr size_t kMaxBacktrackEntries = size_t(1) << 24;
    // A stack grown past this many entries (1 MiB) is released when its search ends.
    static constexpr size_t kRetainedBacktrackEntries = size_t(1) << 16;
    // The work of one search is bounded: every open choice the matcher comes back to is a step, every
    // kUnitsPerStep units that its repeats and back-references scan are another, and a search may take
    // this many steps plus kBacktrackStepsPerUnit for each unit from where it starts to the end of the
    // input. Patterns that backtrack exponentially (nested repeats of one character,
    // say) reach the budget in well under a second on a text of a few dozen characters; the allowance
    // per unit keeps an ordinary search of a long text, whose steps grow with the text, well inside it.
    // SetRegExprStepBudget changes this part for the searches of one thread.
    static constexpr int64_t kMaxBacktrackSteps = 10'000'000;
    static constexpr int64_t kBacktrackStepsPerUnit = 16;
    // A unit scanned costs a few instructions, a choice taken some dozens: counted alike, a search that
    // scans long texts between its choices (a back-reference over a repetitive text) would be given
    // up long before its work came near what the step budget allows a search of choices.
    static constexpr int64_t kUnitsPerStep = 16;
    // A pattern without back-references switches its marks of failed states on once a search has done
    // this much work plus kMarksStepsPerUnit for each unit from where it starts to the end, which an
    // ordinary search seldom reaches; clearing the marks then costs a small part of the work done.
    static constexpr int64_t kMarksThresholdSteps = 4096;
    static constexpr int64_t kMarksStepsPerUnit = 8;
    // The marks of failed states take at most this many bits (4 MiB), kept by the engine for its next
    // searches: 255-character names with programs of a hundred thousand rows, 1 MB values with
    // thirty-two. A search that would need more keeps the step budget alone.
    static constexpr int64_t kMaxMarkBits = int64_t(1) << 25;
    // Inputs from this length on get the list of where the literal that begins every match stands.
    static constexpr size_t kPrefixIndexMinLength = 4096;

    TRegExprEngine();
    virtual ~TRegExprEngine() = default;
    TRegExprEngine(const TRegExprEngine&) = delete;
    TRegExprEngine& operator=(const TRegExprEngine&) = delete;

    // Error state.
    int32_t MsgLanguage = 0; // 1: German messages; any other value: English
    std::string LastErrorMsg; // UTF-8
    int32_t LastErrorPos = 0;
    bool ErrorFree = true;

    // Settings read by the compiler and the matcher.
    TString SpaceCharList;
    TString WordCharList;
    TString LineSeparatorList;

    [[nodiscard]] const TString& Expression() const { return m_expression; }
    void SetExpression(TStringView expression);
    void SetModifier(int32_t number, bool value);
    // Applies a modifier text ("i", "-s", "iS-gx") to a bit set; False at the first other character.
    [[nodiscard]] static bool ParseModifiers(TStringView text, int32_t& modifiers);
    void Compile();

    // Copies the input and searches the copy from its start.
    [[nodiscard]] bool Exec(TStringView input);
    // Searches the caller's text itself, without a copy: the caller keeps it alive and unchanged while
    // the engine searches it again (ExecNext), substitutes from it or reports group positions, which
    // refer to it. A temporary is refused at compile time, since it would be gone after the call.
    [[nodiscard]] bool ExecInPlace(const TString& input);
    bool ExecInPlace(TString&& input) = delete;
    [[nodiscard]] bool ExecNext();
    [[nodiscard]] int32_t GetMatchPos(int32_t group) const;
    [[nodiscard]] int32_t GetMatchLen(int32_t group) const;
    // Expands a replacement template with the groups of the last match; leaves result untouched when
    // there is no program or no input.
    void Substitute(TStringView templ, TString& result);

    void SetLinePairedSeparator(TStringView pair);
    [[nodiscard]] TString LinePairedSeparator() const;
    void SetCaseToggle(TCaseToggle toggle);

    virtual void Error(int32_t code);
    [[nodiscard]] virtual TString ErrorMsg(int32_t code) const;

    // Search optimisations of the current program.
    [[nodiscard]] TUnit StartChar() const { return m_startChar; }
    [[nodiscard]] bool Anchored() const { return m_anchored; }
    [[nodiscard]] TStringView MustText() const;
    [[nodiscard]] const std::bitset<256>& FirstCharSet() const { return m_firstCharSet; }
    // The literal every match begins with (empty when none), and the screen of an engine without
    // FirstCharSet: the opcode of the unit test every attempt must pass (0 when none) and its leading
    // word-boundary test (0 when none).
    [[nodiscard]] TStringView StartText() const
    {
        return m_startChar == 0 ? TStringView() : TStringView(m_program.data() + m_prefixAt, size_t(m_prefixLength));
    }
    [[nodiscard]] uint32_t ScreenOpcode() const
    {
        return m_screenNode < 0 ? 0 : uint32_t(std::make_unsigned_t<TUnit>(m_program[size_t(m_screenNode)]));
    }
    [[nodiscard]] uint32_t ScreenBoundary() const { return m_screenBoundary; }

    // The work of the last search (Exec, ExecInPlace, ExecNext) in steps, as its step budget counts
    // it: the open choices the matcher took and the units its repeats and back-references scanned.
    // Worked out when asked, so that a search pays nothing to keep it.
    [[nodiscard]] int64_t SearchWork() const
    {
        return (m_stepsGranted - m_stepsLeft + kUnitsPerStep - 1) / kUnitsPerStep;
    }
    // The bits the last search used to mark failed states; 0 when it needed none.
    [[nodiscard]] int64_t SearchMarkBits() const { return m_marksOn ? m_markBits : 0; }

protected:
    // One entry of the matcher's backtracking stack: an open choice or a change to undo.
    struct TBacktrackEntry
    {
        uint32_t kind;
        int32_t node;
        int32_t pos;
        int32_t count;
    };

    [[nodiscard]] int32_t Modifiers() const { return m_modifiers; }
    [[nodiscard]] bool PrepareProgram();
    [[nodiscard]] bool CompileProgram(const TUnit* expression);
    [[nodiscard]] bool ExecFrom(int64_t offset);
    void ClearProgram();

    std::vector<TUnit> m_program; // empty: no program
    size_t m_maxBacktrackEntries = kMaxBacktrackEntries;
    [[nodiscard]] size_t BacktrackCapacity() const { return m_stack.capacity(); }
    [[nodiscard]] const std::vector<uint64_t>& Marks() const { return m_marks; }

private:
    // Compiler.
    [[nodiscard]] int64_t ParseAlternation(bool group, int& flags);
    [[nodiscard]] int64_t ParseSequence(int& flags);
    [[nodiscard]] int64_t ParseQuantified(int& flags);
    [[nodiscard]] int64_t ParseElement(int& flags);
    [[nodiscard]] int64_t ParseSet(int& flags);
    [[nodiscard]] bool UnQuoteChar(TUnit& result);
    [[nodiscard]] int64_t EmitOneChar(TUnit ch, int& flags);
    int64_t EmitSet(const std::bitset<256>& members, bool negated);
    [[nodiscard]] int64_t EmitNode(uint8_t opcode);
    void EmitUnit(TUnit unit);
    void EmitInt32(int32_t value);
    void InsertNode(uint8_t opcode, int64_t at, int64_t size);
    void SetNext(int64_t node, int64_t target);
    void Tail(int64_t node, int64_t target);
    void OpTail(int64_t node, int64_t target);
    void EmitLoop(int64_t operand, int32_t min, int32_t max, bool lazy);
    [[nodiscard]] TUnit Cur() const { return m_expr[m_pos]; }
    [[nodiscard]] TUnit Peek(size_t ahead) const { return m_expr[m_pos + ahead]; }
    [[nodiscard]] bool ModifierOn(int32_t number) const { return (m_compileModifiers & (1 << (number - 1))) != 0; }
    [[nodiscard]] bool ComputeOptimisations(int flags);
    [[nodiscard]] bool BuildFirstCharSet();
    void SetUpScreen(const TUnit* scan);
    [[nodiscard]] const TUnit* LeadingGroupLiteral(const TUnit* scan) const;
    // Whether the unit test of the screen is one the screen knows: literal, sets, classes, digits.
    [[nodiscard]] static bool ScreensUnit(uint32_t op)
    {
        return op == opLiteral || op == opLiteralCI || (op >= opInSet && op <= opNotInSet)
            || (op >= opDigit && op <= opNonSpaceChar) || (op >= opInSetCI && op <= opNotInSetCI) || op == opInTinySet
            || op == opNotInTinySet;
    }
    // The screen's unit test on a unit of the text (never NUL), as the node's own test answers it.
    [[nodiscard]] inline bool ScreenPasses(const TUnit* node, TUnit c) const;
    // Whether an attempt at pos can get past the screen; false only where it would fail at once.
    [[nodiscard, gnu::always_inline]] inline bool PassesScreen(const TUnit* in, int32_t pos, int32_t length) const;
    void NumberSlots();
    void NumberMarkRows();

    // Matcher.
    [[nodiscard]] int32_t ScanFirstChar(const TUnit* in, int32_t pos, int32_t length) const;
    [[nodiscard]] bool TryMatchAt(int32_t start);
    // What one node of the program did, for the matcher's loop: the match goes on with the node's
    // successor, goes on at the node the helper moved to, fails back to the most recent open
    // choice, ends the search, or has reached the program's end.
    // msMarksOn: the marks of failed states came on, and the match goes on at the node jumped to.
    enum TMatchStep : uint8_t { msNext, msJumped, msFail, msAbort, msMatched, msMarksOn };
    // The state of one match attempt, a local of TryMatchAt that its helpers work on: the node at
    // hand, the position in the text, what is left of the search's step budget, and the program and
    // text they read.
    struct TMatchState
    {
        const TUnit* node;
        int32_t pos;
        int64_t stepsLeft;
        const TUnit* const program;
        const TUnit* const text;
        const int32_t length;
    };
    // The helpers of TryMatchAt, one per family of opcodes, each moving the node and the position
    // where its family says, and the small steps they share. They are forced inline into the loop,
    // and the force must stand here: the engines' explicit instantiation would otherwise leave them
    // out of line, so that every node cost a call and the loop's state lived in memory.
    template <bool kMarks> [[nodiscard, gnu::always_inline]] inline TMatchStep RunMatch(TMatchState& state);
    template <bool kMarks>
    [[nodiscard, gnu::always_inline]] inline TMatchStep MatchNode(uint32_t op, TMatchState& state);
    [[nodiscard, gnu::always_inline]] inline bool AssertionHolds(uint32_t op, const TMatchState& state) const;
    [[nodiscard, gnu::always_inline]] inline TMatchStep MatchUnits(uint32_t op, TMatchState& state);
    template <bool kMarks, bool kResumed>
    [[nodiscard, gnu::always_inline]] inline TMatchStep MatchRepeat(
        bool greedy, const TUnit* repeat, int32_t p, int32_t k, TMatchState& state);
    template <bool kMarks>
    [[nodiscard, gnu::always_inline]] inline TMatchStep MatchLoop(uint32_t op, TMatchState& state);
    template <bool kMarks>
    [[nodiscard, gnu::always_inline]] inline TMatchStep MatchStructure(uint32_t op, TMatchState& state);
    template <bool kMarks> [[nodiscard, gnu::always_inline]] inline TMatchStep Backtrack(TMatchState& state);
    template <bool kMarks>
    [[nodiscard, gnu::always_inline]] inline TMatchStep TakeEntry(const TBacktrackEntry& entry, TMatchState& state);
    // The loop's node, position and budget as an out-of-line part of the matcher hands them back,
    // with what it did. The loop's state goes to such a part by value, so that its address is never
    // taken and the loop keeps it in registers.
    struct THandOver
    {
        const TUnit* node;
        int64_t stepsLeft;
        int32_t pos;
        TMatchStep step;
    };
    // Out of line, as the marks come on once in a search at most.
    [[nodiscard, gnu::noinline, gnu::cold]] THandOver TakeAfterMarksOn(
        TBacktrackEntry entry, const TUnit* node, int32_t pos, int64_t stepsLeft);
    // The loop with the marks, out of line, so that the loop without them, which a search that never
    // needs them runs alone, is laid out on its own.
    [[nodiscard, gnu::noinline]] THandOver RunWithMarks(const TUnit* node, int32_t pos, int64_t stepsLeft);
    [[gnu::always_inline]] inline void RepeatBounds(
        const TUnit* repeat, const TUnit*& operand, int32_t& min, int32_t& max) const;
    [[nodiscard, gnu::always_inline]] inline bool LiteralFits(
        const TMatchState& state, const TUnit* next, int32_t at) const;
    [[nodiscard, gnu::always_inline]] inline bool EnterLoopBody(
        TMatchState& state, const TUnit* loop, int32_t slot, int32_t count);
    [[nodiscard, gnu::always_inline]] inline bool LeaveLoop();
    [[gnu::always_inline]] inline bool AbortSearch();
    [[nodiscard, gnu::always_inline]] inline int32_t RepeatStep(const TUnit* operand) const;
    [[nodiscard, gnu::always_inline]] inline bool Push(uint32_t kind, int32_t node, int32_t pos, int32_t count);
    // Out of line: the repeat counter is a loop of its own, and growing the stack is rare.
    [[nodiscard]] int32_t CountRepeats(const TUnit* operand, int32_t pos, int32_t max);
    [[nodiscard]] bool GrowStack();
    [[nodiscard]] bool SwitchMarksOn();
    // The step budget ran out: switches the marks of failed states on (false when the search must
    // be given up instead).
    [[nodiscard]] bool OutOfSteps(int64_t& stepsLeft);
    // Out of line, as rare: OutOfSteps until the budget is not overspent, or the search is given up.
    // It takes and returns the steps left (negative: given up) rather than the match state, whose
    // address would otherwise escape and keep the loop's node and position out of registers.
    [[nodiscard]] int64_t Refill(int64_t stepsLeft);
    // Whether the match state at pos is plain for the given choice node: no loop around it begun at
    // pos, and no back link it reaches past the first kMarkBackBits passed at pos.
    [[nodiscard]] bool MarksPlain(int32_t choice, int32_t pos) const;
    // The row of marks of the given choice node at pos for the counters of the loops around it and
    // the back links it reaches that were passed at pos.
    [[nodiscard]] int64_t MarkRow(int32_t choice, int32_t pos) const;
    // Marks the state of a row at pos; false when it was marked already.
    [[nodiscard]] bool MarkState(int64_t row, int32_t pos)
    {
        const uint64_t bit = uint64_t(row * m_marksSpan + (pos - m_marksBase));
        uint64_t& word = m_marks[bit >> 6];
        const uint64_t mask = uint64_t(1) << (bit & 63);
        if ((word & mask) != 0)
            return false;
        word |= mask;
        return true;
    }
    [[nodiscard, gnu::always_inline]] inline bool MarkVisit(const TMatchState& state);
    [[nodiscard]] bool InLineSeparators(TUnit c) const;
    // Inline: the 16-bit engine tries a word boundary at every position of its text.
    [[nodiscard, gnu::always_inline]] inline bool IsWordUnit(TUnit c) const;
    // The member-list sets and the word and space classes of engines without full sets: whether the
    // unit c (not NUL) is accepted by the node with opcode op and the given operand.
    [[nodiscard]] bool InUnitClass(uint32_t op, const TUnit* operand, TUnit c) const;
    [[nodiscard]] TUnit Toggle(TUnit c) const;
    [[nodiscard]] bool EqualCI(TUnit a, TUnit b) const { return a == b || Toggle(b) == a; }
    void ClearMatches();
    void RefreshCharTables();

    // Expression and program.
    TString m_expression;
    bool m_hasExpression = false;
    bool m_compiled = false;
    int32_t m_modifiers = 0;
    int32_t m_programModifiers = 0;

    // Compile state.
    const TUnit* m_expr = nullptr;
    size_t m_pos = 0;
    bool m_compiling = false;
    bool m_sizing = false;
    int64_t m_size = 0;
    int32_t m_compileModifiers = 0;
    int32_t m_groupCounter = 1;

    // Search optimisations and per-node side tables.
    TUnit m_startChar = 0;
    bool m_anchored = false;
    int64_t m_mustText = -1; // offset of the literal in the program
    int32_t m_mustLength = 0;
    int32_t m_prefixLength = 0; // length of the literal that starts every match (with m_startChar)
    // Where that literal's units stand in the program: the first node's operand, or the operand of the
    // literal that a leading group begins with.
    int64_t m_prefixAt = 0;
    std::vector<int32_t> m_prefixHits; // where that literal stands in the input, noted while copying it
    bool m_prefixHitsValid = false; // the list holds every occurrence for the current program
    std::bitset<256> m_firstCharSet;
    // The screen of the engine without FirstCharSet (SetUpScreen): the leading word-boundary test
    // (0: none), the unit test's node (-1: none) and, where the program alone decides that test, its
    // answers below 256.
    uint32_t m_screenBoundary = 0;
    int32_t m_screenNode = -1;
    bool m_screenTabled = false;
    std::array<bool, 256> m_screenTable {};
    std::array<bool, 256> m_firstTable {};
    std::array<std::pair<uint8_t, uint8_t>, 3> m_firstRanges {}; // FirstCharSet as runs, when it has 1 to 3
    int32_t m_firstRangeCount = -1; // -1: more than three runs
    std::vector<int32_t> m_slotOf; // loop or back-link slot of a node, by program offset
    int32_t m_loopSlots = 0;
    int32_t m_backSlots = 0;
    std::vector<int32_t> m_backExit; // by back-link slot: where the loop is left (-1: no such loop)
    std::vector<int32_t> m_loopCap; // by loop slot: the highest count that is a state of its own
    bool m_hasBackRef = false;
    // Choice nodes whose failed states may be marked: the choice number of a node by program offset
    // (-1: none), and for each choice the counted loops around its node (m_markLoopSlots from
    // m_markLoopsBegin[choice] to m_markLoopsBegin[choice + 1]) and its first row of marks; it has one
    // row for each combination of their counters.
    std::vector<int32_t> m_choiceOf;
    std::vector<int32_t> m_markLoopsBegin;
    std::vector<int32_t> m_markLoopSlots;
    std::vector<int64_t> m_markRowBase;
    // For each choice the back links it can reach (m_markBackSlots from m_markBacksBegin[choice] to
    // m_markBacksBegin[choice + 1]); whether the first kMarkBackBits of them were passed at the
    // position picks among its rows too.
    std::vector<int32_t> m_markBacksBegin;
    std::vector<int32_t> m_markBackSlots;
    static constexpr int32_t kMarkBackBits = 6;
    // Following every choice node through the program stops past this many node visits.
    static constexpr int64_t kMaxReachWork = int64_t(1) << 22;
    int64_t m_markRows = 0; // rows of all choices, at most kMaxMarkBits + 1

    // Input and match state.
    TString m_input; // the input copy with its terminating 0, when Exec made one
    const TUnit* m_text = nullptr; // the text searched: the copy, or the caller's text (ExecInPlace)
    int32_t m_inputLength = 0; // units before the first 0
    bool m_hasInput = false;
    std::array<int32_t, kGroupCount> m_groupStart {};
    std::array<int32_t, kGroupCount> m_groupEnd {};
    std::vector<int32_t> m_loopCount;
    std::vector<int32_t> m_loopIterStart;
    std::vector<int32_t> m_backPos;
    int32_t m_loopDepth = 0;
    std::vector<TBacktrackEntry> m_stack;
    size_t m_top = 0;
    bool m_abortSearch = false;
    int64_t m_stepsLeft = 0;
    int64_t m_stepsGranted = 0; // budget handed out to the search so far
    // The marks of failed states: row by row, one bit per position from m_marksBase on.
    std::vector<uint64_t> m_marks;
    bool m_marksOn = false;
    int32_t m_marksBase = 0;
    int64_t m_marksSpan = 0;
    int64_t m_markBits = 0;

    // Line separators and word characters as tables for units below 256, refreshed before a search
    // when their lists changed.
    bool m_pairSet = false;
    TUnit m_pairHead = 0;
    TUnit m_pairTail = 0;
    std::array<bool, 256> m_lineSepTable {};
    std::array<bool, 256> m_wordTable {};
    TString m_tabledLineSeparators;
    TString m_tabledWordChars;
    bool m_tablesBuilt = false;
    std::array<TUnit, 256> m_toggleTable {};
    TCaseToggle m_caseToggle;
};

} // namespace rs
