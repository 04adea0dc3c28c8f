#pragma once

#include <QString>
#include <QTime>

namespace tavrin::db {
class Connection;
} // namespace tavrin::db

namespace tavrin::vouchertypes {
struct VoucherTypeSettings;
} // namespace tavrin::vouchertypes

namespace tavrin::accounting {

// What the voucher window shows beside the stored rows: the texts of its lists as the user
// sees them, which the printed voucher repeats word for word.
struct VoucherPrintTexts
{
    QString headerLedger; // the header ledger list's text
    bool headerLedgerFirstInList = false;
    QString student; // "<None>" or empty when no student is chosen
    QString costCentre;
    QString staff;
    QTime printedAt; // the time printed on the voucher
};

// "Collected On" of a voucher: the reconcile date its posting holds, or "Not Reconciled" when
// it holds none that reads as a date from 1 January 2000 on. The column is free text written by
// the bank reconciliation, so the text is read as a date, never compared as text.
QString CollectedOnText(const QVariant &reconcileDate);

// Fills printing::printData() with the stored voucher vchId, as its print templates read it.
// Rows are read with bound values; a database error throws DbError after the record has been
// emptied, so nothing of an earlier document prints under this one. False when no row of the
// voucher exists (the record is left empty). A total too large to be written in words throws
// std::out_of_range from the words, rather than print a voucher with wrong ones.
bool FillPrintData(db::Connection &company, const vouchertypes::VoucherTypeSettings &settings, qint64 vchId,
                   const VoucherPrintTexts &texts);

} // namespace tavrin::accounting
