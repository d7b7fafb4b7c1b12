// The image and video readers' shared field helpers; see KVLMediaFields.h.
#include "fileinfo/KVLMediaFields.h"

#include "foundation/KVLBasicConversions.h"

#include <algorithm>

namespace rs {

void SetAspectRatio(int32_t width, int32_t height, double& factor, std::string& text)
{
    // A side that is zero or negative leaves both outputs untouched, and it also keeps the
    // division below from dividing by zero.
    if (width <= 0 || height <= 0)
        return;
    // Example: 1920 by 1080 gives 1920 / 1080 ≈ 1.78, and 1080 by 1920 gives the same factor.
    factor = double(std::max(width, height)) / double(std::min(width, height));
    text = FormatRatio(width, height, 2, true, ":");
}

std::unique_ptr<TInfoFileStream> OpenInfoFile(const std::string& fileName, std::stop_token stop)
{
    try {
        return TInfoFileStream::Open(fileName, std::move(stop));
    } catch (const EFileError&) {
        // Only EFileError becomes nullptr here; any other exception goes on to the caller.
        return nullptr;
    }
}

} // namespace rs
