// What the storage panel knows apart from its widgets: the target folder, name and format patterns,
// the overwrite, delete-original and open-after-creating options with their defaults and whether
// each is offered, the numbering and the moment of a run, how a source path becomes its target path
// (creating the target folder when asked) and how all of it is read from and written to the panel's
// settings section. The panel widget (SaveSettingsContainer) derives from it and shows the values; the
// model alone names the targets of a batch run, which builds no window.
#pragma once

#include "controls/core/KVLFileNameCreator.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rs {

class TDocINI;

// The values of the storage panel, as its hooks name them.
enum TSaveSettingsValue : int32_t {
    ssvFolder,
    ssvName,
    ssvFormat,
    ssvOverwriteFile,
    ssvDeleteOriginalFile,
    ssvOpenFileAfterCreating,
};

class TSaveSettingsContainerModel
{
public:
    TSaveSettingsContainerModel();
    virtual ~TSaveSettingsContainerModel();
    TSaveSettingsContainerModel(const TSaveSettingsContainerModel&) = delete;
    TSaveSettingsContainerModel& operator=(const TSaveSettingsContainerModel&) = delete;

    // The patterns. The setters show the value and raise nothing.
    [[nodiscard]] const std::string& ValFolder() const { return m_valFolder; }
    void SetValFolder(const std::string& value);
    [[nodiscard]] const std::string& ValName() const { return m_valName; }
    void SetValName(const std::string& value);
    [[nodiscard]] const std::string& ValFormat() const { return m_valFormat; }
    void SetValFormat(const std::string& value);

    // The options; the setters show the value and raise nothing.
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

    // Offered options; an option not offered has its settings key neither written nor read, and with
    // the overwrite choice not offered the panel never overwrites.
    [[nodiscard]] bool ShowOverwriteFile() const { return m_showOverwriteFile; }
    void SetShowOverwriteFile(bool value);
    [[nodiscard]] bool ShowDeleteOriginalFile() const { return m_showDeleteOriginalFile; }
    void SetShowDeleteOriginalFile(bool value);
    [[nodiscard]] bool ShowOpenFileAfterCreating() const { return m_showOpenFileAfterCreating; }
    void SetShowOpenFileAfterCreating(bool value);

    bool CreateFolderIfNotExists = true;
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
    // A folder that a request made, with the identity it had when it was made.
    struct TMadeFolder
    {
        std::string path;
        uint64_t device = 0;
        uint64_t inode = 0;
    };
    // Set (empty) by a run at its start: every target folder its requests made, each one after the
    // folder that holds it, so that the run can take back those it wrote nothing into.
    std::optional<std::vector<TMadeFolder>> RunMadeFolders;
    // Why the last request's target folder could not be found or made (an errno, or a code of
    // FileErrorText), 0 when it could or was not asked for.
    int TargetFolderError = 0;
    // The folder TargetFolderError concerns, the target's whole folder, so that a failure of a
    // folder a pattern formed per file says which one it was.
    std::string TargetFolder;
    // Why the last request formed no target, in a few words, where TargetFolderError does not tell:
    // the patterns gave no sound name, or the folder could not be made without an error to name.
    std::string TargetNameError;
    // The clock requests read when no run time is set: the local time.
    std::function<TDateTime()> Clock;

    // The target path of one source. With the overwrite choice offered and chosen the target is the
    // source itself; otherwise the creator forms it from the patterns, the extension in the letter
    // case of the source (kept) or of the pattern (given). False, changing nothing on
    // disk, when no target can be formed, when it is not an absolute path, or when createFolder is
    // set and its folder is missing and cannot be created. Without createFolder (a preview) nothing
    // is created: a new target is accepted as formed, an overwrite target when its folder exists.
    [[nodiscard]] bool GetOutputFileName(const std::string& source, std::string& target, bool createFolder);
    // True when folder creation is off, or the target's folder exists or could be created with
    // every missing parent.
    [[nodiscard]] bool EnsureTargetFolder(const std::string& target);
    // Whether EnsureTargetFolder would have to make the target's folder (or fail at it), so that a
    // caller can decide first whether the file deserves one. A folder found there is the run's
    // known folder from then on (RunKnownFolder), as one EnsureTargetFolder found.
    [[nodiscard]] bool TargetFolderMissing(const std::string& target);
    // Whether the names formed depend on how many files the run has (a number padded to the
    // count's width, or the count itself), not only on each file's own number.
    [[nodiscard]] bool NamesUseFileCount() const;

    // Sets the three patterns from a literal target path; False, changing nothing, for a path
    // without an extension, also one whose name ends in a dot ("/out/b."): its empty extension
    // would form a target without that dot, another name than the one typed.
    bool SetValuesFromFileName(const std::string& path);

    virtual void LoadFromINI(const TDocINI& ini, const std::string& section);
    void SaveToINI(TDocINI& ini, const std::string& section) const;
    virtual void ResetToDefaults();

protected:
    // What the widgets make of the model's changes; the model alone shows nothing. ValueChanged
    // follows a setter that changed a value, OfferChanged a change of an option's Show flag.
    virtual void ValueChanged(TSaveSettingsValue /*value*/) { }
    virtual void OfferChanged(TSaveSettingsValue /*value*/) { }

    // The values. The panel stores what the user edits here directly, so that an edit is never
    // shown back into the control being edited.
    std::string m_valFolder = "<keep>";
    std::string m_valName = "%name%-1";
    std::string m_valFormat = "<keep>";
    bool m_optOverwriteFile = false;
    bool m_optDeleteOriginalFile = false;
    bool m_optOpenFileAfterCreating = false;

private:
    void SetText(std::string& field, const std::string& value, TSaveSettingsValue which);
    void SetOption(bool& field, bool value, TSaveSettingsValue which);
    void SetOffer(bool& field, bool value, TSaveSettingsValue which);

    TFileNameCreatorObj m_creator;
    bool m_showOverwriteFile = true;
    bool m_showDeleteOriginalFile = true;
    bool m_showOpenFileAfterCreating = true;
};

// The local time now.
[[nodiscard]] TDateTime CurrentLocalDateTime();

} // namespace rs
