// The file list's popup menu, keys (Tab leaving the list among them), clicks and dialog commands on
// the real view, its texts in the program's languages, header captions and dialog texts shown whole in
// every interface language, and screenshots of the open menu, the header, the filter and columns
// dialogs and the Arabic list with mixed names.
#include "filelist/widgets/FileListViewSpr.h"

#include "config/KVLDocINI.h"
#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/DrawnText.h"
#include "filelist/FileListLineReader.h"
#include "filelist/FileListViewLanguage.h"
#include "filelist/widgets/tests/InterfaceLanguages.h"
#include "foundation/KVLGraphics.h"
#include "localisation/SprIds.h"
#include "localisation/SprResGlobal.h"
#include "platform/DialogService.h"
#include "platform/FileErrors.h"
#include "platform/MainThreadCalls.h"
#include "platform/ShellInfo.h"
#include "platform/Utf8.h"
#include "testsupport/TestSupport.h"

#include "controls/VirtualListView.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <tuple>

namespace rs {
namespace {

    // The tests read captions and filters in English whichever test ran before them, and the
    // language tests leave English behind them, so English is loaded once before any test runs.
    class TEnglishTexts : public ::testing::Environment
    {
    public:
        void SetUp() override { SetSprLanguage(kLanguageIdEN); }
    };
    [[maybe_unused]] ::testing::Environment* const kEnglishTexts
        = ::testing::AddGlobalTestEnvironment(new TEnglishTexts);

    void Fill(TFileListView& list, const std::vector<int32_t>& statuses)
    {
        for (size_t k = 0; k < statuses.size(); ++k) {
            TFileListViewItem item;
            item.FileName = "f" + std::to_string(k) + ".txt";
            item.FilePath = "/data/" + item.FileName;
            item.Status = statuses[k];
            item.ID = int32_t(k);
            list.AppendItem(std::move(item));
        }
        list.RefreshItemCount();
    }

    std::vector<int32_t> VisibleIds(const TFileListView& list)
    {
        std::vector<int32_t> ids;
        for (QAction* action : list.StandardPopUp()->actions())
            if (action->isVisible())
                ids.push_back(action->data().toInt());
        return ids;
    }

    TStrArray Paths(const TFileListView& list)
    {
        TStrArray paths;
        for (const TFileListViewItem& item : list.FileItems)
            paths.push_back(item.FilePath);
        return paths;
    }

    void Press(TFileListView& list, int key, Qt::KeyboardModifiers mods)
    {
        QKeyEvent event(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(&list, &event);
    }

    TEST(FileListViewPopUp, MenuShowsWhatTheListStateAllows)
    {
        TFileListViewSpr list;
        list.SetShowStandardPopUpMenu(true);
        list.AllowColumnCustomization = true;
        ASSERT_NE(list.StandardPopUp(), nullptr);
        list.PopUpMenuPopup();
        EXPECT_EQ(VisibleIds(list), (std::vector<int32_t> { 11, 12, 17, 14, 17, 15, 16 }));

        Fill(list, { 1, 8, 8 });
        list.SelectRow(1, true);
        list.SearchRunning = true;
        list.PopUpMenuPopup();
        for (const int32_t id : VisibleIds(list))
            EXPECT_TRUE(id != 11 && id != 12 && id != 14 && id != 15 && id != 16) << id;
        list.SearchRunning = false;

        list.SetShowStandardPopUpMenu(false);
        EXPECT_EQ(list.StandardPopUp(), nullptr);
    }

    TEST(FileListViewPopUp, StatusChildrenRemoveByTheirStatus)
    {
        TFileListViewSpr list;
        list.SetShowStandardPopUpMenu(true);
        Fill(list, { 1, 8, 1 });
        list.PopUpMenuClick(flpRemoveWithOtherStatus, 1);
        EXPECT_EQ(Paths(list), (TStrArray { "/data/f0.txt", "/data/f2.txt" }));
        list.PopUpMenuClick(flpRemoveWithStatus, 1);
        EXPECT_TRUE(list.FileItems.empty());
    }

    TEST(FileListViewKeys, DeleteAndCtrlAFollowTheModifiers)
    {
        struct TCase
        {
            Qt::KeyboardModifiers mods;
            TStrArray left;
        };
        const std::vector<TCase> cases = {
            { Qt::NoModifier, { "/data/f1.txt" } },
            { Qt::ShiftModifier, { "/data/f0.txt", "/data/f2.txt" } },
            { Qt::ControlModifier, {} },
            { Qt::ControlModifier | Qt::ShiftModifier, { "/data/f1.txt" } },
        };
        for (const TCase& c : cases) {
            TFileListViewSpr list;
            Fill(list, { 0, 0, 0 });
            list.SelectRow(0, true);
            list.SelectRow(2, true);
            Press(list, Qt::Key_Delete, c.mods);
            EXPECT_EQ(Paths(list), c.left) << int(c.mods);
        }
        TFileListViewSpr list;
        Fill(list, { 0, 0, 0 });
        Press(list, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(list.GetSelectedRowCount(), 3);
    }

    // From the keyboard the menu opens at the current item, below its leading edge, in either
    // writing direction: Shift+F10 as the Menu key does (which reaches the list as a context-menu
    // event of the keyboard, wherever the platform puts it).
    TEST(FileListViewKeys, ShiftF10AndTheMenuKeyOpenTheMenuAtTheCurrentItem)
    {
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft })
            for (const bool menuKey : { false, true }) {
                SCOPED_TRACE(std::to_string(int(direction)) + (menuKey ? " menu key" : " shift+f10"));
                TFileListViewSpr list;
                list.setLayoutDirection(direction);
                list.SetShowStandardPopUpMenu(true);
                list.resize(400, 300);
                Fill(list, { 0, 0, 0, 0, 0 });
                list.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
                list.setCurrentIndex(list.model()->index(3, 0));
                const QRect item = list.visualRect(list.currentIndex());
                const QPoint expected = list.viewport()->mapToGlobal(
                    QPoint(direction == Qt::RightToLeft ? item.right() : item.left(), item.bottom()));
                QRect opened;
                QTimer::singleShot(0, [&opened] {
                    if (QWidget* popup = QApplication::activePopupWidget()) {
                        opened = popup->geometry();
                        popup->close();
                    }
                });
                if (menuKey) {
                    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), QPoint(1, 1));
                    QApplication::sendEvent(&list, &event);
                } else {
                    QTest::keyClick(&list, Qt::Key_F10, Qt::ShiftModifier);
                }
                ASSERT_TRUE(opened.isValid()) << "no menu opened";
                // The menu hangs from the point: its leading top corner lies there.
                const QPoint corner = direction == Qt::RightToLeft ? opened.topRight() : opened.topLeft();
                EXPECT_LE((corner - expected).manhattanLength(), 2)
                    << corner.x() << "," << corner.y() << " for " << expected.x() << "," << expected.y();
            }
    }

    // A cut path's tooltip in a right-to-left list shows the whole path as the cell does: written
    // out and as a left-to-right isolate.
    TEST(FileListViewMouse, ACutPathsTooltipReadsAsWrittenInARightToLeftList)
    {
        TFileListViewSpr list;
        list.setLayoutDirection(Qt::RightToLeft);
        const int32_t column = list.AddColumn(flvColPath, true, 60);
        TFileListViewItem item;
        item.FileName = "bidi\u202Etxt.exe";
        item.FilePath = "/data/rtl/abc_123_\u0639\u0631\u0628\u064a/" + item.FileName;
        list.AppendItem(std::move(item));
        list.RefreshItemCount();
        list.resize(400, 200);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        const QModelIndex cell = list.model()->index(0, column);
        QToolTip::hideText();
        const QPoint point = list.visualRect(cell).center();
        QHelpEvent help(QEvent::ToolTip, point, list.viewport()->mapToGlobal(point));
        QApplication::sendEvent(list.viewport(), &help);
        ASSERT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(),
            QStringLiteral("\u2066/data/rtl/abc_123_\u0639\u0631\u0628\u064a/bidi\\xe2\\x80\\xaetxt.exe\u2069"));
        QToolTip::hideText();
    }

    // A name cut in its cell only because its written-out form is longer, and a long name: shown in
    // a name column just wide enough for the first one's bare text. Gives the column.
    const std::string kTurnedName = "invoice\u202Efdp.txt";
    const std::string kLongName = std::string(236, 'n') + ".txt";
    int32_t ShowCutNames(TFileListViewSpr& list, Qt::LayoutDirection direction, QSize size)
    {
        list.setLayoutDirection(direction);
        const int width = QFontMetrics(list.font()).horizontalAdvance(QString::fromStdString(kTurnedName)) + 20;
        const int32_t column = list.AddColumn(flvColName, true, width);
        for (const std::string& name : { kTurnedName, kLongName }) {
            TFileListViewItem item;
            item.FileName = name;
            item.FilePath = "/data/" + name;
            list.AppendItem(std::move(item));
        }
        list.RefreshItemCount();
        list.resize(size);
        list.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
        return column;
    }

    // The tip the cell shows on a request for it; empty when it shows none.
    QString TipAt(TFileListViewSpr& list, int row, int32_t column)
    {
        QToolTip::showText(QPoint(), QString());
        const QPoint point = list.visualRect(list.model()->index(row, column)).center();
        QHelpEvent help(QEvent::ToolTip, point, list.viewport()->mapToGlobal(point));
        QApplication::sendEvent(list.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    // The cut names get their tips, and the tip of a long name stays within the screen: its lines,
    // each a left-to-right isolate no wider than half the screen, together are the name written out.
    // In both directions.
    TEST(FileListViewMouse, ACutNamesTooltipStaysWithinTheScreenAndShowsTheWholeName)
    {
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
            TFileListViewSpr list;
            const int32_t column = ShowCutNames(list, direction, QSize(600, 200));
            const QFontMetrics metrics(list.font());
            ASSERT_GT(metrics.horizontalAdvance(QString::fromStdString(EscapeControlCharacters(kTurnedName))),
                list.columnWidth(column) + 20);
            EXPECT_EQ(TipAt(list, 0, column).toStdString(), ShownName(kTurnedName));
            const QStringList lines = TipAt(list, 1, column).split(QLatin1Char('\n'));
            ASSERT_GT(lines.size(), 1);
            QString whole;
            for (const QString& line : lines) {
                EXPECT_TRUE(line.startsWith(QChar(0x2066)) && line.endsWith(QChar(0x2069)));
                EXPECT_LE(QFontMetrics(QToolTip::font()).horizontalAdvance(line),
                    list.screen()->availableGeometry().width() / 2);
                whole += line.mid(1, line.size() - 2);
            }
            EXPECT_EQ(whole.toStdString(), kLongName);
            QToolTip::hideText();
        }
    }

    // The list with the name cut by its written-out form, and the tips of both names, in both
    // directions.
    TEST(FileListViewMouse, ScreenshotsOfCutNamesAndTheirTips)
    {
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            const std::string suffix = direction == Qt::LeftToRight ? "en" : "ar";
            QApplication::setLayoutDirection(direction);
            TFileListViewSpr list;
            const int32_t column = ShowCutNames(list, direction, QSize(400, 120));
            testing::SaveScreenshot(list, "filelist_cut_names_" + suffix);
            for (const int row : { 0, 1 }) {
                (void)TipAt(list, row, column);
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (widget->objectName() == QStringLiteral("qtooltip_label") && widget->isVisible())
                        testing::SaveScreenshot(
                            *widget, std::string("filelist_name_tip_") + (row == 0 ? "turned_" : "long_") + suffix);
            }
            QToolTip::hideText();
        }
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    TEST(FileListViewKeys, SelectAllAndDeleteGoOnToTheWindow)
    {
        // A window part that notes every key other than a modifier key that reaches it.
        class TKeyRecorder : public QWidget
        {
        public:
            std::vector<int> Keys;

        protected:
            void keyPressEvent(QKeyEvent* event) override
            {
                if (event->key() != Qt::Key_Control)
                    Keys.push_back(event->key());
            }
        };
        for (const bool allowDelete : { false, true }) {
            TKeyRecorder window;
            auto* list = new TFileListViewSpr(&window);
            list->AllowDelKey = allowDelete;
            Fill(*list, { 0, 0, 0 });
            window.show();
            QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
            EXPECT_EQ(list->GetSelectedRowCount(), 3);
            QTest::keyClick(list, Qt::Key_Delete);
            EXPECT_EQ(list->FileItems.size(), allowDelete ? 0U : 3U);
            EXPECT_EQ(window.Keys, (std::vector<int> { Qt::Key_A, Qt::Key_Delete })) << allowDelete;
        }
    }

    // Tab, Shift+Tab and their Ctrl forms move the focus out of a list with rows and columns to the
    // window's next or previous control, never from cell to cell; the file list and the table
    // control share the view.
    TEST(FileListViewKeys, TabLeavesTheListForTheNextControlAndShiftTabForThePrevious)
    {
        const std::function<QAbstractItemView*(QWidget&)> makers[] = {
            [](QWidget& window) -> QAbstractItemView* {
                auto* list = new TFileListViewSpr(&window);
                Fill(*list, { 0, 0, 0 });
                return list;
            },
            [](QWidget& window) -> QAbstractItemView* {
                auto* table = new TVirtualListView(&window);
                table->AddColumn(vlvColCustomStr, 0, "A", 80, 0, taLeftJustify, vlvEditText, vlvFormatDefault, {});
                table->AddColumn(vlvColCustomStr, 1, "B", 80, 0, taLeftJustify, vlvEditText, vlvFormatDefault, {});
                for (int32_t row = 0; row < 3; ++row)
                    table->AddRowWithCells(row, false, { "a", "b" }, {});
                return table;
            },
        };
        for (const auto& make : makers) {
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            auto* before = new QLineEdit(&window);
            layout->addWidget(before);
            QAbstractItemView* list = make(window);
            layout->addWidget(list);
            auto* after = new QPushButton("after", &window);
            layout->addWidget(after);
            window.show();
            QApplication::setActiveWindow(&window);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            list->setFocus();
            list->setCurrentIndex(list->model()->index(0, 0));
            const struct
            {
                int key;
                Qt::KeyboardModifiers mods;
                QWidget* target;
            } cases[] = {
                { Qt::Key_Tab, Qt::NoModifier, after },
                { Qt::Key_Backtab, Qt::ShiftModifier, before },
                { Qt::Key_Tab, Qt::ControlModifier, after },
                { Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, before },
            };
            for (const auto& c : cases) {
                list->setFocus();
                ASSERT_TRUE(list->hasFocus());
                QTest::keyClick(list, Qt::Key(c.key), c.mods);
                EXPECT_EQ(QApplication::focusWidget(), c.target) << c.key << " " << int(c.mods);
                EXPECT_EQ(list->currentIndex(), list->model()->index(0, 0));
            }
            // Shift+Tab from the next control comes back into the list.
            after->setFocus();
            QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(QApplication::focusWidget(), list);
        }
    }

    TEST(FileListViewMouse, CheckZoneTogglesOnLeftButtonOnlyAndMirrors)
    {
        struct TCase
        {
            int fromLeadingEdge;
            Qt::LayoutDirection direction;
            Qt::MouseButton button;
            bool toggles;
        };
        const std::vector<TCase> cases = {
            { 17, Qt::LeftToRight, Qt::LeftButton, true },
            { 18, Qt::LeftToRight, Qt::LeftButton, false },
            { 17, Qt::RightToLeft, Qt::LeftButton, true },
            { 17, Qt::LeftToRight, Qt::RightButton, false },
        };
        for (const TCase& c : cases) {
            TFileListViewSpr list;
            list.setLayoutDirection(c.direction);
            list.resize(400, 200);
            list.SetCheckboxes(true);
            Fill(list, { 0 });
            list.show();
            QApplication::processEvents();
            const QRect cell = list.visualRect(list.Model().index(0, 0));
            const int x
                = c.direction == Qt::LeftToRight ? cell.left() + c.fromLeadingEdge : cell.right() - c.fromLeadingEdge;
            const QPointF point(x, cell.center().y());
            QMouseEvent press(QEvent::MouseButtonPress, point, list.viewport()->mapToGlobal(point), c.button, c.button,
                Qt::NoModifier);
            QApplication::sendEvent(list.viewport(), &press);
            EXPECT_EQ(list.FileItems[0].Checked, c.toggles) << c.fromLeadingEdge << " " << int(c.direction);
        }
    }

    // The opener is handed each file by its file URL, made from the name's own bytes: a name that is no
    // UTF-8 reaches it as that very file, not as one with replacement characters.
    TEST(FileListViewMouse, DoubleClickOpensExistingFileByItsBytesAndReportsTheItem)
    {
        testing::TTempFolder folder;
        const std::string base = folder.path().string();
        const std::string path = base + "/a\xff.txt";
        testing::WriteBytes(path, "x");
        TFileListViewSpr list;
        TFileListViewItem item;
        item.FilePath = path;
        item.FileName = "a\xff.txt";
        item.ID = 7;
        list.AppendItem(item);
        item.FilePath = base + "/gone.txt";
        list.AppendItem(item);
        list.RefreshItemCount();
        TStrArray opened;
        TScopedDesktopOpener opener([&](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        std::vector<int32_t> reported;
        list.OnDblClickItem = [&](TFileListViewCore*, int32_t, int32_t index, int32_t, const std::string&) {
            reported.push_back(index);
        };
        for (const int32_t row : { 0, 1 }) {
            list.ClearRowSelection();
            list.SelectRow(row, true);
            QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                Qt::NoModifier);
            QApplication::sendEvent(list.viewport(), &dbl);
        }
        EXPECT_EQ(opened, (TStrArray { FileUrlOfPath(base) + "/a%FF.txt" }));
        EXPECT_EQ(reported, (std::vector<int32_t> { 0, 1 }));

        list.SelectRow(0, true);
        list.SelectRow(1, true);
        opened.clear();
        list.OpenContainingFolders();
        EXPECT_EQ(opened, (TStrArray { FileUrlOfPath(base) }));
    }

    // Without an application to open a file, "Open", "Open Containing Folder" and a double click say
    // so, naming the file written out, as batch mode names it; those that opened are not named.
    TEST(FileListViewMouse, OpenWithoutAnOpenerNamesTheFilesNotOpened)
    {
        testing::TTempFolder folder;
        const std::string base = folder.path().string();
        TFileListViewSpr list;
        for (const std::string name : { "a\xff.txt", "b.txt" }) {
            testing::WriteBytes(base + "/" + name, "x");
            TFileListViewItem item;
            item.FilePath = base + "/" + name;
            item.FileName = name;
            list.AppendItem(item);
        }
        list.RefreshItemCount();
        testing::TAnsweringDialogs dialogs;
        TScopedDialogService scoped(dialogs);
        // Only b.txt finds an application.
        TScopedDesktopOpener opener([](const std::string& url) { return url.ends_with("/b.txt"); });
        list.SelectRow(0, true);
        list.SelectRow(1, true);
        list.OpenSelectedFiles();
        ASSERT_EQ(dialogs.Requests.size(), 1U);
        EXPECT_EQ(dialogs.Requests[0].Message,
            "\"" + ShownName(base + "/a\xff.txt") + "\": not opened (no application could open it)");

        list.ClearRowSelection();
        list.SelectRow(1, true);
        list.OpenSelectedFiles();
        EXPECT_EQ(dialogs.Requests.size(), 1U) << "a file that opened is not named";

        // A double click on the file no application takes says so too.
        list.ClearRowSelection();
        list.SelectRow(0, true);
        QMouseEvent dbl(
            QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &dbl);
        EXPECT_EQ(dialogs.Requests.size(), 2U);
    }

    TEST(FileListViewDialogs, FilterPairsBecomeQtFilters)
    {
        EXPECT_EQ(QtFileDialogFilter("Text Files (*.txt;*.csv)|*.txt;*.csv|All Files|*.*"),
            "Text Files (*.txt *.csv);;All Files (*)");
        EXPECT_EQ(QtFileDialogFilter("File List|*.filelist"), "File List (*.filelist)");
        EXPECT_EQ(QtFileDialogFilter(""), "");
    }

    TEST(FileListViewDialogs, AddAndImportTakeTheChosenFiles)
    {
        testing::TTempFolder folder;
        const std::string a = folder.path().string() + "/a.txt";
        const std::string b = folder.path().string() + "/b.txt";
        testing::WriteBytes(a, "x");
        testing::WriteBytes(b, "y");
        testing::WriteBytes(folder.path().string() + "/list.filelist", a + "\n" + b + "\n");
        testing::TAnsweringDialogs dialogs;
        TScopedDialogService scoped(dialogs);
        TFileListViewSpr list;
        list.SetLanguage();
        dialogs.Answer.ModalResult = mrOK;
        dialogs.Answer.Texts = { a };
        dialogs.Answer.Text = a;
        list.AddFilesWithDialog();
        EXPECT_EQ(Paths(list), (TStrArray { a }));
        EXPECT_EQ(list.LastFolder, folder.path().string());
        list.RemoveAll();

        dialogs.Answer.Texts = { folder.path().string() + "/list.filelist" };
        list.ImportFileListWithDialog();
        EXPECT_EQ(Paths(list), (TStrArray { a, b }));
        ASSERT_EQ(dialogs.Requests.size(), 2U);
        EXPECT_EQ(dialogs.Requests[1].Items, (TStrArray { "File Lists|*.filelist|Text Files|*.txt|All Files|*.*" }));

        dialogs.Answer.ModalResult = mrCancel;
        list.RemoveAll();
        list.AddFilesWithDialog();
        EXPECT_TRUE(list.FileItems.empty());
    }

    TEST(FileListViewDialogs, ExportWritesTheListAndAFailedExportIsReported)
    {
        testing::TTempFolder folder;
        const std::string a = folder.path().string() + "/a.txt";
        testing::WriteBytes(a, "x");
        testing::TAnsweringDialogs dialogs;
        TScopedDialogService scoped(dialogs);
        TFileListViewSpr list;
        list.SetLanguage();
        list.AddStrings({ a }, true);
        dialogs.Answer.ModalResult = mrOK;
        const std::string target = folder.path().string() + "/out.filelist";
        dialogs.Answer.Texts = { target };
        list.ExportFileListWithDialog();
        EXPECT_EQ(testing::ReadBytes(target), a + "\r\n");
        ASSERT_EQ(dialogs.Requests.size(), 1U);

        // A target in a missing folder is not written, and the user is told so, naming the file.
        const std::string missing = folder.path().string() + "/missing/out.filelist";
        dialogs.Answer.Texts = { missing };
        list.ExportFileListWithDialog();
        ASSERT_EQ(dialogs.Requests.size(), 3U);
        EXPECT_NE(dialogs.Requests[2].Message.find(missing), std::string::npos);
        EXPECT_NE(dialogs.Requests[2].Message.find(list.StatusTexts[10]), std::string::npos);
    }

    TEST(FileListViewDialogs, ExportProposesAFileListAndGivesANameTheChosenTypesExtension)
    {
        testing::TTempFolder folder;
        const std::string a = folder.path().string() + "/a.txt";
        testing::WriteBytes(a, "x");
        testing::TAnsweringDialogs dialogs;
        TScopedDialogService scoped(dialogs);
        TFileListViewSpr list;
        list.SetLanguage();
        list.AddStrings({ a }, true);
        list.LastFolder = folder.path().string();
        struct TCase
        {
            const char* typed;
            int32_t filter;
            const char* written;
        };
        for (const TCase& c : { TCase { "mine", 0, "mine.filelist" }, TCase { "notes", 1, "notes.txt" },
                 TCase { "kept.lst", 0, "kept.lst" }, TCase { "kept.lst", 1, "kept.lst" } }) {
            dialogs.Requests.clear();
            dialogs.Answer.ModalResult = mrOK;
            dialogs.Answer.Texts = { folder.path().string() + "/" + c.typed };
            dialogs.Answer.FilterIndex = c.filter;
            list.ExportFileListWithDialog();
            ASSERT_EQ(dialogs.Requests.size(), 1U) << c.typed;
            const TDialogRequest& asked = dialogs.Requests[0];
            EXPECT_EQ(asked.Kind, dkSaveFile);
            EXPECT_EQ(asked.Caption, "Export File List");
            EXPECT_EQ(asked.DefaultText, folder.path().string() + "/File List");
            EXPECT_EQ(asked.Items, (TStrArray { "File List|*.filelist|Text File|*.txt" }));
            EXPECT_EQ(testing::ReadBytes(folder.path().string() + "/" + c.written), a + "\r\n") << c.typed;
            if (std::string(c.typed) != c.written) {
                EXPECT_FALSE(std::filesystem::exists(folder.path().string() + "/" + c.typed)) << c.typed;
            }
        }
        // The list saved as a list file is one the import dialog offers and reads back.
        list.RemoveAll();
        dialogs.Requests.clear();
        dialogs.Answer.Texts = { folder.path().string() + "/mine.filelist" };
        list.ImportFileListWithDialog();
        ASSERT_EQ(dialogs.Requests.size(), 1U);
        EXPECT_NE(dialogs.Requests[0].Items[0].find("|*.filelist|"), std::string::npos);
        EXPECT_EQ(Paths(list), (TStrArray { a }));
    }

    TEST(FileListViewDialogs, AnExportThatLeftPathsOutNamesEachOneVisibly)
    {
        testing::TTempFolder folder;
        testing::TAnsweringDialogs dialogs;
        TScopedDialogService scoped(dialogs);
        TFileListViewSpr list;
        list.SetLanguage();
        const std::vector<std::string> paths = { "/d/1.txt", "/d/line\nbreak.txt", "/d/2.txt", "/d/3.txt",
            "/d/\xFF\xFEname.txt", "/d/4.txt", "/d/5.txt", "/d/trailing.txt ", "/d/6.txt" };
        for (size_t k = 0; k < paths.size(); ++k) {
            TFileListViewItem item;
            item.FilePath = paths[k];
            item.FileName = paths[k].substr(3);
            item.ID = int32_t(k);
            list.AppendItem(std::move(item));
        }
        list.RefreshItemCount();
        const std::string target = folder.path().string() + "/out.filelist";
        dialogs.Answer.ModalResult = mrOK;
        dialogs.Answer.Texts = { target };
        list.ExportFileListWithDialog();
        EXPECT_EQ(
            testing::ReadBytes(target), "/d/1.txt\r\n/d/2.txt\r\n/d/3.txt\r\n/d/4.txt\r\n/d/5.txt\r\n/d/6.txt\r\n");
        ASSERT_EQ(dialogs.Requests.size(), 2U);
        const std::string& message = dialogs.Requests[1].Message;
        EXPECT_EQ(dialogs.Requests[1].Caption, list.StrRes.StrNote);
        EXPECT_EQ(message,
            "\u2066" + target
                + "\u2069\n\nThe file list was saved without these files (3), because their names cannot be stored in "
                  "a file list:\n\"\u2066/d/line\\nbreak.txt\u2069\"\n\"\u2066/d/\\xff\\xfename.txt\u2069\"\n"
                  "\"\u2066/d/trailing.txt \u2069\"");
        EXPECT_EQ(message.find(list.StatusTexts[10]), std::string::npos);

        // A list that could not be written at all still says so, and why.
        dialogs.Requests.clear();
        dialogs.Answer.Texts = { folder.path().string() + "/missing/out.filelist" };
        list.ExportFileListWithDialog();
        ASSERT_EQ(dialogs.Requests.size(), 2U);
        EXPECT_NE(dialogs.Requests[1].Message.find(list.StatusTexts[10] + " (" + FileErrorText(ENOENT) + ")"),
            std::string::npos)
            << dialogs.Requests[1].Message;
    }

    TEST(FileListViewDialogs, AnImportThatLeftLinesOutNamesThemInOneNoteAfterTheCommand)
    {
        testing::TTempFolder folder;
        const std::string root = folder.path().string();
        testing::WriteBytes(root + "/a.txt", "x");
        std::filesystem::create_directory(root + "/sub");
        std::string lines = root + "/a.txt\r\nrelative.txt\r\n" + root + "/missing.txt\r\n" + root + "/sub\r\n"
            + std::string(kListFileLineLimit, 'x') + "\r\n\r\n";
        for (int k = 0; k < 10; ++k)
            lines += root + "/gone " + std::to_string(k) + ".txt\r\n";
        testing::WriteBytes(root + "/first.filelist", lines);
        // With the second list there are more bad lines than one note names: the rest are counted.
        std::string second;
        for (int k = 0; k < 10; ++k)
            second += "/\xC3\xA9t\xC3\xA9 " + std::to_string(k) + ".txt\r\n";
        testing::WriteBytes(root + "/second.filelist", second);
        testing::TAnsweringDialogs dialogs;
        TScopedDialogService scoped(dialogs);
        TFileListViewSpr list;
        list.SetLanguage();
        dialogs.Answer.ModalResult = mrOK;
        dialogs.Answer.Texts = { root + "/first.filelist", root + "/second.filelist" };
        list.ImportFileListWithDialog();
        EXPECT_EQ(Paths(list), (TStrArray { root + "/a.txt" }));
        // The note waits until the command has ended, and then names the lines of both lists at once.
        ASSERT_EQ(dialogs.Requests.size(), 1U);
        ASSERT_TRUE(ProcessEventsUntil([&] { return dialogs.Requests.size() == 2; }));
        const TDialogRequest& note = dialogs.Requests[1];
        EXPECT_EQ(note.Caption, list.StrRes.StrNote);
        // Each name is written out and drawn left to right, inside its quotation marks.
        const auto shown = [](const std::string& name) { return "\"\u2066" + name + "\u2069\""; };
        std::string expected = "These lines of the file list " + shown(root + "/first.filelist") + " were not added:\n"
            + "Line 2: " + shown("relative.txt") + ": no absolute path\n" + "Line 3: " + shown(root + "/missing.txt")
            + ": no such file\n" + "Line 4: " + shown(root + "/sub") + ": no regular file\n"
            + "Line 5 is longer than any path";
        for (int k = 0; k < 10; ++k)
            expected += "\nLine " + std::to_string(7 + k) + ": " + shown(root + "/gone " + std::to_string(k) + ".txt")
                + ": no such file";
        expected += "\n\nThese lines of the file list " + shown(root + "/second.filelist") + " were not added:";
        for (int k = 0; k < 6; ++k)
            expected += "\nLine " + std::to_string(1 + k) + ": "
                + shown("/\xC3\xA9t\xC3\xA9 " + std::to_string(k) + ".txt") + ": no such file";
        expected += "\n\nFurther lines not added: 4.";
        EXPECT_EQ(note.Message, expected);

        // An import that leaves nothing out says nothing.
        dialogs.Requests.clear();
        dialogs.Answer.Texts = { root + "/second.filelist" };
        testing::WriteBytes(root + "/second.filelist", root + "/a.txt\r\n");
        list.ImportFileListWithDialog();
        QApplication::processEvents();
        EXPECT_EQ(dialogs.Requests.size(), 1U);

        // A list that names no file at all says so, beside the lines of another list.
        dialogs.Requests.clear();
        testing::WriteBytes(root + "/empty.filelist", "\r\n  \r\n");
        testing::WriteBytes(root + "/second.filelist", "relative.txt\r\n");
        dialogs.Answer.Texts = { root + "/empty.filelist", root + "/second.filelist" };
        list.ImportFileListWithDialog();
        ASSERT_TRUE(ProcessEventsUntil([&] { return dialogs.Requests.size() == 2; }));
        EXPECT_EQ(dialogs.Requests[1].Message,
            "The file list " + shown(root + "/empty.filelist") + " names no file.\n\nThese lines of the file list "
                + shown(root + "/second.filelist") + " were not added:\nLine 1: " + shown("relative.txt")
                + ": no absolute path");

        // A line whose look fails for another reason than a missing file, and a list file that cannot
        // be read, are named with the system's reason, never as missing.
        dialogs.Requests.clear();
        const std::string tooLong = root + "/" + std::string(300, 'y') + ".txt";
        testing::WriteBytes(root + "/long.filelist", tooLong + "\r\n");
        dialogs.Answer.Texts = { root + "/long.filelist", root + "/nowhere.filelist" };
        list.ImportFileListWithDialog();
        ASSERT_TRUE(ProcessEventsUntil([&] { return dialogs.Requests.size() == 2; }));
        EXPECT_EQ(dialogs.Requests[1].Message,
            "These lines of the file list " + shown(root + "/long.filelist")
                + " were not added:\nLine 1: " + shown(tooLong) + ": File name too long\n\nThe file list "
                + shown(root + "/nowhere.filelist") + " cannot be read: No such file or directory");

        // A line of a list read as a single-byte page that names nothing either way is named by its
        // own bytes, written out, never by the text that page gives them.
        dialogs.Requests.clear();
        testing::WriteBytes(root + "/bytes.filelist", root + "/a.txt\n" + root + "/z.txt\xFF\n");
        dialogs.Answer.Texts = { root + "/bytes.filelist" };
        list.ImportFileListWithDialog();
        ASSERT_TRUE(ProcessEventsUntil([&] { return dialogs.Requests.size() == 2; }));
        EXPECT_EQ(dialogs.Requests[1].Message,
            "These lines of the file list " + shown(root + "/bytes.filelist")
                + " were not added:\nLine 2: " + shown(root + "/z.txt\\xff") + ": no such file");
    }

    TEST(FileListViewDialogs, SearchTakesOnlyAnAbsoluteExistingFolderAndNamesWhyAnotherFails)
    {
        testing::TTempFolder folder;
        testing::WriteBytes(folder.path().string() + "/a.txt", "x");
        testing::TAnsweringDialogs dialogs;
        TScopedDialogService scoped(dialogs);
        TFileListViewSpr list;
        list.ShowFileSearchProgressDialog = false;
        dialogs.Answer.ModalResult = mrOK;
        for (const std::string& entry :
            { std::string("data"), std::string("~/x"), folder.path().string() + "/missing" }) {
            dialogs.Requests.clear();
            dialogs.Answer.Text = entry;
            list.SearchFolderWithDialog();
            EXPECT_TRUE(list.FileItems.empty()) << entry;
            ASSERT_EQ(dialogs.Requests.size(), 2U) << entry; // the folder, then the error
            EXPECT_EQ(dialogs.Requests[1].Message, "Directory not found.");
        }
        // A folder whose look fails for another reason than its absence is named with that reason.
        const std::string tooLong = folder.path().string() + "/" + std::string(300, 'd');
        dialogs.Requests.clear();
        dialogs.Answer.Text = tooLong;
        list.SearchFolderWithDialog();
        EXPECT_TRUE(list.FileItems.empty());
        ASSERT_EQ(dialogs.Requests.size(), 2U);
        EXPECT_EQ(dialogs.Requests[1].Message, "\u2066" + tooLong + "\u2069\nFile name too long");
        dialogs.Answer.Text = folder.path().string();
        list.SearchFolderWithDialog();
        EXPECT_EQ(Paths(list), (TStrArray { folder.path().string() + "/a.txt" }));
    }

    // A progress window that reports Cancel from its first refresh on.
    class TCancellingProgress final : public TFileSearchProgress
    {
    public:
        void SetTexts(const std::string&, const std::string&, const std::string&, const std::string&,
            const std::string&, const std::string&, const std::string&) override
        { }
        void SetAutoRefreshGUIOnValueChange(bool) override { }
        void Show() override { }
        bool Canceled() const override { return m_refreshed; }
        void SetCurrentFile(const std::string&) override { }
        void SetCurrentFolder(const std::string&) override { }
        void SetSearchedFiles(int64_t) override { }
        void SetSearchedFolders(int64_t) override { }
        void RefreshGUI() override { m_refreshed = true; }

    private:
        bool m_refreshed = false;
    };

    TEST(FileListViewDialogs, EveryChosenFolderIsSearchedAndCancelSkipsTheRest)
    {
        testing::TTempFolder folder;
        TStrArray chosen;
        for (const char* name : { "one", "two", "three" }) {
            chosen.push_back(folder.path().string() + "/" + name);
            testing::WriteBytes(chosen.back() + "/f.txt", "x");
        }
        testing::TAnsweringDialogs dialogs;
        TScopedDialogService scoped(dialogs);
        dialogs.Answer.ModalResult = mrOK;
        dialogs.Answer.Text = chosen.front();
        dialogs.Answer.Texts = chosen;
        for (const bool cancel : { false, true }) {
            TFileListViewSpr list;
            list.SetLanguage();
            int reports = 0;
            list.OnAddingDone = [&](TFileListViewCore*, const TIntArray&) { ++reports; };
            if (cancel)
                list.SearchProgressFactory = [] { return std::make_unique<TCancellingProgress>(); };
            else
                list.ShowFileSearchProgressDialog = false;
            list.SearchFolderWithDialog();
            EXPECT_EQ(reports, cancel ? 1 : 3) << cancel;
            EXPECT_EQ(list.GetItemCount(), cancel ? 0 : 3) << cancel;
            EXPECT_EQ(list.LastFolder, chosen.front());
        }
        EXPECT_EQ(dialogs.Requests.front().Kind, dkSelectFolder);
    }

    // Runs the action on the modal dialog that the command opens.
    template <class TCommand> void OnModalDialog(TCommand command, std::function<void(QWidget&)> action)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* form = QApplication::activeModalWidget();
            ASSERT_NE(form, nullptr);
            seen = true;
            action(*form);
        });
        command();
        EXPECT_TRUE(seen);
    }

    template <class T> T* WithCaption(QWidget& form, const std::string& caption)
    {
        for (QWidget* child : form.findChildren<QWidget*>())
            if (auto* control = dynamic_cast<T*>(child); control && control->text().toStdString() == caption)
                return control;
        ADD_FAILURE() << "nothing captioned " << caption;
        return nullptr;
    }

    TEST(FileListViewDialogs, SearchDialogShowsAndTakesBackTheListsOptions)
    {
        testing::TTempFolder folder;
        const std::string base = folder.path().string();
        testing::WriteBytes(base + "/top.txt", "x");
        testing::WriteBytes(base + "/top.csv", "x");
        testing::WriteBytes(base + "/sub/deep.txt", "x");
        TFileListViewSpr list;
        list.SetLanguage();
        list.ShowFileSearchProgressDialog = false;
        list.LastFolder = base;
        list.FileExtensionFilter().SetCurrentExtensions("csv");
        OnModalDialog([&] { list.SearchFolderWithDialog(); },
            [&](QWidget& form) {
                const auto edits = form.findChildren<QLineEdit*>();
                ASSERT_GE(edits.size(), 3);
                EXPECT_EQ(edits[0]->text().toStdString(), base);
                WithCaption<QPushButton>(form, "Filter...")->click();
                EXPECT_EQ(edits[2]->text(), "CSV");
                edits[2]->setText("txt");
                WithCaption<QCheckBox>(form, "Search Subfolders")->click();
                WithCaption<QPushButton>(form, "OK")->click();
            });
        EXPECT_FALSE(list.SearchSubDirectories);
        EXPECT_EQ(list.FileExtensionFilter().CurrentExtensions, (TStrArray { "TXT" }));
        EXPECT_EQ(Paths(list), (TStrArray { base + "/top.txt" }));
    }

    // What the window says of the name filter "report-[0-9" taken as a regular expression.
    std::string RefusedExpressionMessage()
    {
        return "The regular expression \"" + ShownName("report-[0-9") + "\" cannot be used: Unmatched []";
    }

    // An English list whose messages the dialogs record, searching without a progress window.
    struct TAnsweredList
    {
        testing::TAnsweringDialogs dialogs;
        TScopedDialogService scoped { dialogs };
        TFileListViewSpr list;

        TAnsweredList()
        {
            SetSprLanguage(kLanguageIdEN);
            list.SetLanguage();
            list.ShowFileSearchProgressDialog = false;
        }
        // The settings bring the name filter "report-[0-9" as a regular expression, which does not
        // compile.
        void LoadRefusedExpression()
        {
            TDocINI settings;
            settings.WriteString("s", "filter_name", "report-[0-9");
            settings.WriteBool("s", "filter_name_regex", true);
            list.LoadFileListSettings(settings, "s");
        }
    };

    // A name filter asked to be a regular expression that does not compile is named with the
    // compiler's reason, whether the settings brought it or the user typed it: the folder dialog
    // searches nothing with it (the plain text would find a file), the filter dialog removes nothing
    // by it, and the list keeps the filter it had. An expression that compiles is taken as before.
    TEST(FileListViewDialogs, ARegularExpressionThatDoesNotCompileIsNamedAndNeitherSearchesNorRemoves)
    {
        testing::TTempFolder folder;
        const std::string base = folder.path().string();
        const std::string report = base + "/report-1.txt";
        const std::string notes = base + "/notes.txt";
        testing::WriteBytes(report, "x");
        testing::WriteBytes(notes, "y");
        testing::WriteBytes(base + "/sub/old report-[0-9.txt", "z");
        const std::string refused = RefusedExpressionMessage();
        TAnsweredList answered;
        testing::TAnsweringDialogs& dialogs = answered.dialogs;
        TFileListViewSpr& list = answered.list;
        list.AddStrings({ report, notes }, true);
        list.UpdateFileListAfterFilterChange = anaOptAlways;
        answered.LoadRefusedExpression();

        dialogs.Answer.ModalResult = mrOK;
        dialogs.Answer.Text = base + "/sub";
        list.SearchFolderWithDialog();
        ASSERT_EQ(dialogs.Requests.size(), 2U); // the folder, then the refusal
        EXPECT_EQ(dialogs.Requests[1].Kind, dkMessage);
        EXPECT_EQ(dialogs.Requests[1].Message, refused);
        EXPECT_EQ(Paths(list), (TStrArray { report, notes }));

        // The filter dialog offers the settings' filter as asked; its OK is refused alike.
        dialogs.Requests.clear();
        OnModalDialog([&] { list.ShowFilterOptionsDialog(); },
            [&](QWidget& form) {
                EXPECT_EQ(form.findChildren<QLineEdit*>().front()->text().toStdString(), "report-[0-9");
                auto* regex = WithCaption<QCheckBox>(form, testing::Spr(kSprInterpretAsRegularExpression));
                ASSERT_NE(regex, nullptr);
                EXPECT_TRUE(regex->isChecked());
                WithCaption<QPushButton>(form, "OK")->click();
            });
        ASSERT_EQ(dialogs.Requests.size(), 1U);
        EXPECT_EQ(dialogs.Requests[0].Message, refused);
        EXPECT_EQ(Paths(list), (TStrArray { report, notes }));
        EXPECT_EQ(list.FileNameFilter().FilterStr, "report-[0-9");
        EXPECT_FALSE(list.FileNameFilter().ExpressionError.empty());

        // Typed whole, it is taken and removes the item it fails, without a word.
        dialogs.Requests.clear();
        OnModalDialog([&] { list.ShowFilterOptionsDialog(); },
            [&](QWidget& form) {
                form.findChildren<QLineEdit*>().front()->setText("report-[0-9]");
                WithCaption<QPushButton>(form, "OK")->click();
            });
        EXPECT_TRUE(dialogs.Requests.empty());
        EXPECT_TRUE(list.FileNameFilter().FilterStrIsRegex);
        EXPECT_EQ(Paths(list), (TStrArray { report }));

        // The refused text as the plain filter it fell back to would have found the file.
        list.FileNameFilter().SetFilter("report-[0-9", false, true);
        list.SearchFolderWithDialog();
        EXPECT_EQ(Paths(list), (TStrArray { report, base + "/sub/old report-[0-9.txt" }));
    }

    // A folder that comes in without the dialogs (dropped, named on the command line, in a list) is
    // not searched with the plain filter that an expression of the settings fell back to; the
    // refusal is named once per command. A single file is filtered by name only where the filter
    // applies to single files too, and is refused only then.
    TEST(FileListViewDialogs, AFolderComingInWithoutTheDialogsIsNotSearchedWithAnExpressionThatDoesNotCompile)
    {
        testing::TTempFolder folder;
        const std::string base = folder.path().string();
        const std::string single = base + "/notes.txt";
        testing::WriteBytes(single, "y");
        testing::WriteBytes(base + "/one/report-[0-9.txt", "z");
        testing::WriteBytes(base + "/two/report-[0-9 too.txt", "z");
        const std::string refused = RefusedExpressionMessage();
        TAnsweredList answered;
        testing::TAnsweringDialogs& dialogs = answered.dialogs;
        TFileListViewSpr& list = answered.list;
        answered.LoadRefusedExpression();
        ASSERT_FALSE(list.FileNameFilter().ExpressionError.empty());

        // Two folders and a file in one command: the file is taken, no folder is searched, one note.
        list.AddFoldersAndFiles({ single }, { base + "/one", base + "/two" }, true);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !dialogs.Requests.empty(); }));
        QApplication::processEvents();
        ASSERT_EQ(dialogs.Requests.size(), 1U);
        EXPECT_EQ(dialogs.Requests[0].Kind, dkMessage);
        EXPECT_EQ(dialogs.Requests[0].Message, refused);
        EXPECT_EQ(Paths(list), (TStrArray { single }));

        // A drop alike, the folder beside a name that is not there: the refusal comes first, the names
        // not taken after it.
        list.RemoveAll();
        dialogs.Requests.clear();
        list.AddPaths({ base + "/one", base + "/missing.txt", single }, true);
        ASSERT_TRUE(ProcessEventsUntil([&] { return dialogs.Requests.size() == 2; }));
        EXPECT_EQ(dialogs.Requests[0].Message, refused);
        EXPECT_NE(dialogs.Requests[1].Message.find(ShownName(base + "/missing.txt")), std::string::npos)
            << dialogs.Requests[1].Message;
        EXPECT_EQ(Paths(list), (TStrArray { single }));

        // With the filter applying to single files, the file is refused too.
        list.RemoveAll();
        dialogs.Requests.clear();
        list.ApplyFilterForSingleFiles = true;
        list.AddPaths({ single }, true);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !dialogs.Requests.empty(); }));
        QApplication::processEvents();
        ASSERT_EQ(dialogs.Requests.size(), 1U);
        EXPECT_EQ(dialogs.Requests[0].Message, refused);
        EXPECT_EQ(list.GetItemCount(), 0);

        // The expression made whole searches again, without a word.
        list.ApplyFilterForSingleFiles = false;
        dialogs.Requests.clear();
        list.FileNameFilter().SetFilter("report-\\[0-9", true, true);
        list.AddPaths({ base + "/one" }, true);
        QApplication::processEvents();
        EXPECT_TRUE(dialogs.Requests.empty());
        EXPECT_EQ(Paths(list), (TStrArray { base + "/one/report-[0-9.txt" }));
    }

    TEST(FileListViewDialogs, FilterAndColumnsDialogsOpenFromThePopUp)
    {
        testing::TTempFolder folder;
        const std::string a = folder.path().string() + "/a.txt";
        const std::string b = folder.path().string() + "/b.txt";
        testing::WriteBytes(a, "x");
        testing::WriteBytes(b, "y");
        SetSprLanguage(kLanguageIdEN);
        TFileListViewSpr list;
        list.SetLanguage();
        list.AllowColumnCustomization = true;
        list.ClearItemsAndColumns();
        for (const TFileListViewColumnType type : { flvColName, flvColExt, flvColStatus, flvColPath })
            list.AddColumn(type, type != flvColStatus, 100);
        list.SetShowStandardPopUpMenu(true);
        list.AddStrings({ a, b }, true);
        list.UpdateFileListAfterFilterChange = anaOptAlways;
        // The filter: a new name filter removes the items that fail it at once ("Always").
        OnModalDialog([&] { list.PopUpMenuClick(15); },
            [&](QWidget& form) {
                EXPECT_EQ(form.windowTitle(), "Filter");
                form.findChildren<QLineEdit*>().front()->setText("a");
                WithCaption<QPushButton>(form, "OK")->click();
            });
        EXPECT_EQ(list.FileNameFilter().FilterStr, "a");
        EXPECT_EQ(Paths(list), (TStrArray { a }));

        // The columns: Cancel keeps them, OK applies the ticked ones.
        const TIntArray before = list.VisibleColumns;
        ASSERT_EQ(before.size(), 3U);
        const auto untickFirst = [](QWidget& form) {
            TVirtualListView* view = nullptr;
            for (QWidget* child : form.findChildren<QWidget*>())
                if (auto* match = dynamic_cast<TVirtualListView*>(child))
                    view = match;
            ASSERT_NE(view, nullptr);
            ASSERT_FALSE(view->Rows.empty());
            for (auto& row : view->Rows)
                if (row.Checked) {
                    row.Checked = false;
                    break;
                }
        };
        OnModalDialog([&] { list.PopUpMenuClick(16); },
            [&](QWidget& form) {
                untickFirst(form);
                WithCaption<QPushButton>(form, "Cancel")->click();
            });
        EXPECT_EQ(list.VisibleColumns, before);
        OnModalDialog([&] { list.ShowColumnsDialog(); },
            [&](QWidget& form) {
                EXPECT_EQ(form.windowTitle(), "Columns");
                untickFirst(form);
                WithCaption<QPushButton>(form, "OK")->click();
            });
        EXPECT_EQ(list.VisibleColumns.size(), before.size() - 1);
    }

    // Every column the program's window registers, shown or offered, with the window's widths.
    void AddProgramColumns(TFileListViewSpr& list)
    {
        list.AllowColumnCustomization = true;
        list.ClearItemsAndColumns();
        const std::tuple<TFileListViewColumnType, bool, int32_t> columns[] = { { flvColNumbering, false, 70 },
            { flvColName, true, 170 }, { flvColFolder, false, 80 }, { flvColExt, true, 75 }, { flvColType, false, 100 },
            { flvColStatus, true, 160 }, { flvColTextEncoding, true, 100 }, { flvColTextBOM, true, 50 },
            { flvColTextLineBreakType, true, 95 }, { flvColTextLineCount, false, 70 },
            { flvColTextCharCount, false, 70 }, { flvColTextWordCount, false, 70 }, { flvColSize, true, 100 },
            { flvColDateCreated, false, 100 }, { flvColDateModified, false, 100 }, { flvColDateAccessed, false, 100 },
            { flvColAttributeHidden, false, 100 }, { flvColAttributeReadOnly, false, 100 }, { flvColPath, true, 150 },
            { flvColCustomDynamicContent, true, 150 }, { flvColCheckSumMD5, false, 100 },
            { flvColCheckSumCRC32, false, 100 }, { flvColCheckSumCRC32B, false, 100 } };
        for (const auto& [type, shown, width] : columns)
            list.AddColumn(type, shown, width);
        list.SetLanguage();
        list.SetColumnCaption(flvColCustomDynamicContent, testing::Spr(kSprFileNameNew));
    }

    TVirtualListView* TableOf(QWidget& form)
    {
        for (QWidget* child : form.findChildren<QWidget*>())
            if (auto* match = dynamic_cast<TVirtualListView*>(child))
                return match;
        return nullptr;
    }

    // The columns dialog as the program opens it, in every language of the interface (and English on
    // a dark palette with dark): from the language-aware list after the language was applied, so that
    // every caption and category is the program's own text in that language, mirrored for a
    // right-to-left language. The action gets the open form and its table.
    void ForColumnsDialogInEveryLanguage(
        bool dark, const std::function<void(QWidget&, TVirtualListView&, const char* suffix)>& action)
    {
        for (const testing::TScreenshotLanguage& language : testing::kInterfaceLanguages) {
            for (const bool darkPalette : { false, true }) {
                if (darkPalette && (!dark || language.Language != kLanguageIdEN))
                    continue;
                SetSprLanguage(language.Language);
                SCOPED_TRACE(language.Suffix);
                TFileListViewSpr list;
                list.setLayoutDirection(language.Direction);
                AddProgramColumns(list);
                const QPalette saved = QApplication::palette();
                if (darkPalette)
                    QApplication::setPalette(testing::DarkPalette());
                OnModalDialog([&] { list.ShowColumnsDialog(); },
                    [&](QWidget& form) {
                        EXPECT_EQ(form.layoutDirection(), language.Direction);
                        TVirtualListView* view = TableOf(form);
                        ASSERT_NE(view, nullptr);
                        ASSERT_EQ(view->Rows.size(), 23U);
                        for (const TVirtualListViewItem& row : view->Rows) {
                            const TFileListViewColumnInfo& info = list.ColumnInfos()[size_t(row.ID)];
                            ASSERT_EQ(row.StrCells.size(), 2U);
                            EXPECT_EQ(row.StrCells[0], info.Caption);
                            EXPECT_EQ(row.StrCells[1], FileListColumnCategoryText(info.ColumnType));
                        }
                        QApplication::processEvents();
                        action(form, *view, darkPalette ? "dark" : language.Suffix);
                        static_cast<QDialog&>(form).reject();
                    });
                QApplication::setPalette(saved);
            }
        }
        SetSprLanguage(kLanguageIdEN);
    }

    // The columns dialog's table fills its width (no empty strip of header beside the last column),
    // and no caption, category or header of it is cut, in any language.
    TEST(FileListViewDialogs, ColumnsDialogFillsItsWidthAndCutsNoTextInEveryLanguage)
    {
        ForColumnsDialogInEveryLanguage(false, [](QWidget& form, TVirtualListView& view, const char*) {
            QHeaderView* header = view.horizontalHeader();
            EXPECT_GE(header->length(), view.viewport()->width());
            // The rows scrolled into view one screen at a time: every cell whole.
            for (int top = 0; top < view.model()->rowCount(); top += 8) {
                view.scrollTo(view.model()->index(top, 0), QAbstractItemView::PositionAtTop);
                QApplication::processEvents();
                testing::TTextRecorder cells(view.viewport()->width(), view.viewport()->height());
                view.viewport()->render(&cells);
                for (const testing::TDrawnRun& run : cells.Runs())
                    EXPECT_FALSE(run.Text.contains(QChar(0x2026))) << run.Text.toStdString();
            }
            testing::TTextRecorder captions(header->width(), header->height());
            header->render(&captions);
            for (const testing::TDrawnRun& run : captions.Runs())
                EXPECT_FALSE(run.Text.contains(QChar(0x2026))) << run.Text.toStdString();
            testing::ExpectTextsWhole(form);
        });
    }

    TEST(FileListViewDialogs, ScreenshotsOfTheColumnsDialogInEveryLanguage)
    {
        ForColumnsDialogInEveryLanguage(true, [](QWidget& form, TVirtualListView&, const char* suffix) {
            testing::SaveScreenshot(form, std::string("columns_") + suffix);
        });
    }

    // The filter dialog as the program opens it from the list (the extensions as a text field), in
    // every language of the interface; the action gets the open form and its pages.
    void ForFilterDialogInEveryLanguage(const std::function<void(QWidget&, QTabWidget&, const char* suffix)>& action)
    {
        for (const testing::TScreenshotLanguage& language : testing::kInterfaceLanguages) {
            SetSprLanguage(language.Language);
            SCOPED_TRACE(language.Suffix);
            TFileListViewSpr list;
            list.setLayoutDirection(language.Direction);
            list.ShowFilterOptOnlyTextFiles = true;
            list.SetLanguage();
            OnModalDialog([&] { list.ShowFilterOptionsDialog(); },
                [&](QWidget& form) {
                    EXPECT_EQ(form.layoutDirection(), language.Direction);
                    auto* pages = form.findChild<QTabWidget*>();
                    ASSERT_NE(pages, nullptr);
                    action(form, *pages, language.Suffix);
                    static_cast<QDialog&>(form).reject();
                });
        }
        SetSprLanguage(kLanguageIdEN);
    }

    // Each text of the filter dialog is whole on both pages, the explanation of the extension field
    // among them, in every language.
    TEST(FileListViewDialogs, FilterDialogShowsEveryTextWholeInEveryLanguage)
    {
        ForFilterDialogInEveryLanguage([](QWidget& form, QTabWidget& pages, const char*) {
            bool hintShown = false;
            for (QLabel* label : form.findChildren<QLabel*>())
                hintShown |= label->isVisibleTo(&form)
                    && label->text().toStdString() == testing::Spr(kSprMultipleTermsCanBeSeparatedBy);
            EXPECT_TRUE(hintShown);
            for (int page = 0; page < 2; ++page) {
                pages.setCurrentIndex(page);
                QApplication::processEvents();
                testing::ExpectTextsWhole(form);
            }
        });
    }

    TEST(FileListViewDialogs, ScreenshotsOfTheFilterDialogInEveryLanguage)
    {
        ForFilterDialogInEveryLanguage([](QWidget& form, QTabWidget& pages, const char* suffix) {
            QPixmap shots[2];
            for (int page = 0; page < 2; ++page) {
                pages.setCurrentIndex(page);
                QApplication::processEvents();
                shots[page] = form.grab();
            }
            QImage both(shots[0].width() * 2, shots[0].height(), QImage::Format_RGB32);
            QPainter painter(&both);
            painter.drawPixmap(0, 0, shots[0]);
            painter.drawPixmap(shots[0].width(), 0, shots[1]);
            painter.end();
            QDir().mkpath(QStringLiteral(RS_BUILD_DIR "/screenshots"));
            EXPECT_TRUE(both.save(
                QStringLiteral(RS_BUILD_DIR "/screenshots/filelist_filter_") + QString::fromLatin1(suffix) + ".png"));
        });
    }

    // The columns the program's window shows at its start, with their widths.
    void AddWindowColumns(TFileListViewSpr& list)
    {
        list.AllowColumnCustomization = true;
        list.ClearItemsAndColumns();
        const std::pair<TFileListViewColumnType, int32_t> columns[] = { { flvColName, 170 }, { flvColExt, 75 },
            { flvColStatus, 160 }, { flvColTextEncoding, 100 }, { flvColTextBOM, 50 }, { flvColTextLineBreakType, 95 },
            { flvColSize, 100 }, { flvColPath, 150 }, { flvColCustomDynamicContent, 150 } };
        for (const auto& [type, width] : columns)
            list.AddColumn(type, true, width);
        list.SetLanguage();
        list.SetColumnCaption(flvColCustomDynamicContent, testing::Spr(kSprFileNameNew));
    }

    // Every caption of the window's columns is drawn whole inside its section, in every language of
    // the interface, without the widened widths becoming the user's; a column the user makes narrower
    // than its caption shows the caption cut with an ellipsis, inside the section.
    TEST(FileListViewHeader, CaptionsFitTheirColumnsInEveryLanguageAndANarrowedOneEndsInAnEllipsis)
    {
        for (const testing::TScreenshotLanguage& language : testing::kInterfaceLanguages) {
            SetSprLanguage(language.Language);
            SCOPED_TRACE(language.Suffix);
            TFileListViewSpr list;
            list.setLayoutDirection(language.Direction);
            list.resize(1300, 200);
            AddWindowColumns(list);
            Fill(list, { 0, 1 });
            list.show();
            QHeaderView* header = list.horizontalHeader();
            const auto check = [&](bool narrowed) {
                QApplication::processEvents();
                testing::TTextRecorder drawn(header->width(), header->height());
                header->render(&drawn);
                for (int k = 0; k < header->count(); ++k) {
                    const QString caption = list.Model().headerData(k, Qt::Horizontal, Qt::DisplayRole).toString();
                    SCOPED_TRACE(caption.toStdString());
                    const QRect section(
                        header->sectionViewportPosition(k), 0, header->sectionSize(k), header->height());
                    QString text;
                    for (const testing::TDrawnRun& run : drawn.Runs()) {
                        if (!section.contains(run.Box.center().toPoint()))
                            continue;
                        text += run.Text;
                        EXPECT_GE(run.Box.left(), section.left() - 0.5);
                        EXPECT_LE(run.Box.right(), section.right() + 1.5);
                    }
                    const bool cut = text.contains(QChar(0x2026)) || text.contains("...");
                    if (narrowed && k == 5) {
                        EXPECT_TRUE(cut) << text.toStdString();
                    } else {
                        EXPECT_FALSE(cut) << text.toStdString();
                        EXPECT_EQ(text.size(), caption.size()) << text.toStdString();
                    }
                }
            };
            check(false);
            // A width widened for the caption is no width of the user's: the settings keep the default.
            list.StoreColumnWidths();
            for (const TFileListViewColumnInfo& info : list.ColumnInfos())
                EXPECT_EQ(info.Width, info.DefaultWidth) << info.Caption;
            // The line-break column, narrowed by the user below the width of its caption, is the user's.
            header->resizeSection(5, header->sectionSizeHint(5) / 2);
            check(true);
            list.StoreColumnWidths();
            EXPECT_EQ(list.ColumnInfos()[size_t(list.VisibleColumns[5])].Width, header->sectionSize(5));
        }
        SetSprLanguage(kLanguageIdEN);
    }

    TEST(FileListViewHeader, ScreenshotsInEveryLanguage)
    {
        for (const testing::TScreenshotLanguage& language : testing::kInterfaceLanguages) {
            SetSprLanguage(language.Language);
            TFileListViewSpr list;
            list.setLayoutDirection(language.Direction);
            list.resize(1300, 90);
            AddWindowColumns(list);
            Fill(list, { 0, 1 });
            list.show();
            testing::SaveScreenshot(list, std::string("filelist_header_") + language.Suffix);
        }
        SetSprLanguage(kLanguageIdEN);
    }

    // The Arabic list as the window shows it, with names mixing Arabic, Hebrew, Latin, digits and
    // punctuation, names holding control characters, and a path column narrow enough to cut them.
    TEST(FileListViewSpr, ScreenshotOfTheArabicListWithMixedNames)
    {
        SetSprLanguage(kLanguageIdAR);
        TFileListViewSpr list;
        list.setLayoutDirection(Qt::RightToLeft);
        list.resize(1300, 260);
        AddWindowColumns(list);
        list.OnFetchDynamicColumnContent
            = [](TFileListViewCore*, int32_t, int32_t, const std::string& path, int32_t&, std::string& content) {
                  const size_t dot = path.rfind('.');
                  content = path.substr(0, dot) + "-1" + path.substr(dot);
              };
        const char* names[] = { "abc_عربي_123.txt", "ملف_عربي-1.txt", "שלום (2) draft.md", "تقرير 2024-05 final.txt",
            "cr\rname.txt", "crname.txt", "new\nline.txt", "rlo\xe2\x80\xaetxt.exe" };
        for (const char* name : names) {
            TFileListViewItem item;
            item.FileName = name;
            item.FilePath = std::string("/srv/rtl/") + name;
            item.Ext = "TXT";
            list.AppendItem(std::move(item));
        }
        list.RefreshItemCount();
        list.horizontalHeader()->resizeSection(7, 110);
        list.show();
        testing::SaveScreenshot(list, "filelist_mixed_names_ar");
        SetSprLanguage(kLanguageIdEN);
    }

    TEST(FileListViewSpr, LanguageSetsStatusesCaptionsAndCategories)
    {
        TFileListViewSpr list;
        list.SetShowStandardPopUpMenu(true);
        SetSprLanguage(kLanguageIdEN);
        list.SetLanguage();
        EXPECT_EQ(list.StatusTexts[1], "Modified");
        EXPECT_EQ(list.StatusTexts[5], "Error - File not found");
        EXPECT_EQ(list.StatusTexts[8], "Error - Loading Failed");
        EXPECT_EQ(TFileListViewSpr::GetColumnCategoryCaption(flvColCombinedDuration), "Unknown");
        EXPECT_EQ(list.ColumnCategoryCaptionFunc(flvColTextEncoding), "Text File Property");
        EXPECT_EQ(list.StandardPopUp()->actions().front()->text(), "Open...");

        SetSprLanguage(kLanguageIdDE);
        list.SetLanguage();
        EXPECT_EQ(list.StatusTexts[0], testing::Spr(192));
        EXPECT_EQ(
            list.Model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), testing::Spr(195));
        EXPECT_EQ(list.StandardPopUp()->actions().front()->text().toStdString(), testing::Spr(180) + "...");

        // An empty table changes nothing.
        const TStrArray before = list.StatusTexts;
        const std::vector<std::string> table = std::move(SprTextTable);
        SprTextTable.clear();
        list.SetLanguage();
        EXPECT_EQ(list.StatusTexts, before);
        EXPECT_FALSE(list.ColumnRebuildSuspended);
        SprTextTable = table;
        SetSprLanguage(kLanguageIdEN);
    }

    TEST(FileListViewPopUp, ScreenshotsOfTheOpenMenu)
    {
        testing::ScreenshotsInEachLanguage("filelist_popup", 640, 500, [](QWidget& host, LanguageId) {
            auto* list = new TFileListViewSpr(&host);
            list->setGeometry(0, 0, 640, 500);
            list->SetShowStandardPopUpMenu(true);
            list->AddColumn(flvColStatus, true, 150);
            list->SetLanguage();
            Fill(*list, { 0, 1, 8, 3 });
            list->SelectRow(1, true);
            list->PopUpMenuPopup();
            QMenu* menu = list->StandardPopUp();
            // The menu is drawn into the host, over the rows, as it would open there.
            menu->setParent(&host, Qt::Widget);
            menu->setLayoutDirection(host.layoutDirection());
            menu->adjustSize();
            const int x = host.layoutDirection() == Qt::RightToLeft ? host.width() - menu->width() - 60 : 60;
            menu->move(x, 40);
            menu->show();
        });
    }

} // namespace
} // namespace rs
