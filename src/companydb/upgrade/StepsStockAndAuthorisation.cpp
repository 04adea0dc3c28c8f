// Steps 355 to 431: the payslip layout, staff attendance and salary statement tables, the view
// of documents waiting for authorisation and the authorisation columns of those documents,
// excise and cess columns, supplier, rate and profile columns of stock, sales and purchases,
// the job-card columns of voucher types, loyalty cards, the currency NONE, import mappings, and
// the tax columns that items no longer carry.

#include "UpgradeStep.h"

#include "companydb/CompanySchema.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"

namespace tavrin::companydb::upgrade {

namespace {

// Staff attendance of the payroll; student attendance is tblAttendance, a different table.
const QString StaffAttendance = QStringLiteral("tblStaffAttendance");
const QString AuthorisationView = QStringLiteral("VWWaitingforAuthorisation");

// Several columns of one table, added in this order.
Action addColumns(const QString &table, const QStringList &columns)
{
    std::vector<Action> actions;
    for (const QString &column : columns)
        actions.push_back(addColumn(table, column));
    return steps(actions);
}

// One column added to several tables, in this order.
Action addToEach(const QStringList &tables, const QString &column)
{
    std::vector<Action> actions;
    for (const QString &table : tables)
        actions.push_back(addColumn(table, column));
    return steps(actions);
}

// A required text column added to a table that may already hold rows. The old server refused
// such a column on a table with rows, so the upgrade could never finish there; the rows that
// exist take the empty text instead.
Action addRequiredColumn(const QString &table, const QString &column)
{
    return [=](Context &context) {
        if (!context.company.hasTable(table))
            return;
        db::ColumnDef def = companyColumn(table, column);
        if (def.notNull && def.defaultValue.isNull() && !def.defaultNow)
            def.defaultValue = QStringLiteral("");
        db::addColumnIfMissing(context.company, table, def);
    };
}

// Columns nothing reads any more. A column is dropped only while no row holds a value in it,
// so what users once typed there is kept rather than thrown away with the column.
Action dropUnusedColumn(const QString &table, const QString &column)
{
    return [=](Context &context) {
        db::Connection &cn = context.company;
        if (!cn.hasColumn(table, column))
            return;
        const QString t = cn.checkedTable(table);
        const QString c = cn.checkedColumn(table, column);
        if (!cn.query(QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NOT NULL").arg(t, c) + cn.dialect().limit(1))
                 .isEmpty())
            return;
        cn.execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(t, c));
    };
}

// A row number kept by the server, given to the rows that exist in the order they were written.
Action addServerNumbering(const QString &table, const QString &column)
{
    return [=](Context &context) {
        db::Connection &cn = context.company;
        if (!cn.hasTable(table) || cn.hasColumn(table, column))
            return;
        const db::ColumnDef &def = companyColumn(table, column);
        const db::TableDef *description = findCompanyTable(table);
        if (def.identity && description)
            db::addIdentityColumn(cn, *description, def);
        else
            db::addColumnIfMissing(cn, table, def);
    };
}

// One kind of document that can wait for authorisation, as the view reads it.
struct WaitingDocuments
{
    QString table;
    QString id;
    QString number;
    QString date;
    QString party;      // empty: the document has no party
    QStringList amount; // summed
    bool savedByUser;   // the document keeps the user who saved it
};

const QList<WaitingDocuments> &waitingDocuments()
{
    static const QList<WaitingDocuments> documents{
        {QStringLiteral("tblPurchase"),
         QStringLiteral("InvID"),
         QStringLiteral("InvNo"),
         QStringLiteral("InvDate"),
         QStringLiteral("Party"),
         {QStringLiteral("BillAmt")},
         true},
        {QStringLiteral("tblStockJournal"),
         QStringLiteral("InvID"),
         QStringLiteral("InvNo"),
         QStringLiteral("InvDate"),
         QStringLiteral("Party"),
         {QStringLiteral("BillAmt")},
         true},
        {QStringLiteral("tblSales"),
         QStringLiteral("InvID"),
         QStringLiteral("InvNo"),
         QStringLiteral("InvDate"),
         QStringLiteral("Party"),
         {QStringLiteral("BillAmt")},
         true},
        {QStringLiteral("tblNotes"),
         QStringLiteral("VchId"),
         QStringLiteral("VchNo"),
         QStringLiteral("Vchdate"),
         QStringLiteral("narration"),
         {QStringLiteral("amount")},
         true},
        {QStringLiteral("tblService"),
         QStringLiteral("VchId"),
         QStringLiteral("VchNo"),
         QStringLiteral("Vchdate"),
         QStringLiteral("Party"),
         {QStringLiteral("NETAMOUNT")},
         true},
        // Staff advances: the row's own number stands for the document's id and number.
        {StaffAttendance,
         QStringLiteral("ID"),
         QStringLiteral("ID"),
         QStringLiteral("TrDate"),
         QString(),
         {QStringLiteral("SalaryAdvance"), QStringLiteral("IncentiveAdvance"), QStringLiteral("AllowanceAdvance")},
         false},
    };
    return documents;
}

// Every table and column the view reads.
Needs authorisationViewNeeds()
{
    Needs needs{{QStringLiteral("tblVchType"),
                 {QStringLiteral("VchTypeID"), QStringLiteral("ParentID"), QStringLiteral("VchType")}},
                {QStringLiteral("tblUserMaster"), {QStringLiteral("UserID"), QStringLiteral("UserName")}}};
    for (const WaitingDocuments &d : waitingDocuments()) {
        QStringList columns{QStringLiteral("CCID"),
                            QStringLiteral("VchTypeID"),
                            QStringLiteral("BlnWaitForAuthorisation"),
                            d.id,
                            d.number,
                            d.date};
        columns += d.amount;
        if (!d.party.isEmpty())
            columns.append(d.party);
        if (d.savedByUser)
            columns.append(QStringLiteral("UserID"));
        needs.append({d.table, columns});
    }
    return needs;
}

// The documents of every kind still waiting for authorisation. A view takes no bound values:
// its only constants are the program's own. Accounts vouchers and services number their
// documents with text and the others with numbers, so the numbers meet as text.
QString waitingForAuthorisationView(const db::Dialect &)
{
    QStringList selections;
    for (const WaitingDocuments &d : waitingDocuments()) {
        QStringList amount;
        for (const QString &column : d.amount)
            amount.append(QStringLiteral("d.") + column);
        QString sql =
            QStringLiteral("SELECT d.CCID AS CCID, t.ParentID AS ParentID, d.%1 AS InvID, t.VchTypeID AS VchTypeID, "
                           "CAST(d.%2 AS TEXT) AS InvNo, d.%3 AS InvDate, t.VchType AS VchType, %4 AS Party, "
                           "%5 AS BillAmt, %6 AS UserName FROM %7 d JOIN tblVchType t ON t.VchTypeID = d.VchTypeID")
                .arg(d.id, d.number, d.date, d.party.isEmpty() ? QStringLiteral("''") : QStringLiteral("d.") + d.party,
                     amount.join(QStringLiteral(" + ")),
                     d.savedByUser ? QStringLiteral("u.UserName") : QStringLiteral("'<NONE>'"), d.table);
        // An outer join: a document saved by a user who has since been deleted still waits
        // for someone to authorise it, and must not drop out of sight.
        if (d.savedByUser)
            sql += QStringLiteral(" LEFT JOIN tblUserMaster u ON u.UserID = d.UserID");
        selections.append(sql + QStringLiteral(" WHERE d.BlnWaitForAuthorisation = 1"));
    }
    return selections.join(QStringLiteral(" UNION "));
}

// The view reads the authorisation flag that the step after it adds. Where the documents lack
// it yet, the view is made as soon as they have it, so a single run leaves the view in place.
Action authorisationView()
{
    return [](Context &context) {
        if (present(context.company, authorisationViewNeeds()))
            createView(AuthorisationView, waitingForAuthorisationView)(context);
    };
}

Action authorisationViewIfMissing()
{
    return [](Context &context) {
        if (!context.company.hasTable(AuthorisationView))
            createView(AuthorisationView, waitingForAuthorisationView)(context);
    };
}

const QStringList &exciseColumns()
{
    static const QStringList columns{QStringLiteral("ExciseDutyPer"), QStringLiteral("EDCessPer"),
                                     QStringLiteral("EDCessPer2"),    QStringLiteral("PExciseDutyPer"),
                                     QStringLiteral("PEDCessPer"),    QStringLiteral("PEDCessPer2")};
    return columns;
}

// A tax class without its last excise rate gets all six rates at 0; one that has it keeps the
// others as they are.
Action zeroExciseRates()
{
    QStringList assignments;
    QVariantList zeros;
    for (const QString &column : exciseColumns()) {
        assignments.append(column + QStringLiteral(" = ?"));
        zeros.append(0.0);
    }
    return dataWhere({{QStringLiteral("tblTaxClass"), exciseColumns()}},
                     QStringLiteral("UPDATE tblTaxClass SET %1 WHERE PEDCessPer2 IS NULL").arg(assignments.join(u", ")),
                     zeros);
}

QStringList modelDescriptions()
{
    QStringList columns;
    for (int i = 1; i <= 16; ++i)
        columns.append(QStringLiteral("ModelDescription%1").arg(i));
    return columns;
}

// Opening rate layers of no quantity and no document: they hold no stock and nothing refers
// to them.
Action deleteEmptyOpeningLayers()
{
    return dataWhere({{QStringLiteral("tblItemRates"),
                       {QStringLiteral("Qty"), QStringLiteral("RefID"), QStringLiteral("VchTypeID")}}},
                     QStringLiteral("DELETE FROM tblItemRates WHERE Qty = ? AND RefID = ? AND VchTypeID = ?"),
                     {0, 0, 1005});
}

// A rate layer without a cost centre takes the one of the stock movement it was opened by.
Action layerCostCentres()
{
    return [](Context &context) {
        const Needs needs{
            {QStringLiteral("tblItemRates"),
             {QStringLiteral("CCID"), QStringLiteral("VchTypeID"), QStringLiteral("RefID"), QStringLiteral("ItemID")}},
            {QStringLiteral("tblStockHistory"),
             {QStringLiteral("CCID"), QStringLiteral("VchTypeID"), QStringLiteral("RefId"), QStringLiteral("ItemID")}}};
        dataWhere(needs,
                  QStringLiteral("UPDATE tblItemRates SET CCID = (SELECT h.CCID FROM tblStockHistory h "
                                 "WHERE h.VchTypeID = tblItemRates.VchTypeID AND h.RefId = tblItemRates.RefID "
                                 "AND h.ItemID = tblItemRates.ItemID%1) WHERE CCID IS NULL")
                      .arg(context.company.dialect().limit(1)))(context);
    };
}

} // namespace

std::vector<Step> stepsStockAndAuthorisation()
{
    const QString vchType = QStringLiteral("tblVchType");
    const QString taxClass = QStringLiteral("tblTaxClass");
    const QString sales = QStringLiteral("tblSales");
    const QString purchase = QStringLiteral("tblPurchase");
    const QString stock = QStringLiteral("tblStock");
    const QString stockHistory = QStringLiteral("tblStockHistory");
    const QString itemRates = QStringLiteral("tblItemRates");
    const QString itemMaster = QStringLiteral("tblItemMaster");
    const QString service = QStringLiteral("tblService");
    const QString jobCard = QStringLiteral("tblJobCard");
    const QString notes = QStringLiteral("tblNotes");
    const QString stockJournal = QStringLiteral("tblStockJournal");
    const QString salaryStatement = QStringLiteral("tblSalaryStatement");
    const QString employee = QStringLiteral("tblEmployee");
    const QString ledger = QStringLiteral("tblLedger");
    const QString cardLedger = QStringLiteral("tblCCardLedger");
    const QStringList lineExcise{QStringLiteral("EDPer"), QStringLiteral("EDCessPer"), QStringLiteral("EDCessPer2"),
                                 QStringLiteral("EDAmt"), QStringLiteral("EDCessAmt"), QStringLiteral("EDCessAmt2")};
    const QStringList billExcise{QStringLiteral("AssValue"), QStringLiteral("EDAmtTot"), QStringLiteral("EDCessAmtTot"),
                                 QStringLiteral("EDCessAmtTot2")};
    const QStringList authorisedDocuments{jobCard,
                                          notes,
                                          QStringLiteral("tblOrder"),
                                          QStringLiteral("tblOrderItem"),
                                          purchase,
                                          sales,
                                          service,
                                          QStringLiteral("tblServiceDetail"),
                                          stockJournal};
    return {
        {355, createTable(QStringLiteral("tblPaySlipPrint"))},
        {356, changeColumn(vchType, QStringLiteral("RoundOffBlock"))},
        {357, changeColumn(service, QStringLiteral("Narration"))},
        {358, addColumns(taxClass, exciseColumns())},
        {359, zeroExciseRates()},
        {360, addColumns(QStringLiteral("tblSalesItem"), lineExcise)},
        {361, addColumns(sales, billExcise)},
        {362, addColumns(QStringLiteral("tblPurchaseItem"), lineExcise)},
        {363, addColumns(purchase, billExcise)},
        {364, addColumn(stock, QStringLiteral("SupplierID"))},
        {365, addColumn(itemRates, QStringLiteral("CCID"))},
        {366, addColumn(stock, QStringLiteral("VRate"))},
        {367, addColumn(stockHistory, QStringLiteral("SHSupplierID"))},
        {368, dropUnusedColumn(stockHistory, QStringLiteral("PTRValueIN"))},
        {369, dropUnusedColumn(stockHistory, QStringLiteral("PTRValueOut"))},
        {370, addColumn(sales, QStringLiteral("CreditCardDetails"))},
        {371, addColumn(sales, QStringLiteral("CashPaid"))},
        {372, addColumn(sales, QStringLiteral("CardPaid"))},
        {373, createTable(StaffAttendance)},
        {374, createTable(salaryStatement)},
        {375, dropView(AuthorisationView)},
        {376, authorisationView()},
        {377,
         steps({addToEach(authorisedDocuments + QStringList{salaryStatement, StaffAttendance},
                          QStringLiteral("blnWaitforAuthorisation")),
                authorisationViewIfMissing()})},
        {378, addToEach(authorisedDocuments, QStringLiteral("UserIDAuth"))},
        {379, addColumn(salaryStatement, QStringLiteral("UserID"))},
        {380, addColumn(StaffAttendance, QStringLiteral("UserID"))},
        {381, addColumn(QStringLiteral("tblPrintScheme"), QStringLiteral("CharWidthSerialNo"), 43)},
        {382, addColumns(QStringLiteral("tblServiceSchedule"), modelDescriptions())},
        {383, addColumn(vchType, QStringLiteral("JobCardType"))},
        {384, addColumn(vchType, QStringLiteral("JObCardStatus"))},
        {385, addColumn(vchType, QStringLiteral("FuelStatus"))},
        {386, addColumn(vchType, QStringLiteral("LCustomerPoint"))},
        {387, addColumn(vchType, QStringLiteral("gridColor"))},
        {388, addRequiredColumn(QStringLiteral("tblImageData"), QStringLiteral("SourceWindow"))},
        {389, addColumn(employee, QStringLiteral("Active"))},
        {390, addColumn(employee, QStringLiteral("SortOrder"))},
        {391, setWhereNull(employee, QStringLiteral("Active"), 1)},
        {392, setWhereNull(employee, QStringLiteral("SortOrder"), 1)},
        {393, addColumn(ledger, QStringLiteral("CustomerCardID"), 0)},
        {394, createTable(QStringLiteral("tblCustomerCard"))},
        {395, createTable(cardLedger)},
        {396, addColumn(cardLedger, QStringLiteral("CustomerID"))},
        {397, addColumn(cardLedger, QStringLiteral("InvDate"))},
        {398, addColumn(cardLedger, QStringLiteral("VchTypeID"))},
        {399,
         insertIfMissing(QStringLiteral("tblCurrency"),
                         {{QStringLiteral("CurrencyID"), 0},
                          {QStringLiteral("FormalName"), QStringLiteral("NONE")},
                          {QStringLiteral("MajorSymbol"), QStringLiteral("NONE")},
                          {QStringLiteral("MinirSymbol"), QStringLiteral("NONE")},
                          {QStringLiteral("Conversion"), 1.0},
                          {QStringLiteral("Description"), EmptyText},
                          {QStringLiteral("CurrencySymbol"), EmptyText},
                          {QStringLiteral("blnMillion"), 0}},
                         {QStringLiteral("CurrencyID"), QStringLiteral("FormalName")})},
        {400, createTable(QStringLiteral("tblTransformSetting"))},
        {401, deleteEmptyOpeningLayers()},
        {402, layerCostCentres()},
        {403, addColumn(notes, QStringLiteral("TDSLID"))},
        {404, addColumn(notes, QStringLiteral("TDSPer"))},
        {405, addColumn(notes, QStringLiteral("TDSAmount"))},
        {406, addColumn(service, QStringLiteral("regNo"))},
        {407, addColumn(sales, QStringLiteral("profileID"))},
        {408, addColumn(sales, QStringLiteral("RegNo"))},
        {409, addColumn(sales, QStringLiteral("CustomerCardID"))},
        {410, addColumn(sales, QStringLiteral("PointsSettled"))},
        {411, addColumn(QStringLiteral("tblStockJournalDetail"), QStringLiteral("SupplierID"))},
        {412, addColumn(stockJournal, QStringLiteral("profileID"))},
        {413, addColumn(stockJournal, QStringLiteral("RegNo"))},
        {414, addColumn(purchase, QStringLiteral("profileID"))},
        {415, addColumn(purchase, QStringLiteral("RegNo"))},
        {416, addColumn(sales, QStringLiteral("RefNo"))},
        {417, addColumn(ledger, QStringLiteral("TDSPer"))},
        {418, addColumn(vchType, QStringLiteral("StaffIDS"))},
        {419, addColumn(vchType, QStringLiteral("ActiCFasCostLedger"))},
        {420, addColumn(vchType, QStringLiteral("ExtraAccountsGroupIDS"))},
        {421, changeColumn(service, QStringLiteral("PartyAddress"))},
        {422, changeColumn(jobCard, QStringLiteral("PartyAddress"))},
        {423, changeColumn(jobCard, QStringLiteral("Party"))},
        {424, changeColumn(jobCard, QStringLiteral("description"))},
        {425, changeColumn(jobCard, QStringLiteral("ContactNo"))},
        {426, changeColumn(QStringLiteral("tblJobCardDetail"), QStringLiteral("remarks"))},
        {427, changeColumn(jobCard, QStringLiteral("JobCardNo"))},
        // Items take their tax from their tax class now.
        {428, dropUnusedColumn(itemMaster, QStringLiteral("GSTPER"))},
        {429, addServerNumbering(stockHistory, QStringLiteral("ID"))},
        {430, setWhereNull(stock, QStringLiteral("SupplierID"), 101)},
        {431,
         steps({dropUnusedColumn(itemMaster, QStringLiteral("CSTPER")),
                dropUnusedColumn(itemMaster, QStringLiteral("RateInclusive")),
                dropUnusedColumn(itemMaster, QStringLiteral("PSTPer")),
                dropUnusedColumn(itemMaster, QStringLiteral("RateInclusivePurchase")),
                dropUnusedColumn(itemMaster, QStringLiteral("blnCessOnTax"))})},
    };
}

} // namespace tavrin::companydb::upgrade
