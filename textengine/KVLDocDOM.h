// The markup document: an HTML or XML text held as a tree of nodes (root, elements, text runs) with
// the text before the first element kept aside as the prolog, written back as markup. The tokenizer
// is tolerant and never rejects its input; it neither decodes nor expands character references and
// knows no document type, so markup stays as written. Nodes answer a small CSS-like selector
// language, which the converter's markup actions and the document readers use.
//
// The tree parses outside files, so every walk over it (freeing, serialising, lookups, removals,
// selector matching) uses an explicit stack: a document nested as deep as memory allows is handled
// without exhausting the native stack.
#pragma once

#include "foundation/KVLArrayObjects.h"
#include "foundation/KVLBasic.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rs {

enum TDOMNodeType { dntRoot = 0, dntNode = 1, dntText = 2 };
// How an element's end is written: a start and an end tag; a single tag ending in "/>" while it has
// no children; no end tag at all.
enum TDOMNodeClosingType { dncDefault = 0, dncSelfClosing = 1, dncNone = 2 };

class TDOMNode;
// A list of node references; it owns none of the nodes it lists.
using TDOMNodeArray = std::vector<TDOMNode*>;

// Appends one reference to the list and returns its index.
int32_t AppendDOMNode(TDOMNodeArray& nodes, TDOMNode* node);

class TDOMNode
{
public:
    // Parses attributeText (when not empty) into Attributes and takes ID and Classes from it. The
    // node is not inserted into the parent's children; AddChild does that.
    TDOMNode(
        TDOMNode* parent, const std::string& tagNameOrText, TDOMNodeType nodeType, const std::string& attributeText);
    // Frees the whole subtree without recursion.
    ~TDOMNode();
    TDOMNode(const TDOMNode&) = delete;
    TDOMNode& operator=(const TDOMNode&) = delete;

    TDOMNodeClosingType ClosingType = dncDefault;
    // The raw text of a text node (references not decoded); empty for other nodes.
    std::string Text;
    // The node whose child this is; none for the root and for a node taken out of its parent.
    TDOMNode* Parent = nullptr;
    // Names and values as parsed, values without their quotes, in source order.
    TKeyValueArrayObj Attributes;
    TStrArrayObj Classes;
    // As written in the source, case and namespace prefix kept; empty for the root and text nodes.
    std::string TagName;
    TDOMNodeType NodeType = dntNode;

    [[nodiscard]] bool CaseSensitive() const { return m_caseSensitive; }
    // A change is passed on to every child whose own flag differs, and so on down.
    void SetCaseSensitive(bool value);
    [[nodiscard]] const std::string& ID() const { return m_id; }
    // A change also sets the first attribute named "id" in any letter case, or appends ("id", value).
    void SetID(const std::string& value);

    [[nodiscard]] const std::vector<std::unique_ptr<TDOMNode>>& Children() const { return m_children; }
    [[nodiscard]] TDOMNode* Child(int32_t index) const;
    [[nodiscard]] int32_t Count() const;
    // The index in the parent's children; -1 without a parent.
    [[nodiscard]] int32_t Position() const;

    TDOMNode* AddChild(const std::string& tagNameOrText, TDOMNodeType nodeType, const std::string& attributeText);
    // Nothing happens for an index outside the children. With freeIt the child is freed and nullptr
    // comes back; without, the child is handed to the caller, no longer with a parent.
    std::unique_ptr<TDOMNode> DeleteChild(int32_t index, bool freeIt);
    // The parent's DeleteChild at this node's position; nothing for a node without a parent.
    std::unique_ptr<TDOMNode> RemoveFromParent(bool freeIt);
    void ClearChildren();

    // The value of the first attribute of that name (exact with CaseSensitive, else in lower case).
    [[nodiscard]] std::string GetAttribute(const std::string& name) const;
    [[nodiscard]] int32_t GetAttributeAsInteger(const std::string& name, int32_t defaultValue) const;
    [[nodiscard]] bool HasClass(const std::string& name) const;
    [[nodiscard]] bool IsEmpty() const { return m_children.empty(); }
    [[nodiscard]] bool MatchesSelector(const std::string& selector) const;
    [[nodiscard]] TDOMNode* FindAncestorByName(const std::string& name) const;
    [[nodiscard]] TDOMNode* GetPreviousSibling(bool skipText) const;

    // Removes and frees every descendant that matches; the node itself is never tested, and the
    // descendants of a removed node are not searched. The removals return whether they changed
    // anything, so a caller can keep the text it loaded when they did not.
    bool RemoveBySelector(const std::string& selector);
    // ID and Classes keep their values, so "#" and "." selectors still match.
    bool RemoveAllAttributes(bool recursive);
    bool RemoveAllAttributesBySelector(const std::string& selector, bool recursive);
    bool RemoveAttributes(bool recursive, const TStrArray& names);

    [[nodiscard]] std::string GetOuterMarkup() const;
    [[nodiscard]] std::string GetInnerMarkup() const;
    // The texts of the text nodes below, in document order, with separator between non-empty pieces.
    [[nodiscard]] std::string GetText(const std::string& separator) const;

private:
    friend class TDocDOM;

    // Where a node read by the tokenizer stood in its text, as byte offsets; Begin is unset for a
    // node made otherwise. Saving with the source (TDocDOM::SaveKeepingSource) copies the bytes of
    // what was not changed from here.
    struct TSourceSpan
    {
        static constexpr size_t kUnset = static_cast<size_t>(-1);
        size_t Begin = kUnset; // the '<' of the start tag, or the first byte of a text
        size_t NameEnd = 0; // one past the name as written
        size_t AttributesBegin = 0; // the attribute text the element was made with
        size_t AttributesEnd = 0;
        size_t TagEnd = 0; // one past the start tag's '>'
        size_t ContentEnd = 0; // where the end tag begins, or where the content ends without one
        size_t End = 0; // one past the end tag, or ContentEnd without one
        TDOMNodeClosingType Closing = dncDefault;
    };

    std::vector<std::unique_ptr<TDOMNode>> m_children;
    TSourceSpan m_source;
    // The source spans of the children removed from this node, in text order: saving with the
    // source leaves out their bytes and keeps everything around them.
    std::vector<std::pair<size_t, size_t>> m_removedSpans;
    std::string m_id;
    // The index in the parent's children as last stored; Position checks it before trusting it.
    size_t m_index = 0;
    bool m_caseSensitive = false;

    // Drops the children at the marked indexes (sorted ascending) in one pass and renumbers the rest.
    void RemoveChildrenAt(const std::vector<size_t>& indexes);
    // Notes the source span of a child that leaves this node.
    void NoteRemoved(const TDOMNode& child);
};

class TDocDOM
{
public:
    TDocDOM();
    ~TDocDOM();
    TDocDOM(const TDocDOM&) = delete;
    TDocDOM& operator=(const TDocDOM&) = delete;

    // Kept for callers; the text is UTF-8 throughout and loading and saving never consult it.
    int32_t CodePage = 65001;
    // The text before the first element, set by loading when the text holds "<!" or "<?".
    std::string Prolog;

    [[nodiscard]] TDOMNode* Document() const { return m_root.get(); }
    [[nodiscard]] bool CaseSensitive() const { return m_caseSensitive; }
    // Passed to the root and, from there, to every node then in the tree.
    void SetCaseSensitive(bool value);

    // Reads the file in its detected encoding (a missing file is the empty text) and loads it.
    bool LoadFromFile(const std::string& fileName);
    // Replaces the tree; True in every case. Bytes that form no tag (a '<' that opens none, a tag
    // cut off by another '<' or by the end of the text, a comment, CDATA section or processing
    // instruction with a '<' inside) are kept as text, so that saving loses none of them. A quoted
    // attribute value (a quote after the '=') runs to the next quote of its kind, and a '<' or '>'
    // inside it is part of the value.
    bool LoadFromText(const std::string& text);
    [[nodiscard]] std::string SaveToText() const;
    // The text that was loaded, with only what was changed since written anew: removed nodes leave
    // their bytes out, an element whose name or attributes changed gets its start tag written as
    // SaveToText writes it, and every other byte (blanks between tags, end tags that closed
    // nothing, attributes as they were quoted) stays as it was. source must be the text given to
    // the last LoadFromText; for any other text this is SaveToText.
    [[nodiscard]] std::string SaveKeepingSource(const std::string& source) const;
    void Clear();

    // The first node in pre-order from the root itself whose tag name equals the name exactly; the
    // root for the empty name.
    [[nodiscard]] TDOMNode* GetElementByTagName(const std::string& name) const;
    void GetElementsByTagName(const std::string& name, bool recursive, TDOMNodeArray& nodes) const;
    [[nodiscard]] std::string GetInnerMarkupByTagName(
        const std::string& name, bool trimResult, const std::string& defaultValue) const;
    [[nodiscard]] int32_t GetIntegerByTagName(const std::string& name, int32_t defaultValue) const;
    // Returns whether an element was removed.
    bool RemoveEmptyElements(const std::string& selector, bool ignoreWhitespace);

private:
    std::unique_ptr<TDOMNode> m_root;
    bool m_caseSensitive = false;
    // The length of the text last loaded, for SaveKeepingSource.
    size_t m_sourceSize = TDOMNode::TSourceSpan::kUnset;
};

} // namespace rs
