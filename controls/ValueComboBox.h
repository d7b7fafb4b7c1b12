// The design the alignment and size-type lists share: a drop-down list (no typed text) whose items
// each stand for one value, selected through the item that value was given, never through the value
// used as an index. A user's choice stores the item's value and is reported; selecting in code is
// silent.
#pragma once

#include "controls/ControlTypes.h"
#include "controls/ShownValueComboBox.h"

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rs {

class TValueComboBox : public TShownValueComboBox
{
public:
    explicit TValueComboBox(QWidget* parent = nullptr);

    // Raised after the user picked an item and its value was stored.
    TNotifyEvent OnChange;

protected:
    void AddValueItem(const std::string& text, int32_t value);
    // Selects the item of the value; nothing for a value no item has.
    void SelectValue(int32_t value);
    // Rewrites the text of the value's item in place; the selection stays.
    void SetValueItemText(int32_t value, const std::string& text);
    // A caption property's setter: a changed text is stored and becomes the value's item text.
    void ReplaceCaption(std::string& stored, int32_t value, const std::string& text);
    // The user picked the value's item: the subclass stores it and raises its own event.
    virtual void ValueChosen(int32_t value) = 0;

private:
    [[nodiscard]] int IndexOfValue(int32_t value) const;

    std::vector<int32_t> m_values;
};

// A value list of one type: the stored value and the typed selection event.
template <class TValue> class TTypedValueComboBox : public TValueComboBox
{
public:
    using TValueComboBox::TValueComboBox;

    // Raised with the new value after the user picked an item, before OnChange.
    std::function<void(QWidget* Sender, TValue value)> OnSelectionChange;

protected:
    void StoreAndSelect(TValue value)
    {
        m_value = value;
        SelectValue(int32_t(value));
    }
    void ValueChosen(int32_t value) override
    {
        m_value = TValue(value);
        if (OnSelectionChange)
            OnSelectionChange(this, m_value);
    }

    TValue m_value {};
};

} // namespace rs
