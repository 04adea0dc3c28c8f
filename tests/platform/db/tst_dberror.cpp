#include "TestCase.h"
#include "TestMain.h"

#include "platform/db/DbError.h"

#include <QDir>
#include <QTest>

using namespace tavrin;
using namespace tavrin::db;

Q_DECLARE_METATYPE(tavrin::db::ErrorKind)

class DbErrorTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The engines' codes as they come: SQLite's extended codes, whose family is the low byte.
    void sqliteCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<ErrorKind>("kind");
        QTest::newRow("unique key") << 2067 << ErrorKind::UniqueViolation;
        QTest::newRow("primary key") << 1555 << ErrorKind::UniqueViolation;
        QTest::newRow("check constraint") << 275 << ErrorKind::ConstraintViolation;
        QTest::newRow("read-only file") << 8 << ErrorKind::ReadOnly;
        QTest::newRow("read-only data folder") << 1544 << ErrorKind::ReadOnly;
        QTest::newRow("read-only, cannot lock") << 520 << ErrorKind::ReadOnly;
        QTest::newRow("busy snapshot") << 517 << ErrorKind::Busy;
        QTest::newRow("corrupt index") << 779 << ErrorKind::CorruptFile;
        QTest::newRow("cannot open a folder") << 1550 << ErrorKind::ConnectionFailed;
        QTest::newRow("disk i/o") << 266 << ErrorKind::ConnectionLost;
        QTest::newRow("generic error") << 1 << ErrorKind::Unknown;
    }

    void sqliteCodes()
    {
        QFETCH(int, code);
        QFETCH(ErrorKind, kind);
        QCOMPARE(errorKindName(kindFromSqliteCode(code)), errorKindName(kind));
    }

    void readOnlyTextNamesTheFolderOrServer()
    {
        const QString sqlite = readOnlyText(ServerAddress::parse(QStringLiteral("OFFICE\\Pexo2005")));
        const QString folder = QDir::toNativeSeparators(
            QDir::cleanPath(ServerAddress::parse(QStringLiteral("OFFICE\\Pexo2005")).dataFolder));
        QVERIFY2(sqlite.contains(folder + QLatin1Char(' ')), qPrintable(sqlite));

        const QString postgres = readOnlyText(ServerAddress::parse(QStringLiteral("postgresql://clerk@dbhost:5433")));
        QVERIFY2(postgres.contains(QLatin1String("dbhost")) && postgres.contains(QLatin1String("5433")),
                 qPrintable(postgres));
        QVERIFY2(!postgres.contains(QLatin1String("clerk")), qPrintable(postgres));
    }
};

TAVRIN_REGISTER_TEST(DbErrorTest)

#include "tst_dberror.moc"
