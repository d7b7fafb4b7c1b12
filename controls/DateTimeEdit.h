// An edit for one date and time, shown in the locale's order of day, month and year with every field
// at a fixed width and the time on the 24-hour clock ("dd.MM.yyyy HH:mm:ss" in German,
// "MM/dd/yyyy HH:mm:ss" in American English), so that every month and hour can be typed. It keeps the
// value as a TDateTime and reports a changed value when editing is done; settings store it as the
// 14 digits "yyyymmddhhnnss".
#pragma once

#include "controls/ControlTypes.h"
#include "platform/DateTime.h"

#include <QDateTimeEdit>
#include <QLocale>
#include <functional>
#include <string>

namespace rs {

enum TDateTimeEditFormat : int32_t { defDefault = 0 };

using TDateTimeEditChangeNotification = std::function<void(QWidget* Sender, TDateTime ADateTime)>;

// The display format of a locale in Qt's letters: its short date with two-digit day and month and a
// four-digit year, a blank, then "HH:mm:ss".
[[nodiscard]] QString DateTimeEditDisplayFormat(const QLocale& locale);

class TDateTimeEdit : public QDateTimeEdit
{
public:
    // The locale's format (QLocale's default locale) and the current date and time.
    explicit TDateTimeEdit(QWidget* parent = nullptr);

    [[nodiscard]] TDateTimeEditFormat Format() const { return m_format; }
    // Takes the display format from the default locale again.
    void SetFormat(TDateTimeEditFormat value);

    [[nodiscard]] TDateTime DateTime() const { return m_value; }
    // A different value is stored and shown; an equal one leaves the text alone. No event.
    void SetDateTime(TDateTime value);
    // "yyyymmddhhnnss".
    [[nodiscard]] std::string DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator() const;
    // Up to 14 digits (missing ones count as 0); a text that forms no date and time keeps the value.
    void SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(const std::string& value);

    // Raised when editing is done with a value other than the one reported or set last.
    TDateTimeEditChangeNotification OnDateTimeChange;

private:
    void EditingDone();

    TDateTimeEditFormat m_format = defDefault;
    TDateTime m_value = 0;
    TDateTime m_reportedValue = 0;
};

} // namespace rs
