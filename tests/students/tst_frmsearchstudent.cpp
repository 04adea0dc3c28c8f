/*
 * Drives the student search window with simulated mouse clicks and key presses and checks the rows
 * it lists, the messages it shows, the workbook it exports and the record it opens. Each test
 * builds its own ShellFixture, logs a user in, seeds the students and only then creates the
 * window, because the window's lists are filled from that data. Most tests open the window alone
 * through openWindow; the last two put it inside frmMDIMain, since opening a student needs the
 * main window. The helpers tickBox and enter act as the user's hand, and listed reduces the result
 * to admission numbers for comparison.
 */
#include "Controls.h"
#include "StudentSearchFixture.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"
#include "ZipEntry.h"

#include "students/StudentWindows.h"
#include "students/frmSearchStudent.h"

#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"
#include "shell/RecordWindow.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace tavrin;
using namespace tavrin::students;

namespace {

// The leading blank belongs to the message; the comparison is exact and fails without it.
const QString NotFound = QStringLiteral(" Search Result Not Found");
// Counted from zero, so this is the fourth column, the one exported to the workbook as column D
// under "AdmissionNo".
constexpr int AdmissionColumn = 3;

// Ready for the user: loaded, shown and active, its lists filled from the fixture.
std::unique_ptr<frmSearchStudent> openWindow()
{
    // The caller owns the window. In the tests it is declared after the fixture and so destroyed
    // before it.
    auto window = std::make_unique<frmSearchStudent>();
    window->show();
    window->activateWindow();
    // Focus and key presses depend on an active window, so a window that does not become active in
    // time is given up: it is destroyed and null returned, which callers must check before using
    // it.
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

// The admission numbers the list shows, top to bottom.
QStringList listed(const frmSearchStudent &window)
{
    // The order is kept on purpose: comparing this list with an expected one checks the sorting as
    // well as the matches. An empty list gives an empty result.
    QStringList numbers;
    for (int r = 0; r < window.lsvSearch->topLevelItemCount(); ++r)
        numbers.append(window.lsvSearch->topLevelItem(r)->text(AdmissionColumn));
    return numbers;
}

// A user ticks a criterion's box with the mouse; its field then takes what he types or picks.
void tickBox(QCheckBox *box)
{
    // The click lands near the left edge, on the box itself. A check box reacts only over its
    // indicator and label, so a click in the middle of a widget stretched wider than its text
    // could miss.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// The field must already be enabled, since a disabled widget takes neither focus nor keys. Three
// kinds are handled: line edits, combo boxes that can be typed in, and combo boxes that only offer
// a choice. Another kind of widget gets the focus and nothing else.
void enter(QWidget *field, const QString &value)
{
    field->setFocus();
    if (auto *box = qobject_cast<QLineEdit *>(field)) {
        // Nothing is selected first, so the text is added to what the line edit already holds; the
        // tests call this on fields not yet filled.
        QTest::keyClicks(box, value);
    } else if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->isEditable()) {
        // Selecting the old text makes the first key replace it instead of adding to it.
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo, value);
    } else if (combo) {
        // A list to choose from: the user types the entry's first letters.
        combo->view()->keyboardSearch(QString());
        // The letters build up into one search string, so "BSc-A" can be told from "BSc-B" by its
        // last letter. The empty search just before drops letters left from an earlier choice,
        // which would otherwise be put in front.
        QTest::keyClicks(combo, value);
        // Proves that the wanted entry exists and was reached. A failure here marks the test as
        // failed but returns only from this helper, so the calling test still runs on.
        QCOMPARE(combo->currentText(), value);
    }
}

// A stand-in for the admission window: it remembers what it was asked to load.
class frmAdmissionStandIn : public shell::RecordWindow
{
public:
    frmAdmissionStandIn() : RecordWindow({.rightsKey = QStringLiteral("Admission")})
    {
        setObjectName(QString::fromLatin1(shell::WindowStudent));
    }
    // Stays 0 until a record is loaded, so a test can tell "never asked" from a real id.
    qint64 loadedId = 0;

protected:
    void clearEntry() override {}
    bool loadEntry(qint64 refID) override
    {
        loadedId = refID;
        // Reports success, so that the caller treats the record as loaded.
        return true;
    }
    bool validate() override { return true; }
    void saveEntry(db::Transaction &) override {}
    QWidget *keyField() const override { return nullptr; }
};

} // namespace

// The search window as a user drives it, on the fixture of StudentSearchFixture.h.
class FrmSearchStudentTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Each box switches its own field on and reaches its own criterion: ticked, filled and
    // searched with F5, it lists only its students; the other fields stay off.
    void eachCriterionAsTheUserSetsIt_data()
    {
        // Qt Test pairs this function with the test of the same name by the "_data" ending and
        // runs that test once for each row. Box and field are given as object names, looked up in
        // the window at run time.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        // The percent sign must be taken literally. As a wildcard it would match the other
        // students too, instead of only the one whose number contains it.
        QTest::newRow("admission number, % typed") << "chkAdmissionNo"
                                                   << "txtAdmissionNo"
                                                   << "%" << QStringList{"50%"};
        // An apostrophe in the value must reach the search as plain text and not end a quoted
        // string early.
        QTest::newRow("student name, apostrophe typed") << "chkStudentName"
                                                        << "txtStudentName"
                                                        << "D'S" << QStringList{"204"};
        // Matches the address "12% Street" of student 102; here too the percent sign stands for
        // itself.
        QTest::newRow("address") << "chkAddress"
                                 << "txtAddress"
                                 << "12%" << QStringList{"102"};
        QTest::newRow("phone number") << "chkPhoneNo"
                                      << "txtPhoneNo"
                                      << "9847" << QStringList{"101"};
        // Only part of an area is typed, so this combo box must accept free text and the search
        // must match on a part.
        QTest::newRow("area, a part typed") << "chkArea"
                                            << "cboArea"
                                            << "Koch" << QStringList{"101", "1_3"};
        QTest::newRow("reservation class") << "chkReservationClass"
                                           << "cboReservationClass"
                                           << "SC" << QStringList{"102"};
        QTest::newRow("caste") << "chkCast"
                               << "cboCast"
                               << "Nair" << QStringList{"101"};
        QTest::newRow("religion") << "chkReligion"
                                  << "cboReligion"
                                  << "Muslim" << QStringList{"50%"};
        QTest::newRow("first language") << "chkFirstLanguage"
                                        << "cboFirstLanguage"
                                        << "Tamil" << QStringList{"102"};
        QTest::newRow("second language") << "chkSecondLanguage"
                                         << "cboSecondLanguage"
                                         << "French" << QStringList{"1_3"};
        // BCom yields two students and BSc, in the export test, the other three of the five listed
        // when nothing is ticked.
        QTest::newRow("course") << "chkCourse"
                                << "cboCourse"
                                << "BCom" << QStringList{"1_3", "204"};
        // Student 205 is found through the class, although the search with nothing ticked does not
        // list that number.
        QTest::newRow("class") << "chkClass"
                               << "cboClass"
                               << "BSc-A" << QStringList{"101", "102", "205"};
        QTest::newRow("nationality") << "chkNationality"
                                     << "cboNationality"
                                     << "Omani" << QStringList{"204"};
    }
    void eachCriterionAsTheUserSetsIt()
    {
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        test::ShellFixture fixture;
        test::logInAsAdmin();
        test::studentsearch::seed(fixture.company());
        const auto window = openWindow();
        QVERIFY(window);
        auto *check = window->findChild<QCheckBox *>(box);
        // Looked up as a plain QWidget because the field may be a line edit or a combo box; enter
        // sorts out which.
        auto *input = window->findChild<QWidget *>(field);
        QVERIFY(check && input);
        // Without this check, a field that was enabled from the start would pass the test after
        // the tick as well.
        QVERIFY(!input->isEnabled());

        tickBox(check);
        QVERIFY(input->isEnabled());
        enter(input, value);
        // The key goes to the field just filled, not to the window, so F5 has to work while the
        // user is still in a field.
        QTest::keyClick(input, Qt::Key_F5);

        QCOMPARE(listed(*window), expected);
        // Fields are found by the start of their object name, so one added later with such a name
        // is covered without touching the test.
        for (QWidget *other : window->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^(txt|cbo)"))))
            if (other != input)
                QVERIFY2(!other->isEnabled(), qPrintable(other->objectName()));
        // A search that finds rows must stay silent; the message box belongs to the empty result.
        QVERIFY(fixture.messages.shown().isEmpty());
    }

    // Nothing ticked lists every student with a course, by name; a box ticked and cleared again
    // switches its field off and no longer counts.
    void aClearedBoxNoLongerCounts()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        test::studentsearch::seed(fixture.company());
        const auto window = openWindow();
        QVERIFY(window);
        tickBox(window->chkStudentName);
        enter(window->txtStudentName, QStringLiteral("Anu"));
        // The second click clears the box again while the name has already been typed, so the
        // value is there but must be ignored.
        tickBox(window->chkStudentName);
        QVERIFY(!window->txtStudentName->isEnabled());
        QTest::mouseClick(window->cmdSearch, Qt::LeftButton);
        // If "Anu" still counted, students such as 102, Binu T M, would be missing.
        QCOMPARE(listed(*window), QStringList({"101", "102", "1_3", "204", "50%"}));
        // Two blanks are expected between the names; in "Binu T M" a middle part stands in that
        // place.
        QCOMPARE(window->lsvSearch->topLevelItem(0)->text(0), QStringLiteral("Anu  K"));
        // Column 7 is the date of birth, shown as text here. The export test expects the same date
        // as the number 40301.
        QCOMPARE(window->lsvSearch->topLevelItem(0)->text(7), QStringLiteral("03-May-2010"));
    }

    // Ticking Class after Course clears Course and puts the class list in its place; the
    // search then finds the members of the class in the semester chosen.
    void classAfterCourseClearsCourse()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        test::studentsearch::seed(fixture.company());
        const auto window = openWindow();
        QVERIFY(window);
        tickBox(window->chkCourse);
        // Choosing the course also refills the semester list, which is checked next.
        enter(window->cboCourse, QStringLiteral("BSc"));
        // The semesters of the course's classes that have members.
        QCOMPARE(tavrin::test::entries(*window->cboDivision), QStringList({"Sem1", "Sem2"}));
        // Course and class lists take turns in one place, so exactly one of the two may be visible
        // at a time.
        QVERIFY(window->cboCourse->isVisible());
        QVERIFY(!window->cboClass->isVisible());

        tickBox(window->chkClass);
        // The two criteria exclude each other: the click on Class has to untick Course without the
        // user doing so.
        QVERIFY(!window->chkCourse->isChecked());
        QVERIFY(!window->cboCourse->isVisible());
        QVERIFY(!window->cboCourse->isEnabled());
        QVERIFY(window->cboClass->isVisible());
        QVERIFY(window->cboClass->isEnabled());
        enter(window->cboClass, QStringLiteral("BSc-A"));
        // A class offers every semester with members, whichever class it is.
        QCOMPARE(tavrin::test::entries(*window->cboDivision), QStringList({"Sem1", "Sem2", "Sem3"}));
        tickBox(window->chkDivision);
        enter(window->cboDivision, QStringLiteral("Sem2"));
        QTest::keyClick(window->cboDivision, Qt::Key_F5);
        // The class alone gives 101, 102 and 205, as in the data rows above; adding Sem2 leaves
        // only 102.
        QCOMPARE(listed(*window), QStringList({"102"}));
        QCOMPARE(window->lsvSearch->topLevelItem(0)->text(1), QStringLiteral("BSc-A"));

        // And back: Course clears Class.
        tickBox(window->chkCourse);
        QVERIFY(!window->chkClass->isChecked());
        QVERIFY(window->cboCourse->isVisible());
        QVERIFY(!window->cboClass->isVisible());
    }

    // The semester narrows a course or class and has no effect by itself. Entering Sem3 also shows
    // that semesters are offered before either is chosen, and the result is the same five students
    // as with nothing ticked.
    void aSemesterWithoutCourseOrClassChangesNothing()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        test::studentsearch::seed(fixture.company());
        const auto window = openWindow();
        QVERIFY(window);
        tickBox(window->chkDivision);
        enter(window->cboDivision, QStringLiteral("Sem3"));
        QTest::keyClick(window->cboDivision, Qt::Key_F5);
        QCOMPARE(listed(*window), QStringList({"101", "102", "1_3", "204", "50%"}));
    }

    // Told once, and the rows of the search before are gone.
    void aSearchThatFindsNothingSaysSoOnce()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        test::studentsearch::seed(fixture.company());
        const auto window = openWindow();
        QVERIFY(window);
        QTest::keyClick(window.get(), Qt::Key_F5);
        // The five rows must be there first; otherwise the empty list further down would not prove
        // that old rows are removed.
        QCOMPARE(window->lsvSearch->topLevelItemCount(), 5);
        tickBox(window->chkAdmissionNo);
        enter(window->txtAdmissionNo, QStringLiteral("999"));
        QTest::keyClick(window->txtAdmissionNo, Qt::Key_F5);
        QCOMPARE(window->lsvSearch->topLevelItemCount(), 0);
        // Comparing the whole list of texts checks the wording and also that the message came only
        // once.
        QCOMPARE(fixture.messages.texts(), QStringList{NotFound});
        QCOMPARE(fixture.messages.shown().constFirst().icon(), int(ui::MsgInformation));
    }

    // A user without the right to search is told so, and nothing is listed.
    void searchingNeedsTheRight()
    {
        test::ShellFixture fixture;
        test::logInAsClerk(QStringLiteral("Search Student|N|><"));
        test::studentsearch::seed(fixture.company());
        const auto window = openWindow();
        QVERIFY(window);
        QTest::keyClick(window.get(), Qt::Key_F5);
        // The refusal is worded as for creating a new record, and it must be the only message: no
        // "not found" may follow it.
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("User Permission denied for Creating New.")});
        QCOMPARE(window->lsvSearch->topLevelItemCount(), 0);
    }

    // The workbook holds the title, the headings and every row of the list, in its order.
    void theListIsExportedToAWorkbook()
    {
        // Checked before anything is set up, so a machine without the tool skips the test instead
        // of failing it.
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            QSKIP("unzip is needed to read the workbook back");
        test::ShellFixture fixture;
        test::logInAsAdmin();
        test::studentsearch::seed(fixture.company());
        const auto window = openWindow();
        QVERIFY(window);
        tickBox(window->chkCourse);
        enter(window->cboCourse, QStringLiteral("BSc"));
        QTest::keyClick(window->cboCourse, Qt::Key_F5);
        QCOMPARE(listed(*window), QStringList({"101", "102", "50%"}));
        QTest::mouseClick(window->cmdExcel, Qt::LeftButton);

        // Checked before the first entry is taken, as there would be none to take if the export
        // had opened no document.
        QCOMPARE(fixture.dialogs.openedDocuments().size(), 1);
        const QString path = fixture.dialogs.openedDocuments().constFirst();
        const QString strings = QString::fromUtf8(test::zipEntry(path, QStringLiteral("xl/sharedStrings.xml")));
        const QString sheet = QString::fromUtf8(test::zipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
        // Both parts are already in memory, so the file can go now and is not left behind when a
        // later check fails.
        QFile::remove(path);
        QVERIFY(fixture.messages.shown().isEmpty());
        // The shared strings in the order the cells use them.
        QStringList texts;
        // The position in this list must equal the index stored in the cells, which holds as long
        // as each shared string has a single text element. Only the apostrophe is turned back from
        // its escaped form, as needed for "O'Brien".
        static const QRegularExpression text(QStringLiteral("<t[^>]*>([^<]*)</t>"));
        for (auto it = text.globalMatch(strings); it.hasNext();)
            texts.append(it.next().captured(1).replace(QStringLiteral("&apos;"), QStringLiteral("'")));
        // Reads a text cell in two steps: for "A2" it finds the cell in the sheet, takes the index
        // from its value and returns the shared string at that index. The closing quote in the
        // pattern keeps "A1" from matching "A10". A missing cell, a cell that holds no shared
        // string or an index out of range gives an empty string.
        const auto cell = [&](const QString &ref) {
            const QRegularExpression pattern(QStringLiteral("<c r=\"%1\"[^>]*t=\"s\"[^>]*><v>(\\d+)</v>").arg(ref));
            const QRegularExpressionMatch match = pattern.match(sheet);
            return match.hasMatch() ? texts.value(match.captured(1).toInt()) : QString();
        };
        QCOMPARE(cell(QStringLiteral("A2")), QStringLiteral("Student Search From:30/12/99 To:30/12/99"));
        const QStringList headings{"StudentName",  "ClassName",     "Division", "AdmissionNo",   "Address",
                                   "NameOfFather", "LocalGuardian", "DOB",      "FirstLanguage", "SecondLanguage"};
        // Headings stand in row 4, from A4 for the first to J4 for the tenth.
        for (int c = 0; c < headings.size(); ++c)
            QCOMPARE(cell(QChar(u'A' + c) + QStringLiteral("4")), headings.at(c));
        // Only the first six columns are compared here, in the order the list showed the students:
        // 101, 102, 50%.
        const QStringList rows[] = {{"Anu  K", "BSc-B", "X", "101", "Main Road", "O'Brien"},
                                    {"Binu T M", "BSc-A", "X", "102", "12% Street", "Mathew"},
                                    {"Fathima  S", "", "X", "50%", "Beach Road", "Salim"}};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < rows[r].size(); ++c) {
                // Data begins in row 5, so r = 2 and c = 0 read A7. Empty values are skipped, as
                // with Fathima's class in B7, because an empty result could not be told from a
                // missing cell.
                if (!rows[r].at(c).isEmpty())
                    QCOMPARE(cell(QChar(u'A' + c) + QString::number(5 + r)), rows[r].at(c));
            }
        }
        // A date of birth is a date of the workbook.
        QVERIFY2(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"H5\"[^>]*><v>40301</v>"))),
                 qPrintable(sheet));
        // Three students fill rows 5 to 7, so a cell in row 8 would mean a row too many.
        QVERIFY(!sheet.contains(QStringLiteral("r=\"A8\"")));
    }

    // Enter on a row opens its student in the admission window, in edit mode; a double click
    // does the same.
    void aRowOpensItsStudentForEditing()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        test::studentsearch::seed(fixture.company());
        // Registered before a row is opened, so that the shell has something to create under this
        // name.
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowStudent), [] { return new frmAdmissionStandIn; });
        shell::frmMDIMain main;
        main.resize(1200, 800);
        main.show();
        // The main window has to be active before keys are sent to the search window inside it.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        auto *window = new frmSearchStudent;
        main.AddChild(window);
        QTest::keyClick(window, Qt::Key_F5);
        QCOMPARE(listed(*window), QStringList({"101", "102", "1_3", "204", "50%"}));

        window->lsvSearch->setFocus();
        // The row at index 3 is the fourth, student 204.
        window->lsvSearch->setCurrentItem(window->lsvSearch->topLevelItem(3));
        QTest::keyClick(window->lsvSearch, Qt::Key_Return);
        auto *admission = dynamic_cast<frmAdmissionStandIn *>(
            shell::SharedWindow(main, QString::fromLatin1(shell::WindowStudent)));
        QVERIFY(admission);
        // The window is given the record's id, here 4, and not the admission number 204 shown in
        // the row.
        QCOMPARE(admission->loadedId, qint64(4));
        QVERIFY(admission->EditMode());
        QVERIFY(admission->isVisible());

        QTreeWidgetItem *fathima = window->lsvSearch->topLevelItem(4);
        // The position is relative to the list's viewport, so the mouse events below go to the
        // viewport and not to the list itself.
        const QRect rect = window->lsvSearch->visualItemRect(fathima);
        // The first click of the two presses the row, as a user's double click does.
        QTest::mousePress(window->lsvSearch->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(window->lsvSearch->viewport(), Qt::LeftButton, {}, rect.center());
        // Read from the same object as before: the double click must reuse the open admission
        // window and load student 50%, whose id is 6, into it.
        QCOMPARE(admission->loadedId, qint64(6));
        QVERIFY(fixture.messages.shown().isEmpty());
    }

    // Until the admission window is part of the program, opening a student says so.
    void withoutTheAdmissionWindowTheUserIsTold()
    {
        test::ShellFixture fixture;
        test::logInAsAdmin();
        test::studentsearch::seed(fixture.company());
        shell::frmMDIMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        auto *window = new frmSearchStudent;
        main.AddChild(window);
        QTest::keyClick(window, Qt::Key_F5);
        window->lsvSearch->setFocus();
        window->lsvSearch->setCurrentItem(window->lsvSearch->topLevelItem(0));
        QTest::keyClick(window->lsvSearch, Qt::Key_Return);
        // The expected text is built by the shell's own function, so a change of wording there
        // does not break this test; a second message would.
        QCOMPARE(fixture.messages.texts(),
                 QStringList{shell::NothingRegisteredText(QString::fromLatin1(shell::WindowStudent))});
    }
};

// The generated moc code is included below because the class with Q_OBJECT is defined in this
// source file and not in a header; without it the test's meta-object would be missing when
// linking.
TAVRIN_REGISTER_TEST(FrmSearchStudentTest)
#include "tst_frmsearchstudent.moc"
