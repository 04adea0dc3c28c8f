/*
 * Edits one fee head: its name, group, collection period, amount, grace period, fine, sort order,
 * flags and cost centre. The constructor lays out the controls and fills the lists. After that the
 * window works through the steps it overrides from RecordWindow, which clear the boxes, load a
 * stored head, check the input and save it inside a transaction passed in. Loading and saving go
 * through FeeHeads records, and the ledger id, which has no control, is carried between them in a
 * member. The period and cost centre are locked once dues have been posted for the head.
 */
#include "frmFeeHead.h"

#include "FeeHeads.h"

#include "shell/AppContext.h"
#include "shell/ColumnLimits.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/Money.h"
#include "students/MasterWindowSize.h"
#include "vouchertypes/CompanyAmounts.h"
#include "vouchertypes/CostCentres.h"

#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tavrin::fees {

namespace {

const QString RightsKeyName = QStringLiteral("Fees Head");
// Paired with a column name in buildControls to limit what the name and group boxes accept.
const QString Table = QStringLiteral("tblFees");

// A box's number; 0 for text that is not one. Amounts are shown grouped, and read back whole.
double numberIn(const QLineEdit *box)
{
    bool ok = false;
    const double value = box->text().trimmed().remove(u',').toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

int wholeNumberIn(const QLineEdit *box)
{
    // lround rounds halves away from zero, so "2.5" gives 3 and "2.4" gives 2. Empty or unreadable
    // text gives 0 by way of numberIn.
    return int(std::lround(numberIn(box)));
}

QString amountText(double amount)
{
    // The mask is the company's own, so the text may hold group separators; numberIn strips commas
    // when the box is read back.
    return shell::formatWithMask(amount, vouchertypes::companyAmountMask());
}

// The field a refused check points at takes the focus only while the user can reach it.
void focusIfReachable(QWidget *field)
{
    // The period list, for one, is disabled while a head with posted dues is loaded.
    if (field->isEnabled() && field->isVisible())
        field->setFocus();
}

// Returns false every time, so that validate can show the message, move the focus and fail in a
// single return statement.
bool refuse(const QString &message, QWidget *field)
{
    ui::MsgBox(message, ui::MsgInformation);
    focusIfReachable(field);
    return false;
}

} // namespace

// The controls are created in the initialiser list, so buildControls and fillLists can rely on
// every pointer being set.
frmFeeHead::frmFeeHead(QWidget *parent)
    : RecordWindow({.rightsKey = RightsKeyName,
                    .duplicateText = QStringLiteral("Fees name already exists Please enter a new name"),
                    .loadAsksSaveRight = true,
                    .refusesMissingRecord = true},
                   parent)
    , txtFeesName(shell::Named(new QLineEdit(this), "txtFeesName"))
    , cboFeesGroup(shell::Named(new QComboBox(this), "cboFeesGroup"))
    , cboCollectionPeriod(shell::Named(new QComboBox(this), "cboCollectionPeriod"))
    , chkFineChargable(shell::Named(new QCheckBox(QStringLiteral("Fine Chargable"), this), "chkFineChargable"))
    , txtAmount(shell::Named(new QLineEdit(this), "txtAmount"))
    , txtGracePeriod(shell::Named(new QLineEdit(this), "txtGracePeriod"))
    , txtFine(shell::Named(new QLineEdit(this), "txtFine"))
    , txtSortOrder(shell::Named(new QLineEdit(this), "txtSortOrder"))
    , chkDefault(shell::Named(new QCheckBox(QStringLiteral("Default Yes/No"), this), "chkDefault"))
    , chkShowInPrint(shell::Named(new QCheckBox(QStringLiteral("Show in Print"), this), "chkShowInPrint"))
    , cboCostCentre(shell::Named(new QComboBox(this), "cboCostCentre"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save[F5]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    buildControls();
    shell::StyleForm(this);
    students::SizeSmallMaster(this);
    fillLists();
}

void frmFeeHead::buildControls()
{
    setObjectName(QString::fromLatin1(shell::WindowFeeHead));
    setWindowTitle(QStringLiteral("Fees Head"));
    shell::LimitToColumn(txtFeesName, Table, QStringLiteral("FeesName"));
    cboFeesGroup->setEditable(true);
    // A group typed that is not offered is saved as typed, never added to the list.
    cboFeesGroup->setInsertPolicy(QComboBox::NoInsert);
    shell::LimitToColumn(cboFeesGroup, Table, QStringLiteral("Feesgroup"));
    for (QLineEdit *box : {txtAmount, txtGracePeriod, txtFine})
        shell::InstallNumericFilter(box, false);
    // The box starts disabled by hand because toggled fires only on a change, and the check box
    // starts unchecked. From then on the connection keeps the two in step.
    txtFine->setEnabled(false);
    connect(chkFineChargable, &QCheckBox::toggled, txtFine, &QWidget::setEnabled);
    // Lets eventFilter see F3 pressed in this list before the combo box handles it.
    cboCostCentre->installEventFilter(this);

    auto *fields = new QFormLayout;
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Fees &Name:"), txtFeesName), "lblFeesName");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Fees &Group:"), cboFeesGroup), "lblFeesGroup");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Collection &Period:"), cboCollectionPeriod),
                 "lblCollectionPeriod");
    fields->addRow(chkFineChargable);
    shell::Named(shell::AddFormRow(fields, QStringLiteral("&Amount:"), txtAmount), "lblAmount");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("G&race Period:"), txtGracePeriod), "lblGracePeriod");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("&Fine:"), txtFine), "lblFine");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("&Sort Order:"), txtSortOrder), "lblSortOrder");
    fields->addRow(chkDefault);
    fields->addRow(chkShowInPrint);
    shell::Named(shell::AddFormRow(fields, QStringLiteral("&Cost Centre:"), cboCostCentre), "lblCostCentre");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    // Constructed with the window as parent, this becomes the window's layout, and adding the two
    // inner layouts gives them and their widgets an owner.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);

    setSaveButton(cmdSave);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void frmFeeHead::fillLists()
{
    // The periods come from FeeHeads without a connection, while groups and cost centres are read
    // from the company database. Of the three, clearEntry refills the groups alone.
    cboCollectionPeriod->addItems(FeeHeads::CollectionPeriods());
    cboCollectionPeriod->setCurrentIndex(0);
    db::Connection &company = shell::CompanyConnection();
    shell::FillControl(cboFeesGroup, company, FeeHeads::FeeGroupList);
    shell::FillControl(cboCostCentre, company, [](db::Connection &connection) {
        return vouchertypes::CostCentres::CostCentreList(connection);
    });
}

// ---- Steps of the record window ------------------------------------------------------------

void frmFeeHead::clearEntry()
{
    // Without this a new head would be saved with the ledger id of the one loaded before it.
    m_ledgerId = 0;
    // loadEntry may have locked both lists for a head with posted dues; a new head must be able to
    // choose them.
    cboCollectionPeriod->setEnabled(true);
    cboCostCentre->setEnabled(true);
    txtFeesName->clear();
    cboFeesGroup->clear();
    shell::FillControl(cboFeesGroup, shell::CompanyConnection(), FeeHeads::FeeGroupList);
    // No group is preselected after the refill, and the edit text is emptied too, so validate
    // refuses the save until the user picks or types one.
    cboFeesGroup->setCurrentIndex(-1);
    cboFeesGroup->clearEditText();
    cboCollectionPeriod->setCurrentIndex(0);
    // If the box was checked, this also disables txtFine through the toggled connection.
    chkFineChargable->setChecked(false);
    chkDefault->setChecked(true);
    chkShowInPrint->setChecked(true);
    txtAmount->setText(QStringLiteral("0"));
    txtGracePeriod->setText(QStringLiteral("0"));
    txtFine->setText(QStringLiteral("0"));
    txtFeesName->setFocus();
}

bool frmFeeHead::loadEntry(qint64 refID)
{
    db::Connection &company = shell::CompanyConnection();
    // Read before any control is touched, so a missing record returns false and leaves the
    // window's contents as they were.
    const std::optional<FeeHeads::FeeHeadRecord> stored = FeeHeads::ReadFeeHead(company, refID);
    if (!stored)
        return false;
    cboCollectionPeriod->setEnabled(true);
    cboCostCentre->setEnabled(true);
    txtFeesName->setText(stored->name);
    cboFeesGroup->setEditText(stored->group);
    // Not shown anywhere; saveEntry writes it back so that the head keeps its ledger.
    m_ledgerId = stored->ledgerId;
    if (!stored->collectionPeriod.isEmpty())
        // A period no longer offered leaves none chosen: the save asks for one.
        cboCollectionPeriod->setCurrentIndex(
            cboCollectionPeriod->findText(stored->collectionPeriod, Qt::MatchFixedString));
    chkFineChargable->setChecked(stored->fineChargeable);
    // Set directly as well, since toggled stays silent when the check box already had the stored
    // value.
    txtFine->setEnabled(stored->fineChargeable);
    txtAmount->setText(amountText(stored->amount));
    txtFine->setText(amountText(stored->fine));
    txtGracePeriod->setText(QString::number(stored->gracePeriod));
    txtSortOrder->setText(QString::number(stored->sortOrder));
    chkDefault->setChecked(stored->defaultYes);
    chkShowInPrint->setChecked(stored->showInPrint);
    if (stored->costCentreId != 0)
        shell::SelectByItemData(cboCostCentre, stored->costCentreId);
    // Dues already posted were made under this period and cost centre.
    const bool posted = FeeHeads::HasFeeHistory(company, refID);
    // Disabled lists keep their selection, so saveEntry still reads the period and cost centre
    // from them and passes them on.
    cboCollectionPeriod->setEnabled(!posted);
    cboCostCentre->setEnabled(!posted);
    return true;
}

// Checks in the order name, group, period and stops at the first failure, so one message is shown
// at a time. Text of blanks alone counts as empty.
bool frmFeeHead::validate()
{
    if (txtFeesName->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Please enter a Fees Name."), txtFeesName);
    if (cboFeesGroup->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("Please enter a Fees group."), cboFeesGroup);
    // The index is -1 when loadEntry did not find the stored period among those offered.
    if (cboCollectionPeriod->currentIndex() < 0)
        return refuse(QStringLiteral("Please select a collection period."), cboCollectionPeriod);
    return true;
}

void frmFeeHead::saveEntry(db::Transaction &transaction)
{
    FeeHeads::FeeHeadRecord record;
    record.id = RecordId();
    record.name = txtFeesName->text();
    record.group = cboFeesGroup->currentText();
    record.collectionPeriod = cboCollectionPeriod->currentText();
    record.fineChargeable = chkFineChargable->isChecked();
    record.amount = numberIn(txtAmount);
    record.gracePeriod = wholeNumberIn(txtGracePeriod);
    // Read even while the box is disabled: the amount and the fineChargeable flag are passed on
    // separately.
    record.fine = numberIn(txtFine);
    record.sortOrder = wholeNumberIn(txtSortOrder);
    record.ledgerId = m_ledgerId;
    record.defaultYes = chkDefault->isChecked();
    record.showInPrint = chkShowInPrint->isChecked();
    // 0 stands for no cost centre, matching the test in loadEntry.
    record.costCentreId = cboCostCentre->currentIndex() >= 0 ? cboCostCentre->currentData().toLongLong() : 0;
    const FeeHeads::SavedFeeHead saved = FeeHeads::SaveFeeHead(transaction, record);
    // Gives the base window the id that SaveFeeHead returned, which is how a new head gets its id,
    // along with the name without surrounding blanks.
    setSavedRecord({saved.id, record.name.trimmed()});
}

QWidget *frmFeeHead::keyField() const
{
    return txtFeesName;
}

bool frmFeeHead::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cboCostCentre && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Plain F3 only; with Shift, Ctrl or Alt held the key goes on to the base class. Returning
        // true below consumes the key, so the combo box does not act on it as well.
        if (key->key() == Qt::Key_F3 && key->modifiers() == Qt::NoModifier) {
            openCostCentreWindow();
            return true;
        }
    }
    return RecordWindow::eventFilter(watched, event);
}

void frmFeeHead::openCostCentreWindow()
{
    shell::frmMDIMain *main = shell::MainWindow();
    const QString name = QString::fromLatin1(shell::WindowCostCentre);
    // Opening needs both a main window to host it and a window registered under this name;
    // otherwise the user gets a message and nothing opens.
    if (!main || !shell::hasRecordWindow(name)) {
        ui::MsgBox(shell::NothingRegisteredText(name), ui::MsgInformation);
        return;
    }
    // F3 can be pressed while the list is dropped down, so it is closed before another window
    // comes up.
    cboCostCentre->hidePopup();
    shell::RunUserAction([&] {
        // The cost centre saved there comes back into our list, chosen.
        shell::OpenRecordWindow(*main,
                                {.className = name,
                                 .make = shell::recordWindowFactory(name),
                                 .right = shell::RightView,
                                 .rightsKey = QStringLiteral("CostCentre"),
                                 .handBack = cboCostCentre});
    });
}

void registerFeeHeadWindow()
{
    // The shell gets a factory rather than a window, so nothing is built until the factory is
    // called. It has to run before anything looks the window up by name.
    shell::registerRecordWindow(
        QString::fromLatin1(shell::WindowFeeHead), [] { return new frmFeeHead; }, shell::WindowInstance::UnloadFirst);
}

} // namespace tavrin::fees
