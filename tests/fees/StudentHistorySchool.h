#pragma once

#include "ClassSchool.h"
#include "JoiningFixture.h"

#include "fees/BusJoiningSave.h"
#include "fees/FeesJoinings.h"
#include "fees/FeesReceiptSave.h"
#include "fees/PendingDues.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QDate>

#include <stdexcept>

// The small school (ClassSchool.h) with one student's record around it, for the student
// history window and its reads.
//
// Classes besides BSc(21/22) (1) and BCom(21/22) (2): BSc(22/23) (3, 1-Jun-2022 to
// 31-May-2023) and BSc(20/21) (4, 1-Jun-2020 to 31-May-2021).
// Arun (1, "101") is a member of BSc(21/22) SEM 1 (GENERAL 2021 as default, 1-Jun-2021 to
// 30-Nov-2021, division "A"), BSc(22/23) SEM 1 and BSc(20/21) SEM 1. Bindu (2) is a member of
// BSc(21/22) SEM 1 (STAFF 2021, division "B") and SEM 2. Chitra (3, "103") is in no class.
// Arun's joining 1 (number 3 of 1-Jun-2021, GENERAL 2021, template HALF) in BSc(21/22), saved
// by the fees-joining save: TUITION joined with 10 per cent, ADMISSION and LIBRARY joined, their
// dues posted (TUITION 900 a month). Saved through the receipt save, TUITION and ADMISSION given
// income ledgers: receipt 1 (number 1, 5-Jul-2021, "July fees") paid TUITION June/2021 under it,
// 900 less a discount of 5 (received 895; the counter records the template's 50 per cent of the
// 900 as its concession, 450), and receipt 2 (number 2, 6-Jul-2021, "Admission", then cancelled)
// ADMISSION 5000.
// Concession template HALF (1): TUITION 50 per cent, LIBRARY 100.
// Route NORTH (4) with the stops MARKET (6, 600 a month) and TEMPLE (7, 700); buses BUS A (8)
// and BUS B (9). Arun's bus line in BSc(21/22), bus joining 1 (number 1) of the bus-joining save:
// NORTH, MARKET, BUS A and BUS B, June 2021 to March 2022 at 600.
// Working days of BSc(21/22): June 2021 20, July 2021 22. Arun present: in June two whole days
// and one afternoon (2.5 days); in July three afternoons only (1.5 days).
// Messages to Arun in BSc(21/22): "Fee due" on 2-Jul-2021 and "Holiday" on 1-Jul-2021.
// Arun's picture: the bytes of Picture() in his "STUDENT" row.
//
// The fee link must be registered (fees::registerFeeLink) before fillHistory() runs: the
// documents post their dues through it.
namespace tavrin::test::studenthistory {

using namespace classschool;

inline constexpr qint64 Arun = 1;
inline constexpr qint64 Bindu = 2;
inline constexpr qint64 Chitra = 3;
inline constexpr qint64 NextClass = 3;
inline constexpr qint64 LastClass = 4;
inline constexpr qint64 ArunJoining = 1;
inline constexpr qint64 ArunBusJoining = 1;
inline constexpr qint64 ArunsReceipt = 1;
inline constexpr qint64 ArunsCancelledReceipt = 2;
inline constexpr qint64 Half = 1;
inline constexpr qint64 North = 4;
inline constexpr qint64 Market = 6;
inline constexpr qint64 Temple = 7;
inline constexpr qint64 BusA = 8;
inline constexpr qint64 BusB = 9;

// A picture as the admission window stores one: a small PNG of one colour.
inline QByteArray Picture(const QColor &colour = Qt::red)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline void member(db::Connection &company, qint64 classId, qint64 semesterId, qint64 studentId, qint64 defFee,
                   const char *division, const QDate &start = QDate(2021, 6, 1), const QDate &end = QDate(2021, 11, 30))
{
    insert(company, "tblClassStudents",
           {{"ClassID", classId},
            {"SemesterID", semesterId},
            {"StudentID", studentId},
            {"RollNUmber", studentId},
            {"SemStartDate", start},
            {"SemEndDate", end},
            {"DefFeeID", defFee},
            {"Division", division},
            {"Deactive", 0}});
}

// Arun's joining in BSc(21/22) as the fees-joining window saves it.
inline void saveArunsJoining(db::Connection &company)
{
    fees::FeesJoinings::Joining joining =
        joinings::generalJoining(Arun, QDate(2021, 6, 1),
                                 {joinings::head(Tuition, QDate(2021, 6, 1)), joinings::head(Admission, QDate(2021, 6, 1)),
                                  joinings::head(Library, QDate(2021, 6, 1))});
    joining.vchNo = 3;
    joining.staffId = 0;
    joining.concessionId = Half;
    joining.heads[0].concessionPer = 10;
    db::Transaction transaction(company);
    fees::FeesJoinings::SaveJoining(transaction, joining);
    transaction.commit();
}

// Arun's bus joining in BSc(21/22) as the bus-joining window saves it, its questions answered Yes.
inline void saveArunsBusJoining(db::Connection &company)
{
    fees::BusJoiningSave::Joining joining;
    joining.vchNo = 1;
    joining.vchDate = QDate(2021, 6, 1);
    joining.vchTypeId = 26;
    joining.vchTypeName = QStringLiteral("Bus Joining");
    joining.classId = BScClass;
    joining.className = QStringLiteral("BSc(21/22)");
    joining.semesterId = Sem1;
    joining.rows = {{.studentId = Arun,
                     .admissionNo = QStringLiteral("101"),
                     .studentName = QStringLiteral("Arun"),
                     .fromDate = QDate(2021, 6, 1),
                     .toDate = QDate(2022, 3, 31),
                     .routeId = North,
                     .busStopId = Market,
                     .carrierIdFn = BusA,
                     .carrierIdAn = BusB,
                     .fee = 600}};
    fees::BusJoiningSave::Check(company, joining);
    db::Transaction transaction(company);
    fees::BusJoiningSave::Save(transaction, joining);
    transaction.commit();
}

// A cash receipt of the student on the date (its fees date too), taken by the clerk, paying in
// full his listed due of the head under the document for the month (the first listed when none
// is named), less the discount; saved through the receipt save and, when asked, cancelled
// through its cancellation; its VchID.
inline qint64 saveReceipt(db::Connection &company, qint64 studentId, const QDate &date, qint64 documentType,
                          qint64 documentId, qint64 feesId, const QString &month, double discount,
                          const QString &narration, bool cancelled = false)
{
    fees::FeesReceiptEntry entry;
    entry.vchTypeId = joinings::FeesReceiptType;
    entry.vchType = QStringLiteral("Fees Receipt");
    entry.feesDate = date;
    entry.vchDate = date;
    entry.studentId = studentId;
    entry.admissionNo = QString::number(100 + studentId);
    entry.staffId = Clerk;
    entry.chequeDate = date;
    entry.collectedDate = date;
    entry.narration = narration;
    for (const fees::mdlFees::PendingFeeLine &pending : fees::mdlFees::PendingFees(
             company, {.students = fees::mdlFees::StudentScope::one(studentId), .feesDate = date, .voucherDate = date}))
        if (entry.lines.isEmpty() && pending.feesId == feesId && pending.fjId == documentId
            && pending.fjVchtypeId == documentType && (month.isEmpty() || pending.dueDate == month)) {
            fees::FeesReceiptLine line = joinings::receiptLine(pending);
            line.discount = discount;
            line.amount = line.feesPayable - discount;
            entry.lines.append(line);
            entry.classId = pending.classId;
            entry.semesterId = pending.semesterId;
        }
    if (entry.lines.isEmpty())
        throw std::logic_error("saveReceipt: the student owes no such due");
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

inline void attendance(db::Connection &company, const QDate &date, const QVariant &foreNoon, const QVariant &afterNoon)
{
    insert(
        company, "tblAttendance",
        {{"ClassID", BScClass}, {"StudentID", Arun}, {"Date", date}, {"ForeNoon", foreNoon}, {"AfterNoon", afterNoon}});
}

inline void fillHistory(db::Connection &company)
{
    fill(company);
    db::Transaction transaction(company);
    insert(company, "tblClassMaster",
           {{"ClassID", NextClass},
            {"ClassName", "BSc(22/23)"},
            {"CourseID", BSc},
            {"StartDate", QDate(2022, 6, 1)},
            {"EndDate", QDate(2023, 5, 31)},
            {"Deactive", 0},
            {"VchtypeID", 23}});
    insert(company, "tblClassMaster",
           {{"ClassID", LastClass},
            {"ClassName", "BSc(20/21)"},
            {"CourseID", BSc},
            {"StartDate", QDate(2020, 6, 1)},
            {"EndDate", QDate(2021, 5, 31)},
            {"Deactive", 0},
            {"VchtypeID", 23}});
    member(company, BScClass, Sem1, Arun, GeneralStructure, "A");
    member(company, NextClass, Sem1, Arun, GeneralStructure, "A", QDate(2022, 6, 1), QDate(2022, 11, 30));
    member(company, LastClass, Sem1, Arun, GeneralStructure, "A", QDate(2020, 6, 1), QDate(2020, 11, 30));
    member(company, BScClass, Sem1, Bindu, StaffStructure, "B");
    member(company, BScClass, Sem2, Bindu, StaffStructure, "B", QDate(2021, 12, 1), QDate(2022, 5, 31));

    insert(company, "tblConcessionTemplate",
           {{"ConcessionID", Half},
            {"ConcessionName", "HALF"},
            {"FeesID", Tuition},
            {"ConcessionPer", 50},
            {"ConcessionAmt", 0},
            {"Slno", 1}});
    insert(company, "tblConcessionTemplate",
           {{"ConcessionID", Half},
            {"ConcessionName", "HALF"},
            {"FeesID", Library},
            {"ConcessionPer", 0},
            {"ConcessionAmt", 100},
            {"Slno", 2}});

    insert(company, "tblBusStop", {{"StopID", Market}, {"StopName", "MARKET"}, {"Fees", 600}});
    insert(company, "tblBusStop", {{"StopID", Temple}, {"StopName", "TEMPLE"}, {"Fees", 700}});
    insert(company, "tblBusRoute", {{"RouteID", North}, {"RouteName", "NORTH"}, {"StopID", Market}, {"SlNo", 1}});
    insert(company, "tblBusRoute", {{"RouteID", North}, {"RouteName", "NORTH"}, {"StopID", Temple}, {"SlNo", 2}});
    insert(company, "tblCarrier", {{"CarrierID", BusA}, {"CarrierName", "BUS A"}});
    insert(company, "tblCarrier", {{"CarrierID", BusB}, {"CarrierName", "BUS B"}});
    insert(company, "tblWorkingDays", {{"ClassID", BScClass}, {"Date", QDate(2021, 6, 30)}, {"WorkingDays", 20}});
    insert(company, "tblWorkingDays", {{"ClassID", BScClass}, {"Date", QDate(2021, 7, 31)}, {"WorkingDays", 22}});
    insert(company, "tblWorkingDays", {{"ClassID", BComClass}, {"Date", QDate(2021, 7, 31)}, {"WorkingDays", 9}});
    attendance(company, QDate(2021, 6, 1), "Present", "Present");
    attendance(company, QDate(2021, 6, 2), "Present", "Present");
    attendance(company, QDate(2021, 6, 3), "Absent", "Present");
    for (int day : {5, 6, 7})
        attendance(company, QDate(2021, 7, day), QVariant(), "Present");
    attendance(company, QDate(2021, 7, 8), "Absent", "Absent");

    insert(company, "tblSendSMS",
           {{"ClassID", BScClass},
            {"StudentID", Arun},
            {"Date", QDate(2021, 7, 2)},
            {"SMS", "Fee due"},
            {"Phone", "98470"}});
    insert(company, "tblSendSMS",
           {{"ClassID", BScClass},
            {"StudentID", Arun},
            {"Date", QDate(2021, 7, 1)},
            {"SMS", "Holiday"},
            {"Phone", "98470"}});
    insert(company, "tblSendSMS",
           {{"ClassID", BComClass},
            {"StudentID", Arun},
            {"Date", QDate(2021, 7, 1)},
            {"SMS", "Other class"},
            {"Phone", "98470"}});

    insert(company, "tblImageData",
           {{"SourceWindow", "STUDENT"}, {"TemplateID", Arun}, {"ImageName", "101"}, {"Picture", Picture()}});
    company.execute(QStringLiteral("UPDATE tblStudent SET Address = ?, PhoneNo = ?, Email = ?, PhotoPath = ?,"
                                   " Awards = ?, TeacherRemark = ? WHERE StudentID = ?"),
                    {QStringLiteral("Kovil Road\nKochi"), QStringLiteral("98470"), QStringLiteral("arun@school.in"),
                     QStringLiteral("arun.png"), QStringLiteral("Chess"), QStringLiteral("Diligent"), Arun});
    transaction.commit();

    // The documents, each through its own save.
    joinings::incomeLedgerOf(company, Tuition);
    joinings::incomeLedgerOf(company, Admission);
    saveArunsJoining(company);
    saveArunsBusJoining(company);
    saveReceipt(company, Arun, QDate(2021, 7, 5), fees::FeesJoinings::FeesJoiningKind, ArunJoining, Tuition,
                QStringLiteral("June/2021"), 5, QStringLiteral("July fees"));
    saveReceipt(company, Arun, QDate(2021, 7, 6), fees::FeesJoinings::FeesJoiningKind, ArunJoining, Admission, {}, 0,
                QStringLiteral("Admission"), true);
}

} // namespace tavrin::test::studenthistory
