// The check panel.
#include "controls/CheckPanel.h"

#include "controls/CheckBoxML.h"
#include "controls/ImageCheckBox.h"
#include "controls/RawPanel.h"

#include <QHBoxLayout>
#include <QSignalBlocker>

namespace rs {

TCheckPanelTab::TCheckPanelTab(QWidget* parent)
    : QWidget(parent)
{
    // Only a TCheckPanel parent adopts the tab; with any other parent it stays a plain widget.
    if (auto* panel = dynamic_cast<TCheckPanel*>(parent))
        panel->AdoptBody(this);
}

TCheckPanel::TCheckPanel(QWidget* parent)
    : TArrowHeaderPanel(parent)
{
    m_checkBox = new TCheckBoxML(Header());
    m_checkBox->SetCaption(m_caption);
    // The layout mirrors for right-to-left: the check box moves to the right, the arrow to the left.
    HeaderLayout()->addWidget(m_checkBox, 1);
    HeaderLayout()->addWidget(Arrow(), 0, Qt::AlignVCenter);
    // This writes 0 into a field that is already 0, and so applies all four margins once.
    SetSpacing(m_spacingTop, 0);
    // clicked fires only on user action, not on setChecked, so changes made in code go through
    // SetChecked.
    connect(m_checkBox, &QCheckBox::clicked, this, [this](bool state) { CheckBoxChanged(state); });

    // The tab is made after the header, so the vertical layout puts it below.
    auto* tab = new TCheckPanelTab(this);
    tab->m_autoCreated = true;
}

void TCheckPanel::SetCaption(const std::string& value)
{
    if (value == m_caption)
        return;
    m_caption = value;
    m_checkBox->SetCaption(value);
}

void TCheckPanel::SetSpacing(int32_t& field, int32_t value)
{
    field = value;
    // Each value pads both sides of its control: a left spacing of 4 gives 4 pixels on each side
    // of the check box.
    m_checkBox->setContentsMargins(m_spacingLeft, 0, m_spacingLeft, 0);
    Arrow()->setContentsMargins(m_spacingRight, 0, m_spacingRight, 0);
    HeaderLayout()->setContentsMargins(0, m_spacingTop, 0, m_spacingBottom);
}

void TCheckPanel::SetChecked(bool value)
{
    if (value == m_checked)
        return;
    {
        // Blocking the signals stops clicked from reaching CheckBoxChanged, which is called once
        // below.
        const QSignalBlocker blocker(m_checkBox);
        m_checkBox->setChecked(value);
    }
    CheckBoxChanged(value);
}

void TCheckPanel::CheckBoxChanged(bool state)
{
    // The state and the body are updated before OnChange, so handlers see the body already
    // matching.
    m_checked = state;
    SetOpen(state);
    if (OnChange)
        OnChange(this);
}

} // namespace rs
