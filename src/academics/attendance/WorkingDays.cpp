#include "WorkingDays.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/helpers/Money.h"

#include <QVariantMap>

#include <algorithm>

namespace tavrin::academics::WorkingDays {

namespace {

const QString Table = QStringLiteral("tblWorkingDays");

// Half days are recorded; two places keep any fraction a clerk types.
constexpr int DayDecimals = 2;

// A class or semester removed since the row was stored still shows as something the user can
// recognise and keep, rather than as a blank row the save would drop.
QString nameOrId(const db::Recordset &rows, int r, const char *nameColumn, const char *idColumn)
{
    const QVariant name = rows.value(r, QString::fromLatin1(nameColumn));
    if (!name.isNull())
        return name.toString();
    return QString::number(rows.value(r, QString::fromLatin1(idColumn)).toLongLong());
}

ClassSemester classSemesterOf(const db::Recordset &rows, int r)
{
    return {rows.value(r, QStringLiteral("ClassID")).toLongLong(),
            rows.value(r, QStringLiteral("SemesterID")).toLongLong(), nameOrId(rows, r, "ClassName", "ClassID"),
            nameOrId(rows, r, "Semester", "SemesterID")};
}

// The order is taken here rather than from SQL, so both engines give the same one whatever
// their collations.
bool byName(const ClassSemester &a, const ClassSemester &b)
{
    if (const int c = a.className.compare(b.className, Qt::CaseInsensitive); c != 0)
        return c < 0;
    if (const int c = a.semester.compare(b.semester, Qt::CaseInsensitive); c != 0)
        return c < 0;
    if (a.classId != b.classId)
        return a.classId < b.classId;
    return a.semesterId < b.semesterId;
}

bool sameClassSemester(qint64 classId, qint64 semesterId, const ClassSemester &other)
{
    return other.classId == classId && other.semesterId == semesterId;
}

} // namespace

QDate FirstOfMonth(const QDate &date)
{
    return date.isValid() ? QDate(date.year(), date.month(), 1) : QDate();
}

QList<ClassSemester> ClassSemesters(db::Connection &company, const QDate &month, qint64 voucherId)
{
    const QDate first = FirstOfMonth(month);
    const db::Recordset running = company.query(
        QStringLiteral("SELECT DISTINCT c.ClassID, c.ClassName, cs.SemesterID, s.Semester "
                       "FROM tblClassMaster c INNER JOIN tblClassStudents cs ON cs.ClassID = c.ClassID "
                       "INNER JOIN tblSemester s ON s.SemesterID = cs.SemesterID "
                       "WHERE ? BETWEEN c.StartDate AND c.EndDate"),
        {db::dateOrNull(first)});
    QList<ClassSemester> list;
    list.reserve(running.recordCount());
    for (int r = 0; r < running.recordCount(); ++r)
        list.append(classSemesterOf(running, r));

    if (voucherId > 0) {
        // A class whose dates were moved since the voucher was saved no longer runs on the
        // month's first day; its stored figure must still be shown, or the next save drops it.
        const db::Recordset stored = company.query(
            QStringLiteral("SELECT DISTINCT w.ClassID, c.ClassName, w.SemesterID, s.Semester "
                           "FROM tblWorkingDays w LEFT JOIN tblClassMaster c ON c.ClassID = w.ClassID "
                           "LEFT JOIN tblSemester s ON s.SemesterID = w.SemesterID "
                           "WHERE w.id = ? AND w.Date = ?"),
            {voucherId, db::dateOrNull(first)});
        for (int r = 0; r < stored.recordCount(); ++r) {
            const ClassSemester held = classSemesterOf(stored, r);
            const bool shown = std::any_of(list.cbegin(), list.cend(), [&](const ClassSemester &other) {
                return sameClassSemester(held.classId, held.semesterId, other);
            });
            if (!shown)
                list.append(held);
        }
    }
    std::stable_sort(list.begin(), list.end(), byName);
    return list;
}

qint64 ProposedNumber(db::Connection &company, qint64 vchTypeId)
{
    const QVariant largest = company.scalar(QStringLiteral("SELECT MAX(VchNo) FROM tblWorkingDays WHERE VchtypeID = ?"),
                                            {vchTypeId});
    return largest.isNull() ? 1 : largest.toLongLong() + 1;
}

std::optional<Entry> ReadWorkingDays(db::Connection &company, qint64 id)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT VchNo, VchDate, Date, id, ClassID, SemesterID, CCID, SLNO, WorkingDays, VchtypeID "
                       "FROM tblWorkingDays WHERE id = ? ORDER BY SLNO, ClassID, SemesterID"),
        {id});
    if (rows.isEmpty())
        return std::nullopt;
    Entry entry;
    entry.id = rows.integer(QStringLiteral("id"));
    entry.vchNo = rows.integer(QStringLiteral("VchNo"));
    entry.vchDate = rows.date(QStringLiteral("VchDate"));
    entry.month = rows.date(QStringLiteral("Date"));
    entry.ccId = rows.integer(QStringLiteral("CCID"));
    entry.vchTypeId = rows.integer(QStringLiteral("VchtypeID"));
    entry.rows.reserve(rows.recordCount());
    for (int r = 0; r < rows.recordCount(); ++r)
        entry.rows.append({rows.value(r, QStringLiteral("ClassID")).toLongLong(),
                           rows.value(r, QStringLiteral("SemesterID")).toLongLong(),
                           rows.value(r, QStringLiteral("SLNO")).toInt(),
                           shell::roundAmount(rows.value(r, QStringLiteral("WorkingDays")).toDouble(), DayDecimals)});
    return entry;
}

qint64 SaveWorkingDays(db::Transaction &transaction, const Entry &entry)
{
    db::Connection &company = transaction.connection();
    qint64 id = entry.id;
    if (id > 0) {
        // Another workstation's new voucher must not take this id between the delete and the
        // inserts, nor another edit of this voucher interleave its rows with these.
        transaction.lock(Table);
        company.execute(QStringLiteral("DELETE FROM tblWorkingDays WHERE id = ?"), {id});
    } else {
        id = db::NextId(transaction, Table, QStringLiteral("id"));
    }
    const QDate first = FirstOfMonth(entry.month);
    for (const Row &row : entry.rows) {
        if (row.classId <= 0 || row.semesterId <= 0)
            continue;
        db::insertRow(company, Table,
                      {{QStringLiteral("VchNo"), entry.vchNo},
                       {QStringLiteral("VchDate"), db::dateOrNull(entry.vchDate)},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("ClassID"), row.classId},
                       {QStringLiteral("SemesterID"), row.semesterId},
                       {QStringLiteral("Date"), db::dateOrNull(first)},
                       {QStringLiteral("SLNO"), row.slNo},
                       {QStringLiteral("WorkingDays"), shell::roundAmount(row.workingDays, DayDecimals)},
                       {QStringLiteral("CCID"), db::idOrNull(entry.ccId)},
                       {QStringLiteral("VchtypeID"), entry.vchTypeId}});
    }
    return id;
}

bool DeleteWorkingDays(db::Transaction &transaction, qint64 id)
{
    transaction.lock(Table);
    return transaction.connection().execute(QStringLiteral("DELETE FROM tblWorkingDays WHERE id = ?"), {id}) > 0;
}

std::optional<Recorded> RecordedElsewhere(db::Connection &company, const Entry &entry)
{
    const QDate first = FirstOfMonth(entry.month);
    const db::Recordset held = company.query(
        QStringLiteral("SELECT w.id, w.ClassID, c.ClassName, w.SemesterID, s.Semester "
                       "FROM tblWorkingDays w LEFT JOIN tblClassMaster c ON c.ClassID = w.ClassID "
                       "LEFT JOIN tblSemester s ON s.SemesterID = w.SemesterID "
                       "WHERE w.Date = ? AND w.id <> ?"),
        {db::dateOrNull(first), entry.id});
    for (const Row &row : entry.rows) {
        for (int r = 0; r < held.recordCount(); ++r) {
            const ClassSemester other = classSemesterOf(held, r);
            if (sameClassSemester(row.classId, row.semesterId, other))
                return Recorded{other, first, held.value(r, QStringLiteral("id")).toLongLong()};
        }
    }
    return std::nullopt;
}

} // namespace tavrin::academics::WorkingDays
