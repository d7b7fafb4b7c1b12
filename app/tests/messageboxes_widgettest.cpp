// Tests of the program's message boxes in every interface language: the standard button reads in
// the language, and a box under a long title is wide enough for its title bar to show it whole, as
// the title bar shows it: the caption, a dash and the program's name. A box with a hundred long
// paths stays on its screen and closes with Escape. The screenshots draw the title bar's text above
// each box, so that a cut shows.
#include "app/KVLSettingsObject.h"
#include "app/KVTProgObj.h"
#include "app/ProgramIdentity.h"
#include "app/tests/OnScreenService.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/KVLDialogs.h"
#include "foundation/KVLGraphics.h"
#include "foundation/tests/ButtonContent.h"
#include "localisation/SprIds.h"
#include "localisation/SprResGlobal.h"
#include "platform/DialogService.h"
#include "testsupport/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;

    // Shows each dialog for real and hands it to Check once its modal loop runs.

    struct TLanguage
    {
        LanguageId id;
        const char* suffix;
    };
    // What the title bar of a window shows: its title and the program's name after a dash.
    QString ShownTitle(const QDialog& dialog)
    {
        return dialog.windowTitle() + QString::fromUtf8(" \u2014 ") + QGuiApplication::applicationDisplayName();
    }

    constexpr TLanguage kInterfaceLanguages[]
        = { { kLanguageIdEN, "en" }, { kLanguageIdDE, "de" }, { kLanguageIdES, "es" }, { kLanguageIdFR, "fr" },
              { kLanguageIdPL, "pl" }, { kLanguageIdRU, "ru" }, { kLanguageIdAR, "ar" }, { kLanguageIdZHSIMP, "zh" } };

    // The dialog as a user sees it: its title drawn bold above it in a strip of the dialog's width,
    // cut where a title bar of that width would cut it.
    void SaveWithTitle(QDialog& dialog, const std::string& name)
    {
        QApplication::processEvents();
        const QPixmap body = dialog.grab();
        QFont bold = dialog.font();
        bold.setBold(true);
        const int strip = QFontMetrics(bold).height() + 12;
        QPixmap picture(body.width(), body.height() + strip);
        picture.fill(QColor(0xd8, 0xd8, 0xd8));
        QPainter painter(&picture);
        painter.setFont(bold);
        // A title bar keeps room for its buttons at its end, and starts on the side the language
        // reads from.
        const bool rightToLeft = QGuiApplication::layoutDirection() == Qt::RightToLeft;
        const QRect titleRect(rightToLeft ? 92 : 8, 0, body.width() - 100, strip);
        painter.drawText(titleRect,
            Qt::AlignVCenter | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine,
            QFontMetrics(bold).elidedText(ShownTitle(dialog), Qt::ElideRight, titleRect.width()));
        painter.drawPixmap(0, strip, body);
        painter.end();
        const QString folder = QStringLiteral(RS_BUILD_DIR "/screenshots");
        QDir().mkpath(folder);
        EXPECT_TRUE(picture.save(folder + "/" + QString::fromStdString(name) + ".png")) << name;
    }

    class MessageBoxes : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            for (const char* variable : { "HOME", "XDG_CONFIG_HOME" })
                qputenv(variable, QByteArray::fromStdString(home.path().string()));
            program = std::make_unique<TKVTProgObj>(&window);
            ApplyProgramIdentity(*program);
            program->SetProgramDir(home.path().string());
            program->SplashScreenAutoShow = false;
        }
        void TearDown() override
        {
            program->SetProgLanguage(kLanguageIdEN);
            SetSprLanguage(kLanguageIdEN);
            QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        }

        // Each kind of message box the program shows, in the language: the OK button's caption and
        // the box's width against the width its title needs.
        void CheckEveryBox(LanguageId language, const char* suffix, bool screenshots)
        {
            program->SetProgLanguage(language);
            ASSERT_EQ(QGuiApplication::applicationDisplayName().toStdString(), "Runeshift");
            const std::string ok = SprText(kSprOK);
            std::vector<std::string> seen;
            service.Check = [&](QDialog& dialog) {
                QStringList buttons;
                for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
                    if (button->isVisible())
                        buttons << button->text().remove(QLatin1Char('&'));
                EXPECT_EQ(buttons, QStringList { QString::fromStdString(ok) }) << dialog.windowTitle().toStdString();
                // The title bar's text in bold, with room for the icon and the buttons beside it.
                QFont bold = dialog.font();
                bold.setBold(true);
                EXPECT_GE(dialog.width(), QFontMetrics(bold).horizontalAdvance(ShownTitle(dialog)) + 100)
                    << ShownTitle(dialog).toStdString();
                seen.push_back(dialog.windowTitle().toStdString());
                ExpectGlyphButtonsCentred(dialog);
                if (screenshots)
                    SaveWithTitle(dialog, "messagebox_" + std::to_string(seen.size()) + "_" + suffix);
            };
            // A short message under the long title of the convert command's refusal.
            ShowMessageDialog(SprText(kSprUsingYourCurrentSettingsItIs), SprText(kSprOK), ok);
            // The settings object's result box, of the platform's look.
            ShowResultMessage(SprText(kSprFileCouldNotBeCreated), true);
            // The text viewer, which names no caption of its own.
            ShowTextDialog(SprText(kSprInformation), "x", 400);
            EXPECT_EQ(seen.size(), 3u);
            // The profile-name question, whose two buttons carry a glyph each.
            service.Check = [&](QDialog& dialog) {
                EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), 2);
                ExpectGlyphButtonsCentred(dialog);
                if (screenshots)
                    SaveWithTitle(dialog, std::string("profilename_") + suffix);
            };
            (void)InputEdit(SprText(kSprSelectName), SprText(kSprSelectANameForYourProfile), SprText(kSprSave),
                SprText(kSprCancel), "", false);
        }

        // Every button with a glyph draws glyph and caption together in the middle, the glyph first in
        // the window's reading direction.
        static void ExpectGlyphButtonsCentred(QDialog& dialog)
        {
            for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                if (button->icon().isNull() || !button->isVisible())
                    continue;
                SCOPED_TRACE(button->text().toStdString());
                const TButtonContent content = DrawnButtonContent(*button);
                ASSERT_TRUE(content.Found);
                EXPECT_LE(std::abs(content.Left - content.Right), 3)
                    << content.Left << " left, " << content.Right << " right";
                ASSERT_GE(content.GlyphCentre, 0);
                EXPECT_EQ(content.GlyphCentre < content.ContentCentre, !dialog.isRightToLeft());
            }
        }

        TTempFolder home { "rs-messageboxes" };
        testing::TOnScreenService service { mrOK };
        TScopedDialogService scopedService { service };
        QMainWindow window;
        std::unique_ptr<TKVTProgObj> program;
    };

    TEST_F(MessageBoxes, OkFollowsTheLanguageAndTheTitleFitsInEveryLanguage)
    {
        for (const TLanguage& language : kInterfaceLanguages) {
            SCOPED_TRACE(language.suffix);
            CheckEveryBox(language.id, language.suffix, false);
        }
    }

    // On an 800-pixel screen (the offscreen platform's), a hundred paths of 200 characters: the box
    // stays inside the screen, its lines in a scrolling area, and Escape closes it as OK does.
    TEST_F(MessageBoxes, ABoxOfAHundredLongPathsFitsTheScreenAndEscapeClosesIt)
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        ASSERT_LE(screen.width(), 800);
        for (const TLanguage& language : { kInterfaceLanguages[0], kInterfaceLanguages[6] }) {
            SCOPED_TRACE(language.suffix);
            program->SetProgLanguage(language.id);
            QGuiApplication::setLayoutDirection(language.id == kLanguageIdAR ? Qt::RightToLeft : Qt::LeftToRight);
            std::string message = SprText(kSprTheseFilesCouldNotBeConverted) + "\r\n";
            for (int i = 0; i < 100; ++i)
                message += "\r\n"
                    + ShownName(
                        "/home/user/" + std::string(180, char('a' + i % 26)) + "/file" + std::to_string(i) + ".txt")
                    + ": Error - Saving Failed";
            bool checked = false;
            service.Check = [&](QDialog& dialog) {
                checked = true;
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
                EXPECT_TRUE(screen.contains(dialog.frameGeometry()))
                    << dialog.frameGeometry().width() << " x " << dialog.frameGeometry().height();
                auto* area = dialog.findChild<QPlainTextEdit*>(QStringLiteral("me_message"));
                ASSERT_NE(area, nullptr);
                EXPECT_EQ(area->toPlainText().count(QLatin1Char('\n')), 101);
                EXPECT_TRUE(area->verticalScrollBar()->isVisible());
                // Its lines read in the window's direction, as a label's do.
                EXPECT_EQ(area->document()->defaultTextOption().textDirection(),
                    language.id == kLanguageIdAR ? Qt::RightToLeft : Qt::LeftToRight);
                auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("bt_ok"));
                ASSERT_NE(ok, nullptr);
                EXPECT_TRUE(dialog.rect().contains(ok->geometry()));
                SaveWithTitle(dialog, std::string("messagebox_100paths_") + language.suffix);
                QTest::keyClick(&dialog, Qt::Key_Escape);
                EXPECT_FALSE(dialog.isVisible());
                EXPECT_EQ(dialog.result(), mrOK);
            };
            ShowMessageDialog(SprText(kSprError), message, SprText(kSprOK));
            EXPECT_TRUE(checked);

            // A short box closes with Escape too: its one answer is OK.
            service.Check = [](QDialog& dialog) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
                EXPECT_FALSE(dialog.isVisible());
            };
            ShowMessageDialog(SprText(kSprInformation), SprText(kSprPleaseAddAtLeastOneFile), SprText(kSprOK));
        }
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    TEST_F(MessageBoxes, Screenshots)
    {
        for (const TLanguage& language : kInterfaceLanguages)
            CheckEveryBox(language.id, language.suffix, true);
    }

} // namespace
} // namespace rs
