// Tests of the splash window: the timer interval and the five ticks, driven by the test instead of
// the clock; a second call that keeps the first window, its timer and its picture; a click that
// closes early; a later call that builds anew; an unknown resource that leaves the window empty and
// white; and a screenshot of the program's own splash picture.
#include "app/KVLSplashScreen.h"
#include "app/KVTProgObj.h"
#include "app/ProgramIdentity.h"
#include "controls/tests/ControlTestSupport.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace rs {
namespace {

    using namespace rs::testing;

    QImage Picture(int width, int height, QColor colour)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    class SplashScreen : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            if (TSplashScreen* splash = CurrentSplashScreen())
                splash->close();
            // The closed windows free themselves.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };

    TEST_F(SplashScreen, TwoSecondsTickEveryFourHundredAndCloseOnTheFifth)
    {
        const QImage picture = Picture(120, 80, Qt::darkCyan);
        ShowSplashPicture(&picture, 2000);
        QPointer<TSplashScreen> splash = CurrentSplashScreen();
        ASSERT_TRUE(splash);
        EXPECT_EQ(splash->Timer()->interval(), 400);
        EXPECT_TRUE(splash->Timer()->isActive());
        EXPECT_TRUE(splash->isVisible());
        EXPECT_EQ(splash->size(), QSize(120, 80));
        EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        for (int tick = 1; tick <= 4; ++tick) {
            splash->Tick();
            EXPECT_TRUE(splash->isVisible()) << "after tick " << tick;
        }
        splash->Tick();
        EXPECT_EQ(CurrentSplashScreen(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(splash.isNull());
    }

    TEST_F(SplashScreen, ASecondCallKeepsTheWindowItsTimerAndItsPicture)
    {
        const QImage first = Picture(120, 80, Qt::darkCyan);
        const QImage second = Picture(200, 150, Qt::red);
        ShowSplashPicture(&first, 2000);
        TSplashScreen* splash = CurrentSplashScreen();
        splash->Tick();
        splash->Tick();
        ShowSplashPicture(&second, 5000);
        EXPECT_EQ(CurrentSplashScreen(), splash);
        EXPECT_EQ(splash->Timer()->interval(), 400);
        EXPECT_TRUE(splash->Timer()->isActive());
        EXPECT_EQ(splash->TickCount(), 2u);
        EXPECT_EQ(splash->Image()->pixmap().size(), QSize(120, 80));
    }

    TEST_F(SplashScreen, AClickClosesItAndALaterCallBuildsANewOne)
    {
        const QImage picture = Picture(120, 80, Qt::darkCyan);
        ShowSplashPicture(&picture, 2000);
        TSplashScreen* first = CurrentSplashScreen();
        QTest::mouseClick(first->Image(), Qt::LeftButton);
        EXPECT_EQ(CurrentSplashScreen(), nullptr);
        EXPECT_FALSE(first->Timer()->isActive());
        // Built anew even before the closed window has been freed.
        ShowSplashPicture(&picture, 1000);
        ASSERT_NE(CurrentSplashScreen(), nullptr);
        EXPECT_NE(CurrentSplashScreen(), first);
        EXPECT_EQ(CurrentSplashScreen()->Timer()->interval(), 200);
        EXPECT_EQ(CurrentSplashScreen()->TickCount(), 0u);
    }

    TEST_F(SplashScreen, AnUnknownResourceLeavesAnEmptyWhiteWindow)
    {
        ShowSplashForm(2000, "no-such-picture", nullptr);
        TSplashScreen* splash = CurrentSplashScreen();
        ASSERT_TRUE(splash);
        EXPECT_TRUE(splash->Image()->pixmap().isNull());
        EXPECT_EQ(splash->size(), QSize(300, 200));
        const QImage shown = Render(*splash);
        EXPECT_EQ(shown.pixelColor(150, 100), QColor(Qt::white));
        EXPECT_EQ(shown.pixelColor(3, 3), QColor(Qt::white));
    }

    TEST_F(SplashScreen, ScreenshotOfTheProgramsSplash)
    {
        TKVTProgObj program(nullptr);
        ApplyProgramIdentity(program);
        ASSERT_FALSE(program.ImgSplashScreenEN.isNull());
        ShowSplashPicture(&program.ImgSplashScreenEN, 2500);
        ASSERT_TRUE(CurrentSplashScreen());
        EXPECT_EQ(CurrentSplashScreen()->size(), program.ImgSplashScreenEN.size());
        SaveScreenshot(*CurrentSplashScreen(), "splash_en");
        // The resource found by name, without regard to case.
        CurrentSplashScreen()->close();
        ShowSplashForm(2500, "SPLASH_DE", nullptr);
        ASSERT_TRUE(CurrentSplashScreen());
        EXPECT_FALSE(CurrentSplashScreen()->Image()->pixmap().isNull());
        SaveScreenshot(*CurrentSplashScreen(), "splash_de");
    }

} // namespace
} // namespace rs
