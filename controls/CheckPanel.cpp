// The check panel.
#include "controls/CheckPanel.h"

#include "controls/CheckBoxML.h"
#include "controls/ImageCheckBox.h"
#include "controls/RawPanel.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace rs {

TCheckPanelTab::TCheckPanelTab(QWidget* parent)
    : QWidget(parent)
{
    if (auto* panel = dynamic_cast<TCheckPanel*>(parent))
        panel->AdoptTab(this);
}

TCheckPanel::TCheckPanel(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new TRawPanel(this);
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setSpacing(0);
    m_checkBox = new TCheckBoxML(m_header);
    m_checkBox->SetCaption(m_caption);
    m_arrow = new TImageCheckBox(m_header);
    m_arrow->SetIconSize(10);
    m_arrow->SetChecked(m_open);
    // The layout mirrors for right-to-left: the check box moves to the right, the arrow to the left.
    headerLayout->addWidget(m_checkBox, 1);
    headerLayout->addWidget(m_arrow, 0, Qt::AlignVCenter);
    layout->addWidget(m_header);
    SetSpacing(m_spacingTop, 0);

    m_header->OnClick = [this](QWidget*) { SetOpen(!m_open); };
    // The arrow toggles itself on a press and accepts it, so the header never sees that press.
    m_arrow->OnChange = [this](QWidget*) { SetOpen(m_arrow->Checked()); };
    connect(m_checkBox, &QCheckBox::clicked, this, [this](bool state) { CheckBoxChanged(state); });

    auto* tab = new TCheckPanelTab(this);
    tab->m_autoCreated = true;
    resize(150, 100);
}

TCheckPanel::~TCheckPanel() = default;

void TCheckPanel::AdoptTab(TCheckPanelTab* tab)
{
    // A second body is an ordinary child; the panel keeps the first one.
    if (m_tab)
        return;
    m_tab = tab;
    static_cast<QVBoxLayout*>(layout())->addWidget(tab, 1);
    tab->setVisible(m_open);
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
    m_checkBox->setContentsMargins(m_spacingLeft, 0, m_spacingLeft, 0);
    m_arrow->setContentsMargins(m_spacingRight, 0, m_spacingRight, 0);
    m_header->layout()->setContentsMargins(0, m_spacingTop, 0, m_spacingBottom);
}

void TCheckPanel::SetOpen(bool value)
{
    if (value == m_open)
        return;
    m_open = value;
    m_arrow->SetChecked(value);
    if (m_tab)
        m_tab->setVisible(value);
    updateGeometry();
}

void TCheckPanel::SetChecked(bool value)
{
    if (value == m_checked)
        return;
    {
        const QSignalBlocker blocker(m_checkBox);
        m_checkBox->setChecked(value);
    }
    CheckBoxChanged(value);
}

void TCheckPanel::CheckBoxChanged(bool state)
{
    m_checked = state;
    SetOpen(state);
    if (OnChange)
        OnChange(this);
}

void TCheckPanel::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    event->accept();
    if (OnClick)
        OnClick(this);
}

} // namespace rs
