#include "frmBankReconciliation.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/helpers/Money.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>

namespace tavrin::accounting {

namespace {

const QString RightsKey = QStringLiteral("Bank Reconciliation");

} // namespace

frmBankReconciliation::frmBankReconciliation(QWidget *parent)
    : QWidget(parent)
    , cboBank(new QComboBox(this))
    , dtpFrom(new QDateEdit(this))
    , dtpTo(new QDateEdit(this))
    , cboList(new QComboBox(this))
    , grdList(new QTableWidget(this))
    , lblReconciled(new QLabel(this))
    , lblNotReconciled(new QLabel(this))
    , lblBalance(new QLabel(this))
    , cmdShow(new QPushButton(QStringLiteral("&Show"), this))
    , cmdSave(new QPushButton(QStringLiteral("&Save"), this))
    , cmdClose(new QPushButton(QStringLiteral("&Close"), this))
{
    setObjectName(QString::fromLatin1(shell::WindowBankReconciliation));
    setWindowTitle(QStringLiteral("Bank Reconciliation"));
    dtpFrom->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpTo->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cboList->addItems({QStringLiteral("All"), QStringLiteral("Reconciled"), QStringLiteral("Not Reconciled"),
                       QStringLiteral("All (by reconcile date)"), QStringLiteral("Reconciled (by reconcile date)"),
                       QStringLiteral("Not Reconciled (by reconcile date)")});
    grdList->setColumnCount(StatementColumnCount);
    grdList->setHorizontalHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("Reconcile Date"), QStringLiteral("Particulars"),
         QStringLiteral("Vch Type"), QStringLiteral("Vch No"), QStringLiteral("TrID"), QStringLiteral("Ref No"),
         QStringLiteral("Debit"), QStringLiteral("Credit"), QStringLiteral("Balance"), QString()});
    grdList->setColumnHidden(ColTrId, true);
    grdList->setColumnHidden(ColUnused, true);

    auto *layout = new QGridLayout(this);
    layout->addWidget(cboBank, 0, 0);
    layout->addWidget(dtpFrom, 0, 1);
    layout->addWidget(dtpTo, 0, 2);
    layout->addWidget(cboList, 0, 3);
    layout->addWidget(cmdShow, 0, 4);
    layout->addWidget(grdList, 1, 0, 1, 5);
    layout->addWidget(lblReconciled, 2, 0);
    layout->addWidget(lblNotReconciled, 2, 1);
    layout->addWidget(lblBalance, 2, 2);
    layout->addWidget(cmdSave, 2, 3);
    layout->addWidget(cmdClose, 2, 4);

    connect(cmdShow, &QPushButton::clicked, this, &frmBankReconciliation::FillLedger);
    connect(cmdSave, &QPushButton::clicked, this, &frmBankReconciliation::Save);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(grdList, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { OpenRow(row); });
    connect(grdList, &QTableWidget::itemChanged, this, &frmBankReconciliation::checkReconcileCell);
}

void frmBankReconciliation::checkReconcileCell(QTableWidgetItem *item)
{
    if (m_filling || item->column() != ColReconcileDate || item->row() >= m_rows.size())
        return;
    const StatementRow &row = m_rows[item->row()];
    if (row.kind != StatementRowKind::Posting)
        return;
    const ReconcileDateCheck check = CheckReconcileDate(item->text(), row.vchDate);
    if (check == ReconcileDateCheck::Valid) {
        CalcTotal();
        return;
    }
    {
        // Emptying the cell is no edit of the user's to check again.
        const QSignalBlocker quiet(grdList);
        item->setText(QString());
    }
    CalcTotal();
    if (check == ReconcileDateCheck::BeforeVoucher)
        ui::MsgBox(ReconcileDateInvalid, ui::MsgExclamation);
}

void frmBankReconciliation::CalcTotal()
{
    // The sums follow the dates as the grid holds them, typed ones included.
    QList<StatementRow> shown = m_rows;
    for (int r = 0; r < shown.size() && r < grdList->rowCount(); ++r)
        if (const QTableWidgetItem *cell = grdList->item(r, ColReconcileDate))
            shown[r].cells[ColReconcileDate] = cell->text();
    const ReconciliationTotals totals = ReconciliationSums(shown);
    const QString mask = shell::amountMask(shell::globalSettings().AmountFormat);
    lblReconciled->setText(shell::formatWithMask(totals.reconciled, mask));
    lblNotReconciled->setText(shell::formatWithMask(totals.notReconciled, mask));
    lblBalance->setText(shell::formatWithMask(totals.balance, mask));
}

void frmBankReconciliation::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every road that shows the window passes here, so the right is asked each time.
    if (!shell::CheckRight(shell::RightView, RightsKey)) {
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (cboBank->count() == 0)
        loadBanks();
}

void frmBankReconciliation::keyPressEvent(QKeyEvent *event)
{
    // An open cell editor takes its own Esc; one that reaches the window closes it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmBankReconciliation::loadBanks()
{
    shell::RunUserAction([&] {
        for (const ListEntry &bank : BankLedgers(shell::CompanyConnection()))
            cboBank->addItem(bank.text, bank.id);
    });
}

void frmBankReconciliation::FillLedger()
{
    StatementRequest request;
    request.bankId = cboBank->currentData().toLongLong();
    request.from = dtpFrom->date();
    request.to = dtpTo->date();
    request.bankAlias = cboBank->currentText();
    request.list = static_cast<ReconciliationList>(cboList->currentIndex());
    shell::RunUserAction([&] {
        QList<StatementRow> rows = BankStatement(shell::CompanyConnection(), request);
        m_rows = std::move(rows);
        const QSignalBlocker quiet(grdList);
        grdList->setRowCount(0);
        grdList->setRowCount(m_rows.size());
        for (int r = 0; r < m_rows.size(); ++r) {
            for (int c = 0; c < StatementColumnCount; ++c) {
                auto *item = new QTableWidgetItem(m_rows[r].cells[c]);
                const bool editable = c == ColReconcileDate && m_rows[r].kind == StatementRowKind::Posting;
                if (!editable)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                grdList->setItem(r, c, item);
            }
        }
    });
    CalcTotal();
}

void frmBankReconciliation::Save()
{
    QList<ReconcileEntry> entries;
    for (int r = 0; r < m_rows.size() && r < grdList->rowCount(); ++r) {
        if (m_rows[r].kind != StatementRowKind::Posting || m_rows[r].mainId == 0)
            continue;
        const QTableWidgetItem *cell = grdList->item(r, ColReconcileDate);
        entries.append({m_rows[r].mainId, ParseReconcileDate(cell ? cell->text() : QString())});
    }
    int count = 0;
    const bool saved = shell::RunUserAction(
        [&] { count = SaveReconciliation(shell::CompanyConnection(), cboBank->currentText(), entries); });
    if (saved)
        ui::MsgBox(ReconciledMessage(count), ui::MsgInformation);
}

void frmBankReconciliation::OpenRow(int row)
{
    if (row < 0 || row >= m_rows.size() || m_rows[row].kind != StatementRowKind::Posting)
        return;
    const StatementRow &posting = m_rows[row];
    // Only the accounts vouchers (receipt, payment, contra, journal) open from here.
    if (posting.vchTypeId < 7 || posting.vchTypeId > 10)
        return;
    shell::OpenEntryWindow(QStringLiteral("Edit"), false, posting.vchTypeId, posting.cells[ColRefNo].toLongLong(),
                           posting.cells[ColVchType]);
}

void registerBankReconciliationWindow()
{
    shell::registerWindow(QString::fromLatin1(shell::WindowBankReconciliation), [] {
        static QPointer<frmBankReconciliation> shared;
        if (!shared)
            shared = new frmBankReconciliation;
        return shared.data();
    });
}

} // namespace tavrin::accounting
