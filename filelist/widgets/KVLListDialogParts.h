// What the list's dialogs built in code share: the Cancel and OK buttons of the bottom bar (Cancel
// first, both on the leading side, at least 75 pixels wide, OK the default button), and running the
// form modally with the focus on OK.
#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include <cstdint>
#include <string>

namespace rs {

struct TListDialogButtons
{
    QPushButton* Cancel = nullptr;
    QPushButton* Ok = nullptr;
    QHBoxLayout* Row = nullptr; // further buttons go after a stretch
};

// Fills the bar with Cancel and OK, wired to the form's reject and accept. The bar takes the form's
// direction, so a right-to-left form mirrors the buttons too.
TListDialogButtons AddCancelOkButtons(QWidget& bar, QDialog& form, const std::string& cancel, const std::string& ok);
[[nodiscard]] QPushButton* MakeListDialogButton(QWidget& bar, const std::string& caption);
// Runs the form, first made as tall as its content needs at its width where it is shorter: 1 when the
// form was accepted, else 2 (Cancel, Esc and the close button alike).
int32_t ExecuteListDialog(QDialog& form, QPushButton& ok);

} // namespace rs
