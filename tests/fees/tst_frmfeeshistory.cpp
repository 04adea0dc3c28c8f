/*
 * Drives the fees history window by keyboard and mouse inside a real main window and compares
 * whole rows of its grids with the seeded data. setUp builds the installation, fixes the date and
 * fills in the students; open() then places the window in the main window, enter() chooses a
 * student by admission number, and Show details fills the four document listings. Windows that the
 * history opens are replaced by fakes, which note what they were asked to load, so a test can tell
 * which document was opened and how often. The fakes must be registered before the gesture that
 * opens them.
 */
#include "Controls.h"
#include "FakeDocumentWindow.h"
#include "FeesHistorySchool.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/frmFeesHistory.h"
#include "students/StudentPickList.h"
#include "students/StudentWindows.h"
#include "students/frmStudentSubWindow.h"

#include "platform/db/Connection.h"
#include "platform/sys/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/RecordWindow.h"
#include "shell/Registry.h"
#include "shell/SettingsStores.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace tavrin;
using namespace tavrin::fees;
using namespace tavrin::test::feeshistory;
using test::FakeDocumentWindow;

namespace {

// Serves both as the working date and as today's date, so that nothing expected here depends on
// the day the tests are run.
const QDate WorkingDate(2021, 7, 17);
using W = frmFeesHistory;

// The rows below the heading that hold anything, cells joined by "|".
QStringList rowsOf(const ui::FlexGrid *grid)
{
    QStringList rows;
    // Row 0 is the heading, so the rows that hold data begin at 1.
    for (int row = 1; row < grid->rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid->cols(); ++col)
            cells << grid->textMatrix(row, col);
        // The cells are joined without the bar for this test. With it, an empty row of seven cells
        // would read "||||||" and be taken for a filled one.
        if (!cells.join(QString()).isEmpty())
            rows << cells.join(u'|');
    }
    return rows;
}

// Keeps the order of the list, so the tests that compare it check the order of the classes as
// well.
QStringList itemsOf(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// The admission window as far as the fees history reaches it: the student it was asked to
// load, in edit mode or not. It refuses, so that it is seen to be shown all the same.
class FakeAdmissionWindow : public shell::RecordWindow
{
public:
    // The fake carries the name of the real admission window, the same one under which the test
    // registers it and later looks for it in the main window.
    FakeAdmissionWindow() : RecordWindow({.refusesMissingRecord = true})
    {
        setObjectName(QString::fromLatin1(shell::WindowStudent));
    }
    // Shared by all instances, because the window is made by a factory and the test holds no
    // pointer to it when it loads. It outlives the windows, so setUp empties it.
    static inline QStringList loads;

protected:
    void clearEntry() override {}
    bool loadEntry(qint64 refID) override
    {
        // Student 1 opened for editing gives "student 1 edit 1", the text that the data rows
        // expect.
        loads << QStringLiteral("student %1 edit %2").arg(refID).arg(EditMode());
        // Refusing here is the point of the fake: the test then checks that the window was shown
        // nevertheless.
        return false;
    }
    bool validate() override { return true; }
    void saveEntry(db::Transaction &) override {}
    QWidget *keyField() const override { return nullptr; }
};

enum class Gesture { Click, DoubleClick, Enter, ShiftEnter };

} // namespace

// Makes the enum usable as a column of test data. The macro must stand outside any namespace, so
// it cannot sit beside the enum above.
Q_DECLARE_METATYPE(Gesture)

class FrmFeesHistoryTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    // The order matters: the fixture has to exist before anyone logs in, before the working date
    // is set and before company() is used, since company() reads through m_fixture. The records of
    // both fakes are static, so they are emptied here lest a test see what an earlier one opened.
    void setUp() override
    {
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        shell::globalSettings().WorkingDate = WorkingDate;
        sys::setTodayForTests(WorkingDate);
        fees::registerFeeLink();
        fillFeesHistory(company());
        FakeDocumentWindow::forget();
        FakeAdmissionWindow::loads.clear();
    }
    // The main window goes first, with the windows inside it, while the database and settings of
    // the fixture are still there for them.
    void tearDown() override
    {
        m_main.reset();
        m_fixture.reset();
    }

    // Valid only between setUp and tearDown, as it reaches through the fixture without a check.
    db::Connection &company() { return m_fixture->company(); }
    test::ScriptedMessages &messages() { return m_fixture->messages; }

    // Returns false if the window does not become active in time. The tests depend on that
    // activity, since focus and key handling are much of what they check.
    bool openMain()
    {
        m_main = std::make_unique<shell::frmMDIMain>();
        m_main->resize(1366, 768);
        m_main->show();
        return QTest::qWaitForWindowActive(m_main.get());
    }

    // The window as the dispatcher shows it, a child of the main window.
    W *open()
    {
        if (!openMain())
            return nullptr;
        auto *window = new W;
        m_main->AddChild(window);
        window->show();
        // Lets the event loop run briefly, so that events posted by showing the window are dealt
        // with before the first key is sent.
        QTest::qWait(30);
        return window;
    }

    // The number typed over the box's text, then Enter, as the office does.
    static void enter(W *window, const QString &admissionNo)
    {
        window->cboAdmissionNo->setFocus();
        // With the old text selected, the first key typed replaces it. An empty number sends no
        // keys at all, so Delete is pressed in that case to rub out what was there.
        window->cboAdmissionNo->lineEdit()->selectAll();
        if (admissionNo.isEmpty())
            QTest::keyClick(window->cboAdmissionNo, Qt::Key_Delete);
        else
            QTest::keyClicks(window->cboAdmissionNo, admissionNo);
        // Enter is what makes the window look the number up; until then the typing has only
        // changed the text and forgotten the earlier student.
        QTest::keyClick(window->cboAdmissionNo, Qt::Key_Return);
    }

    // Arun chosen and his documents shown.
    W *openOnArun()
    {
        W *window = open();
        if (!window)
            return nullptr;
        enter(window, QStringLiteral("101"));
        window->cmdShowDetails->click();
        return window;
    }

    // The number of filled rows in the opening, fee joining, bus joining and receipt listings, in
    // that order. With Arun's documents shown it gives 3, 3, 1, 2, so one comparison covers all
    // four grids.
    static QStringList listingsOf(const W *window)
    {
        return {QString::number(rowsOf(window->msgOpening).size()),
                QString::number(rowsOf(window->msgFeeJoined).size()),
                QString::number(rowsOf(window->msgBusFeeJoined).size()),
                QString::number(rowsOf(window->msgFeeReceipts).size())};
    }

private Q_SLOTS:
    // Enter shows the student and his classes; Show details his documents, each opening line
    // once and the cancelled receipt with the others.
    void theStudentAndHisDocuments()
    {
        W *window = open();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Student History"));
        // Lists controls that have no object name, and none are allowed. The tests below find
        // grids by that name, so it has to be kept.
        QCOMPARE(test::unnamedControls(window), QStringList());
        QVERIFY(!window->SSTab1->isTabVisible(W::MarkListTab));
        QCOMPARE(window->SSTab1->currentIndex(), 0);

        enter(window, QStringLiteral("101"));
        QCOMPARE(window->studentId(), Arun);
        QVERIFY(!window->cboAdmissionNo->hasFocus());
        // Exactly one row for the student. Cells without a value show as nothing between two bars,
        // so the bars also pin the number of columns.
        QCOMPARE(rowsOf(window->msg), QStringList{"1|101|Arun K Nair|29-Feb-2004|Krishnan|||||||Kochi"});
        QCOMPARE(itemsOf(window->lstClasses), (QStringList{"BSc(21/22)", "BSc(22/23)"}));
        // Choosing a student does not fill the listings; that waits for Show details.
        QCOMPARE(listingsOf(window), (QStringList{"0", "0", "0", "0"}));

        window->cmdShowDetails->click();
        // Opening voucher 2 has two lines and voucher 1 has one, and each line is its own row.
        // They come in the order of their months, March, April, May, and not by voucher number.
        // The last cell, 38, is the one used later to open the voucher.
        QCOMPARE(rowsOf(window->msgOpening),
                 (QStringList{"2|4|BSc(20/21)|TUITION|Mar-2021|800.00|38",
                              "2|4|BSc(20/21)|LIBRARY|Apr-2021|1250.46|38",
                              "1|6|BSc(21/22)|ADMISSION|May-2021|300.00|38"}));
        // One joining document with three fee heads takes three rows, all with the same number in
        // the first cell and ordered by the name of the head.
        QCOMPARE(rowsOf(window->msgFeeJoined),
                 (QStringList{"1|3|BSc(21/22)|GENERAL 2021|ADMISSION|01-Jun-2021|5000.00|27",
                              "1|3|BSc(21/22)|GENERAL 2021|LIBRARY|01-Jun-2021|500.00|27",
                              "1|3|BSc(21/22)|GENERAL 2021|TUITION|01-Jun-2021|926.92|27"}));
        QCOMPARE(rowsOf(window->msgBusFeeJoined), QStringList{"1|1|BSc(21/22)|01-Jun-2021|31-Mar-2022|600.00|26"});
        QCOMPARE(rowsOf(window->msgFeeReceipts),
                 (QStringList{"1|1|05-Jul-2021|05-Jul-2021|5.00|895.00|July fees|24",
                              "2|2|06-Jul-2021|06-Jul-2021|0.00|5000.00|Admission|24"}));
        // Reads the heading itself, which is row 0 of the same matrix.
        QCOMPARE(window->msgOpening->textMatrix(0, W::OpVchtypeID), QStringLiteral("ID"));
        QCOMPARE(messages().texts(), QStringList());

        // F12 anywhere brings the focus back to the admission box; typing there forgets the
        // student until the next choice.
        window->msgOpening->setFocus();
        QTest::keyClick(window->msgOpening, Qt::Key_F12);
        QVERIFY(window->cboAdmissionNo->hasFocus());
        // A single digit is enough to reset the id to 0, before any Enter.
        QTest::keyClick(window->cboAdmissionNo, Qt::Key_1);
        QCOMPARE(window->studentId(), qint64(0));
    }

    // Another number clears what was shown: an unknown one leaves nothing, another student's
    // shows his details and classes with the listings empty. A blank box changes nothing but
    // the student, forgotten as the number was rubbed out.
    void anotherNumberClears_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("student");
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<int>("classes");
        QTest::addColumn<QStringList>("listings");
        QTest::newRow("unknown") << "999" << qint64(0) << QStringList() << 0 << QStringList{"0", "0", "0", "0"};
        QTest::newRow("another student") << "102" << Bindu << QStringList{"2|102|Bindu Menon"} << 0
                                         << QStringList{"0", "0", "0", "0"};
        // Delete forgets the student, and Enter on the empty box then clears nothing: Arun's row,
        // his two classes and the counts 3, 3, 1, 2 all stay.
        QTest::newRow("blank") << "" << qint64(0) << QStringList{"1|101|Arun K Nair"} << 2
                               << QStringList{"3", "3", "1", "2"};
    }
    void anotherNumberClears()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, student);
        QFETCH(QStringList, details);
        QFETCH(int, classes);
        QFETCH(QStringList, listings);
        W *window = openOnArun();
        QVERIFY(window);
        // Makes sure there is something to clear; otherwise the rows that expect empty listings
        // would pass without the window doing anything.
        QCOMPARE(listingsOf(window), (QStringList{"3", "3", "1", "2"}));
        enter(window, typed);
        QCOMPARE(window->studentId(), student);
        QStringList shown;
        for (const QString &row : rowsOf(window->msg))
            shown << row.section(u'|', 0, 2);
        QCOMPARE(shown, details);
        QCOMPARE(window->lstClasses->count(), classes);
        QCOMPARE(listingsOf(window), listings);
        QCOMPARE(messages().texts(), QStringList());
    }

    // Bindu has an opening and a receipt, but no class with a class teacher: Show details
    // shows nothing of hers.
    void showDetailsNeedsAClassListed()
    {
        W *window = open();
        QVERIFY(window);
        enter(window, QStringLiteral("102"));
        // Checked before the click, so that the empty listings cannot be put down to no student
        // having been chosen.
        QCOMPARE(window->studentId(), Bindu);
        QCOMPARE(window->lstClasses->count(), 0);
        window->cmdShowDetails->click();
        QCOMPARE(listingsOf(window), (QStringList{"0", "0", "0", "0"}));
    }

    // A single click opens an opening voucher; the other documents open on a double click or
    // Enter (in the receipts without Shift), each in its own kind's window for editing.
    void aListedDocumentOpens_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("row");
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("opened");
        const QString opening = QString::fromLatin1(shell::WindowOpening);
        const QString joining = QString::fromLatin1(shell::WindowFeesJoining);
        const QString bus = QString::fromLatin1(shell::WindowBusJoining);
        const QString receipt = QString::fromLatin1(shell::WindowFeesReceipt);
        QTest::newRow("opening, click") << "msgOpening" << 2 << Gesture::Click << opening << "OpeningFees 38 2 1";
        QTest::newRow("opening, Enter") << "msgOpening" << 2 << Gesture::Enter << ""
                                        << "";
        QTest::newRow("joining, double click")
            << "msgFeeJoined" << 1 << Gesture::DoubleClick << joining << "Fees Joining 27 1 1";
        // Row 3 is another head of the same joining document, so it opens the same document as row
        // 1.
        QTest::newRow("joining, Enter") << "msgFeeJoined" << 3 << Gesture::Enter << joining << "Fees Joining 27 1 1";
        QTest::newRow("joining, click") << "msgFeeJoined" << 1 << Gesture::Click << ""
                                        << "";
        QTest::newRow("bus, double click")
            << "msgBusFeeJoined" << 1 << Gesture::DoubleClick << bus << "Bus Joining 26 1 1";
        QTest::newRow("bus, Enter") << "msgBusFeeJoined" << 1 << Gesture::Enter << bus << "Bus Joining 26 1 1";
        QTest::newRow("receipt, double click")
            << "msgFeeReceipts" << 1 << Gesture::DoubleClick << receipt << "Fees Receipt 24 1 1";
        QTest::newRow("cancelled receipt, Enter")
            << "msgFeeReceipts" << 2 << Gesture::Enter << receipt << "Fees Receipt 24 2 1";
        QTest::newRow("receipt, Shift+Enter") << "msgFeeReceipts" << 1 << Gesture::ShiftEnter << ""
                                              << "";
        // Arun has two receipts, so row 3 is the blank one after them. It exists, as the test
        // verifies, but has no document to open.
        QTest::newRow("the empty last row") << "msgFeeReceipts" << 3 << Gesture::DoubleClick << ""
                                            << "";
    }
    void aListedDocumentOpens()
    {
        QFETCH(QString, grid);
        QFETCH(int, row);
        QFETCH(Gesture, gesture);
        QFETCH(QString, window);
        QFETCH(QString, opened);
        // Every kind gets the fake, not just the one expected, so a document opened in the wrong
        // window is noted there and shows up in the comparison. The name is captured by value,
        // because the loop variable is gone by the time the factory runs.
        for (const char *name :
             {shell::WindowOpening, shell::WindowFeesJoining, shell::WindowBusJoining, shell::WindowFeesReceipt})
            shell::registerRecordWindow(QString::fromLatin1(name), [name] { return new FakeDocumentWindow(name); });
        W *history = openOnArun();
        QVERIFY(history);
        // The grid is found by its object name, so the names in the data rows must match those in
        // the window.
        auto *listing = history->findChild<ui::FlexGrid *>(grid);
        QVERIFY(listing);
        QVERIFY(row < listing->rows());
        // Brings the tab holding this grid to the front, as a grid on a hidden page can take
        // neither the focus nor the mouse. It relies on the grid's parent being the tab page
        // itself.
        history->SSTab1->setCurrentWidget(listing->parentWidget());
        listing->setFocus();
        listing->setRowCol(row, 1);
        // The grid counts its heading as row 0 but its model does not, hence the minus one: grid
        // row 2 is row 1 of the model.
        const QPoint cell = listing->visualRect(listing->model()->index(row - 1, 1)).center();
        switch (gesture) {
        case Gesture::Click: QTest::mouseClick(listing->viewport(), Qt::LeftButton, {}, cell); break;
        case Gesture::DoubleClick:
            // A double click by hand begins with a single one, so both are sent. The document must
            // still be opened just once.
            QTest::mouseClick(listing->viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseDClick(listing->viewport(), Qt::LeftButton, {}, cell);
            break;
        case Gesture::Enter: QTest::keyClick(listing, Qt::Key_Return); break;
        case Gesture::ShiftEnter: QTest::keyClick(listing, Qt::Key_Return, Qt::ShiftModifier); break;
        }
        const QStringList expected = opened.isEmpty() ? QStringList() : QStringList{opened};
        // The whole list is compared, so a document opened twice fails as surely as one not
        // opened.
        QCOMPARE(FakeDocumentWindow::opened(), expected);
        QCOMPARE(FakeDocumentWindow::openedIn(), window.isEmpty() ? QStringList() : QStringList{window});
        QCOMPARE(messages().texts(), QStringList());
    }

    // A class of his opens in the class window on that class, the student in an admission
    // window of his own, shown although it refused to load.
    void aClassOrTheStudentOpens_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<QString>("opened");
        QTest::newRow("class, double click") << "lstClasses" << Gesture::DoubleClick << "class 3";
        QTest::newRow("class, Enter") << "lstClasses" << Gesture::Enter << "class 3";
        QTest::newRow("class, Shift+Enter") << "lstClasses" << Gesture::ShiftEnter << "";
        QTest::newRow("student, double click") << "msg" << Gesture::DoubleClick << "student 1 edit 1";
        QTest::newRow("student, Enter") << "msg" << Gesture::Enter << "student 1 edit 1";
    }
    void aClassOrTheStudentOpens()
    {
        QFETCH(QString, control);
        QFETCH(Gesture, gesture);
        QFETCH(QString, opened);
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowClass),
                                    [] { return new FakeDocumentWindow(shell::WindowClass); });
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowStudent), [] { return new FakeAdmissionWindow; });
        W *window = openOnArun();
        QVERIFY(window);
        // Both branches put what was opened into this list in the form the data rows use, so one
        // comparison at the end serves classes and student alike.
        QStringList seen;
        if (control == QLatin1String("lstClasses")) {
            window->lstClasses->setFocus();
            // Row 1 is the second class, BSc(22/23). Taking the second one shows that the window
            // opens the class selected and not simply the first.
            window->lstClasses->setCurrentRow(1);
            QListWidgetItem *item = window->lstClasses->item(1);
            const QPoint at = window->lstClasses->visualItemRect(item).center();
            if (gesture == Gesture::DoubleClick) {
                QTest::mouseClick(window->lstClasses->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(window->lstClasses->viewport(), Qt::LeftButton, {}, at);
            } else {
                QTest::keyClick(window->lstClasses, Qt::Key_Return,
                                gesture == Gesture::ShiftEnter ? Qt::ShiftModifier : Qt::NoModifier);
            }
            // Takes the word before the last, which is the id. Counting from the end avoids
            // trouble with names of more than one word: in "Fees Joining 27 1 1" it gives the 1
            // after 27.
            for (const QString &load : FakeDocumentWindow::opened())
                seen << QStringLiteral("class ") + load.section(u' ', -2, -2);
            // With Shift+Enter nothing is opened, so there is no window name to compare.
            if (!seen.isEmpty())
                QCOMPARE(FakeDocumentWindow::openedIn(), QStringList{QString::fromLatin1(shell::WindowClass)});
        } else {
            window->msg->setFocus();
            window->msg->setRowCol(1, 1);
            const QPoint at = window->msg->visualRect(window->msg->model()->index(0, 1)).center();
            if (gesture == Gesture::DoubleClick) {
                QTest::mouseClick(window->msg->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(window->msg->viewport(), Qt::LeftButton, {}, at);
            } else {
                // No modifier is sent here, so a Shift+Enter row for the student would need this
                // branch extended.
                QTest::keyClick(window->msg, Qt::Key_Return);
            }
            seen = FakeAdmissionWindow::loads;
            // The fake has refused to load, yet it must be present in the main window and visible.
            QWidget *admission = shell::SharedWindow(*m_main, QString::fromLatin1(shell::WindowStudent));
            QVERIFY(admission);
            QVERIFY(admission->isVisible());
        }
        QCOMPARE(seen, opened.isEmpty() ? QStringList() : QStringList{opened});
        QCOMPARE(messages().texts(), QStringList());
    }

    // The pick list's button shows the window without asking anything: the window asks its
    // right itself, and a user without it is told and sees nothing.
    void fromThePickListOnlyWithTheRight_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("shown");
        QTest::newRow("without it") << QStringList{"Fees Head"} << false;
        QTest::newRow("with it") << QStringList{"Fees History"} << true;
    }
    void fromThePickListOnlyWithTheRight()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, shown);
        // Both registrations are needed: one for the pick list, the other for the history window
        // that its button opens.
        students::registerWindows();
        registerFeesHistoryWindow();
        QVERIFY(openMain());
        auto *caller = new QWidget;
        auto *field = new QLineEdit(caller);
        field->setObjectName(QStringLiteral("txtAdmissionNo"));
        (new QVBoxLayout(caller))->addWidget(field);
        m_main->AddChild(caller);
        QVERIFY(students::ShowStudentPickList(field));
        auto *pickList = qobject_cast<students::frmStudentSubWindow *>(
            shell::SharedWindow(*m_main, QString::fromLatin1(shell::WindowStudentSubWindow)));
        QVERIFY(pickList);

        // The clerk logs in only after the pick list was opened as administrator, so a refusal can
        // come from nothing but the history window's own question.
        test::logInAsClerkHolding(keys);
        QTest::mouseClick(pickList->cmdFeesHistory, Qt::LeftButton);
        const QString name = QString::fromLatin1(shell::WindowFeesHistory);
        if (shown) {
            QWidget *history = shell::SharedWindow(*m_main, name);
            QVERIFY(history);
            QVERIFY(history->isVisible());
            QCOMPARE(messages().texts(), QStringList());
        } else {
            QCOMPARE(messages().texts(), QStringList{"User Permission denied for all Activities."});
            // Looked for repeatedly, since the refused window may be gone only after the event
            // loop has run.
            QTRY_VERIFY(!shell::SharedWindow(*m_main, name));
        }
    }

    // F12 in the admission box opens the pick list; with the sub-window setting on, any key
    // does while the box's list is empty.
    void theKeysThatOpenThePickList_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("opens");
        QTest::newRow("F12") << "0" << int(Qt::Key_F12) << true;
        QTest::newRow("a digit") << "0" << int(Qt::Key_1) << false;
        QTest::newRow("a digit, sub-window") << "1" << int(Qt::Key_1) << true;
    }
    void theKeysThatOpenThePickList()
    {
        QFETCH(QString, setting);
        QFETCH(int, key);
        QFETCH(bool, opens);
        students::registerWindows();
        // Written before the window is opened, so that it holds from the window's first key on.
        shell::SystemSetting(QStringLiteral("BLNSUBWINDOW"), true, setting);
        W *window = open();
        QVERIFY(window);
        window->cboAdmissionNo->setFocus();
        QTest::keyClick(window->cboAdmissionNo, Qt::Key(key));
        QWidget *pickList = shell::SharedWindow(*m_main, QString::fromLatin1(shell::WindowStudentSubWindow));
        // The lookup gives null when the pick list was never opened, so the pointer is tested
        // before its visibility.
        QCOMPARE(pickList && pickList->isVisible(), opens);
        // A key that opens the pick list must not be typed into the box as well: it stays empty.
        // With the setting off, the digit 1 simply appears as text.
        QCOMPARE(window->cboAdmissionNo->currentText(), opens ? QString() : QStringLiteral("1"));
        QCOMPARE(messages().texts(), QStringList());
    }

    // With the computer's sub-window setting on, the pick list's student comes into the box's
    // list as the box gets the focus back, and is chosen.
    void thePickComesInWithTheSubWindowSetting()
    {
        shell::SystemSetting(QStringLiteral("BLNSUBWINDOW"), true, QStringLiteral("1"));
        W *window = open();
        QVERIFY(window);
        QVERIFY(window->subWindowMode());
        // The focus is put elsewhere first, so that setting it on the admission box below is a
        // real change and the box is told of it.
        window->cmdShowDetails->setFocus();
        // A reference to the one shared record in which a pick is left. Filling in the id and the
        // number imitates a choice made in the pick list, without opening it.
        vouchertypes::PickedRecord &picked = students::StudentPickList::PickedStudent();
        picked.set(QStringLiteral("StudentID"), Arun);
        picked.set(QStringLiteral("AdmissionNo"), QStringLiteral("101"));
        window->cboAdmissionNo->setFocus();
        // The box empties the record when it takes the student over, so this wait shows that the
        // pick was used, and it cannot be taken a second time.
        QTRY_VERIFY(picked.isEmpty());
        QCOMPARE(window->cboAdmissionNo->currentText(), QStringLiteral("101"));
        QCOMPARE(window->studentId(), Arun);
        QCOMPARE(itemsOf(window->lstClasses), (QStringList{"BSc(21/22)", "BSc(22/23)"}));
        // Enter takes the student chosen in the list, whatever is typed over it.
        window->cboAdmissionNo->lineEdit()->selectAll();
        // Without the setting, typing 102 and Enter would choose Bindu. Here the chosen list entry
        // wins and Arun stays.
        QTest::keyClicks(window->cboAdmissionNo, QStringLiteral("102"));
        QTest::keyClick(window->cboAdmissionNo, Qt::Key_Return);
        QCOMPARE(window->studentId(), Arun);
    }

private:
    // Declared before the main window and so destroyed after it, the same order that tearDown
    // follows.
    std::unique_ptr<test::ShellFixture> m_fixture;
    // Empty until openMain() is called, so tests reach through it only after open() or openMain()
    // has succeeded.
    std::unique_ptr<shell::frmMDIMain> m_main;
};

TAVRIN_REGISTER_TEST(FrmFeesHistoryTest)
#include "tst_frmfeeshistory.moc"
