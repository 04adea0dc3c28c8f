/*
 * Builds the ledger statement and the day book from voucher rows with prepared queries, and draws
 * both as rows of text cells. Each constructor prepares its statements once; run() then binds a
 * period, reads all the lines into memory, finishes the query and only afterwards lays out the
 * rows while keeping running totals. The parameter builders have to list values in the order of
 * the question marks in the SQL text. The text helpers fix how dates, amounts and Dr or Cr sides
 * look, and queryPlan() shows how the engine would run such a statement.
 */
#include "RawVoucherStatements.h"

#include "companydb/CompanySchema.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"

#include <QLocale>
#include <QSqlError>

#include <cmath>

namespace tavrin::bench::vouchers {

namespace {

constexpr qint64 CashLedger = 3;
constexpr qint64 OpeningVchType = 1005;

[[noreturn]] void fail(const QSqlQuery &q)
{
    throw db::DbError(db::ErrorKind::Unknown, q.lastError().text());
}

// Forward-only has to be set before the prepare for Qt to honour it.
void prepare(QSqlQuery &q, const QString &sql)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(q);
}

void exec(QSqlQuery &q, const QVariantList &params)
{
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    if (!q.exec())
        fail(q);
}

// A driver may hand a date back as a date or as text, so both are taken. Text that is not an ISO
// date gives an invalid QDate.
QDate dateOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QDate ? value.toDate() : QDate::fromString(value.toString(), Qt::ISODate);
}

// Rounding at the read keeps later sums and tests against zero from tripping over binary
// remainders. NULL reads as 0.
double cents(const QVariant &value)
{
    return std::round(value.toDouble() * 100) / 100;
}

// Appends the ids to params and returns the marks for them, so the call has to come at the point
// where those marks stand among the other values.
QString idList(const QList<qint64> &ids, QVariantList &params)
{
    for (qint64 id : ids)
        params.append(id);
    return db::placeholders(ids.size());
}

} // namespace

// Can be run again on the same company: the table is created only if missing, and each row is
// inserted only when a count by its id finds none.
void addStatementMasters(db::Connection &cn)
{
    const db::TableDef *currency = companydb::findCompanyTable(QStringLiteral("tblCurrency"));
    if (!currency)
        throw db::DbError(db::ErrorKind::MissingTable, QStringLiteral("the company schema has no tblCurrency"));
    db::createTableIfMissing(cn, *currency);
    if (cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tblCurrency WHERE CurrencyID = ?"), {1}).toInt() == 0)
        db::insertRow(cn, QStringLiteral("tblCurrency"),
                      {{QStringLiteral("CurrencyID"), 1},
                       {QStringLiteral("FormalName"), QStringLiteral("Rupees")},
                       {QStringLiteral("MajorSymbol"), QStringLiteral("Rs")},
                       {QStringLiteral("MinirSymbol"), QStringLiteral("Ps")},
                       {QStringLiteral("Conversion"), 1.0},
                       {QStringLiteral("Description"), QStringLiteral("")},
                       {QStringLiteral("CurrencySymbol"), QStringLiteral("Rs")},
                       {QStringLiteral("blnMillion"), 0}});
    const std::pair<qint64, const char *> types[] = {
        {7, "Receipt"}, {8, "Payment"}, {9, "Contra"}, {10, "Journal"}, {1005, "Opening"}};
    // Set only by a new voucher type, so a repeated call does not analyse the tables again.
    bool added = false;
    for (const auto &[id, name] : types) {
        if (cn.scalar(QStringLiteral("SELECT COUNT(*) FROM tblVchType WHERE VchTypeID = ?"), {id}).toInt() == 0) {
            // Every type added here is its own parent.
            db::insertRow(cn, QStringLiteral("tblVchType"),
                          {{QStringLiteral("VchTypeID"), id},
                           {QStringLiteral("VchType"), QString::fromLatin1(name)},
                           {QStringLiteral("ParentID"), id}});
            added = true;
        }
    }
    // The company was analysed before these rows came; a plan made for two voucher types where
    // there are seven reads the lines in voucher-type order, all of them.
    if (added) {
        cn.execute(QStringLiteral("ANALYZE tblVchType"));
        cn.execute(QStringLiteral("ANALYZE tblCurrency"));
    }
}

QString dateText(const QDate &date)
{
    // The C locale keeps the month names English whatever the machine is set to, as in
    // 05-Apr-2024.
    static const QString format = QStringLiteral("dd-MMM-yyyy");
    return QLocale::c().toString(date, format);
}

// Always two decimals and no thousands separators: 1234.5 gives 1234.50.
QString amountText(double amount)
{
    return QString::number(amount, 'f', 2);
}

QString balanceText(double debit, double credit)
{
    // Rounded before the side is chosen, so a stray 0.000001 does not count as a debit. A debit of
    // 100 against a credit of 130.5 gives "30.50 Cr", and an even balance gives "0.00 Cr".
    const double net = std::round((debit - credit) * 100) / 100;
    return net > 0 ? amountText(net) + QStringLiteral(" Dr") : amountText(std::fabs(net)) + QStringLiteral(" Cr");
}

// Reads an amount back from its text, with or without commas and a side at the end: "1,234.50 Dr"
// gives 1234.5. The side is dropped here, and text that is no number gives 0.
double amountOf(const QString &text)
{
    QString plain = text.trimmed();
    plain.remove(u',');
    for (const QString &side : {QStringLiteral("Dr"), QStringLiteral("Cr")}) {
        if (plain.endsWith(side))
            plain = plain.chopped(2).trimmed();
    }
    return plain.toDouble();
}

// Credits come back negative, so "30.50 Cr" gives -30.5.
double signedBalanceOf(const QString &text)
{
    return amountOf(text) * (text.trimmed().endsWith(QStringLiteral("Cr")) ? -1 : 1);
}

// --- the ledger statement ---

RawLedgerStatement::RawLedgerStatement(db::Connection &cn, const QList<qint64> &openingTypes)
    : m_openingTypes(openingTypes)
    , m_name(cn.database())
    , m_opening(cn.database())
    , m_lines(cn.database())
    , m_uncleared(cn.database())
{
    // The same list adds types to the opening balance and keeps them out of the lines. An entry of
    // such a type dated inside the period therefore counts once, in the opening; if the two lists
    // differed it would count twice or not at all.
    if (!m_openingTypes.contains(OpeningVchType))
        m_openingTypes.prepend(OpeningVchType);
    // Only the marks are wanted here, since openingParams() and linesParams() bind the ids at each
    // run.
    QVariantList unused;
    const QString openings = idList(m_openingTypes, unused);
    prepare(m_name, QStringLiteral("SELECT LAliasName FROM tblLedger WHERE LID = ?"));
    // Credit less debit, so a positive opening is a credit and a negative one a debit, which run()
    // undoes when it fills the columns.
    m_openingSql = QStringLiteral("SELECT SUM(v.AmountC) - SUM(v.AmountD) FROM tblVoucher v WHERE v.Optional = ? "
                                  "AND v.DrLID = ? AND (v.TrDate < ? OR v.VchTypeID IN (%1))")
                       .arg(openings);
    prepare(m_opening, m_openingSql);
    // The ledger is matched on CrLID while the name is joined through DrLID, so each line carries
    // the name of the opposite ledger. Rows alike in all the grouped columns are summed into one
    // line. The order matters beyond looks, because run() folds only neighbouring lines of a
    // voucher.
    m_linesSql = QStringLiteral(
                     "SELECT v.VchTypeID, cur.CurrencySymbol, v.Conversion, cc.CCName, L.LID, v.Particulars, "
                     "v.UserNarration, L.LAliasName, t.VchType, v.Narration, v.SortOrder, v.TrDate, v.TrID, "
                     "SUM(v.AmountC), SUM(v.AmountD) FROM tblVoucher v "
                     "LEFT JOIN tblLedger L ON L.LID = v.DrLID LEFT JOIN tblVchType t ON t.VchTypeID = v.VchTypeID "
                     "LEFT JOIN tblCostCentre cc ON cc.CCID = v.CCID "
                     "LEFT JOIN tblCurrency cur ON cur.CurrencyID = v.currencyID "
                     "WHERE v.Optional = ? AND v.CrLID = ? AND v.TrDate >= ? AND v.TrDate <= ? "
                     "AND v.VchTypeID NOT IN (%1) "
                     "GROUP BY v.VchTypeID, cur.CurrencySymbol, v.Conversion, cc.CCName, L.LID, v.Particulars, "
                     "v.UserNarration, L.LAliasName, t.VchType, v.Narration, v.SortOrder, v.TrDate, v.TrID "
                     "ORDER BY v.TrDate, v.VchTypeID, v.SortOrder, v.Particulars, MIN(v.MainID), L.LID, v.TrID")
                     .arg(openings);
    prepare(m_lines, m_linesSql);
    // Takes just the rows whose Optional is not 0, the ones the other two statements leave out.
    prepare(
        m_uncleared,
        QStringLiteral("SELECT SUM(v.AmountD - v.AmountC) FROM tblVoucher v WHERE v.Optional <> ? AND v.DrLID = ?"));
}

// The order follows the WHERE clause: Optional, ledger, both dates, then the types of the NOT IN
// list.
QVariantList RawLedgerStatement::linesParams(const LedgerPeriod &period) const
{
    QVariantList params{0, period.ledgerId, period.from, period.to};
    for (qint64 type : m_openingTypes)
        params.append(type);
    return params;
}

// Here only the start date is bound, ahead of the types.
QVariantList RawLedgerStatement::openingParams(const LedgerPeriod &period) const
{
    QVariantList params{0, period.ledgerId, period.from};
    for (qint64 type : m_openingTypes)
        params.append(type);
    return params;
}

// Reads the name, opening, lines and uncleared sum in turn, then draws the rows from what was
// read. A ledger that does not exist keeps an empty name.
PlainStatement RawLedgerStatement::run(const LedgerPeriod &period)
{
    PlainStatement out;
    exec(m_name, {period.ledgerId});
    if (m_name.next())
        out.name = m_name.value(0).toString();
    m_name.finish();
    exec(m_opening, openingParams(period));
    if (m_opening.next())
        out.opening = cents(m_opening.value(0));
    m_opening.finish();

    exec(m_lines, linesParams(period));
    while (m_lines.next()) {
        // The values fill PlainLine by position, not in the order of the select, so a change to
        // the struct or to the columns has to be matched here.
        out.lines.push_back({dateOf(m_lines.value(11)), m_lines.value(0).toLongLong(), m_lines.value(8).toString(),
                             m_lines.value(9).toString(), m_lines.value(12).toLongLong(), m_lines.value(5).toString(),
                             m_lines.value(7).toString(), m_lines.value(6).toString(), cents(m_lines.value(13)),
                             cents(m_lines.value(14))});
    }
    m_lines.finish();

    exec(m_uncleared, {0, period.ledgerId});
    // A sum over no rows still returns one row holding NULL. The test tells a ledger without such
    // entries from one whose entries cancel out to zero.
    if (m_uncleared.next() && !m_uncleared.value(0).isNull()) {
        out.hasUncleared = true;
        out.uncleared = cents(m_uncleared.value(0));
    }
    m_uncleared.finish();

    // The rows, as the statement draws them.
    PlainRows &rows = out.rows;
    rows.reserve(out.lines.size() + 16);
    // References into the result, so the running totals below are also the totals handed back.
    double &debit = out.debit;
    double &credit = out.credit;
    rows.push_back({QStringLiteral("Ledger "), out.name});
    rows.push_back({QStringLiteral("VchDate"), QStringLiteral("Particulars"), QStringLiteral("VchType"),
                    QStringLiteral("VchNo"), QString(), QString(), QStringLiteral("Debit"), QStringLiteral("Credit"),
                    QStringLiteral("Balance"), QStringLiteral("Currency")});
    if (out.opening != 0) {
        PlainRow &row = rows.emplace_back();
        row[0] = dateText(period.from);
        row[1] = QStringLiteral("Opening Balance");
        // An opening of -250 shows 250.00 under debit, 0.00 under credit and a balance of "250.00
        // Dr". The amounts enter the running totals too, so the closing totals include them.
        const double openingDebit = out.opening < 0 ? -out.opening : 0;
        const double openingCredit = out.opening > 0 ? out.opening : 0;
        row[6] = amountText(openingDebit);
        row[7] = amountText(openingCredit);
        debit += openingDebit;
        credit += openingCredit;
        row[8] = balanceText(debit, credit);
    }
    // Called when a voucher is complete. Written any earlier, the narration would become the last
    // row, and further lines of the voucher would be folded into it.
    const auto narrate = [&rows](const QString &narration) {
        if (!narration.trimmed().isEmpty())
            rows.push_back({QString(), QStringLiteral("  ") + narration});
    };
    // Points into out.lines, which does not change during the loop, so the pointer stays valid.
    const PlainLine *previous = nullptr;
    double rowDebit = 0;
    double rowCredit = 0;
    for (const PlainLine &line : out.lines) {
        debit += line.debit;
        credit += line.credit;
        // A further line of the same voucher adds its ledger name and amounts to the row already
        // drawn. The "By " or "To " chosen for the first line stays.
        if (previous && previous->vchTypeId == line.vchTypeId && previous->vchId == line.vchId) {
            PlainRow &row = rows.back();
            row[1] += u',' + line.contra;
            rowDebit += line.debit;
            rowCredit += line.credit;
            // When a voucher has unequal amounts on both sides, the smaller is taken off both, in
            // the row and in the running totals, so the balance does not move. A debit of 100
            // followed by a credit of 30 shows 70.00 and 0.00. Equal amounts are left standing on
            // both sides.
            if (rowDebit > 0 && rowDebit < rowCredit) {
                debit -= rowDebit;
                credit -= rowDebit;
                rowCredit -= rowDebit;
                rowDebit = 0;
            } else if (rowCredit > 0 && rowCredit < rowDebit) {
                debit -= rowCredit;
                credit -= rowCredit;
                rowDebit -= rowCredit;
                rowCredit = 0;
            }
            row[6] = amountText(rowDebit);
            row[7] = amountText(rowCredit);
        } else {
            if (previous)
                narrate(previous->narration);
            // Taken after narrate(), because adding a row may move the others and leave an earlier
            // reference dangling.
            PlainRow &row = rows.emplace_back();
            row[0] = dateText(line.date);
            // A line with no credit reads "To ", even if its debit is zero as well.
            row[1] = (line.credit > 0 ? QStringLiteral("By ") : QStringLiteral("To ")) + line.contra;
            row[2] = line.vchType;
            row[3] = line.vchNo;
            row[4] = QString::number(line.trId);
            row[5] = line.vchId;
            row[9] = QString::number(line.vchTypeId);
            rowDebit = line.debit;
            rowCredit = line.credit;
            row[6] = amountText(rowDebit);
            row[7] = amountText(rowCredit);
        }
        // Written after either branch, so a folded row shows the balance after its latest line.
        rows.back()[8] = balanceText(debit, credit);
        previous = &line;
    }
    // The last voucher has no successor to trigger its narration.
    if (previous)
        narrate(previous->narration);
    rows.emplace_back();
    rows.push_back(
        {QString(), QString(), QString(), QString(), QString(), QString(), amountText(debit), amountText(credit)});
    rows.emplace_back();
    // Spelled out instead of using balanceText() because the side follows without a blank here, as
    // in "30.50Cr". amountOf() reads both forms.
    const double net = std::round((debit - credit) * 100) / 100;
    rows.push_back(
        {QString(), QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("Balance"),
         net > 0 ? amountText(net) + QStringLiteral("Dr") : amountText(std::fabs(net)) + QStringLiteral("Cr")});
    rows.emplace_back();
    if (out.hasUncleared) {
        PlainRow &row = rows.emplace_back();
        row[1] = QStringLiteral("Total Uncleared Balance");
        // The uncleared sum is debit less credit, so a negative one raises the credit side. With
        // totals of 100 and 40 and -25 uncleared, the row shows 25.00 under credit and "35.00 Dr".
        // The totals themselves stay as they are.
        if (out.uncleared > 0) {
            row[6] = amountText(out.uncleared);
            row[8] = balanceText(debit + out.uncleared, credit);
        } else {
            row[7] = amountText(-out.uncleared);
            row[8] = balanceText(debit, credit - out.uncleared);
        }
        rows.emplace_back();
    }
    return out;
}

// --- the day book ---

RawDayBook::RawDayBook(db::Connection &cn, const QList<qint64> &firstTypes)
    : m_opening(cn.database())
    , m_lines(cn.database())
{
    // Debit less credit, the reverse of the ledger statement's opening, so a positive figure is a
    // debit here. The date is inclusive, and run() passes the day before the period.
    prepare(m_opening,
            QStringLiteral("SELECT SUM(AmountD - AmountC) FROM tblVoucher WHERE DrLID = ? "
                           "AND Optional = ? AND TrDate <= ?"));
    QVariantList unused;
    // -1 keeps the list from being empty.
    QList<qint64> first = firstTypes;
    first << -1;
    // Stored with the -1 included, so that linesParams() binds as many values as the text has
    // marks.
    m_firstTypes = first;
    // Types in the list get class 0 and come first within their day. The joins are inner, so a
    // voucher row whose type or either ledger is missing does not appear.
    m_linesSql = QStringLiteral(
                     "SELECT CASE WHEN v.VchTypeID IN (%1) THEN 0 ELSE 1 END AS FirstClass, t.VchType, v.TrDate, "
                     "v.DrLID, v.CrLID, v.VchTypeID, v.Particulars, v.Narration, v.UserNarration, lD.LAliasName, "
                     "v.AmountD, v.AmountC FROM tblVoucher v INNER JOIN tblVchType t ON t.VchTypeID = v.VchTypeID "
                     "INNER JOIN tblLedger lD ON lD.LID = v.DrLID INNER JOIN tblLedger lC ON lC.LID = v.CrLID "
                     "WHERE v.VchTypeID <> ? AND v.Optional = ? AND v.TrDate BETWEEN ? AND ? "
                     "ORDER BY v.TrDate, FirstClass, v.Narration, lD.LAliasName, t.VchType, v.SortOrder, v.MainID, "
                     "v.DrLID")
                     .arg(idList(first, unused));
    prepare(m_lines, m_linesSql);
}

QVariantList RawDayBook::linesParams(const QDate &from, const QDate &to) const
{
    // The first types lead because their marks stand in the select list, ahead of those in the
    // WHERE clause.
    QVariantList params;
    for (qint64 type : m_firstTypes)
        params.append(type);
    params << OpeningVchType << 0 << from << to;
    return params;
}

// Reads the opening cash and the lines, then walks the lines in date order and closes a day
// whenever the date changes. Days without shown lines get no block.
PlainDayBook RawDayBook::run(const QDate &from, const QDate &to)
{
    PlainDayBook out;
    exec(m_opening, {CashLedger, 0, from.addDays(-1)});
    if (m_opening.next())
        out.opening = cents(m_opening.value(0));
    m_opening.finish();

    exec(m_lines, linesParams(from, to));
    while (m_lines.next()) {
        out.lines.push_back({dateOf(m_lines.value(2)), m_lines.value(3).toLongLong(), m_lines.value(4).toLongLong(),
                             m_lines.value(1).toString(), m_lines.value(7).toString(), m_lines.value(8).toString(),
                             m_lines.value(6).toString(), m_lines.value(5).toLongLong(), cents(m_lines.value(10)),
                             cents(m_lines.value(11)), m_lines.value(9).toString()});
    }
    m_lines.finish();

    // The rows: the opening block, each day's lines under the cash carried into it, each day
    // closed by its totals and net, the running cash beside every line.
    PlainRows &rows = out.rows;
    rows.reserve(out.lines.size() + 8 * size_t(from.daysTo(to) + 2));
    const QString dashes(18, u'-');
    const QString equals(19, u'=');
    double dayDebit = 0;
    double dayCredit = 0;
    double cashDebit = 0;
    double cashCredit = 0;
    // The net of the day last closed, or the opening at first, waiting for the next day that has
    // lines.
    double carried = 0;
    // Draws the totals and the net of the current day, hands the net on and clears the day. A day
    // with 500 debit and 180 credit nets 320.00 under debit and carries 320; a net of zero is
    // shown as 0.00 under credit.
    const auto closeDay = [&] {
        if (dayDebit + dayCredit > 0) {
            rows.push_back({QString(), QString(), QString(), QString(), QString(), QString(), dashes, dashes});
            rows.push_back({QString(), QString(), QString(), QString(), QString(), QString(), amountText(dayDebit),
                            amountText(dayCredit)});
            rows.push_back({QString(), QString(), QString(), QString(), QString(), QString(), dashes, dashes});
        }
        PlainRow &net = rows.emplace_back();
        if (dayDebit - dayCredit > 0)
            net[6] = amountText(dayDebit - dayCredit);
        else
            net[7] = amountText(dayCredit - dayDebit);
        carried = dayDebit - dayCredit;
        rows.push_back({QString(), QString(), QString(), QString(), QString(), QString(), equals, equals});
        rows.emplace_back();
        dayDebit = dayCredit = 0;
    };
    if (out.opening != 0) {
        PlainRow &row = rows.emplace_back();
        row[0] = dateText(from);
        row[1] = QStringLiteral("Opening Balance");
        row[out.opening > 0 ? 6 : 7] = amountText(std::fabs(out.opening));
        row[8] = (out.opening > 0 ? QStringLiteral("Dr ") : QStringLiteral("Cr ")) + amountText(out.opening);
        // The first day with lines therefore starts with its own opening row and counts the amount
        // in its totals.
        carried = out.opening;
        rows.emplace_back();
    }
    QDate day;
    for (const PlainDayLine &line : out.lines) {
        // The cash ledger's own rows are read and never shown.
        if (line.drLid == CashLedger)
            continue;
        // The date is compared only for lines that are shown, so a day holding nothing but the
        // cash ledger's own rows opens no block. The day starts out invalid, which keeps the first
        // line from closing a day that never began.
        if (line.date != day) {
            if (day.isValid())
                closeDay();
            day = line.date;
            if (carried != 0) {
                PlainRow &row = rows.emplace_back();
                row[0] = dateText(day);
                row[1] = QStringLiteral("Opening Balance");
                row[carried > 0 ? 6 : 7] = amountText(std::fabs(carried));
                (carried > 0 ? dayDebit : dayCredit) += std::fabs(carried);
                // The carried amount replaces the running cash; it is not added to it. Clearing it
                // afterwards keeps it from being used for a second day.
                cashDebit = carried > 0 ? carried : 0;
                cashCredit = carried > 0 ? 0 : -carried;
                carried = 0;
            }
        }
        // The sides are crossed: amountC counts as debit and amountD as credit. The day totals,
        // the two columns of the row and the running cash all have to keep the same way round.
        dayDebit += line.amountC;
        dayCredit += line.amountD;
        PlainRow &row = rows.emplace_back();
        row[0] = dateText(line.date);
        row[1] = line.ledgerName;
        row[2] = line.vchType;
        row[3] = line.vchNo;
        row[4] = line.narration;
        row[5] = line.vchId;
        row[9] = QString::number(line.vchTypeId);
        row[6] = amountText(line.amountC);
        row[7] = amountText(line.amountD);
        // A line with neither amount gets no prefix.
        if (line.amountC > 0)
            row[1].prepend(QStringLiteral("To "));
        else if (line.amountD > 0)
            row[1].prepend(QStringLiteral("By "));
        // Other lines leave the running cash alone and repeat the figure before them.
        if (line.crLid == CashLedger || line.drLid == CashLedger) {
            cashDebit += line.amountC;
            cashCredit += line.amountD;
        }
        // Zero counts as a debit here, giving "0.00 Dr", where balanceText() would give "0.00 Cr".
        const double cash = std::round((cashDebit - cashCredit) * 100) / 100;
        row[8] = amountText(std::fabs(cash)) + (cash >= 0 ? QStringLiteral(" Dr") : QStringLiteral(" Cr"));
    }
    // No later date closes the last day. With no lines shown, this still draws a net row, the
    // double rule and a blank row.
    closeDay();
    // Without lines nothing has moved the opening into the cash sums, so it is returned directly.
    out.cash = out.lines.empty() ? out.opening : std::round((cashDebit - cashCredit) * 100) / 100;
    return out;
}

// Returns the plan as text, one step per line. SQLite takes the statement with its values bound
// and gives the readable step in the fourth column; PostgreSQL gives whole lines in the first.
QString queryPlan(db::Connection &cn, const QString &sql, const QVariantList &params)
{
    QSqlQuery q(cn.database());
    QStringList lines;
    if (cn.engine() != db::Engine::Postgres) {
        if (!q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
            fail(q);
        exec(q, params);
        while (q.next())
            lines.append(q.value(3).toString());
        return lines.join(u'\n');
    }
    // The server plans no EXPLAIN of a prepared statement, so the values stand in its text:
    // the benchmark's own ids and dates, the plan being the one it gives those values.
    QString text;
    // Values are matched to question marks from left to right. A question mark inside a quoted
    // literal would use one up too, so the statement must not hold any. Values left over are
    // ignored.
    qsizetype next = 0;
    for (const QChar c : sql) {
        if (c != u'?') {
            text += c;
            continue;
        }
        if (next >= params.size())
            throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("more placeholders than values"));
        // A date of 1 April 2024 becomes DATE '2024-04-01' and whole numbers are written as they
        // are. Any other type throws, so no text ever needs quoting.
        const QVariant &value = params[next++];
        if (value.typeId() == QMetaType::QDate)
            text += QStringLiteral("DATE '%1'").arg(value.toDate().toString(Qt::ISODate));
        else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
            text += QString::number(value.toLongLong());
        else
            throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("a value the plan cannot show"));
    }
    // EXPLAIN ANALYZE really executes the statement and reports actual times, so it has to be
    // asked for through the environment. Otherwise the server only plans.
    const bool run = qEnvironmentVariable("TAVRIN_BENCH_PLANS") == u"analyze";
    if (!q.exec((run ? QStringLiteral("EXPLAIN ANALYZE ") : QStringLiteral("EXPLAIN ")) + text))
        fail(q);
    while (q.next())
        lines.append(q.value(0).toString());
    return lines.join(u'\n');
}

} // namespace tavrin::bench::vouchers
