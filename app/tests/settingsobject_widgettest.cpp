// Tests of the settings object: the real options and storage panels with a recording file-list
// stand-in write and read settings documents; profiles in the two settings folders; the save page's
// handlers answered through a recording dialog service, the language saved over odd files too; names
// and paths that must not lead out of the settings folders; damaged documents; reset, exit and batch
// mode. The per-user folder lives
// under XDG_CONFIG_HOME in a temporary folder, the program folder in another.
#include "app/KVLSettingsObject.h"
#include "localisation/SprIds.h"

#include "app/tests/OnScreenService.h"
#include "config/KVLConfig.h"
#include "config/KVLDocINI.h"
#include "controls/KVLControlHelpers.h"
#include "controls/SaveSettingsContainerSpr.h"
#include "controls/SettingsContainerSpr.h"
#include "controls/SplitterPanel.h"
#include "controls/TextComboBox.h"
#include "controls/VirtualListView.h"
#include "foundation/KVLFileChooser.h"
#include "foundation/KVLGraphics.h"
#include "localisation/SprResGlobal.h"
#include "platform/DialogService.h"
#include "platform/FileErrors.h"
#include "platform/ToolkitTranslations.h"
#include "platform/UserFolders.h"
#include "platform/Utf8.h"
#include "testsupport/TestSupport.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;
    namespace fs = std::filesystem;

    using TCallLog = std::vector<std::string>;

    // Answers dialogs from a queue of answers and keeps what was asked.
    class TAnsweringService : public TDialogService
    {
    public:
        // Queue of answers for input, choice and file dialogs, taken front first. Once it is
        // empty, every dialog gets mrOK with no text, so a test that queues too few answers sees
        // OK rather than waiting.
        std::vector<TDialogAnswer> Answers;
        // Every request in the order it arrived, messages included, so tests can look at a
        // position such as the third request, or at the dialog kind.
        std::vector<TDialogRequest> Requests;
        // Optional callback, run for each request before its answer is picked.
        std::function<void(const TDialogRequest&)> OnRequest;

        // The second parameter, which would produce an answer on screen, is never called. Answers
        // come only from the queue or from the mrOK fallback.
        TDialogAnswer Show(const TDialogRequest& request, const std::function<TDialogAnswer()>&) override
        {
            Requests.push_back(request);
            if (OnRequest)
                OnRequest(request);
            // Messages never take from the queue. For example, with one typed name queued, a
            // message shown before the name dialog still gets mrOK, and the name is left for that
            // dialog.
            if (request.Kind == dkMessage || Answers.empty())
                return TDialogAnswer { mrOK, {}, {}, false };
            // Removing from the front keeps the answers in the order the test listed them.
            TDialogAnswer answer = Answers.front();
            Answers.erase(Answers.begin());
            return answer;
        }

        // Only the text of message requests, in order, so expectations can compare against lists
        // of localized texts. Input and file dialogs are left out.
        [[nodiscard]] std::vector<std::string> Messages() const
        {
            std::vector<std::string> messages;
            for (const TDialogRequest& request : Requests)
                if (request.Kind == dkMessage)
                    messages.push_back(request.Message);
            return messages;
        }
    };

    // An OK answer that carries text, as a typed profile name or a choice from a list would. The
    // other two fields stay empty and false.
    TDialogAnswer Typed(const std::string& text) { return TDialogAnswer { mrOK, text, {}, false }; }

    // The senders of the three load buttons, which the handler tells apart by their names.
    struct TLoadButtons
    {
        // The object names are all that set the three senders apart, so the handler's choice
        // between start, profile and file loading rests on these exact strings.
        TLoadButtons()
        {
            start.setObjectName("bt_save_load_start");
            profile.setObjectName("bt_save_load_profile");
            file.setObjectName("bt_save_load_file");
        }
        // Plain QObjects are enough because the handler reads only the sender's name.
        QObject start;
        QObject profile;
        QObject file;
    };

    // ASCII text as UTF-16LE bytes, as an editor that saves "Unicode" writes it.
    std::string Utf16Le(std::string_view ascii)
    {
        // Each character is followed by a zero byte, so "[s" becomes '[', 0, 's', 0. The input
        // must be ASCII for this to be UTF-16LE. No byte-order mark is added: callers that want
        // one prepend it.
        std::string bytes;
        for (const char c : ascii) {
            bytes += c;
            bytes += '\0';
        }
        return bytes;
    }

    // The file list as the settings object sees it: it writes one option and, when asked, its
    // column widths, and records every call.
    class TFileListStandIn : public TSOFileList
    {
    public:
        // Holds a reference to the shared log, which must outlive this object. The fixture
        // declares the log before the list for that reason.
        explicit TFileListStandIn(TCallLog& log)
            : m_log(log)
        { }
        // The one value this class stores in a document. It starts as "1", reset sets it back to
        // "1", and load keeps it when the key is missing.
        std::string ShowIcons = "1";

        // Logs the section and whether widths were asked for. It writes the fixed "120,80" only
        // when they were, so a test can search for "columnwidths" to see the flag.
        void SaveFileListSettings(TDocINI& document, bool saveColumnWidths, const std::string& section) const override
        {
            m_log.push_back("list save " + section + (saveColumnWidths ? " with widths" : ""));
            document.WriteString(section, "showicons", ShowIcons);
            if (saveColumnWidths)
                document.WriteString(section, "columnwidths", "120,80");
        }
        // The current value serves as the default, so a document without the key leaves it
        // unchanged.
        void LoadFileListSettings(const TDocINI& document, const std::string& section) override
        {
            m_log.push_back("list load " + section);
            ShowIcons = document.ReadString(section, "showicons", ShowIcons);
        }
        // Logs the reset and puts the value back to the same "1" it starts with.
        void ResetFileListSettings() override
        {
            m_log.push_back("list reset");
            ShowIcons = "1";
        }
        // The language is logged as its number. This is how the language test sees the identifier
        // each component received.
        void SetLanguage(LanguageId language) override { m_log.push_back("list language " + std::to_string(language)); }
        void ShowColumnsDialog() override { m_log.push_back("list columns"); }

    private:
        // Reference into the fixture's log, which is shared with the other panel classes so one
        // list shows the order of all calls.
        TCallLog& m_log;
    };

    // Stand-ins for the two panels, to see the order of the calls.
    class TOptionsPanelStandIn : public TSOOptionsPanel
    {
    public:
        explicit TOptionsPanelStandIn(TCallLog& log)
            : m_log(log)
        { }
        // Logs the call and writes one fixed key, so a document saved with this panel always holds
        // a linebreaks section.
        void SaveToINI(TDocINI& document) const override
        {
            m_log.push_back("options save");
            document.WriteString("linebreaks", "active", "0");
        }
        void LoadFromINI(const TDocINI&) override { m_log.push_back("options load"); }
        // Reports the one section this class writes.
        [[nodiscard]] std::vector<std::string> INISections() const override { return { "linebreaks" }; }
        void ResetToDefaults() override { m_log.push_back("options reset"); }
        void SetLanguage(LanguageId language) override
        {
            m_log.push_back("options language " + std::to_string(language));
        }
        void BuildControls() override { m_log.push_back("options build"); }
        void SetLinkQuery(const std::string& query, const std::string& stem) override
        {
            m_log.push_back("options links " + query + " " + stem);
        }

    private:
        TCallLog& m_log;
    };

    // Records only the section name it is given, so the order test can see both that storage runs
    // first and under which section it was registered.
    class TStoragePanelStandIn : public TSOStoragePanel
    {
    public:
        explicit TStoragePanelStandIn(TCallLog& log)
            : m_log(log)
        { }
        // Writes one key under the section passed in, which is the name given at registration.
        void SaveToINI(TDocINI& document, const std::string& section) const override
        {
            m_log.push_back("storage save " + section);
            document.WriteString(section, "folder", "<keep>");
        }
        // Reads nothing from the document; only the call and its section are recorded.
        void LoadFromINI(const TDocINI&, const std::string& section) override
        {
            m_log.push_back("storage load " + section);
        }
        void ResetToDefaults() override { m_log.push_back("storage reset"); }
        void SetLanguage(LanguageId language) override
        {
            m_log.push_back("storage language " + std::to_string(language));
        }

    private:
        TCallLog& m_log;
    };

    // Every file below a folder, as relative paths with their bytes, to show that nothing was written.
    std::vector<std::string> Listing(const fs::path& folder)
    {
        // With the error_code overload, a missing folder gives an iterator equal to the end one,
        // so the result is simply empty. The exit test relies on this to show that no config
        // folder was made.
        std::vector<std::string> entries;
        std::error_code error;
        // Errors during the walk are stored in error and end the loop instead of throwing.
        for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator();
             it.increment(error)) {
            // Folders appear as bare relative paths and files as path=bytes, for example
            // "Runeshift/start.rsx=kept". One comparison therefore checks names and contents
            // together.
            std::string entry = fs::relative(it->path(), folder).string();
            if (it->is_regular_file())
                entry += "=" + ReadBytes(it->path());
            entries.push_back(entry);
        }
        // Sorted because directory iteration order is unspecified.
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    class SettingsObject : public ::testing::Test
    {
    protected:
        // Sets the language to English first, so the localized texts in expectations match. It
        // then points XDG_CONFIG_HOME into the temporary folder, so the per-user folder lies
        // inside it. The config folder itself is not created, so it stays absent until something
        // writes there.
        void SetUp() override
        {
            // Several tests switch the global language and switch it back to English. Starting
            // each test in English keeps them independent.
            SetSprLanguage(kLanguageIdEN);
            // The old value is kept as an optional, so an unset variable can be told apart from an
            // empty one when it is restored.
            const char* previous = std::getenv("XDG_CONFIG_HOME");
            m_previousConfigHome = previous ? std::optional<std::string>(previous) : std::nullopt;
            ::setenv("XDG_CONFIG_HOME", (root.path() / "config").c_str(), 1);
            // Only program and work are made. Listings of the root that show just these two prove
            // that nothing else was created.
            fs::create_directories(root.path() / "program");
            fs::create_directories(root.path() / "work");
            // Tests change the working folder; TearDown returns to this one.
            m_previousFolder = fs::current_path();
            settings.ProgName = "Runeshift";
            settings.SetProgFileExtSettings("rsx");
            settings.SetProgramDir(root.path() / "program");
            // Computed after the variable was changed, so it lies under the temporary config
            // folder. Tests append file names straight onto it, so they rely on it ending in a
            // separator.
            userDir = GetUserConfigDir("Runeshift");
        }
        // Restores the working folder before the environment, undoing SetUp in reverse order.
        void TearDown() override
        {
            fs::current_path(m_previousFolder);
            if (m_previousConfigHome)
                ::setenv("XDG_CONFIG_HOME", m_previousConfigHome->c_str(), 1);
            else
                ::unsetenv("XDG_CONFIG_HOME");
        }

        // The main window's registrations with the real panels and the list stand-in.
        void RegisterRealPanels()
        {
            // Known start values, so byte-for-byte comparisons of saved documents hold. The name
            // "%name%-1" is also the value later tests use to show that a load applied nothing.
            storage.SetValFolder("<keep>");
            storage.SetValName("%name%-1");
            storage.SetValFormat("<keep>");
            storage.SetStorageProfile(spTextDefFromFile);
            // Gives the options panel its line-break and encoding tabs. These produce the
            // [linebreaks] and [encoding] sections in the expected bytes.
            AddLineBreakAndEncodingTabs(options);
            // Registration order sets section order: storage, then options, then the list, as the
            // byte comparison shows.
            settings.RegisterSaveSettingsContainer(&storage, "storage");
            settings.RegisterSettingsContainer(&options);
            settings.RegisterFileListView(&list, "filelist");
        }

        // Members are built in declaration order and destroyed in reverse. The temporary folder
        // outlives everything that writes into it, and the log is built before the list, which
        // holds a reference to it.
        TTempFolder root { "rs-settings" };
        // Built without an owner.
        TSettingsObj settings { nullptr };
        std::string userDir;
        TCallLog log;
        // Takes the log by reference, so it must come after the log.
        TFileListStandIn list { log };
        TSaveSettingsContainerSpr storage;
        TSettingsContainerSpr options;
        TAnsweringService service;
        // Installs the answering service for the whole test. Declared after the service, so it is
        // destroyed first.
        TScopedDialogService scopedService { service };

    private:
        // Empty when the variable was unset before the test; TearDown then unsets it instead of
        // setting it to an empty string.
        std::optional<std::string> m_previousConfigHome;
        fs::path m_previousFolder;
    };

    // The document holds each registered part's sections in registration order, then the object's
    // own [settings] section last. Lines end in CR LF, with no byte-order mark before the first
    // section.
    TEST_F(SettingsObject, RealPanelsAndListWriteTheirSectionsInOrderAsUtf8WithCrLf)
    {
        // Uses the real panels, so the expected bytes include every key they write with the values
        // set in RegisterRealPanels.
        RegisterRealPanels();
        ASSERT_TRUE(settings.SaveSettings(smUserFolder, "start.rsx", false));
        const std::string bytes = ReadBytes(userDir + "start.rsx");
        // windowsize=1 is the default, and with it on the list is asked for its column widths. Hex
        // prints the bytes on failure, so CR and LF differences are visible.
        EXPECT_EQ(bytes,
            "[storage]\r\nfolder=<keep>\r\nname=%name%-1\r\nformat=<keep>\r\noverwrite_file=0\r\n"
            "delete_original_file=0\r\nopen_file_after_creating=0\r\n"
            "[linebreaks]\r\nactive=0\r\nopen=0\r\nimport=2\r\nexport=3\r\n"
            "[encoding]\r\nactive=0\r\nopen=0\r\nimport=2\r\nexport=3\r\nbom=keep\r\n"
            "[filelist]\r\nshowicons=1\r\ncolumnwidths=120,80\r\n"
            "[settings]\r\nautosave=0\r\nlocation=0\r\nwindowsize=1\r\n")
            << Hex(bytes);
        // The column widths follow the window-size option.
        settings.SetSaveWindowSize(false);
        // The same file is written again with the window-size option off.
        ASSERT_TRUE(settings.SaveSettings(smUserFolder, "start.rsx", false));
        EXPECT_EQ(ReadBytes(userDir + "start.rsx").find("columnwidths"), std::string::npos);
    }

    TEST_F(SettingsObject, RealPanelsReadBackWhatTheyWrote)
    {
        // Each changed value comes from a different part: the storage panel, the options panel and
        // the list.
        RegisterRealPanels();
        storage.SetValFolder("%folder%/new");
        options.SetTabActive(kSCTabEncoding, true);
        list.ShowIcons = "0";
        ASSERT_TRUE(settings.SaveSettings(smUserFolder, "work.rsx", false));
        // After the reset, the values are also set back by hand, so the checks below can pass only
        // through the load.
        settings.ResetSettings();
        storage.SetValFolder("<keep>");
        options.SetTabActive(kSCTabEncoding, false);
        // Given without extension, the name is completed with the program's settings extension and
        // read from the per-user folder where it was saved.
        ASSERT_TRUE(settings.LoadSettings("work", false));
        EXPECT_EQ(storage.ValFolder(), "%folder%/new");
        EXPECT_TRUE(options.GetTabActive(kSCTabEncoding));
        EXPECT_EQ(list.ShowIcons, "0");
    }

    TEST_F(SettingsObject, ComponentsRunInRegistrationOrderAroundTheEvents)
    {
        // The panel classes log each call, so the order of saves, loads and events can be read
        // from one list.
        TStoragePanelStandIn storagePanel(log);
        TOptionsPanelStandIn optionsPanel(log);
        settings.RegisterSaveSettingsContainer(&storagePanel, "storage");
        settings.RegisterSettingsContainer(&optionsPanel);
        settings.RegisterFileListView(&list, "filelist");
        const std::string path = userDir + "start.rsx";
        // The save event runs after every component has written. It sees no file on disk yet, so
        // its own key goes into the same document before the write.
        settings.OnSaveSettings = [&](TConfigSaver& document) {
            // The owner's section goes in before anything reaches the disk.
            log.push_back(std::string("save event, file exists: ") + (fs::exists(path) ? "yes" : "no"));
            document.WriteString("windowsize", "top", "10");
        };
        // The load event runs after every component has read, and finds the owner's key "top=10".
        // This shows that key was written and read back.
        settings.OnLoadSettings = [&](TConfigSaver& document) {
            log.push_back("load event top=" + document.ReadString("windowsize", "top", "?"));
        };
        // No start.rsx exists before this save, so the event's check of the file's existence is
        // meaningful.
        ASSERT_TRUE(settings.SaveSettings(smUserFolder, "start.rsx", false));
        ASSERT_TRUE(settings.LoadSettings("start.rsx", false));
        // Save and load both follow registration order, each ending with its event. The list saves
        // with widths because the window-size option is on by default.
        EXPECT_EQ(log,
            (TCallLog { "storage save storage", "options save", "list save filelist with widths",
                "save event, file exists: no", "storage load storage", "options load", "list load filelist",
                "load event top=10" }));
    }

    TEST_F(SettingsObject, ReadingKeepsWhatIsMissingOddOrUnknown)
    {
        RegisterRealPanels();
        // Counts OnSaveSettingsChange events to show that loading raises none.
        int changes = 0;
        settings.OnSaveSettingsChange = [&] { ++changes; };
        struct TCase
        {
            const char* name;
            const char* document;
            bool autoSave;
            bool appDir;
            bool windowSize;
        };
        // Case one: when [savesetting] is present, its autosave and location win. windowsize=0
        // from [settings] is not applied, so windowsize keeps its start value. Case three: "yes",
        // "true" and "-1" change nothing; only the 0 and 1 forms shown here do. Case five: a last
        // line without a line break is still read.
        const TCase cases[] = {
            { "savesetting wins and leaves windowsize",
                "[settings]\r\nautosave=0\r\nlocation=0\r\nwindowsize=0\r\n[savesetting]\r\nautosave=1\r\nlocation="
                "1\r\n",
                true, true, true },
            { "settings read", "[settings]\r\nautosave=1\r\nlocation=1\r\nwindowsize=0\r\n", true, true, false },
            { "odd Booleans keep their state", "[settings]\r\nautosave=yes\r\nlocation=true\r\nwindowsize=-1\r\n",
                false, false, true },
            { "missing keys and unknown sections", "[zzz]\r\nq=1\r\n[settings]\r\nother=1\r\n", false, false, true },
            { "any order, no line break at the end", "[filelist]\r\nshowicons=0\r\n[settings]\r\nwindowsize=0", false,
                false, false },
        };
        // Each case starts from autosave off, location off and window size on, so the expected
        // values follow from the document alone.
        for (const TCase& c : cases) {
            settings.SetAutoSaveOnExit(false);
            settings.SetSaveToAppDir(false);
            settings.SetSaveWindowSize(true);
            changes = 0;
            // Each case overwrites the same file, which the next line loads by its bare name.
            WriteBytes(userDir + "case.rsx", c.document);
            // Every case loads successfully, even with unknown sections or unreadable Booleans.
            ASSERT_TRUE(settings.LoadSettings("case", false)) << c.name;
            EXPECT_EQ(settings.AutoSaveOnExit(), c.autoSave) << c.name;
            EXPECT_EQ(settings.SaveToAppDir(), c.appDir) << c.name;
            EXPECT_EQ(settings.SaveWindowSize(), c.windowSize) << c.name;
            // Values set by a load are not reported as user changes.
            EXPECT_EQ(changes, 0) << c.name << ": loading raises no change event";
            // The panels keep what the document does not name.
            EXPECT_EQ(storage.ValName(), "%name%-1") << c.name;
        }
    }

    // In the program folder, start.rsx, notes.txt and the folder folder.rsx are not profiles. The
    // pipe in the per-user folder is not one either, and "a" in both folders is listed once.
    TEST_F(SettingsObject, ProfilesAreListedOnceWithoutTheStartProfile)
    {
        // Start, a non-settings extension and two real profiles, all in the program folder.
        for (const char* name : { "a.rsx", "b.rsx", "start.rsx", "notes.txt" })
            WriteBytes(root.path() / "program" / name, "[settings]\r\n");
        WriteBytes(userDir + "a.rsx", "[settings]\r\n");
        // A folder whose name ends in the settings extension.
        fs::create_directories(root.path() / "program" / "folder.rsx");
        // A pipe is no profile; the listing never opens it, so nothing waits for a writer.
        ASSERT_EQ(::mkfifo((userDir + "pipe.rsx").c_str(), 0600), 0);
        // The first flag selects the program folder and the second the per-user folder. Names are
        // the file names without extension, with duplicates merged.
        EXPECT_EQ(settings.GetProfileNames(true, true), (TStrArray { "a", "b" }));
        // The file list keeps both copies of "a": the per-user one first, then the program
        // folder's files.
        EXPECT_EQ(settings.GetProfileFiles(true, true),
            (TStrArray { userDir + "a.rsx", (root.path() / "program" / "a.rsx").string(),
                (root.path() / "program" / "b.rsx").string() }));
        // Per-user folder only: just "a".
        EXPECT_EQ(settings.GetProfileNames(false, true), (TStrArray { "a" }));
        EXPECT_TRUE(settings.GetProfileNames(false, false).empty());
    }

    // Typing "start" as a profile name writes the start profile with the current values, replacing
    // the old "folder=old".
    TEST_F(SettingsObject, ProfileNamedStartOverwritesTheStartProfile)
    {
        RegisterRealPanels();
        WriteBytes(userDir + "start.rsx", "[storage]\r\nfolder=old\r\n");
        int profileChanges = 0;
        settings.OnProfilesChange = [&] { ++profileChanges; };
        QObject button;
        button.setObjectName("bt_save_save_profile");
        // The one queued answer is the name typed into the profile-name dialog; the success
        // message that follows gets mrOK.
        service.Answers = { Typed("start") };
        // The sender's name selects the save-profile action.
        settings.SaveButtonClick(&button);
        EXPECT_NE(ReadBytes(userDir + "start.rsx").find("folder=<keep>"), std::string::npos);
        // The start profile is still left out of the profile list after this save.
        EXPECT_TRUE(settings.GetProfileNames(true, true).empty());
        // The profile-list event fires once for the save.
        EXPECT_EQ(profileChanges, 1);
        EXPECT_EQ(service.Messages(), (std::vector<std::string> { SprText(kSprTheSettingsHaveBeenSavedSuccessfully) }));
    }

    // Each name is refused with one message. A name with a "/" gets the reason text, while the
    // NUL, ".." and "." cases fall through to the creation failure. The string with the NUL needs
    // the length constructor, since a literal would end at the zero byte.
    TEST_F(SettingsObject, ProfileNamesThatLeaveTheFolderWriteNothing)
    {
        RegisterRealPanels();
        int profileChanges = 0;
        settings.OnProfilesChange = [&] { ++profileChanges; };
        QObject button;
        button.setObjectName("bt_save_save_profile");
        // A name with a "/" is told why it is refused; the others cannot be typed by mistake.
        const std::pair<std::string, SprId> names[]
            = { { "../x", kSprAProfileNameCannotContain }, { "a/b", kSprAProfileNameCannotContain },
                  { "/tmp/abs", kSprAProfileNameCannotContain }, { std::string("a\0b", 3), kSprFileCouldNotBeCreated },
                  { "..", kSprFileCouldNotBeCreated }, { ".", kSprFileCouldNotBeCreated } };
        // Requests are cleared per name, so each iteration's messages are checked alone.
        for (const auto& [name, message] : names) {
            service.Requests.clear();
            service.Answers = { Typed(name) };
            settings.SaveButtonClick(&button);
            EXPECT_EQ(service.Messages(), (std::vector<std::string> { SprText(message) })) << Hex(name);
        }
        // The profile-list event fires once per attempt, refused ones included, so the count
        // equals the number of names.
        EXPECT_EQ(profileChanges, int(std::size(names)));
        // No config folder was made at all, not even the per-user folder.
        EXPECT_EQ(Listing(root.path()), (std::vector<std::string> { "program", "work" }));
        // The absolute name was not turned into a file under /tmp.
        EXPECT_FALSE(fs::exists("/tmp/abs.rsx"));
        // Loading such names reads nothing either.
        for (const char* name : { "../Runeshift/...rsx", "Runeshift/..rsx", "" })
            EXPECT_FALSE(settings.LoadSettings(name, false)) << name;
    }

    // The error text is appended after a newline only when the system refused a write. A name
    // refused before any write, such as a relative full path or a folder inside a per-user name,
    // gives the bare message.
    TEST_F(SettingsObject, UnwritableSaveGivesFalseAndFileCouldNotBeCreated)
    {
        // Real panels, so a save that got through would leave a full document behind.
        RegisterRealPanels();
        fs::create_directories(root.path() / "isfolder.rsx");
        WriteBytes(root.path() / "regular", "keep");
        WriteBytes(root.path() / "old.rsx", "[settings]\r\nautosave=1\r\n");
        // A write the system refused says why; a name refused before any write has no reason to add.
        struct TCase
        {
            const char* name;
            int32_t mode;
            std::string fileName;
            int error;
        };
        // EISDIR and ENOTDIR are the errno values the system gives for writing to a folder and for
        // a path below a regular file; FileErrorText turns each into its reason.
        const TCase cases[] = {
            { "the path is a folder", smFullPath, (root.path() / "isfolder.rsx").string(), EISDIR },
            { "the parent is a regular file", smFullPath, (root.path() / "regular" / "x.rsx").string(), ENOTDIR },
            { "a relative full path", smFullPath, "relative.rsx", 0 },
            { "a name with a folder", smUserFolder, "sub/x.rsx", 0 },
        };
        // With the last argument true, each case shows exactly one message.
        for (const TCase& c : cases) {
            service.Requests.clear();
            EXPECT_FALSE(settings.SaveSettings(c.mode, c.fileName, true)) << c.name;
            // The expected text joins the creation failure and, where an error code is given, its
            // reason.
            EXPECT_EQ(service.Messages(),
                (std::vector<std::string> {
                    SprText(kSprFileCouldNotBeCreated) + (c.error != 0 ? "\n" + FileErrorText(c.error) : "") }))
                << c.name;
        }
        // Nothing was created below the regular file, and its bytes are untouched.
        EXPECT_EQ(ReadBytes(root.path() / "regular"), "keep");
        EXPECT_FALSE(fs::exists(root.path() / "work" / "relative.rsx"));

        // A write that fails after it began (here a file-size limit of one byte) is reported the same
        // way and keeps the old file, instead of leaving the command that saves by an exception.
        {
            service.Requests.clear();
            // Starts true, so the check below passes only if SaveSettings really returned false.
            bool saved = true;
            // The helper applies the limit while the lambda runs.
            WithFileSizeLimitOfOneByte([&] {
                // The call sits inside EXPECT_NO_THROW, so an exception from the failing write
                // fails the test instead of ending it.
                EXPECT_NO_THROW(saved = settings.SaveSettings(smFullPath, (root.path() / "old.rsx").string(), true));
            });
            EXPECT_FALSE(saved);
            EXPECT_EQ(service.Messages(), (std::vector<std::string> { SprText(kSprFileCouldNotBeCreated) }));
            EXPECT_EQ(ReadBytes(root.path() / "old.rsx"), "[settings]\r\nautosave=1\r\n");
        }
        // Without a program name there is no per-user folder to write to.
        settings.ProgName.clear();
        // With the program name cleared, there is no per-user folder to write to, and SaveSettings
        // returns false.
        EXPECT_FALSE(settings.SaveSettings(smUserFolder, "start.rsx", false));
    }

    // A start.rsx in the working folder is never used as the start profile, so its folder and
    // delete values do not reach the panel.
    TEST_F(SettingsObject, StartProfileInTheWorkingFolderIsNotRead)
    {
        RegisterRealPanels();
        // Values that differ from RegisterRealPanels, so a load would show.
        WriteBytes(
            root.path() / "work" / "start.rsx", "[storage]\r\nfolder=/somewhere/else\r\ndelete_original_file=1\r\n");
        // The file is now in the current folder, where a relative lookup would find it.
        fs::current_path(root.path() / "work");
        // Neither the program folder nor the per-user folder holds a start profile, so start-up
        // loading returns false.
        EXPECT_FALSE(settings.LoadStartSettings(TStrArray {}));
        // Loading "start" by name looks only in the settings folders, not in the working folder.
        EXPECT_FALSE(settings.LoadSettings("start", false));
        EXPECT_EQ(storage.ValFolder(), "<keep>");
        EXPECT_FALSE(storage.OptDeleteOriginalFile());
    }

    // With start profiles in both settings folders, the program folder's one is read first.
    TEST_F(SettingsObject, StartProfileIsReadFromTheProgramFolderFirst)
    {
        RegisterRealPanels();
        // The two copies differ only in name, so the value read shows where it came from.
        WriteBytes(root.path() / "program" / "start.rsx", "[storage]\r\nname=program\r\n");
        WriteBytes(userDir + "start.rsx", "[storage]\r\nname=user\r\n");
        // Loading succeeds and takes the program folder's name.
        EXPECT_TRUE(settings.LoadStartSettings(TStrArray {}));
        EXPECT_EQ(storage.ValName(), "program");
        // Once the program folder's copy is gone, the per-user one is read.
        fs::remove(root.path() / "program" / "start.rsx");
        EXPECT_TRUE(settings.LoadStartSettings(TStrArray {}));
        EXPECT_EQ(storage.ValName(), "user");
    }

    // A relative file named on the command line is made absolute against the working folder. An
    // upper-case extension is still loaded.
    TEST_F(SettingsObject, RelativeCommandLineSettingsFileStillLoads)
    {
        RegisterRealPanels();
        // The extension is upper case on purpose.
        WriteBytes(root.path() / "work" / "x.RSX", "[storage]\r\nname=from-command-line\r\n");
        fs::current_path(root.path() / "work");
        // A relative path is joined to the current folder.
        EXPECT_EQ(AbsoluteCommandLinePath("x.RSX"), (root.path() / "work" / "x.RSX").string());
        // An absolute path is returned unchanged.
        EXPECT_EQ(AbsoluteCommandLinePath("/abs/x.rsx"), "/abs/x.rsx");
        // Batch mode skips the start profile but still reads the files named on the command line.
        WriteBytes(userDir + "start.rsx", "[storage]\r\nformat=from-start\r\n");
        // With batch mode on, the start profile's format=from-start is never applied.
        settings.BatchMode = true;
        // Of the two names, the .rsx one supplies the settings, and the call still returns true.
        EXPECT_TRUE(settings.LoadStartSettings(TStrArray { "somefile.txt", "x.RSX" }));
        EXPECT_EQ(storage.ValName(), "from-command-line");
        // The format stays as it was, showing the start profile was skipped.
        EXPECT_EQ(storage.ValFormat(), "<keep>");
    }

    // A settings file start-up read is not read again when its parameters are handled: a file
    // changed in between gives the run what start-up read alone, and one refused at start-up stays
    // refused with its reason. What start-up kept serves that one handling; a later one reads.
    TEST_F(SettingsObject, ASettingsFileStartUpReadIsNotReadAgain)
    {
        // Real panels are needed, since what start-up kept is checked through storage values.
        RegisterRealPanels();
        const std::string named = (root.path() / "work" / "n.rsx").string();
        const std::string text = (root.path() / "work" / "t.rsx").string();
        WriteBytes(named, "[storage]\r\nname=first\r\n");
        WriteBytes(text, "text\r\n");
        // Batch mode, so only the two named files are read at start-up.
        settings.BatchMode = true;
        (void)settings.LoadStartSettings(TStrArray { named, text });
        // Both files change after start-up; the text file now even holds a storage section.
        WriteBytes(named, "[storage]\r\nname=second\r\nformat=md\r\n");
        WriteBytes(text, "[storage]\r\nname=third\r\n");
        std::string why;
        // The named file gives back what start-up read, not the new bytes on disk.
        EXPECT_TRUE(settings.UseNamedSettings(named, why));
        // The file that was text at start-up stays refused with the same reason, although it now
        // holds settings.
        EXPECT_FALSE(settings.UseNamedSettings(text, why));
        EXPECT_EQ(why, "it holds no settings");
        // The name is "first" and the format is untouched, so the "second" and "md" now in the
        // file were not read.
        EXPECT_EQ(storage.ValName(), "first");
        EXPECT_EQ(storage.ValFormat(), "<keep>");
        // Drops what start-up kept, so the next handling reads the disk.
        settings.ForgetStartReads();
        // Now the rewritten file is read, and its name "third" applies.
        EXPECT_TRUE(settings.UseNamedSettings(text, why));
        EXPECT_EQ(storage.ValName(), "third");
    }

    // A named file holds settings where a section a registered part reads is in it; the rest (text,
    // binary bytes, comments, blank lines, other sections, sections without keys, a section of the
    // program's in another case, which no part reads) holds none.
    TEST_F(SettingsObject, ANamedFileHoldsSettingsWhereAPartOfTheProgramReadsASectionOfIt)
    {
        // Real panels, so the sections they read decide which documents hold settings.
        RegisterRealPanels();
        // Turned on before the cases run, as the textfiles case expects its section to be read.
        settings.TabCodePage = true;
        // A key before any section is allowed if a read section follows. An empty [linebreaks]
        // with no keys counts as no settings. Section names must match in case.
        const struct
        {
            const char* document;
            bool holds;
        } cases[] = {
            { "[linebreaks]\r\nactive=1\r\n", true },
            { "x=1\r\n[filelist]\r\nhiddenfiles=1\r\n", true },
            { "[storage]\r\nname=x\r\n", true },
            { "[textfiles]\r\nbom=1\r\n", true },
            { "[other]\r\nactive=1\r\n[linebreaks]\r\n", false },
            { "[ENCODING]\r\nactive=1\r\n", false }, // section names are read in their case
            { "a line of text\n", false },
            { "\x89PNG\r\n\x1a\n", false },
            { "; [storage]\r\n", false },
            { "\r\n\r\n", false },
        };
        // Every case writes the same file, so each reading sees only its own document.
        const std::string path = (root.path() / "work" / "c.rsx").string();
        // SCOPED_TRACE puts the document into any failure output.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.document);
            WriteBytes(path, c.document);
            std::string why;
            // The reason is empty on success and the fixed text on refusal.
            EXPECT_EQ(settings.LoadNamedSettings(path, why), c.holds);
            EXPECT_EQ(why, c.holds ? "" : "it holds no settings");
        }
    }

    // The damaged documents are: a short run of odd bytes, a section header never closed, a run of
    // 1,048,576 '[' characters, and four zero bytes.
    TEST_F(SettingsObject, DamagedDocumentsReadAsTheyAreAndAreNeverRewritten)
    {
        RegisterRealPanels();
        // Damaged documents that name nothing the program knows leave every value as it was.
        const std::string garbage[] = { std::string("\xFF\xFE\x00[\x00", 5), "[storage\r\nfolder=x",
            std::string(1 << 20, '['), std::string("\0\0\0\0", 4) };
        // Each one is loaded as the start profile.
        for (const std::string& document : garbage) {
            WriteBytes(userDir + "start.rsx", document);
            (void)settings.LoadStartSettings(TStrArray {});
            // Only the first 16 bytes are printed, so the long case does not flood the output.
            EXPECT_EQ(storage.ValFolder(), "<keep>") << Hex(document.substr(0, 16));
            EXPECT_EQ(storage.ValName(), "%name%-1") << Hex(document.substr(0, 16));
            EXPECT_FALSE(options.GetTabActive(kSCTabEncoding)) << Hex(document.substr(0, 16));
            // The file bytes are unchanged after loading.
            EXPECT_EQ(ReadBytes(userDir + "start.rsx"), document) << "loading never writes";
        }
        // Every document of the two INI fuzz corpora, and odd values of known keys, into the real
        // panels: nothing breaks and nothing is written.
        std::vector<std::string> documents
            = { "[storage]\r\n=\r\nfolder\r\n[encoding]\r\nactive=2\r\nimport=-99999999999\r\nbom=\x80\r\n" };
        // RS_SOURCE_DIR is the source tree from the build. A missing corpus stops the test through
        // the ASSERT below, rather than letting it pass with fewer documents.
        const fs::path source = RS_SOURCE_DIR;
        // Both corpora are read; every file in each becomes one document.
        for (const char* name : { "docini_fuzz", "settingscontainerini_fuzz" }) {
            const fs::path corpus = source / "fuzz/corpus" / name;
            // Fails here if the corpus folder is missing.
            ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
            for (const auto& entry : fs::directory_iterator(corpus))
                documents.push_back(ReadBytes(entry.path()));
        }
        // Fuzz documents may change values, so only the no-write rule is checked for them.
        for (const std::string& document : documents) {
            WriteBytes(userDir + "start.rsx", document);
            (void)settings.LoadStartSettings(TStrArray {});
            // The bytes on disk are compared after each load.
            EXPECT_EQ(ReadBytes(userDir + "start.rsx"), document) << "loading never writes";
        }
        // The panels still save a well-formed document afterwards.
        ASSERT_TRUE(settings.SaveSettings(smUserFolder, "after.rsx", false));
        // After all those loads, the panels still write a document that begins with their first
        // section.
        EXPECT_TRUE(ReadBytes(userDir + "after.rsx").starts_with("[storage]\r\n"));
    }

    // Batch mode suppresses saving, and so does autosave off when there is no start profile.
    // Autosave on writes to the per-user folder, or to the program folder when that choice is
    // made. No dialog is shown at any step.
    TEST_F(SettingsObject, SaveOnExitWritesOnlyOutsideBatchModeWhenAsked)
    {
        RegisterRealPanels();
        // Autosave is on, but batch mode blocks it.
        settings.SetAutoSaveOnExit(true);
        settings.BatchMode = true;
        // Batch mode with autosave on.
        settings.SaveOnExit();
        // An empty listing of the config folder also means the folder was never created.
        EXPECT_TRUE(Listing(root.path() / "config").empty());
        settings.BatchMode = false;
        settings.SetAutoSaveOnExit(false);
        // Outside batch mode with autosave off and no profile to change.
        settings.SaveOnExit();
        EXPECT_TRUE(Listing(root.path() / "config").empty());
        settings.SetAutoSaveOnExit(true);
        // Only this combination writes the per-user start profile.
        settings.SaveOnExit();
        EXPECT_TRUE(fs::exists(userDir + "start.rsx"));
        // The program-folder choice writes there instead.
        settings.SetSaveToAppDir(true);
        // Same call with the program-folder choice on.
        settings.SaveOnExit();
        EXPECT_TRUE(fs::exists(root.path() / "program" / "start.rsx"));
        // No request of any kind was made, messages included.
        EXPECT_TRUE(service.Requests.empty()) << "no message on exit";
    }

    // The start profile whose automatic saving is switched off on exit is read once: the key is
    // changed in the very bytes the document was read from, then written.
    std::atomic<int> g_profileAccesses { 0 };
    // A global counter is used because the hook is a lambda without captures. It is atomic, so
    // increments from any thread are counted.
    TEST_F(SettingsObject, SaveOnExitReadsTheStartProfileOnce)
    {
        // Real panels, so the profile is loaded the way the application loads it.
        RegisterRealPanels();
        // The start profile switches autosave on.
        WriteBytes(userDir + "start.rsx", "[settings]\r\nautosave=1\r\n");
        ASSERT_TRUE(settings.LoadStartSettings(TStrArray {}));
        // Turned off in memory; SaveOnExit has to carry that into the file.
        settings.SetAutoSaveOnExit(false);
        g_profileAccesses = 0;
        // The hook is called on each access to the per-user folder and counts them.
        SetUserFolderCheckHookForTesting([] { ++g_profileAccesses; });
        // Runs with the counting hook installed.
        settings.SaveOnExit();
        SetUserFolderCheckHookForTesting(nullptr);
        // Exactly two accesses: one read and one write.
        EXPECT_EQ(g_profileAccesses.load(), 2) << "one read and one write";
        // The result is the same bytes with only 1 changed to 0.
        EXPECT_EQ(ReadBytes(userDir + "start.rsx"), "[settings]\r\nautosave=0\r\n");
    }

    // Switching automatic saving off is kept: the start profile that would switch it on again gets
    // only that key changed, in whichever section the next start reads it from; the rest of the file,
    // the current panel values included, stays as it was. No profile, or one with it off, is untouched.
    TEST_F(SettingsObject, SaveOnExitSwitchedOffKeepsOnlyThatChoice)
    {
        // Real panels, so a full save would be visible in the storage section.
        RegisterRealPanels();
        // The stored profile has its own folder value and autosave on.
        const std::string stored = "[storage]\r\nfolder=/stored\r\n[settings]\r\nautosave=1\r\nlocation=0\r\n";
        WriteBytes(userDir + "start.rsx", stored);
        ASSERT_TRUE(settings.LoadStartSettings(TStrArray {}));
        ASSERT_TRUE(settings.AutoSaveOnExit());
        storage.SetValFolder("/changed");
        // The panel's folder was changed before this, so a full save would write "/changed" over
        // "/stored".
        settings.SetAutoSaveOnExit(false);
        settings.SaveOnExit();
        // Only the autosave value changed; the folder and the location line stay.
        EXPECT_EQ(ReadBytes(userDir + "start.rsx"),
            "[storage]\r\nfolder=/stored\r\n[settings]\r\nautosave=0\r\nlocation=0\r\n");
        // A second object set up like the fixture stands for the next start of the program.
        TSettingsObj next { nullptr };
        next.ProgName = "Runeshift";
        next.SetProgFileExtSettings("rsx");
        next.SetProgramDir(root.path() / "program");
        (void)next.LoadStartSettings(TStrArray {});
        // The next start reads autosave off.
        EXPECT_FALSE(next.AutoSaveOnExit());

        // The older section is the one read, so it is the one switched off too.
        WriteBytes(userDir + "start.rsx", "[savesetting]\r\nautosave=1\r\n[settings]\r\nautosave=1\r\n");
        // Exit with autosave still off, over the two-section document.
        settings.SaveOnExit();
        // Both copies of the key end up 0, including the one in [savesetting], the section loading
        // reads when it is present.
        EXPECT_EQ(ReadBytes(userDir + "start.rsx"), "[savesetting]\r\nautosave=0\r\n[settings]\r\nautosave=0\r\n");

        // A profile in the program folder is the one the next start reads.
        WriteBytes(root.path() / "program" / "start.rsx", "[settings]\r\nautosave=1\r\n");
        // Exit with a program-folder profile in place.
        settings.SaveOnExit();
        // The program folder's copy, the one read first at start, is the one changed.
        EXPECT_EQ(ReadBytes(root.path() / "program" / "start.rsx"), "[settings]\r\nautosave=0\r\n");
        fs::remove(root.path() / "program" / "start.rsx");

        // A profile written by hand keeps every other byte: comments, blank lines, its own line
        // breaks and spacing, a byte-order mark, the same key in other sections and in comments.
        const std::string handMade = "\xEF\xBB\xBF# my start profile\r\n\r\n[storage]\r\nfolder=/stored\r\n\r\n"
                                     "# autosave=1\r\n[other]\r\nautosave=1\r\n\r\n"
                                     "  [settings]  \r\n\r\nlocation=1\r\n  \r\nautosave=1\r\n\r\nwindowsize=0";
        // Written as the per-user start profile, since the program folder's copy was removed
        // above.
        WriteBytes(userDir + "start.rsx", handMade);
        settings.SaveOnExit();
        // The expected bytes are derived from the input, not written out by hand.
        std::string expected = handMade;
        // rfind finds the last occurrence, and 10 is the length of "autosave=1", so exactly that
        // one key is replaced.
        expected.replace(expected.rfind("autosave=1"), 10, "autosave=0");
        EXPECT_EQ(ReadBytes(userDir + "start.rsx"), expected);

        // Nothing to keep: no file is made, and one with it off already is not rewritten.
        fs::remove(userDir + "start.rsx");
        // Exit with no start profile.
        settings.SaveOnExit();
        // With no profile there is nothing to switch off, so no file is made.
        EXPECT_FALSE(fs::exists(userDir + "start.rsx"));
        // LF-only line ends and autosave already 0.
        WriteBytes(userDir + "start.rsx", "[settings]\nautosave=0\n");
        // Exit over a profile whose autosave is already off.
        settings.SaveOnExit();
        // Such a profile is left byte for byte, line ends included.
        EXPECT_EQ(ReadBytes(userDir + "start.rsx"), "[settings]\nautosave=0\n");
        // Nothing in this whole test showed a dialog.
        EXPECT_TRUE(service.Requests.empty()) << "no message on exit";
    }

    // Reset calls each component in registration order, then the reset event. It puts registered
    // controls and custom entries back to their defaults and sets CodePage to 65001. It keeps
    // autosave and program-folder saving, and writes no file.
    TEST_F(SettingsObject, ResetWritesNothingKeepsSaveOptionsAndFiresLast)
    {
        TStoragePanelStandIn storagePanel(log);
        TOptionsPanelStandIn optionsPanel(log);
        settings.RegisterSaveSettingsContainer(&storagePanel, "storage");
        settings.RegisterSettingsContainer(&optionsPanel);
        settings.RegisterFileListView(&list, "filelist");
        // Controls registered by themselves, not through a panel.
        QCheckBox box;
        QLineEdit edit;
        // The fifth and sixth arguments are the defaults: 1 makes the check box checked after
        // reset, and the edit's default text is "default".
        settings.RegisterComponent(QPointer<QWidget>(&box), sokCheckBox, "extra", "box", 1, "");
        // An edit registered with "default" as its default text.
        settings.RegisterComponent(QPointer<QWidget>(&edit), sokEdit, "extra", "edit", 0, "default");
        // A custom page named general; its section name is used when custom entries are saved.
        const int32_t page = settings.AddCustomTab(14, "general");
        // The entry's defaults are 5 and "five"; the 9 and "nine" set next are what reset has to
        // undo.
        const int32_t entry = settings.AddCustomControl(page, 211, true, "key", 5, "five", false, 0, 0);
        // Custom entries are reached by the index AddCustomControl returned.
        settings.CustomControls[size_t(entry)].ValueInt = 9;
        settings.CustomControls[size_t(entry)].ValueText = "nine";
        settings.SetAutoSaveOnExit(true);
        settings.SetSaveToAppDir(true);
        // A value other than the one reset sets.
        settings.CodePage = 1252;
        // The event gets the object that reset, checked here against the fixture's own.
        settings.OnResetSettings = [&](TSettingsObj* sender) {
            log.push_back(sender == &settings ? "reset event" : "reset event from elsewhere");
        };
        // Reset with both save options on and the code page changed.
        settings.ResetSettings();
        // Registration order, with the event last.
        EXPECT_EQ(log, (TCallLog { "storage reset", "options reset", "list reset", "reset event" }));
        EXPECT_TRUE(box.isChecked());
        EXPECT_EQ(edit.text().toStdString(), "default");
        // The entry's defaults came back.
        EXPECT_EQ(settings.CustomControls[size_t(entry)].ValueInt, 5);
        EXPECT_EQ(settings.CustomControls[size_t(entry)].ValueText, "five");
        // Reset puts CodePage to 65001, replacing the 1252 set above.
        EXPECT_EQ(settings.CodePage, 65001);
        // Both save options survive the reset.
        EXPECT_TRUE(settings.AutoSaveOnExit());
        EXPECT_TRUE(settings.SaveToAppDir());
        // Reset wrote no file.
        EXPECT_EQ(Listing(root.path()), (std::vector<std::string> { "program", "work" }));
    }

    // Each case saves with one entry's text, changes everything, then loads. The text comes back
    // as written, and ValueInt is derived from it.
    TEST_F(SettingsObject, SingleControlsAndCustomEntriesRoundTrip)
    {
        QCheckBox box;
        QLineEdit edit;
        settings.RegisterComponent(QPointer<QWidget>(&box), sokCheckBox, "extra", "box", 0, "");
        settings.RegisterComponent(QPointer<QWidget>(&edit), sokEdit, "extra", "edit", 0, "");
        // The section these entries are saved under.
        const int32_t page = settings.AddCustomTab(14, "general");
        // A code-page entry reads both a name and a padded number: "WINDOWS-1252" gives 1252 and "
        // 1250 " gives 1250.
        const int32_t codePage = settings.AddCustomControl(page, 0, true, "codepage", 0, "", false, 0, 0);
        settings.CustomControls[size_t(codePage)].ControlType = ctCodePageComboBoxTextTop;
        const int32_t align = settings.AddCustomControl(page, 0, true, "align", 0, "", false, 0, 0);
        settings.CustomControls[size_t(align)].ControlType = ctAlignmentComboBoxTextRight;
        // The default 7 is what an unknown key falls back to, not the value left by the previous
        // case.
        const int32_t group = settings.AddCustomControl(page, 0, true, "group", 7, "", false, 0, 0);
        settings.CustomControls[size_t(group)].ControlType = ctRadioGroup;
        // The radio item; its key "second" is what the group's text must match, and then the
        // group's ValueInt becomes the item's index.
        const int32_t item = settings.AddCustomControl(page, 0, false, "", 0, "", false, 0, 0);
        settings.CustomControls[size_t(item)].ControlType = ctRadioGroupItem;
        settings.CustomControls[size_t(item)].Key = "second";
        // The item is linked to the group as its child.
        settings.CustomControls[size_t(group)].ChildIndexes = { item };
        // An entry on the save page, saved and loaded like the others.
        const int32_t saved = settings.AddCustomControl(kSOTabSave, 0, true, "extra_option", 0, "", false, 0, 0);
        settings.CustomControls[size_t(saved)].ControlType = ctCheckBox;
        struct TCase
        {
            const char* name;
            int32_t entry;
            const char* text;
            int32_t valueInt;
        };
        // An unknown alignment gives 0 and an unknown radio key gives 7. Both are the entries'
        // defaults, not values kept from the case before.
        const TCase cases[] = {
            { "code page by name", codePage, "WINDOWS-1252", 1252 },
            { "code page number", codePage, " 1250 ", 1250 },
            { "alignment", align, "center", 2 },
            { "unknown alignment", align, "middle", 0 },
            { "radio group by key", group, "second", item },
            { "radio group unknown key", group, "third", 7 },
            { "save-page entry number", saved, "1", 1 },
        };
        // The check box and edit are set each round, so the controls are checked alongside every
        // entry kind.
        for (const TCase& c : cases) {
            settings.CustomControls[size_t(c.entry)].ValueText = c.text;
            box.setChecked(true);
            edit.setText("typed");
            ASSERT_TRUE(settings.SaveSettings(smUserFolder, "c.rsx", false)) << c.name;
            // Changed after the save, so the checks below can pass only through the load.
            settings.CustomControls[size_t(c.entry)].ValueText = "changed";
            box.setChecked(false);
            edit.clear();
            ASSERT_TRUE(settings.LoadSettings("c", false)) << c.name;
            // The text comes back exactly, spaces around " 1250 " included.
            EXPECT_EQ(settings.CustomControls[size_t(c.entry)].ValueText, c.text) << c.name;
            // ValueInt is derived again from the loaded text.
            EXPECT_EQ(settings.CustomControls[size_t(c.entry)].ValueInt, c.valueInt) << c.name;
            EXPECT_TRUE(box.isChecked()) << c.name;
            EXPECT_EQ(edit.text().toStdString(), "typed") << c.name;
        }
        // Custom entries are saved under their page's section name.
        EXPECT_NE(ReadBytes(userDir + "c.rsx").find("[general]\r\ncodepage="), std::string::npos);
        // Indexes below zero or at the count give an empty caption.
        EXPECT_EQ(settings.GetCustomTabCaption(-1), "");
        EXPECT_EQ(settings.GetCustomTabCaption(settings.CustomTabCount()), "");
        // The caption is the localized text, not the section name.
        EXPECT_EQ(settings.GetCustomTabCaption(page), SprText(kSprGeneral));
        // An index at the count gives no divider.
        EXPECT_FALSE(settings.GetCustomTabDivider(settings.CustomTabCount()));
    }

    // The raw text, placeholder case included, is saved as it stands. Load, reset and a language
    // change rewrite the placeholders in the current language, each producing that language's
    // word.
    TEST_F(SettingsObject, TextComboBoxesSaveTheirRawTextAndFollowTheLanguage)
    {
        TTextComboBox combo;
        // "<space>" is the default text that reset restores.
        settings.RegisterComponent(QPointer<QWidget>(&combo), sokTextComboBox, "extra", "separator", 0, "<space>");
        // The text is stored as it stands, placeholders and all.
        combo.SetTextRaw("a<Space>b");
        // The text in the file is "a<Space>b", unchanged from what was set.
        ASSERT_TRUE(settings.SaveSettings(smUserFolder, "t.rsx", false));
        EXPECT_NE(ReadBytes(userDir + "t.rsx").find("[extra]\r\nseparator=a<Space>b\r\n"), std::string::npos);
        // Loading and resetting write the placeholders in the settings object's language.
        settings.SetLanguage(kLanguageIdDE);
        // Set to something else, so the load has to replace it.
        combo.SetTextRaw("x");
        // Loaded after the object's language was set to German.
        ASSERT_TRUE(settings.LoadSettings("t", false));
        // The loaded placeholder is written in German.
        EXPECT_EQ(combo.TextRaw(), "a<leerzeichen>b");
        // Reset restores the default, also in German.
        settings.ResetSettings();
        EXPECT_EQ(combo.TextRaw(), "<leerzeichen>");
        // A language switch rewrites the text already shown, without a load.
        settings.ApplyLanguageToControls(kLanguageIdFR);
        EXPECT_EQ(combo.TextRaw(), "<espace>");
        // The global language goes back to English for the tests that follow.
        SetSprLanguage(kLanguageIdEN);
    }

    // The panel is shown and given events so it has a real size. The ratio 3333 then gives the
    // position 197 at 600 pixels. Each odd value loads without failure but leaves that position.
    TEST_F(SettingsObject, SplitterPanelsKeepTheirRatioAndRefuseOddValues)
    {
        TSplitterPanel panel;
        // Width 600 is the width at which the position 197 is expected.
        panel.resize(600, 100);
        panel.show();
        // Lets the panel lay itself out before the ratio is set.
        QApplication::processEvents();
        settings.RegisterComponent(QPointer<QWidget>(&panel), sokSplitterPanel, "windowsize", "split", 0, "");
        // 3333 is in range, so setting it succeeds.
        ASSERT_TRUE(panel.SetSplitterRatioAsInt(3333));
        TDocINI written;
        // Saving writes the ratio into the given document.
        EXPECT_TRUE(settings.SaveSplitterPositions(written));
        const int32_t stored = written.ReadInteger("windowsize", "split", -1);
        // The stored number is the panel's ratio, not a pixel position.
        EXPECT_EQ(stored, panel.GetSplitterRatioAsInt());

        // Out-of-range, unreadable and missing values leave the split as it is, and the panel
        // still follows resizes afterwards.
        for (const char* value : { "10000", "-1", "x", "1099511627776", "-5" }) {
            // Each value is written as text, so unreadable values such as "x" reach the parser.
            TDocINI document;
            document.WriteString("windowsize", "split", value);
            // Loading still returns true; only the bad value is ignored.
            EXPECT_TRUE(settings.LoadSplitterPositions(document));
            // 1099511627776 is 2^40, beyond a 32-bit integer. Like the values out of range, it
            // leaves the position where it was.
            EXPECT_EQ(panel.SplitterPosition(), 197) << value;
        }
        // The panel is widened after the odd values.
        panel.resize(900, 100);
        QApplication::processEvents();
        // The position moved with the resize, so the refused values did not fix the split in
        // place.
        EXPECT_NE(panel.SplitterPosition(), 197);

        // A document holding the earlier ratio.
        TDocINI reread;
        reread.WriteInteger("windowsize", "split", stored);
        EXPECT_TRUE(settings.LoadSplitterPositions(reread));
        // Within 10 of the stored ratio, since pixel positions round it.
        EXPECT_NEAR(panel.GetSplitterRatioAsInt(), stored, 10);
    }

    // 5368709120 is 5 × 2^30, beyond 32 bits, so the integer cell must keep 64 bits. The second
    // row's text has a tab, a semicolon and quotes. The stale row shows that load replaces rows
    // instead of appending.
    TEST_F(SettingsObject, TableRowsRoundTripAndResetEmptiesThem)
    {
        // A table with a string and an integer column, saved with IDs, data and check states.
        TVirtualListView table;
        // A string column and an integer column.
        table.AddColumn(vlvColCustomStr, 0, "Name", 100, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
        table.AddColumn(vlvColCustomInt, 0, "Size", 80, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
        // The index returned here is the one the flags below apply to.
        const int32_t index
            = settings.RegisterComponent(QPointer<QWidget>(&table), sokVirtualListView, "extra", "rows", 0, "");
        // Both flags are on for this table's registration.
        ASSERT_TRUE(settings.SetRegistrationFlags(index, true, true));
        // The row's ID is 4.
        table.AddRowWithCells(4, false, { "x" }, {});
        // Row data and check state, which the snapshot and the round trip include.
        table.Rows[0].Data = 2;
        table.Rows[0].Checked = true;
        // The integer cell holds a value above 32 bits.
        table.Rows[0].IntCells[0] = 5368709120;
        // Separator and quote characters in a cell.
        table.AddRowWithCells(5, false, { "line\tbreak; \"quoted\"" }, { -1 });
        // The snapshot, taken with the same flags as the comparison after the load.
        const TStrArray2D rows = table.SaveToStrArray2D(true, true, false);
        ASSERT_TRUE(settings.SaveSettings(smUserFolder, "t.rsx", false));
        table.Clear();
        // A row that the load must replace.
        table.AddRowWithCells(9, false, { "stale" }, {});
        ASSERT_TRUE(settings.LoadSettings("t", false));
        // The load gives back the snapshot.
        EXPECT_EQ(table.SaveToStrArray2D(true, true, false), rows);
        // The model has the same two rows, so the view sees the load too.
        EXPECT_EQ(table.Model().rowCount(), 2);
        // Reset leaves the table empty.
        settings.ResetSettings();
        EXPECT_EQ(table.GetRowCount(), 0);
    }

    // With no start profile and no profiles, the start and profile doors both say there are none.
    // The file door's open dialog, variant 1, is answered with a missing path and reports file not
    // found. A cancelled profile choice shows nothing.
    TEST_F(SettingsObject, LoadButtonsReportWhatTheyFound)
    {
        RegisterRealPanels();
        TLoadButtons buttons;
        QObject &start = buttons.start, &profile = buttons.profile, &file = buttons.file;
        // No start profile exists.
        settings.LoadButtonClick(&start);
        settings.LoadButtonClick(&profile);
        // The only queued answer goes to the open dialog, since messages do not take answers.
        service.Answers = { TDialogAnswer { mrOK, (root.path() / "missing.rsx").string(), {}, false } };
        settings.LoadButtonClick(&file);
        // Two "none yet" messages, then file not found.
        EXPECT_EQ(service.Messages(),
            (std::vector<std::string> {
                SprText(kSprAtTheMomentYouDoNot), SprText(kSprAtTheMomentYouDoNot), SprText(kSprFileNotFound) }));
        // The load dialog opens a file.
        EXPECT_EQ(service.Requests.back().Kind, dkMessage);
        // Requests are two messages, then the open dialog, then its message.
        EXPECT_EQ(service.Requests[2].Kind, dkOpenFile);
        // Variant 1 here; the save chooser uses variant 0.
        EXPECT_EQ(service.Requests[2].Variant, 1);

        // One profile in the per-user folder.
        WriteBytes(userDir + "mine.rsx", "[storage]\r\nname=mine\r\n");
        service.Requests.clear();
        // "mine" is queued as the choice.
        service.Answers = { Typed("mine") };
        settings.LoadButtonClick(&profile);
        ASSERT_EQ(service.Requests.size(), 2u);
        // The choice lists the one profile by its bare name.
        EXPECT_EQ(service.Requests[0].Items, (std::vector<std::string> { "mine" }));
        // The success message follows the choice.
        EXPECT_EQ(service.Requests[1].Message, SprText(kSprTheSettingsHaveBeenLoadedSuccessfully));
        EXPECT_EQ(storage.ValName(), "mine");
        // A cancelled choice loads nothing and says nothing.
        service.Requests.clear();
        // A cancelled choice.
        service.Answers = { TDialogAnswer { mrCancel, {}, {}, false } };
        settings.LoadButtonClick(&profile);
        // Nothing was shown after the cancel.
        EXPECT_EQ(service.Messages().size(), 0u);
    }

    // Every door that loads settings (a file named on the command line, Load File..., Load Profile...,
    // Load of the start profile) names one reason for each kind of file: nothing there is "not
    // found", a file that is there and holds no settings says what it is, never that it was loaded.
    TEST_F(SettingsObject, EveryDoorThatLoadsSettingsNamesTheSameReason)
    {
        // Real panels, so a load would show in the storage name.
        RegisterRealPanels();
        TLoadButtons buttons;
        QObject &start = buttons.start, &profile = buttons.profile, &file = buttons.file;
        // The "utf16" case has the two bytes 0xFF 0xFE before the text; "utf16bare" has none. Both
        // get the same reason.
        const std::string utf16 = std::string("\xFF\xFE", 2) + Utf16Le("[storage]\r\nname=wide\r\n");
        // Where no file is given, there is no profile to offer, and the start door says there is
        // none.
        const struct
        {
            const char* name;
            std::optional<std::string> bytes; // none: no file there
            const char* why;
        } cases[] = {
            { "missing", std::nullopt, "no such file" },
            { "empty", "", "it holds no settings" },
            { "text", "a line of text\n", "it holds no settings" },
            { "png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "it holds no settings" },
            { "comment", "; [storage]\r\n", "it holds no settings" },
            { "utf16", utf16, "it is UTF-16LE, and settings files are UTF-8" },
            { "utf16bare", Utf16Le("[storage]\r\nname=wide\r\n"), "it is UTF-16LE, and settings files are UTF-8" },
        };
        // Each case writes the same bytes under three names: a file in work, a profile, and the
        // start profile.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // The work file and the profile are named after the case.
            const std::string named = (root.path() / "work" / (std::string(c.name) + ".rsx")).string();
            const std::string profileFile = userDir + c.name + ".rsx";
            fs::remove(named);
            fs::remove(profileFile);
            fs::remove(userDir + "start.rsx");
            // The empty case still writes a file; only the missing case writes none.
            if (c.bytes) {
                WriteBytes(named, *c.bytes);
                WriteBytes(profileFile, *c.bytes);
                WriteBytes(userDir + "start.rsx", *c.bytes);
            }
            std::string why;
            // Reading the named file directly gives false and a reason.
            EXPECT_FALSE(settings.LoadNamedSettings(named, why));
            EXPECT_EQ(why, c.why);
            service.Requests.clear();
            // The file door's open dialog is answered with the work file.
            service.Answers = { TDialogAnswer { mrOK, named, {}, false } };
            // The file door, fed the named path.
            settings.LoadButtonClick(&file);
            if (c.bytes) {
                // The profile door is offered the profile only where its file is there.
                service.Answers.push_back(Typed(c.name));
                // The profile door is offered the profile by its case name.
                settings.LoadButtonClick(&profile);
            }
            // The start door.
            settings.LoadButtonClick(&start);
            // With a file there, each door reports the same reason for its own path, built by
            // SettingsNotLoadedMessage. With none, the file door says not found and the start door
            // says there is no start profile.
            const std::vector<std::string> expected = c.bytes
                ? std::vector<std::string> { SettingsNotLoadedMessage(named, why),
                      SettingsNotLoadedMessage(profileFile, why), SettingsNotLoadedMessage(userDir + "start.rsx", why) }
                : std::vector<std::string> { SprText(kSprFileNotFound), SprText(kSprAtTheMomentYouDoNot) };
            // The doors' messages, in order.
            EXPECT_EQ(service.Messages(), expected);
            // Nothing was applied in any case.
            EXPECT_EQ(storage.ValName(), "%name%-1") << "nothing was applied";
        }
        // A folder at the name says so at every door that can name one.
        const std::string folder = (root.path() / "work" / "folder.rsx").string();
        // A folder with the settings extension.
        fs::create_directory(folder);
        std::string why;
        // Read directly, it is refused with "a folder".
        EXPECT_FALSE(settings.LoadNamedSettings(folder, why));
        EXPECT_EQ(why, "a folder");
        service.Requests.clear();
        // The open dialog is answered with the folder's path.
        service.Answers = { TDialogAnswer { mrOK, folder, {}, false } };
        settings.LoadButtonClick(&file);
        // The file door reports the same "a folder" reason.
        EXPECT_EQ(service.Messages(), std::vector<std::string> { SettingsNotLoadedMessage(folder, "a folder") });
    }

    // The settings file choosers are the program's file chooser, which draws names written out; in the
    // working folder (where they open) a file named with a direction override reads as itself.
    TEST_F(SettingsObject, SettingsFileChoosersShowNamesWrittenOut)
    {
        // Real panels, so a real save chooser can be opened.
        RegisterRealPanels();
        fs::current_path(root.path() / "work");
        // U+202E makes the tail of the name read in the other direction when drawn as it stands.
        const std::string turned = "bidi\u202Etxt.exe";
        WriteBytes(root.path() / "work" / turned, "x");
        // The save and load choosers are checked alike.
        for (const char* button : { "bt_save_save_file", "bt_save_load_file" }) {
            SCOPED_TRACE(button);
            QObject sender;
            sender.setObjectName(button);
            // The on-screen service shows the real dialog, runs Check and answers mrCancel, so
            // nothing is saved or loaded.
            testing::TOnScreenService onScreen(mrCancel);
            bool checked = false;
            // Runs while the chooser is open.
            onScreen.Check = [&](QDialog& dialog) {
                auto* chooser = dynamic_cast<TFileChooser*>(&dialog);
                ASSERT_NE(chooser, nullptr);
                // The "*" filter lets the non-settings file appear.
                chooser->setNameFilter(QStringLiteral("*"));
                // The list view inside the chooser, found by its object name.
                auto* list = chooser->findChild<QListView*>(QStringLiteral("listView"));
                // The views show the toolkit's model through the chooser's own.
                auto* view = list ? qobject_cast<QAbstractProxyModel*>(list->model()) : nullptr;
                // Its source model, behind the proxy.
                auto* model = view ? qobject_cast<QFileSystemModel*>(view->sourceModel()) : nullptr;
                ASSERT_NE(model, nullptr);
                const QString path = QString::fromStdString((root.path() / "work" / turned).string());
                // The file system model fills in the background, so the test waits up to 10
                // seconds for the file's row.
                ASSERT_TRUE(QTest::qWaitFor([&] { return model->index(path).isValid(); }, 10000));
                // The delegate works on the view's indexes, so the source index is mapped back
                // through the proxy.
                const QModelIndex index = view->mapFromSource(model->index(path));
                // The delegate for that row.
                auto* delegate = dynamic_cast<TShownNameDelegate*>(list->itemDelegateForIndex(index));
                ASSERT_NE(delegate, nullptr);
                // The row shows ShownName of the file name, not the raw name.
                EXPECT_EQ(delegate->ShownText(index), QString::fromStdString(ShownName(turned)));
                checked = true;
            };
            // The on-screen service is active only inside this loop pass.
            const TScopedDialogService scoped(onScreen);
            // The save button goes to SaveButtonClick, the load button to LoadButtonClick.
            if (std::string(button) == "bt_save_save_file")
                settings.SaveButtonClick(&sender);
            else
                settings.LoadButtonClick(&sender);
            // Fails if the chooser never opened.
            EXPECT_TRUE(checked);
        }
    }

    // The profile choice shows a profile named with a direction override written out, in English and
    // Arabic, and loads the profile by its bare name.
    TEST_F(SettingsObject, ProfileChoiceShowsNamesWrittenOutAndLoadsTheBareProfile)
    {
        // Real panels, so loading the chosen profile sets the storage name.
        RegisterRealPanels();
        struct TCase
        {
            LanguageId language;
            Qt::LayoutDirection direction;
            const char* profile;
        };
        // Two profiles with a direction override: one in English, left to right, and one with
        // Arabic letters, right to left.
        for (const TCase& c : { TCase { kLanguageIdEN, Qt::LeftToRight, "work\u202Efdp.exe" },
                 TCase { kLanguageIdAR, Qt::RightToLeft, "\u0645\u0644\u0641_prof\u202Eabc" } }) {
            SCOPED_TRACE(c.profile);
            // The program language and the layout direction are set for each case.
            SetSprLanguage(c.language);
            QApplication::setLayoutDirection(c.direction);
            // A second profile, so the list holds more than one entry and the override one must be
            // found by its text.
            WriteBytes(userDir + "aaa.rsx", "[storage]\r\nname=plain\r\n");
            // The stored name includes the profile name, which proves which file was loaded.
            WriteBytes(userDir + c.profile + ".rsx", std::string("[storage]\r\nname=from ") + c.profile + "\r\n");
            storage.SetValName("%name%-1");
            // mrOK as the answer for the dialogs this test does not click through.
            testing::TOnScreenService onScreen(mrOK);
            bool checked = false;
            // Runs for each dialog shown.
            onScreen.Check = [&](QDialog& dialog) {
                // The profile choice holds a combo named "co"; the report message after loading
                // has none.
                auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("co"));
                if (combo == nullptr)
                    return; // the message that reports the load
                // The item is found by the bare profile name, so the model keeps raw names.
                const int index = combo->findText(QString::fromStdString(c.profile));
                ASSERT_GE(index, 0);
                combo->setCurrentIndex(index);
                // The shown text is ShownName, which is the escaped name wrapped in the isolate
                // marks U+2066 and U+2069.
                EXPECT_EQ(ComboShownText(*combo).toStdString(), ShownName(c.profile));
                // The same value, written out.
                EXPECT_EQ(
                    ComboShownText(*combo).toStdString(), "\u2066" + EscapeControlCharacters(c.profile) + "\u2069");
                // The popup list's delegate shows the same text.
                auto* delegate = dynamic_cast<TShownNameDelegate*>(combo->itemDelegate());
                ASSERT_NE(delegate, nullptr);
                EXPECT_EQ(delegate->ShownText(combo->model()->index(index, 0)).toStdString(), ShownName(c.profile));
                checked = true;
                // The dialog's OK button, found by its object name.
                auto* load = dialog.findChild<QPushButton*>(QStringLiteral("bt_ok"));
                ASSERT_NE(load, nullptr);
                // The click loads the chosen profile and closes the dialog.
                QTest::mouseClick(load, Qt::LeftButton);
            };
            // Installed for this case only.
            const TScopedDialogService scoped(onScreen);
            QObject sender;
            sender.setObjectName("bt_save_load_profile");
            settings.LoadButtonClick(&sender);
            EXPECT_TRUE(checked);
            // The bare name reached the load.
            EXPECT_EQ(storage.ValName(), std::string("from ") + c.profile);
            // Removed, so the next case's list does not hold this profile.
            fs::remove(userDir + c.profile + ".rsx");
        }
        // The global language and direction go back to their defaults.
        SetSprLanguage(kLanguageIdEN);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // The text of the chooser's accept button, without its mnemonic mark.
    QString AcceptButtonText(const QFileDialog& chooser)
    {
        // Looks up the button box by its object name in the toolkit's file dialog. If none is
        // found, an empty string comes back and the comparison fails.
        const auto* box = chooser.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (box == nullptr)
            return {};
        // The first button in the accept role.
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                return button->text().remove(QLatin1Char('&'));
        // No accept button was found.
        return {};
    }

    // The toolkit's own translations for the language, installed while it lives; none for English.
    class TToolkitTranslation
    {
    public:
        // Loads translations only when a code is given. Loaded records whether that worked.
        explicit TToolkitTranslation(const char* code)
            : m_loaded(code != nullptr && UseToolkitTranslations(code))
        { }
        // Always clears the translations, English included.
        ~TToolkitTranslation() { (void)UseToolkitTranslations(""); }
        // Not copyable, so the clearing in the destructor happens once.
        TToolkitTranslation(const TToolkitTranslation&) = delete;
        TToolkitTranslation& operator=(const TToolkitTranslation&) = delete;
        [[nodiscard]] bool Loaded() const { return m_loaded; }

    private:
        // False for English, which loads nothing.
        bool m_loaded = false;
    };

    // The load chooser opens a file: its accept button reads "Open" (in German and Arabic as the
    // toolkit's translations say it, like the chooser's other labels), the save chooser's "Save".
    TEST_F(SettingsObject, LoadChooserAcceptsWithOpen)
    {
        // Real panels, so the choosers can open.
        RegisterRealPanels();
        fs::current_path(root.path() / "work");
        struct TCase
        {
            LanguageId language;
            const char* code;
            Qt::LayoutDirection direction;
        };
        // Languages whose toolkit translations are missing on this system.
        std::vector<std::string> untranslated;
        // English, German and Arabic, with the matching layout direction.
        for (const TCase& c : { TCase { kLanguageIdEN, nullptr, Qt::LeftToRight },
                 TCase { kLanguageIdDE, "de", Qt::LeftToRight }, TCase { kLanguageIdAR, "ar", Qt::RightToLeft } }) {
            // The translation stays installed while this loop pass runs.
            const TToolkitTranslation translation(c.code);
            // A missing translation skips that language and is noted for the skip message.
            if (c.code != nullptr && !translation.Loaded()) {
                untranslated.emplace_back(c.code);
                continue;
            }
            SetSprLanguage(c.language);
            QApplication::setLayoutDirection(c.direction);
            // tr gives the currently installed translation. The mnemonic mark is removed to match
            // AcceptButtonText.
            const QString open = QFileDialog::tr("&Open").remove(QLatin1Char('&'));
            const QString save = QFileDialog::tr("&Save").remove(QLatin1Char('&'));
            // For English, "&Open" stays "Open".
            if (c.code == nullptr) {
                EXPECT_EQ(open, QStringLiteral("Open"));
            } else {
                // For another language the word must differ, so the button check below is not an
                // English one passing by default.
                EXPECT_NE(open, QStringLiteral("Open")) << c.code;
                // A second label checks the translation in the same way.
                EXPECT_NE(QFileDialog::tr("Look in:"), QStringLiteral("Look in:")) << c.code;
            }
            // Load chooser, then save chooser.
            for (const char* button : { "bt_save_load_file", "bt_save_save_file" }) {
                SCOPED_TRACE(std::string(button) + " " + (c.code ? c.code : "en"));
                // Loading selects both the expected accept mode and the expected word.
                const bool loading = std::string(button) == "bt_save_load_file";
                // Cancel, so nothing is saved or loaded.
                testing::TOnScreenService onScreen(mrCancel);
                bool checked = false;
                onScreen.Check = [&](QDialog& dialog) {
                    auto* chooser = dynamic_cast<TFileChooser*>(&dialog);
                    ASSERT_NE(chooser, nullptr);
                    // The load chooser opens files and the save chooser saves them.
                    EXPECT_EQ(chooser->acceptMode(), loading ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
                    // The button shows the translated word.
                    EXPECT_EQ(AcceptButtonText(*chooser).toStdString(), (loading ? open : save).toStdString());
                    checked = true;
                };
                const TScopedDialogService scoped(onScreen);
                QObject sender;
                sender.setObjectName(button);
                if (loading)
                    settings.LoadButtonClick(&sender);
                else
                    settings.SaveButtonClick(&sender);
                // Fails if the chooser never opened.
                EXPECT_TRUE(checked);
            }
        }
        SetSprLanguage(kLanguageIdEN);
        QApplication::setLayoutDirection(Qt::LeftToRight);
        // The test ends as skipped when any translation was missing, after the English checks have
        // run.
        if (!untranslated.empty())
            GTEST_SKIP() << "the toolkit's translations for " << untranslated.front()
                         << " are not installed (qt6-translations-l10n): only English was checked";
    }

    // Saves one image of the load chooser and one of the profile choice per language into the
    // build folder. Both dialogs are cancelled, so nothing is loaded.
    TEST_F(SettingsObject, ScreenshotsOfTheLoadChooserAndTheProfileChoice)
    {
        RegisterRealPanels();
        fs::current_path(root.path() / "work");
        // Settings files in the working folder, where the chooser opens.
        WriteBytes(root.path() / "work" / "mine.rsx", "[storage]\r\n");
        WriteBytes(root.path() / "work" / "bidi\u202Etxt.exe.rsx", "[storage]\r\n");
        // Names that are no UTF-8 are listed too, written out; a folder's type is the language's word.
        WriteBytes(root.path() / "work" / "a\xFF.rsx", "[storage]\r\n");
        // A folder name with the byte 0xFF, which is not UTF-8.
        fs::create_directory(root.path() / "work" / "dir\xFF");
        // A folder with an Arabic name.
        fs::create_directory(root.path() / "work" / "\u0645\u062C\u0644\u062F folder");
        struct TCase
        {
            LanguageId language;
            const char* code;
            Qt::LayoutDirection direction;
            const char* profile;
        };
        // Each language has its own override profile.
        for (const TCase& c : { TCase { kLanguageIdEN, "en", Qt::LeftToRight, "work\u202Efdp.exe" },
                 TCase { kLanguageIdDE, "de", Qt::LeftToRight, "arbeit\u202Efdp.exe" },
                 TCase { kLanguageIdAR, "ar", Qt::RightToLeft, "\u0645\u0644\u0641_prof\u202Eabc" } }) {
            // English loads no translation.
            const TToolkitTranslation translation(c.language == kLanguageIdEN ? nullptr : c.code);
            SetSprLanguage(c.language);
            QApplication::setLayoutDirection(c.direction);
            WriteBytes(userDir + c.profile + ".rsx", "[storage]\r\n");
            // Cancel for each dialog.
            testing::TOnScreenService onScreen(mrCancel);
            // The chooser's folder type text becomes the program's localized word.
            TFileChooser::SetFolderTypeText(QString::fromStdString(SprText(kSprFolder)));
            // Runs for each dialog shown.
            onScreen.Check = [&](QDialog& dialog) {
                if (auto* chooser = dynamic_cast<TFileChooser*>(&dialog)) {
                    // A fixed size, so images from different runs can be compared.
                    chooser->resize(760, 460);
                    // The rows come from a thread of the toolkit's; the columns take their widths after.
                    auto* list = chooser->findChild<QListView*>(QStringLiteral("listView"));
                    // Waits until the five entries made in the working folder are listed.
                    EXPECT_TRUE(
                        QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) >= 5; }, 10000));
                    // Lets the columns take their widths before the grab.
                    QTest::qWait(0);
                    QApplication::processEvents();
                    const QString folder = QStringLiteral(RS_BUILD_DIR "/screenshots");
                    QDir().mkpath(folder);
                    // One image per language code.
                    EXPECT_TRUE(chooser->grab().save(folder + "/settings_load_chooser_" + c.code + ".png"));
                    return;
                }
                // The profile choice, found through its combo.
                if (auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("co"))) {
                    // Selects the override profile before the grab.
                    combo->setCurrentIndex(combo->findText(QString::fromStdString(c.profile)));
                    QApplication::processEvents();
                    const QString folder = QStringLiteral(RS_BUILD_DIR "/screenshots");
                    QDir().mkpath(folder);
                    EXPECT_TRUE(dialog.grab().save(folder + "/settings_select_profile_" + c.code + ".png"));
                }
            };
            // Installed for this language only.
            const TScopedDialogService scoped(onScreen);
            QObject file;
            file.setObjectName("bt_save_load_file");
            // The load chooser.
            settings.LoadButtonClick(&file);
            QObject profile;
            profile.setObjectName("bt_save_load_profile");
            // The profile choice.
            settings.LoadButtonClick(&profile);
            // Removed, so the next language lists only its own override profile.
            fs::remove(userDir + c.profile + ".rsx");
        }
        SetSprLanguage(kLanguageIdEN);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // The picked path is written. The save dialog uses variant 0, the localized settings word as
    // its default text, and one filter built from the program name, that word and the settings
    // extension.
    TEST_F(SettingsObject, SaveFileButtonWritesThePickedPath)
    {
        RegisterRealPanels();
        QObject file;
        file.setObjectName("bt_save_save_file");
        // The dialog is answered with an absolute path.
        service.Answers = { TDialogAnswer { mrOK, (root.path() / "picked.rsx").string(), {}, false } };
        // The file door of the save page.
        settings.SaveButtonClick(&file);
        EXPECT_TRUE(ReadBytes(root.path() / "picked.rsx").starts_with("[storage]\r\n"));
        // Variant 0 for saving.
        EXPECT_EQ(service.Requests[0].Variant, 0);
        // The default file name is the localized settings word.
        EXPECT_EQ(service.Requests[0].DefaultText, SprText(kSprSettings));
        // The filter is the program name, the word and "(*.rsx)".
        EXPECT_EQ(service.Requests[0].Items,
            (std::vector<std::string> { "Runeshift " + SprText(kSprSettings) + " (*.rsx)" }));
        // A cancelled dialog writes nothing.
        service.Requests.clear();
        // A cancelled answer that still carries a path.
        service.Answers = { TDialogAnswer { mrCancel, (root.path() / "other.rsx").string(), {}, false } };
        settings.SaveButtonClick(&file);
        // Cancel wins over the path: nothing was written.
        EXPECT_FALSE(fs::exists(root.path() / "other.rsx"));
        EXPECT_TRUE(service.Messages().empty());
    }

    // Delete removes the whole per-user folder but leaves the program folder's start profile. It
    // shows one success message and raises the profile-list event once.
    TEST_F(SettingsObject, DeleteRemovesOnlyThePerUserFolder)
    {
        WriteBytes(userDir + "start.rsx", "x");
        WriteBytes(root.path() / "program" / "start.rsx", "y");
        int profileChanges = 0;
        settings.OnProfilesChange = [&] { ++profileChanges; };
        // Delete is called without a sender.
        settings.DeleteSettingsClick(nullptr);
        // The folder itself is gone, not only its files.
        EXPECT_FALSE(fs::exists(userDir));
        // The program folder keeps its start profile.
        EXPECT_EQ(ReadBytes(root.path() / "program" / "start.rsx"), "y");
        EXPECT_EQ(service.Messages(), (std::vector<std::string> { SprText(kSprDeletedSuccessfully) }));
        EXPECT_EQ(profileChanges, 1);
    }

    // Run as root, the maker folder on the way to the per-user folder is another user's link to a
    // folder of root's: saving a profile, saving the language and deleting the folder each report
    // their failure and change nothing there. Root's own link works as any folder.
    TEST_F(SettingsObject, AnotherUsersLinkOnTheWayGivesEachSaveAndTheDeletionItsFailure)
    {
        // The test needs root to give a link another owner, so it skips otherwise.
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a link to another user needs root";
        RegisterRealPanels();
        // A folder the link points to.
        const fs::path target = root.path() / "target";
        // The maker folder on the way to the per-user folder, made into a link below.
        const fs::path link = root.path() / "config" / "Kovaldt Soft";
        QObject button;
        button.setObjectName("bt_save_save_profile");
        // 65534 stands for a user other than root; 0 is root.
        for (const uid_t owner : { uid_t(65534), uid_t(0) }) {
            SCOPED_TRACE(owner);
            fs::remove_all(target);
            fs::remove(link);
            WriteBytes(target / "Runeshift" / "start.rsx", "kept");
            // The link's parent folder.
            fs::create_directories(link.parent_path());
            // The maker folder becomes a link to target.
            fs::create_directory_symlink(target, link);
            // lchown changes the owner of the link itself, not of target.
            ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
            service.Requests.clear();
            service.Answers = { Typed("work") };
            // Saves profile "work".
            settings.SaveButtonClick(&button);
            // Saves the language file.
            settings.SaveLanguageClick(nullptr);
            // For the foreign owner, the deletion is tried too.
            if (owner != 0) {
                settings.DeleteSettingsClick(nullptr);
                // The profile save names the foreign-link reason, the language save gives the bare
                // failure, and the deletion reports its own failure.
                EXPECT_EQ(service.Messages(),
                    (std::vector<std::string> {
                        SprText(kSprFileCouldNotBeCreated) + "\n" + FileErrorText(kErrorForeignLink),
                        SprText(kSprFileCouldNotBeCreated), SprText(kSprTheDeletionWasNotSuccessfully) }));
                // target still holds only the kept start profile.
                EXPECT_EQ(Listing(target), (std::vector<std::string> { "Runeshift", "Runeshift/start.rsx=kept" }));
            } else {
                // Under root's own link, both saves succeed.
                EXPECT_EQ(service.Messages(),
                    (std::vector<std::string> { SprText(kSprTheSettingsHaveBeenSavedSuccessfully),
                        SprText(kSprTheSettingsHaveBeenSavedSuccessfully) }));
                EXPECT_TRUE(fs::exists(target / "Runeshift" / "work.rsx"));
                EXPECT_TRUE(fs::exists(target / "Runeshift" / "lang.cfg"));
            }
        }
    }

    // Run as root, the settings folder itself is another user's link to a folder of root's holding
    // profiles: the list shows none of them, as loading and saving refuse that folder. Root's own
    // link lists them; inside it, a profile that is another user's link is left out, root's own kept.
    TEST_F(SettingsObject, ProfilesBehindAnotherUsersLinkAreNotListed)
    {
        // Root is needed to give the links other owners.
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a link to another user needs root";
        const fs::path target = root.path() / "target";
        // The link must take the per-user folder's own name, so a trailing separator is dropped
        // first: the filename of such a path is empty.
        fs::path link = userDir;
        // An empty filename means the path ended in a separator.
        if (link.filename().empty())
            link = link.parent_path();
        for (const uid_t owner : { uid_t(65534), uid_t(0) }) {
            SCOPED_TRACE(owner);
            fs::remove_all(target);
            fs::remove_all(link);
            // A real profile inside target.
            WriteBytes(target / "a.rsx", "[settings]\r\nwindowsize=1\r\n");
            WriteBytes(root.path() / "b.rsx", "[settings]\r\nwindowsize=1\r\n");
            // c.rsx is root's link, d.rsx another user's, both pointing to b.rsx outside target.
            for (const uid_t profileOwner : { uid_t(65534), uid_t(0) }) {
                const fs::path profile = target / (profileOwner == 0 ? "c.rsx" : "d.rsx");
                // Links to b.rsx.
                fs::create_symlink(root.path() / "b.rsx", profile);
                // lchown, so each link gets its owner.
                ASSERT_EQ(::lchown(profile.c_str(), profileOwner, profileOwner), 0);
            }
            fs::create_directories(link.parent_path());
            // The per-user folder itself becomes a link to target.
            fs::create_directory_symlink(target, link);
            ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
            // Under a foreign-owned folder link no profile is listed. Under root's, "a" and root's
            // link "c" are listed and "d" is left out.
            EXPECT_EQ(settings.GetProfileNames(false, true), owner == 0 ? (TStrArray { "a", "c" }) : TStrArray {});
            // Loading follows the same rule as the listing.
            EXPECT_EQ(settings.LoadSettings("a", false), owner == 0);
        }
    }

    TEST_F(SettingsObject, LanguageFileAndLanguageSetter)
    {
        // Static, because the hook is a lambda without captures.
        static std::vector<LanguageId> loaded;
        loaded.clear();
        const TSprProgramTextsHook previousHook = SprProgramTextsHook;
        // The hook is called each time the program's text table is loaded.
        SprProgramTextsHook = [](LanguageId language) { loaded.push_back(language); };
        // English is already the language, so this loads nothing.
        settings.SetLanguage(kLanguageIdEN);
        settings.SetLanguage(kLanguageIdDE);
        // Setting German a second time loads nothing either.
        settings.SetLanguage(kLanguageIdDE);
        // The old hook goes back before any check.
        SprProgramTextsHook = previousHook;
        // The table is loaded only for a change of language.
        EXPECT_EQ(loaded, (std::vector<LanguageId> { kLanguageIdDE }));
        // Writes the language file into the per-user folder.
        settings.SaveLanguageClick(nullptr);
        // The content is just "lang=de", with no line break.
        EXPECT_EQ(ReadBytes(userDir + "lang.cfg"), "lang=de");
        // The program-folder choice moves the language file there.
        settings.SetSaveToAppDir(true);
        settings.SaveLanguageClick(nullptr);
        EXPECT_EQ(ReadBytes(root.path() / "program" / "lang.cfg"), "lang=de");
        // Told in the language just set.
        EXPECT_EQ(service.Messages(),
            (std::vector<std::string> { SprText(kSprTheSettingsHaveBeenSavedSuccessfully),
                SprText(kSprTheSettingsHaveBeenSavedSuccessfully) }));
        // The German text confirms the messages came in the language just set.
        EXPECT_EQ(
            SprText(kSprTheSettingsHaveBeenSavedSuccessfully), "Die Einstellungen wurden erfolgreich gespeichert.");
        // English again, so the failure message below is the English one.
        SetSprLanguage(kLanguageIdEN);
        // An unwritable place reports "File could not be created.".
        settings.SetProgramDir((root.path() / "program" / "lang.cfg").string());
        service.Requests.clear();
        settings.SaveLanguageClick(nullptr);
        EXPECT_EQ(service.Messages(), (std::vector<std::string> { SprText(kSprFileCouldNotBeCreated) }));
    }

    // Saving the language where the language file is something odd never stops the program: a pipe,
    // a folder and a file without write permission stay as they are and the failure is reported, as
    // it is for a write that fails midway, which keeps the old file.
    TEST_F(SettingsObject, SavingTheLanguageOverAnOddFileReportsAndKeepsWhatWasThere)
    {
        // German, so there is a language to save.
        settings.SetLanguage(kLanguageIdDE);
        const std::string path = userDir + "lang.cfg";
        // Each attempt must show exactly the creation failure.
        const auto reportedFailure = [&] {
            service.Requests.clear();
            settings.SaveLanguageClick(nullptr);
            return service.Messages() == std::vector<std::string> { SprText(kSprFileCouldNotBeCreated) };
        };
        // The per-user folder is made first, so the pipe can be created in it.
        fs::create_directories(userDir);
        // A pipe where the language file would go.
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        EXPECT_TRUE(reportedFailure());
        // The pipe is still a pipe.
        EXPECT_TRUE(fs::is_fifo(path));
        fs::remove(path);
        // A folder at the same name.
        fs::create_directory(path);
        EXPECT_TRUE(reportedFailure());
        EXPECT_TRUE(fs::is_directory(path));
        fs::remove(path);
        WriteBytes(path, "lang=fr");
        // Permissions are removed so the file cannot be opened.
        fs::permissions(path, fs::perms::none);
        EXPECT_TRUE(reportedFailure());
        // Permissions are restored before reading, so ReadBytes can open the file.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(ReadBytes(path), "lang=fr");

        // A file-size limit of one byte makes the write of the new file fail after it began.
        bool reported = false;
        // EXPECT_NO_THROW inside the limit helper, so an exception from the failing write is
        // reported rather than ending the test.
        WithFileSizeLimitOfOneByte([&] { EXPECT_NO_THROW(reported = reportedFailure()); });
        EXPECT_TRUE(reported);
        // The old content is kept.
        EXPECT_EQ(ReadBytes(path), "lang=fr");
        // English again for the tests that follow.
        SetSprLanguage(kLanguageIdEN);
    }

    // Components are told of the language in registration order. Only the options panel gets the
    // link query and builds controls.
    TEST_F(SettingsObject, LanguageAndLinksReachEveryRegisteredComponent)
    {
        TStoragePanelStandIn storagePanel(log);
        TOptionsPanelStandIn optionsPanel(log);
        settings.RegisterSaveSettingsContainer(&storagePanel, "storage");
        settings.RegisterSettingsContainer(&optionsPanel);
        settings.RegisterFileListView(&list, "filelist");
        // Two widgets, one with the flip flag and one without.
        QWidget mirrored;
        QWidget unmarked;
        // Flip controls need no section or key.
        const int32_t flip = settings.RegisterComponent(QPointer<QWidget>(&mirrored), sokFlipControl, "", "", 0, "");
        // The first flag marks this control for flipping.
        ASSERT_TRUE(settings.SetRegistrationFlags(flip, true, false));
        // Registered without flags.
        settings.RegisterComponent(QPointer<QWidget>(&unmarked), sokFlipControl, "", "", 0, "");
        {
            // A control gone before the settings object is skipped.
            QCheckBox gone;
            // The check box is destroyed at the end of this block. The QPointer then holds null,
            // and both the language change and the save below skip it.
            settings.RegisterComponent(QPointer<QWidget>(&gone), sokCheckBox, "x", "y", 0, "");
        }
        // The Arabic identifier reaches each component as 13.
        settings.ApplyLanguageToControls(kLanguageIdAR);
        // The link query and its stem.
        settings.SetLinkQuery("?ref=q", "site");
        // Only the options panel builds controls.
        settings.BuildRegisteredContainerControls();
        // Three language calls, then the link query and the build, all on the options panel.
        EXPECT_EQ(log,
            (TCallLog { "storage language 13", "options language 13", "list language 13", "options links ?ref=q site",
                "options build" }));
        // The marked control was flipped for the right-to-left language.
        EXPECT_TRUE(IsControlFlipped(mirrored));
        EXPECT_FALSE(IsControlFlipped(unmarked));
        // The save still succeeds with the dead registration.
        EXPECT_TRUE(settings.SaveSettings(smUserFolder, "x.rsx", false));

        // The real options panel takes the link query through its adapter.
        TSettingsObj other(nullptr);
        // A second object, owning only the real options panel.
        other.RegisterSettingsContainer(&options);
        // Sets the query through the panel's adapter.
        other.SetLinkQuery("?ref=e", "stem");
        // The query becomes the panel's URL appendix, and the stem its URL-part appendix.
        EXPECT_EQ(options.URLAppendix, "?ref=e");
        EXPECT_EQ(options.URLAppendixForURLPart, "stem");
    }

} // namespace
} // namespace rs
