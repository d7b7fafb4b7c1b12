// The design the multi-line check box and radio button share: a check box or radio button whose
// caption wraps onto several lines when the control is narrower than its text, and whose preferred
// height follows the number of lines. The caption is measured and drawn as a normalised copy (line
// breaks as blanks) and is never rewritten, so the owner reads back what it set.
#pragma once

#include "controls/ControlTypes.h"
#include "foundation/KVLBasic.h"

#include <QCheckBox>
#include <QRadioButton>
#include <string>
#include <string_view>

namespace rs {

// CR and LF become blanks and a pair of blanks becomes one (one pass each), so that a CR LF line
// break reads as a single blank. A caption without CR and LF stays as it is.
[[nodiscard]] std::string NormaliseMultiLineCaption(std::string_view caption);

template <class TBase> class TMultiLineButton : public TBase
{
public:
    explicit TMultiLineButton(QWidget* parent = nullptr);

    [[nodiscard]] bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value);

    // The caption as set by the owner.
    [[nodiscard]] std::string Caption() const { return TBase::text().toStdString(); }
    void SetCaption(const std::string& value) { TBase::setText(QString::fromStdString(value)); }

    // The caption's lines as drawn in the given control width: one line while it fits beside the
    // indicator, else wrapped at blanks (an over-wide word stands alone); none for an empty caption.
    [[nodiscard]] TStrArray CaptionLines(int width) const;

    // One line at the caption's natural width; with WordWrap the height grows with the lines the
    // caption needs at a given width.
    [[nodiscard]] QSize sizeHint() const override;
    // With WordWrap a layout may narrow the control down to its widest word.
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;

    TNotifyEvent OnClick;
    TNotifyEvent OnChange;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    [[nodiscard]] bool hitButton(const QPoint& pos) const override;

private:
    [[nodiscard]] bool Wraps() const { return m_wordWrap && !TBase::text().isEmpty(); }
    [[nodiscard]] QRect ContentsRect(const QRect& bounds) const;
    [[nodiscard]] QSize SizeForText(const QString& text) const;

    bool m_wordWrap = true;
};

extern template class TMultiLineButton<QCheckBox>;
extern template class TMultiLineButton<QRadioButton>;

} // namespace rs
