/*
 * Drives four record windows by simulated typing and key presses, then checks the messages shown,
 * the rows stored in the company database and the state the window is left in. A table of masters
 * describes each window's controls, columns, messages and sample values, so that the shared tests
 * run once per master and read their expectations from it. The helpers turn such a description
 * into typing, focus checks and SQL. The usual order is fixture, login, planted rows, window
 * opened, fields filled, F5, checks. Rules that belong to the subject or university window alone
 * have tests of their own, which reach the window's members directly.
 */
#include "Controls.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "students/StudentWindows.h"
#include "students/frmSubject.h"
#include "students/frmUniversity.h"

#include "platform/db/Connection.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::students;

namespace {

// A field of a master window: its control, the column it is stored in, the message when it
// is left blank (none where it may be), and a valid text to type.
struct Field
{
    // The object name by which control() finds the widget, so it has to match the name set in the
    // window exactly.
    const char *control;
    const char *column;
    // An empty text marks the field as optional: the blank-field test then presses no F5 for it
    // and leaves its spaces in place for the final save.
    QString blankMessage;
    // Has to survive the way to the database and back as the same text, since tests compare the
    // stored column with it. The apostrophes in many of the values show that quotes pass through
    // unchanged.
    QString value;
};

// What the shared tests need to know about one window. A new master gets its runs of them by an
// entry in masters(), provided its window is registered under className.
struct Master
{
    // Serves twice: as the key the window factory is looked up by and as the name of the test row.
    const char *className;
    const char *table;
    const char *idColumn;
    // The id expected in an emptied table. It is 21 for universities and 1 for the others; the
    // default university sits at id 1, below that start.
    qint64 firstId;
    // In the order the window checks them; the first is the name.
    QList<Field> fields;
    // The control whose text a caller's combo box gets for the saved entry.
    const char *handedBack;
};

// The order of fields matters beyond the checks: fields.first() is the column that idOf() searches
// and insertNamed() fills, and the one field for which fillValid() takes the caller's text.
const QList<Master> &masters()
{
    // Built once and kept for the whole run, so the references handed out by masterNamed() stay
    // valid, and so do the addresses by which tests recognise the name field.
    static const QList<Master> all{
        {shell::WindowCourseCategory,
         "tblCourseCategory",
         "CourseCategoryID",
         1,
         {{"txtCourseCategory", "CourseCategoryName", QStringLiteral("Please enter a CourseCategory Name"),
           QStringLiteral("Science")},
          {"txtRemarks", "Remarks", {}, QStringLiteral("Girls' wing")}},
         "txtCourseCategory"},
        {shell::WindowDepartment,
         "tblDepartment",
         "DepartmentID",
         1,
         {{"txtDeptName", "DepartmentName", QStringLiteral("Please enter a Department Name"),
           QStringLiteral("Physics")},
          {"txtHOD", "HeadOfDept", {}, QStringLiteral("Dr. D'Souza")},
          {"txtLocation", "Location", {}, QStringLiteral("Block 'B'")}},
         "txtDeptName"},
        {shell::WindowSubject,
         "tblSubject",
         "SubjectID",
         1,
         {{"txtSubjectName", "SubjectName", QStringLiteral("Please enter a Subject Name"), QStringLiteral("Botany")},
          {"txtSubjectCode", "SubjectCode", QStringLiteral("Please enter a Subject Code"), QStringLiteral("BOT'1")},
          {"cboPriority", "SubjectPriority", {}, QStringLiteral("2")}},
         "txtSubjectCode"},
        {shell::WindowUniversity,
         "tblUniversity",
         "UniversityID",
         21,
         {{"txtUniversity", "UniversityName", QStringLiteral("Please enter University."),
           QStringLiteral("State Board")},
          {"cboLocation", "Location", QStringLiteral("Please enter Location."), QStringLiteral("O'Hare Road")},
          {"txtRemarks", "Remarks", {}, QStringLiteral("Boards' own")}},
         "txtUniversity"},
    };
    return all;
}

// Turns the class name fetched from a test row back into its description. The rows carry only the
// name, so Master needs no registration as a Qt metatype.
const Master &masterNamed(const QString &className)
{
    for (const Master &master : masters()) {
        if (className == QLatin1String(master.className))
            return master;
    }
    // qFatal ends the program, which is why no return follows. A misspelt name stops the run here
    // instead of testing the wrong window.
    qFatal("no master %s", qPrintable(className));
}

// Supplies the rows of a data-driven test, one per master, so a failure is reported under the
// class name of the window concerned.
void addMasterRows()
{
    QTest::addColumn<QString>("master");
    for (const Master &master : masters())
        QTest::newRow(master.className) << QString::fromLatin1(master.className);
}

QString nameColumn(const Master &master)
{
    return QString::fromLatin1(master.fields.first().column);
}

// Searches the whole tree below the window, and gives null when no child has that name. Most
// callers use the result unchecked, so a renamed control shows up as a crash or a failed check in
// type().
QWidget *control(QWidget &window, const char *name)
{
    return window.findChild<QWidget *>(QString::fromLatin1(name));
}

// Replaces the content of a line edit or an editable combo box by key events, so that input limits
// and edit signals apply as they do for a user. The keys go straight to the widget and do not move
// the focus, so a test that depends on entering a box must set the focus itself.
void type(QWidget *control, const QString &text)
{
    QLineEdit *box = qobject_cast<QLineEdit *>(control);
    if (auto *combo = qobject_cast<QComboBox *>(control))
        box = combo->lineEdit();
    // A combo box that is not editable has no line edit and fails here. The macro returns from
    // this helper only; the calling test runs on, already marked as failed.
    QVERIFY(box);
    box->clear();
    QTest::keyClicks(box, text);
}

// The combo box is tried first; any other control must be a line edit, because the second cast is
// used without a check.
QString textOf(QWidget *control)
{
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentText();
    return qobject_cast<QLineEdit *>(control)->text();
}

// The focus is in the field (or in the edit box of a combo box).
bool focusIn(QWidget &window, QWidget *field)
{
    // Asks the window for its own focus child, which it remembers even while another window is
    // active. For an editable combo box that child may be the inner line edit, hence the test for
    // an ancestor.
    QWidget *focused = window.focusWidget();
    return focused && (focused == field || field->isAncestorOf(focused));
}

// Every field with its valid text, the name with the one given.
void fillValid(shell::RecordWindow &window, const Master &master, const QString &name)
{
    // The name is recognised by address, so the loop must run by reference. With a copied Field
    // the comparison would never hold, and each entry would be saved under its sample name instead
    // of the one given.
    for (const Field &field : master.fields)
        type(control(window, field.control), &field == &master.fields.first() ? name : field.value);
}

// Opens a master as a new entry for id 0 and as an edit for any other id. Null means that the
// window refused to load or never became active, so callers check the result before using it.
std::unique_ptr<shell::RecordWindow> open(const Master &master, qint64 id = 0)
{
    // The first call looks up the factory by class name, the second makes the window, which the
    // pointer then owns.
    std::unique_ptr<shell::RecordWindow> window(shell::recordWindowFactory(QString::fromLatin1(master.className))());
    if (!window->LoadWindow(id, id != 0))
        return nullptr;
    window->show();
    window->activateWindow();
    // Qt delivers focus events to the active window only. Without this wait, checks that depend on
    // entering a box could run too early and fail at random.
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

// Finds an entry by name in the table itself, so the id does not rest on what the window claims. A
// null answer converts to 0, which is below every firstId. The name is bound as a parameter and
// may hold an apostrophe.
qint64 idOf(db::Connection &company, const Master &master, const QString &name)
{
    return company
        .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                    .arg(QString::fromLatin1(master.idColumn), QString::fromLatin1(master.table), nameColumn(master)),
                {name})
        .toLongLong();
}

// Reads one column of one row as text, whatever its type, to compare with what was typed. A NULL
// reads as an empty text.
QString storedText(db::Connection &company, const Master &master, const char *column, qint64 id)
{
    return company
        .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                    .arg(QString::fromLatin1(column), QString::fromLatin1(master.table),
                         QString::fromLatin1(master.idColumn)),
                {id})
        .toString();
}

// Plants a row behind the window's back with just an id and a name; the other columns are left to
// the table's defaults.
void insertNamed(db::Connection &company, const Master &master, qint64 id, const QString &name)
{
    company.execute(
        QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
            .arg(QString::fromLatin1(master.table), QString::fromLatin1(master.idColumn), nameColumn(master)),
        {id, name});
}

const QString DefaultRefused = QStringLiteral("Default university cannot be updated.");

} // namespace

// The four academic master windows, driven as a clerk does: what they number, check, store,
// show and hand back to the window that asked for a new entry.
class FrmAcademicMastersTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    // open() finds windows through their registered factories, so registration has to come before
    // a test body opens one.
    void setUp() override { registerWindows(); }

private Q_SLOTS:
    // The first entry of an empty table takes the first id; later ones the highest plus one,
    // leaving the gap of a deleted entry alone.
    void newEntriesNumberedFromTheFirstIdAfterTheHighest_data() { addMasterRows(); }
    void newEntriesNumberedFromTheFirstIdAfterTheHighest()
    {
        QFETCH(QString, master);
        const Master &m = masterNamed(master);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        // Also removes the default university, so the 21 expected below comes from the numbering
        // rule and not from a row already there.
        company.execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(m.table));

        const auto window = open(m);
        QVERIFY(window);
        // Uses the same window for each save, so the later numbers also show that it is ready for
        // another entry without being reopened.
        const auto saveNamed = [&](const QString &name) {
            fillValid(*window, m, name);
            tavrin::test::pressF5(*window);
            return idOf(company, m, name);
        };
        QCOMPARE(saveNamed(QStringLiteral("First")), m.firstId);
        QCOMPARE(saveNamed(QStringLiteral("Second")), m.firstId + 1);
        QCOMPARE(saveNamed(QStringLiteral("Third")), m.firstId + 2);
        // The id removed lies below the highest, so filling the gap and counting on give different
        // answers. For universities 21, 22 and 23 exist, 22 goes, and the next entry must be 24.
        company.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                            .arg(QString::fromLatin1(m.table), QString::fromLatin1(m.idColumn)),
                        {m.firstId + 1});
        QCOMPARE(saveNamed(QStringLiteral("Fourth")), m.firstId + 3);

        // Ready for the next one.
        QVERIFY(window->isVisible());
        QVERIFY(window->IsNewEntry());
        QCOMPARE(textOf(control(*window, m.fields.first().control)), QString());
        QVERIFY(fixture.messages.texts().isEmpty());
    }

    // Each blank field is told in turn, with the focus put on it; spaces are blank.
    void blankFieldsToldInOrderWithTheFocusOnEach_data() { addMasterRows(); }
    void blankFieldsToldInOrderWithTheFocusOnEach()
    {
        QFETCH(QString, master);
        const Master &m = masterNamed(master);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        const QString table = QString::fromLatin1(m.table);
        // Counts are compared with this start because a new company may already hold rows, as
        // tblUniversity does with its default entry.
        const qint64 before = test::rowCount(company, table);

        const auto window = open(m);
        QVERIFY(window);
        // All fields start with two spaces, the optional ones too, so a check that only looked for
        // an empty text would let the entry through.
        for (const Field &field : m.fields)
            type(control(*window, field.control), QStringLiteral("  "));
        for (const Field &field : m.fields) {
            if (field.blankMessage.isEmpty())
                continue;
            tavrin::test::pressF5(*window);
            QCOMPARE(fixture.messages.texts(), QStringList{field.blankMessage});
            QVERIFY2(focusIn(*window, control(*window, field.control)), field.control);
            QCOMPARE(test::rowCount(company, table), before);
            fixture.messages.clear();
            // Filling just the field complained about lets the next F5 reach the next required
            // one. A subject thus takes three presses: the name is refused, then the code, then
            // the entry is saved.
            type(control(*window, field.control), field.value);
        }
        // The optional fields still hold only spaces here, and the save must accept them without a
        // message.
        tavrin::test::pressF5(*window);
        QVERIFY(fixture.messages.texts().isEmpty());
        QCOMPARE(test::rowCount(company, table), before + 1);
    }

    // A name with an apostrophe is stored as typed, shown so when the entry is opened again,
    // and lands as typed in the combo box of the window that asked for it (a subject under
    // its code), with its id, chosen; the master then closes.
    void entryStoredShownAndHandedBackAsTyped_data() { addMasterRows(); }
    void entryStoredShownAndHandedBackAsTyped()
    {
        QFETCH(QString, master);
        const Master &m = masterNamed(master);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        const QString name = QStringLiteral("St. Mary's");
        // Declared before the window that is given its address, so it is destroyed after it. The
        // item already in it shows that the new entry is added and chosen rather than replacing
        // the list.
        QComboBox caller;
        caller.addItem(QStringLiteral("Already there"), 999);
        caller.show();

        const auto window = open(m);
        QVERIFY(window);
        window->setHandBack(&caller);
        fillValid(*window, m, name);
        // Read before saving, while the window still shows the entry. For a subject this is the
        // code BOT'1, for the other masters St. Mary's.
        const QString handedBack = textOf(control(*window, m.handedBack));
        tavrin::test::pressF5(*window);

        const qint64 id = idOf(company, m, name);
        QVERIFY(id > 0);
        for (const Field &field : m.fields) {
            const QString typed = &field == &m.fields.first() ? name : field.value;
            QCOMPARE(storedText(company, m, field.column, id), typed);
        }
        QCOMPARE(caller.count(), 2);
        QCOMPARE(caller.currentText(), handedBack);
        QCOMPARE(caller.currentData().toLongLong(), id);
        QVERIFY(!window->isVisible());

        // A second window loads the entry from the database, so its texts prove what was stored
        // and not what the first window still holds.
        const auto edit = open(m, id);
        QVERIFY(edit);
        for (const Field &field : m.fields) {
            const QString typed = &field == &m.fields.first() ? name : field.value;
            QCOMPARE(textOf(control(*edit, field.control)), typed);
        }
        QVERIFY(fixture.messages.texts().isEmpty());
    }

    // An edit rewrites its row; a row another workstation deleted meanwhile is written again
    // under its old id. Either way the window closes.
    void editSavedUnderItsIdEvenWhenDeletedMeanwhile_data()
    {
        QTest::addColumn<QString>("master");
        QTest::addColumn<bool>("deleted");
        for (const Master &master : masters()) {
            QTest::addRow("%s, row still there", master.className) << QString::fromLatin1(master.className) << false;
            QTest::addRow("%s, row deleted meanwhile", master.className)
                << QString::fromLatin1(master.className) << true;
        }
    }
    void editSavedUnderItsIdEvenWhenDeletedMeanwhile()
    {
        QFETCH(QString, master);
        QFETCH(bool, deleted);
        const Master &m = masterNamed(master);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        const QString table = QString::fromLatin1(m.table);
        // Away from firstId, so an edit wrongly saved as a new entry of an empty table would not
        // land on the same id by chance.
        const qint64 id = m.firstId + 5;
        insertNamed(company, m, id, QStringLiteral("Old Name"));
        // Counted with the planted row included. The same number is expected in both cases: an
        // update adds nothing, and a row deleted meanwhile is put back once.
        const qint64 rows = test::rowCount(company, table);

        const auto window = open(m, id);
        QVERIFY(window);
        QCOMPARE(textOf(control(*window, m.fields.first().control)), QStringLiteral("Old Name"));
        // Deleted only after the window has loaded it, so the window goes on with an id that no
        // longer has a row.
        if (deleted)
            company.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, QString::fromLatin1(m.idColumn)),
                            {id});
        fillValid(*window, m, QStringLiteral("New Name"));
        tavrin::test::pressF5(*window);

        QVERIFY(fixture.messages.texts().isEmpty());
        QCOMPARE(test::rowCount(company, table), rows);
        for (const Field &field : m.fields) {
            const QString typed = &field == &m.fields.first() ? QStringLiteral("New Name") : field.value;
            QCOMPARE(storedText(company, m, field.column, id), typed);
        }
        QVERIFY(!window->isVisible());
    }

    // A name another entry has is refused in the window's words; nothing is written, and the
    // window keeps what was typed with the focus on the name.
    void nameOfAnotherEntryRefused_data()
    {
        // Only subjects and universities appear here, each as a new entry and as a rename, since
        // the two ways of saving must both refuse a taken name.
        QTest::addColumn<QString>("master");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("message");
        const QString subject = QStringLiteral("Subject already exists Please enter a new subject");
        const QString university = QStringLiteral("University Taken Name already exists.");
        QTest::newRow("new subject") << QString::fromLatin1(shell::WindowSubject) << false << subject;
        QTest::newRow("subject renamed") << QString::fromLatin1(shell::WindowSubject) << true << subject;
        QTest::newRow("new university") << QString::fromLatin1(shell::WindowUniversity) << false << university;
        QTest::newRow("university renamed") << QString::fromLatin1(shell::WindowUniversity) << true << university;
    }
    void nameOfAnotherEntryRefused()
    {
        QFETCH(QString, master);
        QFETCH(bool, editing);
        QFETCH(QString, message);
        const Master &m = masterNamed(master);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        const QString taken = QStringLiteral("Taken Name");
        insertNamed(company, m, m.firstId + 1, taken);
        // The row being renamed in the editing cases. In the new-entry cases it is a bystander
        // that must stay as it is.
        const qint64 other = m.firstId + 2;
        insertNamed(company, m, other, QStringLiteral("Other Name"));
        const qint64 rows = test::rowCount(company, QString::fromLatin1(m.table));

        const auto window = open(m, editing ? other : 0);
        QVERIFY(window);
        fillValid(*window, m, taken);
        // Puts the focus on the last field, so finding it on the name afterwards proves that the
        // refusal moved it.
        control(*window, m.fields.last().control)->setFocus();
        tavrin::test::pressF5(*window);

        QCOMPARE(fixture.messages.texts(), QStringList{message});
        QCOMPARE(test::rowCount(company, QString::fromLatin1(m.table)), rows);
        QCOMPARE(storedText(company, m, m.fields.first().column, other), QStringLiteral("Other Name"));
        // The taken name must still lead to the row that had it first.
        QCOMPARE(idOf(company, m, taken), m.firstId + 1);
        QVERIFY(window->isVisible());
        for (const Field &field : m.fields) {
            const QString typed = &field == &m.fields.first() ? taken : field.value;
            QCOMPARE(textOf(control(*window, field.control)), typed);
        }
        QVERIFY(focusIn(*window, control(*window, m.fields.first().control)));
    }

    // The default university is refused before any other check, and nothing else happens.
    void defaultUniversityRefused()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();

        // Made directly instead of through open(), so the test can call cmdSave_Click() and check
        // that it reports failure.
        frmUniversity window;
        QVERIFY(window.LoadWindow(1, true));
        window.show();
        QCOMPARE(window.txtUniversity->text(), QStringLiteral("<DEFAULT>"));
        // A blank name would bring its own message if that check came first. With the name
        // cleared, the single message about the default university proves the order, and the focus
        // left on the remarks shows that the blank check did not act.
        window.txtUniversity->clear();
        window.txtRemarks->setFocus();
        QVERIFY(!window.cmdSave_Click());

        QCOMPARE(fixture.messages.texts(), QStringList{DefaultRefused});
        QCOMPARE(window.focusWidget(), window.txtRemarks);
        QVERIFY(window.isVisible());
        QCOMPARE(company.scalar(QStringLiteral("SELECT UniversityName FROM tblUniversity WHERE UniversityID = 1"))
                     .toString(),
                 QStringLiteral("<DEFAULT>"));
    }

    // A blank code box offers the name when it is entered, and keeps a code typed first; the
    // priority offered is the first in use, and what is typed there keeps its leading number.
    void subjectCodeProposedAndPriorityTakenFromItsText()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        // Planted before the window opens, so that its list is filled from them. Priorities 5, 2
        // and 2 must come out as 2 and 5: each once, in rising order.
        company.execute(QStringLiteral("INSERT INTO tblSubject (SubjectID, SubjectName, SubjectCode, SubjectPriority) "
                                       "VALUES (1, 'A', 'A', 5), (2, 'B', 'B', 2), (3, 'C', 'C', 2)"));

        const auto opened = open(masterNamed(QString::fromLatin1(shell::WindowSubject)));
        QVERIFY(opened);
        // The factory returns the base class. The cast holds because this name is registered for
        // frmSubject, and it gives access to the window's own boxes.
        auto &window = static_cast<frmSubject &>(*opened);
        QStringList offered;
        for (int index = 0; index < window.cboPriority->count(); ++index)
            offered << window.cboPriority->itemText(index);
        QCOMPARE(offered, (QStringList{QStringLiteral("2"), QStringLiteral("5")}));
        QCOMPARE(window.cboPriority->currentText(), QStringLiteral("2"));

        type(window.txtSubjectName, QStringLiteral("Botany"));
        window.txtSubjectCode->setFocus();
        QCOMPARE(window.txtSubjectCode->text(), QStringLiteral("Botany"));
        // The leading digits count and the rest is dropped, so 3 is stored. The ids planted end at
        // 3, so this entry is number 4 and the next one 5.
        type(window.cboPriority, QStringLiteral("3rd"));
        tavrin::test::pressF5(window);
        QCOMPARE(company.scalar(QStringLiteral("SELECT SubjectCode FROM tblSubject WHERE SubjectID = 4")).toString(),
                 QStringLiteral("Botany"));
        QCOMPARE(company.scalar(QStringLiteral("SELECT SubjectPriority FROM tblSubject WHERE SubjectID = 4")).toInt(),
                 3);

        // The code is typed before the name this time, so entering the box later finds it filled
        // and must not put Physics over it.
        type(window.txtSubjectCode, QStringLiteral("PHY"));
        type(window.txtSubjectName, QStringLiteral("Physics"));
        window.txtSubjectCode->setFocus();
        QCOMPARE(window.txtSubjectCode->text(), QStringLiteral("PHY"));
        // A text without a leading number is stored as 0 and raises no message.
        type(window.cboPriority, QStringLiteral("abc"));
        tavrin::test::pressF5(window);
        QCOMPARE(company.scalar(QStringLiteral("SELECT SubjectCode FROM tblSubject WHERE SubjectID = 5")).toString(),
                 QStringLiteral("PHY"));
        QCOMPARE(company.scalar(QStringLiteral("SELECT SubjectPriority FROM tblSubject WHERE SubjectID = 5")).toInt(),
                 0);

        // The name offered is typed over, not added to, by Enter or by a click into the box.
        for (const bool byClick : {false, true}) {
            // The code box still has the focus from the previous round, and entering it again
            // would then be no focus change. Starting from the name makes each round a real entry
            // into an empty box.
            window.txtSubjectName->setFocus();
            type(window.txtSubjectName, QStringLiteral("Mathematics"));
            window.txtSubjectCode->clear();
            if (byClick) {
                // Aims 4 pixels from the right edge at half height. A plain click sets the cursor
                // and drops the selection, so this is the case where the offered name could end up
                // unselected.
                QTest::mouseClick(window.txtSubjectCode, Qt::LeftButton, {},
                                  QPoint(window.txtSubjectCode->width() - 4, window.txtSubjectCode->height() / 2));
                // Lets work queued by the click finish before the selection is read.
                QCoreApplication::processEvents();
            } else {
                QTest::keyClick(window.txtSubjectName, Qt::Key_Return);
            }
            QVERIFY(window.txtSubjectCode->hasFocus());
            QCOMPARE(window.txtSubjectCode->selectedText(), QStringLiteral("Mathematics"));
            // Keys replace a selected text. Were the offer not selected, the box would end up with
            // both texts joined instead of MAT alone.
            QTest::keyClicks(window.txtSubjectCode, QStringLiteral("MAT"));
            QCOMPARE(window.txtSubjectCode->text(), QStringLiteral("MAT"));
        }
        QVERIFY(fixture.messages.texts().isEmpty());
    }

    // The locations in use are offered, none chosen for a new entry, which starts active; a
    // longer location is cut to 500 characters as it is typed; an edit shows its own.
    void universityLocationsActiveAndLengthOfLocation()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        db::Connection &company = fixture.company();
        // Pune is used twice but must be offered once. Entry 21 is inactive, so the edit at the
        // end can show that the box follows the row and not the default for new entries.
        company.execute(QStringLiteral("INSERT INTO tblUniversity (UniversityID, UniversityName, Location, Active) "
                                       "VALUES (21, 'A', 'Pune', 0), (22, 'B', 'Delhi', 1), (23, 'C', 'Pune', 1)"));

        const auto opened = open(masterNamed(QString::fromLatin1(shell::WindowUniversity)));
        QVERIFY(opened);
        auto &window = static_cast<frmUniversity &>(*opened);
        QStringList offered;
        for (int index = 0; index < window.cboLocation->count(); ++index)
            offered << window.cboLocation->itemText(index);
        // The default university's blank location is one of them.
        QCOMPARE(offered, (QStringList{QString(), QStringLiteral("Delhi"), QStringLiteral("Pune")}));
        QCOMPARE(window.cboLocation->currentText(), QString());
        QVERIFY(window.chkActiveStatus->isChecked());

        type(window.txtUniversity, QStringLiteral("Far Board"));
        // Types 600 characters into a box that takes 500, so the last 100 must be dropped at once,
        // and the stored text must match what is shown.
        type(window.cboLocation, QString(600, u'x'));
        QCOMPARE(window.cboLocation->currentText(), QString(500, u'x'));
        tavrin::test::pressF5(window);
        QCOMPARE(
            company.scalar(QStringLiteral("SELECT Location FROM tblUniversity WHERE UniversityID = 24")).toString(),
            QString(500, u'x'));
        QCOMPARE(company.scalar(QStringLiteral("SELECT Active FROM tblUniversity WHERE UniversityID = 24")).toInt(), 1);

        // Loaded without being shown, as only the values put into the controls matter here.
        frmUniversity edit;
        QVERIFY(edit.LoadWindow(21, true));
        QVERIFY(!edit.chkActiveStatus->isChecked());
        // Compares positions rather than texts, so the location has to be chosen in the list and
        // not just written in the edit box.
        QCOMPARE(edit.cboLocation->currentIndex(), edit.cboLocation->findText(QStringLiteral("Pune")));
        QVERIFY(fixture.messages.texts().isEmpty());
    }
};

// The class is declared in a source file, so the moc output included below is needed for its
// signals and slots machinery to link.
TAVRIN_REGISTER_TEST(FrmAcademicMastersTest)
#include "tst_frmacademicmasters.moc"
