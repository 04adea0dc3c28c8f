#include "TimeTable.h"

#include <stdexcept>

namespace tavrin::academics::TimeTable {

namespace {

[[noreturn]] void notYet()
{
    throw std::logic_error("The timetables are not built yet.");
}

} // namespace

QList<shell::PickEntry> ClassList(db::Connection &) { notYet(); }
QList<ClassSubject> ReadClassSubjects(db::Connection &, const QList<qint64> &) { notYet(); }
Generation Generate(const QList<ChosenClass> &, const QList<ClassSubject> &, int, int) { notYet(); }
QString CellText(const QString &, const QString &) { notYet(); }
std::optional<Stored> ReadTimeTable(db::Connection &, qint64, qint64) { notYet(); }
qint64 SaveTimeTable(db::Transaction &, const Stored &) { notYet(); }
void DeleteTimeTable(db::Transaction &, qint64, qint64) { notYet(); }

} // namespace tavrin::academics::TimeTable
