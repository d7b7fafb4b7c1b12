// Fuzz target for the decoder of the encodings outside data names: the first byte picks a name or a
// Windows code page number (the own tables, the single- and multi-byte pages of the C library's
// converter, stateful ones such as ISO-2022-JP, UTF-7 and Windows-1258, and names that are none), the
// rest is decoded. Whatever the bytes, the text is valid UTF-8 and no longer than four bytes for
// each byte read (a replacement character takes three), and a name and its page number agree.
#include "fuzz/FuzzRequire.h"
#include "platform/NamedEncodings.h"
#include "platform/Utf8.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    struct TPick
    {
        const char* name;
        uint32_t page; // 0: no number of its own
    };
    static constexpr TPick kPicks[] = { { "utf-8", 65001 }, { "utf-16", 0 }, { "utf-16le", 1200 }, { "utf-16be", 1201 },
        { "windows-1252", 1252 }, { "iso-8859-2", 28592 }, { "windows-1254", 1254 }, { "windows-1258", 1258 },
        { "windows-874", 874 }, { "shift_jis", 0 }, { "cp932", 932 }, { "gbk", 936 }, { "cp949", 949 }, { "big5", 0 },
        { "cp950", 950 }, { "koi8-r", 20866 }, { "iso-8859-5", 28595 }, { "iso-8859-7", 28597 },
        { "iso-2022-jp", 50220 }, { "utf-7", 65000 }, { "utf-32le", 12000 }, { "gb18030", 54936 }, { "euc-jp", 51932 },
        { "x-no-such", 0 }, { "utf-8//ignore", 0 } };
    if (size == 0)
        return 0;
    const TPick& pick = kPicks[data[0] % std::size(kPicks)];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto check = [&](const std::optional<std::string>& text) {
        if (text)
            rs::fuzz::Require(rs::IsValidUTF8(*text) && text->size() <= 4 * bytes.size() + 4);
    };
    const std::optional<std::string> byName = rs::DecodeNamedEncoding(bytes, pick.name);
    check(byName);
    rs::fuzz::Require(byName.has_value() == rs::CanDecodeNamedEncoding(pick.name));
    if (pick.page != 0) {
        const std::optional<std::string> byNumber = rs::DecodeCodePageNumber(bytes, pick.page);
        check(byNumber);
        rs::fuzz::Require(byNumber == byName);
    }
    return 0;
}
