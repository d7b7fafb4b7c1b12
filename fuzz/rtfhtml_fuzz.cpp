// Fuzz target for the RTF and HTML information readers and the office XML parts: any text is read
// without harm, and every value found stays within a small multiple of the text (nothing is expanded;
// inner markup is written back with the end tags the text left out).
#include "fileinfo/KVLDocumentInfo.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto check = [&](const rs::TDocumentInfo& info) {
        for (const std::string* value : { &info.MetaTitle(), &info.MetaAuthor(), &info.MetaKeywords() })
            if (value->size() > 4 * size + 64)
                std::abort();
    };
    rs::TDocumentInfo info;
    info.ReadRTFText(text);
    check(info);
    info.Clear();
    info.ReadHTMLText(text);
    if (info.PageCount() != 1)
        std::abort();
    check(info);
    info.Clear();
    info.ReadDOCXParts(text, text);
    info.ReadODTMeta(text);
    check(info);
    return 0;
}
