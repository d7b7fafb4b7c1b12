// A one-line label with three texts: one at the left edge, one centred and one at the right edge.
// In right-to-left layout the outer two change sides. Texts are drawn in the window-text colour
// without a background; when the label is too narrow they may overlap.
#pragma once

#include <QWidget>
#include <string>

namespace rs {

class TMultiLabel : public QWidget
{
public:
    explicit TMultiLabel(QWidget* parent = nullptr);

    [[nodiscard]] const std::string& CaptionLeft() const { return m_captionLeft; }
    void SetCaptionLeft(const std::string& value);
    [[nodiscard]] const std::string& CaptionCenter() const { return m_captionCenter; }
    void SetCaptionCenter(const std::string& value);
    [[nodiscard]] const std::string& CaptionRight() const { return m_captionRight; }
    void SetCaptionRight(const std::string& value);

    // One line of the label's font high; wide enough for the three texts side by side.
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetCaption(std::string& caption, const std::string& value);

    std::string m_captionCenter = "Center";
    std::string m_captionLeft = "Left";
    std::string m_captionRight = "Right";
};

} // namespace rs
