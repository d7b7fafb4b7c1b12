// The line-break combo box and the language-aware name callbacks.
#include "controls/LineBreakComboBox.h"

#include "foundation/KVLBasic.h"
#include "localisation/SprResGlobal.h"
#include "textengine/KVLTextFiles.h"

#include <QAbstractItemView>

namespace rs {

TLineBreakComboBox::TLineBreakComboBox(QWidget* parent)
    : QComboBox(parent)
    , NameCallback(LineBreakToName)
{
    setEditable(false);
    // activated() comes only from the user, never from filling or from the setters.
    connect(this, &QComboBox::activated, this, [this](int index) { UserSelected(index); });
    FillList();
}

TLineBreakComboBox::~TLineBreakComboBox() { m_entryIds.clear(); }

void TLineBreakComboBox::FillList()
{
    const QSignalBlocker blocker(this);
    clear();
    m_entryIds.clear();
    const auto add = [this](LineBreakId id) {
        addItem(QString::fromStdString(NameCallback ? NameCallback(id, true) : std::string()));
        m_entryIds.push_back(id);
    };
    if (m_showItemAutoDetect)
        add(2);
    if (m_showItemKeep)
        add(3);
    if (m_showItemSystem)
        add(4);
    TIntArray lineBreaks;
    GetLineBreakList(m_showExtendedItems, lineBreaks);
    int selected = -1;
    for (int32_t id : lineBreaks) {
        add(id);
        if (id == m_lineBreak)
            selected = count() - 1;
    }
    // The extra entries are never selected by filling; an unlisted value leaves no entry selected.
    setCurrentIndex(selected);
    setMaxVisibleItems(count());
}

void TLineBreakComboBox::SetLineBreak(int32_t value)
{
    if (value == m_lineBreak)
        return;
    const int32_t index = IndexOfInt(value, m_entryIds);
    if (index < 0)
        return;
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
    m_lineBreak = value;
}

std::string TLineBreakComboBox::LineBreakAsString() const { return LineBreakToName(m_lineBreak, false); }

void TLineBreakComboBox::SetLineBreakAsString(const std::string& value) { m_lineBreak = NameToLineBreak(value); }

std::string TLineBreakComboBox::LineBreakAsIsoString() const { return LineBreakToIsoName(m_lineBreak); }

void TLineBreakComboBox::SetLineBreakAsIsoString(const std::string& value) { m_lineBreak = NameToLineBreak(value); }

void TLineBreakComboBox::SetShowItemAutoDetect(bool value)
{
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

void TLineBreakComboBox::RefreshNames()
{
    const int position = currentIndex();
    FillList();
    const QSignalBlocker blocker(this);
    setCurrentIndex(position < count() ? position : -1);
}

void TLineBreakComboBox::showPopup()
{
    view()->window()->setLayoutDirection(layoutDirection());
    QComboBox::showPopup();
}

void TLineBreakComboBox::UserSelected(int index)
{
    if (index < 0 || index >= int(m_entryIds.size()))
        return;
    m_lineBreak = m_entryIds[size_t(index)];
    if (OnSelectionChange)
        OnSelectionChange(this, m_lineBreak);
    if (OnChange)
        OnChange(this);
}

std::string CodePageToNameSpr(CodePageId id, bool longForm)
{
    if (!longForm) {
        if (id == 2)
            return "AUTO";
        if (id == 3)
            return "KEEP";
        return CodePageToName(id, false);
    }
    switch (id) {
    case 2:
        return SprText(248);
    case 3:
        return SprText(97);
    case 1250:
        return "WINDOWS-1250 (" + SprText(392) + ")";
    case 1251:
        return "WINDOWS-1251 (" + SprText(384) + ")";
    case 1252:
        return "WINDOWS-1252 (" + SprText(393) + ")";
    case 1253:
        return "WINDOWS-1253 (" + SprText(383) + ")";
    default:
        // The other names are the same in every language.
        return CodePageToName(id, true);
    }
}

std::string LineBreakToNameSpr(LineBreakId id, bool longForm)
{
    switch (id) {
    case 2:
        return longForm ? SprText(248) : "AUTO";
    case 3:
        return longForm ? SprText(97) : "KEEP";
    case 4:
        return longForm ? SprText(112) : "SYSTEM";
    default:
        // The styles' names are the same in every language.
        return LineBreakToName(id, longForm);
    }
}

} // namespace rs
