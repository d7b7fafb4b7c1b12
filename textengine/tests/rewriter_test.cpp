// The file converter: its settings and defaults, the processing order with the steps it cannot run,
// the text models and line-break conversion, loading and saving with their statuses,
// the refused saves, and a round trip through every offered encoding checked against Python.
#include "textengine/KVLRewriterObjects.h"

#include "platform/FileErrors.h"
#include "platform/SafeFile.h"
#include "platform/SingleByteCodePages.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sys/resource.h>

namespace rs {
namespace {

    using testing::ReadBytes;
    using testing::TTempFolder;
    using testing::WriteBytes;
    using namespace std::string_literals;

    // ---- Settings ----

    TEST(TRewriterObj, StartsWithTheDefaultsOfEverySetting)
    {
        // A fresh object holds these defaults. The code-page and line-break settings use 2 to
        // follow detection when reading and 3 to keep the detected form when writing, as the cases
        // further down use them.
        TRewriterObj r;
        EXPECT_EQ(r.CodePageRead, 2u);
        EXPECT_EQ(r.CodePageWrite, 3u);
        EXPECT_EQ(r.CodePageWriteBOM, 3u);
        EXPECT_EQ(r.LineBreakRead, 2u);
        EXPECT_EQ(r.LineBreakWrite, 3u);
        EXPECT_EQ(r.DetectedCodePage, 4);
        EXPECT_EQ(r.DetectedLineBreak, 0);
        EXPECT_FALSE(r.DetectedBOM);
        EXPECT_FALSE(r.SaveOnlyIfChanged);
        EXPECT_EQ(r.TextModel, 1);
        EXPECT_EQ(r.FileNumber, 1);
        EXPECT_EQ(r.FileCount, 1);
        EXPECT_EQ(r.CSVSeparatorLinesRead, "\r\n");
        EXPECT_EQ(r.CSVSeparatorLinesWrite, "\r\n");
        EXPECT_EQ(r.CSVQuoteCharRead, "\"");
        EXPECT_EQ(r.CSVQuoteCharWrite, "\"");
        EXPECT_TRUE(r.CSVQuoteOnlyIfNecessary);
        EXPECT_TRUE(r.TextReplaceCaseSensitive);
        EXPECT_TRUE(r.LinesDeleteLinesContainingTextCaseSensitive);
        EXPECT_TRUE(r.LinesAppendLinesContainingTextCaseSensitive);
        EXPECT_TRUE(r.CSVDeleteTextCaseSensitive);
        EXPECT_EQ(r.TextCounterSearchFor, "%c%");
        EXPECT_EQ(r.TextCounterStartVal, 1);
        EXPECT_EQ(r.TextCounterIncrement, 1);
        EXPECT_EQ(r.TextCounterIncrementSkip, 1);
        EXPECT_EQ(r.TextWritingType, wtKeep);
        EXPECT_EQ(r.LinesDeleteLinesLineNumbersAfter, -1);
        EXPECT_EQ(r.LinesDeleteLinesLengthMoreCharsThan, -1);
        EXPECT_EQ(r.LinesDeleteLinesLengthLessCharsThan, -1);
        EXPECT_TRUE(r.LinesSortIgnoreWhitespace);
        EXPECT_EQ(r.LinesLineNumbersStart, 1);
        EXPECT_EQ(r.LinesLineNumbersInterval, 5);
        EXPECT_TRUE(r.LinesLineBreaksRemoveReplaceWithSpace);
        EXPECT_EQ(r.LinesLineBreaksInsertAfter, 50);
        EXPECT_EQ(r.CSVCalculateOperator, 1);
        EXPECT_EQ(r.CSVCalculateValue, 0.0);
        EXPECT_TRUE(r.CSVChangeColumnOrderDeleteColumnsNotListed);
        EXPECT_TRUE(r.FileJoinActionsAfter);
        EXPECT_TRUE(r.FileJoinTrimBegin);
        EXPECT_TRUE(r.FileJoinTrimEnd);
        EXPECT_TRUE(r.FileJoinBetweenLinebreak);
        EXPECT_FALSE(r.FileJoinActionsBefore);
        EXPECT_TRUE(r.FileSplitTrimBegin);
        EXPECT_TRUE(r.FileSplitTrimEnd);
        EXPECT_EQ(r.FileSplitMinChars, 1);
        EXPECT_FALSE(r.ActionTextReplace);
        EXPECT_FALSE(r.PlaceholdersActive);
        EXPECT_EQ(r.LinesReplaceLinesLineNumbers(), "");
        EXPECT_TRUE(r.CSVChangeColumnOrderNewOrderList().empty());
        // Each of the five action lists starts active and empty, and each knows the same 17 action
        // definitions.
        for (TRewriterActionList* list : { &r.ActionListGeneral(), &r.ActionListText(), &r.ActionListLines(),
                 &r.ActionListCSV(), &r.ActionListXML() }) {
            EXPECT_TRUE(list->Active);
            EXPECT_EQ(list->Count(), 0);
            EXPECT_EQ(list->ActionDefinitionsCount(), 17);
        }
    }

    // Pairs the setter that takes a number-list text with the accessor of the list it parses, so
    // that one loop can check every parsing rule. The member pointers bind the object as the first
    // argument of each std::function.
    struct TNumberListCase
    {
        const char* name;
        std::function<void(TRewriterObj&, std::string_view)> set;
        std::function<const TIntArray&(const TRewriterObj&)> list;
        std::string text;
        TIntArray expected;
    };

    TEST(TRewriterObj, NumberListSettersReadLineNumbersColumnsAndColumnOrders)
    {
        // Traced rules: "3-1;2" expands the reversed range and sorts it to 1,2,3. "5,5,x,1" drops
        // the repeat and the non-number to give 1,5. CSV columns and lines count from 0, so
        // "3-1;2" becomes 0,1,2. A column order keeps its order and its repeats, so "3,1,3"
        // becomes 2,0,2.
        const TNumberListCase cases[] = {
            { "line numbers sorted", &TRewriterObj::SetLinesTrimLeftLineNumbers,
                &TRewriterObj::LinesTrimLeftLineNumbersList, "3-1;2", { 1, 2, 3 } },
            { "line numbers unique", &TRewriterObj::SetLinesInsertLinesLineNumbers,
                &TRewriterObj::LinesInsertLinesLineNumbersList, "5,5,x,1", { 1, 5 } },
            { "CSV columns from 0", &TRewriterObj::SetCSVReplaceColumns, &TRewriterObj::CSVReplaceColumnsList, "3-1;2",
                { 0, 1, 2 } },
            { "CSV writing lines from 0", &TRewriterObj::SetCSVWritingUpperCaseWordsLines,
                &TRewriterObj::CSVWritingUpperCaseWordsLinesList, "1", { 0 } },
            { "column order keeps order and repeats", &TRewriterObj::SetCSVChangeColumnOrderNewOrder,
                &TRewriterObj::CSVChangeColumnOrderNewOrderList, "3,1,3", { 2, 0, 2 } },
            { "empty text", &TRewriterObj::SetCSVCalculateLines, &TRewriterObj::CSVCalculateLinesList, "", {} },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ": '" + c.text + "'");
            TRewriterObj r;
            // Setting "9" first proves that the second call replaces the earlier list rather than
            // adding to it. For the empty text the result must be empty, not a leftover 8.
            c.set(r, "9");
            c.set(r, c.text);
            EXPECT_EQ(c.list(r), c.expected);
        }
        TRewriterObj r;
        // This end setting is kept as raw text, spaces and all, and has no parsed list to check.
        r.SetLinesDeleteLinesLineNumbersEnd(" 2 ; 4 ");
        EXPECT_EQ(r.LinesDeleteLinesLineNumbersEnd(), " 2 ; 4 ");
    }

    TEST(TRewriterObj, SettingTheTextANumberListAlreadyHoldsKeepsItsList)
    {
        TRewriterObj r;
        r.SetCSVDeleteColumns("1-4");
        // The address of the list's storage shows whether the same text rebuilt it. Setting "1-4"
        // again must reuse it, while "1-3" must reparse.
        const int32_t* before = r.CSVDeleteColumnsList().data();
        r.SetCSVDeleteColumns("1-4");
        EXPECT_EQ(r.CSVDeleteColumnsList().data(), before);
        r.SetCSVDeleteColumns("1-3");
        EXPECT_EQ(r.CSVDeleteColumnsList(), TIntArray({ 0, 1, 2 }));
    }

    // ---- Processing order ----

    TEST(TRewriterObj, ProcessRunsTheTableTreeAndListStepsWithoutParametersAsNoChange)
    {
        // A step switched on without the parameters it needs leaves the text and its model alone;
        // only the line-break conversion changes the text.
        struct TSwitchCase
        {
            const char* name;
            std::function<void(TRewriterObj&)> switchOn;
        };
        // Builds a switch-on step from a pointer to one of the object's bool members.
        auto flag = [](bool TRewriterObj::*member) { return [member](TRewriterObj& r) { r.*member = true; }; };
        // Builds a switch-on step that loads a one-action text into the action list returned by
        // the given member function. The ASSERT inside the lambda only leaves the lambda, but its
        // failure is still recorded.
        auto list = [](TRewriterActionList& (TRewriterObj::*member)()) {
            return [member](TRewriterObj& r) { ASSERT_TRUE((r.*member)().LoadFromText("TRIM")); };
        };
        const TSwitchCase cases[] = {
            { "CSV replace", flag(&TRewriterObj::ActionCSVReplace) },
            { "CSV delete text", flag(&TRewriterObj::ActionCSVDeleteText) },
            { "CSV trim", flag(&TRewriterObj::ActionCSVTrim) },
            { "CSV writing", flag(&TRewriterObj::ActionCSVWriting) },
            { "CSV calculations", flag(&TRewriterObj::ActionCSVCalculations) },
            { "CSV insert", flag(&TRewriterObj::ActionCSVInsert) },
            { "CSV prepend", flag(&TRewriterObj::ActionCSVPrepend) },
            { "CSV append", flag(&TRewriterObj::ActionCSVAppend) },
            { "CSV delete columns", flag(&TRewriterObj::ActionCSVDeleteColumns) },
            { "CSV column order", flag(&TRewriterObj::ActionCSVChangeColumnOrder) },
            { "XML remove nodes", flag(&TRewriterObj::ActionXMLRemoveNodes) },
            { "XML remove attributes", flag(&TRewriterObj::ActionXMLRemoveAttributes) },
            { "general list", list(&TRewriterObj::ActionListGeneral) },
            { "text list", list(&TRewriterObj::ActionListText) },
            { "lines list", list(&TRewriterObj::ActionListLines) },
            { "CSV list", list(&TRewriterObj::ActionListCSV) },
            { "XML list", list(&TRewriterObj::ActionListXML) },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            TRewriterObj r;
            // A CR LF text, detected as CR LF and written with LF, so the only expected change is
            // "a\r\nb" becoming "a\nb".
            r.Text = "a\r\nb";
            r.DetectedLineBreak = lbCRLF;
            r.LineBreakWrite = 10;
            c.switchOn(r);
            EXPECT_TRUE(r.Process());
            EXPECT_EQ(r.Text, "a\nb");
            // Model 1 is the plain text form: a step that did nothing must not leave the text
            // split into lines or fields.
            EXPECT_EQ(r.TextModel, 1);
        }
    }

    TEST(TRewriterObj, ProcessSkipsActionListsThatAreInactiveOrEmpty)
    {
        TRewriterObj r;
        // TRIM is loaded, but the list is switched off, so only the CR LF to CR conversion shows
        // in the result.
        ASSERT_TRUE(r.ActionListText().LoadFromText("TRIM"));
        r.ActionListText().Active = false;
        r.Text = "a\r\nb";
        r.DetectedLineBreak = lbCRLF;
        r.LineBreakWrite = 13;
        EXPECT_TRUE(r.Process());
        EXPECT_EQ(r.Text, "a\rb");
        EXPECT_EQ(r.TextModel, 1);

        // Switches that only give parameters, or that no step reads, change nothing either.
        TRewriterObj quiet;
        // ActionTextReplace stays at its default of false, so the search text alone must not
        // replace the "x".
        quiet.Text = "x\ny";
        quiet.ActionTextDynamicInsertions = true;
        quiet.PlaceholdersActive = true;
        quiet.TextReplaceSearchFor = "x";
        EXPECT_TRUE(quiet.Process());
        EXPECT_EQ(quiet.Text, "x\ny");
    }

    // ---- Text models and line-break conversion ----

    TEST(TRewriterObj, SplittingAtTheReadingBreakAndJoiningWithTheWritingOneConvertsBreaks)
    {
        TRewriterObj r;
        // The bare LF inside this text sits between two CR LF breaks and must survive as part of a
        // line.
        r.Text = "a\r\nb\nc\r\n";
        r.DetectedLineBreak = lbCRLF;
        r.LineBreakWrite = 12029;
        // Model 2 splits at the reading break, which follows the detected CR LF. The trailing
        // break yields an empty last line, and the bare LF stays inside "b\nc".
        ASSERT_TRUE(r.SetTextModel(2));
        EXPECT_EQ(r.Lines, TStrArray({ "a", "b\nc", "" }));
        EXPECT_EQ(r.Text, "a\r\nb\nc\r\n"); // leaving the plain form keeps the old text
        // Joining back uses the writing break 12029, which puts the bytes E2 80 A9 between the
        // lines and after "b\nc", where the empty last line follows.
        ASSERT_TRUE(r.SetTextModel(1));
        EXPECT_EQ(r.Text,
            "a\xE2\x80\xA9"
            "b\nc\xE2\x80\xA9");

        // An empty line list joins to an empty text, with no break added.
        r.Lines.clear();
        r.TextModel = 2;
        ASSERT_TRUE(r.SetTextModel(1));
        EXPECT_EQ(r.Text, "");

        // The line-break conversion in the lines model joins what is already split.
        r.Text = "x\r\ny";
        // Splits "x\r\ny" into "x" and "y", so the conversion below starts from the lines model.
        ASSERT_TRUE(r.SetTextModel(2));
        r.ConvertLineBreaks();
        EXPECT_EQ(r.TextModel, 1);
        EXPECT_EQ(r.Text, "x\xE2\x80\xA9y");
    }

    // One line-break case: the input text, the detected style, the read and write settings, and
    // the text expected after the conversion.
    struct TBreakCase
    {
        const char* name;
        std::string text;
        LineBreakId detected;
        uint32_t read;
        uint32_t write;
        std::string expected;
    };

    TEST(TRewriterObj, ConvertLineBreaksReplacesOnlyTheBreakThatSplittingUses)
    {
        // Traces: read 10 on a CR LF text replaces only the LF, so "\r\n" becomes "\r\r". Write 4
        // gives LF, and the unknown 99 gives CR LF. Read 13 with write 11 turns each CR into "\v"
        // and leaves the LF alone. With nothing detected, reading splits at CR LF, which "a\nb"
        // does not contain.
        const TBreakCase cases[] = {
            { "CR LF to CR keeps bare LF", "a\r\nb\nc\r\n", 1310, 2, 13, "a\rb\nc\r" },
            { "write style equal to the detected one", "a\r\nb", 1310, 10, 1310, "a\r\nb" },
            { "split at LF of CR LF leaves CR", "a\r\nb\r\n", 1310, 10, 13, "a\r\rb\r\r" },
            { "no break at all", "abc", 0, 2, 10, "abc" },
            { "keep", "a\nb", 10, 2, 3, "a\nb" },
            { "LF to CR LF grows the text", "\na\n\nb\n", 10, 2, 1310, "\r\na\r\n\r\nb\r\n" },
            { "LS to LF shrinks the text",
                "a\xE2\x80\xA8"
                "b\xE2\x80\xA8",
                12028, 2, 10, "a\nb\n" },
            { "NEL to PS",
                "a\xC2\x85"
                "b",
                10085, 2, 12029,
                "a\xE2\x80\xA9"
                "b" },
            { "CR to NL byte", "a\rb\rc", 13, 2, 21,
                "a\x15"
                "b\x15"
                "c" },
            { "system style is LF", "a\r\nb", 1310, 2, 4, "a\nb" },
            { "unknown write style is CR LF", "a\nb", 10, 2, 99, "a\r\nb" },
            { "given read style", "a\rb\nc", 10, 13, 11, "a\vb\nc" },
            { "no break found reads at CR LF", "a\nb", 0, 2, 13, "a\nb" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            TRewriterObj r;
            r.Text = c.text;
            r.DetectedLineBreak = c.detected;
            r.LineBreakRead = c.read;
            r.LineBreakWrite = c.write;
            r.ConvertLineBreaks();
            EXPECT_EQ(r.Text, c.expected);
            // Every conversion ends in the plain text model, whatever it started from.
            EXPECT_EQ(r.TextModel, 1);
        }
    }

    TEST(TRewriterObj, BreakCharactersFollowTheSettingsOrTheDetectedStyle)
    {
        TRewriterObj r;
        // With nothing detected, both read and write fall back to CR LF.
        EXPECT_EQ(r.GetLineBreakCharsRead(), "\r\n");
        EXPECT_EQ(r.GetLineBreakCharsWrite(), "\r\n");
        r.DetectedLineBreak = 10;
        EXPECT_EQ(r.GetLineBreakCharsRead(), "\n");
        EXPECT_EQ(r.GetLineBreakCharsWrite(), "\n");
        // Explicit settings override the detected LF: 13 reads at CR, and 10000 writes a form
        // feed.
        r.LineBreakRead = 13;
        r.LineBreakWrite = 10000;
        EXPECT_EQ(r.GetLineBreakCharsRead(), "\r");
        EXPECT_EQ(r.GetLineBreakCharsWrite(), "\f");
    }

    // ---- Loading and saving ----

    TEST(TRewriterObj, LoadingNotesWhatDetectionFoundAndKeepsStateForAMissingFile)
    {
        TTempFolder folder("rs-converter");
        const std::string source = folder / "in.txt";
        // UTF-16 BE with its FE FF mark, holding "a", CR LF and "b". The literal suffix s keeps
        // the zero bytes in the string.
        WriteBytes(source, "\xFE\xFF\0a\0\r\0\n\0b"s);
        TRewriterObj r;
        ASSERT_TRUE(r.LoadFromFile(source));
        EXPECT_EQ(r.FileName, source);
        EXPECT_EQ(r.DetectedCodePage, cpUTF16BE);
        EXPECT_TRUE(r.DetectedBOM);
        EXPECT_EQ(r.DetectedLineBreak, lbCRLF);
        // Both the loaded copy and the working text hold the decoded text without the mark.
        EXPECT_EQ(r.LoadedText, "a\r\nb");
        EXPECT_EQ(r.Text, "a\r\nb");

        // A file that does not exist, a folder, and an empty name each return false. Nothing
        // recorded from the previous load changes.
        EXPECT_FALSE(r.LoadFromFile(folder / "missing.txt"));
        EXPECT_FALSE(r.LoadFromFile(folder.path().string()));
        EXPECT_FALSE(r.LoadFromFile(""));
        EXPECT_EQ(r.FileName, source);
        EXPECT_EQ(r.DetectedCodePage, cpUTF16BE);
        EXPECT_EQ(r.LoadedText, "a\r\nb");
    }

    // One save case: the source bytes, the settings applied before loading, the status SaveToFile
    // must return, and the exact bytes of the target.
    struct TSaveCase
    {
        const char* name;
        std::string source;
        std::function<void(TRewriterObj&)> configure;
        int32_t status;
        std::string written;
    };

    TEST(TRewriterObj, SaveToFileWritesTheChosenEncodingBomAndBreaks)
    {
        // The length of 8 is needed because the literal contains zero bytes, and the const char*
        // constructor alone would stop at the first one.
        const std::string utf16be = std::string("\xFE\xFF\x00"
                                                "a\x00\r\x00\n\x00"
                                                "b",
            8);
        // Status 2 means the written bytes equal the source as kept. Status 1 means a conversion
        // was asked for, even when the bytes come out the same, as with explicit UTF-8 or with
        // Latin-1 to Windows-1252. Status 9 is a refused save that writes nothing.
        const TSaveCase cases[] = {
            { "all defaults keep UTF-16 BE with BOM", utf16be, [](TRewriterObj&) {}, 2, utf16be },
            { "explicit UTF-8 without BOM counts as changed", "abc\xC3\xA9\n",
                [](TRewriterObj& r) {
                    r.CodePageWrite = cpUTF8;
                    r.CodePageWriteBOM = kBomOptionOmit;
                },
                1, "abc\xC3\xA9\n" },
            // KEEP writes a given read encoding, whatever detection takes the bytes for.
            // A mark tells the file's encoding: read as another, its mark would become text behind a
            // new mark. Such a file is refused (see rewriter_named_encoding_test).
            { "UTF-8 with BOM read as Windows-1252 is refused", "\xEF\xBB\xBFhi",
                [](TRewriterObj& r) { r.CodePageRead = cpWindows1252; }, 9, "" },
            { "UTF-8 with BOM read as Windows-1252 into UTF-8 is refused", "\xEF\xBB\xBFhi",
                [](TRewriterObj& r) {
                    r.CodePageRead = cpWindows1252;
                    r.CodePageWrite = cpUTF8;
                },
                9, "" },
            { "Windows-1251 read as Windows-1251 is kept", "\xCF\xF0\xE8\xE2\xE5\xF2\r\n",
                [](TRewriterObj& r) { r.CodePageRead = cpWindows1251; }, 2, "\xCF\xF0\xE8\xE2\xE5\xF2\r\n" },
            { "UTF-16LE that detection takes for the ANSI page, read as UTF-16LE, is kept",
                "\x3D\xD8\x00\xDE \0\x3D\xD8\x00\xDE\r\0\n\0"s, [](TRewriterObj& r) { r.CodePageRead = cpUTF16LE; }, 2,
                "\x3D\xD8\x00\xDE \0\x3D\xD8\x00\xDE\r\0\n\0"s },
            { "UTF-16BE read as UTF-16BE with CR LF to LF stays UTF-16BE", "\xD8\x3D\xDE\x00\0\r\0\n"s,
                [](TRewriterObj& r) {
                    r.CodePageRead = cpUTF16BE;
                    r.LineBreakWrite = lbLF;
                },
                1, "\xD8\x3D\xDE\x00\0\n"s },
            { "UTF-32LE read as UTF-32LE is kept", "a\0\0\0\xE9\0\0\0"s,
                [](TRewriterObj& r) { r.CodePageRead = cpUTF32LE; }, 2, "a\0\0\0\xE9\0\0\0"s },
            { "CR LF to CR keeps bare LF", "a\r\nb\nc\r\n", [](TRewriterObj& r) { r.LineBreakWrite = 13; }, 1,
                "a\rb\nc\r" },
            { "only CR LF read at LF written as CR LF", "a\r\nb",
                [](TRewriterObj& r) {
                    // The writing break equals the detected CR LF, so no conversion runs even
                    // though reading is set to LF, and the status stays 2.
                    r.LineBreakRead = 10;
                    r.LineBreakWrite = lbCRLF;
                },
                2, "a\r\nb" },
            { "only CR LF read at LF written as CR", "a\r\nb",
                [](TRewriterObj& r) {
                    // Writing CR replaces only the LF of "\r\n", which gives "a\r\rb".
                    r.LineBreakRead = 10;
                    r.LineBreakWrite = 13;
                },
                1, "a\r\rb" },
            { "no break written as LF", "abc", [](TRewriterObj& r) { r.LineBreakWrite = 10; }, 2, "abc" },
            { "keep BOM without signature writes none", "a\xC3\xA9",
                [](TRewriterObj& r) { r.CodePageWrite = cpUTF16LE; }, 1, std::string("a\x00\xE9\x00", 4) },
            { "BOM yes", "a",
                [](TRewriterObj& r) {
                    // An explicit write option adds the EF BB BF mark to a source that had none.
                    r.CodePageWrite = cpUTF8;
                    r.CodePageWriteBOM = kBomOptionWrite;
                },
                1,
                "\xEF\xBB\xBF"
                "a" },
            { "BOM option 0 writes one too", "a",
                [](TRewriterObj& r) {
                    // BOM option 0 behaves like the write option and puts the UTF-32 BE mark, 00
                    // 00 FE FF, in front.
                    r.CodePageWrite = cpUTF32BE;
                    r.CodePageWriteBOM = 0;
                },
                1,
                std::string("\x00\x00\xFE\xFF\x00\x00\x00"
                            "a",
                    8) },
            { "UTF-8 BOM dropped", "\xEF\xBB\xBFx", [](TRewriterObj& r) { r.CodePageWriteBOM = kBomOptionOmit; }, 1,
                "x" },
            { "Latin-1 text to Windows-1252", "caf\xE9 \xE9t\xE9",
                [](TRewriterObj& r) {
                    r.CodePageRead = cpISO88591;
                    r.CodePageWrite = cpWindows1252;
                },
                1, "caf\xE9 \xE9t\xE9" },
            { "UTF-7 with BOM", "A+B",
                [](TRewriterObj& r) {
                    // "+/v8-" is the UTF-7 form of the byte-order mark, and "+-" is the UTF-7
                    // escape for a literal plus sign.
                    r.CodePageWrite = cpUTF7;
                    r.CodePageWriteBOM = kBomOptionWrite;
                },
                1, "+/v8-A+-B" },
            { "empty file", "", [](TRewriterObj&) {}, 2, "" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            TTempFolder folder("rs-converter");
            WriteBytes(folder / "in.txt", c.source);
            TRewriterObj r;
            c.configure(r);
            ASSERT_TRUE(r.LoadFromFile(folder / "in.txt"));
            EXPECT_EQ(r.SaveToFile(folder / "out.txt"), c.status);
            EXPECT_EQ(ReadBytes(folder / "out.txt"), c.written);
            // A save returns the object to the plain text model whatever conversions it ran.
            EXPECT_EQ(r.TextModel, 1);
        }
    }

    TEST(TRewriterObj, SavingInPlaceReportsNotChangedOnlyForTheSameBytes)
    {
        TTempFolder folder("rs-converter");
        const std::string path = folder / "same.txt";
        WriteBytes(path, "line\r\nline\r\n");
        TRewriterObj r;
        ASSERT_TRUE(r.LoadFromFile(path));
        // Saving unchanged bytes over the source itself reports 2 and leaves the file byte for
        // byte as it was.
        EXPECT_EQ(r.SaveToFile(path), 2);
        EXPECT_EQ(ReadBytes(path), "line\r\nline\r\n");

        // A UTF-16 file with an odd last byte would lose that byte on the way through the text, so
        // it is not written at all.
        const std::string odd("\xFF\xFE"
                              "a\x00"
                              "b",
            5);
        WriteBytes(path, odd);
        ASSERT_TRUE(r.LoadFromFile(path));
        // The loaded text has already lost the trailing "b", so the save is refused with 9 and the
        // source keeps all five bytes.
        EXPECT_EQ(r.Text, "a");
        EXPECT_EQ(r.SaveToFile(path), 9);
        EXPECT_EQ(ReadBytes(path), odd);
    }

    TEST(TRewriterObj, SaveOnlyIfChangedLeavesAnUntouchedTargetAlone)
    {
        TTempFolder folder("rs-converter");
        WriteBytes(folder / "in.txt", "same\n");
        TRewriterObj r;
        r.SaveOnlyIfChanged = true;
        ASSERT_TRUE(r.LoadFromFile(folder / "in.txt"));
        // Nothing differs from the source, so the save reports 2 and the target is never created.
        EXPECT_EQ(r.SaveToFile(folder / "out.txt"), 2);
        EXPECT_FALSE(std::filesystem::exists(folder / "out.txt"));

        // With CR LF writing, "same\n" becomes "same\r\n", so this time the target is written and
        // the status is 1.
        r.LineBreakWrite = lbCRLF;
        ASSERT_TRUE(r.LoadFromFile(folder / "in.txt"));
        EXPECT_EQ(r.SaveToFile(folder / "out.txt"), 1);
        EXPECT_EQ(ReadBytes(folder / "out.txt"), "same\r\n");
    }

    TEST(TRewriterObj, SavingCreatesMissingFoldersAndReportsATargetThatCannotBeMade)
    {
        TTempFolder folder("rs-converter");
        WriteBytes(folder / "in.txt", "x");
        TRewriterObj r;
        ASSERT_TRUE(r.LoadFromFile(folder / "in.txt"));
        // The missing folders a and b are created on the way to the target.
        EXPECT_EQ(r.SaveToFile(folder / "a/b/out.txt"), 2);
        EXPECT_EQ(ReadBytes(folder / "a/b/out.txt"), "x");
        // A folder part that runs through a file cannot be made.
        EXPECT_EQ(r.SaveToFile(folder / "in.txt/sub/out.txt"), 10);
        // The target here is the temp folder itself, which cannot be replaced by a file. The
        // source is left untouched by both failed attempts.
        EXPECT_EQ(r.SaveToFile(folder.path().string()), 10);
        EXPECT_EQ(ReadBytes(folder / "in.txt"), "x");
    }

    // ---- Refused saves ----

    struct TLossCase
    {
        const char* name;
        std::string source;
        uint32_t read;
        uint32_t write;
    };

    TEST(TRewriterObj, ASaveThatWouldLoseCharactersWritesNothing)
    {
        // Each source holds a character that the target encoding has no code for. Auto reading
        // lets detection choose the source encoding, except in the two malformed UTF-8 cases,
        // which force UTF-8.
        const TLossCase cases[] = {
            { "Greek into Windows-1252", "\xCE\xA9 ohm", kRewriterCodePageAuto, cpWindows1252 },
            { "accent into ASCII", "caf\xC3\xA9", kRewriterCodePageAuto, cpASCII },
            { "euro into Latin-1", "\xE2\x82\xAC", kRewriterCodePageAuto, cpISO88591 },
            { "Cyrillic into Latin-2", "\xD0\xB6", kRewriterCodePageAuto, cpISO88592 },
            { "emoji into Windows-1251", "\xF0\x9F\x98\x80", kRewriterCodePageAuto, cpWindows1251 },
            { "malformed UTF-8 into UTF-16", "a\xE9z", cpUTF8, cpUTF16LE },
            { "malformed UTF-8 into UTF-7", "a\xE9z", cpUTF8, cpUTF7 },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            TTempFolder folder("rs-converter");
            const std::string path = folder / "in.txt";
            WriteBytes(path, c.source);
            TRewriterObj r;
            r.CodePageRead = c.read;
            r.CodePageWrite = c.write;
            ASSERT_TRUE(r.LoadFromFile(path));
            // A refused save must not leave even a partial target file behind.
            EXPECT_EQ(r.SaveToFile(folder / "out.txt"), 9);
            EXPECT_FALSE(std::filesystem::exists(folder / "out.txt"));
            // Converting in place leaves the source as it was.
            EXPECT_EQ(r.SaveToFile(path), 9);
            EXPECT_EQ(ReadBytes(path), c.source);
        }
    }

    struct TDecodeLossCase
    {
        const char* name;
        std::string source;
        uint32_t read; // 2: detect
        uint32_t write; // 3: keep
    };

    TEST(TRewriterObj, ASourceThatCannotBeReadWithoutLossIsNotConverted)
    {
        using namespace std::string_literals;
        // The cases cover lone surrogates, units above U+10FFFF, and byte counts that leave an
        // incomplete last unit. Three zero bytes are detected as UTF-32 BE, which cannot decode
        // them. Every case loads successfully, and the refusal only comes when saving.
        const TDecodeLossCase cases[] = {
            { "UTF-16LE lone high surrogate",
                "\xFF\xFE\x3D\xD8"
                "a\0"s,
                kRewriterCodePageAuto, kRewriterCodePageKeep },
            { "UTF-16BE lone low surrogate to UTF-8", "\xFE\xFF\0a\xDC\x00"s, kRewriterCodePageAuto, cpUTF8 },
            { "UTF-16LE odd last byte",
                "\xFF\xFE"
                "a\0b"s,
                kRewriterCodePageAuto, kRewriterCodePageKeep },
            { "UTF-16BE given, odd length", "\0a\0"s, cpUTF16BE, cpUTF8 },
            { "UTF-32LE surrogate unit", "\xFF\xFE\0\0\x00\xD8\0\0"s, kRewriterCodePageAuto, kRewriterCodePageKeep },
            { "UTF-32BE unit above U+10FFFF", "\0\0\xFE\xFF\0\x11\0\0"s, kRewriterCodePageAuto, cpUTF16LE },
            { "UTF-32LE with three trailing bytes",
                "\xFF\xFE\0\0"
                "a\0\0\0b\0\0"s,
                kRewriterCodePageAuto, kRewriterCodePageKeep },
            { "UTF-32BE given, one trailing byte", "\0\0\0ab"s, cpUTF32BE, cpUTF8 },
            { "three zero bytes, detected as UTF-32BE", "\0\0\0"s, kRewriterCodePageAuto, kRewriterCodePageKeep },
            { "UTF-7 lone surrogate", "+/v8-+2D0-x"s, kRewriterCodePageAuto, cpUTF8 },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ": " + rs::testing::Hex(c.source));
            TTempFolder folder("rs-converter");
            const std::string path = folder / "in.txt";
            WriteBytes(path, c.source);
            TRewriterObj r;
            r.CodePageRead = c.read;
            r.CodePageWrite = c.write;
            ASSERT_TRUE(r.LoadFromFile(path));
            EXPECT_EQ(r.SaveToFile(folder / "out.txt"), 9);
            EXPECT_FALSE(std::filesystem::exists(folder / "out.txt"));
            EXPECT_EQ(r.SaveToFile(path), 9);
            EXPECT_EQ(ReadBytes(path), c.source);
            // The next file that reads cleanly is written again.
            WriteBytes(path, "clean");
            r.CodePageRead = kRewriterCodePageAuto;
            r.CodePageWrite = kRewriterCodePageKeep;
            ASSERT_TRUE(r.LoadFromFile(path));
            EXPECT_EQ(r.SaveToFile(folder / "out.txt"), 2);
        }
    }

    TEST(TRewriterObj, AnEncodingWithoutAnEncoderIsRefused)
    {
        // Writing under these ids would only label the UTF-8 bytes of the text.
        const CodePageId ids[] = { 2, 4, 5, 100, 101, 102, 103, 54936, 99, 1254, -1 };
        // Each id is cast to uint32_t, so -1 becomes the largest unsigned value. Every one of them
        // gives 9, and the source keeps its UTF-8 bytes.
        for (const CodePageId id : ids) {
            SCOPED_TRACE(id);
            TTempFolder folder("rs-converter");
            const std::string path = folder / "in.txt";
            WriteBytes(path, "caf\xC3\xA9\r\n");
            TRewriterObj r;
            r.CodePageWrite = static_cast<uint32_t>(id);
            ASSERT_TRUE(r.LoadFromFile(path));
            EXPECT_EQ(r.SaveToFile(folder / "out.txt"), 9);
            EXPECT_FALSE(std::filesystem::exists(folder / "out.txt"));
            EXPECT_EQ(r.SaveToFile(path), 9);
            EXPECT_EQ(ReadBytes(path), "caf\xC3\xA9\r\n");
        }
    }

    TEST(TRewriterObj, ATargetNameTheFileSystemCannotTakeGivesTen)
    {
        TTempFolder folder("rs-converter");
        WriteBytes(folder / "in.txt", "x");
        TRewriterObj r;
        ASSERT_TRUE(r.LoadFromFile(folder / "in.txt"));
        // The 300-character file name is rejected by the file system, giving 10 both when the
        // encoding is kept and when it is converted to UTF-16 LE.
        EXPECT_EQ(r.SaveToFile(folder / std::string(300, 'n')), 10);
        r.CodePageWrite = cpUTF16LE;
        EXPECT_EQ(r.SaveToFile(folder / std::string(300, 'n')), 10);
        // Afterwards the folder holds only the source, so neither failed save left a file behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    }

    // One case of a file that detection recognises but cannot decode: the source bytes, the code
    // page detection must report, the settings, and the expected status.
    struct TSignatureOnlyCase
    {
        const char* name;
        std::string source;
        CodePageId detected;
        std::function<void(TRewriterObj&)> configure;
        int32_t status;
    };

    // Such files can only be copied back as they are. An explicit encoding, even the detected one
    // itself, a new encoding, or new line breaks all give 9. Asking for a BOM reports 1 but still
    // writes the source bytes unchanged.
    TEST(TRewriterObj, AFileThatCannotBeDecodedIsOnlyWrittenBackUnchanged)
    {
        const std::string gb18030 = "\x84\x31\x95\x33\xC4\xE3\xBA\xC3\r\n\xCA\xC0\xBD\xE7\r\n";
        const std::string utfEbcdic = "\xDD\x73\x66\x73\xC8\x89\x0D\x25";
        const TSignatureOnlyCase cases[] = {
            { "GB-18030 kept", gb18030, cpGB18030, [](TRewriterObj&) {}, 2 },
            { "GB-18030 with its encoding given", gb18030, cpGB18030,
                [](TRewriterObj& r) { r.CodePageWrite = cpGB18030; }, 9 },
            { "GB-18030 kept with a BOM asked for", gb18030, cpGB18030,
                [](TRewriterObj& r) { r.CodePageWriteBOM = kBomOptionWrite; }, 1 },
            { "GB-18030 to UTF-8", gb18030, cpGB18030, [](TRewriterObj& r) { r.CodePageWrite = cpUTF8; }, 9 },
            { "GB-18030 to UTF-16", gb18030, cpGB18030, [](TRewriterObj& r) { r.CodePageWrite = cpUTF16LE; }, 9 },
            { "GB-18030 with new line breaks", gb18030, cpGB18030, [](TRewriterObj& r) { r.LineBreakWrite = 10; }, 9 },
            { "UTF-EBCDIC to Windows-1252", utfEbcdic, cpUTFEBCDIC,
                [](TRewriterObj& r) { r.CodePageWrite = cpWindows1252; }, 9 },
            { "UTF-EBCDIC kept", utfEbcdic, cpUTFEBCDIC, [](TRewriterObj&) {}, 2 },
            { "UTF-1 to UTF-8 with BOM",
                "\xF7\x64\x4C"
                "abc",
                100, [](TRewriterObj& r) { r.CodePageWrite = cpUTF8Bom; }, 9 },
            { "SCSU to UTF-32",
                "\x0E\xFE\xFF"
                "abc",
                101, [](TRewriterObj& r) { r.CodePageWrite = cpUTF32LE; }, 9 },
            { "BOCU-1 kept",
                "\xFB\xEE\x28"
                "abc",
                102, [](TRewriterObj&) {}, 2 },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            TTempFolder folder("rs-converter");
            WriteBytes(folder / "in.txt", c.source);
            TRewriterObj r;
            c.configure(r);
            ASSERT_TRUE(r.LoadFromFile(folder / "in.txt"));
            EXPECT_EQ(r.DetectedCodePage, c.detected);
            EXPECT_EQ(r.SaveToFile(folder / "out.txt"), c.status);
            // A refused save creates no target. Any other status must write the source back byte
            // for byte.
            if (c.status == 9)
                EXPECT_FALSE(std::filesystem::exists(folder / "out.txt"));
            else
                EXPECT_EQ(ReadBytes(folder / "out.txt"), c.source);
        }
    }

    TEST(TRewriterObj, AFileThatExistsButCannotBeReadRaisesAFileError)
    {
        // Root may open any ordinary file, but the kernel's write-only files refuse reading to anyone.
        const std::string unreadable = testing::FindUnreadableRegularFile();
        // The test is skipped, not failed, when the helper finds no such file on the machine.
        if (unreadable.empty())
            GTEST_SKIP() << "no unreadable regular file on this machine";
        TTempFolder folder("rs-converter");
        WriteBytes(folder / "in.txt", "kept");
        TRewriterObj r;
        ASSERT_TRUE(r.LoadFromFile(folder / "in.txt"));
        // The result is cast to void because only the exception matters. A file that exists but
        // cannot be read raises an error rather than returning false.
        EXPECT_THROW((void)r.LoadFromFile(unreadable), EFileError);
        // The failed load leaves the previous file's state whole.
        EXPECT_EQ(r.FileName, folder / "in.txt");
        EXPECT_EQ(r.LoadedText, "kept");
    }

    // A probe-failure hook: it returns EACCES for any path containing "/locked/" and 0 for every
    // other path.
    int DenySearch(const std::string& path) { return path.find("/locked/") != std::string::npos ? EACCES : 0; }

    TEST(TRewriterObj, AFileInAFolderThatMayNotBeSearchedIsNotMissing)
    {
        TTempFolder folder("rs-converter");
        WriteBytes(folder / "in.txt", "kept");
        std::filesystem::create_directory(folder / "locked");
        WriteBytes(folder / "locked/in.txt", "x");
        TRewriterObj r;
        ASSERT_TRUE(r.LoadFromFile(folder / "in.txt"));
        // Tests run as root, whom the system lets search every folder; the hook denies it instead.
        SetProbeFailureHookForTesting(&DenySearch);
        bool raised = false;
        try {
            (void)r.LoadFromFile(folder / "locked/in.txt");
        } catch (const EFileError&) {
            raised = true;
        }
        // The hook is cleared right after the one call, before any check, so that later loads
        // probe the real file system.
        SetProbeFailureHookForTesting(nullptr);
        EXPECT_TRUE(raised);
        EXPECT_EQ(r.LoadedText, "kept");
        // With the hook gone, a file that is truly absent from that folder returns false instead
        // of raising.
        EXPECT_FALSE(r.LoadFromFile(folder / "locked/missing.txt"));
    }

    TEST(TRewriterObj, AnErrorWhileWritingRaisesAFileErrorAndKeepsTheOldTarget)
    {
        TTempFolder folder("rs-converter");
        const std::string path = folder / "in.txt";
        WriteBytes(path, "old\r\n");
        TRewriterObj r;
        ASSERT_TRUE(r.LoadFromFile(path));
        // 64 KiB of text is far more than the 4096-byte size limit set below, so the write must
        // hit the limit.
        r.Text.assign(64 * 1024, 'x');
        r.LineBreakWrite = 10;

        // A file-size limit makes the write fail after the new file was created; the signal it
        // would raise is ignored, so the write reports the error instead.
        rlimit old {};
        // The current limit is saved so that it can be restored after the save.
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        // SIGXFSZ would otherwise end the process when the limit is reached. Ignoring it makes the
        // write fail with an error that the save can report.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 4096;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        bool raised = false;
        try {
            (void)r.SaveToFile(path);
        } catch (const EFileError&) {
            raised = true;
        }
        ::setrlimit(RLIMIT_FSIZE, &old);
        // The limit and the signal handler are restored before the checks, so later tests run
        // without them.
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_TRUE(raised);
        // The failed save leaves the target with its old bytes.
        EXPECT_EQ(ReadBytes(path), "old\r\n");
    }

    // ---- Round trip through every offered encoding ----

    // The fourteen encodings a user chooses from, and the nine line-break styles.
    const CodePageId kOfferedEncodings[] = { cpASCII, cpISO88591, cpISO88592, cpWindowsAnsi, cpWindows1250,
        cpWindows1251, cpWindows1252, cpWindows1253, cpUTF7, cpUTF8, cpUTF16LE, cpUTF16BE, cpUTF32LE, cpUTF32BE };
    // Nine line-break styles. Each one is combined with every pair of offered encodings below.
    const LineBreakId kLineBreakStyles[] = { lbCRLF, lbLF, lbCR, lbNL, lbFF, lbNEL, lbLS, lbPS, lbVT };

    // True for the six Unicode encodings in the offered list, the ones that can carry a byte-order
    // mark.
    bool HasSignature(CodePageId id)
    {
        return id == cpUTF16LE || id == cpUTF16BE || id == cpUTF32LE || id == cpUTF32BE || id == cpUTF8 || id == cpUTF7;
    }

    // The oracle's file of the expected bytes; for UTF-7 it holds the expected text and the file of
    // the source bytes to read is a separate one.
    std::string OracleName(CodePageId id, LineBreakId style, bool bom, bool source = false)
    {
        // Builds "<code page>_<style>_<0 or 1>" plus ".bin". The name ends in ".src" only when a
        // UTF-7 source file is asked for.
        return std::to_string(id) + "_" + std::to_string(style) + "_" + (bom ? "1" : "0")
            + (source && id == cpUTF7 ? ".src" : ".bin");
    }

    TEST(TRewriterObjRoundTrip, ConvertsBetweenEveryPairOfOfferedEncodingsWithEveryLineBreakStyle)
    {
        if (!testing::ToolAvailable("python3"))
            GTEST_SKIP() << "python3 is not available";
        // The folder lives in memory where the platform allows it, since the test writes thousands
        // of outputs.
        TTempFolder folder("rs-converter", testing::tfpMemoryWherePossible);
        const std::string data = std::string(RS_TEST_DATA_DIR) + "/rewriter";
        const std::string expectedDir = folder / "expected";
        // The oracle is given the folder of test texts, the folder to write expected files into,
        // and the system ANSI code page, so that cpWindowsAnsi expectations use the page this
        // machine uses.
        const std::string command = "python3 '" + data + "/oracle.py' expected '" + data + "/texts' '" + expectedDir
            + "' " + std::to_string(SystemAnsiCodePage());
        // A non-zero exit from the oracle fails the test and prints the command that was run.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;

        std::string utf7Manifest;
        int32_t cases = 0;
        // Each entry of the expected folder is one test text, with a file for every encoding,
        // style and mark the oracle could produce.
        for (const auto& fixture : std::filesystem::directory_iterator(expectedDir)) {
            const std::string name = fixture.path().filename().string();
            for (const CodePageId from : kOfferedEncodings) {
                // The source: CR LF breaks, with its signature where the encoding has one. UTF-7 sources
                // go without: the oracle's UTF-7 mark may share its run with the text.
                const bool sourceBom = HasSignature(from) && from != cpUTF7;
                // Sources always use CR LF breaks. A source file is missing exactly when the
                // oracle could not encode the text in that encoding.
                const std::string sourcePath = (fixture.path() / OracleName(from, lbCRLF, sourceBom, true)).string();
                if (!std::filesystem::exists(sourcePath))
                    continue; // the encoding cannot hold this text
                for (const CodePageId to : kOfferedEncodings) {
                    for (const LineBreakId style : kLineBreakStyles) {
                        for (const bool bom : { false, true }) {
                            // Only the six signature encodings get a case with a mark.
                            if (bom && !HasSignature(to))
                                continue;
                            const std::string caseName = name + ": " + std::to_string(from) + " -> "
                                + std::to_string(to) + " " + std::to_string(style) + (bom ? " BOM" : "");
                            SCOPED_TRACE(caseName);
                            const std::string expectedPath = (fixture.path() / OracleName(to, style, bom)).string();
                            // The running case counter gives every target a unique name.
                            const std::string target = folder / ("out-" + std::to_string(cases++) + ".bin");
                            TRewriterObj r;
                            r.CodePageRead = static_cast<uint32_t>(from);
                            r.CodePageWrite = static_cast<uint32_t>(to);
                            // 1 writes a mark and 2 omits one, matching the bom flag used to name
                            // the expected file.
                            r.CodePageWriteBOM = bom ? 1 : 2;
                            r.LineBreakWrite = static_cast<uint32_t>(style);
                            ASSERT_TRUE(r.LoadFromFile(sourcePath));
                            const int32_t status = r.SaveToFile(target);
                            // No expected file means the oracle could not encode the text in the
                            // target form, so the save must be refused and nothing written.
                            if (!std::filesystem::exists(expectedPath)) {
                                EXPECT_EQ(status, 9);
                                EXPECT_FALSE(std::filesystem::exists(target));
                                continue;
                            }
                            // Every allowed conversion reports 1, even from an encoding to itself,
                            // because the write encoding and breaks are given explicitly.
                            EXPECT_EQ(status, 1);
                            if (to == cpUTF7) {
                                // Kept for the batched check below.
                                utf7Manifest += target + "\n" + expectedPath + "\n";
                                continue;
                            }
                            EXPECT_TRUE(ReadBytes(target) == ReadBytes(expectedPath));
                            // Matched outputs are deleted at once, so only the UTF-7 outputs kept
                            // for the batch remain in the folder.
                            std::filesystem::remove(target);
                        }
                    }
                }
            }
        }
        // Guards against an empty or nearly empty expected folder: without this check, the loops
        // would run no cases and the test would pass.
        EXPECT_GT(cases, 1000);

        // Correct UTF-7 encoders may differ in their bytes, so what was written in UTF-7 is decoded by
        // Python in one run and compared with the text it must hold.
        const std::string manifest = folder / "utf7-manifest.txt";
        WriteBytes(manifest, utf7Manifest);
        const std::string check = "python3 '" + data + "/oracle.py' check-utf7 '" + manifest + "'";
        FILE* pipe = ::popen(check.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string mismatches;
        char buffer[4096];
        // Everything the oracle prints is collected and counted as a mismatch, so a clean run
        // prints nothing.
        while (const size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            mismatches.append(buffer, got);
        // pclose returns the oracle's exit status, which must be 0 as well as the output being
        // empty.
        EXPECT_EQ(::pclose(pipe), 0);
        EXPECT_EQ(mismatches, "");
    }

} // namespace
} // namespace rs
