/*
 * Builds the payments and receipts entry window and carries a voucher from its stored or imported
 * rows into the controls. An opening runs from LoadWindow through loadVoucher to openVoucherType,
 * which takes the voucher type's settings and rights first, then the lists that depend on them,
 * and then a new entry or a voucher's rows. m_settings holds the type in use, while m_vchId,
 * m_storedNumber and m_loadedSummary tell which voucher the window stands for. Ledgers and staff
 * are selected by item data, so the lists have to be filled before a voucher is loaded. Toolbar
 * and keyboard commands meet in shared methods such as SaveupdateTrans, fillAllLists and
 * reloadAsNew.
 */
#include "frmReceipt.h"

#include "VoucherPrintData.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/HotKeys.h"
#include "shell/RecentList.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/VoucherTypeRows.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/Money.h"
#include "shell/helpers/WaitCursor.h"
#include "vouchertypes/CompanyAmounts.h"
#include "vouchertypes/CostCentres.h"
#include "vouchertypes/Employees.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace tavrin::accounting {

using shell::Named;
using shell::RunUserAction;

namespace {

// The captions stand in the order of the Col constants used with this grid, so moving one means
// moving its constant too. A leading less-than sign aligns the column left, a greater-than sign
// aligns it right.
const QString LineFormat = QStringLiteral(
    "No  |<Ledger                                  |<Bill Ref          |>Amount              |BillWise");

// Heads the TDS ledger list with item data 0, so an entry without TDS reads as ledger 0.
const QString NoneLedger = QStringLiteral("<NONE>");
const QString NoStudent = QStringLiteral("<None>");
// This text and the one for an unknown status head their lists, where fillCombo chooses them until
// the user or a stored voucher picks something else.
const QString UnknownBank = QStringLiteral("<UNKNOWN BANK>");
const QString UnknownStatus = QStringLiteral("<UNKNOWN>");
// The name the chosen print scheme is stored under in the user's settings; under another name the
// choices already stored would no longer be found.
const QString SchemeKey = QStringLiteral("cboInvScheme");

// The cash ledger of every company: a new entry's header ledger when the list offers it.
constexpr qint64 CashLedger = 3;
// The parent voucher type that fillAllLists starts on the cash ledger at the credit side;
// fillChequeStatuses tests for the same 8.
constexpr qint64 PaymentKind = 8;

// The toolbar's buttons, in the order they stand, with their captions.
const QList<QPair<QString, QString>> &toolbarButtons()
{
    // The first text of each pair is the key: it becomes the action's object name, the name
    // toolButton looks up and the word runToolbarAction compares. Only the second text may be
    // reworded freely. The list is static, so the reference returned stays valid.
    static const QList<QPair<QString, QString>> buttons{
        {QStringLiteral("Save"), QStringLiteral("Save [F5]")},  {QStringLiteral("Print"), QStringLiteral("Print")},
        {QStringLiteral("Cancel"), QStringLiteral("Cancel")},   {QStringLiteral("Delete"), QStringLiteral("Delete")},
        {QStringLiteral("Refresh"), QStringLiteral("Refresh")}, {QStringLiteral("Import"), QStringLiteral("Import")},
        {QStringLiteral("Export"), QStringLiteral("Export")},   {QStringLiteral("Options"), QStringLiteral("Options")},
        {QStringLiteral("Search"), QStringLiteral("Search")},   {QStringLiteral("Report"), QStringLiteral("Report")},
        {QStringLiteral("Reset"), QStringLiteral("Reset")},     {QStringLiteral("Close"), QStringLiteral("Close")},
    };
    return buttons;
}

// One item of a combo box: the text shown and the item data kept with it.
struct ComboItem
{
    QString text;
    QVariant data;
};

// Puts the fixed items ahead of the ones read from the company, because fillCombo chooses whatever
// comes first.
QList<ComboItem> itemsOf(const QList<ListEntry> &entries, const QList<ComboItem> &first = {})
{
    QList<ComboItem> items = first;
    items.reserve(first.size() + entries.size());
    for (const ListEntry &entry : entries)
        items.append({entry.text, entry.id});
    return items;
}

// Compares the count, then text and item data in order. A list of the same length in which one
// ledger was renamed, or kept its name under another id, counts as different and is filled again.
bool holds(const QComboBox *combo, const QList<ComboItem> &items)
{
    if (combo->count() != items.size())
        return false;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) != items[i].text || combo->itemData(i) != items[i].data)
            return false;
    }
    return true;
}

// Fills a combo box as the lists are filled everywhere: the texts in order with their item
// data, the first one chosen (and, where one may type, its text in the box). Each load of a
// voucher reads the lists again, and moving to the next voucher mostly finds them as they
// were: a box that holds the very same items keeps them and only has the first chosen again,
// which ends where emptying and filling it would, at a fraction of the cost.
void fillCombo(QComboBox *combo, const QList<ComboItem> &items)
{
    if (!holds(combo, items)) {
        combo->clear();
        for (const ComboItem &item : items)
            combo->addItem(item.text, item.data);
    }
    // An empty list gets -1, Qt's index for no choice. A list that was kept goes back to its first
    // item, so the previous voucher's choice does not carry over into the next one.
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    // A text typed over the box goes, as emptying the box would take it.
    const QString first = combo->count() > 0 ? combo->itemText(0) : QString();
    if (combo->isEditable() && combo->currentText() != first)
        combo->setEditText(first);
}

void fillCombo(QComboBox *combo, const QList<ListEntry> &entries)
{
    fillCombo(combo, itemsOf(entries));
}

QString amountText(double amount)
{
    return shell::formatWithMask(amount, vouchertypes::companyAmountMask());
}

// Matches the whole text without regard to case, so a stored "DR" finds the item "Dr". A text the
// list lacks, such as a bank no longer listed, is shown as typed text in an editable box; a box
// that is not editable keeps the choice it had.
void selectText(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text, Qt::MatchFixedString);
    if (index >= 0)
        combo->setCurrentIndex(index);
    else if (combo->isEditable())
        combo->setEditText(text);
}

// Without the buddy the ampersand in the text would give no shortcut: Alt and the marked letter
// move the focus to the buddy, not to the label.
QLabel *caption(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// The two line editors are children of the grid's viewport, so they move and clip with its cells.
// For that, msg must be declared before them in the class, since C++ initialises members in the
// order of declaration and not in the order written here.
frmReceipt::frmReceipt(QWidget *parent)
    : RecordWindow(Options{}, parent, Qt::Window)
    , tblmain(Named(new QToolBar(this), "tblmain"))
    , dtpVchDate(Named(new ui::DateBox(this), "dtpVchDate"))
    , txtVchNo(Named(new QLineEdit(this), "txtVchNo"))
    , UpDInvoice(Named(new QSpinBox(this), "UpDInvoice"))
    , lstBillNos(Named(new QListWidget(this), "lstBillNos"))
    , cboLedger(Named(new QComboBox(this), "cboLedger"))
    , cboDrCr(Named(new QComboBox(this), "cboDrCr"))
    , cboStudent(Named(new QComboBox(this), "cboStudent"))
    , lblCostcentre(Named(new QLabel(QStringLiteral("C&ost Centre:"), this), "lblCostcentre"))
    , cboCostCentre(Named(new QComboBox(this), "cboCostCentre"))
    , msg(Named(new ui::FlexGrid(this), "msg"))
    , txtLedger(Named(new QLineEdit(msg->viewport()), "txtLedger"))
    , txtfloat(Named(new QLineEdit(msg->viewport()), "txtfloat"))
    , msgItemSub(Named(new ui::FlexGrid(this), "msgItemSub"))
    , lblbalance(Named(new QLabel(this), "lblbalance"))
    , txtBalance(Named(new QLabel(this), "txtBalance"))
    , tabMain(Named(new QTabWidget(this), "tabMain"))
    , cboTDSLedger(Named(new QComboBox(this), "cboTDSLedger"))
    , txtTDSPer(Named(new QLabel(this), "txtTDSPer"))
    , txtTDSAmt(Named(new QLabel(this), "txtTDSAmt"))
    , cboSalesMan(Named(new QComboBox(this), "cboSalesMan"))
    , txtChequeNo(Named(new QLineEdit(this), "txtChequeNo"))
    , cboBank(Named(new QComboBox(this), "cboBank"))
    , cboStatus(Named(new QComboBox(this), "cboStatus"))
    , dtpChequeDate(Named(new ui::DateBox(this), "dtpChequeDate"))
    , txtColDate(Named(new QLabel(this), "txtColDate"))
    , lblHelp(Named(new QLabel(this), "lblHelp"))
    , txtNotes(Named(new QPlainTextEdit(this), "txtNotes"))
    , txtNarration(Named(new QLineEdit(this), "txtNarration"))
    , txtRefNo(Named(new QLineEdit(this), "txtRefNo"))
    , cboInvScheme(Named(new QComboBox(this), "cboInvScheme"))
    , cboInvSchemeCheque(Named(new QComboBox(this), "cboInvSchemeCheque"))
    , cmdPreview(shell::NamedButton(this, "cmdPreview", QStringLiteral("Test Print")))
    , cmdPreviewCheque(shell::NamedButton(this, "cmdPreviewCheque", QStringLiteral("Preview CP")))
{
    setObjectName(QString::fromLatin1(shell::WindowReceipt));
    // The controls must be laid out and configured before the styling and the two connecting
    // steps, which work on the finished window.
    buildControls();
    shell::StyleForm(this);
    connectLineEntry();
    connectPrinting();
}

void frmReceipt::buildControls()
{
    setWindowTitle(QStringLiteral("Payments / Receipts"));

    for (const auto &[key, text] : toolbarButtons()) {
        QAction *action = tblmain->addAction(text);
        action->setObjectName(key);
        // openNewEntry and loadStoredVoucher switch buttons on and off through this map, and the
        // click carries a copy of the key on to toolbarClicked.
        m_toolActions.insert(key, action);
        connect(action, &QAction::triggered, this, [this, key] { toolbarClicked(key); });
    }

    for (QDateEdit *date : {dtpVchDate, dtpChequeDate}) {
        date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
        date->setCalendarPopup(true);
    }
    // An up-down control: its arrows only, the value it steps through is of no interest.
    UpDInvoice->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // The spin box shows its number in a child line edit; hiding that leaves the two arrows beside
    // the real number box.
    if (auto *value = UpDInvoice->findChild<QLineEdit *>())
        value->hide();
    UpDInvoice->setFixedWidth(UpDInvoice->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    // Clicking the arrows leaves the focus where the user was typing.
    UpDInvoice->setFocusPolicy(Qt::NoFocus);
    lstBillNos->hide();

    cboLedger->setEditable(true);
    cboLedger->setInsertPolicy(QComboBox::NoInsert);
    cboDrCr->addItems({QStringLiteral("Dr"), QStringLiteral("Cr")});
    // No side is chosen yet. clearItem sets Dr when it still finds none, while fillAllLists
    // chooses Cr for payments before that, so their side survives the emptying.
    cboDrCr->setCurrentIndex(-1);
    cboStatus->setEditable(true);
    cboStatus->setInsertPolicy(QComboBox::NoInsert);
    cboBank->setEditable(true);
    cboBank->setInsertPolicy(QComboBox::NoInsert);

    // Row 0 is the heading and row 1 the first, still empty, line; the same two rows are what
    // resetLines goes back to.
    msg->setRows(2);
    setLineColumns();
    txtLedger->hide();
    txtfloat->hide();
    msgItemSub->hide();
    // Sibling widgets made later lie above earlier ones in Qt, so the list is raised to show over
    // the header and the grid when it opens.
    lstBillNos->raise();

    txtBalance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtBalance->setMinimumWidth(120);
    txtTDSPer->setText(QStringLiteral("0"));
    lblHelp->setWordWrap(true);

    // The header.
    auto *header = new QGridLayout;
    header->addWidget(caption(this, QStringLiteral("&Date:"), dtpVchDate), 0, 0);
    header->addWidget(dtpVchDate, 0, 1);
    header->addWidget(caption(this, QStringLiteral("&VchNo:"), txtVchNo), 0, 2);
    auto *number = new QHBoxLayout;
    number->setSpacing(0);
    number->addWidget(txtVchNo);
    number->addWidget(UpDInvoice);
    header->addLayout(number, 0, 3);
    header->addWidget(caption(this, QStringLiteral("&Ledger:"), cboLedger), 1, 0);
    header->addWidget(cboLedger, 1, 1);
    header->addWidget(caption(this, QStringLiteral("&Dr/Cr"), cboDrCr), 1, 2);
    header->addWidget(cboDrCr, 1, 3);
    header->addWidget(caption(this, QStringLiteral("&Student:"), cboStudent), 2, 0);
    header->addWidget(cboStudent, 2, 1);
    // The label is a member, not made by caption(), because loadVoucher hides and shows it
    // together with its box.
    lblCostcentre->setBuddy(cboCostCentre);
    header->addWidget(lblCostcentre, 2, 2);
    header->addWidget(cboCostCentre, 2, 3);
    header->setColumnStretch(1, 1);

    // The tabs: narration first, then staff and notes, the cheque third and the TDS fifth,
    // where the save's checks send the user.
    auto *narrationPage = new QWidget;
    auto *narrationForm = new QFormLayout(narrationPage);
    shell::AddFormRow(narrationForm, QStringLiteral("&Narration:"), txtNarration);
    shell::AddFormRow(narrationForm, QStringLiteral("RefNo :"), txtRefNo);
    tabMain->addTab(narrationPage, QStringLiteral("Narration"));

    auto *detailsPage = new QWidget;
    auto *detailsForm = new QFormLayout(detailsPage);
    shell::AddFormRow(detailsForm, QStringLiteral("Staff [F2]:"), cboSalesMan);
    // A few lines in sight (it scrolls to its ten): the tabs' height is taken from the lines' grid.
    txtNotes->setFixedHeight(txtNotes->fontMetrics().lineSpacing() * 4 + 2 * txtNotes->frameWidth()
                             + int(txtNotes->document()->documentMargin() * 2));
    shell::AddFormRow(detailsForm, QStringLiteral("Notes:"), txtNotes);
    tabMain->addTab(detailsPage, QStringLiteral("Details"));

    auto *chequePage = new QWidget;
    auto *chequeForm = new QFormLayout(chequePage);
    shell::AddFormRow(chequeForm, QStringLiteral("Cheque No:"), txtChequeNo);
    shell::AddFormRow(chequeForm, QStringLiteral("Issuing Bank :"), cboBank);
    shell::AddFormRow(chequeForm, QStringLiteral("Status. Cheque:"), cboStatus);
    shell::AddFormRow(chequeForm, QStringLiteral("Cheque Date:"), dtpChequeDate);
    shell::AddFormRow(chequeForm, QStringLiteral("Collected On:"), txtColDate);
    chequeForm->addRow(lblHelp);
    tabMain->addTab(chequePage, QStringLiteral("Cheque"));

    auto *printPage = new QWidget;
    auto *printForm = new QFormLayout(printPage);
    shell::AddFormRow(printForm, QStringLiteral("Invo&ice Scheme:"), cboInvScheme);
    shell::AddFormRow(printForm, QStringLiteral("Print Scheme Cheque Printing"), cboInvSchemeCheque);
    auto *printButtons = new QHBoxLayout;
    printButtons->addWidget(cmdPreview);
    printButtons->addWidget(cmdPreviewCheque);
    printButtons->addStretch();
    printForm->addRow(printButtons);
    tabMain->addTab(printPage, QStringLiteral("Print"));

    auto *tdsPage = new QWidget;
    auto *tdsForm = new QFormLayout(tdsPage);
    shell::AddFormRow(tdsForm, QStringLiteral("&TDS Ledger:"), cboTDSLedger);
    shell::AddFormRow(tdsForm, QStringLiteral("TDS %:"), txtTDSPer);
    shell::AddFormRow(tdsForm, QStringLiteral("TDS Amount:"), txtTDSAmt);
    tabMain->addTab(tdsPage, QStringLiteral("TDS"));

    auto *totals = new QHBoxLayout;
    totals->addWidget(lblbalance, 1);
    totals->addWidget(new QLabel(QStringLiteral("Total:"), this));
    totals->addWidget(txtBalance);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tblmain);
    layout->addLayout(header);
    layout->addWidget(msg, 1);
    layout->addLayout(totals);
    // The tabs keep one height whichever page shows, so the lines above never jump; the room
    // the window gains goes to the lines.
    tabMain->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(tabMain);
    resize(760, 560);

    connect(cboInvScheme, &QComboBox::activated, this, [this] { rememberScheme(); });
    // The index also changes when code fills the list or applies the stored scheme. The focus test
    // keeps such changes, made while the user is elsewhere, from being written back as the user's
    // choice.
    connect(cboInvScheme, &QComboBox::currentIndexChanged, this, [this] {
        if (cboInvScheme->hasFocus())
            rememberScheme();
    });
    // The filter is what lets eventFilter see the Insert key before the box handles it.
    cboInvScheme->installEventFilter(this);
    // The lines' columns are fitted to the grid's width: again whenever the grid is sized, as
    // it is first laid out only once the window is shown.
    msg->installEventFilter(this);
}

QAction *frmReceipt::toolButton(const QString &key) const
{
    // An unknown key gives a null pointer. Callers that use the result directly rely on their key
    // standing in toolbarButtons, so a key must not be removed there without looking at them.
    return m_toolActions.value(key);
}

// ---- Opening -------------------------------------------------------------------------------------

bool frmReceipt::LoadWindow(const QString &Vchtype, bool blnEditMode, qint64 refID, const QString &AdnlRefNO,
                            bool blnSupressUserPermission, qint64 VchtypeID, qint64 ParentVchTypeID,
                            bool blnDisablebegintrans, const db::Recordset *rsImport, const db::Recordset *,
                            bool blnFromFile)
{
    // The long parameter list is turned into one request by name. The second recordset has no name
    // in the signature and is not passed on.
    return loadVoucher({.vchType = Vchtype,
                        .editMode = blnEditMode,
                        .refID = refID,
                        .adnlRefNo = AdnlRefNO,
                        .suppressUserPermission = blnSupressUserPermission,
                        .vchTypeId = VchtypeID,
                        .parentVchTypeId = ParentVchTypeID,
                        .disableBeginTrans = blnDisablebegintrans,
                        .import = rsImport,
                        .fromFile = blnFromFile});
}

// Keeps exceptions inside the window: a failed opening is shown to the user and returned as false.
// The timer starts before anything is read, so the time in the status line covers the settings and
// lists too.
bool frmReceipt::loadVoucher(const VoucherLoad &request)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    bool result = false;
    try {
        result = openVoucherType(request, sinceStart);
    } catch (const std::exception &error) {
        shell::ShowUserError(error);
        return false;
    }
    // The scheme can be applied only now: its section is named after the window title and its
    // index is checked against the filled list, and openVoucherType sets both.
    applyRememberedScheme();
    const bool costCentres = shell::globalSettings().CostCentreEnabled;
    cboCostCentre->setVisible(costCentres);
    lblCostcentre->setVisible(costCentres);
    return result;
}

// Works in an order its steps depend on: settings first, then rights, then the lists narrowed by
// those settings, then the voucher, whose ids are looked up in the lists. It returns false when
// the right to view is missing or the voucher could not be loaded, and lets database errors rise
// to loadVoucher.
bool frmReceipt::openVoucherType(const VoucherLoad &request, const QElapsedTimer &sinceStart)
{
    db::Connection &company = shell::CompanyConnection();
    shell::ShowMainStatus(QStringLiteral("Fetching Voucher Settings and Creating ") + request.vchType
                          + QStringLiteral(" window"));

    // Emptied first, so no setting of the type shown before stays behind when the window is reused
    // for another.
    m_settings = {};
    m_settings.VchTypeID = request.vchTypeId;
    m_settings.ParentID = request.parentVchTypeId;
    // The name written to the books is the voucher type's own, whatever the caller called it.
    const std::optional<shell::VoucherTypeRow> type = shell::ReadVoucherType(company, request.vchTypeId);
    m_settings.VchType = type ? type->name : request.vchType;
    m_settings.EditMode = request.editMode;
    // The title keeps the caller's name, which may differ from the type's own in m_settings.
    // reloadAsNew passes it on as the type name and schemeSection builds the settings section from
    // it, so changing the title elsewhere changes both.
    setWindowTitle(request.vchType);
    m_loadedSummary.clear();
    m_cancelled = false;
    vouchertypes::LoadVoucherTypeSettings(company, m_settings.VchTypeID, m_settings);

    shell::AddRecentWindow(m_settings.VchTypeID, request.vchType);

    const QString rightsKey = shell::VoucherTypeRightsKey(m_settings.VchTypeID);
    setRightsKey(rightsKey);
    // Without the right to view, the opening ends before any list is filled or any voucher is
    // read.
    if (!shell::CheckRight(shell::RightView, rightsKey))
        return false;
    dtpVchDate->setEnabled(shell::CheckRight(shell::RightChangeDate, rightsKey));

    // An empty answer means the numbering leaves the matter open, and the number box stays as it
    // was.
    if (const std::optional<bool> editable = NumberBoxEditable(m_settings.NumberingCode, std::nullopt))
        txtVchNo->setEnabled(*editable);

    // Needs ParentID, and has to come before loading, which selects the stored status in this
    // list.
    fillChequeStatuses();
    fillAllLists();

    if (!request.editMode)
        return openNewEntry(sinceStart);

    // Imported rows come with the request; otherwise the voucher is read by its id. The copy lives
    // until this method returns, which is what allows m_pendingRows to point at it below.
    const db::Recordset rows = request.fromFile && request.import ? *request.import
                                                                  : VoucherRows(company, request.refID);
    if (rows.isEmpty()) {
        // Gone since it was listed: the window offers a new entry instead.
        reloadAsNew();
        return false;
    }
    if (request.fromFile) {
        // The import is entered as a new voucher: the window is put into a new entry first, and
        // the rows are then laid over it with edit mode off and no stored id.
        startNewEntry();
        m_settings.EditMode = false;
        if (!loadStoredVoucher(rows, true))
            return false;
    } else {
        // loadEntry takes these rows instead of reading the voucher a second time. The outcome
        // starts as false, so a load that does not get as far as loadStoredVoucher counts as
        // failed.
        m_pendingRows = &rows;
        m_loadOutcome = false;
        RecordWindow::LoadWindow(request.refID, true);
        // The pointer refers to a local recordset, so it is dropped as soon as the base class
        // returns; a later loadEntry then reads its own rows.
        m_pendingRows = nullptr;
        if (!m_loadOutcome)
            return false;
    }
    // Shown in seconds with two decimals: 1534 ms becomes 1.53.
    shell::ShowMainStatus(request.vchType + QStringLiteral(" Fetched in ")
                          + QString::number(double(sinceStart.elapsed()) / 1000.0, 'f', 2)
                          + QStringLiteral(" Seconds "));
    return true;
}

// Sets up the toolbar for a voucher that is not in the books yet, with nothing to print or delete,
// and then proposes its number. The proposal is written after startNewEntry because clearItem
// empties the number box.
bool frmReceipt::openNewEntry(const QElapsedTimer &sinceStart)
{
    toolButton(QStringLiteral("Print"))->setEnabled(false);
    startNewEntry();
    toolButton(QStringLiteral("Delete"))->setEnabled(false);
    toolButton(QStringLiteral("Refresh"))->setEnabled(true);
    toolButton(QStringLiteral("Cancel"))->setEnabled(true);

    const ProposedVoucher proposal = ProposeNewVoucher(shell::CompanyConnection(), m_settings.VchTypeID);
    // Id 0 marks the entry as not stored; Export, for one, asks for an id above 0.
    m_vchId = 0;
    m_storedNumber = proposal.number;
    txtVchNo->setText(QString::number(proposal.number));
    // The first voucher of a type has no earlier number to follow, so the user may type the
    // starting one even where the numbering had locked the box.
    if (proposal.isFirstOfType()) {
        ui::MsgBox(QStringLiteral("Please enter the starting Voucher Number"), ui::MsgExclamation);
        txtVchNo->setEnabled(true);
    }
    // The focus is left alone while the voucher list is open, so that stepping through the list is
    // not interrupted, and while the date cannot be changed or the window is not on screen.
    if (lstBillNos->isHidden() && dtpVchDate->isEnabled() && dtpVchDate->isVisible())
        dtpVchDate->setFocus();
    // Whole seconds here, by integer division: 1534 ms shows as 1.
    shell::ShowMainStatus(windowTitle() + QStringLiteral(" window Ready to enter values in ")
                          + QString::number(sinceStart.elapsed() / 1000) + QStringLiteral(" Seconds"));
    return true;
}

// Fills the window for the base class's loading. It uses the rows openVoucherType has ready, or
// reads them itself when the record is reached another way, and leaves the result in
// m_loadOutcome.
bool frmReceipt::loadEntry(qint64 refID)
{
    // importVoucherFile sets this flag to give the base class its record back while the imported
    // content stays on screen, so nothing is read or emptied here.
    if (m_restoringVoucher)
        return true;
    db::Recordset read;
    const db::Recordset *rows = m_pendingRows;
    if (!rows) {
        read = VoucherRows(shell::CompanyConnection(), refID);
        rows = &read;
    }
    if (rows->isEmpty())
        return false;
    // loadStoredVoucher skips columns that are null, so the window must be empty before it runs.
    // Otherwise a voucher without a cheque would show the cheque number of the one before.
    clearItem();
    m_loadOutcome = loadStoredVoucher(*rows, false);
    return m_loadOutcome;
}

// Copies one voucher into the controls. The first row supplies the header, which the rows share,
// and then each row becomes one line of the grid. With fromFile the content is the same, but the
// window keeps no stored id.
bool frmReceipt::loadStoredVoucher(const db::Recordset &source, bool fromFile)
{
    db::Connection &company = shell::CompanyConnection();
    // A copy, because reading moves the current row and the source is const.
    db::Recordset rows = source;
    rows.moveFirst();

    dtpVchDate->setDate(rows.date(QStringLiteral("VchDate")));
    txtVchNo->setText(rows.text(QStringLiteral("VchNo")).trimmed());
    m_vchId = fromFile ? 0 : rows.integer(QStringLiteral("VchID"));
    m_storedNumber = rows.integer(QStringLiteral("AutoNum"));
    // DrCr tells the side of the header ledger. With "Dr", DrLid 3 and CrLid 41, ledger 3 is
    // selected in the header and 41 becomes the line's ledger; with "Cr" the two change places.
    const QString side = rows.text(QStringLiteral("DrCr")).trimmed();
    selectText(cboDrCr, side);
    const bool headerIsDebit = side.compare(QStringLiteral("DR"), Qt::CaseInsensitive) == 0;
    shell::SelectByItemData(cboLedger, rows.integer(headerIsDebit ? QStringLiteral("DrLid") : QStringLiteral("CrLid")));
    const qint64 student = rows.integer(QStringLiteral("StudentID"));
    // No student, or one no longer in the list, falls back to the first item, which fillAllLists
    // makes the one for no student.
    if (student <= 0 || !shell::SelectByItemData(cboStudent, student))
        cboStudent->setCurrentIndex(cboStudent->count() > 0 ? 0 : -1);
    // A voucher whose cost centre is not among those of its type is not loaded further. The user
    // is told why and taken to the type's options, and false goes back through m_loadOutcome to
    // the opening.
    if (shell::globalSettings().CostCentreEnabled
        && !shell::SelectByItemData(cboCostCentre, rows.integer(QStringLiteral("CCID")))) {
        ui::MsgBox(QStringLiteral("The costcentre associated with this voucher is diabled in voucher type. please "
                                  "enable from Options/VoucherType."),
                   ui::MsgInformation);
        openVoucherTypeOptions();
        return false;
    }
    txtNarration->setText(rows.text(QStringLiteral("Narration")));
    txtRefNo->setText(rows.text(QStringLiteral("RefNo")));
    // From here on a null column leaves its control as the emptying set it, for instance a TDS
    // rate of 0.
    if (!rows.isNull(QStringLiteral("TDSLID")))
        shell::SelectByItemData(cboTDSLedger, rows.integer(QStringLiteral("TDSLID")));
    if (!rows.isNull(QStringLiteral("TDSPer")))
        txtTDSPer->setText(QString::number(rows.number(QStringLiteral("TDSPer"))));
    if (!rows.isNull(QStringLiteral("TDSAmount")))
        txtTDSAmt->setText(amountText(rows.number(QStringLiteral("TDSAmount"))));
    if (!rows.isNull(QStringLiteral("ChequeNo")))
        txtChequeNo->setText(rows.text(QStringLiteral("ChequeNo")));
    if (!rows.isNull(QStringLiteral("BankName")))
        selectText(cboBank, rows.text(QStringLiteral("BankName")));
    if (!rows.isNull(QStringLiteral("ChequeStatus")))
        selectText(cboStatus, rows.text(QStringLiteral("ChequeStatus")));
    if (!rows.isNull(QStringLiteral("Notes")))
        txtNotes->setPlainText(rows.text(QStringLiteral("Notes")));
    if (!rows.isNull(QStringLiteral("SalesManID")))
        shell::SelectByItemData(cboSalesMan, rows.integer(QStringLiteral("SalesManID")));
    if (!rows.isNull(QStringLiteral("ChequeDate")))
        dtpChequeDate->setDate(rows.date(QStringLiteral("ChequeDate")));

    // A mark of 0 is no mark: older vouchers were given 0 when the column came, and they may
    // still be cancelled.
    const QVariant mark = rows.value(QStringLiteral("Cancelled"));
    // Any mark other than 0 counts as cancelled and switches the Cancel button off, but only a
    // mark of 1 brings the message: null and 0 leave the button on, 2 switches it off silently.
    m_cancelled = !mark.isNull() && mark.toLongLong() != 0;
    if (m_cancelled && mark.toLongLong() == 1)
        ui::MsgBox(QStringLiteral("This is a cancelled ") + m_settings.VchType + QStringLiteral("."),
                   ui::MsgExclamation);
    toolButton(QStringLiteral("Cancel"))->setEnabled(!m_cancelled);

    // The grid goes back to one blank line before the rows are written, so the loop can start at
    // row 1.
    resetLines();
    double total = 0;
    for (int i = 0; i < rows.recordCount(); ++i) {
        rows.move(i);
        // The line takes the ledger opposite the header's, so a "Dr" row shows its credit ledger.
        // The name, the bill-wise flag and the id below must follow the same choice, or the line
        // would show one ledger and hold another.
        const bool lineIsCredit =
            rows.text(QStringLiteral("DrCr")).trimmed().compare(QStringLiteral("Dr"), Qt::CaseInsensitive) == 0;
        // Writes into the last row, which is blank, and then adds a new blank one. Three stored
        // lines fill rows 1 to 3 and leave five rows in all, with row 4 free for the next line.
        const int row = msg->rows() - 1;
        const double amount = rows.number(QStringLiteral("Amount"));
        total += amount;
        msg->setTextMatrix(row, ColSerial, QString::number(row));
        msg->setTextMatrix(row, ColLedger,
                           rows.text(lineIsCredit ? QStringLiteral("LAliasName") : QStringLiteral("lAliasNamec")));
        msg->setTextMatrix(row, ColBillRef, rows.text(QStringLiteral("BillWiseDetail")));
        msg->setTextMatrix(row, ColAmount, amountText(amount));
        msg->setTextMatrix(row, ColBillWise,
                           QString::number(rows.integer(lineIsCredit ? QStringLiteral("blnBillWiseD")
                                                                     : QStringLiteral("blnBillWiseC"))));
        // The ledger's id travels as row data; the cell holds only its name.
        msg->setRowData(row, rows.integer(lineIsCredit ? QStringLiteral("CrLid") : QStringLiteral("DrLid")));
        if (i == 0)
            txtLedger->setText(msg->textMatrix(row, ColLedger));
        msg->setRows(msg->rows() + 1);
    }
    rows.moveFirst();

    // Has to follow the setting of m_vchId, by which the reconcile date is looked up.
    txtColDate->setText(CollectedOnText(VoucherReconcileDate(company, m_settings.VchTypeID, m_vchId)));
    // The total is taken from the grid, so it waits until the lines are in.
    CalcTotal();
    toolButton(QStringLiteral("Delete"))->setEnabled(true);
    // Refresh goes off for a loaded voucher, since fillAllLists chooses the first item of its
    // lists again and would drop what was just selected.
    toolButton(QStringLiteral("Refresh"))->setEnabled(false);
    toolButton(QStringLiteral("Print"))->setEnabled(true);
    msgItemSub->hide();
    // Describes the voucher as it was loaded, before the user changes anything. It is built from
    // the number, the date, the total rounded to the company's decimals and the narration, so it
    // has to come after those are filled.
    m_loadedSummary = VoucherSummary(txtVchNo->text().toLongLong(), dtpVchDate->date(),
                                     shell::roundAmount(total, vouchertypes::amountDecimals()), txtNarration->text());
    return true;
}

// Opens the window again for the same type with a new entry. openVoucherType also calls it when a
// voucher has vanished; that does not go round in circles, because a request without edit mode
// ends in openNewEntry.
void frmReceipt::reloadAsNew()
{
    loadVoucher({.vchType = windowTitle(),
                 .editMode = false,
                 .vchTypeId = m_settings.VchTypeID,
                 .parentVchTypeId = m_settings.ParentID});
}

void frmReceipt::applyRememberedScheme()
{
    const QString stored = sys::GetSetting(shell::globalSettings().SettingsAppName, schemeSection(), SchemeKey,
                                           QStringLiteral("0"));
    // The scheme is remembered by its place in the list. A text that is no number reads as 0, and
    // a place beyond the end of a list that has since shrunk is ignored, leaving the first scheme
    // chosen.
    const int index = stored.toInt();
    if (index >= 0 && index < cboInvScheme->count())
        cboInvScheme->setCurrentIndex(index);
}

QString frmReceipt::schemeSection() const
{
    // Each window title has its own section, so voucher types shown under different names remember
    // their schemes separately.
    return QStringLiteral("Settings\\") + windowTitle();
}

void frmReceipt::rememberScheme()
{
    sys::SaveSetting(shell::globalSettings().SettingsAppName, schemeSection(), SchemeKey,
                     QString::number(cboInvScheme->currentIndex()));
}

// ---- Lists ------------------------------------------------------------------------------------------

void frmReceipt::fillChequeStatuses()
{
    QStringList statuses;
    QString help;
    // Type 7 offers Collected as the status that reaches the books, type 8 offers Paid, and other
    // parents offer both. The help text under the cheque fields has to name the same status as the
    // list.
    switch (m_settings.ParentID) {
    case 7:
        statuses = {QStringLiteral("Collected"), QStringLiteral("Discounted"),        QStringLiteral("ReSubmitted"),
                    QStringLiteral("Holding"),   QStringLiteral("Presented to Bank"), QStringLiteral("Bounced"),
                    QStringLiteral("Cancelled")};
        help = QStringLiteral("Cheques with Collected status will only appear in the books of accounts.");
        break;
    case 8:
        statuses = {QStringLiteral("Paid"),     QStringLiteral("Discounted"),        QStringLiteral("ReSubmitted"),
                    QStringLiteral("Holding"),  QStringLiteral("Presented to Bank"), QStringLiteral("Bounced"),
                    QStringLiteral("Cancelled")};
        help = QStringLiteral("Cheques with Paid status will only appear in the books of accounts.");
        break;
    default:
        statuses = {QStringLiteral("Paid"),        QStringLiteral("Discounted"), QStringLiteral("Collected"),
                    QStringLiteral("ReSubmitted"), QStringLiteral("Holding"),    QStringLiteral("Presented to Bank"),
                    QStringLiteral("Bounced"),     QStringLiteral("Cancelled")};
        help = QStringLiteral("Cheques with Collected / Paid status will only appear in the books of accounts.");
        break;
    }
    // The unknown status stands first and is therefore the one chosen. The items carry no data, so
    // a status is found by its text, as selectText does on loading.
    QList<ComboItem> items{{UnknownStatus, {}}};
    for (const QString &status : std::as_const(statuses))
        items.append({status, {}});
    fillCombo(cboStatus, items);
    lblHelp->setText(help);
}

// The way in from the keyboard, where nothing else catches a failed read. The toolbar's Refresh
// calls fillAllLists directly because toolbarClicked has already wrapped it in RunUserAction.
void frmReceipt::FillLists()
{
    RunUserAction([this] { fillAllLists(); });
}

// Reads the lists again under the current m_settings, which narrow the staff, header ledgers and
// cost centres, so the settings must be loaded beforehand. It ends with the first items chosen,
// apart from the payment defaults, so it belongs before a voucher is loaded.
void frmReceipt::fillAllLists()
{
    db::Connection &company = shell::CompanyConnection();
    const shell::GlobalSettings &global = shell::globalSettings();

    fillCombo(cboSalesMan, vouchertypes::Employees::StaffList(company, {.only = m_settings.StaffIDs}));
    fillCombo(cboLedger, HeaderLedgerList(company, m_settings.ParentID, m_settings.DebitGroupIDs));
    // A payment usually leaves the cash ledger, so it starts with cash in the header on the credit
    // side. This comes after the ledger list is filled, as fillCombo has just chosen the first
    // ledger.
    if (m_settings.ParentID == PaymentKind) {
        shell::SelectByItemData(cboLedger, CashLedger);
        cboDrCr->setCurrentIndex(cboDrCr->findText(QStringLiteral("Cr")));
    }

    // With TDS switched off the list still holds its none item, so reading the current item data
    // gives 0 and not an empty value.
    fillCombo(cboTDSLedger,
              itemsOf(global.TdsEnabled ? TdsLedgerList(company) : QList<ListEntry>{}, {{NoneLedger, qint64(0)}}));

    if (global.CostCentreEnabled)
        fillCombo(cboCostCentre,
                  vouchertypes::CostCentres::CostCentreList(
                      company,
                      {.only = m_settings.PrimaryCCIDs,
                       .whenNone = vouchertypes::CostCentres::CostCentreChoice::WhenNone::Main}));
    else
        cboCostCentre->clear();

    fillCombo(cboStudent, itemsOf(StudentList(company, m_settings.VchTypeID), {{NoStudent, qint64(0)}}));

    // Banks are known by name alone and share the item data 0; the text in the box tells them
    // apart.
    QList<ComboItem> banks{{UnknownBank, qint64(0)}};
    for (const QString &bank : BankNameList(company))
        banks.append({bank, qint64(0)});
    fillCombo(cboBank, banks);

    // applyRememberedScheme counts positions in this list, so the order in which the schemes are
    // read decides which one a remembered number means.
    fillCombo(cboInvScheme, PrintSchemeList(company, m_settings.VchTypeID));
    fillCombo(cboInvSchemeCheque, ChequeSchemeList(company, m_settings.VchTypeID));
}

// ---- Emptying ----------------------------------------------------------------------------------------

void frmReceipt::clearEntry()
{
    clearItem();
}

void frmReceipt::resetLines()
{
    // An editor left open would still hold text for a line that is about to go, so it is cancelled
    // first. The pointer is tested because the line editing may not be set up yet.
    if (m_lineEditing)
        m_lineEditing->cancelEditor();
    // Going down to the heading alone drops the old lines; going back to two gives one blank line.
    // The captions and widths are set after the clear, so they are what remains.
    msg->setRows(1);
    msg->setRows(2);
    msg->clear();
    setLineColumns();
    txtLedger->clear();
}

// The ledger takes most of the width; the bill reference shows only with bill-wise details,
// and the bill-wise flag never.
void frmReceipt::setLineColumns()
{
    msg->setFormatString(LineFormat);
    fitLineColumns();
}

// Fitted from the same proportions every time: widths fitted to a grid not yet laid out are
// held up by the smallest column width and would no longer tell the proportions.
void frmReceipt::fitLineColumns()
{
    // These are proportions more than pixels. With bill-wise details the ledger has 360 parts of
    // 680, without them 360 of 540, and FitGridColumns then fits the columns to the grid. The
    // width 0 marks a hidden column whose cells can still be read.
    msg->setColWidth(ColSerial, 40);
    msg->setColWidth(ColLedger, 360);
    msg->setColWidth(ColBillRef, shell::globalSettings().BillWiseEnabled ? 140 : 0);
    msg->setColWidth(ColAmount, 140);
    msg->setColWidth(ColBillWise, 0);
    shell::FitGridColumns(*msg);
}

// Brings the fields to their starting values for a new entry or ahead of a load. The lists keep
// their items and only their choice changes, so they need not be read again. The voucher id is
// left alone: openNewEntry and loadStoredVoucher set it afterwards.
void frmReceipt::clearItem()
{
    const QDate workingDate = shell::globalSettings().WorkingDate;
    resetLines();
    {
        // The line editor opens when the user comes to the line, not while the entry is emptied.
        const QSignalBlocker quiet(msg);
        msg->setRow(1);
        msg->setCol(ColLedger);
    }
    m_tdsLineLedgerId = 0;
    txtLedger->hide();
    txtNarration->clear();
    txtNotes->clear();
    cboBank->setCurrentIndex(cboBank->count() > 0 ? 0 : -1);
    // The bank box can be typed in, so its text is set as well; choosing the first item again does
    // not replace a typed text when that item was already the current one.
    cboBank->setEditText(cboBank->count() > 0 ? cboBank->itemText(0) : QString());
    txtChequeNo->clear();
    selectText(cboStatus, UnknownStatus);
    dtpVchDate->setDate(workingDate);
    dtpChequeDate->setDate(workingDate);
    shell::SelectByItemData(cboLedger, CashLedger);
    txtRefNo->clear();
    txtVchNo->clear();
    txtBalance->setText(amountText(0));
    // The side the user last worked with, or the Cr a payment starts on, is kept. Dr is chosen
    // only when there is no side at all.
    if (cboDrCr->currentIndex() < 0)
        cboDrCr->setCurrentIndex(0);
    txtfloat->setText(QStringLiteral("0"));
    txtfloat->hide();
    msgItemSub->hide();
    txtTDSAmt->clear();
    txtTDSPer->setText(QStringLiteral("0"));
    cboTDSLedger->setCurrentIndex(cboTDSLedger->count() > 0 ? 0 : -1);
    txtColDate->clear();
    lblbalance->clear();
    tabMain->setCurrentIndex(0);
    // A date confirmed for one voucher must not count as confirmed for the next.
    m_settings.VoucherDateConfirmed = false;
}

QWidget *frmReceipt::keyField() const
{
    return txtVchNo;
}

// ---- Toolbar ---------------------------------------------------------------------------------------

void frmReceipt::toolbarClicked(const QString &key)
{
    // Runs a button's command once at a time: the button is off while its action works, so a
    // second click during a message box or a slow save starts nothing. Errors are reported by
    // RunUserAction.
    QPointer<QAction> button = toolButton(key);
    if (!button || !button->isEnabled())
        return;
    button->setEnabled(false);
    // The action may close the window, and with it destroy both the window and its button. The
    // guarded pointers turn null then, and the last lines touch neither.
    QPointer<frmReceipt> self(this);
    RunUserAction([&] { runToolbarAction(key); });
    if (self && button)
        button->setEnabled(true);
}

void frmReceipt::runToolbarAction(const QString &key)
{
    // The keys here must match those of toolbarButtons; a key without a branch does nothing when
    // clicked.
    if (key == QLatin1String("Save")) {
        SaveupdateTrans(true);
    } else if (key == QLatin1String("Print")) {
        PrintVoucher();
    } else if (key == QLatin1String("Cancel")) {
        CancelDeleteTrans(true);
    } else if (key == QLatin1String("Delete")) {
        CancelDeleteTrans(false);
    } else if (key == QLatin1String("Refresh")) {
        fillAllLists();
    } else if (key == QLatin1String("Close")) {
        close();
    } else if (key == QLatin1String("Options")) {
        shell::WaitCursor wait;
        openVoucherTypeOptions();
    } else if (key == QLatin1String("Import")) {
        importVoucherFile();
    } else if (key == QLatin1String("Export")) {
        // Only a voucher that is in the books can be exported, as it is named by its stored id;
        // for a new entry the button does nothing.
        if (EditMode() && m_vchId > 0)
            shell::ExportVoucherFile({.vchId = m_vchId, .vchNo = txtVchNo->text(), .vchTypeId = m_settings.VchTypeID});
    } else if (key == QLatin1String("Search")) {
        if (shell::CheckRight(shell::RightView, QStringLiteral("Qel Search")))
            shell::FillListBox(shell::NavigationRequest{true, true, QStringLiteral("QelSearch"), 0, false, 0});
    } else if (key == QLatin1String("Report")) {
        shell::FillListBox(shell::NavigationRequest{true, true, QStringLiteral("AccountReports"), 0, false, 0});
    } else if (key == QLatin1String("Reset")) {
        reloadAsNew();
    }
}

// Lets a file's content fill this window. If a stored voucher was open, its identity is put back
// afterwards, so the content counts as an edit of that voucher; otherwise the import remains a new
// entry.
void frmReceipt::importVoucherFile()
{
    shell::WaitCursor wait;
    // These must be read before the import, because opening the imported voucher resets the id,
    // the edit mode and the summary. With voucher 52 open, m_vchId falls to 0 during the import
    // and is 52 again at the end.
    const bool heldSaved = EditMode() && m_vchId > 0;
    const qint64 savedId = m_vchId;
    const QString savedSummary = m_loadedSummary;
    shell::ImportVoucherFile({.target = this,
                              .vchTypeId = m_settings.VchTypeID,
                              .parentKind = m_settings.ParentID,
                              .vchType = m_settings.VchType});
    if (!heldSaved)
        return;
    // The imported content replaces the voucher that was on the window when it is saved.
    m_restoringVoucher = true;
    // Makes the base class hold the stored voucher again. loadEntry sees the flag and returns at
    // once, so the imported values stay in the controls.
    RecordWindow::LoadWindow(savedId, true);
    m_restoringVoucher = false;
    m_vchId = savedId;
    m_settings.EditMode = true;
    // The summary describes the voucher as the books hold it, not the content just imported.
    m_loadedSummary = savedSummary;
}

void frmReceipt::openVoucherTypeOptions()
{
    shell::frmMDIMain *main = shell::MainWindow();
    const QString name = QString::fromLatin1(shell::WindowVoucherType);
    // The voucher type window can be opened only if it is registered and there is a main window to
    // hold it; otherwise the user gets a message.
    if (!main || !shell::hasRecordWindow(name)) {
        ui::MsgBox(shell::NothingRegisteredText(name), ui::MsgInformation);
        return;
    }
    shell::OpenRecordWindow(*main,
                            {.className = name,
                             .make = shell::recordWindowFactory(name),
                             .instance = shell::WindowInstance::New,
                             .editMode = true,
                             .refID = m_settings.VchTypeID});
}

// ---- Keys --------------------------------------------------------------------------------------------

void frmReceipt::keyPressEvent(QKeyEvent *event)
{
    // The number pad's modifier is dropped, so a key pressed there counts as pressed without
    // modifiers.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F5:
            // F5 obeys the button's state, so it does not start a save while the toolbar's own
            // Save is running and has the button switched off.
            if (QAction *save = toolButton(QStringLiteral("Save")); save && save->isEnabled())
                SaveupdateTrans(true);
            return;
        case Qt::Key_F8: FillLists(); return;
        case Qt::Key_F10: dtpVchDate->setFocus(); return;
        case Qt::Key_F11:
            if (txtRefNo->isEnabled() && !txtRefNo->isHidden()) {
                // The reference stands on the narration page, the first tab, which must be in
                // front before the field can take the focus.
                tabMain->setCurrentIndex(0);
                txtRefNo->setFocus();
            }
            return;
        case Qt::Key_F9:
            // With the focus already on the grid, F9 leaves the user on the current line and does
            // not jump back to the first.
            if (!msg->hasFocus())
                focusFirstLine();
            return;
        case Qt::Key_Escape: escapePressed(); return;
        case Qt::Key_F3: {
            QWidget *focus = focusWidget();
            // In the header's ledger and cost centre boxes F3 does not open the voucher list. An
            // editable box gives the focus to its inner line edit, hence the ancestor tests beside
            // the direct ones.
            const bool inHeaderList = focus
                && (focus == cboLedger || focus == cboCostCentre || cboLedger->isAncestorOf(focus)
                    || cboCostCentre->isAncestorOf(focus));
            if (!inHeaderList)
                showVoucherList();
            return;
        }
        default: break;
        }
    } else if (modifiers == Qt::ShiftModifier && event->key() == Qt::Key_F3) {
        reloadAsNew();
        lstBillNos->hide();
        txtVchNo->setFocus();
        return;
    }
    // Keys that were not taken above go to the shell's voucher type shortcuts with their original
    // modifiers, and then to the base window.
    shell::VchTypeShortKey(event->key(), event->modifiers());
    RecordWindow::keyPressEvent(event);
}

void frmReceipt::focusFirstLine()
{
    msg->setFocus();
    // The row and column are set before the editor is opened, so that it opens on the ledger of
    // the first line.
    msg->setRow(1);
    msg->setCol(ColLedger);
    if (m_lineEditing)
        m_lineEditing->openEditor();
}

void frmReceipt::escapePressed()
{
    // Asks before closing only for a new entry whose grid has four rows or more, heading included.
    // A stored voucher, or a grid of two or three rows, closes at once.
    if (EditMode() || msg->rows() < 4) {
        close();
        return;
    }
    if (ui::MsgBox(QStringLiteral("You are in the middle of a transaction. are you sure to close it now"),
                   ui::MsgYesNo + ui::MsgQuestion)
        == ui::MsgResult::Yes)
        close();
}

bool frmReceipt::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is watched but not consumed; it goes on to the base class below.
    if (watched == msg && event->type() == QEvent::Resize)
        fitLineColumns();
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Insert on the scheme box adds the two plain print choices, with item data 0 and 1.
        // Returning true keeps the key from the box itself.
        if (watched == cboInvScheme && key->key() == Qt::Key_Insert) {
            cboInvScheme->addItem(QStringLiteral("WINDOWS PRINT"), qint64(0));
            cboInvScheme->addItem(QStringLiteral("DOS PRINT"), qint64(1));
            return true;
        }
    }
    return RecordWindow::eventFilter(watched, event);
}

// ---- Registration ------------------------------------------------------------------------------------

void registerReceiptWindow()
{
    // A window of its own for each new voucher, so several can be typed at once; the opener's
    // table reuses the shared one for an edit.
    shell::registerRecordWindow(
        QString::fromLatin1(shell::WindowReceipt), [] { return new frmReceipt; }, shell::WindowInstance::New);
}

} // namespace tavrin::accounting
