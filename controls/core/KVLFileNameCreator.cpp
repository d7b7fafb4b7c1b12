// The file-name creator; see KVLFileNameCreator.h.
//
// Design note: a pattern is expanded in one pass from left to right. At each "%" the placeholders
// are tried in a fixed order (name, extension, whole folder, numbered folders, counters, date and
// time) and a match copies its value and goes on behind the placeholder, so a value is never read
// as a pattern again: a source named "a%num%.txt" keeps its name. Everything that matches nothing
// is copied as typed. Each placeholder keeps its own matching rule: the counters only in lower
// case, the whole-folder marker only when the pattern begins with it spelled exactly so, all the
// others in any ASCII letter case.
#include "controls/core/KVLFileNameCreator.h"

#include "foundation/KVLBasic.h"
#include "platform/Ascii.h"
#include "platform/Utf8.h"

#include <array>

namespace rs {

namespace {

    constexpr std::string_view kKeepEN = "<keep>";
    constexpr std::string_view kKeepDE = "<beibehalten>";
    constexpr std::string_view kKeepES = "<preservar>";
    constexpr std::string_view kKeepFR = "<conserver>";

    // The markers that stand for the source's whole folder, in every language.
    constexpr std::array<std::string_view, 4> kWholeFolderMarkers { "%folder%", "%ordner%", "%carpeta%", "%dossier%" };
    // The prefixes of "%folderN%" and "%folder-N%", and the highest N.
    constexpr std::array<std::string_view, 5> kFolderPrefixes { "%folder", "%ordner", "%carpeta", "%dossier", "%dir" };
    constexpr int32_t kMaxFolderElement = 51;

    constexpr std::array<std::string_view, 18> kDatePlaceholders { "%JJ%", "%YY%", "%JJJJ%", "%YYYY%", "%MM%", "%M%",
        "%TT%", "%T%", "%DD%", "%D%", "%HH%", "%H%", "%II%", "%I%", "%SS%", "%S%", "%DATE%", "%TIME%" };

    enum TPatternPart { ppFolder, ppName, ppExtension };

    bool StartsWithIgnoringCase(std::string_view text, size_t pos, std::string_view word)
    {
        if (text.size() - pos < word.size())
            return false;
        for (size_t i = 0; i < word.size(); ++i)
            if (AsciiToLower(text[pos + i]) != AsciiToLower(word[i]))
                return false;
        return true;
    }

    // A value that would add, leave or name a folder level of its own: put into a path it would move
    // the target out of the folder the user chose. "." and ".." count only in the folder pattern,
    // where they may stand as a folder level of their own; in the name or the extension they are
    // part of the file name ("..txt" is a file's name), which is checked as a whole.
    bool IsUnsafeValue(std::string_view value, TPatternPart part)
    {
        return value.find('/') != std::string_view::npos || (part == ppFolder && (value == "." || value == ".."));
    }

    // The reason a placeholder's value is refused. The placeholder is named as the pattern writes it
    // (ASCII letters, digits and "%", "-"), the value only where it is "." or "..", so the text
    // holds nothing of the source's bytes that would need writing out.
    std::string RefusedValueReason(std::string_view placeholder, std::string_view value)
    {
        const std::string named = "\"" + std::string(placeholder) + "\" gives ";
        if (value.find('/') != std::string_view::npos)
            return named + "a \"/\", which would add a folder level";
        return named + "\"" + std::string(value) + "\", which names no folder of its own";
    }

    int32_t DecimalDigits(int32_t value)
    {
        int64_t rest = value < 0 ? -int64_t(value) : int64_t(value);
        int32_t digits = 1;
        while (rest >= 10) {
            rest /= 10;
            ++digits;
        }
        return digits;
    }

    // The number with zeros put in front of its digits up to the width; a sign stays in front.
    std::string ZeroPadded(int32_t value, int32_t width)
    {
        const int64_t magnitude = value < 0 ? -int64_t(value) : int64_t(value);
        return (value < 0 ? "-" : "") + PadLeft(std::to_string(magnitude), '0', width);
    }

    // A match at a "%": the bytes the placeholder takes, its value, and whether the value must pass
    // the safety test.
    struct TMatch
    {
        size_t length = 0;
        std::string value;
        bool checked = true;
    };

    class TPatternExpander
    {
    public:
        TPatternExpander(const TFileNameCreatorObj& creator, TPatternPart part, TDateTime dateTime)
            : m_creator(creator)
            , m_part(part)
            , m_dateTime(dateTime)
        { }

        // The expanded pattern; nothing when a value failed the safety test, with the reason in
        // Refusal().
        std::optional<std::string> Expand(std::string_view pattern)
        {
            if (pattern.find('%') == std::string_view::npos)
                return std::string(pattern);
            // The whole-folder marker counts only in the folder pattern, when it opens the pattern
            // exactly as written, and when the source has a folder.
            m_wholeFolderMarker = {};
            if (m_part == ppFolder && !m_creator.FolderOld.empty())
                for (std::string_view marker : kWholeFolderMarkers)
                    if (pattern.starts_with(marker)) {
                        m_wholeFolderMarker = marker;
                        break;
                    }
            return FillPlaceholdersInOnePass(pattern, [this](std::string_view text, size_t pos) {
                TMatch match = MatchAt(text, pos);
                const bool refused = match.checked && IsUnsafeValue(match.value, m_part);
                if (refused)
                    m_refusal = RefusedValueReason(text.substr(pos, match.length), match.value);
                return std::optional(TPlaceholderMatch { match.length, std::move(match.value), refused });
            });
        }

        // Why the last expansion gave nothing.
        [[nodiscard]] const std::string& Refusal() const { return m_refusal; }

    private:
        TMatch MatchAt(std::string_view text, size_t pos) const
        {
            if (StartsWithIgnoringCase(text, pos, "%name%"))
                return { 6, m_creator.NameOld };
            if (StartsWithIgnoringCase(text, pos, "%ext%"))
                return { 5, m_creator.ExtensionOld };
            if (!m_wholeFolderMarker.empty() && StartsWithIgnoringCase(text, pos, m_wholeFolderMarker)) {
                // The root followed by "/" gives one "/", not two.
                const size_t after = pos + m_wholeFolderMarker.size();
                const bool rootBeforeSlash = m_creator.FolderOld == "/" && after < text.size() && text[after] == '/';
                return { m_wholeFolderMarker.size(), rootBeforeSlash ? std::string() : m_creator.FolderOld, false };
            }
            if (TMatch folder = MatchFolderElement(text, pos); folder.length > 0)
                return folder;
            const std::string_view rest = text.substr(pos);
            if (rest.starts_with("%num%"))
                return { 5, std::to_string(m_creator.FileNumber) };
            if (rest.starts_with("%0num%"))
                return { 6, ZeroPadded(m_creator.FileNumber, DecimalDigits(m_creator.FileCount)) };
            if (rest.starts_with("%abs%"))
                return { 5, std::to_string(m_creator.FileCount) };
            for (std::string_view placeholder : kDatePlaceholders)
                if (StartsWithIgnoringCase(text, pos, placeholder))
                    return { placeholder.size(),
                        ReplaceDatePlaceholders(text.substr(pos, placeholder.size()), m_dateTime) };
            return {};
        }

        // "%folderN%" or "%folder-N%" (or an alias) with N from 1 to 51 written without leading zeros:
        // the folder N levels below the root, or N levels up from the source's folder.
        TMatch MatchFolderElement(std::string_view text, size_t pos) const
        {
            for (std::string_view prefix : kFolderPrefixes) {
                if (!StartsWithIgnoringCase(text, pos, prefix))
                    continue;
                size_t at = pos + prefix.size();
                const bool fromEnd = at < text.size() && text[at] == '-';
                if (fromEnd)
                    ++at;
                const size_t digitsStart = at;
                int32_t number = 0;
                while (at < text.size() && IsAsciiDigit(text[at])) {
                    // Past the highest N the number no longer matters; stop counting so it cannot overflow.
                    if (number <= kMaxFolderElement)
                        number = number * 10 + (text[at] - '0');
                    ++at;
                }
                if (at == digitsStart || text[digitsStart] == '0' || number > kMaxFolderElement || at >= text.size()
                    || text[at] != '%')
                    return {};
                return { at + 1 - pos, PathFolderName(m_creator.FolderOld, fromEnd ? -number : number) };
            }
            return {};
        }

        const TFileNameCreatorObj& m_creator;
        TPatternPart m_part;
        TDateTime m_dateTime;
        std::string_view m_wholeFolderMarker;
        std::string m_refusal;
    };

    std::string_view LastComponent(std::string_view path)
    {
        const size_t slash = path.rfind('/');
        return slash == std::string_view::npos ? path : path.substr(slash + 1);
    }

} // namespace

bool IsKeepMarker(std::string_view text)
{
    return text == kKeepEN || text == kKeepDE || text == kKeepES || text == kKeepFR;
}

std::string TranslateKeepMarker(std::string_view text, LanguageId language)
{
    if (text.find('<') == std::string_view::npos)
        return std::string(text);
    std::string result = FastReplaceAll(text, kKeepDE, kKeepEN);
    result = FastReplaceAll(result, kKeepES, kKeepEN);
    result = FastReplaceAll(result, kKeepFR, kKeepEN);
    switch (language) {
    case kLanguageIdDE:
        return FastReplaceAll(result, kKeepEN, kKeepDE);
    case kLanguageIdES:
        return FastReplaceAll(result, kKeepEN, kKeepES);
    case kLanguageIdFR:
        return FastReplaceAll(result, kKeepEN, kKeepFR);
    default:
        return result;
    }
}

TFileNameCreatorObj::TFileNameCreatorObj() { Clear(); }

void TFileNameCreatorObj::Clear()
{
    m_fileNameOld.clear();
    FolderOld.clear();
    NameOld.clear();
    ExtensionOld.clear();
    DotOld = false;
    m_folderNew.clear();
    m_nameNew.clear();
    m_extensionNew.clear();
    FileNumber = 1;
    FileCount = 1;
}

void TFileNameCreatorObj::SetFileNameOld(std::string_view path)
{
    m_fileNameOld = path;
    // The folder is everything before the last "/", the root keeping its "/"; name and extension
    // come from the last component alone, so a dot in a folder name starts no extension. A leading
    // dot belongs to the name (".bashrc" has no extension).
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        FolderOld.clear();
    else
        FolderOld = slash == 0 ? std::string("/") : std::string(path.substr(0, slash));
    const std::string_view component = LastComponent(path);
    const size_t dot = component.rfind('.');
    DotOld = dot != std::string_view::npos && dot != 0;
    if (!DotOld) {
        NameOld = component;
        ExtensionOld.clear();
    } else {
        NameOld = component.substr(0, dot);
        ExtensionOld = component.substr(dot + 1);
    }
}

void TFileNameCreatorObj::SetFolderNew(std::string_view pattern) { m_folderNew = TrimControlAndSpace(pattern); }

void TFileNameCreatorObj::SetNameNew(std::string_view pattern) { m_nameNew = TrimControlAndSpace(pattern); }

void TFileNameCreatorObj::SetExtensionNew(std::string_view pattern) { m_extensionNew = TrimControlAndSpace(pattern); }

std::optional<std::string> TFileNameCreatorObj::GetTargetFileName(
    std::string_view source, TDateTime dateTime, std::string* whyNot)
{
    SetFileNameOld(source);
    std::string refusal;
    const auto refuse = [&](std::string reason) {
        if (whyNot)
            *whyNot = std::move(reason);
        return std::nullopt;
    };

    // A keep marker gives the source's part as it is, also an empty one.
    const auto part = [&](const std::string& pattern, const std::string& old, TPatternPart which) {
        if (IsKeepMarker(pattern))
            return std::optional<std::string>(old);
        TPatternExpander expander(*this, which, dateTime);
        std::optional<std::string> expanded = expander.Expand(pattern);
        if (!expanded && refusal.empty())
            refusal = expander.Refusal();
        return expanded;
    };
    const std::optional<std::string> folder = part(m_folderNew, FolderOld, ppFolder);
    const std::optional<std::string> name = part(m_nameNew, NameOld, ppName);
    std::optional<std::string> extension = part(m_extensionNew, ExtensionOld, ppExtension);
    if (!folder || !name || !extension)
        return refuse(refusal);
    if (ExtensionAlwaysLowerCase)
        extension = UTF8LowerCase(*extension);
    // The name and the extension, typed or expanded, stay inside the chosen folder: a "/" in either
    // would add or leave folder levels ("../../%name%"). A name of "." or ".." is refused below only
    // where it is the whole file name, so that a source named "..txt" keeps its name.
    if (name->find('/') != std::string::npos)
        return refuse("the name holds a \"/\", and only the folder pattern chooses folders");
    if (extension->find('/') != std::string::npos)
        return refuse("the extension holds a \"/\", and only the folder pattern chooses folders");

    // An extension with text gets its dot. An empty one gets none, so that a source without an
    // extension keeps a name without a trailing dot, unless it is the source's own empty extension
    // kept: "x." converted under its own name must not become "x", which is another file.
    std::string target = *folder;
    if (!target.empty() && target.back() != '/')
        target += '/';
    target += *name;
    if (!extension->empty() || (DotOld && IsKeepMarker(m_extensionNew)))
        target += "." + *extension;

    // The file's own name must name a file; a NUL would cut the path short where the system reads it.
    const std::string_view fileName = LastComponent(target);
    if (fileName.empty())
        return refuse("the file name is empty");
    if (fileName == "." || fileName == "..")
        return refuse("the file name is \"" + std::string(fileName) + "\", which names a folder");
    if (target.find('\0') != std::string::npos)
        return refuse("the target holds a NUL byte");
    return target;
}

} // namespace rs
