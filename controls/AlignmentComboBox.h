// A drop-down list of the horizontal alignments Left, Right and Center, stored under the words
// "left", "right" and "center"; the item texts can be replaced for the user's language.
#pragma once

#include "controls/AlignmentTexts.h"
#include "controls/ValueComboBox.h"

namespace rs {

class TAlignmentComboBox : public TTypedValueComboBox<TAlignment>
{
public:
    explicit TAlignmentComboBox(QWidget* parent = nullptr);

    [[nodiscard]] TAlignment Alignment() const { return m_value; }
    // An equal value does nothing; another selects its item without an event.
    void SetAlignment(TAlignment value);
    [[nodiscard]] std::string AlignmentAsText() const { return AlignmentToText(m_value); }
    // Exactly "left", "right" or "center"; any other text is ignored.
    void SetAlignmentAsText(const std::string& value);

    [[nodiscard]] const std::string& StrAlignLeft() const { return m_strAlignLeft; }
    void SetStrAlignLeft(const std::string& value);
    [[nodiscard]] const std::string& StrAlignRight() const { return m_strAlignRight; }
    void SetStrAlignRight(const std::string& value);
    [[nodiscard]] const std::string& StrAlignCenter() const { return m_strAlignCenter; }
    void SetStrAlignCenter(const std::string& value);
    // Replaces the three item texts without changing the caption properties.
    void SetItemCaptions(const std::string& left, const std::string& right, const std::string& center);

private:
    std::string m_strAlignLeft = "Left";
    std::string m_strAlignRight = "Right";
    std::string m_strAlignCenter = "Center";
};

} // namespace rs
