// An open file descriptor with exactly one owner: closed when the owner goes, handed on by moving.
// Every reader, writer and folder walk of the platform layer holds its descriptors in one, so none
// leaks on an early return or an exception.
#pragma once

#include <unistd.h>
#include <utility>

namespace rs {

class TFileDescriptor
{
public:
    TFileDescriptor() = default;
    // Takes ownership of fd; a negative value owns nothing (the result of a failed open).
    explicit TFileDescriptor(int fd)
        : m_fd(fd)
    { }
    TFileDescriptor(TFileDescriptor&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    { }
    TFileDescriptor& operator=(TFileDescriptor&& other) noexcept
    {
        if (this != &other)
            Reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    ~TFileDescriptor() { Reset(); }

    [[nodiscard]] int Get() const { return m_fd; }
    [[nodiscard]] bool IsOpen() const { return m_fd >= 0; }

    // Gives the descriptor up without closing it, to a function that takes ownership.
    [[nodiscard]] int Release() { return std::exchange(m_fd, -1); }
    // Closes what is held (a failure to close is not reported) and takes fd instead.
    void Reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now and gives the result of close, which a writer must check: 0, or -1 with errno set.
    // Nothing held gives 0.
    int Close()
    {
        const int fd = Release();
        return fd >= 0 ? ::close(fd) : 0;
    }

private:
    int m_fd = -1;
};

} // namespace rs
