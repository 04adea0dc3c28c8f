/*
 * Exercises the question bank: saving questions, proposing serial numbers, the lists a window
 * offers, the text files and the export. A question is split in two, a row in the company database
 * and an HTML file named after its id, so tests that export have to prepare both. setUp therefore
 * provides a filled company as well as a temporary folder for the texts. Saving returns the id
 * under which the text is then written. The export joins both halves into one document, which is
 * written out in two file formats and read back.
 */
#include "ClassSchool.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Thrown.h"
#include "Workstations.h"
#include "ZipEntry.h"

#include "academics/questions/Classifications.h"
#include "academics/questions/Questions.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Paths.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

using namespace tavrin;
namespace Classifications = tavrin::academics::Classifications;
namespace Questions = tavrin::academics::Questions;
using Questions::QuestionRecord;
namespace school = tavrin::test::classschool;

namespace {

const QString Table = QStringLiteral("tblQuestionMaster");
// The Long classification is stored under the name Essay, so ordering by name puts it before Short
// answer although its id is larger.
constexpr qint64 Short = 1;
constexpr qint64 Long = 2;

// Inserts the row directly so that a test can choose the id, which SaveQuestion hands out itself.
// It writes no text file, so a question that is to be exported also needs a WriteQuestionText
// call.
void addQuestion(db::Connection &company, qint64 id, qint64 classification, qint64 slNo,
                 const QString &chapter = QStringLiteral("Optics"), qint64 course = school::BSc,
                 qint64 subject = school::Physics)
{
    db::insertRow(company, Table,
                  {{QStringLiteral("QuestionID"), id},
                   {QStringLiteral("QuestionName"), QString(QLatin1String(""))},
                   {QStringLiteral("ClassificationID"), classification},
                   {QStringLiteral("CourseID"), course},
                   {QStringLiteral("SubjectID"), subject},
                   {QStringLiteral("Chapter"), chapter},
                   {QStringLiteral("SlNo"), slNo}});
}

} // namespace

class QuestionsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;
    // Owns the folder for the question texts. QTemporaryDir removes the directory and its files
    // when it is destroyed, so no text of one test can be picked up by another.
    std::unique_ptr<QTemporaryDir> m_folder;

protected:
    void setUp() override
    {
        m_company.open(QStringLiteral("QUESTIONS"));
        // Supplies the courses, subjects and course plans that the school constants refer to; the
        // classifications are not among them and are added below.
        school::fill(company());
        db::insertRow(company(), QStringLiteral("tblClassification"),
                      {{QStringLiteral("ClassificationID"), Short},
                       {QStringLiteral("ClassificationName"), QStringLiteral("Short answer")},
                       {QStringLiteral("Mark"), 2}});
        db::insertRow(company(), QStringLiteral("tblClassification"),
                      {{QStringLiteral("ClassificationID"), Long},
                       {QStringLiteral("ClassificationName"), QStringLiteral("Essay")},
                       {QStringLiteral("Mark"), 10}});
        m_folder = std::make_unique<QTemporaryDir>();
    }
    void tearDown() override
    {
        m_folder.reset();
        m_company.close();
    }
    db::Connection &company() { return *m_company; }
    QString folder() const { return m_folder->path(); }

    // Stores the question in a transaction of its own and returns its id. The commit is reached
    // only when SaveQuestion does not throw. A question without an id becomes a new row, one that
    // was read back replaces its own.
    qint64 save(db::Connection &connection, const QuestionRecord &question)
    {
        db::Transaction transaction(connection);
        const qint64 id = Questions::SaveQuestion(transaction, question);
        transaction.commit();
        return id;
    }

    // A complete question without an id, so saving it always creates a new row. Its course,
    // subject and classification match what addQuestion uses by default.
    static QuestionRecord physicsShort(qint64 slNo, const QString &chapter = QStringLiteral("Optics"))
    {
        return {.courseId = school::BSc,
                .subjectId = school::Physics,
                .classificationId = Short,
                .chapter = chapter,
                .serialNo = slNo};
    }

    // An empty range asks for every question of the course, subject and classification. The names
    // and the chapter are texts for the heading; the selection goes by the ids.
    Questions::ExportRequest exportOf(std::optional<Questions::SerialRange> range)
    {
        return {.courseId = school::BSc,
                .subjectId = school::Physics,
                .classificationId = Short,
                .courseName = QStringLiteral("BSc"),
                .subjectName = QStringLiteral("Physics"),
                .chapterText = QStringLiteral("Optics"),
                .classificationName = QStringLiteral("Short answer"),
                .range = range};
    }

private Q_SLOTS:
    // A new question takes the next id and is stored with its chapter as typed, an apostrophe
    // included; the chapter list offers it. An edit replaces the row of its id.
    void saveStoresTheRowAndAnEditReplacesIt()
    {
        // The existing row has id 4, so the next question must get 5: the new id follows the
        // greatest one in use, not the number of rows.
        addQuestion(company(), 4, Short, 1);
        const QString chapter = QStringLiteral("Newton's laws");
        const qint64 id = save(company(), physicsShort(2, chapter));
        QCOMPARE(id, qint64(5));
        std::optional<QuestionRecord> stored = Questions::ReadQuestion(company(), id);
        QVERIFY(stored);
        QCOMPARE(stored->chapter, chapter);
        QCOMPARE(stored->serialNo, qint64(2));
        QCOMPARE(stored->courseId, school::BSc);
        QCOMPARE(stored->subjectId, school::Physics);
        QCOMPARE(stored->classificationId, Short);
        QCOMPARE(company().scalar(QStringLiteral("SELECT QuestionName FROM tblQuestionMaster WHERE QuestionID = ?"),
                                  {id})
                     .toString(),
                 QString());
        // Optics belongs to the older row yet comes second, so the list does not follow the order
        // of the ids.
        QCOMPARE(Questions::ChapterList(company()), (QStringList{chapter, QStringLiteral("Optics")}));

        // The copy keeps the id it was read with, which makes the next save an edit. The row count
        // of 2 further down shows that no third row was added.
        QuestionRecord edited = *stored;
        edited.chapter = QString();
        edited.classificationId = Long;
        edited.subjectId = school::Chemistry;
        edited.serialNo = 7;
        QCOMPARE(save(company(), edited), id);
        stored = Questions::ReadQuestion(company(), id);
        QVERIFY(stored);
        QCOMPARE(stored->chapter, QString());
        QCOMPARE(stored->classificationId, Long);
        QCOMPARE(stored->subjectId, school::Chemistry);
        QCOMPARE(stored->serialNo, qint64(7));
        QCOMPARE(test::rowCount(company(), Table), qint64(2));
        // An unknown id gives an empty result, not an error.
        QVERIFY(!Questions::ReadQuestion(company(), 99));
    }

    // The proposal is the greatest serial number of the course, subject and classification plus
    // one, whatever the chapter; other combinations do not count.
    void serialNumberProposal_data()
    {
        QTest::addColumn<qint64>("course");
        QTest::addColumn<qint64>("subject");
        QTest::addColumn<qint64>("classification");
        QTest::addColumn<qint64>("proposed");

        // The serial numbers in this combination are 3, 7 and 2, spread over Optics, Heat and an
        // empty chapter, so 7 + 1 = 8 is proposed.
        QTest::newRow("over every chapter") << school::BSc << school::Physics << Short << qint64(8);
        // The only essay of BSc Physics has number 3, which gives 4; the essay numbered 40 belongs
        // to another course.
        QTest::newRow("another classification") << school::BSc << school::Physics << Long << qint64(4);
        // Nothing matches here or in the next row, so numbering starts at 1, even though Maths has
        // a 20 and BCom Physics has an essay numbered 40.
        QTest::newRow("another subject") << school::BSc << school::Chemistry << Short << qint64(1);
        QTest::newRow("another course") << school::BCom << school::Physics << Short << qint64(1);
    }
    void serialNumberProposal()
    {
        QFETCH(qint64, course);
        QFETCH(qint64, subject);
        QFETCH(qint64, classification);
        QFETCH(qint64, proposed);
        // Every data row inserts the same six questions, so the expected numbers differ only
        // through the combination that is asked for.
        addQuestion(company(), 1, Short, 3, QStringLiteral("Optics"));
        addQuestion(company(), 2, Short, 7, QStringLiteral("Heat"));
        addQuestion(company(), 3, Short, 2, QString(QLatin1String("")));
        addQuestion(company(), 4, Long, 3);
        addQuestion(company(), 5, Short, 20, QStringLiteral("Optics"), school::BSc, school::Maths);
        addQuestion(company(), 6, Long, 40, QStringLiteral("Optics"), school::BCom, school::Physics);
        QCOMPARE(Questions::ProposedSerialNo(company(), course, subject, classification), proposed);
    }

    // Course first, then classification, then subject: the first one missing is told.
    void missingSelection_data()
    {
        QTest::addColumn<qint64>("course");
        QTest::addColumn<qint64>("subject");
        QTest::addColumn<qint64>("classification");
        QTest::addColumn<QString>("message");

        QTest::newRow("nothing") << qint64(0) << qint64(0) << qint64(0) << "Select Course from the list";
        // Subject and classification are both missing here, which is what fixes their order:
        // classification has to be named first.
        QTest::newRow("no classification, no subject")
            << school::BSc << qint64(0) << qint64(0) << "Select Classification from the list";
        QTest::newRow("no subject") << school::BSc << qint64(0) << Short << "Select Subject from the list";
        // With everything chosen the message is empty, which stands for nothing missing.
        QTest::newRow("all chosen") << school::BSc << school::Physics << Short << QString();
    }
    void missingSelection()
    {
        QFETCH(qint64, course);
        QFETCH(qint64, subject);
        QFETCH(qint64, classification);
        QFETCH(QString, message);
        const QuestionRecord question{.courseId = course, .subjectId = subject, .classificationId = classification};
        // Two steps are tested as one: MissingSelection finds the first gap and
        // MissingSelectionText puts it into words.
        QCOMPARE(Questions::MissingSelectionText(Questions::MissingSelection(question)), message);
    }

    // The course's subjects come from its plan, by name.
    void listsOfTheWindow()
    {
        const QList<shell::PickEntry> subjects = Questions::SubjectsOfCourse(company(), school::BSc);
        QStringList names;
        for (const shell::PickEntry &entry : subjects)
            names << entry.text;
        QCOMPARE(names, (QStringList{QStringLiteral("Chemistry"), QStringLiteral("Maths"), QStringLiteral("Physics")}));
        // The plan of BCom holds only Physics, so a list of all subjects, or that of another
        // course, would fail here.
        QCOMPARE(Questions::SubjectsOfCourse(company(), school::BCom),
                 (QList<shell::PickEntry>{{school::Physics, QStringLiteral("Physics")}}));
        // Essay has id 2 and Short answer id 1, so this order can only come from sorting by name.
        QCOMPARE(Classifications::ClassificationNames(company()),
                 (QList<shell::PickEntry>{{Long, QStringLiteral("Essay")}, {Short, QStringLiteral("Short answer")}}));
    }

    // A failed insert leaves no row behind.
    void aFailedSaveWritesNothing()
    {
        // With id 1 taken, the failing save would have used id 2, which is why 2 is looked up at
        // the end.
        addQuestion(company(), 1, Short, 1);
        {
            // The inner block limits the injected failure to this save, so the checks after it run
            // against a normally working connection.
            const auto failure = test::InjectedFailure::atInsert(company(), Table, 1);
            QVERIFY(test::thrown<db::DbError>([&] { save(company(), physicsShort(2)); }));
        }
        QCOMPARE(test::rowCount(company(), Table), qint64(1));
        QVERIFY(!Questions::ReadQuestion(company(), 2));
    }

    // The text is kept whole under the question's id in the company's folder; a missing file is
    // an error for the user. The folder is made when missing.
    void questionTexts()
    {
        const QString html = QStringLiteral("<html><body><p><b>Bold</b> words</p></body></html>");
        Questions::WriteQuestionText(folder(), 12, html);
        QCOMPARE(Questions::ReadQuestionText(folder(), 12), html);
        // The file name is the plain id with .html; the export finds a question's text through
        // this name.
        QVERIFY(QFile::exists(QDir(folder()).filePath(QStringLiteral("12.html"))));
        const std::optional<test::Told> missing =
            test::thrown<shell::UserError>([&] { Questions::ReadQuestionText(folder(), 13); });
        QVERIFY(missing);
        QCOMPARE(missing->style, int(ui::MsgInformation));
        // The message must name the file, so that the user can tell which text is missing.
        QVERIFY2(missing->text.contains(QStringLiteral("13.html")), qPrintable(missing->text));

        // QuestionFolder appends the given text directly to Questions and places the folder under
        // the resources folder, not in the test's temporary one. The call itself has to create it.
        const QString questions = Questions::QuestionFolder(QStringLiteral("QB"));
        QCOMPARE(questions, QDir(sys::resourcesFolder()).filePath(QStringLiteral("QuestionsQB")));
        QVERIFY(QDir(questions).exists());
    }

    // An id freed by a deletion is handed out again; the new question's own (empty) text
    // replaces the file the deleted one left.
    void aReusedIdGetsItsOwnText()
    {
        addQuestion(company(), 1, Short, 1);
        addQuestion(company(), 2, Short, 2);
        Questions::WriteQuestionText(folder(), 2, QStringLiteral("<p>old text</p>"));
        // Only the row is deleted, so 2.html stays on disk. With 1 as the greatest id left, the
        // next save hands out 2 again and meets that file.
        company().execute(QStringLiteral("DELETE FROM tblQuestionMaster WHERE QuestionID = ?"), {2});
        const qint64 id = save(company(), physicsShort(2));
        QCOMPARE(id, qint64(2));
        // An empty text still has to be written. Skipping the write would make the new question
        // show the old text.
        Questions::WriteQuestionText(folder(), id, QString());
        QCOMPARE(Questions::ReadQuestionText(folder(), id), QString());
    }

    void printRange_data()
    {
        // ParsePrintRange has three outcomes: a range, nothing at all, or InvalidRange. The
        // columns invalid and given tell them apart; from and to matter only when a range is
        // given.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("invalid");
        QTest::addColumn<bool>("given");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");

        QTest::newRow("3-5") << "3-5" << false << true << qint64(3) << qint64(5);
        // A reversed range is accepted as typed and not swapped; the export then finds no
        // questions in it.
        QTest::newRow("5-3") << "5-3" << false << true << qint64(5) << qint64(3);
        // Without a dash there is no range, even if the text is a number, and no error either. An
        // absent range makes the export take every question.
        QTest::newRow("no dash") << "35" << false << false << qint64(0) << qint64(0);
        QTest::newRow("empty") << "" << false << false << qint64(0) << qint64(0);
        // Once there is a dash, both sides must be numbers: an empty side, a letter or a second
        // dash is refused.
        QTest::newRow("nothing after the dash") << "3-" << true << false << qint64(0) << qint64(0);
        QTest::newRow("a letter") << "a-5" << true << false << qint64(0) << qint64(0);
        QTest::newRow("two dashes") << "1-2-3" << true << false << qint64(0) << qint64(0);
    }
    void printRange()
    {
        QFETCH(QString, text);
        QFETCH(bool, invalid);
        QFETCH(bool, given);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        // Stays empty when the parser throws, so a refused text must also fail the has_value check
        // below.
        std::optional<Questions::SerialRange> range;
        const std::optional<test::Told> refused =
            test::thrown<Questions::InvalidRange>([&] { range = Questions::ParsePrintRange(text); });
        QCOMPARE(refused.has_value(), invalid);
        if (refused)
            QCOMPARE(refused->text, QStringLiteral("Invalid print range. Please correct the print rage and try again."));
        QCOMPARE(range.has_value(), given);
        if (range) {
            QCOMPARE(range->from, from);
            QCOMPARE(range->to, to);
        }
    }

    // The export writes the heading and the questions of the range in serial order (two sharing
    // a number both); a reversed range gives the heading only; the chapter does not restrict.
    void exportDocument_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QStringList>("lines");

        // Number 4 is held by ids 2 and 4, and both appear, the lower id first. Both ends of the
        // range are included.
        QTest::newRow("3-5") << false << qint64(3) << qint64(5)
                             << QStringList{"3. text three", "4. text four again", "4. text four", "5. text five"};
        QTest::newRow("5-3") << false << qint64(5) << qint64(3) << QStringList{};
        // No question has number 2; the export prints the stored numbers and does not count them
        // anew.
        QTest::newRow("all") << true << qint64(0) << qint64(0)
                             << QStringList{"1. text one", "3. text three", "4. text four again", "4. text four",
                                            "5. text five", "6. text six"};
    }
    void exportDocument()
    {
        QFETCH(bool, all);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(QStringList, lines);
        // Each entry is id, serial number and text. The two numbers run in different orders, so an
        // export sorted by id would start with six instead of one.
        const QList<std::tuple<qint64, qint64, QString>> bank{
            {1, 6, "six"}, {2, 4, "four again"}, {3, 3, "three"}, {4, 4, "four"}, {5, 1, "one"}, {6, 5, "five"}};
        for (const auto &[id, slNo, text] : bank) {
            // Odd ids go to Heat and even ones to Optics, while the request names Optics. The
            // expected lines hold both kinds, for example id 3 from Heat, so the chapter must not
            // filter.
            addQuestion(company(), id, Short, slNo, id % 2 ? QStringLiteral("Heat") : QStringLiteral("Optics"));
            Questions::WriteQuestionText(folder(), id, QStringLiteral("<p>text ") + text + QStringLiteral("</p>"));
        }
        // Another classification's question with a number in the range stays out.
        addQuestion(company(), 7, Long, 4);
        Questions::WriteQuestionText(folder(), 7, QStringLiteral("<p>essay</p>"));

        QTextDocument document;
        // Collects the progress reports as pairs of questions done and questions in total.
        QList<QPair<int, int>> steps;
        Questions::BuildExportDocument(
            company(), exportOf(all ? std::nullopt : std::optional(Questions::SerialRange{from, to})), folder(),
            document, [&](int done, int total) { steps.append({done, total}); });
        QStringList expected{QStringLiteral("Class : BSc"), QStringLiteral("Subject : Physics"),
                             QStringLiteral("Chapter : Optics"), QStringLiteral("Short answer"), QString()};
        expected << lines;
        QStringList shown = document.toPlainText().split(QLatin1Char('\n'));
        // A pasted paragraph ends in a block of its own.
        shown.removeAll(QString());
        // Blank lines are dropped on both sides, so the comparison covers the order and wording of
        // the lines but not the spacing between them.
        expected.removeAll(QString());
        QCOMPARE(shown, expected);
        // Progress is reported once per question and ends with done equal to total: for 3-5 that
        // is four reports, the last being 4 of 4. The reversed range reports nothing.
        QCOMPARE(steps.size(), lines.size());
        if (!steps.isEmpty())
            QCOMPARE(steps.last(), qMakePair(int(lines.size()), int(lines.size())));
        // The fourth block is the classification name, after class, subject and chapter, and it
        // must be centred. The mask leaves out the vertical alignment flags.
        QCOMPARE(document.begin().next().next().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);

        const QTemporaryDir out;
        // The order of the returned files matters: the first is a zip package with a content.xml,
        // the second a PDF.
        const QStringList files = Questions::WriteDocumentFiles(document, out.path(), QStringLiteral("Questions"));
        QCOMPARE(files.size(), 2);
        const QString content = QString::fromUtf8(test::zipEntry(files.at(0), QStringLiteral("content.xml")));
        QPdfDocument pdf;
        QCOMPARE(pdf.load(files.at(1)), QPdfDocument::Error::None);
        QString pdfText;
        // The text of all pages is joined, so it does not matter on which page a line ends up.
        for (int page = 0; page < pdf.pageCount(); ++page)
            pdfText += pdf.getAllText(page).text();
        for (const QString &line : std::as_const(expected)) {
            // Cuts each line after its first space, so "3. text three" is looked up as "text
            // three" and "Class : BSc" as ": BSc".
            const QString text = line.mid(line.indexOf(QLatin1Char(' ')) + 1);
            QVERIFY2(content.contains(text), qPrintable(text));
            QVERIFY2(pdfText.contains(text), qPrintable(text + QStringLiteral(" in ") + pdfText));
        }
    }

    // A question whose text is gone stops the export with the error the user is shown.
    void exportOfAMissingText()
    {
        // The row exists but no text file was written for it. The progress callback is left out
        // here, as it is optional.
        addQuestion(company(), 1, Short, 1);
        QTextDocument document;
        QVERIFY(test::thrown<shell::UserError>(
            [&] { Questions::BuildExportDocument(company(), exportOf(std::nullopt), folder(), document); }));
    }

    // Workstations saving new questions at once each get an id of their own.
    void workstationsSavingAtOnce()
    {
        constexpr int Workstations = 5;
        QMutex mutex;
        QList<qint64> ids;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            // The worker's number becomes the serial number, so the questions differ while all of
            // them compete for the next id.
            const qint64 id = save(*workstation, physicsShort(number));
            const QMutexLocker lock(&mutex);
            ids << id;
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        // std::unique only removes neighbouring duplicates, so the list has to be sorted first. If
        // it returns the end of the list, no id was handed out twice.
        std::sort(ids.begin(), ids.end());
        QCOMPARE(std::unique(ids.begin(), ids.end()), ids.end());
        QCOMPARE(test::rowCount(company(), Table), qint64(Workstations));
    }
};

TAVRIN_REGISTER_TEST(QuestionsTest)

#include "tst_questions.moc"
