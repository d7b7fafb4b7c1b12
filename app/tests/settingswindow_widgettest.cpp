// Tests of the settings, software and information menus, the web links with their referral query,
// the donation label and the settings window: its pages, switching the language from it (Arabic
// mirrors the program), custom entries with their input controls (colours, code pages, alignments,
// memo input) and resetting them, the layout of rows and the window growing with its page, the help
// links on a dark palette, and screenshots of the pages and menus.
#include "app/KVLInfoDialogObj.h"
#include "app/KVTProgObj.h"
#include "app/ProgramIdentity.h"
#include "config/KVLConfig.h"
#include "controls/AlignmentComboBox.h"
#include "controls/AlignmentVerticalComboBox.h"
#include "controls/CodePageComboBox.h"
#include "controls/ColorEdit.h"
#include "controls/FontNameEditSpr.h"
#include "controls/HTMLPanel.h"
#include "controls/LineBreakComboBox.h"
#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/DrawnText.h"
#include "localisation/SprIds.h"
#include "localisation/SprResGlobal.h"
#include "platform/DialogService.h"
#include "platform/Utf8.h"
#include "testsupport/TestSupport.h"
#include "testsupport/TypedBoxes.h"
#include "textengine/KVLTextFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;

    // Each test gets its own main window, program object and temporary home folder. The home and
    // XDG variables point at that folder, so profiles the tests save go there. Dialogs are
    // answered by the scripted TAnsweringDialogs. Web links are recorded in opened instead of
    // being launched.
    class SettingsMenus : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The variables are set before the program object is built, so anything it reads from
            // them while being built already sees the temporary folder.
            for (const char* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" })
                qputenv(name, QByteArray::fromStdString(home.path().string()));
            // A fixed main window size gives the menus and the settings window the same starting
            // point in every test.
            window.resize(900, 500);
            // The program gets the window as its parent object; the window is declared before
            // program, so it is destroyed after it.
            program = std::make_unique<TKVTProgObj>(&window);
            ApplyProgramIdentity(*program);
            program->SetProgramDir(home.path().string());
            // Without this, StartProgram could show the splash screen in the middle of a test.
            program->SplashScreenAutoShow = false;
            // Each opened link is stored as its whole URL, with the completed scheme and the
            // referral query, so tests compare the exact string the program would hand on.
            program->WebLinkOpener = [this](const QString& url) { opened.push_back(url.toStdString()); };
        }
        // A settings window left open would outlive the test, so it is closed here. Flushing the
        // deferred deletions lets that close take effect now. The text language is set through a
        // free function, so it is put back to English for the next test.
        void TearDown() override
        {
            if (TSOWindow* settings = program->Settings().Window())
                settings->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            SetSprLanguage(kLanguageIdEN);
        }

        // Returns the object names of the menu's actions in menu order. A menu that is not found
        // gives an empty list, so the comparison fails instead of the test crashing.
        QStringList Names(const char* menu) const
        {
            QStringList names;
            if (auto* found = window.findChild<QMenu*>(menu))
                for (QAction* item : found->actions())
                    names << item->objectName();
            return names;
        }

        // Members are built in declaration order and destroyed in reverse. The temporary folder
        // exists before SetUp runs and is removed last, and scopedDialogs is built from an already
        // constructed dialogs and goes before it.
        TTempFolder home { "rs-settingsmenus" };
        // Tests set Answer before an action that asks something, and read Requests to see what was
        // asked.
        TAnsweringDialogs dialogs;
        TScopedDialogService scopedDialogs { dialogs };
        QMainWindow window;
        std::unique_ptr<TKVTProgObj> program;
        // The URLs handed to WebLinkOpener, in the order they were opened.
        std::vector<std::string> opened;
    };

    // One call of OnCustomControlChange: the entry's index, its text and its number. The defaulted
    // == lets whole vectors of reports be compared in one EXPECT_EQ.
    struct TChange
    {
        int32_t id;
        std::string text;
        int32_t number;
        bool operator==(const TChange&) const = default;
    };

    // Keeps every change the settings object reports.
    void RecordChanges(TSettingsObj& settings, std::vector<TChange>& changes)
    {
        // Replaces any earlier handler. The vector is captured by reference and filled in the
        // order the reports arrive.
        settings.OnCustomControlChange = [&changes](int32_t id, const std::string& text, int32_t number) {
            changes.push_back({ id, text, number });
        };
    }

    // An entry of the given type on the page, with its value and its defaults.
    int32_t AddEntry(TSettingsObj& settings, int32_t tab, TSOControlType type, const std::string& valueText,
        int32_t valueInt, const std::string& defaultText, int32_t defaultInt)
    {
        // The key is built from the count before the add, so each entry gets its own key: the
        // third entry added gets "k2".
        const std::string key = "k" + std::to_string(settings.CustomControls.size());
        // The returned index is the entry's id in reports and the number in its object names, such
        // as "ce3" for a colour edit at index 3.
        const int32_t index = settings.AddCustomControl(tab, 211, true, key, valueInt, valueText, false, 0, 0);
        TSOCustomControl& entry = settings.CustomControls[size_t(index)];
        // The type is set after adding, replacing whatever type AddCustomControl gave the entry,
        // and before the window is built from it.
        entry.ControlType = type;
        entry.DefaultText = defaultText;
        entry.DefaultInt = defaultInt;
        return index;
    }

    // What an input control of the new kinds shows, in the words its entry stores.
    std::string Shown(QWidget* control)
    {
        // The four kinds are tried one after another. A colour edit shows its text in upper case
        // without the "#": " #ff8000" is shown as "FF8000". Any other widget gives "?", so a wrong
        // kind shows up as a failed comparison.
        if (auto* edit = dynamic_cast<TColorEdit*>(control))
            return edit->ColorAsHexColor();
        if (auto* codePages = dynamic_cast<TCodePageComboBox*>(control))
            return codePages->CodePageAsString();
        if (auto* alignments = dynamic_cast<TAlignmentComboBox*>(control))
            return alignments->AlignmentAsText();
        if (auto* vertical = dynamic_cast<TAlignmentVerticalComboBox*>(control))
            return vertical->AlignmentAsText();
        return "?";
    }

    // The user picks the item at the index, as a click in the opened list does.
    void Choose(QComboBox* combo, int index)
    {
        // An ASSERT in a helper only returns from the helper. An item that was not found (-1 from
        // findText or IndexOfCodePage) stops here with a failure and nothing is picked.
        ASSERT_GE(index, 0);
        // setCurrentIndex alone does not emit activated, which Qt sends only for a choice made by
        // the user. Emitting it by hand stands for a click in the list.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    int IndexOfCodePage(QComboBox* combo, int32_t id)
    {
        // The ids run parallel to the items, so an id's position in them is the index of its item;
        // -1 means the code page is not listed.
        const TIntArray& ids = static_cast<TCodePageComboBox*>(combo)->EntryIds();
        const auto found = std::find(ids.begin(), ids.end(), id);
        return found == ids.end() ? -1 : int(found - ids.begin());
    }

    // The user types the colour, or picks the code page or the item of that text.
    void UserChange(QWidget* control, const std::string& choice)
    {
        // The code page check comes before the general QComboBox one because a TCodePageComboBox
        // is also a QComboBox and is picked by id, e.g. "1200", not by text. Other lists are
        // picked by item text such as "Right". Widgets of any other kind are left untouched.
        if (auto* edit = dynamic_cast<TColorEdit*>(control))
            edit->Edit()->setText(QString::fromStdString(choice));
        else if (auto* codePages = dynamic_cast<TCodePageComboBox*>(control))
            Choose(codePages, IndexOfCodePage(codePages, std::stoi(choice)));
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            Choose(combo, combo->findText(QString::fromStdString(choice)));
    }

    // With one page added, the Settings menu has nine fixed items: the page, three dividers and
    // five commands. Saved profiles are appended after them.
    TEST_F(SettingsMenus, SettingsMenuListsThePagesAndGainsTheSavedProfiles)
    {
        program->AddSettingsTab(14, "general");
        program->BuildMainMenu();
        EXPECT_EQ(Names("m_settings"),
            QStringList({ "m_settings_tab0", "m_settings_divider1", "m_settings_systemintegeration",
                "m_settings_fileassociations", "m_settings_divider2", "m_settings_language", "m_settings_divider3",
                "m_settings_reset", "m_settings_save" }));
        // A second build adds nothing.
        program->BuildMainMenu();
        // The menu bar still holds three menus after the second build.
        EXPECT_EQ(window.menuBar()->actions().size(), 3);

        // A profile whose name holds "&" shows it and loads by the name itself.
        ASSERT_TRUE(program->Settings().SaveSettings(smUserFolder, "A&B.rsx", false));
        program->BuildProfilesMenu();
        // mid(9) skips the nine fixed items, so only the profile part is compared: its divider,
        // then the first profile.
        EXPECT_EQ(Names("m_settings").mid(9), QStringList({ "m_settings_profiles_divider", "m_settings_profiles_0" }));
        auto* profile = window.findChild<QAction*>("m_settings_profiles_0");
        ASSERT_TRUE(profile);
        // The ampersand is doubled so Qt does not take it as a mnemonic. The name sits between the
        // Unicode isolates U+2066 and U+2069, so it reads left to right. The item's data keeps the
        // bare name for loading.
        EXPECT_EQ(profile->text(), QStringLiteral("\u2066A&&B\u2069"));
        EXPECT_EQ(profile->data().toString(), "A&B");
        int loads = 0;
        // Counts the loads, so the trigger can be checked to load the profile exactly once.
        program->OnSettingsLoad = [&loads](TConfigSaver&) { ++loads; };
        profile->trigger();
        EXPECT_EQ(loads, 1);
        // Rebuilding replaces the profile items instead of adding more.
        program->BuildProfilesMenu();
        // Eleven is the nine fixed items, the divider and the one profile: the rebuild replaced
        // the profile items.
        EXPECT_EQ(Names("m_settings").size(), 11);
    }

    // A profile of 200 characters keeps the Settings menu within its screen: its caption is cut at
    // its end, its tip shows it whole in lines within the screen, and it loads by its whole name.
    TEST_F(SettingsMenus, ALongProfileNameKeepsTheMenuWithinItsScreen)
    {
        // The name ends with a right-to-left override (U+202E) and "end", so the caption has to be
        // cut and the tooltip has to escape the control character.
        const std::string name = std::string(190, 'p') + "\u202Eend";
        ASSERT_TRUE(program->Settings().SaveSettings(smUserFolder, name + ".rsx", false));
        ASSERT_TRUE(program->Settings().SaveSettings(smUserFolder, "short.rsx", false));
        program->BuildMainMenu();
        auto* menu = window.findChild<QMenu*>("m_settings");
        ASSERT_TRUE(menu);
        QAction* longItem = nullptr;
        QAction* shortItem = nullptr;
        for (QAction* item : menu->actions())
            if (item->objectName().startsWith("m_settings_profiles_") && !item->isSeparator())
                (item->data().toString().startsWith('p') ? longItem : shortItem) = item;
        ASSERT_TRUE(longItem && shortItem);
        EXPECT_EQ(longItem->data().toString().toStdString(), name);
        // The ellipsis U+2026 just before the closing isolate shows that the caption was shortened
        // at its end.
        EXPECT_TRUE(longItem->text().endsWith(QStringLiteral("\u2026\u2069"))) << longItem->text().toStdString();
        EXPECT_EQ(shortItem->text(), QStringLiteral("\u2066short\u2069"));
        QString whole;
        // One character is dropped at each end of every tooltip line. What is left, joined, must
        // be the whole name with its control character escaped.
        for (const QString& line : longItem->toolTip().split('\n'))
            whole += line.mid(1, line.size() - 2);
        EXPECT_EQ(whole.toStdString(), EscapeControlCharacters(name));
        // The popup is laid out by processing events, and only then is its geometry checked
        // against the screen's available area.
        menu->popup(QPoint(0, 0));
        QApplication::processEvents();
        EXPECT_TRUE(menu->screen()->availableGeometry().contains(menu->geometry()));
        menu->hide();
    }

    // Checks the item counts, which items are separators, the numbers the items carry as data, and
    // the F1 shortcut on the first Info item.
    TEST_F(SettingsMenus, SoftwareAndInfoMenusOpenTheirPagesAndLinks)
    {
        program->BuildMainMenu();
        const QStringList software = Names("m_software");
        ASSERT_EQ(software.size(), 23);
        EXPECT_TRUE(window.findChild<QAction*>("m_software20")->isSeparator());
        EXPECT_EQ(window.findChild<QAction*>("m_software19")->data().toInt(), 5002);
        const QStringList info = Names("m_info");
        ASSERT_EQ(info.size(), 14);
        // m_info0 to m_info5 carry 5000 to 5005 as data.
        for (int i = 0; i <= 5; ++i)
            EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("m_info%1").arg(i))->data().toInt(), 5000 + i);
        EXPECT_EQ(window.findChild<QAction*>("m_info0")->shortcut(), QKeySequence(Qt::Key_F1));
        EXPECT_TRUE(window.findChild<QAction*>("m_info6")->isSeparator());
        // The menu shows the ampersand itself.
        EXPECT_EQ(window.findChild<QMenu*>("m_info")->title(), "&Info && Help");

        // This program's own entry and the unused ones are hidden; the others open their pages.
        EXPECT_FALSE(window.findChild<QAction*>("m_software0")->isVisible());
        EXPECT_TRUE(window.findChild<QAction*>("m_software1")->isVisible());
        EXPECT_FALSE(window.findChild<QAction*>("m_software18")->isVisible());
        window.findChild<QAction*>("m_software1")->trigger();
        window.findChild<QAction*>("m_info8")->trigger();
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_EQ(opened[0], "http://www.kovaldtsoft.invalid/tallyleaf/&rf=rsmwen210503");
        EXPECT_EQ(opened[1], "http://www.kovaldtsoft.invalid/runeshift-help&rf=rsmwen210503");

        // A language change renames the items.
        program->SetProgLanguage(kLanguageIdDE);
        // In German the address switches to the "de" host and its German page. The description is
        // wrapped in the first-strong isolate U+2068 and closed with U+2069.
        EXPECT_EQ(window.findChild<QAction*>("m_info8")->text().toStdString(),
            "\u2066www.de.kovaldtsoft.invalid/runeshift-hilfe\u2069 - \u2068" + SprText(kSprIntroductionToThisSoftware)
                + "\u2069");
        EXPECT_EQ(window.findChild<QMenu*>("m_settings")->title().toStdString(), "&" + SprText(kSprSettings));
    }

    TEST_F(SettingsMenus, WebLinksAreCompletedAndCarryTheReferralQuery)
    {
        struct TCase
        {
            const char* address;
            const char* source;
            const char* opened;
        };
        const TCase cases[] = {
            { "w&ww.kovaldtsoft.invalid/runeshift/ - x", "m",
                "http://www.kovaldtsoft.invalid/runeshift/&rf=rsmwen210503" },
            { "kovaldtsoft.invalid", "m", "http://www.kovaldtsoft.invalid/&rf=rsmwen210503" },
            { "de.kovaldtsoft.invalid/donate/", "s", "http://de.kovaldtsoft.invalid/donate/&rf=rsswen210503" },
            { "https://example.org/page", "m", "https://example.org/page" },
            { "www.kovaldtsoft.invalid/a#b", "m", "http://www.kovaldtsoft.invalid/a#b" },
            { "example.de", "", "http://www.example.de" },
        };
        // opened is cleared for each case, so exactly one URL must come from each call.
        for (const TCase& c : cases) {
            opened.clear();
            program->OpenWebLink(c.address, c.source);
            ASSERT_EQ(opened.size(), 1u) << c.address;
            EXPECT_EQ(opened[0], c.opened) << c.address;
        }
        opened.clear();
        // An empty address, or one that is empty once its ampersand is removed, opens nothing.
        program->OpenWebLink("", "m");
        program->OpenWebLink("&", "m");
        EXPECT_TRUE(opened.empty());
    }

    // Link numbers 0 to 10 give addresses; -1 and 11 give an empty string. Every address, in each
    // of the five languages, must lie on a .invalid or .test host.
    TEST_F(SettingsMenus, EveryAddressLeadsToAReservedDomain)
    {
        for (const LanguageId language :
            { kLanguageIdEN, kLanguageIdDE, kLanguageIdES, kLanguageIdFR, kLanguageIdAR }) {
            program->SetProgLanguage(language);
            for (int32_t number = -1; number <= 11; ++number) {
                const std::string address = program->GetLinkAddress(number);
                if (number < 0 || number > 10) {
                    EXPECT_EQ(address, "") << number;
                    continue;
                }
                // The address is parsed with a scheme put in front so that QUrl can pick out its
                // host.
                const QUrl url(QString::fromStdString("http://" + address));
                const QString host = url.host();
                EXPECT_TRUE(host.endsWith(".invalid") || host.endsWith(".test")) << address << " " << language;
            }
        }
        program->SetProgLanguage(kLanguageIdFR);
        EXPECT_EQ(program->GetLinkAddress(2), "fr.kovaldtsoft.invalid/runeshift-aide");
        // The forum has no French edition.
        EXPECT_EQ(program->GetLinkAddress(10).rfind("www.", 0), 0u);
    }

    // The label's text follows the language, and a mouse release on it opens the donation page.
    // The query ends in "rsswde", compared with "rsswen" in English: the language part follows the
    // program's language.
    TEST_F(SettingsMenus, DonationLabelFollowsTheLanguageAndOpensTheDonationPage)
    {
        QLabel label(&window);
        program->SetDonateLabel(&label);
        program->SetProgLanguage(kLanguageIdDE);
        EXPECT_EQ(label.text().toStdString(),
            "\u2066www.de.kovaldtsoft.invalid/donate/\u2069 - \u2068" + SprText(kSprThankYou) + "\u2069");
        // A release alone, with no press before it, is enough to open the link.
        QMouseEvent release(
            QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&label, &release);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], "http://www.de.kovaldtsoft.invalid/donate/&rf=rsswde210503");
    }

    // In Arabic every address and profile name the menus and the donation label show reads as it is
    // written: the donation label's address keeps its closing "/" at its right, a profile name's
    // control characters are written out and cannot turn it around; what opens and loads is the bare
    // address and name.
    TEST_F(SettingsMenus, AddressesAndProfileNamesReadAsWrittenInArabic)
    {
        QLabel label(&window);
        program->SetDonateLabel(&label);
        ASSERT_TRUE(program->Settings().SaveSettings(smUserFolder, "bidi\u202Etxt.exe.rsx", false));
        program->BuildMainMenu();
        program->SetProgLanguage(kLanguageIdAR);
        ASSERT_EQ(window.layoutDirection(), Qt::RightToLeft);

        label.resize(label.sizeHint());
        testing::TTextRecorder recorder(label.width(), label.height());
        label.render(&recorder);
        const QString address = QString::fromStdString(program->GetLinkAddress(0));
        EXPECT_TRUE(recorder.VisualText(QRectF(label.rect()))
                        .contains(testing::TTextRecorder::AsWritten(address, label.font())))
            << recorder.VisualText(QRectF(label.rect())).toStdString();

        auto* profile = window.findChild<QAction*>("m_settings_profiles_0");
        ASSERT_TRUE(profile);
        // In the caption, the override character is written out as escaped bytes, so it cannot
        // turn the name around. The data keeps the real character for loading.
        EXPECT_EQ(profile->text(), QStringLiteral("\u2066bidi\\xe2\\x80\\xaetxt.exe\u2069"));
        EXPECT_EQ(profile->data().toString(), QStringLiteral("bidi\u202Etxt.exe"));

        // Each of these items shows an address: its text opens with U+2066 and has the closing
        // isolate right before " - ".
        for (const char* name : { "m_software1", "m_software21", "m_software22", "m_info7", "m_info8", "m_info12" }) {
            auto* item = window.findChild<QAction*>(name);
            ASSERT_TRUE(item) << name;
            EXPECT_TRUE(item->text().startsWith(QChar(0x2066))) << name;
            EXPECT_TRUE(item->text().contains(QStringLiteral("\u2069 - "))) << name;
        }
        // Each program's description reads in its own direction: an English one keeps its closing dot
        // at its right end in the Arabic menu (it once stood at the left, before the sentence). On screen
        // the menu lays its lines out in the program's direction, while drawn elsewhere each line takes
        // its own: so the isolate around the description is checked as well as what is drawn.
        auto* software = window.findChild<QMenu*>("m_software");
        ASSERT_TRUE(software);
        // The popup's direction is set by hand, so the menu is laid out right to left as it is on
        // screen in Arabic.
        software->setLayoutDirection(Qt::RightToLeft);
        software->popup(QPoint(0, 0));
        QApplication::processEvents();
        testing::TTextRecorder drawn(software->width(), software->height());
        software->render(&drawn);
        int english = 0;
        for (QAction* item : software->actions()) {
            // The separator is U+2069, space, dash, space: four characters. So mid(dash + 4)
            // starts at the description's opening isolate.
            const qsizetype dash = item->text().indexOf(QStringLiteral("\u2069 - "));
            if (!item->isVisible() || dash < 0)
                continue;
            SCOPED_TRACE(item->objectName().toStdString());
            const QString description = item->text().mid(dash + 4);
            EXPECT_TRUE(description.startsWith(QChar(0x2068)) && description.endsWith(QChar(0x2069)))
                << description.toStdString();
            // Descriptions in a right-to-left script are skipped; only left-to-right ones are
            // checked as drawn.
            const QString bare = QString(description).remove(QChar(0x2068)).remove(QChar(0x2069));
            if (bare.isRightToLeft())
                continue;
            ++english;
            EXPECT_TRUE(drawn.VisualText(QRectF(software->actionGeometry(item)))
                            .contains(testing::TTextRecorder::AsWritten(bare, software->font())))
                << drawn.VisualText(QRectF(software->actionGeometry(item))).toStdString();
        }
        // At least one left-to-right description must have been checked, so the loop cannot pass
        // without checking anything.
        EXPECT_GT(english, 0);
        software->hide();
        window.findChild<QAction*>("m_info8")->trigger();
        ASSERT_EQ(opened.size(), 1u);
        // The menu source and the Arabic language give "rsmwar" in the query.
        EXPECT_EQ(opened[0], "http://www.kovaldtsoft.invalid/runeshift-help&rf=rsmwar210503");
        // Puts the program's own language back; TearDown only resets the text language.
        program->SetProgLanguage(kLanguageIdEN);
    }

    // The Language item opens the window at the language page. With one custom page, the window
    // holds four pages and no code page page.
    TEST_F(SettingsMenus, WindowOpensAtTheAskedPageAndKeepsItForAnAbsentOne)
    {
        program->AddSettingsTab(14, "general");
        program->StartProgram({});
        TSettingsObj& settings = program->Settings();
        window.findChild<QAction*>("m_settings_language")->trigger();
        TSOWindow* settingsWindow = settings.Window();
        ASSERT_TRUE(settingsWindow);
        // The pages' object names are collected in order through pc.
        QStringList pages;
        for (int i = 0; i < settingsWindow->pc->count(); ++i)
            pages << settingsWindow->pc->widget(i)->objectName();
        EXPECT_EQ(pages, QStringList({ "tab0", "tab_systemintegration", "tab_lang", "tab_save" }));
        EXPECT_EQ(settingsWindow->pc->currentWidget()->objectName(), "tab_lang");
        // The code page is off: the page stays.
        settings.ShowSettingsDialog(kSOTabCodePage);
        EXPECT_EQ(settingsWindow->pc->currentWidget()->objectName(), "tab_lang");
        // Asking an open window for a page it has switches to that page.
        settings.ShowSettingsDialog(kSOTabSave);
        EXPECT_EQ(settingsWindow->pc->currentWidget()->objectName(), "tab_save");

        // Closing frees the window; the next one shows the values of that moment.
        settingsWindow->close();
        // The close ends in a deferred delete, so posted deletions are flushed before Window() can
        // be expected to be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(settings.Window(), nullptr);
        // Set while no window is open; the new window must build its check box from this value,
        // and clicking the box writes back to the setting.
        settings.SetAutoSaveOnExit(true);
        settings.ShowSettingsDialog(kSOTabSave);
        ASSERT_TRUE(settings.Window());
        EXPECT_TRUE(settings.Window()->findChild<QCheckBox*>("cb_save_auto")->isChecked());
        settings.Window()->findChild<QCheckBox*>("cb_save_auto")->click();
        EXPECT_FALSE(settings.AutoSaveOnExit());
    }

    // The language page lists eight radio buttons, with "Deutsch" second. Clicking one reports the
    // new id once, switches the program, retitles the menus and the window, and turns the main
    // window and the settings window right to left or back.
    TEST_F(SettingsMenus, LanguageRadioSwitchesTheProgramAndArabicMirrorsIt)
    {
        program->StartProgram({});
        std::vector<LanguageId> changes;
        program->OnLanguageChange = [&changes](LanguageId language) { changes.push_back(language); };
        TSettingsObj& settings = program->Settings();
        settings.ShowSettingsDialog(kSOTabLanguage);
        TSOWindow* settingsWindow = settings.Window();
        ASSERT_TRUE(settingsWindow);
        QStringList languages;
        for (auto* radio : settingsWindow->findChildren<QRadioButton*>(QString(), Qt::FindChildrenRecursively))
            if (radio->objectName().startsWith("rb_language_"))
                languages << radio->text();
        EXPECT_EQ(languages.size(), 8);
        EXPECT_EQ(languages.value(1), "Deutsch");

        // Id 13 turns both windows right to left; id 0 turns them back to left to right.
        settingsWindow->findChild<QRadioButton*>("rb_language_13")->click();
        EXPECT_EQ(changes, std::vector<LanguageId>({ 13 }));
        EXPECT_EQ(program->Language(), 13);
        EXPECT_EQ(window.layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(settingsWindow->layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(settingsWindow->windowTitle().toStdString(), SprText(kSprSettings));
        EXPECT_EQ(window.findChild<QMenu*>("m_settings")->title().toStdString(), "&" + SprText(kSprSettings));

        settingsWindow->findChild<QRadioButton*>("rb_language_0")->click();
        EXPECT_EQ(changes, std::vector<LanguageId>({ 13, 0 }));
        EXPECT_EQ(window.layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(settingsWindow->layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(window.findChild<QMenu*>("m_settings")->title(), "&Settings");
    }

    // An open settings window and an open help window link with the code of the language chosen
    // while they are open, not with the one they were opened in.
    TEST_F(SettingsMenus, OpenWindowsLinkWithTheNewLanguageAfterASwitch)
    {
        program->StartProgram({});
        TSettingsObj& settings = program->Settings();
        settings.ShowSettingsDialog(kSOTabLanguage);
        program->InfoDialog().ShowInfoDialog(kInfoPageFirst);
        ASSERT_TRUE(settings.Window());
        ASSERT_TRUE(program->InfoDialog().Window());
        // Collects the URL appendix of every HTML panel in both windows, each prefixed with the
        // panel's name so that a failing one can be told apart.
        const auto appendices = [&] {
            std::vector<std::string> found;
            for (QWidget* window :
                { static_cast<QWidget*>(settings.Window()), static_cast<QWidget*>(program->InfoDialog().Window()) })
                for (QWidget* widget : window->findChildren<QWidget*>())
                    if (auto* panel = dynamic_cast<THTMLPanel*>(widget); panel && !panel->URLAppendix.empty())
                        found.push_back(panel->objectName().toStdString() + " " + panel->URLAppendix);
            return found;
        };
        ASSERT_FALSE(appendices().empty());
        // Before the switch, every appendix carries "wen". After it, each must carry "wde" and
        // none "wen".
        for (const std::string& appendix : appendices())
            EXPECT_NE(appendix.find("wen"), std::string::npos) << appendix;

        settings.Window()->findChild<QRadioButton*>("rb_language_1")->click();
        ASSERT_EQ(program->Language(), kLanguageIdDE);
        for (const std::string& appendix : appendices()) {
            EXPECT_NE(appendix.find("wde"), std::string::npos) << appendix;
            EXPECT_EQ(appendix.find("wen"), std::string::npos) << appendix;
        }
        // The info window is closed here because TearDown only closes the settings window.
        program->InfoDialog().Window()->close();
    }

    // A radio group with two items, a check box and a reset button. Only the radio going on
    // reports, and it reports its group with the item's key and value. The reset button resets
    // only the entries whose indexes its text lists.
    TEST_F(SettingsMenus, CustomEntriesReportChangesAndResetOnlyListedEntries)
    {
        TSettingsObj& settings = program->Settings();
        const int32_t tab = settings.AddCustomTab(14, "general");
        // The default number is passed as the initial value too, so each entry starts at its
        // default.
        const auto add = [&](TSOControlType type, int32_t defaultInt, const std::string& valueText) {
            const int32_t index = settings.AddCustomControl(tab, 211, true, "k", defaultInt, valueText, false, 0, 0);
            settings.CustomControls[size_t(index)].ControlType = type;
            settings.CustomControls[size_t(index)].DefaultInt = defaultInt;
            return index;
        };
        const int32_t group = add(ctRadioGroup, 1, "");
        const int32_t first = add(ctRadioGroupItem, 0, "");
        const int32_t second = add(ctRadioGroupItem, 0, "");
        // Each item points to the group through ParentIndex. Its Value is the number the group
        // takes when the item is chosen, and its Key is the text reported.
        for (const auto& [item, value] : { std::pair { first, 1 }, std::pair { second, 2 } }) {
            settings.CustomControls[size_t(item)].ParentIndex = group;
            settings.CustomControls[size_t(item)].Value = value;
            settings.CustomControls[size_t(item)].Key = value == 1 ? "one" : "two";
        }
        // The group's ValueInt of 1 matches the first item's Value, so the first radio starts
        // checked.
        settings.CustomControls[size_t(group)].ValueInt = 1;
        const int32_t box = add(ctCheckBox, 1, "");
        // The list holds the check box's index, an index past the entries, a negative one and a
        // non-number. The box must be reset, the unlisted group must keep its value, and the other
        // three must not break the reset.
        const int32_t reset = add(ctResetButton, 0, std::to_string(box) + ",99,-1,x");
        std::vector<TChange> changes;
        RecordChanges(settings, changes);
        settings.ShowSettingsDialog(tab);
        TSOWindow* settingsWindow = settings.Window();
        ASSERT_TRUE(settingsWindow);
        auto* firstRadio = settingsWindow->findChild<QRadioButton*>(QStringLiteral("rb%1").arg(first));
        auto* secondRadio = settingsWindow->findChild<QRadioButton*>(QStringLiteral("rb%1").arg(second));
        ASSERT_TRUE(firstRadio && secondRadio);
        EXPECT_TRUE(firstRadio->isChecked());
        // Only the button going on reports, and it reports its group.
        secondRadio->click();
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].id, group);
        EXPECT_EQ(changes[0].text, "two");
        EXPECT_EQ(changes[0].number, 2);
        EXPECT_FALSE(firstRadio->isChecked());

        auto* check = settingsWindow->findChild<QCheckBox*>(QStringLiteral("cb%1").arg(box));
        ASSERT_TRUE(check);
        check->click();
        // The stored number follows the box: 1 when checked, 0 when not.
        EXPECT_EQ(settings.CustomControls[size_t(box)].ValueInt, check->isChecked() ? 1 : 0);
        const std::string groupText = settings.CustomControls[size_t(group)].ValueText;
        // The value is set to 0 and pushed into the box without a click, so the reset has
        // something to undo.
        settings.CustomControls[size_t(box)].ValueInt = 0;
        settings.UpdateWindowControl(box, false);
        settingsWindow->findChild<QAbstractButton*>(QStringLiteral("bt%1").arg(reset))->click();
        // The reset brings back the default of 1 and checks the box again.
        EXPECT_EQ(settings.CustomControls[size_t(box)].ValueInt, 1);
        EXPECT_TRUE(check->isChecked());
        EXPECT_EQ(settings.CustomControls[size_t(group)].ValueText, groupText);
    }

    // A custom combo box keeps what is typed: a beginning of one of its items is not completed to it.
    TEST_F(SettingsMenus, CustomComboBoxesKeepWhatIsTyped)
    {
        TSettingsObj& settings = program->Settings();
        const int32_t tab = settings.AddCustomTab(14, "general");
        // The items share beginnings such as "%name%", so a typed beginning could be completed to
        // more than one of them.
        const int32_t index = AddEntry(settings, tab, ctComboBox, "%name%-1", 0, "%name%-1", 0);
        settings.CustomControls[size_t(index)].Items = { "%name%-1", "%name%_copy", "UTF-8" };
        AddEntry(settings, tab, ctCheckBox, "", 0, "", 0);
        settings.ShowSettingsDialog(tab);
        TSOWindow* settingsWindow = settings.Window();
        ASSERT_TRUE(settingsWindow);
        auto* combo = settingsWindow->findChild<QComboBox*>(QStringLiteral("co%1").arg(index));
        ASSERT_NE(combo, nullptr);
        // The window has to be exposed before keys can be typed into the combo box.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(combo->window()));
        // Every beginning that is typed and left must stay as typed, both in the box and in the
        // entry's ValueText.
        for (const QString& typed : TypedBeginnings(*combo)) {
            EXPECT_EQ(TypeAndLeave(*combo, typed).toStdString(), typed.toStdString());
            EXPECT_EQ(settings.CustomControls[size_t(index)].ValueText, typed.toStdString());
        }
    }

    // Colour edits, code page lists and alignment lists with the caption on top and to the right.
    // Each case goes through showing the first value, a user change and its report, a pushed value
    // that is not reported, and a reset to the defaults.
    TEST_F(SettingsMenus, InputControlsShowReportLoadAndResetTheirValues)
    {
        TSettingsObj& settings = program->Settings();
        const int32_t tab = settings.AddCustomTab(14, "general");
        const std::string windows1252 = CodePageToName(1252, false);
        const std::string utf16 = CodePageToName(1200, false);
        const std::string latin2 = CodePageToName(88592, false);
        struct TCase
        {
            TSOControlType type;
            const char* prefix;
            std::string valueText;
            int32_t valueInt;
            std::string defaultText;
            int32_t defaultInt;
            // What the control shows at first, after the user's change (with the reported number),
            // after a value was pushed in and after the reset.
            std::string shown;
            // Typed into a colour edit, the code page or the item text picked in a list.
            std::string userChoice;
            std::string changed;
            int32_t changedInt;
            std::string pushed;
            std::string shownAfterReset;
        };
        // Worked example: typing "#00a0FF" stores "00A0FF" and reports 0xFFA000, the bytes in
        // reverse order; "FF0000" reports 0x0000FF. Alignments report left 0, right 1, center 2;
        // vertical ones report top 0, center 1, bottom 2. A code page reports its id, e.g. 1200.
        const TCase cases[] = {
            { ctColorEditTextTop, "ce", " #ff8000", 0, "0000FF", 5, "FF8000", "#00a0FF", "00A0FF", 0xFFA000, "123456",
                "0000FF" },
            { ctColorEditTextRight, "ce", "abcdef", 0, "000000", 0, "ABCDEF", "FF0000", "FF0000", 0x0000FF, "fedcba",
                "000000" },
            { ctCodePageComboBoxTextTop, "cp", windows1252, 0, CodePageToName(65001, false), 65001, windows1252, "1200",
                utf16, 1200, latin2, CodePageToName(65001, false) },
            { ctCodePageComboBoxTextRight, "cp", latin2, 0, windows1252, 1252, latin2, "1250",
                CodePageToName(1250, false), 1250, windows1252, windows1252 },
            { ctAlignmentComboBoxTextTop, "ac", "center", 2, "left", 0, "center", "Right", "right", 1, "left", "left" },
            // A stored number outside the three alignments shows the first item.
            { ctAlignmentComboBoxTextRight, "ac", "", 7, "right", 1, "left", "Center", "center", 2, "right", "right" },
            { ctAlignmentVerticalComboBoxTextTop, "av", "bottom", 2, "top", 0, "bottom", "Center", "center", 1, "top",
                "top" },
            { ctAlignmentVerticalComboBoxTextRight, "av", "center", 1, "bottom", 2, "center", "Bottom", "bottom", 2,
                "center", "bottom" },
        };
        std::vector<int32_t> indexes;
        for (const TCase& c : cases)
            indexes.push_back(AddEntry(settings, tab, c.type, c.valueText, c.valueInt, c.defaultText, c.defaultInt));
        std::vector<TChange> changes;
        RecordChanges(settings, changes);
        settings.ShowSettingsDialog(tab);
        TSOWindow* settingsWindow = settings.Window();
        ASSERT_TRUE(settingsWindow);
        // Filling the controls while the window is built must not count as a user change.
        EXPECT_TRUE(changes.empty()) << "building the window is no change";
        for (size_t i = 0; i < std::size(cases); ++i) {
            const TCase& c = cases[i];
            const int32_t index = indexes[i];
            SCOPED_TRACE(std::string(c.prefix) + " type " + std::to_string(int32_t(c.type)));
            TSOCustomControl& entry = settings.CustomControls[size_t(index)];
            QWidget* control = settingsWindow->findChild<QWidget*>(QStringLiteral("%1%2").arg(c.prefix).arg(index));
            ASSERT_TRUE(control);
            // The entry keeps a pointer to its widget, which later steps use to reach the control
            // directly.
            EXPECT_EQ(entry.Control.data(), control);
            ASSERT_TRUE(settingsWindow->findChild<QLabel*>(QStringLiteral("la%1").arg(index)));
            // None of these entries sets Width, so each control has the same 100 pixel width.
            EXPECT_EQ(control->width(), 100);
            EXPECT_EQ(Shown(control), c.shown);

            changes.clear();
            UserChange(control, c.userChoice);
            ASSERT_EQ(changes, std::vector<TChange>({ { index, c.changed, c.changedInt } }));
            EXPECT_EQ(entry.ValueText, c.changed);
            EXPECT_EQ(entry.ValueInt, c.changedInt);

            // A loaded value is shown without being reported as the user's change.
            changes.clear();
            entry.ValueText = c.pushed;
            settings.UpdateWindowControls();
            // Pushed colour text is shown in upper case, so "fedcba" is shown as "FEDCBA"; the
            // other kinds show the pushed text as it is.
            std::string pushedShown = c.pushed;
            if (c.type == ctColorEditTextTop || c.type == ctColorEditTextRight)
                std::transform(pushedShown.begin(), pushedShown.end(), pushedShown.begin(),
                    [](unsigned char ch) { return char(std::toupper(ch)); });
            EXPECT_EQ(Shown(control), pushedShown);
            EXPECT_TRUE(changes.empty());

            // The reset shows the default too, so that the window shows what is saved next.
            settings.ResetCustomControl(index);
            // The reset stores the default text and number and reports them once, as a change
            // would.
            EXPECT_EQ(entry.ValueText, c.defaultText);
            EXPECT_EQ(entry.ValueInt, c.defaultInt);
            EXPECT_EQ(Shown(control), c.shownAfterReset);
            EXPECT_EQ(changes, std::vector<TChange>({ { index, c.defaultText, c.defaultInt } }));
        }

        // An unfinished colour text changes nothing and reports nothing.
        changes.clear();
        auto* colour
            = dynamic_cast<TColorEdit*>(settingsWindow->findChild<QWidget*>(QStringLiteral("ce%1").arg(indexes[0])));
        // "#12" is too short to be a colour. The stored text stays "0000FF", the default left by
        // the first case's reset.
        colour->Edit()->setText("#12");
        EXPECT_TRUE(changes.empty());
        EXPECT_EQ(settings.CustomControls[size_t(indexes[0])].ValueText, "0000FF");

        // A saved profile brings back what each control showed.
        std::vector<std::string> saved;
        // What each control shows is kept, then every control is changed again, and loading the
        // profile must restore each one.
        for (const int32_t index : indexes)
            saved.push_back(Shown(settings.CustomControls[size_t(index)].Control));
        ASSERT_TRUE(settings.SaveSettings(smUserFolder, "inputs.rsx", false));
        for (size_t i = 0; i < std::size(cases); ++i)
            UserChange(settings.CustomControls[size_t(indexes[i])].Control, cases[i].userChoice);
        ASSERT_TRUE(settings.LoadSettings("inputs.rsx", false));
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(Shown(settings.CustomControls[size_t(indexes[i])].Control), saved[i]) << cases[i].prefix << i;

        // The lists follow the language.
        program->SetProgLanguage(kLanguageIdDE);
        // The open window is asked again; the same window is reused, so the pointers found earlier
        // stay valid.
        settings.ShowSettingsDialog(tab);
        auto* alignments = settingsWindow->findChild<QComboBox*>(QStringLiteral("ac%1").arg(indexes[4]));
        auto* vertical = settingsWindow->findChild<QComboBox*>(QStringLiteral("av%1").arg(indexes[6]));
        auto* codePages = dynamic_cast<TCodePageComboBox*>(
            settingsWindow->findChild<QWidget*>(QStringLiteral("cp%1").arg(indexes[2])));
        EXPECT_EQ(alignments->itemText(0).toStdString(), SprText(kSprLeft));
        EXPECT_EQ(vertical->itemText(0).toStdString(), SprText(kSprTop));
        const int utf8 = IndexOfCodePage(codePages, 65001);
        EXPECT_EQ(codePages->itemText(utf8).toStdString(), CodePageToNameSpr(65001, true));
        // The stored alignment text does not depend on the language, so the translated list still
        // maps to "left".
        EXPECT_EQ(Shown(alignments), "left");
    }

    // The input button asks for a text through the dialog service, with the entry's stored text as
    // the default. A cancel stores and reports nothing. After OK, the text is stored as typed, and
    // its number is taken from it when it is a number.
    TEST_F(SettingsMenus, InputButtonStoresTheMemoTextUnlessCancelled)
    {
        TSettingsObj& settings = program->Settings();
        const int32_t tab = settings.AddCustomTab(14, "general");
        // The default number 4 matters: a text that is not a number leaves ValueInt at 4.
        const int32_t index = AddEntry(settings, tab, ctInputButton, "first", 0, "", 4);
        settings.CustomControls[size_t(index)].DescriptionSprId = 449;
        std::vector<TChange> changes;
        RecordChanges(settings, changes);
        settings.ShowSettingsDialog(tab);
        auto* button = settings.Window()->findChild<QAbstractButton*>(QStringLiteral("bt%1").arg(index));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->text().toStdString(), SprText(kSprFileList));
        EXPECT_GE(button->width(), 75);

        // The answer's text must be ignored on cancel, even though it is set.
        dialogs.Answer.ModalResult = mrCancel;
        dialogs.Answer.Text = "ignored";
        button->click();
        ASSERT_EQ(dialogs.Requests.size(), 1u);
        EXPECT_EQ(dialogs.Requests[0].Caption, SprText(kSprFileList));
        EXPECT_EQ(dialogs.Requests[0].Message, SprText(kSprSpecifyWhichColumnsShouldBeDisplayed));
        EXPECT_EQ(dialogs.Requests[0].DefaultText, "first");
        EXPECT_EQ(settings.CustomControls[size_t(index)].ValueText, "first");
        EXPECT_TRUE(changes.empty());

        struct TCase
        {
            const char* typed;
            int32_t number;
        };
        // "two\nlines" keeps the number 4. " 42 " gives 42 while its text is stored with its
        // spaces.
        for (const TCase& c : { TCase { "two\nlines", 4 }, TCase { " 42 ", 42 } }) {
            changes.clear();
            dialogs.Answer.ModalResult = mrOK;
            dialogs.Answer.Text = c.typed;
            button->click();
            EXPECT_EQ(settings.CustomControls[size_t(index)].ValueText, c.typed);
            EXPECT_EQ(settings.CustomControls[size_t(index)].ValueInt, c.number);
            EXPECT_EQ(changes, std::vector<TChange>({ { index, c.typed, c.number } }));
        }
    }

    // A shared row, a fixed width, a left offset, a stretched edit and enough rows to overflow the
    // page. Checks how rows are centred, where captions go, that the margins are kept on resize,
    // and that the window grows until the last row fits.
    TEST_F(SettingsMenus, RowsAreCentredStretchedEntriesKeepTheirMarginsAndTheWindowGrows)
    {
        TSettingsObj& settings = program->Settings();
        const int32_t tab = settings.AddCustomTab(14, "general");
        const int32_t box = AddEntry(settings, tab, ctCheckBox, "", 0, "", 0);
        const int32_t colour = AddEntry(settings, tab, ctColorEditTextRight, "FF0000", 0, "", 0);
        // SameRow puts the colour edit on the check box's line.
        settings.CustomControls[size_t(colour)].SameRow = true;
        settings.CustomControls[size_t(colour)].Width = 80;
        const int32_t vertical = AddEntry(settings, tab, ctAlignmentVerticalComboBoxTextRight, "top", 0, "", 0);
        settings.CustomControls[size_t(vertical)].LeftOffset = 30;
        const int32_t wide = AddEntry(settings, tab, ctEditTextTop, "", 0, "", 0);
        // A width of -1 stretches the edit across the page.
        settings.CustomControls[size_t(wide)].Width = -1;
        // Thirty labels push the last button below the window's first height.
        for (int i = 0; i < 30; ++i)
            (void)AddEntry(settings, tab, ctLabel, "", 0, "", 0);
        const int32_t last = AddEntry(settings, tab, ctButton, "", 0, "", 0);
        settings.ShowSettingsDialog(tab);
        TSOWindow* settingsWindow = settings.Window();
        ASSERT_TRUE(settingsWindow);
        QApplication::processEvents();
        const auto control
            = [&settings](int32_t index) { return settings.CustomControls[size_t(index)].Control.data(); };
        const auto label
            = [&settings](int32_t index) { return settings.CustomControls[size_t(index)].CaptionLabel.data(); };

        // The check box and the colour edit with its caption share one line, centred on the tallest.
        const int32_t centre = control(colour)->geometry().center().y();
        EXPECT_NEAR(control(box)->geometry().center().y(), centre, 1);
        EXPECT_NEAR(label(colour)->geometry().center().y(), centre, 1);
        EXPECT_EQ(control(colour)->width(), 80);
        // A right-hand caption starts 7 pixels after its control: x + 80 + 7.
        EXPECT_EQ(label(colour)->x(), control(colour)->x() + 80 + 7);
        // The offset moves the control and its caption follows.
        EXPECT_EQ(control(vertical)->x(), settings.ControlArrangementStartPositionLeft + 30);
        // QRect::right() is x + width - 1, so right() + 1 is the control's end, and the caption
        // starts 7 pixels after it.
        EXPECT_EQ(label(vertical)->x(), control(vertical)->geometry().right() + 1 + 7);

        // The stretched edit spans the page less the start left on both sides, also once wider.
        QWidget* page = settingsWindow->pc->currentWidget();
        // The right margin is the page width less the edit's end, again using right() + 1.
        const auto rightMargin = [&] { return page->width() - control(wide)->geometry().right() - 1; };
        EXPECT_EQ(rightMargin(), settings.ControlArrangementStartPositionLeft);
        EXPECT_EQ(control(wide)->x(), settings.ControlArrangementStartPositionLeft);
        // The window is made 100 pixels wider, and the stretched edit must keep the same margins
        // on both sides.
        settingsWindow->resize(settingsWindow->width() + 100, settingsWindow->height());
        QApplication::processEvents();
        EXPECT_EQ(rightMargin(), settings.ControlArrangementStartPositionLeft);
        EXPECT_EQ(control(wide)->x(), settings.ControlArrangementStartPositionLeft);

        // The window grew until the last button fits on the page.
        EXPECT_GT(settingsWindow->height(), 480);
        // The last button's bottom lies within the page, so nothing is cut off below.
        EXPECT_LE(control(last)->geometry().bottom(), page->height());
        EXPECT_TRUE(settingsWindow->pc->geometry().bottom() < settingsWindow->height());
    }

    // For each language and each fixed page, every direct child widget of the page must lie wholly
    // inside the page's rectangle, so that no translated text pushes a control off the page.
    TEST_F(SettingsMenus, EveryFixedPageFitsTheWindowInEachLanguage)
    {
        program->AddSettingsTab(14, "general");
        program->StartProgram({});
        TSettingsObj& settings = program->Settings();
        for (const LanguageId language : { kLanguageIdEN, kLanguageIdDE, kLanguageIdAR, kLanguageIdRU }) {
            program->SetProgLanguage(language);
            for (const int32_t tag : { kSOTabSystemIntegration, kSOTabLanguage, kSOTabSave }) {
                settings.ShowSettingsDialog(tag);
                QApplication::processEvents();
                QWidget* page = settings.Window()->pc->currentWidget();
                for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                    EXPECT_TRUE(page->rect().contains(child->geometry()))
                        << child->objectName().toStdString() << " language " << language;
            }
        }
    }

    // Help links take the program's link colour on the default palette and clDefault on a dark
    // one. Setting the default palette again brings the program's colour back.
    TEST_F(SettingsMenus, HelpLinksTakeTheProgramsColourOnALightPaletteAndThePalettesOnADarkOne)
    {
        program->StartProgram({});
        TSettingsObj& settings = program->Settings();
        settings.ShowSettingsDialog(kSOTabSave);
        auto* help = dynamic_cast<THTMLPanel*>(settings.Window()->findChild<QWidget*>("hp_save"));
        ASSERT_TRUE(help);
        EXPECT_EQ(help->LinkColor(), settings.ColorLinks);
        settings.Window()->setPalette(DarkPalette());
        EXPECT_EQ(help->LinkColor(), clDefault);
        settings.Window()->setPalette(QPalette());
        EXPECT_EQ(help->LinkColor(), settings.ColorLinks);
    }

    // Both font name types get a "fe" edit showing the stored font. The edit's button takes the
    // font from the dialog service's answer, stores it and reports the entry with its new font
    // name.
    TEST_F(SettingsMenus, FontNameEntriesShowTheFontNameEditAndReportAChosenFont)
    {
        TSettingsObj& settings = program->Settings();
        const int32_t tab = settings.AddCustomTab(14, "general");
        std::vector<int32_t> entries;
        for (const TSOControlType type : { ctFontNameEditTextTop, ctFontNameEditTextRight }) {
            entries.push_back(settings.AddCustomControl(tab, 211, true, "font", 0, "DejaVu Sans", false, 0, 0));
            settings.CustomControls[size_t(entries.back())].ControlType = type;
        }
        std::vector<std::pair<int32_t, std::string>> changes;
        // Only the index and the text are kept; the number is not checked here.
        settings.OnCustomControlChange
            = [&changes](int32_t id, const std::string& text, int32_t) { changes.emplace_back(id, text); };
        settings.ShowSettingsDialog(tab);
        TSOWindow* settingsWindow = settings.Window();
        ASSERT_TRUE(settingsWindow);
        for (const int32_t entry : entries) {
            auto* edit = settingsWindow->findChild<TFontNameEditSpr*>(QStringLiteral("fe%1").arg(entry));
            ASSERT_TRUE(edit) << entry;
            EXPECT_EQ(edit->FontName(), "DejaVu Sans");
            // The font chooser answers with another font.
            dialogs.Answer.ModalResult = mrOK;
            dialogs.Answer.Text = "DejaVu Serif";
            edit->Button()->click();
            EXPECT_EQ(settings.CustomControls[size_t(entry)].ValueText, "DejaVu Serif");
            ASSERT_FALSE(changes.empty());
            EXPECT_EQ(changes.back(), std::make_pair(entry, std::string("DejaVu Serif")));
        }
    }

    // The stored top and left are at the largest 32-bit value, the width is 0 and the height is
    // negative. Loading them must leave the window where it was and give it a size of at least one
    // pixel in each direction.
    TEST_F(SettingsMenus, StoredWindowSizeAtTheIntegerLimitsKeepsTheWindowUsable)
    {
        window.move(10, 20);
        const QPoint before = window.pos();
        TConfigSaver settings;
        settings.WriteInteger("windowsize", "top", 2147483647);
        settings.WriteInteger("windowsize", "left", 2147483647);
        settings.WriteInteger("windowsize", "width", 0);
        settings.WriteInteger("windowsize", "height", -5);
        program->LoadWindowSize(settings);
        EXPECT_EQ(window.pos(), before);
        EXPECT_GE(window.width(), 1);
        EXPECT_GE(window.height(), 1);
    }

    // Saves screenshots of every page and the three menus in English, German and Arabic, then of
    // the pages and menus on a dark palette.
    TEST_F(SettingsMenus, Screenshots)
    {
        program->AddSettingsTab(14, "general");
        const int32_t general = 0;
        // Two entries on the first page, so its screenshot shows more than an empty page.
        program->AddSettingsTabEntry(general, 211, true, false, 0, 0);
        program->AddSettingsTabEntry(general, 449, false, false, 0, 0);
        TSettingsObj& settings = program->Settings();
        // A page with every input control: caption on top, caption to the right, a shared row.
        const int32_t inputs = settings.AddCustomTab(523, "inputs");
        const std::string windows1252 = CodePageToName(1252, false);
        struct TInput
        {
            TSOControlType type;
            int32_t caption;
            const char* value;
            int32_t valueInt;
            bool sameRow;
        };
        // The inputs page has two bold headings, and the input button shares the check box's row.
        for (const TInput& input :
            { TInput { ctLabelBold, 523, "", 0, false }, TInput { ctColorEditTextTop, 525, "3D6EA8", 0, false },
                TInput { ctColorEditTextRight, 523, "F0C040", 0, false },
                TInput { ctCodePageComboBoxTextTop, 186, windows1252.c_str(), 0, false },
                TInput { ctCheckBox, 449, "", 1, false }, TInput { ctInputButton, 22, "", 0, true },
                TInput { ctLabelBold, 534, "", 0, false },
                TInput { ctAlignmentComboBoxTextRight, 533, "center", 2, false },
                TInput { ctAlignmentVerticalComboBoxTextRight, 532, "bottom", 2, false } }) {
            const int32_t index = settings.AddCustomControl(
                inputs, input.caption, false, "k", input.valueInt, input.value, input.sameRow, 0, 0);
            settings.CustomControls[size_t(index)].ControlType = input.type;
        }
        program->StartProgram({});
        struct TPage
        {
            int32_t tag;
            const char* name;
        };
        // Tag 0 is the first page added; inputs is the tag AddCustomTab returned.
        const TPage pages[] = { { 0, "general" }, { inputs, "inputs" },
            { kSOTabSystemIntegration, "systemintegration" }, { kSOTabLanguage, "language" }, { kSOTabSave, "save" } };
        struct TLanguage
        {
            LanguageId id;
            const char* suffix;
        };
        for (const TLanguage& language : { TLanguage { kLanguageIdEN, "en" }, TLanguage { kLanguageIdDE, "de" },
                 TLanguage { kLanguageIdAR, "ar" } }) {
            program->SetProgLanguage(language.id);
            for (const TPage& page : pages) {
                settings.ShowSettingsDialog(page.tag);
                SaveScreenshot(*settings.Window(), std::string("settings_") + page.name + "_" + language.suffix);
            }
            // The menus whose items show addresses, mirrored in Arabic, and the Settings menu with a
            // long profile name.
            if (language.id == kLanguageIdEN) {
                ASSERT_TRUE(settings.SaveSettings(smUserFolder, std::string(190, 'p') + "\u202Eend.rsx", false));
                program->BuildProfilesMenu();
            }
            for (const char* menu : { "m_settings", "m_software", "m_info" }) {
                auto* found = window.findChild<QMenu*>(menu);
                ASSERT_TRUE(found);
                // A popup menu is given the window's direction by hand, so the Arabic screenshots
                // show it mirrored.
                found->setLayoutDirection(window.layoutDirection());
                found->popup(QPoint(0, 0));
                // menu + 2 skips the "m_" prefix, so "m_settings" is saved as "menu_settings_en".
                SaveScreenshot(*found, std::string("menu_") + (menu + 2) + "_" + language.suffix);
                found->hide();
            }
        }
        program->SetProgLanguage(kLanguageIdEN);
        // The dark palette is set on the window once; each following ShowSettingsDialog reuses
        // that window.
        settings.Window()->setPalette(DarkPalette());
        for (const TPage& page : pages) {
            settings.ShowSettingsDialog(page.tag);
            SaveScreenshot(*settings.Window(), std::string("settings_") + page.name + "_dark");
        }
        for (const char* menu : { "m_settings", "m_software", "m_info" }) {
            auto* found = window.findChild<QMenu*>(menu);
            ASSERT_TRUE(found);
            found->popup(QPoint(0, 0));
            // These menus are saved without a language suffix, after the dark palette round.
            SaveScreenshot(*found, std::string("menu_") + (menu + 2));
            found->hide();
        }
    }

} // namespace
} // namespace rs
