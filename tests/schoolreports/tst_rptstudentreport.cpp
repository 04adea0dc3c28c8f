/*
 * Runs the student fee report against a seeded school database and checks it as a captured layout,
 * as a recorded print job and as a PDF. setUp installs a previewer that stores each layout in a
 * list, and shown() runs the report and hands back the stored one for a test to print. The
 * previewer and the company's name and address are global, so they are set before a report is run.
 * The previewer is taken away again in tearDown.
 */
#include "FeeReportSchool.h"
#include "RecordingPrinter.h"
#include "TestCase.h"
#include "TestMain.h"

#include "schoolreports/SchoolReportFrame.h"
#include "schoolreports/selectors/rptStudentReport.h"

#include "platform/db/DbError.h"
#include "platform/print/ReportLayout.h"
#include "shell/GlobalSettings.h"

#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace tavrin;
using namespace tavrin::test::feereports;

namespace {

// The receipt lines of the fee school that were not cancelled: Arun 900 and 900, Bindu 1,000 and
// 500, Chitra 400; 3,700.00 in all.
const QString ReceiptLines = QStringLiteral("SELECT f.FeesGroup AS \"Feesgroup\", ")
    + schoolreports::FullNameExpression(QStringLiteral("s"))
    + QStringLiteral(" AS \"StudentName\", d.Amount AS \"TotalAmount\", s.AdmissionNo AS \"AdmissionNo\", "
                     "d.Period AS \"Period\", d.DueDate AS \"DueDate\", r.VchDate AS \"VchDate\" "
                     "FROM tblFeesReceipt r JOIN tblFeesReceiptDetails d ON d.VchID = r.VchID "
                     "JOIN tblStudent s ON s.StudentID = r.StudentID JOIN tblFees f ON f.FeesID = d.FeesID "
                     "WHERE COALESCE(r.Cancelled, 0) = 0 AND r.VchDate BETWEEN ? AND ? ORDER BY r.VchID, d.FeesID");

// Handed to the report as a finished text: the case starting on 13 July prints the same heading,
// whatever its dates.
const QString Heading = QStringLiteral("Fee receipts from 01-Jun-2021 to 31-Jul-2021");

} // namespace

class RptStudentReportTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<FeeReportSchool> school;
    // QTemporaryDir deletes its directory when destroyed, so a PDF written there lasts only as
    // long as the test.
    std::unique_ptr<QTemporaryDir> folder;
    // Holds copies of the layouts, which therefore outlive the call that previewed them.
    QList<print::ReportLayout> previewed;

    // Usable only between setUp and tearDown, as it goes through the school pointer.
    db::Connection &company() { return school->company(); }

protected:
    void setUp() override
    {
        // The school comes first because company(), used further down, dereferences it.
        school = std::make_unique<FeeReportSchool>();
        folder = std::make_unique<QTemporaryDir>();
        shell::GlobalSettings &settings = shell::globalSettings();
        settings.CompanyName = QStringLiteral("St. Mary's Higher Secondary School");
        settings.CompanyAddress = QStringLiteral("Church Road, Kottayam");
        // Gives the tuition head a group, which the query reads as its Feesgroup column.
        company().execute(QStringLiteral("UPDATE tblFees SET FeesGroup = ? WHERE FeesID = ?"),
                          {QStringLiteral("ACADEMIC"), Tuition});
        // The lambda captures this, so it must not stay installed once the test object is gone.
        print::setReportPreviewer([this](const print::ReportLayout &layout, QWidget *) { previewed.append(layout); });
    }

    void tearDown() override
    {
        print::setReportPreviewer(nullptr);
        // shown() accepts exactly one stored layout, so none may be left over for a later test.
        previewed.clear();
        folder.reset();
        school.reset();
    }

    // The report the caller shows for the period, as the preview got it.
    std::optional<print::ReportLayout> shown(const QDate &from, const QDate &to)
    {
        // The two dates fill the query's two placeholders in this order, and BETWEEN includes both
        // days. The previewer has run by the time the call returns, so the list can be checked at
        // once.
        schoolreports::ShowStudentReport(company(), shell::globalSettings(), ReceiptLines, {from, to}, Heading);
        // Neither a report that was not previewed nor one previewed twice is accepted. A second
        // call within one test would also end here, since the list then holds two.
        if (previewed.size() != 1)
            return std::nullopt;
        return previewed.first();
    }

private Q_SLOTS:
    // Printed: the company header, the heading, one line per receipt line with its student and
    // its amount as "#,##0.00", and their total. The captions and fields keep their designed
    // widths, which cut a long text short.
    void theReceiptLinesPrintWithTheirTotal_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("total");
        // 900 + 900 + 1,000 + 500 + 400 = 3,700.00. The lines are expected in the query's order,
        // by receipt and then by fee head.
        QTest::newRow("june and july") << TermStart
                                       << QStringList{"Arun K Nair|101|900.00", "Arun K Nair|101|900.00",
                                                      "Bindu  Menon|102|1,000.00", "Bindu  Menon|102|500.00",
                                                      "Chitra  Das|103|400.00"}
                                       << QStringLiteral("3,700.00");
        // No receipt falls between 13 and 31 July; the report is still shown, as one page with a
        // zero total.
        QTest::newRow("no receipt") << QDate(2021, 7, 13) << QStringList{} << QStringLiteral("0.00");
    }

    void theReceiptLinesPrintWithTheirTotal()
    {
        QFETCH(QDate, from);
        QFETCH(QStringList, lines);
        QFETCH(QString, total);
        const std::optional<print::ReportLayout> report = shown(from, QDate(2021, 7, 31));
        QVERIFY(report);
        QCOMPARE(report->name(), QStringLiteral("rptStudentReport"));

        // Set up ahead of the printing, whose job is then looked up in printers.jobs().
        test::RecordingPrintService printers;
        QPrinter printer;
        print::printReport(*report, printer);
        QCOMPARE(printers.jobs().size(), 1);
        const test::RecordedJob &job = *printers.jobs().first();
        QVERIFY(job.ended);
        QCOMPARE(job.pageCount(), 1);
        // Pages of a recorded job count from 1. Each expected text must equal a whole printed
        // text, not just part of one.
        const QStringList printed = job.texts(1);
        for (const QString &expected :
             {QStringLiteral("St. Mary's Higher Secondary School"), QStringLiteral("Church Road, Kottayam"), Heading,
              QStringLiteral("1 of 1"), QStringLiteral("Total:"), total})
            QVERIFY2(printed.contains(expected), qPrintable(expected + QStringLiteral(" in: ") + printed.join(u'|')));
        // The total is the last text drawn, after the page number too.
        QCOMPARE(printed.last(), total);

        // One line per receipt line: its student first, its amount last.
        QStringList detail;
        // A receipt line is known by having more than two texts, the second an admission number
        // starting with "10", such as 101. Headings and the total drop out that way, and so would
        // a student whose number starts otherwise.
        for (const QString &line : print::reportText(*report).split(u'\n')) {
            const QStringList texts = line.trimmed().split(u'\t');
            if (texts.size() > 2 && texts.at(1).startsWith(QStringLiteral("10")))
                detail << texts.first() + u'|' + texts.at(1) + u'|' + texts.last();
        }
        QCOMPARE(detail, lines);
    }

    // The same report rendered into a PDF file.
    void itRendersToPdf()
    {
        const std::optional<print::ReportLayout> report = shown(TermStart, TermEnd);
        QVERIFY(report);
        const QString file = folder->filePath(QStringLiteral("receipts.pdf"));
        // The format and the file name have to be set before printReport starts the job.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        print::printReport(*report, printer);

        QPdfDocument pdf;
        // Loading without an error needs a complete file, so the job must be finished when
        // printReport returns.
        QCOMPARE(pdf.load(file), QPdfDocument::Error::None);
        QCOMPARE(pdf.pageCount(), 1);
        // Page indexes count from 0 here, unlike those of the recorded job. The search below is
        // for parts of the page's one long text.
        const QString text = pdf.getAllText(0).text();
        for (const QString &expected :
             {QStringLiteral("St. Mary's Higher Secondary School"), QStringLiteral("Church Road, Kottayam"), Heading,
              QStringLiteral("Arun K Nair"), QStringLiteral("Chitra"), QStringLiteral("1,000.00"),
              QStringLiteral("3,700.00"), QStringLiteral("1 of 1")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in: ") + text));
    }

    // A read that fails shows nothing.
    void aFailedReadShowsNothing()
    {
        // The database error reaches the caller, and the rows are read before the previewer is
        // called, so no empty report appears. The statement has no placeholders, hence the empty
        // parameter list.
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 schoolreports::ShowStudentReport(company(), shell::globalSettings(),
                                                                  QStringLiteral("SELECT Nothing FROM tblNoSuchTable"),
                                                                  {}, Heading));
        QVERIFY(previewed.isEmpty());
    }
};

TAVRIN_REGISTER_TEST(RptStudentReportTest)
#include "tst_rptstudentreport.moc"
