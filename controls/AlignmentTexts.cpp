// The stored words of the alignments.
#include "controls/AlignmentTexts.h"

namespace rs {

std::string AlignmentToText(TAlignment alignment)
{
    // Only right and center have their own words; left and any value outside the enumeration write
    // "left", so reading that word back gives taLeftJustify.
    switch (alignment) {
    case taRightJustify:
        return "right";
    case taCenter:
        return "center";
    default:
        return "left";
    }
}

TAlignment TextToAlignment(std::string_view text, TAlignment defaultValue)
{
    // The comparison is exact: "Left" or " left" falls through to defaultValue.
    if (text == "left")
        return taLeftJustify;
    if (text == "right")
        return taRightJustify;
    if (text == "center")
        return taCenter;
    return defaultValue;
}

std::string AlignmentVerticalToText(TAlignmentVertical alignment)
{
    // Any value other than center and bottom writes "top".
    switch (alignment) {
    case tavCenter:
        return "center";
    case tavBottom:
        return "bottom";
    default:
        return "top";
    }
}

TAlignmentVertical TextToAlignmentVertical(std::string_view text, TAlignmentVertical defaultValue)
{
    if (text == "top")
        return tavTop;
    if (text == "center")
        return tavCenter;
    if (text == "bottom")
        return tavBottom;
    return defaultValue;
}

TAlignmentVertical IntToAlignmentVertical(int32_t value)
{
    // The number is the enumeration position: 1 gives center, 2 bottom; 0, -1 or 7 give top.
    switch (value) {
    case 1:
        return tavCenter;
    case 2:
        return tavBottom;
    default:
        return tavTop;
    }
}

} // namespace rs
