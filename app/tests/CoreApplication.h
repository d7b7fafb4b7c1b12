// The one application object of a test program that runs batch mode in process: a batch run makes
// only the core one, and a widget or a graphical application's service touched by it would abort it.
#pragma once

#include <QCoreApplication>

#include <cstdlib>

namespace rs::testing {

inline void EnsureCoreApplication()
{
    static int argc = 1;
    static char name[] = "runeshift_test";
    static char* argv[] = { name, nullptr };
    static QCoreApplication application(argc, argv);
}

// What an in-process batch run starts from: the core application, settings in configFolder, English
// messages and no display, whatever the machine running the tests has.
inline void EnsureBatchTestEnvironment(const char* configFolder)
{
    EnsureCoreApplication();
    ::setenv("XDG_CONFIG_HOME", configFolder, 1);
    ::setenv("LANG", "C", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
}

} // namespace rs::testing
