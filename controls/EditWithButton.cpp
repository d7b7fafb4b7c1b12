// The edit with a button.
#include "controls/EditWithButton.h"

#include "foundation/KVLFileChooser.h"
#include "foundation/KVLGraphics.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace rs {

TEditButtonFrame::TEditButtonFrame(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The box layout mirrors right to left, which puts the button at the start of the edit.
    layout->setSpacing(1);
    m_edit = new QLineEdit(this);
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("…"));
    m_button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_edit);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

TEditWithButton::TEditWithButton(QWidget* parent)
    : TEditButtonFrame(parent)
{
    resize(100, height());
    // textEdited() comes only from the user, never from SetValue. The value is a folder, the file
    // system's bytes: the edit keeps those that are no UTF-8 (NameBytesToQString), so that the value
    // read back after the user typed around them is still the folder's own.
    connect(Edit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        m_value = NameBytesFromQString(text);
        Edit()->setToolTip(NameTipText(text, Edit()));
        if (OnChange)
            OnChange(this);
    });
    connect(Button(), &QToolButton::clicked, this, [this] {
        if (OnButtonClick)
            OnButtonClick(this);
    });
}

void TEditWithButton::SetValue(const std::string& value)
{
    if (value == m_value)
        return;
    m_value = value;
    Edit()->setText(NameBytesToQString(value));
    Edit()->setToolTip(NameTipText(Edit()->text(), Edit()));
}

} // namespace rs
