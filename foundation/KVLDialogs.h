// Small modal dialogs built in code: a message box with one button, a text viewer, an input dialog
// with one of five kinds of input, and a question dialog with Yes, No, an optional third button and
// an optional check box. Callers pass every text; the dialogs hold none of their own but the text
// viewer's OK caption (set by the program in its language, "OK" until then) and "String". Each
// dialog is at least as wide as its title needs, so that the title bar never cuts it. Each dialog
// goes through the platform's dialog service (platform/DialogService.h), so a test can answer it
// without a window.
//
// A caption that is the absent marker (AbsentText(), the one-byte text 0) leaves out the question
// dialog's third button or check box; an empty Cancel caption leaves out the input dialog's Cancel
// button. A dialog whose only answer is its one button closes with Escape too. Main thread only.
#pragma once

#include "foundation/KVLBasic.h"
#include "platform/DialogService.h"

#include <QFont>
#include <QLabel>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace rs {

// Input kinds of InputDialog.
inline constexpr int32_t kInputKindEdit = 1;
inline constexpr int32_t kInputKindDropDownList = 2;
inline constexpr int32_t kInputKindDropDown = 3;
inline constexpr int32_t kInputKindMemo = 4;
inline constexpr int32_t kInputKindRadio = 5;

// Answer codes of QuestionDialog besides mrYes (6), mrNo (7) and the third button (3).
inline constexpr int32_t mrYesChecked = 10;
inline constexpr int32_t mrNoChecked = 9;

// The caption of the OK button of the dialogs that name none themselves (the text viewer); the
// program sets it in the interface language. An empty caption gives "OK".
void SetDialogOkCaption(std::string_view caption);
[[nodiscard]] std::string DialogOkCaption();
// The text a title bar shows for a window of the title: the title, " — " and the application's
// display name, as the platform puts them together (the name alone for an empty title, the title
// alone when it ends with the name already).
[[nodiscard]] QString TitleBarText(const QString& title);
// The least width of a dialog whose title bar shows its whole text (TitleBarText) for the title, in
// the dialog's font.
[[nodiscard]] int DialogWidthForTitle(const QString& title, const QFont& font);

// The box never outgrows the screen it opens on: a message too wide or too long for it stands in a
// scrolling area that wraps its lines (between words where it can, else anywhere). Escape closes it,
// as its one button does.
void ShowMessageDialog(std::string_view caption, std::string_view message, std::string_view buttonCaption);
// A text shorter than maxLength bytes in quotes in a message box; a longer one in a resizable memo.
void ShowTextDialog(std::string_view caption, std::string_view text, int32_t maxLength);
void ShowString(std::string_view text);

// The text entered or chosen; AbsentText() when the dialog was not confirmed. Kind 5 offers the
// items as radio buttons, grouped under bold headings where an item reads "group||option", and
// returns the whole item text of the chosen one; descriptions, when given, stand under the headings.
[[nodiscard]] std::string InputDialog(std::string_view caption, std::string_view message, std::string_view okCaption,
    std::string_view cancelCaption, std::string_view defaultText, const TStrArray& items, int32_t kind, bool password,
    const TStrArray& descriptions);
[[nodiscard]] std::string InputEdit(std::string_view caption, std::string_view message, std::string_view okCaption,
    std::string_view cancelCaption, std::string_view defaultText, bool password);
[[nodiscard]] std::string InputCombo(std::string_view caption, std::string_view message, std::string_view okCaption,
    std::string_view cancelCaption, std::string_view defaultText, const TStrArray& items);
[[nodiscard]] std::string InputMemo(std::string_view caption, std::string_view message, std::string_view okCaption,
    std::string_view cancelCaption, std::string_view defaultText);

// mrYes, mrNo or 3 for the third button; with the check box ticked mrYesChecked or mrNoChecked.
[[nodiscard]] int32_t QuestionDialog(std::string_view caption, std::string_view message, std::string_view yesCaption,
    std::string_view noCaption, std::string_view thirdCaption, std::string_view checkBoxCaption, bool showGlyphs);
[[nodiscard]] bool AskYesNo(std::string_view caption, std::string_view message, std::string_view yesCaption,
    std::string_view noCaption, bool showGlyphs);
[[nodiscard]] int32_t AskYesNoCancel(std::string_view caption, std::string_view message, std::string_view yesCaption,
    std::string_view noCaption, std::string_view thirdCaption, bool showGlyphs);

// Gives the label room above and below its text where the glyphs reach past their lines (the marks
// of Arabic letters; GlyphOverhang), so that a label as tall as it asks to be draws them whole. Its
// own contents margins above and below are replaced; call it again after its text or font changes.
void KeepGlyphsInside(QLabel& label);

// A label of plain text that may name a file: its lines wrap between words where they can and
// anywhere else, so that a long name without blanks breaks too, and the label never asks for more
// width than kWrappedLabelWidth average characters; its height follows the width it is given. The
// lines read in the label's direction, each name in them as it is drawn (an isolate keeps its order
// across a break). Its property "wrapsAnywhere" says so to whoever measures what it draws.
class TWrappedLabel : public QLabel
{
public:
    static constexpr int kWrappedLabelWidth = 80;
    explicit TWrappedLabel(QWidget* parent = nullptr);

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out at the width of its contents; draws it when given a painter. The height.
    int LayOut(int width, QPainter* painter) const;
    [[nodiscard]] int NaturalWidth() const;
};

} // namespace rs
