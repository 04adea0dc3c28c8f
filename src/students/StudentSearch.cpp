/*
 * Turns the criteria that are switched on into one SQL statement with bound values, runs it and
 * returns the students, and also reads the lists that criteria offer to choose from.
 * SearchStatement collects conditions and values side by side, lets the course or class criterion
 * decide the joins and the source of class and division, and puts the text together at the end.
 * FindStudents runs that statement and reads its columns by position. The placeholders are bare
 * question marks, so values must be appended in the order their marks have in the finished text.
 * Nothing is kept between calls.
 */
#include "StudentSearch.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"

namespace tavrin::students::StudentSearch {

namespace {

// The text criteria in the order their conditions are written; nationality comes after the
// course or class.
struct TextCriterion
{
    // The bare column name of tblStudent; addContains puts the table alias in front and lets
    // sqlName write it for the engine.
    const char *column;
    // A pointer to the member of Criteria, so that one loop can test and read all these criteria
    // alike.
    std::optional<QString> Criteria::*value;
};

// A row's place here fixes the place of its condition and of its bound value alike, so rows can be
// moved or added without touching the loop in SearchStatement.
const TextCriterion LeadingTexts[] = {
    {"AdmissionNo", &Criteria::admissionNo},
    {"StudentName", &Criteria::studentName},
    {"Address", &Criteria::address},
    {"PhoneNo", &Criteria::phoneNo},
    {"Location", &Criteria::area},
    {"ReservationClass", &Criteria::reservationClass},
    {"Cast", &Criteria::cast},
    {"Religion", &Criteria::religion},
    {"FirstLanguage", &Criteria::firstLanguage},
    {"SecondLanguage", &Criteria::secondLanguage},
};

// Joining a null with || makes the whole result null in SQL, so each part is first turned into an
// empty text. Ann with no middle name and last name Lee becomes "Ann", two blanks, "Lee". The same
// expression serves as the displayed name and as the sort key.
QString joinedName()
{
    return QStringLiteral("COALESCE(s.StudentName, '') || ' ' || COALESCE(s.MiddleName, '') || ' ' || "
                          "COALESCE(s.LastName, '')");
}

// The class he joined last. A class without a start date counts as the earliest, as the
// engines that sort nulls first would have it.
QString latestClass(const db::Dialect &dialect)
{
    // The subquery stands in the column list, where it may yield one row at most, hence the limit.
    // Classes with a start date come first, the newest leading; of two that started on the same
    // day the higher ClassID wins. The %1 follows DESC directly, so the dialect's limit text has
    // to bring its own leading blank.
    return QStringLiteral("(SELECT k.ClassName FROM tblClassMaster k INNER JOIN tblClassStudents m ON m.ClassID = "
                          "k.ClassID WHERE m.StudentID = s.StudentID ORDER BY CASE WHEN k.StartDate IS NULL THEN 1 "
                          "ELSE 0 END, k.StartDate DESC, k.ClassID DESC%1)")
        .arg(dialect.limit(1));
}

void addContains(const db::Dialect &dialect, const QString &column, const QString &text, QStringList &conditions,
                 QVariantList &params)
{
    conditions.append(
        dialect.likeInsensitive(QStringLiteral("s.") + db::Connection::sqlName(column), QStringLiteral("?")));
    // The text is escaped before the outer percent signs are added; the other way round they would
    // be escaped too and the match would no longer be "anywhere in the column". A percent sign the
    // user typed stays an ordinary character.
    params.append(QString(u'%' + db::Dialect::escapeLike(text) + u'%'));
}

QString valueColumnName(ValueColumn column)
{
    switch (column) {
    case ValueColumn::Location: return QStringLiteral("Location");
    case ValueColumn::ReservationClass: return QStringLiteral("ReservationClass");
    case ValueColumn::Cast: return QStringLiteral("Cast");
    case ValueColumn::Religion: return QStringLiteral("Religion");
    case ValueColumn::FirstLanguage: return QStringLiteral("FirstLanguage");
    case ValueColumn::SecondLanguage: return QStringLiteral("SecondLanguage");
    case ValueColumn::Nationality: return QStringLiteral("Nationality");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new ValueColumn has no case.
    return {};
}

} // namespace

QStringList ResultHeadings()
{
    return {QStringLiteral("StudentName"),   QStringLiteral("ClassName"), QStringLiteral("Division"),
            QStringLiteral("AdmissionNo"),   QStringLiteral("Address"),   QStringLiteral("NameOfFather"),
            QStringLiteral("LocalGuardian"), QStringLiteral("DOB"),       QStringLiteral("FirstLanguage"),
            QStringLiteral("SecondLanguage")};
}

Statement SearchStatement(const db::Dialect &dialect, const Criteria &criteria)
{
    QStringList conditions;
    QVariantList params;
    for (const TextCriterion &criterion : LeadingTexts) {
        // Tests whether the criterion is on, not whether its text is empty: one that is on with an
        // empty text still adds its condition.
        if (const std::optional<QString> &text = criteria.*criterion.value)
            addContains(dialect, QString::fromLatin1(criterion.column), *text, conditions, params);
    }

    QString className = latestClass(dialect);
    QString division = QStringLiteral("s.Division");
    QString source = QStringLiteral(" FROM tblStudent s");
    // The course is tested first, which is what makes it win when a class is given too. A semester
    // is looked at inside these two branches alone and is ignored without a course or class.
    if (criteria.courseId) {
        source += QStringLiteral(" INNER JOIN tblCourse c ON c.CourseID = s.CourseID");
        conditions.append(QStringLiteral("s.CourseID = ?"));
        params.append(*criteria.courseId);
        if (criteria.semesterId) {
            // A membership test rather than a join: a student who is in two classes in that
            // semester still gives one row.
            conditions.append(QStringLiteral(
                "EXISTS (SELECT 1 FROM tblClassStudents m WHERE m.StudentID = s.StudentID AND m.SemesterID = ?)"));
            params.append(*criteria.semesterId);
        }
    } else if (criteria.classId) {
        // One row per student, however many semesters of the class he is a member of.
        source += QStringLiteral(" CROSS JOIN tblClassMaster k");
        // Holds the cross join down to the chosen class, so each student is paired with that class
        // alone; the membership condition below then drops those who do not belong to it.
        conditions.append(QStringLiteral("k.ClassID = ?"));
        params.append(*criteria.classId);
        className = QStringLiteral("k.ClassName");
        division = QStringLiteral("k.Division");
        QString member = QStringLiteral("EXISTS (SELECT 1 FROM tblClassStudents m WHERE m.StudentID = s.StudentID AND "
                                        "m.ClassID = k.ClassID");
        if (criteria.semesterId) {
            member += QStringLiteral(" AND m.SemesterID = ?");
            // Pushed after the class id, because the condition holding this mark is appended after
            // the one on k.ClassID.
            params.append(*criteria.semesterId);
        }
        conditions.append(member + u')');
    } else {
        source += QStringLiteral(" INNER JOIN tblCourse c ON c.CourseID = s.CourseID");
    }
    if (criteria.nationality)
        addContains(dialect, QStringLiteral("Nationality"), *criteria.nationality, conditions, params);

    Statement statement;
    // The three texts go into a single arg call, which fills the markers in one pass; chained
    // calls could take a percent sign and digit inside an inserted text for a marker. The order of
    // the columns is what FindStudents and ResultHeadings rely on.
    statement.sql = QStringLiteral("SELECT s.StudentID AS \"StudentID\", %1 AS \"StudentName\", %2 AS \"ClassName\", "
                                   "%3 AS \"Division\", s.AdmissionNo AS \"AdmissionNo\", s.Address AS \"Address\", "
                                   "s.NameOfFather AS \"NameOfFather\", s.LocalGuardian AS \"LocalGuardian\", "
                                   "s.DOB AS \"DOB\", s.FirstLanguage AS \"FirstLanguage\", "
                                   "s.SecondLanguage AS \"SecondLanguage\"")
                        .arg(joinedName(), className, division)
        + source;
    if (!conditions.isEmpty())
        statement.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // The id settles the order of students with equal names, so the same search lists them the
    // same way each time.
    statement.sql += QStringLiteral(" ORDER BY %1, s.StudentID").arg(dialect.caseless(joinedName()));
    statement.params = std::move(params);
    return statement;
}

QList<FoundStudent> FindStudents(db::Connection &company, const Criteria &criteria)
{
    const Statement statement = SearchStatement(company.dialect(), criteria);
    db::RowReader rows = company.reader(statement.sql, statement.params);
    QList<FoundStudent> found;
    while (rows.next()) {
        // The numbers are positions in the select list of SearchStatement: 0 is the id and 1 to 10
        // follow ResultHeadings. A column put in there shifts all those after it here.
        found.append({.studentId = rows.integer(0),
                      .studentName = rows.text(1),
                      .className = rows.text(2),
                      .division = rows.text(3),
                      .admissionNo = rows.text(4),
                      .address = rows.text(5),
                      .nameOfFather = rows.text(6),
                      .localGuardian = rows.text(7),
                      .dob = rows.date(8),
                      .firstLanguage = rows.text(9),
                      .secondLanguage = rows.text(10)});
    }
    return found;
}

QList<shell::PickEntry> ValuesOf(db::Connection &company, ValueColumn column)
{
    // Caste's column is a word both engines reserve.
    const QString name = db::Connection::sqlName(valueColumnName(column));
    // The constant 0 fills the id place of an entry, as these values have no id of their own. It
    // is the same in all rows, so DISTINCT still works on the value alone. The single arg call
    // replaces all three %1 marks.
    return shell::PickEntries(company.query(
        QStringLiteral("SELECT DISTINCT 0, %1 FROM tblStudent WHERE %1 IS NOT NULL ORDER BY %1").arg(name)));
}

QList<shell::PickEntry> SemestersOfCourse(db::Connection &company, qint64 courseId)
{
    // A semester comes back once for each membership row, so DISTINCT folds them. The sort columns
    // are also the selected ones, as SELECT DISTINCT requires on stricter engines.
    return shell::PickEntries(company.query(
        QStringLiteral("SELECT DISTINCT t.SemesterID, t.Semester FROM tblSemester t INNER JOIN tblClassStudents m ON "
                       "m.SemesterID = t.SemesterID INNER JOIN tblClassMaster k ON k.ClassID = m.ClassID "
                       "WHERE k.CourseID = ? ORDER BY t.Semester, t.SemesterID"),
        {courseId}));
}

QList<shell::PickEntry> SemestersWithMembers(db::Connection &company)
{
    return shell::PickEntries(company.query(
        QStringLiteral("SELECT DISTINCT t.SemesterID, t.Semester FROM tblSemester t INNER JOIN tblClassStudents m ON "
                       "m.SemesterID = t.SemesterID ORDER BY t.Semester, t.SemesterID")));
}

} // namespace tavrin::students::StudentSearch
