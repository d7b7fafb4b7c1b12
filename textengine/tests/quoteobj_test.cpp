// The CSV writer and reader: the reading and writing rules on small texts (with "|" as the quote so
// that the examples stay readable), the rule that what the writer writes reads back as the same table,
// and a comparison with Python's csv module, which runs once over a file of all cases.
#include "textengine/KVLQuoteObj.h"

#include "platform/DialogService.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace rs {
namespace {

    // "[a, b] [c]" with every byte outside printable ASCII in hexadecimal, for failure messages.
    std::string Show(const TStrArray2D& rows)
    {
        // Each field is wrapped in single quotes so that empty fields and edge spaces stay
        // visible, and a space follows every row, so { { "a", "" }, { "b" } } gives "['a', '']
        // ['b'] ".
        std::string out;
        for (const TStrArray& row : rows) {
            out += "[";
            for (size_t j = 0; j < row.size(); ++j) {
                if (j > 0)
                    out += ", ";
                out += "'";
                for (const unsigned char c : row[j]) {
                    // Control bytes, DEL and every byte from 0x80 up go through testing::Hex, so a
                    // CR, a NUL or half a UTF-8 sequence shows as a tag instead of breaking the
                    // failure message.
                    if (c < 0x20 || c >= 0x7F)
                        out += "<" + testing::Hex(std::string(1, char(c))) + ">";
                    else
                        out += char(c);
                }
                out += "'";
            }
            out += "] ";
        }
        return out;
    }

    // Runs the single-character reader over the text into a new table; the quote defaults to "|"
    // to match the readable cases below, and the separator to ','.
    TStrArray2D Parse(std::string_view text, char separator = ',', char quote = '|')
    {
        TStrArray2D rows;
        TQuoteObj::ParseTextChars(text, separator, quote, rows);
        return rows;
    }

    // One reading case: name labels a failure, text is the input and rows is the exact table
    // expected.
    struct TReadCase
    {
        const char* name;
        std::string text;
        TStrArray2D rows;
    };

    TEST(QuoteObjParse, ReadsRecordsFieldsAndQuotesByTheRules)
    {
        // Together these fix the reader's rules. CR LF, LF and CR each end a record. An empty line
        // gives a row of one empty field only at the very start of the text, and later ones are
        // dropped. Empty text gives no rows. A doubled quote gives one quote even outside quotes.
        // A quote that is not doubled is kept as content once a field has begun, as in "|a|x".
        const std::vector<TReadCase> cases = {
            { "crlf records", "a,b\r\nc,d\r\n", { { "a", "b" }, { "c", "d" } } },
            { "lf records", "a,b\nc,d\n", { { "a", "b" }, { "c", "d" } } },
            { "no final break", "a,b", { { "a", "b" } } },
            { "one field per line", "a\nb", { { "a" }, { "b" } } },
            { "empty lines dropped", "a\r\n\r\nb", { { "a" }, { "b" } } },
            { "separator alone on the last line", "a\n,", { { "a" }, { "", "" } } },
            { "empty first line", "\r\na,b", { { "" }, { "a", "b" } } },
            { "only crlf", "\r\n", { { "" } } },
            { "only line breaks", "\n\r\n\r", { { "" } } },
            { "empty text", "", {} },
            { "trailing separator", "a,b,", { { "a", "b", "" } } },
            { "only a separator", ",", { { "", "" } } },
            { "only separators", ",,,\n,", { { "", "", "", "" }, { "", "" } } },
            { "empty middle field", "a,,b", { { "a", "", "b" } } },
            { "separator in quotes", "|a,b|,c", { { "a,b", "c" } } },
            { "line break in quotes", "|x\r\ny|,z", { { "x\r\ny", "z" } } },
            { "doubled quote in quotes", "|a||b|,c", { { "a|b", "c" } } },
            { "only a doubled quote", "||||", { { "|" } } },
            { "two empty quoted fields", "||,||", { { "", "" } } },
            { "text after the closing quote", "|a|x,b", { { "a|x", "b" } } },
            { "quote inside an unquoted field", "a|b,c", { { "a|b", "c" } } },
            { "doubled quote in an unquoted field", "a||b,c", { { "a|b", "c" } } },
            // A pair of quotes is content, so the separator after it stays inside the field.
            { "separator after a doubled quote", "|a||,b|,c", { { "a|,b", "c" } } },
            { "line break after a doubled quote", "|a||\nb|\nc", { { "a|\nb" }, { "c" } } },
            // A field that never closes keeps every byte after its opening quote.
            { "unclosed quote", "x,|abc", { { "x", "abc" } } },
            { "unclosed quote holding separators and breaks", "|a,b\r\nc", { { "a,b\r\nc" } } },
            { "unclosed quote ending in a doubled quote", "|ab||", { { "ab|" } } },
            { "only a quote", "|", { { "" } } },
            { "only quotes, odd", "|||", { { "|" } } },
            { "quoted field then a break at the end", "|a|\r\n", { { "a" } } },
            { "empty quoted field alone on its line", "||\r\n||\r\n", { { "" }, { "" } } },
            { "ragged rows", "a\nb,c,d\n\ne,f", { { "a" }, { "b", "c", "d" }, { "e", "f" } } },
            { "NUL and invalid UTF-8 are plain bytes", std::string("\0,\xff\xfe\n\xc3", 6),
                { { std::string(1, '\0'), "\xff\xfe" }, { "\xc3" } } },
        };
        // EXPECT rather than ASSERT, so every failing case is reported in one run, each with its
        // name, the input in hexadecimal and the table read.
        for (const TReadCase& item : cases) {
            const TStrArray2D rows = Parse(item.text);
            EXPECT_EQ(rows, item.rows) << item.name << ": " << testing::Hex(item.text) << " gave " << Show(rows);
        }
    }

    TEST(QuoteObjParse, DoubleQuoteBehavesLikeTheBar)
    {
        // The same reader with '"' as the quote: the doubled quote collapses to one, the comma in
        // the second quoted field stays inside it, and the final CR LF ends the only record.
        EXPECT_EQ(Parse("\"a\"\"b\",\"c,d\"\r\n", ',', '"'), (TStrArray2D { { "a\"b", "c,d" } }));
    }

    // One writing case: quoteAll is the writer's fourth constructor argument, shorten goes to
    // ShortenDataSets, and text is the exact output expected.
    struct TWriteCase
    {
        const char* name;
        TStrArray2D rows;
        bool quoteAll;
        bool shorten;
        std::string text;
    };

    TEST(QuoteObjCompose, QuotesOnlyWhatReadingNeeds)
    {
        // The writer ends every record with CR LF, including the last, and writes nothing for a
        // row without fields. It quotes a field that holds the separator, the quote, a CR or an
        // LF, doubling any quote inside. It also quotes an empty field that stands alone on its
        // row. With shortening, a field equal to the same column of the previous input row is
        // written empty. For x,1 / x,2 / y,2 that gives "x,1", ",2" (x repeats, 2 differs from 1)
        // and "y," (2 repeats).
        const std::vector<TWriteCase> cases = {
            { "plain rows", { { "a", "b" }, { "c" } }, false, false, "a,b\r\nc\r\n" },
            { "separator and quotes", { { "x,y", "say |hi|" } }, false, false, "|x,y|,|say ||hi|||\r\n" },
            // Any CR or LF is quoted, not only the whole record separator.
            { "lone LF", { { "a\nb", "c" } }, false, false, "|a\nb|,c\r\n" },
            { "lone CR", { { "a\rb" } }, false, false, "|a\rb|\r\n" },
            { "row without fields", { { "a" }, {}, { "b" } }, false, false, "a\r\nb\r\n" },
            // An empty line would be dropped on reading.
            { "row of one empty field", { { "a" }, { "" }, { "b" } }, false, false, "a\r\n||\r\nb\r\n" },
            { "row of two empty fields", { { "", "" } }, false, false, ",\r\n" },
            { "shortened", { { "x", "1" }, { "x", "2" }, { "y", "2" } }, false, true, "x,1\r\n,2\r\ny,\r\n" },
            { "shortened and quote all", { { "x", "1" }, { "x", "2" }, { "y", "2" } }, true, true,
                "|x|,|1|\r\n||,|2|\r\n|y|,||\r\n" },
            { "shortened one column", { { "x" }, { "x" }, { "y" } }, false, true, "x\r\n||\r\ny\r\n" },
            { "shortening compares with the input", { { "x" }, { "x" }, { "x" } }, false, true, "x\r\n||\r\n||\r\n" },
        };
        for (const TWriteCase& item : cases) {
            // A new writer for each case, with CR LF records, ',' fields and '|' quotes; comparing
            // hexadecimal forms makes a stray CR or LF visible in the message.
            TQuoteObj writer("\r\n", ",", "|", item.quoteAll);
            writer.ShortenDataSets = item.shorten;
            const std::string text = writer.ComposeText(item.rows);
            EXPECT_EQ(testing::Hex(text), testing::Hex(item.text)) << item.name;
        }
    }

    TEST(QuoteObjCompose, LoneLfUnderCrLfRecordsReadsBackWhole)
    {
        // "a\nb" holds an LF that is not the record separator, and "e\r" ends in a CR just before
        // the record's own CR LF; both must be quoted to come back as one field each.
        const TStrArray2D rows = { { "a\nb", "c" }, { "d", "e\r" } };
        TQuoteObj writer("\r\n", ",", "|", false);
        EXPECT_EQ(Parse(writer.ComposeText(rows)), rows);
    }

    TEST(QuoteObjCompose, MultiByteSeparatorsAndQuoteAreSearchedAsTexts)
    {
        TQuoteObj writer("||", "::", "''", false);
        // "a:b" holds only half of "::", so it stays bare. "c::d" holds the separator and is
        // quoted with "''". In "e''f" the quote text is doubled to "''''" inside quotes. "g||"
        // holds the record separator. Each record ends with "||".
        EXPECT_EQ(writer.ComposeText({ { "a:b", "c::d", "e''f", "g||" } }), "a:b::''c::d''::''e''''f''::''g||''||");
    }

    // Dialog service that records the message of every request and answers mrOK without showing
    // anything, so the test can count the messages.
    class TRecordingDialogs : public TDialogService
    {
    public:
        // The second parameter is ignored; each call only appends the message and returns OK.
        TDialogAnswer Show(const TDialogRequest& request, const std::function<TDialogAnswer()>&) override
        {
            Messages.push_back(request.Message);
            TDialogAnswer answer;
            answer.ModalResult = mrOK;
            return answer;
        }
        std::vector<std::string> Messages;
    };

    TEST(QuoteObjParseText, UnsupportedSeparatorsShowTheMessageAndLeaveTheRows)
    {
        TRecordingDialogs dialogs;
        // The checks on dialogs.Messages rely on this scope sending the reader's messages to the
        // recorder until the test ends.
        TScopedDialogService scope(dialogs);
        const TStrArray2D before = { { "kept" } };
        // The three refused settings are a two-unit record separator "||", a two-unit field
        // separator "::" and an empty quote. Each must make ParseText return false, leave the
        // table as it was and show the message once.
        for (const auto& [lines, fields, quote] : std::vector<std::tuple<std::string, std::string, std::string>> {
                 { "||", ",", "\"" }, { "\r\n", "::", "\"" }, { "\n", ",", "" } }) {
            TQuoteObj reader(lines, fields, quote, false);
            // The table is reset each round, so a reader that cleared or filled it would fail the
            // next check.
            TStrArray2D rows = before;
            EXPECT_FALSE(reader.ParseText("a,b", rows));
            EXPECT_EQ(rows, before);
        }
        EXPECT_EQ(dialogs.Messages, std::vector<std::string>(3, "\"QUOTE NOT IMPLEMENTED\""));

        TQuoteObj reader("\r", ";", "'", false);
        TStrArray2D rows = before;
        // A supported setting: the quote keeps ';' inside "a;b", and a lone CR ends the record.
        // The unchanged message count shows that no dialog appears on success.
        EXPECT_TRUE(reader.ParseText("'a;b';c\rd", rows));
        EXPECT_EQ(rows, (TStrArray2D { { "a;b", "c" }, { "d" } }));
        EXPECT_EQ(dialogs.Messages.size(), 3u);
    }

    // Random tables whose fields are made of bytes that mean something to the format.
    TStrArray2D RandomTable(std::mt19937& random, char separator, char quote, bool equalWidth, bool allowNul)
    {
        // As a C string, "\0" adds nothing, so with allowNul the alphabet is one byte shorter. The
        // draw below then reaches index size(), where std::string's operator[] yields the
        // terminating NUL; NUL is drawn as often as any other byte.
        const std::string alphabet = std::string("ab \xc3\xa9\r\n") + separator + quote + (allowNul ? "\0" : "x");
        const auto draw = [&](size_t limit) { return static_cast<size_t>(random() % limit); };
        // One to five rows, and one to four fields per row, which is the same for every row when
        // equalWidth is set.
        TStrArray2D rows(1 + draw(5));
        const size_t width = 1 + draw(4);
        for (TStrArray& row : rows) {
            row.resize(equalWidth ? width : 1 + draw(4));
            for (std::string& field : row) {
                // A third of the fields are forced empty, and the rest get zero to five bytes, so
                // empty fields are common.
                const size_t length = draw(3) == 0 ? 0 : draw(6);
                for (size_t i = 0; i < length; ++i)
                    field.push_back(alphabet[draw(alphabet.size() + (allowNul ? 1 : 0))]);
            }
        }
        return rows;
    }

    TEST(QuoteObjRoundTrip, WrittenTablesReadBackUnchanged)
    {
        // A fixed seed makes a failing table come back on every run.
        std::mt19937 random(20261212);
        // Three record separators times four separator and quote pairs times 300 tables gives 3600
        // round trips. The last pair uses NUL as separator and a space as quote.
        for (const std::string lines : { "\r\n", "\n", "\r" }) {
            for (const auto& [separator, quote] :
                std::vector<std::pair<char, char>> { { ',', '"' }, { ';', '|' }, { '\t', '\'' }, { '\0', ' ' } }) {
                for (int i = 0; i < 300; ++i) {
                    const TStrArray2D rows = RandomTable(random, separator, quote, false, true);
                    // Every third table is written with every field quoted, so both writing forms
                    // must read back.
                    TQuoteObj writer(lines, std::string(1, separator), std::string(1, quote), i % 3 == 0);
                    const std::string text = writer.ComposeText(rows);
                    TStrArray2D back;
                    // ParseText uses the writer's own settings; ASSERT stops at the first bad
                    // table and prints the text written.
                    ASSERT_TRUE(writer.ParseText(text, back));
                    ASSERT_EQ(back, rows) << testing::Hex(text);
                }
            }
        }
    }

    // ---- Python's csv module as an independent reader and writer ----

    std::string ToHex(std::string_view bytes)
    {
        // Two lower-case digits per byte, high half first: 0xC3 becomes "c3", the same form as
        // Python's bytes.hex().
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string out;
        for (const unsigned char c : bytes) {
            out.push_back(kDigits[c >> 4]);
            out.push_back(kDigits[c & 15]);
        }
        return out;
    }

    std::string FromHex(std::string_view hex)
    {
        std::string out;
        // Each pair of digits is read base 16; an odd last digit is dropped.
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
        return out;
    }

    // Rows joined by "/", each an "r" and its fields joined by ".", each field in hexadecimal.
    std::string EncodeTable(const TStrArray2D& rows)
    {
        // Each row is marked with "r" so that a row of one empty field still shows as "r". For
        // example, { { "a", "" }, { "\xc3\xa9" } } encodes as "r61./rc3a9".
        std::string out;
        for (size_t r = 0; r < rows.size(); ++r) {
            if (r > 0)
                out += "/";
            out += "r";
            for (size_t j = 0; j < rows[r].size(); ++j) {
                if (j > 0)
                    out += ".";
                out += ToHex(rows[r][j]);
            }
        }
        return out;
    }

    TStrArray2D DecodeTable(const std::string& text)
    {
        TStrArray2D rows;
        // Python encodes an empty table as an empty line, so empty text means no rows rather than
        // one row.
        if (text.empty())
            return rows;
        std::stringstream rowStream(text);
        std::string row;
        // '/' never appears in hex digits, 'r' or '.', so splitting on it gives exactly the rows.
        while (std::getline(rowStream, row, '/')) {
            TStrArray fields;
            // Position 1 skips the row's "r"; every row yields at least one field, so "r" alone
            // decodes to one empty field.
            size_t from = 1;
            while (true) {
                const size_t dot = row.find('.', from);
                fields.push_back(FromHex(row.substr(from, dot == std::string::npos ? std::string::npos : dot - from)));
                if (dot == std::string::npos)
                    break;
                from = dot + 1;
            }
            rows.push_back(fields);
        }
        return rows;
    }

    // The script reads one case per line: kind, separator in hex, then for 'C' the quote-all flag
    // and an encoded table, and for 'P' the text in hex. Latin-1 maps each byte to one code point
    // and back, so any byte passes through csv unchanged. csv.writer uses '"' as quote with CR LF
    // records, and csv.reader splits the text. One result line is written per case, in order.
    constexpr const char* kPythonScript = R"PY(
import csv, io, sys

def encode(rows):
    return "/".join("r" + ".".join(f.encode("latin-1").hex() for f in row) for row in rows)

def decode(text):
    return [[bytes.fromhex(f).decode("latin-1") for f in row[1:].split(".")] for row in text.split("/")]

with open(sys.argv[1]) as cases, open(sys.argv[2], "w") as results:
    for line in cases:
        kind, sep, rest = line.rstrip("\n").split(" ", 2)
        sep = bytes.fromhex(sep).decode("latin-1")
        if kind == "C":
            quote_all, table = rest.split(" ", 1)
            out = io.StringIO(newline="")
            writer = csv.writer(out, delimiter=sep, lineterminator="\r\n",
                                quoting=csv.QUOTE_ALL if quote_all == "1" else csv.QUOTE_MINIMAL)
            writer.writerows(decode(table))
            results.write(out.getvalue().encode("latin-1").hex() + "\n")
        else:
            text = bytes.fromhex(rest).decode("latin-1")
            rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=sep))
            results.write(encode(rows) + "\n")
)PY";

    // One comparison with Python. For 'C', table is written by both sides with quoteAll. For 'P',
    // text is read by both sides with the given separator.
    struct TPythonCase
    {
        char kind; // 'C' compose, 'P' parse
        char separator;
        bool quoteAll;
        TStrArray2D table;
        std::string text;
        // For 'P' cases made by our writer: the table it was written from.
        bool fromOurWriter = false;
    };

    TEST(QuoteObjPython, AgreesWithPythonsCsvModule)
    {
        // The test is skipped instead of failed where python3 cannot run or cannot import csv.
        if (!testing::ToolAvailable("python3") || std::system("python3 -c 'import csv' >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "python3 is not available";

        // Well-formed CSV without blank lines, written with "," as separator.
        const std::vector<std::string> handWritten = {
            "a,b,c\r\n1,2,3\r\n",
            "name,note\n\"Smith, J.\",\"said \"\"hi\"\"\"\nx,\"two\r\nlines\"\n",
            "\"\",\"\"\r\n,\r\n\"\"\r\n",
            "a,b\rc,d\r",
            "last,line,without,break",
            "tr,ail,\r\n,lead\r\n",
            "\"a,\"\"b\"\"\",\"\"\"\"\r\n\xc3\xa9t\xc3\xa9,\"\xe2\x82\xac\"\r\n",
            "\"x\ny\",\"\n\",\"\r\n\"\r\n",
        };

        std::mt19937 random(7);
        std::vector<TPythonCase> cases;
        // For each separator there are 150 random tables with '"' as quote and no NUL. Each table
        // is a 'C' case and also a 'P' case of our writer's own text, and every fourth table is
        // written with every field quoted.
        for (const char separator : { ',', ';', '\t' }) {
            for (int i = 0; i < 150; ++i) {
                const bool quoteAll = i % 4 == 0;
                const TStrArray2D table = RandomTable(random, separator, '"', true, false);
                cases.push_back({ 'C', separator, quoteAll, table, "" });
                TQuoteObj writer("\r\n", std::string(1, separator), "\"", quoteAll);
                cases.push_back({ 'P', separator, quoteAll, table, writer.ComposeText(table), true });
            }
            // Each hand-written text is a copy whose commas all become the separator; commas
            // inside quoted fields change too, which only alters their content.
            for (std::string text : handWritten) {
                for (char& c : text) {
                    if (c == ',')
                        c = separator;
                }
                cases.push_back({ 'P', separator, false, {}, text });
            }
        }

        testing::TTempFolder folder("rs-quoteobj");
        std::string casesText;
        for (const TPythonCase& item : cases) {
            // Separator and text go in hexadecimal, so CR, LF and spaces never reach the case
            // line, which the script splits on spaces and strips of its LF.
            casesText += std::string(1, item.kind) + " " + ToHex(std::string(1, item.separator)) + " ";
            if (item.kind == 'C')
                casesText += std::string(item.quoteAll ? "1" : "0") + " " + EncodeTable(item.table) + "\n";
            else
                casesText += ToHex(item.text) + "\n";
        }
        testing::WriteBytes(folder / "cases.txt", casesText);
        testing::WriteBytes(folder / "oracle.py", kPythonScript);
        // Each path is single-quoted for the shell that std::system runs.
        const std::string command = "python3 '" + (folder / "oracle.py") + "' '" + (folder / "cases.txt") + "' '"
            + (folder / "results.txt") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);

        // Results come back one line per case, in the order the cases were written.
        std::stringstream results(testing::ReadBytes(folder / "results.txt"));
        for (const TPythonCase& item : cases) {
            std::string line;
            ASSERT_TRUE(std::getline(results, line)) << "Python gave fewer results than cases";
            // The reader keeps CR LF records even for hand-written texts broken by LF or CR alone,
            // so its ParseText must still split those as Python does.
            TQuoteObj csv("\r\n", std::string(1, item.separator), "\"", item.quoteAll);
            if (item.kind == 'C') {
                // The writer byte for byte, and the table read back from Python's text.
                const std::string theirs = FromHex(line);
                // Our writer must match Python's bytes exactly, and Python's text must read back
                // as the table it came from.
                EXPECT_EQ(testing::Hex(csv.ComposeText(item.table)), testing::Hex(theirs)) << Show(item.table);
                TStrArray2D back;
                ASSERT_TRUE(csv.ParseText(theirs, back));
                EXPECT_EQ(back, item.table) << testing::Hex(theirs);
            } else {
                TStrArray2D ours;
                ASSERT_TRUE(csv.ParseText(item.text, ours));
                // Comparing the Show forms prints both tables readably when they differ.
                EXPECT_EQ(Show(ours), Show(DecodeTable(line))) << testing::Hex(item.text);
                // Text that our writer wrote comes back byte for byte from its table.
                if (item.fromOurWriter) {
                    EXPECT_EQ(csv.ComposeText(ours), item.text) << testing::Hex(item.text);
                }
            }
        }
    }

} // namespace
} // namespace rs
