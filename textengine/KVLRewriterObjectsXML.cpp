// The converter's markup steps: each takes the text into the tree and removes nodes or attributes.
// A text that yields no node of the tree stays as it was, in the model it was in.
#include "textengine/KVLDocDOM.h"
#include "textengine/KVLRewriterObjects.h"

namespace rs {

void TRewriterObj::DoXMLRemoveNodes()
{
    if (!XMLRemoveNodesEmpty && !XMLRemoveNodesWhitespace && XMLRemoveNodesMatchingSelector.empty())
        return;
    if (!SetTextModel(kTextModelDOM))
        return;
    if (!XMLRemoveNodesMatchingSelector.empty())
        m_docDOM->Document()->RemoveBySelector(XMLRemoveNodesMatchingSelector);
    // Removing the elements left empty only after trimming also removes the truly empty ones.
    if (XMLRemoveNodesWhitespace)
        m_docDOM->RemoveEmptyElements("*", true);
    else if (XMLRemoveNodesEmpty)
        m_docDOM->RemoveEmptyElements("*", false);
}

void TRewriterObj::DoXMLRemoveAttributes()
{
    if (!XMLRemoveAttributesAll && XMLRemoveAttributesWithName.empty()
        && XMLRemoveAttributesOfNodesMatchingSelector.empty())
        return;
    if (!SetTextModel(kTextModelDOM))
        return;
    TDOMNode& root = *m_docDOM->Document();
    if (XMLRemoveAttributesAll) {
        root.RemoveAllAttributes(true);
        return;
    }
    if (!XMLRemoveAttributesOfNodesMatchingSelector.empty())
        root.RemoveAllAttributesBySelector(XMLRemoveAttributesOfNodesMatchingSelector, true);
    if (!XMLRemoveAttributesWithName.empty()) {
        // The names are taken as written between the commas: a blank after a comma belongs to the
        // next name.
        TStrArray names;
        Explode(names, ",", XMLRemoveAttributesWithName);
        root.RemoveAttributes(true, names);
    }
}

} // namespace rs
