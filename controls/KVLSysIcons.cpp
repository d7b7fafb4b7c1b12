// The icon image list and the desktop's icon provider.
#include "controls/KVLSysIcons.h"

#include "foundation/KVLBasic.h"
#include "platform/FileSearch.h"
#include "platform/Utf8.h"

#include <QFileIconProvider>
#include <QMimeDatabase>
#include <QMimeType>

namespace rs {

namespace {

    class TDesktopIconProvider final : public TSysIconProvider
    {
    public:
        QIcon TypeIcon(const std::string& ext) override
        {
            // The type comes from the name alone, so nothing on disk is read and no file is needed.
            const QString name = QStringLiteral("x.") + QString::fromStdString(ext).toLower();
            const QMimeType type = m_mimeTypes.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
            QIcon icon = QIcon::fromTheme(type.iconName());
            if (icon.isNull())
                icon = QIcon::fromTheme(type.genericIconName());
            if (icon.isNull())
                icon = m_files.icon(QAbstractFileIconProvider::File);
            return icon;
        }
        // A folder of the tree shows the icon of its kind, told by its name, so that drawing it never
        // looks at the disk through a name, or a link, the rule of links would refuse.
        QIcon PathIcon(const std::string& path) override
        {
            return m_files.icon(path == "/" ? QAbstractFileIconProvider::Drive : QAbstractFileIconProvider::Folder);
        }
        bool IsLink(const std::string& path) override
        {
            // The name's own bytes are looked at, so a name that is no valid UTF-8 is asked about as it
            // is; its way is walked by the rule of links, as every look at an item's name is.
            TSearchRec rec;
            return GetNamedSearchRec(path, rec) && rec.IsLink;
        }

    private:
        QMimeDatabase m_mimeTypes;
        QFileIconProvider m_files;
    };

} // namespace

std::unique_ptr<TSysIconProvider> MakeDesktopIconProvider() { return std::make_unique<TDesktopIconProvider>(); }

TSysIconsImageList::TSysIconsImageList(std::unique_ptr<TSysIconProvider> provider)
    : m_provider(std::move(provider))
{ }

int32_t TSysIconsImageList::AddIcon(const QIcon& icon)
{
    if (icon.isNull())
        return -1;
    m_images.push_back(icon);
    return static_cast<int32_t>(m_images.size()) - 1;
}

int32_t TSysIconsImageList::GetFileIconIndex(const std::string& path)
{
    // Executables and icon files carry their own icon where the desktop draws it from the file; the
    // desktop here shows the icon of their type, as for every other file, and so does the list: the
    // file itself, a name from outside that another user's link may stand in for, is never read
    // for an icon.
    const std::string ext = UTF8UpperCase(FileExtNoDot(path));
    const int32_t cached = m_extensionCache.GetValue(ext, -1);
    if (cached >= 0)
        return cached;
    const int32_t index = AddIcon(m_provider->TypeIcon(ext));
    if (index >= 0)
        m_extensionCache.SetValue(ext, index);
    return index;
}

int32_t TSysIconsImageList::GetFolderIconIndex(const std::string& path)
{
    int32_t& shared = m_provider->IsLink(path) ? m_linkFolderIconIndex : m_folderIconIndex;
    if (shared == -1)
        shared = AddIcon(m_provider->PathIcon(path));
    return shared;
}

int32_t TSysIconsImageList::GetPathIconIndex(const std::string& path) { return AddIcon(m_provider->PathIcon(path)); }

QIcon TSysIconsImageList::Icon(int32_t index) const
{
    if (index < 0 || index >= Count())
        return {};
    return m_images[index];
}

} // namespace rs
