#include "frmBankReconciliation.h"

#include "platform/office/GridExport.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/WaitCursor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavrin::accounting {

namespace {

const QString RightsKey = QStringLiteral("Bank Reconciliation");
const QString GridFormat = QStringLiteral(
    "<VchDate|<ReconcileDate|<Particulars  |>VchType  |>VchNo  |SkipX||>Debit  |>Credit|>Balance ");
// Each column's share of the grid's width, in per cent; the hidden ones hold the row's keys.
constexpr int ColumnShares[StatementColumnCount] = {9, 9, 20, 9, 10, 0, 0, 10, 10, 13, 0};
const QString SumsMask = QStringLiteral("#0.00");

// The grid's heading is its row 0; the statement's rows follow it.
constexpr int FirstStatementRow = 1;

void dispatchNew(const QString &key, qint64 kind)
{
    shell::FillListBox(shell::NavigationRequest{true, true, key, kind, false, kind});
}

} // namespace

frmBankReconciliation::frmBankReconciliation(QWidget *parent)
    : ReportWindow({.rightsKey = RightsKey,
                    .recentCaption = QStringLiteral("BankReconciliation"),
                    .escCloses = true,
                    .passesHotKeys = true,
                    .area = Area::Designed,
                    .designedWidthTwips = 11900,
                    .designedHeightTwips = 7500},
                   parent)
    , cboLedger(shell::Named(new QComboBox(this), "cboLedger"))
    , cboSelection(shell::Named(new QComboBox(this), "cboSelection"))
    , dtpFrom(shell::Named(new ui::DateBox(this), "dtpFrom"))
    , dtpTo(shell::Named(new ui::DateBox(this), "dtpTo"))
    , msgDetails(shell::Named(new ui::FlexGrid(this), "msgDetails"))
    , txtFloat(shell::Named(new QLineEdit(msgDetails->viewport()), "txtFloat"))
    , txtReconciled(shell::Named(new QLabel(this), "txtReconciled"))
    , txtNotReconciled(shell::Named(new QLabel(this), "txtNotReconciled"))
    , txtBalance(shell::Named(new QLabel(this), "txtBalance"))
    , cmdShow(shell::NamedButton(this, "cmdShow", QStringLiteral("&Show")))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save")))
    , cmdExport(shell::NamedButton(this, "cmdExport", QStringLiteral("&Export")))
    , cmdChequeRegister(shell::NamedButton(this, "cmdChequeRegister", QStringLiteral("Cheque Register")))
    , fratools(shell::Named(new QFrame(this), "fratools"))
    , cmdReceipt(shell::NamedButton(fratools, "cmdReceipt", QStringLiteral("Receipt")))
    , cmdPayment(shell::NamedButton(fratools, "cmdPayment", QStringLiteral("Payment")))
    , cmdContra(shell::NamedButton(fratools, "cmdContra", QStringLiteral("Contra")))
    , cmdJournal(shell::NamedButton(fratools, "cmdJournal", QStringLiteral("Journal")))
{
    setObjectName(QString::fromLatin1(shell::WindowBankReconciliation));
    setWindowTitle(QStringLiteral("Bank Reconciliation"));
    // Closing drops the typed dates and the statement; the next road in loads a fresh window,
    // with the bank ledgers as they are then.
    setAttribute(Qt::WA_DeleteOnClose);

    cboLedger->setEditable(true);
    cboLedger->setInsertPolicy(QComboBox::NoInsert);
    cboSelection->addItems(
        {QStringLiteral("<ALL Sort by Voucher Date>"), QStringLiteral("<RECONCILED Sort by Voucher Date>"),
         QStringLiteral("<NOT RECONCILED Sort by Voucher Date>"), QStringLiteral("<ALL Sort by Reconciled Date>"),
         QStringLiteral("<RECONCILED Sort by Reconciled Date>"),
         QStringLiteral("<NOT RECONCILED Sort by Reconciled Date>")});
    for (QDateEdit *date : {dtpFrom, dtpTo}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    }
    txtFloat->setPlaceholderText(QStringLiteral("DD/MMM/YYYY"));
    txtFloat->hide();
    msgDetails->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *bankLabel = new QLabel(QStringLiteral("&Bank:"), this);
    bankLabel->setBuddy(cboLedger);
    auto *listLabel = new QLabel(QStringLiteral("List Criteria:"), this);
    listLabel->setBuddy(cboSelection);
    auto *fromLabel = new QLabel(QStringLiteral("&From:"), this);
    fromLabel->setBuddy(dtpFrom);
    auto *toLabel = new QLabel(QStringLiteral("&To:"), this);
    toLabel->setBuddy(dtpTo);

    auto *fields = new QGridLayout;
    fields->addWidget(bankLabel, 0, 0);
    fields->addWidget(cboLedger, 0, 1, 1, 3);
    fields->addWidget(listLabel, 0, 4);
    fields->addWidget(cboSelection, 0, 5);
    fields->addWidget(fromLabel, 1, 0);
    fields->addWidget(dtpFrom, 1, 1);
    fields->addWidget(toLabel, 1, 2);
    fields->addWidget(dtpTo, 1, 3);
    fields->addWidget(cmdShow, 1, 5);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(5, 1);

    auto *tools = new QHBoxLayout(fratools);
    tools->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *button : {cmdReceipt, cmdPayment, cmdContra, cmdJournal})
        tools->addWidget(button);

    auto *sums = new QHBoxLayout;
    const std::pair<const char *, QLabel *> sumLabels[] = {
        {"Reconciled", txtReconciled}, {"NotReconciled", txtNotReconciled}, {"Balance", txtBalance}};
    for (const auto &[caption, label] : sumLabels) {
        sums->addWidget(new QLabel(QString::fromLatin1(caption), this));
        label->setMinimumWidth(90);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFrameShape(QFrame::StyledPanel);
        sums->addWidget(label);
    }
    sums->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(fratools);
    buttons->addStretch(1);
    buttons->addWidget(cmdChequeRegister);
    buttons->addWidget(cmdExport);
    buttons->addWidget(cmdSave);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(msgDetails, 1);
    layout->addLayout(sums);
    layout->addLayout(buttons);
    // The heading shows before the first statement.
    writeRows(ui::GridRows(StatementColumnCount), false);

    // Only the reconcile-date column is typed into, through its floating editor.
    m_dateEditing = new ui::FormHelper(msgDetails, {nullptr, txtFloat, nullptr}, this);
    connect(msgDetails, &ui::FlexGrid::rowColChange, this, [this] {
        editorCellEntered();
        // A statement runs to a hundred thousand rows: moving along it must not add them all
        // up again when no cell changed since the sums were shown.
        if (m_sumsStale)
            CalcTotal();
    });
    connect(msgDetails, &ui::FlexGrid::cellChanged, this, &frmBankReconciliation::checkReconcileCell);
    connect(msgDetails, &ui::FlexGrid::cellDoubleClicked, this, [this](int row, int) { OpenRow(row); });

    connect(cmdShow, &QPushButton::clicked, this, [this] { cmdShow_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    setExportButton(cmdExport);
    setReportList(msgDetails);
    // Payment and Journal open a new receipt too: that is what these buttons have always done
    // for the office, and the window's hot keys reach every voucher type besides.
    for (QPushButton *button : {cmdReceipt, cmdPayment, cmdJournal})
        connect(button, &QPushButton::clicked, this, [] { dispatchNew(QStringLiteral("Receipt"), 7); });
    connect(cmdContra, &QPushButton::clicked, this, [] { dispatchNew(QStringLiteral("Contra"), 9); });
    connect(cmdChequeRegister, &QPushButton::clicked, this,
            [] { shell::FillListBox(QStringLiteral("Cheque Register")); });
    shell::InstallComboTypeAhead(cboLedger);
}

void frmBankReconciliation::loadReport()
{
    shell::StyleForm(this);
    // The bank ledgers as they are when the window first shows; a window opened afresh reads
    // them again.
    for (const ListEntry &bank : BankLedgers(shell::CompanyConnection()))
        cboLedger->addItem(bank.text, bank.id);
    const shell::GlobalSettings &settings = shell::globalSettings();
    dtpFrom->setDate(settings.FinYearStart);
    dtpTo->setDate(settings.WorkingDate);
    cboSelection->setCurrentIndex(0);
}

void frmBankReconciliation::editorCellEntered()
{
    // A date is typed only beside a posting; on any other row the editor takes no keys.
    const int row = msgDetails->row();
    txtFloat->setReadOnly(row < FirstStatementRow || msgDetails->rowData(row) == 0);
}

void frmBankReconciliation::checkReconcileCell(int row, int col)
{
    m_sumsStale = true;
    if (col != ColReconcileDate || row < FirstStatementRow || row - FirstStatementRow >= m_rows.size())
        return;
    const StatementRow &posting = m_rows[row - FirstStatementRow];
    if (posting.kind != StatementRowKind::Posting)
        return;
    const ReconcileDateCheck check = CheckReconcileDate(msgDetails->textMatrix(row, col), posting.vchDate);
    if (check != ReconcileDateCheck::Valid) {
        // Emptying the cell is no edit of the user's to check again.
        const QSignalBlocker quiet(msgDetails);
        msgDetails->setTextMatrix(row, ColReconcileDate, QString());
    }
    CalcTotal();
    if (check == ReconcileDateCheck::BeforeVoucher)
        ui::MsgBox(ReconcileDateInvalid, ui::MsgCritical);
}

void frmBankReconciliation::CalcTotal()
{
    // The sums follow the dates as the grid holds them, typed ones included.
    const ReconciliationTotals totals = ReconciliationSums(
        qMax(0, msgDetails->rows() - FirstStatementRow),
        [this](int row, int column) { return msgDetails->textMatrix(FirstStatementRow + row, column); });
    m_sumsStale = false;
    txtReconciled->setText(shell::formatWithMask(totals.reconciled, SumsMask));
    txtNotReconciled->setText(shell::formatWithMask(totals.notReconciled, SumsMask));
    txtBalance->setText(shell::formatWithMask(totals.balance, SumsMask));
}

void frmBankReconciliation::cmdShow_Click()
{
    if (!ui::ValidateComboText(cboLedger, QStringLiteral("Select the Bank from the list")))
        return;
    FillLedger(cboLedger->currentData().toLongLong(), dtpFrom->date(), dtpTo->date(), QString(), false, QString(),
               QStringLiteral("0"), QString());
    setWindowTitle(QStringLiteral("BANK RECONCILIATION"));
}

void frmBankReconciliation::FillLedger(qint64 LedgerID, const QDate &FromDate, const QDate &todate,
                                       const QString &LedgerAliasName, bool BLNCONTINUE, const QString &CostCentre,
                                       const QString &StrCCIDString, const QString &CombinationLID)
{
    // No caller appends one statement to another: the grid always starts afresh, and the
    // cost-centre parameters have never narrowed a bank's statement.
    Q_UNUSED(BLNCONTINUE)
    Q_UNUSED(CostCentre)
    Q_UNUSED(StrCCIDString)
    Q_UNUSED(CombinationLID)
    StatementRequest request;
    request.bankId = LedgerID;
    request.from = FromDate;
    request.to = todate;
    request.bankAlias = LedgerAliasName;
    request.list = static_cast<ReconciliationList>(qMax(0, cboSelection->currentIndex()));
    shell::RunUserAction([&] {
        const shell::WaitCursor busy;
        Statement read = BankStatement(shell::CompanyConnection(), request);
        // A typed date left in an open editor belongs to the statement being replaced.
        m_dateEditing->cancelEditor();
        m_rows = std::move(read.rows);
        writeRows(std::move(read.cells), true);
    });
    CalcTotal();
}

void frmBankReconciliation::writeRows(ui::GridRows rows, bool shareWidths)
{
    const QSignalBlocker quiet(msgDetails);
    msgDetails->setRows(1);
    msgDetails->setFormatString(GridFormat);
    msgDetails->setCols(StatementColumnCount);
    msgDetails->setRowsFrom(FirstStatementRow, std::move(rows));
    m_sumsStale = true;
    // Shares of the width the grid has when it is filled, a date never cut short on a narrow
    // screen; the heading alone keeps the widths of its captions.
    const int width = msgDetails->viewport()->width();
    const int dateWidth = msgDetails->fontMetrics().horizontalAdvance(QStringLiteral("00-Mmm-0000")) + 12;
    for (int c = 0; c < StatementColumnCount; ++c) {
        if (!shareWidths && ColumnShares[c] != 0)
            continue;
        int share = width * ColumnShares[c] / 100;
        if (c == ColVchDate || c == ColReconcileDate)
            share = qMax(share, dateWidth);
        msgDetails->setColWidth(c, share);
    }
    msgDetails->setMergeCells(ui::FlexGrid::MergeFree);
}

void frmBankReconciliation::cmdSave_Click()
{
    // A date still in the editor is the user's last word on its row.
    m_dateEditing->closeEditor();
    QList<ReconcileEntry> entries;
    for (int r = FirstStatementRow; r < msgDetails->rows(); ++r) {
        const qint64 mainId = msgDetails->rowData(r);
        if (mainId > 0)
            entries.append({mainId, ParseReconcileDate(msgDetails->textMatrix(r, ColReconcileDate))});
    }
    int count = 0;
    const bool saved = shell::RunUserAction(
        [&] { count = SaveReconciliation(shell::CompanyConnection(), cboLedger->currentText(), entries); });
    if (!saved)
        return;
    ui::MsgBox(ReconciledMessage(count), ui::MsgExclamation);
    cboLedger->setFocus();
}

void frmBankReconciliation::exportReport()
{
    office::ExportGridToExcel(*msgDetails, QStringLiteral("Bank Reconciliation Statement ") + cboLedger->currentText(),
                              QString());
}

void frmBankReconciliation::OpenRow(int gridRow)
{
    const int index = gridRow - FirstStatementRow;
    if (index < 0 || index >= m_rows.size() || m_rows[index].kind != StatementRowKind::Posting)
        return;
    const StatementRow &posting = m_rows[index];
    // Only the accounts vouchers (receipt, payment, contra, journal) open from here, by their
    // own type: a type made under one of them keeps its own window.
    if (posting.vchTypeId < 7 || posting.vchTypeId > 10)
        return;
    shell::OpenEntryWindow(QStringLiteral("Edit"), false, posting.vchTypeId,
                           msgDetails->textMatrix(gridRow, ColRefNo).toLongLong(),
                           msgDetails->textMatrix(gridRow, ColVchType));
}

void registerBankReconciliationWindow()
{
    shell::registerWindow(
        QString::fromLatin1(shell::WindowBankReconciliation), [] { return new frmBankReconciliation; },
        shell::WindowInstance::Shared);
}

} // namespace tavrin::accounting
