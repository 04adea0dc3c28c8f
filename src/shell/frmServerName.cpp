#include "frmServerName.h"

#include "AppContext.h"
#include "Companions.h"
#include "Connections.h"
#include "Registry.h"
#include "Session.h"
#include "TimeZones.h"
#include "Version.h"
#include "frmLogin.h"
#include "frmMDIMain.h"
#include "helpers/FormControls.h"
#include "helpers/ScreenHelpers.h"
#include "helpers/WaitCursor.h"

#include "platform/sys/Paths.h"
#include "platform/sys/TextFiles.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavrin::shell {

namespace {

const QString RestartText = QStringLiteral(
    "Login preferences changed. Please restart the application to log on to the server you have selected");
const QString DefaultClientId = QStringLiteral("DEFAULT");
const QString LoginHelpText = QStringLiteral(
    "A PostgreSQL server's login (its role and password) is not typed here: configure it as the README says under "
    "\"How the PostgreSQL login is configured\".");
const QString TimeZoneKey = QStringLiteral("TimeZone");
const QString SettingsSection = QStringLiteral("Settings");

QString resourceText(const QString &fileName)
{
    return sys::ReadWriteTextFile(sys::resourcePath(fileName), true);
}

void writeResource(const QString &fileName, const QString &text)
{
    sys::ReadWriteTextFile(sys::resourcePath(fileName), false, text);
}

QString withoutLineBreaks(QString text)
{
    return text.remove(u'\r').remove(u'\n');
}

QComboBox *serverNameBox(QWidget *parent, const char *name)
{
    auto *box = Named(new QComboBox(parent), name);
    box->setEditable(true);
    // Enter belongs to OK: the box never takes the typed name into its list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(TwipsToPixels(3600));
    return box;
}

QRadioButton *option(QWidget *parent, const char *name, const QString &caption)
{
    return Named(new QRadioButton(caption, parent), name);
}

} // namespace

frmServerName::frmServerName(QWidget *parent)
    : QDialog(parent)
    , txtServer_0(serverNameBox(this, "txtServer_0"))
    , txtServer_1(serverNameBox(this, "txtServer_1"))
    , optActive_0(option(this, "optActive_0", QStringLiteral("Active")))
    , optActive_1(option(this, "optActive_1", QStringLiteral("Active")))
    , optDbType_1(option(this, "optDbType_1", QStringLiteral("SQL 2000")))
    , optDbType_2(option(this, "optDbType_2", QStringLiteral("SQL 2005")))
    , txtClientID(Named(new QLineEdit(DefaultClientId, this), "txtClientID"))
    , cboTimeZones(Named(new QComboBox(this), "cboTimeZones"))
    , lblLoginHelp(Named(new QLabel(LoginHelpText, this), "lblLoginHelp"))
    , lblListAvailableServers(
          Named(new QLabel(QStringLiteral("List Available Servers"), this), "lblListAvailableServers"))
    , cmdOK(NamedButton(this, "cmdOK", QStringLiteral("&OK")))
    , cmdCancel(NamedButton(this, "cmdCancel", QStringLiteral("Cancel")))
{
    buildControls();
}

void frmServerName::buildControls()
{
    setObjectName(QStringLiteral("frmServerName"));
    setWindowTitle(QStringLiteral("Select Database Server"));

    for (const TimeZoneEntry &zone : TimeZoneList())
        cboTimeZones->addItem(zone.text, zone.offsetMinutes);

    // The two pairs of options choose independently of each other.
    auto *activeGroup = new QButtonGroup(this);
    activeGroup->addButton(optActive_0, 0);
    activeGroup->addButton(optActive_1, 1);
    optActive_0->setChecked(true);
    auto *versionGroup = new QButtonGroup(this);
    versionGroup->addButton(optDbType_1, 1);
    versionGroup->addButton(optDbType_2, 2);
    connect(versionGroup, &QButtonGroup::idClicked, this, &frmServerName::optDbType_Click);

    QFont linkFont = lblListAvailableServers->font();
    linkFont.setUnderline(true);
    lblListAvailableServers->setFont(linkFont);
    lblListAvailableServers->setCursor(Qt::PointingHandCursor);
    lblListAvailableServers->installEventFilter(this);
    lblLoginHelp->setWordWrap(true);

    auto *frame = Named(new QGroupBox(QStringLiteral("Enter Database Server Name (ComputerName)"), this), "fraServer");
    auto *grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("Primary:"), frame), 0, 0);
    grid->addWidget(txtServer_0, 0, 1);
    grid->addWidget(optActive_0, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Secondary:"), frame), 1, 0);
    grid->addWidget(txtServer_1, 1, 1);
    grid->addWidget(optActive_1, 1, 2);
    auto *versions = new QHBoxLayout;
    versions->addWidget(new QLabel(QStringLiteral("Make Sure SQL Service is Running"), frame), 1);
    versions->addWidget(optDbType_1);
    versions->addWidget(optDbType_2);
    versions->addWidget(lblListAvailableServers);
    grid->addLayout(versions, 2, 0, 1, 3);
    // The server names take the width; the options keep theirs, so a click on one lands on it.
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    // No password boxes: a password typed here would have to be kept somewhere in clear to
    // serve the next start. The login is configured where the README says instead.
    layout->addWidget(lblLoginHelp);
    layout->addWidget(
        new QLabel(QStringLiteral("Client ID for Web Client:(Enter DEFAULT for desktop lan connectivity)"), this));
    layout->addWidget(txtClientID);
    layout->addWidget(new QLabel(
        QStringLiteral("UMT TimeZones : ( Please choose <Not Applicable if you are not aware about the Timezone)"),
        this));
    layout->addWidget(cboTimeZones);
    layout->addLayout(buttons);

    // Enter anywhere in the window is OK, even with the focus on Cancel.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmServerName::cmdCancel_Click);
}

// ---- Loading ------------------------------------------------------------------------------

void frmServerName::LoadWindow()
{
    m_loaded = true;
    const QString clientId = withoutLineBreaks(resourceText(QStringLiteral("CLIENTID.ini")));
    txtClientID->setText(clientId.trimmed().isEmpty() ? DefaultClientId : clientId);
    loadServerNames();
    // The option shows what a new server would be called, but the box keeps the server this
    // installation uses: OK without a change must never point the program at another, empty
    // server. Only an installation without a server gets the proposed name.
    optDbType_2->setChecked(true);
    if (txtServer_0->currentText().trimmed().isEmpty())
        optDbType_Click(2);
    loadTimeZone();
}

void frmServerName::loadServerNames()
{
    const QString text = resourceText(QStringLiteral("ServerName.ini"));
    const qsizetype lineEnd = text.indexOf(u'\r');
    if (lineEnd < 0) {
        txtServer_0->setEditText(withoutLineBreaks(text));
        return;
    }
    txtServer_0->setEditText(withoutLineBreaks(text.left(lineEnd)));
    txtServer_1->setEditText(withoutLineBreaks(text.mid(lineEnd + 1)));
}

void frmServerName::loadTimeZone()
{
    bool ok = false;
    const int minutes = resourceText(QStringLiteral("TIMEZONE.ini")).trimmed().toInt(&ok);
    cboTimeZones->setCurrentIndex(cboTimeZones->findData(ok ? minutes : 0));
    // The user's own choice of entry wins over the file's minutes; an index that is no entry
    // of the list leaves the file's choice.
    const int stored =
        sys::GetSetting(ProgramName(), SettingsSection, TimeZoneKey, QStringLiteral("0")).trimmed().toInt(&ok);
    if (ok && stored >= 0 && stored < cboTimeZones->count())
        cboTimeZones->setCurrentIndex(stored);
    if (cboTimeZones->currentIndex() < 0)
        cboTimeZones->setCurrentIndex(0);
}

bool frmServerName::ReadsAsServerInstall()
{
    const QString path = sys::resourcePath(QStringLiteral("Network.ini"));
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return true;
    // Exactly as written: a trailing line break or another case makes a client install here.
    return sys::ReadWriteTextFile(path, true) == QStringLiteral("SERVER");
}

void frmServerName::optDbType_Click(int index)
{
    // Only a server install names its own instance; a client keeps the name it was given.
    if (!ReadsAsServerInstall())
        return;
    const QString instance = index == 1 ? QStringLiteral("\\Pexo2000") : QStringLiteral("\\Pexo2005");
    txtServer_0->setEditText(sys::computerName() + instance);
}

// ---- OK and Cancel ------------------------------------------------------------------------

int frmServerName::activeIndex() const
{
    return optActive_0->isChecked() ? 0 : 1;
}

QComboBox *frmServerName::serverBox(int index) const
{
    return index == 0 ? txtServer_0 : txtServer_1;
}

bool frmServerName::cmdOK_Click()
{
    if (txtClientID->text().trimmed().isEmpty())
        txtClientID->setText(DefaultClientId);
    const int active = activeIndex();
    const QString activeServer = serverBox(active)->currentText();
    // ConnectSql has said why when it fails; the program and the file then keep the server
    // they had (a name it refuses, one holding a password, is kept nowhere).
    if (ConnectSql(activeServer)) {
        globalSettings().ServerName = activeServer;
        writeResource(QStringLiteral("ServerName.ini"),
                      activeServer + QStringLiteral("\r\n") + serverBox(1 - active)->currentText());
    }
    writeWorkstationFiles();
    if (blnShowREstartMessageonok)
        restartProgram();
    else
        accept();
    return true;
}

void frmServerName::writeWorkstationFiles()
{
    writeResource(QStringLiteral("CLIENTID.ini"), txtClientID->text());
    writeResource(QStringLiteral("TIMEZONE.ini"), QString::number(cboTimeZones->currentData().toInt()));
    storeTimeZone();
}

void frmServerName::restartProgram()
{
    hide();
    frmLogin *login = qobject_cast<frmLogin *>(parentWidget());
    if (!login && MainWindow())
        login = MainWindow()->LoginWindow();
    if (login)
        login->hide();
    ui::MsgBox(RestartText, ui::MsgExclamation);
    StartCompanion(QString::fromLatin1(MainProgram), {}, CompanionWindow::Minimised);
    EndProgram();
}

void frmServerName::cmdCancel_Click()
{
    // With a user at work, Cancel only closes this window. Windows left open after a logout
    // are asked through the main window's own shutdown, where each may refuse; with nothing
    // open the program ends, as it always did.
    if (SessionActive()) {
        reject();
        return;
    }
    frmMDIMain *main = MainWindow();
    reject();
    if (main && !main->ChildWindows().isEmpty()) {
        main->close();
        return;
    }
    EndProgram();
}

void frmServerName::listAvailableServers()
{
    // Nothing to list: servers are named in ServerName.ini or typed. The wait cursor shows
    // the click was taken.
    const WaitCursor busy;
    QApplication::processEvents();
}

// ---- Showing and closing ------------------------------------------------------------------

void frmServerName::storeTimeZone()
{
    sys::SaveSetting(ProgramName(), SettingsSection, TimeZoneKey, QString::number(cboTimeZones->currentIndex()));
}

void frmServerName::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        LoadWindow();
    QDialog::showEvent(event);
}

void frmServerName::done(int result)
{
    storeTimeZone();
    QDialog::done(result);
}

void frmServerName::closeEvent(QCloseEvent *event)
{
    storeTimeZone();
    QDialog::closeEvent(event);
}

bool frmServerName::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblListAvailableServers && event->type() == QEvent::MouseButtonRelease) {
        listAvailableServers();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tavrin::shell
