#include "RecordingPrinter.h"
#include "TestCase.h"
#include "TestMain.h"

#include "platform/print/PageSurface.h"

#include <QFile>
#include <QFontInfo>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrin::print;

namespace {

// The smallest rectangle, in pixels, holding every pixel the test names.
template <typename Match>
QRect inkBox(const QImage &image, Match match)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (match(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

bool isBlack(const QColor &color)
{
    return color.red() < 64 && color.green() < 64 && color.blue() < 64;
}

bool isRed(const QColor &color)
{
    return color.red() > 200 && color.green() < 80 && color.blue() < 80;
}

// Pages of a PDF written by Qt: each page is an object of type /Page (the tree above them is
// /Pages).
int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"))));
}

void pdfPrinter(QPrinter &printer, const QString &path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
}

} // namespace

// The page layer every printed template goes through: twips to pixels, the fonts templates
// name, and printer jobs that end whole or leave nothing behind.
class PageSurfaceTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Stored colours are Windows numbers, red in the lowest byte: a swap of red and blue
    // would still give black, white and greys, so the table leans on pure and mixed colours.
    void colourNumbers_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QColor>("color");
        QTest::newRow("black") << qint64(0) << QColor(0, 0, 0);
        QTest::newRow("red") << qint64(0x0000FF) << QColor(255, 0, 0);
        QTest::newRow("green") << qint64(0x00FF00) << QColor(0, 255, 0);
        QTest::newRow("blue") << qint64(0xFF0000) << QColor(0, 0, 255);
        QTest::newRow("orange") << qint64(0x0080FF) << QColor(255, 128, 0);
        QTest::newRow("white") << qint64(0xFFFFFF) << QColor(255, 255, 255);
    }
    void colourNumbers()
    {
        QFETCH(qint64, number);
        QFETCH(QColor, color);
        QCOMPARE(windowsColor(number), color);
        QCOMPARE(windowsColorNumber(color), number);
    }

    // The names stay those the templates store; what draws them is an installed face of the
    // same metrics, at a pixel size of the points in twips. The system's own font aliases
    // may give the same faces here, so the substitution is checked as ours too: an office
    // machine without those aliases must not fall back on whatever face it has.
    void templateFontsResolveToInstalledFaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("face");
        QTest::newRow("Times New Roman") << QStringLiteral("Times New Roman") << QStringLiteral("Liberation Serif");
        QTest::newRow("Arial") << QStringLiteral("Arial") << QStringLiteral("Liberation Sans");
        QTest::newRow("Courier New") << QStringLiteral("Courier New") << QStringLiteral("Liberation Mono");
        QTest::newRow("Tahoma") << QStringLiteral("Tahoma") << QStringLiteral("DejaVu Sans");
        QTest::newRow("Trebuchet MS") << QStringLiteral("Trebuchet MS") << QStringLiteral("DejaVu Sans");
    }
    void templateFontsResolveToInstalledFaces()
    {
        QFETCH(QString, name);
        QFETCH(QString, face);
        SurfaceFont font;
        font.name = name;
        font.size = 8.25;
        font.bold = true;
        font.italic = true;
        const QFont measuring = PageSurface::measuringFont(font);
        QCOMPARE(measuring.family(), name);
        QCOMPARE(QFont::substitutes(name).join(QLatin1Char(',')).toLower(), face.toLower());
        const QFontInfo info(measuring);
        QCOMPARE(info.family(), face);
        QCOMPARE(info.pixelSize(), 165);
        QVERIFY(info.bold());
        QVERIFY(info.italic());
    }

    // A text of several lines is as wide as its widest and as high as its lines; a lone CR
    // parts nothing. The page drawing places the next element by these.
    void textMeasuresCountLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("widest");
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << QStringLiteral("Receipt") << QStringLiteral("Receipt") << 1;
        QTest::newRow("CR LF") << QStringLiteral("Fee\r\nReceipt No") << QStringLiteral("Receipt No") << 2;
        QTest::newRow("LF") << QStringLiteral("Receipt No\nFee") << QStringLiteral("Receipt No") << 2;
        QTest::newRow("lone CR at the end") << QStringLiteral("Receipt\r") << QStringLiteral("Receipt") << 1;
        QTest::newRow("CR LF at the end") << QStringLiteral("Receipt\r\n") << QStringLiteral("Receipt") << 2;
    }
    void textMeasuresCountLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, widest);
        QFETCH(int, lines);
        RecordingSurface surface;
        surface.setFont({QStringLiteral("Arial"), 10});
        QVERIFY(surface.textHeight() > 0);
        QCOMPARE(surface.textWidth(text), surface.textWidth(widest));
        QCOMPARE(surface.textHeight(text), surface.textHeight() * lines);
    }

    // Measures follow the font: a bigger or bolder font is measured afresh, not from the
    // last font asked about.
    void textMeasuresFollowTheFont()
    {
        RecordingSurface surface;
        surface.setFont({QStringLiteral("Arial"), 8});
        const double width8 = surface.textWidth(QStringLiteral("Total Amount"));
        const double height8 = surface.textHeight();
        surface.setFontSize(16);
        QVERIFY(qAbs(surface.textWidth(QStringLiteral("Total Amount")) - 2 * width8) < 0.01 * width8);
        QVERIFY(qAbs(surface.textHeight() - 2 * height8) < 0.02 * height8);
        surface.setFontSize(8);
        surface.setFontBold(true);
        QVERIFY(surface.textWidth(QStringLiteral("Total Amount")) > width8);
    }

    // The page picture is 96 dots to the inch: a box an inch wide is 96 pixels wide, drawn
    // black whatever the fore colour, in a pen as many pixels wide as asked.
    void imageBoxesLandOnPixels()
    {
        ImageSurface surface(8.5 * TwipsPerInch, 11 * TwipsPerInch);
        QCOMPARE(surface.image().size(), QSize(816, 1056));
        surface.setForeColor(Qt::red);
        surface.drawRect(QRectF(1440, 1440, 1440, 720));
        const QRect box = inkBox(surface.image(), isBlack);
        QVERIFY2(qAbs(box.left() - 96) <= 1 && qAbs(box.top() - 96) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(box.left()).arg(box.top())));
        QVERIFY2(qAbs(box.width() - 96) <= 1 && qAbs(box.height() - 48) <= 1,
                 qPrintable(QStringLiteral("%1x%2").arg(box.width()).arg(box.height())));
        QCOMPARE(surface.image().pixelColor(144, 120), QColor(Qt::white)); // an outline, not filled

        surface.clear(Qt::white);
        surface.setPenWidth(3);
        surface.drawLine(QPointF(0, 1500), QPointF(1440, 1500));
        const QRect rule = inkBox(surface.image(), isBlack);
        QCOMPARE(rule.height(), 3);
        QVERIFY(qAbs(rule.width() - 96) <= 3);

        surface.clear(Qt::white);
        surface.setPenWidth(0);
        surface.drawRect(QRectF(1440, 1440, 1440, 720));
        QVERIFY(inkBox(surface.image(), isBlack).isNull());
    }

    // A fill colour fills a box, with or without its outline, and a line colour takes the
    // place of black for boxes and rules.
    void imageBoxesFillAndColourLines()
    {
        ImageSurface surface(3 * TwipsPerInch, 3 * TwipsPerInch);
        surface.setFillColor(QColor(Qt::yellow));
        surface.setLineColor(QColor(Qt::blue));
        surface.drawRect(QRectF(1440, 1440, 1440, 720));
        QCOMPARE(surface.image().pixelColor(144, 120), QColor(Qt::yellow));
        QCOMPARE(surface.image().pixelColor(96, 120), QColor(Qt::blue));

        surface.clear(Qt::white);
        surface.setPenWidth(0);
        surface.drawRect(QRectF(1440, 1440, 1440, 720));
        QCOMPARE(surface.image().pixelColor(144, 120), QColor(Qt::yellow));
        QCOMPARE(surface.image().pixelColor(96, 120), QColor(Qt::yellow));

        surface.clear(Qt::white);
        surface.setPenWidth(1);
        surface.setFillColor(std::nullopt);
        surface.drawLine(QPointF(0, 1500), QPointF(1440, 1500));
        QCOMPARE(surface.image().pixelColor(48, 100), QColor(Qt::blue));
    }

    // On a printer the same twips land on the printer's own dots, and a pen of one pixel is a
    // pixel of the screen there too (a 96th of an inch), so the paper looks like the preview.
    void painterScalesToTheDevice_data()
    {
        QTest::addColumn<int>("dotsPerInch");
        QTest::newRow("300 dpi") << 300;
        QTest::newRow("1200 dpi") << 1200;
    }
    void painterScalesToTheDevice()
    {
        QFETCH(int, dotsPerInch);
        QImage page(3 * dotsPerInch, 2 * dotsPerInch, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            PainterSurface surface(painter, dotsPerInch);
            surface.setPenWidth(2);
            surface.drawLine(QPointF(1440, 1440), QPointF(2880, 1440));
        }
        const QRect rule = inkBox(page, isBlack);
        const double pen = 2 * dotsPerInch / 96.0;
        QVERIFY2(qAbs(rule.left() - (dotsPerInch - pen / 2)) <= 1.5 && qAbs(rule.width() - (dotsPerInch + pen)) <= 2,
                 qPrintable(QStringLiteral("%1 wide from %2").arg(rule.width()).arg(rule.left())));
        QVERIFY2(qAbs(rule.height() - pen) <= 1.5, qPrintable(QString::number(rule.height())));
    }

    // Text hangs from the current position (its top, not its baseline, is there), in the fore
    // colour, inside the size the surface measured for it; the back colour fills behind it
    // only when set.
    void imageTextLandsWhereMeasured()
    {
        ImageSurface surface(6 * TwipsPerInch, 4 * TwipsPerInch);
        surface.setFont({QStringLiteral("Arial"), 20});
        surface.setForeColor(Qt::red);
        surface.setCurrentX(2880);
        surface.setCurrentY(1440);
        const QString text = QStringLiteral("MMMM");
        surface.printText(text);
        const QRectF measured(2880 / TwipsPerPixel, 1440 / TwipsPerPixel, surface.textWidth(text) / TwipsPerPixel,
                              surface.textHeight(text) / TwipsPerPixel);
        const QRect ink = inkBox(surface.image(), isRed);
        QVERIFY(!ink.isNull());
        QVERIFY2(
            measured.adjusted(-1, -1, 1, 1).contains(QRectF(ink)),
            qPrintable(QStringLiteral("ink %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
        QVERIFY(ink.width() > 0.8 * measured.width());
        QVERIFY(ink.height() > 0.5 * measured.height());
        QCOMPARE(surface.image().pixelColor(int(measured.left()) + 1, int(measured.top()) + 1), QColor(Qt::white));

        surface.clear(Qt::white);
        surface.setBackColor(QColor(Qt::yellow));
        surface.printText(text);
        QCOMPARE(surface.image().pixelColor(int(measured.left()) + 1, int(measured.top()) + 1), QColor(Qt::yellow));
        QCOMPARE(surface.image().pixelColor(int(measured.right()) + 2, int(measured.top()) + 1), QColor(Qt::white));
    }

    // A logo is stretched to its box, and clearing for the next page leaves nothing of it.
    void imagePicturesStretch()
    {
        ImageSurface surface(3 * TwipsPerInch, 3 * TwipsPerInch);
        QImage logo(2, 2, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        surface.drawPicture(logo, QRectF(720, 720, 1440, 720));
        const auto isBlue = [](const QColor &c) { return c == QColor(Qt::blue); };
        QCOMPARE(inkBox(surface.image(), isBlue), QRect(48, 48, 96, 48));

        surface.clear(Qt::white);
        QVERIFY(inkBox(surface.image(), isBlue).isNull());
    }

    // The recording keeps what the page drawing asked for, in twips, with the state it was
    // asked in.
    void recordingKeepsCallsInTwips()
    {
        RecordingSurface surface;
        const SurfaceFont font{QStringLiteral("Times New Roman"), 12, true, false, true, false};
        surface.setFont(font);
        surface.setForeColor(windowsColor(0xFF0000));
        surface.setCurrentX(1450);
        surface.setCurrentY(2890);
        surface.printText(QStringLiteral("St. Mary's School"));
        surface.setPenWidth(2);
        surface.drawRect(QRectF(1440, 2880, 7200, 720));
        surface.drawLine(QPointF(1440, 3600), QPointF(8640, 3600));
        surface.drawPicture(QImage(40, 30, QImage::Format_RGB32), QRectF(100, 100, 600, 450));

        QCOMPARE(surface.calls().size(), 4);
        const RecordingSurface::Call text = surface.calls(RecordingSurface::Call::Text).value(0);
        QCOMPARE(text.text, QStringLiteral("St. Mary's School"));
        QCOMPARE(text.rect, QRectF(1450, 2890, surface.textWidth(text.text), surface.textHeight(text.text)));
        QCOMPARE(text.font, font);
        QCOMPARE(text.color, QColor(Qt::blue));
        QVERIFY(!text.back);
        const RecordingSurface::Call box = surface.calls(RecordingSurface::Call::Rect).value(0);
        QCOMPARE(box.rect, QRectF(1440, 2880, 7200, 720));
        QCOMPARE(box.penWidth, 2);
        const RecordingSurface::Call rule = surface.calls(RecordingSurface::Call::Line).value(0);
        QCOMPARE(rule.from, QPointF(1440, 3600));
        QCOMPARE(rule.to, QPointF(8640, 3600));
        const RecordingSurface::Call picture = surface.calls(RecordingSurface::Call::Picture).value(0);
        QCOMPARE(picture.rect, QRectF(100, 100, 600, 450));
        QCOMPARE(picture.pictureSize, QSize(40, 30));
        QCOMPARE(surface.texts(), QStringList{QStringLiteral("St. Mary's School")});
    }

    // Each page of a job is a page of the file; the job is one document, over when ended.
    void pdfJobWritesItsPages()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Fee Receipt.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, path);
        DesktopPrintService service;
        std::unique_ptr<PrintJob> job = service.beginJob(printer, QStringLiteral("Fee Receipt"));
        for (int page = 1; page <= 3; ++page) {
            if (page > 1)
                job->newPage();
            PageSurface &surface = job->surface();
            surface.setCurrentX(1440);
            surface.setCurrentY(1440);
            surface.printText(QStringLiteral("Page %1 of 3").arg(page));
            surface.drawRect(QRectF(720, 720, 7200, 2880));
        }
        job->end();
        QCOMPARE(printer.docName(), QStringLiteral("Fee Receipt"));
        QCOMPARE(pdfPageCount(path), 3);
        // Drawing on a job that is over starts no second document over the first.
        QVERIFY_THROWS_EXCEPTION(PrintError, job->surface());
        QCOMPARE(pdfPageCount(path), 3);
    }

    // A job stopped half way, by abort() or by being dropped when an error unwinds, leaves no
    // half-written file.
    void interruptedPdfJobLeavesNoFile_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("aborted") << false;
        QTest::newRow("dropped") << true;
    }
    void interruptedPdfJobLeavesNoFile()
    {
        QFETCH(bool, dropped);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("receipt.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, path);
        {
            std::unique_ptr<PrintJob> job = DesktopPrintService().beginJob(printer, QStringLiteral("Receipt"));
            job->surface().printText(QStringLiteral("Page 1"));
            job->newPage();
            job->surface().printText(QStringLiteral("Page 2"));
            if (!dropped)
                job->abort();
        }
        QVERIFY(!QFile::exists(path));
    }

    // A printer that will not start is an error with a text the user can read, not a
    // silent empty print.
    void unstartablePrinterThrows()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("no such folder/receipt.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, path);
        std::unique_ptr<PrintJob> job = DesktopPrintService().beginJob(printer, QStringLiteral("Receipt"));
        try {
            job->surface();
            QFAIL("the job began on a file it cannot write");
        } catch (const PrintError &error) {
            QCOMPARE(QString::fromStdString(error.what()),
                     QStringLiteral("The printer %1 could not be started").arg(path));
        }
        job->abort();
        QVERIFY(!QFile::exists(path));
    }

    // The stand-in other tests print through: installed for its lifetime, one recording a
    // page, and the injected failure at the page asked for.
    void recordingServiceStandsInForPrinters()
    {
        PrintService *desktop = &printService();
        {
            tavrin::test::RecordingPrintService printers;
            QCOMPARE(&printService(), &printers);
            QCOMPARE(printService().printerNames(), QStringList{QStringLiteral("Office Laser")});
            QCOMPARE(printService().defaultPrinterName(), QStringLiteral("Office Laser"));
            printers.failAtPage(2);

            QPrinter printer;
            printer.setOutputFileName(QStringLiteral("voucher.pdf"));
            printer.setPageOrientation(QPageLayout::Landscape);
            std::unique_ptr<PrintJob> job = printService().beginJob(printer, QStringLiteral("Voucher"));
            job->surface().setFont({QStringLiteral("Courier New"), 9});
            job->surface().printText(QStringLiteral("one"));
            job->newPage();
            QVERIFY_THROWS_EXCEPTION(PrintError, job->surface());
            QCOMPARE(printers.openJobs(), 1);
            job->abort();
            QCOMPARE(printers.openJobs(), 0);
            QVERIFY_THROWS_EXCEPTION(PrintError, job->surface());

            const tavrin::test::RecordedJob &record = *printers.jobs().value(0);
            QCOMPARE(record.documentName, QStringLiteral("Voucher"));
            QCOMPARE(record.outputFileName, QStringLiteral("voucher.pdf"));
            QCOMPARE(record.orientation, QPageLayout::Landscape);
            QCOMPARE(record.pageCount(), 2);
            QCOMPARE(record.texts(1), QStringList{QStringLiteral("one")});
            QCOMPARE(record.pages.at(1)->font().name, QStringLiteral("Courier New"));
            QVERIFY(record.aborted && !record.ended && !record.abandoned);

            printers.failAtPage(0);
            printService().beginJob(printer, QStringLiteral("Dropped"))->surface().printText(QStringLiteral("x"));
            QVERIFY(printers.jobs().value(1)->abandoned);
            QCOMPARE(printers.openJobs(), 0);
        }
        QCOMPARE(&printService(), desktop);
    }
};

TAVRIN_REGISTER_TEST(PageSurfaceTest)

#include "tst_pagesurface.moc"
