// The column of search options shared by the folder dialog's side panel and the list's filter dialog.
#include "controls/SearchOptionsColumn.h"

#include "controls/RadioButtonML.h"
#include "foundation/KVLDialogs.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace rs {

namespace {
    constexpr int kSide = 10;
    constexpr int kBelow = 5;
} // namespace

TOptionColumn::TOptionColumn(QWidget* page, int firstTop)
    : m_layout(new QVBoxLayout(page))
    , m_firstTop(firstTop)
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

QLabel* TOptionColumn::AddHeading(const std::string& text, bool bold, int top)
{
    auto* label = new QLabel(QString::fromStdString(text));
    label->setWordWrap(true);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    if (top < 0)
        top = m_layout->count() == 0 ? m_firstTop : 15;
    // Room above and below for the glyphs of a script whose marks reach past the line (Arabic).
    KeepGlyphsInside(*label);
    if (top > 0)
        m_layout->addSpacing(top);
    Add(label);
    return label;
}

TCheckBoxML* TOptionColumn::AddCheckBox(const std::string& caption, bool checked)
{
    auto* box = new TCheckBoxML;
    box->SetCaption(caption);
    box->setChecked(checked);
    Add(box);
    return box;
}

TRadioButtonML* TOptionColumn::AddChoice(const std::string& caption)
{
    auto* choice = new TRadioButtonML;
    choice->SetCaption(caption);
    Add(choice);
    return choice;
}

void TOptionColumn::Add(QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(kSide, 0, kSide, kBelow);
    row->addWidget(widget);
    m_layout->addLayout(row);
}

void TOptionColumn::Finish() { m_layout->addStretch(1); }

} // namespace rs
