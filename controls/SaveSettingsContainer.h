// The storage panel: where converted files go and what they are called. It offers the target
// folder, name pattern and format (extension) with preset lists, the choice between overwriting the
// source and saving a new file, and the delete-original and open-after-creating options; it keeps
// them in its settings section and turns each source path into its target path through the
// file-name creator, creating the target folder when asked.
#pragma once

#include "controls/ControlTypes.h"
#include "controls/core/KVLFileNameCreator.h"
#include "platform/DateTime.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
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

class TSaveSettingsContainer : public QWidget
{
public:
    explicit TSaveSettingsContainer(QWidget* parent = nullptr);
    ~TSaveSettingsContainer() override;

    // The patterns. The setters put the value into the combo box's text and raise nothing.
    [[nodiscard]] const std::string& ValFolder() const { return m_valFolder; }
    void SetValFolder(const std::string& value);
    [[nodiscard]] const std::string& ValName() const { return m_valName; }
    void SetValName(const std::string& value);
    [[nodiscard]] const std::string& ValFormat() const { return m_valFormat; }
    void SetValFormat(const std::string& value);

    // The options; the setters set the matching control's check mark and raise nothing.
    [[nodiscard]] bool OptOverwriteFile() const { return m_optOverwriteFile; }
    void SetOptOverwriteFile(bool value);
    [[nodiscard]] bool OptDeleteOriginalFile() const { return m_optDeleteOriginalFile; }
    void SetOptDeleteOriginalFile(bool value);
    [[nodiscard]] bool OptOpenFileAfterCreating() const { return m_optOpenFileAfterCreating; }
    void SetOptOpenFileAfterCreating(bool value);

    // What ResetToDefaults restores.
    bool DefaultOptOverwriteFile = false;
    bool DefaultOptDeleteOriginalFile = false;
    bool DefaultOptOpenFileAfterCreating = false;

    // Shown options; a hidden option's settings key is neither written nor read, and with the
    // overwrite choice hidden the panel never overwrites.
    [[nodiscard]] bool ShowOverwriteFile() const { return m_showOverwriteFile; }
    void SetShowOverwriteFile(bool value);
    [[nodiscard]] bool ShowDeleteOriginalFile() const { return m_showDeleteOriginalFile; }
    void SetShowDeleteOriginalFile(bool value);
    [[nodiscard]] bool ShowOpenFileAfterCreating() const { return m_showOpenFileAfterCreating; }
    void SetShowOpenFileAfterCreating(bool value);

    // True: the format may be typed; False: only list items are chosen.
    [[nodiscard]] bool AllowCustomFormat() const { return m_allowCustomFormat; }
    void SetAllowCustomFormat(bool value);

    bool CreateFolderIfNotExists = true;
    [[nodiscard]] int32_t VerticalControlDistanceSmall() const { return m_verticalControlDistanceSmall; }
    void SetVerticalControlDistanceSmall(int32_t value);
    [[nodiscard]] int32_t VerticalControlDistanceLarge() const { return m_verticalControlDistanceLarge; }
    void SetVerticalControlDistanceLarge(int32_t value);
    // The file being named (1-based) and the files in the run, set by the caller before each request.
    int32_t FileInfoFileNumber = 1;
    int32_t FileInfoFileCount = 1;

    // The moment the date and time placeholders show. A run sets it once at its start, so that
    // every file of the run gets the same date folder, and clears it at its end; without it each
    // request reads the clock (previews show the current time).
    std::optional<TDateTime> RunDateTime;
    // Set (empty) by a run at its start and cleared at its end: the target folder the run found or
    // made last, so that the files of one folder cost one look at it. A folder that goes meanwhile
    // is made again, or fails its file, when that file is written.
    std::optional<std::string> RunKnownFolder;
    // The clock requests read when no run time is set: the local time.
    std::function<TDateTime()> Clock;

    [[nodiscard]] TSaveSettingsContainerStorageProfile StorageProfile() const { return m_storageProfile; }
    void SetStorageProfile(TSaveSettingsContainerStorageProfile value);

    [[nodiscard]] const std::string& CaptionFolder() const { return m_captionFolder; }
    void SetCaptionFolder(const std::string& value);
    [[nodiscard]] const std::string& CaptionName() const { return m_captionName; }
    void SetCaptionName(const std::string& value);
    [[nodiscard]] const std::string& CaptionFormat() const { return m_captionFormat; }
    void SetCaptionFormat(const std::string& value);

    // The target path of one source. With the overwrite choice shown and chosen the target is the
    // source itself; otherwise the creator forms it from the patterns. False, changing nothing on
    // disk, when no target can be formed, when it is not an absolute path, or when createFolder is
    // set and its folder is missing and cannot be created. Without createFolder (a preview) nothing
    // is created: a new target is accepted as formed, an overwrite target when its folder exists.
    [[nodiscard]] bool GetOutputFileName(const std::string& source, std::string& target, bool createFolder);
    // True when folder creation is off, or the target's folder exists or could be created with
    // every missing parent.
    [[nodiscard]] bool EnsureTargetFolder(const std::string& target);

    // Sets the three patterns from a literal target path; False, changing nothing, for a path
    // without an extension.
    bool SetValuesFromFileName(const std::string& path);

    virtual void LoadFromINI(const TDocINI& ini, const std::string& section);
    void SaveToINI(TDocINI& ini, const std::string& section) const;
    virtual void ResetToDefaults();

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
    // Indent of the rows under the radio buttons and equal caption widths, so the boxes line up.
    void ApplyIndentRule();
    void ApplySpacingRule();
    void changeEvent(QEvent* event) override;

private:
    TRawPanel* BuildRow(QLabel*& label, QComboBox*& combo, QToolButton** button);
    void BindHandlers();
    void FormatChangedByUser(const QString& text);
    void ShowValues();

    TFileNameCreatorObj m_creator;
    std::string m_valFolder = "<keep>";
    std::string m_valName = "%name%-1";
    std::string m_valFormat = "<keep>";
    bool m_optOverwriteFile = false;
    bool m_optDeleteOriginalFile = false;
    bool m_optOpenFileAfterCreating = false;
    bool m_showOverwriteFile = true;
    bool m_showDeleteOriginalFile = true;
    bool m_showOpenFileAfterCreating = true;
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

// The local time now.
[[nodiscard]] TDateTime CurrentLocalDateTime();

} // namespace rs
