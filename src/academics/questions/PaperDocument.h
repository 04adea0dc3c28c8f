#pragma once

#include "academics/questions/QuestionPapers.h"
#include "shell/UserError.h"

#include <QHash>
#include <QList>
#include <QString>

class QTextDocument;

namespace tavrin::db {
class Connection;
} // namespace tavrin::db

// The printed question paper: the heading, then a lettered section for every run of
// consecutive printed lines of one classification and one mark, each with its instruction,
// its marks line and its questions numbered through the section.
namespace tavrin::academics::PaperDocument {

struct Heading
{
    QString companyCode;
    // Its line breaks print as ", ".
    QString companyAddress;
    QString examName;
    QString subjectName;
    QString courseName;
    QString duration;
    // The paper's total as the window shows it.
    QString maxMarks;
};

// A line with a classification whose draw is missing or no longer fits its chapter.
class NotDrawn : public shell::UserError
{
public:
    NotDrawn();
};

// Refuses lines that must be drawn before they can print (NotDrawn).
void CheckDrawn(const QList<QuestionPapers::PaperLine> &lines);

// The texts of the printed lines' questions that are still in the bank under the line's
// classification and the paper's course and subject, each read from "<folder>/<QuestionID>.html".
// A question since deleted is left out; a question whose file is missing is refused (UserError).
// Throws UserError, DbError.
QHash<qint64, QString> ReadQuestionTexts(db::Connection &company, const QString &folder, qint64 courseId,
                                         qint64 subjectId, const QList<QuestionPapers::PaperLine> &lines);

// Fills the document. A line prints when it has a classification and drawn questions; its
// questions print in the order drawn, each followed by its text (HTML) from questionTexts;
// a drawn id without a text there (a question since deleted) is left out.
// Throws NotDrawn.
void Build(QTextDocument &document, const Heading &heading, const QList<QuestionPapers::PaperLine> &lines,
           const QHash<qint64, QString> &questionTexts);

} // namespace tavrin::academics::PaperDocument
