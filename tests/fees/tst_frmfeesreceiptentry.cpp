#include "Controls.h"
#include "ReceiptFixture.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/frmFeesReceipt.h"
#include "students/StudentPickList.h"

#include "platform/db/Connection.h"
#include "platform/sys/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::receipts;
using fees::frmFeesReceipt;
using Col = frmFeesReceipt::Column;

// The fee counter as the clerk types at it: what an amount cell takes, and the ledger the
// window names for the money received.
class FrmFeesReceiptEntryTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        fees::registerFeeLink();
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        shell::globalSettings().WorkingDate = AugustEnd;
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        sys::setTodayForTests(AugustEnd);
        fillSchool(company());
    }
    void tearDown() override
    {
        m_window.reset();
        m_fixture.reset();
        students::StudentPickList::PickedStudent().clear();
    }

    db::Connection &company() { return m_fixture->company(); }
    test::ScriptedMessages &messages() { return m_fixture->messages; }

    // A new receipt (or the stored one) as the dispatcher opens it, shown and active.
    frmFeesReceipt *open(qint64 editVchId = 0)
    {
        m_window = std::make_unique<frmFeesReceipt>();
        m_window->setTrace({});
        if (!m_window->LoadWindow({.vchType = QStringLiteral("Fees Receipt"),
                                   .editMode = editVchId != 0,
                                   .refID = editVchId,
                                   .vchTypeId = FeesReceiptType,
                                   .parentVchTypeId = FeesReceiptType}))
            return nullptr;
        m_window->show();
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            qWarning("the receipt window is not active");
        return m_window.get();
    }

    // A new receipt with the student's dues to the end of August listed.
    frmFeesReceipt *receiptOf(const QString &admissionNo)
    {
        frmFeesReceipt *window = open();
        if (!window)
            return nullptr;
        window->txtAdmissionNo->setFocus();
        QTest::keyClicks(window->txtAdmissionNo, admissionNo);
        QTest::keyClick(window->txtAdmissionNo, Qt::Key_Return);
        return window;
    }

    static int rowOf(const frmFeesReceipt &window, qint64 feesId, const QString &month)
    {
        for (int row = 1; row < window.msg->rows(); ++row)
            if (window.msg->rowData(row) == feesId && window.msg->textMatrix(row, Col::ColDueDate) == month)
                return row;
        return -1;
    }

    QString ledgerName(qint64 ledgerId)
    {
        return company()
            .scalar(QStringLiteral("SELECT LAliasName FROM tblLedger WHERE LID = ?"), {ledgerId})
            .toString();
    }

    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<frmFeesReceipt> m_window;

private Q_SLOTS:
    // Keys that would make an amount cell no number are refused as they are typed: the cell is
    // never left holding letters beside an amount worked out from the number before, and the
    // receipt stores the fee it received.
    void anAmountCellTakesOnlyANumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("stored");
        QTest::newRow("letters over the fee") << "abc"
                                              << "1000.00"
                                              << "1000:1000:1000";
        QTest::newRow("letters among digits") << "6x0y0"
                                              << "600"
                                              << "600:600:600";
        // Erased, or left at a lone sign: nothing received on the line, never the old amount
        // beside a fee of 0.
        QTest::newRow("erased") << "\b"
                                << ""
                                << "0:0:0";
        QTest::newRow("a lone minus") << "-"
                                      << "-"
                                      << "0:0:0";
    }
    void anAmountCellTakesOnlyANumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cell);
        QFETCH(QString, stored);
        frmFeesReceipt *window = receiptOf(QStringLiteral("101"));
        QVERIFY(window);
        const int row = rowOf(*window, Tuition, QStringLiteral("June/2021"));
        QVERIFY(row > 0);
        window->msg->setFocus();
        window->msg->setRowCol(row, Col::ColFees);
        if (!window->txtfloat->isVisible())
            QTest::keyClick(window->msg, Qt::Key_Return);
        QVERIFY(window->txtfloat->isVisible() && window->txtfloat->hasFocus());
        QCOMPARE(window->txtfloat->selectedText(), QStringLiteral("1000.00"));

        if (typed == u"\b")
            QTest::keyClick(window->txtfloat, Qt::Key_Backspace);
        else
            QTest::keyClicks(window->txtfloat, typed);
        QCOMPARE(window->txtfloat->text(), cell);
        QTest::keyClick(window->txtfloat, Qt::Key_Return);
        QCOMPARE(window->msg->textMatrix(row, Col::ColFees), cell);
        tavrin::test::pressF5(*window);
        QCOMPARE(messages().takeTexts(), QStringList());

        QCOMPARE(test::rowTexts(company(),
                                u"SELECT d.Fees, d.FeesPayable, d.Amount FROM tblFeesReceiptDetails d "
                                "JOIN tblFeesReceipt r ON r.VchID = d.VchID WHERE r.StudentID = ? AND d.FeesID = ? "
                                "AND d.DueDate = ?"_qs,
                                {Arun, Tuition, QStringLiteral("June/2021")}),
                 QStringList{stored});
    }

    // The ledger box names the ledger the receipt is debited to, whoever the student and however
    // he pays: the cash ledger, the bank collecting the cheque, the ledger chosen for OTHERS; a
    // receipt opened again shows the ledger it was posted to.
    void theLedgerShownIsTheLedgerDebited_data()
    {
        QTest::addColumn<QString>("admissionNo");
        QTest::addColumn<qint64>("studentId");
        QTest::addColumn<QString>("mop");
        QTest::addColumn<qint64>("debited");
        QTest::newRow("Arun in cash") << "101" << Arun << "CASH" << CashLedger;
        QTest::newRow("Bindu in cash") << "102" << Bindu << "CASH" << CashLedger;
        QTest::newRow("a cheque collected by the bank") << "101" << Arun << "CHEQUE" << BankLedger;
        QTest::newRow("another ledger") << "102" << Bindu << "OTHERS" << OtherLedger;
    }
    void theLedgerShownIsTheLedgerDebited()
    {
        QFETCH(QString, admissionNo);
        QFETCH(qint64, studentId);
        QFETCH(QString, mop);
        QFETCH(qint64, debited);
        frmFeesReceipt *window = receiptOf(admissionNo);
        QVERIFY(window);
        // The list's first ledger is another one: a box left on it names a ledger never posted to.
        QVERIFY(window->cboLedger->itemData(0).toLongLong() != debited);
        QCOMPARE(window->cboLedger->currentData().toLongLong(), CashLedger);

        window->cboMOP->setCurrentIndex(window->cboMOP->findText(mop));
        if (mop == QStringLiteral("CHEQUE")) {
            window->txtChequeNo->setText(QStringLiteral("445566"));
            window->cboStatus->setCurrentIndex(window->cboStatus->findText(QStringLiteral("Collected")));
            window->cboCollectedBank->setCurrentIndex(window->cboCollectedBank->findData(debited));
        } else if (mop == QStringLiteral("OTHERS")) {
            window->cboLedger->setCurrentIndex(window->cboLedger->findData(debited));
        }
        QCOMPARE(window->cboLedger->currentData().toLongLong(), debited);
        QCOMPARE(window->cboLedger->currentText(), ledgerName(debited));

        tavrin::test::pressF5(*window);
        QCOMPARE(messages().takeTexts(), QStringList());
        const qint64 vchId = company()
                                 .scalar(QStringLiteral("SELECT MAX(VchID) FROM tblFeesReceipt WHERE StudentID = ?"),
                                         {studentId})
                                 .toLongLong();
        QCOMPARE(test::rowTexts(company(),
                                u"SELECT DISTINCT DrLID FROM tblVoucher WHERE VchTypeID = ? AND Particulars = ? "
                                "AND AmountD > 0"_qs,
                                {FeesReceiptType, QString::number(vchId)}),
                 QStringList{QString::number(debited)});

        window = open(vchId);
        QVERIFY(window);
        QCOMPARE(window->cboLedger->currentData().toLongLong(), debited);
    }
};

TAVRIN_REGISTER_TEST(FrmFeesReceiptEntryTest)
#include "tst_frmfeesreceiptentry.moc"
