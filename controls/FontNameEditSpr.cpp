// The font-name edit and its button.
#include "controls/FontNameEditSpr.h"

#include "controls/KVLFontSelectDialogSpr.h"
#include "foundation/KVLFileChooser.h"

#include <QEvent>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

namespace rs {

TFontNameEditSpr::TFontNameEditSpr(QWidget* parent)
    : QLineEdit(parent)
    , m_button(new QToolButton(this))
{
    m_button->setObjectName(QStringLiteral("bt_choosefont"));
    m_button->setText(QStringLiteral("..."));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    resize(100, sizeHint().height());
    connect(this, &QLineEdit::textChanged, this, [this] { EditChanged(); });
    connect(m_button, &QToolButton::clicked, this, [this] { ChooseFont(); });
    PlaceButton();
}

void TFontNameEditSpr::SetFontName(const std::string& value)
{
    if (value == m_fontName)
        return;
    m_fontName = value;
    setText(QString::fromStdString(value));
    setToolTip(NameTipText(text(), this));
}

void TFontNameEditSpr::EditChanged()
{
    m_fontName = text().toStdString();
    setToolTip(NameTipText(text(), this));
    if (OnChange)
        OnChange(this);
}

void TFontNameEditSpr::ChooseFont()
{
    // The chooser is modal; whoever owns this edit may free it meanwhile (a settings window
    // closed by the program), and then nothing of it may be touched afterwards.
    const QPointer<TFontNameEditSpr> self(this);
    TFontSelectDialogSpr dialog(true);
    dialog.InitialFont = m_fontName;
    dialog.BiDiMode = layoutDirection();
    const bool chosen = dialog.Execute();
    if (self && chosen)
        SetFontName(dialog.InitialFont);
}

void TFontNameEditSpr::PlaceButton()
{
    // The button sits inside the edit's frame, one pixel from the text, at the end where the text
    // does not start.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int side = height() - 2 * frame;
    const int buttonWidth = std::max(side, m_button->sizeHint().width());
    const bool rightToLeft = isRightToLeft();
    m_button->setGeometry(rightToLeft ? frame : width() - frame - buttonWidth, frame, buttonWidth, side);
    setTextMargins(rightToLeft ? buttonWidth + 1 : 0, 0, rightToLeft ? 0 : buttonWidth + 1, 0);
}

void TFontNameEditSpr::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    PlaceButton();
}

void TFontNameEditSpr::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::StyleChange)
        PlaceButton();
}

} // namespace rs
