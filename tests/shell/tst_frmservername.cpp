/*
 * Drives the database server dialog against install files prepared for each test, then checks what
 * it shows and what it leaves behind. Every test builds a Workstation first and writes its files
 * before the window loads, because the window fills its controls from them in LoadWindow or on
 * show. The test then works the controls and compares four outcomes: the files read back from the
 * resource folder, the stored user setting, the scripted messages, and the recorded program ends
 * and companion launches. The time zone is kept in two forms, minutes in a file and a list index
 * in the user setting, and many expectations depend on telling them apart.
 */
#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/AppContext.h"
#include "shell/Companions.h"
#include "shell/Registry.h"
#include "shell/TimeZones.h"
#include "shell/Version.h"
#include "shell/frmLogin.h"
#include "shell/frmServerName.h"

#include "platform/sys/Paths.h"
#include "platform/sys/TextFiles.h"
#include "platform/sys/UserSettings.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// Compared as a whole in restartEndsTheProgram, so a change of wording in the dialog must be made
// here too.
const QString RestartText = QStringLiteral(
    "Login preferences changed. Please restart the application to log on to the server you have selected");
const QString Crlf = QStringLiteral("\r\n");

QString resource(const QString &fileName)
{
    return sys::ReadWriteTextFile(sys::resourcePath(fileName), true);
}

// The setting holds the index in the time zone list as text, not the offset: after choosing the
// zone of 330 minutes it equals zoneIndex(330), while TIMEZONE.ini reads 330.
QString storedTimeZone()
{
    return sys::GetSetting(ProgramName(), QStringLiteral("Settings"), QStringLiteral("TimeZone"));
}

// Starts at 1, so entry 0, which the window falls back to when nothing usable is stored, is never
// returned as a match. If several zones share an offset the first one wins. With no match the
// result is -1, which would clear a combo box's selection, so pass only offsets the list holds.
int zoneIndex(int minutes)
{
    const QList<TimeZoneEntry> &list = TimeZoneList();
    for (int index = 1; index < list.size(); ++index)
        if (list.at(index).offsetMinutes == minutes)
            return index;
    return -1;
}

// A workstation whose install files the test writes, with the messages scripted; the
// program's end and the companions it starts are recorded, not done.
struct Workstation
{
    test::TestInstall install;
    test::ScriptedMessages messages;
    int programEnds = 0;
    QList<QPair<QString, QStringList>> started;
    // Both handlers capture this, so a Workstation must stay where it was built. Members are
    // destroyed in reverse order, so declaring the handlers after programEnds and started means
    // they go before the data they write to.
    test::ScopedHandler recordEnd = test::installProgramEndHandler([this] { ++programEnds; });
    test::ScopedHandler recordCompanions = test::installCompanionLauncher(
        [this](const QString &program, const QStringList &arguments) {
            started.append({program, arguments});
            return true;
        });

    // With CLIENT in Network.ini the version buttons leave the server name alone, as
    // versionOptions shows, so the names in the window remain those of the file.
    void clientInstall(const QString &serverNames)
    {
        install.writeResource(QStringLiteral("Network.ini"), QStringLiteral("CLIENT"));
        install.writeResource(QStringLiteral("ServerName.ini"), serverNames);
    }
};

} // namespace

class frmServerNameTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The rows fix how ServerName.ini is split: a carriage return with line feed separates primary
    // from secondary, while a lone line feed separates nothing and does not end up in the name.
    void loadsServerNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("secondary");
        QTest::newRow("two lines") << "PC1\\Pexo2005\r\nPC2\\Pexo2005"
                                   << "PC1\\Pexo2005"
                                   << "PC2\\Pexo2005";
        QTest::newRow("one line") << "PC1\\Pexo2005"
                                  << "PC1\\Pexo2005"
                                  << "";
        QTest::newRow("line break after the first") << "PC1\\Pexo2005\r\n"
                                                    << "PC1\\Pexo2005"
                                                    << "";
        QTest::newRow("line feeds alone are dropped") << "PC1\\Pexo2005\n"
                                                      << "PC1\\Pexo2005"
                                                      << "";
        QTest::newRow("no file") << ""
                                 << ""
                                 << "";
    }

    // Calls LoadWindow without showing the window, so only the loading is checked. The primary
    // server and optDbType_2 are expected to be selected whatever the file holds.
    void loadsServerNames()
    {
        QFETCH(QString, file);
        Workstation station;
        station.clientInstall(file);
        frmServerName window;
        window.LoadWindow();
        QTEST(window.txtServer_0->currentText(), "primary");
        QTEST(window.txtServer_1->currentText(), "secondary");
        QVERIFY(window.optActive_0->isChecked());
        QVERIFY(window.optDbType_2->isChecked());
        QCOMPARE(window.windowTitle(), QStringLiteral("Select Database Server"));
    }

    void loadsClientIdAndTimeZone_data()
    {
        QTest::addColumn<QString>("clientIdFile");
        QTest::addColumn<QString>("timeZoneFile");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<int>("zone");
        QTest::newRow("the user's entry wins") << "SCHOOL7"
                                               << "330"
                                               << "25"
                                               << "SCHOOL7" << 25;
        // The user's setting decides even when absent: the file says 330, yet entry 0 is expected.
        // The line break after the client ID must not reach the text box.
        QTest::newRow("no setting is entry 0") << "SCHOOL7\r\n"
                                               << "330"
                                               << ""
                                               << "SCHOOL7" << 0;
        // The list has 40 entries, so 99 lies beyond the last index, 39, and the zone comes from
        // the 330 minutes in the file instead.
        QTest::newRow("setting beyond the list keeps the file's") << ""
                                                                  << "330"
                                                                  << "99"
                                                                  << "DEFAULT" << zoneIndex(330);
        QTest::newRow("nothing readable") << "  "
                                          << "x"
                                          << "x"
                                          << "DEFAULT" << 0;
    }

    void loadsClientIdAndTimeZone()
    {
        QFETCH(QString, clientIdFile);
        QFETCH(QString, timeZoneFile);
        QFETCH(QString, setting);
        Workstation station;
        station.install.writeResource(QStringLiteral("CLIENTID.ini"), clientIdFile);
        station.install.writeResource(QStringLiteral("TIMEZONE.ini"), timeZoneFile);
        // An empty column means the setting was never saved, which is not the same as saving an
        // empty text, so nothing is written.
        if (!setting.isEmpty())
            sys::SaveSetting(ProgramName(), QStringLiteral("Settings"), QStringLiteral("TimeZone"), setting);
        frmServerName window;
        window.LoadWindow();
        QTEST(window.txtClientID->text(), "clientId");
        QTEST(window.cboTimeZones->currentIndex(), "zone");
        QCOMPARE(window.cboTimeZones->count(), 40);
    }

    // The content of Network.ini has to be exactly SERVER: lower case or a trailing line break
    // already turns the proposal off, whereas a missing file counts as a server install.
    void versionOptions_data()
    {
        QTest::addColumn<QString>("network");
        QTest::addColumn<bool>("proposes");
        QTest::newRow("server install") << "SERVER" << true;
        QTest::newRow("no Network.ini") << QString() << true;
        QTest::newRow("lower case") << "server" << false;
        QTest::newRow("with a line break") << "SERVER\r\n" << false;
        QTest::newRow("client install") << "CLIENT" << false;
    }

    void versionOptions()
    {
        QFETCH(QString, network);
        QFETCH(bool, proposes);
        Workstation station;
        station.install.writeResource(QStringLiteral("ServerName.ini"), QStringLiteral("FARAWAY\\Pexo2005"));
        // Only a null string, not an empty one, selects the row without a file. The removal is
        // checked because QFile::remove fails when there is nothing to delete, so the install must
        // have supplied the file.
        if (network.isNull())
            QVERIFY(QFile::remove(sys::resourcePath(QStringLiteral("Network.ini"))));
        else
            station.install.writeResource(QStringLiteral("Network.ini"), network);

        frmServerName window;
        window.show();
        // Opening the window keeps the server the installation uses: OK without a change must
        // not point the program at another, empty server.
        QCOMPARE(window.txtServer_0->currentText(), QStringLiteral("FARAWAY\\Pexo2005"));
        QTest::mouseClick(window.optDbType_1, Qt::LeftButton);
        QCOMPARE(window.txtServer_0->currentText(),
                 proposes ? QStringLiteral("TESTPC\\Pexo2000") : QStringLiteral("FARAWAY\\Pexo2005"));
        // optDbType_2 is already selected after loading, so going through optDbType_1 first makes
        // this click a real change of version.
        QTest::mouseClick(window.optDbType_2, Qt::LeftButton);
        QCOMPARE(window.txtServer_0->currentText(),
                 proposes ? QStringLiteral("TESTPC\\Pexo2005") : QStringLiteral("FARAWAY\\Pexo2005"));
        // No password is typed here, where it would be ignored: the window says where the
        // login is configured instead.
        for (const QLineEdit *box : window.findChildren<QLineEdit *>())
            QVERIFY2(box->echoMode() == QLineEdit::Normal, qPrintable(box->objectName()));
        QVERIFY(window.lblLoginHelp->text().contains(QStringLiteral("How the PostgreSQL login is configured")));
    }

    // Complements versionOptions: a stored name survives opening the window, but an empty one is
    // filled in by opening alone, without a click on a version button.
    void anInstallationWithoutAServerIsProposedOne()
    {
        Workstation station;
        station.install.writeResource(QStringLiteral("ServerName.ini"), QString());
        frmServerName window;
        window.show();
        QCOMPARE(window.txtServer_0->currentText(), QStringLiteral("TESTPC\\Pexo2005"));
    }

    void okWritesTheChoice_data()
    {
        QTest::addColumn<int>("active");
        QTest::newRow("primary active") << 0;
        QTest::newRow("secondary active") << 1;
    }

    void okWritesTheChoice()
    {
        QFETCH(int, active);
        Workstation station;
        const QString server = station.install.serverName();
        const QString other = QStringLiteral("BACKUP\\Pexo2005");
        // The reachable server goes on the line the row makes active. With active 1 the file
        // starts as BACKUP first and the server second, and OK must swap them, so both rows end
        // with the same file: active server first, the other after it.
        station.clientInstall(active == 0 ? server + Crlf + other : other + Crlf + server);
        frmServerName window;
        window.show();
        if (active == 1)
            QTest::mouseClick(window.optActive_1, Qt::LeftButton);
        // An emptied client ID is stored as DEFAULT, and the box is expected to show that value
        // too.
        window.txtClientID->clear();
        window.cboTimeZones->setCurrentIndex(zoneIndex(330));

        QTest::mouseClick(window.cmdOK, Qt::LeftButton);
        QVERIFY(station.messages.texts().isEmpty());
        QCOMPARE(globalSettings().ServerName, server);
        QCOMPARE(resource(QStringLiteral("ServerName.ini")), server + Crlf + other);
        QCOMPARE(resource(QStringLiteral("CLIENTID.ini")), QStringLiteral("DEFAULT"));
        QCOMPARE(window.txtClientID->text(), QStringLiteral("DEFAULT"));
        QCOMPARE(resource(QStringLiteral("TIMEZONE.ini")), QStringLiteral("330"));
        QCOMPARE(storedTimeZone(), QString::number(zoneIndex(330)));
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(!window.isVisible());
        QCOMPARE(station.programEnds, 0);
    }

    void unreachableServerKeepsServerNames()
    {
        Workstation station;
        const QString before = QStringLiteral("FARAWAY\\Pexo2005");
        station.clientInstall(before);
        frmServerName window;
        window.show();
        // Port 1 on the loopback address is expected to have no listener, so the connection fails
        // without depending on a network.
        window.txtServer_0->setEditText(QStringLiteral("postgresql://tavrin@127.0.0.1:1"));
        window.txtClientID->setText(QStringLiteral("SCHOOL7"));
        window.cboTimeZones->setCurrentIndex(zoneIndex(345));

        // Called directly instead of by a click so that the return value can be checked: it is
        // true even though the connection failed.
        QVERIFY(window.cmdOK_Click());
        // A failed QCOMPARE leaves the test, so the at(0) below is reached only when there is a
        // message to read.
        QCOMPARE(station.messages.shown().size(), 1);
        QCOMPARE(station.messages.shown().at(0).icon(), int(ui::MsgCritical));
        QCOMPARE(resource(QStringLiteral("ServerName.ini")), before);
        QVERIFY(globalSettings().ServerName != window.txtServer_0->currentText());
        // The workstation's own choices are written all the same.
        QCOMPARE(resource(QStringLiteral("CLIENTID.ini")), QStringLiteral("SCHOOL7"));
        QCOMPARE(resource(QStringLiteral("TIMEZONE.ini")), QStringLiteral("345"));
    }

    void restartEndsTheProgram()
    {
        Workstation station;
        station.clientInstall(station.install.serverName());
        // An empty file will do as the companion, since the recorder takes the launch and nothing
        // is run. The QFile keeps its name after close, which the check on the started program
        // uses.
        QFile companion(CompanionPath(QStringLiteral("StovalERPv12.exe")));
        QVERIFY(companion.open(QIODevice::WriteOnly));
        companion.close();
        frmLogin login;
        login.show();
        frmServerName window(&login);
        // Has to be set before OK is clicked; it is what this test adds to an otherwise ordinary
        // client install to get the restart message.
        window.blnShowREstartMessageonok = true;
        window.show();

        QTest::mouseClick(window.cmdOK, Qt::LeftButton);
        QCOMPARE(station.messages.texts(), QStringList{RestartText});
        QCOMPARE(station.messages.shown().at(0).icon(), int(ui::MsgExclamation));
        QVERIFY(!window.isVisible());
        QVERIFY(!login.isVisible());
        QCOMPARE(station.started.size(), 1);
        QCOMPARE(station.started.at(0).first, companion.fileName());
        QVERIFY(station.started.at(0).second.isEmpty());
        QCOMPARE(station.programEnds, 1);
        // The line break is written even without a secondary server. loadsServerNames covers
        // reading that form back: the second name is then empty.
        QCOMPARE(resource(QStringLiteral("ServerName.ini")), station.install.serverName() + Crlf);
    }

    void closingStoresTheTimeZone_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("Cancel ends the program") << true;
        QTest::newRow("closing the window") << false;
    }

    // Both ways out store the list index, here 7, but only Cancel ends the program. The absence of
    // TIMEZONE.ini shows that the writing done by OK did not take place.
    void closingStoresTheTimeZone()
    {
        QFETCH(bool, cancel);
        Workstation station;
        frmServerName window;
        window.show();
        window.cboTimeZones->setCurrentIndex(7);
        if (cancel)
            QTest::mouseClick(window.cmdCancel, Qt::LeftButton);
        else
            window.close();
        QVERIFY(!window.isVisible());
        QCOMPARE(storedTimeZone(), QStringLiteral("7"));
        QCOMPARE(station.programEnds, cancel ? 1 : 0);
        // Nothing but the setting: the files stay as they were.
        QCOMPARE(resource(QStringLiteral("ServerName.ini")), station.install.serverName());
        QVERIFY(!QFile::exists(sys::resourcePath(QStringLiteral("TIMEZONE.ini"))));
    }

    void enterAnywhereIsOk_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("client id") << "txtClientID";
        QTest::newRow("server name") << "txtServer_1";
        QTest::newRow("time zones") << "cboTimeZones";
        QTest::newRow("Cancel") << "cmdCancel";
    }

    // Return must act as OK even when Cancel has the focus, where a dialog would normally press
    // the focused button. The changed client ID proves that OK did its writing, and the zero
    // program ends that Cancel did not run.
    void enterAnywhereIsOk()
    {
        QFETCH(QString, control);
        Workstation station;
        station.clientInstall(station.install.serverName());
        frmServerName window;
        window.show();
        // A widget gets the keyboard focus only in an active window, so setFocus below has to wait
        // for this.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.txtClientID->setText(QStringLiteral("SCHOOL9"));
        // Looks the control up by its object name, so the names in the rows must match those set
        // in the window; a renamed control stops the test at the next check.
        QWidget *target = window.findChild<QWidget *>(control);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(resource(QStringLiteral("CLIENTID.ini")), QStringLiteral("SCHOOL9"));
        QCOMPARE(station.programEnds, 0);
    }
};

// The class uses Q_OBJECT inside a source file, so its generated moc code is included below, where
// the class definition is already known.
TAVRIN_REGISTER_TEST(frmServerNameTest)
#include "tst_frmservername.moc"
