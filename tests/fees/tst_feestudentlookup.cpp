#include "ClassSchool.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/FeeStudentLookup.h"
#include "students/StudentPickList.h"
#include "students/StudentWindows.h"
#include "students/frmStudentSubWindow.h"

#include "platform/db/Connection.h"
#include "shell/GlobalSettings.h"
#include "shell/RecordWindow.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::classschool;
using Name = students::StudentLookup::StudentSearch::Name;
using Order = students::StudentLookup::StudentSearch::Order;

namespace {

const QString NotJoined = QStringLiteral(
    "The student selected is not joined to any class. Please select student joined to a class.");

constexpr qint64 Arun = 1;
constexpr qint64 Bindu = 2;
constexpr qint64 Deepak = 4;
constexpr qint64 Esha = 5;
// Admission number "12", in BSc(21/22) SEM 1.
constexpr qint64 Twelve = 6;

void member(db::Connection &company, qint64 classId, qint64 semesterId, qint64 student, const QDate &semStart)
{
    insert(company, "tblClassStudents",
           {{"ClassID", classId},
            {"SemesterID", semesterId},
            {"StudentID", student},
            {"SemStartDate", semStart},
            {"Deactive", 0}});
}

// The school with every student but Chitra in BSc(21/22) SEM 1 from June. Arun also sits
// BCom(22/23), which starts a year later, in its SEM 1 (from June 2022); Bindu has both
// semesters of BSc(21/22), SEM 2 from December. Arun's address has two lines, his ledger is 40.
void fillMembers(db::Connection &company)
{
    fill(company);
    insert(company, "tblStudent",
           {{"StudentID", Twelve},
            {"AdmissionNo", "12"},
            {"StudentName", "Fathima"},
            {"LastName", "Beevi"},
            {"CourseID", BSc},
            {"StudentTransferred", 0},
            {"Deactive", 0}});
    for (qint64 student : {Arun, Bindu, Deepak, Esha, Twelve})
        member(company, BScClass, Sem1, student, QDate(2021, 6, 1));
    company.execute(
        QStringLiteral("UPDATE tblClassMaster SET ClassName = ?, StartDate = ?, EndDate = ?, "
                       "Division = ? WHERE ClassID = ?"),
        {QStringLiteral("BCom(22/23)"), QDate(2022, 6, 1), QDate(2023, 5, 31), QStringLiteral("B"), BComClass});
    member(company, BComClass, Sem1, Arun, QDate(2022, 6, 1));
    member(company, BScClass, Sem2, Bindu, QDate(2021, 12, 1));
    company.execute(QStringLiteral("UPDATE tblStudent SET Address = ?, LedgerID = 40 WHERE StudentID = 1"),
                    {QStringLiteral("Rose Villa\r\nKochi")});
}

// A window with the four controls of the lookup between two other fields.
class Host : public QWidget
{
public:
    explicit Host(fees::FeeStudentLookup::Variant variant = {})
    {
        auto *layout = new QVBoxLayout(this);
        for (QLineEdit *control : {before, admissionNo, after})
            layout->addWidget(control);
        for (QLabel *label : {name, className, semester})
            layout->addWidget(label);
        lookup = new fees::FeeStudentLookup({admissionNo, name, className, semester}, variant, this);
    }
    QLineEdit *before = new QLineEdit(this);
    QLineEdit *admissionNo = new QLineEdit(this);
    QLineEdit *after = new QLineEdit(this);
    QLabel *name = new QLabel(this);
    QLabel *className = new QLabel(this);
    QLabel *semester = new QLabel(this);
    fees::FeeStudentLookup *lookup = nullptr;
};

// What the lookup holds and shows, as one line: "student|name|class id|class|semester id|
// semester" ("-" when no student is identified and nothing shown).
QString held(const Host &host)
{
    const fees::FeeStudent &s = host.lookup->student();
    if (s.studentId == 0 && host.name->text().isEmpty() && host.className->text().isEmpty()
        && host.semester->text().isEmpty() && s.classId == 0 && s.semesterId == 0)
        return QStringLiteral("-");
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(s.studentId)
        .arg(host.name->text())
        .arg(s.classId)
        .arg(host.className->text())
        .arg(s.semesterId)
        .arg(host.semester->text());
}

} // namespace

class FeeStudentLookupTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        fillMembers(m_fixture->company());
    }
    void tearDown() override
    {
        m_host.reset();
        m_main.reset();
        m_fixture.reset();
        students::StudentPickList::PickedStudent().clear();
    }

    Host *open(fees::FeeStudentLookup::Variant variant = {})
    {
        m_host = std::make_unique<Host>(variant);
        m_host->show();
        m_host->activateWindow();
        if (!QTest::qWaitForWindowActive(m_host.get()))
            qWarning("the host is not active");
        return m_host.get();
    }

    // The number typed over whatever the box held, then Enter.
    static void enter(Host &host, const QString &admissionNo)
    {
        host.admissionNo->setFocus();
        host.admissionNo->selectAll();
        if (admissionNo.isEmpty())
            QTest::keyClick(host.admissionNo, Qt::Key_Delete);
        else
            QTest::keyClicks(host.admissionNo, admissionNo);
        QTest::keyClick(host.admissionNo, Qt::Key_Return);
    }

    static void pick(qint64 student, const QString &admissionNo, const QString &classId, const QString &className)
    {
        vouchertypes::PickedRecord &picked = students::StudentPickList::PickedStudent();
        picked.set(QStringLiteral("StudentID"), student);
        picked.set(QStringLiteral("AdmissionNo"), admissionNo);
        picked.set(QStringLiteral("StudentName"), QStringLiteral("Picked Name"));
        picked.set(QStringLiteral("ClassName"), className);
        picked.set(QStringLiteral("ClassID"), classId);
        picked.set(QStringLiteral("Semester"), QStringLiteral("SEM 1"));
        picked.set(QStringLiteral("SemesterID"), QStringLiteral("1"));
    }

    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<shell::frmMDIMain> m_main;

private Q_SLOTS:
    // Which student and membership a number finds, in a new entry and in an edited document.
    void aNumberFindsTheStudentsLatestMembership_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("found");
        const QString notJoined = QStringLiteral("-");
        // Of two classes, the one that started last.
        QTest::newRow("two classes") << "101" << false << "1|Arun|2|BCom(22/23)|1|SEM 1";
        // Of two semesters of one class, the one that started last.
        QTest::newRow("two semesters") << "102" << false << "2|Bindu|1|BSc(21/22)|2|SEM 2";
        // The number a text starts with.
        QTest::newRow("12A is 12") << "12A" << false << "6|Fathima|1|BSc(21/22)|1|SEM 1";
        QTest::newRow("leading zeros") << "0012" << false << "6|Fathima|1|BSc(21/22)|1|SEM 1";
        QTest::newRow("no leading number") << "A12" << false << notJoined;
        QTest::newRow("in no class") << "103" << false << notJoined;
        QTest::newRow("unknown number") << "999" << false << notJoined;
        // Students who left are found only for a document of theirs being edited.
        QTest::newRow("transferred, new entry") << "104" << false << notJoined;
        QTest::newRow("deactivated, new entry") << "105" << false << notJoined;
        QTest::newRow("transferred, edit") << "104" << true << "4|Deepak|1|BSc(21/22)|1|SEM 1";
        QTest::newRow("deactivated, edit") << "105" << true << "5|Esha|1|BSc(21/22)|1|SEM 1";
    }
    void aNumberFindsTheStudentsLatestMembership()
    {
        QFETCH(QString, typed);
        QFETCH(bool, edit);
        QFETCH(QString, found);
        Host *host = open({.name = Name::FirstNameOnly});
        host->lookup->setEditMode(edit);

        enter(*host, typed);

        QCOMPARE(held(*host), found);
        QCOMPARE(m_fixture->messages.takeTexts(),
                 found == QStringLiteral("-") ? QStringList{NotJoined} : QStringList());
        // The number typed stays in the box either way, and the focus moved on.
        QCOMPARE(host->admissionNo->text(), typed);
        QVERIFY(host->after->hasFocus());
    }

    // What is kept beside the name and class, and the variants of the name and the order.
    void theVariantsAndWhatIsKeptBeside_data()
    {
        QTest::addColumn<int>("name");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("found");
        QTest::newRow("first name, class start")
            << int(Name::FirstNameOnly) << int(Order::ByClassStart) << "1|Arun|2|BCom(22/23)|1|SEM 1";
        QTest::newRow("three names") << int(Name::FullName) << int(Order::ByClassStart)
                                     << "1|Arun K Nair|2|BCom(22/23)|1|SEM 1";
    }
    void theVariantsAndWhatIsKeptBeside()
    {
        QFETCH(int, name);
        QFETCH(int, order);
        QFETCH(QString, found);
        Host *host = open({.name = Name(name), .order = Order(order)});

        enter(*host, QStringLiteral("101"));

        QCOMPARE(held(*host), found);
        const fees::FeeStudent &student = host->lookup->student();
        QCOMPARE(student.address, QStringLiteral("Rose Villa,Kochi"));
        QCOMPARE(student.division, QStringLiteral("B"));
        QCOMPARE(student.ledgerId, qint64(40));
        QCOMPARE(student.admissionNo, QStringLiteral("101"));
    }

    // By semester start, a semester that began after another class's later start comes first;
    // by class start it does not.
    void theOrderBySemesterStart_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("found");
        QTest::newRow("class start") << int(Order::ByClassStart) << "1|Arun|2|BCom(22/23)|1|SEM 1";
        QTest::newRow("semester start") << int(Order::BySemesterStart) << "1|Arun|1|BSc(21/22)|2|SEM 2";
    }
    void theOrderBySemesterStart()
    {
        QFETCH(int, order);
        QFETCH(QString, found);
        member(m_fixture->company(), BScClass, Sem2, Arun, QDate(2022, 7, 1));
        Host *host = open({.name = Name::FirstNameOnly, .order = Order(order)});

        enter(*host, QStringLiteral("101"));

        QCOMPARE(held(*host), found);
    }

    // A pick is taken as the box gets the focus; leaving the box then reads the picked
    // membership again (not the student's latest), and a pick without a class is refused.
    void aPickIsReadAgainInItsClass_data()
    {
        QTest::addColumn<QString>("classId");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("picked in BSc") << "1"
                                       << "1|Arun|1|BSc(21/22)|1|SEM 1" << QStringList();
        QTest::newRow("picked without class") << ""
                                              << "-" << QStringList{NotJoined};
    }
    void aPickIsReadAgainInItsClass()
    {
        QFETCH(QString, classId);
        QFETCH(QString, found);
        QFETCH(QStringList, messages);
        Host *host = open({.name = Name::FirstNameOnly});
        host->before->setFocus();
        pick(Arun, QStringLiteral("101"), classId, QStringLiteral("BSc(21/22)"));

        host->admissionNo->setFocus(Qt::OtherFocusReason);

        QVERIFY(students::StudentPickList::PickedStudent().isEmpty());
        QCOMPARE(host->admissionNo->text(), QStringLiteral("101"));
        QCOMPARE(host->lookup->student().studentId, Arun);
        QCOMPARE(host->name->text(), QStringLiteral("Picked Name"));
        QCOMPARE(host->lookup->student().classId, classId.toLongLong());

        host->after->setFocus(Qt::TabFocusReason);

        QCOMPARE(held(*host), found);
        QCOMPARE(m_fixture->messages.takeTexts(), messages);
    }

    // Any change of the text forgets the student at once; leaving the box looks the new number
    // up, once.
    void editingTheNumberForgetsTheStudent()
    {
        Host *host = open({.name = Name::FirstNameOnly});
        enter(*host, QStringLiteral("101"));
        QCOMPARE(host->lookup->student().studentId, Arun);

        host->admissionNo->setFocus();
        host->admissionNo->end(false);
        QTest::keyClick(host->admissionNo, Qt::Key_Backspace);

        QCOMPARE(held(*host), QStringLiteral("-"));
        QVERIFY(!host->lookup->identified());

        QTest::keyClick(host->admissionNo, Qt::Key_2);
        host->after->setFocus(Qt::TabFocusReason);
        QCOMPARE(held(*host), QStringLiteral("2|Bindu|1|BSc(21/22)|2|SEM 2"));
        QCOMPARE(m_fixture->messages.takeTexts(), QStringList());

        // Enter then leaving tells a failure once.
        enter(*host, QStringLiteral("999"));
        QCOMPARE(m_fixture->messages.takeTexts(), QStringList{NotJoined});
        host->admissionNo->setFocus();
        host->after->setFocus(Qt::TabFocusReason);
        QCOMPARE(m_fixture->messages.takeTexts(), QStringList());
    }

    // Enter in a blank box only moves on, Shift+Enter back; nothing is looked up or told.
    void enterInABlankBoxOnlyMovesOn_data()
    {
        QTest::addColumn<bool>("shift");
        QTest::newRow("Enter") << false;
        QTest::newRow("Shift+Enter") << true;
    }
    void enterInABlankBoxOnlyMovesOn()
    {
        QFETCH(bool, shift);
        Host *host = open();
        host->admissionNo->setFocus();
        QTest::keyClicks(host->admissionNo, QStringLiteral("  "));

        QTest::keyClick(host->admissionNo, Qt::Key_Return, shift ? Qt::ShiftModifier : Qt::NoModifier);

        QVERIFY(shift ? host->before->hasFocus() : host->after->hasFocus());
        QCOMPARE(m_fixture->messages.takeTexts(), QStringList());
        QCOMPARE(held(*host), QStringLiteral("-"));
    }

    // A saved document's student is shown as it was stored, whatever his memberships now; the
    // box's own writing does not forget him, and clear() does.
    void aDocumentsStudentIsShownAndCleared()
    {
        Host *host = open({.name = Name::FirstNameOnly});
        host->lookup->show({.studentId = Deepak,
                            .admissionNo = QStringLiteral("104"),
                            .studentName = QStringLiteral("Deepak"),
                            .classId = BScClass,
                            .className = QStringLiteral("BSc(21/22)"),
                            .semesterId = Sem1,
                            .semester = QStringLiteral("SEM 1")});
        QCOMPARE(held(*host), QStringLiteral("4|Deepak|1|BSc(21/22)|1|SEM 1"));
        QCOMPARE(host->admissionNo->text(), QStringLiteral("104"));

        host->lookup->clear();

        QCOMPARE(held(*host), QStringLiteral("-"));
        QCOMPARE(host->admissionNo->text(), QString());
    }

    // F12 shows the pick list for the box; F3 opens the admission window for a new student,
    // whose save hands him back into the box.
    void f12AndF3OpenThePickListAndTheAdmissionWindow()
    {
        students::registerWindows();
        m_main = std::make_unique<shell::frmMDIMain>();
        m_main->resize(1366, 768);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        m_host = std::make_unique<Host>();
        Host *host = m_host.get();
        m_main->AddChild(host);
        host->admissionNo->setFocus();

        QTest::keyClick(host->admissionNo, Qt::Key_F12);

        auto *pickList = qobject_cast<students::frmStudentSubWindow *>(
            shell::SharedWindow(*m_main, QString::fromLatin1(shell::WindowStudentSubWindow)));
        QVERIFY(pickList);
        QVERIFY(pickList->isVisible());
        QCOMPARE(pickList->FocusControl.data(), host->admissionNo);
        pickList->hide();

        host->admissionNo->setFocus();
        QTest::keyClick(host->admissionNo, Qt::Key_F3);

        auto *admission = qobject_cast<shell::RecordWindow *>(
            shell::SharedWindow(*m_main, QString::fromLatin1(shell::WindowStudent)));
        QVERIFY(admission);
        QVERIFY(admission->IsNewEntry());
        QVERIFY(admission->HandsBack());
        admission->handBack().callback()({7, QStringLiteral("107")});
        QCOMPARE(host->admissionNo->text(), QStringLiteral("107"));
        QCOMPARE(host->lookup->student().studentId, qint64(7));
        QCOMPARE(m_fixture->messages.takeTexts(), QStringList());
        // A new student is in no class yet: leaving the box says so.
        host->after->setFocus(Qt::TabFocusReason);
        QCOMPARE(m_fixture->messages.takeTexts(), QStringList{NotJoined});
    }
};

TAVRIN_REGISTER_TEST(FeeStudentLookupTest)
#include "tst_feestudentlookup.moc"
