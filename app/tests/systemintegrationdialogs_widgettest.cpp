// Tests of the file-association and autostart dialogs: the three states of an association row and
// its buttons, the question before taking over another program's association, the autostart choices,
// and the administrator check for all-users work, with screenshots. HOME and the XDG folders are
// temporary.
#include "app/KVLSystemIntegrationDialogsSpr.h"
#include "app/SystemIntegration.h"
#include "app/tests/XdgTestFolders.h"
#include "controls/tests/ControlTestSupport.h"
#include "testsupport/TestSupport.h"

#include <QPushButton>
#include <QRadioButton>
#include <cstdlib>
#include <gtest/gtest.h>

namespace rs {
namespace {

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
        EXPECT_EQ(dialogs.Requests.back().Message, FillSprPlaceholders(SprText(644), { { "<EXT>", "RSX" } }));
        SaveScreenshot(dialog, "fileassociations_associated_en");

        remove->click();
        EXPECT_EQ(GetAssociatedApplication("rsx"), kNoAssociation);
        EXPECT_EQ(dialogs.Requests.back().Message, SprText(646));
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

    TEST_F(SystemIntegrationDialogs, AllUsersWorkWithoutTheAdministratorSaysSoAndTheProgramRunsOn)
    {
        AdministratorCheck() = [] { return false; };
        EXPECT_FALSE(EnsureAdministrator("-wait750"));
        ASSERT_EQ(dialogs.Requests.size(), 1u);
        EXPECT_EQ(dialogs.Requests[0].Message, SprText(666) + " " + SprText(668));
        AdministratorCheck() = [] { return true; };
        EXPECT_TRUE(EnsureAdministrator("-wait750"));
        EXPECT_EQ(dialogs.Requests.size(), 1u);
        EXPECT_FALSE(RunAsAdministrator("-wait750"));
    }

} // namespace
} // namespace rs
