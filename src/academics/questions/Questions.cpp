/*
 * Reads and writes question rows in tblQuestionMaster and their HTML texts on disk, and builds an
 * export document out of both. Row and text are tied by the question id: SaveQuestion returns it,
 * and the caller then names the text file with it. An export runs in steps: the typed range is
 * parsed, ExportQuestions picks the ids in order, BuildExportDocument reads each file into a
 * QTextDocument, and WriteDocumentFiles turns that into an .odt and a PDF. File trouble is thrown
 * as a UserError with the information icon, and no state is kept between calls.
 */
#include "Questions.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Paths.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextDocumentWriter>

namespace tavrin::academics::Questions {

namespace {

// The SQL texts below spell out the table and column names again, so a rename has to change them
// together with these two constants.
const QString Table = QStringLiteral("tblQuestionMaster");
const QString IdColumn = QStringLiteral("QuestionID");

shell::UserError informationError(const QString &text)
{
    return shell::UserError(text, ui::MsgInformation);
}

// Blanks around the number are dropped, so " 12 " gives 12. An empty text, a text with other
// characters or a number beyond 64 bits returns false.
bool wholeNumber(const QString &text, qint64 &value)
{
    bool ok = false;
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

QString QuestionFolder(const QString &companyCode)
{
    const QString folder = QDir(sys::resourcesFolder()).filePath(QStringLiteral("Questions") + companyCode);
    // mkpath also creates missing parent folders and succeeds when the folder is already there, so
    // this can run before every read and write.
    if (!QDir().mkpath(folder))
        throw informationError(QStringLiteral("File could not be created. Please try again later.") + folder);
    return folder;
}

QString QuestionFilePath(const QString &folder, qint64 questionId)
{
    return QDir(folder).filePath(QString::number(questionId) + QStringLiteral(".html"));
}

std::optional<QuestionRecord> ReadQuestion(db::Connection &company, qint64 id)
{
    const db::Recordset row = company.query(
        QStringLiteral("SELECT QuestionID, ClassificationID, CourseID, SubjectID, Chapter, SlNo "
                       "FROM tblQuestionMaster WHERE QuestionID = ?"),
        {id});
    if (row.isEmpty())
        return std::nullopt;
    return QuestionRecord{.id = row.value(0, IdColumn).toLongLong(),
                          .courseId = row.value(0, QStringLiteral("CourseID")).toLongLong(),
                          .subjectId = row.value(0, QStringLiteral("SubjectID")).toLongLong(),
                          .classificationId = row.value(0, QStringLiteral("ClassificationID")).toLongLong(),
                          .chapter = row.value(0, QStringLiteral("Chapter")).toString(),
                          .serialNo = row.value(0, QStringLiteral("SlNo")).toLongLong()};
}

// Decodes as UTF-8, the encoding WriteQuestionText uses; the two must change together or stored
// texts would be misread.
QString ReadQuestionText(const QString &folder, qint64 questionId)
{
    QFile file(QuestionFilePath(folder, questionId));
    if (!file.open(QIODevice::ReadOnly))
        throw informationError(file.fileName() + QStringLiteral(": ") + file.errorString());
    return QString::fromUtf8(file.readAll());
}

void WriteQuestionText(const QString &folder, qint64 questionId, const QString &html)
{
    QSaveFile file(QuestionFilePath(folder, questionId));
    // The three steps run in order and the first failure stops the chain. Until commit succeeds
    // the new text sits in a temporary file, so after a failure the former file still holds its
    // old text.
    if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0 || !file.commit())
        throw informationError(file.fileName() + QStringLiteral(": ") + file.errorString());
}

qint64 ProposedSerialNo(db::Connection &company, qint64 courseId, qint64 subjectId, qint64 classificationId)
{
    // MAX over no rows gives NULL, which becomes 1. With the numbers 1, 2 and 7 stored the
    // proposal is 8: gaps are not filled. Nothing reserves the number, so two users can be offered
    // the same one.
    const QVariant largest =
        company.scalar(QStringLiteral("SELECT MAX(SlNo) FROM tblQuestionMaster WHERE CourseID = ? AND SubjectID = ? "
                                      "AND ClassificationID = ?"),
                       {courseId, subjectId, classificationId});
    return largest.isNull() ? 1 : largest.toLongLong() + 1;
}

QList<shell::PickEntry> SubjectsOfCourse(db::Connection &company, qint64 courseId)
{
    // DISTINCT keeps a subject from appearing twice when the course has several detail rows for
    // it. The id in the ordering gives subjects of the same name a fixed order.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT DISTINCT tblSubject.SubjectID, tblSubject.SubjectName FROM tblSubject "
                       "JOIN tblCourseDetail ON tblCourseDetail.SubjectID = tblSubject.SubjectID "
                       "WHERE tblCourseDetail.CourseID = ? ORDER BY tblSubject.SubjectName, tblSubject.SubjectID"),
        {courseId});
    QList<shell::PickEntry> entries = shell::PickEntries(rows);
    for (shell::PickEntry &entry : entries) {
        if (entry.text.isNull())
            entry.text = QStringLiteral("0");
    }
    return entries;
}

QStringList ChapterList(db::Connection &company, const ChapterChoice &choice)
{
    QString sql = QStringLiteral("SELECT DISTINCT Chapter FROM tblQuestionMaster WHERE Chapter IS NOT NULL");
    QVariantList params;
    // A subject id of 0 or less leaves the condition out and lists the chapters of all subjects.
    // The parameter is added together with its placeholder so that their numbers agree.
    if (choice.subjectId > 0) {
        sql += QStringLiteral(" AND SubjectID = ?");
        params << choice.subjectId;
    }
    const db::Recordset rows = company.query(sql + QStringLiteral(" ORDER BY Chapter"), params);
    QStringList chapters;
    for (int i = 0; i < rows.recordCount(); ++i)
        chapters << rows.value(i, QStringLiteral("Chapter")).toString();
    return chapters;
}

// The id 0 stands for nothing chosen. The first gap found is returned, so with both classification
// and subject missing the user hears about the classification first.
Missing MissingSelection(const QuestionRecord &question)
{
    if (question.courseId == 0)
        return Missing::Course;
    if (question.classificationId == 0)
        return Missing::Classification;
    if (question.subjectId == 0)
        return Missing::Subject;
    return Missing::None;
}

QString MissingSelectionText(Missing missing)
{
    switch (missing) {
    case Missing::Course: return QStringLiteral("Select Course from the list");
    case Missing::Classification: return QStringLiteral("Select Classification from the list");
    case Missing::Subject: return QStringLiteral("Select Subject from the list");
    case Missing::None: break;
    }
    return {};
}

qint64 SaveQuestion(db::Transaction &transaction, const QuestionRecord &question)
{
    db::Connection &company = transaction.connection();
    const qint64 id = question.id != 0 ? question.id : db::NextId(transaction, Table, IdColumn);
    // An edit is a delete followed by an insert under the same id. Both run on the caller's
    // transaction, so a rollback brings the old row back. Because the whole row is replaced, a
    // column added to the table must also be added to the insert, or an edit would lose its value.
    if (question.id != 0)
        company.execute(QStringLiteral("DELETE FROM tblQuestionMaster WHERE QuestionID = ?"), {id});
    db::insertRow(company, Table,
                  {{IdColumn, id},
                   {QStringLiteral("QuestionName"), QString(QLatin1String(""))},
                   {QStringLiteral("ClassificationID"), question.classificationId},
                   {QStringLiteral("CourseID"), question.courseId},
                   {QStringLiteral("SubjectID"), question.subjectId},
                   {QStringLiteral("Chapter"), question.chapter.isNull() ? QString(QLatin1String("")) : question.chapter},
                   {QStringLiteral("SlNo"), question.serialNo}});
    return id;
}

QString AuditText(const QString &course, const QString &subject, const QString &chapter,
                  const QString &classification)
{
    return QStringLiteral("Class: ") + course + QStringLiteral(" Subject: ") + subject + QStringLiteral(" Chapter: ")
        + chapter + QStringLiteral(" Claasification: ") + classification;
}

InvalidRange::InvalidRange()
    : shell::UserError(QStringLiteral("Invalid print range. Please correct the print rage and try again."),
                       ui::MsgInformation)
{}

// "3-7" gives 3 to 7, and "7" gives nothing. "3-", "-3" and "1-2-3" throw: the first two leave an
// empty part, the last makes three parts. "7-3" passes here and later selects no question.
std::optional<SerialRange> ParsePrintRange(const QString &text)
{
    if (!text.contains(QLatin1Char('-')))
        return std::nullopt;
    const QStringList parts = text.split(QLatin1Char('-'));
    SerialRange range;
    // The "-" found above guarantees at least two parts, so at(1) is within bounds.
    if (parts.size() > 2 || !wholeNumber(parts.at(0), range.from) || !wholeNumber(parts.at(1), range.to))
        throw InvalidRange();
    return range;
}

QList<ExportedQuestion> ExportQuestions(db::Connection &company, const ExportRequest &request)
{
    QString sql = QStringLiteral("SELECT QuestionID, SlNo FROM tblQuestionMaster WHERE CourseID = ? AND SubjectID = ? "
                                 "AND ClassificationID = ?");
    QVariantList params{request.courseId, request.subjectId, request.classificationId};
    if (request.range) {
        // One read for the whole range; an empty range (from above to) reads nothing.
        sql += QStringLiteral(" AND SlNo >= ? AND SlNo <= ?");
        params << request.range->from << request.range->to;
    }
    // Questions sharing a serial number follow each other by id, which keeps the order the same
    // from one export to the next.
    sql += QStringLiteral(" ORDER BY SlNo, QuestionID");
    const db::Recordset rows = company.query(sql, params);
    QList<ExportedQuestion> questions;
    for (int i = 0; i < rows.recordCount(); ++i)
        questions.append({rows.value(i, IdColumn).toLongLong(), rows.value(i, QStringLiteral("SlNo")).toLongLong()});
    return questions;
}

// Fills the document through one cursor moving from top to end, so the order of the calls is the
// order on the page. A selection without questions yields the heading alone and no progress call.
// When a text cannot be read the exception leaves the document partly filled.
void BuildExportDocument(db::Connection &company, const ExportRequest &request, const QString &folder,
                         QTextDocument &document, const Progress &progress)
{
    document.clear();
    QTextCursor cursor(&document);
    QTextCharFormat plain;
    plain.setFontPointSize(12);
    plain.setFontWeight(QFont::Normal);
    QTextBlockFormat left;
    left.setAlignment(Qt::AlignLeft);
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);

    // An empty document already has one block, so the first line formats that block; the later
    // lines insert their own.
    cursor.setBlockFormat(left);
    cursor.insertText(QStringLiteral("Class : ") + request.courseName, plain);
    cursor.insertBlock(left, plain);
    cursor.insertText(QStringLiteral("Subject : ") + request.subjectName, plain);
    cursor.insertBlock(left, plain);
    cursor.insertText(QStringLiteral("Chapter : ") + request.chapterText, plain);
    cursor.insertBlock(centre, plain);
    cursor.insertText(request.classificationName, plain);
    // Goes back to left alignment after the centred classification. This block stays empty and
    // shows as a blank line before the first question.
    cursor.insertBlock(left, plain);

    QTextCharFormat small = plain;
    small.setFontPointSize(8);
    const QList<ExportedQuestion> questions = ExportQuestions(company, request);
    int done = 0;
    for (const ExportedQuestion &question : questions) {
        const QString html = ReadQuestionText(folder, question.id);
        // Each question opens a block with explicit formats; otherwise it would inherit the
        // alignment and font of the text inserted before it.
        cursor.insertBlock(left, small);
        cursor.insertText(QString::number(question.serialNo) + QStringLiteral(". "), small);
        cursor.insertFragment(QTextDocumentFragment::fromHtml(html));
        ++done;
        // Progress is optional, and calling an empty std::function would throw.
        if (progress)
            progress(done, int(questions.size()));
    }
}

QStringList WriteDocumentFiles(const QTextDocument &document, const QString &folder, const QString &baseName)
{
    const QString odt = QDir(folder).filePath(baseName + QStringLiteral(".odt"));
    QTextDocumentWriter writer(odt, QByteArrayLiteral("odf"));
    if (!writer.write(&document))
        throw informationError(QStringLiteral("The document could not be written: ") + odt);
    const QString pdf = QDir(folder).filePath(baseName + QStringLiteral(".pdf"));
    {
        // The inner scope destroys the writer, which finishes the PDF file, before its existence
        // is checked below. The check is needed because print returns no result.
        QPdfWriter pdfWriter(pdf);
        pdfWriter.setPageSize(QPageSize(QPageSize::A4));
        document.print(&pdfWriter);
    }
    if (!QFile::exists(pdf))
        throw informationError(QStringLiteral("The document could not be written: ") + pdf);
    return {odt, pdf};
}

} // namespace tavrin::academics::Questions
