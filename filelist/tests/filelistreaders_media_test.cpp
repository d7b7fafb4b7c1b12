// The file list's image, video and document readers: a pass fills the entries with the real readers'
// values, a file that no reader recognises gets cleared values, and a pass held inside a file while
// the list is emptied and refilled lands none of its values in the new entries. The readers are gated
// through the list's reading hooks; nothing sleeps.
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

    // Sets up a global event-loop environment that every test here needs, since the readers hand
    // their values back through the main loop. TMediaList ties together a temporary folder, a gate
    // built around the image-info hook, and the list. The list gets the gate's reading functions.
    // Each test copies fixtures into the folder, switches readers on, adds the paths, and then
    // runs the loop until the count of done reports reaches a target.
    [[maybe_unused]] ::testing::Environment* const kEventLoop
        = ::testing::AddGlobalTestEnvironment(new testing::TEventLoopEnvironment);

    // RS_SOURCE_DIR is a build-time define, so fixtures are read from the source tree's data
    // folder.
    std::string Fixture(const std::string& name) { return std::string(RS_SOURCE_DIR) + "/fileinfo/tests/data/" + name; }

    struct TMediaList
    {
        testing::TTempFolder Folder { "rs-media" };
        // The gate takes the image-info hook, and its Held field names the file it stops at.
        testing::TReaderGate<TFileListViewImageInfo> Gate { &TFileListViewReadingFunctions::ReadImageInfo };
        TFileListViewCore List;
        // Counts OnReadingOutDone reports over the list's whole life, so a second wait in one test
        // must ask for 2.
        int Done = 0;

        TMediaList()
        {
            // Set before any test switches a reader on, so every pass goes through the gate.
            List.SetReadingFunctions(Gate.Functions());
            List.OnReadingOutDone = [this](TFileListViewCore*) { ++Done; };
        }
        std::string Copy(const std::string& fixture, const std::string& name)
        {
            // copy_file with default options throws if the target exists, so names must be unique
            // within one test.
            std::filesystem::copy_file(Fixture(fixture), Folder / name);
            return Folder / name;
        }
        bool WaitForDone(int count)
        {
            return ProcessEventsUntil([&] { return Done >= count; });
        }
    };

    TEST(MediaReaders, PassesFillImageVideoAndDocumentEntries)
    {
        TMediaList t;
        t.List.SetReadOut(flvReaderImage, true);
        t.List.SetReadOut(flvReaderVideo, true);
        t.List.SetReadOut(flvReaderDocument, true);
        t.List.AddPaths({ t.Copy("media/jpeg100x200.jpg", "a.jpg"), t.Copy("media/testsrc.avi", "b.avi"),
                            t.Copy("documents/plain.pdf", "c.pdf"), t.Copy("media/empty.tga", "d.tga") },
            true);
        ASSERT_TRUE(t.WaitForDone(1));
        // Two image entries are expected, for a.jpg and d.tga; the avi and pdf count only in their
        // own arrays.
        ASSERT_EQ(t.List.ImageInfos.size(), 2u);
        ASSERT_EQ(t.List.VideoInfos.size(), 1u);
        ASSERT_EQ(t.List.DocumentInfos.size(), 1u);
        const TFileListViewImageInfo& jpeg = t.List.ImageInfos[size_t(t.List.FileItems[0].ImageInfoIndex)];
        EXPECT_TRUE(jpeg.Read);
        EXPECT_EQ(jpeg.Width, 100);
        EXPECT_EQ(jpeg.Height, 200);
        EXPECT_EQ(jpeg.ResolutionHorizontal, 72);
        EXPECT_EQ(jpeg.FilePath, t.Folder / "a.jpg");
        const TFileListViewImageInfo& tga = t.List.ImageInfos[size_t(t.List.FileItems[3].ImageInfoIndex)];
        EXPECT_TRUE(tga.Read);
        // The empty tga is marked read, yet its width is cleared to 0.
        EXPECT_EQ(tga.Width, 0);
        const TFileListViewVideoInfo& avi = t.List.VideoInfos[0];
        EXPECT_TRUE(avi.Read);
        EXPECT_DOUBLE_EQ(avi.FramesPerSecond, 25);
        EXPECT_NEAR(avi.Duration, 4, 0.05);
        const TFileListViewDocumentInfo& pdf = t.List.DocumentInfos[0];
        EXPECT_TRUE(pdf.Read);
        EXPECT_EQ(pdf.PageCount, 2);
        EXPECT_EQ(pdf.Title, "Annual (draft) report");
        EXPECT_EQ(pdf.FilePath, t.Folder / "c.pdf");
    }

    TEST(MediaReaders, EmptyingAndRefillingDuringAHeldPassLandsNoStaleValue)
    {
        TMediaList t;
        t.List.SetReadOut(flvReaderImage, true);
        t.Gate.Held = "old.jpg";
        t.List.AddPaths({ t.Copy("media/jpeg100x200.jpg", "old.jpg") }, true);
        ASSERT_TRUE(t.Gate.WaitUntilHeld());
        // The list is emptied while the reader waits inside old.jpg, and refilled with the reader
        // off.
        t.List.RemoveAll();
        t.List.SetReadOut(flvReaderImage, false);
        t.List.AddPaths({ t.Copy("media/png64x48.png", "new.png") }, true);
        t.Gate.Release();
        ASSERT_TRUE(t.WaitForDone(1));
        // The check is guarded because the new item may have no image entry yet. If it has one, it
        // must not carry the old file's 100-pixel width.
        if (!t.List.ImageInfos.empty()) {
            EXPECT_FALSE(t.List.ImageInfos[0].Read);
            EXPECT_NE(t.List.ImageInfos[0].Width, 100);
        }
        // Switching the reader back on starts a fresh pass, which reads new.png and makes the
        // second done report.
        t.List.SetReadOut(flvReaderImage, true);
        ASSERT_TRUE(t.WaitForDone(2));
        ASSERT_EQ(t.List.ImageInfos.size(), 1u);
        EXPECT_TRUE(t.List.ImageInfos[0].Read);
        EXPECT_EQ(t.List.ImageInfos[0].Width, 64);
    }

} // namespace
} // namespace rs
