// Saving a new class semester of 60 students with category fee joining over a twelve-month
// structure, in a school of 20,000 students whose joinings and dues are already stored: each
// member's joining numbers read inside the save, a joining row per default head, his year's
// dues handed to a poster that inserts them into the fee history, his membership row, the
// subjects and the category structures. Beside it, the same statements run on the bare Qt
// driver in one transaction.

#include "BenchDatabase.h"
#include "BulkInsert.h"
#include "Comparisons.h"
#include "Interleaved.h"
#include "StudentsFixture.h"

#include "companydb/CompanySchema.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "students/ClassSemesters.h"
#include "students/FeeLink.h"

#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavrin::bench {

namespace {

using namespace students;
using namespace students::ClassSemesters;

// Also sizes the IN list of the raw category query, which is bound with one id per member. With
// memberStudent's step of 331 at most 61 members fit in the school: index 60 gives student 19877,
// index 61 would give 20208.
constexpr int Members = 60;
// The class semester saved: a class of the school in a semester none of its classes has.
constexpr qint64 SavedClass = 1;
// Together with the class this is the key by which removeSaved deletes and checkSaved counts, so a
// semester the fixture does use would mix its rows into both.
constexpr qint64 SavedSemester = 99;
constexpr qint64 ClassTeacher = 1;
const QDate SemesterStart(2026, 6, 1);
// The raw save takes dues dated before this day, so May, dated 2027-05-01, is still charged and a
// monthly head gets all twelve months.
const QDate SemesterEnd(2027, 5, 31);

// Two categories, each paying a structure of June 2026 to May 2027: two monthly heads, a
// first-time and a yearly head, all default; a monthly head that is not; a Fine line.
constexpr qint64 Categories = 2;
struct Head
{
    qint64 id;
    const char *name;
    // Matched as text: "Monthly" gives a head twelve structure lines, and "Yearly" and anything
    // else give it one. The same text is stored as CollectionPeriod, where linesOf compares it
    // again.
    const char *period;
    int isDefault;
};
constexpr Head Heads[] = {{2, "TUITION", "Monthly", 1},
                          {3, "ADMISSION", "First Time", 1},
                          {4, "LIBRARY", "Yearly", 1},
                          {5, "LAB", "Monthly", 1},
                          {6, "SPORTS", "Monthly", 0}};
// Kept by hand: it must equal the number of Heads with isDefault set, because feesFilled and
// checkSaved multiply by it.
constexpr int DefaultHeads = 4;

bool isMonthly(const Head &head)
{
    return std::strcmp(head.period, "Monthly") == 0;
}
// One due per line of the default heads, in the order of Heads: tuition 12, admission 1, library
// 1, lab 12. That makes 26 a member and 1560 for the 60.
constexpr int DuesPerMember = 12 + 1 + 1 + 12;

// Structure, head and month all enter the amount, so a due taken from the wrong line shifts the
// total checkSaved compares. Structure 1, head 2, June (month 0) gives 120.25. Quarters are exact
// in binary, so summing them adds no rounding error.
double monthlyAmount(qint64 structure, qint64 head, int month)
{
    return double(structure * 100 + head * 10 + month) + 0.25;
}
// For the heads charged once: structure 1, head 3 gives 1000 + 300 + 0.5 = 1300.5.
double onceAmount(qint64 structure, qint64 head)
{
    return double(structure * 1000 + head * 100) + 0.5;
}

// Indexed by months since SemesterStart, not by calendar month: 0 is June and 7 is January, which
// is where fillStructures moves on to 2027.
const char *const MonthNames[] = {"June",     "July",    "August",   "September", "October", "November",
                                  "December", "January", "February", "March",     "April",   "May"};

// The members: students of other classes spread over the school, as a class of a new year
// gathers them.
qint64 memberStudent(int index)
{
    // Gives 17, 348, 679 and so on up to 19546. The step is odd, so the ids alternate between odd
    // and even and categoryOf splits the 60 members into 30 and 30.
    return qint64(index) * 331 + 17;
}
// The UPDATE in ensureFeesCompany computes the same value in SQL, and the two must agree, or
// expectedDues would price members by another structure than the save does. Student 17 gets 17 % 2
// + 1 = 2.
qint64 categoryOf(qint64 student)
{
    return student % Categories + 1;
}

// The tables this comparison recreates and fills itself. tblStudent and tblClassStudents are not
// among them, since they belong to the shared students fixture.
const char *const FeeTables[] = {"tblFees",        "tblFeesStructure", "tblFeesStructureDetails", "tblFeesJoining",
                                 "tblFeesHistory", "tblClassSubject",  "tblClassFeesStructure"};

void fillStructures(db::Connection &cn)
{
    BulkInsert heads(
        cn, u"tblFees"_qs,
        {u"FeesID"_qs, u"FeesName"_qs, u"CollectionPeriod"_qs, u"DefaultYes"_qs, u"CCID"_qs, u"SortOrder"_qs});
    for (const Head &head : Heads)
        heads.add(
            {head.id, QString::fromLatin1(head.name), QString::fromLatin1(head.period), head.isDefault, 1, head.id});
    heads.flush();
    BulkInsert structures(cn, u"tblFeesStructure"_qs,
                          {u"FSID"_qs, u"FSName"_qs, u"FromDate"_qs, u"ToDate"_qs, u"Deactivate"_qs});
    BulkInsert lines(cn, u"tblFeesStructureDetails"_qs,
                     {u"FSID"_qs, u"FeesID"_qs, u"Period"_qs, u"Month"_qs, u"Year"_qs, u"Amount"_qs});
    const QVariant none;
    // Structure ids equal category ids, which lets categoryOf double as the structure of a student
    // in fillJoinings and expectedDues. Each structure gets 39 lines: three monthly heads of 12,
    // two single lines and the Fine line.
    for (qint64 fs = 1; fs <= Categories; ++fs) {
        structures.add({fs, QStringLiteral("STRUCTURE %1").arg(fs), SemesterStart, SemesterEnd, 0});
        for (const Head &head : Heads) {
            const QString period = QString::fromLatin1(head.period);
            if (isMonthly(head)) {
                for (int m = 0; m < 12; ++m)
                    lines.add({fs, head.id, period, QString::fromLatin1(MonthNames[m]), m < 7 ? 2026 : 2027,
                               monthlyAmount(fs, head.id, m)});
            } else {
                // Month and Year stay null, so linesOf leaves such a line dated at the semester's
                // first month and it yields exactly one due.
                lines.add({fs, head.id, std::strcmp(head.period, "Yearly") == 0 ? u"Yearly"_qs : u"FirstTime"_qs, none,
                           none, onceAmount(fs, head.id)});
            }
        }
        // Must not become a due: the raw query drops it by its Period, and if it were charged both
        // the count and the total in checkSaved would be off.
        lines.add({fs, qint64(2), u"Fine"_qs, u"June"_qs, 2026, 50.0});
    }
    structures.flush();
    lines.flush();
}

// Every student of the school joined in his current class semester with a year's dues: the
// tables the save numbers its joinings in and its poster writes to are at school size.
void fillJoinings(db::Connection &cn)
{
    using namespace studentsfixture;
    BulkInsert joinings(cn, u"tblFeesJoining"_qs,
                        {u"VchID"_qs, u"VchNo"_qs, u"VchDate"_qs, u"FromDate"_qs, u"StudentID"_qs, u"FSID"_qs,
                         u"Joined"_qs, u"FeesID"_qs, u"ClassID"_qs, u"SemesterID"_qs, u"VchtypeID"_qs, u"CCID"_qs});
    BulkInsert dues(cn, u"tblFeesHistory"_qs,
                    {u"VchTypeID"_qs, u"RefNO"_qs, u"FJID"_qs, u"FJVchtypeID"_qs, u"StudentID"_qs, u"CCID"_qs,
                     u"ClassID"_qs, u"FSID"_qs, u"FineFSID"_qs, u"SemesterID"_qs, u"FeesID"_qs, u"Amountd"_qs,
                     u"DueDate"_qs, u"FeesDate"_qs, u"FeesDueDate"_qs, u"Period"_qs, u"VchNo"_qs});
    // Also a first of June, so month index m of monthlyAmount means the same calendar month here
    // as in the structures.
    const QDate from(2022, 6, 1);
    for (int s = 1; s <= Students; ++s) {
        const int classId = classOf(s);
        const int semester = semesterOfCourse(courseOfClass(classId), currentSemesterIndex(s));
        const qint64 fs = categoryOf(s);
        for (const Head &head : Heads) {
            if (!head.isDefault)
                continue;
            // The student's id serves as VchID and VchNo, shared by his four head rows. The
            // highest number stored is therefore the number of students, and the next joining
            // after 20,000 of them is 20001.
            joinings.add({s, s, from, from, s, fs, u"YES"_qs, head.id, classId, semester, 27, 1});
            const QString period = QString::fromLatin1(head.period);
            // With six months for each monthly head a student has 6 + 1 + 1 + 6 = 14 dues, which
            // is 280,000 history rows for the school.
            const int months = isMonthly(head) ? 6 : 1;
            for (int m = 0; m < months; ++m) {
                const QDate month = from.addMonths(m);
                // The month name comes from the C locale, so the text reads June/2022 whatever the
                // language of the machine.
                dues.add({27, s, s, 27, s, 1, classId, fs, fs, semester, head.id,
                          isMonthly(head) ? monthlyAmount(fs, head.id, m) : onceAmount(fs, head.id),
                          isMonthly(head) ? QLocale::c().monthName(month.month()) + u'/' + QString::number(month.year())
                                          : QString(),
                          month, month, period, s});
            }
        }
    }
    joinings.flush();
    dues.flush();
}

bool feesFilled(db::Connection &cn)
{
    // Existence is tested before the count, which would raise an error on a missing table. The
    // count must match exactly: four joinings for each student, 80,000 in all, so rows left by a
    // committed save also make this false.
    for (const char *name : FeeTables)
        if (!cn.hasTable(QString::fromLatin1(name)))
            return false;
    return cn.scalar(u"SELECT COUNT(*) FROM tblFeesJoining"_qs).toLongLong()
        == qint64(studentsfixture::Students) * DefaultHeads;
}

void ensureFeesCompany(BenchDatabase &database)
{
    ensureStudentsCompany(database);
    db::Connection &cn = database.connection();
    // The fixture's students carry no category: give every one his, whichever comparison
    // made the table.
    cn.execute(u"UPDATE tblStudent SET StudentCategoryID = StudentID - ((StudentID / 2) * 2) + 1"_qs);
    // The first call in a process always rebuilds the tables, even if they look complete. Later
    // calls rebuild only if the count is off. The flag is set after the commit, so a fill that
    // throws is done again next time.
    static bool filled = false;
    if (!filled || !feesFilled(cn)) {
        for (const char *name : FeeTables) {
            const db::TableDef *table = companydb::findCompanyTable(QString::fromLatin1(name));
            if (!table)
                throw db::DbError(db::ErrorKind::MissingTable,
                                  QStringLiteral("the company schema has no %1").arg(name));
            database.recreate(*table);
        }
        db::Transaction transaction(cn);
        fillStructures(cn);
        fillJoinings(cn);
        transaction.commit();
        filled = true;
    }
    // Refreshes the planner's statistics after the bulk load. It has to stay outside the fill's
    // transaction, because PostgreSQL refuses VACUUM inside a transaction block.
    for (const char *name : {"tblStudent", "tblFeesJoining", "tblFeesHistory", "tblFeesStructureDetails"})
        cn.execute((database.onPostgres() ? u"VACUUM ANALYZE "_qs : u"ANALYZE "_qs) + QString::fromLatin1(name));
}

// Both sides save what this returns, so they work on equal input. Subject 1 is taught by the class
// teacher and subject 2 by another, which exercises both values of the class teacher flag.
ClassSemester semesterToSave()
{
    ClassSemester semester{.classId = SavedClass,
                           .semesterId = SavedSemester,
                           .classTeacherId = ClassTeacher,
                           .semStartDate = SemesterStart,
                           .semEndDate = SemesterEnd,
                           .categoryFeesJoining = true};
    for (int i = 0; i < Members; ++i)
        semester.members.append(Member{.studentId = memberStudent(i)});
    semester.subjects = {{.subjectId = 1, .periodsInAweek = 5, .teacherId = ClassTeacher},
                         {.subjectId = 2, .periodsInAweek = 4, .teacherId = 2}};
    for (qint64 category = 1; category <= Categories; ++category)
        semester.structures.append(CategoryStructure{.categoryId = category, .fsId = category});
    return semester;
}

// What the save's rows should add up to.
double expectedDues()
{
    double total = 0;
    for (int i = 0; i < Members; ++i) {
        const qint64 fs = categoryOf(memberStudent(i));
        for (const Head &head : Heads) {
            if (!head.isDefault)
                continue;
            if (isMonthly(head))
                for (int m = 0; m < 12; ++m)
                    total += monthlyAmount(fs, head.id, m);
            else
                total += onceAmount(fs, head.id);
        }
    }
    return total;
}

// Used by the poster and by the raw save alike, so both sides pay for the same insert. The values
// are bound by position: a column added or moved here must be changed in dueValues and in
// saveOne's list too.
const QString InsertDue = QStringLiteral(
    "INSERT INTO tblFeesHistory (VchTypeID, RefNO, FSID, FJID, StudentID, CCID, ClassID, FeesID, Amountc, Amountd,"
    " VchDate, DueDate, FeesDate, Fine, FinePaid, Discount, Period, FeesDueDate, Division, ConcessionPer,"
    " ConcessionAmt, ConcessionID, VchNo, SemesterID, ConcessionPaid, FJVchtypeID, FineFSID)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Follows the column order of InsertDue. RefNO and VchNo are converted to integers, and a value
// that does not convert becomes 0.
QVariantList dueValues(const FeesHistoryEntry &e)
{
    return {e.VchTypeID,
            e.RefNO.toLongLong(),
            e.FSID,
            e.FJID,
            e.StudentID,
            e.CCID,
            e.ClassID,
            e.FeesID,
            e.Amountc,
            e.Amountd,
            e.VchDate,
            e.DueDate,
            e.FeesDate,
            e.Fine,
            e.FinePaid,
            e.Discount,
            e.Period,
            e.FeesDueDate,
            e.Division,
            e.ConcessionPer,
            e.ConcessionAmt,
            e.ConcessionID,
            e.VchNo.toLongLong(),
            e.SemesterID,
            e.ConcessionPaid,
            e.FJVchtypeID,
            e.FineFSID};
}

// The stand-in for the fee library's poster: it writes the row as the real one does.
class InsertingPoster
{
public:
    // Installs a process-wide hook that must stay in place for as long as the module saves. It
    // inserts through the connection of the transaction it is handed, so the dues commit or roll
    // back with the rest of the save.
    InsertingPoster()
    {
        FeeLink::setPostFeesHistory([](db::Transaction &transaction, const FeesHistoryEntry &entry, FeesPosting) {
            transaction.connection().execute(InsertDue, dueValues(entry));
        });
    }
    ~InsertingPoster() { FeeLink::setPostFeesHistory({}); }
    // Not copyable, because the destructor of a copy would clear the hook while the first object
    // still relies on it.
    InsertingPoster(const InsertingPoster &) = delete;
    InsertingPoster &operator=(const InsertingPoster &) = delete;
};

// Building the semester is part of the measured work here, as it is in RawSave::save. The commit
// is reached only if the save did not throw.
void saveThroughModule(db::Connection &cn)
{
    db::Transaction transaction(cn);
    SaveClassSemester(transaction, semesterToSave(), {.userName = u"ADMIN"_qs});
    transaction.commit();
}

[[noreturn]] void fail(const QSqlQuery &q)
{
    throw db::DbError(db::ErrorKind::Unknown, q.lastError().text());
}

// The same statements as the module's save, prepared once, its rules written out for this one
// class semester.
struct RawSave
{
    // Prepares the statements against the tables as they stand, so it must run after
    // ensureFeesCompany. The control query is left out, since it runs BEGIN and COMMIT directly.
    explicit RawSave(db::Connection &cn)
        : postgres(cn.engine() == db::Engine::Postgres)
        , control(cn.database())
        , lock(cn.database())
        , clearSubjects(cn.database())
        , clearStructures(cn.database())
        , categories(cn.database())
        , lines(cn.database())
        , nextVchId(cn.database())
        , nextVchNo(cn.database())
        , joining(cn.database())
        , due(cn.database())
        , memberRow(cn.database())
        , subject(cn.database())
        , structure(cn.database())
    {
        const std::pair<QSqlQuery *, QString> statements[] = {
            {&lock, u"SELECT pg_advisory_xact_lock(hashtext(CAST(? AS TEXT)))"_qs},
            {&clearSubjects, u"DELETE FROM tblClassSubject WHERE ClassID = ? AND SemesterID = ?"_qs},
            {&clearStructures, u"DELETE FROM tblClassFeesStructure WHERE ClassID = ? AND SemesterID = ?"_qs},
            {&categories,
             u"SELECT StudentID, StudentCategoryID FROM tblStudent WHERE StudentID IN ("_qs
                 + QStringList(Members, u"?"_qs).join(u", ") + u')'},
            {&lines,
             u"SELECT DISTINCT f.FeesID, f.FeesName, f.CCID, f.CollectionPeriod, d.Month, d.Year, d.Amount"
             " FROM tblFeesStructure s JOIN tblFeesStructureDetails d ON d.FSID = s.FSID"
             " JOIN tblFees f ON f.FeesID = d.FeesID WHERE s.FSID = ? AND f.DefaultYes = ? AND d.Period <> ?"
             " ORDER BY f.FeesName, f.FeesID, d.Year, d.Month, d.Amount"_qs},
            {&nextVchId, u"SELECT MAX(VchID) FROM tblFeesJoining"_qs},
            {&nextVchNo, u"SELECT MAX(VchNo) FROM tblFeesJoining"_qs},
            {&joining,
             u"INSERT INTO tblFeesJoining (VchID, VchNo, VchDate, FromDate, ClosingDate, StudentID, FSID,"
             " Joined, FeesID, ClassID, SemesterID, StaffID, UserName, ConcessionPer, ConcessionAmt,"
             " ConcessionID, VchtypeID, CCID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs},
            {&due, InsertDue},
            {&memberRow,
             u"INSERT INTO tblClassStudents (ClassID, StudentID, RollNUmber, SLNo, FeesJoiningID,"
             " SemesterID, ClassTeacherID, DefFeeID, SemStartDate, SemEndDate, Deactive)"
             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs},
            {&subject,
             u"INSERT INTO tblClassSubject (ClassID, SubjectID, PeriodsInAweek, TeacherID,"
             " blnClassTeacher, SemesterID) VALUES (?, ?, ?, ?, ?, ?)"_qs},
            {&structure,
             u"INSERT INTO tblClassFeesStructure (ClassID, CategoryID, FSID, SemesterID)"
             " VALUES (?, ?, ?, ?)"_qs},
        };
        for (const auto &[query, sql] : statements) {
            query->setForwardOnly(true);
            // The advisory lock function exists only in PostgreSQL, so preparing this statement on
            // the other engine would fail.
            if (query == &lock && !postgres)
                continue;
            if (!query->prepare(sql))
                fail(*query);
        }
    }

    void exec(QSqlQuery &q, const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &value = values[i];
            // A null string is bound as an empty one, so the column receives '' and not NULL. This
            // is what happens to Division and to the due date text of heads charged once.
            if (value.typeId() == QMetaType::QString && value.toString().isNull())
                q.bindValue(i, QStringLiteral(""));
            else if (!postgres && value.typeId() == QMetaType::QDate)
                q.bindValue(i, value.toDate().toString(Qt::ISODate));
            else
                q.bindValue(i, value);
        }
        if (!q.exec())
            fail(q);
    }

    // MAX over an empty table still returns one row, holding NULL, and the first number is then 1;
    // a stored maximum of 20000 gives 20001. The value is read before finish, which discards the
    // result and frees the statement for the next member.
    qint64 next(QSqlQuery &q)
    {
        exec(q, {});
        if (!q.next())
            fail(q);
        const QVariant max = q.value(0);
        q.finish();
        return max.isNull() ? 1 : max.toLongLong() + 1;
    }

    struct Line
    {
        qint64 feesId;
        qint64 ccId;
        QString period;
        // Empty for a line without month and year.
        QString dueDate;
        // The day the due is tested against the semester and stored under: the first of its month
        // for a monthly line, the first of the semester's opening month otherwise.
        QDate dated;
        double amount;
    };

    // Returns the default, non-Fine lines of one structure, 26 of them here, grouped by head and
    // in calendar order within each head. An unknown structure gives an empty list.
    QList<Line> linesOf(qint64 fs)
    {
        exec(lines, {fs, 1, u"Fine"_qs});
        QList<Line> read;
        // Taken from the constant and not from the semester being saved. It must match the start
        // month computed in saveOne, or the lines without a month would fall outside the range
        // tested there.
        const QDate startMonth(SemesterStart.year(), SemesterStart.month(), 1);
        while (lines.next()) {
            const QString period = lines.value(3).toString();
            const QString month = lines.value(4).toString();
            const QVariant year = lines.value(5);
            Line line{lines.value(0).toLongLong(),
                      lines.value(2).toLongLong(),
                      period,
                      {},
                      startMonth,
                      std::round(lines.value(6).toDouble() * 100) / 100};
            // Both parts are needed to form a due month. Even then only a Monthly head is dated by
            // it; other heads keep the opening month.
            if (!month.isEmpty() && !year.isNull()) {
                line.dueDate = DueMonth::structureText(month, year.toLongLong());
                if (period == QLatin1String("Monthly"))
                    line.dated = DueMonth::parse(line.dueDate).firstDay();
            }
            read.append(line);
        }
        lines.finish();
        // Each head's months in their order, as the module orders them.
        for (qsizetype begin = 0; begin < read.size();) {
            // Months are stored as names, so the query returns those of 2026 as August, December,
            // July, June and so on. The rows of a head are adjacent thanks to the ORDER BY, so
            // each run can be sorted by date on its own without disturbing the order of the heads.
            qsizetype end = begin + 1;
            while (end < read.size() && read[end].feesId == read[begin].feesId)
                ++end;
            std::stable_sort(read.begin() + begin, read.begin() + end,
                             [](const Line &a, const Line &b) { return a.dated < b.dated; });
            begin = end;
        }
        return read;
    }

    void saveOne(const ClassSemester &semester)
    {
        // On SQLite IMMEDIATE takes the write lock at once, so no other connection can insert a
        // joining between reading the maximum and using it.
        if (!control.exec(postgres ? u"BEGIN"_qs : u"BEGIN IMMEDIATE"_qs))
            fail(control);
        if (postgres) {
            // On PostgreSQL the advisory lock does that job among savers that take the same key.
            // It is held until the transaction ends, so it needs no unlock.
            exec(lock, {u"tblFeesJoining"_qs});
            lock.finish();
        }
        const QVariantList key{semester.classId, semester.semesterId};
        // Subjects and structures are replaced as a whole: the old rows go first, and the new ones
        // are inserted after the members.
        exec(clearSubjects, key);
        exec(clearStructures, key);

        QVariantList ids;
        for (const Member &m : semester.members)
            ids.append(m.studentId);
        // One query fetches the categories of all members. The number of ids must equal the
        // placeholders prepared, which is Members.
        exec(categories, ids);
        QHash<qint64, qint64> categoryOf;
        while (categories.next())
            categoryOf.insert(categories.value(0).toLongLong(), categories.value(1).toLongLong());
        categories.finish();
        QHash<qint64, qint64> structureOf;
        for (const CategoryStructure &s : semester.structures)
            structureOf.insert(s.categoryId, s.fsId);
        // Lines are read once per structure and reused, so 60 members cost two reads and not 60.
        QHash<qint64, QList<Line>> linesOfStructure;
        const QDate startMonth(semester.semStartDate.year(), semester.semStartDate.month(), 1);

        for (qsizetype index = 0; index < semester.members.size(); ++index) {
            const qint64 student = semester.members.at(index).studentId;
            // A student without a category, or a category without a structure, ends up as
            // structure 0.
            const qint64 fs = structureOf.value(categoryOf.value(student));
            // Read afresh for each member, after the rows of the one before are in: 20001 for the
            // first, 20002 for the second. This relies on every member inserting at least one
            // joining, since otherwise the maximum would not move and the next member would get
            // the same number.
            const qint64 vchId = next(nextVchId);
            const qint64 vchNo = next(nextVchNo);
            if (!linesOfStructure.contains(fs))
                linesOfStructure.insert(fs, linesOf(fs));
            QSet<qint64> joined;
            for (const Line &line : linesOfStructure.value(fs)) {
                // The first line of a head writes its joining and later lines add only dues, so 26
                // lines give 4 joinings. The joining does not depend on the date test below.
                if (!joined.contains(line.feesId)) {
                    joined.insert(line.feesId);
                    exec(joining,
                         {vchId, vchNo, semester.semStartDate, semester.semStartDate, QDate(1900, 1, 1), student, fs,
                          u"YES"_qs, line.feesId, semester.classId, semester.semesterId, 1, u"ADMIN"_qs, 0, 0, 0, 27,
                          line.ccId});
                }
                // The start is inclusive and the end exclusive. With the end on 2027-05-31 May is
                // charged; with the end on 2027-05-01 it would not be.
                if (line.dated >= startMonth && line.dated < semester.semEndDate)
                    exec(due,
                         {27,
                          vchId,
                          fs,
                          vchId,
                          student,
                          line.ccId,
                          semester.classId,
                          line.feesId,
                          0.0,
                          line.amount,
                          semester.semStartDate,
                          line.dueDate,
                          line.dated,
                          0.0,
                          0.0,
                          0.0,
                          line.period,
                          line.dated,
                          QString(),
                          0.0,
                          0.0,
                          0,
                          vchNo,
                          semester.semesterId,
                          0.0,
                          27,
                          fs});
            }
            // Links the membership to the joining through vchId, the link checkSaved looks up.
            // Roll and serial numbers both run from 1 in member order.
            exec(memberRow,
                 {semester.classId, student, int(index + 1), int(index + 1), vchId, semester.semesterId,
                  semester.classTeacherId, fs, semester.semStartDate, semester.semEndDate, 0});
        }
        for (const Subject &s : semester.subjects)
            exec(subject,
                 {semester.classId, s.subjectId, s.periodsInAweek, s.teacherId,
                  s.teacherId == semester.classTeacherId ? 1 : 0, semester.semesterId});
        for (const CategoryStructure &s : semester.structures)
            exec(structure, {semester.classId, s.categoryId, s.fsId, semester.semesterId});
        if (!control.exec(u"COMMIT"_qs))
            fail(control);
    }

    void save(db::Connection &cn)
    {
        try {
            // A failure has to end the open transaction, or the next BEGIN on this connection
            // would be refused. The result of ROLLBACK is ignored so that the original error is
            // the one passed on.
            saveOne(semesterToSave());
        } catch (const db::DbError &) {
            QSqlQuery(cn.database()).exec(u"ROLLBACK"_qs);
            throw;
        }
    }

    bool postgres;
    QSqlQuery control, lock, clearSubjects, clearStructures, categories, lines, nextVchId, nextVchNo, joining, due,
        memberRow, subject, structure;
};

// What one save wrote is taken away again, along the indexes, before the next one.
void removeSaved(db::Connection &cn)
{
    db::Transaction transaction(cn);
    const QVariantList key{SavedClass, SavedSemester};
    for (const char *table :
         {"tblClassStudents", "tblFeesJoining", "tblFeesHistory", "tblClassSubject", "tblClassFeesStructure"})
        cn.execute(QStringLiteral("DELETE FROM %1 WHERE ClassID = ? AND SemesterID = ?").arg(QLatin1String(table)),
                   key);
    transaction.commit();
}

// Expects 60 memberships with 60 different joinings and a top roll number of 60, 240 joining rows
// under 60 ids and 60 numbers, and 1560 dues. Totals are compared in whole hundredths, so noise in
// the floating-point sum cannot fail the check.
void checkSaved(db::Connection &cn)
{
    const QVariantList key{SavedClass, SavedSemester};
    const db::Recordset members = cn.query(
        u"SELECT COUNT(*) AS N, COUNT(DISTINCT FeesJoiningID) AS Joinings, MAX(RollNUmber) AS Top"
        " FROM tblClassStudents WHERE ClassID = ? AND SemesterID = ?"_qs,
        key);
    const db::Recordset joinings = cn.query(u"SELECT COUNT(*) AS N, COUNT(DISTINCT VchID) AS Ids,"
                                            " COUNT(DISTINCT VchNo) AS Numbers FROM tblFeesJoining"
                                            " WHERE ClassID = ? AND SemesterID = ?"_qs,
                                            key);
    const db::Recordset dues = cn.query(u"SELECT COUNT(*) AS N, SUM(Amountd) AS Total FROM tblFeesHistory"
                                        " WHERE ClassID = ? AND SemesterID = ?"_qs,
                                        key);
    // Counts members whose joining number leads to no joining of the same student, which the plain
    // counts would miss if two members' numbers were swapped.
    const qint64 unlinked =
        cn.scalar(u"SELECT COUNT(*) FROM tblClassStudents m WHERE m.ClassID = ? AND m.SemesterID = ? AND NOT EXISTS"
                  " (SELECT 1 FROM tblFeesJoining j WHERE j.VchID = m.FeesJoiningID AND j.StudentID = m.StudentID)"_qs,
                  key)
            .toLongLong();
    if (members.integer(u"N"_qs) != Members || members.integer(u"Joinings"_qs) != Members
        || members.integer(u"Top"_qs) != Members || joinings.integer(u"N"_qs) != Members * DefaultHeads
        || joinings.integer(u"Ids"_qs) != Members || joinings.integer(u"Numbers"_qs) != Members
        || dues.integer(u"N"_qs) != Members * DuesPerMember
        || std::round(dues.number(u"Total"_qs) * 100) != std::round(expectedDues() * 100) || unlinked != 0)
        throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("the class semester is not the one saved"));
}

void saveClassSemester(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    db::Connection &cn = database.connection();
    // Two decimals, the precision linesOf rounds to in the raw save.
    shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
    try {
        ensureFeesCompany(database);
        // Clears what an interrupted earlier run may have left, since the membership table is not
        // recreated here and leftover rows would spoil the counts.
        removeSaved(cn);
        // Must outlive the whole run below, as the module's saves post their dues through it.
        InsertingPoster poster;
        RawSave raw(cn);
        runInterleaved(state,
                       {.prepare = [&] { removeSaved(cn); },
                        .layer = [&] { saveThroughModule(cn); },
                        .raw = [&] { raw.save(cn); },
                        .check = [&] { checkSaved(cn); }});
        // The school's membership table is shared with the other comparisons.
        removeSaved(cn);
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
        return;
    }
    // Counts the 60 members twice an iteration, once for the module's save and once for the raw
    // one.
    state.SetItemsProcessed(state.iterations() * Members * 2);
}

// Initialising this constant registers the comparison before main runs; the value itself carries
// no meaning.
const bool Registered = [] {
    registerComparison(
        {"class semester of 60 students with category fee joining, school of 20000", "ClassSemesterSave60"}, 6,
        saveClassSemester);
    return true;
}();

} // namespace

} // namespace tavrin::bench
