#include "RecordingPrinter.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "printing/PrintData.h"
#include "printing/PrintDocument.h"
#include "printing/PrintSchemeStore.h"
#include "printing/WindowsTemplate.h"
#include "printing/WindowsPrintOutput.h"
#include "printing/frmWindowsPrint.h"

#include "shell/UserAction.h"
#include "shell/frmMDIMain.h"

#include "platform/db/Connection.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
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

PrintRequest receiptRequest(const QString &scheme, quint64 callerId = 0)
{
    PrintRequest request;
    request.formType = QStringLiteral("FeesReceipt");
    request.schemeName = scheme;
    request.vchTypeId = FeeReceiptType;
    request.parentVchTypeId = int(FeeReceiptType);
    request.callerId = callerId;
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

// Print windows that exist, a window already on its way out included.
int printWindowsNow()
{
    int count = 0;
    for (QWidget *widget : QApplication::allWidgets())
        if (qobject_cast<frmWindowsPrint *>(widget))
            ++count;
    return count;
}

int openPrintWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return printWindowsNow();
}

QString settingsText(db::Connection &company, const QString &scheme)
{
    return company
        .scalar(QStringLiteral("SELECT SettingsStr || '|' || SettingsStr1 || '|' || SettingsStr2 FROM tblPrintScheme "
                               "WHERE VchTypeID = ? AND SchemeName = ?"),
                {FeeReceiptType, scheme})
        .toString();
}

// The printers, noting as each job begins how many print windows there are and how many
// windows the main window's area holds.
class WatchingPrinters : public test::RecordingPrintService
{
public:
    QPointer<shell::frmMDIMain> main;
    QList<int> printWindows;
    QList<int> areaWindows;

    std::unique_ptr<print::PrintJob> beginJob(QPrinter &printer, const QString &documentName) override
    {
        printWindows << printWindowsNow();
        areaWindows << (main ? int(main->MDIArea->subWindowList().size()) : 0);
        return RecordingPrintService::beginJob(printer, documentName);
    }
};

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

    // Ticks the element with the space bar, unless the default layout ticked it already, and
    // types its place and caption, as the office does.
    static void placeElement(frmWindowsPrint &window, const QString &key, const QString &caption, const QString &top,
                             const QString &left, const QString &width)
    {
        clickNode(window, key);
        window.trvPrint->setFocus();
        if (!window.tpl.isChecked(key))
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
        // The print road makes its windows by their registered rule, as the program is wired.
        registerPrintWindows();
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
        fixture->messages.answer(ui::MsgResult::Yes);
        DesignWindowsTemplate(receiptRequest(QStringLiteral("Office")));
        QPointer<frmWindowsPrint> designer = WindowsPrintWindow();
        QVERIFY(designer);
        QCOMPARE(fixture->messages.texts(), QStringList{RestoreQuestion});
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

        PrintOnWindowsTemplate(receiptRequest(QStringLiteral("Office")), {.preview = true});

        frmWindowsPrint *printed = WindowsPrintWindow();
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

    // A kind with no default layout (a document receipt) asks once: its empty default, kept
    // with Yes, is not offered again at the next print.
    void anEmptyDefaultKeptIsNotAskedForAgain()
    {
        constexpr qint64 DocumentReceiptType = 25;
        PrintRequest request = receiptRequest(QStringLiteral("Counter"));
        request.formType = QStringLiteral("DocumentReceipt");
        request.vchTypeId = DocumentReceiptType;
        request.parentVchTypeId = int(DocumentReceiptType);
        fixture->messages.answer(ui::MsgResult::Yes);
        PrintOnWindowsTemplate(request, {.preview = true});
        QCOMPARE(fixture->messages.takeTexts(), QStringList{RestoreQuestion});
        QVERIFY(LoadPrintScheme(fixture->company(), DocumentReceiptType, QStringLiteral("Counter")));

        PrintOnWindowsTemplate(request, {.preview = true});
        QVERIFY(WindowsPrintWindow());
        QCOMPARE(fixture->messages.takeTexts(), QStringList());
    }

    // The outputs asked for are the outputs made: a print alone makes no window, and the
    // printer draws each page once; a preview shows the document view on the "Preview" tab,
    // the design pane put away. A print with the preview is made with the preview open.
    void theOutputsAskedForAreMade_data()
    {
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("preview");
        QTest::newRow("print") << true << false;
        QTest::newRow("preview") << false << true;
        QTest::newRow("print and preview") << true << true;
        QTest::newRow("neither") << false << false;
    }
    void theOutputsAskedForAreMade()
    {
        QFETCH(bool, print);
        QFETCH(bool, preview);
        storeReceiptScheme(fixture->company(), QStringLiteral("Receipt"));
        fillReceipt(40);
        WatchingPrinters printers;

        PrintOnWindowsTemplate(receiptRequest(QStringLiteral("Receipt")), {.print = print, .preview = preview});

        frmWindowsPrint *window = WindowsPrintWindow();
        QCOMPARE(window != nullptr, preview);
        QCOMPARE(openPrintWindows(), preview ? 1 : 0);
        QCOMPARE(printers.jobs().size(), print ? 1 : 0);
        if (window) {
            QVERIFY(window->isVisible());
            QVERIFY(window->MblnPreview);
            QCOMPARE(window->tabMain->currentIndex(), tabIndex(*window->tabMain, QStringLiteral("Preview")));
            QVERIFY(!window->tabPane->isVisible());
            QCOMPARE(window->pageCount(), 2);
        }
        if (print) {
            QCOMPARE(printers.printWindows, QList<int>{preview ? 1 : 0});
            const auto &job = printers.jobs().first();
            QVERIFY(job->ended);
            QCOMPARE(job->documentName, QStringLiteral("WindowsPrint-Receipt(FEE RECEIPT)"));
            QCOMPARE(job->pageCount(), 2);
            for (int page = 1; page <= 2; ++page)
                QCOMPARE(job->texts(page).filter(Student).size(), 1);
            QVERIFY(job->texts(1).contains(QStringLiteral("Term fee 36")));
            QVERIFY(job->texts(2).contains(QStringLiteral("Term fee 40")));
        }
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // A print alone inside the main window opens nothing in its area, during the print or
    // after it.
    void aPrintAloneOpensNothingInTheMainWindow()
    {
        storeReceiptScheme(fixture->company(), QStringLiteral("Receipt"));
        fillReceipt(3);
        shell::frmMDIMain main;
        main.resize(1000, 700);
        main.show();
        WatchingPrinters printers;
        printers.main = &main;

        PrintOnWindowsTemplate(receiptRequest(QStringLiteral("Receipt")), {.print = true});

        QCOMPARE(printers.jobs().size(), 1);
        QCOMPARE(printers.areaWindows, QList<int>{0});
        QCOMPARE(printers.printWindows, QList<int>{0});
        QVERIFY(main.MDIArea->subWindowList().isEmpty());
        QCOMPARE(openPrintWindows(), 0);
    }

    // A printer failing on page 2 of a print made without a window: the job is taken back and
    // the failure goes to the caller's action, which tells it.
    void aFailureInAPrintAloneAbortsTheJobAndIsTold()
    {
        storeReceiptScheme(fixture->company(), QStringLiteral("Receipt"));
        fillReceipt(40);
        test::RecordingPrintService printers;
        printers.failAtPage(2);

        const bool ran = shell::RunUserAction(
            [] { PrintOnWindowsTemplate(receiptRequest(QStringLiteral("Receipt")), {.print = true}); });

        QVERIFY(!ran);
        QCOMPARE(fixture->messages.texts(), QStringList{QStringLiteral("Paper jam")});
        QCOMPARE(printers.jobs().size(), 1);
        QVERIFY(printers.jobs().first()->aborted);
        QVERIFY(!printers.jobs().first()->abandoned);
        QCOMPARE(printers.openJobs(), 0);
        QCOMPARE(openPrintWindows(), 0);
    }

    // A scheme whose row cannot be read is not taken for an empty one: the clerk is told, no
    // default is offered (even to a clerk who would say Yes), nothing is stored over the row,
    // and nothing is drawn.
    void aSchemeThatCannotBeReadIsToldAndNeverStoredOver_data()
    {
        QTest::addColumn<bool>("design");
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("preview");
        QTest::newRow("print") << false << true << false;
        QTest::newRow("preview") << false << false << true;
        QTest::newRow("design") << true << false << false;
    }
    void aSchemeThatCannotBeReadIsToldAndNeverStoredOver()
    {
        QFETCH(bool, design);
        QFETCH(bool, print);
        QFETCH(bool, preview);
        storeReceiptScheme(fixture->company(), QStringLiteral("Receipt"));
        fillReceipt(3);
        const QString stored = settingsText(fixture->company(), QStringLiteral("Receipt"));
        QVERIFY(!stored.isEmpty());
        fixture->company().execute(QStringLiteral("ALTER TABLE tblPrintScheme RENAME COLUMN BlnDoS TO BlnDoSGone"));
        const auto back = qScopeGuard([this] {
            fixture->company().execute(QStringLiteral("ALTER TABLE tblPrintScheme RENAME COLUMN BlnDoSGone TO BlnDoS"));
        });
        fixture->messages.answer(ui::MsgResult::Yes);
        test::RecordingPrintService printers;

        shell::RunUserAction([&] {
            if (design)
                DesignWindowsTemplate(receiptRequest(QStringLiteral("Receipt")));
            else
                PrintOnWindowsTemplate(receiptRequest(QStringLiteral("Receipt")), {.print = print, .preview = preview});
        });

        QCOMPARE(settingsText(fixture->company(), QStringLiteral("Receipt")), stored);
        QCOMPARE(fixture->company().scalar(QStringLiteral("SELECT COUNT(*) FROM tblPrintScheme")).toLongLong(), 1);
        const QStringList said = fixture->messages.texts();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(QStringLiteral("BlnDoS"), Qt::CaseInsensitive), qPrintable(said.first()));
        QCOMPARE(openPrintWindows(), 0);
        QVERIFY(printers.jobs().isEmpty());
    }

    // Each call makes its window afresh: the one before goes, with the scheme and document it
    // held, and the new one announces its scheme changes to the caller of the new call.
    void eachCallUnloadsTheWindowBefore()
    {
        storeReceiptScheme(fixture->company(), QStringLiteral("Receipt"));
        fillReceipt(3);
        PrintOnWindowsTemplate(receiptRequest(QStringLiteral("Receipt"), 1), {.preview = true});
        QPointer<frmWindowsPrint> before = WindowsPrintWindow();
        QVERIFY(before);

        DesignWindowsTemplate(receiptRequest(QStringLiteral("Receipt"), 2));

        frmWindowsPrint *after = WindowsPrintWindow();
        QVERIFY(after);
        QCOMPARE(openPrintWindows(), 1);
        QVERIFY(!before);
        QCOMPARE(after->callerId, quint64(2));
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

        PrintOnWindowsTemplate(receiptRequest(QStringLiteral("Receipt")), {.preview = true});

        QPointer<frmWindowsPrint> window = WindowsPrintWindow();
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
