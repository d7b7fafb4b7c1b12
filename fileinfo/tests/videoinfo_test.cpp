// The video information readers on drawn fixtures and on crafted box chains: values, the fallback to
// the signature, and walks that end on broken box sizes.
#include "fileinfo/KVLInfoStreams.h"
#include "fileinfo/KVLVideoInfo.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace rs {
namespace {

    std::string Media(const std::string& name) { return std::string(RS_TEST_DATA_DIR) + "/media/" + name; }

    std::string BE32(uint32_t value) { return { char(value >> 24), char(value >> 16), char(value >> 8), char(value) }; }

    std::string Box(const std::string& name, const std::string& body)
    {
        return BE32(uint32_t(8 + body.size())) + name + body;
    }

    // A movie header of version 0 with the time scale and duration.
    std::string Mvhd(uint32_t timeScale, uint32_t duration)
    {
        return Box("mvhd", std::string(4 + 8, '\0') + BE32(timeScale) + BE32(duration) + std::string(80, '\0'));
    }

    std::string Track(uint16_t width, uint16_t height, uint32_t samples)
    {
        std::string tkhd(4 + 8 + 4 + 4 + 4 + 8 + 2 + 2 + 2 + 2 + 36, '\0');
        tkhd += BE32(uint32_t(width) << 16) + BE32(uint32_t(height) << 16);
        const std::string stsz = Box("stsz", std::string(8, '\0') + BE32(samples));
        return Box("trak", Box("tkhd", tkhd) + Box("mdia", Box("minf", Box("stbl", stsz))));
    }

    const std::string kFtyp = Box("ftyp", "isom" + BE32(512) + "isommp41");

    // A track as a writer lays it out: its header's flags (bit 0: enabled), duration (in the movie's
    // time scale) and size; an edit list of (segment duration, media time) entries, when given; the
    // media header's time scale and duration; the handler (none when empty); the sample count; the
    // time-to-sample table's (sample count, sample duration) entries, when given.
    struct TTrackSpec
    {
        uint8_t flags = 3;
        uint32_t trackDuration = 0;
        uint16_t width = 0, height = 0;
        std::vector<std::pair<uint32_t, int32_t>> edits;
        uint32_t mediaTimeScale = 0, mediaDuration = 0;
        std::string handler = "vide";
        uint32_t samples = 0;
        std::vector<std::pair<uint32_t, uint32_t>> times;
    };

    std::string FullTrack(const TTrackSpec& t)
    {
        std::string tkhd = std::string("\0\0\0", 3) + char(t.flags) + std::string(8 + 4 + 4, '\0')
            + BE32(t.trackDuration) + std::string(8 + 2 + 2 + 2 + 2 + 36, '\0') + BE32(uint32_t(t.width) << 16)
            + BE32(uint32_t(t.height) << 16);
        std::string edts;
        if (!t.edits.empty()) {
            std::string list = std::string(4, '\0') + BE32(uint32_t(t.edits.size()));
            for (const auto& [segment, mediaTime] : t.edits)
                list += BE32(segment) + BE32(uint32_t(mediaTime)) + BE32(0x10000);
            edts = Box("edts", Box("elst", list));
        }
        const std::string mdhd = Box(
            "mdhd", std::string(4 + 8, '\0') + BE32(t.mediaTimeScale) + BE32(t.mediaDuration) + std::string(4, '\0'));
        const std::string hdlr = t.handler.empty()
            ? std::string()
            : Box("hdlr", std::string(8, '\0') + t.handler + std::string(12, '\0') + "name" + '\0');
        std::string stts;
        if (!t.times.empty()) {
            std::string table = std::string(4, '\0') + BE32(uint32_t(t.times.size()));
            for (const auto& [count, duration] : t.times)
                table += BE32(count) + BE32(duration);
            stts = Box("stts", table);
        }
        const std::string stsz = Box("stsz", std::string(8, '\0') + BE32(t.samples));
        return Box(
            "trak", Box("tkhd", tkhd) + edts + Box("mdia", mdhd + hdlr + Box("minf", Box("stbl", stts + stsz))));
    }

    TBytes AsBytes(const std::string& text) { return TBytes(text.begin(), text.end()); }

    // The frame rate read from the movie with the entry count of its first box of the type set to more
    // entries than any box holds: the reader reads no further than the box, so it stays in the file.
    double FramesPerSecondWithCountOverstated(std::string movie, const std::string& box)
    {
        SCOPED_TRACE(box);
        movie.replace(movie.find(box) + 8, 4, BE32(0xFFFFFFFF));
        TMemoryByteStream memory(AsBytes(movie));
        TCountingByteStream counting(memory);
        TVideoInfo info;
        EXPECT_TRUE(info.ReadStream(counting, "mp4"));
        EXPECT_LE(counting.HighestEnd, movie.size());
        return info.FramesPerSecond();
    }

    TEST(VideoInfo, ReadsEachContainerFromItsFixture)
    {
        struct TCase
        {
            const char* file;
            TVideoInfoFormat format;
            int32_t width, height, duration;
            double fps;
            const char* ratio;
        };
        const TCase cases[] = {
            { "testsrc.avi", vifAVI, 320, 240, 4, 25, "4:3" },
            // The audio track comes first; the frame rate is the video track's.
            { "audiofirst.mp4", vifMP4, 64, 48, 4, 24, "4:3" },
            { "moovfirst.mp4", vifMP4, 64, 48, 4, 24, "4:3" },
            { "clip.mov", vifMP4, 64, 36, 2, 30, "16:9" },
            // A camera brand as the major brand (ffmpeg's -brand XAVC).
            { "xavc.mp4", vifMP4, 32, 24, 1, 25, "4:3" },
            { "clip.flv", vifFLV, 64, 48, 3, 15, "4:3" },
            // 60 frames of 256 at a time scale of 15,360, whose media headers were made to say 15,487
            // and 15,000: 60 fps by the sample table.
            { "mdhd_longer.mp4", vifMP4, 32, 24, 1, 60, "4:3" },
            { "mdhd_shorter.mp4", vifMP4, 32, 24, 1, 60, "4:3" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.file);
            TVideoInfo info;
            ASSERT_TRUE(info.ReadFile(Media(c.file)));
            EXPECT_EQ(info.Format(), c.format);
            EXPECT_EQ(info.Width(), c.width);
            EXPECT_EQ(info.Height(), c.height);
            EXPECT_EQ(info.Duration(), c.duration);
            EXPECT_NEAR(info.FramesPerSecond(), c.fps, 0.1);
            EXPECT_EQ(info.AspectRatioStr(), c.ratio);
        }
    }

    TEST(VideoInfo, MediaBrandsAreReadAndFilesOfNoMediaBrandAreRefused)
    {
        // The encoder-written .m4v fixture (brand "M4V ") reads like any MP4.
        TVideoInfo info;
        EXPECT_TRUE(info.ReadFile(Media("video.m4v")));
        EXPECT_EQ(info.Format(), vifMP4);
        EXPECT_GT(info.Width(), 0);
        const std::string movie = Box("moov", Mvhd(600, 1800) + Track(64, 48, 90));
        // Each major brand alone, and brands of cameras, phones and segments (and one no list
        // names) beside the compatible brands their writers give.
        struct TBrands
        {
            const char* major;
            const char* compatible;
        };
        for (const TBrands brands : std::initializer_list<TBrands> { { "M4V ", "" }, { "M4VH", "" }, { "M4VP", "" },
                 { "mp41", "" }, { "mp42", "" }, { "isom", "" }, { "iso2", "" }, { "iso3", "" }, { "iso4", "" },
                 { "iso5", "" }, { "iso6", "" }, { "iso8", "" }, { "iso9", "" }, { "avc1", "" }, { "f4v ", "" },
                 { "qt  ", "" }, { "MSNV", "" }, { "XAVC", "" }, { "dash", "" }, { "3gp4", "" }, { "3gp5", "" },
                 { "3g2a", "" }, { "CAEP", "" }, { "NDSC", "" }, { "kddi", "" }, { "XAVC", "XAVCmp42iso2" },
                 { "3gp5", "3gp5isom" }, { "zzzz", "isomiso2avc1mp41" }, { "abcd", "wxyzmp42" } }) {
            SCOPED_TRACE(brands.major);
            const std::string file = Box("ftyp", brands.major + BE32(0) + brands.compatible) + movie;
            TMemoryByteStream byExtension(AsBytes(file));
            EXPECT_TRUE(info.ReadStream(byExtension, "m4v"));
            EXPECT_EQ(info.Duration(), 3);
            EXPECT_EQ(info.Width(), 64);
            TMemoryByteStream bySignature(AsBytes(file));
            EXPECT_EQ(GetVideoFormatByMagic(bySignature), vifMP4);
            EXPECT_TRUE(info.ReadStream(bySignature, "bin"));
        }
        // Files that are no ISO media file: images' and image sequences' file-type boxes before a
        // movie box (even beside a compatible brand of the family), brands that name no media, a media
        // brand before bytes that hold no movie, and a brand cut to three letters.
        const std::string refused[] = {
            Box("ftyp", "heic" + BE32(0) + "mif1") + movie,
            Box("ftyp", "mif1" + BE32(0) + "heic") + movie,
            Box("ftyp", "avif" + BE32(0) + "avifmif1miafMA1B") + movie,
            Box("ftyp", "avis" + BE32(0) + "avismsf1iso8mif1miafMA1B") + movie,
            Box("ftyp", "abcd" + BE32(0) + "wxyz") + movie,
            Box("ftyp", "mp42" + BE32(0) + "isom") + std::string(200, 'x'),
            Box("ftyp", std::string("mp4") + '\0' + BE32(0)) + movie,
        };
        for (const std::string& file : refused) {
            SCOPED_TRACE(file.substr(8, 4));
            TMemoryByteStream stream(AsBytes(file));
            EXPECT_FALSE(info.ReadStream(stream, "mp4"));
            if (file.find(movie) != std::string::npos) {
                EXPECT_EQ(GetVideoFormatByMagic(stream), vifUnknown);
            }
            EXPECT_EQ(info.Width(), 0);
            EXPECT_EQ(info.Duration(), 0);
        }
        TMemoryByteStream mkv(AsBytes(std::string("\x1A\x45\xDF\xA3", 4) + std::string(40, '\0')));
        EXPECT_EQ(GetVideoFormatByMagic(mkv), vifMKV);
        EXPECT_FALSE(info.ReadStream(mkv, "webm"));
    }

    TEST(VideoInfo, Mp4FrameRateAndDurationFromTheMovieHeader)
    {
        const std::string file = kFtyp + Box("moov", Mvhd(1000, 62500) + Track(0, 0, 99) + Track(1920, 1080, 1500));
        TMemoryByteStream memory(AsBytes(file));
        TVideoInfo info;
        ASSERT_TRUE(info.ReadStream(memory, "mp4"));
        EXPECT_DOUBLE_EQ(info.DurationExact(), 62.5);
        EXPECT_EQ(info.Duration(), 62);
        EXPECT_DOUBLE_EQ(info.FramesPerSecond(), 24);
        EXPECT_EQ(info.AspectRatioStr(), "16:9");
    }

    TEST(VideoInfo, Mp4FrameRateAndSizeComeFromTheVideoTrack)
    {
        // The layouts ffmpeg writes (time scales 1,000 for the movie, 12,800 for 25 fps video, 44,100
        // for the audio), each case with the rate and size ffprobe gives for its video stream.
        const TTrackSpec video25 { 3, 2000, 64, 48, { { 2000, 1024 } }, 12800, 25600, "vide", 50, {} };
        const TTrackSpec audio6s { 3, 6000, 0, 0, { { 6000, 1024 } }, 44100, 265624, "soun", 260, {} };
        TTrackSpec video10 { 3, 2000, 32, 24, {}, 10240, 20480, "vide", 20, {} };
        TTrackSpec disabled25 = video25;
        disabled25.flags = 2;
        TTrackSpec disabled10 = video10;
        disabled10.flags = 0;
        // A media header without a duration: the track's 3 s less its empty first second.
        TTrackSpec delayed { 3, 3000, 64, 48, { { 1000, -1 }, { 2000, 0 } }, 12800, 0, "vide", 50, {} };
        // A video track without a handler is told by its height; a handler other than video's (a
        // timecode track with a size) is no video track.
        TTrackSpec noHandler = video25;
        noHandler.handler.clear();
        TTrackSpec timecode { 3, 6000, 640, 480, {}, 600, 3600, "tmcd", 1, {} };
        struct TCase
        {
            const char* name;
            uint32_t movieDuration;
            std::vector<TTrackSpec> tracks;
            int32_t width, height;
            double fps;
        } cases[] = {
            { "2 s of 25 fps video and 6 s of audio", 6000, { video25, audio6s }, 64, 48, 25 },
            { "a stream-copy cut one second in", 5000, { audio6s, video25 }, 64, 48, 25 },
            { "an empty edit before a track without media duration", 3000, { delayed }, 64, 48, 25 },
            { "the first enabled video track, not the larger", 2000, { video10, disabled25 }, 32, 24, 10 },
            { "a disabled video track before the enabled one", 2000, { disabled25, video10 }, 32, 24, 10 },
            { "no enabled video track: the first", 2000, { disabled10, disabled25 }, 32, 24, 10 },
            { "a timecode track of a size", 6000, { timecode, video25 }, 64, 48, 25 },
            { "a video track without a handler", 6000, { audio6s, noHandler }, 64, 48, 25 },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            std::string tracks;
            for (const TTrackSpec& track : c.tracks)
                tracks += FullTrack(track);
            TMemoryByteStream memory(AsBytes(kFtyp + Box("moov", Mvhd(1000, c.movieDuration) + tracks)));
            TVideoInfo info;
            ASSERT_TRUE(info.ReadStream(memory, "mp4"));
            EXPECT_EQ(info.Width(), c.width);
            EXPECT_EQ(info.Height(), c.height);
            EXPECT_DOUBLE_EQ(info.FramesPerSecond(), c.fps);
            EXPECT_DOUBLE_EQ(info.DurationExact(), c.movieDuration / 1000.0);
        }
        // An edit list that names more entries than its box holds is read no further than the box.
        TTrackSpec crafted = delayed;
        crafted.edits = { { 1000, -1 } };
        EXPECT_DOUBLE_EQ(
            FramesPerSecondWithCountOverstated(kFtyp + Box("moov", Mvhd(1000, 3000) + FullTrack(crafted)), "elst"), 25);
    }

    TEST(VideoInfo, Mp4FrameRateIsTheSamplesOverTheTimeTheirTableGives)
    {
        // 60 frames of 1/60 s at a time scale of 15,360: 256 each, 15,360 in all. The media header may
        // say otherwise; the table's sum counts.
        struct TCase
        {
            const char* name;
            uint32_t mediaDuration;
            std::vector<std::pair<uint32_t, uint32_t>> times;
            double fps;
        } cases[] = {
            { "a media header longer than the table", 15487, { { 60, 256 } }, 60 },
            { "a media header shorter than the table", 15000, { { 60, 256 } }, 60 },
            { "a media header without a duration", 0, { { 60, 256 } }, 60 },
            { "a media header that agrees", 15360, { { 60, 256 } }, 60 },
            { "frames of two durations", 23040, { { 30, 512 }, { 30, 256 } }, 40 },
            { "a last frame of its own duration", 15487, { { 59, 256 }, { 1, 383 } }, 60 * 15360.0 / 15487 },
            { "no table: the media header", 15487, {}, 60 * 15360.0 / 15487 },
            { "a table of no time: the media header", 15487, { { 60, 0 } }, 60 * 15360.0 / 15487 },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            TTrackSpec video { 3, 1000, 64, 48, {}, 15360, c.mediaDuration, "vide", 60, c.times };
            TMemoryByteStream memory(AsBytes(kFtyp + Box("moov", Mvhd(1000, 1000) + FullTrack(video))));
            TVideoInfo info;
            ASSERT_TRUE(info.ReadStream(memory, "mp4"));
            EXPECT_DOUBLE_EQ(info.FramesPerSecond(), c.fps);
            // The movie's duration stays the movie header's.
            EXPECT_DOUBLE_EQ(info.DurationExact(), 1.0);
        }
        // A table that names more entries than its box holds is read no further than the box: its
        // one entry counts.
        TTrackSpec crafted { 3, 1000, 64, 48, {}, 15360, 15487, "vide", 60, { { 60, 256 } } };
        EXPECT_DOUBLE_EQ(
            FramesPerSecondWithCountOverstated(kFtyp + Box("moov", Mvhd(1000, 1000) + FullTrack(crafted)), "stts"), 60);
        // Durations whose sum goes beyond 64 bits stay at the largest: a rate near 0, never one
        // from a sum that wrapped around.
        crafted.times = std::vector<std::pair<uint32_t, uint32_t>>(5, { 0xFFFFFFFFu, 0xFFFFFFFFu });
        TMemoryByteStream huge(AsBytes(kFtyp + Box("moov", Mvhd(1000, 1000) + FullTrack(crafted))));
        TVideoInfo info;
        ASSERT_TRUE(info.ReadStream(huge, "mp4"));
        EXPECT_DOUBLE_EQ(info.FramesPerSecond(), 60 / (double(UINT64_MAX) / 15360));
    }

    // What ffmpeg writes, read beside ffprobe: the size and average frame rate of the first enabled
    // video stream (ffprobe's default disposition), else of the first.
    TEST(VideoInfo, Mp4FrameRatesAndSizesOfFfmpegFilesAgreeWithFfprobe)
    {
        if (!testing::ToolAvailable("ffmpeg") || !testing::ToolAvailable("ffprobe"))
            GTEST_SKIP() << "ffmpeg or ffprobe is not installed";
        testing::TTempFolder folder;
        const std::string x264 = " -c:v libx264 -preset ultrafast -crf 51 -pix_fmt yuv420p ";
        const std::string make = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=25:duration=2 "
                                 "-f lavfi -i sine=duration=6:sample_rate=8000"
            + x264 + "-c:a aac -b:a 8k long_audio.mp4"
            + " && ffmpeg -loglevel error -y -ss 1 -i long_audio.mp4 -c copy cut.mp4"
            + " && ffmpeg -loglevel error -y -i long_audio.mp4 -itsoffset 1 -i long_audio.mp4 -map 0:a -map 1:v -c "
              "copy "
              "delayed.mp4"
            + " && ffmpeg -loglevel error -y -i long_audio.mp4 -itsoffset 1 -i long_audio.mp4 -map 0:a -map 1:v -c "
              "copy "
              "delayed.mov"
            + " && ffmpeg -loglevel error -y -f lavfi -i testsrc=size=32x24:rate=10:duration=2 -f lavfi "
              "-i testsrc=size=64x48:rate=25:duration=2 -map 0 -map 1"
            + x264 + "two_first_enabled.mp4"
            + " && ffmpeg -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=25:duration=2 -f lavfi "
              "-i testsrc=size=32x24:rate=10:duration=2 -map 0 -map 1"
            + x264 + "-disposition:v:0 0 -disposition:v:1 default two_second_enabled.mp4"
            + " && ffmpeg -loglevel error -y -f lavfi -i testsrc=size=64x36:rate=30:duration=1 -f lavfi "
              "-i sine=duration=3:sample_rate=8000"
            + x264 + "-c:a aac -b:a 8k long_audio.mov && touch out";
        if (!testing::RunOnBytes(folder, make, "").has_value())
            GTEST_SKIP() << "ffmpeg cannot make the files (libx264 or aac missing)";
        for (const char* file : { "long_audio.mp4", "cut.mp4", "delayed.mp4", "delayed.mov", "two_first_enabled.mp4",
                 "two_second_enabled.mp4", "long_audio.mov" }) {
            SCOPED_TRACE(file);
            const std::optional<std::string> out = testing::RunOnBytes(folder,
                "ffprobe -v error -select_streams v -show_entries stream=width,height,avg_frame_rate"
                ":stream_disposition=default -of csv=p=0 '"
                    + folder / file + "' > out",
                "");
            ASSERT_TRUE(out.has_value());
            int width = 0, height = 0, num = 0, den = 1;
            bool found = false;
            std::istringstream lines(*out);
            for (std::string line; std::getline(lines, line);) {
                int w = 0, h = 0, n = 0, d = 1, enabled = 0;
                ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d,%d/%d,%d", &w, &h, &n, &d, &enabled), 5) << line;
                if (!found || enabled == 1) {
                    width = w, height = h, num = n, den = d;
                    if (enabled == 1)
                        break;
                    found = true;
                }
            }
            TVideoInfo info(folder / file);
            EXPECT_EQ(info.Width(), width);
            EXPECT_EQ(info.Height(), height);
            EXPECT_NEAR(info.FramesPerSecond(), double(num) / den, 1e-6);
        }
    }

    TEST(VideoInfo, Mp4LargeSizeBoxIsSteppedOverAndBrokenSizesEndTheWalk)
    {
        // A box of size 1 carries its 64-bit size after the type.
        const std::string large = BE32(1) + "mdat" + std::string("\0\0\0\0\0\0\0\x18", 8) + std::string(8, 'x');
        TMemoryByteStream withLarge(AsBytes(kFtyp + large + Box("moov", Mvhd(600, 1800))));
        TVideoInfo info;
        EXPECT_TRUE(info.ReadStream(withLarge, "mp4"));
        EXPECT_EQ(info.Duration(), 3);

        // A size of 3 cannot hold its own header: the walk ends, and so does the search for "moov",
        // which finds only the name inside the broken box's body at offset 4 of a box starting at 0.
        const std::string broken = BE32(3) + "free" + std::string(8, 'x');
        TMemoryByteStream withBroken(AsBytes(kFtyp + broken + Box("moov", Mvhd(600, 1800))));
        TCountingByteStream counted(withBroken);
        EXPECT_TRUE(info.ReadStream(counted, "mp4"));
        EXPECT_EQ(info.Duration(), 3);
        EXPECT_LE(counted.BytesRead, 4 * withBroken.Size());
    }

    TEST(VideoInfo, Mp4BoxSizeOfNearlyTwoToTheSixtyFourEndsTheWalk)
    {
        const std::string huge = BE32(1) + "mdat" + std::string(8, '\xFF');
        TMemoryByteStream memory(AsBytes(kFtyp + huge + Box("moov", Mvhd(600, 1800))));
        TVideoInfo info;
        // The chain breaks at the huge box; the search for "moov" still finds the movie.
        EXPECT_TRUE(info.ReadStream(memory, "mp4"));
        EXPECT_EQ(info.Duration(), 3);
    }

    std::string LE32(uint32_t value) { return { char(value), char(value >> 8), char(value >> 16), char(value >> 24) }; }

    std::string Repeated(const std::string& text, size_t count)
    {
        std::string out;
        for (size_t i = 0; i < count; ++i)
            out += text;
        return out;
    }

    // A RIFF AVI file whose header list begins with the given chunk: a main AVI header ("avih") of
    // 40,000 microseconds per frame, 250 frames (unless given) and the size, or any other chunk with
    // that body.
    std::string Avi(const std::string& chunk, uint32_t width, uint32_t height, uint32_t microSecondsPerFrame = 40000,
        uint32_t frames = 250)
    {
        const std::string avih = LE32(microSecondsPerFrame) + std::string(12, '\0') + LE32(frames)
            + std::string(12, '\0') + LE32(width) + LE32(height) + std::string(16, '\0');
        return "RIFF" + LE32(0) + "AVI " + "LIST" + LE32(uint32_t(4 + 8 + avih.size())) + "hdrl" + chunk
            + LE32(uint32_t(avih.size())) + avih;
    }

    TEST(VideoInfo, AviHeaderValuesComeOnlyFromTheMainHeader)
    {
        struct TCase
        {
            const char* name;
            std::string bytes;
            int32_t width, height;
            double framesPerSecond, duration;
        } cases[] = {
            { "main header", Avi("avih", 1920, 1080), 1920, 1080, 25, 10 },
            // A header list of JUNK chunks holds no frame rate or size: read as them, the letters
            // gave a width of 1,263,424,842 and a duration of 1.6e12 s.
            { "junk only", "RIFF" + LE32(0) + "AVI LIST" + LE32(52) + "hdrl" + Repeated("JUNK", 12), 0, 0, 0, 0 },
            { "width beyond a signed number", Avi("avih", 0x80000000u, 1080), 0, 1080, 25, 10 },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            TMemoryByteStream stream(AsBytes(c.bytes));
            TVideoInfo info;
            ASSERT_TRUE(info.ReadStream(stream, "avi"));
            EXPECT_EQ(info.Format(), vifAVI);
            EXPECT_EQ(info.Width(), c.width);
            EXPECT_EQ(info.Height(), c.height);
            EXPECT_DOUBLE_EQ(info.FramesPerSecond(), c.framesPerSecond);
            EXPECT_DOUBLE_EQ(info.DurationExact(), c.duration);
        }
        TMemoryByteStream main(AsBytes(Avi("avih", 1920, 1080)));
        TVideoInfo info;
        ASSERT_TRUE(info.ReadStream(main, "avi"));
        EXPECT_NEAR(info.AspectRatioFactor(), 1.7777, 0.001);
    }

    std::string Amf(double value)
    {
        const uint64_t bits = std::bit_cast<uint64_t>(value);
        std::string out;
        for (int i = 7; i >= 0; --i)
            out.push_back(char(bits >> (8 * i)));
        return out;
    }

    // An FLV header with onMetaData values: each name, its type marker and its number.
    std::string Flv(std::initializer_list<std::pair<const char*, double>> values)
    {
        std::string flv = std::string("FLV\x01\x05", 5) + std::string(20, '\0');
        for (const auto& [name, value] : values)
            flv += name + std::string(1, '\0') + Amf(value);
        return flv;
    }

    TEST(VideoInfo, FlvHeaderValues)
    {
        TVideoInfo info;
        TMemoryByteStream flvStream(
            AsBytes(Flv({ { "duration", 12.5 }, { "width", std::nan("") }, { "height", 1e300 } })));
        ASSERT_TRUE(info.ReadStream(flvStream, "flv"));
        EXPECT_DOUBLE_EQ(info.DurationExact(), 12.5);
        EXPECT_EQ(info.Duration(), 12);
        EXPECT_EQ(info.Width(), 0);
        EXPECT_EQ(info.Height(), 0);
    }

    TEST(VideoInfo, HeaderValuesTheFormatCannotHoldAreZero)
    {
        struct TCase
        {
            const char* name;
            std::string bytes;
            const char* extension;
            bool ok;
            int32_t width, height, duration;
            double durationExact, framesPerSecond;
        };
        const TCase cases[] = {
            // Read as they stand they gave -640 x 2147483647 pixels, -5 s and -25 frames a second.
            { "FLV with negative and huge values",
                Flv({ { "width", -640 }, { "height", 3e10 }, { "duration", -5 }, { "framerate", -25 } }), "flv", true,
                0, 0, 0, 0, 0 },
            { "FLV duration beyond whole seconds", Flv({ { "width", 640 }, { "duration", 3e10 } }), "flv", true, 640, 0,
                0, 0, 0 },
            { "FLV at the edges", Flv({ { "height", 2147483647.4 }, { "duration", 0.4 }, { "framerate", 0 } }), "flv",
                true, 0, INT32_MAX, 0, 0.4, 0 },
            // 4,294,967,295 frames of 4,295 s each: 1.8e13 s, shown as 2147483647.
            { "AVI duration beyond whole seconds", Avi("avih", 320, 240, 0xFFFFFFFF, 0xFFFFFFFF), "avi", true, 320, 240,
                0, 0, 1e6 / 0xFFFFFFFF },
            // 2^31 s and 136 years are no duration; the size stays, and so does a file whose movie
            // header has no time scale.
            { "MP4 duration of 2^31 s", kFtyp + Box("moov", Mvhd(1, 0x80000000) + Track(64, 48, 10)), "mp4", true, 64,
                48, 0, 0, 0 },
            { "MP4 duration beyond whole seconds", kFtyp + Box("moov", Mvhd(1, 0xFFFFFFFF) + Track(64, 48, 10)), "mp4",
                true, 64, 48, 0, 0, 0 },
            { "MP4 version 1 duration beyond whole seconds",
                kFtyp
                    + Box("moov",
                        Box("mvhd",
                            std::string("\x01\0\0\0", 4) + std::string(16, '\0') + BE32(1) + BE32(0xFFFFFFFF)
                                + BE32(0xFFFFFFFF) + std::string(80, '\0'))
                            + Track(64, 48, 10)),
                "mp4", true, 64, 48, 0, 0, 0 },
            { "MP4 time scale of 0", kFtyp + Box("moov", Mvhd(0, 1800) + Track(64, 48, 10)), "mp4", true, 64, 48, 0, 0,
                0 },
            { "MP4 at the largest duration", kFtyp + Box("moov", Mvhd(1, 0x7FFFFFFF) + Track(64, 48, 10)), "mp4", true,
                64, 48, INT32_MAX, 2147483647.0, 10 / 2147483647.0 },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            TMemoryByteStream stream(AsBytes(c.bytes));
            TVideoInfo info;
            EXPECT_EQ(info.ReadStream(stream, c.extension), c.ok);
            EXPECT_EQ(info.Width(), c.width);
            EXPECT_EQ(info.Height(), c.height);
            EXPECT_EQ(info.Duration(), c.duration);
            EXPECT_DOUBLE_EQ(info.DurationExact(), c.durationExact);
            EXPECT_DOUBLE_EQ(info.FramesPerSecond(), c.framesPerSecond);
            if (c.width == 0 || c.height == 0) {
                EXPECT_EQ(info.AspectRatioStr(), "");
            }
        }
    }

    TEST(VideoInfo, SizesAndFrameRatesAgreeWithFfprobe)
    {
        if (!testing::ToolAvailable("ffprobe"))
            GTEST_SKIP() << "ffprobe is not installed";
        testing::TTempFolder folder;
        for (const char* file :
            { "testsrc.avi", "audiofirst.mp4", "moovfirst.mp4", "clip.mov", "mdhd_longer.mp4", "mdhd_shorter.mp4" }) {
            SCOPED_TRACE(file);
            const std::string command
                = "ffprobe -v error -select_streams v:0 -show_entries stream=width,height,r_frame_rate "
                  "-of csv=p=0 '"
                + Media(file) + "' > out";
            const std::optional<std::string> out = testing::RunOnBytes(folder, command, "");
            ASSERT_TRUE(out.has_value());
            int width = 0, height = 0, num = 0, den = 1;
            ASSERT_EQ(std::sscanf(out->c_str(), "%d,%d,%d/%d", &width, &height, &num, &den), 4);
            TVideoInfo info(Media(file));
            EXPECT_EQ(info.Width(), width);
            EXPECT_EQ(info.Height(), height);
            EXPECT_NEAR(info.FramesPerSecond(), double(num) / den, 0.1);
        }
    }

    TEST(VideoInfo, Mp4FrameRatesAgreeWithExiftool)
    {
        if (!testing::ToolAvailable("exiftool"))
            GTEST_SKIP() << "exiftool is not installed";
        testing::TTempFolder folder;
        for (const char* file : { "audiofirst.mp4", "moovfirst.mp4", "clip.mov", "mdhd_longer.mp4", "mdhd_shorter.mp4" }) {
            SCOPED_TRACE(file);
            const std::optional<std::string> out
                = testing::RunOnBytes(folder, "exiftool -n -s3 -VideoFrameRate '" + Media(file) + "' > out", "");
            ASSERT_TRUE(out.has_value());
            ASSERT_FALSE(out->empty());
            TVideoInfo info(Media(file));
            EXPECT_NEAR(info.FramesPerSecond(), std::stod(*out), 1e-3);
        }
    }

} // namespace
} // namespace rs
