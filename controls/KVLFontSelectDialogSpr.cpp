// The font chooser's texts from the text table.
#include "controls/KVLFontSelectDialogSpr.h"

#include "localisation/SprResGlobal.h"

namespace rs {

TFontSelectDialogSpr::TFontSelectDialogSpr(bool showAdvancedButton)
    : TFontSelectDialog(showAdvancedButton)
{
    if (SprTextTable.empty())
        return;
    StrCaption = SprText(511);
    StrOk = SprText(149);
    StrCancel = SprText(157);
    StrFilter = SprText(74);
    StrAdvanced = SprText(20);
    StrCharacterWidth = SprText(519);
    StrFixedWidth = SprText(520);
    StrVariableWidth = SprText(521);
    StrLineWeight = SprText(522);
    StrThin = SprText(554);
    StrAverage = SprText(316);
    StrThick = SprText(553);
    StrType = SprText(196);
    StrOthers = SprText(574);
    StrName = SprText(195);
    StrFilterDesMultiCommaSemicolon = SprText(76);
    StrExampleText = SprText(508);
    StrInterpretAsRegex = SprText(89);
    StrOptionen = SprText(19);
    StrFormat = SprText(246);
}

} // namespace rs
