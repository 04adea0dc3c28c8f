#include "Controls.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "students/StudentWindows.h"
#include "students/frmDocuments.h"
#include "students/frmSemester.h"
#include "students/frmStudentCategory.h"

#include "platform/db/Connection.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

using namespace tavrin;
using namespace tavrin::students;

namespace {

using Window = shell::RecordWindow;

// A field the save refuses to pass empty, in the order the save checks them: the message
// that refuses it, how a user leaves it empty and how he fills it (the name, for the name).
struct Required
{
    QString message;
    std::function<QWidget *(Window &)> field;
    std::function<void(Window &)> blank;
    std::function<void(Window &, const QString &name)> fill;
};

// What the three master windows have in common, each reached through its own typed members.
struct Master
{
    const char *windowName;
    // What a user's group must hold to open the window and save in it.
    QString rightsKey;
    QString table;
    QString idColumn;
    QString nameColumn;
    // A stored row of that id and name, as another window would have left it.
    QString insert;
    std::function<QLineEdit *(Window &)> nameBox;
    // The free-text boxes beside the name.
    std::function<QList<QLineEdit *>(Window &)> otherBoxes;
    QList<Required> required;
    // Shown for a name another record of the kind has; empty where names may repeat.
    QString duplicateText;
};

void type(QLineEdit *box, const QString &text)
{
    box->clear();
    QTest::keyClicks(box, text);
}

// The user clicks into the box and deletes its text.
void emptyCombo(QComboBox *combo)
{
    combo->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(combo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(combo, Qt::Key_Backspace);
}

// The user clicks into the box and types the start of a university's name.
void chooseUniversity(QComboBox *combo, const char *start)
{
    combo->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(combo, start);
}

// The name box: blanks only count as empty.
Required nameRequired(const QString &message, std::function<QLineEdit *(Window &)> box)
{
    return {message, [box](Window &window) -> QWidget * { return box(window); },
            [box](Window &window) { type(box(window), QStringLiteral("   ")); },
            [box](Window &window, const QString &name) { type(box(window), name); }};
}

frmSemester &semester(Window &window)
{
    return static_cast<frmSemester &>(window);
}
frmDocuments &documents(Window &window)
{
    return static_cast<frmDocuments &>(window);
}
frmStudentCategory &category(Window &window)
{
    return static_cast<frmStudentCategory &>(window);
}

const QString SemesterDuplicate = QStringLiteral("Semester already exists. Please enter a new name");
const QString CategoryDuplicate = QStringLiteral("Category already exists. Please enter a new name");
const QString UniversityNotInList = QStringLiteral("Please select a university.");

Master masterNamed(const QString &name)
{
    if (name == QLatin1String("semester")) {
        auto box = [](Window &window) { return semester(window).txtSemester; };
        return {shell::WindowSemester,
                QStringLiteral("Semester"),
                QStringLiteral("tblSemester"),
                QStringLiteral("SemesterID"),
                QStringLiteral("Semester"),
                QStringLiteral("INSERT INTO tblSemester (SemesterID, Semester, Remarks) VALUES (?, ?, 'first half')"),
                box,
                [](Window &window) { return QList<QLineEdit *>{semester(window).txtRemarks}; },
                {nameRequired(QStringLiteral("Please enter a Semester Name"), box)},
                SemesterDuplicate};
    }
    if (name == QLatin1String("document type")) {
        auto box = [](Window &window) { return documents(window).txtDocument; };
        const Required university{
            QStringLiteral("Please select University."),
            [](Window &window) -> QWidget * { return documents(window).cboUniversity; },
            [](Window &window) { emptyCombo(documents(window).cboUniversity); },
            [](Window &window, const QString &) { chooseUniversity(documents(window).cboUniversity, "Sta"); }};
        return {shell::WindowDocuments,
                QStringLiteral("Document"),
                QStringLiteral("tblDocument"),
                QStringLiteral("DocumentID"),
                QStringLiteral("Document"),
                QStringLiteral("INSERT INTO tblDocument (DocumentID, Document, UniversityID) VALUES (?, ?, 21)"),
                box,
                [](Window &window) { return QList<QLineEdit *>{documents(window).txtRemarks}; },
                {nameRequired(QStringLiteral("Please enter a Document Name"), box), university},
                {}};
    }
    auto box = [](Window &window) { return category(window).txtCategory; };
    return {shell::WindowStudentCategory,
            QStringLiteral("Student Category"),
            QStringLiteral("tblStudentCategory"),
            QStringLiteral("CategoryID"),
            QStringLiteral("Category"),
            QStringLiteral("INSERT INTO tblStudentCategory (CategoryID, Category, Description) VALUES (?, ?, 'fees')"),
            box,
            [](Window &window) { return QList<QLineEdit *>{category(window).txtDescription}; },
            {nameRequired(QStringLiteral("Please enter a Category."), box)},
            CategoryDuplicate};
}

const QStringList Masters{QStringLiteral("semester"), QStringLiteral("document type"),
                          QStringLiteral("student category")};

} // namespace

// The semester, document type and student category windows, driven as the office uses them:
// the checks before a save, what a save writes, where the window goes after it, and the
// caller's box that takes a new entry.
class StudentMasterWindowsTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void blankFieldsRefusedInOrder_data() { eachMaster(); }
    void blankFieldsRefusedInOrder()
    {
        QFETCH(QString, master);
        const Master kind = masterNamed(master);
        Fixture fixture;
        const auto window = open(kind, 0, false);
        for (const Required &field : kind.required)
            field.blank(*window);

        QStringList told;
        for (const Required &field : kind.required) {
            // The user is further down the window when he saves.
            kind.otherBoxes(*window).last()->setFocus();
            tavrin::test::pressF5(*window);
            told << field.message;
            QCOMPARE(fixture.shell.messages.texts(), told);
            QCOMPARE(window->focusWidget(), field.field(*window));
            QCOMPARE(test::rowCount(fixture.company(), kind.table), 0);
            field.fill(*window, QStringLiteral("Term 1"));
        }
        tavrin::test::pressF5(*window);
        QCOMPARE(fixture.shell.messages.texts(), told);
        QCOMPARE(test::rowCount(fixture.company(), kind.table), 1);
    }

    // The first entry of an empty table takes id 1. The name, apostrophe and all, is stored,
    // shown again and handed to the caller's box exactly as typed; the box gets the id and
    // the entry chosen, and the window closes.
    void nameStoredShownAndHandedBackAsTyped_data() { eachMaster(); }
    void nameStoredShownAndHandedBackAsTyped()
    {
        QFETCH(QString, master);
        const Master kind = masterNamed(master);
        Fixture fixture;
        QComboBox caller;
        caller.addItem(QStringLiteral("Existing"), 7);
        const QString name = QStringLiteral("St. Mary's");

        const auto window = open(kind, 0, false);
        window->setHandBack(&caller);
        for (const Required &field : kind.required)
            field.fill(*window, name);
        tavrin::test::pressF5(*window);

        QVERIFY(fixture.shell.messages.texts().isEmpty());
        QCOMPARE(
            fixture.company()
                .scalar(
                    QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1").arg(kind.nameColumn, kind.table, kind.idColumn))
                .toString(),
            name);
        QCOMPARE(caller.count(), 2);
        QCOMPARE(caller.currentText(), name);
        QCOMPARE(caller.currentData().toLongLong(), 1);
        QVERIFY(!window->isVisible());

        const auto again = open(kind, 1, true);
        QCOMPARE(kind.nameBox(*again)->text(), name);
    }

    // A new entry leaves the window open and empty for the next one, the name box to type in;
    // an edit, also of a row another workstation deleted meanwhile, closes it, and the row is
    // written under its id.
    void whereTheWindowGoesAfterASave_data()
    {
        QTest::addColumn<QString>("master");
        QTest::addColumn<QString>("entry");
        for (const QString &master : Masters)
            for (const char *entry : {"new", "edit", "edit deleted meanwhile"})
                QTest::addRow("%s, %s", qPrintable(master), entry) << master << QString::fromLatin1(entry);
    }
    void whereTheWindowGoesAfterASave()
    {
        QFETCH(QString, master);
        QFETCH(QString, entry);
        const Master kind = masterNamed(master);
        Fixture fixture;
        db::Connection &company = fixture.company();
        company.execute(kind.insert, {3, QStringLiteral("Old name")});
        const bool editing = entry != QLatin1String("new");

        const auto window = open(kind, editing ? 3 : 0, editing);
        if (editing)
            QCOMPARE(kind.nameBox(*window)->text(), QStringLiteral("Old name"));
        if (entry == QLatin1String("edit deleted meanwhile"))
            company.execute(QStringLiteral("DELETE FROM %1").arg(kind.table));
        for (const Required &field : kind.required)
            field.fill(*window, QStringLiteral("New name"));
        for (QLineEdit *box : kind.otherBoxes(*window))
            type(box, QStringLiteral("some remarks"));
        tavrin::test::pressF5(*window);

        QVERIFY(fixture.shell.messages.texts().isEmpty());
        const qint64 id = editing ? 3 : 4;
        QCOMPARE(
            company
                .scalar(
                    QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(kind.nameColumn, kind.table, kind.idColumn),
                    {id})
                .toString(),
            QStringLiteral("New name"));
        QCOMPARE(test::rowCount(company, kind.table), editing ? 1 : 2);
        QCOMPARE(window->isVisible(), !editing);
        if (!editing) {
            QVERIFY(window->IsNewEntry());
            QCOMPARE(kind.nameBox(*window)->text(), QString());
            for (QLineEdit *box : kind.otherBoxes(*window))
                QCOMPARE(box->text(), QString());
            QCOMPARE(window->focusWidget(), kind.nameBox(*window));
        }
    }

    // A name another semester or category has (the column ignores case) is refused with the
    // window's own words: nothing is written, and the window keeps what was typed, the name box
    // to be corrected.
    void nameOfAnotherEntryRefused_data()
    {
        QTest::addColumn<QString>("master");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("typed");
        for (const char *master : {"semester", "student category"}) {
            QTest::addRow("%s, new", master) << QString::fromLatin1(master) << false << QStringLiteral("St. Mary's");
            QTest::addRow("%s, new in other case", master)
                << QString::fromLatin1(master) << false << QStringLiteral("ST. MARY'S");
            QTest::addRow("%s, renamed", master) << QString::fromLatin1(master) << true << QStringLiteral("St. Mary's");
        }
    }
    void nameOfAnotherEntryRefused()
    {
        QFETCH(QString, master);
        QFETCH(bool, editing);
        QFETCH(QString, typed);
        const Master kind = masterNamed(master);
        Fixture fixture;
        db::Connection &company = fixture.company();
        company.execute(kind.insert, {1, QStringLiteral("St. Mary's")});
        company.execute(kind.insert, {2, QStringLiteral("Other")});

        const auto window = open(kind, editing ? 2 : 0, editing);
        type(kind.nameBox(*window), typed);
        kind.otherBoxes(*window).first()->setFocus();
        tavrin::test::pressF5(*window);

        QCOMPARE(fixture.shell.messages.texts(), QStringList{kind.duplicateText});
        QCOMPARE(test::rowCount(company, kind.table), 2);
        QCOMPARE(
            company
                .scalar(
                    QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 2").arg(kind.nameColumn, kind.table, kind.idColumn))
                .toString(),
            QStringLiteral("Other"));
        QVERIFY(window->isVisible());
        QCOMPARE(kind.nameBox(*window)->text(), typed);
        QCOMPARE(window->focusWidget(), kind.nameBox(*window));
    }

    // Leaving the university box, by Tab, Enter or a click elsewhere, with a text that is no
    // university of the list is refused and the user stays in the box; a university the
    // typing completed to is taken, and the user goes on.
    void universityCheckedOnLeavingItsBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("leaveBy");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("shown");
        QTest::newRow("not listed, Tab") << QStringLiteral("Nowhere") << int(Qt::Key_Tab) << true
                                         << QStringLiteral("Nowhere");
        QTest::newRow("not listed, Enter")
            << QStringLiteral("Nowhere") << int(Qt::Key_Return) << true << QStringLiteral("Nowhere");
        QTest::newRow("not listed, click") << QStringLiteral("Nowhere") << 0 << true << QStringLiteral("Nowhere");
        QTest::newRow("emptied, Tab") << QString() << int(Qt::Key_Tab) << true << QString();
        QTest::newRow("completed, Tab") << QStringLiteral("sta") << int(Qt::Key_Tab) << false
                                        << QStringLiteral("State Board");
    }
    void universityCheckedOnLeavingItsBox()
    {
        QFETCH(QString, typed);
        QFETCH(int, leaveBy);
        QFETCH(bool, refused);
        QFETCH(QString, shown);
        Fixture fixture;
        const auto window = open(masterNamed(QStringLiteral("document type")), 0, false);
        frmDocuments &form = documents(*window);
        QComboBox *box = form.cboUniversity;

        emptyCombo(box);
        QTest::keyClicks(box, typed);
        if (leaveBy != 0)
            QTest::keyClick(box, Qt::Key(leaveBy));
        else
            form.txtRemarks->setFocus(Qt::MouseFocusReason);

        QCOMPARE(fixture.shell.messages.texts(), refused ? QStringList{UniversityNotInList} : QStringList{});
        QCOMPARE(box->currentText(), shown);
        if (refused) {
            QCOMPARE(window->focusWidget(), box);
        } else {
            QCOMPARE(box->currentData().toLongLong(), 21);
            QCOMPARE(window->focusWidget(), form.txtRemarks);
        }
    }

    // A new type proposes the first university; an edit shows its own, and the one chosen is
    // stored. The remarks are never stored nor shown again.
    void documentTypeKeepsItsUniversity()
    {
        Fixture fixture;
        db::Connection &company = fixture.company();
        const Master kind = masterNamed(QStringLiteral("document type"));
        const auto window = open(kind, 0, false);
        frmDocuments &form = documents(*window);
        QCOMPARE(form.cboUniversity->currentText(), QStringLiteral("<DEFAULT>"));
        type(form.txtDocument, QStringLiteral("Mark Sheet"));
        chooseUniversity(form.cboUniversity, "Sta");
        type(form.txtRemarks, QStringLiteral("kept nowhere"));
        tavrin::test::pressF5(*window);
        QCOMPARE(
            company.scalar(QStringLiteral("SELECT UniversityID FROM tblDocument WHERE DocumentID = 1")).toLongLong(),
            21);
        QCOMPARE(form.cboUniversity->currentText(), QStringLiteral("<DEFAULT>"));

        const auto edit = open(kind, 1, true);
        frmDocuments &edited = documents(*edit);
        QCOMPARE(edited.cboUniversity->currentText(), QStringLiteral("State Board"));
        QCOMPARE(edited.txtRemarks->text(), QString());
        chooseUniversity(edited.cboUniversity, "<");
        tavrin::test::pressF5(*edit);
        QVERIFY(fixture.shell.messages.texts().isEmpty());
        QCOMPARE(
            company.scalar(QStringLiteral("SELECT UniversityID FROM tblDocument WHERE DocumentID = 1")).toLongLong(),
            1);
        QVERIFY(!edit->isVisible());

        // A type whose university is gone proposes none in its place: one must be chosen.
        company.execute(QStringLiteral("INSERT INTO tblDocument (DocumentID, Document, UniversityID) "
                                       "VALUES (2, 'Migration', 99)"));
        const auto orphan = open(kind, 2, true);
        QCOMPARE(documents(*orphan).cboUniversity->currentText(), QString());
        tavrin::test::pressF5(*orphan);
        QCOMPARE(fixture.shell.messages.texts(), QStringList{QStringLiteral("Please select University.")});
        QCOMPARE(
            company.scalar(QStringLiteral("SELECT UniversityID FROM tblDocument WHERE DocumentID = 2")).toLongLong(),
            99);
    }

    // A clerk whose group holds the window's key may open it, but not save a new entry when
    // the group withholds that.
    void newEntryNeedsTheRightToCreate_data() { eachMaster(); }
    void newEntryNeedsTheRightToCreate()
    {
        QFETCH(QString, master);
        const Master kind = masterNamed(master);
        Fixture fixture;
        test::logInAsClerk(kind.rightsKey + QStringLiteral("|N|><"));
        const auto window = open(kind, 0, false);
        QVERIFY(window);
        for (const Required &field : kind.required)
            field.fill(*window, QStringLiteral("Term 1"));
        tavrin::test::pressF5(*window);

        QCOMPARE(fixture.shell.messages.texts(),
                 QStringList{QStringLiteral("User Permission denied for Creating New.")});
        QCOMPARE(test::rowCount(fixture.company(), kind.table), 0);
        QVERIFY(window->isVisible());
    }

private:
    // A fresh company with the administrator logged in, the windows registered, and a second
    // university beside the model's default one.
    struct Fixture
    {
        Fixture()
        {
            test::logInAsAdmin();
            registerWindows();
            shell.company().execute(QStringLiteral("INSERT INTO tblUniversity (UniversityID, UniversityName, Active) "
                                                   "VALUES (21, 'State Board', 1)"));
        }
        db::Connection &company() { return shell.company(); }
        test::ShellFixture shell;
    };

    static void eachMaster()
    {
        QTest::addColumn<QString>("master");
        for (const QString &master : Masters)
            QTest::newRow(qPrintable(master)) << master;
    }

    // The window as the dispatcher or the edit window makes it, loaded, shown and active.
    static std::unique_ptr<Window> open(const Master &kind, qint64 refID, bool editMode)
    {
        std::unique_ptr<Window> window(shell::recordWindowFactory(QString::fromLatin1(kind.windowName))());
        if (!window->LoadWindow(refID, editMode))
            return nullptr;
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            return nullptr;
        return window;
    }
};

TAVRIN_REGISTER_TEST(StudentMasterWindowsTest)
#include "tst_studentmasterwindows.moc"
