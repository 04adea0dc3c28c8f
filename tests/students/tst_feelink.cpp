#include "RecordingFeePoster.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/Registry.h"
#include "students/FeeLink.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QLocale>
#include <QTest>

using namespace tavrin;
using namespace tavrin::students;

class FeeLinkTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override { m_desktop = QLocale(); }
    void tearDown() override { QLocale::setDefault(m_desktop); }

private Q_SLOTS:
    // The months the fee structures store, read back whatever the desktop's language: full or
    // three-letter English names in any case, blanks around them ignored; anything else,
    // a four-letter "Sept" included, names no month.
    void firstDayOfDueMonth_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("full name") << "en_IN"
                                   << "June" << 2021 << QDate(2021, 6, 1);
        QTest::newRow("short name, lower case") << "en_IN"
                                                << "jun" << 2021 << QDate(2021, 6, 1);
        QTest::newRow("upper case with blanks") << "en_IN"
                                                << " DECEMBER " << 2021 << QDate(2021, 12, 1);
        QTest::newRow("leap February") << "en_IN"
                                       << "February" << 2024 << QDate(2024, 2, 1);
        QTest::newRow("English on a German desktop") << "de_DE"
                                                     << "March" << 2022 << QDate(2022, 3, 1);
        QTest::newRow("the desktop's own name") << "de_DE"
                                                << "Juni" << 2021 << QDate();
        QTest::newRow("four letters") << "en_IN"
                                      << "Sept" << 2021 << QDate();
        QTest::newRow("a number") << "en_IN"
                                  << "6" << 2021 << QDate();
        QTest::newRow("empty") << "en_IN"
                               << "" << 2021 << QDate();
    }
    void firstDayOfDueMonth()
    {
        QFETCH(QString, desktop);
        QFETCH(QString, month);
        QFETCH(int, year);
        QFETCH(QDate, expected);
        QLocale::setDefault(QLocale(desktop));
        QCOMPARE(FirstDayOfDueMonth(month, year), expected);
    }

    // Until the fee library sets its poster a due cannot be posted, and the caller is told
    // that fees are not available rather than seeing nothing happen.
    void postingWithoutAPosterIsRefused()
    {
        QVERIFY(!FeeLink::hasPostFeesHistory());
        test::TestInstall install;
        const std::unique_ptr<db::Connection> company = install.createCompany(QStringLiteral("FEELINK"));
        db::Transaction transaction(*company);
        bool refused = false;
        try {
            FeeLink::postFeesHistory(transaction, FeesHistoryEntry{}, FeesPosting::Insert);
        } catch (const FeesNotAvailable &error) {
            refused = true;
            QCOMPARE(error.text(), QString::fromLatin1(FeesNotAvailableText));
        }
        QVERIFY(refused);
    }

    // A second poster is a wiring fault, not a silent replacement; once cleared, one may be
    // set again.
    void aSecondPosterIsRefused()
    {
        {
            test::RecordingFeePoster poster;
            QVERIFY(FeeLink::hasPostFeesHistory());
            QVERIFY_THROWS_EXCEPTION(
                shell::DuplicateRegistration,
                FeeLink::setPostFeesHistory([](db::Transaction &, const FeesHistoryEntry &, FeesPosting) {}));
        }
        QVERIFY(!FeeLink::hasPostFeesHistory());
        test::RecordingFeePoster again;
        QVERIFY(FeeLink::hasPostFeesHistory());
    }

private:
    QLocale m_desktop;
};

TAVRIN_REGISTER_TEST(FeeLinkTest)
#include "tst_feelink.moc"
