/*
 * Checks the screen helpers that work out the usable area in twips, size windows to it and print
 * rich text. Expected sizes are worked out from the running screen and style, at 15 twips to the
 * pixel, so they hold on different displays. The printing tests write PDF files to a temporary
 * folder and look at the file or at the collected messages.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/helpers/ScreenHelpers.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace tavrin;
using namespace tavrin::shell;

class ScreenHelpersTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void availableClientHeight()
    {
        // Screen height and caption are in pixels and the status bar in twips: (738 - 22) * 15 -
        // 300 = 10440.
        QCOMPARE(AvailableClientHeight(738, 22, 300), 10440.0);

        const double withoutStatusBar = AvailableClientHeight();
        QStatusBar stbMain;
        // 20 pixels at 15 twips each give the 300 twips expected to be lost below.
        stbMain.setFixedHeight(20);
        SetMainStatusBar(&stbMain);
        QCOMPARE(AvailableClientHeight(), withoutStatusBar - 300);
        // Taken back before the local status bar goes out of scope, so that later calls neither
        // count it nor reach a destroyed widget.
        SetMainStatusBar(nullptr);

        const int caption = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
        const int screenHeight = QGuiApplication::primaryScreen()->availableGeometry().height();
        // Without arguments two title bar heights are taken off the screen, and the value read
        // before the status bar was set is the one compared.
        QCOMPARE(withoutStatusBar, (screenHeight - 2.0 * caption) * 15);
    }

    void screenWidthTwips()
    {
        QCOMPARE(ScreenWidthTwips(), QGuiApplication::primaryScreen()->availableGeometry().width() * 15.0);
    }

    // A framed window takes the area it is framed in, at its top left, however large the
    // screen; an unframed one takes the screen's width by the available height.
    void fillClientArea()
    {
        const QSize screen(TwipsToPixels(ScreenWidthTwips()), TwipsToPixels(AvailableClientHeight()));
        QWidget loose;
        // The size passed in, 15360 by 9480 twips or 1024 by 632 pixels, does not decide the
        // result; an unframed window gets the screen's size instead.
        FillClientArea(&loose, 15360, 9480);
        QCOMPARE(loose.size(), screen);

        QMdiArea area;
        // Half the screen, so that filling the area cannot be mistaken for filling the screen.
        area.resize(screen.width() / 2, screen.height() / 2);
        area.show();
        QMdiSubWindow *frame = area.addSubWindow(new QWidget);
        frame->show();
        // Moved off the corner first, otherwise the position check below could pass without the
        // helper doing anything.
        frame->move(30, 40);
        // The inner widget is passed, but it is the subwindow around it that must be moved and
        // resized.
        FillClientArea(frame->widget(), 15360, 9480);
        QCOMPARE(frame->pos(), QPoint(0, 0));
        QCOMPARE(frame->size(), area.viewport()->size());
    }

    void printRichTextAcrossPages_data()
    {
        QTest::addColumn<int>("paragraphs");
        QTest::addColumn<bool>("manyPages");
        QTest::newRow("fits on one page") << 3 << false;
        QTest::newRow("several pages") << 300 << true;
    }

    void printRichTextAcrossPages()
    {
        QFETCH(int, paragraphs);
        QFETCH(bool, manyPages);
        test::ScriptedMessages messages;
        QTextDocument certificate;
        QString html;
        for (int i = 1; i <= paragraphs; ++i)
            html += QStringLiteral("<p>Paragraph %1 of the <b>certificate</b> text.</p>").arg(i);
        certificate.setHtml(html);

        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("certificate.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        PrintRichText(certificate, printer, 720, 720, 720, 720);
        QVERIFY(messages.shown().isEmpty());

        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // Latin-1 maps each byte to one character, so the binary parts of the PDF cannot upset the
        // decoding.
        const QString content = QString::fromLatin1(pdf.readAll());
        // Counts page objects; the lookahead leaves out "/Type /Pages", the node that holds them,
        // which would otherwise add to the count.
        const int pages = int(content.count(QRegularExpression(QStringLiteral(R"(/Type\s*/Page(?!s))"))));
        // The long text is just required to pass one page, as the exact number depends on the font
        // and paper size.
        if (manyPages)
            QVERIFY2(pages > 1, qPrintable(QString::number(pages)));
        else
            QCOMPARE(pages, 1);
    }

    void printingFailureIsSaid()
    {
        test::ScriptedMessages messages;
        QTextDocument text(QStringLiteral("Certificate"));
        QTemporaryDir folder;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The folder in this path does not exist, so the painter cannot begin on the file.
        printer.setOutputFileName(folder.filePath(QStringLiteral("no-such-folder/certificate.pdf")));
        // Must be announced before the call. QTest also fails the test if the warning does not
        // come, which proves that the failure happened in QPainter::begin.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        PrintRichText(text, printer, 720, 720, 720, 720);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Unexpected Error in printing")});
        // Compares the whole style value, so an icon added to the box would fail here.
        QCOMPARE(messages.shown().first().style, int(ui::MsgOkOnly));
    }
};

TAVRIN_REGISTER_TEST(ScreenHelpersTest)

#include "tst_screenhelpers.moc"
