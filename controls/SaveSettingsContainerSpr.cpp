// The storage panel's language layer.
#include "controls/SaveSettingsContainerSpr.h"

#include "controls/CheckBoxML.h"
#include "controls/KVLControlHelpers.h"
#include "controls/KVLDirSelectDialogSpr.h"
#include "controls/RadioButtonML.h"
#include "foundation/KVLBasic.h"
#include "foundation/KVLGraphics.h"
#include "localisation/SprIds.h"
#include "localisation/SprResGlobal.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QToolButton>

namespace rs {

namespace {

    // A pair of literal substrings: every occurrence of the first is replaced by the second.
    struct TReplacement
    {
        std::string_view from;
        std::string_view to;
    };

    // Applies the pairs in list order to the whole text, so each pass sees the result of the
    // earlier ones. A longer spelling listed before its own prefix is therefore replaced whole
    // before the prefix can split it.
    std::string ReplaceAll(std::string text, std::initializer_list<TReplacement> replacements)
    {
        for (const TReplacement& replacement : replacements)
            text = FastReplaceAll(text, replacement.from, replacement.to);
        return text;
    }

} // namespace

// Works in two rounds, so a pattern in any language's spelling reaches the target one. For
// example, "%ordner%/neu/%tt%" translated to French becomes "%folder%/new/%dd%" in the first round
// and "%dossier%/nouveau/%dd%" in the second. An empty text returns empty at once.
std::string TranslatePlaceholders(std::string_view text, LanguageId language)
{
    if (text.empty())
        return std::string();
    // The keep marker is translated first. A text with no '%' has no placeholder, so it returns
    // here without the two rounds.
    std::string result = TranslateKeepMarker(text, language);
    if (result.find('%') == std::string::npos)
        return result;
    // First every spelling back to English, then into the language.
    result = ReplaceAll(result,
        { { "%ordner%/neu", "%folder%/new" }, { "%carpeta%/nuevo", "%folder%/new" },
            { "%dossier%/nouveau", "%folder%/new" }, { "%ordner", "%folder" }, { "%dossier", "%folder" },
            { "%carpeta", "%folder" }, { "%jjjj%", "%yyyy%" }, { "%jj%", "%yy%" }, { "%tt%", "%dd%" },
            { "%t%", "%d%" } });
    // English and every language without a case below keep the normalised English spelling.
    switch (language) {
    case kLanguageIdDE:
        // The compound "%folder%/new" comes before the bare "%folder" so it gets "neu" too. The
        // bare spelling is matched without its closing sign, so any placeholder beginning with it
        // changes as well.
        return ReplaceAll(result,
            { { "%folder%/new", "%ordner%/neu" }, { "%folder", "%ordner" }, { "%yyyy%", "%jjjj%" }, { "%yy%", "%jj%" },
                { "%dd%", "%tt%" }, { "%d%", "%t%" } });
    case kLanguageIdES:
        return ReplaceAll(result, { { "%folder%/new", "%carpeta%/nuevo" }, { "%folder", "%carpeta" } });
    case kLanguageIdFR:
        return ReplaceAll(result, { { "%folder%/new", "%dossier%/nouveau" }, { "%folder", "%dossier" } });
    default:
        return result;
    }
}

// Rewrites every entry and the edit text while the box's signals are blocked, so listeners see no
// intermediate selection or text.
void TranslateComboPlaceholders(QComboBox* combo, LanguageId language)
{
    const QSignalBlocker blocker(combo);
    // The current text is read before the entries are rewritten, because rewriting the selected
    // entry can alter an editable box's text. The index is restored first, then the translated
    // text, so a typed text that matches no entry survives.
    const int selected = combo->currentIndex();
    const QString text
        = NameBytesToQString(TranslatePlaceholders(NameBytesFromQString(combo->currentText()), language));
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemText(
            i, QString::fromStdString(TranslatePlaceholders(combo->itemText(i).toStdString(), language)));
    combo->setCurrentIndex(selected);
    combo->setCurrentText(text);
}

TSaveSettingsContainerSpr::TSaveSettingsContainerSpr(QWidget* parent)
    : TSaveSettingsContainer(parent)
{
    connect(BrowseButton(), &QToolButton::clicked, this, [this] { BrowseForFolder(); });
    // Without a loaded text table the captions stay as built; SetLanguage would only translate the
    // combos then.
    if (!SprTextTable.empty())
        SetLanguage(m_language);
}

void TSaveSettingsContainerSpr::SetCaptionFormatSpr(TCaptionFormatSpr value)
{
    // An unchanged format skips the recaptioning.
    if (value == m_captionFormatSpr)
        return;
    m_captionFormatSpr = value;
    // The format row's caption is only set inside SetLanguage, so it is rerun with the current
    // language.
    SetLanguage(m_language);
}

void TSaveSettingsContainerSpr::SetLanguage(LanguageId language)
{
    m_language = language;
    // Before any language is loaded the English captions stay; the patterns are translated anyway.
    if (SprTextTable.empty()) {
        TranslateCombos();
        return;
    }
    // The long extension word does not fit the caption column in every language.
    std::string extensionWord = SprText(kSprFileExtension);
    // The length is counted in bytes of the text table's string, so a word over 17 bytes falls
    // back to the short extension word.
    if (extensionWord.size() > 17)
        extensionWord = SprText(kSprExtension);
    OverwriteRadioButton()->SetCaption(SprText(kSprOverwriteOriginalFile));
    SaveAsNewRadioButton()->SetCaption(SprText(kSprSaveAsNewFile) + ":");
    SetCaptionFolder(SprText(kSprFolder) + ":");
    SetCaptionName(SprText(kSprName) + ":");
    switch (m_captionFormatSpr) {
    case capFormat:
        SetCaptionFormat(SprText(kSprFormat) + ":");
        break;
    case capFileExtension:
        SetCaptionFormat(extensionWord + ":");
        break;
    case capFormatAndFileExt:
        SetCaptionFormat(SprText(kSprFormat) + "/" + extensionWord + ":");
        break;
    }
    OpenFileAfterCreatingCheckBox()->SetCaption(SprText(kSprOpenFileAfterCreating));
    DeleteOriginalFileCheckBox()->SetCaption(SprText(kSprDeleteOriginalFile));
    TranslateCombos();
    ApplyIndentRule();
}

void TSaveSettingsContainerSpr::TranslateCombos()
{
    for (QComboBox* combo : { FolderComboBox(), NameComboBox(), FormatComboBox() })
        TranslateComboPlaceholders(combo, m_language);
}

void TSaveSettingsContainerSpr::LoadFromINI(const TDocINI& ini, const std::string& section)
{
    // The base fills the combos from the settings; they are then shown in the current language's
    // spelling.
    TSaveSettingsContainer::LoadFromINI(ini, section);
    TranslateCombos();
}

void TSaveSettingsContainerSpr::ResetToDefaults()
{
    TSaveSettingsContainer::ResetToDefaults();
    TranslateCombos();
}

void TSaveSettingsContainerSpr::BrowseForFolder()
{
    // The dialog starts at the current folder pattern.
    const std::optional<std::string> folder = AskForOneFolder(this, ValFolder());
    // Cancelling changes nothing; a chosen folder is the user's change like a typed one.
    if (!folder || *folder == ValFolder())
        return;
    // SetValFolder shows the value but raises nothing, so the change is reported through OnChange
    // here.
    SetValFolder(*folder);
    if (OnChange)
        OnChange(this);
}

} // namespace rs
