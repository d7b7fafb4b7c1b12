// The chooser's views' model with the names that are no UTF-8; see KVLFileChooserNames.h.
#include "foundation/KVLFileChooserNames.h"

#include "foundation/KVLGraphics.h"
#include "platform/Utf8.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFile>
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

    // The views' model: the toolkit's file system model as it is, with what it cannot show. That model
    // reads a folder's names as UTF-8 and leaves out every name that is none, so a file such as
    // "a\xff.txt" could not be picked at all. Below each folder's own rows this model adds a row for
    // each such name, read from the folder itself; the row's texts hold the name's bytes as
    // NameBytesToQString holds them, so that the delegates write them out and the chooser hands back
    // the name itself. A folder of such a name is listed but cannot be entered: the toolkit's model
    // cannot open it. The added rows stay below the others whatever the order.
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

        [[nodiscard]] const TEntry* EntryAt(const QModelIndex& index) const
        {
            const TFolder* folder = FolderOf(index);
            if (folder == nullptr)
                return nullptr;
            const int first = FileSystem()->rowCount(folder->Source);
            const int at = index.row() - first;
            return at >= 0 && size_t(at) < folder->Entries.size() ? &folder->Entries[size_t(at)] : nullptr;
        }

        // The folder an added row lies in, as the file system's bytes.
        [[nodiscard]] std::string FolderPathOf(const QModelIndex& index) const
        {
            const TFolder* folder = FolderOf(index);
            return folder ? folder->Path : std::string();
        }

        // The added names of the folder the proxy index stands for (scanned now when not yet).
        [[nodiscard]] std::vector<const TEntry*> AddedIn(const QModelIndex& folderIndex) const
        {
            std::vector<const TEntry*> entries;
            if (const TFolder* folder = Scanned(folderIndex))
                for (const TEntry& entry : folder->Entries)
                    entries.push_back(&entry);
            return entries;
        }

        // Reads every folder read so far again after the filter changed (another file type chosen),
        // so that its added rows follow the filter as the toolkit's own do.
        void Refilter()
        {
            for (auto& [key, folder] : m_folders) {
                TFolder fresh;
                fresh.Path = folder->Path;
                Read(fresh);
                const auto sameName = [](const TEntry& a, const TEntry& b) { return a.Name == b.Name; };
                if (std::equal(fresh.Entries.begin(), fresh.Entries.end(), folder->Entries.begin(),
                        folder->Entries.end(), sameName))
                    continue;
                const QModelIndex parent = mapFromSource(folder->Source);
                const int own = FileSystem()->rowCount(folder->Source);
                if (!folder->Entries.empty()) {
                    beginRemoveRows(parent, own, own + int(folder->Entries.size()) - 1);
                    folder->Entries.clear();
                    endRemoveRows();
                }
                if (!fresh.Entries.empty()) {
                    beginInsertRows(parent, own, own + int(fresh.Entries.size()) - 1);
                    folder->Entries = std::move(fresh.Entries);
                    endInsertRows();
                }
            }
        }

        int rowCount(const QModelIndex& parent) const override
        {
            if (FolderOf(parent) != nullptr)
                return 0;
            const int own = QIdentityProxyModel::rowCount(parent);
            if (parent.column() > 0)
                return own;
            const TFolder* folder = Scanned(parent);
            return own + (folder ? int(folder->Entries.size()) : 0);
        }

        bool hasChildren(const QModelIndex& parent) const override
        {
            return FolderOf(parent) == nullptr && QIdentityProxyModel::hasChildren(parent);
        }

        QModelIndex index(int row, int column, const QModelIndex& parent) const override
        {
            if (row < 0 || column < 0 || column >= columnCount(parent) || FolderOf(parent) != nullptr)
                return {};
            const int own = QIdentityProxyModel::rowCount(parent);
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
                return mapFromSource(folder->Source);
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
                return entry->Folder ? Qt::ItemNeverHasChildren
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
                if (FileSystem()->isDir(source) && !FolderTypeText().isEmpty())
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
        struct TFolder
        {
            QPersistentModelIndex Source;
            std::string Path;
            std::vector<TEntry> Entries;
        };

        [[nodiscard]] QFileSystemModel* FileSystem() const { return static_cast<QFileSystemModel*>(sourceModel()); }

        // The folder record of an added row; nullptr for the toolkit's own rows.
        [[nodiscard]] const TFolder* FolderOf(const QModelIndex& index) const
        {
            if (!index.isValid() || index.model() != this)
                return nullptr;
            const auto* pointer = static_cast<const TFolder*>(index.internalPointer());
            return m_records.contains(pointer) ? pointer : nullptr;
        }

        // The record of the folder the proxy index stands for, its names read from the folder the first
        // time it is asked for; nullptr where it stands for no folder. A chooser lives for a moment:
        // a folder is read once in its life.
        [[nodiscard]] const TFolder* Scanned(const QModelIndex& parent) const
        {
            QFileSystemModel* model = FileSystem();
            if (model == nullptr)
                return nullptr;
            const QModelIndex source = mapToSource(parent);
            if (!source.isValid() || !model->isDir(source))
                return nullptr;
            const QString key = model->filePath(source);
            if (auto found = m_folders.find(key); found != m_folders.end())
                return found->second.get();
            auto folder = std::make_unique<TFolder>();
            folder->Source = source;
            folder->Path = QFile::encodeName(key).toStdString();
            Read(*folder);
            const TFolder* record = folder.get();
            m_records.insert(record);
            m_folders.emplace(key, std::move(folder));
            return record;
        }

        // The folder's names that are no UTF-8 and pass the model's filter: files whose names match
        // a name filter, folders where the model lists folders, hidden ones where it lists those.
        void Read(TFolder& folder) const
        {
            const QDir::Filters filter = FileSystem()->filter();
            std::vector<QRegularExpression> patterns;
            for (const QString& pattern : FileSystem()->nameFilters())
                patterns.emplace_back(QRegularExpression::wildcardToRegularExpression(
                                          pattern, QRegularExpression::UnanchoredWildcardConversion),
                    filter & QDir::CaseSensitive ? QRegularExpression::NoPatternOption
                                                 : QRegularExpression::CaseInsensitiveOption);
            DIR* dir = ::opendir(folder.Path.c_str());
            if (dir == nullptr)
                return;
            while (const dirent* item = ::readdir(dir)) {
                const std::string name = item->d_name;
                if (IsValidUTF8(name))
                    continue;
                if (name.front() == '.' && !(filter & QDir::Hidden))
                    continue;
                struct stat info
                {
                };
                if (::fstatat(::dirfd(dir), item->d_name, &info, 0) != 0)
                    continue;
                TEntry entry;
                entry.Name = name;
                entry.Folder = S_ISDIR(info.st_mode);
                if (entry.Folder ? !(filter & (QDir::Dirs | QDir::AllDirs)) : !(filter & QDir::Files))
                    continue;
                if (!entry.Folder && !patterns.empty()) {
                    // The patterns match valid text only: the bytes that are no UTF-8 stand as
                    // replacement characters, which no pattern's own letters match.
                    const QString shown = QString::fromUtf8(name.data(), qsizetype(name.size()));
                    if (std::none_of(patterns.begin(), patterns.end(),
                            [&shown](const QRegularExpression& pattern) { return pattern.match(shown).hasMatch(); }))
                        continue;
                }
                entry.Size = info.st_size;
                entry.Modified = QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec);
                if (!entry.Folder)
                    entry.Type = TypeOf(name);
                folder.Entries.push_back(std::move(entry));
            }
            ::closedir(dir);
            std::sort(folder.Entries.begin(), folder.Entries.end(),
                [](const TEntry& a, const TEntry& b) { return a.Name < b.Name; });
        }

        // The type's description in the locale in force, from the name alone, as the toolkit tells
        // the types of its own rows: listing a folder opens none of its files (a device opened may
        // act, a slow file system would hold the window).
        static QString TypeOf(const std::string& name)
        {
            const QMimeType type = QMimeDatabase().mimeTypeForFile(
                QString::fromUtf8(name.data(), qsizetype(name.size())), QMimeDatabase::MatchExtension);
            return type.comment().isEmpty() ? type.name() : type.comment();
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
                    return entry.Folder ? (FolderTypeText().isEmpty() ? QStringLiteral("Folder") : FolderTypeText())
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
                return NameBytesToQString(FolderPathOf(index) + "/" + entry.Name);
            default:
                return {};
            }
        }

        mutable std::map<QString, std::unique_ptr<TFolder>> m_folders;
        mutable std::unordered_set<const TFolder*> m_records;
    };

} // namespace

QAbstractProxyModel* MakeChooserNamesModel(QObject* parent) { return new TNameBytesModel(parent); }

const TChooserName* ChooserNameAt(const QAbstractProxyModel& model, const QModelIndex& index)
{
    const auto* names = dynamic_cast<const TNameBytesModel*>(&model);
    return names ? names->EntryAt(index) : nullptr;
}

void RefilterChooserNames(QAbstractProxyModel& model)
{
    if (auto* names = dynamic_cast<TNameBytesModel*>(&model))
        names->Refilter();
}

void SetChooserFolderTypeText(const QString& text) { FolderTypeText() = text; }

} // namespace rs
