// Helpers of the converter and text-statistics tests: a temporary folder per test (in memory where
// the machine offers one, since the converter flushes every file it writes to disk) and whole-file
// byte access.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace rs::converter_testing {

class TScratchFolder
{
public:
    explicit TScratchFolder(bool preferMemory = false)
    {
        std::filesystem::path base = std::filesystem::temp_directory_path();
        if (preferMemory && ::access("/dev/shm", W_OK) == 0)
            base = "/dev/shm";
        std::string pattern = (base / "rs-converter-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    [[nodiscard]] std::string operator/(const std::string& name) const { return (m_path / name).string(); }
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline void WriteBytes(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A regular file that exists but cannot be opened for reading, even by root: one of the kernel's
// write-only files. Empty when the machine shows none.
inline std::string FindUnreadableRegularFile()
{
    std::error_code error;
    for (const auto& bus : std::filesystem::directory_iterator("/sys/bus", error)) {
        const std::string candidate = (bus.path() / "uevent").string();
        struct stat info
        {
        };
        if (::stat(candidate.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        const int fd = ::open(candidate.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
            continue;
        }
        return candidate;
    }
    return std::string();
}

inline bool Python3Available() { return std::system("command -v python3 >/dev/null 2>&1") == 0; }

} // namespace rs::converter_testing
