#include "LedgerStatement.h"

#include "LedgerSums.h"
#include "ReportDrawing.h"
#include "VoucherRows.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/RowReader.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"
#include "shell/helpers/FieldValues.h"


#include <algorithm>
#include <cmath>
#include <tuple>

namespace tavrin::reports {

namespace {

// The totals and the closing balance are written in this mask whatever the company's.
const QString PlainMask = QStringLiteral("#0.00");

void bindIds(QVariantList &params, const QList<qint64> &ids)
{
    for (const qint64 id : ids)
        params.append(id);
}

// The cost centres counted: ledger 0's listing leaves out only the user's barred ones.
CostCentreFilter costCentresOf(const LedgerStatementQuery &query)
{
    if (query.ledgerId == 0)
        return {.selected = {}, .barred = query.costCentres.barred};
    return query.costCentres;
}

// The voucher types whose lines are ledgers' opening balances: the kind's own type, which the
// company may not list among its voucher types, and every type of the kind.
QList<qint64> openingTypes(const LedgerStatementQuery &query)
{
    QList<qint64> types = query.openingVchTypes;
    if (!types.contains(OpeningVchType))
        types.prepend(OpeningVchType);
    return types;
}

// Where each figure of a form stands; -1 where the form has no such column.
struct Columns
{
    int count;
    int debit;
    int credit;
    int balance;
    int vchTypeId;  // the voucher type id as text
    int costCentre; // the line's cost centre's name
    int currency;   // the foreign-currency amount
};

constexpr Columns PlainColumns{LedgerColumn::Count,
                               LedgerColumn::Debit,
                               LedgerColumn::Credit,
                               LedgerColumn::Balance,
                               LedgerColumn::VchTypeId,
                               -1,
                               -1};
constexpr Columns CurrencyColumns{CurrencyLedgerColumn::Count,
                                  CurrencyLedgerColumn::Debit,
                                  CurrencyLedgerColumn::Credit,
                                  CurrencyLedgerColumn::Balance,
                                  -1,
                                  CurrencyLedgerColumn::CostCentre,
                                  CurrencyLedgerColumn::Currency};

// The balance brought into the period: the lines before it and every opening line whatever
// its date, a debit negative, as the lines are read from the contra side. Nothing when there
// is no such line. It is summed over the ledger's own rows, each the mirror of a contra row
// with its date, type, cost centre and flag, which the ledger-and-date index answers alone;
// the contra rows would be fetched one by one, a year of them for the cash ledger.
std::optional<double> readOpening(db::Connection &connection, const LedgerStatementQuery &query)
{
    const QList<qint64> opening = openingTypes(query);
    QVariantList params{0, query.ledgerId, query.from};
    QString sql = QStringLiteral("SELECT SUM(v.AmountC) - SUM(v.AmountD) FROM tblVoucher v "
                                 "WHERE v.Optional = ? AND v.DrLID = ? AND (v.TrDate < ? OR v.VchTypeID IN (%1))")
                      .arg(db::placeholders(opening.size()));
    bindIds(params, opening);
    const QString costCentre = CostCentreCondition(query.costCentres, QStringLiteral("v.CCID"), params);
    if (!costCentre.isEmpty())
        sql += QStringLiteral(" AND ") + costCentre;
    const QVariant sum = connection.scalar(sql, params);
    if (sum.isNull())
        return std::nullopt;
    return shell::roundAmount(sum.toDouble(), vouchertypes::amountDecimals());
}

// The ledger's uncleared lines (a cheque not yet collected) of any date and voucher type.
std::optional<double> readUncleared(db::Connection &connection, const LedgerStatementQuery &query)
{
    QVariantList params{0, query.ledgerId};
    QString sql = QStringLiteral("SELECT SUM(v.AmountD - v.AmountC) FROM tblVoucher v "
                                 "WHERE v.Optional <> ? AND v.DrLID = ?");
    const QString costCentre = CostCentreCondition(costCentresOf(query), QStringLiteral("v.CCID"), params);
    if (!costCentre.isEmpty())
        sql += QStringLiteral(" AND ") + costCentre;
    const QVariant sum = connection.scalar(sql, params);
    if (sum.isNull())
        return std::nullopt;
    return shell::roundAmount(sum.toDouble(), vouchertypes::amountDecimals());
}

// The columns the lines query gives, in this order, for both of its forms.
namespace line {
enum {
    VchTypeId,
    CurrencySymbol,
    Conversion,
    CcName,
    Lid,
    RefNo,
    UserNarration,
    AliasName,
    TrType,
    VchNo,
    SortOrder,
    TrDate,
    TrId,
    Debit, // SUM(AmountC): the ledger's debit on its contra's lines
    Credit // SUM(AmountD)
};
}

} // namespace

// The period's lines of the ledger, read from the contra side, one record per group of equal
// columns. The lookups are outer joins: a line whose contra ledger, voucher type, cost centre
// or currency has no row still counts, as it does in the ledger's balance, with an empty name.
// Ties are broken by the voucher id and then the line, so that one voucher's lines come
// together and both engines give the same order.
db::RowReader LedgerStatementLines(db::Connection &connection, const LedgerStatementQuery &query)
{
    QVariantList params;
    QString sql;
    if (query.ledgerId != 0) {
        sql = QStringLiteral("SELECT v.VchTypeID, cur.CurrencySymbol, v.Conversion, cc.CCName, L.LID, v.Particulars, "
                             "v.UserNarration, L.LAliasName, t.VchType, v.Narration, v.SortOrder, v.TrDate, v.TrID, "
                             "SUM(v.AmountC), SUM(v.AmountD) "
                             "FROM tblVoucher v "
                             "LEFT JOIN tblLedger L ON L.LID = v.DrLID "
                             "LEFT JOIN tblVchType t ON t.VchTypeID = v.VchTypeID "
                             "LEFT JOIN tblCostCentre cc ON cc.CCID = v.CCID "
                             "LEFT JOIN tblCurrency cur ON cur.CurrencyID = v.currencyID "
                             "WHERE v.Optional = ? AND v.CrLID = ? AND v.TrDate >= ? AND v.TrDate <= ?");
        params << 0 << query.ledgerId << query.from << query.to;
        const QList<qint64> opening = openingTypes(query);
        sql += QStringLiteral(" AND v.VchTypeID NOT IN (%1)").arg(db::placeholders(opening.size()));
        bindIds(params, opening);
        const QString costCentre = CostCentreCondition(query.costCentres, QStringLiteral("v.CCID"), params);
        if (!costCentre.isEmpty())
            sql += QStringLiteral(" AND ") + costCentre;
        sql += QStringLiteral(
            " GROUP BY v.VchTypeID, cur.CurrencySymbol, v.Conversion, cc.CCName, L.LID, v.Particulars, "
            "v.UserNarration, L.LAliasName, t.VchType, v.Narration, v.SortOrder, v.TrDate, v.TrID "
            "ORDER BY v.TrDate, v.VchTypeID, v.SortOrder, v.Particulars, MIN(v.MainID), L.LID, v.TrID");
        return connection.reader(sql, params);
    }
    // Ledger 0 stands against the ledgers' opening balances: its listing is their opening
    // lines, of any date and voucher type, each under the line's own kind word. It has no
    // cost centre, currency or voucher type to name.
    sql = QStringLiteral("SELECT 0, NULL, NULL, NULL, L.LID, v.Particulars, v.UserNarration, L.LAliasName, v.TrType, "
                         "v.Narration, v.SortOrder, v.TrDate, v.TrID, SUM(v.AmountC), SUM(v.AmountD) "
                         "FROM tblVoucher v LEFT JOIN tblLedger L ON L.LID = v.DrLID "
                         "WHERE v.Optional = ? AND v.CrLID = ?");
    params << 0 << 0;
    if (!query.combinationLids.isEmpty()) {
        sql += QStringLiteral(" AND v.DrLID IN (%1)").arg(db::placeholders(query.combinationLids.size()));
        bindIds(params, query.combinationLids);
    }
    // The user's barred cost centres stay out here too; a chosen selection plays no part.
    const QString costCentre = CostCentreCondition(costCentresOf(query), QStringLiteral("v.CCID"), params);
    if (!costCentre.isEmpty())
        sql += QStringLiteral(" AND ") + costCentre;
    sql += QStringLiteral(" GROUP BY L.LID, v.Particulars, v.UserNarration, L.LAliasName, v.TrType, v.Narration, "
                          "v.SortOrder, v.TrDate, v.TrID "
                          "ORDER BY v.TrDate, v.TrType DESC, v.SortOrder, v.Particulars, MIN(v.MainID), L.LID, v.TrID");
    return connection.reader(sql, params);
}

namespace {

// Builds the sheet row by row. The statement always keeps a free row at its end: the next
// voucher, narration or total is written there.
class SheetBuilder
{
public:
    SheetBuilder(LedgerStatementSheet &sheet, const Columns &columns)
        : m_sheet(sheet)
        , m_cols(columns)
        , m_decimals(vouchertypes::amountDecimals())
        , m_mask(vouchertypes::companyAmountMask())
    {}

    void header(const QString &aliasName, bool currency)
    {
        ui::GridRows &rows = m_sheet.rows;
        const int name = rows.append();
        rows.setText(name, 0, QStringLiteral("Ledger "));
        rows.setText(name, 1, aliasName);
        rows.setBold(name, 1, true);
        rows.setUnderline(name, 1, true);
        const int titles = rows.append();
        const QStringList texts = currency ? QStringList{QStringLiteral("VchDate"),
                                                         QStringLiteral("Particulars"),
                                                         QStringLiteral("VchType"),
                                                         QStringLiteral("VchNo"),
                                                         QString(),
                                                         QString(),
                                                         QStringLiteral("CostCentre"),
                                                         QStringLiteral("Debit"),
                                                         QStringLiteral("Credit"),
                                                         QStringLiteral("Balance"),
                                                         QStringLiteral("Currency")}
                                           : QStringList{QStringLiteral("VchDate"),
                                                         QStringLiteral("Particulars"),
                                                         QStringLiteral("VchType"),
                                                         QStringLiteral("VchNo"),
                                                         QString(),
                                                         QString(),
                                                         QStringLiteral("Debit"),
                                                         QStringLiteral("Credit"),
                                                         QStringLiteral("Balance"),
                                                         QStringLiteral("Currency")};
        for (int col = 0; col < texts.size(); ++col)
            rows.setText(titles, col, texts.at(col));
        rows.append();
    }

    // The opening balance as read from the contra side: a negative one is the ledger's debit.
    void opening(const QDate &from, double balance)
    {
        ui::GridRows &rows = m_sheet.rows;
        const int row = last();
        rows.setText(row, 0, shell::DateText(from));
        rows.setText(row, 1, QStringLiteral("Opening Balance"));
        const bool debit = shell::compareAmount(balance, 0, m_decimals) < 0;
        const double debitAmount = debit ? std::abs(balance) : 0;
        const double creditAmount = debit ? 0 : balance;
        writeAmount(row, m_cols.debit, debitAmount);
        writeAmount(row, m_cols.credit, creditAmount);
        add(debitAmount, creditAmount);
        writeRunningBalance(row);
        rows.append();
    }

    void line(const db::RowReader &record)
    {
        ui::GridRows &rows = m_sheet.rows;
        const auto key = std::tuple(record.integer(line::VchTypeId), record.text(line::TrType),
                                    record.text(line::RefNo));
        const double debit = shell::roundAmount(record.number(line::Debit), m_decimals);
        const double credit = shell::roundAmount(record.number(line::Credit), m_decimals);
        const bool sameVoucher = m_open && key == m_key;
        if (m_open && !sameVoucher)
            completeVoucher();
        const int row = last();
        const qint64 vchTypeId = record.integer(line::VchTypeId);
        rows.setText(row, 0, shell::DateText(record.date(line::TrDate)));
        rows.setText(row, VoucherTypeColumn, record.text(line::TrType));
        rows.setText(row, 3, record.text(line::VchNo));
        rows.setText(row, 4, record.text(line::TrId));
        rows.setText(row, VoucherIdColumn, record.text(line::RefNo));
        if (m_cols.vchTypeId >= 0)
            rows.setText(row, m_cols.vchTypeId, QString::number(vchTypeId));
        if (m_cols.costCentre >= 0)
            rows.setText(row, m_cols.costCentre, record.text(line::CcName));
        add(debit, credit);

        const QString contra = record.text(line::AliasName);
        if (sameVoucher) {
            rows.setText(row, 1, rows.text(row, 1) + u',' + contra);
            m_rowDebit = shell::roundAmount(m_rowDebit + debit, m_decimals);
            m_rowCredit = shell::roundAmount(m_rowCredit + credit, m_decimals);
            writeAmount(row, m_cols.debit, m_rowDebit);
            writeAmount(row, m_cols.credit, m_rowCredit);
            net(row);
        } else {
            // A line with no credit of the ledger is its debit: "To" the contra ledger.
            const bool to = shell::compareAmount(credit, 0, m_decimals) <= 0;
            rows.setText(row, 1, (to ? QStringLiteral("To ") : QStringLiteral("By ")) + contra);
            m_rowDebit = debit;
            m_rowCredit = credit;
            writeAmount(row, m_cols.debit, debit);
            writeAmount(row, m_cols.credit, credit);
        }
        writeRunningBalance(row);
        if (m_cols.currency >= 0 && !record.isNull(line::CurrencySymbol) && !record.isNull(line::Conversion)) {
            const double converted = record.number(line::Conversion) * (m_rowDebit + m_rowCredit);
            rows.setText(row, m_cols.currency,
                         record.text(line::CurrencySymbol) + QStringLiteral("  ")
                             + shell::formatWithMask(converted, m_mask));
        }
        // Only a voucher of a voucher type opens; the ledger-0 listing's lines open nothing.
        if (vchTypeId > 0)
            MarkVoucherRow(rows, row, {.vchTypeId = vchTypeId, .vchId = record.text(line::RefNo).toLongLong()});
        m_narration = record.text(line::UserNarration);
        m_key = key;
        m_open = true;
    }

    // Ends the last voucher: what follows goes below it.
    void finishLines()
    {
        if (m_open)
            completeVoucher();
    }

    // The totals, the closing balance and, for the plain form, the uncleared balance.
    void totals(bool plain, const std::optional<double> &uncleared)
    {
        ui::GridRows &rows = m_sheet.rows;
        m_sheet.debit = m_debit;
        m_sheet.credit = m_credit;
        separator(last());
        if (!plain)
            rows.append();
        const int sums = rows.append();
        writePlain(sums, m_cols.debit, m_debit);
        writePlain(sums, m_cols.credit, m_credit);
        separator(rows.append());
        const int balance = rows.append();
        rows.setText(balance, m_cols.credit, QStringLiteral("Balance"));
        rows.setBold(balance, m_cols.credit, true);
        writeClosing(balance);
        rows.setBold(balance, m_cols.balance, true);
        rows.setUnderline(balance, m_cols.balance, true);
        separator(rows.append());
        if (!plain)
            return;
        const int unclearedRow = rows.append();
        m_sheet.uncleared = uncleared;
        if (!uncleared)
            return;
        rows.setText(unclearedRow, 1, QStringLiteral("Total Uncleared Balance"));
        if (shell::compareAmount(*uncleared, 0, m_decimals) > 0) {
            writePlain(unclearedRow, m_cols.debit, *uncleared);
            add(*uncleared, 0);
        } else {
            writePlain(unclearedRow, m_cols.credit, std::abs(*uncleared));
            add(0, std::abs(*uncleared));
        }
        writeClosing(unclearedRow);
        separator(rows.append());
    }

private:
    int last() const { return m_sheet.rows.count() - 1; }

    void add(double debit, double credit)
    {
        m_debit = shell::roundAmount(m_debit + debit, m_decimals);
        m_credit = shell::roundAmount(m_credit + credit, m_decimals);
    }

    // Lines of one voucher on both sides leave only their difference, on the larger side; the
    // totals drop by what cancelled. Equal sides stay as they are.
    void net(int row)
    {
        const bool debitSmaller = shell::compareAmount(m_rowDebit, 0, m_decimals) > 0
            && shell::compareAmount(m_rowDebit, m_rowCredit, m_decimals) < 0;
        const bool creditSmaller = shell::compareAmount(m_rowCredit, 0, m_decimals) > 0
            && shell::compareAmount(m_rowCredit, m_rowDebit, m_decimals) < 0;
        if (debitSmaller) {
            const double cancelled = m_rowDebit;
            m_rowCredit = shell::roundAmount(m_rowCredit - cancelled, m_decimals);
            writeAmount(row, m_cols.credit, m_rowCredit);
            add(-cancelled, -cancelled);
            m_rowDebit = 0;
            writeZero(row, m_cols.debit);
        } else if (creditSmaller) {
            const double cancelled = m_rowCredit;
            m_rowDebit = shell::roundAmount(m_rowDebit - cancelled, m_decimals);
            writeAmount(row, m_cols.debit, m_rowDebit);
            add(-cancelled, -cancelled);
            m_rowCredit = 0;
            writeZero(row, m_cols.credit);
        }
    }

    void completeVoucher()
    {
        ui::GridRows &rows = m_sheet.rows;
        const int free = rows.append();
        const QString narration = m_narration.trimmed();
        if (!narration.isEmpty()) {
            rows.setText(free, 1, QStringLiteral("  ") + m_narration);
            m_sheet.narrationRows.append(free);
            rows.append();
        }
        m_open = false;
    }

    void writeAmount(int row, int col, double amount, const QString &suffix = {})
    {
        m_sheet.rows.setText(row, col, shell::formatWithMask(amount, m_mask) + suffix);
        m_sheet.rows.setValue(row, col, shell::roundAmount(amount, m_decimals));
    }

    // What cancelled out is shown as a bare "0".
    void writeZero(int row, int col)
    {
        m_sheet.rows.setText(row, col, QStringLiteral("0"));
        m_sheet.rows.setValue(row, col, 0);
    }

    void writePlain(int row, int col, double amount, const QString &suffix = {})
    {
        m_sheet.rows.setText(row, col, shell::formatWithMask(amount, PlainMask) + suffix);
        m_sheet.rows.setValue(row, col, shell::roundAmount(amount, m_decimals));
    }

    // A zero balance is a credit one.
    bool debitBalance() const { return shell::compareAmount(m_debit, m_credit, m_decimals) > 0; }

    void writeRunningBalance(int row)
    {
        const double balance = std::abs(m_debit - m_credit);
        writeAmount(row, m_cols.balance, balance, debitBalance() ? QStringLiteral(" Dr") : QStringLiteral(" Cr"));
    }

    void writeClosing(int row)
    {
        const double balance = std::abs(m_debit - m_credit);
        writePlain(row, m_cols.balance, balance, debitBalance() ? QStringLiteral("Dr") : QStringLiteral("Cr"));
    }

    void separator(int row)
    {
        for (int col = 0; col < m_sheet.rows.cols(); ++col)
            m_sheet.rows.setText(row, col, SeparatorText());
        m_sheet.separatorRows.append(row);
    }

    LedgerStatementSheet &m_sheet;
    const Columns m_cols;
    const int m_decimals;
    const QString m_mask;
    double m_debit = 0;  // D: the ledger's debits so far
    double m_credit = 0; // C
    // The voucher on the last row, while more of its lines may follow.
    bool m_open = false;
    std::tuple<qint64, QString, QString> m_key;
    double m_rowDebit = 0;
    double m_rowCredit = 0;
    QString m_narration;
};

} // namespace

LedgerStatementSheet LedgerStatementRows(db::Connection &connection, const LedgerStatementQuery &query)
{
    const bool plain = query.form == LedgerStatementForm::Plain;
    const Columns &columns = plain ? PlainColumns : CurrencyColumns;
    LedgerStatementSheet sheet{.rows = ui::GridRows(columns.count)};
    sheet.aliasName = connection
                          .scalar(QStringLiteral("SELECT LAliasName FROM tblLedger WHERE LID = ?"), {query.ledgerId})
                          .toString();
    SheetBuilder builder(sheet, columns);
    builder.header(sheet.aliasName, !plain);
    bool anything = false;
    if (query.ledgerId > 0) {
        const double opening = readOpening(connection, query).value_or(0);
        if (!shell::isZeroAmount(opening, vouchertypes::amountDecimals())) {
            builder.opening(query.from, opening);
            anything = true;
        }
    }
    {
        db::RowReader lines = LedgerStatementLines(connection, query);
        while (lines.next()) {
            builder.line(lines);
            anything = true;
        }
    }
    builder.finishLines();
    if (!plain && !anything) {
        // An empty currency statement leaves nothing, not even its heading.
        sheet.rows = ui::GridRows(columns.count);
        return sheet;
    }
    builder.totals(plain, plain ? readUncleared(connection, query) : std::nullopt);
    return sheet;
}

QList<std::pair<qint64, QString>> GroupLedgers(db::Connection &connection, const QList<qint64> &groupIds, bool byId)
{
    QList<std::pair<qint64, QString>> ledgers;
    if (groupIds.isEmpty())
        return ledgers;
    QVariantList params;
    for (const qint64 id : groupIds)
        params.append(id);
    db::RowReader rows = connection.reader(
        QStringLiteral("SELECT LID, LAliasName FROM tblLedger WHERE AccountGroupID IN (%1) ORDER BY LID")
            .arg(db::placeholders(groupIds.size())),
        params);
    while (rows.next())
        ledgers.append({rows.integer(0), rows.text(1)});
    if (!byId) {
        std::stable_sort(ledgers.begin(), ledgers.end(), [](const auto &a, const auto &b) {
            if (const int byName = a.second.compare(b.second, Qt::CaseInsensitive))
                return byName < 0;
            return a.second.compare(b.second) < 0;
        });
    }
    return ledgers;
}

} // namespace tavrin::reports
