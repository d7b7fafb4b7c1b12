// The converter's switches into and out of the table (model 3) and the markup tree (model 4).
//
// A switch goes through plain text: the current form is written out as Text, and the target form is
// read from it. A switch into the tree always lands there, and reports whether the text gave the tree
// anything at all (an element or a text run); the markup steps do nothing with an empty tree, and
// leaving it gives back Text, which the tree was read from. A table that the document refuses (past
// its size bound) leaves the text in the model it was in: the document it came from was only read,
// and the lines are not touched by joining them, so nothing is lost. Leaving a tree that no step
// changed keeps the text it was read from as it is; a tree that a step changed is written back into
// that text, so that everything outside what the step removed or changed stays byte for byte.
#include "textengine/KVLDocCSV.h"
#include "textengine/KVLDocDOM.h"
#include "textengine/KVLRewriterObjects.h"

#include <functional>
#include <string>

namespace rs {

bool TRewriterObj::SwitchWithDocuments(uint8_t model)
{
    const uint8_t from = TextModel;
    // The current form as plain text first.
    if (from == kTextModelLines)
        SetTextModel(kTextModelPlain);
    else if (from == kTextModelCSV)
        Text = m_docCSV->SaveToText();
    else if (from == kTextModelDOM && m_docDOMChanged)
        Text = std::hash<std::string>()(Text) == m_docDOMSourceHash ? m_docDOM->SaveKeepingSource(Text)
                                                                    : m_docDOM->SaveToText();
    TextModel = kTextModelPlain;
    if (model == kTextModelPlain)
        return true;
    if (model == kTextModelLines) {
        if (from != kTextModelCSV)
            return SetTextModel(kTextModelLines);
        // The table ends its records with its own separator, whatever break the file was read with:
        // split at the reading break, a file read with LF would keep a CR at the end of every line,
        // and the line-break conversion would write it twice.
        Lines.clear();
        Explode(Lines, m_docCSV->SeparatorLines, Text);
        TextModel = kTextModelLines;
        return true;
    }

    // Then the target document, emptied and read from the text.
    bool loaded = true;
    if (model == kTextModelCSV) {
        TDocCSV& csv = *m_docCSV;
        csv.Clear();
        csv.SetSeparatorFields(CSVSeparatorFieldsRead);
        csv.SetQuoteChar(CSVQuoteCharRead);
        csv.ShortenedDataSetRead = CSVShortenedDataSetRead;
        csv.ShortenedDataSetWrite = CSVShortenedDataSetWrite;
        csv.QuoteAllFields = CSVWritePreparation && !CSVQuoteOnlyIfNecessary;
        loaded = csv.LoadFromText(Text);
        if (!loaded)
            m_csvLoadRefused = true;
    } else {
        m_docDOM->Clear();
        m_docDOM->LoadFromText(Text);
        m_docDOMChanged = false;
        m_docDOMSourceHash = std::hash<std::string>()(Text);
        TextModel = kTextModelDOM;
        return !m_docDOM->Document()->IsEmpty();
    }
    TextModel = loaded ? model : from;
    return loaded;
}

} // namespace rs
