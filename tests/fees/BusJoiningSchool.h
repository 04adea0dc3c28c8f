#pragma once

#include "ClassSchool.h"
#include "Rows.h"

#include "ReceiptFixture.h"

#include "fees/BusJoiningSave.h"
#include "fees/FeesReceiptSave.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <stdexcept>

// The small school (ClassSchool.h) with buses, for the bus-joining save.
//
// The bus fee head (1) has cost centre 3 and the model company's income ledger BUS FEES. Route NORTH (4) with the stops MARKET (6, 600 a
// month) and TEMPLE (7, 700); buses BUS A (8) and BUS B (9). Arun (1, "101"), Bindu (2, "102")
// and Chitra (3, "103") are members of BSc(21/22) SEM 1; Deepak (4, "104") is in no class.
// No bus joining is stored.
namespace tavrin::test::busjoining {

using namespace classschool;

inline constexpr qint64 BusFees = 1;
inline constexpr qint64 BusCostCentre = 3;
inline constexpr qint64 BusJoiningType = 26;
inline constexpr qint64 North = 4;
inline constexpr qint64 Market = 6;
inline constexpr qint64 Temple = 7;
inline constexpr qint64 BusA = 8;
inline constexpr qint64 BusB = 9;
inline constexpr qint64 Arun = 1;
inline constexpr qint64 Bindu = 2;
inline constexpr qint64 Chitra = 3;
inline constexpr qint64 Deepak = 4;
inline const QDate JoiningDate(2022, 1, 1);

inline void fillBusSchool(db::Connection &company)
{
    fill(company);
    db::Transaction transaction(company);
    company.execute(QStringLiteral("UPDATE tblFees SET CCID = ? WHERE FeesID = ?"), {BusCostCentre, BusFees});
    insert(company, "tblBusStop", {{"StopID", Market}, {"StopName", "MARKET"}, {"Fees", 600}});
    insert(company, "tblBusStop", {{"StopID", Temple}, {"StopName", "TEMPLE"}, {"Fees", 700}});
    insert(company, "tblBusRoute", {{"RouteID", North}, {"RouteName", "NORTH"}, {"StopID", Market}, {"SlNo", 1}});
    insert(company, "tblBusRoute", {{"RouteID", North}, {"RouteName", "NORTH"}, {"StopID", Temple}, {"SlNo", 2}});
    insert(company, "tblCarrier", {{"CarrierID", BusA}, {"CarrierName", "BUS A"}});
    insert(company, "tblCarrier", {{"CarrierID", BusB}, {"CarrierName", "BUS B"}});
    for (qint64 student : {Arun, Bindu, Chitra})
        insert(company, "tblClassStudents",
               {{"ClassID", BScClass},
                {"SemesterID", Sem1},
                {"StudentID", student},
                {"RollNUmber", student},
                {"SLNo", student},
                {"FeesJoiningID", 0},
                {"ClassTeacherID", Anil},
                {"SemStartDate", QDate(2021, 6, 1)},
                {"SemEndDate", QDate(2022, 5, 31)},
                {"DefFeeID", GeneralStructure},
                {"Deactive", 0}});
    transaction.commit();
}

// The school of fillBusSchool as the bus-joining window meets it: every student's usual route
// is NORTH; Arun's last bus joining left him at MARKET on BUS A and BUS B with 5 per cent off;
// the template HALF BUS (11) takes 50 per cent off the bus fee, BOOKS ONLY (12) has no bus-fee
// line.
inline constexpr qint64 HalfBus = 11;
inline constexpr qint64 BooksOnly = 12;

inline void fillBusWindowSchool(db::Connection &company)
{
    fillBusSchool(company);
    db::Transaction transaction(company);
    company.execute(QStringLiteral("UPDATE tblStudent SET BusRouteID = ?"), {North});
    company.execute(QStringLiteral("UPDATE tblStudent SET sRouteID = ?, sBusStopID = ?, sCarrierIDFN = ?,"
                                   " sCarrierIDAN = ?, sConcessionPer = ?, sConcessionAmt = ? WHERE StudentID = ?"),
                    {North, Market, BusA, BusB, 5, 0, Arun});
    insert(company, "tblConcessionTemplate",
           {{"ConcessionID", HalfBus},
            {"ConcessionName", "HALF BUS"},
            {"FeesID", BusFees},
            {"ConcessionPer", 50},
            {"ConcessionAmt", 0}});
    insert(company, "tblConcessionTemplate",
           {{"ConcessionID", BooksOnly},
            {"ConcessionName", "BOOKS ONLY"},
            {"FeesID", Tuition},
            {"ConcessionPer", 10},
            {"ConcessionAmt", 0}});
    transaction.commit();
}

// Makes the students members of a class semester with its period, as a class promotion does.
inline void joinClass(db::Connection &company, const QList<qint64> &students, qint64 classId, qint64 semesterId,
                      const QDate &start, const QDate &end)
{
    db::Transaction transaction(company);
    for (qint64 student : students)
        insert(company, "tblClassStudents",
               {{"ClassID", classId},
                {"SemesterID", semesterId},
                {"StudentID", student},
                {"RollNUmber", student},
                {"SLNo", student},
                {"FeesJoiningID", 0},
                {"ClassTeacherID", Anil},
                {"SemStartDate", start},
                {"SemEndDate", end},
                {"DefFeeID", GeneralStructure},
                {"Deactive", 0}});
    transaction.commit();
}

// A complete row of a student on NORTH, MARKET, BUS A and BUS B.
inline fees::BusJoiningSave::Row busRow(qint64 studentId, const QDate &from, const QDate &to, double fee = 600)
{
    static const char *const admission[] = {"", "101", "102", "103", "104"};
    static const char *const names[] = {"", "Arun", "Bindu", "Chitra", "Deepak"};
    return fees::BusJoiningSave::Row{.studentId = studentId,
                                     .admissionNo = QString::fromLatin1(admission[studentId]),
                                     .studentName = QString::fromLatin1(names[studentId]),
                                     .fromDate = from,
                                     .toDate = to,
                                     .routeId = North,
                                     .busStopId = Market,
                                     .carrierIdFn = BusA,
                                     .carrierIdAn = BusB,
                                     .fee = fee};
}

// A new joining of BSc(21/22) SEM 1 dated 1 January 2022, number 1 typed.
inline fees::BusJoiningSave::Joining newJoining(const QList<fees::BusJoiningSave::Row> &rows)
{
    fees::BusJoiningSave::Joining joining;
    joining.vchNo = 1;
    joining.vchDate = JoiningDate;
    joining.vchTypeId = BusJoiningType;
    joining.vchTypeName = QStringLiteral("Bus Joining");
    joining.classId = BScClass;
    joining.className = QStringLiteral("BSc(21/22)");
    joining.semesterId = Sem1;
    joining.rows = rows;
    return joining;
}

// Checks, saves and commits, the questions answered Yes.
inline fees::BusJoiningSave::Saved saveJoining(db::Connection &company, const fees::BusJoiningSave::Joining &joining)
{
    fees::BusJoiningSave::Check(company, joining);
    db::Transaction transaction(company);
    const fees::BusJoiningSave::Saved saved = fees::BusJoiningSave::Save(transaction, joining);
    transaction.commit();
    return saved;
}

// A cash receipt of the student paying in full one bus-fee month of the joining, as the fee
// counter lists it. The class and semester are the student's dues'.
inline fees::FeesReceiptEntry busReceiptEntry(db::Connection &company, qint64 studentId, qint64 joiningId,
                                              const QString &dueDate)
{
    const QDate vchDate(2022, 2, 5);
    fees::FeesReceiptEntry entry;
    entry.vchTypeId = receipts::FeesReceiptType;
    entry.vchType = QStringLiteral("Fees Receipt");
    entry.feesDate = QDate(2022, 12, 31);
    entry.vchDate = vchDate;
    entry.studentId = studentId;
    entry.admissionNo = QString::number(100 + studentId);
    entry.staffId = Clerk;
    entry.chequeDate = vchDate;
    entry.collectedDate = vchDate;
    for (const fees::mdlFees::PendingFeeLine &pending :
         receipts::pendingLines(company, studentId, entry.feesDate, vchDate))
        if (pending.feesId == BusFees && pending.fjId == joiningId && pending.dueDate == dueDate) {
            entry.lines.append(receipts::receiptLine(pending));
            entry.classId = pending.classId;
            entry.semesterId = pending.semesterId;
        }
    if (entry.lines.size() != 1)
        throw std::logic_error("busReceipt: the month is not pending once under the joining");
    return entry;
}

// That receipt saved through the receipt's own save (and then cancelled through its
// cancellation when asked); its id.
inline qint64 busReceipt(db::Connection &company, qint64 studentId, qint64 joiningId, const QString &dueDate,
                         bool cancelled = false)
{
    const fees::FeesReceiptEntry entry = busReceiptEntry(company, studentId, joiningId, dueDate);
    db::Transaction transaction(company);
    const fees::SavedFeesReceipt saved = fees::SaveFeesReceipt(transaction, entry);
    if (cancelled)
        fees::RemoveFeesReceipt(transaction, fees::FeesReceiptRemoval::Cancel,
                                {.vchTypeId = entry.vchTypeId,
                                 .vchType = entry.vchType,
                                 .vchId = saved.vchId,
                                 .vchNo = QString::number(saved.vchNo)});
    transaction.commit();
    return saved.vchId;
}

// The joining's rows, each as one text, without their own ID.
inline QStringList busJoiningRows(db::Connection &company)
{
    return rowTexts(
        company,
        QStringLiteral("SELECT VchID, VchNo, VchDate, ClassID, SemesterID, SlNo, StudentID, FromDate, ToDate,"
                       " RouteID, BusStopID, CarrierIDFN, CarrierIDAN, Fees, FineDate, Fine, CCID,"
                       " VchtypeID, FeesID, ConcessionPer, ConcessionAmt, ConcessionID"
                       " FROM tblBusJoining ORDER BY VchID, SlNo"));
}

// Every due in the fee history, as one text each, without its own ID.
inline QStringList busDues(db::Connection &company)
{
    return rowTexts(
        company,
        QStringLiteral("SELECT VchTypeID, RefNO, FSID, FJID, FineFSID, FJVchtypeID, StudentID, CCID, ClassID,"
                       " SemesterID, FeesID, Amountd, Amountc, VchDate, DueDate, FeesDate, FeesDueDate,"
                       " Period, ConcessionPer, ConcessionAmt, ConcessionID, VchNo"
                       " FROM tblFeesHistory ORDER BY RefNO, StudentID, FeesDate"));
}

// The student's dues as "DueDate FeesDate Amountd", by month; the credits of his receipts left
// out.
inline QStringList duesOf(db::Connection &company, qint64 studentId)
{
    return rowTexts(company,
                    QStringLiteral("SELECT DueDate, FeesDate, Amountd FROM tblFeesHistory WHERE StudentID = ?"
                                   " AND COALESCE(Amountc, 0) = 0 ORDER BY FeesDate"),
                    {studentId});
}

} // namespace tavrin::test::busjoining
