/*
 * Produces five school years of fee history, with dues, receipts, fines, concessions and a
 * transfer for each student, regular enough that pendingLines, dueGroups, creditGroups and
 * historyRows predict the results by arithmetic. Those functions and the SQL rest on the same
 * rules about students and months, so a change to one side needs the matching change on the other.
 * ensureFeesHistory recreates the tables without indexes, fills masters and work tables, has the
 * server join the work tables into history, and after the commit drops them and adds the indexes.
 */
#include "FeesHistoryFixture.h"

#include "BenchDatabase.h"
#include "BulkInsert.h"

#include "companydb/CompanySchema.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

namespace tavrin::bench {

namespace feeshistory {

namespace {

constexpr int Years = 5;
constexpr int FirstYear = 2020;
constexpr int MonthsOfYear = 12;
// June 2020 to March 2025 are due by FeesDate; June 2020 to December 2024 are paid.
constexpr int MonthsDue = Years * MonthsOfYear - 2;
// This is 55, so month indexes 0 to 54 are paid and 54 is December 2024; 55 to 57, January to
// March 2025, are due but unpaid.
constexpr int MonthsPaid = MonthsDue - 3;

constexpr qint64 Bus = 1;
constexpr qint64 Tuition = 21;
constexpr qint64 Lab = 22;
constexpr qint64 MonthlyHeads[] = {Bus, Tuition, Lab};
constexpr int MonthlyCount = 3;
constexpr int YearlyCount = 9;
constexpr qint64 FirstYearly = 31;

constexpr qint64 TenPerCent = 1;
constexpr qint64 ReceiptKind = 24;
constexpr qint64 BusKind = 26;
constexpr qint64 JoiningKind = 27;
constexpr qint64 TransferKind = 50;
constexpr qint64 FeeKinds[] = {ReceiptKind, BusKind, JoiningKind, 38, 40, TransferKind};

constexpr double Transferred = 150;
const QDate TransferredOn(2025, 1, 15);

// A third of the school comes by bus.
bool takesBus(int student)
{
    return student % 3 == 0;
}
int monthlyHeadsOf(int student)
{
    return takesBus(student) ? MonthlyCount : MonthlyCount - 1;
}
// The divisors 3, 4, 5 and 7 of these rules share no factor, so every mix of bus, concession and
// fines turns up within any 420 students in a row; student 420 has them all.
bool hasConcession(int student)
{
    return student % 4 == 0;
}
bool owesNovemberFine(int student)
{
    return student % 5 == 0;
}
// A fine paid with the receipt leaves nothing owed: the latest row read for it shows so.
bool paidOctoberFine(int student)
{
    return student % 7 == 0;
}

double monthlyFee(qint64 head, int student)
{
    switch (head) {
    case Bus: return 600;
    case Tuition: return hasConcession(student) ? 900 : 1000;
    default: return 200;
    }
}

const char *const MonthNames[] = {"June",     "July",    "August",   "September", "October", "November",
                                  "December", "January", "February", "March",     "April",   "May"};

// Month index 0 is June 2020.
QDate firstOfMonth(int month)
{
    return QDate(FirstYear, 6, 1).addMonths(month);
}
// Index 7 gives January/2021: the name wraps after twelve months from June, while the year comes
// from the real date and so changes in January.
QString dueMonth(int month)
{
    return u"%1/%2"_qs.arg(QString::fromLatin1(MonthNames[month % MonthsOfYear])).arg(firstOfMonth(month).year());
}

} // namespace

// Each monthly head has three unpaid months. The 1 is TUITION of December 2024, paid and then
// reopened by the transfer; the last term is the November fine. Student 15 rides the bus and owes
// the fine: 3 * 3 + 1 + 1 = 11. LAB of January stays among the lines, since the transfer covers
// 150 of its 200.
int pendingLines(int student)
{
    return monthlyHeadsOf(student) * 3 + 1 + (owesNovemberFine(student) ? 1 : 0);
}

// Yearly heads fall due once a year, in June. Student 1, without the bus, has 2 * 58 + 9 * 5 =
// 161.
int dueGroups(int student)
{
    return monthlyHeadsOf(student) * MonthsDue + YearlyCount * Years;
}

// The final 1 is LAB of January 2025, which has no receipt and is credited by the transfer alone.
// Student 1 has 2 * 55 + 45 + 1 = 156.
int creditGroups(int student)
{
    return monthlyHeadsOf(student) * MonthsPaid + YearlyCount * Years + 1;
}

// Dues are counted for all 60 months, April and May 2025 included, because fillHistory posts whole
// years; dueGroups stops at 58. Student 1 adds 120 + 45 dues, 110 + 45 receipts and 2 transfer
// rows, 322 in all. isFilled compares the table with this sum, so it must follow any change to the
// fill.
qint64 historyRows()
{
    qint64 rows = 0;
    for (int s = 1; s <= Students; ++s)
        rows += monthlyHeadsOf(s) * Years * MonthsOfYear + YearlyCount * Years // dues
            + monthlyHeadsOf(s) * MonthsPaid + YearlyCount * Years             // receipts
            + 2;                                                               // the transfer
    return rows;
}

namespace {

// tblBusJoining is recreated but gets no rows; the bus dues take their joining from the work
// table.
const char *const Tables[] = {"tblFees",        "tblFeesStructureDetails", "tblConcessionTemplate",
                              "tblFeesJoining", "tblBusJoining",           "tblFeesHistory"};

void fillMasters(db::Connection &cn)
{
    BulkInsert heads(cn, u"tblFees"_qs,
                     {u"FeesID"_qs, u"FeesName"_qs, u"CollectionPeriod"_qs, u"FineChargeable"_qs, u"SortOrder"_qs,
                      u"LedgerID"_qs, u"ShowInPrint"_qs, u"CCID"_qs});
    const char *const monthlyNames[] = {"BUS FEES", "TUITION", "LAB"};
    for (int h = 0; h < MonthlyCount; ++h)
        heads.add({MonthlyHeads[h], QString::fromLatin1(monthlyNames[h]), u"Monthly"_qs, MonthlyHeads[h] == Tuition,
                   h + 1, 100 + MonthlyHeads[h], 1, CostCentre});
    for (int h = 0; h < YearlyCount; ++h)
        heads.add({FirstYearly + h, u"YEARLY %1"_qs.arg(h + 1), u"Yearly"_qs, 0, MonthlyCount + h + 1,
                   100 + FirstYearly + h, 1, CostCentre});
    heads.flush();

    // Each year's structure fines TUITION 50 for every ten days a month stays unpaid.
    BulkInsert fines(cn, u"tblFeesStructureDetails"_qs,
                     {u"FSID"_qs, u"FeesID"_qs, u"Period"_qs, u"Month"_qs, u"Year"_qs, u"FineDate"_qs, u"Amount"_qs});
    for (int y = 0; y < Years; ++y)
        for (int m = 0; m < MonthsOfYear; ++m)
            fines.add({y + 1, Tuition, u"Fine"_qs, QString::fromLatin1(MonthNames[m]), firstOfMonth(y * 12 + m).year(),
                       10, 50});
    fines.flush();

    db::insertRow(cn, u"tblConcessionTemplate"_qs,
                  {{u"ConcessionID"_qs, TenPerCent},
                   {u"ConcessionName"_qs, u"TEN"_qs},
                   {u"FeesID"_qs, Tuition},
                   {u"ConcessionPer"_qs, 10},
                   {u"ConcessionAmt"_qs, 0}});
    BulkInsert joinings(cn, u"tblFeesJoining"_qs,
                        {u"VchID"_qs, u"VchtypeID"_qs, u"StudentID"_qs, u"ClassID"_qs, u"SemesterID"_qs, u"FeesID"_qs,
                         u"FSID"_qs, u"ConcessionID"_qs, u"CCID"_qs});
    // Just the students with a concession get a joining row here, whereas the work table holds
    // everyone. Both number a joining as year * Students + student, which never repeats across
    // years and must stay the same in both places.
    for (int y = 0; y < Years; ++y)
        for (int s = 1; s <= Students; ++s)
            if (hasConcession(s))
                joinings.add(
                    {qint64(y) * Students + s, JoiningKind, s, y + 1, 1, Tuition, y + 1, TenPerCent, CostCentre});
    joinings.flush();
}

// The history is a product of students, months and heads: the rules of each are written once
// into three small work tables, and the server multiplies them out, a million rows in a few
// statements, instead of a million rows sent one by one.
using db::ColumnType;
const db::TableDef WorkJoining{u"benchFeeJoining"_qs,
                               {{u"YearNo"_qs, ColumnType::Integer},
                                {u"StudentID"_qs, ColumnType::Id},
                                {u"FJID"_qs, ColumnType::Id},
                                {u"ClassID"_qs, ColumnType::Id},
                                {u"FSID"_qs, ColumnType::Id},
                                {u"JoinedOn"_qs, ColumnType::Date},
                                {u"TakesBus"_qs, ColumnType::Integer},
                                {u"Concession"_qs, ColumnType::Integer},
                                {u"PaysFine"_qs, ColumnType::Integer},
                                {u"OwesFine"_qs, ColumnType::Integer}},
                               {},
                               {}};
const db::TableDef WorkMonth{u"benchFeeMonth"_qs,
                             {{u"MonthNo"_qs, ColumnType::Integer},
                              {u"YearNo"_qs, ColumnType::Integer},
                              {u"DueDate"_qs, ColumnType::Text},
                              {u"FeesDate"_qs, ColumnType::Date},
                              {u"FeesDueDate"_qs, ColumnType::Date},
                              {u"PaidOn"_qs, ColumnType::Date},
                              {u"TransferOn"_qs, ColumnType::Date},
                              {u"Paid"_qs, ColumnType::Integer},
                              {u"IsJune"_qs, ColumnType::Integer},
                              // 1 for the month whose fine some pay with the receipt, 2 for the
                              // month whose fine some still owe.
                              {u"FineMark"_qs, ColumnType::Integer}},
                             {},
                             {}};
const db::TableDef WorkHead{u"benchFeeHead"_qs,
                            {{u"FeesID"_qs, ColumnType::Id},
                             {u"Kind"_qs, ColumnType::Id},
                             {u"IsBus"_qs, ColumnType::Integer},
                             {u"Yearly"_qs, ColumnType::Integer},
                             {u"FineChargeable"_qs, ColumnType::Integer},
                             {u"Amount"_qs, ColumnType::Real},
                             {u"NetOfConcession"_qs, ColumnType::Real}},
                            {},
                            {}};

void makeWorkTables(BenchDatabase &database)
{
    for (const db::TableDef *table : {&WorkJoining, &WorkMonth, &WorkHead})
        database.recreate(*table);
}

void fillWorkTables(db::Connection &cn)
{
    BulkInsert joinings(cn, WorkJoining.name,
                        {u"YearNo"_qs, u"StudentID"_qs, u"FJID"_qs, u"ClassID"_qs, u"FSID"_qs, u"JoinedOn"_qs,
                         u"TakesBus"_qs, u"Concession"_qs, u"PaysFine"_qs, u"OwesFine"_qs});
    for (int y = 0; y < Years; ++y)
        for (int s = 1; s <= Students; ++s)
            joinings.add({y, s, qint64(y) * Students + s, y + 1, y + 1, QDate(FirstYear + y, 6, 1), takesBus(s) ? 1 : 0,
                          hasConcession(s) ? 1 : 0, paidOctoberFine(s) ? 1 : 0, owesNovemberFine(s) ? 1 : 0});
    joinings.flush();
    BulkInsert months(cn, WorkMonth.name,
                      {u"MonthNo"_qs, u"YearNo"_qs, u"DueDate"_qs, u"FeesDate"_qs, u"FeesDueDate"_qs, u"PaidOn"_qs,
                       u"TransferOn"_qs, u"Paid"_qs, u"IsJune"_qs, u"FineMark"_qs});
    // Fees fall due on the 10th and are paid on the 7th. Index 52, October 2024, carries fine mark
    // 1 and index 53, November 2024, carries 2; both lie below MonthsPaid, as the fines are
    // written on receipt rows.
    for (int m = 0; m < Years * MonthsOfYear; ++m)
        months.add({m, m / MonthsOfYear, dueMonth(m), firstOfMonth(m), firstOfMonth(m).addDays(9),
                    firstOfMonth(m).addDays(6), TransferredOn, m < MonthsPaid ? 1 : 0, m % MonthsOfYear == 0 ? 1 : 0,
                    m == MonthsPaid - 3 ? 1 : (m == MonthsPaid - 2 ? 2 : 0)});
    months.flush();
    BulkInsert heads(cn, WorkHead.name,
                     {u"FeesID"_qs, u"Kind"_qs, u"IsBus"_qs, u"Yearly"_qs, u"FineChargeable"_qs, u"Amount"_qs,
                      u"NetOfConcession"_qs});
    // Student 1 has no concession, so monthlyFee(head, 1) is the full price. The 900 has to agree
    // with monthlyFee for a student with a concession and with the ten per cent in
    // tblConcessionTemplate.
    for (qint64 head : MonthlyHeads)
        heads.add({head, head == Bus ? BusKind : JoiningKind, head == Bus ? 1 : 0, 0, head == Tuition ? 1 : 0,
                   monthlyFee(head, 1), head == Tuition ? 900.0 : monthlyFee(head, 1)});
    for (int h = 0; h < YearlyCount; ++h)
        heads.add({FirstYearly + h, JoiningKind, 0, 1, 0, 500.0 + 100 * h, 500.0 + 100 * h});
    heads.flush();
}

// Values are matched to these 21 columns by position, so each SELECT in fillHistory must keep this
// order. Identity fills the eight from FJID to FeesID.
const QString HistoryColumns =
    u"INSERT INTO tblFeesHistory (VchTypeID, RefNO, FJID, FJVchtypeID, StudentID, CCID, ClassID, SemesterID, FSID,"
    " FeesID, Amountd, Amountc, Fine, FinePaid, ConcessionPaid, ConcessionID, FineFSID, DueDate, FeesDate,"
    " FeesDueDate, VchDate) "_qs;
// Every row of a due carries its identity: the joining, the structure (a bus joining's own
// number), the month, the concession.
const QString Identity = u"j.FJID, h.Kind, j.StudentID, CAST(? AS INTEGER), j.ClassID, 1,"
                         " CASE WHEN h.IsBus = 1 THEN j.FJID ELSE j.FSID END, h.FeesID"_qs;
const QString NetAmount = u"CASE WHEN j.Concession = 1 THEN h.NetOfConcession ELSE h.Amount END"_qs;
// A concession is named just where it changes the price, so a student who has one still gets 0 on
// the bus, LAB and yearly heads.
const QString ConcessionId =
    u"CASE WHEN j.Concession = 1 AND h.NetOfConcession <> h.Amount THEN CAST(? AS INTEGER) ELSE 0 END"_qs;
// The join on YearNo pairs a joining with the twelve months of its own year, and the WHERE clause
// keeps yearly heads to June and the bus to its riders. A bus student gets 3 * 12 + 9 = 45 dues a
// year, another student 33.
const QString Product = u" FROM benchFeeJoining j JOIN benchFeeMonth m ON m.YearNo = j.YearNo CROSS JOIN benchFeeHead h"
                        " WHERE j.YearNo = ? AND (h.Yearly = 0 OR m.IsJune = 1) AND (h.IsBus = 0 OR j.TakesBus = 1)"_qs;

// Year by year as the office wrote them: each June the year's joinings post the year's dues,
// then month by month the receipts come in, students interleaved.
void fillHistory(db::Connection &cn)
{
    // A due is posted net of the concession, 900 rather than 1000 for TUITION, so its
    // ConcessionPaid stays 0.
    const QString dues = HistoryColumns
        + u"SELECT h.Kind, j.FJID, %1, %2, 0, 0, 0, 0, %3, 0, m.DueDate, m.FeesDate,"
          " m.FeesDueDate, j.JoinedOn"_qs.arg(Identity, NetAmount, ConcessionId)
        + Product + u" ORDER BY j.StudentID, m.MonthNo, h.FeesID"_qs;
    // RefNO joins student and month, so all heads paid in one month share a receipt: student 12 in
    // month 54 gives 1254. Two digits are enough because months end at 59. The October fine is
    // written as charged and paid, 50 against 50, while the November one is charged with 0 paid.
    // ConcessionPaid is the price less the net amount, 100 for TUITION.
    const QString receipts = HistoryColumns
        + u"SELECT CAST(? AS INTEGER), j.StudentID * 100 + m.MonthNo, %1, 0, %2,"
          " CASE WHEN h.FineChargeable = 1 AND ((m.FineMark = 1 AND j.PaysFine = 1) OR (m.FineMark = 2 AND j.OwesFine "
          "= 1))"
          " THEN 50 ELSE 0 END,"
          " CASE WHEN h.FineChargeable = 1 AND m.FineMark = 1 AND j.PaysFine = 1 THEN 50 ELSE 0 END,"
          " h.Amount - %2, %3, 0, m.DueDate, m.FeesDate, m.FeesDueDate, m.PaidOn"_qs.arg(Identity, NetAmount,
                                                                                         ConcessionId)
        + Product + u" AND m.Paid = 1 ORDER BY m.MonthNo, j.StudentID, h.FeesID"_qs;
    for (int y = 0; y < Years; ++y) {
        // Parameters bind in the order their marks appear once the pieces are put together: cost
        // centre in Identity, concession in ConcessionId, year in Product. Moving a piece means
        // moving its value too.
        cn.execute(dues, {CostCentre, TenPerCent, y});
        cn.execute(receipts, {ReceiptKind, CostCentre, TenPerCent, y});
    }
    // The transfers of January 2025: 150 of TUITION December 2024 go to LAB January 2025.
    const QString transfer = HistoryColumns
        + u"SELECT CAST(? AS INTEGER), j.StudentID, %1, CAST(? AS DOUBLE PRECISION), CAST(? AS DOUBLE PRECISION), 0, "
          u"0, 0,"
          " %2, 0, m.DueDate, m.FeesDate, m.FeesDueDate, m.TransferOn"
          " FROM benchFeeJoining j JOIN benchFeeMonth m ON m.YearNo = j.YearNo CROSS JOIN benchFeeHead h"
          " WHERE j.YearNo = ? AND m.MonthNo = ? AND h.FeesID = ? ORDER BY j.StudentID"_qs.arg(Identity, ConcessionId);
    // The debit reopens 150 of TUITION in month 54 and the next statement credits the same 150 to
    // LAB in month 55. Both months belong to year 4, the last one, and both rows are dated 15
    // January 2025.
    cn.execute(transfer, {TransferKind, CostCentre, Transferred, 0, TenPerCent, Years - 1, MonthsPaid - 1, Tuition});
    cn.execute(transfer, {TransferKind, CostCentre, 0, Transferred, TenPerCent, Years - 1, MonthsPaid, Lab});
}

void dropWorkTables(db::Connection &cn)
{
    for (const db::TableDef *table : {&WorkJoining, &WorkMonth, &WorkHead})
        cn.execute(u"DROP TABLE "_qs + table->name);
}

bool hasOurStudents(db::Connection &cn)
{
    // Students outside the range 1 to Students don't count against the table, so a larger school
    // already there will do.
    return cn.hasTable(u"tblStudent"_qs)
        && cn.scalar(u"SELECT COUNT(*) FROM tblStudent WHERE StudentID BETWEEN ? AND ?"_qs, {1, Students}).toLongLong()
        == Students;
}

bool hasFeeKinds(db::Connection &cn)
{
    QVariantList kinds;
    for (qint64 kind : FeeKinds)
        kinds << kind;
    return cn.hasTable(u"tblVchType"_qs)
        && cn.scalar(u"SELECT COUNT(*) FROM tblVchType WHERE ParentID = VchTypeID AND VchTypeID IN (%1)"_qs.arg(
                         db::placeholders(kinds.size())),
                     kinds)
               .toLongLong()
        == kinds.size();
}

bool isFilled(db::Connection &cn)
{
    for (const char *name : Tables)
        if (!cn.hasTable(QString::fromLatin1(name)))
            return false;
    // The table checks come first because the counts would fail on a missing table.
    return hasOurStudents(cn) && hasFeeKinds(cn)
        && cn.scalar(u"SELECT COUNT(*) FROM tblFeesHistory"_qs).toLongLong() == historyRows()
        && cn.scalar(u"SELECT COUNT(*) FROM tblFees"_qs).toLongLong() == MonthlyCount + YearlyCount;
}

const db::TableDef &companyTable(const char *name)
{
    const db::TableDef *table = companydb::findCompanyTable(QString::fromLatin1(name));
    if (!table)
        throw db::DbError(db::ErrorKind::MissingTable, QStringLiteral("the company schema has no %1").arg(name));
    return *table;
}

void recreate(BenchDatabase &database, const char *name)
{
    database.recreate(companyTable(name));
}

// A million rows go in far faster with the history's indexes made after them than kept up
// row by row; the indexes are the company's own all the same.
void recreateBare(BenchDatabase &database, const char *name)
{
    // This works on a copy, so the schema's own definition keeps its indexes for indexAfterFilling
    // to read later.
    db::TableDef bare = companyTable(name);
    bare.indexes.clear();
    database.recreate(bare);
}

void indexAfterFilling(db::Connection &cn, const char *name)
{
    const db::TableDef &table = companyTable(name);
    for (const db::IndexDef &index : table.indexes)
        db::createIndexIfMissing(cn, table.name, index);
}

} // namespace

} // namespace feeshistory

void ensureFeesHistory(BenchDatabase &database)
{
    using namespace feeshistory;
    db::Connection &cn = database.connection();
    static bool filled = false;
    if (filled && isFilled(cn))
        return;
    for (const char *name : Tables)
        recreateBare(database, name);
    // A student table that already holds our ids is kept with its rows; otherwise it is recreated
    // and filled below with bare names. The answer is taken once, before the table can change.
    const bool students = hasOurStudents(cn);
    if (!students)
        recreate(database, "tblStudent");
    if (!cn.hasTable(u"tblVchType"_qs))
        recreate(database, "tblVchType");
    makeWorkTables(database);
    {
        db::Transaction transaction(cn);
        if (!students) {
            BulkInsert rows(cn, u"tblStudent"_qs, {u"StudentID"_qs, u"AdmissionNo"_qs, u"StudentName"_qs});
            for (int s = 1; s <= Students; ++s)
                rows.add({s, u"A%1"_qs.arg(s), u"STUDENT %1"_qs.arg(s)});
            rows.flush();
        }
        QVariantList kinds;
        for (qint64 kind : FeeKinds)
            kinds << kind;
        // tblVchType may hold other kinds, so just ours are replaced. Deleting first avoids
        // duplicates, and each kind becomes its own parent, as hasFeeKinds expects.
        cn.execute(u"DELETE FROM tblVchType WHERE VchTypeID IN (%1)"_qs.arg(db::placeholders(kinds.size())), kinds);
        for (qint64 kind : FeeKinds)
            db::insertRow(cn, u"tblVchType"_qs,
                          {{u"VchTypeID"_qs, kind}, {u"VchType"_qs, u"FEES %1"_qs.arg(kind)}, {u"ParentID"_qs, kind}});
        fillMasters(cn);
        fillWorkTables(cn);
        fillHistory(cn);
        transaction.commit();
    }
    // The work tables have served once the history is committed; they are dropped here so that
    // they don't stay behind in the benchmark database.
    dropWorkTables(cn);
    for (const char *name : Tables)
        indexAfterFilling(cn, name);
    // Statistics are gathered last, over the finished rows and indexes, and outside the
    // transaction because PostgreSQL doesn't allow VACUUM within one.
    for (const char *name : {"tblFees", "tblFeesStructureDetails", "tblConcessionTemplate", "tblFeesJoining",
                             "tblBusJoining", "tblFeesHistory", "tblStudent", "tblVchType"})
        cn.execute((database.onPostgres() ? u"VACUUM ANALYZE "_qs : u"ANALYZE "_qs) + QString::fromLatin1(name));
    filled = true;
}

} // namespace tavrin::bench
