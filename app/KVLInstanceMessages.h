// The messages a later copy of the program sends to the first one: a fixed tag that marks them as
// the program's own, a message type, and length-prefixed UTF-8 items (the later copy's command-line
// items). On the wire each message is preceded by its length. Messages come from another process
// and are untrusted: reading one checks every length against what is there and against a size
// limit, and anything that does not add up is refused as a whole.
#pragma once

#include "foundation/KVLBasic.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rs {

// Marks a message as the program's own; the same in every copy of the program.
inline constexpr uint32_t kInstanceMessageTag = 0x5253484Bu;

// The largest message body a first copy accepts; a command line never comes near it.
inline constexpr uint32_t kMaxInstanceMessageSize = 256 * 1024;

enum TInstanceMessageType : uint8_t {
    // A later copy starts: the first copy adds it to the count and names itself in the answer.
    imtHello = 1,
    // A later copy announces itself: the first copy's notification event.
    imtNotify = 2,
    // The first copy brings its own main window to the front.
    imtToFront = 3,
    // The later copy's command-line items.
    imtParams = 4,
    // A later copy ends: the first copy takes it off the count.
    imtGoodbye = 5,
};

struct TInstanceMessage
{
    // False for a well-formed message of someone else: it is answered and has no effect.
    bool TagMatches = false;
    uint8_t Type = 0;
    TStrArray Items;
};

// The body of a message (without the length in front). Items must not hold a NUL byte.
[[nodiscard]] std::string BuildInstanceMessage(
    uint8_t type, const TStrArray& items, uint32_t tag = kInstanceMessageTag);
// The body as it goes over the connection: its length (32 bits, little-endian), then the body.
[[nodiscard]] std::string FrameInstanceMessage(const std::string& body);

// Reads one message body; nothing when it is malformed: shorter than tag and type, an item count or
// item length beyond the bytes that follow, bytes left over, a body above the size limit, or an
// item with a NUL byte (which would cut a path short). Items are taken as the program's text, as
// the later copy's command line gave them. A message of another tag reads as TagMatches False
// with its type and items left empty.
[[nodiscard]] std::optional<TInstanceMessage> ParseInstanceMessage(std::string_view body);

} // namespace rs
