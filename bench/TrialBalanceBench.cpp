// The trial balance of the statement company's year, from its first day, through the
// statements module into the report grid's rows (the ledgers' sums of the period in one
// grouped read, the group tree, the walk and the amounts written as the grid shows them),
// condensed, in detail, and for one cost centre; beside the bare SQL of the same reads on the
// Qt driver: the grouped sum per ledger over the period under the same filters, and the groups
// and ledgers, every row read into plain vectors.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "Interleaved.h"
#include "StatementCompany.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/GridRows.h"
#include "reports/LedgerSums.h"
#include "reports/TrialBalance.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"

#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

namespace tavrin::bench {

namespace {

namespace generated = statements;
namespace col = reports::TrialBalanceColumn;

// Amounts are compared at two decimals throughout. The rounding by 100 in RawReads::read and the
// "#0.00" format set in trialBalance go with this value and must change with it.
constexpr int Decimals = 2;

// One variant of the report. The same case drives the layer's filter, the raw SQL and the expected
// figures, so the sides cannot be asked for different things.
struct Case
{
    bool detail;
    QList<qint64> costCentres; // empty: all
};

// A failed check is thrown as a DbError so that it ends in the same catch as a database failure,
// and the benchmark is reported as skipped with this text.
[[noreturn]] void wrong(const QString &what)
{
    throw db::DbError(db::ErrorKind::Unknown, what);
}

[[noreturn]] void fail(const QSqlQuery &q)
{
    wrong(q.lastError().text());
}

// The period starts on the financial year's first day, which is the case the raw query's opening
// clause is written for. Moving one start without the other would make the two sides sum different
// lines.
reports::StatementFilter filterOf(const Case &c)
{
    reports::StatementFilter filter;
    filter.from = generated::YearStart;
    filter.to = generated::YearEnd;
    filter.finYearStart = generated::YearStart;
    filter.costCentres.selected = c.costCentres;
    return filter;
}

// --- the raw side ---

struct RawGroup
{
    qint64 id;
    QString name;
    QString nature;
    qint64 parentId;
    QString hid;
    int sortOrder;
};

struct RawLedger
{
    qint64 id;
    QString name;
    qint64 groupId;
};

// What one pass of the bare reads brings back. The totals are worked out from the ledgers and the
// nets; of the groups, the checks compare the number.
struct RawTrialBalance
{
    std::vector<RawGroup> groups;
    std::vector<RawLedger> ledgers;
    std::vector<std::pair<qint64, double>> nets; // ledger 0 is the opening difference
};

// Prepares the three statements once, outside the timed steps, and runs them again on each read().
// The cost centres are fixed at construction, so each case needs its own object.
struct RawReads
{
    RawReads(db::Connection &cn, const Case &c) : groups(cn.database()), ledgers(cn.database()), sums(cn.database())
    {
        // Set before the statements are prepared and run, as Qt asks. The rows are read once from
        // first to last, so the driver need not keep them for going back.
        for (QSqlQuery *q : {&groups, &ledgers, &sums})
            q->setForwardOnly(true);
        if (!groups.prepare(QStringLiteral(
                "SELECT AccountGroupID, AccountGroup, Nature, ParentID, HID, SortOrder FROM tblAccountGroup")))
            fail(groups);
        if (!ledgers.prepare(QStringLiteral("SELECT LID, LAliasName, AccountGroupID FROM tblLedger")))
            fail(ledgers);
        // The period from the year's first day counts the openings dated before it too.
        QString sql = QStringLiteral("SELECT DrLID, SUM(AmountD - AmountC) FROM tblVoucher WHERE Optional = ? "
                                     "AND TrDate <= ? AND (TrDate >= ? OR VchTypeID = ?)");
        // The values stand in the order of the question marks. The brackets round the OR in the
        // SQL matter: without them the opening entries would escape the Optional and end date
        // tests, as AND binds tighter than OR.
        params = {0, generated::YearEnd, generated::YearStart, generated::OpeningVchType};
        // An empty list adds no clause, which means all cost centres. With the one centre 7 the
        // statement gets a single further placeholder, and its value follows the first four
        // parameters.
        if (!c.costCentres.isEmpty()) {
            sql += QStringLiteral(" AND CCID IN (%1)").arg(db::placeholders(int(c.costCentres.size())));
            for (qint64 ccid : c.costCentres)
                params.append(ccid);
        }
        if (!sums.prepare(sql + QStringLiteral(" GROUP BY DrLID")))
            fail(sums);
    }

    RawTrialBalance read()
    {
        RawTrialBalance out;
        if (!groups.exec())
            fail(groups);
        while (groups.next())
            out.groups.push_back({groups.value(0).toLongLong(), groups.value(1).toString(), groups.value(2).toString(),
                                  groups.value(3).toLongLong(), groups.value(4).toString(), groups.value(5).toInt()});
        groups.finish();
        if (!ledgers.exec())
            fail(ledgers);
        while (ledgers.next())
            out.ledgers.push_back(
                {ledgers.value(0).toLongLong(), ledgers.value(1).toString(), ledgers.value(2).toLongLong()});
        ledgers.finish();
        for (int i = 0; i < params.size(); ++i)
            sums.bindValue(i, params[i]);
        if (!sums.exec())
            fail(sums);
        // Adding up many doubles leaves tiny errors, so each net is brought back to whole
        // hundredths: 1234.5600000001 becomes 1234.56.
        while (sums.next())
            out.nets.emplace_back(sums.value(0).toLongLong(), std::round(sums.value(1).toDouble() * 100) / 100);
        sums.finish();
        return out;
    }

    QSqlQuery groups, ledgers, sums;
    QVariantList params;
};

// --- what both sides must come to ---

struct Totals
{
    double debit = 0;
    double credit = 0;
};

// The raw reads added up as the trial balance adds them: each group's amount is the net of the
// ledgers directly in it, on the Debit side when above 0; the opening difference beside them.
Totals totalsOf(const RawTrialBalance &raw)
{
    // Maps each ledger to its group first, so that every net finds its group by one lookup instead
    // of a search through the ledgers.
    QHash<qint64, qint64> groupOf;
    for (const RawLedger &ledger : raw.ledgers)
        groupOf.insert(ledger.id, ledger.groupId);
    QHash<qint64, double> groupNets;
    double difference = 0;
    for (const auto &[ledger, net] : raw.nets) {
        if (ledger == generated::OpeningDifferenceLedger)
            difference = net;
        else if (groupOf.contains(ledger))
            groupNets[groupOf.value(ledger)] += net;
    }
    Totals totals;
    // A group goes to one side with its net, not its ledgers one by one: ledgers of 150.00 and
    // -50.00 in the same group add 100.00 to the debit and nothing to the credit. A net of zero
    // falls to the credit side, where it changes nothing.
    for (double net : std::as_const(groupNets)) {
        (shell::compareAmount(net, 0, Decimals) > 0 ? totals.debit : totals.credit) += std::fabs(net);
    }
    (shell::compareAmount(difference, 0, Decimals) > 0 ? totals.debit : totals.credit) += std::fabs(difference);
    totals.debit = shell::roundAmount(totals.debit, Decimals);
    totals.credit = shell::roundAmount(totals.credit, Decimals);
    return totals;
}

// Reads an amount from a grid cell, from its stored number where there is one and otherwise from
// the text shown. "1,234.50" gives 1234.5, and an empty cell gives 0, so the side of a row that
// shows nothing can be added without a test.
double figure(const ui::GridRows &rows, int row, int column)
{
    if (rows.hasValue(row, column))
        return rows.value(row, column);
    QString text = rows.text(row, column).trimmed();
    text.remove(u',');
    return text.toDouble();
}

// The layer's rows: the totals row under the groups holds the two totals; with detail, the
// ledger rows' figures add up to the nets of the ledgers.
void checkLayer(const ui::GridRows &rows, const Case &c, const RawTrialBalance &raw, const Totals &expected)
{
    // The totals stand in the last row but one. A result of fewer than three rows has no group
    // above them and is refused before any cell is read.
    const int totalsRow = rows.count() - 2;
    if (totalsRow < 1)
        wrong(QStringLiteral("the trial balance has %1 rows").arg(rows.count()));
    const Totals shown{figure(rows, totalsRow, col::Debit), figure(rows, totalsRow, col::Credit)};
    if (shell::compareAmount(shown.debit, shown.credit, Decimals) != 0)
        wrong(QStringLiteral("the trial balance does not balance: %1 against %2")
                  .arg(shown.debit, 0, 'f', 2)
                  .arg(shown.credit, 0, 'f', 2));
    if (shell::compareAmount(shown.debit, expected.debit, Decimals) != 0
        || shell::compareAmount(shown.credit, expected.credit, Decimals) != 0)
        wrong(QStringLiteral("totals %1 and %2, the bare reads give %3 and %4")
                  .arg(shown.debit, 0, 'f', 2)
                  .arg(shown.credit, 0, 'f', 2)
                  .arg(expected.debit, 0, 'f', 2)
                  .arg(expected.credit, 0, 'f', 2));
    // Counts the ledger rows and adds up their debits less their credits, the same sign as AmountD
    // - AmountC in the raw sums.
    int ledgerRows = 0;
    double ledgerSum = 0;
    for (int row = 0; row < rows.count(); ++row) {
        if (rows.text(row, col::Kind) != reports::LedgerKind)
            continue;
        ++ledgerRows;
        ledgerSum += figure(rows, row, col::DebitSub) - figure(rows, row, col::CreditSub);
    }
    int moved = 0;
    double netSum = 0;
    for (const auto &[ledger, net] : raw.nets) {
        // Ledgers whose net is zero at two decimals are not expected as rows, and the opening
        // difference is left out because it is no ledger of a group.
        if (ledger != generated::OpeningDifferenceLedger && !shell::isZeroAmount(net, Decimals)) {
            ++moved;
            netSum += net;
        }
    }
    // In detail both the number of rows and their sum must agree, since a missing row could be
    // hidden in the sum by another's error. Condensed, a single ledger row is already wrong.
    if (c.detail ? (ledgerRows != moved || shell::compareAmount(ledgerSum, netSum, Decimals) != 0) : ledgerRows != 0)
        wrong(QStringLiteral("%1 ledger rows of %2, expected %3 of %4")
                  .arg(ledgerRows)
                  .arg(ledgerSum, 0, 'f', 2)
                  .arg(c.detail ? moved : 0)
                  .arg(netSum, 0, 'f', 2));
}

// The bare reads against the generator's formulas, once before the timing.
void checkRaw(const RawTrialBalance &raw, const Case &c)
{
    const QHash<qint64, double> expected = generated::expectedNets(generated::YearStart, generated::YearEnd,
                                                                   c.costCentres, true);
    if (raw.nets.size() != size_t(expected.size()))
        wrong(QStringLiteral("%1 ledgers summed, expected %2").arg(raw.nets.size()).arg(expected.size()));
    for (const auto &[ledger, net] : raw.nets) {
        // A ledger the generator does not know is compared with 1e15, which no net comes near, so
        // it fails even when its own sum is 0. With the sizes equal and each ledger summed once,
        // this proves both sets of ledgers the same.
        if (shell::compareAmount(net, expected.value(ledger, 1e15), Decimals) != 0)
            wrong(QStringLiteral("ledger %1 sums to %2, expected %3")
                      .arg(ledger)
                      .arg(net, 0, 'f', 2)
                      .arg(expected.value(ledger), 0, 'f', 2));
    }
    if (raw.groups.size() != size_t(generated::OwnGroups + generated::ModelGroups)
        || raw.ledgers.size() != size_t(generated::ModelLedgers + generated::OwnLedgers))
        wrong(QStringLiteral("%1 groups and %2 ledgers read").arg(raw.groups.size()).arg(raw.ledgers.size()));
}

// Runs one case: the bare reads are first proved against the generator's formulas, and the layer
// is then held to totals worked out from those proved reads. A DbError at any point skips the
// benchmark with its message.
void trialBalance(benchmark::State &state, const Case &c)
{
    BenchDatabase &database = BenchDatabase::current();
    shell::GlobalSettings &settings = shell::globalSettings();
    // The format is a global setting, so the old one is kept and put back at the end. A plain
    // format with a decimal point gives text that figure() can turn into a number.
    const QString amountFormat = std::exchange(settings.AmountFormat, QStringLiteral("#0.00"));
    try {
        db::Connection &cn = generated::company(database);
        const reports::StatementFilter filter = filterOf(c);
        RawReads reads(cn, c);
        const RawTrialBalance plain = reads.read();
        checkRaw(plain, c);
        const Totals expected = totalsOf(plain);
        // Tested before the timing so that unbalanced test data is not blamed on the report.
        if (shell::compareAmount(expected.debit, expected.credit, Decimals) != 0)
            wrong(QStringLiteral("the generated books do not balance"));

        ui::GridRows rows;
        RawTrialBalance raw;
        runInterleaved(
            state,
            {.prepare =
                 [&] {
                     rows = ui::GridRows();
                     raw = RawTrialBalance();
                 },
             .layer =
                 [&] { rows = reports::TrialBalanceRows(cn, filter, reports::TrialBalanceForm::Condensed, c.detail); },
             .raw = [&] { raw = reads.read(); },
             .check =
                 [&] {
                     // Rows in the grid mean the layer ran since the last prepare. If it ran and
                     // returned none, the other branch still catches it, because the raw vectors
                     // are empty then and fall short of the first read. Later raw reads are
                     // compared by their counts; their figures were proved once above.
                     if (rows.count() > 0)
                         checkLayer(rows, c, plain, expected);
                     else if (raw.nets.size() != plain.nets.size() || raw.ledgers.size() != plain.ledgers.size()
                              || raw.groups.size() != plain.groups.size())
                         wrong(QStringLiteral("the bare reads came back short"));
                 }});
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
    // Stands after the catch, so the format is restored after a DbError too and the next benchmark
    // does not inherit this one's.
    settings.AmountFormat = amountFormat;
    // Counts the year's lines twice an iteration, once for each side. The figure is the same for
    // one cost centre, though its sums take in fewer lines.
    state.SetItemsProcessed(state.iterations() * 2 * generated::Lines);
}

// Registers the three cases during static initialisation. Each lambda builds its case when it is
// called and captures nothing, so no case has to outlive this initialiser.
const bool Registered = [] {
    registerComparison({"trial balance of a year of 1000000 voucher lines, condensed", "TrialBalanceCondensed"}, 5,
                       [](benchmark::State &state) {
                           trialBalance(state, {false, {}});
                       });
    registerComparison({"trial balance of a year of 1000000 voucher lines, in detail", "TrialBalanceDetail"}, 5,
                       [](benchmark::State &state) {
                           trialBalance(state, {true, {}});
                       });
    registerComparison(
        {"trial balance of a year of 1000000 voucher lines, one cost centre of 20", "TrialBalanceOneCostCentre"}, 5,
        [](benchmark::State &state) {
            trialBalance(state, {false, {7}});
        });
    return true;
}();

} // namespace

} // namespace tavrin::bench
