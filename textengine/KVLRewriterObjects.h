// The file converter: TRewriterObj loads one text file into a UTF-8 working text (noting the
// encoding, BOM and line-break style it was found in), runs the rewriting steps in their fixed order
// and writes the result in the chosen encoding, with or without BOM, returning a FileStatus. It
// carries every rewriting setting with its default; of the steps, the line-break conversion is built
// so far, and switching on any other makes Process fail rather than silently do nothing. The
// converter's action-list dialect, TRewriterActionList, lives here too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/KVLBasic.h"
#include "textengine/KVLActionListObjetcs.h"
#include "textengine/KVLTextFiles.h"
#include "textengine/KVLTypes.h"

namespace rs {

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
};

// How a number-list setting reads its text: line numbers as written, sorted and unique; CSV columns
// and rows 0-based, sorted and unique; a CSV column order 0-based with order and repeats kept.
enum TRewriterNumberListKind { nlkLineNumbers, nlkCSVIndexes, nlkCSVOrder };

// Declares a number-list setting: Name() gives the text, Name##List() the list, SetName() sets both.
#define RS_REWRITER_NUMBER_LIST(Name, Kind)                                                                            \
private:                                                                                                               \
    TRewriterNumberList m_##Name;                                                                                      \
                                                                                                                       \
public:                                                                                                                \
    [[nodiscard]] const std::string& Name() const { return m_##Name.Text; }                                            \
    [[nodiscard]] const TIntArray& Name##List() const { return m_##Name.List; }                                        \
    void Set##Name(std::string_view text) { SetNumberList(m_##Name, text, Kind); }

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
    // Runs Process and writes Text to the file: 1 changed, 2 not changed, 9 processing failed (also
    // when the target encoding cannot hold the text, when the source could not be decoded without
    // replacing or dropping part of it, and when the target encoding has no encoder), 10 the target
    // could not be created. An error while writing raises EFileError.
    [[nodiscard]] int32_t SaveToFile(const std::string& fileName);
    // Moves the working text between plain text (1) and lines (2).
    bool SetTextModel(uint8_t model);
    // Replaces the breaks at which the text is split by those it is written with.
    void ConvertLineBreaks();
    [[nodiscard]] std::string GetLineBreakCharsRead() const;
    [[nodiscard]] std::string GetLineBreakCharsWrite() const;
    // Runs every switched-on step in the fixed order; False when one of them cannot be run.
    [[nodiscard]] bool Process();

    // ---- The working text ----
    std::string LoadedText;
    std::string Text;
    TStrArray Lines;
    uint8_t TextModel = 1;

    // ---- Encoding, line breaks and saving ----
    std::string FileName;
    int32_t FileNumber = 1;
    int32_t FileCount = 1;
    CodePageId DetectedCodePage = 4;
    LineBreakId DetectedLineBreak = 0;
    uint32_t CodePageRead = 2;
    uint32_t CodePageWrite = 3;
    uint32_t CodePageWriteBOM = 3;
    bool DetectedBOM = false;
    uint32_t LineBreakRead = 2;
    uint32_t LineBreakWrite = 3;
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
    RS_REWRITER_NUMBER_LIST(LinesReplaceLinesLineNumbers, nlkLineNumbers)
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
    RS_REWRITER_NUMBER_LIST(LinesReplaceInLinesLinesLineNumbers, nlkLineNumbers)
    bool LinesReplaceInLinesLinesAll = false;
    bool LinesReplaceInLinesContainingTextOn = false;
    std::string LinesReplaceInLinesContainingTextSearchText;
    bool LinesReplaceInLinesContainingTextCaseSensitive = true;
    bool LinesReplaceInLinesContainingTextRegEx = false;
    bool LinesReplaceInLinesContainingTextMatchWholeLine = false;

    // ---- Line parameters: delete lines ----
    bool LinesDeleteLinesLineNumbersOn = false;
    RS_REWRITER_NUMBER_LIST(LinesDeleteLinesLineNumbersBegin, nlkLineNumbers)
    RS_REWRITER_NUMBER_LIST(LinesDeleteLinesLineNumbersEnd, nlkLineNumbers)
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
    RS_REWRITER_NUMBER_LIST(LinesDeleteInLinesLinesLineNumbers, nlkLineNumbers)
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
    RS_REWRITER_NUMBER_LIST(LinesTrimLeftLineNumbers, nlkLineNumbers)
    bool LinesTrimLeftAllLines = false;
    RS_REWRITER_NUMBER_LIST(LinesTrimRightLineNumbers, nlkLineNumbers)
    bool LinesTrimRightAllLines = false;

    // ---- Line parameters: prepend ----
    std::string LinesPrependText;
    bool LinesPrependLinesOn = false;
    RS_REWRITER_NUMBER_LIST(LinesPrependLinesLineNumbers, nlkLineNumbers)
    bool LinesPrependLinesAll = false;
    bool LinesPrependLinesContainingTextOn = false;
    std::string LinesPrependLinesContainingTextSearchText;
    bool LinesPrependLinesContainingTextCaseSensitive = true;
    bool LinesPrependLinesContainingTextRegEx = false;
    bool LinesPrependLinesContainingTextMatchWholeLine = false;

    // ---- Line parameters: append ----
    std::string LinesAppendText;
    bool LinesAppendLinesOn = false;
    RS_REWRITER_NUMBER_LIST(LinesAppendLinesLineNumbers, nlkLineNumbers)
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
    RS_REWRITER_NUMBER_LIST(LinesInsertLinesLineNumbers, nlkLineNumbers)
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
    RS_REWRITER_NUMBER_LIST(CSVReplaceColumns, nlkCSVIndexes)
    bool CSVReplaceColumnsAll = false;
    RS_REWRITER_NUMBER_LIST(CSVReplaceLines, nlkCSVIndexes)
    bool CSVReplaceLinesAll = false;

    RS_REWRITER_NUMBER_LIST(CSVDeleteColumns, nlkCSVIndexes)
    std::string CSVDeleteText;
    bool CSVDeleteTextCaseSensitive = true;
    bool CSVDeleteTextRegEx = false;
    bool CSVDeleteTextMatchAll = false;
    RS_REWRITER_NUMBER_LIST(CSVDeleteTextColumns, nlkCSVIndexes)
    bool CSVDeleteTextColumnsAll = false;
    RS_REWRITER_NUMBER_LIST(CSVDeleteTextLines, nlkCSVIndexes)
    bool CSVDeleteTextLinesAll = false;

    bool CSVTrimLeft = false;
    RS_REWRITER_NUMBER_LIST(CSVTrimLeftColumns, nlkCSVIndexes)
    bool CSVTrimLeftColumnsAll = false;
    RS_REWRITER_NUMBER_LIST(CSVTrimLeftLines, nlkCSVIndexes)
    bool CSVTrimLeftLinesAll = false;
    bool CSVTrimRight = false;
    RS_REWRITER_NUMBER_LIST(CSVTrimRightColumns, nlkCSVIndexes)
    bool CSVTrimRightColumnsAll = false;
    RS_REWRITER_NUMBER_LIST(CSVTrimRightLines, nlkCSVIndexes)
    bool CSVTrimRightLinesAll = false;

    std::string CSVPrependText;
    RS_REWRITER_NUMBER_LIST(CSVPrependColumns, nlkCSVIndexes)
    bool CSVPrependColumnsAll = false;
    RS_REWRITER_NUMBER_LIST(CSVPrependLines, nlkCSVIndexes)
    bool CSVPrependLinesAll = false;

    std::string CSVAppendText;
    RS_REWRITER_NUMBER_LIST(CSVAppendColumns, nlkCSVIndexes)
    bool CSVAppendColumnsAll = false;
    RS_REWRITER_NUMBER_LIST(CSVAppendLines, nlkCSVIndexes)
    bool CSVAppendLinesAll = false;

    std::string CSVInsertText;
    int32_t CSVInsertPosition = 0;
    RS_REWRITER_NUMBER_LIST(CSVInsertColumns, nlkCSVIndexes)
    bool CSVInsertColumnsAll = false;
    RS_REWRITER_NUMBER_LIST(CSVInsertLines, nlkCSVIndexes)
    bool CSVInsertLinesAll = false;

    bool CSVWritingUpperCase = false;
    RS_REWRITER_NUMBER_LIST(CSVWritingUpperCaseColumns, nlkCSVIndexes)
    bool CSVWritingUpperCaseColumnsAll = false;
    RS_REWRITER_NUMBER_LIST(CSVWritingUpperCaseLines, nlkCSVIndexes)
    bool CSVWritingUpperCaseLinesAll = false;
    bool CSVWritingLowerCase = false;
    RS_REWRITER_NUMBER_LIST(CSVWritingLowerCaseColumns, nlkCSVIndexes)
    bool CSVWritingLowerCaseColumnsAll = false;
    RS_REWRITER_NUMBER_LIST(CSVWritingLowerCaseLines, nlkCSVIndexes)
    bool CSVWritingLowerCaseLinesAll = false;
    bool CSVWritingUpperCaseWords = false;
    RS_REWRITER_NUMBER_LIST(CSVWritingUpperCaseWordsColumns, nlkCSVIndexes)
    bool CSVWritingUpperCaseWordsColumnsAll = false;
    RS_REWRITER_NUMBER_LIST(CSVWritingUpperCaseWordsLines, nlkCSVIndexes)
    bool CSVWritingUpperCaseWordsLinesAll = false;
    bool CSVWritingUpperCaseFirst = false;
    RS_REWRITER_NUMBER_LIST(CSVWritingUpperCaseFirstColumns, nlkCSVIndexes)
    bool CSVWritingUpperCaseFirstColumnsAll = false;
    RS_REWRITER_NUMBER_LIST(CSVWritingUpperCaseFirstLines, nlkCSVIndexes)
    bool CSVWritingUpperCaseFirstLinesAll = false;

    double CSVCalculateValue = 0.0;
    int32_t CSVCalculateOperator = 1;
    RS_REWRITER_NUMBER_LIST(CSVCalculateColumns, nlkCSVIndexes)
    bool CSVCalculateColumnsAll = false;
    RS_REWRITER_NUMBER_LIST(CSVCalculateLines, nlkCSVIndexes)
    bool CSVCalculateLinesAll = false;

    RS_REWRITER_NUMBER_LIST(CSVChangeColumnOrderNewOrder, nlkCSVOrder)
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
    // The number (1 to 42) of the first switched-on step of Process that is not built yet, else 0.
    [[nodiscard]] int32_t firstUnavailableStep() const;

    // The id the last load decoded with: the detected one, or CodePageRead when that was given.
    CodePageId m_decodedWith = 4;
    // The units of the last loaded file that the decoder replaced or dropped.
    uint64_t m_decodeLost = 0;

    TRewriterActionList m_actionListGeneral;
    TRewriterActionList m_actionListText;
    TRewriterActionList m_actionListLines;
    TRewriterActionList m_actionListCSV;
    TRewriterActionList m_actionListXML;
};

#undef RS_REWRITER_NUMBER_LIST

} // namespace rs
