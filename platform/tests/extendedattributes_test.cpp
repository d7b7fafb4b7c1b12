// Tests that a file replaced in place keeps what it carries besides its bytes: a user attribute and
// its access control list, both on the new file; an access list that cannot be carried over fails
// the write and leaves the file as it was; another attribute that cannot be set is reported and the
// write goes on; a new file takes nothing from elsewhere.
#include "platform/ExtendedAttributes.h"
#include "platform/SafeFile.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;

    constexpr const char* kAccessList = "system.posix_acl_access";

    // An access control list in the form the kernel stores it: owner rw, user 12345 r, group r,
    // mask r, others nothing.
    std::string AccessList()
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
        } entries[] = { { 0x01, 6, 0xffffffff }, { 0x02, 4, 12345 }, { 0x04, 4, 0xffffffff },
            { 0x10, 4, 0xffffffff }, { 0x20, 0, 0xffffffff } };
        for (const auto& entry : entries)
            put(entry.tag, 2), put(entry.permissions, 2), put(entry.id, 4);
        return value;
    }

    std::optional<std::string> Attribute(const std::string& path, const char* name)
    {
        char buffer[512];
        const ssize_t got = ::lgetxattr(path.c_str(), name, buffer, sizeof buffer);
        if (got < 0)
            return std::nullopt;
        return std::string(buffer, size_t(got));
    }

    struct TLosses : IAttributeLossReport
    {
        std::vector<std::string> told;
        void AttributesNotCarried(const std::string& target, const std::vector<std::string>& names) override
        {
            for (const std::string& name : names)
                told.push_back(target + " " + name);
        }
    };

    // A file with a user attribute and an access list, or a skip where the file system has neither.
    std::string FileWithAttributes(const TTempFolder& folder)
    {
        const std::string path = folder / "f.txt";
        WriteBytes(path, "old");
        ::chmod(path.c_str(), 0640);
        const std::string list = AccessList();
        if (::setxattr(path.c_str(), "user.note", "kept", 4, 0) != 0
            || ::setxattr(path.c_str(), kAccessList, list.data(), list.size(), 0) != 0)
            return {};
        return path;
    }

    TEST(ExtendedAttributes, AFileReplacedInPlaceKeepsItsAttributesAndAccessList)
    {
        for (const bool unnamed : { true, false }) {
            SCOPED_TRACE(unnamed);
            SetUnnamedTemporariesForTesting(unnamed);
            TTempFolder folder("rs-xattr");
            const std::string path = FileWithAttributes(folder);
            if (path.empty()) {
                SetUnnamedTemporariesForTesting(true);
                GTEST_SKIP() << "no user attributes or access lists on " << folder.path();
            }
            const std::optional<std::string> list = Attribute(path, kAccessList);
            ASSERT_TRUE(WriteFileAtomically(path, "new"));
            EXPECT_EQ(ReadBytes(path), "new");
            EXPECT_EQ(Attribute(path, "user.note"), "kept");
            EXPECT_EQ(Attribute(path, kAccessList), list);
            struct stat info {};
            ASSERT_EQ(::stat(path.c_str(), &info), 0);
            // The group bits are the list's mask, read only.
            EXPECT_EQ(info.st_mode & 07777, 0640u);
            // A new file beside it carries nothing from it.
            ASSERT_TRUE(WriteFileAtomically(folder / "g.txt", "new"));
            EXPECT_FALSE(Attribute(folder / "g.txt", "user.note"));
        }
        SetUnnamedTemporariesForTesting(true);
    }

    TEST(ExtendedAttributes, AFileWithoutAnAccessListTakesNoneFromItsFoldersDefault)
    {
        // The new file is made in the folder and so is given the folder's default list; the file it
        // replaces had none, and giving it one would change who may use it.
        for (const bool unnamed : { true, false }) {
            SCOPED_TRACE(unnamed);
            SetUnnamedTemporariesForTesting(unnamed);
            TTempFolder folder("rs-xattr");
            const std::string path = folder / "f.txt";
            WriteBytes(path, "old");
            ::chmod(path.c_str(), 0600);
            const std::string list = AccessList();
            if (::setxattr(folder.path().c_str(), "system.posix_acl_default", list.data(), list.size(), 0) != 0) {
                SetUnnamedTemporariesForTesting(true);
                GTEST_SKIP() << "no default access lists on " << folder.path();
            }
            ASSERT_TRUE(WriteFileAtomically(path, "new"));
            EXPECT_EQ(ReadBytes(path), "new");
            EXPECT_FALSE(Attribute(path, kAccessList));
            struct stat info {};
            ASSERT_EQ(::stat(path.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, 0600u);
        }
        SetUnnamedTemporariesForTesting(true);
    }

    int RefuseAccessList(const char* name) { return std::strcmp(name, kAccessList) == 0 ? EPERM : 0; }
    int RefuseUserNote(const char* name) { return std::strcmp(name, "user.note") == 0 ? ENOTSUP : 0; }

    TEST(ExtendedAttributes, AnAccessListNotCarriedFailsTheWriteAndAnotherAttributeIsReported)
    {
        TTempFolder folder("rs-xattr");
        const std::string path = FileWithAttributes(folder);
        if (path.empty())
            GTEST_SKIP() << "no user attributes or access lists on " << folder.path();
        TLosses losses;
        SetAttributeLossReport(&losses);

        SetAttributeSetHookForTesting(RefuseAccessList);
        const TFileWriteResult refused = WriteFileAtomically(path, "new");
        EXPECT_EQ(refused.status, TFileWriteStatus::WriteFailed);
        EXPECT_EQ(refused.error, EPERM);
        EXPECT_EQ(ReadBytes(path), "old");
        EXPECT_EQ(Attribute(path, "user.note"), "kept");

        SetAttributeSetHookForTesting(RefuseUserNote);
        EXPECT_TRUE(WriteFileAtomically(path, "new"));
        SetAttributeSetHookForTesting(nullptr);
        SetAttributeLossReport(nullptr);
        EXPECT_EQ(ReadBytes(path), "new");
        EXPECT_FALSE(Attribute(path, "user.note"));
        EXPECT_TRUE(Attribute(path, kAccessList));
        EXPECT_EQ(losses.told, std::vector<std::string> { path + " user.note" });
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string> { "f.txt" });
    }

} // namespace
} // namespace rs
