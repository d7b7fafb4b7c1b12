// The folder tree in which the user picks one folder or several: the desktop, the home folder and
// the file system's root at the top, each node's subfolders read from disk whenever it is expanded.
// It converts both ways between nodes and full paths: Path and Paths give the selected folders, and
// setting Path opens the tree down to a folder and selects it.
//
// Paths are bytes as the file system holds them. Each node is drawn with its name written out as a
// left-to-right isolate (ShownName), its bytes that are no UTF-8 among what is written out; the node's
// text is the bare name (replacement characters where it is no UTF-8) and it keeps the original
// bytes, so Path gives back the folder that exists.
#pragma once

#include "controls/ControlTypes.h"
#include "foundation/KVLBasic.h"

#include <QTreeWidget>

#include <memory>
#include <string>

namespace rs {

class TSysIconsImageList;

class TDirTreeView : public QTreeWidget
{
public:
    explicit TDirTreeView(QWidget* parent = nullptr);
    ~TDirTreeView() override;

    [[nodiscard]] bool ShowFileIcons() const { return m_showFileIcons; }
    void SetShowFileIcons(bool value);
    // When set, the tree shows only this folder and what lies below it; empty shows the top level.
    [[nodiscard]] const std::string& Root() const { return m_root; }
    void SetRoot(const std::string& value);
    [[nodiscard]] bool MultiSelect() const;
    void SetMultiSelect(bool value);

    // The selected node's full path, empty when none is selected. A top-level node's path ends in
    // "/"; a path below it does not.
    [[nodiscard]] std::string Path() const;
    // Opens the tree down to the folder and selects it; with several selectable, the node joins the
    // selection. A text that names no existing folder changes nothing.
    void SetPath(const std::string& value);
    // The full paths of all selected nodes, in tree order.
    [[nodiscard]] TStrArray Paths() const;

    // Removes all nodes and adds the top level: "Desktop" (when that folder exists), the home folder
    // captioned with its last element, and the root "/".
    void LoadRoots();

    // The folder a node stands for, as the file system's bytes.
    [[nodiscard]] static std::string NodePath(const QTreeWidgetItem* node);

    TNotifyEvent OnSelectionChanged;

private:
    [[nodiscard]] QTreeWidgetItem* MakeNode(
        const std::string& name, const std::string& path, bool hasChildren, bool ownIcon);
    QTreeWidgetItem* AddTopNode(const std::string& name, const std::string& path);
    void ReadSubDirs(QTreeWidgetItem* node);
    // The walk of SetPath: each part selects among the children of the node reached so far.
    void WalkTo(QTreeWidgetItem* first, const std::vector<std::string>& parts, size_t start);
    void SelectNode(QTreeWidgetItem* node);
    void ApplyIcon(QTreeWidgetItem* node);
    void SetPathBelowRoot(const std::string& value);

    bool m_showFileIcons = true;
    std::string m_root;
    std::string m_desktopPath;
    std::string m_profilePath;
    std::string m_profileName;
    std::unique_ptr<TSysIconsImageList> m_icons;
};

} // namespace rs
