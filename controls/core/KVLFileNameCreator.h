// The file-name creator: turns a source file path and three patterns (folder, name, extension) into
// the target path of a converted file. A pattern may keep a part of the source ("<keep>" in one of
// four languages) or mix literal text with placeholders for the source's name, extension and
// folders, the file's number within a run, the run's file count, and the date and time the caller
// hands in. Nothing here touches the file system: the result is a path text.
#pragma once

#include "localisation/SprConsts.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rs {

// True when the text is one of the four keep markers exactly (case-sensitive, whole text).
[[nodiscard]] bool IsKeepMarker(std::string_view text);
// Every keep marker of the text put into the language; German, Spanish and French have their own
// marker, every other language the English one.
[[nodiscard]] std::string TranslateKeepMarker(std::string_view text, LanguageId language);

class TFileNameCreatorObj
{
public:
    TFileNameCreatorObj();

    // Empties the paths and patterns and sets both counters to 1; the lower-case flag stays.
    void Clear();

    // The source path; setting it splits it into FolderOld, NameOld and ExtensionOld.
    [[nodiscard]] const std::string& FileNameOld() const { return m_fileNameOld; }
    void SetFileNameOld(std::string_view path);

    // The patterns, stored with the bytes up to 32 trimmed from both ends.
    [[nodiscard]] const std::string& FolderNew() const { return m_folderNew; }
    void SetFolderNew(std::string_view pattern);
    [[nodiscard]] const std::string& NameNew() const { return m_nameNew; }
    void SetNameNew(std::string_view pattern);
    [[nodiscard]] const std::string& ExtensionNew() const { return m_extensionNew; }
    void SetExtensionNew(std::string_view pattern);

    // The text before the source's last "/" ("/" for a file in the root), and the name and the
    // extension (without dot) of its last component. DotOld tells whether that component has the
    // dot that opens an extension, also an empty one: "x." has it, with the name "x" and an empty
    // extension, "x" has not.
    std::string FolderOld;
    std::string NameOld;
    std::string ExtensionOld;
    bool DotOld = false;
    int32_t FileNumber = 1;
    int32_t FileCount = 1;
    bool ExtensionAlwaysLowerCase = true;

    // The target path of the source, with the date and time placeholders taken from dateTime, so
    // that every part of one request, and every request of one run, sees the same moment. A part
    // kept by its marker comes back byte for byte, the extension with its dot: with all three kept
    // and the lower-case flag off, the target is the source itself ("x." stays "x."). Nothing
    // when no sound target can be formed: a placeholder put in a "/", or a value "." or ".." in the
    // folder pattern; the name or the extension holds a "/", typed or put in; the file name came out
    // empty, "." or ".."; or the path holds a NUL byte. whyNot, where given, then receives
    // the reason in a few words, naming the placeholder whose value was refused.
    [[nodiscard]] std::optional<std::string> GetTargetFileName(
        std::string_view source, TDateTime dateTime, std::string* whyNot = nullptr);

private:
    std::string m_fileNameOld;
    std::string m_folderNew;
    std::string m_nameNew;
    std::string m_extensionNew;
};

} // namespace rs
