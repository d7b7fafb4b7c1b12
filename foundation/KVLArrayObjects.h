// Small owning collections that are passed and filled by reference: a list of texts with a
// case-insensitive search, integer/text pairs used as counters per text, an ordered key/value store
// (batch keywords, the keys of an INI section, markup attributes) and a 2-D table of texts (the
// comment lines of an INI document). All keep insertion order and sort nothing.
#pragma once

#include "foundation/KVLBasic.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rs {

class TStrArrayObj
{
public:
    TStrArray Items;

    [[nodiscard]] int32_t Count() const;
    // With ignoreCase both sides are compared in their UTF-8 upper-case forms.
    [[nodiscard]] int32_t IndexOf(const std::string& text, bool ignoreCase) const;
};

struct TIntStrArrayObjItem
{
    int32_t IntValue = 0;
    std::string Text;
};

class TIntStrArrayObj
{
public:
    std::vector<TIntStrArrayObjItem> Items;

    int32_t Add(int32_t intValue, const std::string& text);
    [[nodiscard]] int32_t IndexOf(const std::string& text) const;
    [[nodiscard]] int32_t GetInt(int32_t index) const;
    [[nodiscard]] int32_t GetIntOf(const std::string& text, int32_t defaultValue) const;
    // Inside the list the pair is inserted; at or past the end the list grows with (0, "") pairs up
    // to the index first. A negative index changes nothing.
    void Insert(int32_t index, int32_t intValue, const std::string& text);
    void IncInt(int32_t index, int32_t delta);
    void IncIntOf(const std::string& text, int32_t delta);
};

struct TKeyValueArrayObjItem
{
    std::string Key;
    std::string Value;
};

using TKeyValueArrayObjItems = std::vector<TKeyValueArrayObjItem>;

class TKeyValueArrayObj
{
public:
    TKeyValueArrayObjItems Items;

    [[nodiscard]] int32_t Count() const;
    int32_t Add(const std::string& key, const std::string& value);
    void AddArray(const TKeyValueArrayObj& other);
    int32_t AddOrSet(const std::string& key, const std::string& value);
    int32_t AddOrSetCI(const std::string& key, const std::string& value);
    int32_t SetValue(const std::string& key, const std::string& value);
    [[nodiscard]] int32_t IndexOfKey(const std::string& key) const;
    // Keys are compared in their UTF-8 lower-case forms.
    [[nodiscard]] int32_t IndexOfKeyCI(const std::string& key) const;
    [[nodiscard]] bool ContainsKey(const std::string& key) const;
    [[nodiscard]] bool ContainsPair(const std::string& key, const std::string& value) const;
    [[nodiscard]] std::string GetValue(const std::string& key, const std::string& defaultValue) const;
    [[nodiscard]] bool TryGetValue(const std::string& key, std::string& value, const std::string& defaultValue) const;
    [[nodiscard]] bool TryGetValueCI(const std::string& key, std::string& value, const std::string& defaultValue) const;
    [[nodiscard]] std::string GetKeyOfValue(const std::string& value, const std::string& defaultValue) const;
    [[nodiscard]] std::string GetKeyAt(int32_t index) const;
    [[nodiscard]] std::string GetValueAt(int32_t index) const;
    bool Remove(const std::string& key);
    bool RemoveKeys(const TStrArray& keys);
    // Appends the quoted name/value pairs of markup attribute text; unquoted values are not taken.
    void ParseAttributes(const std::string& text);
    [[nodiscard]] std::string ToAttributeText() const;
};

class TStrArray2DObj
{
public:
    TStrArray2D Lines;

    [[nodiscard]] bool ExpandLinesToSameLength() const { return m_expandLinesToSameLength; }
    void SetExpandLinesToSameLength(bool value) { m_expandLinesToSameLength = value; }
    [[nodiscard]] int32_t LineCount() const;

    void Clear();
    // Makes the cell exist, adding empty rows and cells as needed; negative coordinates change nothing.
    void EnsureCell(int32_t line, int32_t column);
    [[nodiscard]] int32_t CountFilledCells() const;

private:
    bool m_expandLinesToSameLength = true;
};

} // namespace rs
