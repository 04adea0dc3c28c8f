#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/frmBusStop.h"

#include "platform/db/Connection.h"

#include <QLineEdit>
#include <QTest>

using namespace tavrin;
using namespace tavrin::fees;

namespace {

void type(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

class FrmBusStopTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // A stop typed in is stored with what its fee box holds as a number, 0 for anything else,
    // and the window is ready for the next; a second stop of the same name in another case is
    // refused with the window's message and nothing written.
    void stopsAreSavedAndTheirNamesKeptUnique()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        const qint64 stops = test::rowCount(company, QStringLiteral("tblBusStop"));

        frmBusStop window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        type(window.txtStopName, QStringLiteral("Bus stop"));
        type(window.txtFees, QStringLiteral("abc"));
        type(window.txtDescription, QStringLiteral("By the gate"));
        QTest::keyClick(window.txtDescription, Qt::Key_F5);
        QCOMPARE(fixture.messages.texts(), QStringList());
        QCOMPARE(
            company
                .scalar(QStringLiteral("SELECT Fees FROM tblBusStop WHERE StopName = ?"), {QStringLiteral("Bus stop")})
                .toDouble(),
            0.0);
        QCOMPARE(window.txtStopName->text(), QString());
        QVERIFY(window.isVisible());

        type(window.txtStopName, QStringLiteral("BUS STOP"));
        type(window.txtFees, QStringLiteral("200"));
        QTest::keyClick(window.txtFees, Qt::Key_F5);
        QCOMPARE(fixture.messages.texts(),
                 QStringList{QStringLiteral("Fees name already exists Please enter a new name")});
        QCOMPARE(window.focusWidget(), window.txtStopName);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblBusStop")), stops + 1);
    }

    // An edited stop keeps its id and closes the window; a missing one is not opened.
    void anEditRewritesTheStop()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        company.execute(QStringLiteral("INSERT INTO tblBusStop (StopID, StopName, Fees) VALUES (7, 'Market', 300)"));

        frmBusStop window;
        QVERIFY(!window.LoadWindow(8, true));
        QVERIFY(window.LoadWindow(7, true));
        window.show();
        QCOMPARE(window.txtStopName->text(), QStringLiteral("Market"));
        QCOMPARE(window.txtFees->text(), QStringLiteral("300"));
        type(window.txtFees, QStringLiteral("325.5"));
        QVERIFY(window.cmdSave_Click());
        QCOMPARE(company.scalar(QStringLiteral("SELECT Fees FROM tblBusStop WHERE StopID = 7")).toDouble(), 325.5);
        QVERIFY(!window.isVisible());
    }

    // Saving a new stop asks the right to create one on "Bus Stop".
    void aClerkWithoutTheRightToCreateSavesNothing()
    {
        test::ShellFixture fixture;
        test::logInAsClerk(QStringLiteral("><Bus Stop|N"));
        const qint64 stops = test::rowCount(fixture.company(), QStringLiteral("tblBusStop"));

        frmBusStop window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        type(window.txtStopName, QStringLiteral("Market"));
        QVERIFY(!window.cmdSave_Click());
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("User Permission denied for Creating New.")});
        QCOMPARE(test::rowCount(fixture.company(), QStringLiteral("tblBusStop")), stops);
    }
};

TAVRIN_REGISTER_TEST(FrmBusStopTest)

#include "tst_frmbusstop.moc"
