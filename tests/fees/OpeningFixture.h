#pragma once

#include "ClassSchool.h"
#include "JoiningFixture.h"

#include "fees/OpeningDues.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QVariantMap>

#include <algorithm>
#include <QString>

// Opening dues in the small school (ClassSchool.h).
//
// Arun (1, "101") and Bindu (2, "102") are members of BSc(21/22) SEM 1, whose division is "A".
// LAB (5) is in cost centre 2 (COLLEGE LAB); the other heads in cost centre 1. Opening vouchers
// are of the model company's voucher type OpeningFees (38) or of OLD BOOKS (138, kind 38,
// limited to cost centre 2).
//
// The fee link must be registered (fees::registerFeeLink) before the vouchers are saved.
namespace tavrin::test::openings {

using namespace classschool;

inline constexpr qint64 Arun = 1;
inline constexpr qint64 Bindu = 2;
inline constexpr qint64 OpeningType = 38;
inline constexpr qint64 OldBooksType = 138;
inline constexpr qint64 LabCostCentre = 2;
inline constexpr qint64 FeesReceiptType = 24;
inline const QDate OpeningDate(2021, 6, 1);

inline void fillSchool(db::Connection &company)
{
    classschool::fill(company);
    joinings::enrol(company, Arun);
    joinings::enrol(company, Bindu);
    db::Transaction transaction(company);
    if (company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblCostCentre WHERE CCID = ?"), {LabCostCentre})
            .toLongLong()
        == 0)
        insert(company, "tblCostCentre", {{"CCID", LabCostCentre}, {"CCName", "COLLEGE LAB"}});
    db::updateRow(company, QStringLiteral("tblFees"), {{QStringLiteral("CCID"), LabCostCentre}},
                  db::Where().eq(QStringLiteral("FeesID"), Lab));
    db::updateRow(company, QStringLiteral("tblClassMaster"), {{QStringLiteral("Division"), QStringLiteral("A")}},
                  db::Where().eq(QStringLiteral("ClassID"), BScClass));
    // A copy of the model company's opening voucher type, under its own id, name and cost centre.
    const db::Recordset model = company.query(QStringLiteral("SELECT * FROM tblVchType WHERE VchTypeID = ?"),
                                              {OpeningType});
    const QVariantMap own{{QStringLiteral("VchTypeID"), OldBooksType},
                          {QStringLiteral("VchType"), QStringLiteral("OLD BOOKS")},
                          {QStringLiteral("ParentID"), OpeningType},
                          {QStringLiteral("PrimaryCCIDs"), QString::number(LabCostCentre)}};
    QVariantMap oldBooks = own;
    for (const QString &field : model.fieldNames()) {
        const bool replaced = std::any_of(own.keyBegin(), own.keyEnd(), [&field](const QString &name) {
            return name.compare(field, Qt::CaseInsensitive) == 0;
        });
        if (!replaced)
            oldBooks.insert(field, model.value(0, field));
    }
    db::insertRow(company, QStringLiteral("tblVchType"), oldBooks);
    transaction.commit();
}

// A line of the head for the month, as the grid holds it once the head and month are chosen.
inline fees::OpeningDues::Line line(qint64 feesId, const QDate &month, double amount)
{
    const char *name = feesId == Tuition ? "TUITION"
        : feesId == Admission            ? "ADMISSION"
        : feesId == Library              ? "LIBRARY"
                                         : "LAB";
    const char *period = feesId == Admission ? "First Time" : feesId == Library ? "Yearly" : "Monthly";
    return {.feesId = feesId,
            .feesName = QString::fromLatin1(name),
            .dueDate = fees::OpeningDues::GridMonth(month),
            .feesDueDate = month,
            .amount = amount,
            .ccId = feesId == Lab ? LabCostCentre : 1,
            .period = QString::fromLatin1(period)};
}

// A new voucher of the student in BSc(21/22) SEM 1, by Anil on the opening date.
inline fees::OpeningDues::Voucher voucherOf(qint64 studentId, const QList<fees::OpeningDues::Line> &lines,
                                            qint64 vchTypeId = OpeningType)
{
    return {.vchTypeId = vchTypeId,
            .vchDate = OpeningDate,
            .studentId = studentId,
            .classId = BScClass,
            .semesterId = Sem1,
            .division = QStringLiteral("A"),
            .staffId = Anil,
            .lines = lines};
}

// Saved in a transaction of its own, its id and number set; its VchID.
inline qint64 store(db::Connection &company, fees::OpeningDues::Voucher &voucher)
{
    db::Transaction transaction(company);
    fees::OpeningDues::SaveOpening(transaction, voucher);
    transaction.commit();
    return voucher.vchId;
}

inline qint64 store(db::Connection &company, fees::OpeningDues::Voucher &&voucher)
{
    return store(company, voucher);
}

// A fee receipt of the student settling in full his due of the head under the opening voucher
// (its voucher type and VchID), saved through the receipt save and, when asked, cancelled
// through its cancellation; the receipt's VchID.
inline qint64 addReceipt(db::Connection &company, qint64 studentId, qint64 documentType, qint64 documentId,
                         qint64 feesId, bool cancelled)
{
    return joinings::payDue(
        company,
        {.studentId = studentId, .documentType = documentType, .documentId = documentId, .feesId = feesId},
        cancelled);
}

} // namespace tavrin::test::openings
