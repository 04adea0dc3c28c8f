/*
 * Drives the question window as a user would, by keys and mouse clicks, and checks what reaches
 * the question table, the question's HTML file, the audit log, the messages and the desktop.
 * Before each test, setUp builds a new fixture holding a filled company with one classification;
 * the tests add rows and files of their own and open the window on them. Most tests follow the
 * same path: pick the lists, type, press F5 to save, then read the stored data back. Messages and
 * file dialogs go through the fixture, so a test queues dialog answers before the click that needs
 * them and collects the messages afterwards.
 */
#include "Audit.h"
#include "ClassSchool.h"
#include "Controls.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"
#include "ZipEntry.h"

#include "academics/AcademicWindows.h"
#include "academics/questions/Questions.h"
#include "academics/questions/frmClassification.h"
#include "academics/questions/frmQuestion.h"

#include "shell/AppContext.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/GlobalSettings.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QPointer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QAbstractItemView>
#include <QTextDocument>
#include <QTextEdit>

#include <memory>

using namespace tavrin;
using academics::frmQuestion;
namespace Questions = tavrin::academics::Questions;
namespace school = tavrin::test::classschool;

namespace {

const QString Table = QStringLiteral("tblQuestionMaster");
// The id of the one classification that setUp inserts. One added through the classification window
// is expected to get the next id, Short + 1.
constexpr qint64 Short = 1;

// The user moves to the list and goes down it until the item is chosen.
void pick(QComboBox *list, const QString &text)
{
    list->setFocus();
    // The bound allows one press more than the list has items, so 3 items give up to 4 presses. No
    // key is sent when the item is already chosen, and a text that is not reached ends the loop
    // and fails the comparison below. Only Down is sent, so an item above the current one is not
    // looked for.
    for (int i = 0; i <= list->count() && list->currentText() != text; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), text);
    // The list may have dropped down on the way; the user closes it.
    if (list->view()->isVisible())
        QTest::keyClick(list->view(), Qt::Key_Escape);
    // The keys that follow need an active window with the focus, which a dropped list may have
    // taken away, so the helper waits until the list's window has it back.
    list->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(list->window()));
}

// Inserts a question row straight into the table, without its text file. A test that opens the
// question must write the file itself, or leave it out on purpose. Classification, course and
// subject are the ones chooseAll picks, so these rows count towards the serial number the window
// proposes and towards what it exports.
void addQuestion(db::Connection &company, qint64 id, qint64 slNo)
{
    db::insertRow(company, Table,
                  {{QStringLiteral("QuestionID"), id},
                   {QStringLiteral("QuestionName"), QString(QLatin1String(""))},
                   {QStringLiteral("ClassificationID"), Short},
                   {QStringLiteral("CourseID"), school::BSc},
                   {QStringLiteral("SubjectID"), school::Physics},
                   {QStringLiteral("Chapter"), QStringLiteral("Optics")},
                   {QStringLiteral("SlNo"), slNo}});
}

} // namespace

// The fixture owns the company database, the recorded messages and the scripted dialogs. The
// windows are locals of the tests, so they are gone before tearDown drops the fixture they work
// on.
class FrmQuestionTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;

protected:
    void setUp() override
    {
        // The fixture comes first, because company() reaches through it and the steps below write
        // to that database.
        fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        school::fill(company());
        db::insertRow(company(), QStringLiteral("tblClassification"),
                      {{QStringLiteral("ClassificationID"), Short},
                       {QStringLiteral("ClassificationName"), QStringLiteral("Short answer")},
                       {QStringLiteral("Mark"), 2}});
        // Rows logged up to this point would be counted with those of the window. Several tests
        // expect exactly one audit row after a save, or none after a failed one, so the log must
        // start empty.
        company().execute(QStringLiteral("DELETE FROM tbluserlog"));
    }
    void tearDown() override { fixture.reset(); }
    db::Connection &company() { return fixture->company(); }
    // The path is worked out at each call from the company code in the global settings, so the
    // tests look in the folder of the company in force.
    QString folder() const { return Questions::QuestionFolder(shell::globalSettings().CompanyCode); }
    QString fileOf(qint64 id) const { return Questions::QuestionFilePath(folder(), id); }

    // Leaves the window ready to save: course, subject and classification are chosen, the chapter
    // is untouched, and the serial number box holds the proposal, for instance 5 when the highest
    // stored number is 4.
    void chooseAll(frmQuestion &window)
    {
        pick(window.cboClass, QStringLiteral("BSc"));
        pick(window.cboSubject, QStringLiteral("Physics"));
        pick(window.cboClassification, QStringLiteral("Short answer"));
    }

private Q_SLOTS:
    // A new question's text, with bold words, a table and a picture, is its file after the
    // save and comes back the same when the question is opened; the chapter with its
    // apostrophe is stored and listed; the window moves on to the next serial number.
    void newQuestionSavedAndReopened()
    {
        // Row 1 with serial number 4 settles the numbers expected below: the new question is
        // proposed 5 and stored under id 2. Its file is not needed, as question 1 is never opened
        // here.
        addQuestion(company(), 1, 4);
        QFile::remove(fileOf(1));
        const auto window = test::openRecordWindow<frmQuestion>();
        QVERIFY(window);
        chooseAll(*window);
        QCOMPARE(window->txtSlNo->text(), QStringLiteral("5"));
        window->cboChapter->setFocus();
        QTest::keyClicks(window->cboChapter, QStringLiteral("Newton's laws"));
        window->TextDoc->setFocus();
        QTest::mouseClick(window->cmdBold, Qt::LeftButton);
        // The click on the button may move the focus, so it is put back in the editor before
        // typing. Bold was switched on with nothing selected, so it applies to the words typed
        // next.
        window->TextDoc->setFocus();
        QTest::keyClicks(window->TextDoc, QStringLiteral("Bold words"));
        QTest::mouseClick(window->cmdTable, Qt::LeftButton);
        window->TextDoc->setFocus();
        QTest::keyClicks(window->TextDoc, QStringLiteral("cell"));
        const QTemporaryDir pictures;
        const QString picture = pictures.filePath(QStringLiteral("dot.png"));
        QImage dot(2, 2, QImage::Format_RGB32);
        dot.fill(Qt::red);
        QVERIFY(dot.save(picture));
        // The answer has to be queued before the click, since the picture button asks for a file
        // at once. The check after the click proves that the dialog was really shown.
        fixture->dialogs.answer(picture);
        QTest::mouseClick(window->cmdPicture, Qt::LeftButton);
        QVERIFY(fixture->dialogs.allAnswersUsed());
        // Taken before F5, because saving a new question clears the editor and the text could no
        // longer be compared with the reopened one.
        const QString typedText = window->TextDoc->toPlainText();
        QTest::keyClick(window.get(), Qt::Key_F5);

        QCOMPARE(fixture->messages.takeTexts(), QStringList());
        const std::optional<Questions::QuestionRecord> stored = Questions::ReadQuestion(company(), 2);
        QVERIFY(stored);
        QCOMPARE(stored->chapter, QStringLiteral("Newton's laws"));
        QCOMPARE(stored->serialNo, qint64(5));
        const QString saved = Questions::ReadQuestionText(folder(), 2);
        // The picture must be stored inside the HTML as data, not as a path to dot.png: the
        // temporary folder goes away with the test, and the question must still show its picture.
        QVERIFY2(saved.contains(QStringLiteral("font-weight:700")) && saved.contains(QStringLiteral("<table"))
                     && saved.contains(QStringLiteral("<img src=\"data:image/png")),
                 qPrintable(saved));
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        // Compared letter for letter, so a change to the wording the window logs has to be made
        // here too.
        QCOMPARE(audit.at(0).newData,
                 QStringLiteral("Class: BSc Subject: Physics Chapter: Newton's laws Claasification: Short answer"));

        QVERIFY(window->isVisible());
        // Number 5 is now taken, so 6 is proposed. The text is cleared for the next question while
        // the chapter is kept, and the chapter just typed has joined the list.
        QCOMPARE(window->txtSlNo->text(), QStringLiteral("6"));
        QCOMPARE(window->TextDoc->toPlainText(), QString());
        QCOMPARE(window->cboChapter->currentText(), QStringLiteral("Newton's laws"));
        QVERIFY(window->cboChapter->findText(QStringLiteral("Newton's laws")) >= 0);

        const auto reopened = test::openRecordWindow<frmQuestion>(2);
        QVERIFY(reopened);
        // The HTML has to survive a full round: loading the file and writing it out again must
        // give the same characters, or opening and saving a question would alter it.
        QCOMPARE(reopened->TextDoc->toHtml(), saved);
        QCOMPARE(reopened->TextDoc->toPlainText(), typedText);
        QCOMPARE(reopened->cboClass->currentText(), QStringLiteral("BSc"));
        QCOMPARE(reopened->cboSubject->currentText(), QStringLiteral("Physics"));
        QCOMPARE(reopened->cboClassification->currentText(), QStringLiteral("Short answer"));
        QCOMPARE(reopened->cboChapter->currentText(), QStringLiteral("Newton's laws"));
        QVERIFY(!reopened->cmdNew->isEnabled());
    }

    // F3 on the classification list opens the classification window; what is saved there comes
    // back into the list, chosen with its id, and the classification window closes.
    void f3OnTheClassificationListTakesBackTheNewOne()
    {
        // The factory looked up below by window name, and the classification window that F3 opens,
        // both depend on this registration, so it comes before them.
        academics::registerWindows();
        shell::frmMDIMain main;
        main.resize(1400, 900);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        const QString name = QString::fromLatin1(shell::WindowQuestion);
        QVERIFY(shell::OpenRecordWindow(main, {.className = name, .make = shell::recordWindowFactory(name)}));
        // A QPointer turns null when its window is deleted, so the checks further down can test it
        // instead of touching a window that no longer exists.
        QPointer<frmQuestion> window = qobject_cast<frmQuestion *>(shell::SharedWindow(main, name));
        QVERIFY(window);

        window->cboClassification->setFocus();
        QTest::keyClick(window->cboClassification, Qt::Key_F3);
        QPointer<academics::frmClassification> classifications = qobject_cast<academics::frmClassification *>(
            shell::SharedWindow(main, QString::fromLatin1(shell::WindowClassification)));
        QVERIFY(classifications);
        QVERIFY(classifications->isVisible());
        QTest::keyClicks(classifications->txtClassification, QStringLiteral("Essay"));
        QTest::keyClick(classifications, Qt::Key_F5);
        QCOMPARE(fixture->messages.texts(), QStringList());
        QCOMPARE(window->cboClassification->currentText(), QStringLiteral("Essay"));
        QCOMPARE(window->cboClassification->currentData().toLongLong(), Short + 1);
        // Closing may delete the window or only hide it; either counts as closed, and the null
        // test must come first.
        QVERIFY(!classifications || !classifications->isVisible());
    }

    // Picking a chapter proposes what picking the subject does: the chapter takes no part.
    void pickingTheChapterProposesTheSerialNumber()
    {
        addQuestion(company(), 1, 4);
        const auto window = test::openRecordWindow<frmQuestion>();
        QVERIFY(window);
        chooseAll(*window);
        QCOMPARE(window->txtSlNo->text(), QStringLiteral("5"));
        // The box already shows 5 from chooseAll. Typing 1 over it makes sure that the 5 seen
        // afterwards comes from picking the chapter.
        test::typeOver(window->txtSlNo, QStringLiteral("1"));
        pick(window->cboChapter, QStringLiteral("Optics"));
        QCOMPARE(window->txtSlNo->text(), QStringLiteral("5"));
    }

    // An edit replaces the row and the text and closes the window.
    void anEditRewritesRowAndText()
    {
        addQuestion(company(), 1, 1);
        // Opening a stored question needs both its row and its file, so the test supplies the two.
        Questions::WriteQuestionText(folder(), 1, QStringLiteral("<p>first</p>"));
        const auto window = test::openRecordWindow<frmQuestion>(1);
        QVERIFY(window);
        QCOMPARE(window->TextDoc->toPlainText(), QStringLiteral("first"));
        test::typeOver(window->txtSlNo, QStringLiteral("9"));
        window->TextDoc->setFocus();
        // Without this the new words could land in front of "first" instead of after it.
        window->TextDoc->moveCursor(QTextCursor::End);
        QTest::keyClicks(window->TextDoc, QStringLiteral(" and more"));
        QTest::keyClick(window.get(), Qt::Key_F5);

        QCOMPARE(fixture->messages.takeTexts(), QStringList());
        // Unlike a new question, which leaves the window open for the next one, a saved edit
        // closes it. The single row below shows that the edit changed question 1 and did not add
        // another.
        QVERIFY(!window->isVisible());
        QCOMPARE(test::rowCount(company(), Table), qint64(1));
        QCOMPARE(Questions::ReadQuestion(company(), 1)->serialNo, qint64(9));
        // The saved file is a whole HTML document, so it is read through a text document to
        // compare only the words a reader sees.
        QTextDocument text;
        text.setHtml(Questions::ReadQuestionText(folder(), 1));
        QCOMPARE(text.toPlainText(), QStringLiteral("first and more"));
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.at(0).action, QStringLiteral("Certificate Template Edited"));
    }

    // Each missing selection is told in turn and nothing is written.
    void selectionMessages()
    {
        const auto window = test::openRecordWindow<frmQuestion>();
        QVERIFY(window);
        // Each F5 stops at the first selection it misses, giving one message per press: first the
        // course, then the classification, and the subject last. The classification is therefore
        // picked before the subject, to reach the third message.
        QTest::keyClick(window.get(), Qt::Key_F5);
        pick(window->cboClass, QStringLiteral("BSc"));
        QTest::keyClick(window.get(), Qt::Key_F5);
        pick(window->cboClassification, QStringLiteral("Short answer"));
        QTest::keyClick(window.get(), Qt::Key_F5);
        QCOMPARE(fixture->messages.takeTexts(),
                 (QStringList{"Select Course from the list", "Select Classification from the list",
                              "Select Subject from the list"}));
        // The list may drop down as it takes the focus: the window remembers it as its focus.
        QCOMPARE(window->focusWidget(), window->cboSubject);
        QCOMPARE(test::rowCount(company(), Table), qint64(0));
        QVERIFY(QDir(folder()).entryList(QDir::Files).isEmpty());
    }

    // A failed insert leaves neither a row nor a file; the save works once the database takes it.
    void aFailedSaveWritesNoFile()
    {
        const auto window = test::openRecordWindow<frmQuestion>();
        QVERIFY(window);
        chooseAll(*window);
        window->TextDoc->setFocus();
        QTest::keyClicks(window->TextDoc, QStringLiteral("kept"));
        {
            // The failure lasts only as long as this object. The block ends it after the first F5,
            // so the second F5 reaches a working database.
            const auto failure = test::InjectedFailure::atInsert(company(), Table, 1);
            QTest::keyClick(window.get(), Qt::Key_F5);
        }
        QCOMPARE(fixture->messages.takeTexts().size(), 1);
        QCOMPARE(test::rowCount(company(), Table), qint64(0));
        QVERIFY(!QFile::exists(fileOf(1)));
        QCOMPARE(test::auditRowCount(company()), qint64(0));
        // The typed text and the Save button must outlast the failure, since the user's only copy
        // of the question is in the editor. The retry then takes id 1, which the failed save did
        // not use up.
        QCOMPARE(window->TextDoc->toPlainText(), QStringLiteral("kept"));
        QVERIFY(window->cmdSave->isEnabled());

        QTest::keyClick(window.get(), Qt::Key_F5);
        QCOMPARE(fixture->messages.takeTexts(), QStringList());
        QVERIFY(QFile::exists(fileOf(1)));
    }

    // The deleted question's file stays; the new question taking its id shows its own empty text.
    void aReusedIdShowsItsOwnEmptyText()
    {
        addQuestion(company(), 1, 1);
        Questions::WriteQuestionText(folder(), 1, QStringLiteral("<p>deleted question</p>"));
        // Removes the row but not the file, so 1.html still holds the old text while the empty
        // table gives id 1 to the next question.
        company().execute(QStringLiteral("DELETE FROM tblQuestionMaster"));
        const auto window = test::openRecordWindow<frmQuestion>();
        QVERIFY(window);
        chooseAll(*window);
        // Saved with nothing typed: the save has to write the file even for an empty text,
        // otherwise the reopened question would show "deleted question".
        QTest::keyClick(window.get(), Qt::Key_F5);
        QCOMPARE(fixture->messages.takeTexts(), QStringList());
        const auto reopened = test::openRecordWindow<frmQuestion>(1);
        QVERIFY(reopened);
        QCOMPARE(reopened->TextDoc->toPlainText(), QString());
    }

    // A question whose file is gone is not opened; the user is told why.
    void aMissingFileIsNotOpened()
    {
        addQuestion(company(), 1, 1);
        QFile::remove(fileOf(1));
        // A window that refuses to load comes back as null, so there is nothing to close here.
        QVERIFY(!test::openRecordWindow<frmQuestion>(1));
        const QStringList texts = fixture->messages.takeTexts();
        QCOMPARE(texts.size(), 1);
        // Only the file name is looked for, so the rest of the message may change freely.
        QVERIFY2(texts.at(0).contains(QStringLiteral("1.html")), qPrintable(texts.at(0)));
    }

    // The export asks for what it lacks, in this order, and hands nothing to the desktop.
    void exportRefusals_data()
    {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<bool>("rangeMode");
        QTest::addColumn<QString>("message");

        QTest::newRow("no course") << QStringList{} << false << "Please select course.";
        // The words in the list decide which picks the test makes. Here only the subject is
        // missing, and the classification is already chosen, which shows that the subject is asked
        // for before the range or anything else could matter.
        QTest::newRow("no subject") << QStringList{"course", "classification"} << false << "Please select subject.";
        QTest::newRow("no classification") << QStringList{"course", "subject"} << false
                                           << "Please select classification.";
        // Everything is chosen and the range option is on, but its box is left empty, so only the
        // range can be refused.
        QTest::newRow("an empty range") << QStringList{"course", "subject", "classification"} << true
                                        << "Please specify print range.";
    }
    void exportRefusals()
    {
        QFETCH(QStringList, chosen);
        QFETCH(bool, rangeMode);
        QFETCH(QString, message);
        // A question with its text exists for the full choice, so a refusal cannot come from there
        // being nothing to export.
        addQuestion(company(), 1, 1);
        Questions::WriteQuestionText(folder(), 1, QStringLiteral("<p>text 1</p>"));
        const auto window = test::openRecordWindow<frmQuestion>();
        QVERIFY(window);
        if (chosen.contains(QStringLiteral("course")))
            pick(window->cboClass, QStringLiteral("BSc"));
        if (chosen.contains(QStringLiteral("subject")))
            pick(window->cboSubject, QStringLiteral("Physics"));
        if (chosen.contains(QStringLiteral("classification")))
            pick(window->cboClassification, QStringLiteral("Short answer"));
        QTest::mouseClick(window->cmdPrint, Qt::LeftButton);
        QTest::mouseClick(rangeMode ? window->optPrintRange : window->optPrintAll, Qt::LeftButton);
        QTest::mouseClick(window->cmdOk, Qt::LeftButton);
        QCOMPARE(fixture->messages.takeTexts(), QStringList{message});
        QCOMPARE(fixture->dialogs.openedDocuments(), QStringList());
        QVERIFY(window->isEnabled());
    }

    // The export from the panel: a range gives the questions of its serial numbers, handed to
    // the desktop as a document; a range without "-" does nothing; a bad one is refused.
    void exportFromThePanel_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("texts");

        // Both ends belong to the range: of the serial numbers 1 to 6, "3-5" gives 3, 4 and 5.
        QTest::newRow("3-5") << "3-5" << QStringList{} << QStringList{"text 3", "text 4", "text 5"};
        QTest::newRow("no dash") << "35" << QStringList{} << QStringList{};
        QTest::newRow("two dashes") << "1-2-3"
                                    << QStringList{"Invalid print range. Please correct the print rage and try again."}
                                    << QStringList{};
    }
    void exportFromThePanel()
    {
        QFETCH(QString, range);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, texts);
        // Id, serial number and text share the same n, so a text found in the document tells which
        // serial number was exported.
        for (qint64 n = 1; n <= 6; ++n) {
            addQuestion(company(), n, n);
            Questions::WriteQuestionText(folder(), n, QStringLiteral("<p>text %1</p>").arg(n));
        }
        const auto window = test::openRecordWindow<frmQuestion>();
        QVERIFY(window);
        chooseAll(*window);
        QTest::mouseClick(window->cmdPrint, Qt::LeftButton);
        QVERIFY(window->fraPrint->isVisible());
        QTest::mouseClick(window->optPrintRange, Qt::LeftButton);
        QCOMPARE(window->lblDescription->text(), QStringLiteral("Prints the questions of the selected range and criteria."));
        QTest::keyClicks(window->txtPrintRange, range);
        QTest::mouseClick(window->cmdOk, Qt::LeftButton);

        QCOMPARE(fixture->messages.takeTexts(), messages);
        const QStringList opened = fixture->dialogs.openedDocuments();
        // A range is handed over as one document holding all its questions, not as one document
        // each. The cases that expect no texts must open nothing, and they end here, before the
        // first document is read.
        QCOMPARE(opened.size(), texts.isEmpty() ? 0 : 1);
        if (texts.isEmpty())
            return;
        // The exported document is a zip archive whose text sits in content.xml, so that entry is
        // read instead of the raw file.
        const QString content = QString::fromUtf8(test::zipEntry(opened.at(0), QStringLiteral("content.xml")));
        for (const QString &text : std::as_const(texts))
            QVERIFY2(content.contains(text), qPrintable(text));
        // Numbers 2 and 6 lie just outside "3-5", so a bound that is off by one on either side
        // shows up here.
        QVERIFY(!content.contains(QStringLiteral("text 2")) && !content.contains(QStringLiteral("text 6")));
    }
};

TAVRIN_REGISTER_TEST(FrmQuestionTest)

#include "tst_frmquestion.moc"
