#include "frmSubject.h"

#include <QTimer>

#include "AcademicMasters.h"
#include "MasterWindowSize.h"

#include "shell/AppContext.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"

#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin::students {

frmSubject::frmSubject(QWidget *parent)
    : RecordWindow({.rightsKey = QStringLiteral("Subject"),
                    .duplicateText = QStringLiteral("Subject already exists Please enter a new subject")},
                   parent)
    , txtSubjectName(shell::Named(new QLineEdit(this), "txtSubjectName"))
    , txtSubjectCode(shell::Named(new QLineEdit(this), "txtSubjectCode"))
    , cboPriority(shell::Named(new QComboBox(this), "cboPriority"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save[F5]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    setObjectName(QString::fromLatin1(shell::WindowSubject));
    setWindowTitle(QStringLiteral("Subject"));
    cboPriority->setEditable(true);
    // A priority typed but not in the list is saved as typed, never added to the list.
    cboPriority->setInsertPolicy(QComboBox::NoInsert);
    txtSubjectCode->installEventFilter(this);

    auto *fields = new QFormLayout;
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Subject &Name:"), txtSubjectName), "lblSubjectName");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Subject &Code:"), txtSubjectCode), "lblSubjectCode");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Priority:"), cboPriority), "lblPriority");
    students::LayOutSmallMaster(this, fields, cmdSave, cmdClose);
    setSaveButton(cmdSave);
    shell::StyleForm(this);
    SizeSmallMaster(this);
}

void frmSubject::clearEntry()
{
    txtSubjectName->clear();
    txtSubjectCode->clear();
    cboPriority->clear();
    // The first priority in use stands chosen, as a filled list always leaves it.
    cboPriority->addItems(AcademicMasters::SubjectPriorities(shell::CompanyConnection()));
    txtSubjectName->setFocus();
}

bool frmSubject::loadEntry(qint64 refID)
{
    const auto stored = AcademicMasters::ReadSubject(shell::CompanyConnection(), refID);
    if (!stored)
        return false;
    txtSubjectName->setText(stored->name);
    txtSubjectCode->setText(stored->code);
    cboPriority->setEditText(QString::number(stored->priority));
    return true;
}

bool frmSubject::validate()
{
    if (txtSubjectName->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter a Subject Name"), ui::MsgInformation);
        txtSubjectName->setFocus();
        return false;
    }
    if (txtSubjectCode->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter a Subject Code"), ui::MsgInformation);
        txtSubjectCode->setFocus();
        return false;
    }
    return true;
}

void frmSubject::saveEntry(db::Transaction &transaction)
{
    const AcademicMasters::SubjectRecord record{RecordId(), txtSubjectName->text(), txtSubjectCode->text(),
                                                AcademicMasters::PriorityOf(cboPriority->currentText())};
    // Lists of subjects (the course window's code editor) show their codes.
    setSavedRecord({AcademicMasters::SaveSubject(transaction, record), record.code});
}

QWidget *frmSubject::keyField() const
{
    return txtSubjectName;
}

bool frmSubject::eventFilter(QObject *watched, QEvent *event)
{
    // Most subjects are known by their name: a blank code box offers it to be kept or changed.
    // The proposal is selected, so that a code typed replaces it rather than running on after
    // the name ("MathematicsMAT").
    if (watched == txtSubjectCode && event->type() == QEvent::FocusIn && txtSubjectCode->text().trimmed().isEmpty()) {
        txtSubjectCode->setText(txtSubjectName->text());
        txtSubjectCode->selectAll();
        // A click into the box places the caret after it has the focus: selected again once
        // the click is done.
        QTimer::singleShot(0, txtSubjectCode, [box = txtSubjectCode] { box->selectAll(); });
    }
    return RecordWindow::eventFilter(watched, event);
}

void registerSubjectWindow()
{
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowSubject), [] { return new frmSubject; });
}

} // namespace tavrin::students
