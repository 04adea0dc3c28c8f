#include "Audit.h"
#include "ExamSchool.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "academics/AcademicWindows.h"
#include "academics/exams/MarkLists.h"
#include "academics/exams/frmExamTemplate.h"
#include "students/StudentWindows.h"
#include "students/frmCourse.h"
#include "students/frmSubject.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::examschool;
using academics::frmExamTemplate;
using Col = frmExamTemplate::Column;

namespace {

const QDate WorkingDate(2021, 10, 1);
// A second template type offering only the cost centre its ids name.
constexpr qint64 LimitedType = 933;

const QString InUse = QStringLiteral(
    "Exam Template is associated with Mark List. Please delete the Mark List and continue.");
const QString DeleteQuestion = QStringLiteral("Are you sure to delete this exam template?");
const QString Invalid = QStringLiteral("Invalid Course Details.");

// The grid's rows as "SlNo|subject|date|time|type|pass|max#SubjectID".
QStringList gridOf(const frmExamTemplate &window)
{
    QStringList rows;
    for (int row = 1; row < window.msg->rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < Col::ColumnCount; ++col)
            cells << window.msg->textMatrix(row, col);
        rows << cells.join(u'|') + u'#' + QString::number(window.msg->rowData(row));
    }
    return rows;
}

// Each stored row of a template as "VchID:VchNo:VchDate:name:course:semester:CCID:subject:date:
// time:type:pass:max:type id", in the order written; a null shows as "-".
QStringList rowsOf(db::Connection &company, qint64 vchId)
{
    return test::rowTexts(company,
                          QStringLiteral("SELECT VchID, VchNo, VchDate, ExamTemplate, CourseID, SemesterID, CCID, "
                                         "SubjectID, ExamDate, ExamTime, ExamType, PassMark, MaximumMark, VchtypeID "
                                         "FROM tblExamTemplate WHERE VchID = ? ORDER BY ID"),
                          {vchId});
}

// A template type of its own, a copy of the model's, offering the cost centres ccIds names.
void addTemplateType(db::Connection &company, qint64 vchTypeId, const QString &ccIds)
{
    const db::Recordset model = company.query(QStringLiteral("SELECT * FROM tblVchType WHERE VchTypeID = ?"),
                                              {TemplateType});
    QVariantMap type;
    for (const QString &field : model.fieldNames())
        type.insert(field, model.value(0, field));
    for (auto it = type.begin(); it != type.end(); ++it) {
        if (it.key().compare(QStringLiteral("VchTypeID"), Qt::CaseInsensitive) == 0)
            it.value() = vchTypeId;
        else if (it.key().compare(QStringLiteral("VchType"), Qt::CaseInsensitive) == 0)
            it.value() = QStringLiteral("Exam Template %1").arg(vchTypeId);
        else if (it.key().compare(QStringLiteral("ParentID"), Qt::CaseInsensitive) == 0)
            it.value() = TemplateType;
        else if (it.key().compare(QStringLiteral("PrimaryCCIDs"), Qt::CaseInsensitive) == 0)
            it.value() = ccIds;
    }
    db::insertRow(company, QStringLiteral("tblVchType"), type);
}

void typeOver(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

// Types a course into the course box and leaves it, as a user does.
void chooseCourse(frmExamTemplate &window, const QString &course)
{
    window.cboClass->setFocus();
    window.cboClass->lineEdit()->selectAll();
    QTest::keyClicks(window.cboClass, course);
    QTest::keyClick(window.cboClass, Qt::Key_Tab);
}

// Drops a list open and picks the entry with Enter.
void pick(QComboBox *box, const QString &text)
{
    const int target = box->findText(text);
    QVERIFY2(target >= 0, qPrintable(text));
    box->showPopup();
    QAbstractItemView *list = box->view();
    list->setCurrentIndex(list->model()->index(target, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(box->currentIndex(), target);
}

// Makes a cell current, as a click on it does, and gives its editor the keys.
void enterCell(frmExamTemplate &window, int row, int col)
{
    window.msg->setFocus();
    window.msg->setRowCol(row, col);
}

void typeInto(QLineEdit *editor, const QString &text)
{
    QVERIFY(editor->isVisible());
    editor->selectAll();
    QTest::keyClicks(editor, text);
}

} // namespace

class FrmExamTemplateTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        shell::globalSettings().WorkingDate = WorkingDate;
        test::examschool::fill(company());
    }
    void tearDown() override
    {
        m_window.reset();
        m_main.reset();
        m_fixture.reset();
    }

    db::Connection &company() { return m_fixture->company(); }
    test::ScriptedMessages &messages() { return m_fixture->messages; }

    // The window on the voucher type as the dispatcher or the edit window opens it; shown and
    // active when its LoadWindow allowed it, else nothing.
    frmExamTemplate *open(qint64 editVchId = 0, qint64 vchTypeId = TemplateType)
    {
        m_window = std::make_unique<frmExamTemplate>();
        if (!m_window->LoadWindow(shell::RecordWindow::VoucherLoad{.vchType = QStringLiteral("Exam Template"),
                                                                   .editMode = editVchId != 0,
                                                                   .refID = editVchId,
                                                                   .vchTypeId = vchTypeId,
                                                                   .parentVchTypeId = TemplateType}))
            return nullptr;
        m_window->show();
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            qWarning("the exam template window is not active");
        return m_window.get();
    }

    // The window as a child of the main window, for the keys that open other windows.
    frmExamTemplate *openInMain()
    {
        students::registerWindows();
        academics::registerWindows();
        m_main = std::make_unique<shell::frmMDIMain>();
        m_main->resize(1200, 800);
        m_main->show();
        if (!QTest::qWaitForWindowActive(m_main.get()))
            return nullptr;
        const QString name = QString::fromLatin1(shell::WindowExamTemplate);
        shell::OpenRecordWindow(*m_main,
                                {.className = name,
                                 .make = shell::recordWindowFactory(name),
                                 .voucher = shell::RecordWindow::VoucherLoad{.vchType = QStringLiteral("Exam Template"),
                                                                             .vchTypeId = TemplateType,
                                                                             .parentVchTypeId = TemplateType}});
        return qobject_cast<frmExamTemplate *>(shell::SharedWindow(*m_main, name));
    }

    // A stored template of BSc SEM 1: Physics and Chemistry, with one other kept beside it.
    void storeTemplates()
    {
        addTemplate(
            company(),
            {.vchId = 1, .vchNo = 1, .name = "Unit Test", .subjects = {{Physics, 20, 50}, {Chemistry, 18, 45}}});
        addTemplate(company(), {.vchId = 2, .vchNo = 2, .name = "Other", .subjects = {{Maths, 20, 50}}});
        company().execute(QStringLiteral("UPDATE tblExamTemplate SET ExamDate = ? WHERE VchID = 1 AND SubjectID = ?"),
                          {QDate(2021, 10, 5), Physics});
    }

    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<shell::frmMDIMain> m_main;
    std::unique_ptr<frmExamTemplate> m_window;

private Q_SLOTS:
    // The window is the one the program opens for voucher kind 33.
    void theWindowIsRegisteredForItsKind()
    {
        academics::registerWindows();
        QVERIFY(shell::hasRecordWindow(QString::fromLatin1(shell::WindowExamTemplate)));
        std::unique_ptr<shell::RecordWindow> made(
            shell::recordWindowFactory(QString::fromLatin1(shell::WindowExamTemplate))());
        QVERIFY(qobject_cast<frmExamTemplate *>(made.get()));
    }

    // A new template as a user types it: the course's subjects of the semester by priority, the
    // date and time picked, a date cell passed with Enter taking the date its picker shows, an
    // empty time cell taking the time last left in its column, a subject typed by its name taken
    // as that subject. F5 stores every value as typed, quotes and all,
    // with its audit row; the next template starts with the next number. Opened again, it
    // shows what was typed and keeps its subjects.
    void aNewTemplateIsSavedAndOpenedAgain()
    {
        frmExamTemplate *window = open();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Exam Template"));
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("1"));
        QCOMPARE(window->cboClass->currentText(), QStringLiteral("BCom"));
        chooseCourse(*window, QStringLiteral("BSc"));
        QCOMPARE(window->cboSemester->currentText(), QStringLiteral("SEM 1"));
        QCOMPARE(gridOf(*window), (QStringList{"1|Physics|||||#5", "2|Chemistry|||||#51", "||||||#0"}));

        typeOver(window->txtETName, QStringLiteral("Mid-term 'A'"));
        QTest::keyClick(window->txtETName, Qt::Key_Return);
        QVERIFY(window->cboSubject->isVisible());
        QCOMPARE(window->msg->row(), 1);
        QTest::keyClick(window->cboSubject, Qt::Key_Return);
        QVERIFY(window->DTPFloatDate->isVisible());
        window->DTPFloatDate->setDate(QDate(2021, 10, 5));
        QTest::keyClick(window->DTPFloatDate, Qt::Key_Return);
        QVERIFY(window->DTPFloatTime->isVisible());
        window->DTPFloatTime->setTime(QTime(10, 30));
        QTest::keyClick(window->DTPFloatTime, Qt::Key_Return);
        typeInto(window->txtFloat, QStringLiteral("Writ'n"));
        QTest::keyClick(window->txtFloat, Qt::Key_Return);
        typeInto(window->txtFloat, QStringLiteral("35"));
        QTest::keyClick(window->txtFloat, Qt::Key_Return);
        typeInto(window->txtFloat, QStringLiteral("100"));
        QTest::keyClick(window->txtFloat, Qt::Key_Return);
        // Chemistry: Enter keeps the date shown; the time cell takes the time last left.
        QVERIFY(window->cboSubject->isVisible());
        QCOMPARE(window->msg->row(), 2);
        QTest::keyClick(window->cboSubject, Qt::Key_Return);
        QTest::keyClick(window->DTPFloatDate, Qt::Key_Return);
        QVERIFY(window->DTPFloatTime->isVisible());
        QCOMPARE(window->msg->textMatrix(2, Col::ColExamTime), QStringLiteral("10:30"));
        QTest::keyClick(window->DTPFloatTime, Qt::Key_Return);
        // Maths typed into the last row, never dropped open: the name is the subject.
        enterCell(*window, 3, Col::ColSubjectName);
        QVERIFY(window->cboSubject->isVisible());
        window->cboSubject->lineEdit()->selectAll();
        QTest::keyClicks(window->cboSubject, QStringLiteral("Maths"));
        QCOMPARE(gridOf(*window),
                 (QStringList{"1|Physics|05-Oct-2021|10:30|Writ'n|35|100#5", "2|Chemistry|05-Oct-2021|10:30|||#51",
                              "3||||||#56"}));

        QTest::keyClick(window, Qt::Key_F5);

        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(rowsOf(company(), 1),
                 (QStringList{"1:1:2021-10-01:Mid-term 'A':1:1:2:5:2021-10-05:10:30:Writ'n:35:100:33",
                              "1:1:2021-10-01:Mid-term 'A':1:1:2:51:2021-10-05:10:30::0:0:33",
                              "1:1:2021-10-01:Mid-term 'A':1:1:2:56:-:-::0:0:33"}));
        QCOMPARE(test::rowCount(company(), u"tblExamTemplate"_qs), qint64(3));
        // The mark list of the template offers the typed subject with the others.
        QStringList offered;
        for (const academics::MarkLists::TemplateSubject &subject : academics::MarkLists::TemplateSubjects(company(), 1))
            offered << subject.name;
        offered.sort();
        QCOMPARE(offered, (QStringList{"Chemistry", "Maths", "Physics"}));
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.first().action, QStringLiteral("Created ExamTemplate 1"));
        QCOMPARE(audit.first().kind, QStringLiteral("New"));
        QCOMPARE(audit.first().oldData, QString());
        QCOMPARE(audit.first().newData,
                 QStringLiteral("Vchno 1 Date 01-Oct-2021 Class BSc Semeter SEM 1 Template "
                                "Mid-term 'A' CostCentre ANNEXE"));
        QVERIFY(window->isVisible());
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("2"));
        QCOMPARE(window->txtETName->text(), QString());
        QCOMPARE(gridOf(*window), (QStringList{"1|Physics|||||#5", "||||||#0"}));

        window = open(1);
        QVERIFY(window);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("1"));
        QCOMPARE(window->txtETName->text(), QStringLiteral("Mid-term 'A'"));
        QCOMPARE(window->cboClass->currentText(), QStringLiteral("BSc"));
        QCOMPARE(window->cboCostCentre->currentText(), QStringLiteral("ANNEXE"));
        QCOMPARE(
            gridOf(*window),
            (QStringList{"1|Physics|05-Oct-2021|10:30|Writ'n|35|100#5", "2|Chemistry|05-Oct-2021|10:30||0|0#51",
                         "3|Maths||||0|0#56", "||||||#0"}));
        // A stored template's subjects stay as they are.
        enterCell(*window, 1, Col::ColSubjectName);
        QVERIFY(!window->cboSubject->isVisible());
    }

    // An edit changes the details and the header and writes every row again under the same
    // VchID, with the template as loaded as the audit row's old data; the window closes. The
    // other template keeps its rows.
    void anEditIsSavedUnderTheSameId()
    {
        storeTemplates();
        const QStringList other = rowsOf(company(), 2);
        frmExamTemplate *window = open(1);
        QVERIFY(window);
        QCOMPARE(gridOf(*window),
                 (QStringList{"1|Physics|05-Oct-2021|09:00|Written|20|50#5", "2|Chemistry||09:00|Written|18|45#51",
                              "||||||#0"}));
        typeOver(window->txtETName, QStringLiteral("Unit Test 2"));
        window->cboCostCentre->setCurrentIndex(window->cboCostCentre->findText(QStringLiteral("ANNEXE")));
        enterCell(*window, 2, Col::ColPassMark);
        typeInto(window->txtFloat, QStringLiteral("22.5"));
        enterCell(*window, 2, Col::ColExamType);
        typeInto(window->txtFloat, QStringLiteral("Lab's"));

        QTest::keyClick(window->txtFloat, Qt::Key_F5);

        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(rowsOf(company(), 1),
                 (QStringList{"1:1:2021-10-01:Unit Test 2:1:1:2:5:2021-10-05:09:00:Written:20:50:33",
                              "1:1:2021-10-01:Unit Test 2:1:1:2:51:-:09:00:Lab's:22.5:45:33"}));
        QCOMPARE(rowsOf(company(), 2), other);
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.first().action, QStringLiteral("Edited ExamTemplate 1"));
        QCOMPARE(audit.first().oldData,
                 QStringLiteral("Vchno 1 Date 01-Oct-2021 Class BSc Semeter SEM 1 Template "
                                "Unit Test CostCentre MAIN"));
        QCOMPARE(audit.first().newData,
                 QStringLiteral("Vchno 1 Date 01-Oct-2021 Class BSc Semeter SEM 1 Template "
                                "Unit Test 2 CostCentre ANNEXE"));
        QVERIFY(!window->isVisible());
    }

    // The checks refuse in their order: each case leaves the fields before the one it breaks
    // right, and breaks that one and every one after it, so only its own message shows.
    // Nothing is written.
    void theChecksRefuseInTheirOrder_data()
    {
        QTest::addColumn<int>("broken");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("number") << 0 << "Please enter valid template number."
                                << "txtVchNo";
        QTest::newRow("course") << 1 << "Please select course correctly"
                                << "cboClass";
        QTest::newRow("name") << 2 << "Please Enter ExamTemplate Name ."
                              << "txtETName";
        QTest::newRow("cost centre") << 3 << "Please select a cost centre."
                                     << "cboCostCentre";
        QTest::newRow("subjects") << 4 << "Please enter subjects  details"
                                  << "cboSubject";
    }
    void theChecksRefuseInTheirOrder()
    {
        QFETCH(int, broken);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // A type offering a cost centre that is not there offers none.
        addTemplateType(company(), LimitedType, QStringLiteral("99"));
        frmExamTemplate *window = open(0, broken <= 3 ? LimitedType : TemplateType);
        QVERIFY(window);
        QCOMPARE(window->cboCostCentre->count(), broken <= 3 ? 0 : 2);
        // BCom plans no subject in SEM 2: only the empty row is left.
        window->cboSemester->setCurrentIndex(window->cboSemester->findText(QStringLiteral("SEM 2")));
        QCOMPARE(gridOf(*window), QStringList{"||||||#0"});
        typeOver(window->txtETName, broken <= 2 ? QStringLiteral("   ") : QStringLiteral("Terminal"));
        if (broken <= 1) {
            window->cboClass->setFocus();
            window->cboClass->lineEdit()->selectAll();
            QTest::keyClicks(window->cboClass, QStringLiteral("Nonsense"));
        }
        if (broken <= 0)
            typeOver(window->txtVchNo, QString());

        QTest::keyClick(window, Qt::Key_F5);

        QCOMPARE(messages().takeTexts(), QStringList{message});
        QCOMPARE(window->focusWidget() ? window->focusWidget()->objectName() : QString(), focus);
        if (broken == 4) {
            QCOMPARE(window->msg->row(), 1);
            QCOMPARE(window->msg->col(), int(Col::ColSubjectName));
        }
        QCOMPARE(test::rowCount(company(), u"tblExamTemplate"_qs), qint64(0));
        QCOMPARE(test::auditRowCount(company()), qint64(0));
    }

    // A template id that is not there: the window opens empty in edit mode and says so; once a
    // number is typed, the save makes a new template with a new id.
    void aTemplateThatIsNotThereIsSavedAnew()
    {
        storeTemplates();
        frmExamTemplate *window = open(9);
        QVERIFY(window);
        QCOMPARE(messages().takeTexts(), QStringList{"Exam Details could not be loaded"});
        QVERIFY(window->EditMode());
        QCOMPARE(window->txtVchNo->text(), QString());
        QCOMPARE(window->txtETName->text(), QString());
        QCOMPARE(gridOf(*window), QStringList{"||||||#0"});
        typeOver(window->txtVchNo, QStringLiteral("5"));
        chooseCourse(*window, QStringLiteral("BSc"));
        typeOver(window->txtETName, QStringLiteral("Retest"));

        QTest::keyClick(window, Qt::Key_F5);

        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(test::rowTexts(company(),
                                u"SELECT DISTINCT VchID, VchNo, ExamTemplate FROM tblExamTemplate "
                                "ORDER BY VchID"_qs),
                 (QStringList{"1:1:Unit Test", "2:2:Other", "3:5:Retest"}));
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblExamTemplate WHERE VchID = 3"_qs), qint64(2));
        // Saved from a window in edit mode: an edit's audit row, with nothing loaded as the old data.
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.first().action, QStringLiteral("Edited ExamTemplate 5"));
        QCOMPARE(audit.first().oldData, QString());
        QVERIFY(!window->isVisible());
    }

    // A template whose cost centre the voucher type does not offer is not shown.
    void aTemplateOutsideTheTypesCostCentresIsNotShown()
    {
        storeTemplates();
        addTemplateType(company(), LimitedType, QStringLiteral("2"));
        QVERIFY(!open(1, LimitedType));
        QCOMPARE(messages().takeTexts(), QStringList{"You may not have permission to use this cost centre."});
        QVERIFY(open(1, TemplateType));
    }

    // Deleting, after the question: refused while a mark list is entered against the template,
    // with nothing removed and the window left open; else the template's rows go, and only
    // they, with the audit row.
    void deletingATemplate_data()
    {
        QTest::addColumn<bool>("used");
        QTest::newRow("used by a mark list") << true;
        QTest::newRow("used by none") << false;
    }
    void deletingATemplate()
    {
        QFETCH(bool, used);
        storeTemplates();
        if (used)
            addMarkList(company(), {.vchId = 1, .vchNo = 1, .templateId = 1});
        const QStringList other = rowsOf(company(), 2);
        frmExamTemplate *window = open(1);
        QVERIFY(window);
        messages().answer(ui::MsgResult::Yes);

        window->cmdcancel->click();

        QCOMPARE(messages().takeTexts(), used ? (QStringList{DeleteQuestion, InUse}) : QStringList{DeleteQuestion});
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblExamTemplate WHERE VchID = 1"_qs),
                 qint64(used ? 2 : 0));
        QCOMPARE(rowsOf(company(), 2), other);
        QCOMPARE(test::auditRowCount(company(), u"Deleted ExamTemplate 1"_qs), qint64(used ? 0 : 1));
        QCOMPARE(window->isVisible(), used);
    }

    // A save the database fails at a subject row leaves the stored template (or none) as it
    // was and no audit row; the window says why and keeps what was typed, Save enabled.
    void aFailedSaveLeavesTheTemplateAsItWas_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("new") << false;
        QTest::newRow("edit") << true;
    }
    void aFailedSaveLeavesTheTemplateAsItWas()
    {
        QFETCH(bool, edit);
        storeTemplates();
        const QStringList stored = rowsOf(company(), 1);
        frmExamTemplate *window = open(edit ? 1 : 0);
        QVERIFY(window);
        if (!edit)
            chooseCourse(*window, QStringLiteral("BSc"));
        typeOver(window->txtETName, QStringLiteral("Changed"));
        enterCell(*window, 1, Col::ColPassMark);
        typeInto(window->txtFloat, QStringLiteral("30"));
        const QStringList typed = gridOf(*window);
        const test::InjectedFailure failure = test::InjectedFailure::whenRow(company(), u"tblExamTemplate"_qs,
                                                                             u"NEW.SubjectID = 51"_qs);

        QTest::keyClick(window, Qt::Key_F5);

        const QStringList told = messages().takeTexts();
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().endsWith(u'\n' + Invalid));
        QVERIFY(told.first().size() > Invalid.size() + 1);
        QCOMPARE(rowsOf(company(), 1), stored);
        QCOMPARE(test::rowCount(company(), u"tblExamTemplate"_qs), qint64(3));
        QCOMPARE(test::auditRowCount(company()), qint64(0));
        QVERIFY(window->isVisible());
        QVERIFY(window->cmdSave->isEnabled());
        QCOMPARE(window->txtETName->text(), QStringLiteral("Changed"));
        QCOMPARE(gridOf(*window), typed);
    }

    // A caller that opened the window for a new template (the mark list's template box) gets
    // it back: the template joins its box, chosen, and the window closes.
    void aNewTemplateIsHandedBackToItsCaller()
    {
        frmExamTemplate *window = open();
        QVERIFY(window);
        QComboBox callersBox;
        callersBox.addItem(QStringLiteral("Earlier"), 40);
        window->setHandBack(&callersBox);
        chooseCourse(*window, QStringLiteral("BSc"));
        typeOver(window->txtETName, QStringLiteral("Annual"));

        QTest::keyClick(window, Qt::Key_F5);

        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(callersBox.count(), 2);
        QCOMPARE(callersBox.currentText(), QStringLiteral("Annual"));
        QCOMPARE(callersBox.currentData().toLongLong(), qint64(1));
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblExamTemplate WHERE VchID = 1"_qs), qint64(2));
        QVERIFY(!window->isVisible());
    }

    // F3 in the course box opens the course window for a new course, and F3 in the subject
    // editor the subject window; what each saves comes back into the box that asked, chosen,
    // and the subject into the row that asked, which the template then stores.
    void mastersMadeThroughF3ComeBackChosen()
    {
        frmExamTemplate *window = openInMain();
        QVERIFY(window);
        window->cboClass->setFocus();
        QTest::keyClick(window->cboClass, Qt::Key_F3);
        auto *course = qobject_cast<students::frmCourse *>(
            shell::SharedWindow(*m_main, QString::fromLatin1(shell::WindowCourse)));
        QVERIFY(course);
        QVERIFY(course->IsNewEntry());
        typeOver(course->txtCourseName, QStringLiteral("MSc"));
        typeOver(course->txtDuration, QStringLiteral("24"));
        QTest::keyClick(course->txtCourseName, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList());
        QTRY_VERIFY(!shell::SharedWindow(*m_main, QString::fromLatin1(shell::WindowCourse)));
        const qint64 msc =
            company().scalar(QStringLiteral("SELECT CourseID FROM tblCourse WHERE CourseName = 'MSc'")).toLongLong();
        QCOMPARE(window->cboClass->currentText(), QStringLiteral("MSc"));
        QCOMPARE(window->cboClass->currentData().toLongLong(), msc);
        // MSc plans no subjects: the subject is added in the row left to type into.
        QCOMPARE(gridOf(*window), QStringList{"||||||#0"});

        enterCell(*window, 1, Col::ColSubjectName);
        QVERIFY(window->cboSubject->isVisible());
        QTest::keyClick(window->cboSubject, Qt::Key_F3);
        auto *subject = qobject_cast<students::frmSubject *>(
            shell::SharedWindow(*m_main, QString::fromLatin1(shell::WindowSubject)));
        QVERIFY(subject);
        typeOver(subject->txtSubjectName, QStringLiteral("Zoology"));
        typeOver(subject->txtSubjectCode, QStringLiteral("ZOO"));
        QTest::keyClick(subject->txtSubjectName, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList());
        QTRY_VERIFY(!shell::SharedWindow(*m_main, QString::fromLatin1(shell::WindowSubject)));
        const qint64 zoology =
            company().scalar(QStringLiteral("SELECT SubjectID FROM tblSubject WHERE SubjectCode = 'ZOO'")).toLongLong();
        QCOMPARE(window->cboSubject->currentText(), QStringLiteral("Zoology"));
        QCOMPARE(window->cboSubject->currentData().toLongLong(), zoology);
        QCOMPARE(gridOf(*window), QStringList{QStringLiteral("1|Zoology|||||#%1").arg(zoology)});

        typeOver(window->txtETName, QStringLiteral("Entrance"));
        QTest::keyClick(window, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(test::rowTexts(company(), u"SELECT CourseID, SubjectID, ExamTemplate FROM tblExamTemplate"_qs),
                 QStringList{QStringLiteral("%1:%2:Entrance").arg(msc).arg(zoology)});
    }

    // A subject is named by picking it from the list or by typing a name the list holds, in any
    // case; a name not in the list keeps the user in the editor with "Select from the list",
    // and F5 refuses it the same way, saving nothing.
    void aSubjectIsPickedOrTypedFromTheList()
    {
        frmExamTemplate *window = open();
        QVERIFY(window);
        window->cboSemester->setCurrentIndex(window->cboSemester->findText(QStringLiteral("SEM 2")));
        enterCell(*window, 1, Col::ColSubjectName);
        pick(window->cboSubject, QStringLiteral("Maths"));
        QVERIFY(window->cboSubject->isVisible());
        QTest::keyClick(window->cboSubject, Qt::Key_Return);
        QVERIFY(window->DTPFloatDate->isVisible());
        QTest::keyClick(window->DTPFloatDate, Qt::Key_Escape);
        QCOMPARE(gridOf(*window), QStringList{"1|Maths|||||#56"});

        // A listed name typed over the picked one names that subject, spelt as the list spells it.
        enterCell(*window, 1, Col::ColSubjectName);
        window->cboSubject->lineEdit()->selectAll();
        QTest::keyClicks(window->cboSubject, QStringLiteral("physics"));
        QTest::keyClick(window->cboSubject, Qt::Key_Return);
        QCOMPARE(messages().takeTexts(), QStringList());
        QTest::keyClick(window->DTPFloatDate, Qt::Key_Escape);
        QCOMPARE(gridOf(*window), QStringList{"1|Physics|||||#5"});

        for (const bool bySave : {false, true}) {
            enterCell(*window, 1, Col::ColSubjectName);
            window->cboSubject->lineEdit()->selectAll();
            QTest::keyClicks(window->cboSubject, QStringLiteral("Zoology"));
            QTest::keyClick(window->cboSubject, bySave ? Qt::Key_F5 : Qt::Key_Return);
            QCOMPARE(messages().takeTexts(), QStringList{"Select from the list"});
            QVERIFY(window->cboSubject->isVisible());
            QCOMPARE(window->msg->col(), int(Col::ColSubjectName));
            QCOMPARE(window->msg->rowData(1), qint64(0));
        }
        QCOMPARE(test::rowCount(company(), u"tblExamTemplate"_qs), qint64(0));
    }

    // Enter on a date or time cell writes what its picker shows, though the clerk never changed
    // it: the working date, 09:00 the first time, then the time last left.
    void enterKeepsWhatThePickerShows()
    {
        frmExamTemplate *window = open();
        QVERIFY(window);
        chooseCourse(*window, QStringLiteral("BSc"));
        enterCell(*window, 1, Col::ColExamDate);
        QVERIFY(window->DTPFloatDate->isVisible());
        QCOMPARE(window->DTPFloatDate->date(), WorkingDate);
        QTest::keyClick(window->DTPFloatDate, Qt::Key_Return);
        QVERIFY(window->DTPFloatTime->isVisible());
        QCOMPARE(window->DTPFloatTime->time(), QTime(9, 0));
        QTest::keyClick(window->DTPFloatTime, Qt::Key_Return);
        QCOMPARE(window->msg->textMatrix(1, Col::ColExamDate), QStringLiteral("01-Oct-2021"));
        QCOMPARE(window->msg->textMatrix(1, Col::ColExamTime), QStringLiteral("09:00"));
    }

    // The voucher type's own key lets a user open the window and change its date; without it
    // the window does not open.
    void theVoucherTypesKeyGuardsTheWindow_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("dateOpen");
        QTest::newRow("every right") << "33Key|><" << true << true;
        QTest::newRow("not the date") << "33Key|A|><" << true << false;
        QTest::newRow("another type's key") << "1033Key|><" << false << false;
    }
    void theVoucherTypesKeyGuardsTheWindow()
    {
        QFETCH(QString, rights);
        QFETCH(bool, opens);
        QFETCH(bool, dateOpen);
        test::logInAsClerk(rights);

        frmExamTemplate *window = open();

        QCOMPARE(window != nullptr, opens);
        QCOMPARE(messages().takeTexts().size(), opens ? 0 : 1);
        if (window)
            QCOMPARE(window->dtpVchDate->isEnabled(), dateOpen);
    }
};

TAVRIN_REGISTER_TEST(FrmExamTemplateTest)
#include "tst_frmexamtemplate.moc"
