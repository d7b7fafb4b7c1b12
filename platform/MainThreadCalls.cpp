// Queued calls to the main thread over Qt's event loop, and the monotonic tick count.
#include "platform/MainThreadCalls.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace rs {

struct TMainThreadCalls::TReceiver
{
    // Events posted to an object are removed when the object is destroyed: that is what drops the
    // calls still queued.
    QObject object;
};

TMainThreadCalls::TMainThreadCalls()
    : m_receiver(std::make_unique<TReceiver>())
{ }

TMainThreadCalls::~TMainThreadCalls() = default;

void TMainThreadCalls::Post(std::function<void()> call) const
{
    QMetaObject::invokeMethod(&m_receiver->object, std::move(call), Qt::QueuedConnection);
}

int64_t GetTickCount64()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct TMainEventLoop::TApplication
{
    int argc = 1;
    char name[10] = "runeshift";
    char* argv[2] = { name, nullptr };
    QCoreApplication application { argc, argv };
};

TMainEventLoop::TMainEventLoop()
{
    if (QCoreApplication::instance() == nullptr)
        m_application = std::make_unique<TApplication>();
}

TMainEventLoop::~TMainEventLoop() = default;

bool ProcessEventsUntil(const std::function<bool()>& done, int32_t safetyMilliseconds)
{
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(safetyMilliseconds);
    // Waiting for more events sleeps until a posted call (or the guard) wakes the loop.
    while (!done()) {
        if (!guard.isActive())
            return false;
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void ProcessPendingEvents()
{
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::processEvents();
}

} // namespace rs
