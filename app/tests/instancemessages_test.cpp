// Tests of the messages between copies of the program: what is built reads back, and every way a
// message from another process can be malformed is refused as a whole.
#include "app/KVLInstanceMessages.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace rs {
namespace {

    // Writes value as four bytes, lowest first, the layout these hand-made bodies rely on:
    // 0x12345678 gives the bytes 78 56 34 12.
    std::string UInt32(uint32_t value)
    {
        std::string out;
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<char>((value >> shift) & 0xFF));
        return out;
    }

    TEST(ParseInstanceMessage, ReadsBackWhatWasBuilt)
    {
        // The empty item and the multi-byte UTF-8 name check that a zero length and non-ASCII
        // bytes come back unchanged.
        const TStrArray items = { "a.txt", "-cl", "/home/u/caf\xC3\xA9 notes.txt", "" };
        const std::optional<TInstanceMessage> message = ParseInstanceMessage(BuildInstanceMessage(imtParams, items));
        ASSERT_TRUE(message);
        EXPECT_TRUE(message->TagMatches);
        EXPECT_EQ(message->Type, imtParams);
        EXPECT_EQ(message->Items, items);
    }

    TEST(ParseInstanceMessage, AnotherTagIsReadWithoutContent)
    {
        // A message under another tag still parses, but TagMatches is false and none of its items
        // are read.
        const std::optional<TInstanceMessage> message
            = ParseInstanceMessage(BuildInstanceMessage(imtParams, { "a.txt" }, 0x12345678));
        ASSERT_TRUE(message);
        EXPECT_FALSE(message->TagMatches);
        EXPECT_TRUE(message->Items.empty());
    }

    TEST(ParseInstanceMessage, RefusesMalformedMessages)
    {
        // A well-formed start, the tag followed by the type byte; most cases below build on it.
        const std::string head = UInt32(kInstanceMessageTag) + std::string(1, char(imtParams));
        struct TCase
        {
            const char* name;
            std::string body;
        };
        // Each body goes wrong in one way: cut short, a count or length that claims more bytes
        // than follow, bytes left over, a NUL inside an item, or a size past
        // kMaxInstanceMessageSize.
        const TCase cases[] = {
            { "empty", "" },
            { "tag only", UInt32(kInstanceMessageTag) },
            { "no item count", head },
            { "count beyond the bytes", head + UInt32(0xFFFFFFFF) },
            { "item length beyond the bytes", head + UInt32(1) + UInt32(100) + "abc" },
            { "item cut short", head + UInt32(2) + UInt32(1) + "a" + UInt32(5) + "ab" },
            { "bytes left over", BuildInstanceMessage(imtNotify, {}) + "x" },
            { "NUL inside an item", BuildInstanceMessage(imtParams, { std::string("a\0b", 3) }) },
            { "above the size limit", BuildInstanceMessage(imtParams, { std::string(kMaxInstanceMessageSize, 'x') }) },
        };
        // Each body must give no message at all; a failure shows its first 40 bytes in hex.
        for (const TCase& c : cases)
            EXPECT_FALSE(ParseInstanceMessage(c.body)) << c.name << ": " << testing::Hex(c.body.substr(0, 40));
    }

} // namespace
} // namespace rs
