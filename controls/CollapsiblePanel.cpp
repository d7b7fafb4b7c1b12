// The collapsible panel.
#include "controls/CollapsiblePanel.h"

#include "controls/ImageCheckBox.h"
#include "controls/RawPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace rs {

TCollapsiblePanelTab::TCollapsiblePanelTab(QWidget* parent)
    : QWidget(parent)
{
    if (auto* panel = dynamic_cast<TCollapsiblePanel*>(parent))
        panel->AdoptTab(this);
}

TCollapsiblePanel::TCollapsiblePanel(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new TRawPanel(this);
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setSpacing(0);
    m_label = new QLabel(QString::fromStdString(m_caption), m_header);
    m_label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // A press on the caption is a press on the header, so it toggles the panel exactly once.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont bold = m_label->font();
    bold.setBold(m_captionBold);
    m_label->setFont(bold);
    m_checkBox = new TImageCheckBox(m_header);
    m_checkBox->SetIconSize(10);
    m_checkBox->SetChecked(m_open);
    // The layout mirrors for right-to-left: the caption moves to the right, the arrow box to the left.
    headerLayout->addSpacing(0);
    headerLayout->addWidget(m_label);
    headerLayout->addSpacing(0);
    headerLayout->addStretch(1);
    headerLayout->addSpacing(0);
    headerLayout->addWidget(m_checkBox, 0, Qt::AlignVCenter);
    headerLayout->addSpacing(0);
    layout->addWidget(m_header);
    ApplySpacing();

    m_header->OnClick = [this](QWidget*) { SetOpen(!m_open); };
    // The arrow box toggles itself on a press and accepts it, so the header never sees that press.
    m_checkBox->OnChange = [this](QWidget*) { SetOpen(m_checkBox->Checked()); };

    auto* tab = new TCollapsiblePanelTab(this);
    tab->m_createdByPanel = true;
    resize(150, 100);
}

TCollapsiblePanel::~TCollapsiblePanel() = default;

void TCollapsiblePanel::AdoptTab(TCollapsiblePanelTab* tab)
{
    // A second tab leaves the first one as the panel's tab.
    if (m_tab)
        return;
    m_tab = tab;
    static_cast<QVBoxLayout*>(layout())->addWidget(tab, 1);
    tab->setVisible(m_open);
}

void TCollapsiblePanel::SetCaption(const std::string& value)
{
    if (value == m_caption)
        return;
    m_caption = value;
    m_label->setText(QString::fromStdString(value));
}

void TCollapsiblePanel::SetCaptionBold(bool value)
{
    if (value == m_captionBold)
        return;
    m_captionBold = value;
    QFont font = m_label->font();
    font.setBold(value);
    m_label->setFont(font);
}

void TCollapsiblePanel::SetCaptionBorderSpacingLeft(int32_t value)
{
    if (value == m_spacingLeft)
        return;
    m_spacingLeft = value;
    ApplySpacing();
}

void TCollapsiblePanel::SetCaptionBorderSpacingRight(int32_t value)
{
    if (value == m_spacingRight)
        return;
    m_spacingRight = value;
    ApplySpacing();
}

void TCollapsiblePanel::SetCaptionBorderSpacingTop(int32_t value)
{
    if (value == m_spacingTop)
        return;
    m_spacingTop = value;
    ApplySpacing();
}

void TCollapsiblePanel::SetCaptionBorderSpacingBottom(int32_t value)
{
    if (value == m_spacingBottom)
        return;
    m_spacingBottom = value;
    ApplySpacing();
}

void TCollapsiblePanel::ApplySpacing()
{
    auto* headerLayout = static_cast<QHBoxLayout*>(m_header->layout());
    headerLayout->setContentsMargins(0, m_spacingTop, 0, m_spacingBottom);
    // Items: spacing, label, spacing, stretch, spacing, arrow box, spacing.
    for (int index : { 0, 2 })
        headerLayout->itemAt(index)->spacerItem()->changeSize(m_spacingLeft, 0, QSizePolicy::Fixed);
    for (int index : { 4, 6 })
        headerLayout->itemAt(index)->spacerItem()->changeSize(m_spacingRight, 0, QSizePolicy::Fixed);
    headerLayout->invalidate();
}

void TCollapsiblePanel::SetOpen(bool value)
{
    if (value == m_open)
        return;
    m_open = value;
    m_checkBox->SetChecked(value);
    if (m_tab)
        m_tab->setVisible(value);
    updateGeometry();
}

void TCollapsiblePanel::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    event->accept();
    if (OnClick)
        OnClick(this);
}

} // namespace rs
