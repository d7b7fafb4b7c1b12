// Files on the clipboard, for the desktop's file manager to paste: the list of file URLs, the
// copy-or-cut marker the file managers read, and the flag that marks a cut for the others. No plain
// text is offered: a name holding a line break would paste as two lines, or as a command.
#pragma once

#include "foundation/KVLBasic.h"

#include <cstdint>
#include <string>

namespace rs {

// Modes: 2 is a cut (the paste moves the files); 0, 1, 3 and any other value are a copy.
inline constexpr int32_t kClipboardNoPreference = 0;
inline constexpr int32_t kClipboardCopy = 1;
inline constexpr int32_t kClipboardMove = 2;
inline constexpr int32_t kClipboardLink = 3;

// The bytes of each clipboard format for the paths and mode; kdeCutSelection is empty for a copy.
struct TClipboardFileData
{
    std::string UriList; // "text/uri-list": one URL per path, each ended by CR LF
    std::string GnomeCopiedFiles; // "x-special/gnome-copied-files": "copy" or "cut", then the URLs, LF-joined
    std::string KdeCutSelection; // "application/x-kde-cutselection": "1" when cutting
};

// Each path's file URL (FileUrlOfPath), so that any name (not UTF-8, with "#", "%", blanks or line
// breaks) comes back exactly.
[[nodiscard]] TClipboardFileData BuildClipboardFileData(const TStrArray& files, int32_t mode);

// Replaces the whole clipboard content by the files.
void SetClipboardFileList(const TStrArray& files, int32_t mode);
void CopyFilesToClipboard(const TStrArray& files, int32_t mode);

} // namespace rs
