// The font-name edit: a text edit holding a font name, with a "..." button at its end (the start
// in right-to-left mode) that opens the font chooser in the program's language. The name shows as
// the edit's tooltip too, since a long name does not fit the edit. Every change of the name, typed
// or chosen, is reported through OnChange.
#pragma once

#include "controls/ControlTypes.h"

#include <QLineEdit>

#include <string>

class QToolButton;

namespace rs {

class TFontNameEditSpr : public QLineEdit
{
public:
    explicit TFontNameEditSpr(QWidget* parent = nullptr);

    [[nodiscard]] const std::string& FontName() const { return m_fontName; }
    void SetFontName(const std::string& value);

    TNotifyEvent OnChange;

    [[nodiscard]] QToolButton* Button() const { return m_button; }
    // Opens the font chooser; a name chosen with OK becomes the font name.
    void ChooseFont();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void EditChanged();
    void PlaceButton();

    std::string m_fontName;
    QToolButton* m_button;
};

} // namespace rs
