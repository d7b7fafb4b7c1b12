// An editable combo box for short texts that may hold characters a one-line field cannot show: line
// breaks, blanks, tabs or nothing at all appear as bracketed placeholder words in the language of the
// user interface ("<linebreak>", "<space>", "<tab>", "<empty>" and their German, Spanish and French
// forms). The owner gets both the text as shown and the text with the placeholders decoded.
#pragma once

#include "controls/ControlTypes.h"
#include "controls/ShownValueComboBox.h"
#include "controls/TextComboBoxTexts.h"
#include "localisation/SprConsts.h"

#include <QComboBox>
#include <functional>
#include <string>

namespace rs {

using TTextComboBoxChangeNotification
    = std::function<void(QWidget* Sender, const std::string& ATextRaw, const std::string& ATextReplaced)>;

class TTextComboBox : public TShownValueComboBox
{
public:
    explicit TTextComboBox(QWidget* parent = nullptr);

    bool ReplaceEmpty = true;
    bool ReplaceLinebreak = true;
    bool ReplaceSpace = true;
    bool ReplaceTab = true;
    bool ReplaceDecimalSeparatorForLanguage = false;

    // The text exactly as it stands; the setter takes it exactly as given, placeholders untouched.
    [[nodiscard]] std::string TextRaw() const;
    void SetTextRaw(const std::string& value);
    // The text with its placeholders decoded.
    [[nodiscard]] std::string TextReplaced() const;

    // The text and every item written in the language's words (and decimal separator).
    void SetLanguage(LanguageId language);
    [[nodiscard]] LanguageId Language() const { return m_language; }
    [[nodiscard]] std::string LocalizeText(const std::string& text) const;

    // Raised for the user's choices and typing: OnSelectionChange, then OnChange.
    TTextComboBoxChangeNotification OnSelectionChange;
    TNotifyEvent OnChange;

private:
    [[nodiscard]] TTextComboBoxReplacements Replacements() const;
    void UserChanged();

    LanguageId m_language = kLanguageIdEN;
};

} // namespace rs
