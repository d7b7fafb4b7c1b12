// The toolkit's own translation tables, switched with the interface language.
#include "platform/ToolkitTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace rs {

bool UseToolkitTranslations(const std::string& localeName)
{
    // One table at a time is installed; the one for the previous language leaves first, so that its
    // texts never win over the new language's.
    static std::unique_ptr<QTranslator> installed;
    // The language is set several times as the program starts (the system's, the start settings',
    // the window's); the same locale asked again on the same application keeps what is there
    // instead of reading its table anew and retranslating every window once more.
    static std::string lastLocale;
    static const QCoreApplication* lastApplication = nullptr;
    if (lastApplication != nullptr && lastApplication == QCoreApplication::instance() && localeName == lastLocale)
        return installed != nullptr;
    lastLocale = localeName;
    lastApplication = QCoreApplication::instance();
    // The toolkit's sizes, dates and file types (the choosers' Size, Date and Type cells) follow the
    // locale in force, which follows the interface language; English is the locale of its own texts,
    // and no name gives the system's locale back.
    if (localeName.empty())
        QLocale::setDefault(QLocale::system());
    else
        QLocale::setDefault(localeName == "en" ? QLocale(QLocale::English, QLocale::UnitedStates)
                                               : QLocale(QString::fromStdString(localeName)));
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (localeName.empty() || localeName == "en" || !QCoreApplication::instance())
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + QString::fromStdString(localeName),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

} // namespace rs
