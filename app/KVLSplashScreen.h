// The splash window: a borderless picture window in the middle of the screen, above all others,
// shown for a given time at program start without blocking the program. A click on the picture
// closes it early. At most one exists at a time; it frees itself when it closes.
#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <string>

class QTimer;

namespace rs {

class TSplashScreen : public QWidget
{
public:
    TSplashScreen();
    ~TSplashScreen() override;

    [[nodiscard]] QTimer* Timer() const { return m_timer; }
    [[nodiscard]] QLabel* Image() const { return m_image; }
    [[nodiscard]] uint32_t TickCount() const { return m_tickCount; }
    // One timer interval: the fifth closes the window.
    void Tick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTimer* m_timer = nullptr;
    QLabel* m_image = nullptr;
    uint32_t m_tickCount = 0;

    friend void ShowSplashForm(int32_t duration, const std::string& resourceName, const QImage* picture);
};

// Shows the splash for duration milliseconds (five ticks of duration div 5). The picture is the
// program's resource of that name (found without regard to case) when the name is not empty, else
// the given picture; otherwise the window stays empty and white. While a splash is shown, a call
// only brings it up again: its timer and picture stay as they are.
void ShowSplashForm(int32_t duration, const std::string& resourceName, const QImage* picture);
void ShowSplashPicture(const QImage* picture, int32_t duration);

// The splash shown now; nullptr when there is none.
[[nodiscard]] TSplashScreen* CurrentSplashScreen();

} // namespace rs
