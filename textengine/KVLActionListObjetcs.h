// Action lists: small scripts of rewriting steps that the user writes as text, one action per line
// (a keyword, an optional scope such as "1,3-5" or "2:1-3", and up to two parameters). A dialect
// registers its keywords as action definitions; LoadFromText parses the text form into action
// records whose scope texts are already turned into 0-based index lists. What an action does is
// left to whoever runs the list.
// The unit's name keeps its historical spelling ("Objetcs"): the units that use it include it by that name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/KVLBasic.h"
#include "foundation/KVLHashTables.h"

namespace rs {

// Whether a scope token follows the keyword, and whether it holds one index list or two ("a:b").
enum TActionListScopeType : int32_t {
    alScopeTypeAll = 0,
    alScopeTypeIntArr = 1,
    alScopeTypeDoubleIntArr = 2,
};

enum TActionListParamType : int32_t {
    alParamTypeNone = 0,
    alParamTypeTextSingleLine = 1,
    alParamTypeTextMultiLine = 2,
    alParamTypeInt = 3,
    alParamTypeDouble = 4,
};

// The options an action offers in the editor.
enum TActionListOptionType : int32_t {
    alOptTypeNone = 0,
    alOptTypeCase = 1,
    alOptTypeRegex = 2,
    alOptTypeWholeMatch = 3,
};

// A set of TActionListOptionType: bit n stands for the option of ordinal n.
using TActionListOptionTypes = uint32_t;

[[nodiscard]] constexpr TActionListOptionTypes ActionListOptionBit(TActionListOptionType option)
{
    return TActionListOptionTypes(1) << static_cast<uint32_t>(option);
}

[[nodiscard]] constexpr bool HasActionListOption(TActionListOptionTypes options, TActionListOptionType option)
{
    return (options & ActionListOptionBit(option)) != 0;
}

// One keyword of a dialect. An entry that no definition was registered for stays empty and zero,
// and without captions.
struct TActionListActionDefinition
{
    std::string Keyword; // matched exactly, case included
    int32_t TextModel = 0; // the converter's text model: 1 plain text, 2 lines, 3 CSV table
    int32_t ScopeListCount = 0; // derived from ScopeType: 0, 1 or 2
    TActionListScopeType ScopeType = alScopeTypeAll;
    TActionListParamType Param1Type = alParamTypeNone;
    TActionListParamType Param2Type = alParamTypeNone;
    TActionListOptionTypes Options = 0;
    // The text ids of the captions the action-list editor shows for the action, its parameters and
    // its scope lists. Registering leaves them alone; a negative id stands for no caption, so that
    // id 0 is never mistaken for one.
    int32_t CaptionSprId = -1;
    int32_t Param1CaptionSprId = -1;
    int32_t Param2CaptionSprId = -1;
    int32_t Scope1CaptionSprId = -1;
    int32_t Scope2CaptionSprId = -1;
};

// One parsed action.
struct TActionListActionRecord
{
    int32_t ActionID = 0; // index into the definitions
    int32_t TextModel = 0; // copied from the definition
    std::string Param1; // as written
    std::string Param2; // as written
    int32_t Param1Int = 0; // Param1 read as an integer for integer parameters, else 0
    std::string ScopeText; // as written
    TIntArray2D Scope; // ScopeListCount lists of 0-based indexes, ascending, without duplicates
    bool ScopeComplete = true; // False when a range held more indexes than a list may (see ParseIntegerList)
};

using TActionListActionRecordArr = std::vector<TActionListActionRecord>;
using TActionListActionDefinitionArr = std::vector<TActionListActionDefinition>;

class TBaseActionList
{
public:
    TBaseActionList();
    virtual ~TBaseActionList();

    TBaseActionList(const TBaseActionList&) = delete;
    TBaseActionList& operator=(const TBaseActionList&) = delete;

    // Only read by the runner: an inactive list is skipped.
    bool Active = true;

    [[nodiscard]] const TActionListActionRecordArr& Items() const { return m_items; }
    [[nodiscard]] const TActionListActionDefinitionArr& ActionDefinitions() const { return m_definitions; }
    [[nodiscard]] int32_t Count() const { return static_cast<int32_t>(m_items.size()); }
    // The highest registered id + 1.
    [[nodiscard]] int32_t ActionDefinitionsCount() const { return static_cast<int32_t>(m_definitions.size()); }

    // Registers (or re-registers) the definition with the id; the definitions grow as needed. A
    // negative id registers nothing.
    void AddActionDefinition(int32_t id, const std::string& keyword, int32_t textModel, TActionListScopeType scopeType,
        TActionListParamType param1Type, TActionListParamType param2Type, TActionListOptionTypes options);
    // The keyword's id; 0 when the keyword is not registered, so no definition may use id 0.
    [[nodiscard]] int32_t IndexOfActionDefinition(std::string_view keyword) const;
    [[nodiscard]] static int32_t ScopeTypeToListCount(TActionListScopeType scopeType);

    // Cuts one line of the text form into tokens: blanks separate outside double quotes, quotes
    // are dropped, and a backslash escapes the next byte ("\n", "\r" and "\t" give LF, CR and TAB).
    [[nodiscard]] static TStrArray TokenizeActionLine(std::string_view line);
    // Index of the new action, -1 when the tokens name no registered keyword.
    int32_t AddActionFromTokens(const TStrArray& tokens);
    // Index of the new action, -1 for an id outside the definitions.
    int32_t AddAction(int32_t id, const std::string& param1, const std::string& param2, const std::string& scopeText);
    // Replaces every action by those of the text; True when at least one action was read.
    bool LoadFromText(std::string_view text);
    // The keyword of the action's definition; empty for an index outside the actions.
    [[nodiscard]] std::string GetActionName(int32_t index) const;

private:
    TActionListActionRecordArr m_items;
    TActionListActionDefinitionArr m_definitions;
    TStrIntHashTable m_keywords;
};

} // namespace rs
