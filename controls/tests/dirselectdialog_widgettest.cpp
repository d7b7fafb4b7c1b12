// The folder dialog driven while it runs modally: what typed paths give (several folders, blanks,
// relative and missing paths), the tree following the field and the field following the tree unless
// the user is typing, Enter in the field, the filter side panel and what its controls write, the
// captions in the user's language, the folder fields that open it, and screenshots.
#include "controls/KVLDirSelectDialogSpr.h"

#include "controls/CheckBoxML.h"
#include "controls/DirTreeView.h"
#include "controls/OptionsPanel.h"
#include "controls/SaveSettingsContainerSpr.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/KVLFileChooser.h"
#include "foundation/KVLGraphics.h"
#include "localisation/SprIds.h"
#include "platform/Utf8.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace rs {
namespace {

    namespace fs = std::filesystem;

    // Runs the action on the open form once Execute has shown it; the action closes the form.
    bool RunShown(TDirSelectDialog& dialog, std::function<void()> action)
    {
        // A zero-delay timer fires only once Execute's modal loop is handling events, so the
        // action meets the form already shown. Execute blocks until the form closes, and its
        // result is what RunShown returns.
        QTimer::singleShot(0, [&dialog, action] {
            ASSERT_NE(dialog.Form(), nullptr);
            ASSERT_TRUE(dialog.Form()->isVisible());
            // Activating the form and handling pending events lets focus changes made by the
            // action take effect in a live window.
            dialog.Form()->activateWindow();
            QApplication::processEvents();
            action();
            // An action that leaves the form open has it closed here with Cancel, so Execute
            // returns and the test cannot hang.
            if (dialog.Form() && dialog.Form()->isVisible())
                dialog.CancelButton()->click();
        });
        return dialog.Execute();
    }

    // A temporary tree holding folders a (with a subfolder inner) and b, plus a plain file. The
    // paths are built from folder because members initialise in declaration order, and the
    // constructor then creates them on disk.
    struct TFolders
    {
        testing::TTempFolder folder;
        std::string a = folder / "a";
        std::string b = folder / "b";
        std::string file = folder / "file.txt";
        TFolders()
        {
            fs::create_directories(a + "/inner");
            fs::create_directories(b);
            testing::WriteBytes(file, "x");
        }
    };

    TEST(DirSelectDialog, TypedPathsGiveTheChosenFolders)
    {
        TFolders f;
        struct TCase
        {
            std::string typed;
            std::string selectedDir;
            TStrArray selectedDirs;
            TStrArray treePaths;
        };
        // Typed text is split at | into folders. With a separator, empty and blank parts are
        // dropped, SelectedDir is the first part kept, and | alone gives no folder at all. Without
        // a separator, the text is kept whole, even when empty or blank. The tree selects only
        // parts that name an existing folder, so ~/x (not expanded), the file and the missing path
        // select nothing, while a trailing slash still selects a.
        const TCase cases[] = {
            { f.a + "|" + f.b, f.a, { f.a, f.b }, { f.a, f.b } },
            { f.a + "||" + f.b, f.a, { f.a, f.b }, { f.a, f.b } },
            { "|", "", {}, {} },
            { " |" + f.b, f.b, { f.b }, { f.b } },
            { "", "", { "" }, {} },
            { "   ", "   ", { "   " }, {} },
            { "~/x", "~/x", { "~/x" }, {} },
            { f.file, f.file, { f.file }, {} },
            { f.folder / "missing", f.folder / "missing", { f.folder / "missing" }, {} },
            { f.a + "/", f.a + "/", { f.a + "/" }, { f.a } },
        };
        for (const TCase& c : cases) {
            // Each case gets a fresh multi-select search dialog opened on b, so the first check
            // inside proves that the tree starts at InitialDir.
            TDirSelectDialog dialog(true);
            dialog.MultiSelect = true;
            dialog.InitialDir = f.b;
            TStrArray treePaths;
            const bool ok = RunShown(dialog, [&] {
                EXPECT_EQ(dialog.Tree()->Paths(), (TStrArray { f.b }));
                dialog.PathEdit()->setFocus();
                dialog.PathEdit()->setText(QString::fromStdString(c.typed));
                // The tree selection is read before OK closes the form.
                treePaths = dialog.Tree()->Paths();
                dialog.OkButton()->click();
            });
            EXPECT_TRUE(ok) << c.typed;
            EXPECT_EQ(dialog.SelectedDir, c.selectedDir) << c.typed;
            EXPECT_EQ(dialog.SelectedDirs(), c.selectedDirs) << c.typed;
            EXPECT_EQ(treePaths, c.treePaths) << c.typed;
        }
    }

    TEST(DirSelectDialog, FieldFollowsTheTreeUnlessTheUserIsTyping)
    {
        TFolders f;
        TDirSelectDialog dialog(false);
        dialog.InitialDir = f.a;
        const bool ok = RunShown(dialog, [&] {
            EXPECT_EQ(dialog.PathEdit()->text().toStdString(), f.a);
            EXPECT_EQ(dialog.Tree()->Path(), f.a);
            // While the field has the focus, a new tree selection leaves the field and results alone.
            dialog.PathEdit()->setFocus();
            ASSERT_TRUE(dialog.PathEdit()->hasFocus());
            dialog.Tree()->SetPath(f.b);
            EXPECT_EQ(dialog.PathEdit()->text().toStdString(), f.a);
            EXPECT_EQ(dialog.SelectedDir, f.a);
            // Once the tree has it, a selection there is the chosen folder.
            dialog.Tree()->setFocus();
            dialog.Tree()->SetPath(f.a + "/inner");
            EXPECT_EQ(dialog.PathEdit()->text().toStdString(), f.a + "/inner");
            EXPECT_EQ(dialog.SelectedDir, f.a + "/inner");
            EXPECT_EQ(dialog.SelectedDirs(), (TStrArray { f.a + "/inner" }));
            dialog.OkButton()->click();
        });
        EXPECT_TRUE(ok);
        EXPECT_EQ(dialog.SelectedDir, f.a + "/inner");
    }

    // Folders whose names hold bytes that are no UTF-8 read in the path field as the tree shows them,
    // written out byte for byte, so that two of them that differ only there read differently; the
    // path chosen, in the tree or typed around such a name in the field, keeps the folder's bytes.
    TEST(DirSelectDialog, PathFieldShowsBytesThatAreNoUtf8AsTheTreeDoes)
    {
        // The body runs under each language the helper sets, with a fresh temporary folder each
        // time.
        testing::InEnglishAndArabic([&] {
            testing::TTempFolder folder;
            const std::string base = folder.path().string();
            const std::string ff = base + "/a\xff";
            const std::string fe = base + "/a\xfe";
            // ff and fe differ in one byte only, and cut is a third name made of bytes that are no
            // UTF-8, with a blank inside.
            const std::string cut = base + "/\xe2\x80 \xc3";
            for (const std::string& path : { ff, fe, cut })
                fs::create_directories(path);
            TDirSelectDialog dialog(false);
            dialog.InitialDir = ff;
            const bool ok = RunShown(dialog, [&] {
                QLineEdit* field = dialog.PathEdit();
                TDirTreeView* tree = dialog.Tree();
                // Reads the text the tree's delegate draws for the current row. When that row's
                // delegate is no TShownNameDelegate, it gives an empty string, which fails the
                // check.
                const auto treeShows = [&] {
                    const QModelIndex index = tree->currentIndex();
                    auto* delegate = dynamic_cast<TShownNameDelegate*>(tree->itemDelegateForIndex(index));
                    return delegate ? delegate->ShownText(index).toStdString() : std::string();
                };
                tree->setFocus();
                // Focus arrives through the event loop, so the wait polls until the tree has it;
                // only a focused tree moves the field.
                ASSERT_TRUE(QTest::qWaitFor([&] { return tree->hasFocus(); }));
                // Walking ff, fe, cut and back to ff checks that the field follows every change,
                // and leaves the tree on ff for the typing below.
                for (const std::string& path : { ff, fe, cut, ff }) {
                    tree->SetPath(path);
                    ASSERT_EQ(tree->Path(), path);
                    // The bare name is the path after base and its slash.
                    const std::string name = path.substr(base.size() + 1);
                    EXPECT_EQ(treeShows(), ShownName(name));
                    // The field shows the path with the name as the tree shows it.
                    EXPECT_EQ(IdleWrittenOutText(*field).toStdString(), ShownName(path));
                    // The written-out field text holds the name with its control characters
                    // escaped, inside the full path.
                    EXPECT_NE(IdleWrittenOutText(*field).toStdString().find(EscapeControlCharacters(name)),
                        std::string::npos);
                    EXPECT_EQ(dialog.SelectedDir, path);
                }
                // The two names differing in one byte must read differently, so they can be told
                // apart.
                EXPECT_NE(ShownName(ff), ShownName(fe));
                // Typed around the name, the path keeps its bytes and the tree finds the folder.
                field->setFocus();
                ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
                QTest::keyClick(field, Qt::Key_End);
                // Appending a slash keeps the path's bytes in SelectedDir, and the tree stays on
                // ff because the trailing slash names the same folder.
                QTest::keyClicks(field, "/");
                EXPECT_EQ(dialog.SelectedDir, ff + "/");
                EXPECT_EQ(tree->Path(), ff);
                // ff/x names no folder, yet SelectedDir still takes the typed text.
                QTest::keyClicks(field, "x");
                EXPECT_EQ(dialog.SelectedDir, ff + "/x");
                QTest::keyClick(field, Qt::Key_Backspace);
                QTest::keyClick(field, Qt::Key_Backspace);
                // Two backspaces remove the x and the slash, giving back ff byte for byte.
                EXPECT_EQ(dialog.SelectedDir, ff);
                EXPECT_EQ(tree->Path(), ff);
                dialog.OkButton()->click();
            });
            EXPECT_TRUE(ok);
            EXPECT_EQ(dialog.SelectedDir, ff);
        });
    }

    // The dialog opens with the focus in its path field: a folder named with a direction override, or
    // with bytes that are no UTF-8, reads there as the tree shows it, until the user types, and what
    // is typed shows as typed.
    TEST(DirSelectDialog, TheFocusedPathFieldShowsTheFolderWrittenOutUntilTheUserTypes)
    {
        testing::InEnglishAndArabic([&] {
            testing::TTempFolder folder;
            const std::string base = folder.path().string();
            // One name holds a direction override and two hold bytes that are no UTF-8; each gets
            // a fresh dialog opened on it.
            for (const std::string name : { "dir\u202Eabc", "dir\xff", "dir\xfe" }) {
                // The trace shows the name in hex, because its raw bytes would not print readably.
                SCOPED_TRACE(testing::Hex(name));
                const std::string path = base + "/" + name;
                fs::create_directories(path);
                TDirSelectDialog dialog(false);
                dialog.InitialDir = path;
                // The result is not checked, because RunShown closes the form with Cancel.
                RunShown(dialog, [&] {
                    QLineEdit* field = dialog.PathEdit();
                    // The dialog puts the focus in the field by itself, and the wait lets that
                    // happen through the event loop.
                    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
                    // The field's text converts back to the folder's exact bytes; only its idle
                    // display is written out.
                    EXPECT_EQ(NameBytesFromQString(field->text()), path);
                    EXPECT_EQ(IdleWrittenOutText(*field).toStdString(), ShownName(path));
                    QTest::keyClick(field, Qt::Key_End);
                    QTest::keyClicks(field, "/");
                    // Once the user types, the idle written-out text is empty and the field shows
                    // what was typed.
                    EXPECT_EQ(IdleWrittenOutText(*field), QString());
                    EXPECT_EQ(dialog.SelectedDir, path + "/");
                });
            }
        });
    }

    // Typing a missing folder empties the tree selection while SelectedDir still takes the text.
    // Enter in the field moves the tree instead of closing the dialog.
    TEST(DirSelectDialog, MissingPathClearsTheTreeAndEnterStaysInTheField)
    {
        TFolders f;
        TDirSelectDialog dialog(false);
        dialog.InitialDir = f.a;
        bool stillOpen = false;
        const bool ok = RunShown(dialog, [&] {
            dialog.PathEdit()->setFocus();
            dialog.PathEdit()->setText(QString::fromStdString(f.folder / "missing"));
            EXPECT_TRUE(dialog.Tree()->Paths().empty());
            EXPECT_EQ(dialog.SelectedDir, f.folder / "missing");
            // Enter moves the tree to the text, and the dialog stays open.
            dialog.PathEdit()->blockSignals(true);
            dialog.PathEdit()->setText(QString::fromStdString(f.b));
            dialog.PathEdit()->blockSignals(false);
            QTest::keyClick(dialog.PathEdit(), Qt::Key_Return);
            // Recorded inside the action, before RunShown cancels the form.
            stillOpen = dialog.Form() != nullptr && dialog.Form()->isVisible();
            EXPECT_EQ(dialog.Tree()->Path(), f.b);
        });
        EXPECT_TRUE(stillOpen);
        EXPECT_FALSE(ok); // closed with Cancel
    }

    // A non-search dialog shows no filter controls. A search dialog with dsfoVisible opens with
    // the side panel already out and no filter button. The default search dialog starts with the
    // top subfolder box and the filter button, and the button swaps the box for the side panel.
    TEST(DirSelectDialog, SidePanelShowsByModeAndItsControlsWriteAtOnce)
    {
        {
            TDirSelectDialog dialog(false);
            RunShown(dialog, [&] {
                EXPECT_FALSE(dialog.SidePanel()->isVisible());
                EXPECT_FALSE(dialog.FilterButton()->isVisible());
                EXPECT_FALSE(dialog.TopSubDirsBox()->isVisible());
            });
            EXPECT_EQ(dialog.StrCaption, "Select Directory");
        }
        {
            TDirSelectDialog dialog(true);
            dialog.FilterOptions = dsfoVisible;
            RunShown(dialog, [&] {
                EXPECT_TRUE(dialog.SidePanel()->isVisible());
                EXPECT_FALSE(dialog.FilterButton()->isVisible());
                EXPECT_FALSE(dialog.TopSubDirsBox()->isVisible());
            });
        }
        TDirSelectDialog dialog(true);
        dialog.FilterExtensionCurrent = "txt";
        dialog.FilterNameStr = "old";
        dialog.ShowOptionOnlyTextFiles = true;
        const bool ok = RunShown(dialog, [&] {
            QDialog& form = *dialog.Form();
            EXPECT_TRUE(dialog.TopSubDirsBox()->isVisible());
            EXPECT_FALSE(dialog.SidePanel()->isVisible());
            const int width = form.width();
            dialog.FilterButton()->click();
            // Opening the panel widens the form by exactly 200 pixels.
            EXPECT_EQ(form.width(), width + 200);
            EXPECT_TRUE(dialog.SidePanel()->isVisible());
            EXPECT_FALSE(dialog.TopSubDirsBox()->isVisible());
            EXPECT_FALSE(dialog.FilterButton()->isVisible());

            // The two subfolder boxes stay in step.
            TCheckBoxML* sideSubDirs = nullptr;
            // The side subfolder box has no accessor, so it is found by its caption; if several
            // matched, the last would win.
            for (QObject* child : dialog.SidePanel()->findChildren<QWidget*>())
                if (auto* box = dynamic_cast<TCheckBoxML*>(child))
                    if (box->Caption() == dialog.StrSearchSubDirs)
                        sideSubDirs = box;
            ASSERT_NE(sideSubDirs, nullptr);
            // One click turns the setting off, so it starts on. SearchSubDirs and the hidden top
            // box follow at once, before OK.
            sideSubDirs->click();
            EXPECT_FALSE(dialog.SearchSubDirs);
            EXPECT_FALSE(dialog.TopSubDirsBox()->isChecked());

            // The panel holds two line edits: the name filter first, and the extension filter
            // second, filled from FilterExtensionCurrent.
            const auto lineEdits = dialog.SidePanel()->findChildren<QLineEdit*>();
            ASSERT_EQ(lineEdits.size(), 2);
            EXPECT_EQ(lineEdits[1]->text(), "txt");
            lineEdits[0]->setText("report");
            lineEdits[1]->setText("csv;ini");
            // The name filter reaches the dialog while the text is being typed, not only on OK.
            EXPECT_EQ(dialog.FilterNameStr, "report");
            // Every box except the subfolder one is clicked once, toggling it, and the values read
            // after OK show what those clicks left.
            for (QObject* child : dialog.SidePanel()->findChildren<QWidget*>())
                if (auto* box = dynamic_cast<TCheckBoxML*>(child); box && box->Caption() != dialog.StrSearchSubDirs)
                    box->click();
            dialog.OkButton()->click();
        });
        EXPECT_TRUE(ok);
        EXPECT_EQ(dialog.FilterNameStr, "report");
        EXPECT_EQ(dialog.FilterExtensionCurrent, "csv;ini");
        EXPECT_FALSE(dialog.FilterNameMatchCase);
        EXPECT_TRUE(dialog.FilterNameIsRegEx);
        EXPECT_TRUE(dialog.AddHiddenFiles);
        EXPECT_TRUE(dialog.AddOnlyTextFiles);
        EXPECT_FALSE(dialog.SearchSubDirs);
    }

    // FilterExtensionGeneral becomes one check box per comma-separated extension, with those in
    // FilterExtensionCurrent checked. Ticking TXT beside the already checked CSV gives TXT,CSV.
    TEST(DirSelectDialog, GeneralExtensionsAreOfferedAsCheckBoxes)
    {
        TDirSelectDialog dialog(true);
        dialog.FilterOptions = dsfoVisible;
        dialog.FilterExtensionGeneral = "TXT,CSV,INI";
        dialog.FilterExtensionCurrent = "CSV";
        const bool ok = RunShown(dialog, [&] {
            const auto panels = dialog.SidePanel()->findChildren<QWidget*>();
            TOptionsPanel* extensions = nullptr;
            for (QWidget* child : panels)
                if (auto* panel = dynamic_cast<TOptionsPanel*>(child))
                    extensions = panel;
            ASSERT_NE(extensions, nullptr);
            ASSERT_EQ(extensions->Options().size(), 3U);
            extensions->Options()[0].CheckBox->click();
            dialog.OkButton()->click();
        });
        EXPECT_TRUE(ok);
        EXPECT_EQ(dialog.FilterExtensionCurrent, "TXT,CSV");
    }

    // With an answering dialog service in place, Execute shows no form. It sends one folder
    // request carrying InitialDir and the search caption, takes Text as SelectedDir and Texts as
    // SelectedDirs, and returns false once the answer is mrCancel.
    TEST(DirSelectDialog, AnAnswerWithoutTheFormBringsTheFolders)
    {
        testing::TAnsweringDialogs answers;
        const TScopedDialogService scoped(answers);
        TDirSelectDialog dialog(true);
        dialog.InitialDir = "/start";
        answers.Answer.ModalResult = mrOK;
        answers.Answer.Texts = { "/x", "/y" };
        answers.Answer.Text = "/x";
        EXPECT_TRUE(dialog.Execute());
        ASSERT_EQ(answers.Requests.size(), 1U);
        EXPECT_EQ(answers.Requests[0].Kind, dkSelectFolder);
        EXPECT_EQ(answers.Requests[0].DefaultText, "/start");
        EXPECT_EQ(answers.Requests[0].Caption, "Add Files from Folder");
        EXPECT_EQ(dialog.SelectedDir, "/x");
        EXPECT_EQ(dialog.SelectedDirs(), (TStrArray { "/x", "/y" }));
        answers.Answer.ModalResult = mrCancel;
        EXPECT_FALSE(dialog.Execute());
    }

    TEST(DirSelectDialogSpr, CaptionsFollowTheLanguageAndAnEmptyTableKeepsEnglish)
    {
        // Under DE the captions come from the text table by id, and the search and plain dialogs
        // take different ids, while the only-text-files caption stays in English.
        SetSprLanguage(kLanguageIdDE);
        const TDirSelectDialogSpr search(true);
        EXPECT_EQ(search.StrCaption, testing::Spr(445));
        EXPECT_EQ(search.StrSearchSubDirs, testing::Spr(264));
        EXPECT_EQ(search.StrFilterDesMultiCommaSemicolon, testing::Spr(76));
        EXPECT_EQ(search.StrOnlyTextFiles, "Only Text Files");
        EXPECT_EQ(TDirSelectDialogSpr(false).StrCaption, testing::Spr(435));
        // The table is moved out and cleared so the captions fall back to their English texts. The
        // table and the language are then restored, so later tests see the normal table.
        const std::vector<std::string> table = std::move(SprTextTable);
        SprTextTable.clear();
        const TDirSelectDialogSpr english(false);
        EXPECT_EQ(english.StrCaption, "Select Directory");
        EXPECT_EQ(english.StrOk, "OK");
        SprTextTable = table;
        SetSprLanguage(kLanguageIdEN);
    }

    TEST(DirSelectDialogSpr, ScreenshotsOfTheSearchWithItsOptionsOpen)
    {
        TFolders f;
        fs::create_directories(f.folder / "Documents");
        fs::create_directories(f.folder / "Pictures");
        struct TShot
        {
            LanguageId language;
            const char* name;
            Qt::LayoutDirection direction;
            bool dark;
        };
        // One shot per language plus a dark one in English, with the direction set through
        // BiDiMode.
        const TShot shots[] = {
            { kLanguageIdEN, "dirselect_en", Qt::LeftToRight, false },
            { kLanguageIdDE, "dirselect_de", Qt::LeftToRight, false },
            { kLanguageIdAR, "dirselect_ar", Qt::RightToLeft, false },
            { kLanguageIdEN, "dirselect_dark", Qt::LeftToRight, true },
        };
        for (const TShot& shot : shots) {
            SetSprLanguage(shot.language);
            TDirSelectDialogSpr dialog(true);
            dialog.InitialDir = f.a;
            dialog.MultiSelect = true;
            dialog.BiDiMode = shot.direction;
            dialog.ShowOptionOnlyTextFiles = true;
            dialog.FilterNameStr = "report";
            RunShown(dialog, [&] {
                QDialog& form = *dialog.Form();
                if (shot.dark)
                    form.setPalette(testing::DarkPalette());
                // The filter button opens the side panel before any positions are measured.
                dialog.FilterButton()->click();
                // mapTo gives each widget's left edge in the form's coordinates, so the sides can
                // be compared.
                const int okX = dialog.OkButton()->mapTo(&form, QPoint()).x();
                const int sideX = dialog.SidePanel()->mapTo(&form, QPoint()).x();
                const int treeX = dialog.Tree()->mapTo(&form, QPoint()).x();
                // Right to left, OK sits at the right and the options at the left of the tree.
                EXPECT_EQ(okX > form.width() / 2, shot.direction == Qt::RightToLeft) << shot.name;
                EXPECT_EQ(sideX < treeX, shot.direction == Qt::RightToLeft) << shot.name;
                testing::SaveScreenshot(form, shot.name);
            });
        }
        SetSprLanguage(kLanguageIdEN);
    }

    // The path field and the tree with a folder whose name is no UTF-8, the tree having the focus; and
    // the field as the dialog opens on a folder named with a direction override, the field having the
    // focus, where the name reads as the tree shows it.
    TEST(DirSelectDialogSpr, ScreenshotsOfFolderNamesThatAreNoUtf8OrTurned)
    {
        testing::TTempFolder folder;
        const std::string ff = (folder.path() / "a\xff").string();
        const std::string turned = (folder.path() / "dir\u202Eabc").string();
        for (const std::string& path : { ff, (folder.path() / "a\xfe").string(), turned })
            fs::create_directories(path);
        // Only the EN, DE and AR languages are shot here: each once with the tree focused on the
        // non-UTF-8 folder, and once with the field focused on the overridden one.
        for (const testing::TScreenshotLanguage& language : testing::kScreenshotLanguages) {
            if (language.Language != kLanguageIdEN && language.Language != kLanguageIdDE
                && language.Language != kLanguageIdAR)
                continue;
            SetSprLanguage(language.Language);
            for (const bool treeFocused : { true, false }) {
                TDirSelectDialogSpr dialog(false);
                dialog.InitialDir = treeFocused ? ff : turned;
                dialog.BiDiMode = language.Direction;
                RunShown(dialog, [&] {
                    // The cast gives both branches of the conditional the type QWidget*.
                    QWidget* focused = treeFocused ? static_cast<QWidget*>(dialog.Tree()) : dialog.PathEdit();
                    focused->setFocus();
                    // The shot waits for the focus, so the saved image shows the focused look.
                    ASSERT_TRUE(QTest::qWaitFor([&] { return focused->hasFocus(); }));
                    testing::SaveScreenshot(*dialog.Form(),
                        std::string(treeFocused ? "dirselect_not_utf8_" : "dirselect_focused_override_")
                            + language.Suffix);
                });
            }
        }
        SetSprLanguage(kLanguageIdEN);
    }

    // The panel's browse button runs the folder dialog modally, so the timer finds it as the
    // active modal widget. The first line edit gets b and the button reading OK closes the dialog,
    // which must leave b in the panel.
    TEST(DirSelectDialogSpr, StoragePanelBrowsesWithTheFolderDialog)
    {
        TFolders f;
        TSaveSettingsContainerSpr panel;
        panel.SetValFolder(f.a);
        std::string shownTitle;
        QTimer::singleShot(0, [&] {
            QWidget* form = QApplication::activeModalWidget();
            ASSERT_NE(form, nullptr);
            shownTitle = form->windowTitle().toStdString();
            testing::SaveScreenshot(*form, "dirselect_folder_en");
            // Only the first line edit is set; the loop stops after it.
            for (auto* edit : form->findChildren<QLineEdit*>()) {
                edit->setText(QString::fromStdString(f.b));
                break;
            }
            for (auto* button : form->findChildren<QPushButton*>())
                if (button->text() == "OK")
                    button->click();
        });
        panel.BrowseButton()->click();
        EXPECT_EQ(shownTitle, "Select Directory");
        EXPECT_EQ(panel.ValFolder(), f.b);
    }

    // The "..." button of the storage panel opens the folder dialog, whose tree draws a folder named
    // with a direction override written out; the folder chosen fills the box bare, and the box shows it
    // written out while the user is elsewhere. The path field reads as written in both directions.
    TEST(DirSelectDialogSpr, StoragePanelBrowseShowsNamesWrittenOutAndFillsTheBarePath)
    {
        testing::InEnglishAndArabic([&] {
            testing::TTempFolder folder;
            const std::string base = folder.path().string();
            // A name ending in a direction override followed by abc, placed under base.
            const std::string odd = base + "/\u0645\u062C\u0644\u062F_folder\u202Eabc";
            fs::create_directories(odd);
            TSaveSettingsContainerSpr panel;
            panel.SetValFolder(base);
            QTimer::singleShot(0, [&] {
                QWidget* form = QApplication::activeModalWidget();
                ASSERT_NE(form, nullptr);
                TDirTreeView* tree = nullptr;
                for (QWidget* child : form->findChildren<QWidget*>())
                    if (auto* found = dynamic_cast<TDirTreeView*>(child))
                        tree = found;
                ASSERT_NE(tree, nullptr);
                QLineEdit* field = form->findChildren<QLineEdit*>().value(0);
                ASSERT_NE(field, nullptr);
                // The path field stays left to right even under a right-to-left language, so paths
                // read as written.
                EXPECT_EQ(field->layoutDirection(), Qt::LeftToRight);
                tree->setFocus();
                ASSERT_TRUE(QTest::qWaitFor([&] { return tree->hasFocus(); }));
                tree->SetPath(odd);
                ASSERT_EQ(tree->Path(), odd);
                const QModelIndex index = tree->currentIndex();
                auto* delegate = dynamic_cast<TShownNameDelegate*>(tree->itemDelegateForIndex(index));
                ASSERT_NE(delegate, nullptr);
                // The tree draws the bare name written out, as ShownName gives it.
                EXPECT_EQ(delegate->ShownText(index),
                    QString::fromStdString(ShownName("\u0645\u062C\u0644\u062F_folder\u202Eabc")));
                // The field text holds the path's bytes unchanged; only its idle display is
                // written out.
                EXPECT_EQ(field->text().toStdString(), odd);
                EXPECT_EQ(IdleWrittenOutText(*field), QString::fromStdString(ShownName(odd)));
                // OK is found by its text in the current language, which may not be English.
                for (auto* button : form->findChildren<QPushButton*>())
                    if (button->text().toStdString() == SprText(kSprOK))
                        button->click();
            });
            panel.BrowseButton()->click();
            // The panel stores the bare path and its box holds the bare text; only the box's idle
            // display is written out.
            EXPECT_EQ(panel.ValFolder(), odd);
            EXPECT_EQ(panel.FolderComboBox()->currentText().toStdString(), odd);
            EXPECT_EQ(IdleWrittenOutText(*panel.FolderComboBox()->lineEdit()), QString::fromStdString(ShownName(odd)));
            // With the focus in the box, the folder chosen still reads as the tree showed it.
            panel.show();
            // The panel is shown and made active so the box can take the focus.
            QApplication::setActiveWindow(&panel);
            panel.FolderComboBox()->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return panel.FolderComboBox()->lineEdit()->hasFocus(); }));
            EXPECT_EQ(IdleWrittenOutText(*panel.FolderComboBox()->lineEdit()), QString::fromStdString(ShownName(odd)));
        });
    }

} // namespace
} // namespace rs
