// The converter's markup steps: each takes the text into the tree and removes nodes or attributes.
// A text that gives the tree nothing leaves the step nothing to do; a step that removes nothing
// leaves the tree unchanged, so the text it was read from is kept byte for byte.
#include "textengine/KVLDocDOM.h"
#include "textengine/KVLRewriterObjects.h"

namespace rs {

void TRewriterObj::DoXMLRemoveNodes()
{
    if (!XMLRemoveNodesEmpty && !XMLRemoveNodesWhitespace && XMLRemoveNodesMatchingSelector.empty())
        return;
    if (!SetTextModel(kTextModelDOM))
        return;
    if (!XMLRemoveNodesMatchingSelector.empty()
        && m_docDOM->Document()->RemoveBySelector(XMLRemoveNodesMatchingSelector))
        m_docDOMChanged = true;
    // Removing the elements left empty only after trimming also removes the truly empty ones.
    if ((XMLRemoveNodesWhitespace || XMLRemoveNodesEmpty)
        && m_docDOM->RemoveEmptyElements("*", XMLRemoveNodesWhitespace))
        m_docDOMChanged = true;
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
        if (root.RemoveAllAttributes(true))
            m_docDOMChanged = true;
        return;
    }
    if (!XMLRemoveAttributesOfNodesMatchingSelector.empty()
        && root.RemoveAllAttributesBySelector(XMLRemoveAttributesOfNodesMatchingSelector, true))
        m_docDOMChanged = true;
    if (!XMLRemoveAttributesWithName.empty()) {
        // The names are taken as written between the commas: a blank after a comma belongs to the
        // next name.
        TStrArray names;
        Explode(names, ",", XMLRemoveAttributesWithName);
        if (root.RemoveAttributes(true, names))
            m_docDOMChanged = true;
    }
}

} // namespace rs
