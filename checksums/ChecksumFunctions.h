// The one door through which the program hashes a file, a stream or a text by algorithm id: the id
// picks the hash class, and the digest comes back as upper-case hexadecimal (two digits per byte,
// first byte first) or as the same number written in another base from 2 to 62. An id that names no
// algorithm, a base outside 2 to 62, and a path that names no regular file (missing, a folder, a pipe,
// a socket or a device) all give the empty text at once. The functions keep no state and may run on
// several threads at once.
#pragma once

#include "checksums/ByteStreams.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace rs {

using TChecksumAlgorithmId = int32_t;

constexpr TChecksumAlgorithmId kChecksumAdler32 = 1000;
constexpr TChecksumAlgorithmId kChecksumWhirlpool = 1001;
constexpr TChecksumAlgorithmId kChecksumCRC32 = 2001; // CRC-32/BZIP2, bytes reversed (the "CRC32" column)
constexpr TChecksumAlgorithmId kChecksumCRC32B = 2002; // the CRC-32 of zip and zlib (the "CRC32B" column)
constexpr TChecksumAlgorithmId kChecksumCRC32BReversed = 2003;
constexpr TChecksumAlgorithmId kChecksumGost = 3001;
constexpr TChecksumAlgorithmId kChecksumMD2 = 5001;
constexpr TChecksumAlgorithmId kChecksumMD4 = 5002;
constexpr TChecksumAlgorithmId kChecksumMD5 = 5003;
constexpr TChecksumAlgorithmId kChecksumRIPEMD = 6000;
constexpr TChecksumAlgorithmId kChecksumRIPEMD128 = 6001;
constexpr TChecksumAlgorithmId kChecksumRIPEMD160 = 6002;
constexpr TChecksumAlgorithmId kChecksumRIPEMD256 = 6003;
constexpr TChecksumAlgorithmId kChecksumRIPEMD320 = 6004;
constexpr TChecksumAlgorithmId kChecksumSHA1 = 7001;
constexpr TChecksumAlgorithmId kChecksumSHA224 = 7002;
constexpr TChecksumAlgorithmId kChecksumSHA256 = 7003;
constexpr TChecksumAlgorithmId kChecksumSHA384 = 7004;
constexpr TChecksumAlgorithmId kChecksumSHA512 = 7005;
constexpr TChecksumAlgorithmId kChecksumSHA3_224 = 7006;
constexpr TChecksumAlgorithmId kChecksumSHA3_256 = 7007;
constexpr TChecksumAlgorithmId kChecksumSHA3_384 = 7008;
constexpr TChecksumAlgorithmId kChecksumSHA3_512 = 7009;

// The 23 ids in ascending order.
[[nodiscard]] const TChecksumAlgorithmId* ChecksumAlgorithmIds(size_t& count);

// The digest of the whole file. The empty text when no regular file of that name exists (also when
// the path is replaced by something else before it is opened), for an unknown id and for a base
// outside 2 to 62. Throws rs::EFileError naming the path and the reason when the file exists but
// cannot be opened, on a read error, and when the file ends before the size it had when it was opened.
[[nodiscard]] std::string HashFile(const std::string& fileName, TChecksumAlgorithmId algorithmId, int32_t base);
// The digest of the stream from its position to its end; a known id leaves the stream at its end, an
// unknown id does not read it.
[[nodiscard]] std::string HashStream(TByteStream& stream, TChecksumAlgorithmId algorithmId, int32_t base);
// The digest of the text's own (UTF-8) bytes.
[[nodiscard]] std::string HashString(std::string_view text, TChecksumAlgorithmId algorithmId, int32_t base);

// Test seam: how HashFile opens a file once it exists. The default is TFileByteStream::Open; nullptr
// means "no such file". Set it only while no other thread hashes; an empty function restores the default.
using THashFileOpener = std::function<std::unique_ptr<TByteStream>(const std::string& fileName)>;
void SetHashFileOpener(THashFileOpener opener);

} // namespace rs
