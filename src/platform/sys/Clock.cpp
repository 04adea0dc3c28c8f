#include "Clock.h"

namespace tavrin::sys {

namespace {
QDate &pinnedDay()
{
    static QDate day;
    return day;
}
} // namespace

QDate today()
{
    const QDate &pinned = pinnedDay();
    return pinned.isValid() ? pinned : QDate::currentDate();
}

void setTodayForTests(const QDate &date)
{
    pinnedDay() = date;
}

} // namespace tavrin::sys
