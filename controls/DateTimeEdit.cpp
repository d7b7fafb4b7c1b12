// The date-time edit.
#include "controls/DateTimeEdit.h"

#include "foundation/KVLBasicConversions.h"

#include <QSignalBlocker>

namespace rs {
namespace {

    QDateTime ToQDateTime(TDateTime value)
    {
        const TDateTimeParts parts = DecodeDateTime(value);
        return QDateTime(QDate(parts.Year, parts.Month, parts.Day), QTime(parts.Hour, parts.Minute, parts.Second));
    }

    TDateTime FromQDateTime(const QDateTime& value)
    {
        const QDate date = value.date();
        const QTime time = value.time();
        const auto day = TryEncodeDate(date.year(), date.month(), date.day());
        const auto clock = TryEncodeTime(time.hour(), time.minute(), time.second(), 0);
        return day && clock ? ComposeDateTime(*day, *clock) : 0;
    }

    // A run of one field letter in the locale's short date at its fixed width; a weekday ("ddd") has
    // none and is left out.
    QString FixedField(QChar letter, qsizetype length)
    {
        if (letter == u'd')
            return length <= 2 ? QStringLiteral("dd") : QString();
        if (letter == u'M')
            return QStringLiteral("MM");
        return QStringLiteral("yyyy");
    }

} // namespace

QString DateTimeEditDisplayFormat(const QLocale& locale)
{
    // Names would make the field widths vary: a month name becomes its number.
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    QString date;
    QString pendingSeparator;
    for (qsizetype i = 0; i < shortDate.size();) {
        const QChar c = shortDate[i];
        if (c == u'd' || c == u'M' || c == u'y') {
            qsizetype end = i;
            while (end < shortDate.size() && shortDate[end] == c)
                ++end;
            const QString field = FixedField(c, end - i);
            if (!field.isEmpty()) {
                date += (date.isEmpty() ? QString() : pendingSeparator) + field;
                pendingSeparator.clear();
            }
            i = end;
        } else if (c == u'\'') {
            // Quoted literals (Korean or Chinese unit words) are kept as they stand.
            const qsizetype close = shortDate.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? shortDate.size() : close + 1;
            pendingSeparator += shortDate.mid(i, end - i);
            i = end;
        } else {
            pendingSeparator += c;
            ++i;
        }
    }
    if (date.count(u'd') == 0 || date.count(u'M') == 0 || date.count(u'y') == 0)
        date = QStringLiteral("dd.MM.yyyy");
    return date + QStringLiteral(" HH:mm:ss");
}

TDateTimeEdit::TDateTimeEdit(QWidget* parent)
    : QDateTimeEdit(parent)
{
    setCalendarPopup(false);
    SetFormat(defDefault);
    const auto now = QDateTime::currentDateTime();
    SetDateTime(
        FromQDateTime(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()))));
    // A typed value is taken at once, without an event; finishing the edit reports a change.
    connect(this, &QDateTimeEdit::dateTimeChanged, this,
        [this](const QDateTime& value) { m_value = FromQDateTime(value); });
    connect(this, &QDateTimeEdit::editingFinished, this, [this] { EditingDone(); });
}

void TDateTimeEdit::SetFormat(TDateTimeEditFormat value)
{
    m_format = value;
    setDisplayFormat(DateTimeEditDisplayFormat(QLocale()));
}

void TDateTimeEdit::SetDateTime(TDateTime value)
{
    // A value that is not a number counts as different from every other.
    if (value == m_value)
        return;
    m_value = value;
    m_reportedValue = value;
    const QSignalBlocker blocker(this);
    setDateTime(ToQDateTime(value));
}

std::string TDateTimeEdit::DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator() const
{
    return DateTimeToCompactStr(m_value);
}

void TDateTimeEdit::SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(const std::string& value)
{
    SetDateTime(CompactStrToDateTime(value, m_value));
}

void TDateTimeEdit::EditingDone()
{
    if (m_value == m_reportedValue)
        return;
    m_reportedValue = m_value;
    if (OnDateTimeChange)
        OnDateTimeChange(this, m_value);
}

} // namespace rs
