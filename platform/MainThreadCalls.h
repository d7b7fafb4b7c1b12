// Calls that worker threads hand to the main thread. Each call is queued on the main thread's event
// loop and runs there later, in the order it was posted; posting never waits for the main thread, so
// a main thread that waits for a worker (when its owner is destroyed) can never deadlock with it.
// Also the program's millisecond tick count, and what a program without a window of its own (a test,
// a benchmark) needs to run the main thread's event loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace rs {

// One receiver of queued calls, created on the main thread. Calls still queued when it is destroyed
// are dropped without running, so its owner must make sure that no thread posts any more by then
// (stop and join the workers first).
class TMainThreadCalls
{
public:
    TMainThreadCalls();
    ~TMainThreadCalls();
    TMainThreadCalls(const TMainThreadCalls&) = delete;
    TMainThreadCalls& operator=(const TMainThreadCalls&) = delete;

    // From any thread: the call runs on the main thread once its event loop gets to it.
    void Post(std::function<void()> call) const;

private:
    struct TReceiver;
    std::unique_ptr<TReceiver> m_receiver;
};

// Milliseconds of a monotonic clock, for measuring intervals; never goes back.
[[nodiscard]] int64_t GetTickCount64();

// Makes sure that the process has an application object, so that the main thread can run an event
// loop; a program with a window has one already, then this does nothing.
class TMainEventLoop
{
public:
    TMainEventLoop();
    ~TMainEventLoop();
    TMainEventLoop(const TMainEventLoop&) = delete;
    TMainEventLoop& operator=(const TMainEventLoop&) = delete;

private:
    struct TApplication;
    std::unique_ptr<TApplication> m_application;
};

// Runs the main thread's event loop until done() holds, checking it after every batch of events.
// False when it still does not hold after safetyMilliseconds (a guard against waiting for ever, not
// a measure of time).
bool ProcessEventsUntil(const std::function<bool()>& done, int32_t safetyMilliseconds = 60000);

// Runs the events pending on the main thread (repaints, clicks, posted calls) and returns without
// waiting for more; for long work on the main thread that keeps the window responsive.
void ProcessPendingEvents();

} // namespace rs
