// The program's start: the application object, the main window with its program object, and the
// event loop. A batch run ("-batch" or "-cl") makes only the core application object and the
// window's batch counterpart, builds no widget, needs no display and ends with its exit code without
// entering the event loop.
#include "app/BatchProgram.h"
#include "app/DisplayAccess.h"
#include "app/KVLBatchParams.h"
#include "app/KVLSettingsObject.h"
#include "app/MainWindowPlacement.h"
#include "app/ProgramIdentity.h"
#include "app/u_prog.h"
#include "foundation/KVLGraphics.h"
#include "localisation/SprIds.h"
#include "localisation/SprResGlobal.h"
#include "platform/DialogService.h"
#include "platform/ProgramInfo.h"
#include "platform/TemporaryFiles.h"
#include "platform/UserFolders.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLatin1String>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

bool HasBatchSwitch(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (rs::IsBatchSwitch(argv[i]))
            return true;
    return false;
}

// In a batch run stderr belongs to the failed items alone: one line each, for scripts to read.
// The toolkit's own notes (a missing runtime folder, a font it did not find) are left out; its
// critical and fatal messages still go through.
void BatchMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        const QByteArray text = message.toLocal8Bit() + '\n';
        std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    }
}

// What a batch run sets in its own environment before the application exists, and takes back once
// it exists, so that any program it starts meets the user's own environment: without the desktop's
// event loop library the run waits on the plain loop, which is all it needs. A value the user set
// stays as it is.
class TBatchEnvironment
{
public:
    TBatchEnvironment()
    {
        const char* name = "QT_NO_GLIB";
        if (!qEnvironmentVariableIsEmpty(name))
            return;
        m_name = name;
        m_wasSet = qEnvironmentVariableIsSet(name);
        m_value = qgetenv(name);
        qputenv(name, "1");
    }
    void Restore() const
    {
        if (!m_name)
            return;
        if (m_wasSet)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name = nullptr;
    bool m_wasSet = false;
    QByteArray m_value;
};

// What the window says, and ends with 2, when it cannot start on a display: none is set, the one set
// has nothing listening, refuses this user or the window's connection, lacks the screen it names,
// or breaks off the connection while the window starts on it; or no platform the toolkit would try
// is installed or has what it needs. A display that is there and does not answer is not told this
// way (see StepNotAnsweredMessage).
constexpr char kNoDisplayMessage[]
    = "runeshift: the window needs a display (DISPLAY for X11, WAYLAND_DISPLAY for Wayland), and none it can use "
      "is set; batch mode (\"-batch\") needs none\n";
constexpr int kNoDisplayExitCode = 2;

void ReportNoDisplay() { std::fputs(kNoDisplayMessage, stderr); }

// What the window says, and ends with 2, when its display took longer than the bound on a start's
// step to answer: that display, named, the bound and the step the start was at. A display that is
// set and only slow or stopped (a loaded machine, a memory checker, a server halted by a signal) is
// not a missing one.
std::string StepNotAnsweredMessage(
    const std::string& display, const char* step, std::chrono::milliseconds bound = rs::kStartStepBound)
{
    return "runeshift: the " + display + " did not answer within "
        + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(bound).count()) + " s while " + step
        + "; batch mode (\"-batch\") needs no display\n";
}

// What the window says, and ends with 2, when a step of its start took longer than its bound while
// its display answered: something else held it (a file the toolkit opens and waits on), and the
// display is not to blame.
std::string StepHeldMessage(const std::string& display, const char* step)
{
    return "runeshift: the window could not be made within "
        + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(rs::kStartStepBound).count()) + " s while "
        + step + ", though the " + display + " answered\n";
}

// The step at which the start first connects to its display: the check before the toolkit starts
// and the toolkit's own connection.
constexpr char kConnectingStep[] = "the window was connecting to it";

// The window's start is guarded from before the toolkit starts its platform until the main window
// has been shown. The toolkit ends the process with an abort (and a core dump) when no platform it
// tries can start, or when the window finds no screen to be made on (a frame buffer device that is
// no frame buffer): a display that refuses the second connection, a platform whose device is
// missing. The X client library ends it with exit code 1, which tells a script that some files
// failed, when the server's connection breaks, and the toolkit's Wayland platform does the same when
// the compositor's does. A display that stops answering holds the start for ever. While the start is
// guarded each of these becomes the program's own message and exit code 2 (the last one once the
// start has not gone on for the bound on a step, and then the message names the display and the
// step); every other message goes on to the handler that was there.
QtMessageHandler gHandlerBeforeStart = nullptr;
bool gStartGuarded = false;

[[noreturn]] void EndFailedStart()
{
    ReportNoDisplay();
    std::fflush(nullptr);
    std::_Exit(kNoDisplayExitCode);
}

// The toolkit's Wayland platform ends the process with exit code 1 when its connection breaks, at
// once, without a handler or exit's cleaning up: its warning just before is the only sign of it.
bool WaylandConnectionBroken(QtMsgType type, const QString& message)
{
    return type == QtWarningMsg && message.startsWith(QLatin1String("The Wayland connection "));
}

void StartMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg || WaylandConnectionBroken(type, message))
        EndFailedStart();
    if (gHandlerBeforeStart) {
        gHandlerBeforeStart(type, context, message);
        return;
    }
    const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
}

// A library that ends the process on its own (the toolkit's X11 platform when its connection breaks
// in its own event handling) ends it through exit: while the start is guarded that is a failed start.
void EndGuardedStartAtExit()
{
    if (gStartGuarded)
        EndFailedStart();
}

// A display that closes a connection the start is about to write to (the check's, the toolkit's)
// raises SIGPIPE in the writing thread, whose default ends the process at once, silently and with
// 141: neither the program's message nor its exit code. While the start is guarded the signal does
// nothing, so the write fails with EPIPE and the connection's own failure ends the start as one that
// broke. A handler rather than ignoring it, since a program started later must not inherit that.
struct sigaction gBrokenPipeBeforeStart
{
};
bool gBrokenPipeGuarded = false;

void NoteBrokenPipe(int) { }

void GuardBrokenPipe()
{
    struct sigaction action
    {
    };
    action.sa_handler = NoteBrokenPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    gBrokenPipeGuarded = ::sigaction(SIGPIPE, &action, &gBrokenPipeBeforeStart) == 0;
}

void EndBrokenPipeGuard()
{
    if (gBrokenPipeGuarded)
        (void)::sigaction(SIGPIPE, &gBrokenPipeBeforeStart, nullptr); // Put back as it was; cannot fail.
    gBrokenPipeGuarded = false;
}

void GuardStart(const std::string& display, const QString& platform, const QString& displayName)
{
    rs::SetStartProbe(
        [platform, displayName] { return rs::DisplayAnswersNow(platform, displayName, nullptr, rs::kProbeWait); });
    gStartGuarded = true;
    static const bool atExit = std::atexit(EndGuardedStartAtExit) == 0;
    (void)atExit;
    gHandlerBeforeStart = qInstallMessageHandler(StartMessageHandler);
    rs::SetX11ConnectionBrokenHandler(EndFailedStart);
    rs::BoundStart(StepNotAnsweredMessage(display, kConnectingStep), kNoDisplayExitCode);
    rs::StartStepReached(StepNotAnsweredMessage(display, kConnectingStep), StepHeldMessage(display, kConnectingStep));
}

void EndStartGuard()
{
    rs::EndStartBound();
    gStartGuarded = false;
    rs::SetX11ConnectionBrokenHandler(nullptr);
    qInstallMessageHandler(gHandlerBeforeStart);
    EndBrokenPipeGuard();
}

// The start waits in an event loop only where it waits for the user (a message it shows before the
// window, which the user may leave open as long as they like): while it waits there, the display is
// asked now and then to answer, and each answer is a step of the start. A display that no longer
// answers holds the question, and the start's bound ends it.
void KeepStartWhileDisplayAnswers(QTimer& timer)
{
    timer.setInterval(std::chrono::seconds(1));
    QObject::connect(&timer, &QTimer::timeout, [] {
        QGuiApplication::sync();
        rs::StartStepReached();
    });
    timer.start();
}

// The toolkit's X11 platform reads the answers to its first requests without checking each one: a
// server that fails them with an error the X client library lets pass crashes it while it connects.
// While the toolkit connects (and only then, so that a fault of the program's own still shows as
// one), such a crash is a display the window cannot use.
class TConnectCrashGuard
{
public:
    TConnectCrashGuard()
    {
        struct sigaction action
        {
        };
        action.sa_handler = EndCrashedStart;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &action, &m_before[i]);
    }
    ~TConnectCrashGuard()
    {
        for (size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &m_before[i], nullptr);
    }
    TConnectCrashGuard(const TConnectCrashGuard&) = delete;
    TConnectCrashGuard& operator=(const TConnectCrashGuard&) = delete;

private:
    static constexpr int kSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL };
    struct sigaction m_before[std::size(kSignals)] {};

    // Inside a signal handler only the plain system calls are safe.
    static void EndCrashedStart(int)
    {
        [[maybe_unused]] const ssize_t written
            = ::write(STDERR_FILENO, kNoDisplayMessage, sizeof(kNoDisplayMessage) - 1);
        ::_exit(kNoDisplayExitCode);
    }
};

// A batch run on the core application object alone: its exit code, or nothing when the program does
// not take these parameters as a batch run, which then needs the window.
std::optional<int> RunBatch(int& argc, char** argv)
{
    const TBatchEnvironment environment;
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(rs::kRuneshiftProgName));
    environment.Restore();
    rs::TBatchProgram program;
    if (!program.Start())
        return std::nullopt;
    return program.Program().BatchExitCode;
}

// Ends a finished batch run. Its objects are gone and what it wrote is durable, so the libraries'
// own teardown at process end would only cost time and memory (about a tenth of a one-file run);
// the process ends here with its code. A build with the address sanitizer ends normally, so that its
// leak check still runs.
[[noreturn]] void EndBatchProcess(int exitCode)
{
    // A signal that came while the run went on ends it as the signal asked, not with the run's code.
    rs::EndIfSignalReceived();
#if !defined(__SANITIZE_ADDRESS__)
    std::fflush(nullptr);
    std::_Exit(exitCode);
#else
    std::exit(exitCode);
#endif
}

// The note on the folder variables the start did not take, shown once the window is up: the
// program and everything it starts use the running user's own folders from then on.
void ShowForeignFolderNote(const std::vector<rs::TForeignFolderVariable>& foreign)
{
    rs::TDialogRequest request;
    request.Kind = rs::dkMessage;
    request.Caption = rs::SprText(rs::kSprInformation);
    // One paragraph for each variable.
    std::string note
        = rs::ForeignFolderVariablesNote(foreign, [](std::string_view name) { return rs::ShownName(name); });
    while (!note.empty() && note.back() == '\n')
        note.pop_back();
    for (size_t at = note.find('\n'); at != std::string::npos; at = note.find('\n', at + 2))
        note.insert(at, "\n");
    request.Message = note;
    request.Buttons = { rs::SprText(rs::kSprOK) };
    request.Variant = 2;
    (void)rs::DialogService().Show(request, [&request] {
        rs::ExecMessageBox(QMessageBox::Information, request.Caption, request.Message);
        rs::TDialogAnswer answer;
        answer.ModalResult = rs::mrOK;
        return answer;
    });
}

} // namespace

int main(int argc, char** argv)
{
    // The folders the environment names (HOME, the XDG folders) are the running user's own before
    // anything reads them: the toolkit, its libraries and every program started from here read and
    // write there. Changing the environment is safe only now, before the toolkit and any thread.
    const std::vector<rs::TForeignFolderVariable> foreignFolders = rs::TakeOwnUserFolders();
    // The parameters as given, before the toolkit takes its own out; nothing reads them from /proc,
    // which a container or a chroot may lack.
    rs::RecordCommandLine(argc, argv);
    // A file-size limit must fail the one write that passes it (EFBIG, the file gets its write
    // error) instead of killing the run with its temporary files left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // A batch run never connects to a display, whether or not one is there.
    if (HasBatchSwitch(argc, argv)) {
        // Said once, before the run's own lines, each line as the program's own.
        if (!foreignFolders.empty()) {
            std::string note;
            const std::string lines = rs::ForeignFolderVariablesNote(foreignFolders);
            for (size_t start = 0; start < lines.size();) {
                const size_t end = lines.find('\n', start);
                note += "runeshift: " + lines.substr(start, end + 1 - start);
                start = end + 1;
            }
            std::fputs(note.c_str(), stderr);
        }
        qInstallMessageHandler(BatchMessageHandler);
        if (const std::optional<int> exitCode = RunBatch(argc, argv))
            EndBatchProcess(*exitCode);
        qInstallMessageHandler(nullptr);
    }

    // Without this test the toolkit's platform plugin aborts, leaving a core dump, when the display
    // it is given cannot be used: one that is set but has nothing listening, or refuses this user.
    // A display that took the connection in and has not answered within the check's wait is named,
    // as one that stops answering later is.
    GuardBrokenPipe();
    QString platform;
    switch (rs::DisplayAnswer(argc, argv, &platform)) {
    case rs::daServes:
        break;
    case rs::daUnusable:
        ReportNoDisplay();
        return kNoDisplayExitCode;
    case rs::daSilent:
        std::fputs(
            StepNotAnsweredMessage(rs::DisplayDescription(platform, argc, argv), kConnectingStep, rs::kDisplayWait)
                .c_str(),
            stderr);
        return kNoDisplayExitCode;
    }
    const std::string display = rs::DisplayDescription(platform, argc, argv);
    // Read before the toolkit takes its own parameters out of the command line.
    const QString displayName = rs::DisplayNameGiven(argc, argv);
    GuardStart(display, platform, displayName);
    std::optional<TConnectCrashGuard> connecting(std::in_place);
    QApplication application(argc, argv);
    connecting.reset();
    // The toolkit's X11 platform put its own handler of a broken connection in place as it
    // connected; until the window is up, the start's is the one that counts.
    rs::SetX11ConnectionBrokenHandler(EndFailedStart);
    // From here on the display is asked on the toolkit's own connection, which is the one a display
    // that stopped answering the window holds.
    void* x11Connection = nullptr;
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
        x11Connection = x11->connection();
    rs::SetStartProbe([platform, displayName, x11Connection] {
        return rs::DisplayAnswersNow(platform, displayName, x11Connection, rs::kProbeWait);
    });
    constexpr char kMakingStep[] = "the window was being made";
    rs::StartStepReached(StepNotAnsweredMessage(display, kMakingStep), StepHeldMessage(display, kMakingStep));
    QApplication::setApplicationName(QString::fromLatin1(rs::kRuneshiftProgName));
    QTimer displayQuestion;
    KeepStartWhileDisplayAnswers(displayQuestion);

    rs::Tprog window;
    if (!window.FormCreate()) {
        EndStartGuard();
        return window.SP->BatchMode ? window.SP->BatchExitCode : 0;
    }
    constexpr char kShowingStep[] = "the window was being shown";
    rs::StartStepReached(StepNotAnsweredMessage(display, kShowingStep), StepHeldMessage(display, kShowingStep));
    // The window opens where the start profile put it, or in the middle of the screen.
    if (window.SP->ShowMainForm())
        rs::ShowMainWindow(window);
    if (!foreignFolders.empty())
        QTimer::singleShot(0, &window, [&foreignFolders] { ShowForeignFolderNote(foreignFolders); });
    displayQuestion.stop();
    EndStartGuard();
    return application.exec();
}
