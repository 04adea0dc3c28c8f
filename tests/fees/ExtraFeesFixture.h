#pragma once

#include "JoiningFixture.h"
#include "Rows.h"

#include "fees/ExtraFees.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

// Extra-fees vouchers in the small school (ClassSchool.h): Arun (1, "101") and Bindu (2,
// "102") are members of BSc(21/22) SEM 1, whose division is "A". Besides the model company's
// ExtraFees (40) there is a second extra-fees voucher type, EXAM CHARGES (1040). Every head
// is in cost centre 1.
//
// The fee link must be registered (fees::registerFeeLink) before a voucher is saved.
namespace tavrin::test::extrafees {

using namespace classschool;

inline constexpr qint64 Arun = 1;
inline constexpr qint64 Bindu = 2;
inline constexpr qint64 ExtraFeesType = 40;
inline constexpr qint64 ExamChargesType = 1040;
inline const QDate VoucherDate(2021, 8, 15);

inline void fillSchool(db::Connection &company)
{
    classschool::fill(company);
    db::Transaction transaction(company);
    joinings::enrol(company, Arun);
    joinings::enrol(company, Bindu);
    db::updateRow(company, QStringLiteral("tblClassMaster"), {{QStringLiteral("Division"), QStringLiteral("A")}},
                  db::Where().eq(QStringLiteral("ClassID"), BScClass));
    // A copy of the model company's ExtraFees type under its own id and name, so that its
    // settings read as a voucher type's do.
    const db::Recordset model = company.query(QStringLiteral("SELECT * FROM tblVchType WHERE VchTypeID = ?"),
                                              {ExtraFeesType});
    QVariantMap exam;
    for (const QString &field : model.fieldNames())
        exam.insert(field, model.value(0, field));
    for (auto it = exam.begin(); it != exam.end(); ++it) {
        if (it.key().compare(QStringLiteral("VchTypeID"), Qt::CaseInsensitive) == 0)
            it.value() = ExamChargesType;
        else if (it.key().compare(QStringLiteral("VchType"), Qt::CaseInsensitive) == 0)
            it.value() = QStringLiteral("EXAM CHARGES");
        else if (it.key().compare(QStringLiteral("ParentID"), Qt::CaseInsensitive) == 0)
            it.value() = ExtraFeesType;
    }
    db::insertRow(company, QStringLiteral("tblVchType"), exam);
    transaction.commit();
}

inline fees::ExtraFees::Line line(qint64 feesId, double amount)
{
    return {.feesId = feesId, .amount = amount, .ccId = 1};
}

// A new voucher of the student in BSc(21/22) SEM 1, made out by Anil on 15 August 2021.
inline fees::ExtraFees::Voucher voucherFor(qint64 studentId, const QList<fees::ExtraFees::Line> &lines,
                                           qint64 vchTypeId = ExtraFeesType)
{
    return {.vchTypeId = vchTypeId,
            .vchDate = VoucherDate,
            .studentId = studentId,
            .classId = BScClass,
            .semesterId = Sem1,
            .division = QStringLiteral("A"),
            .staffId = Anil,
            .userName = QStringLiteral("ADMIN"),
            .lines = lines};
}

// Saves the voucher through the module in a transaction of its own; its VchID.
inline qint64 store(db::Connection &company, fees::ExtraFees::Voucher voucher)
{
    db::Transaction transaction(company);
    fees::ExtraFees::SaveExtraFees(transaction, voucher);
    transaction.commit();
    return voucher.vchId;
}

// The voucher of Arun with LIBRARY 300 and LAB 200.
inline qint64 storeLibraryAndLab(db::Connection &company)
{
    return store(company, voucherFor(Arun, {line(Library, 300), line(Lab, 200)}));
}

// A fee receipt of the student settling in full his due of the head under an extra-fees
// voucher (named by its voucher type and VchID), saved through the receipt save and, when
// asked, cancelled through its cancellation; the receipt's VchID.
inline qint64 addReceipt(db::Connection &company, qint64 studentId, qint64 vchTypeId, qint64 vchId, qint64 feesId,
                         bool cancelled = false)
{
    return joinings::payDue(
        company, {.studentId = studentId, .documentType = vchTypeId, .documentId = vchId, .feesId = feesId},
        cancelled);
}

// Everything a voucher wrote: its rows "head:amount:student:slno:ccid" and its dues
// "head:amount:student:period:due month".
inline QStringList writtenBy(db::Connection &company, qint64 vchId)
{
    return test::rowTexts(company,
                          QStringLiteral("SELECT FeesID, Amount, StudentID, SlNo, CCID FROM tblExtraFees"
                                         " WHERE VchID = ? ORDER BY SlNo"),
                          {vchId})
        + test::rowTexts(company,
                         QStringLiteral("SELECT FeesID, Amountd, StudentID, Period, DueDate FROM tblFeesHistory"
                                        " WHERE FJID = ? AND VchTypeID IN (?, ?) ORDER BY FeesID"),
                         {vchId, ExtraFeesType, ExamChargesType});
}

} // namespace tavrin::test::extrafees
