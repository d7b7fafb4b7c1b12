// Fuzz target: reading the globs of a MIME database (globs2 lines) and of a MIME package (mime-info
// XML) from arbitrary bytes. Every glob read names a type and a pattern, and its weight lies within
// 0 to 100.
#include "app/SystemIntegration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string content(reinterpret_cast<const char*>(data), size);
    for (const bool package : { false, true })
        for (const rs::TMimeGlob& glob : rs::ReadMimeGlobs(content, package))
            if (glob.MimeType.empty() || glob.Pattern.empty() || glob.Weight < 0 || glob.Weight > 100)
                std::abort();
    return 0;
}
