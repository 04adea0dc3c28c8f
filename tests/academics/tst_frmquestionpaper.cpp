/*
 * Drives the question paper window through real key presses and checks what it stores, logs,
 * prints and refuses. setUp builds a small question bank with known ids in a fresh company, so the
 * ids a save draws can be checked against known sets. The tests open the window through open(),
 * type grid lines with the cell helpers, queue the answer to the print question and press F5, then
 * read tblQuestionPaper and the audit log back. The edit, preview and delete tests first store a
 * paper through saveNewPaper and open it again by its VchID. Answers must be queued before the key
 * press that raises the message.
 */
#include "Audit.h"
#include "ClassSchool.h"
#include "Controls.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"
#include "VoucherWindows.h"
#include "ZipEntry.h"

#include "academics/questions/QuestionPapers.h"
#include "academics/questions/Questions.h"
#include "academics/questions/frmQuestionPaper.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Paths.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/frmMDIMain.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <memory>

using namespace tavrin;
using academics::frmQuestionPaper;
namespace Questions = tavrin::academics::Questions;
namespace QuestionPapers = tavrin::academics::QuestionPapers;
namespace school = tavrin::test::classschool;

namespace {

using VoucherLoad = shell::RecordWindow::VoucherLoad;
using tavrin::test::choose;

constexpr qint64 PaperType = 32;
// The ids setUp gives the two rows of tblClassification. The grid keeps the same ids as row data
// and the save stores them in ClassificationID.
constexpr qint64 Short = 1;
constexpr qint64 Essay = 2;
// The audit checks spell this date out as 17-Dec-2026, so a change here must be made in those
// texts too.
const QDate WorkingDate(2026, 12, 17);

// Grid columns in the order Enter walks them. Row 0 holds the headings, so the first line of a
// paper is row 1. The last column has width 0 and carries the drawn question ids as text such as
// "9,1".
constexpr int ColClassification = 1;
constexpr int ColChapter = 2;
constexpr int ColMark = 3;
constexpr int ColQuestions = 4;
constexpr int ColChoice = 5;
constexpr int ColSaveId = 6;

// The bank of BSc Physics: short answers 1-3 on Optics and 4-6 on Newton's laws, essays 7 and 8
// on Optics; 9 is a short answer of Chemistry.
const QSet<qint64> OpticsShort{1, 2, 3};
// Six questions in all: a save that asks for six short answers without a chapter must use up the
// whole set.
const QSet<qint64> AllShort{1, 2, 3, 4, 5, 6};

const QString PrintQuestion = QStringLiteral("Do you want to print.");

// The defaults ask for a new paper. To open a stored one, pass true and its VchID as refID.
VoucherLoad paperLoad(bool editMode = false, qint64 refID = 0)
{
    return {.vchType = QStringLiteral("Question Maker"),
            .editMode = editMode,
            .refID = refID,
            .vchTypeId = PaperType,
            .parentVchTypeId = PaperType};
}

// Adds only the database row, with an empty QuestionName. The question's text lives in the
// question folder, where setUp writes it under the same id.
void addQuestion(db::Connection &company, qint64 id, qint64 classification, const QString &chapter,
                 qint64 subject = school::Physics)
{
    db::insertRow(company, QStringLiteral("tblQuestionMaster"),
                  {{QStringLiteral("QuestionID"), id},
                   {QStringLiteral("QuestionName"), QString()},
                   {QStringLiteral("ClassificationID"), classification},
                   {QStringLiteral("CourseID"), school::BSc},
                   {QStringLiteral("SubjectID"), subject},
                   {QStringLiteral("Chapter"), chapter},
                   {QStringLiteral("SlNo"), id}});
}

// Drops order and duplicates. Comparing the size of the set with that of the list therefore shows
// whether a question was drawn twice.
QSet<qint64> asSet(const QList<qint64> &ids)
{
    return QSet<qint64>(ids.begin(), ids.end());
}

// The cells of one grid line as typed text. The classification must be the full item text, because
// typeLine compares it with the list's choice; an empty chapter leaves the chapter list as it
// opens.
struct Line
{
    QString classification;
    QString chapter;
    QString mark;
    QString questions;
    QString choice;
};

// The user moves to a cell of the grid (F2 opens it where the cursor already is).
void enterCell(frmQuestionPaper &window, int row, int col)
{
    // Moving the cursor may already open the cell's editor. F2 is sent only when none of the three
    // floating editors is showing, so an open editor does not receive a stray key.
    window.msg->setRowCol(row, col);
    const bool open = window.cbofloat->isVisible() || window.cboChapters->isVisible() || window.txtfloat->isVisible();
    if (!open) {
        window.msg->setFocus();
        QTest::keyClick(window.msg, Qt::Key_F2);
    }
}

// Letters typed into a list pick its item by their first letters; letters typed after a pause
// start a new search, as the user's do after he moves on.
void typeIntoList(QComboBox *list, const QString &text)
{
    // The wait must outlast Qt's keyboard search interval, or these letters would be added to the
    // previous search. With the 50 ms set in setUp it lasts 70 ms.
    QTest::qWait(QApplication::keyboardInputInterval() + 20);
    // Three letters are enough for this bank: "Sho" and "Ess" tell the classifications apart,
    // "New" and "Opt" the chapters. A new item sharing its first three letters with another would
    // need a longer prefix.
    QTest::keyClicks(list, text.left(3));
}

// One grid line typed as the user types it: onto the line's classification, the first letters
// of each list item, Enter from cell to cell.
void typeLine(frmQuestionPaper &window, int row, const Line &line)
{
    // A failed check in this helper marks the test as failed but returns only from the helper, so
    // the calling test runs on to its next statement.
    enterCell(window, row, ColClassification);
    QVERIFY(window.cbofloat->isVisible());
    typeIntoList(window.cbofloat, line.classification);
    QCOMPARE(window.cbofloat->currentText(), line.classification);
    QTest::keyClick(window.cbofloat, Qt::Key_Return);
    QVERIFY(window.cboChapters->isVisible());
    // Without a chapter the list is passed with Enter alone, and the line may then draw from the
    // whole subject.
    if (!line.chapter.isEmpty()) {
        typeIntoList(window.cboChapters, line.chapter);
        QCOMPARE(window.cboChapters->currentText(), line.chapter);
    }
    QTest::keyClick(window.cboChapters, Qt::Key_Return);
    // The order follows the columns Mark, Questions and Choice. One text box serves all three
    // cells, so each Enter has to bring it up again on the next cell before the loop goes on.
    for (const QString &number : {line.mark, line.questions, line.choice}) {
        QVERIFY(window.txtfloat->isVisible());
        // Clears what the editor opened with; otherwise the typed digits could join an old number.
        window.txtfloat->selectAll();
        QTest::keyClick(window.txtfloat, Qt::Key_Backspace);
        QTest::keyClicks(window.txtfloat, number);
        QTest::keyClick(window.txtfloat, Qt::Key_Return);
    }
}

// The number typed over one cell of a line, through its editor.
void typeOver(frmQuestionPaper &window, int row, int col, const QString &text)
{
    // Works only for the Mark, Questions and Choice cells, which open the text box. Classification
    // and Chapter open lists, and the check below would fail on them.
    enterCell(window, row, col);
    QVERIFY(window.txtfloat->isVisible());
    window.txtfloat->selectAll();
    QTest::keyClick(window.txtfloat, Qt::Key_Backspace);
    QTest::keyClicks(window.txtfloat, text);
    QTest::keyClick(window.txtfloat, Qt::Key_Return);
}

void chooseCourseAndSubject(frmQuestionPaper &window)
{
    // The course comes first because the subject list is filled from it. The cost centre is simply
    // the first one offered, so the tests do not depend on its name.
    choose(window.cboCourse, QStringLiteral("BSc"));
    choose(window.cboSubject, QStringLiteral("Physics"));
    choose(window.cboCostCentre, window.cboCostCentre->itemText(0));
}

// One row of tblQuestionPaper, which is one line of a paper. The ids stay in their stored order,
// so two draws can be compared exactly.
struct StoredLine
{
    qint64 slNo;
    qint64 classification;
    QString chapter;
    double mark;
    QList<qint64> ids;
};

QList<StoredLine> storedLines(db::Connection &company, qint64 vchId)
{
    // Sorting by SlNo makes index 0 the first grid line, which the tests rely on when they pick a
    // line by its position.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT SlNo, ClassificationID, Chapter, Mark, QuestionIDs FROM tblQuestionPaper "
                       "WHERE VchID = ? ORDER BY SlNo"),
        {vchId});
    QList<StoredLine> lines;
    for (int r = 0; r < rows.recordCount(); ++r)
        lines << StoredLine{rows.value(r, QStringLiteral("SlNo")).toLongLong(),
                            rows.value(r, QStringLiteral("ClassificationID")).toLongLong(),
                            rows.value(r, QStringLiteral("Chapter")).toString(),
                            rows.value(r, QStringLiteral("Mark")).toDouble(),
                            QuestionPapers::SplitIds(rows.value(r, QStringLiteral("QuestionIDs")).toString())};
    return lines;
}

// Counts lines over all papers, not papers: one saved paper with two lines gives 2.
qint64 paperRows(db::Connection &company)
{
    return company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblQuestionPaper")).toLongLong();
}

} // namespace

// Tests here, and the separate data rows of one test, expect their first saved paper to be number
// 1, so they depend on setUp giving them a company with no papers.
class FrmQuestionPaperTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        // The fixture must exist first, because company() and messages() reach into it.
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        // The pause between two searches in a list, kept short so the typing is quick.
        QApplication::setKeyboardInputInterval(50);
        shell::globalSettings().WorkingDate = WorkingDate;
        // The school data goes in before the questions, which refer to its course and subjects.
        school::fill(company());
        // Only the short answers have a description, and the print test looks for that text under
        // the section's heading.
        for (const auto &[id, name, description] :
             {std::tuple{Short, "Short answer", "Answer in a line"}, std::tuple{Essay, "Essay", ""}})
            db::insertRow(company(), QStringLiteral("tblClassification"),
                          {{QStringLiteral("ClassificationID"), id},
                           {QStringLiteral("ClassificationName"), QString::fromLatin1(name)},
                           {QStringLiteral("Description"), QString::fromLatin1(description)},
                           {QStringLiteral("Mark"), 1}});
        for (qint64 id = 1; id <= 3; ++id)
            addQuestion(company(), id, Short, QStringLiteral("Optics"));
        for (qint64 id = 4; id <= 6; ++id)
            addQuestion(company(), id, Short, QStringLiteral("Newton's laws"));
        addQuestion(company(), 7, Essay, QStringLiteral("Optics"));
        addQuestion(company(), 8, Essay, QStringLiteral("Optics"));
        addQuestion(company(), 9, Short, QStringLiteral("Acids"), school::Chemistry);
        // The question texts are files outside the database, so a new company does not remove
        // them. The folder is emptied to keep texts of an earlier run out of the printed paper.
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        // Each text carries its question's id, so a test can tell from the printed paper which
        // questions were drawn.
        for (qint64 id = 1; id <= 9; ++id)
            Questions::WriteQuestionText(folder(), id, QStringLiteral("<p>Question text %1</p>").arg(id));
        // Empties the log after the preparation, so the audit checks count only rows written by
        // the test itself.
        company().execute(QStringLiteral("DELETE FROM tbluserlog"));
    }
    void tearDown() override
    {
        // The main window goes first because it owns the voucher windows, which should still find
        // the fixture's company when they are destroyed.
        m_main.reset();
        m_fixture.reset();
    }
    db::Connection &company() { return m_fixture->company(); }
    test::ScriptedMessages &messages() { return m_fixture->messages; }
    QString folder() const { return Questions::QuestionFolder(shell::globalSettings().CompanyCode); }

    // The window as the dispatcher opens it, a child of the main window; nullptr when its
    // LoadWindow refused.
    frmQuestionPaper *open(const VoucherLoad &request = paperLoad())
    {
        auto *window = test::openVoucherWindow<frmQuestionPaper>(m_main, request);
        if (!window)
            return nullptr;
        // Key presses and the focus checks need an active window. A window that does not become
        // active in time also gives nullptr, so a test expecting a refusal must check the message
        // as well.
        window->activateWindow();
        return QTest::qWaitForWindowActive(window->window()) ? window : nullptr;
    }

    // A new paper of BSc Physics with the given lines, saved with F5; the print is declined.
    qint64 saveNewPaper(const QList<Line> &lines, quint32 seed = 1)
    {
        // Returns the new paper's VchID, or 0 when the window did not open or the save showed
        // anything but the print question. The 0 is not reported as a failure here; it shows up in
        // the caller's later checks.
        frmQuestionPaper *window = open();
        if (!window)
            return 0;
        // Must come before F5, since the save is what draws the questions. The same seed on the
        // same bank gives the same draw.
        window->seedDraw(seed);
        chooseCourseAndSubject(*window);
        for (int i = 0; i < lines.size(); ++i)
            typeLine(*window, i + 1, lines.at(i));
        messages().answer(ui::MsgResult::No);
        QTest::keyClick(window, Qt::Key_F5);
        window->close();
        // Taking the texts also empties the list, so the calling test later sees only the messages
        // of its own steps.
        if (messages().takeTexts() != QStringList{PrintQuestion})
            return 0;
        // Papers are numbered upwards, so the highest VchID belongs to the paper just saved.
        return company().scalar(QStringLiteral("SELECT MAX(VchID) FROM tblQuestionPaper")).toLongLong();
    }

    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<shell::frmMDIMain> m_main;

private Q_SLOTS:
    // A new paper: the voucher type's caption, the next number, the working date, the course's
    // subjects and the subject's chapters; lines typed into the grid show their total; F5 draws
    // each line's questions and answers to answer plus choice, stores them with the line and its
    // audit row, offers the print, and starts the next paper.
    void aNewPaperDrawsAndStoresItsLines()
    {
        frmQuestionPaper *window = open();
        QVERIFY(window);
        QCOMPARE(test::unnamedControls(window), QStringList());
        QCOMPARE(window->windowTitle(), QStringLiteral("Question Maker"));
        QCOMPARE(window->txtQuestionNo->text(), QStringLiteral("1"));
        QCOMPARE(window->dtpDate->date(), WorkingDate);
        QCOMPARE(window->lblTotal->text(), QStringLiteral("0"));
        QVERIFY(!window->cmdPrint->isEnabled());
        // The expected captions include the key hints and the leading space before Preview, so the
        // comparison is exact to the character.
        QCOMPARE((QStringList{window->cmdSave->text(), window->cmdPrint->text(), window->cmdcancel->text(),
                              window->cmdREfresh->text(), window->cmdClose->text()}),
                 (QStringList{"&Save [F5]", " &Preview [F6]", "&Delete [F7]", "&Refresh [F8]", "&Close [Esc]"}));
        // The column is hidden by its width alone; its text can still be read, and the tests use
        // it to see the drawn ids.
        QCOMPARE(window->msg->textMatrix(0, ColSaveId), QStringLiteral("SaveID"));
        QCOMPARE(window->msg->colWidth(ColSaveId), 0);

        window->seedDraw(5);
        chooseCourseAndSubject(*window);
        QCOMPARE(window->cboSubject->count(), 3);
        QStringList chapters;
        for (int i = 0; i < window->lstChapter->count(); ++i)
            chapters << window->lstChapter->item(i)->text();
        QCOMPARE(chapters, (QStringList{QStringLiteral("Newton's laws"), QStringLiteral("Optics")}));
        // Item 1 is Optics, as the check above fixed the order. This list belongs to the paper as
        // a whole and is stored in Chapters, apart from the chapter of each line.
        window->lstChapter->item(1)->setSelected(true);
        test::typeOver(window->txtExamName, QStringLiteral("Term Test"));
        test::typeOver(window->txtDuration, QStringLiteral("2 hours"));

        // The total is mark times questions, 2 * 4 = 8. The choice of 1 adds no marks but does add
        // a question to the draw, 4 + 1 = 5.
        typeLine(*window, 1, {QStringLiteral("Short answer"), QString(), QStringLiteral("2"), QStringLiteral("4"),
                              QStringLiteral("1")});
        QCOMPARE(window->lblTotal->text(), QStringLiteral("8"));
        // Adds 5 * 3 = 15 to the 8 of the first line, which makes 23.
        typeLine(*window, 2, {QStringLiteral("Essay"), QStringLiteral("Optics"), QStringLiteral("5"),
                              QStringLiteral("3"), QStringLiteral("0")});
        QCOMPARE(window->lblTotal->text(), QStringLiteral("23"));
        QCOMPARE(window->msg->rowData(1), Short);
        QCOMPARE(window->msg->rowData(2), Essay);

        messages().answer(ui::MsgResult::No);
        QTest::keyClick(window, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList{PrintQuestion});

        const QList<StoredLine> lines = storedLines(company(), 1);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).slNo, 1);
        QCOMPARE(lines.at(0).classification, Short);
        QCOMPARE(lines.at(0).ids.size(), 5);
        QCOMPARE(asSet(lines.at(0).ids).size(), 5);
        // Optics has only three short answers, so five different ones must include some from
        // Newton's laws. The chapter selected for the paper thus does not narrow a line that has
        // none of its own.
        QVERIFY(AllShort.contains(asSet(lines.at(0).ids)));
        // The bank holds two Optics essays for the three asked: the line takes both.
        QCOMPARE(lines.at(1).chapter, QStringLiteral("Optics"));
        QCOMPARE(asSet(lines.at(1).ids), (QSet<qint64>{7, 8}));
        // The paper's own fields are stored on its line rows. The 23 is the total of the whole
        // paper, not the 8 or 15 of a single line.
        QCOMPARE(company().scalar(QStringLiteral("SELECT DISTINCT Total FROM tblQuestionPaper")).toDouble(), 23.0);
        // The chosen chapter is stored with single quotes around it, and the quotes are part of
        // the value.
        QCOMPARE(company().scalar(QStringLiteral("SELECT DISTINCT Chapters FROM tblQuestionPaper")).toString(),
                 QStringLiteral("'Optics'"));
        QCOMPARE(company().scalar(QStringLiteral("SELECT DISTINCT ExamName FROM tblQuestionPaper")).toString(),
                 QStringLiteral("Term Test"));

        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.at(0).action, QStringLiteral("Created Question Paper 1"));
        QCOMPARE(audit.at(0).kind, QStringLiteral("New"));
        // No semester was chosen, so its value is empty and two spaces stand before Subject.
        QCOMPARE(audit.at(0).newData, QStringLiteral("Vchno 1 Date 17-Dec-2026 Duration 2 hours Course BSc Semeter  "
                                                     "Subject Physics ExamName Term Test CostCentre ")
                                          + window->cboCostCentre->itemText(0));

        // The next paper starts afresh.
        QCOMPARE(window->txtQuestionNo->text(), QStringLiteral("2"));
        QCOMPARE(window->cboCourse->currentIndex(), -1);
        // The heading row and one blank line to type into.
        QCOMPARE(window->msg->rows(), 2);
        QCOMPARE(window->lblTotal->text(), QStringLiteral("0"));
        QVERIFY(window->txtQuestionNo->hasFocus());
    }

    // Two lines of one classification never share a question in one save, and one generator
    // seeded alike draws the same questions on every engine.
    void linesOfOneClassificationShareNothing()
    {
        // The lines ask for 2 + 1 = 3 and 3 + 0 = 3 questions, exactly the six the bank holds. A
        // single shared question would leave the joined set below six.
        const qint64 id = saveNewPaper({{QStringLiteral("Short answer"), QString(), "1", "2", "1"},
                                        {QStringLiteral("Short answer"), QString(), "1", "3", "0"}},
                                       7);
        const QList<StoredLine> lines = storedLines(company(), id);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).ids.size() + lines.at(1).ids.size(), 6);
        QCOMPARE(asSet(lines.at(0).ids + lines.at(1).ids), AllShort);
        // The first paper is still stored when this one is drawn. Equal ids show that earlier
        // papers do not influence the draw.
        const qint64 again = saveNewPaper({{QStringLiteral("Short answer"), QString(), "1", "2", "1"},
                                           {QStringLiteral("Short answer"), QString(), "1", "3", "0"}},
                                          7);
        QCOMPARE(storedLines(company(), again).at(0).ids, lines.at(0).ids);
        QCOMPARE(storedLines(company(), again).at(1).ids, lines.at(1).ids);
        // Pins the exact draw for seed 7, in drawn order. Changing the generator, the order in
        // which it is used or the order of the candidates changes these ids.
        QCOMPARE(lines.at(0).ids, (QList<qint64>{5, 4, 1}));
    }

    // What the save refuses, each with its message, before anything is written.
    void refusals_data()
    {
        // The number tells how far the form is filled before F5: 0 leaves out the course, 1 the
        // subject, 2 the cost centre and 3 the grid line, while 4 fills everything but makes the
        // exam name too long. An empty focus means the focus is not checked.
        QTest::addColumn<int>("missing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("course") << 0 << QStringLiteral("Please select a course.") << QStringLiteral("cboCourse");
        QTest::newRow("subject") << 1 << QStringLiteral("Please select a subject.") << QStringLiteral("cboSubject");
        QTest::newRow("cost centre") << 2 << QStringLiteral("Please select a costcentre.")
                                     << QStringLiteral("cboCostCentre");
        QTest::newRow("no classified line") << 3 << QStringLiteral("Please select details to save") << QString();
        QTest::newRow("exam name too long")
            << 4 << QStringLiteral("Examination Name may hold at most 100 characters. Please shorten it and save again.")
            << QString();
    }
    void refusals()
    {
        QFETCH(int, missing);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        frmQuestionPaper *window = open();
        QVERIFY(window);
        // The steps build on each other: with 2, course and subject are chosen and only the cost
        // centre is left out, so exactly one refusal can apply.
        if (missing >= 1)
            choose(window->cboCourse, QStringLiteral("BSc"));
        if (missing >= 2)
            choose(window->cboSubject, QStringLiteral("Physics"));
        if (missing >= 3)
            choose(window->cboCostCentre, window->cboCostCentre->itemText(0));
        if (missing != 3)
            typeLine(*window, 1, {QStringLiteral("Short answer"), QString(), "1", "2", "0"});
        // One character more than the 100 the message allows.
        if (missing == 4)
            test::typeOver(window->txtExamName, QString(101, u'x'));

        QTest::keyClick(window, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList{message});
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(paperRows(company()), 0);
        QCOMPARE(test::auditRowCount(company()), 0);
        // A refused save has still drawn: the user sees the questions it would store.
        if (missing == 4)
            QCOMPARE(asSet(QuestionPapers::SplitIds(window->msg->textMatrix(1, ColSaveId))).size(), 2);
        QVERIFY(window->isVisible());
    }

    // An edited paper keeps a line whose mark alone changed, and draws again a line whose
    // Questions, Choice, classification or chapter changed.
    void anEditDrawsAgainOnlyTheChangedLines_data()
    {
        // The typed value always differs from the stored line of mark 1, questions 2, choice 0,
        // Short answer and Optics, so each row is a real change.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("kept");
        QTest::newRow("mark") << ColMark << QStringLiteral("3") << true;
        QTest::newRow("questions") << ColQuestions << QStringLiteral("3") << false;
        QTest::newRow("choice") << ColChoice << QStringLiteral("1") << false;
        QTest::newRow("classification") << ColClassification << QStringLiteral("Essay") << false;
        QTest::newRow("chapter") << ColChapter << QStringLiteral("Newton's laws") << false;
    }
    void anEditDrawsAgainOnlyTheChangedLines()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(bool, kept);
        // Stored by hand: ids no draw of this bank could give, so a kept line is told apart.
        const qint64 id = saveNewPaper({{QStringLiteral("Short answer"), QStringLiteral("Optics"), "1", "2", "0"}});
        company().execute(QStringLiteral("UPDATE tblQuestionPaper SET QuestionIDs = '9,1' WHERE VchID = ?"), {id});
        // Removes the row written by the first save, so that the edit's row is the only one left
        // to count.
        company().execute(QStringLiteral("DELETE FROM tbluserlog"));

        frmQuestionPaper *window = open(paperLoad(true, id));
        QVERIFY(window);
        QVERIFY(window->cmdPrint->isEnabled());
        QCOMPARE(window->msg->textMatrix(1, ColSaveId), QStringLiteral("9,1"));
        // The heading, the stored line and a blank line for adding another.
        QCOMPARE(window->msg->rows(), 3);
        // These two cells are edited through lists and the other three through the text box, so
        // they need different helpers.
        if (col == ColClassification || col == ColChapter) {
            enterCell(*window, 1, col);
            QComboBox *list = col == ColClassification ? window->cbofloat : window->cboChapters;
            QVERIFY(list->isVisible());
            typeIntoList(list, typed);
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            typeOver(*window, 1, col, typed);
        }
        messages().answer(ui::MsgResult::No);
        QTest::keyClick(window, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList{PrintQuestion});

        const QList<StoredLine> lines = storedLines(company(), id);
        QCOMPARE(lines.size(), 1);
        if (kept) {
            QCOMPARE(lines.at(0).ids, (QList<qint64>{9, 1}));
            QCOMPARE(lines.at(0).mark, 3.0);
        } else if (col == ColClassification) {
            QCOMPARE(lines.at(0).classification, Essay);
            // The line still asks for two questions on Optics, and the bank has just two such
            // essays, so the result is certain without a seed.
            QCOMPARE(asSet(lines.at(0).ids), (QSet<qint64>{7, 8}));
        } else if (col == ColChapter) {
            QCOMPARE(lines.at(0).chapter, QStringLiteral("Newton's laws"));
            QCOMPARE(lines.at(0).ids.size(), 2);
            QVERIFY((QSet<qint64>{4, 5, 6}).contains(asSet(lines.at(0).ids)));
        } else {
            // Both remaining cases ask for three questions, 3 + 0 after the change of Questions
            // and 2 + 1 after that of Choice. Optics has exactly three short answers, so all of
            // them must be drawn.
            QCOMPARE(lines.at(0).ids.size(), 3);
            QCOMPARE(asSet(lines.at(0).ids), OpticsShort);
        }
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.at(0).action, QStringLiteral("Edited Question Paper 1"));
        QVERIFY(audit.at(0).oldData.startsWith(QStringLiteral("Vchno 1 Date 17-Dec-2026")));
        QVERIFY(!window || !window->isVisible());
    }

    // Yes to the print after a save hands the paper to the desktop: the heading and the
    // lettered sections with the drawn questions' texts, as .odt and PDF.
    void theSaveOffersThePaper()
    {
        // The line break in the address is expected as a comma and a space on the printed paper.
        shell::globalSettings().CompanyAddress = QStringLiteral("Main Road\nKochi");
        frmQuestionPaper *window = open();
        QVERIFY(window);
        chooseCourseAndSubject(*window);
        test::typeOver(window->txtExamName, QStringLiteral("Term Test"));
        // Asks for 2 + 1 = 3 questions, all the short answers on Optics, so the texts 1 to 3 must
        // appear. The marks are 2 * 2 = 4 here and 5 * 1 = 5 for the essay, together the 9 of Max
        // Marks.
        typeLine(*window, 1, {QStringLiteral("Short answer"), QStringLiteral("Optics"), "2", "2", "1"});
        typeLine(*window, 2, {QStringLiteral("Essay"), QString(), "5", "1", "0"});
        messages().answer(ui::MsgResult::Yes);
        QTest::keyClick(window, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList{PrintQuestion});

        const QStringList opened = m_fixture->dialogs.openedDocuments();
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened.at(0).endsWith(QStringLiteral(".odt")));
        // An .odt file is a zip archive whose text is in content.xml.
        const QString content = QString::fromUtf8(test::zipEntry(opened.at(0), QStringLiteral("content.xml")));
        // The essay's text is not in the list: no seed is set here, and the one essay drawn may be
        // 7 or 8.
        for (const QString &text :
             {QStringLiteral("Main Road, Kochi"), QStringLiteral("Max Marks: 9"), QStringLiteral("Term Test"),
              QStringLiteral("A) Short answer"), QStringLiteral("Answer in a line"),
              QStringLiteral("Answer any 2 from the following"), QStringLiteral("(2 * 2 = 4)"),
              QStringLiteral("B) Essay"), QStringLiteral("(5 * 1 = 5)"), QStringLiteral("Question text 1"),
              QStringLiteral("Question text 2"), QStringLiteral("Question text 3")})
            QVERIFY2(content.contains(text), qPrintable(text));
        // Cuts off the four characters of ".odt"; the PDF lies beside it under the same name.
        QVERIFY(QFile::exists(opened.at(0).chopped(4) + QStringLiteral(".pdf")));
    }

    // A desktop with no program for the paper: it is not left unseen in a temporary folder but
    // kept in the user's documents folder, the .odt and its PDF under the exam, the subject
    // and the date, and the clerk is told where.
    void aPaperNoProgramOpensIsKeptAndTold()
    {
        // Has to be set before F5, because the paper is handed over during the save.
        m_fixture->dialogs.setNoProgramOpensDocuments();
        frmQuestionPaper *window = open();
        QVERIFY(window);
        chooseCourseAndSubject(*window);
        test::typeOver(window->txtExamName, QStringLiteral("Term Test"));
        typeLine(*window, 1, {QStringLiteral("Short answer"), QStringLiteral("Optics"), "2", "2", "1"});
        messages().answer(ui::MsgResult::Yes);
        QTest::keyClick(window, Qt::Key_F5);

        // The file name uses today's date, not the working date of the paper, and the C locale
        // keeps the month name English on any machine.
        const QString kept = QDir(sys::documentsFolder())
                                 .filePath(QStringLiteral("Question Paper Term Test Physics ")
                                           + QLocale::c().toString(sys::today(), QStringLiteral("dd-MMM-yyyy")));
        QCOMPARE(messages().takeTexts(),
                 (QStringList{PrintQuestion,
                              QStringLiteral("No program on this computer opens the question paper. It was saved as:\n")
                                  + QDir::toNativeSeparators(kept + QStringLiteral(".odt"))}));
        // The fixture records the attempt to open the paper even though no program took it. The
        // file at that first path must be gone once the copy is kept.
        QCOMPARE(m_fixture->dialogs.openedDocuments().size(), 1);
        QVERIFY(!QFile::exists(m_fixture->dialogs.openedDocuments().at(0)));
        const QString content =
            QString::fromUtf8(test::zipEntry(kept + QStringLiteral(".odt"), QStringLiteral("content.xml")));
        QVERIFY2(content.contains(QStringLiteral("Term Test")), qPrintable(content));
        QVERIFY(QFile::exists(kept + QStringLiteral(".pdf")));
    }

    // Preview on an opened paper: refused while a line's chapter differs from its draw's, and
    // for a clerk without the print right.
    void previewOfAnOpenedPaper()
    {
        const qint64 id = saveNewPaper({{QStringLiteral("Short answer"), QStringLiteral("Optics"), "1", "2", "0"}});
        frmQuestionPaper *window = open(paperLoad(true, id));
        QVERIFY(window);
        QTest::keyClick(window, Qt::Key_F6);
        // The print offered by the save was declined, so this preview is the first document
        // opened. The later checks still expect 1, which shows that neither refused preview opened
        // another.
        QCOMPARE(m_fixture->dialogs.openedDocuments().size(), 1);

        // The stored questions were drawn from Optics; moving the line to Newton's laws without
        // saving leaves them out of step with it.
        enterCell(*window, 1, ColChapter);
        typeIntoList(window->cboChapters, QStringLiteral("New"));
        QTest::keyClick(window->cboChapters, Qt::Key_Return);
        QTest::keyClick(window, Qt::Key_F6);
        QCOMPARE(messages().takeTexts(), QStringList{QStringLiteral("Please save the details to see the preview.")});
        QCOMPARE(m_fixture->dialogs.openedDocuments().size(), 1);
        window->close();

        // These rights still let the clerk open the paper, as the check after open() shows; only
        // the print is refused.
        test::logInAsClerk(QStringLiteral("><32Key|P"));
        window = open(paperLoad(true, id));
        QVERIFY(window);
        QTest::keyClick(window, Qt::Key_F6);
        QCOMPARE(messages().takeTexts(), QStringList{QStringLiteral("User Permission denied for printing.")});
        QCOMPARE(m_fixture->dialogs.openedDocuments().size(), 1);
    }

    // Delete removes an opened paper with its audit row and closes the window; in a new paper
    // it does nothing.
    void deleteRemovesTheOpenedPaper()
    {
        const qint64 id = saveNewPaper({{QStringLiteral("Short answer"), QString(), "1", "2", "0"}});
        company().execute(QStringLiteral("DELETE FROM tbluserlog"));
        frmQuestionPaper *fresh = open();
        QVERIFY(fresh);
        QTest::keyClick(fresh, Qt::Key_F7);
        // The stored paper has one line, so one row means that F7 in the new paper left it alone.
        QCOMPARE(paperRows(company()), 1);
        fresh->close();

        // The window closes after the delete and may be destroyed with it. QPointer turns null in
        // that case, so the last check can be made either way.
        QPointer<frmQuestionPaper> window = open(paperLoad(true, id));
        QVERIFY(window);
        QTest::keyClick(window, Qt::Key_F7);
        // The list is empty because the delete neither asks for confirmation nor reports that it
        // is done.
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(paperRows(company()), 0);
        QCOMPARE(test::auditActions(company()), QStringList{QStringLiteral("Deleted Question Paper 1")});
        QVERIFY(!window || !window->isVisible());
    }

    // A paper of a cost centre the voucher type no longer offers is not opened.
    void aPaperOutsideTheTypesCostCentresIsRefused()
    {
        const qint64 id = saveNewPaper({{QStringLiteral("Short answer"), QString(), "1", "1", "0"}});
        company().execute(QStringLiteral("UPDATE tblQuestionPaper SET CCID = 999"));
        QVERIFY(!open(paperLoad(true, id)));
        // The message shows that the window was refused for its cost centre, since open() also
        // gives nullptr when a window does not become active.
        QCOMPARE(messages().takeTexts(),
                 QStringList{QStringLiteral("You may not have permission to use this cost centre.")});
    }
};

// The moc file is included after the class because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same translation unit.
TAVRIN_REGISTER_TEST(FrmQuestionPaperTest)
#include "tst_frmquestionpaper.moc"
