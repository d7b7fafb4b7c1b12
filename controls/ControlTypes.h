// What every control of the kit shares: the notify event with its sender, the special colour values
// and the mapping of a colour value onto what a painter draws with, taken from the control's palette
// wherever the value names no fixed colour, so that controls read on light and dark themes alike.
#pragma once

#include "platform/Color.h"

#include <QColor>
#include <QPalette>
#include <functional>
#include <optional>

class QWidget;

namespace rs {

// A control's event without arguments besides the control that raised it.
using TNotifyEvent = std::function<void(QWidget* Sender)>;

// Special colour values: no colour at all, the control's own colour, and system colours, which
// carry 0x80000000 plus the number of the system colour.
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clSystemColor = 0x80000000;
inline constexpr TColor clWindow = clSystemColor + 5;
inline constexpr TColor clWindowText = clSystemColor + 8;
inline constexpr TColor clHighlight = clSystemColor + 13;
inline constexpr TColor clHighlightText = clSystemColor + 14;
inline constexpr TColor clBtnFace = clSystemColor + 15;
inline constexpr TColor clBtnShadow = clSystemColor + 16;
inline constexpr TColor clGrayText = clSystemColor + 17;
inline constexpr TColor clBtnText = clSystemColor + 18;

// A plain colour value (red in the lowest byte) as a QColor.
[[nodiscard]] QColor ColorFromTColor(TColor color);

// The colour to paint a colour value with on the widget: clNone gives nothing (paint nothing),
// clDefault the widget's own palette role, a system colour its palette role, any other value the
// colour itself. Palette colours come from the disabled group while the widget is disabled.
[[nodiscard]] std::optional<QColor> PaintColor(TColor color, const QWidget& widget, QPalette::ColorRole ownRole);

} // namespace rs
