// The converter's action-list runs: each action of a list, in list order, in the text model its
// keyword names. Every replacement of a run is exact and case-sensitive.
#include "textengine/KVLDocCSV.h"
#include "textengine/KVLRewriterObjects.h"
#include "textengine/KVLRewriterObjectsText.h"

namespace rs {

namespace {

    // The keywords of the converter's dialect, by id.
    enum TRewriterActionId : int32_t {
        raReplace = 1,
        raDelete,
        raTrim,
        raPrepend,
        raAppend,
        raInsert,
        raReplaceLines,
        raReplaceInLines,
        raDeleteInLines,
        raTrimLines,
        raPrependToLines,
        raAppendToLines,
        raReplaceInCSV,
        raDeleteColumns,
        raDeleteInCSV,
        raTrimInCSV,
    };

    // A scope list the record does not hold is empty.
    const TIntArray& ScopeList(const TActionListActionRecord& action, size_t index)
    {
        static const TIntArray kNone;
        return index < action.Scope.size() ? action.Scope[index] : kNone;
    }

    // Applies the change to the listed lines that exist, or to every line when the list is empty
    // and allWhenEmpty is set.
    template <typename TChange>
    void ChangeLines(TStrArray& lines, const TIntArray& listed, bool allWhenEmpty, TChange change)
    {
        if (listed.empty()) {
            if (allWhenEmpty) {
                for (std::string& line : lines)
                    change(line);
            }
            return;
        }
        for (const int32_t index : listed) {
            if (index >= 0 && static_cast<size_t>(index) < lines.size())
                change(lines[static_cast<size_t>(index)]);
        }
    }

} // namespace

void TRewriterObj::RunActionList(const TRewriterActionList& list)
{
    const int32_t count = list.Count();
    for (int32_t i = 0; i < count; ++i) {
        const TActionListActionRecord& action = list.Items()[static_cast<size_t>(i)];
        // A model outside 1-4 is refused by the switch, and the action is skipped.
        if (action.TextModel < 0 || action.TextModel > 255 || !SetTextModel(static_cast<uint8_t>(action.TextModel)))
            continue;
        // An action whose scope was cut at the cap would change only part of what it names.
        if (!action.ScopeComplete) {
            m_listCut = true;
            continue;
        }
        // An action run while the text is a tree works on the tree's source text, which leaving the
        // tree replaces by the tree.
        if (TextModel == kTextModelDOM)
            m_docDOMChanged = true;
        const TIntArray& first = ScopeList(action, 0);
        const TIntArray& second = ScopeList(action, 1);
        const std::string& param1 = action.Param1;
        const std::string& param2 = action.Param2;
        const bool lineAction = action.ActionID >= raReplaceLines && action.ActionID <= raAppendToLines;
        const bool csvAction = action.ActionID >= raReplaceInCSV && action.ActionID <= raTrimInCSV;
        if ((lineAction && !SetTextModel(kTextModelLines)) || (csvAction && !SetTextModel(kTextModelCSV)))
            continue;
        switch (action.ActionID) {
        case raReplace:
            FastReplaceAllInPlace(Text, param1, param2);
            break;
        case raDelete:
            FastReplaceAllInPlace(Text, param1, {});
            break;
        case raTrim:
            TrimBlanks(Text, true, true);
            break;
        case raPrepend:
            Text.insert(0, param1);
            break;
        case raAppend:
            Text += param1;
            break;
        case raInsert:
            if (!param2.empty())
                InsertAtCodePoint(Text, param2, action.Param1Int);
            break;
        case raReplaceLines:
            ChangeLines(Lines, first, false, [&](std::string& line) { line = param1; });
            break;
        case raReplaceInLines:
            ChangeLines(Lines, first, false, [&](std::string& line) { FastReplaceAllInPlace(line, param1, param2); });
            break;
        case raDeleteInLines:
            ChangeLines(Lines, first, false, [&](std::string& line) { FastReplaceAllInPlace(line, param1, {}); });
            break;
        case raTrimLines:
            ChangeLines(Lines, first, true, [](std::string& line) { TrimBlanks(line, true, true); });
            break;
        case raPrependToLines:
            if (!param1.empty())
                ChangeLines(Lines, first, true, [&](std::string& line) { line.insert(0, param1); });
            break;
        case raAppendToLines:
            if (!param1.empty())
                ChangeLines(Lines, first, true, [&](std::string& line) { line += param1; });
            break;
        case raReplaceInCSV:
        case raDeleteInCSV:
            if (!param1.empty()) {
                const std::string replacement = action.ActionID == raReplaceInCSV ? param2 : std::string();
                m_docCSV->ReplaceInSelection(param1, replacement, second, first, false, false, true);
            }
            break;
        case raDeleteColumns:
            if (!first.empty())
                m_docCSV->DeleteColumns(first);
            break;
        case raTrimInCSV:
            if (first.empty() && second.empty()) {
                m_docCSV->TrimCells();
            } else {
                m_docCSV->TrimLeftInSelection(second, second.empty(), first, first.empty());
                m_docCSV->TrimRightInSelection(second, second.empty(), first, first.empty());
            }
            break;
        default:
            break;
        }
    }
}

} // namespace rs
