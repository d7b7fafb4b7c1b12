// A drop-down list of the integers from ValueMin to ValueMax in steps of ValueInterval, holding the
// chosen number in Value; with AllowEditing the user may also type a number that is not listed.
// The list is cut after kMaxListedNumbers entries, so a range as wide as the whole integer range is
// built at once and in little memory.
#pragma once

#include "controls/ControlTypes.h"
#include "controls/ShownValueComboBox.h"

#include <QComboBox>
#include <cstdint>
#include <string>

namespace rs {

class TNumberComboBox : public TShownValueComboBox
{
public:
    static constexpr int64_t kMaxListedNumbers = 10000;

    explicit TNumberComboBox(QWidget* parent = nullptr);

    [[nodiscard]] int32_t Value() const { return m_value; }
    // A number inside the range that the list shows is selected and stored; any other is ignored.
    void SetValue(int32_t value);
    [[nodiscard]] std::string ValueAsString() const { return std::to_string(m_value); }
    // A text that is no integer is ignored.
    void SetValueAsString(const std::string& value);

    [[nodiscard]] int32_t ValueMin() const { return m_valueMin; }
    // Stored and the list refilled only while the range is in order (ValueMin not above ValueMax).
    void SetValueMin(int32_t value);
    [[nodiscard]] int32_t ValueMax() const { return m_valueMax; }
    // Stored and the list refilled only while the range is in order.
    void SetValueMax(int32_t value);
    // Both ends at once, whatever the range was before.
    void SetRange(int32_t valueMin, int32_t valueMax);
    [[nodiscard]] int32_t ValueInterval() const { return m_valueInterval; }
    // A step below 1 would never reach the end of the range: it counts as 1.
    void SetValueInterval(int32_t value);

    [[nodiscard]] bool AllowEditing() const { return isEditable(); }
    void SetAllowEditing(bool value);

    // Raised for the user's choices and typing, after Value took the number.
    TNotifyEvent OnChange;

private:
    void FillList();
    void SelectValueItem();
    // The item that shows the number, -1 when the list does not show it.
    [[nodiscard]] int IndexOfNumber(int32_t value) const;
    void UserChanged(const QString& text);

    int32_t m_value = 0;
    int32_t m_valueMin = 0;
    int32_t m_valueMax = 10;
    int32_t m_valueInterval = 1;
};

} // namespace rs
