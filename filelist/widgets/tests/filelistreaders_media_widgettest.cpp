// The file list's image, video and document columns filled by the real readers in the table view,
// with screenshots in English, German and Arabic (right to left) and on a dark palette.
#include "filelist/widgets/FileListView.h"

#include "controls/tests/ControlTestSupport.h"
#include "filelist/widgets/tests/ReaderColumnScreenshots.h"
#include "platform/MainThreadCalls.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace rs {
namespace {

    // The fixtures are listed in the order they become rows, so rows 0 to 2 are the images, 3 and
    // 4 the videos and 5 to 7 the documents; the tests and the wait condition in FillAndRead index
    // by this order.
    const char* const kFixtures[]
        = { "media/jpeg100x200.jpg", "media/three_le.tif", "media/icon.ico", "media/testsrc.avi",
              "media/audiofirst.mp4", "documents/plain.pdf", "documents/figures.docx", "documents/annual.rtf" };

    // The position in this array is the model column, so the tests' column numbers read against
    // it: 1 is width, 4 image count, 7 author, 8 title and 9 page count.
    const TFileListViewColumnType kColumns[]
        = { flvColName, flvColImageWidth, flvColImageHeight, flvColImageColorDepth, flvColImageImgCount,
              flvColVideoDuration, flvColVideoFPS, flvColDocumentAuthor, flvColDocumentTitle, flvColDocumentPageCount };
    // This count sizes each language's captions, so a language must list exactly this many
    // captions; more do not compile, and fewer leave the rest null.
    constexpr size_t kColumnCount = std::size(kColumns);

    struct TLanguage
    {
        const char* name;
        Qt::LayoutDirection direction;
        bool dark;
        std::array<const char*, kColumnCount> captions;
    };

    // Copies the fixtures to folder, fills the list with them and waits until the readers are done.
    void FillAndRead(TFileListView& list, const testing::TTempFolder& folder)
    {
        TIntArray types;
        for (TFileListViewColumnType type : kColumns)
            types.push_back(int32_t(type));
        list.SetVisibleColumnTypes(types);
        list.SetReadOut(flvReaderImage, true);
        list.SetReadOut(flvReaderVideo, true);
        list.SetReadOut(flvReaderDocument, true);
        int done = 0;
        list.OnReadingOutDone = [&](TFileListViewCore*) { ++done; };
        TStrArray paths;
        for (const char* fixture : kFixtures) {
            const std::string name = std::filesystem::path(fixture).filename().string();
            // copy_file with its default options fails when the target exists, so each call needs
            // a fresh folder.
            std::filesystem::copy_file(std::string(RS_SOURCE_DIR) + "/fileinfo/tests/data/" + fixture, folder / name);
            paths.push_back(folder / name);
        }
        list.AddPaths(paths, true);
        // The done count alone is not waited on; the wait also needs three image infos and the
        // last image, the second video and the third document read, so every reader has handed
        // over its last file.
        ASSERT_TRUE(ProcessEventsUntil([&] {
            return done >= 1 && list.ImageInfos.size() == 3 && list.ImageInfos[2].Read && list.VideoInfos[1].Read
                && list.DocumentInfos[2].Read;
        }));
    }

    TEST(MediaColumns, TheReadersFillTheColumns)
    {
        testing::TTempFolder folder;
        TFileListView list;
        FillAndRead(list, folder);
        ASSERT_EQ(list.Model().rowCount(), int(std::size(kFixtures)));
        const auto cell = [&](int row, int column) {
            return list.Model().data(list.Model().index(row, column), Qt::DisplayRole).toString().toStdString();
        };
        // Row 0 is the JPEG fixture and column 1 is its width.
        EXPECT_EQ(cell(0, 1), "100");
        // Row 1 is the TIFF fixture, column 4 its image count.
        EXPECT_EQ(cell(1, 4), "3");
        // Row 5 is the PDF fixture, column 8 its title.
        EXPECT_EQ(cell(5, 8), "Annual (draft) report");
        EXPECT_EQ(cell(6, 7), "Ana Lima");
        EXPECT_EQ(cell(7, 9), "2");
    }

    TEST(MediaColumns, ScreenshotsInThreeLanguagesAndOnADarkPalette)
    {
        // The "dark" entry repeats the English captions on the dark palette; "ar" is the only
        // right-to-left one.
        const TLanguage languages[] = {
            { "en", Qt::LeftToRight, false,
                { "Name", "Width", "Height", "Color Depth", "Image Count", "Duration", "FPS", "Author", "Title",
                    "Page Count" } },
            { "de", Qt::LeftToRight, false,
                { "Name", "Breite", "Höhe", "Farbtiefe", "Bilderanzahl", "Dauer", "Bilder/s", "Autor", "Titel",
                    "Seitenzahl" } },
            { "ar", Qt::RightToLeft, false,
                { "الاسم", "العرض", "الارتفاع", "عمق اللون", "عدد الصور", "المدة", "إطار/ث", "المؤلف", "العنوان",
                    "عدد الصفحات" } },
            { "dark", Qt::LeftToRight, true,
                { "Name", "Width", "Height", "Color Depth", "Image Count", "Duration", "FPS", "Author", "Title",
                    "Page Count" } },
        };
        std::vector<testing::TColumnScreenshot> shots;
        for (const TLanguage& language : languages)
            shots.push_back({ language.name, language.direction, language.dark, language.captions });
        // Each shot gets its own list, filled by FillAndRead.
        testing::SaveColumnScreenshots("filelist_media_", 1200, kColumns, shots, FillAndRead);
    }

} // namespace
} // namespace rs
