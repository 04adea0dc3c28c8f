#include "ExamSchool.h"
#include "GridRows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "academics/exams/PromotionGrid.h"
#include "academics/exams/frmPromotion.h"
#include "students/ClassSemesterFrame.h"
#include "students/frmClass.h"

#include "platform/sys/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QApplication>
#include <QPointer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QToolBar>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::examschool;
using academics::frmPromotion;
using namespace academics::PromotionGrid;

namespace {

const QDate WorkingDate(2022, 4, 30);
const QString NoMembers = QStringLiteral("The class has no members: no percentage can be worked out.");

// BSc's SEM 1 mark list: Arun passes every subject (70%), Bindu fails Chemistry (17.50%),
// Chitra passes (36.75%).
MarkList termOne()
{
    return {.vchId = 1,
            .vchNo = 7,
            .marks = termOneMarks()};
}

void showTab(frmPromotion &window, int tab)
{
    QTabBar *bar = window.SSTab1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    QCOMPARE(window.SSTab1->currentIndex(), tab);
}

} // namespace

class FrmPromotionStatisticsTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        shell::globalSettings().WorkingDate = WorkingDate;
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        sys::setTodayForTests(WorkingDate);
        test::examschool::fill(company());
        addMarkList(company(), termOne());
    }
    void tearDown() override
    {
        m_main.reset();
        m_fixture.reset();
    }

    db::Connection &company() { return m_fixture->company(); }
    test::ScriptedMessages &messages() { return m_fixture->messages; }

    // A new promotion in the main window, where the dispatcher opens it, with the class window
    // registered beside it.
    frmPromotion *open()
    {
        students::registerClassWindow();
        m_main = std::make_unique<shell::frmMDIMain>();
        m_main->resize(1366, 768);
        m_main->show();
        if (!QTest::qWaitForWindowActive(m_main.get()))
            return nullptr;
        auto *window = new frmPromotion;
        if (!window->LoadWindow(shell::RecordWindow::VoucherLoad{.vchType = QStringLiteral("Promotion"),
                                                                 .vchTypeId = PromotionType,
                                                                 .parentVchTypeId = PromotionType})) {
            delete window;
            return nullptr;
        }
        m_main->AddChild(window);
        return window;
    }

    // The class and semester picked from their lists, and the first mark list ticked.
    static void compile(frmPromotion &window, qint64 classId)
    {
        window.cboClass->setFocus();
        window.cboClass->setCurrentIndex(window.cboClass->findData(classId));
        window.cboSemester->setFocus();
        window.cboSemester->setCurrentIndex(window.cboSemester->findData(Sem1));
        if (window.lstMarkList->count() > 0)
            window.lstMarkList->item(0)->setCheckState(Qt::Checked);
    }

    // The user comes to a student's name, which takes him to the result, and types over it.
    static void typeResult(frmPromotion &window, int row, const QString &result)
    {
        window.msg->setFocus();
        window.msg->setRowCol(row, ColName);
        QVERIFY(window.cbofloat->isVisible());
        window.cbofloat->lineEdit()->selectAll();
        QTest::keyClicks(window.cbofloat, result);
        QCOMPARE(window.msg->textMatrix(row, ColResult), result);
    }

private Q_SLOTS:
    // The second tab counts the compiled class, with the results as the user left them, against
    // its five memberships. A class without members shows its counts and the message, the
    // percentages staying as they were.
    void theStatisticsTabCountsTheCompiledClass()
    {
        frmPromotion *window = open();
        QVERIFY(window);
        compile(*window, BScClass);
        typeResult(*window, 6, QStringLiteral("Fail"));
        showTab(*window, 1);
        QCOMPARE(messages().texts(), QStringList());
        const QStringList counted{"Total|5|100",    "Attented|3|60.00", "Passed|1|20.00",
                                  "Failed|2|40.00", "80%|0|0.00",       "60%|1|20.00"};
        QCOMPARE(statisticsRows(*window->msgStatistics), counted);

        showTab(*window, 0);
        compile(*window, BComClass);
        showTab(*window, 1);
        QCOMPARE(messages().texts(), QStringList{NoMembers});
        QCOMPARE(statisticsRows(*window->msgStatistics),
                 (QStringList{"Total|0|100", "Attented|0|60.00", "Passed|0|20.00", "Failed|0|40.00", "80%|0|0.00",
                              "60%|0|20.00"}));
    }

    // "&Load Class" opens the class window on a new class semester with the students whose
    // result reads exactly "Pass": a student whose result the user typed otherwise stays behind.
    void loadClassHandsOverThePassedStudents()
    {
        frmPromotion *window = open();
        QVERIFY(window);
        compile(*window, BScClass);
        typeResult(*window, 8, QStringLiteral("Promoted"));
        QTest::mouseClick(window->cmdLoadClass, Qt::LeftButton);
        QCOMPARE(messages().texts(), QStringList());

        auto *classWindow = qobject_cast<students::frmClass *>(
            shell::SharedWindow(*m_main, QString::fromLatin1(shell::WindowClass)));
        QVERIFY(classWindow);
        QVERIFY(classWindow->fraSemester->isVisible());
        QCOMPARE(gridRows(*classWindow->fraSemester->msgStudents),
                 (QStringList{"1|1|101|Arun K Nair|1|#1", "|||||#0"}));
    }

    // The class window the hand-over opened closes at the first click, by its Close buttons (the
    // frame's, which puts the frame away, then the toolbar's) or by the X of its frame.
    void theHandedOverClassWindowCloses_data()
    {
        QTest::addColumn<bool>("byTitleBar");
        QTest::newRow("Close buttons") << false;
        QTest::newRow("title bar") << true;
    }
    void theHandedOverClassWindowCloses()
    {
        QFETCH(bool, byTitleBar);
        frmPromotion *window = open();
        QVERIFY(window);
        compile(*window, BScClass);
        QTest::mouseClick(window->cmdLoadClass, Qt::LeftButton);
        QPointer<students::frmClass> classWindow = qobject_cast<students::frmClass *>(
            shell::SharedWindow(*m_main, QString::fromLatin1(shell::WindowClass)));
        QVERIFY(classWindow);
        auto *frame = qobject_cast<QMdiSubWindow *>(classWindow->parentWidget());
        QVERIFY(frame);
        QVERIFY(classWindow->fraSemester->isVisible());
        // The window takes its place in the main window once shown.
        QTest::qWait(50);
        // No list of the class window is left dropped to take the first click.
        QCOMPARE(QApplication::activePopupWidget(), nullptr);

        if (byTitleBar) {
            QStyleOptionTitleBar bar;
            bar.initFrom(frame);
            bar.subControls = QStyle::SC_All;
            bar.titleBarFlags = frame->windowFlags();
            bar.titleBarState = frame->windowState() | QStyle::State_Active;
            bar.state |= QStyle::State_Active;
            bar.rect = QRect(0, 0, frame->width(), frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, frame));
            const QRect close =
                frame->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, frame);
            QVERIFY(close.isValid());
            // The frame finds its button under the mouse as it moves there, as a user's does. The
            // move goes to the frame itself (QTest::mouseMove only sets the cursor), and again
            // until the frame offers no drag there: on a busy machine it can still hold the
            // title bar's drag area of before it took its place, and would take the press for
            // a drag.
            const auto pointerRestsOnClose = [&] {
                QMouseEvent move(QEvent::MouseMove, close.center(), frame->mapToGlobal(close.center()),
                                 Qt::NoButton, Qt::NoButton, {}, QPointingDevice::primaryPointingDevice());
                QApplication::sendEvent(frame, &move);
                return !frame->testAttribute(Qt::WA_SetCursor);
            };
            QTRY_VERIFY(pointerRestsOnClose());
            QTest::mouseClick(frame, Qt::LeftButton, {}, close.center());
        } else {
            QTest::mouseClick(classWindow->fraSemester->cmdCloseSemester, Qt::LeftButton);
            QVERIFY(!classWindow->fraSemester->isVisible());
            QWidget *toolbarClose = classWindow->tbToolBar->widgetForAction(
                classWindow->tbToolBar->findChild<QAction *>(QStringLiteral("Close")));
            QVERIFY(toolbarClose);
            QTest::mouseClick(toolbarClose, Qt::LeftButton);
        }
        QTRY_VERIFY(!classWindow || !classWindow->isVisible());
        QCOMPARE(messages().texts(), QStringList());
    }

private:
    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<shell::frmMDIMain> m_main;
};

TAVRIN_REGISTER_TEST(FrmPromotionStatisticsTest)

#include "tst_frmpromotionstatistics.moc"
