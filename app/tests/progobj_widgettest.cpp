// Tests of the program object: the version texts of the build date, batch mode and the splash at
// start-up, the start language from the language file and the system (also when the language file
// cannot be read), the link query and the title, the close query that saves the start profile, the
// ZIP-folder warning, the information dialog's help texts, and two copies meeting through the
// single-instance guard. The user's settings folder is a temporary one in every test.
#include "app/KVLSplashScreen.h"
#include "app/KVTProgObj.h"
#include "app/ProgramIdentity.h"
#include "config/KVLConfig.h"
#include "config/KVLDocINI.h"
#include "foundation/KVLFileChooser.h"
#include "localisation/SprIds.h"
#include "localisation/SprResGlobal.h"
#include "platform/DialogService.h"
#include "platform/SafeFile.h"
#include "platform/ToolkitTranslations.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;

    // Takes the place of the program's dialogs while scopedDialogs holds it. It keeps each request
    // in the order made and answers every one with mrOK. It never calls the function it is handed,
    // so no window opens and tests read captions and messages from Requests.
    class TRecordingService : public TDialogService
    {
    public:
        // The fixture's single recorder outlives the cases of a looping test, so a test that
        // counts requests per case clears this first.
        std::vector<TDialogRequest> Requests;
        TDialogAnswer Show(const TDialogRequest& request, const std::function<TDialogAnswer()>&) override
        {
            Requests.push_back(request);
            TDialogAnswer answer;
            answer.ModalResult = mrOK;
            return answer;
        }
    };

    // Counts the close events a window receives.
    class TCloseCounter : public QObject
    {
    public:
        // The count is read right after owner.close(), so it shows whether the event was delivered
        // exactly once.
        int Closes = 0;

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Close)
                ++Closes;
            // Returning false passes the event on to the window, so counting changes neither the
            // program's close handling nor the result of close().
            return false;
        }
    };

    // Every test on this fixture gets a fresh temporary settings folder and a neutral system
    // language. Every dialog request goes to the recorder instead of a window.
    class ProgObj : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Points the settings location at the temporary folder, so the language file and the
            // start profile read and written here never touch the real user's settings.
            qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path().string()));
            ::unsetenv("LC_ALL");
            ::unsetenv("LC_MESSAGES");
            // LC_ALL and LC_MESSAGES are removed so only LANG decides the system language. C gives
            // English unless a test sets another LANG, as the "no language" case shows.
            qputenv("LANG", "C");
        }
        // Undoes what a test may leave behind: an open splash, pending deletions, a non-English
        // text language and a toolkit translation table. The next test then starts in English.
        void TearDown() override
        {
            if (TSplashScreen* splash = CurrentSplashScreen())
                splash->close();
            // Runs pending deleteLater requests now, so objects scheduled for deletion in this
            // test are gone before the next one starts.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            SetSprLanguage(kLanguageIdEN);
            (void)UseToolkitTranslations("");
        }

        // A program as the main window sets it up, on a window of its own, with no warning of the
        // test program's folder.
        std::unique_ptr<TKVTProgObj> Program(QWidget* owner)
        {
            auto program = std::make_unique<TKVTProgObj>(owner);
            ApplyProgramIdentity(*program);
            // The temporary folder replaces the real program folder. Its name does not end in
            // .zip, so StartProgram asks no question of the recorder unless a test sets another
            // folder.
            program->SetProgramDir(config.path().string());
            return program;
        }

        // The name is appended directly, so this relies on GetUserConfigDir ending with a
        // separator. The language-file path in another test is built the same way.
        std::string UserFile(const std::string& name) { return GetUserConfigDir(kRuneshiftProgName) + name; }

        // Members are built in this order and destroyed in reverse. The scoped service therefore
        // uninstalls the recorder before the recorder itself is destroyed.
        TTempFolder config { "rs-progobj" };
        TRecordingService dialogs;
        TScopedDialogService scopedDialogs { dialogs };
    };

    // Three date forms give the same version, e.g. "03.05.2021" gives year 2021, version 21.5.3
    // (two-digit year, no leading zeros) and compact 210503. A text that is not a full date,
    // including a bare "2021", passes through unchanged with an empty year.
    TEST(ProgVersion, ComesFromTheBuildDateInEitherForm)
    {
        struct TCase
        {
            const char* date;
            const char* year;
            const char* version;
            const char* compact;
        };
        const TCase cases[] = {
            { "2021/05/03", "2021", "21.5.3", "210503" },
            { "03.05.2021", "2021", "21.5.3", "210503" },
            { "2021", "", "2021", "2021" },
            { "2019-12-24", "2019", "19.12.24", "191224" },
            { "a build", "", "a build", "a build" },
        };
        for (const TCase& c : cases) {
            EXPECT_EQ(CompilationYearOf(c.date), c.year) << c.date;
            EXPECT_EQ(VersionOf(c.date), c.version) << c.date;
            EXPECT_EQ(VersionAsYYMMDDOf(c.date), c.compact) << c.date;
        }
        // A program with no owner reports the date this build carries, so these expectations
        // require the test build to be dated 2021/05/03.
        TKVTProgObj program(nullptr);
        EXPECT_EQ(program.ProgCompilationDate(), "2021/05/03");
        EXPECT_EQ(program.ProgVersion(), "21.5.3");
        EXPECT_EQ(program.GetProgVersionAsYYMMDD(), "210503");
        EXPECT_EQ(program.ProgCompilationYear(), "2021");
    }

    // The switch is matched case-sensitively: "-batch" and "-cl" count, "-Batch" and "-CL" do not.
    // Even an exact switch counts only with EnableBatchProcessor set. A batch start returns false,
    // sets BatchMode on the program and its settings, hides the main form and shows no splash.
    TEST_F(ProgObj, OnlyTheExactBatchSwitchWithTheBatchProcessorEndsTheStartWithoutSplash)
    {
        struct TCase
        {
            const char* parameter;
            bool enableBatchProcessor;
            bool batch;
        };
        const TCase cases[] = {
            { "-batch", true, true },
            { "-cl", true, true },
            { "-Batch", true, false },
            { "-CL", true, false },
            { "-batch", false, false },
            { "a.txt", true, false },
        };
        for (const TCase& c : cases) {
            // A new window and program per case, so BatchMode from one case cannot carry into the
            // next.
            QWidget owner;
            auto program = Program(&owner);
            program->EnableBatchProcessor = c.enableBatchProcessor;
            const bool goesOn = program->StartProgram(TStrArray { c.parameter });
            const std::string name = std::string(c.parameter) + (c.enableBatchProcessor ? " enabled" : " disabled");
            EXPECT_EQ(goesOn, !c.batch) << name;
            EXPECT_EQ(program->BatchMode, c.batch) << name;
            EXPECT_EQ(program->Settings().BatchMode, c.batch) << name;
            EXPECT_EQ(program->ShowMainForm(), !c.batch) << name;
            EXPECT_EQ(CurrentSplashScreen() != nullptr, !c.batch) << name;
            // Closed within the loop so the next case's splash check sees only its own start.
            if (TSplashScreen* splash = CurrentSplashScreen())
                splash->close();
        }
    }

    // A lang= line in the language file beats LANG. pt_BR from the system counts only when
    // Portuguese is offered, else English. A region suffix such as zh-CN still maps. A file code
    // that is unknown, not offered or unreadable bytes gives English, not the system's de_DE, so a
    // present file is never passed over for the system.
    TEST_F(ProgObj, StartLanguageFromTheLanguageFileElseTheSystem)
    {
        struct TCase
        {
            const char* name;
            const char* languageFile;
            const char* lang;
            bool offerPortuguese;
            LanguageId expected;
        };
        const TCase cases[] = {
            { "lang=de beats LANG=fr_FR", "lang=de\r\n", "fr_FR.UTF-8", false, kLanguageIdDE },
            { "system French", nullptr, "fr_FR.UTF-8", false, kLanguageIdFR },
            { "pt_BR not offered", nullptr, "pt_BR.UTF-8", false, kLanguageIdEN },
            { "pt_BR offered", nullptr, "pt_BR.UTF-8", true, kLanguageIdPTBR },
            { "Arabic file", "lang=ar", "de_DE", false, kLanguageIdAR },
            { "code with region", "lang=zh-CN", "C", false, kLanguageIdZHSIMP },
            { "no language", nullptr, "C", false, kLanguageIdEN },
            { "unknown code", "lang=xx", "de_DE", false, kLanguageIdEN },
            { "not offered code", "lang=ja", "de_DE", false, kLanguageIdEN },
            { "binary junk", "lang=\x01\xFF\xFE-\x80", "de_DE", false, kLanguageIdEN },
        };
        for (const TCase& c : cases) {
            // The folder is wiped each case so a language file written for an earlier case cannot
            // decide a later one.
            std::filesystem::remove_all(config.path());
            std::filesystem::create_directories(config.path());
            if (c.languageFile) {
                ASSERT_TRUE(SaveUserConfigFile(kRuneshiftProgName, kLanguageFileName, c.languageFile));
            }
            qputenv("LANG", c.lang);
            QWidget owner;
            auto program = Program(&owner);
            if (c.offerPortuguese) {
                // Languages() is taken as a copy, extended and written back with SetLanguages.
                TLanguageSet languages = program->Languages();
                languages.Include(langPTBR);
                program->SetLanguages(languages);
            }
            program->DetectStartLanguage();
            EXPECT_EQ(program->Language(), c.expected) << c.name;
            EXPECT_EQ(program->Settings().Language(), c.expected) << c.name;
            // Only an Arabic start turns the owner's layout right-to-left; every other result
            // leaves it left-to-right.
            EXPECT_EQ(owner.layoutDirection() == Qt::RightToLeft, c.expected == kLanguageIdAR) << c.name;
        }
    }

    // The language file of the user whom the system refuses its look-up, as it refuses another
    // user's home folder.
    std::string g_deniedLanguageFile;
    // Returns EACCES only for the path held in g_deniedLanguageFile and 0 for every other path.
    int DenyLanguageFile(const std::string& path) { return path == g_deniedLanguageFile ? EACCES : 0; }

    // A language file that cannot be read, one far larger than any settings file, and a pipe or a
    // folder in its place all give way to the system's language: start-up neither stops nor waits.
    TEST_F(ProgObj, ALanguageFileThatCannotBeReadGivesWayToTheSystemLanguage)
    {
        // Built like UserFile, so it names the file DetectStartLanguage reads.
        const std::string path = GetUserConfigDir(kRuneshiftProgName) + kLanguageFileName;
        const struct
        {
            const char* name;
            std::function<void()> make;
        } cases[] = {
            { "unreadable",
                [&] {
                    WriteBytes(path, "lang=de");
                    g_deniedLanguageFile = path;
                } },
            { "larger than a settings file",
                [&] {
                    std::string content = "lang=de\n";
                    // The content still begins with a valid lang=de line; only its size, one byte
                    // over kSettingsFileSizeLimit, can make the program fall back to French.
                    content.resize(size_t(kSettingsFileSizeLimit) + 1, 'x');
                    WriteBytes(path, content);
                } },
            { "a pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); } },
            { "a folder", [&] { std::filesystem::create_directories(path); } },
        };
        qputenv("LANG", "fr_FR.UTF-8");
        // The hook stays installed for all four cases. Because g_deniedLanguageFile is cleared
        // each case, only the first case is refused.
        SetProbeFailureHookForTesting(DenyLanguageFile);
        for (const auto& c : cases) {
            std::filesystem::remove_all(config.path());
            // The settings folder itself is created because the file, pipe or folder must be made
            // inside it.
            std::filesystem::create_directories(GetUserConfigDir(kRuneshiftProgName));
            g_deniedLanguageFile.clear();
            c.make();
            QWidget owner;
            auto program = Program(&owner);
            program->DetectStartLanguage();
            // French can only come from LANG. In the unreadable and oversized cases the file says
            // de, so German would mean its content was used after all.
            EXPECT_EQ(program->Language(), kLanguageIdFR) << c.name;
        }
        SetProbeFailureHookForTesting(nullptr);
    }

    // The query is "&rf=rs", the letter passed, "w", the language code and the compact version:
    // "m" in English gives "&rf=rsmwen210503". Settings carry "e" and the information dialog "h".
    // The title stays unchanged when the language changes. PickTextByLanguage falls back to its
    // first, English text for Polish.
    TEST_F(ProgObj, LinkQueryAndTitle)
    {
        QWidget owner;
        auto program = Program(&owner);
        EXPECT_EQ(program->GetLinkQuery("m"), "&rf=rsmwen210503");
        ASSERT_TRUE(program->StartProgram(TStrArray {}));
        EXPECT_EQ(owner.windowTitle().toStdString(), "Runeshift");
        EXPECT_EQ(QGuiApplication::applicationDisplayName().toStdString(), "Runeshift");
        EXPECT_EQ(program->Settings().ProgURLRef, "&rf=rsewen210503");
        EXPECT_EQ(program->InfoDialog().ProgURLRef, "&rf=rshwen210503");
        program->SetProgLanguage(kLanguageIdDE);
        EXPECT_EQ(program->GetLinkQuery("s"), "&rf=rsswde210503");
        EXPECT_EQ(owner.windowTitle().toStdString(), "Runeshift");
        EXPECT_EQ(program->PickTextByLanguage("en", "de", "fr", "es"), "de");
        program->SetProgLanguage(kLanguageIdPL);
        EXPECT_EQ(program->PickTextByLanguage("en", "de", "fr", "es"), "en");
    }

    // The file choosers' own labels and buttons come from the toolkit's tables, which follow the
    // interface language both ways, also in a chooser that is already open.
    TEST_F(ProgObj, TheFileChoosersOwnTextsFollowTheLanguage)
    {
        // A missing German or Arabic table skips the whole test; GTEST_SKIP returns from the test
        // body, not only from the loop.
        const QString tables = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        for (const char* table : { "/qtbase_de.qm", "/qtbase_ar.qm" })
            if (!QFile::exists(tables + QLatin1String(table)))
                GTEST_SKIP() << "the toolkit's translation tables are not installed (qt6-translations-l10n)";
        QWidget owner;
        auto program = Program(&owner);
        TFileChooser chooser;
        // Open mode is set so the button box has an Open button whose text can be compared.
        chooser.setAcceptMode(QFileDialog::AcceptOpen);
        // Gives an empty pair when a widget is missing, after the EXPECT has recorded the failure,
        // so nothing null is dereferenced. The mnemonic '&' is removed so "&Open" compares as
        // "Open".
        const auto texts = [&chooser] {
            const auto* lookIn = chooser.findChild<QLabel*>(QStringLiteral("lookInLabel"));
            const auto* buttons = chooser.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            EXPECT_TRUE(lookIn && buttons);
            if (!lookIn || !buttons)
                return std::pair<QString, QString>();
            return std::pair(lookIn->text(), buttons->button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')));
        };
        const auto english = texts();
        EXPECT_EQ(english.second, QStringLiteral("Open"));
        struct TCase
        {
            LanguageId language;
            const char* open;
        };
        // The Open button must read exactly as given; the look-in label need only differ from
        // English.
        for (const TCase& c : { TCase { kLanguageIdDE, "Öffnen" }, TCase { kLanguageIdAR, "افتح" } }) {
            program->SetProgLanguage(c.language);
            // The toolkit tells its windows of a new table by posted events.
            QCoreApplication::sendPostedEvents();
            const auto translated = texts();
            EXPECT_EQ(translated.second.toStdString(), c.open) << c.language;
            EXPECT_NE(translated.first, english.first) << c.language;
        }
        // Switching back must restore both texts exactly, not merely some English.
        program->SetProgLanguage(kLanguageIdEN);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(texts(), english);
    }

    // The language is set several times as the program starts: the toolkit's table is read and its
    // windows retranslated only when the language changes, and a batch run reads none.
    TEST_F(ProgObj, TheToolkitsTableIsReadOnlyForANewLanguageAndNeverInABatchRun)
    {
        const QString tables = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        for (const char* table : { "/qtbase_de.qm", "/qtbase_ar.qm" })
            if (!QFile::exists(tables + QLatin1String(table)))
                GTEST_SKIP() << "the toolkit's translation tables are not installed (qt6-translations-l10n)";
        // Every table put in or taken out tells the application object at once.
        struct TLanguageChanges : QObject
        {
            int count = 0;
            // Counts every LanguageChange reaching the application object. The filter never
            // consumes the event.
            bool eventFilter(QObject*, QEvent* event) override
            {
                count += event->type() == QEvent::LanguageChange ? 1 : 0;
                return false;
            }
        } changes;
        QCoreApplication::instance()->installEventFilter(&changes);
        QWidget owner;
        auto program = Program(&owner);
        struct TCase
        {
            LanguageId language;
            bool tableChanges;
        };
        // Each language is set twice: the first call must change the table, and the repeat of the
        // same language must not. Ending with English shows a return to English also counts as a
        // change.
        for (const TCase& c :
            { TCase { kLanguageIdDE, true }, TCase { kLanguageIdDE, false }, TCase { kLanguageIdAR, true },
                TCase { kLanguageIdAR, false }, TCase { kLanguageIdEN, true }, TCase { kLanguageIdEN, false } }) {
            changes.count = 0;
            program->SetProgLanguage(c.language);
            EXPECT_EQ(changes.count > 0, c.tableChanges) << c.language;
        }
        QWidget batchOwner;
        auto batch = Program(&batchOwner);
        // BatchMode is set directly, without StartProgram, and that alone keeps SetProgLanguage
        // from touching the toolkit's table.
        batch->BatchMode = true;
        changes.count = 0;
        batch->SetProgLanguage(kLanguageIdDE);
        EXPECT_EQ(changes.count, 0);
        // Removed before `changes` leaves scope, so the application never calls a destroyed
        // filter.
        QCoreApplication::instance()->removeEventFilter(&changes);
    }

    TEST_F(ProgObj, AWindowThatDoesNotFitTheScreenIsMaximised)
    {
        // The full screen size, not the available area. A window within 50 pixels of it in either
        // dimension is maximised. On a 1920x1080 screen, 1869x1029 stays and 1870x300 is
        // maximised.
        const QSize screen = QGuiApplication::primaryScreen()->size();
        struct TCase
        {
            QSize size;
            bool maximised;
        };
        const TCase cases[] = {
            { QSize(screen.width() - 51, screen.height() - 51), false },
            { QSize(screen.width() - 50, 300), true },
            { QSize(400, screen.height() - 50), true },
        };
        for (const TCase& c : cases) {
            QWidget owner;
            owner.resize(c.size);
            auto program = Program(&owner);
            program->AutoMaximize();
            EXPECT_EQ(owner.isMaximized(), c.maximised) << c.size.width() << " x " << c.size.height();
        }
    }

    // Restored from maximised, the window comes back at the size it had, which the frame may make
    // larger than the screen: the size the window system sends then is fitted onto the screen, once;
    // a window the user makes larger later is left as it is. (A size the program sets itself after a
    // restore is kept too: the splitter test sets one.)
    TEST_F(ProgObj, AWindowRestoredFromMaximisedIsFittedOntoItsScreenOnce)
    {
        // The available area, without panels, is what the restored frame must fit into.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget owner;
        // The minimum width is the floor the fitting may not go below.
        owner.setMinimumSize(900, 300);
        auto program = Program(&owner);
        // Splash and auto-maximise are off, so the only size changes are the ones the test makes.
        program->SplashScreenAutoShow = false;
        program->EnableAutoMaximizeIfProgIsTooBigForScreen = false;
        ASSERT_TRUE(program->StartProgram(TStrArray {}));
        owner.show();
        // Maximising and then restoring puts the window in the restored state the program watches
        // for; processEvents lets the maximise take effect first.
        owner.setWindowState(Qt::WindowMaximized);
        QApplication::processEvents();
        owner.setWindowState(Qt::WindowNoState);
        const QSize tooLarge(available.width() + 300, available.height() + 200);
        // Resizes, then delivers a resize event marked spontaneous through notify. The program
        // takes it as the window system's own resize, the only kind it fits.
        const auto windowSystemResize = [&owner](const QSize& size) {
            owner.resize(size);
            QResizeEvent resize(size, size);
            QSpontaneKeyEvent::setSpontaneous(&resize);
            // Delivered as the toolkit delivers the window system's events, which keeps it spontaneous.
            QApplication::instance()->notify(&owner, &resize);
            QApplication::processEvents();
        };
        windowSystemResize(tooLarge);
        // The frame counts: the whole outer rectangle fits, at no less than the least width.
        const QRect frame = owner.frameGeometry();
        // The frame's extra width is taken from the available width. With 1920 available and a
        // 10-pixel frame the window becomes 1910 wide, but never less than 900.
        EXPECT_EQ(owner.width(), std::max(900, available.width() - (frame.width() - owner.width())));
        EXPECT_EQ(frame.height(), available.height());
        EXPECT_TRUE(available.contains(frame.topLeft()));
        // The same oversized resize a second time is kept, so the fitting happens only once after
        // a restore.
        windowSystemResize(tooLarge);
        EXPECT_EQ(owner.size(), tooLarge);
    }

    // Only auto-save without batch writes start.rsx. Auto-save off, or a batch start, leaves no
    // file.
    TEST_F(ProgObj, ClosingWritesTheStartProfileOnlyWithAutoSaveAndNotInBatchMode)
    {
        struct TCase
        {
            bool autoSave;
            bool batch;
            bool written;
        };
        const TCase cases[] = {
            { true, false, true },
            { false, false, false },
            { true, true, false },
        };
        for (const TCase& c : cases) {
            std::filesystem::remove_all(config.path());
            std::filesystem::create_directories(config.path());
            QWidget owner;
            // A filter installed before start-up still sees the close event.
            TCloseCounter earlier;
            // Installed before Program exists, so the program's own close handling is added after
            // it. Exactly one counted close shows the event was delivered once.
            owner.installEventFilter(&earlier);
            auto program = Program(&owner);
            program->SplashScreenAutoShow = false;
            program->SetSettingsAutoSaveOnExit(c.autoSave);
            (void)program->StartProgram(c.batch ? TStrArray { "-batch" } : TStrArray {});
            owner.show();
            EXPECT_TRUE(owner.close());
            EXPECT_EQ(earlier.Closes, 1);
            // Looks for the profile in the temporary settings folder that SetUp set.
            EXPECT_EQ(std::filesystem::exists(UserFile("start.rsx")), c.written)
                << "auto-save " << c.autoSave << ", batch " << c.batch;
        }
    }

    // Without a tray on the desktop no icon is made, and the tray behaviours leave the window as it
    // would be without them: minimised it stays in reach, and closing closes it.
    TEST_F(ProgObj, WithoutATrayTheWindowIsNeverHiddenAway)
    {
        // Runs only where no tray exists, since it checks the fallback behaviour.
        if (QSystemTrayIcon::isSystemTrayAvailable())
            GTEST_SKIP() << "this desktop has a tray";
        QWidget owner;
        auto program = Program(&owner);
        program->SplashScreenAutoShow = false;
        program->TrayMinimizeToTrayIcon = true;
        program->TrayCloseToTrayIcon = true;
        // All three tray options are on, yet minimising must leave the window visible and close()
        // must be accepted.
        program->SetEnableParameterTray(true);
        ASSERT_TRUE(program->StartProgram({}));
        owner.show();
        owner.setWindowState(Qt::WindowMinimized);
        QApplication::processEvents();
        EXPECT_TRUE(owner.isVisible());
        EXPECT_TRUE(owner.close());
    }

    // The match ignores case and a trailing slash. A folder named "zip", one ending ".zip.d" and
    // "runeshiftzip" give no warning.
    TEST_F(ProgObj, TheZipWarningComesOnlyForAFolderEndingInZip)
    {
        struct TCase
        {
            const char* folder;
            bool warn;
        };
        const TCase cases[] = {
            { "/opt/downloads/runeshift.zip/", true },
            { "/opt/downloads/RUNESHIFT.ZIP", true },
            { "/opt/zip/", false },
            { "/opt/runeshift.zip.d/", false },
            { "/opt/runeshiftzip/", false },
        };
        for (const TCase& c : cases) {
            dialogs.Requests.clear();
            // No owner window is needed. SetProgramDir then replaces the helper's temporary folder
            // with the case's path.
            auto program = Program(nullptr);
            program->SplashScreenAutoShow = false;
            program->SetProgramDir(c.folder);
            ASSERT_TRUE(program->StartProgram(TStrArray {}));
            ASSERT_EQ(dialogs.Requests.size(), c.warn ? 1u : 0u) << c.folder;
            if (c.warn) {
                EXPECT_EQ(dialogs.Requests[0].Caption, "Warning");
                EXPECT_EQ(dialogs.Requests[0].Message, SprText(kSprApparentlyTheProgramFileIsStill));
                // rfind with position 0 tests only the start, tying the English text to the string
                // table entry.
                EXPECT_EQ(dialogs.Requests[0].Message.rfind("Apparently, the program file is still located", 0), 0u);
            }
        }
        dialogs.Requests.clear();
        auto program = Program(nullptr);
        program->SplashScreenAutoShow = false;
        // With ShowWarningIfAppIsNotExtracted off, even a .zip folder asks nothing.
        program->ShowWarningIfAppIsNotExtracted = false;
        program->SetProgramDir("/opt/runeshift.zip/");
        ASSERT_TRUE(program->StartProgram(TStrArray {}));
        EXPECT_TRUE(dialogs.Requests.empty());
    }

    // Each valid number n becomes 799 + n, so 7 gives 806. A string, an empty value and -1 are
    // dropped, and 2.7 is read as 2, giving 801. Values that overflow int or are not finite leave
    // the list empty.
    TEST_F(ProgObj, HelpTextsOfTheInformationDialogAreProgramTexts)
    {
        auto program = Program(nullptr);
        program->SetInfoHelpTexts(int64_t(7), int64_t(8), int64_t(9), int64_t(10));
        EXPECT_EQ(program->InfoDialog().HelpTexts, (TIntArray { 806, 807, 808, 809 }));
        program->SetInfoHelpTexts(std::string("7"), 2.7, std::monostate {}, int64_t(-1));
        EXPECT_EQ(program->InfoDialog().HelpTexts, (TIntArray { 801 }));
        program->SetInfoHelpTexts(int64_t(INT32_MAX), 1e300, std::nan(""), int64_t(1) << 40);
        EXPECT_TRUE(program->InfoDialog().HelpTexts.empty());
        // The texts are there from the first language load on.
        EXPECT_FALSE(SprText(kSprTheRuneshiftByKovaldtSoftMakes).empty());
    }

    // Both copies use one runtime folder, where the first copy's instance manager is found. The
    // later copy's StartProgram returns false, marks it for closing, shows no form and no splash,
    // and hands its parameters to the first.
    TEST_F(ProgObj, WithOneCopyAllowedALaterStartHandsOverAndEnds)
    {
        TTempFolder runtime("rs-progobj-run");
        QWidget firstWindow;
        auto first = Program(&firstWindow);
        first->AllowMultipleInstances = false;
        first->SplashScreenAutoShow = false;
        first->InstanceRuntimeFolder = runtime.path().string();
        std::vector<std::pair<TStrArray, bool>> handedOver;
        // Records each hand-over's parameters and batch flag. The flag is true here because "-cl"
        // is among the parameters.
        first->OnNewInstance
            = [&handedOver](const TStrArray& params, bool batch) { handedOver.emplace_back(params, batch); };
        ASSERT_TRUE(first->StartProgram(TStrArray {}));
        ASSERT_TRUE(first->InstanceManager());

        QWidget laterWindow;
        auto later = Program(&laterWindow);
        later->AllowMultipleInstances = false;
        later->InstanceRuntimeFolder = runtime.path().string();
        EXPECT_FALSE(later->StartProgram(TStrArray { "a.txt", "-cl" }));
        EXPECT_TRUE(later->InstanceWillBeClosed);
        EXPECT_FALSE(later->ShowMainForm());
        EXPECT_EQ(CurrentSplashScreen(), nullptr);
        ASSERT_EQ(handedOver.size(), 1u);
        EXPECT_EQ(handedOver[0].first, (TStrArray { "a.txt", "-cl" }));
        EXPECT_TRUE(handedOver[0].second);
        // A batch copy announces nothing, so the first copy's window stays as it was.
        EXPECT_FALSE(firstWindow.isVisible());
    }

} // namespace
} // namespace rs
