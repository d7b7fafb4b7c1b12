// The converter's table and tree models and their steps: the switches between the four text models
// (a refused switch keeps the text where it was), the CSV steps with their cell choices and all four
// calculation operators, the markup steps, the action-list runs keyword by keyword, and whole
// conversions through files, including a table refused for its size.
#include "textengine/KVLRewriterObjects.h"

#include "platform/FormatSettings.h"
#include "testsupport/TestSupport.h"
#include "textengine/KVLDocCSV.h"
#include "textengine/KVLDocDOM.h"
#include "textengine/tests/RewriterTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace rs {
namespace {

    using rewriter_testing::RunCases;
    using rewriter_testing::TCase;
    using rewriter_testing::TSetup;

    // The CSV steps read and write "," whatever the locale says.
    TSetup Csv(const TSetup& setup)
    {
        // The wrapper sets both separators before it calls the case's own setup, so a setup that
        // names other separators still wins over the ",".
        return [setup](TRewriterObj& r) {
            r.CSVSeparatorFieldsRead = r.CSVSeparatorFieldsWrite = ",";
            setup(r);
        };
    }

    // Chains the common start of a model test: the text, CR LF as the detected break and ";" as
    // the read separator. Tests that read commas overwrite the separator after this call.
    TRewriterObj& WithText(TRewriterObj& r, const std::string& text)
    {
        r.Text = text;
        r.DetectedLineBreak = lbCRLF;
        r.CSVSeparatorFieldsRead = ";";
        return r;
    }

    // ---- Text models ----

    TEST(TRewriterObjModels, BringsTheTextIntoAndOutOfTheTableAndTheTree)
    {
        {
            // The quotes around b are needed nowhere, so writing the table back drops them. The
            // short second row is padded to two cells, which gives "c;", and every record ends
            // with its own CR LF.
            SCOPED_TRACE("plain text to table and back: the table's own quoting");
            TRewriterObj r;
            WithText(r, "a;\"b\"\r\nc");
            ASSERT_TRUE(r.SetTextModel(kTextModelCSV));
            EXPECT_EQ(r.DocCSV().Cells, TStrArray2D({ { "a", "b" }, { "c", "" } }));
            EXPECT_EQ(r.Text, "a;\"b\"\r\nc"); // leaving the plain form keeps Text
            ASSERT_TRUE(r.SetTextModel(kTextModelPlain));
            EXPECT_EQ(r.Text, "a;b\r\nc;\r\n");
        }
        {
            // The lines "x;y" and "z" become one two-column table, with "z" padded by an empty
            // cell.
            SCOPED_TRACE("lines to table, table to lines");
            TRewriterObj r;
            WithText(r, "");
            r.TextModel = kTextModelLines;
            r.Lines = { "x;y", "z" };
            ASSERT_TRUE(r.SetTextModel(kTextModelCSV));
            EXPECT_EQ(r.DocCSV().Cells, TStrArray2D({ { "x", "y" }, { "z", "" } }));
            // Back in lines, the padded cell shows as "z;". The table's final record break yields
            // a last empty line.
            ASSERT_TRUE(r.SetTextModel(kTextModelLines));
            EXPECT_EQ(r.Lines, TStrArray({ "x;y", "z;", "" }));
        }
        {
            // "<p>1;2</p>" read with ";" is one row of two cells, "<p>1" and "2</p>". The tree is
            // built from the table's written text, which is why the trailing CR LF appears.
            SCOPED_TRACE("table to tree, tree to table, tree to lines and plain text");
            TRewriterObj r;
            WithText(r, "<p>1;2</p>");
            ASSERT_TRUE(r.SetTextModel(kTextModelCSV));
            ASSERT_TRUE(r.SetTextModel(kTextModelDOM));
            // The table's record separator after the element stays, as a text node.
            ASSERT_EQ(r.DocDOM().Document()->Count(), 2);
            EXPECT_EQ(r.DocDOM().SaveToText(), "<p>1;2</p>\r\n");
            // Saving the tree and reading it as a table again splits the same text at the same
            // ";", giving the cells of the first read. The trailing CR LF only ends that one
            // record.
            ASSERT_TRUE(r.SetTextModel(kTextModelCSV));
            EXPECT_EQ(r.DocCSV().Cells, TStrArray2D({ { "<p>1", "2</p>" } }));
            ASSERT_TRUE(r.SetTextModel(kTextModelDOM));
            ASSERT_TRUE(r.SetTextModel(kTextModelLines));
            // The tree's saved text ends in CR LF, so splitting it into lines leaves an empty last
            // line.
            EXPECT_EQ(r.Lines, TStrArray({ "<p>1;2</p>", "" }));
            ASSERT_TRUE(r.SetTextModel(kTextModelDOM));
            ASSERT_TRUE(r.SetTextModel(kTextModelPlain));
            EXPECT_EQ(r.Text, "<p>1;2</p>\r\n");
        }
    }

    // A switch into the tree lands there whatever the text holds, and tells whether the tree got
    // anything; the text comes back unchanged when the tree is left again.
    TEST(TRewriterObjModels, TextsWithoutElementsStillTakeTheTreeModel)
    {
        // The expected return of the switch into the tree and the plain text after leaving it form
        // one case, checked against each starting model.
        struct TTreeCase
        {
            const char* name;
            uint8_t from;
            std::string text;
            bool hasNodes;
            std::string back; // the plain text after leaving the tree
        };
        // "blanks only" gets no nodes yet keeps its two blanks on the way back. The table case
        // returns "a;b\r\n" because writing the table adds its record separator.
        const TTreeCase cases[] = {
            { "empty plain text", kTextModelPlain, "", false, "" },
            { "plain text without markup", kTextModelPlain, "hello", true, "hello" },
            { "blanks only", kTextModelPlain, "  ", false, "  " },
            { "empty lines", kTextModelLines, "", false, "" },
            { "lines without markup", kTextModelLines, "a\r\nb", true, "a\r\nb" },
            { "a table without markup", kTextModelCSV, "a;b", true, "a;b\r\n" },
            { "an empty table", kTextModelCSV, "", false, "" },
        };
        for (const TTreeCase& c : cases) {
            SCOPED_TRACE(c.name);
            TRewriterObj r;
            WithText(r, c.text);
            // For kTextModelPlain this switch is to the model r already holds. The test still
            // requires true.
            ASSERT_TRUE(r.SetTextModel(c.from));
            EXPECT_EQ(r.SetTextModel(kTextModelDOM), c.hasNodes);
            EXPECT_EQ(r.TextModel, kTextModelDOM);
            // The markup steps find nothing to change and the text leaves the tree as it came in.
            r.ActionXMLRemoveNodes = r.XMLRemoveNodesEmpty = true;
            r.ActionXMLRemoveAttributes = r.XMLRemoveAttributesAll = true;
            ASSERT_TRUE(r.Process());
            ASSERT_TRUE(r.SetTextModel(kTextModelPlain));
            EXPECT_EQ(r.Text, c.back);
            // Each pass enters the tree again from the model the last pass left. The same hasNodes
            // answer shows the text survived the trips through lines and table.
            for (const uint8_t to : { kTextModelLines, kTextModelCSV }) {
                EXPECT_EQ(r.SetTextModel(kTextModelDOM), c.hasNodes);
                EXPECT_TRUE(r.SetTextModel(to));
                EXPECT_EQ(r.TextModel, to);
            }
        }
    }

    TEST(TRewriterObjModels, ARefusedSwitchLeavesTheTextInTheModelItWasIn)
    {
        TRewriterObj r;
        WithText(r, "x");
        // 0 and 5 lie outside the model ids. Each switch returns false and neither changes
        // TextModel or Text.
        EXPECT_FALSE(r.SetTextModel(0));
        EXPECT_FALSE(r.SetTextModel(5));
        EXPECT_EQ(r.TextModel, kTextModelPlain);
        EXPECT_EQ(r.Text, "x");
    }

    TEST(TRewriterObjModels, ATableTooLargeForItsTextIsRefusedAndProcessFails)
    {
        // One line of many separators above many short lines: the padded table would hold billions
        // of cells for a text of a few hundred kilobytes.
        std::string text(100000, ',');
        // Each pass adds three bytes. The first row has 100001 cells, and 100000 one-cell rows
        // follow, so padding to a rectangle asks for about 100001 × 100001 ≈ 1.0e10 cells from
        // about 400 kB of text.
        for (int i = 0; i < 100000; ++i)
            text += "\r\nx";
        TRewriterObj r;
        WithText(r, text);
        // WithText set ";", and the commas must count as separators for the first row to be that
        // wide.
        r.CSVSeparatorFieldsRead = ",";
        r.CSVReadPreparation = true;
        // The trim runs over all cells, so it needs the whole padded table. The expectations below
        // show the refusal: Process returns false, the model stays plain, Text is unchanged and
        // the table holds no lines.
        r.ActionCSVTrim = r.CSVTrimLeft = r.CSVTrimLeftColumnsAll = r.CSVTrimLeftLinesAll = true;
        EXPECT_FALSE(r.Process());
        EXPECT_EQ(r.TextModel, kTextModelPlain);
        EXPECT_EQ(r.Text, text);
        EXPECT_EQ(r.DocCSV().LineCount(), 0);
    }

    // ---- CSV steps ----

    TEST(TRewriterObjCSV, ReadAndWritePreparation)
    {
        // Each case gives a trace name, an input text, a setup for the object and the text
        // expected after the steps.
        RunCases({
            { "read ';', write ','", "a;b\r\nc;d",
                [](TRewriterObj& r) {
                    r.CSVSeparatorFieldsRead = ";";
                    r.CSVSeparatorFieldsWrite = ",";
                    r.CSVWritePreparation = true;
                },
                "a,b\r\nc,d\r\n" },
            { "write with TAB and another quote", "a;b c\r\n\"x\ty\";d",
                [](TRewriterObj& r) {
                    r.CSVSeparatorFieldsRead = ";";
                    // "%TAB%" is written out as a tab character, as the expected text shows.
                    r.CSVSeparatorFieldsWrite = "%TAB%";
                    // With the tab now the separator, the field "x\ty" must be quoted, and the new
                    // quote character "'" is used. "b c" needs no quoting.
                    r.CSVQuoteCharWrite = "'";
                    r.CSVWritePreparation = true;
                },
                "a\tb c\r\n'x\ty'\td\r\n" },
            { "quoting every field", "a;b",
                [](TRewriterObj& r) {
                    r.CSVSeparatorFieldsRead = ";";
                    r.CSVSeparatorFieldsWrite = ";";
                    r.CSVWritePreparation = true;
                    // With CSVQuoteOnlyIfNecessary off, every field is quoted, even plain ones
                    // such as a and b.
                    r.CSVQuoteOnlyIfNecessary = false;
                },
                "\"a\";\"b\"\r\n" },
            { "read preparation normalises quoting", "\"a\",\"b,c\"\r\nd",
                Csv([](TRewriterObj& r) { r.CSVReadPreparation = true; }), "a,\"b,c\"\r\nd,\r\n" },
            { "shortened data sets", "a,1\r\n,2\r\nb,3", Csv([](TRewriterObj& r) {
                 // The empty first cell of row 2 takes the value from the row above ("a"). The
                 // append then adds "!" to column 2 of every row.
                 r.CSVReadPreparation = r.CSVShortenedDataSetRead = true;
                 r.ActionCSVAppend = r.CSVAppendLinesAll = true;
                 r.SetCSVAppendColumns("2");
                 r.CSVAppendText = "!";
             }),
                "a,1!\r\na,2!\r\nb,3!\r\n" },
        });
    }

    TEST(TRewriterObjCSV, TheTableIsSplitIntoLinesAtItsOwnRecordSeparator)
    {
        // Read with LF, the table writes CR LF records; the conversion to CR LF or CR must not keep
        // the CR of every record and add a break behind it.
        for (const auto& [write, expected] : { std::pair<LineBreakId, std::string> { lbCRLF, "a,b\r\nc,d\r\n" },
                 std::pair<LineBreakId, std::string> { lbCR, "a,b\rc,d\r" } }) {
            // The trace shows which write break the failing pass used.
            SCOPED_TRACE(write);
            // The input uses LF only. The expected texts show one break per record in the written
            // style, never a CR followed by another break.
            EXPECT_EQ(rewriter_testing::RunSteps("a;b\nc;d",
                          [write](TRewriterObj& r) {
                              r.CSVSeparatorFieldsRead = ";";
                              r.CSVSeparatorFieldsWrite = ",";
                              r.CSVWritePreparation = true;
                              r.LineBreakWrite = write;
                          }),
                expected);
        }
        // A quoted field that holds an LF must stay inside one line when the table is split into
        // lines.
        TRewriterObj r;
        WithText(r, "a;b\n\"x\ny\";c");
        // This overrides the CR LF that WithText set, so the table's records are read at LF.
        r.DetectedLineBreak = lbLF;
        ASSERT_TRUE(r.SetTextModel(kTextModelCSV));
        ASSERT_TRUE(r.SetTextModel(kTextModelLines));
        // The record "\"x\ny\";c" keeps its quotes and embedded LF as one entry. The split follows
        // record ends, not every LF in the text.
        EXPECT_EQ(r.Lines, TStrArray({ "a;b", "\"x\ny\";c", "" }));
    }

    TEST(TRewriterObjCSV, ReplaceAndDeleteByTheirCellChoice)
    {
        // Three rows of two cells each. Unlike the other fixtures, the input ends without a record
        // break.
        const std::string grid = "x1,x2\r\nx3,x4\r\nx5,x6";
        RunCases({
            { "all columns, rows 1 and 3", grid, Csv([](TRewriterObj& r) {
                 r.ActionCSVReplace = r.CSVReplaceColumnsAll = true;
                 // Rows are counted from 1, and "1,3" picks the first and last rows. With all
                 // columns chosen, both cells of those rows change.
                 r.SetCSVReplaceLines("1,3");
                 r.CSVReplaceSearchFor = "x";
                 r.CSVReplaceReplaceWith = "y";
             }),
                "y1,y2\r\nx3,x4\r\ny5,y6\r\n" },
            { "all rows, column 2", grid, Csv([](TRewriterObj& r) {
                 r.ActionCSVReplace = r.CSVReplaceLinesAll = true;
                 r.SetCSVReplaceColumns("2");
                 r.CSVReplaceSearchFor = "x";
                 r.CSVReplaceReplaceWith = "y";
             }),
                "x1,y2\r\nx3,y4\r\nx5,y6\r\n" },
            { "every cell by expression (which has no case flag)", grid, Csv([](TRewriterObj& r) {
                 // The expression "x[135]" matches a whole cell such as "x1", which becomes "o".
                 // The case flag set below does not affect the expression.
                 r.ActionCSVReplace = r.CSVReplaceLinesAll = r.CSVReplaceColumnsAll = r.CSVReplaceRegEx = true;
                 r.CSVReplaceCaseSensitive = false;
                 r.CSVReplaceSearchFor = "x[135]";
                 r.CSVReplaceReplaceWith = "o";
             }),
                "o,x2\r\no,x4\r\no,x6\r\n" },
            { "row 2 in column 1", grid, Csv([](TRewriterObj& r) {
                 // Neither all-flag is set, so only the cell in row 2, column 1 is chosen.
                 // Replacing "x" with nothing there turns "x3" into "3".
                 r.ActionCSVReplace = true;
                 r.SetCSVReplaceLines("2");
                 r.SetCSVReplaceColumns("1");
                 r.CSVReplaceSearchFor = "x";
                 r.CSVReplaceReplaceWith = "";
             }),
                "x1,x2\r\n3,x4\r\nx5,x6\r\n" },
            { "no row choice: the text stays as it was", grid, Csv([](TRewriterObj& r) {
                 // No row is chosen. The expected output is the input unchanged, without even the
                 // trailing CR LF a written table adds, so the step did not run.
                 r.ActionCSVReplace = r.CSVReplaceColumnsAll = true;
                 r.CSVReplaceSearchFor = "x";
             }),
                grid },
            { "empty search: the text stays as it was", grid,
                Csv([](TRewriterObj& r) { r.ActionCSVReplace = r.CSVReplaceColumnsAll = r.CSVReplaceLinesAll = true; }),
                grid },
            { "delete whole cells only", "ab,b\r\nb,bb", Csv([](TRewriterObj& r) {
                 r.ActionCSVDeleteText = r.CSVDeleteTextColumnsAll = r.CSVDeleteTextLinesAll = true;
                 // With CSVDeleteTextMatchAll, only cells equal to the whole text "b" are emptied.
                 // "ab" and "bb" stay.
                 r.CSVDeleteTextMatchAll = true;
                 r.CSVDeleteText = "b";
             }),
                "ab,\r\n,bb\r\n" },
            { "delete in column 1 of every row", "ab,b\r\nb,bb", Csv([](TRewriterObj& r) {
                 // Without the match-all flag, every "b" inside column 1 goes: "ab" becomes "a"
                 // and "b" becomes "".
                 r.ActionCSVDeleteText = r.CSVDeleteTextLinesAll = true;
                 r.SetCSVDeleteTextColumns("1");
                 r.CSVDeleteText = "b";
             }),
                "a,b\r\n,bb\r\n" },
        });
    }

    TEST(TRewriterObjCSV, TrimWritingInsertPrependAppend)
    {
        // Each cell has a blank on both sides, and the second row has no trailing break.
        const std::string padded = " a , b \r\n c , d ";
        RunCases({
            { "right trim of every cell, whatever the left flags", padded, Csv([](TRewriterObj& r) {
                 r.ActionCSVTrim = r.CSVTrimRight = r.CSVTrimRightColumnsAll = r.CSVTrimRightLinesAll = true;
                 // Setting the left all-columns flag without CSVTrimLeft trims nothing on the
                 // left, as the kept leading blanks show.
                 r.CSVTrimLeftColumnsAll = true;
             }),
                " a, b\r\n c, d\r\n" },
            { "both ends of every cell", padded, Csv([](TRewriterObj& r) {
                 r.ActionCSVTrim = r.CSVTrimLeft = r.CSVTrimRight = true;
                 r.CSVTrimLeftColumnsAll = r.CSVTrimLeftLinesAll = true;
                 r.CSVTrimRightColumnsAll = r.CSVTrimRightLinesAll = true;
             }),
                "a,b\r\nc,d\r\n" },
            { "left trim of column 2 in row 2", padded, Csv([](TRewriterObj& r) {
                 // Only the cell in row 2, column 2 (" d ") loses its left blank.
                 r.ActionCSVTrim = r.CSVTrimLeft = true;
                 r.SetCSVTrimLeftColumns("2");
                 r.SetCSVTrimLeftLines("2");
             }),
                " a , b \r\n c ,d \r\n" },
            { "only the upper-case-words kind switched on", "ab cd,ef\r\ngh,ij", Csv([](TRewriterObj& r) {
                 // Only row 1, column 1 is chosen, and "ab cd" gets a capital at the start of each
                 // word.
                 r.ActionCSVWriting = r.CSVWritingUpperCaseWords = true;
                 r.SetCSVWritingUpperCaseWordsColumns("1");
                 r.SetCSVWritingUpperCaseWordsLines("1");
                 // These are the all-flags of the whole-cell upper-case kind. With
                 // CSVWritingUpperCase off, they select cells for a kind that never runs.
                 r.CSVWritingUpperCaseColumnsAll = r.CSVWritingUpperCaseLinesAll = true; // switch off
             }),
                "Ab Cd,ef\r\ngh,ij\r\n" },
            { "kinds in turn: upper then lower", "ab,cd", Csv([](TRewriterObj& r) {
                 // Upper case goes to every cell and lower case to column 2. "cd" ends lower, so
                 // lower case runs after upper case.
                 r.ActionCSVWriting = r.CSVWritingUpperCase = r.CSVWritingLowerCase = true;
                 r.CSVWritingUpperCaseColumnsAll = r.CSVWritingUpperCaseLinesAll = true;
                 r.SetCSVWritingLowerCaseColumns("2");
                 r.CSVWritingLowerCaseLinesAll = true;
             }),
                "AB,cd\r\n" },
            { "insert at code point 2: appends to a one-letter cell", "äb,c", Csv([](TRewriterObj& r) {
                 r.ActionCSVInsert = r.CSVInsertColumnsAll = r.CSVInsertLinesAll = true;
                 r.CSVInsertText = "-";
                 // The position counts code points: in "äb", position 2 falls after "ä", even
                 // though that letter takes more than one byte in UTF-8. In the one-letter cell
                 // "c", position 2 is just past the end, so the text is appended.
                 r.CSVInsertPosition = 2;
             }),
                "ä-b,c-\r\n" },
            { "insert -1 appends", "ab,c", Csv([](TRewriterObj& r) {
                 r.ActionCSVInsert = r.CSVInsertColumnsAll = r.CSVInsertLinesAll = true;
                 r.CSVInsertText = "-";
                 // -1 places the text at the end of every chosen cell.
                 r.CSVInsertPosition = -1;
             }),
                "ab-,c-\r\n" },
            { "prepend everywhere", "a,b\r\nc,d", Csv([](TRewriterObj& r) {
                 r.ActionCSVPrepend = r.CSVPrependColumnsAll = r.CSVPrependLinesAll = true;
                 r.CSVPrependText = ">";
             }),
                ">a,>b\r\n>c,>d\r\n" },
            { "prepend to column 2 of every row", "a,b\r\nc,d", Csv([](TRewriterObj& r) {
                 r.ActionCSVPrepend = r.CSVPrependLinesAll = true;
                 // The rows are all chosen and the columns limited to 2, so only the second cell
                 // of each row gets ">".
                 r.SetCSVPrependColumns("2");
                 r.CSVPrependText = ">";
             }),
                "a,>b\r\nc,>d\r\n" },
            { "append to row 2 in all columns", "a,b\r\nc,d", Csv([](TRewriterObj& r) {
                 r.ActionCSVAppend = r.CSVAppendColumnsAll = true;
                 // Only row 2 is chosen, in every column, so "c" and "d" get "<".
                 r.SetCSVAppendLines("2");
                 r.CSVAppendText = "<";
             }),
                "a,b\r\nc<,d<\r\n" },
        });
    }

    TEST(TRewriterObjCSV, CalculationsWithEachOperator)
    {
        struct TCalcCase
        {
            // The operator setting; the case list covers 1 to 4, 0 and 5.
            int32_t op;
            double value;
            const char* expected;
        };
        // Settings 1-4 are add, subtract, multiply, divide; other values and a division by 0 change
        // nothing; cells that are no numbers stay.
        const TCalcCase cases[] = {
            { 1, 2, "12,x\r\n6,n/a\r\n" },
            { 2, 2, "8,x\r\n2,n/a\r\n" },
            { 3, 2, "20,x\r\n8,n/a\r\n" },
            { 4, 2, "5,x\r\n2,n/a\r\n" },
            { 4, 0, "10,x\r\n4,n/a\r\n" },
            { 0, 2, "10,x\r\n4,n/a\r\n" },
            { 5, 2, "10,x\r\n4,n/a\r\n" },
            { 4, 3, "3.33333333333333,x\r\n1.33333333333333,n/a\r\n" },
        };
        // The decimal separator is "." for the cases above, which matches the expected
        // "3.33333333333333".
        TScopedFormatSettings point(".");
        for (const TCalcCase& c : cases) {
            SCOPED_TRACE(c.op);
            // Both columns are chosen, but only column 1 holds numbers. For operator 2 with value
            // 2: 10 − 2 = 8 and 4 − 2 = 2, while "x" and "n/a" stay.
            EXPECT_EQ(rewriter_testing::RunSteps("10,x\r\n4,n/a", Csv([&](TRewriterObj& r) {
                r.ActionCSVCalculations = r.CSVCalculateLinesAll = true;
                r.SetCSVCalculateColumns("1,2");
                r.CSVCalculateOperator = c.op;
                r.CSVCalculateValue = c.value;
            })),
                c.expected);
        }
        // The all-columns flag alone does not start the step: the text is not even normalised.
        EXPECT_EQ(rewriter_testing::RunSteps("10,x", Csv([](TRewriterObj& r) {
            // No column list is set. The output keeps the input form with no trailing CR LF, so no
            // table was written.
            r.ActionCSVCalculations = r.CSVCalculateLinesAll = r.CSVCalculateColumnsAll = true;
            r.CSVCalculateValue = 1;
        })),
            "10,x");
        // The locale's decimal comma, read and written; a huge number in %.15g form.
        TScopedFormatSettings comma(",");
        // With ";" separating fields, the comma is free to act as the decimal sign. 10,5 × 2 = 21,
        // 1e308 × 2 overflows to inf, and −0,25 × 2 = −0,5.
        EXPECT_EQ(rewriter_testing::RunSteps("10,5;1e308;-0,25",
                      [](TRewriterObj& r) {
                          r.CSVSeparatorFieldsRead = r.CSVSeparatorFieldsWrite = ";";
                          r.ActionCSVCalculations = r.CSVCalculateLinesAll = true;
                          // "1-3" is a range covering columns 1, 2 and 3.
                          r.SetCSVCalculateColumns("1-3");
                          r.CSVCalculateOperator = 3;
                          r.CSVCalculateValue = 2;
                      }),
            "21;inf;-0,5\r\n");
    }

    TEST(TRewriterObjCSV, DeleteAndReorderColumns)
    {
        RunCases({
            { "delete columns 1 and 3", "a,b,c,d", Csv([](TRewriterObj& r) {
                 r.ActionCSVDeleteColumns = true;
                 // The list order does not matter: "3,1" drops a and c and leaves b and d.
                 r.SetCSVDeleteColumns("3,1");
             }),
                "b,d\r\n" },
            { "delete a column beyond the table", "a,b", Csv([](TRewriterObj& r) {
                 r.ActionCSVDeleteColumns = true;
                 // Column 5 does not exist, so nothing is deleted. The table is still written
                 // back, with its CR LF.
                 r.SetCSVDeleteColumns("5");
             }),
                "a,b\r\n" },
            { "order 3,1", "a,b,c,d", Csv([](TRewriterObj& r) {
                 r.ActionCSVChangeColumnOrder = true;
                 // By default, columns not in the new order are dropped, so only c and a remain.
                 r.SetCSVChangeColumnOrderNewOrder("3,1");
             }),
                "c,a\r\n" },
            { "order 3,1 keeping the others", "a,b,c,d", Csv([](TRewriterObj& r) {
                 r.ActionCSVChangeColumnOrder = true;
                 // With the flag off, the unlisted columns b and d follow the listed ones in their
                 // old order.
                 r.CSVChangeColumnOrderDeleteColumnsNotListed = false;
                 r.SetCSVChangeColumnOrderNewOrder("3,1");
             }),
                "c,a,b,d\r\n" },
        });
    }

    // ---- Markup steps ----

    TEST(TRewriterObjXML, RemovesNodesAndAttributes)
    {
        RunCases({
            { "by selector", "<p>a<span class=\"x\">b</span></p>",
                [](TRewriterObj& r) {
                    r.ActionXMLRemoveNodes = true;
                    // ".x" selects by class and removes the span together with its text "b".
                    r.XMLRemoveNodesMatchingSelector = ".x";
                },
                "<p>a</p>" },
            { "empty elements", "<p><b></b><i>y</i>x</p>",
                [](TRewriterObj& r) { r.ActionXMLRemoveNodes = r.XMLRemoveNodesEmpty = true; }, "<p><i>y</i>x</p>" },
            { "elements empty after trimming", "<p><b></b><i> </i>x</p>",
                [](TRewriterObj& r) { r.ActionXMLRemoveNodes = r.XMLRemoveNodesWhitespace = true; }, "<p>x</p>" },
            { "every attribute", "<p id=\"1\"><b class=\"c\">x</b></p>",
                [](TRewriterObj& r) { r.ActionXMLRemoveAttributes = r.XMLRemoveAttributesAll = true; },
                "<p><b>x</b></p>" },
            { "names as written between the commas", "<p id=\"1\" class=\"c\">x</p>",
                [](TRewriterObj& r) {
                    r.ActionXMLRemoveAttributes = true;
                    // The names are split at the commas without trimming. "id" matches, while "
                    // class" with its blank does not, so class stays.
                    r.XMLRemoveAttributesWithName = "id, class";
                },
                "<p class=\"c\">x</p>" },
            { "of the nodes a selector matches", "<p id=\"1\"><b class=\"c\" id=\"2\">x</b></p>",
                [](TRewriterObj& r) {
                    r.ActionXMLRemoveAttributes = true;
                    // Only the matched b loses its attributes. The p around it keeps id.
                    r.XMLRemoveAttributesOfNodesMatchingSelector = "b";
                },
                "<p id=\"1\"><b>x</b></p>" },
            { "plain text stays plain text", "no markup here",
                [](TRewriterObj& r) {
                    // Text with no elements passes both steps unchanged.
                    r.ActionXMLRemoveNodes = r.XMLRemoveNodesEmpty = true;
                    r.ActionXMLRemoveAttributes = r.XMLRemoveAttributesAll = true;
                },
                "no markup here" },
            // A step that removes nothing keeps what saving the tree would have normalised.
            { "nothing to remove keeps the text as it was", "<p  a='1'>  x</p> tail <br />",
                [](TRewriterObj& r) {
                    // Neither selector nor name matches. The double blank, the single quotes and
                    // the " />" survive exactly as written.
                    r.ActionXMLRemoveNodes = true;
                    r.XMLRemoveNodesMatchingSelector = "nothing";
                    r.ActionXMLRemoveAttributes = true;
                    r.XMLRemoveAttributesWithName = "b";
                },
                "<p  a='1'>  x</p> tail <br />" },
        });
    }

    // A quoted attribute value is read whole, whatever it holds, and a removal writes back every
    // byte outside what it removed or changed: blanks, quoting and spacing inside other tags alike.
    TEST(TRewriterObjXML, QuotedValuesAndTheTextAroundAChangeStayAsWritten)
    {
        // Every case below except the last two removes the b element and compares the bytes around
        // it.
        const auto removeB = [](TRewriterObj& r) {
            r.ActionXMLRemoveNodes = true;
            r.XMLRemoveNodesMatchingSelector = "b";
        };
        RunCases({
            { "'>' in a double-quoted value", "<a title=\"x>y\"><b>1</b>z</a>", removeB, "<a title=\"x>y\">z</a>" },
            { "'>' in a single-quoted value", "<a title='x>y'><b>1</b>z</a>", removeB, "<a title='x>y'>z</a>" },
            { "'<' in a value", "<a t=\"<b>\" u='a<b'><b>1</b></a>", removeB, "<a t=\"<b>\" u='a<b'></a>" },
            { "'/>' in a value", "<a t=\"/>\"><b>1</b>z</a>", removeB, "<a t=\"/>\">z</a>" },
            { "each kind of quote inside the other", "<a t='say \"hi\"' u = \"it's\"><b/>z</a>", removeB,
                "<a t='say \"hi\"' u = \"it's\">z</a>" },
            { "no quotes: '>' ends the tag", "<a t=x>y<b>1</b></a>", removeB, "<a t=x>y</a>" },
            { "quotes in text are text", "<p>it's <b>1</b> \"ok\" a=\"</p>", removeB, "<p>it's  \"ok\" a=\"</p>" },
            { "a quote never closed is no value", "<a t=\"x><b>1</b></a>", removeB, "<a t=\"x></a>" },
            { "blanks around the other text runs", "<c> x </c> <b>1</b>\n<d  k = 'v' />", removeB,
                "<c> x </c> \n<d  k = 'v' />" },
            { "end tags that closed nothing and open elements", "</x><p>1<b>2</b></q>  <i>", removeB,
                "</x><p>1</q>  <i>" },
            { "the attribute removed, the rest as written", "<p  id='1' class='c'> x <i  a='2'>y</i></p>",
                [](TRewriterObj& r) {
                    // The changed p tag is written in normalised form, with one blank and double
                    // quotes, while the unchanged i tag keeps its own spacing and quoting.
                    r.ActionXMLRemoveAttributes = true;
                    r.XMLRemoveAttributesWithName = "id";
                },
                "<p class=\"c\"> x <i  a='2'>y</i></p>" },
            { "empty elements removed, blanks between kept", "<r>\n  <p></p>\n  <q> t </q>\n</r>",
                [](TRewriterObj& r) { r.ActionXMLRemoveNodes = r.XMLRemoveNodesEmpty = true; },
                "<r>\n  \n  <q> t </q>\n</r>" },
        });
    }

    // Markup that forms no tag stays text: a removal elsewhere takes only the removed node.
    TEST(TRewriterObjXML, ARemovalKeepsBytesThatFormNoTag)
    {
        // Each case removes b and checks that nearby bytes that form no tag come back untouched.
        const auto removeB = [](TRewriterObj& r) {
            r.ActionXMLRemoveNodes = true;
            r.XMLRemoveNodesMatchingSelector = "b";
        };
        RunCases({
            { "an unclosed comment", "<p>x</p><!-- draft note\n<p>y<b>z</b></p>", removeB,
                "<p>x</p><!-- draft note\n<p>y</p>" },
            { "a stray '<' before an end tag", "<p>if a <b and c</p><b>z</b>", removeB, "<p>if a <b and c</p>" },
            { "a '<' followed by a blank", "<p>a < b > c</p><b>z</b>", removeB, "<p>a < b > c</p>" },
            { "a '<' at the very end", "<p><b>z</b>x</p>1 <", removeB, "<p>x</p>1 <" },
            { "an unfinished tag at the end", "<p><b>z</b></p>\n<p class='", removeB, "<p></p>\n<p class='" },
            { "a stray '>' before a text", "<p>>x</p><b>z</b>", removeB, "<p>>x</p>" },
            { "markup inside a comment", "<p><!-- <b>old</b> -->x<b>z</b></p>", removeB,
                "<p><!-- <b>old</b> -->x</p>" },
            { "a CDATA section with markup", "<r><![CDATA[a <b> c]]><b>z</b></r>", removeB,
                "<r><![CDATA[a <b> c]]></r>" },
            { "an unclosed CDATA section", "<r><b>z</b><![CDATA[a < c</r>", removeB, "<r><![CDATA[a < c</r>" },
            { "a processing instruction with '<'", "<r><?php if (a<b) ?><b>z</b></r>", removeB,
                "<r><?php if (a<b) ?></r>" },
            { "an unclosed processing instruction", "<r><b>z</b><?php echo 1</r>", removeB, "<r><?php echo 1</r>" },
            { "a comment with markup before the first element", "<!-- <b>old</b> --><b>z</b><p>x</p>", removeB,
                "<!-- <b>old</b> --><p>x</p>" },
        });
    }

    // Over the markup fuzz corpus (broken tags, deep nesting, prologs), a step whose selector matches
    // nothing gives the file back byte for byte and reports it unchanged.
    TEST(TRewriterObjXML, AStepThatMatchesNothingLeavesEveryCorpusFileAsItWas)
    {
        // The output file goes to a temporary folder, and each corpus file is converted into it.
        rs::testing::TTempFolder folder;
        const std::filesystem::path corpus = std::filesystem::path(RS_SOURCE_DIR) / "fuzz/corpus/docdom_fuzz";
        size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
            SCOPED_TRACE(entry.path().filename().string());
            const std::string bytes = rs::testing::ReadBytes(entry.path());
            const auto target = folder.path() / "out.txt";
            TRewriterObj r;
            r.ActionXMLRemoveNodes = true;
            r.XMLRemoveNodesMatchingSelector = "no-such-element";
            r.ActionXMLRemoveAttributes = true;
            r.XMLRemoveAttributesWithName = "no-such-attribute";
            // The test expects result 2, as for the plain text through a markup step below, while
            // a conversion that changes the text gives 1.
            EXPECT_EQ(r.ConvertFile(entry.path().string(), target.string()), 2);
            // Even with result 2 the target is written, and it must equal the source byte for
            // byte.
            EXPECT_EQ(rs::testing::ReadBytes(target), bytes);
            ++files;
        }
        // An empty or missing corpus folder would otherwise let the test pass without checking
        // anything.
        EXPECT_GT(files, 0u);
    }

    // ---- Action-list runs ----

    TEST(TRewriterObjActionLists, RunsEachKeyword)
    {
        // Builds a setup that reads and writes "," and loads the given text as the general action
        // list. The ASSERT ends only the lambda.
        auto list = [](std::string text) {
            return [text](TRewriterObj& r) {
                r.CSVSeparatorFieldsRead = r.CSVSeparatorFieldsWrite = ",";
                ASSERT_TRUE(r.ActionListGeneral().LoadFromText(text));
            };
        };
        // The blanks after l1 and before l2 give the trim and line cases something to show.
        const std::string three = "l1 \r\n l2\r\nl3";
        RunCases({
            { "replace by nothing, then append, in order", "abc", list("REPLACE b \"\"\nAPPEND b"), "acb" },
            { "delete, trim, prepend", "  xax ", list("DELETE x\nTRIM\nPREPEND >"), ">a" },
            { "insert at 2, -1 and beyond the end", "ab", list("INSERT 2 -\nINSERT -1 !\nINSERT 9 ?"), "a-b!" },
            { "replace lines: listed ones only", three, list("REPLACE_LINES 2,9 new"), "l1 \r\nnew\r\nl3" },
            { "replace lines without a scope changes nothing", three, list("REPLACE_LINES \"\" new"), three },
            { "replace in line 2", three, list("REPLACE_IN_LINES 2 l L"), "l1 \r\n L2\r\nl3" },
            { "replace in lines 1 and 2", three, list("REPLACE_IN_LINES 1,2 l L"), "L1 \r\n L2\r\nl3" },
            { "delete in line 3", three, list("DELETE_IN_LINES 3 l"), "l1 \r\n l2\r\n3" },
            { "trim every line", three, list("TRIM_LINES"), "l1\r\nl2\r\nl3" },
            { "append to line 3 only", three, list("APPEND_TO_LINES 3 <"), "l1 \r\n l2\r\nl3<" },
            { "prepend to every line", three, list("PREPEND_TO_LINES \"\" >"), ">l1 \r\n> l2\r\n>l3" },
            { "replace in column 2 of every row", "a,a\r\na,a", list("REPLACE_IN_CSV 2 a b"), "a,b\r\na,b\r\n" },
            { "replace in row 2 of every column", "a,a\r\na,a", list("REPLACE_IN_CSV :2 a b"), "a,a\r\nb,b\r\n" },
            { "delete in column 1", "ab,ab", list("DELETE_IN_CSV 1 b"), "a,ab\r\n" },
            { "delete columns", "a,b,c", list("DELETE_COLUMNS 1,3"), "b\r\n" },
            { "trim every cell", " a , b ", list("TRIM_IN_CSV"), "a,b\r\n" },
            { "trim column 2 of row 1", " a , b \r\n c , d ", list("TRIM_IN_CSV 2:1"), " a ,b\r\n c , d \r\n" },
            { "table then text", "a,b", list("DELETE_COLUMNS 2\nAPPEND x"), "a\r\nx" },
        });
    }

    TEST(TRewriterObjActionLists, AnUnknownActionChangesNothingAndTheNextOneRuns)
    {
        TRewriterObj r;
        WithText(r, "abc");
        // Two records, each appending one letter. Without changes the result would be "abcde".
        ASSERT_TRUE(r.ActionListText().LoadFromText("APPEND d\nAPPEND e"));
        // A record past the dialect's ids, as a list of another dialect could hold it.
        TRewriterActionList& list = r.ActionListText();
        // Items() gives const access, so the id is changed through a const_cast. Id 17 is outside
        // the dialect, and only the second record's "e" is appended while Process still succeeds.
        const_cast<TActionListActionRecord&>(list.Items()[0]).ActionID = 17;
        EXPECT_TRUE(r.Process());
        EXPECT_EQ(r.Text, "abce");
        // A record with id 0 and text model 0 is skipped the same way, and "e" is again appended
        // alone.
        const_cast<TActionListActionRecord&>(list.Items()[0]).ActionID = 0;
        const_cast<TActionListActionRecord&>(list.Items()[0]).TextModel = 0;
        r.Text = "abc";
        EXPECT_TRUE(r.Process());
        EXPECT_EQ(r.Text, "abce");
    }

    // ---- Whole conversions ----

    TEST(TRewriterObjConversions, ThroughFiles)
    {
        rs::testing::TTempFolder folder;
        {
            SCOPED_TRACE("write preparation");
            const auto source = folder.path() / "in.csv";
            const auto target = folder.path() / "out.csv";
            rs::testing::WriteBytes(source, "a;b\r\nc;d");
            TRewriterObj r;
            r.CSVSeparatorFieldsRead = ";";
            r.CSVSeparatorFieldsWrite = ",";
            r.CSVWritePreparation = true;
            // Result 1 goes with a changed text written to the target.
            EXPECT_EQ(r.ConvertFile(source.string(), target.string()), 1);
            EXPECT_EQ(rs::testing::ReadBytes(target), "a,b\r\nc,d\r\n");
        }
        {
            SCOPED_TRACE("plain text through a markup step");
            const auto source = folder.path() / "plain.txt";
            const auto target = folder.path() / "plain-out.txt";
            rs::testing::WriteBytes(source, "just text\r\nno tags\r\n");
            TRewriterObj r;
            r.ActionXMLRemoveNodes = true;
            r.XMLRemoveNodesMatchingSelector = "p";
            // Text without markup passes the markup step untouched, and the result is 2.
            EXPECT_EQ(r.ConvertFile(source.string(), target.string()), 2);
            EXPECT_EQ(rs::testing::ReadBytes(target), "just text\r\nno tags\r\n");
        }
        {
            SCOPED_TRACE("selector");
            const auto source = folder.path() / "page.html";
            rs::testing::WriteBytes(source, "<p>a<span class=\"x\">b</span></p>");
            TRewriterObj r;
            r.ActionXMLRemoveNodes = true;
            r.XMLRemoveNodesMatchingSelector = ".x";
            // Source and target are the same file, which is overwritten in place with the changed
            // text.
            EXPECT_EQ(r.ConvertFile(source.string(), source.string()), 1);
            EXPECT_EQ(rs::testing::ReadBytes(source), "<p>a</p>");
        }
        {
            SCOPED_TRACE("a table too large for its text: nothing written");
            const auto source = folder.path() / "ragged.csv";
            const auto target = folder.path() / "ragged-out.csv";
            std::string text(100000, ',');
            for (int i = 0; i < 100000; ++i)
                text += "\r\nx";
            rs::testing::WriteBytes(source, text);
            TRewriterObj r;
            r.CSVSeparatorFieldsRead = ",";
            r.CSVReadPreparation = true;
            // Result 9 goes with the refused table: no target file is created and the source keeps
            // its bytes.
            EXPECT_EQ(r.ConvertFile(source.string(), target.string()), 9);
            EXPECT_FALSE(std::filesystem::exists(target));
            EXPECT_EQ(rs::testing::ReadBytes(source), text);
        }
        {
            SCOPED_TRACE("a joined piece too large for its text, steps run before the join only");
            const auto first = folder.path() / "first.csv";
            const auto target = folder.path() / "joined.csv";
            rs::testing::WriteBytes(first, "a,b");
            std::string ragged(100000, ',');
            for (int i = 0; i < 100000; ++i)
                ragged += "\r\nx";
            TRewriterObj r;
            r.CSVSeparatorFieldsRead = ",";
            r.CSVReadPreparation = true;
            // The steps run on each piece before the join, and with FileJoinActionsAfter off, not
            // on the joined text.
            r.ActionFilesJoin = r.FileJoinActionsBefore = true;
            r.FileJoinActionsAfter = false;
            ASSERT_TRUE(r.LoadFromFile(first.string()));
            r.FileJoinAppend(ragged);
            // The ragged piece's table is refused, so the save reports 9 and writes nothing.
            EXPECT_EQ(r.SaveToFile(target.string()), 9);
            EXPECT_FALSE(std::filesystem::exists(target));
            // The next join starts afresh.
            ASSERT_TRUE(r.LoadFromFile(first.string()));
            r.FileJoinAppend("c,d");
            EXPECT_EQ(r.SaveToFile(target.string()), 1);
            // Each piece was read-prepared and ends with its own CR LF. The expected text has an
            // empty record between "a,b" and "c,d".
            EXPECT_EQ(rs::testing::ReadBytes(target), "a,b\r\n\r\nc,d\r\n");
        }
    }

} // namespace
} // namespace rs
