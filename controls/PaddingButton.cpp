// The caption-sized push button.
#include "controls/PaddingButton.h"

namespace rs {

// Sizes a push button to its caption plus padding: each setter ignores an unchanged value and
// otherwise calls updateGeometry so layouts ask for the size again, and sizeHint measures the
// caption with mnemonics applied, taking an empty caption's height from sample text.
TPaddingButton::TPaddingButton(QWidget* parent)
    : QPushButton(parent)
{ }

void TPaddingButton::SetPaddingHorizontal(int32_t value)
{
    if (value == m_paddingHorizontal)
        return;
    m_paddingHorizontal = value;
    updateGeometry();
}

void TPaddingButton::SetPaddingVertical(int32_t value)
{
    if (value == m_paddingVertical)
        return;
    m_paddingVertical = value;
    updateGeometry();
}

QSize TPaddingButton::sizeHint() const
{
    // An empty caption still has the height of one line.
    const QString caption = text();
    const QSize extent = fontMetrics().size(Qt::TextShowMnemonic, caption.isEmpty() ? QStringLiteral("Wg") : caption);
    const int textWidth = caption.isEmpty() ? 0 : extent.width();
    // Example: a caption measuring 40 by 16 with the default padding of 12 and 3 gives 64 by 22.
    return QSize(textWidth + 2 * m_paddingHorizontal, extent.height() + 2 * m_paddingVertical);
}

// The minimum equals the preferred size, so a layout keeps the caption and its padding whole.
QSize TPaddingButton::minimumSizeHint() const { return sizeHint(); }

} // namespace rs
