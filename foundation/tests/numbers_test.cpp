// Number bases, the arbitrary-length number and the byte helpers.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "foundation/KVLNumbers.h"
#include "testsupport/TestSupport.h"

using namespace rs;

namespace {

// Each int is cut to its low byte by the uint8_t conversion; the cases here stay within 0 to 255.
TBytes BytesOf(std::initializer_list<int> values)
{
    TBytes bytes;
    for (int value : values)
        bytes.push_back(uint8_t(value));
    return bytes;
}

// This lets expected texts with NUL or high bytes be written as numbers.
std::string TextOf(std::initializer_list<int> values)
{
    const TBytes bytes = BytesOf(values);
    return std::string(bytes.begin(), bytes.end());
}

// It runs an empty python3 program with all output discarded; a zero status means python3 can be
// started.
bool HasPython() { return std::system("python3 -c '' >/dev/null 2>&1") == 0; }

} // namespace

TEST(Digits, MapSixtyTwoSymbols)
{
    // Digits 0 to 9 map to 0 to 9, A to Z to 10 to 35, and a to z to 36 to 61; for example 'z' is
    // 36 + 25 = 61.
    EXPECT_EQ(DigitToValue('7'), 7);
    EXPECT_EQ(DigitToValue('A'), 10);
    EXPECT_EQ(DigitToValue('a'), 36);
    EXPECT_EQ(DigitToValue('z'), 61);
    EXPECT_EQ(DigitToValue('-'), 0);
    EXPECT_EQ(ValueToDigit(61), "z");
    EXPECT_EQ(ValueToDigit(10), "A");
    // Values outside 0 to 61 have no digit and give an empty string.
    EXPECT_EQ(ValueToDigit(62), "");
    EXPECT_EQ(ValueToDigit(-1), "");
}

TEST(BaseStrToInt64, SkipsLettersBeyondTheBaseAndCountsOtherCharactersAsZero)
{
    struct TCase
    {
        const char* text;
        int base;
        int64_t expected;
    };
    // "zz" in base 62 is 61 * 62 + 61 = 3843. In base 36 'z' reads like 'Z', so "Zz" is 35 * 36 +
    // 35. In "1-2" the '-' counts as 0, giving 102. In base 8 the '9' is skipped, leaving 1.
    // Sixteen F digits wrap to -1 in int64_t, and in the 17-digit text the leading 1 is shifted
    // out, leaving 1.
    const TCase cases[] = {
        { "ff", 16, 255 },
        { "FF", 16, 255 },
        { "zz", 62, 61 * 62 + 61 },
        { "Zz", 36, 35 * 36 + 35 },
        { "1-2", 10, 102 },
        { "19", 8, 1 },
        { "", 10, 0 },
        { "FFFFFFFFFFFFFFFF", 16, -1 },
        { "10000000000000001", 16, 1 },
        // Bases outside 2 to 62 read as 0 instead of looping or dividing by zero.
        { "101", 0, 0 },
        { "101", 1, 0 },
        { "101", 63, 0 },
        { "101", 255, 0 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.text << " in base " << c.base);
        // The base is passed as uint8_t, which is how values such as 255 reach the function.
        EXPECT_EQ(BaseStrToInt64(c.text, uint8_t(c.base)), c.expected);
    }
}

TEST(ConvertBase, ConvertsExactlyAtAnyLength)
{
    struct TCase
    {
        const char* text;
        int from;
        int to;
        const char* expected;
    };
    // Leading zeros are dropped when the base changes ("0012" gives "C"), yet "007" from 10 to 10
    // comes back unchanged. Surrounding whitespace is ignored, and empty text gives "0".
    const TCase cases[] = {
        { "FF", 16, 10, "255" },
        { "ff", 16, 10, "255" },
        { "255", 10, 2, "11111111" },
        { "0", 16, 10, "0" },
        { "000", 16, 10, "0" },
        { "007", 10, 10, "007" },
        { "0012", 10, 16, "C" },
        { "", 10, 16, "0" },
        { " \tff\n", 16, 10, "255" },
        { "1z", 10, 10, "45" },
        { "1z", 10, 16, "2D" },
        { "zz", 62, 10, "3843" },
        { "3843", 10, 62, "zz" },
        { "123456789ABCDEF0123456789ABCDEF012345678", 16, 36, "24JX5HSBQ4OB237R2N2YELRF7AHBB7C" },
        // Bases outside 2 to 62 give the number 0.
        { "101", 0, 10, "0" },
        { "101", 10, 0, "0" },
        { "101", 1, 10, "0" },
        { "101", 10, 1, "0" },
        { "101", 63, 10, "0" },
        { "101", 10, 200, "0" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.text << " from " << c.from << " to " << c.to);
        EXPECT_EQ(ConvertBase(c.text, uint8_t(c.from), uint8_t(c.to)), c.expected);
    }
}

TEST(ConvertBase, AgreesWithPythonIntegersOnLongRandomNumbers)
{
    if (!HasPython())
        GTEST_SKIP() << "python3 is not available";
    // The digit order here matches DigitToValue, so index lookups in the script give the same
    // digit values.
    static const std::string kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // No pair has equal source and target bases, so the unchanged same-base output, which Python
    // would not reproduce, never arises.
    const std::array<std::pair<int, int>, 10> bases { { { 16, 10 }, { 10, 16 }, { 2, 62 }, { 62, 2 }, { 36, 7 },
        { 7, 36 }, { 10, 62 }, { 62, 10 }, { 3, 17 }, { 61, 59 } } };
    // The fixed seed makes every run generate the same numbers, so a failure can be repeated.
    std::mt19937 random(20240309);
    std::vector<std::string> lines;
    std::vector<std::string> results;
    for (int round = 0; round < 6; ++round) {
        for (const auto& [from, to] : bases) {
            // Lengths of up to 300 digits go far beyond 64 bits, so only an exact conversion can
            // match.
            const size_t length = 1 + random() % 300;
            std::string text;
            for (size_t i = 0; i < length; ++i) {
                // The digit is drawn below the source base, so every character is valid in that
                // base.
                char digit = kDigits[random() % unsigned(from)];
                // Up to base 36 letter case does not matter.
                if (from <= 36 && digit >= 'A' && digit <= 'Z' && random() % 2)
                    digit = char(digit - 'A' + 'a');
                text += digit;
            }
            lines.push_back(text + " " + std::to_string(from) + " " + std::to_string(to));
            // The results are computed now and compared by index once Python has written its
            // lines.
            results.push_back(ConvertBase(text, uint8_t(from), uint8_t(to)));
        }
    }

    const rs::testing::TTempFolder folder("rs-convertbase");
    const std::string input = folder / "input.txt";
    const std::string script = folder / "convertbase.py";
    {
        std::ofstream out(input);
        for (const std::string& line : lines)
            out << line << "\n";
        // The script uppercases text for bases up to 36 to mirror the case-blind reading, and
        // prints "0" for zero to match ConvertBase.
        std::ofstream(script) << "import sys\n"
                                 "digits = '"
                + kDigits
                + "'\n"
                  "for line in open(sys.argv[1]):\n"
                  "    text, source, target = line.split()\n"
                  "    source, target = int(source), int(target)\n"
                  "    if source <= 36: text = text.upper()\n"
                  "    value = 0\n"
                  "    for c in text: value = value * source + digits.index(c)\n"
                  "    out = ''\n"
                  "    while value: value, d = divmod(value, target); out = digits[d] + out\n"
                  "    print(out or '0')\n";
    }
    // The paths are quoted because the command goes through the shell.
    const std::string command = "python3 '" + script + "' '" + input + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (const size_t read = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, read);
    // A nonzero status from pclose means the script failed, so its output cannot be trusted.
    ASSERT_EQ(pclose(pipe), 0);
    std::istringstream expected(output);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        std::string line;
        // If the script printed fewer lines than there were inputs, this assertion stops the test.
        ASSERT_TRUE(std::getline(expected, line));
        EXPECT_EQ(results[i], line);
    }
}

TEST(TBigNumber, CarriesDigitsIntoTheNextPosition)
{
    TBigNumber number(10);
    EXPECT_EQ(number.ToText(), "0");
    number.AutoNormalize = false;
    // With AutoNormalize off, digits above the base stay as stored; { 25, 3 } means 25 + 3 * 10 =
    // 55.
    number.AddDigits({ 25, 3 });
    EXPECT_EQ(number.GetDigits(), (TIntArray { 25, 3 }));
    number.Normalize();
    // Normalize carries 2 from the 25 into the next digit: 3 + 2 = 5, giving { 5, 5 }, which is
    // 55.
    EXPECT_EQ(number.GetDigits(), (TIntArray { 5, 5 }));
    number.AutoNormalize = true;
    // 55 + 995 = 1050, carried automatically now that AutoNormalize is on.
    number.AddInt(995);
    EXPECT_EQ(number.ToText(), "1050");

    // A factor near the 32-bit limit multiplies without a digit overflowing.
    TBigNumber large(62);
    large.AddInt(61);
    large.MultiplyBy(std::numeric_limits<int32_t>::max());
    // 61 * 2147483647 = 130996502467, compared in base 62 through ConvertBase.
    EXPECT_EQ(large.ToText(), ConvertBase("130996502467", 10, 62));

    // A base outside 2 to 62 keeps the number at 0.
    TBigNumber invalid(1);
    invalid.AddInt(5);
    invalid.ParseText("123", 10);
    EXPECT_EQ(invalid.ToText(), "0");
}

TEST(HexToBytes, ReadsPiecesOrPairs)
{
    struct TCase
    {
        const char* text;
        const char* separator;
        TBytes expected;
    };
    // A final odd nibble is dropped ("0A1" gives one byte), non-hex text reads as 0, an empty
    // piece between separators gives 0, a piece over two digits keeps its low byte (0x1FF gives
    // 255, 0x100 gives 0), and " 1" reads as 0.
    const TCase cases[] = {
        { "0A1b", "", BytesOf({ 10, 27 }) },
        { "0A1", "", BytesOf({ 10 }) },
        { "0A 1b", " ", BytesOf({ 10, 27 }) },
        { "zz", "", BytesOf({ 0 }) },
        { "0A,,1", ",", BytesOf({ 10, 0, 1 }) },
        { "1FF,100", ",", BytesOf({ 255, 0 }) },
        { " 1", ",", BytesOf({ 0 }) },
        { "", "", BytesOf({}) },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "'" << c.text << "' at '" << c.separator << "'");
        EXPECT_EQ(HexToBytes(c.text, c.separator), c.expected);
    }
}

TEST(BytesToUtf8Text, DecodesUtf16AfterItsMarkAndKeepsTheMark)
{
    struct TCase
    {
        const char* name;
        TBytes bytes;
        int32_t codePage;
        std::string expected;
    };
    // A UTF-16 text gets the UTF-8 mark EF BB BF in place of its own, but a mark with nothing
    // after it gives empty text. An odd last byte is dropped, a lone surrogate becomes '?', and
    // two bytes are too short to be taken as a UTF-8 mark.
    const TCase cases[] = {
        { "UTF-16 LE", BytesOf({ 0xFF, 0xFE, 0x41, 0x00 }), 1200, TextOf({ 0xEF, 0xBB, 0xBF, 0x41 }) },
        { "UTF-16 BE", BytesOf({ 0xFE, 0xFF, 0x00, 0x41 }), 1201, TextOf({ 0xEF, 0xBB, 0xBF, 0x41 }) },
        { "mark alone", BytesOf({ 0xFF, 0xFE }), 1200, "" },
        { "odd last byte", BytesOf({ 0xFF, 0xFE, 0x41 }), 1200, TextOf({ 0xEF, 0xBB, 0xBF }) },
        { "UTF-32 LE mark reads as UTF-16", BytesOf({ 0xFF, 0xFE, 0x00, 0x00 }), 1200,
            TextOf({ 0xEF, 0xBB, 0xBF, 0x00 }) },
        { "surrogate pair", BytesOf({ 0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE }), 1200,
            TextOf({ 0xEF, 0xBB, 0xBF, 0xF0, 0x9F, 0x98, 0x80 }) },
        { "lone surrogate", BytesOf({ 0xFF, 0xFE, 0x00, 0xD8 }), 1200, TextOf({ 0xEF, 0xBB, 0xBF, '?' }) },
        { "UTF-8 mark stays", BytesOf({ 0xEF, 0xBB, 0xBF, 0x41 }), 65001, TextOf({ 0xEF, 0xBB, 0xBF, 0x41 }) },
        { "too short for a UTF-8 mark", BytesOf({ 0xEF, 0xBB }), 0, TextOf({ 0xEF, 0xBB }) },
        { "no mark", BytesOf({ 0x41, 0x42 }), 0, "AB" },
        { "nothing", BytesOf({}), 0, "" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BomCodePageOfBytes(c.bytes), c.codePage);
        EXPECT_EQ(BytesToUtf8Text(c.bytes), c.expected);
    }
    // The bytes are copied as they are, NUL and 0xFF included.
    EXPECT_EQ(BytesToAnsiString(BytesOf({ 0x00, 0xFF })), TextOf({ 0x00, 0xFF }));
}

TEST(StreamToBytes, ReadsTheWholeStreamFromAnyPosition)
{
    std::stringstream stream(TextOf({ 1, 2, 0, 255 }));
    stream.seekg(0, std::ios::end);
    char past;
    // Reading past the end leaves the stream at its end with its failure flags set.
    stream.read(&past, 1);
    EXPECT_EQ(StreamToBytes(stream), BytesOf({ 1, 2, 0, 255 }));
    // StreamToBytes reads from the start whatever the position or state, and leaves the position
    // at 0, so a second call returns the same bytes.
    EXPECT_EQ(stream.tellg(), 0);
    EXPECT_EQ(StreamToBytes(stream), BytesOf({ 1, 2, 0, 255 }));
}
