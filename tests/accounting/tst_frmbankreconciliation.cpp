#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "VoucherFixture.h"
#include "VoucherStandIn.h"
#include "ZipEntry.h"
#include "ScopedHandler.h"

#include "accounting/frmBankReconciliation.h"
#include "accounting/frmStockHistory.h"
#include "platform/ui/FlexGrid.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/HotKeys.h"
#include "shell/RecordWindow.h"
#include "shell/RecentList.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/Dispatcher.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/helpers/ScreenHelpers.h"
#include "vouchertypes/VoucherLines.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::accounting;
using namespace tavrin::test::voucher;
using vouchertypes::mdlAccounts::VoucherPosting;

namespace {

constexpr qint64 Tuition = 5001;
const QDate From(2026, 4, 1);
const QDate To(2026, 4, 30);

} // namespace

class FrmBankReconciliationTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;
    db::Connection &company() { return fixture->company(); }

    qint64 receipt(const QDate &date, double amount, int vchId)
    {
        return post(Receipt, date, Bank, Tuition, amount, vchId);
    }
    qint64 post(qint64 vchTypeId, const QDate &date, qint64 drLid, qint64 crLid, double amount, int vchId)
    {
        VoucherPosting p;
        p.vchTypeId = vchTypeId;
        p.date = date;
        p.drLid = drLid;
        p.crLid = crLid;
        p.amount = amount;
        p.particulars = QString::number(vchId);
        p.narration = QString::number(vchId);
        db::Transaction transaction(company());
        const qint64 mainId = *vouchertypes::mdlAccounts::PostVoucher(transaction, p);
        transaction.commit();
        return mainId;
    }

    // The window as a user finds it: shown (which loads it), on the fixture bank, for April.
    QPointer<frmBankReconciliation> openOnBank()
    {
        QPointer<frmBankReconciliation> window = new frmBankReconciliation;
        window->show();
        const int index = window->cboLedger->findData(Bank);
        if (index >= 0)
            window->cboLedger->setCurrentIndex(index);
        window->dtpFrom->setDate(From);
        window->dtpTo->setDate(To);
        return window;
    }

    static int gridRowOf(const frmBankReconciliation &window, qint64 mainId)
    {
        for (int r = 1; r < window.msgDetails->rows(); ++r)
            if (window.msgDetails->rowData(r) == mainId)
                return r;
        return -1;
    }

    static int gridRowOfKind(const frmBankReconciliation &window, StatementRowKind kind)
    {
        for (int r = 0; r < window.rows().size(); ++r)
            if (window.rows()[r].kind == kind)
                return r + 1;
        return -1;
    }

    static QPoint cellCentre(const frmBankReconciliation &window, int gridRow, int col)
    {
        return window.msgDetails->visualRect(window.msgDetails->model()->index(gridRow - 1, col)).center();
    }

    // Clicks the reconcile-date cell of a grid row and types into the editor that opens there,
    // ending with Enter; false when no editor opened.
    static bool typeDate(frmBankReconciliation &window, int gridRow, const QString &text)
    {
        QTest::mouseClick(window.msgDetails->viewport(), Qt::LeftButton, {},
                          cellCentre(window, gridRow, ColReconcileDate));
        if (!window.txtFloat->isVisible())
            return false;
        window.txtFloat->selectAll();
        if (text.isEmpty())
            QTest::keyClick(window.txtFloat, Qt::Key_Delete);
        else
            QTest::keyClicks(window.txtFloat, text);
        QTest::keyClick(window.txtFloat, Qt::Key_Return);
        return true;
    }

    // Each posting's two rows as "MainID:ReconcileDate:Reconciled", in order.
    QStringList marks()
    {
        const db::Recordset rows = company().query(
            QStringLiteral("SELECT MainID, ReconcileDate, Reconciled FROM tblVoucher WHERE VchTypeID <> ? "
                           "ORDER BY MainID, AmountD"),
            {vouchertypes::mdlAccounts::OpeningVchTypeID});
        QStringList found;
        for (int r = 0; r < rows.recordCount(); ++r) {
            const QVariant date = rows.value(r, QStringLiteral("ReconcileDate"));
            found << QStringLiteral("%1:%2:%3")
                         .arg(rows.value(r, QStringLiteral("MainID")).toLongLong())
                         .arg(date.isNull() ? QStringLiteral("-") : date.toDate().toString(Qt::ISODate))
                         .arg(rows.value(r, QStringLiteral("Reconciled")).toInt());
        }
        return found;
    }

protected:
    void setUp() override
    {
        fixture = std::make_unique<test::ShellFixture>();
        logInAsAdmin();
        shell::GlobalSettings &settings = shell::globalSettings();
        settings.AmountFormat = QStringLiteral("#0.00");
        settings.ComputerName = QStringLiteral("OFFICE-1");
        settings.FinYearStart = QDate(2026, 4, 1);
        settings.WorkingDate = QDate(2026, 6, 15);
        addLedger(company(), {Tuition, QStringLiteral("ZQ TUITION")});
    }
    void tearDown() override { fixture.reset(); }

private Q_SLOTS:
    // Loading: the bank ledgers only, the financial year to the working date, the first list
    // entry. Show without a bank from the list asks for one and leaves the grid alone; with
    // one it lists the statement and captions the window.
    void loadingAndShow()
    {
        receipt(QDate(2026, 4, 5), 100, 1);
        shell::globalSettings().ShowRecent = true;
        shell::FillRecent();
        QPointer<frmBankReconciliation> window = new frmBankReconciliation;
        window->show();
        QCOMPARE(test::RecordedRecentWindows(), QStringList{QStringLiteral("\u00ABBankReconciliation")});
        QCOMPARE(window->dtpFrom->date(), QDate(2026, 4, 1));
        QCOMPARE(window->dtpTo->date(), QDate(2026, 6, 15));
        QCOMPARE(window->cboSelection->currentIndex(), 0);
        QCOMPARE(window->cboSelection->count(), 6);
        QVERIFY(window->cboLedger->findData(Bank) >= 0);
        QCOMPARE(window->cboLedger->findData(Cash), -1);
        QCOMPARE(window->cboLedger->findData(Tuition), -1);
        QVERIFY(window->txtFloat->isHidden());

        window->cboLedger->setEditText(QStringLiteral("no such bank"));
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        QCOMPARE(fixture->messages.texts(), QStringList{QStringLiteral("Select the Bank from the list")});
        QVERIFY(window->rows().isEmpty());

        window->cboLedger->setCurrentIndex(window->cboLedger->findData(Bank));
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        QVERIFY(gridRowOf(*window, window->rows().value(0).mainId) == 1);
        QCOMPARE(window->windowTitle(), QStringLiteral("BANK RECONCILIATION"));
        delete window;
    }

    // The statement in the grid: a row per posting keyed by its MainID, the keys in hidden
    // columns, the amounts, the sums, and the "Balance" row bold and underlined.
    void showFillsTheGrid()
    {
        const qint64 first = receipt(QDate(2026, 4, 5), 100, 1);
        const qint64 second = receipt(QDate(2026, 4, 9), 40, 2);
        auto window = openOnBank();
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        const int row = gridRowOf(*window, first);
        QCOMPARE(row, 1);
        QCOMPARE(gridRowOf(*window, second), 2);
        QCOMPARE(window->msgDetails->rows(), window->rows().size() + 1);
        QCOMPARE(window->msgDetails->textMatrix(0, ColReconcileDate), QStringLiteral("ReconcileDate"));
        QCOMPARE(window->msgDetails->textMatrix(row, ColDebit), QStringLiteral("100.00"));
        QCOMPARE(window->msgDetails->textMatrix(row, ColParticulars), QStringLiteral("To ZQ TUITION"));
        QCOMPARE(window->msgDetails->textMatrix(row, ColRefNo), QStringLiteral("1"));
        for (const int hidden : {ColTrId, ColRefNo, ColUnused})
            QCOMPARE(window->msgDetails->colWidth(hidden), 0);
        QVERIFY(window->msgDetails->colWidth(ColParticulars) > window->msgDetails->colWidth(ColVchDate));
        QCOMPARE(window->txtReconciled->text(), QStringLiteral("0.00"));
        QCOMPARE(window->txtNotReconciled->text(), QStringLiteral("140.00"));
        const int balance = gridRowOfKind(*window, StatementRowKind::Balance);
        QCOMPARE(window->msgDetails->textMatrix(balance, ColCredit), QStringLiteral("Balance"));
        QVERIFY(window->msgDetails->cellFontBold(balance, ColCredit));
        QVERIFY(window->msgDetails->cellFontBold(balance, ColDebit));
        QVERIFY(window->msgDetails->cellFontUnderline(balance, ColCredit));
        QCOMPARE(window->msgDetails->textMatrix(balance, ColBalance), QStringLiteral("140.00Dr"));

        // On a narrow window the date columns still hold a whole date.
        window->resize(300, window->height());
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        const int dateWidth = window->msgDetails->fontMetrics().horizontalAdvance(QStringLiteral("30-Apr-2026"));
        for (const int date : {ColVchDate, ColReconcileDate})
            QVERIFY(window->msgDetails->colWidth(date) > dateWidth);
    }

    // Dates typed down the reconcile-date column: each Enter writes its cell and goes on to the
    // next row's; the sums follow at once. Save dates both rows of the dated posting, clears the
    // mark on the other (which posting set on its mirrored row), and tells the count. The
    // reconciled list entry then shows exactly the dated posting.
    void typedDatesAreSaved()
    {
        const qint64 first = receipt(QDate(2026, 4, 5), 100, 1);
        const qint64 second = receipt(QDate(2026, 4, 9), 40, 2);
        auto window = openOnBank();
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        const int row = gridRowOf(*window, first);
        QVERIFY(typeDate(*window, row, QStringLiteral("07-Apr-2026")));
        QCOMPARE(window->msgDetails->textMatrix(row, ColReconcileDate), QStringLiteral("07-Apr-2026"));
        QCOMPARE(window->msgDetails->row(), row + 1);
        QVERIFY(window->txtFloat->isVisible());
        QCOMPARE(window->txtReconciled->text(), QStringLiteral("100.00"));
        QCOMPARE(window->txtNotReconciled->text(), QStringLiteral("40.00"));
        QCOMPARE(window->txtBalance->text(), QStringLiteral("-60.00"));

        QTest::mouseClick(window->cmdSave, Qt::LeftButton);
        QCOMPARE(fixture->messages.shown().size(), 1);
        QCOMPARE(fixture->messages.shown().first().text, ReconciledMessage(1));
        QCOMPARE(fixture->messages.shown().first().icon(), int(ui::MsgExclamation));
        QCOMPARE(window->focusWidget(), window->cboLedger);
        QCOMPARE(
            marks(),
            (QStringList{QStringLiteral("%1:2026-04-07:1").arg(first), QStringLiteral("%1:2026-04-07:1").arg(first),
                         QStringLiteral("%1:-:0").arg(second), QStringLiteral("%1:-:0").arg(second)}));

        window->cboSelection->setCurrentIndex(int(ReconciliationList::Reconciled));
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        QCOMPARE(gridRowOf(*window, first), 1);
        QCOMPARE(gridRowOf(*window, second), -1);
        QCOMPARE(window->msgDetails->textMatrix(1, ColReconcileDate), QStringLiteral("07-Apr-2026"));
    }

    // A date still in the editor when the user presses Show belongs to the statement being
    // replaced and lands nowhere; one still in the editor at Save is saved.
    void dateLeftInTheEditor()
    {
        const qint64 mainId = receipt(QDate(2026, 4, 5), 100, 1);
        auto window = openOnBank();
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        const int row = gridRowOf(*window, mainId);
        QTest::mouseClick(window->msgDetails->viewport(), Qt::LeftButton, {},
                          cellCentre(*window, row, ColReconcileDate));
        QTest::keyClicks(window->txtFloat, QStringLiteral("07-Apr-2026"));
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        QVERIFY(window->txtFloat->isHidden());
        QTest::mouseClick(window->msgDetails->viewport(), Qt::LeftButton, {}, cellCentre(*window, row, ColParticulars));
        QCOMPARE(window->msgDetails->textMatrix(row, ColReconcileDate), QString());

        QTest::mouseClick(window->msgDetails->viewport(), Qt::LeftButton, {},
                          cellCentre(*window, row, ColReconcileDate));
        QTest::keyClicks(window->txtFloat, QStringLiteral("08-Apr-2026"));
        QTest::mouseClick(window->cmdSave, Qt::LeftButton);
        QCOMPARE(fixture->messages.texts(), QStringList{ReconciledMessage(1)});
        QCOMPARE(marks(),
                 (QStringList{QStringLiteral("%1:2026-04-08:1").arg(mainId),
                              QStringLiteral("%1:2026-04-08:1").arg(mainId)}));
    }

    // A saved date wiped from its cell saves as none, and the posting is no longer reconciled.
    void clearedDateSavesEmpty()
    {
        const qint64 first = receipt(QDate(2026, 4, 5), 100, 1);
        SaveReconciliation(company(), QStringLiteral("BANK"), {{first, QDate(2026, 4, 8)}});
        auto window = openOnBank();
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        const int row = gridRowOf(*window, first);
        QCOMPARE(window->msgDetails->textMatrix(row, ColReconcileDate), QStringLiteral("08-Apr-2026"));
        QVERIFY(typeDate(*window, row, QString()));
        QCOMPARE(window->msgDetails->textMatrix(row, ColReconcileDate), QString());
        QTest::mouseClick(window->cmdSave, Qt::LeftButton);
        QCOMPARE(fixture->messages.texts(), QStringList{ReconciledMessage(0)});
        QCOMPARE(marks(), (QStringList{QStringLiteral("%1:-:0").arg(first), QStringLiteral("%1:-:0").arg(first)}));
    }

    // A date typed beside a posting is checked as the cell is left: one before the voucher is
    // refused with the critical icon and emptied, text that is no date is emptied silently.
    void typedDateIsChecked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("after the voucher") << "07-Apr-2026"
                                           << "07-Apr-2026" << QStringList{};
        QTest::newRow("slashes") << "07/04/2026"
                                 << "07/04/2026" << QStringList{};
        QTest::newRow("before the voucher") << "01-Apr-2026"
                                            << "" << QStringList{ReconcileDateInvalid};
        QTest::newRow("no date") << "next week"
                                 << "" << QStringList{};
    }
    void typedDateIsChecked()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QStringList, messages);
        const qint64 mainId = receipt(QDate(2026, 4, 5), 100, 1);
        auto window = openOnBank();
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        const int row = gridRowOf(*window, mainId);
        QVERIFY(typeDate(*window, row, typed));
        QCOMPARE(window->msgDetails->textMatrix(row, ColReconcileDate), kept);
        QCOMPARE(fixture->messages.texts(), messages);
        for (const test::ShownMessage &shown : fixture->messages.shown())
            QCOMPARE(shown.icon(), int(ui::MsgCritical));
    }

    // Only a posting's row takes a date: the editor over the opening or a total row takes no
    // keys, and Save passes those rows over.
    void onlyPostingRowsTakeADate()
    {
        post(Receipt, QDate(2026, 3, 3), Bank, Tuition, 10, 8);
        receipt(QDate(2026, 4, 5), 100, 1);
        auto window = openOnBank();
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        for (const StatementRowKind kind : {StatementRowKind::Opening, StatementRowKind::Total}) {
            const int row = gridRowOfKind(*window, kind);
            QVERIFY(row > 0);
            QVERIFY(typeDate(*window, row, QStringLiteral("07-Apr-2026")));
            QCOMPARE(window->msgDetails->textMatrix(row, ColReconcileDate), QString());
        }
        QCOMPARE(window->txtReconciled->text(), QStringLiteral("0.00"));
        QTest::mouseClick(window->cmdSave, Qt::LeftButton);
        QCOMPARE(fixture->messages.texts(), QStringList{ReconciledMessage(0)});
    }

    // A double-click on a receipt, payment, contra or journal posting opens its voucher for
    // editing under the type's name; other types and the opening row open nothing.
    void doubleClickOpensAccountsVouchers()
    {
        VoucherStandIn::opened.clear();
        auto restore = test::installRecordWindow(QString::fromLatin1(shell::WindowReceipt),
                                                 [] { return new VoucherStandIn; });
        db::insertRow(company(), QStringLiteral("tblVchType"),
                      {{QStringLiteral("VchTypeID"), 101},
                       {QStringLiteral("VchType"), QStringLiteral("Store Sale")},
                       {QStringLiteral("ParentID"), 1},
                       {QStringLiteral("ActiveStatus"), 1}});
        post(101, QDate(2026, 4, 3), Bank, Tuition, 25, 9);
        post(Receipt, QDate(2026, 3, 3), Bank, Tuition, 10, 8);
        const qint64 mainId = receipt(QDate(2026, 4, 5), 100, 31);
        shell::frmMDIMain main;
        auto window = openOnBank();
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        for (int r = 1; r < window->msgDetails->rows(); ++r)
            if (window->msgDetails->rowData(r) != mainId)
                window->OpenRow(r);
        QVERIFY(VoucherStandIn::opened.isEmpty());
        const int row = gridRowOf(*window, mainId);
        QVERIFY(row > 0);
        const QPoint cell = cellCentre(*window, row, ColParticulars);
        QTest::mouseClick(window->msgDetails->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(window->msgDetails->viewport(), Qt::LeftButton, {}, cell);
        const QList<VoucherStandIn::Opened> expected{
            {QString::fromLatin1(shell::WindowReceipt), window->msgDetails->textMatrix(row, ColVchType), 31, 7, true}};
        QCOMPARE(VoucherStandIn::opened, expected);
    }

    // The buttons ask the dispatcher for a new receipt (Receipt, Payment and Journal alike), a
    // new contra, or the cheque register.
    void buttonsAskTheDispatcher()
    {
        QStringList asked;
        auto restore = test::installNavigationHandler([&](const shell::NavigationRequest &request) {
            asked << QStringLiteral("%1|%2|%3|%4%5")
                         .arg(request.key)
                         .arg(request.selId)
                         .arg(request.vchTypeId)
                         .arg(request.forward)
                         .arg(request.isNew);
        });
        auto window = openOnBank();
        for (QPushButton *button :
             {window->cmdReceipt, window->cmdPayment, window->cmdJournal, window->cmdContra, window->cmdChequeRegister})
            QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(asked,
                 (QStringList{"Receipt|7|7|11", "Receipt|7|7|11", "Receipt|7|7|11", "Contra|9|9|11",
                              "Cheque Register|0|0|11"}));
    }

    // The cheque register button reaches the register through the program's own dispatcher.
    void chequeRegisterButtonOpensTheRegister()
    {
        shell::registerDispatcher();
        registerStockHistoryWindow();
        shell::frmMDIMain main;
        auto window = openOnBank();
        QTest::mouseClick(window->cmdChequeRegister, Qt::LeftButton);
        QWidget *opened = shell::SharedWindow(main, QString::fromLatin1(shell::WindowStockHistory));
        QVERIFY(opened);
        QCOMPARE(opened->windowTitle(), QStringLiteral("Cheque Register"));
        QVERIFY(fixture->messages.shown().isEmpty());
    }

    // The export hands the desktop a workbook titled with the bank, holding the statement
    // without its hidden key columns.
    void exportWritesTheStatement()
    {
        receipt(QDate(2026, 4, 5), 100, 1);
        auto window = openOnBank();
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        QTest::mouseClick(window->cmdExport, Qt::LeftButton);
        QCOMPARE(fixture->dialogs.openedDocuments().size(), 1);
        const QString path = fixture->dialogs.openedDocuments().constFirst();
        const QString sheet = QString::fromUtf8(test::zipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
        QVERIFY2(sheet.contains(QStringLiteral("Bank Reconciliation Statement ") + window->cboLedger->currentText()),
                 qPrintable(sheet));
        for (const char *text : {"ReconcileDate", "To ZQ TUITION", "Balance"})
            QVERIFY2(sheet.contains(QString::fromLatin1(text)), text);
        QVERIFY(!sheet.contains(QStringLiteral("SkipX")));
        QFile::remove(path);
    }

    // Esc in the date editor gives the cell back its text and keeps the window; Esc elsewhere
    // closes it. F9 goes to the grid; the voucher hot keys work.
    void keys()
    {
        const qint64 mainId = receipt(QDate(2026, 4, 5), 100, 1);
        auto window = openOnBank();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        window->dtpFrom->setFocus();
        QTest::keyClick(window->dtpFrom, Qt::Key_F9);
        QCOMPARE(window->focusWidget(), window->msgDetails);

        // A voucher type's hot key opens a new voucher of that type from here too.
        company().execute(QStringLiteral("UPDATE tblVchType SET ShortKey = 'Ctrl+J' WHERE VchTypeID = ?"), {Journal});
        shell::LoadHotKeyTable(company());
        QList<qint64> asked;
        const auto navigation = test::installNavigationHandler(
            [&](const shell::NavigationRequest &request) { asked << request.vchTypeId; });
        QTest::keyClick(window->msgDetails, Qt::Key_J, Qt::ControlModifier);
        QCOMPARE(asked, QList<qint64>{Journal});

        const int row = gridRowOf(*window, mainId);
        QTest::mouseClick(window->msgDetails->viewport(), Qt::LeftButton, {},
                          cellCentre(*window, row, ColReconcileDate));
        QVERIFY(window->txtFloat->isVisible());
        QTest::keyClicks(window->txtFloat, QStringLiteral("07-Apr-2026"));
        QTest::keyClick(window->txtFloat, Qt::Key_Escape);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->msgDetails->textMatrix(row, ColReconcileDate), QString());

        QTest::keyClick(window->msgDetails, Qt::Key_Escape);
        QTRY_VERIFY(!window);
    }

    // The menu's road: the dispatcher opens the window in the main window, where it fills the
    // area once framed.
    void dispatcherOpensTheWindowFillingTheArea()
    {
        shell::registerDispatcher();
        registerBankReconciliationWindow();
        shell::frmMDIMain main;
        main.show();
        shell::FillListBox(QStringLiteral("BankReconciliation"));
        auto *window = qobject_cast<frmBankReconciliation *>(
            shell::SharedWindow(main, QString::fromLatin1(shell::WindowBankReconciliation)));
        QVERIFY(window);
        auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        QVERIFY(frame);
        QTRY_COMPARE(frame->pos(), QPoint(0, 0));
        QTRY_COMPARE(frame->height(),
                     qMin(main.MDIArea->viewport()->height(), shell::TwipsToPixels(shell::AvailableClientHeight())));
        QVERIFY(window->cboLedger->findData(Bank) >= 0);
        QVERIFY(fixture->messages.shown().isEmpty());
    }

    // Every road gets the one shared window, and it asks the right again each time it is shown:
    // a user without it is told and the window closes.
    void oneSharedWindowAskingTheRightEachShow()
    {
        const QString name = QString::fromLatin1(shell::WindowBankReconciliation);
        registerBankReconciliationWindow();
        QCOMPARE(shell::windowInstance(name), shell::WindowInstance::Shared);
        QPointer<QWidget> first = shell::windowOfKind(name).window;
        QVERIFY(first);
        QCOMPARE(shell::windowOfKind(name).window, first.data());
        first->show();
        QVERIFY(fixture->messages.shown().isEmpty());
        first->hide();

        shell::GlobalSettings &settings = shell::globalSettings();
        settings.IsAdmin = false;
        settings.UserName = QStringLiteral("CLERK");
        settings.AccessLevel = QStringLiteral("Ledger|><");
        first->show();
        QCOMPARE(fixture->messages.shown().size(), 1);
        QTRY_VERIFY(!first);
        // Closed, the window is gone, and the next road makes a fresh one.
        const shell::KindWindow next = shell::windowOfKind(name);
        QVERIFY(next.window);
        QVERIFY(next.made);
        delete next.window;
    }
};

TAVRIN_REGISTER_TEST(FrmBankReconciliationTest)
#include "tst_frmbankreconciliation.moc"
