#include "Controls.h"
#include "Audit.h"
#include "Books.h"
#include "InjectedFailure.h"
#include "ReceiptFixture.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/FeeStudentLookup.h"
#include "fees/FeeWindows.h"
#include "fees/FeesReceiptSave.h"
#include "fees/frmFeesJoining.h"
#include "fees/frmFeesReceipt.h"
#include "students/StudentPickList.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "students/FeeLink.h"
#include "vouchertypes/VoucherLines.h"
#include "vouchertypes/frmLedger.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::receipts;
using fees::frmFeesReceipt;
using Col = frmFeesReceipt::Column;

namespace {

const QString CancelQuestion = QStringLiteral("Are You Sure to Cancel this FeesReceipt.");
const QString DeleteQuestion = QStringLiteral("Are You Sure to Delete this FeesReceipt.");
const QString CancelledText = QStringLiteral("It is a cancelled receipt.");
const QString CashQuestion = QStringLiteral(
    "You have entered cheque details and mop is cash. Are you sure to save the receipt as cash received.");

// What a student's fee history still holds for him of a head, per month due by the end of
// August: "month:debits-credits", months that come to nothing left out.
QStringList owedBy(db::Connection &company, qint64 studentId, qint64 feesId = Tuition)
{
    return test::rowTexts(company,
                          u"SELECT DueDate, SUM(Amountd) - SUM(Amountc) FROM tblFeesHistory "
                          "WHERE StudentID = ? AND FeesID = ? AND FeesDueDate <= ? GROUP BY DueDate "
                          "HAVING ABS(SUM(Amountd) - SUM(Amountc)) > 0.001 ORDER BY DueDate"_qs,
                          {studentId, feesId, AugustEnd});
}

} // namespace

class FrmFeesReceiptTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        m_trace.clear();
        fees::registerFeeLink();
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        shell::globalSettings().WorkingDate = AugustEnd;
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
    // The window on the voucher type Fees Receipt, as the dispatcher (a new receipt) or the
    // edit window (receipt editVchId) opens it; shown and active when LoadWindow allowed it.
    frmFeesReceipt *open(qint64 editVchId = 0)
    {
        m_window = std::make_unique<frmFeesReceipt>();
        m_window->setTrace([this](const QString &entry) { m_trace << entry.trimmed(); });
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

    // A new receipt of Arun with his dues to the end of August listed.
    frmFeesReceipt *arunsReceipt()
    {
        frmFeesReceipt *window = open();
        if (window)
            tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("101"));
        return window;
    }

    // The grid row of the head's line for the month; -1 when there is none.
    static int rowOf(const frmFeesReceipt &window, qint64 feesId, const QString &month)
    {
        for (int row = 1; row < window.msg->rows(); ++row)
            if (window.msg->rowData(row) == feesId && window.msg->textMatrix(row, Col::ColDueDate) == month)
                return row;
        return -1;
    }

    // The lines listed, "head|month|fees|amount".
    static QStringList linesOf(const frmFeesReceipt &window)
    {
        QStringList lines;
        for (int row = 1; row < window.msg->rows(); ++row)
            if (window.msg->rowData(row) > 0)
                lines << QStringLiteral("%1|%2|%3|%4")
                             .arg(window.msg->rowData(row))
                             .arg(window.msg->textMatrix(row, Col::ColDueDate),
                                  window.msg->textMatrix(row, Col::ColFees),
                                  window.msg->textMatrix(row, Col::ColAmount));
        return lines;
    }

    // A cell typed over in the amount editor, then Enter, as the clerk does.
    static bool typeCell(frmFeesReceipt &window, int row, int col, const QString &text)
    {
        window.msg->setFocus();
        window.msg->setRowCol(row, col);
        if (!window.txtfloat->isVisible())
            QTest::keyClick(window.msg, Qt::Key_Return);
        if (!window.txtfloat->isVisible() || !window.txtfloat->hasFocus())
            return false;
        window.txtfloat->selectAll();
        QTest::keyClick(window.txtfloat, Qt::Key_Delete);
        QTest::keyClicks(window.txtfloat, text);
        QTest::keyClick(window.txtfloat, Qt::Key_Return);
        return true;
    }

    // A receipt of Arun's whole dues to August, saved by the module as the login user; its id.
    qint64 storedReceipt()
    {
        db::Transaction transaction(company());
        const fees::SavedFeesReceipt saved = fees::SaveFeesReceipt(transaction,
                                                                   receiptFor(company(), Arun, AugustEnd, AugustEnd));
        transaction.commit();
        return saved.vchId;
    }

    qint64 receiptCount() { return test::rowCount(company(), QStringLiteral("tblFeesReceipt")); }

    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<frmFeesReceipt> m_window;
    QStringList m_trace;

private Q_SLOTS:
    // The program opens this window for voucher kind 24, and the admission window's road opens
    // a new receipt with the new student looked up and his dues listed.
    void theWindowIsRegisteredForItsKind()
    {
        fees::registerWindows();
        QVERIFY(shell::hasRecordWindow(QString::fromLatin1(shell::WindowFeesReceipt)));
        std::unique_ptr<shell::RecordWindow> made(
            shell::recordWindowFactory(QString::fromLatin1(shell::WindowFeesReceipt))());
        QVERIFY(qobject_cast<frmFeesReceipt *>(made.get()));
        QVERIFY(students::FeeLink::hasOpenFeesReceipt());
    }

    // A new receipt proposes the largest number of its voucher type plus one, counting cancelled
    // receipts and no other voucher type's.
    void theNextNumberCountsCancelledReceiptsOfTheType()
    {
        // The cancelled receipt holds the largest number.
        test::joinings::payDue(company(),
                               {.studentId = Arun, .documentId = 1, .feesId = Tuition, .dueMonth = u"July/2021"_qs});
        test::joinings::addReceipt(company(), Arun, 1, Tuition, true);
        // Another receipt type numbered past this one's: three receipts to this one's two.
        test::receipts::ownReceiptType(company(), 1024, QStringLiteral("COUNTER 2"));
        test::receipts::receiptsOfType(company(), 1024, QStringLiteral("COUNTER 2"), Bindu, 3);
        frmFeesReceipt *window = open();
        QVERIFY(window);
        QCOMPARE(window->txtRecieptNo->text(), QStringLiteral("3"));
        QVERIFY(!window->txtRecieptNo->isEnabled());
        QVERIFY(!window->cmdPrint->isEnabled());
        QVERIFY(!window->cmdCancel->isEnabled());
    }

    // The student is shown in the class semester he joined last, whatever the classes' own
    // start dates.
    void theStudentIsShownInTheSemesterStartedLast_data()
    {
        QTest::addColumn<QDate>("bcomStart");
        QTest::addColumn<QString>("shownClass");
        QTest::newRow("BCom semester started later") << QDate(2021, 7, 1) << "BCom(21/22)";
        QTest::newRow("BCom semester started earlier") << QDate(2021, 5, 1) << "BSc(21/22)";
    }
    void theStudentIsShownInTheSemesterStartedLast()
    {
        QFETCH(QDate, bcomStart);
        QFETCH(QString, shownClass);
        test::classschool::insert(company(), "tblClassStudents",
                                  {{"ClassID", BComClass},
                                   {"StudentID", Arun},
                                   {"SemesterID", Sem1},
                                   {"SemStartDate", bcomStart},
                                   {"SemEndDate", QDate(2022, 5, 31)},
                                   {"Deactive", 0}});
        frmFeesReceipt *window = arunsReceipt();
        QVERIFY(window);
        QCOMPARE(window->txtClass->text(), shownClass);
        QCOMPARE(window->txtStudentName->text(), QStringLiteral("Arun K Nair"));
    }

    // A date change lists a new receipt's dues again as of the new date; an edited receipt keeps
    // the lines it was saved with.
    void aDateChangeRefillsANewReceiptOnly()
    {
        frmFeesReceipt *window = arunsReceipt();
        QVERIFY(window);
        QCOMPARE(linesOf(*window).size(), 3);
        window->dtpdate->setFocus();
        window->dtpdate->setDate(QDate(2021, 7, 31));
        QCOMPARE(linesOf(*window).size(), 2);
        QVERIFY(window->isEnabled());
        QCOMPARE(rowOf(*window, Tuition, QStringLiteral("August/2021")), -1);

        const qint64 vchId = storedReceipt();
        window = open(vchId);
        QVERIFY(window);
        const QStringList saved = linesOf(*window);
        QCOMPARE(saved.size(), 6);
        window->dtpdate->setDate(QDate(2021, 6, 30));
        window->dtpVchDate->setDate(QDate(2021, 6, 30));
        QCOMPARE(linesOf(*window), saved);
    }

    // Every figure the clerk reads or types, up to the amount received, is in view without
    // scrolling; the columns the save alone reads are hidden.
    void everyAmountColumnIsInView()
    {
        frmFeesReceipt *window = arunsReceipt();
        QVERIFY(window);
        int used = 0;
        for (int col = Col::ColSlNo; col <= Col::ColAmount; ++col) {
            QVERIFY(window->msg->colWidth(col) > 0);
            used += window->msg->colWidth(col);
        }
        QVERIFY2(used <= window->msg->viewport()->width(), qPrintable(QString::number(used)));
        QCOMPARE(window->msg->colWidth(Col::ColActualFee), 0);
    }

    // A date typed into the picker lists the dues once it is typed through, not at each key:
    // a refill halfway would disable the window under the keys still to come.
    void aTypedDateRefillsOnceTypedThrough()
    {
        frmFeesReceipt *window = arunsReceipt();
        QVERIFY(window);
        QCOMPARE(linesOf(*window).size(), 3);
        window->activateWindow();
        window->dtpdate->setFocus();
        QTest::keyClicks(window->dtpdate, QStringLiteral("31-Jul-2021"));
        QCOMPARE(window->dtpdate->text(), QStringLiteral("31-Jul-2021"));
        QCOMPARE(linesOf(*window).size(), 3);
        QTest::keyClick(window->dtpdate, Qt::Key_Return);
        QCOMPARE(window->dtpdate->date(), QDate(2021, 7, 31));
        QCOMPARE(linesOf(*window).size(), 2);
        QCOMPARE(rowOf(*window, Tuition, QStringLiteral("August/2021")), -1);
    }

    // What the amount editor makes of a line: payable = fee + fine paid - concession, amount =
    // payable - discount; a fee lowered below the fee listed leaves the difference outstanding;
    // a fee erased (letters are refused as they are typed) is a fee of 0.
    void theEditorWorksOutTheLine_data()
    {
        QTest::addColumn<QString>("fees");
        QTest::addColumn<QString>("payable");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("outstanding");
        QTest::newRow("the whole fee") << "1000"
                                       << "950.00"
                                       << "920.00" << 0.0;
        QTest::newRow("part of it") << "600"
                                    << "550.00"
                                    << "520.00" << 400.0;
        QTest::newRow("erased") << "x"
                                << "-50.00"
                                << "-80.00" << 1000.0;
    }
    void theEditorWorksOutTheLine()
    {
        QFETCH(QString, fees);
        QFETCH(QString, payable);
        QFETCH(QString, amount);
        QFETCH(double, outstanding);
        frmFeesReceipt *window = arunsReceipt();
        QVERIFY(window);
        const int row = rowOf(*window, Tuition, QStringLiteral("June/2021"));
        QVERIFY(row > 0);
        const QString total = window->txtBillAmt->text();
        // The concession a joining would have given the month.
        window->msg->setTextMatrix(row, Col::ColConcession, QStringLiteral("100"));
        QVERIFY(typeCell(*window, row, Col::ColFinePaid, QStringLiteral("50")));
        QVERIFY(typeCell(*window, row, Col::ColDiscount, QStringLiteral("30")));
        QVERIFY(typeCell(*window, row, Col::ColFees, fees));
        QCOMPARE(window->msg->textMatrix(row, Col::ColFeesPayable), payable);
        QCOMPARE(window->msg->textMatrix(row, Col::ColAmount), amount);
        QCOMPARE(window->lblDiscount->text(), QStringLiteral("30.00"));
        QCOMPARE(window->lblDiscount->property("outstanding").toDouble(), outstanding);
        // The bill is the other lines as listed and this one as worked out.
        QCOMPARE(window->txtBillAmt->text(), QString::number(total.toDouble() - 1000 + amount.toDouble(), 'f', 2));
    }

    // The other ledger is chosen only for "OTHERS", the collected date only for "Collected".
    void paymentFieldsFollowTheChoices_data()
    {
        QTest::addColumn<QString>("mop");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("ledger");
        QTest::addColumn<bool>("collected");
        QTest::newRow("cash") << "CASH"
                              << "<UNKNOWN>" << false << false;
        QTest::newRow("cheque collected") << "CHEQUE"
                                          << "Collected" << false << true;
        QTest::newRow("cheque holding") << "CHEQUE"
                                        << "Holding" << false << false;
        QTest::newRow("others") << "OTHERS"
                                << "Bounced" << true << false;
    }
    void paymentFieldsFollowTheChoices()
    {
        QFETCH(QString, mop);
        QFETCH(QString, status);
        QFETCH(bool, ledger);
        QFETCH(bool, collected);
        frmFeesReceipt *window = open();
        QVERIFY(window);
        window->cboMOP->setCurrentIndex(window->cboMOP->findText(QStringLiteral("OTHERS")));
        window->cboStatus->setCurrentIndex(window->cboStatus->findText(QStringLiteral("Collected")));
        window->cboMOP->setCurrentIndex(window->cboMOP->findText(mop));
        window->cboStatus->setCurrentIndex(window->cboStatus->findText(status));
        QCOMPARE(window->cboLedger->isEnabled(), ledger);
        QCOMPARE(window->dtpCollectedDate->isEnabled(), collected);
    }

    // The voucher date is open only to a user with the date right on the voucher type.
    void theVoucherDateNeedsTheDateRight_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("every right") << "24Key|><" << true;
        QTest::newRow("no date right") << "24Key|A|><" << false;
    }
    void theVoucherDateNeedsTheDateRight()
    {
        QFETCH(QString, rights);
        QFETCH(bool, enabled);
        test::logInAsClerk(rights);
        frmFeesReceipt *window = open();
        QVERIFY(window);
        QCOMPARE(window->dtpVchDate->isEnabled(), enabled);
        const qint64 vchId = storedReceipt();
        window = open(vchId);
        QVERIFY(window);
        QCOMPARE(window->dtpVchDate->isEnabled(), enabled);
    }

    // The checks in their order, each with its message and nothing stored; Save stays enabled.
    void eachCheckRefusesWithItsMessage_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no number") << "number"
                                   << "Please enter Voucher No."
                                   << "";
        QTest::newRow("no student") << "student"
                                    << "Please Select Student to Continue"
                                    << "";
        QTest::newRow("no staff") << "staff"
                                  << "Please select a staff to continue."
                                  << "cboStaff";
        QTest::newRow("cheque number on cash, No") << "cash cheque" << CashQuestion << "";
        QTest::newRow("others without a ledger") << "ledger"
                                                 << "Please select a ledger to continue."
                                                 << "cboLedger";
        QTest::newRow("no lines") << "lines"
                                  << "Please enter Fees  details"
                                  << "";
        QTest::newRow("no mop") << "mop"
                                << "Please select an mop to continue."
                                << "cboMOP";
        QTest::newRow("cheque without number") << "cheque number"
                                               << "Please enter cheque number to continue."
                                               << "txtChequeNo";
        QTest::newRow("collected before the voucher date")
            << "collected date"
            << "Collected date is less than cheque date or voucher date. Please correct the date and try again."
            << "cboStatus";
        QTest::newRow("collected without a bank") << "bank"
                                                  << "Please select a bank to continue."
                                                  << "cboCollectedBank";
    }
    void eachCheckRefusesWithItsMessage()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        frmFeesReceipt *window = open();
        QVERIFY(window);
        if (fault == QLatin1String("lines"))
            window->dtpdate->setDate(QDate(2021, 5, 31));
        if (fault != QLatin1String("student"))
            tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("101"));
        const auto cheque = [&](const char *status) {
            window->cboMOP->setCurrentIndex(window->cboMOP->findText(QStringLiteral("CHEQUE")));
            window->txtChequeNo->setText(QStringLiteral("445566"));
            window->cboStatus->setCurrentIndex(window->cboStatus->findText(QString::fromLatin1(status)));
            window->cboCollectedBank->setCurrentIndex(window->cboCollectedBank->findData(BankLedger));
        };
        if (fault == QLatin1String("number"))
            window->txtRecieptNo->setText(QString());
        else if (fault == QLatin1String("staff"))
            window->cboStaff->setCurrentIndex(-1);
        else if (fault == QLatin1String("cash cheque")) {
            window->txtChequeNo->setText(QStringLiteral("445566"));
            messages().answer(ui::MsgResult::No);
        } else if (fault == QLatin1String("ledger")) {
            window->cboMOP->setCurrentIndex(window->cboMOP->findText(QStringLiteral("OTHERS")));
            window->cboLedger->setCurrentIndex(-1);
        } else if (fault == QLatin1String("mop"))
            window->cboMOP->setCurrentIndex(-1);
        else if (fault == QLatin1String("cheque number")) {
            cheque("Holding");
            window->txtChequeNo->clear();
        } else if (fault == QLatin1String("collected date")) {
            cheque("Collected");
            window->dtpCollectedDate->setDate(AugustEnd.addDays(-1));
        } else if (fault == QLatin1String("bank")) {
            cheque("Collected");
            window->cboCollectedBank->setCurrentIndex(-1);
        }
        messages().takeTexts();
        const QString before = test::feeBooksSnapshot(company());

        QTest::mouseClick(window->cmdSave, Qt::LeftButton);

        QCOMPARE(messages().takeTexts().join(u'/'), message);
        QCOMPARE(test::feeBooksSnapshot(company()), before);
        QVERIFY(window->cmdSave->isEnabled());
        if (!focus.isEmpty()) {
            const QWidget *control = window->findChild<QWidget *>(focus);
            const QWidget *focused = QApplication::focusWidget();
            QVERIFY(control && focused);
            QVERIFY2(focused == control || control->isAncestorOf(focused), qPrintable(focused->objectName()));
        }
        QCOMPARE(m_trace, QStringList{QStringLiteral("Save procedure started")});
    }

    // A line whose head has no ledger: its message, the grid on that line, nothing stored, and
    // Save enabled again.
    void aHeadWithoutALedgerStoresNothing()
    {
        company().execute(u"UPDATE tblFees SET LedgerID = NULL WHERE FeesID = ?"_qs, {Tuition});
        frmFeesReceipt *window = arunsReceipt();
        QVERIFY(window);
        QCOMPARE(messages().takeTexts(), QStringList{QString::fromLatin1(fees::mdlFees::NoLedgerText)});
        const QString before = test::feeBooksSnapshot(company());

        tavrin::test::pressF5(*window);

        QCOMPARE(messages().takeTexts(),
                 QStringList{QStringLiteral("The fee head 'TUITION' has no ledger. Please edit and save the fee "
                                            "head to create the ledger.")});
        QCOMPARE(test::feeBooksSnapshot(company()), before);
        QCOMPARE(window->msg->row(), rowOf(*window, Tuition, QStringLiteral("June/2021")));
        QVERIFY(window->cmdSave->isEnabled());
    }

    // A credit the fee history refuses: its own words, then the save's, and nothing stored.
    void aRefusedCreditStoresNothing()
    {
        frmFeesReceipt *window = arunsReceipt();
        QVERIFY(window);
        window->msg->setTextMatrix(rowOf(*window, Tuition, QStringLiteral("July/2021")), Col::ColCostCentre,
                                   QStringLiteral("0"));
        const QString before = test::feeBooksSnapshot(company());

        tavrin::test::pressF5(*window);

        QCOMPARE(messages().takeTexts(),
                 (QStringList{QStringLiteral("Cost centre not identified. Please try again."),
                              QStringLiteral("Unspecified error. Save aborted.")}));
        QCOMPARE(test::feeBooksSnapshot(company()), before);
        QVERIFY(window->cmdSave->isEnabled());
    }

    // Cash with a cheque number left in its box, confirmed, is cash in the drawer: it posts to
    // the cash ledger and counts in the books.
    void cashWithALeftoverChequeNumberIsCash()
    {
        frmFeesReceipt *window = arunsReceipt();
        QVERIFY(window);
        window->txtChequeNo->setText(QStringLiteral("445566"));
        window->cboStatus->setCurrentIndex(window->cboStatus->findText(QStringLiteral("Holding")));
        messages().answer(ui::MsgResult::Yes);

        tavrin::test::pressF5(*window);

        QCOMPARE(messages().takeTexts(), QStringList{CashQuestion});
        QCOMPARE(test::rowTexts(company(),
                                u"SELECT DISTINCT Optional FROM tblVoucher WHERE VchTypeID = ? AND DrLID = ?"_qs,
                                {FeesReceiptType, CashLedger}),
                 QStringList{"0"});
        QCOMPARE(test::rowTexts(company(), u"SELECT ChequeNo FROM tblFeesReceipt"_qs), QStringList{"445566"});
    }

    // F3 in the other-ledger list opens the ledger window for a new ledger that comes back
    // into the list; F4 opens the chosen ledger.
    void theLedgerKeysOpenTheLedgerWindow()
    {
        vouchertypes::registerLedgerWindow();
        shell::frmMDIMain main;
        main.resize(1366, 768);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        auto *window = new frmFeesReceipt;
        QVERIFY(window->LoadWindow(shell::RecordWindow::VoucherLoad{
            .vchType = u"Fees Receipt"_qs, .vchTypeId = FeesReceiptType, .parentVchTypeId = FeesReceiptType}));
        main.AddChild(window);
        window->cboMOP->setCurrentIndex(window->cboMOP->findText(QStringLiteral("OTHERS")));
        window->cboLedger->setCurrentIndex(window->cboLedger->findData(OtherLedger));
        window->cboLedger->setFocus();

        QTest::keyClick(window->cboLedger, Qt::Key_F3);

        auto *ledger = qobject_cast<shell::RecordWindow *>(
            shell::SharedWindow(main, QString::fromLatin1(shell::WindowLedger)));
        QVERIFY(ledger);
        QVERIFY(ledger->IsNewEntry());
        QCOMPARE(ledger->handBack().combo(), window->cboLedger);

        window->cboLedger->setFocus();
        QTest::keyClick(window->cboLedger, Qt::Key_F4);

        ledger = qobject_cast<shell::RecordWindow *>(
            shell::SharedWindow(main, QString::fromLatin1(shell::WindowLedger)));
        QVERIFY(ledger);
        QCOMPARE(ledger->RecordId(), OtherLedger);
        QCOMPARE(messages().takeTexts(), QStringList());
    }

    // The admission window's road: a new receipt of the base voucher type with the student's
    // number in its box, looked up, his dues listed.
    void theAdmissionWindowOpensANewReceiptForTheStudent()
    {
        fees::registerWindows();
        shell::frmMDIMain main;
        main.resize(1366, 768);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));

        students::FeeLink::openFeesReceipt(QStringLiteral("101"));

        QCOMPARE(messages().takeTexts(), QStringList());
        auto *window = qobject_cast<frmFeesReceipt *>(
            shell::SharedWindow(main, QString::fromLatin1(shell::WindowFeesReceipt)));
        QVERIFY(window);
        QCOMPARE(window->txtAdmissionNo->text(), QStringLiteral("101"));
        QCOMPARE(window->lookup().student().studentId, Arun);
        QCOMPARE(linesOf(*window).size(), 3);
        QVERIFY(!window->EditMode());
    }

    // A failure at the third detail row leaves nothing of the receipt, Save enabled, and the
    // next save takes the same number.
    void aFailureLeavesNothingAndTheNumberFree()
    {
        frmFeesReceipt *window = arunsReceipt();
        QVERIFY(window);
        const QString before = test::feeBooksSnapshot(company());
        {
            const test::InjectedFailure failure = test::InjectedFailure::atInsert(company(),
                                                                                  u"tblFeesReceiptDetails"_qs, 3);
            tavrin::test::pressF5(*window);
            const QStringList told = messages().takeTexts();
            QCOMPARE(told.size(), 1);
            QVERIFY2(told.first().endsWith(QStringLiteral("Invalid Fees Details.")), qPrintable(told.first()));
        }
        QCOMPARE(test::feeBooksSnapshot(company()), before);
        QVERIFY(window->cmdSave->isEnabled());
        QCOMPARE(window->txtRecieptNo->text(), QStringLiteral("1"));

        tavrin::test::pressF5(*window);

        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(test::rowTexts(company(), u"SELECT VchNO FROM tblFeesReceipt"_qs), QStringList{"1"});
        QCOMPARE(window->txtRecieptNo->text(), QStringLiteral("2"));
        QCOMPARE(linesOf(*window), QStringList());
        QCOMPARE(owedBy(company(), Arun), QStringList());
        QCOMPARE(test::booksDifference(company()), 0.0);
        QCOMPARE(m_trace.first(), QStringLiteral("Save procedure started"));
        QVERIFY(m_trace.contains(QStringLiteral("Save committed")));
        QCOMPARE(m_trace.last(),
                 QStringLiteral("Loadwindow and newentry called as this was in new mode. Save completed"));
    }

    // An edit keeps the receipt's id and the name it was created under, and closes the window.
    void anEditKeepsTheIdAndTheCreator()
    {
        const qint64 vchId = storedReceipt();
        test::logInAsClerk(QStringLiteral("24Key|><"));
        frmFeesReceipt *window = open(vchId);
        QVERIFY(window);
        QVERIFY(window->txtRecieptNo->isEnabled());
        QVERIFY(window->cmdCancel->isEnabled());
        QCOMPARE(window->cmdCancel->text(), QStringLiteral("Cancel [F7]"));
        window->txtNarration->setText(QStringLiteral("Corrected"));

        QTest::mouseClick(window->cmdSave, Qt::LeftButton);

        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(test::rowTexts(company(), u"SELECT VchID, UserName, Narration FROM tblFeesReceipt"_qs),
                 QStringList{QStringLiteral("%1:ADMIN:Corrected").arg(vchId)});
        QVERIFY(!window->isVisible());
        QCOMPARE(m_trace.last(), QStringLiteral("Receipt window closed as this was opened for editing."));
        // The edit's audit row has the receipt as it was loaded for its old data.
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.last().kind, QStringLiteral("Update"));
        QVERIFY2(audit.last().oldData.contains(QStringLiteral(" Narration Fees to August ")),
                 qPrintable(audit.last().oldData));
        QVERIFY2(audit.last().newData.contains(QStringLiteral(" Narration Corrected ")),
                 qPrintable(audit.last().newData));
    }

    // The re-posting tool's "Accounts Only": the window loaded, the flag set, the save run; the
    // receipt, its lines and its credits stay as they are and the voucher lines come back the same.
    void accountsOnlyRebuildsTheVoucherLinesOnly()
    {
        const qint64 vchId = storedReceipt();
        const auto receiptRows = [this] {
            return test::tablesSnapshot(company(),
                                        {u"SELECT * FROM tblFeesReceipt ORDER BY VchID"_qs,
                                         u"SELECT * FROM tblFeesReceiptDetails ORDER BY ID"_qs,
                                         u"SELECT * FROM tblFeesHistory ORDER BY ID"_qs});
        };
        const auto voucherLines = [this] {
            return test::rowTexts(company(),
                                  u"SELECT DrLID, CrLID, AmountD, AmountC, TrDate, Optional, CCID FROM tblVoucher "
                                  "WHERE VchTypeID = ? ORDER BY DrLID, CrLID, AmountD"_qs,
                                  {FeesReceiptType});
        };
        const QString receipt = receiptRows();
        const QStringList lines = voucherLines();
        QVERIFY(!lines.isEmpty());
        frmFeesReceipt *window = open(vchId);
        QVERIFY(window);
        window->gblnVoucherInsertOnly = true;

        QVERIFY(window->cmdsave_Click());

        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(receiptRows(), receipt);
        QCOMPARE(voucherLines(), lines);
    }

    // Cancelling keeps the receipt and its lines, marked, and takes its credits and money out;
    // the dues come back, the books balance, and the number stays taken. Reopened, the receipt
    // reads as cancelled and only a user with the delete right may delete it.
    void aCancelledReceiptKeepsItsRowsAndMayBeDeleted_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("mayDelete");
        QTest::newRow("with the delete right") << "24Key|><" << true;
        QTest::newRow("without it") << "24Key|D|><" << false;
    }
    void aCancelledReceiptKeepsItsRowsAndMayBeDeleted()
    {
        QFETCH(QString, rights);
        QFETCH(bool, mayDelete);
        const QStringList owed = owedBy(company(), Arun);
        const qint64 vchId = storedReceipt();
        test::logInAsClerk(rights);
        frmFeesReceipt *window = open(vchId);
        QVERIFY(window);
        messages().answer(ui::MsgResult::Yes);

        QTest::mouseClick(window->cmdCancel, Qt::LeftButton);

        QCOMPARE(messages().takeTexts(), QStringList{CancelQuestion});
        QVERIFY(!window->isVisible());
        QCOMPARE(test::rowTexts(company(), u"SELECT Cancelled FROM tblFeesReceipt WHERE VchID = ?"_qs, {vchId}),
                 QStringList{"1"});
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblFeesReceiptDetails WHERE VchID = ?"_qs, {vchId}),
                 6);
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblVoucher WHERE VchTypeID = ?"_qs, {FeesReceiptType}),
                 0);
        QCOMPARE(owedBy(company(), Arun), owed);
        QCOMPARE(test::booksDifference(company()), 0.0);

        window = open(vchId);
        QVERIFY(window);
        const QStringList told = mayDelete
            ? QStringList{CancelledText}
            : QStringList{CancelledText, QStringLiteral("User Permission denied for Deletion.")};
        QCOMPARE(messages().takeTexts(), told);
        QVERIFY(window->CancelledShown());
        QVERIFY(!window->cmdSave->isEnabled());
        QVERIFY(!window->cmdPrint->isEnabled());
        QCOMPARE(window->cmdCancel->isEnabled(), mayDelete);
        if (!mayDelete)
            return;
        QCOMPARE(window->cmdCancel->text(), QStringLiteral("Delete [F7]"));
        messages().answer(ui::MsgResult::Yes);

        QTest::mouseClick(window->cmdCancel, Qt::LeftButton);

        QCOMPARE(messages().takeTexts(), QStringList{DeleteQuestion});
        QCOMPARE(receiptCount(), 0);
        QCOMPARE(test::rowCount(company(), u"tblFeesReceiptDetails"_qs), 0);
        QCOMPARE(open()->txtRecieptNo->text(), QStringLiteral("1"));
    }

    // A No leaves the receipt as it was and the window open; a receipt kept for reference
    // (negative id) is neither cancelled nor deleted.
    void aReceiptStaysWhenNotConfirmedOrKeptForReference()
    {
        const qint64 vchId = storedReceipt();
        const QString before = test::feeBooksSnapshot(company());
        frmFeesReceipt *window = open(vchId);
        QVERIFY(window);
        messages().answer(ui::MsgResult::No);
        QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), QStringList{CancelQuestion});
        QVERIFY(window->isVisible());
        QCOMPARE(test::feeBooksSnapshot(company()), before);

        company().execute(u"UPDATE tblFeesReceipt SET VchID = ? WHERE VchID = ?"_qs, {-vchId, vchId});
        window = open(vchId);
        QVERIFY(window);
        const QString kept = test::feeBooksSnapshot(company());
        QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(),
                 QStringList{QStringLiteral("This receipt cannot be cancelled. This is only for reference purpose.")});
        QVERIFY(window->isVisible());
        QCOMPARE(test::feeBooksSnapshot(company()), kept);
    }

    // A cancellation that fails at any of its writes leaves the receipt, its credits and its
    // lines as they were, tells why, and the window stays open.
    void aFailedCancellationChangesNothing_data()
    {
        QTest::addColumn<QString>("at");
        QTest::newRow("the audit row") << "audit";
        QTest::newRow("the voucher lines") << "lines";
    }
    void aFailedCancellationChangesNothing()
    {
        QFETCH(QString, at);
        const qint64 vchId = storedReceipt();
        const QString before = test::feeBooksSnapshot(company());
        frmFeesReceipt *window = open(vchId);
        QVERIFY(window);
        messages().answer(ui::MsgResult::Yes);
        {
            const test::InjectedFailure failure = at == QLatin1String("audit")
                ? test::InjectedFailure::atInsert(company(), u"tbluserlog"_qs, 1)
                : test::InjectedFailure::whenRowDeleted(company(), u"tblVoucher"_qs, u"OLD.VchTypeID = 24"_qs);
            QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
        }
        const QStringList told = messages().takeTexts();
        QCOMPARE(told.size(), 2);
        QCOMPARE(told.first(), CancelQuestion);
        QVERIFY(window->isVisible());
        QCOMPARE(test::feeBooksSnapshot(company()), before);
    }

    // Money taken through another ledger is debited to it, and Ctrl in the ledger list shows that
    // ledger's balance.
    void anotherLedgerTakesTheMoneyAndShowsItsBalance()
    {
        frmFeesReceipt *window = arunsReceipt();
        QVERIFY(window);
        window->cboMOP->setCurrentIndex(window->cboMOP->findText(QStringLiteral("OTHERS")));
        window->cboLedger->setCurrentIndex(window->cboLedger->findData(OtherLedger));
        const QString bill = window->txtBillAmt->text();

        tavrin::test::pressF5(*window);

        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(test::rowTexts(company(), u"SELECT SUM(AmountD) FROM tblVoucher WHERE VchTypeID = ? AND DrLID = ?"_qs,
                                {FeesReceiptType, OtherLedger}),
                 QStringList{QString::number(bill.toDouble())});
        window->cboMOP->setCurrentIndex(window->cboMOP->findText(QStringLiteral("OTHERS")));
        window->cboLedger->setCurrentIndex(window->cboLedger->findData(OtherLedger));
        window->cboLedger->setFocus();
        QTest::keyClick(window->cboLedger, Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(window->lblBalance->text(),
                 vouchertypes::mdlAccounts::LedgerBalanceAsOn(company(), OtherLedger, AugustEnd));
        QVERIFY(!window->lblBalance->text().isEmpty());
    }

    // The edit window's delete of a receipt still in the books cancels it; of a cancelled one,
    // deletes it.
    void theEditWindowsDeleteCancelsFirst()
    {
        const qint64 vchId = storedReceipt();
        auto silent = std::make_unique<frmFeesReceipt>();
        const shell::RecordWindow::VoucherLoad load{.vchType = QStringLiteral("Fees Receipt"),
                                                    .editMode = true,
                                                    .refID = vchId,
                                                    .vchTypeId = FeesReceiptType,
                                                    .parentVchTypeId = FeesReceiptType};
        QVERIFY(silent->LoadWindow(load));
        QVERIFY(silent->DeleteEntry());
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(test::rowTexts(company(), u"SELECT Cancelled FROM tblFeesReceipt WHERE VchID = ?"_qs, {vchId}),
                 QStringList{"1"});

        silent = std::make_unique<frmFeesReceipt>();
        QVERIFY(silent->LoadWindow(load));
        QCOMPARE(messages().takeTexts(), QStringList{CancelledText});
        QVERIFY(silent->DeleteEntry());
        QCOMPARE(receiptCount(), 0);
    }

    // To the paisa: a student joined with a 7 per cent concession pays his months in two
    // receipts of parts and a third of the rest; nothing stays owed and the books balance.
    void partReceiptsSettleTheMonthsToThePaisa()
    {
        using fees::frmFeesJoining;
        test::joinings::enrol(company(), test::joinings::Chitra);
        {
            frmFeesJoining joining;
            QVERIFY(joining.LoadWindow(
                {.vchType = QStringLiteral("Fees Joining"), .vchTypeId = 27, .parentVchTypeId = 27}));
            joining.show();
            joining.txtAdmissionNo->setFocus();
            QTest::keyClicks(joining.txtAdmissionNo, QStringLiteral("103"));
            QTest::keyClick(joining.txtAdmissionNo, Qt::Key_Return);
            joining.cboFeesStructure->setCurrentIndex(joining.cboFeesStructure->findData(GeneralStructure));
            Q_EMIT joining.cboFeesStructure->activated(joining.cboFeesStructure->currentIndex());
            joining.cboStaff->setCurrentIndex(joining.cboStaff->findData(Anil));
            for (int row = 1; row < joining.msg->rows() - 1; ++row) {
                const bool tuition = joining.msg->rowData(row) == Tuition;
                joining.msg->setTextMatrix(row, frmFeesJoining::ColJoined,
                                           tuition ? QStringLiteral("YES") : QStringLiteral("NO"));
                joining.msg->setTextMatrix(row, frmFeesJoining::ColFromDate, QStringLiteral("01-Jun-2021"));
                if (tuition)
                    joining.msg->setTextMatrix(row, frmFeesJoining::ColConcessionPer, QStringLiteral("7"));
            }
            QVERIFY(joining.cmdSave_Click());
        }
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(owedBy(company(), test::joinings::Chitra).size(), 3);

        // Two receipts of parts of June and July, then the rest of June to August.
        for (const QString &part : {QStringLiteral("333.33"), QStringLiteral("250.10")}) {
            frmFeesReceipt *window = open();
            QVERIFY(window);
            tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("103"));
            for (const char *month : {"June/2021", "July/2021"}) {
                const int row = rowOf(*window, Tuition, QString::fromLatin1(month));
                QVERIFY(row > 0);
                QVERIFY(typeCell(*window, row, Col::ColFees, part));
            }
            // August is left for the last receipt: its line taken out of this one.
            const int august = rowOf(*window, Tuition, QStringLiteral("August/2021"));
            QVERIFY(august > 0);
            window->msg->setFocus();
            window->msg->setRowCol(august, Col::ColFees);
            QVERIFY(window->txtfloat->isVisible());
            QTest::keyClick(window->txtfloat, Qt::Key_Delete, Qt::AltModifier);
            QCOMPARE(rowOf(*window, Tuition, QStringLiteral("August/2021")), -1);
            tavrin::test::pressF5(*window);
            QCOMPARE(messages().takeTexts(), QStringList());
        }
        frmFeesReceipt *window = open();
        QVERIFY(window);
        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("103"));
        tavrin::test::pressF5(*window);
        QCOMPARE(messages().takeTexts(), QStringList());

        QCOMPARE(owedBy(company(), test::joinings::Chitra), QStringList());
        QCOMPARE(pendingLines(company(), test::joinings::Chitra).size(), 0);
        QCOMPARE(test::booksDifference(company()), 0.0);
    }
};

TAVRIN_REGISTER_TEST(FrmFeesReceiptTest)
#include "tst_frmfeesreceipt.moc"
