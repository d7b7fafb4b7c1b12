// The markup document and its nodes: building and freeing the tree, attribute and class lookups, the
// removal walks, the serialisers, the tokenizer and the document's lookups. Every walk keeps its
// own stack, so the depth of a document never reaches the native stack.
#include "textengine/KVLDocDOM.h"

#include "platform/Integers.h"
#include "textengine/KVLDocDOMSelectors.h"
#include "textengine/KVLMarkupScanner.h"
#include "textengine/KVLTextFiles.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace rs {

namespace {

    using TNodeList = std::vector<std::unique_ptr<TDOMNode>>;

    // A byte the trimming helpers remove: spaces and control characters.
    bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

    bool IsBlankOrControlOnly(const std::string& text)
    {
        return std::all_of(text.begin(), text.end(), IsBlankOrControl);
    }

    // Takes the nodes of the list and frees them and everything below them one node at a time, so
    // that no destructor ever meets a child.
    void FreeNodes(TNodeList& nodes);

    // The start of a node's markup, or the whole of it when it is written without content; for
    // the root nothing.
    void AppendStartTag(std::string& out, const TDOMNode& node)
    {
        if (node.NodeType == dntText) {
            out += node.Text;
            return;
        }
        std::string attributes;
        if (node.Attributes.Count() > 0) {
            attributes += ' ';
            attributes += node.Attributes.ToAttributeText();
        }
        if (node.ClosingType != dncDefault && node.IsEmpty()) {
            out += '<';
            out += node.TagName;
            out += attributes;
            out += node.ClosingType == dncSelfClosing ? "/>" : ">";
            return;
        }
        if (node.NodeType != dntRoot) {
            out += '<';
            out += node.TagName;
            out += attributes;
            out += '>';
        }
    }

    void AppendEndTag(std::string& out, const TDOMNode& node)
    {
        if (node.NodeType == dntText || node.NodeType == dntRoot || node.ClosingType == dncNone)
            return;
        if (node.ClosingType != dncDefault && node.IsEmpty())
            return;
        out += "</";
        out += node.TagName;
        out += '>';
    }

    // The outer markup of the node appended to out, walked with an explicit stack.
    void AppendOuterMarkup(std::string& out, const TDOMNode& top)
    {
        std::vector<std::pair<const TDOMNode*, size_t>> stack;
        AppendStartTag(out, top);
        stack.emplace_back(&top, 0);
        while (!stack.empty()) {
            auto& [node, next] = stack.back();
            if (next < node->Children().size()) {
                const TDOMNode* child = node->Children()[next++].get();
                AppendStartTag(out, *child);
                stack.emplace_back(child, 0);
                continue;
            }
            AppendEndTag(out, *node);
            stack.pop_back();
        }
    }

    // Visits the node and everything below it in depth-first pre-order; visit returns False to skip
    // the node's descendants, and stop ends the walk when set.
    template <typename TVisit> void WalkPreOrder(const TDOMNode& top, TVisit visit)
    {
        std::vector<const TDOMNode*> stack { &top };
        while (!stack.empty()) {
            const TDOMNode* node = stack.back();
            stack.pop_back();
            bool stop = false;
            const bool descend = visit(*node, stop);
            if (stop)
                return;
            if (!descend)
                continue;
            const auto& children = node->Children();
            for (size_t i = children.size(); i-- > 0;)
                stack.push_back(children[i].get());
        }
    }

    void FreeNodes(TNodeList& nodes)
    {
        TNodeList pending = std::move(nodes);
        nodes.clear();
        while (!pending.empty()) {
            std::unique_ptr<TDOMNode> node = std::move(pending.back());
            pending.pop_back();
            node->ClearChildren();
        }
    }

} // namespace

int32_t AppendDOMNode(TDOMNodeArray& nodes, TDOMNode* node)
{
    nodes.push_back(node);
    return static_cast<int32_t>(nodes.size() - 1);
}

// ---- TDOMNode ----

TDOMNode::TDOMNode(
    TDOMNode* parent, const std::string& tagNameOrText, TDOMNodeType nodeType, const std::string& attributeText)
    : Parent(parent)
    , TagName(tagNameOrText)
    , NodeType(nodeType)
{
    if (nodeType == dntText) {
        Text = tagNameOrText;
        TagName.clear();
    }
    if (attributeText.empty())
        return;
    Attributes.ParseAttributes(attributeText);
    const int32_t idIndex = Attributes.IndexOfKeyCI("id");
    if (idIndex >= 0)
        m_id = Attributes.GetValueAt(idIndex);
    const int32_t classIndex = Attributes.IndexOfKeyCI("class");
    if (classIndex >= 0) {
        TStrArray pieces;
        Explode(pieces, " ", Attributes.GetValueAt(classIndex));
        for (const auto& piece : pieces) {
            std::string name = TrimControlAndSpace(piece);
            if (!name.empty())
                Classes.Items.push_back(std::move(name));
        }
    }
}

TDOMNode::~TDOMNode() { ClearChildren(); }

void TDOMNode::ClearChildren()
{
    // Each node taken from the pending list gives its children to the list before it is freed.
    TNodeList pending = std::move(m_children);
    m_children.clear();
    m_removedSpans.clear();
    while (!pending.empty()) {
        std::unique_ptr<TDOMNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->m_children)
            pending.push_back(std::move(child));
        node->m_children.clear();
    }
}

void TDOMNode::SetCaseSensitive(bool value)
{
    if (value == m_caseSensitive)
        return;
    m_caseSensitive = value;
    // A child that already holds the value keeps its subtree as it is, as a setter that stops at
    // an unchanged value would.
    std::vector<TDOMNode*> stack { this };
    while (!stack.empty()) {
        TDOMNode* node = stack.back();
        stack.pop_back();
        for (auto& child : node->m_children) {
            if (child->m_caseSensitive != value) {
                child->m_caseSensitive = value;
                stack.push_back(child.get());
            }
        }
    }
}

void TDOMNode::SetID(const std::string& value)
{
    if (value == m_id)
        return;
    m_id = value;
    Attributes.AddOrSetCI("id", value);
}

TDOMNode* TDOMNode::Child(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_children.size())
        return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

int32_t TDOMNode::Count() const { return static_cast<int32_t>(m_children.size()); }

int32_t TDOMNode::Position() const
{
    if (Parent == nullptr)
        return -1;
    const auto& siblings = Parent->m_children;
    if (m_index < siblings.size() && siblings[m_index].get() == this)
        return static_cast<int32_t>(m_index);
    // A node made with a parent but never added stands in no list.
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return static_cast<int32_t>(i);
    }
    return -1;
}

TDOMNode* TDOMNode::AddChild(const std::string& tagNameOrText, TDOMNodeType nodeType, const std::string& attributeText)
{
    auto child = std::make_unique<TDOMNode>(this, tagNameOrText, nodeType, attributeText);
    child->m_index = m_children.size();
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

std::unique_ptr<TDOMNode> TDOMNode::DeleteChild(int32_t index, bool freeIt)
{
    if (index < 0 || static_cast<size_t>(index) >= m_children.size())
        return nullptr;
    std::unique_ptr<TDOMNode> child = std::move(m_children[static_cast<size_t>(index)]);
    m_children.erase(m_children.begin() + index);
    NoteRemoved(*child);
    for (size_t i = static_cast<size_t>(index); i < m_children.size(); ++i)
        m_children[i]->m_index = i;
    // A node out of the tree keeps no reference to its former parent, which may be freed before it.
    child->Parent = nullptr;
    if (freeIt)
        return nullptr;
    return child;
}

std::unique_ptr<TDOMNode> TDOMNode::RemoveFromParent(bool freeIt)
{
    if (Parent == nullptr)
        return nullptr;
    const int32_t position = Position();
    if (position < 0)
        return nullptr;
    return Parent->DeleteChild(position, freeIt);
}

void TDOMNode::RemoveChildrenAt(const std::vector<size_t>& indexes)
{
    if (indexes.empty())
        return;
    TNodeList kept;
    TNodeList removed;
    kept.reserve(m_children.size() - indexes.size());
    size_t next = 0;
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (next < indexes.size() && indexes[next] == i) {
            ++next;
            NoteRemoved(*m_children[i]);
            m_children[i]->Parent = nullptr;
            removed.push_back(std::move(m_children[i]));
        } else {
            m_children[i]->m_index = kept.size();
            kept.push_back(std::move(m_children[i]));
        }
    }
    m_children = std::move(kept);
    FreeNodes(removed);
}

void TDOMNode::NoteRemoved(const TDOMNode& child)
{
    if (child.m_source.Begin == TSourceSpan::kUnset)
        return;
    const std::pair<size_t, size_t> span(child.m_source.Begin, child.m_source.End);
    m_removedSpans.insert(std::lower_bound(m_removedSpans.begin(), m_removedSpans.end(), span), span);
}

std::string TDOMNode::GetAttribute(const std::string& name) const
{
    const int32_t index = m_caseSensitive ? Attributes.IndexOfKey(name) : Attributes.IndexOfKeyCI(name);
    return index < 0 ? std::string() : Attributes.GetValueAt(index);
}

int32_t TDOMNode::GetAttributeAsInteger(const std::string& name, int32_t defaultValue) const
{
    return ReadInteger32(TrimControlAndSpace(GetAttribute(name))).value_or(defaultValue);
}

bool TDOMNode::HasClass(const std::string& name) const
{
    if (name.empty())
        return false;
    const std::string wanted = name.front() == '.' ? name.substr(1) : name;
    return Classes.IndexOf(wanted, !m_caseSensitive) >= 0;
}

bool TDOMNode::MatchesSelector(const std::string& selector) const
{
    TSelectorMatcher matcher(selector);
    return matcher.Matches(this);
}

TDOMNode* TDOMNode::FindAncestorByName(const std::string& name) const
{
    for (TDOMNode* node = Parent; node != nullptr; node = node->Parent) {
        if (node->TagName == name)
            return node;
    }
    return nullptr;
}

TDOMNode* TDOMNode::GetPreviousSibling(bool skipText) const
{
    const int32_t position = Position();
    if (position <= 0)
        return nullptr;
    for (size_t i = static_cast<size_t>(position); i-- > 0;) {
        TDOMNode* sibling = Parent->m_children[i].get();
        if (!skipText || sibling->NodeType != dntText)
            return sibling;
    }
    return nullptr;
}

// The children of each node are visited from the last to the first and those that match are freed
// together once the node's children are done. Matching looks only at a node, its ancestors, its
// earlier siblings and its own children, none of which the later removals change, so this gives
// what removing each match at once would give, and the matcher's memory stays right.
bool TDOMNode::RemoveBySelector(const std::string& selector)
{
    TSelectorMatcher matcher(selector);
    bool removedAny = false;
    struct TFrame
    {
        TDOMNode* node;
        size_t next;
        std::vector<size_t> removed;
    };
    std::vector<TFrame> stack;
    stack.push_back({ this, m_children.size(), {} });
    while (!stack.empty()) {
        TFrame& frame = stack.back();
        if (frame.next == 0) {
            std::reverse(frame.removed.begin(), frame.removed.end());
            removedAny = removedAny || !frame.removed.empty();
            frame.node->RemoveChildrenAt(frame.removed);
            stack.pop_back();
            continue;
        }
        const size_t index = --frame.next;
        TDOMNode* child = frame.node->m_children[index].get();
        if (matcher.Matches(child))
            frame.removed.push_back(index);
        else if (!child->m_children.empty())
            stack.push_back({ child, child->m_children.size(), {} });
    }
    return removedAny;
}

bool TDOMNode::RemoveAllAttributes(bool recursive)
{
    bool removedAny = false;
    std::vector<TDOMNode*> stack { this };
    while (!stack.empty()) {
        TDOMNode* node = stack.back();
        stack.pop_back();
        removedAny = removedAny || node->Attributes.Count() > 0;
        node->Attributes.Items.clear();
        if (!recursive)
            break;
        for (auto& child : node->m_children)
            stack.push_back(child.get());
    }
    return removedAny;
}

// Pre-order, children from the first to the last: every node a test looks at (ancestors, earlier
// siblings) has had its own turn already and is not changed again, so the matcher may remember it.
bool TDOMNode::RemoveAllAttributesBySelector(const std::string& selector, bool recursive)
{
    TSelectorMatcher matcher(selector);
    bool removedAny = false;
    std::vector<TDOMNode*> stack { this };
    while (!stack.empty()) {
        TDOMNode* node = stack.back();
        stack.pop_back();
        if (matcher.Matches(node)) {
            removedAny = removedAny || node->Attributes.Count() > 0;
            node->Attributes.Items.clear();
        }
        if (!recursive)
            break;
        for (size_t i = node->m_children.size(); i-- > 0;)
            stack.push_back(node->m_children[i].get());
    }
    return removedAny;
}

bool TDOMNode::RemoveAttributes(bool recursive, const TStrArray& names)
{
    bool removedAny = false;
    std::vector<TDOMNode*> stack { this };
    while (!stack.empty()) {
        TDOMNode* node = stack.back();
        stack.pop_back();
        const size_t before = node->Attributes.Items.size();
        (void)node->Attributes.RemoveKeys(names);
        removedAny = removedAny || node->Attributes.Items.size() != before;
        if (!recursive)
            break;
        for (auto& child : node->m_children)
            stack.push_back(child.get());
    }
    return removedAny;
}

std::string TDOMNode::GetOuterMarkup() const
{
    std::string out;
    AppendOuterMarkup(out, *this);
    return out;
}

std::string TDOMNode::GetInnerMarkup() const
{
    if (NodeType == dntText)
        return Text;
    std::string out;
    for (const auto& child : m_children)
        AppendOuterMarkup(out, *child);
    return out;
}

std::string TDOMNode::GetText(const std::string& separator) const
{
    std::string out;
    WalkPreOrder(*this, [&](const TDOMNode& node, bool&) {
        if (node.NodeType == dntText && !node.Text.empty()) {
            if (!out.empty())
                out += separator;
            out += node.Text;
        }
        return true;
    });
    return out;
}

// ---- TDocDOM ----

TDocDOM::TDocDOM()
    : m_root(std::make_unique<TDOMNode>(nullptr, std::string(), dntRoot, std::string()))
{ }

TDocDOM::~TDocDOM() = default;

void TDocDOM::SetCaseSensitive(bool value)
{
    if (value == m_caseSensitive)
        return;
    m_caseSensitive = value;
    m_root->SetCaseSensitive(value);
}

bool TDocDOM::LoadFromFile(const std::string& fileName) { return LoadFromText(ReadTextFile(fileName)); }

void TDocDOM::Clear()
{
    m_root->ClearChildren();
    Prolog.clear();
}

namespace {

    // Where a comment, CDATA section or processing instruction that opens at position at ends (one
    // past its closing bytes); npos for any other tag and for one that is never closed.
    size_t MarkupSectionEnd(const std::string& text, size_t at)
    {
        static constexpr std::pair<std::string_view, std::string_view> kSections[]
            = { { "<!--", "-->" }, { "<![CDATA[", "]]>" }, { "<?", "?>" } };
        const std::string_view rest = std::string_view(text).substr(at);
        for (const auto& [open, close] : kSections) {
            if (!rest.starts_with(open))
                continue;
            const size_t found = rest.find(close, open.size());
            return found == std::string_view::npos ? std::string::npos : at + found + close.size();
        }
        return std::string::npos;
    }

    // A comment, CDATA section or processing instruction with a '<' inside, whose bytes the scan
    // takes whole as text: read as tags, the '<' would tear it apart and build elements from
    // markup that was commented out or quoted. Returns the end of the section, or npos.
    size_t RawSectionEnd(const std::string& text, size_t at)
    {
        const size_t end = MarkupSectionEnd(text, at);
        if (end == std::string::npos || text.find('<', at + 1) >= end)
            return std::string::npos;
        return end;
    }

} // namespace

// Design note: one pass over the bytes with the state of an open tag (where it and its name start,
// where its name ends) and of a pending text run; a quoted attribute value is passed over whole.
// Every node notes where it stood in the text, for SaveKeepingSource. A tag becomes a node only at its '>', and only
// then is the text before it added; bytes that turn out to form no tag (a '<' followed by a blank
// or by '>', a tag cut off by another '<' or by the end of the text) simply stay in the text run,
// so that they are saved again as they were. The names of the elements open on the current path
// are counted, so an end tag that closes nothing is dropped without walking up the tree, and an end
// tag that closes an outer element walks only over the elements it closes, each of which leaves the
// path.
bool TDocDOM::LoadFromText(const std::string& text)
{
    // The old tree goes; the prolog is replaced only when the new text has one.
    m_root->ClearChildren();
    m_sourceSize = text.size();
    m_root->m_source = TDOMNode::TSourceSpan();

    // A "<!" or "<?" anywhere makes everything before the first other tag the prolog; a comment
    // or section with a '<' inside counts as a whole. Without such a tag the whole text is prolog
    // and the tree stays empty, so saving gives it back.
    const size_t size = text.size();
    size_t start = 0;
    if (text.find("<!") != std::string::npos || text.find("<?") != std::string::npos) {
        size_t first = std::string::npos;
        for (size_t p = text.find('<'); p != std::string::npos && p + 1 < size; p = text.find('<', p + 1)) {
            if (text[p + 1] != '!' && text[p + 1] != '?') {
                first = p;
                break;
            }
            const size_t rawEnd = RawSectionEnd(text, p);
            if (rawEnd != std::string::npos)
                p = rawEnd - 1;
        }
        if (first == std::string::npos) {
            Prolog = text;
            start = size;
        } else {
            Prolog = text.substr(0, first);
            start = first;
        }
    }
    // The root's content is everything the scan reads.
    TDOMNode::TSourceSpan& rootSource = m_root->m_source;
    rootSource.Begin = rootSource.NameEnd = rootSource.AttributesBegin = rootSource.AttributesEnd = start;
    rootSource.TagEnd = start;
    rootSource.ContentEnd = rootSource.End = size;

    // The scan, with the tree built from its tags and runs.
    constexpr ptrdiff_t kUnset = TMarkupScanner::kUnset;
    TDOMNode* current = m_root.get();
    std::unordered_map<std::string, int32_t> openNames;
    TMarkupScanner scan;

    const auto enter = [&](TDOMNode* node) {
        ++openNames[node->TagName];
        current = node;
    };
    // The current element ends: its content at contentEnd, its end tag (if any) at end.
    const auto leave = [&](size_t contentEnd, size_t end) {
        auto found = openNames.find(current->TagName);
        if (found != openNames.end() && --found->second == 0)
            openNames.erase(found);
        current->m_source.ContentEnd = contentEnd;
        current->m_source.End = end;
        current->m_source.Closing = current->ClosingType;
        current = current->Parent;
    };
    // The pending run up to (not including) position end becomes a text node.
    const auto addRun = [&](ptrdiff_t end) {
        if (scan.RunStart == kUnset)
            return;
        if (end > scan.RunStart) {
            TDOMNode* run = current->AddChild(
                text.substr(static_cast<size_t>(scan.RunStart), static_cast<size_t>(end - scan.RunStart)), dntText,
                std::string());
            run->m_source.Begin = static_cast<size_t>(scan.RunStart);
            run->m_source.ContentEnd = run->m_source.End = static_cast<size_t>(end);
        }
        scan.RunStart = kUnset;
    };

    // An end tag, from tagBegin to one past its '>' at tagEnd, closes the current element, or an
    // open ancestor and every element inside it; those are then written without an end tag.
    const auto endTag = [&](const std::string& name, size_t tagBegin, size_t tagEnd) {
        if (current->TagName == name) {
            if (current == m_root.get())
                return;
            leave(tagBegin, tagEnd);
            return;
        }
        if (openNames.find(name) == openNames.end())
            return;
        while (current->TagName != name) {
            current->ClosingType = dncNone;
            leave(tagBegin, tagBegin);
        }
        leave(tagBegin, tagEnd);
    };

    // A tag ending with the '>' at position i; False when its name comes out empty, so that it is
    // no tag.
    const auto handleTag = [&](ptrdiff_t i) {
        if (scan.NameEnd == kUnset)
            scan.NameEnd = i - 1;
        std::string name;
        if (scan.NameEnd >= scan.NameStart)
            name = text.substr(
                static_cast<size_t>(scan.NameStart), static_cast<size_t>(scan.NameEnd - scan.NameStart + 1));
        if (name.empty())
            return false;
        addRun(scan.TagStart);
        const std::pair<size_t, size_t> attributes = scan.AttributeSpan(text, i);
        const size_t from = attributes.first;
        const size_t to = attributes.second;
        const std::string attributeText = text.substr(from, to - from);
        if (name.front() == '/') {
            endTag(name.substr(1), static_cast<size_t>(scan.TagStart), static_cast<size_t>(i + 1));
            return true;
        }
        const auto placed = [&](TDOMNode* element) {
            TDOMNode::TSourceSpan& source = element->m_source;
            source.Begin = static_cast<size_t>(scan.TagStart);
            source.NameEnd = static_cast<size_t>(scan.NameEnd + 1);
            source.AttributesBegin = from;
            source.AttributesEnd = to;
            source.TagEnd = source.ContentEnd = source.End = static_cast<size_t>(i + 1);
            source.Closing = element->ClosingType;
            return element;
        };
        if (i >= 2 && text[static_cast<size_t>(i - 1)] == '/') {
            name.erase(std::remove(name.begin(), name.end(), '/'), name.end());
            TDOMNode* element = current->AddChild(name, dntNode, attributeText);
            element->ClosingType = dncSelfClosing;
            placed(element);
            return true;
        }
        enter(placed(current->AddChild(name, dntNode, attributeText)));
        return true;
    };

    const auto rawEnd = [&](size_t at) { return RawSectionEnd(text, at); };
    scan.Scan(text, start, rawEnd, handleTag);
    // An unfinished tag and the text after the last tag stay text; open elements are written with
    // their end tags, which the text did not have.
    addRun(static_cast<ptrdiff_t>(size));
    for (TDOMNode* open = current; open != m_root.get(); open = open->Parent) {
        open->m_source.ContentEnd = open->m_source.End = size;
        open->m_source.Closing = open->ClosingType;
    }
    return true;
}

std::string TDocDOM::SaveToText() const
{
    std::string out = Prolog;
    AppendOuterMarkup(out, *m_root);
    return out;
}

// Design note: the walk goes over the tree as it is now and over the text it was read from at
// once. Between two children it copies the text's bytes that belong to no child (blanks, end tags
// that closed nothing), leaving out the spans of children that were removed; a child is written
// from its own bytes again, or anew where it has none or where its name, attributes or closing
// changed. A text node writes its text, which is its bytes unless it was changed.
std::string TDocDOM::SaveKeepingSource(const std::string& source) const
{
    if (source.size() != m_sourceSize || m_root->m_source.Begin == TDOMNode::TSourceSpan::kUnset)
        return SaveToText();
    using TSpan = TDOMNode::TSourceSpan;
    std::string out = Prolog;
    out.reserve(source.size());
    const auto appendSource = [&](size_t from, size_t to) { out.append(source, from, to - from); };
    // The bytes from..to of the node's content that belong to no child still there.
    const auto appendGap = [&](const TDOMNode& node, size_t from, size_t to) {
        for (const auto& [begin, end] : node.m_removedSpans) {
            if (end <= from || begin >= to)
                continue;
            if (begin > from)
                appendSource(from, begin);
            from = std::max(from, end);
        }
        if (to > from)
            appendSource(from, to);
    };
    // Whether an element's start tag is still the one it was read from.
    const auto sameStartTag = [&](const TDOMNode& node) {
        const TSpan& span = node.m_source;
        std::string written = source.substr(span.Begin + 1, span.NameEnd - span.Begin - 1);
        if (span.Closing == dncSelfClosing)
            written.erase(std::remove(written.begin(), written.end(), '/'), written.end());
        if (written != node.TagName)
            return false;
        TKeyValueArrayObj attributes;
        if (span.AttributesEnd > span.AttributesBegin)
            attributes.ParseAttributes(source.substr(span.AttributesBegin, span.AttributesEnd - span.AttributesBegin));
        const auto& now = node.Attributes.Items;
        const auto& then = attributes.Items;
        return now.size() == then.size()
            && std::equal(now.begin(), now.end(), then.begin(),
                [](const auto& a, const auto& b) { return a.Key == b.Key && a.Value == b.Value; });
    };

    struct TFrame
    {
        const TDOMNode* node;
        size_t next; // the next child to write
        size_t cursor; // the first byte of the node's content not yet written
    };
    std::vector<TFrame> stack;
    stack.push_back({ m_root.get(), 0, m_root->m_source.TagEnd });
    while (!stack.empty()) {
        TFrame& frame = stack.back();
        const TDOMNode& node = *frame.node;
        const TSpan& span = node.m_source;
        if (frame.next == node.m_children.size()) {
            appendGap(node, frame.cursor, span.ContentEnd);
            appendSource(span.ContentEnd, span.End);
            stack.pop_back();
            continue;
        }
        const TDOMNode& child = *node.m_children[frame.next++];
        const TSpan& childSpan = child.m_source;
        // A child that was made anew, or that stands elsewhere than the text says, is written as
        // the tree has it.
        if (childSpan.Begin == TSpan::kUnset || childSpan.Begin < frame.cursor || childSpan.End > span.ContentEnd) {
            AppendOuterMarkup(out, child);
            continue;
        }
        appendGap(node, frame.cursor, childSpan.Begin);
        frame.cursor = childSpan.End;
        if (child.NodeType == dntText) {
            out += child.Text;
            continue;
        }
        // An element whose closing changed, or one written as a single tag that now has content,
        // is written as the tree has it.
        if (child.ClosingType != childSpan.Closing || (childSpan.Closing == dncSelfClosing && !child.IsEmpty())) {
            AppendOuterMarkup(out, child);
            continue;
        }
        if (sameStartTag(child))
            appendSource(childSpan.Begin, childSpan.TagEnd);
        else
            AppendStartTag(out, child);
        if (childSpan.Closing != dncSelfClosing)
            stack.push_back({ &child, 0, childSpan.TagEnd });
    }
    return out;
}

TDOMNode* TDocDOM::GetElementByTagName(const std::string& name) const
{
    const TDOMNode* result = nullptr;
    WalkPreOrder(*m_root, [&](const TDOMNode& node, bool& stop) {
        if (node.TagName == name) {
            result = &node;
            stop = true;
        }
        return true;
    });
    return const_cast<TDOMNode*>(result);
}

void TDocDOM::GetElementsByTagName(const std::string& name, bool recursive, TDOMNodeArray& nodes) const
{
    nodes.clear();
    WalkPreOrder(*m_root, [&](const TDOMNode& node, bool&) {
        if (node.TagName != name)
            return true;
        AppendDOMNode(nodes, const_cast<TDOMNode*>(&node));
        return recursive;
    });
}

std::string TDocDOM::GetInnerMarkupByTagName(
    const std::string& name, bool trimResult, const std::string& defaultValue) const
{
    const TDOMNode* node = GetElementByTagName(name);
    if (node == nullptr)
        return defaultValue;
    std::string markup = node->GetInnerMarkup();
    return trimResult ? TrimControlAndSpace(markup) : markup;
}

int32_t TDocDOM::GetIntegerByTagName(const std::string& name, int32_t defaultValue) const
{
    return ReadInteger32(GetInnerMarkupByTagName(name, true, " ")).value_or(defaultValue);
}

// Post-order, children from the last to the first, each node's removed children freed together
// once they are all done (see RemoveBySelector for why the matcher may remember what it saw). A
// node's inner markup is empty exactly when all its children are text nodes with empty texts (with
// the whitespace flag: texts of spaces and control characters only), since any element writes at
// least a '<'; so no markup is built for the test.
bool TDocDOM::RemoveEmptyElements(const std::string& selector, bool ignoreWhitespace)
{
    bool removedAny = false;
    TSelectorMatcher matcher(selector);
    const auto emptyText
        = [&](const std::string& text) { return ignoreWhitespace ? IsBlankOrControlOnly(text) : text.empty(); };
    const auto isEmpty = [&](const TDOMNode& node) {
        if (node.NodeType == dntText)
            return emptyText(node.Text);
        return std::all_of(node.Children().begin(), node.Children().end(),
            [&](const auto& child) { return child->NodeType == dntText && emptyText(child->Text); });
    };
    struct TFrame
    {
        TDOMNode* node;
        size_t next;
        std::vector<size_t> removed;
    };
    std::vector<TFrame> stack;
    stack.push_back({ m_root.get(), m_root->m_children.size(), {} });
    while (!stack.empty()) {
        TFrame& frame = stack.back();
        if (frame.next > 0) {
            const size_t index = --frame.next;
            TDOMNode* child = frame.node->m_children[index].get();
            stack.push_back({ child, child->m_children.size(), {} });
            continue;
        }
        std::reverse(frame.removed.begin(), frame.removed.end());
        removedAny = removedAny || !frame.removed.empty();
        TDOMNode* node = frame.node;
        node->RemoveChildrenAt(frame.removed);
        stack.pop_back();
        if (stack.empty())
            break; // the root is never removed
        if (isEmpty(*node) && matcher.Matches(node))
            stack.back().removed.push_back(node->m_index);
    }
    return removedAny;
}

} // namespace rs
