/*
 * Joins students to the default heads of a fee structure, writing one tblFeesJoining row per head
 * and posting a due for each structure line that falls inside the semester. The Joiner constructor
 * reads the students' data in bulk; join() then handles one student at a time, taking the lines
 * from a cache that linesOf() fills on first use. Voucher numbers are read from the table at each
 * join, so the caller's lock must hold across the whole run. Exceptions pass straight through to
 * the caller.
 */
#include "CategoryJoining.h"

#include "DueMonth.h"
#include "FeeLink.h"

#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <algorithm>

namespace tavrin::students::CategoryJoining {

namespace {

const QString FeesJoiningTable = QStringLiteral("tblFeesJoining");

// The kind number itself: these joinings are fees joinings, whatever voucher type of that kind
// a school has made.
constexpr qint64 FeesJoiningKind = 27;
// The staff member category joinings are made by.
constexpr qint64 JoiningStaffId = 1;

qint64 idOf(const db::Recordset &rows, int row, const QString &column)
{
    return rows.value(row, column).toLongLong();
}

QString textOf(const db::Recordset &rows, int row, const QString &column)
{
    const QVariant value = rows.value(row, column);
    return value.isNull() ? QString() : value.toString();
}

// Cuts a date down to its month so that whole months compare: with a semester starting on 15 June,
// a June line dated 1 June still counts as inside it.
QDate firstOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

// Keeps the first occurrence of each positive id in input order, so 5, 0, 5, 7 becomes 5, 7. The
// result can be empty, and callers then skip their query rather than send an IN list without
// placeholders.
QVariantList distinctIds(const QList<qint64> &ids)
{
    QVariantList list;
    QSet<qint64> seen;
    for (qint64 id : ids)
        if (id > 0 && !seen.contains(id)) {
            seen.insert(id);
            list.append(id);
        }
    return list;
}

bool datedAtTheStart(const QString &period)
{
    const QString p = period.trimmed();
    return p.compare(u"Yearly", Qt::CaseInsensitive) == 0 || p.compare(u"First Time", Qt::CaseInsensitive) == 0
        || p.compare(u"FirstTime", Qt::CaseInsensitive) == 0;
}

} // namespace

QHash<qint64, qint64> ReadCategories(db::Connection &company, const QList<qint64> &studentIds)
{
    QHash<qint64, qint64> categoryOf;
    const QVariantList students = distinctIds(studentIds);
    if (students.isEmpty())
        return categoryOf;
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT StudentID, StudentCategoryID FROM tblStudent WHERE StudentID IN (")
            + db::placeholders(students.size()) + u')',
        students);
    // A student whose category is NULL is stored with 0, while an id without a row is absent;
    // categoryOf() returns 0 for both.
    for (int r = 0; r < rows.recordCount(); ++r)
        categoryOf.insert(idOf(rows, r, QStringLiteral("StudentID")),
                          idOf(rows, r, QStringLiteral("StudentCategoryID")));
    return categoryOf;
}

QList<FeeLine> DefaultLines(db::Connection &company, qint64 fsId)
{
    // DISTINCT merges lines alike in the selected columns, but two amounts for one head and month
    // stay two lines and are posted as two dues. A detail row whose Period is NULL fails the
    // comparison and drops out with the Fine rows.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT DISTINCT f.FeesID, f.FeesName, f.CCID, f.CollectionPeriod, d.Month, d.Year, d.Amount"
                       " FROM tblFeesStructure s"
                       " JOIN tblFeesStructureDetails d ON d.FSID = s.FSID"
                       " JOIN tblFees f ON f.FeesID = d.FeesID"
                       " WHERE s.FSID = ? AND f.DefaultYes = ? AND d.Period <> ?"
                       " ORDER BY f.FeesName, f.FeesID, d.Year, d.Month, d.Amount"),
        {fsId, 1, QStringLiteral("Fine")});
    QList<FeeLine> lines;
    for (int r = 0; r < rows.recordCount(); ++r) {
        FeeLine line{.feesId = idOf(rows, r, QStringLiteral("FeesID")),
                     .ccId = idOf(rows, r, QStringLiteral("CCID")),
                     .period = textOf(rows, r, QStringLiteral("CollectionPeriod")),
                     .amount = rows.value(r, QStringLiteral("Amount")).toDouble()};
        const QString month = textOf(rows, r, QStringLiteral("Month"));
        const QVariant year = rows.value(r, QStringLiteral("Year"));
        // Without both month and year the line keeps an empty dueDate and an invalid monthOfDue,
        // which join() dates in the semester's first month.
        if (!month.isEmpty() && !year.isNull()) {
            line.dueDate = DueMonth::structureText(month, year.toLongLong());
            line.monthOfDue = DueMonth::parse(line.dueDate).firstDay();
        }
        lines.append(line);
    }
    // Month names do not sort as months: order each head's run of lines by its due month.
    for (qsizetype begin = 0; begin < lines.size();) {
        qsizetype end = begin + 1;
        while (end < lines.size() && lines[end].feesId == lines[begin].feesId)
            ++end;
        // An invalid QDate sorts before valid ones, so a line without a month leads its head. The
        // stable sort keeps the query's order among lines of one month.
        std::stable_sort(lines.begin() + begin, lines.begin() + end,
                         [](const FeeLine &a, const FeeLine &b) { return a.monthOfDue < b.monthOfDue; });
        begin = end;
    }
    return lines;
}

Joiner::Joiner(db::Transaction &transaction, const Scope &scope, const Options &options,
               const QList<qint64> &studentIds)
    : m_transaction(transaction)
    , m_company(transaction.connection())
    , m_scope(scope)
    , m_options(options)
    , m_decimals(vouchertypes::amountDecimals())
{
    m_categoryOf = ReadCategories(m_company, studentIds);
    if (!options.refuseRejoining)
        return;
    const QVariantList students = distinctIds(studentIds);
    if (students.isEmpty())
        return;
    QVariantList params{scope.classId, scope.semesterId};
    params.append(students);
    const db::Recordset rows = m_company.query(
        QStringLiteral("SELECT DISTINCT StudentID, FSID FROM tblFeesJoining"
                       " WHERE ClassID = ? AND SemesterID = ? AND StudentID IN (")
            + db::placeholders(students.size()) + u')',
        params);
    for (int r = 0; r < rows.recordCount(); ++r)
        m_joined.insert({idOf(rows, r, QStringLiteral("StudentID")), idOf(rows, r, QStringLiteral("FSID"))});
}

const QList<FeeLine> &Joiner::linesOf(qint64 fsId)
{
    // An empty list is cached too, so a structure without default lines is queried once. The
    // returned reference points into m_lines and may dangle after the next insertion; join() makes
    // no second call while using it.
    auto found = m_lines.find(fsId);
    if (found == m_lines.end())
        found = m_lines.insert(fsId, DefaultLines(m_company, fsId));
    return *found;
}

Joining Joiner::join(qint64 studentId, qint64 fsId)
{
    // Both refusals come before the first number is drawn or row written. As a successful join
    // adds its pair to m_joined, the same student given twice to one Joiner is refused the second
    // time.
    if (m_options.refuseRejoining && m_joined.contains({studentId, fsId}))
        return {.outcome = Outcome::AlreadyJoined};
    const QList<FeeLine> &lines = linesOf(fsId);
    if (lines.isEmpty())
        return {.outcome = Outcome::NoDefaultLine};

    const qint64 vchId = db::NextId(m_transaction, FeesJoiningTable, QStringLiteral("VchID"));
    const qint64 vchNo = db::NextId(m_transaction, FeesJoiningTable, QStringLiteral("VchNo"));
    // The joining closes with the semester: it then names the months it bills, so that the fee
    // windows (and the re-creation of every joining through them) post no month of the next
    // semester a second time.
    const QDate closingDate = m_scope.semEndDate;
    const QDate startMonth = firstOfMonth(m_scope.semStartDate);

    QSet<qint64> headsJoined;
    for (const FeeLine &line : lines) {
        // The row is written at the head's first line, before the date test below, so a head gets
        // its row even when none of its dues falls in this semester.
        if (!headsJoined.contains(line.feesId)) {
            headsJoined.insert(line.feesId);
            m_company.execute(
                QStringLiteral("INSERT INTO tblFeesJoining (VchID, VchNo, VchDate, FromDate, ClosingDate, StudentID,"
                               " FSID, Joined, FeesID, ClassID, SemesterID, StaffID, UserName, ConcessionPer,"
                               " ConcessionAmt, ConcessionID, VchtypeID, CCID)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {vchId, vchNo, m_scope.semStartDate, m_scope.semStartDate, closingDate, studentId, fsId,
                 QStringLiteral("YES"), line.feesId, m_scope.classId, m_scope.semesterId, JoiningStaffId,
                 m_scope.userName, 0, 0, 0, FeesJoiningKind, line.ccId});
        }

        // For a semester from 15 June to 1 December 2021, monthly lines from June to November pass
        // and December does not, since 1 December is not before the end. A yearly line marked
        // April/2021 is dated 1 June 2021 and so is billed.
        const QDate dated = datedAtTheStart(line.period) || !line.monthOfDue.isValid() ? startMonth : line.monthOfDue;
        // Dues run from the month the semester starts in to before its end: a structure
        // serving both semesters of a year bills each month once, in the semester it falls in.
        if (dated < startMonth || dated >= m_scope.semEndDate)
            continue;
        FeesHistoryEntry due;
        due.VchTypeID = FeesJoiningKind;
        due.RefNO = QString::number(vchId);
        due.FJID = vchId;
        due.FJVchtypeID = FeesJoiningKind;
        due.StudentID = studentId;
        due.CCID = line.ccId;
        due.ClassID = m_scope.classId;
        due.FSID = fsId;
        due.FineFSID = fsId;
        due.SemesterID = m_scope.semesterId;
        due.FeesID = line.feesId;
        due.Amountd = shell::roundAmount(line.amount, m_decimals);
        due.VchDate = m_scope.semStartDate;
        // The month text stays the structure's own, even where the two dates below were moved to
        // the semester's first month.
        due.DueDate = line.dueDate;
        due.FeesDate = dated;
        due.FeesDueDate = dated;
        due.Period = line.period;
        due.VchNo = QString::number(vchNo);
        FeeLink::postFeesHistory(m_transaction, due, FeesPosting::Insert);
    }
    m_joined.insert({studentId, fsId});
    return {.outcome = Outcome::Joined, .vchId = vchId, .vchNo = vchNo};
}

} // namespace tavrin::students::CategoryJoining
