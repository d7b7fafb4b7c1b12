// Fuzz target for the splitting and list-parsing helpers, which read outside input (file contents,
// user-typed lists): Explode must cut any bytes at any separator into pieces that join back to the
// text, and number lists, comma lists and word wrapping must finish on any input.
// Input layout: the first byte gives the separator length (0 to 3), the separator bytes follow, then
// the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/KVLBasic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A range such as "1-999999999" expands to the cap of a million values, well over a second under
    // the sanitizers; a lower cap is met the same way.
    rs::SetIntegerListRangeCap(1000);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty())
        return 0;
    const size_t sepSize = std::min<size_t>(static_cast<unsigned char>(input[0]) % 4, input.size() - 1);
    const std::string_view separator = input.substr(1, sepSize);
    const std::string_view text = input.substr(1 + sepSize);

    rs::TStrArray pieces;
    rs::Explode(pieces, separator, text);
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            joined.append(separator);
        joined.append(pieces[i]);
    }
    if (joined != text)
        std::abort();

    rs::TStrArray lines;
    rs::ExplodeLines(lines, text);
    (void)rs::ParseIntegerList(text, rs::kSortedList, rs::kUniqueValues, 1);
    (void)rs::SplitCommaList(text, true, true, false);
    (void)rs::WordWrap(text, static_cast<int32_t>(sepSize), rs::MakeByteSet(separator), "\n");
    (void)rs::ReplaceTextUTF8(text, separator, "x", 3);
    (void)rs::UnescapeLineBreaks(text);
    (void)rs::CountWords(text);
    return 0;
}
