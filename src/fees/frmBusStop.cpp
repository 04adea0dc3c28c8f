/*
 * Edits a single bus stop: its name, fee and description. The boxes hold plain text between
 * loadEntry or clearEntry and the save; validate insists only on a name, and the fee becomes a
 * number in saveEntry. The saved ID and name are then left with the record window through
 * setSavedRecord.
 */
#include "frmBusStop.h"

#include "BusStops.h"

#include "shell/AppContext.h"
#include "shell/ColumnLimits.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "students/MasterWindowSize.h"

#include "platform/ui/Messages.h"

#include <QFormLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin::fees {

namespace {

const QString Table = QStringLiteral("tblBusStop");

} // namespace

frmBusStop::frmBusStop(QWidget *parent)
    : RecordWindow({.rightsKey = QStringLiteral("Bus Stop"),
                    .duplicateText = QStringLiteral("Fees name already exists Please enter a new name"),
                    .refusesMissingRecord = true},
                   parent)
    , txtStopName(shell::Named(new QLineEdit(this), "txtStopName"))
    , txtFees(shell::Named(new QLineEdit(this), "txtFees"))
    , txtDescription(shell::Named(new QLineEdit(this), "txtDescription"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save[F5]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    setObjectName(QString::fromLatin1(shell::WindowBusStop));
    setWindowTitle(QStringLiteral("Bus Stop"));
    // Only the name and the description are held to their columns' limits; the fee box takes any
    // text, since the save converts it.
    shell::LimitToColumn(txtStopName, Table, QStringLiteral("StopName"));
    shell::LimitToColumn(txtDescription, Table, QStringLiteral("Description"));

    auto *fields = new QFormLayout;
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Bus &Stop:"), txtStopName), "lblStopName");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("&Fees:"), txtFees), "lblFees");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("&Description:"), txtDescription), "lblDescription");
    students::LayOutSmallMaster(this, fields, cmdSave, cmdClose);
    setSaveButton(cmdSave);
    shell::StyleForm(this);
    students::SizeSmallMaster(this);
}

void frmBusStop::clearEntry()
{
    txtStopName->clear();
    txtFees->clear();
    txtDescription->clear();
    txtStopName->setFocus();
}

bool frmBusStop::loadEntry(qint64 refID)
{
    const std::optional<BusStops::BusStopRecord> stored = BusStops::ReadBusStop(shell::CompanyConnection(), refID);
    // A missing stop is reported to the base window before a box is touched.
    if (!stored)
        return false;
    txtStopName->setText(stored->name);
    txtFees->setText(QString::number(stored->fees));
    txtDescription->setText(stored->description);
    return true;
}

bool frmBusStop::validate()
{
    // A name of blanks only counts as empty.
    if (!txtStopName->text().trimmed().isEmpty())
        return true;
    ui::MsgBox(QStringLiteral("Please enter a Bus Stop."), ui::MsgInformation);
    txtStopName->setFocus();
    return false;
}

void frmBusStop::saveEntry(db::Transaction &transaction)
{
    // Filled by position: ID, name, description, fee. The description comes ahead of the fee here,
    // unlike on the screen, so a change to the record's field order has to be followed in this
    // line.
    const BusStops::BusStopRecord record{RecordId(), txtStopName->text(), txtDescription->text(),
                                         BusStops::FeeFromText(txtFees->text())};
    const qint64 id = BusStops::SaveBusStop(transaction, record);
    // The name is passed on without outer blanks: " Main Gate " becomes "Main Gate".
    setSavedRecord({id, record.name.trimmed()});
}

QWidget *frmBusStop::keyField() const
{
    return txtStopName;
}

void registerBusStopWindow()
{
    shell::registerRecordWindow(
        QString::fromLatin1(shell::WindowBusStop), [] { return new frmBusStop; }, shell::WindowInstance::UnloadFirst);
}

} // namespace tavrin::fees
