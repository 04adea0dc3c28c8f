#include "Attendance.h"

namespace tavrin::academics::Attendance {

QList<shell::PickEntry> ClassesOn(db::Connection &, const QDate &, Classes)
{
    return {};
}

QList<shell::PickEntry> SemestersOf(db::Connection &, qint64, const QDate &)
{
    return {};
}

QList<RegisterRow> Register(db::Connection &, qint64, qint64, const QDate &)
{
    return {};
}

qint64 ProposedNumber(db::Connection &, qint64)
{
    return 1;
}

std::optional<StoredHead> ReadHead(db::Connection &, qint64)
{
    return std::nullopt;
}

qint64 SaveAttendance(db::Transaction &, const Entry &)
{
    return 0;
}

int DeleteAttendance(db::Transaction &, qint64)
{
    return 0;
}

} // namespace tavrin::academics::Attendance
