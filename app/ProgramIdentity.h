// Who this program is: the identity its main window gives the program object (id, names, first
// year, settings extension, offered languages, link colour, batch processor, web addresses,
// splash and header pictures, acknowledgements). Kept in one place so that the stand-in window of
// today and the main window of tomorrow give the same.
#pragma once

#include <cstdint>

namespace rs {

class TKVTProgObj;

inline constexpr const char* kRuneshiftProgID = "RS";
inline constexpr const char* kRuneshiftProgName = "Runeshift";
inline constexpr const char* kRuneshiftProgYear = "2013";
inline constexpr const char* kRuneshiftSettingsExt = "rsx";

// When the splash and header pictures are decoded: at once, or by start-up for a run that may show
// them (never for a batch run, which shows nothing).
enum TPictureLoading : int32_t {
    plNow,
    plAtStart,
};

void ApplyProgramIdentity(TKVTProgObj& program, TPictureLoading pictures = plNow);

} // namespace rs
