// Tests of the information window: building the six pages once and only switching afterwards, a
// language change after the window closed, the header shown or hidden by its handler, the page
// texts, the wheel over a page, every link of every page in the four built-in languages leading to
// a reserved domain, every link that shows an address opening that address in every language, and
// screenshots of pages 5000, 5002 and 5005 and of 5000 in German and Arabic.
#include "app/KVLInfoDialogObj.h"
#include "app/KVTProgObj.h"
#include "app/ProgramIdentity.h"
#include "controls/HTMLPanel.h"
#include "controls/StretchImage.h"
#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/DrawnText.h"
#include "localisation/SprIds.h"
#include "localisation/SprResGlobal.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QUrl>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <regex>

namespace rs {
namespace {

    using namespace rs::testing;

    class InfoDialog : public ::testing::Test
    {
    protected:
        void SetUp() override { SetSprLanguage(kLanguageIdEN); }
        void TearDown() override
        {
            if (info.Window())
                info.Window()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            SetSprLanguage(kLanguageIdEN);
        }

        // Panels and the header have no meta-object of their own: found as widgets, then cast.
        template <typename T> T* Named(const QString& name)
        {
            return dynamic_cast<T*>(info.Window()->findChild<QWidget*>(name));
        }
        QTabWidget* Pages() { return info.Window()->findChild<QTabWidget*>(QStringLiteral("pc")); }
        std::string CurrentPage() { return Pages()->currentWidget()->objectName().toStdString(); }

        TInfoDialogObj info;
    };

    TEST_F(InfoDialog, BuildsSixPagesOnTheAskedOneAndAfterwardsOnlySwitches)
    {
        info.ShowInfoDialog(5002);
        QDialog* window = info.Window();
        ASSERT_TRUE(window);
        EXPECT_FALSE(window->isModal());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle().toStdString(), "Help and Introduction");
        ASSERT_EQ(Pages()->count(), 6);
        EXPECT_EQ(CurrentPage(), "tab5002");
        EXPECT_EQ(Pages()->tabText(Pages()->currentIndex()).toStdString(), "Software");
        for (int page = 5000; page <= 5005; ++page) {
            EXPECT_TRUE(window->findChild<QScrollArea*>(QStringLiteral("sb%1").arg(page))) << page;
            EXPECT_TRUE(Named<THTMLPanel>(QStringLiteral("hp%1").arg(page))) << page;
        }
        THTMLPanel* panel = Named<THTMLPanel>(QStringLiteral("hp5002"));
        info.ShowInfoDialog(5000);
        EXPECT_EQ(info.Window(), window);
        EXPECT_EQ(Named<THTMLPanel>(QStringLiteral("hp5002")), panel);
        EXPECT_EQ(CurrentPage(), "tab5000");
    }

    TEST_F(InfoDialog, AfterClosingALanguageChangeDoesNothingAndTheNextCallBuildsAnew)
    {
        info.ShowInfoDialog(5000);
        info.Window()->close();
        EXPECT_EQ(info.Window(), nullptr);
        SetSprLanguage(kLanguageIdDE);
        info.SetLanguage(kLanguageIdDE);
        EXPECT_EQ(info.Window(), nullptr);
        info.ShowInfoDialog(5005);
        ASSERT_TRUE(info.Window());
        EXPECT_EQ(CurrentPage(), "tab5005");
        EXPECT_EQ(Named<THTMLPanel>(QStringLiteral("hp5005"))->HTML(), info.GetInfoPageText(5005));
    }

    TEST_F(InfoDialog, TheHeaderIsHiddenWithoutAPictureElseOnePixelTallerThanIt)
    {
        struct TCase
        {
            const char* name;
            bool handler;
            int pictureHeight;
            bool visible;
        };
        const TCase cases[] = {
            { "no handler", false, 0, false },
            { "handler leaves it empty", true, 0, false },
            { "handler fills it", true, 64, true },
        };
        for (const TCase& c : cases) {
            info.OnFetchHeaderImage = nullptr;
            if (c.handler)
                info.OnFetchHeaderImage = [&c](int32_t, QImage& picture) {
                    if (c.pictureHeight > 0) {
                        picture = QImage(300, c.pictureHeight, QImage::Format_RGB32);
                        picture.fill(Qt::darkBlue);
                    }
                };
            info.ShowInfoDialog(5000);
            // A refresh runs with every language setting of an open window.
            info.SetLanguage(kLanguageIdEN);
            auto* header = Named<TStretchImage>(QStringLiteral("headerimg"));
            ASSERT_TRUE(header);
            EXPECT_EQ(header->isVisible(), c.visible) << c.name;
            if (c.visible) {
                EXPECT_EQ(header->height(), header->OriginalImageHeight() + 1) << c.name;
                EXPECT_EQ(header->OriginalImageHeight(), c.pictureHeight) << c.name;
            }
        }
    }

    TEST_F(InfoDialog, PageTextsOfTheIntroductionAndTheAboutPage)
    {
        info.ProgYear = "2013";
        info.ProgCompilationYear = "2021";
        info.ProgVersion = "21.5.3";
        // Without help texts the introduction starts with the concerns.
        EXPECT_EQ(info.GetInfoPageText(5000),
            "<b>Your Concerns</b><p2>" + SprText(kSprIfYouShouldHaveAnySuggestions) + "<p>"
                + SprText(kSprOnAskportalInvalidWeHaveEstablished));
        info.HelpTexts = { 806, 807 };
        EXPECT_EQ(info.GetInfoPageText(5000),
            "<b>Introduction</b><p2>" + SprText(kSprTheRuneshiftByKovaldtSoftMakes) + "<p>"
                + SprText(kSprDragTheFilesYouWantTo) + "<p><b>Your Concerns</b><p2>"
                + SprText(kSprIfYouShouldHaveAnySuggestions) + "<p>"
                + SprText(kSprOnAskportalInvalidWeHaveEstablished));

        EXPECT_EQ(info.GetInfoPageText(5005),
            "<b>Licence/About</b><p2>Copyright © 2013-2021 Kovaldt Soft. All rights reserved.<p>Version 21.5.3<p>");
        info.InfoThanks = { "one", "two" };
        info.ProgCompilationYear = "2013";
        info.SetLanguage(kLanguageIdES);
        EXPECT_EQ(info.GetInfoPageText(5005),
            "<b>Licence/About</b><p2>Copyright © 2013 Kovaldt Soft. Todos los derechos reservados.<p>Versión "
            "21.5.3<p><br><b>Agradecimientos</b><p2>one<br>two<br>");
        EXPECT_EQ(info.GetInfoPageText(4999), "");
        EXPECT_EQ(info.GetInfoPageText(5006), "");
    }

    TEST_F(InfoDialog, TheSoftwarePageLeavesOutTheProgramItself)
    {
        info.ProgID = "rs";
        const std::string page = info.GetInfoPageText(5002);
        EXPECT_EQ(page.find("Runeshift"), std::string::npos);
        EXPECT_NE(page.find("Tallyleaf"), std::string::npos);
        info.ProgID = "TL";
        EXPECT_NE(info.GetInfoPageText(5002).find("Runeshift"), std::string::npos);
        EXPECT_EQ(info.GetInfoPageText(5002).find("Tallyleaf"), std::string::npos);
    }

    TEST_F(InfoDialog, EveryLinkInEveryLanguageLeadsToAReservedDomain)
    {
        info.ProgID = "RS";
        info.HelpTexts = { 806, 807, 808, 809 };
        info.ProgURLRef = "&rf=rshwen210503";
        const std::regex link("<a=([^>]*)>");
        int links = 0;
        for (const LanguageId language : { kLanguageIdEN, kLanguageIdDE, kLanguageIdES, kLanguageIdFR }) {
            SetSprLanguage(language);
            info.SetLanguage(language);
            for (int page = 5000; page <= 5005; ++page) {
                const std::string text = info.GetInfoPageText(page);
                for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
                    ++links;
                    const std::string address = HTMLLinkAddress((*it)[1].str(), info.ProgURLRef, kInfoMakerDomain);
                    const QString host = QUrl(QString::fromStdString(address)).host();
                    EXPECT_TRUE(host.endsWith(QStringLiteral(".invalid")) || host.endsWith(QStringLiteral(".test")))
                        << "language " << language << ", page " << page << ": " << address;
                }
            }
        }
        EXPECT_GT(links, 0);
    }

    // Clicks each link of the panel whose text shows an address (a word with a dot, not a picture or
    // a caption of words) and checks that the address opened is the one shown: the same host and
    // path, before any referral query. Returns how many such links it clicked.
    int ClickEveryShownAddress(THTMLPanel& panel, const std::string& where)
    {
        std::vector<std::string> opened;
        const TOpenURLProc previous
            = SetHTMLPanelURLOpener([&opened](const std::string& address) { opened.push_back(address); });
        // Wide enough that no link wraps, so each region is its whole text.
        panel.resize(3000, panel.height());
        panel.LayoutText(true);
        const std::string& markup = panel.HTML();
        // The panel lists its links in the order their "</a>" closes them.
        const std::regex link("<a=([^>]*)>(.*?)</a>");
        size_t index = 0;
        int clicked = 0;
        for (std::sregex_iterator it(markup.begin(), markup.end(), link), end; it != end; ++it, ++index) {
            // The isolate that keeps an address in its order is drawn, never opened.
            const std::string shown
                = QString::fromStdString((*it)[2].str()).remove(QChar(0x2066)).remove(QChar(0x2069)).toStdString();
            if (index >= panel.Links().size()) {
                ADD_FAILURE() << where << ": fewer link regions than links";
                break;
            }
            if (shown.find('.') == std::string::npos || shown.find_first_of(" <") != std::string::npos)
                continue;
            const THTMLRegion& region = panel.Links()[index];
            opened.clear();
            EXPECT_TRUE(panel.ClickAt(region.Left + 1, region.Top + 1)) << where << ": " << shown;
            ++clicked;
            if (opened.size() != 1)
                continue;
            // A shown address without its scheme compares behind the opened one's.
            const std::string& address = opened[0];
            const bool shownWithScheme = shown.starts_with("http://") || shown.starts_with("https://");
            const size_t from = shownWithScheme ? 0 : address.find("://") + 3;
            EXPECT_EQ(address.compare(from, shown.size(), shown), 0) << where << ": " << shown << " opens " << address;
        }
        SetHTMLPanelURLOpener(previous);
        return clicked;
    }

    TEST_F(InfoDialog, EveryLinkThatShowsAnAddressOpensTheAddressItShows)
    {
        info.ProgID = "RS";
        info.HelpTexts = { 806, 807, 808, 809 };
        info.ProgURLRef = "&rf=rshwen210503";
        info.ShowInfoDialog(5000);
        for (LanguageId language = 0; language <= 13; ++language) {
            SetSprLanguage(language);
            info.SetLanguage(language);
            int clicked = 0;
            // The options panel's help lines, made links as that panel shows them.
            for (const SprId help : { kSprHelpLineBreaks, kSprHelpUnicodeFileFormats }) {
                THTMLPanel panel;
                panel.AutoCreateLinks = true;
                panel.URLAppendix = "&rf=rswwen210503";
                panel.URLAppendixForURLPart = "kovaldtsoft";
                panel.SetHTML(SprText(help));
                clicked += ClickEveryShownAddress(panel, "help line " + std::to_string(help));
            }
            // The pages of the window: the address of the program's page (809) and of the question portal.
            for (int page = 5000; page <= 5005; ++page)
                if (auto* panel = Named<THTMLPanel>(QStringLiteral("hp%1").arg(page)))
                    clicked += ClickEveryShownAddress(*panel, "page " + std::to_string(page));
            EXPECT_GE(clicked, 3) << "language " << language;
        }
    }

    TEST_F(InfoDialog, AWheelNotchOverAPageScrollsItsAreaBy120Pixels)
    {
        info.ShowInfoDialog(5000);
        info.Window()->resize(660, 550);
        auto* panel = Named<THTMLPanel>(QStringLiteral("hp5000"));
        auto* area = info.Window()->findChild<QScrollArea*>(QStringLiteral("sb5000"));
        // A long page, so there is room to scroll.
        panel->SetHTML(std::string(40, 'x') + std::string(60 * 20, ' ') + "<p>" + [] {
            std::string lines;
            for (int i = 0; i < 80; ++i)
                lines += "line<br>";
            return lines;
        }());
        QApplication::processEvents();
        ASSERT_GT(area->verticalScrollBar()->maximum(), 240);
        area->verticalScrollBar()->setValue(200);
        QWheelEvent notchDown(QPointF(10, 10), panel->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(panel, &notchDown);
        EXPECT_EQ(area->verticalScrollBar()->value(), 320);
    }

    // In the Arabic window every address a page shows reads as it is written: its trailing "/" at
    // its right end, as in every other language.
    TEST_F(InfoDialog, AddressesReadAsWrittenInArabic)
    {
        SetSprLanguage(kLanguageIdAR);
        info.SetLanguage(kLanguageIdAR);
        info.ShowInfoDialog(5000);
        int found = 0;
        for (int page = 5000; page <= 5001; ++page) {
            auto* panel = Named<THTMLPanel>(QStringLiteral("hp%1").arg(page));
            ASSERT_NE(panel, nullptr);
            panel->resize(700, panel->height());
            panel->LayoutText(true);
            ASSERT_EQ(panel->layoutDirection(), Qt::RightToLeft);
            TTextRecorder recorder(panel->width(), std::max(panel->height(), 1));
            panel->render(&recorder);
            const std::regex link("<a=[^>]*>([^<]*)</a>");
            const std::string markup = panel->HTML();
            for (std::sregex_iterator it(markup.begin(), markup.end(), link), end; it != end; ++it) {
                const QString shown
                    = QString::fromStdString((*it)[1].str()).remove(QChar(0x2066)).remove(QChar(0x2069));
                if (!shown.contains(QLatin1String("://")))
                    continue;
                ++found;
                const QString written = TTextRecorder::AsWritten(shown, panel->font());
                bool drawn = false;
                for (const TDrawnRun& run : recorder.Runs())
                    drawn = drawn
                        || recorder.VisualText(QRectF(0, run.Box.bottom() - 1.5, panel->width(), 1)).contains(written);
                EXPECT_TRUE(drawn) << shown.toStdString();
            }
        }
        EXPECT_GE(found, 2);
        SaveScreenshot(*info.Window(), "infodialog_addresses_ar");
    }

    TEST_F(InfoDialog, Screenshots)
    {
        // Start-up reads the language and the start profile from the user's folder: an empty one here.
        TTempFolder config("rs-info");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path().string()));
        qputenv("LANG", "C");
        TKVTProgObj program(nullptr);
        ApplyProgramIdentity(program);
        program.SplashScreenAutoShow = false;
        program.SetInfoHelpTexts(int64_t(7), int64_t(8), int64_t(9), int64_t(10));
        ASSERT_TRUE(program.StartProgram(TStrArray {}));
        TInfoDialogObj& programInfo = program.InfoDialog();
        struct TShot
        {
            LanguageId language;
            int page;
            const char* name;
        };
        const TShot shots[] = {
            { kLanguageIdEN, 5000, "infodialog_5000_en" },
            { kLanguageIdEN, 5002, "infodialog_5002_en" },
            { kLanguageIdEN, 5005, "infodialog_5005_en" },
            { kLanguageIdDE, 5000, "infodialog_5000_de" },
            { kLanguageIdAR, 5000, "infodialog_5000_ar" },
        };
        for (const TShot& shot : shots) {
            program.SetProgLanguage(shot.language);
            programInfo.ShowInfoDialog(shot.page);
            QDialog* window = programInfo.Window();
            ASSERT_TRUE(window);
            EXPECT_EQ(window->layoutDirection() == Qt::RightToLeft, IsRightToLeftLanguage(shot.language));
            SaveScreenshot(*window, shot.name);
        }
        programInfo.Window()->close();
        program.SetProgLanguage(kLanguageIdEN);
    }

} // namespace
} // namespace rs
