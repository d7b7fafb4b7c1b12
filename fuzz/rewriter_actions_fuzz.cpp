// Fuzz target for the converter's whole-text and line steps, which rewrite texts from outside files.
// The first byte picks one of a rotating set of steps, the next bytes give small settings (now and
// then a 32-bit limit), a search text is cut from the input itself so that it occurs, and the rest is
// the text. Every step must end without fault; besides, trimming leaves no blank at the end, deleting
// lines never adds any, sorting keeps every line, and a replace whose search text does not occur
// changes nothing.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/KVLBasic.h"
#include "fuzz/FuzzRequire.h"
#include "textengine/KVLRegExprEngine.h"
#include "textengine/KVLRewriterObjects.h"

using rs::fuzz::Require;

namespace {

class TInput
{
public:
    TInput(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    { }

    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    bool Flag() { return (Byte() & 1) != 0; }
    // A small signed number, or now and then one of the 32-bit limits.
    int32_t Number()
    {
        const uint8_t b = Byte();
        if (b == 0xFF)
            return INT32_MAX;
        if (b == 0xFE)
            return INT32_MIN;
        return static_cast<int8_t>(b) / 8;
    }
    std::string_view Rest() const
    {
        return m_pos < m_size ? std::string_view(reinterpret_cast<const char*>(m_data) + m_pos, m_size - m_pos)
                              : std::string_view();
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

std::string Slice(std::string_view text, uint8_t offset, uint8_t length)
{
    if (text.empty())
        return {};
    const size_t from = offset % text.size();
    return std::string(text.substr(from, length % 6));
}

size_t LineCount(const std::string& text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A step searches its text once per match or per line, each search up to the step budget; a search
    // text such as "a*a*c" over a few thousand bytes then keeps one input busy for close to a minute
    // under the sanitizers. A hundredth of the budget still lets ordinary searches match, and a real
    // hang stands out against the run's time limit.
    rs::SetRegExprStepBudget(100'000);
    // A line-number range such as "1-999999999" expands to the cap of a million values, well over a
    // second under the sanitizers; a thousand values still reach past every line of an input.
    rs::SetIntegerListRangeCap(1000);
    if (size > 4096)
        return 0;
    TInput in(data, size);
    const uint8_t step = in.Byte();
    const uint8_t sliceOffset = in.Byte();
    const uint8_t sliceLength = in.Byte();
    const bool caseSensitive = in.Flag();
    const bool regex = in.Flag();
    const bool flagA = in.Flag();
    const bool flagB = in.Flag();
    const int32_t numberA = in.Number();
    const int32_t numberB = in.Number();
    const std::string text(in.Rest());
    const std::string search = Slice(text, sliceOffset, sliceLength);

    rs::TRewriterObj r;
    r.Text = text;
    r.DetectedLineBreak = rs::lbLF;
    const std::string numbers = std::to_string(numberA) + "," + std::to_string(numberB) + "-" + std::to_string(numberA);
    switch (step % 16) {
    case 0:
        r.ActionTextReplace = true;
        r.TextReplaceSearchFor = search;
        r.TextReplaceReplaceWith = search + search;
        r.TextReplaceCaseSensitive = caseSensitive;
        r.TextReplaceRegEx = regex;
        r.TextReplaceLineWiseSearch = flagA;
        r.TextReplaceLineWiseReplace = flagB;
        break;
    case 1:
        r.ActionTextDelete = true;
        r.TextDeleteText = search;
        r.TextDeleteCaseSensitive = caseSensitive;
        r.TextDeleteRegEx = regex;
        r.TextDeleteLineWise = flagA;
        break;
    case 2:
        r.ActionTextInsert = true;
        r.TextInsertText = search;
        r.TextInsertPosition = numberA;
        break;
    case 3:
        r.ActionTextCounter = true;
        r.TextCounterSearchFor = search;
        r.TextCounterStartVal = numberA;
        r.TextCounterIncrement = numberB;
        r.TextCounterIncrementSkip = numberA ^ numberB;
        break;
    case 4:
        r.ActionTextRewrite = true;
        r.TextRewriteXMLSyntaxCharsEncode = flagA;
        r.TextRewriteXMLSyntaxCharsDecode = flagB;
        r.TextRewriteRemoveDoubleSpaces = caseSensitive;
        r.TextRewriteRemoveDoubleLineBreaks = regex;
        break;
    case 5:
        r.ActionTextWriting = true;
        r.TextWritingType = static_cast<rs::TWritingType>(sliceLength % 5);
        r.TextWritingFirstLetterOfEachLineUppercase = flagA;
        break;
    case 6:
        r.ActionTextTransliteration = true;
        r.TextTransliteration = (const int32_t[]) { 9, 100, 101, 259, 843, 9984, -101, numberA }[sliceOffset % 8];
        r.TextTransliterationGenerateMissingLowercaseLetters = flagA;
        r.TextTransliterationGenerateMissingUppercaseLetters = flagB;
        break;
    case 7:
        r.ActionLinesDeleteInLines = true;
        r.LinesDeleteInLinesText = search;
        r.LinesDeleteInLinesTextRegEx = regex;
        r.LinesDeleteInLinesTextCaseSensitive = caseSensitive;
        r.LinesDeleteInLinesLinesOn = flagA;
        r.LinesDeleteInLinesLinesAll = flagB;
        r.SetLinesDeleteInLinesLinesLineNumbers(numbers);
        r.LinesDeleteInLinesContainingTextOn = true;
        r.LinesDeleteInLinesContainingTextSearchText = search;
        r.LinesDeleteInLinesContainingTextRegEx = !regex;
        break;
    case 8:
        r.ActionLinesReplaceInLines = r.LinesReplaceInLinesContainingTextOn = true;
        r.LinesReplaceInLinesSearchFor = search;
        r.LinesReplaceInLinesReplaceWith = "$0" + search;
        r.LinesReplaceInLinesRegEx = regex;
        r.LinesReplaceInLinesCaseSensitive = caseSensitive;
        r.LinesReplaceInLinesLinesOn = flagA;
        r.SetLinesReplaceInLinesLinesLineNumbers(numbers);
        r.LinesReplaceInLinesContainingTextSearchText = search;
        r.LinesReplaceInLinesContainingTextMatchWholeLine = flagB;
        break;
    case 9:
        r.ActionLinesTrim = true;
        r.LinesTrimLeftAllLines = flagA;
        r.LinesTrimRightAllLines = flagB;
        r.SetLinesTrimLeftLineNumbers(numbers);
        r.SetLinesTrimRightLineNumbers(numbers);
        break;
    case 10:
        r.ActionLinesInsert = r.LinesInsertLinesOn = true;
        r.LinesInsertText = search;
        r.LinesInsertPosition = numberA;
        r.LinesInsertLinesAll = flagA;
        r.SetLinesInsertLinesLineNumbers(numbers);
        break;
    case 11:
        r.ActionLinesPrepend = r.ActionLinesAppend = true;
        r.LinesPrependLinesOn = r.LinesAppendLinesContainingTextOn = true;
        r.LinesPrependText = search;
        r.LinesAppendText = search;
        r.SetLinesPrependLinesLineNumbers(numbers);
        r.LinesAppendLinesContainingTextSearchText = search;
        r.LinesAppendLinesContainingTextRegEx = regex;
        break;
    case 12:
        r.ActionLinesDeleteLines = true;
        r.LinesDeleteLinesLineNumbersOn = flagA;
        r.SetLinesDeleteLinesLineNumbersBegin(numbers);
        r.SetLinesDeleteLinesLineNumbersEnd(numbers);
        r.LinesDeleteLinesLineNumbersAfter = numberB;
        r.LinesDeleteLinesLengthOn = flagB;
        r.LinesDeleteLinesLengthMoreCharsThan = numberA;
        r.LinesDeleteLinesLengthLessCharsThan = numberB;
        r.LinesDeleteLinesContentOn = caseSensitive;
        r.LinesDeleteLinesContentBefore = search;
        r.LinesDeleteLinesContentAfter = search;
        r.LinesDeleteLinesContainingTextOn = regex;
        r.LinesDeleteLinesContainingTextSearchText = search;
        r.LinesDeleteLinesContainingTextRegEx = flagB;
        r.LinesDeleteLinesContainingTextBegin = flagA;
        r.LinesDeleteLinesDouble = true;
        r.LinesDeleteLinesEmpty = r.LinesDeleteLinesWhitespace = !flagA;
        break;
    case 13:
        r.ActionLinesLineBreaks = true;
        r.LinesLineBreaksRemove = flagA;
        r.LinesLineBreaksRemoveReplaceWithSpace = flagB;
        r.LinesLineBreaksInsert = true;
        r.LinesLineBreaksInsertAfter = numberA;
        break;
    case 14:
        r.ActionLinesSort = true;
        r.LinesSortMode = 1 + (sliceLength & 1);
        r.LinesSortIgnoreWhitespace = flagA;
        r.LinesSortFromActive = flagB;
        r.LinesSortFrom = regex ? std::to_string(numberA) : search;
        break;
    default:
        r.ActionLinesLineNumbers = true;
        r.LinesLineNumbersStart = numberA;
        r.LinesLineNumbersInterval = numberB;
        r.ActionTextTrim = r.TextTrimLeft = r.TextTrimRight = true;
        break;
    }
    Require(r.Process());
    Require(r.SetTextModel(rs::kTextModelPlain));
    const std::string& result = r.Text;

    switch (step % 16) {
    case 0:
        if (search.empty())
            Require(result == text);
        break;
    case 12:
        Require(result.empty() || LineCount(result) <= LineCount(text));
        break;
    case 14: {
        std::string before = text;
        std::string after = result;
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        Require(before == after);
        break;
    }
    case 15: {
        // Numbering pads the front; the end is that of the trimmed text, unless nothing was left.
        const bool allBlank
            = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; });
        Require(allBlank || static_cast<unsigned char>(result.back()) > 32);
        break;
    }
    default:
        break;
    }
    return 0;
}
