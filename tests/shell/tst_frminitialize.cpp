/*
 * Drives the progress window the way a long job does: ShowProgress() puts up a caption and a bar
 * value, and the job's loop reads mblnClosed to learn that the user wants to stop. One test checks
 * the starting state, the values and the position; the other clicks X in the middle of such a
 * loop, with and without blnNoClose.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/frmInitialize.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;

class ProgressWindowTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void showsAndAdvances()
    {
        frmInitialize progress;
        QCOMPARE(progress.windowTitle(), QStringLiteral("Vosk Progress"));
        QCOMPARE(progress.lblCAption->text(), QStringLiteral("****"));
        QCOMPARE(progress.cmdClose->text(), QStringLiteral("X"));
        QVERIFY(!progress.mblnClosed);
        QVERIFY(progress.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        progress.show();

        progress.ShowProgress(QStringLiteral("Loading 3 Items. Please wait...."), 40);
        QVERIFY(progress.isVisible());
        QVERIFY(progress.prg->isVisible());
        QCOMPARE(progress.lblCAption->text(), QStringLiteral("Loading 3 Items. Please wait...."));
        QCOMPARE(progress.prg->value(), 40);
        // The value 40 lies outside the new range, so QProgressBar resets itself here and the next
        // call must set the value afresh.
        progress.prg->setMaximum(3);
        progress.ShowProgress(QStringLiteral("Loading 3 Items. Please wait...."), 3);
        QCOMPARE(progress.prg->value(), 3);

        // Centred across the screen.
        const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
        // Halving whole numbers can put the two centres one pixel apart.
        QVERIFY(qAbs(progress.x() + progress.width() / 2 - screenWidth / 2) <= 1);
    }

    void closeButton_data()
    {
        QTest::addColumn<bool>("noClose");
        QTest::addColumn<bool>("closed");
        QTest::newRow("user stops the work") << false << true;
        QTest::newRow("work that must not be abandoned") << true << false;
    }

    void closeButton()
    {
        QFETCH(bool, noClose);
        QFETCH(bool, closed);
        frmInitialize progress;
        progress.blnNoClose = noClose;
        progress.show();
        int steps = 0;
        // A caller's loop: the user presses X after the second step.
        for (int row = 1; row <= 5 && !progress.mblnClosed; ++row) {
            progress.ShowProgress(QStringLiteral("Row %1").arg(row), row * 20);
            ++steps;
            if (row == 2)
                QTest::mouseClick(progress.cmdClose, Qt::LeftButton);
        }
        QCOMPARE(progress.mblnClosed, closed);
        QCOMPARE(steps, closed ? 2 : 5);
        // Both rows end hidden, although with noClose three more ShowProgress() calls follow the
        // click.
        QVERIFY(!progress.isVisible());
        QVERIFY(!progress.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
};

TAVRIN_REGISTER_TEST(ProgressWindowTest)

#include "tst_frminitialize.moc"
