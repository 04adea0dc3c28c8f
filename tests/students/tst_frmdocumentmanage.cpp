/*
 * Drives the document receipt and delivery window through its real controls, as a user would,
 * against a company database, and checks what reaches the history table, the audit rows, the
 * message boxes, the print services and the stored options. Free helpers seed the tables and turn
 * a stored voucher or the grid into text lines, so that a whole voucher is compared in one step.
 * In the test class, setUp builds the fixture and the school, open() or openInMain() loads a
 * window on them, and tearDown removes the windows before the fixture they work on. The print
 * data, the picked student and the stored print options live outside the window, so a test sets
 * the options before it opens the window and setUp or tearDown resets the rest.
 */
#include "Audit.h"
#include "ClassSchool.h"
#include "Controls.h"
#include "InjectedFailure.h"
#include "PrintSchemes.h"
#include "RecordingPrinter.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "students/StudentPickList.h"
#include "students/StudentWindows.h"
#include "students/frmDocumentManage.h"
#include "students/frmStudentSubWindow.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/sys/Clock.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/FlexGrid.h"
#include "printing/PrintData.h"
#include "printing/PrintDocument.h"
#include "printing/PrintSchemeStore.h"
#include "printing/TextModePrint.h"
#include "printing/TextTemplate.h"
#include "printing/WindowsTemplate.h"
#include "printing/frmPrintDesigner.h"
#include "printing/frmWindowsPrint.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QApplication>

#include <memory>

using namespace tavrin;
using namespace tavrin::students;
using namespace tavrin::test::classschool;

namespace {

// The voucher type ids the window is opened on. They come back as the VchtypeID cell of rowsOf, 37
// beside "DocumentReceipt" and 25 beside "Document Delivery", and they select the rights key.
constexpr qint64 Receipt = 37;
constexpr qint64 Delivery = 25;

// Documents, by name: BIRTH CERT, SSLC BOOK, TC.
constexpr qint64 BirthCert = 1;
constexpr qint64 SslcBook = 2;
constexpr qint64 Tc = 3;

// Cost centres, by name: HOSTEL (2), MAIN (1); the list chooses HOSTEL first.
constexpr qint64 Main = 1;
constexpr qint64 Hostel = 2;

// A receipt of Arun's (student 1) stored before the test: VchID 10, number 5, BIRTH CERT "B-11"
// and TC "T-7" (remark "copy"), cost centre MAIN, staff Anil.
constexpr qint64 StoredVchId = 10;

// Lies inside the semester that fillDocuments gives the students, 1 June to 30 November 2021, and
// differs from the 1 July of the seeded rows, so an audit text shows whether a voucher kept its
// own date.
const QDate WorkingDate(2021, 7, 20);

// Shared by several faults of the grid, so the text alone does not tell them apart; the checks
// test looks at the cell the user is sent to as well.
const QString CorrectEntry = QStringLiteral("Please correct the entry and try again.");
const QString NotJoined = QStringLiteral(
    "The student selected is not joined to any class. Please select student joined to a class.");
const QString RefillQuestion = QStringLiteral("Are you sure to change and fill documents for this student.");
const QString PrintRefused = QStringLiteral("User Permission denied for printing.");

using Column = frmDocumentManage::Column;

// Writes one line of a voucher. A voucher has no header row of its own: its lines share vchId and
// repeat number, date, student and cost centre, and differ in slNo. The date 1 July 2021, the
// staff member Anil and the narration "handed in" are fixed here and are expected again in the
// audit texts of edits and deletes.
void historyRow(db::Connection &company, qint64 vchId, qint64 vchNo, qint64 vchTypeId, const QString &vchType,
                qint64 studentId, int slNo, qint64 documentId, const QString &idNo, int received, int delivered,
                const QString &remarks = {}, qint64 ccid = Main)
{
    insert(company, "tblDocumentHistory",
           {{"VchID", vchId},
            {"VchNo", vchNo},
            {"VchDate", QDate(2021, 7, 1)},
            {"Vchtype", vchType},
            {"StudentID", studentId},
            {"ClassID", BScClass},
            {"SemesterID", Sem1},
            {"SlNo", slNo},
            {"DocumentID", documentId},
            {"IDNO", idNo},
            {"Received", received},
            {"Delivered", delivered},
            {"Remarks", remarks},
            {"Narration", "handed in"},
            {"CCID", ccid},
            {"VchtypeID", vchTypeId},
            {"StaffID", Anil},
            {"UserName", "ADMIN"},
            {"UserID", 1}});
}

// The school, its documents and cost centres; Arun (1) and Bindu (2) in BSc(21/22) SEM 1,
// Chitra (3) in no class. Arun listed BIRTH CERT and SSLC BOOK at admission.
void fillDocuments(db::Connection &company)
{
    // The shared school comes first, because the rows below refer to its classes, semesters and
    // students, and the address is an update of a student it has already inserted.
    fill(company);
    // Chitra is left out on purpose: the tests use her as the student who exists but has no class.
    for (qint64 student : {1, 2})
        insert(company, "tblClassStudents",
               {{"ClassID", BScClass},
                {"SemesterID", Sem1},
                {"StudentID", student},
                {"RollNUmber", student},
                {"SemStartDate", QDate(2021, 6, 1)},
                {"SemEndDate", QDate(2021, 11, 30)},
                {"Deactive", 0}});
    for (const auto &[id, name] : {std::pair{BirthCert, "BIRTH CERT"}, {SslcBook, "SSLC BOOK"}, {Tc, "TC"}})
        insert(company, "tblDocument", {{"DocumentID", id}, {"Document", name}});
    // Clears whatever cost centres are there already, so that the list holds exactly the two below
    // and the ids 1 and 2 are free for them.
    company.execute(QStringLiteral("DELETE FROM tblCostCentre"));
    insert(company, "tblCostCentre", {{"CCID", Main}, {"CCName", "MAIN"}});
    insert(company, "tblCostCentre", {{"CCID", Hostel}, {"CCName", "HOSTEL"}});
    // The address is on neither print scheme; the print test looks for "Rose Villa" in the shared
    // print data instead.
    company.execute(QStringLiteral("UPDATE tblStudent SET Address = ?, PhoneNo = ? WHERE StudentID = 1"),
                    {QStringLiteral("Rose Villa"), QStringLiteral("98470")});
    // Both lines belong to voucher 1 and have Received 0 and Delivered 0: the documents are listed
    // for Arun but not held by the office. That is why a new receipt offers him exactly these two,
    // and why the highest VchID before a test saves anything is 1, or 10 with the stored receipt.
    historyRow(company, 1, 1, 0, QStringLiteral("Admission"), 1, 1, BirthCert, {}, 0, 0);
    historyRow(company, 1, 1, 0, QStringLiteral("Admission"), 1, 2, SslcBook, {}, 0, 0);
}

void storeReceipt(db::Connection &company, qint64 ccid = Main)
{
    // With Received 1 here, BIRTH CERT counts as held. Of the two documents listed at admission
    // only SSLC BOOK is then still to come, which the refill test relies on.
    historyRow(company, StoredVchId, 5, Receipt, QStringLiteral("DocumentReceipt"), 1, 1, BirthCert,
               QStringLiteral("B-11"), 1, 0, {}, ccid);
    historyRow(company, StoredVchId, 5, Receipt, QStringLiteral("DocumentReceipt"), 1, 2, Tc, QStringLiteral("T-7"), 1,
               0, QStringLiteral("copy"), ccid);
}

// The rows of a voucher as "VchNo|SlNo|Document|IDNO|Remarks|Received|Delivered|Class|Semester|
// CCID|Staff|Student|VchtypeID|Vchtype", by SlNo.
QStringList rowsOf(db::Connection &company, qint64 vchId)
{
    // Ordering by SlNo makes the result independent of the order in which the lines were inserted,
    // so lists from before and after a save can be compared directly. A voucher that does not
    // exist gives an empty list.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT VchNo, SlNo, DocumentID, IDNO, Remarks, Received, Delivered, ClassID, SemesterID, "
                       "CCID, StaffID, StudentID, VchtypeID, Vchtype FROM tblDocumentHistory WHERE VchID = ? "
                       "ORDER BY SlNo"),
        {vchId});
    QStringList texts;
    for (int r = 0; r < rows.recordCount(); ++r) {
        QStringList cells;
        // This list, not the SELECT, sets the order of the cells in the expected strings, because
        // each value is fetched by name. A field added here shifts the cells of every expectation
        // built on rowsOf.
        for (const char *field : {"VchNo", "SlNo", "DocumentID", "IDNO", "Remarks", "Received", "Delivered", "ClassID",
                                  "SemesterID", "CCID", "StaffID", "StudentID", "VchtypeID", "Vchtype"}) {
            const QVariant value = rows.value(r, QString::fromLatin1(field));
            // QString::number writes a whole double without decimals, 1.0 as "1", so the expected
            // text is the same whether the database hands a number back as an integer or as a
            // double. Its six significant digits are enough for the small ids used here.
            cells << (value.typeId() == QMetaType::Double ? QString::number(value.toDouble()) : value.toString());
        }
        texts << cells.join(u'|');
    }
    return texts;
}

// The grid's lines as "SlNo|DocName|ID No|Remark|document id"; the empty last line is left
// out after checking that it is there.
QStringList gridOf(const frmDocumentManage &window)
{
    const ui::FlexGrid *grid = window.msgDocument;
    QStringList rows;
    // Row 0 is the heading and the last row is the empty line waiting for input, so the lines lie
    // in 1 to last - 1. A fresh grid has 2 rows, last is 1, and the result is an empty list.
    const int last = grid->rows() - 1;
    for (int row = 1; row < last; ++row) {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << grid->textMatrix(row, c);
        // The document's id is kept as the row's data and not in a cell. It is 0 on a line without
        // a document, which is how a blank line shows up as "2||||0".
        cells << QString::number(grid->rowData(row));
        rows << cells.join(u'|');
    }
    // A missing empty line is reported as an extra entry, so the caller's comparison fails and
    // prints the reason. The test of last < 1 comes first, so a grid with nothing but a heading is
    // not asked for the data of a line.
    if (last < 1 || grid->rowData(last) != 0 || !grid->textMatrix(last, Column::ColDocName).isEmpty())
        rows << QStringLiteral("(no empty last line)");
    return rows;
}

// Reads the id that a text box carries beside its text. A property that is missing or is not a
// number also gives 0, so a test that must tell "set to 0" from "not set" has to compare the
// property's text instead.
qint64 tagOf(const QWidget *control)
{
    return control->property("tag").toLongLong();
}

// The voucher type's Windows scheme "WindowsPrint": the student and the lines.
void storeWindowsScheme(db::Connection &company)
{
    // The test:: qualifier is needed, since the bare name finds this one-argument function first.
    // The student's name appears on this scheme but not on the text-mode one, which decides what
    // the print test may look for in each.
    test::storeWindowsScheme(company, Receipt, QStringLiteral("DocumentReceipt"), QStringLiteral("WindowsPrint"),
                             {{QStringLiteral("StudentName"), QStringLiteral("Student : "), 0.5, 0.5, 4},
                              {QStringLiteral("AdmissionNo"), QStringLiteral("Adm : "), 1, 0.5, 2},
                              {QStringLiteral("SlNo"), QString(), 0, 0.5, 0.5},
                              {QStringLiteral("DocumentName"), QString(), 0, 1, 3},
                              {QStringLiteral("DocumentID"), QString(), 0, 4, 2}});
}

// The voucher type's text-mode scheme "PrintDesigner", printing into the print folder.
void storeTextScheme(db::Connection &company, const QString &folder)
{
    // The output goes to a file in the given folder, so the test can read it back without a
    // printer. The folder has to exist for as long as the window may print.
    test::storeTextScheme(company, Receipt, QStringLiteral("PrintDesigner"),
                          {QStringLiteral("Adm : <AdmissionNo>        ]"), QStringLiteral("<TABLE>"),
                           QStringLiteral("SlNo>DocumentName        >DocumentID      >"),
                           QStringLiteral("Staff : <SalesMan>        ]")},
                          {QStringLiteral("Printer=<PrintToFile>"), QStringLiteral("PrinterType=0"),
                           QStringLiteral("Copy=1"), QStringLiteral("PrintFolder=") + folder});
}

// The print options as the fee receipt or this window left them.
void storeOptions(const QString &autoPrint, const QString &preview, const QString &scheme)
{
    // The options are texts: "1" or "0" for the two check boxes, and the index in cboInvScheme for
    // the scheme. They sit under the fee receipt's section, which the document window shares. Call
    // this before open(), because the tests expect the loaded window to show them.
    const QString app = shell::globalSettings().SettingsAppName;
    sys::SaveSetting(app, QStringLiteral("FeesReceipt"), QStringLiteral("Autoprint"), autoPrint);
    sys::SaveSetting(app, QStringLiteral("FeesReceipt"), QStringLiteral("Preview"), preview);
    sys::SaveSetting(app, QStringLiteral("FeesReceipt"), QStringLiteral("InvScheme"), scheme);
}

// Gives an empty string for a key that was not stored, which differs from a stored "0", so a
// missing option cannot pass for an unticked box.
QString storedOption(const QString &key)
{
    return sys::GetSetting(shell::globalSettings().SettingsAppName, QStringLiteral("FeesReceipt"), key, QString());
}

int printWindows()
{
    // Widgets closed with deleteLater stay in allWidgets until their deferred deletion runs.
    // Running it first keeps a print window that is already finished from being counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int count = 0;
    // allWidgets lists hidden widgets too, so a print window that was created but not shown also
    // counts. A result of 0 therefore means that none exists, not merely that none is visible.
    for (QWidget *widget : QApplication::allWidgets())
        if (qobject_cast<printing::frmWindowsPrint *>(widget) || qobject_cast<printing::frmPrintDesigner *>(widget))
            ++count;
    return count;
}

// The voucher-type window as the options button finds it: it notes the voucher types it
// was opened on for editing.
class VoucherTypeStandIn : public shell::RecordWindow
{
public:
    VoucherTypeStandIn() : RecordWindow({.rightsKey = QStringLiteral("VoucherType")}, nullptr, Qt::Window)
    {
        setObjectName(QString::fromLatin1(shell::WindowVoucherType));
    }
    // Static because the registered factory creates the window and the test has no pointer to it.
    // The list outlives every instance, so a test has to clear it before it starts.
    static inline QList<qint64> edited;

protected:
    void clearEntry() override {}
    // Notes the id and reports success, so the load goes through without any voucher type being
    // read. The other overrides do nothing beyond what the base class demands.
    bool loadEntry(qint64 refID) override
    {
        edited << refID;
        return true;
    }
    bool validate() override { return true; }
    void saveEntry(db::Transaction &) override {}
    QWidget *keyField() const override { return nullptr; }
};

} // namespace

// Each test starts from the rows of fillDocuments and adds what it needs before opening the
// window. Where a window has been opened on a voucher, tests mostly act through key presses and
// clicks, so the handlers, the focus moves and the message boxes are part of what is tested.
class FrmDocumentManageTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        printing::resetPrintData();
        // The fixture comes before everything that uses the company database, since company() and
        // messages() go straight through this pointer.
        m_fixture = std::make_unique<test::ShellFixture>();
        printing::registerPrintWindows();
        test::logInAsAdmin();
        // Both the program's working date and the system's idea of today are fixed, so the dates
        // in the vouchers and audit rows do not depend on the day the tests run.
        shell::globalSettings().WorkingDate = WorkingDate;
        sys::setTodayForTests(WorkingDate);
        fillDocuments(company());
    }
    void tearDown() override
    {
        // The print windows go first, while the document window and the fixture still exist.
        // Deleting a null pointer does nothing, so this also holds for tests in which no print
        // window was created.
        delete printing::WindowsPrintWindow();
        delete printing::TextModePrintWindow();
        // Finishes the deletions that closed windows have queued while the database is still
        // there; after the fixture is reset their destructors would find it gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_window.reset();
        m_main.reset();
        m_fixture.reset();
        // The picked student is shared by the whole program and survives the window, so a record
        // left here would be taken by the admission box of the next test.
        StudentPickList::PickedStudent().clear();
        printing::resetPrintData();
    }

    db::Connection &company() { return m_fixture->company(); }
    test::ScriptedMessages &messages() { return m_fixture->messages; }
    // The window on the voucher type as the dispatcher opens it: a new voucher, or the stored
    // voucher editVchId; shown and active when its LoadWindow allowed it.
    frmDocumentManage *open(qint64 vchTypeId = Receipt, qint64 editVchId = 0, bool *loaded = nullptr)
    {
        // The assignment destroys the window of an earlier open(), so a pointer returned before is
        // dead from here on. A test that opens twice has to take the new pointer.
        m_window = std::make_unique<frmDocumentManage>();
        // An editVchId of 0 means a new voucher, because editMode is derived from it. A receipt
        // with id 10, for example, loads with editMode true and refID 10.
        const bool answer = m_window->LoadWindow(shell::RecordWindow::VoucherLoad{
            .vchType = vchTypeId == Receipt ? QStringLiteral("DocumentReceipt") : QStringLiteral("Document Delivery"),
            .editMode = editVchId != 0,
            .refID = editVchId,
            .vchTypeId = vchTypeId,
            .parentVchTypeId = vchTypeId,
        });
        if (loaded)
            *loaded = answer;
        // A refused window is not shown but is still returned, so a test can look at its controls
        // after the refusal; the loaded flag tells the two cases apart.
        if (answer) {
            m_window->show();
            m_window->activateWindow();
            // Only a warning, because QVERIFY returns without a value and cannot be used in a
            // function that returns a pointer. Without activation, later checks on focus can fail,
            // and the warning then points to the cause.
            if (!QTest::qWaitForWindowActive(m_window.get()))
                qWarning("the document window is not active");
        }
        return m_window.get();
    }

    // A new voucher in the main window, the program's windows registered.
    frmDocumentManage *openInMain()
    {
        // The registration comes before any key or button is used, because F3, F12 and the options
        // button open other windows by their registered names.
        registerWindows();
        m_main = std::make_unique<shell::frmMDIMain>();
        m_main->resize(1366, 768);
        m_main->show();
        if (!QTest::qWaitForWindowActive(m_main.get()))
            return nullptr;
        // Held by a plain pointer until AddChild: a refused load deletes it here, and a successful
        // one hands it to the main window. It is not stored in m_window, so tearDown does not
        // delete it twice.
        auto *window = new frmDocumentManage;
        if (!window->LoadWindow(QStringLiteral("DocumentReceipt"), false, 0, {}, false, Receipt, Receipt)) {
            delete window;
            return nullptr;
        }
        m_main->AddChild(window);
        return window;
    }

    // Opens the editor of a cell of the grid as a user comes to it.
    static bool openCell(frmDocumentManage &window, int row, int col)
    {
        // The grid gets the focus before the cell is chosen, as when a user arrives there.
        // Choosing the cell may already open the editor; Enter is sent only if it did not, since a
        // second Enter would go on to the next cell.
        window.msgDocument->setFocus();
        window.msgDocument->setRowCol(row, col);
        // The document column is edited in the combo box, and the number and remark columns share
        // one text box. The cast is needed because the two pointer types have no common type for
        // the conditional operator.
        QWidget *editor = col == Column::ColDocName ? static_cast<QWidget *>(window.cboDocument) : window.txtCount;
        if (!editor->isVisible())
            QTest::keyClick(window.msgDocument, Qt::Key_Return);
        return editor->isVisible() && editor->hasFocus();
    }

    // A line typed: the document chosen in the list, Enter, the number, Enter, the remark, Enter.
    static bool typeLine(frmDocumentManage &window, int row, const QString &document, const QString &idNo,
                         const QString &remark = {})
    {
        if (!openCell(window, row, Column::ColDocName))
            return false;
        const int index = window.cboDocument->findText(document);
        // findText gives -1 for a document that is not in the list. Setting that index would
        // silently clear the choice, so the helper fails here instead.
        if (index < 0)
            return false;
        window.cboDocument->setCurrentIndex(index);
        QTest::keyClick(window.cboDocument, Qt::Key_Return);
        // Enter in the list must have moved on to the number cell of the same line. Otherwise the
        // number would be typed into the wrong cell and the failure would show up much later.
        if (!window.txtCount->hasFocus() || window.msgDocument->col() != Column::ColIdNo)
            return false;
        window.txtCount->selectAll();
        QTest::keyClicks(window.txtCount, idNo);
        QTest::keyClick(window.txtCount, Qt::Key_Return);
        // The same text box now stands on the remark. Selecting first makes the typed text replace
        // what the editor holds; an empty remark types nothing, so an existing remark would stay
        // as it is.
        window.txtCount->selectAll();
        QTest::keyClicks(window.txtCount, remark);
        QTest::keyClick(window.txtCount, Qt::Key_Return);
        return true;
    }

    // The number of a cell typed over, as a user does in the editor.
    static bool typeIdNo(frmDocumentManage &window, int row, const QString &idNo)
    {
        if (!openCell(window, row, Column::ColIdNo))
            return false;
        window.txtCount->selectAll();
        // keyClicks with an empty string sends no key at all and would leave the old number in
        // place, so an empty number is entered by deleting the selected text.
        if (idNo.isEmpty())
            QTest::keyClick(window.txtCount, Qt::Key_Delete);
        else
            QTest::keyClicks(window.txtCount, idNo);
        QTest::keyClick(window.txtCount, Qt::Key_Return);
        return true;
    }

    // Finds the voucher a test has just saved. It relies on new vouchers getting a higher id than
    // those seeded, so the result is meaningful only after a save has succeeded; before one it
    // names a seeded voucher.
    qint64 newestVchId()
    {
        return company().scalar(QStringLiteral("SELECT MAX(VchID) FROM tblDocumentHistory")).toLongLong();
    }

    // Declared first so that it is destroyed last: members go in reverse order, and both windows
    // need the company database until they are gone, even if tearDown did not run.
    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<frmDocumentManage> m_window;
    std::unique_ptr<shell::frmMDIMain> m_main;

private Q_SLOTS:
    void theWindowIsBuiltAndRegistered()
    {
        frmDocumentManage *window = open();
        QVERIFY(window->isVisible());
        QCOMPARE(test::unnamedControls(window), QStringList());
        QCOMPARE(window->windowTitle(), QStringLiteral("DocumentReceipt"));
        // The admission voucher already has number 1 but is of voucher type 0, and the receipt
        // still starts at 1: the numbers of one type do not continue those of another.
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("1"));
        QCOMPARE(window->dtpVchDate->date(), WorkingDate);
        QCOMPARE(window->msgDocument->textMatrix(0, Column::ColDocName), QStringLiteral("DocName"));
        // Two rows are the empty state: the heading and one empty line for input.
        QCOMPARE(window->msgDocument->rows(), 2);
        // HOSTEL is chosen although its id is 2, because the list is sorted by name and the first
        // entry is preset.
        QCOMPARE(window->cboCostCentre->currentText(), QStringLiteral("HOSTEL"));
        QCOMPARE(window->cboStaff->currentText(), QStringLiteral("O1-Clerk"));
        QCOMPARE(window->cboDocument->currentIndex(), -1);
        QCOMPARE(messages().takeTexts(), QStringList());
        registerWindows();
        QVERIFY(shell::hasRecordWindow(QString::fromLatin1(shell::WindowDocumentManage)));
    }

    // Enter in the admission box finds the student in his class and offers, on a receipt, the
    // documents the office does not hold; the lines typed over them, with no staff chosen,
    // save as one voucher with the first staff member, and the window is ready for the next.
    void aReceiptOfTwoDocumentsIsSavedThroughTheWindow()
    {
        frmDocumentManage *window = open();
        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("101"));
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(window->txtStudentName->text(), QStringLiteral("Arun K Nair"));
        QCOMPARE(window->txtClass->text(), QStringLiteral("BSc(21/22)"));
        QCOMPARE(window->txtSemester->text(), QStringLiteral("SEM 1"));
        QCOMPARE(tagOf(window->txtAdmissionNo), qint64(1));
        QCOMPARE(window->StudentClassID, BScClass);
        // Both documents listed at admission are offered with an empty number and remark; the last
        // cell of each is the document's id. TC is absent, because nothing lists it for Arun.
        QCOMPARE(gridOf(*window), (QStringList{"1|BIRTH CERT|||1", "2|SSLC BOOK|||2"}));

        QVERIFY(typeIdNo(*window, 1, QStringLiteral("B-11")));
        QVERIFY(typeIdNo(*window, 2, QStringLiteral("S-22")));
        window->cboCostCentre->setCurrentIndex(window->cboCostCentre->findData(Main));
        // With no staff chosen the save falls back to the first entry of the list, which appears
        // as StaffID 3 below. The save refuses for want of staff only when the list itself is
        // empty.
        window->cboStaff->setCurrentIndex(-1);
        window->txtNarration->setText(QStringLiteral("originals"));
        tavrin::test::pressF5(*window);

        QCOMPARE(messages().takeTexts(), QStringList());
        const qint64 vchId = newestVchId();
        // Voucher 1 is the seeded admission, so a higher id shows that the save made a voucher of
        // its own and did not add lines to that one.
        QVERIFY(vchId > 1);
        // Read by the order of rowsOf, the first line is number 1, serial 1, document 1, "B-11",
        // no remark, Received 1, Delivered 0, class 1, semester 1, cost centre 1, staff 3, student
        // 1, type 37.
        QCOMPARE(rowsOf(company(), vchId),
                 (QStringList{"1|1|1|B-11||1|0|1|1|1|3|1|37|DocumentReceipt",
                              "1|2|2|S-22||1|0|1|1|1|3|1|37|DocumentReceipt"}));
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.first().kind, QStringLiteral("New"));
        QCOMPARE(audit.first().action,
                 QStringLiteral("Created DocumentReceipt Of VchtypeID 37 and Vchtype DocumentReceipt"));
        // The audit text names the class and cost centre in words and gives the student's
        // admission number where the history rows store ids.
        QCOMPARE(audit.first().newData,
                 QStringLiteral("VchNo 1 VchDate 20-Jul-2021 Adm No 101 Class BSc(21/22) "
                                "Cost Centre MAIN Narration originals"));

        QVERIFY(window->isVisible());
        // The next number follows the voucher just saved, 1 + 1, and the cleared tag below makes
        // sure that the next voucher cannot be saved for the previous student by mistake.
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("2"));
        QCOMPARE(window->txtAdmissionNo->text(), QString());
        QCOMPARE(tagOf(window->txtAdmissionNo), qint64(0));
        QCOMPARE(gridOf(*window), QStringList());
    }

    // A voucher's lines typed one after another in the grid, a blank line left between them:
    // the blank line goes and the serials are written as shown.
    void linesTypedInTheGridSaveAsShown()
    {
        frmDocumentManage *window = open(Delivery);
        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("102"));
        // Bindu has no history rows, so nothing is offered and all lines have to be typed.
        QCOMPARE(gridOf(*window), QStringList());
        QVERIFY(typeLine(*window, 1, QStringLiteral("TC"), QStringLiteral("T-1"), QStringLiteral("original")));
        QVERIFY(typeIdNo(*window, 2, QStringLiteral("x")));
        QVERIFY(typeIdNo(*window, 2, QString()));
        QVERIFY(typeLine(*window, 3, QStringLiteral("SSLC BOOK"), QStringLiteral("S-2")));
        QCOMPARE(gridOf(*window), (QStringList{"1|TC|T-1|original|3", "2||||0", "3|SSLC BOOK|S-2||2"}));

        tavrin::test::pressF5(*window);

        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(rowsOf(company(), newestVchId()),
                 (QStringList{"1|1|3|T-1|original|0|1|1|1|2|3|2|25|Document Delivery",
                              "1|3|2|S-2||0|1|1|1|2|3|2|25|Document Delivery"}));
    }

    // The save's checks, in their order, each with its message and where it sends the user;
    // nothing is written.
    void theChecksRefuseInOrder_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // A row of -1 means that the grid position is not checked, and an empty focus name means
        // that the focused control is not checked.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::newRow("no number") << "number"
                                   << "Please enter a Rec No."
                                   << "txtVchNo" << -1 << -1;
        QTest::newRow("no student") << "student"
                                    << "Please select a student."
                                    << "txtAdmissionNo" << -1 << -1;
        QTest::newRow("no cost centre") << "cost centre"
                                        << "Please select a costcentre."
                                        << "cboCostCentre" << -1 << -1;
        QTest::newRow("no staff at all") << "staff"
                                         << "Please select a staff."
                                         << "cboStaff" << -1 << -1;
        QTest::newRow("no line") << "grid" << CorrectEntry << "" << -1 << -1;
        QTest::newRow("a document without its number") << "id no" << CorrectEntry << "" << 2 << int(Column::ColIdNo);
        QTest::newRow("a number without a document") << "orphan" << CorrectEntry << "" << 3 << int(Column::ColDocName);
    }
    void theChecksRefuseInOrder()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(int, row);
        QFETCH(int, col);
        frmDocumentManage *window = open();
        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("101"));
        QVERIFY(typeIdNo(*window, 1, QStringLiteral("B-11")));
        if (fault == u"number") {
            window->txtVchNo->clear();
        } else if (fault == u"student") {
            tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("103"));
            // The refusal of the student has its own message, which is taken off here; otherwise
            // it would stand beside the save's message in the comparison further down.
            QCOMPARE(messages().takeTexts(), QStringList{NotJoined});
        } else if (fault == u"cost centre") {
            window->cboCostCentre->setCurrentIndex(-1);
        } else if (fault == u"staff") {
            // Clearing the choice would not be enough, because the save then takes the first staff
            // member. The table has to be empty and the list read again for this check to be
            // reached.
            company().execute(QStringLiteral("DELETE FROM tblEmployee"));
            QTest::mouseClick(window->cmdRefresh, Qt::LeftButton);
            QCOMPARE(window->cboStaff->count(), 0);
        } else if (fault == u"orphan") {
            QVERIFY(typeIdNo(*window, 2, QStringLiteral("B-12")));
            // Four rows: the heading, the two offered lines, now both with numbers, and the empty
            // line. A number typed into that last line, row 3, then has no document beside it.
            QCOMPARE(window->msgDocument->rows(), 4);
            QVERIFY(typeIdNo(*window, 3, QStringLiteral("X-9")));
        } else if (fault == u"grid") {
            window->msgDocument->setFocus();
            window->msgDocument->setRowCol(1, Column::ColDocName);
            // The first two presses remove the two lines and the third falls on the empty line
            // that remains. The count of 2 afterwards shows that this line cannot be removed. The
            // key goes to the combo box, since that is the editor in the document column.
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(window->cboDocument, Qt::Key_Delete, Qt::AltModifier);
            QCOMPARE(window->msgDocument->rows(), 2);
        }
        // Counted after the fault has been set up, so that the comparison covers the click on Save
        // alone.
        const qint64 rowsBefore = test::rowCount(company(), QStringLiteral("tblDocumentHistory"));

        QTest::mouseClick(window->cmdSave, Qt::LeftButton);

        QCOMPARE(messages().takeTexts(), QStringList{message});
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        if (row >= 0) {
            QCOMPARE(window->msgDocument->row(), row);
            QCOMPARE(window->msgDocument->col(), col);
        }
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblDocumentHistory")), rowsBefore);
        QCOMPARE(test::auditRowCount(company()), qint64(0));
        QVERIFY(window->isVisible());
    }

    // An edited voucher saved as loaded is written again under its id and number, and the
    // window closes; the audit row holds the voucher as loaded and as saved.
    void anEditSavedUnchangedKeepsItsIdAndNumber()
    {
        storeReceipt(company());
        // Taken from the database before the window opens, so the comparison after the save covers
        // every cell of both lines, and not only those the window shows.
        const QStringList stored = rowsOf(company(), StoredVchId);
        frmDocumentManage *window = open(Receipt, StoredVchId);
        QVERIFY(window->isVisible());
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("5"));
        QCOMPARE(window->txtAdmissionNo->text(), QStringLiteral("101"));
        QCOMPARE(window->txtStudentName->text(), QStringLiteral("Arun K Nair"));
        QCOMPARE(window->txtClass->text(), QStringLiteral("BSc(21/22)"));
        QCOMPARE(window->cboCostCentre->currentText(), QStringLiteral("MAIN"));
        QCOMPARE(window->cboStaff->currentData().toLongLong(), Anil);
        QCOMPARE(gridOf(*window), (QStringList{"1|BIRTH CERT|B-11||1", "2|TC|T-7|copy|3"}));

        tavrin::test::pressF5(*window);

        QCOMPARE(messages().takeTexts(), QStringList());
        QVERIFY(!window->isVisible());
        QCOMPARE(rowsOf(company(), StoredVchId), stored);
        // The highest id is still 10: the edit wrote the voucher again under its own id and did
        // not leave a second copy under a new one.
        QCOMPARE(newestVchId(), StoredVchId);
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.first().kind, QStringLiteral("Update"));
        QCOMPARE(audit.first().action,
                 QStringLiteral("Edited DocumentReceipt Of VchtypeID 37 and Vchtype DocumentReceipt"));
        // The date is the 1 July of the stored rows and not the working date of 20 July, so
        // loading and saving have not replaced it. As nothing was changed, the same text is
        // expected as old and as new data.
        const QString described = QStringLiteral(
            "VchNo 5 VchDate 01-Jul-2021 Adm No 101 Class BSc(21/22) Cost Centre MAIN Narration handed in");
        QCOMPARE(audit.first().oldData, described);
        QCOMPARE(audit.first().newData, described);
    }

    // An edit the database refuses half way writes nothing, its audit row neither, and keeps
    // what was typed; saved again, it is written with the voucher as it was loaded as the old
    // data.
    void aRefusedEditKeepsTheVoucherAndWhatWasTyped()
    {
        storeReceipt(company());
        const QStringList stored = rowsOf(company(), StoredVchId);
        frmDocumentManage *window = open(Receipt, StoredVchId);
        QVERIFY(typeIdNo(*window, 1, QStringLiteral("B-12")));
        {
            test::InjectedFailure failure = test::InjectedFailure::atInsert(company(),
                                                                            QStringLiteral("tblDocumentHistory"), 2);
            tavrin::test::pressF5(*window);
            // Only the number of messages is checked, because the text comes from the failure and
            // not from the window.
            QCOMPARE(messages().takeTexts().size(), 1);
        }
        QCOMPARE(rowsOf(company(), StoredVchId), stored);
        QCOMPARE(test::auditRowCount(company()), qint64(0));
        QVERIFY(window->isVisible());
        // The typed "B-12" is still in the grid while the table holds "B-11", so the user can save
        // again without typing anything twice.
        QCOMPARE(gridOf(*window), (QStringList{"1|BIRTH CERT|B-12||1", "2|TC|T-7|copy|3"}));

        tavrin::test::pressF5(*window);

        QCOMPARE(messages().takeTexts(), QStringList());
        QVERIFY(!window->isVisible());
        QCOMPARE(rowsOf(company(), StoredVchId).first(),
                 QStringLiteral("5|1|1|B-12||1|0|1|1|1|1|1|37|DocumentReceipt"));
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        // The old data has to survive the failed attempt as it was loaded; reading it again from
        // the controls for the second save would record the edited state as the old one.
        QCOMPARE(audit.first().oldData,
                 QStringLiteral("VchNo 5 VchDate 01-Jul-2021 Adm No 101 Class BSc(21/22) "
                                "Cost Centre MAIN Narration handed in"));
    }

    // An edit whose grid is left with blank lines only is refused like an empty grid: the
    // voucher keeps its lines.
    void anEditLeftWithBlankLinesOnlyIsRefused()
    {
        storeReceipt(company());
        const QStringList stored = rowsOf(company(), StoredVchId);
        frmDocumentManage *window = open(Receipt, StoredVchId);
        window->msgDocument->setFocus();
        window->msgDocument->setRowCol(1, Column::ColDocName);
        QTest::keyClick(window->cboDocument, Qt::Key_Delete, Qt::AltModifier);
        QTest::keyClick(window->cboDocument, Qt::Key_Delete, Qt::AltModifier);
        QVERIFY(typeIdNo(*window, 1, QStringLiteral("x")));
        QVERIFY(typeIdNo(*window, 1, QString()));
        // Three rows, the same count as for a voucher with one real line, so the number of rows
        // cannot tell the save that there is nothing to write. If it went ahead, the old lines
        // would be replaced by none and the voucher would be lost.
        QCOMPARE(window->msgDocument->rows(), 3);

        tavrin::test::pressF5(*window);

        QCOMPARE(messages().takeTexts(), QStringList{CorrectEntry});
        QVERIFY(window->isVisible());
        QCOMPARE(rowsOf(company(), StoredVchId), stored);
        QCOMPARE(test::auditRowCount(company()), qint64(0));
    }

    // A voucher whose cost centre the voucher type no longer offers is not opened.
    void aVoucherOfACostCentreNotAllowedIsNotOpened()
    {
        storeReceipt(company(), Main);
        // The voucher type now offers cost centre 2 alone, HOSTEL, while the stored voucher is on
        // 1, MAIN. Opening it with HOSTEL preset would move the voucher to another cost centre at
        // the next save, so the load is refused.
        company().execute(QStringLiteral("UPDATE tblVchType SET PrimaryCCIDs = ? WHERE VchTypeID = ?"),
                          {QStringLiteral("2"), Receipt});
        // Starts as true, so the false checked below can only have come from the load's own
        // answer.
        bool loaded = true;
        frmDocumentManage *window = open(Receipt, StoredVchId, &loaded);
        QVERIFY(!loaded);
        QCOMPARE(messages().takeTexts(),
                 QStringList{QStringLiteral("You may not have permission to use this cost centre.")});
        QCOMPARE(window->cboCostCentre->count(), 1);
        QCOMPARE(window->cboCostCentre->currentText(), QStringLiteral("HOSTEL"));
    }

    // A student who is in no class, or (on a new voucher) transferred or deactivated, is not
    // taken: his fields are emptied and his tag is 0.
    void aStudentOutsideAClassIsRefused_data()
    {
        QTest::addColumn<QString>("admissionNo");
        QTest::newRow("in no class") << "103";
        QTest::newRow("transferred") << "104";
        QTest::newRow("deactivated") << "105";
        QTest::newRow("no such number") << "999";
    }
    void aStudentOutsideAClassIsRefused()
    {
        QFETCH(QString, admissionNo);
        // Students 4 and 5 are put in a class first, so that their refusal comes from being
        // transferred or deactivated and not from having no class, which is the case of 103.
        for (qint64 student : {4, 5})
            insert(company(), "tblClassStudents",
                   {{"ClassID", BScClass}, {"SemesterID", Sem1}, {"StudentID", student}, {"Deactive", 0}});
        frmDocumentManage *window = open();
        // A valid student goes in first; without him the empty fields and the zero tag checked
        // below would prove nothing.
        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("101"));
        QCOMPARE(tagOf(window->txtAdmissionNo), qint64(1));

        tavrin::test::enterStudent(window->txtAdmissionNo, admissionNo);

        QCOMPARE(messages().takeTexts(), QStringList{NotJoined});
        // Compared as text, because tagOf would give 0 for a missing tag as well.
        QCOMPARE(window->txtAdmissionNo->property("tag").toString(), QStringLiteral("0"));
        QCOMPARE(window->txtStudentName->text(), QString());
        QCOMPARE(window->txtClass->text(), QString());
        QCOMPARE(window->txtSemester->text(), QString());
        QCOMPARE(tagOf(window->txtClass), qint64(0));
    }

    // On an edited voucher Enter asks once whether to fill the documents again: after No the
    // lines stay at every later Enter; after Yes they are filled each time.
    void theRefillQuestionIsAskedOnce_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No sticks") << false;
        QTest::newRow("Yes refills") << true;
    }
    void theRefillQuestionIsAskedOnce()
    {
        QFETCH(bool, yes);
        storeReceipt(company());
        frmDocumentManage *window = open(Receipt, StoredVchId);
        const QStringList loaded = gridOf(*window);
        // What the office does not hold once this voucher is in: SSLC BOOK.
        const QStringList filled{"1|SSLC BOOK|||2"};
        // One answer is prepared for two presses of Enter, so the second press has to manage
        // without asking.
        messages().answer(yes ? ui::MsgResult::Yes : ui::MsgResult::No);

        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("101"));
        // The style is read before takeTexts, which empties the list of messages; the later
        // takeTexts in this test therefore sees only what came after.
        QCOMPARE(messages().shown().size(), 1);
        // The second button has to be the preset one, so that one Enter too many in the admission
        // box does not confirm a refill that throws the loaded lines away.
        QCOMPARE(messages().shown().first().style & ui::MsgDefaultButton2, int(ui::MsgDefaultButton2));
        QCOMPARE(messages().takeTexts(), QStringList{RefillQuestion});
        QCOMPARE(gridOf(*window), yes ? filled : loaded);

        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("101"));
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(gridOf(*window), yes ? filled : loaded);
    }

    // The pick list's student, handed over as the admission box gets the focus back, fills
    // the fields with his ids; Enter then finds him in that class. Typing clears them again.
    void aPickedStudentIsTakenByTheAdmissionBox()
    {
        frmDocumentManage *window = open();
        // The focus is moved away first, because the picked student is taken when the admission
        // box receives the focus, and a box that already has it would get no such event.
        window->txtNarration->setFocus();
        vouchertypes::PickedRecord &picked = StudentPickList::PickedStudent();
        // The student's id is stored as a number, and the class and semester ids as texts. tagOf
        // converts either, so the checks below compare plain numbers.
        picked.set(QStringLiteral("StudentID"), qint64(1));
        picked.set(QStringLiteral("AdmissionNo"), QStringLiteral("101"));
        picked.set(QStringLiteral("StudentName"), QStringLiteral("Arun K Nair"));
        picked.set(QStringLiteral("ClassName"), QStringLiteral("BSc(21/22)"));
        picked.set(QStringLiteral("ClassID"), QStringLiteral("1"));
        picked.set(QStringLiteral("Semester"), QStringLiteral("SEM 1"));
        picked.set(QStringLiteral("SemesterID"), QStringLiteral("1"));

        window->txtAdmissionNo->setFocus(Qt::OtherFocusReason);

        // The record is emptied as it is taken, so coming back to the box later does not bring the
        // same student in again over what has been typed since.
        QVERIFY(picked.isEmpty());
        QCOMPARE(window->txtAdmissionNo->text(), QStringLiteral("101"));
        QCOMPARE(tagOf(window->txtAdmissionNo), qint64(1));
        QCOMPARE(window->txtStudentName->text(), QStringLiteral("Arun K Nair"));
        QCOMPARE(window->txtClass->text(), QStringLiteral("BSc(21/22)"));
        QCOMPARE(tagOf(window->txtClass), BScClass);
        QCOMPARE(window->txtSemester->text(), QStringLiteral("SEM 1"));
        QCOMPARE(tagOf(window->txtSemester), Sem1);

        QTest::keyClick(window->txtAdmissionNo, Qt::Key_Return);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(gridOf(*window), (QStringList{"1|BIRTH CERT|||1", "2|SSLC BOOK|||2"}));
        QVERIFY(!window->txtAdmissionNo->hasFocus());

        // Enter has moved the focus on, so the box needs it back before a key can be typed into
        // it.
        window->txtAdmissionNo->setFocus();
        // One changed character is enough to drop the ids: the text no longer names the student
        // they belong to, and a save with the old tag would go to the wrong student.
        QTest::keyClick(window->txtAdmissionNo, Qt::Key_2);
        QCOMPARE(tagOf(window->txtAdmissionNo), qint64(0));
        QCOMPARE(window->txtStudentName->text(), QString());
        QCOMPARE(window->txtClass->text(), QString());
        QCOMPARE(tagOf(window->txtClass), qint64(0));
        QCOMPARE(tagOf(window->txtSemester), qint64(0));
    }

    // Delete answered No closes the window and deletes nothing; Yes deletes the voucher's rows
    // with its audit row, and the window closes.
    void theDeleteButtonAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void theDeleteButtonAsksFirst()
    {
        QFETCH(bool, yes);
        storeReceipt(company());
        const QStringList stored = rowsOf(company(), StoredVchId);
        frmDocumentManage *window = open(Receipt, StoredVchId);
        messages().answer(yes ? ui::MsgResult::Yes : ui::MsgResult::No);

        // In this window cmdCancel is the delete button, and cmdClose is the one that closes it.
        QTest::mouseClick(window->cmdCancel, Qt::LeftButton);

        QCOMPARE(messages().takeTexts(), QStringList{QStringLiteral("Are you sure to delete DocumentReceipt?")});
        QVERIFY(!window->isVisible());
        // The rows are removed by voucher, not by student: the admission rows checked below belong
        // to the same student and must still be there.
        QCOMPARE(rowsOf(company(), StoredVchId), yes ? QStringList() : stored);
        QCOMPARE(test::auditRowCount(company()), qint64(yes ? 1 : 0));
        // The admission rows are another voucher's.
        QCOMPARE(rowsOf(company(), 1).size(), 2);
    }

    // The edit window loads the voucher without showing it and deletes it through the record
    // window's DeleteEntry: the rows go, with one audit row, in one transaction.
    void theEditWindowsDeleteRemovesTheVoucher()
    {
        storeReceipt(company());
        // Created directly and not through open(), which would show the window. This use deletes
        // the voucher without the user seeing it.
        auto window = std::make_unique<frmDocumentManage>();
        QVERIFY(window->LoadWindow(QStringLiteral("DocumentReceipt"), true, StoredVchId, {}, false, Receipt, Receipt));

        QVERIFY(window->DeleteEntry());

        // DeleteEntry asks nothing, unlike the delete button, so whoever calls it has to have
        // asked the user already.
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(rowsOf(company(), StoredVchId), QStringList());
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.first().kind, QStringLiteral("Delete"));
        QCOMPARE(audit.first().action,
                 QStringLiteral("Deleted DocumentReceipt Of VchtypeID 37 and Vchtype DocumentReceipt"));
        // For a deletion the description of the voucher goes into the new data and the old data
        // stays empty, which is the opposite of what one might expect when reading audit rows.
        QCOMPARE(audit.first().oldData, QString());
        QCOMPARE(audit.first().newData,
                 QStringLiteral("VchNo 5 VchDate 01-Jul-2021 Adm No 101 Class BSc(21/22) "
                                "Cost Centre MAIN Narration handed in"));
    }
    // Print sends the voucher as the window shows it to the chosen kind of scheme, printed at
    // once with Auto Print: a Windows scheme to the printer, a text-mode one into its print
    // folder. A save with Auto Print ticked prints the voucher it saved.
    void theVoucherPrintsOnTheChosenKindOfScheme_data()
    {
        // The kind is the index in cboInvScheme, 0 for a Windows scheme and 1 for a text-mode one.
        // It is also the text stored as InvScheme.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("bySave");
        QTest::newRow("Windows, Print") << 0 << false;
        QTest::newRow("text mode, Print") << 1 << false;
        QTest::newRow("Windows, after a save") << 0 << true;
    }
    void theVoucherPrintsOnTheChosenKindOfScheme()
    {
        QFETCH(int, kind);
        QFETCH(bool, bySave);
        QTemporaryDir folder;
        // Both schemes are stored in every case, so choosing the wrong kind would still print, but
        // by the other route, and the checks on the jobs and the folder would show it.
        storeWindowsScheme(company());
        storeTextScheme(company(), folder.path());
        storeReceipt(company());
        storeOptions(QStringLiteral("1"), QStringLiteral("0"), QString::number(kind));
        // Created before the window, so that every print job from here on is recorded instead of
        // reaching a printer.
        test::RecordingPrintService printers;
        frmDocumentManage *window = open(Receipt, StoredVchId);
        QCOMPARE(window->cboInvScheme->currentIndex(), kind);
        QVERIFY(window->chkAutoPrint->isChecked());
        QVERIFY(!window->chkPrintPriview->isChecked());

        if (bySave)
            tavrin::test::pressF5(*window);
        else
            QTest::mouseClick(window->cmdPrint, Qt::LeftButton);

        const QStringList shownMessages = messages().takeTexts();
        QVERIFY2(shownMessages.isEmpty(), qPrintable(shownMessages.join(u'\n')));
        // Printing at once must leave no print window behind, neither visible nor hidden.
        QCOMPARE(printWindows(), 0);
        QString printed;
        if (kind == 0) {
            QCOMPARE(printers.jobs().size(), 1);
            printed = printers.jobs().first()->texts(1).join(u'\n');
        } else {
            QVERIFY(printers.jobs().isEmpty());
            const QStringList files = QDir(folder.path()).entryList(QDir::Files);
            QCOMPARE(files.size(), 1);
            QFile file(QDir(folder.path()).filePath(files.first()));
            QVERIFY(file.open(QIODevice::ReadOnly));
            printed = QString::fromLatin1(file.readAll());
        }
        for (const QString &expected : {QStringLiteral("101"), QStringLiteral("BIRTH CERT"), QStringLiteral("B-11"),
                                        QStringLiteral("TC"), QStringLiteral("T-7")})
            QVERIFY2(printed.contains(expected), qPrintable(expected + QStringLiteral(" in ") + printed));
        // Checked for the Windows scheme alone, since the text-mode scheme has no field for the
        // student's name.
        if (kind == 0)
            QVERIFY2(printed.contains(QStringLiteral("Student : Arun K Nair")), qPrintable(printed));
        QCOMPARE(printing::printData().StudentAddress, QStringLiteral("Rose Villa"));
        // An edited voucher closes when it is saved, with or without printing, while the Print
        // button leaves the window open.
        QCOMPARE(window->isVisible(), !bySave);
        QVERIFY(window->isEnabled());
    }

    // Without the print right, Print closes the window and the preview leaves it open;
    // nothing is printed or shown either way.
    void withoutThePrintRightNothingPrints_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::newRow("Print closes the window") << false;
        QTest::newRow("the preview leaves it open") << true;
    }
    void withoutThePrintRightNothingPrints()
    {
        QFETCH(bool, preview);
        storeWindowsScheme(company());
        storeReceipt(company());
        // Auto Print and Preview are both on, so printing or showing something would be the next
        // step if the missing right did not stop it.
        storeOptions(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"));
        test::logInAsClerk(shell::VoucherTypeRightsKey(Receipt) + QStringLiteral("|P|><"));
        test::RecordingPrintService printers;
        frmDocumentManage *window = open(Receipt, StoredVchId);
        QVERIFY(window->isVisible());

        QTest::mouseClick(preview ? window->cmdPreview : window->cmdPrint, Qt::LeftButton);

        QCOMPARE(messages().takeTexts(), QStringList{PrintRefused});
        QCOMPARE(window->isVisible(), preview);
        QVERIFY(printers.jobs().isEmpty());
        QCOMPARE(printWindows(), 0);
        // The print data is still as setUp reset it: the right is checked before the voucher is
        // collected for printing, and not just before the output.
        QCOMPARE(printing::printData().ItemCount, 0);
    }

    // The preview shows the voucher on the chosen scheme and prints nothing.
    void thePreviewShowsTheVoucher()
    {
        storeWindowsScheme(company());
        storeReceipt(company());
        // Auto Print is on and Preview is off, the setting in which Print goes straight to the
        // printer. The preview button has to show the voucher all the same and leave the printer
        // alone.
        storeOptions(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"));
        test::RecordingPrintService printers;
        frmDocumentManage *window = open(Receipt, StoredVchId);

        QTest::mouseClick(window->cmdPreview, Qt::LeftButton);

        QCOMPARE(messages().takeTexts(), QStringList());
        QVERIFY(printers.jobs().isEmpty());
        printing::frmWindowsPrint *shown = printing::WindowsPrintWindow();
        QVERIFY(shown);
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->CurrentSchemeName, QStringLiteral("WindowsPrint"));
        QCOMPARE(shown->MVchTypeID, Receipt);
        // Two items, the BIRTH CERT and TC lines of the stored receipt; the empty last line of the
        // grid is not counted.
        QCOMPARE(printing::printData().ItemCount, 2);
        QVERIFY(window->isVisible());
    }

    // A scheme index the fee receipt stored beyond this window's two kinds leaves no kind
    // chosen, and nothing prints until one is. The window stores its options as it closes,
    // leaving the fee receipt's kind alone while it has none of its own.
    void aStoredSchemeBeyondTheListLeavesNoChoice()
    {
        storeWindowsScheme(company());
        storeReceipt(company());
        // The document window's list has the indexes 0 and 1, so a stored 3 cannot be shown there
        // and the list is left at -1.
        storeOptions(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("3"));
        test::RecordingPrintService printers;
        frmDocumentManage *window = open(Receipt, StoredVchId);
        QCOMPARE(window->cboInvScheme->currentIndex(), -1);

        QTest::mouseClick(window->cmdPrint, Qt::LeftButton);
        QTest::mouseClick(window->cmdPreview, Qt::LeftButton);

        QCOMPARE(messages().takeTexts(), QStringList());
        QVERIFY(printers.jobs().isEmpty());
        QCOMPARE(printWindows(), 0);
        QVERIFY(window->isVisible());

        window->chkAutoPrint->setChecked(false);
        QTest::mouseClick(window->cmdClose, Qt::LeftButton);
        QVERIFY(!window->isVisible());
        // Storing the window's own -1 would wipe out the fee receipt's choice, so the scheme is
        // left at "3" while the two check boxes are written as usual.
        QCOMPARE(storedOption(QStringLiteral("InvScheme")), QStringLiteral("3"));
        QCOMPARE(storedOption(QStringLiteral("Autoprint")), QStringLiteral("0"));
        QCOMPARE(storedOption(QStringLiteral("Preview")), QStringLiteral("1"));

        // The second opening destroys the first window and reads the options again, so the
        // unticked box shows that the value stored on closing is the one that is loaded.
        window = open(Receipt, StoredVchId);
        QVERIFY(!window->chkAutoPrint->isChecked());
        window->cboInvScheme->setCurrentIndex(1);
        window->chkPrintPriview->setChecked(false);
        QTest::mouseClick(window->cmdClose, Qt::LeftButton);
        QCOMPARE(storedOption(QStringLiteral("InvScheme")), QStringLiteral("1"));
        QCOMPARE(storedOption(QStringLiteral("Preview")), QStringLiteral("0"));
    }
    // The voucher type's own key guards the window: without it nothing opens; without the
    // date right the date is fixed, silently; without the delete right Delete asks nothing
    // and deletes nothing.
    void theVoucherTypesKeyGuardsTheWindow_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<bool>("dateOpen");
        QTest::addColumn<QStringList>("deleteSays");
        // In these strings a letter between bars after the key withholds one right: "|A|" the
        // date, "|D|" the deletion and, in the print test, "|P|" printing. The key without a
        // letter gives every right. "><" ends each entry.
        const QString key = shell::VoucherTypeRightsKey(Receipt);
        QTest::newRow("every right") << key + "|><" << true << true
                                     << QStringList{QStringLiteral("Are you sure to delete DocumentReceipt?")};
        QTest::newRow("not the date") << key + "|A|><" << true << false
                                      << QStringList{QStringLiteral("Are you sure to delete DocumentReceipt?")};
        QTest::newRow("not the delete") << key + "|D|><" << true << true
                                        << QStringList{QStringLiteral("User Permission denied for Deletion.")};
        // The key for deliveries does not open a receipt. The test ends at the refused load, so
        // the date and delete columns are not looked at in this row.
        QTest::newRow("another type's key")
            << shell::VoucherTypeRightsKey(Delivery) + "|><" << false << true << QStringList();
    }
    void theVoucherTypesKeyGuardsTheWindow()
    {
        QFETCH(QString, rights);
        QFETCH(bool, loads);
        QFETCH(bool, dateOpen);
        QFETCH(QStringList, deleteSays);
        storeReceipt(company());
        test::logInAsClerk(rights);
        bool loaded = false;
        frmDocumentManage *window = open(Receipt, StoredVchId, &loaded);
        QCOMPARE(loaded, loads);
        if (!loads) {
            QCOMPARE(messages().takeTexts().size(), 1);
            return;
        }
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(window->dtpVchDate->isEnabled(), dateOpen);

        // Answering No keeps the rows where the question is asked. Without the delete right no
        // question comes, and the prepared answer stays unused.
        messages().answer(ui::MsgResult::No);
        QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), deleteSays);
        QCOMPARE(rowsOf(company(), StoredVchId).size(), 2);
    }

    // The options button opens the voucher-type window on this voucher type for editing.
    void theOptionsButtonEditsTheVoucherType()
    {
        frmDocumentManage *window = openInMain();
        QVERIFY(window);
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowVoucherType),
                                    [] { return new VoucherTypeStandIn; });
        VoucherTypeStandIn::edited.clear();

        QTest::mouseClick(window->CmdOptions, Qt::LeftButton);

        QCOMPARE(messages().takeTexts(), QStringList());
        // One entry shows that the window was opened once and for editing; the id is the voucher
        // type, 37, and not the voucher's.
        QCOMPARE(VoucherTypeStandIn::edited, QList<qint64>{Receipt});
    }

    // F12 in the admission box shows the pick list for that box.
    void f12ShowsThePickListForTheBox()
    {
        frmDocumentManage *window = openInMain();
        QVERIFY(window);
        window->txtAdmissionNo->setFocus();

        QTest::keyClick(window->txtAdmissionNo, Qt::Key_F12);

        QCOMPARE(messages().takeTexts(), QStringList());
        // The pick list is looked up by name in the main window. The cast gives null if it is not
        // there or is of another type, so the next check covers both.
        auto *pickList = qobject_cast<frmStudentSubWindow *>(
            shell::SharedWindow(*m_main, QString::fromLatin1(shell::WindowStudentSubWindow)));
        QVERIFY(pickList);
        QVERIFY(pickList->isVisible());
        // The pick list has to remember which box asked for it, since the chosen student is to go
        // back there.
        QCOMPARE(pickList->FocusControl.data(), window->txtAdmissionNo);
    }

    // F3 in the admission box opens the admission window for a new student, whose save hands
    // the admission number and the student's id back to the box.
    void f3OpensTheAdmissionWindowForANewStudent()
    {
        frmDocumentManage *window = openInMain();
        QVERIFY(window);
        window->txtAdmissionNo->setFocus();

        QTest::keyClick(window->txtAdmissionNo, Qt::Key_F3);

        QCOMPARE(messages().takeTexts(), QStringList());
        // Cast to the base class only, because the test needs nothing beyond the new-entry state
        // and the hand-back that every record window has.
        auto *admission = qobject_cast<shell::RecordWindow *>(
            shell::SharedWindow(*m_main, QString::fromLatin1(shell::WindowStudent)));
        QVERIFY(admission);
        QVERIFY(admission->IsNewEntry());
        QVERIFY(admission->HandsBack());
        // Calls the hand-back directly in place of a real save, with id 7 and number "107". The
        // number must become the box's text and the id its tag, as if the student had been found
        // by Enter.
        admission->handBack().callback()({7, QStringLiteral("107")});
        QCOMPARE(window->txtAdmissionNo->text(), QStringLiteral("107"));
        QCOMPARE(tagOf(window->txtAdmissionNo), qint64(7));
    }
};

// The registration follows the complete class. The moc include after it is needed because a class
// with Q_OBJECT in a .cpp file has no header from which its meta-object code could be built
// separately.
TAVRIN_REGISTER_TEST(FrmDocumentManageTest)

#include "tst_frmdocumentmanage.moc"
