/*
 * Checks two window helpers: SetTopMost switches the stays-on-top hint without taking a visible
 * window off the screen, and FlatBorder turns a sunken panel of line width 2 into a plain box of
 * width 1.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/helpers/WindowFrames.h"

#include <QFrame>
#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;

class WindowFramesTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void windowsOnTopAndFlatBorders()
    {
        QWidget window;
        window.show();
        SetTopMost(&window, true);
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // In Qt setWindowFlags hides a widget, so visibility is checked after each change.
        QVERIFY(window.isVisible());
        SetTopMost(&window, false);
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window.isVisible());

        QFrame frame;
        frame.setFrameStyle(QFrame::Panel | QFrame::Sunken);
        frame.setLineWidth(2);
        FlatBorder(&frame);
        QCOMPARE(frame.frameShape(), QFrame::Box);
        QCOMPARE(frame.frameShadow(), QFrame::Plain);
        QCOMPARE(frame.lineWidth(), 1);
    }
};

TAVRIN_REGISTER_TEST(WindowFramesTest)

#include "tst_windowframes.moc"
