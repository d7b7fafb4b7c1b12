// Fuzz target for the number-text and name-pattern helpers that read outside data: number bases
// (hexadecimal digests, character references), hexadecimal byte strings and marked byte arrays of
// documents, placeholders of name patterns and date texts. The first two bytes choose the bases;
// converting to a third base and back must give the same number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/KVLBasic.h"
#include "foundation/KVLNumbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // Bases 0 to 63 include the invalid ones on either side of 2 to 62.
    const uint8_t fromBase = data[0] % 64;
    const uint8_t toBase = data[1] % 64;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), std::min<size_t>(size - 2, 2000));

    (void)rs::BaseStrToInt64(text, fromBase);
    const std::string converted = rs::ConvertBase(text, fromBase, toBase);
    const bool validBases = fromBase >= 2 && fromBase <= 62 && toBase >= 2 && toBase <= 62;
    if (validBases && fromBase != toBase && fromBase != 10
        && rs::ConvertBase(converted, toBase, 10) != rs::ConvertBase(text, fromBase, 10))
        std::abort();

    const rs::TBytes bytes = rs::HexToBytes(text, text.size() % 3 == 0 ? "" : " ");
    (void)rs::BytesToUtf8Text(rs::TBytes(data + 2, data + size));
    (void)bytes;

    const std::string path(text);
    (void)rs::ReplaceFileNamePlaceholders(text, path);
    (void)rs::ReplaceDatePlaceholders(text, rs::IsoStrToDateTime(text));
    (void)rs::ReplaceNumberPlaceholders(text, int32_t(rs::BaseStrToInt64(text, 10)));
    (void)rs::StrToDateTimeByFormat(text, "d.m.yyyy h:n:s", 0);
    (void)rs::CompactStrToDateTime(text, 0);
    double value = 0;
    (void)rs::TryStrToFloatDotOrComma(text, value);
    return 0;
}
