/*
 * Builds the rows of the day book from voucher lines read by one statement, in a detailed or a
 * condensed form. The cash balance before the period is worked out first, then a single forward
 * pass lays the lines out, closing a day when the date changes, so the pass depends on the read
 * being ordered by date. Three sums run side by side: the day's totals, the cash carried into the
 * next day and the running cash balance. A separate pass can later fold repeated ledgers of a day
 * together; it finds the days by the ruled lines the first pass wrote.
 */
#include "DayBook.h"

#include "LedgerSums.h"
#include "ReportDrawing.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/RowReader.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"
#include "shell/helpers/FieldValues.h"

#include <QHash>
#include <QVariantList>

#include <cmath>
#include <vector>

namespace tavrin::reports {

namespace col = DayBookColumn;

namespace {

// One row of the read, in the order the day book lays them out.
struct DayBookLine
{
    QDate date;
    // The ledger whose name the row shows. Rows with the cash ledger here are read but skipped by
    // the layout.
    qint64 drLid = 0;
    // When this is the cash ledger, the row moves the running cash balance.
    qint64 crLid = 0;
    qint64 vchTypeId = 0;
    // The particulars text as a number; 0 when that text is empty, as in the condensed form, or is
    // not a number.
    qint64 vchId = 0;
    QString particulars; // the posting document's id, as stored
    QString vchType;
    QString vchNo;
    QString narration;
    QString ledgerName;
    double amountD = 0;
    double amountC = 0;
};

// The conditions both forms share, on tblVoucher v and its joins: the cost centres, the
// opening balances left out (they make the opening), no uncollected cheque, the listed voucher
// types and the period. Every value bound.
QString lineConditions(const DayBookQuery &query, QVariantList &params)
{
    // Placeholders are bound by position, so each piece of text and its values are added together
    // and in the same order. Values for placeholders standing earlier in the statement must
    // already be in params when this is called.
    QString where;
    // The condition may come back empty, so its AND is added only when there is something to join.
    const QString costCentre = CostCentreCondition(query.costCentres, QStringLiteral("v.CCID"), params);
    if (!costCentre.isEmpty())
        where += costCentre + QStringLiteral(" AND ");
    where += QStringLiteral("v.VchTypeID <> ? AND v.Optional = ?");
    params << OpeningVchType << 0;
    // An empty list adds no condition, which lets every voucher type but the opening one through.
    if (!query.vchTypeIds.isEmpty()) {
        where += QStringLiteral(" AND v.VchTypeID IN (%1)").arg(db::placeholders(query.vchTypeIds.size()));
        for (const qint64 id : query.vchTypeIds)
            params << id;
    }
    where += QStringLiteral(" AND v.TrDate BETWEEN ? AND ?");
    // BETWEEN takes in both ends, so equal dates read exactly one day.
    params << query.from << query.to;
    return where;
}

// The joins are inner: a voucher row whose type or either ledger has no row of its own is not
// read. The text ends in WHERE, so lineConditions must follow it directly.
const QString LineJoins = QStringLiteral(
    " FROM tblVoucher v INNER JOIN tblVchType t ON t.VchTypeID = v.VchTypeID "
    "INNER JOIN tblLedger lD ON lD.LID = v.DrLID INNER JOIN tblLedger lC ON lC.LID = v.CrLID WHERE ");

// Both forms select twelve columns in the same positions, the condensed one with empty texts for
// the id, number and narration, so a single loop reads either. A column added to one form must be
// added to the other.
std::vector<DayBookLine> readLines(db::Connection &connection, const DayBookQuery &query)
{
    const int decimals = vouchertypes::amountDecimals();
    QVariantList params;
    QString sql;
    if (query.detail) {
        // Within a day the receipts, kind 1, the openings and kind 4 come first, each part by
        // voucher number as text; a posting and then its debited ledger settle what is left,
        // so both engines give one order.
        QList<qint64> first = query.classes.receipt + query.classes.kind1 + query.classes.opening + query.classes.kind4;
        // Keeps the list from being empty when no class has a type, since IN () is not valid in
        // standard SQL.
        first << -1;
        sql = QStringLiteral("SELECT CASE WHEN v.VchTypeID IN (%1) THEN 0 ELSE 1 END AS FirstClass, t.VchType, "
                             "v.TrDate, v.DrLID, v.CrLID, v.VchTypeID, v.Particulars, v.Narration, "
                             "v.UserNarration, lD.LAliasName, v.AmountD, v.AmountC")
                  .arg(db::placeholders(first.size()));
        // These values go in before lineConditions adds its own, because the CASE stands ahead of
        // the WHERE in the statement.
        for (const qint64 id : std::as_const(first))
            params << id;
        sql += LineJoins + lineConditions(query, params)
            + QStringLiteral(" ORDER BY v.TrDate, FirstClass, v.Narration, lD.LAliasName, t.VchType, v.SortOrder, "
                             "v.MainID, v.DrLID");
    } else {
        // One row per ledger pair, voucher type, cost centre and day.
        sql = QStringLiteral("SELECT 0 AS FirstClass, t.VchType, v.TrDate, v.DrLID, v.CrLID, v.VchTypeID, '', '', '', "
                             "lD.LAliasName, SUM(v.AmountD), SUM(v.AmountC)")
            + LineJoins + lineConditions(query, params)
            + QStringLiteral(" GROUP BY lD.LName, t.VchType, v.TrDate, v.DrLID, v.CrLID, v.Optional, v.CCID, "
                             "v.VchTypeID, lC.LAliasName, lD.LAliasName "
                             "ORDER BY v.TrDate, t.VchType, lC.LAliasName, v.CrLID, lD.LAliasName, v.DrLID, v.CCID");
    }
    std::vector<DayBookLine> lines;
    // Column 0 serves only the sorting, so reading starts at column 1.
    db::RowReader reader = connection.reader(sql, params);
    while (reader.next()) {
        DayBookLine line;
        line.vchType = reader.text(1);
        line.date = reader.date(2);
        line.drLid = reader.integer(3);
        line.crLid = reader.integer(4);
        line.vchTypeId = reader.integer(5);
        line.particulars = reader.text(6);
        line.vchId = line.particulars.trimmed().toLongLong();
        // The voucher number is held in the Narration column; the text the user sees as narration
        // comes from UserNarration.
        line.vchNo = reader.text(7);
        line.narration = reader.text(8);
        line.ledgerName = reader.text(9);
        // Rounded on reading, so the day's sums are built from the same amounts that the rows
        // show.
        line.amountD = shell::roundAmount(reader.number(10), decimals);
        line.amountC = shell::roundAmount(reader.number(11), decimals);
        lines.push_back(std::move(line));
    }
    return lines;
}

// The rows as the day book lays them out, the last one always the blank row being written.
class Layout
{
public:
    // Holds the rows by reference: writes made here and writes made directly to the caller's rows
    // land in the same grid, which must outlive the layout.
    explicit Layout(ui::GridRows &rows)
        : m_rows(rows)
        , m_mask(vouchertypes::companyAmountMask())
        , m_decimals(vouchertypes::amountDecimals())
    {}

    // Needs at least one row, so the first append comes before any call to this.
    int current() const { return m_rows.count() - 1; }
    int append() { return m_rows.append(); }
    void text(int row, int column, const QString &text) { m_rows.setText(row, column, text); }
    void amount(int row, int column, double value)
    {
        // Text and number are both set from the rounded value, so a figure read back later agrees
        // with what is shown.
        const double rounded = shell::roundAmount(value, m_decimals);
        m_rows.setText(row, column, shell::formatWithMask(rounded, m_mask));
        m_rows.setValue(row, column, rounded);
    }
    double figure(int row, int column) const { return m_rows.value(row, column); }
    void rule(int row, const QString &text)
    {
        m_rows.setText(row, col::Debit, text);
        m_rows.setText(row, col::Credit, text);
    }
    // A day's net: a debit balance under Debit, anything else (zero too) under Credit.
    void net(int row, double debit, double credit)
    {
        // With debits of 700 and credits of 300 the row gets 400 under Debit; with 300 and 700 it
        // gets 400 under Credit. Only one of the two cells is written.
        if (positive(debit - credit))
            amount(row, col::Debit, debit - credit);
        else
            amount(row, col::Credit, credit - debit);
    }
    void totals(int row, double debit, double credit)
    {
        amount(row, col::Debit, debit);
        amount(row, col::Credit, credit);
    }
    // Compared at the company's decimals, so a floating point remainder below them does not pass
    // for an amount.
    bool positive(double value) const { return shell::compareAmount(value, 0, m_decimals) > 0; }
    QString format(double value) const { return shell::formatWithMask(value, m_mask); }
    int decimals() const { return m_decimals; }

private:
    ui::GridRows &m_rows;
    QString m_mask;
    int m_decimals;
};

} // namespace

// Picks one of three ways to reach the balance, by where the period starts against the books'
// year. Without a valid year start the plain balance up to the day before is used.
double DayBookOpening(db::Connection &connection, const DayBookQuery &query)
{
    const QList<qint64> openings{OpeningVchType};
    const auto balance = [&](const QDate &asOn, const QList<qint64> &types) {
        // A ledger for which no balance comes back counts as zero.
        return GetLedgerBalance(connection, DayBookCashLedger, asOn, query.costCentres, {}, types).value_or(0);
    };
    const QDate dayBefore = query.from.addDays(-1);
    double opening = 0;
    if (query.finYearStart.isValid() && query.from == query.finYearStart) {
        // On the year's first day nothing but the opening entries counts, so they are read as on
        // that day and not the day before.
        opening = balance(query.from, openings);
    } else if (query.finYearStart.isValid() && query.from < query.finYearStart) {
        // The year's opening is added whole, so the lines before the period count without the
        // openings among them, which it holds already.
        double before = balance(dayBefore, query.vchTypeIds);
        // With no types listed the balance before includes the openings. If it is 1000 with 800 of
        // openings in it, 200 remains, and adding the year's opening of 800 gives 1000 again, not
        // 1800.
        if (query.vchTypeIds.isEmpty())
            before -= balance(dayBefore, openings);
        opening = before + balance(query.finYearStart, openings);
    } else {
        opening = balance(dayBefore, query.vchTypeIds);
    }
    return shell::roundAmount(opening, vouchertypes::amountDecimals());
}

// Walks the lines once. The last row is always blank and waiting: a line or a closing block fills
// it and appends the next, so each step begins from layout.current().
DayBook DayBookRows(db::Connection &connection, const DayBookQuery &query, const DayBookProgress &progress)
{
    DayBook book;
    book.opening = DayBookOpening(connection, query);
    const std::vector<DayBookLine> lines = readLines(connection, query);
    book.lines = int(lines.size());
    // Not told when nothing was read, so a listener must cope with never being started.
    if (progress.started && !lines.empty())
        progress.started(book.lines);

    const QString debitPrefix = query.toByPrefixes ? QStringLiteral("To ") : QString();
    const QString creditPrefix = query.toByPrefixes ? QStringLiteral("By ") : QString();
    Layout layout(book.rows);
    double dayDebit = 0;
    double dayCredit = 0;
    double carried = 0; // the cash a day starts from, until its first line takes it
    double cashDebit = 0;
    double cashCredit = 0;
    QDate day;
    layout.append();

    const double opening = book.opening;
    // A zero opening gets no block, and the first line then goes straight onto the first row.
    if (!shell::isZeroAmount(opening, layout.decimals())) {
        int row = layout.current();
        layout.text(row, col::Date, shell::DateText(query.from));
        layout.text(row, col::Particulars, OpeningBalanceCaption);
        layout.text(row, col::VoucherId, QStringLiteral("0"));
        layout.amount(row, layout.positive(opening) ? col::Debit : col::Credit, std::abs(opening));
        layout.text(row, col::Balance,
                    (layout.positive(opening) ? QStringLiteral("Dr ") : QStringLiteral("Cr "))
                        + layout.format(opening));
        dayDebit = layout.figure(row, col::Debit);
        dayCredit = layout.figure(row, col::Credit);
        // The opening waits here for the first line. An opening of 500 in credit is carried as
        // -500.
        carried = dayDebit - dayCredit;
        layout.rule(layout.append(), DayBookDashes);
        layout.totals(layout.append(), dayDebit, dayCredit);
        layout.rule(layout.append(), DayBookTotalsRule);
        layout.append();
        // Cleared because the carried cash joins the day's totals again with the first line; left
        // standing, it would be counted twice.
        dayDebit = dayCredit = 0;
        layout.append();
        day = query.from;
    }

    int done = 0;
    for (const DayBookLine &line : lines) {
        ++done;
        // Told before the cash rows are skipped, so the count still reaches the number of lines
        // read.
        if (progress.advanced)
            progress.advanced(done, book.lines, line.date);
        if (line.drLid == DayBookCashLedger)
            continue;
        // Lines on the period's first day never close anything. Suppose that day opens with 500,
        // then has 200 under Debit and 300 under Credit: the first later date closes it with
        // totals of 700 and 300 and a net of 400 under Debit, which becomes the next day's carried
        // cash.
        if (line.date != query.from && line.date != day) {
            // The day before closes: its totals, its net, and the cash it leaves.
            day = QDate();
            int row = layout.current();
            // When nothing has been added up, as when the first line falls after the period's
            // first day, no ruled block is drawn. The net of zero is written on the waiting row,
            // and the coming line writes over it.
            const bool moved = layout.positive(dayDebit + dayCredit);
            if (moved) {
                layout.rule(row, DayBookDashes);
                layout.totals(layout.append(), dayDebit, dayCredit);
                layout.rule(layout.append(), DayBookDashes);
                row = layout.append();
            }
            layout.net(row, dayDebit, dayCredit);
            // The net is taken only if no cash is still waiting. An opening that no line has
            // picked up yet must survive this step, as the net here would be zero.
            if (shell::isZeroAmount(carried, layout.decimals()))
                carried = layout.figure(row, col::Debit) - layout.figure(row, col::Credit);
            if (moved) {
                layout.rule(layout.append(), DayBookDayRule);
                layout.append();
            }
            dayDebit = dayCredit = 0;
        }
        dayDebit += line.amountC;
        dayCredit += line.amountD;
        if (!day.isValid())
            day = line.date;
        int row = layout.current();
        layout.text(row, col::Date, shell::DateText(line.date));
        // Runs for the first line of a day only, since the carried cash is cleared at the end. It
        // also restarts the running balance from that cash.
        if (!shell::isZeroAmount(carried, layout.decimals())) {
            // The cash carried opens the day on a row of its own, counted in the day's totals
            // and the running balance; on the period's first day the opening block shows it.
            layout.text(row, col::Particulars, OpeningBalanceCaption);
            if (layout.positive(carried)) {
                layout.amount(row, col::Debit, carried);
                cashDebit = carried;
                cashCredit = 0;
            } else {
                layout.amount(row, col::Credit, std::abs(carried));
                cashCredit = std::abs(carried);
                cashDebit = 0;
            }
            // Read back from the row before the line's own amounts can replace them. On the
            // period's first day no new row is appended, so the line below overwrites this caption
            // and these figures while the totals keep them.
            dayDebit += layout.figure(row, col::Debit);
            dayCredit += layout.figure(row, col::Credit);
            if (line.date != query.from) {
                row = layout.append();
                layout.text(row, col::Date, shell::DateText(line.date));
            }
            carried = 0;
        }
        layout.text(row, col::Particulars, line.ledgerName);
        layout.text(row, col::VchType, line.vchType);
        layout.text(row, col::VchNo, line.vchNo);
        layout.text(row, col::Narration, line.narration);
        layout.text(row, col::VoucherId, line.particulars);
        layout.text(row, col::VchTypeId, QString::number(line.vchTypeId));
        layout.amount(row, col::Debit, line.amountC);
        layout.amount(row, col::Credit, line.amountD);
        // In the condensed form a row stands for several postings, so it carries no single voucher
        // id.
        MarkVoucherRow(book.rows, row, {.vchTypeId = line.vchTypeId, .vchId = query.detail ? line.vchId : 0});
        if (layout.positive(line.amountC))
            layout.text(row, col::Particulars, debitPrefix + line.ledgerName);
        else if (layout.positive(line.amountD))
            layout.text(row, col::Particulars, creditPrefix + line.ledgerName);
        // Lines between two other ledgers count in the day's totals but leave the running cash as
        // it was.
        if (line.crLid == DayBookCashLedger || line.drLid == DayBookCashLedger) {
            cashDebit += line.amountC;
            cashCredit += line.amountD;
        }
        // With 400 in debit and a cash line of 450 under Credit, the balance is -50, shown as 50
        // with Cr. Zero is shown with Dr.
        const double cash = shell::roundAmount(cashDebit - cashCredit, layout.decimals());
        layout.text(row, col::Balance,
                    layout.format(std::abs(cash))
                        + (shell::compareAmount(cash, 0, layout.decimals()) >= 0 ? QStringLiteral(" Dr")
                                                                                 : QStringLiteral(" Cr")));
        // The number keeps its sign, while the text shows the size with a suffix.
        book.rows.setValue(row, col::Balance, cash);
        layout.append();
    }

    // The last day closes, then the period.
    int row = layout.current();
    // Changing dates close the earlier days, so the last one has to be closed here. This runs even
    // when no line was read and then shows zero totals.
    layout.rule(row, DayBookDashes);
    layout.totals(layout.append(), dayDebit, dayCredit);
    layout.rule(layout.append(), DayBookDashes);
    layout.net(layout.append(), dayDebit, dayCredit);
    layout.rule(layout.append(), DayBookDayRule);
    row = layout.append();
    // The text goes into every column, the date column included, by which the window recognises
    // the row when drawing.
    for (int column = 0; column < col::Count; ++column)
        layout.text(row, column, SeparatorText());
    layout.append();
    return book;
}

bool OffersSummary(const ui::GridRows &rows)
{
    // The added 1 is the heading: ten rows here are enough for the offer, nine are not.
    return rows.count() + 1 > 10;
}

ui::GridRows CopyRows(const ui::GridRows &rows, const QList<bool> &leaveOut)
{
    ui::GridRows copy(rows.cols());
    copy.reserve(rows.count());
    for (int r = 0; r < rows.count(); ++r) {
        // A list shorter than the rows is allowed; rows beyond its end are kept.
        if (leaveOut.value(r, false))
            continue;
        const int row = copy.append();
        for (int column = 0; column < rows.cols(); ++column) {
            copy.setText(row, column, rows.text(r, column));
            // A cell without a number stays without one, so hasValue answers the same for the
            // copy.
            if (rows.hasValue(r, column))
                copy.setValue(row, column, rows.value(r, column));
        }
    }
    return copy;
}

// Works on a copy and only marks the rows to drop. They are removed at the very end, so row
// numbers stay valid throughout the pass and the caller's rows are untouched.
ui::GridRows SummariseDuplicateLedgers(const ui::GridRows &rows, const std::function<void(int)> &onRow)
{
    const int decimals = vouchertypes::amountDecimals();
    const QString mask = vouchertypes::companyAmountMask();
    ui::GridRows merged = CopyRows(rows);
    const auto positive = [&](int row, int column) {
        return shell::compareAmount(merged.value(row, column), 0, decimals) > 0;
    };
    const auto add = [&](int into, int from, int column) {
        // The row that gives its amounts is set to zero. It can then neither join again nor take
        // in others, so each amount moves once.
        const double sum = shell::roundAmount(merged.value(into, column) + merged.value(from, column), decimals);
        merged.setText(into, column, shell::formatWithMask(sum, mask));
        merged.setValue(into, column, sum);
        merged.setText(from, column, QStringLiteral("0"));
        merged.setValue(from, column, 0);
    };
    QList<bool> gone(rows.count(), false);

    // Rows meet only within a day: up to the day's closing line, the one with "=" under Credit.
    // Within it, only rows of the same ledger text and voucher type meet, each row with the
    // later ones in their order, so each such group is walked alone.
    int start = 0;
    while (start < merged.count()) {
        // Dashes do not end a day, only a line with an equals sign does; the ruled line under the
        // opening block therefore also ends a stretch. If none is left, the stretch runs to the
        // last row.
        int end = start;
        while (end < merged.count() && !merged.text(end, col::Credit).contains(u'='))
            ++end;
        QHash<std::pair<QString, QString>, QList<int>> groups;
        QList<std::pair<QString, QString>> order;
        for (int row = start; row < end; ++row) {
            // Rulings, totals and nets have no particulars, so they stay out of the groups and
            // keep their figures.
            if (merged.text(row, col::Particulars).trimmed().isEmpty())
                continue;
            // The text is compared as shown, prefix included: with prefixes on, "To X" and "By X"
            // are different ledgers here.
            const std::pair<QString, QString> key{merged.text(row, col::Particulars), merged.text(row, col::VchType)};
            auto found = groups.find(key);
            if (found == groups.end()) {
                order.append(key);
                found = groups.insert(key, {});
            }
            found->append(row);
        }
        // The keys are kept in the order first met because a QHash has no dependable order of its
        // own.
        for (const auto &key : std::as_const(order)) {
            const QList<int> &group = groups.value(key);
            for (int r = 0; r < group.size(); ++r) {
                for (int i = r + 1; i < group.size(); ++i) {
                    const int into = group.at(r);
                    const int from = group.at(i);
                    // A row joins an earlier one that holds a debit, or beside its credit a
                    // credit of its own; both its sides go in, so no amount is lost.
                    const bool joins = (positive(into, col::Debit)
                                        && (positive(from, col::Debit) || positive(from, col::Credit)))
                        || (positive(into, col::Credit) && positive(from, col::Credit));
                    // Take three rows of one group: credit 30, debit 20, credit 10. The first
                    // passes over the debit, takes the credit and becomes 40; the debit row stays
                    // as it is. Had the first held a debit, it would have taken both.
                    if (joins) {
                        add(into, from, col::Debit);
                        add(into, from, col::Credit);
                        gone[from] = true;
                    }
                }
            }
        }
        // A line without an amount goes too; the first row of the grid is never compared.
        for (int row = qMax(start, 1); row < end; ++row)
            if (!merged.text(row, col::Particulars).trimmed().isEmpty()
                && shell::isZeroAmount(merged.value(row, col::Debit), decimals)
                && shell::isZeroAmount(merged.value(row, col::Credit), decimals))
                gone[row] = true;
        // The closing line is told as well, so the calls run through every row number up to the
        // last.
        for (int row = start; row <= end && row < merged.count(); ++row)
            if (onRow)
                onRow(row);
        start = end + 1;
    }
    return CopyRows(merged, gone);
}

} // namespace tavrin::reports
