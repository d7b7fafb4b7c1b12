// The limit of open descriptors lowered for a while, for the tests of what a run does when few
// descriptors are free.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace rs::testing {

// The lowest descriptor number not open now.
inline rlim_t LowestFreeDescriptor()
{
    for (int fd = 0;; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            return rlim_t(fd);
}

// Lowers the soft limit to soft (never above what it was) while it lives; Ok tells whether it could.
class TDescriptorLimit
{
public:
    explicit TDescriptorLimit(rlim_t soft)
    {
        m_ok = ::getrlimit(RLIMIT_NOFILE, &m_old) == 0;
        struct rlimit lowered = m_old;
        lowered.rlim_cur = std::min(soft, m_old.rlim_cur);
        m_ok = m_ok && ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~TDescriptorLimit()
    {
        if (m_ok)
            (void)::setrlimit(RLIMIT_NOFILE, &m_old);
    }
    TDescriptorLimit(const TDescriptorLimit&) = delete;
    TDescriptorLimit& operator=(const TDescriptorLimit&) = delete;
    [[nodiscard]] bool Ok() const { return m_ok; }

private:
    struct rlimit m_old
    {
    };
    bool m_ok = false;
};

// Descriptors taken while one lives: count of them, or every one left.
class TTakenDescriptors
{
public:
    explicit TTakenDescriptors(size_t count = SIZE_MAX)
    {
        while (m_taken.size() < count) {
            const int fd = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
            if (fd < 0)
                break;
            m_taken.push_back(fd);
        }
    }
    ~TTakenDescriptors() { Release(); }
    TTakenDescriptors(const TTakenDescriptors&) = delete;
    TTakenDescriptors& operator=(const TTakenDescriptors&) = delete;
    void Release()
    {
        for (const int fd : m_taken)
            ::close(fd);
        m_taken.clear();
    }
    [[nodiscard]] size_t Count() const { return m_taken.size(); }

private:
    std::vector<int> m_taken;
};

} // namespace rs::testing
