// Files on the clipboard: the bytes of each format (their URLs are the file URLs of platform/ShellInfo,
// tested there), the copy and cut markers, and the earlier clipboard content being replaced.
#include "filelist/widgets/KVLFileClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace rs;

TEST(FileClipboard, ModeTwoCutsAndEveryOtherModeCopies)
{
    // The second path's space becomes %20 in every format, as the expectations below show.
    const TStrArray files = { "/t/a.txt", "/t/b c.txt" };
    // Each URI line ends in CRLF, the last one too, while the GNOME format further down joins its
    // lines with a bare LF and adds none at the end.
    const std::string urls = "file:///t/a.txt\r\nfile:///t/b%20c.txt\r\n";
    // 0, 1, 3, 5 and -1 stand for every mode other than kClipboardMove: each must yield the copy
    // marker and an empty KDE cut marker.
    for (const int32_t mode : { 0, 1, 3, 5, -1 }) {
        const TClipboardFileData data = BuildClipboardFileData(files, mode);
        EXPECT_EQ(data.UriList, urls);
        EXPECT_EQ(data.GnomeCopiedFiles, "copy\nfile:///t/a.txt\nfile:///t/b%20c.txt") << mode;
        EXPECT_EQ(data.KdeCutSelection, "") << mode;
    }
    const TClipboardFileData cut = BuildClipboardFileData(files, kClipboardMove);
    EXPECT_EQ(cut.GnomeCopiedFiles, "cut\nfile:///t/a.txt\nfile:///t/b%20c.txt");
    EXPECT_EQ(cut.KdeCutSelection, "1");
}

TEST(FileClipboard, FilesReplaceTheWholeClipboard)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Text is put there first so the test shows that copying files replaces the whole content and
    // keeps no earlier format.
    clipboard->setText(QStringLiteral("earlier text"));
    CopyFilesToClipboard({ "/t/a.txt" }, 0);
    const QMimeData* mime = clipboard->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_FALSE(mime->hasFormat(QStringLiteral("text/plain")));
    EXPECT_EQ(mime->data(QStringLiteral("text/uri-list")).toStdString(), "file:///t/a.txt\r\n");
    EXPECT_EQ(mime->data(QStringLiteral("x-special/gnome-copied-files")).toStdString(), "copy\nfile:///t/a.txt");
    // For a copy the KDE cut format is left out entirely, not set to an empty value.
    EXPECT_FALSE(mime->hasFormat(QStringLiteral("application/x-kde-cutselection")));

    SetClipboardFileList({ "/t/a.txt" }, kClipboardMove);
    EXPECT_EQ(clipboard->mimeData()->data(QStringLiteral("application/x-kde-cutselection")).toStdString(), "1");
}
