#pragma once

#include "ClassSchool.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QDate>

// The small school (ClassSchool.h) with one student's record around it, for the student
// history window and its reads.
//
// Classes besides BSc(21/22) (1) and BCom(21/22) (2): BSc(22/23) (3, 1-Jun-2022 to
// 31-May-2023) and BSc(20/21) (4, 1-Jun-2020 to 31-May-2021).
// Arun (1, "101") is a member of BSc(21/22) SEM 1 (GENERAL 2021 as default, 1-Jun-2021 to
// 30-Nov-2021, division "A"), BSc(22/23) SEM 1 and BSc(20/21) SEM 1. Bindu (2) is a member of
// BSc(21/22) SEM 1 (STAFF 2021, division "B") and SEM 2. Chitra (3, "103") is in no class.
// Arun's joining 7 (number 3 of 1-Jun-2021, GENERAL 2021, template HALF) in BSc(21/22), as the
// join window writes one (no FeesJID): TUITION joined with 10 per cent, ADMISSION and LIBRARY
// joined; receipt 50 (number 12, 5-Jul-2021) paid TUITION 900 under it and receipt 51 (number
// 13, 6-Jul-2021, cancelled) ADMISSION.
// Concession template HALF (1): TUITION 50 per cent, LIBRARY 100.
// Route NORTH (4) with the stops MARKET (6, 600 a month) and TEMPLE (7, 700); buses BUS A (8)
// and BUS B (9). Arun's bus line in BSc(21/22): NORTH, MARKET, BUS A and BUS B, June 2021 to
// March 2022 at 600.
// Working days of BSc(21/22): June 2021 20, July 2021 22. Arun present: in June two whole days
// and one afternoon (2.5 days); in July three afternoons only (1.5 days).
// Messages to Arun in BSc(21/22): "Fee due" on 2-Jul-2021 and "Holiday" on 1-Jul-2021.
// Arun's picture: the bytes of Picture() in his "STUDENT" row.
namespace tavrin::test::studenthistory {

using namespace classschool;

inline constexpr qint64 Arun = 1;
inline constexpr qint64 Bindu = 2;
inline constexpr qint64 Chitra = 3;
inline constexpr qint64 NextClass = 3;
inline constexpr qint64 LastClass = 4;
inline constexpr qint64 ArunJoining = 7;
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

inline void joinedHead(db::Connection &company, qint64 feesId, double percent)
{
    insert(company, "tblFeesJoining",
           {{"VchID", ArunJoining},
            {"VchNo", 3},
            {"VchDate", QDate(2021, 6, 1)},
            {"ClassID", BScClass},
            {"SemesterID", Sem1},
            {"StudentID", Arun},
            {"FeesID", feesId},
            {"FSID", GeneralStructure},
            {"FromDate", QDate(2021, 6, 1)},
            {"Joined", "YES"},
            {"ConcessionPer", percent},
            {"ConcessionAmt", 0},
            {"VchtypeID", 27},
            {"ConcessionID", Half}});
}

inline void receipt(db::Connection &company, qint64 vchId, int vchNo, const QDate &date, qint64 feesId, double amount,
                    int cancelled, const char *mop = "Cash")
{
    insert(company, "tblFeesReceipt",
           {{"VchID", vchId},
            {"VchNO", vchNo},
            {"VchDate", date},
            {"StudentID", Arun},
            {"ClassID", BScClass},
            {"SemesterID", Sem1},
            {"Cancelled", cancelled},
            {"MOP", mop},
            {"VchtypeID", 28}});
    insert(company, "tblFeesReceiptDetails",
           {{"VchID", vchId},
            {"FeesID", feesId},
            {"FJClassID", BScClass},
            {"FeesJID", ArunJoining},
            {"CCID", 1},
            {"pFine", 10},
            {"ConcessionAmt", 100},
            {"Discount", 5},
            {"Amount", amount}});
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

    joinedHead(company, Tuition, 10);
    joinedHead(company, Admission, 0);
    joinedHead(company, Library, 0);
    receipt(company, 50, 12, QDate(2021, 7, 5), Tuition, 900, 0);
    receipt(company, 51, 13, QDate(2021, 7, 6), Admission, 5000, 1);

    insert(company, "tblBusStop", {{"StopID", Market}, {"StopName", "MARKET"}, {"Fees", 600}});
    insert(company, "tblBusStop", {{"StopID", Temple}, {"StopName", "TEMPLE"}, {"Fees", 700}});
    insert(company, "tblBusRoute", {{"RouteID", North}, {"RouteName", "NORTH"}, {"StopID", Market}, {"SlNo", 1}});
    insert(company, "tblBusRoute", {{"RouteID", North}, {"RouteName", "NORTH"}, {"StopID", Temple}, {"SlNo", 2}});
    insert(company, "tblCarrier", {{"CarrierID", BusA}, {"CarrierName", "BUS A"}});
    insert(company, "tblCarrier", {{"CarrierID", BusB}, {"CarrierName", "BUS B"}});
    insert(company, "tblBusJoining",
           {{"VchID", 20},
            {"VchNo", 1},
            {"VchDate", QDate(2021, 6, 1)},
            {"StudentID", Arun},
            {"ClassID", BScClass},
            {"SemesterID", Sem1},
            {"FromDate", QDate(2021, 6, 1)},
            {"ToDate", QDate(2022, 3, 31)},
            {"Fees", 600},
            {"RouteID", North},
            {"BusStopID", Market},
            {"CarrierIDFN", BusA},
            {"CarrierIDAN", BusB},
            {"FeesID", 1},
            {"VchtypeID", 26}});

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
}

} // namespace tavrin::test::studenthistory
