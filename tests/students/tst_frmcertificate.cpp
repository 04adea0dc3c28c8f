#include "Audit.h"
#include "ClassSchool.h"
#include "Controls.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "students/CertificateTemplates.h"
#include "students/Certificates.h"
#include "students/FeeLink.h"
#include "students/StudentLookup.h"
#include "students/StudentPickList.h"
#include "students/StudentWindows.h"
#include "students/frmCertificate.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <memory>

using namespace tavrin;
using namespace tavrin::students;
using namespace tavrin::test::classschool;

namespace {

using VoucherLoad = shell::RecordWindow::VoucherLoad;
using tavrin::test::choose;

// Student ids follow the admission numbers typed in the tests: id 1 is number 101, id 2 is 102 and
// id 4 is 104. join() also uses the id as roll and serial number.
constexpr qint64 Arun = 1;
constexpr qint64 Bindu = 2;
constexpr qint64 Deepak = 4; // transferred
// The base certificate voucher type and one more of its kind.
constexpr qint64 Certificates36 = 36;
// fillSchool inserts this voucher type. The number reappears inside expected strings such as
// "1:136:1:1:1" and in the rights string "><136Key|", so changing it means changing those as well.
constexpr qint64 ConductType = 136;
// A class that started a year after the others, which Bindu joined as well.
constexpr qint64 NextBScClass = 3;

// Templates, by name as the list orders them.
constexpr qint64 ConductTemplate = 1;
// Template ids follow the order in which fillSchool saves the templates: Conduct gets 1, Transfer
// 2, Transfer with fees 3 and Service 4. Inserting another template between them there would shift
// these numbers.
constexpr qint64 TransferTemplate = 2;
constexpr qint64 FeeTransferTemplate = 3;
constexpr qint64 StaffTemplate = 4;

// This date also appears spelled out in expected texts, as 2022-04-08 in transfer marks and
// 08-Apr-2022 in the audit row.
const QDate WorkingDate(2022, 4, 8);

const QString FeesPending = QStringLiteral(
    "The student has fee pending. Please close the pending fees and try tc processing again.");
const QString NotJoined = QString::fromLatin1(StudentLookup::NotJoinedText);

// The defaults ask for a new certificate of the base type. An edit passes editMode true with the
// VchID as refID. The parent kind stays the same for both voucher types, so type 136 loads as a
// certificate too.
VoucherLoad certificateLoad(qint64 vchTypeId = Certificates36, bool editMode = false, qint64 refID = 0)
{
    return {.vchType = QStringLiteral("Certificate"),
            .editMode = editMode,
            .refID = refID,
            .vchTypeId = vchTypeId,
            .parentVchTypeId = Certificates::CertificateKind};
}

// A template's HTML whose text is the given line, its tags as typed.
QString htmlOf(const QString &text)
{
    // Going through a document escapes the angle brackets, so <StudentName> ends up in the HTML as
    // visible text. Passed as raw HTML it would be read as an unknown element and the field would
    // vanish from the text.
    QTextDocument document;
    document.setPlainText(text);
    return document.toHtml();
}

// The four flags are positional and easy to swap: the order is fee check, student, staff,
// transfer. "Transfer with fees" is therefore true, true, false, true.
void saveTemplate(db::Connection &company, const QString &name, const QString &text, bool fees, bool student,
                  bool staff, bool tc)
{
    // The template is saved in a transaction of its own and committed here, so a window opened or
    // refreshed afterwards can read it.
    db::Transaction transaction(company);
    CertificateTemplates::SaveTemplate(
        transaction,
        {.name = name, .html = htmlOf(text), .checkFees = fees, .student = student, .staff = staff, .tc = tc});
    transaction.commit();
}

// The semester lasts one year less a day: a start of 2021-06-01 gives an end of 2022-05-31, and
// 2022-03-01 gives 2023-02-28, which is also the end date of the later class.
void join(db::Connection &company, qint64 classId, qint64 studentId, const QDate &start)
{
    insert(company, "tblClassStudents",
           {{"ClassID", classId},
            {"SemesterID", Sem1},
            {"StudentID", studentId},
            {"RollNUmber", studentId},
            {"SLNo", studentId},
            {"SemStartDate", start},
            {"SemEndDate", start.addYears(1).addDays(-1)},
            {"ClassTeacherID", Anil},
            {"FeesJoiningID", 0},
            {"Deactive", 0}});
}

// The school of the class tests, with every student but Bindu in BSc(21/22), Bindu also in
// the class a year later, the templates above and a second certificate voucher type.
void fillSchool(db::Connection &company)
{
    // This must run first, since the joins and the class below refer to students, a course, a
    // semester and a teacher that are not inserted here.
    fill(company);
    insert(company, "tblClassMaster",
           {{"ClassID", NextBScClass},
            {"ClassName", "BSc(22/23)"},
            {"CourseID", BSc},
            {"StartDate", QDate(2022, 3, 1)},
            {"EndDate", QDate(2023, 2, 28)},
            {"Deactive", 0},
            {"VchtypeID", 23}});
    // The loop takes in Bindu as well, so she ends up in two classes. The transferred student 4
    // and the deactivated student 5 join too, so when a lookup refuses them the cause is their
    // state and not a lacking class.
    for (qint64 student : {1, 2, 3, 4, 5})
        join(company, BScClass, student, QDate(2021, 6, 1));
    join(company, NextBScClass, Bindu, QDate(2022, 3, 1));
    // The second voucher type is the base one under another id and name.
    const db::Recordset base = company.query(QStringLiteral("SELECT * FROM tblVchType WHERE VchTypeID = ?"),
                                             {Certificates36});
    // Copying the whole base row keeps the two types alike in whatever columns the table has.
    // Column names are compared without regard to case, so the id and the name are replaced
    // however the database spells them.
    QVariantMap type;
    for (const QString &column : base.fieldNames()) {
        if (column.compare(QStringLiteral("VchTypeID"), Qt::CaseInsensitive) == 0)
            type.insert(column, ConductType);
        else if (column.compare(QStringLiteral("VchType"), Qt::CaseInsensitive) == 0)
            type.insert(column, QStringLiteral("Conduct Certificate"));
        else
            type.insert(column, base.value(0, column));
    }
    db::insertRow(company, QStringLiteral("tblVchType"), type);
    // The order of these four saves decides the template ids that the constants above and the
    // expected strings rely on.
    saveTemplate(company, QStringLiteral("Conduct"), QStringLiteral("Certified that <StudentName> of <ClassName>."),
                 false, true, false, false);
    saveTemplate(company, QStringLiteral("Transfer"), QStringLiteral("<StudentName> leaves."), false, true, false,
                 true);
    saveTemplate(company, QStringLiteral("Transfer with fees"), QStringLiteral("<StudentName> leaves, fees paid."),
                 true, true, false, true);
    saveTemplate(company, QStringLiteral("Service"), QStringLiteral("<EmpName> serves here."), false, false, true,
                 false);
}

// "transferred:number:date:course" of a student.
QString transferMark(db::Connection &company, qint64 student)
{
    // A student marked by certificate 1 on the working date reads "1:1:2022-04-08:1"; an unmarked
    // one reads "0::-:0", with an empty number and a dash for the date.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT StudentTransferred, TransferNo, TransferDate, TransferCourseID FROM tblStudent "
                       "WHERE StudentID = ?"),
        {student});
    const QDate date = rows.date(QStringLiteral("TransferDate"));
    // The number and the date are filled in by one call with two arguments, so a percent sign
    // followed by a digit in the number text cannot be taken for the date's place marker.
    return QStringLiteral("%1:%2:%3:%4")
        .arg(rows.integer(QStringLiteral("StudentTransferred")))
        .arg(rows.text(QStringLiteral("TransferNo")), date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("-"))
        .arg(rows.integer(QStringLiteral("TransferCourseID")));
}

// The string transferMark gives for a student without a transfer, used to check that a mark was
// not written or has been taken back.
const QString NoMark = QStringLiteral("0::-:0");

// "VchNo:VchtypeID:StudentID:ClassID:TemplateID" of every certificate, by VchID.
QStringList storedCertificates(db::Connection &company)
{
    // Ordering by VchID gives the certificates in the order they were created. For example
    // "1:36:2:3:2" is number 1 of type 36 for student 2 in class 3, made from template 2.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT VchNo, VchtypeID, StudentID, ClassID, TemplateID FROM tblTC ORDER BY VchID"));
    QStringList texts;
    for (int r = 0; r < rows.recordCount(); ++r)
        texts << QStringLiteral("%1:%2:%3:%4:%5")
                     .arg(rows.value(r, QStringLiteral("VchNo")).toLongLong())
                     .arg(rows.value(r, QStringLiteral("VchtypeID")).toLongLong())
                     .arg(rows.value(r, QStringLiteral("StudentID")).toLongLong())
                     .arg(rows.value(r, QStringLiteral("ClassID")).toLongLong())
                     .arg(rows.value(r, QStringLiteral("TemplateID")).toLongLong());
    return texts;
}

// "Action|Kind" of every audit row.
QStringList auditActions(db::Connection &company)
{
    // The rows keep the order auditRows returns them in; a test that does not want to depend on
    // that order sorts the result.
    QStringList texts;
    for (const test::AuditRow &row : test::auditRows(company))
        texts << row.action + u'|' + row.kind;
    return texts;
}

// A transfer certificate of Arun stored as the window would have saved it.
qint64 storeTransfer(db::Connection &company, qint64 student, bool checksFees = false)
{
    // Puts a certificate into the database without a window, for the tests that start from a saved
    // one. The voucher number is fixed at 1, so a test should store just one of these per school.
    // With the transfer flag set, SaveCertificate marks the student as well, which the failed
    // delete test relies on.
    Certificates::CertificateRecord record;
    record.vchNo = 1;
    record.numberText = QStringLiteral("1");
    record.issueDate = WorkingDate;
    record.applyDate = WorkingDate;
    record.vchTypeId = Certificates36;
    record.studentId = student;
    record.classId = BScClass;
    record.semesterId = Sem1;
    record.templateId = checksFees ? FeeTransferTemplate : TransferTemplate;
    record.forStudent = true;
    record.checksFees = checksFees;
    record.transfer = true;
    // The stored text differs on purpose from what the template would produce, so a test can tell
    // whether the window shows what was saved or filled the template again.
    record.certificateHtml = htmlOf(QStringLiteral("Stored text."));
    record.templateHtml = htmlOf(QStringLiteral("<StudentName> leaves."));
    // SaveCertificate writes inside the caller's transaction; without the commit the record would
    // not be there for the window to load.
    db::Transaction transaction(company);
    const qint64 id = Certificates::SaveCertificate(transaction, record);
    transaction.commit();
    return id;
}

void typeAdmissionNo(frmCertificate &window, const QString &text)
{
    // Focus comes first because the window also acts when the box receives it: that is the moment
    // it takes over a student handed over by the pick list.
    window.txtAdmissionNo->setFocus();
    // Selecting the old number lets the typed one replace it. Without this, typing 102 over a
    // loaded 101 would give a mixture of the two.
    window.txtAdmissionNo->selectAll();
    QTest::keyClicks(window.txtAdmissionNo, text);
    QTest::keyClick(window.txtAdmissionNo, Qt::Key_Return);
}

// A real click on the tab lets the window react as it does for a user, filling the preview and
// listing dues. A failed comparison here records the failure and returns from this helper, but the
// calling test goes on.
void showPreview(frmCertificate &window)
{
    QTest::mouseClick(window.TabStrip1, Qt::LeftButton, {}, window.TabStrip1->tabRect(1).center());
    QCOMPARE(window.TabStrip1->currentIndex(), 1);
}

// Row 0 of the grid holds the headings, so data starts at row 1. The columns are returned in the
// order asked for, which lets a test skip the ones it has no interest in.
QStringList gridRow(const ui::FlexGrid &grid, int row, std::initializer_list<int> cols)
{
    QStringList cells;
    for (int col : cols)
        cells << grid.textMatrix(row, col);
    return cells;
}

// Dues the fee routines would list, installed for the life of the object.
class FakeDues
{
public:
    // The list and message are captured by value, so the installed function does not depend on the
    // constructor's arguments. It ignores the student and the date: whoever is asked about has the
    // same dues.
    explicit FakeDues(QList<PendingDue> dues, QString message = {})
    {
        FeeLink::setPendingDues([dues, message](db::Connection &, qint64, const QDate &) {
            return PendingDueList{dues, message};
        });
    }
    // Installing an empty function takes the routine away again. A later test that expects no fee
    // routines depends on this.
    ~FakeDues() { FeeLink::setPendingDues({}); }
    // A copy would clear the shared routine when destroyed, while the first object still counts on
    // it.
    FakeDues(const FakeDues &) = delete;
    FakeDues &operator=(const FakeDues &) = delete;
};

} // namespace

// The fixture and the main window are the state the tests share through this class. Both are made
// anew per test, so ids, voucher numbers and audit rows start over and can be written as fixed
// numbers.
class FrmCertificateTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    // The order matters: the fixture provides the database and shell that the login, the settings
    // and fillSchool work on.
    void setUp() override
    {
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        shell::globalSettings().WorkingDate = WorkingDate;
        // The system date is set to 2022-04-11, three days after the working date. A window that
        // took its dates from the clock would then fail the comparisons with the working date.
        sys::setTodayForTests(WorkingDate.addDays(3));
        fillSchool(company());
    }
    void tearDown() override
    {
        // The main window goes first and takes its child windows with it, while the database and
        // the shell they use still exist.
        m_main.reset();
        m_fixture.reset();
    }

    // Valid between setUp and tearDown, as the connection belongs to the fixture.
    db::Connection &company() { return m_fixture->company(); }
    test::ScriptedMessages &messages() { return m_fixture->messages; }

    // The window as the dispatcher opens it, a child of the main window; nullptr when its
    // LoadWindow refused.
    frmCertificate *open(const VoucherLoad &request = certificateLoad())
    {
        // Assigning a new main window destroys the previous one with its certificate window. A
        // pointer from an earlier open() is dangling after this, so tests reassign it or hold it
        // in a QPointer.
        m_main = std::make_unique<shell::frmMDIMain>();
        m_main->resize(1366, 768);
        m_main->show();
        // Focus changes and typed keys need an active window. If activation times out, nullptr is
        // returned here too, so a test expecting a refusal should also compare the message shown.
        if (!QTest::qWaitForWindowActive(m_main.get()))
            return nullptr;
        auto *window = new frmCertificate;
        // LoadWindow runs before the window has a parent, so a refused window has to be deleted by
        // hand. Once added, it is owned by the main window.
        if (!window->LoadWindow(request)) {
            delete window;
            return nullptr;
        }
        m_main->AddChild(window);
        return window;
    }

    // A new certificate of the template for the student, filled and saved, print declined.
    void issue(frmCertificate &window, const QString &templateName, const QString &admissionNo)
    {
        // The template is chosen before the student, and the preview is opened last so that it is
        // filled from both.
        choose(window.cboDocument, templateName);
        typeAdmissionNo(window, admissionNo);
        showPreview(window);
        // The answer is queued ahead, because the print question appears while F5 is still being
        // handled.
        messages().answer(ui::MsgResult::No);
        QTest::keyClick(window.txtVchNo, Qt::Key_F5);
    }

private Q_SLOTS:
    // Every control is named, the tabs are as the window shows them, and the window is reached
    // by its name.
    void theWindowIsBuiltAndRegistered()
    {
        frmCertificate *window = open();
        QVERIFY(window);
        // An empty list means no control lacks a name; comparing lists instead of a count shows
        // the offenders when it fails.
        QCOMPARE(test::unnamedControls(window), QStringList());
        QCOMPARE(window->windowTitle(), QStringLiteral("Certificate"));
        QCOMPARE(window->SSTab1->tabText(0), QStringLiteral("Certificate"));
        QCOMPARE(window->SSTab1->tabText(1), QStringLiteral("Fees"));
        QVERIFY(!window->SSTab1->isTabVisible(2));
        QCOMPARE(window->TabStrip1->tabText(0), QStringLiteral("Template"));
        QCOMPARE(window->TabStrip1->tabText(1), QStringLiteral("Preview"));
        QVERIFY(window->TextDoc->isReadOnly());
        // A template written without a font shows in the template font, not the fields' bold one.
        for (QTextEdit *box : {window->TextTemplate, window->TextDoc})
            QCOMPARE(box->document()->defaultFont(), CertificateTemplates::DocumentFont());
        // The four entries are the templates saved by fillSchool. Nothing is selected at first, so
        // a user has to choose one.
        QCOMPARE(window->cboDocument->count(), 4);
        QCOMPARE(window->cboDocument->currentIndex(), -1);
        QCOMPARE(window->cboStaff->itemText(0), QStringLiteral("O1-Clerk"));
        QCOMPARE(window->cboStaff->currentIndex(), -1);
        QCOMPARE(window->dtpIssueDate->date(), WorkingDate);
        QCOMPARE(window->dtpApplyDate->date(), WorkingDate);
        registerWindows();
        QVERIFY(shell::hasRecordWindow(QString::fromLatin1(shell::WindowCertificate)));
    }

    // F8 reads the lists again and starts a new certificate; Esc closes the window.
    void refreshReadsTheListsAgainAndEscCloses()
    {
        // A QPointer turns null if closing deletes the window, so the final check accepts a
        // deleted window as well as a hidden one.
        const QPointer<frmCertificate> window = open();
        QVERIFY(window);
        choose(window->cboDocument, QStringLiteral("Conduct"));
        typeAdmissionNo(*window, QStringLiteral("101"));
        // Saved after the window has read its lists, so the count going from 4 to 5 below can come
        // only from reading them again.
        saveTemplate(company(), QStringLiteral("Bonafide"), QStringLiteral("<StudentName> studies here."), false, true,
                     false, false);
        QTest::keyClick(window->txtVchNo, Qt::Key_F8);
        QCOMPARE(window->cboDocument->count(), 5);
        QCOMPARE(window->cboDocument->currentIndex(), -1);
        QCOMPARE(window->txtAdmissionNo->text(), QString());
        QCOMPARE(window->txtStudentName->text(), QString());
        QCOMPARE(window->TextTemplate->toPlainText(), QString());
        QTest::keyClick(window->txtVchNo, Qt::Key_Escape);
        QTRY_VERIFY(!window || !window->isVisible());
    }

    // Each voucher type numbers its certificates from 1; a certificate is saved filled for the
    // student shown, with its audit row, and the window is ready for the next one.
    void theFirstCertificateOfEachVoucherTypeIsNumberOne()
    {
        QString costCentre;
        // Both types are issued in the same database. The second starting at 1 although a
        // certificate exists already shows that numbers are counted per voucher type.
        for (const qint64 type : {Certificates36, ConductType}) {
            frmCertificate *window = open(certificateLoad(type));
            QVERIFY(window);
            QCOMPARE(window->txtVchNo->text(), QStringLiteral("1"));
            // The cost centre is not chosen by the test, so the preset name is read before saving
            // and put into the expected audit text.
            costCentre = window->cboCostCentre->currentText();
            issue(*window, QStringLiteral("Conduct"), QStringLiteral("101"));
            QCOMPARE(messages().texts(), QStringList{QStringLiteral("Do you want to print?")});
            messages().clear();
            // After the save the number has moved on to 2 while student and template are empty,
            // which is the state of a new certificate.
            QCOMPARE(window->txtVchNo->text(), QStringLiteral("2"));
            QCOMPARE(window->txtAdmissionNo->text(), QString());
            QCOMPARE(window->cboDocument->currentIndex(), -1);
        }
        QCOMPARE(storedCertificates(company()),
                 (QStringList{QStringLiteral("1:36:1:1:1"), QStringLiteral("1:136:1:1:1")}));
        // The first certificate saved has VchID 1.
        const std::optional<Certificates::StoredCertificate> stored = Certificates::ReadCertificate(company(), 1);
        QVERIFY(stored);
        QTextDocument text;
        // The HTML is compared as plain text, so fonts and markup do not matter. The field was
        // filled with "Arun", whereas the audit row below carries the full name.
        text.setHtml(stored->record.certificateHtml);
        QCOMPARE(text.toPlainText(), QStringLiteral("Certified that Arun of BSc(21/22)."));
        QCOMPARE(
            auditActions(company()),
            (QStringList{QStringLiteral("Created Certificate 1|New"), QStringLiteral("Created Certificate 1|New")}));
        // The audit text ends with "Staff " and nothing after it, as no staff member was chosen;
        // the trailing space is part of the comparison.
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.first().newData,
                 QStringLiteral("Vchno 1 ApplyDate 08-Apr-2022 IssueDate 08-Apr-2022 Student 101 - Arun K Nair "
                                "Class BSc(21/22) Semeter SEM 1 Template Conduct CostCentre ")
                     + costCentre + QStringLiteral(" Staff "));
    }

    // A typed admission number is read by the number it starts with; only current students
    // are found for a new certificate, each with his latest class.
    void theStudentIsFoundByTheNumberTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // "name|class|semester", empty when not found
        QTest::newRow("number") << "101"
                                << "Arun K Nair|BSc(21/22)|SEM 1";
        QTest::newRow("letters after the number") << "101ab"
                                                  << "Arun K Nair|BSc(21/22)|SEM 1";
        // Bindu's classes start on 2021-06-01 and 2022-03-01, so the lookup has to give the
        // second, BSc(22/23).
        QTest::newRow("latest of two classes") << "102"
                                               << "Bindu Menon|BSc(22/23)|SEM 1";
        QTest::newRow("transferred") << "104"
                                     << "";
        QTest::newRow("deactivated") << "105"
                                     << "";
        QTest::newRow("no such student") << "99"
                                         << "";
    }
    void theStudentIsFoundByTheNumberTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        frmCertificate *window = open();
        QVERIFY(window);
        choose(window->cboDocument, QStringLiteral("Conduct"));
        typeAdmissionNo(*window, typed);
        // Three empty labels joined with bars give "||", which is the expected text when no
        // student is found.
        const QString labels =
            QStringList{window->txtStudentName->text(), window->txtClass->text(), window->txtSemester->text()}.join(
                u'|');
        if (shown.isEmpty()) {
            QCOMPARE(messages().texts(), QStringList{NotJoined});
            QCOMPARE(labels, QStringLiteral("||"));
            // The tag of the admission box tells whether a student is held: 0 for none, above 0
            // for one that was found.
            QCOMPARE(window->txtAdmissionNo->property("tag").toLongLong(), qint64(0));
        } else {
            QCOMPARE(messages().texts(), QStringList());
            QCOMPARE(labels, shown);
            QVERIFY(window->txtAdmissionNo->property("tag").toLongLong() > 0);
        }
    }

    // A student picked from the list comes with the class and semester picked, and the
    // certificate is filled for him at once.
    void aStudentHandedOverByThePickListFillsTheCertificate()
    {
        frmCertificate *window = open();
        QVERIFY(window);
        choose(window->cboDocument, QStringLiteral("Conduct"));
        // This is one shared record, reached by reference. It has to be filled before the box gets
        // focus, since that is when the window reads it.
        vouchertypes::PickedRecord &picked = StudentPickList::PickedStudent();
        picked.set(QStringLiteral("StudentID"), Bindu);
        picked.set(QStringLiteral("AdmissionNo"), QStringLiteral("102"));
        picked.set(QStringLiteral("StudentName"), QStringLiteral("Bindu Menon"));
        // The class picked is deliberately not her latest. A fresh search by number would show
        // BSc(22/23), so the checks below can tell the two apart.
        picked.set(QStringLiteral("ClassName"), QStringLiteral("BSc(21/22)"));
        picked.set(QStringLiteral("ClassID"), QStringLiteral("1"));
        picked.set(QStringLiteral("Semester"), QStringLiteral("SEM 1"));
        picked.set(QStringLiteral("SemesterID"), QStringLiteral("1"));
        window->txtAdmissionNo->setFocus();
        // The window empties the record once it has taken it, so a later focus does not bring the
        // same student back.
        QVERIFY(picked.isEmpty());
        QCOMPARE(window->txtAdmissionNo->text(), QStringLiteral("102"));
        QCOMPARE(window->txtClass->text(), QStringLiteral("BSc(21/22)"));
        QCOMPARE(window->StudentClassID, BScClass);
        QCOMPARE(window->TextDoc->toPlainText(), QStringLiteral("Certified that Bindu of BSc(21/22)."));
        // Leaving the box keeps the class picked rather than searching his latest.
        window->txtVchNo->setFocus();
        QCOMPARE(window->txtClass->text(), QStringLiteral("BSc(21/22)"));
        QCOMPARE(messages().texts(), QStringList());
    }

    // F3 in the admission box opens the admission window for a new student.
    void functionKeyThreeOpensTheAdmissionWindow()
    {
        // The admission window is opened by its registered name, so the registration has to come
        // before F3.
        registerWindows();
        frmCertificate *window = open();
        QVERIFY(window);
        QTest::keyClick(window->txtAdmissionNo, Qt::Key_F3);
        QVERIFY(shell::SharedWindow(*m_main, QString::fromLatin1(shell::WindowStudent)));
    }

    // The voucher type's own key guards the window: opening, the issue date, new certificates
    // and printing.
    void theVoucherTypesKeyGuardsTheWindow()
    {
        // This clerk holds the key of type 136 while open() asks for type 36, so LoadWindow
        // refuses and no window is returned.
        test::logInAsClerk(QStringLiteral("><136Key|"));
        QVERIFY(!open());
        QCOMPARE(messages().texts(), QStringList{QStringLiteral("User Permission denied for all Activities.")});
        messages().clear();

        // The key now matches, and the entries after it take rights away: with A and N the window
        // opens, but the issue date is locked and a new certificate is refused.
        test::logInAsClerk(QStringLiteral("><36Key|A|N"));
        frmCertificate *window = open();
        QVERIFY(window);
        QVERIFY(!window->dtpIssueDate->isEnabled());
        choose(window->cboDocument, QStringLiteral("Conduct"));
        typeAdmissionNo(*window, QStringLiteral("101"));
        QTest::keyClick(window->txtVchNo, Qt::Key_F5);
        QCOMPARE(messages().texts(), QStringList{QStringLiteral("User Permission denied for Creating New.")});
        messages().clear();
        // The refusal has to come before anything is written, so the table is checked as well as
        // the message.
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblTC")), qint64(0));

        test::logInAsClerk(QStringLiteral("><36Key|P"));
        // The earlier window is destroyed by this call. With P alone the issue date is open again
        // and printing is what gets refused.
        const QPointer<frmCertificate> printing = open();
        QVERIFY(printing);
        QVERIFY(printing->dtpIssueDate->isEnabled());
        QTest::mouseClick(printing->cmdPrint, Qt::LeftButton);
        QCOMPARE(messages().texts(), QStringList{QStringLiteral("User Permission denied for printing.")});
        // No dialog caption was recorded, so the refusal comes before a printer is asked for. The
        // window then closes, which may happen a little later and is therefore waited for.
        QCOMPARE(m_fixture->dialogs.captions(), QStringList());
        QTRY_VERIFY(!printing || !printing->isVisible());
    }

    // A saved certificate of a transferred student loads with him, and he is found again there.
    void aTransferredStudentIsFoundInEditMode()
    {
        // Number 104 is not found for a new certificate, so finding Deepak below depends on the
        // window being in edit mode.
        const qint64 id = storeTransfer(company(), Deepak);
        frmCertificate *window = open(certificateLoad(Certificates36, true, id));
        QVERIFY(window);
        QCOMPARE(window->txtAdmissionNo->text(), QStringLiteral("104"));
        QCOMPARE(window->txtStudentName->text(), QStringLiteral("Deepak Rao"));
        QCOMPARE(window->txtClass->text(), QStringLiteral("BSc(21/22)"));
        QCOMPARE(window->txtSemester->text(), QStringLiteral("SEM 1"));
        QCOMPARE(window->cboDocument->currentText(), QStringLiteral("Transfer"));
        QCOMPARE(window->TextDoc->toPlainText(), QStringLiteral("Stored text."));
        typeAdmissionNo(*window, QStringLiteral("104"));
        QCOMPARE(messages().texts(), QStringList());
        QCOMPARE(window->txtStudentName->text(), QStringLiteral("Deepak Rao"));

        // No certificate has VchID 999, so loading fails. The call has also destroyed the earlier
        // window, which must not be used after this line.
        QVERIFY(!open(certificateLoad(Certificates36, true, 999)));
        QCOMPARE(messages().texts(),
                 QStringList{QStringLiteral("The voucher could not be loaded correctly. Please try again.")});
    }

    // The checks before a save, each refusing with its message and writing nothing.
    void aSaveIsRefusedUntilTheCertificateIsComplete_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("admissionNo");
        QTest::addColumn<bool>("clearNumber");
        QTest::addColumn<QString>("message");
        QTest::newRow("no number") << "Conduct"
                                   << "101" << true << "Please enter Voucher No.";
        QTest::newRow("no student") << "Conduct"
                                    << "" << false << "Please Select Student to Continue";
        // Neither student nor staff member is given here, and the message names the student: that
        // check comes before the one for staff.
        QTest::newRow("staff template, no student") << "Service"
                                                    << "" << false << "Please Select Student to Continue";
    }
    void aSaveIsRefusedUntilTheCertificateIsComplete()
    {
        QFETCH(QString, templateName);
        QFETCH(QString, admissionNo);
        QFETCH(bool, clearNumber);
        QFETCH(QString, message);
        frmCertificate *window = open();
        QVERIFY(window);
        choose(window->cboDocument, templateName);
        // An empty number is not typed at all, since searching for it could add a message of its
        // own to the one expected.
        if (!admissionNo.isEmpty())
            typeAdmissionNo(*window, admissionNo);
        if (clearNumber)
            window->txtVchNo->clear();
        QTest::keyClick(window->txtVchNo, Qt::Key_F5);
        QCOMPARE(messages().texts(), QStringList{message});
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblTC")), qint64(0));
    }

    // A certificate its template cannot be filled for is not issued: here the student had
    // not joined his class by the issue date.
    void aCertificateThatCannotBeFilledIsNotIssued()
    {
        frmCertificate *window = open();
        QVERIFY(window);
        choose(window->cboDocument, QStringLiteral("Transfer"));
        // Student 103 joined on 2021-06-01, and the issue date set next is a month earlier.
        typeAdmissionNo(*window, QStringLiteral("103"));
        // Changing the date fills the certificate again, so the message appears at once. It is
        // cleared before F5 to show that the save makes the attempt, and refuses, on its own.
        window->dtpIssueDate->setDate(QDate(2021, 5, 1));
        const QString notJoined = QStringLiteral("The student had not joined the class by the issue date.");
        QCOMPARE(messages().texts(), QStringList{notJoined});
        messages().clear();
        QTest::keyClick(window->txtVchNo, Qt::Key_F5);
        QCOMPARE(messages().texts(), QStringList{notJoined});
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblTC")), qint64(0));
        QCOMPARE(transferMark(company(), 3), NoMark);
    }

    // A staff template leaves the admission box to the student the voucher type asks for and
    // needs its staff member; with both it names him.
    void aStaffCertificateNeedsItsStaffMember()
    {
        frmCertificate *window = open();
        QVERIFY(window);
        // A staff template disables the admission box, so the test switches to Conduct to enter
        // the student and then back. The student entered stays in place through the switch.
        choose(window->cboDocument, QStringLiteral("Service"));
        QVERIFY(window->cboStaff->isEnabled());
        QVERIFY(!window->txtAdmissionNo->isEnabled());
        choose(window->cboDocument, QStringLiteral("Conduct"));
        QVERIFY(!window->cboStaff->isEnabled());
        QVERIFY(window->txtAdmissionNo->isEnabled());
        typeAdmissionNo(*window, QStringLiteral("101"));
        choose(window->cboDocument, QStringLiteral("Service"));
        QTest::keyClick(window->txtVchNo, Qt::Key_F5);
        QCOMPARE(messages().texts(), QStringList{QStringLiteral("Please Select Staff to Continue")});
        messages().clear();
        choose(window->cboStaff, QStringLiteral("T2-Beena"));
        QCOMPARE(window->TextDoc->toPlainText(), QStringLiteral("Beena serves here."));
        messages().answer(ui::MsgResult::No);
        QTest::keyClick(window->txtVchNo, Qt::Key_F5);
        QCOMPARE(messages().texts(), QStringList{QStringLiteral("Do you want to print?")});
        const db::Recordset rows = company().query(QStringLiteral("SELECT StaffID, blnStaff FROM tblTC"));
        // The staff id and the staff flag are both checked, as the text alone would not show that
        // the row is tied to the staff member.
        QCOMPARE(rows.integer(QStringLiteral("StaffID")), Beena);
        QCOMPARE(rows.integer(QStringLiteral("blnStaff")), qint64(1));
    }

    // A transfer certificate marks its student, who leaves the current students; moved to
    // another student by an edit, the mark moves with it; deleted, the mark goes.
    void theTransferMarkFollowsTheCertificate()
    {
        frmCertificate *window = open();
        QVERIFY(window);
        issue(*window, QStringLiteral("Transfer"), QStringLiteral("101"));
        messages().clear();
        // Read as transferred, certificate number 1, issued on the working date, course 1.
        QCOMPARE(transferMark(company(), Arun), QStringLiteral("1:1:2022-04-08:1"));
        typeAdmissionNo(*window, QStringLiteral("101"));
        QCOMPARE(messages().texts(), QStringList{NotJoined});
        messages().clear();
        QVERIFY(!StudentLookup::FindStudent(company(), {.admissionNo = QStringLiteral("101")}));

        // Just one certificate exists at this point, so the query needs no condition.
        const qint64 id = company().scalar(QStringLiteral("SELECT VchID FROM tblTC")).toLongLong();
        window = open(certificateLoad(Certificates36, true, id));
        QVERIFY(window);
        // In the edit the certificate goes to Bindu, who is found with her latest class, number 3.
        // The stored row keeps its number and type and becomes "1:36:2:3:2".
        typeAdmissionNo(*window, QStringLiteral("102"));
        messages().answer(ui::MsgResult::No);
        QTest::keyClick(window->txtVchNo, Qt::Key_F5);
        QCOMPARE(messages().texts(), QStringList{QStringLiteral("Do you want to print?")});
        messages().clear();
        QCOMPARE(transferMark(company(), Arun), NoMark);
        QCOMPARE(transferMark(company(), Bindu), QStringLiteral("1:1:2022-04-08:1"));
        QCOMPARE(storedCertificates(company()), QStringList{QStringLiteral("1:36:2:3:2")});

        // The certificate is loaded again because the save left the window ready for the next one.
        window = open(certificateLoad(Certificates36, true, id));
        QVERIFY(window);
        messages().answer(ui::MsgResult::Yes);
        QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
        QCOMPARE(messages().texts(), QStringList{QStringLiteral("Are You Sure to Delete this TC.")});
        QCOMPARE(transferMark(company(), Bindu), NoMark);
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblTC")), qint64(0));
        QStringList actions = auditActions(company());
        // Sorting removes any dependence on row order; alphabetically the actions are Created,
        // Deleted, Edited.
        actions.sort();
        QCOMPARE(
            actions,
            (QStringList{QStringLiteral("Created Certificate 1|New"), QStringLiteral("Deleted Certificate 1|Delete"),
                         QStringLiteral("Edited Certificate 1|Update")}));
        // With the mark gone, Bindu counts as a current student again and the lookup finds her.
        QVERIFY(StudentLookup::FindStudent(company(), {.admissionNo = QStringLiteral("102")}));
    }

    // A fee-checking template lists the dues at the issue date and refuses the certificate
    // while any is above zero; dues all paid let it through.
    void pendingFeesStopATransfer_data()
    {
        QTest::addColumn<double>("due");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("saved");
        QTest::newRow("a due pending") << 500.0 << "500.00" << false;
        // 0.004 is above zero as a raw number but shows as 0.00, and the certificate is saved. A
        // bare comparison with zero would wrongly stop it.
        QTest::newRow("a due below a paisa") << 0.004 << "0.00" << true;
    }
    void pendingFeesStopATransfer()
    {
        QFETCH(double, due);
        QFETCH(QString, total);
        QFETCH(bool, saved);
        // The dues are installed before the window opens and stay until the test ends, as both the
        // preview and the save read them.
        FakeDues dues({{.feesId = Tuition,
                        .feesName = QStringLiteral("TUITION"),
                        .dueDate = QStringLiteral("March/2022"),
                        .amountDue = due},
                       {.feesId = Library, .feesName = QStringLiteral("LIBRARY"), .amountDue = 0}});
        frmCertificate *window = open();
        QVERIFY(window);
        choose(window->cboDocument, QStringLiteral("Transfer with fees"));
        typeAdmissionNo(*window, QStringLiteral("101"));
        showPreview(*window);
        QCOMPARE(window->msg->textMatrix(0, 6), QStringLiteral("Amount"));
        QCOMPARE(window->msg->cols(), 21);
        QCOMPARE(gridRow(*window->msg, 1, {0, 1, 3, 6}),
                 (QStringList{QStringLiteral("1"), QStringLiteral("TUITION"), QStringLiteral("March/2022"),
                              saved ? QStringLiteral("0.00") : QStringLiteral("500.00")}));
        // The second due is zero and still gets its row, so the list shows paid fees too.
        QCOMPARE(gridRow(*window->msg, 2, {0, 1}), (QStringList{QStringLiteral("2"), QStringLiteral("LIBRARY")}));
        QCOMPARE(window->txtBillAmt->text(), total);
        // An answer is queued only when the save gets as far as the print question; a refused save
        // raises no question to use it up.
        if (saved)
            messages().answer(ui::MsgResult::No);
        QTest::keyClick(window->txtVchNo, Qt::Key_F5);
        QCOMPARE(messages().texts(), QStringList{saved ? QStringLiteral("Do you want to print?") : FeesPending});
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblTC")), qint64(saved ? 1 : 0));
        QCOMPARE(transferMark(company(), Arun), saved ? QStringLiteral("1:1:2022-04-08:1") : NoMark);
    }

    // The student typed after a fee-checking template was chosen is checked too: the save
    // lists his dues before it writes.
    void theSaveChecksTheFeesOfTheStudentShown()
    {
        // The preview tab is not opened in this test, so the save cannot lean on dues listed there
        // and has to read them itself.
        FakeDues dues({{.feesId = Tuition, .feesName = QStringLiteral("TUITION"), .amountDue = 100}});
        frmCertificate *window = open();
        QVERIFY(window);
        choose(window->cboDocument, QStringLiteral("Transfer with fees"));
        typeAdmissionNo(*window, QStringLiteral("101"));
        QTest::keyClick(window->txtVchNo, Qt::Key_F5);
        QCOMPARE(messages().texts(), QStringList{FeesPending});
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblTC")), qint64(0));
    }

    // Without the fee routines the dues cannot be read: a fee-checking certificate is not issued
    // unchecked, and the user is told why.
    void withoutTheFeeRoutinesAFeeCheckingCertificateIsNotSaved()
    {
        QVERIFY(!FeeLink::hasPendingDues());
        frmCertificate *window = open();
        QVERIFY(window);
        choose(window->cboDocument, QStringLiteral("Transfer with fees"));
        typeAdmissionNo(*window, QStringLiteral("101"));
        // Choosing and typing may already have raised messages. Clearing them makes sure the text
        // found below comes from the save.
        messages().clear();
        QTest::keyClick(window->txtVchNo, Qt::Key_F5);
        QVERIFY(messages().texts().contains(QString::fromLatin1(FeesNotAvailableText)));
        QVERIFY(!messages().texts().contains(QStringLiteral("Do you want to print?")));
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblTC")), qint64(0));
        QCOMPARE(transferMark(company(), Arun), NoMark);
    }

    // A saved fee-checking certificate shows no dues and a total of 0.00, and keeps its text
    // whatever template is chosen.
    void anEditedFeeCheckingCertificateShowsNoDues()
    {
        FakeDues dues({{.feesId = Tuition, .feesName = QStringLiteral("TUITION"), .amountDue = 100}});
        const qint64 id = storeTransfer(company(), Bindu, true);
        // The window the opener reuses still lists the dues of a new certificate.
        frmCertificate *window = open();
        QVERIFY(window);
        choose(window->cboDocument, QStringLiteral("Transfer with fees"));
        typeAdmissionNo(*window, QStringLiteral("101"));
        showPreview(*window);
        QCOMPARE(window->txtBillAmt->text(), QStringLiteral("100.00"));
        // LoadWindow is called on the open window instead of going through open(), which would
        // build a new one with an empty grid and prove nothing about clearing.
        QVERIFY(window->LoadWindow(certificateLoad(Certificates36, true, id)));
        QCOMPARE(window->txtBillAmt->text(), QStringLiteral("0.00"));
        // Two rows are the heading and one blank row, the state of a grid without dues.
        QCOMPARE(window->msg->rows(), 2);
        QCOMPARE(window->msg->textMatrix(1, 1), QString());
        choose(window->cboDocument, QStringLiteral("Conduct"));
        showPreview(*window);
        QCOMPARE(window->TextDoc->toPlainText(), QStringLiteral("Stored text."));
        QCOMPARE(window->msg->textMatrix(1, 1), QString());
    }

    // F6 and F7 do nothing; the Print button asks for the printer, the Delete button whether
    // to delete.
    void functionKeysSixAndSevenDoNothing()
    {
        const qint64 id = storeTransfer(company(), Arun);
        frmCertificate *window = open(certificateLoad(Certificates36, true, id));
        QVERIFY(window);
        QTest::keyClick(window->txtVchNo, Qt::Key_F6);
        QTest::keyClick(window->txtVchNo, Qt::Key_F7);
        QCOMPARE(m_fixture->dialogs.captions(), QStringList());
        QCOMPARE(messages().texts(), QStringList());
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblTC")), qint64(1));

        // The dialog opens inside the click, so its answer is queued first.
        m_fixture->dialogs.answer(QVariant());
        QTest::mouseClick(window->cmdPrint, Qt::LeftButton);
        QCOMPARE(m_fixture->dialogs.captions(), QStringList{QStringLiteral("Print")});
        messages().answer(ui::MsgResult::No);
        QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
        QCOMPARE(messages().texts(), QStringList{QStringLiteral("Are You Sure to Delete this TC.")});
        // Answering No leaves the row in place, so asking alone deletes nothing.
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblTC")), qint64(1));
    }

    // A save that fails after the certificate is written leaves neither it nor the mark; a
    // delete that fails leaves both.
    void aFailedSaveOrDeleteLeavesEverythingAsItWas()
    {
        frmCertificate *window = open();
        QVERIFY(window);
        {
            // The failure hits the first insert into the user log, which comes after the
            // certificate has been written, so there is something to undo. The enclosing block
            // ends it before the certificate for the second half is stored.
            const test::InjectedFailure failure = test::InjectedFailure::atInsert(company(),
                                                                                  QStringLiteral("tbluserlog"), 1);
            choose(window->cboDocument, QStringLiteral("Transfer"));
            typeAdmissionNo(*window, QStringLiteral("101"));
            QTest::keyClick(window->txtVchNo, Qt::Key_F5);
            const QStringList texts = messages().texts();
            QCOMPARE(texts.size(), 1);
            // Only the ending is compared, because the text before the line break belongs to the
            // failure itself.
            QVERIFY(texts.first().endsWith(QStringLiteral("\nInvalid Fees Details.")));
        }
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblTC")), qint64(0));
        QCOMPARE(transferMark(company(), Arun), NoMark);
        messages().clear();

        const qint64 id = storeTransfer(company(), Arun);
        window = open(certificateLoad(Certificates36, true, id));
        QVERIFY(window);
        // Set up after the window has loaded, so that the delete is what runs into it.
        const test::InjectedFailure failure = test::InjectedFailure::atInsert(company(), QStringLiteral("tbluserlog"),
                                                                              1);
        messages().answer(ui::MsgResult::Yes);
        QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
        // The two messages are the delete question and the report of the failure. The certificate
        // and the mark below must both still be there, as removing one without the other would
        // leave them out of step.
        QCOMPARE(messages().texts().size(), 2);
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblTC")), qint64(1));
        QCOMPARE(transferMark(company(), Arun), QStringLiteral("1:1:2022-04-08:1"));
    }

private:
    // Declared before the main window so that, members being destroyed in reverse order, the main
    // window also goes first when tearDown has not run.
    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<shell::frmMDIMain> m_main;
};

// The class is declared in a source file and uses Q_OBJECT, so the moc output has to be included
// at the end, after the class is complete.
TAVRIN_REGISTER_TEST(FrmCertificateTest)

#include "tst_frmcertificate.moc"
