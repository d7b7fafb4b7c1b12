// The code-page combo box.
#include "controls/CodePageComboBox.h"

#include "foundation/KVLBasic.h"
#include "textengine/KVLTextFiles.h"

namespace rs {

namespace {

    // UTF-7 ANSI and UTF-8 with BOM are ways of writing, not encodings of their own: the BOM has its
    // own choice beside the list.
    bool IsListedEncoding(int32_t id) { return id != 64999 && id != 65002; }

} // namespace

// 65001 and the name callback go to the base, and FillList runs here in the derived constructor,
// where its override is reached.
TCodePageComboBox::TCodePageComboBox(QWidget* parent)
    : TIdEntryComboBox(65001, CodePageToName, parent)
{
    FillList();
}

TCodePageComboBox::~TCodePageComboBox() = default;

void TCodePageComboBox::FillList()
{
    // The extra entries come first, in the order auto-detect (2), then keep (3).
    TIntArray extras;
    if (m_showItemAutoDetect)
        extras.push_back(2);
    if (m_showItemKeep)
        extras.push_back(3);
    TIntArray codePages;
    GetSelectableCodePages(codePages);
    // 64999 and 65002 are removed from the selectable list, so SetCodePage ignores them as
    // unlisted ids.
    std::erase_if(codePages, [](int32_t id) { return !IsListedEncoding(id); });
    // Each entry's shown text is the name passed through CodePageListForm.
    FillEntries(extras, codePages, [](const std::string& name) { return CodePageListForm(name); });
}

void TCodePageComboBox::SetCodePage(int32_t value) { SelectListedId(value); }

std::string TCodePageComboBox::CodePageAsString() const { return CodePageToName(m_selectedId, false); }

// Both text setters use NameToCodePage, so either form of name is accepted by either setter.
void TCodePageComboBox::SetCodePageAsString(const std::string& value) { SetCodePage(NameToCodePage(value)); }

std::string TCodePageComboBox::CodePageAsIsoString() const { return CodePageToIsoName(m_selectedId); }

void TCodePageComboBox::SetCodePageAsIsoString(const std::string& value) { SetCodePage(NameToCodePage(value)); }

void TCodePageComboBox::SetShowItemAutoDetect(bool value)
{
    if (value == m_showItemAutoDetect)
        return;
    m_showItemAutoDetect = value;
    // A flag change refills the list, so the extra entry appears or disappears at once.
    FillList();
}

void TCodePageComboBox::SetShowItemKeep(bool value)
{
    if (value == m_showItemKeep)
        return;
    m_showItemKeep = value;
    FillList();
}

} // namespace rs
