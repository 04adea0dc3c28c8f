#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Thrown.h"
#include "Workstations.h"

#include "academics/questions/Classifications.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QMutex>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

using namespace tavrin;
namespace Classifications = tavrin::academics::Classifications;
using Classifications::ClassificationRecord;

namespace {

const QString Table = QStringLiteral("tblClassification");

} // namespace

class ClassificationsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

protected:
    void setUp() override
    {
        m_company.open(QStringLiteral("CLASSIFICATIONS"));
        company().execute(QStringLiteral("DELETE FROM tblClassification"));
    }
    void tearDown() override { m_company.close(); }
    db::Connection &company() { return *m_company; }

    qint64 save(db::Connection &connection, const ClassificationRecord &classification)
    {
        db::Transaction transaction(connection);
        const qint64 id = Classifications::SaveClassification(transaction, classification);
        transaction.commit();
        return id;
    }

    // The kind of the database error a save threw; nothing when it threw none.
    std::optional<db::ErrorKind> refusal(db::Connection &connection, const ClassificationRecord &classification)
    {
        try {
            save(connection, classification);
        } catch (const db::DbError &error) {
            return error.kind();
        }
        return std::nullopt;
    }

private Q_SLOTS:
    // The module itself refuses a description longer than its column, whoever calls it, and
    // writes nothing; the list of names is in name order with the ids.
    void descriptionLengthAndTheList()
    {
        QCOMPARE(Classifications::DescriptionLength(), 50);
        const std::optional<test::Told> told = test::thrown<Classifications::DescriptionTooLong>(
            [&] { save(company(), {.name = QStringLiteral("Long"), .description = QString(51, u'x')}); });
        QVERIFY(told);
        QCOMPARE(told->text, QStringLiteral("The Description can hold at most 50 characters."));
        QCOMPARE(test::rowCount(company(), Table), qint64(0));

        save(company(), {.name = QStringLiteral("Short"), .description = QString(50, u'x')});
        save(company(), {.name = QStringLiteral("Essay")});
        QStringList names;
        for (const shell::PickEntry &entry : Classifications::ClassificationNames(company()))
            names << QString::number(entry.id) + u' ' + entry.text;
        QCOMPARE(names, QStringList({"2 Essay", "1 Short"}));
    }

    // A second classification of a name, in any letter case, is refused by the unique key
    // and told by its kind, on both engines; an edit may keep its own name.
    void aNameTakenIsAUniqueViolation()
    {
        const qint64 id = save(company(), {.name = QStringLiteral("Objective")});
        QCOMPARE(refusal(company(), {.name = QStringLiteral("Objective")}), db::ErrorKind::UniqueViolation);
        QCOMPARE(refusal(company(), {.name = QStringLiteral("OBJECTIVE")}), db::ErrorKind::UniqueViolation);
        QCOMPARE(refusal(company(), {.id = id, .name = QStringLiteral("objective")}), std::nullopt);
        QCOMPARE(test::rowCount(company(), Table), qint64(1));
    }

    // Workstations saving at once each get an id of their own, and of one name typed on all
    // of them only one is stored.
    void workstationsSavingAtOnce()
    {
        constexpr int Workstations = 5;
        QMutex mutex;
        QList<qint64> ids;
        int refused = 0;
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            const std::unique_ptr<db::Connection> workstation = m_company.connectAgain();
            const qint64 own = save(*workstation, {.name = QStringLiteral("Own %1").arg(number)});
            const bool taken = refusal(*workstation, {.name = QStringLiteral("Match")})
                == db::ErrorKind::UniqueViolation;
            const QMutexLocker lock(&mutex);
            ids << own;
            refused += taken ? 1 : 0;
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
        QCOMPARE(refused, Workstations - 1);
        std::sort(ids.begin(), ids.end());
        QCOMPARE(std::unique(ids.begin(), ids.end()), ids.end());
        QCOMPARE(test::rowCount(company(), Table), qint64(Workstations + 1));
    }
};

TAVRIN_REGISTER_TEST(ClassificationsTest)

#include "tst_classifications.moc"
