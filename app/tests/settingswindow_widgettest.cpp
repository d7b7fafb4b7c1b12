// Tests of the settings, software and information menus, the web links with their referral query,
// the donation label and the settings window: its pages, switching the language from it (Arabic
// mirrors the program), custom entries and resetting them, and screenshots of the pages and menus.
#include "app/KVTProgObj.h"
#include "app/ProgramIdentity.h"
#include "config/KVLConfig.h"
#include "controls/FontNameEditSpr.h"
#include "controls/tests/ControlTestSupport.h"
#include "localisation/SprResGlobal.h"
#include "platform/DialogService.h"
#include "testsupport/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;

    class SettingsMenus : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            for (const char* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" })
                qputenv(name, QByteArray::fromStdString(home.path().string()));
            window.resize(900, 500);
            program = std::make_unique<TKVTProgObj>(&window);
            ApplyProgramIdentity(*program);
            program->SetProgramDir(home.path().string());
            program->SplashScreenAutoShow = false;
            program->WebLinkOpener = [this](const QString& url) { opened.push_back(url.toStdString()); };
        }
        void TearDown() override
        {
            if (TSOWindow* settings = program->Settings().Window())
                settings->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            SetSprLanguage(kLanguageIdEN);
        }

        QStringList Names(const char* menu) const
        {
            QStringList names;
            if (auto* found = window.findChild<QMenu*>(menu))
                for (QAction* item : found->actions())
                    names << item->objectName();
            return names;
        }

        TTempFolder home { "rs-settingsmenus" };
        TAnsweringDialogs dialogs;
        TScopedDialogService scopedDialogs { dialogs };
        QMainWindow window;
        std::unique_ptr<TKVTProgObj> program;
        std::vector<std::string> opened;
    };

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
        EXPECT_EQ(window.menuBar()->actions().size(), 3);

        // A profile whose name holds "&" shows it and loads by the name itself.
        ASSERT_TRUE(program->Settings().SaveSettings(smUserFolder, "A&B.rsx", false));
        program->BuildProfilesMenu();
        EXPECT_EQ(Names("m_settings").mid(9), QStringList({ "m_settings_profiles_divider", "m_settings_profiles_0" }));
        auto* profile = window.findChild<QAction*>("m_settings_profiles_0");
        ASSERT_TRUE(profile);
        EXPECT_EQ(profile->text(), "A&&B");
        EXPECT_EQ(profile->data().toString(), "A&B");
        int loads = 0;
        program->OnSettingsLoad = [&loads](TConfigSaver&) { ++loads; };
        profile->trigger();
        EXPECT_EQ(loads, 1);
        // Rebuilding replaces the profile items instead of adding more.
        program->BuildProfilesMenu();
        EXPECT_EQ(Names("m_settings").size(), 11);
    }

    TEST_F(SettingsMenus, SoftwareAndInfoMenusOpenTheirPagesAndLinks)
    {
        program->BuildMainMenu();
        const QStringList software = Names("m_software");
        ASSERT_EQ(software.size(), 23);
        EXPECT_TRUE(window.findChild<QAction*>("m_software20")->isSeparator());
        EXPECT_EQ(window.findChild<QAction*>("m_software19")->data().toInt(), 5002);
        const QStringList info = Names("m_info");
        ASSERT_EQ(info.size(), 14);
        for (int i = 0; i <= 5; ++i)
            EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("m_info%1").arg(i))->data().toInt(), 5000 + i);
        EXPECT_EQ(window.findChild<QAction*>("m_info0")->shortcut(), QKeySequence(Qt::Key_F1));
        EXPECT_TRUE(window.findChild<QAction*>("m_info6")->isSeparator());
        // The menu shows the ampersand itself.
        EXPECT_EQ(window.findChild<QMenu*>("m_info")->title(), "Info && Help");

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
        EXPECT_EQ(window.findChild<QAction*>("m_info8")->text().toStdString(),
            "de.kovaldtsoft.invalid/runeshift-hilfe - " + SprText(714));
        EXPECT_EQ(window.findChild<QMenu*>("m_settings")->title().toStdString(), SprText(11));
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
        for (const TCase& c : cases) {
            opened.clear();
            program->OpenWebLink(c.address, c.source);
            ASSERT_EQ(opened.size(), 1u) << c.address;
            EXPECT_EQ(opened[0], c.opened) << c.address;
        }
        opened.clear();
        program->OpenWebLink("", "m");
        program->OpenWebLink("&", "m");
        EXPECT_TRUE(opened.empty());
    }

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

    TEST_F(SettingsMenus, DonationLabelFollowsTheLanguageAndOpensTheDonationPage)
    {
        QLabel label(&window);
        program->SetDonateLabel(&label);
        program->SetProgLanguage(kLanguageIdDE);
        EXPECT_EQ(label.text().toStdString(), "de.kovaldtsoft.invalid/donate/ - " + SprText(675));
        QMouseEvent release(
            QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&label, &release);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], "http://de.kovaldtsoft.invalid/donate/&rf=rsswde210503");
    }

    TEST_F(SettingsMenus, WindowOpensAtTheAskedPageAndKeepsItForAnAbsentOne)
    {
        program->AddSettingsTab(14, "general");
        program->StartProgram({});
        TSettingsObj& settings = program->Settings();
        window.findChild<QAction*>("m_settings_language")->trigger();
        TSOWindow* settingsWindow = settings.Window();
        ASSERT_TRUE(settingsWindow);
        QStringList pages;
        for (int i = 0; i < settingsWindow->pc->count(); ++i)
            pages << settingsWindow->pc->widget(i)->objectName();
        EXPECT_EQ(pages, QStringList({ "tab0", "tab_systemintegration", "tab_lang", "tab_save" }));
        EXPECT_EQ(settingsWindow->pc->currentWidget()->objectName(), "tab_lang");
        // The code page is off: the page stays.
        settings.ShowSettingsDialog(kSOTabCodePage);
        EXPECT_EQ(settingsWindow->pc->currentWidget()->objectName(), "tab_lang");
        settings.ShowSettingsDialog(kSOTabSave);
        EXPECT_EQ(settingsWindow->pc->currentWidget()->objectName(), "tab_save");

        // Closing frees the window; the next one shows the values of that moment.
        settingsWindow->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(settings.Window(), nullptr);
        settings.SetAutoSaveOnExit(true);
        settings.ShowSettingsDialog(kSOTabSave);
        ASSERT_TRUE(settings.Window());
        EXPECT_TRUE(settings.Window()->findChild<QCheckBox*>("cb_save_auto")->isChecked());
        settings.Window()->findChild<QCheckBox*>("cb_save_auto")->click();
        EXPECT_FALSE(settings.AutoSaveOnExit());
    }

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

        settingsWindow->findChild<QRadioButton*>("rb_language_13")->click();
        EXPECT_EQ(changes, std::vector<LanguageId>({ 13 }));
        EXPECT_EQ(program->Language(), 13);
        EXPECT_EQ(window.layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(settingsWindow->layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(settingsWindow->windowTitle().toStdString(), SprText(11));
        EXPECT_EQ(window.findChild<QMenu*>("m_settings")->title().toStdString(), SprText(11));

        settingsWindow->findChild<QRadioButton*>("rb_language_0")->click();
        EXPECT_EQ(changes, std::vector<LanguageId>({ 13, 0 }));
        EXPECT_EQ(window.layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(settingsWindow->layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(window.findChild<QMenu*>("m_settings")->title(), "Settings");
    }

    TEST_F(SettingsMenus, CustomEntriesReportChangesAndResetOnlyListedEntries)
    {
        TSettingsObj& settings = program->Settings();
        const int32_t tab = settings.AddCustomTab(14, "general");
        const auto add = [&](TSOControlType type, int32_t defaultInt, const std::string& valueText) {
            const int32_t index = settings.AddCustomControl(tab, 211, true, "k", defaultInt, valueText, false, 0, 0);
            settings.CustomControls[size_t(index)].ControlType = type;
            settings.CustomControls[size_t(index)].DefaultInt = defaultInt;
            return index;
        };
        const int32_t group = add(ctRadioGroup, 1, "");
        const int32_t first = add(ctRadioGroupItem, 0, "");
        const int32_t second = add(ctRadioGroupItem, 0, "");
        for (const auto& [item, value] : { std::pair { first, 1 }, std::pair { second, 2 } }) {
            settings.CustomControls[size_t(item)].ParentIndex = group;
            settings.CustomControls[size_t(item)].Value = value;
            settings.CustomControls[size_t(item)].Key = value == 1 ? "one" : "two";
        }
        settings.CustomControls[size_t(group)].ValueInt = 1;
        const int32_t box = add(ctCheckBox, 1, "");
        const int32_t reset = add(ctResetButton, 0, std::to_string(box) + ",99,-1,x");
        struct TChange
        {
            int32_t id;
            std::string text;
            int32_t number;
        };
        std::vector<TChange> changes;
        settings.OnCustomControlChange = [&changes](int32_t id, const std::string& text, int32_t number) {
            changes.push_back({ id, text, number });
        };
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
        EXPECT_EQ(settings.CustomControls[size_t(box)].ValueInt, check->isChecked() ? 1 : 0);
        const std::string groupText = settings.CustomControls[size_t(group)].ValueText;
        settings.CustomControls[size_t(box)].ValueInt = 0;
        settings.UpdateWindowControl(box, false);
        settingsWindow->findChild<QAbstractButton*>(QStringLiteral("bt%1").arg(reset))->click();
        EXPECT_EQ(settings.CustomControls[size_t(box)].ValueInt, 1);
        EXPECT_TRUE(check->isChecked());
        EXPECT_EQ(settings.CustomControls[size_t(group)].ValueText, groupText);
    }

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

    TEST_F(SettingsMenus, Screenshots)
    {
        program->AddSettingsTab(14, "general");
        const int32_t general = 0;
        program->AddSettingsTabEntry(general, 211, true, false, 0, 0);
        program->AddSettingsTabEntry(general, 449, false, false, 0, 0);
        program->StartProgram({});
        TSettingsObj& settings = program->Settings();
        struct TPage
        {
            int32_t tag;
            const char* name;
        };
        const TPage pages[] = { { 0, "general" }, { kSOTabSystemIntegration, "systemintegration" },
            { kSOTabLanguage, "language" }, { kSOTabSave, "save" } };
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
        }
        program->SetProgLanguage(kLanguageIdEN);
        settings.Window()->setPalette(DarkPalette());
        for (const TPage& page : pages) {
            settings.ShowSettingsDialog(page.tag);
            SaveScreenshot(*settings.Window(), std::string("settings_") + page.name + "_dark");
        }
        for (const char* menu : { "m_settings", "m_software", "m_info" }) {
            auto* found = window.findChild<QMenu*>(menu);
            ASSERT_TRUE(found);
            found->popup(QPoint(0, 0));
            SaveScreenshot(*found, std::string("menu_") + (menu + 2));
            found->hide();
        }
    }

} // namespace
} // namespace rs
