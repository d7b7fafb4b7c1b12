// The combo box every list box of the control kit derives from: it draws the value it shows in the
// value's own reading direction, shortened at the value's own end when the field is too narrow, so
// that an English value in an Arabic window keeps its beginning at the left with the ellipsis at the
// right, and an Arabic value in an English window the other way round. The opened list draws each
// entry alike.
#pragma once

#include <QComboBox>

namespace rs {

class TShownValueComboBox : public QComboBox
{
public:
    explicit TShownValueComboBox(QWidget* parent = nullptr);

protected:
    // An editable box leaves its value to its line edit, which reads it in its own direction already.
    void paintEvent(QPaintEvent* event) override;
};

} // namespace rs
