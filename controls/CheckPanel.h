// A panel whose header is a check box with a caption and, at the other end, an open/closed arrow;
// below the header lies the body, into which the owner puts further controls. Ticking the check box
// switches the option on and opens the body; the arrow and a press on the header open and close the
// body without changing the option.
#pragma once

#include "controls/ArrowHeaderPanel.h"

#include <QWidget>
#include <cstdint>
#include <string>

namespace rs {

class TCheckBoxML;
class TCheckPanel;

// The body of a check panel. Made with a check panel as parent, it becomes that panel's body unless
// the panel already has one.
class TCheckPanelTab : public QWidget
{
public:
    explicit TCheckPanelTab(QWidget* parent = nullptr);
    // Whether the panel made this body itself.
    [[nodiscard]] bool AutoCreated() const { return m_autoCreated; }

private:
    friend class TCheckPanel;
    bool m_autoCreated = false;
};

class TCheckPanel : public TArrowHeaderPanel
{
public:
    explicit TCheckPanel(QWidget* parent = nullptr);

    [[nodiscard]] const std::string& Caption() const { return m_caption; }
    void SetCaption(const std::string& value);
    // Left and right of the check box; left and right of the arrow; above and below both.
    [[nodiscard]] int32_t CaptionBorderSpacingLeft() const { return m_spacingLeft; }
    void SetCaptionBorderSpacingLeft(int32_t value) { SetSpacing(m_spacingLeft, value); }
    [[nodiscard]] int32_t CaptionBorderSpacingRight() const { return m_spacingRight; }
    void SetCaptionBorderSpacingRight(int32_t value) { SetSpacing(m_spacingRight, value); }
    [[nodiscard]] int32_t CaptionBorderSpacingTop() const { return m_spacingTop; }
    void SetCaptionBorderSpacingTop(int32_t value) { SetSpacing(m_spacingTop, value); }
    [[nodiscard]] int32_t CaptionBorderSpacingBottom() const { return m_spacingBottom; }
    void SetCaptionBorderSpacingBottom(int32_t value) { SetSpacing(m_spacingBottom, value); }

    // A change, by the user or in code, opens or closes the body to match and raises OnChange.
    [[nodiscard]] bool Checked() const { return m_checked; }
    void SetChecked(bool value);

    [[nodiscard]] TCheckPanelTab* Tab() const { return static_cast<TCheckPanelTab*>(Body()); }
    [[nodiscard]] TCheckBoxML* HeaderCheckBox() const { return m_checkBox; }

    TNotifyEvent OnChange;

private:
    friend class TCheckPanelTab;
    void SetSpacing(int32_t& field, int32_t value);
    void CheckBoxChanged(bool state);

    std::string m_caption = "CheckPanel";
    int32_t m_spacingLeft = 0;
    int32_t m_spacingRight = 0;
    int32_t m_spacingTop = 0;
    int32_t m_spacingBottom = 0;
    bool m_checked = false;
    TCheckBoxML* m_checkBox = nullptr;
};

} // namespace rs
