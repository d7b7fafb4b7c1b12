// Parsing the text form of action lists into records; see KVLActionListObjetcs.h.
#include "textengine/KVLActionListObjetcs.h"

#include "platform/Integers.h"

namespace rs {

namespace {

    // The keyword table of every dialect; the count is the owners' choice for their few keywords.
    constexpr uint32_t kKeywordBuckets = 263;

    // A scope text names 1-based numbers; the records hold them 0-based, ascending and unique.
    TIntArray ParseScopeList(std::string_view text, bool& complete)
    {
        bool whole = true;
        TIntArray list = ParseIntegerList(text, kSortedList, kUniqueValues, -1, &whole);
        complete = complete && whole;
        return list;
    }

} // namespace

TBaseActionList::TBaseActionList()
    : m_keywords(kKeywordBuckets)
{ }

TBaseActionList::~TBaseActionList() = default;

void TBaseActionList::AddActionDefinition(int32_t id, const std::string& keyword, int32_t textModel,
    TActionListScopeType scopeType, TActionListParamType param1Type, TActionListParamType param2Type,
    TActionListOptionTypes options)
{
    if (id < 0)
        return;
    if (static_cast<size_t>(id) >= m_definitions.size())
        m_definitions.resize(static_cast<size_t>(id) + 1);
    TActionListActionDefinition& definition = m_definitions[static_cast<size_t>(id)];
    definition.Keyword = keyword;
    definition.TextModel = textModel;
    definition.ScopeType = scopeType;
    definition.ScopeListCount = ScopeTypeToListCount(scopeType);
    definition.Param1Type = param1Type;
    definition.Param2Type = param2Type;
    definition.Options = options;
    m_keywords.SetValue(keyword, id);
}

int32_t TBaseActionList::IndexOfActionDefinition(std::string_view keyword) const
{
    return m_keywords.GetValue(keyword, 0);
}

int32_t TBaseActionList::ScopeTypeToListCount(TActionListScopeType scopeType)
{
    switch (scopeType) {
    case alScopeTypeIntArr:
        return 1;
    case alScopeTypeDoubleIntArr:
        return 2;
    default:
        return 0;
    }
}

TStrArray TBaseActionList::TokenizeActionLine(std::string_view line)
{
    TStrArray tokens;
    std::string token;
    bool inQuotes = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // The escape test looks at the raw previous byte, even when that byte was itself escaped:
        // so backslash, backslash, n gives a backslash followed by LF.
        if (i > 0 && line[i - 1] == '\\') {
            switch (c) {
            case 'n':
                token += '\n';
                break;
            case 'r':
                token += '\r';
                break;
            case 't':
                token += '\t';
                break;
            default:
                token += c;
                break;
            }
            continue;
        }
        if (c == '\\')
            continue;
        if (c == '"') {
            inQuotes = !inQuotes;
            continue;
        }
        if (c == ' ' && !inQuotes) {
            tokens.push_back(std::move(token));
            token.clear();
            continue;
        }
        token += c;
    }
    // A closing quote at the very end keeps an empty last token ("" as a parameter).
    if (!token.empty() || (!line.empty() && line.back() == '"'))
        tokens.push_back(std::move(token));
    return tokens;
}

int32_t TBaseActionList::AddActionFromTokens(const TStrArray& tokens)
{
    if (tokens.empty())
        return -1;
    const int32_t id = IndexOfActionDefinition(tokens[0]);
    if (id == 0)
        return -1;
    const TActionListActionDefinition& definition = m_definitions[static_cast<size_t>(id)];

    // The tokens after the keyword fill scope, parameter 1 and parameter 2 in this order, each only
    // when the definition has it; missing tokens give empty texts and extra tokens are ignored.
    size_t next = 1;
    auto take = [&tokens, &next]() -> std::string { return next < tokens.size() ? tokens[next++] : std::string(); };
    std::string scopeText;
    std::string param1;
    std::string param2;
    if (definition.ScopeType != alScopeTypeAll)
        scopeText = take();
    if (definition.Param1Type != alParamTypeNone)
        param1 = take();
    if (definition.Param2Type != alParamTypeNone)
        param2 = take();
    return AddAction(id, param1, param2, scopeText);
}

int32_t TBaseActionList::AddAction(
    int32_t id, const std::string& param1, const std::string& param2, const std::string& scopeText)
{
    if (id < 0 || id >= ActionDefinitionsCount())
        return -1;
    const TActionListActionDefinition& definition = m_definitions[static_cast<size_t>(id)];

    TActionListActionRecord record;
    record.ActionID = id;
    record.TextModel = definition.TextModel;
    record.Param1 = param1;
    record.Param2 = param2;
    record.ScopeText = scopeText;
    if (definition.Param1Type == alParamTypeInt && IsValidInteger(param1))
        record.Param1Int = ReadInteger32(param1).value_or(0);

    if (definition.ScopeListCount == 1) {
        record.Scope.push_back(ParseScopeList(scopeText, record.ScopeComplete));
    } else if (definition.ScopeListCount == 2) {
        // Columns before the first ":", lines after it; without ":" only the first list is given.
        const size_t colon = scopeText.find(':');
        if (colon == std::string::npos) {
            record.Scope.push_back(ParseScopeList(scopeText, record.ScopeComplete));
            record.Scope.emplace_back();
        } else {
            const std::string_view scope(scopeText);
            record.Scope.push_back(ParseScopeList(TrimControlAndSpace(scope.substr(0, colon)), record.ScopeComplete));
            record.Scope.push_back(ParseScopeList(TrimControlAndSpace(scope.substr(colon + 1)), record.ScopeComplete));
        }
    }

    m_items.push_back(std::move(record));
    return Count() - 1;
}

bool TBaseActionList::LoadFromText(std::string_view text)
{
    m_items.clear();
    TStrArray lines;
    ExplodeLines(lines, text);
    for (const std::string& line : lines) {
        if (line.empty())
            continue;
        // A line that yields no action (unknown keyword, no tokens) is skipped without a message.
        (void)AddActionFromTokens(TokenizeActionLine(line));
    }
    return Count() > 0;
}

std::string TBaseActionList::GetActionName(int32_t index) const
{
    if (index < 0 || index >= Count())
        return std::string();
    const int32_t id = m_items[static_cast<size_t>(index)].ActionID;
    if (id < 0 || id >= ActionDefinitionsCount())
        return std::string();
    return m_definitions[static_cast<size_t>(id)].Keyword;
}

} // namespace rs
