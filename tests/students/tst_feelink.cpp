#include "RecordingFeePoster.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/Registry.h"
#include "students/FeeLink.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QTest>

using namespace tavrin;
using namespace tavrin::students;

class FeeLinkTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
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
};

TAVRIN_REGISTER_TEST(FeeLinkTest)
#include "tst_feelink.moc"
