/*
 * Maintains ledger accounts in three views, general, supplier and customer, together with an
 * opening balance split into lines and an optional picture. The view is set first, because it
 * decides the rights key, the branch of the group tree and the fields shown. The split grid feeds
 * the opening box through SumOpeningSplit(), while m_openingTyped records that the user has typed
 * over that total. On a save, validate() fixes the lines to post and gathers the user's answers,
 * saveEntry() writes ledger, lines and picture in one transaction, and auditSave() and afterSave()
 * use the texts it leaves behind.
 */
#include "frmLedger.h"

#include "BillWise.h"
#include "CompanyAmounts.h"
#include "CostCentres.h"
#include "Currencies.h"
#include "Employees.h"
#include "LedgerPickList.h"
#include "Ledgers.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FormHelper.h"
#include "platform/ui/Messages.h"
#include "shell/AdvancedSearch.h"
#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/GlobalSettings.h"
#include "shell/HotKeys.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/CategoryTree.h"
#include "shell/helpers/DataHelpers.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/Money.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavrin::vouchertypes {

using shell::RunUserAction;

namespace {

using OpeningSplit::OpeningLine;

// These keys become the root nodes of the supplier and customer trees, so a root there names a
// real group. validate() also compares against the customers' key.
const QString CustomersNodeKey = QStringLiteral(",10,2,0,");
const QString SuppliersNodeKey = QStringLiteral(",11,3,0,");
const QString RootKey = QStringLiteral(",0,");
const QString RootColor = QStringLiteral("12583104");
// Bars separate the nine columns. Their order has to agree with the Col constants and with the
// list of editors in buildSplit().
const QString SplitFormat = QStringLiteral(
    "No: |<RefNo    |<Cost Centre |< Staff    |>VchDate|>Debit      |>Credit     | staffid|CCID");

const QString RequiredText = QStringLiteral("Required fields are not filled properly, Can't Save now");
const QString NoGroupText = QStringLiteral("Please select a Account group to Continue");

// A picture above this many megabytes refuses the save; one wider or higher than this many
// pixels is not taken at all.
constexpr double LargestPictureMegabytes = 1.5;
// Integer division gives 506, and a side of exactly 506 pixels is still accepted.
constexpr int LargestPicturePixels = 7600 / 15;

double amountIn(const QString &text)
{
    // Empty or unreadable text counts as 0. Amounts written by amountText() are read back through
    // this function, so the mask has to yield a plain number with a decimal point.
    return text.trimmed().toDouble();
}

QString amountText(double amount)
{
    return shell::formatWithMask(amount, companyAmountMask());
}

// The group id a tree key names: the number after its first comma.
qint64 groupIdOfKey(const QString &key)
{
    // ",10,2,0," splits into an empty part, 10, 2, 0 and another empty part, so the id is 10. The
    // general root ",0," gives 0, which the callers take as no group.
    return key.section(QLatin1Char(','), 1, 1).toLongLong();
}

QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &text)
{
    // Goes through the whole tree from top to bottom and takes the first node with this text in
    // any letter case. Where two nodes share a text, the upper one wins.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0).compare(text, Qt::CaseInsensitive) == 0)
            return *it;
    }
    return nullptr;
}

// Letters appear in upper case as they are typed.
void typeInUpperCase(QLineEdit *box)
{
    // textEdited is emitted only for the user's own input, so the setText() below does not start
    // this again, and names loaded from the database keep their stored case.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText() moves the cursor to the end, which would disturb typing in the middle of a
        // name.
        const int cursor = box->cursorPosition();
        box->setText(upper);
        box->setCursorPosition(cursor);
    });
}

} // namespace

frmLedger::frmLedger(QWidget *parent)
    : RecordWindow(
        {.rightsKey = QStringLiteral("Ledger"),
         .duplicateText = QStringLiteral("Ledger with Same Alias Name Already Exists.Choose another one to Continue")},
        parent, Qt::Window)
    , tabMain(shell::Named(new QTabBar(this), "tabMain"))
    , txtLedgerID(shell::Named(new QLineEdit(this), "txtLedgerID"))
    , txtLedgerName(shell::Named(new QLineEdit(this), "txtLedgerName"))
    , txtAliasName(shell::Named(new QLineEdit(this), "txtAliasName"))
    , trvMain(shell::Named(new QTreeWidget(this), "trvMain"))
    , txtOpeningBalance(shell::Named(new QLineEdit(this), "txtOpeningBalance"))
    , txtDrCr(shell::Named(new QComboBox(this), "txtDrCr"))
    , cmdOpeningBalance(shell::NamedButton(this, "cmdOpeningBalance", QStringLiteral("...")))
    , txtAddress(shell::Named(new QPlainTextEdit(this), "txtAddress"))
    , txtCrDays(shell::Named(new QLineEdit(this), "txtCrDays"))
    , txtPhone(shell::Named(new QLineEdit(this), "txtPhone"))
    , txtMobileNo(shell::Named(new QLineEdit(this), "txtMobileNo"))
    , txtFax(shell::Named(new QLineEdit(this), "txtFax"))
    , txtEmailAddress(shell::Named(new QLineEdit(this), "txtEmailAddress"))
    , txtCreditlimit(shell::Named(new QLineEdit(this), "txtCreditlimit"))
    , txtDiscountonRate(shell::Named(new QLineEdit(this), "txtDiscountonRate"))
    , cboCuurency(shell::Named(new QComboBox(this), "cboCuurency"))
    , cboArea(shell::Named(new QLineEdit(this), "cboArea"))
    , trvArea(shell::Named(new QTreeWidget(this), "trvArea"))
    , txtNotes(shell::Named(new QPlainTextEdit(this), "txtNotes"))
    , chkDeactivate(shell::Named(new QCheckBox(QStringLiteral("Deactivate"), this), "chkDeactivate"))
    , chkBank(shell::Named(new QCheckBox(QStringLiteral("Act as Bank ledger(Card Sales)"), this), "chkBank"))
    , chkEnableBillWise(
          shell::Named(new QCheckBox(QStringLiteral("Enable BillWise Settlement"), this), "chkEnableBillWise"))
    , lblTDSPer(shell::Named(new QLabel(QStringLiteral("TDS % : "), this), "lblTDSPer"))
    , txtTDS(shell::Named(new QLineEdit(this), "txtTDS"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("&Save [F5]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
    , fraSplit(shell::NamedButton(this, "fraSplit", QStringLiteral(">>")))
    , imgIcon(shell::NamedButton(this, "imgIcon", QString()))
{
    setObjectName(QString::fromLatin1(shell::WindowLedger));
    // connectFields() has to follow the three build methods, because it connects widgets that they
    // create. The group tree is not filled here; prepareView() does that once the view is known.
    buildControls();
    buildPicturePanel();
    buildSplit();
    connectFields();
    shell::StyleForm(this);
    imgIcon->setVisible(shell::globalSettings().ImagesForMasters);
    RunUserAction([this] { fillLists(); }, ui::MsgCritical);
    setSaveButton(cmdSave);
}

void frmLedger::buildControls()
{
    setWindowTitle(QStringLiteral("Ledger"));
    // The position of a tab is used as the view number: a click passes its index to setViewType(),
    // and fillGroupTree() selects the tab numbered m_view. The order here must match the view
    // constants.
    tabMain->addTab(QStringLiteral("Ledger"));
    tabMain->addTab(QStringLiteral("Supplier"));
    tabMain->addTab(QStringLiteral("Customer"));
    txtLedgerID->setReadOnly(true);
    txtLedgerID->setFocusPolicy(Qt::NoFocus);
    typeInUpperCase(txtLedgerName);
    typeInUpperCase(txtAliasName);
    trvMain->setHeaderHidden(true);
    txtDrCr->addItems({QStringLiteral("DR"), QStringLiteral("CR")});
    // No side is chosen at first; validate() refuses an amount other than zero while that is so.
    txtDrCr->setCurrentIndex(-1);
    // Digits and one point: an opening is never negative, its side says which way it goes.
    const auto *amounts = new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"(\d*\.?\d*)")), this);
    // The pattern also lets through an empty box and a lone point, and amountIn() reads both as 0.
    txtOpeningBalance->setValidator(amounts);
    txtCreditlimit->setValidator(amounts);
    txtTDS->setValidator(amounts);
    shell::InstallNumericFilter(txtCrDays, true);
    shell::InstallNumericFilter(txtDiscountonRate, true);
    shell::SetMultiLineLimit(txtAddress, 4);
    shell::SetMultiLineLimit(txtNotes, 5);
    trvArea->setHeaderHidden(true);
    trvArea->hide();

    auto *left = new QFormLayout;
    left->addRow(QStringLiteral("Ledger ID:"), txtLedgerID);
    shell::AddFormRow(left, QStringLiteral("&Name: "), txtLedgerName);
    shell::AddFormRow(left, QStringLiteral("&Alias Name:"), txtAliasName);
    shell::AddFormRow(left, QStringLiteral("A/C &Group:"), trvMain);
    auto *opening = new QHBoxLayout;
    opening->addWidget(txtOpeningBalance);
    opening->addWidget(txtDrCr);
    opening->addWidget(cmdOpeningBalance);
    auto *openingRow = new QWidget(this);
    openingRow->setLayout(opening);
    shell::AddFormRow(left, QStringLiteral("&Op Balance:"), openingRow);

    auto *right = new QFormLayout;
    shell::AddFormRow(right, QStringLiteral("Add&ress:"), txtAddress);
    shell::AddFormRow(right, QStringLiteral("Credit &days:"), txtCrDays);
    shell::AddFormRow(right, QStringLiteral("&Phone:"), txtPhone);
    shell::AddFormRow(right, QStringLiteral("&Mobile Number:"), txtMobileNo);
    // Despite its name, txtFax holds the tax registration numbers; describeLedger() writes them
    // out as TaxNo.
    shell::AddFormRow(right, QStringLiteral("&Tax Reg Nos:"), txtFax);
    shell::AddFormRow(right, QStringLiteral("&Email Address:"), txtEmailAddress);
    shell::AddFormRow(right, QStringLiteral("Credit &Limit:"), txtCreditlimit);
    shell::AddFormRow(right, QStringLiteral("Discount%on Bill:"), txtDiscountonRate);
    shell::AddFormRow(right, QStringLiteral("Currency:"), cboCuurency);
    lblArea = shell::AddFormRow(right, QStringLiteral("&Area:"), cboArea);
    lblArea->setObjectName(QStringLiteral("lblArea"));
    right->addRow(trvArea);
    shell::AddFormRow(right, QStringLiteral("Notes:"), txtNotes);
    right->addRow(chkDeactivate);
    right->addRow(chkBank);
    right->addRow(chkEnableBillWise);
    right->addRow(lblTDSPer, txtTDS);
    auto *wide = new QWidget(this);
    // ToggleLayout() finds this widget by its object name. If the two names part, the toggle still
    // flips m_wide but shows and hides nothing.
    wide->setObjectName(QStringLiteral("fraWide"));
    wide->setLayout(right);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(wide);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(imgIcon);
    buttons->addWidget(fraSplit);
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabMain);
    layout->addLayout(columns);
    layout->addLayout(buttons);
}

void frmLedger::buildPicturePanel()
{
    picImageBox = shell::Named(new QWidget(this), "picImageBox");
    imgPicture = shell::Named(new QLabel(picImageBox), "imgPicture");
    cmdAddImage = shell::NamedButton(picImageBox, "cmdAddImage", QStringLiteral("Add Image"));
    cmdDeleteImage = shell::NamedButton(picImageBox, "cmdDeleteImage", QStringLiteral("Delete Image"));
    cmdCloseImage = shell::NamedButton(picImageBox, "cmdCloseImage", QStringLiteral("Close"));
    auto *layout = new QVBoxLayout(picImageBox);
    layout->addWidget(imgPicture);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdAddImage);
    buttons->addWidget(cmdDeleteImage);
    buttons->addWidget(cmdCloseImage);
    layout->addLayout(buttons);
    // The panel belongs to no layout and lies over the other fields, so it needs a painted
    // background to cover them.
    picImageBox->setAutoFillBackground(true);
    picImageBox->hide();
}

void frmLedger::buildSplit()
{
    fraOpBalance = shell::Named(new QGroupBox(QStringLiteral("Bill / Cost Centre / Staff  wise Breakup"), this),
                                "fraOpBalance");
    msgDetails = shell::Named(new ui::FlexGrid(fraOpBalance), "msgDetails");
    txtNetOpAmt = shell::Named(new QLabel(fraOpBalance), "txtNetOpAmt");
    cmdExitOpening = shell::NamedButton(fraOpBalance, "cmdExitOpening", QStringLiteral("E&xit"));
    // The three editors are children of the grid's viewport, so they share its coordinates and can
    // lie right over a cell.
    txtFloat = shell::Named(new QLineEdit(msgDetails->viewport()), "txtFloat");
    cboCostCentre = shell::Named(new QComboBox(msgDetails->viewport()), "cboCostCentre");
    cboSalesStaff = shell::Named(new QComboBox(msgDetails->viewport()), "cboSalesStaff");
    cboCostCentre->setEditable(true);
    cboSalesStaff->setEditable(true);
    txtFloat->hide();
    cboCostCentre->hide();
    cboSalesStaff->hide();

    auto *layout = new QVBoxLayout(fraOpBalance);
    layout->addWidget(msgDetails);
    auto *net = new QHBoxLayout;
    net->addWidget(new QLabel(QStringLiteral("Net Opening Balance:"), fraOpBalance));
    net->addWidget(txtNetOpAmt);
    net->addStretch();
    net->addWidget(cmdExitOpening);
    layout->addLayout(net);
    fraOpBalance->setAutoFillBackground(true);
    fraOpBalance->hide();

    // Comes after the grid, txtFloat and the net label are made, because resetSplit() writes to
    // all three.
    resetSplit();
    // One editor for each column from the left, with nullptr for a column the user cannot edit.
    // txtFloat serves four of them, reference, date, debit and credit, which is why
    // floatTextChanged() has to ask which column is current.
    m_splitEditing = new ui::FormHelper(
        msgDetails, {nullptr, txtFloat, cboCostCentre, cboSalesStaff, txtFloat, txtFloat, txtFloat, nullptr}, this);
    m_splitEditing->setAddRowAtEnd(true);
    // A removed line changes both the numbering and the total, and no text edit would report it.
    connect(m_splitEditing, &ui::FormHelper::lineRemoved, this, [this] { SumOpeningSplit(); });
}

void frmLedger::connectFields()
{
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(fraSplit, &QPushButton::clicked, this, [this] { ToggleLayout(); });
    connect(cmdOpeningBalance, &QPushButton::clicked, this, [this] { ShowOpeningSplit(); });
    connect(cmdExitOpening, &QPushButton::clicked, this, [this] {
        hideSplit();
        // The focus goes to Save only when it can take it.
        if (cmdSave->isEnabled() && cmdSave->isVisible())
            cmdSave->setFocus();
    });
    connect(imgIcon, &QPushButton::clicked, this, [this] {
        if (!shell::globalSettings().ImagesForMasters)
            return;
        picImageBox->move(3, 1);
        picImageBox->adjustSize();
        picImageBox->show();
        picImageBox->raise();
        // The picture panel was just raised over the window; this keeps Save above it and within
        // reach.
        cmdSave->raise();
    });
    connect(cmdAddImage, &QPushButton::clicked, this, [this] { addImage(); });
    connect(cmdDeleteImage, &QPushButton::clicked, this, [this] { imgPicture->clear(); });
    connect(cmdCloseImage, &QPushButton::clicked, picImageBox, &QWidget::hide);
    // tabBarClicked comes only from the user's click, so the setCurrentIndex() in fillGroupTree()
    // does not lead back here. A click beside the tabs reports index -1.
    connect(tabMain, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index < 0)
            return;
        setViewType(index);
        RunUserAction([this] { fillGroupTree(); }, ui::MsgCritical);
        trvMain->expandAll();
    });
    connect(trvMain, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { groupNodeClicked(node); });
    connect(trvArea, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { applyAreaNode(node); });
    // textEdited and activated leave out changes made by the program. The totals written by
    // SumOpeningSplit() and the values set by loadEntry() therefore do not count as typed.
    connect(txtOpeningBalance, &QLineEdit::textEdited, this, [this] { m_openingTyped = true; });
    connect(txtDrCr, &QComboBox::activated, this, [this] { m_openingTyped = true; });
    connect(txtFloat, &QLineEdit::textEdited, this, [this](const QString &text) { floatTextChanged(text); });
    connect(cboCostCentre, &QComboBox::activated, this, [this](int index) { costCentreChosen(index); });
    connect(cboSalesStaff, &QComboBox::activated, this, [this](int index) { staffChosen(index); });
    // The casts give the braced list a single element type, since the pointers are of different
    // classes.
    for (QWidget *watched :
         {static_cast<QWidget *>(txtAliasName), static_cast<QWidget *>(cboArea), static_cast<QWidget *>(trvArea),
          static_cast<QWidget *>(trvMain), static_cast<QWidget *>(txtOpeningBalance)})
        watched->installEventFilter(this);
}

// ---- Views ------------------------------------------------------------------------------------

QString frmLedger::viewKey() const
{
    // The rights key doubles as the window title and as the kind of list that F2 opens, so all
    // three follow the view.
    return options().rightsKey;
}

void frmLedger::setViewType(int view)
{
    // Any value other than the supplier or customer view falls back to the general ledger view.
    switch (view) {
    case SupplierView:
        m_view = SupplierView;
        setRightsKey(QStringLiteral("Supplier"));
        break;
    case CustomerView:
        m_view = CustomerView;
        setRightsKey(QStringLiteral("Customer"));
        break;
    default:
        m_view = GeneralView;
        setRightsKey(QStringLiteral("Ledger"));
        break;
    }
}

bool frmLedger::LoadWindow(qint64 LedgerID, bool blnEditMode, int IntViewType)
{
    // The view has to be set before the base class starts, because the steps it runs fill the tree
    // and the fields according to m_view.
    setViewType(IntViewType);
    return RecordWindow::LoadWindow(LedgerID, blnEditMode);
}

void frmLedger::fillLists()
{
    db::Connection &company = shell::CompanyConnection();
    shell::FillControl(cboCuurency, company, &Currencies::CurrencyList);
    shell::FillControl(cboCostCentre, company, [](db::Connection &open) { return CostCentres::CostCentreList(open); });
    shell::FillControl(cboSalesStaff, company, [](db::Connection &open) { return Employees::StaffList(open); });
    shell::mdlCategory::FillCategoryTree(*trvArea, company, QStringLiteral("tblArea"), QStringLiteral("AreaID"),
                                         QStringLiteral("Area"), QStringLiteral("HID"), QStringLiteral("Area"),
                                         RootColor, RootKey, QString(), nullptr, true);
}

// Fills the tree with all groups, or with the supplier or customer branch alone. In the branch
// views the root carries a real key: ",11,3,0," makes the root itself stand for group 11, so it
// may be chosen. The general root has the key ",0," and only serves as a heading.
void frmLedger::fillGroupTree()
{
    QString rootText = QStringLiteral("ACCOUNT GROUP");
    QString rootKey = RootKey;
    db::Where filter;
    if (m_view == SupplierView) {
        rootText = QStringLiteral("Supplier");
        rootKey = SuppliersNodeKey;
        filter.contains(QStringLiteral("HID"), QStringLiteral(",11,3,"));
    } else if (m_view == CustomerView) {
        rootText = QStringLiteral("Customer");
        rootKey = CustomersNodeKey;
        filter.contains(QStringLiteral("HID"), QStringLiteral(",10,2,"));
    }
    shell::mdlCategory::FillCategoryTree(*trvMain, shell::CompanyConnection(), QStringLiteral("tblAccountGroup"),
                                         QStringLiteral("AccountGroupID"), QStringLiteral("AccountGroup"),
                                         QStringLiteral("HID"), rootText, RootColor, rootKey, QString(), nullptr, true,
                                         filter);
    tabMain->setCurrentIndex(m_view);
}

void frmLedger::prepareView()
{
    const shell::GlobalSettings &settings = shell::globalSettings();
    fillGroupTree();
    // With bill-wise settlement or cost centres in use, the box and its side are locked and filled
    // from the split lines alone, so the total cannot drift from its parts.
    const bool openingFromSplitOnly = settings.BillWiseEnabled || settings.CostCentreEnabled;
    txtOpeningBalance->setEnabled(!openingFromSplitOnly);
    txtDrCr->setEnabled(!openingFromSplitOnly);
    lblArea->setVisible(settings.AreaEnabled);
    cboArea->setVisible(settings.AreaEnabled);
    setWindowTitle(viewKey());
    const bool general = m_view == GeneralView;
    chkBank->setVisible(general);
    chkEnableBillWise->setVisible(m_view == SupplierView || (m_view == CustomerView && settings.BillWiseEnabled));
    // loadEntry() sets the tick from the stored ledger after this has run; in the opposite order a
    // supplier's tick would be lost.
    if (m_view != CustomerView)
        chkEnableBillWise->setChecked(false);
    lblTDSPer->setVisible(!general && settings.TdsEnabled);
    txtTDS->setVisible(!general && settings.TdsEnabled);
    fraSplit->setVisible(!general);
    if (general) {
        // ToggleLayout() flips the flag before it uses it, so the opposite of the wanted state is
        // set first. True ends as the narrow layout for the general view, false further down as
        // the wide one for suppliers and customers.
        m_wide = true;
        ToggleLayout();
        if (QTreeWidgetItem *root = trvMain->topLevelItem(0))
            root->setExpanded(true);
    } else {
        m_wide = false;
        ToggleLayout();
    }
    if (m_view == CustomerView)
        txtDrCr->setCurrentIndex(-1);
}

void frmLedger::ToggleLayout()
{
    m_wide = !m_wide;
    if (QWidget *wide = findChild<QWidget *>(QStringLiteral("fraWide")))
        wide->setVisible(m_wide);
}

// ---- New entry and loading --------------------------------------------------------------------

void frmLedger::clearEntry()
{
    // This runs before Clear(), because it blanks the side in the customer view and Clear() then
    // puts DR back.
    prepareView();
    // A ledger with a fixed name may have been loaded before and have locked both boxes.
    txtLedgerName->setEnabled(true);
    txtAliasName->setEnabled(true);
    Clear();
    cmdSave->setEnabled(true);
    FillLedgerID();
    m_oldData.clear();
    if (txtLedgerName->isVisible() && txtLedgerName->isEnabled())
        txtLedgerName->setFocus();
}

void frmLedger::Clear()
{
    m_picture.clear();
    imgPicture->clear();
    // The cell editor is closed before resetSplit() empties the grid beneath it.
    hideSplit();
    resetSplit();
    for (QLineEdit *box : {txtLedgerName, txtAliasName, txtPhone, txtFax, txtCrDays, txtMobileNo, txtEmailAddress,
                           txtCreditlimit, cboArea})
        box->clear();
    txtNotes->clear();
    txtAddress->clear();
    txtOpeningBalance->setText(QStringLiteral("0.00"));
    txtDiscountonRate->setText(QStringLiteral("0"));
    // A customer starts on the debit side, a supplier on the credit side, and a general ledger
    // with no side chosen.
    txtDrCr->setCurrentIndex(m_view == CustomerView ? 0 : m_view == SupplierView ? 1 : -1);
    m_openingTyped = false;
}

void frmLedger::FillLedgerID()
{
    // The number is only a proposal for display. saveEntry() passes 0 for a new ledger and takes
    // the real id from SaveLedger().
    RunUserAction(
        [this] { txtLedgerID->setText(QString::number(Ledgers::ProposedLedgerId(shell::CompanyConnection()))); },
        ui::MsgInformation);
}

bool frmLedger::loadEntry(qint64 refID)
{
    // The tree has to hold the groups of this view before the stored group is looked up in it
    // below.
    prepareView();
    db::Connection &company = shell::CompanyConnection();
    const std::optional<Ledgers::LedgerRecord> ledger = Ledgers::ReadLedger(company, refID);
    // Leaves before Clear(), so the boxes keep their contents and the old text describes just
    // those.
    if (!ledger) {
        m_oldData = describeLedger();
        return false;
    }
    Clear();
    txtLedgerID->setText(QString::number(ledger->id));
    const bool fixed = Ledgers::HasFixedName(ledger->id);
    // A ledger with a fixed name keeps both name and alias locked; the other fields can still be
    // edited.
    txtLedgerName->setEnabled(!fixed);
    txtAliasName->setEnabled(!fixed);
    txtLedgerName->setText(ledger->name);
    txtAliasName->setText(ledger->alias);
    chkBank->setChecked(ledger->bank);
    chkEnableBillWise->setChecked(ledger->billWise);
    // Once the ledger has postings other than its openings, the tick shows the setting but cannot
    // be changed.
    chkEnableBillWise->setEnabled(!Ledgers::HasPostingsBeyondOpenings(company, ledger->id));

    // The ledger stores the id of its group while the tree is searched by text, so the name is
    // fetched first. A group outside the branch of this view is not found, and no node is
    // selected.
    const QString group = shell::LookupValue(company, QStringLiteral("tblAccountGroup"),
                                             db::Field::of(QStringLiteral("AccountGroup")),
                                             db::Where().eq(QStringLiteral("AccountGroupID"), ledger->accountGroupId))
                              .toString();
    trvMain->setCurrentItem(group.isEmpty() ? nullptr : findNode(trvMain, group));
    showTdsFor(trvMain->currentItem());
    if (ledger->areaId != 0) {
        cboArea->setText(shell::LookupValue(company, QStringLiteral("tblArea"), db::Field::of(QStringLiteral("Area")),
                                            db::Where().eq(QStringLiteral("AreaID"), ledger->areaId))
                             .toString());
        m_areaId = ledger->areaId;
        trvArea->setCurrentItem(findNode(trvArea, cboArea->text()));
    }
    if (trvMain->currentItem())
        trvMain->scrollToItem(trvMain->currentItem());

    // findText() gives -1 for a type that is neither DR nor CR, which leaves no side chosen.
    txtDrCr->setCurrentIndex(txtDrCr->findText(ledger->type.toUpper()));
    txtOpeningBalance->setText(amountText(ledger->opBalance));
    // Ends in SumOpeningSplit(), which replaces the amount set just above with the net of the
    // stored lines. The side changes with it unless the net is zero.
    loadSplit(ledger->id);

    txtAddress->setPlainText(ledger->address);
    txtTDS->setText(QString::number(ledger->tdsPer));
    txtCrDays->setText(QString::number(ledger->creditDays));
    txtPhone->setText(ledger->phone);
    txtFax->setText(ledger->fax);
    txtEmailAddress->setText(ledger->email);
    txtCreditlimit->setText(QString::number(ledger->targetAmt));
    txtMobileNo->setText(ledger->mobileNo);
    txtNotes->setPlainText(ledger->notes);
    // The box is the reverse of the stored flag: ticked means not active. saveEntry() turns it
    // round again.
    chkDeactivate->setChecked(!ledger->active);
    txtDiscountonRate->setText(QString::number(ledger->discPer));

    if (shell::globalSettings().ImagesForMasters) {
        // The stored picture is shown straight from its bytes: no file on disk is shared
        // between windows or workstations.
        RunUserAction([&] {
            m_picture = Ledgers::ReadLedgerPicture(company, ledger->id);
            showPicture(m_picture);
        });
    }
    shell::SelectByItemData(cboCuurency, ledger->currencyId);
    // Taken last, because describeLedger() reads the widgets and would otherwise describe a
    // half-filled form.
    m_oldData = describeLedger();
    m_openingTyped = false;
    return true;
}

QString frmLedger::describeLedger() const
{
    // Reads what is on screen, so the same method yields the old text after loading and the new
    // one after saving.
    const QTreeWidgetItem *group = trvMain->currentItem();
    return QStringLiteral("Ledger: ") + txtLedgerName->text() + QStringLiteral(" AliasName: ") + txtAliasName->text()
        + QStringLiteral(" AccGroup: ") + (group ? group->text(0) : QString()) + QStringLiteral(" TaxNo: ")
        + txtFax->text() + QStringLiteral(" Area: ") + cboArea->text();
}

// ---- The opening split --------------------------------------------------------------------------

void frmLedger::resetSplit()
{
    msgDetails->setFormatString(SplitFormat);
    // Two rows are the heading and one empty line to type in.
    msgDetails->setRows(2);
    msgDetails->clear();
    msgDetails->setFormatString(SplitFormat);
    // The staff and cost centre ids stay in the grid at zero width. The lines are posted by id,
    // while the user sees only the names.
    msgDetails->setColWidth(ColStaffId, 0);
    msgDetails->setColWidth(ColCcId, 0);
    const shell::GlobalSettings &settings = shell::globalSettings();
    // The column of a feature that is switched off is hidden in the same way, and
    // ShowOpeningSplit() looks at the width to find where editing can begin.
    if (!settings.CostCentreEnabled)
        msgDetails->setColWidth(ColCostCentre, 0);
    if (!settings.BillWiseEnabled)
        msgDetails->setColWidth(ColRefNo, 0);
    txtFloat->clear();
    txtNetOpAmt->setText(amountText(0));
}

void frmLedger::hideSplit()
{
    if (m_splitEditing)
        m_splitEditing->closeEditor();
    fraOpBalance->hide();
}

void frmLedger::loadSplit(qint64 ledgerId)
{
    resetSplit();
    const QList<OpeningLine> lines = OpeningSplit::ReadOpeningLines(shell::CompanyConnection(), ledgerId);
    for (const OpeningLine &line : lines) {
        // Each line goes into the last row, and a new empty one is added after it. Three stored
        // lines leave five rows: the heading, the three lines and an empty one for the next entry.
        const int row = msgDetails->rows() - 1;
        msgDetails->setTextMatrix(row, ColRefNo, line.refNo);
        msgDetails->setTextMatrix(row, ColCostCentre, line.ccName);
        msgDetails->setTextMatrix(row, ColStaff, line.staffName);
        msgDetails->setTextMatrix(row, ColDate, shell::DateText(line.date));
        msgDetails->setTextMatrix(row, ColDebit, QString::number(line.debit));
        msgDetails->setTextMatrix(row, ColCredit, QString::number(line.credit));
        msgDetails->setTextMatrix(row, ColStaffId, QString::number(line.staffId));
        msgDetails->setTextMatrix(row, ColCcId, QString::number(line.ccid));
        msgDetails->setRows(msgDetails->rows() + 1);
    }
    if (!lines.isEmpty())
        txtFloat->setText(lines.first().refNo);
    // Sums the cells just written, so the opening box agrees with the grid from the start.
    SumOpeningSplit();
}

void frmLedger::ShowOpeningSplit()
{
    RunUserAction([this] {
        fraOpBalance->move(3, 1);
        // Half the window's height and nearly all its width, but at least 560 by 240. A window of
        // 900 by 700 gives 894 by 350; one of 500 by 400 gives 560 by 240.
        fraOpBalance->resize(qMax(width() - 6, 560), qMax(height() / 2, 240));
        fraOpBalance->show();
        fraOpBalance->raise();
        // The split now covers the window, and Save has to stay within reach: with bill-wise
        // settlement the user saves while the split is open.
        cmdSave->raise();
        cmdSave->show();
        if (!m_wide)
            ToggleLayout();
        msgDetails->setRow(1);
        // Editing starts in the first line, at the reference, or at the cost centre when the
        // reference column is hidden. The cell is set before openEditor(), which works on the
        // current one.
        msgDetails->setCol(msgDetails->colWidth(ColRefNo) > 1 ? ColRefNo : ColCostCentre);
        m_splitEditing->openEditor();
        shell::FitGridColumns(*msgDetails);
    });
}

// Returns a line for each row below the heading, including the empty one at the end. Entry i of
// the list is thus grid row i + 1, which CheckDupIngrid() relies on; rows must not be skipped
// here. linesToPost() does the sifting.
QList<OpeningLine> frmLedger::splitLines() const
{
    QList<OpeningLine> lines;
    for (int row = 1; row < msgDetails->rows(); ++row) {
        OpeningLine line;
        line.refNo = msgDetails->textMatrix(row, ColRefNo).trimmed();
        line.ccName = msgDetails->textMatrix(row, ColCostCentre);
        line.staffName = msgDetails->textMatrix(row, ColStaff);
        line.date = shell::ParseSearchDate(msgDetails->textMatrix(row, ColDate).trimmed());
        line.debit = amountIn(msgDetails->textMatrix(row, ColDebit));
        line.credit = amountIn(msgDetails->textMatrix(row, ColCredit));
        line.staffId = msgDetails->textMatrix(row, ColStaffId).toLongLong();
        line.ccid = msgDetails->textMatrix(row, ColCcId).toLongLong();
        lines.append(line);
    }
    return lines;
}

// Renumbers the lines and carries their net into the opening box. Debits of 500 and credits of 200
// give 300 DR; debits of 100 and credits of 250 give 150 CR. A net of zero leaves the side as it
// was.
void frmLedger::SumOpeningSplit()
{
    RunUserAction([this] {
        double debit = 0;
        double credit = 0;
        for (int row = 1; row < msgDetails->rows(); ++row) {
            msgDetails->setTextMatrix(row, ColNo, QString::number(row));
            debit += amountIn(msgDetails->textMatrix(row, ColDebit));
            credit += amountIn(msgDetails->textMatrix(row, ColCredit));
        }
        // Rounded before the side is chosen, so a tiny remainder from adding binary fractions does
        // not count as a debit or credit.
        const double net = shell::roundAmount(debit - credit, amountDecimals());
        if (shell::compareAmount(net, 0) > 0)
            txtDrCr->setCurrentIndex(0);
        else if (shell::compareAmount(net, 0) < 0)
            txtDrCr->setCurrentIndex(1);
        txtNetOpAmt->setText(amountText(std::abs(net)));
        txtOpeningBalance->setText(amountText(std::abs(net)));
        // The box shows the total of the grid again, so anything typed there earlier no longer
        // counts.
        m_openingTyped = false;
    });
}

bool frmLedger::CheckDupIngrid()
{
    // True means that no reference occurs twice; a negative index is the sign for that.
    const int duplicate = OpeningSplit::FirstDuplicateReference(splitLines());
    if (duplicate < 0)
        return true;
    ui::MsgBox(QStringLiteral("You addedd a Billno / RefNo more than once. Please remove the duplicate entry by "
                              "pressing Alt+Del"),
               ui::MsgExclamation);
    // The index counts lines from 0, while row 0 of the grid is the heading: duplicate 2 is row 3.
    msgDetails->setRow(duplicate + 1);
    msgDetails->setCol(ColRefNo);
    m_splitEditing->openEditor();
    return false;
}

void frmLedger::floatTextChanged(const QString &text)
{
    const int row = msgDetails->row();
    const int col = msgDetails->col();
    if (row < 1)
        return;
    // The editor's text is copied into the cell at every keystroke, because the sum reads the
    // cells and not the editor. References and dates do not affect the sum and are not copied
    // here.
    if (col == ColDebit || col == ColCredit) {
        msgDetails->setTextMatrix(row, col, text);
        // A line carries either a debit or a credit. Typing 5 as debit in a line with a credit of
        // 200 sets the credit to 0, while typing 0 leaves the other side alone.
        if (!shell::isZeroAmount(amountIn(text)))
            msgDetails->setTextMatrix(row, col == ColDebit ? ColCredit : ColDebit, QStringLiteral("0"));
    }
    SumOpeningSplit();
}

void frmLedger::costCentreChosen(int index)
{
    const int row = msgDetails->row();
    if (row < 1 || index < 0)
        return;
    // Id and name are written together, so the hidden column agrees with the text the user sees.
    msgDetails->setTextMatrix(row, ColCcId, cboCostCentre->itemData(index).toString());
    msgDetails->setTextMatrix(row, ColCostCentre, cboCostCentre->itemText(index));
}

void frmLedger::staffChosen(int index)
{
    const int row = msgDetails->row();
    if (row < 1 || index < 0)
        return;
    // Works as for the cost centre: the hidden staff id follows the chosen name.
    msgDetails->setTextMatrix(row, ColStaffId, cboSalesStaff->itemData(index).toString());
    msgDetails->setTextMatrix(row, ColStaff, cboSalesStaff->itemText(index));
}

// ---- Groups, areas, pictures ----------------------------------------------------------------------

void frmLedger::showTdsFor(QTreeWidgetItem *node)
{
    const QString key = node ? shell::mdlCategory::CategoryNodeKey(node) : QString();
    // The commas on both sides make the test match whole ids: ",11,3,0," contains ",3,", but
    // ",11,13,0," does not. With no node the key is empty and the field is hidden.
    const bool taxedGroup = key.contains(QLatin1String(",3,")) || key.contains(QLatin1String(",15,"));
    const bool show = taxedGroup && shell::globalSettings().TdsEnabled;
    lblTDSPer->setVisible(show);
    txtTDS->setVisible(show);
}

void frmLedger::groupNodeClicked(QTreeWidgetItem *node)
{
    // In the general view the chosen group decides whether the TDS field is shown. In the supplier
    // and customer views the setting alone does.
    if (tabMain->currentIndex() == GeneralView)
        showTdsFor(node);
    else {
        lblTDSPer->setVisible(shell::globalSettings().TdsEnabled);
        txtTDS->setVisible(shell::globalSettings().TdsEnabled);
    }
}

void frmLedger::applyAreaNode(QTreeWidgetItem *node)
{
    // The root is only the heading of the area tree and names no area, so choosing it changes
    // nothing.
    if (!node || !node->parent())
        return;
    cboArea->setText(node->text(0));
    m_areaId = groupIdOfKey(shell::mdlCategory::CategoryNodeKey(node));
}

qint64 frmLedger::selectedGroupId() const
{
    const QTreeWidgetItem *node = trvMain->currentItem();
    if (!node)
        return 0;
    qint64 id = groupIdOfKey(shell::mdlCategory::CategoryNodeKey(node));
    // A key without an id falls back to a search of the groups by the node's text. If that finds
    // nothing either the result is 0, and validate() refuses the save.
    if (id == 0) {
        id = shell::LookupValue(shell::CompanyConnection(), QStringLiteral("tblAccountGroup"),
                                db::Field::of(QStringLiteral("AccountGroupID")),
                                db::Where().eq(QStringLiteral("AccountGroup"), node->text(0)))
                 .toLongLong();
    }
    return id;
}

void frmLedger::showPicture(const QByteArray &bytes)
{
    // With no bytes, or bytes that are not a picture, the pixmap stays null, and both the label
    // and the icon are emptied.
    QPixmap picture;
    if (!bytes.isEmpty())
        picture.loadFromData(bytes);
    imgPicture->setPixmap(picture);
    imgIcon->setIcon(QIcon(picture));
}

void frmLedger::addImage()
{
    const std::optional<QString> file = ui::dialogs().openFileName(
        QStringLiteral("Product Image"), sys::programFolder() + QStringLiteral("/Graphics"),
        QStringLiteral("JPEG Files Format (*.jpg *.jpeg);;Bitmap Files (*.bmp);;Graphics Interchange Format (*.gif)"));
    // The file object is made even when the dialog was cancelled; the test below looks at the
    // choice first and then does not try to open it.
    QFile chosen(file.value_or(QString()));
    QPixmap picture;
    if (!file || !chosen.open(QIODevice::ReadOnly)) {
        imgPicture->clear();
        return;
    }
    const QByteArray bytes = chosen.readAll();
    // The format is recognised from the contents, not from the file extension.
    if (!picture.loadFromData(bytes)) {
        imgPicture->clear();
        return;
    }
    imgPicture->setPixmap(picture);
    if (picture.height() > LargestPicturePixels || picture.width() > LargestPicturePixels) {
        ui::MsgBox(QStringLiteral("Please choose an image with height and width less than 550 (Pixels) (or 5.75 "
                                  "inches). This image could not be saved . height ")
                       + QString::number(picture.height() * 15) + QStringLiteral(", Width ")
                       + QString::number(picture.width() * 15),
                   ui::MsgExclamation);
        return;
    }
    // saveEntry() stores m_picture, so it is replaced only after the size test. A picture that is
    // too large has been shown by then but is not taken over for saving.
    m_picture = bytes;
    imgIcon->setIcon(QIcon(picture));
}

void frmLedger::openAccountGroupWindow()
{
    shell::frmMDIMain *main = shell::MainWindow();
    const QString name = QString::fromLatin1(shell::WindowAccountGroup);
    if (!main || !shell::hasRecordWindow(name)) {
        ui::MsgBox(shell::NothingRegisteredText(name), ui::MsgInformation);
        return;
    }
    // The group window fills this tree with the branch of this view after its save and
    // closes; whatever way it closes, the tree is read again here.
    shell::OpenRecordWindow(
        *main,
        {.className = name, .make = shell::recordWindowFactory(name), .handBack = shell::HandBack(trvMain, m_view)});
    QWidget *opened = shell::SharedWindow(*main, name);
    if (!opened)
        return;
    // With this window as context, the connection ends if the ledger window goes first, so the
    // handler does not run on a destroyed object.
    connect(opened, &QObject::destroyed, this, [this] {
        // The choice is remembered by its text, because refilling the tree replaces the nodes and
        // a kept pointer would no longer be valid.
        const QString chosen = trvMain->currentItem() ? trvMain->currentItem()->text(0) : QString();
        RunUserAction([this] { fillGroupTree(); });
        trvMain->setCurrentItem(chosen.isEmpty() ? nullptr : findNode(trvMain, chosen));
    });
}

void frmLedger::openAreaWindow()
{
    shell::frmMDIMain *main = shell::MainWindow();
    const QString name = QString::fromLatin1(shell::WindowArea);
    if (!main || !shell::hasRecordWindow(name)) {
        ui::MsgBox(shell::NothingRegisteredText(name), ui::MsgInformation);
        return;
    }
    shell::OpenRecordWindow(
        *main, {.className = name, .make = shell::recordWindowFactory(name), .handBack = shell::HandBack(trvArea)});
    QWidget *opened = shell::SharedWindow(*main, name);
    if (!opened)
        return;
    // fillLists() reads the areas again and also the currency, cost centre and staff lists.
    connect(opened, &QObject::destroyed, this, [this] { RunUserAction([this] { fillLists(); }); });
}

// ---- Saving ---------------------------------------------------------------------------------------

bool frmLedger::maySave()
{
    // A bill-wise party's references are seen before they are saved.
    if (chkEnableBillWise->isChecked() && shell::globalSettings().BillWiseEnabled && !fraOpBalance->isVisible()) {
        // The first Save only opens the split and stops. With the split on screen the test above
        // no longer holds, so the next Save goes on.
        ShowOpeningSplit();
        return false;
    }
    return RecordWindow::maySave();
}

bool frmLedger::validate()
{
    // Runs the checks in order and stops at the first that fails, before anything is written. It
    // also completes values on the way: a missing ledger number, a missing area, and the lines
    // that saveEntry() will post.
    const shell::GlobalSettings &settings = shell::globalSettings();
    // A cell may still be in edit; its editor is closed before any amount is read.
    if (m_splitEditing)
        m_splitEditing->closeEditor();
    if (txtDrCr->currentIndex() < 0 && !shell::isZeroAmount(amountIn(txtOpeningBalance->text()))) {
        ui::MsgBox(QStringLiteral("Please  Select the opening balance type debit or credit."), ui::MsgExclamation);
        return false;
    }
    const QTreeWidgetItem *group = trvMain->currentItem();
    // Customers are kept out of the general view. The whole key is compared, so this test concerns
    // the customers' node itself and not the groups below it.
    if (m_view == GeneralView && group && shell::mdlCategory::CategoryNodeKey(group) == CustomersNodeKey) {
        ui::MsgBox(QStringLiteral("Please enter customer entry in customer master"), ui::MsgCritical);
        hideSplit();
        return false;
    }
    // afterSave() empties the number, so a ledger entered straight after another gets its proposal
    // here.
    if (txtLedgerID->text().isEmpty())
        FillLedgerID();
    for (QLineEdit *required : {txtLedgerName, txtAliasName}) {
        if (required->text().trimmed().isEmpty()) {
            ui::MsgBox(RequiredText, ui::MsgInformation);
            // The boxes of a ledger with a fixed name are disabled and cannot take the focus.
            if (required->isEnabled())
                required->setFocus();
            hideSplit();
            return false;
        }
    }
    // The size is rounded to two places first: 1,600,000 bytes are 1.53 megabytes and refused,
    // while 1,572,864 bytes are exactly 1.5 and pass.
    if (settings.ImagesForMasters && !m_picture.isEmpty()
        && shell::roundAmount(double(m_picture.size()) / 1024 / 1024, 2) > LargestPictureMegabytes) {
        ui::MsgBox(QStringLiteral("Picture File is large sized. Please select an image upto 1.5 MB  "),
                   ui::MsgInformation);
        return false;
    }
    // Area 1 stands in where none was chosen. The area node selected in the tree, if it is not the
    // root, still replaces it further down.
    if (m_areaId == 0)
        m_areaId = 1;
    // Only the general view refuses its root. The supplier and customer roots have a parentless
    // node too, but they stand for groups of their own.
    if (!group || (m_view == GeneralView && !group->parent())) {
        ui::MsgBox(NoGroupText, ui::MsgExclamation);
        hideSplit();
        return false;
    }
    if (settings.BillWiseEnabled && fraOpBalance->isVisible() && !CheckDupIngrid())
        return false;
    applyAreaNode(trvArea->currentItem());
    if (selectedGroupId() == 0) {
        ui::MsgBox(QStringLiteral("Select the accountGroup properly"), ui::MsgExclamation);
        return false;
    }

    // Kept in a member so that saveEntry() posts the very lines that were checked here, along with
    // the answers stored in them. Reading the grid again would lose those answers.
    m_linesToPost = linesToPost();
    if (OpeningSplit::FirstNegativeLine(m_linesToPost) >= 0) {
        ui::MsgBox(OpeningSplit::NegativeAmountText(), ui::MsgExclamation);
        return false;
    }
    // Asked now, so that nothing is written before the user's last answer.
    askSharedReferences(m_linesToPost, IsNewEntry() ? txtLedgerID->text().toLongLong() : RecordId());
    return true;
}

QList<OpeningLine> frmLedger::linesToPost() const
{
    QList<OpeningLine> lines;
    // Drops the empty row at the end of the grid, and any other line with neither an amount nor a
    // reference. A line with only a reference is kept, but it does not count as an amount below.
    for (const OpeningLine &line : splitLines()) {
        if (!shell::isZeroAmount(line.debit + line.credit) || !line.refNo.isEmpty())
            lines.append(line);
    }
    const bool anyAmount = std::any_of(lines.cbegin(), lines.cend(), [](const OpeningLine &line) {
        return !shell::isZeroAmount(line.debit) || !shell::isZeroAmount(line.credit);
    });
    // An opening typed into the box, with no lines to carry it or typed after them, is kept
    // in the books as one line: held only in the ledger row it would read back as nothing and
    // be lost at the next save.
    if (m_openingTyped || !anyAmount)
        return OpeningSplit::TypedOpening(amountIn(txtOpeningBalance->text()), txtDrCr->currentText(),
                                          shell::globalSettings().FinYearStart);
    return lines;
}

void frmLedger::askSharedReferences(QList<OpeningLine> &lines, qint64 ledgerId)
{
    if (!shell::globalSettings().BillWiseEnabled)
        return;
    db::Connection &company = shell::CompanyConnection();
    for (OpeningLine &line : lines) {
        // Without a reference or an amount there is nothing that could be shared, so the user is
        // not asked.
        if (line.refNo.trimmed().isEmpty() || shell::isZeroAmount(line.debit + line.credit))
            continue;
        // An empty question means that there is nothing to ask about this reference. A line
        // without a cost centre is looked up under cost centre 1.
        const QString question = mdlAccounts::SharedReferenceQuestion(
            company, line.refNo + QLatin1String(OpeningSplit::OpeningMark), line.ccid == 0 ? 1 : line.ccid, ledgerId);
        if (question.isEmpty())
            continue;
        const ui::MsgResult answer = ui::MsgBox(question, ui::MsgQuestion | ui::MsgYesNo);
        // The answer travels inside the line to PostOpeningLines(). Anything but Yes counts as
        // sharing the reference.
        line.answer = answer == ui::MsgResult::Yes ? mdlAccounts::SharedReferenceAnswer::AutoAssign
                                                   : mdlAccounts::SharedReferenceAnswer::Share;
    }
}

void frmLedger::saveEntry(db::Transaction &transaction)
{
    const shell::GlobalSettings &settings = shell::globalSettings();
    Ledgers::LedgerRecord ledger;
    // An id of 0 marks a new ledger; the number shown in the box is not used for it.
    ledger.id = IsNewEntry() ? 0 : RecordId();
    ledger.name = txtLedgerName->text().trimmed();
    ledger.alias = txtAliasName->text().trimmed();
    // The group name is fixed by the view for suppliers and customers, while the group id below is
    // that of the node chosen. In the general view the current node can be read directly, because
    // validate() refuses a save without one.
    ledger.groupName = m_view == SupplierView ? QString::fromLatin1(Ledgers::SupplierGroupName)
        : m_view == CustomerView              ? QString::fromLatin1(Ledgers::CustomerGroupName)
                                              : trvMain->currentItem()->text(0);
    ledger.accountGroupId = selectedGroupId();
    ledger.type = txtDrCr->currentText().trimmed().toUpper();
    ledger.opBalance = amountIn(txtOpeningBalance->text());
    ledger.address = txtAddress->toPlainText().trimmed();
    ledger.creditDays = txtCrDays->text().toInt();
    ledger.phone = txtPhone->text().trimmed();
    ledger.fax = txtFax->text().trimmed();
    ledger.email = txtEmailAddress->text();
    // The credit limit is stored in the field targetAmt, and loadEntry() reads it back from there.
    ledger.targetAmt = amountIn(txtCreditlimit->text());
    ledger.area = cboArea->text();
    ledger.areaId = m_areaId;
    ledger.active = !chkDeactivate->isChecked();
    ledger.notes = txtNotes->toPlainText();
    // With an empty currency list a placeholder entry with id 0 is added, so there is an entry to
    // read. If none is selected, the first is taken.
    if (cboCuurency->count() == 0)
        cboCuurency->addItem(QStringLiteral("<ADD ITEM>"), 0);
    if (cboCuurency->currentIndex() < 0)
        cboCuurency->setCurrentIndex(0);
    ledger.currencyId = cboCuurency->currentData().toLongLong();
    ledger.discPer = amountIn(txtDiscountonRate->text());
    ledger.bank = chkBank->isChecked();
    ledger.billWise = chkEnableBillWise->isChecked();
    ledger.mobileNo = txtMobileNo->text();
    ledger.tdsPer = amountIn(txtTDS->text());

    // The ledger is written first, because the opening lines and the picture need its id, which
    // for a new ledger exists only from here on.
    const qint64 id = Ledgers::SaveLedger(transaction, ledger, settings.WorkingDate);
    OpeningSplit::PostOpeningLines(transaction, id, m_linesToPost, {settings.BillWiseEnabled, ledger.creditDays});
    // Inside the transaction: a picture that cannot be stored fails the whole save, and a
    // save reported as failed has stored nothing.
    if (settings.ImagesForMasters && !m_picture.isEmpty())
        Ledgers::StoreLedgerPicture(transaction, id, ledger.alias, m_picture);

    m_savedName = ledger.name;
    // The alias is passed on as the record's name, in line with keyField(), which also points to
    // the alias.
    setSavedRecord({id, ledger.alias});
    m_savedData = describeLedger();
    const QString separator = QStringLiteral(">^");
    // Seven fields joined by ">^", with the credit limit in both the fifth and the seventh place.
    // Ledger 12 with alias RENT and name OFFICE RENT begins "12>^RENT>^OFFICE RENT>^". The order
    // is part of the format and must not be changed here alone.
    m_pickListEntry = QStringList{QString::number(id),
                                  ledger.alias,
                                  ledger.name,
                                  ledger.address + QLatin1Char(' ') + ledger.phone,
                                  txtCreditlimit->text(),
                                  ledger.fax,
                                  txtCreditlimit->text()}
                          .join(separator);
}

QWidget *frmLedger::keyField() const
{
    return txtAliasName;
}

void frmLedger::auditSave(db::Transaction &transaction, bool wasNew)
{
    // A ledger made for another window's lookup is told to that window instead.
    if (HandsBack())
        return;
    // Written through the connection of the save's transaction, so the log row stands or falls
    // with the ledger. It uses the name and texts that saveEntry() has just set.
    if (wasNew)
        shell::InsertUserLog(transaction.connection(), shell::UserLogNew,
                             QStringLiteral("Created Ledger ") + m_savedName);
    else
        shell::InsertUserLog(transaction.connection(), shell::UserLogUpdate,
                             QStringLiteral("Updated Ledger ") + m_savedName, m_oldData, m_savedData);
}

void frmLedger::afterSave(bool wasNew)
{
    // The pick list shows suppliers and customers as they are saved.
    RefreshPickListEntry(m_view, m_pickListEntry);
    // An edit, or a ledger made for another window, ends here. After a new ledger of its own the
    // window stays open for the next one.
    if (HandsBack() || !wasNew) {
        close();
        return;
    }
    startNewEntry();
    // The number is emptied so that validate() asks for a fresh proposal when the next ledger is
    // saved.
    txtLedgerID->clear();
}

// ---- Keys -----------------------------------------------------------------------------------------

void frmLedger::keyPressEvent(QKeyEvent *event)
{
    // F11 and F2 act only without modifiers and end here; other keys go to the base class and then
    // to the voucher-type shortcuts.
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F11: ShowOpeningSplit(); return;
        case Qt::Key_F2: shell::DisplayEditData(viewKey(), 0); return;
        default: break;
        }
    }
    RecordWindow::keyPressEvent(event);
    shell::VchTypeShortKey(event->key(), event->modifiers());
}

bool frmLedger::eventFilter(QObject *watched, QEvent *event)
{
    // Focus events are acted on but not swallowed, so they still reach the widget. The key
    // handling below returns true where it has done the whole job.
    if (event->type() == QEvent::FocusIn) {
        if (watched == txtAliasName && txtAliasName->text().trimmed().isEmpty()) {
            const QString name = txtLedgerName->text();
            // An empty alias is filled in when the user reaches it: normally with the name, or
            // with card scanning on with its first four letters and the ledger number. HARBOUR
            // with number 57 gives HARB57. An alias already present is left alone.
            txtAliasName->setText(shell::globalSettings().ScanCustomerCard ? name.left(4) + txtLedgerID->text() : name);
        } else if (watched == cboArea) {
            // The area box serves as a drop-down: reaching it opens the tree and passes the focus
            // on, and the tree hides again when it loses the focus.
            trvArea->expandAll();
            trvArea->show();
            trvArea->raise();
            trvArea->setFocus();
        }
    } else if (event->type() == QEvent::FocusOut && watched == trvArea) {
        trvArea->hide();
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F3 && key->modifiers() == Qt::NoModifier) {
            if (watched == trvMain)
                openAccountGroupWindow();
            else if (watched == trvArea)
                openAreaWindow();
            // F3 has opened the matching window by now, so the tree does not get the key as well.
            if (watched == trvMain || watched == trvArea)
                return true;
        }
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched == txtOpeningBalance && key->modifiers() == Qt::NoModifier) {
            // The address lies in the wide part of the window. While that is hidden, Enter goes
            // straight to Save.
            if (m_wide)
                txtAddress->setFocus();
            else
                cmdSave->setFocus();
            return true;
        }
        if (enter && watched == trvArea && key->modifiers() == Qt::ShiftModifier) {
            // Going back to the area box would open the tree again at once, so Shift+Enter goes to
            // a field further up.
            txtFax->setFocus();
            return true;
        }
        // Enter on a root opens the branch instead of leaving the tree, so the user can go on to
        // choose a group.
        if (enter && watched == trvMain && trvMain->currentItem() && !trvMain->currentItem()->parent()) {
            trvMain->currentItem()->setExpanded(true);
            return true;
        }
        // With a group chosen, Enter moves on to the opening balance, as in every field.
        if (watched == trvMain && shell::EnterAsTab(trvMain, *key))
            return true;
    }
    return RecordWindow::eventFilter(watched, event);
}

void registerLedgerWindow()
{
    // Every request discards the open ledger window and starts afresh.
    shell::registerRecordWindow(
        QString::fromLatin1(shell::WindowLedger), [] { return new frmLedger; }, shell::WindowInstance::UnloadFirst);
}

} // namespace tavrin::vouchertypes
