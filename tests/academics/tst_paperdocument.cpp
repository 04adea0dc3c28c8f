/*
 * Checks how an exam paper's drawn lines become a printable document, from grouping into lettered
 * sections to the exported .odt and PDF. Most tests make lines with line(), pass them with the
 * made-up question texts to Build, and compare the resulting paragraphs or formats. A data-driven
 * test covers the grouping rules and another the refusal of lines that are not ready.
 * ReadQuestionTexts is tested apart, against a real company database and a temporary folder of
 * question files, since it supplies the id-to-text map that Build takes.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Thrown.h"
#include "ZipEntry.h"

#include "academics/questions/PaperDocument.h"
#include "academics/questions/Questions.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QPdfDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace tavrin;
namespace PaperDocument = tavrin::academics::PaperDocument;
namespace Questions = tavrin::academics::Questions;
using academics::QuestionPapers::PaperLine;

// QTest keeps column values in a QVariant, so the list type needs this before sections_data uses
// it. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(QList<PaperLine>)

namespace {

// A drawn line: the ids as drawn, Choice adding to them.
PaperLine line(qint64 classification, const QString &name, double mark, double questions, QList<qint64> ids,
               const QString &description = QString())
{
    // chapter and drawnChapter keep their defaults, which agree, so Build accepts the line as
    // unchanged since its draw. A test of the chapter rule has to set both itself.
    PaperLine l;
    l.classificationId = classification;
    l.classificationName = name;
    l.mark = mark;
    l.questions = questions;
    l.questionIds = ids;
    l.description = description;
    l.drawn = true;
    return l;
}

// Ids 1 to 20 have a text, so an id beyond them, such as 99, plays a deleted question. The bold
// number gives each text formatting of its own, which formatting() looks for.
QHash<qint64, QString> texts()
{
    QHash<qint64, QString> byId;
    for (qint64 id = 1; id <= 20; ++id)
        byId.insert(id, QStringLiteral("<p>Question <b>%1</b></p>").arg(id));
    return byId;
}

// The address mixes a bare \n with \r\n on purpose: both must come out as a comma and a space on a
// single line.
const PaperDocument::Heading Heading{.companyCode = QStringLiteral("STMARYS"),
                                     .companyAddress = QStringLiteral("Main Road\nPala\r\nKerala"),
                                     .examName = QStringLiteral("Term Test"),
                                     .subjectName = QStringLiteral("Physics"),
                                     .courseName = QStringLiteral("BSc"),
                                     .duration = QStringLiteral("2 hours"),
                                     .maxMarks = QStringLiteral("20")};

// The paragraphs Build writes before the first section, in printed order. Every row of sections()
// is compared with these in front, so a change to the heading fails all of them.
const QStringList HeadingText{
    QStringLiteral("Register Number: "),       QStringLiteral("Name of Candidate: "), QStringLiteral("STMARYS"),
    QStringLiteral("Main Road, Pala, Kerala"), QStringLiteral("Term Test"),           QStringLiteral("Physics"),
    QStringLiteral("Max Marks: 20"),           QStringLiteral("Time: 2 hours"),       QStringLiteral("Class: BSc")};

// toPlainText turns both paragraph ends and line breaks inside a paragraph into \n, so the two
// look alike here. Numbers drawn as list markers would be missing from it; the expected "1. " must
// be real text.
QStringList paragraphs(const QTextDocument &document)
{
    return document.toPlainText().split(u'\n');
}

} // namespace

class PaperDocumentTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // What follows the heading, for the ways lines fall into sections.
    void sections_data()
    {
        QTest::addColumn<QList<PaperLine>>("lines");
        QTest::addColumn<QStringList>("body");

        const PaperLine empty;
        // N is the sum of both lines' questions, 3 + 1 = 4, and the total is 2 * 4 = 8. Six
        // questions are printed although N is 4, because the draw holds extra ones to choose from.
        // They keep the order of their ids, not a sorted one.
        QTest::newRow("one classification and mark in a run: one section, one N, one numbering")
            << QList<PaperLine>{line(1, "Short", 2, 3, {4, 2, 9, 7, 1}, "Write briefly"), line(1, "Short", 2, 1, {5})}
            << QStringList{"A) Short",
                           "Write briefly",
                           "Answer any 4 from the following",
                           "(2 * 4 = 8)",
                           "",
                           "1. Question 4",
                           "2. Question 2",
                           "3. Question 9",
                           "4. Question 7",
                           "5. Question 1",
                           "6. Question 5"};
        // The classification is the same, but the mark goes from 2 to 5, and that alone ends the
        // run.
        QTest::newRow("different marks: sections A and B, numbering afresh")
            << QList<PaperLine>{line(1, "Short", 2, 1, {3}), line(1, "Short", 5, 1, {6})}
            << QStringList{"A) Short", "Answer any 1 from the following", "(2 * 1 = 2)", "", "1. Question 3",
                           "B) Short", "Answer any 1 from the following", "(5 * 1 = 5)", "", "1. Question 6"};
        // The first and third lines match in classification and mark, yet the essay between them
        // keeps them apart: N stays 3 and 2 instead of becoming 5, and the third section takes the
        // next letter, C.
        QTest::newRow("a run separated by another section states only its own N")
            << QList<PaperLine>{line(1, "Short", 2, 3, {1, 2, 3, 4, 5}), line(2, "Essay", 5, 2, {6, 7}),
                                line(1, "Short", 2, 2, {8, 9, 10})}
            << QStringList{"A) Short",
                           "Answer any 3 from the following",
                           "(2 * 3 = 6)",
                           "",
                           "1. Question 1",
                           "2. Question 2",
                           "3. Question 3",
                           "4. Question 4",
                           "5. Question 5",
                           "B) Essay",
                           "Answer any 2 from the following",
                           "(5 * 2 = 10)",
                           "",
                           "1. Question 6",
                           "2. Question 7",
                           "C) Short",
                           "Answer any 2 from the following",
                           "(2 * 2 = 4)",
                           "",
                           "1. Question 8",
                           "2. Question 9",
                           "3. Question 10"};
        // The two lines between have no questions, so the short ones still join: 1 + 2 = 3 and 0.5
        // * 3 = 1.5. An essay section here would have taken the letter B.
        QTest::newRow("a line that drew nothing and empty lines print nothing, nor break a run")
            << QList<PaperLine>{line(1, "Short", 0.5, 1, {11}), line(2, "Essay", 5, 2, {}), empty,
                                line(1, "Short", 0.5, 2, {12, 13})}
            << QStringList{"A) Short",        "Answer any 3 from the following",
                           "(0.5 * 3 = 1.5)", "",
                           "1. Question 11",  "2. Question 12",
                           "3. Question 13"};
        // Id 99 has no text, so question 15 moves up to number 2 without a gap. N comes from the
        // line's questions, not from the ids that are left.
        QTest::newRow("a blank description prints no line; a deleted question is left out")
            << QList<PaperLine>{line(1, "Short", 1, 2, {14, 99, 15}, "   ")}
            << QStringList{"A) Short",      "Answer any 2 from the following", "(1 * 2 = 2)", "", "1. Question 14",
                           "2. Question 15"};
    }
    void sections()
    {
        QFETCH(QList<PaperLine>, lines);
        QFETCH(QStringList, body);

        QTextDocument document;
        PaperDocument::Build(document, Heading, lines, texts());
        QCOMPARE(paragraphs(document), HeadingText + body);
    }

    // A line whose draw is missing or whose chapter changed since cannot print; nothing is built.
    void refusesLinesNotDrawn_data()
    {
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<QString>("chapter");

        // The chapter equals the drawn one, so the missing draw is the sole ground for refusal;
        // the next row turns this round.
        QTest::newRow("never drawn") << false << "Optics";
        QTest::newRow("chapter changed after the draw") << true << "Mechanics";
    }
    void refusesLinesNotDrawn()
    {
        QFETCH(bool, drawn);
        QFETCH(QString, chapter);

        PaperLine changed = line(1, "Short", 2, 1, {3});
        changed.drawnChapter = QStringLiteral("Optics");
        changed.chapter = chapter;
        changed.drawn = drawn;
        QTextDocument document;
        // A good line stands first, so a Build that wrote while it checked would leave a section
        // behind. The empty document afterwards shows that checking comes before writing.
        const auto told = test::thrown<PaperDocument::NotDrawn>([&] {
            PaperDocument::Build(document, Heading, {line(1, "Short", 2, 1, {4}), changed}, texts());
        });
        QVERIFY(told);
        QCOMPARE(told->text, QStringLiteral("Please save the details to see the preview."));
        QCOMPARE(told->style, int(ui::MsgInformation));
        QVERIFY(document.isEmpty());
    }

    // The headings are bold, the questions not, and the question keeps its own formatting.
    void formatting()
    {
        QTextDocument document;
        PaperDocument::Build(document, Heading, {line(1, "Short", 2, 1, {3})}, texts());
        // Finds the first paragraph whose whole text matches, numbering included, and gives an
        // invalid block when there is none.
        const auto blockOf = [&](const QString &text) {
            for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
                if (b.text() == text)
                    return b;
            return QTextBlock();
        };
        // The mask drops the vertical flags, so the comparison rests on the horizontal alignment
        // alone.
        QCOMPARE(blockOf("STMARYS").blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(blockOf("STMARYS").begin().fragment().charFormat().fontPointSize(), 14.0);
        QCOMPARE(blockOf("Max Marks: 20").blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        const QTextBlock section = blockOf("A) Short");
        QCOMPARE(section.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
        const QTextBlock question = blockOf("1. Question 3");
        // Without this check a missing paragraph would show up merely as missing weights below.
        QVERIFY(question.isValid());
        // A fragment is a stretch of one format: "1. Question " is normal and the "3" from the b
        // tag is bold. Both weights must occur, however many fragments there are.
        QList<int> weights;
        for (auto it = question.begin(); !it.atEnd(); ++it)
            weights << it.fragment().charFormat().fontWeight();
        QVERIFY(weights.contains(int(QFont::Normal)));
        QVERIFY(weights.contains(int(QFont::Bold)));
    }

    // Each printed line's questions are read from their files; a question since deleted, or
    // one now under another classification, is left out; a missing file is refused.
    void readsTheDrawnQuestionsTexts()
    {
        test::SharedCompany company;
        company.open(QStringLiteral("PAPERDOCUMENT"));
        QTemporaryDir folder;
        // Pairs of question id and classification; question 3 is the one outside classification 1.
        for (const auto &[id, classification] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 2}, std::pair{4, 1}}) {
            db::insertRow(*company, QStringLiteral("tblQuestionMaster"),
                          {{QStringLiteral("QuestionID"), id},
                           {QStringLiteral("QuestionName"), QStringLiteral("Q")},
                           {QStringLiteral("ClassificationID"), classification},
                           {QStringLiteral("CourseID"), 1},
                           {QStringLiteral("SubjectID"), 1},
                           {QStringLiteral("SlNo"), id},
                           {QStringLiteral("Chapter"), QString()}});
            // The file closes at the end of each pass, which flushes the text to disk before it is
            // read.
            QFile file(folder.filePath(QString::number(id) + QStringLiteral(".html")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral("<p>Text %1</p>").arg(id).toUtf8());
        }
        // 3 is an essay now, 9 was deleted; the line that drew nothing reads nothing.
        const QList<PaperLine> lines{line(1, "Short", 1, 2, {2, 9, 3, 1}), line(2, "Essay", 5, 1, {}), PaperLine{}};
        const QHash<qint64, QString> texts = PaperDocument::ReadQuestionTexts(*company, folder.path(), 1, 1, lines);
        // Of 2, 9, 3 and 1, two remain. Question 4 has a row, a file and the right classification,
        // but no line names it, so it must not appear.
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.value(1), QStringLiteral("<p>Text 1</p>"));
        QCOMPARE(texts.value(2), QStringLiteral("<p>Text 2</p>"));

        // The row of question 4 stays while its file goes: a question that still exists must raise
        // an error naming the file, not drop out silently like a deleted one.
        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("4.html"))));
        const auto told = test::thrown<shell::UserError>(
            [&] { PaperDocument::ReadQuestionTexts(*company, folder.path(), 1, 1, {line(1, "Short", 1, 0, {4})}); });
        QVERIFY(told);
        QVERIFY2(told->text.contains(QStringLiteral("4.html: ")), qPrintable(told->text));
        company.close();
    }

    // The .odt and the PDF both hold the paper's texts.
    void writesOdtAndPdf()
    {
        QTemporaryDir folder;
        QTextDocument document;
        PaperDocument::Build(document, Heading, {line(1, "Short", 2, 1, {3})}, texts());
        // The order of the returned paths matters below: the .odt comes first, the PDF second.
        const QStringList files = Questions::WriteDocumentFiles(document, folder.path(), QStringLiteral("Paper"));
        QCOMPARE(files.size(), 2);
        // An .odt is a zip archive whose text lies in content.xml.
        const QString content = QString::fromUtf8(test::zipEntry(files.at(0), QStringLiteral("content.xml")));
        QVERIFY(content.contains(QStringLiteral("Answer any 1 from the following")));
        // The number is left out of the search because its bold format puts it in an element of
        // its own.
        QVERIFY(content.contains(QStringLiteral("Question ")));
        QPdfDocument pdf;
        QCOMPARE(pdf.load(files.at(1)), QPdfDocument::Error::None);
        QVERIFY(pdf.getAllText(0).text().contains(QStringLiteral("Answer any 1 from the following")));
    }
};

// The moc include below has to stay, as a Q_OBJECT class defined in a .cpp file gets its
// meta-object code from there.
TAVRIN_REGISTER_TEST(PaperDocumentTest)

#include "tst_paperdocument.moc"
