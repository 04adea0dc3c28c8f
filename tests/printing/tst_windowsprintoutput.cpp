/*
 * Drives receipt printing from shared print data and a stored template through to finished jobs, a
 * PDF file or an error message. setUp builds the shell fixture and stores one template in its
 * company; the tests then either open the preview window and press its buttons, or call
 * PrintWindowsCopies directly with a printer. The helper classes install themselves as the global
 * print, message or dialog service and put the previous one back when destroyed, so they have to
 * be destroyed in reverse order of creation. What the window draws comes from the global
 * printData(), so it has to be filled before the window is opened or redrawn.
 */
#include "RecordingPrinter.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "printing/PrintData.h"
#include "printing/PrintDocument.h"
#include "printing/PrintSchemeStore.h"
#include "printing/WindowsPrintOutput.h"
#include "printing/WindowsTemplate.h"
#include "printing/frmWindowsPrint.h"

#include "platform/print/PageSurface.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::printing;

using Answers = QList<int>; // ui::MsgResult values, in the order the questions come

namespace {

// Half of the key the template is stored under, with SchemeName as the other half. setUp saves
// with this pair and receiptRequest asks with it, so changing one side alone loses the template.
constexpr qint64 FeeReceiptType = 24;
const QString SchemeName = QStringLiteral("Receipt");
const QString Student = QStringLiteral("Anitha Varghese");
// Rows carry 100.00 each, so this text cannot turn up in an item line and a search for it finds
// just the footer. It is a fixed value, not a sum: a receipt of 3 rows still shows 4000.00.
const QString Total = QStringLiteral("4000.00");

// Builds one stored record through ElementRecord::toText, so the test template follows the real
// field order. Fields not set here, such as bold and colour, keep the defaults of ElementRecord.
QString element(const QString &key, const QString &caption, double top, double left, double width,
                int alignment = AlignLeft)
{
    ElementRecord record;
    record.key = key;
    record.font = QStringLiteral("Arial");
    record.size = 10;
    record.alignment = alignment;
    record.top = top;
    record.left = left;
    record.width = width;
    record.height = 0.25;
    record.visible = true;
    record.caption = caption;
    return record.toText();
}

// A fee receipt of 36 item lines a page: the student on every page, three item columns, the
// total in the footer.
QString receiptTemplate()
{
    // The separator follows each record, the last one included, so the objects part ends with a
    // separator before the part separator is added.
    QString objects;
    for (const QString &record : {element(QStringLiteral("StudentName"), QStringLiteral("Student : "), 1, 0.5, 4),
                                  element(QStringLiteral("SlNo"), QStringLiteral("No"), 0, 0.3, 0.5),
                                  element(QStringLiteral("FeesHead"), QStringLiteral("Fees Head"), 0, 0.9, 3),
                                  element(QStringLiteral("Amount"), QStringLiteral("Amount"), 0, 4.5, 1.5, AlignRight),
                                  element(QStringLiteral("TotalAmount"), QStringLiteral("Total : "), 10, 4, 2.5)})
        objects += record + RecordSeparator;
    // The item area starts at 2 and holds 36 lines of 0.2, so it ends at 2 + 7.2 = 9.2, above the
    // total at 10 and within the paper height of 12. Changing one of these numbers means checking
    // the others, and the page counts the tests expect.
    TemplateSettings settings;
    settings.lineThickness = QStringLiteral("1");
    settings.leftMargin = QStringLiteral("0");
    settings.paperWidth = QStringLiteral("8.5");
    settings.paperHeight = QStringLiteral("12");
    settings.noOfLines = QStringLiteral("36");
    settings.itemHeight = QStringLiteral("0.2");
    settings.itemTop = QStringLiteral("2");
    settings.copies = QStringLiteral("1");
    return objects + PartSeparator + settings.toText();
}

// Writes into the global print data, with rows counted from 1. A smaller fill after a bigger one
// lowers ItemCount but does not clear the rows above it.
void fillReceipt(int rows, const QString &invoiceHeader = QStringLiteral("FEE RECEIPT"))
{
    PrintData &data = printData();
    data.ItemCount = rows;
    for (int row = 1; row <= rows; ++row) {
        data.SlNo.set(row, QString::number(row));
        data.FeesHead.set(row, QStringLiteral("Term fee %1").arg(row));
        data.Amount.set(row, QStringLiteral("100.00"));
    }
    data.StudentName = Student;
    data.TotalAmount = Total;
    data.InvoiceHeader = invoiceHeader;
}

// A printer that will not even take a job.
class RefusingPrinters : public print::PrintService
{
public:
    // The initialiser reads the current service before the body installs this one, so m_previous
    // is the service to go back to and not this object.
    RefusingPrinters() : m_previous(&print::printService()) { print::setPrintService(this); }
    ~RefusingPrinters() override { print::setPrintService(m_previous); }

    // Counts attempts to begin a job, so a test can tell one refused attempt from a print that
    // went on to the next copy.
    int asked = 0;

    std::unique_ptr<print::PrintJob> beginJob(QPrinter &, const QString &) override
    {
        ++asked;
        // Thrown instead of returning a job, so the caller has nothing to end or abort.
        throw print::PrintError("The printer is offline");
    }
    QStringList printerNames() override { return {}; }
    QString defaultPrinterName() override { return {}; }

private:
    print::PrintService *m_previous;
};

// Answers Yes to every question, pressing F6 on the window while the first is open, as an
// impatient user would.
class PressingF6 : public ui::MessageService
{
public:
    // Holds the window by reference, so the window has to outlive this object.
    explicit PressingF6(frmWindowsPrint &window) : m_window(window), m_previous(&ui::messages())
    {
        ui::setMessageService(this);
    }
    ~PressingF6() override { ui::setMessageService(m_previous); }

    QStringList questions;

    ui::MsgResult msgBox(const QString &text, int, const QString &) override
    {
        questions.append(text);
        // keyClick delivers the key before it returns, so a print started by it would run right
        // here, inside the open question. The text is appended first: a nested question would make
        // the size 2, be recorded, and press no further key.
        if (questions.size() == 1)
            QTest::keyClick(&m_window, Qt::Key_F6);
        return ui::MsgResult::Yes;
    }
    std::optional<QString> inputBox(const QString &, const QString &, const QString &) override { return {}; }

private:
    frmWindowsPrint &m_window;
    ui::MessageService *m_previous;
};

// The save dialog of the PDF button, remembering the name it proposed.
class SaveDialog : public ui::DialogService
{
public:
    // An empty optional stands for Cancel, a path for the file the user picked.
    explicit SaveDialog(std::optional<QString> answer) : m_answer(std::move(answer))
    {
        m_previous = &ui::dialogs();
        ui::setDialogService(this);
    }
    ~SaveDialog() override { ui::setDialogService(m_previous); }

    QString caption;
    QString proposed;
    QString filter;

    // The second argument is kept whole, since it carries the proposed file name along with
    // whatever folder precedes it.
    std::optional<QString> saveFileName(const QString &c, const QString &folder, const QString &f) override
    {
        caption = c;
        proposed = folder;
        filter = f;
        return m_answer;
    }
    std::optional<QString> openFileName(const QString &, const QString &, const QString &) override
    {
        // qFail marks the test as failed but does not leave the function, so a value still has to
        // be returned.
        QTest::qFail("unexpected open dialog", __FILE__, __LINE__);
        return std::nullopt;
    }
    std::optional<QString> existingFolder(const QString &, const QString &) override { return std::nullopt; }
    std::optional<QColor> color(const QColor &) override { return std::nullopt; }
    std::optional<QFont> font(const QFont &) override { return std::nullopt; }
    bool printer(QPrinter &) override
    {
        QTest::qFail("unexpected printer dialog", __FILE__, __LINE__);
        return false;
    }
    bool openDocument(const QString &) override { return false; }

private:
    std::optional<QString> m_answer;
    ui::DialogService *m_previous = nullptr;
};

// The printer settings an export to PDF can disturb. They are compared together because QPrinter
// ties them to each other: setting an output file name that ends in .pdf, for example, also
// switches the output format to PDF.
struct PrinterState
{
    QPrinter::OutputFormat format;
    QString outputFile;
    QString name;

    static PrinterState of(QPrinter &printer)
    {
        // Copies the values out, so a state taken before printing does not change along with the
        // printer.
        return {printer.outputFormat(), printer.outputFileName(), printer.printerName()};
    }
    bool operator==(const PrinterState &) const = default;
};

QString copyQuestion(const QString &label)
{
    return QStringLiteral("Do you want to print ") + label + QStringLiteral(" copy of this print");
}

} // namespace

class WindowsPrintOutputTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;
    // Deletes its directory when destroyed, so PDF files written by a test go with it.
    std::unique_ptr<QTemporaryDir> folder;

    static PrintRequest receiptRequest()
    {
        PrintRequest request;
        request.formType = QStringLiteral("FeesReceipt");
        request.schemeName = SchemeName;
        request.vchTypeId = FeeReceiptType;
        request.parentVchTypeId = int(FeeReceiptType);
        return request;
    }

    // The fee receipt window's preview.
    frmWindowsPrint *openReceipt(int rows)
    {
        // The data is filled first because opening the preview already draws from it. The result
        // can be null if no window came up, which is why callers check it before use; the window
        // is deleted in tearDown, not by the caller.
        fillReceipt(rows);
        PrintOnWindowsTemplate(receiptRequest(), {.preview = true});
        return WindowsPrintWindow();
    }

protected:
    // The order matters: the template is saved last because it goes into the company that the
    // fixture provides.
    void setUp() override
    {
        resetPrintData();
        fixture = std::make_unique<test::ShellFixture>();
        folder = std::make_unique<QTemporaryDir>();
        // The print road makes its windows by their registered rule, as the program is wired.
        registerPrintWindows();
        SavePrintTemplate(fixture->company(), FeeReceiptType, SchemeName, receiptTemplate(), {});
    }
    void tearDown() override
    {
        // The window goes first, while the fixture with its company and services still exists.
        // Deleting null does nothing, so a test that opened no window needs no special case.
        delete WindowsPrintWindow();
        fixture.reset();
        folder.reset();
        resetPrintData();
    }

private Q_SLOTS:
    // 40 rows at 36 lines a page, through the PDF button and the desktop's own printing: a
    // file of two pages, the student on both, the total once, on the last; the window's
    // printer is the same afterwards.
    void aFeeReceiptPrintsToPdf()
    {
        frmWindowsPrint *window = openReceipt(40);
        QVERIFY(window);
        QCOMPARE(window->pageCount(), 2);
        const PrinterState before = PrinterState::of(window->printer());
        const QString file = folder->filePath(QStringLiteral("receipt.pdf"));
        // Queued before the click, because the click runs the dialog and the whole print before it
        // returns. allAnswersUsed then shows that the dialog was really asked.
        fixture->dialogs.answer(file);

        QTest::mouseClick(window->cmdAdobe, Qt::LeftButton);

        QVERIFY(fixture->dialogs.allAnswersUsed());
        QVERIFY(fixture->messages.texts().isEmpty());
        QPdfDocument pdf;
        // Reading the file back with an independent PDF reader also shows that the job was
        // finished: a missing or incomplete file does not load without an error.
        QCOMPARE(pdf.load(file), QPdfDocument::Error::None);
        QCOMPARE(pdf.pageCount(), 2);
        const QString first = pdf.getAllText(0).text();
        const QString last = pdf.getAllText(1).text();
        QVERIFY2(first.contains(Student), qPrintable(first));
        QVERIFY2(last.contains(Student), qPrintable(last));
        // Looking for row 36 and for the absence of row 37 pins the page break exactly: rows 1 to
        // 36 on the first page, 37 to 40 on the last.
        QVERIFY2(first.contains(QStringLiteral("Term fee 36")) && !first.contains(QStringLiteral("Term fee 37")),
                 qPrintable(first));
        QVERIFY2(last.contains(QStringLiteral("Term fee 40")), qPrintable(last));
        QVERIFY2(!first.contains(Total), qPrintable(first));
        QCOMPARE(last.count(Total), 1);
        QVERIFY(PrinterState::of(window->printer()) == before);
    }

    // The PDF button proposes a file named after the window's caption (characters no file
    // name may hold left out), in PDF files; Cancel prints nothing. Either way the printer
    // is the same afterwards, and a chosen file is where the one job writes.
    void thePdfButtonAsksForTheFile_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("cancelled") << false;
        QTest::newRow("chosen") << true;
    }
    void thePdfButtonAsksForTheFile()
    {
        QFETCH(bool, chosen);
        frmWindowsPrint *window = openReceipt(3);
        QVERIFY(window);
        // The header is changed after the window is open, and cmdApply_Click makes the window take
        // it over. The slash is there to put a forbidden character into the proposed file name.
        fillReceipt(3, QStringLiteral("FEE RECEIPT 2026/27"));
        window->cmdApply_Click();
        const PrinterState before = PrinterState::of(window->printer());
        const QString file = folder->filePath(QStringLiteral("chosen.pdf"));
        test::RecordingPrintService printers;
        SaveDialog dialog(chosen ? std::optional<QString>(file) : std::nullopt);

        QTest::mouseClick(window->cmdAdobe, Qt::LeftButton);

        QCOMPARE(dialog.caption, QStringLiteral("Export to PDF"));
        QCOMPARE(dialog.filter, QStringLiteral("PDF Files (*.pdf)"));
        // The name is put together from the scheme name and the header in brackets. The slash
        // becomes a space, so "2026/27" is proposed as "2026 27". QFileInfo drops any folder in
        // front.
        QCOMPARE(QFileInfo(dialog.proposed).fileName(), QStringLiteral("WindowsPrint-Receipt(FEE RECEIPT 2026 27).pdf"));
        QVERIFY(PrinterState::of(window->printer()) == before);
        if (!chosen) {
            QVERIFY(printers.jobs().isEmpty());
            return;
        }
        QCOMPARE(printers.jobs().size(), 1);
        QCOMPARE(printers.jobs().first()->outputFileName, file);
        QVERIFY(printers.jobs().first()->ended);
    }

    // Copies from the scheme's copies setting (0 or nothing is one), printed without a window;
    // from the second on the user is asked with the copy's label, and No skips only that copy;
    // each copy printed is a whole job of its own, drawn with its label; labels beyond the
    // tenth copy stay "Decuplicate".
    void copiesAreAskedForAndPrintedOneJobEach_data()
    {
        QTest::addColumn<QString>("copies");
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("printedLabels");

        const int yes = int(ui::MsgResult::Yes);
        const int no = int(ui::MsgResult::No);
        // The first copy has an empty label and is printed without a question, so there is one
        // label more than there are Yes answers.
        QTest::newRow("one") << QStringLiteral("1") << Answers{} << QStringList{} << QStringList{QString()};
        QTest::newRow("0 is one") << QStringLiteral("0") << Answers{} << QStringList{} << QStringList{QString()};
        QTest::newRow("empty is one") << QString() << Answers{} << QStringList{} << QStringList{QString()};
        QTest::newRow("three") << QStringLiteral("3") << Answers{yes, yes}
                               << QStringList{copyQuestion(QStringLiteral("Duplicate")),
                                              copyQuestion(QStringLiteral("Triplicate"))}
                               << QStringList{QString(), QStringLiteral("Duplicate"), QStringLiteral("Triplicate")};
        QTest::newRow("No to the duplicate still asks the triplicate")
            << QStringLiteral("3") << Answers{no, yes}
            << QStringList{copyQuestion(QStringLiteral("Duplicate")), copyQuestion(QStringLiteral("Triplicate"))}
            << QStringList{QString(), QStringLiteral("Triplicate")};
        // One label for each copy from the second to the twelfth, eleven in all. Copy 10 is the
        // first to be called Decuplicate, and copies 11 and 12 repeat it.
        const QStringList labels{QStringLiteral("Duplicate"),    QStringLiteral("Triplicate"),
                                 QStringLiteral("Quadruplicate"), QStringLiteral("Quintuplicate"),
                                 QStringLiteral("Sextuplicate"),  QStringLiteral("Septuplicate"),
                                 QStringLiteral("Octuplicate"),   QStringLiteral("Nonuplicate"),
                                 QStringLiteral("Decuplicate"),   QStringLiteral("Decuplicate"),
                                 QStringLiteral("Decuplicate")};
        QStringList questions;
        for (const QString &label : labels)
            questions.append(copyQuestion(label));
        // Twelve copies ask eleven questions: ten times No and then Yes. So the first copy and the
        // twelfth are printed, which shows that a run of refusals does not end the loop.
        QTest::newRow("twelve, the last three Decuplicate")
            << QStringLiteral("12") << Answers(10, no) + Answers{yes} << questions
            << QStringList{QString(), QStringLiteral("Decuplicate")};
    }
    void copiesAreAskedForAndPrintedOneJobEach()
    {
        QFETCH(QString, copies);
        QFETCH(Answers, answers);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, printedLabels);
        // 40 rows fill two pages, so the checks below can tell that each copy holds the whole
        // document and not a single page.
        fillReceipt(40);
        WindowsDocument document = ReadWindowsDocument(receiptRequest());
        // Changes the copies in the document just read, not in the stored template, so the data
        // rows need no scheme of their own.
        document.tpl.settings.copies = copies;
        test::RecordingPrintService printers;
        for (int answer : answers)
            fixture->messages.answer(ui::MsgResult(answer));
        QPrinter printer;

        // The question is passed in as a function, here the window's wantsCopy, which goes through
        // the fixture's messages without a window being open. The returned list holds the labels
        // of the copies printed, not of those asked about.
        const QStringList printed = PrintWindowsCopies(
            {document.tpl, DrawingView{}, QStringLiteral("Fee receipt"), &frmWindowsPrint::wantsCopy}, printer);

        QCOMPARE(fixture->messages.texts(), questions);
        QVERIFY(fixture->messages.allAnswersUsed());
        QCOMPARE(printed, printedLabels);
        QCOMPARE(printers.jobs().size(), printedLabels.size());
        // Printing this way must not leave a preview window behind.
        QCOMPARE(WindowsPrintWindow(), nullptr);
        for (const auto &job : printers.jobs()) {
            QVERIFY(job->ended);
            QVERIFY(!job->aborted);
            QCOMPARE(job->pageCount(), 2);
            // The recorded job counts its pages from 1, unlike QPdfDocument, which counts from 0.
            // The student is looked for on page 1 and the footer total on page 2.
            QVERIFY(job->texts(1).join(u'\n').contains(Student));
            QVERIFY(job->texts(2).join(u'\n').contains(Total));
            QCOMPARE(job->documentName, QStringLiteral("Fee receipt"));
        }
    }

    // The page turns as "Landscape Printing" says, each time the document is printed.
    void orientationFollowsLandscapePrinting_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::newRow("portrait") << false;
        QTest::newRow("landscape") << true;
    }
    void orientationFollowsLandscapePrinting()
    {
        QFETCH(bool, landscape);
        frmWindowsPrint *window = openReceipt(2);
        QVERIFY(window);
        test::RecordingPrintService printers;
        // The printer is first turned the opposite way, so the test passes just when printing sets
        // the orientation itself and does not leave what it finds.
        window->printer().setPageOrientation(landscape ? QPageLayout::Portrait : QPageLayout::Landscape);
        window->chkLandScape->setChecked(landscape);

        QTest::mouseClick(window->cmdPrint, Qt::LeftButton);

        QCOMPARE(printers.jobs().size(), 1);
        QCOMPARE(printers.jobs().first()->orientation, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    }

    // "Enable Printer Selection during print" asks for the printer first; Cancel there prints
    // nothing, a choice prints.
    void thePrinterChoiceComesFirst_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<int>("jobs");
        // An empty QVariant answers the printer dialog with Cancel, true accepts the choice.
        QTest::newRow("cancelled") << QVariant() << 0;
        QTest::newRow("chosen") << QVariant(true) << 1;
    }
    void thePrinterChoiceComesFirst()
    {
        QFETCH(QVariant, answer);
        QFETCH(int, jobs);
        frmWindowsPrint *window = openReceipt(2);
        QVERIFY(window);
        test::RecordingPrintService printers;
        window->chkSelectPrinter->setChecked(true);
        fixture->dialogs.answer(answer);

        QTest::keyClick(window, Qt::Key_F6);

        QVERIFY(fixture->dialogs.allAnswersUsed());
        QCOMPARE(printers.jobs().size(), jobs);
        // Cancelling is the user's choice and not an error, so no message may appear.
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // F6 while a copy's question is open starts no second print inside the first.
    void printingIsNotStartedAgainWhileItRuns()
    {
        frmWindowsPrint *window = openReceipt(2);
        QVERIFY(window);
        test::RecordingPrintService printers;
        // Two copies are needed to get a question at all, since the first copy is printed without
        // one.
        window->txtPrintCopies->setText(QStringLiteral("2"));
        PressingF6 user(*window);

        QTest::keyClick(window, Qt::Key_F6);

        // One question and two jobs are what a single print of two copies gives. A nested print
        // would add its own question and its own jobs.
        QCOMPARE(user.questions, QStringList{copyQuestion(QStringLiteral("Duplicate"))});
        QCOMPARE(printers.jobs().size(), 2);
        QCOMPARE(printers.openJobs(), 0);
    }

    // A job the printer refuses to begin is told as a warning and ends the print: no further
    // copy is asked for, and the window is back to drawing on the screen.
    void aPrinterRefusingTheJobIsToldAndStopsThePrint()
    {
        frmWindowsPrint *window = openReceipt(2);
        QVERIFY(window);
        RefusingPrinters printers;
        // With two copies, a print that carried on after the refusal would ask about the
        // duplicate, and that question would show up in the message texts below.
        window->txtPrintCopies->setText(QStringLiteral("2"));

        QTest::mouseClick(window->cmdPrint, Qt::LeftButton);

        QCOMPARE(fixture->messages.texts(), QStringList{QStringLiteral("The printer is offline")});
        QCOMPARE(fixture->messages.shown().constLast().icon(), int(ui::MsgExclamation));
        QCOMPARE(printers.asked, 1);
    }

    // A printer failing on page 2: its text is shown, the job is taken back (none left open),
    // no further copy is asked for, and the next redraw goes to the screen, not to a printer.
    void aFailureWhilePrintingLeavesNoJobAndRedrawsOnScreen()
    {
        frmWindowsPrint *window = openReceipt(40);
        QVERIFY(window);
        test::RecordingPrintService printers;
        // Needs the 40 rows above: with a single page the failure would not be reached.
        printers.failAtPage(2);
        window->txtPrintCopies->setText(QStringLiteral("3"));

        QTest::mouseClick(window->cmdPrint, Qt::LeftButton);

        QCOMPARE(fixture->messages.texts(), QStringList{QStringLiteral("Paper jam")});
        // One job out of three copies: the failure on the first copy ends the whole print.
        QCOMPARE(printers.jobs().size(), 1);
        QVERIFY(printers.jobs().first()->aborted);
        QCOMPARE(printers.openJobs(), 0);
        // The window has to be usable again after the failure, or the redraw below could not be
        // clicked.
        QVERIFY(window->isEnabled());
        QVERIFY(window->cmdApply->isEnabled());

        // Guards the index 1 used below; failing here is clearer than reading past the end.
        QVERIFY(window->PicDocument.size() > 1);
        // QImage is shared until written to, so this keeps the old picture while the page is drawn
        // anew.
        const QImage before = window->PicDocument[1]->surface().image();
        // The student is drawn on the page, so a redraw that reaches the screen has to change the
        // picture. Without a change in the data, a redraw and no redraw would look the same.
        printData().StudentName = QStringLiteral("Someone Else");
        QTest::mouseClick(window->cmdApply, Qt::LeftButton);

        QVERIFY(window->PicDocument[1]->surface().image() != before);
        // Still the one aborted job, so the redraw began no job of its own.
        QCOMPARE(printers.jobs().size(), 1);
    }
};

// Q_OBJECT is used in a .cpp file, so the moc output has to be included here, after the class it
// describes.
TAVRIN_REGISTER_TEST(WindowsPrintOutputTest)
#include "tst_windowsprintoutput.moc"
