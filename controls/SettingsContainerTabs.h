// This program's two option tabs, "linebreaks" and "encoding", with their control ids: the one place
// that puts them into the options panel, or into its model alone for a run without a window.
#pragma once

#include <cstdint>

namespace rs {

class TSettingsContainerModel;

// Control ids of the two tabs, read by the main window, the conversion driver and batch mode.
inline constexpr int32_t kSCLineBreakRead = 1;
inline constexpr int32_t kSCLineBreakWrite = 2;
inline constexpr int32_t kSCLineBreakHelp = 3;
inline constexpr int32_t kSCEncodingRead = 4;
inline constexpr int32_t kSCEncodingWrite = 5;
inline constexpr int32_t kSCByteOrderMark = 6;
inline constexpr int32_t kSCEncodingHelp = 7;
inline constexpr int32_t kSCTabLineBreaks = 0;
inline constexpr int32_t kSCTabEncoding = 1;

// Adds the "linebreaks" tab (0) and the "encoding" tab (1) with their records, ids 1 to 7, to the
// options panel or to its model alone (a batch run).
void AddLineBreakAndEncodingTabs(TSettingsContainerModel& panel);

} // namespace rs
