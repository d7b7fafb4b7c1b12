// The folder tree: nodes filled from the folder functions when expanded, full paths in the nodes'
// data, and the walk that opens the tree down to a typed path.
#include "controls/DirTreeView.h"

#include "controls/KVLSysIcons.h"
#include "controls/core/KVLFileAndDirFuncs.h"
#include "foundation/KVLBasicConversions.h"
#include "foundation/KVLFileChooser.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <filesystem>

namespace rs {

namespace {

    // The node's folder and its own name, both as the file system's bytes; whether it is a top node.
    constexpr int kPathRole = Qt::UserRole;
    constexpr int kNameRole = Qt::UserRole + 1;
    constexpr int kTopRole = Qt::UserRole + 2;

    QByteArray Bytes(const std::string& text) { return QByteArray(text.data(), qsizetype(text.size())); }
    std::string FromBytes(const QByteArray& bytes) { return std::string(bytes.constData(), size_t(bytes.size())); }

    std::string WithTrailingSlash(std::string path)
    {
        if (path.empty() || path.back() != '/')
            path += '/';
        return path;
    }

    std::string LastElement(std::string path)
    {
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    std::string CurrentFolder() { return QFile::encodeName(QDir::currentPath()).toStdString(); }

    std::string Absolute(const std::string& path, const std::string& base)
    {
        return !path.empty() && path.front() == '/' ? path : WithTrailingSlash(base) + path;
    }

    // A path's parts: a leading "/" is a part of its own (the root node's name), empty parts between
    // delimiters are kept (no node matches them, so the walk stops there), a trailing one is dropped.
    std::vector<std::string> SplitPath(const std::string& path)
    {
        std::vector<std::string> parts;
        size_t start = 0;
        if (!path.empty() && path.front() == '/') {
            parts.emplace_back("/");
            start = 1;
        }
        while (start <= path.size()) {
            const size_t slash = path.find('/', start);
            if (slash == std::string::npos) {
                if (start < path.size())
                    parts.push_back(path.substr(start));
                break;
            }
            parts.push_back(path.substr(start, slash - start));
            start = slash + 1;
        }
        return parts;
    }

    bool SameNameIgnoringCase(const std::string& a, const std::string& b)
    {
        return QString::fromUtf8(a.data(), qsizetype(a.size()))
                   .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive)
            == 0;
    }

    // The node among the first and its following siblings whose name is the part. Names that differ
    // only in letter case are different folders here, so an exact match wins; only when none matches
    // exactly is letter case ignored.
    QTreeWidgetItem* FindSibling(QTreeWidgetItem* first, const std::string& part)
    {
        if (first == nullptr)
            return nullptr;
        QTreeWidgetItem* parent = first->parent();
        QTreeWidget* tree = first->treeWidget();
        const int count = parent ? parent->childCount() : tree->topLevelItemCount();
        const int start = parent ? parent->indexOfChild(first) : tree->indexOfTopLevelItem(first);
        const auto at = [&](int k) { return parent ? parent->child(k) : tree->topLevelItem(k); };
        for (int k = start; k < count; ++k)
            if (FromBytes(at(k)->data(0, kNameRole).toByteArray()) == part)
                return at(k);
        for (int k = start; k < count; ++k)
            if (SameNameIgnoringCase(FromBytes(at(k)->data(0, kNameRole).toByteArray()), part))
                return at(k);
        return nullptr;
    }

    // Children sorted by name ignoring letter case, as a folder list is read; the order the file
    // system lists them in is arbitrary. Names equal but for case keep a fixed order by their bytes.
    void SortByName(TDirInfoRecArr& dirs)
    {
        std::vector<std::pair<QString, size_t>> keys;
        keys.reserve(dirs.size());
        for (size_t k = 0; k < dirs.size(); ++k)
            keys.emplace_back(QString::fromUtf8(dirs[k].Name.data(), qsizetype(dirs[k].Name.size())), k);
        std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
            const int order = a.first.compare(b.first, Qt::CaseInsensitive);
            return order != 0 ? order < 0 : dirs[a.second].Name < dirs[b.second].Name;
        });
        TDirInfoRecArr sorted;
        sorted.reserve(dirs.size());
        for (const auto& key : keys)
            sorted.push_back(std::move(dirs[key.second]));
        dirs = std::move(sorted);
    }

} // namespace

TDirTreeView::TDirTreeView(QWidget* parent)
    : QTreeWidget(parent)
    , m_desktopPath(GetSpecialFolderPath(0))
    , m_profilePath(GetSpecialFolderPath(1))
    , m_icons(std::make_unique<TSysIconsImageList>())
{
    m_profileName = m_profilePath.empty() ? std::string() : LastElement(m_profilePath);
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setIconSize(QSize(TSysIconsImageList::kIconSize, TSysIconsImageList::kIconSize));
    // A folder's name is drawn from its bytes written out, as a left-to-right isolate, so that no name
    // reads as another; the node's own text stays the bare name, which typing to find a node matches.
    setItemDelegate(new TShownNameDelegate(this, snkName, kNameRole));
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { ReadSubDirs(node); });
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (OnSelectionChanged)
            OnSelectionChanged(this);
    });
}

TDirTreeView::~TDirTreeView() = default;

void TDirTreeView::SetShowFileIcons(bool value)
{
    m_showFileIcons = value;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        ApplyIcon(*it);
}

bool TDirTreeView::MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }

void TDirTreeView::SetMultiSelect(bool value)
{
    setSelectionMode(value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TDirTreeView::ApplyIcon(QTreeWidgetItem* node)
{
    if (!m_showFileIcons) {
        node->setIcon(0, QIcon());
        return;
    }
    const std::string path = NodePath(node);
    const int32_t index
        = node->data(0, kTopRole).toBool() ? m_icons->GetPathIconIndex(path) : m_icons->GetFolderIconIndex(path);
    node->setIcon(0, m_icons->Icon(index));
}

QTreeWidgetItem* TDirTreeView::MakeNode(
    const std::string& name, const std::string& path, bool hasChildren, bool ownIcon)
{
    auto* node = new QTreeWidgetItem;
    node->setText(0, QString::fromUtf8(name.data(), qsizetype(name.size())));
    node->setData(0, kPathRole, Bytes(path));
    node->setData(0, kNameRole, Bytes(name));
    node->setData(0, kTopRole, ownIcon);
    node->setChildIndicatorPolicy(
        hasChildren ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    ApplyIcon(node);
    return node;
}

QTreeWidgetItem* TDirTreeView::AddTopNode(const std::string& name, const std::string& path)
{
    QTreeWidgetItem* node = MakeNode(name, path, true, true);
    addTopLevelItem(node);
    return node;
}

std::string TDirTreeView::NodePath(const QTreeWidgetItem* node)
{
    return node ? FromBytes(node->data(0, kPathRole).toByteArray()) : std::string();
}

void TDirTreeView::LoadRoots()
{
    clear();
    if (!m_desktopPath.empty() && IsDirectory(m_desktopPath))
        AddTopNode("Desktop", WithTrailingSlash(m_desktopPath));
    if (!m_profilePath.empty())
        AddTopNode(m_profileName, WithTrailingSlash(m_profilePath));
    // The one drive: removable media and other file systems are mounted below it.
    AddTopNode("/", "/");
}

void TDirTreeView::SetRoot(const std::string& value)
{
    if (value == m_root)
        return;
    m_root = value;
    clear();
    if (m_root.empty()) {
        LoadRoots();
        return;
    }
    QTreeWidgetItem* node = AddTopNode(m_root, WithTrailingSlash(Absolute(m_root, CurrentFolder())));
    node->setData(0, kNameRole, Bytes(NodePath(node)));
    expandItem(node);
}

void TDirTreeView::ReadSubDirs(QTreeWidgetItem* node)
{
    const bool wasBlocked = blockSignals(true);
    qDeleteAll(node->takeChildren());
    blockSignals(wasBlocked);
    TDirInfoRecArr dirs = GetSubDirs(NodePath(node));
    SortByName(dirs);
    // Added in one step: one by one, a folder with thousands of subfolders takes the view's layout
    // work once per child.
    QList<QTreeWidgetItem*> children;
    children.reserve(qsizetype(dirs.size()));
    for (const TDirInfoRec& dir : dirs)
        children.append(MakeNode(dir.Name, dir.Path, dir.HasSubDirs, false));
    node->addChildren(children);
    if (dirs.empty()) {
        // Nothing below: the node shows no expand button and stays closed.
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
        collapseItem(node);
    }
}

std::string TDirTreeView::Path() const
{
    QTreeWidgetItem* current = currentItem();
    if (current && current->isSelected())
        return NodePath(current);
    const TStrArray paths = Paths();
    return paths.empty() ? std::string() : paths.front();
}

TStrArray TDirTreeView::Paths() const
{
    TStrArray paths;
    for (QTreeWidgetItemIterator it(const_cast<TDirTreeView*>(this), QTreeWidgetItemIterator::Selected); *it; ++it)
        paths.push_back(NodePath(*it));
    return paths;
}

void TDirTreeView::SelectNode(QTreeWidgetItem* node)
{
    if (MultiSelect()) {
        node->setSelected(true);
        setCurrentItem(node, 0, QItemSelectionModel::NoUpdate);
    } else {
        setCurrentItem(node);
    }
    scrollToItem(node);
}

void TDirTreeView::WalkTo(QTreeWidgetItem* first, const std::vector<std::string>& parts, size_t start)
{
    QTreeWidgetItem* node = first;
    for (size_t k = start; k < parts.size(); ++k) {
        QTreeWidgetItem* match = FindSibling(node, parts[k]);
        if (match == nullptr && node && node->parent() && node->parent()->isExpanded()) {
            // The children were read when the parent was opened earlier; the folder may be newer.
            QTreeWidgetItem* parent = node->parent();
            ReadSubDirs(parent);
            match = FindSibling(parent->child(0), parts[k]);
        }
        if (match == nullptr)
            return;
        if (k + 1 == parts.size())
            SelectNode(match);
        if (match->isExpanded())
            node = match->child(0);
        else {
            expandItem(match);
            node = match->child(0);
        }
        if (node == nullptr && k + 1 < parts.size())
            return;
    }
}

void TDirTreeView::SetPath(const std::string& value)
{
    if (!m_root.empty()) {
        SetPathBelowRoot(value);
        return;
    }
    if (value.empty() || !IsDirectory(value))
        return;
    const std::vector<std::string> parts = SplitPath(Absolute(value, CurrentFolder()));
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    WalkTo(topLevelItem(0), parts, 0);
    setUpdatesEnabled(updates);
}

void TDirTreeView::SetPathBelowRoot(const std::string& value)
{
    QTreeWidgetItem* rootNode = topLevelItem(0);
    if (rootNode == nullptr || value.empty())
        return;
    const std::string rootText = NodePath(rootNode);
    // A relative text names a folder below the root when there is one, else below the current folder.
    std::string path = value;
    if (path.front() != '/')
        path = IsDirectory(rootText + path) ? rootText + path : Absolute(path, CurrentFolder());
    if (!IsDirectory(path))
        return;
    const std::filesystem::path relative = std::filesystem::path(path).lexically_normal().lexically_relative(
        std::filesystem::path(rootText).lexically_normal());
    const std::string relativeText = relative.string();
    if (relativeText.empty() || relativeText.rfind("..", 0) == 0)
        return;
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    if (!rootNode->isExpanded())
        expandItem(rootNode);
    if (relativeText == "." || relativeText == "./")
        SelectNode(rootNode);
    else
        WalkTo(rootNode->child(0), SplitPath(relativeText), 0);
    setUpdatesEnabled(updates);
}

} // namespace rs
