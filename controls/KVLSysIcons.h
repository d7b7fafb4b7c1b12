// The desktop's small icons for files, file types and folders, collected in one image list whose
// indexes list and tree rows show. Icons of files are those of their types, fetched once per
// extension (from the name alone, never reading the file) and then served from a cache; icons of
// particular paths (folders) come from their kind (the root, or a folder), never from a look at the
// disk. A provider that has no icon gives a
// null icon, which is answered with -1 and never cached, so the next request asks again.
#pragma once

#include "foundation/KVLHashTables.h"

#include <QIcon>
#include <QList>

#include <cstdint>
#include <memory>
#include <string>

namespace rs {

// Where the icons come from; tests install one that counts its calls.
class TSysIconProvider
{
public:
    virtual ~TSysIconProvider() = default;
    // The icon of files with this extension (upper case, without dot; empty for none).
    [[nodiscard]] virtual QIcon TypeIcon(const std::string& ext) = 0;
    // The icon of the path's kind (the root, or a folder), told by the path alone.
    [[nodiscard]] virtual QIcon PathIcon(const std::string& path) = 0;
    // Whether the path itself is a symbolic link (its icon then carries the link emblem).
    [[nodiscard]] virtual bool IsLink(const std::string& path) = 0;
};

// The desktop's icons through QFileIconProvider and the icon theme.
[[nodiscard]] std::unique_ptr<TSysIconProvider> MakeDesktopIconProvider();

class TSysIconsImageList
{
public:
    explicit TSysIconsImageList(std::unique_ptr<TSysIconProvider> provider = MakeDesktopIconProvider());

    static constexpr int kIconSize = 16;

    // The image index of the folder icon; -1 until the first folder that is no link was asked for.
    [[nodiscard]] int32_t FolderIconIndex() const { return m_folderIconIndex; }
    // The icon of the file's type, cached by upper-cased extension, for EXE and ICO files too: the
    // file itself is never read for its icon.
    [[nodiscard]] int32_t GetFileIconIndex(const std::string& path);
    // The icon of the first folder asked for, shared by all folders; a folder that is a symbolic link
    // shares the icon of the first link asked for instead, so that the link emblem marks exactly the
    // links and never a plain folder whose icon happened to be fetched from a link.
    [[nodiscard]] int32_t GetFolderIconIndex(const std::string& path);
    // The icon of the path's kind, uncached.
    [[nodiscard]] int32_t GetPathIconIndex(const std::string& path);

    [[nodiscard]] int32_t Count() const { return static_cast<int32_t>(m_images.size()); }
    [[nodiscard]] QIcon Icon(int32_t index) const;

private:
    int32_t AddIcon(const QIcon& icon);

    std::unique_ptr<TSysIconProvider> m_provider;
    TStrIntHashTable m_extensionCache { 263 };
    int32_t m_folderIconIndex = -1;
    int32_t m_linkFolderIconIndex = -1;
    QList<QIcon> m_images;
};

} // namespace rs
