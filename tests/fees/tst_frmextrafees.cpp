#include "Controls.h"
#include "Audit.h"
#include "ExtraFeesFixture.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"
#include "VoucherTypeStandIn.h"

#include "fees/ExtraFees.h"
#include "fees/FeeLinkRegistration.h"
#include "fees/FeeStudentLookup.h"
#include "fees/FeeWindows.h"
#include "fees/frmExtraFees.h"
#include "students/FeeLink.h"
#include "students/StudentPickList.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/sys/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/frmMDIMain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::test::extrafees;
using fees::frmExtraFees;
using Col = frmExtraFees::Column;

namespace {

const QString Settled = QStringLiteral("Cannot Delete Fees Details. Fees Details is associated with feesreceipt.");
const QString DeleteQuestion = QStringLiteral("Are You Sure to Delete this Extra Fees.");
const QString ZeroAmount = QStringLiteral("The amount for the fees is zero. Please correct the entry and try again.");
const QString NoHead = QStringLiteral("Please enter fees name and try again.");
const QString Invalid = QStringLiteral("Invalid Fees Details.");

// The grid's lines as "SlNo|name|amount|CCID#FeesID".
QStringList gridOf(const frmExtraFees &window)
{
    QStringList lines;
    for (int row = 1; row < window.msg->rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < Col::ColumnCount; ++col)
            cells << window.msg->textMatrix(row, col);
        lines << cells.join(u'|') + u'#' + QString::number(window.msg->rowData(row));
    }
    return lines;
}

} // namespace

class FrmExtraFeesTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        fees::registerFeeLink();
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        shell::globalSettings().WorkingDate = VoucherDate;
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        sys::setTodayForTests(VoucherDate);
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
    // The window on the voucher type as the dispatcher or the edit window opens it; shown and
    // active when its LoadWindow allowed it, else nothing.
    frmExtraFees *open(qint64 editVchId = 0, qint64 vchTypeId = ExtraFeesType)
    {
        m_window = std::make_unique<frmExtraFees>();
        if (!m_window->LoadWindow(shell::RecordWindow::VoucherLoad{.vchType = QStringLiteral("Extra Fees"),
                                                                   .editMode = editVchId != 0,
                                                                   .refID = editVchId,
                                                                   .vchTypeId = vchTypeId,
                                                                   .parentVchTypeId = ExtraFeesType}))
            return nullptr;
        m_window->show();
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            qWarning("the extra-fees window is not active");
        return m_window.get();
    }

    // Picks the staff and goes on into the grid with Enter, as a user does.
    static void chooseStaffAndGoOn(frmExtraFees &window, qint64 staffId)
    {
        window.cboStaff->setFocus();
        window.cboStaff->setCurrentIndex(window.cboStaff->findData(staffId));
        QTest::keyClick(window.cboStaff, Qt::Key_Return);
    }

    // From the head editor of a line: the head typed (empty skips it), Enter, the amount
    // typed, Enter; the next line's head editor is then open.
    static void typeLine(frmExtraFees &window, const QString &head, const QString &amount)
    {
        QVERIFY(window.cbofloat->isVisible());
        if (!head.isEmpty())
            QTest::keyClicks(window.cbofloat, head);
        QTest::keyClick(window.cbofloat, Qt::Key_Return);
        QVERIFY(window.txtfloat->isVisible());
        window.txtfloat->selectAll();
        QTest::keyClick(window.txtfloat, Qt::Key_Delete);
        QTest::keyClicks(window.txtfloat, amount);
        QTest::keyClick(window.txtfloat, Qt::Key_Return);
    }

    // Opens the editor of a cell as a user comes to it.
    static void openCell(frmExtraFees &window, int row, int col)
    {
        window.msg->setFocus();
        window.msg->setRowCol(row, col);
        QWidget *editor = col == Col::ColFeesName ? static_cast<QWidget *>(window.cbofloat) : window.txtfloat;
        if (!editor->isVisible())
            QTest::keyClick(window.msg, Qt::Key_Return);
    }

    static void pressKey(frmExtraFees &window, Qt::Key key)
    {
        QWidget *focus = window.focusWidget();
        QTest::keyClick(focus ? focus : &window, key);
    }

    // Arun and Anil on a new voucher, the head editor of the first line open.
    frmExtraFees *newArunVoucher()
    {
        frmExtraFees *window = open();
        if (!window)
            return nullptr;
        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("101"));
        chooseStaffAndGoOn(*window, Anil);
        return window;
    }

    qint64 newestVchId() { return company().scalar(u"SELECT MAX(VchID) FROM tblExtraFees"_qs).toLongLong(); }

    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<frmExtraFees> m_window;

private Q_SLOTS:
    // The window is the one the program opens for voucher kind 40.
    void theWindowIsRegisteredForItsKind()
    {
        fees::registerWindows();
        QVERIFY(shell::hasRecordWindow(QString::fromLatin1(shell::WindowExtraFees)));
        std::unique_ptr<shell::RecordWindow> made(
            shell::recordWindowFactory(QString::fromLatin1(shell::WindowExtraFees))());
        QVERIFY(qobject_cast<frmExtraFees *>(made.get()));
    }

    // A new voucher typed as a user types it: the lines' total follows the amounts, F5 stores
    // the lines with their dues and the audit row, and the window starts the next voucher
    // with the next number, the student, the staff and the date kept and no line.
    void aNewVoucherIsSavedAndTheNextOneStarts()
    {
        frmExtraFees *window = newArunVoucher();
        QVERIFY(window);
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("1"));
        QCOMPARE(window->txtStudentName->text(), QStringLiteral("Arun"));
        QCOMPARE(window->txtClass->text(), QStringLiteral("BSc(21/22)"));
        typeLine(*window, QStringLiteral("library"), QStringLiteral("300"));
        typeLine(*window, QStringLiteral("LAB"), QStringLiteral("150.5"));
        QCOMPARE(gridOf(*window), (QStringList{"1|LIBRARY|300|1#4", "2|LAB|150.5|1#5", "3|||#0"}));
        QCOMPARE(window->txtBillAmt->text(), QStringLiteral("450.50"));

        pressKey(*window, Qt::Key_F5);

        QCOMPARE(messages().takeTexts(), QStringList());
        const qint64 vchId = newestVchId();
        QCOMPARE(writtenBy(company(), vchId),
                 (QStringList{"4:300:1:1:1", "5:150.5:1:2:1", "4:300:1:ExtraFees:August/2021",
                              "5:150.5:1:ExtraFees:August/2021"}));
        QCOMPARE(test::rowTexts(company(),
                                u"SELECT DISTINCT e.VchNo, e.StaffID, h.Division FROM tblExtraFees e "
                                "JOIN tblFeesHistory h ON h.FJID = e.VchID WHERE e.VchID = ?"_qs,
                                {vchId}),
                 QStringList{"1:1:A"});
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.first().kind, QStringLiteral("New"));
        QCOMPARE(audit.first().action, QStringLiteral("Created Extrafees 1"));
        QCOMPARE(audit.first().newData,
                 QStringLiteral("Vchno 1 Date 15-Aug-2021 Student 101 - Arun Class "
                                "BSc(21/22) Semeter SEM 1 Staff T1-Anil"));

        QVERIFY(window->isVisible());
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("2"));
        QCOMPARE(gridOf(*window), QStringList{"1|||#0"});
        QCOMPARE(window->txtBillAmt->text(), QStringLiteral("0.00"));
        QVERIFY(window->lookup().identified());
        QCOMPARE(window->cboStaff->currentData().toLongLong(), Anil);
        QCOMPARE(window->dtpVchDate->date(), VoucherDate);
    }

    // The save's checks, each refusing with nothing written; a line's check puts the cell on
    // the line's amount.
    void theChecksRefuse_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("admissionNo");
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("row");
        const QStringList good{"LIBRARY|300"};
        QTest::newRow("no number") << ""
                                   << "101" << true << good << "Please enter Voucher No." << 0;
        QTest::newRow("no student") << "1"
                                    << "" << true << good << "Please Select Student to Continue" << 0;
        QTest::newRow("no staff") << "1"
                                  << "101" << false << good
                                  << "Selected staff invalid. Please select the staff correctly." << 0;
        QTest::newRow("a head without an amount")
            << "1"
            << "101" << true << QStringList{"LIBRARY|300", "LAB|0"} << ZeroAmount << 2;
        QTest::newRow("an amount without a head") << "1"
                                                  << "101" << true << QStringList{"LIBRARY|300", "|25"} << NoHead << 2;
    }
    void theChecksRefuse()
    {
        QFETCH(QString, number);
        QFETCH(QString, admissionNo);
        QFETCH(bool, staff);
        QFETCH(QStringList, lines);
        QFETCH(QString, told);
        QFETCH(int, row);
        frmExtraFees *window = open();
        QVERIFY(window);
        window->txtVchNo->setText(number);
        if (!admissionNo.isEmpty())
            tavrin::test::enterStudent(window->txtAdmissionNo, admissionNo);
        window->cboStaff->setCurrentIndex(staff ? window->cboStaff->findData(Anil) : -1);
        openCell(*window, 1, Col::ColFeesName);
        for (const QString &line : lines)
            typeLine(*window, line.section(u'|', 0, 0), line.section(u'|', 1));

        QTest::mouseClick(window->cmdSave, Qt::LeftButton);

        QCOMPARE(messages().takeTexts(), QStringList{told});
        QCOMPARE(test::rowCount(company(), u"tblExtraFees"_qs), qint64(0));
        QCOMPARE(test::rowCount(company(), u"tblFeesHistory"_qs), qint64(0));
        QCOMPARE(test::auditRowCount(company()), qint64(0));
        if (row > 0) {
            QCOMPARE(window->msg->row(), row);
            QCOMPARE(window->msg->col(), int(Col::ColAmount));
        }
    }

    // A stored voucher loads with its lines, total and class division; a changed amount is
    // saved over it, with the update's audit row, and the window closes.
    void anEditedVoucherIsSavedOverTheStoredOne()
    {
        const qint64 vchId = storeLibraryAndLab(company());
        frmExtraFees *window = open(vchId);
        QVERIFY(window);
        QCOMPARE(gridOf(*window), (QStringList{"1|LIBRARY|300.00|1#4", "2|LAB|200.00|1#5", "3|||#0"}));
        QCOMPARE(window->txtBillAmt->text(), QStringLiteral("500.00"));
        QCOMPARE(window->lookup().student().division, QStringLiteral("A"));
        QVERIFY(window->cmdCancel->isEnabled());
        openCell(*window, 2, Col::ColAmount);
        window->txtfloat->selectAll();
        QTest::keyClicks(window->txtfloat, QStringLiteral("260"));
        QCOMPARE(window->txtBillAmt->text(), QStringLiteral("560.00"));

        pressKey(*window, Qt::Key_F5);

        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(writtenBy(company(), vchId),
                 (QStringList{"4:300:1:1:1", "5:260:1:2:1", "4:300:1:ExtraFees:August/2021",
                              "5:260:1:ExtraFees:August/2021"}));
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.first().kind, QStringLiteral("Update"));
        QCOMPARE(audit.first().action, QStringLiteral("Edited Extrafees 1"));
        QCOMPARE(audit.first().oldData, QStringLiteral("VchNo 1 VchDate 15-Aug-2021 AdmissionNo 101 Class BSc(21/22)"));
        QVERIFY(!window->isVisible());
    }

    // Taking a paid line out of a stored voucher is refused with the deletion's message; the
    // voucher stays as it was and the window open on what was typed.
    void removingAPaidLineIsRefused()
    {
        const qint64 vchId = storeLibraryAndLab(company());
        addReceipt(company(), Arun, ExtraFeesType, vchId, Library);
        const QStringList stored = writtenBy(company(), vchId);
        // The receipt's own save is audited before the window opens.
        const qint64 audited = test::auditRowCount(company());
        frmExtraFees *window = open(vchId);
        QVERIFY(window);
        openCell(*window, 1, Col::ColFeesName);
        QTest::keyClick(window->cbofloat, Qt::Key_Delete, Qt::AltModifier);
        const QStringList typed = gridOf(*window);
        QCOMPARE(typed.first(), QStringLiteral("1|LAB|200.00|1#5"));

        pressKey(*window, Qt::Key_F5);

        QCOMPARE(messages().takeTexts(), QStringList{Settled});
        QCOMPARE(writtenBy(company(), vchId), stored);
        QCOMPARE(test::auditRowCount(company()), audited);
        QVERIFY(window->isVisible());
        QCOMPARE(gridOf(*window), typed);
    }

    // The Delete button asks first; Yes deletes the voucher with its dues and audit row unless
    // a standing receipt of the student settles one of its heads.
    void deletingAVoucher_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("No") << false << false << QStringList{DeleteQuestion} << false;
        QTest::newRow("Yes") << true << false << QStringList{DeleteQuestion} << true;
        QTest::newRow("Yes, receipt") << true << true << QStringList{DeleteQuestion, Settled} << false;
    }
    void deletingAVoucher()
    {
        QFETCH(bool, yes);
        QFETCH(bool, receipt);
        QFETCH(QStringList, told);
        QFETCH(bool, deleted);
        const qint64 vchId = storeLibraryAndLab(company());
        if (receipt)
            addReceipt(company(), Arun, ExtraFeesType, vchId, Lab);
        const QStringList stored = writtenBy(company(), vchId);
        const qsizetype audited = test::auditRows(company()).size();
        frmExtraFees *window = open(vchId);
        QVERIFY(window);
        messages().answer(yes ? ui::MsgResult::Yes : ui::MsgResult::No);

        QTest::mouseClick(window->cmdCancel, Qt::LeftButton);

        QCOMPARE(messages().takeTexts(), told);
        QCOMPARE(writtenBy(company(), vchId), deleted ? QStringList() : stored);
        const QList<test::AuditRow> audit = test::auditRows(company()).mid(audited);
        QCOMPARE(audit.size(), deleted ? 1 : 0);
        if (deleted) {
            QCOMPARE(audit.first().kind, QStringLiteral("Delete"));
            QCOMPARE(audit.first().action, QStringLiteral("Deleted Extrafees 1"));
        }
    }

    // A head the list does not hold is refused as the editor is left, and the line names no
    // head until one of the list's is typed, in any case.
    void aHeadNotInTheListIsRefused()
    {
        frmExtraFees *window = newArunVoucher();
        QVERIFY(window);
        QTest::keyClicks(window->cbofloat, QStringLiteral("CANTEEN"));
        QTest::keyClick(window->cbofloat, Qt::Key_Return);

        QCOMPARE(messages().takeTexts(), QStringList{"Select from the list"});
        QVERIFY(window->cbofloat->isVisible());
        QCOMPARE(window->msg->col(), int(Col::ColFeesName));
        QCOMPARE(gridOf(*window), QStringList{"1|||#0"});

        window->cbofloat->lineEdit()->selectAll();
        QTest::keyClicks(window->cbofloat, QStringLiteral("tuition"));
        QTest::keyClick(window->cbofloat, Qt::Key_Return);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(gridOf(*window), QStringList{"1|TUITION||1#2"});
    }

    // A stored voucher whose class was not recorded loads without one, and saving it again is
    // refused before anything is written.
    void aVoucherWithoutAClassIsRefused()
    {
        // Written by hand: the save refuses a voucher without a class, so only older books hold one.
        test::classschool::insert(company(), "tblExtraFees",
                                  {{"VchID", 9},
                                   {"VchNo", 9},
                                   {"VchDate", VoucherDate},
                                   {"StudentID", Arun},
                                   {"FeesID", Lab},
                                   {"StaffID", Anil},
                                   {"SlNo", 1},
                                   {"Amount", 80},
                                   {"VchtypeID", ExtraFeesType},
                                   {"CCID", 1}});
        const QStringList stored = writtenBy(company(), 9);
        frmExtraFees *window = open(9);
        QVERIFY(window);
        QCOMPARE(window->txtClass->text(), QString());

        pressKey(*window, Qt::Key_F5);

        QCOMPARE(messages().takeTexts(), QStringList{"Selected class invalid. Please select the student properly."});
        QCOMPARE(writtenBy(company(), 9), stored);
        QVERIFY(window->isVisible());
    }

    // F12 goes to the pick list from anywhere in the window, F7 is the Delete button (asking
    // first), the options button opens the voucher type's window on it, and Esc closes the
    // window.
    void theWindowsKeys()
    {
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowVoucherType),
                                    [] { return new test::VoucherTypeStandIn; });
        shell::frmMDIMain main;
        const qint64 vchId = store(company(), voucherFor(Arun, {line(Lab, 40)}, ExamChargesType));
        frmExtraFees *window = open(vchId, ExamChargesType);
        QVERIFY(window);
        window->cboStaff->setFocus();

        QTest::keyClick(window->cboStaff, Qt::Key_F12);

        QVERIFY(window->txtAdmissionNo->hasFocus());
        // No pick list in this build of the test: the request reached the admission box.
        QCOMPARE(messages().takeTexts(),
                 QStringList{shell::NothingRegisteredText(QString::fromLatin1(shell::WindowStudentSubWindow))});

        messages().answer(ui::MsgResult::No);
        pressKey(*window, Qt::Key_F7);
        QCOMPARE(messages().takeTexts(), QStringList{DeleteQuestion});

        test::VoucherTypeStandIn::opened.clear();
        QTest::mouseClick(window->CmdOptions, Qt::LeftButton);
        QCOMPARE(test::VoucherTypeStandIn::opened, QList<qint64>{ExamChargesType});

        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        pressKey(*window, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblExtraFees WHERE VchID = ?"_qs, {vchId}), qint64(1));
    }

    // A save that fails part way (the second due refused by the database) leaves the stored
    // voucher as it was and the window as the user left it, and says why.
    void aFailedSaveLeavesTheVoucherAsItWas()
    {
        const qint64 vchId = storeLibraryAndLab(company());
        const QStringList stored = writtenBy(company(), vchId);
        frmExtraFees *window = open(vchId);
        QVERIFY(window);
        openCell(*window, 1, Col::ColAmount);
        QTest::keyClicks(window->txtfloat, QStringLiteral("310"));
        const QStringList typed = gridOf(*window);
        test::InjectedFailure failure = test::InjectedFailure::atInsert(company(), u"tblFeesHistory"_qs, 2);

        pressKey(*window, Qt::Key_F5);

        const QStringList told = messages().takeTexts();
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().endsWith(Invalid));
        QVERIFY(told.first() != Invalid);
        failure.clear();
        QCOMPARE(writtenBy(company(), vchId), stored);
        QCOMPARE(test::auditRowCount(company()), qint64(0));
        QVERIFY(window->isVisible());
        QCOMPARE(gridOf(*window), typed);
    }

    // A due the fee history refuses: its own words, then the save's, and nothing is written.
    void aRefusedDueWritesNothing()
    {
        students::FeeLink::setPostFeesHistory({});
        students::FeeLink::setPostFeesHistory(
            [](db::Transaction &, const students::FeesHistoryEntry &, students::FeesPosting) {
                throw students::FeesPostingRefused(u"The fee history is closed."_qs);
            });
        frmExtraFees *window = newArunVoucher();
        QVERIFY(window);
        typeLine(*window, QStringLiteral("LAB"), QStringLiteral("40"));

        pressKey(*window, Qt::Key_F5);

        QCOMPARE(messages().takeTexts(),
                 (QStringList{"The fee history is closed.", "Unspecified error. Save aborted."}));
        QCOMPARE(test::rowCount(company(), u"tblExtraFees"_qs), qint64(0));
        QCOMPARE(test::auditRowCount(company()), qint64(0));
    }

    // The voucher type's own key lets a user open, save and delete its vouchers; without it
    // the window does not open, and each action withheld on the key is refused.
    void theVoucherTypesKeyGuardsTheWindow_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("dateOpen");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("every right") << "40Key|><" << true << true << true << true;
        QTest::newRow("not the date") << "40Key|A|><" << true << false << true << true;
        QTest::newRow("not to edit or delete") << "40Key|E|D|><" << true << true << false << false;
        QTest::newRow("another type's key") << "1040Key|><" << false << false << false << false;
    }
    void theVoucherTypesKeyGuardsTheWindow()
    {
        QFETCH(QString, rights);
        QFETCH(bool, opens);
        QFETCH(bool, dateOpen);
        QFETCH(bool, saves);
        QFETCH(bool, deletes);
        const qint64 vchId = storeLibraryAndLab(company());
        test::logInAsClerk(rights);

        frmExtraFees *window = open(vchId);

        QCOMPARE(window != nullptr, opens);
        QCOMPARE(messages().takeTexts().size(), opens ? 0 : 1);
        if (!window)
            return;
        QCOMPARE(window->dtpVchDate->isEnabled(), dateOpen);
        openCell(*window, 2, Col::ColAmount);
        QTest::keyClicks(window->txtfloat, QStringLiteral("5"));
        QCOMPARE(window->cmdSave_Click(), saves);
        QCOMPARE(messages().takeTexts().size(), saves ? 0 : 1);
        QCOMPARE(test::auditRowCount(company(), u"Edited Extrafees 1"_qs), qint64(saves ? 1 : 0));
        if (saves)
            window = open(vchId);
        QVERIFY(window);
        QCOMPARE(window->DeleteEntry(), deletes);
        QCOMPARE(messages().takeTexts().size(), deletes ? 0 : 1);
        QCOMPARE(test::countOf(company(), u"SELECT COUNT(*) FROM tblExtraFees WHERE VchID = ?"_qs, {vchId}),
                 qint64(deletes ? 0 : 2));
    }

    // The voucher open here and saved with another amount at another workstation meanwhile:
    // Save and Delete here tell the clerk and leave the voucher as the other saved it.
    void aVoucherChangedElsewhereIsNeitherSavedOverNorDeleted()
    {
        const qint64 vchId = storeLibraryAndLab(company());
        frmExtraFees *window = open(vchId);
        QVERIFY(window);
        {
            // The window holds no transaction between its reading and its save: what this
            // connection commits meanwhile is what another workstation's save leaves.
            fees::ExtraFees::Voucher there = fees::ExtraFees::ReadExtraFees(company(), vchId)->voucher;
            there.lines[1].amount = 250;
            db::Transaction transaction(company());
            fees::ExtraFees::SaveExtraFees(transaction, there);
            transaction.commit();
        }
        const QStringList stored = writtenBy(company(), vchId);
        const QString changed = QString::fromLatin1(fees::ExtraFees::ExtraFeesChangedText);

        QTest::mouseClick(window->cmdSave, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), QStringList{changed});
        QVERIFY(window->isVisible());
        messages().answer(ui::MsgResult::Yes);
        QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), (QStringList{DeleteQuestion, changed}));

        QCOMPARE(writtenBy(company(), vchId), stored);
        QCOMPARE(test::auditRowCount(company()), qint64(0));
    }
};

TAVRIN_REGISTER_TEST(FrmExtraFeesTest)
#include "tst_frmextrafees.moc"
