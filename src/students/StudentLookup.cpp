/*
 * Turns the content of an admission-number box into one student together with one class
 * membership. The search joins student, membership, class and semester, narrows them by id or by
 * number, sorts the latest membership to the top and reads that single row. Typed text is first
 * brought to the stored form of an admission number, so the comparison in SQL is between like
 * forms.
 */
#include "StudentLookup.h"

#include "Admissions.h"
#include "StudentNames.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <QRegularExpression>

namespace tavrin::students::StudentLookup {

QString TypedAdmissionNo(const QString &typed)
{
    // Matches optional blanks, a sign, digits and a decimal part, and ignores what follows:
    // "12.5x" gives "12.5". A text such as ".5" has no digit before the point and becomes "0".
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*[-+]?\\d+(\\.\\d+)?"));
    const QRegularExpressionMatch number = leadingNumber.match(typed);
    return Admissions::StoredAdmissionNo(number.hasMatch() ? number.captured() : QStringLiteral("0"));
}

std::optional<FoundStudent> FindStudent(db::Connection &company, const StudentSearch &search)
{
    // This comes before the id is looked at, so a blank box finds nobody even when studentId is
    // set, and blank text is never searched as number "0".
    if (search.admissionNo.trimmed().isEmpty())
        return std::nullopt;

    QString sql = QStringLiteral(
        "SELECT s.StudentID, s.AdmissionNo, s.StudentName, s.MiddleName, s.LastName, s.LedgerID, s.Address, "
        "m.ClassID, "
        "k.ClassName, COALESCE(k.Division, '') AS Division, m.SemesterID, t.Semester "
        "FROM tblStudent s INNER JOIN tblClassStudents m ON m.StudentID = s.StudentID "
        "INNER JOIN tblClassMaster k ON k.ClassID = m.ClassID "
        "INNER JOIN tblSemester t ON t.SemesterID = m.SemesterID WHERE ");
    QVariantList params;
    if (search.currentOnly)
        sql += QStringLiteral("COALESCE(s.StudentTransferred, 0) = 0 AND COALESCE(s.Deactive, 0) = 0 AND ");
    // A known id takes precedence and the typed number is then not compared. The student must also
    // be a member of classId, or nothing is found.
    if (search.studentId > 0) {
        sql += QStringLiteral("m.ClassID = ? AND m.StudentID = ?");
        params << search.classId << search.studentId;
    } else {
        sql += QStringLiteral("s.AdmissionNo = ?");
        params << TypedAdmissionNo(search.admissionNo);
    }
    // The latest membership: a class or semester without a start date counts as the earliest.
    const QString classStart = QStringLiteral("CASE WHEN k.StartDate IS NULL THEN 1 ELSE 0 END, k.StartDate DESC, ");
    const QString semesterStart = QStringLiteral(
        "CASE WHEN m.SemStartDate IS NULL THEN 1 ELSE 0 END, m.SemStartDate DESC, ");
    // Say class A started in 2023 and its semester in June 2024, class B in 2024 and its semester
    // in January 2024: ByClassStart returns B, BySemesterStart returns A. The descending ids
    // settle equal dates, so the one row kept is always the same.
    sql += QStringLiteral(" ORDER BY ")
        + (search.order == StudentSearch::Order::ByClassStart ? classStart + semesterStart : semesterStart)
        + QStringLiteral("m.ClassID DESC, m.SemesterID DESC, s.StudentID DESC") + company.dialect().limit(1);

    const db::Recordset rows = company.query(sql, params);
    if (rows.isEmpty())
        return std::nullopt;

    QString address = rows.text(QStringLiteral("Address"));
    // The pair goes first: replaced singly, its two characters would turn one line break into two
    // commas.
    address.replace(QStringLiteral("\r\n"), QStringLiteral(","));
    address.replace(QLatin1Char('\n'), QLatin1Char(','));
    address.replace(QLatin1Char('\r'), QLatin1Char(','));
    return FoundStudent{.studentId = rows.integer(QStringLiteral("StudentID")),
                        .admissionNo = rows.text(QStringLiteral("AdmissionNo")),
                        .studentName = search.name == StudentSearch::Name::FullName
                            ? StudentFullName(rows, 0)
                            : rows.text(QStringLiteral("StudentName")),
                        .ledgerId = rows.integer(QStringLiteral("LedgerID")),
                        .address = address,
                        .classId = rows.integer(QStringLiteral("ClassID")),
                        .className = rows.text(QStringLiteral("ClassName")),
                        .division = rows.text(QStringLiteral("Division")),
                        .semesterId = rows.integer(QStringLiteral("SemesterID")),
                        .semester = rows.text(QStringLiteral("Semester"))};
}

} // namespace tavrin::students::StudentLookup
