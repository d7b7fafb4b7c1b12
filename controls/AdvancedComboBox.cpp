// The options panel's combo box and the removal of a name from it.
#include "controls/AdvancedComboBox.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace rs {

TAdvancedComboBox::TAdvancedComboBox(QWidget* parent)
    : TShownValueComboBox(parent)
{ }

void RemoveComboBoxItem(QComboBox* comboBox, const std::string& text)
{
    if (!comboBox)
        return;
    const QString removed = QString::fromStdString(text);
    const bool wasCurrent = comboBox->currentText() == removed;
    const QString keptText = comboBox->currentText();
    {
        // The list changes as one update: no selection event for each removed item.
        const QSignalBlocker blocker(comboBox);
        comboBox->setUpdatesEnabled(false);
        for (int i = comboBox->count() - 1; i >= 0; --i)
            if (comboBox->itemText(i) == removed)
                comboBox->removeItem(i);
        comboBox->setUpdatesEnabled(true);
        if (wasCurrent) {
            if (comboBox->count() > 0) {
                comboBox->setCurrentIndex(0);
            } else {
                comboBox->setCurrentIndex(-1);
                if (comboBox->isEditable())
                    comboBox->setEditText(QString());
            }
        } else if (comboBox->isEditable()) {
            // A typed text that names no removed item stays as the user left it.
            comboBox->setEditText(keptText);
        }
    }
}

} // namespace rs
