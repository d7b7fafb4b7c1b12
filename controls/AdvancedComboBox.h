// The combo box of the options panel's editable lists and action-list choosers, and the helper that
// takes a name out of such a list once the file of that name is gone.
#pragma once

#include "controls/ShownValueComboBox.h"

#include <QComboBox>
#include <string>

namespace rs {

// A plain combo box: the panel names its editable lists and action-list choosers by this class.
class TAdvancedComboBox : public TShownValueComboBox
{
public:
    explicit TAdvancedComboBox(QWidget* parent = nullptr);
};

// Removes every item whose text equals text exactly (case included), from the last item to the
// first, in one update of the list. When the current text was that text, item 0 becomes current, or
// the text becomes empty when no item is left; nothing else changes.
void RemoveComboBoxItem(QComboBox* comboBox, const std::string& text);

} // namespace rs
