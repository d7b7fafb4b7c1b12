// The texts of error codes; see FileErrors.h.
#include "platform/FileErrors.h"

#include <cerrno>
#include <cstring>

namespace rs {

namespace {

    // The program's own codes, each with what it says of the file or folder it concerns: the text
    // of the code is its subject and that, the text of one said of a target "the target" and that.
    struct TOwnErrorText
    {
        int error;
        const char* subject;
        const char* said;
    };
    constexpr TOwnErrorText kOwnErrorTexts[] = {
        { kErrorFolderReplaced, "the folder", " was replaced by another during the run" },
        { kErrorForeignLink, "a folder on the way", " is another user's link, which is not followed" },
        { kErrorForeignFileLink, "the file", " is another user's link, which is not followed" },
        { kErrorReadOnly, "the file", " is read-only" },
        { kErrorFolderNotFlushed, "the folder", " may not be read, so its new names could not be made durable" },
        { kErrorNoRegularFile, "the file", " is no regular file" },
        { kErrorSharedFolderFile, "the file", " is another user's file in a shared folder" },
        { kErrorFileChanged, "the file", " changed while it was read" },
        { kErrorTargetChanged, "the file", " changed while the result was written" },
        { kErrorFolderMoved, "the folder", " was moved elsewhere during the search" },
        { kErrorListChanged, "the list", " changed while it was read" },
    };

    const TOwnErrorText* OwnErrorText(int error)
    {
        for (const TOwnErrorText& own : kOwnErrorTexts)
            if (own.error == error)
                return &own;
        return nullptr;
    }

    // The text of one of the program's codes that speaks of the file, said of the target instead.
    std::string TargetErrorText(int error) { return std::string("the target") + OwnErrorText(error)->said; }

} // namespace

std::string FileErrorText(int error)
{
    if (const TOwnErrorText* own = OwnErrorText(error))
        return std::string(own->subject) + own->said;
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
        return TargetErrorText(failure.error);
    if (!ofTarget)
        return reason;
    switch (failure.part) {
    case rpNone:
    case rpAttribute:
    case rpOwner:
    case rpGroup:
        break;
    case rpFile:
        if (failure.error == kErrorReadOnly || failure.error == kErrorNoRegularFile
            || failure.error == kErrorSharedFolderFile)
            return TargetErrorText(failure.error);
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
