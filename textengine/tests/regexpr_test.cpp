// The 8-bit regular-expression engine: syntax, modifiers, matching, searching again, substitution,
// the error codes of compiler and matcher, and the guards that keep long subjects, deep repetition and
// malformed patterns from crashing or running away.
#include "textengine/KVLRegExprA.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

namespace rs {
namespace {

    // Records every error code, and opens the program and the protected operations to the tests.
    class TProbe : public TRegExprA
    {
    public:
        // Every code passed to Error, in call order. Tests compare the whole vector, so an extra
        // or repeated report fails them, not just a wrong first code.
        std::vector<int32_t> codes;
        // Records the code and then hands it to the base class. The base handling still runs, and
        // the tests check its results through ErrorFree and LastErrorMsg.
        void Error(int32_t code) override
        {
            codes.push_back(code);
            TRegExprA::Error(code);
        }
        using TRegExprA::CompileProgram;
        using TRegExprA::ExecFrom;
        using TRegExprA::m_maxBacktrackEntries;
        using TRegExprA::m_program;
        using TRegExprA::PrepareProgram;
        // Returns 0 when nothing was reported. Tests use it where more codes may follow the first
        // one, such as the damaged star program whose match still succeeds after reporting.
        [[nodiscard]] int32_t FirstCode() const { return codes.empty() ? 0 : codes.front(); }
        // The first node of the only alternative: the program's mark, then the top-level branch.
        [[nodiscard]] uint8_t FirstNodeOpcode() const { return uint8_t(m_program.at(1 + 5)); }
    };

    // Modifier text such as "i", "-s", "m-s" or "x", applied with SetModifier.
    void ApplyModifiers(TRegExprA& engine, const std::string& modifiers)
    {
        // A dash switches every later letter off, and nothing switches it back on. So "m-s" sets m
        // and clears s, and "-g" clears g only.
        bool on = true;
        for (const char c : modifiers) {
            if (c == '-') {
                on = false;
                continue;
            }
            // The modifier number is the letter's index in "irsgmx" plus one: i is 1, r is 2, s is
            // 3, g is 4, m is 5, x is 6. Matching is case-sensitive here. An unknown letter gives
            // npos, which converts to -1, so the number becomes 0. The cases use only known
            // letters, because a bad number would be recorded and fail the no-error check.
            const int32_t number = int32_t(std::string("irsgmx").find(c)) + 1;
            engine.SetModifier(number, on);
        }
    }

    // Positions are 1-based: "abc" in "xxabcxx" is at 3. With pos -1 the len field is ignored, and
    // the expected match length is -1. A group1Pos of -1 expects group 1 to be unset, with length
    // -1 too.
    struct TMatchCase
    {
        const char* name;
        std::string pattern;
        std::string modifiers;
        std::string text;
        int32_t pos; // -1: no match
        int32_t len;
        int32_t group1Pos = 0; // 0: not checked
        int32_t group1Len = 0;
    };

    // Each case gets a fresh engine, so modifiers, recorded codes and earlier input never leak
    // from one case into the next.
    void RunMatchCases(const std::vector<TMatchCase>& cases)
    {
        for (const auto& c : cases) {
            // The trace carries the name, pattern, modifiers and text, so a failure among dozens
            // of rows can be identified.
            SCOPED_TRACE(std::string(c.name) + ": /" + c.pattern + "/" + c.modifiers + " on \"" + c.text + "\"");
            TProbe engine;
            // Modifiers are applied before the expression is set, so the first compile already
            // uses them.
            ApplyModifiers(engine, c.modifiers);
            engine.SetExpression(c.pattern);
            const bool found = engine.Exec(c.text);
            // Any reported code fails the case even when the match itself is right. The message is
            // printed to show which error occurred.
            EXPECT_EQ(engine.codes, std::vector<int32_t>()) << engine.LastErrorMsg;
            // A match is expected exactly when pos is positive. No case uses 0, because positions
            // start at 1.
            EXPECT_EQ(found, c.pos > 0);
            EXPECT_EQ(engine.GetMatchPos(0), c.pos);
            // Without a match the length must be -1. With one it must be c.len, which may be 0, as
            // for "|a" matching empty at 1.
            EXPECT_EQ(engine.GetMatchLen(0), c.pos > 0 ? c.len : -1);
            // The group check is skipped when group1Pos is 0. When it is -1, both position and
            // length must be -1.
            if (c.group1Pos != 0) {
                EXPECT_EQ(engine.GetMatchPos(1), c.group1Pos);
                EXPECT_EQ(engine.GetMatchLen(1), c.group1Pos > 0 ? c.group1Len : -1);
            }
        }
    }

    TEST(TRegExprA, LiteralsRunsAndEscapes)
    {
        // A quantifier binds only to the last character of a literal run. For "abc+" on "ababccc",
        // the try at 1 fails on the second 'a', and the match at 3 takes "abccc", length 5.
        // Malformed braces stay literal text: "a{2" on "aa{2" matches "a{2" at 2. The subject ends
        // at its first NUL, so a 'b' after it is never seen, and '$' matches just before the NUL.
        RunMatchCases({
            { "plain literal", "abc", "", "xxabcxx", 3, 3 },
            { "quantifier takes the last character of a run", "abc+", "", "ababccc", 3, 5 },
            { "braces take the last character", "ab{2}", "", "abab abb", 6, 3 },
            { "unfinished brace is literal", "a{2", "", "aa{2", 2, 3 },
            { "empty braces are literal", "x{}", "", "x{}", 1, 3 },
            { "missing minimum is literal", "a{,3}", "", "a{,3}", 1, 5 },
            { "bad maximum leaves the element unquantified", "a{2,b}", "", "aa{2,b}", 2, 6 },
            { "brace that repeats nothing is literal", "{a}", "", "x{a}", 2, 3 },
            { "tab", "\\t", "", "a\tb", 2, 1 },
            { "line feed", "\\n", "", "a\nb", 2, 1 },
            { "carriage return", "\\r", "", "a\rb", 2, 1 },
            { "form feed", "\\f", "", "a\fb", 2, 1 },
            { "bell", "\\a", "", "a\ab", 2, 1 },
            { "escape", "\\e", "", "a\x1b", 2, 1 },
            { "two hex digits", "\\x41\\x62", "", "zAb", 2, 2 },
            { "braced hex with leading zeros", "\\x{0041}", "", "zA", 2, 1 },
            { "braced hex lower case", "\\x{4a}", "", "J", 1, 1 },
            { "escaped dot is literal", "\\.", "", "a.b", 2, 1 },
            { "escaped bracket is literal", "\\[x", "", "[x", 1, 2 },
            { "backslash zero is the digit", "\\0", "", "a0", 2, 1 },
            { "escaped backslash", "\\\\", "", "a\\", 2, 1 },
            { "a NUL escape can never match", "a\\x00", "", "a", -1, 0 },
            { "the text ends at its NUL", "b", "", std::string("a\0b", 3), -1, 0 },
            { "dollar matches before the NUL", "a$", "", std::string("a\0b", 3), 1, 1 },
        });
    }

    TEST(TRegExprA, AnchorsDotAndLineSeparators)
    {
        // Without m, '^' and '$' hold only at the text's start and very end; '$' does not hold
        // before a final line break. With m, a line start follows LF, CR or CR LF, but never falls
        // between the CR and LF of a pair. So in "a\r\nb" the 'b' at 4 is a line start, while
        // "^\n" finds nothing. \A and \Z ignore m. The s modifier is on by default, and clearing
        // it makes '.' refuse CR and LF.
        RunMatchCases({
            { "caret at the start only", "^b", "", "ab", -1, 0 },
            { "caret at the start", "^a", "", "ab", 1, 1 },
            { "dollar not before a final line break", "a$", "", "a\n", -1, 0 },
            { "dollar at the very end", "a$", "", "ba", 2, 1 },
            { "multi-line caret after LF", "^b", "m", "a\nb", 3, 1 },
            { "multi-line caret after CR", "^b", "m", "a\rb", 3, 1 },
            { "multi-line caret after CR LF", "^b", "m", "a\r\nb", 4, 1 },
            { "never between CR and LF", "^\\n", "m", "a\r\n", -1, 0 },
            { "multi-line dollar before CR LF", "a$", "m", "a\r\nb", 1, 1 },
            { "multi-line dollar not between CR and LF", "\\r$", "m", "\r\n", -1, 0 },
            { "multi-line dollar before LF", "a$", "m", "a\nb", 1, 1 },
            { "text start ignores m", "\\Aa", "m", "b\na", -1, 0 },
            { "text end ignores m", "a\\Z", "m", "a\nb", -1, 0 },
            { "dot matches line breaks by default", "a.c", "", "a\nc", 1, 3 },
            { "dot without s skips LF", "a.c", "-s", "a\nc", -1, 0 },
            { "dot without s skips CR", "a.c", "-s", "a\rc", -1, 0 },
            { "dot without s takes others", "a.c", "-s", "abc", 1, 3 },
            { "dot without s repeated", "a.*", "-s", "abc\ndef", 1, 3 },
            { "dot never takes the end", "a.", "", "a", -1, 0 },
        });
    }

    TEST(TRegExprA, ClassesAndWordBoundaries)
    {
        // \w has no underscore, so "__ab12__" yields "ab12" at 3. A boundary also lies between '_'
        // and 'f', which is why "\bfoo" matches "_foo" at 2. The vertical tab is not in \s.
        RunMatchCases({
            { "digits", "\\d+", "", "ab123c", 3, 3 },
            { "non-digits", "\\D+", "", "12ab3", 3, 2 },
            { "spaces", "\\s+", "", "a \t\r\n\fb", 2, 5 },
            { "vertical tab is no space", "\\s", "", "a\vb", -1, 0 },
            { "non-spaces", "\\S+", "", "  ab ", 3, 2 },
            { "word characters have no underscore", "\\w+", "", "__ab12__", 3, 4 },
            { "non-word characters", "\\W+", "", "ab__c", 3, 2 },
            { "word boundary", "\\bfoo\\b", "", "a foo b", 3, 3 },
            { "no boundary inside a word", "\\bfoo", "", "afoo", -1, 0 },
            { "not a boundary", "\\Bfoo", "", "afoo", 2, 3 },
            { "underscore makes a boundary", "\\bfoo", "", "_foo", 2, 3 },
            { "boundary at the end", "o\\b", "", "foo", 3, 1 },
        });
    }

    TEST(TRegExprA, Sets)
    {
        // A leading ']' and a dash at either end or beside a class are members. In "[a-c-e]" the
        // second dash is literal, so 'd' is outside. "[]-a]" ranges from ']' to 'a', which
        // includes '^', giving length 3 on "x]^a". Inside a set, \D and \b are plain letters. With
        // r on by default, high-byte ranges take extra bytes outside their numeric span and may
        // have reversed ends; -r turns both off.
        RunMatchCases({
            { "leading bracket is a member", "[]a]+", "", "x]a]", 2, 3 },
            { "trailing dash is a member", "[a-]+", "", "b-a-", 2, 3 },
            { "leading dash is a member", "[-a]+", "", "b-a-", 2, 3 },
            { "dash after a range is a member", "[a-c-e]+", "", "xabc-ez", 2, 5 },
            { "dash after a range does not range", "[a-c-e]", "", "d", -1, 0 },
            { "dash after a class is a member", "[\\d-x]+", "", "y1-x", 2, 3 },
            { "dash before a class is a member", "[a-\\d]+", "", "b-a5", 2, 3 },
            { "range from a leading bracket", "[]-a]+", "", "x]^a", 2, 3 },
            { "capital D inside a set is the letter", "[\\D]", "", "1D", 2, 1 },
            { "capital D inside a set is not the class", "[\\D]", "", "1a", -1, 0 },
            { "escaped b inside a set is the letter", "[\\b]", "", " b", 2, 1 },
            { "negated set", "[^a-c]", "", "abcd", 4, 1 },
            { "hex range", "[\\x41-\\x43]+", "", "ABCD", 1, 3 },
            { "escaped end of range", "[a-\\x63]+", "", "abcd", 1, 3 },
            { "escaped bracket member", "[a\\]]+", "", "a]", 1, 2 },
            { "word class in a set", "[\\w]+", "", "_ab", 2, 2 },
            { "space class in a set", "[\\s]+", "", "a \tb", 2, 2 },
            { "tab in a set", "[\\t]", "", "a\t", 2, 1 },
            { "a set never matches the end", "a[^b]", "", "a", -1, 0 },
            { "case-insensitive set", "[ab]+", "i", "xBAb", 2, 3 },
            { "case-insensitive negated set", "[^ab]", "i", "ABx", 3, 1 },
            { "large set", "[a-z0-9]+", "", "#ab12#", 2, 4 },
            { "large negated set", "[^a-z0-9]+", "", "ab#!12", 3, 2 },
            { "Cyrillic lower range holds yo", "[\xE0-\xFF]", "", "\xB8", 1, 1 },
            { "Cyrillic upper range holds Yo", "[\xC0-\xDF]", "", "\xA8", 1, 1 },
            { "Cyrillic full range holds both", "[\xE0-\xDF]+", "", "\xA8\xB8\xE0\xC0", 1, 4 },
            { "without r the lower range is plain", "[\xE0-\xFF]", "-r", "\xB8", -1, 0 },
        });
    }

    TEST(TRegExprA, GroupsAlternativesAndBackReferences)
    {
        // A repeated group keeps its last iteration: "(a|b)+" on "ab" leaves group 1 at 2, length
        // 1. Alternatives are tried left to right, so "a|ab" stops at "a". A repeated back
        // reference gives back whole repeats. In "(ab)\1*ab" on "ababab", \1* first takes "abab",
        // then returns one "ab" so the final literal fits, for length 6. An empty group under \1+
        // matches empty without looping.
        RunMatchCases({
            { "repeated group keeps its last iteration", "(a|b)+", "", "ab", 1, 2, 2, 1 },
            { "group in a failed alternative stays unset", "(a)|b", "", "b", 1, 1, -1, 0 },
            { "first alternative wins", "a|ab", "", "ab", 1, 1 },
            { "longer alternative first", "ab|a", "", "ab", 1, 2 },
            { "empty alternative", "|a", "", "a", 1, 0 },
            { "back reference", "(a+)b\\1", "", "aabaa", 1, 5, 1, 2 },
            { "back reference is case-sensitive", "(a)\\1", "", "aA", -1, 0 },
            { "case-insensitive back reference", "(a)\\1", "i", "aA", 1, 2 },
            { "back reference to an unset group fails", "(a)?\\1b", "", "b", -1, 0 },
            { "repeated back reference", "(ab)\\1*", "", "abababx", 1, 6 },
            { "repeated back reference backs off by whole repeats", "(ab)\\1*ab", "", "ababab", 1, 6 },
            { "lazy repeated back reference", "(ab)\\1*?x", "", "ababx", 1, 5 },
            { "back reference to an empty group repeats", "(a*)\\1+b", "", "b", 1, 1 },
            { "nested groups", "((a)(b))", "", "ab", 1, 2, 1, 2 },
            { "group restored after backtracking", "(a|ab)(c|bcd)", "", "abcd", 1, 4, 1, 1 },
            { "comment group", "a(?#xyz)b", "", "ab", 1, 2 },
        });
    }

    TEST(TRegExprA, QuantifiersGreedyAndLazy)
    {
        // Lazy forms take the fewest repeats that let the rest match: "a.*?c" on "abcbc" stops at
        // length 3, while the greedy form reaches 5. For "(ab)*?c" on "ababc", group 1 ends at its
        // last iteration, 3 with length 2. An empty iteration ends a counted loop, so
        // "(a{0,1}){2,5}b" still matches "b". Clearing g makes every quantifier lazy, and a '?'
        // suffix does not turn one back to greedy.
        RunMatchCases({
            { "star", "a*", "", "aaa", 1, 3 },
            { "lazy star", "a*?", "", "aaa", 1, 0 },
            { "lazy plus", "a+?", "", "aaa", 1, 1 },
            { "lazy question", "a??", "", "a", 1, 0 },
            { "at least", "a{2,}", "", "aaaa", 1, 4 },
            { "range", "a{2,3}", "", "aaaa", 1, 3 },
            { "lazy range", "a{2,3}?", "", "aaaa", 1, 2 },
            { "zero repeats", "a{0}b", "", "ab", 2, 1 },
            { "exactly", "a{3}", "", "aa aaa", 4, 3 },
            { "star then literal backs off", "a*ab", "", "aaab", 1, 4 },
            { "lazy star up to a literal", "a.*?c", "", "abcbc", 1, 3 },
            { "greedy star up to the last literal", "a.*c", "", "abcbc", 1, 5 },
            { "counted group loop", "(ab){2,3}c", "", "abababc", 1, 7 },
            { "counted group loop below its minimum", "(ab){2,3}c", "", "abc", -1, 0 },
            { "lazy counted group loop", "(ab){2,3}?", "", "ababab", 1, 4 },
            { "greedy group star", "(ab)*", "", "ababx", 1, 4, 3, 2 },
            { "lazy group plus", "(ab)+?", "", "abab", 1, 2 },
            { "lazy group star to a literal", "(ab)*?c", "", "ababc", 1, 5, 3, 2 },
            { "lazy optional group", "(ab)??", "", "ab", 1, 0 },
            { "greedy optional group", "(ab)?", "", "ab", 1, 2 },
            { "optional group that may be empty", "(a*)?b", "", "aab", 1, 3 },
            { "group with an optional inside repeats", "(a{0,3})*b", "", "aaaab", 1, 5 },
            { "empty iteration ends a counted loop", "(a{0,1}){2,5}b", "", "b", 1, 1 },
            { "nested counted loops", "((ab){1,2}c){2}", "", "abcababc", 1, 8 },
            { "lazy loop inside a greedy loop", "((a){1,2}?b)+", "", "abaabab", 1, 7 },
            { "lazy loop repeated many times", "((a){1,2}?b)*$", "", "abababababababababababababab", 1, 28 },
            { "without g every quantifier is lazy", "a+", "-g", "aaa", 1, 1 },
            { "without g a marked quantifier is lazy too", "a+?", "-g", "aaa", 1, 1 },
            { "without g braces are lazy", "a{1,3}b?", "-g", "aaab", 1, 1 },
        });
    }

    TEST(TRegExprA, ModifiersInlineAndExtended)
    {
        // An inline modifier lasts to the end of its enclosing group, including later
        // alternatives. So "(a(?i)b)c" takes "aBc" but rejects "aBC". Upper-case inline letters
        // and an empty "(?)" are accepted. Under x, spaces and '#' comments up to a line break are
        // dropped even inside a literal run. "ab#c\r\nd" therefore reads as "abd". An escaped
        // space and a space inside a set are kept.
        RunMatchCases({
            { "case-insensitive literal", "abc", "i", "xABC", 2, 3 },
            { "case-insensitive repeat", "a+", "i", "AaA", 1, 3 },
            { "inline i", "(?i)abc", "", "ABC", 1, 3 },
            { "inline modifier lasts to the end of its group", "(a(?i)b)c", "", "aBc", 1, 3 },
            { "inline modifier does not pass its group", "(a(?i)b)c", "", "aBC", -1, 0 },
            { "inline modifier covers later alternatives", "((?i)a|b)", "", "B", 1, 1 },
            { "inline modifier switched off", "(?i)a(?-i)b", "", "AB", -1, 0 },
            { "inline modifier switched off matches", "(?i)a(?-i)b", "", "Ab", 1, 2 },
            { "inline s off", "(?-s)a.b", "", "a\nb", -1, 0 },
            { "inline m", "(?m)^b", "", "a\nb", 3, 1 },
            { "inline x", "(?x)a b", "", "ab", 1, 2 },
            { "inline g off", "(?-g)a+", "", "aaa", 1, 1 },
            { "inline modifiers in upper case", "(?I)abc", "", "ABC", 1, 3 },
            { "empty inline modifiers", "a(?)b", "", "ab", 1, 2 },
            { "extended layout", "a b", "x", "ab", 1, 2 },
            { "extended comment", "a#note\nb", "x", "ab", 1, 2 },
            { "extended comment ends a run", "ab#c\r\nd", "x", "abd", 1, 3 },
            { "extended layout inside a run", "a b c+", "x", "abcc", 1, 4 },
            { "extended keeps escaped space", "a\\ b", "x", "a b", 1, 3 },
            { "extended keeps set spaces", "[ ]", "x", "a b", 2, 1 },
        });
    }

    // code is the first code the compile must report. Later codes are not checked.
    struct TErrorCase
    {
        const char* name;
        std::string pattern;
        std::string modifiers;
        int32_t code;
    };

    TEST(TRegExprA, CompileErrors)
    {
        // Fifteen nested capturing groups, which the engine refuses as too many.
        const std::string fifteenGroups = "(((((((((((((((a)))))))))))))))";
        // Several rows mark where the grammar draws its lines. "a *" under x reports an empty
        // operand, because the dropped space sits between 'a' and the star. "a{2}{3}" and "a*{x}"
        // are nested quantifiers, while "a{2,b}" was accepted as literal. A nine-digit brace
        // number is too big. "(?:", "(?=" and "(?!" all fail as unknown modifiers.
        const std::vector<TErrorCase> cases = {
            { "too many groups", fifteenGroups, "", reeTooManyBrackets },
            { "deep nesting is cut at the group limit", std::string(100000, '('), "", reeTooManyBrackets },
            { "unclosed group", "(a", "", reeUnmatchedBracket },
            { "unclosed group after text", "a(b", "", reeUnmatchedBracket },
            { "bracket after the expression", "a)", "", reeUnmatchedBracketAtEnd },
            { "star of a group that may be empty", "(a*)*", "", reeOperandCouldBeEmpty },
            { "star of a group with an empty alternative", "(a|)*", "", reeOperandCouldBeEmpty },
            { "star of inline modifiers", "(?i)*", "", reeOperandCouldBeEmpty },
            { "plus of a boundary", "\\b+", "", reeOperandCouldBeEmpty },
            { "braces of an anchor", "^{2}", "", reeOperandCouldBeEmpty },
            { "star after ignored layout", "a *", "x", reeOperandCouldBeEmpty },
            { "star after star", "a**", "", reeNestedQuantifier },
            { "question after lazy star", "a*??", "", reeNestedQuantifier },
            { "braces after braces", "a{2}{3}", "", reeNestedQuantifier },
            { "brace text after star", "a*{x}", "", reeNestedQuantifier },
            { "bad second hex digit", "\\x4G", "", reeBadHexDigit },
            { "bad first hex digit", "\\xG1", "", reeBadHexDigit },
            { "bad braced hex digit", "\\x{1G}", "", reeBadHexDigit },
            { "range ends below its start", "[z-a]", "", reeInvalidRange },
            { "reverse Cyrillic range without r", "[\xE0-\xDF]", "-r", reeInvalidRange },
            { "backslash ends a set", "[a\\", "", reeTrailingBackslashInSet },
            { "backslash ends a set range", "[a-\\", "", reeTrailingBackslashInSet },
            { "hex escape at the end", "\\x", "", reeNoHexCodeAfterX },
            { "hex escape with one digit", "\\x4", "", reeNoHexCodeAfterX },
            { "braced hex without its end", "\\x{12", "", reeNoHexCodeAfterX },
            { "braced hex too big", "\\x{123}", "", reeHexCodeTooBig },
            { "braced hex just too big", "\\x{100}", "", reeHexCodeTooBig },
            { "unclosed set", "[abc", "", reeUnmatchedSet },
            { "lone bracket", "[", "", reeUnmatchedSet },
            { "star repeats nothing", "*a", "", reeNothingToRepeat },
            { "plus repeats nothing", "+", "", reeNothingToRepeat },
            { "question repeats nothing after a bar", "a|?b", "", reeNothingToRepeat },
            { "star at a group start", "(*a)", "", reeNothingToRepeat },
            { "backslash ends the expression", "a\\", "", reeTrailingBackslash },
            { "minimum with nine digits", "a{123456789}", "", reeBracesArgTooBig },
            { "maximum with nine digits", "a{1,123456789}", "", reeBracesArgTooBig },
            { "minimum above maximum", "a{3,2}", "", reeBracesMinGreaterMax },
            { "unclosed comment", "(?#abc", "", reeUnclosedComment },
            { "non-capturing group", "(?:a)", "", reeUnrecognizedModifier },
            { "look-ahead", "(?=a)", "", reeUnrecognizedModifier },
            { "negative look-ahead", "(?!a)", "", reeUnrecognizedModifier },
            { "unknown modifier", "(?q)", "", reeUnrecognizedModifier },
            { "unclosed modifiers", "(?i", "", reeUnrecognizedModifier },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ": /" + c.pattern.substr(0, 40) + "/" + c.modifiers);
            TProbe engine;
            ApplyModifiers(engine, c.modifiers);
            engine.SetExpression(c.pattern);
            // Exec compiles on demand, so a pattern that fails to compile also fails the search,
            // even on a subject it would seem to match.
            EXPECT_FALSE(engine.Exec("a"));
            EXPECT_EQ(engine.FirstCode(), c.code);
            EXPECT_FALSE(engine.ErrorFree);
            // The stored message is the text ErrorMsg gives for the expected code.
            EXPECT_EQ(engine.LastErrorMsg, engine.ErrorMsg(c.code));
            // A failed compile leaves no program behind, so nothing half-built can be run later.
            EXPECT_TRUE(engine.m_program.empty());
        }
    }

    TEST(TRegExprA, AcceptedPatternsThatLookLikeErrors)
    {
        // These look like error cases but compile. An optional or counted-star group that may be
        // empty is allowed, while "(a*)*" is not. A lazy star is a single quantifier. A lone '{'
        // or '}' is literal, and "[]]" is a set holding ']'.
        for (const std::string pattern :
            { "(a*)?", "(a{0,3})*", "a*?", "(?i)", "(?#)", "[]]", "[^]]", "a{0}", "{", "}" }) {
            SCOPED_TRACE(pattern);
            TProbe engine;
            engine.SetExpression(pattern);
            engine.Compile();
            EXPECT_TRUE(engine.ErrorFree) << engine.LastErrorMsg;
        }
    }

    TEST(TRegExprA, ErrorRecordsMessageAndPosition)
    {
        TRegExprA engine;
        EXPECT_TRUE(engine.ErrorFree);
        EXPECT_EQ(engine.LastErrorMsg, "");
        EXPECT_EQ(engine.LastErrorPos, 0);
        // The three-character pattern reports its error at position 3, and LastErrorPos keeps it
        // after Compile returns.
        engine.SetExpression("a(b");
        engine.Compile();
        EXPECT_FALSE(engine.ErrorFree);
        EXPECT_EQ(engine.LastErrorMsg, "Unmatched Bracket ()");
        EXPECT_EQ(engine.LastErrorPos, 3);

        TRegExprA german;
        // MsgLanguage 1 switches the message texts to German. The error itself is the same.
        german.MsgLanguage = 1;
        german.SetExpression("a(b");
        german.Compile();
        EXPECT_EQ(german.LastErrorMsg, "Fehlende Klammer ()");

        // An error outside compilation has no position, and the engine stays marked.
        TRegExprA matcher;
        // ExecNext before any search fails. Its code comes with the text "Unknown Error" and
        // position 0, as no compile was running.
        EXPECT_FALSE(matcher.ExecNext());
        EXPECT_EQ(matcher.LastErrorMsg, "Unknown Error");
        EXPECT_EQ(matcher.LastErrorPos, 0);
        matcher.SetExpression("a");
        EXPECT_TRUE(matcher.Exec("a"));
        // ErrorFree stays false after a later successful search. Neither SetExpression nor a match
        // clears it.
        EXPECT_FALSE(matcher.ErrorFree);
    }

    TEST(TRegExprA, SearchErrors)
    {
        TProbe noExpression;
        // Searching before any expression is set reports reeNoExpression. An empty expression
        // reports the same code at compile time.
        EXPECT_FALSE(noExpression.Exec("abc"));
        EXPECT_EQ(noExpression.codes, std::vector<int32_t>({ reeNoExpression }));

        TProbe emptyExpression;
        emptyExpression.SetExpression("");
        emptyExpression.Compile();
        EXPECT_EQ(emptyExpression.codes, std::vector<int32_t>({ reeNoExpression }));

        TProbe noInput;
        noInput.SetExpression("a");
        // ExecFrom before any input has been given reports reeNoInput.
        EXPECT_FALSE(noInput.ExecFrom(1));
        EXPECT_EQ(noInput.codes, std::vector<int32_t>({ reeNoInput }));

        TProbe offset;
        offset.SetExpression("a");
        EXPECT_TRUE(offset.Exec("aa"));
        // Offsets are 1-based, so 0 is an error. Offsets past the end of "aa", such as 3 or 4,
        // just find nothing and add no code.
        EXPECT_FALSE(offset.ExecFrom(0));
        EXPECT_EQ(offset.codes, std::vector<int32_t>({ reeOffsetBelowOne }));
        EXPECT_FALSE(offset.ExecFrom(4)); // beyond the end: no error
        EXPECT_TRUE(offset.ExecFrom(3) == false && offset.codes.size() == 1);

        TProbe next;
        next.SetExpression("a");
        // The first ExecNext fails with a code because no search has run yet. After Exec("a") the
        // next call fails quietly, as no further 'a' exists. The call after that fails with the
        // code again, because the failed search left no match to continue from.
        EXPECT_FALSE(next.ExecNext());
        EXPECT_TRUE(next.Exec("a"));
        EXPECT_FALSE(next.ExecNext());
        EXPECT_FALSE(next.ExecNext()); // after a failed search there is no match to go on from
        EXPECT_EQ(next.codes, std::vector<int32_t>({ reeExecNextWithoutMatch, reeExecNextWithoutMatch }));

        TProbe nullArgument;
        // CompileProgram rejects a null pattern pointer with its own code.
        EXPECT_FALSE(nullArgument.CompileProgram(nullptr));
        EXPECT_EQ(nullArgument.codes, std::vector<int32_t>({ reeNullArgument }));
    }

    TEST(TRegExprA, ModifierNumbers)
    {
        TProbe engine;
        // Defaults: i off; r, s and g on; m and x off. Numbers 1 to 6 follow the order used by
        // ApplyModifiers.
        EXPECT_FALSE(engine.GetModifier(1));
        EXPECT_TRUE(engine.GetModifier(2));
        EXPECT_TRUE(engine.GetModifier(3));
        EXPECT_TRUE(engine.GetModifier(4));
        EXPECT_FALSE(engine.GetModifier(5));
        EXPECT_FALSE(engine.GetModifier(6));
        engine.SetModifier(1, true);
        EXPECT_TRUE(engine.GetModifier(1));
        // Numbers 7 and 0 are out of range, and each records one code. GetModifier(0) also returns
        // false.
        engine.SetModifier(7, true);
        EXPECT_FALSE(engine.GetModifier(0));
        EXPECT_EQ(engine.codes, std::vector<int32_t>({ reeModifierOutOfRange, reeModifierOutOfRange }));

        int32_t bits = 0;
        // ParseModifiers accepts upper-case letters. In "iS-g", i sets 1, S sets 4 and the dash
        // clears g. Starting from 0, the result is 1 | 4 = 5.
        EXPECT_TRUE(TRegExprA::ParseModifiers("iS-g", bits));
        EXPECT_EQ(bits, 1 | 4);
        bits = 8;
        // An empty string succeeds and leaves the bits exactly as they were.
        EXPECT_TRUE(TRegExprA::ParseModifiers("", bits));
        EXPECT_EQ(bits, 8);
        // 'm' sets 16 before 'q' fails, so the result is 8 | 16 = 24 even though false is
        // returned.
        EXPECT_FALSE(TRegExprA::ParseModifiers("mq", bits));
        EXPECT_EQ(bits, 8 | 16); // the letters before the bad one stay applied
    }

    TEST(TRegExprA, ChangingModifiersRecompiles)
    {
        TRegExprA engine;
        engine.SetExpression("abc");
        // A modifier changed after SetExpression takes effect on the next Exec in both directions,
        // so the program is rebuilt rather than kept.
        EXPECT_FALSE(engine.Exec("ABC"));
        engine.SetModifier(rmodI, true);
        EXPECT_TRUE(engine.Exec("ABC"));
        engine.SetModifier(rmodI, false);
        EXPECT_FALSE(engine.Exec("ABC"));
        EXPECT_TRUE(engine.ErrorFree);
    }

    TEST(TRegExprA, SearchingAgain)
    {
        struct TCase
        {
            const char* name;
            std::string pattern;
            std::string text;
            std::vector<std::pair<int32_t, int32_t>> matches;
        };
        // After an empty match the next search starts one position further on, and the position
        // just past the end also counts. "x*" on "ab" thus gives empty matches at 1, 2 and 3. In
        // the line-start case, "m1\n" has three characters, so 'n' is at 4. "n2\r\n" then puts 'o'
        // at 8.
        const TCase cases[] = {
            { "empty matches step one further", "x*", "ab", { { 1, 0 }, { 2, 0 }, { 3, 0 } } },
            { "literal", "a", "aXaXa", { { 1, 1 }, { 3, 1 }, { 5, 1 } } },
            { "digits", "\\d+", "12 345 6", { { 1, 2 }, { 4, 3 }, { 8, 1 } } },
            { "empty match after a match", "a|", "ab", { { 1, 1 }, { 2, 0 }, { 3, 0 } } },
            { "anchored pattern matches once", "^a", "aaa", { { 1, 1 } } },
            { "line starts", "^\\w", "m1\nn2\r\no3", { { 1, 1 }, { 4, 1 }, { 8, 1 } } },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            TRegExprA engine;
            // Only the line-start case needs m. It is picked by name so all rows can share one
            // table.
            if (std::string(c.name) == "line starts")
                engine.SetModifier(rmodM, true);
            engine.SetExpression(c.pattern);
            std::vector<std::pair<int32_t, int32_t>> found;
            // Exec gives the first match, and each ExecNext continues after the previous one until
            // a search fails.
            for (bool more = engine.Exec(c.text); more; more = engine.ExecNext())
                found.emplace_back(engine.GetMatchPos(0), engine.GetMatchLen(0));
            EXPECT_EQ(found, c.matches);
            EXPECT_TRUE(engine.ErrorFree);
        }
    }

    TEST(TRegExprA, MatchPositionsOfGroups)
    {
        TRegExprA engine;
        engine.SetExpression("(a)(x)?");
        // Before any input, even group 0 reports -1.
        EXPECT_EQ(engine.GetMatchPos(0), -1); // no input yet
        EXPECT_TRUE(engine.Exec("ba"));
        EXPECT_EQ(engine.GetMatchPos(0), 2);
        EXPECT_EQ(engine.GetMatchPos(1), 2);
        EXPECT_EQ(engine.GetMatchLen(1), 1);
        // A group that took no part in the match reports -1 for both position and length.
        EXPECT_EQ(engine.GetMatchPos(2), -1);
        EXPECT_EQ(engine.GetMatchLen(2), -1);
        // Indices outside the groups the pattern has, high or negative, give -1 rather than
        // failing.
        EXPECT_EQ(engine.GetMatchPos(15), -1);
        EXPECT_EQ(engine.GetMatchPos(-1), -1);
        EXPECT_EQ(engine.GetMatchLen(15), -1);
        // A failed search clears the positions left by the earlier successful one.
        EXPECT_FALSE(engine.Exec("bb"));
        EXPECT_EQ(engine.GetMatchPos(0), -1);
        EXPECT_EQ(engine.GetMatchPos(1), -1);
    }

    TEST(TRegExprA, SubstituteTemplates)
    {
        // The subject "x" matched "(x)", so group 1 and the whole match are both "x". "$&", "${&}"
        // and "${}" all stand for the whole match. "$01" is group 1, and "$15" or a huge number
        // gives an empty string. Malformed references like "$x", "${1" and a lone '$' stay
        // literal. A backslash escapes '$' or a backslash and is otherwise dropped, so "\n" gives
        // "n"; a trailing backslash is kept.
        const std::pair<std::string, std::string> cases[] = {
            { "[$1]", "[x]" },
            { "$15", "" },
            { "$x", "$x" },
            { "${1", "${1" },
            { "\\\\$1", "\\x" },
            { "$&", "x" },
            { "${&}", "x" },
            { "${}", "x" },
            { "${1}0", "x0" },
            { "$01", "x" },
            { "$0$1$2", "xx" },
            { "\\$1", "$1" },
            { "\\n", "n" },
            { "a\\", "a\\" },
            { "$", "$" },
            { "$99999999999999999999", "" },
            { "", "" },
        };
        TRegExprA engine;
        engine.SetExpression("(x)");
        ASSERT_TRUE(engine.Exec("x"));
        for (const auto& [templ, expected] : cases) {
            SCOPED_TRACE(templ);
            std::string result = "untouched";
            // The result is overwritten in every case. The empty template leaves "" rather than
            // "untouched".
            engine.Substitute(templ, result);
            EXPECT_EQ(result, expected);
        }
        EXPECT_TRUE(engine.ErrorFree);

        TProbe noInput;
        noInput.SetExpression("(x)");
        std::string result = "untouched";
        // Substitute before any search reports reeNoInput and leaves the result string unchanged.
        noInput.Substitute("$1", result);
        EXPECT_EQ(result, "untouched");
        EXPECT_EQ(noInput.codes, std::vector<int32_t>({ reeNoInput }));
    }

    TEST(TRegExprA, LinePairedSeparatorSetter)
    {
        TProbe engine;
        // The paired separator defaults to CR LF. Strings of one character, two equal characters
        // or three characters are each rejected with a code, and the previous value is kept.
        EXPECT_EQ(engine.LinePairedSeparator(), "\r\n");
        for (const std::string bad : { "x", "xx", "abc" }) {
            engine.SetLinePairedSeparator(bad);
            EXPECT_EQ(engine.LinePairedSeparator(), "\r\n");
        }
        EXPECT_EQ(engine.codes, std::vector<int32_t>(3, reeBadLinePairedSeparator));

        // Without the pair, "^" matches between CR and LF.
        engine.SetModifier(rmodM, true);
        // With the pair, "^\n" under m cannot start between CR and LF. Once the pair is cleared,
        // the LF at 3 follows a CR separator and so counts as a line start.
        engine.SetExpression("^\\n");
        EXPECT_FALSE(engine.Exec("a\r\n"));
        engine.SetLinePairedSeparator("");
        EXPECT_EQ(engine.LinePairedSeparator(), "");
        EXPECT_TRUE(engine.Exec("a\r\n"));
        EXPECT_EQ(engine.GetMatchPos(0), 3);

        // Without separators and pair, "^" is the text start even under m.
        engine.LineSeparatorList.clear();
        engine.SetExpression("^b");
        EXPECT_FALSE(engine.Exec("a\nb"));
    }

    TEST(TRegExprA, ProgramFormAndSearchOptimisations)
    {
        TProbe tiny;
        tiny.SetExpression("[ab]");
        tiny.Compile();
        // A two-member set compiles to the tiny form. With i the set grows to a, b, A and B and
        // takes the full form, which is why the first-character set counts 4.
        EXPECT_EQ(tiny.FirstNodeOpcode(), opInTinySet);
        TProbe full;
        full.SetModifier(rmodI, true);
        full.SetExpression("[ab]");
        full.Compile();
        EXPECT_EQ(full.FirstNodeOpcode(), opInFullSet);
        EXPECT_EQ(full.FirstCharSet().count(), 4U);
        // The program's first byte is its mark, the same byte the damaged-program test overwrites.
        EXPECT_EQ(uint8_t(full.m_program.at(0)), 216);

        TProbe literal;
        literal.SetExpression("abc+");
        literal.Compile();
        // A pattern that begins with a literal exposes it as the start character. A leading '^'
        // marks the program as anchored.
        EXPECT_EQ(literal.StartChar(), 'a');
        EXPECT_FALSE(literal.Anchored());
        TProbe anchored;
        anchored.SetExpression("^abc");
        anchored.Compile();
        EXPECT_TRUE(anchored.Anchored());
        TProbe must;
        must.SetExpression("\\d+abc\\s*de");
        must.Compile();
        // "abc" is reported as the literal every match must contain, not "de". The start character
        // is 0 because the match begins with a class.
        EXPECT_EQ(must.MustText(), "abc");
        EXPECT_EQ(must.StartChar(), 0);
        TProbe alternatives;
        alternatives.SetExpression("abc|d");
        alternatives.Compile();
        // With alternatives there is no single start character, but the first-character set holds
        // exactly 'a' and 'd'. For "a?b" the optional 'a' lets 'b' begin a match too, giving two
        // members.
        EXPECT_EQ(alternatives.StartChar(), 0);
        EXPECT_TRUE(alternatives.FirstCharSet().test('a') && alternatives.FirstCharSet().test('d'));
        EXPECT_EQ(alternatives.FirstCharSet().count(), 2U);
        TProbe optional;
        optional.SetExpression("a?b");
        optional.Compile();
        EXPECT_EQ(optional.FirstCharSet().count(), 2U);
        TProbe anything;
        anything.SetExpression("x*");
        anything.Compile();
        // A pattern that can match empty can begin anywhere, so every character is in the set.
        EXPECT_TRUE(anything.FirstCharSet().all());
        TProbe end;
        end.SetModifier(rmodM, true);
        end.SetExpression("$");
        end.Compile();
        // Under m, '$' can hold at the end, marked by 0, or before LF or CR. All three must be in
        // the set.
        EXPECT_TRUE(end.FirstCharSet().test(0) && end.FirstCharSet().test('\n') && end.FirstCharSet().test('\r'));
    }

    // Programs damaged on purpose reach the guards that a correct compile never meets.
    TEST(TRegExprA, DamagedProgramsFailWithTheirCodes)
    {
        TProbe unknown;
        unknown.SetExpression("ab");
        // PrepareProgram builds the program without searching. The assert makes sure there is a
        // program to damage.
        ASSERT_TRUE(unknown.PrepareProgram());
        // Byte 6 is the first node's opcode. An unknown value there makes Exec fail with
        // reeUnknownOpcode.
        unknown.m_program[1 + 5] = char(99);
        EXPECT_FALSE(unknown.Exec("ab"));
        EXPECT_EQ(unknown.FirstCode(), reeUnknownOpcode);

        TProbe uncountable;
        uncountable.SetExpression("a*");
        ASSERT_TRUE(uncountable.PrepareProgram());
        uncountable.m_program[1 + 5 + 5] = char(opBranch); // the star's operand
        // The match still succeeds with zero repeats, but the attempt to count the operand reports
        // reeCannotCountNode on the way.
        EXPECT_TRUE(uncountable.Exec("aa")); // zero repeats of what cannot be counted
        EXPECT_EQ(uncountable.FirstCode(), reeCannotCountNode);

        TProbe chain;
        chain.SetExpression("ab");
        ASSERT_TRUE(chain.PrepareProgram());
        // Zeroes the four bytes after the first node's opcode, which makes the search report
        // reeChainWithoutEnd.
        std::fill(chain.m_program.begin() + 1 + 5 + 1, chain.m_program.begin() + 1 + 5 + 5, char(0));
        EXPECT_FALSE(chain.Exec("ab"));
        EXPECT_EQ(chain.FirstCode(), reeChainWithoutEnd);

        TProbe mark;
        mark.SetExpression("ab");
        ASSERT_TRUE(mark.PrepareProgram());
        // Any first byte other than the mark fails the search with reeProgramWithoutMark.
        mark.m_program[0] = 'x';
        EXPECT_FALSE(mark.Exec("ab"));
        EXPECT_EQ(mark.FirstCode(), reeProgramWithoutMark);

        TProbe loop;
        loop.SetExpression("(a){2}");
        ASSERT_TRUE(loop.PrepareProgram());
        // A counted group starts with a loop-entry node. Replacing it with an empty node leaves
        // the loop without its entry.
        ASSERT_EQ(loop.FirstNodeOpcode(), opLoopEntry);
        loop.m_program[1 + 5] = char(opEmpty);
        EXPECT_FALSE(loop.Exec("aa"));
        EXPECT_EQ(loop.FirstCode(), reeLoopWithoutEntry);
    }

    TEST(TRegExprA, ElevenNestedCountedLoopsAreTooDeep)
    {
        std::string ten = "a";
        // Each pass wraps the pattern in another "(...){1,2}", so ten counted loops end up nested
        // around 'a'.
        for (int i = 0; i < 10; ++i)
            ten = "(" + ten + "){1,2}";
        TProbe fine;
        fine.SetExpression(ten);
        EXPECT_TRUE(fine.Exec("a"));
        EXPECT_TRUE(fine.ErrorFree);

        TProbe deep;
        // An eleventh loop passes the nesting limit. The pattern is rejected when Exec compiles
        // it, not while matching.
        deep.SetExpression("(" + ten + "){1,2}");
        EXPECT_FALSE(deep.Exec("a"));
        EXPECT_EQ(deep.FirstCode(), reeLoopsTooDeep);
    }

    // The matcher keeps its backtracking state on the heap: long subjects and a million repetitions of
    // a group match without touching the native stack.
    TEST(TRegExprA, LongSubjectsAndDeepRepetitionDoNotOverflow)
    {
        // Two million characters of "ab", one million group iterations.
        std::string pairs;
        for (int i = 0; i < 1000000; ++i)
            pairs += "ab";
        TRegExprA star;
        star.SetExpression("(ab)*");
        ASSERT_TRUE(star.Exec(pairs));
        EXPECT_EQ(star.GetMatchLen(0), 2000000);
        // The last iteration of the group starts at 1999999, the second-to-last character in
        // 1-based counting.
        EXPECT_EQ(star.GetMatchPos(1), 1999999);

        TRegExprA lazy;
        // The trailing '$' forces the lazy loop to grow one iteration at a time until it reaches
        // the end.
        lazy.SetExpression("(ab)*?$");
        ASSERT_TRUE(lazy.Exec(pairs));
        EXPECT_EQ(lazy.GetMatchLen(0), 2000000);

        TRegExprA counted;
        counted.SetExpression("((a)b){1,1000000}$");
        ASSERT_TRUE(counted.Exec(pairs));
        EXPECT_EQ(counted.GetMatchLen(0), 2000000);

        TRegExprA alternatives;
        alternatives.SetExpression("(a|b)+c");
        // The subject has no 'c', so every start position fails after trying its alternatives. The
        // search must finish without reporting an error.
        EXPECT_FALSE(alternatives.Exec(pairs.substr(0, 20000)));
        EXPECT_TRUE(alternatives.ErrorFree);

        const std::string many(10000000, 'a');
        TRegExprA single;
        single.SetExpression("a*$");
        ASSERT_TRUE(single.Exec(many));
        EXPECT_EQ(single.GetMatchLen(0), 10000000);
    }

    // Inputs of tens of megabytes take the streaming copy; what it holds must be the input up to its
    // first NUL, and every occurrence of the leading literal must still be found.
    TEST(TRegExprA, VeryLargeInputsAreCopiedWhole)
    {
        // 40 << 20 is 41943040 characters. "Key=1" at index 7 is found at 8. "Key=2" at index size
        // - 9 is found at size - 8 in 1-based counting.
        std::string text(40u << 20, 'x');
        text.replace(7, 5, "Key=1");
        text.replace(text.size() - 9, 5, "Key=2");
        TRegExprA engine;
        engine.SetExpression("Key=[0-9]");
        ASSERT_TRUE(engine.Exec(text));
        EXPECT_EQ(engine.GetMatchPos(0), 8);
        ASSERT_TRUE(engine.ExecNext());
        EXPECT_EQ(engine.GetMatchPos(0), int32_t(text.size()) - 8);
        EXPECT_FALSE(engine.ExecNext());

        // The NUL placed at size - 20 comes before "Key=2", so only the first key is visible and
        // ExecNext finds nothing.
        text[text.size() - 20] = '\0';
        ASSERT_TRUE(engine.Exec(text));
        EXPECT_FALSE(engine.ExecNext());
    }

    TEST(TRegExprA, BacktrackingBeyondTheLimitEndsTheSearch)
    {
        TProbe engine;
        // The limit is set below what 10000 group iterations need, so the search is cut off.
        engine.m_maxBacktrackEntries = 1000;
        engine.SetExpression("(ab)*");
        std::string pairs;
        for (int i = 0; i < 10000; ++i)
            pairs += "ab";
        // Hitting the limit fails the search with reeMatchStackLimit and leaves no match position.
        EXPECT_FALSE(engine.Exec(pairs));
        EXPECT_EQ(engine.codes, std::vector<int32_t>({ reeMatchStackLimit }));
        EXPECT_EQ(engine.GetMatchPos(0), -1);
        // The engine stays usable for what fits.
        EXPECT_TRUE(engine.Exec("abab"));
        EXPECT_EQ(engine.GetMatchLen(0), 4);
    }

    TEST(TRegExprA, EmptyIterationsEndLoopsInsteadOfSpinning)
    {
        // Each of these repeats a group that can match empty, and each must finish. "(a{0,3})*x"
        // gives up on "aaaaaay". "(a{0,2})+" on "b" matches empty at 1, with group 1 also empty at
        // 1. A counted loop with a huge maximum stops at the first empty iteration instead of
        // running it out.
        RunMatchCases({
            { "branch star of a group that may be empty", "(a{0,3})*x", "", "aaaaaay", -1, 0 },
            { "branch plus of a group that may be empty", "(a{0,2})+", "", "b", 1, 0, 1, 0 },
            { "lazy loop of a group that may be empty", "(a{0,2})*?b", "", "aab", 1, 3 },
            { "counted loop of a group that may be empty", "(a{0,2}){1,99999999}b", "", "aaaab", 1, 5 },
            { "nested loops that may be empty", "((a{0,1}){0,5}){1,9}c", "", "aac", 1, 3 },
        });
    }

    // Long inputs take the fast paths: the literal that begins every match is listed while the input
    // is copied, and the first characters are scanned sixteen at a time. Every match must still be
    // found, including those that straddle blocks, stand at the very end, or follow a NUL.
    TEST(TRegExprA, LongTextsFindEveryMatchOnTheFastPaths)
    {
        // A fixed seed keeps the text the same on every run, so a failure can be reproduced.
        std::mt19937 random(7);
        std::string text;
        // Eleven characters, including a line break and a high byte. The distribution picks
        // indices 0 to 10, so the array's terminating NUL is never drawn.
        static const char kAlphabet[] = "abxyz019 \n\xE9";
        for (int i = 0; i < 60000; ++i)
            text += kAlphabet[std::uniform_int_distribution<int>(0, 10)(random)];
        // Text added at the end so some matches stand at the very end of the subject.
        text += "abab";
        const char* const patterns[]
            = { "ab", "abx", "ab[0-9]+", "xy+z", "a", "[0-9][a-z]", "[a-b0-1]+x", "\\d{2}", "[^a-z ]+" };
        for (const std::string pattern : patterns) {
            for (const bool withNul : { false, true }) {
                SCOPED_TRACE(pattern + (withNul ? " with a NUL" : ""));
                std::string subject = text;
                if (withNul)
                    subject[30000] = '\0';
                // The engine stops at the first NUL, so the expected matches come only from the
                // text before it.
                const std::string visible = subject.substr(0, subject.find('\0'));
                std::vector<std::pair<int32_t, int32_t>> expected;
                // std::regex serves as the reference over the visible text. Its 0-based positions
                // are shifted by one to match the engine's.
                const std::regex reference(pattern, std::regex::ECMAScript);
                for (auto it = std::sregex_iterator(visible.begin(), visible.end(), reference);
                     it != std::sregex_iterator(); ++it)
                    expected.emplace_back(int32_t(it->position()) + 1, int32_t(it->length()));
                TRegExprA engine;
                engine.SetExpression(pattern);
                std::vector<std::pair<int32_t, int32_t>> found;
                for (bool more = engine.Exec(subject); more; more = engine.ExecNext())
                    found.emplace_back(engine.GetMatchPos(0), engine.GetMatchLen(0));
                EXPECT_EQ(found, expected);
                EXPECT_TRUE(engine.ErrorFree);
            }
        }
    }

    TEST(TRegExprA, ListOfLiteralPositionsFollowsTheProgram)
    {
        std::string text(10000, 'x');
        text.replace(100, 2, "ab");
        text.replace(9000, 2, "cd");
        TRegExprA engine;
        engine.SetExpression("ab");
        ASSERT_TRUE(engine.Exec(text));
        EXPECT_EQ(engine.GetMatchPos(0), 101);
        // A new expression after Exec searches the same input with its own program.
        engine.SetExpression("cd");
        ASSERT_TRUE(engine.ExecNext());
        EXPECT_EQ(engine.GetMatchPos(0), 9001);
        engine.SetExpression("ab");
        engine.SetModifier(rmodI, true);
        EXPECT_TRUE(engine.Exec(text));
        engine.SetModifier(rmodI, false);
        // Only one "ab" exists, so after the case-insensitive Exec finds it at 101, no further
        // match follows.
        EXPECT_FALSE(engine.ExecNext());
    }

    TEST(TRegExprA, CaseToggle)
    {
        EXPECT_EQ(ToggleCase('a'), 'A');
        EXPECT_EQ(ToggleCase('Z'), 'z');
        EXPECT_EQ(ToggleCase('5'), '5');
        // Only ASCII letters change case. Digits and high bytes come back unchanged.
        EXPECT_EQ(ToggleCase('\xC3'), '\xC3'); // a byte of a UTF-8 sequence stays as it is

        TRegExprA engine;
        // The replacement toggle swaps x and y and leaves all else alone. Under i, "x" then
        // matches "y" but no longer matches "X".
        engine.SetCaseToggle([](char c) { return c == 'x' ? 'y' : c == 'y' ? 'x' : c; });
        engine.SetModifier(rmodI, true);
        engine.SetExpression("x");
        EXPECT_TRUE(engine.Exec("y"));
        EXPECT_FALSE(engine.Exec("X"));
    }

} // namespace
} // namespace rs
