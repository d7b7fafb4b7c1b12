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

} // namespace rs
