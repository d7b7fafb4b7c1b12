// The audio readers against independent tools: on the committed fixtures ffprobe's stream values and
// MP3 and WavPack durations, exiftool's tags, metaflac's sample count, opusinfo's playback length and
// wvunpack's duration; and on files the Debian encoders make anew, ffprobe's values. Each check is
// skipped when its tool is not on the machine.
// Its tests run as 4 ctest entries side by side (see rs_add_gtest).
// ctest shards: 4
#include "fileinfo/KVLAudioInfo.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace rs {
namespace {

    std::string Fixture(const std::string& name) { return std::string(RS_TEST_DATA_DIR) + "/audio/" + name; }

    // The tool's output for the fixture, copied to "in" in a temporary folder.
    std::string ToolOutput(const testing::TTempFolder& folder, const std::string& file, const std::string& command)
    {
        const std::optional<std::string> out
            = testing::RunOnBytes(folder, command + " > out", testing::ReadBytes(Fixture(file)));
        return out.value_or("");
    }

    double Number(const std::string& text) { return text.empty() ? -1 : std::stod(text); }

    TEST(AudioOracle, SampleRatesAndChannelsAsFfprobeReadsThem)
    {
        if (!testing::ToolAvailable("ffprobe"))
            GTEST_SKIP() << "ffprobe is not installed";
        testing::TTempFolder folder;
        // Opus is left out: ffprobe gives the decoder's 48 kHz where the header keeps the input rate.
        for (const char* file :
            { "sine.wav", "tags_v2.mp3", "sine.wma", "tags.flac", "sine.ogg", "sine.spx", "tags.wv", "untagged.wv" }) {
            SCOPED_TRACE(file);
            std::istringstream out(ToolOutput(folder, file,
                "ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate,channels -of csv=p=0 in"));
            int32_t rate = 0, channels = 0;
            char comma = 0;
            out >> rate >> comma >> channels;
            TAudioInfo info(Fixture(file));
            EXPECT_EQ(info.SampleRate(), rate);
            EXPECT_EQ(info.Channels(), channels == 1 ? aicMono : aicStereo);
        }
    }

    TEST(AudioOracle, TagsAsExiftoolReadsThem)
    {
        if (!testing::ToolAvailable("exiftool"))
            GTEST_SKIP() << "exiftool is not installed";
        testing::TTempFolder folder;
        for (const char* file : { "tags_v2.mp3", "sine.wma", "tags.flac", "sine.ogg", "sine.opus", "insane.ape" }) {
            SCOPED_TRACE(file);
            TAudioInfo info(Fixture(file));
            EXPECT_EQ(info.Title(), ToolOutput(folder, file, "exiftool -s3 -Title in | tr -d '\\n'"));
            const std::string artist
                = ToolOutput(folder, file, "exiftool -s3 -Artist -Author in | head -1 | tr -d '\\n'");
            EXPECT_EQ(info.Artist(), artist);
        }
    }

    TEST(AudioOracle, Mp3AndWavPackDurationsAsFfprobeCountsThem)
    {
        // The MP3 files' Info headers count their frames, which ffprobe takes as the duration; the
        // ID3v1 tag of one of them is no audio.
        if (!testing::ToolAvailable("ffprobe"))
            GTEST_SKIP() << "ffprobe is not installed";
        testing::TTempFolder folder;
        for (const char* file : { "tags_v2.mp3", "tags_v1v2.mp3", "tags.wv", "untagged.wv" }) {
            SCOPED_TRACE(file);
            TAudioInfo info(Fixture(file));
            const double seconds = Number(ToolOutput(folder, file,
                "ffprobe -v error -select_streams a:0 -show_entries stream=duration -of csv=p=0 in | tr -d '\\n'"));
            EXPECT_NEAR(info.DurationExact(), seconds, 1e-6);
        }
    }

    TEST(AudioOracle, StreamedWavDurationAsFfprobeGivesIt)
    {
        // A WAV written to a pipe leaves its sizes at 0xFFFFFFFF; ffprobe counts the audio bytes the
        // file holds. (exiftool divides the whole file's size, headers included, by the byte rate.)
        const char* const file = "streamed.wav";
        TAudioInfo info(Fixture(file));
        EXPECT_NEAR(info.DurationExact(), 0.5, 1e-9);
        if (!testing::ToolAvailable("ffprobe"))
            GTEST_SKIP() << "ffprobe is not installed";
        testing::TTempFolder folder;
        EXPECT_NEAR(info.DurationExact(),
            Number(ToolOutput(folder, file,
                "ffprobe -v error -select_streams a:0 -show_entries stream=duration -of csv=p=0 in | tr -d '\\n'")),
            1e-6);
    }

    TEST(AudioOracle, FlacDurationAsMetaflacCountsIt)
    {
        if (!testing::ToolAvailable("metaflac"))
            GTEST_SKIP() << "metaflac is not installed";
        testing::TTempFolder folder;
        const double samples = Number(ToolOutput(folder, "tags.flac", "metaflac --show-total-samples in"));
        const double rate = Number(ToolOutput(folder, "tags.flac", "metaflac --show-sample-rate in"));
        TAudioInfo info(Fixture("tags.flac"));
        EXPECT_DOUBLE_EQ(info.DurationExact(), samples / rate);
    }

    TEST(AudioOracle, OpusDurationIsOpusinfosLengthWithThePreSkip)
    {
        if (!testing::ToolAvailable("opusinfo"))
            GTEST_SKIP() << "opusinfo is not installed";
        testing::TTempFolder folder;
        const std::string out = ToolOutput(folder, "sine.opus", "opusinfo in");
        const size_t skip = out.find("Pre-skip: ");
        const size_t length = out.find("Playback length: ");
        ASSERT_NE(skip, std::string::npos);
        ASSERT_NE(length, std::string::npos);
        const double preSkip = std::stod(out.substr(skip + 10));
        // "0m:03.000s"
        const size_t minutes = out.find('m', length + 17);
        const double seconds = std::stod(out.substr(length + 17)) * 60 + std::stod(out.substr(minutes + 2));
        TAudioInfo info(Fixture("sine.opus"));
        EXPECT_NEAR(info.DurationExact(), seconds + preSkip / 48000, 1e-3);
    }

    TEST(AudioOracle, WavPackDurationAsWvunpackGivesIt)
    {
        if (!testing::ToolAvailable("wvunpack"))
            GTEST_SKIP() << "wvunpack is not installed";
        testing::TTempFolder folder;
        const std::string out = ToolOutput(folder, "tags.wv", "cp in in.wv && wvunpack -s in.wv 2>/dev/null");
        const size_t at = out.find("duration:");
        ASSERT_NE(at, std::string::npos);
        // "0:00:00.20"
        const std::string text = out.substr(out.find_first_not_of(' ', at + 9), 10);
        const double seconds
            = std::stod(text.substr(0, 1)) * 3600 + std::stod(text.substr(2, 2)) * 60 + std::stod(text.substr(5));
        TAudioInfo info(Fixture("tags.wv"));
        EXPECT_NEAR(info.DurationExact(), seconds, 0.005);
    }

    // What the encoders of Debian make from a sine tone, read beside ffprobe: every file is recognised
    // with ffprobe's sample rate, channels and duration. The files are made anew, so they are none of
    // the committed fixtures; a file whose encoder is missing is left out.
    TEST(AudioOracle, FilesFromDebiansEncodersAreRecognisedAsFfprobeReadsThem)
    {
        if (!testing::ToolAvailable("ffprobe") || !testing::ToolAvailable("sox"))
            GTEST_SKIP() << "ffprobe or sox is not installed";
        struct TCase
        {
            const char* file;
            const char* tool;
            const char* command; // makes the file from the tones in the folder
            TAudioInfoFormat format;
            double tolerance; // seconds; below 0 the duration is not compared
        } cases[] = {
            { "cbr.mp3", "lame", "lame --quiet -b 128 t44.wav cbr.mp3", aifMP3, 1e-6 },
            { "cbr96.mp3", "lame", "lame --quiet -b 96 t32.wav cbr96.mp3", aifMP3, 1e-6 },
            { "tagged.mp3", "lame", "lame --quiet -b 160 --add-id3v2 --tt Title --ta Artist t44.wav tagged.mp3", aifMP3,
                1e-6 },
            { "v1only.mp3", "lame", "lame --quiet -b 128 --id3v1-only --tt Title t44.wav v1only.mp3", aifMP3, 1e-6 },
            { "vbr.mp3", "lame", "lame --quiet -V 4 t44.wav vbr.mp3", aifMP3, 1e-6 },
            { "mono.mp3", "lame", "lame --quiet -m m -b 64 t22m.wav mono.mp3", aifMP3, 1e-6 },
            { "plain.wv", "wavpack", "wavpack -q -y t44.wav -o plain.wv", aifWV, 1e-6 },
            { "tagged.wv", "wavpack", "wavpack -q -y -w Title=T t44.wav -o tagged.wv", aifWV, 1e-6 },
            { "hybrid.wv", "wavpack", "wavpack -q -y -b256 t22m.wav -o hybrid.wv", aifWV, 1e-6 },
            { "plain.flac", "flac", "flac --silent -f -o plain.flac t44.wav", aifFLAC, 1e-6 },
            { "tone.ogg", "oggenc", "oggenc --quiet -b 96 -o tone.ogg t44.wav", aifOGG, 1e-3 },
            { "tone.wav", "sox", "cp t44.wav tone.wav", aifWAV, 1e-3 },
            // A WMA file's duration is its play duration less its preroll, at several bit rates.
            { "tone.wma", "ffmpeg", "ffmpeg -loglevel error -y -i t44.wav -c:a wmav2 -b:a 128k tone.wma", aifWMA,
                1e-3 },
            { "tone64.wma", "ffmpeg", "ffmpeg -loglevel error -y -i t44.wav -c:a wmav2 -b:a 64k tone64.wma", aifWMA,
                1e-3 },
            { "tone192.wma", "ffmpeg", "ffmpeg -loglevel error -y -i t44.wav -c:a wmav2 -b:a 192k tone192.wma", aifWMA,
                1e-3 },
            { "v1mono.wma", "ffmpeg", "ffmpeg -loglevel error -y -i t22m.wav -c:a wmav1 -b:a 32k v1mono.wma", aifWMA,
                1e-3 },
        };
        testing::TTempFolder folder;
        const std::string tones = "sox -n -r 44100 -c 2 -b 16 t44.wav synth 2.5 sine 440 vol 0.5 && "
                                  "sox -n -r 32000 -c 2 -b 16 t32.wav synth 2.5 sine 440 vol 0.5 && "
                                  "sox -n -r 22050 -c 1 -b 16 t22m.wav synth 1.7 sine 440 vol 0.5 && touch out";
        ASSERT_TRUE(testing::RunOnBytes(folder, tones, "").has_value());
        int read = 0;
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.file);
            if (!testing::ToolAvailable(c.tool))
                continue;
            ASSERT_TRUE(testing::RunOnBytes(folder, std::string(c.command) + " && touch out", "").has_value());
            const std::string path = folder / c.file;
            const std::optional<std::string> probe = testing::RunOnBytes(folder,
                "ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate,channels,duration -of csv=p=0 '"
                    + path + "' > out",
                "");
            ASSERT_TRUE(probe.has_value());
            std::istringstream out(*probe);
            int32_t rate = 0, channels = 0;
            double duration = 0;
            char comma = 0;
            out >> rate >> comma >> channels >> comma >> duration;
            TAudioInfo info;
            EXPECT_TRUE(info.ReadFile(path));
            EXPECT_EQ(info.Format(), c.format);
            EXPECT_EQ(info.SampleRate(), rate);
            EXPECT_EQ(info.Channels(), channels == 1 ? aicMono : aicStereo);
            if (c.tolerance >= 0) {
                EXPECT_NEAR(info.DurationExact(), duration, c.tolerance);
            }
            ++read;
        }
        EXPECT_GT(read, 0);
    }

} // namespace
} // namespace rs
