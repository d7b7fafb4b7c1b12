// The list's file choosers (add files, import and export a file list) opened as the program opens
// them, over a folder whose names carry a direction override, a line feed, a tab and an invisible
// space, in English and Arabic: what their views and "Look in" box draw, read as the eye reads it,
// and that the list takes the bare paths; with screenshots in English, German and Arabic.
#include "filelist/widgets/FileListViewSpr.h"

#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/DrawnText.h"
#include "foundation/KVLFileChooser.h"
#include "localisation/SprResGlobal.h"
#include "platform/ToolkitTranslations.h"
#include "platform/Utf8.h"
#include "testsupport/TestSupport.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace rs {
namespace {

    const std::string kOverride = "bidi\u202Etxt.exe";
    const std::string kLineFeed = "new\nline.txt";
    const std::string kInvisible = "zero\u200Bwidth\ttab.txt";
    const std::string kArabicFolder = "\u0645\u062C\u0644\u062F_folder\u202Eabc";

    QString Q(const std::string& text) { return QString::fromStdString(text); }

    struct TNamesFolder
    {
        testing::TTempFolder temp;
        std::string folder = temp / kArabicFolder;
        TNamesFolder()
        {
            std::filesystem::create_directory(folder);
            for (const std::string& name : { kOverride, kLineFeed, kInvisible })
                testing::WriteBytes(folder + "/" + name, "text\n");
        }
        [[nodiscard]] std::string Path(const std::string& name) const { return folder + "/" + name; }
    };

    // Runs the action on the chooser that the command opens; the action closes it.
    template <class TCommand> void OnChooser(TCommand command, std::function<void(TFileChooser&)> action)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* chooser = dynamic_cast<TFileChooser*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr) << "the command opened no file chooser";
            seen = true;
            action(*chooser);
            if (chooser->isVisible())
                chooser->reject();
        });
        command();
        EXPECT_TRUE(seen);
    }

    // The program sets the application's direction with its language; a chooser, a window of its own,
    // takes it from there.
    class TDirection
    {
    public:
        explicit TDirection(Qt::LayoutDirection direction) { QGuiApplication::setLayoutDirection(direction); }
        ~TDirection() { QGuiApplication::setLayoutDirection(m_previous); }
        TDirection(const TDirection&) = delete;
        TDirection& operator=(const TDirection&) = delete;

    private:
        Qt::LayoutDirection m_previous = QGuiApplication::layoutDirection();
    };

    // The views show the toolkit's file system model through the chooser's own model, which adds the
    // names that are no UTF-8.
    QAbstractProxyModel* ViewModelOf(TFileChooser& chooser)
    {
        auto* tree = chooser.findChild<QTreeView*>(QStringLiteral("treeView"));
        return tree ? qobject_cast<QAbstractProxyModel*>(tree->model()) : nullptr;
    }

    QFileSystemModel* ModelOf(TFileChooser& chooser)
    {
        QAbstractProxyModel* view = ViewModelOf(chooser);
        return view ? qobject_cast<QFileSystemModel*>(view->sourceModel()) : nullptr;
    }

    bool WaitForRows(TFileChooser& chooser, const std::string& folder, int rows)
    {
        QFileSystemModel* model = ModelOf(chooser);
        return model && QTest::qWaitFor([&] { return model->rowCount(model->index(Q(folder))) == rows; }, 10000);
    }

    // What the eye reads in a widget's area from the left, as it is drawn.
    QString ReadDrawn(QWidget& widget, const QRect& area)
    {
        testing::TTextRecorder recorder(widget.width(), widget.height());
        widget.render(&recorder);
        return recorder.VisualText(area);
    }

    // Each name in the chooser's detail view and the folder in its "Look in" box read as written,
    // written out, in the chooser's reading direction.
    void ExpectNamesReadAsWritten(TFileChooser& chooser, const TNamesFolder& f)
    {
        chooser.resize(900, 500);
        ASSERT_TRUE(WaitForRows(chooser, f.folder, 3));
        auto* tree = chooser.findChild<QTreeView*>(QStringLiteral("treeView"));
        auto* lookIn = chooser.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
        ASSERT_TRUE(tree && lookIn);
        tree->header()->resizeSection(0, 420);
        QApplication::processEvents();
        QFileSystemModel* model = ModelOf(chooser);
        for (const std::string& name : { kOverride, kLineFeed, kInvisible }) {
            SCOPED_TRACE(testing::Hex(name));
            const QModelIndex index = ViewModelOf(chooser)->mapFromSource(model->index(Q(f.Path(name))));
            ASSERT_TRUE(index.isValid());
            const QString drawn = ReadDrawn(*tree->viewport(), tree->visualRect(index));
            EXPECT_EQ(drawn, testing::TTextRecorder::AsWritten(Q(EscapeControlCharacters(name)), tree->font()))
                << drawn.toStdString();
            // The toolkit's own size text ("5 bytes") keeps its order too.
            const QModelIndex size = index.siblingAtColumn(1);
            EXPECT_EQ(ReadDrawn(*tree->viewport(), tree->visualRect(size)),
                testing::TTextRecorder::AsWritten(size.data().toString(), tree->font()));
        }
        const QString folder = lookIn->currentText();
        ASSERT_TRUE(folder.endsWith(Q(kArabicFolder)));
        const QString drawn = ReadDrawn(*lookIn, lookIn->rect());
        EXPECT_EQ(
            drawn, testing::TTextRecorder::AsWritten(Q(EscapeControlCharacters(folder.toStdString())), lookIn->font()))
            << drawn.toStdString();
        EXPECT_TRUE(drawn.startsWith(u'/')) << drawn.toStdString();
    }

    TEST(FileListChoosers, AddFilesShowsNamesAsWrittenAndAddsTheBarePaths)
    {
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            SCOPED_TRACE(direction == Qt::LeftToRight ? "English" : "Arabic");
            SetSprLanguage(direction == Qt::LeftToRight ? kLanguageIdEN : kLanguageIdAR);
            const TNamesFolder f;
            TFileListViewSpr list;
            list.SetLanguage();
            const TDirection shown(direction);
            list.LastFolder = f.folder;
            OnChooser([&] { list.AddFilesWithDialog(); },
                [&](TFileChooser& chooser) {
                    EXPECT_EQ(chooser.layoutDirection(), direction);
                    ExpectNamesReadAsWritten(chooser, f);
                    auto* tree = chooser.findChild<QTreeView*>(QStringLiteral("treeView"));
                    QFileSystemModel* model = ModelOf(chooser);
                    QAbstractProxyModel* view = ViewModelOf(chooser);
                    tree->selectionModel()->select(view->mapFromSource(model->index(Q(f.Path(kOverride)))),
                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                    tree->selectionModel()->select(view->mapFromSource(model->index(Q(f.Path(kLineFeed)))),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
                    chooser.accept();
                });
            TStrArray added;
            for (int32_t k = 0; k < list.GetItemCount(); ++k)
                added.push_back(list.FileItems[size_t(k)].FilePath);
            std::sort(added.begin(), added.end());
            TStrArray expected { f.Path(kOverride), f.Path(kLineFeed) };
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(added, expected);
        }
        SetSprLanguage(kLanguageIdEN);
    }

    // Import and export open the same chooser, drawn the same way.
    TEST(FileListChoosers, ImportAndExportShowNamesAsWritten)
    {
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            SCOPED_TRACE(direction == Qt::LeftToRight ? "English" : "Arabic");
            const TNamesFolder f;
            TFileListViewSpr list;
            list.SetLanguage();
            const TDirection shown(direction);
            list.LastFolder = f.folder;
            for (const bool import : { true, false }) {
                SCOPED_TRACE(import ? "import" : "export");
                OnChooser(
                    [&] {
                        if (import)
                            list.ImportFileListWithDialog();
                        else
                            list.ExportFileListWithDialog();
                    },
                    [&](TFileChooser& chooser) {
                        // All files, so that the names show whatever type the chooser starts with.
                        chooser.selectNameFilter(chooser.nameFilters().constLast());
                        chooser.setNameFilter(QStringLiteral("*"));
                        ExpectNamesReadAsWritten(chooser, f);
                    });
            }
        }
    }

    TEST(FileListChoosers, ScreenshotsOfTheAddFilesChooser)
    {
        const TNamesFolder f;
        // Names that are no UTF-8 are listed too, written out.
        testing::WriteBytes(f.Path("a\xFF.txt"), "x\n");
        std::filesystem::create_directory(f.Path("dir\xFF"));
        for (const testing::TScreenshotLanguage& language : testing::kScreenshotLanguages) {
            if (language.Language != kLanguageIdEN && language.Language != kLanguageIdDE
                && language.Language != kLanguageIdAR)
                continue;
            SetSprLanguage(language.Language);
            // The toolkit's own labels, buttons, sizes and dates in the language, as the program
            // switches them with the interface language.
            (void)UseToolkitTranslations(language.Language == kLanguageIdEN ? "" : language.Suffix);
            TFileListViewSpr list;
            list.SetLanguage();
            const TDirection shown(language.Direction);
            list.LastFolder = f.folder;
            OnChooser([&] { list.AddFilesWithDialog(); },
                [&](TFileChooser& chooser) {
                    chooser.resize(760, 420);
                    ASSERT_TRUE(WaitForRows(chooser, f.folder, 3));
                    auto* tree = chooser.findChild<QTreeView*>(QStringLiteral("treeView"));
                    QFileSystemModel* model = ModelOf(chooser);
                    tree->setFocus();
                    tree->selectionModel()->select(
                        ViewModelOf(chooser)->mapFromSource(model->index(Q(f.Path(kOverride)))),
                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                    testing::SaveScreenshot(chooser, std::string("file_chooser_add_files_") + language.Suffix);
                });
        }
        (void)UseToolkitTranslations("");
        SetSprLanguage(kLanguageIdEN);
    }

    // The rows of the chooser's views whose names are no UTF-8, as they are drawn, each with whether it
    // can be picked.
    QStringList AddedRows(TFileChooser& chooser)
    {
        auto* tree = chooser.findChild<QTreeView*>(QStringLiteral("treeView"));
        QAbstractProxyModel* view = ViewModelOf(chooser);
        QStringList rows;
        const QModelIndex root = tree->rootIndex();
        for (int row = 0; row < view->rowCount(root); ++row) {
            const QModelIndex index = view->index(row, 0, root);
            if (view->mapToSource(index).isValid())
                continue;
            auto* delegate = dynamic_cast<TShownNameDelegate*>(tree->itemDelegateForIndex(index));
            rows << (delegate ? delegate->ShownText(index) : QStringLiteral("<raw>"))
                    + (index.flags() & Qt::ItemIsEnabled ? QString() : QStringLiteral(" (disabled)"));
        }
        return rows;
    }

    // "Add Files..." lists the files whose names are no UTF-8, which the toolkit's model leaves out,
    // each written out as its bytes, and adds them as themselves: by a selection and by a double
    // click. A folder of such a name is listed among them, first, as the toolkit lists its folders.
    TEST(FileListChoosers, AddFilesListsNamesThatAreNoUtf8AndAddsThemAsThemselves)
    {
        testing::TTempFolder temp;
        const std::string folder = temp.path().string();
        for (const char* name : { "a\xFF.txt", "a\xFE.txt", "b.txt", "c\xFF.bin" })
            testing::WriteBytes(folder + "/" + name, "x\n");
        std::filesystem::create_directory(folder + "/dir\xFF");
        TFileListViewSpr list;
        list.SetLanguage();
        list.LastFolder = folder;
        OnChooser([&] { list.AddFilesWithDialog(); },
            [&](TFileChooser& chooser) {
                // All files, so that c\xFF.bin is listed as well; then only text files, so that it is not.
                chooser.setNameFilter(QStringLiteral("All (*)"));
                ASSERT_TRUE(WaitForRows(chooser, folder, 1));
                EXPECT_EQ(AddedRows(chooser),
                    (QStringList { Q(ShownName("dir\xFF")), Q(ShownName("a\xFE.txt")), Q(ShownName("a\xFF.txt")),
                        Q(ShownName("c\xFF.bin")) }));
                chooser.setNameFilter(QStringLiteral("Text (*.txt)"));
                const QStringList texts { Q(ShownName("dir\xFF")), Q(ShownName("a\xFE.txt")),
                    Q(ShownName("a\xFF.txt")) };
                EXPECT_TRUE(QTest::qWaitFor([&] { return AddedRows(chooser) == texts; }, 10000));
                auto* tree = chooser.findChild<QTreeView*>(QStringLiteral("treeView"));
                QAbstractProxyModel* view = ViewModelOf(chooser);
                const QModelIndex root = tree->rootIndex();
                const int own = ModelOf(chooser)->rowCount(view->mapToSource(root));
                // The user selects in the list, which has the focus then.
                tree->setFocus();
                ASSERT_TRUE(QTest::qWaitFor([&] { return tree->hasFocus(); }));
                tree->selectionModel()->select(
                    view->index(own + 1, 0, root), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                tree->selectionModel()->select(
                    view->index(own + 2, 0, root), QItemSelectionModel::Select | QItemSelectionModel::Rows);
                auto* accept
                    = chooser.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Open);
                EXPECT_TRUE(accept->isEnabled());
                chooser.accept();
            });
        TStrArray added;
        for (int32_t k = 0; k < list.GetItemCount(); ++k)
            added.push_back(list.FileItems[size_t(k)].FilePath);
        EXPECT_EQ(added, (TStrArray { folder + "/a\xFE.txt", folder + "/a\xFF.txt" }));

        // A double click on such a file chooses it.
        TFileListViewSpr second;
        second.LastFolder = folder;
        OnChooser([&] { second.AddFilesWithDialog(); },
            [&](TFileChooser& chooser) {
                ASSERT_TRUE(WaitForRows(chooser, folder, 1));
                auto* tree = chooser.findChild<QTreeView*>(QStringLiteral("treeView"));
                QAbstractProxyModel* view = ViewModelOf(chooser);
                const QModelIndex root = tree->rootIndex();
                const int own = ModelOf(chooser)->rowCount(view->mapToSource(root));
                emit tree->activated(view->index(own + 2, 0, root));
            });
        ASSERT_EQ(second.GetItemCount(), 1);
        EXPECT_EQ(second.FileItems[0].FilePath, folder + "/a\xFF.txt");
    }

    // The row of the chooser's detail view, in the folder it shows, whose name is drawn so; invalid
    // where there is none.
    QModelIndex ShownRow(TFileChooser& chooser, const std::string& name)
    {
        auto* tree = chooser.findChild<QTreeView*>(QStringLiteral("treeView"));
        QAbstractProxyModel* view = ViewModelOf(chooser);
        const QModelIndex root = tree->rootIndex();
        for (int row = 0; row < view->rowCount(root); ++row) {
            const QModelIndex index = view->index(row, 0, root);
            auto* delegate = dynamic_cast<TShownNameDelegate*>(tree->itemDelegateForIndex(index));
            if (delegate && delegate->ShownText(index) == Q(ShownName(name)))
                return index;
        }
        return {};
    }

    // "Add Files..." enters a folder whose name is no UTF-8 by a double click, in English and Arabic:
    // its names show (written out where they are no UTF-8), the "Look in" box names it, and a file
    // picked there is added as its bytes.
    TEST(FileListChoosers, ScreenshotsOfTheAddFilesChooserInAFolderWhoseNameIsNoUtf8)
    {
        testing::TTempFolder temp;
        const std::string folder = temp.path().string();
        const std::string odd = folder + "/dir\xFF";
        std::filesystem::create_directory(odd);
        testing::WriteBytes(odd + "/inner.txt", "inner\n");
        testing::WriteBytes(odd + "/b\xFE.txt", "b\n");
        std::filesystem::create_directory(odd + "/sub");
        for (const testing::TScreenshotLanguage& language : testing::kScreenshotLanguages) {
            if (language.Language != kLanguageIdEN && language.Language != kLanguageIdAR)
                continue;
            SCOPED_TRACE(language.Suffix);
            SetSprLanguage(language.Language);
            (void)UseToolkitTranslations(language.Language == kLanguageIdEN ? "" : language.Suffix);
            TFileListViewSpr list;
            list.SetLanguage();
            const TDirection shown(language.Direction);
            list.LastFolder = folder;
            OnChooser([&] { list.AddFilesWithDialog(); },
                [&](TFileChooser& chooser) {
                    chooser.resize(760, 420);
                    auto* tree = chooser.findChild<QTreeView*>(QStringLiteral("treeView"));
                    auto* lookIn = chooser.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
                    ASSERT_TRUE(tree && lookIn);
                    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownRow(chooser, "dir\xFF").isValid(); }, 10000));
                    emit tree->activated(ShownRow(chooser, "dir\xFF"));
                    const QModelIndex inner = ShownRow(chooser, "inner.txt");
                    ASSERT_TRUE(inner.isValid());
                    EXPECT_TRUE(ShownRow(chooser, "b\xFE.txt").isValid());
                    EXPECT_TRUE(ShownRow(chooser, "sub").isValid());
                    EXPECT_EQ(ReadDrawn(*lookIn, lookIn->rect()),
                        testing::TTextRecorder::AsWritten(Q(EscapeControlCharacters(odd)), lookIn->font()));
                    tree->setFocus();
                    tree->selectionModel()->select(
                        inner, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                    testing::SaveScreenshot(chooser, std::string("file_chooser_odd_folder_") + language.Suffix);
                    chooser.accept();
                });
            ASSERT_EQ(list.GetItemCount(), 1);
            EXPECT_EQ(list.FileItems[0].FilePath, odd + "/inner.txt");
        }
        (void)UseToolkitTranslations("");
        SetSprLanguage(kLanguageIdEN);
    }

} // namespace
} // namespace rs
