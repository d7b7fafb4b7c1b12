// The locale's number separators; see FormatSettings.h.
#include "platform/FormatSettings.h"

#include <QLocale>
#include <mutex>

namespace rs {

namespace {

    // Both the reader and the setter take this one lock, so a copy is never made while a
    // replacement is half written.
    std::mutex settingsMutex;

    TFormatSettings& StoredSettings()
    {
        // Read from the system locale once, on the first call; an empty decimal point falls back
        // to ".", while the group separator is kept even when empty.
        static TFormatSettings settings = [] {
            const QLocale locale = QLocale::system();
            const QString decimal = locale.decimalPoint();
            return TFormatSettings { decimal.isEmpty() ? std::string(1, '.') : decimal.toStdString(),
                locale.groupSeparator().toStdString() };
        }();
        return settings;
    }

} // namespace

TFormatSettings DefaultFormatSettings()
{
    std::lock_guard lock(settingsMutex);
    // Returned by value, so the copy is made while the lock is held.
    return StoredSettings();
}

void SetDefaultFormatSettings(const TFormatSettings& settings)
{
    std::lock_guard lock(settingsMutex);
    StoredSettings() = settings;
}

} // namespace rs
