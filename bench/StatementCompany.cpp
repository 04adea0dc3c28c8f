/*
 * Fills a companion database with a generated company (account groups, ledgers, cost centres, a
 * year of voucher lines and a store) and works out the figures the statements should show for it.
 * Everything follows from formulas over a running number, written twice: as SQL, so that the
 * server makes the rows in bulk, and as C++ functions such as postingOf and stockMoveOf, from
 * which the expected nets and stock values are summed. The two forms must be changed together;
 * checkLines and checkStock compare them after the fill and throw on a difference. company() runs
 * the whole in order, masters first, then lines, store, statistics and checks, and does so once in
 * a process.
 */
#include "StatementCompany.h"

#include "BenchDatabase.h"

#include "companydb/BaseRows.h"
#include "companydb/CompanySchema.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

#include <QElapsedTimer>

#include <cmath>
#include <iostream>

namespace tavrin::bench::statements {

namespace {

// The model's groups of the second level that some of the third level hang under, so the
// company's own groups mix with the model's.
constexpr qint64 ModelSecondLevel[] = {10, 11, 12, 13, 14};

// Written by company() once the fill is done and handed out by generationSeconds().
double seconds = 0;

[[noreturn]] void wrong(const QString &what)
{
    throw db::DbError(db::ErrorKind::Unknown, QStringLiteral("the statement company: ") + what);
}

// Refers to the schema's own definition, so callers that want to change it take a copy first.
const db::TableDef &companyTable(const char *name)
{
    const db::TableDef *table = companydb::findCompanyTable(QString::fromLatin1(name));
    if (!table)
        throw db::DbError(db::ErrorKind::MissingTable, QStringLiteral("the company schema has no %1").arg(name));
    return *table;
}

// --- the masters ---

void addGroups(db::Connection &cn)
{
    // The model's groups come first: the own groups hang under them and take their path and nature
    // from them.
    companydb::insertBaseAccountGroups(cn);
    // The capital group, as the schema upgrade seeds it on the model.
    db::insertRow(cn, QStringLiteral("tblAccountGroup"),
                  {{QStringLiteral("AccountGroupID"), 24},
                   {QStringLiteral("AccountGroup"), QStringLiteral("CAPITAL")},
                   {QStringLiteral("Nature"), QStringLiteral("CAPITAL")},
                   {QStringLiteral("ParentID"), 0},
                   {QStringLiteral("HID"), QStringLiteral(",0,")},
                   {QStringLiteral("SortOrder"), 24},
                   {QStringLiteral("MaintainBudget"), 0}});
    // Path and nature as the group window writes them: the parent's path with the parent's id
    // in front, the parent's nature.
    QHash<qint64, std::pair<QString, QString>> placed;
    // Read back after the capital group went in, so that it too can be a parent.
    const db::Recordset model = cn.query(QStringLiteral("SELECT AccountGroupID, HID, Nature FROM tblAccountGroup"));
    for (int r = 0; r < model.recordCount(); ++r)
        placed.insert(model.row(r).at(0).toLongLong(), {model.row(r).at(1).toString(), model.row(r).at(2).toString()});
    // Relies on ownGroups() listing parents before their children, since a group can be found as a
    // parent only after its own turn in this loop.
    for (const Group &group : ownGroups()) {
        if (!placed.contains(group.parentId))
            wrong(QStringLiteral("group %1 has no parent %2").arg(group.id).arg(group.parentId));
        // value() returns a copy, which the reference keeps alive to the end of the turn; the
        // insert into the same hash below therefore cannot pull the path away.
        const auto &[parentPath, nature] = placed.value(group.parentId);
        // The parent's path already begins with a comma, so only one is put before the id: under
        // group 24 with path ",0," a child gets ",24,0,".
        const QString path = QStringLiteral(",%1").arg(group.parentId) + parentPath;
        db::insertRow(cn, QStringLiteral("tblAccountGroup"),
                      {{QStringLiteral("AccountGroupID"), group.id},
                       {QStringLiteral("AccountGroup"), group.name},
                       {QStringLiteral("Nature"), nature},
                       {QStringLiteral("ParentID"), group.parentId},
                       {QStringLiteral("HID"), path},
                       {QStringLiteral("SortOrder"), group.sortOrder},
                       {QStringLiteral("MaintainBudget"), 0}});
        placed.insert(group.id, {path, nature});
    }
}

void addLedgers(db::Connection &cn)
{
    // The base ledgers stand beside the generated ones, which are numbered from FirstOwnLedger on.
    companydb::insertBaseLedgers(cn);
    for (qint64 id = FirstOwnLedger; id < FirstOwnLedger + OwnLedgers; ++id) {
        const qint64 group = ownLedgerGroup(id);
        // The opening balance below stays 0 because the openings are vouchers in tblVoucher; a
        // figure here as well would count them twice. The group's name is spelled as ownGroups()
        // spells it.
        const QString name = QStringLiteral("LEDGER %1").arg(id);
        db::insertRow(cn, QStringLiteral("tblLedger"),
                      {{QStringLiteral("LID"), id},
                       {QStringLiteral("LName"), name},
                       {QStringLiteral("LAliasName"), name},
                       {QStringLiteral("AccountGroupID"), group},
                       {QStringLiteral("GroupName"), QStringLiteral("GROUP %1").arg(group)},
                       {QStringLiteral("OpBalance"), 0.0},
                       {QStringLiteral("AreaID"), 1},
                       {QStringLiteral("CurrencyID"), 1},
                       {QStringLiteral("ACTIVESTATUS"), 1},
                       {QStringLiteral("blnBillWise"), 0}});
    }
}

void addCostCentres(db::Connection &cn)
{
    for (int id = 1; id <= CostCentres; ++id)
        db::insertRow(
            cn, QStringLiteral("tblCostCentre"),
            {{QStringLiteral("CCID"), id},
             {QStringLiteral("CCName"), id == 1 ? QStringLiteral("<main>") : QStringLiteral("CENTRE %1").arg(id)},
             {QStringLiteral("InCharge"), QStringLiteral("")},
             {QStringLiteral("Description1"), QStringLiteral("")},
             {QStringLiteral("Description2"), QStringLiteral("")},
             {QStringLiteral("Description3"), QStringLiteral("")}});
}

// Runs `insert` (an INSERT .. SELECT reading x) over x = 0 .. count - 1, made by the server.
void fromSeries(BenchDatabase &database, db::Connection &cn, qint64 count, const QString &insert)
{
    // The last x, counted in by both forms. count must be at least 1: for 0 the recursive form
    // would still make its first row, x = 0. The text of `insert` must end where a FROM can
    // follow, and have its own markers filled already.
    const QString last = QString::number(count - 1);
    if (database.onPostgres())
        cn.execute(QStringLiteral("%1 FROM generate_series(0, %2) AS g(x)").arg(insert, last));
    else
        cn.execute(QStringLiteral("WITH RECURSIVE g(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM g WHERE x < %2) "
                                  "%1 FROM g")
                       .arg(insert, last));
}

// --- the year's lines ---

// postingOf, written for the server: p the posting, s 0 for its debit row and 1 for the mirror.
QString slotLedger(const QString &slot)
{
    // The SQL of ledgerOfSlot. The slots run without a gap while the ledger ids do not: slot 99 is
    // ledger 100, slot 100 is ledger 201. The slot's text is pasted in three places, so an
    // expression is passed in brackets.
    return QStringLiteral("CASE WHEN %1 < 100 THEN %1 + 1 ELSE %1 + 101 END").arg(slot);
}

QString linesSelect(const db::Dialect &sql)
{
    // The first postings are the openings; this condition splits nearly every column below into an
    // opening form and a form for the year. Remainders are written with a space after the percent
    // sign, since arg() would take "%3" for a marker.
    const QString opening = QStringLiteral("p < %1").arg(OpeningPostings);
    const QString a = slotLedger(QStringLiteral("(3 + (p * 7) % 397)"));
    // The second ledger lies 1 to 396 slots after the first on a ring of 397, so the two cannot be
    // the same ledger. The leading 3 keeps slots 0 to 2 out of both.
    const QString b = slotLedger(QStringLiteral("(3 + ((p * 7) % 397 + 1 + p % 396) % 397)"));
    const QString own = slotLedger(QStringLiteral("p"));
    // The ledger debited. An opening with p divisible by 3 debits ledger 0, the opening
    // difference, and the others debit their own ledger; later postings debit cash when p is
    // divisible by 3 and the first ledger otherwise. The chained arg() calls fill the lowest
    // marker still open, so their order counts.
    const QString debited = QStringLiteral("CASE WHEN %1 THEN CASE WHEN p % 3 = 0 THEN 0 ELSE %2 END "
                                           "WHEN p % 3 = 0 THEN %3 ELSE %4 END")
                                .arg(opening, own)
                                .arg(CashLedger)
                                .arg(a);
    // The counterpart: cash is credited when p % 3 is 1, the first ledger when it is 0, the second
    // when it is 2.
    const QString credited = QStringLiteral("CASE WHEN %1 THEN CASE WHEN p % 3 = 0 THEN %2 ELSE 0 END "
                                            "WHEN p % 3 = 1 THEN %3 WHEN p % 3 = 0 THEN %4 ELSE %5 END")
                                 .arg(opening, own)
                                 .arg(CashLedger)
                                 .arg(a, b);
    // Multiples of 12.5 and of 0.25 are exact in binary, and so are their sums here. checkLines
    // leans on this when it compares totals without a tolerance; an amount such as 0.1 would break
    // it.
    const QString amount = QStringLiteral(
                               "CASE WHEN %1 THEN ((p * 53) % 800 + 1) * 12.5 ELSE ((p * 37) % 1000 + 1) * 0.25 END")
                               .arg(opening);
    // Most openings fall on the first day of the year; those with p % 40 = 5 come earlier, p = 45
    // by 10 + 45 = 55 days. They test that a statement counts openings dated before its period.
    const QString days = QStringLiteral(
                             "CASE WHEN %1 THEN CASE WHEN p % 40 = 5 THEN -(10 + p % 50) ELSE 0 END ELSE p % 365 END")
                             .arg(opening);
    const QString date = sql.addDays(QStringLiteral("'%1'").arg(YearStart.toString(Qt::ISODate)), days);
    // The fields stand in the order of the column list in fillLines. Both rows of a posting share
    // its ids; the mirror swaps the two ledgers and moves the amount from AmountD to AmountC. So a
    // ledger's net is the sum of AmountD - AmountC over the rows with it in DrLID, with no need to
    // look at CrLID.
    return QStringLiteral("SELECT p + 1, p + 1, '', CASE WHEN %1 THEN %2 ELSE 7 + p % 4 END, %3, "
                          "CASE WHEN s = 0 THEN %4 ELSE %5 END, CASE WHEN s = 0 THEN %5 ELSE %4 END, "
                          "CAST(p + 1 AS TEXT), CAST(p + 1 AS TEXT), "
                          "CASE WHEN s = 0 THEN %6 ELSE 0 END, CASE WHEN s = 0 THEN 0 ELSE %6 END, '', 0, 1, "
                          "CASE WHEN %1 THEN 0 WHEN p % 50 = 7 THEN 1 ELSE 0 END, "
                          "CASE WHEN %1 THEN 1 + p % %7 ELSE 1 + (p / 3) % %7 END, 1, 1, 0, 0, ''")
        .arg(opening)
        .arg(OpeningVchType)
        .arg(date, debited, credited, amount)
        .arg(CostCentres);
}

void fillLines(BenchDatabase &database, db::Connection &cn)
{
    // The indexes are made after the rows, as a restore makes them: far quicker than a million
    // inserts into seven indexes, and the same indexes in the end.
    db::TableDef bare = companyTable("tblVoucher");
    // Kept aside before the copy is stripped, as they are needed again after the insert.
    const QList<db::IndexDef> indexes = bare.indexes;
    bare.indexes.clear();
    db::createTableIfMissing(cn, bare);
    const QString columns = QStringLiteral(
        "(MainID, TrID, TrType, VchTypeID, TrDate, DrLID, CrLID, Particulars, Narration, AmountD, AmountC, "
        "UserNarration, SortOrder, SalesManID, Optional, CCID, currencyID, Conversion, Reconciled, StudentID, "
        "ChequeNo)");
    // x counts rows, two to a posting: x = 5 is the mirror row (s = 1) of posting 2. The inner
    // SELECT gives linesSelect the p and s it reads.
    const QString last = QString::number(Lines - 1);
    const QString select = linesSelect(cn.dialect());
    // Rows and indexes are committed together, so a failure between them does not leave a filled
    // table without its indexes.
    db::Transaction transaction(cn);
    if (database.onPostgres())
        cn.execute(QStringLiteral("INSERT INTO tblVoucher %1 %2 FROM (SELECT x / 2 AS p, x % 2 AS s FROM "
                                  "generate_series(0, %3) AS g(x)) AS n")
                       .arg(columns, select, last));
    else
        cn.execute(QStringLiteral("WITH RECURSIVE g(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM g WHERE x < %3) "
                                  "INSERT INTO tblVoucher %1 %2 FROM (SELECT x / 2 AS p, x % 2 AS s FROM g) AS n")
                       .arg(columns, select, last));
    for (const db::IndexDef &index : indexes)
        cn.execute(db::createIndexSql(bare.name, index, cn.engine()));
    transaction.commit();
}

// The server's rows against the formulas: the count, the two sides' totals, and every ledger's
// net (ledger 0's is the opening difference) for the year with the earlier openings, from its
// first day without them, and for one cost centre.
void checkLines(db::Connection &cn)
{
    // Summed over the formulas, and compared exactly with both columns: every posting appears once
    // as a debit and once as a credit, so the two sides have the same total.
    double total = 0;
    for (qint64 p = 0; p < Postings; ++p)
        total += postingOf(p).amount;
    const db::Recordset sums = cn.query(
        QStringLiteral("SELECT COUNT(*), SUM(AmountD), SUM(AmountC), MAX(MainID) FROM tblVoucher"));
    if (sums.row(0).at(0).toLongLong() != Lines || sums.row(0).at(1).toDouble() != total
        || sums.row(0).at(2).toDouble() != total || sums.row(0).at(3).toLongLong() != LastMainId)
        wrong(QStringLiteral("%1 lines of %2 and %3, expected %4 of %5")
                  .arg(sums.row(0).at(0).toLongLong())
                  .arg(sums.row(0).at(1).toDouble(), 0, 'f', 2)
                  .arg(sums.row(0).at(2).toDouble(), 0, 'f', 2)
                  .arg(Lines)
                  .arg(total, 0, 'f', 2));
    struct Case
    {
        QList<qint64> costCentres;
        bool earlierOpenings;
    };
    // The whole year with earlier openings, the year without them, and cost centre 7 alone.
    for (const Case &c : {Case{{}, true}, Case{{}, false}, Case{{7}, true}}) {
        const QHash<qint64, double> expected = expectedNets(YearStart, YearEnd, c.costCentres, c.earlierOpenings);
        // In the order of the placeholders: Optional, the last day, the first day; the voucher
        // type and the cost centre are appended as their conditions are.
        QVariantList params{0, YearEnd, YearStart};
        QString sql = QStringLiteral("SELECT DrLID, SUM(AmountD - AmountC) FROM tblVoucher WHERE Optional = ? "
                                     "AND TrDate <= ? AND (TrDate >= ?");
        // Stays inside the bracket opened above, so that an earlier opening passes the first-day
        // test but must still meet the last day and the Optional condition.
        if (c.earlierOpenings) {
            sql += QStringLiteral(" OR VchTypeID = ?");
            params.append(OpeningVchType);
        }
        sql += QStringLiteral(")");
        // The conditions are joined by AND, so a case may name one centre at most; two would match
        // no line.
        for (qint64 ccid : c.costCentres) {
            sql += QStringLiteral(" AND CCID = ?");
            params.append(ccid);
        }
        const db::Recordset nets = cn.query(sql + QStringLiteral(" GROUP BY DrLID"), params);
        // A ledger whose lines cancel out counts on both sides: GROUP BY returns it with 0, and
        // the hash keeps its entry.
        if (nets.recordCount() != expected.size())
            wrong(QStringLiteral("%1 ledgers with lines, expected %2").arg(nets.recordCount()).arg(expected.size()));
        for (int r = 0; r < nets.recordCount(); ++r) {
            const qint64 ledger = nets.row(r).at(0).toLongLong();
            // Compared in whole hundredths. The default of 1e12 makes a ledger the formulas do not
            // know fail, where a default of 0 would let it through if its net were 0.
            if (std::round(nets.row(r).at(1).toDouble() * 100) != std::round(expected.value(ledger, 1e12) * 100))
                wrong(QStringLiteral("ledger %1 nets %2, expected %3")
                          .arg(ledger)
                          .arg(nets.row(r).at(1).toDouble(), 0, 'f', 2)
                          .arg(expected.value(ledger), 0, 'f', 2));
        }
    }
}

// --- the store ---

// stockMoveOf() and the holdings' formulas, written for the server over x.
void fillStock(BenchDatabase &database, db::Connection &cn)
{
    const auto number = [](qint64 n) { return QString::number(n); };
    const QString moves = number(MovesPerHolding);
    const QString centres = number(CentresPerItem);
    // x runs through the movements holding by holding: the quotient names the holding, the
    // remainder k the movement within it.
    const QString holding = QStringLiteral("(x / %1)").arg(moves);
    const QString k = QStringLiteral("(x % %1)").arg(moves);
    const QString item = QStringLiteral("(%1 / %2 + 1)").arg(holding, centres);
    // The cost centres 1, 7 and 13.
    const QString ccid = QStringLiteral("(1 + (%1 % %2) * 6)").arg(holding, centres);
    // Movement 0 is the opening; after it k % 5 of 0 or 1 is a purchase and the rest are sales, so
    // k = 1 buys, 2 to 4 sell, 5 and 6 buy again.
    const QString inward = QStringLiteral("(%1 = 0 OR %1 % 5 < 2)").arg(k);
    const QString type = QStringLiteral("CASE WHEN %1 = 0 THEN %2 WHEN %1 % 5 < 2 THEN %3 ELSE %4 END")
                             .arg(k, number(OpeningVchType), number(PurchaseVchType), number(SalesVchType));
    // A week for every movement plus 0 to 6 days by holding: k = 3 of holding 9 falls 21 + 2 = 23
    // days into the year. Dates thus rise with k, which lets expectedStock take movements in order
    // of k as movements in order of date.
    const QString days = QStringLiteral("CASE WHEN %1 = 0 THEN 0 ELSE 7 * %1 + %2 % 7 END").arg(k, holding);
    const QString qtyIn =
        QStringLiteral("CASE WHEN %1 = 0 THEN 20 + x % 7 WHEN %1 % 5 < 2 THEN 10 + x % 7 ELSE 0 END").arg(k);
    const QString qtyOut = QStringLiteral("CASE WHEN %1 THEN 0 ELSE 3 + x % 4 END").arg(inward);
    const QString prate = QStringLiteral("CASE WHEN %1 THEN 5 + (x % 11) * 0.5 ELSE 0 END").arg(inward);
    // The holding's own purchase rate, the same as tblStock gets below; sales are valued at it in
    // PvalueOut, since their own Prate is 0.
    const QString stockPrate = QStringLiteral("(6 + %1 % 5)").arg(holding);
    // Its marker stays open here and is filled twice below, once for tblStock and once for the
    // history. Both must come to the same item number, or a holding's movements would not match
    // its stock row; item 12 gives 12BATCHCODE.
    const QString batch = QStringLiteral("CAST(%1 AS TEXT) || 'BATCHCODE'");
    const QString date = cn.dialect().addDays(QStringLiteral("'%1'").arg(YearStart.toString(Qt::ISODate)), days);

    // The history and its layers indexed after their rows, as the lines are.
    QList<std::pair<db::TableDef, QList<db::IndexDef>>> unindexed;
    for (const char *name : {"tblStockHistory", "tblItemRates"}) {
        db::TableDef bare = companyTable(name);
        // The pair copies the index list, so it has to be made before the next line clears it.
        unindexed.append({bare, bare.indexes});
        bare.indexes.clear();
        db::createTableIfMissing(cn, bare);
    }
    db::Transaction transaction(cn);
    // Numbers below 10 get a leading zero, so that the names sort as the numbers do: CATEGORY 09
    // before CATEGORY 10.
    fromSeries(database, cn, StockCategories,
               QStringLiteral("INSERT INTO tblCategories (CategoryID, Category, Remarks, ParentID, HID) "
                              "SELECT x + 1, CASE WHEN x < 9 THEN 'CATEGORY 0' ELSE 'CATEGORY ' END || "
                              "CAST(x + 1 AS TEXT), '', '0', ',0,'"));
    // categoryOf() and productTypeOf().
    fromSeries(
        database, cn, StockItems,
        QStringLiteral("INSERT INTO tblItemMaster (ItemID, ItemCode, ItemName, CategoryID, ProductTypeID, PRate, "
                       "Srate, MRP, ActiveStatus) SELECT x + 1, CAST(x + 1 AS TEXT), 'ITEM ' || CAST(x + 1 AS "
                       "TEXT), 1 + (x + 1) % %1, CASE WHEN (x + 1) % 100 = 0 THEN 4 + ((x + 1) / 100) % 2 "
                       "ELSE (x + 1) % 4 END, 6, 9, 11, 1")
            .arg(StockCategories));
    // stockRatesOf().
    fromSeries(database, cn, StockHoldings,
               QStringLiteral("INSERT INTO tblStock (StockId, ItemID, CCID, BatchCode, Prate, CRate, SRate, Mrp) "
                              "SELECT x + 1, x / %1 + 1, 1 + (x % %1) * 6, %2, 6 + x % 5, 6.5 + x % 5, 9 + x % 5, "
                              "11 + x % 5")
                   .arg(centres, batch.arg(QStringLiteral("x / %1 + 1").arg(centres))));
    // The value columns repeat the quantity expressions, times the movement's rate for goods in
    // and the holding's rate for goods out. For x = 0 that is 20 in at 5, a PvalueIN of 100 and a
    // PvalueOut of 0.
    fromSeries(database, cn, StockMovements,
               QStringLiteral("INSERT INTO tblStockHistory (StockHisId, ItemID, CCID, BatchCode, VchDate, VchTypeID, "
                              "RefId, QtyIN, QtyOut, Prate, PvalueIN, PvalueOut) SELECT x + 1, %1, %2, %3, %4, %5, "
                              "x + 1, %6, %7, %8, (%6) * (%8), (%7) * %9")
                   .arg(item, ccid, batch.arg(item), date, type, qtyIn, qtyOut, prate, stockPrate));
    // The layers the purchases and the openings made, untouched since: nothing used yet.
    cn.execute(QStringLiteral("INSERT INTO tblItemRates (CCID, Qty, RefID, VchTypeID, ItemID, Vchdate, QtyUsed, "
                              "QtyBalance, Prate, Crate, SRate, MRP, AvarageRate) SELECT CCID, QtyIN, RefId, "
                              "VchTypeID, ItemID, VchDate, 0, QtyIN, Prate, Prate + 0.25, 0, 0, 0 FROM "
                              "tblStockHistory WHERE QtyIN > 0 ORDER BY ID"));
    // Both types name themselves as their parent.
    for (const auto &[id, name] : {std::pair{SalesVchType, "Sales"}, std::pair{PurchaseVchType, "Purchase"}})
        db::insertRow(cn, QStringLiteral("tblVchType"),
                      {{QStringLiteral("VchTypeID"), id},
                       {QStringLiteral("VchType"), QString::fromLatin1(name)},
                       {QStringLiteral("ParentID"), id}});
    db::insertRow(cn, QStringLiteral("tblAppSettings"),
                  {{QStringLiteral("KeyName"), QStringLiteral("DATACHANGED")}, {QStringLiteral("ValueName"), 1}});
    // After all the rows, the layers' included, since those are selected from the history; still
    // inside the transaction.
    for (const auto &[table, indexes] : unindexed)
        for (const db::IndexDef &index : indexes)
            cn.execute(db::createIndexSql(table.name, index, cn.engine()));
    transaction.commit();
}

void checkStock(db::Connection &cn)
{
    double in = 0;
    double out = 0;
    double value = 0;
    qint64 inward = 0;
    // The same walk as the server's series, so a formula changed on one side alone shows up in
    // these sums.
    for (qint64 x = 0; x < StockMovements; ++x) {
        const StockMove move = stockMoveOf(x);
        in += move.qtyIn;
        out += move.qtyOut;
        // Goods out are taken at the holding's rate, as PvalueOut is; the movement's own rate is 0
        // for them.
        value += move.qtyIn * move.prate - move.qtyOut * stockRatesOf(move.holding).prate;
        inward += move.qtyIn > 0 ? 1 : 0;
    }
    const db::Recordset sums = cn.query(QStringLiteral(
        "SELECT COUNT(*), SUM(QtyIN), SUM(QtyOut), SUM(PvalueIN - PvalueOut), COUNT(DISTINCT ItemID) FROM "
        "tblStockHistory"));
    const db::Recordset layers = cn.query(QStringLiteral("SELECT COUNT(*), SUM(QtyBalance) FROM tblItemRates"));
    const db::Recordset held = cn.query(QStringLiteral("SELECT COUNT(*) FROM tblStock"));
    // The list 0 to 3 is the SQL side of countsInAccounts().
    const db::Recordset counted = cn.query(
        QStringLiteral("SELECT COUNT(*) FROM tblItemMaster WHERE ProductTypeID IN (0, 1, 2, 3)"));
    qint64 countedItems = 0;
    for (qint64 item = 1; item <= StockItems; ++item)
        countedItems += countsInAccounts(item) ? 1 : 0;
    // Quantities are whole numbers and compared exactly, values in hundredths. The layers must be
    // as many as the inward movements and hold their full quantity, as nothing is used up yet, and
    // every item must have moved at least once.
    if (sums.row(0).at(0).toLongLong() != StockMovements || sums.row(0).at(1).toDouble() != in
        || sums.row(0).at(2).toDouble() != out
        || std::round(sums.row(0).at(3).toDouble() * 100) != std::round(value * 100)
        || sums.row(0).at(4).toLongLong() != StockItems || layers.row(0).at(0).toLongLong() != inward
        || layers.row(0).at(1).toDouble() != in || held.row(0).at(0).toLongLong() != StockHoldings
        || counted.row(0).at(0).toLongLong() != countedItems)
        wrong(QStringLiteral("the store holds %1 movements of %2 in and %3 out and %4 layers, expected %5 of %6 "
                             "and %7 and %8")
                  .arg(sums.row(0).at(0).toLongLong())
                  .arg(sums.row(0).at(1).toDouble())
                  .arg(sums.row(0).at(2).toDouble())
                  .arg(layers.row(0).at(0).toLongLong())
                  .arg(StockMovements)
                  .arg(in)
                  .arg(out)
                  .arg(inward));
}

} // namespace

const QList<Group> &ownGroups()
{
    // Built on the first call and kept, so the reference returned stays valid and later calls cost
    // nothing.
    static const QList<Group> groups = [] {
        QList<Group> all;
        const auto add = [&](qint64 id, qint64 parent) {
            // Sort orders that differ from the ids, some alike, so siblings are ordered by them
            // and then by id.
            all.append({id, QStringLiteral("GROUP %1").arg(id), parent, int((id * 7) % 23)});
        };
        constexpr int primaries = int(std::size(PrimaryGroups));
        constexpr int modelSecond = int(std::size(ModelSecondLevel));
        // The groups right under the primary ones, dealt out to them in turn.
        for (int i = 0; i < GroupsPerLevel; ++i)
            add(FirstGroup + i, PrimaryGroups[i % primaries]);
        // Every fourth group hangs under one of the model's: i = 3 under 10, i = 7 under 11, and i
        // = 23 under 10 again, as (23 / 4) % 5 = 0. The others go under the own group with the
        // same i one level up.
        for (int i = 0; i < GroupsPerLevel; ++i)
            add(FirstGroup + GroupsPerLevel + i, i % 4 == 3 ? ModelSecondLevel[(i / 4) % modelSecond] : FirstGroup + i);
        // One child for each group of the level above. The levels are added from the top down,
        // which addGroups needs.
        for (int i = 0; i < GroupsPerLevel; ++i)
            add(FirstGroup + 2 * GroupsPerLevel + i, FirstGroup + GroupsPerLevel + i);
        return all;
    }();
    return groups;
}

qint64 ownLedgerGroup(qint64 ledgerId)
{
    // Deals the ledgers to the own groups in turn, beginning again at the first after OwnGroups of
    // them. Meant for ids from FirstOwnLedger on; a smaller id would give a negative remainder.
    return FirstGroup + (ledgerId - FirstOwnLedger) % OwnGroups;
}

// The C++ twin of linesSelect: any change to a formula here needs the same change there. It
// depends on p alone, so a posting can be worked out again at will, without a stored list.
Posting postingOf(qint64 p)
{
    Posting posting;
    if (p < OpeningPostings) {
        // An opening posting's number is also its ledger's slot, so these postings go through the
        // ledgers one by one.
        const qint64 ledger = ledgerOfSlot(int(p));
        const bool credit = p % 3 == 0;
        posting.vchTypeId = OpeningVchType;
        posting.date = p % 40 == 5 ? YearStart.addDays(-(10 + p % 50)) : YearStart;
        posting.drLid = credit ? OpeningDifferenceLedger : ledger;
        posting.crLid = credit ? ledger : OpeningDifferenceLedger;
        posting.amount = double((p * 53) % 800 + 1) * 12.5;
        posting.optional = false;
        posting.ccid = 1 + p % CostCentres;
        return posting;
    }
    const qint64 a = ledgerOfSlot(int(3 + (p * 7) % 397));
    // If the first ledger is at ring position 396 and p % 396 is 0, the sum is 397 and wraps to 0:
    // slots 399 and 3, still two different ledgers.
    const qint64 b = ledgerOfSlot(int(3 + ((p * 7) % 397 + 1 + p % 396) % 397));
    posting.vchTypeId = 7 + p % 4;
    posting.date = YearStart.addDays(p % 365);
    // Money in, money out, and a transfer between two ledgers without cash.
    switch (p % 3) {
    case 0:
        posting.drLid = CashLedger;
        posting.crLid = a;
        break;
    case 1:
        posting.drLid = a;
        posting.crLid = CashLedger;
        break;
    default:
        posting.drLid = a;
        posting.crLid = b;
        break;
    }
    posting.amount = double((p * 37) % 1000 + 1) * 0.25;
    posting.optional = p % 50 == 7;
    // Divided by 3 first, so three postings in a row, one of each kind above, share a centre: 9,
    // 10 and 11 all have p / 3 = 3. Kind and centre are thereby not tied to each other.
    posting.ccid = 1 + (p / 3) % CostCentres;
    return posting;
}

// Replays every posting, adding the amount to the debited ledger and taking it from the credited
// one, so the nets over all ledgers sum to 0. Both dates are counted in, optional postings are
// left out, and an empty list of cost centres means all of them.
QHash<qint64, double> expectedNets(const QDate &from, const QDate &to, const QList<qint64> &costCentres,
                                   bool earlierOpenings)
{
    QHash<qint64, double> nets;
    for (qint64 p = 0; p < Postings; ++p) {
        const Posting posting = postingOf(p);
        if (posting.optional || posting.date > to || (!costCentres.isEmpty() && !costCentres.contains(posting.ccid)))
            continue;
        // Before the first day only an opening can pass, and only when the caller asks for the
        // earlier ones.
        if (posting.date < from && !(earlierOpenings && posting.vchTypeId == OpeningVchType))
            continue;
        // A ledger met for the first time starts at 0 and keeps its entry even if its net returns
        // to 0; checkLines counts on that.
        nets[posting.drLid] += posting.amount;
        nets[posting.crLid] -= posting.amount;
    }
    return nets;
}

qint64 itemOfHolding(int holding)
{
    // Neighbouring holdings belong to one item, a holding per cost centre; fillStock writes the
    // same division in SQL.
    return holding / CentresPerItem + 1;
}

qint64 costCentreOfHolding(int holding)
{
    return StockCostCentres[holding % CentresPerItem];
}

StockRates stockRatesOf(int holding)
{
    // Repeats every five holdings: holding 7 has step 2 and so the rates 8, 8.5, 11 and 13.
    const double step = holding % 5;
    return {6 + step, 6.5 + step, 9 + step, 11 + step};
}

qint64 categoryOf(qint64 item)
{
    // Item numbers start at 1, so item 1 is in category 2, and category 1 gets the multiples of
    // StockCategories.
    return 1 + item % StockCategories;
}

int productTypeOf(qint64 item)
{
    // Every hundredth item has type 4 or 5 (item 100 gives 5, item 200 gives 4), the others 0 to 3
    // by their number.
    return item % 100 == 0 ? int(4 + (item / 100) % 2) : int(item % 4);
}

bool countsInAccounts(qint64 item)
{
    // Leaves out just the hundredth items, so a statement that forgets to filter by product type
    // gets a different figure.
    return productTypeOf(item) <= 3;
}

// The C++ twin of the history's INSERT in fillStock. The quantities and the rate go by x, the
// number over all holdings, while kind and date go by k, the place within one.
StockMove stockMoveOf(qint64 x)
{
    StockMove move;
    move.holding = int(x / MovesPerHolding);
    const int k = int(x % MovesPerHolding);
    const bool inward = k == 0 || k % 5 < 2;
    move.vchTypeId = k == 0 ? OpeningVchType : inward ? PurchaseVchType : SalesVchType;
    move.date = k == 0 ? YearStart : YearStart.addDays(7 * k + move.holding % 7);
    move.qtyIn = k == 0 ? double(20 + x % 7) : inward ? double(10 + x % 7) : 0;
    move.qtyOut = inward ? 0 : double(3 + x % 4);
    move.prate = inward ? 5 + double(x % 11) * 0.5 : 0;
    return move;
}

// What is left of each layer once the outwards have used them up, oldest first. With layers 10 and
// 5 and outwards 4, 3 and 6, the first layer draws in all 13 and is emptied, 3 carry over, and the
// second keeps 5 - 3 = 2. Both lists must be in order of date.
std::vector<double> firstInFirstOut(const std::vector<double> &layers, const std::vector<double> &outwards)
{
    std::vector<double> balances(layers.size(), 0);
    double running = 0;
    size_t next = 0;
    for (size_t l = 0; l < layers.size(); ++l) {
        while (next < outwards.size() && running < layers[l])
            running += outwards[next++];
        // What the layer could not cover carries over to the next one.
        if (running >= layers[l]) {
            running -= layers[l];
        } else {
            // Reached only when the outwards have run out, so the later layers stay whole.
            balances[l] = layers[l] - running;
            running = 0;
        }
    }
    while (next < outwards.size())
        running += outwards[next++];
    // More went out than came in: the last layer goes negative by the excess. Layer 5 with
    // outwards 3 and 4 ends at -2. Without layers the result is empty and the excess is not shown.
    if (!layers.empty() && running != 0)
        balances.back() = -running;
    return balances;
}

// Stock value by category, as quantity times rate for each counted holding. The two dates are
// apart on purpose: qtyDate limits the movements that make the quantity, with that day in or out
// by qtyInclusive, and rateDate, counted in, limits those that make the rate.
QHash<qint64, double> expectedStock(qint16 method, const QDate &rateDate, const QDate &qtyDate, bool qtyInclusive,
                                    const QList<qint64> &costCentres)
{
    QHash<qint64, double> byCategory;
    for (int h = 0; h < StockHoldings; ++h) {
        const qint64 item = itemOfHolding(h);
        if (!countsInAccounts(item) || (!costCentres.isEmpty() && !costCentres.contains(costCentreOfHolding(h))))
            continue;
        double qty = 0;
        std::vector<double> layers;
        std::vector<double> prates;
        std::vector<double> outwards;
        for (int k = 0; k < MovesPerHolding; ++k) {
            // Widened before the multiplication, so that the movement's number is worked out in 64
            // bits.
            const StockMove move = stockMoveOf(qint64(h) * MovesPerHolding + k);
            if (qtyInclusive ? move.date <= qtyDate : move.date < qtyDate)
                qty += move.qtyIn - move.qtyOut;
            if (move.date > rateDate)
                continue;
            if (move.qtyIn > 0) {
                layers.push_back(move.qtyIn);
                prates.push_back(move.prate);
            } else {
                outwards.push_back(move.qtyOut);
            }
        }
        // The rate for every method but 1, and for method 1 too when nothing is held or the layers
        // give a rate of 0.
        double rate = stockRatesOf(h).prate;
        if (method == 1) {
            const std::vector<double> balances = firstInFirstOut(layers, outwards);
            double value = 0;
            // The rate is the mean of the layers still held, weighted by what is left: 4 at 5 and
            // 12 at 6 give 92 / 16 = 5.75.
            double held = 0;
            for (size_t l = 0; l < layers.size(); ++l) {
                value += prates[l] * balances[l];
                held += balances[l];
            }
            if (held != 0 && value / held != 0)
                rate = value / held;
        }
        byCategory[categoryOf(item)] += qty * rate;
    }
    return byCategory;
}

db::Connection &company(BenchDatabase &database)
{
    db::Connection &cn = database.companion(QStringLiteral("Statements"));
    // Set after both checks have passed, so a company that failed them is not handed out as ready
    // by a later call.
    static bool filled = false;
    if (filled)
        return cn;
    QElapsedTimer timer;
    timer.start();
    // Just the tables filled row by row or without indexes put off; tblVoucher, tblStockHistory
    // and tblItemRates are made in their own fills.
    for (const char *name : {"tblAccountGroup", "tblLedger", "tblCostCentre", "tblCategories", "tblItemMaster",
                             "tblStock", "tblVchType", "tblSalesItem", "tblAppSettings"})
        db::createTableIfMissing(cn, companyTable(name));
    {
        db::Transaction transaction(cn);
        addGroups(cn);
        addLedgers(cn);
        addCostCentres(cn);
        transaction.commit();
    }
    fillLines(database, cn);
    const qint64 linesDone = timer.nsecsElapsed();
    fillStock(database, cn);
    const double store = double(timer.nsecsElapsed() - linesDone) / 1e9;
    // Fresh statistics, so that the plans fit the filled tables. It runs after the commits because
    // PostgreSQL refuses VACUUM inside a transaction.
    cn.execute(database.onPostgres() ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    seconds = double(timer.nsecsElapsed()) / 1e9;
    std::cerr << "tavrin_bench: the statement company was filled in " << seconds << " s (its store in " << store
              << " s)\n";
    // After the clock was read, so the checks do not count as filling time.
    checkLines(cn);
    checkStock(cn);
    filled = true;
    return cn;
}

double generationSeconds()
{
    // 0 until company() has filled the database in this process.
    return seconds;
}

} // namespace tavrin::bench::statements
