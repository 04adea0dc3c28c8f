#pragma once

#include "StudentHistorySchool.h"

#include "fees/OpeningDues.h"

// The student history school (StudentHistorySchool.h) with what the fees history window lists
// besides: class teachers, opening dues, and the receipts under the fee-receipt voucher type.
//
// Arun was born on 29-Feb-2004 to Krishnan, and lives in Kochi.
// Class teachers of Arun's memberships: BSc(21/22) Anil, BSc(22/23) Beena; BSc(20/21) names a
// teacher (99) who is none of the staff. Bindu's memberships name no teacher.
// Opening vouchers of the opening save (voucher type 38): Arun's 1 (number 6) in BSc(21/22),
// ADMISSION "May/2021" 300; Arun's 2 (number 4) in BSc(20/21), TUITION "March/2021" 800 and
// LIBRARY "April/2021" 1250.456 (the amount as an older version stored it, past the company's
// decimals); Bindu's 3 (number 5) in BSc(21/22), TUITION "March/2021" 400.
// Arun's receipts 1 and 2 (cancelled) of StudentHistorySchool.h; Bindu's receipt 3 (number 3,
// 7-Jul-2021) pays her opening TUITION of 400.
namespace tavrin::test::feeshistory {

using namespace studenthistory;

inline constexpr qint64 NoStaff = 99;
inline constexpr qint64 ArunOpening = 2;
inline constexpr qint64 ArunsLaterOpening = 1;
inline constexpr qint64 BinduOpening = 3;
inline constexpr qint64 BindusReceipt = 3;

// A line of the head for the month, as the opening window's grid holds it.
inline fees::OpeningDues::Line openingLine(qint64 feesId, const char *name, const QDate &month, double amount)
{
    return {.feesId = feesId,
            .feesName = QString::fromLatin1(name),
            .dueDate = fees::OpeningDues::GridMonth(month),
            .feesDueDate = month,
            .amount = amount,
            .ccId = 1,
            .period = feesId == Library ? QStringLiteral("Yearly") : QStringLiteral("Monthly")};
}

// The voucher of the student in the class's first semester, numbered so, saved by the opening
// save on 1-Jun-2021.
inline void saveOpening(db::Connection &company, qint64 studentId, qint64 classId, qint64 vchNo,
                        const QList<fees::OpeningDues::Line> &lines)
{
    fees::OpeningDues::Voucher voucher{.vchNo = vchNo,
                                       .vchDate = QDate(2021, 6, 1),
                                       .studentId = studentId,
                                       .classId = classId,
                                       .semesterId = Sem1,
                                       .division = studentId == Bindu ? QStringLiteral("B") : QStringLiteral("A"),
                                       .lines = lines};
    db::Transaction transaction(company);
    fees::OpeningDues::SaveOpening(transaction, voucher);
    transaction.commit();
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

    transaction.commit();

    // Saved in this order so that the listing's order by class name shows apart from the ids'.
    saveOpening(company, Arun, BScClass, 6, {openingLine(Admission, "ADMISSION", QDate(2021, 5, 1), 300)});
    saveOpening(company, Arun, LastClass, 4,
                {openingLine(Tuition, "TUITION", QDate(2021, 3, 1), 800),
                 openingLine(Library, "LIBRARY", QDate(2021, 4, 1), 1250.456)});
    saveOpening(company, Bindu, BScClass, 5, {openingLine(Tuition, "TUITION", QDate(2021, 3, 1), 400)});
    {
        // An amount past the company's decimals, as an older version stored it (no save writes
        // one): the listings round it when they read it.
        db::Transaction older(company);
        company.execute(QStringLiteral("UPDATE tblOpening SET Amount = ? WHERE VchID = ? AND FeesID = ?"),
                        {1250.456, ArunOpening, Library});
        older.commit();
    }
    saveReceipt(company, Bindu, QDate(2021, 7, 7), fees::OpeningDues::OpeningKind, BinduOpening, Tuition,
                QStringLiteral("March/2021"), 0, QString());
}

} // namespace tavrin::test::feeshistory
