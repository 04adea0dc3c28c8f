#include "PrintSchemes.h"
#include "ReceiptFixture.h"
#include "RecordingPrinter.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/FeesReceiptPrint.h"
#include "fees/FeesReceiptSave.h"
#include "fees/frmFeesReceipt.h"
#include "printing/PrintData.h"
#include "printing/PrintDocument.h"
#include "printing/TextModePrint.h"
#include "printing/frmPrintDesigner.h"
#include "printing/frmWindowsPrint.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Paths.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::receipts;
using fees::frmFeesReceipt;

namespace {

const QString Cancelled = QString::fromLatin1(fees::CancelledReceiptPrintText);
const QString PrintedEntry = QStringLiteral("Printed receipt");

// The counter's trace file, as the saves of this test left it.
QString traceFile()
{
    QFile file(QDir(sys::programFolder()).filePath(QStringLiteral("ReceiptHistory.txt")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Print windows that exist, one on its way out left aside.
int openPrintWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return (printing::WindowsPrintWindow() ? 1 : 0) + (printing::TextModePrintWindow() ? 1 : 0);
}

} // namespace

class FrmFeesReceiptPrintTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        printing::resetPrintData();
        fees::registerFeeLink();
        m_fixture = std::make_unique<test::ShellFixture>();
        printing::registerPrintWindows();
        test::logInAsAdmin();
        shell::globalSettings().WorkingDate = AugustEnd;
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        sys::setTodayForTests(AugustEnd);
        fillSchool(company());
        // The receipt's Windows scheme: the number, the student and the items.
        test::storeWindowsScheme(company(), FeesReceiptType, QStringLiteral("FeesReceipt"),
                                 QStringLiteral("WindowsPrint"),
                                 {{QStringLiteral("RecNo"), QStringLiteral("Receipt "), 0.5, 0.5, 2},
                                  {QStringLiteral("StudentName"), QStringLiteral("Name "), 1, 0.5, 3},
                                  {QStringLiteral("FeesHead"), QString(), 0, 0.5, 2},
                                  {QStringLiteral("DueDate"), QString(), 0, 2.5, 1.5},
                                  {QStringLiteral("Amount"), QString(), 0, 5, 1.5},
                                  {QStringLiteral("BillAmount"), QStringLiteral("Total "), 9, 4, 2.5}});
    }
    void tearDown() override
    {
        m_window.reset();
        delete printing::WindowsPrintWindow();
        delete printing::TextModePrintWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_fixture.reset();
        printing::resetPrintData();
        sys::setTodayForTests();
    }

    db::Connection &company() { return m_fixture->company(); }
    // The window on the voucher type Fees Receipt: a new receipt, or receipt editVchId.
    frmFeesReceipt *open(qint64 editVchId = 0)
    {
        m_window = std::make_unique<frmFeesReceipt>();
        if (!m_window->LoadWindow({.vchType = QStringLiteral("Fees Receipt"),
                                   .editMode = editVchId != 0,
                                   .refID = editVchId,
                                   .vchTypeId = FeesReceiptType,
                                   .parentVchTypeId = FeesReceiptType}))
            return nullptr;
        m_window->show();
        return m_window.get();
    }

    // A new receipt of Arun with his dues to the end of August listed, as the clerk types it.
    frmFeesReceipt *arunsReceipt()
    {
        frmFeesReceipt *window = open();
        if (!window)
            return nullptr;
        window->txtAdmissionNo->setFocus();
        QTest::keyClicks(window->txtAdmissionNo, QStringLiteral("101"));
        QTest::keyClick(window->txtAdmissionNo, Qt::Key_Return);
        return window;
    }

    // A receipt of Arun's dues to August, saved by the module and then cancelled; its id.
    qint64 cancelledReceipt()
    {
        db::Transaction transaction(company());
        const fees::SavedFeesReceipt saved = fees::SaveFeesReceipt(transaction,
                                                                   receiptFor(company(), Arun, AugustEnd, AugustEnd));
        fees::RemoveFeesReceipt(transaction, fees::FeesReceiptRemoval::Cancel,
                                {.vchTypeId = FeesReceiptType,
                                 .vchType = QStringLiteral("Fees Receipt"),
                                 .vchId = saved.vchId,
                                 .vchNo = QString::number(saved.vchNo)});
        transaction.commit();
        return saved.vchId;
    }

    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<frmFeesReceipt> m_window;

private Q_SLOTS:
    // A cancelled receipt reaches no parent: Print (its button disabled, F6 or the save) and
    // "::" each say so, whatever the print settings, and nothing is filled, shown or printed.
    void aCancelledReceiptIsNeitherPrintedNorPreviewed_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::newRow("Print") << false;
        QTest::newRow("::") << true;
    }
    void aCancelledReceiptIsNeitherPrintedNorPreviewed()
    {
        QFETCH(bool, preview);
        const qint64 vchId = cancelledReceipt();
        frmFeesReceipt *window = open(vchId);
        QVERIFY(window);
        QVERIFY(window->CancelledShown());
        m_fixture->messages.takeTexts();
        window->chkAutoPrint->setChecked(true);
        window->chkPrintPriview->setChecked(true);
        test::RecordingPrintService printers;

        if (preview)
            QTest::mouseClick(window->cmdPreview, Qt::LeftButton);
        else
            window->cmdPrint_Click();

        QCOMPARE(m_fixture->messages.takeTexts(), QStringList{Cancelled});
        QVERIFY(printers.jobs().isEmpty());
        QCOMPARE(openPrintWindows(), 0);
        QCOMPARE(printing::printData().ItemCount, 0);
        QVERIFY(window->isEnabled());
    }

    // Print and "::" print on the printer: a clerk without the print right is told so by the
    // rights check, and nothing is filled, shown or printed.
    void withoutThePrintRightNothingPrints_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::newRow("Print") << false;
        QTest::newRow("::") << true;
    }
    void withoutThePrintRightNothingPrints()
    {
        QFETCH(bool, preview);
        db::Transaction transaction(company());
        const qint64 vchId =
            fees::SaveFeesReceipt(transaction, receiptFor(company(), Arun, AugustEnd, AugustEnd)).vchId;
        transaction.commit();
        test::logInAsClerk(QStringLiteral("24Key|P|><"));
        frmFeesReceipt *window = open(vchId);
        QVERIFY(window);
        QVERIFY(window->cmdPrint->isEnabled());
        m_fixture->messages.takeTexts();
        window->chkAutoPrint->setChecked(true);
        window->chkPrintPriview->setChecked(true);
        test::RecordingPrintService printers;

        QTest::mouseClick(preview ? window->cmdPreview : window->cmdPrint, Qt::LeftButton);

        QCOMPARE(m_fixture->messages.takeTexts(), QStringList{QStringLiteral("User Permission denied for printing.")});
        QVERIFY(printers.jobs().isEmpty());
        QCOMPARE(openPrintWindows(), 0);
        QCOMPARE(printing::printData().ItemCount, 0);
    }

    // The scheme kind, Auto Print and Preview are the clerk's: a new window of the same company
    // shows them as the last one closed with them; another company's window starts from the
    // first kind with both boxes clear.
    void thePrintSettingsComeBackForTheSameCompany_data()
    {
        QTest::addColumn<int>("scheme");
        QTest::addColumn<bool>("autoPrint");
        QTest::addColumn<bool>("preview");
        QTest::newRow("text mode, consolidated, Auto Print") << 3 << true << false;
        QTest::newRow("Windows, consolidated, Preview") << 1 << false << true;
        QTest::newRow("text mode, both") << 2 << true << true;
    }
    void thePrintSettingsComeBackForTheSameCompany()
    {
        QFETCH(int, scheme);
        QFETCH(bool, autoPrint);
        QFETCH(bool, preview);
        frmFeesReceipt *window = open();
        QVERIFY(window);
        QCOMPARE(window->cboInvScheme->currentIndex(), 0);
        QVERIFY(!window->chkAutoPrint->isChecked());
        QVERIFY(!window->chkPrintPriview->isChecked());
        window->cboInvScheme->setCurrentIndex(scheme);
        window->chkAutoPrint->setChecked(autoPrint);
        window->chkPrintPriview->setChecked(preview);
        window->close();

        window = open();
        QVERIFY(window);
        QCOMPARE(window->cboInvScheme->currentIndex(), scheme);
        QCOMPARE(window->cboInvScheme->currentText(), fees::ReceiptSchemeNames().at(scheme));
        QCOMPARE(window->chkAutoPrint->isChecked(), autoPrint);
        QCOMPARE(window->chkPrintPriview->isChecked(), preview);
        window->close();

        shell::globalSettings().SettingsAppName = QStringLiteral("OTHERCO");
        window = open();
        QVERIFY(window);
        QCOMPARE(window->cboInvScheme->currentIndex(), 0);
        QVERIFY(!window->chkAutoPrint->isChecked());
        QVERIFY(!window->chkPrintPriview->isChecked());
    }

    // After a save the receipt just saved prints when Auto Print is ticked, and is left in the
    // preview when Preview is; either way the trace says it was printed. With neither box
    // ticked nothing prints, nothing is shown and the trace has no such entry.
    void aSavePrintsTheSavedReceiptWhenAsked_data()
    {
        QTest::addColumn<bool>("autoPrint");
        QTest::addColumn<bool>("preview");
        QTest::newRow("Auto Print") << true << false;
        QTest::newRow("Preview") << false << true;
        QTest::newRow("neither") << false << false;
    }
    void aSavePrintsTheSavedReceiptWhenAsked()
    {
        QFETCH(bool, autoPrint);
        QFETCH(bool, preview);
        frmFeesReceipt *window = arunsReceipt();
        QVERIFY(window);
        QCOMPARE(window->txtStudentName->text(), QStringLiteral("Arun K Nair"));
        window->cboInvScheme->setCurrentIndex(int(fees::ReceiptScheme::WindowsPrint));
        window->chkAutoPrint->setChecked(autoPrint);
        window->chkPrintPriview->setChecked(preview);
        test::RecordingPrintService printers;

        QTest::mouseClick(window->cmdSave, Qt::LeftButton);

        QCOMPARE(m_fixture->messages.takeTexts(), QStringList());
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblFeesReceipt"_qs), 1);
        const QString saved = company().scalar(u"SELECT VchNO FROM tblFeesReceipt"_qs).toString();
        // The window is ready for the next receipt.
        QVERIFY(window->isVisible());
        QCOMPARE(window->txtAdmissionNo->text(), QString());
        QCoreApplication::processEvents();

        QCOMPARE(printers.jobs().size(), autoPrint ? 1 : 0);
        QCOMPARE(openPrintWindows(), preview ? 1 : 0);
        QCOMPARE(traceFile().contains(PrintedEntry), autoPrint || preview);
        if (!autoPrint && !preview) {
            QCOMPARE(printing::printData().ItemCount, 0);
            return;
        }
        QStringList printed;
        if (autoPrint) {
            printed = printers.jobs().first()->texts(1);
        } else {
            const QString file = QDir(sys::programFolder()).filePath(QStringLiteral("receipt.pdf"));
            m_fixture->dialogs.answer(file);
            QTest::mouseClick(printing::WindowsPrintWindow()->cmdAdobe, Qt::LeftButton);
            QCOMPARE(printers.jobs().size(), 1);
            printed = printers.jobs().first()->texts(1);
        }
        const QString text = printed.join(u'\n');
        for (const QString &expected :
             {QStringLiteral("Receipt ") + saved, QStringLiteral("Name Arun K Nair"), QStringLiteral("TUITION"),
              QStringLiteral("August/2021"), QStringLiteral("Total 3000.00")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
    }
};

TAVRIN_REGISTER_TEST(FrmFeesReceiptPrintTest)

#include "tst_frmfeesreceiptprint.moc"
