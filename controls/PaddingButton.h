// A push button whose preferred size is its caption plus a fixed padding on each side, measured in
// the button's own font.
#pragma once

#include <QPushButton>
#include <cstdint>

namespace rs {

class TPaddingButton : public QPushButton
{
public:
    explicit TPaddingButton(QWidget* parent = nullptr);

    [[nodiscard]] int32_t PaddingHorizontal() const { return m_paddingHorizontal; }
    void SetPaddingHorizontal(int32_t value);
    [[nodiscard]] int32_t PaddingVertical() const { return m_paddingVertical; }
    void SetPaddingVertical(int32_t value);

    // Caption width + 2 x PaddingHorizontal by caption height + 2 x PaddingVertical.
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

private:
    int32_t m_paddingHorizontal = 12;
    int32_t m_paddingVertical = 3;
};

} // namespace rs
