#include "ReceiptWindowFixture.h"
#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "VoucherFixture.h"

#include "accounting/frmReceipt.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/Rights.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <memory>

using namespace tavrin;
using accounting::frmReceipt;
using namespace tavrin::test::voucher;
using namespace tavrin::test::receipt;

namespace {

const QDate WorkingDate(2026, 5, 12);
const QString StartingNumber = QStringLiteral("Please enter the starting Voucher Number");

constexpr qint64 Rent = 5101;
constexpr qint64 Fees = 5102;

} // namespace

class FrmReceiptTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;

    db::Connection &company() { return fixture->company(); }

protected:
    void setUp() override
    {
        fixture = std::make_unique<test::ShellFixture>();
        shell::GlobalSettings &settings = shell::globalSettings();
        logInAsAdmin();
        settings.WorkingDate = WorkingDate;
        settings.FinYearStart = QDate(2026, 4, 1);
        settings.AmountFormat = QStringLiteral("#0.00");
        addLedger(company(), {Rent, QStringLiteral("QUARRY RENT")});
        addLedger(company(), {Fees, QStringLiteral("HALL HIRE")});
        // The model's types offer only the bank and cash groups on either side.
        company().execute(QStringLiteral("UPDATE tblVchType SET CreditGroupIDs = '', DebitGroupIDs = '' "
                                         "WHERE VchTypeID IN (7, 8, 10)"));
        accounting::registerReceiptWindow();
    }
    void tearDown() override { fixture.reset(); }

private Q_SLOTS:
    // The window is built with every control named as the code names it, the cheque on the
    // third tab and the TDS on the fifth, where the save's checks send the user, and each
    // toolbar button found by its key.
    void windowHasItsControlsAndToolbar()
    {
        frmReceipt window;
        QCOMPARE(window.objectName(), QStringLiteral("frmReceipt"));
        for (const char *name : {"dtpVchDate", "txtVchNo", "UpDInvoice", "lstBillNos", "cboLedger", "cboDrCr",
                                 "cboStudent", "cboCostCentre", "msg", "txtLedger", "txtfloat", "msgItemSub",
                                 "tabMain", "cboTDSLedger", "txtChequeNo", "cboBank", "cboStatus", "dtpChequeDate",
                                 "txtColDate", "txtNotes", "txtNarration", "txtRefNo", "cboInvScheme",
                                 "cboInvSchemeCheque", "cmdPreview", "cmdPreviewCheque", "tblmain"})
            QVERIFY2(window.findChild<QWidget *>(QString::fromLatin1(name)), name);
        QCOMPARE(window.tabMain->count(), 5);
        QVERIFY(window.tabMain->widget(2)->isAncestorOf(window.txtChequeNo));
        QVERIFY(window.tabMain->widget(4)->isAncestorOf(window.cboTDSLedger));
        QCOMPARE(window.msg->cols(), int(frmReceipt::LineColumns));
        QVERIFY(window.msgItemSub->isHidden());
        for (const char *key : {"Save", "Print", "Cancel", "Delete", "Refresh", "Close", "Options", "Import",
                                "Export", "Search", "Report", "Reset"})
            QVERIFY2(window.toolButton(QString::fromLatin1(key)), key);
        QVERIFY(!window.toolButton(QStringLiteral("Nothing")));
        QVERIFY(shell::hasRecordWindow(QStringLiteral("frmReceipt")));
    }

    // A type without vouchers proposes 1 and asks for the starting number, with the number
    // box open even where the type's numbering locks it; once a voucher is stored, the next
    // opening proposes the largest number plus one and the box follows the numbering.
    void firstVoucherAsksForStartingNumber()
    {
        company().execute(QStringLiteral("UPDATE tblVchType SET NumberingCode = 0 WHERE VchTypeID = ?"), {Receipt});
        bool loaded = false;
        auto window = openReceiptWindow(Receipt, 0, &loaded);
        QVERIFY(loaded);
        QCOMPARE(fixture->messages.texts(), QStringList{StartingNumber});
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("1"));
        QVERIFY(window->txtVchNo->isEnabled());
        QVERIFY(!window->EditMode());
        QCOMPARE(window->dtpVchDate->date(), WorkingDate);

        db::insertRow(company(), QStringLiteral("tblNotes"),
                      {{QStringLiteral("VchID"), 40}, {QStringLiteral("VchTypeID"), Receipt},
                       {QStringLiteral("VchNo"), 17}, {QStringLiteral("AutoNum"), 17},
                       {QStringLiteral("VchDate"), WorkingDate}, {QStringLiteral("DrLid"), Cash},
                       {QStringLiteral("CrLid"), Rent}, {QStringLiteral("Amount"), 10.0},
                       {QStringLiteral("DrCr"), QStringLiteral("Dr")}});
        auto next = openReceiptWindow(Receipt, 0, &loaded);
        QVERIFY(loaded);
        QVERIFY(fixture->messages.texts().size() == 1);
        QCOMPARE(next->txtVchNo->text(), QStringLiteral("18"));
        QVERIFY(!next->txtVchNo->isEnabled());
    }

    // Lines are typed through the floating editors: the ledger found by its alias, the
    // amount, and the grid keeps an empty line below them.
    void linesAreTypedThroughTheEditors()
    {
        auto window = openReceiptWindow(Receipt);
        fixture->messages.texts();
        QVERIFY(typeLine(*window, QStringLiteral("QUARRY"), QStringLiteral("150")));
        QVERIFY(typeLine(*window, QStringLiteral("HALLH"), QStringLiteral("25.5")));
        const QList<ShownLine> lines = shownLines(*window);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).ledger, QStringLiteral("QUARRY RENT"));
        QCOMPARE(lines.at(0).ledgerId, Rent);
        QCOMPARE(lines.at(1).ledgerId, Fees);
        QCOMPARE(window->msg->rows(), 4);
    }
};

TAVRIN_REGISTER_TEST(FrmReceiptTest)

#include "tst_frmreceipt.moc"
