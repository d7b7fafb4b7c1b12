// Fuzz target for importing a list file, which is outside data: any bytes in any encoding must be
// read without a crash, and only lines that are full paths of regular files may become items. The
// input is written as a list file into a private folder that holds two files, a subfolder and a
// nested list file; "@" in the input stands for that folder, so that lines can name what is there.
// The list is also read line by line in the reads of the import and in reads of a size the input
// chooses, which must both give the lines of the whole file read at once: its encoding detected on
// all of its bytes (UTF-16 or UTF-32 found by zero bytes alone yielding to bytes of UTF-8 whose lines
// mostly hold none), its text decoded whole and split at every CR, LF and CR LF, or, without them, at
// the break that line-break detection finds. A line too long to be a path comes without its text,
// and a line read in a single-byte page comes with its own bytes where they differ from its text.
// No item's path holds a zero byte, and every item is the reading that stands for its line: the
// line's own bytes where they name anything or are UTF-8, else its text. The folder holds a name
// and the name that its UTF-8 bytes give in the single-byte pages, and a name that is no UTF-8.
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
#include "platform/FileSearch.h"
#include "platform/NormalPaths.h"
#include "platform/Utf8.h"
#include "textengine/KVLTextFiles.h"

#include <fcntl.h>
#include <set>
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
        for (const char* name :
            { "/\xC3\xA9.txt", "/\xC3\x83\xC2\xA9.txt", "/\xD0\x93\xC2\xA9.txt", "/b\xFF.txt", "/b\xC3\xBF.txt" })
            std::ofstream(path + name) << "x";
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
            || !rs::GetNamedSearchRec(item.FilePath, rec) || rec.Kind != rs::srFile)
            std::abort();
    }
    if (list.GetRowCount() != list.GetItemCount())
        std::abort();

    // The lines of the whole file read at once, each as its text or "\n" for one too long to be a
    // path, and its own bytes after a zero byte where it has them.
    const auto shown = [](const rs::TListFileLine& line) {
        return (line.TooLong ? std::string("\n") : line.Text) + std::string(1, '\0') + line.Bytes;
    };
    std::vector<std::string> whole;
    const std::vector<rs::TListFileLine> wholeLines = rs::testing::ListFileLinesReadWhole(text);
    for (const rs::TListFileLine& line : wholeLines)
        whole.push_back(shown(line));
    const auto lines = [&](size_t blockSize) {
        std::vector<std::string> read;
        const int fd = ::open(listFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0
            || rs::ReadListFileLines(
                   fd,
                   [&](const rs::TListFileLine& line) {
                       if ((line.TooLong && !line.Text.empty()) || line.Number != int64_t(read.size()) + 1)
                           std::abort();
                       read.push_back(shown(line));
                   },
                   blockSize)
                != 0)
            std::abort();
        ::close(fd);
        return read;
    };

    // The reading that stands for each line, and what it may add: a nested list adds what it names.
    std::set<std::string> allowed;
    const auto names = [](const std::string& reading, bool& regular) {
        rs::TSearchRec rec;
        int error = 0;
        regular = false;
        if (reading.empty() || reading[0] != '/' || reading.find('\0') != std::string::npos)
            return false;
        if (!rs::GetNamedSearchRec(rs::NormalPath(reading), rec, &error))
            return !rs::NothingThere(error);
        regular = rec.Kind == rs::srFile && rec.LookError == 0;
        return true;
    };
    for (const rs::TListFileLine& line : wholeLines) {
        bool regular = false;
        std::string reading = line.Bytes.empty() ? line.Text : line.Bytes;
        if (!line.Bytes.empty() && !names(line.Bytes, regular) && !line.TooLong && !rs::IsValidUTF8(line.Bytes))
            reading = line.Text;
        if (!names(reading, regular) || !regular)
            continue;
        allowed.insert(rs::NormalPath(reading));
        if (rs::NormalPath(reading) == folder + "/nested.filelist")
            allowed.insert(folder + "/a.txt");
    }
    for (const rs::TFileListViewItem& item : list.FileItems)
        if (!allowed.contains(item.FilePath))
            std::abort();
    // In the reads of the import, and in reads of one size that the input chooses: 1 to 8 bytes for
    // a short list and about a hundredth of a longer one, so that the seams between reads fall
    // anywhere in its characters and breaks while a list costs about a hundred reads, not thousands.
    const size_t blockSize = std::max<size_t>(1 + (size > 0 ? data[size - 1] % 8 : 0), text.size() / 100);
    if (lines(rs::kListFileBlockSize) != whole || lines(blockSize) != whole)
        std::abort();
    return 0;
}
