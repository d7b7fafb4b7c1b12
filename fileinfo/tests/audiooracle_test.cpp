// The audio readers against independent tools on the committed fixtures: ffprobe's stream values and
// MP3 and WavPack durations, exiftool's tags, metaflac's sample count, opusinfo's playback length and wvunpack's
// duration. Each check is skipped when its tool is not on the machine.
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

} // namespace
} // namespace rs
