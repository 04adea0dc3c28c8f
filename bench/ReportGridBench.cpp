// A year's ledger statement into the report window's grid: 300,000 rows of date, voucher
// number, particulars, debit, credit and balance, read by the list-report query straight into
// the grid, totalled and shaded as every report is, beside the same SELECT read on the bare
// driver into plain vectors of the same texts. The counters split the grid side into the read
// (the rows built apart from the grid), the hand-over to the grid, the totals and the
// shading, so that one can tell whether a slow report is the grid's doing.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "Interleaved.h"

#include "platform/db/DbError.h"
#include "platform/ui/FlexGrid.h"
#include "reports/ListReport.h"
#include "reports/ReportDrawing.h"
#include "shell/helpers/Money.h"

#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace tavrin::bench {

namespace {

// Also the last ID, since the fill numbers the lines from 1. fillLedger, both readers' checks and
// the items count rest on this number, so it can be changed here alone as long as the day formula
// in the fill still suits it.
constexpr int Rows = 300000;
constexpr int Cols = 6;
// The day of row 0. At 822 lines a day the last row, 299,999, falls 364 days later (299999 / 822 =
// 364), so the lines span 365 days, the last of them with 792 lines.
const QDate FirstDay(2025, 4, 1);
const QString AmountMask = QStringLiteral("#0.00");

// Both sides run this same text, so the comparison is of the handling and not of the SQL. The
// order of the fields fixes the grid's columns: 0 date, 1 number, 2 particulars, 3 debit, 4
// credit, 5 balance. The parameter is bound to 0, which lets every line through because the IDs
// start at 1.
const QString LedgerQuery = QStringLiteral(
    "SELECT TrDate AS \"Date\", VchNo AS \"Vch No\", Particulars AS \"Particulars\", Debit AS \"Debit\", "
    "Credit AS \"Credit\", Balance AS \"Balance\" FROM tblReportLedger WHERE ID > ? ORDER BY ID");

db::TableDef ledgerTable()
{
    using db::ColumnType;
    return {QStringLiteral("tblReportLedger"),
            {{QStringLiteral("ID"), ColumnType::Id, true},
             {QStringLiteral("TrDate"), ColumnType::Date},
             {QStringLiteral("VchNo"), ColumnType::Text},
             {QStringLiteral("Particulars"), ColumnType::Text},
             {QStringLiteral("Debit"), ColumnType::Real},
             {QStringLiteral("Credit"), ColumnType::Real},
             {QStringLiteral("Balance"), ColumnType::Real}},
            {QStringLiteral("ID")},
            {}};
}

[[noreturn]] void wrong(const QString &what)
{
    throw db::DbError(db::ErrorKind::Unknown, what);
}

// Row p: a voucher a line, a day for every 822 lines, money in on two lines of three.
void fillLedger(BenchDatabase &database)
{
    // Starts from a recreated table, so the row count checked at the end is that of this fill
    // alone.
    database.recreate(ledgerTable());
    db::Connection &cn = database.connection();
    // The day offset is an SQL expression in p, worked out by the server; the dialect supplies the
    // date arithmetic, which the two servers write differently.
    const QString day = cn.dialect().addDays(QStringLiteral("'%1'").arg(FirstDay.toString(Qt::ISODate)),
                                             QStringLiteral("p / 822"));
    // The figures follow from p, so each fill gives the same rows: p = 1 is a debit of 37 * 0.25 +
    // 0.1 = 9.35, p = 3 a credit of 159 * 0.5 + 0.2 = 79.70. The balance is a figure of its own
    // and not a running sum of the two, so nothing may check it against them.
    const QString select =
        QStringLiteral(
            "SELECT p + 1, %1, 'R/' || CAST(p + 1 AS TEXT), "
            "CASE WHEN p % 3 = 0 THEN 'By Cash' ELSE 'To Fees receipt of student ' || CAST(p % 3000 AS TEXT) END, "
            "CASE WHEN p % 3 = 0 THEN 0 ELSE ((p * 37) % 1000) * 0.25 + 0.1 END, "
            "CASE WHEN p % 3 = 0 THEN ((p * 53) % 700) * 0.5 + 0.2 ELSE 0 END, "
            "(p % 9973) * 10.05")
            .arg(day);
    const QString columns = QStringLiteral("(ID, TrDate, VchNo, Particulars, Debit, Credit, Balance) ");
    // The last p, counted in: generate_series includes its end, and the recursive form adds p + 1
    // while p is below it, so both make p = 0 to 299,999.
    const QString last = QString::number(Rows - 1);
    if (database.onPostgres())
        cn.execute(QStringLiteral("INSERT INTO tblReportLedger %1 %2 FROM generate_series(0, %3) AS g(p)")
                       .arg(columns, select, last));
    else
        cn.execute(QStringLiteral("WITH RECURSIVE g(p) AS (SELECT 0 UNION ALL SELECT p + 1 FROM g WHERE p < %3) "
                                  "INSERT INTO tblReportLedger %1 %2 FROM g")
                       .arg(columns, select, last));
    if (cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tblReportLedger")).toInt() != Rows)
        wrong(QStringLiteral("the ledger was not filled"));
}

// The raw side: the rows as plain vectors of the texts the grid shows, and the two totals.
struct PlainLedger
{
    // Seven texts a row: the six fields and an empty cell at the end.
    std::vector<std::vector<QString>> rows;
    // Debit, credit and balance of the same row, unrounded.
    std::vector<std::vector<double>> numbers;
    double debit = 0;
    double credit = 0;
};

// Serves twice: as the timed raw side, and in the check as the source of the expected texts and
// totals.
PlainLedger readPlain(db::Connection &cn)
{
    PlainLedger out;
    out.rows.reserve(Rows);
    out.numbers.reserve(Rows);
    QSqlQuery query(cn.database());
    // Set before the query runs, so that the driver need not keep the rows already passed for
    // going back.
    query.setForwardOnly(true);
    if (!query.prepare(LedgerQuery))
        wrong(query.lastError().text());
    query.bindValue(0, 0);
    if (!query.exec())
        wrong(query.lastError().text());
    // The C locale keeps the month names English whatever the machine's settings: 01-Apr-2025.
    const QLocale c = QLocale::c();
    const QString format = QStringLiteral("dd-MMM-yyyy");
    while (query.next()) {
        // The date comes as a QDate or as an ISO text, depending on the driver; both end as the
        // same QDate.
        const QVariant date = query.value(0);
        const QDate day = date.typeId() == QMetaType::QDate ? date.toDate()
                                                            : QDate::fromString(date.toString(), Qt::ISODate);
        std::vector<QString> &cells = out.rows.emplace_back();
        std::vector<double> &numbers = out.numbers.emplace_back();
        cells.reserve(Cols + 1);
        numbers.reserve(3);
        cells.push_back(c.toString(day, format));
        cells.push_back(query.value(1).toString());
        cells.push_back(query.value(2).toString());
        for (int field = 3; field < Cols; ++field) {
            const double value = query.value(field).toDouble();
            // Up to 15 significant digits without trailing zeros: 9.35 gives "9.35" and a zero
            // amount "0".
            cells.push_back(QString::number(value, 'g', 15));
            numbers.push_back(value);
        }
        cells.emplace_back();
        // Rounded line by line and once more after the loop, so that the binary remainders of
        // amounts such as 9.35 do not pile up over 300,000 additions.
        out.debit += shell::roundAmount(numbers[0]);
        out.credit += shell::roundAmount(numbers[1]);
    }
    out.debit = shell::roundAmount(out.debit);
    out.credit = shell::roundAmount(out.credit);
    return out;
}

// Fills the table once, then hands four steps to runInterleaved, which share the grid, the plain
// vectors and the time sums by reference. The grid side is timed in four parts inside its own
// step, apart from the timing of the whole.
void reportGridFill(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    fillLedger(database);
    db::Connection &cn = database.connection();
    auto grid = std::make_unique<ui::FlexGrid>();
    grid->setObjectName(QStringLiteral("msgDetails"));
    grid->setColWidth(-1, 100);
    PlainLedger plain;
    double readMs = 0;
    double fillMs = 0;
    double totalsMs = 0;
    double shadeMs = 0;
    int gridRuns = 0;
    bool warmedUp = false;

    runInterleaved(state,
                   {.prepare =
                        [&] {
                            // Down to the heading row, with the vectors emptied too: the check
                            // tells by the grid's row count which side has just run, so nothing of
                            // an earlier run may remain.
                            grid->setRows(1);
                            grid->clear();
                            plain = PlainLedger();
                        },
                    .layer =
                        [&] {
                            QElapsedTimer step;
                            step.start();
                            // Builds the rows apart from the grid; the next step moves them in, so
                            // the two times do not overlap.
                            reports::ListReportRows list = reports::ReadListReport(cn, LedgerQuery, {0});
                            const double read = double(step.nsecsElapsed()) / 1e6;
                            step.restart();
                            reports::FillListGrid(*grid, std::move(list));
                            const double fill = double(step.nsecsElapsed()) / 1e6;
                            step.restart();
                            reports::SumupCols(*grid, 1, {3, 4}, AmountMask);
                            const double totals = double(step.nsecsElapsed()) / 1e6;
                            step.restart();
                            reports::FillStyletoFlexGrid(*grid, [] {});
                            const double shade = double(step.nsecsElapsed()) / 1e6;
                            // The first run warms up, untimed: it does not count here either.
                            if (warmedUp) {
                                readMs += read;
                                fillMs += fill;
                                totalsMs += totals;
                                shadeMs += shade;
                                ++gridRuns;
                            }
                            warmedUp = true;
                        },
                    .raw = [&] { plain = readPlain(cn); },
                    .check =
                        [&] {
                            if (grid->rows() > 1) {
                                // The heading, the data rows and four rows after them: 300,005 in
                                // all.
                                if (grid->rows() != 1 + Rows + 4)
                                    wrong(QStringLiteral("the grid holds %1 rows").arg(grid->rows()));
                                // Data fills rows 1 to 300,000, and the totals stand in the second
                                // row after it, 300,002 counted from 0.
                                const int totals = 1 + Rows + 1;
                                if (grid->textMatrix(totals, 0) != u"Total:")
                                    wrong(QStringLiteral("no total row"));
                                // Both sides' figures, worked out on their own, agree.
                                const PlainLedger expected = readPlain(cn);
                                if (shell::compareAmount(grid->valueMatrix(totals, 3), expected.debit) != 0
                                    || shell::compareAmount(grid->valueMatrix(totals, 4), expected.credit) != 0)
                                    wrong(QStringLiteral("the totals differ"));
                                // Samples the first two rows, the middle and the last; r counts
                                // data rows, so the grid's row is r + 1. Debit and credit are left
                                // out here because the totals step rewrites their cells through
                                // the mask, while the plain texts keep the unmasked form.
                                for (const int r : {0, 1, Rows / 2, Rows - 1}) {
                                    for (const int c : {0, 1, 2, 5}) {
                                        if (grid->textMatrix(r + 1, c) != expected.rows[size_t(r)][size_t(c)])
                                            wrong(QStringLiteral("cell (%1, %2) differs").arg(r + 1).arg(c));
                                    }
                                }
                                // One of the last two data rows is enough, so the check does not
                                // depend on which of two neighbours takes the shade.
                                if (grid->cellBackColor(Rows, 1) != reports::ShadeColor
                                    && grid->cellBackColor(Rows - 1, 1) != reports::ShadeColor)
                                    wrong(QStringLiteral("the rows are not shaded"));
                            } else if (int(plain.rows.size()) != Rows) {
                                wrong(QStringLiteral("the vectors hold %1 rows").arg(plain.rows.size()));
                            }
                        }});
    // Means over the counted runs; without any, the counters are left out rather than divided by
    // zero.
    if (gridRuns > 0) {
        state.counters["read_ms"] = readMs / gridRuns;
        state.counters["fill_ms"] = fillMs / gridRuns;
        state.counters["totals_ms"] = totalsMs / gridRuns;
        state.counters["shade_ms"] = shadeMs / gridRuns;
    }
    // Two sides read all the rows in an iteration.
    state.SetItemsProcessed(state.iterations() * Rows * 2);
}

// Initialised when the program loads, which puts the comparison on the list before main runs.
const bool Registered = [] {
    registerComparison({"a year's ledger (300000 rows) into the report grid, totalled and shaded", "ReportGrid300000"},
                       3, reportGridFill);
    return true;
}();

} // namespace

} // namespace tavrin::bench
