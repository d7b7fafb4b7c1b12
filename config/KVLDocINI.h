// The INI document behind every settings file: an ordered list of sections, each an ordered list of
// key/value texts, with the comment lines it read kept where it found them, turned back into text
// with CR LF line breaks and saved as UTF-8 without a byte-order mark. Values may hold line breaks;
// they are stored escaped on one line. Names and keys compare exactly, byte for byte.
#pragma once

#include "foundation/KVLArrayObjects.h"
#include "foundation/KVLBasic.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

struct TDocINISection
{
    std::string Name;
    // Values are kept as they stand in the file, escaped.
    TKeyValueArrayObjItems Keys;
};

// Bookkeeping of the sections named group + "|" + sub.
struct TDocINISectionGroup
{
    std::string GroupName;
    TIntArray SectionIndexes;
};

// The largest settings file read. Real ones hold a few kilobytes; one beyond this is damaged or
// no settings file, and reading it whole would cost memory and time out of all proportion.
inline constexpr uint64_t kSettingsFileSizeLimit = uint64_t(16) << 20;

// The bytes of a settings file (settings, profiles, the start profile, the language file), read under
// the rule that writes it (platform/UserFolders.h): through a link of another user on the way or at
// its name nothing is read. Empty when the file does not exist or is no regular file (a pipe, a
// folder); a file that cannot be opened or read, one larger than kSettingsFileSizeLimit and one
// behind a refused link raise rs::EFileError, which names the file or the refused link.
[[nodiscard]] std::string ReadSettingsFileBytes(const std::string& path);

// The INI text with the value of every key line "key=from" in the sections of that name replaced by
// "to", lines read as a document reads them; every other byte (comments, blank lines, line breaks,
// spacing, order, a byte-order mark) stays as it was. For a hand-edited file whose one setting
// changes, where a document built anew would lose what it does not keep.
[[nodiscard]] std::string WithIniValueReplaced(
    std::string_view text, std::string_view section, std::string_view key, std::string_view from, std::string_view to);

class TDocINI
{
public:
    TDocINI() = default;
    TDocINI(const TDocINI&) = default;
    TDocINI(TDocINI&&) = default;
    TDocINI& operator=(const TDocINI&) = default;
    TDocINI& operator=(TDocINI&&) = default;
    virtual ~TDocINI() = default;

    // A document loaded from the file; empty when the load fails. A file that exists but cannot be
    // opened raises rs::EFileError.
    [[nodiscard]] static TDocINI CreateFromFile(const std::string& fileName);

    std::vector<TDocINISection> Sections;
    std::vector<TDocINISectionGroup> SectionGroups;
    // When false, comment lines are neither collected while parsing nor written.
    bool KeepComments = true;
    // Row 0 cell 0: lines before the first header; row s + 1 cell 0: lines after the header of
    // section s; row s + 1 cell k + 1: lines after key k of section s. Cells hold lines joined by CR LF.
    // Each row is only as wide as its own last comment needs, so rows differ in length.
    TStrArray2DObj Comments;
    // A line that begins with this byte is never a key line.
    char CommentChar = '#';

    // Parses the file into the document (merging with what it holds). False for a missing or empty
    // file. A file that exists but cannot be opened, is larger than kSettingsFileSizeLimit or lies
    // behind a refused link (ReadSettingsFileBytes) raises rs::EFileError.
    [[nodiscard]] bool LoadFromFile(const std::string& fileName);
    // Creates the folder when missing, then replaces the file through a safe write. True only when
    // every byte reached the file; on failure the old file stays as it was. In the user's own folders
    // (platform/UserFolders.h) a link on the way, or at the file's name, is followed only when it and
    // what it leads to belong to the user running the program; any other writes nothing and fails,
    // and refusedLink, when given, gets its path ("" when no link was refused). A write that fails
    // once the new file was begun (a full disk, a file-size limit) raises rs::EFileError. error, when
    // given, gets why the save failed (an errno or a code of FileErrorText), 0 when it did not.
    [[nodiscard]] bool SaveToFile(
        const std::string& fileName, std::string* refusedLink = nullptr, int* error = nullptr) const;
    [[nodiscard]] std::string BuildIniText() const;
    // Adds the text's sections, keys and comments. False for the empty text, else true.
    bool ParseIniText(const std::string& text);

    void AddSection(const std::string& name, bool force);
    [[nodiscard]] int32_t IndexOfSection(const std::string& name) const;
    [[nodiscard]] bool SectionExists(const std::string& name) const;
    [[nodiscard]] int32_t IndexOfKey(const std::string& section, const std::string& key) const;
    void AddSectionGroup(const std::string& group, const std::string& sub);
    [[nodiscard]] int32_t IndexOfSectionGroup(const std::string& group) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void WriteInteger(const std::string& section, const std::string& key, int32_t value);
    // One key per cell, name|row|column; rows without cells store nothing. The same as deleting the
    // table's keys and then writing each cell with WriteString, in row order.
    void WriteArray2D(const std::string& section, const std::string& name, const TStrArray2D& table);
    // Replaces the keys of the section with the pairs, whose values are taken as already escaped.
    int32_t SetSectionKeys(const std::string& name, const TKeyValueArrayObj& pairs, bool asNewSection);

    [[nodiscard]] std::string ReadString(
        const std::string& section, const std::string& key, const std::string& defaultValue) const;
    [[nodiscard]] bool TryReadString(const std::string& section, const std::string& key, std::string& value) const;
    // "1" and "0" as stored; anything else, or a missing key, gives the default.
    [[nodiscard]] bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
    [[nodiscard]] bool TryReadBool(const std::string& section, const std::string& key, bool& value) const;
    // A stored text that is no valid integer gives the default.
    [[nodiscard]] int32_t ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue) const;
    [[nodiscard]] bool TryReadInteger(const std::string& section, const std::string& key, int32_t& value) const;
    // Every stored row, each up to its first missing cell. Rows keep their places up to the last
    // stored one, a row without cells in between reading as an empty row, as long as the table has
    // no more rows than the sections searched hold bytes of key lines; beyond that (a row number far
    // past anything written, as only a damaged file holds) the empty rows are left out.
    [[nodiscard]] TStrArray2D ReadArray2D(const std::string& section, const std::string& name) const;
    [[nodiscard]] bool TryReadArray2D(const std::string& section, const std::string& name, TStrArray2D& table) const;

    bool DeleteKey(const std::string& section, const std::string& key);
    bool DeleteKeysWithPrefix(const std::string& section, const std::string& prefix);
    // Renames the list keys (prefix|anything) of the section to prefix|0, prefix|1 ... per prefix.
    void RenumberListKeys(int32_t sectionIndex);

private:
    class TNameIndex;

    void AddSection(const std::string& name, bool force, TNameIndex& names);
    void AddSectionGroup(const std::string& group, const std::string& sub, TNameIndex& names);
    int32_t SetSectionKeys(
        const std::string& name, const TKeyValueArrayObjItems& pairs, bool asNewSection, TNameIndex& names);
    // The section and pair index of the first section named so that holds the key.
    [[nodiscard]] bool FindKey(
        const std::string& section, const std::string& key, size_t& sectionIndex, size_t& keyIndex) const;
    [[nodiscard]] const std::string* FindLastStored(const std::string& section, const std::string& key) const;
    void AddComment(int32_t row, int32_t column, const std::string& line);
};

} // namespace rs
