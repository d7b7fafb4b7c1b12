// The list of waiting temporary files and the signal handling that removes them; see TemporaryFiles.h.
//
// A signal handler may only make async-signal-safe calls, and it interrupts whatever the thread was
// doing, the list's own changes included. So the handler only notes the signal's number and posts a
// semaphore; a thread of its own waits on it and does the clean-up as ordinary code: it takes the
// list's lock (so no file is being made or renamed meanwhile, and none will be afterwards), removes
// every listed file and ends the process. That thread may wait long for a processor on a busy
// machine while the run goes on; so the number the handler noted is the mark that the run is
// stopped: any thread that takes the list's lock next does the clean-up itself, and a process about
// to end by itself does it before it ends (EndIfSignalReceived). The semaphore takes no descriptor, so the clean-up
// costs none of the few a process under a low limit has; the list holds its folders by the run's own descriptors of
// them (kept open for it) for the same reason.
#include "platform/TemporaryFiles.h"

#include "platform/FileDescriptor.h"
#include "platform/FileErrors.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <semaphore.h>
#include <set>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace rs {

namespace {

    struct TListState
    {
        std::mutex mutex;
        // Each file by its folder's identity and its name; found through references to the caller's
        // values, so that taking a file off allocates nothing (UnlistTemporaryFile). The key of a
        // lookup holds the same element types as the set's own: libstdc++ 12 compiled by clang 14
        // has no ordering between tuples whose elements differ (a string_view against a string).
        std::set<std::tuple<uint64_t, uint64_t, std::string>, std::less<>> files;
        // Each folder it lists a file in: the descriptor the clean-up removes the names relative
        // to, what keeps that descriptor open, and the number of files listed in it.
        struct TFolder
        {
            int fd = -1;
            std::shared_ptr<const void> keepOpen;
            size_t files = 0;
        };
        std::map<std::pair<uint64_t, uint64_t>, TFolder> folders;
    };

    std::mutex g_reportMutex;
    ITemporaryFileReport* g_report = nullptr;

    // Never destroyed: a signal may arrive while the process's static objects are being torn down.
    TListState& ListState()
    {
        static TListState* const state = new TListState;
        return *state;
    }

    sem_t g_signalPosted;
    std::atomic<int> g_signalNumber { 0 };
    // Set up once and for good; guarded by g_setUpMutex, read by the handler.
    std::mutex g_setUpMutex;
    bool g_setUp = false;
    int g_failureForTesting = 0;
    // The process that set the handling up. A child made by fork keeps the handler until it starts
    // another program, but not the thread that cleans up, and its signal is no reason for the
    // parent to end.
    std::atomic<pid_t> g_owner { 0 };

    constexpr int kHandledSignals[] = { SIGTERM, SIGINT, SIGHUP };

    void OnSignal(int signal)
    {
        const int savedErrno = errno;
        if (::getpid() != g_owner.load()) {
            // The child ends as the signal would have ended it without us.
            ::signal(signal, SIG_DFL);
            ::raise(signal);
        } else {
            // The first signal's number stands; a second one finds the clean-up under way.
            int none = 0;
            (void)g_signalNumber.compare_exchange_strong(none, signal);
            (void)::sem_post(&g_signalPosted);
        }
        errno = savedErrno;
    }

    // Removes every listed file and ends the process as the signal received asked. The caller holds
    // the list's lock, which it keeps until the end: nothing is made or renamed any more.
    [[noreturn]] void CleanUpAndEnd()
    {
        const int number = g_signalNumber.load();
        TListState& state = ListState();
        for (const auto& [device, inode, name] : state.files) {
            const auto folder = state.folders.find({ device, inode });
            if (folder != state.folders.end())
                ::unlinkat(folder->second.fd, name.c_str(), 0);
        }
        ::_exit(128 + number);
    }

    void CleanUpOnSignal()
    {
        while (::sem_wait(&g_signalPosted) != 0)
            if (errno != EINTR)
                return; // Never for a valid semaphore: the signals would keep ending the process.
        ListState().mutex.lock();
        CleanUpAndEnd();
    }

    // Whether the process received a signal that ends it: the handler notes it before anything
    // else, so whoever takes the list's lock next sees it, whether or not the clean-up's thread has
    // had the processor since.
    bool SignalReceived() { return g_signalNumber.load() != 0 && ::getpid() == g_owner.load(); }

    // The descriptors a run keeps open at once stay below this: a write group's files and the
    // folders held, with the program's own few.
    constexpr rlim_t kDescriptorsGrownAtStart = 1024;

    // The process's table of descriptors grows as more of them are open at once, and once a second
    // thread shares it, each growth waits until every processor has passed a quiescent point (tens
    // of milliseconds each time, whatever the disk). So it is grown once now, before the thread
    // that cleans up starts, to what a run keeps open. Only a saving: where it cannot be grown (no
    // descriptor free, a low limit already reached), the table grows later as it would.
    void GrowDescriptorTable()
    {
        struct rlimit limit
        {
        };
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur < 2)
            return;
        const int top = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, kDescriptorsGrownAtStart) - 1);
        // raw-lookup: the root, any descriptor will do
        const int any = ::open("/", O_PATH | O_CLOEXEC);
        if (any < 0)
            return;
        // The lowest free number from top on: the table reaches it, and keeps that size after.
        if (any < top) {
            const int high = ::fcntl(any, F_DUPFD_CLOEXEC, top);
            if (high >= 0)
                (void)::close(high); // A path descriptor of our own, never written through.
        }
        (void)::close(any); // Likewise.
    }

    // 0, or the errno where the thread that cleans up cannot be started.
    int SetUpSignalHandling()
    {
        if (::sem_init(&g_signalPosted, 0, 0) != 0)
            return errno;
        GrowDescriptorTable();
        try {
            std::thread(CleanUpOnSignal).detach();
        } catch (const std::system_error& error) {
            (void)::sem_destroy(&g_signalPosted);
            return error.code().value() != 0 ? error.code().value() : EAGAIN;
        }
        g_owner.store(::getpid());
        for (const int signal : kHandledSignals) {
            struct sigaction current
            {
            };
            if (::sigaction(signal, nullptr, &current) != 0)
                continue;
            // Only the default (ending the process) is replaced; a signal ignored on purpose, or
            // handled by someone else, stays so.
            if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL)
                continue;
            struct sigaction action
            {
            };
            action.sa_handler = OnSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            (void)::sigaction(signal, &action, nullptr);
        }
        return 0;
    }

} // namespace

TTemporaryFilesLock::TTemporaryFilesLock()
    : m_lock(ListState().mutex)
{
    // A signal came while the clean-up's thread waited for the processor (or for this lock, which a
    // busy run takes again and again): the step about to be made is not, and this thread does the
    // clean-up itself.
    if (SignalReceived())
        CleanUpAndEnd();
}

void EndIfSignalReceived()
{
    {
        const std::lock_guard lock(g_setUpMutex);
        if (!g_setUp)
            return;
    }
    ListState().mutex.lock();
    // From now on a signal ends the process the default way, as it would any program about to end;
    // one that came before it does the clean-up here, which then ends the process with its code.
    for (const int signal : kHandledSignals) {
        struct sigaction current
        {
        };
        if (::sigaction(signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0
            && current.sa_handler == OnSignal)
            (void)::signal(signal, SIG_DFL);
    }
    if (SignalReceived())
        CleanUpAndEnd();
    ListState().mutex.unlock();
}

int SetUpTemporaryFileCleanUp()
{
    const std::lock_guard lock(g_setUpMutex);
    if (g_failureForTesting != 0)
        return g_failureForTesting;
    if (g_setUp)
        return 0;
    if (const int error = SetUpSignalHandling(); error != 0)
        return error;
    g_setUp = true;
    return 0;
}

void SetCleanUpFailureForTesting(int error)
{
    const std::lock_guard lock(g_setUpMutex);
    g_failureForTesting = error;
}

int ListTemporaryFile(
    int folder, uint64_t device, uint64_t inode, const std::string& name, std::shared_ptr<const void> keepOpen)
{
    // A file that no clean-up would remove is not made: the caller removes it and fails.
    if (const int error = SetUpTemporaryFileCleanUp(); error != 0)
        return error;
    TListState& state = ListState();
    try {
        auto found = state.folders.find({ device, inode });
        if (found == state.folders.end()) {
            if (!keepOpen) {
                auto own = std::make_shared<TFileDescriptor>(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
                if (!own->IsOpen())
                    return errno;
                folder = own->Get();
                keepOpen = std::move(own);
            }
            found = state.folders
                        .emplace(std::pair { device, inode }, TListState::TFolder { folder, std::move(keepOpen), 0 })
                        .first;
        }
        if (state.files.emplace(device, inode, name).second)
            ++found->second.files;
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    return 0;
}

void UnlistTemporaryFile(uint64_t device, uint64_t inode, const std::string& name) noexcept
{
    TListState& state = ListState();
    const auto listed = state.files.find(std::tie(device, inode, name));
    if (listed == state.files.end())
        return;
    state.files.erase(listed);
    const auto folder = state.folders.find({ device, inode });
    // The last file of a folder taken off lets go of the folder's descriptor.
    if (folder != state.folders.end() && --folder->second.files == 0)
        state.folders.erase(folder);
}

void SetTemporaryFileReport(ITemporaryFileReport* report)
{
    const std::lock_guard lock(g_reportMutex);
    g_report = report;
}

void ReportTemporaryNotRemoved(const std::string& path, int error)
{
    const std::lock_guard lock(g_reportMutex);
    if (g_report) {
        g_report->TemporaryNotRemoved(path, error);
        return;
    }
    const std::string line = "runeshift: " + EscapeControlCharacters(path)
        + ": temporary file not removed: " + FileErrorText(error) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace rs
