// The CSV document: loading (appending, widening, filling down, the plain reader for separators of
// more than one byte, the bound on padding), saving, and the cell, column and selection operations.
#include "textengine/KVLDocCSV.h"

#include "platform/FormatSettings.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rs {
namespace {

    // A document with "," as field separator, "|" as quote, holding the table.
    struct TDoc : TDocCSV
    {
        // The separators are set explicitly so these tests do not depend on the locale-driven
        // default that the next test checks.
        explicit TDoc(const TStrArray2D& table = {})
        {
            SetSeparatorFields(",");
            SetQuoteChar("|");
            // Cells is assigned directly rather than loaded, so no padding or widening happens and
            // ragged tables such as { { "d" } } under a wider line stay ragged.
            Cells = table;
        }
    };

    // A "," decimal separator gives ";" as the default field separator and "." gives ","; each
    // document takes the setting in force where it is constructed.
    TEST(DocCSV, DefaultFieldSeparatorFollowsTheLocale)
    {
        {
            // The inner block ends this setting's scope before the "." setting is made for the
            // second document.
            TScopedFormatSettings comma(",");
            EXPECT_EQ(TDocCSV().SeparatorFields(), ";");
        }
        TScopedFormatSettings dot(".");
        const TDocCSV document;
        EXPECT_EQ(document.SeparatorFields(), ",");
        EXPECT_EQ(document.QuoteChar(), "\"");
        EXPECT_EQ(document.SeparatorLines, "\r\n");
        EXPECT_EQ(document.Encoding, 65001);
    }

    // One case of the loading table: every text is loaded into the same document in turn, and
    // cells is the table expected after the last load.
    struct TLoadCase
    {
        const char* name;
        std::vector<std::string> texts; // loaded one after the other
        std::string separator;
        bool fillDown;
        TStrArray2D cells;
    };

    // Later loads append lines, and every line is padded to the widest line seen so far, older
    // lines included; for example "a,b" then "a,b,c" turns the first line into { "a", "b", "" }.
    TEST(DocCSV, LoadsAppendPadAndWidenOnce)
    {
        const std::vector<TLoadCase> cases = {
            { "second load pads", { "a,b", "c" }, ",", false, { { "a", "b" }, { "c", "" } } },
            { "narrow after wide", { "x,y,z", "a" }, ",", false, { { "x", "y", "z" }, { "a", "", "" } } },
            { "wide after narrow widens old lines", { "a,b", "a,b,c" }, ",", false,
                { { "a", "b", "" }, { "a", "b", "c" } } },
            { "ragged rows in one text", { "a\r\nb,c,d\r\n" }, ",", false, { { "a", "", "" }, { "b", "c", "d" } } },
            { "fill down", { "x,1\r\n,2\r\ny,\r\n" }, ",", true, { { "x", "1" }, { "x", "2" }, { "y", "2" } } },
            { "tab placeholder", { "a\tb" }, "%TaB%", false, { { "a", "b" } } },
            // Two-byte separators take the plain reader: quotes stay, blank lines are skipped.
            { "plain reader", { "|a|||b\r\n  \r\n\r\nc||d" }, "||", false, { { "|a", "|b" }, { "c", "d" } } },
        };
        // A fresh document per case keeps earlier loads from padding or widening later ones.
        for (const TLoadCase& item : cases) {
            TDoc document;
            // Overrides the "," that TDoc sets; "%TaB%" shows the tab placeholder is matched in
            // any letter case.
            document.SetSeparatorFields(item.separator);
            // With filling down, an empty cell takes the value of the cell above it in the same
            // column: ",2" becomes { "x", "2" } and then "y," becomes { "y", "2" }.
            document.ShortenedDataSetRead = item.fillDown;
            for (const std::string& text : item.texts)
                ASSERT_TRUE(document.LoadFromText(text)) << item.name;
            // In the plain reader case "|a|||b" splits at the first "||" into "|a" and "|b", so
            // the quote character "|" is kept as data.
            EXPECT_EQ(document.Cells, item.cells) << item.name;
        }
    }

    // The placeholder is accepted by both setters, in any letter case, and stored as a single tab
    // byte.
    TEST(DocCSV, TabPlaceholderStoresOneTab)
    {
        TDocCSV document;
        document.SetSeparatorFields("%tab%");
        document.SetQuoteChar("%TAB%");
        EXPECT_EQ(document.SeparatorFields(), "\t");
        EXPECT_EQ(document.QuoteChar(), "\t");
    }

    // SetColumnCount pads every line with empty cells, and Clear empties the cells but keeps the
    // stored count of 3.
    TEST(DocCSV, CountsResizeTheTable)
    {
        TDoc document({ { "a", "b" }, { "c", "d" } });
        document.SetColumnCount(3);
        EXPECT_EQ(document.Cells, (TStrArray2D { { "a", "b", "" }, { "c", "d", "" } }));
        document.Clear();
        // The stored column count outlives Clear and shapes the new lines.
        document.SetLineCount(2);
        EXPECT_EQ(document.Cells, (TStrArray2D { { "", "", "" }, { "", "", "" } }));
        EXPECT_EQ(document.ColumnCount(), 3);
        EXPECT_EQ(document.LineCount(), 2);
    }

    // The table mixes a repeated value, an empty cell and a repeated value holding a line break,
    // which forces quoting, so both the plain and the shortened write are put through a full save
    // and reload.
    TEST(DocCSV, SavedTextReadsBackAsTheSameTable)
    {
        const TStrArray2D table = { { "x" }, { "x" }, { "" }, { "a\nb" }, { "a\nb" } };
        for (const bool shorten : { false, true }) {
            TDoc document(table);
            document.ShortenedDataSetWrite = shorten;
            const std::string text = document.SaveToText();
            TDoc reread;
            // Shortened text is read back with filling down; the cell that was empty becomes a copy of
            // the one above it then, as the shortened form cannot tell the two apart.
            reread.ShortenedDataSetRead = shorten;
            ASSERT_TRUE(reread.LoadFromText(text));
            TStrArray2D expected = table;
            // Row 2 holds the empty cell and row 1 above it holds "x", so filling down yields "x".
            if (shorten)
                expected[2][0] = "x";
            EXPECT_EQ(reread.Cells, expected) << testing::Hex(text);
        }
    }

    // Padding is checked against the size of the text before any cell is added, so a load that
    // would explode is refused as a whole.
    TEST(DocCSV, RefusesPaddingFarBeyondTheText)
    {
        // One line of a million separators above a million short lines would pad to 10^12 cells.
        std::string text(1000000, ',');
        // Each following line adds two bytes, "\n" and "a".
        text.reserve(text.size() + 2 * 1000000);
        for (int i = 0; i < 1000000; ++i)
            text += "\na";
        TDoc document({ { "kept" } });
        EXPECT_FALSE(document.LoadFromText(text));
        // A refused load leaves the table as it was: nothing of the refused text is appended.
        EXPECT_EQ(document.Cells, (TStrArray2D { { "kept" } }));

        // The same shape on the plain reader.
        document.SetSeparatorFields(";;");
        std::string plain;
        for (int i = 0; i < 200000; ++i)
            plain += ";;";
        for (int i = 0; i < 200000; ++i)
            plain += "\r\na";
        EXPECT_FALSE(document.LoadFromText(plain));
        EXPECT_EQ(document.Cells, (TStrArray2D { { "kept" } }));

        // A header wider than its rows, as real files have, pads within the bound.
        TDoc ragged;
        // Ten header fields over 10,000 rows of two pads to 100,010 cells, which is within the
        // bound.
        std::string table = "h1,h2,h3,h4,h5,h6,h7,h8,h9,h10\r\n";
        for (int i = 0; i < 10000; ++i)
            table += "1,2\r\n";
        ASSERT_TRUE(ragged.LoadFromText(table));
        // The count includes the header line.
        EXPECT_EQ(ragged.LineCount(), 10001);
        // The last row is padded from 2 to 10 cells.
        EXPECT_EQ(ragged.Cells.back().size(), 10u);
    }

    // One DeleteColumns case: the indices passed, the expected return value and the expected
    // table.
    struct TDeleteCase
    {
        const char* name;
        TStrArray2D cells;
        TIntArray columns;
        bool result;
        TStrArray2D after;
    };

    // The cases show indices taken from the highest down, so { 0, 2 } removes "c" and then "a"; a
    // repeated index removes the column that moved into its place; a bad index makes the result
    // false but does not stop the other deletions; and a line without the column is left alone.
    TEST(DocCSV, DeleteColumns)
    {
        const std::vector<TDeleteCase> cases = {
            { "middle column", { { "a", "b", "c" }, { "d" } }, { 1 }, true, { { "a", "c" }, { "d" } } },
            { "beyond every line", { { "a", "b", "c" } }, { 5 }, false, { { "a", "b", "c" } } },
            { "repeated index takes the next column", { { "a", "b", "c" } }, { 1, 1 }, true, { { "a" } } },
            { "negative index", { { "a", "b" } }, { -1, 0 }, false, { { "b" } } },
            { "highest first", { { "a", "b", "c", "d" } }, { 0, 2 }, true, { { "b", "d" } } },
        };
        for (const TDeleteCase& item : cases) {
            TDoc document(item.cells);
            EXPECT_EQ(document.DeleteColumns(item.columns), item.result) << item.name;
            EXPECT_EQ(document.Cells, item.after) << item.name;
        }
    }

    // Columns are processed in the order given, and the first column missing from the table stops
    // the call; here 7 comes first, so column 0 is never touched.
    TEST(DocCSV, ReplaceStopsAtTheFirstMissingColumn)
    {
        TDoc document({ { "a", "a", "a" } });
        EXPECT_FALSE(document.ReplaceInColumns("a", "X", { 7, 0 }, false, false, true));
        EXPECT_EQ(document.Cells, (TStrArray2D { { "a", "a", "a" } }));
        EXPECT_TRUE(document.ReplaceInColumns("a", "X", { 0, 2 }, false, false, true));
        EXPECT_EQ(document.Cells, (TStrArray2D { { "X", "a", "X" } }));
        EXPECT_FALSE(document.ReplaceInColumn("a", "X", -1, false, false, true));
        // All columns means the stored column count, not the table's width.
        document.SetColumnCount(4);
        document.Cells = { { "a", "a", "a" } };
        EXPECT_FALSE(document.ReplaceInAllColumns("a", "Y", false, false, true));
        EXPECT_EQ(document.Cells, (TStrArray2D { { "Y", "Y", "Y" } }));
        // The same with count 5 on a row of two: column 1 is replaced, and column 2 fails.
        document.SetColumnCount(5);
        document.Cells = { { "a", "b" } };
        EXPECT_FALSE(document.ReplaceInAllColumns("b", "Z", false, false, true));
        EXPECT_EQ(document.Cells, (TStrArray2D { { "a", "Z" } }));
    }

    // One replacement case for a single-cell table; the flags are passed in the order wholeCell,
    // regExpr, caseSensitive.
    struct TReplaceCase
    {
        const char* name;
        std::string cell;
        std::string find;
        std::string replacement;
        bool wholeCell;
        bool regExpr;
        bool caseSensitive;
        std::string after;
    };

    // Column 0 exists in every case, so each call returns true even when nothing is replaced; "$&"
    // in a regex replacement inserts the whole match, and case folding also covers non-ASCII
    // letters such as "Ä" and "ä".
    TEST(DocCSV, ReplaceModes)
    {
        const std::vector<TReplaceCase> cases = {
            { "every occurrence", "abab", "b", "X", false, false, true, "aXaX" },
            { "case-sensitive misses", "ABab", "b", "X", false, false, true, "ABaX" },
            { "ignoring case", "ÄBäb", "äb", "X", false, false, false, "XX" },
            { "regular expression", "a1b22", "[0-9]+", "<$&>", false, true, true, "a<1>b<22>" },
            { "whole cell equal", "abc", "abc", "X", true, false, true, "X" },
            { "whole cell part only", "abcd", "abc", "X", true, false, true, "abcd" },
            { "whole cell ignoring case", "ABC", "abc", "X", true, false, false, "X" },
            { "whole cell pattern", "a12", "a[0-9]+", "X", true, true, true, "X" },
            { "whole cell pattern part", "a12b", "a[0-9]+", "X", true, true, true, "a12b" },
            { "empty find", "abc", "", "X", false, false, true, "abc" },
            { "empty find ignoring case", "abc", "", "X", false, false, false, "abc" },
            { "empty pattern", "abc", "", "X", false, true, true, "abc" },
        };
        for (const TReplaceCase& item : cases) {
            TDoc document({ { item.cell } });
            // Whole-cell mode replaces only when the find text or pattern covers the entire cell,
            // so "a12b" stays unchanged under "a[0-9]+".
            EXPECT_TRUE(document.ReplaceInColumn(
                item.find, item.replacement, 0, item.wholeCell, item.regExpr, item.caseSensitive))
                << item.name;
            EXPECT_EQ(document.Cells[0][0], item.after) << item.name;
        }
    }

    // AppendInSelection and ReplaceInSelection take the line list and then the column list; the
    // trim, case and insert calls take a line list, its all-lines flag, a column list and its
    // all-columns flag.
    TEST(DocCSV, SelectionConventions)
    {
        const TStrArray2D table = { { " a ", " b " }, { " c ", " d " } };
        // Empty lists mean all.
        TDoc document(table);
        EXPECT_TRUE(document.AppendInSelection("!", {}, { 1 }));
        EXPECT_EQ(document.Cells, (TStrArray2D { { " a ", " b !" }, { " c ", " d !" } }));
        EXPECT_TRUE(document.ReplaceInSelection(" ", "", { 0 }, {}, false, false, true));
        EXPECT_EQ(document.Cells, (TStrArray2D { { "a", "b!" }, { " c ", " d !" } }));
        // With explicit flags an empty list takes nothing, the flag takes all.
        document.Cells = table;
        // No lines are selected and the flag is false, so nothing changes, yet the call still
        // returns true.
        EXPECT_TRUE(document.TrimLeftInSelection({}, false, {}, true));
        EXPECT_EQ(document.Cells, table);
        EXPECT_TRUE(document.TrimLeftInSelection({ 1 }, false, {}, true));
        // All lines, columns 0 and 9: column 0 is right-trimmed in both lines, and the absent
        // column 9 is skipped without making the result false.
        EXPECT_TRUE(document.TrimRightInSelection({}, true, { 0, 9 }, false));
        EXPECT_EQ(document.Cells, (TStrArray2D { { " a", " b " }, { "c", "d " } }));
        EXPECT_TRUE(document.ChangeCaseInSelection(wtUppercase, { 0 }, false, { 1 }, false));
        EXPECT_EQ(document.Cells[0], (TStrArray { " a", " B " }));
        // The single-column operations report whether any line has the column, but process all columns.
        document.Cells = { { "a", "b" }, { "c" } };
        // Column 4 is in no line, hence false, yet columns 1 and 0 still get the prefix; the
        // second line has no column 1 and only gains it on column 0.
        EXPECT_FALSE(document.PrependToColumns("<", { 1, 4, 0 }));
        EXPECT_EQ(document.Cells, (TStrArray2D { { "<a", "<b" }, { "<c" } }));
        EXPECT_TRUE(document.AppendToColumn(">", 1));
        EXPECT_FALSE(document.AppendToColumn(">", -1));
        EXPECT_TRUE(document.PrependToAll("["));
        EXPECT_EQ(document.Cells, (TStrArray2D { { "[<a", "[<b>" }, { "[<c" } }));
        // TrimCells strips control bytes, tabs, CR and LF as well as spaces from both ends of each
        // cell.
        document.Cells = { { "\x01 a\t", "b\r\n" } };
        EXPECT_TRUE(document.TrimCells());
        EXPECT_EQ(document.Cells, (TStrArray2D { { "a", "b" } }));
    }

    // A positive position inserts before that character, counted from 1, and a negative one
    // inserts after the character counted from the end; the cases show 0, and positions more than
    // one past either end, leave the cell unchanged.
    TEST(DocCSV, InsertCountsCharactersFromEitherEnd)
    {
        const std::vector<std::tuple<std::string, int32_t, std::string>> cases = {
            { "abc", 1, "Xabc" },
            { "abc", 4, "abcX" },
            { "abc", 5, "abc" },
            { "abc", -1, "abcX" },
            { "abc", -2, "abXc" },
            { "abc", -4, "Xabc" },
            { "abc", -5, "abc" },
            { "abc", 0, "abc" },
            { "äb", 2, "äXb" },
            { "", 1, "X" },
            { "", -1, "X" },
            { "", -2, "" },
        };
        // The "äb" case counts characters rather than bytes: position 2 falls after the two-byte
        // "ä".
        for (const auto& [cell, position, after] : cases) {
            TDoc document({ { cell } });
            EXPECT_TRUE(document.InsertInSelection("X", position, {}, true, {}, true));
            EXPECT_EQ(document.Cells[0][0], after) << cell << " at " << position;
        }
        TDoc document({ { "abc" } });
        // Inserting empty text changes nothing but still returns true.
        EXPECT_TRUE(document.InsertInSelection("", 1, {}, true, {}, true));
        EXPECT_EQ(document.Cells[0][0], "abc");
    }

    // Without keeping only the listed columns, they are moved to the front in the order listed and
    // the rest follow in their old order; with it, only the listed columns remain; an empty list
    // is refused.
    TEST(DocCSV, SelectColumns)
    {
        TDoc document({ { "a", "b", "c", "d" } });
        EXPECT_FALSE(document.SelectColumns(false, {}));
        EXPECT_EQ(document.Cells, (TStrArray2D { { "a", "b", "c", "d" } }));
        EXPECT_TRUE(document.SelectColumns(false, { 2, 0 }));
        EXPECT_EQ(document.Cells, (TStrArray2D { { "c", "a", "b", "d" } }));
        document.Cells = { { "a", "b", "c", "d" } };
        EXPECT_TRUE(document.SelectColumns(true, { 2, 0 }));
        EXPECT_EQ(document.Cells, (TStrArray2D { { "c", "a" } }));
    }

    // Operation codes follow the case names: 0 add, 1 subtract, 2 multiply, 3 divide.
    struct TCalculateCase
    {
        const char* name;
        std::string decimalSeparator;
        std::string cell;
        int32_t operation;
        double operand;
        std::string after;
    };

    // Results are formatted like %.15g with the locale's decimal separator, so 3 × 0.1 prints
    // "0.3" and 1/3 prints fifteen threes; "10,5" is read as 10.5 even under a "." locale; a
    // division by zero, an unknown or negative code, or a non-number leave the cell unchanged
    // while the call returns true.
    TEST(DocCSV, CalculateCellWritesPercent15gWithTheLocalesSeparator)
    {
        const std::vector<TCalculateCase> cases = {
            { "add", ".", "1.5", 0, 2, "3.5" },
            { "subtract from a comma number", ".", "10,5", 1, 2.5, "8" },
            { "subtract in a comma locale", ",", "10,5", 1, 2.25, "8,25" },
            { "multiply", ".", "3", 2, 0.1, "0.3" },
            { "divide", ".", "1", 3, 3, "0.333333333333333" },
            { "divide by zero", ".", "12", 3, 0, "12" },
            { "unknown operation", ".", "12", 4, 1, "12" },
            { "negative operation", ".", "12", -1, 1, "12" },
            { "not a number", ".", "n/a", 0, 1, "n/a" },
            { "large", ".", "1e308", 0, 1, "1e+308" },
            { "overflow", ".", "1e308", 2, 10, "inf" },
            { "exponent form", ",", "0,00001", 2, 1, "1e-05" },
            { "fifteen digits", ".", "123456789012345678", 0, 0, "1.23456789012346e+17" },
            { "blanks around", ".", " 7 ", 2, 2, "14" },
        };
        for (const TCalculateCase& item : cases) {
            // Each case sets its own separator, and it is restored when the iteration ends.
            TScopedFormatSettings separator(item.decimalSeparator);
            TDoc document({ { item.cell } });
            EXPECT_TRUE(document.CalculateCell(item.operation, 0, 0, item.operand)) << item.name;
            EXPECT_EQ(document.Cells[0][0], item.after) << item.name;
        }
    }

    // Each failing call names a cell that is absent: beyond a short line, beyond the last line, or
    // at a negative index.
    TEST(DocCSV, CalculateAddressesOnlyExistingCells)
    {
        TDoc document({ { "1", "2" }, { "3" } });
        EXPECT_FALSE(document.CalculateCell(0, 1, 1, 1));
        EXPECT_FALSE(document.CalculateCell(0, 2, 0, 1));
        EXPECT_FALSE(document.CalculateCell(0, -1, 0, 1));
        EXPECT_FALSE(document.CalculateCell(0, 0, -1, 1));
        // Multiply by 10 in all lines, columns 1 and 5: only "2" is changed; the short second line
        // and the absent column 5 still leave the result true.
        EXPECT_TRUE(document.CalculateInSelection(2, 10, {}, true, { 1, 5 }, false));
        EXPECT_EQ(document.Cells, (TStrArray2D { { "1", "20" }, { "3" } }));
    }

} // namespace
} // namespace rs
