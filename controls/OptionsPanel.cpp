// The option check-box panel: options laid out as check boxes and read back as keys or one text.
#include "controls/OptionsPanel.h"

#include "controls/CheckBoxML.h"
#include "controls/RawPanel.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace rs {

TOptionsPanel::TOptionsPanel(QWidget* parent)
    : QWidget(parent)
{
    resize(300, 50);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The boxes' shares follow the panel's width; were they its minimum, the panel could grow but
    // never shrink again. Its least width is what the captions themselves need (minimumSizeHint).
    outer->setSizeConstraint(QLayout::SetNoConstraint);
}

QSize TOptionsPanel::minimumSizeHint() const
{
    QSize hint = QWidget::minimumSizeHint();
    if (m_fixedControlWidth != 0 || m_columns <= 1 || !m_content)
        return hint;
    int widest = 0;
    for (const QObject* child : m_content->children())
        if (const auto* row = qobject_cast<const QWidget*>(child)) {
            int width = 0;
            for (const QObject* item : row->children())
                if (const auto* box = qobject_cast<const QWidget*>(item))
                    width += box->minimumSizeHint().width();
            widest = std::max(widest, width);
        }
    hint.setWidth(widest);
    return hint;
}

void TOptionsPanel::SetOptionsText(std::string_view checkedItems, std::string_view items)
{
    const TStrArray checked = SplitCommaList(checkedItems, true, true, true);
    TOptionsPanelOptions options;
    for (const std::string& item : SplitCommaList(items, true, true, true)) {
        TOptionsPanelOption option;
        option.Caption = item;
        option.Key = item;
        option.Checked = std::find(checked.begin(), checked.end(), item) != checked.end();
        options.push_back(std::move(option));
    }
    SetOptions(options);
}

void TOptionsPanel::SetOptions(const TOptionsPanelOptions& options)
{
    m_options = options;
    for (TOptionsPanelOption& option : m_options)
        option.CheckBox = nullptr;
    BuildCheckBoxes();
}

void TOptionsPanel::BuildCheckBoxes()
{
    // The earlier boxes go with their container, so a second set of options replaces the first.
    delete m_content;
    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    // One column stacks the boxes; a grid stacks rows of Columns options, each row laying its boxes
    // out from the leading side; no columns put every box in one line.
    QBoxLayout* stack = m_columns == 0 ? static_cast<QBoxLayout*>(new QHBoxLayout(m_content))
                                       : static_cast<QBoxLayout*>(new QVBoxLayout(m_content));
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    QHBoxLayout* row = nullptr;
    int32_t rowNumber = -1;
    for (size_t i = 0; i < m_options.size(); ++i) {
        TOptionsPanelOption& option = m_options[i];
        // The grid place comes from the option's position, whether or not every option shows a box.
        if (m_columns > 1 && int32_t(i) / m_columns != rowNumber) {
            if (row)
                row->addStretch(1);
            rowNumber = int32_t(i) / m_columns;
            auto* rowPanel = new TRawPanel(m_content);
            rowPanel->setObjectName(QStringLiteral("row%1").arg(rowNumber));
            row = new QHBoxLayout(rowPanel);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(0);
            stack->addWidget(rowPanel);
        }
        if (option.Kind != 0)
            continue;
        auto* box = new TCheckBoxML(m_content);
        box->SetCaption(option.Caption);
        box->setChecked(option.Checked);
        box->setContentsMargins(0, 2, 0, 2);
        box->setMinimumWidth(m_fixedControlWidth);
        box->setProperty("tag", int(i));
        QObject::connect(box, &QCheckBox::toggled, this, [this] {
            if (OnChange)
                OnChange(this);
        });
        option.CheckBox = box;
        if (row)
            row->addWidget(box);
        else
            stack->addWidget(box);
    }
    if (row)
        row->addStretch(1);
    if (m_columns == 0)
        stack->addStretch(1);
    ShareWidthAmongColumns();
    updateGeometry();
}

void TOptionsPanel::ShareWidthAmongColumns()
{
    // A grid without a fixed box width gives every box its share of the panel's width, less one
    // pixel per column, so that a long caption widens its own box and leaves the others theirs.
    if (m_fixedControlWidth != 0 || m_columns <= 1)
        return;
    const int share = std::max(0, width() / m_columns - m_columns);
    for (TOptionsPanelOption& option : m_options)
        if (option.CheckBox)
            option.CheckBox->setMinimumWidth(share);
    // The rows take the new widths now: the panel has its size already, and a row keeps its own,
    // so nothing else would lay them out again before the panel is painted.
    if (m_content)
        for (QWidget* row : m_content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (row->layout())
                row->layout()->activate();
}

void TOptionsPanel::resizeEvent(QResizeEvent* event)
{
    ShareWidthAmongColumns();
    QWidget::resizeEvent(event);
}

TStrArray TOptionsPanel::GetCheckedOptions() const
{
    TStrArray keys;
    for (const TOptionsPanelOption& option : m_options)
        if (option.Kind == 0 && option.CheckBox && option.CheckBox->isChecked())
            keys.push_back(option.Key);
    return keys;
}

std::string TOptionsPanel::GetCheckedOptionsText(std::string_view separator) const
{
    std::string text;
    bool first = true;
    for (const std::string& key : GetCheckedOptions()) {
        if (!first)
            text += separator;
        text += key;
        first = false;
    }
    return text;
}

} // namespace rs
