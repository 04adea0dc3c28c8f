// Steps 60 to 162: cost centres and voucher kinds of existing documents, reconciliation and
// currency columns of the voucher lines, the account-group hierarchy, print-scheme texts,
// wider certificate texts, the shifted-students and fee-transfer tables, and the area,
// currency, course-category, cost-centre and tax-class masters with their first rows.

#include "UpgradeStep.h"

#include "companydb/CompanySchema.h"

#include "platform/db/Connection.h"
#include "platform/db/Schema.h"

namespace tavrin::companydb::upgrade {

namespace {

bool hasColumns(db::Connection &cn, const QString &table, const QStringList &columns)
{
    return present(cn, {{table, columns}});
}

// Adds the column, then sets it where it is NULL or 0.
Action addColumnNullOrZero(const QString &table, const QString &column, const Value &value)
{
    return steps({addColumn(table, column), setWhereNullOrZero(table, column, value)});
}

// One stored value replaced by another, wherever it appears.
Action replaceValue(const QString &table, const QString &column, const QVariant &from, const QVariant &to)
{
    return [=](Context &context) {
        db::Connection &cn = context.company;
        if (!hasColumns(cn, table, {column}))
            return;
        const QString c = cn.checkedColumn(table, column);
        cn.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(cn.checkedTable(table), c),
                   {typedValue(table, column, to), typedValue(table, column, from)});
    };
}

struct Kind
{
    const char *name;
    int vchTypeId;
};

// Older documents name their voucher kind in text and carry no id: the id of that kind is
// written where the row still has none.
Action kindByName(const QString &table, const QString &nameColumn, const Kind &kind)
{
    return [=](Context &context) {
        db::Connection &cn = context.company;
        if (!hasColumns(cn, table, {QStringLiteral("VchtypeID"), nameColumn}))
            return;
        cn.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 IS NULL AND %3 = ?")
                       .arg(cn.checkedTable(table), cn.checkedColumn(table, QStringLiteral("VchtypeID")),
                            cn.checkedColumn(table, nameColumn)),
                   {kind.vchTypeId, QString::fromLatin1(kind.name)});
    };
}

// Voucher lines keep their kind word in TrType; a voucher table of older data may still
// carry it as Vchtype. Both are read, each only for lines that have no voucher type yet.
Action voucherLineKinds()
{
    static const QList<Kind> kinds{{"Opening", 1005}, {"Receipt", 7},      {"Payment", 8},      {"Journal", 10},
                                   {"Contra", 9},     {"FeesReceipt", 24}, {"FeeTransfer", 50}, {"FeesRefund", 51}};
    std::vector<Action> actions;
    for (const char *column : {"Vchtype", "TrType"}) {
        for (const Kind &kind : kinds)
            actions.push_back(kindByName(QStringLiteral("tblVoucher"), QString::fromLatin1(column), kind));
    }
    return steps(actions);
}

// The voucher-type id of rows that carry only the type's name. Names of voucher types are
// unique; the lowest id is taken all the same, so a duplicate could never stop the fill.
Action vchTypeIdFromName(const QString &table)
{
    return [table](Context &context) {
        db::Connection &cn = context.company;
        if (!hasColumns(cn, table, {QStringLiteral("VchtypeID"), QStringLiteral("Vchtype")})
            || !hasColumns(cn, QStringLiteral("tblVchType"), {QStringLiteral("VchTypeID"), QStringLiteral("VchType")}))
            return;
        const QString t = cn.checkedTable(table);
        cn.execute(QStringLiteral("UPDATE %1 SET VchtypeID = (SELECT MIN(v.VchTypeID) FROM tblVchType v "
                                  "WHERE v.VchType = %1.Vchtype) WHERE VchtypeID IS NULL "
                                  "AND EXISTS (SELECT 1 FROM tblVchType v WHERE v.VchType = %1.Vchtype)")
                       .arg(t));
    };
}

// The semester of the student's latest membership of the row's class: the membership with
// the latest start (one without a start counts as the earliest). Rows of no real student
// (StudentID 0 or less) keep NULL.
Action latestMembershipSemester(const QString &table)
{
    return [table](Context &context) {
        db::Connection &cn = context.company;
        if (!hasColumns(cn, table,
                        {QStringLiteral("SemesterID"), QStringLiteral("ClassID"), QStringLiteral("StudentID")})
            || !hasColumns(cn, QStringLiteral("tblClassStudents"),
                           {QStringLiteral("SemesterID"), QStringLiteral("ClassID"), QStringLiteral("StudentID"),
                            QStringLiteral("SemStartDate")}))
            return;
        cn.execute(
            QStringLiteral("UPDATE %1 SET SemesterID = (SELECT m.SemesterID FROM tblClassStudents m "
                           "WHERE m.ClassID = %1.ClassID AND m.StudentID = %1.StudentID "
                           "ORDER BY CASE WHEN m.SemStartDate IS NULL THEN 1 ELSE 0 END, m.SemStartDate DESC, "
                           "m.SemesterID DESC%2) "
                           "WHERE SemesterID IS NULL AND StudentID > 0 AND EXISTS (SELECT 1 FROM tblClassStudents m "
                           "WHERE m.ClassID = %1.ClassID AND m.StudentID = %1.StudentID)")
                .arg(cn.checkedTable(table), cn.dialect().limit(1)));
    };
}

// Receipt lines written before the due's class was kept: their receipt is made out for one
// class, the class the line's due belongs to, so class-wise fee reports find the old lines.
Action receiptLineClasses()
{
    return [](Context &context) {
        db::Connection &cn = context.company;
        if (!hasColumns(cn, QStringLiteral("tblFeesReceiptDetails"),
                        {QStringLiteral("FJClassID"), QStringLiteral("VchID")})
            || !hasColumns(cn, QStringLiteral("tblFeesReceipt"), {QStringLiteral("ClassID"), QStringLiteral("VchID")}))
            return;
        cn.execute(
            QStringLiteral("UPDATE tblFeesReceiptDetails SET FJClassID = (SELECT MIN(r.ClassID) FROM tblFeesReceipt r "
                           "WHERE r.VchID = tblFeesReceiptDetails.VchID) WHERE FJClassID IS NULL "
                           "AND EXISTS (SELECT 1 FROM tblFeesReceipt r WHERE r.VchID = tblFeesReceiptDetails.VchID)"));
    };
}

struct TaxClass
{
    int id;
    const char *name;
    double gst;
    double cst;
    double pst;
    double pcst;
};

// The tax classes every company starts with, in the order they are inserted. All are
// rate-inclusive on sales, exclusive on purchases, with cess on tax and no excise.
Action taxClasses()
{
    static const QList<TaxClass> classes{
        {4, "VAT 4%", 4, 2, 4, 2},
        {2, "VAT 12.5%", 12.5, 2, 12.5, 2},
        {3, "VAT 1%", 1, 2, 1, 2},
        {1, "EXEMPTED", 0, 0, 0, 0},
    };
    std::vector<Action> actions;
    for (const TaxClass &c : classes) {
        actions.push_back(insertIfMissing(QStringLiteral("tblTaxClass"),
                                          {{QStringLiteral("TaxClassID"), c.id},
                                           {QStringLiteral("TaxName"), QString::fromUtf8(c.name)},
                                           {QStringLiteral("GSTPER"), c.gst},
                                           {QStringLiteral("CSTPER"), c.cst},
                                           {QStringLiteral("RateInclusive"), 1},
                                           {QStringLiteral("PSTPer"), c.pst},
                                           {QStringLiteral("RateInclusivePurchase"), 0},
                                           {QStringLiteral("blnCessOnTax"), 1},
                                           {QStringLiteral("PCSTPER"), c.pcst},
                                           {QStringLiteral("ExciseDutyPer"), 0},
                                           {QStringLiteral("EDCessPer"), 0},
                                           {QStringLiteral("EDCessPer2"), 0},
                                           {QStringLiteral("PExciseDutyPer"), 0},
                                           {QStringLiteral("PEDCessPer"), 0},
                                           {QStringLiteral("PEDCessPer2"), 0}},
                                          {QStringLiteral("TaxClassID"), QStringLiteral("TaxName")}));
    }
    return steps(actions);
}

// A key column the server numbers, added to a table that may already hold rows; the rows
// there get the numbers 1, 2, ... in their stored order.
Action addNumberedColumn(const QString &table, const QString &column)
{
    return [=](Context &context) {
        db::Connection &cn = context.company;
        if (!cn.hasTable(table) || cn.hasColumn(table, column))
            return;
        const db::ColumnDef &def = companyColumn(table, column);
        if (def.identity) {
            const db::TableDef *description = findCompanyTable(table);
            if (!description)
                return;
            // The table takes its described form, with every column and index it held beyond it.
            for (const db::ColumnDef &c : description->columns) {
                if (!c.identity)
                    db::addColumnIfMissing(cn, table, c);
            }
            db::addIdentityColumn(cn, *description, def);
            return;
        }
        // Described as a plain number that new rows take as the highest plus one.
        db::addColumnIfMissing(cn, table, def);
        db::numberRowsInStoredOrder(cn, table, column);
    };
}

} // namespace

std::vector<Step> stepsCostCentresAndMasters()
{
    const QString voucher = QStringLiteral("tblVoucher");
    const QString receipt = QStringLiteral("tblFeesReceipt");
    const QString receiptLine = QStringLiteral("tblFeesReceiptDetails");
    const QString stockHistory = QStringLiteral("tblStockHistory");
    const QString stock = QStringLiteral("tblStock");
    const QString group = QStringLiteral("tblAccountGroup");
    const QString certificate = QStringLiteral("tblTC");
    const QString scheme = QStringLiteral("tblPrintScheme");
    const QString ledger = QStringLiteral("tblLedger");
    const QString paper = QStringLiteral("tblQuestionPaper");
    const QString attendance = QStringLiteral("tblAttendance");
    const QString notes = QStringLiteral("tblNotes");
    const QString promotion = QStringLiteral("tblPromotion");
    const QString markList = QStringLiteral("tblMarkList");
    const QString examTemplate = QStringLiteral("tblExamTemplate");
    const QString document = QStringLiteral("tblDocumentHistory");
    const QString classMaster = QStringLiteral("tblClassMaster");
    const QString sms = QStringLiteral("tblSendSMS");
    const QString workingDays = QStringLiteral("tblWorkingDays");
    const QString extraFees = QStringLiteral("tblExtraFees");
    const QString busJoining = QStringLiteral("tblBusJoining");
    const QString feesJoining = QStringLiteral("tblFeesJoining");
    const QString fees = QStringLiteral("tblFees");
    const QString employee = QStringLiteral("tblEmployee");
    const QString ccid = QStringLiteral("CCID");
    const QString vchtypeId = QStringLiteral("VchtypeID");
    const QString vchtype = QStringLiteral("Vchtype");

    return {
        {60, addColumn(voucher, QStringLiteral("Reconciled"), 0)},
        {61, addColumn(receipt, QStringLiteral("CCIDs"), EmptyText)},
        {62, addColumn(receiptLine, QStringLiteral("CCIDs"), EmptyText)},
        {63, addColumn(stockHistory, QStringLiteral("CCid"), 1)},
        {64, addColumn(stock, QStringLiteral("CCid"), 1)},
        // Older movements get the id of the type they name, as the stock rows below do:
        // every stock report picks movements by that id.
        {65, steps({addColumn(stockHistory, vchtypeId), vchTypeIdFromName(stockHistory)})},
        {66, steps({addColumn(stock, vchtypeId), vchTypeIdFromName(stock)})},
        {67, addColumn(voucher, QStringLiteral("currencyid"), 0)},
        {68, addColumn(voucher, QStringLiteral("conversion"), 1)},
        {69, addColumn(group, QStringLiteral("SortOrder"))},
        // The parent is a number; the column is added with that type at once.
        {70, addColumn(group, QStringLiteral("ParentID"))},
        {71, changeColumn(group, QStringLiteral("ParentID"))},
        {72, addColumn(group, QStringLiteral("HID"))},
        {73, setWhereNull(group, QStringLiteral("ParentID"), 0)},
        {74, setWhereNull(group, QStringLiteral("HID"), "0")},
        {75, replaceValue(group, QStringLiteral("HID"), QStringLiteral("0"), QStringLiteral(",0,"))},
        {76, addColumn(QStringLiteral("tblSales"), vchtypeId, 1)},
        {77, changeColumn(certificate, QStringLiteral("Certificate"))},
        {78, changeColumn(certificate, QStringLiteral("Template"))},
        {79, changeColumn(QStringLiteral("tblTemplate"), QStringLiteral("TemplateValue"))},
        {80,
         steps({addColumn(QStringLiteral("tblOpening"), QStringLiteral("SemesterID")),
                latestMembershipSemester(QStringLiteral("tblOpening"))})},
        {81, createTable(QStringLiteral("tblShiftedStudents"))},
        {82, createTable(QStringLiteral("tblFeeTransfer"))},
        {83, addColumn(scheme, QStringLiteral("BlnShowSerialNo"))},
        {84, addColumn(scheme, QStringLiteral("BlnShowDescription"))},
        {85, addColumn(scheme, QStringLiteral("SettingsStr"))},
        {86, addColumn(scheme, QStringLiteral("SettingsStr1"))},
        {87, addColumn(scheme, QStringLiteral("SettingsStr2"))},
        {88, setWhereNull(scheme, QStringLiteral("BlnShowSerialNo"), 0)},
        {89, setWhereNull(scheme, QStringLiteral("BlnShowDescription"), 0)},
        {90, setWhereNull(scheme, QStringLiteral("SettingsStr"), EmptyText)},
        {91, setWhereNull(scheme, QStringLiteral("SettingsStr1"), EmptyText)},
        {92, setWhereNull(scheme, QStringLiteral("SettingsStr2"), EmptyText)},
        {93, addColumn(ledger, QStringLiteral("MobileNo"), EmptyText)},
        // Papers saved before these columns stay without them: nothing tells which of their
        // lines made one paper.
        {94, addColumn(paper, QStringLiteral("VchNo"))},
        {95, addColumn(paper, QStringLiteral("VchDate"))},
        {96, addColumn(paper, QStringLiteral("VchID"))},
        {97, addColumn(attendance, QStringLiteral("VchNo"), Value::of(QStringLiteral("ID")))},
        {98, setWhereNull(ledger, QStringLiteral("AreaID"), 1)},
        {99, setWhereNullOrZero(ledger, QStringLiteral("AreaID"), 1)},
        {100, addColumn(notes, ccid, 1)},
        {101, addColumn(promotion, ccid, 1)},
        {102, addColumn(markList, ccid, 1)},
        {103, addColumn(examTemplate, ccid, 1)},
        {104, addColumnNullOrZero(document, ccid, 1)},
        {105, addColumnNullOrZero(classMaster, ccid, 1)},
        {106, addColumnNullOrZero(sms, ccid, 1)},
        {107, addColumnNullOrZero(paper, ccid, 1)},
        {108, addColumnNullOrZero(workingDays, ccid, 1)},
        // Certificates take cost centre 30, unlike every other document here.
        {109, addColumnNullOrZero(certificate, ccid, 30)},
        {110, addColumnNullOrZero(attendance, ccid, 1)},
        {111, addColumnNullOrZero(extraFees, ccid, 1)},
        {112, addColumnNullOrZero(busJoining, ccid, 1)},
        {113, addColumnNullOrZero(feesJoining, ccid, 1)},
        {114, addColumnNullOrZero(receiptLine, ccid, 1)},
        {115, addColumn(notes, vchtypeId)},
        {116, kindByName(notes, vchtype, {"Receipt", 7})},
        {117, kindByName(notes, vchtype, {"Payment", 8})},
        {118, kindByName(notes, vchtype, {"Contra", 9})},
        {119, kindByName(notes, vchtype, {"Journal", 10})},
        {120, addColumn(promotion, vchtypeId, 35)},
        {121, addColumn(markList, vchtypeId, 34)},
        {122, addColumn(examTemplate, vchtypeId, 33)},
        {123, addColumn(document, vchtypeId)},
        {124, kindByName(document, vchtype, {"DocumentReceipt", 37})},
        {125, kindByName(document, vchtype, {"DocumentDelivery", 25})},
        {126, addColumn(classMaster, vchtypeId, 23)},
        {127, addColumn(sms, vchtypeId, 51)},
        {128, addColumn(paper, vchtypeId, 32)},
        {129, addColumn(workingDays, vchtypeId, 29)},
        {130, addColumn(certificate, vchtypeId, 36)},
        {131, addColumn(attendance, vchtypeId, 30)},
        {132, addColumn(extraFees, vchtypeId, 40)},
        {133, addColumn(busJoining, vchtypeId, 26)},
        {134, addColumn(feesJoining, vchtypeId, 27)},
        {135, addColumn(receipt, vchtypeId, 24)},
        {136, addColumn(workingDays, QStringLiteral("VchNo"), Value::of(QStringLiteral("ID")))},
        {137, addColumn(workingDays, QStringLiteral("VchDate"), Value::of(QStringLiteral("Date")))},
        {138, steps({addColumn(receiptLine, QStringLiteral("FJClassID")), receiptLineClasses()})},
        {139, addColumn(voucher, ccid, 1)},
        {140, addColumn(voucher, vchtypeId)},
        {141, voucherLineKinds()},
        {142, createTable(QStringLiteral("tblArea"))},
        {143, createTable(QStringLiteral("tblCurrency"))},
        {144, createTable(QStringLiteral("tblCurrencyDetail"))},
        {145,
         insertIfMissing(QStringLiteral("tblArea"),
                         {{QStringLiteral("AreaID"), 1},
                          {QStringLiteral("Area"), QStringLiteral("None")},
                          {QStringLiteral("Remarks"), EmptyText},
                          {QStringLiteral("ParentID"), 0},
                          {QStringLiteral("HID"), QStringLiteral(",0,")}},
                         {QStringLiteral("AreaID")})},
        {146,
         insertIfMissing(QStringLiteral("tblCurrency"),
                         {{QStringLiteral("CurrencyID"), 1},
                          {QStringLiteral("FormalName"), QStringLiteral("<BaseCurrency>")},
                          {QStringLiteral("CurrencySymbol"), EmptyText}},
                         {QStringLiteral("CurrencyID"), QStringLiteral("FormalName")})},
        // The first conversion rate names currency 2, which the company adds itself.
        {147,
         insertIfMissing(QStringLiteral("tblCurrencyDetail"),
                         {{QStringLiteral("CurrencyDetailID"), 1},
                          {QStringLiteral("CurrencyID"), 2},
                          {QStringLiteral("VchDate"), QDate(2012, 7, 4)},
                          {QStringLiteral("Conversion"), 0.01785714285714}},
                         {QStringLiteral("CurrencyDetailID")})},
        {148, createTable(QStringLiteral("tblCourseCategory"))},
        {149,
         insertIfMissing(QStringLiteral("tblCourseCategory"),
                         {{QStringLiteral("CourseCategoryID"), 1},
                          {QStringLiteral("CourseCategoryName"), QStringLiteral("<DEFAULT>")},
                          {QStringLiteral("Remarks"), EmptyText}},
                         {QStringLiteral("CourseCategoryID")})},
        {150, setWhereNull(QStringLiteral("tblCourse"), QStringLiteral("CourseCategoryID"), 1)},
        // Fees are no longer collected by semester; this runs every time.
        {151,
         replaceValue(fees, QStringLiteral("CollectionPeriod"), QStringLiteral("Semester"), QStringLiteral("Monthly"))},
        {152, createTable(QStringLiteral("tblCostCentre"))},
        {153,
         insertIfMissing(QStringLiteral("tblCostCentre"),
                         {{QStringLiteral("CCID"), 1},
                          {QStringLiteral("CCName"), QStringLiteral("<main>")},
                          {QStringLiteral("InCharge"), EmptyText},
                          {QStringLiteral("Description1"), EmptyText},
                          {QStringLiteral("Description2"), EmptyText},
                          {QStringLiteral("Description3"), EmptyText}},
                         {QStringLiteral("CCID"), QStringLiteral("CCName")})},
        {154, addColumn(QStringLiteral("tblStudent"), QStringLiteral("RegNo"), EmptyText)},
        {155, addColumn(fees, QStringLiteral("CCid"), 1)},
        {156, addColumn(employee, QStringLiteral("FYTeacher"), 0)},
        {157, addColumn(employee, QStringLiteral("Minority"), 0)},
        {158, addColumn(employee, QStringLiteral("TotExp"), EmptyText)},
        {159, addColumn(employee, QStringLiteral("blnSalesstaff"), 0)},
        {160, addNumberedColumn(QStringLiteral("tblConcessionTemplate"), QStringLiteral("ID"))},
        {161, createTable(QStringLiteral("tblTaxClass"))},
        {162, taxClasses()},
    };
}

} // namespace tavrin::companydb::upgrade
