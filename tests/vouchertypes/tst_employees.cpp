#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "vouchertypes/Employees.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::vouchertypes::Employees;
using shell::PickEntry;
using tavrin::vouchertypes::IdLimit;
using Who = StaffChoice::Who;

namespace {

IdLimit limitTo(const QList<qint64> &ids)
{
    return IdLimit{true, ids};
}

} // namespace

// The staff lists of the ledger, voucher-type and voucher windows, read from one company: the
// model's ADMIN (1) and SALES (2), both active sales staff, and five of our own.
class EmployeesTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

private Q_SLOTS:
    void initTestCase()
    {
        db::Connection &company = m_company.open(QStringLiteral("STAFFLISTS"));
        struct Staff
        {
            qint64 id;
            const char *name;
            int active;
            int sales;
        };
        // Two of the same name, to show they keep their ids' order on both engines.
        for (const Staff &staff :
             {Staff{9001, "Zq Meera", 1, 1}, Staff{9002, "Zq Anil", 0, 1}, Staff{9003, "Zq Joseph", 1, 1},
              Staff{9005, "Zq Babu", 1, 1}, Staff{9004, "Zq Babu", 1, 0}})
            db::insertRow(company, QStringLiteral("tblEmployee"),
                          {{QStringLiteral("EmpID"), staff.id},
                           {QStringLiteral("Name"), QString::fromLatin1(staff.name)},
                           {QStringLiteral("Active"), staff.active},
                           {QStringLiteral("blnSalesstaff"), staff.sales}});
    }
    void cleanupTestCase() { m_company.close(); }

    // Only active staff, by name: the sales staff a ledger, a voucher type or a voucher names
    // as its salesman, or all of them where a voucher type limits its vouchers' staff; a
    // voucher offers only its type's own where the type names them.
    void listsByName_data()
    {
        QTest::addColumn<StaffChoice>("choice");
        QTest::addColumn<QList<PickEntry>>("expected");

        const PickEntry admin{1, QStringLiteral("ADMIN")};
        const PickEntry sales{2, QStringLiteral("SALES")};
        const PickEntry babu{9004, QStringLiteral("Zq Babu")};
        const PickEntry salesBabu{9005, QStringLiteral("Zq Babu")};
        const PickEntry joseph{9003, QStringLiteral("Zq Joseph")};
        const PickEntry meera{9001, QStringLiteral("Zq Meera")};
        QTest::newRow("sales staff") << StaffChoice{} << QList<PickEntry>{admin, sales, salesBabu, joseph, meera};
        QTest::newRow("everyone") << StaffChoice{.who = Who::Everyone}
                                  << QList<PickEntry>{admin, sales, babu, salesBabu, joseph, meera};
        QTest::newRow("the voucher type's sales staff")
            << StaffChoice{.only = limitTo({9001, 9002, 9004, 9005})} << QList<PickEntry>{salesBabu, meera};
        QTest::newRow("the voucher type's staff, everyone")
            << StaffChoice{.who = Who::Everyone, .only = limitTo({9002, 9004, 2})} << QList<PickEntry>{sales, babu};
        QTest::newRow("a type naming nobody") << StaffChoice{.only = limitTo({})} << QList<PickEntry>{};
    }
    void listsByName()
    {
        QFETCH(StaffChoice, choice);
        QFETCH(QList<PickEntry>, expected);
        QCOMPARE(StaffList(*m_company, choice), expected);
    }
};

TAVRIN_REGISTER_TEST(EmployeesTest)

#include "tst_employees.moc"
