// Long work the file list does on a thread of its own while the window stays responsive: the folder
// search's walk with its text test, and the text test of a filter change.
//
// The worker hands its results over, in the order it made them, through a TWorkerHandOver. The main
// thread takes them with HandleOnMainThread in slices of at most kMainThreadSlice and lets its event
// loop run between two slices, so the window repaints and Cancel is heard; when nothing is waiting it
// sleeps in its event loop until the worker wakes it. Every result is applied on the main thread in
// the worker's order, so the list ends exactly as if the whole work had run there in one piece. While
// such work runs the list is in one operation (SearchRunning), and the list changes that user events
// ask for meanwhile are refused.
//
// Stopping: the main thread asks the worker to stop (RequestStop) and drops whatever the worker had
// handed over but the main thread had not taken yet; the owner then joins the worker, which checks
// StopRequested between two entries.
#pragma once

#include "platform/MainThreadCalls.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace rs {

// The longest stretch the main thread works through handed-over results without letting its events
// run; well below one frame, so that a repaint or a click is never held back noticeably.
inline constexpr std::chrono::microseconds kMainThreadSlice { 8000 };

// Results going from one worker to the main thread, in order. Created on the main thread (its wake-up
// calls are received there); the worker must have ended before it is destroyed.
template <class T> class TWorkerHandOver
{
public:
    // ---- Worker side ----
    void Push(T value)
    {
        std::lock_guard lock(m_mutex);
        m_items.push_back(std::move(value));
        WakeLocked();
    }
    // The worker has handed over everything it will.
    void Finish()
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        WakeLocked();
    }
    [[nodiscard]] bool StopRequested() const { return m_stop.load(std::memory_order_relaxed); }

    // ---- Main thread side ----
    void RequestStop() { m_stop.store(true, std::memory_order_relaxed); }
    // Moves what was handed over into items (which it empties first); True once the worker has
    // finished and nothing is left.
    bool Take(std::vector<T>& items)
    {
        items.clear();
        std::lock_guard lock(m_mutex);
        items.swap(m_items);
        m_wakeAsked = false;
        return m_finished && items.empty();
    }
    // Runs the event loop until something was handed over, the worker finished, or stop() holds.
    void Wait(const std::function<bool()>& stop)
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_items.empty() || m_finished)
                return;
            m_wakeAsked = true;
        }
        const auto ready = [&] {
            std::lock_guard lock(m_mutex);
            return !m_items.empty() || m_finished || stop();
        };
        // The guard only bounds one wait; a walk through a slow folder may take longer, so wait again.
        while (!ProcessEventsUntil(ready)) { }
    }

private:
    // A posted call wakes the main thread's event loop; posted only when it waits, once per wait.
    void WakeLocked()
    {
        if (!m_wakeAsked)
            return;
        m_wakeAsked = false;
        m_calls.Post([] { });
    }

    std::mutex m_mutex;
    std::vector<T> m_items;
    bool m_finished = false;
    bool m_wakeAsked = false;
    std::atomic<bool> m_stop { false };
    TMainThreadCalls m_calls;
};

// Gives every result of the hand-over, in order, to handle on the main thread until the worker has
// finished or handle returns False (then the worker is asked to stop and the rest is dropped). After
// each slice afterSlice runs and pending events run; stop() is also asked while waiting for results,
// and a True stops as a False of handle does. True when everything was handled.
template <class T, class Handle, class AfterSlice>
bool HandleOnMainThread(
    TWorkerHandOver<T>& handOver, Handle&& handle, AfterSlice&& afterSlice, const std::function<bool()>& stop)
{
    using TClock = std::chrono::steady_clock;
    std::vector<T> items;
    uint32_t handled = 0;
    auto sliceStart = TClock::now();
    const auto endSlice = [&] {
        afterSlice();
        ProcessPendingEvents();
        sliceStart = TClock::now();
    };
    for (;;) {
        if (handOver.Take(items))
            break;
        for (size_t i = 0; i < items.size(); ++i) {
            if (!handle(items[i])) {
                handOver.RequestStop();
                afterSlice();
                return false;
            }
            // The clock is read every few results: reading it costs more than a small result.
            if ((++handled & 15) == 0 && TClock::now() - sliceStart >= kMainThreadSlice)
                endSlice();
        }
        if (items.empty()) {
            afterSlice();
            handOver.Wait(stop);
            sliceStart = TClock::now();
        }
        if (stop()) {
            handOver.RequestStop();
            afterSlice();
            return false;
        }
    }
    afterSlice();
    return true;
}

} // namespace rs
