// The owning collections: linear scans in insertion order, first match wins, nothing sorted.
#include "foundation/KVLArrayObjects.h"

#include "platform/Utf8.h"

#include <cstddef>

namespace rs {

namespace {

    // Sizes are narrowed to int32_t so that every index this file hands out shares one signed
    // type, with -1 meaning not found.
    int32_t ToIndex(size_t index) { return static_cast<int32_t>(index); }

    // Blanks and control characters, the bytes 0 to 32, are cut from both ends of attribute names.
    std::string TrimControls(const std::string& text)
    {
        size_t first = 0;
        size_t last = text.size();
        while (first < last && static_cast<unsigned char>(text[first]) <= 32)
            ++first;
        // The second loop stops at first, so a text made only of bytes up to 32 gives an empty
        // name rather than crossing the indices.
        while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32)
            --last;
        return text.substr(first, last - first);
    }

} // namespace

// TStrArrayObj

int32_t TStrArrayObj::Count() const { return ToIndex(Items.size()); }

int32_t TStrArrayObj::IndexOf(const std::string& text, bool ignoreCase) const
{
    if (!ignoreCase) {
        for (size_t i = 0; i < Items.size(); ++i) {
            if (Items[i] == text)
                return ToIndex(i);
        }
        return -1;
    }
    // The search text is uppercased once, but each item is uppercased anew on every call, so a
    // case-blind search costs one conversion per entry until a match.
    const std::string wanted = UTF8UpperCase(text);
    for (size_t i = 0; i < Items.size(); ++i) {
        if (UTF8UpperCase(Items[i]) == wanted)
            return ToIndex(i);
    }
    return -1;
}

// TIntStrArrayObj

int32_t TIntStrArrayObj::Add(int32_t intValue, const std::string& text)
{
    // Add never checks for an equal text, so duplicates can exist; IndexOf, GetIntOf and IncIntOf
    // then see only the first of them.
    Items.push_back({ intValue, text });
    return ToIndex(Items.size() - 1);
}

int32_t TIntStrArrayObj::IndexOf(const std::string& text) const
{
    for (size_t i = 0; i < Items.size(); ++i) {
        if (Items[i].Text == text)
            return ToIndex(i);
    }
    return -1;
}

int32_t TIntStrArrayObj::GetInt(int32_t index) const
{
    // An index out of range gives 0, which cannot be told apart from a stored 0.
    if (index < 0 || static_cast<size_t>(index) >= Items.size())
        return 0;
    return Items[static_cast<size_t>(index)].IntValue;
}

int32_t TIntStrArrayObj::GetIntOf(const std::string& text, int32_t defaultValue) const
{
    const int32_t index = IndexOf(text);
    return index < 0 ? defaultValue : Items[static_cast<size_t>(index)].IntValue;
}

void TIntStrArrayObj::Insert(int32_t index, int32_t intValue, const std::string& text)
{
    if (index < 0)
        return;
    const size_t position = static_cast<size_t>(index);
    // Inside the list the entry is inserted and later ones shift up by one. At or past the end the
    // list grows instead, so an index of 5 in a list of 2 leaves default entries at 2, 3 and 4 and
    // puts the new one at 5.
    if (position < Items.size()) {
        Items.insert(Items.begin() + static_cast<std::ptrdiff_t>(position), TIntStrArrayObjItem { intValue, text });
        return;
    }
    Items.resize(position + 1);
    Items[position] = { intValue, text };
}

void TIntStrArrayObj::IncInt(int32_t index, int32_t delta)
{
    if (index < 0)
        return;
    // A counter past the end is created through Insert with delta as its start value and an empty
    // text, padding any gap as Insert does.
    if (static_cast<size_t>(index) >= Items.size()) {
        Insert(index, delta, std::string());
        return;
    }
    // Counters wrap instead of overflowing into undefined behaviour.
    int32_t& value = Items[static_cast<size_t>(index)].IntValue;
    // Under C++20, which this file relies on for std::erase_if, the conversion back is modular:
    // 2147483647 plus 1 gives -2147483648.
    value = static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(delta));
}

void TIntStrArrayObj::IncIntOf(const std::string& text, int32_t delta)
{
    const int32_t index = IndexOf(text);
    // A text seen for the first time starts its counter at delta, so counting occurrences with
    // delta 1 gives 1 on the first call.
    if (index < 0)
        Add(delta, text);
    else
        IncInt(index, delta);
}

// TKeyValueArrayObj

int32_t TKeyValueArrayObj::Count() const { return ToIndex(Items.size()); }

int32_t TKeyValueArrayObj::Add(const std::string& key, const std::string& value)
{
    Items.push_back({ key, value });
    return ToIndex(Items.size() - 1);
}

void TKeyValueArrayObj::AddArray(const TKeyValueArrayObj& other)
{
    // Copy first: other may be this very store.
    const TKeyValueArrayObjItems copy = other.Items;
    Items.insert(Items.end(), copy.begin(), copy.end());
}

int32_t TKeyValueArrayObj::AddOrSet(const std::string& key, const std::string& value)
{
    // Only the first entry with this key is changed; further duplicates added by Add keep their
    // old values.
    const int32_t index = IndexOfKey(key);
    if (index < 0)
        return Add(key, value);
    Items[static_cast<size_t>(index)].Value = value;
    return index;
}

int32_t TKeyValueArrayObj::AddOrSetCI(const std::string& key, const std::string& value)
{
    // Keys are compared after lowercasing both sides, so the stored key keeps the spelling it was
    // first added with.
    const int32_t index = IndexOfKeyCI(key);
    if (index < 0)
        return Add(key, value);
    Items[static_cast<size_t>(index)].Value = value;
    return index;
}

int32_t TKeyValueArrayObj::SetValue(const std::string& key, const std::string& value)
{
    const int32_t index = IndexOfKey(key);
    // Unlike AddOrSet, a missing key adds nothing, and -1 is returned.
    if (index >= 0)
        Items[static_cast<size_t>(index)].Value = value;
    return index;
}

int32_t TKeyValueArrayObj::IndexOfKey(const std::string& key) const
{
    for (size_t i = 0; i < Items.size(); ++i) {
        if (Items[i].Key == key)
            return ToIndex(i);
    }
    return -1;
}

int32_t TKeyValueArrayObj::IndexOfKeyCI(const std::string& key) const
{
    const std::string wanted = UTF8LowerCase(key);
    for (size_t i = 0; i < Items.size(); ++i) {
        if (UTF8LowerCase(Items[i].Key) == wanted)
            return ToIndex(i);
    }
    return -1;
}

bool TKeyValueArrayObj::ContainsKey(const std::string& key) const { return IndexOfKey(key) >= 0; }

bool TKeyValueArrayObj::ContainsPair(const std::string& key, const std::string& value) const
{
    for (const auto& item : Items) {
        if (item.Key == key && item.Value == value)
            return true;
    }
    return false;
}

std::string TKeyValueArrayObj::GetValue(const std::string& key, const std::string& defaultValue) const
{
    const int32_t index = IndexOfKey(key);
    return index < 0 ? defaultValue : Items[static_cast<size_t>(index)].Value;
}

bool TKeyValueArrayObj::TryGetValue(const std::string& key, std::string& value, const std::string& defaultValue) const
{
    const int32_t index = IndexOfKey(key);
    // value is always written, with defaultValue when the key is missing, so the caller need not
    // preset it.
    value = index < 0 ? defaultValue : Items[static_cast<size_t>(index)].Value;
    return index >= 0;
}

bool TKeyValueArrayObj::TryGetValueCI(const std::string& key, std::string& value, const std::string& defaultValue) const
{
    const int32_t index = IndexOfKeyCI(key);
    value = index < 0 ? defaultValue : Items[static_cast<size_t>(index)].Value;
    return index >= 0;
}

std::string TKeyValueArrayObj::GetKeyOfValue(const std::string& value, const std::string& defaultValue) const
{
    for (const auto& item : Items) {
        if (item.Value == value)
            return item.Key;
    }
    return defaultValue;
}

std::string TKeyValueArrayObj::GetKeyAt(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= Items.size())
        return std::string();
    return Items[static_cast<size_t>(index)].Key;
}

std::string TKeyValueArrayObj::GetValueAt(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= Items.size())
        return std::string();
    return Items[static_cast<size_t>(index)].Value;
}

bool TKeyValueArrayObj::Remove(const std::string& key)
{
    // Every entry with this key goes, not only the first, and the result is true whether or not
    // anything was removed.
    std::erase_if(Items, [&key](const TKeyValueArrayObjItem& item) { return item.Key == key; });
    return true;
}

bool TKeyValueArrayObj::RemoveKeys(const TStrArray& keys)
{
    // An empty key list is the only case that yields false.
    if (keys.empty())
        return false;
    for (const auto& key : keys)
        Remove(key);
    return true;
}

// Design note: a single pass with two quote flags. A name is cut only at an equals sign outside
// quotes, and only while a name start is pending: at the beginning of the text or right after a
// closing quote. A value is taken only between quotes, so unquoted values and names that follow
// them are skipped, as markup written by hand often has them.
void TKeyValueArrayObj::ParseAttributes(const std::string& text)
{
    bool inDouble = false;
    bool inSingle = false;
    bool namePending = true;
    size_t nameStart = 0;
    size_t valueStart = 0;
    std::string name;

    // ownFlag is the flag of the quote kind just met. A quote of the other kind inside an open
    // value never reaches here, so a double quote within single quotes stays part of the value.
    // For a="1" b='x"y' the calls add a with 1 and b with x"y, the name b being trimmed from " b".
    const auto quote = [&](size_t position, bool& ownFlag) {
        if (ownFlag) {
            Add(name, text.substr(valueStart, position - valueStart));
            nameStart = position + 1;
            namePending = true;
        } else {
            valueStart = position + 1;
        }
        ownFlag = !ownFlag;
    };

    for (size_t i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        if (byte == '"') {
            if (!inSingle)
                quote(i, inDouble);
        } else if (byte == '\'') {
            if (!inDouble)
                quote(i, inSingle);
        } else if (byte == '=' && !inDouble && !inSingle && namePending) {
            // The name runs from just after the last closing quote, or from the start, up to the
            // equals sign, so blanks between pairs are trimmed away here.
            name = TrimControls(text.substr(nameStart, i - nameStart));
            namePending = false;
        }
    }
    // An unclosed quote at the end still yields an entry holding the rest of the text. A value
    // whose name was never cut takes whatever name is still held, which is empty at the start.
    if (inDouble || inSingle)
        Add(name, text.substr(valueStart));
}

std::string TKeyValueArrayObj::ToAttributeText() const
{
    std::string result;
    for (size_t i = 0; i < Items.size(); ++i) {
        // Pairs are joined by single blanks and every value is wrapped in double quotes, whatever
        // quote it was parsed from.
        if (i > 0)
            result += ' ';
        result += Items[i].Key;
        result += "=\"";
        result += Items[i].Value;
        result += '"';
    }
    return result;
}

// TStrArray2DObj

int32_t TStrArray2DObj::LineCount() const { return ToIndex(Lines.size()); }

void TStrArray2DObj::Clear() { Lines.clear(); }

void TStrArray2DObj::EnsureCell(int32_t line, int32_t column)
{
    if (line < 0 || column < 0)
        return;
    const size_t row = static_cast<size_t>(line);
    const size_t width = static_cast<size_t>(column) + 1;
    // Resizing adds empty lines for any row between the last existing one and this one.
    if (Lines.size() < row + 1)
        Lines.resize(row + 1);
    // With this flag on, every line, earlier ones included, is padded to at least the new width,
    // so the grid stays rectangular; otherwise only the addressed line grows.
    if (m_expandLinesToSameLength) {
        for (auto& cells : Lines) {
            if (cells.size() < width)
                cells.resize(width);
        }
    } else if (Lines[row].size() < width) {
        Lines[row].resize(width);
    }
}

int32_t TStrArray2DObj::CountFilledCells() const
{
    int32_t count = 0;
    for (const auto& cells : Lines) {
        for (const auto& cell : cells) {
            // Cells padded in by EnsureCell are empty strings and so are not counted.
            if (!cell.empty())
                ++count;
        }
    }
    return count;
}

} // namespace rs
