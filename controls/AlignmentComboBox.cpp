// The horizontal alignment list.
#include "controls/AlignmentComboBox.h"

namespace rs {

TAlignmentComboBox::TAlignmentComboBox(QWidget* parent)
    : TTypedValueComboBox(parent)
{
    // Items go in as Left, Right, Center, so item positions follow the value order.
    AddValueItem(m_strAlignLeft, taLeftJustify);
    AddValueItem(m_strAlignRight, taRightJustify);
    AddValueItem(m_strAlignCenter, taCenter);
    // Three visible rows show the whole list without a scroll bar.
    setMaxVisibleItems(3);
    // Selecting Left here makes m_value and the shown item agree from the start.
    StoreAndSelect(taLeftJustify);
}

void TAlignmentComboBox::SetAlignment(TAlignment value)
{
    // An equal value returns early, so the selection is not touched again.
    if (value != m_value)
        StoreAndSelect(value);
}

void TAlignmentComboBox::SetAlignmentAsText(const std::string& value)
{
    // The value -1 is no alignment, so it marks text that names none: "Left" (capital L) returns
    // -1 and nothing changes.
    constexpr auto kUnknown = TAlignment(-1);
    if (const TAlignment alignment = TextToAlignment(value, kUnknown); alignment != kUnknown)
        SetAlignment(alignment);
}

void TAlignmentComboBox::SetStrAlignLeft(const std::string& value)
{
    // The item is found by its value, not by its position.
    ReplaceCaption(m_strAlignLeft, taLeftJustify, value);
}

void TAlignmentComboBox::SetStrAlignRight(const std::string& value)
{
    ReplaceCaption(m_strAlignRight, taRightJustify, value);
}

void TAlignmentComboBox::SetStrAlignCenter(const std::string& value)
{
    ReplaceCaption(m_strAlignCenter, taCenter, value);
}

void TAlignmentComboBox::SetItemCaptions(const std::string& left, const std::string& right, const std::string& center)
{
    // Each text goes to the item of its value, so the order of these calls does not matter.
    SetValueItemText(taLeftJustify, left);
    SetValueItemText(taRightJustify, right);
    SetValueItemText(taCenter, center);
}

} // namespace rs
