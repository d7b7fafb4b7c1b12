// The panel with an arrow in its header.
#include "controls/ArrowHeaderPanel.h"

#include "controls/ImageCheckBox.h"
#include "controls/RawPanel.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace rs {

TArrowHeaderPanel::TArrowHeaderPanel(QWidget* parent)
    : QWidget(parent)
{
    // With no margins or spacing the header sits flush on the body, so a closed panel is exactly
    // as high as its header.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new TRawPanel(this);
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setSpacing(0);
    layout->addWidget(m_header);
    m_arrow = new TImageCheckBox(m_header);
    m_arrow->SetIconSize(10);
    // The arrow starts checked to match m_open, which is true.
    m_arrow->SetChecked(m_open);
    // A press on the header toggles the current state.
    m_header->OnClick = [this](QWidget*) { SetOpen(!m_open); };
    // The arrow toggles itself on a press and accepts it, so the header never sees that press.
    m_arrow->OnChange = [this](QWidget*) { SetOpen(m_arrow->Checked()); };
    resize(150, 100);
}

TArrowHeaderPanel::~TArrowHeaderPanel() = default;

// The cast holds because the constructor gave the header a QHBoxLayout.
QHBoxLayout* TArrowHeaderPanel::HeaderLayout() const { return static_cast<QHBoxLayout*>(m_header->layout()); }

void TArrowHeaderPanel::AdoptBody(QWidget* body)
{
    // Only the first body is adopted; a second call returns and leaves that widget as an ordinary
    // child.
    if (m_body)
        return;
    m_body = body;
    // Stretch 1 lets the body take all the height below the header.
    static_cast<QVBoxLayout*>(layout())->addWidget(body, 1);
    // A body adopted while the panel is closed starts hidden.
    body->setVisible(m_open);
}

void TArrowHeaderPanel::SetOpen(bool value)
{
    // This guard ends the loop when setting the arrow raises its OnChange, which calls SetOpen
    // again with the same value.
    if (value == m_open)
        return;
    m_open = value;
    m_arrow->SetChecked(value);
    if (m_body)
        m_body->setVisible(value);
    // The layouts must learn the new height when the body is shown or hidden.
    updateGeometry();
}

void TArrowHeaderPanel::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // Accepting keeps the press from reaching the parent widget.
    event->accept();
    if (OnClick)
        OnClick(this);
}

} // namespace rs
