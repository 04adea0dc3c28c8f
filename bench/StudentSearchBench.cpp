// The student search on three text criteria (a part of the first name, of the area and of the
// religion) over a school of 20,000 students in 400 class semesters: through the search module
// into its rows, each with the class its student joined last, beside the same SELECT written
// for the engine and read on the bare Qt driver into plain structs of the same values.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "Interleaved.h"
#include "StudentsFixture.h"

#include "students/StudentSearch.h"

#include "platform/db/DbError.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <vector>

namespace tavrin::bench {

namespace {

using students::StudentSearch::Criteria;
using students::StudentSearch::FoundStudent;

// Throws the type that studentSearch catches, so a wrong result is reported like a database error
// and ends this benchmark without ending the program.
[[noreturn]] void wrong(const QString &what)
{
    throw db::DbError(db::ErrorKind::Unknown, what);
}

// "a" is in most first names, "k" in six of the nine areas, "hindu" in a quarter of the
// religions: a few thousand students found, each read with his latest class.
const QString NamePart = QStringLiteral("a");
// A small letter that has to find the capital in Kochi or Kannur as well as the inner one in
// Palakkad, so the search must ignore case.
const QString AreaPart = QStringLiteral("k");
// Religions change every second student and repeat after four, so this matches students whose
// number leaves 0 or 1 when divided by 8.
const QString ReligionPart = QStringLiteral("hindu");

// Sets three criteria and leaves the others at their defaults. The raw read binds the same three
// constants, so a change to one of them reaches both sides.
Criteria searched()
{
    return {.studentName = NamePart, .area = AreaPart, .religion = ReligionPart};
}

// The same work written once for each engine, the values bound, the patterns made by hand.
struct RawRead
{
    // Builds the statement for the engine in use and prepares it once; read() binds and executes
    // it. The tables have to exist before this runs.
    RawRead(db::Connection &cn, bool postgres) : query(cn.database())
    {
        query.setForwardOnly(true);
        // PostgreSQL's LIKE distinguishes case and needs ILIKE here, while SQLite's LIKE ignores
        // the case of ASCII letters by default.
        const QString like = postgres ? QStringLiteral("ILIKE") : QStringLiteral("LIKE");
        // In SQL, joining text with a null gives null, so without COALESCE a student with no
        // middle name would lose his whole name. With it he keeps two blanks in its place.
        const QString name = QStringLiteral("COALESCE(s.StudentName, '') || ' ' || COALESCE(s.MiddleName, '') || ' ' "
                                            "|| COALESCE(s.LastName, '')");
        // Each engine gets its own way of sorting without regard to case. StudentID follows in the
        // ORDER BY, so students of equal name still come in one fixed order, which the fingerprint
        // needs.
        const QString order = postgres ? QStringLiteral("LOWER(%1)").arg(name)
                                       : QStringLiteral("(%1) COLLATE NOCASE").arg(name);
        // The inner SELECT picks one class per student, the latest start date first and the higher
        // ClassID on a tie, so a student with two memberships is still one row. The CASE puts
        // classes without a date last on both engines, which by default place nulls differently in
        // a descending sort. The three texts are inserted in a single pass of arg().
        if (!query.prepare(
                QStringLiteral(
                    "SELECT s.StudentID, %1, (SELECT k.ClassName FROM tblClassMaster k INNER JOIN tblClassStudents m "
                    "ON m.ClassID = k.ClassID WHERE m.StudentID = s.StudentID ORDER BY CASE WHEN k.StartDate IS NULL "
                    "THEN 1 ELSE 0 END, k.StartDate DESC, k.ClassID DESC LIMIT 1), s.Division, s.AdmissionNo, "
                    "s.Address, s.NameOfFather, s.LocalGuardian, s.DOB, s.FirstLanguage, s.SecondLanguage "
                    "FROM tblStudent s INNER JOIN tblCourse c ON c.CourseID = s.CourseID "
                    "WHERE s.StudentName %2 ? AND s.Location %2 ? AND s.Religion %2 ? ORDER BY %3, s.StudentID")
                    .arg(name, like, order)))
            wrong(query.lastError().text());
    }

    // SQLite gives dates as text, PostgreSQL as dates.
    static QDate dateOf(const QVariant &value)
    {
        // A null becomes an invalid QDate, which later prints as empty text.
        if (value.isNull())
            return {};
        // Ten characters are the length of yyyy-MM-dd, so a text with a time after it parses too:
        // "2004-01-01T00:00:00" is cut to "2004-01-01".
        return value.typeId() == QMetaType::QDate ? value.toDate()
                                                  : QDate::fromString(value.toString().left(10), Qt::ISODate);
    }

    // Adds to the end of out, so callers pass an empty vector. The bind order is name, area,
    // religion, as in the WHERE clause.
    void read(std::vector<FoundStudent> &out)
    {
        // "a" becomes "%a%", a match anywhere in the text. The parts go in unescaped, which holds
        // as long as they contain no % or _ of their own.
        query.bindValue(0, QString(u'%' + NamePart + u'%'));
        query.bindValue(1, QString(u'%' + AreaPart + u'%'));
        query.bindValue(2, QString(u'%' + ReligionPart + u'%'));
        if (!query.exec())
            wrong(query.lastError().text());
        while (query.next()) {
            out.push_back({.studentId = query.value(0).toLongLong(),
                           .studentName = query.value(1).toString(),
                           .className = query.value(2).toString(),
                           .division = query.value(3).toString(),
                           .admissionNo = query.value(4).toString(),
                           .address = query.value(5).toString(),
                           .nameOfFather = query.value(6).toString(),
                           .localGuardian = query.value(7).toString(),
                           .dob = dateOf(query.value(8)),
                           .firstLanguage = query.value(9).toString(),
                           .secondLanguage = query.value(10).toString()});
        }
        // Ends the open result so the prepared statement can be run again by the next read.
        query.finish();
    }

    QSqlQuery query;
};

// Takes the module's QList and the raw vector alike, so both are digested by the same code. A
// field added to FoundStudent goes unchecked until it is added here and in RawRead::read.
template <typename Rows>
QByteArray fingerprintOf(const Rows &rows)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Closes each text with a separator byte, so text moved from the end of one field to the start
    // of the next changes the digest.
    const auto add = [&](const QString &text) {
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
        hash.addData(QByteArrayView("\x1f", 1));
    };
    for (const FoundStudent &s : rows) {
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&s.studentId), sizeof s.studentId));
        for (const QString *text : {&s.studentName, &s.className, &s.division, &s.admissionNo, &s.address,
                                    &s.nameOfFather, &s.localGuardian, &s.firstLanguage, &s.secondLanguage})
            add(*text);
        // The date goes in as ISO text, so the engines' different date forms do not matter once
        // parsed; an invalid date adds an empty text.
        add(s.dob.toString(Qt::ISODate));
    }
    return hash.result();
}

// The reference: a raw read, its count checked against the fixture's own rules.
const QByteArray &expected(db::Connection &cn, RawRead &raw)
{
    // Runs once per process unless it throws, in which case the static is left unset and the next
    // call repeats the read and its tests.
    static const QByteArray made = [&] {
        std::vector<FoundStudent> rows;
        raw.read(rows);
        // Counts by a second route that suits both engines: the columns are lowered and compared
        // with patterns that are lower case already. A capital in one of the three parts would
        // make this count miss rows on PostgreSQL.
        const qint64 found = cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tblStudent WHERE LOWER(StudentName) LIKE "
                                                      "? AND LOWER(Location) LIKE ? AND LOWER(Religion) LIKE ?"),
                                       {QString(u'%' + NamePart + u'%'), QString(u'%' + AreaPart + u'%'),
                                        QString(u'%' + ReligionPart + u'%')})
                                 .toLongLong();
        // Zero is refused as well, since two empty results would have equal fingerprints and the
        // comparison would prove nothing.
        if (found == 0 || qint64(rows.size()) != found)
            wrong(QStringLiteral("the search finds %1 students, the school holds %2").arg(rows.size()).arg(found));
        // The inner SELECT gives null for a student without a class, which reads as an empty name.
        // Caught here, it cannot become part of the reference.
        for (const FoundStudent &student : rows)
            if (student.className.isEmpty())
                wrong(QStringLiteral("student %1 is listed without his class").arg(student.studentId));
        return fingerprintOf(rows);
    }();
    return made;
}

// Lets runInterleaved drive the module and the raw read over shared locals, then holds each result
// against the one reference digest. Failures arrive as DbError and mark the benchmark as skipped.
void studentSearch(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    db::Connection &cn = database.connection();
    // Declared outside the try block because the counter after it reads the value; it stays 0 if
    // the search fails before a check has passed.
    qint64 listed = 0;
    try {
        ensureStudentsCompany(database);
        RawRead raw(cn, database.onPostgres());
        const QByteArray &reference = expected(cn, raw);
        QList<FoundStudent> found;
        std::vector<FoundStudent> plain;
        bool layerRan = false;
        bool rawRan = false;
        runInterleaved(state,
                       {.prepare =
                            [&] {
                                // Drops the previous results first: read() appends, and an old
                                // list left in place could hide a search that returned nothing.
                                found = {};
                                plain = {};
                                layerRan = rawRan = false;
                            },
                        .layer =
                            [&] {
                                found = students::StudentSearch::FindStudents(cn, searched());
                                layerRan = true;
                            },
                        .raw =
                            [&] {
                                raw.read(plain);
                                rawRan = true;
                            },
                        .check =
                            [&] {
                                if (layerRan && fingerprintOf(found) != reference)
                                    wrong(QStringLiteral("the search differs from the raw read"));
                                if (rawRan && fingerprintOf(plain) != reference)
                                    wrong(QStringLiteral("a raw read differs from the first one"));
                                // Reached after the comparisons have passed, so the counter
                                // reports a verified number of students.
                                if (layerRan)
                                    listed = found.size();
                            }});
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
    state.counters["found"] = benchmark::Counter(double(listed));
    state.SetItemsProcessed(state.iterations() * studentsfixture::Students * 2);
}

// Evaluated during static initialization, which puts the search among the registered comparisons
// without a call from elsewhere.
const bool Registered = [] {
    registerComparison({"student search on three text criteria over 20000 students in 400 class semesters",
                        "StudentSearch20000", 1.5, 1.5},
                       6, studentSearch);
    return true;
}();

} // namespace

} // namespace tavrin::bench
