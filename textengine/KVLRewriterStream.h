// The converter's streaming path, internal to the text engine: what TRewriterObj::ConvertFile uses
// to take a file through in pieces of bounded size, and the seams through which tests choose the
// piece size, make writing or reading fail midway, change the source before its result is
// committed, and look at the buffers.
#pragma once

#include "textengine/KVLRewriterObjects.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace rs {

// The size of the pieces a file is read in: small enough that a piece and what it becomes stay in
// the processor's cache, large enough that reading and writing cost few calls.
inline constexpr size_t kStreamChunk = size_t(1) << 17;

// What only tests change.
struct TStreamSeams
{
    size_t chunkSize = kStreamChunk;
    // Take the whole-text path whatever the settings.
    bool wholeText = false;
    // Writing fails (EIO) once this many bytes would have been written.
    uint64_t failWriteAfter = std::numeric_limits<uint64_t>::max();
    // Reading ends, as at the end of the file, after this many bytes of each pass.
    uint64_t endReadAfter = std::numeric_limits<uint64_t>::max();
    // Called after every piece of the writing pass with the number of source bytes read so far; on
    // the whole-text path once, after the file was loaded, with its size.
    std::function<void(uint64_t)> onPiece;
    // Called once the source was last looked at before its result is written out (whole-text
    // path), committed or handed to the group: a change made then is one that only the look the
    // commit takes just before its rename can find.
    std::function<void()> beforeCommit;
};

// The memory of the streaming path, kept by the converter from file to file.
struct TRewriterStreamBuffers
{
    std::vector<char> read;
    std::string decoded;
    std::string converted;
    // The encoded piece; the UTF-16 encoders write into its memory, kept from piece to piece.
    std::string encoded;
    std::vector<char> compare;
    // The bytes the buffers hold room for.
    [[nodiscard]] size_t Capacity() const
    {
        return read.capacity() + decoded.capacity() + converted.capacity() + encoded.capacity() + compare.capacity();
    }
};

struct TRewriterStream
{
    // True when no setting of the converter switches on a step other than reading, the line-break
    // conversion and writing (the steps a file can be streamed through).
    [[nodiscard]] static bool OnlyReadsConvertsLineBreaksAndWrites(const TRewriterObj& converter);
    [[nodiscard]] static TConversionStatus ConvertFile(TRewriterObj& converter, const std::string& sourceName,
        const std::string& targetName, TFileWriteGroup* group, uint64_t tag, const TStreamSeams& seams);
    // The converter's buffers; nullptr before its first streamed file.
    [[nodiscard]] static const TRewriterStreamBuffers* Buffers(const TRewriterObj& converter)
    {
        return converter.m_streamBuffers.get();
    }

private:
    class TStreamConversion;

    // The streaming path itself. testBinary: a source with binary content is refused
    // (convStatusProcessingFailed and FoundBinary) where its text tells it; a failure met before
    // that leaves it untold.
    [[nodiscard]] static TConversionStatus Stream(TRewriterObj& converter, const std::string& sourceName,
        const std::string& targetName, TFileWriteGroup* group, uint64_t tag, const TStreamSeams& seams,
        bool testBinary);
    // The whole-text path: the source loaded whole, processed and saved. testBinary as for Stream;
    // tested tells whether the source was tested.
    [[nodiscard]] static TConversionStatus ConvertWhole(TRewriterObj& converter, const std::string& sourceName,
        const std::string& targetName, const TStreamSeams& seams, bool testBinary, bool& tested);
};

} // namespace rs
