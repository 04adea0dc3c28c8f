// A month's day book in detail on the statement company (about 55,000 of its lines, the cash
// carried from day to day), through the day book's rows module, the opening cash and the
// month's lines read and laid out as the report grid shows them; beside the bare SQL of the
// same reads on the Qt driver, every line read into plain vectors and laid out as plain texts
// by the same rules.
// TAVRIN_BENCH_PLANS=1 prints the plans of the bare lines queries before the timing.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "Interleaved.h"
#include "RawVoucherStatements.h"
#include "StatementCompany.h"

#include "platform/db/DbError.h"
#include "platform/ui/GridRows.h"
#include "reports/DayBook.h"
#include "reports/VoucherRows.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/Money.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <utility>

namespace tavrin::bench {

namespace {

namespace generated = statements;
namespace col = reports::DayBookColumn;

const QDate MonthStart(2025, 5, 1);
const QDate MonthEnd(2025, 5, 31);

[[noreturn]] void wrong(const QString &what)
{
    throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("the day book: ") + what);
}

// The cash in hand after the month, from the generator's formulas: the cash ledger's lines up
// to the month's end.
double expectedCash()
{
    return generated::expectedNets(QDate(2000, 1, 1), MonthEnd, {}, false).value(generated::CashLedger);
}

// What one side's rows come to: how many voucher lines they list and the running cash after
// the last of them.
struct Outcome
{
    int lines = 0;
    double cash = 0;
};

Outcome outcomeOf(const ui::GridRows &rows, double opening)
{
    Outcome outcome{0, opening};
    for (int row = 0; row < rows.count(); ++row) {
        if (!rows.hasValue(row, col::VoucherId) || rows.value(row, col::VoucherId) <= 0)
            continue;
        ++outcome.lines;
        outcome.cash = vouchers::signedBalanceOf(rows.text(row, col::Balance));
    }
    return outcome;
}

Outcome outcomeOf(const vouchers::PlainDayBook &book)
{
    Outcome outcome{0, book.opening};
    for (const vouchers::PlainRow &row : book.rows) {
        if (row[5].isEmpty())
            continue;
        ++outcome.lines;
        outcome.cash = vouchers::signedBalanceOf(row[8]);
    }
    return outcome;
}

void check(const Outcome &outcome, const Outcome &expected, const char *side)
{
    if (outcome.lines != expected.lines || shell::compareAmount(outcome.cash, expected.cash) != 0)
        wrong(QStringLiteral("%1 lists %2 lines ending with cash of %3, expected %4 lines and %5")
                  .arg(QString::fromLatin1(side))
                  .arg(outcome.lines)
                  .arg(outcome.cash, 0, 'f', 2)
                  .arg(expected.lines)
                  .arg(expected.cash, 0, 'f', 2));
}

void dayBookMonth(benchmark::State &state)
{
    shell::GlobalSettings &settings = shell::globalSettings();
    const QString amountFormat = std::exchange(settings.AmountFormat, QStringLiteral("#0.00"));
    int lines = 0;
    try {
        db::Connection &cn = generated::company(BenchDatabase::current());
        vouchers::addStatementMasters(cn);
        reports::DayBookQuery query;
        query.from = MonthStart;
        query.to = MonthEnd;
        query.detail = true;
        query.toByPrefixes = true;
        query.finYearStart = generated::YearStart;
        query.classes = reports::ReadVoucherClasses(cn);
        QList<qint64> firstTypes = query.classes.receipt;
        firstTypes << query.classes.kind1 << query.classes.opening << query.classes.kind4;
        vouchers::RawDayBook raw(cn, firstTypes);
        if (qEnvironmentVariableIsSet("TAVRIN_BENCH_PLANS"))
            std::cerr << qPrintable(vouchers::queryPlan(cn, raw.linesSql(), raw.linesParams(MonthStart, MonthEnd)))
                      << "\n";

        // The bare reads against the formulas, once before the timing.
        const vouchers::PlainDayBook plain = raw.run(MonthStart, MonthEnd);
        const Outcome expected = outcomeOf(plain);
        lines = expected.lines;
        if (shell::compareAmount(expected.cash, expectedCash()) != 0)
            wrong(QStringLiteral("the bare reads end with cash of %1, the books hold %2")
                      .arg(expected.cash, 0, 'f', 2)
                      .arg(expectedCash(), 0, 'f', 2));

        reports::DayBook book;
        vouchers::PlainDayBook bare;
        runInterleaved(state,
                       {.prepare =
                            [&] {
                                book = reports::DayBook();
                                bare = vouchers::PlainDayBook();
                            },
                        .layer = [&] { book = reports::DayBookRows(cn, query); },
                        .raw = [&] { bare = raw.run(MonthStart, MonthEnd); },
                        .check =
                            [&] {
                                if (book.rows.count() > 0)
                                    check(outcomeOf(book.rows, book.opening), expected, "the day book");
                                else
                                    check(outcomeOf(bare), expected, "the bare reads");
                            }});
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
    settings.AmountFormat = amountFormat;
    state.SetItemsProcessed(state.iterations() * 2 * lines);
}

const bool Registered = [] {
    registerComparison(
        {"day book of a month in detail, on a year of 1000000 voucher lines", "DayBookMonthDetail", 1.5, 1.5}, 5,
        dayBookMonth);
    return true;
}();

} // namespace

} // namespace tavrin::bench
