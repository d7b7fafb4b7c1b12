// The converter's file join and file split, and one whole conversion through the real engine: a file
// loaded, rewritten by several steps and saved, compared with what a Python script computes from the
// same rules. The split pieces are compared with Python's re.split and str.split on generated texts.
#include "textengine/KVLRewriterObjects.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>

namespace rs {
namespace {

    using testing::ReadBytes;
    using testing::TTempFolder;
    using testing::WriteBytes;

    TEST(TRewriterObjFiles, JoinWithTheDefaultsTrimsAndPutsOneWriteBreakBetween)
    {
        TTempFolder folder("rs-join");
        WriteBytes(folder / "a.txt", "  first\r\nline \r\n");
        TRewriterObj r;
        r.ActionFilesJoin = true;
        ASSERT_TRUE(r.LoadFromFile(folder / "a.txt"));
        EXPECT_EQ(r.Text, "first\r\nline");
        r.FileJoinAppend("\n second \n");
        EXPECT_EQ(r.Text, "first\r\nline\r\nsecond");
        EXPECT_EQ(r.SaveToFile(folder / "out.txt"), 1);
        EXPECT_EQ(ReadBytes(folder / "out.txt"), "first\r\nline\r\nsecond");

        // Every load starts a new joined text; an empty joined text gets no break in front.
        WriteBytes(folder / "b.txt", "  ");
        ASSERT_TRUE(r.LoadFromFile(folder / "b.txt"));
        EXPECT_EQ(r.Text, "");
        r.FileJoinBetweenText = true;
        r.FileJoinBetweenTextVal = "--";
        r.FileJoinAppend("x");
        r.FileJoinAppend("y");
        EXPECT_EQ(r.Text, "x\r\n--y");
    }

    TEST(TRewriterObjFiles, JoinRunsTheStepsBeforeAfterOrBoth)
    {
        TTempFolder folder("rs-join");
        WriteBytes(folder / "a.txt", "a");
        struct TCase
        {
            bool before;
            bool after;
            const char* expected;
        };
        // The step appends "!": once per piece before the join, once on the whole after it.
        for (const TCase c : { TCase { false, true, "a\nb!" }, TCase { true, false, "a!\nb!" },
                 TCase { true, true, "a!\nb!!" }, TCase { false, false, "a\nb" } }) {
            SCOPED_TRACE(std::to_string(c.before) + std::to_string(c.after));
            TRewriterObj r;
            r.ActionFilesJoin = true;
            r.FileJoinActionsBefore = c.before;
            r.FileJoinActionsAfter = c.after;
            r.LineBreakWrite = lbLF;
            r.ActionTextAppend = true;
            r.TextAppendText = "!";
            ASSERT_TRUE(r.LoadFromFile(folder / "a.txt"));
            r.FileJoinAppend("b");
            EXPECT_EQ(r.SaveToFile(folder / "out.txt"), 1);
            EXPECT_EQ(ReadBytes(folder / "out.txt"), c.expected);
        }
    }

    // The files a split wrote into the folder, by name.
    std::map<std::string, std::string> FilesIn(const TTempFolder& folder)
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
            if (entry.is_regular_file() && entry.path().filename() != "in.txt")
                files[std::filesystem::relative(entry.path(), folder.path()).string()] = ReadBytes(entry.path());
        }
        return files;
    }

    struct TSplitCase
    {
        const char* name;
        std::string text;
        std::function<void(TRewriterObj&)> setup;
        std::string target;
        std::map<std::string, std::string> expected;
    };

    TEST(TRewriterObjFiles, SplitWritesNumberedPieces)
    {
        auto plain = [](std::string separator, bool keepBegin, bool keepEnd) {
            return [=](TRewriterObj& r) {
                r.FileSplitText = separator;
                r.FileSplitKeepTextBegin = keepBegin;
                r.FileSplitKeepTextEnd = keepEnd;
            };
        };
        const TSplitCase cases[] = {
            { "keep at end", "a--b--c", plain("--", false, true), "r.txt",
                { { "r1.txt", "a--" }, { "r2.txt", "b--" }, { "r3.txt", "c" } } },
            { "keep at begin", "a--b--c", plain("--", true, false), "r.txt",
                { { "r1.txt", "a" }, { "r2.txt", "--b" }, { "r3.txt", "--c" } } },
            { "minimum characters: a skipped piece takes no number", "abc|de|fgh",
                [](TRewriterObj& r) {
                    r.FileSplitText = "|";
                    r.FileSplitMinChars = 3;
                },
                "r.txt", { { "r1.txt", "abc" }, { "r2.txt", "fgh" } } },
            { "minimum at the 32-bit maximum writes nothing", "a|b",
                [](TRewriterObj& r) {
                    r.FileSplitText = "|";
                    r.FileSplitMinChars = INT32_MAX;
                },
                "r.txt", {} },
            { "a negative minimum keeps empty pieces", "a||b",
                [](TRewriterObj& r) {
                    r.FileSplitText = "|";
                    r.FileSplitMinChars = INT32_MIN;
                },
                "r.txt", { { "r1.txt", "a" }, { "r2.txt", "" }, { "r3.txt", "b" } } },
            { "trim end only", " a \n|\tb\r\n",
                [](TRewriterObj& r) {
                    r.FileSplitText = "|";
                    r.FileSplitTrimBegin = false;
                },
                "r.txt", { { "r1.txt", " a" }, { "r2.txt", "\tb" } } },
            { "a target without extension gets the number at the end", "a|b", plain("|", false, false), "sub.d/notes",
                { { "sub.d/notes1", "a" }, { "sub.d/notes2", "b" } } },
            { "regular expression", "a1b22c",
                [](TRewriterObj& r) {
                    r.FileSplitText = "[0-9]+";
                    r.FileSplitRegex = true;
                },
                "r.txt", { { "r1.txt", "a" }, { "r2.txt", "b" }, { "r3.txt", "c" } } },
            { "an invalid expression finds nothing", "a(b",
                [](TRewriterObj& r) {
                    r.FileSplitText = "(";
                    r.FileSplitRegex = true;
                },
                "r.txt", { { "r1.txt", "a(b" } } },
            { "no separator writes the text whole, untrimmed", " a|b ", plain("", false, false), "r.txt",
                { { "r.txt", " a|b " } } },
        };
        for (const TSplitCase& c : cases) {
            SCOPED_TRACE(c.name);
            TTempFolder folder("rs-split");
            WriteBytes(folder / "in.txt", c.text);
            TRewriterObj r;
            r.ActionFileSplit = true;
            r.CodePageRead = cpUTF8;
            c.setup(r);
            ASSERT_TRUE(r.LoadFromFile(folder / "in.txt"));
            // Written pieces are new files, so the save is a change even though the text is not;
            // a split that writes no piece, and a text written whole to its own name, change nothing.
            const bool whole = c.expected.size() == 1 && c.expected.begin()->first == c.target;
            EXPECT_EQ(r.SaveToFile(folder / c.target), c.expected.empty() || whole ? 2 : 1);
            EXPECT_EQ(FilesIn(folder), c.expected);
            EXPECT_EQ(ReadBytes(folder / "in.txt"), c.text);
        }
    }

    // A name a piece would take that is already taken counts as an existing target: nothing is
    // written unless replacing was allowed, and a folder or a link is never replaced.
    TEST(TRewriterObjFiles, SplitWritesNoPieceOverATakenNameUnlessAllowed)
    {
        struct TTakenCase
        {
            const char* name;
            std::function<void(const TTempFolder&)> take;
            std::optional<bool> answer; // unset: no question can be asked
            int32_t status;
            bool piecesWritten;
            bool asked;
        };
        const auto takeFile = [](const TTempFolder& folder) { WriteBytes(folder / "a2.txt", "unrelated"); };
        const auto takeFolder = [](const TTempFolder& folder) { std::filesystem::create_directory(folder / "a2.txt"); };
        const auto takeLink = [](const TTempFolder& folder) {
            WriteBytes(folder / "elsewhere", "unrelated");
            std::filesystem::create_symlink(folder / "elsewhere", folder / "a2.txt");
        };
        const TTakenCase cases[] = {
            { "a file, nobody to ask", takeFile, std::nullopt, 7, false, false },
            { "a file, replacing refused", takeFile, false, 7, false, true },
            { "a file, replacing allowed", takeFile, true, 1, true, true },
            { "a folder, even when allowed", takeFolder, true, 7, false, false },
            { "a link, even when allowed", takeLink, true, 7, false, false },
        };
        for (const TTakenCase& c : cases) {
            SCOPED_TRACE(c.name);
            TTempFolder folder("rs-split");
            WriteBytes(folder / "in.txt", "one;two;three");
            c.take(folder);
            TRewriterObj r;
            r.CodePageRead = cpUTF8;
            r.ActionFileSplit = true;
            r.FileSplitText = ";";
            bool asked = false;
            if (c.answer)
                r.OnAskOverwrite = [&] {
                    asked = true;
                    return *c.answer;
                };
            ASSERT_TRUE(r.LoadFromFile(folder / "in.txt"));
            EXPECT_EQ(r.SaveToFile(folder / "a.txt"), c.status);
            EXPECT_EQ(asked, c.asked);
            EXPECT_EQ(std::filesystem::exists(folder / "a1.txt"), c.piecesWritten);
            // What stands at the taken name is replaced only when that was allowed; a link's file
            // is never written through.
            const std::string expected = c.piecesWritten ? "two" : "unrelated";
            if (std::filesystem::is_regular_file(folder / "a2.txt")) {
                EXPECT_EQ(ReadBytes(folder / "a2.txt"), expected);
            }
        }
    }

    TEST(TRewriterObjFiles, SplitRefusesPiecesTheTargetEncodingCannotHold)
    {
        TTempFolder folder("rs-split");
        // Windows-1252 has no omega: no piece is written rather than one with the letter dropped.
        WriteBytes(folder / "in.txt", "a|\xCE\xA9|b");
        TRewriterObj r;
        r.CodePageRead = cpUTF8;
        r.CodePageWrite = 1252;
        r.ActionFileSplit = true;
        r.FileSplitText = "|";
        ASSERT_TRUE(r.LoadFromFile(folder / "in.txt"));
        EXPECT_EQ(r.SaveToFile(folder / "out.txt"), 9);
        EXPECT_EQ(FilesIn(folder).size(), 0u);
        // A target that cannot be made is a failed save.
        r.CodePageWrite = cpUTF8;
        EXPECT_EQ(r.SaveToFile(folder / "in.txt/sub/out.txt"), 10);
    }

    // A split whose search ran out of steps found no separator: writing its one piece would pass the
    // whole text off as the first piece. The file fails instead and no piece is written.
    TEST(TRewriterObjFiles, ARegularExpressionSplitThatRanOutOfStepsWritesNoPiece)
    {
        TTempFolder folder("rs-split");
        const std::string text = std::string(60, 'a') + "\nx\n";
        WriteBytes(folder / "in.txt", text);
        TRewriterObj r;
        r.CodePageRead = cpUTF8;
        r.ActionFileSplit = true;
        r.FileSplitRegex = true;
        r.FileSplitText = "(a|aa)*\\1[bc]"; // a back-reference keeps the step budget
        ASSERT_TRUE(r.LoadFromFile(folder / "in.txt"));
        EXPECT_EQ(r.SaveToFile(folder / "out.txt"), 9);
        EXPECT_EQ(r.FailureReason, kReasonSearchGaveUp);
        EXPECT_FALSE(r.SaveToFileSplit(folder / "out.txt", cpUTF8, false));
        EXPECT_TRUE(FilesIn(folder).empty());
        // A pattern whose search ends within its budget splits as asked.
        r.FileSplitText = "\n";
        EXPECT_EQ(r.SaveToFile(folder / "out.txt"), 1);
        EXPECT_EQ(ReadBytes(folder / "out1.txt"), std::string(60, 'a'));
        EXPECT_EQ(ReadBytes(folder / "out2.txt"), "x");
    }

    // Python's splitting, with the keep flags done as RegExprSplit does them, then trimmed and
    // filtered as the file split does, on generated texts and patterns that cannot match empty.
    TEST(TRewriterObjFiles, SplitPiecesMatchPythonsSplit)
    {
        if (!testing::ToolAvailable("python3"))
            GTEST_SKIP() << "python3 is not available";
        const std::vector<std::pair<std::string, bool>> patterns = {
            { ",", false },
            { "--", false },
            { "\xC3\xA9", false },
            { ",", true },
            { ";+", true },
            { "[,;]", true },
            { "a+b", true },
            { "[ \t\n]+", true },
            { "-|,", true },
            { "\xC3\xA9+", true },
            { "[0-9]{2}", true },
        };
        const std::string alphabet[] = { "a", "b", ",", ";", "-", " ", "\n", "1", "2", "\xC3\xA9", "x" };
        std::mt19937 random(28);
        TTempFolder folder("rs-split-python");
        std::ofstream cases(folder / "cases.txt", std::ios::binary);
        std::vector<std::vector<std::string>> ours;
        auto hex = [](const std::string& bytes) {
            std::string out;
            for (const unsigned char c : bytes) {
                static const char* digits = "0123456789abcdef";
                out += digits[c >> 4];
                out += digits[c & 15];
            }
            return out;
        };
        for (int i = 0; i < 400; ++i) {
            std::string text;
            const int length = std::uniform_int_distribution<int>(0, 30)(random);
            for (int k = 0; k < length; ++k)
                text += alphabet[std::uniform_int_distribution<size_t>(0, std::size(alphabet) - 1)(random)];
            const auto& [pattern, regex] = patterns[static_cast<size_t>(i) % patterns.size()];
            const bool keepBegin = (i / 11) % 2 == 1;
            const bool keepEnd = (i / 22) % 2 == 1;
            TRewriterObj r;
            r.Text = text;
            r.FileSplitText = pattern;
            r.FileSplitRegex = regex;
            r.FileSplitKeepTextBegin = keepBegin;
            r.FileSplitKeepTextEnd = keepEnd;
            std::vector<std::string> pieces;
            for (const auto& piece : r.FileSplitPieces("t.txt"))
                pieces.push_back(piece.first + "=" + hex(piece.second));
            ours.push_back(pieces);
            cases << hex(text) << ' ' << hex(pattern) << ' ' << regex << ' ' << keepBegin << ' ' << keepEnd << '\n';
        }
        cases.close();
        WriteBytes(folder / "split.py", R"(import re, sys
out = open(sys.argv[2], 'w')
for line in open(sys.argv[1]):
    t, p, regex, kb, ke = line.rstrip('\n').split(' ')
    text = bytes.fromhex(t).decode('utf-8')
    pattern = bytes.fromhex(p).decode('utf-8')
    kb, ke = kb == '1', ke == '1'
    if regex == '1':
        matches = [(m.start(), m.end()) for m in re.finditer(pattern, text)]
        parts, pos = [], 0
        for s, e in matches:
            parts.append(text[pos:e if ke else s])
            pos = s if kb else e
        parts.append(text[pos:])
    else:
        parts = text.split(pattern)
        parts = [(pattern if kb and i > 0 else '') + x + (pattern if ke and i + 1 < len(parts) else '')
                 for i, x in enumerate(parts)]
    blank = ''.join(chr(c) for c in range(33))
    parts = [x.strip(blank) for x in parts]
    parts = [x for x in parts if len(x) >= 1]
    out.write(' '.join('t%d.txt=%s' % (i + 1, x.encode('utf-8').hex()) for i, x in enumerate(parts)) + '\n')
)");
        const std::string command = "cd '" + folder.path().string() + "' && python3 split.py cases.txt expected.txt";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream expected(folder / "expected.txt");
        std::string line;
        for (size_t i = 0; i < ours.size(); ++i) {
            ASSERT_TRUE(std::getline(expected, line));
            std::string joined;
            for (size_t k = 0; k < ours[i].size(); ++k)
                joined += (k > 0 ? " " : "") + ours[i][k];
            EXPECT_EQ(joined, line) << "case " << i;
        }
    }

    // The whole conversion through the real engine: a Windows-1252 file with CR LF breaks is loaded,
    // sorted (ignoring case and leading blanks) and numbered, and written as UTF-8 with LF.
    TEST(TRewriterObjFiles, AConversionWithStepsGivesWhatPythonComputes)
    {
        if (!testing::ToolAvailable("python3"))
            GTEST_SKIP() << "python3 is not available";
        std::string source;
        const char* words[] = { "pear",
            "\xC9"
            "clair",
            "apple", " banana", "\x80uro", "zebra", "Mango", "\xF6l",
            "\x8A"
            "ahovnice",
            "cherry", "date", "fig", "grape", "  kiwi", "lemon", "\xE9t\xE9", "\xD6sterreich" };
        for (const char* word : words)
            source += std::string(word) + "\r\n";
        source += "last";
        TTempFolder folder("rs-program");
        WriteBytes(folder / "in.txt", source);
        TRewriterObj r;
        r.CodePageRead = 1252;
        r.CodePageWrite = cpUTF8;
        r.CodePageWriteBOM = 2;
        r.LineBreakWrite = lbLF;
        r.ActionLinesSort = true;
        r.LinesSortMode = 1;
        r.ActionLinesLineNumbers = true;
        ASSERT_TRUE(r.LoadFromFile(folder / "in.txt"));
        ASSERT_EQ(r.SaveToFile(folder / "out.txt"), 1);

        const std::optional<std::string> expected = testing::RunPython(folder, R"(
text = open('in', 'rb').read().decode('cp1252')
lines = text.split('\r\n')
blank = ''.join(chr(c) for c in range(33))
lines.sort(key=lambda line: line.strip(blank).upper().encode('utf-8'))
width = len(str(len(lines)))
out = []
for i, line in enumerate(lines):
    if (i + 1) % 5 == 0:
        out.append(str(i + 1).rjust(width) + ' ' + line)
    else:
        out.append(' ' * (width + 1) + line)
open('out', 'wb').write('\n'.join(out).encode('utf-8'))
)",
            source);
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(ReadBytes(folder / "out.txt"), *expected);
    }

} // namespace
} // namespace rs
