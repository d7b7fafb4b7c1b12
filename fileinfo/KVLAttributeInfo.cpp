// Attribute information, shell stand-ins, file times and the properties window.
#include "fileinfo/KVLAttributeInfo.h"

#include "config/KVLDocINI.h"
#include "foundation/KVLBasic.h"
#include "platform/Ascii.h"
#include "platform/FileErrors.h"
#include "platform/FileTimes.h"
#include "platform/SafeFile.h"
#include "platform/ShellInfo.h"
#include "textengine/KVLTextFiles.h"

#include <charconv>
#include <filesystem>
#include <optional>

namespace rs {

TAttributeInfo::TAttributeInfo(const std::string& fileName)
{
    Clear();
    if (!fileName.empty())
        ReadFile(fileName);
}

void TAttributeInfo::Clear()
{
    m_fileName.clear();
    m_link.clear();
    m_rating = 0;
}

bool TAttributeInfo::ReadFile(const std::string& fileName)
{
    Clear();
    m_fileName = fileName;
    if (!RegularFileExists(fileName))
        return false;
    const std::string ext = AsciiUpperCase(FileExtNoDot(fileName));
    if (ext == "LNK")
        m_link = GetShellLinkTarget(fileName);
    else if (ext == "URL")
        m_link = GetInternetShortcutURL(fileName);
    else if (ext == "AVI" || ext == "JFIF" || ext == "JPG" || ext == "M4A" || ext == "MOV" || ext == "MP3"
        || ext == "MP4" || ext == "TIF" || ext == "TIFF" || ext == "WMA" || ext == "WMV")
        m_rating = GetShellRating(fileName);
    return true;
}

std::string GetVolumeName(const std::string& path) { return VolumeLabelOfPath(path); }

bool GetShellFolder2(const std::string&) { return false; }

bool GetShellDetailsEx(const std::string&, const TShellPropertyKey&, std::string& value)
{
    value.clear();
    return false;
}

int32_t GetShellRating(const std::string& fileName)
{
    std::string value;
    if (!GetShellDetailsEx(fileName, kShellRatingKey, value))
        return 0;
    const std::string text = TrimControlAndSpace(value);
    int32_t rating = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rating);
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    return ShellRatingToStars(rating);
}

int32_t ShellRatingToStars(int32_t rating)
{
    if (rating <= 0)
        return rating;
    if (rating <= 11)
        return 1;
    if (rating <= 35)
        return 2;
    if (rating <= 66)
        return 3;
    if (rating <= 85)
        return 4;
    return 5;
}

std::string GetShellLinkTarget(const std::string&)
{
    // A shortcut names a Windows path, which never exists here; its long form is therefore empty, as
    // it is for a shortcut whose target is gone or that does not exist itself.
    return {};
}

std::string GetInternetShortcutURL(const std::string& fileName)
{
    // A shortcut in the list is any file of the user's choosing, not a settings file of the program:
    // it is read as it is found, within the size of a settings file.
    TDocINI document;
    try {
        std::optional<TFileReader> file = TFileReader::Open(fileName);
        if (!file || file->Size() > kSettingsFileSizeLimit)
            return {};
        std::string bytes(static_cast<size_t>(file->Size()), '\0');
        bytes.resize(file->Read(bytes.data(), bytes.size()));
        if (!document.ParseIniText(DecodeTextBytes(bytes, cpUTF8)))
            return {};
    } catch (const EFileError&) {
        return {};
    }
    return document.ReadString("InternetShortcut", "URL", {});
}

std::string GetLongPath(const std::string& path) { return ExistingPathOrEmpty(path); }

TDateTime FileTimeToLocalDateTime(TFileTimeNs fileTime) { return FileTimeToLocal(fileTime); }

void ShowFilePropertiesDialog(const std::string& fileName)
{
    const std::string trimmed = TrimControlAndSpace(fileName);
    if (trimmed.empty())
        return;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(trimmed, error);
    if (error)
        return;
    ShowFilePropertiesWindow(absolute.lexically_normal().string());
}

bool FilePropertiesDialogAvailable() { return FilePropertiesWindowAvailable(); }

} // namespace rs
