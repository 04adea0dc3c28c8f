/*
 * Runs the common life of a record window: opening under a right, saving, deleting, and the keys
 * for both. The window's state is its record id, its edit mode and the hand-back target; an id of
 * 0 makes the next save a create. cmdSave_Click drives a save from the checks through the
 * transaction to the hand-back and afterSave, and DeleteEntry does the same for a delete. Subclass
 * steps run inside these paths, so an exception from the stored part reaches showSaveError and
 * nothing is committed.
 */
#include "RecordWindow.h"

#include "AppContext.h"
#include "RecentList.h"
#include "Registry.h"
#include "Rights.h"
#include "UserAction.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Messages.h"

#include <QKeyEvent>
#include <QPushButton>

#include <stdexcept>

namespace tavrin::shell {

RecordWindow::RecordWindow(Options options, QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_options(std::move(options))
{
    // Reads m_options because options has already been moved from. The entry is made on
    // construction, so a window that LoadWindow later refuses is recorded too.
    if (!m_options.recentCaption.isEmpty())
        AddRecentWindow(0, m_options.recentCaption);
}

void RecordWindow::setSaveButton(QPushButton *button)
{
    m_saveButton = button;
    connect(button, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
}

bool RecordWindow::LoadWindow(qint64 refID, bool blnEditMode)
{
    if (!CheckRight(RightView, m_options.rightsKey))
        return false;
    if (m_options.loadAsksSaveRight && !CheckRight(blnEditMode ? RightUpdate : RightCreate, m_options.rightsKey))
        return false;
    if (!blnEditMode) {
        startNewEntry();
    } else {
        m_editMode = true;
        // Cleared before the load and set again only when the record was found. After a missing
        // record or an exception, IsNewEntry() is therefore true and a save cannot be taken for an
        // update of refID.
        m_recordId = 0;
        // A failure leaves the window as far as it got; the user sees why and may close it.
        bool found = false;
        RunUserAction([&] {
            found = loadEntry(refID);
            if (found)
                m_recordId = refID;
        });
        if (!found && m_options.refusesMissingRecord)
            return false;
    }
    loaded();
    return true;
}

void RecordWindow::startNewEntry()
{
    m_editMode = false;
    m_recordId = 0;
    RunUserAction([this] { clearEntry(); });
}

bool RecordWindow::cmdSave_Click()
{
    // Taken before saveEntry, which may call setRecordId and so turn IsNewEntry() false. The audit
    // rows and afterSave still need to know that the record was new.
    const bool wasNew = IsNewEntry();
    // The right comes first, so a user who may not save sees no messages from the window's own
    // checks.
    if (!maySave() || !validate())
        return false;
    // Emptied so that a save whose saveEntry sets no record cannot hand back the one from an
    // earlier save.
    m_savedRecord = {};
    try {
        // Declared inside the try block, so on an exception the transaction object is destroyed
        // before showSaveError puts up its message.
        db::Transaction transaction(CompanyConnection());
        saveEntry(transaction);
        // A record is never stored without its audit rows, nor the rows without the record.
        auditSave(transaction, wasNew);
        transaction.commit();
    } catch (const std::exception &error) {
        showSaveError(error);
        return false;
    }
    Q_EMIT saved();
    handBackSaved();
    // Must run before m_handBack is emptied: the default afterSave asks HandsBack() to choose
    // between closing and a fresh entry.
    afterSave(wasNew);
    // The caller asked for one record; a later save of this window is its own.
    m_handBack = {};
    return true;
}

namespace {

// The user goes on where he asked for the record, on the entry now chosen there.
void takeUserBackTo(QWidget *control)
{
    // A hidden or disabled control keeps its new entry but does not get the focus.
    if (control->isVisible() && control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
}

} // namespace

void RecordWindow::handBackSaved()
{
    const NewRecord &record = m_savedRecord;
    // The record is stored: a caller's control that cannot take it is told, and the save stands.
    RunUserAction([&] {
        // The first target present is served and the others are passed over.
        if (QComboBox *combo = m_handBack.combo()) {
            combo->addItem(record.name, record.id);
            // addItem appends, so the new entry is the last one: a box of 4 entries then counts 5,
            // and index 4 is chosen.
            combo->setCurrentIndex(combo->count() - 1);
            takeUserBackTo(combo);
        } else if (QListWidget *list = m_handBack.list()) {
            // Constructing the item with the list as parent inserts it and gives the list
            // ownership.
            auto *item = new QListWidgetItem(record.name, list);
            item->setData(Qt::UserRole, record.id);
            list->setCurrentItem(item);
            item->setSelected(true);
            takeUserBackTo(list);
        } else if (QTreeWidget *tree = m_handBack.tree()) {
            fillCallersTree(*tree, m_handBack.branch());
            tree->setVisible(true);
            tree->setEnabled(true);
            tree->raise();
            tree->setFocus();
            if (QTreeWidgetItem *first = tree->topLevelItem(0))
                tree->setCurrentItem(first);
        } else if (m_handBack.callback()) {
            m_handBack.callback()(record);
        }
    });
}

bool RecordWindow::DeleteEntry()
{
    // An edit whose record was not found has m_editMode true but id 0, so both are tested. The
    // right is asked last, only when there is a record to delete.
    if (!m_editMode || m_recordId == 0 || !CheckRight(RightDelete, m_options.rightsKey))
        return false;
    try {
        db::Transaction transaction(CompanyConnection());
        deleteEntry(transaction);
        auditDelete(transaction);
        transaction.commit();
    } catch (const std::exception &error) {
        showSaveError(error);
        return false;
    }
    // Zero before afterDelete, so a subclass that keeps the window open cannot delete the same
    // record twice.
    m_recordId = 0;
    afterDelete();
    return true;
}

bool RecordWindow::openForVoucherType(const QString &caption, const QString &rightsKey, QWidget *dateField)
{
    setWindowTitle(caption);
    // Stored in the options as well, so later save and delete checks ask under this voucher type's
    // key.
    setRightsKey(rightsKey);
    if (!CheckRight(RightView, rightsKey))
        return false;
    if (dateField)
        dateField->setEnabled(CheckRight(RightChangeDate, rightsKey, true));
    return true;
}

bool RecordWindow::maySave()
{
    return CheckRight(IsNewEntry() ? RightCreate : RightUpdate, m_options.rightsKey);
}

void RecordWindow::loaded() {}

void RecordWindow::afterDelete()
{
    close();
}

void RecordWindow::auditSave(db::Transaction &, bool) {}

void RecordWindow::afterSave(bool wasNew)
{
    if (wasNew && !HandsBack())
        startNewEntry();
    else
        close();
}

bool RecordWindow::loadVoucher(const VoucherLoad &)
{
    throw std::logic_error("This window is not opened with a voucher type.");
}

void RecordWindow::deleteEntry(db::Transaction &)
{
    // Thrown inside DeleteEntry's try block, so it ends as a message to the user and a false
    // result.
    throw std::logic_error("This window deletes no records.");
}

void RecordWindow::auditDelete(db::Transaction &) {}

void RecordWindow::fillCallersTree(QTreeWidget &, int) {}

void RecordWindow::showSaveError(const std::exception &error)
{
    const auto *dbError = dynamic_cast<const db::DbError *>(&error);
    // Without a duplicateText the violation falls through to ShowUserError below.
    if (dbError && dbError->kind() == db::ErrorKind::UniqueViolation && !m_options.duplicateText.isEmpty()) {
        ui::MsgBox(m_options.duplicateText, ui::MsgExclamation);
        if (QWidget *field = keyField(); field && field->isEnabled())
            field->setFocus();
        return;
    }
    if (dbError && dbError->kind() == db::ErrorKind::ReadOnly) {
        // The engine's own words name neither the folder nor the server that takes no changes.
        ui::MsgBox(db::readOnlyText(CompanyConnection().server()), ui::MsgExclamation);
        return;
    }
    ShowUserError(error);
}

void RecordWindow::keyPressEvent(QKeyEvent *event)
{
    // A key pressed with any modifier, Ctrl+F5 for instance, goes straight to the base class.
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F5:
            if (m_saveButton && m_saveButton->isEnabled())
                cmdSave_Click();
            // F5 is consumed even when nothing could be saved, whereas Esc and F2 go on to the
            // base class when the options leave them unused.
            return;
        case Qt::Key_Escape:
            if (m_options.escCloses) {
                close();
                return;
            }
            break;
        case Qt::Key_F2:
            if (!m_options.listKind.isEmpty()) {
                DisplayEditData(m_options.listKind, 0);
                return;
            }
            break;
        default: break;
        }
    }
    QWidget::keyPressEvent(event);
}

} // namespace tavrin::shell
