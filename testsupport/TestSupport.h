// What every test program shares: a temporary folder that is removed afterwards (even when a test
// made parts of it read-only), whole files read and written as bytes, a hexadecimal dump for failure
// messages, a check whether an independent tool is on the machine, running such a tool (iconv,
// python3) on bytes to compare against, a regular file that no one may read, and a check run in a
// child process whose memory is bounded.
#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace rs::testing {

enum TTempFolderPlace { tfpDisk, tfpMemoryWherePossible };

class TTempFolder
{
public:
    // A memory file system keeps tests that write many files from waiting on disk flushes.
    explicit TTempFolder(std::string_view prefix = "rs-test", TTempFolderPlace place = tfpDisk)
    {
        std::filesystem::path base = std::filesystem::temp_directory_path();
        if (place == tfpMemoryWherePossible && ::access("/dev/shm", W_OK) == 0)
            base = "/dev/shm";
        std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        m_path = pattern;
    }
    ~TTempFolder()
    {
        std::error_code ignored;
        // Folders made read-only or unsearchable by a test must be opened again to be removed.
        std::filesystem::permissions(
            m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                std::filesystem::permissions(
                    it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(m_path, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    [[nodiscard]] std::string operator/(const std::string& name) const { return (m_path / name).string(); }
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Writes bytes to a file, creating its folders; an existing file is replaced.
inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool ToolAvailable(const std::string& tool)
{
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command in folder that reads the file "in" (holding input) and writes the file "out";
// gives what it wrote, or nothing when the command failed.
inline std::optional<std::string> RunOnBytes(
    const TTempFolder& folder, const std::string& command, std::string_view input)
{
    const std::string in = folder / "in";
    const std::string out = folder / "out";
    WriteBytes(in, input);
    std::error_code ignored;
    std::filesystem::remove(out, ignored);
    const std::string line = "cd '" + folder.path().string() + "' && " + command + " 2>/dev/null";
    const int status = std::system(line.c_str());
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return ReadBytes(out);
}

// Runs a Python program in folder that reads the bytes of "in" and writes "out".
inline std::optional<std::string> RunPython(
    const TTempFolder& folder, const std::string& program, std::string_view input)
{
    WriteBytes(folder / "tool.py", program);
    return RunOnBytes(folder, "python3 tool.py", input);
}

// "41 42 0A": bytes as upper-case hexadecimal pairs, for failure messages.
inline std::string Hex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty())
            out.push_back(' ');
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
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

// Runs check in a child process whose address space may grow by no more than extra bytes beyond
// what it holds when it starts. The result: 0 when check passes, 1 when it does not, 2 when memory
// ran out (or the child ended otherwise), 3 when no limit can be set here (a test skips then), -1
// when no child could be started.
inline int RunWithinAddressSpace(size_t extra, const std::function<bool()>& check)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        if (pages <= 0)
            ::_exit(3);
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + extra;
        const struct rlimit bound
        {
            limit, limit
        };
        if (::setrlimit(RLIMIT_AS, &bound) != 0)
            ::_exit(3);
        try {
            ::_exit(check() ? 0 : 1);
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 2;
    return WEXITSTATUS(status);
}

// Sets an environment variable (or removes it) for the lifetime of the guard.
class TEnvironmentGuard
{
public:
    TEnvironmentGuard(const char* name, const std::optional<std::string>& value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    TEnvironmentGuard(const TEnvironmentGuard&) = delete;
    TEnvironmentGuard& operator=(const TEnvironmentGuard&) = delete;
    ~TEnvironmentGuard()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// File times come from a clock that moves in ticks, so a change within the tick of a file's last
// one may leave every time of the file as it was. Waiting (without sleeping) until that clock has
// passed the file's status change time makes the next change show there. False when the file
// cannot be looked at.
[[nodiscard]] inline bool LetTheClockPass(const std::string& path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
        return false;
    for (;;) {
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (now.tv_sec > info.st_ctim.tv_sec
            || (now.tv_sec == info.st_ctim.tv_sec && now.tv_nsec > info.st_ctim.tv_nsec))
            return true;
    }
}

// Runs action while a file may grow to one byte at the most (SIGXFSZ ignored, so a write beyond it
// fails instead of ending the process): a write that fails after it began.
inline void WithFileSizeLimitOfOneByte(const std::function<void()>& action)
{
    struct rlimit old
    {
    };
    if (::getrlimit(RLIMIT_FSIZE, &old) != 0)
        throw std::runtime_error("getrlimit failed");
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old;
    tiny.rlim_cur = 1;
    if (::setrlimit(RLIMIT_FSIZE, &tiny) != 0) {
        std::signal(SIGXFSZ, oldSignal);
        throw std::runtime_error("setrlimit failed");
    }
    try {
        action();
    } catch (...) {
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldSignal);
        throw;
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
}

// The bytes this process has read so far (rchar), where the system counts them; nothing without
// /proc.
inline std::optional<uint64_t> BytesReadByProcess()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:")
            return value;
    }
    return std::nullopt;
}

} // namespace rs::testing
