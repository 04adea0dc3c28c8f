/*
 * Shows the day's cash sums as rows of labels and keeps them current with a timer. The constructor
 * builds the rows, registers the panel as the handler of the transaction view and applies the
 * present setting; later switches arrive through that handler. Showing starts the timer and
 * refreshes at once, hiding stops it. A refresh queries line by line on the calling thread, fills
 * the labels as it goes and works out the balances last.
 */
#include "CashSummaryPanel.h"

#include "AppContext.h"
#include "CashSummary.h"
#include "Registry.h"
#include "helpers/DataHelpers.h"
#include "helpers/FormControls.h"
#include "helpers/Money.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>

#include <exception>

namespace tavrin::shell {

namespace {

constexpr int RefreshMilliseconds = 30000;
// Stays in a value label until a refresh first reaches it.
const QString InitialValue = QStringLiteral("000");

// The decimals the company's amount mask shows.
int amountDecimals()
{
    // Counts the characters after the point: a mask of #,##0.00 has 8 characters with the point at
    // index 5, which gives 8 - 5 - 1 = 2.
    const QString mask = amountMask(globalSettings().AmountFormat);
    const qsizetype point = mask.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(mask.size() - point - 1);
}

} // namespace

CashSummaryPanel::CashSummaryPanel(QWidget *parent)
    : QWidget(parent)
    , lblOpeningCash(makePair("lblOpeningCash", QStringLiteral("Opening Cash"), 0))
    , lblCashSales(makePair("lblCashSales", QStringLiteral("Cash Sales"), 1))
    , lblCreditSales(makePair("lblCreditSales", QStringLiteral("Credit Sales"), 2))
    , lblCashPurchase(makePair("lblCashPurchase", QStringLiteral("Cash Purchase"), 3))
    , lblCreditPurchase(makePair("lblCreditPurchase", QStringLiteral("Credit Purchase"), 4))
    , lblSalesReturnCash(makePair("lblSalesReturnCash", QStringLiteral("Sales Return Cash"), 5))
    , lblPurchaseReturnCash(makePair("lblPurchaseReturnCash", QStringLiteral("Purchase Return Cash"), 6))
    , lblReceipts(makePair("lblReceipts", QStringLiteral("Cash in (Receipts)"), 7))
    , lblPayments(makePair("lblPayments", QStringLiteral("Cash Out (Payments)"), 8))
    , lblServiceReceipt(makePair("lblServiceReceipt", QStringLiteral("Service Receipt"), 9))
    , lblCashBalance(makePair("lblCashBalance", QStringLiteral("Daily Cash Balance"), 10))
    , lblTotalCashBalance(makePair("lblTotalCashBalance", QStringLiteral("Total Cash Balance"), 11))
    , Timer1(Named(new QTimer(this), "Timer1"))
{
    setObjectName(QStringLiteral("CashSummaryPanel"));
    Timer1->setInterval(RefreshMilliseconds);
    // The setting is looked up again at each tick, so one switched off without a call to the
    // handler still stops the queries.
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (globalSettings().ShowTransactionGadget)
            Refresh();
    });
    setTransactionViewHandler([this](bool show) { ShowTansactionView(show); });
    ShowTansactionView(globalSettings().ShowTransactionGadget);
}

CashSummaryPanel::~CashSummaryPanel()
{
    // The handler holds a bare pointer to this panel, so it must not outlive it.
    setTransactionViewHandler({});
}

CashSummaryPanel::Pair CashSummaryPanel::makePair(const char *name, const QString &caption, int row)
{
    // Runs from the member initialisers, before the constructor's body: the first call creates the
    // grid, which installs itself as the panel's layout, and later calls find it there.
    auto *grid = qobject_cast<QGridLayout *>(layout());
    if (!grid)
        grid = new QGridLayout(this);
    Pair pair{new QLabel(caption, this), new QLabel(InitialValue, this)};
    pair.caption->setObjectName(QLatin1String(name) + QStringLiteral("_0"));
    pair.value->setObjectName(QLatin1String(name) + QStringLiteral("_1"));
    pair.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(pair.caption, row, 0);
    grid->addWidget(pair.value, row, 1);
    return pair;
}

// A pair missing here would stay visible when the view is switched off.
QList<CashSummaryPanel::Pair> CashSummaryPanel::pairs() const
{
    return {lblOpeningCash,    lblCashSales,       lblCreditSales,        lblCashPurchase,
            lblCreditPurchase, lblSalesReturnCash, lblPurchaseReturnCash, lblReceipts,
            lblPayments,       lblServiceReceipt,  lblCashBalance,        lblTotalCashBalance};
}

void CashSummaryPanel::ShowTansactionView(bool show)
{
    for (const Pair &pair : pairs()) {
        pair.caption->setVisible(show);
        pair.value->setVisible(show);
    }
    // The explorer places the panel by hand, sizing it only when the explorer itself is
    // resized: switched on later (by the login's settings), the panel must take the size its
    // lines need, or it stays as small as it was with nothing to show.
    adjustSize();
    if (!show) {
        Timer1->stop();
        return;
    }
    // Starting a running timer restarts its interval, so the next tick comes a full 30 seconds
    // from here.
    Timer1->start();
    Refresh();
}

void CashSummaryPanel::Refresh()
{
    // Needs an entry for each line in CashLines(): the lookup below gives a null label for a
    // missing one, and it is used unchecked.
    const QHash<CashLine, QLabel *> values{
        {CashLine::CashSales, lblCashSales.value},
        {CashLine::CreditSales, lblCreditSales.value},
        {CashLine::CashPurchase, lblCashPurchase.value},
        {CashLine::CreditPurchase, lblCreditPurchase.value},
        {CashLine::PurchaseReturnCash, lblPurchaseReturnCash.value},
        {CashLine::SalesReturnCash, lblSalesReturnCash.value},
        {CashLine::Receipts, lblReceipts.value},
        {CashLine::Payments, lblPayments.value},
        {CashLine::ServiceReceipt, lblServiceReceipt.value},
        {CashLine::OpeningCash, lblOpeningCash.value},
    };
    try {
        db::Connection &company = CompanyConnection();
        const QDate date = globalSettings().WorkingDate;
        const QString mask = globalSettings().AmountFormat;
        CashSums sums;
        for (CashLine line : CashLines()) {
            QLabel *label = values.value(line);
            // Emptied before the query, so a day without rows shows a blank and not the previous
            // sum. If the query throws, this line stays blank until a later refresh.
            label->clear();
            sums[line] = ReadCashSum(company, line, date);
            // Fixed notation keeps the digits plain; the default format would turn 1250000 into
            // 1.25e+06 before the mask is applied.
            if (sums[line])
                label->setText(FormatAmount(QString::number(*sums[line], 'f', 6), mask));
        }
        // From the sums rather than from the labels' texts: a grouped amount ("1,250.00")
        // read back as a number would stop at its first comma.
        const int decimals = amountDecimals();
        // Reached only when all the sums were read, so a failed refresh leaves the earlier
        // balances standing and never shows one made from half the lines.
        lblCashBalance.value->setText(PlainNumber(DailyCashBalance(sums, decimals), decimals));
        lblTotalCashBalance.value->setText(PlainNumber(TotalCashBalance(sums, decimals), decimals));
    } catch (const std::exception &) {
        // A summary beside the list is no reason to interrupt the user; the next tick tries
        // again.
    }
}

} // namespace tavrin::shell
