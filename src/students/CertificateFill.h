#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QTextDocument;

namespace tavrin::db {
class Connection;
}

// Filling a certificate from its template: the template's tags replaced by the values of the
// student, his class, the staff member and the certificate itself.
//
// The tags, all matched ignoring case (F is a field name):
//   <F>                            the value
//   <YEAR(<F>)>                    the four-digit year of a date
//   <MONTHNAME(MONTH(<F>))>        the month's full name of a date, in the workstation's language
//   <MONTH(<F>)>                   the month number of a date, 1 to 12
//   <WEEKDAYNAME(WEEKDAY(<F>))>    the weekday's full name of a date, in the workstation's language
//   <WEEKDAY(<F>)>                 the weekday number of a date, 1 for Sunday to 7 for Saturday
//   <DAY(<F>)>                     the day of the month of a date
//   <INWORDSYEAR(text)>            a year in words: 1987 "Nineteen Eighty Seven"; of a date, its year
//   <INWORDS(text)>                an amount in words, without currency names and without "Only";
//                                  a date there is refused with a message
//   <Pic:name>                     a picture stored with the template under that name
// A function of a value that is no date gives the value itself; the words tags give a text
// that is no number as it is. An empty value removes its tag; a tag naming no field stays as
// typed. Field tags are filled first, so a field tag inside a words tag gives it its text.
//
// The document is a QTextDocument holding the template's copy; it is changed in place, each tag
// taking the character format of its own first character, so the text around it keeps its
// own. Pictures become image resources of the document; nothing is read from outside the
// database. Database failures throw DbError; everything else a user can cause is returned as
// a text to show.
namespace tavrin::students::CertificateFill {

// One field of a record and its value as a certificate shows it: empty when null; a date as
// dd-MMM-yyyy with English month abbreviations, followed by its time when it has one; a
// number plain, without grouping or fixed decimals; a yes/no column "True" or "False".
struct FieldValue
{
    QString name;
    QString value;

    bool operator==(const FieldValue &) const = default;
};

// A record's fields in column order.
using FieldRecord = QList<FieldValue>;

// The value of a field named name (ignoring case), or nothing when the record has none.
std::optional<QString> FieldOf(const FieldRecord &record, const QString &name);

// The student record: every column of tblStudent, then CourseAdmitted (the course of the
// class), SemAdmitted (the semester's name), VchNO (the certificate number as typed),
// IssueDate and ApplyDate.
struct StudentRecord
{
    FieldRecord fields;
    qint64 studentId = 0;
    qint64 ledgerId = 0;
    // First, middle and last name, as the labels show a student.
    QString studentName;
};

// What a certificate adds to the records: its number as typed and its two dates.
struct CertificateValues
{
    QString certificateNo;
    QDate issueDate;
    QDate applyDate;
};

// Which students a certificate can be filled for: a new certificate only for current ones
// (neither transferred nor deactivated), a certificate being edited for anyone.
enum class Students { CurrentOnly, Any };

// The student record of his membership of that class in that semester, or nothing when he has
// none (or is not a student of that kind). Throws DbError.
std::optional<StudentRecord> ReadStudentRecord(db::Connection &company, qint64 studentId, qint64 classId,
                                               qint64 semesterId, const CertificateValues &certificate,
                                               Students students);

// The class record: every column of tblClassMaster, then every column of the student's
// tblClassStudents row of that class, then IssueDate, ApplyDate, Semester (the semester's name)
// and CourseName (the class's course). The row is the membership whose semester contains the
// issue date, or else the one whose semester ended last before it.
struct ClassRecord
{
    FieldRecord fields;
    qint64 classId = 0;
    qint64 semesterId = 0;
    QString className;
    QString semesterName;
};

// Nothing when the student has no membership of the class in or before the issue date.
// Throws DbError.
std::optional<ClassRecord> ReadClassRecord(db::Connection &company, qint64 studentId, qint64 classId,
                                           const CertificateValues &certificate);

// The staff record: IssueDate, ApplyDate, then every column of tblEmployee under "Emp" and the
// column's name (Name is EmpName, EmpCode EmpEmpCode). Nothing when there is no such employee.
// Throws DbError.
std::optional<FieldRecord> ReadStaffRecord(db::Connection &company, qint64 empId, const CertificateValues &certificate);

// A student found by his admission number at the issue date. An id is 0 when nothing was found:
// no student of that number, or no class or semester he had begun by the issue date.
struct Membership
{
    qint64 studentId = 0;
    qint64 classId = 0;
    qint64 semesterId = 0;
};

// The student of that admission number (compared ignoring case, blanks around it ignored); the
// class of his membership that began on or before the issue date, the class with the latest
// start first; and his semester of that class that began last on or before it. Throws DbError.
Membership FindMembership(db::Connection &company, const QString &admissionNo, const QDate &issueDate,
                          Students students);

// What the tags need beyond their values: the pictures are read from the company's
// tblImageData rows of the template.
struct FillContext
{
    db::Connection *company = nullptr;
    qint64 templateId = 0;
};

// Where a loop over one field (or over the final pass) looks for each kind of tag next: after
// the text it placed for that kind, so that a value holding its own tag is filled once, and
// past a picture tag whose picture is missing. One per loop, over one document.
class TagSearch
{
public:
    enum Kind { Year, MonthName, Month, WeekdayName, Weekday, Day, Plain, InWordsYear, InWords, Picture, KindCount };
    int from(Kind kind) const { return m_from[kind]; }
    // A tag of this kind at start, tagLength characters long, gave way to placed characters;
    // the search for it goes on after them and every later position moves with the text.
    void replaced(Kind kind, int start, int tagLength, int placed);
    // A tag of this kind at start stays; its search goes on after it.
    void skipped(Kind kind, int start, int tagLength);

private:
    std::array<int, KindCount> m_from{};
};

// What one call of ReplaceNextTag did.
struct Replacement
{
    // Just after what was placed (where the tag was, for a removed one, or after a picture tag
    // that stays); -1 when no tag was found or on an error.
    int position = -1;
    // The text to show when the tag could not be filled; the loop ends there, the tag and
    // those after it staying as they are.
    QString error;

    bool found() const { return position >= 0; }
};

// Replaces the next tag of field with value. The kinds are looked for in the order of the
// table above, each from where search says; the first kind found is replaced. With an empty
// field and an empty value it serves the final pass: the field tags built around no name
// ("<>", "<YEAR(<>)>") are removed, then come the year-in-words, amount-in-words and picture
// tags. Call it until it finds nothing. Throws DbError when a picture cannot be read.
Replacement ReplaceNextTag(QTextDocument &document, const QString &field, const QString &value,
                           const FillContext &context, TagSearch &search);

// What the certificate window holds when it fills a certificate.
struct FillRequest
{
    // The student loaded (the admission number's id), and the class and semester shown; 0 when
    // none.
    qint64 studentId = 0;
    qint64 classId = 0;
    qint64 semesterId = 0;
    // The admission number as typed.
    QString admissionNo;
    // The chosen staff member; 0 when none.
    qint64 staffId = 0;
    // The chosen template and its flags.
    qint64 templateId = 0;
    bool studentTemplate = false;
    bool staffTemplate = false;
    // The voucher type's SubWindow option: the student, class and semester come from the pick
    // list rather than from the admission number.
    bool subWindow = false;
    // A saved certificate is being edited: transferred and deactivated students count too.
    bool editing = false;
    CertificateValues certificate;
};

// What the window shows after a fill.
enum class Shown {
    Unchanged, // left as it was
    Cleared,   // emptied, with its ids
    Found,     // the values below
};

struct FillResult
{
    // The student name label (his first, middle and last name; its id the ledger) and the
    // admission number's student id.
    Shown student = Shown::Unchanged;
    qint64 studentId = 0;
    qint64 ledgerId = 0;
    QString studentName;
    // The class and semester labels and their ids.
    Shown classShown = Shown::Unchanged;
    qint64 classId = 0;
    qint64 semesterId = 0;
    QString className;
    QString semesterName;
    // Texts to show, one message each, in their order.
    QStringList errors;
};

// Fills document, which holds the copy of the template, from the request:
// - without a student loaded nothing is filled, and the student, class and semester are
//   cleared; a staff template without a staff member is not filled either;
// - a student template fills the class record's fields, then the student record's, after
//   finding the student (by the admission number unless the SubWindow option is on) and his
//   class at the issue date; a student not found is cleared and his fields stay as typed; a
//   student without a class in or before the issue date ends the fill with an error;
// - a staff template fills the staff record's fields;
// - the final pass fills the words and picture tags.
// Throws DbError.
FillResult FillCertificate(db::Connection &company, QTextDocument &document, const FillRequest &request);

} // namespace tavrin::students::CertificateFill
