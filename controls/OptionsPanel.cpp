#include "controls/OptionsPanel.h"

#include "controls/CheckBoxML.h"

#include <QGridLayout>
#include <QHBoxLayout>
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
    QLayout* boxes = nullptr;
    QGridLayout* grid = nullptr;
    if (m_columns > 1) {
        grid = new QGridLayout(m_content);
        for (int32_t c = 0; c < m_columns; ++c)
            grid->setColumnStretch(c, 1);
        boxes = grid;
    } else if (m_columns == 1)
        boxes = new QVBoxLayout(m_content);
    else
        boxes = new QHBoxLayout(m_content);
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->setSpacing(0);

    int32_t shown = 0;
    for (size_t i = 0; i < m_options.size(); ++i) {
        TOptionsPanelOption& option = m_options[i];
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
        if (grid)
            grid->addWidget(box, shown / m_columns, shown % m_columns);
        else
            boxes->addWidget(box);
        ++shown;
    }
    if (auto* line = qobject_cast<QHBoxLayout*>(boxes))
        line->addStretch(1);
    updateGeometry();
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
