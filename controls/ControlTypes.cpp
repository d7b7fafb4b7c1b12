// Colour values of the control kit mapped onto palette colours.
#include "controls/ControlTypes.h"

#include <QWidget>

namespace rs {

namespace {

    // The palette role that stands for a system colour number; numbers without a counterpart in the
    // palette fall back to the window text, so a figure drawn with them always shows.
    QPalette::ColorRole SystemColorRole(uint32_t number)
    {
        switch (number) {
        case 1: // desktop
        case 4: // menu
        case 12: // application workspace
            return QPalette::Window;
        case 5: // window background
            return QPalette::Base;
        case 13:
            return QPalette::Highlight;
        case 9: // caption text
        case 14:
            return QPalette::HighlightedText;
        case 15:
            return QPalette::Button;
        case 16:
        case 10: // active border
        case 11: // inactive border
            return QPalette::Dark;
        case 17:
            return QPalette::PlaceholderText;
        case 18:
            return QPalette::ButtonText;
        case 20:
            return QPalette::Light;
        case 21:
            return QPalette::Shadow;
        case 22:
            return QPalette::Midlight;
        case 23:
            return QPalette::ToolTipText;
        case 24:
            return QPalette::ToolTipBase;
        case 26:
            return QPalette::Link;
        default: // 7 menu text, 8 window text, 19 inactive caption text and everything else
            return QPalette::WindowText;
        }
    }

} // namespace

QColor ColorFromTColor(TColor color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

std::optional<QColor> PaintColor(TColor color, const QWidget& widget, QPalette::ColorRole ownRole)
{
    if (color == clNone)
        return std::nullopt;
    const QPalette::ColorGroup group = widget.isEnabled() ? QPalette::Active : QPalette::Disabled;
    if (color == clDefault)
        return widget.palette().color(group, ownRole);
    if (color & clSystemColor)
        return widget.palette().color(group, SystemColorRole(color & 0xFF));
    return ColorFromTColor(color);
}

} // namespace rs
