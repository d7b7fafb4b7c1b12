// One member of a ZIP archive as bytes, for the document readers that take their properties from
// the XML parts of office files. Stored and deflated members are read; a member that is encrypted,
// compressed otherwise, in ZIP64 form, larger than 16 MiB or than its declared size, or whose CRC-32
// does not match counts as no member, so a small crafted archive cannot make the reader allocate
// what it does not hold.
#pragma once

#include "checksums/ByteStreams.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace rs {

// Raised when the bytes are no ZIP archive: no end record in the last 65,557 bytes, or a central
// directory outside the file.
class EZipError : public std::runtime_error
{
public:
    explicit EZipError(const std::string& message)
        : std::runtime_error(message)
    { }
};

// The largest member the document readers take in.
inline constexpr size_t kMaxZipMemberSize = 16 * 1024 * 1024;

// The member of exactly that name; nothing when the archive has none that can be read. Throws
// EZipError when the stream holds no archive.
[[nodiscard]] std::optional<std::string> ExtractZipMember(TByteStream& stream, const std::string& memberName);

class TZipFileExtractor
{
public:
    explicit TZipFileExtractor(std::string zipFileName)
        : FileName(std::move(zipFileName))
    { }
    virtual ~TZipFileExtractor() = default;

    std::string FileName;

    // content := the member's bytes unchanged, or empty when the archive has no such member. Throws
    // EZipError for a file that is no archive and rs::EFileError for one that cannot be read.
    void ExtractFileToString(const std::string& memberName, std::string& content) const;
};

} // namespace rs
