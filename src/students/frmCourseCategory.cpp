/*
 * Runs the small window for a course category, which is a name with remarks. The record window it
 * derives from calls the steps here: clearing the boxes, loading a stored category, checking the
 * input and saving it. AcademicMasters does the reading and writing, and the boxes hold the only
 * copy of the text in between.
 */
#include "frmCourseCategory.h"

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

frmCourseCategory::frmCourseCategory(QWidget *parent)
    // The category has no unique key: whatever the database refuses is told in its own words.
    : RecordWindow({.rightsKey = QStringLiteral("CourseCategory")}, parent)
    , txtCourseCategory(shell::Named(new QLineEdit(this), "txtCourseCategory"))
    , txtRemarks(shell::Named(new QLineEdit(this), "txtRemarks"))
    , cmdSave(shell::NamedButton(this, "cmdSave", QStringLiteral("Save[F5]")))
    , cmdClose(shell::NamedButton(this, "cmdClose", QStringLiteral("&Close")))
{
    setObjectName(QString::fromLatin1(shell::WindowCourseCategory));
    setWindowTitle(QStringLiteral("Course Category"));

    auto *fields = new QFormLayout;
    shell::Named(shell::AddFormRow(fields, QStringLiteral("CategoryName:"), txtCourseCategory), "lblCourseCategory");
    shell::Named(shell::AddFormRow(fields, QStringLiteral("&Remarks:"), txtRemarks), "lblRemarks");
    students::LayOutSmallMaster(this, fields, cmdSave, cmdClose);
    setSaveButton(cmdSave);
    shell::StyleForm(this);
    SizeSmallMaster(this);
}

void frmCourseCategory::clearEntry()
{
    txtCourseCategory->clear();
    txtRemarks->clear();
    txtCourseCategory->setFocus();
}

bool frmCourseCategory::loadEntry(qint64 refID)
{
    const auto stored = AcademicMasters::ReadCourseCategory(shell::CompanyConnection(), refID);
    // Returns before either box is touched, so a category that can't be found leaves the window's
    // text as it was.
    if (!stored)
        return false;
    txtCourseCategory->setText(stored->name);
    txtRemarks->setText(stored->remarks);
    return true;
}

bool frmCourseCategory::validate()
{
    // A name of spaces alone counts as empty. The trimming is for this test only, so spaces around
    // a real name are stored with it.
    if (txtCourseCategory->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter a CourseCategory Name"), ui::MsgInformation);
        txtCourseCategory->setFocus();
        return false;
    }
    return true;
}

void frmCourseCategory::saveEntry(db::Transaction &transaction)
{
    const AcademicMasters::CourseCategoryRecord record{RecordId(), txtCourseCategory->text(), txtRemarks->text()};
    // The save runs first because its result, the id, is needed for the saved record. The
    // transaction belongs to the caller and isn't committed here.
    setSavedRecord({AcademicMasters::SaveCourseCategory(transaction, record), record.name});
}

QWidget *frmCourseCategory::keyField() const
{
    return txtCourseCategory;
}

void registerCourseCategoryWindow()
{
    // Stores only a way to make the window, and each call of it builds a new one.
    shell::registerRecordWindow(QString::fromLatin1(shell::WindowCourseCategory), [] { return new frmCourseCategory; });
}

} // namespace tavrin::students
