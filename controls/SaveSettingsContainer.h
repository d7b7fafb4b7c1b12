// The storage panel: where converted files go and what they are called. It offers the target
// folder, name pattern and format (extension) with preset lists, the choice between overwriting the
// source and saving a new file, and the delete-original and open-after-creating options. What it
// keeps and how it names targets is its model's (SaveSettingsContainerModel); the panel shows the
// values and stores what the user edits.
#pragma once

#include "controls/ControlTypes.h"
#include "controls/SaveSettingsContainerModel.h"

#include <QWidget>
#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QSpacerItem;
class QToolButton;

namespace rs {

class TDocINI;
class TRawPanel;
class TRadioButtonML;
class TCheckBoxML;

// The preset lists of the three combo boxes. The odd values derive the target from a source file,
// the even values above 0 create new files.
enum TSaveSettingsContainerStorageProfile : int32_t {
    spCustom,
    spImgDefFromFile,
    spImgDefNew,
    spImgAllFromFile,
    spImgAllNew,
    spTextDefFromFile,
    spTextDefNew,
    spTextAndImgDefFromFile,
    spTextAndImgDefNew,
};

class TSaveSettingsContainer : public QWidget, public TSaveSettingsContainerModel
{
public:
    explicit TSaveSettingsContainer(QWidget* parent = nullptr);
    ~TSaveSettingsContainer() override;

    // True: the format may be typed; False: only list items are chosen.
    [[nodiscard]] bool AllowCustomFormat() const { return m_allowCustomFormat; }
    void SetAllowCustomFormat(bool value);

    [[nodiscard]] int32_t VerticalControlDistanceSmall() const { return m_verticalControlDistanceSmall; }
    void SetVerticalControlDistanceSmall(int32_t value);
    [[nodiscard]] int32_t VerticalControlDistanceLarge() const { return m_verticalControlDistanceLarge; }
    void SetVerticalControlDistanceLarge(int32_t value);
    [[nodiscard]] TSaveSettingsContainerStorageProfile StorageProfile() const { return m_storageProfile; }
    void SetStorageProfile(TSaveSettingsContainerStorageProfile value);

    [[nodiscard]] const std::string& CaptionFolder() const { return m_captionFolder; }
    void SetCaptionFolder(const std::string& value);
    [[nodiscard]] const std::string& CaptionName() const { return m_captionName; }
    void SetCaptionName(const std::string& value);
    [[nodiscard]] const std::string& CaptionFormat() const { return m_captionFormat; }
    void SetCaptionFormat(const std::string& value);

    // Raised after the user edits or picks a folder, name or format, or changes an option.
    TNotifyEvent OnChange;

    // The child controls, for the language layer and for tests.
    [[nodiscard]] TRadioButtonML* OverwriteRadioButton() const { return m_overwriteButton; }
    [[nodiscard]] TRadioButtonML* SaveAsNewRadioButton() const { return m_saveAsNewButton; }
    [[nodiscard]] QComboBox* FolderComboBox() const { return m_folderCombo; }
    [[nodiscard]] QComboBox* NameComboBox() const { return m_nameCombo; }
    [[nodiscard]] QComboBox* FormatComboBox() const { return m_formatCombo; }
    [[nodiscard]] QToolButton* BrowseButton() const { return m_browseButton; }
    [[nodiscard]] QLabel* FolderLabel() const { return m_folderLabel; }
    [[nodiscard]] QLabel* NameLabel() const { return m_nameLabel; }
    [[nodiscard]] QLabel* FormatLabel() const { return m_formatLabel; }
    [[nodiscard]] TCheckBoxML* OpenFileAfterCreatingCheckBox() const { return m_openCheckBox; }
    [[nodiscard]] TCheckBoxML* DeleteOriginalFileCheckBox() const { return m_deleteCheckBox; }

protected:
    void ValueChanged(TSaveSettingsValue value) override;
    void OfferChanged(TSaveSettingsValue value) override;
    // Indent of the rows under the radio buttons and equal caption widths, so the boxes line up.
    void ApplyIndentRule();
    void ApplySpacingRule();
    // Each box is at least as wide as its first entry and the entry it shows, in the language shown.
    void KeepEntriesWhole();
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TRawPanel* BuildRow(QLabel*& label, QComboBox*& combo, QToolButton** button);
    void BindHandlers();
    void FormatChangedByUser(const QString& text);
    void ShowValues();
    // The folder's and name's tips: the value written out where it holds control characters.
    void ShowWrittenOut();

    bool m_allowCustomFormat = true;
    int32_t m_verticalControlDistanceSmall = 3;
    int32_t m_verticalControlDistanceLarge = 8;
    TSaveSettingsContainerStorageProfile m_storageProfile = spCustom;
    std::string m_captionFolder = "Folder:";
    std::string m_captionName = "Name:";
    std::string m_captionFormat = "Format:";

    TRadioButtonML* m_overwriteButton = nullptr;
    TRadioButtonML* m_saveAsNewButton = nullptr;
    TRawPanel* m_folderRow = nullptr;
    TRawPanel* m_nameRow = nullptr;
    TRawPanel* m_formatRow = nullptr;
    QLabel* m_folderLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_formatLabel = nullptr;
    QComboBox* m_folderCombo = nullptr;
    QComboBox* m_nameCombo = nullptr;
    QComboBox* m_formatCombo = nullptr;
    QToolButton* m_browseButton = nullptr;
    TCheckBoxML* m_openCheckBox = nullptr;
    TCheckBoxML* m_deleteCheckBox = nullptr;
    QSpacerItem* m_overwriteSpacer = nullptr;
    QSpacerItem* m_saveAsNewSpacer = nullptr;
    QSpacerItem* m_openSpacer = nullptr;
    QSpacerItem* m_deleteSpacer = nullptr;
};

} // namespace rs
