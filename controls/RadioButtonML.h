// The radio button whose caption wraps onto several lines when the control is narrower than its text.
#pragma once

#include "controls/MultiLineButton.h"

namespace rs {

class TRadioButtonML : public TMultiLineButton<QRadioButton>
{
public:
    using TMultiLineButton::TMultiLineButton;
};

} // namespace rs
