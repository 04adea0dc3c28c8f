#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "vouchertypes/Areas.h"
#include "vouchertypes/Currencies.h"
#include "vouchertypes/Ledgers.h"
#include "vouchertypes/TaxClasses.h"
#include "vouchertypes/VoucherTypeRecord.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QTest>

using namespace tavrin;
using shell::PickEntry;

namespace {

using Reader = QList<PickEntry> (*)(db::Connection &);

// The lists the account masters' windows offer that have no choice of their own, by the
// master they list.
const QHash<QString, Reader> &readers()
{
    static const QHash<QString, Reader> table{
        {QStringLiteral("currencies"), &vouchertypes::Currencies::CurrencyList},
        {QStringLiteral("tax classes"), &vouchertypes::TaxClasses::TaxClassList},
        {QStringLiteral("item categories"), &vouchertypes::Areas::CategoryList},
        {QStringLiteral("posting ledgers"), &vouchertypes::Ledgers::PostingLedgerList},
        {QStringLiteral("voucher-type kinds"), &vouchertypes::VoucherTypeKindList},
    };
    return table;
}

// The entries among our own rows (ids from 9000 on), in the list's order.
QList<PickEntry> ours(const QList<PickEntry> &entries)
{
    QList<PickEntry> found;
    for (const PickEntry &entry : entries)
        if (entry.id >= 9000)
            found << entry;
    return found;
}

void addLedger(db::Connection &company, qint64 id, const QString &alias, qint64 group)
{
    db::insertRow(company, QStringLiteral("tblLedger"),
                  {{QStringLiteral("LID"), id},
                   {QStringLiteral("LAliasName"), alias},
                   {QStringLiteral("LName"), alias},
                   {QStringLiteral("AccountGroupID"), group},
                   {QStringLiteral("ActiveStatus"), 1}});
}

} // namespace

// Each read from one company: the model's rows and ours, named out of their ids' order.
class PickListsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

private Q_SLOTS:
    void initTestCase()
    {
        db::Connection &company = m_company.open(QStringLiteral("PICKLISTS"));
        const auto add = [&company](const QString &table, const QString &idColumn, const QString &nameColumn, qint64 id,
                                    const QString &name) {
            db::insertRow(company, table, {{idColumn, id}, {nameColumn, name}});
        };
        add(QStringLiteral("tblCurrency"), QStringLiteral("CurrencyID"), QStringLiteral("FormalName"), 9001,
            QStringLiteral("ZQ Rupee"));
        add(QStringLiteral("tblCurrency"), QStringLiteral("CurrencyID"), QStringLiteral("FormalName"), 9002,
            QStringLiteral("ZQ Dinar"));
        add(QStringLiteral("tblTaxClass"), QStringLiteral("TaxClassID"), QStringLiteral("TaxName"), 9001,
            QStringLiteral("ZQ VAT 5"));
        add(QStringLiteral("tblTaxClass"), QStringLiteral("TaxClassID"), QStringLiteral("TaxName"), 9002,
            QStringLiteral("ZQ GST 12"));
        add(QStringLiteral("tblCategories"), QStringLiteral("CategoryID"), QStringLiteral("Category"), 9001,
            QStringLiteral("ZQ Stationery"));
        add(QStringLiteral("tblCategories"), QStringLiteral("CategoryID"), QStringLiteral("Category"), 9002,
            QStringLiteral("ZQ Books"));
        // Expenses (9), duties (15) and purchases (12, beneath direct expenses 6) are posted
        // to; a bank account (16) is not.
        addLedger(company, 9001, QStringLiteral("ZQ RENT"), 9);
        addLedger(company, 9002, QStringLiteral("ZQ PURCHASE"), 12);
        addLedger(company, 9003, QStringLiteral("ZQ DUTY"), 15);
        addLedger(company, 9004, QStringLiteral("ZQ BANK"), 16);
        // A voucher type is offered as a kind only when it is its own kind and one of the
        // kinds a voucher type is made under.
        for (const auto &[id, parent] : {std::pair{9001, 9001}, {9002, 23}})
            db::insertRow(company, QStringLiteral("tblVchType"),
                          {{QStringLiteral("VchTypeID"), id},
                           {QStringLiteral("VchType"), QStringLiteral("AAA ZQ %1").arg(id)},
                           {QStringLiteral("ParentID"), parent}});
    }
    void cleanupTestCase() { m_company.close(); }

    void ourRowsByName_data()
    {
        QTest::addColumn<QString>("master");
        QTest::addColumn<QList<PickEntry>>("expected");
        const auto row = [](const char *master, const QList<PickEntry> &expected) {
            QTest::newRow(master) << QString::fromLatin1(master) << expected;
        };

        row("currencies", {{9002, QStringLiteral("ZQ Dinar")}, {9001, QStringLiteral("ZQ Rupee")}});
        row("tax classes", {{9002, QStringLiteral("ZQ GST 12")}, {9001, QStringLiteral("ZQ VAT 5")}});
        row("item categories", {{9002, QStringLiteral("ZQ Books")}, {9001, QStringLiteral("ZQ Stationery")}});
        row("posting ledgers",
            {{9003, QStringLiteral("ZQ DUTY")},
             {9002, QStringLiteral("ZQ PURCHASE")},
             {9001, QStringLiteral("ZQ RENT")}});
        row("voucher-type kinds", {});
    }
    void ourRowsByName()
    {
        QFETCH(QString, master);
        QFETCH(QList<PickEntry>, expected);
        const QList<PickEntry> list = readers().value(master)(*m_company);
        QCOMPARE(ours(list), expected);
    }

    // The kinds are the base voucher types a new one is made under: every kind the company
    // holds as a type of its own, and nothing else.
    void voucherTypeKindsAreTheBaseTypes()
    {
        QList<qint64> expected;
        for (qint64 kind : vouchertypes::VoucherTypeKinds()) {
            const QVariant parent = m_company->scalar(
                QStringLiteral("SELECT ParentID FROM tblVchType WHERE VchTypeID = ?"), {kind});
            if (!parent.isNull() && parent.toLongLong() == kind)
                expected << kind;
        }
        QList<qint64> listed;
        for (const PickEntry &kind : vouchertypes::VoucherTypeKindList(*m_company))
            listed << kind.id;
        QVERIFY(!listed.isEmpty());
        std::sort(expected.begin(), expected.end());
        std::sort(listed.begin(), listed.end());
        QCOMPARE(listed, expected);
    }

    // The system's own ledgers (45 to 48) are never posted to, whatever their group.
    void postingLedgersLeaveOutTheSystems()
    {
        for (const PickEntry &ledger : vouchertypes::Ledgers::PostingLedgerList(*m_company))
            QVERIFY2(ledger.id < 45 || ledger.id > 48, qPrintable(ledger.text));
    }
};

TAVRIN_REGISTER_TEST(PickListsTest)

#include "tst_picklists.moc"
