// The converter's construction, its settings, the processing order and its action-list dialect;
// loading, saving and the line-break conversion are in KVLRewriterObjectsFiles.cpp.
#include "textengine/KVLRewriterObjects.h"

#include "platform/FormatSettings.h"
#include "textengine/KVLDocCSV.h"
#include "textengine/KVLDocDOM.h"

#include <memory>
#include <utility>

namespace rs {

namespace {

    // Whether the program's number format writes decimal numbers with a comma; such users separate
    // CSV fields with ";" so that numbers keep their comma. The format comes from the user's locale
    // unless the program has set its own, so both conventions can be chosen without changing the
    // machine's locale.
    bool LocaleDecimalSeparatorIsComma() { return DefaultFormatSettings().DecimalSeparator == ","; }

    constexpr TActionListOptionTypes kCaseRegex
        = ActionListOptionBit(alOptTypeCase) | ActionListOptionBit(alOptTypeRegex);
    constexpr TActionListOptionTypes kCaseRegexWhole = kCaseRegex | ActionListOptionBit(alOptTypeWholeMatch);

} // namespace

TRewriterActionList::TRewriterActionList()
{
    // Entry 0 stays empty: 0 is what a keyword lookup gives for an unknown keyword.
    AddActionDefinition(
        1, "REPLACE", 1, alScopeTypeAll, alParamTypeTextMultiLine, alParamTypeTextMultiLine, kCaseRegex);
    AddActionDefinition(2, "DELETE", 1, alScopeTypeAll, alParamTypeTextMultiLine, alParamTypeNone, kCaseRegex);
    AddActionDefinition(3, "TRIM", 1, alScopeTypeAll, alParamTypeNone, alParamTypeNone, 0);
    AddActionDefinition(4, "PREPEND", 1, alScopeTypeAll, alParamTypeTextMultiLine, alParamTypeNone, 0);
    AddActionDefinition(5, "APPEND", 1, alScopeTypeAll, alParamTypeTextMultiLine, alParamTypeNone, 0);
    AddActionDefinition(6, "INSERT", 1, alScopeTypeAll, alParamTypeInt, alParamTypeTextMultiLine, 0);
    AddActionDefinition(7, "REPLACE_LINES", 2, alScopeTypeIntArr, alParamTypeTextSingleLine, alParamTypeNone, 0);
    AddActionDefinition(
        8, "REPLACE_IN_LINES", 2, alScopeTypeIntArr, alParamTypeTextSingleLine, alParamTypeTextSingleLine, kCaseRegex);
    AddActionDefinition(
        9, "DELETE_IN_LINES", 2, alScopeTypeIntArr, alParamTypeTextSingleLine, alParamTypeNone, kCaseRegex);
    AddActionDefinition(10, "TRIM_LINES", 2, alScopeTypeIntArr, alParamTypeNone, alParamTypeNone, 0);
    AddActionDefinition(11, "PREPEND_TO_LINES", 2, alScopeTypeIntArr, alParamTypeTextSingleLine, alParamTypeNone, 0);
    AddActionDefinition(12, "APPEND_TO_LINES", 2, alScopeTypeIntArr, alParamTypeTextSingleLine, alParamTypeNone, 0);
    AddActionDefinition(13, "REPLACE_IN_CSV", 3, alScopeTypeDoubleIntArr, alParamTypeTextSingleLine,
        alParamTypeTextSingleLine, kCaseRegexWhole);
    AddActionDefinition(14, "DELETE_COLUMNS", 3, alScopeTypeIntArr, alParamTypeNone, alParamTypeNone, 0);
    AddActionDefinition(
        15, "DELETE_IN_CSV", 3, alScopeTypeDoubleIntArr, alParamTypeTextSingleLine, alParamTypeNone, kCaseRegexWhole);
    AddActionDefinition(16, "TRIM_IN_CSV", 3, alScopeTypeDoubleIntArr, alParamTypeNone, alParamTypeNone, 0);
}

TRewriterObj::TRewriterObj()
    : m_docDOM(std::make_unique<TDocDOM>())
    , m_docCSV(std::make_unique<TDocCSV>())
{
    // Decided once: a locale change while the program runs does not move the defaults.
    const std::string fieldSeparator = LocaleDecimalSeparatorIsComma() ? ";" : ",";
    CSVSeparatorFieldsRead = fieldSeparator;
    CSVSeparatorFieldsWrite = fieldSeparator;
}

TRewriterObj::~TRewriterObj() = default;

void TRewriterObj::SetNumberList(TRewriterNumberList& setting, std::string_view text, TRewriterNumberListKind kind)
{
    // Setting the text it already holds leaves the list as it is.
    if (setting.Text == text)
        return;
    setting.Text = std::string(text);
    switch (kind) {
    case nlkLineNumbers:
        setting.List = ParseIntegerList(text, kSortedList, kUniqueValues, 0, &setting.Complete);
        setting.Ranges = ParseIntegerRanges(text, 0);
        break;
    case nlkCSVIndexes:
        setting.List = ParseIntegerList(text, kSortedList, kUniqueValues, -1, &setting.Complete);
        setting.Ranges = ParseIntegerRanges(text, -1);
        break;
    case nlkCSVOrder:
        setting.List = ParseIntegerList(text, kListInGivenOrder, kRepeatsKept, -1, &setting.Complete);
        setting.Ranges.clear();
        break;
    }
}

bool TRewriterObj::Process()
{
    m_csvLoadRefused = false;
    m_listCut = false;
    const auto listRuns = [](const TRewriterActionList& list) { return list.Active && list.Count() > 0; };
    const bool placeholders = PlaceholdersActive;
    if (placeholders && PlaceholdersReplaceBeforeProcessing) // 1
        ReplacePlaceholders();
    // 2-10: the whole text.
    if (ActionTextReplace)
        DoTextReplace();
    if (ActionTextDelete)
        DoTextDelete();
    if (ActionTextTrim)
        DoTextTrim();
    if (ActionTextInsert)
        DoTextInsert();
    if (ActionTextPrepend)
        DoTextPrepend();
    if (ActionTextAppend)
        DoTextAppend();
    if (ActionTextCounter)
        DoTextCounter();
    if (ActionTextRewrite)
        DoTextRewrite();
    if (ActionTextWriting)
        DoTextWriting();
    if (listRuns(m_actionListText)) // 11
        RunActionList(m_actionListText);
    // 12-21: the lines.
    if (ActionLinesDeleteInLines)
        DoLinesDeleteInLines();
    if (ActionLinesReplaceLines)
        DoLinesReplaceLines();
    if (ActionLinesReplaceInLines)
        DoLinesReplaceInLines();
    if (ActionLinesTrim)
        DoLinesTrim();
    if (ActionLinesInsert)
        DoLinesInsert();
    if (ActionLinesPrepend || ActionLinesAppend)
        DoLinesPrependAppend();
    if (ActionLinesDeleteLines)
        DoLinesDeleteLines();
    if (ActionLinesLineBreaks)
        DoLinesLineBreaks();
    if (ActionLinesSort)
        DoLinesSort();
    if (ActionLinesLineNumbers)
        DoLinesLineNumbers();
    if (listRuns(m_actionListLines)) // 22
        RunActionList(m_actionListLines);
    // 23-35: the table.
    if (CSVReadPreparation)
        DoCSVReadPreparation();
    if (ActionCSVReplace)
        DoCSVReplace();
    if (ActionCSVDeleteText)
        DoCSVDeleteText();
    if (ActionCSVTrim)
        DoCSVTrim();
    if (ActionCSVWriting)
        DoCSVWriting();
    if (ActionCSVCalculations)
        DoCSVCalculations();
    if (ActionCSVInsert)
        DoCSVInsert();
    if (ActionCSVPrepend)
        DoCSVPrepend();
    if (ActionCSVAppend)
        DoCSVAppend();
    if (ActionCSVDeleteColumns)
        DoCSVDeleteColumns();
    if (ActionCSVChangeColumnOrder)
        DoCSVChangeColumnOrder();
    if (listRuns(m_actionListCSV))
        RunActionList(m_actionListCSV);
    if (CSVWritePreparation)
        DoCSVWritePreparation();
    // 36-39: the tree, then the general list.
    if (ActionXMLRemoveNodes)
        DoXMLRemoveNodes();
    if (ActionXMLRemoveAttributes)
        DoXMLRemoveAttributes();
    if (listRuns(m_actionListXML))
        RunActionList(m_actionListXML);
    if (listRuns(m_actionListGeneral))
        RunActionList(m_actionListGeneral);
    if (ActionTextTransliteration) // 40
        DoTextTransliteration();
    if (LineBreakWrite != kRewriterLineBreakKeep) // 41
        ConvertLineBreaks();
    if (placeholders && PlaceholdersReplaceAfterProcessing) // 42
        ReplacePlaceholders();
    // A table refused for its size would be written as the text it was, as if the steps had run; a
    // step given a list cut short would have done part of what was asked.
    return !m_csvLoadRefused && !m_listCut;
}

} // namespace rs
