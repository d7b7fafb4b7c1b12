// Fuzz target for the ZIP member reader: any bytes give a member, no member or EZipError, never a
// read beyond them and never a member larger than the cap; the members read as an office file's
// XML parts give texts that are valid UTF-8 within the value cap.
#include "fileinfo/KVLDocumentInfo.h"
#include "fileinfo/KVLInfoStreams.h"
#include "fileinfo/KVLZIPObjects.h"
#include "platform/Utf8.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rs::TMemoryByteStream memory(rs::TBytes(data, data + size));
    rs::TCountingByteStream stream(memory);
    std::string members[3];
    int32_t slot = 0;
    for (const char* name : { "docProps/core.xml", "docProps/app.xml", "meta.xml" }) {
        try {
            const std::optional<std::string> member = rs::ExtractZipMember(stream, name);
            if (member && member->size() > rs::kMaxZipMemberSize)
                std::abort();
            if (member)
                members[slot] = *member;
        } catch (const rs::EZipError&) { }
        if (stream.HighestEnd > size)
            std::abort();
        ++slot;
    }
    rs::TDocumentInfo docx;
    docx.ReadDOCXParts(members[0], members[1]);
    rs::TDocumentInfo odt;
    odt.ReadODTMeta(members[2]);
    for (const rs::TDocumentInfo* info : { &docx, &odt })
        for (const std::string* value : { &info->MetaTitle(), &info->MetaAuthor(), &info->MetaKeywords(),
                 &info->MetaSubject(), &info->MetaDescription(), &info->MetaApplication(), &info->MetaCreatedWith(),
                 &info->MetaCreated(), &info->MetaModified(), &info->MetaPrinted() })
            if (value->size() > rs::kMaxDocumentValueBytes || !rs::IsValidUTF8(*value))
                std::abort();
    return 0;
}
