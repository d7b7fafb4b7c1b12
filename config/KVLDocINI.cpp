// The INI document: parsing with comments kept in place, building the text back, typed reads and
// writes, 2-D tables stored one key per cell, and the escape that keeps every value on one line.
// A single read or write scans the document in order; settings documents are small. A settings file
// is outside data all the same, so what touches every section or key at once (parsing, writing and
// reading a table) looks names up in maps, and its work grows with the file, not with its square.
#include "config/KVLDocINI.h"

#include "foundation/KVLBasic.h"
#include "platform/FileErrors.h"
#include "platform/Integers.h"
#include "platform/SafeFile.h"
#include "platform/UserFolders.h"
#include "textengine/KVLTextFiles.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace rs {

namespace {

    constexpr const char* kLineBreak = "\r\n";

    // Design note on the value escape. Settings files have always stored a value's CR and LF as the
    // two characters backslash-r and backslash-n, with a literal backslash-r or backslash-n doubled to
    // backslash-backslash-r or -n. That escape loses one kind of value: a backslash standing directly
    // before a line break ('\' CR comes out as '\\r', exactly what the literal text '\r' gives), and
    // every stored text is already the escape of some value, so the escape has no room left for a
    // second meaning. Values it carries unchanged therefore keep it, so files written before read the
    // same; the few it cannot carry are written behind the marker "\~" in a form where every
    // backslash is doubled and CR and LF are backslash-r and backslash-n. The only values whose
    // meaning moves are those stored as a text beginning with "\~", which no real setting begins with;
    // a value that does is written in the marked form too, so everything this code writes reads back.
    constexpr std::string_view kFullEscapeMarker = "\\~";

    std::string LineBreakEscape(const std::string& value)
    {
        std::string stored = FastReplaceAll(value, "\\r", "\\\\r");
        stored = FastReplaceAll(stored, "\\n", "\\\\n");
        stored = FastReplaceAll(stored, "\r", "\\r");
        return FastReplaceAll(stored, "\n", "\\n");
    }

    std::string FullEscape(const std::string& value)
    {
        std::string stored(kFullEscapeMarker);
        stored.reserve(value.size() + 8);
        for (const char byte : value) {
            if (byte == '\\')
                stored += "\\\\";
            else if (byte == '\r')
                stored += "\\r";
            else if (byte == '\n')
                stored += "\\n";
            else
                stored += byte;
        }
        return stored;
    }

    std::string FullUnescape(std::string_view stored)
    {
        std::string value;
        value.reserve(stored.size());
        for (size_t i = 0; i < stored.size(); ++i) {
            const char byte = stored[i];
            if (byte != '\\' || i + 1 == stored.size()) {
                value += byte;
                continue;
            }
            const char next = stored[i + 1];
            if (next == '\\' || next == 'r' || next == 'n') {
                value += next == 'r' ? '\r' : next == 'n' ? '\n' : '\\';
                ++i;
            } else {
                // Not written by this code; kept as it stands rather than guessed at.
                value += byte;
            }
        }
        return value;
    }

    std::string EscapeValue(const std::string& value)
    {
        std::string stored = LineBreakEscape(value);
        if (stored.starts_with(kFullEscapeMarker) || UnescapeLineBreaks(stored) != value)
            return FullEscape(value);
        return stored;
    }

    std::string UnescapeValue(const std::string& stored)
    {
        if (stored.starts_with(kFullEscapeMarker))
            return FullUnescape(std::string_view(stored).substr(kFullEscapeMarker.size()));
        return UnescapeLineBreaks(stored);
    }

    // A decimal number as the array keys write it: digits without a leading zero (except "0" itself).
    bool ReadCanonicalIndex(std::string_view text, int32_t& value)
    {
        if (text.empty() || (text.size() > 1 && text[0] == '0'))
            return false;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size() && value >= 0;
    }

    std::string CellKey(const std::string& name, size_t row, size_t column)
    {
        return name + "|" + std::to_string(row) + "|" + std::to_string(column);
    }

    // Whether renumbering the list keys (name|number) can change which keys begin with the prefix:
    // only when the prefix holds one "|" with something after it, so that it reaches into the number.
    bool PrefixReachesListNumbers(const std::string& prefix)
    {
        const size_t bar = prefix.find('|');
        return bar != std::string::npos && bar + 1 < prefix.size() && prefix.find('|', bar + 1) == std::string::npos;
    }

} // namespace

// The first section and group of each name. A single change scans, like every other lookup; parsing
// asks for maps, which are filled on first use and take in whatever was appended since each time
// they are asked, so a file of many sections is indexed once instead of scanned once per section.
class TDocINI::TNameIndex
{
public:
    TNameIndex(const TDocINI& document, bool mapped)
        : m_document(document)
        , m_mapped(mapped)
    { }

    // The index of the first section of the name, or -1.
    [[nodiscard]] int32_t FirstSection(const std::string& name)
    {
        if (!m_mapped)
            return m_document.IndexOfSection(name);
        const auto& sections = m_document.Sections;
        for (; m_sectionsIndexed < sections.size(); ++m_sectionsIndexed)
            m_firstSection.try_emplace(sections[m_sectionsIndexed].Name, static_cast<int32_t>(m_sectionsIndexed));
        const auto found = m_firstSection.find(name);
        return found == m_firstSection.end() ? -1 : found->second;
    }

    // The index of the first group of the name, or -1.
    [[nodiscard]] int32_t FirstGroup(const std::string& name)
    {
        if (!m_mapped)
            return m_document.IndexOfSectionGroup(name);
        const auto& groups = m_document.SectionGroups;
        for (; m_groupsIndexed < groups.size(); ++m_groupsIndexed)
            m_firstGroup.try_emplace(groups[m_groupsIndexed].GroupName, static_cast<int32_t>(m_groupsIndexed));
        const auto found = m_firstGroup.find(name);
        return found == m_firstGroup.end() ? -1 : found->second;
    }

    // True when the group does not list the section yet; the caller then appends it.
    [[nodiscard]] bool IsNewMember(int32_t group, int32_t section)
    {
        const TIntArray& listed = m_document.SectionGroups[static_cast<size_t>(group)].SectionIndexes;
        if (!m_mapped)
            return std::find(listed.begin(), listed.end(), section) == listed.end();
        auto [members, fresh] = m_members.try_emplace(group);
        if (fresh)
            members->second.insert(listed.begin(), listed.end());
        return members->second.insert(section).second;
    }

private:
    const TDocINI& m_document;
    bool m_mapped;
    size_t m_sectionsIndexed = 0;
    size_t m_groupsIndexed = 0;
    std::unordered_map<std::string, int32_t> m_firstSection;
    std::unordered_map<std::string, int32_t> m_firstGroup;
    std::unordered_map<int32_t, std::unordered_set<int32_t>> m_members;
};

TDocINI TDocINI::CreateFromFile(const std::string& fileName)
{
    TDocINI document;
    if (!document.LoadFromFile(fileName))
        return TDocINI();
    return document;
}

std::string ReadSettingsFileBytes(const std::string& path)
{
    // One walk looks at the file and reads it. A path that cannot be looked at is no missing file
    // (the file may well be there): it fails with the look's reason.
    TUserFileRead read = ReadInUserFolders(path, kSettingsFileSizeLimit);
    switch (read.status) {
    case TUserFileReadStatus::Read:
        return std::move(read.bytes);
    case TUserFileReadStatus::Missing:
        return std::string();
    case TUserFileReadStatus::Refused:
        throw EFileError("Settings file behind another user's link \"" + read.refusedLink + "\"");
    case TUserFileReadStatus::TooLarge:
        throw EFileError("Settings file too large \"" + path + "\"");
    case TUserFileReadStatus::Failed:
        break;
    }
    throw EFileError("Cannot read settings file \"" + path + "\": " + FileErrorText(read.error));
}

std::string WithIniValueReplaced(
    std::string_view text, std::string_view section, std::string_view key, std::string_view from, std::string_view to)
{
    std::string result;
    result.reserve(text.size());
    size_t pos = 0;
    // A UTF-8 byte-order mark is no part of the first line.
    if (text.starts_with("\xEF\xBB\xBF")) {
        result.append(text.substr(0, 3));
        pos = 3;
    }
    bool inSection = false;
    bool haveSection = false;
    // Lines end at the text's own line break, as the document splits them; the breaks are copied as
    // they stand.
    const std::string lineBreak = DetectLineBreakChars(text.substr(pos));
    while (pos < text.size()) {
        size_t end = lineBreak.empty() ? std::string_view::npos : text.find(lineBreak, pos);
        if (end == std::string_view::npos)
            end = text.size();
        const size_t next = std::min(text.size(), end + lineBreak.size());
        const std::string_view line = text.substr(pos, end - pos);
        const std::string trimmed = TrimControlAndSpace(line);
        bool replaced = false;
        if (line.size() >= 2 && !trimmed.empty()) {
            if (trimmed.size() > 2 && trimmed.front() == '[' && trimmed.find(']') == trimmed.size() - 1) {
                haveSection = true;
                inSection = std::string_view(trimmed).substr(1, trimmed.size() - 2) == section;
            } else if (const size_t equals = line.find('=');
                       equals != std::string_view::npos && equals > 0 && haveSection && line.front() != '#') {
                if (inSection && line.substr(0, equals) == key && line.substr(equals + 1) == from) {
                    result.append(line.substr(0, equals + 1));
                    result.append(to);
                    replaced = true;
                }
            }
        }
        if (!replaced)
            result.append(line);
        result.append(text.substr(end, next - end));
        pos = next;
    }
    return result;
}

bool TDocINI::LoadFromFile(const std::string& fileName)
{
    return ParseIniText(DecodeTextBytes(ReadSettingsFileBytes(fileName), cpUTF8));
}

bool TDocINI::SaveToFile(const std::string& fileName, std::string* refusedLink, int* error) const
{
    // The folder is created with its missing parents; a folder that cannot be made, or a link on
    // the way in the user's own folders that is not the user's own, ends the save. The writer
    // replaces the file only once every byte is on disk, so its result is the save's.
    const TUserFolderResult saved = WriteInUserFolders(fileName, EncodeTextBytes(BuildIniText(), cpUTF8, kWithoutBom));
    if (refusedLink)
        *refusedLink = saved.refusedLink;
    if (error)
        *error = saved.done ? 0 : saved.error;
    if (saved.failedMidway)
        throw EFileError("Cannot write settings file \"" + fileName + "\": " + FileErrorText(saved.error));
    return bool(saved);
}

std::string TDocINI::BuildIniText() const
{
    const bool withComments = KeepComments && Comments.CountFilledCells() > 0;
    const auto comment = [&](size_t row, size_t column) -> std::string_view {
        if (!withComments || row >= Comments.Lines.size() || column >= Comments.Lines[row].size())
            return {};
        return Comments.Lines[row][column];
    };
    std::string text;
    const auto appendLine = [&text](std::string_view line) {
        if (line.empty())
            return;
        text += line;
        text += kLineBreak;
    };

    appendLine(comment(0, 0));
    for (size_t s = 0; s < Sections.size(); ++s) {
        const TDocINISection& section = Sections[s];
        text += '[';
        text += section.Name;
        text += ']';
        text += kLineBreak;
        appendLine(comment(s + 1, 0));
        for (size_t k = 0; k < section.Keys.size(); ++k) {
            text += section.Keys[k].Key;
            text += '=';
            text += section.Keys[k].Value;
            text += kLineBreak;
            appendLine(comment(s + 1, k + 1));
        }
    }
    return text;
}

void TDocINI::AddComment(int32_t row, int32_t column, const std::string& line)
{
    // Only the row that takes the comment grows. Widening every row to the widest one, as a table of
    // equal rows would, costs sections times keys cells: a hostile file of a few hundred kilobytes
    // would take gigabytes.
    const size_t rowIndex = static_cast<size_t>(row);
    if (Comments.Lines.size() <= rowIndex)
        Comments.Lines.resize(rowIndex + 1);
    TStrArray& cells = Comments.Lines[rowIndex];
    if (cells.size() <= static_cast<size_t>(column))
        cells.resize(static_cast<size_t>(column) + 1);
    std::string& cell = Comments.Lines[static_cast<size_t>(row)][static_cast<size_t>(column)];
    if (!cell.empty())
        cell += kLineBreak;
    cell += line;
}

bool TDocINI::ParseIniText(const std::string& text)
{
    // A fresh document appends every section it reads, so a name met twice gives two sections;
    // a document that had sections before gets same-named sections replaced instead.
    if (text.empty())
        return false;
    const bool fresh = Sections.empty();
    TNameIndex names(*this, true);
    bool haveSection = false;
    std::string currentName;
    TKeyValueArrayObj pairs;
    int32_t commentRow = 0;
    int32_t commentColumn = 0;

    // Every line on its own, split at the text's own line break.
    TStrArray lines;
    SplitAtDetectedLineBreak(lines, text);
    for (const std::string& line : lines) {
        if (line.size() < 2)
            continue;
        const std::string trimmed = TrimControlAndSpace(line);
        if (trimmed.empty())
            continue;

        if (trimmed.size() > 2 && trimmed.front() == '[' && trimmed.find(']') == trimmed.size() - 1) {
            if (pairs.Count() > 0) {
                const int32_t stored = SetSectionKeys(currentName, pairs.Items, fresh, names);
                commentRow = stored + 2;
                commentColumn = 0;
                pairs.Items.clear();
            } else if (commentRow == 0) {
                // The header of a section without keys: it is dropped, its comments move on.
                commentRow = 1;
            }
            currentName = trimmed.substr(1, trimmed.size() - 2);
            haveSection = true;
            continue;
        }

        const size_t equals = line.find('=');
        if (equals != std::string::npos && equals > 0 && haveSection && line.front() != CommentChar) {
            commentColumn = pairs.Add(line.substr(0, equals), line.substr(equals + 1)) + 1;
            continue;
        }

        if (KeepComments)
            AddComment(commentRow, commentColumn, line);
    }

    // The last section, when it has keys.
    if (pairs.Count() > 0)
        SetSectionKeys(currentName, pairs.Items, fresh, names);
    return true;
}

void TDocINI::AddSection(const std::string& name, bool force)
{
    TNameIndex names(*this, false);
    AddSection(name, force, names);
}

void TDocINI::AddSection(const std::string& name, bool force, TNameIndex& names)
{
    if (!force && names.FirstSection(name) >= 0)
        return;
    Sections.push_back({ name, {} });
    const size_t bar = name.find('|');
    if (bar != std::string::npos)
        AddSectionGroup(name.substr(0, bar), name.substr(bar + 1), names);
}

int32_t TDocINI::IndexOfSection(const std::string& name) const
{
    for (size_t i = 0; i < Sections.size(); ++i) {
        if (Sections[i].Name == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool TDocINI::SectionExists(const std::string& name) const { return IndexOfSection(name) >= 0; }

bool TDocINI::FindKey(const std::string& section, const std::string& key, size_t& sectionIndex, size_t& keyIndex) const
{
    for (size_t s = 0; s < Sections.size(); ++s) {
        if (Sections[s].Name != section)
            continue;
        const TKeyValueArrayObjItems& keys = Sections[s].Keys;
        for (size_t k = 0; k < keys.size(); ++k) {
            if (keys[k].Key == key) {
                sectionIndex = s;
                keyIndex = k;
                return true;
            }
        }
    }
    return false;
}

int32_t TDocINI::IndexOfKey(const std::string& section, const std::string& key) const
{
    size_t sectionIndex = 0;
    size_t keyIndex = 0;
    return FindKey(section, key, sectionIndex, keyIndex) ? static_cast<int32_t>(keyIndex) : -1;
}

void TDocINI::AddSectionGroup(const std::string& group, const std::string& sub)
{
    TNameIndex names(*this, false);
    AddSectionGroup(group, sub, names);
}

void TDocINI::AddSectionGroup(const std::string& group, const std::string& sub, TNameIndex& names)
{
    // A group lists the first section of each of its names once, in the order the names appeared.
    int32_t groupIndex = names.FirstGroup(group);
    if (groupIndex < 0) {
        SectionGroups.push_back({ group, {} });
        groupIndex = static_cast<int32_t>(SectionGroups.size() - 1);
    }
    const int32_t sectionIndex = names.FirstSection(group + "|" + sub);
    if (sectionIndex >= 0 && names.IsNewMember(groupIndex, sectionIndex))
        SectionGroups[static_cast<size_t>(groupIndex)].SectionIndexes.push_back(sectionIndex);
}

int32_t TDocINI::IndexOfSectionGroup(const std::string& group) const
{
    for (size_t i = 0; i < SectionGroups.size(); ++i) {
        if (SectionGroups[i].GroupName == group)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void TDocINI::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    AddSection(section, false);
    const std::string stored = EscapeValue(value);
    size_t sectionIndex = 0;
    size_t keyIndex = 0;
    if (FindKey(section, key, sectionIndex, keyIndex)) {
        Sections[sectionIndex].Keys[keyIndex].Value = stored;
        return;
    }
    Sections[static_cast<size_t>(IndexOfSection(section))].Keys.push_back({ key, stored });
}

void TDocINI::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void TDocINI::WriteInteger(const std::string& section, const std::string& key, int32_t value)
{
    WriteString(section, key, std::to_string(value));
}

void TDocINI::WriteArray2D(const std::string& section, const std::string& name, const TStrArray2D& table)
{
    // What WriteString would do cell by cell: a cell whose key some section of the name already holds
    // (only a later section can, once the first has lost the table's keys) is replaced in the first
    // section that holds it; every other cell is appended to the first section of the name, which is
    // created by the first cell. The keys are looked up in one map instead of a scan per cell.
    const std::string prefix = name + "|";
    DeleteKeysWithPrefix(section, prefix);
    std::unordered_map<std::string, std::pair<size_t, size_t>> held;
    size_t target = 0;
    bool prepared = false;
    for (size_t row = 0; row < table.size(); ++row) {
        for (size_t column = 0; column < table[row].size(); ++column) {
            if (!prepared) {
                AddSection(section, false);
                target = static_cast<size_t>(IndexOfSection(section));
                for (size_t s = target; s < Sections.size(); ++s) {
                    if (Sections[s].Name != section)
                        continue;
                    for (size_t k = 0; k < Sections[s].Keys.size(); ++k) {
                        if (Sections[s].Keys[k].Key.starts_with(prefix))
                            held.try_emplace(Sections[s].Keys[k].Key, s, k);
                    }
                }
                prepared = true;
            }
            std::string key = CellKey(name, row, column);
            std::string stored = EscapeValue(table[row][column]);
            const auto found = held.find(key);
            if (found != held.end())
                Sections[found->second.first].Keys[found->second.second].Value = std::move(stored);
            else
                Sections[target].Keys.push_back({ std::move(key), std::move(stored) });
        }
    }
}

int32_t TDocINI::SetSectionKeys(const std::string& name, const TKeyValueArrayObj& pairs, bool asNewSection)
{
    TNameIndex names(*this, false);
    return SetSectionKeys(name, pairs.Items, asNewSection, names);
}

int32_t TDocINI::SetSectionKeys(
    const std::string& name, const TKeyValueArrayObjItems& pairs, bool asNewSection, TNameIndex& names)
{
    int32_t index = asNewSection ? -1 : names.FirstSection(name);
    if (index < 0) {
        AddSection(name, true, names);
        index = static_cast<int32_t>(Sections.size() - 1);
    }
    Sections[static_cast<size_t>(index)].Keys = pairs;
    return index;
}

std::string TDocINI::ReadString(
    const std::string& section, const std::string& key, const std::string& defaultValue) const
{
    std::string value;
    return TryReadString(section, key, value) ? value : defaultValue;
}

bool TDocINI::TryReadString(const std::string& section, const std::string& key, std::string& value) const
{
    size_t sectionIndex = 0;
    size_t keyIndex = 0;
    if (!FindKey(section, key, sectionIndex, keyIndex)) {
        value.clear();
        return false;
    }
    value = UnescapeValue(Sections[sectionIndex].Keys[keyIndex].Value);
    return true;
}

const std::string* TDocINI::FindLastStored(const std::string& section, const std::string& key) const
{
    // Of several sections with the name, the last one that holds the key; within it the first pair.
    for (size_t s = Sections.size(); s-- > 0;) {
        if (Sections[s].Name != section)
            continue;
        for (const auto& pair : Sections[s].Keys) {
            if (pair.Key == key)
                return &pair.Value;
        }
    }
    return nullptr;
}

bool TDocINI::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    const std::string* stored = FindLastStored(section, key);
    if (stored && *stored == "1")
        return true;
    if (stored && *stored == "0")
        return false;
    return defaultValue;
}

bool TDocINI::TryReadBool(const std::string& section, const std::string& key, bool& value) const
{
    std::string text;
    const bool found = TryReadString(section, key, text);
    value = found && text == "1";
    return found;
}

int32_t TDocINI::ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue) const
{
    const std::string* stored = FindLastStored(section, key);
    if (!stored || !IsValidInteger(*stored))
        return defaultValue;
    return ReadInteger32(*stored).value_or(defaultValue);
}

bool TDocINI::TryReadInteger(const std::string& section, const std::string& key, int32_t& value) const
{
    value = 0;
    std::string text;
    if (!TryReadString(section, key, text) || !IsValidInteger(text))
        return false;
    const auto number = ReadInteger32(text);
    if (!number)
        return false;
    value = *number;
    return true;
}

TStrArray2D TDocINI::ReadArray2D(const std::string& section, const std::string& name) const
{
    // The cells as ReadString would find them: of several sections with the name the first that holds
    // a key wins, and within a section the first pair.
    const std::string prefix = name + "|";
    std::map<std::pair<int32_t, int32_t>, const std::string*> cells;
    uint64_t heldBytes = 0;
    for (const auto& candidate : Sections) {
        if (candidate.Name != section)
            continue;
        for (const auto& pair : candidate.Keys) {
            heldBytes += pair.Key.size() + pair.Value.size() + 3;
            if (!pair.Key.starts_with(prefix))
                continue;
            const std::string_view rest = std::string_view(pair.Key).substr(prefix.size());
            const size_t bar = rest.find('|');
            int32_t row = 0;
            int32_t column = 0;
            if (bar == std::string_view::npos || !ReadCanonicalIndex(rest.substr(0, bar), row)
                || !ReadCanonicalIndex(rest.substr(bar + 1), column))
                continue;
            cells.try_emplace({ row, column }, &pair.Value);
        }
    }
    if (cells.empty())
        return {};

    // A row that had no cells when it was written comes back empty instead of ending the table, so
    // rows keep their places up to the last stored one. Each such row must be paid for by the file,
    // though: a table longer than the sections' key lines have bytes comes from a row number no
    // writer produced, and then only the stored rows come back, in order, without the empty ones.
    const uint64_t rowCount = static_cast<uint64_t>(cells.rbegin()->first.first) + 1;
    const bool keepPlaces = rowCount <= heldBytes;
    TStrArray2D table;
    if (keepPlaces)
        table.reserve(static_cast<size_t>(rowCount));
    for (auto cell = cells.begin(); cell != cells.end();) {
        const int32_t row = cell->first.first;
        if (keepPlaces)
            table.resize(static_cast<size_t>(row) + 1);
        else
            table.emplace_back();
        // The row runs from cell 0 up to its first missing cell.
        TStrArray& cellsOfRow = table.back();
        for (int32_t column = 0; cell != cells.end() && cell->first == std::make_pair(row, column); ++column, ++cell)
            cellsOfRow.push_back(UnescapeValue(*cell->second));
        while (cell != cells.end() && cell->first.first == row)
            ++cell;
    }
    return table;
}

bool TDocINI::TryReadArray2D(const std::string& section, const std::string& name, TStrArray2D& table) const
{
    table = ReadArray2D(section, name);
    return !table.empty();
}

bool TDocINI::DeleteKey(const std::string& section, const std::string& key)
{
    size_t sectionIndex = 0;
    size_t keyIndex = 0;
    if (!FindKey(section, key, sectionIndex, keyIndex))
        return false;
    TKeyValueArrayObjItems& keys = Sections[sectionIndex].Keys;
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(keyIndex));
    if (key.find('|') != std::string::npos)
        RenumberListKeys(static_cast<int32_t>(sectionIndex));
    return true;
}

bool TDocINI::DeleteKeysWithPrefix(const std::string& section, const std::string& prefix)
{
    const int32_t index = IndexOfSection(section);
    if (index < 0)
        return false;
    TKeyValueArrayObjItems& keys = Sections[static_cast<size_t>(index)].Keys;
    if (!PrefixReachesListNumbers(prefix)) {
        // Deleting key by key (below) ends with every matching key of the section gone and the lists
        // renumbered once for each deleted key that holds a "|". When renumbering cannot change which
        // keys match, one pass gives the same: delete them all, then renumber once.
        bool deletedListKey = false;
        std::erase_if(keys, [&](const TKeyValueArrayObjItem& pair) {
            if (!pair.Key.starts_with(prefix))
                return false;
            deletedListKey = deletedListKey || pair.Key.find('|') != std::string::npos;
            return true;
        });
        if (deletedListKey)
            RenumberListKeys(index);
        return true;
    }
    for (size_t k = keys.size(); k-- > 0;) {
        // A deletion may renumber list keys and shift the pairs behind it; look again each time.
        if (k >= keys.size())
            continue;
        if (keys[k].Key.starts_with(prefix)) {
            const std::string key = keys[k].Key;
            DeleteKey(section, key);
        }
    }
    return true;
}

void TDocINI::RenumberListKeys(int32_t sectionIndex)
{
    if (sectionIndex < 0 || static_cast<size_t>(sectionIndex) >= Sections.size())
        return;
    // Only keys with one "|" form lists. A key with a second "|" is a cell of a 2-D table
    // (name|row|column); renaming it would make the table unreadable.
    std::unordered_map<std::string, int32_t> nextNumber;
    for (auto& pair : Sections[static_cast<size_t>(sectionIndex)].Keys) {
        const size_t bar = pair.Key.find('|');
        if (bar == std::string::npos || pair.Key.find('|', bar + 1) != std::string::npos)
            continue;
        std::string prefix = pair.Key.substr(0, bar);
        int32_t& number = nextNumber[prefix];
        pair.Key = std::move(prefix) + "|" + std::to_string(number++);
    }
}

} // namespace rs
