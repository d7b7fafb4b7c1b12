// A drop-down list of file extensions filled by a profile of image or text formats, reporting the
// chosen extension as a bare word ("PNG" for the entry "PNG - Portable Network Graphics"). Image
// profiles only offer their entries; the text profile also takes a typed extension.
#pragma once

#include "controls/ControlTypes.h"
#include "controls/ShownValueComboBox.h"
#include "localisation/SprConsts.h"

#include <QComboBox>
#include <cstdint>
#include <string>

namespace rs {

enum TFileFormatComboBoxProfile : int32_t {
    ffpCustom = 0,
    ffpImgDefFromFile,
    ffpImgDefNew,
    ffpImgAllFromFile,
    ffpImgAllNew,
    ffpTextDefFromFile,
    ffpTextDefNew,
};

class TFileFormatComboBox : public TShownValueComboBox
{
public:
    explicit TFileFormatComboBox(QWidget* parent = nullptr);

    [[nodiscard]] TFileFormatComboBoxProfile Profile() const { return m_profile; }
    // A changed profile refills the list and selects its first entry.
    void SetProfile(TFileFormatComboBoxProfile value);
    // 0 to 6 set that profile and refill even when it is unchanged; other numbers are ignored.
    void SetProfileIndex(int32_t value);

    // The shown text up to its first " - ", trimmed.
    [[nodiscard]] std::string Extension() const;
    // Selects the first entry that is the text or starts with the text and a blank, letters compared
    // in upper case; an unknown text is shown as given where typing is allowed, else ignored.
    void SetExtension(const std::string& value);

    // Refills the list and writes the entry texts in the language; the chosen extension stays.
    void TranslateItems(LanguageId language);

    // Raised for the user's choices and typing.
    TNotifyEvent OnChange;

private:
    void FillList();
    void ReplaceInItems(const QString& oldText, const QString& newText);

    TFileFormatComboBoxProfile m_profile = ffpCustom;
};

} // namespace rs
