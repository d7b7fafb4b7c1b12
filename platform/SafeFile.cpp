// Regular-file checks, whole-file reading and the atomic write; see SafeFile.h.
#include "platform/SafeFile.h"

#include "platform/FileErrors.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rs {

namespace {

    std::string errorText(int error) { return std::strerror(error); }

    [[noreturn]] void throwFileError(const std::string& what, const std::string& path, int error)
    {
        throw EFileError(what + " \"" + path + "\": " + errorText(error));
    }

    // Writes every byte, retrying after interruptions and partial writes. False with errno set on failure.
    bool writeAll(int fd, const char* data, size_t size)
    {
        while (size > 0) {
            const ssize_t written = ::write(fd, data, std::min<size_t>(size, SSIZE_MAX));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            data += written;
            size -= static_cast<size_t>(written);
        }
        return true;
    }

    // Reads up to size bytes; fewer only at the end of the file. -1 with errno set on failure.
    ssize_t readFully(int fd, char* data, size_t size)
    {
        size_t total = 0;
        while (total < size) {
            const ssize_t got = ::read(fd, data + total, std::min<size_t>(size - total, SSIZE_MAX));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return -1;
            }
            if (got == 0)
                break;
            total += static_cast<size_t>(got);
        }
        return static_cast<ssize_t>(total);
    }

    std::string folderOf(const std::string& path)
    {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return ".";
        if (slash == 0)
            return "/";
        return path.substr(0, slash);
    }

    std::string temporaryNameIn(const std::string& folder)
    {
        thread_local std::mt19937_64 generator { std::random_device {}() };
        static constexpr char kHex[] = "0123456789abcdef";
        uint64_t value = generator();
        std::string name = folder + "/.rs-";
        for (int i = 0; i < 16; ++i, value >>= 4)
            name.push_back(kHex[value & 15]);
        return name + ".tmp";
    }

    // Writes a file front to back and asks the system, every few megabytes, to start putting what
    // was written so far on the disk. Without that the whole content would wait in memory until the
    // final flush, which would then write all of it while the caller waits; with it, the disk works
    // while the rest is written, and the flush only waits for the last few megabytes. The request
    // only starts writing: the durability still comes from the flush (fsync) before the rename.
    class TStreamingWriter
    {
    public:
        explicit TStreamingWriter(int fd)
            : m_fd(fd)
        { }

        // False with errno set on failure.
        bool Write(const char* data, size_t size)
        {
            while (size > 0) {
                const size_t take = std::min<size_t>(size, kWritebackStep - (m_written - m_started));
                if (!writeAll(m_fd, data, take))
                    return false;
                data += take;
                size -= take;
                m_written += take;
                if (m_written - m_started >= kWritebackStep)
                    startWriteback();
            }
            return true;
        }

    private:
        static constexpr uint64_t kWritebackStep = uint64_t(8) << 20;

        void startWriteback()
        {
#if defined(__linux__)
            // A failure here only loses the head start; the flush reports real errors.
            [[maybe_unused]] const int ignored = ::sync_file_range(
                m_fd, static_cast<off_t>(m_started), static_cast<off_t>(m_written - m_started), SYNC_FILE_RANGE_WRITE);
#endif
            m_started = m_written;
        }

        int m_fd;
        uint64_t m_written = 0;
        uint64_t m_started = 0;
    };

    // Closes a descriptor and removes the temporary file unless it was handed over by rename.
    class TTemporaryFile
    {
    public:
        ~TTemporaryFile()
        {
            if (fd >= 0)
                ::close(fd);
            if (!name.empty())
                ::unlink(name.c_str());
        }
        int fd = -1;
        std::string name;
    };

    class TDescriptor
    {
    public:
        explicit TDescriptor(int value)
            : fd(value)
        { }
        ~TDescriptor()
        {
            if (fd >= 0)
                ::close(fd);
        }
        TDescriptor(const TDescriptor&) = delete;
        TDescriptor& operator=(const TDescriptor&) = delete;
        int fd;
    };

    TFileWriteResult failure(TFileWriteStatus status, int error) { return { status, error }; }

    TFileWriteResult replaceFile(const std::string& path, std::span<const std::string_view> pieces, bool keepOldContent)
    {
        if (path.empty())
            return failure(TFileWriteStatus::CannotCreate, ENOENT);

        // A link to a file stays a link: the file it leads to is the one replaced.
        std::string target = path;
        struct stat linkInfo;
        if (::lstat(path.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
            if (char* resolved = ::realpath(path.c_str(), nullptr)) {
                target = resolved;
                std::free(resolved);
            }
        }

        struct stat info;
        const bool exists = ::stat(target.c_str(), &info) == 0;
        if (exists) {
            if (!S_ISREG(info.st_mode))
                return failure(TFileWriteStatus::CannotCreate, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
            // Read-only means no write permission, also for a user (such as root) whom the system
            // would let write anyway.
            if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0)
                return failure(TFileWriteStatus::CannotCreate, EACCES);
        }

        TDescriptor source(-1);
        if (keepOldContent && exists) {
            source.fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
            if (source.fd < 0)
                return failure(TFileWriteStatus::CannotCreate, errno);
        }

        // The temporary file is created with mode 0666 so that the process's umask applies to a new
        // target exactly as it would to a file created directly.
        const std::string folder = folderOf(target);
        TTemporaryFile temporary;
        for (int attempt = 0; attempt < 100 && temporary.fd < 0; ++attempt) {
            const std::string name = temporaryNameIn(folder);
            temporary.fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            if (temporary.fd >= 0)
                temporary.name = name;
            else if (errno != EEXIST)
                return failure(TFileWriteStatus::CannotCreate, errno);
        }
        if (temporary.fd < 0)
            return failure(TFileWriteStatus::CannotCreate, EEXIST);

        if (exists) {
            // Keeping the owner only works for a privileged user; for anyone else the file is theirs.
            [[maybe_unused]] const int ignored = ::fchown(temporary.fd, info.st_uid, info.st_gid);
            if (::fchmod(temporary.fd, info.st_mode & 07777) != 0)
                return failure(TFileWriteStatus::WriteFailed, errno);
        }

        TStreamingWriter writer(temporary.fd);
        if (source.fd >= 0) {
            char buffer[1 << 16];
            for (;;) {
                const ssize_t got = readFully(source.fd, buffer, sizeof buffer);
                if (got < 0)
                    return failure(TFileWriteStatus::WriteFailed, errno);
                if (got == 0)
                    break;
                if (!writer.Write(buffer, static_cast<size_t>(got)))
                    return failure(TFileWriteStatus::WriteFailed, errno);
            }
        }

        for (std::string_view piece : pieces) {
            if (!writer.Write(piece.data(), piece.size()))
                return failure(TFileWriteStatus::WriteFailed, errno);
        }
        if (::fsync(temporary.fd) != 0)
            return failure(TFileWriteStatus::WriteFailed, errno);
        const int fd = temporary.fd;
        temporary.fd = -1;
        if (::close(fd) != 0)
            return failure(TFileWriteStatus::WriteFailed, errno);
        if (::rename(temporary.name.c_str(), target.c_str()) != 0)
            return failure(TFileWriteStatus::WriteFailed, errno);
        temporary.name.clear();

        // The rename itself reaches the disk with the folder; a failure here loses nothing.
        TDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folderFd.fd >= 0) {
            [[maybe_unused]] const int ignored = ::fsync(folderFd.fd);
        }
        return {};
    }

} // namespace

bool RegularFileExists(const std::string& path)
{
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<TFileReader> TFileReader::Open(const std::string& path)
{
    if (!RegularFileExists(path))
        return std::nullopt;
    // O_NONBLOCK keeps open from waiting if the path was swapped for a pipe since the check.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        throwFileError("Cannot open file", path, errno);
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        throwFileError("Cannot open file", path, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
#if defined(POSIX_FADV_SEQUENTIAL)
    // Files are read front to back; a larger read-ahead serves a file that is not in memory yet.
    [[maybe_unused]] const int ignored = ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    return TFileReader(fd, static_cast<uint64_t>(info.st_size), path);
}

TFileReader::TFileReader(int fd, uint64_t size, std::string path)
    : m_fd(fd)
    , m_size(size)
    , m_path(std::move(path))
{ }

TFileReader::TFileReader(TFileReader&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_size(other.m_size)
    , m_path(std::move(other.m_path))
{ }

TFileReader& TFileReader::operator=(TFileReader&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_size = other.m_size;
        m_path = std::move(other.m_path);
    }
    return *this;
}

TFileReader::~TFileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

size_t TFileReader::Read(void* buffer, size_t size)
{
    const ssize_t got = readFully(m_fd, static_cast<char*>(buffer), size);
    if (got < 0)
        throwFileError("Cannot read file", m_path, errno);
    return static_cast<size_t>(got);
}

std::string TFileReader::ReadToEnd()
{
    const off_t position = ::lseek(m_fd, 0, SEEK_CUR);
    const uint64_t expected
        = (position >= 0 && static_cast<uint64_t>(position) < m_size) ? m_size - static_cast<uint64_t>(position) : 0;
    std::string bytes;
    try {
        if (expected > bytes.max_size())
            throw std::length_error("file too large");
        bytes.resize(static_cast<size_t>(expected));
        bytes.resize(Read(bytes.data(), bytes.size()));
        // The file may have grown since it was opened; take what is there now.
        char buffer[1 << 16];
        while (const size_t got = Read(buffer, sizeof buffer))
            bytes.append(buffer, got);
    } catch (const std::bad_alloc&) {
        throwFileError("Cannot read file", m_path, ENOMEM);
    } catch (const std::length_error&) {
        throwFileError("Cannot read file", m_path, EFBIG);
    }
    return bytes;
}

void TFileReader::Rewind()
{
    if (::lseek(m_fd, 0, SEEK_SET) != 0)
        throwFileError("Cannot read file", m_path, errno);
}

std::string TFileWriteResult::Message() const { return error == 0 ? std::string() : errorText(error); }

TFileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    return replaceFile(path, std::span(&bytes, 1), false);
}

TFileWriteResult WriteFileAtomically(const std::string& path, std::span<const std::string_view> pieces)
{
    return replaceFile(path, pieces, false);
}

TFileWriteResult AppendFileAtomically(const std::string& path, std::string_view bytes)
{
    return replaceFile(path, std::span(&bytes, 1), true);
}

TFileWriteResult AppendFileAtomically(const std::string& path, std::span<const std::string_view> pieces)
{
    return replaceFile(path, pieces, true);
}

bool CreateParentFolders(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return true;
    const std::filesystem::path folder(path.substr(0, slash));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

} // namespace rs
