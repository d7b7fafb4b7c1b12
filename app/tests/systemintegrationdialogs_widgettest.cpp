// Tests of the file-association and autostart dialogs: the three states of an association row and
// its buttons, the question before taking over another program's association, Close holding the
// focus, the link named in a failure, the autostart choices, another program's autostart entry of
// the same name, and the administrator check for all-users work, with screenshots. HOME and the XDG
// folders are temporary.
#include "app/KVLSystemIntegrationDialogsSpr.h"
#include "app/SystemIntegration.h"
#include "app/tests/XdgTestFolders.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/KVLGraphics.h"
#include "localisation/SprIds.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace rs {
namespace {

    // What a failure says beside each link it left alone.
    const std::string kRefusedLinkReason
        = IsolatedInOwnDirection(QStringLiteral("another user's link, which is not followed")).toStdString();

    using namespace rs::testing;

    class SystemIntegrationDialogs : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            PointXdgFoldersAt(home.path().string());
            entries.Add("rsx", "Settings");
            SetSprLanguage(kLanguageIdEN);
        }
        void TearDown() override
        {
            AdministratorCheck() = [] { return IsUserAdministrator(); };
        }

        TTempFolder home { "rs-sidialogs" };
        TAnsweringDialogs dialogs;
        TScopedDialogService scopedDialogs { dialogs };
        TKeyValueArrayObj entries;
        const std::string program = "/opt/runeshift/runeshift";
    };

    TEST_F(SystemIntegrationDialogs, AssociationRowShowsItsStateAndTheMatchingButton)
    {
        TSystemIntegrationFileAssociationsDialog dialog("Runeshift", program, entries);
        auto* associate = dialog.findChild<QPushButton*>("bt_associate0");
        auto* remove = dialog.findChild<QPushButton*>("bt_delete0");
        ASSERT_TRUE(associate && remove);
        EXPECT_FALSE(associate->isHidden());
        EXPECT_TRUE(remove->isHidden());
        SaveScreenshot(dialog, "fileassociations_none_en");

        associate->click();
        EXPECT_EQ(GetAssociatedApplication("rsx"), program);
        EXPECT_TRUE(associate->isHidden());
        EXPECT_FALSE(remove->isHidden());
        ASSERT_EQ(dialogs.Requests.size(), 1u);
        EXPECT_EQ(dialogs.Requests.back().Message,
            FillSprPlaceholders(SprText(kSprTheFileExtensionEXTHasBeen), { { "<EXT>", "RSX" } }));
        SaveScreenshot(dialog, "fileassociations_associated_en");

        remove->click();
        EXPECT_EQ(GetAssociatedApplication("rsx"), kNoAssociation);
        EXPECT_EQ(dialogs.Requests.back().Message, SprText(kSprTheAssociationHasBeenDeletedSuccessfully));
    }

    TEST_F(SystemIntegrationDialogs, TakingOverAnotherProgramsAssociationAsksFirst)
    {
        ASSERT_TRUE(AssociateFileType("rsx", "Runeshift Settings", "/usr/bin/other", "", "", false));
        TSystemIntegrationFileAssociationsDialog dialog("Runeshift", program, entries);
        SaveScreenshot(dialog, "fileassociations_other_en");
        dialogs.Answer.ModalResult = mrNo;
        dialog.findChild<QPushButton*>("bt_associate0")->click();
        EXPECT_EQ(GetAssociatedApplication("rsx"), "/usr/bin/other");
        dialogs.Answer.ModalResult = mrYes;
        dialog.findChild<QPushButton*>("bt_associate0")->click();
        EXPECT_EQ(GetAssociatedApplication("rsx"), program);
    }

    // Each time the dialog is shown, also when another button held the focus before.
    TEST_F(SystemIntegrationDialogs, CloseTakesTheFocusWhenTheDialogOpens)
    {
        entries.Add("rsy", "More");
        TSystemIntegrationFileAssociationsDialog dialog("Runeshift", program, entries);
        auto* close = dialog.findChild<QPushButton*>("bt_close");
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->isDefault());
        dialog.show();
        EXPECT_EQ(dialog.focusWidget(), close);
        SaveScreenshot(dialog, "fileassociations_two_en");
        dialog.findChild<QPushButton*>("bt_associate1")->setFocus();
        dialog.hide();
        dialog.show();
        EXPECT_EQ(dialog.focusWidget(), close);
    }

    // Run as root with another user's HOME, a link that this user planted at mimeapps.list is left
    // alone, and the failure names it with the reason, as every failure says why.
    TEST_F(SystemIntegrationDialogs, AFailureNamesTheLinkItLeftAlone)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "planting another user's link needs root";
        const std::string config = home.path().string() + "/config";
        std::filesystem::create_directories(config);
        ASSERT_EQ(::chmod(home.path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(config.c_str(), 0777), 0);
        if (!PlantLinkAs(65534, "/etc/hostname", config + "/mimeapps.list"))
            GTEST_SKIP() << "cannot give up root here";
        TSystemIntegrationFileAssociationsDialog dialog("Runeshift", program, entries);
        dialog.findChild<QPushButton*>("bt_associate0")->click();
        ASSERT_EQ(dialogs.Requests.size(), 1u);
        EXPECT_EQ(dialogs.Requests[0].Message,
            FillSprPlaceholders(SprText(kSprTheFileExtensionEXTCouldNot), { { "<EXT>", "RSX" } }) + "\r\n\r\n"
                + ShownName(config + "/mimeapps.list") + ": " + kRefusedLinkReason);
        EXPECT_EQ(GetAssociatedApplication("rsx"), kNoAssociation);
    }

    TEST_F(SystemIntegrationDialogs, AutostartDialogOffersTheMaskedChoicesAndShowsTheCurrentOne)
    {
        ASSERT_TRUE(SetAutostart("Runeshift", program, "-tray", false, false));
        TSystemIntegrationAutostartDialog withTray("Runeshift", program, 7, 0);
        EXPECT_EQ(withTray.findChildren<QRadioButton*>().size(), 5);
        EXPECT_EQ(withTray.SelectedAutoStartOption(), siAutoStartTray);
        EXPECT_FALSE(withTray.ForAllUsers());
        SaveScreenshot(withTray, "autostart_en");
        // Without the tray choice a tray entry reads as no choice that can be tray.
        TSystemIntegrationAutostartDialog withoutTray("Runeshift", program, 3, 0);
        EXPECT_EQ(withoutTray.findChildren<QRadioButton*>().size(), 4);
        EXPECT_NE(withoutTray.SelectedAutoStartOption(), siAutoStartTray);
    }

    // Another program's entry of the same name in the autostart folder: switching autostart on
    // removes nothing and fails, in both modes.
    TEST_F(SystemIntegrationDialogs, SwitchingAutostartOnLeavesAnotherProgramsEntryOfTheSameName)
    {
        const std::string path = home.path().string() + "/config/autostart/runeshift.desktop";
        const std::string other = "[Desktop Entry]\nType=Application\nName=Runeshift\nExec=/usr/bin/other-tool\n";
        for (const int32_t mode : { 0, 1 }) {
            WriteBytes(path, other);
            dialogs.Requests.clear();
            QTimer::singleShot(0, [] {
                auto* dialog = dynamic_cast<TSystemIntegrationAutostartDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                for (QRadioButton* button : dialog->findChildren<QRadioButton*>())
                    if (button->text() == QString::fromStdString(SprText(kSprNormalAutoStart)))
                        button->setChecked(true);
                EXPECT_EQ(dialog->SelectedAutoStartOption(), siAutoStartNormal);
                dialog->accept();
            });
            ExecuteAutostartDialog("Runeshift", program, 3, mode);
            EXPECT_EQ(ReadBytes(path), other) << mode;
            ASSERT_EQ(dialogs.Requests.size(), 1u);
            EXPECT_EQ(dialogs.Requests[0].Message, SprText(kSprItWasNotPossibleToChange)) << mode;
        }
    }

    // Run as root with another user's HOME, the user's autostart folder is that user's link to a
    // folder of root's holding this program's entry. Moving autostart to all users writes the new
    // entry but may not remove the old one through the link: the change fails, names the link and
    // leaves root's file alone.
    TEST_F(SystemIntegrationDialogs, AnOldEntryThatCannotBeRemovedMakesTheChangeFail)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a link to another user needs root";
        AdministratorCheck() = [] { return true; };
        const std::string link = home.path().string() + "/config/autostart";
        const std::string target = home.path().string() + "/target";
        const std::string entry = "[Desktop Entry]\nType=Application\nName=Runeshift\nExec=\"" + program + "\"\n";
        WriteBytes(target + "/runeshift.desktop", entry);
        std::filesystem::create_directories(home.path() / "config");
        std::filesystem::create_directory_symlink(target, link);
        ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
        QTimer::singleShot(0, [] {
            auto* dialog = dynamic_cast<TSystemIntegrationAutostartDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            for (QRadioButton* button : dialog->findChildren<QRadioButton*>())
                if (button->text() == QString::fromStdString(SprText(kSprNormalAutoStart))
                    || button->text() == QString::fromStdString(SprText(kSprForAllUsersOfThisComputer)))
                    button->setChecked(true);
            dialog->accept();
        });
        ExecuteAutostartDialog("Runeshift", program, 3, 0);
        ASSERT_EQ(dialogs.Requests.size(), 1u);
        EXPECT_EQ(dialogs.Requests[0].Message,
            SprText(kSprItWasNotPossibleToChange) + "\r\n\r\n" + ShownName(link) + ": " + kRefusedLinkReason);
        EXPECT_EQ(ReadBytes(target + "/runeshift.desktop"), entry);
        std::string parameters;
        EXPECT_TRUE(GetAutostart("Runeshift", program, true, parameters));
    }

    TEST_F(SystemIntegrationDialogs, AllUsersWorkWithoutTheAdministratorSaysSoAndTheProgramRunsOn)
    {
        AdministratorCheck() = [] { return false; };
        EXPECT_FALSE(EnsureAdministrator("-wait750"));
        ASSERT_EQ(dialogs.Requests.size(), 1u);
        EXPECT_EQ(dialogs.Requests[0].Message,
            SprText(kSprForThisFunctionItIsNecessary) + " " + SprText(kSprCurrentlyThisProgramIsNotRunning));
        AdministratorCheck() = [] { return true; };
        EXPECT_TRUE(EnsureAdministrator("-wait750"));
        EXPECT_EQ(dialogs.Requests.size(), 1u);
        EXPECT_FALSE(RunAsAdministrator("-wait750"));
    }

} // namespace
} // namespace rs
