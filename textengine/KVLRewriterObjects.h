// The file converter: TRewriterObj loads one text file into a UTF-8 working text (noting the
// encoding, BOM and line-break style it was found in), runs the rewriting steps in their fixed order
// and writes the result in the chosen encoding, with or without BOM, returning a FileStatus. It
// carries every rewriting setting with its default, and joins several files into one or splits one
// text into several files. While the steps run the text is plain text, a list of lines, a CSV table
// or a markup tree, as each step needs. The converter's action-list dialect, TRewriterActionList,
// lives here too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/KVLBasic.h"
#include "platform/ChangeCheck.h"
#include "textengine/KVLActionListObjetcs.h"
#include "textengine/KVLRewriterObjectsStatus.h"
#include "textengine/KVLTextFiles.h"
#include "textengine/KVLTypes.h"

namespace rs {

class TDocCSV;
class TDocDOM;
class TFileReader;
class TFileWriteGroup;
struct TRewriterStreamBuffers;

// The converter's dialect: the sixteen keywords from REPLACE (id 1) to TRIM_IN_CSV (id 16).
class TRewriterActionList : public TBaseActionList
{
public:
    TRewriterActionList();
};

// A number-list setting: the text as it was set and the integer list read from it.
struct TRewriterNumberList
{
    std::string Text;
    TIntArray List;
    // The same numbers as intervals (for the sorted, unique kinds), which hold any range whole.
    TIntRanges Ranges;
    // False when the text's ranges held more numbers than List may; List then stops at the cap.
    bool Complete = true;
};

// How a number-list setting reads its text: line numbers as written, sorted and unique; CSV columns
// and rows 0-based, sorted and unique; a CSV column order 0-based with order and repeats kept.
enum TRewriterNumberListKind { nlkLineNumbers, nlkCSVIndexes, nlkCSVOrder };

// The values of the converter's unsigned encoding and line-break settings, in the settings' own
// type, so that a setting compares with them as it is.
inline constexpr uint32_t kRewriterCodePageAuto = cpAuto; // CodePageRead: decode with the detected id
inline constexpr uint32_t kRewriterCodePageKeep = cpKeep; // CodePageWrite: write with the id read with
inline constexpr uint32_t kRewriterLineBreakAuto = lbAuto; // LineBreakRead: split at the detected break
inline constexpr uint32_t kRewriterLineBreakKeep = lbKeep; // LineBreakWrite: keep the text's breaks
// The BomOption, the value of CodePageWriteBOM: write a mark (0 does too), write none, or write one
// exactly when the loaded file had one.
inline constexpr uint32_t kBomOptionWrite = 1;
inline constexpr uint32_t kBomOptionOmit = 2;
inline constexpr uint32_t kBomOptionKeep = 3;
// The forms of the working text (TextModel).
inline constexpr uint8_t kTextModelPlain = 1;
inline constexpr uint8_t kTextModelLines = 2;
inline constexpr uint8_t kTextModelCSV = 3;
inline constexpr uint8_t kTextModelDOM = 4;
// The reasons FailureReason gives.
inline constexpr const char* kReasonUnmappable = "a character cannot be written in the target encoding";
inline constexpr const char* kReasonSourceChanged = "the file changed while it was read";
inline constexpr const char* kReasonSearchGaveUp = "a search ran out of steps";
inline constexpr const char* kReasonUndecodable = "the file cannot be decoded without loss";
// Why encoding the text for the target lost part of it. Every target encoding the writer has takes
// its characters from valid UTF-8; a text that is none holds bytes of a source read as UTF-8 that is
// no UTF-8, which no target can be given without a guess: that file cannot be decoded without loss.
// Only a valid text has a character that the target cannot hold, and the reason names the first such
// character, its line and the target encoding ("the character U+65E5 (line 1) cannot be written in
// windows-1252"), so that the user can find it. Where it is the line break written (lineBreak, its
// characters in UTF-8: NEL, LS or PS for a single-byte page), the reason names that break instead,
// since the break is the user's own choice. Lines are counted by lineBreak, the break the text is
// written with; linesBefore is the number of them in the text written before this one (a piece of a
// longer text). The character is looked for only here, once encoding has failed, so that a save that
// succeeds pays nothing for it.
[[nodiscard]] std::string EncodingLossReason(
    std::string_view text, CodePageId target, std::string_view lineBreak, uint64_t linesBefore = 0);
// Why a file read in the encoding named is refused where it starts with the byte-order mark of
// another form (see ForeignByteOrderMark): the mark says which.
[[nodiscard]] std::string ForeignMarkReason(CodePageId mark, CodePageId named);
// DetectedCodePage before any load: a number that names no encoding.
inline constexpr CodePageId kNoDetectedCodePage = 4;

class TRewriterObj
{
public:
    TRewriterObj();
    virtual ~TRewriterObj();

    TRewriterObj(const TRewriterObj&) = delete;
    TRewriterObj& operator=(const TRewriterObj&) = delete;

    // Reads the file into LoadedText and Text, noting what detection found. False when the file does
    // not exist (nothing changes then); a file that exists but cannot be read, or whose path may not
    // be searched, raises EFileError.
    [[nodiscard]] bool LoadFromFile(const std::string& fileName);
    // The same for a file opened already (fileName its path), read from its start: gives what was
    // read, with the checksum of its bytes, for the check that the source is still as it was read
    // when the result replaces anything. A file that cannot be read raises EFileError.
    [[nodiscard]] TReadState LoadFromOpenedFile(TFileReader& file, const std::string& fileName);
    // Runs Process and writes Text to the file: convStatusChanged, convStatusNotChanged,
    // convStatusProcessingFailed (also when the target encoding cannot hold the text, when the source
    // could not be decoded without replacing or dropping part of it, and when the target encoding has
    // no encoder), convStatusSavingFailed when the target could not be created, convStatusFileExists
    // when a piece of the file split would replace a file it may not. An error while writing raises
    // EFileError.
    [[nodiscard]] TConversionStatus SaveToFile(const std::string& fileName);
    // Moves the working text between plain text (1), lines (2), the CSV table (3) and the markup tree
    // (4), through plain text. False, with the text left in the model it was in, for a model outside
    // 1-4 (asked for or current) and for a CSV text whose padded table would pass the document's
    // size bound. A switch into the tree always lands there, and gives False when the text gave the
    // tree nothing at all (no element and no text run): the markup steps then find nothing to do.
    bool SetTextModel(uint8_t model);
    // Replaces the breaks at which the text is split by those it is written with.
    void ConvertLineBreaks();
    [[nodiscard]] std::string GetLineBreakCharsRead() const;
    [[nodiscard]] std::string GetLineBreakCharsWrite() const;
    // Runs every switched-on step in the fixed order; False when a CSV step could not take the text
    // into the table because of its size (that step and those after it that need the table did
    // nothing), and when a step that needs a number list written out was given ranges wider than
    // such a list may hold.
    [[nodiscard]] bool Process();
    // Converts one file the way the conversion driver and batch mode do: loads sourceName and saves
    // to targetName with the results of LoadFromFile and SaveToFile (convStatusLoadingFailed when the
    // source is missing or cannot be read, also when it changes while it is read or before its
    // result replaces anything; convStatusSavingFailed when an error stops the writing).
    // When no step but the line-break conversion is on, the file is streamed through in pieces of
    // bounded size instead of being held whole: same bytes, same result, LoadedText and Text are left
    // empty. With a group a streamed file's new content waits in its temporary file and the group
    // renames it at its Commit (tag comes back with the file's result there, which tells a source
    // changed since it was read apart); without one, and on the whole-text path, it is in place on
    // return.
    // With RefuseBinary a source with binary content (what IsBinaryFileBounded finds) gives
    // convStatusProcessingFailed and FoundBinary, whatever else would fail on it, and nothing is
    // written. The streamed file is tested on the text it is converted from, so that it is read
    // once; where that text cannot answer for the whole file, the file is tested apart as well.
    [[nodiscard]] TConversionStatus ConvertFile(const std::string& sourceName, const std::string& targetName,
        TFileWriteGroup* group = nullptr, uint64_t tag = 0);

    // ---- Whole-text steps (plain-text model) ----
    void DoTextReplace();
    void DoTextDelete();
    void DoTextTrim();
    void DoTextInsert();
    void DoTextPrepend();
    void DoTextAppend();
    void DoTextCounter();
    void DoTextRewrite();
    void DoTextWriting();
    void DoTextTransliteration();

    // ---- Line steps (lines model) ----
    void DoLinesDeleteInLines();
    void DoLinesReplaceLines();
    void DoLinesReplaceInLines();
    void DoLinesTrim();
    void DoLinesInsert();
    void DoLinesPrependAppend();
    void DoLinesDeleteLines();
    void DoLinesLineBreaks();
    void DoLinesSort();
    void DoLinesLineNumbers();
    // The index of the first line holding the text (exact), -1 when none does, the text is empty or
    // the lines model cannot be had.
    [[nodiscard]] int32_t FindLineContaining(const std::string& text);

    // ---- CSV steps (table model) ----
    void DoCSVReadPreparation();
    void DoCSVReplace();
    void DoCSVDeleteText();
    void DoCSVTrim();
    void DoCSVWriting();
    void DoCSVCalculations();
    void DoCSVInsert();
    void DoCSVPrepend();
    void DoCSVAppend();
    void DoCSVDeleteColumns();
    void DoCSVChangeColumnOrder();
    void DoCSVWritePreparation();

    // ---- Markup steps (tree model) ----
    void DoXMLRemoveNodes();
    void DoXMLRemoveAttributes();

    // ---- Action lists ----
    // Applies the list's actions to the text in list order, each in the text model it names; an
    // action whose model cannot be had is skipped.
    void RunActionList(const TRewriterActionList& list);

    // ---- Placeholders, file join and file split ----
    // Fills the placeholders of Text when it holds a "%".
    void ReplacePlaceholders();
    // The text with its date, file-name, number and file-count placeholders filled.
    [[nodiscard]] std::string ResolvePlaceholders(const std::string& text) const;
    // Adds the text of one more file to the joined text.
    void FileJoinAppend(std::string text);
    // Writes Text cut at FileSplitText as numbered files; True when every file written succeeded.
    // Pieces that may not replace what stands at their names (FileSplitPiecesMayBeWritten) are not
    // written at all, which gives False.
    [[nodiscard]] bool SaveToFileSplit(const std::string& fileName, CodePageId codePage, bool writeBom);
    // The pieces SaveToFileSplit writes, each with the name it is written to.
    [[nodiscard]] std::vector<std::pair<std::string, std::string>> FileSplitPieces(const std::string& fileName);
    // Whether every piece may be written: no name holds a folder, a link or anything else but a
    // regular file, and when regular files stand at some of the names, OnAskOverwrite allowed
    // replacing them (asked once). The names are all decided before the first piece is written.
    [[nodiscard]] bool FileSplitPiecesMayBeWritten(const std::vector<std::pair<std::string, std::string>>& pieces);
    // Asked when a conversion would replace existing files other than its target (the pieces of the
    // file split); True allows it. Unset: no such file is replaced.
    std::function<bool()> OnAskOverwrite;
    // The moment the date and time placeholders stand for; empty: the local time when they are filled.
    std::function<TDateTime()> PlaceholderClock;

    // ---- The working text ----
    std::string LoadedText;
    std::string Text;
    TStrArray Lines;
    // The text as a markup tree (model 4) and as a table (model 3); a switch into a model refills
    // its document, which otherwise keeps what it last held. A tree handed out may be changed, so
    // it is written back when the text leaves the tree.
    [[nodiscard]] TDocDOM& DocDOM()
    {
        m_docDOMChanged = true;
        return *m_docDOM;
    }
    [[nodiscard]] TDocCSV& DocCSV() { return *m_docCSV; }
    uint8_t TextModel = kTextModelPlain;

    // ---- Encoding, line breaks and saving ----
    std::string FileName;
    // Why the last ConvertFile failed, where the engine knows it ("" otherwise).
    std::string FailureReason;
    // Whether ConvertFile refuses a source with binary content, and whether the last one did.
    bool RefuseBinary = false;
    bool FoundBinary = false;
    // The source of the last ConvertFile as the check just before its result took the target's
    // name found it, still as it was read; nothing where no result took its name, or where it
    // waits in a group, whose commit tells it (TFileWriteGroup::TCommitted::source).
    std::optional<TSourceAtCommit> SourceAtCommit;
    int32_t FileNumber = 1;
    int32_t FileCount = 1;
    CodePageId DetectedCodePage = kNoDetectedCodePage;
    LineBreakId DetectedLineBreak = 0;
    uint32_t CodePageRead = kRewriterCodePageAuto;
    uint32_t CodePageWrite = kRewriterCodePageKeep;
    uint32_t CodePageWriteBOM = kBomOptionKeep;
    bool DetectedBOM = false;
    uint32_t LineBreakRead = kRewriterLineBreakAuto;
    uint32_t LineBreakWrite = kRewriterLineBreakKeep;
    bool SaveOnlyIfChanged = false;

    // ---- CSV table form ----
    bool CSVReadPreparation = false;
    bool CSVWritePreparation = false;
    std::string CSVSeparatorFieldsRead;
    std::string CSVSeparatorFieldsWrite;
    std::string CSVSeparatorLinesRead = "\r\n";
    std::string CSVSeparatorLinesWrite = "\r\n";
    std::string CSVQuoteCharRead = "\"";
    std::string CSVQuoteCharWrite = "\"";
    bool CSVQuoteOnlyIfNecessary = true;
    bool CSVShortenedDataSetRead = false;
    bool CSVShortenedDataSetWrite = false;

    // ---- Whole-text switches ----
    bool ActionTextReplace = false;
    bool ActionTextDelete = false;
    bool ActionTextTrim = false;
    bool ActionTextInsert = false;
    bool ActionTextPrepend = false;
    bool ActionTextAppend = false;
    bool ActionTextCounter = false;
    bool ActionTextRewrite = false;
    bool ActionTextWriting = false;
    bool ActionTextTransliteration = false;
    // Stored and returned, read by no step.
    bool ActionTextDynamicInsertions = false;

    // ---- Whole-text parameters ----
    std::string TextReplaceSearchFor;
    std::string TextReplaceReplaceWith;
    bool TextReplaceCaseSensitive = true;
    bool TextReplaceRegEx = false;
    bool TextReplaceLineWiseSearch = false;
    bool TextReplaceLineWiseReplace = false;
    std::string TextDeleteText;
    bool TextDeleteCaseSensitive = true;
    bool TextDeleteRegEx = false;
    bool TextDeleteLineWise = false;
    bool TextTrimLeft = false;
    bool TextTrimRight = false;
    std::string TextPrependText;
    std::string TextAppendText;
    std::string TextInsertText;
    int32_t TextInsertPosition = 0;
    std::string TextCounterSearchFor = "%c%";
    int32_t TextCounterStartVal = 1;
    int32_t TextCounterIncrement = 1;
    int32_t TextCounterIncrementSkip = 1;
    TWritingType TextWritingType = wtKeep;
    bool TextWritingFirstLetterOfEachLineUppercase = false;
    bool TextRewriteUrlDecode = false;
    bool TextRewriteNamedCharsEncode = false;
    bool TextRewriteSeparateCamelCase = false;
    bool TextRewriteDiacriticsToAlternative = false;
    bool TextRewriteDiacriticsToLetters = false;
    bool TextRewriteXMLSyntaxCharsEncode = false;
    bool TextRewriteXMLSyntaxCharsDecode = false;
    bool TextRewriteUrlEncode = false;
    bool TextRewriteNamedCharsDecode = false;
    bool TextRewriteRemoveTags = false;
    bool TextRewriteRemoveDoubleSpaces = false;
    bool TextRewriteRemoveDoubleTabs = false;
    bool TextRewriteRemoveDoubleLineBreaks = false;
    int32_t TextTransliteration = 0;
    bool TextTransliterationReverse = false;
    bool TextTransliterationGenerateMissingLowercaseLetters = false;
    bool TextTransliterationGenerateMissingUppercaseLetters = false;
    bool TextTransliterationReplaceDiacritics = false;
    bool TextTransliterationRemoveDiacritics = false;

    // ---- Line switches ----
    bool ActionLinesDeleteInLines = false;
    bool ActionLinesReplaceLines = false;
    bool ActionLinesReplaceInLines = false;
    bool ActionLinesTrim = false;
    bool ActionLinesInsert = false;
    bool ActionLinesPrepend = false;
    bool ActionLinesAppend = false;
    bool ActionLinesDeleteLines = false;
    bool ActionLinesLineBreaks = false;
    bool ActionLinesSort = false;
    bool ActionLinesLineNumbers = false;

    // ---- Line parameters: replace lines ----
    bool LinesReplaceLinesLineNumbersOn = false;
    [[nodiscard]] const std::string& LinesReplaceLinesLineNumbers() const
    {
        return m_linesReplaceLinesLineNumbers.Text;
    }
    [[nodiscard]] const TIntArray& LinesReplaceLinesLineNumbersList() const
    {
        return ExpandedList(m_linesReplaceLinesLineNumbers);
    }
    void SetLinesReplaceLinesLineNumbers(std::string_view text)
    {
        SetNumberList(m_linesReplaceLinesLineNumbers, text, nlkLineNumbers);
    }
    bool LinesReplaceLinesLineNumbersAll = false;
    std::string LinesReplaceLinesLineNumbersReplaceWith;
    bool LinesReplaceLinesContainingTextOn = false;
    std::string LinesReplaceLinesContainingTextSearchText;
    bool LinesReplaceLinesContainingTextCaseSensitive = true;
    bool LinesReplaceLinesContainingTextRegEx = false;
    bool LinesReplaceLinesContainingTextMatchWholeLine = false;
    std::string LinesReplaceLinesContainingTextReplaceWith;

    // ---- Line parameters: replace in lines ----
    std::string LinesReplaceInLinesSearchFor;
    std::string LinesReplaceInLinesReplaceWith;
    bool LinesReplaceInLinesCaseSensitive = true;
    bool LinesReplaceInLinesRegEx = false;
    bool LinesReplaceInLinesLinesOn = false;
    [[nodiscard]] const std::string& LinesReplaceInLinesLinesLineNumbers() const
    {
        return m_linesReplaceInLinesLinesLineNumbers.Text;
    }
    [[nodiscard]] const TIntArray& LinesReplaceInLinesLinesLineNumbersList() const
    {
        return ExpandedList(m_linesReplaceInLinesLinesLineNumbers);
    }
    void SetLinesReplaceInLinesLinesLineNumbers(std::string_view text)
    {
        SetNumberList(m_linesReplaceInLinesLinesLineNumbers, text, nlkLineNumbers);
    }
    bool LinesReplaceInLinesLinesAll = false;
    bool LinesReplaceInLinesContainingTextOn = false;
    std::string LinesReplaceInLinesContainingTextSearchText;
    bool LinesReplaceInLinesContainingTextCaseSensitive = true;
    bool LinesReplaceInLinesContainingTextRegEx = false;
    bool LinesReplaceInLinesContainingTextMatchWholeLine = false;

    // ---- Line parameters: delete lines ----
    bool LinesDeleteLinesLineNumbersOn = false;
    [[nodiscard]] const std::string& LinesDeleteLinesLineNumbersBegin() const
    {
        return m_linesDeleteLinesLineNumbersBegin.Text;
    }
    [[nodiscard]] const TIntArray& LinesDeleteLinesLineNumbersBeginList() const
    {
        return ExpandedList(m_linesDeleteLinesLineNumbersBegin);
    }
    void SetLinesDeleteLinesLineNumbersBegin(std::string_view text)
    {
        SetNumberList(m_linesDeleteLinesLineNumbersBegin, text, nlkLineNumbers);
    }
    [[nodiscard]] const std::string& LinesDeleteLinesLineNumbersEnd() const
    {
        return m_linesDeleteLinesLineNumbersEnd.Text;
    }
    [[nodiscard]] const TIntArray& LinesDeleteLinesLineNumbersEndList() const
    {
        return ExpandedList(m_linesDeleteLinesLineNumbersEnd);
    }
    void SetLinesDeleteLinesLineNumbersEnd(std::string_view text)
    {
        SetNumberList(m_linesDeleteLinesLineNumbersEnd, text, nlkLineNumbers);
    }
    int32_t LinesDeleteLinesLineNumbersAfter = -1;
    bool LinesDeleteLinesLengthOn = false;
    int32_t LinesDeleteLinesLengthMoreCharsThan = -1;
    int32_t LinesDeleteLinesLengthLessCharsThan = -1;
    bool LinesDeleteLinesContentOn = false;
    std::string LinesDeleteLinesContentAfter;
    std::string LinesDeleteLinesContentBefore;
    bool LinesDeleteLinesContainingTextOn = false;
    std::string LinesDeleteLinesContainingTextSearchText;
    bool LinesDeleteLinesContainingTextCaseSensitive = true;
    bool LinesDeleteLinesContainingTextRegEx = false;
    bool LinesDeleteLinesContainingTextBegin = false;
    bool LinesDeleteLinesContainingTextMatchWholeLine = false;
    bool LinesDeleteLinesContainingTextReverse = false;
    bool LinesDeleteLinesWhitespace = false;
    bool LinesDeleteLinesEmpty = false;
    bool LinesDeleteLinesDouble = false;

    // ---- Line parameters: delete in lines ----
    std::string LinesDeleteInLinesText;
    bool LinesDeleteInLinesTextCaseSensitive = true;
    bool LinesDeleteInLinesTextRegEx = false;
    bool LinesDeleteInLinesLinesOn = false;
    [[nodiscard]] const std::string& LinesDeleteInLinesLinesLineNumbers() const
    {
        return m_linesDeleteInLinesLinesLineNumbers.Text;
    }
    [[nodiscard]] const TIntArray& LinesDeleteInLinesLinesLineNumbersList() const
    {
        return ExpandedList(m_linesDeleteInLinesLinesLineNumbers);
    }
    void SetLinesDeleteInLinesLinesLineNumbers(std::string_view text)
    {
        SetNumberList(m_linesDeleteInLinesLinesLineNumbers, text, nlkLineNumbers);
    }
    bool LinesDeleteInLinesLinesAll = false;
    bool LinesDeleteInLinesContainingTextOn = false;
    std::string LinesDeleteInLinesContainingTextSearchText;
    bool LinesDeleteInLinesContainingTextCaseSensitive = true;
    bool LinesDeleteInLinesContainingTextRegEx = false;
    bool LinesDeleteInLinesContainingTextMatchWholeLine = false;

    // ---- Line parameters: sort ----
    int32_t LinesSortMode = 0;
    bool LinesSortIgnoreWhitespace = true;
    bool LinesSortFromActive = false;
    std::string LinesSortFrom;

    // ---- Line parameters: trim ----
    [[nodiscard]] const std::string& LinesTrimLeftLineNumbers() const { return m_linesTrimLeftLineNumbers.Text; }
    [[nodiscard]] const TIntArray& LinesTrimLeftLineNumbersList() const
    {
        return ExpandedList(m_linesTrimLeftLineNumbers);
    }
    void SetLinesTrimLeftLineNumbers(std::string_view text)
    {
        SetNumberList(m_linesTrimLeftLineNumbers, text, nlkLineNumbers);
    }
    bool LinesTrimLeftAllLines = false;
    [[nodiscard]] const std::string& LinesTrimRightLineNumbers() const { return m_linesTrimRightLineNumbers.Text; }
    [[nodiscard]] const TIntArray& LinesTrimRightLineNumbersList() const
    {
        return ExpandedList(m_linesTrimRightLineNumbers);
    }
    void SetLinesTrimRightLineNumbers(std::string_view text)
    {
        SetNumberList(m_linesTrimRightLineNumbers, text, nlkLineNumbers);
    }
    bool LinesTrimRightAllLines = false;

    // ---- Line parameters: prepend ----
    std::string LinesPrependText;
    bool LinesPrependLinesOn = false;
    [[nodiscard]] const std::string& LinesPrependLinesLineNumbers() const
    {
        return m_linesPrependLinesLineNumbers.Text;
    }
    [[nodiscard]] const TIntArray& LinesPrependLinesLineNumbersList() const
    {
        return ExpandedList(m_linesPrependLinesLineNumbers);
    }
    void SetLinesPrependLinesLineNumbers(std::string_view text)
    {
        SetNumberList(m_linesPrependLinesLineNumbers, text, nlkLineNumbers);
    }
    bool LinesPrependLinesAll = false;
    bool LinesPrependLinesContainingTextOn = false;
    std::string LinesPrependLinesContainingTextSearchText;
    bool LinesPrependLinesContainingTextCaseSensitive = true;
    bool LinesPrependLinesContainingTextRegEx = false;
    bool LinesPrependLinesContainingTextMatchWholeLine = false;

    // ---- Line parameters: append ----
    std::string LinesAppendText;
    bool LinesAppendLinesOn = false;
    [[nodiscard]] const std::string& LinesAppendLinesLineNumbers() const { return m_linesAppendLinesLineNumbers.Text; }
    [[nodiscard]] const TIntArray& LinesAppendLinesLineNumbersList() const
    {
        return ExpandedList(m_linesAppendLinesLineNumbers);
    }
    void SetLinesAppendLinesLineNumbers(std::string_view text)
    {
        SetNumberList(m_linesAppendLinesLineNumbers, text, nlkLineNumbers);
    }
    bool LinesAppendLinesAll = false;
    bool LinesAppendLinesContainingTextOn = false;
    std::string LinesAppendLinesContainingTextSearchText;
    bool LinesAppendLinesContainingTextCaseSensitive = true;
    bool LinesAppendLinesContainingTextRegEx = false;
    bool LinesAppendLinesContainingTextMatchWholeLine = false;

    // ---- Line parameters: insert ----
    std::string LinesInsertText;
    int32_t LinesInsertPosition = 0;
    bool LinesInsertLinesOn = false;
    [[nodiscard]] const std::string& LinesInsertLinesLineNumbers() const { return m_linesInsertLinesLineNumbers.Text; }
    [[nodiscard]] const TIntArray& LinesInsertLinesLineNumbersList() const
    {
        return ExpandedList(m_linesInsertLinesLineNumbers);
    }
    void SetLinesInsertLinesLineNumbers(std::string_view text)
    {
        SetNumberList(m_linesInsertLinesLineNumbers, text, nlkLineNumbers);
    }
    bool LinesInsertLinesAll = false;
    bool LinesInsertLinesContainingTextOn = false;
    std::string LinesInsertLinesContainingTextSearchText;
    bool LinesInsertLinesContainingTextCaseSensitive = true;
    bool LinesInsertLinesContainingTextRegEx = false;
    bool LinesInsertLinesContainingTextMatchWholeLine = false;

    // ---- Line parameters: line numbers and line breaks ----
    int32_t LinesLineNumbersStart = 1;
    int32_t LinesLineNumbersInterval = 5;
    bool LinesLineBreaksRemove = false;
    bool LinesLineBreaksRemoveReplaceWithSpace = true;
    bool LinesLineBreaksInsert = false;
    int32_t LinesLineBreaksInsertAfter = 50;

    // ---- CSV switches ----
    bool ActionCSVReplace = false;
    bool ActionCSVDeleteText = false;
    bool ActionCSVTrim = false;
    bool ActionCSVWriting = false;
    bool ActionCSVCalculations = false;
    bool ActionCSVInsert = false;
    bool ActionCSVPrepend = false;
    bool ActionCSVAppend = false;
    bool ActionCSVDeleteColumns = false;
    bool ActionCSVChangeColumnOrder = false;

    // ---- CSV parameters ----
    std::string CSVReplaceSearchFor;
    std::string CSVReplaceReplaceWith;
    bool CSVReplaceCaseSensitive = true;
    bool CSVReplaceRegEx = false;
    bool CSVReplaceMatchAll = false;
    [[nodiscard]] const std::string& CSVReplaceColumns() const { return m_cSVReplaceColumns.Text; }
    [[nodiscard]] const TIntArray& CSVReplaceColumnsList() const { return ExpandedList(m_cSVReplaceColumns); }
    void SetCSVReplaceColumns(std::string_view text) { SetNumberList(m_cSVReplaceColumns, text, nlkCSVIndexes); }
    bool CSVReplaceColumnsAll = false;
    [[nodiscard]] const std::string& CSVReplaceLines() const { return m_cSVReplaceLines.Text; }
    [[nodiscard]] const TIntArray& CSVReplaceLinesList() const { return ExpandedList(m_cSVReplaceLines); }
    void SetCSVReplaceLines(std::string_view text) { SetNumberList(m_cSVReplaceLines, text, nlkCSVIndexes); }
    bool CSVReplaceLinesAll = false;

    [[nodiscard]] const std::string& CSVDeleteColumns() const { return m_cSVDeleteColumns.Text; }
    [[nodiscard]] const TIntArray& CSVDeleteColumnsList() const { return ExpandedList(m_cSVDeleteColumns); }
    void SetCSVDeleteColumns(std::string_view text) { SetNumberList(m_cSVDeleteColumns, text, nlkCSVIndexes); }
    std::string CSVDeleteText;
    bool CSVDeleteTextCaseSensitive = true;
    bool CSVDeleteTextRegEx = false;
    bool CSVDeleteTextMatchAll = false;
    [[nodiscard]] const std::string& CSVDeleteTextColumns() const { return m_cSVDeleteTextColumns.Text; }
    [[nodiscard]] const TIntArray& CSVDeleteTextColumnsList() const { return ExpandedList(m_cSVDeleteTextColumns); }
    void SetCSVDeleteTextColumns(std::string_view text) { SetNumberList(m_cSVDeleteTextColumns, text, nlkCSVIndexes); }
    bool CSVDeleteTextColumnsAll = false;
    [[nodiscard]] const std::string& CSVDeleteTextLines() const { return m_cSVDeleteTextLines.Text; }
    [[nodiscard]] const TIntArray& CSVDeleteTextLinesList() const { return ExpandedList(m_cSVDeleteTextLines); }
    void SetCSVDeleteTextLines(std::string_view text) { SetNumberList(m_cSVDeleteTextLines, text, nlkCSVIndexes); }
    bool CSVDeleteTextLinesAll = false;

    bool CSVTrimLeft = false;
    [[nodiscard]] const std::string& CSVTrimLeftColumns() const { return m_cSVTrimLeftColumns.Text; }
    [[nodiscard]] const TIntArray& CSVTrimLeftColumnsList() const { return ExpandedList(m_cSVTrimLeftColumns); }
    void SetCSVTrimLeftColumns(std::string_view text) { SetNumberList(m_cSVTrimLeftColumns, text, nlkCSVIndexes); }
    bool CSVTrimLeftColumnsAll = false;
    [[nodiscard]] const std::string& CSVTrimLeftLines() const { return m_cSVTrimLeftLines.Text; }
    [[nodiscard]] const TIntArray& CSVTrimLeftLinesList() const { return ExpandedList(m_cSVTrimLeftLines); }
    void SetCSVTrimLeftLines(std::string_view text) { SetNumberList(m_cSVTrimLeftLines, text, nlkCSVIndexes); }
    bool CSVTrimLeftLinesAll = false;
    bool CSVTrimRight = false;
    [[nodiscard]] const std::string& CSVTrimRightColumns() const { return m_cSVTrimRightColumns.Text; }
    [[nodiscard]] const TIntArray& CSVTrimRightColumnsList() const { return ExpandedList(m_cSVTrimRightColumns); }
    void SetCSVTrimRightColumns(std::string_view text) { SetNumberList(m_cSVTrimRightColumns, text, nlkCSVIndexes); }
    bool CSVTrimRightColumnsAll = false;
    [[nodiscard]] const std::string& CSVTrimRightLines() const { return m_cSVTrimRightLines.Text; }
    [[nodiscard]] const TIntArray& CSVTrimRightLinesList() const { return ExpandedList(m_cSVTrimRightLines); }
    void SetCSVTrimRightLines(std::string_view text) { SetNumberList(m_cSVTrimRightLines, text, nlkCSVIndexes); }
    bool CSVTrimRightLinesAll = false;

    std::string CSVPrependText;
    [[nodiscard]] const std::string& CSVPrependColumns() const { return m_cSVPrependColumns.Text; }
    [[nodiscard]] const TIntArray& CSVPrependColumnsList() const { return ExpandedList(m_cSVPrependColumns); }
    void SetCSVPrependColumns(std::string_view text) { SetNumberList(m_cSVPrependColumns, text, nlkCSVIndexes); }
    bool CSVPrependColumnsAll = false;
    [[nodiscard]] const std::string& CSVPrependLines() const { return m_cSVPrependLines.Text; }
    [[nodiscard]] const TIntArray& CSVPrependLinesList() const { return ExpandedList(m_cSVPrependLines); }
    void SetCSVPrependLines(std::string_view text) { SetNumberList(m_cSVPrependLines, text, nlkCSVIndexes); }
    bool CSVPrependLinesAll = false;

    std::string CSVAppendText;
    [[nodiscard]] const std::string& CSVAppendColumns() const { return m_cSVAppendColumns.Text; }
    [[nodiscard]] const TIntArray& CSVAppendColumnsList() const { return ExpandedList(m_cSVAppendColumns); }
    void SetCSVAppendColumns(std::string_view text) { SetNumberList(m_cSVAppendColumns, text, nlkCSVIndexes); }
    bool CSVAppendColumnsAll = false;
    [[nodiscard]] const std::string& CSVAppendLines() const { return m_cSVAppendLines.Text; }
    [[nodiscard]] const TIntArray& CSVAppendLinesList() const { return ExpandedList(m_cSVAppendLines); }
    void SetCSVAppendLines(std::string_view text) { SetNumberList(m_cSVAppendLines, text, nlkCSVIndexes); }
    bool CSVAppendLinesAll = false;

    std::string CSVInsertText;
    int32_t CSVInsertPosition = 0;
    [[nodiscard]] const std::string& CSVInsertColumns() const { return m_cSVInsertColumns.Text; }
    [[nodiscard]] const TIntArray& CSVInsertColumnsList() const { return ExpandedList(m_cSVInsertColumns); }
    void SetCSVInsertColumns(std::string_view text) { SetNumberList(m_cSVInsertColumns, text, nlkCSVIndexes); }
    bool CSVInsertColumnsAll = false;
    [[nodiscard]] const std::string& CSVInsertLines() const { return m_cSVInsertLines.Text; }
    [[nodiscard]] const TIntArray& CSVInsertLinesList() const { return ExpandedList(m_cSVInsertLines); }
    void SetCSVInsertLines(std::string_view text) { SetNumberList(m_cSVInsertLines, text, nlkCSVIndexes); }
    bool CSVInsertLinesAll = false;

    bool CSVWritingUpperCase = false;
    [[nodiscard]] const std::string& CSVWritingUpperCaseColumns() const { return m_cSVWritingUpperCaseColumns.Text; }
    [[nodiscard]] const TIntArray& CSVWritingUpperCaseColumnsList() const
    {
        return ExpandedList(m_cSVWritingUpperCaseColumns);
    }
    void SetCSVWritingUpperCaseColumns(std::string_view text)
    {
        SetNumberList(m_cSVWritingUpperCaseColumns, text, nlkCSVIndexes);
    }
    bool CSVWritingUpperCaseColumnsAll = false;
    [[nodiscard]] const std::string& CSVWritingUpperCaseLines() const { return m_cSVWritingUpperCaseLines.Text; }
    [[nodiscard]] const TIntArray& CSVWritingUpperCaseLinesList() const
    {
        return ExpandedList(m_cSVWritingUpperCaseLines);
    }
    void SetCSVWritingUpperCaseLines(std::string_view text)
    {
        SetNumberList(m_cSVWritingUpperCaseLines, text, nlkCSVIndexes);
    }
    bool CSVWritingUpperCaseLinesAll = false;
    bool CSVWritingLowerCase = false;
    [[nodiscard]] const std::string& CSVWritingLowerCaseColumns() const { return m_cSVWritingLowerCaseColumns.Text; }
    [[nodiscard]] const TIntArray& CSVWritingLowerCaseColumnsList() const
    {
        return ExpandedList(m_cSVWritingLowerCaseColumns);
    }
    void SetCSVWritingLowerCaseColumns(std::string_view text)
    {
        SetNumberList(m_cSVWritingLowerCaseColumns, text, nlkCSVIndexes);
    }
    bool CSVWritingLowerCaseColumnsAll = false;
    [[nodiscard]] const std::string& CSVWritingLowerCaseLines() const { return m_cSVWritingLowerCaseLines.Text; }
    [[nodiscard]] const TIntArray& CSVWritingLowerCaseLinesList() const
    {
        return ExpandedList(m_cSVWritingLowerCaseLines);
    }
    void SetCSVWritingLowerCaseLines(std::string_view text)
    {
        SetNumberList(m_cSVWritingLowerCaseLines, text, nlkCSVIndexes);
    }
    bool CSVWritingLowerCaseLinesAll = false;
    bool CSVWritingUpperCaseWords = false;
    [[nodiscard]] const std::string& CSVWritingUpperCaseWordsColumns() const
    {
        return m_cSVWritingUpperCaseWordsColumns.Text;
    }
    [[nodiscard]] const TIntArray& CSVWritingUpperCaseWordsColumnsList() const
    {
        return ExpandedList(m_cSVWritingUpperCaseWordsColumns);
    }
    void SetCSVWritingUpperCaseWordsColumns(std::string_view text)
    {
        SetNumberList(m_cSVWritingUpperCaseWordsColumns, text, nlkCSVIndexes);
    }
    bool CSVWritingUpperCaseWordsColumnsAll = false;
    [[nodiscard]] const std::string& CSVWritingUpperCaseWordsLines() const
    {
        return m_cSVWritingUpperCaseWordsLines.Text;
    }
    [[nodiscard]] const TIntArray& CSVWritingUpperCaseWordsLinesList() const
    {
        return ExpandedList(m_cSVWritingUpperCaseWordsLines);
    }
    void SetCSVWritingUpperCaseWordsLines(std::string_view text)
    {
        SetNumberList(m_cSVWritingUpperCaseWordsLines, text, nlkCSVIndexes);
    }
    bool CSVWritingUpperCaseWordsLinesAll = false;
    bool CSVWritingUpperCaseFirst = false;
    [[nodiscard]] const std::string& CSVWritingUpperCaseFirstColumns() const
    {
        return m_cSVWritingUpperCaseFirstColumns.Text;
    }
    [[nodiscard]] const TIntArray& CSVWritingUpperCaseFirstColumnsList() const
    {
        return ExpandedList(m_cSVWritingUpperCaseFirstColumns);
    }
    void SetCSVWritingUpperCaseFirstColumns(std::string_view text)
    {
        SetNumberList(m_cSVWritingUpperCaseFirstColumns, text, nlkCSVIndexes);
    }
    bool CSVWritingUpperCaseFirstColumnsAll = false;
    [[nodiscard]] const std::string& CSVWritingUpperCaseFirstLines() const
    {
        return m_cSVWritingUpperCaseFirstLines.Text;
    }
    [[nodiscard]] const TIntArray& CSVWritingUpperCaseFirstLinesList() const
    {
        return ExpandedList(m_cSVWritingUpperCaseFirstLines);
    }
    void SetCSVWritingUpperCaseFirstLines(std::string_view text)
    {
        SetNumberList(m_cSVWritingUpperCaseFirstLines, text, nlkCSVIndexes);
    }
    bool CSVWritingUpperCaseFirstLinesAll = false;

    double CSVCalculateValue = 0.0;
    int32_t CSVCalculateOperator = 1;
    [[nodiscard]] const std::string& CSVCalculateColumns() const { return m_cSVCalculateColumns.Text; }
    [[nodiscard]] const TIntArray& CSVCalculateColumnsList() const { return ExpandedList(m_cSVCalculateColumns); }
    void SetCSVCalculateColumns(std::string_view text) { SetNumberList(m_cSVCalculateColumns, text, nlkCSVIndexes); }
    bool CSVCalculateColumnsAll = false;
    [[nodiscard]] const std::string& CSVCalculateLines() const { return m_cSVCalculateLines.Text; }
    [[nodiscard]] const TIntArray& CSVCalculateLinesList() const { return ExpandedList(m_cSVCalculateLines); }
    void SetCSVCalculateLines(std::string_view text) { SetNumberList(m_cSVCalculateLines, text, nlkCSVIndexes); }
    bool CSVCalculateLinesAll = false;

    [[nodiscard]] const std::string& CSVChangeColumnOrderNewOrder() const
    {
        return m_cSVChangeColumnOrderNewOrder.Text;
    }
    [[nodiscard]] const TIntArray& CSVChangeColumnOrderNewOrderList() const
    {
        return ExpandedList(m_cSVChangeColumnOrderNewOrder);
    }
    void SetCSVChangeColumnOrderNewOrder(std::string_view text)
    {
        SetNumberList(m_cSVChangeColumnOrderNewOrder, text, nlkCSVOrder);
    }
    bool CSVChangeColumnOrderDeleteColumnsNotListed = true;

    // ---- XML switches and parameters ----
    bool ActionXMLRemoveNodes = false;
    std::string XMLRemoveNodesMatchingSelector;
    bool XMLRemoveNodesEmpty = false;
    bool XMLRemoveNodesWhitespace = false;
    bool ActionXMLRemoveAttributes = false;
    bool XMLRemoveAttributesAll = false;
    std::string XMLRemoveAttributesWithName;
    std::string XMLRemoveAttributesOfNodesMatchingSelector;

    // ---- File join and split ----
    bool ActionFilesJoin = false;
    bool FileJoinActionsBefore = false;
    bool FileJoinActionsAfter = true;
    bool FileJoinTrimBegin = true;
    bool FileJoinTrimEnd = true;
    bool FileJoinBetweenLinebreak = true;
    bool FileJoinBetweenText = false;
    std::string FileJoinBetweenTextVal;
    bool ActionFileSplit = false;
    std::string FileSplitText;
    bool FileSplitRegex = false;
    bool FileSplitKeepTextBegin = false;
    bool FileSplitKeepTextEnd = false;
    bool FileSplitTrimBegin = true;
    bool FileSplitTrimEnd = true;
    int32_t FileSplitMinChars = 1;

    // ---- Placeholders ----
    bool PlaceholdersActive = false;
    bool PlaceholdersReplaceBeforeProcessing = false;
    bool PlaceholdersReplaceAfterProcessing = false;

    // ---- Action lists, owned by the converter ----
    [[nodiscard]] TRewriterActionList& ActionListGeneral() { return m_actionListGeneral; }
    [[nodiscard]] TRewriterActionList& ActionListText() { return m_actionListText; }
    [[nodiscard]] TRewriterActionList& ActionListLines() { return m_actionListLines; }
    [[nodiscard]] TRewriterActionList& ActionListCSV() { return m_actionListCSV; }
    [[nodiscard]] TRewriterActionList& ActionListXML() { return m_actionListXML; }

private:
    static void SetNumberList(TRewriterNumberList& setting, std::string_view text, TRewriterNumberListKind kind);
    // The setting's list; a list cut at the cap marks the running steps as failed, so that a step
    // never works on part of what was asked.
    const TIntArray& ExpandedList(const TRewriterNumberList& setting) const
    {
        if (!setting.Complete)
            m_listCut = true;
        return setting.List;
    }
    // The intervals of a line-number setting, which the line steps read.
    static bool Listed(const TRewriterNumberList& setting, int64_t index)
    {
        return RangesContain(setting.Ranges, index);
    }
    // SetTextModel for a switch into or out of the table or the tree.
    bool SwitchWithDocuments(uint8_t model);
    // The lines DoLinesDeleteLines deletes for the terms of the search text: those the terms hit.
    void DeleteLinesByTerms();

    friend struct TRewriterStream;
    // The streaming path's buffers, kept from file to file.
    std::shared_ptr<TRewriterStreamBuffers> m_streamBuffers;

    // The id the last load decoded with: the detected one, or CodePageRead when that was given.
    CodePageId m_decodedWith = kNoDetectedCodePage;
    // The units of the last loaded file that the decoder replaced or dropped.
    uint64_t m_decodeLost = 0;

    std::unique_ptr<TDocDOM> m_docDOM;
    // Whether the tree differs from Text, which it was read from: a tree nothing was removed from
    // is not written back, since saving it would normalise markup that no step touched.
    bool m_docDOMChanged = false;
    // The hash of the Text the tree was read from. While Text still holds it, a changed tree is
    // written back into that text, so that only what the steps changed is new.
    size_t m_docDOMSourceHash = 0;
    std::unique_ptr<TDocCSV> m_docCSV;
    // Set when a switch into the table was refused for the table's size; Process then fails.
    bool m_csvLoadRefused = false;
    // Set when a step was handed a number list cut at the cap; Process then fails.
    mutable bool m_listCut = false;
    // Set when the steps run on a piece of the joined text failed; the join is then not saved.
    bool m_joinStepsFailed = false;

    // The number-list settings: the text as set and the list read from it.
    TRewriterNumberList m_linesReplaceLinesLineNumbers;
    TRewriterNumberList m_linesReplaceInLinesLinesLineNumbers;
    TRewriterNumberList m_linesDeleteLinesLineNumbersBegin;
    TRewriterNumberList m_linesDeleteLinesLineNumbersEnd;
    TRewriterNumberList m_linesDeleteInLinesLinesLineNumbers;
    TRewriterNumberList m_linesTrimLeftLineNumbers;
    TRewriterNumberList m_linesTrimRightLineNumbers;
    TRewriterNumberList m_linesPrependLinesLineNumbers;
    TRewriterNumberList m_linesAppendLinesLineNumbers;
    TRewriterNumberList m_linesInsertLinesLineNumbers;
    TRewriterNumberList m_cSVReplaceColumns;
    TRewriterNumberList m_cSVReplaceLines;
    TRewriterNumberList m_cSVDeleteColumns;
    TRewriterNumberList m_cSVDeleteTextColumns;
    TRewriterNumberList m_cSVDeleteTextLines;
    TRewriterNumberList m_cSVTrimLeftColumns;
    TRewriterNumberList m_cSVTrimLeftLines;
    TRewriterNumberList m_cSVTrimRightColumns;
    TRewriterNumberList m_cSVTrimRightLines;
    TRewriterNumberList m_cSVPrependColumns;
    TRewriterNumberList m_cSVPrependLines;
    TRewriterNumberList m_cSVAppendColumns;
    TRewriterNumberList m_cSVAppendLines;
    TRewriterNumberList m_cSVInsertColumns;
    TRewriterNumberList m_cSVInsertLines;
    TRewriterNumberList m_cSVWritingUpperCaseColumns;
    TRewriterNumberList m_cSVWritingUpperCaseLines;
    TRewriterNumberList m_cSVWritingLowerCaseColumns;
    TRewriterNumberList m_cSVWritingLowerCaseLines;
    TRewriterNumberList m_cSVWritingUpperCaseWordsColumns;
    TRewriterNumberList m_cSVWritingUpperCaseWordsLines;
    TRewriterNumberList m_cSVWritingUpperCaseFirstColumns;
    TRewriterNumberList m_cSVWritingUpperCaseFirstLines;
    TRewriterNumberList m_cSVCalculateColumns;
    TRewriterNumberList m_cSVCalculateLines;
    TRewriterNumberList m_cSVChangeColumnOrderNewOrder;

    TRewriterActionList m_actionListGeneral;
    TRewriterActionList m_actionListText;
    TRewriterActionList m_actionListLines;
    TRewriterActionList m_actionListCSV;
    TRewriterActionList m_actionListXML;
};

} // namespace rs
