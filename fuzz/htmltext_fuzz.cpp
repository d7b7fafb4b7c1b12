// Fuzz target for the HTML and URL text helpers, which rewrite whole texts from outside files. For
// any bytes: decoding references never lengthens a text and leaves one without '&' alone, encoding
// at most multiplies its length by eight (six for valid UTF-8) and decodes back to the text it came
// from (each byte that is no UTF-8 as the character of its value), percent-decoding undoes
// percent-encoding, and removing tags leaves no '<'.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzRequire.h"
#include "platform/Utf8.h"
#include "textengine/HtmlTextFunctions.h"

using rs::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string decoded = rs::NamedCharsDecode(text);
    Require(decoded.size() <= size);
    if (text.find('&') == std::string_view::npos)
        Require(decoded == text);

    const std::string encoded = rs::NamedCharsEncode(text);
    const bool valid = rs::IsValidUTF8(text);
    Require(encoded.size() <= (valid ? 6 : 8) * size);
    std::string characters;
    for (size_t i = 0; i < size;) {
        const rs::TCodePoint point = rs::DecodeCodePoint(text, i);
        rs::AppendCodePoint(characters, point.value);
        i += point.length;
    }
    Require(!valid || characters == text);
    Require(rs::NamedCharsDecode(encoded) == characters);

    Require(rs::UrlDecode(rs::UrlEncode(text), rs::cpUTF8) == text);
    Require(rs::UrlDecode(text, rs::cpUTF8).size() <= size);
    Require(rs::UrlDecode(text, rs::cpISO88591).size() <= size);
    (void)rs::UrlDecode(text, rs::cpWindows1252);

    const std::string stripped = rs::RemoveTags(text);
    Require(stripped.size() <= size && stripped.find('<') == std::string::npos);
    return 0;
}
