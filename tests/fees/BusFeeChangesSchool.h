#pragma once

#include "BusJoiningSchool.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QString>

// The bus school (BusJoiningSchool.h) with joinings to revise.
//
// Joining 1 (VchID 1, number 1, 1 January 2022, fine day 10, fine 25): Arun (50 off a month)
// and Bindu, 1 January to 31 March 2022, MARKET at 600. Joining 2 (VchID 2, number 2, 1 April
// 2022, fine and fine day null as older joinings have them): Chitra, April and May 2022, TEMPLE
// at 650. Both saved with their dues. A row of another class semester (BCom SEM 2, VchID 9,
// number 7, of a voucher type 126 of the bus-joining kind) for Arun, without dues. MARKET now
// costs 650. Arun and Chitra are also members of BCom(21/22) SEM 1, June to November 2022.
namespace tavrin::test::busjoining {

inline const QDate NewFrom(2022, 6, 1);
inline const QDate NewTo(2022, 11, 30);
// The other class semester's row as busJoiningRows() shows it.
inline const QString OtherClassRow = QStringLiteral(
    "9:7:2021-06-01:2:2:1:1:2021-06-01:2021-06-30:4:6:8:9:600:0:0:3:126:1:0:0:0");

inline void fillBusFeeChangesSchool(db::Connection &company)
{
    fillBusSchool(company);
    fees::BusJoiningSave::Row arun = busRow(Arun, QDate(2022, 1, 1), QDate(2022, 3, 31));
    arun.concessionAmt = 50;
    fees::BusJoiningSave::Joining first = newJoining({arun, busRow(Bindu, QDate(2022, 1, 1), QDate(2022, 3, 31))});
    first.fineDay = QStringLiteral("10");
    first.fine = QStringLiteral("25");
    saveJoining(company, first);

    fees::BusJoiningSave::Row chitra = busRow(Chitra, QDate(2022, 4, 1), QDate(2022, 5, 31), 650);
    chitra.busStopId = Temple;
    fees::BusJoiningSave::Joining second = newJoining({chitra});
    second.vchDate = QDate(2022, 4, 1);
    saveJoining(company, second);

    db::Transaction transaction(company);
    company.execute(QStringLiteral("UPDATE tblBusJoining SET FineDate = NULL, Fine = NULL WHERE VchID = ?"), {2});
    insert(company, "tblBusJoining",
           {{"VchID", 9},
            {"VchNo", 7},
            {"VchDate", QDate(2021, 6, 1)},
            {"ClassID", BComClass},
            {"SemesterID", Sem2},
            {"SlNo", 1},
            {"StudentID", Arun},
            {"FromDate", QDate(2021, 6, 1)},
            {"ToDate", QDate(2021, 6, 30)},
            {"RouteID", North},
            {"BusStopID", Market},
            {"CarrierIDFN", BusA},
            {"CarrierIDAN", BusB},
            {"Fees", 600},
            {"FineDate", 0},
            {"Fine", 0},
            {"CCID", BusCostCentre},
            {"VchtypeID", 126},
            {"FeesID", BusFees},
            {"ConcessionPer", 0},
            {"ConcessionAmt", 0},
            {"ConcessionID", 0}});
    company.execute(QStringLiteral("UPDATE tblBusStop SET Fees = ? WHERE StopID = ?"), {650, Market});
    transaction.commit();
    joinClass(company, {Arun, Chitra}, BComClass, Sem1, NewFrom, NewTo);
}

} // namespace tavrin::test::busjoining
