// The audio information front end over the committed fixtures (made by data/make_audio_fixtures.sh),
// the choice of reader by extension and by first bytes, the name fallback, the text cleaning, and the
// files it must refuse or survive: pipes, devices, folders, cut and crafted files.
#include "fileinfo/KVLAudioInfo.h"

#include "fileinfo/KVLInfoStreams.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sys/stat.h>

namespace rs {
namespace {

    std::string Fixture(const std::string& name) { return std::string(RS_TEST_DATA_DIR) + "/audio/" + name; }

    struct TFixtureCase
    {
        const char* file;
        bool result;
        TAudioInfoFormat format;
        const char* artist;
        const char* title;
        const char* track;
        int32_t bitRate;
        int32_t sampleRate;
        TAudioInfoChannels channels;
        double duration;
    };

    // Durations: the WAV's data at its byte rate in whole milliseconds; MP3 as exiftool measures the
    // audio after the ID3v2 tag, plus 128 bytes at 128 kbit/s (0.008 s) when an ID3v1 tag follows;
    // WMA the file's length at its maximum bit rate (10,300 bytes at 128,000 bit/s); FLAC metaflac's
    // 8,820 samples; Opus opusinfo's 3 s plus its 312 samples of pre-skip at 48 kHz; Monkey's Audio one
    // frame of 132,300 blocks; WavPack wvunpack -s's 0.2 s.
    const TFixtureCase kFixtures[] = {
        { "sine.wav", true, aifWAV, "", "sine", "", 1378, 44100, aicStereo, 0.025 },
        { "tags_v2.mp3", true, aifMP3, "Alpha", "Beta", "3/12", 128, 44100, aicStereo, 0.574625 },
        { "tags_v1v2.mp3", true, aifMP3, "Alpha", "Beta", "3/12", 128, 44100, aicStereo, 0.582625 },
        { "sine.wma", true, aifWMA, "Alpha", "Beta", "", 128, 44100, aicStereo, 10300 * 8 / 128000.0 },
        { "tags.flac", true, aifFLAC, "Alpha", "Beta", "", 0, 44100, aicStereo, 0.2 },
        { "bare.flac", false, aifUnknow, "", "bare", "", 0, 0, aicUnknown, 0 },
        { "sine.opus", true, aifOGG, "Alpha", "Beta", "", 0, 44100, aicStereo, 3.0065 },
        { "sine.ogg", true, aifOGG, "Alpha", "Beta", "5", 128, 44100, aicStereo, 0 },
        { "sine.spx", true, aifOGG, "", "Beta", "", 0, 8000, aicMono, 0 }, // speexenc writes "author"
        { "tags.wv", true, aifWV, "Alpha", "Beta", "7", 0, 44100, aicStereo, 0.2 },
        { "untagged.wv", false, aifUnknow, "", "untagged", "", 0, 0, aicUnknown, 0 },
        { "insane.ape", true, aifAPE, "Alpha", "Beta", "", 0, 44100, aicStereo, 3.0 },
    };

    TEST(AudioInfo, FixturesGiveTheirTagsAndStreamValues)
    {
        for (const TFixtureCase& c : kFixtures) {
            SCOPED_TRACE(c.file);
            TAudioInfo info;
            info.RemoveLineBreaks = true;
            EXPECT_EQ(info.ReadFile(Fixture(c.file)), c.result);
            EXPECT_EQ(info.Format(), c.format);
            EXPECT_EQ(info.Title(), c.title);
            EXPECT_EQ(info.Artist(), c.artist);
            EXPECT_EQ(info.Track(), c.track);
            if (c.bitRate != 0) {
                EXPECT_EQ(info.BitRate(), c.bitRate);
            }
            EXPECT_EQ(info.SampleRate(), c.sampleRate);
            EXPECT_EQ(info.Channels(), c.channels);
            if (c.duration != 0) {
                EXPECT_NEAR(info.DurationExact(), c.duration, 1e-6);
            }
            EXPECT_EQ(info.Codec(), "Unknown");
        }
    }

    TEST(AudioInfo, Mp3TagsFillEveryText)
    {
        TAudioInfo info(Fixture("tags_v2.mp3"));
        EXPECT_EQ(info.Album(), "Gamma");
        EXPECT_EQ(info.Year(), "2021");
        EXPECT_EQ(info.Genre(), "Jazz");
        EXPECT_EQ(info.Comment(), "Note");
        EXPECT_EQ(info.TrackNumber(), "3");
        EXPECT_EQ(info.Duration(), 1);
    }

    TEST(AudioInfo, MonkeysAudioAndFlacKeepTheirOwnBitRates)
    {
        // FLAC: the audio bytes after the metadata in kbit/s over the duration; Monkey's Audio: the
        // file's bits over the duration in units of 1,024.
        TAudioInfo flac(Fixture("tags.flac"));
        const double audioBytes = double(std::filesystem::file_size(Fixture("tags.flac")));
        EXPECT_GT(flac.BitRate(), 0);
        EXPECT_LT(flac.BitRate(), audioBytes / 1000 * 8 / 0.2 + 1);
        TAudioInfo ape(Fixture("insane.ape"));
        EXPECT_EQ(ape.BitRate(), std::lround(210.0 * 8 * 44100 / 132300 / 1024));
    }

    TEST(AudioInfo, AnUnknownExtensionFallsBackToTheFirstBytes)
    {
        testing::TTempFolder folder;
        const std::string copy = folder / "song.xyz";
        std::filesystem::copy_file(Fixture("tags_v2.mp3"), copy);
        TAudioInfo info;
        EXPECT_TRUE(info.ReadFile(copy));
        EXPECT_EQ(info.Format(), aifMP3);
        EXPECT_EQ(info.Title(), "Beta");
        EXPECT_EQ(DetectFormat(Fixture("sine.opus")), aifOGG);
        EXPECT_EQ(DetectFormat(Fixture("insane.ape")), aifAPE);
    }

    TEST(AudioInfo, FilesNoReaderKnowsTakeArtistAndTitleFromTheirNames)
    {
        testing::TTempFolder folder;
        // An MP3 named "Alpha - Beta" without tags and frames; an 11-byte file of unknown type.
        testing::WriteBytes(folder / "Alpha - Beta.mp3", std::string(4000, '\0'));
        testing::WriteBytes(folder / "short.xyz", "ID3abcdefgh");
        TAudioInfo info;
        EXPECT_FALSE(info.ReadFile(folder / "Alpha - Beta.mp3"));
        EXPECT_EQ(info.Artist(), "Alpha");
        EXPECT_EQ(info.Title(), "Beta");
        EXPECT_EQ(info.Format(), aifUnknow);
        EXPECT_FALSE(info.ReadFile(folder / "short.xyz"));
        EXPECT_EQ(info.Artist(), "");
        EXPECT_EQ(info.Title(), "short");
    }

    TEST(AudioInfo, PipesDevicesAndFoldersAreNeverOpened)
    {
        testing::TTempFolder folder;
        const std::string fifo = folder / "x.mp3";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::filesystem::create_directory(folder / "d.wav");
        std::filesystem::create_symlink("/dev/zero", folder / "z.flac");
        // A pipe opened for reading would block this test for ever; the results come at once.
        for (const std::string& path : { fifo, folder / "d.wav", folder / "z.flac", std::string("/dev/null") }) {
            SCOPED_TRACE(path);
            TAudioInfo info;
            EXPECT_FALSE(info.ReadFile(path));
            EXPECT_EQ(info.Format(), aifUnknow);
            EXPECT_EQ(info.SampleRate(), 0);
        }
    }

    TEST(AudioInfo, AnUnreadableFileGivesTheValuesOfAnUnrecognisedFile)
    {
        const std::string unreadable = testing::FindUnreadableRegularFile();
        if (unreadable.empty())
            GTEST_SKIP() << "no unreadable regular file on this machine";
        TAudioInfo info;
        EXPECT_NO_THROW(EXPECT_FALSE(info.ReadFile(unreadable)));
        EXPECT_EQ(info.Title(), "uevent");
        EXPECT_EQ(info.Format(), aifUnknow);
    }

    TEST(AudioInfo, EveryFixtureCutShortGivesValuesOrFailureValues)
    {
        testing::TTempFolder folder;
        for (const TFixtureCase& c : kFixtures) {
            SCOPED_TRACE(c.file);
            const std::string cut = folder / c.file;
            testing::WriteBytes(cut, testing::ReadBytes(Fixture(c.file)).substr(0, 4000));
            TAudioInfo info;
            const bool result = info.ReadFile(cut);
            EXPECT_TRUE(result || info.Format() == aifUnknow);
            EXPECT_FALSE(std::isnan(info.DurationExact()));
            EXPECT_GE(info.DurationExact(), 0);
        }
    }

    TEST(AudioInfo, TextsLoseControlsAndDoubleBlanks)
    {
        // A WAV file's title is its name, so the name carries the controls.
        testing::TTempFolder folder;
        const std::string wav = testing::ReadBytes(Fixture("sine.wav"));
        testing::WriteBytes(folder / "a\tb  c.wav", wav);
        testing::WriteBytes(folder / "a\r\nb.wav", wav);
        TAudioInfo info;
        ASSERT_TRUE(info.ReadFile(folder / "a\tb  c.wav"));
        EXPECT_EQ(info.Title(), "a b c");
        ASSERT_TRUE(info.ReadFile(folder / "a\r\nb.wav"));
        EXPECT_EQ(info.Title(), "a\r\nb");
        info.RemoveLineBreaks = true;
        ASSERT_TRUE(info.ReadFile(folder / "a\r\nb.wav"));
        EXPECT_EQ(info.Title(), "a b");
    }

    TEST(AudioInfo, AStopAskedBeforeReadingEndsItAtTheFirstRead)
    {
        std::stop_source stop;
        stop.request_stop();
        TAudioInfo info;
        EXPECT_THROW(info.ReadFile(Fixture("tags_v2.mp3"), stop.get_token()), EInfoReadingStopped);
    }

} // namespace
} // namespace rs
