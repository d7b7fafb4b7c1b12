// The line-break combo box and the language-aware name callbacks.
#include "controls/LineBreakComboBox.h"

#include "foundation/KVLBasic.h"
#include "localisation/SprIds.h"
#include "localisation/SprResGlobal.h"
#include "textengine/KVLTextFiles.h"

namespace rs {

// The fields already hold their defaults when the body runs, so the first list shows the styles
// with the extended ones and none of the auto-detect, keep or system entries.
TLineBreakComboBox::TLineBreakComboBox(QWidget* parent)
    : TIdEntryComboBox(1310, LineBreakToName, parent)
{
    FillList();
}

TLineBreakComboBox::~TLineBreakComboBox() = default;

// The extra ids keep the order 2, 3, 4 whatever order their flags were set in; with all three
// flags off the list holds the styles only.
void TLineBreakComboBox::FillList()
{
    TIntArray extras;
    if (m_showItemAutoDetect)
        extras.push_back(2);
    if (m_showItemKeep)
        extras.push_back(3);
    if (m_showItemSystem)
        extras.push_back(4);
    TIntArray lineBreaks;
    GetLineBreakList(m_showExtendedItems, lineBreaks);
    FillEntries(extras, lineBreaks);
}

void TLineBreakComboBox::SetLineBreak(int32_t value) { SelectListedId(value); }

std::string TLineBreakComboBox::LineBreakAsString() const { return LineBreakToName(m_selectedId, false); }

// Both string setters go through NameToLineBreak, so they accept the same texts.
void TLineBreakComboBox::SetLineBreakAsString(const std::string& value) { m_selectedId = NameToLineBreak(value); }

std::string TLineBreakComboBox::LineBreakAsIsoString() const { return LineBreakToIsoName(m_selectedId); }

void TLineBreakComboBox::SetLineBreakAsIsoString(const std::string& value) { m_selectedId = NameToLineBreak(value); }

void TLineBreakComboBox::SetShowItemAutoDetect(bool value)
{
    // An unchanged flag skips the refill; the other three flag setters do the same.
    if (value == m_showItemAutoDetect)
        return;
    m_showItemAutoDetect = value;
    FillList();
}

void TLineBreakComboBox::SetShowItemKeep(bool value)
{
    if (value == m_showItemKeep)
        return;
    m_showItemKeep = value;
    FillList();
}

void TLineBreakComboBox::SetShowItemSystem(bool value)
{
    if (value == m_showItemSystem)
        return;
    m_showItemSystem = value;
    FillList();
}

void TLineBreakComboBox::SetShowExtendedItems(bool value)
{
    if (value == m_showExtendedItems)
        return;
    m_showExtendedItems = value;
    FillList();
}

std::string CodePageToNameSpr(CodePageId id, bool longForm)
{
    // The short form has fixed tokens for 2 and 3 in every language; any other id gets
    // CodePageToName's short name.
    if (!longForm) {
        if (id == 2)
            return "AUTO";
        if (id == 3)
            return "KEEP";
        return CodePageToName(id, false);
    }
    switch (id) {
    case 2:
        return SprText(kSprAutoDetect);
    case 3:
        return SprText(kSprKeep);
    // The four Windows pages add a translated region to the fixed name, e.g. 1251 gives
    // "WINDOWS-1251 (" followed by the current language's text for Cyrillic and ")".
    case 1250:
        return "WINDOWS-1250 (" + SprText(kSprCentralEuropean) + ")";
    case 1251:
        return "WINDOWS-1251 (" + SprText(kSprCyrillic) + ")";
    case 1252:
        return "WINDOWS-1252 (" + SprText(kSprWesternEuropean) + ")";
    case 1253:
        return "WINDOWS-1253 (" + SprText(kSprGreek) + ")";
    default:
        // The other names are the same in every language.
        return CodePageToName(id, true);
    }
}

std::string LineBreakToNameSpr(LineBreakId id, bool longForm)
{
    // Id 4, the system's line break, is named here but not in CodePageToNameSpr; its short form,
    // like those of 2 and 3, is the same in every language.
    switch (id) {
    case 2:
        return longForm ? SprText(kSprAutoDetect) : "AUTO";
    case 3:
        return longForm ? SprText(kSprKeep) : "KEEP";
    case 4:
        return longForm ? SprText(kSprSystemLineBreak) : "SYSTEM";
    default:
        // The styles' names are the same in every language.
        return LineBreakToName(id, longForm);
    }
}

} // namespace rs
