#include "PdfText.h"
#include "ReceiptFixture.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/FeesReceiptPrint.h"
#include "fees/frmFeesReceipt.h"
#include "printing/PrintData.h"
#include "printing/PrintDocument.h"
#include "printing/PrintSchemeStore.h"
#include "printing/TextModePrint.h"
#include "printing/WindowsPrintOutput.h"
#include "printing/WindowsTemplate.h"
#include "printing/frmPrintDesigner.h"
#include "printing/frmWindowsPrint.h"

#include "platform/db/Connection.h"
#include "platform/sys/Clock.h"
#include "shell/GlobalSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::receipts;

// A new company has no receipt scheme of its own: the first receipt printed offers the
// default one, and that default is a whole receipt, not an empty frame.
class FeesReceiptDefaultSchemeTest : public tavrin::test::TestCase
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

    // Arun's dues to the end of August on a new receipt, typed as the clerk types it, to be
    // printed on the scheme kind with its preview.
    fees::frmFeesReceipt *arunsReceipt(fees::ReceiptScheme scheme)
    {
        m_window = std::make_unique<fees::frmFeesReceipt>();
        if (!m_window->LoadWindow({.vchType = QStringLiteral("Fees Receipt"),
                                   .vchTypeId = FeesReceiptType,
                                   .parentVchTypeId = FeesReceiptType}))
            return nullptr;
        m_window->show();
        m_window->txtAdmissionNo->setFocus();
        QTest::keyClicks(m_window->txtAdmissionNo, QStringLiteral("101"));
        QTest::keyClick(m_window->txtAdmissionNo, Qt::Key_Return);
        m_window->cboInvScheme->setCurrentIndex(int(scheme));
        m_window->chkAutoPrint->setChecked(false);
        m_window->chkPrintPriview->setChecked(true);
        return m_window.get();
    }

    // The preview's PDF button, into a file of the test's own; the file's text.
    QString previewAsPdf()
    {
        printing::frmWindowsPrint *preview = printing::WindowsPrintWindow();
        if (!preview) {
            QTest::qFail("no preview", __FILE__, __LINE__);
            return {};
        }
        const QString file = m_folder.filePath(QStringLiteral("receipt.pdf"));
        QFile::remove(file);
        m_fixture->dialogs.answer(file);
        QTest::mouseClick(preview->cmdAdobe, Qt::LeftButton);
        return test::pdfText(file);
    }

    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<fees::frmFeesReceipt> m_window;
    QTemporaryDir m_folder;

private Q_SLOTS:
    // Saved with Preview on a company that never printed a receipt: the clerk is asked once
    // whether the default scheme may be loaded, and Yes prints the receipt on it: the school's
    // heading, the receipt's number, the student, each head with its months and amounts, and
    // the total. The scheme is kept, so the next receipt prints on it without the question.
    // A company that took the empty default before keeps a scheme without a single element:
    // it is offered the default the same way.
    void theFirstReceiptPrintsWholeOnTheDefaultScheme_data()
    {
        QTest::addColumn<int>("scheme");
        QTest::addColumn<bool>("storedEmpty");
        QTest::newRow("line per due") << int(fees::ReceiptScheme::WindowsPrint) << false;
        QTest::newRow("consolidated") << int(fees::ReceiptScheme::WindowsPrintConsolidated) << false;
        QTest::newRow("stored empty") << int(fees::ReceiptScheme::WindowsPrint) << true;
    }
    void theFirstReceiptPrintsWholeOnTheDefaultScheme()
    {
        QFETCH(int, scheme);
        QFETCH(bool, storedEmpty);
        if (storedEmpty) {
            const printing::WindowsTemplate nothingDesigned(QStringLiteral("FeesReceipt"));
            printing::SavePrintTemplate(company(), FeesReceiptType, fees::ReceiptSchemeNames().at(scheme),
                                        nothingDesigned.text(), nothingDesigned.columns());
        }
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblPrintScheme WHERE VchTypeID = 24"_qs),
                 storedEmpty ? 1 : 0);
        fees::frmFeesReceipt *window = arunsReceipt(fees::ReceiptScheme(scheme));
        QVERIFY(window);
        m_fixture->messages.answer(ui::MsgResult::Yes);

        QTest::mouseClick(window->cmdSave, Qt::LeftButton);

        QCOMPARE(m_fixture->messages.takeTexts(), QStringList{printing::restoreDefaultQuestion()});
        const QString saved = company().scalar(u"SELECT VchNO FROM tblFeesReceipt"_qs).toString();
        const QString text = previewAsPdf();
        QStringList expected{QStringLiteral("FEE RECEIPT"),  QStringLiteral("Receipt No : ") + saved,
                             QStringLiteral("Name : Arun K Nair"), QStringLiteral("Adm No : 101"),
                             QStringLiteral("Class : BSc"), QStringLiteral("TUITION"),
                             QStringLiteral("1000.00"),      QStringLiteral("Total : 3000.00"),
                             QStringLiteral("Three Thousand Only")};
        // One line a month, or the three months of one fee merged into the line of the first.
        const bool merged = fees::ReceiptScheme(scheme) == fees::ReceiptScheme::WindowsPrintConsolidated;
        expected << QStringLiteral("June/2021");
        for (const QString &part : expected)
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in:\n") + text));
        QCOMPARE(text.contains(QStringLiteral("August/2021")), !merged);
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblPrintScheme WHERE VchTypeID = 24"_qs), 1);

        // The next look at the scheme asks nothing.
        QTest::mouseClick(window->cmdPreview, Qt::LeftButton);
        QCOMPARE(m_fixture->messages.takeTexts(), QStringList());
        QVERIFY(printing::WindowsPrintWindow());
    }

    // The text-mode kinds on the same new company: the receipt is laid out on the kind's
    // default design, its values in full, not refused for want of a stored design.
    void theFirstReceiptPrintsOnTheTextModeDefault()
    {
        fees::frmFeesReceipt *window = arunsReceipt(fees::ReceiptScheme::PrintDesigner);
        QVERIFY(window);

        QTest::mouseClick(window->cmdSave, Qt::LeftButton);

        QCOMPARE(m_fixture->messages.takeTexts(), QStringList());
        const QString saved = company().scalar(u"SELECT VchNO FROM tblFeesReceipt"_qs).toString();
        printing::frmPrintDesigner *preview = printing::TextModePrintWindow();
        QVERIFY(preview);
        const QString text = preview->txtPreview->toPlainText();
        for (const QString &part :
             {QStringLiteral("FEES RECEIPT"), QStringLiteral("Receipt No : ") + saved,
              QStringLiteral("Name       : Arun K Nair"), QStringLiteral("Adm No     : 101"),
              QStringLiteral("TUITION"), QStringLiteral("June/2021"), QStringLiteral("August/2021"),
              QStringLiteral("1000.00"), QStringLiteral("Total : <BIG>3000.00"), QStringLiteral("Three Thousand Only")})
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in:\n") + text.simplified()));
    }
};

TAVRIN_REGISTER_TEST(FeesReceiptDefaultSchemeTest)

#include "tst_feesreceiptdefaultscheme.moc"
