// The chooser's views' model with the names that are no UTF-8; see KVLFileChooserNames.h.
#include "foundation/KVLFileChooserNames.h"

#include "foundation/KVLGraphics.h"
#include "platform/Utf8.h"

#include <QAbstractFileIconProvider>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPersistentModelIndex>
#include <QRegularExpression>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace rs {

namespace {

    // The file dialog's columns in detail view: the name, the size, the type and the date.
    constexpr int kNameColumn = 0;
    constexpr int kSizeColumn = 1;
    constexpr int kTypeColumn = 2;
    constexpr int kDateColumn = 3;

    // The text the chooser's views give a folder in their Type column, in the interface language;
    // empty leaves the toolkit's own.
    QString& FolderTypeText()
    {
        static QString text;
        return text;
    }

    // The last part of a path joined to its folder, which may be the top of the file system.
    std::string Joined(const std::string& folder, const std::string& name)
    {
        return folder.ends_with('/') ? folder + name : folder + "/" + name;
    }

    // The order of the added rows: folders first, as the toolkit orders its own, each kind by its bytes.
    bool ListedBefore(const TChooserName& a, const TChooserName& b)
    {
        return a.Folder != b.Folder ? a.Folder : a.Name < b.Name;
    }

    bool SameName(const TChooserName& a, const TChooserName& b) { return a.Folder == b.Folder && a.Name == b.Name; }

    // The views' model: the toolkit's file system model as it is, with what it cannot show. That model
    // reads a folder's names as UTF-8 and leaves out every name that is none, so a file such as
    // "a\xff.txt" could not be picked at all. Below each folder's own rows this model adds a row for
    // each such name, read from the folder itself; the row's texts hold the name's bytes as
    // NameBytesToQString holds them, so that the delegates write them out and the chooser hands back
    // the name itself. The added rows stay below the others whatever the order.
    //
    // A folder of such a name has rows of its own, every name in it read here (the toolkit's model
    // cannot open a path that holds it), so that the chooser's views can show it as the folder they
    // are in. Every added row passes the toolkit's filter as the toolkit's own rows do.
    //
    // The Size and Date cells of every row follow the locale of the interface language (QLocale's
    // default) rather than the process's, and a folder's type is the interface language's word.
    class TNameBytesModel : public QIdentityProxyModel
    {
    public:
        using TEntry = TChooserName;

        explicit TNameBytesModel(QObject* parent)
            : QIdentityProxyModel(parent)
        { }

        void setSourceModel(QAbstractItemModel* source) override
        {
            if (QAbstractItemModel* previous = sourceModel())
                disconnect(previous, nullptr, this, nullptr);
            QIdentityProxyModel::setSourceModel(source);
            if (source == nullptr)
                return;
            // The toolkit's model sorts and filters its rows as a change of layout. The identity model
            // would carry only its own rows' places through it and drop the added ones (the folder a
            // view shows among them); this one carries both.
            disconnect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, nullptr);
            disconnect(source, &QAbstractItemModel::layoutChanged, this, nullptr);
            connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, &TNameBytesModel::LayoutAboutToChange);
            connect(source, &QAbstractItemModel::layoutChanged, this, &TNameBytesModel::LayoutChanged);
            // A filter set on the toolkit's model (hidden names shown, files left out) reaches its rows
            // as such a change; the added rows follow once it has.
            connect(
                source, &QAbstractItemModel::layoutChanged, this,
                [this] {
                    if (CurrentFilter() != m_readWith)
                        Refilter();
                },
                Qt::QueuedConnection);
            connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
                m_folders.clear();
                m_records.clear();
            });
        }

        [[nodiscard]] const TEntry* EntryAt(const QModelIndex& index) const
        {
            const TFolder* folder = FolderOf(index);
            if (folder == nullptr)
                return nullptr;
            const int at = index.row() - OwnRows(*folder);
            return at >= 0 && size_t(at) < folder->Entries.size() ? &folder->Entries[size_t(at)] : nullptr;
        }

        // The path of an added row, as the file system's bytes.
        [[nodiscard]] std::string PathOf(const QModelIndex& index) const
        {
            const TEntry* entry = EntryAt(index);
            return entry ? Joined(FolderOf(index)->Path, entry->Name) : std::string();
        }

        // The views' index of a folder (column 0), reached from the nearest folder above it that the
        // toolkit's model holds through the added rows; invalid where a part of the path is not listed.
        [[nodiscard]] QModelIndex IndexOfFolder(const std::string& path) const
        {
            QFileSystemModel* model = FileSystem();
            if (model == nullptr || !path.starts_with('/'))
                return {};
            // The parts up to the first that is no UTF-8 are the toolkit's; the rest are read here.
            std::vector<std::string> parts;
            for (size_t from = 1; from <= path.size();) {
                const size_t slash = std::min(path.find('/', from), path.size());
                if (slash > from)
                    parts.push_back(path.substr(from, slash - from));
                from = slash + 1;
            }
            std::string held = "/";
            size_t part = 0;
            for (; part < parts.size() && IsValidUTF8(parts[part]); ++part)
                held = Joined(held, parts[part]);
            QModelIndex index = mapFromSource(model->index(QFile::decodeName(QByteArray::fromStdString(held))));
            if (!index.isValid())
                return {};
            for (; part < parts.size(); ++part) {
                const TFolder* folder = Scanned(index);
                if (folder == nullptr)
                    return {};
                const auto found = std::find_if(folder->Entries.begin(), folder->Entries.end(),
                    [&](const TEntry& entry) { return entry.Folder && entry.Name == parts[part]; });
                if (found == folder->Entries.end())
                    return {};
                index = createIndex(
                    OwnRows(*folder) + int(found - folder->Entries.begin()), 0, const_cast<TFolder*>(folder));
            }
            return index;
        }

        // The folder a view shows and those above it stay listed whatever the filter, as the toolkit
        // keeps the folder it shows.
        void SetShownFolder(const std::string& path) { m_shown = path; }

        // Reads every folder read so far again after the filter changed (another file type chosen),
        // so that its added rows follow the filter as the toolkit's own do. A row that stays keeps its
        // place in the views (the folder they show among them).
        void Refilter()
        {
            m_readWith = CurrentFilter();
            for (auto& [key, folder] : m_folders) {
                TFolder fresh;
                fresh.Path = folder->Path;
                fresh.Parent = folder->Parent;
                Read(fresh);
                const QModelIndex parent = IndexOf(*folder);
                if (!parent.isValid()) {
                    // The folder has gone (or its own row): no view can reach these rows.
                    folder->Entries = std::move(fresh.Entries);
                    continue;
                }
                const int own = OwnRows(*folder);
                std::vector<TEntry>& entries = folder->Entries;
                for (size_t at = entries.size(); at-- > 0;) {
                    const auto kept = std::find_if(fresh.Entries.begin(), fresh.Entries.end(),
                        [&](const TEntry& entry) { return SameName(entry, entries[at]); });
                    if (kept != fresh.Entries.end())
                        continue;
                    beginRemoveRows(parent, own + int(at), own + int(at));
                    entries.erase(entries.begin() + std::ptrdiff_t(at));
                    endRemoveRows();
                }
                // What stays is in the order of what is read now: each name that is new goes where the
                // two first differ.
                for (size_t at = 0; at < fresh.Entries.size(); ++at) {
                    if (at < entries.size() && SameName(entries[at], fresh.Entries[at]))
                        continue;
                    beginInsertRows(parent, own + int(at), own + int(at));
                    entries.insert(entries.begin() + std::ptrdiff_t(at), fresh.Entries[at]);
                    endInsertRows();
                }
                entries = std::move(fresh.Entries);
                if (!entries.empty())
                    emit dataChanged(index(own, 0, parent), index(own + int(entries.size()) - 1, kDateColumn, parent));
            }
        }

        int rowCount(const QModelIndex& parent) const override
        {
            if (FolderOf(parent) != nullptr) {
                const TFolder* folder = parent.column() == 0 ? Scanned(parent) : nullptr;
                return folder ? int(folder->Entries.size()) : 0;
            }
            const int own = QIdentityProxyModel::rowCount(parent);
            if (parent.column() > 0)
                return own;
            const TFolder* folder = Scanned(parent);
            return own + (folder ? int(folder->Entries.size()) : 0);
        }

        bool hasChildren(const QModelIndex& parent) const override
        {
            if (FolderOf(parent) != nullptr) {
                const TEntry* entry = EntryAt(parent);
                return entry && entry->Folder && parent.column() == 0;
            }
            return QIdentityProxyModel::hasChildren(parent);
        }

        bool canFetchMore(const QModelIndex& parent) const override
        {
            return FolderOf(parent) == nullptr && QIdentityProxyModel::canFetchMore(parent);
        }

        void fetchMore(const QModelIndex& parent) override
        {
            if (FolderOf(parent) == nullptr)
                QIdentityProxyModel::fetchMore(parent);
        }

        QModelIndex index(int row, int column, const QModelIndex& parent) const override
        {
            if (row < 0 || column < 0 || column >= columnCount(parent))
                return {};
            const int own = FolderOf(parent) != nullptr ? 0 : QIdentityProxyModel::rowCount(parent);
            if (row < own)
                return QIdentityProxyModel::index(row, column, parent);
            const TFolder* folder = Scanned(parent);
            if (folder == nullptr || size_t(row - own) >= folder->Entries.size())
                return {};
            return createIndex(row, column, const_cast<TFolder*>(folder));
        }

        QModelIndex parent(const QModelIndex& child) const override
        {
            if (const TFolder* folder = FolderOf(child))
                return IndexOf(*folder);
            return QIdentityProxyModel::parent(child);
        }

        QModelIndex sibling(int row, int column, const QModelIndex& index) const override
        {
            return FolderOf(index) != nullptr || row >= QIdentityProxyModel::rowCount(index.parent())
                ? this->index(row, column, index.parent())
                : QIdentityProxyModel::sibling(row, column, index);
        }

        QModelIndex mapToSource(const QModelIndex& proxyIndex) const override
        {
            if (FolderOf(proxyIndex) != nullptr)
                return {};
            return QIdentityProxyModel::mapToSource(proxyIndex);
        }

        Qt::ItemFlags flags(const QModelIndex& index) const override
        {
            if (const TEntry* entry = EntryAt(index))
                return entry->Folder ? Qt::ItemIsSelectable | Qt::ItemIsEnabled
                                     : Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
            return QIdentityProxyModel::flags(index);
        }

        QVariant data(const QModelIndex& index, int role) const override
        {
            if (const TEntry* entry = EntryAt(index))
                return AddedData(*entry, index, role);
            if (role != Qt::DisplayRole || !index.isValid())
                return QIdentityProxyModel::data(index, role);
            const QModelIndex source = mapToSource(index);
            switch (index.column()) {
            case kSizeColumn:
                return FileSystem()->isDir(source) ? QString()
                                                   : QLocale().formattedDataSize(FileSystem()->size(source));
            case kTypeColumn:
                // A file's type from its name, as every added row tells it (the toolkit's own tells
                // some by their first bytes).
                if (!FileSystem()->isDir(source))
                    return ChooserTypeOfName(FileSystem()->data(source, QFileSystemModel::FileNameRole).toString());
                if (!FolderTypeText().isEmpty())
                    return FolderTypeText();
                break;
            case kDateColumn:
                return QLocale().toString(FileSystem()->lastModified(source), QLocale::ShortFormat);
            default:
                break;
            }
            return QIdentityProxyModel::data(index, role);
        }

    private:
        // A folder whose names are added: one the toolkit's model holds (Source), whose names that are no
        // UTF-8 follow its own rows, or one it cannot hold, a row added to the folder above it (Parent),
        // every name of which is read here.
        struct TFolder
        {
            QPersistentModelIndex Source;
            const TFolder* Parent = nullptr;
            std::string Path;
            std::vector<TEntry> Entries;
        };

        // What decides which names are listed: the toolkit's filter and its name patterns.
        struct TFilter
        {
            QDir::Filters Filter;
            QStringList Patterns;
            bool operator==(const TFilter&) const = default;
        };

        // A row of the toolkit's model carried through a change of its layout: where it was and what
        // it stands for. An added row stands for its folder's record and its name.
        struct TCarried
        {
            QModelIndex Before;
            QPersistentModelIndex Source;
            const TFolder* Folder = nullptr;
            TEntry Name;
        };

        [[nodiscard]] QFileSystemModel* FileSystem() const { return static_cast<QFileSystemModel*>(sourceModel()); }

        [[nodiscard]] TFilter CurrentFilter() const
        {
            QFileSystemModel* model = FileSystem();
            return model ? TFilter { model->filter(), model->nameFilters() } : TFilter {};
        }

        // The folder record of an added row; nullptr for the toolkit's own rows.
        [[nodiscard]] const TFolder* FolderOf(const QModelIndex& index) const
        {
            if (!index.isValid() || index.model() != this)
                return nullptr;
            const auto* pointer = static_cast<const TFolder*>(index.internalPointer());
            return m_records.contains(pointer) ? pointer : nullptr;
        }

        // The rows the toolkit's model has in the folder, before the added ones.
        [[nodiscard]] int OwnRows(const TFolder& folder) const
        {
            return folder.Parent == nullptr && folder.Source.isValid() ? FileSystem()->rowCount(folder.Source) : 0;
        }

        // The views' index of the folder a record stands for; invalid once its row has gone.
        [[nodiscard]] QModelIndex IndexOf(const TFolder& folder) const
        {
            if (folder.Parent == nullptr)
                return mapFromSource(folder.Source);
            const std::string name = folder.Path.substr(folder.Path.rfind('/') + 1);
            const std::vector<TEntry>& entries = folder.Parent->Entries;
            const auto found = std::find_if(entries.begin(), entries.end(),
                [&name](const TEntry& entry) { return entry.Folder && entry.Name == name; });
            if (found == entries.end() || !IndexOf(*folder.Parent).isValid())
                return {};
            return createIndex(
                OwnRows(*folder.Parent) + int(found - entries.begin()), 0, const_cast<TFolder*>(folder.Parent));
        }

        // The record of the folder the proxy index stands for, its names read from the folder the first
        // time it is asked for; nullptr where it stands for no folder. A chooser lives for a moment:
        // a folder is read once in its life, unless the filter changes.
        [[nodiscard]] const TFolder* Scanned(const QModelIndex& parent) const
        {
            QFileSystemModel* model = FileSystem();
            if (model == nullptr)
                return nullptr;
            const TFolder* above = nullptr;
            QModelIndex source;
            std::string path;
            if (const TEntry* entry = EntryAt(parent)) {
                if (!entry->Folder || parent.column() != 0)
                    return nullptr;
                above = FolderOf(parent);
                path = Joined(above->Path, entry->Name);
            } else {
                source = mapToSource(parent);
                if (!source.isValid() || !model->isDir(source))
                    return nullptr;
                path = QFile::encodeName(model->filePath(source)).toStdString();
            }
            if (auto found = m_folders.find(path); found != m_folders.end())
                return found->second.get();
            auto folder = std::make_unique<TFolder>();
            folder->Source = source;
            folder->Parent = above;
            folder->Path = path;
            if (m_folders.empty())
                m_readWith = CurrentFilter();
            Read(*folder);
            const TFolder* record = folder.get();
            m_records.insert(record);
            m_folders.emplace(folder->Path, std::move(folder));
            return record;
        }

        // Whether the path is the folder a view shows or one above it.
        [[nodiscard]] bool Shown(const std::string& path) const
        {
            return !m_shown.empty() && (m_shown == path || m_shown.starts_with(path + "/"));
        }

        // The folder's names that the toolkit's model leaves out (every name, in a folder it cannot
        // hold) and that pass its filter as its own rows do: files where it lists files, folders where
        // it lists folders, hidden ones where it lists those, other kinds (a pipe, a device, a link
        // that leads nowhere) only where it lists those, and names that match a pattern, which a
        // folder need not match where the filter lists all folders.
        void Read(TFolder& folder) const
        {
            const bool every = folder.Parent != nullptr;
            const QDir::Filters filter = FileSystem()->filter();
            std::vector<QRegularExpression> patterns;
            for (const QString& pattern : FileSystem()->nameFilters())
                patterns.emplace_back(QRegularExpression::wildcardToRegularExpression(
                                          pattern, QRegularExpression::UnanchoredWildcardConversion),
                    filter & QDir::CaseSensitive ? QRegularExpression::NoPatternOption
                                                 : QRegularExpression::CaseInsensitiveOption);
            // raw-lookup: the chooser's own rows, shown beside the toolkit's; what is chosen is walked by the rule
            DIR* dir = ::opendir(folder.Path.c_str());
            if (dir == nullptr)
                return;
            while (const dirent* item = ::readdir(dir)) {
                const std::string name = item->d_name;
                if (name == "." || name == ".." || (!every && IsValidUTF8(name)))
                    continue;
                const std::string path = Joined(folder.Path, name);
                struct stat info
                {
                };
                // raw-lookup: the chooser's own rows, shown beside the toolkit's; what is chosen is walked by the rule
                if (::fstatat(::dirfd(dir), item->d_name, &info, 0) != 0)
                    continue;
                TEntry entry;
                entry.Name = name;
                entry.Folder = S_ISDIR(info.st_mode);
                if (!(entry.Folder && Shown(path)) && !Passes(entry, ::dirfd(dir), filter, patterns))
                    continue;
                entry.Size = info.st_size;
                entry.Modified = QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec);
                if (!entry.Folder)
                    entry.Type = ChooserTypeOfName(NameBytesToQString(name));
                folder.Entries.push_back(std::move(entry));
            }
            ::closedir(dir);
            std::sort(folder.Entries.begin(), folder.Entries.end(), ListedBefore);
        }

        static bool Passes(
            const TEntry& entry, int dir, QDir::Filters filter, const std::vector<QRegularExpression>& patterns)
        {
            if (entry.Name.front() == '.' && !(filter & QDir::Hidden))
                return false;
            struct stat info
            {
            };
            if (::fstatat(dir, entry.Name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
                return false;
            if (S_ISLNK(info.st_mode) && (filter & QDir::NoSymLinks))
                return false;
            if (entry.Folder ? !(filter & (QDir::Dirs | QDir::AllDirs)) : !(filter & QDir::Files))
                return false;
            if (!entry.Folder && !(filter & QDir::System)) {
                struct stat target
                {
                };
                // raw-lookup: the chooser's own rows, shown beside the toolkit's; what is chosen is walked by the rule
                if (::fstatat(dir, entry.Name.c_str(), &target, 0) != 0 || !S_ISREG(target.st_mode))
                    return false;
            }
            if (patterns.empty() || (entry.Folder && (filter & QDir::AllDirs)))
                return true;
            // The patterns match valid text only: the bytes that are no UTF-8 stand as replacement
            // characters, which no pattern's own letters match.
            const QString shown = QString::fromUtf8(entry.Name.data(), qsizetype(entry.Name.size()));
            return std::any_of(patterns.begin(), patterns.end(),
                [&shown](const QRegularExpression& pattern) { return pattern.match(shown).hasMatch(); });
        }

        void LayoutAboutToChange(const QList<QPersistentModelIndex>& parents, QAbstractItemModel::LayoutChangeHint hint)
        {
            m_layoutParents.clear();
            for (const QPersistentModelIndex& parent : parents)
                m_layoutParents << QPersistentModelIndex(mapFromSource(parent));
            emit layoutAboutToBeChanged(m_layoutParents, hint);
            m_carried.clear();
            for (const QModelIndex& index : persistentIndexList()) {
                TCarried carried;
                carried.Before = index;
                if (const TEntry* entry = EntryAt(index)) {
                    carried.Folder = FolderOf(index);
                    carried.Name = *entry;
                } else {
                    carried.Source = mapToSource(index);
                }
                m_carried.push_back(std::move(carried));
            }
        }

        void LayoutChanged(const QList<QPersistentModelIndex>&, QAbstractItemModel::LayoutChangeHint hint)
        {
            for (const TCarried& carried : m_carried) {
                QModelIndex now;
                if (carried.Folder == nullptr) {
                    now = mapFromSource(carried.Source);
                } else {
                    const std::vector<TEntry>& entries = carried.Folder->Entries;
                    const auto found = std::find_if(entries.begin(), entries.end(),
                        [&carried](const TEntry& entry) { return SameName(entry, carried.Name); });
                    if (found != entries.end())
                        now = createIndex(OwnRows(*carried.Folder) + int(found - entries.begin()),
                            carried.Before.column(), const_cast<TFolder*>(carried.Folder));
                }
                changePersistentIndex(carried.Before, now);
            }
            m_carried.clear();
            emit layoutChanged(m_layoutParents, hint);
            m_layoutParents.clear();
        }

        QVariant AddedData(const TEntry& entry, const QModelIndex& index, int role) const
        {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                switch (index.column()) {
                case kNameColumn:
                    return NameBytesToQString(entry.Name);
                case kSizeColumn:
                    return entry.Folder ? QString() : QLocale().formattedDataSize(entry.Size);
                case kTypeColumn:
                    // Without the program's word, the toolkit's own, as its rows give it.
                    return entry.Folder ? (FolderTypeText().isEmpty() ? QCoreApplication::translate(
                                               "QAbstractFileIconProvider", "Folder", "All other platforms")
                                                                      : FolderTypeText())
                                        : entry.Type;
                case kDateColumn:
                    return QLocale().toString(entry.Modified, QLocale::ShortFormat);
                default:
                    return {};
                }
            case Qt::DecorationRole:
                if (index.column() != kNameColumn || FileSystem()->iconProvider() == nullptr)
                    return {};
                return FileSystem()->iconProvider()->icon(
                    entry.Folder ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
            case Qt::TextAlignmentRole:
                return index.column() == kSizeColumn ? QVariant(Qt::AlignTrailing | Qt::AlignVCenter) : QVariant();
            case QFileSystemModel::FileNameRole:
                return NameBytesToQString(entry.Name);
            case QFileSystemModel::FilePathRole:
                return NameBytesToQString(PathOf(index));
            default:
                return {};
            }
        }

        mutable std::map<std::string, std::unique_ptr<TFolder>> m_folders;
        mutable std::unordered_set<const TFolder*> m_records;
        mutable TFilter m_readWith;
        std::string m_shown;
        QList<QPersistentModelIndex> m_layoutParents;
        std::vector<TCarried> m_carried;
    };

    // The toolkit's icons, with each file's type told from its name alone, as the added rows tell
    // theirs: listing a folder opens none of its files (a device opened may act, a slow file system
    // would hold the window), and one listing gives one extension one type.
    class TTypeByNameIcons : public QFileIconProvider
    {
    public:
        [[nodiscard]] QString type(const QFileInfo& info) const override
        {
            return info.isDir() ? QFileIconProvider::type(info) : ChooserTypeOfName(info.fileName());
        }
    };

} // namespace

QAbstractProxyModel* MakeChooserNamesModel(QObject* parent) { return new TNameBytesModel(parent); }

const TChooserName* ChooserNameAt(const QAbstractProxyModel& model, const QModelIndex& index)
{
    const auto* names = dynamic_cast<const TNameBytesModel*>(&model);
    return names ? names->EntryAt(index) : nullptr;
}

std::string ChooserNamePath(const QAbstractProxyModel& model, const QModelIndex& index)
{
    const auto* names = dynamic_cast<const TNameBytesModel*>(&model);
    return names ? names->PathOf(index) : std::string();
}

QModelIndex ChooserFolderIndex(const QAbstractProxyModel& model, const std::string& path)
{
    const auto* names = dynamic_cast<const TNameBytesModel*>(&model);
    return names ? names->IndexOfFolder(path) : QModelIndex();
}

void SetChooserShownFolder(QAbstractProxyModel& model, const std::string& path)
{
    if (auto* names = dynamic_cast<TNameBytesModel*>(&model))
        names->SetShownFolder(path);
}

void RefilterChooserNames(QAbstractProxyModel& model)
{
    if (auto* names = dynamic_cast<TNameBytesModel*>(&model))
        names->Refilter();
}

void SetChooserFolderTypeText(const QString& text) { FolderTypeText() = text; }

QString ChooserTypeOfName(const QString& name)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    return type.comment().isEmpty() ? type.name() : type.comment();
}

QAbstractFileIconProvider* ChooserIcons()
{
    // The toolkit's models keep the provider and ask it from their own threads: it lives as long as
    // the program.
    static auto* icons = new TTypeByNameIcons;
    return icons;
}

} // namespace rs
