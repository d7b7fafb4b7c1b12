// File times as local date-times, the times of one path, and the locale's date and time formats.
#include "platform/FileTimes.h"

#include "platform/HeldFolders.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace rs {

namespace {

    constexpr int64_t kNanosecondsPerSecond = 1000000000;

    TFileTimeNs toNs(const struct statx_timestamp& t)
    {
        return static_cast<TFileTimeNs>(t.tv_sec) * kNanosecondsPerSecond + t.tv_nsec;
    }

} // namespace

TDateTime FileTimeToLocal(TFileTimeNs time)
{
    if (time == 0)
        return 0;
    // Floor division, so that times before 1970 also count forward from the second before them.
    time_t seconds = static_cast<time_t>(time / kNanosecondsPerSecond);
    int64_t nanoseconds = time % kNanosecondsPerSecond;
    if (nanoseconds < 0) {
        --seconds;
        nanoseconds += kNanosecondsPerSecond;
    }
    // localtime_r applies the zone's offset in force at that instant, summer time included.
    struct tm local
    {
    };
    if (::localtime_r(&seconds, &local) == nullptr)
        return 0;
    const auto date = TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const auto clock = TryEncodeTime(
        local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), static_cast<int32_t>(nanoseconds / 1000000));
    if (!date || !clock)
        return 0;
    return ComposeDateTime(*date, *clock);
}

bool GetFileTimes(const std::string& path, TFileTimes& times)
{
    times = {};
    // The name comes from outside: it is walked by the rule of links, and what the walk ended in is
    // looked at through its descriptor.
    TFileDescriptor end;
    if (const int refused = OpenNamed(path, O_PATH, end); refused != 0) {
        errno = refused;
        return false;
    }
    struct statx info;
    if (::statx(end.Get(), "", AT_EMPTY_PATH | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_BTIME, &info) == 0) {
        times.LastWrite = toNs(info.stx_mtime);
        times.LastAccess = toNs(info.stx_atime);
        times.Creation = (info.stx_mask & STATX_BTIME) != 0 ? toNs(info.stx_btime) : 0;
        return true;
    }
    if (errno != ENOSYS)
        return false;
    struct stat plain;
    if (::fstat(end.Get(), &plain) != 0)
        return false;
    times.LastWrite = static_cast<TFileTimeNs>(plain.st_mtim.tv_sec) * kNanosecondsPerSecond + plain.st_mtim.tv_nsec;
    times.LastAccess = static_cast<TFileTimeNs>(plain.st_atim.tv_sec) * kNanosecondsPerSecond + plain.st_atim.tv_nsec;
    return true;
}

std::string QtPatternToDateFormat(const std::string& pattern)
{
    const QString text = QString::fromStdString(pattern);
    QString result;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u'\'') {
            // Quoted text (and '' for a quote) passes unchanged; both pattern languages read it alike.
            const qsizetype end = text.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? text.size() : end + 1;
            result += text.mid(i, stop - i);
            i = stop;
            continue;
        }
        qsizetype run = 1;
        while (i + run < text.size() && text[i + run] == c)
            ++run;
        switch (c.unicode()) {
        case u'M':
            result += QString(run, u'm');
            break;
        case u'm':
            result += QString(run, u'n');
            break;
        case u'H':
            result += QString(run, u'h');
            break;
        case u'A':
        case u'a':
            // "AP", "ap", "A" and "a" all mark the half of the day.
            result += QStringLiteral("am/pm");
            if (i + run < text.size() && (text[i + run] == u'P' || text[i + run] == u'p'))
                ++run;
            break;
        case u't':
            // The program shows no time zones; a blank in front of the zone goes with it.
            if (result.endsWith(u' '))
                result.chop(1);
            break;
        default:
            result += text.mid(i, run);
            break;
        }
        i += run;
    }
    return result.toStdString();
}

std::string LocaleShortDateFormat()
{
    return QtPatternToDateFormat(QLocale::system().dateFormat(QLocale::ShortFormat).toStdString());
}

std::string LocaleLongTimeFormat()
{
    return QtPatternToDateFormat(QLocale::system().timeFormat(QLocale::LongFormat).toStdString());
}

} // namespace rs
