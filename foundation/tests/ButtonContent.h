// Where a button draws its caption and glyph, read from its pixels: the button is drawn as it is and
// once more without caption and glyph, and every pixel that differs clearly belongs to the label.
// The glyphs are the only strongly coloured part of it, so their pixels tell on which side the glyph
// stands.
#pragma once

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPushButton>
#include <QString>
#include <algorithm>
#include <cstdlib>

namespace rs::testing {

struct TButtonContent
{
    bool Found = false;
    int Left = 0; // room between the button's left edge and the leftmost drawn label pixel
    int Right = 0; // room between the rightmost drawn label pixel and the right edge
    double GlyphCentre = -1; // the mean x of the glyph's pixels, -1 without any
    double ContentCentre = 0; // the middle of the drawn label
};

inline TButtonContent DrawnButtonContent(QPushButton& button)
{
    QApplication::processEvents();
    const QImage drawn = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString text = button.text();
    const QIcon icon = button.icon();
    button.setText(QString());
    button.setIcon(QIcon());
    QApplication::processEvents();
    const QImage bare = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    button.setText(text);
    button.setIcon(icon);
    TButtonContent content;
    int minX = drawn.width();
    int maxX = -1;
    double glyphSum = 0;
    int glyphCount = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor a = drawn.pixelColor(x, y);
            const QColor b = bare.pixelColor(x, y);
            const int change = std::max(
                { std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()) });
            if (change <= 40)
                continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            const int colour = std::max({ a.red(), a.green(), a.blue() }) - std::min({ a.red(), a.green(), a.blue() });
            if (colour > 80) {
                glyphSum += x;
                ++glyphCount;
            }
        }
    if (maxX < 0)
        return content;
    content.Found = true;
    content.Left = minX;
    content.Right = drawn.width() - 1 - maxX;
    content.ContentCentre = (minX + maxX) / 2.0;
    if (glyphCount > 0)
        content.GlyphCentre = glyphSum / glyphCount;
    return content;
}

} // namespace rs::testing
