#include "PendingDues.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/RowReader.h"
#include "shell/helpers/Money.h"
#include "students/DueMonth.h"
#include "students/FeeLink.h"
#include "vouchertypes/CompanyAmounts.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

// The dues are read a few hundred students at a time: for each such part of the school, one
// read of the grouped dues, the grouped credits and the fines of the latest rows, then what
// they turn out to need (the fine schedules, the concession lines), a few statements whatever
// the number of students; each student's lines are then made from his rows alone, and no more
// of the school's history is held at once than one part's.
namespace tavrin::fees::mdlFees {

namespace {

// Parent voucher kinds of the fee history's rows.
constexpr qint64 ReceiptKind = 24;
constexpr qint64 BusJoiningKind = 26;
constexpr qint64 FeesJoiningKind = 27;
constexpr qint64 OpeningKind = 38;
constexpr qint64 ExtraFeesKind = 40;
constexpr qint64 TransferKind = 50;

constexpr qint64 BusFeeHead = 1;

// Students are read this many at a time: few statements for the whole school, and no more of
// its history held at once than these students' (bound values well inside what either engine
// takes in one statement).
constexpr qsizetype StudentsPerRead = 200;
// Other id lists are bound this many at a time.
constexpr qsizetype IdsPerStatement = 500;

struct Condition
{
    QString text;
    QVariantList params;
};

Condition idsIn(const QString &column, const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return {};
    Condition condition{QStringLiteral(" AND %1 IN (%2)").arg(column, db::placeholders(ids.size())), {}};
    for (qint64 id : ids)
        condition.params.append(id);
    return condition;
}

// What narrows every read of the fee history: the students of one read (never none), the fees
// date, and the voucher type's cost centres on the fee head's.
struct Narrowing
{
    QList<qint64> students;
    QDate feesDate;
    QList<qint64> costCentres;

    Condition studentsIn(const QString &history) const
    {
        return idsIn(history + QStringLiteral(".StudentID"), students);
    }

    Condition on(const QString &history) const
    {
        Condition all{QStringLiteral(" AND %1.FeesDueDate <= ?").arg(history), {feesDate}};
        Condition heads;
        if (!costCentres.isEmpty()) {
            const Condition centres = idsIn(QStringLiteral("CCID"), costCentres);
            heads = {QStringLiteral(" AND %1.FeesID IN (SELECT FeesID FROM tblFees WHERE 1 = 1%2)")
                         .arg(history, centres.text),
                     centres.params};
        }
        for (const Condition &part : {studentsIn(history), heads}) {
            all.text += part.text;
            all.params += part.params;
        }
        return all;
    }
};

double readAmount(const db::RowReader &row, int column, int decimals)
{
    return shell::roundAmount(row.number(column), decimals);
}

// Dues and credits meet on the due month's text as the database compares it: without regard
// to case.
QString monthKey(const QString &dueDate)
{
    return dueDate.toLower();
}

QString kindsOf(const QList<qint64> &kinds, QVariantList &params)
{
    for (qint64 kind : kinds)
        params.append(kind);
    return QStringLiteral("(SELECT VchTypeID FROM tblVchType WHERE ParentID IN (%1))")
        .arg(db::placeholders(kinds.size()));
}

// ---- Fine schedules --------------------------------------------------------------------------

struct FineRow
{
    qint64 days = 0;
    double amount = 0;
};
// A structure's fine rows of one fee head and month, in the order the structure keeps them.
using FineKey = std::tuple<qint64, qint64, QString>;
using FineRows = std::map<FineKey, QList<FineRow>>;

// The fine rows of the structures whose schedules the dues follow.
FineRows readFineRows(db::Connection &company, const QList<qint64> &structures, int decimals)
{
    FineRows rows;
    for (qsizetype from = 0; from < structures.size(); from += IdsPerStatement) {
        const Condition some = idsIn(QStringLiteral("FSID"), structures.mid(from, IdsPerStatement));
        QVariantList params{QStringLiteral("Fine")};
        params += some.params;
        db::RowReader row = company.reader(QStringLiteral("SELECT FSID, FeesID, Month, FineDate, Amount "
                                                          "FROM tblFeesStructureDetails WHERE Period = ?%1")
                                               .arg(some.text),
                                           params);
        while (row.next())
            rows[{row.integer(0), row.integer(1), row.text(2).toLower()}].append(
                {row.integer(3), readAmount(row, 4, decimals)});
    }
    return rows;
}

// The fine a schedule has accrued by the voucher date: each row its days after the previous
// step (the first after the month's first day), its amount owed once that step is reached; the
// last row repeats while it keeps stepping.
double accruedFine(const QList<FineRow> &schedule, const QDate &monthStart, const QDate &voucherDate, int decimals)
{
    if (schedule.isEmpty() || !monthStart.isValid() || !voucherDate.isValid())
        return 0;
    double accrued = 0;
    QDate step = monthStart;
    for (const FineRow &row : schedule) {
        step = step.addDays(row.days);
        if (step > voucherDate)
            return accrued;
        accrued = shell::roundAmount(accrued + row.amount, decimals);
    }
    const FineRow &last = schedule.constLast();
    if (last.days <= 0 || shell::isZeroAmount(last.amount, decimals))
        return accrued;
    for (step = step.addDays(last.days); step <= voucherDate; step = step.addDays(last.days))
        accrued = shell::roundAmount(accrued + last.amount, decimals);
    return accrued;
}

struct FineMonth
{
    QString name; // as written before the separator
    QDate start;  // its first day; invalid when the text names no month
};

// "June/2020": the month's name, by which its fine lines are found, and its first day; no first
// day for a text that is no due month.
FineMonth splitDueMonth(const QString &dueDate)
{
    const students::DueMonth month = students::DueMonth::parse(dueDate);
    if (!month.isValid())
        return {};
    const QString due = dueDate.trimmed();
    return {due.left(due.size() - 5), month.firstDay()};
}

// ---- Concessions ------------------------------------------------------------------------------

struct Concession
{
    double per = 0;
    double amount = 0;
};
// A fees joining's concession of a head: its voucher type, number, structure, head and template.
using JoiningConcessionKey = std::tuple<qint64, qint64, qint64, qint64, qint64>;
// A bus joining's: its voucher type, number and template.
using BusConcessionKey = std::tuple<qint64, qint64, qint64>;

struct Concessions
{
    std::map<JoiningConcessionKey, Concession> joinings;
    std::map<BusConcessionKey, Concession> bus;
};

// The concession lines of the students' joinings; of several lines of one template and head,
// the first written.
Concessions readConcessions(db::Connection &company, const Narrowing &narrowing, int decimals)
{
    // The bus head's lines through the bus joinings, the others' through the fees joinings: one
    // read, the kind of joining first.
    const Condition students = narrowing.studentsIn(QStringLiteral("j"));
    QVariantList params{BusFeeHead};
    params += students.params;
    params += params;
    db::RowReader row = company.reader(
        QStringLiteral("SELECT 0 AS Bus, j.VchtypeID, j.VchID, j.FSID, c.FeesID, c.ConcessionID, c.ConcessionPer, "
                       "c.ConcessionAmt, c.ID FROM tblConcessionTemplate c JOIN tblFeesJoining j "
                       "ON c.FeesID = j.FeesID AND c.ConcessionID = j.ConcessionID "
                       "WHERE c.ConcessionID > 0 AND c.FeesID <> ?%1 UNION ALL "
                       "SELECT 1, j.VchtypeID, j.VchID, 0, c.FeesID, c.ConcessionID, c.ConcessionPer, c.ConcessionAmt, "
                       "c.ID FROM tblConcessionTemplate c JOIN tblBusJoining j ON c.ConcessionID = j.ConcessionID "
                       "WHERE c.ConcessionID > 0 AND c.FeesID = ?%1 ORDER BY 1, 9")
            .arg(students.text),
        params);
    Concessions concessions;
    while (row.next()) {
        const Concession concession{row.number(6), readAmount(row, 7, decimals)};
        if (row.integer(0) == 0)
            concessions.joinings.try_emplace(
                {row.integer(1), row.integer(2), row.integer(3), row.integer(4), row.integer(5)}, concession);
        else
            concessions.bus.try_emplace({row.integer(1), row.integer(2), row.integer(5)}, concession);
    }
    return concessions;
}

// ---- Fee heads and students -----------------------------------------------------------------

// What a line shows of its fee head.
struct Head
{
    QString name;
    QString period;
    QString showInPrint;
    QVariant ledgerId;
    qint64 ccId = 0;
    bool fineChargeable = false;
    qint64 sortOrder = 0;
};
using Heads = std::map<qint64, Head>;

// The fee heads of the voucher type's cost centres (every head without them).
Heads readHeads(db::Connection &company, const QList<qint64> &costCentres)
{
    const Condition centres = idsIn(QStringLiteral("CCID"), costCentres);
    db::RowReader row = company.reader(
        QStringLiteral("SELECT FeesID, FeesName, CollectionPeriod, ShowInPrint, LedgerID, CCID, FineChargeable, "
                       "SortOrder FROM tblFees WHERE 1 = 1%1")
            .arg(centres.text),
        centres.params);
    Heads heads;
    while (row.next()) {
        Head &head = heads[row.integer(0)];
        head.name = row.text(1);
        head.period = row.text(2);
        head.showInPrint = QString::number(row.integer(3));
        if (row.integer(4) > 0)
            head.ledgerId = row.integer(4);
        head.ccId = row.integer(5);
        head.fineChargeable = row.integer(6) != 0;
        head.sortOrder = row.integer(7);
    }
    return heads;
}

// The students a scope names, in order: the school's for all of them.
QList<qint64> studentsOf(db::Connection &company, const StudentScope &scope)
{
    QList<qint64> ids;
    if (scope.allStudents) {
        for (db::RowReader row = company.reader(QStringLiteral("SELECT StudentID FROM tblStudent ORDER BY StudentID"));
             row.next();)
            ids.append(row.integer(0));
        return ids;
    }
    ids = scope.studentIds;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// ---- The history of a part of the school --------------------------------------------------------

// One group of dues: a fee head and due month of one student, told apart by the joining, class,
// semester, concession and fine structure that posted it.
struct DueGroup
{
    qint64 feesId = 0;
    QString dueDate;
    QDate feesDueDate;
    qint64 fsId = 0;
    qint64 fjId = 0;
    qint64 fjVchtypeId = 0;
    double amountD = 0;
    double finePaid = 0;
    double fine = 0;
    qint64 classId = 0;
    qint64 semesterId = 0;
    qint64 concessionId = 0;
    qint64 fineFsId = 0;
    QDate feesDate;
    // Whether a fees joining posted it: only then does its FSID name a fee structure.
    bool feesJoiningDue = false;
    const Head *head = nullptr;
    // Filled from the credits.
    double credited = 0;
};

// What receipts and transfers credited to one due, as the credit names it.
struct Credit
{
    qint64 feesId = 0;
    QString dueDate;
    QDate feesDueDate;
    qint64 fsId = 0;
    qint64 fjId = 0;
    qint64 fjVchtypeId = 0;
    double amount = 0;
};

// The latest row of a fee head and due month, of any kind, when it charged a fine.
struct FinedRow
{
    double fine = 0;
    double finePaid = 0;
};
using HeadMonth = std::pair<qint64, QString>;

struct StudentPart
{
    qint64 studentId = 0;
    std::vector<DueGroup> groups; // in the dues' order
    std::vector<Credit> credits;
    std::map<HeadMonth, FinedRow> finedRows;
};

// The columns of the history read: which part a row is of, the due's identity, then the
// group's own columns (null on the other parts' rows).
enum Column {
    Side,
    StudentID,
    FeesID,
    DueDate,
    FeesDueDate,
    FSID,
    FJID,
    FJVchtypeID,
    Amount,
    FinePaid,
    Fine,
    ClassID,
    SemesterID,
    ConcessionID,
    FineFSID,
    FeesDate,
    FeesJoiningDue,
};
enum HistorySide { DueSide = 0, CreditSide = 1, FinedSide = 2 };

// The students' history in one read, in no particular order:
// - the dues of joinings, openings, extra fees and transfers, per group; only students the
//   school keeps owe any;
// - what receipts and transfers credited, per due they name;
// - the rows of fine-chargeable heads that charged a fine and are the latest of their head and
//   month: nothing of any kind came after them (by voucher date, then entry; an undated row
//   counts as the earliest).
db::RowReader readHistory(db::Connection &company, const Narrowing &narrowing)
{
    const Condition where = narrowing.on(QStringLiteral("h"));
    QVariantList params{FeesJoiningKind, FeesJoiningKind};
    const QString dueKinds = kindsOf({BusJoiningKind, FeesJoiningKind, OpeningKind, ExtraFeesKind, TransferKind},
                                     params);
    params += where.params;
    const QString dues =
        QStringLiteral(
            "SELECT 0, h.StudentID, h.FeesID, h.DueDate, h.FeesDueDate, h.FSID, h.FJID, h.FJVchtypeID, SUM(h.Amountd), "
            "COALESCE(SUM(h.FinePaid), 0), COALESCE(SUM(h.Fine), 0), h.ClassID, h.SemesterID, h.ConcessionID, "
            "h.FineFSID, h.FeesDate, "
            "MAX(CASE WHEN h.VchTypeID IN (SELECT VchTypeID FROM tblVchType WHERE ParentID = ?) "
            "AND h.FJVchtypeID IN (SELECT VchTypeID FROM tblVchType WHERE ParentID = ?) THEN 1 ELSE 0 END) "
            "FROM tblFeesHistory h JOIN tblStudent s ON s.StudentID = h.StudentID WHERE h.VchTypeID IN %1%2 "
            "GROUP BY h.StudentID, h.FeesID, h.DueDate, h.FeesDueDate, h.FSID, h.FJID, h.FJVchtypeID, h.ClassID, "
            "h.SemesterID, h.ConcessionID, h.FineFSID, h.FeesDate")
            .arg(dueKinds, where.text);
    const QString creditKinds = kindsOf({ReceiptKind, TransferKind}, params);
    params += where.params;
    const QString credits =
        QStringLiteral("SELECT 1, h.StudentID, h.FeesID, h.DueDate, h.FeesDueDate, COALESCE(h.FSID, 0), "
                       "COALESCE(h.FJID, 0), COALESCE(h.FJVchtypeID, 0), SUM(h.Amountc), 0, 0, NULL, NULL, NULL, "
                       "NULL, NULL, NULL FROM tblFeesHistory h WHERE h.VchTypeID IN %1%2 "
                       "GROUP BY h.StudentID, h.FeesID, h.DueDate, h.FeesDueDate, COALESCE(h.FSID, 0), "
                       "COALESCE(h.FJID, 0), COALESCE(h.FJVchtypeID, 0)")
            .arg(creditKinds, where.text);
    // The later rows are looked for among the same students' only, which keeps either engine
    // from reading the whole history for them.
    const Condition later = narrowing.on(QStringLiteral("n"));
    const QDate undated(1, 1, 1);
    params += where.params;
    params += later.params;
    params += QVariantList{undated, undated, undated, undated};
    const QString fined =
        QStringLiteral("SELECT 2, h.StudentID, h.FeesID, h.DueDate, NULL, NULL, NULL, NULL, h.Fine, h.FinePaid, 0, "
                       "NULL, NULL, NULL, NULL, NULL, NULL FROM tblFeesHistory h "
                       "WHERE h.Fine <> 0 AND h.FeesID IN (SELECT FeesID FROM tblFees WHERE FineChargeable <> 0)%1 "
                       "AND NOT EXISTS (SELECT 1 FROM tblFeesHistory n WHERE n.StudentID = h.StudentID "
                       "AND n.FeesID = h.FeesID AND n.DueDate = h.DueDate%2 "
                       "AND (COALESCE(n.VchDate, ?) > COALESCE(h.VchDate, ?) "
                       "OR (COALESCE(n.VchDate, ?) = COALESCE(h.VchDate, ?) AND n.ID > h.ID)))")
            .arg(where.text, later.text);
    return company.reader(QStringLiteral("%1 UNION ALL %2 UNION ALL %3").arg(dues, credits, fined), params);
}

DueGroup dueGroupOf(const db::RowReader &row, const Head *head, int decimals)
{
    DueGroup g;
    g.feesId = row.integer(FeesID);
    g.dueDate = row.text(DueDate);
    g.feesDueDate = row.date(FeesDueDate);
    g.fsId = row.integer(FSID);
    g.fjId = row.integer(FJID);
    g.fjVchtypeId = row.integer(FJVchtypeID);
    g.amountD = readAmount(row, Amount, decimals);
    g.finePaid = readAmount(row, FinePaid, decimals);
    g.fine = readAmount(row, Fine, decimals);
    g.classId = row.integer(ClassID);
    g.semesterId = row.integer(SemesterID);
    g.concessionId = row.integer(ConcessionID);
    g.fineFsId = row.integer(FineFSID);
    g.feesDate = row.date(FeesDate);
    g.feesJoiningDue = row.integer(FeesJoiningDue) != 0;
    g.head = head;
    return g;
}

// The order the counter lists a student's dues in (before the concession sort): by the head's
// sort order and name, the due date, the structure and the joining.
bool listedBefore(const DueGroup &a, const DueGroup &b)
{
    if (a.head->sortOrder != b.head->sortOrder)
        return a.head->sortOrder < b.head->sortOrder;
    if (const int byName = a.head->name.compare(b.head->name, Qt::CaseInsensitive))
        return byName < 0;
    const auto rest = [](const DueGroup &g) {
        return std::make_tuple(g.feesDueDate, g.fsId, g.fjId, g.fjVchtypeId, g.classId, g.semesterId, g.concessionId,
                               g.fineFsId, g.feesDate, g.feesId);
    };
    if (rest(a) != rest(b))
        return rest(a) < rest(b);
    return a.dueDate.compare(b.dueDate, Qt::CaseInsensitive) < 0;
}

Credit creditOf(const db::RowReader &row, int decimals)
{
    return {.feesId = row.integer(FeesID),
            .dueDate = row.text(DueDate),
            .feesDueDate = row.date(FeesDueDate),
            .fsId = row.integer(FSID),
            .fjId = row.integer(FJID),
            .fjVchtypeId = row.integer(FJVchtypeID),
            .amount = readAmount(row, Amount, decimals)};
}

// ---- One student's lines ----------------------------------------------------------------------

// A due's place among the student's dues of one fee head and month...
using MonthKey = std::tuple<qint64, QString, QDate>;
// ... and the due it is, as a credit names it.
using DueKey = std::tuple<qint64, QString, QDate, qint64, qint64, qint64>;

// Lays a credit over the groups it may settle: each in turn up to what it owes, whatever is
// left over on the last, so that an overpaid month still shows what was paid too much.
void settle(std::vector<DueGroup> &groups, const QList<int> &places, double amount, int decimals)
{
    for (qsizetype i = 0; i + 1 < places.size(); ++i) {
        if (shell::compareAmount(amount, 0, decimals) <= 0)
            break;
        DueGroup &group = groups[size_t(places.at(i))];
        const double room = shell::roundAmount(group.amountD - group.credited, decimals);
        if (shell::compareAmount(room, 0, decimals) <= 0)
            continue;
        const double taken = shell::compareAmount(amount, room, decimals) < 0 ? amount : room;
        group.credited = shell::roundAmount(group.credited + taken, decimals);
        amount = shell::roundAmount(amount - taken, decimals);
    }
    DueGroup &last = groups[size_t(places.constLast())];
    last.credited = shell::roundAmount(last.credited + amount, decimals);
}

// Each credit against the due whose identity it copied, once. Only what was credited counts:
// the concession a receipt records beside it was already left out of the due when the due was
// posted. A credit that names no due of the student (a row older than the identities, or one
// whose due is gone) settles its fee head and month as a whole, once.
void settleCredits(StudentPart &part, int decimals)
{
    std::map<DueKey, QList<int>> byDue;
    std::map<MonthKey, QList<int>> byMonth;
    for (int i = 0; i < int(part.groups.size()); ++i) {
        const DueGroup &g = part.groups[size_t(i)];
        byDue[{g.feesId, monthKey(g.dueDate), g.feesDueDate, g.fsId, g.fjId, g.fjVchtypeId}].append(i);
        byMonth[{g.feesId, monthKey(g.dueDate), g.feesDueDate}].append(i);
    }
    std::map<MonthKey, double> unnamed;
    for (const Credit &c : part.credits) {
        const QString month = monthKey(c.dueDate);
        const auto due = byDue.find({c.feesId, month, c.feesDueDate, c.fsId, c.fjId, c.fjVchtypeId});
        if (due != byDue.end()) {
            settle(part.groups, due->second, c.amount, decimals);
            continue;
        }
        const MonthKey key{c.feesId, month, c.feesDueDate};
        if (byMonth.contains(key))
            unnamed[key] = shell::roundAmount(unnamed[key] + c.amount, decimals);
    }
    for (const auto &[month, amount] : unnamed)
        settle(part.groups, byMonth.at(month), amount, decimals);
}

// The structure whose fine schedule a due follows. Only a fees joining's due names a fee
// structure by its FSID; the others (bus joinings, openings, extra fees, the re-opened side of
// a transfer) carry their own document's number there, so they follow a schedule only when
// they name one apart (an opening line's fine structure).
qint64 scheduleOf(const DueGroup &group)
{
    if (group.fineFsId > 0 && group.fineFsId != group.fsId)
        return group.fineFsId;
    return group.feesJoiningDue ? group.fsId : 0;
}

// The fine structure the line records, as credits copy it from their due.
qint64 recordedFineStructure(const DueGroup &group)
{
    return group.fineFsId > 0 && group.fineFsId != group.fsId ? group.fineFsId : group.fsId;
}

double groupFineOf(const DueGroup &group, int decimals)
{
    return shell::compareAmount(group.fine, 0, decimals) > 0 ? shell::roundAmount(group.fine - group.finePaid, decimals)
                                                             : 0;
}

// What the group still owes once its credits are laid over it: nothing beyond its own fine
// when that fine is all it owes.
double netDueOf(const DueGroup &group, int decimals)
{
    const double net = shell::roundAmount(group.amountD - group.credited, decimals);
    return shell::compareAmount(groupFineOf(group, decimals), net, decimals) == 0 ? 0 : net;
}

class Reckoning
{
public:
    Reckoning(const PendingQuery &query, const FineRows &fineRows, const Concessions &concessions, int decimals)
        : m_query(query)
        , m_fineRows(fineRows)
        , m_concessions(concessions)
        , m_decimals(decimals)
    {}

    // The student's lines, by concession per cent, lines of one per cent in the dues' order.
    void addLines(const StudentPart &part, QList<PendingFeeLine> &lines) const
    {
        const qsizetype first = lines.size();
        for (const DueGroup &group : part.groups)
            if (std::optional<PendingFeeLine> line = lineOf(part, group))
                lines.append(std::move(*line));
        std::stable_sort(lines.begin() + first, lines.end(), [](const PendingFeeLine &a, const PendingFeeLine &b) {
            return a.concessionPer < b.concessionPer;
        });
    }

private:
    double round(double amount) const { return shell::roundAmount(amount, m_decimals); }
    int compare(double a, double b) const { return shell::compareAmount(a, b, m_decimals); }

    double accruedOf(const DueGroup &group) const
    {
        const qint64 schedule = scheduleOf(group);
        if (schedule <= 0)
            return 0;
        const FineMonth month = splitDueMonth(group.dueDate);
        if (!month.start.isValid())
            return 0;
        const auto rows = m_fineRows.find({schedule, group.feesId, month.name.toLower()});
        if (rows == m_fineRows.end())
            return 0;
        return accruedFine(rows->second, month.start, m_query.voucherDate, m_decimals);
    }

    std::optional<Concession> concessionOf(const DueGroup &group) const
    {
        if (group.feesId == BusFeeHead) {
            const auto &bus = m_concessions.bus;
            const auto found = bus.find({group.fjVchtypeId, group.fjId, group.concessionId});
            return found == bus.end() ? std::nullopt : std::optional(found->second);
        }
        const auto &joinings = m_concessions.joinings;
        const auto found = joinings.find({group.fjVchtypeId, group.fjId, group.fsId, group.feesId, group.concessionId});
        return found == joinings.end() ? std::nullopt : std::optional(found->second);
    }

    std::optional<PendingFeeLine> lineOf(const StudentPart &part, const DueGroup &group) const
    {
        double netDue = netDueOf(group, m_decimals);
        const bool owing = compare(netDue, 0) > 0;
        double fine = 0;
        double fineShown = 0;
        if (group.head->fineChargeable) {
            if (owing) {
                fine = round(accruedOf(group) - group.finePaid);
                fineShown = fine;
            } else {
                fine = groupFineOf(group, m_decimals);
                const auto latest = part.finedRows.find({group.feesId, monthKey(group.dueDate)});
                if (latest != part.finedRows.end() && compare(latest->second.fine, 0) > 0)
                    fine = round(latest->second.fine - latest->second.finePaid);
            }
        }
        if (m_query.avoidNegativeBalance) {
            if (compare(netDue, 0) < 0)
                netDue = 0;
            if (compare(fine, 0) < 0)
                fine = 0;
        }
        if (!owing)
            fineShown = fine;
        if (shell::isZeroAmount(netDue, m_decimals) && shell::isZeroAmount(fine, m_decimals))
            return std::nullopt;

        PendingFeeLine line;
        line.studentId = part.studentId;
        line.feesId = group.feesId;
        line.feesName = group.head->name;
        line.period = group.head->period;
        line.dueDate = group.dueDate;
        line.fine = fineShown;
        line.concessionId = group.concessionId;
        if (group.concessionId > 0) {
            if (const std::optional<Concession> concession = concessionOf(group)) {
                line.concession = shell::isZeroAmount(concession->amount, m_decimals)
                    ? round(concession->per * netDue / 100)
                    : concession->amount;
                line.concessionPer = concession->per;
            }
        }
        line.fees = round(netDue + line.concession);
        line.netDue = netDue;
        line.feesPayable = shell::isZeroAmount(line.fees, m_decimals) ? line.fine
                                                                      : round(line.fees + line.fine - line.concession);
        line.showInPrint = group.head->showInPrint;
        line.ledgerId = group.head->ledgerId;
        line.fsId = group.fsId;
        line.fjId = group.fjId;
        line.ccId = group.head->ccId;
        line.sortOrder = group.head->sortOrder;
        line.feesDueDate = group.feesDueDate;
        line.classId = group.classId;
        line.semesterId = group.semesterId;
        line.feesDate = group.feesDate;
        line.fjVchtypeId = group.fjVchtypeId;
        line.fineFsId = recordedFineStructure(group);
        return line;
    }

    const PendingQuery &m_query;
    const FineRows &m_fineRows;
    const Concessions &m_concessions;
    const int m_decimals;
};

// What the groups need read beside them once their credits are laid over them: the fine
// schedules of the owing fine-chargeable ones, and the concession lines when a group carries a
// concession.
struct Needs
{
    QList<qint64> schedules;
    bool concessions = false;
};

Needs needsOf(const std::map<qint64, StudentPart> &parts, int decimals)
{
    Needs needs;
    for (const auto &[student, part] : parts)
        for (const DueGroup &group : part.groups) {
            needs.concessions = needs.concessions || group.concessionId > 0;
            if (!group.head->fineChargeable || shell::compareAmount(netDueOf(group, decimals), 0, decimals) <= 0)
                continue;
            if (const qint64 schedule = scheduleOf(group); schedule > 0 && !needs.schedules.contains(schedule))
                needs.schedules.append(schedule);
        }
    std::sort(needs.schedules.begin(), needs.schedules.end());
    return needs;
}

void addPending(db::Connection &company, const PendingQuery &query, const Heads &heads, const Narrowing &narrowing,
                int decimals, QList<PendingFeeLine> &lines)
{
    std::map<qint64, StudentPart> parts;
    for (qint64 student : narrowing.students)
        parts[student].studentId = student;
    for (db::RowReader row = readHistory(company, narrowing); row.next();) {
        const auto part = parts.find(row.integer(StudentID));
        const auto head = heads.find(row.integer(FeesID));
        if (part == parts.end() || head == heads.end())
            continue;
        switch (row.integer(Side)) {
        case DueSide: part->second.groups.push_back(dueGroupOf(row, &head->second, decimals)); break;
        case CreditSide: part->second.credits.push_back(creditOf(row, decimals)); break;
        case FinedSide:
            part->second.finedRows[{head->first, monthKey(row.text(DueDate))}] = {readAmount(row, Amount, decimals),
                                                                                  readAmount(row, FinePaid, decimals)};
            break;
        }
    }
    for (auto &[student, part] : parts) {
        std::sort(part.groups.begin(), part.groups.end(), listedBefore);
        settleCredits(part, decimals);
    }

    const Needs needs = needsOf(parts, decimals);
    const FineRows fineRows = readFineRows(company, needs.schedules, decimals);
    const Concessions concessions = needs.concessions ? readConcessions(company, narrowing, decimals) : Concessions();
    const Reckoning reckoning(query, fineRows, concessions, decimals);
    for (const auto &[student, part] : parts)
        reckoning.addLines(part, lines);
}

} // namespace

QList<PendingFeeLine> PendingFees(db::Connection &company, const PendingQuery &query)
{
    const int decimals = vouchertypes::amountDecimals();
    const QList<qint64> students = studentsOf(company, query.students);
    const Heads heads = readHeads(company, query.costCentres);
    QList<PendingFeeLine> lines;
    for (qsizetype from = 0; from < students.size(); from += StudentsPerRead)
        addPending(company, query, heads, {students.mid(from, StudentsPerRead), query.feesDate, query.costCentres},
                   decimals, lines);
    return lines;
}

} // namespace tavrin::fees::mdlFees
