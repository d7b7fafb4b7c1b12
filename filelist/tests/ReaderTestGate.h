// What the file list's reader tests share: one main event loop for the whole test program, as the
// list's hand-overs need, and a gate that holds a reader inside a chosen file until the test releases
// it, so a test can change the list while a pass is midway without sleeping.
#pragma once

#include "filelist/FileListViewReaders.h"

#include "platform/MainThreadCalls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

namespace rs::testing {

class TEventLoopEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { m_loop = std::make_unique<TMainEventLoop>(); }
    void TearDown() override { m_loop.reset(); }

private:
    std::unique_ptr<TMainEventLoop> m_loop;
};

// Holds the reader of one hook after it read a file whose name ends in Held, until released.
template <class TValues> struct TReaderGate
{
    using THook = std::function<TValues(const std::string& path, std::stop_token stop)>;

    explicit TReaderGate(THook TFileListViewReadingFunctions::*hook)
        : Hook(hook)
    { }

    THook TFileListViewReadingFunctions::*Hook;
    std::mutex Mutex;
    std::condition_variable Changed;
    std::string Held;
    bool Waiting = false;

    TFileListViewReadingFunctions Functions()
    {
        TFileListViewReadingFunctions functions = DefaultReadingFunctions();
        const THook real = functions.*Hook;
        functions.*Hook = [this, real](const std::string& path, std::stop_token stop) {
            TValues values = real(path, stop);
            std::unique_lock lock(Mutex);
            if (!Held.empty() && path.ends_with(Held)) {
                Waiting = true;
                Changed.notify_all();
                Changed.wait(lock, [&] { return Held.empty(); });
                Waiting = false;
            }
            return values;
        };
        return functions;
    }
    bool WaitUntilHeld()
    {
        std::unique_lock lock(Mutex);
        return Changed.wait_for(lock, std::chrono::seconds(60), [&] { return Waiting; });
    }
    void Release()
    {
        {
            std::lock_guard lock(Mutex);
            Held.clear();
        }
        Changed.notify_all();
    }
};

} // namespace rs::testing
