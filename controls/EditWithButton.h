// A one-line edit that fills the control with a small "…" button at its end (at its start in
// right-to-left layout). TEditWithButton holds a folder, its bytes kept also where they are no
// UTF-8, and leaves the button's meaning to its owner; the colour edit (ColorEdit) is built on the
// same frame. The edit takes the focus for the control.
#pragma once

#include "controls/ControlTypes.h"

#include <QWidget>
#include <string>

class QLineEdit;
class QToolButton;

namespace rs {

// The frame both controls share: the edit, the button, and no width preference of their own.
class TEditButtonFrame : public QWidget
{
public:
    explicit TEditButtonFrame(QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit* Edit() const { return m_edit; }
    [[nodiscard]] QToolButton* Button() const { return m_button; }

private:
    QLineEdit* m_edit = nullptr;
    QToolButton* m_button = nullptr;
};

class TEditWithButton : public TEditButtonFrame
{
public:
    explicit TEditWithButton(QWidget* parent = nullptr);

    [[nodiscard]] const std::string& Value() const { return m_value; }
    // A different text is stored and shown in the edit and as its tool tip; no event.
    void SetValue(const std::string& value);

    // Raised for every text the user types or pastes, after Value took it.
    TNotifyEvent OnChange;
    TNotifyEvent OnButtonClick;

private:
    std::string m_value;
};

} // namespace rs
