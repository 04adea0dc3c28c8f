/*
 * Shows a small window for one department and carries its three texts between the boxes and the
 * AcademicMasters functions. The class supplies the steps that RecordWindow asks for: emptying the
 * boxes, filling them from a stored row, checking them and writing them inside a transaction.
 * Registration stores a factory under the window's name, so a window is built only when one is
 * asked for.
 */
#include "frmDepartment.h"

#include "AcademicMasters.h"
#include "MasterWindowSize.h"

#include "shell/AppContext.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"

#include "platform/ui/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin::students {

frmDepartment::frmDepartment(QWidget *parent)
    // The department has no unique key: whatever the database refuses is told in its own words.
    : RecordWindow({.rightsKey = QStringLiteral("Department")}, parent)
    , txtDeptName(shell::Named(new QLineEdit(this), "txtDeptName"))
    , txtHOD(shell::Named(new QLineEdit(this), "txtHOD"))
    , txtLocation(shell::Named(new QLineEdit(this), "txtLocation"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save[F5]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    setObjectName(QString::fromLatin1(shell::WindowDepartment));
    setWindowTitle(QStringLiteral("Department"));

    auto *fields = new QFormLayout;
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Dept Name:"), txtDeptName), "lblDeptName");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Head Of Dept:"), txtHOD), "lblHOD");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("&Location:"), txtLocation), "lblLocation");
    students::LayOutSmallMaster(this, fields, cmdSave, cmdClose);
    setSaveButton(cmdSave);
    shell::StyleForm(this);
    SizeSmallMaster(this);
}

void frmDepartment::clearEntry()
{
    txtDeptName->clear();
    txtHOD->clear();
    txtLocation->clear();
    txtDeptName->setFocus();
}

bool frmDepartment::loadEntry(qint64 refID)
{
    // The row is read before any box is touched, so a department that is not found returns false
    // and leaves the boxes as they were.
    const auto stored = AcademicMasters::ReadDepartment(shell::CompanyConnection(), refID);
    if (!stored)
        return false;
    txtDeptName->setText(stored->name);
    txtHOD->setText(stored->headOfDept);
    txtLocation->setText(stored->location);
    return true;
}

bool frmDepartment::validate()
{
    // Spaces alone count as no name. The trimming serves this test only: saveEntry passes the name
    // on exactly as typed.
    if (txtDeptName->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter a Department Name"), ui::MsgInformation);
        txtDeptName->setFocus();
        return false;
    }
    return true;
}

void frmDepartment::saveEntry(db::Transaction &transaction)
{
    const AcademicMasters::DepartmentRecord record{RecordId(), txtDeptName->text(), txtHOD->text(),
                                                   txtLocation->text()};
    // The save runs first, as part of the argument: if it throws, no saved record is set.
    // Otherwise its id is paired with the name just written.
    setSavedRecord({AcademicMasters::SaveDepartment(transaction, record), record.name});
}

QWidget *frmDepartment::keyField() const
{
    return txtDeptName;
}

void registerDepartmentWindow()
{
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowDepartment), [] { return new frmDepartment; });
}

} // namespace tavrin::students
