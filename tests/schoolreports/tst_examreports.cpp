/*
 * Draws the exam reports of one seeded school on a grid and compares what the grid then shows, row
 * by row, with literal texts. Most tests come in pairs: a data slot names the cases and the
 * expected rows, and the slot of the same name builds the criteria, calls the report and checks
 * its caption and cells. The school owns the database the reports read, the grid receives their
 * output, and setUp builds both. Two tests stand outside that pattern: one breaks a table to see
 * what a failed read leaves on the grid, the other draws two reports on one grid.
 */
#include "ExamReportSchool.h"
#include "TestCase.h"
#include "TestMain.h"

#include "schoolreports/reportdisplay/ExamReports.h"

#include "reports/ReportDrawing.h"

#include "platform/db/DbError.h"
#include "platform/ui/FlexGrid.h"

#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::feereports;
namespace sr = tavrin::schoolreports;

using namespace tavrin::test::examreports;

namespace {

// Fills what the reports here have in common and leaves the student and the cost centres at their
// defaults for the caller to set. The two dates also appear as literals in the expected captions
// ("From : 01-Apr-2021 To : 30-Sep-2021"), so changing them here means changing those texts too.
sr::ExamReportCriteria criteria(qint64 classId, const QString &className, qint64 examTemplate)
{
    sr::ExamReportCriteria c;
    c.from = QDate(2021, 4, 1);
    c.to = QDate(2021, 9, 30);
    c.classId = classId;
    c.className = className;
    c.examTemplateId = examTemplate;
    return c;
}

// The class-wise captions repeat the name given in the criteria, while the student-wise rows print
// the class name even when the criteria say "<All>". These texts therefore have to equal the names
// the fixture stores for the two classes.
const QString BScName = QStringLiteral("BSc(21/22)");
const QString BComName = QStringLiteral("BCom(21/22)");

} // namespace

class ExamReportsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<FeeReportSchool> school;
    // Declared after the school, so that it is destroyed before it, the same order tearDown
    // follows.
    std::unique_ptr<ui::FlexGrid> grid;

protected:
    void setUp() override
    {
        school = std::make_unique<FeeReportSchool>();
        // Needs the school made on the line before, because company() goes through that pointer.
        // The marks are added on top of the fee fixture's students and classes.
        fillExams(company());
        grid = std::make_unique<ui::FlexGrid>();
        // The width matters: markList expects the student name column to be 150 wide, which is 15%
        // of these 1000.
        grid->resize(1000, 600);
    }
    void tearDown() override
    {
        // Grid first, then the school with its database. A test may leave the database damaged, as
        // failedRead does by dropping a table, so neither object can be carried over to another
        // test.
        grid.reset();
        school.reset();
    }
    db::Connection &company() { return school->company(); }

private Q_SLOTS:
    // Every mark once, however many membership rows the student has in the class: Arun, in BSc
    // in two semesters, totals 240 over the two mark lists of the template. Ranks are dense and
    // shown on a tie's first row only; a member without marks has no total and no rank.
    void ranking_data()
    {
        // The column types have to match the QFETCH types exactly, since QTest checks them at run
        // time. That is why a plain 0 is written as qint64(0) in the data slots below.
        QTest::addColumn<qint64>("classId");
        QTest::addColumn<QString>("className");
        QTest::addColumn<qint64>("examTemplate");
        QTest::addColumn<QStringList>("rows");
        // Physics and Chemistry add up to 150 + 100 = 250 for Bindu, 130 + 120 = 250 for Chitra,
        // 240 for Arun and Deepak, and 200 for Esha. The ranks run 1, 2, 3 and not 1, 3, 5, while
        // the serial number counts on through the ties. The last entry is the empty row that ends
        // the grid.
        QTest::newRow("ties") << BScClass << BScName << Term1
                              << QStringList{"1|102|Bindu  Menon|250|1", "2|103|Chitra  Das|250|",
                                             "3|101|Arun K Nair|240|2",  "4|104|Deepak  Rao|240|",
                                             "5|105|Esha  Paul|200|3",   "||||"};
        QTest::newRow("member without marks")
            << BComClass << BComName << Term1 << QStringList{"1|101|Arun K Nair|90|1", "2|103|Chitra  Das||", "||||"};
        // A mark of 0 is not the same as no mark: Arun's total reads 0 and Chitra's stays blank. A
        // total of 0 earns no rank, even when it is the highest in the class.
        QTest::newRow("top total of 0") << BComClass << BComName << Term2
                                        << QStringList{"1|101|Arun K Nair|0|", "2|103|Chitra  Das||", "||||"};
        // Without a mark list the members are not listed at all, unlike Chitra in the cases above,
        // whose class has a list in which she has no marks.
        QTest::newRow("no mark list for the template") << BScClass << BScName << EmptyTemplate << QStringList{"||||"};
    }
    void ranking()
    {
        QFETCH(qint64, classId);
        QFETCH(QString, className);
        QFETCH(qint64, examTemplate);
        QFETCH(QStringList, rows);
        // The report returns its caption and leaves setting a window title to the caller; the rows
        // go to the grid passed in.
        const QString caption = sr::ClassWiseRanking(company(), *grid, criteria(classId, className, examTemplate));
        QCOMPARE(caption,
                 QStringLiteral("Class Wise MarkList Class : ") + className
                     + QStringLiteral(" From : 01-Apr-2021 To : 30-Sep-2021"));
        QCOMPARE(grid->fixedRows(), 1);
        QCOMPARE(shownRows(*grid), QStringList{"SlNo|AdmNo|Name|Mark|Rank"} + rows);
    }

    // A student's subjects in priority order with his totals between lines from the pass-mark
    // column; no totals for a student whose pass marks are all 0, nor for one without marks.
    void classWiseMarkList_data()
    {
        QTest::addColumn<qint64>("examTemplate");
        QTest::addColumn<QStringList>("rows");
        // The serial number, admission number and name stand on a student's first subject only.
        // Arun's totals are 70 + 70 = 140, 200 + 200 = 400 and 140 + 100 = 240, placed from the
        // fifth column on, between two rows of dashes. Physics comes before Chemistry, which an
        // order by name would reverse.
        QTest::newRow("two mark lists of the template") << Term1
                                                        << QStringList{"1|101|Arun K Nair|Physics|70|200|140",
                                                                       "|||Chemistry|70|200|100",
                                                                       "||||-|-|-",
                                                                       "||||140|400|240",
                                                                       "||||-|-|-",
                                                                       "2|102|Bindu  Menon|Physics|70|200|150",
                                                                       "|||Chemistry|70|200|100",
                                                                       "||||-|-|-",
                                                                       "||||140|400|250",
                                                                       "||||-|-|-",
                                                                       "3|103|Chitra  Das|Physics|70|200|130",
                                                                       "|||Chemistry|70|200|120",
                                                                       "||||-|-|-",
                                                                       "||||140|400|250",
                                                                       "||||-|-|-",
                                                                       "4|104|Deepak  Rao|Physics|70|200|120",
                                                                       "|||Chemistry|70|200|120",
                                                                       "||||-|-|-",
                                                                       "||||140|400|240",
                                                                       "||||-|-|-",
                                                                       "5|105|Esha  Paul|Physics|70|200|100",
                                                                       "|||Chemistry|70|200|100",
                                                                       "||||-|-|-",
                                                                       "||||140|400|200",
                                                                       "||||-|-|-",
                                                                       "||||||"};
        // Arun's only subject has a pass mark of 35, so he gets dashes and totals even for a
        // single line. Bindu's Drawing has a pass mark of 0, so her line stands alone although she
        // scored 40. The three members without marks keep a numbered row with blank subject and
        // mark cells.
        QTest::newRow("zero pass marks and members without marks") << Term2
                                                                   << QStringList{"1|101|Arun K Nair|Maths|35|100|80",
                                                                                  "||||-|-|-",
                                                                                  "||||35|100|80",
                                                                                  "||||-|-|-",
                                                                                  "2|102|Bindu  Menon|Drawing|0|50|40",
                                                                                  "3|103|Chitra  Das||||",
                                                                                  "4|104|Deepak  Rao||||",
                                                                                  "5|105|Esha  Paul||||",
                                                                                  "||||||"};
        QTest::newRow("no mark list for the template") << EmptyTemplate << QStringList{"||||||"};
    }
    void classWiseMarkList()
    {
        QFETCH(qint64, examTemplate);
        QFETCH(QStringList, rows);
        const QString caption = sr::ClassWiseMarkList(company(), *grid, criteria(BScClass, BScName, examTemplate));
        QCOMPARE(caption, QStringLiteral("Class Wise MarkList Class : BSc(21/22) From : 01-Apr-2021 To : 30-Sep-2021"));
        QCOMPARE(shownRows(*grid), QStringList{"SlNo|AdmNo|Name|SubjectName|Min Mark|Max Mark|Mark Scored"} + rows);
    }

    // The student's marks grouped by class, "<All>" (0) taking every class or template; the
    // group shows the template of its first mark.
    void studentWiseMarkList_data()
    {
        QTest::addColumn<qint64>("classId");
        QTest::addColumn<qint64>("examTemplate");
        QTest::addColumn<QStringList>("rows");
        // The group covers both templates: Physics is from TERM 1 and Drawing from TERM 2, as the
        // "one template" case shows, yet only the first is named. The totals are 70 + 0, 200 + 50
        // and 90 + 0. Here the dashes start at the name column, two columns before the figures.
        const QStringList bcom{"1|BCom(21/22)|TERM 1|101|Arun K Nair|Physics|70|200|90", "|||||Drawing|0|50|0",
                               "||||-|-|-|-|-", "||||||70|250|90", "||||-|-|-|-|-"};
        // Holds the BSc group without its first line, because the serial number on that line
        // depends on the case: 2 after the BCom group, 1 when BSc is alone. The totals are 70 + 70
        // + 35 = 175, 200 + 200 + 100 = 500 and 140 + 100 + 80 = 320.
        const QStringList bsc{"|||||Chemistry|70|200|100", "|||||Maths|35|100|80", "||||-|-|-|-|-",
                              "||||||175|500|320",         "||||-|-|-|-|-",        "||||||||"};
        QTest::newRow("every class and template")
            << qint64(0) << qint64(0)
            << bcom + QStringList{"2|BSc(21/22)|TERM 1|101|Arun K Nair|Physics|70|200|140"} + bsc;
        QTest::newRow("one class") << BScClass << qint64(0)
                                   << QStringList{"1|BSc(21/22)|TERM 1|101|Arun K Nair|Physics|70|200|140"} + bsc;
        // The BCom group's only pass mark is 0: no totals for it.
        QTest::newRow("one template") << qint64(0) << Term2
                                      << QStringList{"1|BCom(21/22)|TERM 2|101|Arun K Nair|Drawing|0|50|0",
                                                     "2|BSc(21/22)|TERM 2|101|Arun K Nair|Maths|35|100|80",
                                                     "||||-|-|-|-|-",
                                                     "||||||35|100|80",
                                                     "||||-|-|-|-|-",
                                                     "||||||||"};
        QTest::newRow("no marks") << BComClass << EmptyTemplate << QStringList{"||||||||"};
    }
    void studentWiseMarkList()
    {
        QFETCH(qint64, classId);
        QFETCH(qint64, examTemplate);
        QFETCH(QStringList, rows);
        // The class name "<All>" stays even when the case chooses one class. It must not show
        // anywhere: the caption names the student, and the Class column reads the stored name.
        sr::ExamReportCriteria c = criteria(classId, QStringLiteral("<All>"), examTemplate);
        c.studentId = Arun;
        c.studentName = QStringLiteral("Arun K Nair");
        QCOMPARE(sr::StudentWiseMarkList(company(), *grid, c),
                 QStringLiteral("Student Wise MarkList Name : Arun K Nair From : 01-Apr-2021 To : 30-Sep-2021"));
        QCOMPARE(shownRows(*grid),
                 QStringList{"SlNo|Class|ExamTemplate|AdmNo|Name|SubjectName|Min Mark|Max Mark|Mark Scored"} + rows);
    }

    // A pair of columns per subject; "0.00" where a student has no mark; the totals add the
    // maximum marks as well. The cost centres chosen are the only ones read.
    void markList_data()
    {
        QTest::addColumn<QList<qint64>>("costCentres");
        QTest::addColumn<QStringList>("rows");
        // Only the students with a mark in the chosen cost centre are listed, so three of the five
        // BSc members are missing. The subjects become columns in order of name, and a subject
        // without a mark in that cost centre gets no columns.
        QTest::newRow("one cost centre") << QList<qint64>{Annexe}
                                         << QStringList{"SlNo|Admission No|Student Name|Drawing|Drawing|Maths|Maths",
                                                        "|||Mark|Max Mark|Mark|Max Mark",
                                                        "1|101|Arun K Nair|0.00|0.00|80.00|100.00",
                                                        "2|102|Bindu  Menon|40.00|50.00|0.00|0.00",
                                                        "-|-|-|-|-|-|-",
                                                        "|Total : ||40.00|50.00|80.00|100.00",
                                                        "-|-|-|-|-|-|-",
                                                        "||||||"};
        // An empty list means no restriction, not an empty report. The totals add each column down
        // the students: Chemistry is 100 + 100 + 120 + 120 + 100 = 540, against a maximum of 5 x
        // 200 = 1000.
        QTest::newRow("every cost centre")
            << QList<qint64>{}
            << QStringList{
                   "SlNo|Admission No|Student Name|Chemistry|Chemistry|Drawing|Drawing|Maths|Maths|Physics|Physics",
                   "|||Mark|Max Mark|Mark|Max Mark|Mark|Max Mark|Mark|Max Mark",
                   "1|101|Arun K Nair|100.00|200.00|0.00|50.00|80.00|100.00|90.00|200.00",
                   "2|102|Bindu  Menon|100.00|200.00|40.00|50.00|0.00|0.00|150.00|200.00",
                   "3|103|Chitra  Das|120.00|200.00|0.00|0.00|0.00|0.00|130.00|200.00",
                   "4|104|Deepak  Rao|120.00|200.00|0.00|0.00|0.00|0.00|120.00|200.00",
                   "5|105|Esha  Paul|100.00|200.00|0.00|0.00|0.00|0.00|100.00|200.00",
                   "-|-|-|-|-|-|-|-|-|-|-",
                   "|Total : ||540.00|1000.00|40.00|100.00|80.00|100.00|590.00|1000.00",
                   "-|-|-|-|-|-|-|-|-|-|-",
                   "||||||||||"};
        // The id 99 has no marks, so the rows must equal those of the ANNEXE case: an extra cost
        // centre neither adds columns nor hides the others.
        QTest::newRow("two cost centres, one without marks")
            << QList<qint64>{Annexe, 99}
            << QStringList{"SlNo|Admission No|Student Name|Drawing|Drawing|Maths|Maths",
                           "|||Mark|Max Mark|Mark|Max Mark",
                           "1|101|Arun K Nair|0.00|0.00|80.00|100.00",
                           "2|102|Bindu  Menon|40.00|50.00|0.00|0.00",
                           "-|-|-|-|-|-|-",
                           "|Total : ||40.00|50.00|80.00|100.00",
                           "-|-|-|-|-|-|-",
                           "||||||"};
    }
    void markList()
    {
        QFETCH(QList<qint64>, costCentres);
        QFETCH(QStringList, rows);
        sr::ExamReportCriteria c = criteria(BScClass, BScName, 0);
        c.costCentres = costCentres;
        QCOMPARE(sr::MarkList(company(), *grid, c), QStringLiteral("MarkList Details of BSc(21/22)"));
        // The expected rows already hold both heading rows, because the subjects in them differ
        // from case to case; the other tests put one fixed heading in front.
        QCOMPARE(shownRows(*grid), rows);
        // Both columns of a subject carry its id, the rows their student's.
        const int drawing = rows.first().split(u'|').indexOf(QStringLiteral("Drawing"));
        // The subject's name stands twice in the first heading row and indexOf finds the left one,
        // so drawing + 1 is the maximum mark of the same subject. The index is 3 in the ANNEXE
        // cases and 5 when Chemistry comes first.
        QCOMPARE(grid->colData(drawing), Drawing);
        QCOMPARE(grid->colData(drawing + 1), Drawing);
        // Rows 0 and 1 are headings, so the first student is in row 2. Arun and Bindu lead the
        // list in each of the three cases, which lets these checks be fixed.
        QCOMPARE(grid->rowData(2), Arun);
        QCOMPARE(grid->rowData(3), Bindu);
        // The subject's name centred over its pair, the figures right and at the bottom; the
        // student columns a fixed share of the grid's width.
        QCOMPARE(grid->cellAlignment(0, drawing), Qt::Alignment(Qt::AlignCenter));
        QCOMPARE(grid->colAlignment(drawing + 1), Qt::AlignRight | Qt::AlignBottom);
        QCOMPARE(grid->colWidth(2), 150);
    }

    // A failed read throws for the window to tell, and the grid keeps what was drawn before it.
    void failedRead()
    {
        // Makes the report's query fail while the rest of the database stays readable. The heading
        // is drawn before the marks are read, so it is expected to remain, with one empty row
        // under it.
        company().execute(QStringLiteral("DROP TABLE tblMarkListDetails"));
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 sr::ClassWiseMarkList(company(), *grid, criteria(BScClass, BScName, Term1)));
        QCOMPARE(shownRows(*grid),
                 (QStringList{"SlNo|AdmNo|Name|SubjectName|Min Mark|Max Mark|Mark Scored", "||||||"}));
    }

    // A report drawn on a grid that held a wider one shows only the columns its heading names,
    // without the other report's column data or merging.
    void gridReused()
    {
        // The first report leaves eleven columns behind, three for the student and two for each of
        // four subjects, along with column ids and merged headings. The second needs only five
        // plain columns, so whatever it fails to reset shows up in the checks below.
        sr::ExamReportCriteria c = criteria(BScClass, BScName, 0);
        sr::MarkList(company(), *grid, c);
        c.examTemplateId = Term2;
        sr::ClassWiseRanking(company(), *grid, c);
        QCOMPARE(grid->cols(), 5);
        QCOMPARE(grid->mergeCells(), ui::FlexGrid::MergeNever);
        for (int col = 0; col < grid->cols(); ++col)
            QCOMPARE(grid->colData(col), qint64(0));
        // Term 2 in BSc has 80 for Arun and 40 for Bindu, so there is no tie here and both ranks
        // are shown.
        QCOMPARE(shownRows(*grid),
                 (QStringList{"SlNo|AdmNo|Name|Mark|Rank", "1|101|Arun K Nair|80|1", "2|102|Bindu  Menon|40|2",
                              "3|103|Chitra  Das||", "4|104|Deepak  Rao||", "5|105|Esha  Paul||", "||||"}));
    }
};

// Q_OBJECT is used inside a .cpp, so the generated .moc has to be included after the class, as the
// next line does.
TAVRIN_REGISTER_TEST(ExamReportsTest)
#include "tst_examreports.moc"
