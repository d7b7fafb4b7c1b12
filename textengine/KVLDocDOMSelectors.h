// Selector matching of the markup document, shared by the node and document operations that test
// many nodes against one selector. Part of the KVLDocDOM unit; callers outside it use
// TDOMNode::MatchesSelector.
//
// Design note: a selector is read once into its comma parts, and each part into a chain of simple
// selectors joined by combinators (read from the right, as matching goes). Whether a node matches
// the chain from a given step leftwards is remembered per (step, node), as are the two searches
// that the descendant and the general-sibling combinators make ("some ancestor matches the rest",
// "some earlier sibling matches the rest"), each defined through the same search one node up or one
// sibling back. So a chain such as «x a a a a» over a deep tree costs steps times nodes, not an
// exponential number of paths, and all of it runs on an explicit stack.
//
// A matcher may be kept across a walk that changes the tree. What it remembers stays right as long
// as a node it has answered for is not changed afterwards in a way the answer depends on; the
// removal and attribute walks of the unit visit nodes in orders that keep to this (they say why).
#pragma once

#include "textengine/KVLDocDOM.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rs {

class TSelectorMatcher
{
public:
    explicit TSelectorMatcher(std::string_view selector);

    [[nodiscard]] bool Matches(const TDOMNode* node);

private:
    enum TCombinator { cmbNone, cmbDescendant, cmbChild, cmbAdjacent, cmbSibling, cmbInvalid };
    enum TTaskKind : uint8_t { tkMatch, tkAncestor, tkEarlierSibling };

    struct TStep
    {
        std::string simple;
        // A step that can match nothing (a part that begins with its only combinator run).
        bool never = false;
        // How this step reaches the next step to its left; cmbNone for the leftmost step.
        TCombinator combinator = cmbNone;
    };
    struct TTask
    {
        TTaskKind kind;
        uint32_t chain;
        uint32_t step;
        const TDOMNode* node;
        bool operator==(const TTask& other) const = default;
    };
    // A node's number in the matcher, in an open-addressing table keyed by the node's address;
    // an empty slot has no node.
    struct TNodeSlot
    {
        const TDOMNode* node = nullptr;
        uint32_t id = 0;
    };

    bool m_matchAll = false;
    // Each chain's steps from the right: steps[0] is tested on the node itself.
    std::vector<std::vector<TStep>> m_chains;
    // Nodes are numbered as the matcher meets them, so that a walk up a parent line or back along
    // siblings meets consecutive numbers. Each (chain, step, kind) is a lane: the answers of one
    // lane stand in one array indexed by node number (0 not known, 1 false, 2 true), so that most
    // look-ups read memory next to the last one.
    std::vector<TNodeSlot> m_nodeIds;
    uint32_t m_nodeCount = 0;
    std::vector<size_t> m_laneStart;
    std::vector<std::vector<uint8_t>> m_lanes;
    std::unordered_map<const TDOMNode*, const TDOMNode*> m_previousElement;
    std::vector<TTask> m_pending;

    void AddChain(std::string_view part);
    bool Evaluate(const TTask& goal);
    // The value of the task when its inputs are known; otherwise pushes the first missing input.
    bool TryResolve(const TTask& task, bool& value);
    bool Lookup(const TTask& task, bool& value);
    uint32_t IdOf(const TDOMNode* node);
    std::vector<uint8_t>& LaneOf(const TTask& task);
    void Remember(const TTask& task, bool value);
    const TDOMNode* PreviousElement(const TDOMNode* node);
};

// A selector without combinators or commas tested on one node. Its own recursion is bounded: the
// text before a '[' holds no '[', the text before a ':' no ':'.
[[nodiscard]] bool MatchesSimpleSelector(std::string_view selector, const TDOMNode& node);

} // namespace rs
