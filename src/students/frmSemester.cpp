/*
 * Lets the clerk enter or change one semester, a name with remarks, in a small window. The record
 * window it derives from supplies the flow and calls back for the steps that differ: clearing the
 * boxes, loading a stored semester, checking the name and saving. Loading and saving go through
 * Semesters, the save inside the transaction handed in, and the id and name of the saved row are
 * passed back to the base.
 */
#include "frmSemester.h"

#include "Semesters.h"
#include "MasterWindowSize.h"

#include "shell/AppContext.h"
#include "shell/ColumnLimits.h"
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

namespace {

// The name and the remarks are columns of 500 characters.
constexpr int TextLength = 500;

} // namespace

// buildControls runs before the styling and sizing helpers, so that these find the finished form.
frmSemester::frmSemester(QWidget *parent)
    : RecordWindow({.rightsKey = QStringLiteral("Semester"),
                    // The engine's own words for a second semester of the same name never
                    // reach the clerk; this says it as the category window says it.
                    .duplicateText = QStringLiteral("Semester already exists. Please enter a new name")},
                   parent)
    , txtSemester(shell::Named(new QLineEdit(this), "txtSemester"))
    , txtRemarks(shell::Named(new QLineEdit(this), "txtRemarks"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save[F5]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    buildControls();
    shell::StyleForm(this);
    SizeSmallMaster(this);
}

void frmSemester::buildControls()
{
    setObjectName(QString::fromLatin1(shell::WindowSemester));
    setWindowTitle(QStringLiteral("Semester"));
    // The line edit itself enforces the 500 characters: longer typed or pasted text is cut off
    // there.
    txtSemester->setMaxLength(TextLength);
    txtRemarks->setMaxLength(TextLength);

    auto *fields = new QFormLayout;
    shell::Named(shell::AddFormRow(fields, QStringLiteral("&Semester:"), txtSemester), "lblSemester");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("&Remarks:"), txtRemarks), "lblRemarks");
    students::LayOutSmallMaster(this, fields, cmdSave, cmdClose);
    setSaveButton(cmdSave);
}

void frmSemester::clearEntry()
{
    txtSemester->clear();
    txtRemarks->clear();
    txtSemester->setFocus();
}

// Returns false when no semester has this id, and the boxes then keep what they held.
bool frmSemester::loadEntry(qint64 refID)
{
    const std::optional<Semesters::SemesterRecord> stored = Semesters::ReadSemester(shell::CompanyConnection(), refID);
    if (stored) {
        shell::SetTextWhole(txtSemester, stored->name);
        shell::SetTextWhole(txtRemarks, stored->remarks);
    }
    return stored.has_value();
}

bool frmSemester::validate()
{
    // A name of blanks alone, such as "   ", counts as missing; the text is tested trimmed but
    // handed to the save as typed.
    if (txtSemester->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter a Semester Name"), ui::MsgInformation);
        txtSemester->setFocus();
        return false;
    }
    return true;
}

void frmSemester::saveEntry(db::Transaction &transaction)
{
    // RecordId() ties the texts to the row being edited.
    const Semesters::SemesterRecord record{RecordId(), txtSemester->text(), txtRemarks->text()};
    setSavedRecord({Semesters::SaveSemester(transaction, record), record.name});
}

QWidget *frmSemester::keyField() const
{
    return txtSemester;
}

void registerSemesterWindow()
{
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowSemester), [] { return new frmSemester; });
}

} // namespace tavrin::students
