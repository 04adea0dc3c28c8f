#include "TestInstall.h"
#include "TestMain.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"

#include <QFile>
#include <QTest>

using namespace tavrin;
using namespace tavrin::db;

namespace {

const QString Awkward = QStringLiteral("O'Brien 100% _x_ \\ ;-- Ünïcødé");

TableDef ledgerTable()
{
    return {QStringLiteral("tblLedger"),
            {{QStringLiteral("LedgerID"), ColumnType::Id, true},
             {QStringLiteral("LedgerName"), ColumnType::Text},
             {QStringLiteral("Opening"), ColumnType::Real}},
            {QStringLiteral("LedgerID")}};
}

QStringList rowsOf(Connection &cn)
{
    const Recordset rs = cn.query(QStringLiteral("SELECT LedgerID, LedgerName, Opening FROM tblLedger ORDER BY LedgerID"));
    QStringList rows;
    for (int r = 0; r < rs.recordCount(); ++r)
        rows.append(QStringLiteral("%1|%2|%3").arg(rs.row(r).value(0).toString(), rs.row(r).value(1).toString(),
                                                   rs.row(r).value(2).toString()));
    return rows;
}

ErrorKind kindOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DbError &error) {
        return error.kind();
    }
    return ErrorKind::Unknown;
}

} // namespace

class DatabaseServerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestInstall> install;

    DatabaseServer &server() { return install->server(); }

    QStringList makeCompany(const QString &catalog)
    {
        server().create(catalog);
        auto cn = server().open(catalog);
        createTableIfMissing(*cn, ledgerTable());
        for (int i = 1; i <= 50; ++i)
            cn->execute(QStringLiteral("INSERT INTO tblLedger (LedgerID, LedgerName, Opening) VALUES (?, ?, ?)"),
                        {i, i == 7 ? Awkward : QStringLiteral("Ledger %1").arg(i), i * 10.25});
        return rowsOf(*cn);
    }

private Q_SLOTS:
    void init() { install = std::make_unique<test::TestInstall>(); }
    void cleanup() { install.reset(); }

    void createCopyBackupAndRestoreKeepEveryRow()
    {
        const QStringList rows = makeCompany(QStringLiteral("SchoolA"));
        QVERIFY(server().exists(QStringLiteral("SchoolA")));
        QVERIFY(server().exists(QStringLiteral("schoola"))); // names ignore case

        server().copy(QStringLiteral("SchoolA"), QStringLiteral("SchoolB"));
        QCOMPARE(rowsOf(*server().open(QStringLiteral("SchoolB"))), rows);

        const QString backup = install->folder() + QStringLiteral("/backups/SchoolA.bak");
        server().backup(QStringLiteral("SchoolA"), backup);
        QVERIFY(QFile::exists(backup));

        {
            auto cn = server().open(QStringLiteral("SchoolA"));
            cn->execute(QStringLiteral("DELETE FROM tblLedger WHERE LedgerID > 10"));
            cn->execute(QStringLiteral("UPDATE tblLedger SET LedgerName = 'changed'"));
        }
        server().restore(backup, QStringLiteral("SchoolA"));
        QCOMPARE(rowsOf(*server().open(QStringLiteral("SchoolA"))), rows);

        server().restore(backup, QStringLiteral("SchoolC")); // a new catalog from the same file
        QCOMPARE(rowsOf(*server().open(QStringLiteral("SchoolC"))), rows);

        const QStringList names = server().list();
        for (const QString &name : {QStringLiteral("schoola"), QStringLiteral("schoolb"), QStringLiteral("schoolc")})
            QVERIFY2(names.contains(name, Qt::CaseInsensitive), qPrintable(names.join(u',')));
    }

    void failuresAreClearAndChangeNothing()
    {
        const QStringList rows = makeCompany(QStringLiteral("SchoolA"));
        const QStringList before = server().list();

        QCOMPARE(kindOf([&] { server().drop(QStringLiteral("NoSuchSchool")); }), ErrorKind::MissingDatabase);
        QCOMPARE(kindOf([&] { server().create(QStringLiteral("SchoolA")); }), ErrorKind::DatabaseExists);
        QCOMPARE(kindOf([&] { server().copy(QStringLiteral("NoSuchSchool"), QStringLiteral("X")); }), ErrorKind::MissingDatabase);
        QCOMPARE(kindOf([&] { server().copy(QStringLiteral("SchoolA"), QStringLiteral("SchoolA")); }), ErrorKind::DatabaseExists);
        QCOMPARE(kindOf([&] { server().create(QStringLiteral("a;DROP DATABASE x")); }), ErrorKind::InvalidIdentifier);
        QCOMPARE(kindOf([&] { server().create(QStringLiteral("../../etc")); }), ErrorKind::InvalidIdentifier);

        const QString damaged = install->folder() + QStringLiteral("/damaged.bak");
        {
            QFile file(damaged);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        }
        QCOMPARE(kindOf([&] { server().restore(damaged, QStringLiteral("SchoolA")); }), ErrorKind::CorruptFile);
        QCOMPARE(kindOf([&] { server().restore(install->folder() + QStringLiteral("/missing.bak"), QStringLiteral("SchoolA")); }),
                 ErrorKind::InvalidArgument);

        // A backup cut short is no backup either.
        const QString backup = install->folder() + QStringLiteral("/SchoolA.bak");
        server().backup(QStringLiteral("SchoolA"), backup);
        QFile cut(backup);
        QVERIFY(cut.open(QIODevice::ReadWrite));
        QVERIFY(cut.resize(cut.size() / 2));
        cut.close();
        QCOMPARE(kindOf([&] { server().restore(backup, QStringLiteral("SchoolA")); }), ErrorKind::CorruptFile);

        QCOMPARE(server().list(), before);
        QCOMPARE(rowsOf(*server().open(QStringLiteral("SchoolA"))), rows);
    }

    void upkeepAndCatalogue()
    {
        makeCompany(QStringLiteral("SchoolA"));
        server().shrink(QStringLiteral("SchoolA"));
        server().reindex(QStringLiteral("SchoolA"));
        server().updateStatistics(QStringLiteral("SchoolA"));
        QCOMPARE(server().check(QStringLiteral("SchoolA")), QStringList());
        QVERIFY(server().spaceUsed(QStringLiteral("SchoolA")) > 0);
        QVERIFY(server().tables(QStringLiteral("SchoolA")).contains(QStringLiteral("tblLedger"), Qt::CaseInsensitive));

        QStringList columns;
        for (const ColumnInfo &column : server().columns(QStringLiteral("SchoolA"), QStringLiteral("tblLedger")))
            columns.append(column.name.toLower());
        QCOMPARE(columns, (QStringList{QStringLiteral("ledgerid"), QStringLiteral("ledgername"), QStringLiteral("opening")}));

        server().renameColumn(QStringLiteral("SchoolA"), QStringLiteral("tblLedger"), QStringLiteral("Opening"), QStringLiteral("OpBalance"));
        auto cn = server().open(QStringLiteral("SchoolA"));
        QVERIFY(cn->hasColumn(QStringLiteral("tblLedger"), QStringLiteral("OpBalance")));
        QCOMPARE(cn->scalar(QStringLiteral("SELECT SUM(OpBalance) FROM tblLedger")).toDouble(), 13068.75); // 10.25 * (1 + ... + 50)
        cn.reset();

        server().drop(QStringLiteral("SchoolA"));
        QVERIFY(!server().exists(QStringLiteral("SchoolA")));
    }
};

TAVRIN_REGISTER_TEST(DatabaseServerTest)
#include "tst_databaseserver.moc"
