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

    // Durations: the WAV's data at its byte rate in whole milliseconds (as much of it as the file holds); MP3 the 21
    // audio frames that the encoder's Info header counts, as ffprobe gives them, with or without an ID3v1 tag; WMA its
    // play duration of 3.61 s less its preroll of 3.1 s, as ffprobe gives it; FLAC metaflac's 8,820 samples; Opus
    // opusinfo's 3 s plus its 312 samples of pre-skip at 48 kHz; Monkey's Audio one frame of 132,300 blocks; WavPack
    // wvunpack -s's 0.2 s, with or without an APE tag.
    const TFixtureCase kFixtures[] = {
        { "sine.wav", true, aifWAV, "", "sine", "", 1378, 44100, aicStereo, 0.025 },
        // ffmpeg's WAV written to a pipe: RIFF and data sizes 0xFFFFFFFF, 8,000 bytes of audio at 16,000
        // bytes per second.
        { "streamed.wav", true, aifWAV, "", "streamed", "", 125, 8000, aicMono, 0.5 },
        { "tags_v2.mp3", true, aifMP3, "Alpha", "Beta", "3/12", 128, 44100, aicStereo, 21 * 1152 / 44100.0 },
        { "tags_v1v2.mp3", true, aifMP3, "Alpha", "Beta", "3/12", 128, 44100, aicStereo, 21 * 1152 / 44100.0 },
        { "sine.wma", true, aifWMA, "Alpha", "Beta", "", 128, 44100, aicStereo, 3.61 - 3.1 },
        { "tags.flac", true, aifFLAC, "Alpha", "Beta", "", 0, 44100, aicStereo, 0.2 },
        { "bare.flac", false, aifUnknow, "", "bare", "", 0, 0, aicUnknown, 0 },
        { "sine.opus", true, aifOGG, "Alpha", "Beta", "", 0, 44100, aicStereo, 3.0065 },
        { "sine.ogg", true, aifOGG, "Alpha", "Beta", "5", 128, 44100, aicStereo, 0 },
        { "sine.spx", true, aifOGG, "", "Beta", "", 0, 8000, aicMono, 0 }, // speexenc writes "author"
        { "tags.wv", true, aifWV, "Alpha", "Beta", "7", 0, 44100, aicStereo, 0.2 },
        { "untagged.wv", true, aifWV, "", "untagged", "", 0, 44100, aicStereo, 0.2 },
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

    TEST(AudioInfo, AConstantRateMp3HasTheRateOfItsAudioFrames)
    {
        // ffmpeg's default encode: an Info header frame at 64 kbit/s counting 21 audio frames of 128.
        TAudioInfo info(Fixture("ffmpeg_default.mp3"));
        EXPECT_EQ(info.Format(), aifMP3);
        EXPECT_EQ(info.BitRate(), 128);
        EXPECT_NEAR(info.DurationExact(), 21 * 1152 / 44100.0, 1e-6);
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

    using namespace std::string_literals;

    std::string BE32s(uint32_t v) { return { char(v >> 24), char(v >> 16), char(v >> 8), char(v) }; }
    std::string LE16s(uint32_t v) { return { char(v), char(v >> 8) }; }
    std::string LE32s(uint32_t v) { return LE16s(v) + LE16s(v >> 16); }

    // MPEG-1 layer III frames of 417 bytes at 128 kbit/s and 44.1 kHz, joint stereo; the first one's
    // body starts with the given bytes.
    std::string Mp3Frames(size_t count, const std::string& firstBody = {})
    {
        std::string bytes;
        for (size_t i = 0; i < count; ++i) {
            std::string frame = "\xFF\xFB\x90\x44"s + (i == 0 ? firstBody : std::string());
            frame.resize(417, '\0');
            bytes += frame;
        }
        return bytes;
    }

    std::string ID3v2(const std::string& frames)
    {
        const uint32_t size = uint32_t(frames.size());
        return "ID3\x03\0\0"s + char((size >> 21) & 0x7F) + char((size >> 14) & 0x7F) + char((size >> 7) & 0x7F)
            + char(size & 0x7F) + frames;
    }
    std::string TextFrame(const std::string& id, const std::string& body)
    {
        return id + BE32s(uint32_t(body.size())) + "\0\0"s + body;
    }

    // An ID3v1 tag titled "One" of the given genre index.
    std::string ID3v1(uint8_t genre) { return "TAG" + "One"s + std::string(27 + 60 + 4 + 30, '\0') + char(genre); }

    std::string ApeTag(const std::string& key, const std::string& value)
    {
        const std::string item = LE32s(uint32_t(value.size())) + LE32s(0) + key + '\0' + value;
        return item + "APETAGEX" + LE32s(2000) + LE32s(uint32_t(item.size() + 32)) + LE32s(1) + LE32s(0)
            + std::string(8, '\0');
    }

    TEST(AudioInfo, Mp3DurationsCountTheAudioFramesAloneAndGenresTheTagsThatExist)
    {
        // Forty frames; a frame count of 39 audio frames in a Xing, Info or VBRI header of the first.
        // Without one, the frames from the first on at 128 kbit/s. Tags on either side count for
        // nothing; a genre comes from a tag that gives one, and a file without an ID3v1 tag has
        // none (the cleared genre index named Blues).
        const std::string count = BE32s(1) + BE32s(39);
        const std::pair<const char*, std::string> headers[] = {
            { "none", "" },
            { "Xing", std::string(32, '\0') + "Xing" + count },
            { "Info", std::string(32, '\0') + "Info" + count },
            { "VBRI", std::string(32, '\0') + "VBRI" + "\0\x01\0\0\0\0"s + BE32s(40 * 417) + BE32s(39) },
        };
        const std::string v2 = ID3v2(TextFrame("TIT2", "\x03Two")
            + TextFrame("TPE1",
                "\x03"
                "Alpha"));
        const std::string v2Genre = ID3v2(TextFrame("TIT2", "\x03Two") + TextFrame("TCON", "\x03(13)"));
        testing::TTempFolder folder;
        for (const auto& [name, header] : headers) {
            const double duration = header.empty() ? 40 * 417 * 8 / 128000.0 : 39 * 1152 / 44100.0;
            struct TCase
            {
                std::string before, after;
                const char* title;
                const char* genre;
            } cases[] = {
                { "", "", "", "" },
                { v2, "", "Two", "" },
                { "", ID3v1(17), "One", "Rock" },
                { "", ID3v1(0), "One", "Blues" },
                { v2, ID3v1(255), "Two", "" },
                { v2Genre, ID3v1(17), "Two", "Pop" },
                { v2, ApeTag("Title", "Three") + ID3v1(17), "Two", "Rock" },
            };
            for (const TCase& c : cases) {
                SCOPED_TRACE(std::string(name) + ", " + std::to_string(c.before.size()) + " before, "
                    + std::to_string(c.after.size()) + " after");
                const std::string file = folder / "x.mp3";
                testing::WriteBytes(file, c.before + Mp3Frames(40, header) + c.after);
                TAudioInfo info;
                ASSERT_TRUE(info.ReadFile(file));
                EXPECT_EQ(info.Format(), aifMP3);
                EXPECT_NEAR(info.DurationExact(), duration, 1e-9);
                EXPECT_EQ(info.Title(), c.title);
                EXPECT_EQ(info.Genre(), c.genre);
            }
        }
    }

    // An ID3v1 tag with the same stored text in title, artist, album and comment, padded with zero
    // bytes, and the year 1999.
    std::string ID3v1Texts(const std::string& text)
    {
        const std::string field = text + std::string(30 - text.size(), '\0');
        return "TAG" + field + field + field + "1999" + field + '\xFF';
    }

    TEST(AudioInfo, Mp3ID3v1TextsAreReadAsTheSameBytesOfAnID3v2TextOfEncodingZero)
    {
        // The stored bytes reached the texts as they were, which is no UTF-8 above 0x7F. Bytes 0x7F
        // to 0x9F, controls in ISO 8859-1, are read in the system's ANSI code page, as in ID3v2.
        ::setenv("RUNESHIFT_ANSI_CODEPAGE", "1252", 1);
        struct TCase
        {
            const char* name;
            std::string stored;
            std::string text;
        };
        const TCase cases[] = {
            { "Latin-1 letters", "Caf\xE9 cr\xE8me", "Caf\xC3\xA9 cr\xC3\xA8me" },
            { "blanks around", "  M\xFCller  ", "M\xC3\xBCller" },
            { "a zero byte inside", "A\0\xFF"s, "A \xC3\xBF" },
            { "blanks alone", "   ", "" },
            { "bytes 0x80 to 0x9F", "\x93Quote\x94 \x80", "\xE2\x80\x9CQuote\xE2\x80\x9D \xE2\x82\xAC" },
        };
        testing::TTempFolder folder;
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string v1File = folder / "v1.mp3";
            testing::WriteBytes(v1File, Mp3Frames(10) + ID3v1Texts(c.stored));
            TAudioInfo v1;
            ASSERT_TRUE(v1.ReadFile(v1File));
            EXPECT_EQ(v1.Title(), c.text);
            EXPECT_EQ(v1.Artist(), c.text);
            EXPECT_EQ(v1.Album(), c.text);
            EXPECT_EQ(v1.Comment(), c.text);
            EXPECT_EQ(v1.Year(), "1999");

            const std::string v2File = folder / "v2.mp3";
            testing::WriteBytes(v2File, ID3v2(TextFrame("TIT2", '\0' + c.stored)) + Mp3Frames(10));
            TAudioInfo v2;
            ASSERT_TRUE(v2.ReadFile(v2File));
            EXPECT_EQ(v2.Title(), v1.Title());
        }
    }

    TEST(AudioInfo, Mp3ListValuesAreJoinedByBlanksWithoutTheirMarks)
    {
        // An ID3v2.4 title of two values in UTF-16, each with its mark, and an artist of three in
        // UTF-8: the values joined by blanks, as every list reads.
        std::string tag = ID3v2(
            TextFrame("TIT2", "\x01\xFF\xFE"s + "X\0\0\0\xFF\xFE"s + "Y\0"s) + TextFrame("TPE1", "\x03"s + "A\0B\0C"s));
        tag[3] = '\x04';
        testing::TTempFolder folder;
        const std::string file = folder / "list.mp3";
        testing::WriteBytes(file, tag + Mp3Frames(10));
        TAudioInfo info;
        ASSERT_TRUE(info.ReadFile(file));
        EXPECT_EQ(info.Title(), "X Y");
        EXPECT_EQ(info.Artist(), "A B C");
    }

    TEST(AudioInfo, AnMp3TitleTooShortForItsEncodingLeavesTheOtherValues)
    {
        // A title of one UTF-16 byte beside a good artist: the title is empty, nothing else is lost.
        testing::TTempFolder folder;
        const std::string file = folder / "x.mp3";
        testing::WriteBytes(file,
            ID3v2(TextFrame("TPE1",
                      "\x03"
                      "Alpha")
                + TextFrame("TIT2",
                    "\x01"
                    "A"))
                + Mp3Frames(10));
        TAudioInfo info;
        ASSERT_TRUE(info.ReadFile(file));
        EXPECT_EQ(info.Artist(), "Alpha");
        EXPECT_EQ(info.Title(), "");
        EXPECT_EQ(info.Format(), aifMP3);
        EXPECT_NEAR(info.DurationExact(), 10 * 417 * 8 / 128000.0, 1e-9);
    }

    TEST(AudioInfo, WavPackAndMonkeysAudioFilesAreReadWithOrWithoutTags)
    {
        // WavPack 4 (stereo, 16 bit, 44.1 kHz, 4,410 samples), WavPack before 4 in a RIFF wrapper
        // (22,050 Hz, 44,100 samples) and Monkey's Audio 3.99 (8,000 Hz mono, 2,500 samples). Without
        // a tag, artist and title come from the name, as for a WAV file.
        const std::string wavPack4 = "wvpk" + LE32s(24 + 40) + LE16s(0x410) + "\0\0"s + LE32s(4410) + LE32s(0)
            + LE32s(4410) + LE32s(1 | (9u << 23)) + LE32s(0) + std::string(40, '\0');
        const std::string riff = "RIFF" + LE32s(0) + "WAVE" + "fmt " + LE32s(16) + LE16s(1) + LE16s(2) + LE32s(22050)
            + LE32s(88200) + LE16s(4) + LE16s(16) + "data" + LE32s(1000) + "wvpk" + LE32s(1000) + LE16s(3) + LE16s(0)
            + LE16s(0x10) + LE16s(0) + LE32s(44100) + std::string(116, '\0');
        const std::string monkey = "MAC " + LE16s(3990) + LE16s(0) + LE32s(52) + LE32s(24) + std::string(36, '\0')
            + LE16s(2000) + LE16s(0) + LE32s(1000) + LE32s(500) + LE32s(3) + LE16s(16) + LE16s(1) + LE32s(8000);
        struct TCase
        {
            const char* extension;
            std::string bytes;
            TAudioInfoFormat format;
            int32_t sampleRate;
            TAudioInfoChannels channels;
            double duration;
        } cases[] = {
            { "wv", wavPack4, aifWV, 44100, aicStereo, 0.1 },
            { "wv", riff, aifWV, 22050, aicStereo, 2.0 },
            { "ape", monkey, aifAPE, 8000, aicMono, 2500 / 8000.0 },
        };
        testing::TTempFolder folder;
        for (const TCase& c : cases) {
            for (const bool tagged : { false, true }) {
                SCOPED_TRACE(std::string(c.extension) + (tagged ? " tagged" : " untagged") + ", "
                    + std::to_string(c.bytes.size()));
                const std::string file = folder / ("Alpha - Beta." + std::string(c.extension));
                testing::WriteBytes(file, c.bytes + (tagged ? ApeTag("Title", "Gamma") : std::string()));
                TAudioInfo info;
                ASSERT_TRUE(info.ReadFile(file));
                EXPECT_EQ(info.Format(), c.format);
                EXPECT_EQ(info.SampleRate(), c.sampleRate);
                EXPECT_EQ(info.Channels(), c.channels);
                EXPECT_NEAR(info.DurationExact(), c.duration, 1e-9);
                EXPECT_EQ(info.Artist(), tagged ? "" : "Alpha");
                EXPECT_EQ(info.Title(), tagged ? "Gamma" : "Beta");
            }
        }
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
