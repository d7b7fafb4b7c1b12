// What the reader-column widget tests share: the filled list shown with its reader columns in one
// language (captions given, right to left for Arabic) or on a dark palette, saved as a screenshot.
#pragma once

#include "filelist/widgets/FileListView.h"

#include "controls/tests/ControlTestSupport.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>
#include <span>
#include <string>

namespace rs::testing {

struct TColumnScreenshot
{
    const char* name; // the screenshot's suffix: a language or "dark"
    Qt::LayoutDirection direction;
    bool dark;
    std::span<const char* const> captions; // one for each column, in order
};

// Saves <build>/screenshots/<prefix><name>.png for each entry; fill adds and reads the files.
template <class TFill>
void SaveColumnScreenshots(const std::string& prefix, int width, std::span<const TFileListViewColumnType> columns,
    std::span<const TColumnScreenshot> shots, TFill fill)
{
    for (const TColumnScreenshot& shot : shots) {
        TTempFolder folder;
        TFileListView list;
        list.setLayoutDirection(shot.direction);
        if (shot.dark)
            list.setPalette(DarkPalette());
        list.resize(width, 300);
        fill(list, folder);
        for (size_t k = 0; k < columns.size() && k < shot.captions.size(); ++k)
            list.SetColumnCaption(columns[k], shot.captions[k]);
        for (int column = 0; column < list.Model().columnCount(); ++column)
            list.resizeColumnToContents(column);
        list.show();
        QApplication::processEvents();
        QDir().mkpath(QStringLiteral(RS_BUILD_DIR "/screenshots"));
        const QString path = QStringLiteral(RS_BUILD_DIR "/screenshots/") + QString::fromStdString(prefix) + shot.name + ".png";
        EXPECT_TRUE(list.grab().save(path)) << shot.name;
    }
}

} // namespace rs::testing
