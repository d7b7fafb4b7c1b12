// The drop-down list with keyed entries.
#include "controls/IDComboBox.h"

#include "foundation/KVLEditableBoxes.h"

#include <QLineEdit>

namespace rs {

TIDComboBox::TIDComboBox(QWidget* parent)
    : TShownValueComboBox(parent)
{
    // A new box is editable, as a plain drop-down is until its owner forbids typing.
    setEditable(true);
    KeepWhatIsTyped(this);
    // Qt has a line editor only while the box is editable, so this connection can only be made
    // after setEditable(true).
    ConnectEditor();
    setMaxVisibleItems(8);
    // activated() comes only from the user, never from the setters or from adding entries.
    connect(this, &QComboBox::activated, this, [this](int index) { UserSelected(index); });
}

TIDComboBox::~TIDComboBox() { m_items.clear(); }

void TIDComboBox::ConnectEditor()
{
    // lineEdit() is null for a non-editable box, so nothing is connected then. textEdited fires
    // only for the user's typing, never for text set by code.
    if (QLineEdit* editor = lineEdit())
        connect(editor, &QLineEdit::textEdited, this, [this] {
            if (OnChange)
                OnChange(this);
        });
}

int32_t TIDComboBox::AddItem(int32_t captionSprId, const std::string& caption, const std::string& strId, int32_t intId)
{
    // Each entry pushes one item and adds one row, so an index into m_items always equals the
    // box's row. Adding to either alone would break every lookup by index.
    m_items.push_back({ captionSprId, strId, intId, caption });
    QComboBox::addItem(QString());
    // The new entry's index: after two earlier entries, size 3 gives 2.
    return int32_t(m_items.size()) - 1;
}

int32_t TIDComboBox::AddItemSpr(int32_t captionSprId, const std::string& strId, int32_t intId)
{
    const int32_t index = AddItem(captionSprId, std::string(), strId, intId);
    setItemText(index, QString());
    return index;
}

int32_t TIDComboBox::GetItemSprId(int32_t index) const
{
    // Negative or too large indexes give -1 instead of reading past the vector.
    return index >= 0 && index < Count() ? m_items[size_t(index)].CaptionSprId : -1;
}

std::string TIDComboBox::GetItemCaption(int32_t index) const
{
    return index >= 0 && index < Count() ? m_items[size_t(index)].Caption : std::string();
}

int32_t TIDComboBox::IndexOfIntId(int32_t intId) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].IntId == intId)
            return int32_t(i);
    return -1;
}

int32_t TIDComboBox::IndexOfStrId(const std::string& strId) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].StrId == strId)
            return int32_t(i);
    return -1;
}

void TIDComboBox::SetSelectedIntId(int32_t value)
{
    // The comparison is against the stored id. Because the start value is -1, setting -1 at first
    // does nothing even when an entry carries -1.
    if (value == m_selectedIntId)
        return;
    const int32_t index = IndexOfIntId(value);
    if (index < 0)
        return;
    // setCurrentIndex does not emit activated(), so no event reaches the owner.
    setCurrentIndex(index);
    m_selectedIntId = value;
    // Both ids are updated together so SelectedStrId and SelectedIntId always name the same entry.
    m_selectedStrId = m_items[size_t(index)].StrId;
}

void TIDComboBox::SetSelectedStrId(const std::string& value)
{
    if (value == m_selectedStrId)
        return;
    const int32_t index = IndexOfStrId(value);
    if (index < 0)
        return;
    setCurrentIndex(index);
    m_selectedStrId = value;
    m_selectedIntId = m_items[size_t(index)].IntId;
}

void TIDComboBox::SetAllowEditing(bool value)
{
    if (value == isEditable())
        return;
    // Toggling editability replaces or removes Qt's line editor. A new editor has no connection
    // yet, so it is connected again when editing is switched on.
    setEditable(value);
    KeepWhatIsTyped(this);
    if (value)
        ConnectEditor();
}

void TIDComboBox::UserSelected(int index)
{
    // Guards against rows that have no entry in m_items.
    if (index < 0 || index >= Count())
        return;
    const TIDComboBoxItem& item = m_items[size_t(index)];
    m_selectedIntId = item.IntId;
    m_selectedStrId = item.StrId;
    // Both ids are updated before either callback runs, so handlers read the new selection.
    if (OnSelectionChange)
        OnSelectionChange(this, m_selectedStrId, m_selectedIntId);
    if (OnChange)
        OnChange(this);
}

} // namespace rs
