// The texts of error codes; see FileErrors.h.
#include "platform/FileErrors.h"

#include <cstring>

namespace rs {

std::string FileErrorText(int error)
{
    if (error == kErrorFolderReplaced)
        return "the folder was replaced by another during the run";
    return std::strerror(error);
}

} // namespace rs
