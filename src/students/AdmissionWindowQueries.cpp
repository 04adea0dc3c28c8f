/*
 * Runs the read-only queries that fill the choices offered during an admission. Most results go
 * through shell::PickEntries, whose queries here select an id first and a text second. The values
 * typed in earlier admissions come from the student table instead, through a column name picked
 * from a closed enum and placed into the statement text. Nothing is cached, so each call shows
 * what the database holds at that moment.
 */
#include "AdmissionWindowQueries.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace tavrin::students::AdmissionLists {

namespace {

// The column of each box: a fixed set, so the name can stand in the statement.
QString columnOf(UsedValues column)
{
    // The names returned are those of the table's columns and differ from the enumerators in
    // places, such as "Cast" and "MotherTounge". They must match the columns under which the
    // admission save writes these fields. The switch has no default, so a compiler can warn when a
    // new enumerator lacks a case.
    switch (column) {
    case UsedValues::Religion: return QStringLiteral("Religion");
    case UsedValues::Caste: return QStringLiteral("Cast");
    case UsedValues::Nationality: return QStringLiteral("Nationality");
    case UsedValues::MotherTongue: return QStringLiteral("MotherTounge");
    case UsedValues::FirstLanguage: return QStringLiteral("FirstLanguage");
    case UsedValues::SecondLanguage: return QStringLiteral("SecondLanguage");
    case UsedValues::Qualification: return QStringLiteral("Qualification");
    case UsedValues::Medium: return QStringLiteral("Medium");
    case UsedValues::Location: return QStringLiteral("Location");
    }
    // Reached only by a value outside the enumerators; the empty name stands for no column.
    return {};
}

} // namespace

// DISTINCT works on the pair of id and name, so a semester that fills several rows of the course's
// plan comes back once.
QList<shell::PickEntry> CourseSemesters(db::Connection &company, qint64 courseId)
{
    return shell::PickEntries(company.query(QStringLiteral("SELECT DISTINCT SemesterID, Semester FROM tblCourseDetail "
                                                           "WHERE CourseID = ? ORDER BY Semester, SemesterID"),
                                            {courseId}));
}

QList<shell::PickEntry> RequiredDocuments(db::Connection &company)
{
    return shell::PickEntries(company.query(QStringLiteral("SELECT d.DocumentID, d.Document FROM tblDocument d "
                                                           "JOIN tblCourseDocuments c ON c.DocumentID = d.DocumentID "
                                                           "ORDER BY d.Document, d.DocumentID, c.CourseID")));
}

// Gives bare ids without names, sorted so that the same course always yields the same sequence.
QList<qint64> CourseDocumentIds(db::Connection &company, qint64 courseId)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT DocumentID FROM tblCourseDocuments WHERE CourseID = ? ORDER BY DocumentID"), {courseId});
    QList<qint64> ids;
    for (int row = 0; row < rows.recordCount(); ++row)
        ids.append(rows.value(row, QStringLiteral("DocumentID")).toLongLong());
    return ids;
}

// A null blnOptional does not equal 1, so such a subject is left out.
QList<shell::PickEntry> OptionalSubjects(db::Connection &company)
{
    return shell::PickEntries(company.query(QStringLiteral(
        "SELECT SubjectID, SubjectName FROM tblSubject WHERE blnOptional = 1 ORDER BY SubjectName, SubjectID")));
}

QList<shell::PickEntry> ActiveUniversities(db::Connection &company)
{
    return shell::PickEntries(company.query(QStringLiteral("SELECT UniversityID, UniversityName FROM tblUniversity "
                                                           "WHERE Active = 1 ORDER BY UniversityName, UniversityID")));
}

// MIN picks one name per scheme, since the grouped query may return just one value for each id.
// ORDER BY 2, 1 sorts by that name and then by the id.
QList<shell::PickEntry> SmsSchemes(db::Connection &company)
{
    // A scheme has a row per sending scenario; the list offers it once.
    return shell::PickEntries(company.query(QStringLiteral("SELECT SMSSchID, MIN(SMSName) AS SMSName FROM "
                                                           "tbltransSMSScheme GROUP BY SMSSchID ORDER BY 2, 1")));
}

QStringList ValuesUsedBefore(db::Connection &company, UsedValues column)
{
    // "Cast" is a word of SQL itself: the connection quotes it as both engines read it.
    const QString name = db::Connection::sqlName(columnOf(column));
    // One arg call fills every %1. The alias UsedValue lets the loop below read the result without
    // knowing which column was asked for. TRIM serves just to drop blank values: the others come
    // back as they are stored, spaces included.
    const db::Recordset rows = company.query(QStringLiteral("SELECT DISTINCT %1 AS UsedValue FROM tblStudent WHERE %1 "
                                                            "IS NOT NULL AND TRIM(%1) <> '' ORDER BY %1")
                                                 .arg(name));
    QStringList values;
    for (int row = 0; row < rows.recordCount(); ++row)
        values.append(rows.value(row, QStringLiteral("UsedValue")).toString());
    return values;
}

} // namespace tavrin::students::AdmissionLists
