#include "RecordingPrinter.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "printing/PrintData.h"
#include "printing/PrintDocument.h"
#include "printing/PrintSchemeStore.h"
#include "printing/WindowsTemplate.h"
#include "printing/frmWindowsPrint.h"

#include "shell/frmMDIMain.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace tavrin;
using namespace tavrin::printing;

namespace {

constexpr qint64 FeeReceiptType = 24;
const QString Student = QStringLiteral("Anitha Varghese");
const QString RestoreQuestion = QStringLiteral("This will clear all current schemes and default scheme will be loaded");

void fillReceipt(int rows)
{
    PrintData &data = printData();
    data.ItemCount = rows;
    for (int row = 1; row <= rows; ++row) {
        data.SlNo.set(row, QString::number(row));
        data.FeesHead.set(row, QStringLiteral("Term fee %1").arg(row));
        data.Amount.set(row, QStringLiteral("100.00"));
    }
    data.StudentName = Student;
    data.TotalAmount = QStringLiteral("4000.00");
    data.InvoiceHeader = QStringLiteral("FEE RECEIPT");
}

WindowsPrintRequest receiptRequest(const QString &scheme, QComboBox *schemeList = nullptr)
{
    WindowsPrintRequest request;
    request.formType = QStringLiteral("FeesReceipt");
    request.schemeName = scheme;
    request.vchTypeId = FeeReceiptType;
    request.parentVchTypeId = int(FeeReceiptType);
    request.schemeList = schemeList;
    return request;
}

// A receipt scheme stored as the store keeps it: the student on every page, one item column,
// 36 lines a page.
void storeReceiptScheme(db::Connection &company, const QString &scheme)
{
    WindowsTemplate tpl(QStringLiteral("FeesReceipt"));
    const auto place = [&](const QString &key, const QString &caption, double top, double left, double width) {
        ElementRecord record;
        record.key = key;
        record.font = QStringLiteral("Arial");
        record.size = 10;
        record.top = top;
        record.left = left;
        record.width = width;
        record.height = 0.25;
        record.visible = true;
        record.caption = caption;
        const int node = tpl.tree().indexOf(key);
        tpl.setRecord(node, record.toText());
        tpl.setChecked(node, true);
    };
    place(QStringLiteral("StudentName"), QStringLiteral("Student : "), 1, 0.5, 4);
    place(QStringLiteral("FeesHead"), QStringLiteral("Fees Head"), 0, 0.9, 3);
    tpl.settings.lineThickness = QStringLiteral("1");
    tpl.settings.paperWidth = QStringLiteral("8.5");
    tpl.settings.paperHeight = QStringLiteral("12");
    tpl.settings.noOfLines = QStringLiteral("36");
    tpl.settings.itemHeight = QStringLiteral("0.2");
    tpl.settings.itemTop = QStringLiteral("2");
    SavePrintTemplate(company, FeeReceiptType, scheme, tpl.text(), tpl.columns());
}

QList<QImage> pageImages(frmWindowsPrint &window)
{
    QList<QImage> pages;
    for (int page = 1; page <= window.pageCount(); ++page)
        pages.append(window.PicDocument[page]->surface().image());
    return pages;
}

int openPrintWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int count = 0;
    for (QWidget *widget : QApplication::allWidgets())
        if (qobject_cast<frmWindowsPrint *>(widget))
            ++count;
    return count;
}

int tabIndex(const QTabBar &tabs, const QString &text)
{
    for (int index = 0; index < tabs.count(); ++index)
        if (tabs.tabText(index).trimmed() == text)
            return index;
    return -1;
}

} // namespace

class PrintDocumentTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;

    static void clickNode(frmWindowsPrint &window, const QString &key)
    {
        QTreeWidgetItem *item = window.nodeItem(window.tpl.tree().indexOf(key));
        QVERIFY(item);
        window.trvPrint->scrollToItem(item);
        QTest::mouseClick(window.trvPrint->viewport(), Qt::LeftButton, {}, window.trvPrint->visualItemRect(item).center());
    }

    static void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    // Ticks the element with the space bar and types its place and caption, as the office does.
    static void placeElement(frmWindowsPrint &window, const QString &key, const QString &caption, const QString &top,
                             const QString &left, const QString &width)
    {
        clickNode(window, key);
        window.trvPrint->setFocus();
        QTest::keyClick(window.trvPrint, Qt::Key_Space);
        QVERIFY2(window.tpl.isChecked(key), qPrintable(key));
        type(window.txtCaption, caption);
        type(window.txtTop, top);
        type(window.txtLeft, left);
        type(window.txtWidth, width);
        type(window.txtSize, QStringLiteral("10"));
    }

protected:
    void setUp() override
    {
        resetPrintData();
        fixture = std::make_unique<test::ShellFixture>();
    }
    void tearDown() override
    {
        delete WindowsPrintWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fixture.reset();
        resetPrintData();
    }

private Q_SLOTS:
    // A scheme designed in the window (the design command on a scheme not yet stored, the
    // default taken, elements ticked and placed through the window's boxes, saved), closed,
    // then opened by the print command draws the very pages the designer previewed.
    void aDesignedTemplateDrawsTheSamePagesWhenPrinted()
    {
        fillReceipt(40);
        QComboBox schemes;
        fixture->messages.answer(ui::MsgResult::Yes);
        QPointer<frmWindowsPrint> designer = DesignWindowsTemplate(receiptRequest(QStringLiteral("Office"), &schemes));
        QVERIFY(designer);
        QCOMPARE(fixture->messages.texts(), QStringList{RestoreQuestion});
        QCOMPARE(WindowsPrintWindow(), designer.data());
        QVERIFY(designer->isVisible());
        QVERIFY(!designer->MblnPreview);
        QVERIFY(LoadPrintScheme(fixture->company(), FeeReceiptType, QStringLiteral("Office")));
        // A scheme with nothing designed yet opens on its preview: the office turns to the design.
        const int design = tabIndex(*designer->tabMain, QStringLiteral("Design"));
        QVERIFY(design >= 0);
        QTest::mouseClick(designer->tabMain, Qt::LeftButton, {}, designer->tabMain->tabRect(design).center());
        QVERIFY(designer->trvPrint->isVisible());

        placeElement(*designer, QStringLiteral("StudentName"), QStringLiteral("Student : "), QStringLiteral("1"),
                     QStringLiteral("0.5"), QStringLiteral("4"));
        placeElement(*designer, QStringLiteral("FeesHead"), QStringLiteral("Fees Head"), QStringLiteral("0"),
                     QStringLiteral("0.9"), QStringLiteral("3"));
        placeElement(*designer, QStringLiteral("TotalAmount"), QStringLiteral("Total : "), QStringLiteral("10"),
                     QStringLiteral("4"), QStringLiteral("2.5"));
        type(designer->txtNoOfLines, QStringLiteral("36"));
        QTest::mouseClick(designer->cmdApply, Qt::LeftButton);
        QTest::mouseClick(designer->cmdSave, Qt::LeftButton);
        QVERIFY(!designer->cmdSave->isEnabled());

        const int preview = tabIndex(*designer->tabMain, QStringLiteral("Preview"));
        QVERIFY(preview >= 0);
        QTest::mouseClick(designer->tabMain, Qt::LeftButton, {}, designer->tabMain->tabRect(preview).center());
        QVERIFY(designer->MblnPreview);
        QCOMPARE(designer->pageCount(), 2);
        const QList<QImage> designed = pageImages(*designer);
        QTest::mouseClick(designer->cmdClose, Qt::LeftButton);
        QCOMPARE(openPrintWindows(), 0);
        QVERIFY(!designer);

        frmWindowsPrint *printed = PrintOnWindowsTemplate(receiptRequest(QStringLiteral("Office")), AfterDrawing::LeaveOpen);

        QVERIFY(printed);
        QVERIFY(printed->isVisible());
        QVERIFY(printed->MblnPreview);
        QCOMPARE(printed->tabMain->currentIndex(), preview);
        QCOMPARE(printed->pageCount(), 2);
        const QList<QImage> pages = pageImages(*printed);
        QCOMPARE(pages.size(), designed.size());
        for (int page = 0; page < pages.size(); ++page)
            QVERIFY2(pages[page] == designed[page], qPrintable(QStringLiteral("page %1").arg(page + 1)));
        // Nothing more was asked or told after the first question.
        QCOMPARE(fixture->messages.texts(), QStringList{RestoreQuestion});
    }

    // What the print command does once the document is drawn: print it on one job and stay
    // open, stay open without printing, or go.
    void afterDrawingThePrintCommandPrintsLeavesOpenOrCloses_data()
    {
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("jobs");
        QTest::addColumn<bool>("open");
        QTest::newRow("print") << int(AfterDrawing::Print) << 1 << true;
        QTest::newRow("leave open") << int(AfterDrawing::LeaveOpen) << 0 << true;
        QTest::newRow("close") << int(AfterDrawing::Close) << 0 << false;
    }
    void afterDrawingThePrintCommandPrintsLeavesOpenOrCloses()
    {
        QFETCH(int, after);
        QFETCH(int, jobs);
        QFETCH(bool, open);
        storeReceiptScheme(fixture->company(), QStringLiteral("Receipt"));
        fillReceipt(40);
        test::RecordingPrintService printers;

        frmWindowsPrint *window = PrintOnWindowsTemplate(receiptRequest(QStringLiteral("Receipt")), AfterDrawing(after));

        QCOMPARE(window != nullptr, open);
        QCOMPARE(WindowsPrintWindow(), window);
        QCOMPARE(openPrintWindows(), open ? 1 : 0);
        QCOMPARE(printers.jobs().size(), jobs);
        if (window) {
            // The document view on the "Preview" tab, the design pane put away.
            QVERIFY(window->MblnPreview);
            QCOMPARE(window->tabMain->currentIndex(), tabIndex(*window->tabMain, QStringLiteral("Preview")));
            QVERIFY(!window->tabPane->isVisible());
        }
        if (jobs) {
            const auto &job = printers.jobs().first();
            QVERIFY(job->ended);
            QCOMPARE(job->pageCount(), 2);
            QVERIFY(job->texts(1).join(u'\n').contains(Student));
            QVERIFY(job->texts(2).join(u'\n').contains(Student));
        }
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // Each call makes its window afresh: the one before goes, with the scheme and document it
    // held, and the caller's scheme list is the new window's.
    void eachCallUnloadsTheWindowBefore()
    {
        storeReceiptScheme(fixture->company(), QStringLiteral("Receipt"));
        fillReceipt(3);
        QComboBox first;
        QComboBox second;
        QPointer<frmWindowsPrint> before =
            PrintOnWindowsTemplate(receiptRequest(QStringLiteral("Receipt"), &first), AfterDrawing::LeaveOpen);
        QVERIFY(before);

        frmWindowsPrint *after = DesignWindowsTemplate(receiptRequest(QStringLiteral("Receipt"), &second));

        QVERIFY(after);
        QCOMPARE(openPrintWindows(), 1);
        QVERIFY(!before);
        QCOMPARE(WindowsPrintWindow(), after);
        QCOMPARE(after->CtlPassed.data(), &second);
        QCOMPARE(after->CurrentSchemeName, QStringLiteral("Receipt"));
        QVERIFY(!after->MblnPreview);
    }

    // With the main window open the print window is one of its children; closing it takes its
    // frame along.
    void insideTheMainWindowItIsAChildWindow()
    {
        storeReceiptScheme(fixture->company(), QStringLiteral("Receipt"));
        fillReceipt(3);
        shell::frmMDIMain main;
        main.resize(1000, 700);
        main.show();

        QPointer<frmWindowsPrint> window =
            PrintOnWindowsTemplate(receiptRequest(QStringLiteral("Receipt")), AfterDrawing::LeaveOpen);

        QVERIFY(window);
        QVERIFY(main.ChildWindows().contains(window.data()));
        auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        QVERIFY(frame);
        QCOMPARE(frame->mdiArea(), main.MDIArea);

        QTest::mouseClick(window->cmdClose, Qt::LeftButton);
        QCOMPARE(openPrintWindows(), 0);
        QVERIFY(main.MDIArea->subWindowList().isEmpty());
        QVERIFY(!WindowsPrintWindow());
    }
};

TAVRIN_REGISTER_TEST(PrintDocumentTest)
#include "tst_printdocument.moc"
