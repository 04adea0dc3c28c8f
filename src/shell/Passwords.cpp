#include "Passwords.h"

#include "AppContext.h"
#include "Connections.h"
#include "RecentList.h"
#include "Rights.h"
#include "helpers/FormHelpers.h"

#include "platform/db/Connection.h"
#include "platform/sys/PasswordHash.h"
#include "platform/ui/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tavrin::shell {

namespace {

const char TagProperty[] = "tag";

QLineEdit *newPasswordBox(QWidget *window, const char *name)
{
    auto *box = PasswordBox(window, name);
    LimitPasswordBox(box);
    return box;
}

// The logged-in user's name, shown and never typed: no length limit, so a name made before
// names were limited is shown whole and still finds its user.
QLineEdit *newUserNameBox(QWidget *window)
{
    return Named(new QLineEdit(window), "txtUserName");
}

QPushButton *newButton(QWidget *window, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, window);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

void addRow(QFormLayout *form, const QString &caption, QLineEdit *box)
{
    auto *label = new QLabel(caption);
    label->setBuddy(box);
    form->addRow(label, box);
}

void centreOnScreen(QWidget *window)
{
    window->adjustSize();
    if (const QScreen *screen = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

// A typed password is cleared from its box as soon as it has been checked or stored.
void forget(QLineEdit *box)
{
    box->clear();
}

} // namespace

// ---- Checking and storing ----------------------------------------------------------------

QString PasswordTooLongText()
{
    return QStringLiteral("A password can have at most %1 characters.").arg(PasswordMaxLength);
}

void LimitPasswordBox(QLineEdit *box)
{
    box->setMaxLength(PasswordMaxLength);
    // The box refuses what goes beyond the length (keys and the rest of a paste); behind the
    // mask the user could not see that anything was left out.
    // Told once for each time the box fills up, not for every further key.
    static const char ToldProperty[] = "passwordTooLongTold";
    QObject::connect(box, &QLineEdit::inputRejected, box, [box] {
        if (box->text().size() < PasswordMaxLength || box->property(ToldProperty).toBool())
            return;
        box->setProperty(ToldProperty, true);
        ui::MsgBox(PasswordTooLongText(), ui::MsgExclamation);
    });
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString &text) {
        if (text.size() < PasswordMaxLength)
            box->setProperty(ToldProperty, false);
    });
}

QString PasswordCompareText(const QString &typed)
{
    return typed.trimmed().toUpper();
}

QString HashedPassword(const QString &typed)
{
    return sys::hashPassword(PasswordCompareText(typed));
}

bool PasswordMatches(db::Connection &company, const QString &userName, const QString &typedPassword)
{
    const QVariant stored = company.scalar(QStringLiteral("SELECT Pwd FROM tblUserMaster WHERE UserName = ?"),
                                           {userName.trimmed()});
    if (stored.isNull())
        return false;
    return sys::verifyPassword(stored.toString(), PasswordCompareText(typedPassword));
}

int SetUserPassword(db::Connection &company, const QString &userName, const QString &newPassword,
                    bool clearMustChange)
{
    const QString hash = HashedPassword(newPassword);
    if (clearMustChange)
        return company.execute(
            QStringLiteral("UPDATE tblUserMaster SET changepwdonlogon = ?, Pwd = ? WHERE UserName = ?"),
            {0, hash, userName.trimmed()});
    return company.execute(QStringLiteral("UPDATE tblUserMaster SET Pwd = ? WHERE UserName = ?"),
                           {hash, userName.trimmed()});
}

// ---- Re-confirmation window --------------------------------------------------------------

frmPassword::frmPassword(QWidget *parent)
    : QDialog(parent)
    , txtUserName(newUserNameBox(this))
    , txtPassword(newPasswordBox(this, "txtPassword"))
    , cmdOK(newButton(this, "cmdOK", QStringLiteral("OK")))
    , cmdCancel(newButton(this, "cmdCancel", QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Password"));

    // Only the logged-in user's own password can confirm an operation.
    txtUserName->setText(globalSettings().UserName);
    txtUserName->setReadOnly(true);
    txtUserName->setFocusPolicy(Qt::NoFocus);

    auto *form = new QFormLayout;
    addRow(form, QStringLiteral("&User Name:"), txtUserName);
    addRow(form, QStringLiteral("&Password:"), txtPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmPassword::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPassword::cmdCancel_Click);

    StyleForm(this);
    centreOnScreen(this);
}

QString frmPassword::OkTag() const
{
    return cmdOK->property(TagProperty).toString();
}

void frmPassword::setOkTag(const QString &tag)
{
    cmdOK->setProperty(TagProperty, tag);
}

void frmPassword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    txtPassword->setFocus();
}

bool frmPassword::checkTypedPassword()
{
    db::Connection &company = CompanyConnection();
    const QString userName = txtUserName->text();
    const bool known = !company.scalar(QStringLiteral("SELECT UserID FROM tblUserMaster WHERE UserName = ?"),
                                       {userName.trimmed()})
                            .isNull();
    if (!known)
        return false;
    if (PasswordMatches(company, userName, txtPassword->text()))
        return true;
    ui::MsgBox(QStringLiteral("Password incorrect"), ui::MsgExclamation);
    return false;
}

void frmPassword::cmdOK_Click()
{
    setOkTag(QStringLiteral("0"));
    try {
        if (checkTypedPassword())
            setOkTag(QStringLiteral("1"));
    } catch (const db::DbError &error) {
        ui::MsgBox(error.message(), ui::MsgExclamation);
        ReopenOnConnectionError(error);
    } catch (const std::exception &error) {
        ui::MsgBox(QString::fromLocal8Bit(error.what()), ui::MsgExclamation);
    }
    forget(txtPassword);
    // Hidden, not closed: the caller still reads the tag.
    done(OkTag() == QLatin1String("1") ? QDialog::Accepted : QDialog::Rejected);
}

void frmPassword::cmdCancel_Click()
{
    setOkTag(QString());
    forget(txtPassword);
    reject();
}

bool frmPassword::Confirm(QWidget *parent, bool sayIncorrect)
{
    frmPassword window(parent);
    window.exec();
    const bool confirmed = window.OkTag() == QLatin1String("1");
    if (!confirmed && sayIncorrect)
        ui::MsgBox(QStringLiteral("Incorrect password"));
    return confirmed;
}

// ---- Password change window --------------------------------------------------------------

frmUserPasswordChange::frmUserPasswordChange(QWidget *parent)
    : QDialog(parent)
    , txtUserName(newUserNameBox(this))
    , txtOldPassword(newPasswordBox(this, "txtOldPassword"))
    , txtPassword(newPasswordBox(this, "txtPassword"))
    , txtConfirmPassword(newPasswordBox(this, "txtConfirmPassword"))
    , cmdApply(newButton(this, "cmdApply", QStringLiteral("Apply")))
    , cmdOK(newButton(this, "cmdOK", QStringLiteral("OK")))
    , cmdCancel(newButton(this, "cmdCancel", QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("frmUserPasswordChange"));
    setWindowTitle(QStringLiteral("Change Password"));

    const QString userName = globalSettings().UserName;
    txtUserName->setText(userName.isEmpty() ? QStringLiteral("ADMIN") : userName);
    txtUserName->setReadOnly(true);
    txtUserName->setEnabled(false);

    auto *form = new QFormLayout;
    addRow(form, QStringLiteral("&User Name :"), txtUserName);
    addRow(form, QStringLiteral("Old Password:"), txtOldPassword);
    addRow(form, QStringLiteral("&Password :"), txtPassword);
    addRow(form, QStringLiteral("Confir&m Password :"), txtConfirmPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    cmdApply->setEnabled(true);
    for (QLineEdit *box : {txtOldPassword, txtPassword, txtConfirmPassword})
        connect(box, &QLineEdit::textChanged, cmdApply, [this] { cmdApply->setEnabled(true); });
    connect(cmdApply, &QPushButton::clicked, this, &frmUserPasswordChange::cmdApply_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmUserPasswordChange::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmUserPasswordChange::cmdCancel_Click);

    StyleForm(this);
    centreOnScreen(this);
    AddRecentWindow(0, QStringLiteral("ChangePassword"));
}

void frmUserPasswordChange::SetForcedChange()
{
    m_forced = true;
    cmdOK->setEnabled(false);
    cmdCancel->setEnabled(false);
}

bool frmUserPasswordChange::oldPasswordMatches()
{
    // No such user has no old password to match either: nothing is changed then.
    if (PasswordMatches(CompanyConnection(), txtUserName->text(), txtOldPassword->text()))
        return true;
    ui::MsgBox(QStringLiteral("Incorrect old password. Please retry"), ui::MsgInformation);
    txtOldPassword->setFocus();
    return false;
}

bool frmUserPasswordChange::confirmationMatches()
{
    if (txtConfirmPassword->text().trimmed() == txtPassword->text().trimmed())
        return true;
    ui::MsgBox(QStringLiteral("The password you typed is incorrect"), ui::MsgExclamation);
    txtPassword->setFocus();
    return false;
}

void frmUserPasswordChange::clearPasswordBoxes()
{
    forget(txtOldPassword);
    forget(txtPassword);
    forget(txtConfirmPassword);
}

bool frmUserPasswordChange::cmdApply_Click()
{
    if (!CheckRight(RightUpdate, QStringLiteral("Change Password")))
        return false;
    try {
        if (!oldPasswordMatches() || !confirmationMatches())
            return false;
        if (SetUserPassword(CompanyConnection(), txtUserName->text(), txtPassword->text(), true) == 0) {
            // The user vanished since the old password was checked: nothing was changed.
            ui::MsgBox(QStringLiteral("Incorrect old password. Please retry"), ui::MsgInformation);
            return false;
        }
    } catch (const std::exception &error) {
        const auto *dbError = dynamic_cast<const db::DbError *>(&error);
        ui::MsgBox(dbError ? dbError->message() : QString::fromLocal8Bit(error.what()), ui::MsgExclamation);
        return false;
    }
    clearPasswordBoxes();
    cmdApply->setEnabled(false);
    if (cmdOK->isEnabled())
        cmdOK->setFocus();
    ui::MsgBox(QStringLiteral("Password successfully changed "), ui::MsgInformation);
    m_forced = false;
    accept();
    return true;
}

void frmUserPasswordChange::cmdOK_Click()
{
    if (cmdApply->isEnabled())
        cmdApply_Click();
    clearPasswordBoxes();
    // A successful Apply has closed the window already.
    if (!m_forced && isVisible())
        QDialog::reject();
}

void frmUserPasswordChange::cmdCancel_Click()
{
    reject();
}

void frmUserPasswordChange::reject()
{
    // A forced change can only be ended by a successful Apply.
    if (m_forced)
        return;
    clearPasswordBoxes();
    QDialog::reject();
}

} // namespace tavrin::shell
