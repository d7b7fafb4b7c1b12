// A list file that another program writes while the list reader reads it: the reader's test hook
// writes the other version into the same file (over it from its start, then cut to the new length,
// as an editor that saves in place does) once the reading given has read the bytes given, so that
// a test makes the write at a known point between or within the readings.
#pragma once

#include "filelist/FileListLineReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace rs::testing {

class TListRewrittenWhileRead
{
public:
    TListRewrittenWhileRead(std::string path, std::string bytes, int reading, uint64_t offset = 0)
    {
        State() = { std::move(path), std::move(bytes), reading, offset, false };
        SetListFileReadHookForTesting(&Rewrite);
    }
    ~TListRewrittenWhileRead() { SetListFileReadHookForTesting(nullptr); }
    TListRewrittenWhileRead(const TListRewrittenWhileRead&) = delete;
    TListRewrittenWhileRead& operator=(const TListRewrittenWhileRead&) = delete;

    // Whether the reader came to the point and the list was written there.
    [[nodiscard]] bool Written() const { return State().written; }

private:
    struct TState
    {
        std::string path;
        std::string bytes;
        int reading = 0;
        uint64_t offset = 0;
        bool written = false;
    };
    static TState& State()
    {
        static TState state;
        return state;
    }

    static void Rewrite(int reading, uint64_t offset)
    {
        TState& state = State();
        if (state.written || reading != state.reading || offset < state.offset)
            return;
        state.written = true;
        const int fd = ::open(state.path.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << state.path;
        EXPECT_EQ(::pwrite(fd, state.bytes.data(), state.bytes.size(), 0), ssize_t(state.bytes.size()));
        EXPECT_EQ(::ftruncate(fd, off_t(state.bytes.size())), 0);
        EXPECT_EQ(::close(fd), 0);
    }
};

} // namespace rs::testing
