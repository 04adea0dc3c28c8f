#include "AttendanceSchool.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Workstations.h"

#include "academics/attendance/WorkingDays.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QMutex>
#include <QTest>

#include <map>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::attendanceschool;
namespace WorkingDays = tavrin::academics::WorkingDays;

namespace {

const QDate July(2021, 7, 1);
const QDate August(2021, 8, 1);

QStringList names(const QList<WorkingDays::ClassSemester> &list)
{
    QStringList shown;
    for (const WorkingDays::ClassSemester &cs : list)
        shown << cs.className + u'/' + cs.semester;
    return shown;
}

WorkingDays::Entry entry(QList<WorkingDays::Row> rows, const QDate &month = July, qint64 vchNo = 1)
{
    return {.vchNo = vchNo,
            .vchDate = QDate(2021, 7, 2),
            .month = month,
            .ccId = Main,
            .vchTypeId = WorkingDaysType,
            .rows = std::move(rows)};
}

qint64 save(db::Connection &company, const WorkingDays::Entry &e)
{
    db::Transaction transaction(company);
    const qint64 id = WorkingDays::SaveWorkingDays(transaction, e);
    transaction.commit();
    return id;
}

// "id:VchNo:VchDate:Date:class:semester:SLNO:days:CCID:VchtypeID" of every stored row.
QStringList storedRows(db::Connection &company)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT id, VchNo, VchDate, Date, ClassID, SemesterID, SLNO, WorkingDays, CCID, VchtypeID "
                       "FROM tblWorkingDays ORDER BY id, SLNO"));
    QStringList texts;
    for (int r = 0; r < rows.recordCount(); ++r) {
        QStringList fields;
        for (const char *field :
             {"id", "VchNo", "VchDate", "Date", "ClassID", "SemesterID", "SLNO", "WorkingDays", "CCID", "VchtypeID"}) {
            const QVariant value = rows.value(r, QString::fromLatin1(field));
            const QString name = QString::fromLatin1(field);
            if (name.contains(QStringLiteral("Date")))
                fields << value.toDate().toString(Qt::ISODate);
            else if (name == QStringLiteral("WorkingDays"))
                fields << QString::number(value.toDouble());
            else
                fields << QString::number(value.toLongLong());
        }
        texts << fields.join(u':');
    }
    return texts;
}

} // namespace

class WorkingDaysTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

protected:
    void setUp() override
    {
        m_company.open(QStringLiteral("WORKINGDAYS"));
        test::attendanceschool::fill(company());
    }
    void tearDown() override { m_company.close(); }
    db::Connection &company() { return *m_company; }

private Q_SLOTS:
    // The class semesters of a month are those of the classes running on its first day that
    // have a member in the semester, whatever day of the month is asked.
    void theClassSemestersOfAMonth_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QStringList>("expected");
        const QStringList both{"BSc(21/22)/SEM 1", "BSc(21/22)/SEM 2"};
        QTest::newRow("before the class starts") << QDate(2021, 5, 31) << QStringList();
        QTest::newRow("the class's first day") << QDate(2021, 6, 1) << both;
        QTest::newRow("any day of a month asks its first") << QDate(2021, 6, 30) << both;
        QTest::newRow("the class's last month") << QDate(2022, 5, 31) << both;
        QTest::newRow("after the class ends") << QDate(2022, 6, 1) << QStringList();
    }
    void theClassSemestersOfAMonth()
    {
        QFETCH(QDate, month);
        QFETCH(QStringList, expected);
        QCOMPARE(names(WorkingDays::ClassSemesters(company(), month)), expected);
    }

    // Classes by name, then semesters by name, not by their ids.
    void theClassSemestersAreInOrderOfTheirNames()
    {
        addMember(company(), BComClass, Sem1, Chitra, Sem1Start, Sem1End);
        company().execute(QStringLiteral("UPDATE tblSemester SET Semester = 'SEM 9' WHERE SemesterID = ?"), {Sem1});
        QCOMPARE(names(WorkingDays::ClassSemesters(company(), July)),
                 (QStringList{"BCom(21/22)/SEM 9", "BSc(21/22)/SEM 2", "BSc(21/22)/SEM 9"}));
    }

    // A voucher's stored rows of the month stay listed where their class no longer runs on its
    // first day (an end date moved earlier, no member left), in their place by name; another
    // month of the voucher adds nothing.
    void aVouchersStoredRowsStayListed()
    {
        addWorkingDays(company(),
                       {.id = 1, .vchNo = 1, .month = July, .rows = {{BComClass, Sem1, 20}, {BScClass, Sem1, 21}}});
        company().execute(QStringLiteral("UPDATE tblClassMaster SET EndDate = ? WHERE ClassID = ?"),
                          {QDate(2021, 6, 30), BScClass});
        QCOMPARE(names(WorkingDays::ClassSemesters(company(), July)), QStringList());
        QCOMPARE(names(WorkingDays::ClassSemesters(company(), July, 1)),
                 (QStringList{"BCom(21/22)/SEM 1", "BSc(21/22)/SEM 1"}));
        QCOMPARE(names(WorkingDays::ClassSemesters(company(), QDate(2021, 7, 20), 1)),
                 (QStringList{"BCom(21/22)/SEM 1", "BSc(21/22)/SEM 1"}));
        QCOMPARE(names(WorkingDays::ClassSemesters(company(), August, 1)), QStringList());
        QCOMPARE(names(WorkingDays::ClassSemesters(company(), July, 2)), QStringList());
    }

    // A running class semester the voucher also holds is listed once.
    void aStoredRowOfARunningClassIsListedOnce()
    {
        addWorkingDays(company(), {.id = 1, .vchNo = 1, .month = July, .rows = {{BScClass, Sem2, 20}}});
        QCOMPARE(names(WorkingDays::ClassSemesters(company(), July, 1)),
                 (QStringList{"BSc(21/22)/SEM 1", "BSc(21/22)/SEM 2"}));
    }

    // The number offered is the voucher type's largest plus one, or 1.
    void theProposedNumberIsPerVoucherType()
    {
        QCOMPARE(WorkingDays::ProposedNumber(company(), WorkingDaysType), 1);
        addWorkingDays(company(), {.id = 1, .vchNo = 7, .month = July, .rows = {{BScClass, Sem1, 20}}});
        QCOMPARE(WorkingDays::ProposedNumber(company(), WorkingDaysType), 8);
        QCOMPARE(WorkingDays::ProposedNumber(company(), AttendanceType), 1);
    }

    // A new voucher takes the next id; its rows carry the voucher's values, the month's first
    // day, their lines and their days to two places; a row without a class or semester is not
    // stored. It reads back as saved.
    void aNewVoucherIsStoredAndReadBack()
    {
        addWorkingDays(company(), {.id = 4, .vchNo = 4, .month = August, .rows = {{BScClass, Sem1, 20}}});
        const qint64 id = save(
            company(),
            entry({{BScClass, Sem1, 1, 21.5}, {0, Sem1, 2, 9}, {BScClass, Sem2, 3, 20.004}}, QDate(2021, 7, 19), 5));
        QCOMPARE(id, 5);
        QCOMPARE(storedRows(company()),
                 (QStringList{"4:4:2021-06-01:2021-08-01:1:1:1:20:1:29", "5:5:2021-07-02:2021-07-01:1:1:1:21.5:1:29",
                              "5:5:2021-07-02:2021-07-01:1:2:3:20:1:29"}));
        const std::optional<WorkingDays::Entry> read = WorkingDays::ReadWorkingDays(company(), 5);
        QVERIFY(read);
        QCOMPARE(read->vchNo, 5);
        QCOMPARE(read->vchDate, QDate(2021, 7, 2));
        QCOMPARE(read->month, July);
        QCOMPARE(read->ccId, Main);
        QCOMPARE(read->vchTypeId, WorkingDaysType);
        QCOMPARE(read->rows.size(), 2);
        QCOMPARE(read->rows.at(0).slNo, 1);
        QCOMPARE(read->rows.at(0).workingDays, 21.5);
        QCOMPARE(read->rows.at(1).semesterId, Sem2);
        QCOMPARE(read->rows.at(1).slNo, 3);
        QVERIFY(!WorkingDays::ReadWorkingDays(company(), 6));
    }

    // An edit replaces the voucher's rows under its own id, for the month it now names; no
    // other voucher is touched.
    void anEditRewritesTheVoucherUnderItsId()
    {
        addWorkingDays(company(),
                       {.id = 1, .vchNo = 1, .month = July, .rows = {{BScClass, Sem1, 20}, {BScClass, Sem2, 20}}});
        addWorkingDays(company(), {.id = 2, .vchNo = 2, .month = August, .rows = {{BScClass, Sem1, 22}}});
        WorkingDays::Entry edited = entry({{BScClass, Sem2, 1, 18}}, QDate(2021, 9, 1), 1);
        edited.id = 1;
        QCOMPARE(save(company(), edited), 1);
        QCOMPARE(storedRows(company()),
                 (QStringList{"1:1:2021-07-02:2021-09-01:1:2:1:18:1:29", "2:2:2021-06-01:2021-08-01:1:1:1:22:1:29"}));
    }

    // A class semester and month held by another voucher is refused by the key, and the save's
    // rollback leaves nothing of the new voucher; the clash is found with its names. The holder
    // itself, or a month it does not hold, clashes with nothing.
    void aSecondVoucherForAClassSemesterAndMonthIsRefused()
    {
        addWorkingDays(company(), {.id = 1, .vchNo = 1, .month = July, .rows = {{BScClass, Sem2, 20}}});
        const QStringList before = storedRows(company());
        const WorkingDays::Entry second = entry({{BScClass, Sem1, 1, 21}, {BScClass, Sem2, 2, 21}}, July, 2);
        std::optional<db::ErrorKind> refused;
        try {
            save(company(), second);
        } catch (const db::DbError &error) {
            refused = error.kind();
        }
        QCOMPARE(refused, std::optional(db::ErrorKind::UniqueViolation));
        QCOMPARE(storedRows(company()), before);

        const std::optional<WorkingDays::Recorded> held = WorkingDays::RecordedElsewhere(company(), second);
        QVERIFY(held);
        QCOMPARE(held->classSemester.className, QStringLiteral("BSc(21/22)"));
        QCOMPARE(held->classSemester.semester, QStringLiteral("SEM 2"));
        QCOMPARE(held->month, July);
        QCOMPARE(held->id, 1);

        WorkingDays::Entry holder = second;
        holder.id = 1;
        QVERIFY(!WorkingDays::RecordedElsewhere(company(), holder));
        QVERIFY(!WorkingDays::RecordedElsewhere(company(), entry({{BScClass, Sem2, 1, 21}}, August)));
    }

    // Deleting removes the voucher's rows only; a voucher that is not there deletes nothing.
    void deletingRemovesOneVoucher()
    {
        addWorkingDays(company(), {.id = 1, .vchNo = 1, .month = July, .rows = {{BScClass, Sem1, 20}}});
        addWorkingDays(company(), {.id = 2, .vchNo = 2, .month = August, .rows = {{BScClass, Sem1, 22}}});
        const auto remove = [&](qint64 id) {
            db::Transaction transaction(company());
            const bool removed = WorkingDays::DeleteWorkingDays(transaction, id);
            transaction.commit();
            return removed;
        };
        QVERIFY(remove(1));
        QVERIFY(!remove(1));
        QCOMPARE(storedRows(company()), QStringList{"2:2:2021-06-01:2021-08-01:1:1:1:22:1:29"});
    }

    // Workstations saving new vouchers at once each get an id of their own, and no voucher
    // holds rows of two saves.
    void workstationsSavingAtOnceGetIdsOfTheirOwn()
    {
        constexpr int Workstations = 6;
        constexpr int SavesEach = 2;
        QMutex mutex;
        std::map<qint64, QDate> saved;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            for (int s = 0; s < SavesEach; ++s) {
                // Each save a month of its own, so the key refuses none of them.
                const QDate month = QDate(2021, 6, 1).addMonths((number - 1) * SavesEach + s);
                db::Transaction transaction(*workstation);
                const qint64 id = WorkingDays::SaveWorkingDays(
                    transaction, entry({{BScClass, Sem1, 1, 20}, {BScClass, Sem2, 2, 20}}, month, number * 10 + s));
                transaction.commit();
                const QMutexLocker lock(&mutex);
                saved.emplace(id, month);
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        QCOMPARE(int(saved.size()), Workstations * SavesEach);
        for (const auto &[id, month] : saved) {
            const std::optional<WorkingDays::Entry> read = WorkingDays::ReadWorkingDays(company(), id);
            QVERIFY(read);
            QCOMPARE(read->month, month);
            QCOMPARE(read->rows.size(), 2);
        }
        QCOMPARE(test::rowCount(company(), QStringLiteral("tblWorkingDays")), qint64(Workstations * SavesEach * 2));
    }
};

TAVRIN_REGISTER_TEST(WorkingDaysTest)

#include "tst_workingdays.moc"
