// A check run as another user, in a child process: what a user who is not root may see and do, for
// the tests that run as root.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <grp.h>
#include <optional>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rs::testing {

// Runs check in a child process that has become user (its group of the same number, no others) and
// gives back check's answer, the bits of what it found wrong (below 64); nullopt where the child
// could not become that user, which the caller reports as a skip. A child that ends otherwise fails
// the test.
[[nodiscard]] inline std::optional<int> AnswerAsUser(uid_t user, const std::function<int()>& check)
{
    constexpr int kNotBecome = 77;
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "no child process";
        return 0;
    }
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(user)) != 0 || ::setuid(user) != 0)
            ::_exit(kNotBecome);
        ::_exit(check() & 63);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        ADD_FAILURE() << "the child process did not end by itself";
        return 0;
    }
    if (WEXITSTATUS(status) == kNotBecome)
        return std::nullopt;
    return WEXITSTATUS(status);
}

} // namespace rs::testing
