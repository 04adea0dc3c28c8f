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
// at 650. Both saved with their dues. Arun and Chitra are also members of BCom(21/22) SEM 1,
// June to November 2022. Joining 3 (VchID 3, number 7, of a voucher type 126 of the
// bus-joining kind): Arun in BCom(21/22) SEM 2 for June 2021 at 600, with its due. MARKET now
// costs 650.
namespace tavrin::test::busjoining {

inline constexpr qint64 OtherBusJoiningType = 126;
inline const QDate NewFrom(2022, 6, 1);
inline const QDate NewTo(2022, 11, 30);
// The other class semester's row as busJoiningRows() shows it.
inline const QString OtherClassRow = QStringLiteral(
    "3:7:2021-06-01:2:2:1:1:2021-06-01:2021-06-30:4:6:8:9:600:0:0:3:126:1:0:0:0");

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

    {
        db::Transaction transaction(company);
        company.execute(QStringLiteral("UPDATE tblBusJoining SET FineDate = NULL, Fine = NULL WHERE VchID = ?"), {2});
        insert(company, "tblVchType",
               {{"VchTypeID", OtherBusJoiningType}, {"VchType", "BUS JOINING 2"}, {"ParentID", 26}});
        transaction.commit();
    }
    joinClass(company, {Arun, Chitra}, BComClass, Sem1, NewFrom, NewTo);

    // Arun's June 2021 in BCom(21/22) SEM 2, saved under the other voucher type and then
    // renumbered 7 by its clerk, so that the highest number of any bus joining is not of kind 26.
    fees::BusJoiningSave::Joining other = newJoining({busRow(Arun, QDate(2021, 6, 1), QDate(2021, 6, 30))});
    other.vchDate = QDate(2021, 6, 1);
    other.vchTypeId = OtherBusJoiningType;
    other.classId = BComClass;
    other.semesterId = Sem2;
    const qint64 otherId = saveJoining(company, other).vchId;
    fees::BusJoiningSave::Joining renumbered = fees::BusJoiningSave::Read(company, otherId);
    renumbered.vchNo = 7;
    saveJoining(company, renumbered);

    db::Transaction transaction(company);
    company.execute(QStringLiteral("UPDATE tblBusStop SET Fees = ? WHERE StopID = ?"), {650, Market});
    transaction.commit();
}

} // namespace tavrin::test::busjoining
