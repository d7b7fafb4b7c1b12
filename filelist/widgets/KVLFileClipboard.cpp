// Putting files on the clipboard for the desktop's file manager: the file URLs, the copy-or-cut
// marker and the cut flag, built from the paths the list hands over.
#include "filelist/widgets/KVLFileClipboard.h"

#include "platform/ShellInfo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace rs {

TClipboardFileData BuildClipboardFileData(const TStrArray& files, int32_t mode)
{
    TClipboardFileData data;
    const bool cut = mode == kClipboardMove;
    data.GnomeCopiedFiles = cut ? "cut" : "copy";
    for (const std::string& file : files) {
        // The file URL of the name's own bytes, as the desktop's opener gets it.
        const std::string url = FileUrlOfPath(file);
        // A path that is not absolute names no file the desktop could find.
        if (url.empty())
            continue;
        data.UriList += url + "\r\n";
        data.GnomeCopiedFiles += "\n" + url;
    }
    if (cut)
        data.KdeCutSelection = "1";
    return data;
}

void SetClipboardFileList(const TStrArray& files, int32_t mode)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return;
    const TClipboardFileData data = BuildClipboardFileData(files, mode);
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(data.UriList));
    mime->setData(QStringLiteral("x-special/gnome-copied-files"), QByteArray::fromStdString(data.GnomeCopiedFiles));
    if (!data.KdeCutSelection.empty())
        mime->setData(
            QStringLiteral("application/x-kde-cutselection"), QByteArray::fromStdString(data.KdeCutSelection));
    clipboard->setMimeData(mime);
}

void CopyFilesToClipboard(const TStrArray& files, int32_t mode) { SetClipboardFileList(files, mode); }

} // namespace rs
