// Selector matching of the markup document: the simple selectors (tag, id, class, attribute
// conditions, pseudo-classes) and the combinator chains read from the right. Part of the KVLDocDOM
// unit.
#include "textengine/KVLDocDOMSelectors.h"

#include "foundation/KVLBasic.h"

#include <algorithm>

namespace rs {

namespace {

    // A '~' directly followed by '=' belongs to the operator "~=" and joins nothing.
    bool IsCombinatorAt(std::string_view text, size_t index)
    {
        const char c = text[index];
        if (c == ' ' || c == '>' || c == '+')
            return true;
        return c == '~' && (index + 1 >= text.size() || text[index + 1] != '=');
    }

    bool SameName(std::string_view wanted, const std::string& actual, bool caseSensitive)
    {
        if (caseSensitive)
            return wanted == actual;
        // Names in ASCII, by far the most common, are compared without building lower-case copies.
        const auto isAscii = [](std::string_view text) {
            return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        };
        if (isAscii(wanted) && isAscii(actual)) {
            return wanted.size() == actual.size()
                && std::equal(wanted.begin(), wanted.end(), actual.begin(), [](char a, char b) {
                       return (a >= 'A' && a <= 'Z' ? a + 32 : a) == (b >= 'A' && b <= 'Z' ? b + 32 : b);
                   });
        }
        return UTF8LowerCase(wanted) == UTF8LowerCase(actual);
    }

    // The value of the first attribute with exactly that name; empty when there is none.
    std::string AttributeValueExact(const TDOMNode& node, const std::string& name)
    {
        const int32_t index = node.Attributes.IndexOfKey(name);
        return index < 0 ? std::string() : node.Attributes.GetValueAt(index);
    }

    // Attribute names and values in a condition are compared exactly, whatever the node's case
    // flag says, and quotes are part of the value.
    bool MatchesAttributeCondition(std::string_view condition, const TDOMNode& node)
    {
        if (const size_t op = condition.find("~="); op != std::string_view::npos) {
            const std::string name = TrimControlAndSpace(condition.substr(0, op));
            // Both sides enclosed in blanks, so that only a whole word is found.
            std::string value(1, ' ');
            value += AttributeValueExact(node, name);
            value += ' ';
            for (char& c : value) {
                if (c == ':' || c == ';')
                    c = ' ';
            }
            std::string word(1, ' ');
            word += condition.substr(op + 2);
            word += ' ';
            return value.find(word) != std::string::npos;
        }
        if (const size_t op = condition.find("*="); op != std::string_view::npos) {
            const std::string name = TrimControlAndSpace(condition.substr(0, op));
            const std::string_view needle = condition.substr(op + 2);
            return !needle.empty() && AttributeValueExact(node, name).find(needle) != std::string::npos;
        }
        const size_t equals = condition.find('=');
        if (equals == std::string_view::npos)
            return node.Attributes.ContainsKey(std::string(condition));
        return node.Attributes.ContainsPair(
            TrimControlAndSpace(condition.substr(0, equals)), std::string(condition.substr(equals + 1)));
    }

} // namespace

bool MatchesSimpleSelector(std::string_view selector, const TDOMNode& node)
{
    if (selector.empty())
        return false;
    if (selector == "*")
        return true;

    // An attribute condition, after an optional selector that must match first.
    const size_t bracket = selector.find('[');
    if (bracket != std::string_view::npos && selector.back() == ']') {
        if (bracket == 0)
            return MatchesAttributeCondition(selector.substr(1, selector.size() - 2), node);
        if (!MatchesSimpleSelector(selector.substr(0, bracket), node))
            return false;
        return MatchesAttributeCondition(selector.substr(bracket + 1, selector.size() - bracket - 2), node);
    }

    // A tag with one class; «p.a.b» asks for a class named «a.b».
    const size_t dot = selector.find('.');
    if (dot != std::string_view::npos && dot >= 1) {
        const std::string tag = TrimControlAndSpace(selector.substr(0, dot));
        const std::string className = TrimControlAndSpace(selector.substr(dot + 1));
        return SameName(tag, node.TagName, node.CaseSensitive()) && node.HasClass(className);
    }

    // A pseudo-class after a tag is not evaluated: «div:hover» selects like «div». With the ':' at
    // the second byte («a:hover») the whole text is a tag name below.
    const size_t colon = selector.find(':');
    if (colon != std::string_view::npos && colon >= 2)
        return MatchesSimpleSelector(TrimControlAndSpace(selector.substr(0, colon)), node);

    switch (selector.front()) {
    case '#':
        return SameName(selector.substr(1), node.ID(), node.CaseSensitive());
    case '.':
        return node.HasClass(std::string(selector));
    case ':':
        return selector == ":empty" && node.IsEmpty();
    default:
        return SameName(selector, node.TagName, node.CaseSensitive());
    }
}

uint32_t TSelectorMatcher::IdOf(const TDOMNode* node)
{
    // The table stays at most half full. Nodes made one after another differ in address by about
    // a node's size, so they land in nearby slots without piling up.
    if (2 * (m_nodeCount + 1) > m_nodeIds.size()) {
        std::vector<TNodeSlot> old = std::move(m_nodeIds);
        m_nodeIds.assign(old.empty() ? 1024 : 2 * old.size(), TNodeSlot());
        const size_t mask = m_nodeIds.size() - 1;
        for (const TNodeSlot& entry : old) {
            if (entry.node == nullptr)
                continue;
            size_t slot = (reinterpret_cast<uintptr_t>(entry.node) >> 4) & mask;
            while (m_nodeIds[slot].node != nullptr)
                slot = (slot + 1) & mask;
            m_nodeIds[slot] = entry;
        }
    }
    const size_t mask = m_nodeIds.size() - 1;
    size_t slot = (reinterpret_cast<uintptr_t>(node) >> 4) & mask;
    while (m_nodeIds[slot].node != nullptr) {
        if (m_nodeIds[slot].node == node)
            return m_nodeIds[slot].id;
        slot = (slot + 1) & mask;
    }
    m_nodeIds[slot] = { node, m_nodeCount };
    return m_nodeCount++;
}

std::vector<uint8_t>& TSelectorMatcher::LaneOf(const TTask& task)
{
    return m_lanes[m_laneStart[task.chain] + size_t(task.step) * 3 + task.kind];
}

void TSelectorMatcher::Remember(const TTask& task, bool value)
{
    const uint32_t id = IdOf(task.node);
    std::vector<uint8_t>& lane = LaneOf(task);
    if (id >= lane.size())
        lane.resize(std::max<size_t>(size_t(id) + 1, 2 * lane.size()), 0);
    lane[id] = value ? 2 : 1;
}

TSelectorMatcher::TSelectorMatcher(std::string_view selector)
{
    if (selector.empty())
        return;
    if (selector == "*") {
        m_matchAll = true;
        return;
    }
    if (selector.find(',') != std::string_view::npos) {
        TStrArray parts;
        Explode(parts, ",", selector);
        for (const auto& part : parts)
            AddChain(TrimControlAndSpace(part));
        return;
    }
    AddChain(selector);
}

// Cuts the part at its last run of combinator characters again and again, so that steps[0] is the
// text after the last run, steps[1] the text before it up to the run before that, and so on.
void TSelectorMatcher::AddChain(std::string_view part)
{
    std::vector<TStep> steps;
    std::string_view rest = part;
    while (true) {
        size_t last = rest.size();
        for (size_t i = rest.size(); i-- > 0;) {
            if (IsCombinatorAt(rest, i)) {
                last = i;
                break;
            }
        }
        if (last == rest.size()) {
            steps.push_back({ std::string(rest), false, cmbNone });
            break;
        }
        size_t first = last;
        while (first > 0 && IsCombinatorAt(rest, first - 1))
            --first;
        if (first == 0) {
            // A part that begins with its only run has no left side and matches nothing.
            steps.push_back({ std::string(), true, cmbNone });
            break;
        }
        const std::string run = TrimControlAndSpace(rest.substr(first, last - first + 1));
        TCombinator combinator = cmbInvalid;
        if (run.empty())
            combinator = cmbDescendant;
        else if (run == ">")
            combinator = cmbChild;
        else if (run == "+")
            combinator = cmbAdjacent;
        else if (run == "~")
            combinator = cmbSibling;
        steps.push_back({ std::string(rest.substr(last + 1)), false, combinator });
        rest = rest.substr(0, first);
    }
    m_laneStart.push_back(m_lanes.size());
    m_lanes.resize(m_lanes.size() + steps.size() * 3);
    m_chains.push_back(std::move(steps));
}

bool TSelectorMatcher::Matches(const TDOMNode* node)
{
    if (node == nullptr)
        return false;
    if (m_matchAll)
        return true;
    for (uint32_t chain = 0; chain < m_chains.size(); ++chain) {
        if (Evaluate({ tkMatch, chain, 0, node }))
            return true;
    }
    return false;
}

bool TSelectorMatcher::Lookup(const TTask& task, bool& value)
{
    const uint32_t id = IdOf(task.node);
    const std::vector<uint8_t>& lane = LaneOf(task);
    if (id < lane.size() && lane[id] != 0) {
        value = lane[id] == 2;
        return true;
    }
    m_pending.push_back(task);
    return false;
}

const TDOMNode* TSelectorMatcher::PreviousElement(const TDOMNode* node)
{
    // Runs of text siblings are remembered, so that a long run is walked once, not once per node.
    std::vector<const TDOMNode*> walked;
    const TDOMNode* result = nullptr;
    const TDOMNode* sibling = node->GetPreviousSibling(false);
    while (sibling != nullptr) {
        if (sibling->NodeType != dntText) {
            result = sibling;
            break;
        }
        if (const auto found = m_previousElement.find(sibling); found != m_previousElement.end()) {
            result = found->second;
            break;
        }
        walked.push_back(sibling);
        sibling = sibling->GetPreviousSibling(false);
    }
    for (const TDOMNode* text : walked)
        m_previousElement[text] = result;
    return result;
}

bool TSelectorMatcher::TryResolve(const TTask& task, bool& value)
{
    const std::vector<TStep>& steps = m_chains[task.chain];
    const uint32_t next = task.step + 1;
    switch (task.kind) {
    case tkMatch: {
        const TStep& step = steps[task.step];
        if (step.never || !MatchesSimpleSelector(step.simple, *task.node)) {
            value = false;
            return true;
        }
        switch (step.combinator) {
        case cmbNone:
            value = true;
            return true;
        case cmbChild:
        case cmbAdjacent: {
            const TDOMNode* other = step.combinator == cmbChild ? task.node->Parent : PreviousElement(task.node);
            if (other == nullptr) {
                value = false;
                return true;
            }
            return Lookup({ tkMatch, task.chain, next, other }, value);
        }
        case cmbDescendant:
            return Lookup({ tkAncestor, task.chain, task.step, task.node }, value);
        case cmbSibling:
            return Lookup({ tkEarlierSibling, task.chain, task.step, task.node }, value);
        case cmbInvalid:
            value = false;
            return true;
        }
        value = false;
        return true;
    }
    case tkAncestor:
    case tkEarlierSibling: {
        // Some node up the parent line (or back along the siblings) matches the next step: this
        // one, or one further on.
        const TDOMNode* other = task.kind == tkAncestor ? task.node->Parent : task.node->GetPreviousSibling(false);
        if (other == nullptr) {
            value = false;
            return true;
        }
        if (!Lookup({ tkMatch, task.chain, next, other }, value))
            return false;
        if (value)
            return true;
        return Lookup({ task.kind, task.chain, task.step, other }, value);
    }
    }
    value = false;
    return true;
}

bool TSelectorMatcher::Evaluate(const TTask& goal)
{
    m_pending.clear();
    m_pending.push_back(goal);
    while (true) {
        const TTask task = m_pending.back();
        bool value = false;
        if (!TryResolve(task, value))
            continue;
        if (m_pending.size() == 1)
            return value;
        // The goal itself is not remembered: the walks change a node after testing it.
        Remember(task, value);
        m_pending.pop_back();
    }
}

} // namespace rs
