#pragma once

#include "StudentHistorySchool.h"

// The student history school (StudentHistorySchool.h) with what the fees history window lists
// besides: class teachers, opening dues, and the receipts under the fee-receipt voucher type.
//
// Arun was born on 29-Feb-2004 to Krishnan, and lives in Kochi.
// Class teachers of Arun's memberships: BSc(21/22) Anil, BSc(22/23) Beena; BSc(20/21) names a
// teacher (99) who is none of the staff. Bindu's memberships name no teacher.
// Arun's opening voucher 60 (number 4, voucher type 38): TUITION "March/2021" 800 and LIBRARY
// "April/2021" 1250.456 in BSc(20/21), and ADMISSION "May/2021" 300 in BSc(21/22). Bindu's
// opening voucher 61 (number 5): TUITION "March/2021" 400.
// Arun's receipts 50 (number 12) and 51 (number 13, cancelled) are of voucher type 24, with fees
// dates, discounts, totals and narrations; Bindu has receipt 52 (number 14).
namespace tavrin::test::feeshistory {

using namespace studenthistory;

inline constexpr qint64 NoStaff = 99;
inline constexpr qint64 ArunOpening = 60;
inline constexpr qint64 BinduOpening = 61;

inline void openingLine(db::Connection &company, qint64 vchId, int vchNo, qint64 studentId, int slNo, qint64 classId,
                        qint64 feesId, const char *dueDate, double amount)
{
    insert(company, "tblOpening",
           {{"VchID", vchId},
            {"VchNo", vchNo},
            {"StudentID", studentId},
            {"FeesID", feesId},
            {"SlNo", slNo},
            {"Amount", amount},
            {"ClassID", classId},
            {"SemesterID", Sem1},
            {"VchDate", QDate(2021, 6, 1)},
            {"Period", "Opening"},
            {"DueDate", dueDate},
            {"VchtypeID", 38}});
}

inline void fillFeesHistory(db::Connection &company)
{
    fillHistory(company);
    db::Transaction transaction(company);
    const auto teacher = [&](qint64 classId, qint64 teacherId) {
        company.execute(
            QStringLiteral("UPDATE tblClassStudents SET ClassTeacherID = ? WHERE StudentID = ? AND ClassID = ?"),
            {teacherId, Arun, classId});
    };
    teacher(BScClass, Anil);
    teacher(NextClass, Beena);
    teacher(LastClass, NoStaff);
    company.execute(QStringLiteral("UPDATE tblStudent SET DOB = ?, NameOfFather = ?, Location = ? WHERE StudentID = ?"),
                    {QDate(2004, 2, 29), QStringLiteral("Krishnan"), QStringLiteral("Kochi"), Arun});

    openingLine(company, ArunOpening, 4, Arun, 1, LastClass, Tuition, "March/2021", 800);
    openingLine(company, ArunOpening, 4, Arun, 2, LastClass, Library, "April/2021", 1250.456);
    openingLine(company, ArunOpening, 4, Arun, 3, BScClass, Admission, "May/2021", 300);
    openingLine(company, BinduOpening, 5, Bindu, 1, BScClass, Tuition, "March/2021", 400);

    company.execute(QStringLiteral("UPDATE tblFeesReceipt SET VchtypeID = 24, FeesDate = VchDate, TotDiscount = 5,"
                                   " TotalAmount = 905.004, Narration = ? WHERE VchID = 50"),
                    {QStringLiteral("July fees")});
    company.execute(QStringLiteral("UPDATE tblFeesReceipt SET VchtypeID = 24, FeesDate = VchDate, TotDiscount = 0,"
                                   " TotalAmount = 5000, Narration = ? WHERE VchID = 51"),
                    {QStringLiteral("Admission")});
    insert(company, "tblFeesReceipt",
           {{"VchID", 52},
            {"VchNO", 14},
            {"VchDate", QDate(2021, 7, 7)},
            {"FeesDate", QDate(2021, 7, 7)},
            {"StudentID", Bindu},
            {"ClassID", BScClass},
            {"SemesterID", Sem1},
            {"Cancelled", 0},
            {"TotalAmount", 400},
            {"VchtypeID", 24}});
    transaction.commit();
}

} // namespace tavrin::test::feeshistory
