// Converts files the way the program's conversion driver does, through TRewriterObj::ConvertFile,
// so that a benchmark can run it as a process beside other converters (a benchmark program, not a
// test: bench/cases/stream.sh times it and reads its peak memory).
//
//   convert_file [options] SOURCE TARGET      one file
//   convert_file [options] --folder IN OUT    every file of IN into OUT, in groups that reach the
//                                             disk with one flush (TFileWriteGroup)
// Options: --read ID (CodePageRead), --write ID (CodePageWrite), --bom 1|2|3 (CodePageWriteBOM),
// --break-read ID (LineBreakRead), --break-write ID (LineBreakWrite). Prints nothing; the exit code
// is 0 when every file got status 1 or 2, else 1 (and the failing files are named on stderr).
#include "platform/FileWriteGroup.h"
#include "textengine/KVLRewriterObjects.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// How many files wait for one flush of the disk at most.
constexpr size_t kGroupSize = 1000;

int Usage()
{
    std::fprintf(stderr,
        "usage: convert_file [--read ID] [--write ID] [--bom N] [--break-read ID] "
        "[--break-write ID] (SOURCE TARGET | --folder IN OUT)\n");
    return 2;
}

bool Failed(int32_t status) { return status > 3; }

int ConvertFolder(rs::TRewriterObj& converter, const std::string& in, const std::string& out)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(in))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::filesystem::create_directories(out);

    int failures = 0;
    rs::TFileWriteGroup group;
    const auto commit = [&] {
        for (const rs::TFileWriteGroup::TCommitted& file : group.Commit()) {
            if (!file.result) {
                std::fprintf(stderr, "%s: saving failed\n", file.target.c_str());
                ++failures;
            }
        }
    };
    for (size_t i = 0; i < names.size(); ++i) {
        const int32_t status = converter.ConvertFile(in + "/" + names[i], out + "/" + names[i], &group, i);
        if (Failed(status)) {
            std::fprintf(stderr, "%s: status %d\n", names[i].c_str(), status);
            ++failures;
        }
        if (group.Count() >= kGroupSize)
            commit();
    }
    commit();
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    rs::TRewriterObj converter;
    std::vector<std::string> paths;
    bool folder = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> uint32_t { return i + 1 < argc ? std::strtoul(argv[++i], nullptr, 10) : 0; };
        if (arg == "--read")
            converter.CodePageRead = value();
        else if (arg == "--write")
            converter.CodePageWrite = value();
        else if (arg == "--bom")
            converter.CodePageWriteBOM = value();
        else if (arg == "--break-read")
            converter.LineBreakRead = value();
        else if (arg == "--break-write")
            converter.LineBreakWrite = value();
        else if (arg == "--folder")
            folder = true;
        else
            paths.push_back(arg);
    }
    if (paths.size() != 2)
        return Usage();
    if (folder)
        return ConvertFolder(converter, paths[0], paths[1]);
    const int32_t status = converter.ConvertFile(paths[0], paths[1]);
    if (Failed(status)) {
        std::fprintf(stderr, "%s: status %d\n", paths[0].c_str(), status);
        return 1;
    }
    return 0;
}
