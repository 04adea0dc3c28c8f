#include "PendingDues.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/RowReader.h"
#include "shell/helpers/Money.h"
#include "students/FeeLink.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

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

// Ids are bound this many at a time (students, structures), so that a list of any length stays
// well inside the bound values either engine takes in one statement.
constexpr qsizetype IdsPerRead = 500;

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

// What narrows every read of the fee history: the students of one read (none for all), the
// fees date, and the voucher type's cost centres on the fee head's.
struct Narrowing
{
    QList<qint64> students; // empty: every student
    QDate feesDate;
    QList<qint64> costCentres;

    Condition on(const QString &history, const QString &heads) const
    {
        Condition all{QStringLiteral(" AND %1.FeesDueDate <= ?").arg(history), {feesDate}};
        for (const Condition &part : {idsIn(history + QStringLiteral(".StudentID"), students),
                                      idsIn(heads + QStringLiteral(".CCID"), costCentres)}) {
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

// One group of dues: a fee head and due month of one student, told apart by the joining, class,
// semester, concession and fine structure that posted it.
struct DueGroup
{
    qint64 studentId = 0;
    qint64 fsId = 0;
    qint64 fjId = 0;
    qint64 fjVchtypeId = 0;
    qint64 classId = 0;
    qint64 semesterId = 0;
    qint64 concessionId = 0;
    qint64 fineFsId = 0;
    qint64 ccId = 0;
    QString showInPrint;
    QVariant ledgerId;
    QString dueDate;
    QDate feesDate;
    QDate feesDueDate;
    QString period;
    qint64 feesId = 0;
    QString feesName;
    bool fineChargeable = false;
    qint64 sortOrder = 0;
    bool feesJoiningDue = false;
    double amountD = 0;
    double finePaid = 0;
    double fine = 0;
    // Filled from the credits.
    double credited = 0;
};

// A due's place among its student's dues of one fee head and month.
using MonthKey = std::tuple<qint64, qint64, QString, QDate>;
// ... and the due it settles, as a credit copies it.
using DueKey = std::tuple<qint64, qint64, QString, QDate, qint64, qint64, qint64>;

MonthKey monthKeyOf(const DueGroup &group)
{
    return {group.studentId, group.feesId, monthKey(group.dueDate), group.feesDueDate};
}

DueKey dueKeyOf(const DueGroup &group)
{
    return {group.studentId, group.feesId, monthKey(group.dueDate), group.feesDueDate,
            group.fsId,      group.fjId,   group.fjVchtypeId};
}

QString kindsOf(const QList<qint64> &kinds, QVariantList &params)
{
    for (qint64 kind : kinds)
        params.append(kind);
    return QStringLiteral("(SELECT VchTypeID FROM tblVchType WHERE ParentID IN (%1))")
        .arg(db::placeholders(kinds.size()));
}

std::vector<DueGroup> readDues(db::Connection &company, const Narrowing &narrowing, int decimals)
{
    const Condition where = narrowing.on(QStringLiteral("h"), QStringLiteral("f"));
    // Bound in the order the statement names them: the joined flag's kinds, the dues' kinds,
    // the narrowing.
    QVariantList params{FeesJoiningKind, FeesJoiningKind};
    const QString kinds = kindsOf({BusJoiningKind, FeesJoiningKind, OpeningKind, ExtraFeesKind, TransferKind}, params);
    params += where.params;
    // Whether a fees joining posted the group: only its FSID names a fee structure.
    const QString joined = QStringLiteral(
        "MAX(CASE WHEN h.VchTypeID IN (SELECT VchTypeID FROM tblVchType WHERE ParentID = ?) AND h.FJVchtypeID IN "
        "(SELECT VchTypeID FROM tblVchType WHERE ParentID = ?) THEN 1 ELSE 0 END)");
    const QString keys = QStringLiteral(
        "h.StudentID, h.FSID, h.FJID, h.FJVchtypeID, h.ClassID, h.SemesterID, h.ConcessionID, h.FineFSID, f.CCID, "
        "f.ShowInPrint, f.LedgerID, h.DueDate, h.FeesDate, h.FeesDueDate, f.CollectionPeriod, f.FeesID, f.FeesName, "
        "f.FineChargeable, f.SortOrder");
    db::RowReader row = company.reader(
        QStringLiteral("SELECT %1, SUM(h.Amountd), COALESCE(SUM(h.FinePaid), 0), COALESCE(SUM(h.Fine), 0), %4 "
                       "FROM tblFeesHistory h JOIN tblFees f ON f.FeesID = h.FeesID "
                       "JOIN tblStudent s ON s.StudentID = h.StudentID "
                       "WHERE h.VchTypeID IN %2%3 GROUP BY %1 "
                       "ORDER BY h.StudentID, f.SortOrder, f.FeesName, h.FeesDueDate, h.FSID, h.FJID, "
                       "h.FJVchtypeID, h.ClassID, h.SemesterID, h.ConcessionID, h.FineFSID, h.FeesDate, h.DueDate, "
                       "f.FeesID")
            .arg(keys, kinds, where.text, joined),
        params);
    std::vector<DueGroup> groups;
    while (row.next()) {
        DueGroup g;
        g.studentId = row.integer(0);
        g.fsId = row.integer(1);
        g.fjId = row.integer(2);
        g.fjVchtypeId = row.integer(3);
        g.classId = row.integer(4);
        g.semesterId = row.integer(5);
        g.concessionId = row.integer(6);
        g.fineFsId = row.integer(7);
        g.ccId = row.integer(8);
        g.showInPrint = QString::number(row.integer(9));
        if (row.integer(10) > 0)
            g.ledgerId = row.integer(10);
        g.dueDate = row.text(11);
        g.feesDate = row.date(12);
        g.feesDueDate = row.date(13);
        g.period = row.text(14);
        g.feesId = row.integer(15);
        g.feesName = row.text(16);
        g.fineChargeable = row.integer(17) != 0;
        g.sortOrder = row.integer(18);
        g.amountD = readAmount(row, 19, decimals);
        g.finePaid = readAmount(row, 20, decimals);
        g.fine = readAmount(row, 21, decimals);
        g.feesJoiningDue = row.integer(22) != 0;
        groups.push_back(std::move(g));
    }
    return groups;
}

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

// What receipts and transfers credited, each credit against the due whose identity it copied.
// Only what was credited counts: the concession a receipt records beside it was already left
// out of the due when the due was posted.
void readCredits(db::Connection &company, const Narrowing &narrowing, std::vector<DueGroup> &groups, int decimals)
{
    std::map<DueKey, QList<int>> byDue;
    std::map<MonthKey, QList<int>> byMonth;
    for (int i = 0; i < int(groups.size()); ++i) {
        byDue[dueKeyOf(groups[size_t(i)])].append(i);
        byMonth[monthKeyOf(groups[size_t(i)])].append(i);
    }

    const Condition where = narrowing.on(QStringLiteral("h"), QStringLiteral("f"));
    QVariantList params;
    const QString kinds = kindsOf({ReceiptKind, TransferKind}, params);
    params += where.params;
    const QString keys = QStringLiteral("h.StudentID, h.FeesID, h.DueDate, h.FeesDueDate, COALESCE(h.FSID, 0), "
                                        "COALESCE(h.FJID, 0), COALESCE(h.FJVchtypeID, 0)");
    db::RowReader row = company.reader(
        QStringLiteral("SELECT %1, SUM(h.Amountc) FROM tblFeesHistory h JOIN tblFees f ON f.FeesID = h.FeesID "
                       "WHERE h.VchTypeID IN %2%3 GROUP BY %1")
            .arg(keys, kinds, where.text),
        params);
    // A credit that names no due (rows older than the identities), or names one that is not
    // among the dues, settles its fee head and month as a whole, once.
    std::map<MonthKey, double> unmatched;
    while (row.next()) {
        const double amount = readAmount(row, 7, decimals);
        const MonthKey month{row.integer(0), row.integer(1), monthKey(row.text(2)), row.date(3)};
        const qint64 fsId = row.integer(4), fjId = row.integer(5), fjVchtypeId = row.integer(6);
        const auto due = byDue.find(std::tuple_cat(month, std::make_tuple(fsId, fjId, fjVchtypeId)));
        if (due != byDue.end())
            settle(groups, due->second, amount, decimals);
        else if (byMonth.contains(month))
            unmatched[month] = shell::roundAmount(unmatched[month] + amount, decimals);
    }
    for (const auto &[month, amount] : unmatched)
        settle(groups, byMonth.at(month), amount, decimals);
}

// The latest row of a student's fee head and due month, of any kind: a fine it charged and
// what of it was paid.
struct LatestRow
{
    double fine = 0;
    double finePaid = 0;
};
using HeadMonth = std::tuple<qint64, qint64, QString>;

std::map<HeadMonth, LatestRow> readLatestRows(db::Connection &company, const Narrowing &narrowing, int decimals)
{
    const Condition where = narrowing.on(QStringLiteral("h"), QStringLiteral("f"));
    db::RowReader row = company.reader(
        QStringLiteral("SELECT L.StudentID, L.FeesID, L.DueDate, L.Fine, L.FinePaid FROM "
                       "(SELECT h.StudentID, h.FeesID, h.DueDate, h.Fine, h.FinePaid, ROW_NUMBER() OVER "
                       "(PARTITION BY h.StudentID, h.FeesID, h.DueDate "
                       "ORDER BY (h.VchDate IS NULL), h.VchDate DESC, h.ID DESC) AS Place "
                       "FROM tblFeesHistory h JOIN tblFees f ON f.FeesID = h.FeesID "
                       "WHERE f.FineChargeable <> 0%1) L WHERE L.Place = 1")
            .arg(where.text),
        where.params);
    std::map<HeadMonth, LatestRow> latest;
    while (row.next())
        latest[{row.integer(0), row.integer(1), monthKey(row.text(2))}] = {readAmount(row, 3, decimals),
                                                                           readAmount(row, 4, decimals)};
    return latest;
}

struct FineRow
{
    qint64 days = 0;
    double amount = 0;
};
// A structure's fine rows of one fee head and month, in the order the structure keeps them.
using FineKey = std::tuple<qint64, qint64, QString>;

std::map<FineKey, QList<FineRow>> readFineRows(db::Connection &company, const QList<qint64> &structures, int decimals)
{
    std::map<FineKey, QList<FineRow>> rows;
    for (qsizetype from = 0; from < structures.size(); from += IdsPerRead) {
        const QList<qint64> some = structures.mid(from, IdsPerRead);
        QVariantList params{QStringLiteral("Fine")};
        for (qint64 id : some)
            params.append(id);
        db::RowReader row = company.reader(
            QStringLiteral("SELECT FSID, FeesID, Month, FineDate, Amount FROM tblFeesStructureDetails "
                           "WHERE Period = ? AND FSID IN (%1)")
                .arg(db::placeholders(some.size())),
            params);
        while (row.next())
            rows[{row.integer(0), row.integer(1), row.text(2).toLower()}].append(
                {row.integer(3), readAmount(row, 4, decimals)});
    }
    return rows;
}

// The leading number of a text, as the windows read numbers: 0 when there is none.
int leadingNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed.at(end) == u'-' || trimmed.at(end) == u'+'))
        ++end;
    while (end < trimmed.size() && trimmed.at(end).isDigit())
        ++end;
    return trimmed.left(end).toInt();
}

// The fine a schedule has accrued by the voucher date for a due month ("June/2020"): each row
// its days after the previous step (the first after the month's first day), its amount owed
// once that step is reached; the last row repeats while it keeps stepping.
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

struct DueMonth
{
    QString name; // as written before the "/"
    QDate start;  // its first day; invalid when the text names no month
};

DueMonth splitDueMonth(const QString &dueDate)
{
    const qsizetype slash = dueDate.indexOf(u'/');
    if (slash < 0)
        return {};
    const QString name = dueDate.left(slash);
    const int year = leadingNumber(dueDate.mid(slash + 1));
    return {name, students::FirstDayOfDueMonth(name.left(3), year)};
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

    std::optional<Concession> of(const DueGroup &group) const
    {
        if (group.feesId == BusFeeHead) {
            const auto found = bus.find({group.fjVchtypeId, group.fjId, group.concessionId});
            return found == bus.end() ? std::nullopt : std::optional(found->second);
        }
        const auto found = joinings.find({group.fjVchtypeId, group.fjId, group.fsId, group.feesId, group.concessionId});
        return found == joinings.end() ? std::nullopt : std::optional(found->second);
    }
};

// The concession lines of the students' joinings; of several lines of one template and head,
// the first written.
Concessions readConcessions(db::Connection &company, const Narrowing &narrowing, int decimals)
{
    // The joinings the students' fee history names.
    const Condition students = idsIn(QStringLiteral("StudentID"), narrowing.students);
    const QString named = narrowing.students.isEmpty()
        ? QString()
        : QStringLiteral(" AND j.VchID IN (SELECT FJID FROM tblFeesHistory WHERE 1 = 1%1)").arg(students.text);

    Concessions concessions;
    {
        QVariantList params{BusFeeHead};
        params += students.params;
        db::RowReader row = company.reader(
            QStringLiteral("SELECT j.VchtypeID, j.VchID, j.FSID, c.FeesID, c.ConcessionID, c.ConcessionPer, "
                           "c.ConcessionAmt FROM tblConcessionTemplate c JOIN tblFeesJoining j "
                           "ON c.FeesID = j.FeesID AND c.ConcessionID = j.ConcessionID "
                           "WHERE c.ConcessionID > 0 AND c.FeesID <> ?%1 ORDER BY c.ID")
                .arg(named),
            params);
        while (row.next())
            concessions.joinings.try_emplace(
                {row.integer(0), row.integer(1), row.integer(2), row.integer(3), row.integer(4)},
                Concession{row.number(5), readAmount(row, 6, decimals)});
    }
    {
        QVariantList params{BusFeeHead};
        params += students.params;
        db::RowReader row = company.reader(
            QStringLiteral("SELECT j.VchtypeID, j.VchID, c.ConcessionID, c.ConcessionPer, c.ConcessionAmt "
                           "FROM tblConcessionTemplate c JOIN tblBusJoining j ON c.ConcessionID = j.ConcessionID "
                           "WHERE c.ConcessionID > 0 AND c.FeesID = ?%1 ORDER BY c.ID")
                .arg(named),
            params);
        while (row.next())
            concessions.bus.try_emplace({row.integer(0), row.integer(1), row.integer(2)},
                                        Concession{row.number(3), readAmount(row, 4, decimals)});
    }
    return concessions;
}

class Reckoning
{
public:
    Reckoning(db::Connection &company, const PendingQuery &query, const Narrowing &narrowing, int decimals)
        : m_company(company)
        , m_query(query)
        , m_narrowing(narrowing)
        , m_decimals(decimals)
    {}

    QList<PendingFeeLine> linesOf(std::vector<DueGroup> &groups)
    {
        readCredits(m_company, m_narrowing, groups, m_decimals);
        prepare(groups);

        QList<PendingFeeLine> lines;
        qsizetype studentStart = 0;
        qint64 student = groups.empty() ? 0 : groups.front().studentId;
        for (const DueGroup &group : groups) {
            if (group.studentId != student) {
                sortByConcession(lines, studentStart);
                studentStart = lines.size();
                student = group.studentId;
            }
            if (const std::optional<PendingFeeLine> line = lineOf(group))
                lines.append(*line);
        }
        sortByConcession(lines, studentStart);
        return lines;
    }

private:
    double round(double amount) const { return shell::roundAmount(amount, m_decimals); }
    int compare(double a, double b) const { return shell::compareAmount(a, b, m_decimals); }

    double netDueOf(const DueGroup &group) const
    {
        const double net = round(group.amountD - group.credited);
        // A group whose own fine equals its net due owes that fine alone.
        return compare(groupFineOf(group), net) == 0 ? 0 : net;
    }
    double groupFineOf(const DueGroup &group) const
    {
        return compare(group.fine, 0) > 0 ? round(group.fine - group.finePaid) : 0;
    }

    // Reads what the groups' fines and concessions need, only when some group needs it.
    void prepare(const std::vector<DueGroup> &groups)
    {
        bool needLatest = false, needConcessions = false;
        QSet<qint64> structures;
        for (const DueGroup &group : groups) {
            needConcessions = needConcessions || group.concessionId > 0;
            if (!group.fineChargeable)
                continue;
            if (compare(netDueOf(group), 0) > 0) {
                if (const qint64 schedule = scheduleOf(group))
                    structures.insert(schedule);
            } else {
                needLatest = true;
            }
        }
        if (needLatest)
            m_latest = readLatestRows(m_company, m_narrowing, m_decimals);
        if (!structures.isEmpty()) {
            QList<qint64> ids = structures.values();
            std::sort(ids.begin(), ids.end());
            m_fineRows = readFineRows(m_company, ids, m_decimals);
        }
        if (needConcessions)
            m_concessions = readConcessions(m_company, m_narrowing, m_decimals);
    }

    double accruedOf(const DueGroup &group) const
    {
        const qint64 schedule = scheduleOf(group);
        if (schedule <= 0)
            return 0;
        const DueMonth month = splitDueMonth(group.dueDate);
        if (!month.start.isValid())
            return 0;
        const auto rows = m_fineRows.find({schedule, group.feesId, month.name.toLower()});
        if (rows == m_fineRows.end())
            return 0;
        return accruedFine(rows->second, month.start, m_query.voucherDate, m_decimals);
    }

    std::optional<PendingFeeLine> lineOf(const DueGroup &group) const
    {
        double netDue = netDueOf(group);
        const bool owing = compare(netDue, 0) > 0;
        double fine = 0;
        double fineShown = 0;
        if (group.fineChargeable) {
            if (owing) {
                fine = round(accruedOf(group) - group.finePaid);
                fineShown = fine;
            } else {
                fine = groupFineOf(group);
                const auto latest = m_latest.find({group.studentId, group.feesId, monthKey(group.dueDate)});
                if (latest != m_latest.end() && compare(latest->second.fine, 0) > 0)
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
        line.studentId = group.studentId;
        line.feesId = group.feesId;
        line.feesName = group.feesName;
        line.period = group.period;
        line.dueDate = group.dueDate;
        line.fine = fineShown;
        line.concessionId = group.concessionId;
        if (group.concessionId > 0) {
            if (const std::optional<Concession> concession = m_concessions.of(group)) {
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
        line.showInPrint = group.showInPrint;
        line.ledgerId = group.ledgerId;
        line.fsId = group.fsId;
        line.fjId = group.fjId;
        line.ccId = group.ccId;
        line.sortOrder = group.sortOrder;
        line.feesDueDate = group.feesDueDate;
        line.classId = group.classId;
        line.semesterId = group.semesterId;
        line.feesDate = group.feesDate;
        line.fjVchtypeId = group.fjVchtypeId;
        line.fineFsId = recordedFineStructure(group);
        return line;
    }

    // A student's lines by concession per cent, lines of one per cent in the dues' order.
    static void sortByConcession(QList<PendingFeeLine> &lines, qsizetype from)
    {
        std::stable_sort(lines.begin() + from, lines.end(), [](const PendingFeeLine &a, const PendingFeeLine &b) {
            return a.concessionPer < b.concessionPer;
        });
    }

    db::Connection &m_company;
    const PendingQuery &m_query;
    const Narrowing &m_narrowing;
    const int m_decimals;
    std::map<HeadMonth, LatestRow> m_latest;
    std::map<FineKey, QList<FineRow>> m_fineRows;
    Concessions m_concessions;
};

QList<PendingFeeLine> pendingOf(db::Connection &company, const PendingQuery &query, const Narrowing &narrowing,
                                int decimals)
{
    std::vector<DueGroup> groups = readDues(company, narrowing, decimals);
    if (groups.empty())
        return {};
    return Reckoning(company, query, narrowing, decimals).linesOf(groups);
}

} // namespace

QList<PendingFeeLine> PendingFees(db::Connection &company, const PendingQuery &query)
{
    const int decimals = vouchertypes::amountDecimals();
    if (query.students.allStudents)
        return pendingOf(company, query, {{}, query.feesDate, query.costCentres}, decimals);

    QList<qint64> students = query.students.studentIds;
    std::sort(students.begin(), students.end());
    students.erase(std::unique(students.begin(), students.end()), students.end());
    QList<PendingFeeLine> lines;
    for (qsizetype from = 0; from < students.size(); from += IdsPerRead)
        lines += pendingOf(company, query, {students.mid(from, IdsPerRead), query.feesDate, query.costCentres},
                           decimals);
    return lines;
}

} // namespace tavrin::fees::mdlFees
