#pragma once

#include "HandBack.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>

class QPushButton;

namespace tavrin::db {
class Connection;
class Recordset;
class Transaction;
} // namespace tavrin::db

namespace tavrin::shell {

// The base of every master and transaction window: the record it holds, its edit mode, its
// keys, its save and delete paths and what the user is told when they fail. A subclass gives
// its controls and the steps that differ: how it clears, loads, checks and saves an entry.
//
// Saving runs, in order: the right to create or update, the window's own checks (each shows
// its message), the module's save and the audit rows inside one transaction on the company
// connection, the hand-back to a caller waiting for the record, then the window's next state
// (a fresh entry after a new record, closed after an edit or a hand-back, unless the subclass
// says otherwise). A save that fails has written nothing, not even its audit rows; the user is
// told why and the window keeps what was typed.
class RecordWindow : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        // Asked with View when the window loads, Create or Update when it saves, Delete.
        QString rightsKey;
        // Recorded in the recent list as the window is built; empty records nothing.
        QString recentCaption;
        // Esc closes the window.
        bool escCloses = false;
        // F2 lists this kind in the edit window; empty leaves F2 to the fields.
        QString listKind;
        // Shown (warning) when the database refuses a second record with the same key; the
        // focus then goes to keyField(). Empty shows the database's own text.
        QString duplicateText;
        // LoadWindow also asks the right to save what it opens (Create for a new entry, Update
        // for an edit) and refuses the window when it is denied, for a window that is of no
        // use to a user who may only look.
        bool loadAsksSaveRight = false;
        // An edit whose record is not there, or could not be read, makes LoadWindow return
        // False, so that the window is not shown (loadEntry has told the user why). Off, such a
        // window opens empty and saves a new record.
        bool refusesMissingRecord = false;
    };

    // False when the user may not open the window. Otherwise prepares a new entry, or loads
    // record refID in edit mode, and returns True; a record that is not there leaves the
    // window as it is (or returns False, with Options::refusesMissingRecord). Never shows the
    // window: the caller does.
    bool LoadWindow(qint64 refID, bool blnEditMode);

    // What a transaction window is opened with: its voucher type, and a new entry or the
    // document refID to edit. Fields a window has no use for are ignored by it.
    // What the class window does in edit mode with the class (and semester) it is given: open
    // the class, open its class semester, or only select the class in its tree.
    enum ClassLoad { NoClassLoad = 0, LoadClass = 1, LoadClassSemester = 2, SelectClass = 3 };

    struct VoucherLoad
    {
        // The voucher type's name; it becomes the window's caption.
        QString vchType;
        bool editMode = false;
        qint64 refID = 0;
        QString adnlRefNo;
        // The accounts voucher window skips its own repeat of the open and date rights.
        bool suppressUserPermission = false;
        qint64 vchTypeId = 0;
        // The voucher type's kind (its parent voucher type).
        qint64 parentVchTypeId = 0;
        bool disableBeginTrans = false;
        // Lines read from an exchange file; read only by the accounts voucher window.
        const db::Recordset *import = nullptr;
        bool fromFile = false;
        // Trailing flags of the fee-receipt and fees-joining windows.
        bool changeDatesToFirst = false;
        bool yearlyFirstTime = false;
        bool joinAllDefaultFees = false;
        // The class window takes these in place of the record id, and what to do with them
        // in edit mode (a ClassLoad).
        qint64 classId = 0;
        qint64 semesterId = 0;
        int loadType = NoClassLoad;
    };
    // A transaction window's LoadWindow: checks its rights, loads its voucher type's settings
    // and proposes a new number or loads the document. False when a check refused (the window
    // has said why). Never shows the window.
    bool LoadWindow(const VoucherLoad &request) { return loadVoucher(request); }
    // True when the entry was written.
    bool cmdSave_Click();

    // The id of the record on the window; 0 for a new entry.
    qint64 RecordId() const { return m_recordId; }
    bool EditMode() const { return m_editMode; }
    bool IsNewEntry() const { return m_recordId == 0; }
    // What the window says of itself: its rights key, whether Esc closes it, what F2 lists.
    const Options &options() const { return m_options; }

    // Where the next saved record goes back to: the caller that opened this window from its
    // lookup names its control here once the window is loaded (OpenRecordWindow does it from
    // the request's handBack). It serves one save, and a later opening replaces it.
    void setHandBack(HandBack handBack) { m_handBack = std::move(handBack); }
    const HandBack &handBack() const { return m_handBack; }
    // True while a caller waits for the record this window saves.
    bool HandsBack() const { return m_handBack.waiting(); }

Q_SIGNALS:
    // A save was committed, before the window goes on to its next state (a list that shows
    // the record reads it again).
    void saved();

public:

protected:
    explicit RecordWindow(Options options, QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // The button that saves: a click saves, and F5 saves only while it is enabled.
    void setSaveButton(QPushButton *button);
    void setRecordId(qint64 id) { m_recordId = id; }
    // Empties the window for a new entry, as LoadWindow(0, false) does without asking the right again.
    void startNewEntry();
    // For a window whose caller chooses among views with rights keys of their own.
    void setRightsKey(const QString &rightsKey) { m_options.rightsKey = rightsKey; }
    // The first steps of a window opened for a voucher type: the caption, the type's rights
    // key and the right to open under it; the date field, where there is one, open only with the
    // right to change dates, asked without a message. False when the right to open is refused.
    bool openForVoucherType(const QString &caption, const QString &rightsKey, QWidget *dateField);
    // What saveEntry stored, as a caller's list shows it: what the hand-back passes on.
    void setSavedRecord(NewRecord record) { m_savedRecord = std::move(record); }

    // Deletes the record loaded in edit mode: the right to delete, the module's delete and its
    // audit rows in one transaction, then afterDelete. True when it was deleted. Windows
    // that offer deletion make it public with `using RecordWindow::DeleteEntry;`.
    bool DeleteEntry();

    // ---- Steps a window gives ------------------------------------------------------------
    // Empties the window for a new entry.
    virtual void clearEntry() = 0;
    // Fills the window from record refID; false when there is no such record. May throw.
    virtual bool loadEntry(qint64 refID) = 0;
    // The window's own checks before a save; each refusal shows its message.
    virtual bool validate() = 0;
    // Hands what the window holds to its module, inside the save's transaction.
    virtual void saveEntry(db::Transaction &transaction) = 0;
    // The field a duplicate refusal sends the focus to.
    virtual QWidget *keyField() const = 0;

    // ---- Steps with a common default -----------------------------------------------------
    // A transaction window's load. A master window is never opened this way, and says so by
    // throwing.
    virtual bool loadVoucher(const VoucherLoad &request);
    // The end of every LoadWindow that was allowed. Nothing by default: the caller shows the window.
    virtual void loaded();
    // The right to save: Create for a new entry, Update for a stored one.
    virtual bool maySave();
    // Audit rows of a save, written after saveEntry in the same transaction with
    // InsertUserLog(transaction.connection(), ...), so the record and its rows stand or fall
    // together: a row that cannot be written fails the save. Nothing by default.
    virtual void auditSave(db::Transaction &transaction, bool wasNew);
    // After a save is committed and handed back: closed after an edit or a hand-back, a new
    // entry again after a new record.
    virtual void afterSave(bool wasNew);
    // Removes the loaded record inside the delete's transaction; by default a window deletes
    // nothing and says so by throwing.
    virtual void deleteEntry(db::Transaction &transaction);
    // Audit rows of a delete, in its transaction as auditSave's are. Nothing by default.
    virtual void auditDelete(db::Transaction &transaction);
    // After a delete is committed: the window closes.
    virtual void afterDelete();
    // Fills a caller's tree that waits for the saved record with this window's kind of tree
    // (branch as the caller asked). Only a window whose callers hand it a tree gives it; the
    // base fills nothing.
    virtual void fillCallersTree(QTreeWidget &tree, int branch);

    void keyPressEvent(QKeyEvent *event) override;

    // Tells the user why a save or a delete failed; a window whose refusals read otherwise
    // gives its own.
    virtual void showSaveError(const std::exception &error);

private:
    void handBackSaved();

    Options m_options;
    qint64 m_recordId = 0;
    bool m_editMode = false;
    QPointer<QPushButton> m_saveButton;
    HandBack m_handBack;
    NewRecord m_savedRecord;
};

} // namespace tavrin::shell
