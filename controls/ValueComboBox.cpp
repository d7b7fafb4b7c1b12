// The drop-down list of values.
#include "controls/ValueComboBox.h"

#include <algorithm>

namespace rs {

TValueComboBox::TValueComboBox(QWidget* parent)
    : TShownValueComboBox(parent)
{
    // A pure drop-down list: there is no typed text, so every choice is one of the items.
    setEditable(false);
    // activated() comes only from the user, never from selecting in code.
    connect(this, &QComboBox::activated, this, [this](int index) {
        // The row index of the item looks up the value stored at the same position; an index with
        // no stored value is ignored.
        if (index < 0 || size_t(index) >= m_values.size())
            return;
        // The subclass stores the value and raises its own event before OnChange fires.
        ValueChosen(m_values[size_t(index)]);
        if (OnChange)
            OnChange(this);
    });
}

void TValueComboBox::AddValueItem(const std::string& text, int32_t value)
{
    // The value and the item are appended together, so index i of m_values always belongs to item
    // i.
    m_values.push_back(value);
    addItem(QString::fromStdString(text));
}

int TValueComboBox::IndexOfValue(int32_t value) const
{
    const auto found = std::find(m_values.begin(), m_values.end(), value);
    // With duplicate values, the first item wins.
    return found == m_values.end() ? -1 : int(found - m_values.begin());
}

void TValueComboBox::SelectValue(int32_t value)
{
    if (const int index = IndexOfValue(value); index >= 0)
        setCurrentIndex(index);
}

void TValueComboBox::SetValueItemText(int32_t value, const std::string& text)
{
    if (const int index = IndexOfValue(value); index >= 0)
        setItemText(index, QString::fromStdString(text));
}

void TValueComboBox::ReplaceCaption(std::string& stored, int32_t value, const std::string& text)
{
    // An unchanged text returns early and leaves the item untouched.
    if (text == stored)
        return;
    stored = text;
    SetValueItemText(value, text);
}

} // namespace rs
