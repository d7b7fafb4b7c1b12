// The design the collapsible panel and the check panel share: a header row with an open/closed arrow
// at its end, and below it a body that fills the rest of the panel and holds the owner's controls.
// The arrow and a press on the header open and close the body; closed, the panel is as high as its
// header. The subclass puts its caption and the arrow into the header row and makes its body.
#pragma once

#include "controls/ControlTypes.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;

namespace rs {

class TImageCheckBox;
class TRawPanel;

class TArrowHeaderPanel : public QWidget
{
public:
    explicit TArrowHeaderPanel(QWidget* parent = nullptr);
    ~TArrowHeaderPanel() override;

    // Open shows the body and turns the arrow up.
    [[nodiscard]] bool Open() const { return m_open; }
    void SetOpen(bool value);

    [[nodiscard]] TRawPanel* Header() const { return m_header; }
    [[nodiscard]] TImageCheckBox* Arrow() const { return m_arrow; }

    // Raised by a press on the panel outside the header and the body.
    TNotifyEvent OnClick;

protected:
    [[nodiscard]] QHBoxLayout* HeaderLayout() const;
    // The body made first with the panel as parent stays the body; later ones are ordinary children.
    void AdoptBody(QWidget* body);
    [[nodiscard]] QWidget* Body() const { return m_body; }
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_open = true;
    TRawPanel* m_header = nullptr;
    TImageCheckBox* m_arrow = nullptr;
    // Forgets a body that is destroyed before the panel.
    QPointer<QWidget> m_body;
};

} // namespace rs
