// The entry side of the accounts voucher window: lines typed through floating editors, the
// ledger search list under the ledger editor, the total and the TDS that follow the lines,
// the keys of the header fields, the question on a new voucher's date and the moves from one
// voucher of the type to another.

#include "frmReceipt.h"

#include "VoucherLookups.h"

#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/ScreenHelpers.h"
#include "shell/helpers/WaitCursor.h"
#include "vouchertypes/VoucherLines.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include <functional>

namespace tavrin::accounting {

namespace {

// The search list's columns; the last one carries each ledger's bill-wise flag, out of sight.
constexpr auto SearchFormat = "Ledger AliasName             |<Ledger Name                   |<Address                  "
                              "|>Mobile No          |>BillWise ";
constexpr int SearchBillWiseColumn = 4;
// Lines beyond this row open the search list above the editor, where there is room for it.
constexpr int LastRowWithListBelow = 9;
// The search list grows with what it found up to this many rows (the heading and the empty
// row included), then scrolls.
constexpr int SearchListRows = 9;
// A highlighted search row beyond this one is scrolled to the top of the list.
constexpr int LastRowScrolledIntoView = 7;
constexpr int AmountEditorLength = 13;
constexpr int BankNameLength = 99;
constexpr int NotesLineLimit = 10;

const QString LedgerNotInList = QStringLiteral("Select The ledger from the list");

// Hands the events of the watched fields to the window's own handler; the window's
// eventFilter stays free for what it builds itself.
class EventHook : public QObject
{
public:
    using Handler = std::function<bool(QObject *, QEvent *)>;
    EventHook(QObject *parent, Handler handler) : QObject(parent), m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override { return m_handler(watched, event); }

private:
    Handler m_handler;
};

// An amount as a cell or a label shows it: formatted with the company's mask, so its group
// separators are dropped before it is read. Anything that is no number counts as nothing.
double amountOf(const QString &shown)
{
    QString plain = shown;
    plain.remove(u',');
    bool ok = false;
    const double value = QLocale::c().toDouble(plain.trimmed(), &ok);
    return ok ? value : 0;
}

QString amountText(double amount)
{
    return shell::formatWithMask(amount, shell::amountMask(shell::globalSettings().AmountFormat));
}

bool isEnter(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

Qt::KeyboardModifiers shiftState(const QKeyEvent &key)
{
    return key.modifiers() & ~Qt::KeypadModifier;
}

// Focus that goes to a popup or to another window and comes back never left the field.
bool leavesField(const QFocusEvent &event)
{
    return event.reason() != Qt::PopupFocusReason && event.reason() != Qt::ActiveWindowFocusReason;
}

} // namespace

// ---- Wiring --------------------------------------------------------------------------------

void frmReceipt::connectLineEntry()
{
    m_lineEditing = new ui::FormHelper(msg, {nullptr, txtLedger, nullptr, txtfloat, nullptr}, this);
    // Enter on the last line's amount opens the next line, so the grid keeps an empty line
    // to type into.
    m_lineEditing->setAddRowAtEnd(true);
    connect(m_lineEditing, &ui::FormHelper::lineRemoved, this, [this] { CalcTotal(); });
    // After the helper has moved its editor, so that leaving for the narration closes it.
    connect(msg, &ui::FlexGrid::rowColChange, this, [this] { lineCellEntered(); });

    shell::InstallNumericFilter(txtfloat, false);
    txtfloat->setMaxLength(AmountEditorLength);
    txtfloat->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(txtfloat, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (msg->row() < 1 || msg->col() != ColAmount)
            return;
        msg->setTextMatrix(msg->row(), msg->col(), text);
        CalcTotal();
    });
    connect(txtLedger, &QLineEdit::textEdited, this, [this](const QString &text) { ShowSubwindow(text, 0, true); });

    // The list is read from the ledger editor's keys and by the mouse; it never takes the
    // focus, so the editor stays open on its line while the user picks.
    msgItemSub->setFocusPolicy(Qt::NoFocus);
    connect(msgItemSub, &ui::FlexGrid::cellClicked, this, [this] { takeSearchedLedger(); });

    connect(tabMain, &QTabWidget::tabBarClicked, this, [this] { GetTDSPer(); });
    connect(cboTDSLedger, &QComboBox::activated, this, [this] { tdsLedgerChosen(); });

    // The window's field filter gives the notes their Enter.
    shell::SetMultiLineLimit(txtNotes, NotesLineLimit);
    shell::InstallNumericFilter(txtVchNo, true);
    shell::InstallComboTypeAhead(cboStatus);
    if (cboLedger->isEditable())
        shell::InstallComboTypeAhead(cboLedger);
    connect(cboBank, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (text.size() > BankNameLength)
            cboBank->setEditText(text.left(BankNameLength));
    });

    connect(lstBillNos, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (item && !lstBillNos->isHidden())
            voucherListClicked(item->data(Qt::UserRole).toLongLong());
    });

    // The up-down control only reports a step: it rests at 0, in the middle of its range.
    UpDInvoice->setRange(-1, 1);
    UpDInvoice->setValue(0);
    connect(UpDInvoice, &QSpinBox::valueChanged, this, [this](int value) {
        if (value == 0)
            return;
        {
            const QSignalBlocker quiet(UpDInvoice);
            UpDInvoice->setValue(0);
        }
        UpdownInvoices(value > 0);
    });

    auto *hook = new EventHook(this,
                               [this](QObject *watched, QEvent *event) { return lineEntryEvent(watched, event); });
    for (QObject *watched :
         std::initializer_list<QObject *>{txtLedger, msg, cboLedger, cboCostCentre, cboStudent, dtpVchDate, lstBillNos})
        watched->installEventFilter(hook);
}

bool frmReceipt::lineEntryEvent(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        return watched == txtLedger ? ledgerEditorKey(key) : headerFieldKey(watched, key);
    }
    case QEvent::FocusIn:
        // Tabbing or clicking into the grid on its first ledger cell opens the editor there;
        // an editor closing gives the grid the focus for other reasons and reopens nothing.
        if (watched == msg && static_cast<QFocusEvent *>(event)->reason() != Qt::OtherFocusReason && msg->row() == 1
            && msg->col() == ColLedger)
            m_lineEditing->openEditor();
        return false;
    case QEvent::FocusOut: {
        const auto *focus = static_cast<QFocusEvent *>(event);
        if (!leavesField(*focus))
            return false;
        if (watched == cboLedger && cboLedger->isEnabled() && isVisible())
            ui::ValidateComboText(cboLedger, LedgerNotInList);
        else if (watched == dtpVchDate && !confirmVoucherDate())
            dtpVchDate->setFocus(Qt::OtherFocusReason);
        else if (watched == lstBillNos)
            lstBillNos->hide();
        return false;
    }
    default: return false;
    }
}

// ---- Line entry ------------------------------------------------------------------------------

// A line's amount entered below a line left empty: the lines are finished, and the entry
// goes on with the narration.
void frmReceipt::lineCellEntered()
{
    // The search list serves the cell being typed in; moving on puts it away.
    msgItemSub->hide();
    const int row = msg->row();
    if (msg->col() != ColAmount || row < 2)
        return;
    for (int col = ColLedger; col <= ColAmount; ++col) {
        if (!msg->textMatrix(row - 1, col).isEmpty())
            return;
    }
    // Once the helper has finished opening the amount editor, which would take the focus back.
    QMetaObject::invokeMethod(
        this,
        [this, row] {
            if (msg->row() != row || msg->col() != ColAmount)
                return;
            if (const int page = tabMain->indexOf(txtNarration->parentWidget()); page >= 0)
                tabMain->setCurrentIndex(page);
            txtNarration->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

bool frmReceipt::ledgerEditorKey(QKeyEvent *event)
{
    const bool listShown = !msgItemSub->isHidden();
    const Qt::KeyboardModifiers shift = shiftState(*event);
    const int highlighted = msgItemSub->row();
    const qint64 highlightedLedger = listShown && highlighted >= 1 ? msgItemSub->rowData(highlighted) : 0;
    const qint64 lineLedger = msg->row() >= 1 ? msg->rowData(msg->row()) : 0;

    switch (event->key()) {
    case Qt::Key_Control: showLedgerBalance(listShown ? highlightedLedger : lineLedger); return true;
    case Qt::Key_F3:
        if (shift != Qt::NoModifier)
            return false;
        openLedgerWindow(0, false);
        return true;
    case Qt::Key_F4:
        if (shift != Qt::NoModifier)
            return false;
        // With the list out of sight, the ledger the line already holds is the one meant.
        if (const qint64 ledger = listShown ? highlightedLedger : lineLedger; ledger > 0)
            openLedgerWindow(ledger, true);
        return true;
    default: break;
    }
    if (!listShown)
        return false;
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        moveSearchHighlight(event->key() == Qt::Key_Down);
        return true;
    }
    // While the list is up, Enter picks from it and never moves the editor on.
    if (isEnter(*event) && !(shift & Qt::ShiftModifier)) {
        if (highlightedLedger > 0)
            takeSearchedLedger();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        msgItemSub->hide();
        return true;
    }
    return false;
}

void frmReceipt::ShowSubwindow(const QString &SearchStr, int, bool)
{
    if (SearchStr.isEmpty()) {
        msgItemSub->hide();
        return;
    }
    QList<LedgerSearchRow> found;
    if (!shell::RunUserAction(
            [&] { found = SearchLineLedgers(shell::CompanyConnection(), SearchStr, m_settings.CreditGroupIDs); }))
        return;

    msgItemSub->setRows(1);
    msgItemSub->setRows(2);
    if (found.isEmpty())
        return;
    const int line = msg->row();
    if (line >= 1 && found.first().id == msg->rowData(line)) {
        msgItemSub->hide();
        return;
    }

    // As wide as the grid from the editor on, so alias, name, address and mobile number can be
    // read, and tall enough for a screenful of ledgers; the list lies over whatever is below.
    msgItemSub->resize(qMax(msg->viewport()->width() - txtLedger->x(), txtLedger->width()),
                       qMin(int(found.size()) + 2, SearchListRows) * msgItemSub->verticalHeader()->defaultSectionSize()
                           + 2 * msgItemSub->frameWidth());

    // Below the editor, or above it once the line is far enough down the grid.
    QWidget *host = msgItemSub->parentWidget();
    const QPoint editor = host ? host->mapFromGlobal(txtLedger->mapToGlobal(QPoint(0, 0))) : txtLedger->pos();
    const int left = editor.x() + shell::TwipsToPixels(10);
    const int top = line > LastRowWithListBelow ? editor.y() - msgItemSub->height() : editor.y() + txtLedger->height();
    msgItemSub->move(left, top);
    msgItemSub->show();
    msgItemSub->raise();

    msgItemSub->setFormatString(QString::fromLatin1(SearchFormat));
    for (const LedgerSearchRow &ledger : std::as_const(found)) {
        const int row = msgItemSub->rows() - 1;
        msgItemSub->setRowData(row, ledger.id);
        msgItemSub->setTextMatrix(row, 0, ledger.alias);
        msgItemSub->setTextMatrix(row, 1, ledger.name);
        msgItemSub->setTextMatrix(row, 2, ledger.address);
        msgItemSub->setTextMatrix(row, 3, ledger.mobile);
        msgItemSub->setTextMatrix(row, SearchBillWiseColumn,
                                  ledger.billWise ? QStringLiteral("1") : QStringLiteral("0"));
        msgItemSub->setRows(row + 2);
    }
    msgItemSub->setColWidth(SearchBillWiseColumn, 0);
    shell::FitGridColumns(*msgItemSub);
    msgItemSub->setRow(1);
    msgItemSub->setCol(0);
}

// Down from the last row comes back to the first; Up passes through the heading row (no
// ledger highlighted) on its way round to the last.
void frmReceipt::moveSearchHighlight(bool down)
{
    const int last = msgItemSub->rows() - 1;
    const int current = qMax(msgItemSub->row(), 0);
    int next = 0;
    if (down)
        next = current >= last ? 1 : current + 1;
    else
        next = current == 0 ? last : current - 1;
    if (next == 0) {
        msgItemSub->setCurrentIndex(QModelIndex());
        msgItemSub->clearSelection();
        return;
    }
    msgItemSub->setRow(next);
    msgItemSub->setCol(0);
    if (next > LastRowScrolledIntoView)
        msgItemSub->setTopRow(next);
    else
        msgItemSub->scrollTo(msgItemSub->model()->index(next - 1, 0));
}

// The line takes the highlighted ledger: its id as the line's row data, its bill-wise flag,
// and its alias in the cell; the entry goes on with the amount.
void frmReceipt::takeSearchedLedger()
{
    const int highlighted = msgItemSub->row();
    const int line = msg->row();
    if (highlighted < 1 || line < 1)
        return;
    const qint64 ledger = msgItemSub->rowData(highlighted);
    if (ledger <= 0)
        return;
    const QString alias = msgItemSub->textMatrix(highlighted, 0);
    msg->setRowData(line, ledger);
    msg->setTextMatrix(line, ColBillWise, msgItemSub->textMatrix(highlighted, SearchBillWiseColumn));
    msg->setTextMatrix(line, ColLedger, alias);
    txtLedger->setText(alias);
    msgItemSub->hide();
    msg->setCol(ColAmount);
}

void frmReceipt::showLedgerBalance(qint64 ledgerId)
{
    if (ledgerId <= 0) {
        lblbalance->clear();
        return;
    }
    shell::RunUserAction([&] {
        lblbalance->setText(vouchertypes::mdlAccounts::LedgerBalanceAsOn(shell::CompanyConnection(), ledgerId,
                                                                         shell::globalSettings().WorkingDate));
    });
}

// ---- Totals and TDS --------------------------------------------------------------------------

void frmReceipt::CalcTotal()
{
    double total = 0;
    for (int row = 1; row < msg->rows(); ++row) {
        msg->setTextMatrix(row, ColSerial, QString::number(row));
        total += amountOf(msg->textMatrix(row, ColAmount));
    }
    txtBalance->setText(amountText(total));
    txtTDSAmt->clear();
    const double rate = amountOf(txtTDSPer->text());
    if (!shell::isZeroAmount(rate, 4))
        txtTDSAmt->setText(amountText(total * rate / 100));
}

void frmReceipt::GetTDSPer()
{
    QList<qint64> lineLedgers;
    for (int row = 1; row < msg->rows(); ++row) {
        if (const qint64 ledger = msg->rowData(row); ledger > 0)
            lineLedgers << ledger;
    }
    txtTDSPer->setText(QStringLiteral("0"));
    m_tdsLineLedgerId = 0;
    shell::SelectByItemData(cboTDSLedger, 0);
    CalcTotal();
    std::optional<TdsOfLines> tds;
    if (!shell::RunUserAction([&] { tds = accounting::GetTDSPer(shell::CompanyConnection(), lineLedgers); }) || !tds)
        return;
    txtTDSPer->setText(QString::number(tds->rate));
    m_tdsLineLedgerId = tds->lineLedgerId;
    shell::SelectByItemData(cboTDSLedger, tds->tdsLedgerId);
    CalcTotal();
}

// A TDS ledger chosen by hand brings its own rate; the save then checks it against the rate
// of the line that carries TDS.
void frmReceipt::tdsLedgerChosen()
{
    txtTDSAmt->setText(amountText(amountOf(txtBalance->text()) * amountOf(txtTDSPer->text()) / 100));
    const qint64 ledger = cboTDSLedger->currentIndex() >= 0 ? cboTDSLedger->currentData().toLongLong() : 0;
    double rate = 0;
    if (!shell::RunUserAction([&] { rate = LedgerTdsRate(shell::CompanyConnection(), ledger); }))
        return;
    txtTDSPer->setText(QString::number(rate));
    CalcTotal();
}

qint64 frmReceipt::getLedgerIDFromName(const QString &LedgerName)
{
    qint64 id = 0;
    shell::RunUserAction([&] { id = accounting::getLedgerIDFromName(shell::CompanyConnection(), LedgerName); });
    return id;
}

// ---- Header fields ---------------------------------------------------------------------------

bool frmReceipt::headerFieldKey(QObject *watched, QKeyEvent *event)
{
    const Qt::KeyboardModifiers shift = shiftState(*event);
    const int key = event->key();
    if (watched == cboLedger) {
        if (key == Qt::Key_F3 && shift == Qt::NoModifier) {
            openLedgerWindow(0, false);
            return true;
        }
        if (isEnter(*event)) {
            shell::ListNavKeyDown(*cboLedger, key, event->modifiers());
            return true;
        }
        return false;
    }
    if (watched == cboCostCentre) {
        if ((key == Qt::Key_F3 || key == Qt::Key_F4) && shift == Qt::NoModifier) {
            openCostCentreWindow(key == Qt::Key_F4);
            return true;
        }
        return false;
    }
    if (watched == cboStudent) {
        if (!isEnter(*event))
            return false;
        shell::ListNavKeyDown(*cboStudent, key, event->modifiers());
        return true;
    }
    if (watched == dtpVchDate)
        return key == Qt::Key_Home;
    if (watched == lstBillNos && isEnter(*event)) {
        lstBillNos->hide();
        txtVchNo->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

void frmReceipt::openLedgerWindow(qint64 ledgerId, bool editMode)
{
    shell::frmMDIMain *main = shell::MainWindow();
    const QString name = QString::fromLatin1(shell::WindowLedger);
    if (!main || !shell::hasRecordWindow(name)) {
        ui::MsgBox(shell::NothingRegisteredText(name), ui::MsgInformation);
        return;
    }
    shell::RunUserAction([&] {
        // The ledger saved there comes back into the header ledger's list, chosen.
        shell::OpenRecordWindow(*main,
                                {.className = name,
                                 .make = shell::recordWindowFactory(name),
                                 .instance = shell::WindowInstance::UnloadFirst,
                                 .editMode = editMode,
                                 .refID = ledgerId,
                                 .handBack = cboLedger});
    });
}

void frmReceipt::openCostCentreWindow(bool editMode)
{
    const qint64 chosen = cboCostCentre->currentIndex() >= 0 ? cboCostCentre->currentData().toLongLong() : 0;
    if (editMode && chosen <= 0)
        return;
    shell::frmMDIMain *main = shell::MainWindow();
    const QString name = QString::fromLatin1(shell::WindowCostCentre);
    if (!main || !shell::hasRecordWindow(name)) {
        ui::MsgBox(shell::NothingRegisteredText(name), ui::MsgInformation);
        return;
    }
    cboCostCentre->hidePopup();
    shell::RunUserAction([&] {
        // The cost centre saved there comes back into our list, chosen.
        shell::OpenRecordWindow(*main,
                                {.className = name,
                                 .make = shell::recordWindowFactory(name),
                                 .editMode = editMode,
                                 .refID = editMode ? chosen : 0,
                                 .handBack = cboCostCentre});
    });
}

// ---- The date of a new voucher ---------------------------------------------------------------

// Asked once per new entry when its date is not the working date; No puts the working date
// back and keeps the user on the date.
bool frmReceipt::confirmVoucherDate()
{
    if (m_settings.EditMode || m_settings.VoucherDateConfirmed)
        return true;
    const QDate working = shell::globalSettings().WorkingDate;
    const QDate date = dtpVchDate->date();
    if (!working.isValid() || date == working)
        return true;
    const QString question = date > working
        ? QStringLiteral("Voucher date is Greater than the Current date. Are you sure to Proceed with this date.")
        : QStringLiteral("Voucher date is lower than the Current date. Are you sure to Proceed with this date.");
    const ui::MsgResult answer = ui::MsgBox(question, ui::MsgYesNo + ui::MsgQuestion + ui::MsgDefaultButton2);
    m_settings.VoucherDateConfirmed = true;
    if (answer == ui::MsgResult::Yes)
        return true;
    dtpVchDate->setDate(working);
    return false;
}

// ---- Moving between vouchers -----------------------------------------------------------------

void frmReceipt::showVoucherList()
{
    if (!lstBillNos->isHidden()) {
        lstBillNos->hide();
        txtVchNo->setFocus(Qt::OtherFocusReason);
        return;
    }
    QList<ListEntry> vouchers;
    if (!shell::RunUserAction(
            [&] { vouchers = VouchersFrom(shell::CompanyConnection(), m_settings.VchTypeID, dtpVchDate->date()); }))
        return;
    lstBillNos->clear();
    auto *fresh = new QListWidgetItem(QStringLiteral("<New>"), lstBillNos);
    fresh->setData(Qt::UserRole, qint64(0));
    for (const ListEntry &voucher : std::as_const(vouchers)) {
        auto *item = new QListWidgetItem(voucher.text, lstBillNos);
        item->setData(Qt::UserRole, voucher.id);
    }
    lstBillNos->show();
    lstBillNos->raise();
    lstBillNos->setFocus(Qt::OtherFocusReason);
}

void frmReceipt::voucherListClicked(qint64 vchId)
{
    const shell::WaitCursor hourglass;
    lstBillNos->hide();
    if (vchId > 0)
        LoadWindow(m_settings.VchType, true, vchId, {}, false, m_settings.VchTypeID, m_settings.ParentID);
    else
        reloadAsNew();
}

void frmReceipt::UpdownInvoices(bool BlnUP)
{
    UpDInvoice->setEnabled(false);
    const shell::WaitCursor hourglass;
    std::optional<qint64> neighbour;
    const bool read = shell::RunUserAction([&] {
        db::Connection &company = shell::CompanyConnection();
        const qint64 reference = m_settings.EditMode && m_vchId > 0 ? m_vchId : NextVoucherId(company);
        neighbour = AdjacentVoucher(company, m_settings.VchTypeID, reference, BlnUP);
    });
    if (read) {
        if (neighbour)
            LoadWindow(m_settings.VchType, true, *neighbour, {}, false, m_settings.VchTypeID, m_settings.ParentID);
        else
            reloadAsNew();
    }
    UpDInvoice->setEnabled(true);
}

} // namespace tavrin::accounting
