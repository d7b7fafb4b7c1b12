// The file list's reader columns filled by the real readers in the table view: text files in several
// encodings, line-break styles and with and without a BOM, their counts, and their MD5, CRC32 and
// CRC32B digests, with the item model checked while the hand-overs repaint it; and screenshots of the
// filled columns left to right and right to left.
#include "filelist/widgets/FileListView.h"

#include "checksums/ChecksumFunctions.h"
#include "platform/MainThreadCalls.h"
#include "testsupport/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace rs {
namespace {

    struct TFixture
    {
        const char* name;
        std::string bytes;
    };

    // The bytes of a literal that holds NULs, without its terminating one.
    template <size_t N> std::string Bytes(const char (&literal)[N]) { return std::string(literal, N - 1); }

    std::vector<TFixture> Fixtures()
    {
        return {
            { "utf8-bom-crlf.txt",
                "\xEF\xBB\xBF"
                "Gr\xC3\xBC\xC3\x9F"
                "e aus K\xC3\xB6ln\r\nzweite Zeile\r\n" },
            { "utf16le-bom.txt",
                Bytes("\xFF\xFE"
                      "h\0i\0 \0t\0h\0e\0r\0e\0\n\0") },
            { "utf16be-bom.txt", Bytes("\xFE\xFF\0o\0n\0e\0\r\0\n\0t\0w\0o") },
            { "cp1252-lf.txt",
                "caf\xE9 na\xEFve fa\xE7"
                "ade\nd\xE9j\xE0 vu\n" },
            { "arabic-utf8.txt", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD9\x83\xD9\x85\n" },
            { "ascii-cr.txt", "one\rtwo\rthree" },
        };
    }

    // Fills a list with the fixtures and waits until its readers have reported their end.
    void FillAndRead(TFileListView& list, const testing::TTempFolder& folder)
    {
        list.SetVisibleColumns(flvColName, flvColTextEncoding, flvColTextBOM, flvColTextLineBreakType,
            flvColTextLineCount, flvColTextWordCount, flvColCheckSumMD5, flvColCheckSumCRC32, flvColCheckSumCRC32B);
        list.SetReadOut(flvReaderText, true);
        list.SetReadOut(flvReaderCheckSum, true);
        bool done = false;
        list.OnReadingOutDone = [&](TFileListViewCore*) { done = true; };
        TStrArray paths;
        for (const TFixture& fixture : Fixtures()) {
            testing::WriteBytes(folder / fixture.name, fixture.bytes);
            paths.push_back(folder / fixture.name);
        }
        list.AddPaths(paths, true);
        ASSERT_TRUE(ProcessEventsUntil([&] { return done; }));
    }

    QString Cell(TFileListView& list, int row, int column)
    {
        QString text = list.Model().data(list.Model().index(row, column), Qt::DisplayRole).toString();
        text.remove(QChar(0x200E)); // the left-to-right marks around names and codes
        return text;
    }

    TEST(FileListReaders, ReadersFillTheTextAndChecksumColumns)
    {
        testing::TTempFolder folder;
        TFileListView list;
        QAbstractItemModelTester tester(&list.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        FillAndRead(list, folder);
        ASSERT_EQ(list.Model().rowCount(), 6);
        for (int row = 0; row < 6; ++row) {
            const std::string path = list.FileItems[size_t(row)].FilePath;
            SCOPED_TRACE(path);
            EXPECT_FALSE(Cell(list, row, 1).isEmpty());
            EXPECT_EQ(Cell(list, row, 6).toStdString(), HashFile(path, kChecksumMD5, 16));
            EXPECT_EQ(Cell(list, row, 7).toStdString(), HashFile(path, kChecksumCRC32, 16));
            EXPECT_EQ(Cell(list, row, 8).toStdString(), HashFile(path, kChecksumCRC32B, 16));
        }
        EXPECT_EQ(Cell(list, 0, 3), "CRLF");
        EXPECT_EQ(Cell(list, 0, 4), "3"); // the break at the end opens a last, empty line
        EXPECT_EQ(Cell(list, 5, 3), "CR");
        EXPECT_EQ(Cell(list, 5, 5), "3");
    }

    TEST(FileListReaders, ScreenshotsOfTheReaderColumnsLeftToRightAndRightToLeft)
    {
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            testing::TTempFolder folder;
            TFileListView list;
            list.setLayoutDirection(direction);
            list.resize(1500, 240);
            FillAndRead(list, folder);
            for (int column = 0; column < list.Model().columnCount(); ++column)
                list.resizeColumnToContents(column);
            list.show();
            QApplication::processEvents();
            const QString name = direction == Qt::LeftToRight ? "filelist_readers_ltr" : "filelist_readers_rtl";
            QDir().mkpath(QStringLiteral(RS_BUILD_DIR "/screenshots"));
            EXPECT_TRUE(list.grab().save(QStringLiteral(RS_BUILD_DIR "/screenshots/") + name + ".png"));
        }
    }

} // namespace
} // namespace rs
