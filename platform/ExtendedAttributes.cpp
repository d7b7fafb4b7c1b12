// Carrying extended attributes over to a replacing file; see ExtendedAttributes.h.
#include "platform/ExtendedAttributes.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string_view>
#include <sys/xattr.h>

namespace rs {

namespace {

    constexpr std::string_view kAccessList = "system.posix_acl_access";
    // The kernel's own limits for a list of names and for one value.
    constexpr size_t kListLimit = 65536;
    constexpr size_t kValueLimit = 65536;

    std::atomic<TAttributeSetHook> g_setHook { nullptr };
    std::mutex g_reportMutex;
    IAttributeLossReport* g_report = nullptr;

    bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

    bool Carried(std::string_view name)
    {
        if (name == kAccessList)
            return true;
        if (name == "security.ima" || name == "security.evm")
            return false;
        return StartsWith(name, "user.") || StartsWith(name, "trusted.") || StartsWith(name, "security.");
    }

    // Reads what a call that fills a buffer of a size it reports gives: the buffer, or nothing with
    // errno set. A value that grew between asking its size and reading it is asked for again; none
    // is larger than the kernel's limit.
    template <typename TRead> bool ReadSized(std::vector<char>& buffer, size_t limit, TRead read)
    {
        for (int attempt = 0; attempt < 4; ++attempt) {
            ssize_t got = read(buffer.data(), buffer.size());
            if (got >= 0) {
                buffer.resize(size_t(got));
                return true;
            }
            if (errno != ERANGE)
                return false;
            got = read(nullptr, 0);
            if (got < 0)
                return false;
            if (size_t(got) > limit) {
                errno = E2BIG;
                return false;
            }
            buffer.assign(size_t(got) + 64, '\0');
        }
        errno = ERANGE;
        return false;
    }

    // No extended attributes at all, as a file system without them says.
    bool NoAttributes(int error) { return error == ENOTSUP || error == ENOSYS; }

} // namespace

TAttributeCarry CarryExtendedAttributes(const std::string& from, int to)
{
    TAttributeCarry carry;
    // Most files have none: one look at the list, into a buffer that holds the usual few names.
    std::vector<char> names(1024);
    if (!ReadSized(
            names, kListLimit, [&](char* data, size_t size) { return ::llistxattr(from.c_str(), data, size); })) {
        // A list that cannot be read may hold an access control list, which the new file must not
        // go without.
        if (!NoAttributes(errno))
            carry.aclError = errno;
        return carry;
    }
    std::vector<char> value(256);
    bool hadAccessList = false;
    for (size_t at = 0; at < names.size();) {
        const char* name = names.data() + at;
        const size_t length = ::strnlen(name, names.size() - at);
        at += length + 1;
        if (length == 0 || !Carried(std::string_view(name, length)))
            continue;
        const bool accessList = std::string_view(name, length) == kAccessList;
        hadAccessList = hadAccessList || accessList;
        int error = 0;
        value.resize(value.capacity());
        if (!ReadSized(value, kValueLimit,
                [&](char* data, size_t size) { return ::lgetxattr(from.c_str(), name, data, size); })) {
            error = errno;
        } else {
            const TAttributeSetHook hook = g_setHook.load();
            error = hook ? hook(name) : 0;
            if (error == 0 && ::fsetxattr(to, name, value.data(), value.size(), 0) != 0)
                error = errno;
        }
        // An attribute removed since the list was read is no longer the file's to carry.
        if (error == 0 || error == ENODATA)
            continue;
        if (accessList) {
            carry.aclError = error;
            return carry;
        }
        carry.notCarried.emplace_back(name, length);
    }
    // A file that had no access control list keeps none: the new file may have been given the
    // folder's default list when it was made, which would change who may use it.
    if (!hadAccessList && ::fremovexattr(to, kAccessList.data()) != 0 && errno != ENODATA && !NoAttributes(errno)) {
        carry.aclError = errno;
    }
    return carry;
}

void SetAttributeLossReport(IAttributeLossReport* report)
{
    const std::lock_guard lock(g_reportMutex);
    g_report = report;
}

void ReportAttributesNotCarried(const std::string& target, const std::vector<std::string>& names)
{
    if (names.empty())
        return;
    const std::lock_guard lock(g_reportMutex);
    if (g_report)
        g_report->AttributesNotCarried(target, names);
}

void SetAttributeSetHookForTesting(TAttributeSetHook hook) { g_setHook.store(hook); }

} // namespace rs
