// Every message box, dialog and panel of the program shows each of its texts whole in every interface
// language, on a screen of 1024 x 768 (the test's own screen, set in app/CMakeLists.txt): the main
// window at its least size and filling the screen, the settings window on each page, the notes and
// questions of the list and the program, the overwrite question about a long name, the input and
// question dialogs, the add-folder dialog with its filter, the columns and filter dialogs, the system
// integration dialogs, the information window and the file chooser. The measure is
// testsupport/TextFit.h; each window also has to lie on the screen.
#include "app/KVLInfoDialogObj.h"
#include "app/KVLProgressDialogsSpr.h"
#include "app/KVLSettingsObject.h"
#include "app/KVLSystemIntegrationDialogsSpr.h"
#include "app/KVTProgObj.h"
#include "app/u_prog.h"
#include "controls/SaveSettingsContainerSpr.h"
#include "controls/SettingsContainerSpr.h"
#include "controls/tests/ControlTestSupport.h"
#include "filelist/widgets/FileListViewSpr.h"
#include "filelist/widgets/tests/InterfaceLanguages.h"
#include "foundation/KVLDialogs.h"
#include "foundation/KVLGraphics.h"
#include "localisation/SprIds.h"
#include "localisation/SprResGlobal.h"
#include "platform/DialogService.h"
#include "platform/MainThreadCalls.h"
#include "platform/ShellInfo.h"
#include "testsupport/TestSupport.h"
#include "testsupport/TextFit.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace rs {
namespace {

    using namespace rs::testing;

    // The languages whose pictures are kept: Latin, long German words, right to left, and Chinese.
    bool Pictured(const TScreenshotLanguage& language)
    {
        return language.Language == kLanguageIdEN || language.Language == kLanguageIdDE
            || language.Language == kLanguageIdAR || language.Language == kLanguageIdZHSIMP;
    }

    // Shows each dialog for real and hands it to Check once its modal loop runs, then closes it; a
    // file or folder request is answered with the names chosen where there are any.
    class TMeasuringService : public TDialogService
    {
    public:
        TStrArray Chosen;
        std::function<void(QDialog&)> Check;
        int Seen = 0;
        TDialogAnswer Show(const TDialogRequest& request, const std::function<TDialogAnswer()>& showOnScreen) override
        {
            if (!Chosen.empty() && (request.Kind == dkOpenFile || request.Kind == dkSelectFolder)) {
                TDialogAnswer answer;
                answer.ModalResult = mrOK;
                answer.Texts = Chosen;
                answer.Text = Chosen.front();
                return answer;
            }
            OnNextModal();
            return showOnScreen();
        }
        // The next window that opens modally goes to Check, also one that asks no dialog service.
        void OnNextModal()
        {
            QTimer::singleShot(0, [this] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr) << "no dialog opened";
                ++Seen;
                if (Check)
                    Check(*dialog);
                if (dialog->isVisible())
                    dialog->reject();
            });
        }
    };

    class TextFit : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            for (const char* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" })
                qputenv(name, QByteArray::fromStdString(config.path().string()));
            qputenv("LANG", "C");
            ::unsetenv("LC_ALL");
            ::unsetenv("LC_MESSAGES");
        }
        void TearDown() override
        {
            SetSprLanguage(kLanguageIdEN);
            QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        }

        // The main window in each interface language, shown; English afterwards.
        void InEveryLanguage(const std::function<void(Tprog&, const TScreenshotLanguage&)>& check)
        {
            for (const TScreenshotLanguage& language : kInterfaceLanguages) {
                SCOPED_TRACE(language.Suffix);
                auto window = std::make_unique<Tprog>();
                window->SP->SplashScreenAutoShow = false;
                window->SP->SetProgramDir(config.path().string());
                window->FormCreate({});
                window->SP->SetProgLanguage(language.Language);
                window->show();
                QApplication::processEvents();
                check(*window, language);
                window->SP->SetProgLanguage(kLanguageIdEN);
            }
        }

        // Every text of the window fits and the window lies on its screen; the picture is kept for
        // the languages pictured when pictures are asked for.
        void Measure(QWidget& window, const std::string& name, const TScreenshotLanguage& language)
        {
            SCOPED_TRACE(name);
            QApplication::processEvents();
            ExpectTextsFit(window);
            // The other pages of a window of tabs, each in turn.
            for (QTabWidget* pages : window.findChildren<QTabWidget*>()) {
                if (!pages->isVisibleTo(&window))
                    continue;
                const int shown = pages->currentIndex();
                for (int page = 0; page < pages->count(); ++page) {
                    if (page == shown)
                        continue;
                    SCOPED_TRACE(pages->tabText(page).toStdString());
                    pages->setCurrentIndex(page);
                    QApplication::processEvents();
                    ExpectTextsFit(window);
                }
                pages->setCurrentIndex(shown);
            }
            if (window.isWindow())
                ExpectOnScreen(window, window.screen()->availableGeometry());
            if (screenshots && Pictured(language))
                SaveScreenshot(window, "fit_" + name + "_" + language.Suffix);
        }

        std::string File(const std::string& name, const std::string& bytes = "x\n")
        {
            const std::string path = files / name;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            WriteBytes(path, bytes);
            return path;
        }

        TTempFolder config { "rs-textfit-config" };
        TTempFolder files { "rs-textfit-files" };
        TMeasuringService service;
        TScopedDialogService scopedService { service };
        bool screenshots = false;

        void MainWindowAndSettings();
        void NotesAndQuestions();
        void ListDialogs();
        void OverwriteQuestion();
        void OtherDialogs();
    };

    void TextFit::MainWindowAndSettings()
    {
        InEveryLanguage([&](Tprog& w, const TScreenshotLanguage& language) {
            w.setWindowState(Qt::WindowNoState);
            w.resize(1, 1);
            Measure(w, "main_least", language);
            w.resize(w.screen()->availableGeometry().size());
            Measure(w, "main_screen", language);

            TSettingsObj& settings = w.SP->Settings();
            settings.ShowSettingsDialog(kSOTabLanguage);
            TSOWindow* window = settings.Window();
            ASSERT_NE(window, nullptr);
            for (int page = 0; page < window->pc->count(); ++page) {
                window->pc->setCurrentIndex(page);
                Measure(*window, "settings_" + std::to_string(page), language);
            }
            window->close();
        });
    }

    void TextFit::NotesAndQuestions()
    {
        const std::string named = File(
            "Berichte \xD8\xAA\xD9\x82\xD8\xA7\xD8\xB1\xD9\x8A\xD8\xB1/Einstellungen f\xC3\xBCr alle Berichte.rsx", "");
        const std::string odd = File("a\xFF.txt");
        const std::string second = File("b.txt");
        TScopedDesktopOpener noOpener([](const std::string&) { return false; });
        InEveryLanguage([&](Tprog& w, const TScreenshotLanguage& language) {
            const auto note = [&](const std::string& name, const std::function<void()>& command) {
                SCOPED_TRACE(name);
                const int before = service.Seen;
                service.Check = [&](QDialog& dialog) { Measure(dialog, name, language); };
                command();
                ASSERT_TRUE(ProcessEventsUntil([&] { return service.Seen > before; }));
            };
            note("note_settings_not_loaded", [&] { w.SP->ProcessParameters(false, { named }); });
            note("note_please_add", [&] { w.bt_convertClick(); });
            note("note_not_added", [&] {
                w.lv_files->AddPaths({ files / "gone.txt" }, false);
                w.lv_files->ShowPathsNotTaken();
            });
            w.lv_files->AddPaths({ odd, second }, true);
            w.lv_files->SelectRow(0, true);
            note("note_not_opened", [&] { w.lv_files->OpenSelectedFiles(); });
            note("note_no_option_active", [&] { w.bt_convertClick(); });
            // With an option on, the question whether to convert all files or the selected ones; it
            // is closed unanswered, which converts nothing.
            w.SC->SetTabActive(kSCTabLineBreaks, true);
            note("question_all_or_selected", [&] { w.bt_convertClick(); });
            w.SC->SetTabActive(kSCTabLineBreaks, false);
            w.lv_files->ShowFileSearchProgressDialog = false;
            w.lv_files->FileNameFilter().SetFilter("report-[0-9", true, true);
            service.Chosen = { files.path().string() };
            note("note_expression_refused", [&] { w.lv_files->SearchFolderWithDialog(); });
            w.lv_files->FileNameFilter().SetFilter("", false, false);
            // A folder whose name is longer than any the system takes: its name and the reason on two
            // lines, the name without a blank wider than the screen.
            service.Chosen = { files / std::string(300, 'n') };
            note("note_folder_not_opened", [&] { w.lv_files->SearchFolderWithDialog(); });
            service.Chosen.clear();
            note("input_profile_name", [&] {
                (void)InputEdit(SprText(kSprSelectName), SprText(kSprSelectANameForYourProfile), SprText(kSprSave),
                    SprText(kSprCancel), "", false);
            });
            note("input_profile_choice", [&] {
                (void)InputCombo(SprText(kSprSelectName), SprText(kSprSelectANameForYourProfile), SprText(kSprOK),
                    SprText(kSprCancel), "", { "Standard", "Berichte" });
            });
        });
    }

    void TextFit::ListDialogs()
    {
        InEveryLanguage([&](Tprog& w, const TScreenshotLanguage& language) {
            const auto dialog = [&](const std::string& name, const std::function<void(QDialog&)>& more,
                                    const std::function<void()>& command) {
                SCOPED_TRACE(name);
                const int before = service.Seen;
                service.Check = [&](QDialog& shown) {
                    if (more)
                        more(shown);
                    Measure(shown, name, language);
                };
                service.OnNextModal();
                command();
                EXPECT_GT(service.Seen, before);
            };
            // The add-folder dialog with its filter beside the tree.
            const auto openFilter = [](QDialog& shown) {
                for (QPushButton* button : shown.findChildren<QPushButton*>())
                    if (button->text().endsWith(QLatin1String("...")) && button->isVisible()) {
                        button->click();
                        break;
                    }
            };
            // The dialog service shows it; the check waits for its own.
            {
                SCOPED_TRACE("add_folder");
                const int before = service.Seen;
                service.Check = [&](QDialog& shown) {
                    openFilter(shown);
                    Measure(shown, "add_folder", language);
                };
                w.lv_files->SearchFolderWithDialog();
                EXPECT_GT(service.Seen, before);
            }
            dialog("columns", nullptr, [&] { w.lv_files->ShowColumnsDialog(); });
            dialog("filter_options", nullptr, [&] { w.lv_files->ShowFilterOptionsDialog(); });
            {
                SCOPED_TRACE("file_chooser");
                const int before = service.Seen;
                service.Check = [&](QDialog& shown) { Measure(shown, "file_chooser", language); };
                w.lv_files->LastFolder = files.path().string();
                w.lv_files->AddFilesWithDialog();
                EXPECT_GT(service.Seen, before);
            }
        });
    }

    void TextFit::OverwriteQuestion()
    {
        // A name without blanks, wider than any screen, and one of words.
        const std::string longName = std::string(228, 'n') + ".txt";
        const std::string wordyName
            = "Bericht über die Umstellung aller Dateien des Jahres 2024 auf die neue Kodierung "
              "und die Zeilenumbrüche des Archivs.txt";
        for (const TScreenshotLanguage& language : kInterfaceLanguages) {
            SCOPED_TRACE(language.Suffix);
            SetSprLanguage(language.Language);
            QGuiApplication::setLayoutDirection(language.Direction);
            for (const std::string& name : { longName, wordyName }) {
                TFileProcessProgressObjSpr progress(nullptr, true, 2, language.Language);
                progress.Show();
                progress.SetCurrentAndTargetFile("/in/source.txt", "/out/folder/" + name);
                Measure(*progress.Window(), "progress", language);
                service.Check = [&](QDialog& shown) {
                    Measure(shown, name == longName ? "overwrite_long_name" : "overwrite_wordy_name", language);
                };
                const int before = service.Seen;
                (void)progress.AskOverwrite();
                EXPECT_GT(service.Seen, before);
            }
        }
    }

    void TextFit::OtherDialogs()
    {
        InEveryLanguage([&](Tprog& w, const TScreenshotLanguage& language) {
            TKeyValueArrayObj entries;
            entries.Add("rsx", SprText(kSprSettings));
            {
                TSystemIntegrationFileAssociationsDialog associations("Runeshift", "/opt/runeshift/runeshift", entries);
                associations.show();
                Measure(associations, "file_associations", language);
            }
            {
                TSystemIntegrationAutostartDialog autostart("Runeshift", "/opt/runeshift/runeshift", 7, 0);
                autostart.show();
                Measure(autostart, "autostart", language);
            }
            TInfoDialogObj& info = w.SP->InfoDialog();
            info.ShowInfoDialog(5000);
            ASSERT_NE(info.Window(), nullptr);
            Measure(*info.Window(), "info", language);
            info.Window()->close();
        });
    }

    TEST_F(TextFit, TheMainWindowAndTheSettingsWindowInEveryLanguage) { MainWindowAndSettings(); }
    TEST_F(TextFit, TheNotesQuestionsAndInputsInEveryLanguage) { NotesAndQuestions(); }
    TEST_F(TextFit, TheListsDialogsAndTheFileChooserInEveryLanguage) { ListDialogs(); }
    TEST_F(TextFit, TheOverwriteQuestionAboutALongNameInEveryLanguage) { OverwriteQuestion(); }
    TEST_F(TextFit, TheSystemIntegrationAndInformationDialogsInEveryLanguage) { OtherDialogs(); }

    // The same windows drawn in English, German, Arabic and Chinese.
    TEST_F(TextFit, Screenshots)
    {
        screenshots = true;
        MainWindowAndSettings();
        NotesAndQuestions();
        ListDialogs();
        OverwriteQuestion();
        OtherDialogs();
    }

} // namespace
} // namespace rs
