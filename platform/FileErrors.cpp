// The texts of error codes; see FileErrors.h.
#include "platform/FileErrors.h"

#include <cerrno>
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
    if (error == kErrorNoRegularFile)
        return "the file is no regular file";
    if (error == kErrorSharedFolderFile)
        return "the file is another user's file in a shared folder";
    if (error == kErrorFileChanged)
        return "the file changed while it was read";
    if (error == kErrorTargetChanged)
        return "the file changed while the result was written";
    return std::strerror(error);
}

std::string WriteFailureText(const TFileFailure& failure, bool ofTarget)
{
    const std::string reason = FileErrorText(failure.error);
    // An attribute's name stays as the file system gave it: the window and the error output write
    // out its control characters, as they do a file's name.
    if (failure.part == rpAttribute)
        return std::string(ofTarget ? "the target's" : "the file's") + " attribute " + failure.attribute
            + " cannot be read: " + reason;
    if (failure.part == rpOwner || failure.part == rpGroup)
        return std::string(ofTarget ? "the target's" : "the file's") + (failure.part == rpOwner ? " owner" : " group")
            + " cannot be kept: " + reason;
    if (failure.error == kErrorTargetChanged && ofTarget)
        return "the target changed while the result was written";
    if (!ofTarget)
        return reason;
    switch (failure.part) {
    case rpNone:
    case rpAttribute:
    case rpOwner:
    case rpGroup:
        break;
    case rpFile:
        if (failure.error == kErrorReadOnly)
            return "the target is read-only";
        if (failure.error == kErrorNoRegularFile)
            return "the target is no regular file";
        if (failure.error == kErrorSharedFolderFile)
            return "the target is another user's file in a shared folder";
        if (failure.error == EISDIR)
            return "the target is a folder";
        return "the target may not be written: " + reason;
    case rpAttributeList:
        return "the target's attributes cannot be listed: " + reason;
    case rpInodeFlags:
        return "the target's inode flags cannot be read: " + reason;
    }
    return reason;
}

} // namespace rs
