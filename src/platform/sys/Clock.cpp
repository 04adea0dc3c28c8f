/*
 * Takes the date and time from one process-wide pinned moment while that is valid, and from the
 * system clock otherwise.
 */
#include "Clock.h"

namespace tavrin::sys {

namespace {
QDateTime &pinnedMoment()
{
    // A function-local static, so it is constructed before its first use, even during static
    // initialisation.
    static QDateTime moment;
    return moment;
}
} // namespace

QDateTime now()
{
    const QDateTime &pinned = pinnedMoment();
    return pinned.isValid() ? pinned : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

QTime timeOfDay()
{
    return now().time();
}

QDateTime machineNow()
{
    return QDateTime::currentDateTime();
}

void setNowForTests(const QDateTime &moment)
{
    pinnedMoment() = moment;
}

void setTodayForTests(const QDate &date)
{
    setNowForTests(date.isValid() ? QDateTime(date, QTime(12, 0)) : QDateTime());
}

} // namespace tavrin::sys
