// The one spelling of a path that the file list and the messages use, so that one file named in two
// spellings ("./a.txt", "b/../a.txt", "//a.txt") is one item: an absolute path without "." and ".."
// parts and without doubled "/", which names what the path it came from names. Also the small helpers
// that take a path apart by its spelling alone, shared by every unit of the platform layer.
#pragma once

#include <string>
#include <vector>

namespace rs {

// The absolute path with every part taken out that can go without changing what the path names:
// - every doubled "/" and every "." inside the path;
// - a ".." together with the part before it, when that part is a folder and no link. After a link,
//   ".." leads to the parent of the link's target, which the spelling alone cannot tell, so there
//   it stays, as it does after a part that names nothing or a file: such a path named nothing before
//   and still names nothing. Each part is looked at by the rule of links (GetNamedSearchRec,
//   platform/FileSearch.h): one that another user's link on its way keeps from the program, or that
//   cannot be looked at, keeps its ".." too;
// - a ".." right below the root, whose parent is the root itself;
// - a "/" or "/." at the end, after a folder (FolderExists: by the rule of links). After anything
//   else it stays as one "/", since it asks for a folder where there is none.
// No link is resolved, so a link that the path names keeps its own name. A relative path, and one
// that holds a NUL byte, come back unchanged.
[[nodiscard]] std::string NormalPath(const std::string& path);

// The folder part of path by its spelling: "." when it has no "/", "/" for a name right below the root.
[[nodiscard]] std::string FolderPartOf(const std::string& path);
// The name part of path by its spelling, what follows its last "/": the whole path when it has no
// "/", "" when it ends in one.
[[nodiscard]] std::string LeafOf(const std::string& path);
// Takes the "/" at the end of path away, all but a lone root's: whether there was one. A path that
// ends in "/" after a name asks for a folder by that name, which the system finds as it finds the name
// alone (a link at it followed, no search in the folder itself asked for) and then requires to be a
// folder; its caller requires that.
[[nodiscard]] bool DropTrailingSlashes(std::string& path);
// The names of path in their order, without empty ones and "." (".." stays).
[[nodiscard]] std::vector<std::string> PathNames(const std::string& path);
// name inside folder, with one "/" between them.
[[nodiscard]] std::string JoinedPath(const std::string& folder, const std::string& name);
// path itself when absolute, else taken from the working folder (unchanged when that is unknown).
[[nodiscard]] std::string AbsolutePath(const std::string& path);

} // namespace rs
