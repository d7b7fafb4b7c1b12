// Text statistics of files read in chunks: chunk borders inside multi-byte characters, surrogate
// pairs, CR LF pairs, words and signatures give the values of the whole decoded text, in every
// encoding that reading knows; and a file of one long line is counted in memory bounded by the
// chunk size.
#include "textengine/KVLTextInfo.h"

#include "foundation/KVLBasic.h"
#include "platform/TextIds.h"
#include "testsupport/TestSupport.h"
#include "textengine/KVLTextFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

namespace rs {
namespace {

    class TPiecesTextInfo : public TTextInfo
    {
    public:
        using TTextInfo::LoadFromFileInPieces;
    };

    struct TValues
    {
        bool counted = false;
        uint32_t encoding = 0, lineBreak = 0;
        int32_t lines = 0, chars = 0, words = 0;
        bool bom = false;
        bool operator==(const TValues&) const = default;
    };

    std::ostream& operator<<(std::ostream& out, const TValues& v)
    {
        return out << "{counted " << v.counted << ", encoding " << v.encoding << ", bom " << v.bom << ", break "
                   << v.lineBreak << ", lines " << v.lines << ", chars " << v.chars << ", words " << v.words << "}";
    }

    TValues ValuesOf(const TTextInfo& info, bool counted)
    {
        return { counted, info.Encoding(), info.LineBreak(), info.Lines(), info.Chars(), info.Words(), info.BOM() };
    }

    // The values of the file's whole decoded text, read at once.
    TValues WholeText(const std::string& path)
    {
        CodePageId encoding = 0;
        bool bom = false;
        std::string text;
        EXPECT_TRUE(ReadTextFileDetected(path, cpAuto, encoding, bom, text));
        TValues values;
        values.bom = bom;
        if (HasBinaryChars(text)) {
            values.encoding = cpBinary;
            values.lineBreak = lbBinary;
            return values;
        }
        TTextInfo info;
        info.AnalyseText(text);
        values = ValuesOf(info, true);
        values.encoding = encoding;
        values.bom = bom;
        return values;
    }

    void ExpectPiecesGiveTheWholeText(const std::string& path, std::initializer_list<size_t> pieceSizes)
    {
        const TValues whole = WholeText(path);
        for (const size_t piece : pieceSizes) {
            TPiecesTextInfo info;
            const bool counted = info.LoadFromFileInPieces(path, piece);
            ASSERT_EQ(ValuesOf(info, counted), whole) << "piece size " << piece;
        }
    }

    TEST(TTextInfoPieces, PieceBordersInsideCharactersBreaksAndWordsGiveTheWholeTextsValues)
    {
        ::setenv("RUNESHIFT_ANSI_CODEPAGE", "1252", 0);
        // Every kind of seam: two-, three- and four-byte characters (a surrogate pair in UTF-16), CR
        // LF and the other styles, words and runs of blanks; a bare LF before the first CR LF, so
        // that the style is found late and its breaks must have been counted from the start.
        const std::string text = "one two\nA\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 w\xC3\xB6rd\r\n\r\nthree  \t four\r\n"
                                 "x\xC2\x85y\xE2\x80\xA8z \xF0\x9F\x98\x80\xF0\x9F\x98\x80\r\nend.";
        const std::string latin = "caf\xE9 na\xEFve\r\n\x85 more\r\nwords \xE0 la\r\n";
        struct TCase
        {
            const char* name;
            std::string bytes;
        };
        std::vector<TCase> cases;
        for (size_t shift = 0; shift < 4; ++shift) {
            const std::string shifted = std::string(shift, 'p') + text;
            cases.push_back({ "UTF-8", shifted });
            cases.push_back({ "UTF-8 BOM", std::string(kBomUTF8) + shifted });
            cases.push_back({ "UTF-16 LE BOM", EncodeTextBytes(shifted, cpUTF16LE, true) });
            cases.push_back({ "UTF-16 BE", EncodeTextBytes(shifted, cpUTF16BE, false) });
            cases.push_back({ "UTF-32 LE BOM", EncodeTextBytes(shifted, cpUTF32LE, true) });
            cases.push_back({ "UTF-32 BE BOM", EncodeTextBytes(shifted, cpUTF32BE, true) });
            cases.push_back({ "UTF-7 BOM", EncodeTextBytes(shifted, cpUTF7, true) });
            cases.push_back({ "UTF-7 mark in the first run", "+/v8AZQ" + EncodeTextBytes(shifted, cpUTF7, false) });
            cases.push_back({ "Windows-1252", std::string(shift, 'p') + latin });
            cases.push_back({ "broken UTF-8", std::string(shift, 'p') + text + "\xE2\x82" + text + "\x80\xBF" });
            cases.push_back({ "binary near the end", shifted + shifted + shifted + std::string(1, '\0') + "tail" });
            cases.push_back(
                { "UTF-16 binary near the end", EncodeTextBytes(shifted + shifted + "\x01", cpUTF16LE, true) });
        }
        testing::TTempFolder folder("rs-textinfo", testing::tfpMemoryWherePossible);
        for (const TCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << " " << ::testing::PrintToString(c.bytes));
            const std::string path = folder / "case.txt";
            testing::WriteBytes(path, c.bytes);
            ExpectPiecesGiveTheWholeText(path, { 16, 17, 18, 19, 20, 21, 22, 23, 25, 29, 31, 37, 64, 1 << 18 });
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }

    TEST(TTextInfoPieces, RandomBytesGiveTheWholeTextsValues)
    {
        // Signatures, control bytes, line breaks and sequences cut or whole, in random order.
        const char* const pool[] = { "a", " ", "\r", "\n", "\r\n", "\xC3\xA9", "\xC3", "\x80", "\xE2\x80\xA8",
            "\xC2\x85", "\xF0\x9F\x98\x80", "\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF", "+/v8-", "+AGE-", "\x00", "\x15",
            "\x0C" };
        std::mt19937 random(99);
        testing::TTempFolder folder("rs-textinfo", testing::tfpMemoryWherePossible);
        const std::string path = folder / "random.txt";
        for (int round = 0; round < 400; ++round) {
            std::string bytes;
            const size_t count = random() % 40;
            for (size_t i = 0; i < count; ++i) {
                const std::string_view piece = pool[random() % std::size(pool)];
                bytes += piece.empty() ? std::string(1, '\0') : std::string(piece);
            }
            SCOPED_TRACE(::testing::PrintToString(bytes));
            testing::WriteBytes(path, bytes);
            ExpectPiecesGiveTheWholeText(path, { 16, 19, 24, 4096 });
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }

    TEST(TTextInfoPieces, CountsAOneLineFileInMemoryBoundedByThePieces)
    {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "an address-space limit cannot be set under AddressSanitizer";
#else
        testing::TTempFolder folder("rs-textinfo", testing::tfpMemoryWherePossible);
        const std::string path = folder / "one_line.txt";
        constexpr size_t kBlocks = 96;
        {
            std::ofstream out(path, std::ios::binary);
            std::string block;
            while (block.size() < (size_t(1) << 20))
                block += "word \xC3\xA9t\xC3\xA9 ";
            block.resize(size_t(1) << 20);
            block.back() = ' ';
            for (size_t i = 0; i < kBlocks; ++i)
                out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        // The child may use 32 MiB more address space than it has: a third of the file.
        const int result = testing::RunWithinAddressSpace(size_t(32) << 20, [&] {
            TTextInfo info;
            const bool counted = info.LoadFromFile(path);
            return counted && info.Encoding() == cpUTF8 && info.LineBreak() == lbNone && info.Lines() == 1
                && info.Words() > 0 && info.Chars() > 0;
        });
        if (result == 3)
            GTEST_SKIP() << "cannot limit the address space here";
        EXPECT_EQ(result, 0) << "1: wrong values, 2: ran out of memory";
#endif
    }

} // namespace
} // namespace rs
