/*
 * Lays out a question paper as a rich text document in two stages. ReadQuestionTexts goes to the
 * database and the question folder and returns HTML by question id; Build then works from memory
 * alone, so the texts must be read first. Both ask the same test whether a line prints, which
 * keeps the texts fetched in step with the lines laid out. Build goes through the lines in order,
 * opens a section where the classification or mark changes, and appends each paragraph through one
 * Writer.
 */
#include "PaperDocument.h"

#include "Questions.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace tavrin::academics::PaperDocument {

using QuestionPapers::PaperLine;
using QuestionPapers::PlainNumber;

namespace {

// A line may be drawn and still hold no ids, when the bank had nothing for it. Such a line passes
// CheckDrawn but prints nothing, and it neither starts nor ends a section.
bool prints(const PaperLine &line)
{
    return QuestionPapers::HasClassification(line) && !line.questionIds.isEmpty();
}

// Appends paragraphs through a single cursor, which starts at the beginning of the document. The
// document must therefore be empty when the Writer is made, and must outlive it.
class Writer
{
public:
    explicit Writer(QTextDocument &document) : m_cursor(&document) {}

    // A paragraph of its own with the given alignment, bold and point size.
    void paragraph(const QString &text, Qt::Alignment alignment, bool bold, int pointSize = 12)
    {
        startBlock(alignment);
        // A fresh format for each paragraph keeps the bold type or size of the one before from
        // carrying over.
        QTextCharFormat format;
        format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        format.setFontPointSize(pointSize);
        m_cursor.insertText(text, format);
    }

    void question(int number, const QString &html)
    {
        paragraph(QString::number(number) + QStringLiteral(". "), Qt::AlignLeft, false);
        // The HTML goes in right behind the number, without a new block being started here. The
        // cursor ends up after the fragment, so the next paragraph follows the whole question.
        m_cursor.insertFragment(QTextDocumentFragment::fromHtml(html));
    }

private:
    void startBlock(Qt::Alignment alignment)
    {
        QTextBlockFormat block;
        block.setAlignment(alignment);
        // An empty QTextDocument already has one block. The first paragraph takes it over;
        // inserting a block there too would leave a blank line at the top.
        if (m_first) {
            m_cursor.setBlockFormat(block);
            m_first = false;
        } else {
            m_cursor.insertBlock(block);
        }
    }

    QTextCursor m_cursor;
    bool m_first = true;
};

} // namespace

NotDrawn::NotDrawn()
    : shell::UserError(QStringLiteral("Please save the details to see the preview."), ui::MsgInformation)
{}

void CheckDrawn(const QList<PaperLine> &lines)
{
    // NeedsDraw is false for a line without a classification, so blank lines never hold up a
    // preview.
    for (const PaperLine &line : lines)
        if (QuestionPapers::NeedsDraw(line))
            throw NotDrawn();
}

QHash<qint64, QString> ReadQuestionTexts(db::Connection &company, const QString &folder, qint64 courseId,
                                         qint64 subjectId, const QList<PaperLine> &lines)
{
    QHash<qint64, QString> texts;
    for (const PaperLine &line : lines) {
        if (!prints(line))
            continue;
        // The values follow the order of the placeholders: three fixed ones, then one for each id.
        // The prints test above guarantees at least one id, so the IN list is never empty.
        QVariantList params{line.classificationId, courseId, subjectId};
        for (const qint64 id : line.questionIds)
            params << id;
        const db::Recordset rows = company.query(
            QStringLiteral("SELECT QuestionID FROM tblQuestionMaster WHERE ClassificationID = ? AND CourseID = ? "
                           "AND SubjectID = ? AND QuestionID IN (")
                + db::placeholders(line.questionIds.size()) + QStringLiteral(")"),
            params);
        for (int r = 0; r < rows.recordCount(); ++r) {
            // The query only tells which ids still exist. The order of its rows does not matter,
            // because Build follows the order of questionIds.
            const qint64 id = rows.value(r, QStringLiteral("QuestionID")).toLongLong();
            texts.insert(id, Questions::ReadQuestionText(folder, id));
        }
    }
    return texts;
}

void Build(QTextDocument &document, const Heading &heading, const QList<PaperLine> &lines,
           const QHash<qint64, QString> &questionTexts)
{
    // Checked before the document is cleared, so a refused paper leaves the previous content in
    // place.
    CheckDrawn(lines);
    document.clear();
    Writer out(document);
    QString address = heading.companyAddress;
    // The pair must go first: replacing the bare line feed before it would leave a stray carriage
    // return in front of each comma.
    address.replace(QStringLiteral("\r\n"), QStringLiteral(", ")).replace(u'\n', QStringLiteral(", "));
    out.paragraph(QStringLiteral("Register Number: "), Qt::AlignLeft, false);
    out.paragraph(QStringLiteral("Name of Candidate: "), Qt::AlignLeft, false);
    out.paragraph(heading.companyCode, Qt::AlignHCenter, true, 14);
    out.paragraph(address, Qt::AlignHCenter, true);
    out.paragraph(heading.examName, Qt::AlignHCenter, true);
    out.paragraph(heading.subjectName, Qt::AlignHCenter, true);
    out.paragraph(QStringLiteral("Max Marks: ") + heading.maxMarks, Qt::AlignRight, true);
    out.paragraph(QStringLiteral("Time: ") + heading.duration, Qt::AlignRight, true);
    out.paragraph(QStringLiteral("Class: ") + heading.courseName, Qt::AlignLeft, true);

    char letter = 'A';
    int number = 1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const PaperLine &line = lines.at(i);
        if (!prints(line))
            continue;
        // Compares with the nearest earlier line that prints, not simply the line before. Two
        // lines of one classification and mark with a blank line between them therefore share a
        // section. The first printing line finds no predecessor and starts one.
        const bool startsSection = [&] {
            for (qsizetype p = i - 1; p >= 0; --p)
                if (prints(lines.at(p)))
                    return lines.at(p).classificationId != line.classificationId || lines.at(p).mark != line.mark;
            return true;
        }();
        if (startsSection) {
            // The section's N counts only its own run of lines: a later run of the same
            // classification and mark is a section of its own with its own instruction.
            double n = 0;
            // Starts at the current line, so that is counted too. Only the questions to answer are
            // added up, not the choice: lines of 5 and 3 questions at 2 marks give "Answer any 8"
            // and "(2 * 8 = 16)", even if more questions are printed to choose from.
            for (qsizetype j = i; j < lines.size(); ++j) {
                const PaperLine &next = lines.at(j);
                if (!prints(next))
                    continue;
                if (next.classificationId != line.classificationId || next.mark != line.mark)
                    break;
                n += next.questions;
            }
            out.paragraph(QString(QChar::fromLatin1(letter)) + QStringLiteral(") ") + line.classificationName,
                          Qt::AlignLeft, true);
            letter = char(letter + 1);
            // The description comes from the section's first line; those of later lines in the run
            // are not printed. One made of blanks adds no paragraph.
            if (!line.description.trimmed().isEmpty())
                out.paragraph(line.description, Qt::AlignLeft, true);
            out.paragraph(QStringLiteral("Answer any ") + PlainNumber(n) + QStringLiteral(" from the following"),
                          Qt::AlignLeft, true);
            out.paragraph(QStringLiteral("(") + PlainNumber(line.mark) + QStringLiteral(" * ") + PlainNumber(n)
                              + QStringLiteral(" = ") + PlainNumber(line.mark * n) + QStringLiteral(")"),
                          Qt::AlignRight, true);
            out.paragraph(QString(), Qt::AlignLeft, false);
            number = 1;
        }
        for (const qint64 id : line.questionIds) {
            const auto text = questionTexts.constFind(id);
            // The number moves on only for a question that prints, so a missing text leaves no
            // gap: of the ids 4, 9 and 7 with 9 missing, 4 prints as 1 and 7 as 2.
            if (text == questionTexts.constEnd())
                continue;
            out.question(number++, *text);
        }
    }
}

} // namespace tavrin::academics::PaperDocument
