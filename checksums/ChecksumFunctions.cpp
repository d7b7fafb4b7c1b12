// The checksum front end: the id table, and hashing files, streams and texts by id; see
// ChecksumFunctions.h.
#include "checksums/ChecksumFunctions.h"

#include "checksums/KVLHash64Funcs.h"
#include "foundation/KVLNumbers.h"
#include "platform/SafeFile.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace rs {

namespace {

    // One computation: an instance of the id's class, created for it and freed afterwards, also when
    // a read throws.
    template <class THash> std::string HashStreamWith(TByteStream& stream)
    {
        THash hash;
        return hash.DigestStream(&stream)->ToHex(false);
    }

    template <class THash> std::string HashTextWith(std::string_view text)
    {
        THash hash;
        return hash.DigestText(text, hteUTF8)->ToHex(false);
    }

    struct TAlgorithm
    {
        TChecksumAlgorithmId id;
        std::string (*hashStream)(TByteStream&);
        std::string (*hashText)(std::string_view);
    };

    template <class THash> constexpr TAlgorithm Row(TChecksumAlgorithmId id)
    {
        return { id, &HashStreamWith<THash>, &HashTextWith<THash> };
    }

    constexpr std::array kAlgorithms = {
        Row<THashAdler32>(kChecksumAdler32),
        Row<THashWhirlPool>(kChecksumWhirlpool),
        Row<THashCRC32_BZIP2_REVERSED>(kChecksumCRC32),
        Row<THashCRC32_PKZIP>(kChecksumCRC32B),
        Row<THashCRC32_PKZIP_REVERSED>(kChecksumCRC32BReversed),
        Row<THashGost>(kChecksumGost),
        Row<THashMD2>(kChecksumMD2),
        Row<THashMD4>(kChecksumMD4),
        Row<THashMD5>(kChecksumMD5),
        Row<THashRIPEMD>(kChecksumRIPEMD),
        Row<THashRIPEMD128>(kChecksumRIPEMD128),
        Row<THashRIPEMD160>(kChecksumRIPEMD160),
        Row<THashRIPEMD256>(kChecksumRIPEMD256),
        Row<THashRIPEMD320>(kChecksumRIPEMD320),
        Row<THashSHA1>(kChecksumSHA1),
        Row<THashSHA2_224>(kChecksumSHA224),
        Row<THashSHA2_256>(kChecksumSHA256),
        Row<THashSHA2_384>(kChecksumSHA384),
        Row<THashSHA2_512>(kChecksumSHA512),
        Row<THashSHA3_224>(kChecksumSHA3_224),
        Row<THashSHA3_256>(kChecksumSHA3_256),
        Row<THashSHA3_384>(kChecksumSHA3_384),
        Row<THashSHA3_512>(kChecksumSHA3_512),
    };

    constexpr std::array<TChecksumAlgorithmId, kAlgorithms.size()> kIds = [] {
        std::array<TChecksumAlgorithmId, kAlgorithms.size()> ids {};
        for (size_t i = 0; i < kAlgorithms.size(); ++i)
            ids[i] = kAlgorithms[i].id;
        return ids;
    }();

    const TAlgorithm* FindAlgorithm(TChecksumAlgorithmId id)
    {
        const auto it = std::find_if(
            kAlgorithms.begin(), kAlgorithms.end(), [id](const TAlgorithm& row) { return row.id == id; });
        return it == kAlgorithms.end() ? nullptr : &*it;
    }

    // The digest number is written with the digits 0-9, A-Z and a-z, so only bases 2 to 62 have a
    // meaning; any other base gives the empty text rather than a number in some other base (a base of
    // 272 would otherwise pass as 16 once narrowed to a byte).
    bool IsValidBase(int32_t base) { return base >= 2 && base <= 62; }

    std::string InBase(std::string hex, int32_t base)
    {
        if (base == 16)
            return hex;
        return ConvertBase(hex, 16, uint8_t(base));
    }

    THashFileOpener& Opener()
    {
        static THashFileOpener opener;
        return opener;
    }

} // namespace

const TChecksumAlgorithmId* ChecksumAlgorithmIds(size_t& count)
{
    count = kIds.size();
    return kIds.data();
}

std::string HashStream(TByteStream& stream, TChecksumAlgorithmId algorithmId, int32_t base)
{
    const TAlgorithm* algorithm = FindAlgorithm(algorithmId);
    if (algorithm == nullptr || !IsValidBase(base))
        return {};
    return InBase(algorithm->hashStream(stream), base);
}

std::string HashString(std::string_view text, TChecksumAlgorithmId algorithmId, int32_t base)
{
    const TAlgorithm* algorithm = FindAlgorithm(algorithmId);
    if (algorithm == nullptr || !IsValidBase(base))
        return {};
    return InBase(algorithm->hashText(text), base);
}

std::string HashFile(const std::string& fileName, TChecksumAlgorithmId algorithmId, int32_t base)
{
    // Only a regular file counts: a folder, pipe, socket or device is no file here, so the checksum
    // thread never blocks on a pipe or reads a device that never ends.
    if (!RegularFileExists(fileName))
        return {};
    // Nothing is read (or opened) for an id or base that gives no digest anyway.
    if (FindAlgorithm(algorithmId) == nullptr || !IsValidBase(base))
        return {};
    std::unique_ptr<TByteStream> stream = Opener() ? Opener()(fileName) : TFileByteStream::Open(fileName);
    // Gone, or replaced by something that is no regular file, since the test above.
    if (!stream)
        return {};
    stream->Seek(0);
    return HashStream(*stream, algorithmId, base);
}

void SetHashFileOpener(THashFileOpener opener) { Opener() = std::move(opener); }

} // namespace rs
