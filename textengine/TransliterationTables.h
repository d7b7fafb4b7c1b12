// The transliteration schemes of the converter: 9 Cyrillic after ISO 9, 100 Cyrillic German-style,
// 101 Cyrillic English-style, 259 Hebrew after ISO 259, 843 Greek after ISO 843, 9984 Georgian after
// ISO 9984. Each is an ordered table of (source, target) pairs; any other number has an empty table.
// The functions keep no state; each call builds a new table.
#pragma once

#include "foundation/KVLBasic.h"

#include <cstdint>

namespace rs {

// Empties pairs and fills it with the table of the scheme's magnitude. The direction turns when
// exactly one of these holds: the scheme is negative, reverse is set; turning swaps each pair and
// keeps their order.
void GetTransliterationTable(int32_t scheme, bool reverse, TStrStrArray& pairs);
// Result holds the pairs, each followed by its lower-case (with lower) and then its upper-case
// (with upper) variant when that variant's source differs and is no source of the table already.
void AddCaseVariants(bool lower, bool upper, TStrStrArray& result, const TStrStrArray& pairs);

} // namespace rs
