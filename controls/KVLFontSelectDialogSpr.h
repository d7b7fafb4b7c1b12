// The font chooser with its texts in the program's language: the captions, buttons, headings and
// switches take their texts from the text table when one is loaded; "Serif" and "Sans Serif" keep
// their English names, which are the names of the font classes.
#pragma once

#include "controls/KVLFontSelectDialog.h"

namespace rs {

class TFontSelectDialogSpr : public TFontSelectDialog
{
public:
    explicit TFontSelectDialogSpr(bool showAdvancedButton);
};

} // namespace rs
