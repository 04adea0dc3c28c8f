#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "VoucherFixture.h"

#include "accounting/frmBankReconciliation.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/RecordWindow.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/frmMDIMain.h"
#include "vouchertypes/VoucherLines.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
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

// Stands in for the accounts voucher window and records what it was asked to load.
class VoucherStandIn : public shell::RecordWindow
{
public:
    VoucherStandIn() : RecordWindow({}, nullptr, Qt::Window)
    {
        setObjectName(QString::fromLatin1(shell::WindowReceipt));
    }
    static inline QStringList opened;

protected:
    bool loadVoucher(const VoucherLoad &request) override
    {
        opened << QStringLiteral("%1|%2|%3|%4")
                      .arg(request.vchType)
                      .arg(request.refID)
                      .arg(request.vchTypeId)
                      .arg(request.editMode);
        return true;
    }
    void clearEntry() override {}
    bool loadEntry(qint64) override { return true; }
    bool validate() override { return true; }
    void saveEntry(db::Transaction &) override {}
    QWidget *keyField() const override { return nullptr; }
};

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

    std::unique_ptr<frmBankReconciliation> openOnBank()
    {
        auto window = std::make_unique<frmBankReconciliation>();
        window->show();
        const int index = window->cboBank->findData(Bank);
        if (index >= 0)
            window->cboBank->setCurrentIndex(index);
        window->dtpFrom->setDate(From);
        window->dtpTo->setDate(To);
        return window;
    }

    int postingRow(const frmBankReconciliation &window, qint64 mainId)
    {
        for (int r = 0; r < window.rows().size(); ++r)
            if (window.rows()[r].mainId == mainId)
                return r;
        return -1;
    }

protected:
    void setUp() override
    {
        fixture = std::make_unique<test::ShellFixture>();
        logInAsAdmin();
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        shell::globalSettings().ComputerName = QStringLiteral("OFFICE-1");
        addLedger(company(), {Tuition, QStringLiteral("ZQ TUITION")});
    }
    void tearDown() override { fixture.reset(); }

private Q_SLOTS:
    // Show fills the grid with the bank's statement; a date typed beside one posting is saved
    // on both its rows and the count is told; the other posting stays unreconciled.
    void showThenSaveTypedDate()
    {
        const qint64 first = receipt(QDate(2026, 4, 5), 100, 1);
        const qint64 second = receipt(QDate(2026, 4, 9), 40, 2);
        auto window = openOnBank();
        QCOMPARE(window->cboBank->currentData().toLongLong(), Bank);
        QTest::mouseClick(window->cmdShow, Qt::LeftButton);
        const int row = postingRow(*window, first);
        QVERIFY(row >= 0);
        QVERIFY(postingRow(*window, second) >= 0);
        QCOMPARE(window->grdList->rowCount(), window->rows().size());
        QCOMPARE(window->grdList->item(row, ColDebit)->text(), QStringLiteral("100.00"));
        QCOMPARE(window->lblReconciled->text(), QStringLiteral("0.00"));
        QCOMPARE(window->lblNotReconciled->text(), QStringLiteral("140.00"));

        // The sums follow the typed date at once.
        window->grdList->item(row, ColReconcileDate)->setText(QStringLiteral("07/04/2026"));
        QCOMPARE(window->lblReconciled->text(), QStringLiteral("100.00"));
        QCOMPARE(window->lblNotReconciled->text(), QStringLiteral("40.00"));
        QCOMPARE(window->lblBalance->text(), QStringLiteral("-60.00"));
        QTest::mouseClick(window->cmdSave, Qt::LeftButton);
        QCOMPARE(fixture->messages.texts(), QStringList{ReconciledMessage(1)});

        const db::Recordset rows = company().query(
            QStringLiteral("SELECT MainID FROM tblVoucher WHERE ReconcileDate IS NOT NULL ORDER BY MainID"));
        QList<qint64> dated;
        for (int r = 0; r < rows.recordCount(); ++r)
            dated.append(rows.value(r, QStringLiteral("MainID")).toLongLong());
        QCOMPARE(dated, (QList<qint64>{first, first}));
    }

    // A date typed beside a posting is checked as the cell is left: one before the voucher is
    // refused with a warning and emptied, text that is no date is emptied silently.
    void typedDateIsChecked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("after the voucher") << "07-Apr-2026"
                                           << "07-Apr-2026" << QStringList{};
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
        const int row = postingRow(*window, mainId);
        QVERIFY(row >= 0);
        window->grdList->item(row, ColReconcileDate)->setText(typed);
        QCOMPARE(window->grdList->item(row, ColReconcileDate)->text(), kept);
        QCOMPARE(fixture->messages.texts(), messages);
    }

    // A double-click on a receipt, payment, contra or journal posting opens its voucher for
    // editing under the type's name; other types and the opening row open nothing.
    void doubleClickOpensAccountsVouchers()
    {
        VoucherStandIn::opened.clear();
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowReceipt), [] { return new VoucherStandIn; });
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
        for (int r = 0; r < window->rows().size(); ++r)
            if (window->rows()[r].mainId != mainId)
                window->OpenRow(r);
        QVERIFY(VoucherStandIn::opened.isEmpty());
        const int row = postingRow(*window, mainId);
        QVERIFY(row >= 0);
        const QRect cell = window->grdList->visualItemRect(window->grdList->item(row, ColParticulars));
        QTest::mousePress(window->grdList->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(window->grdList->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(VoucherStandIn::opened,
                 QStringList{window->grdList->item(row, ColVchType)->text() + QStringLiteral("|31|7|1")});
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowReceipt), {});
    }

    // Every road gets the one shared window, and it asks the right again each time it is shown.
    void oneSharedWindowAskingTheRightEachShow()
    {
        const QString name = QString::fromLatin1(shell::WindowBankReconciliation);
        registerBankReconciliationWindow();
        QWidget *first = shell::createRegisteredWindow(name);
        QVERIFY(first);
        QCOMPARE(shell::createRegisteredWindow(name), first);
        first->show();
        QVERIFY(fixture->messages.shown().isEmpty());
        first->hide();

        shell::GlobalSettings &settings = shell::globalSettings();
        settings.IsAdmin = false;
        settings.UserName = QStringLiteral("CLERK");
        settings.AccessLevel = QStringLiteral("Ledger|><");
        first->show();
        QCOMPARE(fixture->messages.shown().size(), 1);
        QTRY_VERIFY(!first->isVisible());
        delete first;
        shell::registerWindow(name, {});
    }

    // Esc closes the window.
    void escapeCloses()
    {
        auto window = openOnBank();
        QVERIFY(window->isVisible());
        QTest::keyClick(window->cboBank, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    }

    // The window asks its own view right each time it is shown: a user without it is told and
    // the window closes.
    void showingNeedsTheViewRight()
    {
        shell::GlobalSettings &settings = shell::globalSettings();
        settings.IsAdmin = false;
        settings.UserName = QStringLiteral("CLERK");
        settings.AccessLevel = QStringLiteral("Ledger|><");
        auto window = std::make_unique<frmBankReconciliation>();
        window->show();
        QCOMPARE(fixture->messages.shown().size(), 1);
        QTRY_VERIFY(!window->isVisible());
    }
};

TAVRIN_REGISTER_TEST(FrmBankReconciliationTest)
#include "tst_frmbankreconciliation.moc"
