#include "ReportViewNames.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "companydb/CompanyDatabases.h"
#include "companydb/CompanySchema.h"
#include "companydb/SystemDatabase.h"
#include "companydb/upgrade/SchemaUpgrade.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

#include <QTest>

using namespace tavrin;

namespace {

// The views the edit window, the report designer and the stock history read, and the two the
// upgrade makes for the fee and authorisation lists.
const QStringList &companyViews()
{
    static const QStringList names = test::reportViewNames()
        + QStringList{QStringLiteral("vwfeespending"), QStringLiteral("VWWaitingforAuthorisation")};
    return names;
}

// The views of the database, in lower case.
QStringList viewsOf(db::Connection &cn)
{
    const QString sql = cn.engine() == db::Engine::Sqlite
        ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'")
        : QStringLiteral("SELECT table_name FROM information_schema.views WHERE table_schema = current_schema()");
    const db::Recordset rs = cn.query(sql);
    QStringList views;
    for (int r = 0; r < rs.recordCount(); ++r)
        views.append(rs.row(r).value(0).toString().toLower());
    return views;
}

// Names every expected view that is missing or cannot be read.
QStringList unreadableViews(db::Connection &cn)
{
    const QStringList present = viewsOf(cn);
    QStringList bad;
    for (const QString &view : companyViews()) {
        if (!present.contains(view.toLower())) {
            bad.append(view + QStringLiteral(": missing"));
            continue;
        }
        try {
            cn.query(QStringLiteral("SELECT * FROM %1").arg(view));
        } catch (const db::DbError &error) {
            bad.append(view + QStringLiteral(": ") + error.message());
        }
    }
    return bad;
}

} // namespace

class ModelTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void firstRunMakesTheThreeDatabases()
    {
        test::TestInstall install;
        try {
            companydb::createFirstRunDatabases(install.server(), QDate(2026, 6, 1));
        } catch (const db::DbError &error) {
            QFAIL(qPrintable(error.message()));
        }
        QVERIFY(install.server().exists(QStringLiteral("TavrinERPModel")));
    }

    // A new company starts as a copy of the model or the demo: both must carry every view
    // the windows read, not only after someone runs the maintenance tool.
    void firstRunCompaniesHoldEveryView_data()
    {
        QTest::addColumn<QString>("catalog");
        QTest::newRow("model") << QString::fromLatin1(companydb::ModelCatalog);
        QTest::newRow("demo") << QString::fromLatin1(companydb::DemoCatalog);
    }

    void firstRunCompaniesHoldEveryView()
    {
        QFETCH(QString, catalog);
        test::TestInstall install;
        companydb::createFirstRunDatabases(install.server(), QDate(2026, 6, 1));
        auto company = install.server().open(catalog);
        const QStringList bad = unreadableViews(*company);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
    }

    // An existing company that lacks the views gets them on its next upgrade, the stock view
    // in the form the company's batch setting asks for.
    void theUpgradeMakesTheViewsAgain()
    {
        test::TestInstall install;
        auto company = install.createModelCompany(QStringLiteral("NoViews"));
        for (const QString &view : companyViews())
            company->execute(QStringLiteral("DROP VIEW IF EXISTS %1").arg(view));
        QCOMPARE(unreadableViews(*company).size(), companyViews().size());

        companydb::upgrade::Context context{*company, nullptr, QDate(2026, 6, 1)};
        context.batchCodeEnabled = true;
        const companydb::UpgradeResult result = companydb::runUpgradeSteps(context);
        QVERIFY2(result.succeeded(), qPrintable(result.failures.join(u'\n')));
        const QStringList bad = unreadableViews(*company);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
        // Batch-wise, the rates come from the stock row rather than the item.
        const QString definition = company->engine() == db::Engine::Sqlite
            ? company->scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = 'Stock'"))
                  .toString()
            : company->scalar(QStringLiteral("SELECT pg_get_viewdef('stock'::regclass)")).toString();
        QVERIFY2(definition.contains(QStringLiteral("st.Prate"), Qt::CaseInsensitive), qPrintable(definition));
    }
};

TAVRIN_REGISTER_TEST(ModelTest)
#include "tst_model.moc"
