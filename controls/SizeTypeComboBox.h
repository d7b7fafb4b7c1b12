// A drop-down list of the units in which file sizes are shown: "Best Unit" (its text replaceable for
// the user's language), Byte, KB, MB, GB and TB, stored under the unit's word.
#pragma once

#include "controls/ValueComboBox.h"
#include "foundation/KVLBasicTypes.h"

namespace rs {

class TSizeTypeComboBox : public TTypedValueComboBox<TSizeType>
{
public:
    explicit TSizeTypeComboBox(QWidget* parent = nullptr);

    [[nodiscard]] TSizeType SizeType() const { return m_value; }
    // Always stores the value and selects its item, without an event.
    void SetSizeType(TSizeType value) { StoreAndSelect(value); }
    [[nodiscard]] std::string SizeTypeAsString() const;
    // An unknown word selects "Best Unit".
    void SetSizeTypeAsString(const std::string& value);
    [[nodiscard]] const std::string& StrBestUnit() const { return m_strBestUnit; }
    void SetStrBestUnit(const std::string& value) { ReplaceCaption(m_strBestUnit, sizeTypeBestUnit, value); }

private:
    std::string m_strBestUnit = "Best Unit";
};

} // namespace rs
