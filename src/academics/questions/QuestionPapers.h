#pragma once

#include "shell/UserError.h"

#include <QDate>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// Random question papers (tblQuestionPaper): one row per line of a paper, the paper's own fields
// repeated on each; the rows of a paper share VchID. Each line draws its questions at random
// from the question bank when the paper is saved.
namespace tavrin::academics::QuestionPapers {

struct PaperLine
{
    // 0 or less: an empty line, neither drawn nor stored.
    qint64 classificationId = 0;
    QString classificationName;
    // Empty: the line draws from every chapter of the subject.
    QString chapter;
    double mark = 0;
    double questions = 0;
    double choice = 0;
    // The line's classification description as it stood when the line was entered.
    QString description;
    // The drawn question ids in the order drawn.
    QList<qint64> questionIds;
    // The line's questions were drawn (or loaded) and, unless its chapter has changed since,
    // still fit it. The window clears it when the classification, Questions or Choice change.
    bool drawn = false;
    // The chapter the line had when its questions were drawn (or loaded).
    QString drawnChapter;
};

struct Paper
{
    // 0 for a new paper.
    qint64 id = 0;
    qint64 number = 0;
    QDate date;
    qint64 courseId = 0;
    qint64 subjectId = 0;
    qint64 costCentreId = 0;
    qint64 voucherTypeId = 0;
    QString examName;
    QString duration;
    QString narration;
    // The chapters selected for the paper, in list order.
    QStringList chapters;
    // In grid order, empty lines included: a line's SlNo is its place here plus one.
    QList<PaperLine> lines;
};

// A paper whose lines have no classification: told with a plain message box.
class NothingToSave : public shell::UserError
{
public:
    NothingToSave();
};

// A text longer than its column: told before anything is written.
class TextTooLong : public shell::UserError
{
public:
    TextTooLong(const QString &field, int length);
};

// Whether a line is stored: it has a classification.
bool HasClassification(const PaperLine &line);

// Whether a save draws the line again: it has a classification and its questions were never
// drawn, or were reset, or its chapter changed since its draw.
bool NeedsDraw(const PaperLine &line);

// How many questions a line draws: Questions plus Choice, to the nearest whole number (halves
// to the even one); never below 0.
int QuestionsToDraw(const PaperLine &line);

// Draws the questions of every line that needs it, in line order, among the questions of the
// line's classification, the paper's course and subject and, when the line has one, exactly
// its chapter; never a question already drawn for another line in this call. A line's
// candidates are read once. A bank with fewer candidates than asked gives the line what it has.
// Lines kept from an earlier draw are left as they are, and their questions are not excluded.
// Runs before the save's transaction: the lines keep their draw even when the save fails.
// Throws DbError.
void DrawQuestions(db::Connection &company, Paper &paper, QRandomGenerator &random);

// Sum over the lines of Mark times Questions.
double PaperTotal(const QList<PaperLine> &lines);

// Refuses a paper the columns cannot hold (TextTooLong) or one without a classified line
// (NothingToSave). Call after the draw: the drawn ids are measured too.
void CheckPaper(const Paper &paper);

// The stored paper with a line per row in SlNo order, each marked drawn with its stored chapter;
// nothing when there is no such paper. Throws DbError.
std::optional<Paper> ReadPaper(db::Connection &company, qint64 id);

// The number a new paper of the voucher type would take: the largest plus one (1 for none).
// Throws DbError.
qint64 ProposedNumber(db::Connection &company, qint64 voucherTypeId);

// Writes the paper in the caller's transaction, its lines with a classification in line order,
// and returns its id: a new one (id 0) takes the next VchID under the table's lock; an edited
// one replaces its stored rows. Draws nothing: call DrawQuestions first.
// Throws NothingToSave, TextTooLong, DbError.
qint64 SavePaper(db::Transaction &transaction, const Paper &paper);

// Removes the paper's rows in the caller's transaction; returns the rows removed.
int DeletePaper(db::Transaction &transaction, qint64 id);

// The drawn ids as stored: joined by ",".
QString JoinIds(const QList<qint64> &ids);
QList<qint64> SplitIds(const QString &text);

// The chapters as stored: each in apostrophes, joined by ",".
QString JoinChapters(const QStringList &chapters);
QStringList SplitChapters(const QString &text);

// Numbers as the paper shows them: plain decimals, 0.5 for a half, 10 for ten.
QString PlainNumber(double value);

} // namespace tavrin::academics::QuestionPapers
