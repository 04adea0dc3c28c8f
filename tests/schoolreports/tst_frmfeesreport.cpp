/*
 * Drives the fee report selector with real clicks and key presses, and checks the lists it fills,
 * the request it builds for a tree node, its refusals and the settings it keeps. A test calls
 * open() first, then choose() to click a node, apply() to work its boxes and show() to press the
 * button; the other helpers need the window that open() made. By default open() installs a runner
 * that records requests in calls, and describe() turns a recorded request into one line to compare
 * with the data tables. With open(false) the window's own reports run, and the tests look at the
 * report windows that appear. The school database is built anew for each test, while picked
 * student, print previewer and global settings are shared by the whole process.
 */
#include "FeeReportSchool.h"
#include "Controls.h"
#include "TestCase.h"
#include "TestMain.h"
#include "Users.h"

#include "schoolreports/selectors/FeeReportSources.h"
#include "schoolreports/selectors/SelectorCostCentres.h"
#include "schoolreports/selectors/frmFeesReport.h"
#include "students/StudentPickList.h"
#include "students/StudentWindows.h"
#include "students/frmStudentSubWindow.h"

#include "platform/db/Connection.h"
#include "platform/print/ReportLayout.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "shell/GlobalSettings.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/ListHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::feereports;
using reports::frmAccDisplay;
using schoolreports::FeeReport;
using schoolreports::FeeReportRequest;
using schoolreports::frmFeesReport;
namespace sources = schoolreports::feereportsources;

namespace {

// open() puts this period into the date boxes and showCallsItsReport expects it back from each
// request. The start differs from 1 April, the first day of the financial year set in setUp, so a
// request that mixed up the two dates would be noticed.
const QDate From(2021, 6, 1);
const QDate To(2021, 9, 30);
// Key of the carrier that setUp inserts; the bus rows expect it back as bus=7 after picking its
// name.
constexpr qint64 Carrier = 7;

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Keeps the order of the list, so an expected line fixes the order of the ids as well as the ids.
// An empty list is written as [], which keeps it visible in the line.
QString ids(const QList<qint64> &list)
{
    QStringList texts;
    for (const qint64 id : list)
        texts << QString::number(id);
    return u'[' + texts.join(u',') + u']';
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a report is added. A value without a case falls through to "?", which no expected line contains.
QString reportName(FeeReport report)
{
    switch (report) {
    case FeeReport::StudentWiseFeesJoined: return QStringLiteral("StudentWiseFeesJoined");
    case FeeReport::CourseWiseFeesJoined: return QStringLiteral("CourseWiseFeesJoined");
    case FeeReport::ClassWiseFeesJoined: return QStringLiteral("ClassWiseFeesJoined");
    case FeeReport::FeeConcessionStudents: return QStringLiteral("FeeConcessionStudents");
    case FeeReport::StudentWiseFeesPayment: return QStringLiteral("StudentWiseFeesPayment");
    case FeeReport::StudentCategoryWiseFeesReceipt: return QStringLiteral("StudentCategoryWiseFeesReceipt");
    case FeeReport::StudentwiseReceiptSummary: return QStringLiteral("StudentwiseReceiptSummary");
    case FeeReport::FeesHeadwiseReceiptSummary: return QStringLiteral("FeesHeadwiseReceiptSummary");
    case FeeReport::FeesHeadwiseReceiptDetailed: return QStringLiteral("FeesHeadwiseReceiptDetailed");
    case FeeReport::CourseCategoryFeeHeadWiseFeesPayment: return QStringLiteral("CourseCategoryFeeHeadWiseFeesPayment");
    case FeeReport::ClassStudentWiseFeesPayment: return QStringLiteral("ClassStudentWiseFeesPayment");
    case FeeReport::CourseStudentWiseFeesPayment: return QStringLiteral("CourseStudentWiseFeesPayment");
    case FeeReport::BusFeePaymentMonthWise: return QStringLiteral("BusFeePaymentMonthWise");
    case FeeReport::BusNoWiseFeeReport: return QStringLiteral("BusNoWiseFeeReport");
    case FeeReport::BusFeePendingMonthWise: return QStringLiteral("BusFeePendingMonthWise");
    case FeeReport::StudentWisePending: return QStringLiteral("StudentWisePending");
    case FeeReport::NewFeesPendingReportFeesHistoryWise: return QStringLiteral("NewFeesPendingReportFeesHistoryWise");
    case FeeReport::NewFeesPendingReportClassWise: return QStringLiteral("NewFeesPendingReportClassWise");
    case FeeReport::UserWiseReceipts: return QStringLiteral("UserWiseReceipts");
    case FeeReport::FeeHeadTotals: return QStringLiteral("FeeHeadTotals");
    case FeeReport::FeeHeadTotalsOnPaper: return QStringLiteral("FeeHeadTotalsOnPaper");
    case FeeReport::PendingByDueDate: return QStringLiteral("PendingByDueDate");
    }
    return QStringLiteral("?");
}

// The values a request carries, the period aside, as one line a table of cases can name.
QString describe(const FeeReportRequest &r)
{
    // The criteria are a variant with a different struct for each family of reports. The generic
    // lambda is compiled once per struct, and if constexpr drops the branches that don't match,
    // which is needed because they read members the struct lacks.
    const QString values = std::visit(
        [](const auto &c) -> QString {
            using T = std::decay_t<decltype(c)>;
            // Structs are matched one by one and the last else takes whatever is left. A new
            // criteria struct without a branch of its own therefore lands there and compiles only
            // if it has the members read there. In that last branch the due period is written as
            // day and month, or left blank when its first date is not valid.
            if constexpr (std::is_same_v<T, schoolreports::FeesJoinedCriteria>)
                return QStringLiteral("student=%1 course=%2 class=%3 sem=%4 fees=%5 concession=%6 cc=%7")
                    .arg(c.studentId)
                    .arg(c.courseId)
                    .arg(c.classId)
                    .arg(c.semesterId)
                    .arg(c.feesId)
                    .arg(c.concessionId)
                    .arg(ids(c.costCentres));
            else if constexpr (std::is_same_v<T, schoolreports::ReceiptLineCriteria>)
                return QStringLiteral("fees=%1 class=%2 sem=%3 mop=%4 byDue=%5 period=%6")
                    .arg(c.feesId)
                    .arg(c.classId)
                    .arg(c.semesterId)
                    .arg(c.mop)
                    .arg(yesNo(c.byDueMonth))
                    .arg(c.period);
            else if constexpr (std::is_same_v<T, schoolreports::PaymentListCriteria>)
                return QStringLiteral(
                           "class=%1 sem=%2 course=%3 fees=%4 student=%5 summary=%6 division=%7 mop=%8 cc=%9")
                    .arg(c.classId)
                    .arg(c.semesterId)
                    .arg(c.courseId)
                    .arg(c.feesId)
                    .arg(c.studentId)
                    .arg(yesNo(c.summary))
                    .arg(c.division)
                    .arg(c.mop)
                    .arg(ids(c.costCentres));
            else if constexpr (std::is_same_v<T, schoolreports::CategoryCollectionCriteria>)
                return QStringLiteral("category=%1 cc=%2").arg(c.categoryId).arg(ids(c.costCentres));
            else if constexpr (std::is_same_v<T, schoolreports::FeeGroupCriteria>)
                return QStringLiteral("student=%1 mop=%2 cc=%3").arg(c.studentId).arg(c.mop, ids(c.costCentres));
            else if constexpr (std::is_same_v<T, schoolreports::StudentPendingCriteria>)
                return QStringLiteral("student=%1 cc=%2").arg(c.studentId).arg(ids(c.costCentres));
            else if constexpr (std::is_same_v<T, schoolreports::PendingCriteria>)
                return QStringLiteral("class=%1 course=%2 sem=%3 caption=%4 summary=%5 fees=%6 removeZero=%7 cc=%8")
                    .arg(c.classId)
                    .arg(c.courseId)
                    .arg(c.semesterId)
                    .arg(c.caption)
                    .arg(yesNo(c.summary))
                    .arg(c.feesId)
                    .arg(yesNo(c.removeZeroRows))
                    .arg(ids(c.costCentres));
            else if constexpr (std::is_same_v<T, schoolreports::BusFeeCriteria>)
                return QStringLiteral("bus=%1 mop=%2 class=%3 cc=%4")
                    .arg(c.busId)
                    .arg(c.mop)
                    .arg(c.classId)
                    .arg(ids(c.costCentres));
            else
                return QStringLiteral("mop=%1 cc=%2 user=%3 list=%4 class=%5 sem=%6 heads=%7 zero=%8 due=%9")
                    .arg(c.mop, ids(c.costCentres), c.userName, c.listText)
                    .arg(c.classId)
                    .arg(c.semesterId)
                    .arg(ids(c.feeHeads))
                    .arg(yesNo(c.showZeroAndNegative))
                    .arg(c.dueFrom.isValid()
                             ? c.dueFrom.toString(u"dd.MM") + QStringLiteral("..") + c.dueTo.toString(u"dd.MM")
                             : QString());
        },
        r.criteria);
    // The report's name leads the line because several reports share a criteria struct: equal
    // values for two of them would otherwise read the same.
    QString text = reportName(r.report) + u' ' + values;
    // Added only when set, so an expected line without a bar also states that the node passes no
    // heading.
    if (!r.heading.isEmpty())
        text += QStringLiteral(" | ") + r.heading;
    // One filled value brings in all three, empty ones included. A course list with only the date
    // type gives "VchDate" followed by two spaces, and the expected line has to end with those two
    // spaces.
    if (!r.dateType.isEmpty() || !r.className.isEmpty() || !r.feesName.isEmpty())
        text += QStringLiteral(" | %1 %2 %3").arg(r.dateType, r.className, r.feesName);
    return text;
}

// Kept apart from describe() because the period is the same for each row of the table. One struct
// names its two dates differently, hence the branch; both branches must yield a pair of the same
// type, since std::visit allows only one return type.
std::pair<QDate, QDate> periodOf(const FeeReportRequest &r)
{
    return std::visit(
        [](const auto &c) {
            if constexpr (std::is_same_v<std::decay_t<decltype(c)>, schoolreports::FeeListCriteria>)
                return std::pair{c.fromDate, c.toDate};
            else
                return std::pair{c.from, c.to};
        },
        r.criteria);
}

using test::entries;

// Walks the tree at every depth and compares the key held in the first column's user data.
// Captions won't do for this: the root with key FeesPayment is shown as FeesReceipt. The result is
// null when no node has the key.
QTreeWidgetItem *nodeOfKey(QTreeWidget &tree, const QString &key)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    return nullptr;
}

// The report windows shown now.
QList<frmAccDisplay *> reportWindows()
{
    return test::shownWindows<frmAccDisplay>();
}

// Tests count the report windows, and each Show adds one, so a test that shows twice calls this in
// between to count from zero again.
void closeReportWindows()
{
    test::deleteWindows<frmAccDisplay>();
}

// Reads the stored text into value through the shell's own helper. The list box handed over is a
// scratch one with no entries, so the ticks in the open selector are not involved.
QString storedCostCentres()
{
    QListWidget scratch;
    QString value;
    shell::ListSelectionSetting(scratch, QString::fromLatin1(schoolreports::CostCentreSettingsWindow),
                                QString::fromLatin1(schoolreports::CostCentreSettingsKey), false, value);
    return value;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the slot of the same name without that ending. The members above the slots hold the state of
// one test: setUp makes the school, open() the window, and tearDown takes both away.
class FrmFeesReportTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<FeeReportSchool> school;
    // Becomes null by itself once the window is destroyed, however that happens, so the deletes in
    // open() and tearDown() do nothing for a window that is already gone.
    QPointer<frmFeesReport> window;
    // Holds the requests of the present window in the order they were made; open() empties it.
    QList<FeeReportRequest> calls;

    db::Connection &company() { return school->company(); }
    test::ScriptedMessages &messages() { return school->shell.messages; }

    void setUp() override
    {
        // Has to come before the insert below, because company() reaches the database through this
        // object.
        school = std::make_unique<FeeReportSchool>();
        // A process-wide setting. The due period expected in the pending rows begins on this day,
        // written there as 01.04.
        shell::globalSettings().FinYearStart = QDate(2021, 4, 1);
        // The bus nodes list carriers in the course box, so without this row the entry "KL-01 BUS"
        // could not be picked.
        company().execute(QStringLiteral("INSERT INTO tblCarrier (CarrierID, CarrierName) VALUES (?, ?)"),
                          {Carrier, QStringLiteral("KL-01 BUS")});
    }

    void tearDown() override
    {
        // The order matters: the windows go first, while the database and the scripted message
        // boxes still exist, and the school goes last. What lies between is shared by the process
        // and would otherwise carry over into the next test.
        delete window.data();
        closeReportWindows();
        students::StudentPickList::PickedStudent().clear();
        // feeHeadTotalsOnWindowOrPaper installs a previewer that holds a reference to a local
        // counter, so it must not stay in place after that test has returned.
        print::setReportPreviewer({});
        school.reset();
    }

    // The selector as the user opens it; its requests recorded unless the reports are to run.
    frmFeesReport &open(bool record = true)
    {
        // The earlier selector is destroyed before the new one is built. A test can therefore call
        // open() twice to see what the first window left in the settings.
        delete window.data();
        calls.clear();
        window = new frmFeesReport;
        // Replaces the window's own report code, so Show stops at the finished request and no
        // report window opens. The request is copied, because the tests read it after the click
        // has returned.
        if (record)
            window->setReportRunner([this](const FeeReportRequest &request) { calls << request; });
        window->resize(1100, 750);
        window->show();
        window->activateWindow();
        // QVERIFY returns without a value when it fails, which is not allowed in a function
        // returning a reference, so it sits in a lambda. A failure is recorded and open() carries
        // on. The window must be active because the later focus checks depend on it.
        [&] { QVERIFY(QTest::qWaitForWindowActive(window)); }();
        // Set once the window is up, in place of the dates it starts with, so the expected period
        // does not depend on the day the tests run.
        window->dtpFrom->setDate(From);
        window->dtpTo->setDate(To);
        return *window;
    }

    // Uses a real click and not a change of the current item, so that the window's own handling of
    // the click fills and shows the boxes. The node is scrolled into view first, as the click is
    // aimed at its rectangle in the viewport. A failed check leaves only this helper; the calling
    // test goes on, as with the other helpers.
    void choose(const QString &key)
    {
        QTreeWidgetItem *node = nodeOfKey(*window->trvMain, key);
        QVERIFY2(node, qPrintable(key));
        window->trvMain->scrollToItem(node);
        QTest::mouseClick(window->trvMain->viewport(), Qt::LeftButton, {},
                          window->trvMain->visualItemRect(node).center());
        QCOMPARE(window->CurrentNodeKey(), key);
    }

    // The entry picked with the arrow keys, as a user moves through a list.
    void pick(QComboBox *box, const QString &text)
    {
        const int target = box->findText(text, Qt::MatchExactly);
        // The failure text lists the entries the box does hold, which shows at once whether the
        // text was misspelt or the box was filled for another node.
        QVERIFY2(target >= 0, qPrintable(box->objectName() + u'=' + text + u' ' + entries(*box).join(u',')));
        box->setFocus(Qt::OtherFocusReason);
        // Each key moves one entry: from 0 to 2 takes two Downs, from 3 to 1 two Ups, and with
        // nothing chosen the index is -1, so it goes down. The limit of count + 1 steps ends the
        // loop if the box ignores the keys, and the comparison below then fails. A box already on
        // the entry gets no key and so reports no change.
        for (int step = 0; step <= box->count() && box->currentIndex() != target; ++step)
            QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(box->currentIndex(), target);
    }

    // The click toggles: a second call with the same text takes the tick away, which
    // costCentreSelectionIsKept uses. Exactly one match is demanded, because with two entries of
    // the same text it would be unclear which one is meant.
    void tick(QListWidget *list, const QString &text)
    {
        const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
        QVERIFY2(found.size() == 1, qPrintable(text));
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    }

    // "box=entry" picks an entry, "cboMOP:=text" types over the mode of payment, "lstFeeHead=name"
    // and "cboCostCenter=name" tick an item, "chkDosPrint" ticks the check box.
    void apply(const QStringList &steps)
    {
        // Steps run in the order given, and that order counts where one box fills another: the
        // class must come before the division, since picking a class is what fills the division
        // list.
        for (const QString &step : steps) {
            if (step == QLatin1String("chkDosPrint")) {
                // The space key toggles the check box that has the focus, so naming the step twice
                // would clear it again.
                window->chkDosPrint->setFocus(Qt::OtherFocusReason);
                QTest::keyClick(window->chkDosPrint, Qt::Key_Space);
                continue;
            }
            // Must be tested before the split at the equals sign, which would give "cboMOP:" as
            // the name, and no widget is looked up under that. The prefix has eight characters, so
            // mid(8) of "cboMOP:=CARD" leaves "CARD". The old text is selected first so that
            // typing replaces it.
            if (step.startsWith(QLatin1String("cboMOP:="))) {
                window->cboMOP->lineEdit()->selectAll();
                QTest::keyClicks(window->cboMOP->lineEdit(), step.mid(8));
                continue;
            }
            // Only the first equals sign separates name and value; further ones would stay in the
            // value.
            const QString name = step.section(u'=', 0, 0);
            const QString value = step.section(u'=', 1);
            // The type of the widget decides how it is worked, not the prefix of its name:
            // cboCostCenter is a list whose items are ticked, although other names that begin with
            // cbo belong to combo boxes. A name that fits neither fails the step, so a typing
            // error in a table cannot pass unnoticed.
            if (auto *list = window->findChild<QListWidget *>(name))
                tick(list, value);
            else if (auto *box = window->findChild<QComboBox *>(name))
                pick(box, value);
            else
                QFAIL(qPrintable(step));
        }
    }

    void show() { QTest::mouseClick(window->cmdShow, Qt::LeftButton); }

private Q_SLOTS:
    // The roots and the nodes whose captions differ from their keys.
    void treeCaptions()
    {
        open();
        // Each root is written as key, caption and number of child nodes:
        // "FeesPayment=FeesReceipt/17" has the key FeesPayment, shows FeesReceipt and holds 17
        // nodes. A node added or dropped under a root changes the number.
        QStringList roots;
        for (int i = 0; i < window->trvMain->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *root = window->trvMain->topLevelItem(i);
            roots << root->data(0, Qt::UserRole).toString() + u'=' + root->text(0) + u'/'
                    + QString::number(root->childCount());
        }
        QCOMPARE(roots,
                 QStringList({"FeesJoining=FeesJoining/5", "FeesPayment=FeesReceipt/17", "FeesPending=FeesPending/5"}));
        QCOMPARE(nodeOfKey(*window->trvMain, "Class Student Wise Fees Receipt")->text(0),
                 QStringLiteral("Fees Paid Students list class head wise"));
        QCOMPARE(nodeOfKey(*window->trvMain, "Course Student Wise Fees Receipt")->text(0),
                 QStringLiteral("Fees Paid Students list Couse wise"));
        QCOMPARE(nodeOfKey(*window->trvMain, "FeesPendingReportDueDate")->text(0),
                 QStringLiteral("Fees Pending Report DueDate"));
    }

    // The setting holds an index into the date type list: "1" stands for FeesDate, and VchDate is
    // entry 0. The rows "5" and "x" name no entry and must fall back.
    void storedDateType_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // The null string means that nothing is stored at all; the test then skips SaveSetting and
        // the window finds no value.
        QTest::newRow("missing") << QString() << "VchDate";
        QTest::newRow("fees date") << "1"
                                   << "FeesDate";
        QTest::newRow("above the last") << "5"
                                        << "VchDate";
        QTest::newRow("not a number") << "x"
                                      << "VchDate";
    }

    // The date type comes back as stored, or as "VchDate" when it names no entry; closing keeps it.
    void storedDateType()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        const QString app = shell::globalSettings().SettingsAppName;
        if (!stored.isNull())
            sys::SaveSetting(app, sources::DateTypeSection, sources::DateTypeKey, stored);
        open();
        QCOMPARE(window->cboDateType->currentText(), shown);

        // Switches to the other entry, so that the value read below differs from the one the
        // window opened with. Opened on VchDate, which is 0, it moves to FeesDate and must store
        // "1"; opened on FeesDate it must store "0". Without the switch, a window that stored
        // nothing on closing could pass the FeesDate row.
        window->cboDateType->setCurrentIndex(shown == QLatin1String("VchDate") ? 1 : 0);
        window->close();
        QCOMPARE(sys::GetSetting(app, sources::DateTypeSection, sources::DateTypeKey),
                 shown == QLatin1String("VchDate") ? QStringLiteral("1") : QStringLiteral("0"));
    }

    // Each node shows its groups; a root keeps what the node before showed, less the division
    // list and the check box, which every click hides.
    void aRootKeepsTheGroupsShownBefore()
    {
        open();
        // This node shows the due dates, the fee heads, the division and the check box together,
        // so the click on the root that follows can show which of them stay and which go.
        choose("FeesPendingReportDueDate");
        QVERIFY(window->dtpDueDateFrom->isVisible());
        QVERIFY(window->lstFeeHead->isVisible());
        QVERIFY(window->cboDivision->isVisible());
        QVERIFY(window->chkDosPrint->isVisible());
        // The check box serves more than one node. Here it sets showZeroAndNegative in the
        // request, while for "Class Student Wise Fees Receipt" the same box sets summary, as the
        // rows of showCallsItsReport expect.
        QCOMPARE(window->chkDosPrint->text(), QStringLiteral("Show zeor and negative"));
        QCOMPARE(entries(*window->lstFeeHead), QStringList({"ADMISSION", "BUS FEES", "LAB", "LIBRARY", "TUITION"}));

        choose("FeesPending");
        QVERIFY(window->dtpDueDateFrom->isVisible());
        QVERIFY(window->dtpDueDateTo->isVisible());
        QVERIFY(window->lstFeeHead->isVisible());
        QVERIFY(!window->cboDivision->isVisible());
        QVERIFY(!window->lblDivision->isVisible());
        QVERIFY(!window->chkDosPrint->isVisible());

        // An ordinary node sets the boxes up for itself, so what the root had left visible must
        // now disappear.
        choose("Fees Head wise Receipt");
        QVERIFY(!window->dtpDueDateFrom->isVisible());
        QVERIFY(!window->lstFeeHead->isVisible());
        QVERIFY(!window->cboCourse->isVisible());
        QVERIFY(window->cboMOP->isVisible());
        QCOMPARE(entries(*window->cboMOP), QStringList({"All", "CASH", "CHEQUE"}));
    }

    // Only "Fee Concession Students" names the category list; the period list keeps that caption.
    void theCategoryCaptionStays()
    {
        open();
        // The order of the three nodes is what is tested: the first sets the caption, and the
        // second must leave it as it is while it refills the boxes.
        choose("Fee Concession Students");
        QCOMPARE(window->lblCategory->text(), QStringLiteral("Concession Template:"));
        // The student box is reused by the nodes. It holds fee heads here, the same heads behind
        // "<All>" for the next node, and admission numbers for the last one, so its contents have
        // to be checked anew after each click.
        QCOMPARE(entries(*window->cboStudent), QStringList({"BUS FEES", "LAB", "TUITION"}));
        QCOMPARE(window->cboStudent->currentText(), QStringLiteral("BUS FEES"));
        choose("Fees Head wise Receipt Summary");
        QCOMPARE(window->lblCategory->text(), QStringLiteral("Concession Template:"));
        QCOMPARE(entries(*window->cboCategory), QStringList({"<All>", "Monthly", "Yearly"}));
        QCOMPARE(window->cboCategory->currentText(), QStringLiteral("<All>"));
        QCOMPARE(window->lblAdmissionNo->text(), QStringLiteral("Fee Head:"));
        QCOMPARE(entries(*window->cboStudent), QStringList({"<All>", "BUS FEES", "LAB", "TUITION"}));
        // "<All>" goes in front of the classes, the first class staying chosen.
        QCOMPARE(entries(*window->cboCourse), QStringList({"<All>", "BCom(21/22)", "BSc(21/22)"}));
        QCOMPARE(window->cboCourse->currentText(), QStringLiteral("BCom(21/22)"));
        choose("Student Wise Fees Joined");
        QCOMPARE(window->lblAdmissionNo->text(), QStringLiteral("&Admission No. F12 Select:"));
        QCOMPARE(window->cboStudent->currentText(), QStringLiteral("105"));
    }

    void divisionList_data()
    {
        QTest::addColumn<QStringList>("picks");
        QTest::addColumn<QStringList>("divisions");
        QTest::newRow("members in two semesters")
            << QStringList{"BSc(21/22)"} << QStringList({"<All>", "SEM 1", "SEM 2"});
        QTest::newRow("no members") << QStringList{"MCom(21/22)"} << QStringList({"<All>"});
        // Going back to every class must also take away the SEM entries that the first pick
        // brought in.
        QTest::newRow("back to every class") << QStringList{"BSc(21/22)", "<All>"} << QStringList({"<All>"});
    }

    // The division list is filled when the user picks a class, never by the node's own fill.
    void divisionList()
    {
        QFETCH(QStringList, picks);
        QFETCH(QStringList, divisions);
        // Added before the window reads its classes. No student belongs to this class, so picking
        // it must leave "<All>" as the only division.
        company().execute(QStringLiteral("INSERT INTO tblClassMaster (ClassID, ClassName, CourseID, Deactive) "
                                         "VALUES (3, 'MCom(21/22)', 2, 0)"));
        open();
        choose("Class Wise Fees Joined");
        // Not even "<All>" is there yet, although a class is already shown. This is the state in
        // which Show answers "Please select the division properly.", as the refusals test expects.
        QCOMPARE(window->cboDivision->count(), 0);
        QVERIFY(window->cboDivision->isVisible());
        for (const QString &className : picks)
            pick(window->cboCourse, className);
        QCOMPARE(entries(*window->cboDivision), divisions);
        QCOMPARE(window->cboDivision->currentText(), QStringLiteral("<All>"));
        // Choosing the node again refills the classes: the division picked goes with them.
        choose("Course Wise Fees Joined");
        choose("Class Wise Fees Joined");
        QCOMPARE(window->cboDivision->count(), 0);
    }

    // Ticked cost centres are kept as "3,5,0", none as "-1", and come back ticked; a right click
    // ticks every one.
    void costCentreSelectionIsKept()
    {
        // The school already has cost centres 1 and 2, named <main> and ANNEXE, so the new ones
        // start at 3 and the right click at the end stores five ids.
        for (const qint64 id : {3, 4, 5})
            company().execute(QStringLiteral("INSERT INTO tblCostCentre (CCID, CCName) VALUES (?, ?)"),
                              {id, QStringLiteral("CENTRE %1").arg(id)});
        open();
        tick(window->cboCostCenter, "CENTRE 3");
        tick(window->cboCostCenter, "CENTRE 5");
        QCOMPARE(storedCostCentres(), QStringLiteral("3,5,0"));
        // A new window has no memory of the first one's ticks, so whatever is ticked in it must
        // have come from the settings.
        open();
        QStringList ticked;
        for (QListWidgetItem *item : window->cboCostCenter->selectedItems())
            ticked << item->text();
        // The selection is not bound to come back in the order of the list, hence the sort before
        // comparing.
        ticked.sort();
        QCOMPARE(ticked, QStringList({"CENTRE 3", "CENTRE 5"}));
        tick(window->cboCostCenter, "CENTRE 3");
        tick(window->cboCostCenter, "CENTRE 5");
        QCOMPARE(storedCostCentres(), QStringLiteral("-1"));

        QTest::mouseClick(window->cboCostCenter->viewport(), Qt::RightButton, {},
                          window->cboCostCenter->visualItemRect(window->cboCostCenter->item(0)).center());
        QCOMPARE(window->cboCostCenter->selectedItems().size(), window->cboCostCenter->count());
        QCOMPARE(storedCostCentres(), QStringLiteral("1,2,3,4,5,0"));
    }

    // An empty list in a request means every cost centre. For a restricted user the window
    // therefore has to spell out the ids that are listed, here 1 for <main>, even though nothing
    // is ticked.
    void barredCostCentres_data()
    {
        QTest::addColumn<bool>("barred");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("passed");
        QTest::newRow("no restriction") << false << QStringList({"<main>", "ANNEXE"}) << "[]";
        QTest::newRow("barred from ANNEXE") << true << QStringList({"<main>"}) << "[1]";
    }

    // A user kept from a cost centre never sees it, and with nothing ticked reports on those
    // listed; anyone else with nothing ticked reports on every cost centre.
    void barredCostCentres()
    {
        QFETCH(bool, barred);
        QFETCH(QStringList, listed);
        QFETCH(QString, passed);
        // The login comes before open() because the cost centre list is already filled when the
        // window appears. All actions on the fee reports are granted, so the cost centre filter is
        // the only difference being tested.
        if (barred)
            test::logIn({.name = QStringLiteral("CLERK"),
                         .rights = test::everyActionOn({QStringLiteral("Fees Reports")}),
                         .costCentreFilter = QStringLiteral(" where CCID not in (2)")});
        open();
        QStringList names = entries(*window->cboCostCenter);
        // Sorted so that the comparison does not depend on the list's own order. "<" comes before
        // the letters, which puts <main> ahead of ANNEXE.
        names.sort();
        QCOMPARE(names, listed);
        choose("Student Wise Fees Receipt");
        pick(window->cboStudent, "103");
        show();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(describe(calls.first()),
                 QStringLiteral("StudentWiseFeesPayment class=0 sem=0 course=0 fees=0 student=3 summary=false "
                                "division= mop=All cc=%1")
                     .arg(passed));
    }

    // A user kept from every cost centre has none to report on: Show says so and runs nothing.
    void aUserBarredFromEveryCostCentreRunsNothing()
    {
        // The filter excludes both cost centres of the school. The request would then carry an
        // empty list, which elsewhere means every cost centre, so Show has to stop before it
        // builds one.
        test::logIn({.name = QStringLiteral("CLERK"),
                     .rights = test::everyActionOn({QStringLiteral("Fees Reports")}),
                     .costCentreFilter = QStringLiteral(" where CCID not in (1,2)")});
        open();
        QCOMPARE(window->cboCostCenter->count(), 0);
        choose("Course Wise Fees Joined");
        show();
        QCOMPARE(messages().takeTexts(), QStringList{"There is no cost centre you may report on."});
        QCOMPARE(calls.size(), 0);
    }

    // Chitra's one receipt was taken in ANNEXE: a user barred from it finds none of it.
    void aBarredUserGetsNoLineOfTheBarredCostCentre()
    {
        // Runs the same steps for two users. The first run shows that the receipt is found when
        // nothing bars it; without that, the second run would pass even if the receipt were
        // missing from the data.
        const auto chitraShown = [this] {
            open(false);
            choose("Student Wise Fees Receipt");
            pick(window->cboStudent, "103");
            show();
            const QList<frmAccDisplay *> shown = reportWindows();
            // Wrapped in a lambda because the enclosing one returns a bool. A failed comparison
            // does not end the enclosing lambda, so the next line still has to allow for an empty
            // list before taking its first window.
            [&] { QCOMPARE(shown.size(), 1); }();
            const bool found = shown.isEmpty() ? false
                                               : gridRows(*shown.first()->msgDetails).join(u'\n').contains(u"400.00");
            closeReportWindows();
            return found;
        };
        QVERIFY(chitraShown());
        test::logIn({.name = QStringLiteral("CLERK"),
                     .rights = test::everyActionOn({QStringLiteral("Fees Reports")}),
                     .costCentreFilter = QStringLiteral(" where CCID not in (2)")});
        QVERIFY(!chitraShown());
        QCOMPARE(messages().takeTexts(), QStringList());
    }

    // Each row gives the node's key, the steps for apply(), the answer to the message box and the
    // line describe() must produce. An answer of 0 means that no question is expected.
    void showCallsItsReport_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("expected");
        const int none = 0;
        const int yes = int(ui::MsgResult::Yes);
        const int no = int(ui::MsgResult::No);

        // The admission number is what the user picks, the student's id is what the request
        // carries: 101 becomes student=1.
        QTest::newRow("student joined") << "Student Wise Fees Joined" << QStringList{"cboStudent=101"} << none
                                        << "StudentWiseFeesJoined student=1 course=0 class=0 sem=0 fees=0 "
                                           "concession=0 cc=[]";
        QTest::newRow("course joined") << "Course Wise Fees Joined" << QStringList{"cboCourse=BSc"} << none
                                       << "CourseWiseFeesJoined student=0 course=1 class=0 sem=0 fees=0 "
                                          "concession=0 cc=[]";
        // The division is passed as its semester, so SEM 2 becomes sem=2, and the ticked ANNEXE
        // becomes cc=[2]. The heading takes up the class but not the division.
        QTest::newRow("class joined") << "Class Wise Fees Joined"
                                      << QStringList{"cboCourse=BSc(21/22)", "cboDivision=SEM 2",
                                                     "cboCostCenter=ANNEXE"}
                                      << none
                                      << "ClassWiseFeesJoined student=0 course=0 class=1 sem=2 fees=0 concession=0 "
                                         "cc=[2] | Class Wise Fees Joined BSc(21/22)";
        // With no head picked this report gets fees=-1, while the receipt summaries below get
        // fees=0 for all heads. The class was picked, so the division stands on "<All>" and gives
        // sem=0.
        QTest::newRow("fee head joined, all heads")
            << "Fee Head Wise Fees Joined" << QStringList{"cboCourse=BSc(21/22)"} << none
            << "ClassWiseFeesJoined student=0 course=0 class=1 sem=0 fees=-1 concession=0 cc=[] | Fee Head Wise "
               "Fees Joined, Class : BSc(21/22)";
        QTest::newRow("fee head joined, one head")
            << "Fee Head Wise Fees Joined" << QStringList{"cboCourse=BSc(21/22)", "cboStudent=TUITION"} << none
            << "ClassWiseFeesJoined student=0 course=0 class=1 sem=0 fees=2 concession=0 cc=[] | Fee Head Wise Fees "
               "Joined, Class : BSc(21/22) Fees Head : TUITION";
        QTest::newRow("concession") << "Fee Concession Students"
                                    << QStringList{"cboStudent=TUITION", "cboCourse=BSc(21/22)"} << none
                                    << "FeeConcessionStudents student=0 course=0 class=1 sem=0 fees=2 concession=0 "
                                       "cc=[] | LIST OF THE STUDENTS APPLIED FOR FEE CONCESSION, Class : BSc(21/22) "
                                       "Fees Head : TUITION For the A.Y 2021 2021";
        QTest::newRow("student receipts")
            << "Student Wise Fees Receipt" << QStringList{"cboStudent=103", "cboMOP=CASH"} << none
            << "StudentWiseFeesPayment class=0 sem=0 course=0 fees=0 student=3 "
               "summary=false division= mop=CASH cc=[]";
        QTest::newRow("student category receipts")
            << "Student Category Wise Fees Receipt" << QStringList{"cboStudent=102"} << none
            << "StudentCategoryWiseFeesReceipt student=2 mop=All cc=[]";
        // For this node the student box lists fee heads and the category box lists periods. The
        // head is passed by id, as fees=2, and the period by its text.
        QTest::newRow("student receipt summary")
            << "Student Wise Fees Receipt Summary"
            << QStringList{"cboStudent=TUITION", "cboCourse=BSc(21/22)", "cboDivision=SEM 1", "cboCategory=Monthly"}
            << none << "StudentwiseReceiptSummary fees=2 class=1 sem=1 mop=All byDue=false period=Monthly";
        QTest::newRow("fee head summary, every class")
            << "Fees Head wise Receipt Summary" << QStringList{"cboCourse=<All>"} << none
            << "FeesHeadwiseReceiptSummary fees=0 class=0 sem=0 mop=All byDue=false period=<All>";
        QTest::newRow("fee head detailed")
            << "Fees Head wise Receipt Detailed"
            << QStringList{"cboCourse=BSc(21/22)", "cboDivision=SEM 2", "cboMOP=CHEQUE"} << none
            << "FeesHeadwiseReceiptDetailed fees=0 class=1 sem=2 mop=CHEQUE byDue=false period=<All>";
        // Runs the same report as the row above; byDue is what sets the two nodes apart in the
        // request.
        QTest::newRow("fee head detailed by due date")
            << "Fees Head wise Receipt Detailed Due Date" << QStringList{"cboCourse=BSc(21/22)"} << none
            << "FeesHeadwiseReceiptDetailed fees=0 class=1 sem=0 mop=All byDue=true period=<All>";
        // No category is picked, so category=1 is the one the node itself sets up.
        QTest::newRow("course category") << "Course Category wise Receipt" << QStringList{"cboCostCenter=<main>"}
                                         << none << "CourseCategoryFeeHeadWiseFeesPayment category=1 cc=[1]";
        // The only row that fills the date type, class name and fee name together, which
        // describe() puts behind the bar. It also needs the class before the division, as the
        // class fills that list.
        QTest::newRow("class students")
            << "Class Student Wise Fees Receipt"
            << QStringList{"cboCourse=BSc(21/22)", "cboDivision=SEM 1", "cboStudent=LIBRARY", "cboDateType=FeesDate",
                           "chkDosPrint"}
            << none
            << "ClassStudentWiseFeesPayment class=1 sem=1 course=0 fees=4 student=0 summary=true division= mop=All "
               "cc=[] | FeesDate BSc(21/22) LIBRARY";
        QTest::newRow("course students")
            << "Course Student Wise Fees Receipt" << QStringList{"cboCourse=BCom", "cboMOP=CASH"} << none
            << "CourseStudentWiseFeesPayment class=0 sem=0 course=2 fees=0 student=0 summary=false division= "
               "mop=CASH cc=[] | VchDate  ";
        // The course box lists carriers for this node, and the heading repeats both the carrier
        // and the mode of payment.
        QTest::newRow("bus payment") << "Bus Fee Payment Month Wise"
                                     << QStringList{"cboCourse=KL-01 BUS", "cboMOP=CASH"} << none
                                     << "BusFeePaymentMonthWise bus=7 mop=CASH class=0 cc=[] | Bus Fee Payment Month "
                                        "Wise  - Carrier :KL-01 BUS MOP: CASH";
        QTest::newRow("bus number") << "Bus No Wise Fee Report" << QStringList{} << none
                                    << "BusNoWiseFeeReport bus=0 mop=All class=0 cc=[] | Bus No Wise Fee Report";
        // Uses the course box for the carrier and the student box for the class. Unlike the
        // payment report, it passes an empty mode of payment and leaves it out of the heading.
        QTest::newRow("bus pending") << "Bus Fee Pending Month Wise"
                                     << QStringList{"cboCourse=KL-01 BUS", "cboStudent=BSc(21/22)"} << none
                                     << "BusFeePendingMonthWise bus=7 mop= class=1 cc=[] | Bus Fee Pending Month Wise "
                                        "- Carrier :KL-01 BUS";
        QTest::newRow("student pending") << "Student Wise Pending" << QStringList{"cboStudent=101"} << none
                                         << "StudentWisePending student=1 cc=[]";
        QTest::newRow("pending by fee history")
            << "NewPendingReportFeesHistoryWise" << QStringList{"cboCourse=BSc(21/22)", "cboDivision=SEM 1"} << none
            << "NewFeesPendingReportFeesHistoryWise class=1 course=0 sem=1 caption=Fees Pending Report - Class "
               ":BSc(21/22) summary=false fees=0 removeZero=true cc=[]";
        // "<ALL>" is in capitals here and for the due date node, but "<All>" elsewhere. pick()
        // looks for the exact text, so the step has to use the spelling of that node.
        QTest::newRow("pending by class") << "NewPendingReportClassWise" << QStringList{"cboCourse=<ALL>"} << none
                                          << "NewFeesPendingReportClassWise class=0 course=0 sem=0 caption=Fees "
                                             "Pending Report - Class :<ALL> summary=false fees=0 removeZero=true cc=[]";
        // The entry for all users gives an empty user name, while its text is still passed on as
        // the list text.
        QTest::newRow("consolidated, all users")
            << "Consolidated User Wise Fees Receipt" << QStringList{"cboCourse=<All Users>"} << none
            << "UserWiseReceipts mop=All cc=[] user= list=<All Users> class=0 sem=0 heads=[] zero=false due=";
        // CARD is typed and not picked, and must reach the request exactly as typed. No user is
        // picked either, so ADMIN is the entry the node starts on.
        QTest::newRow("user receipts, typed mode")
            << "User Wise Fees Receipt" << QStringList{"cboMOP:=CARD"} << none
            << "UserWiseReceipts mop=CARD cc=[] user=ADMIN list=ADMIN class=0 sem=0 heads=[] zero=false due=";
        // This node, the cancelled one and the plain one ask for the same report. The line from
        // describe() cannot tell them apart, so the test compares nodeKey as well.
        QTest::newRow("user receipts by due date")
            << "User Wise Fees Receipt Due Date" << QStringList{"cboMOP=CASH"} << none
            << "UserWiseReceipts mop=CASH cc=[] user=ADMIN list=ADMIN class=0 sem=0 heads=[] zero=false due=";
        QTest::newRow("cancelled receipts")
            << "User Wise Fees Receipt Cancelled" << QStringList{"cboCostCenter=ANNEXE"} << none
            << "UserWiseReceipts mop=All cc=[2] user=ADMIN list=ADMIN class=0 sem=0 heads=[] zero=false due=";
        // The answer to the question chooses the report: No gives FeeHeadTotals for a window, Yes
        // gives FeeHeadTotalsOnPaper.
        QTest::newRow("fee head totals, excel")
            << "Fees Head wise Receipt" << QStringList{"cboMOP=CASH"} << no
            << "FeeHeadTotals mop=CASH cc=[] user= list= class=0 sem=0 heads=[] zero=false due=";
        QTest::newRow("fee head totals, plain paper")
            << "Fees Head wise Receipt" << QStringList{} << yes
            << "FeeHeadTotalsOnPaper mop=All cc=[] user= list= class=0 sem=0 heads=[] zero=false due=";
        QTest::newRow("fee head totals of a user")
            << "Fees Head wise Receipt User Wise" << QStringList{} << yes
            << "FeeHeadTotalsOnPaper mop=All cc=[] user=ADMIN list=ADMIN class=0 sem=0 heads=[] zero=false due=";
        QTest::newRow("pending by due date, as set up")
            << "FeesPendingReportDueDate" << QStringList{} << none
            << "PendingByDueDate mop=All cc=[] user= list=BCom(21/22) class=2 sem=0 heads=[] zero=false "
               "due=01.04..30.09";
        // TUITION (2) is ticked before LAB (5), yet [5,2] is expected: the ids follow the order of
        // the list box, where LAB stands above TUITION, and neither the clicks nor the numbers.
        QTest::newRow("pending by due date, chosen")
            << "FeesPendingReportDueDate"
            << QStringList{"cboCourse=BSc(21/22)", "cboDivision=SEM 2", "lstFeeHead=TUITION", "lstFeeHead=LAB",
                           "chkDosPrint"}
            << none
            << "PendingByDueDate mop=All cc=[] user= list=BSc(21/22) class=1 sem=2 heads=[5,2] zero=true "
               "due=01.04..30.09";
        QTest::newRow("pending by due date, every class")
            << "FeesPendingReportDueDate" << QStringList{"cboCourse=<ALL>"} << none
            << "PendingByDueDate mop=All cc=[] user= list=<ALL> class=0 sem=0 heads=[] zero=false due=01.04..30.09";
    }

    // Show hands the node's report the values its criteria hold, once.
    void showCallsItsReport()
    {
        QFETCH(QString, node);
        QFETCH(QStringList, steps);
        QFETCH(int, answer);
        QFETCH(QString, expected);
        open();
        choose(node);
        apply(steps);
        // Queued before the click, because the question comes up while Show is still running.
        if (answer)
            messages().answer(ui::MsgResult(answer));
        show();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(describe(calls.first()), expected);
        QCOMPARE(calls.first().nodeKey, node);
        QCOMPARE(periodOf(calls.first()), std::pair(From, To));
        // Also fails when a node asks a question its row does not announce, or shows some other
        // message.
        QCOMPARE(messages().takeTexts(),
                 answer ? QStringList{"Press Yes for Plain Paper and No for excel."} : QStringList());
        // Only the paper layout is followed by a preview, so only a Yes row needs the callback.
        // The focus is moved to the button first; otherwise the tree might have it already and the
        // last check would prove nothing.
        if (answer == int(ui::MsgResult::Yes)) {
            // The tree has the focus back when the layout's preview closes.
            window->cmdShow->setFocus();
            QVERIFY(calls.first().onClosed);
            calls.first().onClosed();
            QVERIFY(window->trvMain->hasFocus());
        }
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("message");
        // Names the widget that must have the focus after the message; an empty text leaves the
        // focus unchecked.
        QTest::addColumn<QString>("focused");
        QTest::newRow("no division") << "Class Wise Fees Joined"
                                     << "Please select the division properly."
                                     << "";
        QTest::newRow("no student") << "Student Wise Pending"
                                    << "Please select student properly."
                                    << "cboStudent";
        QTest::newRow("no mode of payment") << "Fees Head wise Receipt"
                                            << "Please select an mop."
                                            << "";
        QTest::newRow("division never picked") << "NewPendingReportClassWise"
                                               << "Please select the division."
                                               << "cboDivision";
        QTest::newRow("no period entry") << "Fees Head wise Receipt Summary"
                                         << "Please select the division."
                                         << "cboDivision";
    }

    // A list read with nothing chosen stops Show with a message before any report window opens.
    void refusals()
    {
        QFETCH(QString, node);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        // The window's own report code stays in place, so a report that was not refused would show
        // up as a window in the count below.
        open(false);
        choose(node);
        // This node chooses a mode of payment by itself, so the choice is taken away by hand. The
        // other rows are refused on the state their node sets up.
        if (node == QLatin1String("Fees Head wise Receipt"))
            window->cboMOP->setCurrentIndex(-1);
        show();
        // Guards the next line, since last() must not be called on an empty list.
        QVERIFY(!messages().shown().isEmpty());
        QCOMPARE(messages().shown().last().icon(), int(ui::MsgInformation));
        QCOMPARE(messages().takeTexts(), QStringList{message});
        QCOMPARE(reportWindows().size(), 0);
        if (!focused.isEmpty())
            QCOMPARE(QApplication::focusWidget(), window->findChild<QWidget *>(focused));
    }

    // Every Show makes a report window of its own; a root runs nothing.
    void twoShowsLeaveTwoWindows()
    {
        open(false);
        choose("Course Wise Fees Joined");
        show();
        show();
        QCOMPARE(reportWindows().size(), 2);
        QVERIFY(reportWindows().at(0) != reportWindows().at(1));
        // Looks into each window, so that two windows of which one is blank would not pass.
        for (frmAccDisplay *shown : reportWindows())
            QVERIFY(gridRows(*shown->msgDetails).join(u'\n').contains(u"Arun"));

        // Without this the two windows from above would still be counted after the root's Show.
        closeReportWindows();
        choose("FeesJoining");
        show();
        QCOMPARE(reportWindows().size(), 0);
        QCOMPARE(messages().takeTexts(), QStringList());
    }

    // The fee-head totals: No draws them on a report window kept under the selector's key; Yes
    // previews the plain-paper layout alone, and the tree has the focus once the preview closes.
    void feeHeadTotalsOnWindowOrPaper()
    {
        int previews = 0;
        // Stands in for the preview window: it counts the call and returns at once, which to the
        // selector looks like a preview that has been closed.
        print::setReportPreviewer([&](const print::ReportLayout &, QWidget *) { ++previews; });
        open(false);
        choose("Fees Head wise Receipt");
        messages().answer(ui::MsgResult::No);
        show();
        QCOMPARE(previews, 0);
        QCOMPARE(reportWindows().size(), 1);
        // The key is "FeesReport" followed directly by the node's key, with no space between them.
        QCOMPARE(reportWindows().first()->DisplayType, QStringLiteral("FeesReportFees Head wise Receipt"));
        QVERIFY(gridRows(*reportWindows().first()->msgDetails).join(u'\n').contains(u"TUITION"));
        closeReportWindows();

        messages().answer(ui::MsgResult::Yes);
        // Takes the focus away from the tree, so that finding it there afterwards shows that the
        // end of the preview put it back.
        window->cmdShow->setFocus();
        show();
        QCOMPARE(previews, 1);
        QCOMPARE(reportWindows().size(), 0);
        QVERIFY(window->trvMain->hasFocus());
        QCOMPARE(messages().takeTexts(),
                 QStringList(
                     {"Press Yes for Plain Paper and No for excel.", "Press Yes for Plain Paper and No for excel."}));
    }

    // A list whose query fails says why and opens no report window.
    void aFailedListOpensNoWindow()
    {
        // The node reads this view when its report runs, so dropping it makes the query fail.
        company().execute(QStringLiteral("DROP VIEW vwfeespending"));
        open(false);
        choose("FeesPendingReportDueDate");
        show();
        const QStringList shown = messages().takeTexts();
        QCOMPARE(shown.size(), 1);
        // The message must carry the name of the missing view, so the user sees the cause and not
        // just that something failed. Case is ignored because the name's spelling comes from the
        // database's error text.
        QVERIFY2(shown.first().contains(QLatin1String("vwfeespending"), Qt::CaseInsensitive),
                 qPrintable(shown.first()));
        QCOMPARE(reportWindows().size(), 0);
    }

    // A list that cannot be read is told, and the node's other lists are still set up.
    void aListThatCannotBeReadIsTold()
    {
        // Breaks only the query for the carriers. The classes come from another table, so the
        // student box of the same node can still be filled.
        company().execute(QStringLiteral("ALTER TABLE tblCarrier RENAME TO tblCarrierGone"));
        open();
        choose("Bus Fee Pending Month Wise");
        const QStringList shown = messages().takeTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(QLatin1String("tblCarrier"), Qt::CaseInsensitive), qPrintable(shown.first()));
        // "<All>" is present even though no carrier could be read; the entry does not depend on
        // the query's result.
        QCOMPARE(entries(*window->cboCourse), QStringList({"<All>"}));
        QCOMPARE(entries(*window->cboStudent), QStringList({"<All>", "BCom(21/22)", "BSc(21/22)"}));
    }

    void aRootRunsNothing()
    {
        open();
        // A node that can run comes first, so a root that wrongly reran the node chosen before it
        // would leave a request in calls.
        choose("Student Wise Fees Joined");
        for (const char *root : {"FeesJoining", "FeesPayment", "FeesPending"}) {
            choose(QString::fromLatin1(root));
            show();
        }
        QCOMPARE(calls.size(), 0);
        QCOMPARE(messages().takeTexts(), QStringList());
    }

    // F9 takes the focus to the tree; F12, or typing into an empty student box, opens the pick
    // list for that box, and the student picked is chosen in it.
    void keys()
    {
        students::registerWindows();
        // The pick list is looked up through the main window, so one has to exist before F12 is
        // pressed. It is declared before the selector is opened and goes away when the test
        // returns.
        shell::frmMDIMain main;
        main.resize(1366, 768);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        open();
        choose("Student Wise Pending");
        window->cboStudent->setFocus();
        QTest::keyClick(window->cboStudent, Qt::Key_F9);
        QVERIFY(window->trvMain->hasFocus());
        window->dtpFrom->setFocus();
        // Return moves on to the next box and Shift+Return goes back, shown here between the two
        // dates.
        QTest::keyClick(window->dtpFrom, Qt::Key_Return);
        QVERIFY(window->dtpTo->hasFocus());
        QTest::keyClick(window->dtpTo, Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(window->dtpFrom->hasFocus());

        // Looked up at each use and not once, because the pick list does not exist until F12 has
        // opened it. The cast gives null for a missing window.
        const auto pickList = [&] {
            return qobject_cast<students::frmStudentSubWindow *>(
                shell::SharedWindow(main, QString::fromLatin1(shell::WindowStudentSubWindow)));
        };
        window->cboStudent->setFocus();
        QTest::keyClick(window->cboStudent, Qt::Key_F12);
        QVERIFY(pickList());
        QVERIFY(pickList()->isVisible());
        // The pick list remembers which box asked for it, as this is where the picked student has
        // to go.
        QCOMPARE(pickList()->FocusControl.data(), window->cboStudent);
        pickList()->hide();

        // A list with entries takes the letters typed; an empty one opens the pick list for them.
        window->cboStudent->setFocus();
        QTest::keyClick(window->cboStudent, Qt::Key_1);
        QVERIFY(!pickList()->isVisible());
        // Admission numbers are not completed as they are typed; the other lists of the box are.
        QCOMPARE(window->cboStudent->currentText(), QStringLiteral("1"));
        // Clearing removes the entries as well as the text, and an empty box is what turns the
        // same key into a request for the pick list.
        window->cboStudent->clear();
        QTest::keyClick(window->cboStudent, Qt::Key_1);
        QVERIFY(pickList()->isVisible());
        pickList()->hide();

        // The pick list was in front, so the selector must become active again before focus is
        // checked in it.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->SelectNode("Bus Fee Pending Month Wise");
        window->cboStudent->setFocus();
        // Two letters are enough to tell the classes apart: BSc begins with BS, BCom does not.
        QTest::keyClicks(window->cboStudent, "BS");
        QCOMPARE(window->cboStudent->currentText(), QStringLiteral("BSc(21/22)"));
        // A student picked is no class: a box of classes keeps its entry.
        pick(window->cboStudent, "<All>");
        // The id of a class is deliberately set as the student's id. A box that looked it up
        // without regard to what it lists would find the class and jump to BCom.
        students::StudentPickList::PickedStudent().set(QStringLiteral("StudentID"), BComClass);
        // The picked student is taken over when the box receives the focus, so the focus has to
        // leave it and come back.
        window->trvMain->setFocus();
        window->cboStudent->setFocus();
        QCOMPARE(window->cboStudent->currentText(), QStringLiteral("<All>"));

        window->trvMain->setFocus();
        window->SelectNode("Student Wise Pending");
        // Now the box lists students, and the same step must work: the id of Bindu is shown as
        // admission number 102.
        students::StudentPickList::PickedStudent().set(QStringLiteral("StudentID"), Bindu);
        window->cboStudent->setFocus();
        QCOMPARE(window->cboStudent->currentText(), QStringLiteral("102"));
        QCOMPARE(messages().takeTexts(), QStringList());
    }
};

// The class is declared in a source file and uses Q_OBJECT, so the code moc generates for it has
// to be included after the class, at the end of the file; without it the program would not link.
TAVRIN_REGISTER_TEST(FrmFeesReportTest)
#include "tst_frmfeesreport.moc"
