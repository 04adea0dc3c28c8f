#include "ReportViewNames.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "companydb/ReportViewColumns.h"
#include "companydb/ReportViews.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::companydb;

namespace {

QString kindName(ViewColumnKind kind)
{
    switch (kind) {
    case ViewColumnKind::Text: return QStringLiteral("text");
    case ViewColumnKind::Number: return QStringLiteral("number");
    case ViewColumnKind::Date: return QStringLiteral("date");
    }
    return QStringLiteral("?");
}

// The kind a result column of the server has by its type; "" where the type says nothing (the
// embedded engine types no view column and keeps dates as text).
QString engineKind(QMetaType::Type type)
{
    switch (type) {
    case QMetaType::QString: return QStringLiteral("text");
    case QMetaType::QDate:
    case QMetaType::QDateTime: return QStringLiteral("date");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool: return QStringLiteral("number");
    default: return QString();
    }
}

// "name:kind" per column, the names in lower case, as the description has them.
QStringList described(const QString &view)
{
    QStringList out;
    for (const ViewColumn &column : ReportViewColumns(view))
        out.append(column.name.toLower() + u':' + kindName(column.kind));
    return out;
}

// The same from the engine, reading no row. Without a server type the description's kind is
// taken, so that only names are compared there.
QStringList fromEngine(db::Connection &cn, const QString &view)
{
    const QList<ViewColumn> description = ReportViewColumns(view);
    const db::Recordset rs = cn.query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(view));
    QStringList out;
    for (int f = 0; f < rs.fieldCount(); ++f) {
        QString kind = test::onPostgres() ? engineKind(rs.fieldType(f)) : QString();
        if (kind.isEmpty() && f < description.size())
            kind = kindName(description.at(f).kind);
        out.append(rs.fieldNames().at(f).toLower() + u':' + kind);
    }
    return out;
}

} // namespace

class ReportViewColumnsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany company;

private Q_SLOTS:
    void initTestCase() { company.open(QStringLiteral("ViewColumns")); }
    void cleanupTestCase() { company.close(); }

    void describesEveryViewAsTheEngineGivesIt_data()
    {
        QTest::addColumn<QString>("view");
        for (const QString &view : test::reportViewNames())
            QTest::newRow(qPrintable(view)) << view;
    }
    // Names and order on both engines; on PostgreSQL, which types a view's columns, the kinds
    // too, computed columns included.
    void describesEveryViewAsTheEngineGivesIt()
    {
        QFETCH(QString, view);
        QVERIFY2(company->hasTable(view), "a model company holds every report view");
        QVERIFY(!ReportViewColumns(view).isEmpty());
        QCOMPARE(described(view), fromEngine(*company, view));
    }

    // The stock view takes another form with batch codes; its columns must not change with it.
    void batchWiseStockHasTheSameColumns()
    {
        const QStringList failures = CreateReportViews(*company, true);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        const QStringList batchWise = fromEngine(*company, QStringLiteral("Stock"));
        QVERIFY(CreateReportViews(*company, false).isEmpty());
        QCOMPARE(described(QStringLiteral("Stock")), batchWise);
    }

    void namesAreComparedWithoutCase()
    {
        QCOMPARE(ReportViewColumns(QStringLiteral("SALESITEM")), ReportViewColumns(QStringLiteral("SalesItem")));
        QVERIFY(ReportViewColumns(QStringLiteral("tblSales")).isEmpty());
        QVERIFY(ReportViewColumns(QString()).isEmpty());
    }
};

TAVRIN_REGISTER_TEST(ReportViewColumnsTest)
#include "tst_reportviewcolumns.moc"
