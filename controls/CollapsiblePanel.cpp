// The collapsible panel.
#include "controls/CollapsiblePanel.h"

#include "controls/ImageCheckBox.h"
#include "controls/RawPanel.h"

#include <QHBoxLayout>
#include <QLabel>

namespace rs {

TCollapsiblePanelTab::TCollapsiblePanelTab(QWidget* parent)
    : QWidget(parent)
{
    // Only a TCollapsiblePanel parent adopts the tab, and only when it has none yet.
    if (auto* panel = dynamic_cast<TCollapsiblePanel*>(parent))
        panel->AdoptBody(this);
}

TCollapsiblePanel::TCollapsiblePanel(QWidget* parent)
    : TArrowHeaderPanel(parent)
{
    // The label is a child of the header, so it is laid out in the header row.
    m_label = new QLabel(QString::fromStdString(m_caption), Header());
    // AlignLeading follows the layout direction, so the caption stays at the reading start.
    m_label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // A press on the caption is a press on the header, so it toggles the panel exactly once.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The initial weight follows m_captionBold, which is true by default.
    QFont bold = m_label->font();
    bold.setBold(m_captionBold);
    m_label->setFont(bold);
    // The layout mirrors for right-to-left: the caption moves to the right, the arrow box to the left.
    QHBoxLayout* headerLayout = HeaderLayout();
    // The header row holds seven items in a fixed order (spacing, label, spacing, stretch,
    // spacing, arrow, spacing), and ApplySpacing changes the spacings by index, so adding or
    // moving an item here breaks it.
    headerLayout->addSpacing(0);
    headerLayout->addWidget(m_label);
    headerLayout->addSpacing(0);
    // The stretch pushes the arrow to the far end of the row.
    headerLayout->addStretch(1);
    headerLayout->addSpacing(0);
    headerLayout->addWidget(Arrow(), 0, Qt::AlignVCenter);
    headerLayout->addSpacing(0);
    // Sets the initial margins and spacer widths from the four fields, which are all 0.
    ApplySpacing();

    // The tab is made after the header, so it lands below it and becomes the body.
    auto* tab = new TCollapsiblePanelTab(this);
    tab->m_createdByPanel = true;
}

void TCollapsiblePanel::SetCaption(const std::string& value)
{
    // An unchanged caption returns early and does not reset the label text.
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
    // Only the weight of the label's current font changes; family and size are kept.
    QFont font = m_label->font();
    font.setBold(value);
    m_label->setFont(font);
}

void TCollapsiblePanel::SetCaptionBorderSpacingLeft(int32_t value)
{
    // An equal value returns early and skips a new layout pass.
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
    QHBoxLayout* headerLayout = HeaderLayout();
    // Top and bottom spacing become layout margins, around the caption and the arrow alike.
    headerLayout->setContentsMargins(0, m_spacingTop, 0, m_spacingBottom);
    // Items: spacing, label, spacing, stretch, spacing, arrow box, spacing.
    for (int index : { 0, 2 })
        headerLayout->itemAt(index)->spacerItem()->changeSize(m_spacingLeft, 0, QSizePolicy::Fixed);
    for (int index : { 4, 6 })
        headerLayout->itemAt(index)->spacerItem()->changeSize(m_spacingRight, 0, QSizePolicy::Fixed);
    // changeSize alone does not tell the layout anything, so it is invalidated to take the new
    // widths.
    headerLayout->invalidate();
}

} // namespace rs
