// The one application object of a test program that runs batch mode in process: a batch run makes
// only the core one, and a widget or a graphical application's service touched by it would abort it.
#pragma once

#include <QCoreApplication>

namespace rs::testing {

inline void EnsureCoreApplication()
{
    static int argc = 1;
    static char name[] = "runeshift_test";
    static char* argv[] = { name, nullptr };
    static QCoreApplication application(argc, argv);
}

} // namespace rs::testing
