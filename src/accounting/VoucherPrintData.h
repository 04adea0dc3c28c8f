#pragma once

#include "VoucherEntry.h"

#include <QString>
#include <QTime>
#include <QVariant>

namespace tavrin::db {
class Connection;
} // namespace tavrin::db

namespace tavrin::accounting {

// What the voucher window shows beside the voucher itself: the texts of its lists and labels as
// the user sees them, which the printed voucher repeats word for word.
struct VoucherPrintTexts
{
    QString headerLedger; // the header ledger list's text
    bool headerLedgerFirstInList = false;
    QString student; // "<None>" or empty when no student is chosen
    QString costCentre;
    QString staff;
    QString collectedOn; // the "Collected On" text
    QTime printedAt;     // the time printed on the voucher
};

// "Collected On" of a voucher: the reconcile date its posting holds, or "Not Reconciled" when
// it holds none that reads as a date from 1 January 2000 on. The column is free text written by
// the bank reconciliation, so the text is read as a date, never compared as text.
QString CollectedOnText(const QVariant &reconcileDate);

// Fills printing::printData() with the voucher as the window holds it, saved or not, as its
// print templates read it: the header and line ledgers' masters are read with bound ids, a line
// whose ledger no longer exists prints no row. A database error throws DbError after the record
// has been emptied, so nothing of an earlier document prints under this one. A total too large
// to be written in words throws std::out_of_range from the words, rather than print a voucher
// with wrong ones.
void FillPrintData(db::Connection &company, const VoucherEntry &entry, const VoucherPrintTexts &texts);

// Fills printing::printData() with the cheque of the voucher: its date, the total in figures and
// in words (in the company's chosen style) and the first line's ledger as the payee. The record
// is emptied first, so a cheque template never shows what the last voucher left there.
void FillChequePrintData(const VoucherEntry &entry);

} // namespace tavrin::accounting
