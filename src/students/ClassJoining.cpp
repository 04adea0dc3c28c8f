/*
 * Writes everything that joining a student to a class semester involves, in one transaction owned
 * by the caller. JoinStudent locks the tables, settles the semester's terms from an existing
 * member or from the request, and hands both to a Join object. That object loads the fee lines and
 * fixes the bus dates when constructed, tells whether dues will be posted, and only then writes:
 * membership, student record, fees joining with its dues, bus joining. Locks must come before the
 * ids are read, and the check for a fee poster before the first write.
 */
#include "ClassJoining.h"

#include "BusJoinings.h"
#include "DueConcession.h"
#include "DueMonth.h"
#include "FeeLink.h"

#include "shell/AuditLog.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"

#include <QList>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace tavrin::students::ClassJoining {

namespace {

// The first two names serve both the lock and the NextId call, which keeps the lock on the very
// table whose highest number is read.
const QString ClassStudentsTable = QStringLiteral("tblClassStudents");
const QString FeesJoiningTable = QStringLiteral("tblFeesJoining");
const QString BusJoiningTable = QStringLiteral("tblBusJoining");

// The kind number itself: whatever voucher types of this kind a school has made, the joining
// written here is a fees joining.
constexpr qint64 FeesJoiningKind = 27;
// The staff member and class teacher automatic joinings are made with.
constexpr qint64 JoiningStaffId = 1;
// Only the first member of a class semester gets this teacher; later members take over the one
// stored with the first.
constexpr qint64 NewSemesterTeacherId = 1;
// A member's default structure while the class semester has none.
constexpr qint64 NoStructure = -1;
// Stored for "no date": the fee windows read it as open.
const QDate NoDate(1900, 1, 1);

// A NULL reads as 0, which the code here treats as "none".
qint64 idOf(const db::Recordset &rows, int row, const QString &column)
{
    return rows.value(row, column).toLongLong();
}

// A NULL reads as empty text, so callers need only one test for a missing value.
QString textOf(const db::Recordset &rows, int row, const QString &column)
{
    const QVariant value = rows.value(row, column);
    return value.isNull() ? QString() : value.toString();
}

// The C locale keeps month names English on every workstation, as in 05-Jun-2021. Used for audit
// text only; dates bound to SQL stay QDate values.
QString englishDate(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy"));
}

QDate firstOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

// Stored period names are compared without regard to case or surrounding blanks, so " monthly"
// still counts as "Monthly".
bool samePeriod(const QString &period, const char *name)
{
    return period.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Both spellings of the first-time period are accepted. A line matched here ignores any month it
// names, see dueDateOf.
bool datedAtTheStart(const QString &period)
{
    return samePeriod(period, "Yearly") || samePeriod(period, "First Time") || samePeriod(period, "FirstTime");
}

using BusJoinings::Concession;

Concession concessionOf(db::Connection &company, qint64 templateId, qint64 feesId)
{
    return BusJoinings::TemplateConcession(company, templateId, feesId);
}

// A percentage, when the template gives one, takes the place of its amount; a concession above
// the line leaves nothing owed, never a credit.
double lessConcession(double amount, const Concession &concession, int decimals)
{
    // With an amount of 1000 and a template giving 10 percent as well as an amount of 50, the
    // percentage wins and 900 is left, not 950 or 850. The difference is rounded again so that the
    // posted due has no more decimals than the company uses.
    return shell::roundAmount(amount - ConcessionOn(amount, concession.percentage, concession.amount, decimals),
                              decimals);
}

// One default, non-Fine line of the chosen structure.
struct FeeLine
{
    qint64 feesId = 0;
    qint64 ccId = 0;
    QString period;
    QString dueDate;  // "June/2021"; empty for a line without a month
    QDate monthOfDue; // invalid when the line names no month
    double amount = 0;
};

// Reads the lines that both the joining rows and the dues are made from. Only heads marked as
// default count, and Fine lines are left out. DISTINCT folds lines that agree in head, period,
// cost centre id, amount, month and year into one, so such a repeat is billed once. The result is
// ordered by head and then by calendar month.
QList<FeeLine> structureLines(db::Connection &company, qint64 fsId)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT DISTINCT d.FeesID, d.Period, f.CCID, d.Amount, d.Month, d.Year"
                       " FROM tblFeesStructureDetails d"
                       " JOIN tblFeesStructure s ON s.FSID = d.FSID"
                       " JOIN tblFees f ON f.FeesID = d.FeesID"
                       " WHERE s.FSID = ? AND f.DefaultYes = ? AND d.Period <> ?"
                       " ORDER BY d.FeesID, d.Year, d.Month, d.Period, d.Amount"),
        {fsId, 1, QStringLiteral("Fine")});
    QList<FeeLine> lines;
    for (int r = 0; r < rows.recordCount(); ++r) {
        FeeLine line{.feesId = idOf(rows, r, QStringLiteral("FeesID")),
                     .ccId = idOf(rows, r, QStringLiteral("CCID")),
                     .period = textOf(rows, r, QStringLiteral("Period")),
                     .amount = rows.value(r, QStringLiteral("Amount")).toDouble()};
        const QString month = textOf(rows, r, QStringLiteral("Month"));
        const QVariant year = rows.value(r, QStringLiteral("Year"));
        // Both parts are needed to make a month. With either missing, dueDate stays empty and
        // monthOfDue invalid, and dueDateOf falls back to another date.
        if (!month.isEmpty() && !year.isNull()) {
            line.dueDate = DueMonth::structureText(month, year.toLongLong());
            // The date is parsed from the text just built, so the stored text and the date used
            // for comparing name the same month.
            line.monthOfDue = DueMonth::parse(line.dueDate).firstDay();
        }
        lines.append(line);
    }
    // Month names do not sort as months.
    std::stable_sort(lines.begin(), lines.end(), [](const FeeLine &a, const FeeLine &b) {
        // The query's order would put August before June. Within one head, lines without a month
        // come first, because an invalid QDate compares lower than a valid one. The stable sort
        // leaves lines of the same head and month in the query's order of period and amount.
        return a.feesId != b.feesId ? a.feesId < b.feesId : a.monthOfDue < b.monthOfDue;
    });
    return lines;
}

// The date a line's due carries: its month; the joining date for a line without one; the
// month the semester starts in for a yearly or first-time line.
QDate dueDateOf(const FeeLine &line, const JoinRequest &request, const QDate &semStart)
{
    // Tested before the line's own month, so the period wins: a yearly line naming August, in a
    // semester starting 15 June 2021, is dated 1 June 2021.
    if (datedAtTheStart(line.period))
        return firstOfMonth(semStart);
    return line.monthOfDue.isValid() ? line.monthOfDue : request.joiningDate;
}

// A monthly line is billed from the joining date's month on (a month that began before the
// joining date is passed over); nothing is billed from the closing date on.
bool isBilled(const FeeLine &line, const QDate &dated, const JoinRequest &request)
{
    // Month lines are dated the 1st, so joining on 10 July skips July's line and billing starts
    // with August, while joining on 1 July bills July. Only "Monthly" lines are tested: a yearly
    // line dated 1 June is still billed to a student who joins in July.
    if (samePeriod(line.period, "Monthly") && dated < request.joiningDate)
        return false;
    // The closing date itself is excluded: closing on 1 December leaves December's line out,
    // closing on 2 December bills it. An invalid date means no end.
    return !request.closingDate.isValid() || dated < request.closingDate;
}

// The terms the new member takes, from the class semester or, for a new one, from the
// request.
struct Terms
{
    QDate semStart;
    QDate semEnd;
    qint64 classTeacherId = 0;
    // Zero or less means the class semester has no default structure; insertMember may then put
    // the requested one in its place.
    qint64 defFeeId = NoStructure;
    // Set only when the terms came from the request; it makes Join fit the bus dates into the
    // semester.
    bool newSemester = false;
};

// Carries out one join. Construct it after the tables are locked and the terms are settled;
// construction only reads. Call postsDues before run, because run starts writing at once.
class Join
{
public:
    Join(db::Transaction &transaction, const JoinRequest &request, const Terms &terms)
        : m_transaction(transaction)
        , m_company(transaction.connection())
        , m_request(request)
        , m_terms(terms)
        , m_decimals(vouchertypes::amountDecimals())
        , m_busFrom(request.busFromDate)
        , m_busTo(request.busToDate)
    {
        // A new class semester's bus period lies within its dates.
        if (terms.newSemester) {
            // A from-date outside the semester on either side becomes its start, and a to-date
            // outside it becomes its end. For a semester from 1 June to 31 October, a bus period
            // of 20 May to 15 November becomes 1 June to 31 October. An existing class semester
            // keeps the requested dates as they are.
            if (m_busFrom < terms.semStart || m_busFrom > terms.semEnd)
                m_busFrom = terms.semStart;
            if (m_busTo < terms.semStart || m_busTo > terms.semEnd)
                m_busTo = terms.semEnd;
        }
        // Without a structure the list stays empty, so postsDues finds no fee due and run skips
        // joinFees.
        if (request.defaultFsId > 0)
            m_lines = structureLines(m_company, request.defaultFsId);
    }

    // Whether any due will be handed to the poster.
    bool postsDues() const
    {
        // Compares from the first of the starting month: a bus period of 17 to 30 June counts as
        // having a due, since 1 June is not after 30 June.
        if (m_request.bus && firstOfMonth(m_busFrom) <= m_busTo)
            return true;
        // Uses the same dating and billing tests as the posting loop in joinFees. Change them
        // together, or a join could begin writing and only then find that it needs a poster.
        for (const FeeLine &line : m_lines)
            if (isBilled(line, dueDateOf(line, m_request, m_terms.semStart), m_request))
                return true;
        return false;
    }

    // All ids that the first insert needs are drawn before anything is written. The result is
    // filled along the way, and the parts not asked for keep their zeros.
    JoinResult run()
    {
        JoinResult result;
        // Numbered per class, not per semester: if the highest roll number in the class is 31, in
        // whatever semester, the new member gets 32.
        result.rollNumber = int(db::NextId(m_transaction, ClassStudentsTable, QStringLiteral("RollNUmber"),
                                           db::Where().eq(QStringLiteral("ClassID"), m_request.classId)));
        if (m_request.defaultFsId > 0) {
            // Drawn before insertMember, since the membership row stores the fees joining's id
            // although the joining itself is written later.
            result.feesJoiningId = db::NextId(m_transaction, FeesJoiningTable, QStringLiteral("VchID"));
            result.feesJoiningNo = db::NextId(m_transaction, FeesJoiningTable, QStringLiteral("VchNo"));
        }
        insertMember(result);
        updateStudent();
        if (m_request.defaultFsId > 0)
            joinFees(result);
        if (m_request.bus)
            joinBus(result);
        return result;
    }

private:
    void insertMember(const JoinResult &result)
    {
        // A structure the class semester already has is kept. With stored terms of 3 and a request
        // for 5, the member's default is 3 while the fees joining still uses 5; with -1 stored,
        // the default becomes 5; with -1 stored and none requested, it stays -1.
        const qint64 defFeeId = m_terms.defFeeId <= 0 && m_request.defaultFsId > 0 ? m_request.defaultFsId
                                                                                   : m_terms.defFeeId;
        // The values are bound by position, so the column list and the value list must change
        // together. The roll number goes in twice, once as RollNUmber and once as SLNo.
        m_company.execute(
            QStringLiteral("INSERT INTO tblClassStudents (ClassID, StudentID, RollNUmber, SLNo, FeesJoiningID,"
                           " SemesterID, ClassTeacherID, DefFeeID, SemStartDate, SemEndDate, FeesConcessionID,"
                           " BusConcessionID, Deactive) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {m_request.classId, m_request.studentId, result.rollNumber, result.rollNumber, result.feesJoiningId,
             m_request.semesterId, m_terms.classTeacherId, defFeeId, m_terms.semStart, m_terms.semEnd,
             m_request.feeConcessionId, m_request.busConcessionId, 0});
        // Logged on the transaction's own connection, so a rollback removes the audit row along
        // with the membership.
        shell::InsertUserLog(
            m_company, shell::UserLogNew, QStringLiteral("Created Auto Class Join ") + m_request.className, {},
            QStringLiteral("Class ") + m_request.className + QStringLiteral(" Date ") + englishDate(sys::today())
                + QStringLiteral(" Semester ") + m_request.semesterName + QStringLiteral(" AdmNo ")
                + m_request.admissionNo + QStringLiteral(" Student ") + m_request.studentName);
    }

    // The course is looked up from the class. When the class is not found, has no course, or the
    // request names no semester, the student record is left as it was and the join carries on.
    void updateStudent()
    {
        const db::Recordset course = m_company.query(
            QStringLiteral("SELECT CourseID FROM tblClassMaster WHERE ClassID = ?"), {m_request.classId});
        const qint64 courseId = course.isEmpty() ? 0 : idOf(course, 0, QStringLiteral("CourseID"));
        if (courseId <= 0 || m_request.semesterId <= 0)
            return;
        m_company.execute(QStringLiteral("UPDATE tblStudent SET CourseID = ?, SemesterID = ? WHERE StudentID = ?"),
                          {courseId, m_request.semesterId, m_request.studentId});
        shell::InsertUserLog(m_company, shell::UserLogUpdate, QStringLiteral("Updated Student From Auto Join "), {},
                             QStringLiteral("AdmissionNo ") + m_request.admissionNo + QStringLiteral(" Student ")
                                 + m_request.studentName + QStringLiteral(" Course ") + m_request.className
                                 + QStringLiteral(" Semester ") + m_request.semesterName);
    }

    // Makes two passes over the lines. The first writes one tblFeesJoining row per fee head, the
    // second posts one due per billed line: a head with ten monthly lines gives one joining row
    // and up to ten dues. All rows share one VchID and VchNo.
    void joinFees(const JoinResult &result)
    {
        const QDate closing = m_request.closingDate.isValid() ? m_request.closingDate : NoDate;
        QSet<qint64> heads;
        for (const FeeLine &line : m_lines) {
            // Only a head's first line gets through. The row is written even if none of the head's
            // lines turns out to be billed.
            if (heads.contains(line.feesId))
                continue;
            heads.insert(line.feesId);
            const Concession concession = concessionOf(m_company, m_request.feeConcessionId, line.feesId);
            m_company.execute(
                QStringLiteral("INSERT INTO tblFeesJoining (VchID, VchNo, VchDate, FromDate, StudentID, FSID, Joined,"
                               " FeesID, ClassID, SemesterID, StaffID, UserName, VchtypeID, ConcessionPer,"
                               " ConcessionAmt, ConcessionID, ClosingDate, CCID)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {result.feesJoiningId, result.feesJoiningNo, m_request.admissionDate, m_request.joiningDate,
                 m_request.studentId, m_request.defaultFsId, QStringLiteral("YES"), line.feesId, m_request.classId,
                 m_request.semesterId, JoiningStaffId, m_request.userName, FeesJoiningKind, concession.percentage,
                 shell::roundAmount(concession.amount, m_decimals), m_request.feeConcessionId, closing, line.ccId});
        }
        const QString vchNo = QString::number(result.feesJoiningNo);
        shell::InsertUserLog(m_company, shell::UserLogNew,
                             QStringLiteral("Created Auto FeesJoining ") + vchNo
                                 + QStringLiteral(" Of VchtypeID 27 and Vchtype FeesJoining"),
                             {},
                             QStringLiteral("VchNo ") + vchNo + QStringLiteral(" VchDate ")
                                 + englishDate(m_request.admissionDate) + QStringLiteral(" AdmissionNo ")
                                 + m_request.admissionNo + QStringLiteral(" Class ") + m_request.className
                                 + QStringLiteral(" Fees Structure ") + m_request.defaultFsName
                                 + QStringLiteral(" Cencession Template ") + m_request.feeConcessionName);

        // Second pass: a skipped line leaves no due, though its head has already been joined
        // above.
        for (const FeeLine &line : m_lines) {
            const QDate dated = dueDateOf(line, m_request, m_terms.semStart);
            if (!isBilled(line, dated, m_request))
                continue;
            const Concession concession = concessionOf(m_company, m_request.feeConcessionId, line.feesId);
            FeesHistoryEntry due;
            due.VchTypeID = FeesJoiningKind;
            due.FJVchtypeID = FeesJoiningKind;
            // The reference is the joining's VchID as text; its visible number goes into VchNo
            // further down.
            due.RefNO = QString::number(result.feesJoiningId);
            due.FJID = result.feesJoiningId;
            due.StudentID = m_request.studentId;
            due.CCID = line.ccId;
            due.ClassID = m_request.classId;
            due.SemesterID = m_request.semesterId;
            due.FSID = m_request.defaultFsId;
            due.FineFSID = m_request.defaultFsId;
            due.FeesID = line.feesId;
            // The posted amount already has the concession taken off. The percentage and amount
            // set below record the template's terms and are not subtracted here again.
            due.Amountd = lessConcession(line.amount, concession, m_decimals);
            due.VchDate = m_request.joiningDate;
            // DueDate is the line's own month as text, empty if it names none, while the two dates
            // below hold the computed day. They can differ: a yearly line may carry the text of
            // August and the date of the semester's first month.
            due.DueDate = line.dueDate;
            due.FeesDate = dated;
            due.FeesDueDate = dated;
            due.Period = line.period;
            due.ConcessionID = m_request.feeConcessionId;
            due.ConcessionPer = concession.percentage;
            due.ConcessionAmt = shell::roundAmount(concession.amount, m_decimals);
            due.VchNo = vchNo;
            // JoinStudent has made sure a poster is installed before any row was written, so this
            // loop does not check again.
            FeeLink::postFeesHistory(m_transaction, due, FeesPosting::Insert);
        }
    }

    // The student's bus line goes into the class semester's bus-joining voucher, or into a new
    // one dated the bus from-date.
    void joinBus(JoinResult &result)
    {
        const BusJoinings::Voucher voucher = BusJoinings::ClassSemesterVoucher(m_transaction, m_request.classId,
                                                                               m_request.semesterId, m_busFrom);
        // The line takes the fitted bus dates, not the request's, so it agrees with what postsDues
        // tested. The request has a single carrier, which fills both carrier fields.
        BusJoinings::WriteBusLine(m_transaction, voucher,
                                  {.studentId = m_request.studentId,
                                   .classId = m_request.classId,
                                   .semesterId = m_request.semesterId,
                                   .fromDate = m_busFrom,
                                   .toDate = m_busTo,
                                   .routeId = m_request.routeId,
                                   .busStopId = m_request.busStopId,
                                   .carrierIdFn = m_request.carrierId,
                                   .carrierIdAn = m_request.carrierId,
                                   .fee = m_request.busFee,
                                   .concessionId = m_request.busConcessionId,
                                   .duesDate = m_request.joiningDate});
        const QString vchNo = QString::number(voucher.vchNo);
        shell::InsertUserLog(
            m_company, shell::UserLogNew,
            QStringLiteral("Created Auto BusJoining ") + vchNo + QStringLiteral(" Of Vchtype BusJoining"), {},
            QStringLiteral("VchNo ") + vchNo + QStringLiteral(" VchDate ") + englishDate(voucher.vchDate)
                + QStringLiteral(" Class ") + m_request.className + QStringLiteral(" Concession Template ")
                + m_request.busConcessionName + QStringLiteral(" AdmissionNo ") + m_request.admissionNo + u' ');
        // Known only once the voucher has been found or made, which is why this method takes the
        // result as writable while joinFees does not.
        result.busJoiningId = voucher.vchId;
        result.busJoiningNo = voucher.vchNo;
    }

    db::Transaction &m_transaction;
    // Taken from the transaction, so that each statement of the join belongs to it.
    db::Connection &m_company;
    // Held by reference: the caller's request must outlive this object. The terms below are a
    // copy.
    const JoinRequest &m_request;
    const Terms m_terms;
    const int m_decimals;
    // Start as the requested dates and may be moved by the constructor; use these and not the
    // request's dates for anything about the bus.
    QDate m_busFrom;
    QDate m_busTo;
    // Loaded once, so the check for dues and the posting work from the same lines.
    QList<FeeLine> m_lines;
};

} // namespace

// The member with the lowest roll number speaks for the whole class semester; StudentID breaks
// ties so that the choice does not vary between calls. An empty result means that nobody has
// joined it yet, which JoinStudent takes as a new class semester.
std::optional<SemesterTerms> ReadSemesterTerms(db::Connection &company, qint64 classId, qint64 semesterId)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT SemStartDate, SemEndDate, ClassTeacherID, DefFeeID FROM tblClassStudents"
                       " WHERE ClassID = ? AND SemesterID = ? ORDER BY RollNUmber, StudentID")
            + company.dialect().limit(1),
        {classId, semesterId});
    if (rows.isEmpty())
        return std::nullopt;
    // A NULL DefFeeID arrives as 0, which insertMember treats like -1: no structure yet.
    return SemesterTerms{.semStartDate = db::toDate(rows.value(0, QStringLiteral("SemStartDate"))),
                         .semEndDate = db::toDate(rows.value(0, QStringLiteral("SemEndDate"))),
                         .classTeacherId = idOf(rows, 0, QStringLiteral("ClassTeacherID")),
                         .defFeeId = idOf(rows, 0, QStringLiteral("DefFeeID"))};
}

std::optional<ClassPeriod> ReadClassPeriod(db::Connection &company, qint64 classId)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT StartDate, EndDate FROM tblClassMaster WHERE ClassID = ?"), {classId});
    if (rows.isEmpty())
        return std::nullopt;
    return ClassPeriod{.start = db::toDate(rows.value(0, QStringLiteral("StartDate"))),
                       .end = db::toDate(rows.value(0, QStringLiteral("EndDate")))};
}

// Runs in a fixed order: check the fee, lock, settle the terms, check for a poster, write. Up to
// the call of run nothing has been written, so both early ways out leave the tables as they were.
JoinResult JoinStudent(db::Transaction &transaction, const JoinRequest &request)
{
    // Checked whether or not a bus was asked for, and before any lock is taken.
    shell::checkAmount(request.busFee, QStringLiteral("Bus fee"), vouchertypes::amountDecimals());
    db::Connection &company = transaction.connection();
    // The order every writer of these tables takes: memberships, fees joinings, bus joinings.
    // The roll number and the vouchers' ids are the highest plus one, so each lock comes before
    // its id is read.
    transaction.lock(ClassStudentsTable);
    // The same conditions decide in Join::run what gets written; a new case there needs its lock
    // here.
    if (request.defaultFsId > 0)
        transaction.lock(FeesJoiningTable);
    if (request.bus)
        transaction.lock(BusJoiningTable);

    // Read again under the lock: another workstation may have created the class semester since
    // the window looked.
    Terms terms;
    // Stored terms win: semester dates in the request are ignored once the class semester has a
    // member.
    if (const std::optional<SemesterTerms> stored = ReadSemesterTerms(company, request.classId, request.semesterId)) {
        terms = {.semStart = stored->semStartDate,
                 .semEnd = stored->semEndDate,
                 .classTeacherId = stored->classTeacherId,
                 .defFeeId = stored->defFeeId};
    } else {
        // The first member needs both dates. This returns instead of throwing, so the caller can
        // ask for them and try again; ending the transaction remains the caller's task.
        if (!request.semStartDate.isValid() || !request.semEndDate.isValid())
            return JoinResult{.needsSemesterDates = true};
        terms = {.semStart = request.semStartDate,
                 .semEnd = request.semEndDate,
                 .classTeacherId = NewSemesterTeacherId,
                 .defFeeId = NoStructure,
                 .newSemester = true};
    }

    Join join(transaction, request, terms);
    // Has to follow construction, which loads the lines and settles the bus dates that the answer
    // depends on. A join without any due goes through even when no poster is installed.
    if (join.postsDues() && !FeeLink::hasPostFeesHistory())
        throw FeesNotAvailable();
    return join.run();
}

} // namespace tavrin::students::ClassJoining
