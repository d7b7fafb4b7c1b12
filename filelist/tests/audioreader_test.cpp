// The file list's audio reader: a pass fills the audio entries with the real reader's values, and a
// pass whose list was emptied and refilled while it was held inside a file lands none of its values
// in the new entries. The reader is gated through the list's ReadAudioInfo hook; nothing sleeps.
#include "filelist/FileListViewCore.h"

#include "filelist/tests/ReaderTestGate.h"
#include "platform/MainThreadCalls.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace rs {
namespace {

    [[maybe_unused]] ::testing::Environment* const kEventLoop
        = ::testing::AddGlobalTestEnvironment(new testing::TEventLoopEnvironment);

    std::string Fixture(const std::string& name)
    {
        return std::string(RS_SOURCE_DIR) + "/fileinfo/tests/data/audio/" + name;
    }

    struct TAudioList
    {
        testing::TTempFolder Folder { "rs-audio" };
        testing::TReaderGate<TFileListViewAudioInfo> Gate { &TFileListViewReadingFunctions::ReadAudioInfo };
        TFileListViewCore List;
        int Done = 0;

        TAudioList()
        {
            List.SetReadingFunctions(Gate.Functions());
            List.OnReadingOutDone = [this](TFileListViewCore*) { ++Done; };
        }
        std::string Copy(const std::string& fixture, const std::string& name)
        {
            std::filesystem::copy_file(Fixture(fixture), Folder / name);
            return Folder / name;
        }
        bool WaitForDone(int count)
        {
            return ProcessEventsUntil([&] { return Done >= count; });
        }
    };

    TEST(AudioReader, APassFillsTheEntriesWithTheReadersValues)
    {
        TAudioList t;
        t.List.AddPaths(
            { t.Copy("tags_v2.mp3", "a.mp3"), t.Copy("sine.opus", "b.opus"), t.Copy("sine.wav", "Alpha - Beta.wav") },
            true);
        t.List.SetReadOut(flvReaderAudio, true);
        ASSERT_TRUE(t.WaitForDone(1));
        ASSERT_EQ(t.List.AudioInfos.size(), 3u);
        const TFileListViewAudioInfo& mp3 = t.List.AudioInfos[0];
        EXPECT_TRUE(mp3.Read);
        EXPECT_EQ(mp3.Title, "Beta");
        EXPECT_EQ(mp3.Album, "Gamma");
        EXPECT_EQ(mp3.Track, "3/12");
        EXPECT_EQ(mp3.BitRate, 128);
        EXPECT_EQ(mp3.Channels, aicStereo);
        EXPECT_EQ(mp3.FilePath, t.Folder / "a.mp3");
        EXPECT_NEAR(t.List.AudioInfos[1].Duration, 3.0065, 1e-6);
        EXPECT_EQ(t.List.AudioInfos[2].Artist, "Alpha");
        EXPECT_EQ(t.List.AudioInfos[2].BitRate, 1378);
    }

    TEST(AudioReader, EmptyingAndRefillingDuringAHeldPassLandsNoStaleValue)
    {
        TAudioList t;
        t.List.SetReadOut(flvReaderAudio, true);
        t.Gate.Held = "old.mp3";
        t.List.AddPaths({ t.Copy("tags_v2.mp3", "old.mp3") }, true);
        ASSERT_TRUE(t.Gate.WaitUntilHeld());
        // The old pass is held with the values of old.mp3 in hand. The list is emptied and gets a new
        // file at entry 0 while the reader is switched off, so only the old pass could fill it.
        t.List.RemoveAll();
        t.List.SetReadOut(flvReaderAudio, false);
        t.List.AddPaths({ t.Copy("sine.wav", "new.wav") }, true);
        t.List.SetReadOut(flvReaderAudio, false);
        t.Gate.Release();
        ASSERT_TRUE(t.WaitForDone(1));
        ASSERT_EQ(t.List.FileItems.size(), 1u);
        if (!t.List.AudioInfos.empty()) {
            EXPECT_FALSE(t.List.AudioInfos[0].Read);
            EXPECT_NE(t.List.AudioInfos[0].Title, "Beta");
        }
        // Switched on again, the reader reads the new file itself.
        t.List.SetReadOut(flvReaderAudio, true);
        ASSERT_TRUE(t.WaitForDone(2));
        ASSERT_EQ(t.List.AudioInfos.size(), 1u);
        EXPECT_TRUE(t.List.AudioInfos[0].Read);
        EXPECT_EQ(t.List.AudioInfos[0].Title, "new");
        EXPECT_EQ(t.List.AudioInfos[0].BitRate, 1378);
    }

} // namespace
} // namespace rs
