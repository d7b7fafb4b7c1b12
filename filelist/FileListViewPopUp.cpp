// The popup menu's visibility rules.
#include "filelist/FileListViewPopUp.h"

namespace rs {

namespace {

    // Decides one command's visibility from the list state. Any id outside the switch,
    // flpSeparator included, is hidden.
    bool CommandVisible(int32_t id, const TFileListPopUpState& s)
    {
        // A running folder search hides only the dialog commands: adding, folder search, filter,
        // import and columns. Export and the removal commands are unaffected.
        const bool dialogsAllowed = !s.SearchRunning;
        switch (id) {
        case flpOpen:
            return s.ShowOpenFile && s.HasSelection;
        case flpOpenContainingFolder:
        case flpRemoveSelected:
        case flpRemoveNotSelected:
            return s.HasSelection;
        case flpCopyToClipboard:
            return s.HasSelection && s.ClipboardAvailable;
        case flpProperties:
            return s.HasSelection && s.PropertiesAvailable;
        case flpRemoveAll:
        case flpRemoveNonexistent:
            return s.HasItems;
        case flpRemoveWithStatus:
        case flpRemoveWithOtherStatus:
            return s.HasItems && s.StatusShown;
        case flpAddFiles:
        case flpSearchFolder:
            return s.ShowAddingOptions && dialogsAllowed;
        case flpFilterOptions:
            return s.ShowAddingOptions && dialogsAllowed && s.FilterDialogAvailable;
        case flpExportFileList:
            return s.AllowExport && s.HasItems;
        case flpImportFileList:
            return s.AllowImport && dialogsAllowed;
        case flpColumns:
            return s.AllowColumnCustomization && dialogsAllowed && s.ColumnsDialogAvailable;
        default:
            return false;
        }
    }

} // namespace

TFileListPopUpVisibility FileListPopUpVisibility(const TFileListPopUpState& state)
{
    TFileListPopUpVisibility result;
    // The status submenu children copy StatusPresent only while items exist and the status column
    // shows. Otherwise they all stay false.
    if (state.HasItems && state.StatusShown)
        result.StatusChildren = state.StatusPresent;
    // Starting as true hides any separator that comes before the first visible command.
    bool lastWasSeparator = true;
    // Separators shown since the last visible command. They are withdrawn if no command follows
    // them.
    std::vector<size_t> pending;
    for (size_t k = 0; k < kFileListPopUpLayout.size(); ++k) {
        const int32_t id = kFileListPopUpLayout[k];
        if (id == flpSeparator) {
            // A separator shows only after a visible command, so a run of separators collapses to
            // one. If Open is hidden, the first separator is hidden too.
            result.TopLevel[k] = !lastWasSeparator;
            if (result.TopLevel[k]) {
                lastWasSeparator = true;
                pending.push_back(k);
            }
            continue;
        }
        result.TopLevel[k] = CommandVisible(id, state);
        if (result.TopLevel[k]) {
            lastWasSeparator = false;
            // A visible command after a separator confirms it, so it no longer risks being
            // withdrawn.
            pending.clear();
        }
    }
    // If Properties, FilterOptions and Columns are all hidden, the separator before Properties is
    // withdrawn here, so the menu never ends with one.
    if (lastWasSeparator)
        for (const size_t k : pending)
            result.TopLevel[k] = false;
    return result;
}

std::vector<int32_t> VisiblePopUpIds(const TFileListPopUpVisibility& visibility)
{
    // The ids are collected in layout order, one per visible flag.
    std::vector<int32_t> ids;
    for (size_t k = 0; k < kFileListPopUpLayout.size(); ++k)
        if (visibility.TopLevel[k])
            ids.push_back(kFileListPopUpLayout[k]);
    return ids;
}

} // namespace rs
