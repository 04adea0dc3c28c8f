// A designed report of a month's postings over the Accounts view of the statement company
// (about 83,000 of its lines): the date condition bound, every line a row with its date cut to
// a date and its amount formatted, a sub-total before each change of voucher type and the grand
// total, built in memory as the report window gets them; beside the same query on the bare Qt
// driver, its rows laid out as plain texts by the same rules.

#include "BenchDatabase.h"
#include "Comparisons.h"
#include "Interleaved.h"
#include "RawVoucherStatements.h"
#include "StatementCompany.h"

#include "companydb/ReportViews.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "reports/DesignedReport.h"
#include "shell/helpers/Money.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

namespace tavrin::bench {

namespace {

namespace generated = statements;

const QDate MonthStart(2025, 5, 1);
const QDate MonthEnd(2025, 5, 31);

// What the designer's Show writes for five viewed fields, a date condition and the sort.
const QString MonthQuery = QStringLiteral(
    " SELECT MASTERTABLE.VCHTYPE AS \"VCHTYPE\",MASTERTABLE.VCHDATE AS \"VCHDATE\",MASTERTABLE.VCHNO AS \"VCHNO\","
    "MASTERTABLE.DEBITLEDGER AS \"DEBITLEDGER\",MASTERTABLE.AMOUNTD AS \"AMOUNTD\" from Accounts as MasterTable   "
    "Where  MasterTable.VchDate between ? and ?  Order by VchType,VchDate,VchNo");

[[noreturn]] void wrong(const QString &what)
{
    throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("the designed report: ") + what);
}

using PlainRow = QStringList;

// The bare side: the rows read and laid out as texts, a sub-total row before each change of
// voucher type and after the last, the grand total of the amounts.
struct PlainReport
{
    std::vector<PlainRow> rows;
    double total = 0;
};

QString amountText(double amount)
{
    return QString::number(shell::roundAmount(amount), 'f', 2);
}

PlainReport plainReport(db::Connection &cn)
{
    QSqlQuery q(cn.database());
    q.setForwardOnly(true);
    if (!q.prepare(MonthQuery))
        wrong(q.lastError().text());
    q.addBindValue(MonthStart);
    q.addBindValue(MonthEnd);
    if (!q.exec())
        wrong(q.lastError().text());
    PlainReport report;
    QString group;
    double running = 0;
    bool first = true;
    int serial = 0;
    const auto closeGroup = [&] {
        report.rows.push_back({QString(), QString(), QString(), QString(), QString(), amountText(running)});
        running = 0;
    };
    while (q.next()) {
        const QString type = q.value(0).toString();
        if (!first && type.toUpper() != group)
            closeGroup();
        const bool firstOfGroup = first || type.toUpper() != group;
        group = type.toUpper();
        first = false;
        const double amount = q.value(4).toDouble();
        running += amount;
        report.total += amount;
        ++serial;
        report.rows.push_back({firstOfGroup ? QString::number(serial) : QString(),
                               firstOfGroup ? type : QString(),
                               db::toDate(q.value(1)).toString(QStringLiteral("dd-MMM-yyyy")), q.value(2).toString(),
                               q.value(3).toString(), amountText(amount)});
    }
    if (!first)
        closeGroup();
    report.rows.push_back({QStringLiteral("Total:"), QString(), QString(), QString(), QString(), amountText(report.total)});
    return report;
}

reports::DesignedReport monthReport()
{
    reports::DesignedReport report;
    report.query.sql = MonthQuery;
    report.query.binds = {MonthStart, MonthEnd};
    report.query.title = QStringLiteral("Postings :- From : 01-May-2025 - 31-May-2025");
    report.subTotals = {{{QStringLiteral("VCHTYPE")}, {QStringLiteral("AMOUNTD")}}};
    report.dateColumns = QStringLiteral("2");
    report.numberColumns = QStringLiteral("5");
    report.reportName = QStringLiteral("Postings");
    return report;
}

// The grand total the report shows: the number in the last "Total:" row's amount column.
double totalOf(const reports::DesignedRows &rows)
{
    for (int row = rows.rows.count() - 1; row >= 0; --row)
        if (rows.rows.text(row, 0) == QStringLiteral("Total:"))
            return rows.rows.text(row, 5).toDouble();
    wrong(QStringLiteral("no total row"));
}

void designedReportMonth(benchmark::State &state)
{
    qint64 lines = 0;
    try {
        db::Connection &cn = generated::company(BenchDatabase::current());
        vouchers::addStatementMasters(cn);
        // The generated company is made table by table: its report view is made here.
        if (!cn.hasTable(QStringLiteral("Accounts")))
            companydb::CreateAccountsView(cn);
        const reports::DesignedReport report = monthReport();
        const PlainReport expected = plainReport(cn);
        lines = qint64(expected.rows.size());
        std::optional<reports::DesignedRows> built;
        PlainReport bare;
        runInterleaved(state,
                       {.prepare =
                            [&] {
                                built.reset();
                                bare = PlainReport();
                            },
                        .layer = [&] { built = reports::BuildDesignedReport(cn, report, QStringLiteral("#0.00")); },
                        .raw = [&] { bare = plainReport(cn); },
                        .check =
                            [&] {
                                if (built) {
                                    if (shell::compareAmount(totalOf(*built), expected.total) != 0)
                                        wrong(QStringLiteral("a total of %1, the bare rows %2")
                                                  .arg(totalOf(*built), 0, 'f', 2)
                                                  .arg(expected.total, 0, 'f', 2));
                                } else if (bare.rows.size() != expected.rows.size()) {
                                    wrong(QStringLiteral("the bare rows changed"));
                                }
                            }});
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
    state.SetItemsProcessed(state.iterations() * 2 * lines);
}

const bool Registered = [] {
    registerComparison({"designed report of a month with sub-totals, on a year of 1000000 voucher lines",
                        "DesignedReportMonth", 1.5, 1.5},
                       5, designedReportMonth);
    return true;
}();

} // namespace

} // namespace tavrin::bench
