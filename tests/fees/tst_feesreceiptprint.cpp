/*
 * Checks how a fees receipt becomes the shared print data, and how that data comes out on a
 * Windows scheme, a text-mode scheme, a PDF or a preview window. A test builds its receipt with
 * receiptOf from lines made by tuition and lab. It then either fills the print data and reads it
 * back, or stores a scheme, prints or previews on it and looks at the recorded jobs, the files
 * written and the windows left open. The print data and both print windows are reached through
 * global functions, so setUp and tearDown clear them to keep one test's receipt out of the next.
 */
#include "ClassSchool.h"
#include "PrintSchemes.h"
#include "RecordingPrinter.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/FeesReceiptPrint.h"
#include "printing/PrintData.h"
#include "printing/PrintDocument.h"
#include "printing/TextModePrint.h"
#include "printing/frmPrintDesigner.h"
#include "printing/frmWindowsPrint.h"

#include "platform/db/Connection.h"
#include "platform/sys/Clock.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::classschool;
using fees::ReceiptScheme;

// Lets a QList of these lines be a column of itemsFollowTheLines_data, which passes through
// QVariant. The macro has to stand outside any namespace, so it comes before the unnamed one.
Q_DECLARE_METATYPE(fees::FeesReceiptLine)

namespace {

// The fee receipt's base voucher type: its print schemes are kept under it.
constexpr qint64 ReceiptType = 24;
// What counts for the items is that a ledger id is not 0: a line with ledger 0 is left out of the
// print.
constexpr qint64 TuitionLedger = 301;
constexpr qint64 LabLedger = 302;

// The name receiptOf gives to student 1. Tests also look for it to tell his receipt from the one
// of student 3.
const QString Arun = QStringLiteral("Arun K Nair");

// A line of the receipt grid: its head (with or without a ledger), due month and figures.
fees::FeesReceiptLine line(qint64 feesId, qint64 ledgerId, const char *month, double fees, double amount)
{
    // Fills a line whose figures agree with each other, so a test changes just what it is about.
    // For tuition("July/2021", 500, 480) the fee, the payable and the actual fee are 500, the
    // amount is 480 and the discount 20; fine and concession are not set here.
    fees::FeesReceiptLine l;
    l.feesId = feesId;
    // The blanks around TUITION, and the one after Monthly below, are deliberate: the expected
    // items read "TUITION|Monthly", so they hold only if the names are trimmed on the way to
    // print.
    l.feesName = feesId == Tuition ? QStringLiteral(" TUITION ") : QStringLiteral("LAB");
    l.period = QStringLiteral("Monthly ");
    l.dueDate = QString::fromLatin1(month);
    l.fees = fees;
    l.feesPayable = fees;
    l.amount = amount;
    // The discount is derived, not passed: whoever changes the amount of a finished line must set
    // the discount again, as the June line of itemsFollowTheLines_data does.
    l.discount = fees - amount;
    l.actualFee = fees;
    l.ledgerId = ledgerId;
    l.showInPrint = true;
    return l;
}

// A tuition line always has its ledger, so it always makes or joins an item. An amount below the
// fee becomes a discount.
fees::FeesReceiptLine tuition(const char *month, double fees, double amount)
{
    return line(Tuition, TuitionLedger, month, fees, amount);
}

// A lab line is paid in full, so its discount is 0. Passing 0 as the ledger makes the line that
// must be left out.
fees::FeesReceiptLine lab(const char *month, double fees, qint64 ledgerId = LabLedger)
{
    return line(Lab, ledgerId, month, fees, fees);
}

// Builds a receipt for student 1 or 3: any id but 1 gets the name of student 3. The admission
// number is 100 plus the id, so student 1 prints "101". Address and phone are not part of the
// source; the tests put them in the student's record with setStudent, and FillReceiptPrintData is
// given the company to find them.
fees::FeesReceiptPrintSource receiptOf(qint64 studentId, const QList<fees::FeesReceiptLine> &lines)
{
    fees::FeesReceiptPrintSource source;
    fees::FeesReceiptEntry &entry = source.entry;
    entry.vchTypeId = ReceiptType;
    entry.vchType = QStringLiteral("Fees Receipt");
    entry.vchNo = 41;
    // The two dates are a day apart so that one printed in place of the other shows in the header
    // test.
    entry.feesDate = QDate(2021, 7, 5);
    entry.vchDate = QDate(2021, 7, 6);
    entry.studentId = studentId;
    entry.admissionNo = QString::number(100 + studentId);
    entry.classId = BScClass;
    entry.semesterId = Sem1;
    entry.mop = QStringLiteral("Cash");
    entry.narration = QStringLiteral("July dues");
    entry.lines = lines;
    source.caption = QStringLiteral("Fees Receipt");
    source.studentName = studentId == 1 ? Arun : QStringLiteral("Chitra Das");
    source.semester = QStringLiteral("SEM 1");
    source.staff = QStringLiteral("T1-Anil");
    return source;
}

// The printed items, a line of texts each: serial, head, period, due month, months merged,
// fine, fine paid, discount, concession, fee, payable, amount, actual fee.
QStringList printedItems()
{
    // Reads the global print data, so it describes whichever receipt was filled last. The order of
    // the fields here is the order in the expected strings; changing one means changing the other.
    const printing::PrintData &pd = printing::printData();
    QStringList items;
    // Items are counted from 1 and ItemCount is the last of them, not one past it.
    for (int row = 1; row <= pd.ItemCount; ++row)
        items << QStringList{pd.SlNo.at(row),     pd.FeesHead.at(row),    pd.Period.at(row),
                             pd.DueDate.at(row),  pd.Installment.at(row), pd.Fine.at(row),
                             pd.FinePaid.at(row), pd.FeeDiscount.at(row), pd.Concession.at(row),
                             pd.Fees.at(row),     pd.FeesPayable.at(row), pd.Amount.at(row),
                             pd.ActAmount.at(row)}
                     .join(u'|');
    return items;
}

// The Windows scheme: the student, the items and the totals.
void storeWindowsScheme(db::Connection &company, const QString &name)
{
    // The test:: prefix reaches the shared helper; without it the name would mean this function,
    // which takes fewer arguments. The texts beside the fields are what the tests search for:
    // "Receipt " before RecNo gives "Receipt 41", "Total " before BillAmount gives "Total
    // 1500.00".
    test::storeWindowsScheme(company, ReceiptType, QStringLiteral("FeesReceipt"), name,
                             {{QStringLiteral("RecNo"), QStringLiteral("Receipt "), 0.5, 0.5, 2},
                              {QStringLiteral("StudentName"), QStringLiteral("Name "), 1, 0.5, 3},
                              {QStringLiteral("StudentAddress"), QStringLiteral("Address "), 1.3, 0.5, 3},
                              {QStringLiteral("FeesHead"), QString(), 0, 0.5, 2},
                              {QStringLiteral("DueDate"), QString(), 0, 2.5, 1.5},
                              {QStringLiteral("Installment"), QString(), 0, 4, 1},
                              {QStringLiteral("Amount"), QString(), 0, 5, 1.5},
                              {QStringLiteral("BillAmount"), QStringLiteral("Total "), 9, 4, 2.5},
                              {QStringLiteral("Inwords"), QString(), 9.5, 0.5, 7}});
}

// The text-mode scheme, written into the print folder instead of a printer.
void storeTextScheme(db::Connection &company, const QString &name, const QString &folder)
{
    // The folder comes from the caller's QTemporaryDir, so a test can count the files in it to
    // learn whether the receipt was printed. The name must be that of the scheme kind the test
    // prints on.
    test::storeTextScheme(company, ReceiptType, name,
                          {QStringLiteral("Receipt <RecNo>     ]"), QStringLiteral("<StudentName>        ]"),
                           QStringLiteral("<TABLE>"), QStringLiteral("SlNo>FeesHead    >Installment>    Amount>"),
                           QStringLiteral("Total <BillAmount>     ]")},
                          {QStringLiteral("Printer=<PrintToFile>"), QStringLiteral("PrinterType=0"),
                           QStringLiteral("Copy=1"), QStringLiteral("PrintFolder=") + folder});
}

// Gives bare file names without their folder, which is why fileText takes the folder again. An
// empty folder gives an empty list.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files);
}

QByteArray fileText(const QString &folder, const QString &name)
{
    // A file that cannot be opened reads as empty, so the caller's search for the receipt's texts
    // fails instead of the reading itself.
    QFile file(QDir(folder).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Runs each test on the company of a ShellFixture that setUp makes and tearDown drops. The fixture
// also holds the answers given to dialogs and the messages shown, which the tests check.
class FeesReceiptPrintTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;

    // Valid only between setUp and tearDown, while the fixture exists.
    db::Connection &company() { return fixture->company(); }

    // Changes a student already in the company; for an id that is not there the UPDATE touches no
    // row. An empty QVariant stands for nothing stored.
    void setStudent(qint64 studentId, const QVariant &address, const QVariant &phone)
    {
        company().execute(QStringLiteral("UPDATE tblStudent SET Address = ?, PhoneNo = ? WHERE StudentID = ?"),
                          {address, phone, studentId});
    }

protected:
    void setUp() override
    {
        // The order matters: company() needs the fixture, and setStudent needs the students that
        // fill puts in. The print data is cleared first so no test starts with an earlier receipt.
        printing::resetPrintData();
        fixture = std::make_unique<test::ShellFixture>();
        printing::registerPrintWindows();
        test::logInAsAdmin();
        shell::GlobalSettings &settings = shell::globalSettings();
        settings.MajorCurrency = QStringLiteral("Rupees");
        settings.MinorCurrency = QStringLiteral("Paise");
        settings.AmountFormat = QStringLiteral("#0.00");
        settings.LakhsCroresInWords = true;
        // A fixed time makes the printed one predictable: 14:35 comes out as "02:35 PM" in the
        // header test.
        sys::setNowForTests(QDateTime(QDate(2021, 7, 6), QTime(14, 35)));
        fill(company());
        setStudent(1, QStringLiteral("Kovilakam, MG Road"), QStringLiteral("0484 2345678"));
    }
    void tearDown() override
    {
        // The windows go before the fixture they were opened under. Deleting a null pointer does
        // nothing, so tests that opened no window pass through here too. Sending the deferred
        // deletes then finishes objects that were only marked with deleteLater.
        delete printing::WindowsPrintWindow();
        delete printing::TextModePrintWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fixture.reset();
        printing::resetPrintData();
        sys::setNowForTests();
    }

private Q_SLOTS:
    // One item per line whose head has a ledger, numbered by its line; consolidated, the
    // months of one head at one fee that follow each other are one item: their figures added,
    // the fee the one fee, the rest from the first month.
    void itemsFollowTheLines_data()
    {
        QTest::addColumn<QList<fees::FeesReceiptLine>>("lines");
        QTest::addColumn<bool>("consolidated");
        QTest::addColumn<QStringList>("items");

        // June carries a figure in every column so that the sums can be told apart: 500 fee plus
        // 20 fine less 50 concession is 470 payable, and less 20 discount is 450 paid.
        fees::FeesReceiptLine june = tuition("June/2021", 500, 500);
        june.fine = 20;
        june.finePaid = 20;
        june.concession = 50;
        june.feesPayable = 470;
        june.amount = 450;
        june.discount = 20;
        june.actualFee = 550;
        const fees::FeesReceiptLine july = tuition("July/2021", 500, 480);
        const fees::FeesReceiptLine august = tuition("August/2021", 500, 500);
        const fees::FeesReceiptLine september = tuition("September/2021", 600, 600);
        const QList<fees::FeesReceiptLine> threeMonths{june, july, august};

        // The sums over the three lines: payable 470 + 500 + 500 = 1470, amount 450 + 480 + 500 =
        // 1430, discount 20 + 20 + 0 = 40, actual fee 550 + 500 + 500 = 1550. The fee stays 500,
        // and the 3 after the month counts the lines merged.
        QTest::newRow("three months at one fee merge into one item")
            << threeMonths << true
            << QStringList{"1|TUITION|Monthly|June/2021|3|20.00|20.00|40.00|50.00|500.00|1470.00|1430.00|1550.00"};
        // Consolidated items are numbered by item: September is the fourth line but prints as 2.
        QTest::newRow("a fourth month at another fee starts an item")
            << (threeMonths + QList{september}) << true
            << QStringList{"1|TUITION|Monthly|June/2021|3|20.00|20.00|40.00|50.00|500.00|1470.00|1430.00|1550.00",
                           "2|TUITION|Monthly|September/2021|1|0.00|0.00|0.00|0.00|600.00|600.00|600.00|600.00"};
        // The field after the month is empty here, not 1: the count of months is given only on a
        // consolidated receipt.
        QTest::newRow("not consolidated, each month is an item numbered by its line")
            << threeMonths << false
            << QStringList{"1|TUITION|Monthly|June/2021||20.00|20.00|20.00|50.00|500.00|470.00|450.00|550.00",
                           "2|TUITION|Monthly|July/2021||0.00|0.00|20.00|0.00|500.00|500.00|480.00|500.00",
                           "3|TUITION|Monthly|August/2021||0.00|0.00|0.00|0.00|500.00|500.00|500.00|500.00"};
        // July and August have the same head and fee, yet stay apart because LAB stands between
        // them; merging looks at neighbours only.
        QTest::newRow("the same head after another head is an item of its own")
            << QList{july, lab("July/2021", 200), august} << true
            << QStringList{"1|TUITION|Monthly|July/2021|1|0.00|0.00|20.00|0.00|500.00|500.00|480.00|500.00",
                           "2|LAB|Monthly|July/2021|1|0.00|0.00|0.00|0.00|200.00|200.00|200.00|200.00",
                           "3|TUITION|Monthly|August/2021|1|0.00|0.00|0.00|0.00|500.00|500.00|500.00|500.00"};
        // The number 2 is missing from the result on purpose, as the line left out still counts.
        QTest::newRow("a head without a ledger is left out, the others keep their line numbers")
            << QList{july, lab("July/2021", 200, 0), august} << false
            << QStringList{"1|TUITION|Monthly|July/2021||0.00|0.00|20.00|0.00|500.00|500.00|480.00|500.00",
                           "3|TUITION|Monthly|August/2021||0.00|0.00|0.00|0.00|500.00|500.00|500.00|500.00"};
        // Tuition is the second line but gets number 1, unlike in the row before, because
        // consolidated numbers count the items printed.
        QTest::newRow("a head without a ledger is left out, consolidated too")
            << QList{lab("June/2021", 200, 0), july, lab("July/2021", 200, 0)} << true
            << QStringList{"1|TUITION|Monthly|July/2021|1|0.00|0.00|20.00|0.00|500.00|500.00|480.00|500.00"};
    }
    void itemsFollowTheLines()
    {
        QFETCH(QList<fees::FeesReceiptLine>, lines);
        QFETCH(bool, consolidated);
        QFETCH(QStringList, items);

        // Leaves its result in the global print data, which printedItems reads next.
        fees::FillReceiptPrintData(company(), receiptOf(1, lines), consolidated);

        QCOMPARE(printedItems(), items);
    }

    // The header as the parent reads it: the student's record, the course of his class, the
    // dates and number, the totals and the bill in words, in the company's style.
    void theHeaderDescribesTheReceipt_data()
    {
        // The bill is 148800 + 1200 = 150000 in both rows; only the wording differs, as one lakh
        // is a hundred thousand.
        QTest::addColumn<bool>("lakhsCrores");
        QTest::addColumn<QString>("words");
        QTest::newRow("lakhs and crores") << true << "Rupees One Lakh Fifty Thousand Only";
        QTest::newRow("millions") << false << "Rupees One Hundred Fifty Thousand Only";
    }
    void theHeaderDescribesTheReceipt()
    {
        QFETCH(bool, lakhsCrores);
        QFETCH(QString, words);
        // Has to be set before the print data is filled, since the words are made then. It
        // replaces the value from setUp.
        shell::globalSettings().LakhsCroresInWords = lakhsCrores;
        // Paying 148800 of 149000 gives the discount of 200 expected below. With the lab fee of
        // 1200 the gross is 150200 and the bill 150000.
        fees::FeesReceiptLine lowered = tuition("June/2021", 149000, 148800);
        // Raised above the fee of 149000 by 500.25, the figure expected as OutstandingAmt. The lab
        // line adds nothing to it, its actual fee being equal to its fee.
        lowered.actualFee = 149500.25;
        fees::FeesReceiptPrintSource source = receiptOf(1, {lowered, lab("June/2021", 1200)});
        // Replaces the cash payment of receiptOf, so that the cheque's number, date and bank have
        // something to print. The mode is expected in capitals.
        source.entry.mop = QStringLiteral("Cheque");
        source.entry.chequeNo = QStringLiteral("004512");
        source.entry.chequeDate = QDate(2021, 7, 2);
        source.entry.bankName = QStringLiteral("Canara Bank");

        fees::FillReceiptPrintData(company(), source, false);

        const printing::PrintData &pd = printing::printData();
        QCOMPARE(pd.StudentName, Arun);
        QCOMPARE(pd.AdmissionNo, QStringLiteral("101"));
        QCOMPARE(pd.StudentAddress, QStringLiteral("Kovilakam, MG Road"));
        QCOMPARE(pd.StudentPhone, QStringLiteral("0484 2345678"));
        QCOMPARE(pd.Class, QStringLiteral("BSc"));
        QCOMPARE(pd.Semester, QStringLiteral("SEM 1"));
        QCOMPARE(pd.FeesDate, QStringLiteral("05/Jul/21"));
        QCOMPARE(pd.VchDate, QStringLiteral("06/Jul/21"));
        QCOMPARE(pd.VchNo, QStringLiteral("41"));
        QCOMPARE(pd.VchTime, QStringLiteral("02:35 PM"));
        QCOMPARE(pd.CashBill, QStringLiteral("CHEQUE"));
        QCOMPARE(pd.InvoiceHeader, QStringLiteral("FEES RECEIPT"));
        QCOMPARE(pd.ChequeNo, QStringLiteral("004512"));
        // The cheque date has a form of its own, with dashes and a four-digit year, unlike the two
        // dates above.
        QCOMPARE(pd.ChequeDate, QStringLiteral("02-Jul-2021"));
        QCOMPARE(pd.IssuingBank, QStringLiteral("Canara Bank"));
        QCOMPARE(pd.SalesMan, QStringLiteral("T1-Anil"));
        QCOMPARE(pd.BillAmount, QStringLiteral("150000.00"));
        QCOMPARE(pd.TotalAmount, QStringLiteral("150000.00"));
        QCOMPARE(pd.Discount, QStringLiteral("200.00"));
        QCOMPARE(pd.ItemDiscount, QStringLiteral("200.00"));
        QCOMPARE(pd.GrossAmt, QStringLiteral("150200.00"));
        QCOMPARE(pd.OutstandingAmt, QStringLiteral("500.25"));
        QCOMPARE(pd.Narration, QStringLiteral("July dues"));
        QCOMPARE(pd.QtyTotal, QStringLiteral("0"));
        // The bill in words: the amount received, not the fees before the discount.
        QCOMPARE(pd.Inwords, words);
    }

    // The student's address and phone print as his record keeps them; an address of "0" is
    // none. A receipt of another student shows nothing of the one printed before it: neither
    // his address or phone nor an item beyond its own.
    void theStudentsOwnAddressAndPhonePrint_data()
    {
        QTest::addColumn<QVariant>("address");
        QTest::addColumn<QVariant>("phone");
        QTest::addColumn<QString>("printedAddress");
        // The phone is given here to show that an address of "0" blanks the address alone.
        QTest::newRow("an address of 0 is none")
            << QVariant(QStringLiteral("0")) << QVariant(QStringLiteral("98470")) << QString();
        QTest::newRow("one of 0 among blanks too") << QVariant(QStringLiteral(" 0 ")) << QVariant() << QString();
        QTest::newRow("none stored") << QVariant() << QVariant() << QString();
        QTest::newRow("an address") << QVariant(QStringLiteral("Lake View")) << QVariant(QStringLiteral("98470"))
                                    << QStringLiteral("Lake View");
    }
    void theStudentsOwnAddressAndPhonePrint()
    {
        QFETCH(QVariant, address);
        QFETCH(QVariant, phone);
        QFETCH(QString, printedAddress);
        setStudent(3, address, phone);
        // Three lines, so that rows 2 and 3 of the print data are filled before the one-line
        // receipt that follows. Leftovers would show in the two checks past ItemCount at the end.
        const QList<fees::FeesReceiptLine> arunsLines{tuition("June/2021", 1000, 1000), lab("June/2021", 200),
                                                      tuition("July/2021", 1000, 1000)};
        fees::FillReceiptPrintData(company(), receiptOf(1, arunsLines), false);
        QCOMPARE(printing::printData().StudentAddress, QStringLiteral("Kovilakam, MG Road"));

        fees::FillReceiptPrintData(company(), receiptOf(3, {lab("July/2021", 200)}), false);

        const printing::PrintData &pd = printing::printData();
        QCOMPARE(pd.StudentAddress, printedAddress);
        // A phone that is stored must print whatever the address is; one that is not stored prints
        // as an empty text.
        QCOMPARE(pd.StudentPhone, phone.isNull() ? QString() : phone.toString());
        QCOMPARE(pd.StudentName, QStringLiteral("Chitra Das"));
        QCOMPARE(pd.ItemCount, 1);
        QCOMPARE(pd.FeesHead.at(2), QString());
        QCOMPARE(pd.Amount.at(3), QString());
    }

    // On a Windows scheme: Auto Print alone prints the receipt and leaves no window; Preview
    // alone leaves the preview open and prints nothing; neither prints and shows nothing. The
    // preview saves the same receipt as a PDF.
    void aWindowsSchemePrintsOrPreviews_data()
    {
        QTest::addColumn<bool>("autoPrint");
        QTest::addColumn<bool>("preview");
        QTest::newRow("Auto Print") << true << false;
        QTest::newRow("Preview") << false << true;
        QTest::newRow("neither") << false << false;
    }
    void aWindowsSchemePrintsOrPreviews()
    {
        QFETCH(bool, autoPrint);
        QFETCH(bool, preview);
        // Stored under the name of the kind printed below, so the scheme is found and no question
        // about a default one comes up; the check for no messages relies on this.
        storeWindowsScheme(company(), QStringLiteral("WindowsPrintConsolidated"));
        // Takes the print jobs in place of a printer. It is made before the receipt is printed, so
        // that the job lands in its list.
        test::RecordingPrintService printers;
        const fees::FeesReceiptPrintSource source = receiptOf(
            1, {tuition("June/2021", 500, 500), tuition("July/2021", 500, 500), tuition("August/2021", 500, 500)});

        // Expected to be true in the "neither" row as well: the result does not tell whether
        // anything was printed or shown.
        QVERIFY(fees::PrintFeesReceipt(company(), source, ReceiptScheme::WindowsPrintConsolidated, 24,
                                       {.print = autoPrint, .preview = preview}));

        QVERIFY(fixture->messages.texts().isEmpty());
        QCOMPARE(printers.jobs().size(), autoPrint ? 1 : 0);
        QCOMPARE(printing::WindowsPrintWindow() != nullptr, preview);
        QVERIFY(!printing::TextModePrintWindow());
        QStringList printed;
        if (autoPrint) {
            printed = printers.jobs().first()->texts(1);
        } else if (preview) {
            printing::frmWindowsPrint *window = printing::WindowsPrintWindow();
            QVERIFY(window->isVisible());
            QCOMPARE(window->CurrentSchemeName, QStringLiteral("WindowsPrintConsolidated"));
            QCOMPARE(window->MVchTypeID, ReceiptType);
            // No job before the PDF button is pressed, so the one counted after it is the PDF's.
            QVERIFY(printers.jobs().isEmpty());
            // Saved as a PDF from the preview: a job of its own, into the file chosen.
            const QString file = QDir::temp().filePath(QStringLiteral("receipt.pdf"));
            // The answer must be waiting before the click, because the click itself asks for the
            // file name.
            fixture->dialogs.answer(file);
            QTest::mouseClick(window->cmdAdobe, Qt::LeftButton);
            QCOMPARE(printers.jobs().size(), 1);
            QCOMPARE(printers.jobs().first()->outputFileName, file);
            printed = printers.jobs().first()->texts(1);
        } else {
            // Nothing was printed or shown, so there is no text to read; the checks above have
            // already covered this row.
            return;
        }
        const QString text = printed.join(u'\n');
        for (const QString &expected :
             {QStringLiteral("Receipt 41"), QStringLiteral("Name ") + Arun,
              QStringLiteral("Address Kovilakam, MG Road"), QStringLiteral("TUITION"), QStringLiteral("1500.00"),
              QStringLiteral("Total 1500.00"), QStringLiteral("Rupees One Thousand Five Hundred Only")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
        // The three months are one item: "3" of them, the first month's due date.
        QVERIFY2(printed.contains(QStringLiteral("3")), qPrintable(text));
        // The merged item keeps June as its month, so a July in the text would mean the lines were
        // not merged.
        QVERIFY2(!text.contains(QStringLiteral("July/2021")), qPrintable(text));
    }

    // On a text-mode scheme printing into the print folder: Auto Print writes the receipt
    // there; Preview alone shows it in the text-mode window and writes nothing.
    void aTextModeSchemePrintsIntoThePrintFolder_data()
    {
        QTest::addColumn<bool>("autoPrint");
        QTest::addColumn<bool>("preview");
        QTest::newRow("Auto Print") << true << false;
        QTest::newRow("Preview") << false << true;
    }
    void aTextModeSchemePrintsIntoThePrintFolder()
    {
        QFETCH(bool, autoPrint);
        QFETCH(bool, preview);
        // A folder of the test's own, deleted with its files when the test ends, so the count of
        // files starts at 0.
        QTemporaryDir folder;
        storeTextScheme(company(), QStringLiteral("PrintDesigner"), folder.path());
        test::RecordingPrintService printers;
        const fees::FeesReceiptPrintSource source = receiptOf(
            1, {tuition("June/2021", 500, 500), tuition("July/2021", 500, 500)});

        QVERIFY(fees::PrintFeesReceipt(company(), source, ReceiptScheme::PrintDesigner, 24,
                                       {.print = autoPrint, .preview = preview}));

        QVERIFY(fixture->messages.texts().isEmpty());
        // Holds for Auto Print too: a scheme that prints to a file must not reach the print
        // service.
        QVERIFY(printers.jobs().isEmpty());
        QVERIFY(!printing::WindowsPrintWindow());
        const QStringList files = filesIn(folder.path());
        QCOMPARE(files.size(), autoPrint ? 1 : 0);
        QCOMPARE(printing::TextModePrintWindow() != nullptr, preview);
        // The same texts are expected from both ways out: the written file or the window. value(0)
        // gives an empty name when there is no file, where indexing the list would fail.
        const QString text = autoPrint ? QString::fromLatin1(fileText(folder.path(), files.value(0)))
                                       : printing::TextModePrintWindow()->previewText();
        for (const QString &expected : {QStringLiteral("Receipt 41"), Arun, QStringLiteral("Total 1000.00")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
        // One line per month on a scheme that does not merge them.
        QCOMPARE(text.count(QStringLiteral("TUITION")), 2);
    }

    // A receipt naming no fee head prints nothing and leaves the last print data alone.
    void aReceiptWithoutFeeHeadsPrintsNothing()
    {
        storeWindowsScheme(company(), QStringLiteral("WindowsPrint"));
        // Puts Arun's receipt in the print data as a mark. The refused receipt is for student 3,
        // so his name would replace Arun's if it were filled in before being refused.
        fees::FillReceiptPrintData(company(), receiptOf(1, {tuition("June/2021", 500, 500)}), false);
        test::RecordingPrintService printers;
        // Left as constructed, with no head and no figures. Both printing and preview are asked
        // for below, so neither a job nor a window may come of it.
        fees::FeesReceiptLine empty;

        QVERIFY(!fees::PrintFeesReceipt(company(), receiptOf(3, {empty}), ReceiptScheme::WindowsPrint, 24,
                                        {.print = true, .preview = true}));

        QVERIFY(printers.jobs().isEmpty());
        QVERIFY(!printing::WindowsPrintWindow());
        QCOMPARE(printing::printData().StudentName, Arun);
    }

    // "::" opens the chosen scheme on the receipt to look at or design: the Windows design
    // view or the text-mode window, filled by the kind's rule, and prints nothing.
    void previewOpensTheChosenSchemeOnTheReceipt_data()
    {
        // The kind is passed as an int and cast back in the test. The same two months give 2 items
        // on the plain kind and 1 on the consolidated one.
        QTest::addColumn<int>("scheme");
        QTest::addColumn<int>("items");
        QTest::newRow("Windows, one line per due") << int(ReceiptScheme::WindowsPrint) << 2;
        QTest::newRow("text mode, consolidated") << int(ReceiptScheme::PrintDesignerConsolidated) << 1;
    }
    void previewOpensTheChosenSchemeOnTheReceipt()
    {
        QFETCH(int, scheme);
        QFETCH(int, items);
        QTemporaryDir folder;
        // Both schemes are stored in both rows, so opening the window of the kind not chosen would
        // be noticed by the checks at the end.
        storeWindowsScheme(company(), QStringLiteral("WindowsPrint"));
        storeTextScheme(company(), QStringLiteral("PrintDesignerConsolidated"), folder.path());
        test::RecordingPrintService printers;

        fees::PreviewFeesReceipt(company(),
                                 receiptOf(1, {tuition("June/2021", 500, 500), tuition("July/2021", 500, 500)}),
                                 ReceiptScheme(scheme), 24);

        QVERIFY(fixture->messages.texts().isEmpty());
        QVERIFY(printers.jobs().isEmpty());
        // The folder belongs to the text-mode scheme, which prints into files; it must stay empty
        // because looking at a scheme is not printing.
        QVERIFY(filesIn(folder.path()).isEmpty());
        QCOMPARE(printing::printData().ItemCount, items);
        if (ReceiptScheme(scheme) == ReceiptScheme::WindowsPrint) {
            printing::frmWindowsPrint *design = printing::WindowsPrintWindow();
            QVERIFY(design);
            QVERIFY(design->isVisible());
            QCOMPARE(design->CurrentSchemeName, QStringLiteral("WindowsPrint"));
            QVERIFY(!printing::TextModePrintWindow());
        } else {
            printing::frmPrintDesigner *window = printing::TextModePrintWindow();
            QVERIFY(window);
            QVERIFY(window->isVisible());
            QVERIFY2(window->previewText().contains(QStringLiteral("TUITION")), qPrintable(window->previewText()));
            QVERIFY(!printing::WindowsPrintWindow());
        }
    }
};

// The include after it brings in the code moc makes for this class; it is needed because a class
// with Q_OBJECT is defined in a .cpp file, and it must come after the class.
TAVRIN_REGISTER_TEST(FeesReceiptPrintTest)

#include "tst_feesreceiptprint.moc"
