// The converter's construction, its settings, the processing order and its action-list dialect;
// loading, saving and the line-break conversion are in KVLRewriterObjectsFiles.cpp.
#include "textengine/KVLRewriterObjects.h"

#include "platform/FormatSettings.h"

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
{
    // Decided once: a locale change while the program runs does not move the defaults.
    const std::string fieldSeparator = LocaleDecimalSeparatorIsComma() ? ";" : ",";
    CSVSeparatorFieldsRead = fieldSeparator;
    CSVSeparatorFieldsWrite = fieldSeparator;
    // FIXME: the CSV and DOM documents of the table and tree models are missing; the converter owns
    // them once they exist.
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
        setting.List = ParseIntegerList(text, kSortedList, kUniqueValues, 0);
        break;
    case nlkCSVIndexes:
        setting.List = ParseIntegerList(text, kSortedList, kUniqueValues, -1);
        break;
    case nlkCSVOrder:
        setting.List = ParseIntegerList(text, kListInGivenOrder, kRepeatsKept, -1);
        break;
    }
}

int32_t TRewriterObj::FirstUnavailableStep() const
{
    auto listRuns = [](const TRewriterActionList& list) { return list.Active && list.Count() > 0; };
    // The steps of Process in their order, with the condition under which each runs. Step 41, the
    // line-break conversion, is the only one this converter has (FIXME: every other step is
    // missing); running Process with one of them switched on would silently skip it.
    const bool runs[43] = {
        false,
        PlaceholdersActive && PlaceholdersReplaceBeforeProcessing, // 1
        ActionTextReplace, // 2
        ActionTextDelete, ActionTextTrim, ActionTextInsert, ActionTextPrepend, ActionTextAppend, ActionTextCounter,
        ActionTextRewrite,
        ActionTextWriting, // 10
        listRuns(m_actionListText), ActionLinesDeleteInLines, ActionLinesReplaceLines, ActionLinesReplaceInLines,
        ActionLinesTrim, ActionLinesInsert, ActionLinesPrepend || ActionLinesAppend, ActionLinesDeleteLines,
        ActionLinesLineBreaks,
        ActionLinesSort, // 20
        ActionLinesLineNumbers, listRuns(m_actionListLines), CSVReadPreparation, ActionCSVReplace, ActionCSVDeleteText,
        ActionCSVTrim, ActionCSVWriting, ActionCSVCalculations, ActionCSVInsert,
        ActionCSVPrepend, // 30
        ActionCSVAppend, ActionCSVDeleteColumns, ActionCSVChangeColumnOrder, listRuns(m_actionListCSV),
        CSVWritePreparation, ActionXMLRemoveNodes, ActionXMLRemoveAttributes, listRuns(m_actionListXML),
        listRuns(m_actionListGeneral),
        ActionTextTransliteration, // 40
        false, // 41: the line-break conversion
        PlaceholdersActive && PlaceholdersReplaceAfterProcessing, // 42
    };
    for (int32_t step = 1; step <= 42; ++step) {
        if (runs[step])
            return step;
    }
    return 0;
}

bool TRewriterObj::Process()
{
    // FIXME: steps 1 to 40 and 42 (the whole-text, line, CSV/XML, action-list and placeholder steps)
    // are missing; a switched-on one fails the whole run before anything changes.
    if (FirstUnavailableStep() != 0)
        return false;
    if (LineBreakWrite != kRewriterLineBreakKeep)
        ConvertLineBreaks();
    return true;
}

} // namespace rs
