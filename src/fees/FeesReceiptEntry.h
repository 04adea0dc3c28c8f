#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A fee receipt as the fee counter holds it: the plain record the receipt window gathers and
// the save, the cancellation and the print read. Nothing here reads a control.
namespace tavrin::fees {

// One line of the receipt: a due of one fee head and due month, and what is settled of it
// (the receipt grid's column in brackets).
struct FeesReceiptLine
{
    qint64 feesId = 0;        // row data: the fee head
    QString feesName;         // (1)
    QString period;           // (2) the head's collection period
    QString dueDate;          // (3) the due month, "June/2021"; empty for a yearly due
    double fine = 0;          // (4) fine due (Pfine)
    double discount = 0;      // (5)
    double concession = 0;    // (6) ConcessionAmt
    double fees = 0;          // (7) fee amount being settled
    double feesPayable = 0;   // (8) fees + fine paid - concession
    double finePaid = 0;      // (9)
    double amount = 0;        // (10) received: payable - discount
    bool showInPrint = false; // (12)
    qint64 ledgerId = 0;      // (13) the head's income ledger; 0 when it has none
    qint64 fsId = 0;          // (14)
    qint64 fjId = 0;          // (15) the joining document of the due
    qint64 ccId = 0;          // (16)
    double concessionPer = 0; // (17)
    qint64 concessionId = 0;  // (18)
    QDate feesDueDate;        // (20)
    qint64 classId = 0;       // (21) the due's class
    qint64 semesterId = 0;    // (22) the due's semester
    QDate feesDate;           // (23)
    qint64 fjVchtypeId = 0;   // (24)
    qint64 fineFsId = 0;      // (25)
    double actualFee = 0;     // (26) the fee pending when the line was listed

    // What the line credits in the fee history: the fee it settles (the amount received with
    // its discount, less the fine paid beside it) while its payable is above 0. A line that
    // pays nothing credits 0, however far below zero it was typed; only a due the history
    // listed below zero (an overpayment carried forward) is credited below zero, down to what
    // was listed, so the overpayment is used up once and not taken off the next receipt again.
    double credit() const;

    bool operator==(const FeesReceiptLine &) const = default;
};

// The modes of payment, as the list shows them and the receipt stores them.
inline constexpr char MopCash[] = "CASH";
inline constexpr char MopCheque[] = "CHEQUE";
inline constexpr char MopOthers[] = "OTHERS";
// The ledger a receipt is debited to when nothing else is chosen.
inline constexpr qint64 ReceiptCashLedger = 3;
// The cheque status under which a cheque is in the books.
inline constexpr char ChequeCollected[] = "Collected";

// A stored receipt as one workstation read it: what an edit of it may be saved over. A
// cancellation, a deletion (and a new receipt under the freed id) or another save of it on
// another workstation changes it.
struct StoredReceiptState
{
    // Told apart from the other changes: a cancelled receipt has a message of its own.
    bool cancelled = false;
    // Every stored value of the receipt and its lines, as text: another workstation's save that
    // changes only the narration, the cheque or how the amount is spread over the heads changes
    // this.
    QStringList stored;

    bool operator==(const StoredReceiptState &) const = default;
};

struct FeesReceiptEntry
{
    qint64 vchTypeId = 0;
    // The voucher type's name, as the audit rows name it.
    QString vchType;
    // A stored receipt saved again under its id (which may be negative: a receipt kept for
    // reference); otherwise a new one, whose id and number the save takes.
    bool editMode = false;
    qint64 vchId = 0;
    // The number typed for a stored receipt; a new receipt's is taken by the save.
    qint64 vchNo = 0;
    // Only the voucher lines are rebuilt (the maintenance re-posting); the receipt and its
    // fee-history rows stay as they are.
    bool accountsOnly = false;
    // The user the stored receipt was created under; a new receipt takes the login user's.
    QString creator;

    QDate feesDate;
    QDate vchDate;
    qint64 studentId = 0;
    QString admissionNo;
    qint64 classId = 0;
    // The class caption and division, as the audit and the fee history record them.
    QString className;
    QString division;
    qint64 semesterId = 0;
    qint64 staffId = 0;

    QString mop = QString::fromLatin1(MopCash);
    // The ledger the money came through, for "OTHERS".
    qint64 otherLedgerId = 0;
    QString chequeNo;
    QString bankName;
    QString chequeStatus;
    QString notes;
    QDate chequeDate;
    QDate collectedDate;
    qint64 collectedBank = 0;
    QString narration;
    // The voucher type's primary cost centres, as its settings hold them (a comma list).
    QString primaryCostCentres;

    // The receipt as it was loaded (the old data of an edit's audit row); empty for a new one.
    QString loadedDescription;
    // The stored receipt as it was loaded for this edit: the save writes over it only while it
    // is still so. Nothing for a new receipt (and for an edit nobody loaded, which only checks
    // that the stored receipt is not cancelled).
    std::optional<StoredReceiptState> loaded;

    QList<FeesReceiptLine> lines;

    // What the books and the audit are given: the sums of the lines' amount and discount.
    double totalAmount() const;
    double totalDiscount() const;
    // The sum of (actual fee - fees) over the lines where the two differ: what stays owed.
    double outstanding() const;
    // The ledger the receipt is debited to: the cash ledger for "CASH", the collecting bank for
    // "CHEQUE", the other ledger for "OTHERS"; the cash ledger whenever the choice gives none.
    qint64 debitLedger() const;
};

} // namespace tavrin::fees
