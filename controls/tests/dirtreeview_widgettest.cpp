// The folder tree on real folders: the top level, opening the tree down to a typed path (exact letter
// case first, names that are not UTF-8, links that loop, a folder with very many subfolders),
// expanding and re-reading, several selected folders, a tree below a chosen root, and names drawn
// written out as left-to-right isolates in either reading direction, with screenshots.
#include "controls/DirTreeView.h"

#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/DrawnText.h"
#include "foundation/KVLFileChooser.h"
#include "foundation/KVLGraphics.h"
#include "platform/Utf8.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace rs {
namespace {

    namespace fs = std::filesystem;

    // create_directories also makes every missing parent, so "docs/inner" brings "docs" with it,
    // and a folder that already exists is no error.
    void MakeDirs(const std::string& path) { fs::create_directories(path); }

    // Gives the one selected item, or nullptr when none or several are selected, so the callers'
    // pointer checks fail instead of picking one of many.
    QTreeWidgetItem* Selected(const TDirTreeView& tree)
    {
        const QList<QTreeWidgetItem*> items = tree.selectedItems();
        return items.size() == 1 ? items.front() : nullptr;
    }

    // Before LoadRoots the tree is empty. Afterwards the root "/" is expected last among the
    // top-level items, and each top-level item ends in the delimiter and shows an expand sign
    // before its children are read.
    TEST(DirTreeView, TopLevelIsHomeAndTheRootWithTrailingDelimiters)
    {
        TDirTreeView tree;
        EXPECT_EQ(tree.topLevelItemCount(), 0); // filled only when asked
        tree.LoadRoots();
        ASSERT_GE(tree.topLevelItemCount(), 1);
        QTreeWidgetItem* root = tree.topLevelItem(tree.topLevelItemCount() - 1);
        EXPECT_EQ(root->text(0), "/");
        EXPECT_EQ(TDirTreeView::NodePath(root), "/");
        for (int k = 0; k < tree.topLevelItemCount(); ++k) {
            const std::string path = TDirTreeView::NodePath(tree.topLevelItem(k));
            EXPECT_EQ(path.back(), '/') << path;
            EXPECT_EQ(tree.topLevelItem(k)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        }
        const char* home = std::getenv("HOME");
        // A HOME of "/" (size 1) is the root item itself, so the home check runs only for a
        // longer, set HOME and looks for its last component, e.g. "user" for "/home/user".
        if (home != nullptr && std::string(home).size() > 1) {
            const std::string name = fs::path(home).filename().string();
            EXPECT_FALSE(tree.findItems(QString::fromStdString(name), Qt::MatchExactly).isEmpty()) << name;
        }
    }

    // Each case starts from a fresh tree with base/empty already selected. That way a typed path
    // that must fail is seen to leave that selection, rather than an empty one, in place.
    TEST(DirTreeView, SettingPathSelectsTheFolderItNames)
    {
        testing::TTempFolder folder;
        const std::string base = folder.path().string();
        // The two trailing bytes make this name invalid UTF-8, so the node's text and its path
        // must come from different forms of the name.
        const std::string odd = base + "/odd\xff\xfe";
        // Making "docs/inner" beside "Docs" gives two folders that differ only in letter case, so
        // the first two cases show the typed case is matched exactly before any other.
        for (const std::string& dir : { base + "/Docs", base + "/docs/inner", base + "/empty", odd })
            MakeDirs(dir);
        testing::WriteBytes(base + "/file.txt", "x");
        // The link points at base itself, so base/loop/loop/loop/empty names the same folder as
        // base/empty; the tree must open it only as deep as the typed path asks.
        fs::create_directory_symlink(base, base + "/loop");

        struct TCase
        {
            const char* name;
            std::string typed;
            std::string selected; // empty: the selection stays as it was
        };
        const TCase cases[] = {
            { "exact case beside another case", base + "/docs", base + "/docs" },
            { "the other case", base + "/Docs", base + "/Docs" },
            { "trailing delimiter", base + "/docs/inner/", base + "/docs/inner" },
            { "name that is not UTF-8", odd, odd },
            { "through a link that loops", base + "/loop/loop/loop/empty", base + "/loop/loop/loop/empty" },
            { "missing folder", base + "/missing", "" },
            { "a file", base + "/file.txt", "" },
            { "empty text", "", "" },
        };
        for (const TCase& c : cases) {
            TDirTreeView tree;
            tree.LoadRoots();
            tree.SetPath(base + "/empty");
            ASSERT_EQ(tree.Path(), base + "/empty");
            tree.SetPath(c.typed);
            // Missing folders, files and empty text keep base/empty; the trailing-delimiter case
            // selects the folder without its final "/".
            EXPECT_EQ(tree.Path(), c.selected.empty() ? base + "/empty" : c.selected) << c.name;
            // Exactly one path in every case, so a failed lookup neither clears the selection nor
            // adds a second folder to it.
            EXPECT_EQ(tree.Paths().size(), 1U) << c.name;
        }

        // The name that is not UTF-8 shows replacement characters and keeps its bytes.
        TDirTreeView tree;
        tree.LoadRoots();
        tree.SetPath(odd);
        ASSERT_NE(Selected(tree), nullptr);
        // QString::fromUtf8 turns each invalid sequence into U+FFFD, so the node text is compared
        // with Qt's own decoding of the same bytes, while the next checks show the path keeps the
        // raw bytes.
        EXPECT_EQ(Selected(tree)->text(0), QString::fromUtf8("odd\xff\xfe"));
        EXPECT_TRUE(Selected(tree)->text(0).contains(QChar(0xFFFD)));
        EXPECT_EQ(TDirTreeView::NodePath(Selected(tree)), odd);
    }

    TEST(DirTreeView, ExpandingReadsSubfoldersSortedAndAgainAfterCollapsing)
    {
        testing::TTempFolder folder;
        const std::string base = folder.path().string();
        // ".hidden" shows that hidden folders are listed. "gamma/sub" gives gamma a child, so its
        // node should offer expanding while "empty" should not once opened.
        for (const char* name : { "beta", "Alpha", ".hidden", "gamma/sub", "empty" })
            MakeDirs(base + "/" + name);
        TDirTreeView tree;
        tree.LoadRoots();
        tree.SetPath(base);
        QTreeWidgetItem* node = Selected(tree);
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(node->isExpanded());
        QStringList names;
        for (int k = 0; k < node->childCount(); ++k)
            names << node->child(k)->text(0);
        // Expected order: the dot name first, then Alpha, beta, empty, gamma; each child's path is
        // the parent path plus "/" plus the name, as child(1) shows.
        EXPECT_EQ(names, (QStringList { ".hidden", "Alpha", "beta", "empty", "gamma" }));
        EXPECT_EQ(TDirTreeView::NodePath(node->child(1)), base + "/Alpha");
        // child(4) is gamma, not yet opened, and shows the expand sign because of its subfolder.
        EXPECT_EQ(node->child(4)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);

        // An empty folder has nothing to show and stays closed.
        QTreeWidgetItem* empty = node->child(3);
        // Expanding reads the folder, finds nothing, and then the item stays collapsed and drops
        // its expand sign.
        tree.expandItem(empty);
        EXPECT_EQ(empty->childCount(), 0);
        EXPECT_FALSE(empty->isExpanded());
        EXPECT_EQ(empty->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);

        // Closing and opening again reads the disk anew.
        MakeDirs(base + "/delta");
        tree.collapseItem(node);
        tree.expandItem(node);
        // Six children: the five made at the start plus delta, so the earlier listing was not
        // reused.
        EXPECT_EQ(node->childCount(), 6);

        // A folder made after its parent was opened is still found by a typed path.
        MakeDirs(base + "/epsilon");
        tree.SetPath(base + "/epsilon");
        EXPECT_EQ(tree.Path(), base + "/epsilon");
    }

    TEST(DirTreeView, ManySubfoldersAndAnUnlistableFolder)
    {
        testing::TTempFolder folder;
        const std::string base = folder.path().string();
        // Names d0 to d9999 in one folder, all of which the parent node must hold after the
        // lookup.
        for (int k = 0; k < 10000; ++k)
            fs::create_directory(base + "/d" + std::to_string(k));
        TDirTreeView tree;
        tree.LoadRoots();
        tree.SetPath(base + "/d9999");
        ASSERT_NE(Selected(tree), nullptr);
        EXPECT_EQ(Selected(tree)->parent()->childCount(), 10000);
        EXPECT_EQ(tree.Path(), base + "/d9999");

        // The superuser can list a folder with no permissions, so the unlistable part can't be
        // shown; the many-folders part above has run by then.
        if (geteuid() == 0)
            GTEST_SKIP() << "the superuser lists every folder";
        MakeDirs(base + "/closed/inner");
        // With no permissions the folder can be neither listed nor entered, though its entry still
        // appears in base.
        fs::permissions(base + "/closed", fs::perms::none);
        tree.SetPath(base + "/closed");
        ASSERT_EQ(tree.Path(), base + "/closed");
        EXPECT_EQ(Selected(tree)->childCount(), 0);
        tree.SetPath(base + "/closed/inner");
        EXPECT_EQ(tree.Path(), base + "/closed");
        // Permissions go back so the temporary folder can be removed with its contents.
        fs::permissions(base + "/closed", fs::perms::owner_all);
    }

    TEST(DirTreeView, SeveralFoldersAreSelectedInTreeOrder)
    {
        testing::TTempFolder folder;
        const std::string base = folder.path().string();
        MakeDirs(base + "/a");
        MakeDirs(base + "/b");
        TDirTreeView tree;
        // Multi-select is turned on before the roots load; in this mode SetPath adds a folder to
        // the selection instead of replacing it.
        tree.SetMultiSelect(true);
        tree.LoadRoots();
        int notices = 0;
        // Counts selection notices; the check below asks for at least one per SetPath and allows
        // more.
        tree.OnSelectionChanged = [&](QWidget*) { ++notices; };
        tree.SetPath(base + "/b");
        tree.SetPath(base + "/a");
        // b was selected first, yet Paths lists a before b: the order is that of the tree, not of
        // selecting.
        EXPECT_EQ(tree.Paths(), (TStrArray { base + "/a", base + "/b" }));
        EXPECT_EQ(tree.Path(), base + "/a");
        EXPECT_GE(notices, 2);
        tree.clearSelection();
        // With nothing selected, Path gives an empty string and Paths an empty list.
        EXPECT_EQ(tree.Path(), "");
        EXPECT_TRUE(tree.Paths().empty());
    }

    TEST(DirTreeView, RootShowsOnlyItsFolderAndWhatLiesBelow)
    {
        testing::TTempFolder folder;
        const std::string base = folder.path().string();
        MakeDirs(base + "/top/sub/leaf");
        MakeDirs(base + "/other");
        TDirTreeView tree;
        // SetRoot fills the tree by itself, without LoadRoots, with one top-level item for the
        // root, stored with a trailing delimiter and already expanded.
        tree.SetRoot(base + "/top");
        ASSERT_EQ(tree.topLevelItemCount(), 1);
        EXPECT_EQ(TDirTreeView::NodePath(tree.topLevelItem(0)), base + "/top/");
        EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
        tree.SetPath(base + "/top/sub/leaf");
        EXPECT_EQ(tree.Path(), base + "/top/sub/leaf");
        // A relative path is joined to the root, so "sub" selects base/top/sub.
        tree.SetPath("sub"); // relative to the root
        EXPECT_EQ(tree.Path(), base + "/top/sub");
        // Paths outside the root are ignored and the previous selection stays.
        tree.SetPath(base + "/other"); // outside: nothing changes
        EXPECT_EQ(tree.Path(), base + "/top/sub");
        tree.SetPath(base + "/top");
        // The root itself comes back with its trailing delimiter, the same form as the top item's
        // NodePath.
        EXPECT_EQ(tree.Path(), base + "/top/");
        // An empty root returns to the usual top level, with "/" last as after LoadRoots.
        tree.SetRoot("");
        EXPECT_GE(tree.topLevelItemCount(), 1);
        EXPECT_EQ(tree.topLevelItem(tree.topLevelItemCount() - 1)->text(0), "/");
    }

    // Folders whose names would read as other names when drawn raw: a direction override after
    // Arabic letters, a line feed, an invisible space with a tab, and bytes that are no UTF-8.
    const std::vector<std::string> kOddNames
        = { "\u0645\u062C\u0644\u062F_folder\u202Eabc", "new\nline", "zero\u200Bwidth\ttab", "odd\xff\xfe" };

    // folder is declared before base, so it is built first and base can read its path; with the
    // members in the other order base would read an unbuilt folder.
    struct TOddFolders
    {
        testing::TTempFolder folder;
        std::string base = folder.path().string();
        TOddFolders()
        {
            for (const std::string& name : kOddNames)
                MakeDirs(base + "/" + name);
        }
    };

    // Matches by full path, not by the shown text, because for these names the text differs from
    // the name.
    QTreeWidgetItem* ChildNamed(QTreeWidgetItem* parent, const std::string& path)
    {
        for (int k = 0; k < parent->childCount(); ++k)
            if (TDirTreeView::NodePath(parent->child(k)) == path)
                return parent->child(k);
        return nullptr;
    }

    // Each folder is drawn with its name written out (its bytes that are no UTF-8 among what is
    // written out) and reads as written in both directions; the path it stands for stays bare, and
    // typing finds a node by its bare name.
    TEST(DirTreeView, NamesAreDrawnWrittenOutAndPathsStayBare)
    {
        const TOddFolders f;
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
            TDirTreeView tree;
            tree.setLayoutDirection(direction);
            // The size fixes the viewport that the text recorder below copies for each name.
            tree.resize(700, 300);
            tree.SetRoot(f.base);
            tree.show();
            QTreeWidgetItem* top = tree.topLevelItem(0);
            ASSERT_NE(top, nullptr);
            ASSERT_EQ(top->childCount(), int(kOddNames.size()));
            // Handles the pending show and layout events, so the items have their final rectangles
            // before the viewport is rendered.
            QApplication::processEvents();
            for (const std::string& name : kOddNames) {
                // Hex form of the name, so a failure names even an unprintable folder readably.
                SCOPED_TRACE(testing::Hex(name));
                QTreeWidgetItem* node = ChildNamed(top, f.base + "/" + name);
                ASSERT_NE(node, nullptr);
                const QModelIndex index = tree.indexFromItem(node);
                // The delegate is looked up per index; the cast yields null if another delegate
                // draws this cell.
                auto* delegate = dynamic_cast<TShownNameDelegate*>(tree.itemDelegateForIndex(index));
                ASSERT_NE(delegate, nullptr);
                EXPECT_EQ(delegate->ShownText(index), QString::fromStdString(ShownName(name)));
                testing::TTextRecorder recorder(tree.viewport()->width(), tree.viewport()->height());
                tree.viewport()->render(&recorder);
                // The drawn text inside the item's rectangle, in visual order, must equal the
                // control-escaped name laid out as written in the tree font, in both layout
                // directions.
                EXPECT_EQ(recorder.VisualText(tree.visualItemRect(node)),
                    testing::TTextRecorder::AsWritten(
                        QString::fromStdString(EscapeControlCharacters(name)), tree.font()));
                // Making the node current selects it, and Path gives back the raw bytes, line feed
                // and invalid bytes included.
                tree.setCurrentItem(node);
                EXPECT_EQ(tree.Path(), f.base + "/" + name);
            }
            // Cleared first so Path shows only what the search picked; of the four names only
            // "new\nline" starts with "new".
            tree.clearSelection();
            tree.setFocus();
            tree.keyboardSearch(QStringLiteral("new"));
            EXPECT_EQ(tree.Path(), f.base + "/new\nline");
        }
    }

    TEST(DirTreeView, ScreenshotsOfNamesWrittenOut)
    {
        const TOddFolders f;
        // The callback builds the tree inside the host for each language; the layout and tree are
        // parented to the host, which deletes them.
        testing::ScreenshotsInEachLanguage("dirtree_written_out", 360, 180, [&](QWidget& host, LanguageId) {
            auto* layout = new QVBoxLayout(&host);
            auto* tree = new TDirTreeView(&host);
            layout->addWidget(tree);
            tree->SetRoot(f.base);
            // Selects the first odd name, the one with Arabic letters and the direction override,
            // so the screenshot shows it highlighted.
            tree->SetPath(f.base + "/" + kOddNames[0]);
        });
    }

} // namespace
} // namespace rs
