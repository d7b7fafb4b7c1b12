// The list's own popup menu without its window: the command ids, the layout from top to bottom, and
// which entries are shown for a given state of the list. The widget builds the menu once and applies
// the visibility each time it opens.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rs {

enum TFileListPopUpId : int32_t {
    flpOpen = 1,
    flpOpenContainingFolder = 2,
    flpRemoveAll = 3,
    flpRemoveSelected = 4,
    flpRemoveNotSelected = 5,
    flpRemoveWithStatus = 6,
    flpRemoveWithOtherStatus = 7,
    flpRemoveNonexistent = 8,
    flpCopyToClipboard = 9,
    flpProperties = 10,
    flpAddFiles = 11,
    flpSearchFolder = 12,
    flpExportFileList = 13,
    flpImportFileList = 14,
    flpFilterOptions = 15,
    flpColumns = 16,
    flpSeparator = 17
};

inline constexpr int32_t kFileListStatusCount = 11;

// The top-level entries from top to bottom.
inline constexpr std::array<int32_t, 21> kFileListPopUpLayout { flpOpen, flpSeparator, flpAddFiles, flpSearchFolder,
    flpSeparator, flpRemoveSelected, flpRemoveNotSelected, flpRemoveWithStatus, flpRemoveWithOtherStatus,
    flpRemoveNonexistent, flpRemoveAll, flpSeparator, flpImportFileList, flpExportFileList, flpSeparator,
    flpCopyToClipboard, flpOpenContainingFolder, flpSeparator, flpProperties, flpFilterOptions, flpColumns };

// What the menu's visibility depends on.
struct TFileListPopUpState
{
    bool HasItems = false;
    bool HasSelection = false;
    bool StatusShown = false;
    // Which statuses 0 to 10 occur among the items (only looked at while the status column shows).
    std::array<bool, kFileListStatusCount> StatusPresent {};
    bool ShowOpenFile = true;
    bool ShowAddingOptions = true;
    bool AllowExport = true;
    bool AllowImport = true;
    bool AllowColumnCustomization = false;
    // A folder search runs: the commands that open a dialog whose result the list would refuse, or
    // that would rebuild the columns under the search, are hidden.
    bool SearchRunning = false;
    // The platform and the program offer these commands at all.
    bool PropertiesAvailable = true;
    bool ClipboardAvailable = true;
    bool FilterDialogAvailable = true;
    bool ColumnsDialogAvailable = true;
};

struct TFileListPopUpVisibility
{
    // One flag per entry of kFileListPopUpLayout.
    std::array<bool, kFileListPopUpLayout.size()> TopLevel {};
    // The children of both status submenus, by status.
    std::array<bool, kFileListStatusCount> StatusChildren {};
};

// Which entries show: no separator opens or closes the menu, and none follows another.
[[nodiscard]] TFileListPopUpVisibility FileListPopUpVisibility(const TFileListPopUpState& state);

// The ids of the visible top-level entries from top to bottom, separators included.
[[nodiscard]] std::vector<int32_t> VisiblePopUpIds(const TFileListPopUpVisibility& visibility);

} // namespace rs
