// The questions of one question paper drawn from the bank: 10 lines asking 60 questions in all
// (six lines of 4 + 2 choice, four of 5 + 1), from 5,000 questions over 3 courses and 4
// subjects, 6 classifications and 20 chapters, 1,000 of them in the paper's course and subject.
// Several lines share a classification; some draw from one chapter, the others from all. Ours
// reads each line's candidates through the layer and draws among them; beside it, the same
// statement per line prepared on the bare Qt driver, the ids drawn so far bound into its
// NOT IN, and the draw done in plain C++.

#include "BenchDatabase.h"
#include "BulkInsert.h"
#include "Comparisons.h"
#include "Interleaved.h"
#include "RawQuery.h"

#include "academics/questions/QuestionPapers.h"
#include "companydb/CompanySchema.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace tavrin::bench {

namespace {

namespace QuestionPapers = academics::QuestionPapers;
using raw::prepared;
using raw::run;
using raw::wrong;

constexpr int BankSize = 5000;
constexpr int PaperShare = 1000; // the first ids: the paper's course and subject
constexpr int Courses = 3;
constexpr int Subjects = 4;
constexpr int Classifications = 6;
constexpr int Chapters = 20;
constexpr qint64 PaperCourse = 1;
constexpr qint64 PaperSubject = 2;
constexpr quint32 Seed = 61;

QString chapterName(int chapter)
{
    return QStringLiteral("Chapter %1").arg(chapter, 2, 10, QLatin1Char('0'));
}

// Where a question of the bank sits. Classification and chapter vary independently, so each
// classification has some 8 questions in each chapter of the paper's subject.
struct Placed
{
    qint64 course = 0;
    qint64 subject = 0;
    qint64 classification = 0;
    QString chapter;
};

Placed placeOf(int questionId)
{
    const int k = questionId - 1;
    Placed placed;
    placed.classification = k % Classifications + 1;
    placed.chapter = chapterName(k / Classifications % Chapters + 1);
    if (questionId <= PaperShare) {
        placed.course = PaperCourse;
        placed.subject = PaperSubject;
    } else {
        // The other eleven pairs of course and subject share the rest; other courses teach the
        // paper's subject too, with chapters of the same names.
        int pair = (questionId - PaperShare - 1) % (Courses * Subjects - 1);
        const int paperPair = int((PaperCourse - 1) * Subjects + (PaperSubject - 1));
        if (pair >= paperPair)
            ++pair;
        placed.course = pair / Subjects + 1;
        placed.subject = pair % Subjects + 1;
    }
    return placed;
}

const db::TableDef &companyTable(const char *name)
{
    const db::TableDef *table = companydb::findCompanyTable(QString::fromLatin1(name));
    if (!table)
        throw db::DbError(db::ErrorKind::MissingTable, QStringLiteral("the company schema has no %1").arg(name));
    return *table;
}

db::Connection &bank(BenchDatabase &database)
{
    db::Connection &cn = database.companion(QStringLiteral("QuestionBank"));
    static bool filled = false;
    if (filled)
        return cn;
    db::createTableIfMissing(cn, companyTable("tblQuestionMaster"));
    {
        db::Transaction transaction(cn);
        BulkInsert questions(cn, QStringLiteral("tblQuestionMaster"),
                             {QStringLiteral("QuestionID"), QStringLiteral("QuestionName"),
                              QStringLiteral("ClassificationID"), QStringLiteral("CourseID"),
                              QStringLiteral("SubjectID"), QStringLiteral("SlNo"), QStringLiteral("Chapter")});
        // A rich-text question of a realistic length: the rows the reads pass over are not tiny.
        const QString body = QStringLiteral("<html><body><p style=\"margin:0\">Explain, with an example from the "
                                            "chapter, the point numbered %1 and show each step of the working.</p>"
                                            "</body></html>");
        std::map<std::tuple<qint64, qint64, qint64>, int> numbers;
        for (int q = 1; q <= BankSize; ++q) {
            const Placed placed = placeOf(q);
            const int slNo = ++numbers[{placed.course, placed.subject, placed.classification}];
            questions.add({q, body.arg(q), placed.classification, placed.course, placed.subject, slNo,
                           placed.chapter});
        }
        questions.flush();
        transaction.commit();
    }
    cn.execute(database.onPostgres() ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    filled = true;
    return cn;
}

QuestionPapers::PaperLine line(qint64 classification, int chapter, double questions, double choice)
{
    QuestionPapers::PaperLine paperLine;
    paperLine.classificationId = classification;
    paperLine.classificationName = QStringLiteral("Classification %1").arg(classification);
    paperLine.chapter = chapter > 0 ? chapterName(chapter) : QString();
    paperLine.mark = 2;
    paperLine.questions = questions;
    paperLine.choice = choice;
    return paperLine;
}

// A classification's one-chapter lines come before its line over every chapter, so that no
// chapter line finds its few candidates already taken and every line gets all it asks.
QuestionPapers::Paper paperToDraw()
{
    QuestionPapers::Paper paper;
    paper.courseId = PaperCourse;
    paper.subjectId = PaperSubject;
    paper.lines = {
        line(1, 3, 4, 2),  line(2, 7, 4, 2), line(1, 11, 5, 1), line(3, 0, 4, 2), line(1, 0, 4, 2),
        line(4, 15, 5, 1), line(2, 0, 4, 2), line(5, 0, 5, 1),  line(6, 19, 4, 2), line(4, 0, 5, 1),
    };
    return paper;
}

// ---- The raw side ----------------------------------------------------------------------------

struct RawDraw
{
    explicit RawDraw(db::Connection &cn) : cn(cn) {}

    // One prepared statement per shape, kept across papers as the layer keeps its own: the
    // shape is whether the line has a chapter and how many ids are already drawn.
    QSqlQuery &statement(bool withChapter, qsizetype excluded)
    {
        const auto key = std::make_pair(withChapter, excluded);
        auto found = statements.find(key);
        if (found != statements.end())
            return found->second;
        QString sql = QStringLiteral("SELECT QuestionID FROM tblQuestionMaster "
                                     "WHERE ClassificationID = ? AND CourseID = ? AND SubjectID = ?");
        if (withChapter)
            sql += QStringLiteral(" AND Chapter = ?");
        if (excluded > 0)
            sql += QStringLiteral(" AND QuestionID NOT IN (") + db::placeholders(excluded) + QStringLiteral(")");
        sql += QStringLiteral(" ORDER BY QuestionID");
        return statements.emplace(key, prepared(cn, sql)).first->second;
    }

    void draw(const QuestionPapers::Paper &paper, std::vector<std::vector<qint64>> &drawn)
    {
        std::vector<qint64> taken;
        std::vector<qint64> pool;
        QVariantList values;
        for (const QuestionPapers::PaperLine &paperLine : paper.lines) {
            const int wanted = QuestionPapers::QuestionsToDraw(paperLine);
            const bool withChapter = !paperLine.chapter.isEmpty();
            QSqlQuery &query = statement(withChapter, qsizetype(taken.size()));
            values.clear();
            values << paperLine.classificationId << paper.courseId << paper.subjectId;
            if (withChapter)
                values << paperLine.chapter;
            for (const qint64 id : taken)
                values << id;
            run(query, values);
            pool.clear();
            while (query.next())
                pool.push_back(query.value(0).toLongLong());
            query.finish();
            std::vector<qint64> &mine = drawn.emplace_back();
            // A partial shuffle: each pick swapped out of the part still to draw from.
            for (size_t i = 0; i < size_t(wanted) && i < pool.size(); ++i) {
                const size_t pick = i + random.bounded(quint32(pool.size() - i));
                std::swap(pool[i], pool[pick]);
                mine.push_back(pool[i]);
                taken.push_back(pool[i]);
            }
        }
    }

    db::Connection &cn;
    QRandomGenerator random{Seed};
    std::map<std::pair<bool, qsizetype>, QSqlQuery> statements;
};

// ---- The checks ------------------------------------------------------------------------------

// Every line holds as many questions as it asks, each of its classification, of the paper's
// course and subject and of its chapter when it names one, none twice in the paper.
void checkDraw(const char *side, const QuestionPapers::Paper &paper, const std::vector<std::vector<qint64>> &drawn)
{
    const QString who = QString::fromLatin1(side);
    if (drawn.size() != size_t(paper.lines.size()))
        wrong(QStringLiteral("%1 drew %2 lines of %3").arg(who).arg(drawn.size()).arg(paper.lines.size()));
    std::set<qint64> seen;
    for (size_t i = 0; i < drawn.size(); ++i) {
        const QuestionPapers::PaperLine &paperLine = paper.lines.at(qsizetype(i));
        const int wanted = QuestionPapers::QuestionsToDraw(paperLine);
        if (drawn[i].size() != size_t(wanted))
            wrong(QStringLiteral("%1 drew %2 questions for line %3, not %4")
                      .arg(who)
                      .arg(drawn[i].size())
                      .arg(i + 1)
                      .arg(wanted));
        for (const qint64 id : drawn[i]) {
            if (id < 1 || id > BankSize || !seen.insert(id).second)
                wrong(QStringLiteral("%1 drew question %2 twice or from nowhere").arg(who).arg(id));
            const Placed placed = placeOf(int(id));
            if (placed.course != paper.courseId || placed.subject != paper.subjectId
                || placed.classification != paperLine.classificationId
                || (!paperLine.chapter.isEmpty() && placed.chapter != paperLine.chapter))
                wrong(QStringLiteral("%1 drew question %2 for line %3, which does not fit it")
                          .arg(who)
                          .arg(id)
                          .arg(i + 1));
        }
    }
    if (seen.size() != 60)
        wrong(QStringLiteral("%1 drew %2 questions, not 60").arg(who).arg(seen.size()));
}

std::vector<std::vector<qint64>> drawnOf(const QuestionPapers::Paper &paper)
{
    std::vector<std::vector<qint64>> drawn;
    for (const QuestionPapers::PaperLine &paperLine : paper.lines) {
        if (!paperLine.drawn)
            wrong(QStringLiteral("ours left a line undrawn"));
        drawn.emplace_back(paperLine.questionIds.begin(), paperLine.questionIds.end());
    }
    return drawn;
}

void questionsDrawn(benchmark::State &state)
{
    BenchDatabase &database = BenchDatabase::current();
    try {
        db::Connection &cn = bank(database);
        const QuestionPapers::Paper undrawn = paperToDraw();
        QuestionPapers::Paper paper;
        QRandomGenerator random(Seed);
        RawDraw plain(cn);
        std::vector<std::vector<qint64>> rawDrawn;
        bool layerRan = false;
        bool rawRan = false;
        runInterleaved(state, {.prepare =
                                   [&] {
                                       // Every line undrawn, as a new paper reaches its save.
                                       paper = undrawn;
                                       rawDrawn.clear();
                                       layerRan = rawRan = false;
                                   },
                               .layer =
                                   [&] {
                                       QuestionPapers::DrawQuestions(cn, paper, random);
                                       layerRan = true;
                                   },
                               .raw =
                                   [&] {
                                       plain.draw(undrawn, rawDrawn);
                                       rawRan = true;
                                   },
                               .check =
                                   [&] {
                                       if (layerRan)
                                           checkDraw("ours", undrawn, drawnOf(paper));
                                       if (rawRan)
                                           checkDraw("the raw side", undrawn, rawDrawn);
                                   }});
    } catch (const db::DbError &error) {
        state.SkipWithError(qPrintable(error.message()));
    }
}

const bool Registered = [] {
    registerComparison({"the 60 questions of a 10-line paper drawn from a bank of 5,000", "QuestionPaperDrawn", 1.5,
                        1.5},
                       30, questionsDrawn);
    return true;
}();

} // namespace

} // namespace tavrin::bench
