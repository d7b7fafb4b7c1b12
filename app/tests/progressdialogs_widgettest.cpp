// Tests of the progress windows: the throttled refresh on a clock the test steps by hand, the status
// count and bar, the search's plain count, path shortening, Cancel arriving inside a refresh, the
// overwrite question answered through a recording dialog service, the language layer, and
// screenshots in three languages and on a dark palette.
#include "app/KVLProgressDialogs.h"
#include "app/KVLProgressDialogsSpr.h"
#include "app/tests/OnScreenService.h"
#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/DrawnText.h"
#include "foundation/KVLGraphics.h"
#include "localisation/SprResGlobal.h"
#include "platform/DialogService.h"
#include "platform/Utf8.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;

    // Answers every dialog with what the test says and keeps the requests.
    class TAnsweringService : public TDialogService
    {
    public:
        std::function<TDialogAnswer(const TDialogRequest&)> Answer;
        std::vector<TDialogRequest> Requests;

        TDialogAnswer Show(const TDialogRequest& request, const std::function<TDialogAnswer()>&) override
        {
            Requests.push_back(request);
            return Answer ? Answer(request) : TDialogAnswer {};
        }
    };

    // A clock that moves only when the test moves it.
    struct TManualClock
    {
        uint32_t Now = 100000;
        TProgressTickClock Clock()
        {
            return [this] { return Now; };
        }
    };

    QLabel* Value(TBaseProgressDialogObj& dialog, const char* row)
    {
        return dialog.Window()->findChild<QLabel*>(QStringLiteral("value_") + QString::fromLatin1(row));
    }

    // A label's text without the isolate that keeps a name in its order.
    QString Bare(QString text) { return text.remove(QChar(0x2066)).remove(QChar(0x2069)); }
    std::string Text(QLabel* label) { return label ? Bare(label->text()).toStdString() : std::string("<no row>"); }

    // What a label draws, read from the left as the eye reads it.
    std::string Drawn(QLabel* label)
    {
        TTextRecorder recorder(label->width(), label->height());
        label->render(&recorder);
        return recorder.VisualText(QRectF(label->rect())).toStdString();
    }
    std::string AsWritten(const std::string& text, const QFont& font)
    {
        return TTextRecorder::AsWritten(QString::fromStdString(text), font).toStdString();
    }

    class ProgressDialogs : public ::testing::Test
    {
    protected:
        void SetUp() override { SetSprLanguage(kLanguageIdEN); }
        TManualClock clock;
    };

    TEST(ShortenPathToWidth, KeepsRootAndFileNameAndDropsLeadingFolders)
    {
        // One pixel per byte makes the widths plain to read.
        const auto bytes = [](const std::string& text) { return int(text.size()); };
        struct TCase
        {
            const char* name;
            const char* path;
            int width;
            const char* expected;
        };
        const TCase cases[] = {
            { "fits", "/home/u/report.txt", 18, "/home/u/report.txt" },
            { "one folder dropped", "/home/u/texts/report.txt", 23, "/.../u/texts/report.txt" },
            { "all but the last folder dropped", "/home/u/texts/report.txt", 21, "/.../texts/report.txt" },
            { "only root and name", "/home/u/texts/report.txt", 10, "/.../report.txt" },
            { "relative path has no root", "aaaa/bbbb/cccc/report.txt", 20, ".../cccc/report.txt" },
            { "bare name stays", "report.txt", 3, "report.txt" },
            { "file in the root", "/report.txt", 3, "/report.txt" },
        };
        for (const TCase& c : cases)
            EXPECT_EQ(ShortenPathToWidth(c.path, c.width, bytes), c.expected) << c.name;
    }

    TEST_F(ProgressDialogs, TenQuickFileChangesRefreshOnceAndCountTen)
    {
        TFileProcessProgressObj dialog(nullptr, false, 20);
        dialog.SetTickClock(clock.Clock());
        dialog.Show();
        for (int i = 1; i <= 10; ++i) {
            dialog.SetCurrentFile("/t/file" + std::to_string(i) + ".txt");
            clock.Now += 19; // ten changes within 190 ms
        }
        EXPECT_EQ(dialog.CurrentFileNumber(), 10);
        // Only the first change reached the window.
        EXPECT_EQ(Text(Value(dialog, "status")), "1 / 20");
        EXPECT_EQ(Text(Value(dialog, "currentfile")), "/t/file1.txt");
        // 200 ms after the one refresh the window catches up.
        clock.Now = 100000 + 200;
        dialog.RefreshGUI();
        EXPECT_EQ(Text(Value(dialog, "status")), "10 / 20");
        EXPECT_EQ(Text(Value(dialog, "currentfile")), "/t/file10.txt");
    }

    TEST_F(ProgressDialogs, CountReadsOneOfThreeToThreeOfThreeWithTheBarAtThree)
    {
        TFileProcessProgressObj dialog(nullptr, true, 3);
        dialog.SetTickClock(clock.Clock());
        dialog.Show();
        auto* bar = dialog.Window()->findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->maximum(), 3);
        const char* expected[] = { "1 / 3", "2 / 3", "3 / 3" };
        for (int i = 0; i < 3; ++i) {
            clock.Now += 200;
            dialog.SetCurrentAndTargetFile("/s/" + std::to_string(i) + ".txt", "/t/" + std::to_string(i) + ".txt");
            EXPECT_EQ(Text(Value(dialog, "status")), expected[i]);
            EXPECT_EQ(bar->value(), i + 1);
        }
        EXPECT_EQ(Text(Value(dialog, "targetfile")), "/t/2.txt");
        // With a target row the current file is captioned as the source.
        EXPECT_EQ(dialog.Window()->findChild<QLabel*>("caption_currentfile")->text().toStdString(), "Source File:");
    }

    TEST_F(ProgressDialogs, SearchShowsPlainCountAndNoBar)
    {
        TFileSearchProgressObj dialog(nullptr);
        dialog.SetTickClock(clock.Clock());
        dialog.Show();
        EXPECT_EQ(dialog.Window()->findChild<QProgressBar*>(), nullptr);
        EXPECT_EQ(Value(dialog, "targetfile"), nullptr);
        for (int i = 0; i < 3; ++i)
            dialog.SetCurrentFile("/x/" + std::to_string(i));
        dialog.SetCurrentFolder("/x");
        dialog.SetSearchedFiles(7);
        dialog.SetSearchedFolders(2);
        clock.Now += 200;
        dialog.RefreshGUI();
        EXPECT_EQ(Text(Value(dialog, "status")), "3");
        EXPECT_EQ(Text(Value(dialog, "searchedfiles")), "7");
        EXPECT_EQ(Text(Value(dialog, "searchedfolders")), "2");
        EXPECT_EQ(Text(Value(dialog, "currentfolder")), "/x");
        EXPECT_EQ(dialog.Window()->findChild<QLabel*>("caption_status")->text().toStdString(), "Found:");
    }

    TEST_F(ProgressDialogs, WrappedCounterStillRefreshes)
    {
        TFileSearchProgressObj dialog(nullptr);
        clock.Now = 0xFFFFFF00u;
        dialog.SetTickClock(clock.Clock());
        dialog.Show();
        dialog.SetSearchedFiles(1);
        clock.Now = 5; // the 32-bit counter wrapped
        dialog.SetSearchedFiles(2);
        EXPECT_EQ(Text(Value(dialog, "searchedfiles")), "2");
    }

    TEST_F(ProgressDialogs, LongPathKeepsRootAndFileName)
    {
        TFileProcessProgressObj dialog(nullptr, false, 1);
        dialog.SetTickClock(clock.Clock());
        dialog.Show();
        std::string path;
        for (int i = 0; i < 40; ++i)
            path += "/a-rather-long-folder-name-" + std::to_string(i);
        path += "/the-file.txt";
        dialog.SetCurrentFile(path);
        const std::string shown = Text(Value(dialog, "currentfile"));
        EXPECT_TRUE(shown.starts_with("/...")) << shown;
        EXPECT_TRUE(shown.ends_with("/the-file.txt")) << shown;
        EXPECT_LT(shown.size(), path.size());
    }

    TEST_F(ProgressDialogs, WindowIsModelessOnTopWithoutCloseButtonAndWide)
    {
        TFileProcessProgressObj dialog(nullptr, false, 3);
        dialog.Show();
        QDialog* window = dialog.Window();
        EXPECT_FALSE(window->isModal());
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_GE(window->width(), 700);
    }

    TEST_F(ProgressDialogs, EscapeAndCloseDoNotHideTheRunningWindow)
    {
        TFileProcessProgressObj dialog(nullptr, false, 5);
        dialog.Show();
        QTest::keyClick(dialog.Window(), Qt::Key_Escape);
        EXPECT_FALSE(dialog.Window()->close());
        EXPECT_TRUE(dialog.Window()->isVisible());
        EXPECT_FALSE(dialog.Canceled);
    }

    TEST_F(ProgressDialogs, CancelClickArrivesInsideARefreshOnly)
    {
        TFileProcessProgressObj dialog(nullptr, false, 5);
        dialog.SetTickClock(clock.Clock());
        dialog.Show();
        dialog.RefreshGUI();
        auto* cancel = dialog.Window()->findChild<QPushButton*>("bt_cancel");
        ASSERT_NE(cancel, nullptr);
        // A click waiting in the event queue, as a user's would while files are converted.
        QMetaObject::invokeMethod(cancel, &QPushButton::click, Qt::QueuedConnection);
        // Within the interval no events run, so the run goes on.
        clock.Now += 199;
        dialog.SetCurrentFile("/a");
        EXPECT_FALSE(dialog.Canceled);
        // The next refresh lets the click through.
        clock.Now += 1;
        dialog.SetCurrentFile("/b");
        EXPECT_TRUE(dialog.Canceled);
    }

    struct TAskCase
    {
        const char* name;
        int32_t modalResult;
        bool checked;
        bool expectedOverwrite;
        bool expectedCanceled;
        // What a second question in the same run answers, or -1 when it asks again.
        int secondAnswer;
        bool windowShownAfter;
    };

    TEST_F(ProgressDialogs, AskOverwriteFollowsTheAnswer)
    {
        const TAskCase cases[] = {
            { "Yes", mrYes, false, true, false, -1, true },
            { "Yes with the box", mrYes, true, true, false, 1, true },
            { "No", mrNo, false, false, false, -1, true },
            { "No with the box", mrNo, true, false, false, 0, true },
            { "Yes to all", 10, false, true, false, 1, true },
            { "No to all", 9, false, false, false, 0, true },
            { "Cancel", mrCancel, false, false, true, -1, false },
            { "window closed otherwise", mrNone, false, false, false, -1, true },
        };
        for (const TAskCase& c : cases) {
            TAnsweringService service;
            TScopedDialogService scoped(service);
            service.Answer = [&c](const TDialogRequest&) {
                TDialogAnswer answer;
                answer.ModalResult = c.modalResult;
                answer.Checked = c.checked;
                return answer;
            };
            TFileProcessProgressObj dialog(nullptr, true, 2);
            dialog.SetTickClock(clock.Clock());
            dialog.Show();
            dialog.SetCurrentAndTargetFile("/s/a.txt", "/t/a.txt");
            EXPECT_EQ(dialog.AskOverwrite(), c.expectedOverwrite) << c.name;
            EXPECT_EQ(dialog.Canceled, c.expectedCanceled) << c.name;
            EXPECT_EQ(dialog.Window()->isVisible(), c.windowShownAfter) << c.name;
            // The progress view is back: caption, hidden question parts, Cancel at the left.
            EXPECT_EQ(dialog.Window()->windowTitle().toStdString(), "Caption") << c.name;
            EXPECT_TRUE(dialog.Window()->findChild<QCheckBox*>("cb_remember")->isHidden()) << c.name;
            EXPECT_TRUE(dialog.Window()->findChild<QPushButton*>("bt_yes")->isHidden()) << c.name;

            service.Answer = [](const TDialogRequest&) { return TDialogAnswer { mrNo, {}, {}, false }; };
            const size_t asked = service.Requests.size();
            const bool second = dialog.AskOverwrite();
            if (c.secondAnswer < 0) {
                EXPECT_EQ(service.Requests.size(), asked + 1) << c.name;
            } else {
                EXPECT_EQ(service.Requests.size(), asked) << c.name << ": a remembered decision asks nothing";
                EXPECT_EQ(second, c.secondAnswer == 1) << c.name;
            }
        }
    }

    TEST_F(ProgressDialogs, QuestionNamesTheFileAndOnlyItsFolder)
    {
        TAnsweringService service;
        TScopedDialogService scoped(service);
        std::string shownDescription;
        TFileProcessProgressObj dialog(nullptr, true, 1);
        dialog.StrQuestionDesc = "X=<X>; Y=<Y>; again <X>";
        service.Answer = [&](const TDialogRequest&) {
            // The window as the user would see it while the question is open.
            shownDescription
                = Bare(dialog.Window()->findChild<QLabel*>("la_question_description")->text()).toStdString();
            return TDialogAnswer { mrNo, {}, {}, false };
        };
        dialog.SetCurrentAndTargetFile("/home/u/Texts/Report.txt", "/home/u/Texts/Report.txt");
        (void)dialog.AskOverwrite();
        ASSERT_EQ(service.Requests.size(), 1u);
        EXPECT_EQ(shownDescription, "X=Report.txt; Y=Texts; again Report.txt");
        EXPECT_EQ(service.Requests[0].Caption, "File already exists");
        EXPECT_EQ(service.Requests[0].CheckBoxCaption, "Remember decision for further conflicts");

        // A translation may name the folder first, and a file name that looks like a placeholder
        // stays the file name.
        dialog.StrQuestionDesc = "Y=<Y>; X=<X>";
        dialog.SetCurrentAndTargetFile("/home/u/<X>/<Y>.txt", "/home/u/<X>/<Y>.txt");
        (void)dialog.AskOverwrite();
        ASSERT_EQ(service.Requests.size(), 2u);
        EXPECT_EQ(shownDescription, "Y=<X>; X=<Y>.txt");
    }

    // Seven files whose results are there already, each question answered in turn by keyboard or
    // mouse: every question is a window on screen, exposed and active, that names its own file,
    // however recently the progress view was refreshed.
    TEST_F(ProgressDialogs, SevenQuestionsInTurnAreEachShownExposedAndNameTheirOwnFile)
    {
        TFileProcessProgressObj dialog(nullptr, true, 7);
        dialog.SetTickClock(clock.Clock()); // the clock stands: no refresh after the first
        dialog.Show();
        TOnScreenService service(mrNo);
        TScopedDialogService scoped(service);
        int asked = 0;
        std::string source;
        std::string target;
        service.Check = [&](QDialog& window) {
            ++asked;
            EXPECT_EQ(&window, dialog.Window());
            EXPECT_TRUE(window.isVisible());
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window)) << asked;
            QTRY_VERIFY(window.isActiveWindow());
            EXPECT_EQ(QApplication::focusWidget(), window.findChild<QPushButton*>("bt_yes")) << asked;
            EXPECT_EQ(Text(Value(dialog, "currentfile")), source) << asked;
            EXPECT_EQ(Text(Value(dialog, "targetfile")), target) << asked;
            EXPECT_EQ(Text(Value(dialog, "status")), std::to_string(asked) + " / 7");
            // Escape, the No button and a click, in turn.
            if (asked % 3 == 0)
                QTest::keyClick(&window, Qt::Key_Escape);
            else if (asked % 3 == 1)
                QTest::keyClick(window.findChild<QPushButton*>("bt_no"), Qt::Key_Space);
            else
                QTest::mouseClick(window.findChild<QPushButton*>("bt_no"), Qt::LeftButton);
            EXPECT_FALSE(window.isVisible()) << asked;
        };
        for (int i = 1; i <= 7; ++i) {
            source = "/in/file" + std::to_string(i) + ".txt";
            target = "/out/file" + std::to_string(i) + ".txt";
            dialog.SetCurrentAndTargetFile(source, target);
            EXPECT_FALSE(dialog.AskOverwrite()) << i;
            EXPECT_TRUE(dialog.Window()->isVisible()) << i;
        }
        EXPECT_EQ(asked, 7);
        EXPECT_FALSE(dialog.Canceled);
    }

    // Names in the question read as they are written in every language: Arabic and Latin mixed in a
    // right-to-left window keep their order, and a name holding a right-to-left override shows the
    // override written out instead of turning the name, and the sentence after it, backwards.
    TEST_F(ProgressDialogs, NamesInTheQuestionReadAsWrittenInArabic)
    {
        const std::string mixed = "/data/rtl/abc_123_\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a.txt";
        const std::string overridden = "/data/x/bidi\xe2\x80\xaetxt.exe";
        for (const TScreenshotLanguage& language : { kScreenshotLanguages[0], kScreenshotLanguages[2] }) {
            SCOPED_TRACE(language.Suffix);
            SetSprLanguage(language.Language);
            QApplication::setLayoutDirection(language.Direction);
            for (const std::string& name : { mixed, overridden }) {
                TFileProcessProgressObjSpr dialog(nullptr, true, 2, language.Language);
                dialog.SetTickClock(clock.Clock());
                dialog.Show();
                dialog.SetCurrentAndTargetFile("/in/source.txt", name);
                TOnScreenService service(mrNo);
                TScopedDialogService scoped(service);
                service.Check = [&](QDialog& window) {
                    auto* target = window.findChild<QLabel*>("value_targetfile");
                    auto* description = window.findChild<QLabel*>("la_question_description");
                    EXPECT_EQ(Drawn(target), AsWritten(EscapeControlCharacters(name), target->font()));
                    // The description's names: the file and its folder, each drawn as written.
                    const std::string drawn = Drawn(description);
                    const size_t slash = name.rfind('/');
                    for (const std::string& part : { name.substr(slash + 1), std::string("rtl") }) {
                        if (name.find("/" + part) == std::string::npos)
                            continue;
                        EXPECT_NE(drawn.find(AsWritten(EscapeControlCharacters(part), description->font())),
                            std::string::npos)
                            << drawn;
                    }
                    if (name == overridden)
                        SaveScreenshot(window, std::string("progress_question_names_") + language.Suffix);
                };
                (void)dialog.AskOverwrite();
            }
        }
        QApplication::setLayoutDirection(Qt::LeftToRight);
        SetSprLanguage(kLanguageIdEN);
    }

    // The question about a name of 240 characters stays within its screen in every language, with
    // Yes, No and Cancel in sight: the name breaks across the description's lines and shows whole.
    TEST_F(ProgressDialogs, AQuestionAboutALongNameStaysWithinItsScreen)
    {
        const std::string name = std::string(228, 'n') + "\xe2\x80\xaetxt.exe";
        // French besides: its explanation names the button as its question shows it.
        for (const TScreenshotLanguage& language : { kScreenshotLanguages[0], kScreenshotLanguages[1],
                 kScreenshotLanguages[2], TScreenshotLanguage { kLanguageIdFR, "fr", Qt::LeftToRight } }) {
            SCOPED_TRACE(language.Suffix);
            SetSprLanguage(language.Language);
            QApplication::setLayoutDirection(language.Direction);
            TFileProcessProgressObjSpr dialog(nullptr, true, 2, language.Language);
            dialog.SetTickClock(clock.Clock());
            dialog.Show();
            dialog.SetCurrentAndTargetFile("/in/source.txt", "/out/folder/" + name);
            TOnScreenService service(mrNo);
            TScopedDialogService scoped(service);
            service.Check = [&](QDialog& window) {
                const QRect room = window.screen()->availableGeometry();
                ASSERT_GT(QFontMetrics(window.font()).horizontalAdvance(QString::fromStdString(name)), room.width());
                EXPECT_TRUE(room.contains(window.frameGeometry()));
                for (const char* button : { "bt_yes", "bt_no", "bt_cancel" }) {
                    auto* shown = window.findChild<QPushButton*>(button);
                    ASSERT_NE(shown, nullptr);
                    EXPECT_TRUE(shown->isVisible()) << button;
                    EXPECT_TRUE(window.rect().contains(QRect(shown->mapTo(&window, QPoint()), shown->size())))
                        << button;
                }
                auto* description = window.findChild<QLabel*>("la_question_description");
                ASSERT_NE(description, nullptr);
                EXPECT_TRUE(description->text().contains(QString::fromStdString(ShownName(name))));
                auto* yes = window.findChild<QPushButton*>("bt_yes");
                EXPECT_TRUE(description->text().contains(u'"' + yes->text().remove(u'&') + u'"')) << Text(description);
                EXPECT_GE(description->height(), description->heightForWidth(description->width()));
                // The target's row cuts the name at its end; its tip shows the whole path.
                QLabel* target = Value(dialog, "targetfile");
                ASSERT_NE(target, nullptr);
                EXPECT_TRUE(Bare(target->text()).endsWith(QChar(0x2026))) << Text(target);
                EXPECT_EQ(Bare(target->toolTip()).remove(QLatin1Char('\n')).toStdString(),
                    EscapeControlCharacters("/out/folder/" + name));
                SaveScreenshot(window, std::string("progress_question_long_name_") + language.Suffix);
            };
            (void)dialog.AskOverwrite();
        }
        QApplication::setLayoutDirection(Qt::LeftToRight);
        SetSprLanguage(kLanguageIdEN);
    }

    TEST_F(ProgressDialogs, LanguageLayerTakesTableTextsAndTheDescriptionByLanguage)
    {
        SetSprLanguage(kLanguageIdEN);
        TFileProcessProgressObjSpr english(nullptr, true, 3, kLanguageIdEN);
        EXPECT_EQ(english.StrCaption, Spr(456));
        EXPECT_EQ(english.StrStatus, Spr(199) + ":");
        EXPECT_EQ(english.StrYesToAll, Spr(152));
        EXPECT_NE(english.StrQuestionDesc.find("already exists in the folder \"<Y>\""), std::string::npos);
        SetSprLanguage(kLanguageIdDE);
        TFileProcessProgressObjSpr german(nullptr, true, 3, kLanguageIdDE);
        EXPECT_NE(german.StrQuestionDesc.find("existiert bereits im Ordner \"<Y>\""), std::string::npos);
        EXPECT_NE(german.StrQuestionDesc.find("\"" + german.StrYes + "\""), std::string::npos);
        // Each language's explanation names the button by the caption the question shows, never an
        // English "Yes" that a French or Arabic question does not show.
        EXPECT_NE(english.StrQuestionDesc.find("please click \"Yes\""), std::string::npos);
        for (const LanguageId language : { kLanguageIdAR, kLanguageIdFR, kLanguageIdES, kLanguageIdRU, kLanguageIdPL,
                 kLanguageIdZHSIMP, kLanguageIdIT, kLanguageIdJA }) {
            SCOPED_TRACE(language);
            SetSprLanguage(language);
            TFileProcessProgressObjSpr other(nullptr, true, 3, language);
            EXPECT_NE(other.StrYes, "Yes");
            EXPECT_NE(other.StrQuestionDesc.find("\"" + other.StrYes + "\""), std::string::npos);
            EXPECT_EQ(other.StrQuestionDesc.find("\"Yes\""), std::string::npos);
            EXPECT_NE(other.StrQuestionDesc.find("<X>"), std::string::npos);
            EXPECT_NE(other.StrQuestionDesc.find("<Y>"), std::string::npos);
        }
        SetSprLanguage(kLanguageIdEN);
    }

    // The pixels where the bar's text stands out: the bar drawn with its text against the same bar
    // drawn without it, counting only clear changes (a text drawn in the colour of what lies under it
    // changes nothing).
    int ClearTextPixels(QProgressBar& bar)
    {
        bar.setTextVisible(false);
        const QImage plain = Render(bar);
        bar.setTextVisible(true);
        const QImage withText = Render(bar);
        int count = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                const QColor a = plain.pixelColor(x, y);
                const QColor b = withText.pixelColor(x, y);
                count += std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                             std::abs(a.blue() - b.blue()) })
                    > 80;
            }
        return count;
    }

    // The bar's percentage is drawn whole at every stage in both reading directions: right to left
    // the chunk grows from the right, and the text over it and beside it stands out as much as the
    // same text does left to right (it once took the chunk's colour where no chunk was, and vanished
    // below half).
    TEST_F(ProgressDialogs, TheBarsTextIsDrawnWholeAtEveryStageInBothDirections)
    {
        struct TCase
        {
            int done;
            int count;
        };
        std::vector<TCase> cases;
        for (int done = 0; done <= 10; ++done)
            cases.push_back({ done, 10 });
        cases.push_back({ 5, 20 });
        cases.push_back({ 150, 3000 });
        for (const TScreenshotLanguage& language : { kScreenshotLanguages[0], kScreenshotLanguages[2] }) {
            SetSprLanguage(language.Language);
            QApplication::setLayoutDirection(language.Direction);
            for (const TCase& c : cases) {
                SCOPED_TRACE(
                    std::string(language.Suffix) + " " + std::to_string(c.done) + "/" + std::to_string(c.count));
                TFileProcessProgressObjSpr dialog(nullptr, false, c.count, language.Language);
                dialog.SetTickClock(clock.Clock());
                dialog.Show();
                auto* bar = dialog.Window()->findChild<QProgressBar*>();
                ASSERT_NE(bar, nullptr);
                ASSERT_EQ(bar->layoutDirection(), language.Direction);
                bar->setValue(c.done);
                const int drawn = ClearTextPixels(*bar);
                bar->setLayoutDirection(Qt::LeftToRight);
                const int leftToRight = ClearTextPixels(*bar);
                ASSERT_GT(leftToRight, 20);
                EXPECT_GE(drawn * 10, leftToRight * 9) << drawn << " of " << leftToRight;
            }
        }
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // The text over the chunk takes the chunk's text colour and the text beside it the window's: with
    // a palette whose chunk has the window's text colour and whose chunk text has the groove's, either
    // colour on the wrong side leaves that side's half of "50%" unseen.
    TEST_F(ProgressDialogs, TheBarsTextTakesTheChunksColourOnlyOverTheChunk)
    {
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
            TFileProcessProgressObjSpr dialog(nullptr, false, 10, kLanguageIdEN);
            dialog.SetTickClock(clock.Clock());
            dialog.Show();
            auto* bar = dialog.Window()->findChild<QProgressBar*>();
            ASSERT_NE(bar, nullptr);
            bar->setLayoutDirection(direction);
            QPalette palette = bar->palette();
            const QColor dark(0, 0, 150);
            for (const QPalette::ColorRole role : { QPalette::Text, QPalette::WindowText, QPalette::Highlight })
                palette.setColor(role, dark);
            for (const QPalette::ColorRole role :
                { QPalette::HighlightedText, QPalette::Base, QPalette::Window, QPalette::Button })
                palette.setColor(role, Qt::white);
            bar->setPalette(palette);
            bar->setValue(5);
            bar->setTextVisible(false);
            const QImage plain = Render(*bar);
            bar->setTextVisible(true);
            const QImage withText = Render(*bar);
            // The clear changes the text makes on the chunk's side and on the other, a few pixels
            // away from where the chunk ends.
            const int middle = plain.width() / 2;
            int overChunk = 0;
            int besideChunk = 0;
            for (int y = 0; y < plain.height(); ++y)
                for (int x = 0; x < plain.width(); ++x) {
                    const QColor a = plain.pixelColor(x, y);
                    const QColor b = withText.pixelColor(x, y);
                    const bool clear = std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                           std::abs(a.blue() - b.blue()) })
                        > 80;
                    if (!clear || std::abs(x - middle) < 3)
                        continue;
                    const bool chunkSide = (x < middle) == (direction == Qt::LeftToRight);
                    ++(chunkSide ? overChunk : besideChunk);
                }
            EXPECT_GT(overChunk, 10);
            EXPECT_GT(besideChunk, 10);
        }
    }

    TEST_F(ProgressDialogs, ScreenshotsAtTwoOfThreeAndAskingInEachLanguage)
    {
        for (const TScreenshotLanguage& language : kScreenshotLanguages) {
            SetSprLanguage(language.Language);
            QApplication::setLayoutDirection(language.Direction);
            TFileProcessProgressObjSpr dialog(nullptr, true, 3, language.Language);
            dialog.SetTickClock(clock.Clock());
            dialog.Show();
            dialog.SetCurrentAndTargetFile("/home/user/Documents/Reports/2024/first.txt", "/home/user/out/first.txt");
            clock.Now += 200;
            dialog.SetCurrentAndTargetFile("/home/user/Documents/Reports/2024/second report with a longer name.txt",
                "/home/user/Documents/Converted/second report with a longer name.txt");
            SaveScreenshot(*dialog.Window(), std::string("progress_2of3_") + language.Suffix);
            // The bar's text below and at half, where the chunk covers none or half of it.
            for (const int done : { 1, 5 }) {
                TFileProcessProgressObjSpr tenth(nullptr, false, 10, language.Language);
                tenth.SetTickClock(clock.Clock());
                tenth.Show();
                tenth.Window()->findChild<QProgressBar*>()->setValue(done);
                SaveScreenshot(*tenth.Window(), "progress_" + std::to_string(done) + "of10_" + language.Suffix);
            }
            if (language.Language == kLanguageIdEN) {
                dialog.Window()->setPalette(DarkPalette());
                SaveScreenshot(*dialog.Window(), "progress_2of3_dark");
                dialog.Window()->setPalette(QPalette());
            }

            TAnsweringService service;
            TScopedDialogService scoped(service);
            service.Answer = [&](const TDialogRequest&) {
                SaveScreenshot(*dialog.Window(), std::string("progress_overwrite_") + language.Suffix);
                if (language.Language == kLanguageIdEN) {
                    const QPalette light = dialog.Window()->palette();
                    dialog.Window()->setPalette(DarkPalette());
                    SaveScreenshot(*dialog.Window(), "progress_overwrite_dark");
                    dialog.Window()->setPalette(light);
                }
                return TDialogAnswer { mrNo, {}, {}, false };
            };
            (void)dialog.AskOverwrite();
            EXPECT_EQ(service.Requests.size(), 1u);
        }
        QApplication::setLayoutDirection(Qt::LeftToRight);
        SetSprLanguage(kLanguageIdEN);
    }

} // namespace
} // namespace rs
