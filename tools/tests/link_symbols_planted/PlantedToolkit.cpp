// Planted uses of the toolkit's classes by a path for the self-test of tools/link_symbols_check.py,
// each written in a way that a check of the source text missed: compiled for the self-test alone,
// never linked into anything.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLibrary>
#include <QMimeDatabase>
#include <QPixmap>
#include <QProcess>
#include <QSettings>
#include <QString>
#include <QTranslator>
#include <QUrl>
#include <optional>

namespace rs::planted {

namespace {
    using TLooked = QFileInfo;
#define RS_PLANTED_FOLDER QDir
} // namespace

// finds: QImage::QImage
// finds: QPixmap::QPixmap
// finds: QIcon::QIcon
qint64 Pictures(const QString& path) { return QImage(path).width() + QPixmap(path).width() + QIcon(path).isNull(); }

// finds: QMimeDatabase::mimeTypeForFile
// finds: QTranslator::load
bool TypeAndTranslation(const QString& path, QTranslator& translator)
{
    return QMimeDatabase().mimeTypeForFile(path).isValid() && translator.load(path);
}

// finds: QFile::QFile
// finds: QFileInfo::QFileInfo
// finds: QDir::QDir
// finds: QSettings::QSettings
bool MadeAroundTheName(const QString& path)
{
    std::optional<QFile> file;
    file.emplace(path);
    const TLooked looked(path);
    const RS_PLANTED_FOLDER folder(path);
    const QSettings settings(path, QSettings::IniFormat);
    return file->exists() && looked.exists() && folder.exists() && settings.contains(path);
}

// finds: QProcess
// finds: QDesktopServices::openUrl
// finds: QLibrary
bool StartsAndOpens(const QString& path)
{
    QLibrary library(path);
    return QProcess::startDetached(path, {}) && QDesktopServices::openUrl(QUrl(path)) && library.load();
}

} // namespace rs::planted
