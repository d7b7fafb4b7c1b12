// The program's start: the application object, the main window with its program object, and the
// event loop. A batch run ("-batch" or "-cl") builds no visible window and needs no display.
#include "app/KVLSplashScreen.h"
#include "app/KVTProgObj.h"
#include "app/ProgramIdentity.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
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

} // namespace

int main(int argc, char** argv)
{
    // A batch run never connects to a display, whether or not one is there; the platform is chosen
    // before the application exists, and a platform the user set stays.
    if (HasBatchSwitch(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(rs::kRuneshiftProgName));

    // FIXME: a plain stand-in until the main window with the file list and the panels exists; it
    // owns the program object and starts it once built, as the main window will.
    QMainWindow window;
    window.setObjectName(QStringLiteral("prog"));
    window.setMinimumSize(900, 300);
    window.resize(1212, 674);
    auto* program = new rs::TKVTProgObj(&window);
    program->setObjectName(QStringLiteral("SP"));
    rs::ApplyProgramIdentity(*program);

    if (!program->StartProgram()) {
        if (program->BatchMode) {
            // FIXME: the batch run converts what the command line names once batch mode exists.
            std::fputs("runeshift: batch mode (-batch, -cl) is not available in this build yet; nothing was "
                       "converted.\n",
                stderr);
            return 2;
        }
        return 0;
    }
    if (program->ShowMainForm()) {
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
