/*
 * Fills a certificate by finding tags in a QTextDocument and putting database values in their
 * place. FillCertificate reads the student, class and staff rows into lists of names and display
 * texts, replaces the tags of each field in turn, and ends with a pass over the words and picture
 * tags, whose arguments the earlier passes may have filled. Class fields go in before student
 * fields, so for a name both hold, the class's value takes the tag. TagSearch keeps a search
 * position per kind of tag, which moves past what was placed so that the loop over one field ends.
 */
#include "CertificateFill.h"

#include "StudentLookup.h"

#include "StudentNames.h"

#include "companydb/CompanySchema.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Schema.h"
#include "platform/text/AmountInWords.h"
#include "shell/helpers/FieldValues.h"

#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <cmath>
#include <stdexcept>

namespace tavrin::students::CertificateFill {

namespace {

// ---- Values as a certificate shows them ---------------------------------------------------

struct Column
{
    QString name;
    std::optional<db::ColumnType> type;
};

// The column as the schema describes it: its own spelling (PostgreSQL gives every name in
// lower case) and its type, which alone tells a date of the embedded engine (ISO text) and a
// yes/no column (a whole number) from the rest. A column the schema does not know is taken
// by its value.
Column describedColumn(const db::TableDef *table, const QString &name)
{
    if (table) {
        for (const db::ColumnDef &column : table->columns) {
            if (column.name.compare(name, Qt::CaseInsensitive) == 0)
                return {column.name, column.type};
        }
    }
    return {name, std::nullopt};
}

// Strings and types not listed count as Text, so an ISO date string from a column the schema does
// not know is shown unchanged rather than as a date.
db::ColumnType typeOfValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate: return db::ColumnType::Date;
    case QMetaType::QDateTime: return db::ColumnType::DateTime;
    case QMetaType::Bool: return db::ColumnType::Bit;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return db::ColumnType::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return db::ColumnType::Real;
    case QMetaType::QByteArray: return db::ColumnType::Blob;
    default: return db::ColumnType::Text;
    }
}

QString numberText(double number)
{
    // Negative zero also equals 0 and so loses its sign here. Other numbers get the fewest digits
    // that read back the same, without an exponent: 1500.50 becomes 1500.5.
    if (number == 0)
        return QStringLiteral("0");
    return QString::number(number, 'f', QLocale::FloatingPointShortest);
}

QString numberText(const QVariant &value)
{
    // Whole numbers skip the conversion to double, which would lose digits of ids above 2 to the
    // power 53.
    if (typeOfValue(value) == db::ColumnType::Integer)
        return QString::number(value.toLongLong());
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? numberText(number) : value.toString();
}

QString dateTimeText(const QVariant &value)
{
    const QDateTime moment = db::toDateTime(value);
    if (!moment.isValid())
        return value.toString();
    QString text = shell::DateText(moment.date());
    // Midnight counts as no time of day, so such a value shows its date alone; 14:30 adds 02:30:00
    // PM. readDate must go on accepting this time format, or dates with a time would no longer be
    // recognised in tags.
    if (moment.time() != QTime(0, 0))
        text += u' ' + QLocale::c().toString(moment.time(), QStringLiteral("hh:mm:ss AP"));
    return text;
}

QString valueText(const QVariant &value, std::optional<db::ColumnType> type)
{
    if (value.isNull())
        return {};
    // The schema's type wins over the value's own: a yes/no column holding the number 1 reads
    // True, not 1. NULLs and binary columns give an empty text, so their tags vanish from the
    // certificate.
    switch (type.value_or(typeOfValue(value))) {
    case db::ColumnType::Date:
    case db::ColumnType::DateTime: return dateTimeText(value);
    case db::ColumnType::Bit: return value.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case db::ColumnType::Id:
    case db::ColumnType::Integer:
    case db::ColumnType::Real: return numberText(value);
    case db::ColumnType::Blob: return {};
    case db::ColumnType::Text: break;
    }
    return value.toString();
}

// The fields of columns first .. first + count - 1 of a row read from one table, each named
// prefix and the column's name.
void appendFields(FieldRecord &record, const db::Recordset &rows, int row, const QString &table, int first, int count,
                  const QString &prefix = {})
{
    const db::TableDef *description = companydb::findCompanyTable(table);
    for (int f = first; f < first + count; ++f) {
        const Column column = describedColumn(description, rows.fieldNames().at(f));
        record.append({prefix + column.name, valueText(rows.row(row).at(f), column.type)});
    }
}

void appendAllFields(FieldRecord &record, const db::Recordset &rows, const QString &table, const QString &prefix = {})
{
    appendFields(record, rows, 0, table, 0, rows.fieldCount(), prefix);
}

void appendDates(FieldRecord &record, const CertificateValues &certificate)
{
    record.append({QStringLiteral("IssueDate"), shell::DateText(certificate.issueDate)});
    record.append({QStringLiteral("ApplyDate"), shell::DateText(certificate.applyDate)});
}

QString studentCondition(Students students)
{
    // COALESCE makes a NULL flag count as 0, so such a student is current. The text begins with
    // AND and names the alias s, so it must follow an existing condition in a query that calls
    // tblStudent s.
    return students == Students::CurrentOnly
        ? QStringLiteral(" AND COALESCE(s.StudentTransferred, 0) = 0 AND COALESCE(s.Deactive, 0) = 0")
        : QString();
}

// ---- What a value reads as ------------------------------------------------------------------

std::optional<QDate> readDate(const QString &value)
{
    const QString text = value.trimmed();
    const qsizetype blank = text.indexOf(u' ');
    const QString datePart = blank < 0 ? text : text.left(blank);
    const QLocale c = QLocale::c();
    // The C locale keeps the month names English whatever the workstation's language; the second
    // format takes a day of one digit, as in 5-Jun-2021.
    QDate date = c.toDate(datePart, QStringLiteral("dd-MMM-yyyy"));
    if (!date.isValid())
        date = c.toDate(datePart, QStringLiteral("d-MMM-yyyy"));
    if (!date.isValid())
        return std::nullopt;
    if (blank < 0)
        return date;
    // The time of day the records put after a date.
    const QString timePart = text.mid(blank + 1).trimmed();
    for (const QString &format : {QStringLiteral("hh:mm:ss AP"), QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm")}) {
        if (c.toTime(timePart, format).isValid())
            return date;
    }
    // What follows the date must be a time, or the whole text is no date: 05-Jun-2021 onwards is
    // placed as it stands instead of being cut to its date.
    return std::nullopt;
}

std::optional<double> readNumber(const QString &value)
{
    bool ok = false;
    // The whole text has to be a number, unlike in leadingNumber: 12 A gives nothing here and 12
    // there. Infinity and NaN are refused so that they do not reach the wording routines.
    const double number = QLocale::c().toDouble(value.trimmed(), &ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// The number a text starts with, blanks before it skipped; 0 when it starts with none.
double leadingNumber(const QString &text)
{
    // A range such as 1987-88 gives 1987, and 12e3 gives 12, because the pattern knows no
    // exponent.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+))"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0;
}

// Certificates write amounts and years without the "Only" that ends a cheque's words.
QString wordsWithoutOnly(const QString &words)
{
    static const QRegularExpression only(QStringLiteral(R"(\s*\bonly\b.*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return QString(words).remove(only);
}

QString plainWords(double number)
{
    return wordsWithoutOnly(text::amountInWords(number, text::WordsStyle::LakhsCrores));
}

// A year is read in two halves: 1987 is "Nineteen Eighty Seven"; from 2000 on, the thousands
// come whole: 2007 is "Two Thousand Seven". A year of whole hundreds has no second half to
// read: 2000 is "Two Thousand" and 1900 "Nineteen Hundred", never "... Zero".
QString yearInWords(const QString &year)
{
    const bool thousands = leadingNumber(year) >= 2000;
    const double head = thousands ? 2000 : leadingNumber(year.left(2));
    // For 2007 the last two characters, 07, read as 7 and follow the head 2000; for 1987 the
    // halves are 19 and 87. A tail of 0 takes the branch below.
    const double tail = leadingNumber(year.right(2));
    if (tail == 0)
        return plainWords(head) + (thousands ? QString() : QStringLiteral(" Hundred"));
    return plainWords(head) + u' ' + plainWords(tail);
}

// ---- Tags ---------------------------------------------------------------------------------

using Kind = TagSearch::Kind;

// This is the search order, and Plain must stay last: the plain tag of a field sits inside its
// other tags, so replacing it first would break a YEAR tag around it and leave the wrapper in the
// text. The words and picture kinds are absent because they take an argument instead of a field
// name.
constexpr Kind FieldKinds[] = {Kind::Year,    Kind::MonthName, Kind::Month, Kind::WeekdayName,
                               Kind::Weekday, Kind::Day,       Kind::Plain};

QString fieldTag(Kind kind, const QString &field)
{
    switch (kind) {
    case Kind::Year: return QStringLiteral("<YEAR(<%1>)>").arg(field);
    case Kind::MonthName: return QStringLiteral("<MONTHNAME(MONTH(<%1>))>").arg(field);
    case Kind::Month: return QStringLiteral("<MONTH(<%1>)>").arg(field);
    case Kind::WeekdayName: return QStringLiteral("<WEEKDAYNAME(WEEKDAY(<%1>))>").arg(field);
    case Kind::Weekday: return QStringLiteral("<WEEKDAY(<%1>)>").arg(field);
    case Kind::Day: return QStringLiteral("<DAY(<%1>)>").arg(field);
    default: return u'<' + field + u'>';
    }
}

struct Tag
{
    Kind kind = Kind::Plain;
    int start = -1;
    int length = 0;
    // What the tag stands for: the field's value, or the words or picture tag's argument.
    QString value;
};

int find(const QTextDocument &document, const QString &text, int from)
{
    // Qt's find ignores case unless told otherwise, so a tag matches however its letters are
    // typed. It searches paragraph by paragraph, so a tag split over two paragraphs is not found.
    const QTextCursor found = document.find(text, from);
    return found.isNull() ? -1 : found.selectionStart();
}

std::optional<Tag> findFieldTag(const QTextDocument &document, const QString &field, const QString &value,
                                const TagSearch &search)
{
    for (Kind kind : FieldKinds) {
        const QString tag = fieldTag(kind, field);
        const int start = find(document, tag, search.from(kind));
        if (start >= 0)
            return Tag{kind, start, int(tag.size()), value};
    }
    return std::nullopt;
}

QString textBetween(QTextDocument &document, int from, int to)
{
    QTextCursor cursor(&document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// The first words or picture tag left, in that order of kinds, with its argument; an error
// text for one without its end.
std::optional<Tag> findFinalTag(QTextDocument &document, const TagSearch &search, QString &error)
{
    const struct
    {
        Kind kind;
        QString opening;
        QString closing;
    } kinds[] = {{Kind::InWordsYear, QStringLiteral("<INWORDSYEAR("), QStringLiteral(")>")},
                 {Kind::InWords, QStringLiteral("<INWORDS("), QStringLiteral(")>")},
                 {Kind::Picture, QStringLiteral("<Pic:"), QStringLiteral(">")}};
    for (const auto &kind : kinds) {
        const int start = find(document, kind.opening, search.from(kind.kind));
        if (start < 0)
            continue;
        // The closing is sought after the opening, and the nearest one ends the tag. For INWORDS
        // with the argument 1500 at position 20, the opening takes 9 characters, the argument runs
        // from 29 to 33, and the length is 33 + 2 - 20 = 15.
        const int argument = start + int(kind.opening.size());
        const int end = find(document, kind.closing, argument);
        if (end < 0) {
            // This ends the whole final pass through replaceEvery, so words and picture tags not
            // yet handled stay in the document.
            error = QStringLiteral("Incomplete tag ") + kind.opening;
            return std::nullopt;
        }
        return Tag{kind.kind, start, end + int(kind.closing.size()) - start, textBetween(document, argument, end)};
    }
    return std::nullopt;
}

QString dateTagText(Kind kind, const QDate &date, const QString &value)
{
    // Month and weekday names follow the workstation's language, although readDate reads English
    // months. Qt counts Monday as 1 and Sunday as 7, so the weekday sum below gives 7 % 7 + 1 = 1
    // for Sunday and 6 % 7 + 1 = 7 for Saturday.
    const QLocale workstation = QLocale::system();
    switch (kind) {
    case Kind::Year: return QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    case Kind::MonthName: return workstation.monthName(date.month(), QLocale::LongFormat);
    case Kind::Month: return QString::number(date.month());
    case Kind::WeekdayName: return workstation.dayName(date.dayOfWeek(), QLocale::LongFormat);
    // Sunday is the first day of the week, Saturday the seventh.
    case Kind::Weekday: return QString::number(date.dayOfWeek() % 7 + 1);
    case Kind::Day: return QString::number(date.day());
    // A year in words of a date is its year's.
    case Kind::InWordsYear: return yearInWords(QString::number(date.year()));
    default: return value;
    }
}

// The text a tag gives way to, or why it cannot be filled.
struct TagText
{
    QString text;
    QString error;
};

TagText tagText(const Tag &tag)
{
    const std::optional<QDate> date = readDate(tag.value);
    const std::optional<double> number = date ? std::nullopt : readNumber(tag.value);
    if (tag.kind == Kind::InWords && date)
        return {{}, QStringLiteral("%1 is a date, not an amount to write in words.").arg(tag.value)};
    if (tag.kind == Kind::InWords && number) {
        try {
            return {plainWords(*number), {}};
        } catch (const std::out_of_range &) {
            return {{}, QStringLiteral("%1 is too large to write in words.").arg(tag.value)};
        }
    }
    // The text is handed on rather than the number, since yearInWords splits it by characters. A
    // range such as 1987-88 is not a number and goes in unchanged.
    if (tag.kind == Kind::InWordsYear && number)
        return {yearInWords(tag.value), {}};
    if (date)
        return {dateTagText(tag.kind, *date, tag.value), {}};
    // A value that is neither date nor number replaces the tag as it is, as does a number in a
    // YEAR or MONTH tag. An INWORDS tag around a field no record held therefore shrinks to the
    // bare field tag.
    return {tag.value, {}};
}

QString pictureUrl(const QImage &picture)
{
    // The picture itself is its name: the certificate kept as HTML carries it and shows it
    // again when read back, with no file beside it.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// The tag's text selected, in the format of its first character.
QTextCursor selectTag(QTextDocument &document, const Tag &tag, QTextCharFormat &format)
{
    QTextCursor cursor(&document);
    cursor.setPosition(tag.start);
    // charFormat gives the format of the character before the cursor, so the cursor has to stand
    // one past the tag's start. The anchor stays at the start, and the last move stretches the
    // selection over the whole tag.
    cursor.setPosition(tag.start + 1, QTextCursor::KeepAnchor);
    format = cursor.charFormat();
    cursor.setPosition(tag.start + tag.length, QTextCursor::KeepAnchor);
    return cursor;
}

Replacement replacePicture(QTextDocument &document, const Tag &tag, const FillContext &context, TagSearch &search)
{
    const QVariant stored = context.company
        ? context.company->scalar(
            QStringLiteral("SELECT Picture FROM tblImageData WHERE TemplateID = ? AND ImageName = ?"),
            {context.templateId, tag.value})
        : QVariant();
    const QByteArray bytes = stored.toByteArray();
    if (stored.isNull() || bytes.isEmpty()) {
        // Nothing stores pictures under a template yet: the tag stays for the user to see.
        search.skipped(Kind::Picture, tag.start, tag.length);
        // A position is returned although nothing was replaced, so replaceEvery goes on to the
        // pictures after this one. Without the skip above it would find the same tag again without
        // end.
        return {tag.start + tag.length, {}};
    }
    const QImage picture = QImage::fromData(bytes);
    if (picture.isNull())
        return {-1, QStringLiteral("The picture %1 could not be loaded.").arg(tag.value)};
    const QString url = pictureUrl(picture);
    // The picture is registered under the name the image format uses, so this document can draw it
    // without decoding the URL.
    document.addResource(QTextDocument::ImageResource, QUrl(url), picture);
    QTextCharFormat format;
    QTextCursor cursor = selectTag(document, tag, format);
    cursor.removeSelectedText();
    QTextImageFormat image;
    image.setName(url);
    cursor.insertImage(image);
    // An inline image takes up one character in the document, whatever its size.
    search.replaced(Kind::Picture, tag.start, tag.length, 1);
    return {tag.start + 1, {}};
}

} // namespace

// ---- Public -------------------------------------------------------------------------------

std::optional<QString> FieldOf(const FieldRecord &record, const QString &name)
{
    // The first match wins when a name occurs twice. An absent field gives nullopt, which callers
    // can tell from a field with an empty value.
    for (const FieldValue &field : record) {
        if (field.name.compare(name, Qt::CaseInsensitive) == 0)
            return field.value;
    }
    return std::nullopt;
}

std::optional<StudentRecord> ReadStudentRecord(db::Connection &company, qint64 studentId, qint64 classId,
                                               qint64 semesterId, const CertificateValues &certificate,
                                               Students students)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT s.*, c.CourseName AS CourseAdmitted, sem.Semester AS SemAdmitted FROM tblStudent s"
                       " JOIN tblClassStudents cs ON cs.StudentID = s.StudentID"
                       " JOIN tblClassMaster cm ON cm.ClassID = cs.ClassID"
                       " JOIN tblCourse c ON c.CourseID = cm.CourseID"
                       " JOIN tblSemester sem ON sem.SemesterID = cs.SemesterID"
                       " WHERE s.StudentID = ? AND cm.ClassID = ? AND cs.SemesterID = ?")
            + studentCondition(students),
        {studentId, classId, semesterId});
    if (rows.isEmpty())
        return std::nullopt;
    StudentRecord student;
    // The two aliased columns stand last in the select list and do not belong to tblStudent, so
    // they are kept from the schema lookup and named by hand below. Another column added to the
    // query changes this 2.
    const int studentColumns = rows.fieldCount() - 2;
    appendFields(student.fields, rows, 0, QStringLiteral("tblStudent"), 0, studentColumns);
    student.fields.append(
        {QStringLiteral("CourseAdmitted"), rows.value(0, QStringLiteral("CourseAdmitted")).toString()});
    student.fields.append({QStringLiteral("SemAdmitted"), rows.value(0, QStringLiteral("SemAdmitted")).toString()});
    student.fields.append({QStringLiteral("VchNO"), certificate.certificateNo});
    appendDates(student.fields, certificate);
    student.studentId = rows.value(0, QStringLiteral("StudentID")).toLongLong();
    student.ledgerId = rows.value(0, QStringLiteral("LedgerID")).toLongLong();
    student.studentName = StudentFullName(rows, 0);
    return student;
}

std::optional<ClassRecord> ReadClassRecord(db::Connection &company, qint64 studentId, qint64 classId,
                                           const CertificateValues &certificate)
{
    const QString limit = company.dialect().limit(1);
    // The semester running on the issue date is preferred, the latest start winning where several
    // overlap. With semesters January to May and July to November, an issue on 10 June finds none
    // here, and the second query takes January to May. An issue date before the first semester
    // finds nothing in either.
    db::Recordset membership = company.query(
        QStringLiteral("SELECT * FROM tblClassStudents WHERE StudentID = ? AND ClassID = ?"
                       " AND SemStartDate <= ? AND SemEndDate >= ? ORDER BY SemStartDate DESC")
            + limit,
        {studentId, classId, certificate.issueDate, certificate.issueDate});
    if (membership.isEmpty()) {
        // A certificate issued after the semester: the one that ended last.
        membership = company.query(QStringLiteral("SELECT * FROM tblClassStudents WHERE StudentID = ? AND ClassID = ?"
                                                  " AND SemEndDate < ? ORDER BY SemEndDate DESC")
                                       + limit,
                                   {studentId, classId, certificate.issueDate});
    }
    const db::Recordset classRow = company.query(QStringLiteral("SELECT * FROM tblClassMaster WHERE ClassID = ?"),
                                                 {classId});
    if (membership.isEmpty() || classRow.isEmpty())
        return std::nullopt;

    ClassRecord record;
    record.classId = classId;
    // The semester comes from the issue date, so it can differ from the one the student record was
    // read with.
    record.semesterId = membership.value(0, QStringLiteral("SemesterID")).toLongLong();
    record.className = classRow.value(0, QStringLiteral("ClassName")).toString();
    record.semesterName =
        company.scalar(QStringLiteral("SELECT Semester FROM tblSemester WHERE SemesterID = ?"), {record.semesterId})
            .toString();
    const QString courseName = company
                                   .scalar(QStringLiteral("SELECT CourseName FROM tblCourse WHERE CourseID = ?"),
                                           {classRow.value(0, QStringLiteral("CourseID"))})
                                   .toString();
    // The order decides shared names: replaceFields works from the front, so a column found in
    // both tables, such as ClassID, fills its tags from tblClassMaster.
    appendAllFields(record.fields, classRow, QStringLiteral("tblClassMaster"));
    appendAllFields(record.fields, membership, QStringLiteral("tblClassStudents"));
    appendDates(record.fields, certificate);
    record.fields.append({QStringLiteral("Semester"), record.semesterName});
    record.fields.append({QStringLiteral("CourseName"), courseName});
    return record;
}

std::optional<FieldRecord> ReadStaffRecord(db::Connection &company, qint64 empId, const CertificateValues &certificate)
{
    const db::Recordset rows = company.query(QStringLiteral("SELECT * FROM tblEmployee WHERE EmpID = ?"), {empId});
    if (rows.isEmpty())
        return std::nullopt;
    FieldRecord record;
    appendDates(record, certificate);
    // The prefix goes before the full column name, so EmpID answers to the tag EmpEmpID. It keeps
    // staff columns from filling tags meant for student or class columns of the same name.
    appendAllFields(record, rows, QStringLiteral("tblEmployee"), QStringLiteral("Emp"));
    return record;
}

Membership FindMembership(db::Connection &company, const QString &admissionNo, const QDate &issueDate,
                          Students students)
{
    Membership found;
    // Where several students share the admission number, the lowest StudentID is taken. No match
    // reads as 0, which ends the search below.
    found.studentId = company
                          .scalar(QStringLiteral("SELECT s.StudentID FROM tblStudent s WHERE s.AdmissionNo = ?")
                                      + studentCondition(students) + QStringLiteral(" ORDER BY s.StudentID")
                                      + company.dialect().limit(1),
                                  {StudentLookup::TypedAdmissionNo(admissionNo)})
                          .toLongLong();
    if (found.studentId == 0)
        return found;
    // The class that began last, and of it the semester that began last, among those he had
    // begun by the issue date. A class without a start date comes after every dated one.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT cs.ClassID, cs.SemesterID FROM tblClassStudents cs"
                       " JOIN tblClassMaster cm ON cm.ClassID = cs.ClassID"
                       " WHERE cs.StudentID = ? AND cs.SemStartDate <= ?"
                       " ORDER BY CASE WHEN cm.StartDate IS NULL THEN 1 ELSE 0 END, cm.StartDate DESC, cs.ClassID DESC,"
                       " cs.SemStartDate DESC")
            + company.dialect().limit(1),
        {found.studentId, issueDate});
    if (!rows.isEmpty()) {
        found.classId = rows.value(0, QStringLiteral("ClassID")).toLongLong();
        found.semesterId = rows.value(0, QStringLiteral("SemesterID")).toLongLong();
    }
    return found;
}

// Keeps the search positions right after the text changed length. If a tag of 8 characters at 10
// gives way to 3, a position of 30 becomes 25, one of 14, inside the old tag, becomes 13, and
// those up to 10 stay. The replaced kind goes on at 13, behind the new text, so a value that
// contains its own tag is not expanded again and again.
void TagSearch::replaced(Kind kind, int start, int tagLength, int placed)
{
    for (int k = 0; k < KindCount; ++k) {
        if (m_from[k] >= start + tagLength)
            m_from[k] += placed - tagLength;
        else if (m_from[k] > start)
            m_from[k] = start + placed;
    }
    m_from[kind] = start + placed;
}

void TagSearch::skipped(Kind kind, int start, int tagLength)
{
    // The document is unchanged, so the positions of the other kinds still hold.
    m_from[kind] = start + tagLength;
}

Replacement ReplaceNextTag(QTextDocument &document, const QString &field, const QString &value,
                           const FillContext &context, TagSearch &search)
{
    // In the final pass field and value are both empty, so this first removes tags around an empty
    // name; words and picture tags are looked for when none of those is left. A named field with
    // an empty value does not reach them.
    std::optional<Tag> tag = findFieldTag(document, field, value, search);
    if (!tag && field.isEmpty() && value.isEmpty()) {
        QString error;
        tag = findFinalTag(document, search, error);
        if (!error.isEmpty())
            return {-1, error};
    }
    if (!tag)
        return {};
    if (tag->kind == Kind::Picture)
        return replacePicture(document, *tag, context, search);

    const TagText text = tagText(*tag);
    // An error is returned before the document is touched, so the tag stays visible in its place.
    if (!text.error.isEmpty())
        return {-1, text.error};
    QTextCharFormat format;
    QTextCursor cursor = selectTag(document, *tag, format);
    const QString &placed = text.text;
    if (placed.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(placed, format);
    // Line breaks of a value become paragraph ends: count what the document holds.
    const int placedLength = cursor.position() - tag->start;
    search.replaced(tag->kind, tag->start, tag->length, placedLength);
    return {cursor.position(), {}};
}

namespace {

// Every tag of the field, until none is left; an error ends the loop and is kept to be shown.
void replaceEvery(QTextDocument &document, const QString &field, const QString &value, const FillContext &context,
                  QStringList &errors)
{
    // A new search for each field carries over no positions from the last one, so a tag inside a
    // value placed earlier can still be filled by a later field. An error leaves the remaining
    // tags of this field alone but does not stop the fields after it.
    TagSearch search;
    for (;;) {
        const Replacement replacement = ReplaceNextTag(document, field, value, context, search);
        if (!replacement.error.isEmpty())
            errors.append(replacement.error);
        if (!replacement.found())
            return;
    }
}

void replaceFields(QTextDocument &document, const FieldRecord &record, const FillContext &context, QStringList &errors)
{
    for (const FieldValue &field : record) {
        // A field without a name would be the final pass.
        if (!field.name.isEmpty())
            replaceEvery(document, field.name, field.value, context, errors);
    }
}

// A student template's part: the student, found by his admission number unless the pick
// list gave him, his class at the issue date, and their fields. False when the fill ends here.
bool fillStudentFields(db::Connection &company, QTextDocument &document, const FillRequest &request,
                       const FillContext &context, FillResult &result)
{
    // A certificate being edited may belong to a student who has since been transferred or
    // deactivated, so the current-only condition is dropped for it.
    const Students students = request.editing ? Students::Any : Students::CurrentOnly;
    Membership membership{request.studentId, request.classId, request.semesterId};
    if (!request.subWindow) {
        // Ends the fill with the result and the document untouched; an unknown admission number,
        // by contrast, clears the student and class and lets the later passes run.
        if (request.admissionNo.trimmed().isEmpty())
            return false;
        membership = FindMembership(company, request.admissionNo, request.certificate.issueDate, students);
    }
    const std::optional<StudentRecord> student = ReadStudentRecord(
        company, membership.studentId, membership.classId, membership.semesterId, request.certificate, students);
    if (!student) {
        // His tags stay as typed; the staff and final passes still run.
        result.student = Shown::Cleared;
        result.classShown = Shown::Cleared;
        return true;
    }
    // These are set before the class is read, so the student is still shown when his class cannot
    // be found.
    result.student = Shown::Found;
    result.studentId = student->studentId;
    result.ledgerId = student->ledgerId;
    result.studentName = student->studentName;
    const std::optional<ClassRecord> classRecord = ReadClassRecord(company, student->studentId, membership.classId,
                                                                   request.certificate);
    if (!classRecord) {
        // No tag has been replaced yet, and returning false also skips the staff and final passes,
        // so the document stays exactly as it was.
        result.errors.append(QStringLiteral("The student had not joined the class by the issue date."));
        return false;
    }
    result.classShown = Shown::Found;
    result.classId = classRecord->classId;
    result.semesterId = classRecord->semesterId;
    result.className = classRecord->className;
    result.semesterName = classRecord->semesterName;
    replaceFields(document, classRecord->fields, context, result.errors);
    replaceFields(document, student->fields, context, result.errors);
    return true;
}

} // namespace

FillResult FillCertificate(db::Connection &company, QTextDocument &document, const FillRequest &request)
{
    FillResult result;
    // A positive student id is required whatever the kind of template, even where the admission
    // number decides which student is read.
    if (request.studentId <= 0) {
        result.student = Shown::Cleared;
        result.classShown = Shown::Cleared;
        return result;
    }
    // Without a chosen staff member nothing is filled, not even the student's part of a template
    // that has both.
    if (request.staffTemplate && request.staffId <= 0)
        return result;

    const FillContext context{&company, request.templateId};
    if (request.studentTemplate && !fillStudentFields(company, document, request, context, result))
        return result;
    if (request.staffTemplate) {
        // A staff id without a row leaves the staff tags as typed, and the final pass still runs.
        if (const std::optional<FieldRecord> staff = ReadStaffRecord(company, request.staffId, request.certificate))
            replaceFields(document, *staff, context, result.errors);
    }
    // The final pass: the words and picture tags, with what the fields put inside them.
    replaceEvery(document, {}, {}, context, result.errors);
    return result;
}

} // namespace tavrin::students::CertificateFill
