// The INI document in memory: how lines are read, how the text is built back, the value escape,
// typed reads that fall back to the default, 2-D tables and list keys.
#include "config/KVLDocINI.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

    // Returns the document whatever ParseIniText reports, so an empty text gives an empty
    // document; tests that check the parse result call ParseIniText themselves.
    TDocINI Parsed(const std::string& text)
    {
        TDocINI document;
        document.ParseIniText(text);
        return document;
    }

    // The value text exactly as the key line stores it.
    std::string StoredLine(const TDocINI& document)
    {
        // BuildIniText ends every line with CR LF, so skipping past the first break and dropping
        // the last two bytes leaves the key line of a document with one section and one key:
        // "[s]\r\nk=v\r\n" has its first break at 3, start is 5, and 10 - 5 - 2 = 3 bytes give
        // "k=v". With more lines the result spans them.
        std::string text = document.BuildIniText();
        const size_t start = text.find("\r\n") + 2;
        return text.substr(start, text.size() - start - 2);
    }

    // One escape case: name labels the trace, value is what WriteString gets, and storedLine is
    // the key line BuildIniText must produce for it.
    struct TEscapeCase
    {
        const char* name;
        std::string value;
        std::string storedLine;
    };

    TEST(DocINIValues, SurviveWriteAndReadWithTheirLineBreakEscapes)
    {
        // Read off these pairs, the plain escape turns CR into \r and LF into \n and doubles a
        // backslash only where a letter r or n follows it. So x, two backslashes, n is stored with
        // three backslashes before the n. Where a backslash stands before a real CR or LF, or the
        // value starts with backslash tilde, the line begins with backslash tilde and every
        // backslash is doubled.
        const TEscapeCase cases[] = {
            { "plain", "hello", "k=hello" },
            { "CR LF", "line1\r\nline2", "k=line1\\r\\nline2" },
            { "lone CR and LF", "a\rb\nc", "k=a\\rb\\nc" },
            { "literal backslash r", "a\\rb", "k=a\\\\rb" },
            { "windows path", "C:\\new\\readme", "k=C:\\\\new\\\\readme" },
            { "two literal backslashes before n", "x\\\\n", "k=x\\\\\\n" },
            { "nothing else is escaped", " =[a]#;x\\ ", "k= =[a]#;x\\ " },
            { "empty", "", "k=" },
            // A backslash right before a line break would read back as the literal two characters with
            // the plain escape; such values are written in the marked form instead.
            { "backslash before CR", "a\\\rb", "k=\\~a\\\\\\rb" },
            { "backslash before LF at the end", "dir\\\n", "k=\\~dir\\\\\\n" },
            // A value that itself begins with the marker must not be mistaken for the marked form.
            { "value beginning with the marker", "\\~x", "k=\\~\\\\~x" },
        };
        // Each case is checked three ways: the stored line, a read from the same document and a
        // read after the text is parsed again, so the escape and its reverse must agree.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            TDocINI document;
            document.WriteString("s", "k", c.value);
            EXPECT_EQ(StoredLine(document), c.storedLine);
            EXPECT_EQ(document.ReadString("s", "k", "default"), c.value);
            const TDocINI reloaded = Parsed(document.BuildIniText());
            EXPECT_EQ(reloaded.ReadString("s", "k", "default"), c.value);
        }
    }

    TEST(DocINIValues, FilesWrittenWithThePlainEscapeReadTheSame)
    {
        // This text is written by hand in the plain escape. A double backslash before r reads as
        // backslash r, and a backslash before anything else, including one at the very end of the
        // line, stays as it is.
        const TDocINI document = Parsed("[s]\r\n"
                                        "multi=one\\r\\ntwo\r\n"
                                        "literal=a\\\\rb\r\n"
                                        "path=C:\\\\new\\\\readme\r\n"
                                        "odd=back\\slash at end\\\r\n");
        EXPECT_EQ(document.ReadString("s", "multi", ""), "one\r\ntwo");
        EXPECT_EQ(document.ReadString("s", "literal", ""), "a\\rb");
        EXPECT_EQ(document.ReadString("s", "path", ""), "C:\\new\\readme");
        EXPECT_EQ(document.ReadString("s", "odd", ""), "back\\slash at end\\");
    }

    TEST(DocINIValues, TypedReadsSeeTheStoredTextAndFallBackToTheDefault)
    {
        TDocINI document;
        // The stored text is 1 followed by CR LF, not its escaped form, and that text is no valid
        // number or flag, so ReadInteger and ReadBool return whatever default they are given.
        document.WriteString("s", "multi", "1\r\n");
        EXPECT_EQ(document.ReadInteger("s", "multi", -5), -5);
        EXPECT_TRUE(document.ReadBool("s", "multi", true));
        EXPECT_FALSE(document.ReadBool("s", "multi", false));

        document.WriteBool("s", "yes", true);
        document.WriteBool("s", "no", false);
        // The int32 minimum is spelled as an expression because the literal 2147483648 is not an
        // int; it must be written and read back whole.
        document.WriteInteger("s", "n", -2147483647 - 1);
        // This checks the helper itself on parsed text: the key line of a one-key document is
        // picked out.
        EXPECT_EQ(StoredLine(Parsed("[s]\r\nk=1\r\n")), "k=1");
        // WriteBool stores 1 for true and 0 for false, and ReadBool takes these back.
        EXPECT_EQ(document.ReadString("s", "yes", ""), "1");
        EXPECT_EQ(document.ReadString("s", "no", ""), "0");
        EXPECT_TRUE(document.ReadBool("s", "yes", false));
        EXPECT_FALSE(document.ReadBool("s", "no", true));
        EXPECT_EQ(document.ReadInteger("s", "n", 0), -2147483647 - 1);

        // None of these texts counts as a flag: words, a leading blank, the empty text and numbers
        // other than 0 and 1 all return the default, whichever it is.
        for (const char* stored : { "true", "yes", " 1", "", "2", "10" }) {
            SCOPED_TRACE(stored);
            TDocINI bad;
            bad.WriteString("s", "k", stored);
            EXPECT_TRUE(bad.ReadBool("s", "k", true));
            EXPECT_FALSE(bad.ReadBool("s", "k", false));
        }
        // Each text fails as an int32: trailing letters, a dot or a blank, a value past
        // 2147483647, a bare 0x and a doubled sign. ReadInteger then gives the default, while
        // TryReadInteger returns false and sets its output to zero.
        for (const char* stored : { "", "12a", "99999999999", "2147483648", "1.5", "7 ", "0x", "--1" }) {
            SCOPED_TRACE(stored);
            TDocINI bad;
            bad.WriteString("s", "k", stored);
            EXPECT_EQ(bad.ReadInteger("s", "k", 42), 42);
            int32_t number = 9;
            EXPECT_FALSE(bad.TryReadInteger("s", "k", number));
            EXPECT_EQ(number, 0);
        }

        // A leading $ reads as hexadecimal, so $1F is 1 * 16 + 15 = 31, and a leading blank is
        // skipped, unlike the trailing blank in the list above.
        TDocINI prefixed;
        prefixed.WriteString("s", "hex", "$1F");
        prefixed.WriteString("s", "blank", " 7");
        EXPECT_EQ(prefixed.ReadInteger("s", "hex", 0), 31);
        EXPECT_EQ(prefixed.ReadInteger("s", "blank", 0), 7);
    }

    TEST(DocINIValues, TryReadsReportWhetherTheKeyExists)
    {
        TDocINI document;
        document.WriteString("s", "flag", "1");
        document.WriteString("s", "other", "x");
        // The stale text shows that a failed TryReadString clears its output rather than leaving
        // it as it was.
        std::string text = "stale";
        EXPECT_FALSE(document.TryReadString("s", "missing", text));
        EXPECT_EQ(text, "");
        EXPECT_FALSE(document.TryReadString("missing", "flag", text));
        EXPECT_EQ(document.ReadString("missing", "flag", "d"), "d");

        bool flag = false;
        EXPECT_TRUE(document.TryReadBool("s", "flag", flag));
        EXPECT_TRUE(flag);
        // TryReadBool returns true for any key that exists; the text x gives false, and a missing
        // key also sets the flag to false.
        EXPECT_TRUE(document.TryReadBool("s", "other", flag));
        EXPECT_FALSE(flag);
        flag = true;
        EXPECT_FALSE(document.TryReadBool("s", "missing", flag));
        EXPECT_FALSE(flag);
        int32_t number = 0;
        EXPECT_TRUE(document.TryReadInteger("s", "flag", number));
        EXPECT_EQ(number, 1);

        // Reading never creates anything.
        EXPECT_EQ(document.Sections.size(), 1u);
        EXPECT_EQ(document.Sections[0].Keys.size(), 2u);
    }

    // One value changes in place; every other byte stays, and only the lines a document reads as
    // that key of that section are touched.
    TEST(DocINIInPlace, OnlyTheKeysValueChangesAndEveryOtherByteStays)
    {
        // The text is edited as raw bytes, not through a parsed document, so blank lines,
        // comments, each line break style and a byte-order mark come out as they went in.
        const struct
        {
            const char* name;
            std::string text;
            std::string expected;
        } cases[] = {
            { "blank lines, comments and LF breaks stay", "# c\n\n[s]\n\nk=1\n\n# k=1\n",
                "# c\n\n[s]\n\nk=0\n\n# k=1\n" },
            { "CR breaks and a header with blanks around it", "  [s] \rk=1\rx=1", "  [s] \rk=0\rx=1" },
            { "every line of the key in every section of the name", "[s]\r\nk=1\r\n[t]\r\nk=1\r\n[s]\r\nk=1",
                "[s]\r\nk=0\r\n[t]\r\nk=1\r\n[s]\r\nk=0" },
            { "another value, a longer key, a spaced key or a key before any section stay",
                "k=1\n[s]\nk=2\nkk=1\n k=1\nk=1 \n", "k=1\n[s]\nk=2\nkk=1\n k=1\nk=1 \n" },
            { "a byte-order mark stays in front", "\xEF\xBB\xBF[s]\nk=1", "\xEF\xBB\xBF[s]\nk=0" },
        };
        // The match is exact on key and old value. k=1 changes in every [s], while k=2, kk=1, a
        // key with a blank before it, a value with a blank after it, k=1 before any header and k=1
        // in [t] stay.
        for (const auto& c : cases)
            EXPECT_EQ(WithIniValueReplaced(c.text, "s", "k", "1", "0"), c.expected) << c.name;
    }

    TEST(DocINIParsing, KeyLinesAreSplitAtTheFirstEqualsSignUntrimmed)
    {
        // The key is everything before the first equals sign and the value everything after it,
        // with no blanks trimmed: key = value yields the key "key " and the value " value", and
        // lang=de=x keeps de=x whole.
        const TDocINI document = Parsed("[s]\r\nkey = value\r\nlang=de=x\r\n");
        EXPECT_EQ(document.ReadString("s", "key", "none"), "none");
        EXPECT_EQ(document.ReadString("s", "key ", "none"), " value");
        EXPECT_EQ(document.ReadString("s", "lang", ""), "de=x");
    }

    struct THeaderCase
    {
        const char* name;
        std::string line;
        bool isHeader;
        std::string sectionName;
    };

    TEST(DocINIParsing, HeadersNeedTheirFirstClosingBracketAtTheEnd)
    {
        // A header is a line that, once its outer blanks are trimmed, starts with [ and has its
        // first ] as its last character, with at least one character between; the name keeps its
        // inner blanks.
        const THeaderCase cases[] = {
            { "plain", "[name]", true, "name" },
            { "blanks around", "  [name]  ", true, "name" },
            { "inner blanks kept", "[ a ]", true, " a " },
            { "bracket inside", "[a]b]", false, "" },
            { "empty name", "[]", false, "" },
            { "unclosed", "[abc", false, "" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const TDocINI document = Parsed(c.line + "\r\nk=v\r\n");
            if (c.isHeader) {
                ASSERT_EQ(document.Sections.size(), 1u);
                EXPECT_EQ(document.Sections[0].Name, c.sectionName);
            } else {
                // A line that is no header opens no section, so the k=v line after it stands
                // before any header, where it is kept as a comment rather than as a key.
                EXPECT_TRUE(document.Sections.empty());
            }
        }
    }

    TEST(DocINIParsing, CommentsStayWhereTheyWereFound)
    {
        // Comments.Lines is indexed by row and column. Row 0 holds what stands before the first
        // header, row n + 1 belongs to section n, and the column counts the keys of that section
        // read so far, so a comment after k1 sits in column 1. Adjacent comment lines are joined
        // with CR LF in one cell.
        const std::string text = "; head\r\n"
                                 "a=b\r\n"
                                 "[one]\r\n"
                                 "# under header\r\n"
                                 "k1=v1\r\n"
                                 "#a=b\r\n"
                                 "=b\r\n"
                                 "no equals sign\r\n"
                                 "k2=v2\r\n"
                                 "[two]\r\n"
                                 "x=1\r\n"
                                 "; after x\r\n";
        const TDocINI document = Parsed(text);
        ASSERT_EQ(document.Sections.size(), 2u);
        // A line starting with # is a comment even though it holds an equals sign, and so is a
        // line with an empty key, so neither becomes a key.
        EXPECT_EQ(document.IndexOfKey("one", "#a"), -1);
        EXPECT_EQ(document.IndexOfKey("one", ""), -1);
        EXPECT_EQ(document.Comments.Lines[0][0], "; head\r\na=b");
        EXPECT_EQ(document.Comments.Lines[1][0], "# under header");
        EXPECT_EQ(document.Comments.Lines[1][1], "#a=b\r\n=b\r\nno equals sign");
        EXPECT_EQ(document.Comments.Lines[2][1], "; after x");
        // Each comment cell is written back at its row and column, so the whole text comes back
        // byte for byte.
        EXPECT_EQ(document.BuildIniText(), text);

        TDocINI withoutComments;
        // KeepComments is set before parsing, so no comment cell is filled and the build holds
        // only headers and keys.
        withoutComments.KeepComments = false;
        withoutComments.ParseIniText(text);
        EXPECT_EQ(withoutComments.Comments.CountFilledCells(), 0);
        EXPECT_EQ(withoutComments.BuildIniText(), "[one]\r\nk1=v1\r\nk2=v2\r\n[two]\r\nx=1\r\n");

        // Written comments are dropped once comments are switched off.
        TDocINI switchedOff = document;
        // Only the flag changes here; BuildIniText then leaves the copied comment cells out.
        switchedOff.KeepComments = false;
        EXPECT_EQ(switchedOff.BuildIniText(), withoutComments.BuildIniText());
    }

    // Sections of one key with a comment each, then one wide section with a comment after its last key:
    // were every row as wide as the widest, the table would hold sections times keys cells.
    TEST(DocINIParsing, CommentsTakeRoomOnlyWhereTheyStand)
    {
        // Counting the lines: 1 head line, 4 lines for each small section and 2002 for the wide
        // one make 10003, so at most 10003 cells may exist. A table padded to the widest row would
        // need 2002 rows of 2001 cells, about four million.
        constexpr int kSections = 2000;
        constexpr int kWideKeys = 2000;
        std::string text = "# head\r\n";
        size_t lines = 1;
        for (int s = 0; s < kSections; ++s) {
            text += "[s" + std::to_string(s) + "]\r\n# under\r\nk=v\r\n# after\r\n";
            lines += 4;
        }
        text += "[wide]\r\n";
        for (int k = 0; k < kWideKeys; ++k)
            text += "k" + std::to_string(k) + "=v\r\n";
        text += "# last\r\n";
        lines += kWideKeys + 2;

        const TDocINI document = Parsed(text);
        size_t cells = 0;
        for (const auto& row : document.Comments.Lines)
            cells += row.size();
        EXPECT_LE(cells, lines);
        // The filled cells are the head, an under and an after comment for each small section, and
        // the last comment: 2 * 2000 + 2 = 4002.
        EXPECT_EQ(document.Comments.CountFilledCells(), 2 * kSections + 2);
        EXPECT_EQ(document.BuildIniText(), text);
    }

    TEST(DocINIParsing, ShortAndBlankLinesAreDroppedEntirely)
    {
        // A line of only blanks and tabs, or one holding nothing but # or ;, is neither stored nor
        // written back, so no comment cell is filled.
        const TDocINI document = Parsed("#\r\n[s]\r\n \t \r\n;\r\nk=v\r\n\r\n");
        EXPECT_EQ(document.Comments.CountFilledCells(), 0);
        EXPECT_EQ(document.BuildIniText(), "[s]\r\nk=v\r\n");
    }

    TEST(DocINIParsing, SectionsWithoutKeysAreDroppedAndTheirCommentsMoveOn)
    {
        // [empty] has no key, so it is dropped and its note moves to the next kept section, under
        // that section's header; [last] at the end vanishes with nothing to carry.
        const TDocINI document = Parsed("[empty]\r\n# note\r\n[full]\r\nk=v\r\n[last]\r\n");
        ASSERT_EQ(document.Sections.size(), 1u);
        EXPECT_EQ(document.Sections[0].Name, "full");
        EXPECT_EQ(document.BuildIniText(), "[full]\r\n# note\r\nk=v\r\n");
    }

    TEST(DocINIParsing, DuplicateSectionsStaySeparateInAFreshDocumentAndMergeOtherwise)
    {
        const std::string text = "[s]\r\nk=1\r\n[s]\r\nk=2\r\n";
        // Parsed into an empty document, both [s] sections are kept side by side, and
        // IndexOfSection reports the first.
        const TDocINI fresh = Parsed(text);
        ASSERT_EQ(fresh.Sections.size(), 2u);
        EXPECT_EQ(fresh.ReadString("s", "k", ""), "1");
        EXPECT_EQ(fresh.ReadInteger("s", "k", 0), 2);
        EXPECT_EQ(fresh.IndexOfSection("s"), 0);

        // Into a document that already holds [s], the parsed [s] sections replace its keys rather
        // than add a section, so old is gone and the later k=2 is what remains.
        TDocINI filled;
        filled.WriteString("s", "old", "x");
        filled.ParseIniText(text);
        ASSERT_EQ(filled.Sections.size(), 1u);
        EXPECT_EQ(filled.ReadString("s", "k", ""), "2");
        EXPECT_EQ(filled.ReadString("s", "old", "gone"), "gone");
    }

    TEST(DocINIParsing, DuplicateKeysStayAndTheFirstIsRead)
    {
        // Both key lines are kept in order and written back, and reads take the first.
        const TDocINI document = Parsed("[s]\r\nk=1\r\nk=2\r\n");
        ASSERT_EQ(document.Sections[0].Keys.size(), 2u);
        EXPECT_EQ(document.ReadString("s", "k", ""), "1");
        EXPECT_EQ(document.ReadInteger("s", "k", 0), 1);
        EXPECT_EQ(document.BuildIniText(), "[s]\r\nk=1\r\nk=2\r\n");
    }

    TEST(DocINIParsing, EveryLineBreakStyleReadsAlike)
    {
        // CR LF, a lone LF and a lone CR each end a line. The build always uses CR LF and ends the
        // last line with one, even when the input had no final break.
        for (const std::string lineBreak : { "\r\n", "\n", "\r" }) {
            SCOPED_TRACE(::testing::PrintToString(lineBreak));
            const TDocINI document = Parsed("[a]" + lineBreak + "x=1" + lineBreak + "[b]" + lineBreak + "y=2");
            EXPECT_EQ(document.BuildIniText(), "[a]\r\nx=1\r\n[b]\r\ny=2\r\n");
        }
    }

    TEST(DocINIParsing, EmptyTextIsRefusedAndCommentsOnlyGiveNoSections)
    {
        TDocINI document;
        // An empty text makes ParseIniText return false, while a text of blank and comment lines
        // is accepted and yields only a row-0 comment.
        EXPECT_FALSE(document.ParseIniText(""));
        EXPECT_TRUE(document.ParseIniText("\r\n\r\n# only a comment\r\n"));
        EXPECT_TRUE(document.Sections.empty());
        EXPECT_EQ(document.BuildIniText(), "# only a comment\r\n");
    }

    TEST(DocINIBuilding, WritesHeadersAloneForEmptySectionsAndNothingForAnEmptyDocument)
    {
        TDocINI document;
        EXPECT_EQ(document.BuildIniText(), "");
        // AddSection with false adds a section only when no section of that name exists, while
        // true appends another one even then, giving the second [a]. Built sections without keys
        // still write their header.
        document.AddSection("a", false);
        document.WriteString("b", "k", "v");
        document.AddSection("a", false);
        document.AddSection("a", true);
        EXPECT_EQ(document.BuildIniText(), "[a]\r\n[b]\r\nk=v\r\n[a]\r\n");
        EXPECT_TRUE(document.SectionExists("b"));
        EXPECT_FALSE(document.SectionExists("c"));
    }

    TEST(DocINIBuilding, WriteStringReplacesInTheFirstSectionThatHoldsTheKey)
    {
        TDocINI document = Parsed("[s]\r\na=1\r\n[s]\r\nb=2\r\n");
        // b lives only in the second [s], so its value changes there; c is in neither section and
        // is appended to the first [s].
        document.WriteString("s", "b", "3");
        document.WriteString("s", "c", "4");
        EXPECT_EQ(document.BuildIniText(), "[s]\r\na=1\r\nc=4\r\n[s]\r\nb=3\r\n");
    }

    TEST(DocINISections, GroupsRecordSectionsNamedWithABar)
    {
        TDocINI document;
        // A name with a bar puts its section into the group named by the part before the bar, and
        // plain names join no group. Adding tab|one again with false adds no index, which leaves 0
        // and 2.
        document.AddSection("tab|one", false);
        document.AddSection("plain", false);
        document.AddSection("tab|two", false);
        document.AddSection("tab|one", false);
        ASSERT_EQ(document.SectionGroups.size(), 1u);
        EXPECT_EQ(document.IndexOfSectionGroup("tab"), 0);
        EXPECT_EQ(document.IndexOfSectionGroup("plain"), -1);
        EXPECT_EQ(document.SectionGroups[0].GroupName, "tab");
        EXPECT_EQ(document.SectionGroups[0].SectionIndexes, (TIntArray { 0, 2 }));
    }

    TEST(DocINISections, ParsedGroupsListTheFirstSectionOfEachNameOnce)
    {
        const std::string text = "[g|a]\r\nk=1\r\n[p]\r\nk=1\r\n[g|b]\r\nk=1\r\n[h|x]\r\nk=1\r\n[g|a]\r\nk=2\r\n";
        // In a fresh parse the second [g|a] is a section of its own at index 4, but group g lists
        // only the first section of each name, 0 and 2, while h lists its one section at 3.
        const TDocINI fresh = Parsed(text);
        ASSERT_EQ(fresh.Sections.size(), 5u);
        ASSERT_EQ(fresh.SectionGroups.size(), 2u);
        EXPECT_EQ(fresh.SectionGroups[0].GroupName, "g");
        EXPECT_EQ(fresh.SectionGroups[0].SectionIndexes, (TIntArray { 0, 2 }));
        EXPECT_EQ(fresh.SectionGroups[1].GroupName, "h");
        EXPECT_EQ(fresh.SectionGroups[1].SectionIndexes, (TIntArray { 3 }));

        // Into a filled document, known names are replaced and only new ones join their groups.
        TDocINI filled;
        // h|x and g|b exist before parsing, so they take indexes 0 and 1, and their groups are
        // made in that order: h first, then g.
        filled.AddSection("h|x", false);
        filled.AddSection("g|b", false);
        ASSERT_TRUE(filled.ParseIniText(text));
        ASSERT_EQ(filled.Sections.size(), 4u);
        // Known names keep their place and take the parsed keys. Both [g|a] sections merge into
        // one new section holding the later k=2, and [p] is appended after it.
        EXPECT_EQ(filled.BuildIniText(), "[h|x]\r\nk=1\r\n[g|b]\r\nk=1\r\n[g|a]\r\nk=2\r\n[p]\r\nk=1\r\n");
        ASSERT_EQ(filled.SectionGroups.size(), 2u);
        EXPECT_EQ(filled.SectionGroups[0].SectionIndexes, (TIntArray { 0 }));
        // g|a joins group g at index 2, beside the existing g|b; h|x stays the only member of h.
        EXPECT_EQ(filled.SectionGroups[1].SectionIndexes, (TIntArray { 1, 2 }));
    }

    TEST(DocINISections, SetSectionKeysReplacesOrAppends)
    {
        TKeyValueArrayObj pairs;
        // The pair value is given in escaped form and reads back with the escape undone, so
        // backslash n becomes a line break.
        pairs.Add("k", "a\\nb");
        TDocINI document = Parsed("[s]\r\nold=1\r\n");
        // With false, the section's existing keys are replaced by the pairs, so old is gone.
        EXPECT_EQ(document.SetSectionKeys("s", pairs, false), 0);
        EXPECT_EQ(document.ReadString("s", "old", "gone"), "gone");
        EXPECT_EQ(document.ReadString("s", "k", ""), "a\nb");
        EXPECT_EQ(document.SetSectionKeys("s", pairs, true), 1);
        EXPECT_EQ(document.SetSectionKeys("t", pairs, false), 2);
    }

    TEST(DocINIArrays, EmptyRowsDoNotEndTheTable)
    {
        const TStrArray2D table = { { "a", "b" }, {}, { "c" } };
        TDocINI document;
        document.WriteArray2D("s", "name", table);
        // Each cell is a key of the form name|row|column. The empty middle row writes no key, yet
        // the reader still returns rows 0 and 2 with an empty row between them.
        EXPECT_EQ(document.BuildIniText(), "[s]\r\nname|0|0=a\r\nname|0|1=b\r\nname|2|0=c\r\n");
        EXPECT_EQ(document.ReadArray2D("s", "name"), table);
        EXPECT_EQ(Parsed(document.BuildIniText()).ReadArray2D("s", "name"), table);
    }

    TEST(DocINIArrays, CellsKeepEveryValueAndRowsEndAtTheirFirstMissingCell)
    {
        // The cells hold an empty text, CR LF, a NUL byte and a backslash before LF, the last
        // stored in the marked form; all must come back after a build and a parse.
        const TStrArray2D table = { { "", "x\r\ny", std::string(1, '\0') }, { "\\\n" } };
        TDocINI document;
        document.WriteArray2D("s", "t", table);
        EXPECT_EQ(Parsed(document.BuildIniText()).ReadArray2D("s", "t"), table);

        // Row 0 stops at its first missing cell, so t|0|2 is not read without t|0|1. A row number
        // with a leading zero, a non-numeric column and a key with a third number are not cells of
        // t, which leaves only a.
        const TDocINI gap = Parsed("[s]\r\nt|0|0=a\r\nt|0|2=c\r\nt|01|0=x\r\nt|1|y=x\r\nt|1|0|0=x\r\n");
        EXPECT_EQ(gap.ReadArray2D("s", "t"), (TStrArray2D { { "a" } }));
    }

    TEST(DocINIArrays, MissingTablesReadEmptyAndFarRowsComeBackWithoutTheirGap)
    {
        TDocINI document;
        TStrArray2D table = { { "stale" } };
        // For a missing table, TryReadArray2D returns false and empties the table it was given.
        EXPECT_FALSE(document.TryReadArray2D("s", "t", table));
        EXPECT_TRUE(table.empty());

        // A row number no writer produced costs no empty rows, and the row still reads back; a number
        // beyond the 32-bit range is no row number at all.
        const TDocINI damaged = Parsed("[s]\r\nt|0|0=a\r\nt|2000000000|0=far\r\nt|2000000000|1=x\r\n"
                                       "t|5|1=no first cell\r\nt|99999999999|0=beyond\r\n");
        EXPECT_TRUE(damaged.TryReadArray2D("s", "t", table));
        EXPECT_EQ(table, (TStrArray2D { { "a" }, {}, { "far", "x" } }));
    }

    TEST(DocINIArrays, EveryRowOfALongTableReadsBack)
    {
        // More than 100000 rows with an empty one in the middle: no row past the empty one may be
        // lost, neither in memory nor after a build and a parse.
        TStrArray2D table(100005);
        for (size_t row = 0; row < table.size(); ++row)
            table[row] = { std::to_string(row) };
        table[50000].clear();
        TDocINI document;
        document.WriteArray2D("s", "t", table);
        EXPECT_EQ(document.ReadArray2D("s", "t"), table);
        EXPECT_EQ(Parsed(document.BuildIniText()).ReadArray2D("s", "t"), table);
    }

    TEST(DocINIArrays, CellsGoWhereWriteStringWouldPutThem)
    {
        // The first section of the name loses the table's keys; a later one that holds a cell key
        // keeps it with the new value, and every other cell is appended to the first section.
        TDocINI document = Parsed("[s]\r\nt|0|0=old\r\nx=1\r\n[s]\r\nt|0|1=later\r\nt|7|0=stays\r\n");
        // t|0|0 in the first [s] is removed, and a and c are appended there. t|0|1 is found in the
        // second [s] and takes b in place, while t|7|0 is no cell of the new table and stays in
        // the second [s].
        document.WriteArray2D("s", "t", { { "a", "b" }, { "c" } });
        EXPECT_EQ(document.BuildIniText(), "[s]\r\nx=1\r\nt|0|0=a\r\nt|1|0=c\r\n[s]\r\nt|0|1=b\r\nt|7|0=stays\r\n");

        TDocINI untouched;
        // A table of only empty rows has no cell to write, so not even the section is made.
        untouched.WriteArray2D("s", "t", { {}, {} });
        EXPECT_FALSE(untouched.SectionExists("s"));
    }

    TEST(DocINIArrays, RewritingATableKeepsOtherTablesAndValuesOfTheSection)
    {
        TDocINI document;
        document.WriteArray2D("s", "first", { { "1", "2" }, { "3" } });
        document.WriteArray2D("s", "second", { { "x" }, { "y", "z" } });
        document.WriteString("s", "plain", "p");
        // Only the keys of the table named first are replaced; those of second and the plain value
        // share the section and must survive.
        document.WriteArray2D("s", "first", { { "new" } });
        EXPECT_EQ(document.ReadArray2D("s", "first"), (TStrArray2D { { "new" } }));
        EXPECT_EQ(document.ReadArray2D("s", "second"), (TStrArray2D { { "x" }, { "y", "z" } }));
        EXPECT_EQ(document.ReadString("s", "plain", ""), "p");
    }

    TEST(DocINIDeleting, DeletingAListKeyRenumbersTheListInOrder)
    {
        TDocINI document = Parsed("[s]\r\nitem|0=a\r\nother=o\r\nitem|1=b\r\nitem|7=c\r\nfile|3=f\r\n");
        // Deleting item|1 renumbers each list in the section: item|7 becomes item|1 and file|3
        // becomes file|0, so the numbers of each name run from 0 in the order their keys appear.
        EXPECT_TRUE(document.DeleteKey("s", "item|1"));
        EXPECT_EQ(document.BuildIniText(), "[s]\r\nitem|0=a\r\nother=o\r\nitem|1=c\r\nfile|0=f\r\n");
        // False is returned for a key or a section that is not there.
        EXPECT_FALSE(document.DeleteKey("s", "item|9"));
        EXPECT_FALSE(document.DeleteKey("t", "item|0"));
        EXPECT_TRUE(document.DeleteKey("s", "other"));
        // Once other is deleted, item|1 moves up to key index 1.
        EXPECT_EQ(document.IndexOfKey("s", "item|1"), 1);
    }

    TEST(DocINIDeleting, DeleteKeysWithPrefixRemovesEveryMatchingKey)
    {
        TDocINI document = Parsed("[s]\r\na|0=1\r\nb=2\r\na|1=3\r\nab=4\r\n");
        // A missing section gives false, while an existing section gives true even when no key
        // starts with the prefix. ab stays because the prefix includes the bar.
        EXPECT_FALSE(document.DeleteKeysWithPrefix("missing", "a"));
        EXPECT_TRUE(document.DeleteKeysWithPrefix("s", "a|"));
        EXPECT_EQ(document.BuildIniText(), "[s]\r\nb=2\r\nab=4\r\n");
        EXPECT_TRUE(document.DeleteKeysWithPrefix("s", "nothing"));

        // The lists are renumbered after the deletion; a prefix that reaches into the list numbers
        // sees them renumbered after each key it deletes.
        TDocINI lists = Parsed("[s]\r\na|0=1\r\nb|4=2\r\na|1|0=3\r\na|7=4\r\n");
        // a|0, a|1|0 and a|7 all start with the prefix and go; the renumbering then turns b|4 into
        // b|0.
        EXPECT_TRUE(lists.DeleteKeysWithPrefix("s", "a|"));
        EXPECT_EQ(lists.BuildIniText(), "[s]\r\nb|0=2\r\n");
        TDocINI numbered = Parsed("[s]\r\na|0=x\r\na|1=y\r\na|12=z\r\n");
        // a|1 is deleted, and the renumbering turns a|12 into a|1, which now matches the prefix
        // and is deleted too, leaving only a|0.
        EXPECT_TRUE(numbered.DeleteKeysWithPrefix("s", "a|1"));
        EXPECT_EQ(numbered.BuildIniText(), "[s]\r\na|0=x\r\n");
    }

    TEST(DocINIDeleting, RenumberingIgnoresIndexesOutsideTheDocument)
    {
        TDocINI document = Parsed("[s]\r\nx|5=a\r\n");
        // The argument is a section index. -1 and 1 lie outside this one-section document and
        // change nothing, while 0 renumbers x|5 to x|0.
        document.RenumberListKeys(-1);
        document.RenumberListKeys(1);
        document.RenumberListKeys(0);
        EXPECT_EQ(document.IndexOfKey("s", "x|0"), 0);
    }

} // namespace
} // namespace rs
