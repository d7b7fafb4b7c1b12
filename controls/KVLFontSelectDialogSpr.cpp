// The font chooser's texts from the text table.
#include "controls/KVLFontSelectDialogSpr.h"

#include "localisation/SprIds.h"
#include "localisation/SprResGlobal.h"

namespace rs {

// Runs after the base constructor has loaded the system fonts and set the English defaults; it
// only overwrites texts, which Execute and BuildWindow read each time a window is shown.
TFontSelectDialogSpr::TFontSelectDialogSpr(bool showAdvancedButton)
    : TFontSelectDialog(showAdvancedButton)
{
    // With no text table loaded, every text keeps its English default instead of being looked up.
    if (SprTextTable.empty())
        return;
    StrCaption = SprText(kSprSelectFont);
    StrOk = SprText(kSprOK);
    StrCancel = SprText(kSprCancel);
    StrFilter = SprText(kSprFilter);
    StrAdvanced = SprText(kSprAdvanced);
    StrCharacterWidth = SprText(kSprCharacterWidth);
    StrFixedWidth = SprText(kSprFixedWidth);
    StrVariableWidth = SprText(kSprVariableWidth);
    StrLineWeight = SprText(kSprLineWeight);
    StrThin = SprText(kSprThin);
    StrAverage = SprText(kSprAverage316);
    StrThick = SprText(kSprThick);
    StrType = SprText(kSprType);
    StrOthers = SprText(kSprOthers);
    StrName = SprText(kSprName);
    // Becomes the filter edit's tooltip when the window is built.
    StrFilterDesMultiCommaSemicolon = SprText(kSprMultipleTermsCanBeSeparatedBy);
    StrExampleText = SprText(kSprExampleText);
    StrInterpretAsRegex = SprText(kSprInterpretAsRegularExpression);
    StrOptionen = SprText(kSprOptions);
    StrFormat = SprText(kSprFormat);
}

} // namespace rs
