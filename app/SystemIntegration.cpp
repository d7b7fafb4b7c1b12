// The desktop side of the program's registration: autostart entries and launchers as desktop entry
// files, file associations as a MIME package, a hidden desktop entry and the default line in the
// user's mimeapps.list, the desktop's own lookup of a file's type from its glob data, and the readers
// of those files, which take outside text and so check every size before reading. The files lie in
// folders that may belong to another user than the one running the program (root with a user's
// HOME), so a link in any folder from the user's base folders down, or at a file's own name, is
// followed only when it is the running user's own (platform/UserFolders.h). What is read or looked
// at there keeps the same rule, and what the desktop reads from the system's folders the rule of
// links of every name from outside (platform/FileSearch.h); either way only a regular file is opened,
// looked at before and opened without waiting, so a pipe put in a desktop file's place never holds
// the window.
#include "app/SystemIntegration.h"

#include "platform/Ascii.h"
#include "platform/FileErrors.h"
#include "platform/FileSearch.h"
#include "platform/LinkRule.h"
#include "platform/SafeFile.h"
#include "platform/ShellInfo.h"
#include "platform/UserConfigDir.h"
#include "platform/UserFolders.h"

#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rs {

namespace {

    namespace fs = std::filesystem;

    // Desktop files, globs and mimeapps.list are small; anything larger is not one of them.
    constexpr std::uintmax_t kMaxDesktopFileSize = 4 * 1024 * 1024;

    std::string EnvOr(const char* name, const std::string& fallback)
    {
        const char* value = std::getenv(name);
        return value && *value ? std::string(value) : fallback;
    }

    // The base folders, a relative or ".."-holding XDG variable being ignored (platform/UserConfigDir.h).
    std::string Home()
    {
        const std::string home = UserHomeDir();
        return home.empty() ? std::string("/") : home;
    }
    std::string DataHome()
    {
        const std::string folder = UserDataBaseDir();
        return folder.empty() ? std::string("/.local/share") : folder;
    }
    std::string ConfigHome()
    {
        const std::string folder = UserConfigBaseDir();
        return folder.empty() ? std::string("/.config") : folder;
    }

    // The links refused during the last public call on this thread, gathered from the results of
    // the operations in the user's folders, for RefusedLinkPaths.
    thread_local TStrArray g_refused;

    void NoteRefused(const std::string& path)
    {
        if (!path.empty() && std::find(g_refused.begin(), g_refused.end(), path) == g_refused.end())
            g_refused.push_back(path);
    }

    TStrArray SplitPaths(const std::string& text, char separator = ':')
    {
        TStrArray parts;
        size_t start = 0;
        while (start <= text.size()) {
            const size_t end = std::min(text.find(separator, start), text.size());
            if (end > start)
                parts.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return parts;
    }

    TStrArray DataDirs() { return SplitPaths(EnvOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share")); }
    TStrArray ConfigDirs() { return SplitPaths(EnvOr("XDG_CONFIG_DIRS", "/etc/xdg")); }

    // Whether path lies below the user's own folders, where the rule the program's writes keep holds
    // (platform/UserFolders.h: below them only the running user's own links); the system's data and
    // configuration folders are read by the rule of links of every name from outside (root's and the
    // running user's links are followed, others' not). Whether the desktop folder holds a system path
    // is told by user-dirs.dirs: the calls that look at many such paths read it once for all
    // (TUserDesktopDirKept).
    bool InUserFolders(const std::string& path) { return !UserFolderAnchorOf(path).empty(); }

    // A desktop file that the desktop reads (globs, MIME packages, desktop entries, mimeapps.list),
    // by the rule of the folder it lies in: only a regular file, looked at before it is opened and
    // opened without waiting, so a pipe or a device in its place is never opened, and no larger than
    // kMaxDesktopFileSize. A link the rule refuses is passed over as nothing there.
    bool ReadSmallFile(const std::string& path, std::string& content)
    {
        content.clear();
        TUserFileRead read;
        if (InUserFolders(path)) {
            read = ReadInUserFolders(path, kMaxDesktopFileSize);
        } else {
            TFileDescriptor fd;
            struct stat info
            {
            };
            if (OpenNamedForReading(path, fd, info) != 0 || !fd.IsOpen())
                return false;
            read = ReadOpenFile(fd.Get(), kMaxDesktopFileSize);
        }
        if (read.status != TUserFileReadStatus::Read)
            return false;
        content = std::move(read.bytes);
        return true;
    }

    // Whether a regular file is at path by the same rule, looked at without opening it; modifiedNs
    // gets its last write time.
    bool RegularFileAt(const std::string& path, int64_t* modifiedNs = nullptr)
    {
        if (InUserFolders(path)) {
            const TUserFileRead look = LookInUserFolders(path);
            if (modifiedNs)
                *modifiedNs = look.modifiedNs;
            return look.status == TUserFileReadStatus::Read;
        }
        struct stat info
        {
        };
        if (LookAtNamed(path, info) != 0 || !S_ISREG(info.st_mode))
            return false;
        if (modifiedNs)
            *modifiedNs = int64_t(info.st_mtim.tv_sec) * 1000000000 + int64_t(info.st_mtim.tv_nsec);
        return true;
    }

    // The names of the regular files in a folder, listed from the descriptor of the folder that the
    // same rule opened (a link among them counted only where the listing followed it by that rule to
    // a regular file); nothing where the rule refuses the way to it.
    TStrArray RegularFilesIn(const std::string& folder)
    {
        if (InUserFolders(folder))
            return ListUserFolderFiles(folder).names;
        TStrArray names;
        std::vector<TSearchRec> entries;
        TFolderIdentity identity;
        if (ListNamedFolder(folder, entries, identity))
            for (const TSearchRec& entry : entries)
                if (entry.Kind == srFile && entry.LookError == 0)
                    names.push_back(entry.Name);
        return names;
    }

    // True when the rule of the user's own links refuses the way to path (noting the link): every
    // folder from the user's base folder down, and, unless only the folders count, the file's own
    // name. A folder that is missing yet is no refusal; the write makes it.
    bool LinkRefused(const std::string& path, bool foldersOnly = false)
    {
        const TUserFileTarget target = OpenUserFileTarget(path, false);
        if (target.refusedLink.empty() || (foldersOnly && target.nameRefused))
            return false;
        NoteRefused(target.refusedLink);
        return true;
    }

    // A small file of the user's folders, read under the rule of the user's own links.
    bool ReadUserSmallFile(const std::string& path, std::string& content)
    {
        TUserFileRead read = ReadInUserFolders(path, kMaxDesktopFileSize);
        NoteRefused(read.refusedLink);
        content = std::move(read.bytes);
        return read.status == TUserFileReadStatus::Read;
    }

    // Writes the file through the folders that the rule of the user's own links opened (making the
    // missing ones, which createdFolders then lists), so that no link planted on the way by someone
    // else (a program run as root with that user's HOME) sends our content, or a mode change, to a
    // file of another owner. A launcher gets its owner's execute bit on the new file itself.
    bool WriteText(const std::string& path, const std::string& content, bool executable = false,
        std::vector<std::string>* createdFolders = nullptr)
    {
        const TUserFolderResult written = WriteInUserFolders(path, content, executable);
        if (createdFolders)
            createdFolders->insert(createdFolders->end(), written.createdFolders.begin(), written.createdFolders.end());
        NoteRefused(written.refusedLink);
        return bool(written);
    }

    // Removes the file (a link as a link) through folders that the rule opened.
    bool RemoveFile(const std::string& path)
    {
        const TUserFolderResult removed = RemoveUserFile(path);
        NoteRefused(removed.refusedLink);
        return bool(removed);
    }

    // The text of the link of the name in the open folder.
    bool ReadLinkIn(const TFileDescriptor& folder, const std::string& name, std::string& text)
    {
        TFileDescriptor link;
        struct stat info
        {
        };
        return OpenAsItIs(folder.Get(), name.c_str(), link, info) == 0 && S_ISLNK(info.st_mode)
            && ReadLinkTarget(link.Get(), text) == 0;
    }

    // The files of one registration, put back as they were when a later step fails: a file that was
    // there gets its old content (a link its old target), one that was not is removed again, and
    // so are the folders made for them.
    class TFileChanges
    {
    public:
        // False when the file is there but cannot be read, so that it could not be put back.
        bool Remember(const std::string& path)
        {
            if (Find(path))
                return true;
            TBefore before { path, false, false, false, {} };
            const TUserFileTarget target = OpenUserFileTarget(path, false);
            if (target.nameRefused) {
                // Never written through, only removed: it comes back as the same link.
                before.existed = true;
                before.link = true;
                if (!ReadLinkIn(target.folder, target.name, before.content))
                    return false;
            } else if (target.allowed && target.exists) {
                before.existed = true;
                if (!ReadUserSmallFile(path, before.content))
                    return false;
            }
            m_before.push_back(std::move(before));
            return true;
        }
        bool Write(const std::string& path, const std::string& content, bool executable = false)
        {
            if (!Remember(path) || !WriteText(path, content, executable, &m_createdFolders))
                return false;
            Find(path)->changed = true;
            return true;
        }
        bool Remove(const std::string& path)
        {
            if (!Remember(path) || !RemoveFile(path))
                return false;
            Find(path)->changed = true;
            return true;
        }
        void Undo()
        {
            for (auto it = m_before.rbegin(); it != m_before.rend(); ++it) {
                if (!it->changed)
                    continue;
                if (!it->existed) {
                    RemoveFile(it->path);
                } else if (it->link) {
                    if (!RemoveFile(it->path))
                        continue;
                    const TUserFileTarget target = OpenUserFileTarget(it->path, false);
                    if (target.allowed && !target.exists) {
                        [[maybe_unused]] const int ignored
                            = ::symlinkat(it->content.c_str(), target.folder.Get(), target.name.c_str());
                    }
                } else {
                    [[maybe_unused]] const bool restored = WriteText(it->path, it->content);
                }
            }
            RemoveEmptyUserFolders(m_createdFolders);
            m_before.clear();
            m_createdFolders.clear();
        }

    private:
        struct TBefore
        {
            std::string path;
            bool existed;
            bool link; // a link that is not followed, whose text is content
            bool changed; // written or removed by this registration
            std::string content;
        };
        TBefore* Find(const std::string& path)
        {
            for (TBefore& before : m_before)
                if (before.path == path)
                    return &before;
            return nullptr;
        }
        std::vector<TBefore> m_before;
        std::vector<std::string> m_createdFolders;
    };

    bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

    // "rsx" from "rsx", "RSX" or ".rsx"; "" for an extension that a glob or a file name cannot hold.
    std::string NormalExtension(const std::string& extension)
    {
        std::string ext = AsciiLowerCase(extension);
        if (!ext.empty() && ext.front() == '.')
            ext.erase(0, 1);
        for (const unsigned char c : ext)
            if (c < 0x20 || c == 0x7F || c == ' ' || c == '/' || c == '*' || c == '?' || c == '[' || c == ']'
                || c == '\\')
                return {};
        return ext;
    }

    // Only what MIME type names and file names take safely.
    std::string NamePart(const std::string& text)
    {
        std::string name;
        for (const char c : AsciiLowerCase(text))
            if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.')
                name += c;
        while (!name.empty() && name.front() == '.')
            name.erase(0, 1);
        return name;
    }

    std::string ProgramStem(const std::string& programPath)
    {
        const std::string stem = NamePart(fs::path(programPath).stem().string());
        return stem.empty() ? std::string("program") : stem;
    }

    std::string XmlEscaped(const std::string& text)
    {
        std::string escaped;
        for (const char c : text) {
            switch (c) {
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '&':
                escaped += "&amp;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
            }
        }
        return escaped;
    }

    // The type this program gives its own extension. It is one fixed name, whatever language the
    // interface speaks, so that associating again finds and replaces its own default line; only the
    // type's description follows the language.
    std::string OwnMimeType(const std::string& stem, const std::string& ext)
    {
        const std::string name = NamePart(ext);
        return "application/x-" + stem + "-" + (name.empty() ? std::string("file") : name);
    }

    std::string PackagePath(const std::string& stem, const std::string& ext)
    {
        return DataHome() + "/mime/packages/" + stem + "-" + ext + ".xml";
    }
    std::string DesktopId(const std::string& stem, const std::string& ext) { return stem + "-" + ext + ".desktop"; }
    std::string DesktopPath(const std::string& id) { return DataHome() + "/applications/" + id; }
    std::string MimeAppsPath() { return ConfigHome() + "/mimeapps.list"; }

    // What the desktop's tools could not do during the last public call on this thread.
    thread_local std::vector<TDesktopToolFailure> g_toolFailures;

    // Runs the desktop's tool on the folder at path: the folder is opened under the rule of the
    // user's own links, and the tool starts in that open folder and is given it as ".", so that no
    // path of it is looked up again after the check. The tool writes its files there by their names,
    // following links and without asking whose they are, so it runs only in a folder of the running
    // user's own: in another user's (root's program with her home), her links would steer root's
    // writes to root's files. A folder the rule refuses, that is not the user's own, that cannot be
    // entered, or a tool that fails, is a failure with its reason. A tool that is not installed, or a
    // folder that is not there, is no error: the desktop then reads the files as they are.
    bool RunToolInUserFolder(const char* tool, const std::string& path)
    {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return true;
        const auto fail = [tool, &path](std::string reason) {
            g_toolFailures.push_back({ tool, path, std::move(reason) });
            return false;
        };
        const TUserFolder folder = OpenUserFolder(path);
        NoteRefused(folder.refusedLink);
        // A folder that is not there holds nothing for the tool to bring up to date.
        if (!folder.fd.IsOpen() && folder.refusedLink.empty() && folder.error == ENOENT)
            return true;
        if (!folder.fd.IsOpen())
            return folder.refusedLink.empty() ? fail(FileErrorText(folder.error)) : false;
        struct stat info
        {
        };
        if (::fstat(folder.fd.Get(), &info) != 0)
            return fail(FileErrorText(errno));
        if (info.st_uid != RunningUser())
            return fail("the folder is not the running user's own, so the tool is not run there");
        int status = 0;
        if (const int error = StartProgramIn(folder.fd.Get(), tool, { "." }, true, &status); error != 0)
            return fail(FileErrorText(error));
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return fail(WIFEXITED(status) ? "the tool ended with exit code " + std::to_string(WEXITSTATUS(status))
                                          : std::string("the tool was ended by a signal"));
        return true;
    }

    bool NotifyDesktop()
    {
        const bool mime = RunToolInUserFolder("update-mime-database", DataHome() + "/mime");
        return RunToolInUserFolder("update-desktop-database", DataHome() + "/applications") && mime;
    }

    // Lines with their own line breaks, so that an edit writes back exactly what it did not change.
    TStrArray SplitKeepingBreaks(const std::string& content)
    {
        TStrArray lines;
        size_t start = 0;
        while (start < content.size()) {
            const size_t end = content.find('\n', start);
            const size_t next = end == std::string::npos ? content.size() : end + 1;
            lines.push_back(content.substr(start, next - start));
            start = next;
        }
        return lines;
    }

    std::string Stripped(const std::string& line)
    {
        size_t end = line.size();
        while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r'))
            --end;
        size_t begin = 0;
        while (begin < end && (line[begin] == ' ' || line[begin] == '\t'))
            ++begin;
        return line.substr(begin, end - begin);
    }

    bool SplitKeyLine(const std::string& line, std::string& key, std::string& value)
    {
        const std::string text = Stripped(line);
        if (text.empty() || text.front() == '#' || text.front() == '[')
            return false;
        const size_t equals = text.find('=');
        if (equals == std::string::npos)
            return false;
        key = text.substr(0, equals);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
            key.pop_back();
        value = text.substr(equals + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.erase(0, 1);
        return true;
    }

    // The key-file escapes of a string value.
    std::string UnescapeValue(const std::string& value)
    {
        std::string text;
        for (size_t i = 0; i < value.size(); ++i) {
            if (value[i] != '\\' || i + 1 == value.size()) {
                text += value[i];
                continue;
            }
            const char next = value[++i];
            switch (next) {
            case 's':
                text += ' ';
                break;
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            case 'r':
                text += '\r';
                break;
            default:
                text += next;
            }
        }
        return text;
    }

    // The items of a list value ("a;b;"), without empty ones.
    TStrArray ListItems(const std::string& value)
    {
        TStrArray items;
        for (const std::string& item : SplitPaths(value, ';')) {
            const std::string trimmed = Stripped(item);
            if (!trimmed.empty())
                items.push_back(trimmed);
        }
        return items;
    }

    std::string JoinedList(const TStrArray& items)
    {
        std::string value;
        for (const std::string& item : items)
            value += item + ";";
        return value;
    }

    // "literal" names without wildcards come first, then "*.suffix" patterns, then any other pattern.
    enum TGlobKind { gkFull = 1, gkSuffix = 2, gkLiteral = 3 };

    TGlobKind GlobKindOf(const std::string& pattern)
    {
        const size_t wildcard = pattern.find_first_of("*?[\\");
        if (wildcard == std::string::npos)
            return gkLiteral;
        if (wildcard == 0 && pattern.size() > 1 && pattern.find_first_of("*?[\\", 1) == std::string::npos)
            return gkSuffix;
        return gkFull;
    }

    // A glob without regard to case holds lower-case letters (the database is written so) and meets
    // the name in lower case; the database also writes each case-sensitive glob a second time
    // without its flag, and compared so that line matches only where the case fits.
    bool GlobMatches(const TMimeGlob& glob, TGlobKind kind, const std::string& name, const std::string& lowerName)
    {
        const std::string& subject = glob.CaseSensitive ? name : lowerName;
        const std::string& pattern = glob.Pattern;
        switch (kind) {
        case gkLiteral:
            return subject == pattern;
        case gkSuffix:
            return subject.size() >= pattern.size() - 1 && subject.ends_with(std::string_view(pattern).substr(1));
        case gkFull:
            return ::fnmatch(pattern.c_str(), subject.c_str(), 0) == 0;
        }
        return false;
    }

    std::string XmlUnescaped(const std::string& text)
    {
        std::string plain;
        for (size_t i = 0; i < text.size(); ++i) {
            static constexpr std::pair<std::string_view, char> kEntities[]
                = { { "&lt;", '<' }, { "&gt;", '>' }, { "&amp;", '&' }, { "&quot;", '"' }, { "&apos;", '\'' } };
            bool replaced = false;
            for (const auto& [entity, c] : kEntities)
                if (std::string_view(text).substr(i).starts_with(entity)) {
                    plain += c;
                    i += entity.size() - 1;
                    replaced = true;
                    break;
                }
            if (!replaced)
                plain += text[i];
        }
        return plain;
    }

    // The value of an attribute in the text of one XML start tag; has tells whether it is there.
    std::string TagAttribute(std::string_view tag, std::string_view name, bool* has = nullptr)
    {
        for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
            const bool startsWord
                = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\n' || tag[at - 1] == '\r');
            size_t i = at + name.size();
            while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\n' || tag[i] == '\r'))
                ++i;
            if (!startsWord || i >= tag.size() || tag[i] != '=')
                continue;
            ++i;
            while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\n' || tag[i] == '\r'))
                ++i;
            if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
                continue;
            const size_t close = tag.find(tag[i], i + 1);
            if (close == std::string_view::npos)
                break;
            if (has)
                *has = true;
            return XmlUnescaped(std::string(tag.substr(i + 1, close - i - 1)));
        }
        if (has)
            *has = false;
        return {};
    }

    int32_t GlobWeight(const std::string& text)
    {
        if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
            return 50;
        return std::min(std::stoi(text), 100);
    }

    // Whether the MIME packages in a folder are newer than the database built from them, so that the
    // desktop takes them in as soon as the database is updated.
    bool PackagesAheadOfDatabase(const std::string& mimeFolder, TStrArray& packages)
    {
        int64_t built = 0;
        const bool hasDatabase = RegularFileAt(mimeFolder + "/globs2", &built);
        bool ahead = false;
        for (const std::string& name : RegularFilesIn(mimeFolder + "/packages")) {
            const std::string path = mimeFolder + "/packages/" + name;
            int64_t modified = 0;
            if (name.size() <= 4 || !name.ends_with(".xml") || !RegularFileAt(path, &modified))
                continue;
            packages.push_back(path);
            if (!hasDatabase || modified > built)
                ahead = true;
        }
        std::sort(packages.begin(), packages.end());
        return ahead;
    }

    // Every glob the desktop matches file names against, the user's folder first, then the data
    // folders in their order; on a tie the earlier glob wins.
    std::vector<TMimeGlob> DesktopGlobs()
    {
        TStrArray folders { DataHome() };
        for (const std::string& folder : DataDirs())
            folders.push_back(folder);
        std::vector<TMimeGlob> globs;
        for (const std::string& folder : folders) {
            const std::string mime = folder + "/mime";
            std::string content;
            if (ReadSmallFile(mime + "/globs2", content))
                for (TMimeGlob& glob : ReadMimeGlobs(content, false))
                    globs.push_back(std::move(glob));
            if (TStrArray packages; PackagesAheadOfDatabase(mime, packages))
                for (const std::string& package : packages)
                    if (ReadSmallFile(package, content))
                        for (TMimeGlob& glob : ReadMimeGlobs(content, true))
                            globs.push_back(std::move(glob));
        }
        return globs;
    }

    // The type the desktop gives a file name, leaving out the given types.
    std::string DesktopMimeTypeLeavingOut(const std::string& fileName, const TStrArray& leftOut)
    {
        const std::string lowerName = AsciiLowerCase(fileName);
        const TMimeGlob* best = nullptr;
        TGlobKind bestKind = gkFull;
        const std::vector<TMimeGlob> globs = DesktopGlobs();
        for (const TMimeGlob& glob : globs) {
            if (std::find(leftOut.begin(), leftOut.end(), glob.MimeType) != leftOut.end())
                continue;
            const TGlobKind kind = GlobKindOf(glob.Pattern);
            if (!GlobMatches(glob, kind, fileName, lowerName))
                continue;
            // A longer suffix is the more exact description of a name, whatever the weights say;
            // among full patterns the weight decides first. On a tie the earlier glob stays.
            bool better = !best || kind > bestKind;
            if (best && kind == bestKind) {
                const size_t length = glob.Pattern.size();
                const size_t bestLength = best->Pattern.size();
                better = kind == gkSuffix
                    ? length > bestLength || (length == bestLength && glob.Weight > best->Weight)
                    : glob.Weight > best->Weight || (glob.Weight == best->Weight && length > bestLength);
            }
            if (better) {
                best = &glob;
                bestKind = kind;
            }
        }
        return best ? best->MimeType : std::string();
    }

    std::string ExampleFileName(const std::string& ext) { return "x." + ext; }

    // The type named in a MIME package of ours (its first one).
    std::string PackageMimeType(const std::string& path)
    {
        std::string content;
        if (!ReadSmallFile(path, content))
            return {};
        const std::vector<TMimeGlob> globs = ReadMimeGlobs(content, true);
        return globs.empty() ? std::string() : globs.front().MimeType;
    }

    // The desktop entry file of a desktop file id.
    std::string FindDesktopFile(const std::string& id)
    {
        if (id.find('/') != std::string::npos || id.empty())
            return {};
        TStrArray folders { DataHome() };
        for (const std::string& folder : DataDirs())
            folders.push_back(folder);
        for (const std::string& folder : folders)
            if (const std::string path = folder + "/applications/" + id; RegularFileAt(path))
                return path;
        return {};
    }

    // The program that the desktop opens a type with: the first installed entry of the type's
    // default line in the first mimeapps.list that has one.
    std::string DefaultDesktopId(const std::string& mimeType)
    {
        TStrArray lists { MimeAppsPath() };
        for (const std::string& folder : ConfigDirs())
            lists.push_back(folder + "/mimeapps.list");
        lists.push_back(DataHome() + "/applications/mimeapps.list");
        for (const std::string& folder : DataDirs())
            lists.push_back(folder + "/applications/mimeapps.list");
        for (const std::string& list : lists) {
            std::string content;
            if (!ReadSmallFile(list, content))
                continue;
            for (const std::string& id : ListItems(ReadDesktopEntryValue(content, "Default Applications", mimeType)))
                if (!FindDesktopFile(id).empty())
                    return id;
        }
        return {};
    }

    std::string AutostartFolder(bool allUsers)
    {
        if (!allUsers)
            return ConfigHome() + "/autostart";
        const TStrArray dirs = ConfigDirs();
        return (dirs.empty() ? std::string("/etc/xdg") : dirs.front()) + "/autostart";
    }

    std::string LauncherDesktopFolder()
    {
        const std::string desktop = UserDesktopDir();
        return desktop.empty() ? Home() + "/Desktop" : desktop;
    }

    std::string LauncherText(const std::string& name, const std::string& exec, const std::string& workingFolder)
    {
        std::string text = "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n";
        if (!workingFolder.empty())
            text += "Path=" + workingFolder + "\n";
        return text;
    }

    std::string ExecOf(const std::string& programPath, const std::string& parameters)
    {
        const std::string program = DesktopExecArgument(programPath);
        if (program.empty() || HasLineBreak(parameters))
            return {};
        return parameters.empty() ? program : program + " " + parameters;
    }

} // namespace

std::string DesktopExecArgument(const std::string& argument)
{
    if (HasLineBreak(argument))
        return {};
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    // The key file reads "\\" as one backslash before the command line is split.
    std::string value;
    for (const char c : quoted)
        value += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return value;
}

TStrArray SplitDesktopExec(const std::string& value)
{
    const std::string text = UnescapeValue(value);
    TStrArray arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '\\' && i + 1 < text.size()) {
                current += text[++i];
            } else if (c == '"') {
                quoted = false;
            } else if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
                current += '%';
                ++i;
            } else {
                current += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            quoted = true;
            inArgument = true;
        } else if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            current += '%';
            ++i;
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.push_back(current);
    return arguments;
}

std::string ReadDesktopEntryValue(const std::string& content, const std::string& group, const std::string& key)
{
    bool inGroup = false;
    for (const std::string& line : SplitKeepingBreaks(content)) {
        const std::string text = Stripped(line);
        if (!text.empty() && text.front() == '[') {
            inGroup = text == "[" + group + "]";
            continue;
        }
        std::string lineKey;
        std::string value;
        if (inGroup && SplitKeyLine(line, lineKey, value) && lineKey == key)
            return value;
    }
    return {};
}

std::vector<TMimeGlob> ReadMimeGlobs(const std::string& content, bool package)
{
    std::vector<TMimeGlob> globs;
    if (!package) {
        for (const std::string& line : SplitKeepingBreaks(content)) {
            const std::string text = Stripped(line);
            if (text.empty() || text.front() == '#')
                continue;
            // weight:type:pattern[:flags[:...]]
            const size_t first = text.find(':');
            const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
            if (second == std::string::npos)
                continue;
            const size_t third = text.find(':', second + 1);
            TMimeGlob glob;
            glob.Weight = GlobWeight(text.substr(0, first));
            glob.MimeType = text.substr(first + 1, second - first - 1);
            glob.Pattern = text.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
            if (third != std::string::npos)
                for (const std::string& flag : SplitPaths(text.substr(third + 1), ','))
                    glob.CaseSensitive = glob.CaseSensitive || flag == "cs";
            // "__NOGLOBS__" marks a type whose globs the folder's packages dropped; the database
            // holds what is left, and the desktop lets no folder drop another folder's globs.
            if (!glob.MimeType.empty() && !glob.Pattern.empty() && glob.Pattern != "__NOGLOBS__")
                globs.push_back(std::move(glob));
        }
        return globs;
    }
    const std::string_view xml(content);
    std::string type;
    for (size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at + 1)) {
        const size_t close = xml.find('>', at);
        if (close == std::string_view::npos)
            break;
        const std::string_view tag = xml.substr(at, close - at);
        const auto named = [&tag](std::string_view name) {
            return tag.size() > name.size() && tag.substr(1, name.size()) == name
                && (tag.size() == name.size() + 1
                    || std::string_view(" \t\r\n/").find(tag[name.size() + 1]) != std::string_view::npos);
        };
        if (tag.starts_with("<!--")) {
            const size_t end = xml.find("-->", at + 4);
            if (end == std::string_view::npos)
                break;
            at = end + 2;
        } else if (named("mime-type")) {
            type = TagAttribute(tag, "type");
        } else if (tag.starts_with("</mime-type")) {
            type.clear();
        } else if (named("glob") && !type.empty()) {
            TMimeGlob glob;
            glob.MimeType = type;
            glob.Pattern = TagAttribute(tag, "pattern");
            glob.Weight = GlobWeight(TagAttribute(tag, "weight"));
            glob.CaseSensitive = TagAttribute(tag, "case-sensitive") == "true";
            // As the database holds it.
            if (!glob.CaseSensitive)
                glob.Pattern = AsciiLowerCase(glob.Pattern);
            if (!glob.Pattern.empty())
                globs.push_back(std::move(glob));
        }
        at = std::max(at, close - 1);
    }
    return globs;
}

std::string DesktopMimeTypeOf(const std::string& fileName)
{
    const TUserDesktopDirKept desktopOnce;
    return DesktopMimeTypeLeavingOut(fileName, {});
}

TStrArray RefusedLinkPaths() { return g_refused; }

std::vector<TDesktopToolFailure> DesktopToolFailures() { return g_toolFailures; }

bool IsMimeAppsListName(const std::string& name)
{
    if (name.empty())
        return false;
    for (const unsigned char c : name)
        if (c <= 0x20 || c == 0x7F || c == '=' || c == ';' || c == '#' || c == '[' || c == ']')
            return false;
    return true;
}

std::string EditMimeAppsDefault(
    const std::string& content, const std::string& mimeType, const std::string& desktopId, const std::string& removeId)
{
    if (!IsMimeAppsListName(mimeType) || !IsMimeAppsListName(desktopId.empty() ? removeId : desktopId))
        return content;
    const std::string group = "[Default Applications]";
    TStrArray lines = SplitKeepingBreaks(content);
    // New lines follow the file's own line breaks.
    const std::string lineBreak = content.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    bool inGroup = false;
    bool written = false;
    int64_t firstGroupEnd = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string text = Stripped(lines[i]);
        if (!text.empty() && text.front() == '[') {
            if (inGroup && firstGroupEnd < 0)
                firstGroupEnd = int64_t(i);
            inGroup = text == group;
            continue;
        }
        std::string key;
        std::string value;
        if (!inGroup || !SplitKeyLine(lines[i], key, value) || key != mimeType)
            continue;
        const std::string ending = lines[i].size() >= 2 && lines[i].ends_with("\r\n") ? "\r\n"
            : lines[i].ends_with("\n")                                                ? "\n"
                                                                                      : lineBreak;
        TStrArray items = ListItems(value);
        if (desktopId.empty()) {
            // The other programs of the line are not ours to remove.
            if (std::find(items.begin(), items.end(), removeId) == items.end())
                continue;
            std::erase(items, removeId);
            lines[i] = items.empty() ? std::string() : mimeType + "=" + JoinedList(items) + ending;
        } else {
            std::erase(items, desktopId);
            items.insert(items.begin(), desktopId);
            lines[i] = mimeType + "=" + JoinedList(items) + ending;
            written = true;
        }
    }
    if (inGroup && firstGroupEnd < 0)
        firstGroupEnd = int64_t(lines.size());
    std::string result;
    if (!desktopId.empty() && !written) {
        const std::string line = mimeType + "=" + desktopId + ";" + lineBreak;
        if (firstGroupEnd < 0) {
            for (const std::string& existing : lines)
                result += existing;
            if (!result.empty() && result.back() != '\n')
                result += lineBreak;
            return result + group + lineBreak + line;
        }
        // At the end of the first group, after a last line that may lack its line break.
        size_t insertAt = size_t(firstGroupEnd);
        if (insertAt > 0 && !lines[insertAt - 1].ends_with("\n"))
            lines[insertAt - 1] += lineBreak;
        lines.insert(lines.begin() + std::ptrdiff_t(insertAt), line);
    }
    for (const std::string& line : lines)
        result += line;
    return result;
}

namespace {

    std::string AutostartPath(const std::string& entryName, bool allUsers)
    {
        return AutostartFolder(allUsers) + "/" + NamePart(entryName) + ".desktop";
    }

    // The program and the rest of the command of the desktop entry at path, an entry of the kind this
    // program writes, read by the rule its writes keep; False when there is none.
    bool EntryCommand(const std::string& path, std::string& program, std::string& parameters)
    {
        program.clear();
        parameters.clear();
        const TUserFileRead read = ReadInUserFolders(path, kMaxDesktopFileSize);
        if (read.status != TUserFileReadStatus::Read)
            return false;
        const TStrArray arguments = SplitDesktopExec(ReadDesktopEntryValue(read.bytes, "Desktop Entry", "Exec"));
        if (arguments.empty())
            return false;
        program = arguments.front();
        for (size_t i = 1; i < arguments.size(); ++i)
            parameters += (i > 1 ? " " : "") + arguments[i];
        return true;
    }

    // True when something is at path that is not an entry starting this program: another program's
    // entry of the same name, or anything that cannot be read as an entry (a pipe, a link that the
    // rule does not follow, a file that fails to open). Looked at by the rule of the user's folders.
    bool SomeoneElsesEntryAt(const std::string& path, const std::string& programPath)
    {
        const TUserFileTarget target = OpenUserFileTarget(path, false);
        if (target.refusedLink.empty() && (target.allowed ? !target.exists : NothingThere(target.error)))
            return false;
        std::string program;
        std::string parameters;
        return !EntryCommand(path, program, parameters) || program != programPath;
    }

} // namespace

bool SetAutostart(const std::string& entryName, const std::string& programPath, const std::string& parameters,
    bool allUsers, bool remove)
{
    g_refused.clear();
    if (entryName.empty() || programPath.empty() || NamePart(entryName).empty())
        return false;
    const std::string path = AutostartPath(entryName, allUsers);
    // An entry of the same name that starts another program is not ours to remove or replace. A
    // link to it is removed as a link, so only the folders count for a removal.
    if (remove)
        return !LinkRefused(path, true) && (SomeoneElsesEntryAt(path, programPath) || RemoveFile(path));
    const std::string exec = ExecOf(programPath, parameters);
    if (exec.empty() || HasLineBreak(entryName) || LinkRefused(path) || SomeoneElsesEntryAt(path, programPath))
        return false;
    return WriteText(path, LauncherText(entryName, exec, {}));
}

bool GetAutostart(const std::string& entryName, const std::string& programPath, bool allUsers, std::string& parameters)
{
    parameters.clear();
    if (entryName.empty() || programPath.empty() || NamePart(entryName).empty())
        return false;
    std::string program;
    if (!EntryCommand(AutostartPath(entryName, allUsers), program, parameters) || program != programPath) {
        parameters.clear();
        return false;
    }
    return true;
}

std::string ShortcutPath(const std::string& entryName, int32_t location, const std::string& folder)
{
    const std::string name = NamePart(entryName);
    if (name.empty())
        return {};
    std::string base;
    switch (location) {
    case 0:
        base = LauncherDesktopFolder();
        break;
    case 1:
        base = AutostartFolder(false);
        break;
    case 3:
        base = AutostartFolder(true);
        break;
    case 5:
        base = folder;
        break;
    default:
        return {};
    }
    if (base.empty())
        return {};
    if (base.back() != '/')
        base += '/';
    return base + name + ".desktop";
}

bool CreateShortcut(const std::string& targetPath, const std::string& arguments, const std::string& entryName,
    int32_t location, const std::string& folder)
{
    g_refused.clear();
    const std::string path = ShortcutPath(entryName, location, folder);
    const std::string exec = ExecOf(targetPath, arguments);
    if (path.empty() || exec.empty() || HasLineBreak(entryName))
        return false;
    // A launcher of the same name that starts another program stays as it is.
    if (LinkRefused(path) || SomeoneElsesEntryAt(path, targetPath))
        return false;
    const std::string workingFolder = fs::path(targetPath).parent_path().string();
    // A launcher on the desktop runs only when its owner may execute it.
    return WriteText(path, LauncherText(entryName, exec, workingFolder), location == 0);
}

bool ShortcutExists(const std::string& entryName, int32_t location, const std::string& folder)
{
    // Looked at by the rule that writes it, without opening what is there.
    const std::string path = ShortcutPath(entryName, location, folder);
    return !path.empty() && LookInUserFolders(path).status == TUserFileReadStatus::Read;
}

bool DeleteShortcut(const std::string& entryName, int32_t location, const std::string& folder)
{
    g_refused.clear();
    const std::string path = ShortcutPath(entryName, location, folder);
    return !path.empty() && RemoveFile(path);
}

namespace {

    // Every type that this program's association of the extension may have put a default line
    // under: its own fixed type, the types named by its MIME package and desktop entry (an older
    // association named its type after the description), and the type the desktop gives the
    // extension now.
    TStrArray OwnAssociationTypes(const std::string& stem, const std::string& ext, const std::string& id)
    {
        TStrArray types { OwnMimeType(stem, ext) };
        const auto add = [&types](const std::string& type) {
            if (!type.empty() && std::find(types.begin(), types.end(), type) == types.end())
                types.push_back(type);
        };
        add(PackageMimeType(PackagePath(stem, ext)));
        std::string entry;
        if (ReadSmallFile(DesktopPath(id), entry))
            for (const std::string& type : ListItems(ReadDesktopEntryValue(entry, "Desktop Entry", "MimeType")))
                add(type);
        add(DesktopMimeTypeOf(ExampleFileName(ext)));
        return types;
    }

    // The user's mimeapps.list ("" when there is none); False when it cannot be read or written.
    bool ReadMimeApps(std::string& list)
    {
        list.clear();
        if (LinkRefused(MimeAppsPath()))
            return false;
        // Read through the folders the rule opens, so that what is written back is what was read.
        TUserFileRead read = ReadInUserFolders(MimeAppsPath(), kMaxDesktopFileSize);
        NoteRefused(read.refusedLink);
        list = std::move(read.bytes);
        return read.status == TUserFileReadStatus::Read || read.status == TUserFileReadStatus::Missing;
    }

} // namespace

bool AssociateFileType(const std::string& extension, const std::string& description, const std::string& programPath,
    const std::string& argument, const std::string& iconText, bool notify)
{
    (void)argument; // The desktop hands the file over as %f.
    g_refused.clear();
    g_toolFailures.clear();
    const TUserDesktopDirKept desktopOnce;
    const std::string ext = NormalExtension(extension);
    if (ext.empty() || programPath.empty() || HasLineBreak(description) || HasLineBreak(iconText))
        return false;
    const std::string exec = DesktopExecArgument(programPath);
    if (exec.empty())
        return false;
    const std::string stem = ProgramStem(programPath);
    const std::string id = DesktopId(stem, ext);
    const std::string packagePath = PackagePath(stem, ext);
    const TStrArray ownTypes = OwnAssociationTypes(stem, ext, id);
    // The type the desktop gives the extension without our package decides: a second glob of a type
    // of our own would leave the desktop's choice as it was.
    const std::string otherType
        = DesktopMimeTypeLeavingOut(ExampleFileName(ext), { OwnMimeType(stem, ext), PackageMimeType(packagePath) });
    const std::string mimeType = otherType.empty() ? OwnMimeType(stem, ext) : otherType;

    std::string entry = "[Desktop Entry]\nType=Application\nName=" + description + "\nExec=" + exec
        + " %f\nMimeType=" + mimeType + ";\nNoDisplay=true\n";
    if (!iconText.empty())
        entry += "Icon=" + iconText + "\n";
    // A link that is not the user's own stops the whole change before anything is written.
    bool allowed = !LinkRefused(DesktopPath(id));
    allowed = !LinkRefused(packagePath, !otherType.empty()) && allowed;
    std::string list;
    if (!ReadMimeApps(list) || !allowed)
        return false;
    std::string edited = list;
    for (const std::string& type : ownTypes)
        if (type != mimeType)
            edited = EditMimeAppsDefault(edited, type, {}, id);
    edited = EditMimeAppsDefault(edited, mimeType, id, {});

    const std::string package = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                                "  <mime-type type=\""
        + mimeType + "\">\n    <comment>" + XmlEscaped(description) + "</comment>\n    <glob pattern=\"*." + ext
        + "\"/>\n  </mime-type>\n</mime-info>\n";
    TFileChanges changes;
    bool ok = otherType.empty() ? changes.Write(packagePath, package) : changes.Remove(packagePath);
    ok = ok && changes.Write(DesktopPath(id), entry) && (edited == list || changes.Write(MimeAppsPath(), edited));
    if (!ok) {
        changes.Undo();
        return false;
    }
    // The files are written; a database the desktop's tool could not bring up to date leaves the
    // association unfinished, which is no success.
    return !notify || NotifyDesktop();
}

bool RemoveFileAssociation(const std::string& extension, const std::string& programPath, bool notify)
{
    g_refused.clear();
    g_toolFailures.clear();
    const TUserDesktopDirKept desktopOnce;
    const std::string ext = NormalExtension(extension);
    if (ext.empty() || programPath.empty())
        return false;
    const std::string stem = ProgramStem(programPath);
    const std::string id = DesktopId(stem, ext);
    std::string list;
    if (!ReadMimeApps(list))
        return false;
    std::string edited = list;
    for (const std::string& type : OwnAssociationTypes(stem, ext, id))
        edited = EditMimeAppsDefault(edited, type, {}, id);
    // The default line goes first: while it stays, the entry it names stays too.
    if (edited != list && !WriteText(MimeAppsPath(), edited))
        return false;
    bool ok = RemoveFile(DesktopPath(id));
    ok = RemoveFile(PackagePath(stem, ext)) && ok;
    if (ok && notify)
        ok = NotifyDesktop();
    return ok;
}

std::string GetAssociatedApplication(const std::string& extension)
{
    const std::string ext = NormalExtension(extension);
    if (ext.empty())
        return kNoAssociation;
    const TUserDesktopDirKept desktopOnce;
    const std::string mimeType = DesktopMimeTypeOf(ExampleFileName(ext));
    if (mimeType.empty())
        return kNoAssociation;
    const std::string path = FindDesktopFile(DefaultDesktopId(mimeType));
    std::string content;
    if (path.empty() || !ReadSmallFile(path, content))
        return kNoAssociation;
    const TStrArray arguments = SplitDesktopExec(ReadDesktopEntryValue(content, "Desktop Entry", "Exec"));
    return arguments.empty() ? std::string() : arguments.front();
}

bool IsUserAdministrator() { return ::geteuid() == 0; }

bool RunAsAdministrator(const std::string&) { return false; }

} // namespace rs
