// The colour edit.
#include "controls/ColorEdit.h"

#include "foundation/KVLGraphics.h"
#include "platform/DialogService.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QValidator>

#include <algorithm>

namespace rs {
namespace {

    // Only ASCII hexadecimal digits count, in either case.
    bool IsHexDigit(QChar c)
    {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    }

    // Pasted text passes the same test as typed text: hexadecimal digits (at most six) and "#".
    class THexColorValidator : public QValidator
    {
    public:
        using QValidator::QValidator;
        State validate(QString& input, int&) const override
        {
            // The count covers all digits and "#" may appear anywhere and any number of times:
            // "#1A2B3C" gives 6 digits and is acceptable, "#1A2B3C4" gives 7 and is rejected, "G"
            // is rejected.
            int digits = 0;
            for (const QChar c : input) {
                if (IsHexDigit(c))
                    ++digits;
                else if (c != u'#')
                    return Invalid;
            }
            return digits <= 6 ? Acceptable : Invalid;
        }
    };

} // namespace

TColorEdit::TColorEdit(QWidget* parent)
    : TEditButtonFrame(parent)
{
    // The edit is the parent of the validator.
    Edit()->setValidator(new THexColorValidator(Edit()));
    // The filter sees each key press before the edit handles it.
    Edit()->installEventFilter(this);
    connect(Edit(), &QLineEdit::textChanged, this, [this](const QString& text) { TextChanged(text); });
    connect(Button(), &QToolButton::clicked, this, [this] { ChooseColor(); });
    // The first call writes the normal text and colours the edit with the default colour.
    ApplyColor(m_color);
}

bool TColorEdit::ApplyColor(TColor value)
{
    m_color = value;
    // The normal text is "#" followed by the colour's hex text.
    const QString normal = QStringLiteral("#") + QString::fromStdString(ColorToHexText(value));
    bool rewritten = false;
    // Text that is already normal is left alone, so the user's typing is not reset.
    if (Edit()->text() != normal) {
        // The cursor stays where the user typed.
        const int cursor = Edit()->cursorPosition();
        // m_writing makes TextChanged ignore the textChanged that setText raises; without it the
        // rewrite would be read back as typing.
        m_writing = true;
        Edit()->setText(normal);
        m_writing = false;
        // The cursor is clamped because the normal text can be shorter than what was typed.
        Edit()->setCursorPosition(std::min(cursor, int(normal.size())));
        rewritten = true;
    }
    QPalette palette = Edit()->palette();
    palette.setColor(QPalette::Base, ColorFromTColor(value));
    // The text takes a colour that contrasts with the new background.
    palette.setColor(QPalette::Text, ColorFromTColor(ContrastFontColor(value)));
    Edit()->setPalette(palette);
    // True only when the text was rewritten, and SetColorAsTColor raises OnChange only then;
    // setting the colour already shown raises nothing.
    return rewritten;
}

void TColorEdit::SetColorAsTColor(TColor value)
{
    if (ApplyColor(value) && OnChange)
        OnChange(this);
}

std::string TColorEdit::ColorAsHexColor() const { return ColorToHexText(m_color); }

void TColorEdit::SetColorAsHexColor(const std::string& value)
{
    // Surrounding spaces and control characters are trimmed; text IsHexColorText rejects is
    // ignored.
    const std::string trimmed = TrimControlAndSpace(value);
    if (IsHexColorText(trimmed))
        SetColorAsTColor(HexTextToColorDef(trimmed, m_color));
}

void TColorEdit::TextChanged(const QString& text)
{
    // This is the echo of a rewrite by ApplyColor.
    if (m_writing)
        return;
    const std::string typed = text.toStdString();
    // Text IsHexColorText rejects leaves the colour unchanged.
    if (!IsHexColorText(typed))
        return;
    // The typed text gives the colour; the text may be rewritten into the normal form, and
    // OnChange is raised either way.
    ApplyColor(HexTextToColorDef(typed, m_color));
    if (OnChange)
        OnChange(this);
}

bool TColorEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Typed characters other than hexadecimal digits are swallowed; with Control held the keys are
    // shortcuts (paste, copy) and pass.
    if (watched == Edit() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Characters below space (backspace, tab, return) pass, and Control shortcuts pass; any
        // other non-hex character is swallowed, including "#", which only pasted text can bring
        // in.
        if (!text.isEmpty() && text[0] >= u' ' && !IsHexDigit(text[0]) && !(key->modifiers() & Qt::ControlModifier))
            return true;
    }
    return TEditButtonFrame::eventFilter(watched, event);
}

void TColorEdit::ChooseColor()
{
    // The request carries the current colour as hex text; the lambda shows the Qt colour dialog.
    TDialogRequest request;
    request.Kind = dkSelectColor;
    request.DefaultText = ColorToHexText(m_color);
    const TDialogAnswer answer = DialogService().Show(request, [this] {
        TDialogAnswer result;
        const QColor chosen = QColorDialog::getColor(ColorFromTColor(m_color), this);
        result.ModalResult = chosen.isValid() ? mrOK : mrCancel;
        if (chosen.isValid())
            result.Text = chosen.name().mid(1).toUpper().toStdString();
        return result;
    });
    // Only an OK answer whose text IsHexColorText accepts changes the colour.
    if (answer.ModalResult == mrOK && IsHexColorText(answer.Text))
        SetColorAsTColor(HexTextToColorDef(answer.Text, m_color));
}

} // namespace rs
