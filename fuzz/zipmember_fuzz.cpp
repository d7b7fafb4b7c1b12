// Fuzz target for the ZIP member reader: any bytes give a member, no member or EZipError, never a
// read beyond them and never a member larger than the cap.
#include "fileinfo/KVLInfoStreams.h"
#include "fileinfo/KVLZIPObjects.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rs::TMemoryByteStream memory(rs::TBytes(data, data + size));
    rs::TCountingByteStream stream(memory);
    for (const char* name : { "docProps/core.xml", "docProps/app.xml", "meta.xml" }) {
        try {
            const std::optional<std::string> member = rs::ExtractZipMember(stream, name);
            if (member && member->size() > rs::kMaxZipMemberSize)
                std::abort();
        } catch (const rs::EZipError&) { }
        if (stream.HighestEnd > size)
            std::abort();
    }
    return 0;
}
