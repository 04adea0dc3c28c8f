#include "Audit.h"
#include "Controls.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "academics/staff/StaffCategories.h"
#include "academics/staff/frmEmployeeCategory.h"
#include "students/ClassSemesterQueries.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tavrin;
using academics::frmEmployeeCategory;
using test::AuditRow;

namespace {

const QString Table = QStringLiteral("tblPayCategories");
const QString Required = QStringLiteral("Required fields are not filled properly,Can't save");

// Teachers (2) teach and Office (3) does not; RAVI (3) works in the office.
constexpr qint64 Teachers = 2;
constexpr qint64 Office = 3;
constexpr qint64 Ravi = 3;

void addCategory(db::Connection &company, qint64 id, const QString &name, const QVariant &remarks, bool teaching)
{
    db::insertRow(company, Table,
                  {{QStringLiteral("CategoryID"), id},
                   {QStringLiteral("Category"), name},
                   {QStringLiteral("Remarks"), remarks},
                   {QStringLiteral("blnTeachingStaff"), teaching ? 1 : 0}});
}

// "id|name|remarks|teaching" of a stored category; empty when there is none.
QString stored(db::Connection &company, qint64 id)
{
    const std::optional<academics::StaffCategories::CategoryRecord> category = academics::StaffCategories::ReadCategory(
        company, id);
    if (!category)
        return {};
    return QStringList{QString::number(category->id), category->name, category->remarks,
                       category->teachingStaff ? QStringLiteral("1") : QStringLiteral("0")}
        .join(u'|');
}

QStringList classTeachers(db::Connection &company)
{
    QStringList names;
    for (const shell::PickEntry &entry : students::ClassSemesterQueries::TeachingStaff(company))
        names << entry.text;
    return names;
}

// The user moves to the box and presses Space.
void toggle(QCheckBox *box)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
}

QString auditLine(const AuditRow &row)
{
    return QStringList{row.kind, row.action, row.oldData, row.newData}.join(u'|');
}

} // namespace

class FrmEmployeeCategoryTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;

protected:
    void setUp() override
    {
        fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        db::Connection &company = fixture->company();
        addCategory(company, Teachers, QStringLiteral("Teachers"), QStringLiteral("class staff"), true);
        addCategory(company, Office, QStringLiteral("Office"), QVariant(), false);
        db::insertRow(company, QStringLiteral("tblEmployee"),
                      {{QStringLiteral("EmpID"), Ravi},
                       {QStringLiteral("EmpCode"), QStringLiteral("O1")},
                       {QStringLiteral("Name"), QStringLiteral("RAVI")},
                       {QStringLiteral("FirstName"), QStringLiteral("RAVI")},
                       {QStringLiteral("categoryid"), Office}});
        company.execute(QStringLiteral("DELETE FROM tbluserlog"));
    }
    void tearDown() override { fixture.reset(); }
    db::Connection &company() { return fixture->company(); }

private Q_SLOTS:
    // A new category is stored as typed with its audit row; the window stays for the next
    // one: the next id proposed, the boxes empty, the teaching box as it was, the focus on the
    // name and the new name in the list.
    void newCategory_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("remarks");
        QTest::addColumn<bool>("teaching");

        QTest::newRow("a teaching category") << "Lab Assistants"
                                             << "science block" << true;
        QTest::newRow("only the letter case differs from one stored") << "teachers"
                                                                      << "" << false;
        QTest::newRow("quotes in the name and the remark") << "Head's Office"
                                                           << "Mr O'Neil's 'own'" << false;
    }
    void newCategory()
    {
        QFETCH(QString, name);
        QFETCH(QString, remarks);
        QFETCH(bool, teaching);
        const auto window = test::openRecordWindow<frmEmployeeCategory>();
        QVERIFY(window);
        QCOMPARE(window->lblCategoryID->text(), QStringLiteral("4"));
        QTest::keyClicks(window->txtCategory, name);
        QTest::keyClicks(window->txtRemarks, remarks);
        if (teaching)
            toggle(window->chkTeachingStaff);
        QTest::keyClick(window.get(), Qt::Key_F5);

        QCOMPARE(fixture->messages.takeTexts(), QStringList());
        const QString flag = teaching ? QStringLiteral("1") : QStringLiteral("0");
        QCOMPARE(stored(company(), 4), QStringList({"4", name, remarks, flag}).join(u'|'));
        const QString data = QStringLiteral("Category : ") + name + QStringLiteral(" ; Remarks : ") + remarks
            + QStringLiteral(" ; Teaching Staff : ") + (teaching ? QStringLiteral("yes") : QStringLiteral("no"));
        const QList<AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        QCOMPARE(auditLine(audit.at(0)),
                 QStringList({"New", "New Category " + name + " Created", "", data}).join(u'|'));

        QVERIFY(window->isVisible());
        QCOMPARE(window->lblCategoryID->text(), QStringLiteral("5"));
        QCOMPARE(window->txtCategory->text(), QString());
        QCOMPARE(window->txtRemarks->text(), QString());
        QCOMPARE(window->chkTeachingStaff->isChecked(), teaching);
        QCOMPARE(QApplication::focusWidget(), window->txtCategory);
        QVERIFY(tavrin::test::entries(*window->cboFind).contains(name));

        // Opened for an edit, the boxes give back what was typed.
        const auto reopened = test::openRecordWindow<frmEmployeeCategory>(4);
        QVERIFY(reopened);
        QCOMPARE(reopened->txtCategory->text(), name);
        QCOMPARE(reopened->txtRemarks->text(), remarks);
        QCOMPARE(reopened->chkTeachingStaff->isChecked(), teaching);
    }

    // A refused save says why, sends the focus to the name and leaves the table, the log and
    // what was typed as they were.
    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");

        QTest::newRow("no name") << "" << Required;
        QTest::newRow("a stored name, blanks around it")
            << "  Teachers "
            << "A Category with the same name Teachers already exists,Choose another one to continue.";
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        const auto window = test::openRecordWindow<frmEmployeeCategory>();
        QVERIFY(window);
        window->txtCategory->setText(name);
        window->txtRemarks->setText(QStringLiteral("kept"));
        window->cmdSave->setFocus();
        QTest::keyClick(window.get(), Qt::Key_F5);

        const QList<test::ShownMessage> shown = fixture->messages.shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).text, message);
        QCOMPARE(shown.at(0).icon(), int(ui::MsgInformation));
        fixture->messages.clear();
        QCOMPARE(QApplication::focusWidget(), window->txtCategory);
        QCOMPARE(test::rowCount(company(), Table), qint64(3));
        QCOMPARE(test::auditRowCount(company()), qint64(0));
        QCOMPARE(window->txtCategory->text(), name);
        QCOMPARE(window->txtRemarks->text(), QStringLiteral("kept"));
        QVERIFY(window->cmdSave->isEnabled());
    }

    // A failure of the row or of its audit row writes neither; the window keeps what was
    // typed, and saves it once the database takes it.
    void failedSaveWritesNothing_data()
    {
        QTest::addColumn<QString>("failingTable");
        QTest::addColumn<QString>("condition");

        QTest::newRow("the category's insert") << Table << "NEW.Category = 'Drivers'";
        QTest::newRow("the audit row's insert") << "tbluserlog"
                                                << "NEW.TypeofAction = 'New'";
    }
    void failedSaveWritesNothing()
    {
        QFETCH(QString, failingTable);
        QFETCH(QString, condition);
        const auto window = test::openRecordWindow<frmEmployeeCategory>();
        QVERIFY(window);
        QTest::keyClicks(window->txtCategory, QStringLiteral("Drivers"));
        QTest::keyClicks(window->txtRemarks, QStringLiteral("bus staff"));
        {
            const auto failure = test::InjectedFailure::whenRow(company(), failingTable, condition);
            QTest::keyClick(window.get(), Qt::Key_F5);
        }
        const QList<test::ShownMessage> shown = fixture->messages.shown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.at(0).text.contains(QStringLiteral("injected failure")), qPrintable(shown.at(0).text));
        fixture->messages.clear();
        QCOMPARE(stored(company(), 4), QString());
        QCOMPARE(test::auditRowCount(company()), qint64(0));
        QVERIFY(window->isVisible());
        QCOMPARE(window->txtCategory->text(), QStringLiteral("Drivers"));
        QCOMPARE(window->txtRemarks->text(), QStringLiteral("bus staff"));
        QVERIFY(window->cmdSave->isEnabled());

        QTest::keyClick(window.get(), Qt::Key_F5);
        QCOMPARE(fixture->messages.takeTexts(), QStringList());
        QCOMPARE(stored(company(), 4), QStringLiteral("4|Drivers|bus staff|0"));
        QCOMPARE(test::auditRowCount(company()), qint64(1));
    }

    // Were a unique key laid on the names, the database's refusal is told by its kind, with
    // the focus back on the name.
    void uniqueKeyRefusal()
    {
        company().execute(QStringLiteral("CREATE UNIQUE INDEX UX_PayCategoryCaseless ON tblPayCategories "
                                         "(LOWER(Category))"));
        const auto window = test::openRecordWindow<frmEmployeeCategory>();
        QVERIFY(window);
        window->txtCategory->setText(QStringLiteral("OFFICE"));
        window->cmdSave->setFocus();
        QTest::keyClick(window.get(), Qt::Key_F5);

        const QList<test::ShownMessage> shown = fixture->messages.shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).text,
                 QStringLiteral("A Category with same already exixts, Choose another one to continue"));
        QCOMPARE(shown.at(0).icon(), int(ui::MsgInformation));
        fixture->messages.clear();
        QCOMPARE(QApplication::focusWidget(), window->txtCategory);
        QCOMPARE(test::rowCount(company(), Table), qint64(3));
        QCOMPARE(test::auditRowCount(company()), qint64(0));
    }

    // An edit stores the name and remark trimmed, looks at no other category's name, logs the
    // text as loaded beside the boxes' and closes the window.
    void editClosesAfterTheSave()
    {
        const auto window = test::openRecordWindow<frmEmployeeCategory>(Teachers);
        QVERIFY(window);
        QCOMPARE(window->txtCategory->text(), QStringLiteral("Teachers"));
        QCOMPARE(window->txtRemarks->text(), QStringLiteral("class staff"));
        QVERIFY(window->chkTeachingStaff->isChecked());
        QCOMPARE(window->lblCategoryID->text(), QStringLiteral("2"));
        test::typeOver(window->txtCategory, QStringLiteral(" Office "));
        test::typeOver(window->txtRemarks, QStringLiteral(" all staff "));
        toggle(window->chkTeachingStaff);
        QTest::mouseClick(window->cmdSave, Qt::LeftButton);

        QCOMPARE(fixture->messages.takeTexts(), QStringList());
        QCOMPARE(stored(company(), Teachers), QStringLiteral("2|Office|all staff|0"));
        const QList<AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        QCOMPARE(auditLine(audit.at(0)),
                 QStringLiteral("Update|Category  Office  Updated|"
                                "Category : Teachers ; Remarks : class staff ; Teaching "
                                "Staff : yes|Category :  Office  ; Remarks :  all staff  ; "
                                "Teaching Staff : no"));
        QVERIFY(!window->isVisible());
    }

    // An edit shows the category loaded and nothing of the one shown before: a NULL remark
    // empties the box, and saving unchanged stores nothing of the other category.
    void editShowsOnlyTheCategoryLoaded()
    {
        const auto window = test::openRecordWindow<frmEmployeeCategory>(Teachers);
        QVERIFY(window);
        QVERIFY(window->LoadWindow(Office, true));
        QCOMPARE(window->txtCategory->text(), QStringLiteral("Office"));
        QCOMPARE(window->txtRemarks->text(), QString());
        QVERIFY(!window->chkTeachingStaff->isChecked());
        QCOMPARE(window->lblCategoryID->text(), QStringLiteral("3"));
        QTest::keyClick(window.get(), Qt::Key_F5);
        QCOMPARE(fixture->messages.takeTexts(), QStringList());
        QCOMPARE(stored(company(), Office), QStringLiteral("3|Office||0"));
        QCOMPARE(stored(company(), Teachers), QStringLiteral("2|Teachers|class staff|1"));
        QCOMPARE(test::auditRows(company()).at(0).oldData,
                 QStringLiteral("Category : Office ; Remarks :  ; Teaching Staff : no"));
    }

    // The teaching box decides whether the category's staff are offered as class teachers.
    void teachingStaffAreTheClassTeachers()
    {
        const QStringList before = classTeachers(company());
        QVERIFY(!before.contains(QStringLiteral("RAVI")));
        for (const bool teaching : {true, false}) {
            const auto window = test::openRecordWindow<frmEmployeeCategory>(Office);
            QVERIFY(window);
            QCOMPARE(window->chkTeachingStaff->isChecked(), !teaching);
            toggle(window->chkTeachingStaff);
            QTest::keyClick(window.get(), Qt::Key_F5);
            QCOMPARE(fixture->messages.takeTexts(), QStringList());
            QCOMPARE(classTeachers(company()).contains(QStringLiteral("RAVI")), teaching);
        }
        QCOMPARE(classTeachers(company()), before);
    }

    // From the keyboard: the names shown under the name box while it has the focus, following
    // what is typed; Enter and Shift+Enter through the boxes and buttons; F3 a new entry that
    // keeps the teaching box; Esc closes.
    void keyboard()
    {
        const auto window = test::openRecordWindow<frmEmployeeCategory>();
        QVERIFY(window);
        QCOMPARE(tavrin::test::entries(*window->cboFind), QStringList({"GENERAL", "Office", "Teachers"}));
        QCOMPARE(QApplication::focusWidget(), window->txtCategory);
        QVERIFY(window->cboFind->isVisible());
        QTest::keyClicks(window->txtCategory, QStringLiteral("Te"));
        QCOMPARE(window->cboFind->currentText(), QStringLiteral("Teachers"));
        QTest::keyClicks(window->txtCategory, QStringLiteral("x"));
        QCOMPARE(window->cboFind->currentText(), QStringLiteral("Tex"));

        const QList<QWidget *> path{window->txtCategory, window->txtRemarks, window->chkTeachingStaff, window->cmdSave,
                                    window->cmdClose};
        for (int i = 1; i < path.size(); ++i) {
            QTest::keyClick(path.at(i - 1), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), path.at(i));
        }
        QVERIFY(!window->cboFind->isVisible());
        QCOMPARE(test::rowCount(company(), Table), qint64(3));
        for (int i = path.size() - 1; i > 0; --i) {
            QTest::keyClick(path.at(i), Qt::Key_Return, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), path.at(i - 1));
        }
        QVERIFY(window->isVisible());

        toggle(window->chkTeachingStaff);
        window->txtRemarks->setText(QStringLiteral("left over"));
        QTest::keyClick(window.get(), Qt::Key_F3);
        QCOMPARE(window->txtCategory->text(), QString());
        QCOMPARE(window->txtRemarks->text(), QString());
        QVERIFY(window->chkTeachingStaff->isChecked());
        QCOMPARE(window->lblCategoryID->text(), QStringLiteral("4"));
        QCOMPARE(QApplication::focusWidget(), window->txtCategory);

        QTest::keyClick(window.get(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QCOMPARE(test::rowCount(company(), Table), qint64(3));
    }
};

TAVRIN_REGISTER_TEST(FrmEmployeeCategoryTest)

#include "tst_frmemployeecategory.moc"
