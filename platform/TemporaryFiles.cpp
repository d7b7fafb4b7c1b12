// The list of waiting temporary files and the signal handling that removes them; see TemporaryFiles.h.
//
// A signal handler may only make async-signal-safe calls, and it interrupts whatever the thread was
// doing, the list's own changes included. So the handler only writes the signal's number into a
// pipe; a thread of its own waits on the other end and does the clean-up as ordinary code: it takes
// the list's lock (so no file is being made or renamed meanwhile, and none will be afterwards),
// removes every listed file and ends the process.
#include "platform/TemporaryFiles.h"

#include "platform/FileDescriptor.h"
#include "platform/FileErrors.h"
#include "platform/Utf8.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <new>
#include <set>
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
        // Each file by its folder's identity and its name.
        std::set<std::tuple<uint64_t, uint64_t, std::string>> files;
        // The list's own descriptor of each folder it lists a file in, which the clean-up removes
        // the names relative to, with the number of files listed in it; and of the folder it
        // listed a file in last, with none.
        std::map<std::pair<uint64_t, uint64_t>, std::pair<int, size_t>> folders;
    };

    std::mutex g_reportMutex;
    ITemporaryFileReport* g_report = nullptr;

    // Closes the descriptors of the folders that no longer list a file, but for the one at keep.
    void CloseKeptFolders(
        TListState& state, std::map<std::pair<uint64_t, uint64_t>, std::pair<int, size_t>>::iterator keep)
    {
        for (auto folder = state.folders.begin(); folder != state.folders.end();) {
            if (folder != keep && folder->second.second == 0) {
                ::close(folder->second.first);
                folder = state.folders.erase(folder);
            } else {
                ++folder;
            }
        }
    }

    // Never destroyed: a signal may arrive while the process's static objects are being torn down.
    TListState& ListState()
    {
        static TListState* const state = new TListState;
        return *state;
    }

    std::atomic<int> g_signalPipe { -1 };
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
            const unsigned char number = static_cast<unsigned char>(signal);
            [[maybe_unused]] const ssize_t ignored = ::write(g_signalPipe.load(), &number, 1);
        }
        errno = savedErrno;
    }

    void CleanUpOnSignal(int readEnd)
    {
        unsigned char number = 0;
        for (;;) {
            const ssize_t got = ::read(readEnd, &number, 1);
            if (got == 1)
                break;
            if (got < 0 && errno == EINTR)
                continue;
            return; // The pipe failed: the signals keep ending the process, only without clean-up.
        }
        TListState& state = ListState();
        // Kept locked until the end: nothing is made or renamed any more.
        state.mutex.lock();
        for (const auto& [device, inode, name] : state.files) {
            const auto folder = state.folders.find({ device, inode });
            if (folder != state.folders.end())
                ::unlinkat(folder->second.first, name.c_str(), 0);
        }
        ::_exit(128 + number);
    }

    void SetUpSignalHandling()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        TFileDescriptor readEnd(ends[0]);
        TFileDescriptor writeEnd(ends[1]);
        // A full pipe already holds a signal the clean-up will see; the handler never waits.
        if (::fcntl(writeEnd.Get(), F_SETFL, O_NONBLOCK) != 0)
            return;
        try {
            std::thread(CleanUpOnSignal, readEnd.Get()).detach();
        } catch (const std::system_error&) {
            return;
        }
        (void)readEnd.Release();
        g_owner.store(::getpid());
        g_signalPipe.store(writeEnd.Release());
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
    }

} // namespace

TTemporaryFilesLock::TTemporaryFilesLock()
    : m_lock(ListState().mutex)
{ }

int ListTemporaryFile(int folder, uint64_t device, uint64_t inode, const std::string& name)
{
    static std::once_flag setUp;
    std::call_once(setUp, SetUpSignalHandling);
    TListState& state = ListState();
    try {
        auto found = state.folders.find({ device, inode });
        if (found == state.folders.end()) {
            // The descriptor kept of the folder that was listed last goes before another is taken.
            CloseKeptFolders(state, state.folders.end());
            TFileDescriptor own(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
            if (!own.IsOpen())
                return errno;
            found = state.folders.emplace(std::pair { device, inode }, std::pair { own.Get(), size_t(0) }).first;
            (void)own.Release();
        }
        if (state.files.emplace(device, inode, name).second)
            ++found->second.second;
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    return 0;
}

void UnlistTemporaryFile(uint64_t device, uint64_t inode, const std::string& name)
{
    TListState& state = ListState();
    if (state.files.erase({ device, inode, name }) == 0)
        return;
    // The folder's descriptor is kept once its last file is off the list, until a file in another
    // folder is listed: the files a group names one after another in one folder share it.
    const auto folder = state.folders.find({ device, inode });
    if (folder != state.folders.end() && --folder->second.second == 0)
        CloseKeptFolders(state, folder);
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
