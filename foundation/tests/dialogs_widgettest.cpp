// The dialogs built in code, shown for real under the offscreen platform: each test answers the
// dialog from inside its modal loop (a zero-delay timer fires once exec() runs), checks the layout
// and the answer, and saves a screenshot of the dialog into <build>/screenshots/ for a person to
// look at.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <functional>

#include "foundation/KVLDialogs.h"
#include "foundation/KVLFileChooser.h"
#include "foundation/KVLGraphics.h"
#include "foundation/tests/ButtonContent.h"
#include "platform/Utf8.h"
#include "testsupport/TypedBoxes.h"

using namespace rs;

namespace {

// Runs the action on the dialog that the next exec() shows. A dialog the action leaves open is
// closed, so a failing test never blocks.
void OnNextDialog(std::function<void(QDialog&)> action, int attempts = 20)
{
    // The lambda copies the action and the count because OnNextDialog returns before the timer
    // fires. A zero-delay timer fires on the first turn of whichever event loop runs next, which
    // is the loop inside the dialog's exec().
    QTimer::singleShot(0, [action, attempts] {
        // activeModalWidget gives the topmost modal widget. qobject_cast yields null when that
        // widget is no QDialog, so that case is handled like no dialog at all.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            // Each retry queues a fresh zero-delay timer, giving the dialog another turn of the
            // event loop to appear. With the default of 20 the check runs on at most 21 turns (20,
            // 19 … 0) before the test fails.
            if (attempts > 0)
                OnNextDialog(action, attempts - 1);
            else
                ADD_FAILURE() << "no dialog appeared";
            // Nothing was found, so the action must not run.
            return;
        }
        // The action runs inside the modal loop and is expected to end it, by a click, a key or
        // done().
        action(*dialog);
        // If the action returned with the dialog still shown, for example after a failed ASSERT
        // inside it, done(mrNone) ends exec(). The call under test then returns instead of waiting
        // forever.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            dialog->done(mrNone);
        }
    });
}

// Writes <build>/screenshots/<name>.png. RS_BUILD_DIR is joined to the literal at compile time.
// mkpath creates any missing folders and also succeeds when they already exist.
void SaveScreenshot(QWidget& dialog, const std::string& name)
{
    const QString folder = QStringLiteral(RS_BUILD_DIR "/screenshots");
    QDir().mkpath(folder);
    // Let pending layout requests settle (a memo places its scroll bar late).
    QApplication::processEvents();
    // grab() renders the widget into a pixmap without a real screen. The result of save() is
    // checked, so an unwritable folder fails the test, with the name attached as the message.
    EXPECT_TRUE(dialog.grab().save(folder + "/" + QString::fromStdString(name) + ".png")) << name;
}

// findChild searches all descendants by object name and returns null when there is none. Several
// tests rely on that null to prove a button is absent.
QPushButton* Button(QDialog& dialog, const char* name) { return dialog.findChild<QPushButton*>(QLatin1String(name)); }

void Click(QDialog& dialog, const char* name)
{
    QPushButton* button = Button(dialog, name);
    // A failed ASSERT returns only from Click itself. The caller carries on, and OnNextDialog then
    // closes the dialog that is still open.
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Measures with the application font, not the dialog's. Widths expected from it hold only while
// the dialog's widgets use that same font.
int TextWidth(const QString& text) { return QFontMetrics(QApplication::font()).horizontalAdvance(text); }

// The right edge of a widget as a distance from the left, as the layout computes it.
int RightOf(const QWidget* widget) { return widget->x() + widget->width(); }

// Every button of the dialog is as wide as the others, holds its caption and glyph in its own font
// and lies wholly inside the dialog's margins.
void ExpectButtonsFit(QDialog& dialog)
{
    // findChildren is recursive, so buttons nested in inner widgets are checked too.
    const auto buttons = dialog.findChildren<QPushButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    for (const QPushButton* button : buttons) {
        SCOPED_TRACE(button->text().toStdString());
        // Comparing every button with the first proves they all share one width.
        EXPECT_EQ(button->width(), buttons.front()->width());
        EXPECT_GE(button->width(), button->sizeHint().width());
        const int glyph = button->icon().isNull() ? 0 : button->iconSize().width();
        // Besides the caption and glyph, at least 16 pixels of room are required. For example, a
        // 30-pixel caption with a 16-pixel icon needs a button at least 62 pixels wide.
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + glyph + 16);
        // A 14-pixel margin is kept on the left and, in the next check, on the right.
        EXPECT_GE(button->x(), 14);
        EXPECT_LE(RightOf(button), dialog.width() - 14);
    }
}

} // namespace

TEST(ShowMessageDialog, ShowsOneOkButtonAtTheRightEdge)
{
    OnNextDialog([](QDialog& dialog) {
        // A short message keeps the 330-pixel width unless the title bar's text needs more; the
        // button sits at the right margin.
        const int width = std::max(330, DialogWidthForTitle(dialog.windowTitle(), dialog.font()));
        // The title is measured with the dialog's own font. A long title can therefore make the
        // box wider than 330 even when the message is short.
        EXPECT_EQ(dialog.width(), width);
        EXPECT_EQ(dialog.windowTitle(), "Information");
        QPushButton* ok = Button(dialog, "bt_ok");
        ASSERT_NE(ok, nullptr);
        // The right margin is 14 pixels, the same as in ExpectButtonsFit.
        EXPECT_EQ(RightOf(ok), width - 14);
        // A single OK button is as wide as its caption plus 40. For example, if "OK" measures 20
        // pixels, the button is 60.
        EXPECT_EQ(ok->width(), TextWidth("OK") + 40);
        EXPECT_EQ(ok->height(), 27);
        EXPECT_FALSE(ok->icon().isNull());
        // The message is passed with "\r\n" but the label holds a plain "\n", so the dialog turns
        // CRLF into LF before showing it.
        EXPECT_EQ(dialog.findChild<QLabel*>("la_message")->text(), "The files were converted.\nAll of them.");
        SaveScreenshot(dialog, "message_dialog");
        // A box whose only answer is OK closes with Escape too.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    });
    // ShowMessageDialog blocks in exec() until the queued action has answered.
    ShowMessageDialog("Information", "The files were converted.\r\nAll of them.", "OK");
}

TEST(ShowMessageDialog, GrowsWithItsWidestLine)
{
    QString line;
    // Adds W's until the line first reaches 400 pixels, so the line is just over 400. For example,
    // with 406 pixels the expected width below is 456.
    while (TextWidth(line) < 400)
        line += QLatin1Char('W');
    OnNextDialog([&](QDialog& dialog) {
        // The widest line ("short" is narrower) plus 50 sets the width. This is above the
        // 330-pixel floor seen in the previous test.
        EXPECT_EQ(dialog.width(), TextWidth(line) + 50);
        SaveScreenshot(dialog, "message_dialog_wide");
        // The caption is "Close", but the button keeps the object name bt_ok.
        Click(dialog, "bt_ok");
    });
    ShowMessageDialog("Wide", "short\n" + line.toStdString(), "Close");
}

TEST(InputEdit, ReturnsTheTextOrTheAbsentMarker)
{
    struct TCase
    {
        const char* name;
        std::function<void(QDialog&)> answer;
        std::string expected;
    };
    // A confirmed empty text comes back as "", unlike Cancel and Escape, which give AbsentText().
    // An empty answer and no answer therefore stay apart.
    const TCase cases[] = {
        { "typed and confirmed",
            [](QDialog& dialog) {
                QLineEdit* edit = dialog.findChild<QLineEdit*>("ed");
                edit->clear();
                QTest::keyClicks(edit, "profile 1");
                Click(dialog, "bt_ok");
            },
            "profile 1" },
        { "confirmed with Enter", [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Return); }, "start" },
        { "emptied and confirmed",
            [](QDialog& dialog) {
                dialog.findChild<QLineEdit*>("ed")->clear();
                Click(dialog, "bt_ok");
            },
            "" },
        { "Cancel button", [](QDialog& dialog) { Click(dialog, "bt_cancel"); }, AbsentText() },
        { "Escape", [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }, AbsentText() },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing c by reference is sound because InputEdit below does not return until this
        // action has run.
        OnNextDialog([&](QDialog& dialog) {
            // The input dialog's floor is 300 pixels, not the message box's 330.
            const int width = std::max(300, DialogWidthForTitle(dialog.windowTitle(), dialog.font()));
            EXPECT_EQ(dialog.width(), width);
            QLineEdit* edit = dialog.findChild<QLineEdit*>("ed");
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text(), "start");
            EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
            // OK and Cancel share one width, at least 85, and stand 10 pixels apart.
            QPushButton* ok = Button(dialog, "bt_ok");
            QPushButton* cancel = Button(dialog, "bt_cancel");
            ASSERT_TRUE(ok && cancel);
            // Both captions are narrow, so each button sits at the 85-pixel minimum width.
            EXPECT_EQ(ok->width(), 85);
            EXPECT_EQ(cancel->width(), 85);
            EXPECT_EQ(RightOf(cancel), width - 14);
            EXPECT_EQ(cancel->x() - RightOf(ok), 10);
            // The bottom is 27 pixels of button plus a 12-pixel margin, 2 less than the side
            // margins.
            EXPECT_EQ(dialog.height(), ok->y() + 27 + 12);
            // Only one case saves a screenshot, so the file is not overwritten by the others.
            if (std::string(c.name) == "typed and confirmed")
                SaveScreenshot(dialog, "input_edit");
            c.answer(dialog);
        });
        // The default text is "start". The Enter case leaves it untouched and gets it back.
        EXPECT_EQ(InputEdit("Save settings", "Name of the profile:", "OK", "Cancel", "start", false), c.expected);
    }
}

// A button's glyph and caption stand together in the middle, the glyph first in the reading
// direction, with the same room on both sides; right to left the caption once lay against the left
// edge.
TEST(GlyphButtons, KeepTheSameMarginsOnBothSidesInBothDirections)
{
    struct TCase
    {
        const char* name;
        Qt::LayoutDirection direction;
        const char* ok;
        const char* cancel; // empty: a message box with its one button
    };
    const TCase cases[] = {
        { "message box, English", Qt::LeftToRight, "OK", "" },
        { "message box, Arabic", Qt::RightToLeft, "\u0645\u0648\u0627\u0641\u0642", "" },
        { "profile name, English", Qt::LeftToRight, "Save", "Cancel" },
        { "profile name, Arabic", Qt::RightToLeft, "\u062D\u0641\u0638", "\u0625\u0644\u063A\u0627\u0621" },
        { "long captions, German", Qt::LeftToRight, "Speichern", "Abbrechen" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialogs read in the direction of the window they belong to.
        QApplication::setLayoutDirection(c.direction);
        QWidget owner;
        owner.setLayoutDirection(c.direction);
        owner.show();
        // Counts the buttons actually examined. Because missing buttons are skipped, without this
        // count a dialog with no buttons would pass.
        int checked = 0;
        OnNextDialog([&](QDialog& dialog) {
            EXPECT_EQ(dialog.layoutDirection(), c.direction);
            for (const char* name : { "bt_ok", "bt_cancel" }) {
                QPushButton* button = Button(dialog, name);
                if (!button)
                    continue;
                SCOPED_TRACE(name);
                ++checked;
                const rs::testing::TButtonContent content = rs::testing::DrawnButtonContent(*button);
                ASSERT_TRUE(content.Found);
                // The empty room left and right of the drawn glyph and caption may differ by at
                // most 3 pixels.
                EXPECT_LE(std::abs(content.Left - content.Right), 3)
                    << content.Left << " left, " << content.Right << " right";
                // Neither side may fall below 6 pixels, so content pressed against one edge fails
                // even if the sides match.
                EXPECT_GE(std::min(content.Left, content.Right), 6);
                // The glyph centre must have been found (not negative) before its side is
                // compared.
                ASSERT_GE(content.GlyphCentre, 0);
                // In the reading direction the glyph comes first. It lies left of the content
                // centre left to right and right of it right to left.
                if (c.direction == Qt::LeftToRight)
                    EXPECT_LT(content.GlyphCentre, content.ContentCentre);
                else
                    EXPECT_GT(content.GlyphCentre, content.ContentCentre);
            }
            Click(dialog, "bt_ok");
        });
        // An empty Cancel caption picks the one-button message box, and otherwise the two-button
        // input dialog.
        if (std::string(c.cancel).empty())
            ShowMessageDialog("Information", "Done.", c.ok);
        else
            (void)InputEdit("Profile", "Name:", c.ok, c.cancel, "start", false);
        // One button was checked for a message box and two for the input dialog.
        EXPECT_EQ(checked, std::string(c.cancel).empty() ? 1 : 2);
    }
    // Restores the direction so later tests start left to right.
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST(InputEdit, HidesAPassword)
{
    OnNextDialog([](QDialog& dialog) {
        // Passing true as the last argument hides the typed characters.
        EXPECT_EQ(dialog.findChild<QLineEdit*>("ed")->echoMode(), QLineEdit::Password);
        SaveScreenshot(dialog, "input_edit_password");
        Click(dialog, "bt_ok");
    });
    // Confirming without typing returns the default "secret" unchanged.
    EXPECT_EQ(InputEdit("Password", "Enter the password:", "OK", "Cancel", "secret", true), "secret");
}

TEST(InputDialog, WithoutCancelCaptionHasOneButtonAtTheRightEdge)
{
    OnNextDialog([](QDialog& dialog) {
        // With an empty Cancel caption, no Cancel button is created at all.
        EXPECT_EQ(Button(dialog, "bt_cancel"), nullptr);
        QPushButton* ok = Button(dialog, "bt_ok");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->width(), 85);
        EXPECT_EQ(RightOf(ok), dialog.width() - 14);
        SaveScreenshot(dialog, "input_edit_without_cancel");
        // Its only button answers Escape: the dialog closes as with OK.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    });
    // Escape gives back the text ("kept"), not AbsentText(), because the only button is OK.
    EXPECT_EQ(InputEdit("Name", "Name:", "OK", "", "kept", false), "kept");
}

TEST(InputCombo, OffersTheItemsWithTheFirstSelected)
{
    const TStrArray items { "first", "second", "a profile with a rather long name that widens the dialog" };
    // The dialog's width is the widest item plus 80, but never below 300.
    const int expectedWidth = std::max(300, TextWidth(QString::fromStdString(items[2])) + 80);
    OnNextDialog([&](QDialog& dialog) {
        EXPECT_EQ(dialog.width(), expectedWidth);
        QComboBox* combo = dialog.findChild<QComboBox*>("co");
        ASSERT_NE(combo, nullptr);
        // InputCombo offers a fixed list; nothing can be typed.
        EXPECT_FALSE(combo->isEditable());
        EXPECT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->currentText(), "first");
        SaveScreenshot(dialog, "input_combo");
        Click(dialog, "bt_ok");
    });
    // With an empty default the first item is selected and returned.
    EXPECT_EQ(InputCombo("Load settings", "Choose a profile:", "Load", "Cancel", "", items), "first");

    OnNextDialog([](QDialog& dialog) {
        dialog.findChild<QComboBox*>("co")->setCurrentIndex(1);
        Click(dialog, "bt_ok");
    });
    EXPECT_EQ(InputCombo("Load settings", "Choose a profile:", "Load", "Cancel", "", items), "second");

    OnNextDialog([](QDialog& dialog) { Click(dialog, "bt_cancel"); });
    // Cancel gives the absent marker, whichever item was selected.
    EXPECT_EQ(InputCombo("Load settings", "Choose a profile:", "Load", "Cancel", "", items), AbsentText());
}

TEST(InputDialog, FreeDropDownReturnsTheTypedText)
{
    OnNextDialog([](QDialog& dialog) {
        QComboBox* combo = dialog.findChild<QComboBox*>("co");
        // kInputKindDropDown builds an editable combo box.
        ASSERT_TRUE(combo && combo->isEditable());
        // Text that is in no item is returned as typed.
        combo->setEditText("typed");
        Click(dialog, "bt_ok");
    });
    EXPECT_EQ(InputDialog("Pick", "Pick or type:", "OK", "Cancel", "", { "one", "two" }, kInputKindDropDown, false, {}),
        "typed");
}

// The profile choice draws each name written out, as a left-to-right isolate, in the closed box and
// in its list, so that a profile named with a direction override reads as itself in either
// direction; the name chosen comes back bare.
TEST(InputCombo, ShowsNamesWrittenOutAndReturnsTheBareName)
{
    struct TCase
    {
        Qt::LayoutDirection direction;
        const char* name;
    };
    // The names contain a right-to-left override (U+202E), a tab, an isolate opener and other
    // invisible characters, in both directions.
    for (const TCase& c :
        { TCase { Qt::LeftToRight, "work\u202Efdp.exe" }, TCase { Qt::RightToLeft, "\u0645\u0644\u0641_prof\u202Eabc" },
            TCase { Qt::LeftToRight, "tab\there\u2066x\u200B\u3164" } }) {
        SCOPED_TRACE(c.name);
        QApplication::setLayoutDirection(c.direction);
        const TStrArray items { "plain", c.name };
        // ShownName gives the expected written-out form, independently of the widget.
        const QString shown = QString::fromStdString(ShownName(c.name));
        OnNextDialog([&](QDialog& dialog) {
            auto* combo = dialog.findChild<QComboBox*>("co");
            ASSERT_NE(combo, nullptr);
            combo->setCurrentIndex(1);
            // The model holds the bare name. Only the drawing uses the written-out form.
            EXPECT_EQ(combo->currentText().toStdString(), c.name);
            EXPECT_EQ(ComboShownText(*combo), shown);
            // The shown form is the name with its control characters escaped, wrapped in U+2066
            // and U+2069. A direction override inside it therefore cannot reorder text outside.
            EXPECT_EQ(shown.toStdString(), "\u2066" + EscapeControlCharacters(c.name) + "\u2069");
            auto* delegate = dynamic_cast<TShownNameDelegate*>(combo->itemDelegate());
            ASSERT_NE(delegate, nullptr);
            // The list's delegate draws row 1 with the same text as the closed box.
            EXPECT_EQ(delegate->ShownText(combo->model()->index(1, 0)), shown);
            // The box is wide enough for the name written out.
            EXPECT_GE(combo->width(), TextWidth(shown));
            Click(dialog, "bt_ok");
        });
        // The bare name comes back, not the written-out one.
        EXPECT_EQ(InputCombo("Select Profile", "Select a profile.", "Load", "Cancel", "", items), c.name);
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

// A profile name's bytes that are no UTF-8 come back as they were listed, and two names that differ
// only in such bytes are two entries, each drawn with its own bytes written out.
TEST(InputCombo, ANameThatIsNoUtf8ComesBackAsListed)
{
    // 0xFF and 0xFE cannot occur in UTF-8, so each name carries one invalid byte. The two names
    // differ only in that byte.
    const TStrArray items { "plain", "a\xff", "a\xfe" };
    for (const int pick : { 1, 2 }) {
        OnNextDialog([&](QDialog& dialog) {
            auto* combo = dialog.findChild<QComboBox*>("co");
            ASSERT_NE(combo, nullptr);
            combo->setCurrentIndex(pick);
            auto* delegate = dynamic_cast<TShownNameDelegate*>(combo->itemDelegate());
            ASSERT_NE(delegate, nullptr);
            // Each row shows the written-out form of its own bytes, so the two entries look
            // different.
            EXPECT_EQ(delegate->ShownText(combo->model()->index(pick, 0)).toStdString(), ShownName(items[size_t(pick)]));
            Click(dialog, "bt_ok");
        });
        // The returned string holds the exact bytes that were listed.
        EXPECT_EQ(InputCombo("Select Profile", "Select a profile.", "Load", "Cancel", "", items), items[size_t(pick)]);
    }
}

TEST(InputCombo, ScreenshotsOfANameWrittenOut)
{
    struct TCase
    {
        const char* suffix;
        Qt::LayoutDirection direction;
        const char* caption;
        const char* message;
        const char* name;
    };
    for (const TCase& c : { TCase { "en", Qt::LeftToRight, "Select Profile", "Select a profile.", "work\u202Efdp.exe" },
             TCase {
                 "de", Qt::LeftToRight, "Profil ausw\u00E4hlen", "W\u00E4hlen Sie ein Profil.", "arbeit\u202Efdp.exe" },
             TCase { "ar", Qt::RightToLeft, "\u0627\u062E\u062A\u0631 \u0645\u0644\u0641\u064B\u0627",
                 "\u0627\u062E\u062A\u0631 \u0645\u0644\u0641\u064B\u0627.", "\u0645\u0644\u0641_prof\u202Eabc" } }) {
        QApplication::setLayoutDirection(c.direction);
        OnNextDialog([&](QDialog& dialog) {
            auto* combo = dialog.findChild<QComboBox*>("co");
            ASSERT_NE(combo, nullptr);
            combo->setCurrentIndex(1);
            // Saves the closed box first, then the open list.
            SaveScreenshot(dialog, std::string("input_combo_written_out_") + c.suffix);
            combo->showPopup();
            // Processing events lets the popup lay itself out before it is grabbed.
            QApplication::processEvents();
            // The list lives in its own popup window, so that window is grabbed rather than the
            // dialog.
            SaveScreenshot(*combo->view()->window(), std::string("input_combo_written_out_list_") + c.suffix);
            combo->hidePopup();
            // Cancel ends the dialog; the return value is discarded.
            Click(dialog, "bt_cancel");
        });
        (void)InputCombo(c.caption, c.message, "OK", "Cancel", "", { "plain", c.name, "start" });
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

// A name of 200 characters (and one more written out) keeps the profile choice within its screen,
// OK and Cancel in sight, in either direction: the box and its list cut the name at its end, and the
// box's tip shows it whole, in lines within the screen that together are the name written out.
const std::string kLongProfile = std::string(190, 'p') + "\u202Eend.rsx";

void ExpectWithinScreen(const QWidget& widget)
{
    // availableGeometry leaves out screen areas reserved by the platform. frameGeometry includes
    // the window frame, so the whole window is checked.
    const QRect screen = widget.screen()->availableGeometry();
    const QRect frame = widget.frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                        << frame.height();
}

TEST(InputCombo, ALongNameKeepsTheDialogWithinItsScreen)
{
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        QApplication::setLayoutDirection(direction);
        OnNextDialog([&](QDialog& dialog) {
            auto* combo = dialog.findChild<QComboBox*>("co");
            ASSERT_NE(combo, nullptr);
            combo->setCurrentIndex(1);
            const QString shown = QString::fromStdString(ShownName(kLongProfile));
            // The written-out name is wider than the screen, so the checks below really test the
            // fitting and not a name that fits anyway.
            ASSERT_GT(TextWidth(shown), dialog.screen()->availableGeometry().width());
            ExpectWithinScreen(dialog);
            for (const char* name : { "bt_ok", "bt_cancel" }) {
                QPushButton* button = Button(dialog, name);
                ASSERT_NE(button, nullptr);
                // Both buttons lie wholly inside the dialog, so neither is pushed out of sight.
                EXPECT_TRUE(dialog.rect().contains(button->geometry())) << name;
            }
            EXPECT_TRUE(dialog.rect().contains(combo->geometry()));
            // The list cuts long names at their right end.
            EXPECT_EQ(combo->view()->textElideMode(), Qt::ElideRight);

            // Builds a tooltip request at the combo's centre, with local and global positions, and
            // sends it straight to the combo.
            QHelpEvent tip(QEvent::ToolTip, combo->rect().center(), combo->mapToGlobal(combo->rect().center()));
            QApplication::sendEvent(combo, &tip);
            const QStringList lines = QToolTip::text().split(QLatin1Char('\n'));
            // The name is shown over several lines, not in one line wider than the screen.
            ASSERT_GT(lines.size(), 1);
            QString whole;
            for (const QString& line : lines) {
                // Each line is wrapped in its own isolate marks.
                EXPECT_TRUE(line.startsWith(QChar(0x2066)) && line.endsWith(QChar(0x2069)));
                // Each line may be at most half the screen wide, measured in the tooltip's font.
                EXPECT_LE(QFontMetrics(QToolTip::font()).horizontalAdvance(line),
                    combo->screen()->availableGeometry().width() / 2);
                // Drops the first and last character of each line (the isolate marks). The joined
                // remainder must equal the escaped name, so nothing is lost or repeated between
                // lines.
                whole += line.mid(1, line.size() - 2);
            }
            EXPECT_EQ(whole.toStdString(), EscapeControlCharacters(kLongProfile));
            // Hides the tip so it does not linger into the next dialog.
            QToolTip::hideText();

            combo->showPopup();
            QApplication::processEvents();
            // The open list must fit on the screen too.
            ExpectWithinScreen(*combo->view()->window());
            combo->hidePopup();
            Click(dialog, "bt_ok");
        });
        // The bare long name comes back whole, even though it was shown cut.
        EXPECT_EQ(InputCombo("Select Profile", "Select a profile.", "Load", "Cancel", "", { "plain", kLongProfile }),
            kLongProfile);
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST(InputCombo, ScreenshotsOfALongNameWithinTheScreen)
{
    struct TCase
    {
        const char* suffix;
        Qt::LayoutDirection direction;
        const char* caption;
        const char* message;
        const char* ok;
        const char* cancel;
    };
    for (const TCase& c : { TCase { "en", Qt::LeftToRight, "Select Profile", "Select a profile.", "OK", "Cancel" },
             TCase { "de", Qt::LeftToRight, "Profil ausw\u00E4hlen", "W\u00E4hlen Sie ein Profil.", "OK", "Abbrechen" },
             TCase { "ar", Qt::RightToLeft, "\u0627\u062E\u062A\u0631 \u0645\u0644\u0641\u064B\u0627",
                 "\u0627\u062E\u062A\u0631 \u0645\u0644\u0641\u064B\u0627.", "\u0645\u0648\u0627\u0641\u0642",
                 "\u0625\u0644\u063A\u0627\u0621" } }) {
        QApplication::setLayoutDirection(c.direction);
        OnNextDialog([&](QDialog& dialog) {
            auto* combo = dialog.findChild<QComboBox*>("co");
            ASSERT_NE(combo, nullptr);
            combo->setCurrentIndex(1);
            SaveScreenshot(dialog, std::string("input_combo_long_name_") + c.suffix);
            combo->showPopup();
            QApplication::processEvents();
            SaveScreenshot(*combo->view()->window(), std::string("input_combo_long_name_list_") + c.suffix);
            combo->hidePopup();
            Click(dialog, "bt_cancel");
        });
        (void)InputCombo(c.caption, c.message, c.ok, c.cancel, "", { "plain", kLongProfile, "start" });
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

// A free drop-down keeps what is typed: a beginning of one of its items is not completed to it.
TEST(InputDialog, FreeDropDownKeepsEveryBeginningOfItsItems)
{
    // Two items share the beginning "%name%", so typing it matches more than one item.
    const TStrArray items { "%name%-1", "%name%_copy", "Profile" };
    std::string last;
    OnNextDialog([&](QDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>("co");
        ASSERT_TRUE(combo && combo->isEditable());
        // For each beginning supplied by TypedBeginnings, typing it and leaving the box must give
        // back exactly what was typed.
        for (const QString& typed : rs::testing::TypedBeginnings(*combo)) {
            EXPECT_EQ(rs::testing::TypeAndLeave(*combo, typed).toStdString(), typed.toStdString());
            // Keeps the last typed text. It stays in the box, and the dialog returns it on OK.
            last = typed.toStdString();
        }
        Click(dialog, "bt_ok");
    });
    EXPECT_EQ(InputDialog("Pick", "Pick or type:", "OK", "Cancel", "", items, kInputKindDropDown, false, {}), last);
}

TEST(InputMemo, IsResizableAndReturnsTheMemoText)
{
    OnNextDialog([](QDialog& dialog) {
        QTextEdit* memo = dialog.findChild<QTextEdit*>("me");
        QPushButton* ok = Button(dialog, "bt_ok");
        ASSERT_TRUE(memo && ok);
        // The memo starts at 140 pixels high.
        EXPECT_EQ(memo->height(), 140);
        EXPECT_EQ(memo->toPlainText(), "line 1\nline 2");
        EXPECT_EQ(dialog.minimumWidth(), 300);
        // The dialog cannot shrink past the top of the buttons.
        EXPECT_EQ(dialog.minimumHeight(), ok->y());
        // A maximum width above 300 is what lets the dialog be resized.
        EXPECT_GT(dialog.maximumWidth(), 300);
        SaveScreenshot(dialog, "input_memo");
        // The memo follows the dialog's size; the buttons keep to the bottom right corner.
        const int okRightGap = dialog.width() - RightOf(ok);
        const int okBottomGap = dialog.height() - ok->y();
        // After the resize, the extra 100 by 50 pixels go wholly to the memo.
        dialog.resize(dialog.width() + 100, dialog.height() + 50);
        QApplication::processEvents();
        // 140 + 50 = 190.
        EXPECT_EQ(memo->height(), 190);
        // The memo starts 28 pixels narrower than the 300-pixel dialog (14-pixel margins) and
        // gains all 100 pixels: 272 + 100 = 372.
        EXPECT_EQ(memo->width(), 300 - 28 + 100);
        EXPECT_EQ(dialog.width() - RightOf(ok), okRightGap);
        EXPECT_EQ(dialog.height() - ok->y(), okBottomGap);
        // The cursor goes to the end, so the new line is added after the existing text rather than
        // inserted into it.
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, "3");
        Click(dialog, "bt_ok");
    });
    const std::string text = InputMemo("Notes", "Write your notes:", "OK", "Cancel", "line 1\nline 2");
    // Only the last two characters are compared: the new line break and "3".
    EXPECT_EQ(text.substr(text.size() - 2), "\n3");
}

TEST(ShowTextDialog, QuotesShortTextsAndShowsLongOnesInAMemo)
{
    OnNextDialog([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "String");
        // The short text gets no QTextEdit memo.
        EXPECT_EQ(dialog.findChild<QTextEdit*>(), nullptr);
        // One line wider than the screen is shown in a scrolling area that wraps it.
        const QPlainTextEdit* area = dialog.findChild<QPlainTextEdit*>("me_message");
        const QLabel* label = dialog.findChild<QLabel*>("la_message");
        // The text may sit in a wrapping plain-text area or in a label; either is accepted.
        ASSERT_TRUE(area || label);
        // ShowString puts quotes around the text.
        EXPECT_EQ(area ? area->toPlainText() : label->text(), "\"" + QString(399, QLatin1Char('x')) + "\"");
        EXPECT_EQ(Button(dialog, "bt_ok")->text(), "OK");
        Click(dialog, "bt_ok");
    });
    ShowString(std::string(399, 'x'));

    OnNextDialog([](QDialog& dialog) {
        QTextEdit* memo = dialog.findChild<QTextEdit*>("me");
        ASSERT_NE(memo, nullptr);
        EXPECT_EQ(memo->toPlainText().size(), 400);
        // The memo view's single button has an empty caption.
        EXPECT_EQ(Button(dialog, "bt_ok")->text(), "");
        EXPECT_EQ(Button(dialog, "bt_cancel"), nullptr);
        // The minimum and maximum sizes differ, so the memo dialog can be resized.
        EXPECT_NE(dialog.minimumSize(), dialog.maximumSize());
        SaveScreenshot(dialog, "text_dialog_memo");
        Click(dialog, "bt_ok");
    });
    // Here 400 characters come up as a plain memo (me) without quotes, unlike the 399 characters
    // given to ShowString above.
    ShowTextDialog("Long text", std::string(400, 'y'), 400);
}

TEST(InputDialog, RadioChoiceGroupsOptionsUnderBoldHeadings)
{
    // Each item is "heading||option". Two items share "group A", so two headings are expected.
    const TStrArray items { "group A||one", "group A|| two ", "group B||three" };
    OnNextDialog([&](QDialog& dialog) {
        int headings = 0;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->font().bold())
                ++headings;
        // Headings are the only bold labels, one per distinct group.
        EXPECT_EQ(headings, 2);
        QRadioButton* rb0 = dialog.findChild<QRadioButton*>("rb0");
        QRadioButton* rb1 = dialog.findChild<QRadioButton*>("rb1");
        QRadioButton* rb2 = dialog.findChild<QRadioButton*>("rb2");
        ASSERT_TRUE(rb0 && rb1 && rb2);
        // The option " two " is shown with its spaces trimmed.
        EXPECT_EQ(rb1->text(), "two");
        // The default "group A|| two " matches the second item as written, spaces included, so
        // that option starts checked.
        EXPECT_TRUE(rb1->isChecked());
        EXPECT_LT(rb0->y(), rb1->y());
        EXPECT_LT(rb1->y(), rb2->y());
        // The description under the first heading stays clear of the first option.
        QLabel* description = nullptr;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->text() == "Options of the first group")
                description = label;
        ASSERT_NE(description, nullptr);
        // The option starts no higher than the bottom of the description.
        EXPECT_GE(rb0->y(), description->y() + description->height());
        // OK is at least 10 pixels below the last option.
        EXPECT_GE(Button(dialog, "bt_ok")->y(), rb2->y() + rb2->height() + 10);
        SaveScreenshot(dialog, "input_radio");
        // The click lands 5 pixels in, at half height, on the button's indicator side.
        QTest::mouseClick(rb2, Qt::LeftButton, {}, QPoint(5, rb2->height() / 2));
        Click(dialog, "bt_ok");
    });
    // The whole item is returned, heading included.
    EXPECT_EQ(InputDialog("Choose", "Choose one option:", "OK", "Cancel", "group A|| two ", items, kInputKindRadio,
                  false, { "Options of the first group" }),
        "group B||three");

    // Confirmed with nothing chosen, the dialog gives the absent marker.
    OnNextDialog([](QDialog& dialog) { Click(dialog, "bt_ok"); });
    // With an empty default no option is checked, so OK alone gives the absent marker.
    EXPECT_EQ(InputDialog("Choose", "", "OK", "Cancel", "", items, kInputKindRadio, false, {}), AbsentText());
}

TEST(QuestionDialog, AnswersEveryButton)
{
    // The absent marker for the third caption or the check box caption means that element is left
    // out.
    const std::string none = AbsentText();
    struct TCase
    {
        const char* name;
        std::string third;
        std::string checkBox;
        std::function<void(QDialog&)> answer;
        int32_t expected;
    };
    // These are factories, so each case gets its own answer.
    const auto press = [](const char* button) { return [button](QDialog& dialog) { Click(dialog, button); }; };
    const auto key = [](Qt::Key pressed) { return [pressed](QDialog& dialog) { QTest::keyClick(&dialog, pressed); }; };
    const auto tickAndPress = [](const char* button) {
        return [button](QDialog& dialog) {
            QCheckBox* checkBox = dialog.findChild<QCheckBox*>("cb");
            ASSERT_NE(checkBox, nullptr);
            checkBox->setChecked(true);
            Click(dialog, button);
        };
    };
    // Escape gives No with two buttons but Abort when there is a third. Enter gives Yes. A tick
    // turns Yes into mrYesChecked and No into mrNoChecked, but leaves the third button's mrAbort
    // as it is.
    const TCase cases[] = {
        { "question_yes", none, none, press("bt_yes"), mrYes },
        { "question_no", none, none, press("bt_no"), mrNo },
        { "question_escape", none, none, key(Qt::Key_Escape), mrNo },
        { "question_enter", none, none, key(Qt::Key_Return), mrYes },
        { "question_third", "Cancel", none, press("bt_third"), mrAbort },
        { "question_third_escape", "Cancel", none, key(Qt::Key_Escape), mrAbort },
        { "question_third_no", "Cancel", none, press("bt_no"), mrNo },
        { "question_checkbox_yes", "Cancel", "Do not ask again", tickAndPress("bt_yes"), mrYesChecked },
        { "question_checkbox_no", none, "Do not ask again", tickAndPress("bt_no"), mrNoChecked },
        { "question_checkbox_third", "Cancel", "Do not ask again", tickAndPress("bt_third"), mrAbort },
        { "question_checkbox_unticked", none, "", press("bt_yes"), mrYes },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        OnNextDialog([&](QDialog& dialog) {
            // Question dialogs have a fixed width of 350.
            EXPECT_EQ(dialog.width(), 350);
            QPushButton* yes = Button(dialog, "bt_yes");
            QPushButton* no = Button(dialog, "bt_no");
            QPushButton* third = Button(dialog, "bt_third");
            ASSERT_TRUE(yes && no);
            // The third button exists only when a third caption is given.
            EXPECT_EQ(third != nullptr, !IsAbsent(c.third));
            EXPECT_EQ(dialog.findChild<QCheckBox*>("cb") != nullptr, !IsAbsent(c.checkBox));
            // Yes, No and the third button stand 10 pixels apart, the last at the right margin, all
            // as wide as the widest caption with its glyph needs.
            ExpectButtonsFit(dialog);
            EXPECT_EQ(no->x() - RightOf(yes), 10);
            // The last button, the third when present and otherwise No, ends at 350 − 14 = 336.
            EXPECT_EQ(RightOf(third ? third : no), 350 - 14);
            if (third) {
                EXPECT_EQ(third->x() - RightOf(no), 10);
            }
            // The bottom is 27 pixels of button plus a 14-pixel margin.
            EXPECT_EQ(dialog.height(), yes->y() + 27 + 14);
            SaveScreenshot(dialog, c.name);
            c.answer(dialog);
        });
        EXPECT_EQ(QuestionDialog("Convert", "Convert all files?", "Yes", "No", c.third, c.checkBox, true), c.expected);
    }
}

TEST(QuestionDialog, FrontEndsAndGlyphs)
{
    OnNextDialog([](QDialog& dialog) {
        // Passing false as the last argument of AskYesNo gives buttons without glyphs.
        EXPECT_TRUE(Button(dialog, "bt_yes")->icon().isNull());
        EXPECT_TRUE(Button(dialog, "bt_no")->icon().isNull());
        SaveScreenshot(dialog, "question_without_glyphs");
        Click(dialog, "bt_yes");
    });
    // The first button gives true.
    EXPECT_TRUE(AskYesNo("Delete", "Delete the profile?", "Delete", "Keep", false));

    OnNextDialog([](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    // Escape gives false.
    EXPECT_FALSE(AskYesNo("Delete", "Delete the profile?", "Delete", "Keep", true));

    OnNextDialog([](QDialog& dialog) {
        // The third button gets a glyph when glyphs are on.
        EXPECT_FALSE(Button(dialog, "bt_third")->icon().isNull());
        SaveScreenshot(dialog, "ask_yes_no_cancel");
        Click(dialog, "bt_third");
    });
    // The third button of AskYesNoCancel answers mrAbort.
    EXPECT_EQ(
        AskYesNoCancel("Convert", "Convert only the selected files?", "Selected", "All", "Cancel", true), mrAbort);
}

TEST(QuestionDialog, WrapsALongMessageAtEightyBytes)
{
    std::string message;
    // "word ab " is 8 bytes. 25 copies make exactly 200, so the resize below cuts nothing in this
    // case.
    while (message.size() < 200)
        message += "word ab ";
    message.resize(200);
    OnNextDialog([](QDialog& dialog) {
        const QStringList lines = dialog.findChild<QLabel*>("la_message")->text().split('\n');
        // At most 80 bytes per line, 200 bytes need at least 3 lines.
        EXPECT_GE(lines.size(), 3);
        for (const QString& line : lines)
            EXPECT_LE(line.toUtf8().size(), 80);
        SaveScreenshot(dialog, "question_wrapped");
        Click(dialog, "bt_no");
    });
    EXPECT_EQ(QuestionDialog("Long", message, "Yes", "No", AbsentText(), AbsentText(), true), mrNo);
}

namespace {

// Answers every dialog at once and keeps what was asked.
class TRecordingService : public TDialogService
{
public:
    // Records the request and whether a modal window is open at that moment, then returns the
    // preset Answer. The function passed as the second argument is never called.
    TDialogAnswer Show(const TDialogRequest& request, const std::function<TDialogAnswer()>&) override
    {
        Requests.push_back(request);
        WindowWasOpen = QApplication::activeModalWidget() != nullptr;
        return Answer;
    }

    // The requests are stored in the order they were made, so back() is the latest.
    std::vector<TDialogRequest> Requests;
    TDialogAnswer Answer;
    bool WindowWasOpen = false;
};

} // namespace

// No OnNextDialog here: a dialog that opened and waited would block the test.
TEST(DialogService, AnswersWithoutAWindow)
{
    TRecordingService service;
    TScopedDialogService installed(service);

    // The result is OK and the text is "typed", which is what InputEdit returns.
    service.Answer = { mrOK, "typed", {}, false };
    EXPECT_EQ(InputEdit("Save settings", "Name:", "OK", "Cancel", "start", false), "typed");
    ASSERT_EQ(service.Requests.size(), 1u);
    const TDialogRequest& input = service.Requests[0];
    EXPECT_EQ(input.Kind, dkInput);
    EXPECT_EQ(input.Caption, "Save settings");
    EXPECT_EQ(input.Message, "Name:");
    EXPECT_EQ(input.DefaultText, "start");
    // Buttons lists the captions in order, OK then Cancel.
    EXPECT_EQ(input.Buttons, (std::vector<std::string> { "OK", "Cancel" }));
    EXPECT_EQ(input.Variant, kInputKindEdit);

    // A Cancel result gives the absent marker even though the answer carries a text.
    service.Answer = { mrCancel, "ignored", {}, false };
    EXPECT_EQ(InputCombo("Load", "Profile:", "OK", "Cancel", "", { "a" }), AbsentText());

    service.Answer = { mrYes, "", {}, true };
    // Yes with the tick set is reported as mrYesChecked.
    EXPECT_EQ(QuestionDialog("Q", "Sure?", "Yes", "No", AbsentText(), "Remember", true), mrYesChecked);
    EXPECT_EQ(service.Requests.back().CheckBoxCaption, "Remember");
    // Without a check box a ticked answer has nothing to tick.
    EXPECT_EQ(QuestionDialog("Q", "Sure?", "Yes", "No", "Later", AbsentText(), true), mrYes);
    EXPECT_TRUE(IsAbsent(service.Requests.back().CheckBoxCaption));
    // Yes, No and "Later" make three buttons.
    EXPECT_EQ(service.Requests.back().Buttons.size(), 3u);

    ShowMessageDialog("Info", "Done.", "OK");
    EXPECT_EQ(service.Requests.back().Kind, dkMessage);
    // None of the calls opened a modal window while the service was answering.
    EXPECT_FALSE(service.WindowWasOpen);
}
