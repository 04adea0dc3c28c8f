/*
 * Entry window for the universities and boards kept in the company database. Its overrides split
 * the work of a record: loadEntry reads a stored one into the boxes, clearEntry empties them for a
 * new one, validate checks them, and saveEntry writes them within the transaction it is given. The
 * location box ties these together: fillLocations must have filled its list before loadEntry can
 * find a stored location there, so the constructor fills it as well as clearEntry.
 */
#include "frmUniversity.h"

#include "AcademicMasters.h"
#include "MasterWindowSize.h"

#include "shell/AppContext.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"

#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin::students {

frmUniversity::frmUniversity(QWidget *parent)
    // The duplicate message names the university, so this window tells it itself (showSaveError).
    : RecordWindow({.rightsKey = QStringLiteral("Accredited University")}, parent)
    , txtUniversity(shell::Named(new QLineEdit(this), "txtUniversity"))
    , cboLocation(shell::Named(new QComboBox(this), "cboLocation"))
    , txtRemarks(shell::Named(new QLineEdit(this), "txtRemarks"))
    , chkActiveStatus(shell::Named(new QCheckBox(QStringLiteral("Active"), this), "chkActiveStatus"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save[F5]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    setObjectName(QString::fromLatin1(shell::WindowUniversity));
    setWindowTitle(QStringLiteral("Accredited University"));
    cboLocation->setEditable(true);
    // Enter in the box does not add the typed text to the list; saving takes it from currentText,
    // so it needs no list entry.
    cboLocation->setInsertPolicy(QComboBox::NoInsert);
    // Whatever is typed or pasted is cut to what the column takes.
    cboLocation->lineEdit()->setMaxLength(AcademicMasters::LocationLength);

    auto *fields = new QFormLayout;
    shell::Named(shell::AddFormRow(fields, QStringLiteral("University/Board:"), txtUniversity), "lblUniversity");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("&Location:"), cboLocation), "lblLocation");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Remarks:"), txtRemarks), "lblRemarks");
    fields->addRow(QString(), chkActiveStatus);
    students::LayOutSmallMaster(this, fields, cmdSave, cmdClose);
    setSaveButton(cmdSave);
    shell::StyleForm(this);
    SizeSmallMaster(this);
    txtUniversity->setFocus();
    shell::RunUserAction([this] { fillLocations(); });
}

// Runs once from the constructor and again at each clearEntry, so the old items go first or every
// location would be listed twice. Filling an empty combo box makes its first item current, which a
// caller wanting a blank box has to undo.
void frmUniversity::fillLocations()
{
    cboLocation->clear();
    cboLocation->addItems(AcademicMasters::UniversityLocations(shell::CompanyConnection()));
}

void frmUniversity::clearEntry()
{
    txtUniversity->clear();
    txtRemarks->clear();
    fillLocations();
    // Without this the first location would stand chosen after the fill, and validate would accept
    // it although nobody picked it.
    cboLocation->setCurrentIndex(-1);
    cboLocation->clearEditText();
    chkActiveStatus->setChecked(true);
    txtUniversity->setFocus();
}

bool frmUniversity::loadEntry(qint64 refID)
{
    // Read before any box is touched, so a record that is gone leaves the entry as it was.
    const auto stored = AcademicMasters::ReadUniversity(shell::CompanyConnection(), refID);
    if (!stored)
        return false;
    txtUniversity->setText(stored->name);
    txtRemarks->setText(stored->remarks);
    chkActiveStatus->setChecked(stored->active);
    const QString location = stored->location.trimmed();
    // Spaces around either text are ignored, but case counts. With the items "Delhi" and "Pune "
    // and a stored " Pune", index 0 differs, index 1 matches and ends the loop with match = 1; a
    // stored "pune" would leave it at -1.
    int match = -1;
    for (int index = 0; index < cboLocation->count() && match < 0; ++index) {
        if (cboLocation->itemText(index).trimmed() == location)
            match = index;
    }
    cboLocation->setCurrentIndex(match);
    // A location another workstation has typed since the list was filled is shown all the same.
    if (match < 0)
        cboLocation->setEditText(stored->location);
    return true;
}

bool frmUniversity::validate()
{
    if (RecordId() == AcademicMasters::DefaultUniversityId) {
        ui::MsgBox(QStringLiteral("Default university cannot be updated."), ui::MsgInformation);
        return false;
    }
    if (txtUniversity->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter University."), ui::MsgInformation);
        txtUniversity->setFocus();
        return false;
    }
    // The text is tested rather than the index, since a typed location that is not in the list is
    // valid too. Trimming serves the test alone; saveEntry passes on the text as typed.
    if (cboLocation->currentText().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter Location."), ui::MsgInformation);
        cboLocation->setFocus();
        return false;
    }
    return true;
}

void frmUniversity::saveEntry(db::Transaction &transaction)
{
    const AcademicMasters::UniversityRecord record{RecordId(), txtUniversity->text(), cboLocation->currentText(),
                                                   txtRemarks->text(), chkActiveStatus->isChecked()};
    // The save runs first, as an argument of this call, so a save that throws leaves no saved
    // record set.
    setSavedRecord({AcademicMasters::SaveUniversity(transaction, record), record.name});
}

QWidget *frmUniversity::keyField() const
{
    return txtUniversity;
}

void frmUniversity::showSaveError(const std::exception &error)
{
    // The pointer form of the cast gives null for an exception of another type, which then goes to
    // the base class like every database error other than a duplicate.
    const auto *dbError = dynamic_cast<const db::DbError *>(&error);
    if (dbError && dbError->kind() == db::ErrorKind::UniqueViolation) {
        ui::MsgBox(QStringLiteral("University ") + txtUniversity->text() + QStringLiteral(" already exists."),
                   ui::MsgExclamation);
        txtUniversity->setFocus();
        return;
    }
    RecordWindow::showSaveError(error);
}

void registerUniversityWindow()
{
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowUniversity), [] { return new frmUniversity; });
}

} // namespace tavrin::students
