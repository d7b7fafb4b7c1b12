// The converter's table steps: each takes the text into the CSV table and hands its settings to the
// table's cell, column and selection operations. A cell choice is where a column choice (all columns,
// or the listed ones) meets a row choice (all rows, or the listed ones); a step whose choice is empty
// on either side does nothing and leaves the text model as it was.
#include "textengine/KVLDocCSV.h"
#include "textengine/KVLRewriterObjects.h"

namespace rs {

namespace {

    // A side of a cell choice is not empty when its all-flag is on or its list holds a number.
    bool Chooses(bool all, const TIntArray& list) { return all || !list.empty(); }

    // The replace and the delete share their choice of operation: every cell, the listed columns of
    // every row, or the listed rows (in the listed columns, or in all columns for an empty list).
    void ReplaceInTable(TDocCSV& csv, const std::string& search, const std::string& replacement,
        const TIntArray& columns, bool allColumns, const TIntArray& lines, bool allLines, bool wholeCell, bool regex,
        bool caseSensitive)
    {
        if (allColumns && allLines)
            csv.ReplaceInAllColumns(search, replacement, wholeCell, regex, caseSensitive);
        else if (allLines)
            csv.ReplaceInColumns(search, replacement, columns, wholeCell, regex, caseSensitive);
        else
            csv.ReplaceInSelection(
                search, replacement, lines, allColumns ? TIntArray() : columns, wholeCell, regex, caseSensitive);
    }

} // namespace

void TRewriterObj::DoCSVReadPreparation() { SetTextModel(kTextModelCSV); }

void TRewriterObj::DoCSVReplace()
{
    if (CSVReplaceSearchFor.empty() || !Chooses(CSVReplaceColumnsAll, CSVReplaceColumnsList())
        || !Chooses(CSVReplaceLinesAll, CSVReplaceLinesList()) || !SetTextModel(kTextModelCSV))
        return;
    ReplaceInTable(*m_docCSV, CSVReplaceSearchFor, CSVReplaceReplaceWith, CSVReplaceColumnsList(), CSVReplaceColumnsAll,
        CSVReplaceLinesList(), CSVReplaceLinesAll, CSVReplaceMatchAll, CSVReplaceRegEx, CSVReplaceCaseSensitive);
}

void TRewriterObj::DoCSVDeleteText()
{
    if (CSVDeleteText.empty() || !Chooses(CSVDeleteTextColumnsAll, CSVDeleteTextColumnsList())
        || !Chooses(CSVDeleteTextLinesAll, CSVDeleteTextLinesList()) || !SetTextModel(kTextModelCSV))
        return;
    ReplaceInTable(*m_docCSV, CSVDeleteText, std::string(), CSVDeleteTextColumnsList(), CSVDeleteTextColumnsAll,
        CSVDeleteTextLinesList(), CSVDeleteTextLinesAll, CSVDeleteTextMatchAll, CSVDeleteTextRegEx,
        CSVDeleteTextCaseSensitive);
}

void TRewriterObj::DoCSVTrim()
{
    if (!CSVTrimLeft && !CSVTrimRight)
        return;
    const bool anyChoice = CSVTrimLeftColumnsAll || CSVTrimLeftLinesAll || CSVTrimRightColumnsAll
        || CSVTrimRightLinesAll || !CSVTrimLeftColumns().empty() || !CSVTrimLeftLines().empty()
        || !CSVTrimRightColumns().empty() || !CSVTrimRightLines().empty();
    if (!anyChoice || !SetTextModel(kTextModelCSV))
        return;
    TDocCSV& csv = *m_docCSV;
    if (CSVTrimLeft && CSVTrimRight && CSVTrimLeftColumnsAll && CSVTrimLeftLinesAll && CSVTrimRightColumnsAll
        && CSVTrimRightLinesAll) {
        csv.TrimCells();
        return;
    }
    if (CSVTrimLeft) {
        if (CSVTrimLeftColumnsAll && CSVTrimLeftLinesAll)
            csv.TrimCellsLeft();
        else
            csv.TrimLeftInSelection(
                CSVTrimLeftLinesList(), CSVTrimLeftLinesAll, CSVTrimLeftColumnsList(), CSVTrimLeftColumnsAll);
    }
    if (CSVTrimRight) {
        if (CSVTrimRightColumnsAll && CSVTrimRightLinesAll)
            csv.TrimCellsRight();
        else
            csv.TrimRightInSelection(
                CSVTrimRightLinesList(), CSVTrimRightLinesAll, CSVTrimRightColumnsList(), CSVTrimRightColumnsAll);
    }
}

void TRewriterObj::DoCSVWriting()
{
    struct TKind
    {
        bool on;
        TWritingType type;
        const TIntArray& lines;
        bool allLines;
        const TIntArray& columns;
        bool allColumns;
        [[nodiscard]] bool Chosen() const { return Chooses(allColumns, columns) && Chooses(allLines, lines); }
    };
    const TKind kinds[] = {
        { CSVWritingUpperCase, wtUppercase, CSVWritingUpperCaseLinesList(), CSVWritingUpperCaseLinesAll,
            CSVWritingUpperCaseColumnsList(), CSVWritingUpperCaseColumnsAll },
        { CSVWritingLowerCase, wtLowercase, CSVWritingLowerCaseLinesList(), CSVWritingLowerCaseLinesAll,
            CSVWritingLowerCaseColumnsList(), CSVWritingLowerCaseColumnsAll },
        { CSVWritingUpperCaseWords, wtUppercaseWords, CSVWritingUpperCaseWordsLinesList(),
            CSVWritingUpperCaseWordsLinesAll, CSVWritingUpperCaseWordsColumnsList(),
            CSVWritingUpperCaseWordsColumnsAll },
        { CSVWritingUpperCaseFirst, wtUppercaseFirstLetter, CSVWritingUpperCaseFirstLinesList(),
            CSVWritingUpperCaseFirstLinesAll, CSVWritingUpperCaseFirstColumnsList(),
            CSVWritingUpperCaseFirstColumnsAll },
    };
    // The step starts when some kind is on and some kind (not necessarily the same) has a choice.
    bool anyOn = false;
    bool anyChosen = false;
    for (const TKind& kind : kinds) {
        anyOn = anyOn || kind.on;
        anyChosen = anyChosen || kind.Chosen();
    }
    if (!anyOn || !anyChosen || !SetTextModel(kTextModelCSV))
        return;
    for (const TKind& kind : kinds) {
        if (kind.on && kind.Chosen())
            m_docCSV->ChangeCaseInSelection(kind.type, kind.lines, kind.allLines, kind.columns, kind.allColumns);
    }
}

void TRewriterObj::DoCSVCalculations()
{
    // The all-columns flag alone does not start the step: a column list is needed.
    if (CSVCalculateColumnsList().empty() || !SetTextModel(kTextModelCSV))
        return;
    // Settings 1-4 (add, subtract, multiply, divide) are the table's operations 0-3.
    if (CSVCalculateOperator < 1 || CSVCalculateOperator > 4)
        return;
    m_docCSV->CalculateInSelection(CSVCalculateOperator - 1, CSVCalculateValue, CSVCalculateLinesList(),
        CSVCalculateLinesAll, CSVCalculateColumnsList(), CSVCalculateColumnsAll);
}

void TRewriterObj::DoCSVInsert()
{
    if (CSVInsertText.empty() || !Chooses(CSVInsertColumnsAll, CSVInsertColumnsList())
        || !Chooses(CSVInsertLinesAll, CSVInsertLinesList()) || !SetTextModel(kTextModelCSV))
        return;
    m_docCSV->InsertInSelection(CSVInsertText, CSVInsertPosition, CSVInsertLinesList(), CSVInsertLinesAll,
        CSVInsertColumnsList(), CSVInsertColumnsAll);
}

void TRewriterObj::DoCSVPrepend()
{
    if (CSVPrependText.empty() || !Chooses(CSVPrependColumnsAll, CSVPrependColumnsList())
        || !Chooses(CSVPrependLinesAll, CSVPrependLinesList()) || !SetTextModel(kTextModelCSV))
        return;
    TDocCSV& csv = *m_docCSV;
    if (CSVPrependColumnsAll && CSVPrependLinesAll)
        csv.PrependToAll(CSVPrependText);
    else if (CSVPrependLinesAll)
        csv.PrependToColumns(CSVPrependText, CSVPrependColumnsList());
    else
        csv.PrependInSelection(
            CSVPrependText, CSVPrependLinesList(), CSVPrependColumnsAll ? TIntArray() : CSVPrependColumnsList());
}

void TRewriterObj::DoCSVAppend()
{
    if (CSVAppendText.empty() || !Chooses(CSVAppendColumnsAll, CSVAppendColumnsList())
        || !Chooses(CSVAppendLinesAll, CSVAppendLinesList()) || !SetTextModel(kTextModelCSV))
        return;
    TDocCSV& csv = *m_docCSV;
    if (CSVAppendColumnsAll && CSVAppendLinesAll)
        csv.AppendToAll(CSVAppendText);
    else if (CSVAppendLinesAll)
        csv.AppendToColumns(CSVAppendText, CSVAppendColumnsList());
    else
        csv.AppendInSelection(
            CSVAppendText, CSVAppendLinesList(), CSVAppendColumnsAll ? TIntArray() : CSVAppendColumnsList());
}

void TRewriterObj::DoCSVDeleteColumns()
{
    if (CSVDeleteColumnsList().empty() || !SetTextModel(kTextModelCSV))
        return;
    m_docCSV->DeleteColumns(CSVDeleteColumnsList());
}

void TRewriterObj::DoCSVChangeColumnOrder()
{
    if (CSVChangeColumnOrderNewOrderList().empty() || !SetTextModel(kTextModelCSV))
        return;
    m_docCSV->SelectColumns(CSVChangeColumnOrderDeleteColumnsNotListed, CSVChangeColumnOrderNewOrderList());
}

void TRewriterObj::DoCSVWritePreparation()
{
    if (!SetTextModel(kTextModelCSV))
        return;
    // The record separator stays the table's own; quoting every field was decided on entering the
    // table.
    m_docCSV->SetSeparatorFields(CSVSeparatorFieldsWrite);
    m_docCSV->SetQuoteChar(CSVQuoteCharWrite);
}

} // namespace rs
