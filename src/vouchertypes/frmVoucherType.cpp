/*
 * Shows one voucher type on a strip of seven pages and turns the controls into a VoucherTypeRecord
 * and back. The parent kind chosen in cboVoucherType decides which pages, options and default
 * column widths are offered, so parentChanged rebuilds these before showStored puts stored values
 * on them. A save runs from validate through gatherRecord and saveEntry to auditSave, which logs
 * from the texts saveEntry kept, and afterSave then clears or closes the window. The flags
 * m_loadingKind and m_inTreeCheck mute the handlers while code, not the user, changes the kind box
 * or the group trees. Keys and mouse presses on single fields meet in eventFilter, which also
 * leads Enter from page to page.
 */
#include "frmVoucherType.h"

#include "CostCentres.h"
#include "Employees.h"
#include "VoucherTypeCatalogue.h"
#include "VoucherTypePages.h"
#include "frmFormulaMaker.h"

#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/ColumnLimits.h"
#include "shell/GlobalSettings.h"
#include "shell/HotKeys.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/CategoryTree.h"
#include "shell/helpers/CheckTrees.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrin::vouchertypes {

namespace {

// The constructor uses this one text as the rights key, the recent caption and the list kind, so
// changing it changes all three together.
const QString RightsKeyName = QStringLiteral("VoucherType");
const QString FormulaOpenText = QStringLiteral("Please enter Formula ");
// Told when the user takes the tick off a red group; groupChecked puts the tick back straight
// after the message.
const QString GroupInUseText = QStringLiteral(
    "This group is currently in use, this change won't be affected when saved.");
// The colour is itself the record of a group being in use: TickGroups paints it, groupChecked
// reads it back to refuse the untick, and ClearGroups takes it off. Painting a node below the root
// in this red for another purpose would lock its tick as well.
const QColor InUseColour(Qt::red);

// The choices for a voucher type's hot key, 35 in all: 9 digits, 17 letters and 9 function keys,
// in that order. gatherRecord stores the text of the choice and showStored finds it again by text,
// so rewording an entry here would cut it off from the values already stored.
const QStringList &ShortKeys()
{
    // Built on the first call and kept for the life of the program, which is why a reference to it
    // can be returned. The entry for no key is not part of it; fillLists puts that one in front in
    // the combo box.
    static const QStringList keys = [] {
        QStringList list;
        for (int digit = 1; digit <= 9; ++digit)
            list.append(QStringLiteral("Ctrl+%1").arg(digit));
        for (const char *letter : {"B", "D", "E", "F", "G", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "W", "Y"})
            list.append(QStringLiteral("Ctrl+") + QString::fromLatin1(letter));
        for (int f : {1, 3, 5, 7, 8, 9, 10, 11, 12})
            list.append(QStringLiteral("Ctrl+F%1").arg(f));
        return list;
    }();
    return keys;
}

// Commas separate the entries of this and the next three texts. Each serves in three places:
// clearEntry fills a new voucher type's box with it, showStored falls back on it when the record
// holds no value, and a double click on the box offers to load it again.
const QString VehicleCheckListDefault = QStringLiteral(
    "Mirror(L),Mirror(R),Pannier Carrier(L),Pannier Carrier(R),Pannier Box(L),Pannier Box(R),Fuel Tank Bag,"
    "Crash Guard,Luggage Carrier,Saree Guard,Side  Stand,Tool Kit,Owners Manual,Any Other Fitting");
const QString JobCardTypeDefault = QStringLiteral(
    "First Free Service,Second Free Service,Third  Free Service,Fourth Free Service,Fifth Free Service,Paid Service,"
    "Running Repair,PDI,Accident,Free Service,Complimentary");
const QString JobCardStatusDefault = QStringLiteral(
    "Pending,Delayed,BayIn,Washing,Waiting for Testing,Waiting for Spares,Holding,Ready for Delivery,Delivered,"
    "Waiting for Customer,Work In Progress,Jobcard Closed");
const QString FuelStatusDefault = QStringLiteral(
    "Empty,Reserve,Between 10-20 %,Between 20-30 %,Between 30-40 %,Between 40-50 %,Between 50-60 %,"
    "Between 60-70 %,Between 70-80 %,Between 80-90 %,Full");

// The ids come in row order, whatever order the user clicked in. It reads the selection and not a
// tick, so it does not fit lstSettings, whose ticked keys checkedSettingKeys collects.
QList<qint64> SelectedIds(const QListWidget *list)
{
    QList<qint64> ids;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->isSelected())
            ids.append(list->item(row)->data(Qt::UserRole).toLongLong());
    }
    return ids;
}

// Sets every row one way or the other, so a selection left from the record shown before goes too.
// The list has to allow multiple selection, as buildControls arranges, or each selected row would
// replace the one before. An id without a row selects nothing.
void SelectIds(QListWidget *list, const QList<qint64> &ids)
{
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setSelected(ids.contains(list->item(row)->data(Qt::UserRole).toLongLong()));
}

// The group id a node of an account-group tree stands for: its key is the path its children
// carry, the node's own id first.
qint64 NodeGroupId(const QTreeWidgetItem *node)
{
    // The key begins with a comma, so the piece before it is empty and the node's own id is piece
    // 1: ",25,0," gives "25" and so 25. A key without a second piece gives 0.
    const QString key = shell::NodeKey(node);
    return key.section(u',', 1, 1).toLongLong();
}

// Visits a parent before its children and the children in tree order, which gives CheckedGroups
// its order. The walk goes by child index, so visit may change a node's tick or colour but must
// not take nodes out of the tree. The lambda calls itself, hence the std::function with a named
// type.
void ForEachNode(QTreeWidget *tree, const std::function<void(QTreeWidgetItem *)> &visit)
{
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *node) {
        visit(node);
        for (int child = 0; child < node->childCount(); ++child)
            walk(node->child(child));
    };
    for (int top = 0; top < tree->topLevelItemCount(); ++top)
        walk(tree->topLevelItem(top));
}

// Ticked groups below the root, in tree order, parents included.
QList<qint64> CheckedGroups(QTreeWidget *tree)
{
    // Only a full tick counts; a node in the partly ticked state is left out, and so is the root,
    // which has no parent.
    QList<qint64> ids;
    ForEachNode(tree, [&](QTreeWidgetItem *node) {
        if (node->parent() && node->checkState(0) == Qt::Checked)
            ids.append(NodeGroupId(node));
    });
    return ids;
}

// Only adds ticks, it takes none away: showStored therefore clears the tree first, and
// markGroupsInUse can lay its groups over those already ticked. Both the tick and the colour raise
// itemChanged, so callers hold m_inTreeCheck up meanwhile, or each change would run groupChecked.
void TickGroups(QTreeWidget *tree, const QList<qint64> &ids, bool inUse)
{
    ForEachNode(tree, [&](QTreeWidgetItem *node) {
        if (!node->parent() || !ids.contains(NodeGroupId(node)))
            return;
        node->setCheckState(0, Qt::Checked);
        if (inUse)
            node->setForeground(0, InUseColour);
    });
}

// Takes off the ticks and, with the empty brush, the in-use red, so a group locked for one voucher
// type is free again for the next. The root keeps its colour, as TickGroups does not mark it.
// Callers hold m_inTreeCheck up here too.
void ClearGroups(QTreeWidget *tree)
{
    ForEachNode(tree, [&](QTreeWidgetItem *node) {
        node->setCheckState(0, Qt::Unchecked);
        if (node->parent())
            node->setForeground(0, QBrush());
    });
}

// Enabled and not hidden itself: a field on a page not yet selected still counts, as the
// page is selected before the focus moves to it.
bool Usable(const QWidget *widget)
{
    // isHidden reports a widget's own hiding, while isVisible would be false for every field on a
    // page that is not in front. Null gives false, so enterPage can hand over a target it found no
    // field for.
    return widget && widget->isEnabled() && !widget->isHidden();
}

} // namespace

// Most controls are made without a parent and get one when buildPages puts them into a layout. The
// two cost centre labels start as null because AddFormRow creates them there, so nothing may touch
// them before buildPages has run.
frmVoucherType::frmVoucherType(QWidget *parent)
    : RecordWindow({.rightsKey = RightsKeyName,
                    .recentCaption = RightsKeyName,
                    .escCloses = false, // Esc is Close, which the open formula maker refuses
                    .listKind = RightsKeyName,
                    .duplicateText = QStringLiteral("This Name already exists, enter a new one.")},
                   parent)
    , tabVoucherType(shell::Named(new QTabWidget(this), "tabVoucherType"))
    , txtVchType(shell::Named(new QLineEdit, "txtVchType"))
    , cboVoucherType(shell::Named(new QComboBox, "cboVoucherType"))
    , txtDescription(shell::Named(new QLineEdit, "txtDescription"))
    , txtPrefix(shell::Named(new QLineEdit, "txtPrefix"))
    , txtSortOrder(shell::Named(new QLineEdit, "txtSortOrder"))
    , cboShortKey(shell::Named(new QComboBox, "cboShortKey"))
    , cboNumberMode(shell::Named(new QComboBox, "cboNumberMode"))
    , chkActiveStatus(shell::Named(new QCheckBox(QStringLiteral("Deactive")), "chkActiveStatus"))
    , lblCostcentre(nullptr)
    , lstPrimaryCostCentre(shell::Named(new QListWidget, "lstPrimaryCostCentre"))
    , lblSecondaryCostcentre(nullptr)
    , lstSecondaryCostCentre(shell::Named(new QListWidget, "lstSecondaryCostCentre"))
    , lstSettings(shell::Named(new QListWidget, "lstSettings"))
    , cmdInherit(shell::NamedButton(nullptr, "cmdInherit", QStringLiteral("Inherit")))
    , treDebitGroupID(shell::Named(new QTreeWidget, "treDebitGroupID"))
    , treCreditGroupID(shell::Named(new QTreeWidget, "treCreditGroupID"))
    , pageItemClass(shell::Named(new ItemClassPage, "pageItemClass"))
    , pageCustomFields(shell::Named(new CustomFieldsPage, "pageCustomFields"))
    , pageAccounts(shell::Named(new AccountsPage, "pageAccounts"))
    , cboPrintScheme(shell::Named(new QComboBox, "cboPrintScheme"))
    , chkLockPrintScheme(shell::Named(new QCheckBox(QStringLiteral("Locked with Default")), "chkLockPrintScheme"))
    , cboMOP(shell::Named(new QComboBox, "cboMOP"))
    , chkLockMOP(shell::Named(new QCheckBox(QStringLiteral("Locked with Default")), "chkLockMOP"))
    , cboSalesMan(shell::Named(new QComboBox, "cboSalesMan"))
    , chklockSalesMan(shell::Named(new QCheckBox(QStringLiteral("Locked with Default")), "chklockSalesMan"))
    , LstSalesStaff(shell::Named(new QListWidget, "LstSalesStaff"))
    , lstDeliveryNote(shell::Named(new QListWidget, "lstDeliveryNote"))
    , lstOrder(shell::Named(new QListWidget, "lstOrder"))
    , lstQuotation(shell::Named(new QListWidget, "lstQuotation"))
    , cboJobCard(shell::Named(new QComboBox, "cboJobCard"))
    , txtVehiChkList(shell::Named(new QLineEdit, "txtVehiChkList"))
    , txtJobCardType(shell::Named(new QLineEdit, "txtJobCardType"))
    , txtJobCardStatus(shell::Named(new QLineEdit, "txtJobCardStatus"))
    , txtFuelStatus(shell::Named(new QLineEdit, "txtFuelStatus"))
    , msgColwidth(shell::Named(new ui::FlexGrid, "msgColwidth"))
    , CMDreSTOREcOLUMNwIDTH(shell::NamedButton(nullptr, "CMDreSTOREcOLUMNwIDTH", QStringLiteral("Restore")))
    , shogridColor(shell::Named(new QFrame, "shogridColor"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("&Save [F5]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
    , cmdPreview(shell::NamedButton(this, "cmdPreview", QStringLiteral("Preview")))
    , cmdAppSettings(shell::NamedButton(this, "cmdAppSettings", QStringLiteral("Application Settings")))
    , fraFormula(shell::Named(new FormulaMakerPanel(this), "fraFormula"))
{
    // The order of these calls matters. buildPages places what buildControls has set up, the
    // filters go on after StyleForm because Qt asks the filter installed last first, and fillLists
    // comes at the end because it runs parentChanged, which shows and hides labels and pages that
    // must exist by then.
    buildControls();
    buildPages();
    shell::StyleForm(this);
    // Casing belongs to the names and captions typed; the other boxes keep what is typed.
    for (QWidget *box : std::initializer_list<QWidget *>{txtPrefix, txtSortOrder, txtVehiChkList, txtJobCardType,
                                                         txtJobCardStatus, txtFuelStatus, cboShortKey})
        shell::SetCasingOnLeave(box, false);
    // After the style's own filter, so these fields see their keys before Enter moves on.
    for (QWidget *watched : std::initializer_list<QWidget *>{
             tabVoucherType->tabBar(), tabVoucherType, lstSettings, treDebitGroupID, treCreditGroupID, lstQuotation,
             lstPrimaryCostCentre, cboSalesMan, msgColwidth, txtVehiChkList, txtJobCardType, txtJobCardStatus,
             txtFuelStatus, shogridColor})
        watched->installEventFilter(this);
    // Mouse events of a list reach its viewport and not the list widget, so the right button has
    // to be caught here; key events go to the list itself, which is why some lists are watched in
    // both places.
    for (QListWidget *list : selectAllLists())
        list->viewport()->installEventFilter(this);
    fillLists();
}

// The constructor watches the viewports of these lists and eventFilter looks the clicked one up
// here, so a list added to this one gets the right-button fill without further wiring.
QList<QListWidget *> frmVoucherType::selectAllLists() const
{
    return {lstPrimaryCostCentre, lstSettings, LstSalesStaff, lstDeliveryNote, lstOrder, lstQuotation};
}

void frmVoucherType::buildControls()
{
    setObjectName(QString::fromLatin1(shell::WindowVoucherType));
    setWindowTitle(QStringLiteral("Voucher Type (Options)"));
    const QString table = QStringLiteral("tblVchType");
    shell::LimitToColumn(txtVchType, table, QStringLiteral("VchType"));
    shell::LimitToColumn(txtDescription, table, QStringLiteral("Description"));
    shell::LimitToColumn(txtPrefix, table, QStringLiteral("Prefix"));
    shell::InstallNumericFilter(txtSortOrder, true);

    cboShortKey->addItems(ShortKeys());
    // The position is the stored code: gatherRecord saves the index and showStored sets it back,
    // so 0 is "Automatic Locked", 1 "Automatic Editable" and 2 "Custom". New modes belong at the
    // end, or stored voucher types would change their numbering.
    cboNumberMode->addItems(
        {QStringLiteral("Automatic Locked"), QStringLiteral("Automatic Editable"), QStringLiteral("Custom")});
    // Here too the index is what gets stored, 0 for Cash, 1 for Credit and 2 for Card, so the
    // order must stay.
    cboMOP->addItems({QStringLiteral("Cash"), QStringLiteral("Credit"), QStringLiteral("Card")});
    // Each click switches one entry on or off without touching the others. lstSettings is not
    // among these lists because its choice is the tick and not the selection.
    for (QListWidget *list :
         {lstPrimaryCostCentre, lstSecondaryCostCentre, LstSalesStaff, lstDeliveryNote, lstOrder, lstQuotation})
        list->setSelectionMode(QAbstractItemView::MultiSelection);
    // The property both carries the default text and marks the box: eventFilter offers the
    // defaults on a double click in any watched line edit that has it, and clearEntry reads the
    // text from it.
    txtVehiChkList->setProperty("defaultList", VehicleCheckListDefault);
    txtJobCardType->setProperty("defaultList", JobCardTypeDefault);
    txtJobCardStatus->setProperty("defaultList", JobCardStatusDefault);
    txtFuelStatus->setProperty("defaultList", FuelStatusDefault);
    // A plain child frame does not paint its own background, so without this the palette colour
    // set on the sample would not show.
    shogridColor->setAutoFillBackground(true);
    shogridColor->setFrameShape(QFrame::Box);
    shogridColor->setMinimumSize(60, 20);

    for (QTreeWidget *tree : {treDebitGroupID, treCreditGroupID}) {
        tree->setHeaderHidden(true);
        // itemChanged comes for changes made by code as well as by the user, and for a new colour
        // as well as a new tick. groupChecked sorts them out by m_inTreeCheck, which has to be up
        // around any change the code makes to the trees.
        connect(tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *node, int column) {
            if (column == 0)
                groupChecked(node);
        });
    }

    fraFormula->hide();
    fraFormula->setTabStrip(tabVoucherType);
    // The page takes the formula before the focus moves on, so the field that gets the focus finds
    // it already in place.
    connect(fraFormula, &FormulaMakerPanel::accepted, this, [this](int slot, const QString &formula) {
        pageCustomFields->setFormula(slot, formula);
        formulaAccepted(slot);
    });
    // openFromButton is given the slot less one, so slot 1 goes over as 0, while the handler for a
    // clicked label below passes the slot unchanged. A slot without a label passes an empty text.
    connect(pageCustomFields, &CustomFieldsPage::formulaRequested, this, [this](int slot) {
        const QLabel *label = pageCustomFields->formulaLabel(slot);
        fraFormula->openFromButton(slot - 1, label ? label->text() : QString());
    });
    connect(pageCustomFields, &CustomFieldsPage::formulaLabelClicked, this, [this](int slot) {
        const QLabel *label = pageCustomFields->formulaLabel(slot);
        fraFormula->openFromMasterLabel(slot, label ? label->text() : QString());
    });

    // The extra-accounts tree follows the options ticked by the time another page is chosen.
    connect(tabVoucherType->tabBar(), &QTabBar::tabBarClicked, this,
            [this] { pageItemClass->showExtraAccounts(checkedSettingKeys()); });

    setSaveButton(cmdSave);
    // Close goes through QWidget::close and not straight to hiding, so closeEvent gets its chance
    // to refuse while a formula is open.
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdInherit, &QPushButton::clicked, this, [this] { cmdInherit_Click(); });
    connect(CMDreSTOREcOLUMNwIDTH, &QPushButton::clicked, this, [this] { CMDreSTOREcOLUMNwIDTH_Click(); });
    connect(cmdPreview, &QPushButton::clicked, this, [this] { cmdPreview_Click(); });
    connect(cmdAppSettings, &QPushButton::clicked, this,
            [] { shell::FillListBox(QStringLiteral("ApplicationSettings")); });
    // The index also changes while fillLists fills the box and when showStored selects the stored
    // kind. Both hold m_loadingKind up and call parentChanged themselves once they are ready for
    // it; otherwise the pages would be rebuilt in the middle of the work.
    connect(cboVoucherType, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loadingKind)
            parentChanged();
    });
}

// Puts the controls on their pages and so gives them their parents. Labels that applyCatalogue
// later shows or hides along with their fields are kept in members as the rows are made.
void frmVoucherType::buildPages()
{
    auto *general = new QWidget;
    auto *generalForm = new QFormLayout;
    shell::AddFormRow(generalForm, QStringLiteral(" &VoucherType:"), txtVchType);
    shell::AddFormRow(generalForm, QStringLiteral("Parent:"), cboVoucherType);
    shell::AddFormRow(generalForm, QStringLiteral("Description2:"), txtDescription);
    shell::AddFormRow(generalForm, QStringLiteral("Prefix:"), txtPrefix);
    shell::AddFormRow(generalForm, QStringLiteral("Sort Order:"), txtSortOrder);
    shell::AddFormRow(generalForm, QStringLiteral("Short &Key:"), cboShortKey);
    shell::AddFormRow(generalForm, QStringLiteral("Numbering:"), cboNumberMode);
    generalForm->addRow(QString(), chkActiveStatus);
    // The label is kept because the cost centre row disappears as a whole when cost centres are
    // off; hiding the list alone would leave its caption standing.
    lblCostcentre = shell::Named(shell::AddFormRow(generalForm, QStringLiteral("Cost Centre:"), lstPrimaryCostCentre),
                                 "lblCostcentre");
    lblSecondaryCostcentre = shell::Named(
        shell::AddFormRow(generalForm, QStringLiteral("Destination Cost Centre:"), lstSecondaryCostCentre),
        "lblSecondaryCostcentre");
    shell::AddFormRow(generalForm, QStringLiteral("&General Settings:"), lstSettings);
    auto *generalLayout = new QVBoxLayout(general);
    generalLayout->addLayout(generalForm);
    generalLayout->addWidget(cmdInherit, 0, Qt::AlignRight);

    auto *groups = new QWidget;
    auto *groupsLayout = new QHBoxLayout(groups);
    groupsLayout->addWidget(treDebitGroupID);
    groupsLayout->addWidget(treCreditGroupID);

    auto *defaults = new QWidget;
    auto *defaultsForm = new QGridLayout(defaults);
    int row = 0;
    // Adds one line to the grid: caption, field and, where given, the lock box in the third
    // column. The buddy makes the caption's Alt key work, so Alt+P in "MO&P" goes to cboMOP. row
    // is captured by reference and moves on with each call.
    const auto addRow = [&](const QString &caption, QWidget *control, QWidget *lock = nullptr) {
        auto *label = new QLabel(caption);
        label->setBuddy(control);
        defaultsForm->addWidget(label, row, 0);
        defaultsForm->addWidget(control, row, 1);
        if (lock)
            defaultsForm->addWidget(lock, row, 2);
        ++row;
        return label;
    };
    m_lblPrintScheme = addRow(QStringLiteral("Print Scheme  (Default):"), cboPrintScheme, chkLockPrintScheme);
    m_lblMOP = addRow(QStringLiteral("MO&P (Default):"), cboMOP, chkLockMOP);
    m_lblSalesMan = addRow(QStringLiteral("Sales &Man  (Default):"), cboSalesMan, chklockSalesMan);
    m_lblSalesStaff = addRow(QStringLiteral("Sales Staffs :"), LstSalesStaff);
    m_lblDeliveryNote = addRow(QStringLiteral("Delivery Note Vouchertypes:"), lstDeliveryNote);
    m_lblOrder = addRow(QStringLiteral("Order Vouchertypes:"), lstOrder);
    m_lblQuotation = addRow(QStringLiteral("Quotation Vouchertypes:"), lstQuotation);
    m_lblJobCard = addRow(QStringLiteral("Default JobCard VoucherType:"), cboJobCard);
    auto *jobCard = shell::Named(new QGroupBox(QStringLiteral("Default Values")), "fraJobCard");
    auto *jobCardForm = new QFormLayout(jobCard);
    shell::AddFormRow(jobCardForm, QStringLiteral("&Vehicle CheckList (Coma Separated String):"), txtVehiChkList);
    shell::AddFormRow(jobCardForm, QStringLiteral("&JobCard Type (Coma Separated String):"), txtJobCardType);
    shell::AddFormRow(jobCardForm, QStringLiteral("&JobCard Status  (Coma Separated String):"), txtJobCardStatus);
    shell::AddFormRow(jobCardForm, QStringLiteral("&Fuel Status (Coma Separated String):"), txtFuelStatus);
    // The eight calls above used rows 0 to 7, so row stands at 8 here and the group box goes below
    // them across all three columns.
    defaultsForm->addWidget(jobCard, row, 0, 1, 3);

    auto *widths = new QWidget;
    auto *widthsLayout = new QVBoxLayout(widths);
    widthsLayout->addWidget(new QLabel(QStringLiteral("Colwidth of Item Grid :")));
    widthsLayout->addWidget(msgColwidth, 1);
    auto *widthsRow = new QHBoxLayout;
    widthsRow->addWidget(CMDreSTOREcOLUMNwIDTH);
    widthsRow->addStretch();
    widthsRow->addWidget(new QLabel(QStringLiteral("Grid Color :")));
    widthsRow->addWidget(shogridColor);
    widthsLayout->addLayout(widthsRow);
    // Row 0 is the heading, so the field at index n stands in row n + 1; applyCatalogue and
    // getSetColumnWidths both count on that.
    msgColwidth->setCols(2);
    msgColwidth->setRows(1);
    msgColwidth->setFixedRows(1);
    msgColwidth->setFormatString(QStringLiteral("ItemFields  | Width"));

    // The page constants serve as tab indexes all through this class, so the strip has to be built
    // in their order. insertTab appends when the index is past the end, so pages added out of turn
    // would end up under another page's constant.
    tabVoucherType->addTab(general, QStringLiteral("&General [F11]"));
    tabVoucherType->addTab(groups, QStringLiteral("&Account Groups [F11]"));
    tabVoucherType->insertTab(PageItemClass, pageItemClass, QStringLiteral("Item Class[F11]"));
    tabVoucherType->insertTab(PageCustomFields, pageCustomFields, QStringLiteral("Custom Fields"));
    tabVoucherType->insertTab(PageDefaultValues, defaults, QStringLiteral("Default Values"));
    tabVoucherType->insertTab(PageAccounts, pageAccounts, QStringLiteral("Accounts"));
    tabVoucherType->insertTab(PageColumnWidth, widths, QStringLiteral("ColumnWidth"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdAppSettings);
    buttons->addWidget(cmdPreview);
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabVoucherType, 1);
    layout->addLayout(buttons);

    // Down the general page as it reads, then the buttons below the strip.
    shell::SetTabOrder({txtVchType,
                        cboVoucherType,
                        txtDescription,
                        txtPrefix,
                        txtSortOrder,
                        cboShortKey,
                        cboNumberMode,
                        chkActiveStatus,
                        lstPrimaryCostCentre,
                        lstSecondaryCostCentre,
                        lstSettings,
                        cmdInherit,
                        treDebitGroupID,
                        treCreditGroupID,
                        cboPrintScheme,
                        chkLockPrintScheme,
                        cboMOP,
                        chkLockMOP,
                        cboSalesMan,
                        chklockSalesMan,
                        LstSalesStaff,
                        lstDeliveryNote,
                        lstOrder,
                        lstQuotation,
                        cboJobCard,
                        txtVehiChkList,
                        txtJobCardType,
                        txtJobCardStatus,
                        txtFuelStatus,
                        msgColwidth,
                        CMDreSTOREcOLUMNwIDTH,
                        cmdAppSettings,
                        cmdPreview,
                        cmdSave,
                        cmdClose});
}

// Fills, once per window, the lists that do not depend on the parent kind, then applies the first
// kind. What does depend on it is left to applyCatalogue.
void frmVoucherType::fillLists()
{
    db::Connection &company = shell::CompanyConnection();
    const shell::GlobalSettings &settings = shell::globalSettings();
    shell::RunUserAction([&] {
        m_loadingKind = true;
        shell::FillControl(cboVoucherType, company, &VoucherTypeKindList);
        m_loadingKind = false;

        // Neither list ends up empty: with cost centres switched off, or none found, the main cost
        // centre is put in as the one entry. It is not selected for the user, as the selection is
        // cleared before it is added.
        for (QListWidget *list : {lstPrimaryCostCentre, lstSecondaryCostCentre}) {
            list->clear();
            if (settings.CostCentreEnabled)
                shell::FillControl(list, company,
                                   [](db::Connection &open) { return CostCentres::CostCentreList(open); });
            list->clearSelection();
            if (list->count() == 0) {
                const shell::PickEntry main = CostCentres::MainCostCentreEntry();
                auto *item = new QListWidgetItem(main.text, list);
                item->setData(Qt::UserRole, main.id);
            }
        }
        shell::FillControl(cboSalesMan, company, [](db::Connection &open) { return Employees::StaffList(open); });
        // This extra entry carries -1 in place of an employee's id, so F4 on it opens nothing:
        // eventFilter opens an employee only for an id above 0.
        cboSalesMan->addItem(QString::fromLatin1(LastEnteredScheme), -1);
        // The staff a voucher type may be limited to are all its active staff, not only the
        // sales staff its salesman is chosen from.
        shell::FillControl(LstSalesStaff, company, [](db::Connection &open) {
            return Employees::StaffList(open, {.who = Employees::StaffChoice::Who::Everyone});
        });
        LstSalesStaff->clearSelection();

        // Filling the trees and setting the first check states raise itemChanged for node after
        // node; with the flag up groupChecked lets them pass.
        m_inTreeCheck = true;
        for (auto [tree, root] :
             {std::pair{treDebitGroupID, "ACCOUNT GROUP1"}, std::pair{treCreditGroupID, "ACCOUNT GROUP2"}}) {
            shell::mdlCategory::FillCategoryTree(
                *tree, company, QStringLiteral("tblAccountGroup"), QStringLiteral("AccountGroupID"),
                QStringLiteral("AccountGroup"), QStringLiteral("HID"), QString::fromLatin1(root),
                QStringLiteral("12583104"), QStringLiteral(",0,"), QString(), nullptr, true);
            // A tree item shows a check box only once it has a check state, so each node is given
            // the unticked state explicitly and not just the flag.
            ForEachNode(tree, [](QTreeWidgetItem *node) {
                node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
                node->setCheckState(0, Qt::Unchecked);
            });
            shell::ExpandAllNodes(tree, true);
        }
        m_inTreeCheck = false;
    });
    // A step above that throws skips its own reset, so both flags are lowered again here. Left up,
    // they would make the window ignore the user's choice of kind and ticks in the group trees.
    m_loadingKind = false;
    m_inTreeCheck = false;
    // Index 0 stands for no hot key; clearEntry and showStored select it by that number, so it has
    // to stay in front of the keys buildControls added.
    cboShortKey->insertItem(0, QString::fromLatin1(NoShortKey));
    cboShortKey->setCurrentIndex(0);
    tabVoucherType->setCurrentIndex(PageGeneral);
    cboMOP->setCurrentIndex(0);
    // The box was filled with m_loadingKind up, so the kind now showing has not been applied yet;
    // this call makes up for it.
    if (cboVoucherType->count() > 0)
        parentChanged();
}

// 0 stands for no kind chosen, and parentChanged does nothing on it.
qint64 frmVoucherType::selectedKind() const
{
    return cboVoucherType->currentIndex() < 0 ? 0 : cboVoucherType->currentData().toLongLong();
}

// Gives the keys of the ticked options and not their captions, in list order. gatherRecord stores
// them, and the item class page gets the same list to decide on its extra accounts tree.
QStringList frmVoucherType::checkedSettingKeys() const
{
    QStringList keys;
    for (int row = 0; row < lstSettings->count(); ++row) {
        const QListWidgetItem *entry = lstSettings->item(row);
        if (entry->checkState() == Qt::Checked)
            keys.append(entry->data(Qt::UserRole).toString());
    }
    return keys;
}

// Applies the chosen kind to the window. This empties the options list and fills it again without
// ticks, so callers that have stored values to show must call it first and set the values after.
void frmVoucherType::parentChanged()
{
    const qint64 kind = selectedKind();
    if (kind == 0)
        return;
    setWindowTitle(QStringLiteral("Voucher Type / Options (") + cboVoucherType->currentText() + u')');
    applyCatalogue(kind);
    pageAccounts->setPostingFieldsVisible();
}

// Rebuilds all that hangs on the kind, as a row of steps handed to RunCatalogueSteps. The first
// step fills layout, which the later ones read through the shared reference, so it has to stay in
// front; until it has run, layout is an empty KindLayout.
void frmVoucherType::applyCatalogue(qint64 kind)
{
    const shell::GlobalSettings &settings = shell::globalSettings();
    KindLayout layout;
    RunCatalogueSteps({
        [&] { layout = LoadCustomisationDet(kind); },
        [&] {
            // The list is filled afresh with each class's position in ItemClasses() as its data.
            // Hiding it when item classes are off matters beyond looks: Enter in the credit tree
            // then goes to lstItemClass2.
            QListWidget *classes = pageItemClass->lstItemClass;
            classes->clear();
            for (int index = 0; index < ItemClasses().size(); ++index) {
                auto *entry = new QListWidgetItem(ItemClasses().at(index), classes);
                entry->setData(Qt::UserRole, index);
            }
            classes->setVisible(settings.ItemClassEnabled);
            for (int index = 0; index < 4; ++index)
                pageCustomFields->cboAddSub.at(size_t(index))->setCurrentIndex(AddSubDefaults.at(size_t(index)));
        },
        [&] {
            // The choices depend on m_shownId, so clearEntry and showStored set that id before
            // they call parentChanged. Without a result the box keeps the entries it had.
            if (const auto choices = PrintSchemeChoices(shell::CompanyConnection(), m_shownId)) {
                cboPrintScheme->clear();
                for (const PrintSchemeChoice &choice : *choices)
                    cboPrintScheme->addItem(choice.name, choice.itemData);
            }
        },
        [&] {
            // Hiding a tab keeps its index, whereas removing it would move the later ones down and
            // break the page constants.
            for (int page = 0; page < VoucherTypePageCount; ++page)
                tabVoucherType->setTabVisible(page, layout.pages.contains(page));
            lblCostcentre->setVisible(settings.CostCentreEnabled);
            lstPrimaryCostCentre->setVisible(settings.CostCentreEnabled);
            lblSecondaryCostcentre->setVisible(false);
            lstSecondaryCostCentre->setVisible(false);
            for (QWidget *linked :
                 std::initializer_list<QWidget *>{lstDeliveryNote, m_lblDeliveryNote, lstQuotation, m_lblQuotation,
                                                  lstOrder, m_lblOrder, cboJobCard, m_lblJobCard})
                linked->setVisible(false);
            LstSalesStaff->setVisible(true);
            m_lblSalesStaff->setVisible(true);
            for (QWidget *selector : std::initializer_list<QWidget *>{cboMOP, m_lblMOP, chkLockMOP, cboSalesMan,
                                                                      m_lblSalesMan, chklockSalesMan})
                selector->setVisible(layout.defaultSelectors);
            // The print scheme row is shown here but not hidden in the other case: a kind without
            // the default selectors leaves it as it stands.
            if (layout.defaultSelectors) {
                for (QWidget *selector :
                     std::initializer_list<QWidget *>{cboPrintScheme, m_lblPrintScheme, chkLockPrintScheme})
                    selector->setVisible(true);
            }
        },
        [&] {
            // All options start unticked; for a stored voucher type showStored ticks its own
            // afterwards. Making the first row current gives the right button an entry whose tick
            // it can copy to the rest.
            lstSettings->clear();
            for (const OptionEntry &option : layout.options) {
                auto *entry = new QListWidgetItem(option.caption, lstSettings);
                entry->setData(Qt::UserRole, option.key);
                entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
                entry->setCheckState(Qt::Unchecked);
            }
            if (lstSettings->count() > 0)
                lstSettings->setCurrentRow(0);
        },
        [&] {
            // A kind without default widths leaves the grid as it stands. Otherwise the grid
            // shrinks to its heading first, so that no row of the previous kind is left over; 12
            // fields then make 13 rows.
            if (layout.columnWidths.isEmpty())
                return;
            msgColwidth->setRows(1);
            msgColwidth->setColWidth(0, ColumnWidthNameWidth);
            msgColwidth->setRows(int(layout.columnWidths.size()) + 1);
            for (int index = 0; index < layout.columnWidths.size(); ++index) {
                msgColwidth->setTextMatrix(index + 1, 0, layout.columnWidths.at(index).field);
                msgColwidth->setTextMatrix(index + 1, 1, QString::number(layout.columnWidths.at(index).width));
            }
        },
    });
}

// Tells whether the kind may still be changed, and leans towards no: a count that cannot be made,
// or any database error, gives false, and showStored then keeps cboVoucherType disabled.
bool frmVoucherType::VoucherTypeUnused(qint64 parentId, qint64 vchTypeId)
{
    try {
        const std::optional<qint64> entries = VoucherTypeEntryCount(shell::CompanyConnection(), parentId, vchTypeId);
        return entries && *entries <= 0;
    } catch (const db::DbError &error) {
        // A table that keeps no voucher type cannot tell: the kind stays where it is.
        if (error.kind() != db::ErrorKind::MissingColumn)
            shell::ShowUserError(error, ui::MsgCritical);
        return false;
    }
}

// Works both ways. With blank text it reads the grid and returns the widths, each followed by a
// semicolon, so 120 and 80 give "120;80;"; with any other text it writes those widths into the
// grid and returns an empty string. A stored value that is blank thus leaves the kind's default
// widths in place when showStored passes it in.
QString frmVoucherType::getSetColumnWidths(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        QString stored;
        // Starts at row 1, past the heading. A cell that is empty or not a number is stored as 0,
        // so every row keeps its place in the text.
        for (int row = 1; row < msgColwidth->rows(); ++row)
            stored += QString::number(msgColwidth->textMatrix(row, 1).trimmed().toLongLong()) + u';';
        return stored;
    }
    QStringList pieces = text.split(u';');
    // Splitting "120;80;" gives "120", "80" and an empty piece after the last semicolon, which
    // goes here. The text must therefore end in a semicolon, or its last width would be dropped
    // instead.
    pieces.removeLast();
    for (int index = 0; index < pieces.size(); ++index) {
        // More widths than the kind has fields make new rows with a blank name. With 3 rows,
        // heading included, index 2 needs row 3 and the grid grows to 4. Rows beyond the last
        // width keep what they show.
        if (msgColwidth->rows() <= index + 1) {
            msgColwidth->setRows(index + 2);
            msgColwidth->setTextMatrix(index + 1, 0, QStringLiteral(" "));
        }
        msgColwidth->setTextMatrix(index + 1, 1, QString::number(pieces.at(index).trimmed().toLongLong()));
    }
    return {};
}

// ---- Steps of the record window ------------------------------------------------------------

void frmVoucherType::clearEntry()
{
    // Set to 0 before parentChanged runs below, as the print scheme choices are asked for with
    // this id and would otherwise be those of the voucher type shown before.
    m_shownId = 0;
    m_oldData.clear();
    txtVchType->clear();
    txtDescription->clear();
    txtPrefix->clear();
    cboShortKey->setCurrentIndex(0);
    cboNumberMode->setCurrentIndex(0);
    chkActiveStatus->setChecked(false);
    txtVchType->setEnabled(true);
    cboVoucherType->setEnabled(true);
    cmdInherit->setVisible(true);
    // Ticks and in-use red go together, so groups locked for the last voucher type can be chosen
    // freely in the new one.
    for (QTreeWidget *tree : {treDebitGroupID, treCreditGroupID}) {
        m_inTreeCheck = true;
        ClearGroups(tree);
        m_inTreeCheck = false;
    }
    for (QLineEdit *box : {txtVehiChkList, txtJobCardType, txtJobCardStatus, txtFuelStatus})
        box->setText(box->property("defaultList").toString());
    shogridColor->setPalette(QPalette(QColor(Qt::white)));
    // The property is what gatherRecord saves, the palette is only what the user sees, so the two
    // are set together wherever the colour changes. White is 255 + 255 * 256 + 255 * 65536 =
    // 16777215.
    shogridColor->setProperty("colour", QStringLiteral("16777215"));
    const VoucherTypeRecord fresh; // the pages give a new voucher type its own defaults
    db::Connection &company = shell::CompanyConnection();
    pageItemClass->load(company, fresh);
    pageCustomFields->load(company, fresh);
    pageAccounts->load(company, fresh);
    txtSortOrder->setText(QString::number(NextVoucherTypeSortOrder(company)));
    // Called even though the kind has not changed: this unticks the options and, where the kind
    // has default widths, brings these back into the grid.
    if (cboVoucherType->count() > 0)
        parentChanged();
    tabVoucherType->setCurrentIndex(PageGeneral);
    txtVchType->setFocus();
}

bool frmVoucherType::loadEntry(qint64 refID)
{
    // Without such a record the window stays as it was, and false tells the caller so.
    const std::optional<StoredVoucherType> stored = ReadVoucherTypeRecord(shell::CompanyConnection(), refID);
    if (!stored)
        return false;
    showStored(*stored, false);
    return true;
}

// Puts a stored voucher type on the controls. With inherit the values come from the parent kind's
// own record and go onto the entry in hand, which keeps its id, name, kind, old text for the log
// and the state of its name and kind boxes.
void frmVoucherType::showStored(const StoredVoucherType &stored, bool inherit)
{
    const VoucherTypeRecord &record = stored.record;
    db::Connection &company = shell::CompanyConnection();
    if (!inherit) {
        m_shownId = record.id;
        shell::SetTextWhole(txtVchType, record.name);
        // The kind is selected quietly because parentChanged runs a few lines on in any case;
        // without the flag all the pages would be built twice.
        m_loadingKind = true;
        shell::SelectByItemData(cboVoucherType, record.parentId);
        m_loadingKind = false;
        cmdInherit->setVisible(!stored.isBase());
    }
    txtDescription->setText(record.description);
    // Has to come before the values below: it empties the options and the print schemes and resets
    // the column widths, so anything set earlier on those would be lost.
    parentChanged();

    pageItemClass->load(company, record);
    pageCustomFields->load(company, record);
    pageAccounts->load(company, record);

    // The sign is dropped before the value is used as an index, so a stored -1 selects 1, Credit.
    // With no stored value the choice stays as it is.
    if (stored.defaultMop)
        cboMOP->setCurrentIndex(qAbs(*stored.defaultMop));
    chkLockMOP->setChecked(record.lockMop);
    shell::SelectByItemData(cboSalesMan, record.defaultSalesmanId);
    chklockSalesMan->setChecked(record.lockSalesman);
    SelectIds(LstSalesStaff, record.staffIds);
    SelectIds(lstOrder, record.orderVchTypeIds);
    SelectIds(lstDeliveryNote, record.noteVchTypeIds);
    SelectIds(lstQuotation, record.quotationVchTypeIds);
    // Kept aside because the id may have no entry in cboJobCard; gatherRecord then writes this one
    // back, so saving does not lose it.
    m_jobCardId = record.jobCardVchTypeId;
    shell::SelectByItemData(cboJobCard, m_jobCardId);
    getSetColumnWidths(record.columnWidths);
    // With at least one entry the highest index below is 0 or more, and the limits work without a
    // case for the empty box.
    if (cboPrintScheme->count() == 0)
        cboPrintScheme->addItem(QString());
    // The stored value is a position, not an id. With 4 entries, 2 selects entry 2, 9 is held to
    // the last entry, 3, and a negative value also selects the last. gatherRecord writes -1 again
    // when the chosen entry's data is negative.
    cboPrintScheme->setCurrentIndex(record.defaultPrintId < 0
                                        ? cboPrintScheme->count() - 1
                                        : qMin(record.defaultPrintId, cboPrintScheme->count() - 1));
    chkLockPrintScheme->setChecked(record.lockPrint);
    // The default steps in only when the record has no value at all; a text the user emptied and
    // saved stays empty.
    txtVehiChkList->setText(stored.vehicleCheckList.value_or(VehicleCheckListDefault));
    txtJobCardType->setText(stored.jobCardType.value_or(JobCardTypeDefault));
    txtJobCardStatus->setText(stored.jobCardStatus.value_or(JobCardStatusDefault));
    txtFuelStatus->setText(stored.fuelStatus.value_or(FuelStatusDefault));
    const QString colour = record.gridColor.trimmed().isEmpty() ? QStringLiteral("16777215") : record.gridColor;
    shogridColor->setProperty("colour", colour);
    shogridColor->setPalette(QPalette(shell::ColorFromNumber(colour)));

    // Only sets ticks, which is enough because parentChanged has just made the list anew without
    // any. A stored key the present kind does not offer is passed over.
    for (int row = 0; row < lstSettings->count(); ++row) {
        QListWidgetItem *entry = lstSettings->item(row);
        if (record.settingKeys.contains(entry->data(Qt::UserRole).toString()))
            entry->setCheckState(Qt::Checked);
    }

    // The box says "Deactive", so its tick is the opposite of the record's active field;
    // gatherRecord turns it round again.
    chkActiveStatus->setChecked(!record.active);
    if (stored.numberingCode)
        cboNumberMode->setCurrentIndex(*stored.numberingCode);
    txtPrefix->setText(record.prefix);
    const qint64 kind = selectedKind();
    if (!inherit) {
        txtVchType->setEnabled(!stored.isBase());
        // A kind whose voucher type already has entries stays: they were made under it.
        cboVoucherType->setEnabled(!stored.isBase() && VoucherTypeUnused(kind, record.id));
    }
    SelectIds(lstPrimaryCostCentre, record.primaryCostCentreIds);
    SelectIds(lstSecondaryCostCentre, record.secondaryCostCentreIds);
    if (stored.sortOrder)
        txtSortOrder->setText(QString::number(*stored.sortOrder));
    // Three cases: a blank key selects entry 0, a known one its own entry, and a key that is not
    // on the list leaves the choice as it was.
    const int key = cboShortKey->findText(record.shortKey.trimmed());
    if (record.shortKey.trimmed().isEmpty())
        cboShortKey->setCurrentIndex(0);
    else if (key >= 0)
        cboShortKey->setCurrentIndex(key);

    // Each tree is cleared before its stored groups are ticked, since TickGroups only adds. The
    // flag stays up throughout, so ticking one stored group does not spread to its children
    // through groupChecked.
    m_inTreeCheck = true;
    for (auto [tree, ids] :
         {std::pair{treDebitGroupID, record.debitGroupIds}, std::pair{treCreditGroupID, record.creditGroupIds}}) {
        ClearGroups(tree);
        TickGroups(tree, ids, false);
        if (tree->topLevelItemCount() > 0)
            shell::AllChildrenChecked(tree->topLevelItem(0), false);
    }
    m_inTreeCheck = false;
    // Has to follow the loop above, because ClearGroups would take the red off again. Only kinds 7
    // to 10 have their groups in use marked.
    if (kind >= 7 && kind <= 10)
        markGroupsInUse();
    // Keeps the name and kind as loaded, before the user can edit them; auditSave logs this text
    // as the old state.
    if (!inherit)
        m_oldData = QStringLiteral(" Voucher type: ") + txtVchType->text() + QStringLiteral(" Under: ")
            + cboVoucherType->currentText();
}

// Ticks and reddens the groups in use by the entry on show. A group in use is ticked even when the
// record does not list it, and the stored ticks stay. m_shownId remains the entry's own id when
// values are inherited.
void frmVoucherType::markGroupsInUse()
{
    const GroupsInUse inUse = AccountGroupsInUse(shell::CompanyConnection(), m_shownId);
    m_inTreeCheck = true;
    TickGroups(treDebitGroupID, inUse.debit, true);
    TickGroups(treCreditGroupID, inUse.credit, true);
    m_inTreeCheck = false;
}

// Answers a tick made by the user. An in-use group that was unticked brings the message and is
// ticked again, and only then do children and parents follow, so they follow the final state. The
// flag keeps the changes made here, which raise itemChanged too, from entering the method again.
void frmVoucherType::groupChecked(QTreeWidgetItem *node)
{
    if (m_inTreeCheck)
        return;
    m_inTreeCheck = true;
    if (node->foreground(0).color() == InUseColour && node->parent()) {
        if (node->checkState(0) != Qt::Checked)
            ui::MsgBox(GroupInUseText, ui::MsgInformation);
        node->setCheckState(0, Qt::Checked);
    }
    shell::CheckChildNodes(node);
    shell::SyncParentNodeCheck(node, true);
    m_inTreeCheck = false;
}

void frmVoucherType::loaded()
{
    // The name box is disabled for a base voucher type and could not take the focus, so the
    // description gets it.
    if (EditMode())
        txtVchType->isEnabled() ? txtVchType->setFocus() : txtDescription->setFocus();
}

bool frmVoucherType::formulaOpen() const
{
    return fraFormula->isOpen();
}

// Stops at the first thing that is wrong: an open formula, then a missing name, then the three
// pages in turn. A page that refuses keeps the later ones from being asked, so the user deals with
// one problem at a time.
bool frmVoucherType::validate()
{
    if (formulaOpen()) {
        ui::MsgBox(FormulaOpenText, ui::MsgExclamation);
        return false;
    }
    if (txtVchType->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Enter Voucher Type Name"), ui::MsgInformation);
        tabVoucherType->setCurrentIndex(PageGeneral);
        txtVchType->setFocus();
        return false;
    }
    return pageItemClass->validate() && pageCustomFields->validate() && pageAccounts->validate();
}

// Collects the whole window into one record, hidden pages included; it changes nothing on show. A
// box with no choice has index -1, which qMax turns into 0, the first entry.
VoucherTypeRecord frmVoucherType::gatherRecord() const
{
    VoucherTypeRecord record;
    record.id = RecordId();
    record.name = txtVchType->text();
    record.parentId = selectedKind();
    record.description = txtDescription->text().trimmed();
    record.active = !chkActiveStatus->isChecked();
    record.sortOrder = txtSortOrder->text().trimmed().toLongLong();
    record.shortKey = cboShortKey->currentText();
    record.numberingCode = qMax(0, cboNumberMode->currentIndex());
    record.prefix = txtPrefix->text();
    record.debitGroupIds = CheckedGroups(treDebitGroupID);
    record.creditGroupIds = CheckedGroups(treCreditGroupID);
    record.primaryCostCentreIds = SelectedIds(lstPrimaryCostCentre);
    record.secondaryCostCentreIds = SelectedIds(lstSecondaryCostCentre);
    record.orderVchTypeIds = SelectedIds(lstOrder);
    record.noteVchTypeIds = SelectedIds(lstDeliveryNote);
    record.quotationVchTypeIds = SelectedIds(lstQuotation);
    record.staffIds = SelectedIds(LstSalesStaff);
    // An entry in the box wins, even one whose id is 0; with nothing chosen, or an entry without
    // an id, the value kept by showStored goes back unchanged.
    record.jobCardVchTypeId = cboJobCard->currentIndex() >= 0 && cboJobCard->currentData().isValid()
        ? cboJobCard->currentData().toLongLong()
        : m_jobCardId;
    record.settingKeys = checkedSettingKeys();
    // The three pages add their own fields to the same record, each through its store, as the
    // counterpart of the load calls in showStored.
    pageItemClass->store(record);
    pageCustomFields->store(record);
    pageAccounts->store(record);
    record.defaultMop = qMax(0, cboMOP->currentIndex());
    record.lockMop = chkLockMOP->isChecked();
    record.defaultSalesmanId = cboSalesMan->currentIndex() >= 0 ? cboSalesMan->currentData().toLongLong() : 0;
    record.lockSalesman = chklockSalesMan->isChecked();
    // An entry with negative data is stored as -1, any other as its position. An empty box has no
    // data, which reads as 0, and its index -1 is raised to 0.
    record.defaultPrintId = cboPrintScheme->currentData().toInt() < 0 ? -1 : qMax(0, cboPrintScheme->currentIndex());
    record.lockPrint = chkLockPrintScheme->isChecked();
    // getSetColumnWidths is not const because it can also write the grid; with empty text it only
    // reads, so the cast changes nothing on the window.
    record.columnWidths = const_cast<frmVoucherType *>(this)->getSetColumnWidths(QString());
    record.vehicleCheckList = txtVehiChkList->text();
    record.jobCardType = txtJobCardType->text();
    record.jobCardStatus = txtJobCardStatus->text();
    record.fuelStatus = txtFuelStatus->text();
    record.gridColor = shogridColor->property("colour").toString();
    return record;
}

// Works inside the caller's transaction and does not commit. The name and kind are kept for
// auditSave, which therefore has to come after it.
void frmVoucherType::saveEntry(db::Transaction &transaction)
{
    const VoucherTypeRecord record = gatherRecord();
    const qint64 id = SaveVoucherType(transaction, record);
    // The kept name loses its outer spaces and its apostrophes: "Dealer's Sale " becomes "Dealers
    // Sale". This form goes to setSavedRecord and into the log, while the record itself was saved
    // with the name as typed.
    m_savedName = record.name.trimmed().remove(u'\'');
    setSavedRecord({id, m_savedName});
    m_savedParent = cboVoucherType->currentText();
}

QWidget *frmVoucherType::keyField() const
{
    return txtVchType;
}

// The log entry is written on the connection of the save's own transaction, so it stands or falls
// with the save. For an edit it sets the text kept at loading against the name and kind now saved.
void frmVoucherType::auditSave(db::Transaction &transaction, bool wasNew)
{
    if (wasNew)
        shell::InsertUserLog(transaction.connection(), shell::UserLogNew,
                             QStringLiteral("New Vouchertype: ") + m_savedName + QStringLiteral(" Created under ")
                                 + m_savedParent);
    else
        shell::InsertUserLog(transaction.connection(), shell::UserLogUpdate,
                             QStringLiteral("Voucher type ") + m_savedName + QStringLiteral(" Edited"), m_oldData,
                             QStringLiteral(" Voucher type: ") + m_savedName + QStringLiteral(" Under: ")
                                 + m_savedParent);
}

// The explorer is refreshed in both cases. After that a new entry leaves the window open on the
// next blank one, and an edited voucher type closes it.
void frmVoucherType::afterSave(bool wasNew)
{
    // The explorer's lists and hot keys follow the voucher types as saved.
    shell::runAction(QString::fromLatin1(shell::ActionInitExplorer), true);
    // Ready for the next voucher type even after handing this one back.
    if (wasNew)
        startNewEntry();
    else
        close();
}

// ---- Buttons -------------------------------------------------------------------------------

void frmVoucherType::cmdInherit_Click()
{
    // The kinds are voucher types themselves, so the selected kind's id is also the id of the
    // record to inherit from. Without such a record nothing on the window changes.
    shell::RunUserAction([this] {
        const std::optional<StoredVoucherType> base = ReadVoucherTypeRecord(shell::CompanyConnection(), selectedKind());
        if (base)
            showStored(*base, true);
    });
}

// Restores the widths in the database first and then shows the whole entry again, a new one as a
// blank entry and a saved one by loading its id, instead of refilling the grid alone. When the
// restore fails, false comes back and the window stays as it is.
bool frmVoucherType::CMDreSTOREcOLUMNwIDTH_Click()
{
    const qint64 id = RecordId();
    bool restored = false;
    shell::RunUserAction([&] { restored = RestoreColumnWidths(shell::CompanyConnection(), id); });
    if (!restored)
        return false;
    if (id == 0)
        startNewEntry();
    else
        LoadWindow(id, true);
    return true;
}

void frmVoucherType::cmdPreview_Click()
{
    // The preview is opened for a saved record's id, so an entry without one is offered for saving
    // instead. Yes only starts the save; the preview does not follow by itself.
    if (EditMode() && RecordId() != 0) {
        shell::FillListBox(shell::NavigationRequest{true, true, txtVchType->text(), selectedKind(), false, RecordId()});
        return;
    }
    if (ui::MsgBox(QStringLiteral("The vouchertype is not saved. Do you want to save vouchertype Now"),
                   ui::MsgYesNo | ui::MsgQuestion)
        == ui::MsgResult::Yes)
        cmdSave_Click();
}

// ---- Keys ----------------------------------------------------------------------------------

void frmVoucherType::nextPage(bool backwards)
{
    // The next (or previous) page on show, round to the first: a hidden page is never entered.
    const int count = tabVoucherType->count();
    int page = tabVoucherType->currentIndex();
    // Adding count - 1 before the remainder steps back without going negative: with 7 tabs, going
    // back from 0 gives 6, and going on from 6 gives 0. The loop takes at most one full round, so
    // with a single page on show it comes back to that page and ends.
    for (int step = 0; step < count; ++step) {
        page = (page + (backwards ? count - 1 : 1)) % count;
        if (tabVoucherType->isTabVisible(page))
            break;
    }
    tabVoucherType->setCurrentIndex(page);
    // With the focus on the strip the next F11 turns another page, while Enter goes through
    // eventFilter to enterPage and into the fields.
    tabVoucherType->tabBar()->setFocus();
}

// Moves the focus from the strip to the first field of the page in front. The column width page
// has no target here. When the target is hidden or disabled, as cboMOP is for kinds without the
// default selectors, the focus stays where it is.
void frmVoucherType::enterPage()
{
    const int page = tabVoucherType->currentIndex();
    QWidget *target = nullptr;
    switch (page) {
    case PageGeneral: target = Usable(txtVchType) ? txtVchType : txtDescription; break;
    case PageAccountGroups: target = treDebitGroupID; break;
    case PageItemClass: target = pageItemClass->lstItemClass; break;
    case PageCustomFields: target = pageCustomFields->chkCustom.at(0); break;
    case PageDefaultValues: target = cboMOP; break;
    case PageAccounts: target = pageAccounts->optAccounts.at(0); break;
    default: break;
    }
    tabVoucherType->setCurrentIndex(page);
    if (Usable(target))
        target->setFocus();
}

// Enter in the options list leads on to another page. Account Groups comes first whenever it is on
// show; otherwise SettingsEnterPage chooses from the visible pages, and if it answers with the
// present page nothing moves.
void frmVoucherType::settingsEnter()
{
    if (tabVoucherType->isTabVisible(PageAccountGroups)) {
        if (Usable(treDebitGroupID)) {
            tabVoucherType->setCurrentIndex(PageAccountGroups);
            treDebitGroupID->setFocus();
        }
        return;
    }
    QList<int> shown;
    for (int page = 0; page < tabVoucherType->count(); ++page) {
        if (tabVoucherType->isTabVisible(page))
            shown.append(page);
    }
    const int page = SettingsEnterPage(tabVoucherType->currentIndex(), shown);
    if (page != tabVoucherType->currentIndex()) {
        tabVoucherType->setCurrentIndex(page);
        enterPage();
        // enterPage has no target for the column widths, so the grid gets its focus here.
        if (page == PageColumnWidth)
            msgColwidth->setFocus();
    }
}

void frmVoucherType::keyPressEvent(QKeyEvent *event)
{
    // F11 and Esc are used up here and do not reach the base class. Esc goes through close(), so
    // an open formula can still stop it. Other keys go to the base class and afterwards to
    // VchTypeShortKey as well, whether or not the base class used them.
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    if (event->key() == Qt::Key_F11) {
        nextPage(shift);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    RecordWindow::keyPressEvent(event);
    shell::VchTypeShortKey(event->key(), event->modifiers());
}

// Gathers the special handling of single fields; returning true uses the event up. The mouse cases
// come first, then everything that is not a key press goes to the base class, and the key cases
// follow: the width grid, F3 and F4, and last the Enter key. The order counts, as the later parts
// rely on what the earlier ones have sent away.
bool frmVoucherType::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (box && box->property("defaultList").isValid()) {
            if (ui::MsgBox(QStringLiteral("Do you want to load default Values"), ui::MsgYesNo | ui::MsgQuestion)
                == ui::MsgResult::Yes)
                box->setText(box->property("defaultList").toString());
            // Used up after No as well, so the double click does not also select a word in the
            // box.
            return true;
        }
    }
    if (watched == shogridColor && event->type() == QEvent::MouseButtonPress) {
        const QColor chosen = QColorDialog::getColor(shogridColor->palette().color(QPalette::Window), this);
        // Cancelling leaves the sample black, as any failure of the dialog does.
        const QColor colour = chosen.isValid() ? chosen : QColor(Qt::black);
        shogridColor->setPalette(QPalette(colour));
        // Red is the lowest part of the number and blue the highest: red 255, green 128, blue 0
        // gives 255 + 128 * 256 = 33023. ColorFromNumber turns the stored number back into a
        // colour in showStored, so both must keep to this order.
        shogridColor->setProperty("colour",
                                  QString::number(colour.red() + colour.green() * 256 + colour.blue() * 65536));
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        for (QListWidget *list : selectAllLists()) {
            if (watched != list->viewport())
                continue;
            // The right button gives every entry the state of the current one; the settings
            // list's state is its tick.
            if (list == lstSettings) {
                // If the current option is ticked, all become ticked, otherwise all get its other
                // state. The state is read before the loop, since the current entry is one of
                // those being set. Without a current entry nothing changes, but the click is still
                // used up.
                if (const QListWidgetItem *current = lstSettings->currentItem()) {
                    const Qt::CheckState state = current->checkState();
                    for (int row = 0; row < lstSettings->count(); ++row)
                        lstSettings->item(row)->setCheckState(state);
                }
            } else {
                shell::ApplySelectionToAll(Qt::RightButton, *list);
            }
            return true;
        }
    }
    if (event->type() != QEvent::KeyPress)
        return RecordWindow::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == msgColwidth) {
        const int row = msgColwidth->row();
        const int col = msgColwidth->col();
        // Delete empties the whole cell; getSetColumnWidths later reads an empty width as 0.
        if (key->key() == Qt::Key_Delete) {
            msgColwidth->setTextMatrix(row, col, QString());
            return true;
        }
        if (enter) {
            // Enter goes across and then down: from the name to the width, and from the width to
            // the name in the next row. On the last row a new one is added first; with 13 rows and
            // row 12 current, the grid grows to 14 and row 13 becomes current.
            if (col < msgColwidth->cols() - 1) {
                msgColwidth->setCol(col + 1);
            } else {
                if (row == msgColwidth->rows() - 1)
                    msgColwidth->setRows(row + 2);
                msgColwidth->setRow(row + 1);
                msgColwidth->setCol(0);
            }
            return true;
        }
        // Keys that type something edit the cell directly, but not the heading in row 0.
        // ColumnWidthTyped gives the cell's new text, or nothing for a character it refuses, and
        // the key is used up either way. Keys without text, such as the arrows, fall through to
        // the grid.
        if (!key->text().isEmpty() && row > 0) {
            if (const auto typed = ColumnWidthTyped(msgColwidth->textMatrix(row, col), key->text().at(0)))
                msgColwidth->setTextMatrix(row, col, *typed);
            return true;
        }
        return false;
    }
    // Id 0 asks for a new cost centre, and the list is passed along so that the one saved is added
    // and selected in it.
    if (watched == lstPrimaryCostCentre && key->key() == Qt::Key_F3 && key->modifiers() == Qt::NoModifier) {
        openHandingBack(QString::fromLatin1(shell::WindowCostCentre), lstPrimaryCostCentre, 0);
        return true;
    }
    if (watched == cboSalesMan && key->modifiers() == Qt::NoModifier
        && (key->key() == Qt::Key_F3 || key->key() == Qt::Key_F4)) {
        // F3 opens a new employee and F4 the chosen one. Both keys are used up, even when F4 has
        // nothing to open because no entry is chosen or its id is not above 0.
        const qint64 chosen = cboSalesMan->currentIndex() >= 0 ? cboSalesMan->currentData().toLongLong() : 0;
        if (key->key() == Qt::Key_F3) {
            openHandingBack(QString::fromLatin1(shell::WindowEmployee), cboSalesMan, 0);
        } else if (chosen > 0) {
            cboSalesMan->hidePopup();
            openHandingBack(QString::fromLatin1(shell::WindowEmployee), cboSalesMan, chosen);
        }
        return true;
    }
    // Past this point the key is Enter, with or without modifiers; the branches below decide where
    // it leads from each field.
    if (!enter)
        return RecordWindow::eventFilter(watched, event);
    if (watched == tabVoucherType->tabBar() || watched == tabVoucherType) {
        enterPage();
        return true;
    }
    if (watched == lstSettings) {
        settingsEnter();
        return true;
    }
    if (watched == treDebitGroupID) {
        if (treDebitGroupID->topLevelItemCount() > 0)
            treDebitGroupID->topLevelItem(0)->setExpanded(true);
        shell::EnterAsTab(treDebitGroupID, *key);
        return true;
    }
    if (watched == treCreditGroupID) {
        if (treCreditGroupID->topLevelItemCount() > 0)
            treCreditGroupID->topLevelItem(0)->setExpanded(true);
        // Enter in the credit tree goes on to the item classes. If that page is hidden the key is
        // still used up and the focus stays in the tree. The second list is taken when the first
        // is hidden, as it is with item classes switched off.
        if (tabVoucherType->isTabVisible(PageItemClass)) {
            tabVoucherType->setCurrentIndex(PageItemClass);
            QWidget *list = Usable(pageItemClass->lstItemClass) ? pageItemClass->lstItemClass
                                                                : pageItemClass->lstItemClass2;
            list->setFocus();
        }
        return true;
    }
    if (watched == lstQuotation) {
        // The target is tested before the page is turned, which works because Usable accepts a
        // field on a page that is not in front. If the accounts cannot be entered, the window
        // stays on this page.
        if (tabVoucherType->isTabVisible(PageAccounts) && Usable(pageAccounts->optAccounts.at(0))) {
            tabVoucherType->setCurrentIndex(PageAccounts);
            pageAccounts->optAccounts.at(0)->setFocus();
        }
        return true;
    }
    return RecordWindow::eventFilter(watched, event);
}

// The one place that holds the window open for an unfinished formula: the Close button, Esc and
// the window frame all arrive here.
void frmVoucherType::closeEvent(QCloseEvent *event)
{
    if (formulaOpen()) {
        ui::MsgBox(FormulaOpenText, ui::MsgExclamation);
        event->ignore();
        return;
    }
    RecordWindow::closeEvent(event);
}

void frmVoucherType::formulaAccepted(int slot)
{
    // On down the custom fields from the one the formula belongs to; the last formula leads on
    // to the default values.
    QWidget *next = nullptr;
    // Slots 1, 2 and 3 lead to chkCustom entries 3, 4 and 7. For slot 4 the page is turned before
    // the focus is set, as a field on a page behind could not take it at once. Any other slot
    // moves nothing.
    switch (slot) {
    case 1: next = pageCustomFields->chkCustom.at(3); break;
    case 2: next = pageCustomFields->chkCustom.at(4); break;
    case 3: next = pageCustomFields->chkCustom.at(7); break;
    case 4:
        tabVoucherType->setCurrentIndex(PageDefaultValues);
        next = Usable(cboMOP) ? cboMOP : nullptr;
        break;
    default: break;
    }
    if (next)
        next->setFocus();
}

// Opens another record window on behalf of a field of this one. An id above 0 edits that record,
// and 0 starts a new one. Without a main window or a window registered under the name, the user is
// told and nothing opens.
void frmVoucherType::openHandingBack(const QString &className, const shell::HandBack &handBack, qint64 id)
{
    shell::frmMDIMain *main = shell::MainWindow();
    if (!main || !shell::hasRecordWindow(className)) {
        ui::MsgBox(shell::NothingRegisteredText(className), ui::MsgInformation);
        return;
    }
    // The window adds what it saves to the list or box that asked, and chooses it there.
    shell::OpenRecordWindow(*main,
                            {.className = className,
                             .make = shell::recordWindowFactory(className),
                             .editMode = id > 0,
                             .refID = id,
                             .handBack = handBack});
}

void registerVoucherTypeWindow()
{
    // Several voucher types may be open at once.
    shell::registerRecordWindow(
        QString::fromLatin1(shell::WindowVoucherType), [] { return new frmVoucherType; }, shell::WindowInstance::New);
}

} // namespace tavrin::vouchertypes
