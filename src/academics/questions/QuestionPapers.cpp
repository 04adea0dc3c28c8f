/*
 * Draws the questions of a paper at random, checks the paper, and stores and reads it back. A
 * paper is kept as one row for each classified line, with the values of the whole paper repeated
 * on every row. Drawing changes the paper in memory only, and saving writes whatever ids the lines
 * hold, so a caller must draw before it saves. Lists of ids and chapters are kept as text in
 * single columns, and the join and split functions for them must change together.
 */
#include "QuestionPapers.h"

#include "shell/ColumnLimits.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QSet>

#include <cmath>

namespace tavrin::academics::QuestionPapers {

namespace {

const QString Table = QStringLiteral("tblQuestionPaper");

// What the columns hold; a longer text is refused before the save, as the server would refuse it.
struct Limit
{
    // The name the user reads in the TextTooLong message; the other member is the column whose
    // size is looked up.
    const char *field;
    const char *column;
};
constexpr Limit QuestionIdsLimit{"Question ids of a line", "QuestionIDs"};
constexpr Limit ChaptersLimit{"Chapters", "Chapters"};
constexpr Limit NarrationLimit{"Narration", "Narration"};
constexpr Limit DescriptionLimit{"Description", "Description"};
constexpr Limit DurationLimit{"Duration", "Duration"};
constexpr Limit ExamNameLimit{"Examination Name", "ExamName"};
constexpr Limit ChapterLimit{"Chapter", "Chapter"};

// Throws TextTooLong for a text over the column's size. A size of 0 or less means no limit, and a
// text of exactly that size passes.
void checkLength(const QString &text, const Limit &limit)
{
    const int length = shell::ColumnLength(Table, QString::fromLatin1(limit.column));
    if (length > 0 && text.size() > length)
        throw TextTooLong(QString::fromLatin1(limit.field), length);
}

// The ids a line may be drawn from. The SQL and its parameters grow side by side, so a new
// condition must add its value at the same point in both. A line without a chapter draws from all
// chapters of the course and subject.
QList<qint64> candidates(db::Connection &company, const Paper &paper, const PaperLine &line,
                         const QList<qint64> &excluded)
{
    QString sql = QStringLiteral("SELECT QuestionID FROM tblQuestionMaster "
                                 "WHERE ClassificationID = ? AND CourseID = ? AND SubjectID = ?");
    QVariantList params{line.classificationId, paper.courseId, paper.subjectId};
    if (!line.chapter.isEmpty()) {
        sql += QStringLiteral(" AND Chapter = ?");
        params << line.chapter;
    }
    // The clause is left out when nothing is excluded, since an empty NOT IN list is not valid SQL
    // on every engine.
    if (!excluded.isEmpty()) {
        sql += QStringLiteral(" AND QuestionID NOT IN (") + db::placeholders(excluded.size()) + QStringLiteral(")");
        for (const qint64 id : excluded)
            params << id;
    }
    // In id order, so that one seed draws the same questions on every engine.
    sql += QStringLiteral(" ORDER BY QuestionID");
    const db::Recordset rows = company.query(sql, params);
    QList<qint64> ids;
    ids.reserve(rows.recordCount());
    for (int r = 0; r < rows.recordCount(); ++r)
        ids << rows.value(r, QStringLiteral("QuestionID")).toLongLong();
    return ids;
}

} // namespace

NothingToSave::NothingToSave() : shell::UserError(QStringLiteral("Please select details to save"), ui::MsgOkOnly) {}

TextTooLong::TextTooLong(const QString &field, int length)
    : shell::UserError(field + QStringLiteral(" may hold at most ") + QString::number(length)
                           + QStringLiteral(" characters. Please shorten it and save again."),
                       ui::MsgInformation)
{}

bool HasClassification(const PaperLine &line)
{
    return line.classificationId >= 1;
}

bool NeedsDraw(const PaperLine &line)
{
    // Only the chapter is compared with the last draw. After a change of classification or of the
    // number of questions, a line counts as undrawn only once its drawn flag has been cleared.
    return HasClassification(line) && (!line.drawn || line.chapter != line.drawnChapter);
}

int QuestionsToDraw(const PaperLine &line)
{
    // nearbyint rounds halves to the even number under the default rounding mode.
    const double n = std::nearbyint(line.questions + line.choice);
    // A sum of 2.5 gives 2 and one of 3.5 gives 4. A zero, negative or NaN sum gives 0, so the
    // caller never asks for a negative number of questions.
    return n > 0 ? int(n) : 0;
}

// Lines are served in order, each leaving out what earlier lines drew in this call, so when
// questions are scarce the first lines get them. Lines whose draw still fits are not touched.
void DrawQuestions(db::Connection &company, Paper &paper, QRandomGenerator &random)
{
    QList<qint64> drawnInThisSave;
    for (PaperLine &line : paper.lines) {
        if (!NeedsDraw(line))
            continue;
        const int wanted = QuestionsToDraw(line);
        QList<qint64> pool = wanted > 0 ? candidates(company, paper, line, drawnInThisSave) : QList<qint64>{};
        // A redrawn line holds what this draw found, nothing of an earlier draw of another
        // chapter or classification.
        line.questionIds.clear();
        // Taking the id out of the pool keeps a question from being drawn twice for the line. The
        // loop also ends when the pool runs dry: with 5 wanted and 3 available the line gets 3,
        // without an error. The bound is exclusive, so the index stays within the pool.
        while (line.questionIds.size() < wanted && !pool.isEmpty()) {
            const qint64 id = pool.takeAt(qsizetype(random.bounded(quint32(pool.size()))));
            line.questionIds << id;
            drawnInThisSave << id;
        }
        // Set even when nothing was found, so an empty draw counts as done and is not repeated
        // until the chapter changes or the flag is cleared.
        line.drawn = true;
        line.drawnChapter = line.chapter;
    }
}

double PaperTotal(const QList<PaperLine> &lines)
{
    double total = 0;
    // The choice adds nothing to the total: 5 questions of 2 marks with 2 more to choose from
    // count 10, not 14.
    for (const PaperLine &line : lines)
        total += line.mark * line.questions;
    return total;
}

// Stops at the first problem, the texts of the whole paper coming before those of the lines. Lines
// without a classification are passed over, as they are not stored; a paper with no other lines
// ends in NothingToSave.
void CheckPaper(const Paper &paper)
{
    // The joined form is measured because its quotes and commas take up room in the column: the
    // chapters A and B are stored as 'A','B', which is 7 characters, not 2.
    checkLength(JoinChapters(paper.chapters), ChaptersLimit);
    checkLength(paper.narration, NarrationLimit);
    checkLength(paper.duration, DurationLimit);
    checkLength(paper.examName, ExamNameLimit);
    bool classified = false;
    for (const PaperLine &line : paper.lines) {
        if (!HasClassification(line))
            continue;
        classified = true;
        checkLength(JoinIds(line.questionIds), QuestionIdsLimit);
        checkLength(line.description, DescriptionLimit);
        checkLength(line.chapter, ChapterLimit);
    }
    if (!classified)
        throw NothingToSave();
}

std::optional<Paper> ReadPaper(db::Connection &company, qint64 id)
{
    // The classification's name is not kept in the paper's rows, so the join fetches its current
    // one. Sorting by SlNo restores the order of the lines.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT p.VchID, p.VchNo, p.VchDate, p.CourseID, p.SubjectID, p.CCID, p.VchtypeID, "
                       "p.ExamName, p.Duration, p.Narration, p.Chapters, p.ClassificationID, p.Chapter, p.Mark, "
                       "p.Questions, p.ChoiceQuestions, p.QuestionIDs, p.Description, c.ClassificationName "
                       "FROM tblQuestionPaper p JOIN tblClassification c ON c.ClassificationID = p.ClassificationID "
                       "WHERE p.VchID = ? ORDER BY p.SlNo"),
        {id});
    if (rows.isEmpty())
        return std::nullopt;
    const auto text = [&](int r, const char *column) { return rows.value(r, QString::fromLatin1(column)).toString(); };
    const auto number = [&](int r, const char *column) { return rows.value(r, QString::fromLatin1(column)); };
    Paper paper;
    // SavePaper writes the same paper values on every row, so the first row is enough for them.
    paper.id = number(0, "VchID").toLongLong();
    paper.number = number(0, "VchNo").toLongLong();
    paper.date = number(0, "VchDate").toDate();
    paper.courseId = number(0, "CourseID").toLongLong();
    paper.subjectId = number(0, "SubjectID").toLongLong();
    paper.costCentreId = number(0, "CCID").toLongLong();
    paper.voucherTypeId = number(0, "VchtypeID").toLongLong();
    paper.examName = text(0, "ExamName");
    paper.duration = text(0, "Duration");
    paper.narration = text(0, "Narration");
    paper.chapters = SplitChapters(text(0, "Chapters"));
    for (int r = 0; r < rows.recordCount(); ++r) {
        PaperLine line;
        line.classificationId = number(r, "ClassificationID").toLongLong();
        line.classificationName = text(r, "ClassificationName");
        line.chapter = text(r, "Chapter");
        line.mark = number(r, "Mark").toDouble();
        line.questions = number(r, "Questions").toDouble();
        line.choice = number(r, "ChoiceQuestions").toDouble();
        line.questionIds = SplitIds(text(r, "QuestionIDs"));
        line.description = text(r, "Description");
        // A stored line counts as drawn for its stored chapter. Saving a reopened paper thus keeps
        // its questions, unless the chapter is changed.
        line.drawn = true;
        line.drawnChapter = line.chapter;
        paper.lines << line;
    }
    return paper;
}

qint64 ProposedNumber(db::Connection &company, qint64 voucherTypeId)
{
    const QVariant largest = company.scalar(
        QStringLiteral("SELECT MAX(VchNo) FROM tblQuestionPaper WHERE VchtypeID = ?"), {voucherTypeId});
    // MAX over no rows is NULL, which makes the first number 1. With 41 as the largest the
    // proposal is 42; gaps below it are not filled. Nothing is reserved by asking.
    return largest.isNull() ? 1 : largest.toLongLong() + 1;
}

qint64 SavePaper(db::Transaction &transaction, const Paper &paper)
{
    // Must come before the delete below, so that a paper refused here has lost none of its stored
    // rows.
    CheckPaper(paper);
    db::Connection &company = transaction.connection();
    qint64 id = paper.id;
    // An edited paper keeps its id, but its rows are deleted and written anew, as the number of
    // lines may have changed. Both steps run in the caller's transaction, so a rollback brings the
    // old rows back.
    if (id != 0)
        DeletePaper(transaction, id);
    else
        id = db::NextId(transaction, Table, QStringLiteral("VchID"));
    const double total = PaperTotal(paper.lines);
    const QString chapters = JoinChapters(paper.chapters);
    for (qsizetype i = 0; i < paper.lines.size(); ++i) {
        const PaperLine &line = paper.lines.at(i);
        if (!HasClassification(line))
            continue;
        // SlNo is the position in the paper's own list, skipped lines included: if the second of
        // three lines has no classification, the stored numbers are 1 and 3. ReadPaper only sorts
        // by them, so the gap does no harm.
        db::insertRow(company, Table,
                      {{QStringLiteral("VchID"), id},
                       {QStringLiteral("VchNo"), paper.number},
                       {QStringLiteral("VchDate"), db::dateOrNull(paper.date)},
                       {QStringLiteral("CourseID"), paper.courseId},
                       {QStringLiteral("SubjectID"), paper.subjectId},
                       {QStringLiteral("SlNo"), qint64(i + 1)},
                       {QStringLiteral("ClassificationID"), line.classificationId},
                       {QStringLiteral("Mark"), line.mark},
                       {QStringLiteral("Questions"), line.questions},
                       {QStringLiteral("ChoiceQuestions"), line.choice},
                       {QStringLiteral("QuestionIDs"), JoinIds(line.questionIds)},
                       {QStringLiteral("Narration"), paper.narration},
                       {QStringLiteral("Description"), line.description},
                       {QStringLiteral("Total"), total},
                       {QStringLiteral("Duration"), paper.duration},
                       {QStringLiteral("ExamName"), paper.examName},
                       {QStringLiteral("Chapters"), chapters},
                       {QStringLiteral("Chapter"), line.chapter},
                       {QStringLiteral("CCID"), paper.costCentreId},
                       {QStringLiteral("VchtypeID"), paper.voucherTypeId}});
    }
    return id;
}

// Removes every line of the paper, as they all share its VchID. SavePaper relies on this to clear
// the old rows of an edit.
int DeletePaper(db::Transaction &transaction, qint64 id)
{
    return transaction.connection().execute(QStringLiteral("DELETE FROM tblQuestionPaper WHERE VchID = ?"), {id});
}

// Keeps the order of the list, which is the order drawn and the order printed. An empty list gives
// an empty text.
QString JoinIds(const QList<qint64> &ids)
{
    QStringList parts;
    for (const qint64 id : ids)
        parts << QString::number(id);
    return parts.join(u',');
}

QList<qint64> SplitIds(const QString &text)
{
    QList<qint64> ids;
    // Empty parts and parts that are not whole numbers are dropped without an error: "12, 7,,x"
    // gives 12 and 7.
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

QString JoinChapters(const QStringList &chapters)
{
    QStringList parts;
    for (const QString &chapter : chapters)
        parts << u'\'' + chapter + u'\'';
    return parts.join(u',');
}

QStringList SplitChapters(const QString &text)
{
    // A chapter may hold a comma or an apostrophe itself: the parts are the quoted runs
    // "'...'" separated by "','".
    QStringList chapters;
    QString body = text.trimmed();
    // Returns here because splitting an empty text would give a list with one empty chapter
    // instead of none.
    if (body.isEmpty())
        return chapters;
    if (body.startsWith(u'\''))
        body.remove(0, 1);
    if (body.endsWith(u'\''))
        body.chop(1);
    // With the outer quotes gone, only the separators between chapters are left to cut at:
    // 'Algebra','Sets, Relations' gives Algebra and Sets, Relations, the inner comma untouched.
    return body.split(QStringLiteral("','"));
}

QString PlainNumber(double value)
{
    // Catches negative zero as well, which compares equal to 0, so no sign is printed for it.
    if (value == 0)
        return QStringLiteral("0");
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3, and 8.0 as 8
    // without trailing zeros.
    return QString::number(value, 'g', 15);
}

} // namespace tavrin::academics::QuestionPapers
