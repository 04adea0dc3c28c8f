#include "Controls.h"
#include "ReceiptWindowFixture.h"
#include "PrintSchemes.h"
#include "RecordingPrinter.h"
#include "StubLp.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "VoucherFixture.h"

#include "accounting/frmReceipt.h"
#include "printing/PrintData.h"
#include "printing/PrintDocument.h"
#include "printing/PrintSchemeStore.h"
#include "printing/TextModePrint.h"
#include "printing/TextTemplate.h"
#include "printing/WindowsTemplate.h"
#include "printing/frmPrintDesigner.h"
#include "printing/frmWindowsPrint.h"

#include "platform/db/Transaction.h"
#include "platform/print/RawPrint.h"
#include "shell/AppContext.h"
#include "shell/frmMDIMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QTabBar>
#include <QTabWidget>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::voucher;
using namespace tavrin::test::receipt;
using tavrin::accounting::frmReceipt;

namespace {

constexpr qint64 Party = 201; // above the model ledgers: printed from its master
constexpr qint64 Fees = 202;
constexpr qint64 Rent = 203;

const QString StartingNumber = QStringLiteral("Please enter the starting Voucher Number");
const QString RestoreQuestion = QStringLiteral("This will clear all current schemes and default scheme will be loaded");
const QString PrintRefused = QStringLiteral("User Permission denied for printing.");
const QString Words = QStringLiteral("Rupees One Thousand Two Hundred Thirty Five Only");

// A Windows scheme of the voucher type: the party, the lines and the totals, 30 lines a page.
void storeWindowsScheme(db::Connection &company, const QString &name, int linesPerPage = 30)
{
    test::storeWindowsScheme(company, Receipt, QStringLiteral("Accounts"), name,
                             {{QStringLiteral("VchNo"), QStringLiteral("No : "), 0.5, 0.5, 2},
                              {QStringLiteral("FDrLedger"), QStringLiteral("Received from "), 1, 0.5, 5},
                              {QStringLiteral("CrLedger"), QString(), 0, 0.5, 3},
                              {QStringLiteral("Amount"), QString(), 0, 4, 1.5},
                              {QStringLiteral("TotalAmount"), QStringLiteral("Total : "), 9, 4, 2.5},
                              {QStringLiteral("Inwords"), QString(), 9.5, 0.5, 7}},
                             linesPerPage);
}

// A text-mode scheme: the number, the lines and the total, sent raw to the default printer.
void storeTextScheme(db::Connection &company, const QString &name)
{
    test::storeTextScheme(company, Receipt, name,
                          {QStringLiteral("No : <VchNo>     ]"), QStringLiteral("<TABLE>"),
                           QStringLiteral("SlNo>CrLedger      >    Amount>"), QStringLiteral("Total <TotAmt>     ]")},
                          {QStringLiteral("Printer="), QStringLiteral("PrinterType=0"), QStringLiteral("Copy=1")});
}

// The voucher type's own print options, as its options window keeps them.
void setPrintOptions(db::Connection &company, bool printImmediately, bool showPreview)
{
    QStringList pieces;
    for (const QString &piece :
         company.scalar(QStringLiteral("SELECT GeneralSettings FROM tblVchType WHERE VchTypeID = ?"), {Receipt})
             .toString()
             .split(u';', Qt::SkipEmptyParts)) {
        const QString upper = piece.toUpper();
        if (upper != u"BLNPRINTIMMEDIATELY" && upper != u"BLNSHOWPREVIEW")
            pieces << piece;
    }
    if (printImmediately)
        pieces << QStringLiteral("BLNPRINTIMMEDIATELY");
    if (showPreview)
        pieces << QStringLiteral("BLNSHOWPREVIEW");
    company.execute(QStringLiteral("UPDATE tblVchType SET GeneralSettings = ? WHERE VchTypeID = ?"),
                    {pieces.join(u';') + u';', Receipt});
}

// A receipt of two lines from the party, stored through the save module; its VchID.
qint64 storeVoucher(db::Connection &company)
{
    accounting::VoucherEntry entry;
    entry.vchTypeId = Receipt;
    entry.vchType = QStringLiteral("Receipt");
    entry.parentKind = Receipt;
    entry.number = 1;
    entry.proposedNumber = 1;
    entry.date = shell::globalSettings().WorkingDate;
    entry.headerLedgerId = Party;
    for (const auto &[ledger, amount] : {std::pair{Fees, 1000.5}, std::pair{Rent, 234.5}}) {
        accounting::VoucherLine line;
        line.ledgerId = ledger;
        line.amount = amount;
        entry.lines << line;
    }
    entry.narration = QStringLiteral("Hall and fees");
    db::Transaction transaction(company);
    const accounting::SavedVoucher saved = accounting::SaveVoucher(transaction, entry);
    transaction.commit();
    return saved.vchId;
}

void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

bool selectScheme(QComboBox *list, const QString &name)
{
    const int index = list->findText(name);
    if (index < 0)
        return false;
    list->setCurrentIndex(index);
    return true;
}

// Print windows that exist, one already on its way out included.
int printWindowsNow()
{
    int count = 0;
    for (QWidget *widget : QApplication::allWidgets())
        if (qobject_cast<printing::frmWindowsPrint *>(widget) || qobject_cast<printing::frmPrintDesigner *>(widget))
            ++count;
    return count;
}

int openPrintWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return printWindowsNow();
}

// The printers, noting at each job whether the voucher window could still be used meanwhile,
// how many print windows there were and how many windows the main window's area held.
class WatchingPrinters : public test::RecordingPrintService
{
public:
    QPointer<QWidget> voucherWindow;
    QPointer<shell::frmMDIMain> main;
    QList<bool> windowEnabled;
    QList<int> printWindows;
    QList<int> areaWindows;

    std::unique_ptr<print::PrintJob> beginJob(QPrinter &printer, const QString &documentName) override
    {
        windowEnabled << (voucherWindow && voucherWindow->isEnabled());
        printWindows << printWindowsNow();
        areaWindows << (main ? int(main->MDIArea->subWindowList().size()) : 0);
        return RecordingPrintService::beginJob(printer, documentName);
    }
};

} // namespace

class ReceiptPrintTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;

    db::Connection &company() { return fixture->company(); }

    // The receipt window on a new entry, its opening warning read, or on a stored voucher.
    std::unique_ptr<frmReceipt> openWindow(qint64 editVchId = 0)
    {
        bool loaded = false;
        std::unique_ptr<frmReceipt> window = openReceiptWindow(Receipt, editVchId, &loaded);
        if (!loaded)
            qWarning("the receipt window did not open");
        fixture->messages.texts();
        fixture->messages.clear();
        return window;
    }

    // A receipt from the party of two lines, typed and not saved.
    static bool enterVoucher(frmReceipt &window)
    {
        const bool typed = typeLine(window, QStringLiteral("TERMF"), QStringLiteral("1000.50"))
            && typeLine(window, QStringLiteral("HALLR"), QStringLiteral("234.50"));
        window.txtNarration->setText(QStringLiteral("Hall and fees"));
        return typed && chooseHeaderLedger(window, Party);
    }

    static void pressPrint(frmReceipt &window)
    {
        QAction *print = window.toolButton(QStringLiteral("Print"));
        QVERIFY(print);
        print->trigger();
    }

protected:
    void setUp() override
    {
        printing::resetPrintData();
        fixture = std::make_unique<test::ShellFixture>();
        // The print road makes its windows by their registered rule, as the program is wired.
        printing::registerPrintWindows();
        logInAsAdmin();
        shell::globalSettings().MajorCurrency = QStringLiteral("Rupees");
        shell::globalSettings().MinorCurrency = QStringLiteral("Paise");
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        shell::globalSettings().WorkingDate = QDate(2026, 6, 10);
        shell::globalSettings().FinYearStart = QDate(2026, 4, 1);
        // The model's receipt takes its lines from the bank and cash groups only.
        company().execute(QStringLiteral("UPDATE tblVchType SET CreditGroupIDs = '' WHERE VchTypeID = ?"), {Receipt});
        // A bank account of the school's own, kept under its full name: a receipt's header.
        addLedger(company(), {Party, QStringLiteral("PTA ACCOUNT"), QStringLiteral("Parent Association"), BankGroup});
        addLedger(company(), {Fees, QStringLiteral("TERM FEES"), QStringLiteral("Fees Received")});
        addLedger(company(), {Rent, QStringLiteral("HALL RENT"), QStringLiteral("Hall Rent")});
    }
    void tearDown() override
    {
        delete printing::WindowsPrintWindow();
        delete printing::TextModePrintWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fixture.reset();
        printing::resetPrintData();
    }

private Q_SLOTS:
    // A stored voucher, opened for editing, prints from the toolbar on its Windows scheme: the
    // preview's PDF holds the party's name from its master, both lines, the total and the
    // total in words.
    void aVoucherPrintsToPdfOnItsWindowsScheme()
    {
        storeWindowsScheme(company(), QStringLiteral("Voucher"));
        setPrintOptions(company(), false, true);
        std::unique_ptr<frmReceipt> window = openWindow(storeVoucher(company()));
        QVERIFY(window->EditMode());
        QVERIFY(selectScheme(window->cboInvScheme, QStringLiteral("Voucher")));

        pressPrint(*window);

        printing::frmWindowsPrint *preview = printing::WindowsPrintWindow();
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QVERIFY(preview->MblnPreview);
        QCOMPARE(preview->CurrentSchemeName, QStringLiteral("Voucher"));
        QCOMPARE(preview->MVchTypeID, Receipt);
        QVERIFY(window->isEnabled());
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("voucher.pdf"));
        fixture->dialogs.answer(file);
        QTest::mouseClick(preview->cmdAdobe, Qt::LeftButton);

        QVERIFY(fixture->messages.texts().isEmpty());
        QPdfDocument pdf;
        QCOMPARE(pdf.load(file), QPdfDocument::Error::None);
        QCOMPARE(pdf.pageCount(), 1);
        const QString text = pdf.getAllText(0).text();
        for (const QString &expected :
             {QStringLiteral("Received from Parent Association"), QStringLiteral("TERM FEES"),
              QStringLiteral("HALL RENT"), QStringLiteral("1000.50"), QStringLiteral("234.50"),
              QStringLiteral("Total : 1235.00"), Words, QStringLiteral("No : 1")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
    }

    // The voucher type decides what follows the drawing: printed at once, the preview shown,
    // both, or neither, when nothing at all is left to see. The voucher window cannot be used
    // while the print runs and can again afterwards. The entry prints as typed, unsaved.
    void theVoucherTypeDecidesPrintAndPreview_data()
    {
        QTest::addColumn<bool>("printImmediately");
        QTest::addColumn<bool>("showPreview");
        QTest::newRow("neither") << false << false;
        QTest::newRow("preview") << false << true;
        QTest::newRow("print") << true << false;
        QTest::newRow("print and preview") << true << true;
    }
    void theVoucherTypeDecidesPrintAndPreview()
    {
        QFETCH(bool, printImmediately);
        QFETCH(bool, showPreview);
        storeWindowsScheme(company(), QStringLiteral("Voucher"));
        setPrintOptions(company(), printImmediately, showPreview);
        std::unique_ptr<frmReceipt> window = openWindow();
        QVERIFY(enterVoucher(*window));
        QVERIFY(selectScheme(window->cboInvScheme, QStringLiteral("Voucher")));
        WatchingPrinters printers;
        printers.voucherWindow = window.get();

        window->PrintVoucher();

        QCOMPARE(printers.jobs().size(), printImmediately ? 1 : 0);
        if (printImmediately) {
            QCOMPARE(printers.windowEnabled, QList<bool>{false});
            const QString printed = printers.jobs().first()->texts(1).join(u'\n');
            QVERIFY2(printed.contains(QStringLiteral("HALL RENT")) && printed.contains(Words), qPrintable(printed));
        }
        QCOMPARE(openPrintWindows(), showPreview ? 1 : 0);
        QCOMPARE(printing::WindowsPrintWindow() != nullptr, showPreview);
        if (showPreview)
            QVERIFY(printing::WindowsPrintWindow()->isVisible());
        QVERIFY(window->isEnabled());
        QVERIFY(fixture->messages.texts().isEmpty());
        QCOMPARE(countOf(company(), QStringLiteral("SELECT COUNT(*) FROM tblNotes")), 0);
    }

    // A voucher printed directly makes no print window, in the main window's area or on its
    // own, before, during or after the print; each page is drawn once, on the printer.
    void aDirectPrintMakesNoWindowAndDrawsEachPageOnce()
    {
        storeWindowsScheme(company(), QStringLiteral("Voucher"), 1);
        setPrintOptions(company(), true, false);
        shell::frmMDIMain main;
        main.resize(1000, 700);
        main.show();
        std::unique_ptr<frmReceipt> window = openWindow();
        QVERIFY(enterVoucher(*window));
        QVERIFY(selectScheme(window->cboInvScheme, QStringLiteral("Voucher")));
        const int areaBefore = int(main.MDIArea->subWindowList().size());
        WatchingPrinters printers;
        printers.main = &main;

        window->PrintVoucher();

        QVERIFY(fixture->messages.texts().isEmpty());
        QCOMPARE(printers.jobs().size(), 1);
        QCOMPARE(printers.printWindows, QList<int>{0});
        QCOMPARE(printers.areaWindows, QList<int>{areaBefore});
        QCOMPARE(int(main.MDIArea->subWindowList().size()), areaBefore);
        QCOMPARE(openPrintWindows(), 0);
        const auto &job = printers.jobs().first();
        QVERIFY(job->ended);
        QCOMPARE(job->pageCount(), 2);
        for (int page = 1; page <= 2; ++page)
            QCOMPARE(job->texts(page).filter(QStringLiteral("No : 1")).size(), 1);
        QCOMPARE(job->texts(1).filter(QStringLiteral("TERM FEES")).size(), 1);
        QCOMPARE(job->texts(2).filter(QStringLiteral("HALL RENT")).size(), 1);
        QCOMPARE(job->texts(2).filter(QStringLiteral("Total : 1235.00")).size(), 1);
    }

    // A scheme saved under a new name in a print window opened from the voucher joins the list
    // it was opened from, with its kind; deleted there, it leaves that list. The other list of
    // the voucher stays as it was.
    void schemesSavedOrDeletedInThePrintWindowFollowInItsList_data()
    {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<int>("kind");
        QTest::newRow("a Windows scheme's design") << "Voucher" << 0;
        QTest::newRow("a text-mode scheme's window") << "Bill" << 1;
        QTest::newRow("the cheque's design") << "cheque" << 0;
    }
    void schemesSavedOrDeletedInThePrintWindowFollowInItsList()
    {
        QFETCH(QString, opened);
        QFETCH(int, kind);
        test::StubLp lp;
        storeWindowsScheme(company(), QStringLiteral("Voucher"));
        storeTextScheme(company(), QStringLiteral("Bill"));
        std::unique_ptr<frmReceipt> window = openWindow();
        QVERIFY(enterVoucher(*window));
        const bool cheque = opened == u"cheque";
        QComboBox *list = cheque ? window->cboInvSchemeCheque : window->cboInvScheme;
        QComboBox *other = cheque ? window->cboInvScheme : window->cboInvSchemeCheque;
        const QStringList otherBefore = tavrin::test::entries(*other);
        const QString added = QStringLiteral("Half page");
        if (cheque) {
            fixture->messages.answer(ui::MsgResult::Yes);
            QTest::mouseClick(window->cmdPreviewCheque, Qt::LeftButton);
            fixture->messages.texts();
            fixture->messages.clear();
        } else {
            QVERIFY(selectScheme(list, opened));
            QTest::mouseClick(window->cmdPreview, Qt::LeftButton);
        }

        if (kind == 0) {
            printing::frmWindowsPrint *print = printing::WindowsPrintWindow();
            QVERIFY(print);
            print->tabMain->setCurrentIndex(0);
            print->tabPane->setCurrentIndex(1);
            typeInto(print->txtSchemeName, added);
            QTest::mouseClick(print->cmdSaveAs, Qt::LeftButton);
            QVERIFY(tavrin::test::entries(*list).contains(added));
            QCOMPARE(list->itemData(list->findText(added)).toInt(), 0);
            typeInto(print->txtSchemeName, added);
            fixture->messages.answer(ui::MsgResult::Yes);
            QTest::mouseClick(print->cmdDelete, Qt::LeftButton);
        } else {
            printing::frmPrintDesigner *print = printing::TextModePrintWindow();
            QVERIFY(print);
            print->tabMain->setCurrentIndex(0);
            QTest::mouseClick(print->cmdSaveScheme, Qt::LeftButton);
            typeInto(print->txtSchemeName, added);
            QTest::mouseClick(print->cmdSaveas, Qt::LeftButton);
            QVERIFY(tavrin::test::entries(*list).contains(added));
            QCOMPARE(list->itemData(list->findText(added)).toInt(), 1);
            typeInto(print->txtSchemeName, added);
            fixture->messages.answer(ui::MsgResult::Yes);
            QTest::mouseClick(print->cmdDelete, Qt::LeftButton);
        }

        QCOMPARE(fixture->messages.texts(), QStringList{QStringLiteral("Are you sure to Delete this Print Scheme")});
        QVERIFY(!tavrin::test::entries(*list).contains(added));
        QCOMPARE(tavrin::test::entries(*other), otherBefore);
    }

    // A voucher type without schemes offers "WINDOWS PRINT": printing on it asks whether the
    // default voucher layout is to be loaded. Yes stores it under that name; No stores
    // nothing, and the preview still shows the voucher on that layout, ready to print.
    void aTypeWithoutSchemesPrintsOnWindowsPrint_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes stores the default") << true;
        QTest::newRow("No stores nothing") << false;
    }
    void aTypeWithoutSchemesPrintsOnWindowsPrint()
    {
        QFETCH(bool, yes);
        setPrintOptions(company(), false, true);
        std::unique_ptr<frmReceipt> window = openWindow();
        QVERIFY(enterVoucher(*window));
        QCOMPARE(window->cboInvScheme->itemText(0), QStringLiteral("WINDOWS PRINT"));
        QCOMPARE(window->cboInvScheme->itemText(1), QStringLiteral("DOS PRINT"));
        QVERIFY(selectScheme(window->cboInvScheme, QStringLiteral("WINDOWS PRINT")));
        fixture->messages.answer(yes ? ui::MsgResult::Yes : ui::MsgResult::No);

        window->PrintVoucher();

        QCOMPARE(fixture->messages.texts(), QStringList{RestoreQuestion});
        printing::frmWindowsPrint *preview = printing::WindowsPrintWindow();
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->CurrentSchemeName, QStringLiteral("WINDOWS PRINT"));
        QCOMPARE(printing::LoadPrintScheme(company(), Receipt, QStringLiteral("WINDOWS PRINT")).has_value(), yes);
        QCOMPARE(countOf(company(), QStringLiteral("SELECT COUNT(*) FROM tblPrintScheme")), yes ? 1 : 0);
        QVERIFY(window->isEnabled());

        test::RecordingPrintService printers;
        QTest::mouseClick(preview->cmdPrint, Qt::LeftButton);
        QCOMPARE(printers.jobs().size(), 1);
        const QString printed = printers.jobs().first()->texts(1).join(u'\n');
        QVERIFY2(printed.contains(QStringLiteral("HALL RENT")) && printed.contains(QStringLiteral("1235.00")),
                 qPrintable(printed));
        QCOMPARE(fixture->messages.texts(), QStringList{RestoreQuestion});
    }

    // A text-mode scheme goes through the text-mode window: printed at once to the printer
    // as one raw job, or shown with the voucher laid out; a window not shown does not stay.
    void aTextModeSchemeGoesThroughTheTextModeWindow_data()
    {
        QTest::addColumn<bool>("printImmediately");
        QTest::addColumn<bool>("showPreview");
        QTest::newRow("print") << true << false;
        QTest::newRow("preview") << false << true;
    }
    void aTextModeSchemeGoesThroughTheTextModeWindow()
    {
        QFETCH(bool, printImmediately);
        QFETCH(bool, showPreview);
        test::StubLp lp;
        print::setPrinterLookup([](const QString &) { return true; });
        const auto lookupBack = qScopeGuard([] { print::setPrinterLookup({}); });
        storeTextScheme(company(), QStringLiteral("Bill"));
        setPrintOptions(company(), printImmediately, showPreview);
        std::unique_ptr<frmReceipt> window = openWindow();
        QVERIFY(enterVoucher(*window));
        QVERIFY(selectScheme(window->cboInvScheme, QStringLiteral("Bill")));
        QCOMPARE(window->cboInvScheme->currentData().toInt(), 1);

        window->PrintVoucher();

        QVERIFY(fixture->messages.texts().isEmpty());
        QCOMPARE(lp.runs().size(), printImmediately ? 1 : 0);
        if (printImmediately) {
            const QByteArray job = lp.runs().first().input;
            QVERIFY2(job.contains("TERM FEES") && job.contains("HALL RENT") && job.contains("1235.00"),
                     job.constData());
        }
        QCOMPARE(printing::TextModePrintWindow() != nullptr, showPreview);
        QCOMPARE(openPrintWindows(), showPreview ? 1 : 0);
        if (showPreview) {
            printing::frmPrintDesigner *designer = printing::TextModePrintWindow();
            QVERIFY(designer->isVisible());
            QVERIFY2(designer->previewText().contains(QStringLiteral("HALL RENT")),
                     qPrintable(designer->previewText()));
        }
        QVERIFY(!printing::WindowsPrintWindow());
        QVERIFY(window->isEnabled());
    }

    // A type without text-mode schemes of its own previews "DOS PRINT" on the default voucher
    // design, whose total line shows the voucher's total.
    void theDefaultTextDesignShowsTheTotal()
    {
        setPrintOptions(company(), false, true);
        std::unique_ptr<frmReceipt> window = openWindow();
        QVERIFY(enterVoucher(*window));
        QVERIFY(selectScheme(window->cboInvScheme, QStringLiteral("DOS PRINT")));

        window->PrintVoucher();

        QVERIFY(fixture->messages.texts().isEmpty());
        printing::frmPrintDesigner *designer = printing::TextModePrintWindow();
        QVERIFY(designer);
        const QString preview = designer->previewText();
        QVERIFY2(preview.contains(QStringLiteral(":<BIG>1235.00     </BIG>")), qPrintable(preview));
        QVERIFY2(!preview.contains(QStringLiteral("<BillAmount>")), qPrintable(preview));
    }

    // Test Print shows the scheme with the entry as typed (its lists' texts included), for the
    // design of a Windows scheme or the text-mode window, and prints nothing.
    void testPrintShowsTheSchemeWithoutPrinting_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("Windows") << "Voucher";
        QTest::newRow("text mode") << "Bill";
    }
    void testPrintShowsTheSchemeWithoutPrinting()
    {
        QFETCH(QString, scheme);
        test::StubLp lp;
        storeWindowsScheme(company(), QStringLiteral("Voucher"));
        storeTextScheme(company(), QStringLiteral("Bill"));
        setPrintOptions(company(), true, false);
        shell::globalSettings().CostCentreEnabled = true;
        addCostCentre(company(), 5, QStringLiteral("LIBRARY BLOCK"));
        addStudent(company(), 77, 777, QStringLiteral("ASHA"));
        std::unique_ptr<frmReceipt> window = openWindow();
        QVERIFY(enterVoucher(*window));
        QVERIFY(selectScheme(window->cboInvScheme, scheme));
        window->cboCostCentre->setCurrentIndex(window->cboCostCentre->findText(QStringLiteral("LIBRARY BLOCK")));
        window->cboStudent->setCurrentIndex(window->cboStudent->findData(qint64(777)));
        QVERIFY(window->cboStudent->currentIndex() > 0);
        test::RecordingPrintService printers;

        QTest::mouseClick(window->cmdPreview, Qt::LeftButton);

        QVERIFY(fixture->messages.texts().isEmpty());
        QVERIFY(printers.jobs().isEmpty());
        QVERIFY(lp.runs().isEmpty());
        const printing::PrintData &pd = printing::printData();
        QCOMPARE(pd.CrLedger().at(2), QStringLiteral("HALL RENT"));
        QCOMPARE(pd.TotalAmount, QStringLiteral("1235.00"));
        QCOMPARE(pd.PartyName, QStringLiteral("Parent Association"));
        QCOMPARE(pd.VchNo, window->txtVchNo->text());
        QCOMPARE(pd.VchDate, QStringLiteral("10/Jun/26"));
        QCOMPARE(pd.InvoiceHeader, QStringLiteral("RECEIPT"));
        QCOMPARE(pd.Narration, QStringLiteral("Hall and fees"));
        QCOMPARE(pd.CostCentre, QStringLiteral("LIBRARY BLOCK"));
        QVERIFY(pd.StudentName.startsWith(QStringLiteral("ASHA")));
        QCOMPARE(pd.StudentName, window->cboStudent->currentText());
        if (scheme == u"Bill") {
            QVERIFY(printing::TextModePrintWindow());
            QVERIFY(printing::TextModePrintWindow()->isVisible());
            QVERIFY(!printing::WindowsPrintWindow());
        } else {
            printing::frmWindowsPrint *designer = printing::WindowsPrintWindow();
            QVERIFY(designer);
            QVERIFY(designer->isVisible());
            QVERIFY(!designer->MblnPreview);
            QCOMPARE(designer->CurrentSchemeName, QStringLiteral("Voucher"));
            QVERIFY(!printing::TextModePrintWindow());
        }
        QCOMPARE(countOf(company(), QStringLiteral("SELECT COUNT(*) FROM tblNotes")), 0);
    }

    // A voucher type without cheque schemes previews the cheque on "DEFAULT", kept under the
    // negated voucher type with the default cheque layout; the cheque carries the total in
    // figures and words and the first line's ledger.
    void theChequePreviewsOnDefault()
    {
        shell::globalSettings().LakhsCroresInWords = true;
        std::unique_ptr<frmReceipt> window = openWindow();
        QVERIFY(enterVoucher(*window));
        QCOMPARE(window->cboInvSchemeCheque->count(), 1);
        QCOMPARE(window->cboInvSchemeCheque->currentText(), QStringLiteral("DEFAULT"));
        window->dtpChequeDate->setDate(QDate(2026, 5, 2));
        fixture->messages.answer(ui::MsgResult::Yes);
        test::RecordingPrintService printers;

        QTest::mouseClick(window->cmdPreviewCheque, Qt::LeftButton);

        QCOMPARE(fixture->messages.texts(), QStringList{RestoreQuestion});
        printing::frmWindowsPrint *cheque = printing::WindowsPrintWindow();
        QVERIFY(cheque);
        QVERIFY(cheque->isVisible());
        QCOMPARE(cheque->CurrentSchemeName, QStringLiteral("DEFAULT"));
        QCOMPARE(cheque->MVchTypeID, -Receipt);
        QVERIFY(printing::LoadPrintScheme(company(), -Receipt, QStringLiteral("DEFAULT")));
        QVERIFY(printers.jobs().isEmpty());
        const printing::PrintData &pd = printing::printData();
        QCOMPARE(pd.ItemCount, 1);
        QCOMPARE(pd.CheQ_Party, QStringLiteral("TERM FEES"));
        QCOMPARE(pd.CheQ_Amount, QStringLiteral("1235.00"));
        QCOMPARE(pd.CheQ_Inwords, Words);
        QCOMPARE(pd.CheQ_Date, QStringLiteral("02/May/26"));
    }

    // Without the print right, Print, Test Print and Preview CP each refuse with the rights
    // check's message, and nothing is filled, shown or printed.
    void withoutThePrintRightNothingPrints_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Print") << "Print";
        QTest::newRow("Test Print") << "cmdPreview";
        QTest::newRow("Preview CP") << "cmdPreviewCheque";
    }
    void withoutThePrintRightNothingPrints()
    {
        QFETCH(QString, command);
        storeWindowsScheme(company(), QStringLiteral("Voucher"));
        setPrintOptions(company(), true, true);
        logInWithVoucherRights(Receipt, QStringLiteral("P"));
        std::unique_ptr<frmReceipt> window = openWindow(storeVoucher(company()));
        QVERIFY(window->EditMode());
        QVERIFY(selectScheme(window->cboInvScheme, QStringLiteral("Voucher")));
        test::RecordingPrintService printers;

        if (command == u"Print")
            pressPrint(*window);
        else
            QTest::mouseClick(window->findChild<QPushButton *>(command), Qt::LeftButton);

        QCOMPARE(fixture->messages.texts(), QStringList{PrintRefused});
        QCOMPARE(openPrintWindows(), 0);
        QVERIFY(printers.jobs().isEmpty());
        QCOMPARE(printing::printData().ItemCount, 0);
        QCOMPARE(printing::printData().CheQ_Amount, QString());
        QVERIFY(window->isEnabled());
    }

    // A voucher whose print data cannot be read prints nothing: the error is shown and the
    // window can be used again.
    void aFailedFillingPrintsNothing()
    {
        storeWindowsScheme(company(), QStringLiteral("Voucher"));
        setPrintOptions(company(), true, true);
        std::unique_ptr<frmReceipt> window = openWindow();
        QVERIFY(enterVoucher(*window));
        QVERIFY(selectScheme(window->cboInvScheme, QStringLiteral("Voucher")));
        company().execute(QStringLiteral("ALTER TABLE tblLedger RENAME TO tblLedgerGone"));
        const auto back = qScopeGuard(
            [this] { company().execute(QStringLiteral("ALTER TABLE tblLedgerGone RENAME TO tblLedger")); });
        test::RecordingPrintService printers;

        window->PrintVoucher();

        const QStringList said = fixture->messages.texts();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(QStringLiteral("tblLedger"), Qt::CaseInsensitive), qPrintable(said.first()));
        QCOMPARE(openPrintWindows(), 0);
        QVERIFY(printers.jobs().isEmpty());
        QCOMPARE(printing::printData().ItemCount, 0);
        QVERIFY(window->isEnabled());
    }
};

TAVRIN_REGISTER_TEST(ReceiptPrintTest)

#include "tst_receiptprint.moc"
