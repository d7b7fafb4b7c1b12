// The converter's whole-text steps (replace, delete, trim, insert, prepend, append, counter,
// rewrite, writing and transliteration), its placeholders, and the file join and split.
//
// Every replace goes on searching after the text it has just put in: what a step writes is never
// searched again by the same step. So a counter whose marker occurs in the numbers it writes ("-"
// once the values turn negative) ends, and a replacement that holds its search text is not replaced
// once more. Each step builds its result in one pass over the text.
#include "textengine/KVLRewriterObjects.h"

#include "platform/Ascii.h"
#include "platform/HeldFolders.h"
#include "platform/Integers.h"
#include "textengine/HtmlTextFunctions.h"
#include "textengine/KVLCharUtils.h"
#include "textengine/KVLRegExprEngine.h"
#include "textengine/KVLRegExprHelpers.h"
#include "textengine/KVLRewriterObjectsText.h"
#include "textengine/TransliterationTables.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <sys/stat.h>
#include <sys/time.h>

namespace rs {

namespace {

    // The local date and time now, for the date placeholders when no clock is given.
    TDateTime LocalNow()
    {
        timeval now {};
        gettimeofday(&now, nullptr);
        const time_t seconds = now.tv_sec;
        tm local {};
        if (localtime_r(&seconds, &local) == nullptr)
            return 0;
        const std::optional<TDateTime> day = TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        const std::optional<TDateTime> time = TryEncodeTime(
            local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), static_cast<int32_t>(now.tv_usec / 1000));
        return day && time ? ComposeDateTime(*day, *time) : TDateTime(0);
    }

    // The decimal form of a 64-bit value, so that sums of 32-bit settings never overflow.
    std::string Decimal(int64_t value) { return std::to_string(value); }

} // namespace

// ---- Whole-text steps ----

void TRewriterObj::DoTextReplace()
{
    if (TextReplaceSearchFor.empty() || !SetTextModel(kTextModelPlain))
        return;
    const TTextReplacer replacer(TextReplaceCaseSensitive, TextReplaceRegEx);
    if (!TextReplaceLineWiseSearch && !TextReplaceLineWiseReplace) {
        replacer.ReplaceAll(Text, TextReplaceSearchFor, TextReplaceReplaceWith);
        return;
    }
    TStrArray searchLines;
    TStrArray replaceLines;
    if (TextReplaceLineWiseSearch)
        SplitAtDetectedLineBreak(searchLines, TextReplaceSearchFor);
    if (TextReplaceLineWiseReplace)
        SplitAtDetectedLineBreak(replaceLines, TextReplaceReplaceWith);
    if (TextReplaceLineWiseSearch && TextReplaceLineWiseReplace) {
        // Pairs of lines; the extra lines of the longer text are not used.
        const size_t pairs = std::min(searchLines.size(), replaceLines.size());
        for (size_t i = 0; i < pairs; ++i) {
            if (!searchLines[i].empty())
                replacer.ReplaceAll(Text, searchLines[i], replaceLines[i]);
        }
    } else if (TextReplaceLineWiseSearch) {
        for (const std::string& line : searchLines) {
            if (!line.empty())
                replacer.ReplaceAll(Text, line, TextReplaceReplaceWith);
        }
    } else {
        // Successive occurrences receive successive replacement lines.
        replacer.ReplaceInTurn(Text, TextReplaceSearchFor, replaceLines);
    }
}

void TRewriterObj::DoTextDelete()
{
    if (TextDeleteText.empty() || !SetTextModel(kTextModelPlain))
        return;
    const TTextReplacer replacer(TextDeleteCaseSensitive, TextDeleteRegEx);
    if (!TextDeleteLineWise) {
        replacer.ReplaceAll(Text, TextDeleteText, std::string());
        return;
    }
    TStrArray lines;
    SplitAtDetectedLineBreak(lines, TextDeleteText);
    for (const std::string& line : lines) {
        if (!line.empty())
            replacer.ReplaceAll(Text, line, std::string());
    }
}

void TRewriterObj::DoTextTrim()
{
    if (!SetTextModel(kTextModelPlain))
        return;
    TrimBlanks(Text, TextTrimLeft, TextTrimRight);
}

void TRewriterObj::DoTextInsert()
{
    if (TextInsertText.empty() || TextInsertPosition == 0 || !SetTextModel(kTextModelPlain))
        return;
    InsertAtCodePoint(Text, TextInsertText, TextInsertPosition);
}

void TRewriterObj::DoTextPrepend()
{
    if (!SetTextModel(kTextModelPlain))
        return;
    Text.insert(0, TextPrependText);
}

void TRewriterObj::DoTextAppend()
{
    if (!SetTextModel(kTextModelPlain))
        return;
    Text += TextAppendText;
}

void TRewriterObj::DoTextCounter()
{
    // A marker that is itself a number would be matched by the numbers written.
    const std::string& marker = TextCounterSearchFor;
    if (marker.empty() || IsValidInteger(marker) || !SetTextModel(kTextModelPlain))
        return;
    size_t hit = Text.find(marker);
    if (hit == std::string::npos)
        return;
    // A skip of 0 would test every count for being a multiple of 0; it counts as 1, as a negative
    // skip counts as its absolute value. The value wraps around at the 32-bit limits.
    const int64_t skip = std::max<int64_t>(std::llabs(static_cast<int64_t>(TextCounterIncrementSkip)), 1);
    int32_t value = TextCounterStartVal;
    int64_t n = 1;
    std::string result;
    result.reserve(Text.size());
    size_t copied = 0;
    while (hit != std::string::npos) {
        result.append(Text, copied, hit - copied);
        result += Decimal(value);
        copied = hit + marker.size();
        if (n % skip == 0)
            value = static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(TextCounterIncrement));
        ++n;
        // The search goes on after the number just written.
        hit = Text.find(marker, copied);
    }
    result.append(Text, copied, std::string::npos);
    Text.swap(result);
}

void TRewriterObj::DoTextRewrite()
{
    if (!SetTextModel(kTextModelPlain))
        return;
    if (TextRewriteUrlDecode)
        Text = UrlDecode(Text, cpUTF8);
    if (TextRewriteNamedCharsEncode)
        Text = NamedCharsEncode(Text);
    if (TextRewriteSeparateCamelCase)
        Text = SplitAtCapitals(Text, " ");
    if (TextRewriteDiacriticsToAlternative)
        Text = TransliterateUmlauts(Text, true);
    if (TextRewriteDiacriticsToLetters)
        Text = FoldAccents(Text);
    if (TextRewriteXMLSyntaxCharsEncode) {
        // The ampersand first, so that the references written here are not encoded again.
        static const std::pair<const char*, const char*> kEncode[]
            = { { "&", "&amp;" }, { "<", "&lt;" }, { ">", "&gt;" }, { "'", "&apos;" }, { "\"", "&quot;" } };
        for (const auto& [from, to] : kEncode)
            FastReplaceAllInPlace(Text, from, to);
    }
    if (TextRewriteXMLSyntaxCharsDecode && Text.find('&') != std::string::npos) {
        // The ampersand last, so that each reference is decoded once: "&amp;lt;" gives "&lt;".
        static const std::pair<const char*, const char*> kDecode[]
            = { { "&lt;", "<" }, { "&gt;", ">" }, { "&apos;", "'" }, { "&quot;", "\"" }, { "&amp;", "&" } };
        for (const auto& [from, to] : kDecode)
            FastReplaceAllInPlace(Text, from, to);
    }
    if (TextRewriteUrlEncode)
        Text = UrlEncode(Text);
    if (TextRewriteNamedCharsDecode)
        Text = NamedCharsDecode(Text);
    if (TextRewriteRemoveTags)
        Text = RemoveTags(Text);
    if (TextRewriteRemoveDoubleTabs || TextRewriteRemoveDoubleLineBreaks)
        Text = CollapseWhitespace(
            Text, TextRewriteRemoveDoubleLineBreaks, TextRewriteRemoveDoubleSpaces, TextRewriteRemoveDoubleTabs);
    else if (TextRewriteRemoveDoubleSpaces)
        Text = ReduceSpaces(Text);
}

void TRewriterObj::DoTextWriting()
{
    if (TextWritingType != wtKeep && SetTextModel(kTextModelPlain))
        Text = ApplyWritingType(Text, TextWritingType);
    // Upper-case types already begin every word, and so every line, with a capital.
    if (TextWritingFirstLetterOfEachLineUppercase && TextWritingType != wtUppercase
        && TextWritingType != wtUppercaseWords && SetTextModel(kTextModelLines)) {
        for (std::string& line : Lines)
            line = UppercaseFirstLetter(line);
    }
}

void TRewriterObj::DoTextTransliteration()
{
    if (TextTransliteration == 0 || !SetTextModel(kTextModelPlain))
        return;
    TStrStrArray pairs;
    GetTransliterationTable(TextTransliteration, TextTransliterationReverse, pairs);
    if (std::llabs(static_cast<int64_t>(TextTransliteration)) == 9984)
        Text = UTF8LowerCase(Text);
    if (TextTransliterationReplaceDiacritics)
        Text = TransliterateUmlauts(Text, true);
    if (TextTransliterationRemoveDiacritics)
        Text = FoldAccents(Text);
    if (TextTransliterationGenerateMissingLowercaseLetters || TextTransliterationGenerateMissingUppercaseLetters) {
        TStrStrArray extended;
        AddCaseVariants(TextTransliterationGenerateMissingLowercaseLetters,
            TextTransliterationGenerateMissingUppercaseLetters, extended, pairs);
        pairs.swap(extended);
    }
    // Pair after pair, in table order, each on the text itself: a pair that does not occur costs
    // one search and no copy.
    for (const auto& [source, target] : pairs) {
        if (!source.empty())
            FastReplaceAllInPlace(Text, source, target);
    }
}

// ---- Placeholders ----

void TRewriterObj::ReplacePlaceholders()
{
    if (!SetTextModel(kTextModelPlain) || Text.find('%') == std::string::npos)
        return;
    Text = ResolvePlaceholders(Text);
}

std::string TRewriterObj::ResolvePlaceholders(const std::string& text) const
{
    if (text.find('%') == std::string::npos)
        return text;
    // Every placeholder is filled in one pass over the text as written, so a value put in (a file
    // name holding "%num%", say) is never read as a placeholder. Each placeholder runs from a "%" to
    // the next one; the kinds are tried on that piece alone, dates first, then the file path, the
    // number and the file count. Which number and count placeholders take part is decided on the
    // whole text: only those written in lower case somewhere in it, though every letter case of
    // them is then filled.
    const TDateTime now = PlaceholderClock ? PlaceholderClock() : LocalNow();
    const bool numbers = text.find("num%") != std::string::npos;
    const bool count = text.find("%abs%") != std::string::npos;
    const std::string countValue = Decimal(FileCount);
    const auto matchAt = [&](std::string_view pattern, size_t pos) -> std::optional<TPlaceholderMatch> {
        const size_t close = pattern.find('%', pos + 1);
        if (close == std::string_view::npos)
            return std::nullopt;
        const std::string_view piece = pattern.substr(pos, close + 1 - pos);
        const auto filled = [&](std::string value) { return std::optional(TPlaceholderMatch { piece.size(), value }); };
        // A piece is a placeholder of a kind when that kind fills it; a value that happens to equal
        // the placeholder gives the same text either way.
        if (std::string value = ReplaceDatePlaceholders(piece, now); value != piece)
            return filled(std::move(value));
        if (std::string value = ReplaceFileNamePlaceholders(piece, FileName); value != piece)
            return filled(std::move(value));
        if (numbers) {
            const std::string lower = AsciiLowerCase(piece);
            if (text.find(lower) != std::string::npos)
                if (std::string value = ReplaceNumberPlaceholders(lower, FileNumber); value != lower)
                    return filled(std::move(value));
        }
        if (count) {
            std::string value(piece);
            ReplaceAllIgnoringCase(value, "%abs%", countValue);
            if (value == countValue)
                return filled(std::move(value));
        }
        return std::nullopt;
    };
    return *FillPlaceholdersInOnePass(text, matchAt);
}

// ---- File join ----

void TRewriterObj::FileJoinAppend(std::string text)
{
    if (!SetTextModel(kTextModelPlain))
        return;
    TrimBlanks(text, FileJoinTrimBegin, FileJoinTrimEnd);
    if (FileJoinActionsBefore) {
        // The steps run on the piece alone; the text joined so far waits aside.
        std::string joined = std::move(Text);
        Text = std::move(text);
        if (!Process())
            m_joinStepsFailed = true;
        SetTextModel(kTextModelPlain);
        text = std::move(Text);
        Text = std::move(joined);
    }
    if (!Text.empty()) {
        if (FileJoinBetweenLinebreak)
            Text += GetLineBreakCharsWrite();
        if (FileJoinBetweenText)
            Text += FileJoinBetweenTextVal;
    }
    Text += text;
}

// ---- File split ----

std::vector<std::pair<std::string, std::string>> TRewriterObj::FileSplitPieces(const std::string& fileName)
{
    std::vector<std::pair<std::string, std::string>> result;
    SetTextModel(kTextModelPlain);
    if (FileSplitText.empty()) {
        result.emplace_back(fileName, Text);
        return result;
    }
    TStrArray pieces;
    if (FileSplitRegex) {
        RegExprSplit(pieces, FileSplitText, Text, FileSplitKeepTextBegin, FileSplitKeepTextEnd);
    } else {
        Explode(pieces, FileSplitText, Text);
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (FileSplitKeepTextBegin && i > 0)
                pieces[i].insert(0, FileSplitText);
            if (FileSplitKeepTextEnd && i + 1 < pieces.size())
                pieces[i] += FileSplitText;
        }
    }
    int64_t number = 1;
    for (std::string& piece : pieces) {
        TrimBlanks(piece, FileSplitTrimBegin, FileSplitTrimEnd);
        // A skipped piece takes no number.
        if (FileSplitMinChars > 0 && CodePointCount(piece) < static_cast<size_t>(FileSplitMinChars))
            continue;
        result.emplace_back(NumberedFileName(fileName, Decimal(number)), std::move(piece));
        ++number;
    }
    return result;
}

bool TRewriterObj::FileSplitPiecesMayBeWritten(const std::vector<std::pair<std::string, std::string>>& pieces)
{
    bool existing = false;
    for (const auto& piece : pieces) {
        // During a run each name is looked at in its held folder, where the piece is then written.
        struct stat info
        {
        };
        if (!StatHeld(piece.first, info)) {
            if (errno == ENOENT || errno == ENOTDIR)
                continue;
            // A name that cannot be looked at may hold a folder or a link.
            return false;
        }
        // A folder cannot be replaced by a piece, and a piece written through a link would land in a
        // file outside the chosen names.
        if (!S_ISREG(info.st_mode))
            return false;
        existing = true;
    }
    return !existing || (OnAskOverwrite && OnAskOverwrite());
}

bool TRewriterObj::SaveToFileSplit(const std::string& fileName, CodePageId codePage, bool writeBom)
{
    // A split whose search was given up found no separator, so its one piece would be the whole text.
    const uint64_t givenUpBefore = RegExprSearchesGivenUp();
    const auto pieces = FileSplitPieces(fileName);
    if (RegExprSearchesGivenUp() != givenUpBefore || !FileSplitPiecesMayBeWritten(pieces))
        return false;
    bool result = true;
    for (const auto& [name, piece] : pieces) {
        // After the first failed write no further piece is written.
        if (result)
            result = WriteTextFile(piece, name, codePage, writeBom);
    }
    return result;
}

} // namespace rs
