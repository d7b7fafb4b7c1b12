// Fuzz target for importing a list file, which is outside data: any bytes in any encoding must be
// read without a crash, and only lines that are full paths of regular files may become items. The
// input is written as a list file into a private folder that holds two files, a subfolder and a
// nested list file; "@" in the input stands for that folder, so that lines can name what is there.
// The list is also read line by line in reads of a few bytes and in the reads of the import, which
// must both give the lines of the whole file read at once: its encoding detected on all of its
// bytes, its text decoded whole and split at every CR, LF and CR LF, or, without them, at the break
// that line-break detection finds. A line too long to be a path comes without its text.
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

// The lines of the whole text read at once, each trimmed; "\n" for a line too long to be a path.
std::vector<std::string> WholeFileLines(const std::string& bytes)
{
    const auto id = rs::CodePageId(rs::DetectTextEncodingOfBytes(bytes, false));
    const std::string text = rs::DecodeTextBytes(bytes, id);
    const rs::LineBreakId style = rs::DetectLineBreak(text);
    const bool crOrLf = style == rs::lbCRLF || style == rs::lbLF || style == rs::lbCR;
    const std::string chars = style == rs::lbNone ? std::string() : rs::LineBreakToChars(style);
    std::vector<std::string> parts(1);
    for (size_t pos = 0; pos < text.size();) {
        size_t length = 0;
        if (crOrLf && (text[pos] == '\r' || text[pos] == '\n'))
            length = text.compare(pos, 2, "\r\n") == 0 ? 2 : 1;
        else if (!crOrLf && !chars.empty() && text.compare(pos, chars.size(), chars) == 0)
            length = chars.size();
        if (length == 0) {
            parts.back() += text[pos++];
            continue;
        }
        parts.emplace_back();
        pos += length;
    }
    if (parts.back().empty())
        parts.pop_back();
    for (std::string& part : parts) {
        part = rs::TrimControlAndSpace(part);
        if (part.size() >= rs::kListFileLineLimit)
            part = "\n";
    }
    return parts;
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
        if (item.FilePath.empty() || item.FilePath[0] != '/' || !rs::GetSearchRec(item.FilePath, rec)
            || rec.Kind != rs::srFile)
            std::abort();
    }
    if (list.GetRowCount() != list.GetItemCount())
        std::abort();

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
    const std::vector<std::string> whole = WholeFileLines(text);
    if (lines(rs::kListFileBlockSize) != whole || lines(1 + size % 7) != whole)
        std::abort();
    return 0;
}
