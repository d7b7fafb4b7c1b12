// The desktop side of the program's registration: autostart entries and launchers as desktop entry
// files, file associations as a MIME package, a hidden desktop entry and the default line in the
// user's mimeapps.list, and the readers of those files, which take outside text and so check every
// size before reading.
#include "app/SystemIntegration.h"

#include "platform/Ascii.h"
#include "platform/SafeFile.h"

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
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

    std::string Home() { return EnvOr("HOME", "/"); }
    std::string DataHome() { return EnvOr("XDG_DATA_HOME", Home() + "/.local/share"); }
    std::string ConfigHome() { return EnvOr("XDG_CONFIG_HOME", Home() + "/.config"); }

    TStrArray SplitPaths(const std::string& text)
    {
        TStrArray parts;
        size_t start = 0;
        while (start <= text.size()) {
            const size_t end = std::min(text.find(':', start), text.size());
            if (end > start)
                parts.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return parts;
    }

    TStrArray DataDirs() { return SplitPaths(EnvOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share")); }
    TStrArray ConfigDirs() { return SplitPaths(EnvOr("XDG_CONFIG_DIRS", "/etc/xdg")); }

    bool ReadSmallFile(const std::string& path, std::string& content)
    {
        std::error_code error;
        if (!fs::is_regular_file(path, error))
            return false;
        const std::uintmax_t size = fs::file_size(path, error);
        if (error || size > kMaxDesktopFileSize)
            return false;
        std::ifstream file(path, std::ios::binary);
        content.assign(size_t(size), '\0');
        file.read(content.data(), std::streamsize(size));
        content.resize(size_t(file.gcount()));
        return bool(file) || file.eof();
    }

    bool WriteText(const std::string& path, const std::string& content)
    {
        std::error_code error;
        fs::create_directories(fs::path(path).parent_path(), error);
        return bool(WriteFileAtomically(path, content));
    }

    bool RemoveFile(const std::string& path)
    {
        std::error_code error;
        fs::remove(path, error);
        return !fs::exists(fs::symlink_status(path, error));
    }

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

    std::string MimeTypeOf(const std::string& description, const std::string& ext)
    {
        std::string typeName;
        for (const char c : description)
            if (c != ' ')
                typeName += c;
        const std::string name = NamePart(typeName);
        return "application/x-" + (name.empty() ? ext : name);
    }

    std::string PackagePath(const std::string& stem, const std::string& ext)
    {
        return DataHome() + "/mime/packages/" + stem + "-" + ext + ".xml";
    }
    std::string DesktopId(const std::string& stem, const std::string& ext) { return stem + "-" + ext + ".desktop"; }
    std::string DesktopPath(const std::string& id) { return DataHome() + "/applications/" + id; }
    std::string MimeAppsPath() { return ConfigHome() + "/mimeapps.list"; }

    void NotifyDesktop()
    {
        // Tools that are not installed are no error: the desktop then reads the files as they are.
        const auto run = [](const QString& tool, const QString& folder) {
            if (!QStandardPaths::findExecutable(tool).isEmpty())
                QProcess::execute(tool, { folder });
        };
        run(QStringLiteral("update-mime-database"), QString::fromStdString(DataHome() + "/mime"));
        run(QStringLiteral("update-desktop-database"), QString::fromStdString(DataHome() + "/applications"));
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

    std::string FirstListItem(const std::string& value)
    {
        return value.substr(0, std::min(value.find(';'), value.size()));
    }

    // The MIME type whose glob is "*.ext": this user's packages first, then the globs2 databases.
    std::string MimeTypeOfExtension(const std::string& ext)
    {
        const std::string glob = "*." + ext;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(DataHome() + "/mime/packages", error)) {
            std::string content;
            if (entry.path().extension() != ".xml" || !ReadSmallFile(entry.path().string(), content))
                continue;
            const size_t at = content.find("pattern=\"" + glob + "\"");
            if (at == std::string::npos)
                continue;
            const size_t typeAt = content.rfind("<mime-type type=\"", at);
            if (typeAt == std::string::npos)
                continue;
            const size_t start = typeAt + 17;
            const size_t end = content.find('"', start);
            if (end != std::string::npos)
                return content.substr(start, end - start);
        }
        TStrArray folders { DataHome() };
        for (const std::string& folder : DataDirs())
            folders.push_back(folder);
        for (const std::string& folder : folders) {
            std::string content;
            if (!ReadSmallFile(folder + "/mime/globs2", content))
                continue;
            for (const std::string& line : SplitKeepingBreaks(content)) {
                // weight:type:glob[:flags]
                const std::string text = Stripped(line);
                const size_t first = text.find(':');
                const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
                if (second == std::string::npos)
                    continue;
                const std::string pattern = text.substr(second + 1, text.find(':', second + 1) - second - 1);
                if (AsciiLowerCase(pattern) == glob)
                    return text.substr(first + 1, second - first - 1);
            }
        }
        return {};
    }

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
            const std::string id = FirstListItem(ReadDesktopEntryValue(content, "Default Applications", mimeType));
            if (!id.empty())
                return id;
        }
        return {};
    }

    std::string FindDesktopFile(const std::string& id)
    {
        if (id.find('/') != std::string::npos || id.empty())
            return {};
        TStrArray folders { DataHome() };
        for (const std::string& folder : DataDirs())
            folders.push_back(folder);
        std::error_code error;
        for (const std::string& folder : folders)
            if (const std::string path = folder + "/applications/" + id; fs::is_regular_file(path, error))
                return path;
        return {};
    }

    std::string AutostartFolder(bool allUsers)
    {
        if (!allUsers)
            return ConfigHome() + "/autostart";
        const TStrArray dirs = ConfigDirs();
        return (dirs.empty() ? std::string("/etc/xdg") : dirs.front()) + "/autostart";
    }

    std::string DesktopFolder()
    {
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        return desktop.isEmpty() ? Home() + "/Desktop" : desktop.toStdString();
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

std::string EditMimeAppsDefault(
    const std::string& content, const std::string& mimeType, const std::string& desktopId, const std::string& removeId)
{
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
        if (desktopId.empty()) {
            // Another program's default is not ours to remove.
            if (FirstListItem(value) == removeId)
                lines[i].clear();
        } else {
            lines[i] = mimeType + "=" + desktopId + ";" + ending;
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

bool SetAutostart(const std::string& entryName, const std::string& programPath, const std::string& parameters,
    bool allUsers, bool remove)
{
    if (entryName.empty() || programPath.empty() || NamePart(entryName).empty())
        return false;
    const std::string path = AutostartFolder(allUsers) + "/" + NamePart(entryName) + ".desktop";
    if (remove)
        return RemoveFile(path);
    const std::string exec = ExecOf(programPath, parameters);
    if (exec.empty() || HasLineBreak(entryName))
        return false;
    return WriteText(path, LauncherText(entryName, exec, {}));
}

bool GetAutostart(const std::string& entryName, const std::string& programPath, bool allUsers, std::string& parameters)
{
    parameters.clear();
    if (entryName.empty() || programPath.empty() || NamePart(entryName).empty())
        return false;
    std::string content;
    if (!ReadSmallFile(AutostartFolder(allUsers) + "/" + NamePart(entryName) + ".desktop", content))
        return false;
    const TStrArray arguments = SplitDesktopExec(ReadDesktopEntryValue(content, "Desktop Entry", "Exec"));
    if (arguments.empty() || arguments.front() != programPath)
        return false;
    for (size_t i = 1; i < arguments.size(); ++i)
        parameters += (i > 1 ? " " : "") + arguments[i];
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
        base = DesktopFolder();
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
    const std::string path = ShortcutPath(entryName, location, folder);
    const std::string exec = ExecOf(targetPath, arguments);
    if (path.empty() || exec.empty() || HasLineBreak(entryName))
        return false;
    const std::string workingFolder = fs::path(targetPath).parent_path().string();
    if (!WriteText(path, LauncherText(entryName, exec, workingFolder)))
        return false;
    // A launcher on the desktop runs only when its owner may execute it.
    if (location == 0) {
        struct stat info
        {
        };
        if (::stat(path.c_str(), &info) == 0)
            ::chmod(path.c_str(), info.st_mode | S_IXUSR);
    }
    return true;
}

bool ShortcutExists(const std::string& entryName, int32_t location, const std::string& folder)
{
    const std::string path = ShortcutPath(entryName, location, folder);
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

bool DeleteShortcut(const std::string& entryName, int32_t location, const std::string& folder)
{
    const std::string path = ShortcutPath(entryName, location, folder);
    return !path.empty() && RemoveFile(path);
}

bool AssociateFileType(const std::string& extension, const std::string& description, const std::string& programPath,
    const std::string& argument, const std::string& iconText, bool notify)
{
    (void)argument; // The desktop hands the file over as %f.
    const std::string ext = NormalExtension(extension);
    if (ext.empty() || programPath.empty() || HasLineBreak(description) || HasLineBreak(iconText))
        return false;
    const std::string exec = DesktopExecArgument(programPath);
    if (exec.empty())
        return false;
    const std::string stem = ProgramStem(programPath);
    const std::string mimeType = MimeTypeOf(description, ext);
    const std::string id = DesktopId(stem, ext);
    const std::string package = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                                "  <mime-type type=\""
        + mimeType + "\">\n    <comment>" + XmlEscaped(description) + "</comment>\n    <glob pattern=\"*." + ext
        + "\"/>\n  </mime-type>\n</mime-info>\n";
    std::string entry = "[Desktop Entry]\nType=Application\nName=" + description + "\nExec=" + exec
        + " %f\nMimeType=" + mimeType + ";\nNoDisplay=true\n";
    if (!iconText.empty())
        entry += "Icon=" + iconText + "\n";
    std::string list;
    if (std::error_code error; fs::exists(MimeAppsPath(), error) && !ReadSmallFile(MimeAppsPath(), list))
        return false;
    const bool ok = WriteText(PackagePath(stem, ext), package) && WriteText(DesktopPath(id), entry)
        && WriteText(MimeAppsPath(), EditMimeAppsDefault(list, mimeType, id, {}));
    if (ok && notify)
        NotifyDesktop();
    return ok;
}

bool RemoveFileAssociation(const std::string& extension, const std::string& programPath, bool notify)
{
    const std::string ext = NormalExtension(extension);
    if (ext.empty() || programPath.empty())
        return false;
    const std::string stem = ProgramStem(programPath);
    const std::string id = DesktopId(stem, ext);
    bool ok = true;
    std::string list;
    if (ReadSmallFile(MimeAppsPath(), list)) {
        // Our default line under whichever type our package or desktop entry names.
        std::string entry;
        std::string mimeType;
        if (ReadSmallFile(DesktopPath(id), entry))
            mimeType = FirstListItem(ReadDesktopEntryValue(entry, "Desktop Entry", "MimeType"));
        if (mimeType.empty())
            mimeType = MimeTypeOfExtension(ext);
        if (!mimeType.empty()) {
            const std::string edited = EditMimeAppsDefault(list, mimeType, {}, id);
            if (edited != list)
                ok = WriteText(MimeAppsPath(), edited);
        }
    }
    ok = RemoveFile(DesktopPath(id)) && ok;
    ok = RemoveFile(PackagePath(stem, ext)) && ok;
    if (ok && notify)
        NotifyDesktop();
    return ok;
}

std::string GetAssociatedApplication(const std::string& extension)
{
    const std::string ext = NormalExtension(extension);
    if (ext.empty())
        return kNoAssociation;
    const std::string mimeType = MimeTypeOfExtension(ext);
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
