// The converter's construction, its settings, the processing order and its action-list dialect;
// loading, saving and the line-break conversion are in KVLRewriterObjectsFiles.cpp.
#include "textengine/KVLRewriterObjects.h"

#include "platform/FormatSettings.h"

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
    // The steps of Process that this converter cannot run yet (FIXME: the action-list runs, steps
    // 11, 22, 34, 38 and 39, and the CSV and XML steps 23 to 37 are missing), with the condition
    // under which each would run. Running Process with one of them switched on would silently skip it.
    const std::pair<int32_t, bool> missing[] = {
        { 11, listRuns(m_actionListText) },
        { 22, listRuns(m_actionListLines) },
        { 23, CSVReadPreparation },
        { 24, ActionCSVReplace },
        { 25, ActionCSVDeleteText },
        { 26, ActionCSVTrim },
        { 27, ActionCSVWriting },
        { 28, ActionCSVCalculations },
        { 29, ActionCSVInsert },
        { 30, ActionCSVPrepend },
        { 31, ActionCSVAppend },
        { 32, ActionCSVDeleteColumns },
        { 33, ActionCSVChangeColumnOrder },
        { 34, listRuns(m_actionListCSV) },
        { 35, CSVWritePreparation },
        { 36, ActionXMLRemoveNodes },
        { 37, ActionXMLRemoveAttributes },
        { 38, listRuns(m_actionListXML) },
        { 39, listRuns(m_actionListGeneral) },
    };
    for (const auto& [step, runs] : missing) {
        if (runs)
            return step;
    }
    return 0;
}

bool TRewriterObj::Process()
{
    // A switched-on step that cannot run fails the whole run before anything changes.
    if (FirstUnavailableStep() != 0)
        return false;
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
    if (ActionTextTransliteration) // 40
        DoTextTransliteration();
    if (LineBreakWrite != kRewriterLineBreakKeep) // 41
        ConvertLineBreaks();
    if (placeholders && PlaceholdersReplaceAfterProcessing) // 42
        ReplacePlaceholders();
    return true;
}

} // namespace rs
