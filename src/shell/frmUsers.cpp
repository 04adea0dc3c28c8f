/*
 * Edits one user record at a time on top of RecordWindow. ClearWindow resets the controls for a
 * new user, and loadEntry fills them from UserAccounts::ReadUser. On a save, validate checks the
 * entries, saveEntry copies them into a UserRecord for UserAccounts::SaveUser, and auditSave logs
 * the result from fields that saveEntry has set, so it has to run later. Cost centres and working
 * days are stored as comma-separated text, whose writers here must agree with the reading loops in
 * loadEntry. The chosen group also acts on the cost centre list, through cboGroup_Choose.
 */
#include "frmUsers.h"

#include "AppContext.h"
#include "AuditLog.h"
#include "ColumnLimits.h"
#include "HotKeys.h"
#include "Passwords.h"
#include "PickLists.h"
#include "Registry.h"
#include "UserAccounts.h"
#include "UserGroups.h"
#include "helpers/FieldValues.h"
#include "helpers/FormControls.h"
#include "helpers/FormStyle.h"
#include "helpers/ListHelpers.h"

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
#include <QListWidget>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace tavrin::shell {

namespace {

using UserAccounts::AdminGroupId;
using UserAccounts::AdminName;

// Suggestions only: the question is saved and loaded as text, not as a position, so changing this
// list leaves stored questions as they are.
const QStringList HintQuestions = {
    QStringLiteral("Name of your Pet"),        QStringLiteral("Mothers Maiden Name"),
    QStringLiteral("Your favourite Color"),    QStringLiteral("Your First vehicle"),
    QStringLiteral("First Mobile Number"),     QStringLiteral("Fathers Maiden Name"),
    QStringLiteral("Favourite Actress"),       QStringLiteral("Favourite Actor"),
    QStringLiteral("Favourite holiday Place"), QStringLiteral("Birth Place"),
};

// These words are stored in the user record and compared exactly on loading. Renaming or
// translating one would leave that day unchecked for users saved earlier.
const QStringList WeekDays = {
    QStringLiteral("SUNDAY"),   QStringLiteral("MONDAY"), QStringLiteral("TUESDAY"),  QStringLiteral("WEDNESDAY"),
    QStringLiteral("THURSDAY"), QStringLiteral("FRIDAY"), QStringLiteral("SATURDAY"),
};

void selectAll(QListWidget *list, bool selected)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(selected);
}

} // namespace

frmUsers::frmUsers(QWidget *parent)
    : RecordWindow({.rightsKey = QStringLiteral("User"),
                    .recentCaption = QStringLiteral("Users"),
                    .duplicateText = QStringLiteral(" An user with the same name already exists. Please choose a "
                                                    "different one to continue.")},
                   parent)
    , txtUserName(Named(new QLineEdit(this), "txtUserName"))
    , txtPassword(NewPasswordBox(this, "txtPassword"))
    , txtConfirmPassword(NewPasswordBox(this, "txtConfirmPassword"))
    , cboGroup(Named(new QComboBox(this), "cboGroup"))
    , cbostatus(Named(new QComboBox(this), "cbostatus"))
    , cboCostCenter(Named(new QListWidget(this), "cboCostCenter"))
    , chkPwdChange(Named(new QCheckBox(QStringLiteral("Change password on next logon"), this), "chkPwdChange"))
    , cboHintQuestion(Named(new QComboBox(this), "cboHintQuestion"))
    , txtHintAnswer(Named(new QLineEdit(this), "txtHintAnswer"))
    , lstWorkingDays(Named(new QListWidget(this), "lstWorkingDays"))
    , dtpWKTFrom(Named(new QTimeEdit(QTime(0, 0), this), "dtpWKTFrom"))
    , dtpWKTTo(Named(new QTimeEdit(QTime(0, 0), this), "dtpWKTTo"))
    , lblShowUserActivity(
          Named(new QLabel(QStringLiteral("<a href=\"#\">Show User Activity</a>"), this), "lblShowUserActivity"))
    , cmdSave(NamedButton(this, "cmdSave", QStringLiteral("Save (F5)")))
    , cmdCancel(NamedButton(this, "cmdCancel", QStringLiteral("&Close")))
{
    setObjectName(QStringLiteral("frmUsers"));
    setWindowTitle(QStringLiteral("Users"));
    buildControls();
    StyleForm(this);

    // The cost centres are read once per window and start fully selected. ClearWindow comes second
    // because its choice of a group may deselect them again, which a later fill would undo.
    fillCostCentres();
    ClearWindow();
}

void frmUsers::buildControls()
{
    // The row number is the stored status, 0 for Deactive and 1 for Active, so the order must not
    // change. ClearWindow relies on it too when it picks row 1 for a new user.
    cbostatus->addItems({QStringLiteral("Deactive"), QStringLiteral("Active")});
    cboCostCenter->setSelectionMode(QAbstractItemView::MultiSelection);
    // The user may type a question of their own. NoInsert keeps that text out of the list when
    // Enter is pressed.
    cboHintQuestion->setEditable(true);
    cboHintQuestion->setInsertPolicy(QComboBox::NoInsert);
    cboHintQuestion->addItems(HintQuestions);
    for (const QString &day : WeekDays) {
        // Passing the list to the constructor adds the item and makes the list its owner. The
        // check state set below is what makes the box appear.
        auto *item = new QListWidgetItem(day, lstWorkingDays);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    for (QTimeEdit *picker : {dtpWKTFrom, dtpWKTTo})
        picker->setDisplayFormat(QStringLiteral("HH:mm"));
    limitTexts();

    auto *form = new QFormLayout;
    AddFormRow(form, QStringLiteral("&User Name :"), txtUserName);
    AddFormRow(form, QStringLiteral("&Password :"), txtPassword);
    AddFormRow(form, QStringLiteral("Confir&m Password :"), txtConfirmPassword);
    AddFormRow(form, QStringLiteral("&Group :"), cboGroup);
    AddFormRow(form, QStringLiteral("&Access Status :"), cbostatus);
    AddFormRow(form, QStringLiteral("CostCentre:"), cboCostCenter);
    form->addRow(chkPwdChange);
    AddFormRow(form, QStringLiteral("Hint Question"), cboHintQuestion);
    AddFormRow(form, QStringLiteral("Hint Answer:"), txtHintAnswer);
    AddFormRow(form, QStringLiteral("Working Days:"), lstWorkingDays);
    auto *hours = new QHBoxLayout;
    hours->addWidget(dtpWKTFrom);
    hours->addWidget(new QLabel(QStringLiteral("To:")));
    hours->addWidget(dtpWKTTo);
    form->addRow(QStringLiteral("Working Time:"), hours);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblShowUserActivity);
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // The save button gets no connection here; it is handed to RecordWindow, while the other
    // controls are connected to this class.
    setSaveButton(cmdSave);
    connect(lblShowUserActivity, &QLabel::linkActivated, this, [this] { lblShowUserActivity_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmUsers::cmdCancel_Click);
    // Connected before the constructor calls ClearWindow, so the first choice of a group already
    // passes through cboGroup_Choose.
    connect(cboGroup, &QComboBox::currentIndexChanged, this, [this] { cboGroup_Choose(); });
}

void frmUsers::limitTexts()
{
    const QString users = QStringLiteral("tblUserMaster");
    LimitToColumn(txtUserName, users, QStringLiteral("UserName"));
    LimitToColumn(cboHintQuestion, users, QStringLiteral("HintQuestion"));
    LimitToColumn(txtHintAnswer, users, QStringLiteral("HintAnswer"));
}

void frmUsers::fillCostCentres()
{
    FillControl(cboCostCenter, CompanyConnection(), [](db::Connection &company) {
        return ReadPickList(QString::fromLatin1(PickListCostCentres), company);
    });
    // A selected centre is one the user may have; costCentreText stores the unselected ones.
    // Selecting all therefore means that nothing is excluded.
    selectAll(cboCostCenter, true);
}

// Rereads the groups on each clear and load. Signals are blocked so that emptying and refilling
// the box does not run cboGroup_Choose for passing rows; the caller must select a group
// afterwards.
void frmUsers::fillGroups()
{
    QSignalBlocker quiet(cboGroup);
    cboGroup->clear();
    FillControl(cboGroup, CompanyConnection(), &UserGroups::GroupList, ListProgress::Shown);
}

qint64 frmUsers::chosenGroupId() const
{
    // With no row chosen the id is 0; validate refuses to save in that state.
    return cboGroup->currentIndex() < 0 ? 0 : cboGroup->currentData().toLongLong();
}

// Applies the chosen group to the cost centre list. With no row current but groups present it
// moves to the first row, which emits the signal and runs this method again with index 0. With no
// groups at all it falls through with group id 0.
void frmUsers::cboGroup_Choose()
{
    if (cboGroup->currentIndex() < 0 && cboGroup->count() > 0) {
        cboGroup->setCurrentIndex(0);
        return; // the change of index chooses again
    }
    if (chosenGroupId() == AdminGroupId)
        selectAll(cboCostCenter, false);
    else
        cboCostCenter->setEnabled(true);
}

// Locks the fields that are fixed for the administrator. Status, password and hint stay editable.
// The casts give the braced list a single element type, which the loop needs.
void frmUsers::enableForAdmin(bool isAdmin)
{
    for (QWidget *control :
         {static_cast<QWidget *>(txtUserName), static_cast<QWidget *>(lstWorkingDays),
          static_cast<QWidget *>(dtpWKTFrom), static_cast<QWidget *>(dtpWKTTo), static_cast<QWidget *>(cboCostCenter),
          static_cast<QWidget *>(chkPwdChange), static_cast<QWidget *>(cboGroup)})
        control->setEnabled(!isAdmin);
}

void frmUsers::ClearWindow()
{
    txtUserName->clear();
    // A longer name or question loaded before widened its box.
    limitTexts();
    setRecordId(0);
    enableForAdmin(false);
    cbostatus->setCurrentIndex(1);
    fillGroups();
    // Passing through -1 guarantees a change of index, so cboGroup_Choose runs even when the
    // refill has already made row 0 current.
    cboGroup->setCurrentIndex(-1);
    if (cboGroup->count() > 0)
        cboGroup->setCurrentIndex(0);
    txtPassword->clear();
    txtConfirmPassword->clear();
    txtUserName->setFocus();
    cboHintQuestion->setCurrentIndex(-1);
    cboHintQuestion->setEditText(QString());
    txtHintAnswer->clear();
    chkPwdChange->setChecked(false);
    for (int i = 0; i < lstWorkingDays->count(); ++i)
        lstWorkingDays->item(i)->setCheckState(Qt::Unchecked);
    m_hasStoredHintAnswer = false;
    // auditSave writes this text for new users too, so leftovers from a user loaded earlier must
    // not stay in it.
    m_oldData.clear();
}

bool frmUsers::loadEntry(qint64 refID)
{
    // Read before any control is touched: if the user is not found, the entries in the window stay
    // as they were.
    const std::optional<UserAccounts::StoredUser> user = UserAccounts::ReadUser(CompanyConnection(), refID);
    if (!user)
        return false;

    SetTextWhole(txtUserName, user->userName);
    enableForAdmin(user->userName.toUpper() == AdminName);

    // Only hashes are stored: the boxes stay empty, and left empty they keep the password.
    txtPassword->clear();
    txtConfirmPassword->clear();
    SetTextWhole(cboHintQuestion->lineEdit(), user->hintQuestion);
    // The answer box is emptied, so this flag is what lets validate accept a blank answer on an
    // edit.
    m_hasStoredHintAnswer = user->hasHintAnswer;
    txtHintAnswer->clear();
    dtpWKTFrom->setTime(user->workFrom);
    dtpWKTTo->setTime(user->workTo);

    // The parts are compared as whole words: "SUNDAY,TUESDAY,0" checks two days, and the closing 0
    // matches none. A user without stored days gets "-1", which matches no day either, so all
    // boxes end up unchecked.
    const QStringList dayParts =
        (user->hasWorkingDays ? user->workingDays : QStringLiteral("-1")).split(QLatin1Char(','));
    for (int i = 0; i < lstWorkingDays->count(); ++i) {
        QListWidgetItem *item = lstWorkingDays->item(i);
        item->setCheckState(dayParts.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }

    fillGroups();
    SelectByItemData(cboGroup, user->groupId);
    // Called directly because selecting a row that is already current emits no signal.
    cboGroup_Choose();
    cbostatus->setCurrentIndex(user->status);
    chkPwdChange->setChecked(user->changePasswordOnLogon);

    // Must follow the selection of the group, whose name is read from the box. The password is
    // represented by a fixed mask.
    m_oldData = QStringLiteral("User Name: ") + user->userName + QStringLiteral(" Password: ************ ")
        + QStringLiteral(" Group: ") + cboGroup->currentText();

    // The stored list names the excluded centres: "4,7,-1" leaves 4 and 7 unselected and selects
    // the rest. This has to come after cboGroup_Choose, which may deselect the whole list.
    const QStringList excluded = user->costCentre.split(QLatin1Char(','));
    for (int i = 0; i < cboCostCenter->count(); ++i) {
        QListWidgetItem *item = cboCostCenter->item(i);
        item->setSelected(!excluded.contains(QString::number(item->data(Qt::UserRole).toLongLong())));
    }
    return true;
}

// Builds the list of centres the user is excluded from, that is, the unselected ones. With centres
// 3, 4 and 7 and only 3 selected the result is "4,7,-1"; with all selected it is "-1".
QString frmUsers::costCentreText() const
{
    // Choosing the Admin group deselects the whole list, which the loop below would write down as
    // every centre excluded. The early return prevents that.
    if (chosenGroupId() == AdminGroupId)
        return {};
    QString text;
    for (int i = 0; i < cboCostCenter->count(); ++i) {
        const QListWidgetItem *item = cboCostCenter->item(i);
        if (!item->isSelected())
            text += QString::number(item->data(Qt::UserRole).toLongLong()) + QLatin1Char(',');
    }
    return text + QStringLiteral("-1");
}

QString frmUsers::workingDaysText() const
{
    QString text;
    for (int i = 0; i < lstWorkingDays->count(); ++i) {
        const QListWidgetItem *item = lstWorkingDays->item(i);
        if (item->checkState() == Qt::Checked)
            text += item->text() + QLatin1Char(',');
    }
    // The closing 0 follows the last comma and keeps the text filled when no day is checked:
    // Sunday and Tuesday give "SUNDAY,TUESDAY,0", no day gives "0".
    return text + QLatin1Char('0');
}

// The program's own name is refused before the right is even asked.
bool frmUsers::maySave()
{
    if (UserAccounts::IsReservedName(txtUserName->text())) {
        ui::MsgBox(QStringLiteral("The user name Orv is not allowed"), ui::MsgCritical);
        return false;
    }
    return RecordWindow::maySave();
}

bool frmUsers::validate()
{
    // The test for a new entry is needed because ClearWindow sets the record id to 0, which the
    // comparison alone could take for the administrator's. Name and group are put back here,
    // before the checks below read them.
    if (!IsNewEntry() && RecordId() <= UserAccounts::AdminUserId) {
        // The first user is always the administrator.
        txtUserName->setText(AdminName);
        SelectByItemData(cboGroup, AdminGroupId);
    }
    if (txtUserName->text().trimmed().isEmpty() || cboGroup->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("Required fields are not filled properly"), ui::MsgInformation);
        txtUserName->setFocus();
        return false;
    }
    // On an edit the stored answer is only a hash; a blank box keeps it.
    const bool keepsStoredAnswer = !IsNewEntry() && m_hasStoredHintAnswer;
    if (txtHintAnswer->text().trimmed().isEmpty() && !keepsStoredAnswer) {
        ui::MsgBox(QStringLiteral("Please enter Hint Answer"), ui::MsgExclamation);
        return false;
    }
    if (cboHintQuestion->currentText().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter Hint Question"), ui::MsgExclamation);
        return false;
    }
    // The comparison is exact, including case and blanks. Two empty boxes match, which on an edit
    // means that the stored password stays.
    if (txtPassword->text() != txtConfirmPassword->text()) {
        txtConfirmPassword->setFocus();
        ui::MsgBox(QStringLiteral("The passwords do not match.Please try again."), ui::MsgInformation);
        return false;
    }
    return true;
}

// Copies the controls into one record and writes it through the caller's transaction; nothing is
// committed here. Password and hint answer are passed on as typed, blank ones included.
void frmUsers::saveEntry(db::Transaction &transaction)
{
    UserAccounts::UserRecord user;
    user.userId = RecordId();
    user.userName = txtUserName->text();
    user.password = txtPassword->text();
    user.groupId = chosenGroupId();
    user.status = cbostatus->currentIndex();
    user.costCentre = costCentreText();
    user.changePasswordOnLogon = chkPwdChange->isChecked();
    user.hintQuestion = cboHintQuestion->currentText();
    user.hintAnswer = txtHintAnswer->text();
    user.workingDays = workingDaysText();
    user.workFrom = dtpWKTFrom->time();
    user.workTo = dtpWKTTo->time();
    UserAccounts::SaveUser(transaction, user);
    // Kept in fields because auditSave takes the name and group from them and not from the
    // controls.
    m_savedName = IsNewEntry() ? user.userName.trimmed() : user.userName;
    m_savedGroupName = cboGroup->currentText();
}

QWidget *frmUsers::keyField() const
{
    return txtUserName;
}

// Writes two log rows for each save, through the connection of the transaction it is given. For an
// edit, the second row sets the text remembered by loadEntry beside the new name and group.
void frmUsers::auditSave(db::Transaction &transaction, bool wasNew)
{
    const QString &name = m_savedName;
    db::Connection &company = transaction.connection();
    if (wasNew) {
        InsertUserLog(company, UserLogNew, QStringLiteral("User information") + name + QStringLiteral(" Created"),
                      m_oldData);
        InsertUserLog(company, UserLogNew, QStringLiteral("New User: ") + name + QStringLiteral(" Created"));
    } else {
        InsertUserLog(company, UserLogUpdate, QStringLiteral("User information") + name + QStringLiteral(" Updated"));
        InsertUserLog(company, UserLogUpdate, QStringLiteral("User Edited"), m_oldData,
                      QStringLiteral("User Name: ") + name + QStringLiteral(" Group: ") + m_savedGroupName);
    }
}

void frmUsers::cmdCancel_Click()
{
    close();
}

bool frmUsers::lblShowUserActivity_Click()
{
    // The name is taken from the box as it stands, so an edited name that is not yet saved is the
    // one looked up.
    const QString name = txtUserName->text().trimmed();
    try {
        const Outcome<> viewable = UserAccounts::ActivityToShow(CompanyConnection(), name);
        if (!viewable) {
            viewable.refusal().show();
            return false;
        }
    } catch (const db::DbError &) {
        // The view is only a look at the log: a failure ends the click quietly.
        return false;
    }
    // Outside the try block on purpose of scope: only the lookup above has its database errors
    // swallowed, and errors from opening the view go on to the caller.
    DisplayEditData(QStringLiteral("Activity Monitor"), 0, name);
    return true;
}

void frmUsers::keyPressEvent(QKeyEvent *event)
{
    RecordWindow::keyPressEvent(event);
    VchTypeShortKey(event->key(), event->modifiers());
}

} // namespace tavrin::shell
