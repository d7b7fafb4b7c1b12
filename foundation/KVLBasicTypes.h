// The dynamic array types and small enumerations that every subsystem passes around. They stand
// apart from the helpers so that the conversion and placeholder headers can use them without
// including the whole of KVLBasic.h, which includes those headers in turn.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rs {

using TStrArray = std::vector<std::string>;
using TStrArray2D = std::vector<TStrArray>;
using TIntArray = std::vector<int32_t>;
using TIntArray2D = std::vector<TIntArray>;
using TBooleanArray = std::vector<bool>;
using TBooleanArray2D = std::vector<TBooleanArray>;
using TInt64Array = std::vector<int64_t>;
using TIntIntArray = std::vector<std::pair<int32_t, int32_t>>;
using TStrStrArray = std::vector<std::pair<std::string, std::string>>;

// A set of byte values 0 to 255; bit b stands for the byte of value b.
using TByteSet = std::bitset<256>;
// The set of the bytes of a text: MakeByteSet(",;") holds "," and ";".
[[nodiscard]] TByteSet MakeByteSet(std::string_view bytes);

// How a column's header and cells align their texts; the numbers are the stored values.
enum TAlignment : int32_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

// The unit in which a byte count is shown.
enum TSizeType { sizeTypeBestUnit, sizeTypeByte, sizeTypeKB, sizeTypeMB, sizeTypeGB, sizeTypeTB };
// A three-way choice for a question that comes back again and again.
enum TAlwaysNeverAskOption { anaOptAlways, anaOptNever, anaOptAsk };
// Vertical alignment of a caption or cell.
enum TAlignmentVertical { tavTop, tavCenter, tavBottom };

} // namespace rs
