#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace tavrin::shell {

// The day's cash summary beside the explorer's list: twelve caption and value pairs for the
// working date, refreshed every 30 seconds while the computer's setting shows it. While the
// panel exists it is the program's transaction view (ShowTransactionView).
class CashSummaryPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CashSummaryPanel(QWidget *parent = nullptr);
    ~CashSummaryPanel() override;

    // One line of the summary: its caption (the member's "_0" label) and its value ("_1").
    struct Pair
    {
        QLabel *caption;
        QLabel *value;
    };
    Pair lblOpeningCash;
    Pair lblCashSales;
    Pair lblCreditSales;
    Pair lblCashPurchase;
    Pair lblCreditPurchase;
    Pair lblSalesReturnCash;
    Pair lblPurchaseReturnCash;
    Pair lblReceipts;
    Pair lblPayments;
    Pair lblServiceReceipt;
    Pair lblCashBalance;
    Pair lblTotalCashBalance;
    QTimer *Timer1;

    // Shows the labels, starts the timer and refreshes at once; or hides them and stops it.
    void ShowTansactionView(bool show);
    // Reads the working date's sums into the labels. A failure ends it quietly: the lines read
    // so far keep their new values, the others their old ones, and the next tick tries again.
    void Refresh();

private:
    Pair makePair(const char *name, const QString &caption, int row);
    QList<Pair> pairs() const;
};

} // namespace tavrin::shell
