#include "Classes.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QLocale>
#include <QStringList>
#include <QVariantMap>

#include <array>

namespace tavrin::students::Classes {

namespace {

const QString Table = QStringLiteral("tblClassMaster");
const QString Members = QStringLiteral("tblClassStudents");

// One kind of document that keeps a class, class semester or membership from being deleted.
// The columns are fixed names of our own schema, never values; the values are bound.
struct Dependency
{
    const char *name; // as the refusal names it
    const char *from;
    const char *classColumn;
    const char *semesterColumn;
    const char *studentColumn; // nullptr: not looked at for a single membership
};

// The order is the order of the refusals: only the first table found is reported.
constexpr std::array<Dependency, 8> Dependencies{{
    {"feesreceipt", "tblFeesReceipt t", "t.ClassID", "t.SemesterID", "t.StudentID"},
    {"DocumentManagement", "tblDocumentHistory t", "t.ClassID", "t.SemesterID", "t.StudentID"},
    {"BusJoining", "tblBusJoining t", "t.ClassID", "t.SemesterID", "t.StudentID"},
    {"FeesJoining", "tblFeesJoining t", "t.ClassID", "t.SemesterID", "t.StudentID"},
    {"Attendance", "tblAttendance t", "t.ClassID", "t.SemesterID", "t.StudentID"},
    // A mark list keeps its class in CourseID; the student is on its detail rows.
    {"MarkList", "tblMarkList t JOIN tblMarkListDetails d ON d.VchID = t.VchID", "t.CourseID", "t.SemesterID",
     "d.StudentID"},
    {"Promotion", "tblPromotion t JOIN tblPromotionDetails d ON d.VchID = t.VchID", "t.ClassID", "t.SemesterID",
     "d.StudentID"},
    // Working days belong to the class semester as a whole, never to one student.
    {"WorkingDays", "tblWorkingDays t", "t.ClassID", "t.SemesterID", nullptr},
}};

QString subjectOf(DeleteCheck type)
{
    switch (type) {
    case DeleteCheck::Class: return QStringLiteral("The Class");
    case DeleteCheck::Semester: return QStringLiteral("The Semester");
    case DeleteCheck::Student: return QStringLiteral("The Student");
    }
    return {};
}

bool looksAt(const Dependency &dependency, DeleteCheck type)
{
    return type != DeleteCheck::Student || dependency.studentColumn != nullptr;
}

// One statement for the whole check: "CASE WHEN EXISTS (...) THEN 1 WHEN ... ELSE 0 END", the
// branches in the fixed order, so the engine stops at the first table that holds a row. It
// gives the number of that table in Dependencies (from 1), or 0.
QString dependencySql(DeleteCheck type)
{
    QString sql = QStringLiteral("SELECT CASE");
    for (size_t i = 0; i < Dependencies.size(); ++i) {
        const Dependency &dependency = Dependencies[i];
        if (!looksAt(dependency, type))
            continue;
        QStringList conditions{QLatin1String(dependency.classColumn) + QStringLiteral(" = ?")};
        if (type != DeleteCheck::Class)
            conditions.append(QLatin1String(dependency.semesterColumn) + QStringLiteral(" = ?"));
        if (type == DeleteCheck::Student)
            conditions.append(QLatin1String(dependency.studentColumn) + QStringLiteral(" = ?"));
        sql += QStringLiteral(" WHEN EXISTS (SELECT 1 FROM ") + QLatin1String(dependency.from)
            + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND ")) + QStringLiteral(") THEN ")
            + QString::number(i + 1);
    }
    return sql + QStringLiteral(" ELSE 0 END");
}

QVariantList dependencyParams(DeleteCheck type, qint64 classId, qint64 semesterId, qint64 studentId)
{
    QVariantList params;
    for (const Dependency &dependency : Dependencies) {
        if (!looksAt(dependency, type))
            continue;
        params.append(classId);
        if (type != DeleteCheck::Class)
            params.append(semesterId);
        if (type == DeleteCheck::Student)
            params.append(studentId);
    }
    return params;
}

QString twoDigitYear(const QDate &date)
{
    return QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
}

// As the program shows dates, English month names whatever the desktop's locale.
QString shownDate(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy"));
}

} // namespace

DeleteRefused::DeleteRefused(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}

std::optional<ClassRecord> ReadClass(db::Connection &company, qint64 classId)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT ClassID, ClassName, CourseID, StartDate, EndDate, Deactive, VchtypeID"
                       " FROM tblClassMaster WHERE ClassID = ?"),
        {classId});
    if (rows.isEmpty())
        return std::nullopt;
    return ClassRecord{.classId = rows.integer(QStringLiteral("ClassID")),
                       .className = rows.text(QStringLiteral("ClassName")),
                       .courseId = rows.integer(QStringLiteral("CourseID")),
                       .startDate = rows.date(QStringLiteral("StartDate")),
                       .endDate = rows.date(QStringLiteral("EndDate")),
                       .deactive = rows.integer(QStringLiteral("Deactive")) != 0,
                       .vchTypeId = rows.integer(QStringLiteral("VchtypeID"))};
}

qint64 SaveClass(db::Transaction &transaction, const ClassRecord &record)
{
    db::Connection &company = transaction.connection();
    QVariantMap row{
        {QStringLiteral("ClassName"), record.className}, {QStringLiteral("CourseID"), record.courseId},
        {QStringLiteral("StartDate"), record.startDate}, {QStringLiteral("EndDate"), record.endDate},
        {QStringLiteral("VchtypeID"), record.vchTypeId}, {QStringLiteral("Deactive"), record.deactive ? 1 : 0}};
    if (record.classId != 0
        && db::updateRow(company, Table, row, db::Where().eq(QStringLiteral("ClassID"), record.classId)) > 0)
        return record.classId;
    // A class deleted from another workstation while it was being edited is written again under
    // the id it had, so what still names that id finds it.
    const qint64 id = record.classId != 0 ? record.classId : db::NextId(transaction, Table, QStringLiteral("ClassID"));
    row.insert(QStringLiteral("ClassID"), id);
    db::insertRow(company, Table, row);
    return id;
}

QString ProposedClassName(const QString &courseName, const QDate &start, const QDate &end)
{
    return courseName + QLatin1Char('(') + twoDigitYear(start) + QLatin1Char('/') + twoDigitYear(end)
        + QLatin1Char(')');
}

QString ClassDescription(const QString &courseName, const QDate &today, const QDate &start, const QDate &end)
{
    return QStringLiteral("Course ") + courseName + QStringLiteral(" Date ") + shownDate(today)
        + QStringLiteral(" ClassStartDate ") + shownDate(start) + QStringLiteral(" ClassEndDate ") + shownDate(end);
}

std::optional<QString> StudentDeleteCheck(db::Connection &company, qint64 classId, qint64 semesterId, qint64 studentId,
                                          DeleteCheck type)
{
    const qint64 found =
        company.scalar(dependencySql(type), dependencyParams(type, classId, semesterId, studentId)).toLongLong();
    if (found <= 0 || found > qint64(Dependencies.size()))
        return std::nullopt;
    const QString subject = subjectOf(type);
    return subject + QStringLiteral(" is associated with ") + QLatin1String(Dependencies[size_t(found - 1)].name)
        + QStringLiteral(". ") + subject + QStringLiteral(" can't be deleted now.");
}

bool HasMembers(db::Connection &company, qint64 classId)
{
    return company
               .scalar(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM tblClassStudents WHERE ClassID = ?)"
                                      " THEN 1 ELSE 0 END"),
                       {classId})
               .toLongLong()
        != 0;
}

void DeleteClass(db::Transaction &transaction, qint64 classId)
{
    // Members saved from another workstation between the check and the delete would belong to a
    // class that is gone: every writer of class memberships takes this lock first.
    transaction.lock(Members);
    db::Connection &company = transaction.connection();
    if (const std::optional<QString> refusal = StudentDeleteCheck(company, classId, 0, -1, DeleteCheck::Class))
        throw DeleteRefused(*refusal);
    if (HasMembers(company, classId))
        throw DeleteRefused(QString::fromLatin1(DeleteSemestersFirstText));
    company.execute(QStringLiteral("DELETE FROM tblClassMaster WHERE ClassID = ?"), {classId});
}

void DeleteClassSemester(db::Transaction &transaction, qint64 classId, qint64 semesterId)
{
    transaction.lock(Members);
    db::Connection &company = transaction.connection();
    if (const std::optional<QString> refusal = StudentDeleteCheck(company, classId, semesterId, -1,
                                                                  DeleteCheck::Semester))
        throw DeleteRefused(*refusal);
    // The subject and category-structure rows stay: a new class semester of the same class and
    // semester replaces them when it is saved.
    company.execute(QStringLiteral("DELETE FROM tblClassStudents WHERE ClassID = ? AND SemesterID = ?"),
                    {classId, semesterId});
}

} // namespace tavrin::students::Classes
