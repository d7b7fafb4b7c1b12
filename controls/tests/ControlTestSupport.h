// What the control kit's widget tests share: screenshots into <build>/screenshots/, a host window
// that paints its palette behind the controls, a dark palette, counting near-black pixels, a combo
// box's item texts, the languages the screenshots are taken in, running a check in English and in
// Arabic, and a fixed font where widths matter.
#pragma once

#include "localisation/SprResGlobal.h"
#include "platform/DialogService.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPalette>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rs::testing {

// Answers every dialog at once with the answer set and keeps what it was asked.
class TAnsweringDialogs : public TDialogService
{
public:
    TDialogAnswer Show(const TDialogRequest& request, const std::function<TDialogAnswer()>&) override
    {
        Requests.push_back(request);
        return Answer;
    }
    TDialogAnswer Answer;
    std::vector<TDialogRequest> Requests;
};

inline void SaveScreenshot(QWidget& widget, const std::string& name)
{
    const QString folder = QStringLiteral(RS_BUILD_DIR "/screenshots");
    QDir().mkpath(folder);
    // Pending layout requests settle first, so the picture shows the final geometry.
    QApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(folder + "/" + QString::fromStdString(name) + ".png")) << name;
}

inline QImage Render(QWidget& widget)
{
    QApplication::processEvents();
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A top-level window that fills its background from its palette, so a grab shows what a user sees.
class THost : public QWidget
{
public:
    explicit THost(int width = 300, int height = 100)
    {
        setAutoFillBackground(true);
        resize(width, height);
    }
};

inline QPalette DarkPalette()
{
    QPalette palette;
    const QColor window(0x2B, 0x2B, 0x2B);
    const QColor text(0xE0, 0xE0, 0xE0);
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
        palette.setColor(group, QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, QColor(0x3C, 0x3C, 0x3C));
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Light, QColor(0x55, 0x55, 0x55));
        palette.setColor(group, QPalette::Midlight, QColor(0x48, 0x48, 0x48));
        palette.setColor(group, QPalette::Mid, QColor(0x40, 0x40, 0x40));
        palette.setColor(group, QPalette::Dark, QColor(0x70, 0x70, 0x70));
        palette.setColor(group, QPalette::Shadow, QColor(0x24, 0x24, 0x24));
        palette.setColor(group, QPalette::Highlight, QColor(0x3D, 0x6E, 0xA8));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, QColor(0x8A, 0xB4, 0xF8));
        palette.setColor(group, QPalette::LinkVisited, QColor(0xC5, 0x8A, 0xF9));
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, window);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    return palette;
}

// Pixels darker than anything a dark theme paints: text or figures left in black.
inline int CountNearBlackPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            if (color.red() < 0x20 && color.green() < 0x20 && color.blue() < 0x20)
                ++count;
        }
    return count;
}

// Pixels of plain black, as text drawn without the palette would be; the style's own outlines on a
// dark palette are darker than the near-black mark but never black.
inline int CountBlackPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            count += color.red() < 0x10 && color.green() < 0x10 && color.blue() < 0x10;
        }
    return count;
}

// The languages the screenshots are taken in, with their file-name suffix: long words (German),
// right to left (Arabic), Chinese and Japanese characters and Cyrillic.
struct TScreenshotLanguage
{
    LanguageId Language;
    const char* Suffix;
    Qt::LayoutDirection Direction;
};
inline constexpr TScreenshotLanguage kScreenshotLanguages[] = {
    { kLanguageIdEN, "en", Qt::LeftToRight },
    { kLanguageIdDE, "de", Qt::LeftToRight },
    { kLanguageIdAR, "ar", Qt::RightToLeft },
    { kLanguageIdZHSIMP, "zh", Qt::LeftToRight },
    { kLanguageIdJA, "ja", Qt::LeftToRight },
    { kLanguageIdRU, "ru", Qt::LeftToRight },
};

// The texts of a combo box's items, in their order.
inline QStringList ComboItems(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

inline std::string Spr(SprId id) { return SprTextTable.at(size_t(id)); }

// A font every machine of the project has, at a fixed pixel size, for tests whose widths matter.
inline QFont FixedFont(int pixelSize = 13)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    return font;
}

// Screenshots of a control as <name>_en, _de, _ar (mirrored) and _dark: build(host, language) puts
// the control into a host window after the language's table and locale were chosen. Returns the dark
// picture, for the caller to look for text left black.
template <class TBuild> QImage ScreenshotsInEachLanguage(const std::string& name, int width, int height, TBuild build)
{
    const QLocale previousLocale;
    // The program sets the application's direction with its language, and some styles (menus) follow
    // only that one.
    const Qt::LayoutDirection previousDirection = QGuiApplication::layoutDirection();
    QImage dark;
    for (const TScreenshotLanguage& language : kScreenshotLanguages)
        for (const bool darkPalette : { false, true }) {
            if (darkPalette && language.Language != kLanguageIdEN)
                continue;
            SetSprLanguage(language.Language);
            QLocale::setDefault(QLocale(language.Language == kLanguageIdDE ? QLocale::German
                    : language.Language == kLanguageIdAR                   ? QLocale::Arabic
                                                                           : QLocale::English,
                language.Language == kLanguageIdDE       ? QLocale::Germany
                    : language.Language == kLanguageIdAR ? QLocale::Egypt
                                                         : QLocale::UnitedStates));
            QGuiApplication::setLayoutDirection(language.Direction);
            THost host(width, height);
            host.setLayoutDirection(language.Direction);
            if (darkPalette)
                host.setPalette(DarkPalette());
            build(host, language.Language);
            host.show();
            SaveScreenshot(host, name + "_" + (darkPalette ? "dark" : language.Suffix));
            if (darkPalette)
                dark = Render(host);
        }
    SetSprLanguage(kLanguageIdEN);
    QLocale::setDefault(previousLocale);
    QGuiApplication::setLayoutDirection(previousDirection);
    return dark;
}

// Runs the check once in English, left to right, and once in Arabic, right to left: the program
// sets the application's direction with its language, so both are set together. English and the
// direction the application had are set back afterwards.
template <class TCheck> void InEnglishAndArabic(TCheck check)
{
    const Qt::LayoutDirection previousDirection = QGuiApplication::layoutDirection();
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "English" : "Arabic");
        SetSprLanguage(direction == Qt::LeftToRight ? kLanguageIdEN : kLanguageIdAR);
        QGuiApplication::setLayoutDirection(direction);
        check();
        QGuiApplication::setLayoutDirection(previousDirection);
    }
    SetSprLanguage(kLanguageIdEN);
}

} // namespace rs::testing
