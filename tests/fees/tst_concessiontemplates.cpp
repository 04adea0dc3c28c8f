/*
 * Exercises concession templates: settling a line to a per cent or an amount, storing and editing
 * templates with their lines, and numbering them when several workstations save at once. The tests
 * share one company, opened once with three fees heads, and the template table is emptied between
 * them. A template is the set of tblConcessionTemplate rows with the same ConcessionID, each
 * repeating the template's name. An edit passes the line keys seen at load time next to the
 * record, so that lines taken out can be told from lines that were not loaded.
 */
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Workstations.h"

#include "fees/ConcessionTemplates.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QSet>
#include <QTest>
#include <QThread>

#include <memory>

using namespace tavrin;
using namespace tavrin::fees::ConcessionTemplates;

namespace {

// These match the FeesID values inserted in initTestCase, and the expected line texts below repeat
// them as plain numbers, so a change has to be made in all three places.
constexpr qint64 Tuition = 21;
constexpr qint64 Library = 22;
constexpr qint64 Sports = 23;

// Id 0, the default, marks a line that has no row yet; loaded lines bring their own key instead.
TemplateLine line(int slNo, qint64 feesId, double percent, double amount, qint64 id = 0)
{
    return {.id = id, .slNo = slNo, .feesId = feesId, .percent = percent, .amount = amount};
}

// The loaded list names the line keys the template had when read, and is empty for a new template.
// An exception from the save leaves the transaction uncommitted.
qint64 save(db::Connection &company, const TemplateRecord &record, const QList<qint64> &loaded = {})
{
    db::Transaction transaction(company);
    const qint64 id = SaveTemplate(transaction, record, loaded);
    transaction.commit();
    return id;
}

// The stored lines of a template as "ID:Slno:FeesID:per cent:amount:name", by Slno.
QStringList storedLines(db::Connection &company, qint64 templateId)
{
    // Reads the table directly rather than through ReadTemplate, so that the key and the repeated
    // name of every single row can be compared. ID as second sort key keeps the order fixed if two
    // lines share a number.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT ID, Slno, FeesID, ConcessionPer, ConcessionAmt, ConcessionName FROM "
                       "tblConcessionTemplate WHERE ConcessionID = ? ORDER BY Slno, ID"),
        {templateId});
    QStringList texts;
    for (int r = 0; r < rows.recordCount(); ++r) {
        // Each arg call fills the lowest marker left, so the name goes last: a "%1" inside it
        // cannot be taken for a marker by a later call. Doubles print in short form, 10.0 as "10".
        texts.append(QStringLiteral("%1:%2:%3:%4:%5:%6")
                         .arg(rows.value(r, QStringLiteral("ID")).toLongLong())
                         .arg(rows.value(r, QStringLiteral("Slno")).toInt())
                         .arg(rows.value(r, QStringLiteral("FeesID")).toLongLong())
                         .arg(rows.value(r, QStringLiteral("ConcessionPer")).toDouble())
                         .arg(rows.value(r, QStringLiteral("ConcessionAmt")).toDouble())
                         .arg(rows.value(r, QStringLiteral("ConcessionName")).toString()));
    }
    return texts;
}

// Take the keys from the loaded record before editing it; keys of lines dropped from the edited
// copy would otherwise be lost.
QList<qint64> lineIds(const TemplateRecord &record)
{
    QList<qint64> ids;
    for (const TemplateLine &stored : record.lines)
        ids.append(stored.id);
    return ids;
}

} // namespace

class ConcessionTemplatesTest : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    // Removes templates left by an earlier test in the shared company. The tests still compare ids
    // with one saved in the same test instead of expecting fixed numbers.
    void setUp() override { m_company->execute(QStringLiteral("DELETE FROM tblConcessionTemplate")); }

private Q_SLOTS:
    void initTestCase()
    {
        // The shared company keeps the connection; this is just a pointer to it, so it must not be
        // used once cleanupTestCase has closed the company.
        m_company = &m_shared.open(QStringLiteral("CONCESSIONS"));
        m_company->execute(QStringLiteral("INSERT INTO tblFees (FeesID, FeesName) VALUES (21, 'Tuition'), "
                                          "(22, 'Library'), (23, 'Sports')"));
    }
    void cleanupTestCase() { m_shared.close(); }

    // A line holds a per cent or an amount, whichever was typed last when it is not 0.
    void aLineHoldsAPercentOrAnAmount_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("percentTyped");
        QTest::addColumn<double>("settledPercent");
        QTest::addColumn<double>("settledAmount");
        // A per cent is capped at 100, so 150 settles to 100.
        QTest::newRow("above 100 per cent") << 150.0 << 0.0 << true << 100.0 << 0.0;
        QTest::newRow("100 per cent") << 100.0 << 0.0 << true << 100.0 << 0.0;
        QTest::newRow("a per cent clears the amount") << 10.0 << 500.0 << true << 10.0 << 0.0;
        QTest::newRow("an amount clears the per cent") << 10.0 << 500.0 << false << 0.0 << 500.0;
        // A typed 0 does not clear the other field: 0 per cent beside an amount of 500 leaves the
        // 500 standing.
        QTest::newRow("a 0 per cent keeps the amount") << 0.0 << 500.0 << true << 0.0 << 500.0;
        QTest::newRow("a 0 amount keeps the per cent") << 10.0 << 0.0 << false << 10.0 << 0.0;
    }
    void aLineHoldsAPercentOrAnAmount()
    {
        QFETCH(double, percent);
        QFETCH(double, amount);
        QFETCH(bool, percentTyped);
        QFETCH(double, settledPercent);
        QFETCH(double, settledAmount);
        const Concession settled = SettleConcession({percent, amount},
                                                    percentTyped ? ConcessionField::Percent : ConcessionField::Amount);
        QCOMPARE(settled, (Concession{settledPercent, settledAmount}));
    }

    // A new template takes the next id; its lines are stored under the trimmed name, with
    // their row numbers, settled and rounded, and read back by Slno.
    void aNewTemplateIsStoredAndReadBack()
    {
        db::Connection &company = *m_company;
        // Saved only to learn where the numbering stands: the next template must get exactly one
        // more, although the ids in use are not known beforehand.
        const qint64 first = save(company, {.name = QStringLiteral("Staff"), .lines = {line(1, Sports, 5, 0)}});
        // The lines are handed over out of order, 2 before 1, so reading them back as 1, 2 shows
        // the sorting by Slno. Library carries both 150 per cent and 20: the per cent wins and is
        // capped, giving 100 and 0.
        const qint64 id = save(company,
                               {.name = QStringLiteral("  St. Mary's Ward  "),
                                .lines = {line(2, Library, 150, 20), line(1, Tuition, 0, 10.005)}});
        QCOMPARE(id, first + 1);

        const std::optional<TemplateRecord> stored = ReadTemplate(company, id);
        QVERIFY(stored);
        QCOMPARE(stored->name, QStringLiteral("St. Mary's Ward"));
        QCOMPARE(stored->lines.size(), 2);
        QCOMPARE(stored->lines.at(0).feesName, QStringLiteral("Tuition"));
        QCOMPARE(stored->lines.at(0).slNo, 1);
        // Amounts are kept to two decimals and the half goes up, so 10.005 is stored as 10.01.
        QCOMPARE(stored->lines.at(0).amount, 10.01);
        QCOMPARE(stored->lines.at(0).percent, 0.0);
        QCOMPARE(stored->lines.at(1).feesId, Library);
        QCOMPARE(stored->lines.at(1).percent, 100.0);
        QCOMPARE(stored->lines.at(1).amount, 0.0);
        QVERIFY(stored->lines.at(0).id > 0);
        QVERIFY(!ReadTemplate(company, id + 1));
    }

    // Saved again after one line was taken out: exactly that line is deleted, the others keep
    // their keys and take the new name and row numbers, and a new line is added. Another
    // template on the same heads is left alone.
    void savingAgainDeletesOnlyTheLinesTakenOut()
    {
        db::Connection &company = *m_company;
        // Uses the same Tuition and Library heads as the template edited below, so a delete or
        // update that went by head instead of by row key would show here.
        const qint64 other = save(
            company, {.name = QStringLiteral("Other"), .lines = {line(1, Tuition, 1, 0), line(2, Library, 2, 0)}});
        const QStringList otherLines = storedLines(company, other);
        const qint64 id = save(company,
                               {.name = QStringLiteral("Staff"),
                                .lines = {line(1, Tuition, 10, 0), line(2, Library, 0, 300), line(3, Sports, 25, 0)}});
        TemplateRecord loaded = *ReadTemplate(company, id);
        const QList<qint64> ids = lineIds(loaded);

        TemplateRecord edited = loaded;
        edited.name = QStringLiteral("Staff Ward");
        // Tuition and Sports keep their loaded keys, while the old Library line is left out and
        // Library returns as a new line with id 0. The save must delete the old Library row and
        // insert another.
        edited.lines = {loaded.lines.at(0), loaded.lines.at(2), line(3, Library, 0, 150)};
        edited.lines[1].slNo = 2;
        // Sports was loaded with 25 per cent. The per cent has to be cleared along with setting
        // the amount, because a line saved with both keeps the per cent, as the 150 beside 20 did
        // in the previous test.
        edited.lines[1].percent = 0;
        edited.lines[1].amount = 40;
        QCOMPARE(save(company, edited, ids), id);

        const QStringList lines = storedLines(company, id);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), QStringLiteral("%1:1:21:10:0:Staff Ward").arg(ids.at(0)));
        QCOMPARE(lines.at(1), QStringLiteral("%1:2:23:0:40:Staff Ward").arg(ids.at(2)));
        QVERIFY(lines.at(2).endsWith(QStringLiteral(":3:22:0:150:Staff Ward")));
        // The first part of the text is the row key. It must be none of the loaded ones, or the
        // old Library row would have been reused.
        QVERIFY(!ids.contains(lines.at(2).section(u':', 0, 0).toLongLong()));
        QCOMPARE(storedLines(company, other), otherLines);
    }

    // Lines whose rows were removed meanwhile (from another workstation) are written again
    // under the same template.
    void aLineWhoseRowIsGoneIsWrittenAgain()
    {
        db::Connection &company = *m_company;
        const qint64 id = save(
            company, {.name = QStringLiteral("Staff"), .lines = {line(1, Tuition, 10, 0), line(2, Library, 0, 300)}});
        const TemplateRecord loaded = *ReadTemplate(company, id);
        // Takes away every row of the template, so nothing in the table holds its id any more; the
        // save has to go by the id in the record and not hand out a new one.
        company.execute(QStringLiteral("DELETE FROM tblConcessionTemplate WHERE ConcessionID = ?"), {id});

        QCOMPARE(save(company, loaded, lineIds(loaded)), id);
        const std::optional<TemplateRecord> again = ReadTemplate(company, id);
        QVERIFY(again);
        QCOMPARE(again->lines.size(), 2);
        QCOMPARE(again->lines.at(0).feesId, Tuition);
        QCOMPARE(again->lines.at(1).amount, 300.0);
    }

    // Workstations creating templates at once each get a template of their own.
    void workstationsGetDistinctIds()
    {
        constexpr int Workstations = 4;
        constexpr int SavesEach = 5;
        // Each worker appends to its own list, so no lock is needed. Workers are numbered from 1,
        // hence the index number - 1.
        QList<qint64> ids[Workstations];
        const QStringList errors = test::RunAtOnce(Workstations, [&](int number) {
            // A connection per worker gives each its own transactions, so the saves really
            // compete; on one shared connection they would not be separate workstations.
            std::unique_ptr<db::Connection> own = m_shared.connectAgain();
            for (int saveNo = 0; saveNo < SavesEach; ++saveNo) {
                db::Transaction transaction(*own);
                const TemplateRecord record{.name = QStringLiteral("W%1-%2").arg(number).arg(saveNo),
                                            .lines = {line(1, Tuition, number, 0)}};
                ids[number - 1].append(SaveTemplate(transaction, record, {}));
                // The pause sits between the save and the commit, while the new id is chosen but
                // not yet committed, which is when a second saver could pick the same one.
                QThread::usleep(100); // another workstation's save gets its turn to interleave
                transaction.commit();
            }
        });
        // Must come before the ids are read: a worker that failed has fewer than five in its list,
        // and at() would run past the end.
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));

        QSet<qint64> distinct;
        for (int number = 1; number <= Workstations; ++number) {
            for (int saveNo = 0; saveNo < SavesEach; ++saveNo) {
                const qint64 id = ids[number - 1].at(saveNo);
                distinct.insert(id);
                const std::optional<TemplateRecord> stored = ReadTemplate(*m_company, id);
                QVERIFY(stored);
                // Two saves that shared an id would mix their rows, which would show as a wrong
                // name or as more than one line.
                QCOMPARE(stored->name, QStringLiteral("W%1-%2").arg(number).arg(saveNo));
                QCOMPARE(stored->lines.size(), 1);
            }
        }
        // Four workstations with five saves each need 20 different ids; the set drops repeats, so
        // a shared id would make it smaller.
        QCOMPARE(distinct.size(), Workstations * SavesEach);
    }

private:
    test::SharedCompany m_shared;
    // Null until initTestCase opens the company; the connection belongs to m_shared.
    db::Connection *m_company = nullptr;
};

TAVRIN_REGISTER_TEST(ConcessionTemplatesTest)
#include "tst_concessiontemplates.moc"
