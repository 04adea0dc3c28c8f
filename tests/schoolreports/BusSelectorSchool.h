#pragma once

#include "FeeReportSchool.h"

#include <QDateTime>
#include <QTime>

#include <tuple>

// The fee school (FeeReportSchool.h) with its transport, for the bus report selector:
//   buses KL-01 (1) and KL-02 (2); stops CHURCH (1, 07:30) and MARKET (2, 07:45) on route EAST (1);
//   Arun    BSc SEM 1  CHURCH  KL-01 both ways                Jun-Aug 2021 (the fee school's joining, VchNo 1)
//   Bindu   BSc SEM 1  CHURCH  KL-01 forenoon, KL-02 after.   Jun 2021-Mar 2022 (the school year, VchNo 2)
//   Chitra  BCom SEM 1 MARKET  afternoon only, KL-02          Jun 2021-Mar 2022 (VchNo 103)
//   Deepak  BSc SEM 1  CHURCH  KL-01 both ways, transferred   Jun 2021-Mar 2022 (VchNo 104)
//   Farah   BSc SEM 2  MARKET  KL-02 both ways                Dec 2021-Mar 2022 (VchNo 105)
//   Gopal   BCom SEM 1, no bus joining.
// Every joining but Chitra's is saved through the bus-joining save, with its dues, under the
// next number of its voucher type.
// Farah (6, "106" Farah Khan) is a member of BSc(21/22) in SEM 2 only, Gopal (7, "107" Gopal Iyer)
// of BCom(21/22) in SEM 1.
namespace tavrin::test::busselector {

using namespace tavrin::test::feereports;

inline constexpr qint64 Farah = 6;
inline constexpr qint64 Gopal = 7;
inline constexpr qint64 Bus1 = 1;
inline constexpr qint64 Bus2 = 2;
inline constexpr qint64 Church = 1;
inline constexpr qint64 Market = 2;
inline const QDate YearEnd(2022, 3, 31);

// A bus joining of one student, saved as the bus-joining window saves it under the number typed.
inline void busJoining(db::Connection &c, qint64 vchNo, qint64 student, qint64 classId, qint64 semester,
                       const QDate &from, const QDate &to, qint64 stop, qint64 fn, qint64 an)
{
    fees::BusJoiningSave::Joining joining;
    joining.vchNo = vchNo;
    joining.vchDate = from;
    joining.vchTypeId = 26;
    joining.vchTypeName = QStringLiteral("Bus Joining");
    joining.classId = classId;
    joining.semesterId = semester;
    joining.rows = {{.studentId = student,
                     .admissionNo = QString::number(100 + student),
                     .studentName = QStringLiteral("Student"),
                     .fromDate = from,
                     .toDate = to,
                     .routeId = 1,
                     .busStopId = stop,
                     .carrierIdFn = fn,
                     .carrierIdAn = an,
                     .fee = 500}};
    fees::BusJoiningSave::Check(c, joining);
    db::Transaction transaction(c);
    fees::BusJoiningSave::Save(transaction, joining);
    transaction.commit();
}

// A ride in the afternoon only: the bus-joining save writes a row only with both buses, so the
// row an older version left is written as it stands.
inline void afternoonOnlyJoining(db::Connection &c, qint64 vchId, qint64 student, qint64 classId, const QDate &from,
                                 const QDate &to, qint64 stop, qint64 an)
{
    insert(c, "tblBusJoining",
           {{"VchID", vchId},
            {"VchNo", vchId},
            {"VchDate", from},
            {"StudentID", student},
            {"ClassID", classId},
            {"SemesterID", Sem1},
            {"FromDate", from},
            {"ToDate", to},
            {"Fees", 500},
            {"ConcessionPer", 0},
            {"ConcessionAmt", 0},
            {"FeesID", BusFees},
            {"CCID", Main},
            {"VchtypeID", 26},
            {"RouteID", 1},
            {"BusStopID", stop},
            {"CarrierIDFN", QVariant()},
            {"CarrierIDAN", an}});
}

inline void student(db::Connection &c, qint64 id, const char *admissionNo, const char *name, const char *last)
{
    insert(c, "tblStudent",
           {{"StudentID", id},
            {"AdmissionNo", admissionNo},
            {"AdmissionDate", QDate(2021, 5, 20)},
            {"StudentName", name},
            {"MiddleName", QVariant()},
            {"LastName", last},
            {"CourseID", BSc},
            {"StudentCategoryID", General},
            {"StudentTransferred", 0},
            {"Deactive", 0}});
}

inline void fillTransport(db::Connection &c)
{
    {
        db::Transaction transaction(c);
        insert(c, "tblCarrier", {{"CarrierID", Bus1}, {"CarrierName", "KL-01"}});
        insert(c, "tblCarrier", {{"CarrierID", Bus2}, {"CarrierName", "KL-02"}});
        insert(c, "tblBusStop", {{"StopID", Church}, {"StopName", "CHURCH"}});
        insert(c, "tblBusStop", {{"StopID", Market}, {"StopName", "MARKET"}});
        for (const auto &[stop, slNo, minute] : {std::tuple{Church, 1, 30}, {Market, 2, 45}})
            insert(c, "tblBusRoute",
                   {{"RouteID", 1},
                    {"RouteName", "EAST"},
                    {"StopID", stop},
                    {"SlNo", slNo},
                    {"ArrivalTime", QDateTime(QDate(1899, 12, 30), QTime(7, minute))}});
        student(c, Farah, "106", "Farah", "Khan");
        student(c, Gopal, "107", "Gopal", "Iyer");
        membership(c, Farah, BScClass, Sem2, QDate(2021, 12, 1));
        membership(c, Gopal, BComClass, Sem1, TermStart);
        transaction.commit();
    }
    busJoining(c, 102, Bindu, BScClass, Sem1, TermStart, YearEnd, Church, Bus1, Bus2);
    afternoonOnlyJoining(c, 103, Chitra, BComClass, TermStart, YearEnd, Market, Bus2);
    busJoining(c, 104, Deepak, BScClass, Sem1, TermStart, YearEnd, Church, Bus1, Bus1);
    busJoining(c, 206, Farah, BScClass, Sem2, QDate(2021, 12, 1), YearEnd, Market, Bus2, Bus2);
}

class BusSelectorSchool : public FeeReportSchool
{
public:
    BusSelectorSchool() { fillTransport(company()); }
};

} // namespace tavrin::test::busselector
