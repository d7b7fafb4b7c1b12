// Building and reading the messages between copies of the program.
#include "app/KVLInstanceMessages.h"

namespace rs {

namespace {

    void AppendUInt32(std::string& out, uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }

    // Reads 32 bits little-endian at pos and moves pos on; false when fewer than four bytes remain.
    bool ReadUInt32(std::string_view body, size_t& pos, uint32_t& value)
    {
        if (body.size() - pos < 4)
            return false;
        value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(body[pos + size_t(i)]);
        pos += 4;
        return true;
    }

} // namespace

std::string BuildInstanceMessage(uint8_t type, const TStrArray& items, uint32_t tag)
{
    std::string body;
    AppendUInt32(body, tag);
    body.push_back(static_cast<char>(type));
    AppendUInt32(body, static_cast<uint32_t>(items.size()));
    for (const std::string& item : items) {
        AppendUInt32(body, static_cast<uint32_t>(item.size()));
        body += item;
    }
    return body;
}

std::string FrameInstanceMessage(const std::string& body)
{
    std::string framed;
    AppendUInt32(framed, static_cast<uint32_t>(body.size()));
    return framed + body;
}

std::optional<TInstanceMessage> ParseInstanceMessage(std::string_view body)
{
    if (body.size() > kMaxInstanceMessageSize)
        return std::nullopt;
    size_t pos = 0;
    uint32_t tag = 0;
    if (!ReadUInt32(body, pos, tag) || pos >= body.size())
        return std::nullopt;
    TInstanceMessage message;
    // Someone else's message is answered and has no effect; its content is not looked at.
    if (tag != kInstanceMessageTag)
        return message;
    message.TagMatches = true;
    message.Type = static_cast<uint8_t>(body[pos++]);
    uint32_t count = 0;
    if (!ReadUInt32(body, pos, count))
        return std::nullopt;
    // Every item takes at least its four length bytes, so a larger count cannot be true; checking it
    // first keeps a forged count from reserving memory.
    if (count > (body.size() - pos) / 4)
        return std::nullopt;
    message.Items.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length = 0;
        if (!ReadUInt32(body, pos, length) || length > body.size() - pos)
            return std::nullopt;
        std::string_view item = body.substr(pos, length);
        if (item.find('\0') != std::string_view::npos)
            return std::nullopt;
        message.Items.emplace_back(item);
        pos += length;
    }
    if (pos != body.size())
        return std::nullopt;
    return message;
}

} // namespace rs
