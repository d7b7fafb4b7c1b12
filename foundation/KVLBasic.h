// The program's stateless toolbox: array types and their helpers, splitting, text helpers.
#pragma once

#include <cstdint>
#include <string>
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

} // namespace rs

// The unit's path, size, date, conversion and placeholder helpers live in their own headers and are
// part of this unit: including KVLBasic.h gives all of them.
#include "foundation/KVLBasicConversions.h"
#include "foundation/KVLBasicPlaceholders.h"
