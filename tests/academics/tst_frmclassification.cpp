/*
 * Drives the frmClassification window against a company database seeded with one classification
 * and checks what is shown, stored and logged. The setup builds the shell fixture first, logs in
 * through it, seeds the row and empties the user log last, so that a test can expect exactly 0 or
 * 1 audit rows and the id 2 for a new classification. The tests act by keys and clicks, then read
 * the messages the fixture collected, the row as flattened by stored() and the audit row as
 * flattened by auditLine(). A data method supplies the cases for the test it is named after.
 */
#include "Audit.h"
#include "Controls.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "academics/AcademicWindows.h"
#include "academics/questions/Classifications.h"
#include "academics/questions/frmClassification.h"

#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tavrin;
using academics::frmClassification;
using test::AuditRow;

namespace {

const QString Table = QStringLiteral("tblClassification");
// Compared whole with the text the window shows, so wording, capitals and punctuation all count.
const QString NameRequired = QStringLiteral("Please enter the Classification of Question.");
const QString NameTaken = QStringLiteral("Classification already exists Please enter a new name");
// The limit is tested from both sides: 50 characters are saved in newClassification and 51 are
// refused in refusals.
const QString DescriptionTooLong = QStringLiteral("The Description can hold at most 50 characters.");

// Id of the seeded row. A new classification is expected to get 2, and opening a window with 0 in
// place of an id means a new entry.
constexpr qint64 Objective = 1;

// "id|name|description|mark|negative mark" of a stored classification; empty when there is none.
QString stored(db::Connection &company, qint64 id)
{
    // An absent row ends as an empty string, so comparing with QString() is how a test says that
    // nothing was stored.
    const std::optional<academics::Classifications::ClassificationRecord> row =
        academics::Classifications::ReadClassification(company, id);
    if (!row)
        return {};
    // The marks are written without trailing zeros: the seeded 1.0 and 0.25 give
    // "1|Objective|Choose one|1|0.25". The bar is not escaped, so a test value with a bar in it
    // would blur the fields.
    return QStringList{QString::number(row->id), row->name, row->description, QString::number(row->mark),
                       QString::number(row->negativeMark)}
        .join(u'|');
}

// Joins the four fields in a fixed order so that one comparison covers them. A new record has no
// old data, which leaves two bars side by side: "New|Created
// classification||ClassificationName=...".
QString auditLine(const AuditRow &row)
{
    return QStringList{row.kind, row.action, row.oldData, row.newData}.join(u'|');
}

} // namespace

// The fixture is held by pointer so that it can be built in setUp and destroyed in tearDown. The
// windows are locals of the tests and are gone before the fixture is reset.
class FrmClassificationTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;

protected:
    void setUp() override
    {
        // Has to come first, because company() below dereferences this pointer.
        fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        // Clears whatever classifications the database came with; the row counts of 1 in the tests
        // rely on it.
        company().execute(QStringLiteral("DELETE FROM tblClassification"));
        db::insertRow(company(), Table,
                      {{QStringLiteral("ClassificationID"), Objective},
                       {QStringLiteral("ClassificationName"), QStringLiteral("Objective")},
                       {QStringLiteral("Description"), QStringLiteral("Choose one")},
                       {QStringLiteral("Mark"), 1.0},
                       {QStringLiteral("NegativeMark"), 0.25}});
        // Done last, so that nothing written to the log during the setup is counted as an audit
        // row of the window.
        company().execute(QStringLiteral("DELETE FROM tbluserlog"));
    }
    void tearDown() override { fixture.reset(); }
    // Does not check the pointer, so it may be called only between setUp and tearDown.
    db::Connection &company() { return fixture->company(); }

private Q_SLOTS:
    // A new classification is stored as typed with its audit row; the window stays for the
    // next one, its boxes emptied, the marks 0 and the focus on the name.
    void newClassification_data()
    {
        // The marks appear in two forms: storedMarks is the tail of what stored() returns, as in
        // "0.5|-1.5", and auditMarks the tail of the audit text, as in
        // "Mark=0.5,NegativeMark=-1.5".
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("negativeMark");
        QTest::addColumn<QString>("storedMarks");
        QTest::addColumn<QString>("auditMarks");

        QTest::newRow("whole marks") << "Short Answer"
                                     << "Answer in a sentence"
                                     << "2"
                                     << "1"
                                     << "2|1"
                                     << "Mark=2,NegativeMark=1";
        // An emptied mark box is no error: it is saved and logged as 0. The empty description is
        // accepted as well.
        QTest::newRow("empty mark boxes") << "Essay"
                                          << ""
                                          << ""
                                          << ""
                                          << "0|0"
                                          << "Mark=0,NegativeMark=0";
        // The negative mark may be below zero, and fractions are kept in both boxes.
        QTest::newRow("minus one and a half") << "Guess Penalty"
                                              << ""
                                              << "0.5"
                                              << "-1.5"
                                              << "0.5|-1.5"
                                              << "Mark=0.5,NegativeMark=-1.5";
        // 49 letters and one quote make the longest description that is accepted. Doubling the
        // quote for the audit text makes 51 characters, so the limit must be applied to what was
        // typed.
        QTest::newRow("quotes, and a description of 50 characters")
            << "Teacher's 'pick'" << QString(49, u'x') + u'\'' << "3"
            << "0"
            << "3|0"
            << "Mark=3,NegativeMark=0";
    }
    void newClassification()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, mark);
        QFETCH(QString, negativeMark);
        QFETCH(QString, storedMarks);
        QFETCH(QString, auditMarks);
        const auto window = test::openRecordWindow<frmClassification>();
        QVERIFY(window);
        // The mark boxes open with a 0 in them, which is why they go through typeOver while the
        // two empty boxes take plain key clicks.
        QCOMPARE(window->txtmark->text(), QStringLiteral("0"));
        QTest::keyClicks(window->txtClassification, name);
        QTest::keyClicks(window->txtDescription, description);
        test::typeOver(window->txtmark, mark);
        test::typeOver(window->txtnegativeMark, negativeMark);
        // F5 saves from the keyboard; editClosesAfterTheSave uses the button, so both ways are
        // covered.
        QTest::keyClick(window.get(), Qt::Key_F5);

        // A successful save is silent. This comes before the database checks so that an unexpected
        // refusal is reported with its own text.
        QCOMPARE(fixture->messages.takeTexts(), QStringList());
        QCOMPARE(stored(company(), 2), QStringList({"2", name, description, storedMarks}).join(u'|'));
        // The audit text holds quotes doubled while the row holds them as typed: Teacher's 'pick'
        // is logged as Teacher''s ''pick''. The work is done on a copy because replace() changes
        // the string it is called on.
        const QString quotedName = QString(name).replace(u'\'', QStringLiteral("''"));
        const QString quotedDescription = QString(description).replace(u'\'', QStringLiteral("''"));
        const QList<AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        // The space after the marks belongs to the logged text; without it the comparison fails.
        QCOMPARE(auditLine(audit.at(0)),
                 QStringList({"New", "Created classification", "",
                              "ClassificationName='" + quotedName + "',Description='" + quotedDescription + "',"
                                  + auditMarks + " "})
                     .join(u'|'));

        QVERIFY(window->isVisible());
        QCOMPARE(window->txtClassification->text(), QString());
        QCOMPARE(window->txtDescription->toPlainText(), QString());
        // The marks go back to "0", not to empty, so the next entry starts just as the first one
        // did.
        QCOMPARE(window->txtmark->text(), QStringLiteral("0"));
        QCOMPARE(window->txtnegativeMark->text(), QStringLiteral("0"));
        QCOMPARE(QApplication::focusWidget(), window->txtClassification);
        // The window must not have turned into an edit of the row it just stored.
        QVERIFY(window->IsNewEntry());
    }

    // A refused save says why with the information icon and leaves the table, the log and
    // what was typed as they were.
    void refusals_data()
    {
        // The focus column holds an object name, which is compared with that of the widget that
        // has the focus after the refusal.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");

        // Three blanks count as no name at all.
        QTest::newRow("a name of blanks") << "   "
                                          << "" << NameRequired << "txtClassification";
        QTest::newRow("a stored name") << "Objective"
                                       << "" << NameTaken << "txtClassification";
        // The check for a taken name ignores case, so OBJECTIVE collides with the seeded
        // Objective.
        QTest::newRow("a stored name in other letters") << "OBJECTIVE"
                                                        << "" << NameTaken << "txtClassification";
        QTest::newRow("a description of 51 characters")
            << "Long" << QString(51, u'd') << DescriptionTooLong << "txtDescription";
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        const auto window = test::openRecordWindow<frmClassification>();
        QVERIFY(window);
        // The values are set directly instead of typed, so no key handling stands in the way and
        // the save itself has to refuse them.
        window->txtClassification->setText(name);
        window->txtDescription->setPlainText(description);
        // A 4 is neither the seeded mark nor the 0 of a cleared box, so finding it afterwards
        // shows that the window was not reset or reloaded.
        window->txtmark->setText(QStringLiteral("4"));
        // Moves the focus off the boxes first; otherwise the later check could not tell that the
        // refusal put it on the box at fault.
        window->cmdSave->setFocus();
        QTest::keyClick(window.get(), Qt::Key_F5);

        const QList<test::ShownMessage> shown = fixture->messages.shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).text, message);
        QCOMPARE(shown.at(0).icon(), int(ui::MsgInformation));
        // Comes after the last use of shown, which is held by reference.
        fixture->messages.clear();
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(test::rowCount(company(), Table), qint64(1));
        // The whole row is compared, because a row count of 1 alone would not show that its values
        // were left as they were.
        QCOMPARE(stored(company(), Objective), QStringLiteral("1|Objective|Choose one|1|0.25"));
        QCOMPARE(test::auditRowCount(company()), qint64(0));
        QCOMPARE(window->txtClassification->text(), name);
        QCOMPARE(window->txtDescription->toPlainText(), description);
        QCOMPARE(window->txtmark->text(), QStringLiteral("4"));
        QVERIFY(window->cmdSave->isEnabled());
        QVERIFY(window->isVisible());
    }

    // A failure of the row or of its audit row writes neither; the window keeps what was
    // typed, and saves it once the database takes it.
    void failedSaveWritesNothing_data()
    {
        // The condition is written on NEW, the row being inserted, and picks which insert into the
        // failing table is made to fail.
        QTest::addColumn<QString>("failingTable");
        QTest::addColumn<QString>("condition");

        QTest::newRow("the classification's insert") << Table << "NEW.ClassificationName = 'Match'";
        // Here the classification itself is acceptable and only its log entry fails. That no row 2
        // remains shows that both are written together or not at all.
        QTest::newRow("the audit row's insert") << "tbluserlog"
                                                << "NEW.TypeofAction = 'New'";
    }
    void failedSaveWritesNothing()
    {
        QFETCH(QString, failingTable);
        QFETCH(QString, condition);
        const auto window = test::openRecordWindow<frmClassification>();
        QVERIFY(window);
        QTest::keyClicks(window->txtClassification, QStringLiteral("Match"));
        test::typeOver(window->txtmark, QStringLiteral("2"));
        {
            // The inner block limits the life of the failure: it is gone at the closing brace, so
            // the second F5 below meets a working database.
            const auto failure = test::InjectedFailure::whenRow(company(), failingTable, condition);
            QTest::keyClick(window.get(), Qt::Key_F5);
        }
        const QList<test::ShownMessage> shown = fixture->messages.shown();
        QCOMPARE(shown.size(), 1);
        // Searches for the injected text instead of comparing the whole message, and prints the
        // real message when it is missing.
        QVERIFY2(shown.at(0).text.contains(QStringLiteral("injected failure")), qPrintable(shown.at(0).text));
        fixture->messages.clear();
        QCOMPARE(stored(company(), 2), QString());
        QCOMPARE(test::auditRowCount(company()), qint64(0));
        QCOMPARE(window->txtClassification->text(), QStringLiteral("Match"));
        QCOMPARE(window->txtmark->text(), QStringLiteral("2"));
        QVERIFY(window->cmdSave->isEnabled());

        // Nothing is typed again. The expected "2|Match||2|0" has an empty description between the
        // bars, the mark typed once and the untouched negative mark of 0.
        QTest::keyClick(window.get(), Qt::Key_F5);
        QCOMPARE(fixture->messages.takeTexts(), QStringList());
        QCOMPARE(stored(company(), 2), QStringLiteral("2|Match||2|0"));
        QCOMPARE(test::auditRowCount(company()), qint64(1));
    }

    // An edit loads the stored values, writes the boxes over them with the text as loaded and
    // the one saved in its audit row, and closes the window. Its own name again is no
    // duplicate; a classification that is gone is not opened.
    void editClosesAfterTheSave()
    {
        // An id without a row gives no window, and does so without a message.
        QVERIFY(!test::openRecordWindow<frmClassification>(99));
        QCOMPARE(fixture->messages.takeTexts(), QStringList());

        const auto window = test::openRecordWindow<frmClassification>(Objective);
        QVERIFY(window);
        QCOMPARE(window->txtClassification->text(), QStringLiteral("Objective"));
        QCOMPARE(window->txtDescription->toPlainText(), QStringLiteral("Choose one"));
        QCOMPARE(window->txtmark->text(), QStringLiteral("1"));
        QCOMPARE(window->txtnegativeMark->text(), QStringLiteral("0.25"));
        // Differs from the stored name by case alone. The check that refuses OBJECTIVE for a new
        // entry has to leave out the row being edited.
        test::typeOver(window->txtClassification, QStringLiteral("objective"));
        window->txtDescription->setPlainText(QStringLiteral("Pick the right one"));
        test::typeOver(window->txtnegativeMark, QStringLiteral("-0.5"));
        QTest::mouseClick(window->cmdSave, Qt::LeftButton);

        QCOMPARE(fixture->messages.takeTexts(), QStringList());
        // The mark was not touched and stays 1, while the id and the row count show that the row
        // was changed in place.
        QCOMPARE(stored(company(), Objective), QStringLiteral("1|objective|Pick the right one|1|-0.5"));
        QCOMPARE(test::rowCount(company(), Table), qint64(1));
        const QList<AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        // Old and new data both list all four fields, the unchanged mark included, and both end in
        // a space.
        QCOMPARE(auditLine(audit.at(0)),
                 QStringLiteral("Update|Edited classification|"
                                "ClassificationName='Objective',Description='Choose one',Mark=1,NegativeMark=0.25 |"
                                "ClassificationName='objective',Description='Pick the right one',Mark=1,"
                                "NegativeMark=-0.5 "));
        QVERIFY(!window->isVisible());
    }

    // Opened for a caller's list (F3 on the question window's classification box), the
    // saved classification goes into that list with its id, chosen, and the window closes.
    void aSavedClassificationFillsTheCallersList()
    {
        // Must precede recordWindowFactory below, which looks the window up by its name.
        academics::registerWindows();
        shell::frmMDIMain main;
        main.resize(1200, 800);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // Declared after main so that it is destroyed first. As a child of main on the stack it
        // must not still be there when main deletes its children.
        QComboBox callers(&main);
        callers.addItem(QStringLiteral("Objective"), Objective);
        callers.show();
        const QString name = QString::fromLatin1(shell::WindowClassification);
        // handBack names the list that receives the saved record; the other tests open the window
        // without one.
        QVERIFY(shell::OpenRecordWindow(
            main, {.className = name, .make = shell::recordWindowFactory(name), .handBack = &callers}));
        // The QPointer turns null if closing deletes the window, which the last check relies on.
        QPointer<frmClassification> window = qobject_cast<frmClassification *>(shell::SharedWindow(main, name));
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QTest::keyClicks(window->txtClassification, QStringLiteral("Fill in the blanks"));
        QTest::keyClick(window, Qt::Key_F5);

        QCOMPARE(fixture->messages.takeTexts(), QStringList());
        QCOMPARE(callers.count(), 2);
        QCOMPARE(callers.currentText(), QStringLiteral("Fill in the blanks"));
        // The new id travels as the item's data, in the same way as the seeded entry added above.
        QCOMPARE(callers.currentData().toLongLong(), qint64(2));
        QCOMPARE(stored(company(), 2), QStringLiteral("2|Fill in the blanks||0|0"));
        // Deleted or merely hidden both count as closed; the null test has to come first.
        QVERIFY(!window || !window->isVisible());
    }

    // The rights on "Question Classification": a clerk without the right to create cannot
    // save a new one, one without the right to update cannot save an edit; a clerk holding
    // them can.
    void rights_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("message");

        // An empty message stands for a save that must succeed.
        QTest::newRow("new, every right")
            << test::everyActionOn({QStringLiteral("Question Classification")}) << false << QString();
        QTest::newRow("new, no right to create") << QStringLiteral("><Question Classification|N") << false
                                                 << QStringLiteral("User Permission denied for Creating New.");
        QTest::newRow("edit, no right to update") << QStringLiteral("><Question Classification|E") << true
                                                  << QStringLiteral("User Permission denied for Updation.");
    }
    void rights()
    {
        QFETCH(QString, rights);
        QFETCH(bool, editing);
        QFETCH(QString, message);
        // Replaces the admin logged in by setUp, before the window is opened.
        test::logInAsClerk(rights);
        const auto window = test::openRecordWindow<frmClassification>(editing ? Objective : 0);
        // The window opens even without the right; the refusal comes with the save.
        QVERIFY(window);
        test::typeOver(window->txtClassification, QStringLiteral("Matching"));
        QTest::keyClick(window.get(), Qt::Key_F5);

        QCOMPARE(fixture->messages.takeTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        const bool saved = message.isEmpty();
        const qint64 id = editing ? Objective : 2;
        // One comparison serves all cases. A refused new entry has no row 2, so the empty text
        // does not match; a refused edit still reads "1|Objective|..." and does not match either.
        QCOMPARE(stored(company(), id).startsWith(QString::number(id) + QStringLiteral("|Matching|")), saved);
        QCOMPARE(test::auditRowCount(company()), qint64(saved ? 1 : 0));
    }

    // From the keyboard: Enter through the boxes, the description taking new lines up to ten;
    // the mark boxes take a number and nothing else.
    void keyboard()
    {
        const auto window = test::openRecordWindow<frmClassification>();
        QVERIFY(window);
        QCOMPARE(QApplication::focusWidget(), window->txtClassification);
        QTest::keyClick(window->txtClassification, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window->txtDescription);
        QTest::keyClicks(window->txtDescription, QStringLiteral("one"));
        QTest::keyClick(window->txtDescription, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window->txtDescription);
        QTest::keyClicks(window->txtDescription, QStringLiteral("two"));
        QTest::keyClick(window->txtDescription, Qt::Key_Return);
        // The Enter before this one ends the line "two". This one is pressed on the empty line
        // after it and moves on, although far fewer than ten lines are filled.
        QTest::keyClick(window->txtDescription, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window->txtmark);
        window->txtmark->clear();
        // The second point, the later minus and the letter are dropped as they are typed, which
        // leaves -1.52.
        QTest::keyClicks(window->txtmark, QStringLiteral("-1.5.2-x"));
        QCOMPARE(window->txtmark->text(), QStringLiteral("-1.52"));
        QTest::keyClick(window->txtmark, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window->txtnegativeMark);
        // Shift+Enter goes back one box.
        QTest::keyClick(window->txtnegativeMark, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), window->txtmark);

        // The description takes ten lines before Enter moves on.
        window->txtDescription->clear();
        window->txtDescription->setFocus();
        for (int line = 1; line <= 10; ++line) {
            QTest::keyClicks(window->txtDescription, QStringLiteral("line %1").arg(line));
            QTest::keyClick(window->txtDescription, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), window->txtDescription);
        }
        // The eleventh Enter leaves the box without adding a line break, so the count below stays
        // at 10.
        QTest::keyClick(window->txtDescription, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window->txtmark);
        QCOMPARE(window->txtDescription->toPlainText().count(u'\n'), 10);

        // Closing drops the typed text: the seeded row is still the only one.
        QTest::mouseClick(window->cmdClose, Qt::LeftButton);
        QVERIFY(!window->isVisible());
        QCOMPARE(test::rowCount(company(), Table), qint64(1));
    }
};

// The moc include below has to follow the class, because a Q_OBJECT class defined in a .cpp file
// gets its meta-object code that way.
TAVRIN_REGISTER_TEST(FrmClassificationTest)

#include "tst_frmclassification.moc"
