#pragma once

#include <QList>
#include <QString>

namespace tavrin::shell {

struct TimeZoneEntry
{
    QString text;
    // Minutes east of UTC, what TIMEZONE.ini keeps.
    int offsetMinutes = 0;
};

// The forty entries of the time-zone list, "<Not Applicable>" first.
const QList<TimeZoneEntry> &TimeZoneList();

} // namespace tavrin::shell
