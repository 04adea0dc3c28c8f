#include "RecordingPrinter.h"
#include "ScriptedServices.h"
#include "TestCase.h"
#include "TestMain.h"

#include "platform/db/Recordset.h"
#include "platform/print/PageSurface.h"
#include "platform/print/ReportLayout.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrin;
using namespace tavrin::print;

namespace {

ReportControl text(const QString &name, const QRectF &rect, const QString &caption = {})
{
    ReportControl c;
    c.name = name;
    c.kind = ControlKind::Label;
    c.rect = rect;
    c.caption = caption;
    return c;
}

ReportControl field(const QString &name, const QString &dataField, const QRectF &rect)
{
    ReportControl c = text(name, rect);
    c.kind = ControlKind::TextBox;
    c.dataField = dataField;
    return c;
}

db::Recordset numberedRows(int count)
{
    std::vector<db::Recordset::Row> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({QStringLiteral("Row %1").arg(i), i * 10});
    return db::Recordset({QStringLiteral("Name"), QStringLiteral("Amount")}, std::move(rows));
}

// A small page with round numbers: the body runs from 500 to 4500 twips, the page footer
// takes the last 500, the report header 1000 and the page header 500, and each band 500. The
// first page holds four detail bands, every later one six.
ReportLayout smallReport(int rows)
{
    ReportLayout report(QStringLiteral("rptSmall"));
    report.paperWidth = 8000;
    report.paperHeight = 5000;
    report.leftMargin = report.topMargin = report.rightMargin = report.bottomMargin = 500;
    report.section(SectionKind::ReportHeader).height = 1000;
    report.section(SectionKind::ReportHeader).controls = {
        text(QStringLiteral("lblTitle"), {0, 0, 4000, 300}, QStringLiteral("Fee collection"))};
    report.section(SectionKind::PageHeader).height = 500;
    report.section(SectionKind::PageHeader).controls = {
        text(QStringLiteral("lblName"), {0, 0, 2000, 300}, QStringLiteral("Student"))};
    report.section(SectionKind::Detail).height = 500;
    report.section(SectionKind::Detail).controls = {
        field(QStringLiteral("txtName"), QStringLiteral("Name"), {0, 0, 2000, 300})};
    report.section(SectionKind::PageFooter).height = 500;
    report.section(SectionKind::PageFooter).controls = {
        text(QStringLiteral("lblPage"), {0, 0, 3000, 300}, QStringLiteral("Page %p of %P"))};
    ReportControl total = field(QStringLiteral("fnTotal"), QStringLiteral("Amount"), {3000, 0, 2000, 300});
    total.kind = ControlKind::FunctionField;
    report.section(SectionKind::ReportFooter).height = 500;
    report.section(SectionKind::ReportFooter).controls = {
        text(QStringLiteral("lblTotal"), {0, 0, 2000, 300}, QStringLiteral("Total")), total};
    report.setData(numberedRows(rows));
    return report;
}

QStringList pageTexts(const ReportPage &page)
{
    RecordingSurface surface;
    drawPage(page, surface);
    return surface.texts();
}

const RecordingSurface::Call *textCall(const RecordingSurface &surface, const QString &text)
{
    for (const auto &call : surface.calls())
        if (call.kind == RecordingSurface::Call::Text && call.text == text)
            return &call;
    return nullptr;
}

} // namespace

class ReportLayoutTest : public test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Bands go on the pages in their places: the report header once, the page header and
    // footer on every page with its number among all, as many detail rows as fit in grid order
    // (none lost, none twice), and the report footer after the last row, on a page of its own
    // when it does not fit below it.
    void bandsArePaginated_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("rowsPerPage");
        QTest::newRow("no rows") << 0 << QList<int>{0};
        QTest::newRow("footer fits exactly") << 3 << QList<int>{3};
        QTest::newRow("first page full") << 4 << QList<int>{4, 0};
        QTest::newRow("second page partly") << 9 << QList<int>{4, 5};
        QTest::newRow("second page full") << 10 << QList<int>{4, 6, 0};
    }
    void bandsArePaginated()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, rowsPerPage);
        const QList<ReportPage> pages = layoutPages(smallReport(rows));
        QCOMPARE(pages.size(), rowsPerPage.size());

        int next = 1;
        for (int p = 0; p < pages.size(); ++p) {
            const QStringList texts = pageTexts(pages[p]);
            const QString where = QStringLiteral("page %1: %2").arg(p + 1).arg(texts.join(QLatin1Char('|')));
            QVERIFY2(texts.count(QStringLiteral("Fee collection")) == (p == 0 ? 1 : 0), qPrintable(where));
            QVERIFY2(texts.count(QStringLiteral("Student")) == 1, qPrintable(where));
            QVERIFY2(texts.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size())), qPrintable(where));
            QStringList expectedRows;
            for (int i = 0; i < rowsPerPage[p]; ++i)
                expectedRows << QStringLiteral("Row %1").arg(next++);
            QStringList printedRows;
            for (const QString &t : texts)
                if (t.startsWith(QLatin1String("Row ")))
                    printedRows << t;
            QCOMPARE(printedRows, expectedRows);
            const bool last = p == pages.size() - 1;
            QVERIFY2(texts.contains(QStringLiteral("Total")) == last, qPrintable(where));
        }
        QCOMPARE(next, rows + 1);

        // Nothing is drawn over the page footer.
        for (const ReportPage &page : pages)
            for (const PlacedItem &item : page)
                if (item.controlName != QLatin1String("lblPage"))
                    QVERIFY2(item.rect.top() < 4000, qPrintable(item.controlName));
    }

    // Function fields compute over every row of their field; nulls and texts that are not
    // numbers take no part, and Count counts every value that is not null.
    void functionFieldsComputeOverEveryRow_data()
    {
        QTest::addColumn<ReportFunction>("function");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sum") << ReportFunction::Sum << QStringLiteral("17.5");
        QTest::newRow("count") << ReportFunction::Count << QStringLiteral("4");
        QTest::newRow("minimum") << ReportFunction::Minimum << QStringLiteral("-2.5");
        QTest::newRow("maximum") << ReportFunction::Maximum << QStringLiteral("12");
        QTest::newRow("average") << ReportFunction::Average << QStringLiteral("5.83333");
    }
    void functionFieldsComputeOverEveryRow()
    {
        QFETCH(ReportFunction, function);
        QFETCH(QString, expected);
        ReportLayout report(QStringLiteral("rptFunctions"));
        ReportControl total = field(QStringLiteral("fnAmount"), QStringLiteral("Amount"), {0, 0, 2000, 300});
        total.kind = ControlKind::FunctionField;
        total.function = function;
        report.section(SectionKind::ReportFooter).controls = {total};
        report.section(SectionKind::ReportFooter).height = 300;
        report.setData(db::Recordset({QStringLiteral("Amount")},
                                     {{12}, {QVariant()}, {QStringLiteral(" 8 ")}, {QStringLiteral("n/a")}, {-2.5}}));
        report.setValueFormatter([](const QVariant &value, const DataFormat &) {
            return value.isNull() ? QString() : QString::number(value.toDouble(), 'g', 6);
        });

        QCOMPARE(report.valueText(total, -1), expected);
        QVERIFY(reportText(report).contains(expected));
    }

    // Text boxes show their row's value through the layout's formatter with their own format;
    // without one, dates read dd-MMM-yyyy and anything else as it is; a missing field or row
    // shows nothing.
    void textBoxesShowTheirRowsValue()
    {
        ReportLayout report(QStringLiteral("rptValues"));
        report.setData(db::Recordset({QStringLiteral("Paid"), QStringLiteral("On")},
                                     {{1250.5, QDate(2024, 3, 7)}, {QVariant(), QDateTime(QDate(2024, 12, 1), {})}}));
        ReportControl paid = field(QStringLiteral("txtPaid"), QStringLiteral("Paid"), {});
        ReportControl on = field(QStringLiteral("txtOn"), QStringLiteral("on"), {});
        ReportControl missing = field(QStringLiteral("txtMissing"), QStringLiteral("Nowhere"), {});
        QCOMPARE(report.valueText(paid, 0), QStringLiteral("1250.5"));
        QCOMPARE(report.valueText(on, 0), QStringLiteral("07-Mar-2024"));
        QCOMPARE(report.valueText(on, 1), QStringLiteral("01-Dec-2024"));
        QCOMPARE(report.valueText(paid, 1), QString());
        QCOMPARE(report.valueText(missing, 0), QString());
        QCOMPARE(report.valueText(paid, 2), QString());

        paid.format = {DataFormat::Type::Custom, QStringLiteral("#0.00")};
        report.setValueFormatter([](const QVariant &value, const DataFormat &format) {
            return format.format + QLatin1Char(':') + value.toString();
        });
        QCOMPARE(report.valueText(paid, 0), QStringLiteral("#0.00:1250.5"));
    }

    // A text sits in its rectangle by its alignment; one too wide is cut to the rectangle's
    // width; each line of a text of several lines is placed on a line of its own.
    void textsAreAlignedAndKeptInTheirRectangles_data()
    {
        QTest::addColumn<TextAlignment>("alignment");
        QTest::newRow("left") << TextAlignment::Left;
        QTest::newRow("right") << TextAlignment::Right;
        QTest::newRow("centre") << TextAlignment::Center;
    }
    void textsAreAlignedAndKeptInTheirRectangles()
    {
        QFETCH(TextAlignment, alignment);
        const QRectF box(1000, 2000, 3000, 600);
        RecordingSurface surface;
        PlacedItem item;
        item.rect = box;
        item.alignment = alignment;
        item.text = QStringLiteral("Amount\r\nPaid");
        drawPage({item}, surface);
        const auto *first = textCall(surface, QStringLiteral("Amount"));
        const auto *second = textCall(surface, QStringLiteral("Paid"));
        QVERIFY(first && second);
        QVERIFY(second->rect.top() > first->rect.top());
        for (const auto *call : {first, second}) {
            switch (alignment) {
            case TextAlignment::Left: QCOMPARE(call->rect.left(), box.left()); break;
            case TextAlignment::Right: QVERIFY(qAbs(call->rect.right() - box.right()) < 1); break;
            case TextAlignment::Center: QVERIFY(qAbs(call->rect.center().x() - box.center().x()) < 1); break;
            }
        }

        surface.clearCalls();
        item.text = QString(200, QLatin1Char('W'));
        drawPage({item}, surface);
        const QStringList texts = surface.texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY(texts.first().size() < 200 && texts.first().size() > 0);
        QVERIFY(surface.calls().first().rect.width() <= box.width());
        QVERIFY(surface.calls().first().rect.left() >= box.left() - 1);
    }

    // Hidden controls and hidden bands print nothing and take no room; an image without a
    // picture draws nothing; a clipped picture never leaves its rectangle, a stretched one
    // fills it.
    void hiddenAndPictures()
    {
        ReportLayout report = smallReport(2);
        report.section(SectionKind::PageHeader).visible = false;
        report.control(QStringLiteral("lblTitle"))->visible = false;
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ReportControl clipped = text(QStringLiteral("imgClipped"), {0, 300, 1500, 600});
        clipped.kind = ControlKind::Image;
        clipped.picture = picture;
        ReportControl stretched = clipped;
        stretched.name = QStringLiteral("imgStretched");
        stretched.rect = {2000, 300, 1500, 600};
        stretched.sizeMode = PictureSizeMode::Stretch;
        ReportControl empty = clipped;
        empty.name = QStringLiteral("imgEmpty");
        empty.picture = QImage();
        report.section(SectionKind::ReportHeader).controls << clipped << stretched << empty;

        const QList<ReportPage> pages = layoutPages(report);
        QCOMPARE(pages.size(), 1);
        RecordingSurface surface;
        drawPage(pages.first(), surface);
        QVERIFY(!surface.texts().contains(QStringLiteral("Fee collection")));
        QVERIFY(!surface.texts().contains(QStringLiteral("Student")));
        // Without the page header the first row comes straight below the report header.
        const auto *row = textCall(surface, QStringLiteral("Row 1"));
        QVERIFY(row);
        QCOMPARE(row->rect.top(), 1500.0);

        const auto pictures = surface.calls(RecordingSurface::Call::Picture);
        QCOMPARE(pictures.size(), 2);
        const QRectF clippedBox = QRectF(0, 300, 1500, 600).translated(500, 500);
        const QRectF stretchedBox = QRectF(2000, 300, 1500, 600).translated(500, 500);
        QVERIFY(clippedBox.contains(pictures[0].rect));
        QCOMPARE(pictures[0].rect.size(), QSizeF(1500, 600));
        QCOMPARE(pictures[0].pictureSize, QSize(100, 40));
        QCOMPARE(pictures[1].rect, stretchedBox);
        QCOMPARE(pictures[1].pictureSize, QSize(400, 300));
    }

    // A format is added once: a second one of the same key (in any letter case) is refused
    // and the first stays.
    void exportFormatsAreKeyedWithoutCase()
    {
        ReportLayout report(QStringLiteral("rptFormats"));
        report.addExportFormat({QStringLiteral("Excel"), 2, QStringLiteral("Excel *.xls"), QStringLiteral("*.xls")});
        QVERIFY_THROWS_EXCEPTION(ExportFormatExists,
                                 report.addExportFormat({QStringLiteral("EXCEL"), 2, {}, QStringLiteral("*.csv")}));
        QCOMPARE(report.exportFormats().size(), 1);
        QCOMPARE(report.exportFormats().first().filter, QStringLiteral("*.xls"));
    }

    // The export writes the report's plain text (each line's texts from left to right, parted
    // by tabs) into a file of the format's extension, in place of any other extension; a key
    // the layout lacks or a folder that cannot be written is an error and writes nothing.
    void exportWritesPlainTextUnderTheFormatsExtension_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << QStringLiteral("fees") << QStringLiteral("fees.xls");
        QTest::newRow("another extension") << QStringLiteral("fees.txt") << QStringLiteral("fees.xls");
        QTest::newRow("its own, other case") << QStringLiteral("fees.XLS") << QStringLiteral("fees.XLS");
    }
    void exportWritesPlainTextUnderTheFormatsExtension()
    {
        QFETCH(QString, given);
        QFETCH(QString, written);
        QTemporaryDir folder;
        ReportLayout report = smallReport(2);
        report.section(SectionKind::Detail).controls
            << field(QStringLiteral("txtAmount"), QStringLiteral("Amount"), {3000, 0, 1500, 300});
        report.addExportFormat({QStringLiteral("Excel"), 2, QStringLiteral("Excel *.xls"), QStringLiteral("*.xls")});

        const QString path = exportReport(report, QStringLiteral("excel"), folder.filePath(given));
        QCOMPARE(path, folder.filePath(written));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(file.readAll());
        QVERIFY2(content.contains(QStringLiteral("Row 1\t10\r\nRow 2\t20")), qPrintable(content));
        QVERIFY2(content.contains(QStringLiteral("Total\t30")), qPrintable(content));
        QVERIFY(content.contains(QStringLiteral("Fee collection")));
        QVERIFY(!content.contains(QLatin1Char('<')));

        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 exportReport(report, QStringLiteral("Word"), folder.filePath(QStringLiteral("x"))));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("x"))));
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            exportReport(report, QStringLiteral("Excel"), folder.filePath(QStringLiteral("none/fees"))));
    }

    // The export asks for the file; the name's extension picks the format (the first one when
    // it has none of theirs); cancelling writes nothing; a file that cannot be written is told
    // and nothing is taken as written.
    void theExportAsksForItsFile_data()
    {
        QTest::addColumn<QString>("answer"); // "<cancel>" cancels
        QTest::addColumn<QString>("written");
        QTest::newRow("word, other case") << QStringLiteral("fees.doc") << QStringLiteral("fees.doc");
        QTest::newRow("rich text") << QStringLiteral("fees.rtf") << QStringLiteral("fees.rtf");
        QTest::newRow("no extension") << QStringLiteral("fees") << QStringLiteral("fees.xls");
        QTest::newRow("another extension") << QStringLiteral("fees.pdf") << QStringLiteral("fees.xls");
        QTest::newRow("cancelled") << QStringLiteral("<cancel>") << QString();
        QTest::newRow("unwritable folder") << QStringLiteral("none/fees.doc") << QString();
    }
    void theExportAsksForItsFile()
    {
        QFETCH(QString, answer);
        QFETCH(QString, written);
        test::ScriptedMessages messages;
        test::ScriptedDialogs dialogs;
        QTemporaryDir folder;
        ReportLayout report = smallReport(2);
        report.addExportFormat({QStringLiteral("Excel"), 2, QStringLiteral("Excel *.xls"), QStringLiteral("*.xls")});
        report.addExportFormat({QStringLiteral("Word"), 2, QStringLiteral("Word *.Doc"), QStringLiteral("*.Doc")});
        report.addExportFormat(
            {QStringLiteral("Rich Text Format"), 2, QStringLiteral("RTF *.RTF"), QStringLiteral("*.RTF")});
        dialogs.answer(answer == QLatin1String("<cancel>") ? QVariant() : QVariant(folder.filePath(answer)));

        const QString path = exportReportAsChosen(report);
        QVERIFY(dialogs.allAnswersUsed());
        QCOMPARE(path, written.isEmpty() ? QString() : folder.filePath(written));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), written.isEmpty() ? QStringList() : QStringList{written});
        const bool unwritable = answer.startsWith(QLatin1String("none/"));
        QCOMPARE(messages.texts().size(), unwritable ? 1 : 0);
        if (unwritable)
            QVERIFY(messages.texts().first().contains(QStringLiteral("fees.doc")));
    }

    // Printing runs one job in the layout's orientation, a page of the job for every page of
    // the layout, and ends it; a job that fails half way is aborted and the failure told.
    void printingRunsOneJobInTheLayoutsOrientation()
    {
        test::RecordingPrintService printers;
        ReportLayout report = smallReport(10);
        report.title = QStringLiteral("Fee collection");
        // The same page turned: the paper as seen upright is narrow and tall.
        std::swap(report.paperWidth, report.paperHeight);
        report.orientation = QPageLayout::Landscape;
        QPrinter printer;
        printReport(report, printer);
        QCOMPARE(printers.jobs().size(), 1);
        const auto &job = *printers.jobs().first();
        QVERIFY(job.ended);
        QCOMPARE(job.orientation, QPageLayout::Landscape);
        QCOMPARE(job.documentName, QStringLiteral("Fee collection"));
        QCOMPARE(job.pageCount(), 3);
        QVERIFY(job.texts(3).contains(QStringLiteral("Total")));
        QVERIFY(job.texts(2).contains(QStringLiteral("Row 10")));

        printers.failAtPage(2);
        QVERIFY_THROWS_EXCEPTION(PrintError, printReport(report, printer));
        QCOMPARE(printers.jobs().size(), 2);
        QVERIFY(printers.jobs().last()->aborted);
        QCOMPARE(printers.openJobs(), 0);
    }

    // The preview goes through the handler put in place of the preview window, with the
    // layout as it stands.
    void previewGoesThroughTheInstalledPreviewer()
    {
        QString shown;
        setReportPreviewer([&](const ReportLayout &layout, QWidget *) { shown = layout.name(); });
        previewReport(smallReport(1));
        setReportPreviewer(nullptr);
        QCOMPARE(shown, QStringLiteral("rptSmall"));
    }
};

TAVRIN_REGISTER_TEST(ReportLayoutTest)

#include "tst_reportlayout.moc"
