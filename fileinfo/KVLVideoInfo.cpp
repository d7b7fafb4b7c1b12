// The video information readers; see KVLVideoInfo.h.
#include "fileinfo/KVLVideoInfo.h"

#include "fileinfo/KVLInfoStreams.h"
#include "fileinfo/KVLMediaFields.h"
#include "foundation/KVLBasicConversions.h"
#include "platform/Ascii.h"
#include "platform/FileErrors.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace rs {

namespace {

    // The piece in which the movie box is searched for when the chain of boxes does not lead to it.
    constexpr size_t kScanPiece = 64 * 1024;
    constexpr int64_t kMaxOffset = std::numeric_limits<int64_t>::max();

    // The box's end, saturated so that a size near 2^64 ends every walk instead of wrapping around.
    int64_t BoxEnd(int64_t start, uint64_t size)
    {
        return size > uint64_t(kMaxOffset - start) ? kMaxOffset : start + int64_t(size);
    }

    // The offset of the first "moov" in the stream from its start, searched in pieces that overlap by
    // three bytes, so that a name cut by a piece's end is still found.
    std::optional<uint64_t> FindMovieBox(TByteStream& stream)
    {
        static constexpr std::string_view kName = "moov";
        std::string piece;
        uint64_t pieceStart = 0;
        stream.Seek(0);
        for (;;) {
            const size_t carried = piece.size();
            piece.resize(carried + kScanPiece);
            const size_t got = stream.Read(piece.data() + carried, kScanPiece);
            piece.resize(carried + got);
            const size_t at = piece.find(kName);
            if (at != std::string::npos)
                return pieceStart + at;
            if (got == 0)
                return std::nullopt;
            const size_t keep = std::min<size_t>(piece.size(), kName.size() - 1);
            pieceStart += piece.size() - keep;
            piece.erase(0, piece.size() - keep);
        }
    }

    // The brands that writers give the files of the ISO media family: the base and its versions, MP4,
    // M4V, QuickTime, F4V, the 3GPP and 3GPP2 phone formats, DASH and CMAF segments, and the brands of
    // cameras and carriers (XAVC, CAEP, NDSC, kddi and their kin) that name a movie of the family. A
    // brand is the four letters as written, blanks included.
    constexpr std::string_view kMediaBrands[] = { "isom", "avc1", "avc2", "avc3", "avc4", "hvc1", "mp41", "mp42",
        "mp71", "mmp4", "M4V ", "M4VH", "M4VP", "qt  ", "f4v ", "f4p ", "MSNV", "XAVC", "dash", "dsms", "msdh", "msix",
        "cmfc", "cmf2", "CAEP", "NDSC", "NDAS", "NDSH", "NDSM", "NDSP", "NDSS", "NDXC", "NDXH", "NDXM", "NDXP", "NDXS",
        "kddi", "KDDI", "mjp2", "mj2s", "MQT ", "caqv", "FACE", "dby1", "nvr1", "SDV ", "ROSS", "sdv " };
    // The families whose brands end in a version or variant letter: ISO's iso2 to iso9 and on, and
    // 3GPP's 3gp4, 3ge6, 3gg6, 3gr6 and 3gs7, 3GPP2's 3g2a and their kin.
    constexpr std::string_view kMediaBrandStems[] = { "iso", "3gp", "3g2", "3ge", "3gg", "3gr", "3gs", "3gt" };
    // The brands of still images and image sequences (HEIF, AVIF, raw camera images) that are built of
    // the same boxes and may name the base family among their compatible brands; a file whose major
    // brand is one of them holds no movie to show.
    constexpr std::string_view kImageBrands[]
        = { "heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs", "heif", "mif1", "mif2", "msf1", "miaf",
              "avif", "avis", "avci", "avcs", "jpeg", "jpgs", "crx ", "vvic", "vvis", "j2ki", "j2is" };

    bool IsMediaBrand(std::string_view brand)
    {
        if (std::find(std::begin(kMediaBrands), std::end(kMediaBrands), brand) != std::end(kMediaBrands))
            return true;
        return brand.size() == 4
            && std::any_of(std::begin(kMediaBrandStems), std::end(kMediaBrandStems), [&](auto stem) {
                   return brand.starts_with(stem) && (IsAsciiDigit(brand[3]) || IsAsciiLetter(brand[3]));
               });
    }

    bool IsImageBrand(std::string_view brand)
    {
        return std::find(std::begin(kImageBrands), std::end(kImageBrands), brand) != std::end(kImageBrands);
    }

    // The most brands a file-type box is searched for: far more than any writer lists.
    constexpr size_t kMaxBrands = 256;

    // Whether the stream, from its start, is a file of the family by its file-type box: true when a
    // movie may follow, that is when the major brand or one of the compatible brands is one of the
    // family's and the major brand is no image brand. No file-type box gives no answer.
    std::optional<bool> MediaByFileType(TByteStream& stream)
    {
        uint8_t head[16] {};
        stream.Seek(0);
        ReadZeroFilled(stream, head, sizeof head);
        if (std::memcmp(head + 4, "ftyp", 4) != 0)
            return std::nullopt;
        const std::string_view major(reinterpret_cast<const char*>(head + 8), 4);
        if (IsImageBrand(major))
            return false;
        if (IsMediaBrand(major))
            return true;
        // The compatible brands follow the minor version up to the box's end, which lies inside the
        // stream; a box too short for them has none.
        const uint64_t boxSize = std::min<uint64_t>(BE32(head), stream.Size());
        const uint64_t count = boxSize > 16 ? std::min<uint64_t>((boxSize - 16) / 4, kMaxBrands) : 0;
        const std::string brands = ReadBytes(stream, count * 4);
        for (size_t at = 0; at + 4 <= brands.size(); at += 4)
            if (IsMediaBrand(std::string_view(brands).substr(at, 4)))
                return true;
        return false;
    }

} // namespace

// What a track box tells of its track.
struct TMP4Track
{
    bool Enabled = false; // the track header's flag bit 0
    int32_t Width = 0;
    int32_t Height = 0;
    uint64_t TrackDuration = 0; // the track header's, in the movie's time scale, edits included
    uint32_t MediaTimeScale = 0;
    uint64_t MediaDuration = 0; // the media header's, in its own time scale
    uint64_t EmptyStart = 0; // the edit list's leading empty edits, in the movie's time scale
    uint32_t Samples = 0;
    bool SampleTable = false; // a sample size box gave Samples
    uint64_t SampleTimes = 0; // the sum of the time-to-sample table's durations, in the media's time scale
    std::string Handler; // the media handler's type ("vide", "soun", ...); empty when none was read
    // A video track by its handler; without one, by a height in its track header.
    [[nodiscard]] bool Visual() const { return Handler.empty() ? Height != 0 : Handler == "vide"; }
};

struct TVideoInfo::TMP4State
{
    uint32_t TimeScale = 0;
    bool MovieHeader = false; // a movie header was read
    TMP4Track Current; // the track box being walked
    // Of the video tracks, the first that is enabled and the first at all; no more are kept.
    std::optional<TMP4Track> FirstEnabledVisual;
    std::optional<TMP4Track> FirstVisual;
    int32_t MaxWidth = 0;
    int32_t MaxHeight = 0;
};

TChunkInfo ReadChunkInfo(TByteStream& stream)
{
    TChunkInfo chunk;
    chunk.Start = int64_t(std::min<uint64_t>(stream.Position(), uint64_t(kMaxOffset)));
    uint8_t header[8] {};
    ReadZeroFilled(stream, header, sizeof header);
    chunk.Size = BE32(header);
    chunk.Name.assign(reinterpret_cast<const char*>(header + 4), 4);
    chunk.DataStart = BoxEnd(chunk.Start, 8);
    if (chunk.Size == 1) {
        chunk.Size = ReadBE64(stream);
        chunk.DataStart = BoxEnd(chunk.Start, 16);
    }
    chunk.End = BoxEnd(chunk.Start, chunk.Size);
    stream.Seek(uint64_t(chunk.End));
    return chunk;
}

double ReadAMFNumber(std::string_view buffer, size_t position)
{
    if (position > buffer.size() || buffer.size() - position < 8)
        return 0;
    uint64_t bits = 0;
    for (size_t i = 0; i < 8; ++i)
        bits = bits << 8 | uint8_t(buffer[position + i]);
    return std::bit_cast<double>(bits);
}

TVideoInfoFormat GetVideoFormatByMagic(TByteStream& stream)
{
    if (stream.Size() < 12)
        return vifUnknown;
    uint8_t b[12] {};
    stream.Seek(0);
    ReadZeroFilled(stream, b, sizeof b);
    const auto is = [&](const char* text, size_t at) { return std::memcmp(b + at, text, std::strlen(text)) == 0; };
    if (is("\x1A\x45\xDF\xA3", 0))
        return vifMKV;
    if (is("FLV", 0))
        return vifFLV;
    if (is("RIFF", 0) && is("AVI ", 8))
        return vifAVI;
    if (MediaByFileType(stream).value_or(false))
        return vifMP4;
    return vifUnknown;
}

TVideoInfoFormat GetVideoFormatByMagic(const std::string& fileName)
{
    return FormatOfFile<TVideoInfoFormat>(fileName, GetVideoFormatByMagic, vifUnknown);
}

TVideoInfo::TVideoInfo(const std::string& fileName)
{
    Clear();
    if (!fileName.empty())
        ReadFile(fileName);
}

void TVideoInfo::Clear()
{
    m_format = vifUnknown;
    m_width = m_height = m_duration = 0;
    m_durationExact = m_framesPerSecond = m_aspectRatioFactor = 0;
    m_aspectRatioStr.clear();
}

bool TVideoInfo::ReadFile(const std::string& fileName, std::stop_token stop)
{
    Clear();
    std::unique_ptr<TInfoFileStream> stream = OpenInfoFile(fileName, std::move(stop));
    return stream && ReadStream(*stream, FileExtNoDot(fileName));
}

bool TVideoInfo::ReadWithFormat(TVideoInfoFormat format, TByteStream& stream)
{
    switch (format) {
    case vifAVI:
        return ReadAVI(stream);
    case vifFLV:
        return ReadFLV(stream);
    case vifMP4:
        return ReadMP4(stream);
    case vifMKV:
        return ReadMKV(stream);
    case vifUnknown:
        return false;
    }
    return false;
}

bool TVideoInfo::ReadStream(TByteStream& stream, std::string_view extension)
{
    Clear();
    const std::string ext = AsciiUpperCase(extension);
    TVideoInfoFormat byExtension = vifUnknown;
    if (ext == "AVI")
        byExtension = vifAVI;
    else if (ext == "FLV")
        byExtension = vifFLV;
    else if (ext == "MP4" || ext == "MOV" || ext == "M4V" || ext == "F4V")
        byExtension = vifMP4;
    else if (ext == "MKV" || ext == "WEBM")
        byExtension = vifMKV;

    const bool ok = ReadByExtensionThenMagic<TVideoInfoFormat>(
        stream, byExtension, vifUnknown, [&](TVideoInfoFormat format) { return ReadWithFormat(format, stream); },
        GetVideoFormatByMagic, [this] { Clear(); });
    SetAspectRatio(m_width, m_height, m_aspectRatioFactor, m_aspectRatioStr);
    return ok;
}

void TVideoInfo::SetDuration(double seconds)
{
    // A negative duration, or one longer than the whole seconds a 32-bit number holds (about 68
    // years), is none a header can mean; both values are then 0, so they never disagree.
    const bool held = std::isfinite(seconds) && seconds >= 0
        && std::nearbyint(seconds) <= double(std::numeric_limits<int32_t>::max());
    m_durationExact = held ? seconds : 0;
    m_duration = RoundedInt32OrZero(m_durationExact);
}

bool TVideoInfo::ReadAVI(TByteStream& stream)
{
    uint8_t header[72] {};
    ReadZeroFilled(stream, header, sizeof header);
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "AVI ", 4) != 0)
        return false;
    m_format = vifAVI;
    // The values belong to the main AVI header, which the layout puts first in the header list. Bytes
    // at those offsets in any other chunk (a JUNK chunk, for one) are no frame rate or size, so such a
    // file keeps the values at 0, and so do a size that a signed number cannot hold and a duration
    // longer than it holds in whole seconds.
    if (std::memcmp(header + 12, "LIST", 4) != 0 || std::memcmp(header + 20, "hdrl", 4) != 0
        || std::memcmp(header + 24, "avih", 4) != 0 || LE32(header + 28) < 40)
        return true;
    const uint32_t microSecondsPerFrame = LE32(header + 32);
    const uint32_t totalFrames = LE32(header + 48);
    if (microSecondsPerFrame > 0) {
        m_framesPerSecond = 1000000.0 / microSecondsPerFrame;
        SetDuration(totalFrames / m_framesPerSecond);
    }
    m_width = Int32OrZero(LE32(header + 64));
    m_height = Int32OrZero(LE32(header + 68));
    return true;
}

bool TVideoInfo::ReadFLV(TByteStream& stream)
{
    uint8_t header[5] {};
    ReadZeroFilled(stream, header, sizeof header);
    if (std::memcmp(header, "FLV\x01", 4) != 0 || (header[4] != 1 && header[4] != 4 && header[4] != 5))
        return false;
    // The metadata's numbers are doubles; a size, duration or frame rate that is no number, negative
    // or, for the sizes and the duration, beyond a 32-bit number is 0.
    std::string metadata(256, '\0');
    ReadZeroFilled(stream, metadata.data(), metadata.size());
    for (size_t i = 0; i <= 236; ++i) {
        const std::string_view at = std::string_view(metadata).substr(i);
        if (at.starts_with("duration"))
            SetDuration(ReadAMFNumber(metadata, i + 9));
        else if (at.starts_with("width"))
            m_width = RoundedInt32OrZero(ReadAMFNumber(metadata, i + 6));
        else if (at.starts_with("height"))
            m_height = RoundedInt32OrZero(ReadAMFNumber(metadata, i + 7));
        else if (at.starts_with("framerate")) {
            const double rate = ReadAMFNumber(metadata, i + 10);
            m_framesPerSecond = std::isfinite(rate) && rate >= 0 ? rate : 0;
        }
    }
    m_format = vifFLV;
    return true;
}

namespace {

    // The sum of an edit list's leading empty edits (media time -1: nothing plays), in the movie's
    // time scale. The entries are read only as far as the box holds them and only while they are
    // empty, at most kMaxEmptyEdits of them.
    uint64_t EmptyStartOfEditList(TByteStream& stream, const TChunkInfo& box, uint64_t end)
    {
        static constexpr uint32_t kMaxEmptyEdits = 4096;
        stream.Seek(uint64_t(box.DataStart));
        const uint8_t version = ReadByte(stream);
        Skip(stream, 3);
        const uint32_t count = ReadBE32(stream);
        const uint64_t entrySize = version == 1 ? 20 : 12;
        const uint64_t first = uint64_t(box.DataStart) + 8;
        const uint64_t room = end > first ? (end - first) / entrySize : 0;
        const uint64_t entries = std::min<uint64_t>({ count, room, kMaxEmptyEdits });
        uint64_t empty = 0;
        for (uint64_t i = 0; i < entries; ++i) {
            const uint64_t segment = version == 1 ? ReadBE64(stream) : ReadBE32(stream);
            const int64_t mediaTime = version == 1 ? int64_t(ReadBE64(stream)) : int64_t(int32_t(ReadBE32(stream)));
            Skip(stream, 4); // the rate
            if (mediaTime != -1)
                break;
            empty = empty > UINT64_MAX - segment ? UINT64_MAX : empty + segment;
        }
        return empty;
    }

    // The sum of a time-to-sample table's sample durations (each entry a sample count and the
    // duration of each of those samples), in the media's time scale: the time the track's samples
    // span. The entries are read only as far as the box holds them, in blocks, so a count the box
    // cannot hold costs nothing; a sum beyond 64 bits stays at the largest.
    uint64_t SampleTimesOfTable(TByteStream& stream, const TChunkInfo& box, uint64_t end)
    {
        static constexpr uint64_t kEntrySize = 8;
        static constexpr uint64_t kBlockEntries = 4096;
        stream.Seek(uint64_t(box.DataStart) + 4); // past the version and flags
        const uint32_t count = ReadBE32(stream);
        const uint64_t first = uint64_t(box.DataStart) + 8;
        const uint64_t room = end > first ? (end - first) / kEntrySize : 0;
        uint64_t left = std::min<uint64_t>(count, room);
        uint64_t sum = 0;
        while (left > 0) {
            const uint64_t entries = std::min(left, kBlockEntries);
            const std::string block = ReadBytes(stream, entries * kEntrySize);
            if (block.size() < entries * kEntrySize)
                break;
            const auto* p = reinterpret_cast<const uint8_t*>(block.data());
            for (uint64_t i = 0; i < entries; ++i, p += kEntrySize) {
                const uint64_t span = uint64_t(BE32(p)) * BE32(p + 4);
                sum = sum > UINT64_MAX - span ? UINT64_MAX : sum + span;
            }
            left -= entries;
        }
        return sum;
    }

} // namespace

void TVideoInfo::WalkBoxes(TByteStream& stream, TMP4State& state, uint64_t start, uint64_t end, int depth)
{
    // The boxes read here, by the container they sit in: moov at the top, then trak, mdia, minf and
    // stbl; an edit list sits in trak's edts. Naming the container keeps the nesting as deep as the
    // format's own, whatever a file holds.
    static constexpr std::string_view kContainers[] = { "moov", "trak", "mdia", "minf", "stbl" };
    uint64_t position = start;
    while (position < end) {
        stream.Seek(position);
        const TChunkInfo chunk = ReadChunkInfo(stream);
        // A box of size 0 runs to the end of the file, and sizes below the header's own cannot hold it:
        // either ends the walk at this level.
        if (chunk.Size == 0 || chunk.Size < uint64_t(chunk.DataStart - chunk.Start))
            return;
        const uint64_t childEnd = std::min<uint64_t>(uint64_t(chunk.End), end);
        if (depth < 5 && chunk.Name == kContainers[depth]) {
            if (depth == 1)
                state.Current = TMP4Track();
            WalkBoxes(stream, state, uint64_t(chunk.DataStart), childEnd, depth + 1);
            if (depth == 1)
                EndTrack(state);
        } else if (depth == 1 && chunk.Name == "mvhd") {
            stream.Seek(uint64_t(chunk.DataStart));
            const uint8_t version = ReadByte(stream);
            Skip(stream, 3);
            uint64_t duration = 0;
            if (version == 1) {
                Skip(stream, 16);
                state.TimeScale = ReadBE32(stream);
                duration = ReadBE64(stream);
            } else {
                Skip(stream, 8);
                state.TimeScale = ReadBE32(stream);
                duration = ReadBE32(stream);
            }
            // A time scale of 0 gives no duration; one that cannot be held is 0 (SetDuration). Both
            // keep the other values.
            state.MovieHeader = true;
            SetDuration(state.TimeScale != 0 ? double(duration) / double(state.TimeScale) : 0);
        } else if (depth == 2 && chunk.Name == "tkhd") {
            stream.Seek(uint64_t(chunk.DataStart));
            const uint8_t version = ReadByte(stream);
            Skip(stream, 2);
            const uint8_t flags = ReadByte(stream); // the low byte of the 24-bit flags
            Skip(stream, version == 1 ? 16 + 4 + 4 : 8 + 4 + 4);
            state.Current.TrackDuration = version == 1 ? ReadBE64(stream) : ReadBE32(stream);
            Skip(stream, 8 + 2 + 2 + 2 + 2 + 36);
            state.Current.Width = int32_t(ReadBE16(stream));
            Skip(stream, 2);
            state.Current.Height = int32_t(ReadBE16(stream));
            state.Current.Enabled = (flags & 1) != 0;
        } else if (depth == 2 && chunk.Name == "edts") {
            // Its edit list: the first one counts.
            for (uint64_t at = uint64_t(chunk.DataStart); at < childEnd;) {
                stream.Seek(at);
                const TChunkInfo child = ReadChunkInfo(stream);
                if (child.Size == 0 || child.Size < uint64_t(child.DataStart - child.Start))
                    break;
                if (child.Name == "elst") {
                    state.Current.EmptyStart
                        = EmptyStartOfEditList(stream, child, std::min<uint64_t>(uint64_t(child.End), childEnd));
                    break;
                }
                at = uint64_t(child.End);
            }
        } else if (depth == 3 && chunk.Name == "mdhd") {
            stream.Seek(uint64_t(chunk.DataStart));
            const uint8_t version = ReadByte(stream);
            Skip(stream, 3 + (version == 1 ? 16 : 8));
            state.Current.MediaTimeScale = ReadBE32(stream);
            state.Current.MediaDuration = version == 1 ? ReadBE64(stream) : ReadBE32(stream);
        } else if (depth == 3 && chunk.Name == "hdlr" && childEnd >= uint64_t(chunk.DataStart) + 12) {
            // The handler type follows the version, flags and a reserved field, inside the box.
            stream.Seek(uint64_t(chunk.DataStart) + 8);
            state.Current.Handler = ReadBytes(stream, 4);
        } else if (depth == 5 && (chunk.Name == "stsz" || chunk.Name == "stz2")) {
            stream.Seek(uint64_t(chunk.DataStart) + 8);
            state.Current.Samples = ReadBE32(stream);
            state.Current.SampleTable = true;
        } else if (depth == 5 && chunk.Name == "stts") {
            state.Current.SampleTimes = SampleTimesOfTable(stream, chunk, childEnd);
        }
        position = uint64_t(chunk.End);
    }
}

void TVideoInfo::EndTrack(TMP4State& state)
{
    const TMP4Track& track = state.Current;
    state.MaxWidth = std::max(state.MaxWidth, track.Width);
    state.MaxHeight = std::max(state.MaxHeight, track.Height);
    if (!track.Visual())
        return;
    if (!state.FirstVisual)
        state.FirstVisual = track;
    if (track.Enabled && !state.FirstEnabledVisual)
        state.FirstEnabledVisual = track;
}

bool TVideoInfo::ReadMP4(TByteStream& stream)
{
    // A file that begins with a file-type box is one of the family only with one of its brands
    // among the major and the compatible ones, and never when its major brand is an image's; a file
    // without one (an early MOV file starts with its boxes) is tried as it is. Either is read only
    // when its movie header is found: the duration comes from the movie box, and a value there that
    // cannot be held is 0 without losing the others.
    if (!MediaByFileType(stream).value_or(true))
        return false;

    TMP4State state;
    WalkBoxes(stream, state, 0, stream.Size(), 0);
    if (!state.MovieHeader) {
        const std::optional<uint64_t> found = FindMovieBox(stream);
        if (found && *found > 4) {
            state = TMP4State();
            WalkBoxes(stream, state, *found - 4, stream.Size(), 0);
        }
    }
    if (!state.MovieHeader) {
        Clear();
        return false;
    }
    // Size and frame rate are the video track's: the first enabled one, else the first one. A file
    // without a video track keeps the largest size any track names.
    const std::optional<TMP4Track>& video = state.FirstEnabledVisual ? state.FirstEnabledVisual : state.FirstVisual;
    m_width = video ? video->Width : state.MaxWidth;
    m_height = video ? video->Height : state.MaxHeight;
    if (video && video->SampleTable && video->Samples != 0) {
        // The samples over the time they span: the sum of their durations in the time-to-sample
        // table; where the table gives none, the media header's duration, which writers do not always
        // keep equal to it (one that ends the media later than its last sample would make the rate
        // too low); where that is missing too, the track's, less the empty edits before its first
        // sample plays; where none does, the movie's. A movie longer than its video (an audio track
        // that runs on, a cut that starts between two key frames) would make the rate too low.
        double seconds = 0;
        if (video->MediaTimeScale != 0 && video->SampleTimes != 0) {
            seconds = double(video->SampleTimes) / double(video->MediaTimeScale);
        } else if (video->MediaTimeScale != 0 && video->MediaDuration != 0) {
            seconds = double(video->MediaDuration) / double(video->MediaTimeScale);
        } else if (state.TimeScale != 0 && video->TrackDuration > video->EmptyStart) {
            seconds = double(video->TrackDuration - video->EmptyStart) / double(state.TimeScale);
        } else if (state.TimeScale != 0) {
            seconds = m_durationExact;
        }
        const double rate = seconds > 0 ? video->Samples / seconds : 0;
        m_framesPerSecond = std::isfinite(rate) ? rate : 0;
    }
    m_format = vifMP4;
    return true;
}

bool TVideoInfo::ReadMKV(TByteStream& stream)
{
    // Matroska's element tree is not read; its signature alone gives no values to show.
    uint8_t signature[4] {};
    ReadZeroFilled(stream, signature, sizeof signature);
    (void)signature;
    return false;
}

} // namespace rs
