// Fuzz target for the converter's refusal of binary content while it streams a file. The first byte
// picks the piece size and the settings (target encoding, line breaks, a failing write), the rest is
// the file. The conversion that refuses binary content itself must give what the separate binary
// test followed by the plain conversion gives: the same status, a refusal exactly for the files the
// test marks binary (whatever else would fail on them), and the same bytes in the target.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "fuzz/FuzzRequire.h"
#include "textengine/KVLRewriterStream.h"
#include "textengine/KVLTextFilesBinary.h"

using rs::fuzz::Require;

namespace {

std::string FileOrMissing(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "(missing)";
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Settings(rs::TRewriterObj& r, uint8_t choice)
{
    const rs::CodePageId targets[] = { rs::cpUTF8, rs::cpASCII, rs::cpUTF16LE, rs::cpWindows1252 };
    r.CodePageWrite = targets[choice % 4];
    r.CodePageWriteBOM = rs::kBomOptionOmit;
    r.LineBreakWrite = (choice & 4) != 0 ? static_cast<uint32_t>(rs::lbLF) : rs::kRewriterLineBreakKeep;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const uint8_t choice = data[0];
    const std::string_view content(reinterpret_cast<const char*>(data) + 1, size - 1);
    // One folder for the whole run, removed when the program ends.
    static const struct TFolder
    {
        std::filesystem::path path
            = std::filesystem::temp_directory_path() / ("rs-streambinary-fuzz-" + std::to_string(::getpid()));
        TFolder() { std::filesystem::create_directories(path); }
        ~TFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } scratch;
    const std::filesystem::path& folder = scratch.path;
    const std::string source = folder / "source";
    const std::string expectedTarget = folder / "expected";
    const std::string target = folder / "target";
    Write(source, content);
    std::filesystem::remove(expectedTarget);
    std::filesystem::remove(target);

    rs::TStreamSeams seams;
    seams.chunkSize = 1 + (choice >> 3) % 16;
    if ((choice & 0x80) != 0)
        seams.failWriteAfter = content.size() / 2;

    const bool binary = rs::IsBinaryFileBounded(source);
    rs::TRewriterObj plain;
    Settings(plain, choice);
    const int32_t expected
        = binary ? 9 : rs::TRewriterStream::ConvertFile(plain, source, expectedTarget, nullptr, 0, seams);

    rs::TRewriterObj refusing;
    Settings(refusing, choice);
    refusing.RefuseBinary = true;
    Require(rs::TRewriterStream::ConvertFile(refusing, source, target, nullptr, 0, seams) == expected);
    Require(refusing.FoundBinary == binary);
    Require(FileOrMissing(target) == FileOrMissing(expectedTarget));
    Require(std::distance(std::filesystem::directory_iterator(folder), {}) == (expected == 1 || expected == 2 ? 3 : 1));
    return 0;
}
