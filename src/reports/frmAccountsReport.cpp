/*
 * Lets the user choose an accounts report and its criteria, then draws it in a frmAccDisplay. The
 * key of the tree's current node links the two halves: fillNode shows and refills the controls
 * that report needs, and runReport reads them back under the same key, so a new node needs a
 * branch in both. The combo and the select list serve several nodes; m_selectHolds records what
 * the select list holds at the moment. m_filling keeps a refill from being saved as the user's
 * choice, and the checks he makes himself go to the settings as he makes them.
 */
#include "frmAccountsReport.h"

#include "AccountsReportCriteria.h"
#include "BillWiseStatements.h"
#include "DayBook.h"
#include "LedgerStatement.h"
#include "Outstanding.h"
#include "ReportWindows.h"
#include "frmAccDisplay.h"

#include "platform/db/Connection.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/HotKeys.h"
#include "shell/LoginAccounts.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/CategoryTree.h"
#include "shell/helpers/CheckTrees.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"
#include "vouchertypes/CostCentres.h"
#include "vouchertypes/Employees.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace tavrin::reports {

using namespace accountsreport;

namespace {

const QString RightsKey = QStringLiteral("Accounts Reports");
// The combo's one entry after loading, with id 0. The voucher-type day book hides the combo, yet
// cmdShow_Click still needs an entry in it and runReport a text that is not empty.
const QString AllVouchers = QStringLiteral("<All Vouchers>");
const QString ComboRefusal = QStringLiteral("Please select from the list");
const QString CostCentreRequired = QStringLiteral("PLease select Cost Centre to Display Values");
const QString VoucherTypeRequired = QStringLiteral("Please select the voucher type");
// Told for the group ledger and for customer ageing alike, so a change of wording shows in both.
const QString GroupRequired = QStringLiteral("Select atleast one group to display");

// The account-group tree's root: its key takes in every group.
const QString GroupRootKey = QStringLiteral(",0,");
// Dark blue, as the options store colours.
const QString GroupRootColour = QStringLiteral("12583104");

// Replaces the list's entries, with the id in Qt::UserRole, where checkedIds reads it. Clearing a
// list that has checked entries signals a change of selection, so callers hold m_filling during
// the call.
void fillList(QListWidget *list, const QList<shell::PickEntry> &entries)
{
    list->clear();
    for (const shell::PickEntry &entry : entries) {
        // A null name gives no entry; an empty one that is not null is still listed.
        if (entry.text.isNull())
            continue;
        auto *item = new QListWidgetItem(entry.text, list);
        item->setData(Qt::UserRole, entry.id);
    }
}

// A combo's entries with nothing chosen, or with "<ALL>" first and chosen.
void fillCombo(QComboBox *combo, const QList<shell::PickEntry> &entries, bool withAll)
{
    combo->clear();
    // The entry has id 0, the same number entryId gives when nothing is chosen, so a request reads
    // both as no particular ledger.
    if (withAll)
        combo->addItem(AllEntry, qint64(0));
    for (const shell::PickEntry &entry : entries)
        if (!entry.text.isNull())
            combo->addItem(entry.text, entry.id);
    // Set in both cases, because Qt makes the first entry added to an empty combo current by
    // itself. Without the -1 a ledger would look chosen before the user chose one.
    combo->setCurrentIndex(withAll ? 0 : -1);
}

// The number a box's text begins with, as the pending days are read: 0 when it begins with none.
qint64 leadingNumber(const QString &text)
{
    // Leading blanks are skipped and what follows the digits is ignored: "45 days" gives 45, " 30"
    // gives 30, while "over 30" and "-5" give 0.
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    // A run of digits too long for 64 bits gives 0 as well, since toLongLong returns 0 when it
    // overflows.
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

// Does nothing when the window has no button of that number, for which ToolButton gives null.
void hideButton(frmAccDisplay &window, frmAccDisplay::Button button)
{
    if (QAction *action = window.ToolButton(button))
        action->setVisible(false);
}

} // namespace

// The controls are made as children of the window, which owns and deletes them. They stay empty
// here: loadReport fills them.
frmAccountsReport::frmAccountsReport(QWidget *parent)
    : shell::ReportWindow({.rightsKey = RightsKey,
                           .recentCaption = QStringLiteral("Accounts Report"),
                           .area = Area::Designed,
                           .designedWidthTwips = 10200,
                           .designedHeightTwips = 6600},
                          parent)
    , trvMain(shell::Named(new QTreeWidget(this), "trvMain"))
    , lblFrom(shell::Named(new QLabel(QStringLiteral("&From:"), this), "lblFrom"))
    , dtpFrom(shell::Named(new ui::DateBox(this), "dtpFrom"))
    , lblTo(shell::Named(new QLabel(QStringLiteral("&To:"), this), "lblTo"))
    , dtpTo(shell::Named(new ui::DateBox(this), "dtpTo"))
    , lblVchType(shell::Named(new QLabel(QStringLiteral("Ledger:"), this), "lblVchType"))
    , cboVchType(shell::Named(new QComboBox(this), "cboVchType"))
    , lstVchType(shell::Named(new QListWidget(this), "lstVchType"))
    , lblSeelectList(shell::Named(new QLabel(QStringLiteral("VoucherType:"), this), "lblSeelectList"))
    , lstSelect(shell::Named(new QListWidget(this), "lstSelect"))
    , trvCategory(shell::Named(new QTreeWidget(this), "trvCategory"))
    , lblitem(shell::Named(new QLabel(QStringLiteral("Pending Days:"), this), "lblitem"))
    , txtItem(shell::Named(new QLineEdit(this), "txtItem"))
    , lblCostCenter(shell::Named(new QLabel(QStringLiteral("&Cost Centre:"), this), "lblCostCenter"))
    , cboCostCenter(shell::Named(new QListWidget(this), "cboCostCenter"))
    , cmdShow(shell::NamedButton(this, "cmdShow", QStringLiteral("&Show")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    setObjectName(QString::fromLatin1(shell::WindowAccountsReport));
    setWindowTitle(QStringLiteral("Accounts Report"));
    // Closing deletes the window, so a pointer to it must not be kept past that. What outlasts it
    // are the checked lists, saved in the settings.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
}

void frmAccountsReport::buildControls()
{
    trvMain->setHeaderHidden(true);
    trvMain->setRootIsDecorated(true);
    trvCategory->setHeaderHidden(true);
    trvCategory->setRootIsDecorated(true);
    for (QDateEdit *date : {dtpFrom, dtpTo}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    }
    lblFrom->setBuddy(dtpFrom);
    lblTo->setBuddy(dtpTo);
    lblCostCenter->setBuddy(cboCostCenter);
    // The user may type to find an entry, but NoInsert keeps a typed text from becoming an entry
    // of its own, which would carry no id. comboLeft checks the text when he moves on.
    cboVchType->setEditable(true);
    cboVchType->setInsertPolicy(QComboBox::NoInsert);
    shell::InstallComboTypeAhead(cboVchType);
    // Check lists: an entry is checked while it is selected, and a click checks or unchecks it.
    for (QListWidget *list : {lstVchType, lstSelect, cboCostCenter})
        list->setSelectionMode(QAbstractItemView::MultiSelection);

    auto *criteria = new QGridLayout;
    criteria->addWidget(lblFrom, 0, 0);
    criteria->addWidget(dtpFrom, 0, 1);
    criteria->addWidget(lblTo, 0, 2);
    criteria->addWidget(dtpTo, 0, 3);
    criteria->addWidget(lblVchType, 1, 0);
    criteria->addWidget(cboVchType, 1, 1, 1, 3);
    criteria->addWidget(lblitem, 2, 0);
    criteria->addWidget(txtItem, 2, 1);
    criteria->addWidget(lblSeelectList, 3, 0, 1, 4);
    // The three lists take the same place: a node shows one of them at most.
    criteria->addWidget(lstVchType, 4, 0, 1, 4);
    criteria->addWidget(lstSelect, 4, 0, 1, 4);
    criteria->addWidget(trvCategory, 4, 0, 1, 4);
    // The row of the lists takes the spare height, so the fields above keep their size when the
    // window grows.
    criteria->setRowStretch(4, 1);

    auto *costCentres = new QVBoxLayout;
    costCentres->addWidget(lblCostCenter);
    costCentres->addWidget(cboCostCenter, 1);

    auto *body = new QHBoxLayout;
    body->addWidget(trvMain, 2);
    body->addLayout(criteria, 3);
    body->addLayout(costCentres, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdShow);
    buttons->addWidget(cmdClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // Fires for the mouse, the keyboard and setCurrentItem alike, so loadReport's choice of the
    // first node fills its criteria without a further call.
    connect(trvMain, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { shell::RunUserAction([&] { chooseNode(node); }, ui::MsgInformation); });
    connect(lstVchType, &QListWidget::itemSelectionChanged, this, [this] { voucherTypesChecked(); });
    connect(lstSelect, &QListWidget::itemSelectionChanged, this, [this] { selectChecked(); });
    connect(cboCostCenter, &QListWidget::itemSelectionChanged, this, [this] { costCentresChecked(); });
    connect(cmdShow, &QPushButton::clicked, this, [this] { cmdShow_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    setReportList(trvMain);

    // The window sees the keys of its controls first (F9, the voucher-type hot keys); the
    // combo's text is checked as the focus leaves it; the select list comes forward.
    for (QWidget *control : std::initializer_list<QWidget *>{trvMain, dtpFrom, dtpTo, cboVchType, lstVchType, lstSelect,
                                                             trvCategory, txtItem, cboCostCenter, cmdShow, cmdClose})
        control->installEventFilter(this);
}

// The report tree is filled last. Making its first node current runs fillNode at once, and hiding
// lblSeelectList after that would take away the caption fillNode has just shown above the voucher
// types.
void frmAccountsReport::loadReport()
{
    shell::StyleForm(this);
    const shell::GlobalSettings &settings = shell::globalSettings();
    // Cost centres not in use: the list is out of sight, yet what it holds still names the
    // cost centres in the reports' captions.
    lblCostCenter->setVisible(settings.CostCentreEnabled);
    cboCostCenter->setVisible(settings.CostCentreEnabled);
    dtpFrom->setDate(settings.FinYearStart);
    dtpTo->setDate(settings.WorkingDate);

    db::Connection &company = shell::CompanyConnection();
    fillCostCentres();

    shell::mdlCategory::FillCategoryTree(*trvCategory, company, QStringLiteral("tblAccountGroup"),
                                         QStringLiteral("AccountGroupID"), QStringLiteral("AccountGroup"),
                                         QStringLiteral("HID"), QStringLiteral("ACCOUNT GROUP"), GroupRootColour,
                                         GroupRootKey, QStringLiteral("<NONE>"), nullptr, false);
    // The root starts as the chosen group, so the hierarchical group ledger can be shown without a
    // choice in this tree.
    if (trvCategory->topLevelItemCount() > 0)
        trvCategory->setCurrentItem(trvCategory->topLevelItem(0));

    cboVchType->clear();
    cboVchType->addItem(AllVouchers, qint64(0));
    cboVchType->setCurrentIndex(0);
    lstSelect->hide();
    lblSeelectList->hide();

    trvMain->clear();
    QTreeWidgetItem *first = nullptr;
    for (const TreeRoot &root : ReportTree(settings.BillWiseEnabled)) {
        auto *rootNode = new QTreeWidgetItem(trvMain, {root.root.text});
        rootNode->setData(0, Qt::UserRole, root.root.key);
        for (const TreeNode &child : root.children) {
            auto *node = new QTreeWidgetItem(rootNode, {child.text});
            node->setData(0, Qt::UserRole, child.key);
            // Takes the first child met under any root, and stays null when no root has children;
            // setCurrentItem then leaves the tree without a current node.
            if (!first)
                first = node;
        }
    }
    trvMain->expandAll();
    // Opens on the voucher-type day book.
    trvMain->setCurrentItem(first);
}

// m_filling covers the refill alone: without it, clearing a list with checked entries would save
// an empty selection over the user's. The saved selection is restored afterwards, when the entries
// it names are there to be checked.
void frmAccountsReport::fillCostCentres()
{
    const shell::GlobalSettings &settings = shell::globalSettings();
    m_filling = true;
    fillList(cboCostCenter,
             vouchertypes::CostCentres::CostCentreList(
                 shell::CompanyConnection(), {.barred = shell::BarredCostCentres(settings.CostCentreFilter)}));
    m_filling = false;
    // A user whose settings hold a cost-centre filter must check at least one cost centre before
    // cmdShow_Click runs a report. A filter of blanks alone counts as none.
    m_costCentreRequired = !settings.CostCentreFilter.trimmed().isEmpty();
    QString saved;
    // The same helper reads the saved selection when passed false, as here, and writes it when
    // passed true, as costCentresChecked does.
    shell::ListSelectionSetting(*cboCostCenter, SettingsWindow, KeyCostCentre, false, saved);
}

QString frmAccountsReport::CurrentNodeKey() const
{
    return shell::CurrentNodeKey(trvMain);
}

// Hands the helper the same chooseNode call the tree's own signal uses, so a node chosen by key
// gets its criteria just as a clicked one does.
bool frmAccountsReport::SelectNode(const QString &key)
{
    return shell::SelectNodeByKey(trvMain, key, [this](QTreeWidgetItem *node) {
        shell::RunUserAction([&] { chooseNode(node); }, ui::MsgInformation);
    });
}

// Sets every flag's controls both ways, so nothing the previous node showed is left behind. At
// most one of select, category and vchTypes may be true, because their lists share one grid cell.
// The cost centres are not touched here, as loadReport decides on them from the settings.
void frmAccountsReport::showCriteria(bool combo, bool dates, bool item, bool select, bool category, bool vchTypes)
{
    lblVchType->setVisible(combo);
    cboVchType->setVisible(combo);
    for (QWidget *date : std::initializer_list<QWidget *>{lblFrom, dtpFrom, lblTo, dtpTo})
        date->setVisible(dates);
    lblitem->setVisible(item);
    txtItem->setVisible(item);
    lstSelect->setVisible(select);
    // One caption serves all three lists; fillNode sets its text for the list it shows.
    lblSeelectList->setVisible(select || category || vchTypes);
    trvCategory->setVisible(category);
    lstVchType->setVisible(vchTypes);
}

void frmAccountsReport::chooseNode(QTreeWidgetItem *node)
{
    // The tree reports a null node when it loses its current one, for instance when it is cleared.
    if (!node)
        return;
    // Enabled before fillNode, whose branches only ever disable it. Without this the From date
    // would stay locked after a customer report, even for a ledger statement that needs it.
    dtpFrom->setEnabled(true);
    fillNode(node->data(0, Qt::UserRole).toString());
}

// Shows the chosen report's criteria and loads their entries afresh from the company's data. A key
// that matches no branch leaves the controls as they stand. The order within a branch matters:
// fill under m_filling, then restore the saved checks.
void frmAccountsReport::fillNode(const QString &key)
{
    db::Connection &company = shell::CompanyConnection();
    QString saved;
    if (key == NodeVoucherTypeWise) {
        showCriteria(false, true, false, false, false, true);
        lblSeelectList->setText(QStringLiteral("VoucherType:"));
        m_filling = true;
        fillList(lstVchType, VoucherTypesWithLines(company));
        m_filling = false;
        shell::ListSelectionSetting(*lstVchType, SettingsWindow, KeyVoucherTypes, false, saved);
    } else if (key == NodeGroupLedger) {
        showCriteria(false, true, false, true, false, false);
        lblSeelectList->setText(QStringLiteral("Ledger:"));
        m_filling = true;
        // Set before the entries go in, because selectChecked saves, and runReport reads groups,
        // only while this says the list holds groups.
        m_selectHolds = SelectHolds::Groups;
        fillList(lstSelect, AccountGroupList(company));
        m_filling = false;
        shell::ListSelectionSetting(*lstSelect, SettingsWindow, KeyGroups, false, saved);
    } else if (key == NodeGroupLedgerHierarchical) {
        showCriteria(false, true, false, false, true, false);
        lblSeelectList->setText(QStringLiteral("Account Group:"));
    } else if (key == NodeLedger || key == NodeLedgerCurrency) {
        showCriteria(true, true, false, false, false, false);
        lblVchType->setText(QStringLiteral("Ledger:"));
        // No "<ALL>" entry and nothing chosen: these statements are drawn for one ledger. If the
        // user chooses none, cmdShow_Click takes the first.
        fillCombo(cboVchType, StatementLedgerList(company), false);
    } else if (key == NodeCustomerWise || key == NodeCustomerAgeing) {
        const bool ageing = key == NodeCustomerAgeing;
        showCriteria(true, true, false, ageing, false, false);
        // Outstanding and bill-wise reports are drawn as on the To date, so the From date is shown
        // but locked.
        dtpFrom->setEnabled(false);
        lblVchType->setText(QStringLiteral("Customer:"));
        // The plain customer report may cover everyone and starts on "<ALL>"; the ageing report
        // has no such entry and is drawn for one customer.
        fillCombo(cboVchType, PartyList(company, Party::Customer, false), !ageing);
        if (ageing) {
            lblSeelectList->setText(QStringLiteral("Ageing:"));
            m_filling = true;
            // Changed before the list is cleared, so that the groups checked until now are not
            // saved as none. Once m_filling is off again, this value alone keeps checked ranges
            // out of the saved groups.
            m_selectHolds = SelectHolds::Ageing;
            lstSelect->clear();
            // Every range has the id 0: the ranges are told apart by their texts.
            for (const QString &range : AgeingRanges())
                (new QListWidgetItem(range, lstSelect))->setData(Qt::UserRole, qint64(0));
            m_filling = false;
        }
    } else if (key == NodeAreaWise) {
        showCriteria(true, true, false, false, false, false);
        dtpFrom->setEnabled(false);
        lblVchType->setText(QStringLiteral("Area:"));
        fillCombo(cboVchType, AreaList(company), false);
    } else if (key == NodeSalesManWise || key == NodeBillWiseSalesMan) {
        showCriteria(true, true, false, false, false, false);
        dtpFrom->setEnabled(false);
        lblVchType->setText(QStringLiteral("Sales Man:"));
        fillCombo(cboVchType, vouchertypes::Employees::StaffList(company), false);
    } else if (key == NodeSupplierWise || key == NodeBillWiseCustomer || key == NodeBillWiseSupplier
               || key == NodeBillWisePendingDays) {
        // False for the pending-days node too: it lists suppliers, which agrees with the supplier
        // flag showPendingDays sets in its request.
        const bool customer = key == NodeBillWiseCustomer;
        showCriteria(true, true, key == NodeBillWisePendingDays, false, false, false);
        dtpFrom->setEnabled(false);
        lblVchType->setText(customer ? QStringLiteral("Customer:") : QStringLiteral("Supplier:"));
        fillCombo(cboVchType,
                  PartyList(company, customer ? Party::Customer : Party::Supplier, key != NodeSupplierWise), true);
        if (key == NodeBillWisePendingDays)
            lblitem->setText(QStringLiteral("Pending Days:"));
    }
}

// Gives the ids in list order, not in the order they were checked, and an empty list when nothing
// is checked.
QList<qint64> frmAccountsReport::checkedIds(const QListWidget &list) const
{
    QList<qint64> ids;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->isSelected())
            ids.append(list.item(i)->data(Qt::UserRole).toLongLong());
    return ids;
}

// Rebuilds the ids and names runReport hands to the day book. This happens during a refill too, so
// that cleared entries do not linger in m_vchTypeIds; only the saving is held back by m_filling.
void frmAccountsReport::voucherTypesChecked()
{
    m_vchTypeIds.clear();
    QStringList names;
    for (int i = 0; i < lstVchType->count(); ++i)
        if (lstVchType->item(i)->isSelected()) {
            m_vchTypeIds.append(lstVchType->item(i)->data(Qt::UserRole).toLongLong());
            names.append(lstVchType->item(i)->text());
        }
    m_vchTypeNames = VoucherTypeNamesText(names);
    if (m_filling)
        return;
    QString value = VoucherTypeSelectionText(m_vchTypeIds);
    shell::ListSelectionSetting(*lstVchType, SettingsWindow, KeyVoucherTypes, true, value);
}

void frmAccountsReport::selectChecked()
{
    // The ageing ranges share the list: checking them must not replace the saved groups.
    if (m_filling || m_selectHolds != SelectHolds::Groups)
        return;
    QString value = shell::ListToCsv(*lstSelect, false);
    shell::ListSelectionSetting(*lstSelect, SettingsWindow, KeyGroups, true, value);
}

// Saves at each change rather than on Show, so the choice is kept even if the window is closed
// without a report.
void frmAccountsReport::costCentresChecked()
{
    if (m_filling)
        return;
    QString value = shell::ListToCsv(*cboCostCenter, false);
    shell::ListSelectionSetting(*cboCostCenter, SettingsWindow, KeyCostCentre, true, value);
}

// An empty result means that the user narrowed nothing. The barred cost centres are not taken out
// here; runReport and showPendingDays put them beside this list in a CostCentreFilter.
QList<qint64> frmAccountsReport::chosenCostCentres() const
{
    // Cost centres not in use filter nothing, whatever the hidden list holds.
    return shell::globalSettings().CostCentreEnabled ? checkedIds(*cboCostCenter) : QList<qint64>{};
}

// Passes all names with a flag for each. The two lists must stay in step, since an entry's name
// and its flag share the same index.
QString frmAccountsReport::costCentreNames() const
{
    QStringList names;
    QList<bool> checked;
    for (int i = 0; i < cboCostCenter->count(); ++i) {
        names.append(cboCostCenter->item(i)->text());
        checked.append(cboCostCenter->item(i)->isSelected());
    }
    return CostCentreNamesText(names, checked);
}

// Gives 0 when no entry is current, the same id "<ALL>" carries.
qint64 frmAccountsReport::entryId() const
{
    return cboVchType->currentIndex() < 0 ? 0 : cboVchType->currentData().toLongLong();
}

// Prefers the current entry's own text to what stands in the edit field. If the user types over a
// ledger's name and presses Show at once, the caption still names the ledger whose id entryId
// gives. The typed text is used only when no entry is current.
QString frmAccountsReport::entryText() const
{
    return cboVchType->currentIndex() < 0 ? cboVchType->currentText() : cboVchType->itemText(cboVchType->currentIndex());
}

void frmAccountsReport::cmdShow_Click()
{
    shell::RunUserAction(
        [this] {
            const shell::GlobalSettings &settings = shell::globalSettings();
            // Asked only when cost centres are in use; otherwise the list is hidden and the user
            // could not check anything in it.
            if (settings.CostCentreEnabled && m_costCentreRequired && checkedIds(*cboCostCenter).isEmpty()) {
                ui::MsgBox(CostCentreRequired, ui::MsgCritical);
                return;
            }
            // Applies whichever node is chosen, even one that hides the combo. With three ledgers
            // listed and none chosen, the index goes from -1 to 0 and the statement is drawn for
            // the first. An empty combo stops the report here, before a window is opened for it.
            if (cboVchType->currentIndex() < 0) {
                if (cboVchType->count() == 0)
                    throw std::runtime_error("There is no entry to choose from the list.");
                cboVchType->setCurrentIndex(0);
            }
            runReport(CurrentNodeKey());
        },
        ui::MsgOkOnly);
}

// Reads the criteria once, then picks the report by node key. The helpers below fill in what a
// family of reports has in common, so a branch names only what differs. A key without a branch
// shows nothing.
void frmAccountsReport::runReport(const QString &key)
{
    const shell::GlobalSettings &settings = shell::globalSettings();
    const QDate from = dtpFrom->date();
    const QDate to = dtpTo->date();
    const QList<qint64> costCentres = chosenCostCentres();
    // Pairs the user's choice with the cost centres barred to him, so a report can leave the
    // barred ones out even when nothing is checked.
    const CostCentreFilter filter{costCentres, shell::BarredCostCentres(settings.CostCentreFilter)};
    const QString names = costCentreNames();
    const qint64 id = entryId();
    const QString text = entryText();

    // Takes the request by value and sets the as-on date and cost centres itself, over whatever a
    // branch put there. The function passed to ShowOnNewWindow holds references to this call's
    // locals, so it has to run before runReport returns; the same goes for the helpers below.
    const auto outstanding = [&](OutstandingRequest request) {
        request.asOn = to;
        request.costCentres = filter;
        ShowOnNewWindow([&](frmAccDisplay &window) {
            FillOutstanding(window, request);
            hideButton(window, frmAccDisplay::Refresh);
        });
    };
    const auto billWise = [&](BillWiseRequest request) {
        request.asOn = to;
        request.costCentres = filter;
        ShowOnNewWindow([&](frmAccDisplay &window) {
            ShowBillWiseSettlement(window, request);
            hideButton(window, frmAccDisplay::Refresh);
        });
    };
    const auto groupLedger = [&](GroupLedgerRequest request) {
        request.from = from;
        request.to = to;
        request.costCentres = costCentres;
        request.costCentreNames = names;
        ShowOnNewWindow([&](frmAccDisplay &window) {
            // Gives the grid one heading row and one row below it before the statement is drawn.
            window.msgDetails->setRows(2);
            window.msgDetails->setFixedRows(1);
            ShowGroupLedger(window, request);
            hideButton(window, frmAccDisplay::Refresh);
            // DayBook leads to RefreshReport just as Refresh does, so both go together.
            hideButton(window, frmAccDisplay::DayBook);
        });
    };
    // The plain statement keeps its Refresh button, since the window remembers the ledger and its
    // name for drawing it again. The currency statement goes without.
    const auto ledger = [&](bool currency) {
        LedgerStatementRequest request;
        request.ledgerId = id;
        request.from = from;
        request.to = to;
        request.aliasName = text;
        request.costCentres = costCentres;
        request.costCentreNames = names;
        ShowOnNewWindow([&](frmAccDisplay &window) {
            if (currency) {
                FillLedgerCurrency(window, request);
                hideButton(window, frmAccDisplay::Refresh);
            } else {
                FillLedger(window, request);
            }
        });
    };

    if (key == NodeVoucherTypeWise) {
        // voucherTypesChecked keeps m_vchTypeIds equal to the checked entries, so the list need
        // not be read again here.
        if (m_vchTypeIds.isEmpty() || cboVchType->currentText().isEmpty()) {
            ui::MsgBox(VoucherTypeRequired, ui::MsgExclamation);
            lstVchType->setFocus();
            return;
        }
        const DayBookRequest request{.from = from,
                                     .to = to,
                                     .voucherTypeNames = m_vchTypeNames,
                                     .costCentres = costCentres,
                                     .vchTypeIds = m_vchTypeIds,
                                     .costCentreNames = names,
                                     .detail = true};
        ShowOnNewWindow([&](frmAccDisplay &window) {
            FillDayBook(window, request);
            hideButton(window, frmAccDisplay::Refresh);
        });
    } else if (key == NodeGroupLedger) {
        // Ageing ranges carry the id 0, which would otherwise pass for a group id, so the list
        // counts only while it holds groups.
        const QList<qint64> groups = m_selectHolds == SelectHolds::Groups ? checkedIds(*lstSelect) : QList<qint64>{};
        if (groups.isEmpty()) {
            ui::MsgBox(GroupRequired, ui::MsgExclamation);
            lstSelect->setFocus();
            return;
        }
        groupLedger({.groupIds = groups, .hierarchy = false});
    } else if (key == NodeGroupLedgerHierarchical) {
        const QTreeWidgetItem *node = trvCategory->currentItem();
        // With no current node the group is 0. GroupsUnder then turns the one group into the list
        // of ids the request takes.
        const qint64 group = node ? GroupOfNodeKey(shell::mdlCategory::CategoryNodeKey(node)) : 0;
        groupLedger({.groupIds = GroupsUnder(shell::CompanyConnection(), group), .hierarchy = true});
    } else if (key == NodeLedger) {
        ledger(false);
    } else if (key == NodeLedgerCurrency) {
        ledger(true);
    } else if (key == NodeCustomerWise) {
        // With "<ALL>" chosen, the request carries ledgerId 0 and the caption " Customer : <ALL>".
        outstanding({.ledgerId = id, .criteria = QStringLiteral(" Customer : ") + text});
    } else if (key == NodeCustomerAgeing) {
        QStringList ranges;
        if (m_selectHolds == SelectHolds::Ageing)
            for (int i = 0; i < lstSelect->count(); ++i)
                if (lstSelect->item(i)->isSelected())
                    ranges.append(lstSelect->item(i)->text());
        if (ranges.isEmpty()) {
            ui::MsgBox(GroupRequired, ui::MsgExclamation);
            lstSelect->setFocus();
            return;
        }
        outstanding({.ledgerId = id, .criteria = QStringLiteral(" Customer : ") + text, .ageing = ranges});
    } else if (key == NodeAreaWise) {
        // The same combo id is an area here and a sales man in the next branch, because fillNode
        // loaded a different list for each key. It must go into the matching field: as a ledgerId
        // it would pick an unrelated ledger.
        outstanding({.areaId = id, .criteria = QStringLiteral(" Area : ") + text});
    } else if (key == NodeSalesManWise) {
        outstanding({.salesManId = id, .criteria = QStringLiteral(" SalesMan : ") + text});
    } else if (key == NodeSupplierWise) {
        outstanding({.ledgerId = id, .criteria = QStringLiteral(" Supplier : ") + text, .supplier = true});
    } else if (key == NodeBillWiseCustomer) {
        billWise({.ledgerId = id, .displayString = QStringLiteral("Customer ") + text + names});
    } else if (key == NodeBillWiseSupplier) {
        billWise({.ledgerId = id, .displayString = QStringLiteral("Supplier ") + text + names, .supplier = true});
    } else if (key == NodeBillWiseSalesMan) {
        billWise({.salesManId = id, .displayString = QStringLiteral("SalesMan ") + text + names});
    } else if (key == NodeBillWisePendingDays) {
        showPendingDays();
    }
}

// Works in two steps that must keep their order: the settlement first stores its rows in the work
// table, then the pending-days query lists them. Both use the company connection, FillExcelReport
// included, because the work table belongs to that connection.
void frmAccountsReport::showPendingDays()
{
    const shell::GlobalSettings &settings = shell::globalSettings();
    const QDate to = dtpTo->date();
    const CostCentreFilter filter{chosenCostCentres(), shell::BarredCostCentres(settings.CostCentreFilter)};
    db::Connection &company = shell::CompanyConnection();

    // The settlement view fills the work table of this connection; no window needs to show it.
    BillWiseRequest request{.ledgerId = entryId(),
                            .asOn = to,
                            .costCentres = filter,
                            .displayString = QStringLiteral("Supplier ") + entryText() + costCentreNames(),
                            .saveToDatabase = true,
                            .supplier = true};
    const BillWiseStatement statement = RunBillWiseSettlement(company, request);
    // A mismatch is told but does not stop the report; the list is still drawn after the message.
    if (!statement.agrees())
        ui::MsgBox(BillWiseMismatchText);

    // An empty Pending Days box, or a text that does not begin with a number, asks for 0 days.
    const ListQuery list = PendingDaysQuery(company.dialect(), to, leadingNumber(txtItem->text()));
    frmAccDisplay *shared = frmAccDisplay::Shared();
    // The node key serves as both the window title and the report type, so the column widths of
    // this list are saved under it.
    shared->FillExcelReport(list.sql, list.binds, NodeBillWisePendingDays, NodeBillWisePendingDays, dtpFrom->date(),
                            to, filter);
    // Comes after the list is in the grid, as it adds up what the cells hold; it starts at row 1,
    // below the headings in row 0.
    shared->SumupCols(1, PendingDaysAmountColumns);
    // Without a main window the report opens as a window of its own.
    if (shell::frmMDIMain *main = shell::MainWindow())
        main->AddChild(shared);
    else
        shared->show();
    // The shared window may have been open already, behind others, so it is brought to the front.
    shared->activateWindow();
    shared->setFocus();
}

// Checks the combo's text once the focus has moved on. True means the text is accepted or there
// was nothing to check: a combo hidden by a change of node, or one without entries, holds nobody
// back.
bool frmAccountsReport::comboLeft()
{
    // Only a move to another control of this window is a leaving: the combo's own list
    // dropping open, or a message or another window taking over, is not.
    const QWidget *now = QApplication::focusWidget();
    if (!now || now == cboVchType || now->window() != window() || !cboVchType->isVisible() || cboVchType->count() == 0)
        return true;
    return ui::ValidateComboText(cboVchType, ComboRefusal);
}

bool frmAccountsReport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched != this) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F9 && key->modifiers() == Qt::NoModifier) {
            // F9 returns to the report tree from any of the watched controls, and is used up here
            // so that the control does not act on it too.
            trvMain->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        // The voucher-type hot keys are tried on the way past: the key still goes on to the base
        // window's filter below, so ordinary typing is not lost.
        shell::VchTypeShortKey(key->key(), key->modifiers());
    } else if (event->type() == QEvent::FocusOut && watched == cboVchType) {
        // Leaves out, among others, the reasons Qt gives when a popup opens or another window
        // becomes active. The timer is tied to this window, so nothing is called if the window is
        // gone before it fires.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Only the user moving on is checked, not a message box or another window taking over.
        // Checked once the focus has settled on the next control, which a refusal takes back.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason
            || reason == Qt::OtherFocusReason)
            QTimer::singleShot(0, this, [this] { comboLeft(); });
    } else if (event->type() == QEvent::FocusIn && watched == lstSelect) {
        lstSelect->raise();
    }
    return ReportWindow::eventFilter(watched, event);
}

// Registered as shared, so asking for this window again brings back the open one, with the
// criteria as the user left them; a new one is made when none is open.
void registerAccountsReport()
{
    shell::registerWindow(
        QString::fromLatin1(shell::WindowAccountsReport), [] { return new frmAccountsReport; },
        shell::WindowInstance::Shared);
}

} // namespace tavrin::reports
