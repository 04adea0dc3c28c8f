#include "ReportGrids.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"
#include "reports/ListReport.h"
#include "reports/ReportDrawing.h"

#include <QTest>

#include <optional>

using namespace tavrin;
using namespace tavrin::reports;
using tavrin::test::gridRowsText;
using tavrin::test::reportGrid;

namespace {

db::TableDef dueTable()
{
    using db::ColumnType;
    return {QStringLiteral("tblListDues"),
            {{QStringLiteral("ID"), ColumnType::Id, true},
             {QStringLiteral("Name"), ColumnType::Text},
             {QStringLiteral("Amount"), ColumnType::Real},
             {QStringLiteral("DueDate"), ColumnType::Date},
             {QStringLiteral("Stamp"), ColumnType::DateTime},
             {QStringLiteral("AdmissionNo"), ColumnType::Text}},
            {QStringLiteral("ID")},
            {}};
}

// Column aliases are quoted: the server folds unquoted names to lower case.
const QString DuesQuery = QStringLiteral(
    "SELECT Name AS \"[Student Name]\", Amount AS \"Amount\", DueDate AS \"Due Date\", Stamp AS \"Stamp\", "
    "AdmissionNo AS \"AdmissionNo\", ID AS \"ID\" FROM tblListDues "
    "WHERE (Amount >= ? OR Amount IS NULL) AND Name <> ? ORDER BY ID");

} // namespace

// A list report's query on the company connection, both engines: its headings, its records as
// the grid shows them with the numbers kept, its values bound, and its failure.
class ListReportTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::TestInstall> install;
    std::unique_ptr<db::Connection> company;

    void addDue(int id, const QString &name, const QVariant &amount, const QVariant &due = {},
                const QVariant &stamp = {}, const QVariant &admissionNo = {})
    {
        company->execute(QStringLiteral("INSERT INTO tblListDues (ID, Name, Amount, DueDate, Stamp, AdmissionNo) "
                                        "VALUES (?, ?, ?, ?, ?, ?)"),
                         {id, name, amount, due, stamp, admissionNo});
    }

protected:
    void setUp() override
    {
        install = std::make_unique<test::TestInstall>();
        company = install->createCompany(QStringLiteral("Lists"));
        db::createTableIfMissing(*company, dueTable());
    }

    void tearDown() override
    {
        company.reset();
        install.reset();
    }

private Q_SLOTS:
    // Row 0 the headings without brackets, a record a row in the query's order, an empty
    // column at the right; dates as the windows show them, whichever engine kept them; the
    // numbers kept with the cells of numbers only; the bound values choose the records.
    void recordsUnderTheirHeadings()
    {
        addDue(1, u"Anu"_qs, 1250.5, QDate(2021, 6, 1), QDateTime(QDate(2021, 6, 1), QTime(10, 30)), u"0012"_qs);
        addDue(2, u"Biju"_qs, QVariant(), QVariant(), QDateTime(QDate(2021, 6, 2), QTime(0, 0)));
        addDue(3, u"O'Brien"_qs, 500.0);
        addDue(4, u"Cheap"_qs, 50.0);
        auto grid = reportGrid({u"Old\theadings"_qs, u"old\trow"_qs});

        FillListReport(*grid, *company, DuesQuery, {100.0, u"O'Brien"_qs});

        QCOMPARE(grid->fixedRows(), 1);
        QCOMPARE(gridRowsText(*grid),
                 (QStringList{u"Student Name\tAmount\tDue Date\tStamp\tAdmissionNo\tID\t"_qs,
                              u"Anu\t1250.5\t01-Jun-2021\t01-Jun-2021 10:30:00\t0012\t1\t"_qs,
                              u"Biju\t\t\t02-Jun-2021\t\t2\t"_qs}));
        QVERIFY(grid->hasValue(1, 1));
        QCOMPARE(grid->valueMatrix(1, 1), 1250.5);
        QCOMPARE(grid->valueMatrix(1, 5), 1.0);
        QVERIFY(!grid->hasValue(2, 1)); // NULL
        QVERIFY(!grid->hasValue(1, 4)); // a text of digits stays a text
        QVERIFY(!grid->hasValue(1, 0));
        QVERIFY(!grid->hasValue(1, 2));
    }

    // A sum the engine works out in binary shows as the figure it stands for, and totals to it.
    void aSumShowsTheFigureItStandsFor()
    {
        addDue(1, u"a"_qs, 0.1);
        addDue(2, u"b"_qs, 0.2);
        auto grid = reportGrid({});

        FillListReport(*grid, *company,
                       QStringLiteral("SELECT COUNT(*) AS \"Dues\", SUM(Amount) AS \"Amount\" FROM tblListDues"));
        QCOMPARE(gridRowsText(*grid).at(1), u"2\t0.3\t"_qs);
        SumupCols(*grid, 1, {1}, u"#0.00"_qs);
        QCOMPARE(grid->textMatrix(3, 1), u"0.30"_qs);
        QCOMPARE(grid->valueMatrix(3, 1), 0.3);
    }

    void bracketedAliases_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("embeddedOnly");
        QTest::addColumn<QStringList>("headings");
        QTest::newRow("brackets inside quotes") << u"SELECT 1 AS \"[Due Date]\", 2 AS \"[Fee] [Head]\""_qs << false
                                                << QStringList{u"Due Date"_qs, u"Fee Head"_qs, u""_qs};
        QTest::newRow("brackets as the embedded engine quotes")
            << u"SELECT 1 AS [Due Date]"_qs << true << QStringList{u"Due Date"_qs, u""_qs};
    }

    void bracketedAliases()
    {
        QFETCH(QString, sql);
        QFETCH(bool, embeddedOnly);
        QFETCH(QStringList, headings);
        if (embeddedOnly && test::onPostgres())
            QSKIP("square brackets quote a name on the embedded engine only");
        auto grid = reportGrid({});

        FillListReport(*grid, *company, sql);

        QCOMPARE(gridRowsText(*grid).first(), headings.join(u'\t'));
    }

    // No records: the heading row alone, fixed, and the empty column; nothing of the list
    // shown before.
    void aQueryWithoutRowsLeavesTheHeadings()
    {
        addDue(1, u"Anu"_qs, 1250.5);
        auto grid = reportGrid({});
        FillListReport(*grid, *company, DuesQuery, {0.0, u""_qs});
        QCOMPARE(grid->rows(), 2);

        FillListReport(*grid, *company, DuesQuery, {5000.0, u""_qs});

        QCOMPARE(grid->rows(), 1);
        QCOMPARE(grid->cols(), 7);
        QCOMPARE(grid->fixedRows(), 1);
        QCOMPARE(gridRowsText(*grid), QStringList{u"Student Name\tAmount\tDue Date\tStamp\tAdmissionNo\tID\t"_qs});
    }

    // A query that fails throws the engine's error with its text, and the grid keeps what it
    // showed.
    void aFailingQueryLeavesTheGridAsItWas()
    {
        addDue(1, u"Anu"_qs, 1250.5);
        auto grid = reportGrid({});
        FillListReport(*grid, *company, DuesQuery, {0.0, u""_qs});
        const QStringList shown = gridRowsText(*grid);

        std::optional<db::ErrorKind> kind;
        QString text;
        try {
            FillListReport(*grid, *company, QStringLiteral("SELECT Name FROM tblNoSuchDues WHERE ID = ?"), {1});
        } catch (const db::DbError &error) {
            kind = error.kind();
            text = error.message();
        }

        QVERIFY(kind);
        // The engine's own text, which names what it could not find, is what the window shows.
        QVERIFY2(text.contains(u"tblNoSuchDues"_qs, Qt::CaseInsensitive), qPrintable(text));
        QCOMPARE(gridRowsText(*grid), shown);
        QCOMPARE(grid->valueMatrix(1, 1), 1250.5);
    }
};

TAVRIN_REGISTER_TEST(ListReportTest)
#include "tst_listreport.moc"
