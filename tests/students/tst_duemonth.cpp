#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "students/DueMonth.h"

#include "platform/db/Connection.h"
#include "platform/db/Schema.h"

#include <QDate>
#include <QLocale>
#include <QTest>

#include <memory>

using namespace tavrin;
using tavrin::students::DueMonth;

// One table of texts, read by the type and by its SQL alike: a due month the windows take is one
// the reports count in the same month, and a text one refuses the other refuses too.
class DueMonthTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::TestInstall> m_install;
    std::unique_ptr<db::Connection> m_company;
    QLocale m_desktop;

protected:
    // The reading must not follow the desktop's language: the table runs on a German one.
    void setUp() override
    {
        m_desktop = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    }
    void tearDown() override { QLocale::setDefault(m_desktop); }

    // The expression read over a text column of the engine's own kind (citext on PostgreSQL).
    QVariant sqlKey(const QString &text)
    {
        m_company->execute(QStringLiteral("DELETE FROM DueMonthCases"));
        m_company->execute(QStringLiteral("INSERT INTO DueMonthCases (DueDate) VALUES (?)"), {text});
        return m_company->scalar(QStringLiteral("SELECT ") + students::DueMonthExpression(QStringLiteral("DueDate"))
                                 + QStringLiteral(" FROM DueMonthCases"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_install = std::make_unique<test::TestInstall>();
        m_company = m_install->createCompany(QStringLiteral("DUEMONTH"));
        QVERIFY(
            db::createTableIfMissing(*m_company,
                                     {.name = QStringLiteral("DueMonthCases"),
                                      .columns = {{.name = QStringLiteral("DueDate"), .type = db::ColumnType::Text}}}));
    }
    void cleanupTestCase()
    {
        m_company.reset();
        m_install.reset();
    }

    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("month");

        // Every form the fee documents write: the fee history's full name and "/" (joinings,
        // bus joinings, opening and extra fees, and the receipts and transfers that copy it),
        // the three-letter name some older documents wrote, the opening grid's "Mar-2021", and
        // a carried-over history text in the opening lines.
        QTest::newRow("history") << "June/2021" << QDate(2021, 6, 1);
        QTest::newRow("short name") << "Apr/2021" << QDate(2021, 4, 1);
        QTest::newRow("opening grid") << "Mar-2021" << QDate(2021, 3, 1);
        QTest::newRow("full name with a dash") << "September-2021" << QDate(2021, 9, 1);
        QTest::newRow("May, both forms at once") << "May/2022" << QDate(2022, 5, 1);
        QTest::newRow("leap February") << "February/2024" << QDate(2024, 2, 1);
        QTest::newRow("December") << "Dec-2021" << QDate(2021, 12, 1);
        QTest::newRow("other case, blanks around") << " SEPTEMBER/2021 " << QDate(2021, 9, 1);
        QTest::newRow("lower case") << "jan/2022" << QDate(2022, 1, 1);

        // Texts nobody writes: none is a month, for the fee windows and the reports alike.
        QTest::newRow("four letters") << "Sept/2021" << QDate();
        QTest::newRow("starts with a name") << "APRXYZ/2021" << QDate();
        QTest::newRow("the desktop's own name") << "Juni/2021" << QDate();
        QTest::newRow("blank for separator") << "Apr 2021" << QDate();
        QTest::newRow("blanks around the separator") << "Apr / 2021" << QDate();
        QTest::newRow("other separator") << "Apr.2021" << QDate();
        QTest::newRow("two-digit year") << "Apr/21" << QDate();
        QTest::newRow("five-digit year") << "Apr/20210" << QDate();
        QTest::newRow("year of a leading zero") << "Apr/0999" << QDate();
        QTest::newRow("letter in the year") << "Apr/20a1" << QDate();
        QTest::newRow("text after the year") << "Apr/2021x" << QDate();
        QTest::newRow("month as a number") << "04/2021" << QDate();
        QTest::newRow("no month") << "/2021" << QDate();
        QTest::newRow("tab before") << "\tApr/2021" << QDate();
        QTest::newRow("letter outside ASCII") << QString::fromUtf8("Auguſt/2021") << QDate();
        QTest::newRow("word") << "Opening" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void texts()
    {
        QFETCH(QString, text);
        QFETCH(QDate, month);
        const DueMonth due = DueMonth::parse(text);
        QCOMPARE(due.firstDay(), month);
        QCOMPARE(due.isValid(), month.isValid());

        const QVariant key = sqlKey(text);
        QCOMPARE(key.isNull(), !month.isValid());
        if (month.isValid())
            QCOMPARE(key.toInt(), due.key());
    }

    // What the documents write reads back to the month it was written for, in both forms and
    // English on any desktop.
    void writtenFormsReadBack_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("opening");
        QTest::newRow("mid-month") << QDate(2021, 6, 15) << "June/2021"
                                   << "Jun-2021";
        QTest::newRow("first day") << QDate(2021, 9, 1) << "September/2021"
                                   << "Sep-2021";
        QTest::newRow("last day of the year") << QDate(2021, 12, 31) << "December/2021"
                                              << "Dec-2021";
        QTest::newRow("March, whose German name differs") << QDate(2022, 3, 31) << "March/2022"
                                                          << "Mar-2022";
        QTest::newRow("no date") << QDate() << ""
                                 << "";
    }
    void writtenFormsReadBack()
    {
        QFETCH(QDate, date);
        QFETCH(QString, history);
        QFETCH(QString, opening);
        const DueMonth month = DueMonth::of(date);
        QCOMPARE(month.text(), history);
        QCOMPARE(month.text(DueMonth::Form::Opening), opening);
        const QDate first = date.isValid() ? QDate(date.year(), date.month(), 1) : QDate();
        QCOMPARE(month.firstDay(), first);
        QCOMPARE(DueMonth::parse(history), month);
        QCOMPARE(DueMonth::parse(opening), month);
        // A fee structure's line, as its months are stored.
        if (date.isValid())
            QCOMPARE(DueMonth::parse(DueMonth::structureText(QLocale::c().monthName(date.month()), date.year())),
                     month);
    }
};

TAVRIN_REGISTER_TEST(DueMonthTest)
#include "tst_duemonth.moc"
