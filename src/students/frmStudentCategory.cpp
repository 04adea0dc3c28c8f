/*
 * Shows one category's name and description in two boxes and moves them between the boxes and
 * StudentCategories. The surrounding sequence belongs to RecordWindow, which calls the overrides
 * here: clearEntry for a blank entry, loadEntry for a stored one, validate before a save and
 * saveEntry inside its transaction. The constructor gives the base the rights key and the text
 * shown for a duplicate name.
 */
#include "frmStudentCategory.h"

#include "StudentCategories.h"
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

// The name and the description are columns of 500 characters.
constexpr int TextLength = 500;

} // namespace

frmStudentCategory::frmStudentCategory(QWidget *parent)
    : RecordWindow({.rightsKey = QStringLiteral("Student Category"),
                    .duplicateText = QStringLiteral("Category already exists. Please enter a new name")},
                   parent)
    , txtCategory(shell::Named(new QLineEdit(this), "txtCategory"))
    , txtDescription(shell::Named(new QLineEdit(this), "txtDescription"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save[F5]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    buildControls();
    shell::StyleForm(this);
    SizeSmallMaster(this);
}

void frmStudentCategory::buildControls()
{
    setObjectName(QString::fromLatin1(shell::WindowStudentCategory));
    setWindowTitle(QStringLiteral("Student Category"));
    // Typing stops at the column's width, so a text entered here cannot be too long for the
    // database.
    txtCategory->setMaxLength(TextLength);
    txtDescription->setMaxLength(TextLength);

    auto *fields = new QFormLayout;
    shell::Named(shell::AddFormRow(fields, QStringLiteral("Category:"), txtCategory), "lblCategory");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("&Description:"), txtDescription), "lblDescription");
    students::LayOutSmallMaster(this, fields, cmdSave, cmdClose);
    setSaveButton(cmdSave);
}

void frmStudentCategory::clearEntry()
{
    txtCategory->clear();
    txtDescription->clear();
    txtCategory->setFocus();
}

bool frmStudentCategory::loadEntry(qint64 refID)
{
    // An id without a stored category gives false and leaves both boxes as they were.
    const std::optional<StudentCategories::CategoryRecord> stored = StudentCategories::ReadCategory(
        shell::CompanyConnection(), refID);
    if (stored) {
        shell::SetTextWhole(txtCategory, stored->name);
        shell::SetTextWhole(txtDescription, stored->description);
    }
    return stored.has_value();
}

bool frmStudentCategory::validate()
{
    // Blanks alone count as no name: three spaces trim to an empty text, and the save is refused
    // with the focus back in the box.
    if (txtCategory->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter a Category."), ui::MsgInformation);
        txtCategory->setFocus();
        return false;
    }
    return true;
}

void frmStudentCategory::saveEntry(db::Transaction &transaction)
{
    // RecordId() tells SaveCategory which record is meant. The id it returns goes to the base with
    // the name, and the commit is left to the transaction's owner.
    const StudentCategories::CategoryRecord record{RecordId(), txtCategory->text(), txtDescription->text()};
    setSavedRecord({StudentCategories::SaveCategory(transaction, record), record.name});
}

QWidget *frmStudentCategory::keyField() const
{
    return txtCategory;
}

void registerStudentCategoryWindow()
{
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowStudentCategory),
                                [] { return new frmStudentCategory; });
}

} // namespace tavrin::students
