// The monospace font choice and the font size for a text height.
#include "controls/FontHelpers.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace rs {

// The order of this list is the order of preference.
const TStrArray kMonospaceFontNames = {
    "Consolas",
    "Lucida Console",
    "Courier New",
    "Menlo",
    "Andale Mono",
    "Courier 10 Pitch",
    "Courier 10 Pitch BT",
    "Courier 10 Pitch BT Roman",
    "Liberation Mono",
    "FreeMono",
    "Courier",
};

std::string GetMonospaceFontName(const std::string& defaultName, const TStrArray& installedFonts)
{
    // The outer loop runs over the preference list, so the order of the installed names never
    // changes the result.
    for (const std::string& name : kMonospaceFontNames)
        if (std::find(installedFonts.begin(), installedFonts.end(), name) != installedFonts.end())
            return name;
    return defaultName;
}

std::string GetMonospaceFontName(const std::string& defaultName)
{
    TStrArray installed;
    for (const QString& family : QFontDatabase::families())
        installed.push_back(family.toStdString());
    return GetMonospaceFontName(defaultName, installed);
}

int32_t GetFontSizeForTextHeight(const std::string& fontName, int32_t textHeight)
{
    QFont font(QString::fromStdString(fontName));
    int32_t size = 1;
    // The search goes upward from size 1. A height of 0 or less stops at 1. If no size below 1000
    // reaches the height, the loop ends and returns 1000 without measuring it.
    for (; size < kMaxFontSizeForTextHeight; ++size) {
        font.setPointSize(size);
        if (GetTextHeightWg(font) >= textHeight)
            break;
    }
    return size;
}

int32_t GetTextHeightWg(const QFont& font) { return QFontMetrics(font).size(Qt::TextSingleLine, "Wg").height(); }

} // namespace rs
