#pragma once

#include "shell/PickLists.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin::db {
class Connection;
}

// What the fee-transfer window offers on each side, read from the student's fee history: money
// leaves a due that receipts and earlier transfers paid (the source) and settles a due still
// owed (the destination), both of the student's own class. Read-only; throws DbError.
namespace tavrin::fees::FeeTransferLists {

enum class Side { Source, Destination };

// The student's class membership a side is chosen in.
struct Membership
{
    qint64 studentId = 0;
    qint64 classId = 0;
    qint64 semesterId = 0;
};

// The voucher number a new transfer is offered: one past the largest of every transfer, of
// whatever voucher type.
qint64 ProposedNumber(db::Connection &company);

// The semesters of the student's memberships of the class, by name.
QList<shell::PickEntry> ClassSemesters(db::Connection &company, qint64 classId, qint64 studentId);

// The fee heads of the semester by name: for the source those the student was credited on up to
// the voucher date, for the destination those with dues left.
QList<shell::PickEntry> FeeHeads(db::Connection &company, Side side, const Membership &in, const QDate &vchDate);

// The due months of one head a side can take, with what the head carries onto the transfer.
struct HeadMonths
{
    qint64 ccId = 0;
    QString period;
    // 0 when the head has no ledger.
    qint64 ledgerId = 0;
    // In the text order of their names ("April/2021" before "January/2021").
    QStringList months;
};

// For the source the months whose receipts and transfers leave money paid; for the destination
// those with dues left; the head's cost centre, period and ledger from the first of them.
// Nothing when no month is left.
std::optional<HeadMonths> DueMonths(db::Connection &company, Side side, const Membership &in, qint64 feesId);

// The due a transfer takes on one side of a due month.
struct Due
{
    qint64 fsId = 0;
    qint64 fjId = 0;
    qint64 fjVchtypeId = 0;
    QString dueDate;
    QDate feesDate;
    QDate feesDueDate;
    qint64 concessionId = 0;
    double concessionPer = 0;
    // The concession amount, else the percentage of the amount.
    double concession = 0;
    double concessionPaid = 0;
    // Source: the paid amount that can move; destination: the amount still due.
    double amount = 0;
};

// The first due of the month (by its due date, structure and joining) whose amount is not
// zero: for the source among the credits of receipts and transfers, for the destination among
// every row. Nothing when there is none.
std::optional<Due> FirstDue(db::Connection &company, Side side, const Membership &in, qint64 feesId,
                            const QString &dueMonth);

} // namespace tavrin::fees::FeeTransferLists
