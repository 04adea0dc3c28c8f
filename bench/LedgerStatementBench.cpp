// Ledger statements on the statement company, through the ledger statement's rows module
// (the opening, the lines merged per voucher with the running balance, the totals and the
// uncleared balance, as the report grid shows them), beside the bare SQL of the same reads on
// the Qt driver, every line read into plain vectors and merged per voucher into plain texts:
// - the cash ledger's statement for the year, about 333,000 of its lines;
// - one ordinary ledger's statement for a month, what a clerk opens all day: a few hundred
//   lines, read through the ledger-and-date index of the statement's side (CrLID), so that it
//   does not grow with the books; the plan is checked on both engines before the timing.
// Separately, the cash statement's rows handed to the report grid (FlexGrid::setRowsFrom),
// beside the same texts handed to a bare table model on a plain table view.
// TAVRIN_BENCH_PLANS=1 prints the plans of the bare lines queries before the timing.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "Interleaved.h"
#include "RawVoucherStatements.h"
#include "StatementCompany.h"

#include "platform/db/DbError.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/GridRows.h"
#include "reports/LedgerStatement.h"
#include "reports/VoucherRows.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <utility>

namespace tavrin::bench {

namespace {

namespace generated = statements;

const vouchers::LedgerPeriod CashYear{generated::CashLedger, generated::YearStart, generated::YearEnd};
// An ordinary ledger of the company's own and an ordinary month.
const vouchers::LedgerPeriod LedgerMonth{250, QDate(2025, 9, 1), QDate(2025, 9, 30)};

const QString StatementIndex = QStringLiteral("IX_tblVoucher_CrLID_TrDate");
// The ledger's own rows by date (the index with the sums beside them starts the same way).
const QString OpeningIndex = QStringLiteral("IX_tblVoucher_DrLID_TrDate");

[[noreturn]] void wrong(const QString &what)
{
    throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("the ledger statement: ") + what);
}

// Our statement's rows for the period, of every cost centre, as FillLedger draws them.
ui::GridRows statementRows(db::Connection &cn, const reports::VoucherClasses &classes,
                           const vouchers::LedgerPeriod &period)
{
    reports::LedgerStatementQuery query;
    query.ledgerId = period.ledgerId;
    query.from = period.from;
    query.to = period.to;
    query.openingVchTypes = classes.opening;
    return reports::LedgerStatementRows(cn, query).rows;
}

// The ledger's balance after the period from the generator's formulas: every line up to its
// end, its opening among them.
double expectedClosing(const vouchers::LedgerPeriod &period)
{
    return generated::expectedNets(QDate(2000, 1, 1), period.to, {}, false).value(period.ledgerId);
}

// What one side's rows come to: how many voucher rows, and the balance row's balance (a debit
// positive).
struct Outcome
{
    int vouchers = 0;
    double balance = 0;
};

Outcome outcomeOf(const ui::GridRows &rows)
{
    Outcome outcome;
    bool balanced = false;
    for (int row = 0; row < rows.count(); ++row) {
        if (rows.hasValue(row, reports::VoucherIdColumn) && rows.value(row, reports::VoucherIdColumn) > 0)
            ++outcome.vouchers;
        if (rows.text(row, 7) == u"Balance") {
            outcome.balance = vouchers::signedBalanceOf(rows.text(row, 8));
            balanced = true;
        }
    }
    if (!balanced)
        wrong(QStringLiteral("the statement's %1 rows have no balance row").arg(rows.count()));
    return outcome;
}

Outcome outcomeOf(const vouchers::PlainStatement &statement)
{
    Outcome outcome;
    for (const vouchers::PlainRow &row : statement.rows) {
        if (!row[5].isEmpty())
            ++outcome.vouchers;
        if (row[7] == u"Balance")
            outcome.balance = vouchers::signedBalanceOf(row[8]);
    }
    return outcome;
}

void check(const Outcome &outcome, const Outcome &expected, const char *side)
{
    if (outcome.vouchers != expected.vouchers || shell::compareAmount(outcome.balance, expected.balance) != 0)
        wrong(QStringLiteral("%1 shows %2 vouchers and a balance of %3, expected %4 and %5")
                  .arg(QString::fromLatin1(side))
                  .arg(outcome.vouchers)
                  .arg(outcome.balance, 0, 'f', 2)
                  .arg(expected.vouchers)
                  .arg(expected.balance, 0, 'f', 2));
}

// The statement company with the masters the statements show, and the amounts as "#0.00".
class StatementRun
{
public:
    StatementRun()
        : m_settings(shell::globalSettings())
        , m_amountFormat(std::exchange(m_settings.AmountFormat, QStringLiteral("#0.00")))
        , m_cn(generated::company(BenchDatabase::current()))
    {
        vouchers::addStatementMasters(m_cn);
        m_classes = reports::ReadVoucherClasses(m_cn);
    }
    ~StatementRun() { m_settings.AmountFormat = m_amountFormat; }
    StatementRun(const StatementRun &) = delete;
    StatementRun &operator=(const StatementRun &) = delete;

    db::Connection &connection() { return m_cn; }
    const reports::VoucherClasses &classes() const { return m_classes; }

private:
    shell::GlobalSettings &m_settings;
    QString m_amountFormat;
    db::Connection &m_cn;
    reports::VoucherClasses m_classes;
};

// The plans of the statement's opening and lines queries for the month: the opening summed
// through the index of the ledger's own rows, the lines found through the index of the
// statement's side, never by reading the books through.
void checkPlans(db::Connection &cn, const vouchers::RawLedgerStatement &raw)
{
    const struct
    {
        QString sql;
        QVariantList params;
        QString index;
    } queries[] = {{raw.openingSql(), raw.openingParams(LedgerMonth), OpeningIndex},
                   {raw.linesSql(), raw.linesParams(LedgerMonth), StatementIndex}};
    for (const auto &[sql, params, index] : queries) {
        const QString plan = vouchers::queryPlan(cn, sql, params);
        if (!plan.contains(index, Qt::CaseInsensitive))
            wrong(QStringLiteral("the month's statement does not read through %1:\n%2\n%3").arg(index, sql, plan));
    }
}

void statement(benchmark::State &state, const vouchers::LedgerPeriod &period)
{
    int lines = 0;
    try {
        StatementRun run;
        db::Connection &cn = run.connection();
        vouchers::RawLedgerStatement raw(cn, run.classes().opening);
        if (period.ledgerId != generated::CashLedger)
            checkPlans(cn, raw);
        if (qEnvironmentVariableIsSet("TAVRIN_BENCH_PLANS"))
            std::cerr << qPrintable(vouchers::queryPlan(cn, raw.linesSql(), raw.linesParams(period))) << "\n";

        // The bare reads against the formulas, once before the timing.
        const vouchers::PlainStatement plain = raw.run(period);
        lines = int(plain.lines.size());
        const Outcome expected = outcomeOf(plain);
        if (shell::compareAmount(expected.balance, expectedClosing(period)) != 0)
            wrong(QStringLiteral("the bare reads give a balance of %1, the books %2")
                      .arg(expected.balance, 0, 'f', 2)
                      .arg(expectedClosing(period), 0, 'f', 2));

        ui::GridRows rows;
        vouchers::PlainStatement bare;
        runInterleaved(state,
                       {.prepare =
                            [&] {
                                rows = ui::GridRows();
                                bare = vouchers::PlainStatement();
                            },
                        .layer = [&] { rows = statementRows(cn, run.classes(), period); },
                        .raw = [&] { bare = raw.run(period); },
                        .check =
                            [&] {
                                if (rows.count() > 0)
                                    check(outcomeOf(rows), expected, "the statement");
                                else
                                    check(outcomeOf(bare), expected, "the bare reads");
                            }});
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
    state.SetItemsProcessed(state.iterations() * 2 * lines);
}

// --- the grid ---

// The plainest grid Qt has: a table view on a model that holds the rows' texts and answers
// nothing but them.
class PlainModel : public QAbstractTableModel
{
public:
    void take(vouchers::PlainRows rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 10; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return m_rows[size_t(index.row())][size_t(index.column())];
    }
    const vouchers::PlainRows &rows() const { return m_rows; }

private:
    vouchers::PlainRows m_rows;
};

vouchers::PlainRows textsOf(const ui::GridRows &rows)
{
    vouchers::PlainRows texts(size_t(rows.count()));
    for (int row = 0; row < rows.count(); ++row) {
        for (int col = 0; col < 10; ++col)
            texts[size_t(row)][size_t(col)] = rows.text(row, col);
    }
    return texts;
}

void statementGrid(benchmark::State &state)
{
    int count = 0;
    try {
        StatementRun run;
        db::Connection &cn = run.connection();
        // The statement's rows move into the grid, so the layer's side gets them afresh
        // before each of its runs, untimed.
        ui::GridRows rows = statementRows(cn, run.classes(), CashYear);
        bool rowsFresh = true;
        const vouchers::PlainRows textsOnce = textsOf(rows);
        count = rows.count();

        auto grid = std::make_unique<ui::FlexGrid>();
        grid->setObjectName(QStringLiteral("msgDetails"));
        grid->setCols(10);
        grid->setRows(2);
        grid->setFixedRows(1);
        grid->setMergeCells(ui::FlexGrid::MergeFree);
        PlainModel model;
        QTableView view;
        view.setModel(&model);

        vouchers::PlainRows texts;
        // The grid's side split: the hand-over itself, and what it left for the event loop.
        double handMs = 0;
        double postedMs = 0;
        int gridRuns = 0;
        bool warmedUp = false;
        runInterleaved(
            state,
            {.prepare =
                 [&] {
                     // Each side starts from an empty grid and rows made apart from it, as the
                     // statement hands them over.
                     grid->setRows(2);
                     model.take({});
                     QCoreApplication::sendPostedEvents();
                     if (!rowsFresh) {
                         rows = statementRows(cn, run.classes(), CashYear);
                         rowsFresh = true;
                     }
                     texts = textsOnce;
                 },
             .layer =
                 [&] {
                     QElapsedTimer step;
                     step.start();
                     grid->setRowsFrom(1, std::move(rows));
                     const double handed = double(step.nsecsElapsed()) / 1e6;
                     rowsFresh = false;
                     QCoreApplication::sendPostedEvents();
                     // The first run warms up, untimed: it does not count here either.
                     if (warmedUp) {
                         handMs += handed;
                         postedMs += double(step.nsecsElapsed()) / 1e6 - handed;
                         ++gridRuns;
                     }
                     warmedUp = true;
                 },
             .raw =
                 [&] {
                     model.take(std::move(texts));
                     QCoreApplication::sendPostedEvents();
                 },
             .check =
                 [&] {
                     if (grid->rows() > 2) {
                         if (grid->rows() != 1 + count)
                             wrong(QStringLiteral("the grid holds %1 rows of %2").arg(grid->rows()).arg(count));
                         for (const int r : {0, count / 2, count - 1}) {
                             for (int c = 0; c < 10; ++c) {
                                 if (grid->textMatrix(r + 1, c) != textsOnce[size_t(r)][size_t(c)])
                                     wrong(QStringLiteral("cell (%1, %2) of the grid differs").arg(r + 1).arg(c));
                             }
                         }
                     } else if (model.rowCount() != count) {
                         wrong(QStringLiteral("the plain model holds %1 rows of %2").arg(model.rowCount()).arg(count));
                     }
                 }});
        if (gridRuns > 0) {
            state.counters["hand_ms"] = handMs / gridRuns;
            state.counters["posted_ms"] = postedMs / gridRuns;
        }
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
    state.SetItemsProcessed(state.iterations() * 2 * count);
}

const bool Registered = [] {
    registerComparison(
        {"cash ledger statement of a year (333000 lines of 1000000)", "LedgerStatementCashYear", 1.5, 1.5}, 5,
        [](benchmark::State &state) { statement(state, CashYear); });
    registerComparison(
        {"one ledger's statement of a month, on a year of 1000000 lines", "LedgerStatementMonth", 1.5, 1.5}, 20,
        [](benchmark::State &state) { statement(state, LedgerMonth); });
    registerComparison({"the cash statement's rows into the report grid", "LedgerStatementGridFill"}, 6, statementGrid);
    return true;
}();

} // namespace

} // namespace tavrin::bench
