#include "frmUsers.h"

#include "AppContext.h"
#include "AuditLog.h"
#include "ColumnLimits.h"
#include "Passwords.h"
#include "RecentList.h"
#include "Registry.h"
#include "Rights.h"
#include "helpers/FormHelpers.h"
#include "helpers/ListHelpers.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/NextId.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/sys/PasswordHash.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QDateTime>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace tavrin::shell {

namespace {

const QString UsersRightsKey = QStringLiteral("User");
const QString AdminName = QStringLiteral("ADMIN");
// The name the program keeps for itself.
const QString ReservedName = QStringLiteral("Orv");
constexpr qint64 AdminGroupId = 1;
const char TagProperty[] = "tag";

const QStringList HintQuestions = {
    QStringLiteral("Name of your Pet"),        QStringLiteral("Mothers Maiden Name"),
    QStringLiteral("Your favourite Color"),    QStringLiteral("Your First vehicle"),
    QStringLiteral("First Mobile Number"),     QStringLiteral("Fathers Maiden Name"),
    QStringLiteral("Favourite Actress"),       QStringLiteral("Favourite Actor"),
    QStringLiteral("Favourite holiday Place"), QStringLiteral("Birth Place"),
};

const QStringList WeekDays = {
    QStringLiteral("SUNDAY"),   QStringLiteral("MONDAY"), QStringLiteral("TUESDAY"), QStringLiteral("WEDNESDAY"),
    QStringLiteral("THURSDAY"), QStringLiteral("FRIDAY"), QStringLiteral("SATURDAY"),
};

// Hint answers are compared ignoring case, so the hash is of the answer as the login compares it.
QString HashedHintAnswer(const QString &typed)
{
    return sys::hashPassword(typed.trimmed().toUpper());
}

// The working hours are date-and-time columns of which only the time counts.
QVariant hoursValue(const QTime &time)
{
    return QDateTime(QDate(1900, 1, 1), QTime(time.hour(), time.minute()));
}

QTime storedTime(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().time();
    const QString text = value.toString().trimmed().section(QLatin1Char(' '), -1).section(QLatin1Char('T'), -1);
    if (value.isNull() || text.isEmpty())
        return QTime(12, 0);
    QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(text, QStringLiteral("HH:mm"));
    return time.isValid() ? time : QTime(0, 0);
}

void selectAll(QListWidget *list, bool selected)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(selected);
}

} // namespace

frmUsers::frmUsers(QWidget *parent)
    : QWidget(parent)
    , txtUserName(Named(new QLineEdit(this), "txtUserName"))
    , txtPassword(PasswordBox(this, "txtPassword"))
    , txtConfirmPassword(PasswordBox(this, "txtConfirmPassword"))
    , cboGroup(Named(new QComboBox(this), "cboGroup"))
    , cbostatus(Named(new QComboBox(this), "cbostatus"))
    , cboCostCenter(Named(new QListWidget(this), "cboCostCenter"))
    , chkPwdChange(Named(new QCheckBox(QStringLiteral("Change password on next logon"), this), "chkPwdChange"))
    , cboHintQuestion(Named(new QComboBox(this), "cboHintQuestion"))
    , txtHintAnswer(Named(new QLineEdit(this), "txtHintAnswer"))
    , lstWorkingDays(Named(new QListWidget(this), "lstWorkingDays"))
    , dtpWKTFrom(Named(new QTimeEdit(QTime(0, 0), this), "dtpWKTFrom"))
    , dtpWKTTo(Named(new QTimeEdit(QTime(0, 0), this), "dtpWKTTo"))
    , lblShowUserActivity(Named(new QLabel(QStringLiteral("<a href=\"#\">Show User Activity</a>"), this), "lblShowUserActivity"))
    , cmdSave(Named(new QPushButton(QStringLiteral("Save (F5)"), this), "cmdSave"))
    , cmdCancel(Named(new QPushButton(QStringLiteral("&Close"), this), "cmdCancel"))
{
    setObjectName(QStringLiteral("frmUsers"));
    setWindowTitle(QStringLiteral("Users"));
    buildControls();
    StyleForm(this);

    fillCostCentres();
    ClearWindow();
    AddRecentWindow(0, QStringLiteral("Users"));
}

void frmUsers::buildControls()
{
    cbostatus->addItems({QStringLiteral("Deactive"), QStringLiteral("Active")});
    cboCostCenter->setSelectionMode(QAbstractItemView::MultiSelection);
    cboHintQuestion->setEditable(true);
    cboHintQuestion->setInsertPolicy(QComboBox::NoInsert);
    cboHintQuestion->addItems(HintQuestions);
    for (const QString &day : WeekDays) {
        auto *item = new QListWidgetItem(day, lstWorkingDays);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    for (QTimeEdit *picker : {dtpWKTFrom, dtpWKTTo})
        picker->setDisplayFormat(QStringLiteral("HH:mm"));
    limitTexts();
    LimitPasswordBox(txtPassword);
    LimitPasswordBox(txtConfirmPassword);

    auto *form = new QFormLayout;
    auto addRow = [form](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    addRow(QStringLiteral("&User Name :"), txtUserName);
    addRow(QStringLiteral("&Password :"), txtPassword);
    addRow(QStringLiteral("Confir&m Password :"), txtConfirmPassword);
    addRow(QStringLiteral("&Group :"), cboGroup);
    addRow(QStringLiteral("&Access Status :"), cbostatus);
    addRow(QStringLiteral("CostCentre:"), cboCostCenter);
    form->addRow(chkPwdChange);
    addRow(QStringLiteral("Hint Question"), cboHintQuestion);
    addRow(QStringLiteral("Hint Answer:"), txtHintAnswer);
    addRow(QStringLiteral("Working Days:"), lstWorkingDays);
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

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(lblShowUserActivity, &QLabel::linkActivated, this, [this] { lblShowUserActivity_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmUsers::cmdCancel_Click);
    connect(cboGroup, &QComboBox::currentIndexChanged, this, [this] { cboGroup_Choose(); });
    auto *saveKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    saveKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(saveKey, &QShortcut::activated, this, [this] {
        if (cmdSave->isEnabled())
            cmdSave_Click();
    });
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
    FillControl(cboCostCenter, CompanyConnection(),
                QStringLiteral("SELECT DISTINCT CCID, CCName FROM tblCostCentre ORDER BY CCName"));
    selectAll(cboCostCenter, true);
}

void frmUsers::fillGroups()
{
    QSignalBlocker quiet(cboGroup);
    cboGroup->clear();
    FillControl(cboGroup, CompanyConnection(),
                QStringLiteral("SELECT DISTINCT ID, GroupName FROM tblUserGroupMaster ORDER BY GroupName"), {},
                true);
}

qint64 frmUsers::EditedUserId() const
{
    return txtUserName->property(TagProperty).toLongLong();
}

qint64 frmUsers::chosenGroupId() const
{
    return cboGroup->currentIndex() < 0 ? 0 : cboGroup->currentData().toLongLong();
}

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

void frmUsers::enableForAdmin(bool isAdmin)
{
    for (QWidget *control : {static_cast<QWidget *>(txtUserName), static_cast<QWidget *>(lstWorkingDays),
                             static_cast<QWidget *>(dtpWKTFrom), static_cast<QWidget *>(dtpWKTTo),
                             static_cast<QWidget *>(cboCostCenter), static_cast<QWidget *>(chkPwdChange),
                             static_cast<QWidget *>(cboGroup)})
        control->setEnabled(!isAdmin);
}

void frmUsers::ClearWindow()
{
    txtUserName->clear();
    // A longer name or question loaded before widened its box.
    limitTexts();
    txtUserName->setProperty(TagProperty, 0);
    enableForAdmin(false);
    cbostatus->setCurrentIndex(1);
    fillGroups();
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
    m_storedHintAnswer.clear();
    m_oldData.clear();
}

bool frmUsers::LoadWindow(qint64 refID, bool blnEditMode)
{
    if (!CheckRight(RightView, UsersRightsKey))
        return false;
    m_editMode = blnEditMode;
    if (blnEditMode)
        loadUser(refID);
    else
        ClearWindow();
    return true;
}

void frmUsers::loadUser(qint64 userId)
{
    db::Recordset user;
    try {
        user = CompanyConnection().query(QStringLiteral("SELECT * FROM tblUserMaster WHERE UserID = ?"), {userId});
    } catch (const db::DbError &error) {
        ui::MsgBox(error.message(), ui::MsgExclamation);
        return;
    }
    if (user.isEmpty())
        return;
    user.moveFirst();

    const QString name = user.value(QStringLiteral("UserName")).toString();
    SetTextWhole(txtUserName, name);
    txtUserName->setProperty(TagProperty, user.value(QStringLiteral("UserID")).toLongLong());
    enableForAdmin(name.toUpper() == AdminName);

    // Only hashes are stored: the boxes stay empty, and left empty they keep the password.
    txtPassword->clear();
    txtConfirmPassword->clear();
    SetTextWhole(cboHintQuestion->lineEdit(), user.value(QStringLiteral("HintQuestion")).toString());
    m_storedHintAnswer = user.value(QStringLiteral("HintAnswer")).toString();
    txtHintAnswer->clear();
    dtpWKTFrom->setTime(storedTime(user.value(QStringLiteral("WorkFrom"))));
    dtpWKTTo->setTime(storedTime(user.value(QStringLiteral("WorkTo"))));

    const QVariant days = user.value(QStringLiteral("WorkingDays"));
    const QStringList dayParts = (days.isNull() ? QStringLiteral("-1") : days.toString()).split(QLatin1Char(','));
    for (int i = 0; i < lstWorkingDays->count(); ++i) {
        QListWidgetItem *item = lstWorkingDays->item(i);
        item->setCheckState(dayParts.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }

    fillGroups();
    SelectByItemData(cboGroup, user.value(QStringLiteral("GroupID")).toLongLong());
    cboGroup_Choose();
    cbostatus->setCurrentIndex(user.value(QStringLiteral("Status")).toInt() == 0 ? 0 : 1);
    chkPwdChange->setChecked(user.value(QStringLiteral("changepwdonlogon")).toInt() == 1);

    m_oldData = QStringLiteral("User Name: ") + name + QStringLiteral(" Password: ************ ")
                + QStringLiteral(" Group: ") + cboGroup->currentText();

    const QStringList excluded = user.value(QStringLiteral("CostCentre")).toString().split(QLatin1Char(','));
    for (int i = 0; i < cboCostCenter->count(); ++i) {
        QListWidgetItem *item = cboCostCenter->item(i);
        item->setSelected(!excluded.contains(QString::number(item->data(Qt::UserRole).toLongLong())));
    }
}

QString frmUsers::costCentreText() const
{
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
    return text + QLatin1Char('0');
}

bool frmUsers::validate()
{
    if (txtUserName->text().trimmed().isEmpty() || cboGroup->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("Required fields are not filled properly"), ui::MsgInformation);
        txtUserName->setFocus();
        return false;
    }
    // On an edit the stored answer is only a hash; a blank box keeps it.
    const bool keepsStoredAnswer = EditedUserId() != 0 && !m_storedHintAnswer.isEmpty();
    if (txtHintAnswer->text().trimmed().isEmpty() && !keepsStoredAnswer) {
        ui::MsgBox(QStringLiteral("Please enter Hint Answer"), ui::MsgExclamation);
        return false;
    }
    if (cboHintQuestion->currentText().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter Hint Question"), ui::MsgExclamation);
        return false;
    }
    if (txtPassword->text() != txtConfirmPassword->text()) {
        txtConfirmPassword->setFocus();
        ui::MsgBox(QStringLiteral("The passwords do not match.Please try again."), ui::MsgInformation);
        return false;
    }
    return true;
}

bool frmUsers::cmdSave_Click()
{
    if (txtUserName->text().trimmed().compare(ReservedName, Qt::CaseInsensitive) == 0) {
        ui::MsgBox(QStringLiteral("The user name Orv is not allowed"), ui::MsgCritical);
        return false;
    }
    const qint64 userId = EditedUserId();
    const bool isNew = userId == 0;
    if (!CheckRight(isNew ? RightCreate : RightUpdate, UsersRightsKey))
        return false;
    if (!isNew && userId < 2) {
        // The first user is always the administrator.
        txtUserName->setText(AdminName);
        SelectByItemData(cboGroup, AdminGroupId);
    }
    if (!validate())
        return false;

    const QString name = isNew ? txtUserName->text().trimmed() : txtUserName->text();
    const QString groupName = cboGroup->currentText();
    const bool keepPassword = !isNew && txtPassword->text().isEmpty();
    const QString answer = txtHintAnswer->text().trimmed();
    QVariantList values{name,
                        chosenGroupId(),
                        cbostatus->currentIndex(),
                        costCentreText(),
                        chkPwdChange->isChecked() ? 1 : 0,
                        cboHintQuestion->currentText().trimmed(),
                        workingDaysText(),
                        hoursValue(dtpWKTFrom->time()),
                        hoursValue(dtpWKTTo->time()),
                        answer.isEmpty() ? m_storedHintAnswer : HashedHintAnswer(answer)};
    try {
        db::Connection &company = CompanyConnection();
        db::Transaction transaction(company);
        transaction.lock(QStringLiteral("tblUserMaster"));
        if (isNew) {
            const qint64 newId = db::NextId(transaction, QStringLiteral("tblUserMaster"), QStringLiteral("UserID"));
            values.prepend(HashedPassword(txtPassword->text()));
            values.prepend(newId);
            company.execute(QStringLiteral("INSERT INTO tblUserMaster (UserID, Pwd, UserName, GroupID, Status, "
                                           "CostCentre, changepwdonlogon, HintQuestion, WorkingDays, WorkFrom, "
                                           "WorkTo, HintAnswer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            values);
        } else {
            QString sql = QStringLiteral("UPDATE tblUserMaster SET UserName = ?, GroupID = ?, Status = ?, "
                                         "CostCentre = ?, changepwdonlogon = ?, HintQuestion = ?, WorkingDays = ?, "
                                         "WorkFrom = ?, WorkTo = ?, HintAnswer = ?");
            if (!keepPassword) {
                sql += QStringLiteral(", Pwd = ?");
                values.append(HashedPassword(txtPassword->text()));
            }
            values.append(userId);
            company.execute(sql + QStringLiteral(" WHERE UserID = ?"), values);
        }
        transaction.commit();
    } catch (const std::exception &error) {
        showSaveError(error);
        return false;
    }

    // Logged only once the user is really written.
    if (isNew) {
        WriteUserLog(UserLogNew, QStringLiteral("User information") + name + QStringLiteral(" Created"), m_oldData);
        WriteUserLog(UserLogNew, QStringLiteral("New User: ") + name + QStringLiteral(" Created"));
        ClearWindow();
    } else {
        WriteUserLog(UserLogUpdate, QStringLiteral("User information") + name + QStringLiteral(" Updated"));
        WriteUserLog(UserLogUpdate, QStringLiteral("User Edited"), m_oldData,
                     QStringLiteral("User Name: ") + name + QStringLiteral(" Group: ") + groupName);
        close();
    }
    return true;
}

void frmUsers::showSaveError(const std::exception &error)
{
    const auto *dbError = dynamic_cast<const db::DbError *>(&error);
    if (dbError && dbError->kind() == db::ErrorKind::UniqueViolation) {
        ui::MsgBox(QStringLiteral(" An user with the same name already exists. Please choose a different one to "
                                  "continue."),
                   ui::MsgExclamation);
        txtUserName->setFocus();
        return;
    }
    if (dbError && dbError->kind() == db::ErrorKind::ReadOnly) {
        ui::MsgBox(db::readOnlyText(CompanyConnection().server()), ui::MsgExclamation);
        return;
    }
    ui::MsgBox(dbError ? dbError->message() : QString::fromLocal8Bit(error.what()), ui::MsgInformation);
    if (txtUserName->isEnabled())
        txtUserName->setFocus();
}

void frmUsers::cmdCancel_Click()
{
    close();
}

bool frmUsers::lblShowUserActivity_Click()
{
    const QString name = txtUserName->text().trimmed();
    if (name.isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter the UserName and proceed."), ui::MsgExclamation);
        return false;
    }
    try {
        db::Connection &company = CompanyConnection();
        if (company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblUserMaster WHERE UserName = ?"), {name}).toLongLong() == 0) {
            ui::MsgBox(QStringLiteral("There is no User existing by this name."), ui::MsgExclamation);
            return false;
        }
        if (company.scalar(QStringLiteral("SELECT COUNT(*) FROM tbluserlog WHERE LoginName = ?"), {name}).toLongLong() == 0) {
            ui::MsgBox(QStringLiteral("There is no actions by this user."), ui::MsgExclamation);
            return false;
        }
    } catch (const db::DbError &) {
        // The view is only a look at the log: a failure ends the click quietly.
        return false;
    }
    DisplayEditData(QStringLiteral("Activity Monitor"), 0, name);
    return true;
}

} // namespace tavrin::shell
