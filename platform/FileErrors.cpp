// The texts of error codes; see FileErrors.h.
#include "platform/FileErrors.h"

#include <cstring>

namespace rs {

std::string FileErrorText(int error)
{
    if (error == kErrorFolderReplaced)
        return "the folder was replaced by another during the run";
    if (error == kErrorForeignLink)
        return "a folder on the way is another user's link, which is not followed";
    if (error == kErrorForeignFileLink)
        return "the file is another user's link, which is not followed";
    if (error == kErrorReadOnly)
        return "the file is read-only";
    if (error == kErrorFolderNotFlushed)
        return "the folder may not be read, so its new names could not be made durable";
    return std::strerror(error);
}

} // namespace rs
