// The vertical alignment list. Its items stand in the order Top, Bottom, Center while the values
// count top, center, bottom, so every selection goes through the item a value was given.
#include "controls/AlignmentVerticalComboBox.h"

namespace rs {

TAlignmentVerticalComboBox::TAlignmentVerticalComboBox(QWidget* parent)
    : TTypedValueComboBox(parent)
{
    AddValueItem(m_strAlignTop, tavTop);
    AddValueItem(m_strAlignBottom, tavBottom);
    AddValueItem(m_strAlignCenter, tavCenter);
    setMaxVisibleItems(3);
    StoreAndSelect(tavTop);
}

void TAlignmentVerticalComboBox::SetAlignment(TAlignmentVertical value)
{
    if (value != m_value)
        StoreAndSelect(value);
}

void TAlignmentVerticalComboBox::SetAlignmentAsText(const std::string& value)
{
    constexpr auto kUnknown = TAlignmentVertical(-1);
    if (const TAlignmentVertical alignment = TextToAlignmentVertical(value, kUnknown); alignment != kUnknown)
        SetAlignment(alignment);
}

void TAlignmentVerticalComboBox::SetStrAlignTop(const std::string& value)
{
    ReplaceCaption(m_strAlignTop, tavTop, value);
}

void TAlignmentVerticalComboBox::SetStrAlignBottom(const std::string& value)
{
    ReplaceCaption(m_strAlignBottom, tavBottom, value);
}

void TAlignmentVerticalComboBox::SetStrAlignCenter(const std::string& value)
{
    ReplaceCaption(m_strAlignCenter, tavCenter, value);
}

void TAlignmentVerticalComboBox::SetItemCaptions(
    const std::string& top, const std::string& bottom, const std::string& center)
{
    SetValueItemText(tavTop, top);
    SetValueItemText(tavBottom, bottom);
    SetValueItemText(tavCenter, center);
}

} // namespace rs
