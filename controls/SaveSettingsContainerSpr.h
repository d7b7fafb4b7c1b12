// The storage panel in the user's language: captions from the text table, the folder dialog behind
// the browse button, and the keep marker and the folder and date placeholders of its pattern lists
// shown in the language's own spelling.
#pragma once

#include "controls/SaveSettingsContainer.h"
#include "localisation/SprConsts.h"

#include <string>
#include <string_view>

class QComboBox;

namespace rs {

// How the format row is captioned: "Format:", the extension word, or both.
enum TCaptionFormatSpr : int32_t { capFormat, capFileExtension, capFormatAndFileExt };

// The text with its keep marker and its folder and date placeholders in the language's spelling;
// English for languages without their own.
[[nodiscard]] std::string TranslatePlaceholders(std::string_view text, LanguageId language);
// The combo box's text and every entry translated; the selected position stays.
void TranslateComboPlaceholders(QComboBox* combo, LanguageId language);

class TSaveSettingsContainerSpr : public TSaveSettingsContainer
{
public:
    explicit TSaveSettingsContainerSpr(QWidget* parent = nullptr);

    [[nodiscard]] TCaptionFormatSpr CaptionFormatSpr() const { return m_captionFormatSpr; }
    void SetCaptionFormatSpr(TCaptionFormatSpr value);
    [[nodiscard]] LanguageId Language() const { return m_language; }

    // Re-captions the panel from the text table and translates the pattern lists.
    void SetLanguage(LanguageId language);

    void LoadFromINI(const TDocINI& ini, const std::string& section) override;
    void ResetToDefaults() override;

private:
    void BrowseForFolder();
    void TranslateCombos();

    TCaptionFormatSpr m_captionFormatSpr = capFormat;
    LanguageId m_language = kLanguageIdEN;
};

} // namespace rs
