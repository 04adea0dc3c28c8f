#pragma once

#include "shell/PickLists.h"
#include "shell/UserError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTextDocument;

namespace tavrin::db {
class Connection;
class Transaction;
} // namespace tavrin::db

// The question bank (tblQuestionMaster): each question filed under a course, subject, chapter
// and classification with a serial number. Its text is rich text kept as an HTML file named by
// its id in the company's question folder, never in the database.
namespace tavrin::academics::Questions {

struct QuestionRecord
{
    // 0 for a new question.
    qint64 id = 0;
    qint64 courseId = 0;
    qint64 subjectId = 0;
    qint64 classificationId = 0;
    QString chapter;
    qint64 serialNo = 0;
};

// The folder holding the question texts of a company: "Questions" + the company code under the
// resources folder, created when missing. Throws UserError when it cannot be created.
QString QuestionFolder(const QString &companyCode);
// The HTML file of one question in the folder.
QString QuestionFilePath(const QString &folder, qint64 questionId);

// The stored question; nothing when there is no such id. Throws DbError.
std::optional<QuestionRecord> ReadQuestion(db::Connection &company, qint64 id);

// The question's text. A missing or unreadable file is an error the user is shown (UserError,
// information icon): a question without its text is not opened.
QString ReadQuestionText(const QString &folder, qint64 questionId);

// Writes the text whole or not at all (QSaveFile), replacing the file of that id.
// Throws UserError when it cannot be written.
void WriteQuestionText(const QString &folder, qint64 questionId, const QString &html);

// The serial number proposed for a new question: the greatest of the course, subject and
// classification plus one (1 for none); the chapter takes no part. Throws DbError.
qint64 ProposedSerialNo(db::Connection &company, qint64 courseId, qint64 subjectId, qint64 classificationId);

// The lists of the question window. Throws DbError.
// The course's subjects by name; a subject without a name reads "0".
QList<shell::PickEntry> SubjectsOfCourse(db::Connection &company, qint64 courseId);
// The distinct chapters typed so far, by name: of every subject, or of the chosen one.
struct ChapterChoice
{
    qint64 subjectId = 0;
};
QStringList ChapterList(db::Connection &company, const ChapterChoice &choice = {});

// The selection a save or an export needs, in the order the user is told: nothing when all
// are chosen, else the message for the first one missing.
enum class Missing { None, Course, Classification, Subject };
Missing MissingSelection(const QuestionRecord &question);
QString MissingSelectionText(Missing missing);

// Writes the question's row in the caller's transaction and returns its id: a new question
// (id 0) takes the next id under the table's lock; an edited one replaces its row.
// The text file is the caller's to write after the commit (WriteQuestionText): a new question
// always writes one, an empty text included, since an id freed by a deletion is handed out
// again and its old file must not pass for the new question's text. Throws DbError.
qint64 SaveQuestion(db::Transaction &transaction, const QuestionRecord &question);

// What the audit log keeps of a question.
QString AuditText(const QString &course, const QString &subject, const QString &chapter,
                  const QString &classification);

// ---- The export of one course, subject and classification ----

// A serial-number range "a-b". Nothing when the text holds no "-" (the export does nothing);
// InvalidRange when it has more than two parts or a part that is not a whole number.
struct SerialRange
{
    qint64 from = 0;
    qint64 to = 0;
};
class InvalidRange : public shell::UserError
{
public:
    InvalidRange();
};
std::optional<SerialRange> ParsePrintRange(const QString &text);

struct ExportRequest
{
    qint64 courseId = 0;
    qint64 subjectId = 0;
    qint64 classificationId = 0;
    QString courseName;
    QString subjectName;
    QString chapterText;
    QString classificationName;
    // Nothing: every question of the selection, by serial number.
    std::optional<SerialRange> range;
};

// The ids to export in their order: all by serial number, or for each number of the range in
// turn the questions carrying it (two sharing a number both come). The chapter does not
// restrict them. Throws DbError.
struct ExportedQuestion
{
    qint64 id = 0;
    qint64 serialNo = 0;
};
QList<ExportedQuestion> ExportQuestions(db::Connection &company, const ExportRequest &request);

// Called after each question with (done, total).
using Progress = std::function<void(int, int)>;

// The export's document: the heading (course, subject, chapter, classification centred), then
// each question as its serial number + ". " followed by its text. Throws UserError for a
// question whose text cannot be read, DbError.
void BuildExportDocument(db::Connection &company, const ExportRequest &request, const QString &folder,
                         QTextDocument &document, const Progress &progress = {});

// Writes the document as .odt and PDF into the folder under the base name; returns the two
// paths (.odt first). Throws UserError when a file cannot be written.
QStringList WriteDocumentFiles(const QTextDocument &document, const QString &folder, const QString &baseName);

} // namespace tavrin::academics::Questions
