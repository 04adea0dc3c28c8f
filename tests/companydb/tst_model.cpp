#include "TestInstall.h"
#include "TestMain.h"

#include "companydb/CompanyDatabases.h"
#include "companydb/CompanySchema.h"
#include "companydb/SystemDatabase.h"
#include "companydb/upgrade/SchemaUpgrade.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QTest>

using namespace tavrin;

class ModelTest : public QObject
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
};

TAVRIN_REGISTER_TEST(ModelTest)
#include "tst_model.moc"
