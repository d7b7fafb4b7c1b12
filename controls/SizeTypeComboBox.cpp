// The size-unit list.
#include "controls/SizeTypeComboBox.h"

#include "foundation/KVLBasicConversions.h"

namespace rs {

TSizeTypeComboBox::TSizeTypeComboBox(QWidget* parent)
    : TTypedValueComboBox(parent)
{
    // The drop-down shows eight rows, as lists of this kind do.
    setMaxVisibleItems(8);
    AddValueItem(m_strBestUnit, sizeTypeBestUnit);
    AddValueItem("Byte", sizeTypeByte);
    AddValueItem("KB", sizeTypeKB);
    AddValueItem("MB", sizeTypeMB);
    AddValueItem("GB", sizeTypeGB);
    AddValueItem("TB", sizeTypeTB);
    SetSizeType(sizeTypeBestUnit);
}

std::string TSizeTypeComboBox::SizeTypeAsString() const { return SizeTypeToStr(m_value); }

void TSizeTypeComboBox::SetSizeTypeAsString(const std::string& value)
{
    SetSizeType(StrToSizeType(value, sizeTypeBestUnit));
}

} // namespace rs
