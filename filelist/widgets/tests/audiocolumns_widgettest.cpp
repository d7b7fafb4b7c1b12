// The file list's audio columns filled by the real audio reader in the table view: one fixture of
// each format, with screenshots in English, German and Arabic (right to left) and on a dark palette.
#include "filelist/widgets/FileListView.h"

#include "controls/tests/ControlTestSupport.h"
#include "filelist/widgets/tests/ReaderColumnScreenshots.h"
#include "platform/MainThreadCalls.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace rs {
namespace {

    // Nine fixtures, one per audio format, copied from fileinfo/tests/data/audio; the first test
    // expects one row per fixture and traces each row by the fixture at the same position.
    const char* const kFixtures[] = { "tags_v2.mp3", "sine.wma", "tags.flac", "sine.ogg", "sine.opus", "sine.spx",
        "tags.wv", "insane.ape", "sine.wav" };

    // Eight columns; the count must match the eight captions of each language, and position 2, the
    // title, is the column the first test reads its text from.
    const TFileListViewColumnType kColumns[] = { flvColName, flvColAudioArtist, flvColAudioTitle, flvColAudioTrack,
        flvColAudioDuration, flvColAudioSampleRate, flvColAudioBitRate, flvColAudioChannels };

    // Like TColumnScreenshot, but it holds its captions in a fixed array, so the spans made from
    // it stay valid while the languages array lives.
    struct TLanguage
    {
        const char* name;
        Qt::LayoutDirection direction;
        bool dark;
        std::array<const char*, 8> captions;
    };

    // Copies the fixtures to folder, fills the list with them and waits for the audio reader's end.
    void FillAndRead(TFileListView& list, const testing::TTempFolder& folder)
    {
        list.SetVisibleColumns(
            kColumns[0], kColumns[1], kColumns[2], kColumns[3], kColumns[4], kColumns[5], kColumns[6], kColumns[7]);
        list.SetReadOut(flvReaderAudio, true);
        bool done = false;
        // The flag is set by the list's callback once the audio reader ends; ProcessEventsUntil
        // below runs events until it turns true.
        list.OnReadingOutDone = [&](TFileListViewCore*) { done = true; };
        TStrArray paths;
        for (const char* fixture : kFixtures) {
            std::filesystem::copy_file(
                std::string(RS_SOURCE_DIR) + "/fileinfo/tests/data/audio/" + fixture, folder / fixture);
            paths.push_back(folder / fixture);
        }
        list.AddPaths(paths, true);
        // A failed ASSERT here returns only from this function, so the calling test goes on with
        // whatever rows were read.
        ASSERT_TRUE(ProcessEventsUntil([&] { return done; }));
    }

    TEST(AudioColumns, TheAudioReaderFillsTheColumnsOfEveryFormat)
    {
        testing::TTempFolder folder;
        TFileListView list;
        FillAndRead(list, folder);
        ASSERT_EQ(list.Model().rowCount(), int(std::size(kFixtures)));
        for (size_t row = 0; row < std::size(kFixtures); ++row) {
            SCOPED_TRACE(kFixtures[row]);
            // AudioInfoIndex picks the row's entry in AudioInfos; at() throws if the index lies
            // outside it.
            const TFileListViewAudioInfo& entry = list.AudioInfos.at(size_t(list.FileItems[row].AudioInfoIndex));
            EXPECT_TRUE(entry.Read);
            EXPECT_GT(entry.SampleRate, 0);
            // Column 2 follows kColumns[2], the title, so a non-empty text shows the reader filled
            // it.
            const QString title = list.Model().data(list.Model().index(int(row), 2), Qt::DisplayRole).toString();
            EXPECT_FALSE(title.isEmpty());
        }
    }

    TEST(AudioColumns, ScreenshotsInThreeLanguagesAndOnADarkPalette)
    {
        const TLanguage languages[] = {
            { "en", Qt::LeftToRight, false,
                { "Name", "Artist", "Title", "Track", "Duration", "Sample Rate", "Bit Rate", "Channels" } },
            { "de", Qt::LeftToRight, false,
                { "Name", "Interpret", "Titel", "Titelnummer", "Dauer", "Abtastrate", "Bitrate", "Kanäle" } },
            { "ar", Qt::RightToLeft, false,
                { "الاسم", "الفنان", "العنوان", "المسار", "المدة", "معدل العينة", "معدل البت", "القنوات" } },
            { "dark", Qt::LeftToRight, true,
                { "Name", "Artist", "Title", "Track", "Duration", "Sample Rate", "Bit Rate", "Channels" } },
        };
        std::vector<testing::TColumnScreenshot> shots;
        // Each caption array becomes the shot's span, pointing into languages, which outlives
        // shots.
        for (const TLanguage& language : languages)
            shots.push_back({ language.name, language.direction, language.dark, language.captions });
        // 1100 pixels wide; FillAndRead is the fill run on each shot's new list and folder.
        testing::SaveColumnScreenshots("filelist_audio_", 1100, kColumns, shots, FillAndRead);
    }

} // namespace
} // namespace rs
