#include "TimeZones.h"

namespace tavrin::shell {

// Placeholder: being written.
const QList<TimeZoneEntry> &TimeZoneList()
{
    static const QList<TimeZoneEntry> list{{QStringLiteral("<Not Applicable>"), 0}};
    return list;
}

} // namespace tavrin::shell
