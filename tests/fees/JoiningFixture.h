#pragma once

#include "ClassSchool.h"

#include "fees/FeesJoinings.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>

// Fees joinings of the small school (ClassSchool.h), and the receipts and credits that settle
// their dues.
namespace tavrin::test::joinings {

inline constexpr qint64 Arun = 1;
inline constexpr qint64 Bindu = 2;
inline constexpr qint64 Chitra = 3;
// The fee receipt's voucher kind and the base voucher type of it.
inline constexpr qint64 FeesReceiptType = 24;

// The student becomes a member of the class semester, naming no joining yet.
inline void enrol(db::Connection &company, qint64 studentId, qint64 classId = classschool::BScClass,
                  qint64 semesterId = classschool::Sem1)
{
    classschool::insert(company, "tblClassStudents",
                        {{"ClassID", classId},
                         {"StudentID", studentId},
                         {"SemesterID", semesterId},
                         {"SemStartDate", QDate(2021, 6, 1)},
                         {"SemEndDate", QDate(2022, 5, 31)},
                         {"RollNUmber", studentId},
                         {"SLNo", studentId},
                         {"FeesJoiningID", 0},
                         {"Deactive", 0}});
}

// A head of the school as the joining window's grid holds it: its name, period and cost
// centre as the fee master gives them.
inline fees::FeesJoinings::JoinedHead head(qint64 feesId, const QDate &fromDate, const char *joined = "YES")
{
    using namespace classschool;
    const char *name = feesId == Tuition ? "TUITION"
        : feesId == Admission            ? "ADMISSION"
        : feesId == Library              ? "LIBRARY"
                                         : "LAB";
    const char *period = feesId == Admission ? "First Time" : feesId == Library ? "Yearly" : "Monthly";
    return {.feesId = feesId,
            .feesName = QString::fromLatin1(name),
            .joined = QString::fromLatin1(joined),
            .fromDate = fromDate,
            .period = QString::fromLatin1(period),
            .ccId = 1};
}

// A new joining of GENERAL 2021 for the student in BSc(21/22) SEM 1, made by Anil on the
// date, with the heads given.
inline fees::FeesJoinings::Joining generalJoining(qint64 studentId, const QDate &vchDate,
                                                  const QList<fees::FeesJoinings::JoinedHead> &heads)
{
    fees::FeesJoinings::Joining joining;
    joining.vchTypeId = fees::FeesJoinings::FeesJoiningKind;
    joining.vchDate = vchDate;
    joining.studentId = studentId;
    joining.fsId = classschool::GeneralStructure;
    joining.classId = classschool::BScClass;
    joining.semesterId = classschool::Sem1;
    joining.division = QStringLiteral("A");
    joining.staffId = classschool::Anil;
    joining.userName = QStringLiteral("ADMIN");
    joining.heads = heads;
    return joining;
}

// Every head of GENERAL 2021 joined from the date's month.
inline fees::FeesJoinings::Joining fullGeneralJoining(qint64 studentId, const QDate &from)
{
    using namespace classschool;
    return generalJoining(studentId, from,
                          {head(Tuition, from), head(Admission, from), head(Library, from), head(Lab, from)});
}

// A fee receipt of the student with one line settling the joining's due of the head; the
// receipt's VchID. Only the receipt: its credit in the fee history is addCredit's.
inline qint64 addReceipt(db::Connection &company, qint64 studentId, qint64 joiningId, qint64 feesId, bool cancelled,
                         double amount = 1000)
{
    const db::Recordset last = company.query(QStringLiteral("SELECT MAX(VchID) AS LastID FROM tblFeesReceipt"));
    const qint64 vchId = last.value(0, QStringLiteral("LastID")).toLongLong() + 1;
    classschool::insert(company, "tblFeesReceipt",
                        {{"VchID", vchId},
                         {"VchNO", vchId},
                         {"VchDate", QDate(2021, 9, 1)},
                         {"StudentID", studentId},
                         {"ClassID", classschool::BScClass},
                         {"SemesterID", classschool::Sem1},
                         {"TotalAmount", amount},
                         {"Cancelled", cancelled ? 1 : 0},
                         {"VchtypeID", FeesReceiptType}});
    classschool::insert(company, "tblFeesReceiptDetails",
                        {{"VchID", vchId},
                         {"FeesID", feesId},
                         {"FeesJID", joiningId},
                         {"FJVchtypeID", fees::FeesJoinings::FeesJoiningKind},
                         {"FSID", classschool::GeneralStructure},
                         {"FJClassID", classschool::BScClass},
                         {"FJSemID", classschool::Sem1},
                         {"DueDate", "August/2021"},
                         {"Amount", amount}});
    return vchId;
}

// A credit of another voucher type (a receipt's, by default) against the joining's due of the
// head, as the fee history keeps it.
inline void addCredit(db::Connection &company, qint64 studentId, qint64 joiningId, qint64 feesId, double amount,
                      qint64 vchTypeId = FeesReceiptType)
{
    classschool::insert(company, "tblFeesHistory",
                        {{"VchTypeID", vchTypeId},
                         {"RefNO", 900 + joiningId},
                         {"FJID", joiningId},
                         {"FJVchtypeID", fees::FeesJoinings::FeesJoiningKind},
                         {"StudentID", studentId},
                         {"CCID", 1},
                         {"ClassID", classschool::BScClass},
                         {"SemesterID", classschool::Sem1},
                         {"FSID", classschool::GeneralStructure},
                         {"FeesID", feesId},
                         {"Amountc", amount},
                         {"Amountd", 0},
                         {"DueDate", "August/2021"},
                         {"Period", "Monthly"},
                         {"VchDate", QDate(2021, 9, 1)}});
}

} // namespace tavrin::test::joinings
