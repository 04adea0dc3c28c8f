/*
 * Shows two reports in one window, chosen by mIntSH_CR_AUTH_Index: the stock movements of an item
 * (0) or the cheque register (1). The constructor builds the controls before the mode is known;
 * whoever opens the window then sets the mode and calls SetWindow, which captions and fills the
 * shared boxes for it. Show gathers the boxes into a filter and refills the one list through
 * showHistory or showRegister. Each row carries the key that OpenRow later uses to open the
 * voucher behind it. An item picked elsewhere arrives through the shared PickedItem record and is
 * taken when the item box gets the focus.
 */
#include "frmStockHistory.h"

#include "ChequeRegister.h"

#include "platform/db/Connection.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Messages.h"
#include "shell/helpers/FieldValues.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/LoginAccounts.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/VoucherTypeRows.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/WaitCursor.h"
#include "vouchertypes/CostCentres.h"
#include "vouchertypes/LedgerPickList.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin::accounting {

// Holds one record for the whole process, built on the first call and handed out by reference, so
// what one caller writes the next one reads. Whoever uses a pick must empty it, as takePickedItem
// does, or it would be taken again.
vouchertypes::PickedRecord &PickedItem()
{
    static vouchertypes::PickedRecord picked;
    return picked;
}

namespace {

using namespace stockhistory;

// Both the first entry of the lists and the test for "no filter": the Show code compares box texts
// with it, so the entry and the comparisons must share this one constant.
const QString All = QStringLiteral("<ALL>");
const QString AllVouchers = QStringLiteral("<All Vouchers>");
// Marks the calculated opening row, which has no voucher to open. Movement keys begin with a
// number, so none of them can equal it.
const QString OpeningKey = QStringLiteral("OpeningKey");
const QString RightsKey = QStringLiteral("Stock History");

// The order is shared with showHistory, which appends its texts by position: five descriptive
// columns, eight quantities and weights, then twelve rates. Moving a caption means moving the
// value there and the column constant too.
const char *const Captions[frmStockHistory::VisibleColumns] = {
    "Sl No.",    "VoucherType.", "Date",      "Party",      "VchNo",    "Qty In",   "Qty Out", "Qty InAu", "Qty OutAU",
    "Qty InAU2", "Qty OutAU2",   "Weight In", "Weight Out", "PRate",    "CRate",    "SRate",   "MRP",      "PRateAU",
    "CRateAU",   "SRateAU",      "MRPAU",     "PRateAU2",   "CRateAU2", "SRateAU2", "MRPAU2"};

// A number as a display mask such as "#0.00" shows it: its decimals, no grouping.
QString formatted(double value, const QString &mask)
{
    // Counts every character after the point: "#0.00" has 5 characters with the point at index 2,
    // so 5 - 2 - 1 = 2 decimals. A mask without a point, such as "#0", gives none, and an empty
    // mask gives 2. The mask must therefore end with its decimals.
    const qsizetype point = mask.indexOf(u'.');
    const int decimals = mask.isEmpty() ? 2 : point < 0 ? 0 : int(mask.size() - point - 1);
    return QString::number(value, 'f', decimals);
}

QString quantityText(double value)
{
    return formatted(value, shell::globalSettings().QuantityFormat);
}

QString amountText(double value)
{
    return formatted(value, shell::globalSettings().AmountFormat);
}

// Keeps the "no filter" entry at index 0 with id 0, which is why the Show code takes an index
// above 0 as a real choice.
void fillCombo(QComboBox *combo, const QList<ListEntry> &entries, const QString &first)
{
    combo->clear();
    combo->addItem(first, 0);
    for (const ListEntry &entry : entries)
        combo->addItem(entry.text, entry.id);
    combo->setCurrentIndex(0);
}

// Every entry gets the id 0, so a box filled this way has to be read by its text and not by its
// data.
void fillCombo(QComboBox *combo, const QStringList &texts, const QString &first)
{
    QList<ListEntry> entries;
    for (const QString &text : texts)
        entries.append({0, text});
    fillCombo(combo, entries, first);
}

} // namespace

// The designed size is in twips, 1440 to the inch: 15360 by 9480 is 1024 by 632 pixels at 96 dpi.
frmStockHistory::frmStockHistory(QWidget *parent)
    : ReportWindow(
        {.escCloses = true, .area = Area::Designed, .designedWidthTwips = 15360, .designedHeightTwips = 9480}, parent)
    , lblitem(shell::Named(new QLabel(QStringLiteral("&Item"), this), "lblitem"))
    , txtItem(shell::Named(new QLineEdit(this), "txtItem"))
    , cboVchType(shell::Named(new QComboBox(this), "cboVchType"))
    , dtpFrom(shell::Named(new ui::DateBox(this), "dtpFrom"))
    , dtpTo(shell::Named(new ui::DateBox(this), "dtpTo"))
    , lblBatch(shell::Named(new QLabel(QStringLiteral("&Batch:"), this), "lblBatch"))
    , cboBatch(shell::Named(new QComboBox(this), "cboBatch"))
    , lblSerialNo(shell::Named(new QLabel(QStringLiteral("&Serial No:"), this), "lblSerialNo"))
    , cboSerialNo(shell::Named(new QComboBox(this), "cboSerialNo"))
    , lblCostcentre(shell::Named(new QLabel(QStringLiteral("Cost Centre:"), this), "lblCostcentre"))
    , cboCostCentre(shell::Named(new QComboBox(this), "cboCostCentre"))
    , cmdShow(shell::NamedButton(this, "cmdShow", QStringLiteral("&Show")))
    , cmdExport(shell::NamedButton(this, "cmdExport", QStringLiteral("&Export")))
    , lvwHistory(shell::Named(new QTreeWidget(this), "lvwHistory"))
    , lblQtyIN(shell::Named(new QLabel(this), "lblQtyIN"))
    , lblQtyOut(shell::Named(new QLabel(this), "lblQtyOut"))
    , lblQtyBalance(shell::Named(new QLabel(this), "lblQtyBalance"))
{
    setObjectName(QString::fromLatin1(shell::WindowStockHistory));
    // Closing the window also deletes it, so the pointer OpenStockHistory returns must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    cboBatch->setEditable(true);
    cboSerialNo->setEditable(true);
    // Typed text must not become a list entry: cmdShow_Click looks a serial number up in the list
    // to tell a listed one from one merely typed.
    cboBatch->setInsertPolicy(QComboBox::NoInsert);
    cboSerialNo->setInsertPolicy(QComboBox::NoInsert);
    for (QDateEdit *date : {dtpFrom, dtpTo}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    }
    // The & key of a label moves the focus through its buddy. The link stays when SetWindow gives
    // the label another caption, so the key of "Cheque &Number" still leads to the same box.
    lblitem->setBuddy(txtItem);
    lblBatch->setBuddy(cboBatch);
    lblSerialNo->setBuddy(cboSerialNo);
    lvwHistory->setRootIsDecorated(false);
    lvwHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwHistory->setAllColumnsShowFocus(true);

    auto *vchTypeLabel = new QLabel(QStringLiteral("&VoucherType:"), this);
    vchTypeLabel->setBuddy(cboVchType);
    auto *fromLabel = new QLabel(QStringLiteral("&From:"), this);
    fromLabel->setBuddy(dtpFrom);
    auto *toLabel = new QLabel(QStringLiteral("&To:"), this);
    toLabel->setBuddy(dtpTo);

    auto *fields = new QGridLayout;
    fields->addWidget(lblitem, 0, 0);
    fields->addWidget(txtItem, 0, 1, 1, 3);
    fields->addWidget(vchTypeLabel, 0, 4);
    fields->addWidget(cboVchType, 0, 5);
    fields->addWidget(fromLabel, 1, 0);
    fields->addWidget(dtpFrom, 1, 1);
    fields->addWidget(toLabel, 1, 2);
    fields->addWidget(dtpTo, 1, 3);
    fields->addWidget(lblCostcentre, 1, 4);
    fields->addWidget(cboCostCentre, 1, 5);
    fields->addWidget(lblBatch, 2, 0);
    fields->addWidget(cboBatch, 2, 1);
    fields->addWidget(lblSerialNo, 2, 2);
    fields->addWidget(cboSerialNo, 2, 3);
    fields->addWidget(cmdShow, 2, 4);
    fields->addWidget(cmdExport, 2, 5);

    auto *totals = new QHBoxLayout;
    const std::pair<const char *, QLabel *> totalLabels[] = {
        {"Qty IN", lblQtyIN}, {"Qty Out:", lblQtyOut}, {"Qty on Hand:", lblQtyBalance}};
    // All three captions share one object name, by which SetWindow finds and hides them together
    // in the register; no member points to them.
    for (const auto &[caption, label] : totalLabels) {
        totals->addWidget(shell::Named(new QLabel(QString::fromLatin1(caption), this), "qtyCaption"));
        totals->addWidget(label, 1);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(lvwHistory, 1);
    layout->addLayout(totals);

    connect(cmdShow, &QPushButton::clicked, this, [this] { cmdShow_Click(); });
    setExportButton(cmdExport);
    setReportList(lvwHistory);
    connect(lvwHistory, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *row) { OpenRow(row); });
    txtItem->installEventFilter(this);
    lvwHistory->installEventFilter(this);
    for (QComboBox *combo : {cboVchType, cboBatch, cboSerialNo})
        shell::InstallComboTypeAhead(combo);

    // Its callers set its mode and fill its boxes before it is shown.
    LoadOnce();
}

// Lays the window out as a stock history, the mode it has while loading. If it becomes the
// register, titleRegister replaces the list's columns afterwards.
void frmStockHistory::loadReport()
{
    shell::StyleForm(this);
    const shell::GlobalSettings &settings = shell::globalSettings();

    fillCombo(cboCostCentre,
              vouchertypes::CostCentres::CostCentreList(
                  shell::CompanyConnection(), {.barred = shell::BarredCostCentres(settings.CostCentreFilter)}),
              All);
    lblCostcentre->setVisible(settings.CostCentreEnabled);
    cboCostCentre->setVisible(settings.CostCentreEnabled);

    for (QLabel *label : {lblQtyIN, lblQtyOut, lblQtyBalance}) {
        label->setAutoFillBackground(true);
        label->setStyleSheet(QStringLiteral("background-color: black; color: white;"));
    }
    cboVchType->clear();

    const QDate working = settings.WorkingDate;
    // The stored period sets the From date: 0 is the working date, 1 the first day of its month
    // (17 May gives 1 May), 2 the start of the financial year. Another number leaves the box as it
    // is; text that is no number reads as 0.
    switch (sys::GetSetting(settings.SettingsAppName, QStringLiteral("Settings"), QStringLiteral("ReportPeriod"),
                            QStringLiteral("0"))
                .toInt()) {
    case 0: dtpFrom->setDate(working); break;
    case 1: dtpFrom->setDate(QDate(working.year(), working.month(), 1)); break;
    case 2: dtpFrom->setDate(settings.FinYearStart); break;
    default: break;
    }
    dtpTo->setDate(working);

    lvwHistory->setColumnCount(ColumnCount);
    QStringList captions;
    for (const char *caption : Captions)
        captions << QString::fromLatin1(caption);
    // The last three columns get no caption because they are hidden: they hold the ids that
    // OpenRow needs to find the voucher.
    captions << QString() << QString() << QString();
    lvwHistory->setHeaderLabels(captions);
    for (int c = 0; c < ColumnCount; ++c) {
        // The kind of each column lets the export write numbers and dates as such.
        const QString kind = c == ColDate         ? QStringLiteral("Date")
            : c >= ColQtyIn && c < VisibleColumns ? QStringLiteral("Float")
                                                  : QStringLiteral("Text");
        // The tag is the column's number counted from 1 followed by its kind, so the first column
        // is "1Text".
        lvwHistory->headerItem()->setData(c, Qt::UserRole, QString::number(c + 1) + kind);
        if (c >= ColQtyIn && c < VisibleColumns)
            lvwHistory->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        lvwHistory->setColumnWidth(c, c == 0 ? 40 : 90);
        lvwHistory->setColumnHidden(c, c >= VisibleColumns);
    }
    // Hidden first and shown again only as the settings ask. In the register, SetWindow brings the
    // serial number pair back as the status box.
    for (QWidget *control : std::initializer_list<QWidget *>{lblBatch, cboBatch, lblSerialNo, cboSerialNo})
        control->hide();

    if (mIntSH_CR_AUTH_Index == 0) {
        lblSerialNo->setVisible(settings.SerialNoMode > 0);
        cboSerialNo->setVisible(settings.SerialNoMode > 0);
        lblBatch->setVisible(settings.BatchCodeEnabled);
        cboBatch->setVisible(settings.BatchCodeEnabled);
    }
}

// Reads the mode, so the mode must be set before the call. The voucher type box is refilled here
// because the two reports offer different types.
void frmStockHistory::SetWindow()
{
    shell::RunUserAction([this] {
        if (mIntSH_CR_AUTH_Index == 0) {
            setWindowTitle(QStringLiteral("Stock History"));
            // Recorded here rather than as it loads, when the mode is not yet known: the
            // register would otherwise be recorded as a stock history too.
            setRecentCaption(QStringLiteral("StockHistory"));
            lblitem->setText(QStringLiteral("&Item"));
            fillCombo(cboVchType, stockhistory::MovingVoucherTypes(shell::CompanyConnection()), AllVouchers);
            for (QLabel *label : {lblQtyIN, lblQtyOut, lblQtyBalance})
                label->show();
        } else {
            setWindowTitle(QStringLiteral("Cheque Register"));
            lblitem->setText(QStringLiteral("Cheque &Number"));
            // The serial number box serves as the status box in the register, and showRegister
            // reads it as such; the item box likewise takes the cheque number.
            lblSerialNo->setText(QStringLiteral("Status:"));
            lblSerialNo->show();
            cboSerialNo->show();
            for (QLabel *label : {lblQtyIN, lblQtyOut, lblQtyBalance})
                label->hide();
            for (QLabel *caption : findChildren<QLabel *>(QStringLiteral("qtyCaption")))
                caption->hide();
            db::Connection &company = shell::CompanyConnection();
            fillCombo(cboVchType, chequeregister::VoucherTypeNames(company), AllVouchers);
            fillCombo(cboSerialNo, chequeregister::ChequeStatuses(company), All);
            titleRegister();
            setRecentCaption(QStringLiteral("ChequeRegister"));
            return;
        }
        // No item has filled the serial list yet, but it still needs the "all" entry at index 0,
        // since cmdShow_Click counts only higher indexes as listed numbers. The test keeps a
        // repeated call from adding it twice. The register has returned before this, its list
        // having got the entry from fillCombo.
        if (cboSerialNo->count() == 0 || cboSerialNo->itemText(0) != All)
            cboSerialNo->insertItem(0, All, 0);
        cboSerialNo->setCurrentIndex(0);
    });
}

// Only the register is prepared here; for another purpose the window stays as it was, and its
// opener sets the mode and calls SetWindow.
void frmStockHistory::PrepareFor(Purpose purpose)
{
    if (purpose != Purpose::ChequeRegister)
        return;
    mIntSH_CR_AUTH_Index = 1;
    SetWindow();
}

// Sets the id and the text together. The history is filtered by the id; the text only shows the
// user which item that is. The serial and batch lists are not refilled here: that is
// fillItemLists' part.
void frmStockHistory::SetItem(qint64 itemId, const QString &text)
{
    m_itemTag = itemId;
    txtItem->setText(text);
}

// Runs each time the item box gets the focus in the stock history. A record that is empty or has
// no ItemID changes nothing. Code "A1" and name "Bolt" show as "A1 Bolt".
void frmStockHistory::takePickedItem()
{
    vouchertypes::PickedRecord &picked = PickedItem();
    if (picked.isEmpty() || !picked.contains(QStringLiteral("ItemID")))
        return;
    SetItem(picked.value(QStringLiteral("ItemID")).toLongLong(),
            picked.value(QStringLiteral("ItemCode")).toString() + u' '
                + picked.value(QStringLiteral("ItemName")).toString());
    // The reference is to the shared record itself, so it is emptied only after its values were
    // passed on. Left filled, it would replace the item again at the next focus.
    picked.clear();
    shell::RunUserAction([this] { fillItemLists(); });
}

// Reads the serial numbers and batches of the item in m_itemTag, so SetItem must come first.
void frmStockHistory::fillItemLists()
{
    const shell::GlobalSettings &settings = shell::globalSettings();
    db::Connection &company = shell::CompanyConnection();
    const auto fill = [&](QComboBox *combo, QLabel *label, bool shown, QStringList (*read)(db::Connection &, qint64)) {
        combo->setVisible(shown);
        label->setVisible(shown);
        // A list that is switched off is not read from the database. The flag is tested and not
        // the combo's isVisible(), which is false while the window itself is not shown.
        if (shown)
            fillCombo(combo, read(company, m_itemTag), All);
    };
    fill(cboSerialNo, lblSerialNo, settings.SerialNoMode > 0, &stockhistory::SerialNumbersOf);
    fill(cboBatch, lblBatch, settings.BatchCodeEnabled, &stockhistory::BatchCodesOf);
    lblCostcentre->setVisible(settings.CostCentreEnabled);
    cboCostCentre->setVisible(settings.CostCentreEnabled);
}

// Works in a fixed order: the mode, the view right, the item, the defaults for empty boxes, then
// the filter. A mode other than 0 or 1 does nothing.
void frmStockHistory::cmdShow_Click()
{
    if (mIntSH_CR_AUTH_Index == 1) {
        showRegister();
        return;
    }
    if (mIntSH_CR_AUTH_Index != 0)
        return;
    if (!shell::CheckRight(shell::RightView, RightsKey))
        return;
    const shell::GlobalSettings &settings = shell::globalSettings();
    const bool batchOn = settings.BatchCodeEnabled;
    const bool serialOn = settings.SerialNoMode > 0;
    shell::RunUserAction([&] {
        db::Connection &company = shell::CompanyConnection();
        const QString batchText = cboBatch->currentText();
        // A batch code can supply the item by itself: with no item chosen and a batch held by item
        // 12, the item becomes 12 and the report goes on. A batch of another item replaces the
        // chosen one. This has to precede the test for a missing item.
        if (!batchText.isEmpty()) {
            if (const std::optional<ItemHolding> holding = ItemOfBatch(company, batchText);
                holding && holding->itemId != m_itemTag)
                SetItem(holding->itemId, holding->itemCode);
        }
        if (m_itemTag == 0) {
            ui::MsgBox(QStringLiteral("Please select an item to show details"), ui::MsgInformation);
            // The pick list this key would open is not part of this program: the focus waits
            // in the item box for a key.
            txtItem->setFocus();
            return;
        }
        for (QLabel *label : {lblQtyIN, lblQtyOut, lblQtyBalance})
            label->clear();
        if (cboVchType->currentIndex() < 0 && cboVchType->count() > 0)
            cboVchType->setCurrentIndex(0);
        // An emptied box means the same as "all". Writing that text back lets the comparisons
        // below treat both alike; OpenStockHistory relies on it, as it leaves the serial box
        // empty.
        if (cboSerialNo->currentText().isEmpty())
            cboSerialNo->setEditText(All);
        if (cboBatch->currentText().isEmpty())
            cboBatch->setEditText(All);

        HistoryFilter filter;
        filter.itemId = m_itemTag;
        filter.from = dtpFrom->date();
        filter.to = dtpTo->date();
        if (cboVchType->currentIndex() > 0)
            filter.vchTypeId = cboVchType->currentData().toLongLong();
        const QString serial = cboSerialNo->currentText();
        // The serial form depends on the text alone, the number on the list as well: findText
        // gives -1 for an unknown text and 0 for the "all" entry, so only a result above 0 is a
        // listed serial number.
        filter.serialForm = serialOn && serial != All;
        // A typed serial number that is no entry of the list sets no filter.
        if (filter.serialForm && cboSerialNo->findText(serial, Qt::MatchExactly) > 0)
            filter.serialNo = serial;
        // A serial number outranks a batch. With serial S5 and batch B7 both chosen, the filter
        // carries S5 and no batch.
        const QString batch = cboBatch->currentText();
        if (!filter.serialForm && batchOn && batch != All)
            filter.batchCode = batch;
        if (settings.CostCentreEnabled && cboCostCentre->currentIndex() > 0)
            filter.ccid = cboCostCentre->currentData().toLongLong();
        showHistory(filter);
    });
}

// Expects the texts in column order. The key goes into the user role of the first column, where
// OpenRow looks for it, and the list owns the row once it is added.
QTreeWidgetItem *frmStockHistory::addRow(const QString &key, const QStringList &texts)
{
    auto *row = new QTreeWidgetItem(texts);
    row->setData(0, Qt::UserRole, key);
    for (int c = ColQtyIn; c < VisibleColumns; ++c)
        row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    lvwHistory->addTopLevelItem(row);
    return row;
}

void frmStockHistory::showHistory(const HistoryFilter &filter)
{
    db::Connection &company = shell::CompanyConnection();
    // Read before the list is emptied, so if this read throws, the rows of the former report stay.
    const std::optional<Opening> opening = ReadOpening(company, filter);
    lvwHistory->clear();
    const shell::WaitCursor busy;

    double totalIn = 0;
    double totalOut = 0;
    // The opening stands wholly on the In side, even when negative. An opening of -3 with 10 in
    // and 4 out gives 7 in, 4 out and a balance of 3. With a quantity of 0 there is no opening
    // row.
    if (opening && opening->qty != 0) {
        QStringList texts{QStringLiteral("1"),
                          QStringLiteral("Opening(Calc)"),
                          shell::DateText(filter.from),
                          QString(),
                          QString(),
                          quantityText(opening->qty),
                          quantityText(0),
                          quantityText(opening->qtyAU),
                          quantityText(0),
                          quantityText(opening->qtyAU2),
                          quantityText(0),
                          quantityText(opening->weight),
                          quantityText(0)};
        for (double rate : opening->rates)
            texts << amountText(rate);
        addRow(OpeningKey, texts);
        totalIn += opening->qty;
    }

    for (const Movement &m : ReadMovements(company, filter)) {
        // Counts the rows already in the list, so the first movement is number 2 after an opening
        // row and number 1 without one.
        const int position = lvwHistory->topLevelItemCount() + 1;
        QStringList texts{QString::number(position)};
        // Both branches add exactly four texts, so that the quantities after them start in the Qty
        // In column. Without a document the type name comes from the movement itself.
        if (m.documentFound)
            texts << m.documentVchType << shell::DateText(m.vchDate)
                  << (m.party.isEmpty() ? QStringLiteral("<Not Found>") : m.party) << m.number;
        else
            texts << m.vchTypeName << shell::DateText(m.vchDate) << QStringLiteral("None") << QStringLiteral("None");
        for (double quantity : m.quantities)
            texts << quantityText(quantity);
        for (double rate : m.rates)
            texts << amountText(rate);
        // These fill the hidden columns, in the order of their column constants; OpenRow turns the
        // texts back into numbers.
        texts << QString::number(m.refId) << m.adnlRefId << QString::number(m.vchTypeId);
        // The position keeps the key unique should one history id come twice: id 501 in the third
        // row gives "501Key3".
        addRow(QString::number(m.stockHisId) + QStringLiteral("Key") + QString::number(position), texts);
        // Only the first pair, Qty In and Qty Out, is totalled; the AU and AU2 quantities and the
        // weights are shown per row only.
        totalIn += m.quantities[0];
        totalOut += m.quantities[1];
    }
    lblQtyIN->setText(amountText(totalIn));
    lblQtyOut->setText(amountText(totalOut));
    lblQtyBalance->setText(amountText(totalIn - totalOut));
}

// Voucher type and status are filtered by their texts, unlike the history, which takes the type's
// id. An entry at index 0 leaves its part of the filter unset.
void frmStockHistory::showRegister()
{
    shell::RunUserAction([this] {
        chequeregister::ChequeFilter filter;
        filter.from = dtpFrom->date();
        filter.to = dtpTo->date();
        filter.chequeNo = txtItem->text();
        if (cboVchType->currentIndex() > 0)
            filter.vchType = cboVchType->currentText();
        // The box is editable, so its text can differ from the entry at its index: "all" typed
        // over a chosen status must lift the filter too.
        if (cboSerialNo->currentIndex() > 0 && cboSerialNo->currentText() != All)
            filter.status = cboSerialNo->currentText();
        db::Connection &company = shell::CompanyConnection();
        const chequeregister::Statement statement = chequeregister::RegisterStatement(company.dialect(), filter);
        lvwHistory->clear();
        // Titled before the fill, so that a period without cheques still shows the register's
        // columns.
        titleRegister();
        const shell::WaitCursor busy;
        shell::FillControl(lvwHistory, company, statement.sql, statement.params);
        setWindowTitle(QStringLiteral("Cheque Register"));
    });
}

void frmStockHistory::titleRegister()
{
    // The stock history titled the list first: none of its captions, widths or alignments
    // belong to the register's columns.
    const QStringList fields{QStringLiteral("VchNo"),      QStringLiteral("VchType"),     QStringLiteral("Vchdate"),
                             QStringLiteral("ChequeDate"), QStringLiteral("amount"),      QStringLiteral("ChequeNo"),
                             QStringLiteral("BankName"),   QStringLiteral("ChequeStatus")};
    // The count is cut to the register's eight columns first, so the loop below resets just these.
    // VchType has to stay second, because openRegisterRow reads the voucher type from there.
    lvwHistory->setColumnCount(int(fields.size()));
    lvwHistory->setHeaderLabels(fields);
    for (int c = 0; c < lvwHistory->columnCount(); ++c) {
        lvwHistory->setColumnHidden(c, false);
        lvwHistory->headerItem()->setTextAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
        lvwHistory->setColumnWidth(c, 100);
    }
}

// Finds the voucher from the row's id and its voucher type together; if none is found, nothing
// opens.
void frmStockHistory::openRegisterRow(QTreeWidgetItem *row)
{
    const QString rowId = row->data(0, Qt::UserRole).toString();
    const QString vchType = row->text(1);
    shell::RunUserAction([&] {
        const std::optional<chequeregister::RowVoucher> voucher = chequeregister::VoucherOfRow(
            shell::CompanyConnection(), rowId, vchType);
        if (!voucher)
            return;
        shell::OpenEntryWindow(QStringLiteral("Edit"), false, voucher->vchTypeId, voucher->vchId, voucher->vchTypeName);
    });
}

// Reached by a double click and by Enter. With Enter there may be no current row, so a null row is
// accepted and ignored.
void frmStockHistory::OpenRow(QTreeWidgetItem *row)
{
    if (mIntSH_CR_AUTH_Index == 1 && row && lvwHistory->topLevelItemCount() > 0) {
        openRegisterRow(row);
        return;
    }
    if (mIntSH_CR_AUTH_Index != 0 || !row || lvwHistory->topLevelItemCount() == 0)
        return;
    if (row->data(0, Qt::UserRole).toString() == OpeningKey)
        return;
    const qint64 vchTypeId = row->text(ColVchTypeId).toLongLong();
    const qint64 refId = row->text(ColRefId).toLongLong();
    shell::RunUserAction([&] {
        const std::optional<shell::VoucherTypeRow> type = shell::ReadVoucherType(shell::CompanyConnection(), vchTypeId);
        if (!type)
            return;
        // Parent kinds 7 to 10 are receipt, payment, contra and journal. Besides these only kind
        // 45 opens a window; a double click on a movement of another kind does nothing.
        const bool accountsVoucher = type->parentId >= 7 && type->parentId <= 10;
        if (!accountsVoucher && type->parentId != 45)
            return;
        // Opened under the voucher type's own name, so a payment is captioned and printed as one.
        shell::OpenEntryWindow(QStringLiteral("Edit"), false, vchTypeId, refId, type->name);
    });
}

void frmStockHistory::exportReport()
{
    // The question is asked only when the list has columns. The window title set for the mode goes
    // with the export, so the two reports are told apart.
    if (lvwHistory->columnCount() == 0 || !ExportConfirmed())
        return;
    shell::ListViewToExcel(*lvwHistory, windowTitle(), dtpFrom->date(), dtpTo->date());
}

// Taking the pick does not consume the focus event, so the item box still handles it. Enter on the
// list is consumed once the row has been opened.
bool frmStockHistory::eventFilter(QObject *watched, QEvent *event)
{
    // In the register the box holds a typed cheque number, which an item picked elsewhere
    // must not replace.
    if (watched == txtItem && event->type() == QEvent::FocusIn && mIntSH_CR_AUTH_Index == 0)
        takePickedItem();
    if (watched == lvwHistory && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            OpenRow(lvwHistory->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Opens the window as a stock history for an item and a period. With a voucher type name the
// report is shown at once; without one the window waits with the focus in the item box. Returns
// nullptr when there is no main window or the window could not be had.
frmStockHistory *OpenStockHistory(const StockHistoryOpening &opening)
{
    shell::frmMDIMain *main = shell::MainWindow();
    if (!main)
        return nullptr;
    auto *window = qobject_cast<frmStockHistory *>(
        shell::windowOfKind(QString::fromLatin1(shell::WindowStockHistory)).window);
    if (!window)
        return nullptr;
    // Without a voucher type the item box gets the focus below, and that would take a leftover
    // pick in place of the item asked for.
    if (!opening.vchTypeName)
        PickedItem().clear();
    // The mode comes first because SetWindow reads it, and SetWindow must come before the search
    // below because it fills the voucher type box.
    window->mIntSH_CR_AUTH_Index = 0;
    window->SetWindow();
    window->cboSerialNo->setEditText(QString());
    window->dtpFrom->setDate(opening.from);
    window->dtpTo->setDate(opening.to);
    main->AddChild(window);
    // The name is read before SetItem runs, so if that read throws, neither the id nor the text
    // changes.
    shell::RunUserAction(
        [&] { window->SetItem(opening.itemId, ItemName(shell::CompanyConnection(), opening.itemId)); });
    if (opening.vchTypeName) {
        // The match ignores case. A name that is not in the list falls back to index 0, all
        // vouchers.
        const int index = window->cboVchType->findText(*opening.vchTypeName, Qt::MatchFixedString);
        window->cboVchType->setCurrentIndex(index < 0 ? 0 : index);
        window->cmdShow_Click();
    } else {
        window->txtItem->setFocus();
    }
    return window;
}

// Registers only how to build the window; none is built here. OpenStockHistory asks for it under
// this same name, so this must have run before.
void registerStockHistoryWindow()
{
    shell::registerWindow(
        QString::fromLatin1(shell::WindowStockHistory), [] { return new frmStockHistory; },
        shell::WindowInstance::UnloadFirst);
}

} // namespace tavrin::accounting
