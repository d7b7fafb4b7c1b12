// Fuzz target for importing a list file, which is outside data: any bytes in any encoding must be
// read without a crash, and only lines that are full paths of regular files may become items. The
// input is written as a list file into a private folder that holds two files, a subfolder and a
// nested list file; "@" in the input stands for that folder, so that lines can name what is there.
// The list is also read line by line in the reads of the import and in reads of a size the input
// chooses, which must both give the lines of the whole file read at once: its encoding detected on
// all of its bytes (UTF-16 or UTF-32 found by zero bytes alone yielding to bytes of UTF-8 whose lines
// mostly hold none), its text decoded whole and split at every CR, LF and CR LF, or, without them, at
// the break that line-break detection finds. A line too long to be a path comes without its text.
// No item's path holds a zero byte.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "filelist/FileListLineReader.h"
#include "filelist/FileListViewCore.h"
#include "filelist/tests/ListFileWholeReading.h"
#include "foundation/KVLBasic.h"
#include "textengine/KVLTextFiles.h"

#include <fcntl.h>
#include <vector>

namespace {

std::string g_folder;

void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}

const std::string& Folder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/rs-listfuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made)
            std::abort();
        const std::string path(made);
        g_folder = path;
        std::atexit(RemoveFolder);
        std::ofstream(path + "/a.txt") << "a";
        std::ofstream(path + "/b.dat") << std::string("b\0", 2);
        ::mkdir((path + "/sub").c_str(), 0700);
        std::ofstream(path + "/nested.filelist") << path << "/a.txt\r\n" << path << "/list.filelist\r\n";
        return path;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = Folder();
    std::string text;
    for (const char c : std::string_view(reinterpret_cast<const char*>(data), size))
        text += c == '@' ? folder : std::string(1, c);
    const std::string listFile = folder + "/list.filelist";
    std::ofstream(listFile, std::ios::binary | std::ios::trunc) << text;

    rs::TFileListViewCore list;
    if (!list.ImportFileList(listFile, true))
        std::abort(); // a regular file is always read
    for (const rs::TFileListViewItem& item : list.FileItems) {
        rs::TSearchRec rec;
        if (item.FilePath.empty() || item.FilePath[0] != '/' || item.FilePath.find('\0') != std::string::npos
            || !rs::GetSearchRec(item.FilePath, rec) || rec.Kind != rs::srFile)
            std::abort();
    }
    if (list.GetRowCount() != list.GetItemCount())
        std::abort();

    // The lines of the whole file read at once, each as its text or "\n" for one too long to be a path.
    std::vector<std::string> whole;
    for (const rs::TListFileLine& line : rs::testing::ListFileLinesReadWhole(text))
        whole.push_back(line.TooLong ? std::string("\n") : line.Text);
    const auto lines = [&](size_t blockSize) {
        std::vector<std::string> read;
        const int fd = ::open(listFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0
            || !rs::ReadListFileLines(
                fd,
                [&](const rs::TListFileLine& line) {
                    if ((line.TooLong && !line.Text.empty()) || line.Number != int64_t(read.size()) + 1)
                        std::abort();
                    read.push_back(line.TooLong ? std::string("\n") : line.Text);
                },
                blockSize))
            std::abort();
        ::close(fd);
        return read;
    };
    // In the reads of the import, and in reads of one size that the input chooses: 1 to 8 bytes for
    // a short list and about a hundredth of a longer one, so that the seams between reads fall
    // anywhere in its characters and breaks while a list costs about a hundred reads, not thousands.
    const size_t blockSize = std::max<size_t>(1 + (size > 0 ? data[size - 1] % 8 : 0), text.size() / 100);
    if (lines(rs::kListFileBlockSize) != whole || lines(blockSize) != whole)
        std::abort();
    return 0;
}
