// The text combo box.
#include "controls/TextComboBox.h"

#include "foundation/KVLEditableBoxes.h"
#include "platform/FormatSettings.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace rs {

// The combo box takes typed text but never stores it as a new item (NoInsert), and it starts with
// no item selected, so the field holds only what the code or the user writes.
TTextComboBox::TTextComboBox(QWidget* parent)
    : TShownValueComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    KeepWhatIsTyped(this);
    // The drop-down shows eight rows, as lists of this kind do.
    setMaxVisibleItems(8);
    setCurrentIndex(-1);
    // activated() and textEdited() come only from the user, never from the setters.
    connect(this, &QComboBox::activated, this, [this] { UserChanged(); });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { UserChanged(); });
}

TTextComboBoxReplacements TTextComboBox::Replacements() const
{
    // Built from the five public flags on each call, so a flag changed after construction counts
    // at the next decode or localization.
    return { ReplaceEmpty, ReplaceLinebreak, ReplaceSpace, ReplaceTab, ReplaceDecimalSeparatorForLanguage };
}

std::string TTextComboBox::TextRaw() const { return currentText().toStdString(); }

void TTextComboBox::SetTextRaw(const std::string& value)
{
    // The Qt signals of the combo box are blocked while the code sets the text.
    const QSignalBlocker blocker(this);
    setEditText(QString::fromStdString(value));
}

std::string TTextComboBox::TextReplaced() const { return DecodeTextComboBoxPlaceholders(TextRaw(), Replacements()); }

std::string TTextComboBox::LocalizeText(const std::string& text) const
{
    return LocalizeTextComboBoxText(text, Replacements(), m_language, DefaultFormatSettings().DecimalSeparator);
}

void TTextComboBox::SetLanguage(LanguageId language)
{
    m_language = language;
    // The current text is localized before the items are rewritten and written back after them,
    // because rewriting the text of the selected item can replace what stands in the edit field.
    const std::string text = LocalizeText(TextRaw());
    const QSignalBlocker blocker(this);
    for (int i = 0; i < count(); ++i)
        setItemText(i, QString::fromStdString(LocalizeText(itemText(i).toStdString())));
    setEditText(QString::fromStdString(text));
}

void TTextComboBox::UserChanged()
{
    // Either handler may be unset; the raw text and the decoded one are read at the moment of the
    // call.
    if (OnSelectionChange)
        OnSelectionChange(this, TextRaw(), TextReplaced());
    if (OnChange)
        OnChange(this);
}

} // namespace rs
