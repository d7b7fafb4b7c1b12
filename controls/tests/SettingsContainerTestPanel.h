// What the options panel's kind tests share: the panel with its records open for the lists and
// profiles that no adder sets, and the value events it raises.
#pragma once

#include "controls/SettingsContainerSpr.h"

#include <cstdint>
#include <string>

namespace rs::testing {

class TTestPanel : public TSettingsContainerSpr
{
public:
    using TSettingsContainerModel::MutableRecord;
};

struct TValueEvent
{
    int32_t id;
    std::string text;
    int32_t value;
    double valueDouble = 0;
};

} // namespace rs::testing
