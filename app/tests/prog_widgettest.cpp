// Tests of the main window and the conversion driver: the outcome of each item with a converter
// that fails in every way (also by throwing), the refusals and the all-or-selected question of the
// convert command, cancelling and refusing to overwrite, deleting the source only after a write,
// the options panel's tabs reaching the converter, the splitter's bounds, the captions after a
// language switch, the wheel that changes no value of a field without the focus, File, Exit ending the
// program with the help window open, and batch command lines run by the window-free batch program
// beside the window's parts, checked byte for byte, with what such a run leaves undecoded.
#include "app/BatchProgram.h"
#include "app/KVLSplashScreen.h"
#include "app/MainWindowPlacement.h"
#include "app/tests/GoneWhenSearched.h"
#include "app/tests/OnScreenService.h"
#include "app/u_prog.h"
#include "config/KVLConfig.h"
#include "controls/RawPanel.h"
#include "controls/SaveSettingsContainerSpr.h"
#include "controls/SettingsContainerSpr.h"
#include "controls/StyleSplitter.h"
#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/DrawnText.h"
#include "filelist/KVLFileFinderObjects.h"
#include "filelist/tests/ListFileRewrite.h"
#include "filelist/widgets/FileListViewSpr.h"
#include "foundation/KVLDialogs.h"
#include "foundation/KVLFileChooser.h"
#include "foundation/KVLGraphics.h"
#include "localisation/SprIds.h"
#include "localisation/SprResGlobal.h"
#include "platform/DialogService.h"
#include "platform/FileErrors.h"
#include "platform/MainThreadCalls.h"
#include "platform/SafeFile.h"
#include "platform/ShellInfo.h"
#include "platform/Utf8.h"
#include "testsupport/TestSupport.h"
#include "textengine/KVLRewriterObjects.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QUrl>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;

    class TAnsweringService : public TDialogService
    {
    public:
        std::vector<TDialogRequest> Requests;
        int32_t QuestionAnswer = mrYes;
        // What a file or folder request answers with.
        TStrArray Chosen;
        TDialogAnswer Show(const TDialogRequest& request, const std::function<TDialogAnswer()>&) override
        {
            Requests.push_back(request);
            TDialogAnswer answer;
            answer.ModalResult = request.Kind == dkQuestion ? QuestionAnswer : mrOK;
            if (request.Kind == dkOpenFile || request.Kind == dkSelectFolder) {
                answer.Texts = Chosen;
                answer.Text = Chosen.empty() ? std::string() : Chosen.front();
            }
            return answer;
        }
        // The messages the window showed, file and folder requests left out.
        [[nodiscard]] TStrArray Messages() const
        {
            TStrArray messages;
            for (const TDialogRequest& request : Requests)
                if (request.Kind == dkMessage)
                    messages.push_back(request.Message);
            return messages;
        }
    };

    // Answers file and folder requests with the names chosen, and shows every other dialog on screen
    // to its check.
    class TChoosingOnScreenService : public testing::TOnScreenService
    {
    public:
        TStrArray Chosen;
        TDialogAnswer Show(const TDialogRequest& request, const std::function<TDialogAnswer()>& showOnScreen) override
        {
            if (request.Kind != dkOpenFile && request.Kind != dkSelectFolder)
                return TOnScreenService::Show(request, showOnScreen);
            TDialogAnswer answer;
            answer.ModalResult = mrOK;
            answer.Texts = Chosen;
            answer.Text = Chosen.empty() ? std::string() : Chosen.front();
            return answer;
        }
    };

    // A converter that behaves per source file name: "load-false", "load-throws", "save-throws",
    // "process-fails" and "same" fail or report no change; anything else is copied with a mark. It
    // reads and writes as the program's converter does, and tells the run what it read.
    class TFakeConverter : public TItemConverter
    {
    public:
        std::vector<std::string> Converted;
        bool Load(const std::string& source) override
        {
            m_source = source;
            m_read.reset();
            const std::string name = std::filesystem::path(source).filename().string();
            if (name.starts_with("load-false"))
                return false;
            if (name.starts_with("load-throws"))
                throw std::runtime_error("cannot read");
            std::optional<TFileReader> reader = TFileReader::Open(source);
            if (!reader)
                return false;
            m_content = reader->ReadToEnd();
            m_read = reader->ReadState();
            return true;
        }
        TConversionStatus Save(const std::string& target) override
        {
            const std::string name = std::filesystem::path(m_source).filename().string();
            if (name.starts_with("save-throws"))
                throw std::runtime_error("disk full");
            if (name.starts_with("process-fails"))
                return convStatusProcessingFailed;
            Converted.push_back(m_source);
            if (!WriteFileAtomically(target, m_content + "!"))
                return convStatusSavingFailed;
            return name.starts_with("same") ? convStatusNotChanged : convStatusChanged;
        }
        // A clock not known has the run compare the source's bytes with what was read.
        [[nodiscard]] std::optional<TSourceAtCommit> TakeSourceAtCommit() override
        {
            const std::optional<TReadState> read = std::exchange(m_read, std::nullopt);
            return read ? std::optional<TSourceAtCommit>(TSourceAtCommit { *read, {} }) : std::nullopt;
        }

    private:
        std::string m_source;
        std::string m_content;
        std::optional<TReadState> m_read;
    };

    class TFakeProgress : public TConversionProgress
    {
    public:
        int32_t CancelAfter = 1 << 30;
        bool OverwriteAnswer = true;
        int32_t Files = 0;
        void SetCurrentAndTargetFile(const std::string&, const std::string&) override { ++Files; }
        bool AskOverwrite() override { return OverwriteAnswer; }
        bool Canceled() const override { return Files >= CancelAfter; }
    };

    // The storage panel set to write each result under its own name into folder, in format.
    void SaveUnderTheirNamesIn(Tprog& window, const std::string& folder, const std::string& format = "<keep>")
    {
        window.SSC->SetValFolder(folder);
        window.SSC->SetValName("<keep>");
        window.SSC->SetValFormat(format);
    }

    class Prog : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path().string()));
            qputenv("LANG", "C");
            ::unsetenv("LC_ALL");
            ::unsetenv("LC_MESSAGES");
        }
        void TearDown() override
        {
            if (TSplashScreen* splash = CurrentSplashScreen())
                splash->close();
            SetSprLanguage(kLanguageIdEN);
        }

        // A window started without parameters, without the splash.
        std::unique_ptr<Tprog> Window(const TStrArray& parameters = {})
        {
            auto window = std::make_unique<Tprog>();
            window->SP->SplashScreenAutoShow = false;
            window->SP->SetProgramDir(config.path().string());
            window->SP->OnBatchMessage = [this](const std::string& line) { messages.push_back(line); };
            started = window->FormCreate(parameters);
            return window;
        }

        // A batch command line as the program runs it, by the batch program without a window: its
        // exit code, with the reported lines collected and the list's item count in itemCount.
        int32_t Batch(const TStrArray& parameters, int32_t* itemCount = nullptr)
        {
            TBatchProgram program;
            program.Program().SetProgramDir(config.path().string());
            program.Program().OnBatchMessage = [this](const std::string& line) { messages.push_back(line); };
            EXPECT_TRUE(program.Start(parameters));
            if (itemCount)
                *itemCount = program.List().GetItemCount();
            return program.Program().BatchExitCode;
        }

        // Runs shoot in a window of its own in each of the languages, shown in that language, which
        // is set back afterwards.
        void InLanguages(std::initializer_list<TScreenshotLanguage> languages,
            const std::function<void(Tprog&, const TScreenshotLanguage&)>& shoot)
        {
            for (const TScreenshotLanguage& shot : languages) {
                SCOPED_TRACE(shot.Suffix);
                auto window = Window();
                window->SP->SetProgLanguage(shot.Language);
                window->show();
                shoot(*window, shot);
                window->SP->SetProgLanguage(kLanguageIdEN);
            }
        }
        void InEnglishAndArabic(const std::function<void(Tprog&, const TScreenshotLanguage&)>& shoot)
        {
            InLanguages({ kScreenshotLanguages[0], kScreenshotLanguages[2] }, shoot);
        }
        // English, German (long words) and Arabic (right to left).
        void InEnglishGermanAndArabic(const std::function<void(Tprog&, const TScreenshotLanguage&)>& shoot)
        {
            InLanguages({ kScreenshotLanguages[0], kScreenshotLanguages[1], kScreenshotLanguages[2] }, shoot);
        }

        std::string Add(Tprog& window, const std::string& name, const std::string& bytes)
        {
            const std::string path = files / name;
            WriteBytes(path, bytes);
            window.lv_files->AddFileOrFolder(path, false);
            return path;
        }

        TTempFolder config { "rs-prog-config" };
        TTempFolder files { "rs-prog-files" };
        TAnsweringService dialogs;
        TScopedDialogService scopedDialogs { dialogs };
        TStrArray messages;
        bool started = false;
    };

    TEST_F(Prog, EachItemGetsItsOwnOutcomeAndTheRunGoesOn)
    {
        auto window = Window();
        Tprog& w = *window;
        const std::string gone = Add(w, "gone.txt", "g\n");
        const std::string loadFalse = Add(w, "load-false.txt", "a\n");
        const std::string loadThrows = Add(w, "load-throws.txt", "b\n");
        const std::string saveThrows = Add(w, "save-throws.txt", "c\n");
        const std::string processFails = Add(w, "process-fails.txt", "d\n");
        const std::string same = Add(w, "same.txt", "e\n");
        const std::string changed = Add(w, "changed.txt", "f\n");
        w.lv_files->FinishAdding();
        ASSERT_EQ(w.lv_files->GetItemCount(), 7);
        std::filesystem::remove(gone);
        SaveUnderTheirNamesIn(w, files / "out");
        w.SSC->SetOptDeleteOriginalFile(true);
        TFakeConverter converter;
        w.ItemConverter = &converter;

        const TConversionRunResult result = ConvertFileList(false, false, true);

        const std::map<std::string, int32_t> expected = { { gone, 5 }, { loadFalse, 8 }, { loadThrows, 8 },
            { saveThrows, 10 }, { processFails, 9 }, { same, 2 }, { changed, 1 } };
        for (int32_t i = 0; i < w.lv_files->GetItemCount(); ++i) {
            const std::string path = w.lv_files->GetItemPath(i);
            EXPECT_EQ(w.lv_files->FileItems[size_t(i)].Status, expected.at(path)) << path;
        }
        EXPECT_EQ(result.Handled, 7);
        EXPECT_EQ(result.Failed.size(), 5u);
        EXPECT_EQ(ExitCodeOfRun(result), 1);
        // Only the completed writes removed their sources.
        EXPECT_FALSE(std::filesystem::exists(same));
        EXPECT_FALSE(std::filesystem::exists(changed));
        for (const std::string& kept : { loadFalse, loadThrows, saveThrows, processFails })
            EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
        EXPECT_EQ(ReadBytes(files / "out/changed.txt"), "f\n!");
        EXPECT_FALSE(w.ConversionRunning());
    }

    TEST_F(Prog, ATargetThatCannotBeFormedGivesSixForEveryItem)
    {
        auto window = Window();
        Tprog& w = *window;
        Add(w, "a.txt", "a\n");
        Add(w, "b.txt", "b\n");
        w.lv_files->FinishAdding();
        WriteBytes(files / "plain", "x");
        w.SSC->SetValFolder(files / "plain/sub");
        TFakeConverter converter;
        w.ItemConverter = &converter;
        (void)ConvertFileList(false, false, true);
        EXPECT_EQ(w.lv_files->FileItems[0].Status, 6);
        EXPECT_EQ(w.lv_files->FileItems[1].Status, 6);
        EXPECT_TRUE(converter.Converted.empty());
    }

    TEST_F(Prog, CancelStopsAfterTheCurrentItemAndADeclinedOverwriteGivesSeven)
    {
        auto window = Window();
        Tprog& w = *window;
        for (const char* name : { "1.txt", "2.txt", "3.txt", "4.txt" })
            Add(w, name, "x\n");
        w.lv_files->FinishAdding();
        SaveUnderTheirNamesIn(w, "<keep>");
        TFakeConverter converter;
        TFakeProgress progress;
        progress.CancelAfter = 2;
        TConversionRunResult result = RunConversion(*w.lv_files, *w.SSC, converter, &progress, false, false);
        EXPECT_EQ(result.Handled, 2);
        EXPECT_TRUE(result.BrokeOff);
        EXPECT_EQ(w.lv_files->FileItems[1].Status, 1);
        EXPECT_EQ(w.lv_files->FileItems[2].Status, 0);
        EXPECT_EQ(ReadBytes(files / "3.txt"), "x\n");

        TFakeProgress refusing;
        refusing.OverwriteAnswer = false;
        result = RunConversion(*w.lv_files, *w.SSC, converter, &refusing, false, false);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(w.lv_files->FileItems[size_t(i)].Status, 7);
        EXPECT_EQ(ReadBytes(files / "4.txt"), "x\n");
    }

    TEST_F(Prog, ATargetThatIsALaterSourceOrAnEarlierResultIsNotWritten)
    {
        auto window = Window();
        Tprog& w = *window;
        // a.txt would be written to b.txt, which is still to be converted; b.txt to c.txt is fine.
        Add(w, "a.txt", "a\n");
        Add(w, "b.txt", "b\n");
        w.lv_files->FinishAdding();
        w.SSC->SetValFolder("<keep>");
        w.SSC->SetValName("%name%");
        w.SSC->SetValFormat("<keep>");
        TFakeConverter converter;
        // Every target is named like its source: the first one is in place, which is allowed.
        (void)RunConversion(*w.lv_files, *w.SSC, converter, nullptr, false, true);
        EXPECT_EQ(w.lv_files->FileItems[0].Status, 1);
        EXPECT_EQ(w.lv_files->FileItems[1].Status, 1);

        // Two sources onto one target: the second is refused and its source kept.
        auto other = Window();
        Tprog& o = *other;
        WriteBytes(files / "c1/t.txt", "1\n");
        WriteBytes(files / "c2/t.txt", "2\n");
        o.lv_files->AddFileOrFolder(files / "c1/t.txt", false);
        o.lv_files->AddFileOrFolder(files / "c2/t.txt", false);
        o.lv_files->FinishAdding();
        SaveUnderTheirNamesIn(o, files / "c3");
        o.SSC->SetOptDeleteOriginalFile(true);
        const TConversionRunResult result = RunConversion(*o.lv_files, *o.SSC, converter, nullptr, false, true);
        EXPECT_EQ(o.lv_files->FileItems[1].Status, 7);
        EXPECT_EQ(ReadBytes(files / "c3/t.txt"), "1\n!");
        EXPECT_EQ(ReadBytes(files / "c2/t.txt"), "2\n");
        EXPECT_EQ(ExitCodeOfRun(result), 1);
    }

    TEST_F(Prog, ConvertRefusesAnEmptyListAndSwitchedOffTabs)
    {
        auto window = Window();
        Tprog& w = *window;
        w.bt_convertClick();
        ASSERT_EQ(dialogs.Requests.size(), 1u);
        EXPECT_EQ(dialogs.Requests[0].Message, SprText(kSprPleaseAddAtLeastOneFile));
        EXPECT_EQ(dialogs.Requests[0].Caption, SprText(kSprInformation));

        Add(w, "a.txt", "a\n");
        w.lv_files->FinishAdding();
        w.SC->SetTabActive(kSCTabLineBreaks, false);
        w.SC->SetTabActive(kSCTabEncoding, false);
        w.bt_convertClick();
        ASSERT_EQ(dialogs.Requests.size(), 2u);
        EXPECT_EQ(dialogs.Requests[1].Message,
            SprText(kSprUsingYourCurrentSettingsItIs) + "\r\n\r\n" + SprText(kSprPleaseActivateAtLeastOneOption));
        EXPECT_EQ(w.lv_files->FileItems[0].Status, 0);
    }

    TEST_F(Prog, SomeSelectedRowsAskAllOrOnlySelected)
    {
        auto window = Window();
        Tprog& w = *window;
        for (const char* name : { "1.txt", "2.txt", "3.txt", "4.txt", "5.txt" })
            Add(w, name, "x\n");
        w.lv_files->FinishAdding();
        SaveUnderTheirNamesIn(w, files / "out");
        w.SC->SetTabActive(kSCTabLineBreaks, true);
        for (int32_t row : { 0, 2, 4 })
            w.lv_files->SelectRow(row, true);
        TFakeConverter converter;
        w.ItemConverter = &converter;

        dialogs.QuestionAnswer = mrAbort; // Cancel: nothing happens
        w.bt_convertClick();
        ASSERT_FALSE(dialogs.Requests.empty());
        const TDialogRequest question = dialogs.Requests.back();
        EXPECT_EQ(question.Kind, dkQuestion);
        EXPECT_TRUE(question.Message.starts_with("Currently, 3 files are selected in the file list.\r\n\r\n"))
            << question.Message;
        EXPECT_EQ(question.Buttons,
            (std::vector<std::string> { SprText(kSprAll), SprText(kSprOnlySelected), SprText(kSprCancel) }));
        EXPECT_TRUE(converter.Converted.empty());

        dialogs.QuestionAnswer = mrNo; // Only selected
        w.bt_convertClick();
        EXPECT_EQ(converter.Converted.size(), 3u);
        EXPECT_EQ(w.lv_files->FileItems[1].Status, 0);
        EXPECT_EQ(w.lv_files->FileItems[4].Status, 1);

        dialogs.QuestionAnswer = mrYes; // All
        converter.Converted.clear();
        w.SSC->SetValFolder(files / "out2");
        w.bt_convertClick();
        EXPECT_EQ(converter.Converted.size(), 5u);
    }

    // Russian and Polish give the selected count the noun form of its number: 2 to 4 (and 22 to 24,
    // but not 12 to 14) their own, Russian 21 and 101 that of 1, the rest the form of many.
    TEST_F(Prog, TheSelectedCountTakesTheRussianAndPolishFormOfItsNumber)
    {
        auto window = Window();
        Tprog& w = *window;
        for (int32_t i = 0; i < 113; ++i)
            Add(w, "f" + std::to_string(i) + ".txt", "x\n");
        w.lv_files->FinishAdding();
        ASSERT_EQ(w.lv_files->GetItemCount(), 113);
        w.SC->SetTabActive(kSCTabLineBreaks, true);
        dialogs.QuestionAnswer = 3; // Cancel: nothing is converted
        struct TCase
        {
            LanguageId language;
            int32_t count;
            const char* words; // what follows the number
        };
        const TCase cases[] = {
            { kLanguageIdRU, 2, " файла " },
            { kLanguageIdRU, 4, " файла " },
            { kLanguageIdRU, 5, " файлов " },
            { kLanguageIdRU, 11, " файлов " },
            { kLanguageIdRU, 12, " файлов " },
            { kLanguageIdRU, 14, " файлов " },
            { kLanguageIdRU, 21, " файл " },
            { kLanguageIdRU, 22, " файла " },
            { kLanguageIdRU, 25, " файлов " },
            { kLanguageIdRU, 101, " файл " },
            { kLanguageIdRU, 112, " файлов " },
            { kLanguageIdPL, 2, " zaznaczone pliki." },
            { kLanguageIdPL, 4, " zaznaczone pliki." },
            { kLanguageIdPL, 5, " zaznaczonych plików." },
            { kLanguageIdPL, 12, " zaznaczonych plików." },
            { kLanguageIdPL, 14, " zaznaczonych plików." },
            { kLanguageIdPL, 21, " zaznaczonych plików." },
            { kLanguageIdPL, 22, " zaznaczone pliki." },
            { kLanguageIdPL, 25, " zaznaczonych plików." },
            { kLanguageIdPL, 101, " zaznaczonych plików." },
            { kLanguageIdPL, 112, " zaznaczonych plików." },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::to_string(c.language) + " " + std::to_string(c.count));
            w.SP->SetProgLanguage(c.language);
            for (int32_t row = 0; row < 113; ++row)
                w.lv_files->SelectRow(row, row < c.count);
            dialogs.Requests.clear();
            w.bt_convertClick();
            ASSERT_EQ(dialogs.Requests.size(), 1u);
            const std::string& message = dialogs.Requests[0].Message;
            EXPECT_NE(message.find(" " + std::to_string(c.count) + c.words), std::string::npos) << message;
            // The verb agrees too: Russian "выбран" with 21, Polish "są" with 2 to 4.
            if (c.language == kLanguageIdRU)
                EXPECT_EQ(message.find("выбрано ") != std::string::npos, std::string(c.words) != " файл ") << message;
            else
                EXPECT_EQ(message.find(" są ") != std::string::npos, std::string(c.words) == " zaznaczone pliki.")
                    << message;
        }
        // One file keeps its own sentence.
        w.SP->SetProgLanguage(kLanguageIdRU);
        for (int32_t row = 0; row < 113; ++row)
            w.lv_files->SelectRow(row, row == 0);
        dialogs.Requests.clear();
        w.bt_convertClick();
        ASSERT_EQ(dialogs.Requests.size(), 1u);
        EXPECT_TRUE(dialogs.Requests[0].Message.starts_with(SprText(kSprCurrentlyOneFileIsSelectedIn)))
            << dialogs.Requests[0].Message;
    }

    // A service that shows the real dialog and hands it to a check once its modal loop runs.

    // The all-or-selected question in each language and on a dark palette: every button holds its
    // caption inside the dialog, and only Cancel carries the cross.
    TEST_F(Prog, TheAllOrSelectedQuestionFitsItsButtonsInEveryLanguage)
    {
        auto window = Window();
        Tprog& w = *window;
        for (const char* name : { "1.txt", "2.txt", "3.txt" })
            Add(w, name, "x\n");
        w.lv_files->FinishAdding();
        w.SC->SetTabActive(kSCTabLineBreaks, true);
        w.lv_files->SelectRow(1, true);
        TFakeConverter converter;
        w.ItemConverter = &converter;
        // The question reads in the direction of the window it belongs to.
        w.show();
        testing::TOnScreenService screen;
        TScopedDialogService scoped(screen);
        const QPalette standard = QApplication::palette();
        struct TShot
        {
            LanguageId language;
            std::string name;
            bool dark;
        };
        std::vector<TShot> shots;
        for (const TScreenshotLanguage& shot : kScreenshotLanguages)
            shots.push_back({ shot.Language, std::string("question_all_selected_") + shot.Suffix, false });
        shots.push_back({ kLanguageIdEN, "question_all_selected_dark", true });
        for (const TShot& shot : shots) {
            SCOPED_TRACE(shot.name);
            w.SP->SetProgLanguage(shot.language);
            QApplication::setPalette(shot.dark ? DarkPalette() : standard);
            bool checked = false;
            screen.Check = [&](QDialog& dialog) {
                checked = true;
                const auto buttons = dialog.findChildren<QPushButton*>();
                ASSERT_EQ(buttons.size(), 3);
                for (const QPushButton* button : buttons) {
                    SCOPED_TRACE(button->text().toStdString());
                    const int glyph = button->icon().isNull() ? 0 : button->iconSize().width();
                    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + glyph);
                    EXPECT_GE(button->width(), button->sizeHint().width());
                    EXPECT_GE(button->x(), 0);
                    EXPECT_LE(button->x() + button->width(), dialog.width());
                    EXPECT_EQ(!button->icon().isNull(), button->objectName() != "bt_no");
                }
                const auto* yes = dialog.findChild<QPushButton*>("bt_yes");
                const auto* third = dialog.findChild<QPushButton*>("bt_third");
                ASSERT_TRUE(yes && third);
                EXPECT_EQ(yes->x() > third->x(), w.layoutDirection() == Qt::RightToLeft);
                SaveScreenshot(dialog, shot.name);
            };
            w.bt_convertClick();
            EXPECT_TRUE(checked);
            EXPECT_TRUE(converter.Converted.empty());
        }
        QApplication::setPalette(standard);
    }

    // The note on lines of a dropped list file that were not added, in the program's languages: it
    // speaks the window's language, reads in its direction, and names each line with its reason.
    TEST_F(Prog, ScreenshotsOfTheNoteOnLinesAListFileLeftOut)
    {
        const std::string list = files / "paths.filelist";
        WriteBytes(files / "notes.txt", "x");
        std::filesystem::create_directory(std::string(files / "photos"));
        WriteBytes(list,
            std::string(files / "notes.txt") + "\r\nnotes.txt\r\n" + std::string(files / "missing.txt") + "\r\n"
                + std::string(files / "photos") + "\r\n" + std::string(5000, 'x') + "\r\n"
                + std::string(files / (std::string(300, 'y') + ".txt")) + "\r\n");
        for (const TScreenshotLanguage& shot : kScreenshotLanguages) {
            if (shot.Language != kLanguageIdEN && shot.Language != kLanguageIdDE && shot.Language != kLanguageIdAR)
                continue;
            SCOPED_TRACE(shot.Suffix);
            auto window = Window();
            Tprog& w = *window;
            w.show();
            w.SP->SetProgLanguage(shot.Language);
            testing::TOnScreenService screen;
            TScopedDialogService scoped(screen);
            bool shown = false;
            screen.Check = [&](QDialog& dialog) {
                shown = true;
                EXPECT_EQ(dialog.layoutDirection(), shot.Direction);
                SaveScreenshot(dialog, std::string("note_list_lines_left_out_") + shot.Suffix);
            };
            w.FormDropFiles({ list });
            EXPECT_TRUE(w.lv_files->IsPathInList(std::string(files / "notes.txt")));
            ASSERT_TRUE(ProcessEventsUntil([&] { return shown; }));
        }
    }

    TEST_F(Prog, TheTabsReachTheConverterOnlyWhenActive)
    {
        auto window = Window();
        Tprog& w = *window;
        w.SC->SetTabActive(kSCTabLineBreaks, true);
        w.SC->SetTabActive(kSCTabEncoding, true);
        ASSERT_TRUE(w.SC->SetControlValueByText(kSCLineBreakWrite, "lf", false));
        ASSERT_TRUE(w.SC->SetControlValueByText(kSCEncodingWrite, "utf-16le", false));
        ASSERT_TRUE(w.SC->SetControlValueByText(kSCByteOrderMark, "no", false));
        w.ApplyConverterSettings();
        EXPECT_EQ(w.Converter().LineBreakWrite, uint32_t(lbLF));
        EXPECT_EQ(w.Converter().CodePageWrite, uint32_t(cpUTF16LE));
        EXPECT_EQ(w.Converter().CodePageWriteBOM, kBomOptionOmit);

        w.SC->SetTabActive(kSCTabLineBreaks, false);
        w.SC->SetTabActive(kSCTabEncoding, false);
        w.ApplyConverterSettings();
        EXPECT_EQ(w.Converter().LineBreakRead, kRewriterLineBreakAuto);
        EXPECT_EQ(w.Converter().LineBreakWrite, kRewriterLineBreakKeep);
        EXPECT_EQ(w.Converter().CodePageRead, kRewriterCodePageAuto);
        EXPECT_EQ(w.Converter().CodePageWrite, kRewriterCodePageKeep);
        EXPECT_EQ(w.Converter().CodePageWriteBOM, kBomOptionKeep);
    }

    // A conversion the window cannot make names its reason in the status column and in the run's
    // message, as batch mode does; the target folders the run made and wrote nothing into are taken
    // back, deepest first, while a folder that existed before, or one that got a file, stays.
    TEST_F(Prog, AFailedConversionNamesItsReasonAndTakesBackTheFoldersItMade)
    {
        auto window = Window();
        Tprog& w = *window;
        const std::string cafe = Add(w, "cafe.txt", "caf\xc3\xa9\n");
        w.lv_files->FinishAdding();
        w.SC->SetTabActive(kSCTabLineBreaks, false);
        w.SC->SetTabActive(kSCTabEncoding, true);
        ASSERT_TRUE(w.SC->SetControlValueByText(kSCEncodingWrite, "ascii", false));
        w.SSC->SetValName("<keep>");
        w.SSC->SetValFormat("<keep>");
        std::filesystem::create_directories(files / "existing");
        const std::string failure
            = "Error - Processing Failed (the character U+00E9 (line 1) cannot be written in US-ASCII)";
        for (const std::string& folder : { files / "existing", files / "existing/made/deeper", files / "new/a/b" }) {
            SCOPED_TRACE(folder);
            w.SSC->SetValFolder(folder);
            dialogs.Requests.clear();
            w.bt_convertClick();
            EXPECT_EQ(w.lv_files->FileItems[0].Status, 9);
            EXPECT_EQ(w.lv_files->GetItemStatusText(w.lv_files->FileItems[0]), failure);
            ASSERT_EQ(dialogs.Requests.size(), 1u);
            EXPECT_EQ(dialogs.Requests[0].Caption, SprText(kSprError));
            EXPECT_EQ(dialogs.Requests[0].Message,
                SprText(kSprTheseFilesCouldNotBeConverted) + "\r\n\r\n" + ShownName(cafe) + ": " + failure);
            EXPECT_EQ(dialogs.Requests[0].Buttons, TStrArray { SprText(kSprOK) });
            EXPECT_FALSE(std::filesystem::exists(files / "existing/made"));
            EXPECT_FALSE(std::filesystem::exists(files / "new"));
            EXPECT_TRUE(std::filesystem::is_directory(files / "existing"));
        }
        EXPECT_EQ(ReadBytes(cafe), "caf\xc3\xa9\n");

        // A file that converts keeps its folder, and its status carries no reason.
        WriteBytes(cafe, "cafe\n");
        w.SSC->SetValFolder(files / "new/a");
        dialogs.Requests.clear();
        w.bt_convertClick();
        EXPECT_TRUE(dialogs.Requests.empty());
        EXPECT_EQ(ReadBytes(files / "new/a/cafe.txt"), "cafe\n");
        EXPECT_EQ(w.lv_files->GetItemStatusText(w.lv_files->FileItems[0]), w.lv_files->GetStatusText(1));

        // A long run lists its first failures and counts the rest.
        std::filesystem::remove_all(files / "new");
        WriteBytes(cafe, "caf\xc3\xa9\n");
        for (int32_t i = 0; i < 12; ++i)
            Add(w, "more" + std::to_string(i) + ".txt", "\xc3\xa9\n");
        w.lv_files->FinishAdding();
        dialogs.Requests.clear();
        w.bt_convertClick();
        ASSERT_EQ(dialogs.Requests.size(), 1u);
        const std::string& message = dialogs.Requests[0].Message;
        EXPECT_TRUE(message.ends_with(FillSprPlaceholders(SprText(kSprFurtherFilesNotConvertedX), { { "<X>", "3" } })))
            << message;
        EXPECT_FALSE(std::filesystem::exists(files / "new"));
    }

    // Keeping a file that is there is the user's choice: No or Cancel in the overwrite question
    // leaves the file's status as it was answered, and no message reports it as a failure.
    TEST_F(Prog, ADeclinedOverwriteIsNotListedAsFailed)
    {
        auto window = Window();
        Tprog& w = *window;
        const std::string a = Add(w, "a.txt", "a\r\n");
        const std::string b = Add(w, "b.txt", "b\r\n");
        w.lv_files->FinishAdding();
        w.SC->SetTabActive(kSCTabLineBreaks, false);
        w.SC->SetTabActive(kSCTabEncoding, true);
        ASSERT_TRUE(w.SC->SetControlValueByText(kSCEncodingWrite, "ascii", false));
        SaveUnderTheirNamesIn(w, "<keep>");
        for (const int32_t answer : { int32_t(mrNo), int32_t(mrCancel) }) {
            SCOPED_TRACE(answer);
            dialogs.QuestionAnswer = answer;
            dialogs.Requests.clear();
            w.bt_convertClick();
            EXPECT_EQ(w.lv_files->FileItems[0].Status, 7);
            EXPECT_TRUE(w.LastRun().Failed.empty());
            for (const TDialogRequest& request : dialogs.Requests)
                EXPECT_NE(request.Kind, dkMessage) << request.Message;
            EXPECT_EQ(ReadBytes(a), "a\r\n");
        }
        EXPECT_EQ(w.lv_files->FileItems[1].Status, 7);
        EXPECT_EQ(ReadBytes(b), "b\r\n");
    }

    // A file that is no UTF-8, read as UTF-8 into UTF-16, failed as if UTF-16 could not hold one of
    // its characters; its status names the file that cannot be decoded without loss.
    TEST_F(Prog, ASourceThatIsNoUtf8ReadAsUtf8NamesItsOwnReason)
    {
        auto window = Window();
        Tprog& w = *window;
        const std::string stray = Add(w, "stray.txt",
            "a\x85"
            "b\n");
        w.lv_files->FinishAdding();
        w.SC->SetTabActive(kSCTabLineBreaks, false);
        w.SC->SetTabActive(kSCTabEncoding, true);
        ASSERT_TRUE(w.SC->SetControlValueByText(kSCEncodingRead, "utf-8", false));
        ASSERT_TRUE(w.SC->SetControlValueByText(kSCEncodingWrite, "utf-16le", false));
        SaveUnderTheirNamesIn(w, files / "out");
        dialogs.Requests.clear();
        w.bt_convertClick();
        EXPECT_EQ(w.lv_files->FileItems[0].Status, 9);
        EXPECT_EQ(w.lv_files->GetItemStatusText(w.lv_files->FileItems[0]),
            "Error - Processing Failed (the file cannot be decoded without loss)");
        EXPECT_EQ(ReadBytes(stray),
            "a\x85"
            "b\n");
        EXPECT_FALSE(std::filesystem::exists(files / "out"));
    }

    // In the Arabic window each failed file's path reads as it is written, whatever script its names
    // are in and whatever control it holds, with its status after it.
    TEST_F(Prog, TheFailedFilesMessageShowsPathsAsWrittenInArabic)
    {
        auto window = Window();
        Tprog& w = *window;
        const std::vector<std::string> paths = { "/data/rtl/abc_123_\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a.txt",
            "/data/\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d/2_b.txt", "/data/x/bidi\xe2\x80\xaetxt.exe",
            "/data/z/zero\xe2\x80\x8bwidth.txt" };
        for (const LanguageId language : { kLanguageIdEN, kLanguageIdAR }) {
            w.SP->SetProgLanguage(language);
            QApplication::setLayoutDirection(language == kLanguageIdAR ? Qt::RightToLeft : Qt::LeftToRight);
            TConversionRunResult result;
            for (const std::string& path : paths)
                result.Failed.push_back({ path, convStatusSavingFailed, "No space left on device" });
            const std::string message = w.FailedFilesMessage(result);
            testing::TOnScreenService service(mrOK);
            TScopedDialogService scoped(service);
            service.Check = [&](QDialog& dialog) {
                auto* label = dialog.findChild<QLabel*>(QStringLiteral("la_message"));
                ASSERT_NE(label, nullptr);
                testing::TTextRecorder recorder(label->width(), label->height());
                label->render(&recorder);
                std::set<qreal> baselines;
                for (const testing::TDrawnRun& run : recorder.Runs())
                    baselines.insert(run.Box.bottom());
                std::vector<std::string> lines;
                for (const qreal baseline : baselines)
                    lines.push_back(recorder.VisualText(QRectF(0, baseline - 1.5, label->width(), 1)).toStdString());
                for (const std::string& path : paths) {
                    const std::string written = testing::TTextRecorder::AsWritten(
                        QString::fromStdString(EscapeControlCharacters(path)), label->font())
                                                    .toStdString();
                    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                        return line.find(written) != std::string::npos;
                    })) << written;
                }
                SaveScreenshot(dialog, std::string("failedfiles_") + (language == kLanguageIdAR ? "ar" : "en"));
            };
            ShowMessageDialog(SprText(kSprError), message, SprText(kSprOK));
        }
        w.SP->SetProgLanguage(kLanguageIdEN);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    TEST_F(Prog, TheSplitterStaysBetweenBothPanelsMinimumWidths)
    {
        auto window = Window();
        Tprog& w = *window;
        w.show();
        w.setWindowState(Qt::WindowNoState);
        w.resize(1212, 674);
        QApplication::processEvents();
        TConfigSaver settings;
        for (const auto& [stored, expected] : { std::pair { 100, 650 },
                 std::pair { 100000, w.width() - w.pa_actions->minimumWidth() - 40 }, std::pair { 700, 700 } }) {
            settings.WriteInteger("windowsize", "ratio_horizontal", stored);
            w.SPWindowSizeLoad("windowsize", settings);
            QApplication::processEvents();
            EXPECT_EQ(w.SplitterLeft(), expected) << stored;
        }
        settings.WriteString("windowsize", "ratio_horizontal", "wide");
        w.SPWindowSizeLoad("windowsize", settings);
        EXPECT_EQ(w.SplitterLeft(), 700);
        TConfigSaver saved;
        w.SPWindowSizeSave("windowsize", saved);
        EXPECT_EQ(saved.ReadInteger("windowsize", "ratio_horizontal", 0), 700);
        // The bar between the panels is the style splitter, five wide.
        ASSERT_EQ(w.splitter_files_actions->count(), 2);
        EXPECT_NE(dynamic_cast<TStyleSplitter*>(w.splitter_files_actions->handle(1)), nullptr);
        EXPECT_EQ(w.splitter_files_actions->handleWidth(), 5);
    }

    // The window cannot be made lower than its panels need: at its least height the storage panel's
    // folder, name and extension boxes and their captions keep their full height and lie inside the
    // window, as do the buttons below both panels; the options above them scroll instead. Once it
    // could be 300 high, with the folder and name boxes 5 pixels high and the extension row gone.
    TEST_F(Prog, TheLeastWindowKeepsTheStoragePanelWhole)
    {
        for (const LanguageId language : { kLanguageIdEN, kLanguageIdAR }) {
            SCOPED_TRACE(language == kLanguageIdEN ? "English" : "Arabic");
            auto window = Window();
            Tprog& w = *window;
            w.SP->SetProgLanguage(language);
            w.show();
            w.setWindowState(Qt::WindowNoState);
            w.resize(900, 300);
            QApplication::processEvents();
            EXPECT_GE(w.height(), 300);
            EXPECT_EQ(w.minimumHeight(), w.height());
            std::vector<QWidget*> controls = { w.SSC->FolderComboBox(), w.SSC->NameComboBox(), w.SSC->FormatComboBox(),
                w.bt_convert, w.bt_addfiles };
            for (QLabel* caption : w.SSC->findChildren<QLabel*>())
                if (caption->window() == &w && caption->isVisibleTo(&w))
                    controls.push_back(caption);
            for (QWidget* control : controls) {
                ASSERT_NE(control, nullptr);
                SCOPED_TRACE(control->objectName().toStdString());
                EXPECT_TRUE(control->isVisible());
                EXPECT_GE(control->height(), control->sizeHint().height());
                const QRect inWindow(control->mapTo(&w, QPoint(0, 0)), control->size());
                EXPECT_TRUE(w.rect().contains(inWindow)) << inWindow.y() << " + " << inWindow.height();
            }
            // Growing the window again lets it be as low as that and no lower.
            w.resize(900, 900);
            QApplication::processEvents();
            const int least = w.minimumHeight();
            w.resize(900, 200);
            QApplication::processEvents();
            EXPECT_EQ(w.height(), least);
            if (language == kLanguageIdAR)
                w.SP->SetProgLanguage(kLanguageIdEN);
        }
    }

    TEST_F(Prog, ScreenshotsOfTheLeastWindow)
    {
        InEnglishGermanAndArabic([&](Tprog& w, const TScreenshotLanguage& shot) {
            w.setWindowState(Qt::WindowNoState);
            w.resize(900, 300);
            SaveScreenshot(w, std::string("main_least_") + shot.Suffix);
        });
    }

    TEST_F(Prog, CaptionsFollowTheLanguage)
    {
        auto window = Window();
        Tprog& w = *window;
        EXPECT_EQ(w.bt_convert->text().toStdString(), "Convert and Save");
        EXPECT_EQ(w.la_files->text().toStdString(), "Files");
        Add(w, "a.txt", "a\n");
        w.lv_files->FinishAdding();
        EXPECT_EQ(w.la_files->text().toStdString(), "Files (1)");
        EXPECT_EQ(w.lv_files->GetStatusText(1), "Modified");
        EXPECT_EQ(w.lv_files->GetStatusText(8), "Error - Loading Failed");

        // Each language shows what its table holds; Arabic mirrors the window, list on the right.
        for (LanguageId language : { kLanguageIdDE, kLanguageIdAR }) {
            w.SP->SetProgLanguage(language);
            EXPECT_EQ(w.bt_convert->text().toStdString(), SprText(kSprConvertAndSave));
            EXPECT_EQ(w.m_removeall->text().toStdString(), SprText(kSprRemoveAllFiles));
            EXPECT_EQ(w.la_files->text().toStdString(), SprText(kSprFiles) + " (1)");
            EXPECT_EQ(w.lv_files->GetStatusText(1), SprText(kSprModified));
            EXPECT_EQ(w.layoutDirection(), language == kLanguageIdAR ? Qt::RightToLeft : Qt::LeftToRight);
        }
    }

    TEST_F(Prog, BatchRunsConvertByteForByteAndRefuseUnknownValues)
    {
        const std::string crlf = files / "crlf.txt";
        WriteBytes(crlf, "a\r\nb\r\n");
        EXPECT_EQ(Batch({ "-batch", crlf, "lb=LF" }), 0);
        EXPECT_EQ(ReadBytes(crlf), "a\nb\n");

        const std::string utf8 = files / "u.txt";
        WriteBytes(utf8, "caf\xc3\xa9\n");
        EXPECT_EQ(Batch({ "-cl", utf8, "enc=UTF-16LE", "bom=1" }), 0);
        EXPECT_EQ(Hex(ReadBytes(utf8)),
            Hex(std::string("\xff\xfe"
                            "c\0a\0f\0\xe9\0\n\0",
                12)));

        for (const char* bad : { "enc=1252", "enc=cp1252", "enc=utf16", "lb=unix", "bom=false", "enc-read=keep" }) {
            messages.clear();
            WriteBytes(crlf, "a\r\nb\r\n");
            int32_t items = -1;
            EXPECT_EQ(Batch({ "-batch", crlf, "lb=lf", bad }, &items), 2) << bad;
            EXPECT_EQ(messages.size(), 1u) << bad;
            EXPECT_EQ(items, 0) << bad;
            EXPECT_EQ(ReadBytes(crlf), "a\r\nb\r\n") << bad;
        }
    }

    // The names in a folder and its subfolders, each with "/" after a folder's.
    TStrArray NamesBelow(const std::string& folder)
    {
        TStrArray names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            names.push_back(
                std::filesystem::relative(entry.path(), folder).string() + (entry.is_directory() ? "/" : ""));
        std::sort(names.begin(), names.end());
        return names;
    }

    // A settings file's storage section gives a batch run the targets the window gives with the same
    // file loaded: each key alone and each two together, the names written and whether the source
    // stays. A file without a storage section converts in place, as the keywords' defaults say.
    TEST_F(Prog, ASettingsFilesStorageSectionGivesABatchRunTheWindowsTargets)
    {
        const std::string base = files.path().string();
        // The folder pattern puts results beside each source, so that both sides write apart.
        const std::vector<std::string> keys = { "folder=%folder%/out", "name=%name%-s", "name=<keep>", "format=md",
            "overwrite_file=0", "overwrite_file=1", "delete_original_file=1", "open_file_after_creating=1" };
        std::vector<TStrArray> sections = { {} };
        for (size_t i = 0; i < keys.size(); ++i) {
            sections.push_back({ keys[i] });
            for (size_t j = i + 1; j < keys.size(); ++j)
                if (keys[i].substr(0, keys[i].find('=')) != keys[j].substr(0, keys[j].find('=')))
                    sections.push_back({ keys[i], keys[j] });
        }
        TStrArray opened;
        TScopedDesktopOpener opener([&opened](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        for (size_t k = 0; k < sections.size(); ++k) {
            std::string storage;
            for (const std::string& key : sections[k])
                storage += key + "\r\n";
            SCOPED_TRACE(storage.empty() ? "no storage section" : storage);
            const std::string profile = base + "/" + std::to_string(k) + ".rsx";
            WriteBytes(profile,
                "[linebreaks]\r\nactive=1\r\nexport=LF\r\n" + (storage.empty() ? "" : "[storage]\r\n" + storage));
            const std::string windowSide = base + "/w" + std::to_string(k);
            const std::string batchSide = base + "/b" + std::to_string(k);
            WriteBytes(batchSide + "/p.txt", "p\r\n");
            {
                auto window = Window();
                Tprog& w = *window;
                ASSERT_TRUE(w.SP->Settings().LoadSettings(profile, false));
                Add(w, "w" + std::to_string(k) + "/p.txt", "p\r\n");
                w.lv_files->FinishAdding();
                (void)w.RunConvertFileList(false, false, false);
            }
            messages.clear();
            EXPECT_EQ(Batch({ "-batch", profile, batchSide + "/p.txt" }), 0);
            // Without a storage section the keywords' defaults name the targets, not the panel.
            if (!storage.empty()) {
                EXPECT_EQ(NamesBelow(batchSide), NamesBelow(windowSide));
            }
        }
        // A file without a storage section converts in place; one that says only not to overwrite
        // writes a new file beside its source and keeps the source.
        EXPECT_EQ(NamesBelow(base + "/b0"), TStrArray { "p.txt" });
        EXPECT_EQ(ReadBytes(base + "/b0/p.txt"), "p\n");
        const size_t notOverwriting
            = size_t(std::find(sections.begin(), sections.end(), TStrArray { "overwrite_file=0" }) - sections.begin());
        const std::string kept = base + "/b" + std::to_string(notOverwriting);
        EXPECT_EQ(NamesBelow(kept), (TStrArray { "p-1.txt", "p.txt" }));
        EXPECT_EQ(ReadBytes(kept + "/p.txt"), "p\r\n");
        EXPECT_EQ(ReadBytes(kept + "/p-1.txt"), "p\n");
    }

    TEST_F(Prog, ABatchRunDecodesNoPictureWhileTheWindowBuildsItsMenusAndOptionControlsAndGetsThem)
    {
        const std::string crlf = files / "crlf.txt";
        WriteBytes(crlf, "a\r\n");
        {
            TBatchProgram batch;
            batch.Program().SetProgramDir(config.path().string());
            EXPECT_TRUE(batch.Start({ "-batch", crlf, "lb=LF" }));
            EXPECT_EQ(batch.Program().BatchExitCode, 0);
            EXPECT_TRUE(batch.Program().ImgSplashScreenEN.isNull());
            EXPECT_TRUE(batch.Program().ImgHeaderEN.isNull());
        }
        EXPECT_EQ(ReadBytes(crlf), "a\n");

        auto window = Window();
        ASSERT_TRUE(started);
        const QList<QAction*> menus = window->menuBar()->actions();
        ASSERT_GT(menus.size(), 1);
        EXPECT_EQ(menus.first()->menu(), window->m_file);
        EXPECT_EQ(menus.first()->text().toStdString(), "&" + SprText(kSprFile));
        EXPECT_TRUE(window->SC->Built());
        EXPECT_FALSE(window->SP->ImgSplashScreenEN.isNull());
        EXPECT_FALSE(window->SP->ImgHeaderEN.isNull());
    }

    TEST_F(Prog, BatchReportsFailedItemsAndMissingPaths)
    {
        const std::string file = files / "x.txt";
        WriteBytes(file, "x\r\n");
        WriteBytes(files / "blocker", "q");
        EXPECT_EQ(Batch({ "-batch", file, files / "missing.txt", "save-folder=" + files / "blocker/s" }), 1);
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0], files / "missing.txt" + ": no such file or folder");
        EXPECT_EQ(messages[1],
            file + ": Error - Invalid Filename (the folder " + files / "blocker/s"
                + " cannot be made or opened: " + FileErrorText(ENOTDIR) + ")");
        EXPECT_EQ(ReadBytes(file), "x\r\n");
    }

    // Files nobody asked to change stay as they are, and each failure line says why.
    TEST_F(Prog, BatchLeavesBinariesAndPlantedLinksAloneAndNamesTheReason)
    {
        const std::string binary("abc\0def\r\n\x01\x02\r\n", 13);
        const std::string png = files / "fake.png";
        WriteBytes(png, binary);
        const std::string cafe = files / "cafe.txt";
        WriteBytes(cafe, "caf\xc3\xa9\r\n");
        const std::string crlf = files / "a.txt";
        WriteBytes(crlf, "a\r\n");
        WriteBytes(files / "victim/keep", "k\n");
        std::filesystem::create_directories(files / "shared");
        std::filesystem::create_symlink(files / "victim/keep", files / "shared/a.txt");
        {
            EXPECT_EQ(Batch({ "-batch", png, "lb=lf" }), 1);
            EXPECT_EQ(messages, TStrArray { png + ": Error - Processing Failed (binary file)" });
        }
        EXPECT_EQ(ReadBytes(png), binary);

        messages.clear();
        {
            EXPECT_EQ(Batch({ "-batch", cafe, "enc=ascii" }), 1);
            EXPECT_EQ(messages,
                TStrArray { cafe
                    + ": Error - Processing Failed (the character U+00E9 (line 1) cannot be written in US-ASCII)" });
        }
        // A file the binary test lets pass but that cannot be read in its encoding whole: UTF-16 by
        // its byte-order mark, with a last byte that makes no unit.
        const std::string signature = files / "odd.txt";
        WriteBytes(signature,
            std::string("\xff\xfe"
                        "a\0\r\0\n\0b",
                9));
        messages.clear();
        {
            EXPECT_EQ(Batch({ "-batch", signature, "lb=lf" }), 1);
            EXPECT_EQ(messages,
                TStrArray { signature + ": Error - Processing Failed (the file cannot be decoded without loss)" });
        }

        // The link's place takes the result; the file it pointed at keeps its bytes.
        messages.clear();
        EXPECT_EQ(Batch({ "-batch", crlf, "save-folder=" + files / "shared", "lb=lf" }), 0);
        EXPECT_EQ(ReadBytes(files / "victim/keep"), "k\n");
        EXPECT_FALSE(std::filesystem::is_symlink(files / "shared/a.txt"));
        EXPECT_EQ(ReadBytes(files / "shared/a.txt"), "a\n");

        // A source converted in place through its link keeps the link.
        std::filesystem::create_symlink(crlf, files / "link.txt");
        EXPECT_EQ(Batch({ "-batch", files / "link.txt", "lb=lf" }), 0);
        EXPECT_TRUE(std::filesystem::is_symlink(files / "link.txt"));
        EXPECT_EQ(ReadBytes(crlf), "a\n");

        // A crafted name cannot forge a second failure line.
        messages.clear();
        EXPECT_EQ(Batch({ "-batch", files / "x\nfake.txt: Error\t\x1b" }), 1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], files / "x\\nfake.txt: Error\\t\\x1b: no such file or folder");
    }

    // Only results with a text file's extension reach the desktop's opener; the others are named.
    TEST_F(Prog, OnlyTextResultsAreOpened)
    {
        auto window = Window();
        Tprog& w = *window;
        Add(w, "a.txt", "a\n");
        Add(w, "b.md", "b\n");
        w.lv_files->FinishAdding();
        SaveUnderTheirNamesIn(w, files / "out");
        w.SSC->SetOptOpenFileAfterCreating(true);
        TFakeConverter converter;
        TStrArray opened;
        TConversionHooks hooks;
        hooks.OpenFile = [&opened](const std::string& path) {
            opened.push_back(path);
            return true;
        };
        TConversionRunResult result = RunConversion(*w.lv_files, *w.SSC, converter, nullptr, false, true, hooks);
        EXPECT_EQ(opened, TStrArray { files / "out/a.txt" });
        EXPECT_EQ(result.NotOpened, TStrArray { files / "out/b.md" });
        EXPECT_TRUE(result.OpenFailed.empty());
        EXPECT_EQ(ExitCodeOfRun(result), 0);

        // A result named "x.desktop" by the storage panel is never handed on.
        opened.clear();
        w.SSC->SetValFormat("desktop");
        w.SSC->SetValFolder(files / "out2");
        (void)RunConversion(*w.lv_files, *w.SSC, converter, nullptr, false, true, hooks);
        EXPECT_TRUE(opened.empty());

        // An opener that fails (a batch run has no desktop) is named, not passed over in silence;
        // the conversion itself still succeeded.
        w.SSC->SetValFormat("<keep>");
        w.SSC->SetValFolder(files / "out3");
        hooks.OpenFile = [](const std::string&) { return false; };
        result = RunConversion(*w.lv_files, *w.SSC, converter, nullptr, false, true, hooks);
        EXPECT_EQ(result.OpenFailed, TStrArray { files / "out3/a.txt" });
        EXPECT_EQ(ExitCodeOfRun(result), 0);
    }

    // A run from the window opens each written file by its file URL, made from the name's bytes, and
    // names those that no application took, as "Open" does.
    TEST_F(Prog, TheWindowsRunOpensByTheNamesBytesAndNamesWhatWasNotOpened)
    {
        auto window = Window();
        Tprog& w = *window;
        Add(w, "a\xFF.txt", "a\n");
        Add(w, "b.txt", "b\n");
        w.lv_files->FinishAdding();
        SaveUnderTheirNamesIn(w, files / "out");
        w.SSC->SetOptOpenFileAfterCreating(true);
        TFakeConverter converter;
        w.ItemConverter = &converter;
        TStrArray handed;
        TScopedDesktopOpener opener([&handed](const std::string& url) {
            handed.push_back(url);
            return url.ends_with("/b.txt");
        });
        (void)w.RunConvertFileList(false, false, false);
        EXPECT_EQ(handed,
            (TStrArray { FileUrlOfPath(files / "out") + "/a%FF.txt", FileUrlOfPath(files / "out") + "/b.txt" }));
        ASSERT_EQ(dialogs.Requests.size(), 1U);
        EXPECT_EQ(dialogs.Requests[0].Message,
            "\"" + ShownName(files / "out/a\xFF.txt") + "\": not opened (no application could open it)");
    }

    // The row of the chooser's detail view that stands for the path, in the folder it shows; invalid
    // where there is none.
    QModelIndex ChooserRow(QDialog& chooser, const std::string& path)
    {
        auto* tree = chooser.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (tree == nullptr)
            return {};
        const QModelIndex root = tree->rootIndex();
        for (int row = 0; row < tree->model()->rowCount(root); ++row) {
            const QModelIndex index = tree->model()->index(row, 0, root);
            if (NameBytesFromQString(index.data(QFileSystemModel::FilePathRole).toString()) == path)
                return index;
        }
        return {};
    }

    // "Add Files..." enters a folder whose name is no UTF-8 and adds a file from it, which the run
    // converts: the name's bytes go from the chooser through the list to the result.
    TEST_F(Prog, AFileInAFolderWhoseNameIsNoUtf8IsAddedFromTheChooserAndConverts)
    {
        const std::string odd = files / "dir\xFF";
        std::filesystem::create_directory(odd);
        WriteBytes(odd + "/inner.txt", "caf\xc3\xa9\n");
        auto window = Window();
        Tprog& w = *window;
        w.lv_files->LastFolder = files.path().string();
        {
            testing::TOnScreenService screen;
            TScopedDialogService scoped(screen);
            screen.Check = [&](QDialog& chooser) {
                auto* tree = chooser.findChild<QTreeView*>(QStringLiteral("treeView"));
                ASSERT_NE(tree, nullptr);
                ASSERT_TRUE(QTest::qWaitFor([&] { return ChooserRow(chooser, odd).isValid(); }, 10000));
                emit tree->activated(ChooserRow(chooser, odd));
                const QModelIndex inner = ChooserRow(chooser, odd + "/inner.txt");
                ASSERT_TRUE(inner.isValid());
                tree->selectionModel()->select(inner, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                chooser.accept();
            };
            w.m_addfiles->trigger();
        }
        ASSERT_EQ(w.lv_files->GetItemCount(), 1);
        EXPECT_EQ(w.lv_files->FileItems[0].FilePath, odd + "/inner.txt");

        SaveUnderTheirNamesIn(w, files / "out");
        const TConversionRunResult result = w.RunConvertFileList(false, false, false);
        EXPECT_EQ(result.Handled, 1);
        EXPECT_TRUE(result.Failed.empty());
        EXPECT_TRUE(std::filesystem::is_regular_file(files / "out/inner.txt"));
        EXPECT_EQ(ReadBytes(odd + "/inner.txt"), "caf\xc3\xa9\n");
    }

    // A drop only adds names to the list; taken as a move, the program the files came from would
    // delete them.
    TEST_F(Prog, DropsAreTakenAsCopies)
    {
        auto window = Window();
        Tprog& w = *window;
        const std::string dropped = files / "dropped.txt";
        WriteBytes(dropped, "d\n");
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(QString::fromStdString(dropped)) });
        const Qt::DropActions offered = Qt::MoveAction | Qt::CopyAction;
        QDragEnterEvent enter(QPoint(5, 5), offered, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(&w, &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(5, 5), offered, &data, Qt::LeftButton, Qt::NoModifier);
        drop.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(&w, &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        EXPECT_EQ(w.lv_files->GetItemCount(), 1);
        // A drag that offers no copy is not taken.
        QDragEnterEvent moveOnly(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        moveOnly.ignore();
        QApplication::sendEvent(&w, &moveOnly);
        EXPECT_FALSE(moveOnly.isAccepted());
    }

    // What a file manager drops: a text/uri-list of file URLs whose names' bytes are percent-encoded,
    // here a file and a folder whose names are no UTF-8, a list file of UTF-8 names with one that is
    // no UTF-8, and a web address.
    struct TMixedDrop
    {
        std::string folder;
        std::string arabic, override, odd, inFolder, list;
        QByteArray uriList;
        explicit TMixedDrop(const std::string& base)
            : folder(base)
        {
            arabic = base + "/\xD9\x85\xD9\x84\xD9\x81_report_\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A.txt";
            override = base + "/invoice\u202Efdp.txt";
            odd = base + "/a\xFF.txt";
            inFolder = base + "/dir\xFF/in.txt";
            list = base + "/mixed.filelist";
            for (const std::string& path : { arabic, override, odd, inFolder })
                WriteBytes(path, "x\n");
            WriteBytes(list, arabic + "\r\n" + override + "\r\n" + base + "/a\xFE.txt\r\n");
            WriteBytes(base + "/a\xFE.txt", "x\n");
            // The temporary folder's name holds letters, digits and "-" only: it stands in the URL as it is.
            const std::string url = "file://" + base;
            uriList = QByteArray::fromStdString(url + "/a%FF.txt\r\n" + url + "/dir%FF\r\n" + url
                + "/mixed.filelist\r\nhttps://example.invalid/notes.txt\r\n");
        }
    };

    // Drags the text/uri-list onto the window and drops it there, as the toolkit does: the drop goes
    // to the widget that took the drag when it entered. True when the drop was taken.
    bool DropUriList(Tprog& w, const QByteArray& uriList)
    {
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"), uriList);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &drop);
        return enter.isAccepted() && drop.isAccepted();
    }

    // A dropped name keeps its bytes, so that a file or folder whose name is no UTF-8 is added as
    // itself; what names no file of this computer is not added, and said so.
    TEST_F(Prog, ADropTakesEachNamesBytesAndNamesWhatItCannotTake)
    {
        auto window = Window();
        Tprog& w = *window;
        const TMixedDrop drop(files.path().string());
        EXPECT_TRUE(DropUriList(w, drop.uriList));
        for (const std::string& path :
            { drop.odd, drop.inFolder, drop.arabic, drop.override, drop.folder + "/a\xFE.txt" })
            EXPECT_TRUE(w.lv_files->IsPathInList(path)) << Hex(path);
        EXPECT_EQ(w.lv_files->GetItemCount(), 5);
        ASSERT_EQ(dialogs.Requests.size(), 1U);
        EXPECT_EQ(dialogs.Requests[0].Message,
            "\"" + ShownName("https://example.invalid/notes.txt") + "\": not added (no file of this computer)");
    }

    // The same drop in the window in English and Arabic: the list shows every name written out, and
    // the note names the web address.
    TEST_F(Prog, ScreenshotsOfADropOfNamesThatAreNoUtf8)
    {
        const TMixedDrop drop(files.path().string());
        InEnglishAndArabic([&](Tprog& w, const TScreenshotLanguage& shot) {
            w.setWindowState(Qt::WindowNoState);
            w.resize(1024, 700);
            testing::TOnScreenService screen;
            TScopedDialogService scoped(screen);
            bool shown = false;
            screen.Check = [&](QDialog& dialog) {
                shown = true;
                SaveScreenshot(dialog, std::string("note_drop_not_added_") + shot.Suffix);
            };
            EXPECT_TRUE(DropUriList(w, drop.uriList));
            EXPECT_TRUE(shown);
            EXPECT_EQ(w.lv_files->GetItemCount(), 5);
            SaveScreenshot(w, std::string("main_dropped_names_") + shot.Suffix);
        });
    }

    // Every way a name comes into the window names what it cannot take, in one note: a drop, the add
    // dialog, the import dialog and the command line, each with a name that is gone (or that names
    // no file or folder) beside one that is there, which is added.
    TEST_F(Prog, EveryWayInNamesWhatItCannotTake)
    {
        const std::string base = files.path().string();
        const std::string there = base + "/a\xFE.txt";
        const std::string gone = base + "/nonexist\xFF.txt";
        const std::string pipe = base + "/pipe";
        WriteBytes(there, "x\n");
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        const auto quoted = [](const std::string& name) { return "\"" + ShownName(name) + "\""; };
        const std::string goneNote = quoted(gone) + ": not added (no such file or folder)";
        struct TWay
        {
            const char* name;
            std::function<void(Tprog&)> run;
            std::string expected;
        };
        const std::string url = "file://" + base;
        const std::vector<TWay> ways = {
            { "drop",
                [&](Tprog& w) {
                    EXPECT_TRUE(DropUriList(w,
                        QByteArray::fromStdString(url + "/nonexist%FF.txt\r\nhttps://example.invalid/notes.txt\r\n"
                            + url + "/a%FE.txt\r\n")));
                },
                goneNote + "\n" + quoted("https://example.invalid/notes.txt")
                    + ": not added (no file of this computer)" },
            { "add dialog",
                [&](Tprog& w) {
                    dialogs.Chosen = { there, gone };
                    w.lv_files->AddFilesWithDialog();
                },
                goneNote },
            { "command line",
                [&](Tprog& w) {
                    w.SP->ProcessParameters(false, { gone, there, pipe });
                },
                quoted(pipe) + ": not added (neither a file nor a folder)\n" + goneNote },
            { "import dialog",
                [&](Tprog& w) {
                    WriteBytes(base + "/names.filelist", there + "\r\n");
                    dialogs.Chosen = { base + "/gone.filelist", base + "/names.filelist" };
                    w.lv_files->ImportFileListWithDialog();
                },
                "The file list " + quoted(base + "/gone.filelist") + " cannot be read: " + FileErrorText(ENOENT) },
        };
        for (const TWay& way : ways) {
            SCOPED_TRACE(way.name);
            auto window = Window();
            Tprog& w = *window;
            dialogs.Requests.clear();
            way.run(w);
            // A note that waits for the command's end comes up once the window gets its events.
            ASSERT_TRUE(ProcessEventsUntil([&] { return !dialogs.Messages().empty(); }));
            QApplication::processEvents();
            EXPECT_EQ(dialogs.Messages(), TStrArray { way.expected });
            EXPECT_TRUE(w.lv_files->IsPathInList(there));
            EXPECT_EQ(w.lv_files->GetItemCount(), 1);
        }
    }

    // A list file that another program writes while the window's import reads it adds nothing of it
    // and names it as changed in the note, whichever way the list came in (the import dialog, a drop).
    TEST_F(Prog, AListWrittenWhileTheImportReadsItAddsNothing)
    {
        const std::string base = files.path().string();
        const std::string list = base + "/l.filelist";
        WriteBytes(base + "/old.txt", "o\n");
        WriteBytes(base + "/new-and-longer.txt", "n\n");
        const std::string expected
            = "The file list \"" + ShownName(list) + "\" cannot be read: the list changed while it was read";
        for (const bool dropped : { false, true }) {
            SCOPED_TRACE(dropped ? "dropped" : "import dialog");
            WriteBytes(list, base + "/old.txt\r\n");
            const testing::TListRewrittenWhileRead rewrite(list, base + "/new-and-longer.txt\n", 2);
            auto window = Window();
            Tprog& w = *window;
            dialogs.Requests.clear();
            if (dropped) {
                EXPECT_TRUE(DropUriList(w, QByteArray::fromStdString(FileUrlOfPath(list) + "\r\n")));
            } else {
                dialogs.Chosen = { list };
                w.lv_files->ImportFileListWithDialog();
            }
            ASSERT_TRUE(ProcessEventsUntil([&] { return !dialogs.Messages().empty(); }));
            QApplication::processEvents();
            EXPECT_TRUE(rewrite.Written());
            EXPECT_EQ(dialogs.Messages(), TStrArray { expected });
            EXPECT_EQ(w.lv_files->GetItemCount(), 0);
        }
    }

    // A settings file named on the command line that is not loaded (nothing there, a folder, a file
    // that holds no settings: empty, or text with no section of the program's, a pipe, which is
    // looked at and never opened) is named in one message with its reason; the files named beside
    // it are added all the same.
    TEST_F(Prog, ASettingsFileNamedThatIsNotLoadedIsSaidWithItsReason)
    {
        const std::string base = files.path().string();
        const std::string there = base + "/a.txt";
        WriteBytes(there, "x\n");
        WriteBytes(base + "/empty.rsx", "");
        WriteBytes(base + "/text.rsx", "[other]\nactive=1\n");
        std::filesystem::create_directory(base + "/folder.rsx");
        ASSERT_EQ(::mkfifo((base + "/pipe\x01.rsx").c_str(), 0600), 0);
        const auto line = [](const std::string& file, const std::string& why) {
            return FillSprPlaceholders(SprText(kSprFTheSettingsFileWasNot),
                { { "<F>", ShownName(file) },
                    { "<E>", IsolatedInOwnDirection(QString::fromStdString(why)).toStdString() } });
        };
        auto window = Window();
        Tprog& w = *window;
        dialogs.Requests.clear();
        w.SP->ProcessParameters(false,
            { base + "/gone.rsx", base + "/folder.rsx", base + "/empty.rsx", base + "/text.rsx", base + "/pipe\x01.rsx",
                there });
        ASSERT_TRUE(ProcessEventsUntil([&] { return !dialogs.Messages().empty(); }));
        ASSERT_EQ(dialogs.Requests.size(), 1u);
        EXPECT_EQ(dialogs.Requests[0].Caption, SprText(kSprError));
        EXPECT_EQ(dialogs.Requests[0].Message,
            line(base + "/gone.rsx", "no such file") + "\n" + line(base + "/folder.rsx", "a folder") + "\n"
                + line(base + "/empty.rsx", "it holds no settings") + "\n"
                + line(base + "/text.rsx", "it holds no settings") + "\n"
                + line(base + "/pipe\x01.rsx", "no regular file"));
        EXPECT_TRUE(w.lv_files->IsPathInList(there));
    }

    // The message on a settings file not loaded, in English, German and Arabic: it speaks the
    // window's language, reads in its direction, and shows the name written out whole.
    TEST_F(Prog, ScreenshotsOfTheMessageOnASettingsFileNotLoaded)
    {
        const std::string named = files.path().string()
            + "/Berichte \xD8\xAA\xD9\x82\xD8\xA7\xD8\xB1\xD9\x8A\xD8\xB1/Einstellungen f\xC3\xBCr alle Berichte des "
              "Jahres.rsx";
        std::filesystem::create_directories(std::filesystem::path(named).parent_path());
        WriteBytes(named, "");
        for (const TScreenshotLanguage& shot : kScreenshotLanguages) {
            if (shot.Language != kLanguageIdEN && shot.Language != kLanguageIdDE && shot.Language != kLanguageIdAR)
                continue;
            SCOPED_TRACE(shot.Suffix);
            auto window = Window();
            Tprog& w = *window;
            w.show();
            w.SP->SetProgLanguage(shot.Language);
            testing::TOnScreenService screen;
            TScopedDialogService scoped(screen);
            screen.Check = [&](QDialog& dialog) {
                EXPECT_EQ(dialog.layoutDirection(), shot.Direction);
                EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(dialog.frameGeometry()));
                SaveScreenshot(dialog, std::string("message_settings_not_loaded_") + shot.Suffix);
            };
            w.SP->ProcessParameters(false, { named });
            w.SP->SetProgLanguage(kLanguageIdEN);
        }
    }

    // A folder named on the command line that is gone, or no folder, when the search looks at it
    // again (after the first look that took it as a folder) is named in the window's note with its
    // reason, as one the first look found gone is.
    TEST_F(Prog, AFolderGoneWhenTheSearchLooksAgainIsNamedInTheNote)
    {
        for (const bool byFile : { false, true }) {
            SCOPED_TRACE(byFile ? "replaced by a file" : "removed");
            const std::string gone = files.path().string() + "/gone";
            WriteBytes(gone + "/g.txt", "g\n");
            testing::MakeGoneWhenSearched(gone, byFile);
            auto window = Window();
            Tprog& w = *window;
            w.lv_files->ShowFileSearchProgressDialog = false;
            dialogs.Requests.clear();
            w.SP->ProcessParameters(false, { gone });
            const bool noted = ProcessEventsUntil([&] { return !dialogs.Messages().empty(); });
            SetFinderStartHookForTesting(nullptr);
            ASSERT_TRUE(noted);
            QApplication::processEvents();
            ASSERT_EQ(dialogs.Messages().size(), 1u);
            const std::string note = dialogs.Messages()[0];
            EXPECT_NE(note.find(ShownName(gone)), std::string::npos) << note;
            EXPECT_NE(note.find(FileErrorText(byFile ? ENOTDIR : ENOENT)), std::string::npos) << note;
            EXPECT_EQ(w.lv_files->GetItemCount(), 0);
            std::filesystem::remove_all(gone);
        }
    }

    // A folder dropped on the window or named on its command line is not searched with the plain
    // filter that a name filter of the settings, an expression that does not compile, fell back to:
    // the expression is named once per command, and what the drop names beside it is taken.
    TEST_F(Prog, AFolderDroppedOrNamedIsNotSearchedWithAnExpressionThatDoesNotCompile)
    {
        const std::string base = files.path().string();
        WriteBytes(base + "/one/report-[0-9.txt", "z\n");
        WriteBytes(base + "/two/report-[0-9.txt", "z\n");
        WriteBytes(base + "/notes.txt", "y\n");
        auto window = Window();
        Tprog& w = *window;
        const std::string refused = FillSprPlaceholders(SprText(kSprTheRegularExpressionFCannotBe),
            { { "<F>", "\"" + ShownName("report-[0-9") + "\"" }, { "<E>", "Unmatched []" } });
        w.lv_files->ShowFileSearchProgressDialog = false;
        w.lv_files->FileNameFilter().SetFilter("report-[0-9", true, true);
        ASSERT_FALSE(w.lv_files->FileNameFilter().ExpressionError.empty());

        dialogs.Requests.clear();
        const auto url = [](const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); };
        EXPECT_TRUE(DropUriList(w,
            (url(base + "/one").toEncoded() + "\r\n" + url(base + "/two").toEncoded() + "\r\n"
                + url(base + "/notes.txt").toEncoded() + "\r\n")));
        ASSERT_TRUE(ProcessEventsUntil([&] { return !dialogs.Messages().empty(); }));
        QApplication::processEvents();
        ASSERT_EQ(dialogs.Messages().size(), 1u);
        EXPECT_EQ(dialogs.Messages()[0], refused);
        EXPECT_EQ(w.lv_files->GetItemCount(), 1);
        EXPECT_TRUE(w.lv_files->IsPathInList(base + "/notes.txt"));

        w.lv_files->RemoveAll();
        dialogs.Requests.clear();
        w.SP->ProcessParameters(false, { base + "/one" });
        ASSERT_TRUE(ProcessEventsUntil([&] { return !dialogs.Messages().empty(); }));
        QApplication::processEvents();
        ASSERT_EQ(dialogs.Messages().size(), 1u);
        EXPECT_EQ(dialogs.Messages()[0], refused);
        EXPECT_EQ(w.lv_files->GetItemCount(), 0);
    }

    // The note on a drop that names a file that is gone, beside a web address and a file that is
    // there, in English and Arabic.
    TEST_F(Prog, ScreenshotsOfADropNamingAMissingFile)
    {
        const std::string base = files.path().string();
        WriteBytes(base + "/a\xFE.txt", "x\n");
        const std::string url = "file://" + base;
        InEnglishAndArabic([&](Tprog& w, const TScreenshotLanguage& shot) {
            testing::TOnScreenService screen;
            TScopedDialogService scoped(screen);
            std::string shown;
            screen.Check = [&](QDialog& dialog) {
                for (const QLabel* label : dialog.findChildren<QLabel*>())
                    shown += label->text().toStdString();
                EXPECT_EQ(dialog.layoutDirection(), shot.Direction);
                SaveScreenshot(dialog, std::string("note_drop_missing_") + shot.Suffix);
            };
            EXPECT_TRUE(DropUriList(w,
                QByteArray::fromStdString(
                    url + "/nonexist%FF.txt\r\nhttps://example.invalid/notes.txt\r\n" + url + "/a%FE.txt\r\n")));
            EXPECT_NE(shown.find(ShownName(base + "/nonexist\xFF.txt")), std::string::npos) << shown;
        });
    }

    // A folder search that finds nothing says so, with the folder and the filters that left its files
    // out (the extension filter; the text test, which saw no file, is not named); one that found
    // files already in the list found something, and one the user cancelled says nothing.
    TEST_F(Prog, AFolderSearchThatFindsNothingSaysSoWithItsFilter)
    {
        const std::string base = files.path().string();
        WriteBytes(base + "/notes.txt", "x\n");
        auto window = Window();
        Tprog& w = *window;
        w.lv_files->ShowFileSearchProgressDialog = false;
        w.lv_files->FileExtensionFilter().SetCurrentExtensions("csv,xml");
        w.lv_files->AddOnlyTextFiles = true;
        dialogs.Chosen = { base };
        w.lv_files->SearchFolderWithDialog();
        EXPECT_EQ(w.lv_files->GetItemCount(), 0);
        EXPECT_EQ(dialogs.Messages(),
            TStrArray {
                "No file was found in \"" + ShownName(base) + "\".\n\nFilter:\nExtension: " + ShownName("CSV,XML") });

        // With the filter gone the file is found; searched again it is found once more, though it is
        // in the list already.
        w.lv_files->FileExtensionFilter().SetCurrentExtensions("");
        for (int pass = 0; pass < 2; ++pass) {
            dialogs.Requests.clear();
            w.lv_files->SearchFolderWithDialog();
            EXPECT_EQ(w.lv_files->GetItemCount(), 1);
            EXPECT_TRUE(dialogs.Messages().empty()) << pass;
        }
    }

    // Every way a folder comes into the window says so where its search finds nothing, in one note
    // per command with the filter it searched with, after the names it could not take: a drop, the
    // command line, the add dialog and the folder dialog, each naming two folders in which the
    // filter leaves every file out, and one name that is gone.
    TEST_F(Prog, EveryWayAFolderComesInSaysWhenItsSearchFindsNothing)
    {
        const std::string base = files.path().string();
        const std::string first = base + "/first";
        const std::string second = base + "/second\xFF";
        const std::string gone = base + "/gone";
        WriteBytes(first + "/notes.txt", "x\n");
        WriteBytes(second + "/notes.txt", "x\n");
        const auto quoted = [](const std::string& name) { return "\"" + ShownName(name) + "\""; };
        const std::string foundNothing = "No file was found in " + quoted(first) + ".\nNo file was found in "
            + quoted(second) + ".\n\nFilter:\nExtension: " + ShownName("CSV");
        const std::string goneNote = quoted(gone) + ": not added (no such file or folder)";
        struct TWay
        {
            const char* name;
            std::function<void(Tprog&)> run;
            TStrArray expected;
        };
        const std::string url = "file://" + base;
        const std::vector<TWay> ways = {
            { "drop",
                [&](Tprog& w) {
                    EXPECT_TRUE(DropUriList(
                        w, QByteArray::fromStdString(url + "/first\r\n" + url + "/second%FF\r\n" + url + "/gone\r\n")));
                },
                { goneNote, foundNothing } },
            { "command line",
                [&](Tprog& w) {
                    w.SP->ProcessParameters(false, { first, second, gone });
                },
                { goneNote, foundNothing } },
            { "add dialog",
                [&](Tprog& w) {
                    dialogs.Chosen = { first, second, gone };
                    w.lv_files->AddFilesWithDialog();
                },
                { goneNote, foundNothing } },
            { "folder dialog",
                [&](Tprog& w) {
                    dialogs.Chosen = { first, second };
                    w.lv_files->SearchFolderWithDialog();
                },
                { foundNothing } },
        };
        for (const TWay& way : ways) {
            SCOPED_TRACE(way.name);
            auto window = Window();
            Tprog& w = *window;
            w.lv_files->ShowFileSearchProgressDialog = false;
            w.lv_files->AddFolders = false;
            w.lv_files->AddOnlyTextFiles = false;
            w.lv_files->FileExtensionFilter().SetCurrentExtensions("csv");
            dialogs.Requests.clear();
            way.run(w);
            // A note that waits for the command's end comes up once the window gets its events.
            ASSERT_TRUE(ProcessEventsUntil([&] { return dialogs.Messages().size() == way.expected.size(); }));
            QApplication::processEvents();
            EXPECT_EQ(dialogs.Messages(), way.expected);
            EXPECT_EQ(w.lv_files->GetItemCount(), 0);
        }
    }

    TEST_F(Prog, ScreenshotsOfTheNoteOnAFolderSearchThatFoundNothing)
    {
        const std::string base = files.path().string() + "/\xD9\x85\xD9\x84\xD9\x81 reports";
        WriteBytes(base + "/notes.txt", "x\n");
        InEnglishAndArabic([&](Tprog& w, const TScreenshotLanguage& shot) {
            w.lv_files->ShowFileSearchProgressDialog = false;
            w.lv_files->FileExtensionFilter().SetCurrentExtensions("csv");
            w.lv_files->FileNameFilter().SetFilter("report*", false, false);
            TChoosingOnScreenService screen;
            screen.Chosen = { base };
            TScopedDialogService scoped(screen);
            bool shown = false;
            screen.Check = [&](QDialog& dialog) {
                shown = true;
                EXPECT_EQ(dialog.layoutDirection(), shot.Direction);
                SaveScreenshot(dialog, std::string("note_search_found_nothing_") + shot.Suffix);
            };
            w.lv_files->SearchFolderWithDialog();
            EXPECT_TRUE(shown);
        });
    }

    // The note on a dropped folder in which the search found nothing, shown after the note on a
    // dropped name that is gone, in English, German and Arabic.
    TEST_F(Prog, ScreenshotsOfTheNoteOnADroppedFolderThatFoundNothing)
    {
        const std::string base = files.path().string() + "/\xD9\x85\xD9\x84\xD9\x81 reports";
        WriteBytes(base + "/notes.txt", "x\n");
        InEnglishGermanAndArabic([&](Tprog& w, const TScreenshotLanguage& shot) {
            w.lv_files->ShowFileSearchProgressDialog = false;
            w.lv_files->FileExtensionFilter().SetCurrentExtensions("csv");
            testing::TOnScreenService screen;
            TScopedDialogService scoped(screen);
            int shown = 0;
            screen.Check = [&](QDialog& dialog) {
                EXPECT_EQ(dialog.layoutDirection(), shot.Direction);
                SaveScreenshot(
                    dialog, std::string(++shown == 1 ? "note_drop_gone_" : "note_drop_found_nothing_") + shot.Suffix);
            };
            const std::string url = "file://" + files.path().string();
            EXPECT_TRUE(DropUriList(
                w, QByteArray::fromStdString(url + "/%D9%85%D9%84%D9%81%20reports\r\n" + url + "/gone.txt\r\n")));
            EXPECT_EQ(shown, 2);
        });
    }

    // The message on a name filter whose regular expression does not compile, as the folder dialog
    // shows it for the filter the settings brought, in English, German and Arabic.
    TEST_F(Prog, ScreenshotsOfTheMessageOnARegularExpressionThatDoesNotCompile)
    {
        const std::string base = files.path().string();
        WriteBytes(base + "/report-1.txt", "x\n");
        InEnglishGermanAndArabic([&](Tprog& w, const TScreenshotLanguage& shot) {
            w.lv_files->ShowFileSearchProgressDialog = false;
            w.lv_files->FileNameFilter().SetFilter("report-[0-9", true, true);
            TChoosingOnScreenService screen;
            screen.Chosen = { base };
            TScopedDialogService scoped(screen);
            int shown = 0;
            screen.Check = [&](QDialog& dialog) {
                ++shown;
                EXPECT_EQ(dialog.layoutDirection(), shot.Direction);
                SaveScreenshot(dialog, std::string("message_expression_refused_") + shot.Suffix);
            };
            w.lv_files->SearchFolderWithDialog();
            EXPECT_EQ(shown, 1);
            EXPECT_EQ(w.lv_files->GetItemCount(), 0);
        });
    }

    // A tree whose links lead out of it, to a file and to a folder, and back into it.
    std::string TreeWithLinksOut(const std::string& base)
    {
        const std::string tree = base + "/tree";
        WriteBytes(tree + "/t.txt", "t\n");
        WriteBytes(base + "/outside/secret.txt", "s\n");
        EXPECT_EQ(::symlink("../outside/secret.txt", (tree + "/x.txt").c_str()), 0);
        EXPECT_EQ(::symlink("../outside", (tree + "/away").c_str()), 0);
        EXPECT_EQ(::symlink(".", (tree + "/self").c_str()), 0);
        return tree;
    }

    // A folder search in the window names, in one note, the links it passed over since they lead out
    // of the searched folder, a link to a file and one to a folder alike, as batch mode names them on
    // its error output; a link back into the folder is passed over quietly.
    TEST_F(Prog, AFolderSearchNamesTheLinksThatLeadOutOfTheSearchedFolder)
    {
        const std::string tree = TreeWithLinksOut(files.path().string());
        auto window = Window();
        Tprog& w = *window;
        w.lv_files->ShowFileSearchProgressDialog = false;
        dialogs.Chosen = { tree };
        w.lv_files->SearchFolderWithDialog();
        ASSERT_TRUE(ProcessEventsUntil([&] { return !dialogs.Messages().empty(); }));
        QApplication::processEvents();
        EXPECT_TRUE(w.lv_files->IsPathInList(tree + "/t.txt"));
        EXPECT_EQ(w.lv_files->GetItemCount(), 1);
        const TStrArray notes = dialogs.Messages();
        ASSERT_EQ(notes.size(), 1U);
        TStrArray lines;
        std::istringstream note(notes[0]);
        for (std::string line; std::getline(note, line);)
            lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        const auto outside = [](const std::string& name) {
            return "\"" + ShownName(name) + "\": not added (a link that leads out of the searched folder)";
        };
        EXPECT_EQ(lines, (TStrArray { outside(tree + "/away"), outside(tree + "/x.txt") }));
    }

    TEST_F(Prog, ScreenshotsOfTheNoteOnLinksOutOfTheSearchedFolder)
    {
        const std::string tree = TreeWithLinksOut(files.path().string());
        InEnglishAndArabic([&](Tprog& w, const TScreenshotLanguage& shot) {
            w.lv_files->ShowFileSearchProgressDialog = false;
            TChoosingOnScreenService screen;
            screen.Chosen = { tree };
            TScopedDialogService scoped(screen);
            bool shown = false;
            screen.Check = [&](QDialog& dialog) {
                shown = true;
                EXPECT_EQ(dialog.layoutDirection(), shot.Direction);
                SaveScreenshot(dialog, std::string("note_search_links_out_") + shot.Suffix);
            };
            w.lv_files->SearchFolderWithDialog();
            ASSERT_TRUE(ProcessEventsUntil([&] { return shown; }));
        });
    }

    // "Open file after creating": a result whose extension is no text file's is not handed to the
    // opener, and the window names it as batch mode does, beside one no application took.
    TEST_F(Prog, TheWindowNamesAResultNotOpenedForItsExtension)
    {
        auto window = Window();
        Tprog& w = *window;
        Add(w, "a.txt", "a\n");
        w.lv_files->FinishAdding();
        SaveUnderTheirNamesIn(w, files / "out", "desktop");
        w.SSC->SetOptOpenFileAfterCreating(true);
        TFakeConverter converter;
        w.ItemConverter = &converter;
        TStrArray handed;
        TScopedDesktopOpener opener([&handed](const std::string& url) {
            handed.push_back(url);
            return true;
        });
        (void)w.RunConvertFileList(false, false, false);
        EXPECT_TRUE(handed.empty());
        ASSERT_TRUE(std::filesystem::exists(files / "out/a.desktop"));
        EXPECT_EQ(dialogs.Messages(),
            TStrArray { "\"" + ShownName(files / "out/a.desktop") + "\": not opened (no text file extension)" });
    }

    TEST_F(Prog, ScreenshotsOfTheNoteOnAResultNotOpenedForItsExtension)
    {
        InEnglishAndArabic([&](Tprog& w, const TScreenshotLanguage& shot) {
            testing::TOnScreenService screen;
            TScopedDialogService scoped(screen);
            bool shown = false;
            screen.Check = [&](QDialog& dialog) {
                shown = true;
                EXPECT_EQ(dialog.layoutDirection(), shot.Direction);
                SaveScreenshot(dialog, std::string("note_not_opened_extension_") + shot.Suffix);
            };
            w.lv_files->TellNotOpened({ files / "out/b.txt" }, { files / "out/a.desktop" });
            EXPECT_TRUE(shown);
        });
    }

    // The storage panel's folder box cuts a long plain folder at its width and shows it whole in its
    // tip; a short one that fits has no tip.
    TEST_F(Prog, ScreenshotsOfALongPlainFolderWholeInTheStorageBoxsTip)
    {
        const std::string folder = "/" + std::string(120, 'f') + "/" + std::string(178, 'g');
        ASSERT_EQ(folder.size(), 300U);
        InEnglishAndArabic([&](Tprog& w, const TScreenshotLanguage& shot) {
            w.setWindowState(Qt::WindowNoState);
            w.resize(1024, 700);
            QApplication::processEvents();
            QLineEdit* edit = w.SSC->FolderComboBox()->lineEdit();
            ASSERT_NE(edit, nullptr);
            const auto tipOver = [&](const std::string& value) {
                w.SSC->SetValFolder(value);
                QToolTip::hideText();
                QApplication::processEvents();
                const QPoint at = edit->rect().center();
                QHelpEvent help(QEvent::ToolTip, at, edit->mapToGlobal(at));
                QApplication::sendEvent(edit, &help);
                return QToolTip::isVisible() ? QToolTip::text() : QString();
            };
            EXPECT_EQ(tipOver(folder), TipText(QString::fromStdString(ShownName(folder)), edit));
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->inherits("QTipLabel") && top->isVisible())
                    SaveScreenshot(*top, std::string("tip_storage_folder_long_") + shot.Suffix);
            SaveScreenshot(w, std::string("main_storage_folder_long_") + shot.Suffix);
            EXPECT_TRUE(ValueCutInBox(*edit));
            // A folder that fits is not cut, and gets no tip of its own.
            w.SSC->SetValFolder("/tmp");
            EXPECT_FALSE(ValueCutInBox(*edit));
            EXPECT_TRUE(w.SSC->FolderComboBox()->toolTip().isEmpty());
            QToolTip::hideText();
        });
    }

    // Without an application to open it, "Open" names the file it could not open, written out, in
    // the window's language and direction.
    TEST_F(Prog, ScreenshotsOfTheNoteOnAFileNotOpened)
    {
        const std::string odd = files / "a\xFF.txt";
        WriteBytes(odd, "x\n");
        TScopedDesktopOpener noOpener([](const std::string&) { return false; });
        InEnglishGermanAndArabic([&](Tprog& w, const TScreenshotLanguage& shot) {
            w.lv_files->AddPaths({ odd }, true);
            w.lv_files->SelectRow(0, true);
            testing::TOnScreenService screen;
            TScopedDialogService scoped(screen);
            std::string shown;
            screen.Check = [&](QDialog& dialog) {
                const auto labels = dialog.findChildren<QLabel*>();
                for (const QLabel* label : labels)
                    shown += label->text().toStdString();
                SaveScreenshot(dialog, std::string("note_not_opened_") + shot.Suffix);
            };
            w.lv_files->OpenSelectedFiles();
            EXPECT_NE(shown.find(ShownName(odd)), std::string::npos) << shown;
        });
    }

    // Without a mouse: F10 opens the first menu, and in every interface language each menu of the
    // bar has an access key of its own that opens it with Alt; from there Enter reaches a command.
    TEST_F(Prog, TheMenusOpenFromTheKeyboardInEveryLanguage)
    {
        auto window = Window();
        Tprog& w = *window;
        w.show();
        w.activateWindow();
        QApplication::processEvents();
        ASSERT_TRUE(w.isActiveWindow());
        const auto closePopups = [&w] {
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            w.activateWindow();
            QApplication::processEvents();
            ASSERT_TRUE(w.isActiveWindow());
        };
        QTest::keyClick(&w, Qt::Key_F10);
        EXPECT_EQ(QApplication::activePopupWidget(), w.findChild<QMenu*>("m_file"));
        closePopups();

        for (LanguageId language : { kLanguageIdEN, kLanguageIdDE, kLanguageIdES, kLanguageIdFR, kLanguageIdPL,
                 kLanguageIdRU, kLanguageIdAR, kLanguageIdZHSIMP }) {
            SCOPED_TRACE(language);
            w.SP->SetProgLanguage(language);
            w.UpdateFormTexts();
            QApplication::processEvents();
            QList<QChar> keys;
            for (QAction* action : w.menuBar()->actions()) {
                QMenu* menu = action->menu();
                if (!menu)
                    continue;
                const QString title = menu->title();
                // The key is the character after the one "&" that is not a shown ampersand.
                const qsizetype at = title.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
                ASSERT_GE(at, 0) << title.toStdString();
                const QChar key = title[at + 1].toLower();
                EXPECT_FALSE(keys.contains(key)) << title.toStdString();
                keys.append(key);
                // Alt with the key opens this menu; a key of another alphabet comes as a keyboard of
                // that layout sends it, as the key of its capital letter.
                EXPECT_TRUE(qt_sendShortcutOverrideEvent(
                    &w, 0, title[at + 1].toUpper().unicode(), Qt::AltModifier, QString(key)));
                EXPECT_EQ(QApplication::activePopupWidget(), menu) << title.toStdString();
                closePopups();
            }
            EXPECT_EQ(keys.size(), 4);
        }
        w.SP->SetProgLanguage(kLanguageIdEN);
        w.UpdateFormTexts();
        QApplication::processEvents();
        EXPECT_EQ(w.findChild<QMenu*>("m_file")->title(), "&File");
        EXPECT_EQ(w.findChild<QMenu*>("m_info")->title(), "&Info && Help");

        // Settings is reached from the keyboard alone: Alt+S, then Enter on its first item.
        QTest::keyClick(&w, 's', Qt::AltModifier);
        QMenu* settings = w.findChild<QMenu*>("m_settings");
        ASSERT_EQ(QApplication::activePopupWidget(), settings);
        QTest::keyClick(settings, Qt::Key_Down);
        QTest::keyClick(settings, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(w.SP->Settings().Window());
        if (w.SP->Settings().Window())
            w.SP->Settings().Window()->close();
        closePopups();
    }

    // The access key's underline is drawn as a format of its own, and text is shaped apart at a change
    // of format: the key must never cut a word whose letters join. Each Arabic menu title is drawn
    // with its characters as written, the "&" gone, and wherever the drawing is split into runs the
    // letters on the two sides are ones that do not join.
    // What is wrong with the drawing of each menu title of the bar: a title not drawn whole, or drawn
    // in runs split between two letters that join. The runs are taken in the title's own order.
    std::vector<std::string> MenuTitleDrawingFaults(QMenuBar& bar)
    {
        TTextRecorder recorder(bar.width(), bar.height());
        bar.render(&recorder);
        const auto joins = [](QChar before, QChar after) {
            const QChar::JoiningType a = before.joiningType();
            const QChar::JoiningType b = after.joiningType();
            return (a == QChar::Joining_Dual || a == QChar::Joining_Left || a == QChar::Joining_Causing)
                && (b == QChar::Joining_Dual || b == QChar::Joining_Right || b == QChar::Joining_Causing);
        };
        std::vector<std::string> faults;
        for (QAction* action : bar.actions()) {
            if (!action->menu())
                continue;
            const QString title = action->menu()->title();
            QString plain;
            for (qsizetype i = 0; i < title.size(); ++i) {
                if (title[i] == QLatin1Char('&') && i + 1 < title.size())
                    ++i;
                plain += title[i];
            }
            const QRect area = bar.actionGeometry(action);
            std::vector<QString> runs;
            for (const TDrawnRun& run : recorder.Runs())
                if (area.contains(run.Box.center().toPoint()) && !run.Text.trimmed().isEmpty())
                    runs.push_back(run.Text);
            qsizetype at = 0;
            while (!runs.empty()) {
                auto next = std::find_if(runs.begin(), runs.end(), [&](const QString& run) {
                    return plain.mid(at).startsWith(run) || plain.mid(at).trimmed().startsWith(run);
                });
                if (next == runs.end()) {
                    faults.push_back(plain.toStdString() + ": drawn text that is no part of it");
                    break;
                }
                at = plain.indexOf(*next, at) + next->size();
                if (at < plain.size() && runs.size() > 1 && joins(plain[at - 1], plain[at]))
                    faults.push_back(plain.toStdString() + ": split between joined letters at " + std::to_string(at));
                runs.erase(next);
            }
            if (!plain.mid(at).trimmed().isEmpty())
                faults.push_back(plain.toStdString() + ": not drawn whole");
        }
        return faults;
    }

    // The access key's underline is drawn as a format of its own, and text is shaped apart at a change
    // of format: the key must never cut a word whose letters join. Each Arabic menu title is drawn
    // whole, the "&" gone, and wherever the drawing is split into runs the letters on the two sides
    // are ones that do not join. A key put inside "ملف" is caught.
    TEST_F(Prog, ArabicMenuTitlesAreDrawnWithTheirWordsJoined)
    {
        auto window = Window();
        Tprog& w = *window;
        w.resize(1024, 700);
        w.SP->SetProgLanguage(kLanguageIdAR);
        w.UpdateFormTexts();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_EQ(MenuTitleDrawingFaults(*w.menuBar()), std::vector<std::string> {});
        int32_t titles = 0;
        for (QAction* action : w.menuBar()->actions())
            titles += action->menu() != nullptr;
        EXPECT_EQ(titles, 4);
        // The key inside the joined word, as the build before this one put it.
        w.findChild<QMenu*>("m_file")->setTitle(QStringLiteral("&\u0645\u0644\u0641"));
        EXPECT_EQ(MenuTitleDrawingFaults(*w.menuBar()).size(), 1u);
        w.SP->SetProgLanguage(kLanguageIdEN);
        w.UpdateFormTexts();
    }

    TEST_F(Prog, TheWheelOverAValueControlWithoutTheFocusChangesNoValue)
    {
        auto window = Window();
        Tprog& w = *window;
        w.SC->SetTabActive(kSCTabLineBreaks, true);
        w.SC->SetTabActive(kSCTabEncoding, true);
        w.show();
        w.activateWindow();
        QApplication::processEvents();
        ASSERT_TRUE(w.isActiveWindow());
        // Every list and number field of the window, in the options and the storage panel alike: a
        // real turn of the wheel over it, as the window system delivers it, in both directions.
        const auto shown = [](QWidget* field) {
            if (auto* combo = qobject_cast<QComboBox*>(field))
                return combo->currentText().toStdString();
            return static_cast<QAbstractSpinBox*>(field)->text().toStdString();
        };
        int fields = 0;
        for (QWidget* field : w.findChildren<QWidget*>()) {
            if (!field->isVisible() || (!qobject_cast<QComboBox*>(field) && !qobject_cast<QAbstractSpinBox*>(field)))
                continue;
            ++fields;
            const std::string before = shown(field);
            for (const int delta : { -120, -120, 120 }) {
                const QPoint at = field->rect().center();
                QWheelEvent turn(
                    at, field->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, {}, Qt::NoScrollPhase, false);
                QSpontaneKeyEvent::setSpontaneous(&turn);
                // Straight to the application, as sendEvent() would mark the event as the program's own.
                qApp->notify(field, &turn);
            }
            EXPECT_FALSE(field->hasFocus()) << field->objectName().toStdString();
            EXPECT_EQ(shown(field), before) << field->objectName().toStdString();
        }
        EXPECT_GE(fields, 8); // the five option lists and the storage panel's three boxes
        EXPECT_EQ(w.SSC->ValFolder(), "<keep>");
        EXPECT_EQ(w.SSC->ValName(), "%name%-1");
        EXPECT_EQ(w.SSC->ValFormat(), "<keep>");
    }

    // Notes that the application was asked to quit.
    class TQuitWatch : public QObject
    {
    public:
        bool QuitAsked = false;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == qApp && event->type() == QEvent::Quit)
                QuitAsked = true;
            return false;
        }
    };

    TEST_F(Prog, ExitEndsTheProgramAndTheHelpWindowWithIt)
    {
        auto window = Window();
        ASSERT_TRUE(started);
        Tprog& w = *window;
        // The program ends when its last main window closes, as main() runs it.
        ASSERT_TRUE(QApplication::quitOnLastWindowClosed());
        w.show();
        // The help window, opened from the Info menu as the user opens it (F1).
        QAction* help = w.findChild<QAction*>(QStringLiteral("m_info0"));
        ASSERT_TRUE(help);
        help->trigger();
        QPointer<QWidget> helpWindow;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("InfoDialog") && top->isVisible())
                helpWindow = top;
        ASSERT_TRUE(helpWindow);
        // Nothing else is open that could keep the program running.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->isWindow()) {
                EXPECT_TRUE(top == &w || top == helpWindow.data()) << top->metaObject()->className();
            }
        }

        // File, Exit, chosen in the running program. Should the program run on after it, the call
        // queued behind it notes so and ends the loop itself, so that the test cannot hang.
        TQuitWatch watch;
        qApp->installEventFilter(&watch);
        bool ranOn = false;
        QObject calls; // its queued calls go with it
        QMetaObject::invokeMethod(
            &calls,
            [&] {
                w.m_exit->trigger();
                QMetaObject::invokeMethod(
                    &calls,
                    [&] {
                        if (watch.QuitAsked)
                            return;
                        ranOn = true;
                        if (helpWindow)
                            helpWindow->close();
                        QCoreApplication::exit(1);
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        QApplication::exec();
        qApp->removeEventFilter(&watch);
        EXPECT_FALSE(ranOn);
        EXPECT_TRUE(watch.QuitAsked);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(!helpWindow || !helpWindow->isVisible());
        // The window goes with the program's main window.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(helpWindow);
    }

    TEST_F(Prog, Screenshots)
    {
        for (const TScreenshotLanguage& shot : kScreenshotLanguages) {
            auto window = Window();
            Tprog& w = *window;
            w.show();
            w.setWindowState(Qt::WindowNoState);
            w.resize(1212, 674);
            w.SetSplitterLeft(800);
            Add(w, "notes.txt", "caf\xc3\xa9\r\nline\r\n");
            Add(w, "table.csv", "a;b\r\n1;2\r\n");
            Add(w, "readme.md", "# title\n");
            w.lv_files->FinishAdding();
            w.SC->SetTabActive(kSCTabLineBreaks, true);
            ASSERT_TRUE(w.SC->SetControlValueByText(kSCLineBreakWrite, "lf", true));
            w.SSC->SetValFolder(files / ("out-" + std::string(shot.Suffix)));
            (void)ConvertFileList(false, false, false);
            w.SP->SetProgLanguage(shot.Language);
            EXPECT_EQ(w.layoutDirection(), shot.Direction);
            EXPECT_EQ(w.lv_files->FileItems[0].Status, 1);
            // The status words of finished files fit their column in every language; a longer error
            // text may be cut, and its cell then shows the whole text as its tooltip.
            for (int32_t column = 0; column < w.lv_files->Model().columnCount(); ++column) {
                TFileListViewColumnType type = flvColNone;
                int32_t customIndex = 0;
                if (!w.lv_files->GetColumnTypeOfListColumn(column, type, customIndex) || type != flvColStatus)
                    continue;
                for (const std::string& status : std::span(w.lv_files->StatusTexts).first(4))
                    EXPECT_LE(w.lv_files->fontMetrics().horizontalAdvance(QString::fromStdString(status)) + 12,
                        w.lv_files->columnWidth(column))
                        << shot.Suffix << ": " << status;
            }
            SaveScreenshot(w, std::string("main_") + shot.Suffix);
        }
    }

    // A window started as the program starts it, from a start profile with a window section
    // (absent keys are left out), and shown where the program shows it. The test screen is
    // narrower than the window's least width, so maximising a window too big for the screen is
    // switched off: it would hide the position.
    class WindowPlacement : public Prog
    {
    protected:
        std::unique_ptr<Tprog> StartWith(const std::string& windowSection)
        {
            WriteBytes(config / "start.rsx",
                "[settings]\r\nautosave=1\r\nlocation=1\r\nwindowsize=1\r\n[windowsize]\r\nmaximized=0\r\n"
                    + windowSection);
            auto window = std::make_unique<Tprog>();
            window->SP->SplashScreenAutoShow = false;
            window->SP->EnableAutoMaximizeIfProgIsTooBigForScreen = false;
            window->SP->SetProgramDir(config.path().string());
            started = window->FormCreate(TStrArray {});
            ShowMainWindow(*window);
            QApplication::processEvents();
            return window;
        }
        static QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
        // The stored 1000 x 500 made to fit the test screen, at no less than the least window width.
        // The stored 1000 x 500, no wider than the screen and no narrower than the window's least width
        // (900, wider where the captions of the language need it).
        static QSize StoredSizeFitted(const QWidget& window)
        {
            return QSize(std::max(window.minimumWidth(), std::min(1000, Available().width())), 500);
        }
    };

    // A window larger than its screen is restored (after being maximised, or as stored) to a size the
    // screen holds: on a 1024 x 700 screen the window designed at 1212 x 674 once came back with its
    // right edge and the buttons along it out of reach. Narrower screens get the least width.
    TEST(WindowFitting, ARestoredWindowFitsItsScreenAtNoLessThanTheLeastWidth)
    {
        struct TCase
        {
            const char* name;
            QRect frame;
            QRect available;
            QRect fitted;
        };
        const QSize least(900, 300);
        const TCase cases[] = {
            { "designed size on 1024 x 700", QRect(0, 0, 1212, 674), QRect(0, 0, 1024, 700), QRect(0, 0, 1024, 674) },
            { "with a panel on top", QRect(100, 0, 1212, 674), QRect(0, 32, 1024, 668), QRect(0, 32, 1024, 668) },
            { "800 x 600: the least width", QRect(0, 0, 1212, 674), QRect(0, 0, 800, 600), QRect(0, 0, 900, 600) },
            { "a second screen to the right", QRect(1500, 10, 1212, 674), QRect(1280, 0, 1024, 700),
                QRect(1280, 10, 1024, 674) },
            { "already fitting stays", QRect(30, 40, 1000, 500), QRect(0, 0, 1280, 800), QRect(30, 40, 1000, 500) },
            { "never below the least size", QRect(0, 0, 200, 100), QRect(0, 0, 1024, 700), QRect(0, 0, 900, 300) },
        };
        for (const TCase& c : cases)
            EXPECT_EQ(FittedOnArea(c.frame, least, c.available), c.fitted) << c.name;
    }

    // The window the program opens maximised because it is too big for the screen keeps a normal
    // size the screen holds, which is what a double click on the title bar restores.
    TEST_F(Prog, AWindowMaximisedForItsScreenRestoresToASizeTheScreenHolds)
    {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        Tprog window;
        window.SP->SplashScreenAutoShow = false;
        window.SP->AutoMaximize();
        ASSERT_TRUE(window.isMaximized());
        const QRect normal = window.normalGeometry();
        EXPECT_EQ(normal.width(), std::max(900, std::min(1212, available.width())));
        EXPECT_LE(normal.height(), available.height());
        EXPECT_TRUE(available.contains(normal.topLeft()));
    }

    TEST_F(WindowPlacement, TheStoredPositionIsWhereTheWindowOpensAndStaysThereAfterARestart)
    {
        auto window = StartWith("top=40\r\nleft=30\r\nwidth=1000\r\nheight=500\r\n");
        ASSERT_TRUE(started);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isMaximized());
        EXPECT_EQ(window->pos(), QPoint(30, 40));
        EXPECT_EQ(window->size(), StoredSizeFitted(*window));
        // The user moves the window and closes it; the profile saved on closing opens it there
        // again, frame and all, however often the program restarts.
        window->move(60, 70);
        QApplication::processEvents();
        ASSERT_TRUE(window->close());
        window.reset();
        for (int start = 0; start < 2; ++start) {
            auto again = std::make_unique<Tprog>();
            again->SP->SplashScreenAutoShow = false;
            again->SP->EnableAutoMaximizeIfProgIsTooBigForScreen = false;
            again->SP->SetProgramDir(config.path().string());
            ASSERT_TRUE(again->FormCreate(TStrArray {}));
            ShowMainWindow(*again);
            QApplication::processEvents();
            EXPECT_EQ(again->pos(), QPoint(60, 70)) << start;
            EXPECT_EQ(again->size(), StoredSizeFitted(*again)) << start;
            ASSERT_TRUE(again->close());
        }
    }

    TEST_F(WindowPlacement, AStoredPositionNoScreenShowsOpensTheWindowOnTheScreen)
    {
        const QRect available = Available();
        struct TCase
        {
            const char* name;
            const char* position;
            // The expected frame position; -1 for the middle of the screen.
            int left;
            int top;
        };
        const TCase cases[] = {
            { "missing", "", 0, -1 },
            { "negative", "top=-5000\r\nleft=-3000\r\n", 0, 0 },
            { "beyond 32767", "top=40000\r\nleft=70000\r\n", 0, -1 },
            { "near the far edges", "top=540\r\nleft=700\r\n", 700, -2 },
        };
        for (const TCase& c : cases) {
            auto window = StartWith(std::string(c.position) + "width=1000\r\nheight=500\r\n");
            ASSERT_TRUE(started) << c.name;
            const QRect frame = window->frameGeometry();
            EXPECT_TRUE(window->isVisible()) << c.name;
            EXPECT_EQ(frame.left(), c.left) << c.name;
            // The window is wider than the test screen, so its left edge stays on it; it is not
            // as high, so all of it does.
            if (c.top == -1)
                EXPECT_EQ(window->y(), available.center().y() - window->rect().center().y()) << c.name;
            else if (c.top == -2)
                EXPECT_EQ(frame.bottom(), available.bottom()) << c.name;
            else
                EXPECT_EQ(frame.top(), c.top) << c.name;
            EXPECT_TRUE(available.contains(frame.topLeft())) << c.name;
            EXPECT_LE(frame.bottom(), available.bottom()) << c.name;
            EXPECT_GE(available.right() - frame.left(), 49) << c.name;
        }
    }

} // namespace
} // namespace rs
