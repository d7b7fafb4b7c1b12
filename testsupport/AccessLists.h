// POSIX access control lists as test values: what the tests of carried attributes set on files with
// setxattr, without needing the acl tools.
#pragma once

#include <cstdint>
#include <string>

namespace rs::testing {

// An access control list in the form the kernel stores it (the value of system.posix_acl_access):
// owner rw, the named user r, group r, mask r, others nothing.
inline std::string PosixAccessList(uint32_t namedUser)
{
    std::string value;
    const auto put = [&](uint32_t number, int bytes) {
        for (int i = 0; i < bytes; ++i)
            value.push_back(char((number >> (8 * i)) & 0xff));
    };
    put(2, 4); // version
    const struct
    {
        uint16_t tag, permissions;
        uint32_t id;
    } entries[] = { { 0x01, 6, 0xffffffff }, { 0x02, 4, namedUser }, { 0x04, 4, 0xffffffff }, { 0x10, 4, 0xffffffff },
        { 0x20, 0, 0xffffffff } };
    for (const auto& entry : entries)
        put(entry.tag, 2), put(entry.permissions, 2), put(entry.id, 4);
    return value;
}

} // namespace rs::testing
