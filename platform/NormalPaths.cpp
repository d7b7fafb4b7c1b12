// The path's parts are walked from the root; the path built so far always names what the same
// parts of the given path name, so each look at the disk (whether a part is a folder, a link) is a
// look at what the given path meant. Each look walks the path by the rule of links, through the one
// door for names from outside (platform/FileSearch): a part that the rule does not reach (another
// user's link on its way) or that cannot be looked at keeps its spelling, which names what it named.
#include "platform/NormalPaths.h"

#include "platform/FileSearch.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace rs {

namespace {

    // A folder that is no link: the one place where "name/.." means the folder that holds it.
    bool IsFolderNoLink(const std::string& path)
    {
        TSearchRec rec;
        return GetNamedSearchRec(path, rec) && !rec.IsLink && rec.Kind == srFolder && rec.LookError == 0;
    }

    bool IsFolder(const std::string& path) { return FolderExists(path); }

    std::string Joined(const std::vector<std::string_view>& parts)
    {
        if (parts.empty())
            return "/";
        std::string path;
        for (const std::string_view part : parts) {
            path += '/';
            path += part;
        }
        return path;
    }

} // namespace

std::string NormalPath(const std::string& path)
{
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos)
        return path;
    // A ".." among the parts is always one that had to stay: a name is never "..".
    std::vector<std::string_view> parts;
    bool endsInDot = false;
    const std::string_view text(path);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        endsInDot = part == ".";
        if (endsInDot)
            continue;
        if (part != "..") {
            parts.push_back(part);
            continue;
        }
        if (parts.empty())
            continue;
        if (parts.back() != ".." && IsFolderNoLink(Joined(parts)))
            parts.pop_back();
        else
            parts.push_back(part);
    }
    std::string result = Joined(parts);
    // A "/" or "/." at the end asks for a folder there.
    const bool folderAsked = endsInDot || path.back() == '/';
    // A ".." always names a folder, and so does the root.
    if (folderAsked && !parts.empty() && parts.back() != ".." && !IsFolder(result))
        result += '/';
    return result;
}

std::string FolderPartOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string LeafOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool DropTrailingSlashes(std::string& path)
{
    bool dropped = false;
    while (path.size() > 1 && path.ends_with('/')) {
        path.pop_back();
        dropped = true;
    }
    return dropped;
}

std::vector<std::string> PathNames(const std::string& path)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        std::string name = path.substr(start, end - start);
        if (!name.empty() && name != ".")
            names.push_back(std::move(name));
        start = end + 1;
    }
    return names;
}

std::string JoinedPath(const std::string& folder, const std::string& name)
{
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

std::string AbsolutePath(const std::string& path)
{
    if (path.starts_with('/'))
        return path;
    std::error_code error;
    const std::filesystem::path working = std::filesystem::current_path(error);
    return error ? path : (working / path).string();
}

} // namespace rs
