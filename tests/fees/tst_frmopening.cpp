#include "Controls.h"
#include "Audit.h"
#include "OpeningFixture.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"
#include "VoucherTypeStandIn.h"

#include "fees/FeeLinkRegistration.h"
#include "fees/FeeStudentLookup.h"
#include "fees/FeeWindows.h"
#include "fees/frmOpening.h"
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
using namespace tavrin::test::openings;
using fees::frmOpening;
using Col = frmOpening::Column;

namespace {

const QDate WorkingDate(2021, 7, 20);
const QDate March2021(2021, 3, 1);
const QString HasReceipts = QStringLiteral("Cannot Delete Fees Details. Fees Details is associated with fees receipt.");
const QString DeleteQuestion = QStringLiteral("Are You Sure to Delete this Opening.");
const QString ArunAudit = QStringLiteral(
    "Vchno 1 Date %1 Student 101 - Arun K Nair Class BSc(21/22) Semeter SEM 1 Staff T1-Anil");

// The grid's lines "Fees|DueDate|Amount|paid|FeesDueDate|Period"; the empty last line is left
// out after checking that it is there.
QStringList gridOf(const frmOpening &window)
{
    const ui::FlexGrid *grid = window.msg;
    QStringList rows;
    const int last = grid->rows() - 1;
    for (int row = 1; row < last; ++row) {
        QStringList cells;
        for (int col :
             {Col::ColFees, Col::ColDueDate, Col::ColAmount, Col::ColFeePaid, Col::ColFeesDueDate, Col::ColPeriod})
            cells << grid->textMatrix(row, col);
        rows << cells.join(u'|');
    }
    if (last < 1 || grid->rowData(last) != 0 || !grid->textMatrix(last, Col::ColFees).isEmpty())
        rows << QStringLiteral("(no empty last line)");
    return rows;
}

// Everything the vouchers wrote: rows "VchID:VchNo:FeesID:DueDate:FeesDueDate:Amount:Class" and
// dues "RefNO:FeesID:DueDate:FeesDueDate:Amountd:Division".
QStringList written(db::Connection &company)
{
    return test::rowTexts(company,
                          u"SELECT VchID, VchNo, FeesID, DueDate, FeesDueDate, Amount, ClassID FROM tblOpening"
                          " ORDER BY VchID, SlNo"_qs)
        + test::rowTexts(company,
                         u"SELECT RefNO, FeesID, DueDate, FeesDueDate, Amountd, Division FROM tblFeesHistory"
                         " ORDER BY RefNO, FeesID"_qs);
}

} // namespace

class FrmOpeningTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        fees::registerFeeLink();
        m_fixture = std::make_unique<test::ShellFixture>();
        test::logInAsAdmin();
        shell::globalSettings().WorkingDate = WorkingDate;
        sys::setTodayForTests(WorkingDate);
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
    // The window as the dispatcher or the edit window opens it; shown and active when its
    // LoadWindow allowed it, else nothing.
    frmOpening *open(qint64 editVchId = 0, qint64 vchTypeId = OpeningType)
    {
        m_window = std::make_unique<frmOpening>();
        if (!m_window->LoadWindow(shell::RecordWindow::VoucherLoad{.editMode = editVchId != 0,
                                                                   .refID = editVchId,
                                                                   .vchTypeId = vchTypeId,
                                                                   .parentVchTypeId = OpeningType}))
            return nullptr;
        m_window->show();
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            qWarning("the opening window is not active");
        return m_window.get();
    }

    static void chooseStaff(frmOpening &window, qint64 staffId)
    {
        window.cboStaff->setFocus();
        window.cboStaff->setCurrentIndex(window.cboStaff->findData(staffId));
    }

    // Opens the editor of a cell as a user comes to it.
    static QWidget *openCell(frmOpening &window, int row, int col)
    {
        window.msg->setFocus();
        window.msg->setRowCol(row, col);
        QWidget *editor = col == Col::ColFees ? static_cast<QWidget *>(window.cboFeeName)
            : col == Col::ColDueDate          ? static_cast<QWidget *>(window.dtp)
                                              : window.txtfloat;
        if (!editor->isVisible())
            QTest::keyClick(window.msg, Qt::Key_Return);
        return editor->isVisible() && editor->hasFocus() ? editor : nullptr;
    }

    // A head, its month and its amount typed into the line, each cell left with Enter.
    static bool typeLine(frmOpening &window, int row, qint64 feesId, const QDate &month, const QString &amount)
    {
        if (!openCell(window, row, Col::ColFees))
            return false;
        window.cboFeeName->setCurrentIndex(window.cboFeeName->findData(feesId));
        QTest::keyClick(window.cboFeeName, Qt::Key_Return);
        if (!window.dtp->isVisible() || !window.dtp->hasFocus())
            return false;
        window.dtp->setDate(month);
        QTest::keyClick(window.dtp, Qt::Key_Return);
        return typeAmount(window, row, amount);
    }

    static bool typeAmount(frmOpening &window, int row, const QString &amount)
    {
        if (!openCell(window, row, Col::ColAmount))
            return false;
        window.txtfloat->selectAll();
        QTest::keyClick(window.txtfloat, Qt::Key_Delete);
        QTest::keyClicks(window.txtfloat, amount);
        QTest::keyClick(window.txtfloat, Qt::Key_Return);
        return true;
    }

    static void pressKey(frmOpening &window, Qt::Key key)
    {
        QWidget *focus = window.focusWidget();
        QTest::keyClick(focus ? focus : &window, key);
    }

    // A new voucher of the type for Arun by Anil, as a user fills the header.
    frmOpening *newArunVoucher(qint64 vchTypeId = OpeningType)
    {
        frmOpening *window = open(0, vchTypeId);
        if (!window)
            return nullptr;
        tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("101"));
        chooseStaff(*window, Anil);
        return window;
    }

    // Arun's voucher of TUITION 800 and LAB 200 for March 2021, stored through the module.
    qint64 storeArunVoucher()
    {
        return store(company(), voucherOf(Arun, {line(Tuition, March2021, 800), line(Lab, March2021, 200)}));
    }

    // A voucher's rows as older books and the year-end wrote them, written by hand since the save
    // always stores the due month as a date: the due month as text only, and the class as given
    // (null for none).
    void insertOlderVoucher(qint64 vchId, const QVariant &classId)
    {
        const QVariant noDate(QMetaType(QMetaType::QDate));
        int slNo = 0;
        for (const auto &[feesId, amount] : {std::pair{Tuition, 800.0}, std::pair{Library, 0.0}})
            insert(company(), "tblOpening",
                   {{"VchID", vchId},
                    {"VchNo", 7},
                    {"VchDate", QDate(2021, 4, 1)},
                    {"StudentID", Arun},
                    {"ClassID", classId},
                    {"SemesterID", classId.isNull() ? QVariant() : QVariant(Sem1)},
                    {"StaffID", Beena},
                    {"SlNo", ++slNo},
                    {"FeesID", feesId},
                    {"Amount", amount},
                    {"DueDate", "Mar-2021"},
                    {"FeesDueDate", noDate},
                    {"VchtypeID", OpeningType},
                    {"CCID", 1},
                    {"Period", feesId == Tuition ? "Monthly" : "Yearly"},
                    {"Fine", 0},
                    {"FineFSID", 0}});
    }

    std::unique_ptr<test::ShellFixture> m_fixture;
    std::unique_ptr<frmOpening> m_window;

private Q_SLOTS:
    // The window is the one the program opens for voucher kind 38.
    void theWindowIsRegisteredForItsKind()
    {
        fees::registerWindows();
        QVERIFY(shell::hasRecordWindow(QString::fromLatin1(shell::WindowOpening)));
        std::unique_ptr<shell::RecordWindow> made(
            shell::recordWindowFactory(QString::fromLatin1(shell::WindowOpening))());
        QVERIFY(qobject_cast<frmOpening *>(made.get()));
    }

    // A new voucher typed by the user: the number proposed for its type, the student with his
    // full name, class and semester, each line's head, month and amount; the save writes the
    // rows and dues (a line of amount 0 posts none) with the audit row, and the window starts
    // the next voucher for the same student.
    void aNewVoucherIsSavedAndTheNextOneKeepsTheStudent()
    {
        store(company(), voucherOf(Bindu, {line(Lab, March2021, 200)}, OldBooksType));
        frmOpening *window = newArunVoucher();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("OpeningFees"));
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("1"));
        QCOMPARE(window->lblVchDate->text(), QStringLiteral("20-Jul-2021"));
        QCOMPARE(QStringList({window->txtStudentName->text(), window->txtClass->text(), window->txtSemester->text()}),
                 (QStringList{"Arun K Nair", "BSc(21/22)", "SEM 1"}));
        QVERIFY(!window->cmdDelete->isEnabled());

        // A letter is no part of an amount.
        QVERIFY(typeLine(*window, 1, Tuition, QDate(2021, 3, 17), QStringLiteral("8x00")));
        QVERIFY(typeLine(*window, 2, Lab, QDate(2021, 4, 1), QStringLiteral("0")));
        QCOMPARE(gridOf(*window),
                 (QStringList{"TUITION|Mar-2021|800||01-Mar-2021|Monthly", "LAB|Apr-2021|0||01-Apr-2021|Monthly"}));

        pressKey(*window, Qt::Key_F5);

        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(written(company()),
                 (QStringList{"1:1:5:Mar-2021:2021-03-01:200:1", "2:1:2:Mar-2021:2021-03-01:800:1",
                              "2:1:5:Apr-2021:2021-04-01:0:1", "1:5:March/2021:2021-03-01:200:A",
                              "2:2:March/2021:2021-03-01:800:A"}));
        const QList<test::AuditRow> audit = test::auditRows(company());
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.first().kind, QStringLiteral("New"));
        QCOMPARE(audit.first().action, QStringLiteral("Created Opening 1"));
        QCOMPARE(audit.first().oldData, QString());
        QCOMPARE(audit.first().newData, ArunAudit.arg(u"20-Jul-2021"_qs));

        QVERIFY(window->isVisible());
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("2"));
        QCOMPARE(gridOf(*window), QStringList());
        QCOMPARE(window->txtAdmissionNo->text(), QStringLiteral("101"));
        QVERIFY(window->lookup().identified());
        QCOMPARE(window->cboStaff->currentData().toLongLong(), Anil);
    }

    // The save's checks in their order: each refuses while the ones before it are met, and
    // nothing is written.
    void theChecksRefuseInOrder_data()
    {
        QTest::addColumn<int>("unmet");
        QTest::addColumn<QString>("told");
        QTest::newRow("number") << 0 << "Please enter Voucher No.";
        QTest::newRow("student") << 1 << "Please Select Student to Continue";
        QTest::newRow("staff") << 2 << "Selected staff invalid. Please select the staff correctly.";
        QTest::newRow("amount without a head") << 3
                                               << "Some entries seems to be invalid. Please correct the entries and "
                                                  "try again.";
        QTest::newRow("head without a month") << 4 << "Please enter duedate to continue.";
    }
    void theChecksRefuseInOrder()
    {
        QFETCH(int, unmet);
        QFETCH(QString, told);
        frmOpening *window = open();
        QVERIFY(window);
        if (unmet == 0)
            window->txtVchNo->clear();
        if (unmet > 1)
            tavrin::test::enterStudent(window->txtAdmissionNo, QStringLiteral("101"));
        if (unmet > 2)
            chooseStaff(*window, Anil);
        QVERIFY(typeLine(*window, 1, Tuition, March2021, QStringLiteral("800")));
        // The second line: an amount with no head, or a head whose month was never picked.
        if (unmet <= 3) {
            QVERIFY(typeAmount(*window, 2, QStringLiteral("300")));
        } else {
            QVERIFY(openCell(*window, 2, Col::ColFees));
            window->cboFeeName->setCurrentIndex(window->cboFeeName->findData(Lab));
            QVERIFY(typeAmount(*window, 2, QStringLiteral("200")));
        }

        pressKey(*window, Qt::Key_F5);

        QCOMPARE(messages().shown().size(), 1);
        // The missing month is told in a plain box; the others with the information icon.
        QCOMPARE(messages().shown().first().style, unmet == 4 ? int(ui::MsgOkOnly) : int(ui::MsgInformation));
        QCOMPARE(messages().takeTexts(), QStringList{told});
        QCOMPARE(test::rowCount(company(), u"tblOpening"_qs), qint64(0));
        QCOMPARE(test::rowCount(company(), u"tblFeesHistory"_qs), qint64(0));
        if (unmet == 0)
            QVERIFY(window->txtVchNo->hasFocus());
        if (unmet == 3)
            QCOMPARE(window->msg->row(), 2);
    }

    // A line a receipt settled (a cancelled one too) is marked and locked, and so is the
    // admission box; the other lines still change, and the save replaces the voucher's rows
    // and dues and closes the window.
    void aPaidLineIsLockedAndTheRestIsEdited()
    {
        const qint64 vchId = storeArunVoucher();
        addReceipt(company(), Arun, OpeningType, vchId, Tuition, true);
        // The receipt's own save and cancellation are audited before the window opens.
        const qsizetype audited = test::auditRows(company()).size();
        frmOpening *window = open(vchId);
        QVERIFY(window);
        QCOMPARE(
            gridOf(*window),
            (QStringList{"TUITION|Mar-2021|800|YES|01-Mar-2021|Monthly", "LAB|Mar-2021|200|NO|01-Mar-2021|Monthly"}));
        QVERIFY(!window->txtAdmissionNo->isEnabled());
        QVERIFY(window->cmdDelete->isEnabled());

        // Nothing typed reaches the paid line.
        QVERIFY(typeAmount(*window, 1, QStringLiteral("900")));
        QVERIFY(openCell(*window, 1, Col::ColFees));
        QTest::keyClick(window->cboFeeName, Qt::Key_L);
        window->cboFeeName->setCurrentIndex(window->cboFeeName->findData(Lab));
        QVERIFY(openCell(*window, 1, Col::ColDueDate));
        QTest::keyClick(window->dtp, Qt::Key_PageUp);
        QCOMPARE(window->dtp->date(), March2021);
        window->dtp->setDate(QDate(2021, 5, 1));
        QVERIFY(typeAmount(*window, 2, QStringLiteral("250")));
        QVERIFY(openCell(*window, 2, Col::ColDueDate));
        window->dtp->setDate(QDate(2021, 5, 1));
        QCOMPARE(window->msg->textMatrix(2, Col::ColFeesDueDate), QStringLiteral("01-May-2021"));
        QVERIFY(openCell(*window, 2, Col::ColAmount));
        // Nor is the paid line taken out.
        QVERIFY(openCell(*window, 1, Col::ColAmount));
        QTest::keyClick(window->txtfloat, Qt::Key_Delete, Qt::AltModifier);
        QCOMPARE(
            gridOf(*window),
            (QStringList{"TUITION|Mar-2021|800|YES|01-Mar-2021|Monthly", "LAB|May-2021|250|NO|01-May-2021|Monthly"}));
        QCOMPARE(window->msg->rowData(1), Tuition);

        pressKey(*window, Qt::Key_F5);

        QCOMPARE(messages().takeTexts(), QStringList());
        QVERIFY(!window->isVisible());
        QCOMPARE(written(company()),
                 (QStringList{"1:1:2:Mar-2021:2021-03-01:800:1", "1:1:5:May-2021:2021-05-01:250:1",
                              "1:2:March/2021:2021-03-01:800:A", "1:5:May/2021:2021-05-01:250:A"}));
        const QList<test::AuditRow> audit = test::auditRows(company()).mid(audited);
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.first().kind, QStringLiteral("Update"));
        QCOMPARE(audit.first().action, QStringLiteral("Edited Opening 1"));
        QCOMPARE(audit.first().oldData, ArunAudit.arg(u"01-Jun-2021"_qs));
        QCOMPARE(audit.first().newData, ArunAudit.arg(u"01-Jun-2021"_qs));
    }

    // Delete asks first; only a receipt that stands refuses it.
    void deletingAVoucher_data()
    {
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<bool>("deleted");
        const QStringList asked{DeleteQuestion};
        QTest::newRow("No") << "" << false << asked << false;
        QTest::newRow("Yes") << "" << true << asked << true;
        QTest::newRow("cancelled receipt") << "cancelled" << true << asked << true;
        QTest::newRow("standing receipt") << "standing" << true << (asked + QStringList{HasReceipts}) << false;
    }
    void deletingAVoucher()
    {
        QFETCH(QString, receipt);
        QFETCH(bool, yes);
        QFETCH(QStringList, told);
        QFETCH(bool, deleted);
        const qint64 vchId = storeArunVoucher();
        if (!receipt.isEmpty())
            addReceipt(company(), Arun, OpeningType, vchId, Lab, receipt == u"cancelled"_qs);
        const QStringList before = written(company());
        const qsizetype audited = test::auditRows(company()).size();
        frmOpening *window = open(vchId);
        QVERIFY(window);
        messages().answer(yes ? ui::MsgResult::Yes : ui::MsgResult::No);

        pressKey(*window, Qt::Key_F7);

        QCOMPARE(messages().takeTexts(), told);
        QCOMPARE(written(company()), deleted ? QStringList() : before);
        QCOMPARE(test::auditActions(company()).mid(audited),
                 deleted ? QStringList{"Deleted Opening 1"} : QStringList());
    }

    // A stored voucher whose class is unknown saves again only as far as its first due: the
    // fee history's words, then "Unspecified error.", and the voucher stays as it was.
    void aVoucherWithoutAClassStaysAsItWas()
    {
        insertOlderVoucher(5, QVariant());
        const QStringList before = written(company());
        frmOpening *window = open(5);
        QVERIFY(window);
        QCOMPARE(window->txtClass->text(), QString());
        QCOMPARE(window->txtSemester->text(), QString());

        pressKey(*window, Qt::Key_F5);

        QCOMPARE(messages().takeTexts(),
                 (QStringList{"Class not identified. Please try again.", "Unspecified error."}));
        QCOMPARE(written(company()), before);
        QCOMPARE(test::auditRowCount(company()), qint64(0));
        QVERIFY(window->isVisible());
    }

    // The re-posting tool loads a stored voucher and saves it with nobody to answer: the month
    // text becomes the line's first day, the dues carry the class's division, and a line of
    // amount 0 stays a row with no due.
    void aStoredVoucherIsPostedAgainWithoutAQuestion()
    {
        insertOlderVoucher(5, BScClass);
        frmOpening window;
        QVERIFY(window.LoadWindow(shell::RecordWindow::VoucherLoad{
            .editMode = true, .refID = 5, .vchTypeId = OpeningType, .parentVchTypeId = OpeningType}));
        QCOMPARE(gridOf(window), (QStringList{"TUITION|Mar-2021|800|NO||Monthly", "LIBRARY|Mar-2021|0|NO||Yearly"}));

        QVERIFY(window.cmdSave_Click());

        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(written(company()),
                 (QStringList{"5:7:2:Mar-2021:2021-03-01:800:1", "5:7:4:Mar-2021:2021-03-01:0:1",
                              "5:2:March/2021:2021-03-01:800:A"}));
        QCOMPARE(test::rowTexts(company(), u"SELECT DISTINCT StaffID, VchDate FROM tblOpening"_qs),
                 QStringList{"2:2021-04-01"});
    }

    // The voucher type's key guards the window, its save and its deletion.
    void theVoucherTypesKeyGuardsTheWindow_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("every action") << "38Key|><" << true << true;
        QTest::newRow("no deletion") << "38Key|D|><" << true << false;
        QTest::newRow("another type's key") << "27Key|><" << false << false;
    }
    void theVoucherTypesKeyGuardsTheWindow()
    {
        QFETCH(QString, rights);
        QFETCH(bool, loads);
        QFETCH(bool, deletes);
        test::logInAsClerk(rights);

        frmOpening *window = newArunVoucher();

        QCOMPARE(window != nullptr, loads);
        if (!window) {
            QCOMPARE(messages().takeTexts(), QStringList{"User Permission denied for all Activities."});
            return;
        }
        QVERIFY(typeLine(*window, 1, Tuition, March2021, QStringLiteral("800")));
        pressKey(*window, Qt::Key_F5);
        QCOMPARE(messages().takeTexts(), QStringList());
        QCOMPARE(test::rowCount(company(), u"tblOpening"_qs), qint64(1));

        window = open(company().scalar(u"SELECT MAX(VchID) FROM tblOpening"_qs).toLongLong());
        QVERIFY(window);
        messages().answer(ui::MsgResult::Yes);
        QTest::mouseClick(window->cmdDelete, Qt::LeftButton);
        const QStringList refused{DeleteQuestion, "User Permission denied for Deletion."};
        QCOMPARE(messages().takeTexts(), deletes ? refused.mid(0, 1) : refused);
        QCOMPARE(test::rowCount(company(), u"tblOpening"_qs), qint64(deletes ? 0 : 1));
    }

    // A voucher type limited to cost centres offers only their heads, and numbers its vouchers
    // apart from the other types.
    void theVoucherTypeLimitsTheHeads()
    {
        store(company(), voucherOf(Bindu, {line(Tuition, March2021, 800)}));
        frmOpening *window = newArunVoucher(OldBooksType);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("OLD BOOKS"));
        QCOMPARE(window->txtVchNo->text(), QStringLiteral("1"));
        QStringList heads;
        for (int i = 0; i < window->cboFeeName->count(); ++i)
            heads << window->cboFeeName->itemText(i);
        QCOMPARE(heads, QStringList{"LAB"});
    }

    // F12 goes to the pick list from anywhere in the window, the options button opens the
    // voucher type's window on it, and Esc closes the window.
    void theWindowsKeys()
    {
        shell::registerRecordWindow(QString::fromLatin1(shell::WindowVoucherType),
                                    [] { return new test::VoucherTypeStandIn; });
        shell::frmMDIMain main;
        frmOpening *window = newArunVoucher(OldBooksType);
        QVERIFY(window);
        window->cboStaff->setFocus();

        QTest::keyClick(window->cboStaff, Qt::Key_F12);

        QVERIFY(window->txtAdmissionNo->hasFocus());
        // No pick list in this build of the test: the request reached the admission box.
        QCOMPARE(messages().takeTexts(),
                 QStringList{shell::NothingRegisteredText(QString::fromLatin1(shell::WindowStudentSubWindow))});

        test::VoucherTypeStandIn::opened.clear();
        QTest::mouseClick(window->CmdOptions, Qt::LeftButton);
        QCOMPARE(test::VoucherTypeStandIn::opened, QList<qint64>{OldBooksType});

        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        pressKey(*window, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    }

    // The voucher open here and saved with another amount at another workstation meanwhile:
    // Save and Delete here tell the clerk and leave the voucher as the other saved it.
    void aVoucherChangedElsewhereIsNeitherSavedOverNorDeleted()
    {
        const qint64 vchId = storeArunVoucher();
        frmOpening *window = open(vchId);
        QVERIFY(window);
        {
            // The window holds no transaction between its reading and its save: what this
            // connection commits meanwhile is what another workstation's save leaves.
            fees::OpeningDues::Voucher there = fees::OpeningDues::ReadOpening(company(), vchId)->voucher;
            there.lines[0].amount = 850;
            db::Transaction transaction(company());
            fees::OpeningDues::SaveOpening(transaction, there);
            transaction.commit();
        }
        const QStringList stored = written(company());
        const QString changed = QString::fromLatin1(fees::OpeningDues::OpeningChangedText);

        QTest::mouseClick(window->cmdSave, Qt::LeftButton);
        QCOMPARE(messages().takeTexts(), QStringList{changed});
        QVERIFY(window->isVisible());
        messages().answer(ui::MsgResult::Yes);
        pressKey(*window, Qt::Key_F7);
        QCOMPARE(messages().takeTexts(), (QStringList{DeleteQuestion, changed}));

        QCOMPARE(written(company()), stored);
        QCOMPARE(test::auditActions(company()), QStringList());
    }
};

TAVRIN_REGISTER_TEST(FrmOpeningTest)
#include "tst_frmopening.moc"
