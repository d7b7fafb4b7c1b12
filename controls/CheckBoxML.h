// The check box whose caption wraps onto several lines when the control is narrower than its text.
#pragma once

#include "controls/MultiLineButton.h"

namespace rs {

class TCheckBoxML : public TMultiLineButton<QCheckBox>
{
public:
    using TMultiLineButton::TMultiLineButton;
};

} // namespace rs
