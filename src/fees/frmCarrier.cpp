/*
 * Edits one carrier: its number and name, seats, hire period, papers, owner and the route it runs
 * on. loadEntry or clearEntry fills the controls, validate checks name, number and route, and
 * saveEntry builds a fresh record from the controls. Two values need translating on the way: a
 * hire date that may be absent is held in its picker as NoDate, and the route is found from the
 * combo's text. The audit text taken at loading travels with the save as the state before the
 * change.
 */
#include "frmCarrier.h"

#include "Carriers.h"

#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/ColumnLimits.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/helpers/FieldValues.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/KeyFilters.h"
#include "shell/helpers/ListHelpers.h"
#include "students/MasterWindowSize.h"

#include "platform/ui/DateBox.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tavrin::fees {

namespace {

const QString RightsKeyName = QStringLiteral("Carrier");
const QString Table = QStringLiteral("tblCarrier");
// A rented-date picker at this date shows nothing: the bus is not hired.
const QDate NoDate(1900, 1, 1);
constexpr int AddressLines = 8;
// The largest entry, 999999999, still fits a signed 32-bit integer.
constexpr int SeatingDigits = 9;

// The way back from showOptionalDate: NoDate itself becomes a null date, and 2 January 1900 is the
// first day that counts as a real one.
QDate optionalDate(const QDateEdit *picker)
{
    return picker->date() > NoDate ? picker->date() : QDate();
}

void showOptionalDate(QDateEdit *picker, const QDate &date)
{
    // A null date cannot be shown by a date picker, and one before NoDate lies below the hire
    // pickers' minimum, so both are shown as NoDate.
    picker->setDate(date.isValid() && date > NoDate ? date : NoDate);
}

// Returns false in every case, so validate can end with it. Focus is moved only to a field that
// can take it.
bool refuse(const QString &message, QWidget *field)
{
    ui::MsgBox(message, ui::MsgInformation);
    if (field->isEnabled() && field->isVisible())
        field->setFocus();
    return false;
}

} // namespace

frmCarrier::frmCarrier(QWidget *parent)
    : RecordWindow({.rightsKey = RightsKeyName, .refusesMissingRecord = true}, parent)
    , txtCarrierNo(shell::Named(new QLineEdit(this), "txtCarrierNo"))
    , txtCarrierName(shell::Named(new QLineEdit(this), "txtCarrierName"))
    , txtSeatingCapacity(shell::Named(new QLineEdit(this), "txtSeatingCapacity"))
    , dtpRentedFrom(shell::Named(new ui::DateBox(this), "dtpRentedFrom"))
    , dtpRentedTo(shell::Named(new ui::DateBox(this), "dtpRentedTo"))
    , txtModel(shell::Named(new QLineEdit(this), "txtModel"))
    , txtChassisNo(shell::Named(new QLineEdit(this), "txtChassisNo"))
    , txtEngineNo(shell::Named(new QLineEdit(this), "txtEngineNo"))
    , txtInsuranceNo(shell::Named(new QLineEdit(this), "txtInsuranceNo"))
    , dtpInsuranceExpiry(shell::Named(new ui::DateBox(this), "dtpInsuranceExpiry"))
    , dtpTaxExpiry(shell::Named(new ui::DateBox(this), "dtpTaxExpiry"))
    , txtBusInCharge(shell::Named(new QLineEdit(this), "txtBusInCharge"))
    , txtOwnerName(shell::Named(new QLineEdit(this), "txtOwnerName"))
    , txtOwnerAddress(shell::Named(new QPlainTextEdit(this), "txtOwnerAddress"))
    , cboRoute(shell::Named(new QComboBox(this), "cboRoute"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save[F5]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    buildControls();
    shell::StyleForm(this);
    shell::SetMultiLineLimit(txtOwnerAddress, AddressLines);
    students::SizeSmallMaster(this);
    fillRoutes();
}

void frmCarrier::buildControls()
{
    setObjectName(QString::fromLatin1(shell::WindowCarrier));
    setWindowTitle(QStringLiteral("Carrier"));
    shell::LimitToColumn(txtCarrierName, Table, QStringLiteral("CarrierName"));
    shell::LimitToColumn(txtCarrierNo, Table, QStringLiteral("CarrierNo"));
    // The numeric filter would take a minus sign, and turn a letter into "1": seats are digits.
    txtSeatingCapacity->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(SeatingDigits)), txtSeatingCapacity));
    // The validator alone would reject a longer paste as a whole; with the length limit
    // "1234567890" is cut to its first nine digits.
    txtSeatingCapacity->setMaxLength(SeatingDigits);
    for (QDateEdit *picker : {dtpRentedFrom, dtpRentedTo, dtpInsuranceExpiry, dtpTaxExpiry}) {
        picker->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
        picker->setCalendarPopup(true);
    }
    for (QDateEdit *picker : {dtpRentedFrom, dtpRentedTo}) {
        picker->setMinimumDate(NoDate);
        // Qt shows this text in place of the date while the picker stands at its minimum, which is
        // why the minimum is NoDate. It has to be a blank and not empty, because an empty text
        // switches the feature off.
        picker->setSpecialValueText(QStringLiteral(" "));
    }
    cboRoute->setEditable(true);
    // A route name typed here does not join the list; chosenRoute has to match it with a listed
    // one.
    cboRoute->setInsertPolicy(QComboBox::NoInsert);
    shell::InstallComboTypeAhead(cboRoute);
    cboRoute->installEventFilter(this);

    auto *fields = new QFormLayout;
    const auto row = [fields](const QString &caption, QWidget *control, const char *label) {
        shell::Named(shell::AddFormRow(fields, caption, control), label);
    };
    row(QStringLiteral("Carrier &No:"), txtCarrierNo, "lblCarrierNo");
    row(QStringLiteral("&Carrier Name:"), txtCarrierName, "lblCarrierName");
    row(QStringLiteral("&Seating Capacity:"), txtSeatingCapacity, "lblSeatingCapacity");
    row(QStringLiteral("&Rented From:"), dtpRentedFrom, "lblRentedFrom");
    row(QStringLiteral("&Rented To:"), dtpRentedTo, "lblRentedTo");
    row(QStringLiteral("&Model:"), txtModel, "lblModel");
    row(QStringLiteral("&ChassisNo:"), txtChassisNo, "lblChassisNo");
    row(QStringLiteral("Engine No:"), txtEngineNo, "lblEngineNo");
    row(QStringLiteral("&Insurance No:"), txtInsuranceNo, "lblInsuranceNo");
    row(QStringLiteral("&Insurance Expiry:"), dtpInsuranceExpiry, "lblInsuranceExpiry");
    row(QStringLiteral("&Tax Expiry:"), dtpTaxExpiry, "lblTaxExpiry");
    row(QStringLiteral("&InCharge:"), txtBusInCharge, "lblBusInCharge");
    row(QStringLiteral("&Owner Name:"), txtOwnerName, "lblOwnerName");
    row(QStringLiteral("Owner &Address:"), txtOwnerAddress, "lblOwnerAddress");
    row(QStringLiteral("&Route:"), cboRoute, "lblRoute");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);

    setSaveButton(cmdSave);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

// Read again for every carrier, so that a route made meanwhile elsewhere is offered.
void frmCarrier::fillRoutes()
{
    // This drops the current choice as well, so clearEntry and loadEntry select a route only after
    // the refill.
    cboRoute->clear();
    shell::FillControl(cboRoute, shell::CompanyConnection(), Carriers::RouteList);
}

// Gives the list index of the route the text names, or -1 for an empty or unlisted one. The text
// decides because the current index can lag behind typing: with "North" chosen and "South" typed
// over it, the index may still be North's.
int frmCarrier::chosenRoute() const
{
    const QString text = cboRoute->currentText().trimmed();
    if (text.isEmpty())
        return -1;
    // The current entry is tried first, so that of two routes with the same name the one picked is
    // kept.
    if (cboRoute->currentIndex() >= 0 && cboRoute->itemText(cboRoute->currentIndex()).trimmed() == text)
        return cboRoute->currentIndex();
    // This match ignores case, so "south" finds "South", but the whole name has to be there.
    return cboRoute->findText(text, Qt::MatchFixedString);
}

// ---- Steps of the record window ------------------------------------------------------------

void frmCarrier::clearEntry()
{
    // A new carrier has no earlier state, and the text of the one shown before must not pass for
    // it.
    m_loadedAuditText.clear();
    fillRoutes();
    db::Connection &company = shell::CompanyConnection();
    // Only a proposal: the user may type over it, and the save takes the number from the box.
    txtCarrierNo->setText(QString::number(Carriers::ProposedCarrierId(company)));
    for (QLineEdit *box :
         {txtCarrierName, txtChassisNo, txtEngineNo, txtInsuranceNo, txtBusInCharge, txtOwnerName, txtModel})
        box->clear();
    txtOwnerAddress->clear();
    txtSeatingCapacity->setText(QStringLiteral("0"));
    // These two dates have no blank state, so a new carrier starts them at the program's working
    // date.
    const QDate working = shell::globalSettings().WorkingDate;
    dtpInsuranceExpiry->setDate(working);
    dtpTaxExpiry->setDate(working);
    // A null date leaves the picker blank, meaning not hired.
    showOptionalDate(dtpRentedFrom, QDate());
    showOptionalDate(dtpRentedTo, QDate());
    // The first route is offered ready chosen. With no routes at all nothing is chosen, and
    // validate refuses the save.
    cboRoute->setCurrentIndex(cboRoute->count() > 0 ? 0 : -1);
    txtCarrierNo->setFocus();
}

bool frmCarrier::loadEntry(qint64 refID)
{
    const std::optional<Carriers::CarrierRecord> stored = Carriers::ReadCarrier(shell::CompanyConnection(), refID);
    // Nothing has been changed yet, so a carrier that is not found leaves the controls as they
    // were.
    if (!stored)
        return false;
    fillRoutes();
    txtCarrierNo->setText(stored->number);
    txtCarrierName->setText(stored->name);
    txtSeatingCapacity->setText(QString::number(stored->seatingCapacity));
    showOptionalDate(dtpRentedFrom, stored->rentedFrom);
    showOptionalDate(dtpRentedTo, stored->rentedTo);
    txtModel->setText(stored->model);
    txtChassisNo->setText(stored->chassisNo);
    txtEngineNo->setText(stored->engineNo);
    txtInsuranceNo->setText(stored->insuranceNo);
    dtpInsuranceExpiry->setDate(stored->insuranceExpiry);
    dtpTaxExpiry->setDate(stored->taxExpiry);
    txtBusInCharge->setText(stored->inCharge);
    txtOwnerName->setText(stored->ownerName);
    txtOwnerAddress->setPlainText(stored->ownerAddress);
    // A route no longer listed leaves none chosen: the save asks for one.
    cboRoute->setCurrentIndex(-1);
    shell::SelectByItemData(cboRoute, stored->routeId);
    // Taken now, while the stored values are at hand; by the time of the save the controls hold
    // the changed ones.
    m_loadedAuditText = Carriers::AuditText(*stored);
    return true;
}

bool frmCarrier::validate()
{
    if (txtCarrierName->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Please enter Carrier Name."), txtCarrierName);
    if (txtCarrierNo->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Please enter Carrier Number."), txtCarrierNo);
    // Typed text counts as a choice as long as it matches a listed route.
    if (chosenRoute() < 0)
        return refuse(QStringLiteral(" Select Route From The list"), cboRoute);
    return true;
}

void frmCarrier::saveEntry(db::Transaction &transaction)
{
    Carriers::CarrierRecord record;
    record.id = RecordId();
    record.name = txtCarrierName->text();
    record.number = txtCarrierNo->text();
    // An emptied box is saved as 0 seats. The validator lets only digits in, so no sign can turn
    // up here.
    record.seatingCapacity = txtSeatingCapacity->text().toLongLong();
    record.rentedFrom = optionalDate(dtpRentedFrom);
    record.rentedTo = optionalDate(dtpRentedTo);
    record.model = txtModel->text();
    record.chassisNo = txtChassisNo->text();
    record.engineNo = txtEngineNo->text();
    record.insuranceNo = txtInsuranceNo->text();
    record.insuranceExpiry = dtpInsuranceExpiry->date();
    record.taxExpiry = dtpTaxExpiry->date();
    record.inCharge = txtBusInCharge->text();
    record.ownerName = txtOwnerName->text();
    record.ownerAddress = txtOwnerAddress->toPlainText();
    // validate has made sure of an index of 0 or more. With -1 the item data would be empty and
    // the route ID 0.
    record.routeId = cboRoute->itemData(chosenRoute()).toLongLong();
    // The old audit text is empty for a new carrier and holds the loaded state for an edited one.
    const qint64 id = Carriers::SaveCarrier(transaction, record, m_loadedAuditText);
    setSavedRecord({id, record.name});
}

QWidget *frmCarrier::keyField() const
{
    return txtCarrierNo;
}

bool frmCarrier::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cboRoute && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Plain F3 only; with a modifier held, the key goes on to the base window's filter.
        if (key->key() == Qt::Key_F3 && key->modifiers() == Qt::NoModifier) {
            openRouteWindow();
            return true;
        }
    }
    return RecordWindow::eventFilter(watched, event);
}

void frmCarrier::openRouteWindow()
{
    // An open popup holds the mouse and keyboard and would stay in front of the route window.
    cboRoute->hidePopup();
    // The route saved there comes back into our list, chosen.
    shell::OpenRegisteredWindow({.className = QString::fromLatin1(shell::WindowBusRoute), .handBack = cboRoute});
}

// The factory is registered, not a window; what it makes has no parent and belongs to its caller.
void registerCarrierWindow()
{
    shell::registerRecordWindow(
        QString::fromLatin1(shell::WindowCarrier), [] { return new frmCarrier; }, shell::WindowInstance::UnloadFirst);
}

} // namespace tavrin::fees
