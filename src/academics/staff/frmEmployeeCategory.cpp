/*
 * Lets a clerk enter or change a staff category: a name, a remark and whether it is teaching
 * staff. The record window's steps are overridden here; clearEntry or loadEntry fills the boxes,
 * validate checks the name, and saveEntry writes the row through StaffCategories. Two members
 * carry state between steps: m_oldData, set on loading, and m_saved, set by saveEntry, so
 * auditSave depends on both having run before it. While the name box has the focus, a list below
 * it shows the existing names and follows the typing.
 */
#include "frmEmployeeCategory.h"

#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/Registry.h"
#include "shell/UserAction.h"
#include "shell/WindowNames.h"
#include "shell/helpers/FieldFocus.h"
#include "shell/helpers/FormControls.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ListHelpers.h"
#include "shell/helpers/ScreenHelpers.h"

#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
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

namespace tavrin::academics {

using namespace shell;

namespace {

const QString RightsKeyName = QStringLiteral("EmployeeCategory");
// Shown only when the database itself reports a duplicate key; a NameTaken error brings its own
// text.
const QString UniqueRefusal = QStringLiteral("A Category with same already exixts, Choose another one to continue");

// In twips, 1440 to the inch: at 96 dots per inch 15 twips make one pixel, so a height of 3000 is
// 200 pixels.
constexpr double WidthTwips = 5200;
constexpr double HeightTwips = 3000;

} // namespace

// The controls must exist and the list be filled before the style and the starting states are
// applied.
frmEmployeeCategory::frmEmployeeCategory(QWidget *parent)
    : RecordWindow({.rightsKey = RightsKeyName, .escCloses = true}, parent)
    , txtCategory(Named(new QLineEdit(this), "txtCategory"))
    , txtRemarks(Named(new QLineEdit(this), "txtRemarks"))
    , chkTeachingStaff(Named(new QCheckBox(QStringLiteral("Teaching Staff"), this), "chkTeachingStaff"))
    , cboFind(Named(new QComboBox(this), "cboFind"))
    , cmdSave(NamedButton(this, "cmdSave", QStringLiteral("Save [F5]")))
    , cmdClose(NamedButton(this, "cmdClose", QStringLiteral("&Close")))
    , cmdNew(NamedButton(this, "cmdNew", QStringLiteral("New[F3]")))
    , cmdEdit(NamedButton(this, "cmdEdit", QStringLiteral("Edit[F4]")))
    , cmddelete(NamedButton(this, "cmddelete", QStringLiteral("Delete[F7]")))
    , lblCategoryID(Named(new QLabel(this), "lblCategoryID"))
{
    buildControls();
    fillFindList();
    StyleForm(this);
    // After the style's filter, so that these run first: Enter on a button moves on as it
    // does in the boxes, rather than pressing it.
    for (QPushButton *button : {cmdSave, cmdClose})
        button->installEventFilter(this);
    // An empty table leaves the list without a choice.
    if (cboFind->count() > 0)
        cboFind->setCurrentIndex(0);
    // Saving stays off until clearEntry or loadEntry has put an entry in the boxes.
    cmdSave->setEnabled(false);
    cmdEdit->setEnabled(false);
    cmddelete->setEnabled(false);
}

void frmEmployeeCategory::buildControls()
{
    setObjectName(QString::fromLatin1(WindowEmployeeCategory));
    setWindowTitle(QStringLiteral("Employee Category"));
    txtCategory->setToolTip(QStringLiteral("Enter the category name"));
    txtRemarks->setToolTip(QStringLiteral("Enter the remarks..."));
    // Editable so that followName can show a text matching no name: setEditText does nothing on a
    // list that is not editable.
    cboFind->setEditable(true);
    cboFind->setVisible(false);
    // Only a view of the names: the keyboard goes from the name box straight to the remark.
    cboFind->setFocusPolicy(Qt::NoFocus);
    // The filter shows and hides the list with the focus and passes each key release to
    // followName.
    txtCategory->installEventFilter(this);
    // Hidden but still in use: keyPressEvent asks whether a button is enabled, not whether it is
    // visible, so F3 works through cmdNew.
    for (QWidget *outOfSight : {static_cast<QWidget *>(cmdNew), static_cast<QWidget *>(cmdEdit),
                                static_cast<QWidget *>(cmddelete), static_cast<QWidget *>(lblCategoryID)})
        outOfSight->setVisible(false);

    auto *form = new QFormLayout;
    Named(AddFormRow(form, QStringLiteral("C&ategory:"), txtCategory), "lblCategory");
    form->addRow(QString(), cboFind);
    Named(AddFormRow(form, QStringLiteral("&Remarks:"), txtRemarks), "lblRemarks");
    form->addRow(QString(), chkTeachingStaff);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(TwipsToPixels(WidthTwips), TwipsToPixels(HeightTwips));
    setTabOrder(txtCategory, txtRemarks);
    setTabOrder(txtRemarks, chkTeachingStaff);
    setTabOrder(chkTeachingStaff, cmdSave);
    setTabOrder(cmdSave, cmdClose);

    setSaveButton(cmdSave);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
}

// Runs at construction and again after a new category is saved and the window stays open, so that
// the list includes the name just added.
void frmEmployeeCategory::fillFindList()
{
    RunUserAction([this] { FillControl(cboFind, CompanyConnection(), &StaffCategories::CategoryNames); });
}

// The list follows the name box: its text becomes what is typed, and the first name beginning
// with it is chosen where there is one.
void frmEmployeeCategory::followName()
{
    const QString name = txtCategory->text();
    // Every name begins with an empty text, so an empty box must skip the search or it would
    // choose the first entry. With "Clerk" and "Lecturer" listed, "L" chooses "Lecturer", while
    // "Lx" finds nothing and is shown as typed.
    const int match = name.isEmpty() ? -1 : cboFind->findText(name, Qt::MatchStartsWith);
    if (match >= 0)
        cboFind->setCurrentIndex(match);
    else
        cboFind->setEditText(name);
}

void frmEmployeeCategory::focusName()
{
    if (CanTakeFocus(txtCategory))
        txtCategory->setFocus();
}

// The boxes as they stand, untrimmed. The id is 0 for a new entry, which is how saveEntry tells a
// new category from an edited one.
StaffCategories::CategoryRecord frmEmployeeCategory::typed() const
{
    return {.id = RecordId(),
            .name = txtCategory->text(),
            .remarks = txtRemarks->text(),
            .teachingStaff = chkTeachingStaff->isChecked()};
}

void frmEmployeeCategory::cmdNew_Click()
{
    startNewEntry();
}

// ---- Steps of the record window ------------------------------------------------------------

// The teaching-staff box keeps its state: the next category is often of the same kind.
void frmEmployeeCategory::clearEntry()
{
    // An old text left from a category loaded earlier must not stay with a new entry.
    m_oldData.clear();
    // Only a proposal for display; the id reported after the save is the one SaveCategory returns.
    lblCategoryID->setText(QString::number(StaffCategories::ProposedId(CompanyConnection())));
    txtCategory->setEnabled(true);
    txtRemarks->setEnabled(true);
    txtCategory->clear();
    txtRemarks->clear();
    cmdSave->setEnabled(true);
    cmdEdit->setEnabled(false);
    cmddelete->setEnabled(false);
    txtCategory->setFocus();
}

// Every box is set from the record read, so nothing of an entry shown before stays.
bool frmEmployeeCategory::loadEntry(qint64 refID)
{
    cmdSave->setEnabled(true);
    const std::optional<StaffCategories::CategoryRecord> stored = StaffCategories::ReadCategory(CompanyConnection(),
                                                                                                refID);
    // With no such record the boxes and m_oldData are left as they were, and the caller learns of
    // it by the false.
    if (!stored)
        return false;
    txtCategory->setText(stored->name);
    txtRemarks->setText(stored->remarks);
    chkTeachingStaff->setChecked(stored->teachingStaff);
    lblCategoryID->setText(QString::number(stored->id));
    // Taken from the stored record before the clerk can change a box, so the log can set the old
    // values against the new.
    m_oldData = StaffCategories::AuditText(*stored);
    return true;
}

// A name of blanks passes: only an empty box is refused.
bool frmEmployeeCategory::validate()
{
    if (txtCategory->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Required fields are not filled properly,Can't save"), ui::MsgInformation);
        txtCategory->setFocus();
        return false;
    }
    return true;
}

void frmEmployeeCategory::saveEntry(db::Transaction &transaction)
{
    // Kept in a member because auditSave builds its log texts from the same values.
    m_saved = typed();
    const bool editing = m_saved.id != 0;
    const qint64 id = StaffCategories::SaveCategory(transaction, m_saved);
    // An edited name is handed on trimmed, a new one as typed: "Clerk " becomes "Clerk" after an
    // edit but keeps its blank when new.
    setSavedRecord({id, editing ? m_saved.name.trimmed() : m_saved.name});
}

QWidget *frmEmployeeCategory::keyField() const
{
    return txtCategory;
}

// Written with the row, and gone with it when the save fails. The texts are the boxes' as typed.
void frmEmployeeCategory::auditSave(db::Transaction &transaction, bool wasNew)
{
    // A new category has no earlier state, so its old text is empty; an update logs the text kept
    // by loadEntry beside the new one.
    if (wasNew)
        InsertUserLog(transaction.connection(), UserLogNew,
                      QStringLiteral("New Category ") + m_saved.name + QStringLiteral(" Created"), QString(),
                      StaffCategories::AuditText(m_saved));
    else
        InsertUserLog(transaction.connection(), UserLogUpdate,
                      QStringLiteral("Category ") + m_saved.name + QStringLiteral(" Updated"), m_oldData,
                      StaffCategories::AuditText(m_saved));
}

// An edit, or a new category when HandsBack() holds, ends the window; otherwise it is made ready
// for the next category.
void frmEmployeeCategory::afterSave(bool wasNew)
{
    if (!wasNew || HandsBack()) {
        close();
        return;
    }
    startNewEntry();
    focusName();
    fillFindList();
}

// A taken name and a duplicate key both lead back to the name box with the entry still in place;
// other errors go to the base window.
void frmEmployeeCategory::showSaveError(const std::exception &error)
{
    if (dynamic_cast<const StaffCategories::NameTaken *>(&error)) {
        ShowUserError(error);
        focusName();
        return;
    }
    // Only a unique key someone laid on the names would refuse the row this way.
    const auto *dbError = dynamic_cast<const db::DbError *>(&error);
    if (dbError && dbError->kind() == db::ErrorKind::UniqueViolation) {
        ui::MsgBox(UniqueRefusal, ui::MsgInformation);
        if (txtCategory->isEnabled())
            txtCategory->setFocus();
        return;
    }
    RecordWindow::showSaveError(error);
}

// ---- Keys ----------------------------------------------------------------------------------

void frmEmployeeCategory::keyPressEvent(QKeyEvent *event)
{
    // Only the plain keys count; Shift+F3, for one, goes on to the base window. F3, F4 and F7 end
    // here even when their button is disabled.
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F3:
            if (cmdNew->isEnabled())
                cmdNew_Click();
            return;
        case Qt::Key_F4:
            if (cmdEdit->isEnabled())
                cmdEdit->click();
            return;
        case Qt::Key_F7:
            if (cmddelete->isEnabled())
                cmddelete->click();
            return;
        default: break;
        }
    }
    RecordWindow::keyPressEvent(event);
}

bool frmEmployeeCategory::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtCategory) {
        switch (event->type()) {
        case QEvent::FocusIn: cboFind->setVisible(true); break;
        case QEvent::FocusOut: cboFind->setVisible(false); break;
        // On release the box already holds the new character; at the key press this filter would
        // run before the box had taken it.
        case QEvent::KeyRelease: followName(); break;
        default: break;
        }
    } else if ((watched == cmdSave || watched == cmdClose) && event->type() == QEvent::KeyPress) {
        // Returning true keeps the key from the button, so a handled Enter moves the focus without
        // saving or closing.
        if (EnterAsTab(static_cast<QWidget *>(watched), *static_cast<QKeyEvent *>(event)))
            return true;
    }
    return RecordWindow::eventFilter(watched, event);
}

// Registers a factory under the window's name; each call of it builds a fresh window.
void registerEmployeeCategoryWindow()
{
    registerRecordWindow(QString::fromLatin1(WindowEmployeeCategory), [] { return new frmEmployeeCategory; });
}

} // namespace tavrin::academics
