// The list's file choosers (add files, import and export a file list) opened as the program opens
// them, over a folder whose names carry a direction override, a line feed, a tab and an invisible
// space, in English and Arabic: what their views and "Look in" box draw, read as the eye reads it,
// and that the list takes the bare paths; with screenshots in English, German and Arabic.
#include "filelist/widgets/FileListViewSpr.h"

#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/DrawnText.h"
#include "foundation/KVLFileChooser.h"
#include "localisation/SprResGlobal.h"
#include "platform/Utf8.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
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

    QFileSystemModel* ModelOf(TFileChooser& chooser)
    {
        auto* tree = chooser.findChild<QTreeView*>(QStringLiteral("treeView"));
        return tree ? qobject_cast<QFileSystemModel*>(tree->model()) : nullptr;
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
            const QModelIndex index = model->index(Q(f.Path(name)));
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
                    tree->selectionModel()->select(model->index(Q(f.Path(kOverride))),
                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                    tree->selectionModel()->select(
                        model->index(Q(f.Path(kLineFeed))), QItemSelectionModel::Select | QItemSelectionModel::Rows);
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
        for (const testing::TScreenshotLanguage& language : testing::kScreenshotLanguages) {
            if (language.Language != kLanguageIdEN && language.Language != kLanguageIdDE
                && language.Language != kLanguageIdAR)
                continue;
            SetSprLanguage(language.Language);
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
                    tree->selectionModel()->select(model->index(Q(f.Path(kOverride))),
                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                    testing::SaveScreenshot(chooser, std::string("file_chooser_add_files_") + language.Suffix);
                });
        }
        SetSprLanguage(kLanguageIdEN);
    }

} // namespace
} // namespace rs
