#include "BillWiseStatements.h"

#include "LedgerSums.h"
#include "frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/ExplorerLists.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/WaitCursor.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QDateEdit>
#include <QHash>
#include <QLocale>

#include <cmath>
#include <utility>

namespace tavrin::reports {

namespace {

constexpr qint64 CustomerGroup = 10;
constexpr qint64 SupplierGroup = 11;
// Ledgers of the model company that are no parties, though they sit in a party group.
const QVariantList ReservedLedgers{45, 46, 47, 48};

constexpr int SettlementColumns = 12;
constexpr int BillWiseColumns = 13;

// The columns of a reference row and of its settlement rows; a party row has the name in
// column 0, its balance in 2 and the balance's side in 3.
enum Column {
    ColDate = 0,
    ColVchNo = 1,
    ColRefNo = 2,
    ColAmount = 3,
    ColConnected = 4,
    ColSettlement = 5,
    ColBalance = 6,
    ColCostCentre = 7,
    ColStaff = 8,
};
constexpr int ColPartyName = 0;
constexpr int ColPartyBalance = 2;
constexpr int ColPartySide = 3;

const QStringList SettlementHeadings{QStringLiteral("VchDate"),         QStringLiteral("VchNo"),
                                     QStringLiteral("VchType"),         QStringLiteral("Amount"),
                                     QStringLiteral("ConnectedRefNos"), QStringLiteral("Settlement"),
                                     QStringLiteral("Balance")};
const QStringList BillWiseHeadings = SettlementHeadings
    + QStringList{QStringLiteral("Amount"), QStringLiteral("Paid"), QStringLiteral("Balance"), QString(),
                  QStringLiteral(" Settlement Details ...... ")};

const QColor HeadingColor(0xC0, 0xC0, 0xC0);
const QColor AgreeingColor(0, 255, 0);
const QColor DisagreeingColor(255, 0, 0);

// SQL text with its bound values, built piece by piece in the order the values appear.
struct Sql
{
    QString text;
    QVariantList params;

    Sql &add(const QString &piece, const QVariantList &values = {})
    {
        text += piece;
        params += values;
        return *this;
    }
};

// Which ledgers a view lists, as a condition on tblLedger L.
struct PartyScope
{
    qint64 group = CustomerGroup;
    bool billWiseOnly = false;
    qint64 ledgerId = 0;
    bool leaveOutReserved = false;
    qint64 areaId = 0;
};

// Which bill-wise rows count: up to a date (all dates when invalid), under the cost centres,
// of one staff member (all when 0).
struct RowScope
{
    QDate upTo;
    CostCentreFilter costCentres;
    qint64 staffId = 0;
};

void addPartyCondition(Sql &sql, const PartyScope &scope)
{
    // The group itself, or any group whose path runs through it.
    sql.add(QStringLiteral(" L.AccountGroupID IN (SELECT G.AccountGroupID FROM tblAccountGroup G "
                           "WHERE G.AccountGroupID = ? OR G.HID LIKE ?)"),
            {scope.group, QStringLiteral("%,%1,%").arg(scope.group)});
    if (scope.billWiseOnly)
        sql.add(QStringLiteral(" AND L.blnBillWise = ?"), {1});
    if (scope.ledgerId != 0)
        sql.add(QStringLiteral(" AND L.LID = ?"), {scope.ledgerId});
    else if (scope.leaveOutReserved)
        sql.add(QStringLiteral(" AND L.LID NOT IN (%1)").arg(db::placeholders(ReservedLedgers.size())),
                ReservedLedgers);
    if (scope.areaId > 0)
        sql.add(QStringLiteral(" AND L.AreaID = ?"), {scope.areaId});
}

void addCostCentres(Sql &sql, const CostCentreFilter &costCentres, const QString &column)
{
    QVariantList params;
    const QString condition = CostCentreCondition(costCentres, column, params);
    if (!condition.isEmpty())
        sql.add(QStringLiteral(" AND ") + condition, params);
}

void addRowScope(Sql &sql, const RowScope &scope, const QString &alias)
{
    if (scope.upTo.isValid())
        sql.add(QStringLiteral(" AND %1.VchDate <= ?").arg(alias), {scope.upTo});
    addCostCentres(sql, scope.costCentres, alias + QStringLiteral(".CCID"));
    if (scope.staffId != 0)
        sql.add(QStringLiteral(" AND %1.StaffID = ?").arg(alias), {scope.staffId});
}

// The reference rows of the listed parties, as a condition on tblBillWiseSettlement R: the
// rows a voucher wrote for a reference it raised itself.
void addReferenceCondition(Sql &sql, const PartyScope &parties, const RowScope &rows)
{
    sql.add(QStringLiteral(" R.WindowRefID = R.RefID AND R.WindowVchTypeID = R.VchTypeID"));
    addRowScope(sql, rows, QStringLiteral("R"));
    sql.add(QStringLiteral(" AND R.PartyID IN (SELECT L.LID FROM tblLedger L WHERE"));
    addPartyCondition(sql, parties);
    sql.add(QStringLiteral(")"));
}

double amountOf(const QVariant &value, int decimals)
{
    return shell::roundAmount(value.toDouble(), decimals);
}

struct Party
{
    qint64 id = 0;
    QString name;
    double balance = 0;
};

// The listed parties, by name, each with its ledger balance as on the date under the same cost
// centres: a party is listed when it has lines of its own (optional ones left out) of any date.
// The balance is what GetLedgerBalance gives, read for every party at once.
QList<Party> readParties(db::Connection &connection, const PartyScope &scope, const CostCentreFilter &costCentres,
                         const QDate &balanceDate, int decimals)
{
    Sql sql;
    sql.add(QStringLiteral("SELECT L.LID, L.LAliasName, SUM(CASE WHEN V.TrDate <= ? THEN V.AmountD - V.AmountC END) "
                           "FROM tblLedger L INNER JOIN tblVoucher V ON V.DrLID = L.LID WHERE V.Optional = ? AND"),
            {balanceDate, 0});
    addPartyCondition(sql, scope);
    addCostCentres(sql, costCentres, QStringLiteral("V.CCID"));
    sql.add(QStringLiteral(" GROUP BY L.LID, L.LAliasName ORDER BY L.LAliasName, L.LID"));

    QList<Party> parties;
    db::RowReader rows = connection.reader(sql.text, sql.params);
    while (rows.next())
        parties.append({rows.integer(0), rows.text(1), amountOf(rows.value(2), decimals)});
    return parties;
}

struct Reference
{
    qint64 ccid = 0;
    qint64 staffId = 0;
    QString refNo;
    QVariant vchNo;
    QDate vchDate;
    double amount = 0;
};

// The references of the listed parties by party, each party's in date order. The settlement
// view keeps a reference per cost centre and staff member; the undated view does not.
QHash<qint64, QList<Reference>> readReferences(db::Connection &connection, const PartyScope &parties,
                                               const RowScope &scope, bool byCentreAndStaff, int decimals)
{
    const QString apart = byCentreAndStaff ? QStringLiteral(", R.CCID, R.StaffID") : QString();
    Sql sql;
    sql.add(QStringLiteral("SELECT R.PartyID, R.RefNoBatch, R.VchNo, R.VchDate, SUM(R.Debit - R.Credit)%1 "
                           "FROM tblBillWiseSettlement R WHERE")
                .arg(apart));
    addReferenceCondition(sql, parties, scope);
    // Past the date and the voucher, the other keys only make the order the same on both
    // engines.
    sql.add(QStringLiteral(" GROUP BY R.PartyID, R.VchNo, R.VchDate, R.WindowRefID, R.WindowVchTypeID, R.RefNoBatch%1 "
                           "ORDER BY R.PartyID, R.VchDate, R.WindowVchTypeID, R.WindowRefID, R.RefNoBatch, R.VchNo%1")
                .arg(apart));

    QHash<qint64, QList<Reference>> references;
    db::RowReader rows = connection.reader(sql.text, sql.params);
    while (rows.next()) {
        Reference reference;
        reference.refNo = rows.text(1);
        reference.vchNo = rows.isNull(2) ? QVariant() : QVariant(rows.text(2));
        reference.vchDate = rows.date(3);
        reference.amount = amountOf(rows.value(4), decimals);
        if (byCentreAndStaff) {
            reference.ccid = rows.integer(5);
            reference.staffId = rows.integer(6);
        }
        references[rows.integer(0)].append(reference);
    }
    return references;
}

struct Settlement
{
    QString refNo;
    double amount = 0;
    QString vchNo;
    QString trType;
    // The first row the voucher named by the settlement wrote, when it wrote any.
    bool connected = false;
    QString connectedRef;
};

// How the database compares a settlement's reference with the reference listed: letter case
// and trailing blanks left out.
QString matchKey(const QString &refNo)
{
    qsizetype end = refNo.size();
    while (end > 0 && refNo.at(end - 1) == u' ')
        --end;
    return refNo.left(end).toLower();
}

// The settlement rows of every reference listed, in the order they were written, by reference.
// A settlement's connected reference is the first row (by BillWiseSID, so that "first" is the
// same on both engines) written by the voucher the settlement names, read up to the same date.
QHash<QString, QList<Settlement>> readSettlements(db::Connection &connection, const PartyScope &parties,
                                                  const RowScope &scope, int decimals)
{
    const db::Dialect &dialect = connection.dialect();
    Sql sql;
    sql.add(QStringLiteral("SELECT S.RefNoBatch, S.Debit - S.Credit, S.VchNo, S.TrType, C.BillWiseSID, C.RefNoBatch "
                           "FROM tblBillWiseSettlement S LEFT JOIN tblBillWiseSettlement C ON C.BillWiseSID = "
                           "(SELECT MIN(F.BillWiseSID) FROM tblBillWiseSettlement F "
                           "WHERE F.WindowVchTypeID = S.VchTypeID AND F.WindowRefID = S.RefID"));
    if (scope.upTo.isValid())
        sql.add(QStringLiteral(" AND F.VchDate <= ?"), {scope.upTo});
    sql.add(QStringLiteral(") WHERE S.WindowVchTypeID <> S.VchTypeID"));
    addRowScope(sql, scope, QStringLiteral("S"));
    sql.add(QStringLiteral(" AND %1 IN (SELECT %2 FROM tblBillWiseSettlement R WHERE")
                .arg(dialect.caseless(QStringLiteral("RTRIM(S.RefNoBatch)")),
                     dialect.caseless(QStringLiteral("TRIM(R.RefNoBatch)"))));
    addReferenceCondition(sql, parties, scope);
    sql.add(QStringLiteral(") ORDER BY S.BillWiseSID"));

    QHash<QString, QList<Settlement>> settlements;
    db::RowReader rows = connection.reader(sql.text, sql.params);
    while (rows.next()) {
        Settlement settlement;
        settlement.refNo = rows.text(0);
        settlement.amount = amountOf(rows.value(1), decimals);
        settlement.vchNo = rows.text(2);
        settlement.trType = rows.text(3);
        settlement.connected = !rows.isNull(4);
        settlement.connectedRef = rows.text(5);
        settlements[matchKey(settlement.refNo)].append(settlement);
    }
    return settlements;
}

// How a view writes its figures: in the amount format, or as plain numbers.
struct Figures
{
    QString mask;
    int decimals = 2;

    QString plain(double value) const
    {
        if (shell::isZeroAmount(value, decimals))
            return QStringLiteral("0");
        QString text = QString::number(shell::roundAmount(value, decimals), 'f', decimals);
        if (text.contains(u'.')) {
            while (text.endsWith(u'0'))
                text.chop(1);
            if (text.endsWith(u'.'))
                text.chop(1);
        }
        return text;
    }

    void write(ui::GridRows &rows, int row, int col, double value, bool formatted) const
    {
        rows.setText(row, col, formatted ? shell::formatWithMask(value, mask) : plain(value));
        rows.setValue(row, col, shell::roundAmount(value, decimals));
    }
};

// What differs between the two views when they list a party's references.
struct ReferenceLayout
{
    bool formattedFigures = true;
    bool rowData = true;
    bool centreAndStaff = true;
    bool keepsPending = true;
};

// A party's references with their settlement rows; returns the sum of their balances. In the
// settlement view the references with a balance go into the statement's pending list.
double addReferences(BillWiseStatement &statement, qint64 partyId, const QList<Reference> &references,
                     const QHash<QString, QList<Settlement>> &settlements, const Figures &figures,
                     const ReferenceLayout &layout)
{
    ui::GridRows &rows = statement.rows;
    double partyTotal = 0;
    for (const Reference &reference : references) {
        const int refRow = rows.append();
        if (layout.rowData)
            rows.setRowData(refRow, partyId);
        rows.setText(refRow, ColDate, shell::DateText(reference.vchDate));
        rows.setText(refRow, ColVchNo, reference.vchNo.isNull() ? QStringLiteral("0") : reference.vchNo.toString());
        rows.setText(refRow, ColRefNo, reference.refNo);
        figures.write(rows, refRow, ColAmount, reference.amount, true);
        rows.setText(refRow, ColConnected, reference.refNo);
        if (layout.centreAndStaff) {
            rows.setText(refRow, ColCostCentre, QString::number(reference.ccid));
            rows.setText(refRow, ColStaff, QString::number(reference.staffId));
        }

        const QString listed = shell::TrimBlanks(reference.refNo);
        double settled = 0;
        for (const Settlement &settlement : settlements.value(matchKey(listed))) {
            const int row = rows.append();
            if (layout.rowData)
                rows.setRowData(row, partyId);
            // A settlement whose reference equals this one only as the database compares texts
            // (another letter case, trailing blanks) is listed but not followed to its
            // connected voucher, and counts nothing: which reference it settles is not
            // settled, and it is left so.
            if (settlement.refNo != listed || !settlement.connected)
                continue;
            rows.setText(row, ColConnected,
                         settlement.connectedRef != listed
                             ? settlement.connectedRef
                             : settlement.vchNo + QStringLiteral(" - ") + settlement.trType);
            figures.write(rows, row, ColSettlement, settlement.amount, layout.formattedFigures);
            settled += settlement.amount;
        }

        // Whatever the settlements' sign, they bring the reference towards zero.
        const double balance = shell::roundAmount(shell::compareAmount(reference.amount, 0, figures.decimals) > 0
                                                      ? reference.amount - std::abs(settled)
                                                      : reference.amount + std::abs(settled),
                                                  figures.decimals);
        figures.write(rows, refRow, ColBalance, balance, layout.formattedFigures);
        partyTotal += balance;

        if (layout.keepsPending && !shell::isZeroAmount(balance, figures.decimals)) {
            const bool debit = shell::compareAmount(balance, 0, figures.decimals) > 0;
            statement.pending.append({.partyId = partyId,
                                      .refNo = reference.refNo,
                                      .vchDate = reference.vchDate,
                                      .amountD = debit ? balance : 0.0,
                                      .amountC = debit ? 0.0 : -balance,
                                      .staffId = reference.staffId,
                                      .ccid = reference.ccid});
        }
    }
    return shell::roundAmount(partyTotal, figures.decimals);
}

int appendTexts(ui::GridRows &rows, const QStringList &texts)
{
    const int row = rows.append();
    for (int col = 0; col < texts.size(); ++col)
        rows.setText(row, col, texts.at(col));
    return row;
}

Figures companyFigures()
{
    return {vouchertypes::companyAmountMask(), vouchertypes::amountDecimals()};
}

// A view's grid: no heading texts, its columns, one fixed row and one empty row.
void resetGrid(ui::FlexGrid &grid, int cols)
{
    grid.setCols(cols);
    grid.setRows(2);
    grid.setFixedRows(1);
    grid.clear();
}

void alignColumns(ui::FlexGrid &grid, const QList<int> &cols, Qt::Alignment alignment)
{
    for (int col : cols)
        grid.setColAlignment(col, alignment);
}

// The statement's rows into the grid below its fixed row, the headings grey and each party's
// total green or red where the view colours them.
void drawStatement(ui::FlexGrid &grid, BillWiseStatement &statement, bool coloured)
{
    QList<int> headingRows;
    for (int row : std::as_const(statement.headingRows))
        headingRows.append(row + 1);
    grid.setRowsFrom(1, std::exchange(statement.rows, ui::GridRows(grid.cols())));
    if (!coloured)
        return;
    QList<int> cols;
    for (int col = 0; col < grid.cols(); ++col)
        cols.append(col);
    grid.setCellsBackColor(headingRows, cols, HeadingColor);
    for (int row : std::as_const(headingRows))
        for (int col : std::as_const(cols))
            grid.setCellForeColor(row, col, Qt::black);
    for (const BillWiseStatement::Total &total : std::as_const(statement.totals))
        grid.setCellBackColor(total.row + 1, ColBalance, total.agrees ? AgreeingColor : DisagreeingColor);
}

void makeWorkTable(db::Connection &connection)
{
    const db::Engine engine = connection.engine();
    const QStringList columns{
        db::columnSql({QStringLiteral("ID"), db::ColumnType::Id, false, true}, engine),
        db::columnSql({QStringLiteral("PartyID"), db::ColumnType::Id}, engine),
        db::columnSql({QStringLiteral("RefNo"), db::ColumnType::Text}, engine),
        db::columnSql({QStringLiteral("VchDate"), db::ColumnType::Date}, engine),
        db::columnSql({QStringLiteral("AmountD"), db::ColumnType::Real}, engine),
        db::columnSql({QStringLiteral("AmountC"), db::ColumnType::Real}, engine),
        db::columnSql({QStringLiteral("StaffID"), db::ColumnType::Id}, engine),
        db::columnSql({QStringLiteral("CCID"), db::ColumnType::Id}, engine),
    };
    // A temporary table of this connection: a second workstation's call makes and empties its
    // own. An unqualified name finds it before any lasting table of that name on both engines,
    // so the readers' queries need not name it otherwise.
    connection.execute(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (%2)")
                           .arg(BillWiseWorkTable, columns.join(QStringLiteral(", "))));
}

void emptyWorkTable(db::Connection &connection)
{
    connection.execute(QStringLiteral("DELETE FROM ") + connection.dialect().temporaryTable(BillWiseWorkTable));
}

} // namespace

bool BillWiseStatement::agrees() const
{
    for (const Total &total : totals)
        if (!total.agrees)
            return false;
    return true;
}

BillWiseStatement ReadBillWiseSettlement(db::Connection &connection, const BillWiseRequest &request)
{
    const Figures figures = companyFigures();
    const PartyScope parties{.group = request.supplier ? SupplierGroup : CustomerGroup,
                             .billWiseOnly = true,
                             .ledgerId = request.ledgerId,
                             .leaveOutReserved = true,
                             .areaId = request.areaId};
    const RowScope scope{.upTo = request.asOn, .costCentres = request.costCentres, .staffId = request.salesManId};
    const QList<Party> partyList = readParties(connection, parties, request.costCentres, request.asOn,
                                               figures.decimals);
    const QHash<qint64, QList<Reference>> references = readReferences(connection, parties, scope, true,
                                                                      figures.decimals);
    const QHash<QString, QList<Settlement>> settlements = readSettlements(connection, parties, scope, figures.decimals);

    BillWiseStatement statement;
    statement.rows = ui::GridRows(SettlementColumns);
    ui::GridRows &rows = statement.rows;
    rows.append();
    for (const Party &party : partyList) {
        const int partyRow = rows.append();
        rows.setRowData(partyRow, party.id);
        rows.setText(partyRow, ColPartyName, party.name);
        figures.write(rows, partyRow, ColPartyBalance, party.balance, true);
        rows.setText(partyRow, ColPartySide,
                     shell::formatWithMask(std::abs(party.balance), QStringLiteral("#0.00"))
                         + (shell::compareAmount(party.balance, 0, figures.decimals) > 0 ? QStringLiteral(" Dr")
                                                                                         : QStringLiteral(" Cr")));
        statement.headingRows.append(appendTexts(rows, SettlementHeadings));

        const double total = addReferences(statement, party.id, references.value(party.id), settlements, figures, {});
        const int totalRow = rows.append();
        figures.write(rows, totalRow, ColBalance, total, true);
        rows.setBold(totalRow, ColBalance, true);
        rows.setUnderline(totalRow, ColBalance, true);
        statement.totals.append({totalRow, shell::compareAmount(party.balance, total, figures.decimals) == 0});
        rows.append();
    }
    return statement;
}

BillWiseStatement ReadBillWise(db::Connection &connection, qint64 ledgerId, const CostCentreFilter &costCentres,
                               const QDate &balanceDate)
{
    const Figures figures = companyFigures();
    const PartyScope parties{.group = CustomerGroup, .ledgerId = ledgerId};
    const RowScope scope;
    const QList<Party> partyList = readParties(connection, parties, costCentres, balanceDate, figures.decimals);
    const QHash<qint64, QList<Reference>> references = readReferences(connection, parties, scope, false,
                                                                      figures.decimals);
    const QHash<QString, QList<Settlement>> settlements = readSettlements(connection, parties, scope, figures.decimals);

    BillWiseStatement statement;
    statement.rows = ui::GridRows(BillWiseColumns);
    ui::GridRows &rows = statement.rows;
    rows.append();
    const ReferenceLayout layout{
        .formattedFigures = false, .rowData = false, .centreAndStaff = false, .keepsPending = false};
    for (const Party &party : partyList) {
        const int partyRow = rows.append();
        rows.setText(partyRow, ColPartyName, party.name);
        figures.write(rows, partyRow, ColPartyBalance, party.balance, false);
        statement.headingRows.append(appendTexts(rows, BillWiseHeadings));
        const double total = addReferences(statement, party.id, references.value(party.id), settlements, figures,
                                           layout);
        figures.write(rows, rows.append(), ColBalance, total, false);
        rows.append();
    }
    return statement;
}

void ClearBillWiseWorkTable(db::Connection &connection)
{
    makeWorkTable(connection);
    emptyWorkTable(connection);
}

void SavePendingReferences(db::Connection &connection, const QList<PendingReference> &pending)
{
    db::Transaction transaction(connection);
    makeWorkTable(connection);
    emptyWorkTable(connection);
    const QString insert = QStringLiteral("INSERT INTO %1 (PartyID, RefNo, VchDate, AmountD, AmountC, StaffID, CCID) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?)")
                               .arg(connection.dialect().temporaryTable(BillWiseWorkTable));
    for (const PendingReference &reference : pending)
        connection.execute(insert,
                           {reference.partyId, reference.refNo, reference.vchDate, reference.amountD, reference.amountC,
                            reference.staffId, reference.ccid});
    transaction.commit();
}

BillWiseStatement RunBillWiseSettlement(db::Connection &connection, const BillWiseRequest &request)
{
    // Emptied first, so that a call that fails leaves no rows of an earlier one behind.
    ClearBillWiseWorkTable(connection);
    BillWiseStatement statement = ReadBillWiseSettlement(connection, request);
    if (request.saveToDatabase)
        SavePendingReferences(connection, statement.pending);
    return statement;
}

void ShowBillWiseSettlement(frmAccDisplay &window, const BillWiseRequest &request)
{
    // The selector's cost-centre condition once came as SQL text, rewritten in the caller's own
    // variable to follow another condition. The cost centres are data now: the caller's filter
    // stays as it gave it, and every read here binds it.
    window.DisplayType = BillWiseDisplayType;
    BillWiseStatement statement;
    {
        const shell::WaitCursor busy;
        window.setWindowTitle(QStringLiteral("BIllWise Settlement  :") + request.displayString
                              + QStringLiteral("  as on   ")
                              + QLocale::c().toString(request.asOn, QStringLiteral("dd/MMM/yyyy")));
        window.dtpFrom->setEnabled(false);
        ui::FlexGrid &grid = *window.msgDetails;
        resetGrid(grid, SettlementColumns);
        window.MangeColumnWidth(true, {0.20, 0.10, 0.10, 0.12, 0.10, 0.10, 0.10, 0, 0, 0, 0, 0});
        alignColumns(grid, {0, 1, 2, 4, 11}, Qt::AlignLeft | Qt::AlignVCenter);
        alignColumns(grid, {3, 5, 6, 7, 8, 9}, Qt::AlignRight | Qt::AlignBottom);
        statement = RunBillWiseSettlement(shell::CompanyConnection(), request);
        drawStatement(grid, statement, true);
    }
    if (!statement.agrees())
        ui::MsgBox(BillWiseMismatchText);
}

void ShowBillWise(frmAccDisplay &window, qint64 ledgerId)
{
    // The caller shows the window (in the main window's area) once the rows are in.
    window.DisplayType = BillWiseDisplayType;
    const shell::WaitCursor busy;
    window.dtpFrom->setEnabled(false);
    ui::FlexGrid &grid = *window.msgDetails;
    resetGrid(grid, BillWiseColumns);
    window.MangeColumnWidth(true, {0.20, 0.10, 0.10, 0.12, 0.10, 0.10, 0.10, 0.10, 0, 0, 0, 0});
    alignColumns(grid, {0, 1, 2, 4, 5, 11}, Qt::AlignLeft | Qt::AlignVCenter);
    alignColumns(grid, {6}, Qt::AlignHCenter | Qt::AlignVCenter);
    alignColumns(grid, {3, 7, 8, 9}, Qt::AlignRight | Qt::AlignVCenter);
    BillWiseStatement statement = ReadBillWise(shell::CompanyConnection(), ledgerId, window.costCentreFilter(),
                                               shell::globalSettings().WorkingDate);
    drawStatement(grid, statement, false);
}

} // namespace tavrin::reports
