// Deleting a folder with everything inside it, without ever following a symbolic link: a link inside
// is removed as a link, and a folder that is itself a link is refused, so the deletion cannot reach
// anything outside the folder it was given.
#pragma once

#include <string>

namespace rs {

// True when nothing is left at the path afterwards (also when there was nothing to begin with).
// False, with whatever could not be deleted left in place, when an entry resists deletion, when the
// path is a symbolic link or not a folder, or when the tree is deeper than the walk allows.
[[nodiscard]] bool RemoveFolderTree(const std::string& path);
// The same for the folder of the name (one name, no "/") in the open folder folderFd, which a caller
// reached without following a link it must not follow.
[[nodiscard]] bool RemoveFolderTreeIn(int folderFd, const std::string& name);

} // namespace rs
