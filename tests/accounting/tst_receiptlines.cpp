#include "ReceiptWindowFixture.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "VoucherFixture.h"

#include "accounting/VoucherSave.h"
#include "accounting/frmReceipt.h"
#include "vouchertypes/frmCostCentre.h"
#include "vouchertypes/frmLedger.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::accounting;
using namespace tavrin::test::voucher;
using namespace tavrin::test::receipt;

namespace {

// Parties of the fixture company, well clear of the model company's own ledgers.
constexpr qint64 Tuition = 5001;
constexpr qint64 Hostel = 5002;
constexpr qint64 Supplier = 5010; // keeps bill-wise details
constexpr qint64 Contractor = 5020; // carries a TDS rate
constexpr qint64 TdsPayable = 5021; // takes the contractor's TDS
constexpr qint64 TdsTwo = 5022;     // another TDS ledger, at its own rate
constexpr qint64 TaxGroup = 15;
constexpr qint64 Elsewhere = 5030; // in a group the receipt's lines do not take

const QDate WorkingDate(2026, 4, 10);

const QString DateLater =
    QStringLiteral("Voucher date is Greater than the Current date. Are you sure to Proceed with this date.");
const QString DateEarlier =
    QStringLiteral("Voucher date is lower than the Current date. Are you sure to Proceed with this date.");

VoucherLine line(qint64 ledgerId, double amount)
{
    VoucherLine l;
    l.ledgerId = ledgerId;
    l.amount = amount;
    return l;
}

// A stored voucher of the type, as the window's save would write it; its VchID.
qint64 storeVoucher(db::Connection &company, qint64 vchTypeId, const QDate &date, qint64 ledgerId, double amount)
{
    VoucherEntry entry;
    entry.vchTypeId = vchTypeId;
    entry.vchType = vchTypeId == Payment ? QStringLiteral("Payment") : QStringLiteral("Receipt");
    entry.parentKind = vchTypeId;
    entry.date = date;
    entry.side = vchTypeId == Payment ? HeaderSide::Cr : HeaderSide::Dr;
    entry.headerLedgerId = Cash;
    entry.lines = {line(ledgerId, amount)};
    entry.userId = 1;
    const ProposedVoucher proposed = ProposeNewVoucher(company, vchTypeId);
    entry.number = proposed.number;
    entry.proposedNumber = proposed.number;
    db::Transaction transaction(company);
    const SavedVoucher saved = SaveVoucher(transaction, entry);
    transaction.commit();
    return saved.vchId;
}

// Puts the ledger editor on a line and types into it, as a user starting a line does.
void typeLedger(frmReceipt &window, int row, const QString &text)
{
    if (window.msg->rows() <= row + 1)
        window.msg->setRows(row + 2);
    window.msg->setFocus();
    window.msg->setRow(row);
    window.msg->setCol(frmReceipt::ColLedger);
    if (!window.txtLedger->isVisible())
        QTest::keyClick(window.msg, Qt::Key_Return);
    QVERIFY(window.txtLedger->isVisible());
    window.txtLedger->selectAll();
    QTest::keyClicks(window.txtLedger, text);
}

QStringList searchAliases(const frmReceipt &window)
{
    QStringList aliases;
    for (int row = 1; row < window.msgItemSub->rows(); ++row) {
        if (window.msgItemSub->rowData(row) > 0)
            aliases << window.msgItemSub->textMatrix(row, 0);
    }
    return aliases;
}

// Leaves the field as the keyboard does: Enter moves on as Tab would.
void leave(QWidget *field)
{
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

class ReceiptLinesTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;

    db::Connection &company() { return fixture->company(); }

    // A new receipt, its first-voucher warning read when the type has none yet.
    std::unique_ptr<frmReceipt> openNew(qint64 vchTypeId = Receipt)
    {
        bool loaded = false;
        auto window = openReceiptWindow(vchTypeId, 0, &loaded);
        fixture->messages.texts();
        fixture->messages.clear();
        if (!loaded)
            return nullptr;
        return window;
    }

protected:
    void setUp() override
    {
        fixture = std::make_unique<test::ShellFixture>();
        logInAsAdmin();
        shell::GlobalSettings &settings = shell::globalSettings();
        settings.FinYearStart = QDate(2026, 4, 1);
        settings.FinYearEnd = QDate(2027, 3, 31);
        settings.WorkingDate = WorkingDate;
        settings.AmountFormat = QStringLiteral("#0.00");
        settings.TdsEnabled = true;
        addLedger(company(), {Tuition, QStringLiteral("ZQ TUITION"), QStringLiteral("TUITION FEES")});
        addLedger(company(), {Hostel, QStringLiteral("ZQ HOSTEL"), QStringLiteral("HOSTEL FEES")});
        addLedger(company(), {Supplier, QStringLiteral("ZQ SUPPLIER"), {}, 11, 0, true});
        addLedger(company(), {Contractor, QStringLiteral("ZQ CONTRACTOR"), {}, 11, 10});
        addLedger(company(), {TdsPayable, QStringLiteral("ZQ TDS PAYABLE"), {}, TaxGroup, 10});
        addLedger(company(), {TdsTwo, QStringLiteral("ZQ TDS TWO"), {}, TaxGroup, 2});
        addLedger(company(), {Elsewhere, QStringLiteral("ZQ TRANSPORT"), {}, 19});
        // The receipt's lines take parties, suppliers and duties and taxes.
        company().execute(QStringLiteral("UPDATE tblVchType SET CreditGroupIDs = ? WHERE VchTypeID = ?"),
                          {QStringLiteral("-1,10,11,15,-1"), Receipt});
    }
    void tearDown() override { fixture.reset(); }

private Q_SLOTS:
    // A line takes the ledger picked in the search list (its id, its bill-wise flag and its
    // alias) and the amount typed; the total follows every keystroke of the amount, the lines
    // are numbered, and Alt+Delete takes a line and its amount out of the total.
    void linesTakeThePickedLedgerAndKeepTheTotal()
    {
        auto window = openNew();
        QVERIFY(window);
        typeLedger(*window, 1, QStringLiteral("zqsup"));
        QVERIFY(window->msgItemSub->isVisible());
        QCOMPARE(searchAliases(*window), QStringList{QStringLiteral("ZQ SUPPLIER")});
        QTest::keyClick(window->txtLedger, Qt::Key_Return);
        QVERIFY(!window->msgItemSub->isVisible());
        QCOMPARE(window->msg->rowData(1), Supplier);
        QCOMPARE(window->msg->textMatrix(1, frmReceipt::ColLedger), QStringLiteral("ZQ SUPPLIER"));
        QCOMPARE(window->msg->textMatrix(1, frmReceipt::ColBillWise), QStringLiteral("1"));
        QCOMPARE(window->msg->col(), int(frmReceipt::ColAmount));
        QVERIFY(window->txtfloat->hasFocus());

        QTest::keyClicks(window->txtfloat, QStringLiteral("120"));
        QCOMPARE(window->msg->textMatrix(1, frmReceipt::ColAmount), QStringLiteral("120"));
        QCOMPARE(window->txtBalance->text(), QStringLiteral("120.00"));
        QTest::keyClicks(window->txtfloat, QStringLiteral(".5"));
        QCOMPARE(window->txtBalance->text(), QStringLiteral("120.50"));
        QTest::keyClick(window->txtfloat, Qt::Key_Return);

        QVERIFY(typeLine(*window, QStringLiteral("ZQHOS"), QStringLiteral("30")));
        QCOMPARE(window->msg->rowData(2), Hostel);
        QCOMPARE(window->msg->textMatrix(2, frmReceipt::ColBillWise), QStringLiteral("0"));
        QCOMPARE(window->txtBalance->text(), QStringLiteral("150.50"));
        QCOMPARE(window->msg->textMatrix(2, frmReceipt::ColSerial), QStringLiteral("2"));
        // The grid keeps an empty line to type into.
        QCOMPARE(window->msg->rows(), 4);

        // Alt+Delete on the first line's amount.
        window->msg->setRow(1);
        window->msg->setCol(frmReceipt::ColAmount);
        QVERIFY(window->txtfloat->isVisible());
        QTest::keyClick(window->txtfloat, Qt::Key_Delete, Qt::AltModifier);
        QCOMPARE(window->msg->rowData(1), Hostel);
        QCOMPARE(window->msg->textMatrix(1, frmReceipt::ColSerial), QStringLiteral("1"));
        QCOMPARE(window->txtBalance->text(), QStringLiteral("30.00"));
    }

    // Arriving in the grid on the first line's ledger cell opens its editor; Esc there closes
    // it and leaves the user on the grid.
    void theGridOpensTheFirstLedgerEditor()
    {
        auto window = openNew();
        QVERIFY(window);
        QCOMPARE(window->msg->row(), 1);
        QCOMPARE(window->msg->col(), int(frmReceipt::ColLedger));
        QVERIFY(!window->txtLedger->isVisible());
        window->msg->setFocus(Qt::TabFocusReason);
        QVERIFY(window->txtLedger->isVisible());
        QVERIFY(window->txtLedger->hasFocus());
        QTest::keyClick(window->txtLedger, Qt::Key_Escape);
        QVERIFY(!window->txtLedger->isVisible());
        QVERIFY(window->msg->hasFocus());
    }

    // The amount editor keeps a number: letters and a second point are dropped, and it holds
    // at most 13 characters.
    void theAmountEditorKeepsANumber()
    {
        auto window = openNew();
        QVERIFY(window);
        typeLedger(*window, 1, QStringLiteral("ZQTUI"));
        QTest::keyClick(window->txtLedger, Qt::Key_Return);
        QVERIFY(window->txtfloat->hasFocus());
        QTest::keyClicks(window->txtfloat, QStringLiteral("12x.5.0"));
        QCOMPARE(window->txtfloat->text(), QStringLiteral("12.50"));
        QTest::keyClicks(window->txtfloat, QStringLiteral("123456789012"));
        QCOMPARE(window->txtfloat->text().size(), 13);
        QCOMPARE(window->msg->textMatrix(1, frmReceipt::ColAmount), window->txtfloat->text());
    }

    // What the search list offers for a typed text, and when it stays away.
    void theSearchListShowsMatchingLedgers_data()
    {
        QTest::addColumn<QString>("lineLedger");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("alias, by its start, in the line groups")
            << "" << "ZQT" << QStringList{"ZQ TDS PAYABLE", "ZQ TDS TWO", "ZQ TUITION"};
        QTest::newRow("name, without its spaces") << "" << "fees" << QStringList{"ZQ HOSTEL", "ZQ TUITION"};
        QTest::newRow("name, typed with its space") << "" << "TUITION F" << QStringList{"ZQ TUITION"};
        QTest::newRow("alias, typed with its space") << "" << "ZQ HOS" << QStringList{"ZQ HOSTEL"};
        QTest::newRow("no such ledger") << "" << "QQQQ" << QStringList{};
        QTest::newRow("the line's own ledger first") << "ZQTUITION" << "ZQTUI" << QStringList{};
        QTest::newRow("another ledger than the line's") << "ZQTUITION" << "ZQHOS" << QStringList{"ZQ HOSTEL"};
    }
    void theSearchListShowsMatchingLedgers()
    {
        QFETCH(QString, lineLedger);
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        auto window = openNew();
        QVERIFY(window);
        if (!lineLedger.isEmpty()) {
            QVERIFY(typeLine(*window, lineLedger, QStringLiteral("10")));
            window->msg->setRow(1);
            window->msg->setCol(frmReceipt::ColLedger);
            QVERIFY(window->txtLedger->isVisible());
            QVERIFY(!window->msgItemSub->isVisible());
            window->txtLedger->selectAll();
            QTest::keyClicks(window->txtLedger, typed);
        } else {
            typeLedger(*window, 1, typed);
        }
        QCOMPARE(searchAliases(*window), offered);
        if (!lineLedger.isEmpty())
            QCOMPARE(window->msgItemSub->isVisible(), !offered.isEmpty());
        if (offered.isEmpty())
            return;
        QVERIFY(window->msgItemSub->isVisible());
        // The bill-wise column travels with the rows, out of sight.
        QCOMPARE(window->msgItemSub->colWidth(4), 0);

        // Emptying the editor puts the list away.
        window->txtLedger->selectAll();
        QTest::keyClick(window->txtLedger, Qt::Key_Backspace);
        QVERIFY(!window->msgItemSub->isVisible());
    }

    // The list opens under the editor, and above it from the tenth line on, where there is
    // no room below.
    void theSearchListOpensBelowOrAboveTheEditor_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("below");
        QTest::newRow("first line") << 1 << true;
        QTest::newRow("ninth line") << 9 << true;
        QTest::newRow("tenth line") << 10 << false;
    }
    void theSearchListOpensBelowOrAboveTheEditor()
    {
        QFETCH(int, row);
        QFETCH(bool, below);
        auto window = openNew();
        QVERIFY(window);
        typeLedger(*window, row, QStringLiteral("ZQ"));
        QVERIFY(window->msgItemSub->isVisible());
        const QRect editor(window->txtLedger->mapToGlobal(QPoint(0, 0)), window->txtLedger->size());
        const QRect list(window->msgItemSub->mapToGlobal(QPoint(0, 0)), window->msgItemSub->size());
        if (below)
            QCOMPARE(list.top(), editor.bottom() + 1);
        else
            QCOMPARE(list.bottom(), editor.top() - 1);
        // Big enough to read: at least as wide as the editor, and the first ledger in sight.
        ui::FlexGrid *grid = window->msgItemSub;
        QVERIFY(list.width() >= editor.width());
        QVERIFY(grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(1, 0))));
    }

    // Down runs from the last row back to the first ledger; Up from the first ledger reaches
    // the heading (nothing to take), and the next Up the last row. Enter takes only a ledger.
    void theSearchListWrapsRound()
    {
        auto window = openNew();
        QVERIFY(window);
        typeLedger(*window, 1, QStringLiteral("ZQT"));
        ui::FlexGrid *list = window->msgItemSub;
        QCOMPARE(searchAliases(*window).size(), 3);
        const int last = list->rows() - 1; // the empty row after the ledgers
        QCOMPARE(list->row(), 1);
        QTest::keyClick(window->txtLedger, Qt::Key_Down);
        QTest::keyClick(window->txtLedger, Qt::Key_Down);
        QCOMPARE(list->row(), 3);
        QTest::keyClick(window->txtLedger, Qt::Key_Down);
        QCOMPARE(list->row(), last);
        QTest::keyClick(window->txtLedger, Qt::Key_Down);
        QCOMPARE(list->row(), 1);
        QTest::keyClick(window->txtLedger, Qt::Key_Up);
        QVERIFY(list->row() < 1);
        // Nothing highlighted: Enter leaves the list as it is.
        QTest::keyClick(window->txtLedger, Qt::Key_Return);
        QVERIFY(list->isVisible());
        QCOMPARE(window->msg->rowData(1), 0);
        QTest::keyClick(window->txtLedger, Qt::Key_Up);
        QCOMPARE(list->row(), last);
        QTest::keyClick(window->txtLedger, Qt::Key_Up);
        QCOMPARE(list->row(), last - 1);
        QTest::keyClick(window->txtLedger, Qt::Key_Return);
        QCOMPARE(window->msg->rowData(1), Tuition);
        QCOMPARE(window->msg->textMatrix(1, frmReceipt::ColLedger), QStringLiteral("ZQ TUITION"));
    }

    // A click on a ledger of the list takes it into the line, as Enter does.
    void aClickOnTheListTakesTheLedger()
    {
        auto window = openNew();
        QVERIFY(window);
        typeLedger(*window, 1, QStringLiteral("ZQT"));
        ui::FlexGrid *list = window->msgItemSub;
        const QRect cell = list->visualRect(list->model()->index(1, 0)); // the second ledger
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(window->msg->rowData(1), TdsTwo);
        QCOMPARE(window->msg->textMatrix(1, frmReceipt::ColLedger), QStringLiteral("ZQ TDS TWO"));
        QVERIFY(!list->isVisible());
        QCOMPARE(window->msg->col(), int(frmReceipt::ColAmount));
    }

    // Ctrl in the ledger editor shows a balance as on the working date: of the highlighted
    // ledger while the list is up, of the line's own ledger otherwise.
    void ctrlShowsTheLedgerBalance()
    {
        storeVoucher(company(), Receipt, QDate(2026, 4, 5), Tuition, 250);
        storeVoucher(company(), Receipt, WorkingDate.addDays(1), Tuition, 1000); // after the working date
        auto window = openNew();
        QVERIFY(window);
        QVERIFY(typeLine(*window, QStringLiteral("ZQHOS"), QStringLiteral("5")));
        typeLedger(*window, 2, QStringLiteral("ZQTUI"));
        QTest::keyClick(window->txtLedger, Qt::Key_Control);
        QCOMPARE(window->lblbalance->text(), QStringLiteral("250.00  Cr"));

        window->msg->setRow(1);
        window->msg->setCol(frmReceipt::ColLedger);
        QVERIFY(window->txtLedger->isVisible());
        QVERIFY(!window->msgItemSub->isVisible());
        QTest::keyClick(window->txtLedger, Qt::Key_Control);
        QCOMPARE(window->lblbalance->text(), QStringLiteral("0.00"));
    }

    // An amount entered on a line below an empty line ends the lines: the narration is next.
    void anAmountBelowAnEmptyLineGoesToTheNarration()
    {
        auto window = openNew();
        QVERIFY(window);
        QVERIFY(typeLine(*window, QStringLiteral("ZQTUI"), QStringLiteral("100")));
        // On the second line: Enter over an empty ledger reaches its amount, which stays.
        QVERIFY(window->txtLedger->hasFocus());
        QTest::keyClick(window->txtLedger, Qt::Key_Return);
        QVERIFY(window->txtfloat->hasFocus());
        QCOMPARE(window->msg->row(), 2);
        // The third line's amount, below the empty second one.
        QTest::keyClick(window->txtfloat, Qt::Key_Return);
        QVERIFY(window->txtLedger->hasFocus());
        QTest::keyClick(window->txtLedger, Qt::Key_Return);
        QTRY_VERIFY(window->txtNarration->hasFocus());
        QVERIFY(!window->txtfloat->isVisible());
        QCOMPARE(window->txtBalance->text(), QStringLiteral("100.00"));
    }

    // The TDS of the lines: clicking the tabs finds the rate of a line ledger that carries
    // one and the TDS ledger that shares it; the TDS amount follows the total. A TDS ledger
    // chosen by hand brings its own rate.
    void theTdsFollowsTheLines()
    {
        auto window = openNew();
        QVERIFY(window);
        QVERIFY(typeLine(*window, QStringLiteral("ZQCON"), QStringLiteral("500")));
        QVERIFY(typeLine(*window, QStringLiteral("ZQTUI"), QStringLiteral("300")));
        QCOMPARE(window->txtTDSPer->text(), QStringLiteral("0"));
        QCOMPARE(window->txtTDSAmt->text(), QString());

        QTabBar *tabs = window->tabMain->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());
        QCOMPARE(window->txtTDSPer->text(), QStringLiteral("10"));
        QCOMPARE(window->cboTDSLedger->currentData().toLongLong(), TdsPayable);
        QCOMPARE(window->txtTDSAmt->text(), QStringLiteral("80.00"));
        QCOMPARE(window->gatherEntry().tdsLedgerId, TdsPayable);

        // A line's amount changed: the TDS amount follows at the rate found.
        window->msg->setFocus();
        window->msg->setRow(2);
        window->msg->setCol(frmReceipt::ColAmount);
        QVERIFY(window->txtfloat->isVisible());
        window->txtfloat->selectAll();
        QTest::keyClicks(window->txtfloat, QStringLiteral("100"));
        QCOMPARE(window->txtBalance->text(), QStringLiteral("600.00"));
        QCOMPARE(window->txtTDSAmt->text(), QStringLiteral("60.00"));

        // Chosen by hand: the other TDS ledger's own rate, then none.
        window->cboTDSLedger->setCurrentIndex(window->cboTDSLedger->findData(TdsTwo));
        Q_EMIT window->cboTDSLedger->activated(window->cboTDSLedger->currentIndex());
        QCOMPARE(window->txtTDSPer->text(), QStringLiteral("2"));
        QCOMPARE(window->txtTDSAmt->text(), QStringLiteral("12.00"));
        window->cboTDSLedger->setCurrentIndex(window->cboTDSLedger->findData(0));
        Q_EMIT window->cboTDSLedger->activated(window->cboTDSLedger->currentIndex());
        QCOMPARE(window->txtTDSPer->text(), QStringLiteral("0"));
        QCOMPARE(window->txtTDSAmt->text(), QString());

        // Without a line that carries a rate, the tabs find none and put "<NONE>" back.
        window->cboTDSLedger->setCurrentIndex(window->cboTDSLedger->findData(TdsTwo));
        window->msg->setRow(1);
        window->msg->setCol(frmReceipt::ColAmount);
        QTest::keyClick(window->txtfloat, Qt::Key_Delete, Qt::AltModifier);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QCOMPARE(window->txtTDSPer->text(), QStringLiteral("0"));
        QCOMPARE(window->cboTDSLedger->currentData().toLongLong(), 0);
        QCOMPARE(window->txtTDSAmt->text(), QString());
    }

    // Leaving the date of a new entry on another day than the working date asks once; No puts
    // the working date back and keeps the user on the date.
    void aNewVoucherDateIsConfirmed_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("yes");
        QTest::newRow("later, kept") << 3 << DateLater << true;
        QTest::newRow("later, refused") << 3 << DateLater << false;
        QTest::newRow("earlier, kept") << -2 << DateEarlier << true;
        QTest::newRow("earlier, refused") << -2 << DateEarlier << false;
        QTest::newRow("the working date") << 0 << QString() << true;
    }
    void aNewVoucherDateIsConfirmed()
    {
        QFETCH(int, days);
        QFETCH(QString, question);
        QFETCH(bool, yes);
        auto window = openNew();
        QVERIFY(window);
        window->dtpVchDate->setFocus();
        window->dtpVchDate->setDate(WorkingDate.addDays(days));
        if (!question.isEmpty())
            fixture->messages.answer(yes ? ui::MsgResult::Yes : ui::MsgResult::No);
        leave(window->dtpVchDate);
        const QStringList asked = fixture->messages.texts();
        QCOMPARE(asked, question.isEmpty() ? QStringList{} : QStringList{question});
        if (!question.isEmpty())
            QCOMPARE(fixture->messages.shown().last().style,
                     int(ui::MsgYesNo + ui::MsgQuestion + ui::MsgDefaultButton2));
        QCOMPARE(window->dtpVchDate->date(), yes ? WorkingDate.addDays(days) : WorkingDate);
        QCOMPARE(window->dtpVchDate->hasFocus(), !yes);
        if (question.isEmpty())
            return;

        // Answered once, the date is not asked about again in this entry.
        window->dtpVchDate->setFocus();
        window->dtpVchDate->setDate(WorkingDate.addDays(5));
        leave(window->dtpVchDate);
        QCOMPARE(fixture->messages.texts(), asked);
    }

    // The question comes back with the next entry, and never for a stored voucher.
    void theDateQuestionIsOncePerNewEntry()
    {
        const qint64 stored = storeVoucher(company(), Receipt, QDate(2026, 4, 5), Tuition, 100);
        auto window = openNew();
        QVERIFY(window);
        const auto leaveWithDate = [&](const QDate &date) {
            window->dtpVchDate->setFocus();
            window->dtpVchDate->setDate(date);
            leave(window->dtpVchDate);
        };
        fixture->messages.answer(ui::MsgResult::Yes);
        leaveWithDate(WorkingDate.addDays(1));
        QCOMPARE(fixture->messages.texts(), QStringList{DateLater});

        // A reload as a new entry (Shift+F3) empties it: asked again.
        QTest::keyClick(window->txtNarration, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(window->dtpVchDate->date(), WorkingDate);
        fixture->messages.answer(ui::MsgResult::Yes);
        leaveWithDate(WorkingDate.addDays(-1));
        QCOMPARE(fixture->messages.texts(), (QStringList{DateLater, DateEarlier}));

        bool loaded = false;
        auto edit = openReceiptWindow(Receipt, stored, &loaded);
        QVERIFY(loaded);
        edit->dtpVchDate->setFocus();
        edit->dtpVchDate->setDate(WorkingDate.addDays(7));
        leave(edit->dtpVchDate);
        QCOMPARE(fixture->messages.texts().size(), 2);
    }

    // F3 lists the type's vouchers dated from the entry's date on, newest number first, after
    // "<New>"; a click loads the voucher for editing, or a new entry; F3 again and Enter put
    // the list away.
    void theVoucherListLoadsTheChosenVoucher()
    {
        storeVoucher(company(), Receipt, QDate(2026, 4, 5), Tuition, 10);       // number 1
        const qint64 second = storeVoucher(company(), Receipt, WorkingDate, Tuition, 20); // 2
        storeVoucher(company(), Payment, WorkingDate, Tuition, 30);
        storeVoucher(company(), Receipt, QDate(2026, 4, 12), Hostel, 40); // number 3
        auto window = openNew();
        QVERIFY(window);
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("4"));

        window->txtNarration->setFocus();
        QTest::keyClick(window->txtNarration, Qt::Key_F3);
        QListWidget *list = window->lstBillNos;
        QVERIFY(list->isVisible());
        QVERIFY(list->hasFocus());
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        QCOMPARE(texts, (QStringList{"<New>", "3", "2"}));
        QCOMPARE(list->item(2)->data(Qt::UserRole).toLongLong(), second);

        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!list->isVisible());
        QVERIFY(window->txtVchNo->hasFocus());
        QTest::keyClick(window->txtVchNo, Qt::Key_F3);
        QVERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key_F3);
        QVERIFY(!list->isVisible());
        QVERIFY(window->txtVchNo->hasFocus());

        QTest::keyClick(window->txtVchNo, Qt::Key_F3);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        QVERIFY(!list->isVisible());
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("2"));
        QCOMPARE(window->msg->rowData(1), Tuition);
        QVERIFY(window->EditMode());

        window->txtNarration->setFocus();
        QTest::keyClick(window->txtNarration, Qt::Key_F3);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("4"));
        QCOMPARE(window->msg->rowData(1), 0);
        QVERIFY(!window->Settings().EditMode);
    }

    // The up-down control walks the type's vouchers by VchID, skipping other types'; past the
    // newest or the oldest it opens a new entry.
    void theUpDownControlWalksTheVouchers()
    {
        const qint64 first = storeVoucher(company(), Receipt, WorkingDate, Tuition, 10);
        storeVoucher(company(), Payment, WorkingDate, Tuition, 20);
        const qint64 second = storeVoucher(company(), Receipt, WorkingDate, Hostel, 30);
        auto window = openNew();
        QVERIFY(window);
        const auto step = [&](int by) {
            window->UpDInvoice->stepBy(by);
            QVERIFY(window->UpDInvoice->isEnabled());
            QCOMPARE(window->UpDInvoice->value(), 0);
        };
        const auto shows = [&](qint64 ledger, const QString &number, bool editing) {
            QCOMPARE(window->txtVchNo->text(), number);
            QCOMPARE(window->msg->rowData(1), ledger);
            QCOMPARE(window->Settings().EditMode, editing);
        };

        step(-1);
        shows(Hostel, QStringLiteral("2"), true);
        step(-1);
        shows(Tuition, QStringLiteral("1"), true);
        step(-1);
        shows(0, QStringLiteral("3"), false);
        step(1);
        shows(0, QStringLiteral("3"), false);
        step(-1);
        step(-1);
        step(1);
        shows(Hostel, QStringLiteral("2"), true);
        step(1);
        shows(0, QStringLiteral("3"), false);
        Q_UNUSED(first);
        Q_UNUSED(second);
    }

    // Leaving the header ledger with a text its list does not hold says so and stays; a
    // listed text in another case is taken as the list spells it.
    void theHeaderLedgerMustComeFromItsList()
    {
        auto window = openNew();
        QVERIFY(window);
        QComboBox *ledger = window->cboLedger;
        const int bank = ledger->findData(Bank);
        QVERIFY(bank >= 0);
        const QString listed = ledger->itemText(bank);
        ledger->setFocus();
        ledger->setEditText(QStringLiteral("NO SUCH LEDGER"));
        leave(ledger);
        QCOMPARE(fixture->messages.texts(), QStringList{QStringLiteral("Select The ledger from the list")});
        QVERIFY(ledger->hasFocus());

        ledger->setEditText(listed.toLower());
        leave(ledger);
        QCOMPARE(fixture->messages.texts().size(), 1);
        QVERIFY(!ledger->hasFocus());
        QCOMPARE(ledger->currentIndex(), bank);
        QCOMPARE(ledger->currentText(), listed);
    }

    // What the other header fields let through.
    void theHeaderFieldsFilterTheirKeys()
    {
        auto window = openNew();
        QVERIFY(window);
        window->txtVchNo->setFocus();
        window->txtVchNo->clear();
        QTest::keyClicks(window->txtVchNo, QStringLiteral("1a2.3"));
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("123"));

        window->tabMain->setCurrentIndex(2);
        window->cboBank->setFocus();
        window->cboBank->lineEdit()->selectAll();
        QTest::keyClicks(window->cboBank, QString(105, u'B'));
        QCOMPARE(window->cboBank->currentText(), QString(99, u'B'));

        // Notes take Enter as a line break up to ten of them; the next Enter moves on.
        window->tabMain->setCurrentIndex(1);
        window->txtNotes->setFocus();
        for (int i = 1; i <= 12 && window->txtNotes->hasFocus(); ++i) {
            QTest::keyClicks(window->txtNotes, QString::number(i % 10));
            QTest::keyClick(window->txtNotes, Qt::Key_Return);
        }
        QCOMPARE(window->txtNotes->toPlainText().count(u'\n'), 10);
        QVERIFY(!window->txtNotes->hasFocus());
    }

    // F3 in the ledger fields makes a new ledger and F4 edits the highlighted one; either way
    // the ledger window is a fresh one, and hands what it saves to the header ledger's list.
    // F3 and F4 in the cost centre do the same with the cost-centre window.
    void theLedgerAndCostCentreWindowsOpenFromTheirFields()
    {
        shell::globalSettings().CostCentreEnabled = true;
        vouchertypes::registerLedgerWindow();
        vouchertypes::registerCostCentreWindow();
        shell::frmMDIMain main;
        main.resize(1000, 700);
        main.show();
        auto window = openNew();
        QVERIFY(window);
        const QString ledgerName = QString::fromLatin1(shell::WindowLedger);

        window->cboLedger->setFocus();
        QTest::keyClick(window->cboLedger, Qt::Key_F3);
        auto *ledger = qobject_cast<vouchertypes::frmLedger *>(shell::SharedWindow(main, ledgerName));
        QVERIFY(ledger);
        QVERIFY(!ledger->EditMode());
        QCOMPARE(ledger->handBack().combo(), window->cboLedger);
        QVERIFY(!window->lstBillNos->isVisible());

        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        typeLedger(*window, 1, QStringLiteral("ZQHOS"));
        QTest::keyClick(window->txtLedger, Qt::Key_F4);
        auto *edited = qobject_cast<vouchertypes::frmLedger *>(shell::SharedWindow(main, ledgerName));
        QVERIFY(edited);
        QVERIFY(edited->EditMode());
        QCOMPARE(edited->RecordId(), Hostel);
        QCOMPARE(edited->handBack().combo(), window->cboLedger);

        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QComboBox *centres = window->cboCostCentre;
        QVERIFY(centres->count() > 0);
        centres->setCurrentIndex(0);
        const qint64 chosen = centres->currentData().toLongLong();
        centres->setFocus();
        QTest::keyClick(centres, Qt::Key_F4);
        const QString centreName = QString::fromLatin1(shell::WindowCostCentre);
        auto *centre = qobject_cast<vouchertypes::frmCostCentre *>(shell::SharedWindow(main, centreName));
        QVERIFY(centre);
        QVERIFY(centre->EditMode());
        QCOMPARE(centre->RecordId(), chosen);
        QCOMPARE(centre->handBack().combo(), centres);
        centre->close();
        QTRY_VERIFY(!shell::SharedWindow(main, centreName));

        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        centres->setFocus();
        QTest::keyClick(centres, Qt::Key_F3);
        centre = qobject_cast<vouchertypes::frmCostCentre *>(shell::SharedWindow(main, centreName));
        QVERIFY(centre);
        QVERIFY(!centre->EditMode());
        QCOMPARE(centre->handBack().combo(), centres);
        QVERIFY(!window->lstBillNos->isVisible());
    }

    // The ledger id of an alias, as the save asks it: exact alias without regard to case,
    // quotes and wildcards taken as typed.
    void aLedgerIsFoundByItsAlias_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("id");
        QTest::newRow("alias") << "ZQ TUITION" << Tuition;
        QTest::newRow("other case") << "zq hostel" << Hostel;
        QTest::newRow("a name is no alias") << "TUITION FEES" << qint64(0);
        QTest::newRow("wildcard") << "ZQ TUITIO_" << qint64(0);
        QTest::newRow("quote") << "ZQ'TUITION" << qint64(0);
    }
    void aLedgerIsFoundByItsAlias()
    {
        QFETCH(QString, name);
        QFETCH(qint64, id);
        auto window = openNew();
        QVERIFY(window);
        QCOMPARE(window->getLedgerIDFromName(name), id);
    }
};

TAVRIN_REGISTER_TEST(ReceiptLinesTest)
#include "tst_receiptlines.moc"
