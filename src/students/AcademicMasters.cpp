/*
 * Reads pick lists, distinct used values and single records from four master tables, and writes
 * edited records back to them. The reading functions query the connection directly and turn
 * database nulls into plain defaults before a record leaves here. The save functions turn a record
 * into a map of columns without its id and hand it to saveRow, which decides between update and
 * insert. Each of them also passes a rule for numbering a new row, and universities use a rule of
 * their own. Everything a save does runs on the connection of the caller's transaction, and
 * nothing here commits it.
 */
#include "AcademicMasters.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QVariantMap>

#include <algorithm>
#include <functional>

namespace tavrin::students::AcademicMasters {

namespace {

// These names serve the saves: numbering, update and insert of one master all take the same
// constant. The SELECT statements below spell the table names out, so a renamed table must be
// changed there too.
const QString CourseCategories = QStringLiteral("tblCourseCategory");
const QString Departments = QStringLiteral("tblDepartment");
const QString Subjects = QStringLiteral("tblSubject");
const QString Universities = QStringLiteral("tblUniversity");

// Reads row 0 without looking whether it exists, so the Read functions return early on an empty
// result before they call this.
QString textOf(const db::Recordset &rows, const QString &column)
{
    const QVariant value = rows.value(0, column);
    return value.isNull() ? QString() : value.toString();
}

// Gathers one column over the whole result in the order the query gave. Nulls are dropped rather
// than turned into empty entries, so the list can be shorter than the result.
QStringList textsOf(const db::Recordset &rows, const QString &column)
{
    QStringList texts;
    for (int row = 0; row < rows.recordCount(); ++row) {
        const QVariant value = rows.value(row, column);
        if (!value.isNull())
            texts.append(value.toString());
    }
    return texts;
}

using NewId = std::function<qint64(db::Transaction &)>;

// Gives the usual numbering rule as a function instead of a number, so that no id is looked up
// unless saveRow really needs a new one.
NewId highestPlusOne(const QString &table, const QString &idColumn)
{
    // The names are captured by value because the function outlives this call; references to the
    // parameters could dangle by the time saveRow runs it.
    return [table, idColumn](db::Transaction &transaction) { return db::NextId(transaction, table, idColumn); };
}

// An edit updates its row; a row that another workstation deleted meanwhile is written again
// under the id it had, so the edit is not lost.
qint64 saveRow(db::Transaction &transaction, const QString &table, const QString &idColumn, QVariantMap row, qint64 id,
               const NewId &newId)
{
    // Taken from the transaction, so that the update, the numbering and the insert see each
    // other's work and stand or fall together.
    db::Connection &company = transaction.connection();
    // The id is only in the condition here, not among the written columns. A count of 0 means that
    // no row was updated, and the code falls through to the insert with the id unchanged.
    if (id != 0 && db::updateRow(company, table, row, db::Where().eq(idColumn, id)) > 0)
        return id;
    // Id 0 marks a new entry. An edited record whose row has gone skips this: with id 7 it is
    // inserted again as 7, and rows that refer to 7 still find it.
    if (id == 0)
        id = newId(transaction);
    // The map was passed by value, so adding the id changes this copy and not the caller's.
    row.insert(idColumn, id);
    db::insertRow(company, table, row);
    return id;
}

} // namespace

// Two categories may share a name; the id as second sort key keeps their order the same from one
// call to the next.
QList<shell::PickEntry> CourseCategoryList(db::Connection &company)
{
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT CourseCategoryID, CourseCategoryName FROM tblCourseCategory ORDER BY "
                                     "CourseCategoryName, CourseCategoryID")));
}

QList<shell::PickEntry> SubjectCodeList(db::Connection &company)
{
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT SubjectID, SubjectCode FROM tblSubject ORDER BY SubjectCode, SubjectID")));
}

QList<shell::PickEntry> UniversityList(db::Connection &company)
{
    return shell::PickEntries(company.query(QStringLiteral(
        "SELECT UniversityID, UniversityName FROM tblUniversity ORDER BY UniversityName, UniversityID")));
}

// The sorting is done by the database on the column itself, before the values become text. Sorting
// the finished strings instead would put "10" before "9".
QStringList SubjectPriorities(db::Connection &company)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT DISTINCT SubjectPriority FROM tblSubject WHERE SubjectPriority IS NOT NULL "
                       "ORDER BY SubjectPriority"));
    return textsOf(rows, QStringLiteral("SubjectPriority"));
}

QStringList UniversityLocations(db::Connection &company)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT DISTINCT Location FROM tblUniversity WHERE Location IS NOT NULL ORDER BY Location"));
    return textsOf(rows, QStringLiteral("Location"));
}

// The id in the returned record is the one asked for, as the query does not select it again. An
// empty optional means there is no such row, which differs from a row whose texts are all empty.
std::optional<CourseCategoryRecord> ReadCourseCategory(db::Connection &company, qint64 id)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT CourseCategoryName, Remarks FROM tblCourseCategory WHERE CourseCategoryID = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    return CourseCategoryRecord{id, textOf(rows, QStringLiteral("CourseCategoryName")),
                                textOf(rows, QStringLiteral("Remarks"))};
}

std::optional<DepartmentRecord> ReadDepartment(db::Connection &company, qint64 id)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT DepartmentName, HeadOfDept, Location FROM tblDepartment WHERE DepartmentID = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    return DepartmentRecord{id, textOf(rows, QStringLiteral("DepartmentName")),
                            textOf(rows, QStringLiteral("HeadOfDept")), textOf(rows, QStringLiteral("Location"))};
}

std::optional<SubjectRecord> ReadSubject(db::Connection &company, qint64 id)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT SubjectName, SubjectCode, SubjectPriority FROM tblSubject WHERE SubjectID = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    // A null priority converts to 0, the same value a new SubjectRecord starts with.
    return SubjectRecord{id, textOf(rows, QStringLiteral("SubjectName")), textOf(rows, QStringLiteral("SubjectCode")),
                         rows.value(0, QStringLiteral("SubjectPriority")).toLongLong()};
}

std::optional<UniversityRecord> ReadUniversity(db::Connection &company, qint64 id)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT UniversityName, Location, Remarks, Active FROM tblUniversity WHERE UniversityID = ?"),
        {id});
    if (rows.isEmpty())
        return std::nullopt;
    // Any number other than 0 counts as active. A null converts to 0 and so reads as not active,
    // although a new UniversityRecord starts out active.
    return UniversityRecord{id, textOf(rows, QStringLiteral("UniversityName")),
                            textOf(rows, QStringLiteral("Location")), textOf(rows, QStringLiteral("Remarks")),
                            rows.value(0, QStringLiteral("Active")).toLongLong() != 0};
}

// The map leaves the id out on purpose: saveRow puts it in the condition of an update and adds it
// to the columns of an insert.
qint64 SaveCourseCategory(db::Transaction &transaction, const CourseCategoryRecord &record)
{
    const QVariantMap row{{QStringLiteral("CourseCategoryName"), record.name},
                          {QStringLiteral("Remarks"), record.remarks}};
    return saveRow(transaction, CourseCategories, QStringLiteral("CourseCategoryID"), row, record.id,
                   highestPlusOne(CourseCategories, QStringLiteral("CourseCategoryID")));
}

qint64 SaveDepartment(db::Transaction &transaction, const DepartmentRecord &record)
{
    const QVariantMap row{{QStringLiteral("DepartmentName"), record.name},
                          {QStringLiteral("HeadOfDept"), record.headOfDept},
                          {QStringLiteral("Location"), record.location}};
    return saveRow(transaction, Departments, QStringLiteral("DepartmentID"), row, record.id,
                   highestPlusOne(Departments, QStringLiteral("DepartmentID")));
}

qint64 SaveSubject(db::Transaction &transaction, const SubjectRecord &record)
{
    const QVariantMap row{{QStringLiteral("SubjectName"), record.name},
                          {QStringLiteral("SubjectCode"), record.code},
                          {QStringLiteral("SubjectPriority"), record.priority}};
    return saveRow(transaction, Subjects, QStringLiteral("SubjectID"), row, record.id,
                   highestPlusOne(Subjects, QStringLiteral("SubjectID")));
}

// Works like the other saves except for the numbering rule, which has to keep new ids out of the
// reserved range.
qint64 SaveUniversity(db::Transaction &transaction, const UniversityRecord &record)
{
    const QVariantMap row{{QStringLiteral("UniversityName"), record.name},
                          {QStringLiteral("Location"), record.location},
                          {QStringLiteral("Remarks"), record.remarks},
                          {QStringLiteral("Active"), record.active ? 1 : 0}};
    // A new university never takes an id of the reserved range, however few are used.
    const NewId aboveTheReserved = [](db::Transaction &t) {
        // The filter makes NextId look at ids above 20 only. With 34 as the highest of them the
        // new id is 35; with none used yet, std::max lifts the result to 21.
        const QString id = QStringLiteral("UniversityID");
        return std::max(db::NextId(t, Universities, id, db::Where().gt(id, FirstOwnUniversityId - 1)),
                        FirstOwnUniversityId);
    };
    return saveRow(transaction, Universities, QStringLiteral("UniversityID"), row, record.id, aboveTheReserved);
}

// Cuts off the longest leading piece that looks like a whole number and converts that. " 12th" is
// trimmed, the scan stops at "t", and "12" gives 12; "-4b" gives -4.
qint64 PriorityOf(const QString &typedText)
{
    const QString text = typedText.trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
        ++end;
    // Compares with the plain digits 0 to 9, so digits of other scripts end the number.
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    // toLongLong gives 0 when it fails, which covers an empty piece, a sign standing alone and a
    // number too large for 64 bits.
    return text.left(end).toLongLong();
}

} // namespace tavrin::students::AcademicMasters
