// Fuzz target for the markup document, which parses HTML and XML from outside files. Any bytes must
// load into a consistent tree that holds nothing the text did not hold (no reference is expanded)
// and saves to a bounded text; written back into its own text, the tree gives that text, and after
// the removals no more than it. A selector read from the input must match consistently and drive
// the removal walks without harm. Separately, the input drives a writer of markup that avoids every
// change saving makes, and that markup must save back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/KVLBasic.h"
#include "fuzz/FuzzRequire.h"
#include "textengine/KVLDocDOM.h"
#include "textengine/KVLDocDOMSelectors.h"

using rs::fuzz::Require;

namespace {

// Parent links, positions and the shapes the tokenizer gives its nodes; every text and name must be
// a piece of the input. Returns the nodes in pre-order.
std::vector<rs::TDOMNode*> CheckTree(const rs::TDocDOM& doc, std::string_view input)
{
    std::vector<rs::TDOMNode*> nodes;
    std::vector<rs::TDOMNode*> stack { doc.Document() };
    while (!stack.empty()) {
        rs::TDOMNode* node = stack.back();
        stack.pop_back();
        nodes.push_back(node);
        for (int32_t i = node->Count() - 1; i >= 0; --i) {
            rs::TDOMNode* child = node->Child(i);
            Require(child->Parent == node && child->Position() == i);
            if (child->NodeType == rs::dntText) {
                Require(child->IsEmpty() && !child->Text.empty());
                Require(input.find(child->Text) != std::string_view::npos);
            } else {
                Require(child->NodeType == rs::dntNode && !child->TagName.empty());
                Require(child->TagName.find_first_of("< >") == std::string::npos);
            }
            stack.push_back(child);
        }
    }
    return nodes;
}

// Markup that keeps to the forms saving writes back as they are: double-quoted attributes after
// single blanks, texts that begin with no blank and never stand next to each other, no comments,
// and a tag at the end.
std::string CanonicalMarkup(std::string_view bytes)
{
    static const char* const kNames[] = { "a", "p", "dc:title", "B", "x-y", "a" };
    static const char* const kTexts[] = { "t", "x y ", "\n ", "&amp;&#0;", "\xC3\xBC" };
    std::string out;
    std::vector<std::string> open;
    bool lastWasText = false;
    for (const unsigned char byte : bytes) {
        const std::string name = kNames[byte % 6];
        const std::string attributes = byte & 0x40 ? std::string(" k=\"v w'\"") : std::string();
        switch ((byte >> 3) % 4) {
        case 0:
            if (open.size() < 64) {
                out += "<" + name + attributes + ">";
                open.push_back(name);
                lastWasText = false;
            }
            break;
        case 1:
            if (!open.empty()) {
                out += "</" + open.back() + ">";
                open.pop_back();
                lastWasText = false;
            }
            break;
        case 2:
            out += "<" + name + attributes + "/>";
            lastWasText = false;
            break;
        default:
            if (!lastWasText) {
                out += kTexts[byte % 5];
                lastWasText = true;
            }
            break;
        }
    }
    while (!open.empty()) {
        out += "</" + open.back() + ">";
        open.pop_back();
        lastWasText = false;
    }
    if (lastWasText)
        out += "<e/>";
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    rs::TDocDOM doc;
    Require(doc.LoadFromText(std::string(bytes)));
    Require(bytes.substr(0, doc.Prolog.size()) == doc.Prolog);
    const std::string saved = doc.SaveToText();
    Require(saved.size() <= 4 * size + 16);
    // Written back into its own text, an unchanged tree gives that text byte for byte.
    const std::string input(bytes);
    Require(doc.SaveKeepingSource(input) == input);
    std::vector<rs::TDOMNode*> nodes = CheckTree(doc, bytes);

    // A selector from the input's last line, tested on the first nodes: a comma list matches
    // exactly when one of its parts does.
    const size_t lineStart = bytes.rfind('\n');
    // The parts of a comma list are trimmed, so the law is stated for a trimmed selector.
    const std::string selector = rs::TrimControlAndSpace(
        lineStart == std::string_view::npos ? bytes.substr(0, 32) : bytes.substr(lineStart + 1));
    const std::string withComma = selector + ", dc:title";
    // One matcher for each selector serves every node, as the removal walks use one: built anew for
    // each node (MatchesSelector), each would read its selector again and walk the whole parent line
    // of its node on its own, which made most of an input's work and allocations.
    rs::TSelectorMatcher plain(selector);
    rs::TSelectorMatcher listed(withComma);
    rs::TSelectorMatcher title("dc:title");
    Require(nodes.front()->MatchesSelector(selector) == plain.Matches(nodes.front()));
    for (size_t i = 0; i < nodes.size() && i < 64; ++i) {
        const bool matches = plain.Matches(nodes[i]);
        Require(listed.Matches(nodes[i]) == (matches || title.Matches(nodes[i])));
        (void)nodes[i]->GetAttributeAsInteger("a", 0);
        (void)nodes[i]->GetText(" ");
    }
    (void)doc.GetIntegerByTagName("a", 0);
    doc.SetCaseSensitive(true);
    doc.Document()->RemoveAllAttributesBySelector(selector, true);
    doc.RemoveEmptyElements(selector, true);
    doc.Document()->RemoveBySelector(selector);
    CheckTree(doc, bytes);
    (void)doc.SaveToText();
    // What the removals left is written into the text without adding to it: a start tag written
    // anew has lost its attributes.
    Require(doc.SaveKeepingSource(input).size() <= size);

    // Markup without any of the changes saving makes comes back unchanged.
    const std::string canonical = CanonicalMarkup(bytes);
    rs::TDocDOM again;
    again.LoadFromText(canonical);
    Require(again.SaveToText() == canonical);
    return 0;
}
