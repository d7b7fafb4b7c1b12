// What the desktop knows about a file beyond its content: a star rating, the target of a shortcut, the
// address of an Internet shortcut (.url), the volume name, the long form of a path, file times as
// local date-times, and the file manager's properties window. The file list's attribute reader
// creates one TAttributeInfo per reading pass on its own thread.
//
// There is no shell keeping ratings here, so ratings read 0; the mapping of the shell's 0 to 99 scale
// to stars stays, for a source that has one. Shortcut (.lnk) targets are Windows paths that never
// exist on this system, so their long form, and with it the link, is empty.
#pragma once

#include "platform/DateTime.h"
#include "platform/FileSearch.h"

#include <cstdint>
#include <string>

namespace rs {

class TAttributeInfo
{
public:
    explicit TAttributeInfo(const std::string& fileName = {});
    virtual ~TAttributeInfo() = default;

    int32_t Tag = 0;
    [[nodiscard]] const std::string& FileName() const { return m_fileName; }
    [[nodiscard]] const std::string& Link() const { return m_link; }
    [[nodiscard]] int32_t Rating() const { return m_rating; }

    void Clear();
    // Clears, keeps the name, and reads by the extension (LNK: the shortcut's target; URL: the
    // address; AVI, JFIF, JPG, M4A, MOV, MP3, MP4, TIF, TIFF, WMA, WMV: the rating). False when no
    // file exists under the name.
    bool ReadFile(const std::string& fileName);

private:
    std::string m_fileName;
    std::string m_link;
    int32_t m_rating = 0;
};

// A shell property key: format id and property id. The rating is kShellRatingKey.
struct TShellPropertyKey
{
    const char* FormatId;
    uint32_t PropertyId;
};
inline constexpr TShellPropertyKey kShellRatingKey { "{64440492-4C8B-11D1-8B70-080036B11A03}", 9 };

// The label of the volume that holds the path (the whole path is looked up); empty when there is
// none or it cannot be read.
[[nodiscard]] std::string GetVolumeName(const std::string& path);
// Whether the desktop keeps extended properties for the folder; no desktop here does, so False.
[[nodiscard]] bool GetShellFolder2(const std::string& folder);
// A property the desktop keeps for the file, as text; False (and the value empty) when it keeps
// none, which is always the case here.
[[nodiscard]] bool GetShellDetailsEx(
    const std::string& fileName, const TShellPropertyKey& columnId, std::string& value);
// The desktop's rating of the file in stars; 0 when it gives none.
[[nodiscard]] int32_t GetShellRating(const std::string& fileName);
// Stars of a rating on the 0 to 99 scale: 1-11 one, 12-35 two, 36-66 three, 67-85 four, 86 and up
// five; 0 and below stay as they are.
[[nodiscard]] int32_t ShellRatingToStars(int32_t rating);
// The long path of the shortcut's target; empty when the shortcut or its target does not exist.
[[nodiscard]] std::string GetShellLinkTarget(const std::string& fileName);
// The key "URL" of the section "InternetShortcut"; empty when the file or the key is missing.
[[nodiscard]] std::string GetInternetShortcutURL(const std::string& fileName);
// The long form of the path: the path itself when something exists under it, else empty.
[[nodiscard]] std::string GetLongPath(const std::string& path);
// The local date-time of a file time; 0 for no time (a file system without birth times) and for a
// time the calendar cannot hold.
[[nodiscard]] TDateTime FileTimeToLocalDateTime(TFileTimeNs fileTime);
// Opens the file manager's properties window of the file (trimmed and made absolute); nothing
// happens when no file manager offers one.
void ShowFilePropertiesDialog(const std::string& fileName);
// Whether ShowFilePropertiesDialog can open anything, so that a menu can hide the command.
[[nodiscard]] bool FilePropertiesDialogAvailable();

} // namespace rs
