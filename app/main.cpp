// The program's start: the application object, the main window with its program object, and the
// event loop. A batch run ("-batch" or "-cl") builds no visible window, needs no display and ends
// with its exit code without entering the event loop.
#include "app/KVLSplashScreen.h"
#include "app/ProgramIdentity.h"
#include "app/u_prog.h"

#include <QApplication>
#include <QScreen>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

bool HasBatchSwitch(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-batch") == 0 || std::strcmp(argv[i], "-cl") == 0)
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
// it exists, so that any program it starts meets the user's own environment. The platform without a
// window system and without fonts comes first: nothing in a batch run is drawn, and reading the
// system's fonts is much of what an offscreen start costs; where it is not installed the offscreen
// one is taken. Without the desktop's event loop library the run waits on the plain loop, which is
// all it needs. A value the user set stays as it is.
class TBatchEnvironment
{
public:
    explicit TBatchEnvironment(bool batch)
    {
        if (!batch)
            return;
        m_platform = Choose("QT_QPA_PLATFORM", "minimal;offscreen");
        m_glib = Choose("QT_NO_GLIB", "1");
    }
    void Restore() const
    {
        m_platform.Restore();
        m_glib.Restore();
    }

private:
    struct TVariable
    {
        const char* Name = nullptr;
        bool WasSet = false;
        QByteArray Value;
        void Restore() const
        {
            if (!Name)
                return;
            if (WasSet)
                qputenv(Name, Value);
            else
                qunsetenv(Name);
        }
    };
    // The variable set to value unless it holds something already; what to restore, or nothing.
    static TVariable Choose(const char* name, const char* value)
    {
        if (!qEnvironmentVariableIsEmpty(name))
            return {};
        TVariable variable { name, qEnvironmentVariableIsSet(name), qgetenv(name) };
        qputenv(name, value);
        return variable;
    }

    TVariable m_platform;
    TVariable m_glib;
};

} // namespace

int main(int argc, char** argv)
{
    // A file-size limit must fail the one write that passes it (EFBIG, the file gets its write
    // error) instead of killing the run with its temporary files left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // A batch run never connects to a display, whether or not one is there; the platform is chosen
    // before the application exists, and a platform the user set stays.
    const bool batch = HasBatchSwitch(argc, argv);
    const TBatchEnvironment environment(batch);
    if (batch)
        qInstallMessageHandler(BatchMessageHandler);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(rs::kRuneshiftProgName));
    environment.Restore();

    rs::Tprog window;
    if (!window.FormCreate()) {
        if (window.SP->BatchMode)
            return window.SP->BatchExitCode;
        return 0;
    }
    if (window.SP->ShowMainForm()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            window.move(screen->availableGeometry().center() - window.rect().center());
        window.show();
        // The splash stays above the window that appears after it, also where no window manager
        // keeps it on top.
        if (rs::TSplashScreen* splash = rs::CurrentSplashScreen())
            splash->raise();
    }
    return application.exec();
}
