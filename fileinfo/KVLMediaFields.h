// Field helpers shared by the image and video readers: big-endian fields read zero-filled at the
// end of a stream, and the aspect ratio both kinds of information report.
#pragma once

#include "fileinfo/KVLInfoStreams.h"
#include "platform/FileErrors.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

namespace rs {

[[nodiscard]] inline uint32_t ReadBE16(TByteStream& stream)
{
    uint8_t field[2];
    ReadZeroFilled(stream, field, sizeof field);
    return BE16(field);
}

[[nodiscard]] inline uint32_t ReadBE32(TByteStream& stream)
{
    uint8_t field[4];
    ReadZeroFilled(stream, field, sizeof field);
    return BE32(field);
}

[[nodiscard]] inline uint64_t ReadBE64(TByteStream& stream)
{
    const uint64_t high = ReadBE32(stream);
    return high << 32 | ReadBE32(stream);
}

[[nodiscard]] inline uint8_t ReadByte(TByteStream& stream)
{
    uint8_t value = 0;
    ReadZeroFilled(stream, &value, 1);
    return value;
}

// The longer side divided by the shorter and the reduced ratio, longer term first; both stay as
// they are unless both sides are positive.
void SetAspectRatio(int32_t width, int32_t height, double& factor, std::string& text);

// The file's stream for a reader; nothing for a missing file, a folder, pipe or device, and a file
// that cannot be opened.
[[nodiscard]] std::unique_ptr<TInfoFileStream> OpenInfoFile(const std::string& fileName, std::stop_token stop = {});

// The format a file's first bytes name; unknown when it cannot be opened or read.
template <class TFormat>
[[nodiscard]] TFormat FormatOfFile(const std::string& fileName, TFormat (*byMagic)(TByteStream&), TFormat unknown)
{
    try {
        std::unique_ptr<TInfoFileStream> stream = OpenInfoFile(fileName);
        return stream ? byMagic(*stream) : unknown;
    } catch (const EInfoReadingStopped&) {
        throw;
    } catch (const std::exception&) {
        return unknown;
    }
}

// Reads with the extension's reader, then, when that fails, with the one the first bytes name. A read
// error, or anything else a reader raises on what the file holds, fails that reader like a wrong
// header does, and what a failed reader found is cleared, so a file no reader takes keeps cleared
// values; only a stop request passes on to the caller.
template <class TFormat>
bool ReadByExtensionThenMagic(TByteStream& stream, TFormat byExtension, TFormat unknown,
    const std::function<bool(TFormat)>& read, TFormat (*byMagic)(TByteStream&), const std::function<void()>& clear)
{
    const auto attempt = [&](TFormat format) {
        if (format == unknown)
            return false;
        try {
            stream.Seek(0);
            return read(format);
        } catch (const EInfoReadingStopped&) {
            throw;
        } catch (const std::exception&) {
            return false;
        }
    };
    if (attempt(byExtension))
        return true;
    clear();
    TFormat format = unknown;
    try {
        format = byMagic(stream);
    } catch (const EInfoReadingStopped&) {
        throw;
    } catch (const std::exception&) { }
    if (attempt(format))
        return true;
    clear();
    return false;
}

} // namespace rs
