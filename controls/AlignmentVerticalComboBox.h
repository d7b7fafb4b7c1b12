// A drop-down list of the vertical alignments Top, Bottom and Center (in that order), stored under
// the words "top", "center" and "bottom"; the item texts can be replaced for the user's language.
#pragma once

#include "controls/AlignmentTexts.h"
#include "controls/ValueComboBox.h"

namespace rs {

class TAlignmentVerticalComboBox : public TTypedValueComboBox<TAlignmentVertical>
{
public:
    explicit TAlignmentVerticalComboBox(QWidget* parent = nullptr);

    [[nodiscard]] TAlignmentVertical Alignment() const { return m_value; }
    // An equal value does nothing; another selects its item without an event.
    void SetAlignment(TAlignmentVertical value);
    [[nodiscard]] std::string AlignmentAsText() const { return AlignmentVerticalToText(m_value); }
    // Exactly "top", "center" or "bottom"; any other text is ignored.
    void SetAlignmentAsText(const std::string& value);

    [[nodiscard]] const std::string& StrAlignTop() const { return m_strAlignTop; }
    void SetStrAlignTop(const std::string& value);
    [[nodiscard]] const std::string& StrAlignBottom() const { return m_strAlignBottom; }
    void SetStrAlignBottom(const std::string& value);
    [[nodiscard]] const std::string& StrAlignCenter() const { return m_strAlignCenter; }
    void SetStrAlignCenter(const std::string& value);
    // Replaces the three item texts without changing the caption properties.
    void SetItemCaptions(const std::string& top, const std::string& bottom, const std::string& center);

private:
    std::string m_strAlignTop = "Top";
    std::string m_strAlignBottom = "Bottom";
    std::string m_strAlignCenter = "Center";
};

} // namespace rs
