/*
 * Drives the check, save and re-read of bus joinings against a company database and compares what
 * ends up stored with expected texts. A test builds a Joining from student rows, hands it to
 * Check, Save or the saveJoining helper, and then reads tblBusJoining and tblFeesHistory back as
 * lists of strings. Edits start from Read, change the loaded struct and save it under the same id.
 * Refusals arrive as thrown Refused values, while overlaps come back as questions from Check and
 * do not stop a save. The tests share the company that setUp opens and fills and tearDown closes;
 * the two tests that save from several threads open a separate connection in each thread.
 */
#include "Audit.h"
#include "BusJoiningSchool.h"
#include "InjectedFailure.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Thrown.h"
#include "Workstations.h"

#include "fees/BusJoiningSave.h"
#include "fees/FeeLinkRegistration.h"
#include "shell/AppContext.h"
#include "shell/helpers/Money.h"
#include "students/ClassShifting.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <set>

using namespace tavrin;
using namespace tavrin::fees::BusJoiningSave;
using namespace tavrin::test::busjoining;

namespace {

// The faults a joining can carry into the checks.
enum Fault {
    // Each fault is one bit, so a data row can carry several in one int: the cost centre row is 1
    // + 2 + 4 + 8 = 15, and checksInOrder tests each bit on its own. A new fault needs the next
    // unused power of two.
    NoCostCentre = 1,
    NoNumber = 2,
    NoClass = 4,
    InvalidRow = 8,
    OutsideClass = 16,
    PaidFeeCleared = 32,
    EveryRowDropped = 64,
    IncompleteRow = 128,
};

} // namespace

// The bus-joining save: its checks and questions before anything is written, the rows and the
// monthly bus dues it writes through the real fee-history poster, and what an edit may not
// take from months receipts settled.
class BusJoiningSaveTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    // The order matters: the company must be open before fillBusSchool can write to it. The format
    // "#0.00" gives amounts two decimals, which the rounding row of duesOfARow relies on when it
    // expects 450.56. Ids written out in the tests, such as 4 in newJoiningNumberedAtSaveTime,
    // count on starting with no joinings stored.
    void setUp() override
    {
        fees::registerFeeLink();
        m_company = &m_shared.open(QStringLiteral("BUSJOINING"));
        shell::globalSettings().AmountFormat = QStringLiteral("#0.00");
        fillBusSchool(*m_company);
    }
    void tearDown() override { m_shared.close(); }

private Q_SLOTS:
    void duesOfARow_data()
    {
        // The period, fee and concession go into one row for Arun; the last column lists the dues
        // expected from it, and an empty list means that none may be posted.
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<double>("fee");
        QTest::addColumn<double>("concessionPer");
        QTest::addColumn<double>("concessionAmt");
        // "DueDate:FeesDate:FeesDueDate:Amountd:ConcessionPer:ConcessionAmt" by month.
        QTest::addColumn<QStringList>("dues");

        // Every month the period touches, each dated its first day.
        QTest::newRow("15 January to 10 March") << QDate(2022, 1, 15) << QDate(2022, 3, 10) << 600.0 << 0.0 << 0.0
                                                << QStringList{u"January/2022:2022-01-01:2022-01-01:600:0:0"_qs,
                                                               u"February/2022:2022-02-01:2022-02-01:600:0:0"_qs,
                                                               u"March/2022:2022-03-01:2022-03-01:600:0:0"_qs};
        // The end lies one day before the start, so no month is touched and no due is expected.
        // The save still has to go through, because the test also counts the stored row.
        QTest::newRow("ending before it starts")
            << QDate(2022, 3, 1) << QDate(2022, 2, 28) << 600.0 << 0.0 << 0.0 << QStringList{};
        // 10 per cent of 500 is 50, leaving 450. The due keeps both the per cent and the amount
        // worked out from it, although the row was given an amount of 0.
        QTest::newRow("10 per cent of 500") << QDate(2022, 1, 1) << QDate(2022, 1, 31) << 500.0 << 10.0 << 0.0
                                            << QStringList{u"January/2022:2022-01-01:2022-01-01:450:10:50"_qs};
        // A per cent, when given, takes the place of the amount.
        QTest::newRow("per cent over amount") << QDate(2022, 1, 1) << QDate(2022, 1, 31) << 500.0 << 20.0 << 30.0
                                              << QStringList{u"January/2022:2022-01-01:2022-01-01:400:20:100"_qs};
        // With a per cent of 0 the amount itself is taken off: 500 - 75 = 425, and the due's per
        // cent stays 0 instead of being worked back from the amount.
        QTest::newRow("75 off 500") << QDate(2022, 1, 1) << QDate(2022, 1, 31) << 500.0 << 0.0 << 75.0
                                    << QStringList{u"January/2022:2022-01-01:2022-01-01:425:0:75"_qs};
        // A concession of 100 per cent leaves nothing to pay, and then no due is posted at all,
        // rather than one of zero for each month.
        QTest::newRow("fully waived") << QDate(2022, 1, 1) << QDate(2022, 2, 28) << 500.0 << 100.0 << 0.0
                                      << QStringList{};
        // 450.556 has three decimals and becomes 450.56 under the two-decimal format set in setUp.
        // The other amounts here are whole, so this is the row that shows the rounding.
        QTest::newRow("fee rounded to the company's decimals")
            << QDate(2022, 1, 1) << QDate(2022, 1, 31) << 450.556 << 0.0 << 0.0
            << QStringList{u"January/2022:2022-01-01:2022-01-01:450.56:0:0"_qs};
    }
    void duesOfARow()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(double, fee);
        QFETCH(double, concessionPer);
        QFETCH(double, concessionAmt);
        QFETCH(QStringList, dues);

        Row row = busRow(Arun, from, to, fee);
        row.concessionPer = concessionPer;
        row.concessionAmt = concessionAmt;
        // The id that the save returns is needed by both queries below: dues point back to their
        // joining through RefNO, rows through VchID.
        const Saved saved = saveJoining(*m_company, newJoining({row}));

        // Sorting by FeesDate puts the months in calendar order, the order of the expected lists;
        // without it the comparison would hang on the order in which the database returns rows.
        QCOMPARE(test::rowTexts(*m_company,
                                u"SELECT DueDate, FeesDate, FeesDueDate, Amountd, ConcessionPer, ConcessionAmt"
                                " FROM tblFeesHistory WHERE StudentID = ? AND RefNO = ? ORDER BY FeesDate"_qs,
                                {Arun, saved.vchId}),
                 dues);
        // The row is stored whatever dues it owes.
        QCOMPARE(test::countOf(*m_company, u"SELECT COUNT(*) FROM tblBusJoining WHERE StudentID = ? AND VchID = ?"_qs,
                               {Arun, saved.vchId}),
                 qint64(1));
    }

    // Every column of the rows and of a due, with the header's fine, template and voucher
    // type; rows numbered in grid order after the dropped ones left out.
    void rowsAndDuesCarryTheJoining()
    {
        // The per cent and the amount agree here, as 10 per cent of 600 is 60, so row and due must
        // both show 10 and 60 whichever of the two is used.
        Row arun = busRow(Arun, QDate(2022, 1, 1), QDate(2022, 1, 31), 600);
        arun.concessionPer = 10;
        arun.concessionAmt = 60;
        Row dropped = busRow(Bindu, QDate(2022, 1, 1), QDate(2022, 1, 31));
        // A row counts as dropped when its stop and both carrier ids are zero. With just one of
        // them missing it is an incomplete row, which refuses the save, as checksInOrder shows.
        dropped.busStopId = dropped.carrierIdFn = dropped.carrierIdAn = 0;
        Row chitra = busRow(Chitra, QDate(2022, 1, 1), QDate(2022, 1, 31), 700);
        chitra.busStopId = Temple;
        Joining joining = newJoining({arun, dropped, chitra});
        joining.vchTypeId = 126;
        joining.concessionId = 5;
        joining.fineDay = u"10"_qs;
        joining.fine = u"25.5"_qs;
        const Saved saved = saveJoining(*m_company, joining);

        // The count is of rows written, not of rows handed in: three went in and Bindu's was left
        // out.
        QCOMPARE(saved.rows, 2);
        // Chitra is third in the grid but is stored as number 2, seen as "2:3" (number, then
        // student) against Arun's "1:1", because numbering comes after the dropped row is removed.
        // The row keeps the full fee of 600 beside its concession; the reduced amount appears in
        // the due.
        QCOMPARE(busJoiningRows(*m_company),
                 (QStringList{u"1:1:2022-01-01:1:1:1:1:2022-01-01:2022-01-31:4:6:8:9:600:10:25.5:3:126:1:10:60:5"_qs,
                              u"1:1:2022-01-01:1:1:2:3:2022-01-01:2022-01-31:4:7:8:9:700:10:25.5:3:126:1:0:0:5"_qs}));
        // Arun's due is 600 - 60 = 540, and Chitra's is the full 700. Both carry the concession
        // template 5 of the header, even though Chitra's own concession is 0.
        QCOMPARE(busDues(*m_company),
                 (QStringList{u"126:1:1:1:1:126:1:3:1:1:1:540:0:2022-01-01:January/2022:2022-01-01:2022-01-01:"
                              "Monthly:10:60:5:1"_qs,
                              u"126:1:1:1:1:126:3:3:1:1:1:700:0:2022-01-01:January/2022:2022-01-01:2022-01-01:"
                              "Monthly:0:0:5:1"_qs}));
    }

    // The number typed is only proposed: a new joining takes the next number of its own voucher
    // type and the next id of all joinings, read at save time.
    void newJoiningNumberedAtSaveTime()
    {
        // Joinings 1 and 3 are of another voucher type of the kind, 2 of this one.
        for (const qint64 type : {qint64(126), BusJoiningType, qint64(126)}) {
            // These three saves take ids 1, 2 and 3, all for Chitra over the same month. Arun is
            // kept for the joining under test, so the query by student at the end finds that
            // joining's dues alone.
            Joining stored = newJoining({busRow(Chitra, QDate(2022, 1, 1), QDate(2022, 1, 31))});
            stored.vchTypeId = type;
            saveJoining(*m_company, stored);
        }
        Joining joining = newJoining({busRow(Arun, QDate(2022, 1, 1), QDate(2022, 1, 31))});
        // A typed number that matches neither the next number of the type nor the next id, so that
        // storing it unchanged would show.
        joining.vchNo = 5;
        const Saved saved = saveJoining(*m_company, joining);

        // Ids run across voucher types, so three stored joinings make this one 4. Numbers run
        // within a type, and one joining of this type is stored already, so the number is 2.
        QCOMPARE(saved.vchId, qint64(4));
        QCOMPARE(saved.vchNo, qint64(2));
        QCOMPARE(test::rowTexts(*m_company, u"SELECT VchNo FROM tblBusJoining WHERE VchID = ?"_qs, {4}),
                 QStringList{u"2"_qs});
        // The dues have to carry the number given by the save and not the 5 typed; DISTINCT folds
        // them into one line if they agree on number and id.
        QCOMPARE(test::rowTexts(*m_company, u"SELECT DISTINCT VchNo, FJID FROM tblFeesHistory WHERE StudentID = ?"_qs,
                                {Arun}),
                 QStringList{u"2:4"_qs});
    }

    // Each joining carries the faults of its row and some checked after them: the first in the
    // order below is told, by both Check and Save, and nothing is written.
    void checksInOrder_data()
    {
        QTest::addColumn<int>("faults");
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("style");
        // Index of the grid row that the refusal points at, counted from 0, or -1 where the
        // refusal concerns the joining as a whole.
        QTest::addColumn<int>("focusRow");

        using R = Refused::Reason;
        const QString receiptText =
            u"Cannot Delete FeesJoiningDetails of 101 / Arun. FeesJoiningDetails is associated with fees receipt."_qs;
        QTest::newRow("cost centre") << (NoCostCentre | NoNumber | NoClass | InvalidRow) << int(R::NoCostCentre)
                                     << QString::fromLatin1(NoCostCentreText) << int(ui::MsgInformation) << -1;
        QTest::newRow("number") << (NoNumber | NoClass | InvalidRow) << int(R::NoNumber)
                                << QString::fromLatin1(NoNumberText) << int(ui::MsgInformation) << -1;
        QTest::newRow("class") << (NoClass | InvalidRow) << int(R::NoClass) << QString::fromLatin1(NoClassText)
                               << int(ui::MsgInformation) << -1;
        // The incomplete row is inserted at index 2 and pushes the invalid one from 2 to 3, with
        // Deepak's row behind it at 4. Expecting row 3 therefore shows that invalid entries are
        // looked for in the whole grid before an incomplete row is told, even one standing higher
        // up.
        QTest::newRow("invalid entries") << (InvalidRow | OutsideClass | IncompleteRow) << int(R::InvalidEntries)
                                         << QString::fromLatin1(InvalidEntriesText) << int(ui::MsgCritical) << 3;
        // Row 0 is Arun, whose February was paid. The incomplete row at index 2 is checked later,
        // so it must not be the one reported.
        QTest::newRow("paid fee cleared")
            << (PaidFeeCleared | IncompleteRow) << int(R::SettledMonths) << receiptText << int(ui::MsgInformation) << 0;
        QTest::newRow("student of another class")
            << (OutsideClass | IncompleteRow) << int(R::NotOfClass) << QString::fromLatin1(NotOfClassText)
            << int(ui::MsgInformation) << -1;
        QTest::newRow("no complete row") << int(EveryRowDropped) << int(R::NoCompleteRow)
                                         << QString::fromLatin1(NoCompleteRowText) << int(ui::MsgCritical) << -1;
        // The message names the student, and the index is 2 because checksInOrder inserts Chitra's
        // row right after Arun and Bindu.
        QTest::newRow("incomplete row")
            << int(IncompleteRow) << int(R::IncompleteRow)
            << u"Please select busjoining data properly for the student Chitra Save Aborted "_qs << int(ui::MsgCritical)
            << 2;
    }
    void checksInOrder()
    {
        QFETCH(int, faults);
        QFETCH(int, reason);
        QFETCH(QString, text);
        QFETCH(int, style);
        QFETCH(int, focusRow);

        Joining joining = newJoining({busRow(Arun, QDate(2022, 1, 1), QDate(2022, 3, 31)),
                                      busRow(Bindu, QDate(2022, 1, 1), QDate(2022, 3, 31))});
        // This has to be the first fault applied, because it replaces the whole joining with the
        // stored one and would wipe out changes made earlier. A fee of 0 leaves Arun without dues,
        // which would take away the February that the receipt settled.
        if (faults & PaidFeeCleared) {
            const Saved saved = saveJoining(*m_company, joining);
            busReceipt(*m_company, Arun, saved.vchId, u"February/2022"_qs);
            joining = Read(*m_company, saved.vchId);
            joining.rows[0].fee = 0;
        }
        // The one fault that lies in the database instead of the joining: the cost centre is read
        // from the fee's own record, so that is cleared here.
        if (faults & NoCostCentre)
            m_company->execute(u"UPDATE tblFees SET CCID = 0 WHERE FeesID = 1"_qs);
        if (faults & NoNumber)
            joining.vchNo = 0;
        if (faults & NoClass)
            joining.classId = 0;
        // The row has a null end date and also lacks a carrier. It must still be told as an
        // invalid entry, not as an incomplete row.
        if (faults & InvalidRow) {
            Row row = busRow(Chitra, QDate(2022, 1, 1), QDate());
            row.carrierIdAn = 0;
            joining.rows.append(row);
        }
        if (faults & OutsideClass)
            joining.rows.append(busRow(Deepak, QDate(2022, 1, 1), QDate(2022, 3, 31)));
        // Stop and one carrier are present and the other carrier is missing, so the row is neither
        // complete nor dropped. Inserting at 2 keeps Arun and Bindu at 0 and 1.
        if (faults & IncompleteRow) {
            Row row = busRow(Chitra, QDate(2022, 1, 1), QDate(2022, 3, 31));
            row.carrierIdAn = 0;
            joining.rows.insert(2, row);
        }
        // Comes last so that it also clears rows appended by the other faults. The loop takes
        // references; with copies the joining would stay unchanged.
        if (faults & EveryRowDropped)
            for (Row &row : joining.rows)
                row.busStopId = row.carrierIdFn = row.carrierIdAn = 0;
        // Taken after the faults are set up, since the paid-fee case stores a joining of its own,
        // which belongs to the state that must survive.
        const QStringList rowsBefore = busJoiningRows(*m_company);
        const QStringList duesBefore = busDues(*m_company);

        // Catches Refused and nothing else, so a database error, for one, leaves the test as an
        // exception instead of passing for a refusal. An empty result means that the call went
        // through.
        const auto refusal = [](const std::function<void()> &call) -> std::optional<Refused> {
            try {
                call();
            } catch (const Refused &refused) {
                return refused;
            }
            return std::nullopt;
        };
        const std::optional<Refused> checked = refusal([&] { Check(*m_company, joining); });
        // Save works in a transaction of the caller. A refusal leaves the lambda before the
        // commit, and the comparisons at the end show that nothing of it remains.
        const std::optional<Refused> saved = refusal([&] {
            db::Transaction transaction(*m_company);
            Save(transaction, joining);
            transaction.commit();
        });
        // The two refusals must agree in every detail. has_value is verified first because reading
        // an empty optional is undefined; QVERIFY returns from the test when it fails.
        for (const std::optional<Refused> &told : {checked, saved}) {
            QVERIFY(told.has_value());
            QCOMPARE(int(told->reason()), reason);
            QCOMPARE(told->text(), text);
            QCOMPARE(int(told->style()), style);
            QCOMPARE(told->row(), focusRow);
        }
        QCOMPARE(busJoiningRows(*m_company), rowsBefore);
        QCOMPARE(busDues(*m_company), duesBefore);
    }

    // Another joining of the student whose period meets the row's in any way is asked about
    // before anything is written; one that ends the day before is not, nor the edited joining
    // itself.
    void overlapQuestions_data()
    {
        QTest::addColumn<QDate>("otherFrom");
        QTest::addColumn<QDate>("otherTo");
        QTest::addColumn<bool>("asked");

        // The row asked about runs from 1 March to 30 April 2022, both days included. The cases
        // sit on its edges: another joining that starts on 30 April or ends on 1 March shares a
        // single day and is asked about, while one ending on 28 February or starting on 1 May
        // shares none.
        QTest::newRow("encloses the period") << QDate(2022, 1, 1) << QDate(2022, 12, 31) << true;
        QTest::newRow("starts inside") << QDate(2022, 4, 30) << QDate(2022, 8, 31) << true;
        QTest::newRow("ends inside") << QDate(2021, 6, 1) << QDate(2022, 3, 1) << true;
        QTest::newRow("inside it") << QDate(2022, 3, 10) << QDate(2022, 3, 20) << true;
        QTest::newRow("ends the day before") << QDate(2021, 6, 1) << QDate(2022, 2, 28) << false;
        QTest::newRow("starts the day after") << QDate(2022, 5, 1) << QDate(2022, 8, 31) << false;
    }
    void overlapQuestions()
    {
        QFETCH(QDate, otherFrom);
        QFETCH(QDate, otherTo);
        QFETCH(bool, asked);

        const Saved other = saveJoining(*m_company, newJoining({busRow(Arun, otherFrom, otherTo)}));
        const QStringList rowsBefore = busJoiningRows(*m_company);
        const QStringList duesBefore = busDues(*m_company);
        // Bindu comes first and has no other joining, so a question must carry row 1, Arun's place
        // in the grid, and not simply the index of the question.
        const Joining joining = newJoining({busRow(Bindu, QDate(2022, 3, 1), QDate(2022, 4, 30)),
                                            busRow(Arun, QDate(2022, 3, 1), QDate(2022, 4, 30))});

        // Overlaps are returned, not thrown: Check hands the questions to the caller, who decides
        // whether to go on to the save.
        const QList<Question> questions = Check(*m_company, joining);
        QCOMPARE(questions.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(questions[0].row, 1);
            QCOMPARE(questions[0].text,
                     u"The student 101 - Arun seems to have another bus joining. Do you like to continue anyway?"_qs);
        }
        QCOMPARE(busJoiningRows(*m_company), rowsBefore);
        QCOMPARE(busDues(*m_company), duesBefore);

        // Saved again, the other joining is not its own overlap.
        QVERIFY(Check(*m_company, Read(*m_company, other.vchId)).isEmpty());
    }

    // An edit may not take from a student a month that a receipt of this joining settled
    // (cancelled or not): by dropping him, clearing his fee or shortening his period. Months
    // nobody paid come and go, with their dues.
    void editAgainstReceipts_data()
    {
        QTest::addColumn<QString>("edit");
        // The month that the receipt settles, or the words "other joining", for which the test
        // stores a second joining in April and pays that instead.
        QTest::addColumn<QString>("paid");
        QTest::addColumn<int>("cancelled");
        QTest::addColumn<bool>("refused");
        // Arun's dues after the save, by month.
        QTest::addColumn<QStringList>("dues");

        // Arun's period starts on 15 January, yet January is owed in full from the 1st, as a month
        // touched by the period counts whole.
        const QStringList all{u"January/2022:2022-01-01:600"_qs, u"February/2022:2022-02-01:600"_qs,
                              u"March/2022:2022-03-01:600"_qs};
        QTest::newRow("dropped, January paid") << u"drop"_qs << u"January/2022"_qs << 0 << true << all;
        QTest::newRow("dropped, paid on a cancelled receipt") << u"drop"_qs << u"March/2022"_qs << 1 << true << all;
        QTest::newRow("from February, January paid") << u"from February"_qs << u"January/2022"_qs << 0 << true << all;
        QTest::newRow("to February, March paid") << u"to February"_qs << u"March/2022"_qs << 0 << true << all;
        QTest::newRow("fully waived, February paid") << u"waive"_qs << u"February/2022"_qs << 0 << true << all;
        // The month taken away is January, which nobody paid, so the edit passes and January's due
        // goes. The paid March lies inside the new period and stays.
        QTest::newRow("from February, March paid")
            << u"from February"_qs << u"March/2022"_qs << 0 << false
            << QStringList{u"February/2022:2022-02-01:600"_qs, u"March/2022:2022-03-01:600"_qs};
        QTest::newRow("to April, January paid")
            << u"to April"_qs << u"January/2022"_qs << 0 << false << all + QStringList{u"April/2022:2022-04-01:600"_qs};
        // The receipt belongs to the other joining, so it does not protect this one. January to
        // March disappear, and the April left over is the due of that other joining.
        QTest::newRow("dropped, paid under another joining")
            << u"drop"_qs << u"other joining"_qs << 0 << false << QStringList{u"April/2022:2022-04-01:600"_qs};
    }
    void editAgainstReceipts()
    {
        QFETCH(QString, edit);
        QFETCH(QString, paid);
        QFETCH(int, cancelled);
        QFETCH(bool, refused);
        QFETCH(QStringList, dues);

        // Bindu is needed beside Arun: dropping the sole row would be refused for having no
        // complete row, and the cases where dropping is allowed could not be tested.
        const Saved saved = saveJoining(*m_company,
                                        newJoining({busRow(Arun, QDate(2022, 1, 15), QDate(2022, 3, 31)),
                                                    busRow(Bindu, QDate(2022, 1, 1), QDate(2022, 3, 31))}));
        if (paid == u"other joining"_qs) {
            const Saved other =
                saveJoining(*m_company, newJoining({busRow(Arun, QDate(2022, 4, 1), QDate(2022, 4, 30))}));
            busReceipt(*m_company, Arun, other.vchId, u"April/2022"_qs);
        } else
            busReceipt(*m_company, Arun, saved.vchId, paid, cancelled);
        // Read after the receipt is written, so that a refused edit is compared with the state
        // just before it.
        const QStringList rowsBefore = busJoiningRows(*m_company);
        const QStringList duesBefore = busDues(*m_company);

        Joining joining = Read(*m_company, saved.vchId);
        Row &arun = joining.rows[0];
        // Dropping a student means zeroing the three ids and leaving the row in the list, as for a
        // grid row that was emptied. Waiving is a 100 per cent concession, which leaves no due and
        // so takes the months away just as a shorter period does.
        if (edit == u"drop"_qs)
            arun.busStopId = arun.carrierIdFn = arun.carrierIdAn = 0;
        else if (edit == u"from February"_qs)
            arun.fromDate = QDate(2022, 2, 1);
        else if (edit == u"to February"_qs)
            arun.toDate = QDate(2022, 2, 28);
        else if (edit == u"to April"_qs)
            arun.toDate = QDate(2022, 4, 30);
        else if (edit == u"waive"_qs)
            arun.concessionPer = 100;

        // The result is empty when the save went through, so its presence is compared with the
        // expected outcome before its text is read.
        const auto refusal = test::thrown<Refused>([&] { saveJoining(*m_company, joining); });
        QCOMPARE(refusal.has_value(), refused);
        if (refused) {
            QCOMPARE(refusal->text,
                     u"Cannot Delete FeesJoiningDetails of 101 / Arun. FeesJoiningDetails is associated with fees"
                     " receipt."_qs);
            QCOMPARE(busJoiningRows(*m_company), rowsBefore);
            QCOMPARE(busDues(*m_company), duesBefore);
        }
        // Holds for both outcomes: after a refusal the list is the full one from before, after an
        // accepted edit it is that of the new period.
        QCOMPARE(duesOf(*m_company, Arun), dues);
        // Whatever happens to Arun, the other student of the joining keeps all three months.
        QCOMPARE(duesOf(*m_company, Bindu).size(), 3);
    }

    // A receipt of January being written on one workstation while another moves the student's
    // period to start in February: the edit waits for the receipt's books and then sees January
    // paid, so it is refused and the credit keeps its month.
    void anEditWaitsForAReceiptBeingWritten()
    {
        const Saved saved =
            saveJoining(*m_company, newJoining({busRow(Arun, QDate(2022, 1, 1), QDate(2022, 3, 31))}));
        const fees::FeesReceiptEntry january = busReceiptEntry(*m_company, Arun, saved.vchId, u"January/2022"_qs);
        // Loaded before the receipt is written, so the edit starts out from a joining with January
        // unpaid. The save must find the payment itself, at the moment it runs.
        Joining edit = Read(*m_company, saved.vchId);
        edit.rows[0].fromDate = QDate(2022, 2, 1);

        // Both semaphores start at zero and fix the order of the two threads: the receipt is
        // written but not committed, then the edit starts, then the receipt is committed.
        QSemaphore receiptWriting;
        QSemaphore editStarted;
        const QStringList errors = test::RunAtOnce(2, [&](int number) {
            // Each thread needs its own connection, because the test is about two transactions
            // open at the same time. The unique_ptr closes over the thread's work and frees the
            // connection when it ends.
            const std::unique_ptr<db::Connection> workstation = m_shared.connectAgain();
            if (number == 1) {
                db::Transaction transaction(*workstation);
                fees::SaveFeesReceipt(transaction, january);
                receiptWriting.release();
                editStarted.acquire();
                // Long enough for the edit to have gone past its look at the settled months, had
                // it not waited for the books.
                QThread::msleep(400);
                transaction.commit();
            } else {
                receiptWriting.acquire();
                // Released before the save and not after it. The save waits for the receipt's
                // transaction, and that thread waits here for the signal before it commits, so the
                // other order would leave both waiting for each other.
                editStarted.release();
                saveJoining(*workstation, edit);
            }
        });
        // Exactly one error, the refusal of the edit; an error in writing the receipt would add a
        // second entry and fail the comparison.
        QCOMPARE(errors, QStringList{u"Cannot Delete FeesJoiningDetails of 101 / Arun. FeesJoiningDetails is "
                                     "associated with fees receipt."_qs});
        QCOMPARE(duesOf(*m_company, Arun).size(), 3);
        QCOMPARE(duesOf(*m_company, Arun).first(), u"January/2022:2022-01-01:600"_qs);
    }

    void shiftedStudentsMonthsArePostedOnce_data()
    {
        QTest::addColumn<bool>("destinationHasJoining");
        QTest::newRow("into the destination's joining, saved again unchanged") << true;
        QTest::newRow("into a new joining, saved again with a student added") << false;
    }
    // Arun owes the bus fee January to March (1,800) and paid January when he is shifted to
    // BCom(21/22) SEM 1. His months go with his row: saving the destination's joining again
    // posts them once, saving the source's again (without him) leaves them, and the counter
    // asks February and March.
    void shiftedStudentsMonthsArePostedOnce()
    {
        QFETCH(bool, destinationHasJoining);
        namespace Shifting = students::ClassShifting;
        db::Connection &company = *m_company;
        const QDate from(2022, 1, 1);
        const QDate to(2022, 3, 31);
        // Bindu stays behind in the source joining, so that it still has a row when it is saved
        // again at the end.
        const Saved source = saveJoining(company, newJoining({busRow(Arun, from, to), busRow(Bindu, from, to)}));
        busReceipt(company, Arun, source.vchId, u"January/2022"_qs);
        // Chitra has to be a member of the destination class, or a joining of that class holding
        // Chitra's row would be refused as one with a student of another class.
        joinClass(company, {Chitra}, BComClass, Sem1, QDate(2021, 6, 1), QDate(2022, 5, 31));
        Joining chitrasJoining = newJoining({busRow(Chitra, from, to)});
        chitrasJoining.classId = BComClass;
        chitrasJoining.className = u"BCom(21/22)"_qs;
        // Without this save the destination has no bus joining, and the shift has to create one
        // for Arun. Chitra's row is then added by hand further down.
        if (destinationHasJoining)
            saveJoining(company, chitrasJoining);

        const Shifting::ShiftRequest request{
            .sourceClassId = BScClass,
            .sourceSemesterId = Sem1,
            .destClassId = BComClass,
            .destSemesterId = Sem1,
            .shiftingDate = QDate(2022, 2, 10),
            .classTeacherId = Anil,
            .semStartDate = QDate(2021, 6, 1),
            .semEndDate = QDate(2022, 5, 31),
            .students = Shifting::StudentsToShift(Shifting::ReadSourceMembers(company, BScClass, Sem1),
                                                  {{.studentId = Arun, .shifted = u"YES"_qs, .oldClassId = BScClass}})};
        // Makes sure that the member list and the grid's "YES" really met in Arun. With an empty
        // list nobody would be shifted, and the checks after it would say nothing about the shift.
        QCOMPARE(request.students.size(), 1);
        db::Transaction shift(company);
        const Shifting::ShiftResult shifted = Shifting::Shift(shift, request);
        shift.commit();

        const QStringList months{u"January/2022:2022-01-01:600"_qs, u"February/2022:2022-02-01:600"_qs,
                                 u"March/2022:2022-03-01:600"_qs};
        // Captures by reference, so the change of destinationHasJoining further down alters what
        // the next call expects of Chitra: no dues before, three months after.
        const auto postedOnce = [&] {
            QCOMPARE(duesOf(company, Arun), months);
            QCOMPARE(duesOf(company, Chitra), destinationHasJoining ? months : QStringList{});
            QCOMPARE(duesOf(company, Bindu), months);
            QStringList asked;
            double pending = 0;
            // Other fees may be pending too, so the bus fee is picked out. January is paid and
            // must be absent, leaving 600 + 600 = 1,200 for February and March; January's due
            // itself still stands in the list checked above.
            for (const fees::mdlFees::PendingFeeLine &line :
                 test::receipts::pendingLines(company, Arun, QDate(2022, 12, 31), QDate(2022, 2, 15)))
                if (line.feesId == BusFees) {
                    asked.append(line.dueDate);
                    pending += line.feesPayable;
                }
            QCOMPARE(asked, (QStringList{u"February/2022"_qs, u"March/2022"_qs}));
            QCOMPARE(shell::compareAmount(pending, 1200), 0);
        };
        postedOnce();
        // A failing QCOMPARE inside the lambda returns from the lambda alone, so the test has to
        // ask for itself whether to stop. The same holds after the next call.
        if (QTest::currentTestFailed())
            return;

        // The shift returns the id of the joining that now holds Arun's row, whether it was there
        // before or was created by the shift.
        Joining destination = Read(company, shifted.busVchId);
        if (!destinationHasJoining)
            destination.rows.append(chitrasJoining.rows.first());
        saveJoining(company, destination);
        destinationHasJoining = true; // Chitra now owes her months either way
        postedOnce();
        if (QTest::currentTestFailed())
            return;

        // Arun's row has left the source, though January was paid under it. Saving it again must
        // neither be refused because of that receipt nor post or remove months of his.
        saveJoining(company, Read(company, source.vchId));
        postedOnce();
    }

    // The re-creation of a stored joining: loaded and saved again with no question to answer,
    // it writes the same rows and dues it had.
    void loadAndSaveReproducesTheJoining()
    {
        Row arun = busRow(Arun, QDate(2022, 1, 15), QDate(2022, 3, 10));
        arun.concessionPer = 10;
        arun.concessionAmt = 60;
        Row bindu = busRow(Bindu, QDate(2022, 2, 1), QDate(2022, 5, 31), 700);
        bindu.busStopId = Temple;
        bindu.concessionAmt = 100;
        // Chitra's period ends the day before it starts, so the row is stored without dues. It has
        // to come back from Read and pass the save again all the same.
        Joining joining = newJoining({arun, bindu, busRow(Chitra, QDate(2022, 3, 1), QDate(2022, 2, 28))});
        joining.concessionId = 5;
        joining.fineDay = u"10"_qs;
        joining.fine = u"25.5"_qs;
        const Saved saved = saveJoining(*m_company, joining);
        // A neighbour with a later id: saving the first joining again must leave its row and due
        // untouched. Its month of June meets no period of the first, so no question arises.
        saveJoining(*m_company, newJoining({busRow(Chitra, QDate(2022, 6, 1), QDate(2022, 6, 30))}));
        const QStringList rows = busJoiningRows(*m_company);
        const QStringList dues = busDues(*m_company);
        // January to March gives Arun 3 dues, February to May gives Bindu 4, Chitra's reversed
        // period none and the June joining 1, together 8.
        QCOMPARE(dues.size(), 8);

        const Joining loaded = Read(*m_company, saved.vchId);
        QVERIFY(Check(*m_company, loaded).isEmpty());
        db::Transaction transaction(*m_company);
        const Saved again = Save(transaction, loaded);
        transaction.commit();

        // A joining that already has an id keeps it, and its number too, where a new one would be
        // given the next of both.
        QCOMPARE(again.vchId, saved.vchId);
        QCOMPARE(again.vchNo, saved.vchNo);
        QCOMPARE(busJoiningRows(*m_company), rows);
        QCOMPARE(busDues(*m_company), dues);
    }

    // A failure writing the second student's dues takes the whole save back: a new joining is
    // not written at all, an edited one keeps its rows and dues as they were.
    void failureAtTheSecondStudentsDues_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("new joining") << false;
        QTest::newRow("edited joining") << true;
    }
    void failureAtTheSecondStudentsDues()
    {
        QFETCH(bool, edited);

        Joining joining = newJoining({busRow(Arun, QDate(2022, 1, 1), QDate(2022, 3, 31)),
                                      busRow(Bindu, QDate(2022, 1, 1), QDate(2022, 3, 31))});
        // The edit touches both students, so a half-done save would show: Arun's dues would stand
        // at 650, or Bindu's period would reach into April.
        if (edited) {
            joining = Read(*m_company, saveJoining(*m_company, joining).vchId);
            joining.rows[0].fee = 650;
            joining.rows[1].toDate = QDate(2022, 4, 30);
        }
        const QStringList rowsBefore = busJoiningRows(*m_company);
        const QStringList duesBefore = busDues(*m_company);

        // The condition matches Bindu, the second row, so the error comes when the save is already
        // under way. The object is held in a variable so that it lives until the test ends.
        const auto failure = test::InjectedFailure::whenRow(*m_company, u"tblFeesHistory"_qs, u"NEW.StudentID = 2"_qs);
        // A DbError and not a Refused is expected, which shows that the checks were passed and
        // that the writing itself failed.
        QVERIFY(test::thrown<db::DbError>([&] { saveJoining(*m_company, joining); }).has_value());

        QCOMPARE(busJoiningRows(*m_company), rowsBefore);
        QCOMPARE(busDues(*m_company), duesBefore);
        // Keeps the comparison above from passing on the wrong state: two students with three
        // months each make 6 dues for the edited joining, and a new one must leave 0.
        QCOMPARE(busDues(*m_company).size(), edited ? 6 : 0);
    }

    // The audit row of a save, written by the caller after the commit: created with the
    // joining's details, or edited with the old data the window kept from the load.
    void auditRows()
    {
        Joining joining = newJoining({busRow(Arun, QDate(2022, 1, 1), QDate(2022, 1, 31))});
        joining.concessionName = u"HALF"_qs;
        joining.fineDay = u"10"_qs;
        joining.fine = u"25.5"_qs;
        // The typed 7 gives way to number 1 at the save. The details below expect "VchNo 1", so
        // the audit must use the number in Saved and not the one in the joining.
        joining.vchNo = 7;
        const Saved created = saveJoining(*m_company, joining);
        WriteAudit(*m_company, joining, created, QString());
        const QString details =
            u"VchNo 1 VchDate 01-Jan-2022 Class BSc(21/22) Concession Template HALF Fine Day 10 Fine 25.5"_qs;

        // The struct still holds no id from the first save. Taking over the stored id and number
        // makes the second save an edit of joining 1 instead of a new one.
        joining.vchId = created.vchId;
        joining.vchNo = created.vchNo;
        joining.fine = u"30"_qs;
        const Saved edited = saveJoining(*m_company, joining);
        WriteAudit(*m_company, joining, edited, details);

        const QList<test::AuditRow> rows = test::auditRows(*m_company);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].kind, u"New"_qs);
        QCOMPARE(rows[0].action, u"Created Bus Joining Of VchtypeID 26 and Vchtype Bus Joining"_qs);
        QCOMPARE(rows[0].oldData, QString());
        QCOMPARE(rows[0].newData, details);
        QCOMPARE(rows[1].kind, u"Update"_qs);
        QCOMPARE(rows[1].action, u"Edited Bus Joining Of VchtypeID 26 and Vchtype Bus Joining"_qs);
        QCOMPARE(rows[1].oldData, details);
        QCOMPARE(rows[1].newData,
                 u"VchNo 1 VchDate 01-Jan-2022 Class BSc(21/22) Concession Template HALF Fine Day 10 Fine 30"_qs);
    }

    // Workstations saving new joinings at the same moment each get an id and a number of their
    // own, the next ones with no gap, and each id holds only its own rows and dues.
    void workstationsSavingAtOnceGetTheirOwnIdsAndNumbers()
    {
        constexpr int Workstations = 6;
        constexpr int SavesEach = 3;
        // Guards the two sets, which all the threads fill.
        QMutex mutex;
        std::set<qint64> ids;
        std::set<qint64> numbers;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            const std::unique_ptr<db::Connection> workstation = m_shared.connectAgain();
            // Every save uses the same students and month. The overlaps would bring questions from
            // Check, but they do not hold up Save, which is called directly.
            for (int s = 0; s < SavesEach; ++s) {
                // Each save's fee tells its rows and dues apart from a neighbour's.
                const Joining joining = newJoining(
                    {busRow(Arun, QDate(2022, 1, 1), QDate(2022, 1, 31), number * 100 + s),
                     busRow(Bindu, QDate(2022, 1, 1), QDate(2022, 1, 31), number * 100 + s)});
                db::Transaction transaction(*workstation);
                const Saved saved = Save(transaction, joining);
                transaction.commit();
                // Locked after the commit, so the test's own mutex does not put the saves in line;
                // keeping ids and numbers apart is left to Save and the database.
                const QMutexLocker lock(&mutex);
                ids.insert(saved.vchId);
                numbers.insert(saved.vchNo);
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        constexpr int Saves = Workstations * SavesEach;
        // A set drops duplicates, so 6 x 3 = 18 entries mean that no id was given twice. With 18
        // also the largest, and numbering from 1, there is no gap either.
        QCOMPARE(int(ids.size()), Saves);
        QCOMPARE(int(numbers.size()), Saves);
        QCOMPARE(*numbers.rbegin(), qint64(Saves));
        QCOMPARE(*ids.rbegin(), qint64(Saves));
        // One fee under each id, on both its rows and both its dues.
        QCOMPARE(test::countOf(*m_company,
                               u"SELECT COUNT(*) FROM (SELECT VchID FROM tblBusJoining GROUP BY VchID"
                               " HAVING COUNT(*) = 2 AND COUNT(DISTINCT Fees) = 1 AND COUNT(DISTINCT VchNo) = 1) g"_qs),
                 qint64(Saves));
        // Each joining owes January for two students, so a RefNO must have two dues of one amount.
        // If two saves had shared an id, it would have four, or two amounts.
        QCOMPARE(test::countOf(*m_company,
                               u"SELECT COUNT(*) FROM (SELECT RefNO FROM tblFeesHistory GROUP BY RefNO"
                               " HAVING COUNT(*) = 2 AND COUNT(DISTINCT Amountd) = 1) g"_qs),
                 qint64(Saves));
    }

private:
    // Owns the company's connection; m_company below is a plain pointer to it, set again by each
    // setUp and not to be used once tearDown has closed the company.
    test::SharedCompany m_shared;
    db::Connection *m_company = nullptr;
};

// Because the Q_OBJECT class is defined in a .cpp, its generated meta-object code has to be
// included after the class, as below; without it the test would not link.
TAVRIN_REGISTER_TEST(BusJoiningSaveTest)
#include "tst_busjoiningsave.moc"
