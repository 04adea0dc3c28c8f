/*
 * Exercises how a question paper draws its questions from the bank and how it is stored, against a
 * company database opened for the tests. setUp fills a small bank with known ids, and the sets at
 * the top name which of those ids a line may draw. A test builds a paper in memory, lets
 * DrawQuestions fill in the ids of its lines, saves it in a transaction, then reads it back or
 * looks at the table rows. Draws use seeded generators, so each run sees the same results. The
 * expected ids hold only as long as the sets and the rows inserted by setUp agree.
 */
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Thrown.h"
#include "Workstations.h"

#include "academics/questions/QuestionPapers.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Messages.h"

#include <QMutex>
#include <QSet>
#include <QTest>

#include <memory>

using namespace tavrin;
namespace QuestionPapers = tavrin::academics::QuestionPapers;
using QuestionPapers::Paper;
using QuestionPapers::PaperLine;

namespace {

// One row stands for one stored line of a paper, so the row counts taken on this table are counts
// of lines, not of papers.
const QString Table = QStringLiteral("tblQuestionPaper");
// The bank and the papers share these two ids by default, so a question is left out of a draw only
// where a test gives it other values.
constexpr qint64 Course = 1;
constexpr qint64 Subject = 1;
constexpr qint64 Short = 11;
constexpr qint64 Essay = 12;
// Every paper here is saved under this voucher type; storedAsEntered also asks for the type one
// above it to show that numbering is kept per type.
constexpr qint64 PaperType = 32;

// These sets must match the rows setUp inserts. Algebra is also the chapter of questions 9, 10 and
// 11, but those differ in classification, course or subject, so a short-answer line must not get
// them.
const QSet<qint64> Algebra{1, 2, 3, 4};
const QSet<qint64> Geometry{5, 6, 7};
const QSet<qint64> Newton{8};
const QSet<qint64> EssayBank{9, 12};

// Inserts a bank question directly. The id also serves as serial number and as part of the name,
// so a failing row can be recognised from any of the three.
void addQuestion(db::Connection &company, qint64 id, qint64 classification, const QString &chapter,
                 qint64 course = Course, qint64 subject = Subject)
{
    db::insertRow(company, QStringLiteral("tblQuestionMaster"),
                  {{QStringLiteral("QuestionID"), id},
                   {QStringLiteral("QuestionName"), QStringLiteral("Q%1").arg(id)},
                   {QStringLiteral("ClassificationID"), classification},
                   {QStringLiteral("CourseID"), course},
                   {QStringLiteral("SubjectID"), subject},
                   {QStringLiteral("SlNo"), id},
                   {QStringLiteral("Chapter"), chapter}});
}

// Builds a line that has not been drawn yet. The chapter may be empty, which lets the line draw
// from any chapter of its classification.
PaperLine line(qint64 classification, const QString &chapter, double questions, double choice = 0, double mark = 1)
{
    PaperLine l;
    l.classificationId = classification;
    l.chapter = chapter;
    l.questions = questions;
    l.choice = choice;
    l.mark = mark;
    l.description = QStringLiteral("Answer briefly");
    return l;
}

// Wraps the given lines in an otherwise valid paper that has no id, so saving it creates a new
// one. One chapter carries an apostrophe, so a round trip also covers quoting in the stored
// chapter list.
Paper paper(QList<PaperLine> lines)
{
    Paper p;
    p.number = 1;
    p.date = QDate(2026, 12, 17);
    p.courseId = Course;
    p.subjectId = Subject;
    p.costCentreId = 1;
    p.voucherTypeId = PaperType;
    p.examName = QStringLiteral("Term Test");
    p.duration = QStringLiteral("2 hours");
    p.chapters = {QStringLiteral("Algebra"), QStringLiteral("Newton's laws")};
    // A blank line without classification is added at the end. Drawing must leave it empty and
    // saving must not store it, so a paper built from one line is read back with exactly one.
    p.lines = lines << PaperLine{};
    return p;
}

// Turning the list into a set drops repeats, so comparing the sizes of both shows whether an id
// was drawn twice.
QSet<qint64> asSet(const QList<qint64> &ids)
{
    return QSet<qint64>(ids.begin(), ids.end());
}

} // namespace

class QuestionPapersTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

protected:
    void setUp() override
    {
        // Short answers: Algebra 1-4, Geometry 5-7, Newton's laws 8; essays 9 and 12 only;
        // 10 and 11 are short answers of another course and another subject.
        m_company.open(QStringLiteral("QUESTIONPAPERS"));
        for (const auto &[id, name] : {std::pair{Short, "Short answer"}, std::pair{Essay, "Essay"}})
            db::insertRow(company(), QStringLiteral("tblClassification"),
                          {{QStringLiteral("ClassificationID"), id},
                           {QStringLiteral("ClassificationName"), QString::fromLatin1(name)},
                           {QStringLiteral("Description"), QString()},
                           {QStringLiteral("Mark"), 1},
                           {QStringLiteral("NegativeMark"), 0}});
        for (qint64 id = 1; id <= 4; ++id)
            addQuestion(company(), id, Short, QStringLiteral("Algebra"));
        for (qint64 id = 5; id <= 7; ++id)
            addQuestion(company(), id, Short, QStringLiteral("Geometry"));
        addQuestion(company(), 8, Short, QStringLiteral("Newton's laws"));
        // The two essays sit in different chapters, so an essay line without a chapter can reach
        // both.
        addQuestion(company(), 9, Essay, QStringLiteral("Algebra"));
        addQuestion(company(), 12, Essay, QStringLiteral("Geometry"));
        // Questions 10 and 11 match an Algebra short-answer line in everything but course or
        // subject, so only those two conditions can keep them out of a draw.
        addQuestion(company(), 10, Short, QStringLiteral("Algebra"), 2, Subject);
        addQuestion(company(), 11, Short, QStringLiteral("Algebra"), Course, 2);
    }
    void tearDown() override { m_company.close(); }
    db::Connection &company() { return *m_company; }

    // Saves in a transaction of its own and returns the paper's id. If SavePaper throws, the
    // commit is never reached and the exception goes on to the test, which the refusal and
    // injected-failure tests depend on.
    qint64 save(db::Connection &connection, const Paper &p)
    {
        db::Transaction transaction(connection);
        const qint64 id = QuestionPapers::SavePaper(transaction, p);
        transaction.commit();
        return id;
    }

    // For papers that must exist: a missing one ends the whole run through qFatal instead of
    // dereferencing an empty optional. A test that expects no paper has to call ReadPaper itself.
    Paper reread(qint64 id)
    {
        const std::optional<Paper> stored = QuestionPapers::ReadPaper(company(), id);
        if (!stored)
            qFatal("paper %lld not stored", id);
        return *stored;
    }

private Q_SLOTS:
    // A line draws Questions plus Choice distinct questions among those of its classification,
    // the paper's course and subject and exactly its chapter (any chapter when it has none),
    // and stores them in the order drawn.
    void aLineDrawsFromItsOwnQuestions_data()
    {
        QTest::addColumn<qint64>("classification");
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<double>("questions");
        QTest::addColumn<double>("choice");
        QTest::addColumn<QSet<qint64>>("bank");
        QTest::addColumn<int>("drawn");

        QTest::newRow("3 and 2 for choice, any chapter")
            << Short << QString() << 3.0 << 2.0 << (Algebra + Geometry + Newton) << 5;
        // 2 + 1 asks for 3, the size of the chapter, so the line must get all of Geometry; a
        // single id from elsewhere would fail the bank check.
        QTest::newRow("exactly its chapter") << Short << "Geometry" << 2.0 << 1.0 << Geometry << 3;
        // The chapter matches regardless of case, yet the stored line must keep GEOMETRY as it was
        // entered.
        QTest::newRow("its chapter in other letter case") << Short << "GEOMETRY" << 3.0 << 0.0 << Geometry << 3;
        QTest::newRow("a chapter with an apostrophe") << Short << "Newton's laws" << 1.0 << 0.0 << Newton << 1;
        // 4 + 1 asks for 5 but only questions 9 and 12 qualify. The line takes what there is and
        // no error is raised.
        QTest::newRow("a bank of two for five: the two") << Essay << QString() << 4.0 << 1.0 << EssayBank << 2;
        QTest::newRow("a chapter nobody wrote: none") << Short << "Optics" << 2.0 << 0.0 << QSet<qint64>{} << 0;
        // The sum is rounded, not its parts: 1.5 + 1.0 = 2.5 gives 2, while rounding 1.5 first
        // would give 2 + 1 = 3. Rounding halves upwards would also give 3.
        QTest::newRow("2.5 rounds to the even 2") << Short << "Algebra" << 1.5 << 1.0 << Algebra << 2;
        // 2.5 + 1.0 = 3.5 gives 4, which rules out simply cutting off the fraction, as that would
        // give 3.
        QTest::newRow("3.5 rounds to the even 4") << Short << "Algebra" << 2.5 << 1.0 << Algebra << 4;
        // Asking for nothing still counts as a draw: the line ends up marked as drawn, with an
        // empty id list.
        QTest::newRow("nothing asked, nothing drawn") << Short << "Algebra" << 0.0 << 0.0 << Algebra << 0;
    }
    void aLineDrawsFromItsOwnQuestions()
    {
        QFETCH(qint64, classification);
        QFETCH(QString, chapter);
        QFETCH(double, questions);
        QFETCH(double, choice);
        QFETCH(QSet<qint64>, bank);
        QFETCH(int, drawn);

        for (quint32 seed = 1; seed <= 5; ++seed) {
            Paper p = paper({line(classification, chapter, questions, choice)});
            QRandomGenerator random(seed);
            QuestionPapers::DrawQuestions(company(), p, random);
            const QList<qint64> ids = p.lines.at(0).questionIds;
            QCOMPARE(ids.size(), drawn);
            // Together with the size check above, this proves that no id occurs twice in the line.
            QCOMPARE(asSet(ids).size(), drawn);
            QVERIFY2(bank.contains(asSet(ids)), qPrintable(QuestionPapers::JoinIds(ids)));
            QVERIFY(p.lines.at(0).drawn);
            QVERIFY(p.lines.last().questionIds.isEmpty());

            const qint64 id = save(company(), p);
            const Paper stored = reread(id);
            QCOMPARE(stored.lines.size(), 1);
            // Lists are compared here, not sets, so the stored order must be the order drawn.
            QCOMPARE(stored.lines.at(0).questionIds, ids);
            QCOMPARE(stored.lines.at(0).chapter, chapter);
        }
    }

    // Lines of one classification never share a question in one save, and the draw among them
    // is random: over the seeds the first line gets every question of the chapter.
    void linesNeverShareAQuestion()
    {
        // The first line takes 2 and the third 1 + 1 = 2, together exactly the four Algebra
        // questions. Had they shared one, the union would hold at most 3 ids and the comparison
        // would fail. The essay line between them draws from another classification and must not
        // disturb this.
        QSet<qint64> firstLineGot;
        // The seeds are fixed, so the coverage checked after the loop comes out the same on every
        // run and cannot fail by chance.
        for (quint32 seed = 1; seed <= 30; ++seed) {
            Paper p = paper({line(Short, "Algebra", 2), line(Essay, QString(), 1), line(Short, "Algebra", 1, 1)});
            QRandomGenerator random(seed);
            QuestionPapers::DrawQuestions(company(), p, random);
            QCOMPARE(asSet(p.lines.at(0).questionIds + p.lines.at(2).questionIds), Algebra);
            firstLineGot += asSet(p.lines.at(0).questionIds);
        }
        QCOMPARE(firstLineGot, Algebra);
    }

    // The same seed draws the same questions on every engine.
    void oneSeedOneDraw()
    {
        // The first line takes 3 + 2 = 5 of the eight short answers, among them 4 and 2. Only 1
        // and 3 are then left of Algebra, so the last line must get those two. The expected text
        // pins the order as well, so any change in how DrawQuestions consumes random values shows
        // up here.
        Paper p = paper({line(Short, QString(), 3, 2), line(Essay, QString(), 1), line(Short, "Algebra", 2)});
        QRandomGenerator random(61);
        QuestionPapers::DrawQuestions(company(), p, random);
        QCOMPARE(QuestionPapers::JoinIds(p.lines.at(0).questionIds) + u'|'
                     + QuestionPapers::JoinIds(p.lines.at(1).questionIds) + u'|'
                     + QuestionPapers::JoinIds(p.lines.at(2).questionIds),
                 QStringLiteral("4,2,6,8,5|9|1,3"));
    }

    // A stored line keeps its questions until what it asks for changes; the window marks a
    // change of classification, Questions or Choice by clearing the line's draw, and a chapter
    // change shows by itself.
    void aStoredLineIsDrawnAgainOnlyWhenItChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QSet<qint64>>("bank");
        QTest::addColumn<int>("drawn");
        QTest::addColumn<bool>("kept");

        QTest::newRow("mark") << "mark" << Geometry << 2 << true;
        // The line starts with 2 questions. Raising Questions to 3, or adding 1 for choice in the
        // next row, asks for 3 and so for the whole of Geometry.
        QTest::newRow("questions") << "questions" << Geometry << 3 << false;
        QTest::newRow("choice") << "choice" << Geometry << 3 << false;
        QTest::newRow("classification") << "classification" << EssayBank << 2 << false;
        QTest::newRow("chapter") << "chapter" << Algebra << 2 << false;
        // The earlier draw belongs to another chapter: nothing of it stays.
        QTest::newRow("a chapter without questions") << "optics" << QSet<qint64>{} << 0 << false;
    }
    void aStoredLineIsDrawnAgainOnlyWhenItChanges()
    {
        QFETCH(QString, change);
        QFETCH(QSet<qint64>, bank);
        QFETCH(int, drawn);
        QFETCH(bool, kept);

        QRandomGenerator random(7);
        // The second line can only ever draw question 8, the single one in its chapter. It stays
        // unedited, so it shows whether redrawing the first line disturbs its neighbour.
        Paper p = paper({line(Short, "Geometry", 2), line(Short, "Newton's laws", 1)});
        QuestionPapers::DrawQuestions(company(), p, random);
        const qint64 id = save(company(), p);
        const QList<qint64> before = p.lines.at(0).questionIds;

        // The edit starts from the paper as read back, so what is tested is the drawn state that
        // ReadPaper restores, not the one left in memory.
        Paper edited = reread(id);
        PaperLine &first = edited.lines[0];
        if (change == "mark") {
            first.mark = 3;
        } else if (change == "questions") {
            first.questions = 3;
            first.drawn = false;
        } else if (change == "choice") {
            first.choice = 1;
            first.drawn = false;
        } else if (change == "classification") {
            first.classificationId = Essay;
            first.chapter.clear();
            first.drawn = false;
        } else {
            // The drawn mark is deliberately left set here: DrawQuestions has to notice by itself
            // that the chapter no longer fits the earlier draw.
            first.chapter = change == "chapter" ? QStringLiteral("Algebra") : QStringLiteral("Optics");
        }
        QuestionPapers::DrawQuestions(company(), edited, random);
        QCOMPARE(edited.lines.at(1).questionIds, QList<qint64>{8});
        save(company(), edited);

        const Paper stored = reread(id);
        QCOMPARE(stored.lines.size(), 2);
        const QList<qint64> after = stored.lines.at(0).questionIds;
        QCOMPARE(after.size(), drawn);
        QVERIFY2(bank.contains(asSet(after)), qPrintable(QuestionPapers::JoinIds(after)));
        // Only a kept line is compared with its earlier ids. A line drawn again may happen to get
        // the same ones, so a difference is not demanded.
        if (kept)
            QCOMPARE(after, before);
        QCOMPARE(stored.lines.at(0).mark, change == "mark" ? 3.0 : 1.0);
    }

    // A paper the table cannot hold, or without a classified line, is refused before anything
    // is written.
    void refusedPapers_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("style");

        const QString tooLong = QStringLiteral(" Please shorten it and save again.");
        QTest::newRow("no classified line") << "lines"
                                            << "Please select details to save" << int(ui::MsgOkOnly);
        QTest::newRow("narration of 101")
            << "narration"
            << "Narration may hold at most 100 characters." + tooLong << int(ui::MsgInformation);
        QTest::newRow("duration of 51") << "duration"
                                        << "Duration may hold at most 50 characters." + tooLong
                                        << int(ui::MsgInformation);
        QTest::newRow("examination name of 101")
            << "exam"
            << "Examination Name may hold at most 100 characters." + tooLong << int(ui::MsgInformation);
        // Chapters are stored quoted and separated by commas, and the quotes and comma count: two
        // names of 49 make 51 + 1 + 51 = 103 characters.
        QTest::newRow("chapters beyond 100")
            << "chapters"
            << "Chapters may hold at most 100 characters." + tooLong << int(ui::MsgInformation);
        QTest::newRow("a line's chapter of 51")
            << "chapter"
            << "Chapter may hold at most 50 characters." + tooLong << int(ui::MsgInformation);
        QTest::newRow("a description of 151")
            << "description"
            << "Description may hold at most 150 characters." + tooLong << int(ui::MsgInformation);
        // Joined with commas, id 1 followed by thirty ids of four digits makes 1 + 30 × 5 = 151
        // characters.
        QTest::newRow("ids beyond 100") << "ids"
                                        << "Question ids of a line may hold at most 100 characters." + tooLong
                                        << int(ui::MsgInformation);
    }
    void refusedPapers()
    {
        QFETCH(QString, field);
        QFETCH(QString, message);
        QFETCH(int, style);

        // The paper is valid to begin with, and each case then breaks one thing, so the message
        // can only come from that. The id is set by hand because no draw takes place.
        Paper p = paper({line(Short, "Algebra", 1)});
        p.lines[0].questionIds = {1};
        if (field == "lines")
            p.lines = {PaperLine{}, PaperLine{}};
        else if (field == "narration")
            p.narration = QString(101, u'n');
        else if (field == "duration")
            p.duration = QString(51, u'd');
        else if (field == "exam")
            p.examName = QString(101, u'e');
        else if (field == "chapters")
            p.chapters = {QString(49, u'a'), QString(49, u'b')};
        else if (field == "chapter")
            p.lines[0].chapter = QString(51, u'c');
        else if (field == "description")
            p.lines[0].description = QString(151, u'x');
        else
            for (int i = 0; i < 30; ++i)
                p.lines[0].questionIds << 1000 + i;

        const auto told = test::thrown<shell::UserError>([&] { save(company(), p); });
        QVERIFY(told);
        QCOMPARE(told->text, message);
        QCOMPARE(told->style, style);
        // Each case starts with no papers, so a count of zero shows that the refused save left no
        // rows behind.
        QCOMPARE(test::rowCount(company(), Table), qint64(0));
    }

    // The longest texts the columns hold are stored whole.
    void textsAtTheirLengthsAreStored()
    {
        // No question in the bank has this chapter, so the line gets its id by hand instead of
        // through a draw.
        Paper p = paper({line(Short, QString(50, u'c'), 1)});
        p.lines[0].description = QString(150, u'x');
        p.lines[0].questionIds = {1};
        p.narration = QString(100, u'n');
        p.duration = QString(50, u'd');
        p.examName = QString(100, u'e');
        // Exactly at the limit with quotes and comma: 48 + 2 + 1 + 47 + 2 = 100.
        p.chapters = {QString(48, u'a'), QString(47, u'b')};
        const Paper stored = reread(save(company(), p));
        QCOMPARE(stored.narration, p.narration);
        QCOMPARE(stored.duration, p.duration);
        QCOMPARE(stored.examName, p.examName);
        QCOMPARE(stored.chapters, p.chapters);
        QCOMPARE(stored.lines.at(0).chapter, p.lines.at(0).chapter);
        QCOMPARE(stored.lines.at(0).description, p.lines.at(0).description);
    }

    // A paper is stored whole: its fields on every line, SlNo its grid row, the total of
    // Mark times Questions; an edit replaces its rows, and the next number follows the largest
    // of the paper's voucher type.
    void storedAsEntered()
    {
        QCOMPARE(QuestionPapers::ProposedNumber(company(), PaperType), qint64(1));
        // The blank line in the middle is not stored but keeps its place, so the rows get SlNo 1
        // and 3. The total is 4 × 2 + 3 × 5 = 23; the essay line counts the 3 questions asked for,
        // although the bank has only two.
        Paper p = paper({line(Short, "Algebra", 4, 0, 2), PaperLine{}, line(Essay, QString(), 3, 0, 5)});
        p.number = 7;
        p.narration = QStringLiteral("Don't copy");
        QRandomGenerator random(3);
        QuestionPapers::DrawQuestions(company(), p, random);
        const qint64 id = save(company(), p);
        QCOMPARE(QuestionPapers::PaperTotal(p.lines), 23.0);
        QCOMPARE(test::rowTexts(company(),
                                QStringLiteral("SELECT SlNo, ClassificationID, Total, VchNo, Narration, Chapters "
                                               "FROM tblQuestionPaper WHERE VchID = ? ORDER BY SlNo"),
                                {id}),
                 (QStringList{"1:11:23:7:Don't copy:'Algebra','Newton's laws'",
                              "3:12:23:7:Don't copy:'Algebra','Newton's laws'"}));
        // The largest number saved under this type is 7, so 8 is proposed; the neighbouring type
        // has no papers and starts at 1.
        QCOMPARE(QuestionPapers::ProposedNumber(company(), PaperType), qint64(8));
        QCOMPARE(QuestionPapers::ProposedNumber(company(), PaperType + 1), qint64(1));

        Paper edited = reread(id);
        QCOMPARE(edited.chapters, p.chapters);
        QCOMPARE(edited.date, p.date);
        // With the first line gone, one row must remain under the same id. If the save only added
        // or updated rows, the old first line would still be there.
        edited.lines.removeFirst();
        QCOMPARE(save(company(), edited), id);
        QCOMPARE(test::rowCount(company(), Table), qint64(1));
        QCOMPARE(reread(id).lines.at(0).classificationId, Essay);
    }

    // A failed write leaves the stored paper as it was; a delete takes every row of the paper
    // and no other.
    void failedSaveAndDelete()
    {
        // Neither paper has been drawn, so this also shows that lines without question ids can be
        // saved.
        const qint64 first = save(company(), paper({line(Short, "Algebra", 1), line(Essay, QString(), 1)}));
        const qint64 second = save(company(), paper({line(Short, "Geometry", 1)}));
        QCOMPARE(second, first + 1);

        Paper edited = reread(first);
        edited.lines.append(line(Short, "Geometry", 1));
        {
            // The edited paper has three lines to write and the failure is set for the second
            // insert, so part of the replacement is already done and has to be undone. The inner
            // block ends the injection before the paper is read again.
            const test::InjectedFailure failure = test::InjectedFailure::atInsert(company(), Table, 2);
            QVERIFY_THROWS_EXCEPTION(std::exception, save(company(), edited));
        }
        QCOMPARE(reread(first).lines.size(), 2);

        db::Transaction transaction(company());
        QCOMPARE(QuestionPapers::DeletePaper(transaction, first), 2);
        transaction.commit();
        // Calls ReadPaper directly, since reread would end the run on the missing paper that is
        // expected here.
        QVERIFY(!QuestionPapers::ReadPaper(company(), first));
        QCOMPARE(reread(second).lines.size(), 1);
    }

    // Workstations saving new papers at once get distinct ids.
    void workstationsSavingAtOnce()
    {
        constexpr int Workstations = 4;
        constexpr int SavesEach = 2;
        QMutex mutex;
        QSet<qint64> ids;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int) {
            // Each worker saves through a connection of its own, as separate workstations do.
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            for (int s = 0; s < SavesEach; ++s) {
                const qint64 id = save(*workstation, paper({line(Short, "Algebra", 1), line(Essay, QString(), 1)}));
                // The lock is taken only after the save, so the saves can really overlap; it
                // protects nothing but the shared set.
                const QMutexLocker lock(&mutex);
                ids.insert(id);
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        // An id handed out twice would collapse in the set, leaving fewer than 4 × 2 = 8. Each
        // paper has two stored lines, hence 16 rows.
        QCOMPARE(int(ids.size()), Workstations * SavesEach);
        QCOMPARE(test::rowCount(company(), Table), qint64(2 * Workstations * SavesEach));
    }
};

TAVRIN_REGISTER_TEST(QuestionPapersTest)

#include "tst_questionpapers.moc"
