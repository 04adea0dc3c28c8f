#include "PlacedElement.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "printing/PrintData.h"
#include "printing/PrintDocument.h"
#include "printing/PrintSchemeStore.h"
#include "printing/WindowsTemplate.h"
#include "printing/frmWindowsPrint.h"

#include "shell/AppContext.h"
#include "shell/Passwords.h"
#include "shell/frmPassword.h"

#include "platform/db/Connection.h"
#include "platform/print/PageSurface.h"
#include "platform/ui/FlexGrid.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using namespace tavrin;
using namespace tavrin::printing;

namespace {

constexpr qint64 FeeReceiptType = 30;
constexpr int FeeReceiptKind = 24;
constexpr qint64 ReceiptVoucherType = 20;
constexpr int ReceiptVoucherKind = 7;
const QString Scheme = QStringLiteral("Receipt");

ElementRecord element(const QString &key, const QString &caption, double top, double left, double width,
                      double height)
{
    return test::placedElement(key, caption, top, left, width, height);
}

// A fee receipt template: the school's name, the student, two item columns, the item area
// and a footer total, on a page with 36 item lines.
WindowsTemplate feeTemplate()
{
    WindowsTemplate tpl(QStringLiteral("FeesReceipt"));
    const ElementRecord records[] = {
        element(QStringLiteral("CompanyName"), QStringLiteral("Tavrin School"), 0.3, 0.5, 4, 0.3),
        element(QStringLiteral("StudentName"), QStringLiteral("Name: "), 1.2, 0.5, 3, 0.25),
        element(QStringLiteral("ItemDetails"), QStringLiteral("SlNo"), 2, 0.2, 0.5, 0.2),
        element(QStringLiteral("SlNo"), QStringLiteral("No"), 2, 0.2, 0.5, 0.2),
        element(QStringLiteral("FeesHead"), QStringLiteral("Fees Head"), 2, 0.7, 3, 0.2),
        element(QStringLiteral("TotalAmount"), QStringLiteral("Total: "), 10, 5, 2, 0.25),
        element(QStringLiteral("LOGO"), QString(), 0.2, 6, 1, 1),
    };
    for (const ElementRecord &record : records) {
        const int node = tpl.tree().indexOf(record.key);
        tpl.setRecord(node, record.toText());
        tpl.setChecked(node, true);
    }
    tpl.settings.lineThickness = QStringLiteral("1");
    tpl.settings.leftMargin = QStringLiteral("0");
    tpl.settings.paperHeight = QStringLiteral("12");
    tpl.settings.paperWidth = QStringLiteral("8.5");
    tpl.settings.noOfLines = QStringLiteral("36");
    tpl.settings.itemHeight = QStringLiteral(".2");
    tpl.settings.itemTop = QStringLiteral("2");
    tpl.settings.copies = QStringLiteral("1");
    return tpl;
}

void fillItems(int count)
{
    PrintData &data = printData();
    data.ItemCount = count;
    data.StudentName = QStringLiteral("Asha Menon");
    data.TotalAmount = QStringLiteral("1200.00");
    data.InvoiceHeader = QStringLiteral("Fee Receipt");
    for (int row = 1; row <= count; ++row) {
        data.SlNo.set(row, QString::number(row));
        data.FeesHead.set(row, QStringLiteral("Tuition %1").arg(row));
    }
}

QStringList fields(const QString &record)
{
    return recordFields(record);
}

// Pixels of a page picture that are not its background.
int inkedPixels(PagePicture &page)
{
    const QImage &image = page.surface().image();
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixel(x, y) != background;
    return inked;
}

// A printer job that keeps what the drawing asks of it, and can fail where a test says.
struct JobLog
{
    int pagesStarted = 1;
    bool ended = false;
    bool aborted = false;
    QStringList texts;
};

class FakeJob : public print::PrintJob
{
public:
    FakeJob(JobLog &log, int failOnPage) : m_log(log), m_failOnPage(failOnPage) {}
    ~FakeJob() override { m_log.texts = m_surface.texts(); }

    print::PageSurface &surface() override
    {
        if (m_log.pagesStarted == m_failOnPage)
            throw print::PrintError("The printer stopped on page 2");
        return m_surface;
    }
    void newPage() override { ++m_log.pagesStarted; }
    void end() override { m_log.ended = true; }
    void abort() override { m_log.aborted = true; }

private:
    JobLog &m_log;
    int m_failOnPage;
    print::RecordingSurface m_surface;
};

// Printers that hand out jobs of the kind above and count them.
class CountingPrinters : public print::PrintService
{
public:
    CountingPrinters() { print::setPrintService(this); }
    ~CountingPrinters() override { print::setPrintService(nullptr); }

    std::unique_ptr<print::PrintJob> beginJob(QPrinter &, const QString &) override
    {
        ++jobs;
        return std::make_unique<FakeJob>(log, failOnPage);
    }
    QStringList printerNames() override { return {}; }
    QString defaultPrinterName() override { return {}; }

    int jobs = 0;
    int failOnPage = 0;
    JobLog log;
};

} // namespace

class FrmWindowsPrintTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;

    db::Connection &company() { return fixture->company(); }

    void storeScheme(const WindowsTemplate &tpl, const QString &name = Scheme, qint64 vchTypeId = FeeReceiptType)
    {
        SavePrintTemplate(company(), vchTypeId, name, tpl.text(), tpl.columns());
    }

    // The window as a fee receipt opens it on the stored scheme, shown and active.
    std::unique_ptr<frmWindowsPrint> openWindow(const QString &name = Scheme)
    {
        auto window = std::make_unique<frmWindowsPrint>();
        window->setFormType(QStringLiteral("FeesReceipt"), name, FeeReceiptType, FeeReceiptKind);
        window->loadPrintTemplate(name, FeeReceiptType, false);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the print window did not become active");
        return window;
    }

    static void clickNode(frmWindowsPrint &window, const QString &key)
    {
        QTreeWidgetItem *item = window.nodeItem(window.tpl.tree().indexOf(key));
        QVERIFY(item);
        window.trvPrint->scrollToItem(item);
        const QRect rect = window.trvPrint->visualItemRect(item);
        QTest::mouseClick(window.trvPrint->viewport(), Qt::LeftButton, {}, rect.center());
    }

    static void type(QLineEdit *box, const QString &text)
    {
        // Typed over the whole text, as a user selecting it first does.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

protected:
    void setUp() override
    {
        fixture = std::make_unique<test::ShellFixture>();
        resetPrintData();
        // The print road makes its windows by their registered rule, as the program is wired.
        registerPrintWindows();
    }
    void tearDown() override
    {
        delete WindowsPrintWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fixture.reset();
    }

    // The voucher scheme as the receipt window asks for its design.
    static PrintRequest voucherRequest()
    {
        PrintRequest request;
        request.formType = QStringLiteral("Accounts");
        request.schemeName = Scheme;
        request.vchTypeId = ReceiptVoucherType;
        request.parentVchTypeId = ReceiptVoucherKind;
        return request;
    }

private Q_SLOTS:
    // Loading a scheme shows its page settings in the boxes, ticks the designed nodes and
    // fills the frame from "SlNo"; a redraw then draws a page and names the window after
    // the scheme and the document.
    void loadingShowsTheSchemeAndARedrawDrawsIt()
    {
        WindowsTemplate tpl = feeTemplate();
        tpl.settings.paperHeight = QStringLiteral("11");
        tpl.settings.hideBorder = true;
        storeScheme(tpl);
        fillItems(3);
        auto window = openWindow();

        QCOMPARE(window->txtPaperHeight->text(), QStringLiteral("11"));
        QVERIFY(window->chkHideBorder->isChecked());
        QCOMPARE(window->txtNoOfLines->text(), QStringLiteral("36"));
        QCOMPARE(window->nodeItem(window->tpl.tree().indexOf(QStringLiteral("CompanyName")))->checkState(0),
                 Qt::Checked);
        QCOMPARE(window->nodeItem(window->tpl.tree().indexOf(QStringLiteral("Fine")))->checkState(0), Qt::Unchecked);
        QCOMPARE(window->selectedNode(), window->tpl.tree().indexOf(QStringLiteral("SlNo")));
        QCOMPARE(window->txtCaption->text(), QStringLiteral("No"));

        window->MblnPreview = true;
        QTest::mouseClick(window->cmdApply, Qt::LeftButton);

        QCOMPARE(window->pageCount(), 1);
        QVERIFY(inkedPixels(*window->PicDocument[1]) > 0);
        QCOMPARE(window->windowTitle(), QStringLiteral("WindowsPrint-Receipt(Fee Receipt)"));
        QVERIFY(window->isEnabled());
        QVERIFY(window->cmdApply->isEnabled());
        QVERIFY(!window->busy());
        QVERIFY(!window->trvPrint->isHidden());
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // 37 items at 36 lines make two page pictures; the page buttons go through them and the
    // page box never goes below 1 or past the last.
    void pagesAndPageButtons()
    {
        storeScheme(feeTemplate());
        fillItems(37);
        auto window = openWindow();
        window->MblnPreview = true;
        window->cmdApply_Click();
        QCOMPARE(window->pageCount(), 2);
        QVERIFY(inkedPixels(*window->PicDocument[2]) > 0);

        struct Step
        {
            QPushButton *button;
            QString page;
        };
        const Step steps[] = {{window->cmdFirst, QStringLiteral("1")},    {window->cmdPrevious, QStringLiteral("1")},
                              {window->cmdNext, QStringLiteral("2")},     {window->cmdNext, QStringLiteral("2")},
                              {window->cmdPrevious, QStringLiteral("1")}, {window->cmdLast, QStringLiteral("2")}};
        for (const Step &step : steps) {
            QTest::mouseClick(step.button, Qt::LeftButton);
            QCOMPARE(window->txtPage->text(), step.page);
            QVERIFY(window->PicDocument[step.page.toInt()]->isVisible());
        }

        // The scroll bars move the page shown.
        window->vsbPreview->setValue(window->vsbPreview->minimum() + 30);
        QCOMPARE(window->PicDocument[2]->y(), -window->vsbPreview->value());
    }

    // At any zoom but 100% a click on a node asks first; No leaves the frame showing the
    // node it showed, Yes goes to 100%, redraws and shows the clicked node.
    void nodeClickAwayFrom100PercentAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void nodeClickAwayFrom100PercentAsks()
    {
        QFETCH(bool, yes);
        storeScheme(feeTemplate());
        auto window = openWindow();
        window->cboZoom->setCurrentIndex(window->cboZoom->findData(50));
        const QString captionBefore = window->txtCaption->text();
        const QString topBefore = window->txtTop->text();

        fixture->messages.answer(yes ? ui::MsgResult::Yes : ui::MsgResult::No);
        clickNode(*window, QStringLiteral("CompanyName"));

        QCOMPARE(fixture->messages.texts(),
                 QStringList{"The Modifications can be done only at 100%. Do you want to change Zoom Mode to 100%"});
        if (yes) {
            QCOMPARE(window->cboZoom->currentData().toInt(), 100);
            QCOMPARE(window->txtCaption->text(), QStringLiteral("Tavrin School"));
            QCOMPARE(window->txtTop->text(), QStringLiteral("0.3"));
            QCOMPARE(window->selectedNode(), window->tpl.tree().indexOf(QStringLiteral("CompanyName")));
        } else {
            QCOMPARE(window->cboZoom->currentData().toInt(), 50);
            QCOMPARE(window->txtCaption->text(), captionBefore);
            QCOMPARE(window->txtTop->text(), topBefore);
            QCOMPARE(window->selectedNode(), window->tpl.tree().indexOf(QStringLiteral("SlNo")));
        }
    }

    // What the frame shows for a node: an item column's height is the item area's, the logo
    // takes a path instead of a caption, an unticked node hides the frame, and a node never
    // designed starts from the defaults.
    void nodeClickFillsTheFrame_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("heightShown");
        QTest::addColumn<bool>("logoPathShown");
        QTest::addColumn<bool>("frameShown");
        QTest::newRow("header text") << "StudentName" << "Name: " << true << false << true;
        QTest::newRow("item column") << "FeesHead" << "Fees Head" << false << false << true;
        QTest::newRow("logo") << "LOGO" << "" << true << true << true;
        QTest::newRow("never designed") << "Class" << "Class" << true << false << false;
    }
    void nodeClickFillsTheFrame()
    {
        QFETCH(QString, key);
        QFETCH(QString, caption);
        QFETCH(bool, heightShown);
        QFETCH(bool, logoPathShown);
        QFETCH(bool, frameShown);
        storeScheme(feeTemplate());
        auto window = openWindow();

        clickNode(*window, key);

        QCOMPARE(window->selectedNode(), window->tpl.tree().indexOf(key));
        QCOMPARE(window->txtCaption->text(), caption);
        QCOMPARE(!window->txtHeight->isHidden(), heightShown);
        QCOMPARE(!window->txtLogoPath->isHidden(), logoPathShown);
        QCOMPARE(window->txtCaption->isHidden(), logoPathShown);
        QCOMPARE(!window->fraProperties->isHidden(), frameShown);
        if (!frameShown) {
            QCOMPARE(window->txtFont->text(), QStringLiteral("Tahoma"));
            QCOMPARE(window->txtSize->text(), QStringLiteral("8"));
            QCOMPARE(window->txtLeft->text(), QStringLiteral("1"));
            QCOMPARE(window->txtWidth->text(), QStringLiteral("0.5"));
        }
    }

    // Each property typed by the user goes into the selected element's record at once; the
    // caption refuses "}", which would end its field.
    void typedPropertiesAreWrittenIntoTheRecord_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("stored");
        QTest::newRow("top") << "txtTop" << "1.5" << 5 << "1.5";
        QTest::newRow("width") << "txtWidth" << "2.25" << 7 << "2.25";
        QTest::newRow("size") << "txtSize" << "14" << 2 << "14";
        QTest::newRow("caption without }") << "txtCaption" << "Pupil}: " << 10 << "Pupil: ";
        QTest::newRow("numbers only") << "txtLeft" << "1x.2" << 6 << "1.2";
    }
    void typedPropertiesAreWrittenIntoTheRecord()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(int, field);
        QFETCH(QString, stored);
        storeScheme(feeTemplate());
        auto window = openWindow();
        clickNode(*window, QStringLiteral("StudentName"));

        type(window->findChild<QLineEdit *>(box), typed);

        const QStringList record = fields(window->tpl.record(QStringLiteral("StudentName")));
        QCOMPARE(record.value(field), stored);
        QCOMPARE(record.value(0), QStringLiteral("StudentName"));
        // The column records of other nodes are untouched.
        QCOMPARE(fields(window->tpl.record(QStringLiteral("CompanyName"))).value(10), QStringLiteral("Tavrin School"));
    }

    // The page-setting rules, applied to what the user types.
    void pageSettingRules_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("variable");
        QTest::addColumn<QString>("shown");
        QTest::newRow("width 12.5") << "txtPaperWidth" << "12.5" << false << "8.26";
        QTest::newRow("width 12.4 kept") << "txtPaperWidth" << "12.4" << false << "12.4";
        QTest::newRow("width 0") << "txtPaperWidth" << "0" << false << "8.26";
        QTest::newRow("height 13") << "txtPaperHeight" << "13" << false << "11.25";
        QTest::newRow("height 13 variable") << "txtPaperHeight" << "13" << true << "13";
        QTest::newRow("height 12.5 kept") << "txtPaperHeight" << "12.5" << false << "12.5";
        QTest::newRow("left margin 11") << "txtLeftMargin" << "11" << false << "0.2";
        QTest::newRow("left margin 10 kept") << "txtLeftMargin" << "10" << false << "10";
        QTest::newRow("thickness 6") << "txtLineThickNess" << "6" << false << "1";
        QTest::newRow("thickness 5 kept") << "txtLineThickNess" << "5" << false << "5";
        QTest::newRow("thickness no number") << "txtLineThickNess" << "x" << false << "0";
    }
    void pageSettingRules()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, variable);
        QFETCH(QString, shown);
        storeScheme(feeTemplate());
        auto window = openWindow();
        window->tabPane->setCurrentIndex(1);
        window->chkVariable->setChecked(variable);
        auto *edit = window->findChild<QLineEdit *>(box);

        type(edit, typed);
        // The height is checked as the user leaves it.
        window->txtPrintCopies->setFocus();

        QCOMPARE(edit->text(), shown);
    }

    // Every drawing enables Save; a save stores the template and the boxes' settings under
    // the scheme and disables it.
    void redrawEnablesSaveAndSaveStoresTheTemplate()
    {
        storeScheme(feeTemplate());
        auto window = openWindow();
        window->cmdSave->setEnabled(false);

        QTest::mouseClick(window->cmdApply, Qt::LeftButton);
        QVERIFY(window->cmdSave->isEnabled());

        window->tabPane->setCurrentIndex(1);
        type(window->txtPaperWidth, QStringLiteral("8"));
        window->chkShowDescription->setChecked(true);
        type(window->txtDescCharWidth, QStringLiteral("30"));
        QTest::mouseClick(window->cmdSave, Qt::LeftButton);

        QVERIFY(!window->cmdSave->isEnabled());
        const std::optional<StoredScheme> row = LoadPrintScheme(company(), FeeReceiptType, Scheme);
        QVERIFY(row);
        QCOMPARE(row->text, window->tpl.text());
        QVERIFY(row->text.contains(QStringLiteral("WIDTH=8/\\")));
        QVERIFY(row->text.contains(QStringLiteral("Tavrin School")));
        QVERIFY(row->columns.showDescription);
        QCOMPARE(row->columns.charWidthSerialNo, 30);
    }

    // Esc asks before the preview closes; while Refresh is disabled no key but F6 acts.
    void escapeAsksBeforeClosing_data()
    {
        QTest::addColumn<bool>("applyEnabled");
        QTest::addColumn<bool>("yes");
        QTest::newRow("No keeps it open") << true << false;
        QTest::newRow("Yes closes it") << true << true;
        QTest::newRow("Refresh disabled: not asked") << false << false;
    }
    void escapeAsksBeforeClosing()
    {
        QFETCH(bool, applyEnabled);
        QFETCH(bool, yes);
        storeScheme(feeTemplate());
        auto window = openWindow();
        window->cmdApply->setEnabled(applyEnabled);

        if (applyEnabled)
            fixture->messages.answer(yes ? ui::MsgResult::Yes : ui::MsgResult::No);
        QTest::keyClick(window.get(), Qt::Key_Escape);

        QCOMPARE(fixture->messages.texts(),
                 applyEnabled ? QStringList{"Are you sure to close Print Preview"} : QStringList{});
        QCOMPARE(window->isVisible(), !yes);
    }

    // F6 prints the document last drawn: one job, ended, on the service's printer.
    void f6Prints()
    {
        CountingPrinters printers;
        storeScheme(feeTemplate());
        fillItems(2);
        auto window = openWindow();
        window->MblnPreview = true;
        window->cmdApply_Click();

        QTest::keyClick(window.get(), Qt::Key_F6);

        QCOMPARE(printers.jobs, 1);
        QVERIFY(printers.log.ended);
        QVERIFY(printers.log.texts.contains(QStringLiteral("Name: Asha Menon")));
    }

    // Ticking a node designs it from the frame's defaults, visible; unticking keeps the
    // record and makes it invisible.
    void tickingANodeWritesItsRecord()
    {
        storeScheme(feeTemplate());
        auto window = openWindow();
        QTreeWidgetItem *item = window->nodeItem(window->tpl.tree().indexOf(QStringLiteral("Class")));

        item->setCheckState(0, Qt::Checked);

        QCOMPARE(window->selectedNode(), window->tpl.tree().indexOf(QStringLiteral("Class")));
        QStringList record = fields(window->tpl.record(QStringLiteral("Class")));
        QCOMPARE(record.mid(0, 11), (QStringList{"Class", "Tahoma", "8", "0", "4", "0", "1", "0.5", "0.25", "1",
                                                 "Class"}));
        QVERIFY(window->tpl.isChecked(QStringLiteral("Class")));

        item->setCheckState(0, Qt::Unchecked);
        record = fields(window->tpl.record(QStringLiteral("Class")));
        QCOMPARE(record.value(9), QStringLiteral("0"));
        QCOMPARE(record.value(10), QStringLiteral("Class"));
        QVERIFY(!window->tpl.isChecked(QStringLiteral("Class")));
    }

    // The font button takes name, size and bold from the font dialog; the swatch takes the
    // colour from the colour dialog (the font dialog has none here); the logo button puts the
    // chosen picture into the logo box. Each goes into the record.
    void fontColourAndLogoChoices()
    {
        storeScheme(feeTemplate());
        auto window = openWindow();
        clickNode(*window, QStringLiteral("StudentName"));

        QFont font(QStringLiteral("Courier New"));
        font.setPointSize(14);
        font.setBold(true);
        fixture->dialogs.answer(font);
        QTest::mouseClick(window->cmdFont, Qt::LeftButton);
        fixture->dialogs.answer(QColor(0, 0, 255));
        QTest::mouseClick(window->shpFontColor, Qt::LeftButton);

        const QStringList record = fields(window->tpl.record(QStringLiteral("StudentName")));
        QCOMPARE(record.value(1), QStringLiteral("Courier New"));
        QCOMPARE(record.value(2), QStringLiteral("14"));
        QCOMPARE(record.value(3), QStringLiteral("1"));
        QCOMPARE(record.value(14), QString::number(0xFF0000));

        clickNode(*window, QStringLiteral("LOGO"));
        fixture->dialogs.answer(QStringLiteral("/pictures/crest.bmp"));
        QTest::mouseClick(window->cmdLogo, Qt::LeftButton);
        QCOMPARE(window->txtLogoPath->text(), QStringLiteral("/pictures/crest.bmp"));
        window->cmdSave_Click();
        QVERIFY(LoadPrintScheme(company(), FeeReceiptType, Scheme)
                    ->text.contains(QStringLiteral("WINPRINTLOGOPATH=/pictures/crest.bmp/\\")));
    }

    // A template file given to the loader replaces the stored text as written, its
    // placeholders kept; a file that is not there leaves the stored scheme loaded.
    void loadingFromAFile_data()
    {
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<QString>("caption");
        QTest::newRow("file") << true << "<State> School";
        QTest::newRow("missing file") << false << "Tavrin School";
    }
    void loadingFromAFile()
    {
        QFETCH(bool, fileThere);
        QFETCH(QString, caption);
        storeScheme(feeTemplate());
        shell::globalSettings().CompanyState = QStringLiteral("Kerala");
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("school.wps"));
        if (fileThere) {
            QString text = feeTemplate().text();
            text.replace(QStringLiteral("Tavrin School"), QStringLiteral("<State> School"));
            text.replace(QStringLiteral("height=12/"), QStringLiteral("height=7/"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text.toLatin1());
        }
        frmWindowsPrint window;
        window.setFormType(QStringLiteral("FeesReceipt"), Scheme, FeeReceiptType, FeeReceiptKind);

        window.loadPrintTemplate(Scheme, FeeReceiptType, false, path);

        QCOMPARE(fields(window.tpl.record(QStringLiteral("CompanyName"))).value(10), caption);
        QCOMPARE(window.txtPaperHeight->text(), fileThere ? QStringLiteral("7") : QStringLiteral("12"));
        QVERIFY(window.tpl.isChecked(QStringLiteral("CompanyName")));
    }

    // The help line names the toolbar button under the mouse, and the zoom list when it
    // takes the focus.
    void helpLine_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("help");
        QTest::newRow("Save") << "cmdSave" << "Save";
        QTest::newRow("Restore") << "cmdRestore" << "Restore";
        QTest::newRow("Print") << "cmdPrint" << "Print";
        QTest::newRow("Close") << "cmdClose" << "Close";
        QTest::newRow("Refresh") << "cmdApply" << "Refresh";
        QTest::newRow("Resize") << "chkResize" << "Resize Item";
        QTest::newRow("bare toolbar") << "tlbMain" << "";
    }
    void helpLine()
    {
        QFETCH(QString, control);
        QFETCH(QString, help);
        storeScheme(feeTemplate());
        auto window = openWindow();
        window->lblHelp->setText(QStringLiteral("stale"));

        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(window->findChild<QWidget *>(control), &enter);
        QCOMPARE(window->lblHelp->text(), help);

        window->cboZoom->setFocus();
        QCOMPARE(window->lblHelp->text(), QStringLiteral("Zooming Preview and Print"));
    }

    // Export writes the template the window holds to the file chosen; import of an edited
    // file stores it under the scheme, loads it and redraws. A cancelled dialog is told.
    void exportAndImportThroughTheFileDialogs()
    {
        storeScheme(feeTemplate());
        auto window = openWindow();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("receipt.wps"));

        fixture->dialogs.answer(path);
        QTest::mouseClick(window->cmdExport, Qt::LeftButton);
        QFile exported(path);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        QString text = QString::fromLatin1(exported.readAll());
        exported.close();
        QCOMPARE(text, window->tpl.text());

        text.replace(QStringLiteral("Tavrin School"), QStringLiteral("Tavrin High School"));
        QVERIFY(exported.open(QIODevice::WriteOnly | QIODevice::Truncate));
        exported.write(text.toLatin1());
        exported.close();
        window->cmdSave->setEnabled(false);
        fixture->dialogs.answer(path);
        QTest::mouseClick(window->cmdImport, Qt::LeftButton);

        QCOMPARE(fixture->dialogs.captions(), (QStringList{"Export Template", "Import template"}));
        QCOMPARE(fields(window->tpl.record(QStringLiteral("CompanyName"))).value(10),
                 QStringLiteral("Tavrin High School"));
        QCOMPARE(LoadPrintScheme(company(), FeeReceiptType, Scheme)->text, text);
        QVERIFY(window->cmdSave->isEnabled());

        for (QPushButton *button : {window->cmdExport, window->cmdImport}) {
            fixture->dialogs.answer(QVariant());
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QCOMPARE(fixture->messages.texts(), (QStringList{"The action was cancelled", "The action was cancelled"}));
        QCOMPARE(LoadPrintScheme(company(), FeeReceiptType, Scheme)->text, text);
    }

    // What stops a store button is told by the window, in the box it always had, and the
    // stored scheme stays as it was.
    void storeButtonsTellWhatStoppedThem_data()
    {
        QTest::addColumn<QString>("button"); // "save", "export" or "import"
        QTest::addColumn<QString>("logo");   // typed into the logo box
        QTest::addColumn<QString>("said");
        QTest::addColumn<int>("icon");
        const QString cancelled = QStringLiteral("\nThe action was cancelled");
        QTest::newRow("a template too long to store")
            << "save" << QString(15000, u'x') << "The print settings data is too large to accomadate"
            << int(ui::MsgCritical);
        QTest::newRow("a character a template file cannot carry")
            << "export" << QStringLiteral("C:\\Logos\\\u20B9.bmp")
            << "The template holds \"\u20B9\" (U+20B9), which a template file cannot carry." + cancelled
            << int(ui::MsgInformation);
        QTest::newRow("an empty file to import")
            << "import" << QString() << "The file %1 holds no template." + cancelled << int(ui::MsgInformation);
    }
    void storeButtonsTellWhatStoppedThem()
    {
        QFETCH(QString, button);
        QFETCH(QString, logo);
        QFETCH(QString, said);
        QFETCH(int, icon);
        storeScheme(feeTemplate());
        const QString stored = LoadPrintScheme(company(), FeeReceiptType, Scheme)->text;
        auto window = openWindow();
        window->tabPane->setCurrentIndex(1);
        if (!logo.isEmpty())
            window->txtLogoPath->setText(logo);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("receipt.wps"));

        if (button == QLatin1String("save")) {
            QTest::mouseClick(window->cmdSave, Qt::LeftButton);
        } else {
            if (button == QLatin1String("import")) {
                QFile empty(path);
                QVERIFY(empty.open(QIODevice::WriteOnly));
            }
            fixture->dialogs.answer(path);
            QTest::mouseClick(button == QLatin1String("export") ? window->cmdExport : window->cmdImport,
                              Qt::LeftButton);
        }

        QCOMPARE(fixture->messages.texts(), QStringList{said.contains(u"%1") ? said.arg(path) : said});
        QCOMPARE(fixture->messages.shown().constFirst().icon(), icon);
        QCOMPARE(LoadPrintScheme(company(), FeeReceiptType, Scheme)->text, stored);
        QCOMPARE(company().scalar(QStringLiteral("SELECT COUNT(*) FROM tblPrintScheme")).toInt(), 1);
        if (button == QLatin1String("export"))
            QVERIFY(!QFile::exists(path));
    }

    // Restore asks the user's password again: a wrong one is refused and nothing of the
    // template changes, no question is asked and Restore stays enabled.
    void restoreWithAWrongPasswordChangesNothing()
    {
        shell::globalSettings().UserName = QStringLiteral("ADMIN");
        shell::SetUserPassword(company(), QStringLiteral("ADMIN"), QStringLiteral("tulip"));
        storeScheme(feeTemplate());
        auto window = openWindow();
        const QString before = window->tpl.text();
        const QString stored = LoadPrintScheme(company(), FeeReceiptType, Scheme)->text;

        QTimer::singleShot(0, [] {
            auto *password = qobject_cast<shell::frmPassword *>(QApplication::activeModalWidget());
            QVERIFY(password);
            QTest::keyClicks(password->txtPassword, QStringLiteral("rose"));
            QTest::mouseClick(password->cmdOK, Qt::LeftButton);
        });
        QTest::mouseClick(window->cmdRestore, Qt::LeftButton);

        QVERIFY(fixture->messages.texts().contains(QStringLiteral("Incorrect password")));
        QVERIFY(!fixture->messages.texts().contains(
            QStringLiteral("This will clear all current schemes and default scheme will be loaded")));
        QCOMPARE(window->tpl.text(), before);
        QVERIFY(window->cmdRestore->isEnabled());
        QCOMPARE(LoadPrintScheme(company(), FeeReceiptType, Scheme)->text, stored);
    }

    // A scheme without a row opens on the default: Yes stores it; No stores nothing, yet the
    // window holds the default for this document, with Save left for the user. Either way the
    // window opens on the preview layout.
    void aSchemeWithoutARowOpensOnTheDefaultStoredOnlyOnYes_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes stores the default") << true;
        QTest::newRow("No stores nothing") << false;
    }
    void aSchemeWithoutARowOpensOnTheDefaultStoredOnlyOnYes()
    {
        QFETCH(bool, yes);
        fixture->messages.answer(yes ? ui::MsgResult::Yes : ui::MsgResult::No);

        DesignWindowsTemplate(voucherRequest());

        QCOMPARE(fixture->messages.texts(),
                 QStringList{"This will clear all current schemes and default scheme will be loaded"});
        frmWindowsPrint *window = WindowsPrintWindow();
        QVERIFY(window);
        QCOMPARE(window->tabMain->currentIndex(), 1);
        QVERIFY(window->tabPane->isHidden());
        QVERIFY(window->tpl.isChecked(QStringLiteral("CompanyName")));
        QVERIFY(window->tpl.text().contains(QStringLiteral("CompanyName}}Times New Roman}}18}}")));
        QCOMPARE(window->txtPaperHeight->text(), QStringLiteral("6"));
        QVERIFY(window->cmdSave->isEnabled());
        const std::optional<StoredScheme> row = LoadPrintScheme(company(), ReceiptVoucherType, Scheme);
        QCOMPARE(row.has_value(), yes);
        QCOMPARE(window->cmdRestore->isEnabled(), !yes);
        if (yes) {
            QCOMPARE(row->text, window->tpl.text());
            QVERIFY(!window->chkShowDescription->isChecked());
        }

        // A second look at the scheme asks again while nothing is stored.
        fixture->messages.clear();
        fixture->messages.answer(ui::MsgResult::No);
        DesignWindowsTemplate(voucherRequest());
        QCOMPARE(fixture->messages.texts().size(), yes ? 0 : 1);
    }

    // A stored scheme whose text is empty is not overwritten by No.
    void noLeavesAStoredEmptySchemeAsItIs()
    {
        company().execute(QStringLiteral("INSERT INTO tblPrintScheme (SchemeName, BlnDoS, BlnDefault, VchTypeID, "
                                         "SettingsStr, SettingsStr1, SettingsStr2, VchType, CharWidthSerialNo) "
                                         "VALUES (?, 0, 0, ?, '', '', '', ?, 43)"),
                          {Scheme, ReceiptVoucherType, QString::number(ReceiptVoucherType)});
        fixture->messages.answer(ui::MsgResult::No);

        DesignWindowsTemplate(voucherRequest());

        QCOMPARE(fixture->messages.texts().size(), 1);
        const std::optional<StoredScheme> row = LoadPrintScheme(company(), ReceiptVoucherType, Scheme);
        QVERIFY(row);
        QCOMPARE(row->text, QString());
        QVERIFY(WindowsPrintWindow());
        QVERIFY(WindowsPrintWindow()->tpl.isChecked(QStringLiteral("CompanyName")));
    }

    // A window prepared for no known kind says so at the drawing and stays usable.
    void unknownKindIsToldAndTheWindowStaysUsable()
    {
        frmWindowsPrint window;
        window.setFormType(QStringLiteral("Invoice"), Scheme, FeeReceiptType, FeeReceiptKind);
        window.show();

        QTest::mouseClick(window.cmdApply, Qt::LeftButton);

        QCOMPARE(fixture->messages.texts(), QStringList{"Error identying vchtype. unable to proceed"});
        QCOMPARE(fixture->messages.shown().constLast().icon(), int(ui::MsgCritical));
        QVERIFY(window.isEnabled());
        QVERIFY(window.cmdApply->isEnabled());
        QVERIFY(!window.busy());
        QVERIFY(!window.trvPrint->isHidden());
    }

    // "Sa&ve as" stores the scheme under both names, makes the new one current and adds it
    // to the caller's list as a Windows scheme.
    void saveAsAddsTheNameToTheCallersList()
    {
        storeScheme(feeTemplate());
        QComboBox list;
        list.addItem(Scheme, 0);
        auto window = openWindow();
        window->callerId = FollowSchemeChanges(&list);
        window->tabPane->setCurrentIndex(1);

        type(window->txtSchemeName, QStringLiteral(" Half page "));
        QVERIFY(window->cmdSaveAs->isEnabled());
        QTest::mouseClick(window->cmdSaveAs, Qt::LeftButton);

        QCOMPARE(list.count(), 2);
        QCOMPARE(list.itemText(1), QStringLiteral("Half page"));
        QCOMPARE(list.itemData(1).toInt(), 0);
        QCOMPARE(window->CurrentSchemeName, QStringLiteral("Half page"));
        QVERIFY(!window->cmdSaveAs->isEnabled());
        QVERIFY(!window->cmdSave->isEnabled());
        QCOMPARE(window->tabPane->currentIndex(), 0);
        QCOMPARE(LoadPrintScheme(company(), FeeReceiptType, QStringLiteral("Half page"))->text, window->tpl.text());
        QVERIFY(LoadPrintScheme(company(), FeeReceiptType, Scheme));
    }

    // Delete removes the scheme and its entry in the caller's list; deleting the loaded
    // scheme (the name box left blank) closes the window, another one leaves it open.
    void deleteRemovesTheSchemeAndClosesOnTheLoadedOne_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("closes");
        QTest::newRow("the loaded one") << "" << true;
        QTest::newRow("another") << "Spare" << false;
    }
    void deleteRemovesTheSchemeAndClosesOnTheLoadedOne()
    {
        QFETCH(QString, typed);
        QFETCH(bool, closes);
        storeScheme(feeTemplate());
        storeScheme(feeTemplate(), QStringLiteral("Spare"));
        QComboBox list;
        list.addItem(Scheme, 0);
        list.addItem(QStringLiteral("Spare"), 0);
        auto window = openWindow();
        window->callerId = FollowSchemeChanges(&list);
        window->tabPane->setCurrentIndex(1);
        const QString deleted = typed.isEmpty() ? Scheme : typed;
        const QString kept = typed.isEmpty() ? QStringLiteral("Spare") : Scheme;

        QStringList questions;
        if (typed.isEmpty()) {
            fixture->messages.answer(ui::MsgResult::Yes);
            questions << QStringLiteral("Do you want to delete current print scheme?");
        } else {
            type(window->txtSchemeName, typed);
        }
        fixture->messages.answer(ui::MsgResult::Yes);
        questions << QStringLiteral("Are you sure to Delete this Print Scheme");
        QTest::mouseClick(window->cmdDelete, Qt::LeftButton);

        QCOMPARE(fixture->messages.texts(), questions);
        QVERIFY(!LoadPrintScheme(company(), FeeReceiptType, deleted));
        QVERIFY(LoadPrintScheme(company(), FeeReceiptType, kept));
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.itemText(0), kept);
        QCOMPARE(window->isVisible(), !closes);
        if (!closes)
            QVERIFY(window->txtSchemeName->text().isEmpty());
    }

    // Print draws on one job: a new sheet for the second page, the job ended once. A printer
    // that fails on page 2 has its job aborted and the failure shown, and the preview is left
    // as it was drawn.
    void printingEndsOrAbortsTheJob_data()
    {
        QTest::addColumn<int>("failOnPage");
        QTest::newRow("whole document") << 0;
        QTest::newRow("fails on page 2") << 2;
    }
    void printingEndsOrAbortsTheJob()
    {
        QFETCH(int, failOnPage);
        storeScheme(feeTemplate());
        fillItems(40);
        auto window = openWindow();
        window->MblnPreview = true;
        window->cmdApply_Click();
        QCOMPARE(window->pageCount(), 2);
        const QImage preview = window->PicDocument[1]->surface().image();
        CountingPrinters printers;
        printers.failOnPage = failOnPage;

        QTest::mouseClick(window->cmdPrint, Qt::LeftButton);

        QCOMPARE(printers.jobs, 1);
        QVERIFY(window->isEnabled());
        QVERIFY(window->cmdApply->isEnabled());
        QVERIFY(!window->busy());
        if (failOnPage == 0) {
            QVERIFY(printers.log.ended);
            QVERIFY(!printers.log.aborted);
            QCOMPARE(printers.log.pagesStarted, 2);
            QCOMPARE(printers.log.texts.count(QStringLiteral("Name: Asha Menon")), 2);
            QVERIFY(fixture->messages.texts().isEmpty());
        } else {
            QVERIFY(!printers.log.ended);
            QVERIFY(printers.log.aborted);
            QCOMPARE(fixture->messages.texts(), QStringList{"The printer stopped on page 2"});
            QCOMPARE(fixture->messages.shown().constLast().icon(), int(ui::MsgExclamation));
        }
        QCOMPARE(window->pageCount(), 2);
        QVERIFY(window->PicDocument[1]->surface().image() == preview);
    }

    // A value the company cannot give is told as a warning and its element prints empty; the
    // rest of the document still reaches the printer, whole.
    void anUnreadableValueIsToldAndTheRestPrinted()
    {
        storeScheme(feeTemplate());
        fillItems(2);
        auto window = openWindow();
        window->MblnPreview = true;
        window->cmdApply_Click();
        company().close();

        CountingPrinters printers;
        QTest::mouseClick(window->cmdPrint, Qt::LeftButton);

        QCOMPARE(printers.jobs, 1);
        QVERIFY(printers.log.ended);
        QVERIFY(!printers.log.aborted);
        QVERIFY(printers.log.texts.contains(QStringLiteral("Name: Asha Menon")));
        QVERIFY(!printers.log.texts.contains(QStringLiteral("Tavrin School")));
        QVERIFY(!fixture->messages.texts().isEmpty());
        for (const test::ShownMessage &shown : fixture->messages.shown())
            QCOMPARE(shown.icon(), int(ui::MsgExclamation));
    }

    // The design and preview tabs switch the view: the pane goes in the preview, the page
    // background is the design colour in the design view.
    void designAndPreviewTabs()
    {
        storeScheme(feeTemplate());
        auto window = openWindow();

        window->tabMain->setCurrentIndex(1);
        QVERIFY(window->MblnPreview);
        QVERIFY(window->tabPane->isHidden());
        QVERIFY(!window->chkResize->isChecked());
        QCOMPARE(window->PicDocument[1]->surface().image().pixelColor(2, 2), QColor(Qt::white));

        window->tabMain->setCurrentIndex(0);
        QVERIFY(!window->MblnPreview);
        QVERIFY(!window->tabPane->isHidden());
        QCOMPARE(window->PicDocument[1]->surface().image().pixelColor(2, 2), print::windowsColor(12448481));
        QVERIFY(window->tabMain->isEnabled());
    }
};

TAVRIN_REGISTER_TEST(FrmWindowsPrintTest)
#include "tst_frmwindowsprint.moc"
