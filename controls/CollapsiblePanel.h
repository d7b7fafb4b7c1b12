// A container whose header line, a caption with a small arrow box, opens and closes the content
// below it. The content is one tab that fills the rest of the panel and holds the real controls;
// closed, the panel is as high as its header.
#pragma once

#include "controls/ArrowHeaderPanel.h"

#include <QWidget>
#include <cstdint>
#include <string>

class QLabel;

namespace rs {

class TRawPanel;
class TImageCheckBox;
class TCollapsiblePanel;

// The content of a collapsible panel. Made with a collapsible panel as parent, it becomes that
// panel's tab unless the panel already has one.
class TCollapsiblePanelTab : public QWidget
{
public:
    explicit TCollapsiblePanelTab(QWidget* parent = nullptr);
    // Whether the panel made this tab itself.
    [[nodiscard]] bool CreatedByPanel() const { return m_createdByPanel; }

private:
    friend class TCollapsiblePanel;
    bool m_createdByPanel = false;
};

class TCollapsiblePanel : public TArrowHeaderPanel
{
public:
    explicit TCollapsiblePanel(QWidget* parent = nullptr);

    [[nodiscard]] const std::string& Caption() const { return m_caption; }
    void SetCaption(const std::string& value);
    [[nodiscard]] bool CaptionBold() const { return m_captionBold; }
    void SetCaptionBold(bool value);
    // Spacing on both sides of the caption, on both sides of the arrow box, above and below both.
    [[nodiscard]] int32_t CaptionBorderSpacingLeft() const { return m_spacingLeft; }
    void SetCaptionBorderSpacingLeft(int32_t value);
    [[nodiscard]] int32_t CaptionBorderSpacingRight() const { return m_spacingRight; }
    void SetCaptionBorderSpacingRight(int32_t value);
    [[nodiscard]] int32_t CaptionBorderSpacingTop() const { return m_spacingTop; }
    void SetCaptionBorderSpacingTop(int32_t value);
    [[nodiscard]] int32_t CaptionBorderSpacingBottom() const { return m_spacingBottom; }
    void SetCaptionBorderSpacingBottom(int32_t value);

    // Open (TArrowHeaderPanel) shows the tab and checks the arrow box; a press on the header toggles
    // it once.

    [[nodiscard]] TCollapsiblePanelTab* Tab() const { return static_cast<TCollapsiblePanelTab*>(Body()); }
    [[nodiscard]] QLabel* HeaderLabel() const { return m_label; }
    [[nodiscard]] TImageCheckBox* HeaderCheckBox() const { return Arrow(); }

private:
    friend class TCollapsiblePanelTab;
    void ApplySpacing();

    std::string m_caption = "CollapsiblePanel";
    bool m_captionBold = true;
    int32_t m_spacingLeft = 0;
    int32_t m_spacingRight = 0;
    int32_t m_spacingTop = 0;
    int32_t m_spacingBottom = 0;
    QLabel* m_label = nullptr;
};

} // namespace rs
