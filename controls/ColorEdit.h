// An edit for one colour: it shows the colour as "#" and six upper-case hexadecimal digits (red,
// green, blue) on a background of that colour in a readable text colour, takes only hexadecimal
// digits as typed or pasted text, and its "…" button opens the colour dialog. Settings windows use
// it for their colour settings.
#pragma once

#include "controls/EditWithButton.h"

#include <string>

namespace rs {

class TColorEdit : public TEditButtonFrame
{
public:
    explicit TColorEdit(QWidget* parent = nullptr);

    [[nodiscard]] TColor ColorAsTColor() const { return m_color; }
    // Always stores the colour, writes its text and colours the edit.
    void SetColorAsTColor(TColor value);
    // "RRGGBB" without "#".
    [[nodiscard]] std::string ColorAsHexColor() const;
    // Six hexadecimal digits in either case, blanks around and any "#" ignored; any other text
    // changes nothing.
    void SetColorAsHexColor(const std::string& value);

    // Raised for every change of the edit's text that leaves a valid colour text, also when the
    // colour is set in code.
    TNotifyEvent OnChange;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Stores the colour, writes its normal text where the edit shows another, colours the edit;
    // true when the text was rewritten.
    bool ApplyColor(TColor value);
    void TextChanged(const QString& text);
    void ChooseColor();

    TColor m_color = 0xFFFFFF;
    // Set while the control writes the edit's text itself.
    bool m_writing = false;
};

} // namespace rs
