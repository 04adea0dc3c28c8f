/*
 * Checks the keys and indexes of the company tables, in a newly made company and in one put back
 * to an older layout and then taken through a single upgrade step. The older state is built by
 * dropping the present table or index and creating its earlier form, after which runStep applies
 * the step under test. The outcome is judged twice: by reading the catalog for key and index
 * names, and by inserting rows that must be accepted or refused. The helpers hide the differences
 * between SQLite and PostgreSQL, above all the case of names.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "companydb/CompanySchema.h"
#include "companydb/upgrade/SchemaUpgrade.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::companydb;

namespace {

// The columns a fees joining writes for one fee head, as the student history window saves it.
QVariantMap joinedHead(qint64 feesJid, int feesId)
{
    // The amount depends on the head, so a row can be told by it: head 4 has 600 and head 6 has
    // 900. SemesterID and the row id are not written here; a test that needs the semester adds it.
    return {{QStringLiteral("FeesJID"), feesJid},
            {QStringLiteral("VchNo"), 7},
            {QStringLiteral("FJDate"), QDate(2026, 6, 1)},
            {QStringLiteral("FromDate"), QDate(2026, 6, 1)},
            {QStringLiteral("StudentID"), 41},
            {QStringLiteral("FSID"), 3},
            {QStringLiteral("Joined"), QStringLiteral("YES")},
            {QStringLiteral("FeesID"), feesId},
            {QStringLiteral("ClassID"), 5},
            {QStringLiteral("UserName"), QStringLiteral("ADMIN")},
            {QStringLiteral("StaffID"), 2},
            {QStringLiteral("VchtypeID"), 27},
            {QStringLiteral("ConcessionPer"), 0.0},
            {QStringLiteral("ConcessionAmt"), 150.0 * feesId},
            {QStringLiteral("ConcessionID"), 0},
            {QStringLiteral("ClosingDate"), QDate(2027, 3, 31)}};
}

// Saves one joining of these heads as the window does: the id the maximum plus one, one row
// per head, all in one transaction. Returns the joining's FeesJID.
qint64 saveJoining(db::Connection &cn, const QList<int> &heads)
{
    // The transaction comes first because NextId works through it, and the id and its rows are
    // committed together. An exception before the commit leaves the number unused. With an empty
    // list no row takes the id, so the next call would get the same one.
    db::Transaction transaction(cn);
    const qint64 id = db::NextId(transaction, QStringLiteral("tblFeesJoining"), QStringLiteral("FeesJID"));
    for (int head : heads)
        db::insertRow(cn, QStringLiteral("tblFeesJoining"), joinedHead(id, head));
    transaction.commit();
    return id;
}

// Sorted by FeesID, so the result does not depend on the order of insertion. An id without rows
// gives an empty list.
QList<int> headsOf(db::Connection &cn, qint64 feesJid)
{
    const db::Recordset rs = cn.query(
        QStringLiteral("SELECT FeesID FROM tblFeesJoining WHERE FeesJID = ? ORDER BY FeesID"), {feesJid});
    QList<int> heads;
    for (int r = 0; r < rs.recordCount(); ++r)
        heads.append(rs.row(r).value(0).toInt());
    return heads;
}

// Picks the steps with this number out of the full list and runs only those, so a test sees the
// effect of one step without the others. A number that no step has leaves the list empty, so check
// it against upgradeSteps() when a step is renumbered.
UpgradeResult runStep(db::Connection &cn, int number)
{
    std::vector<upgrade::Step> chosen;
    for (const upgrade::Step &step : upgradeSteps()) {
        if (step.number == number)
            chosen.push_back(step);
    }
    // The date is fixed, so the result does not change with the day on which the test runs.
    upgrade::Context context{cn, nullptr, QDate(2026, 6, 1)};
    return runUpgradeSteps(context, chosen);
}

// The unique indexes of a table, in lower case.
QStringList uniqueIndexes(db::Connection &cn, const QString &table)
{
    // SQLite marks an index made by CREATE INDEX with origin c, which leaves out those behind
    // primary keys and UNIQUE constraints. The PostgreSQL query leaves out primary keys only and
    // looks in the current schema, so a table of the same name in another schema is not counted.
    const QString sql = cn.engine() == db::Engine::Sqlite
        ? QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE \"unique\" = 1 AND origin = 'c'")
        : QStringLiteral("SELECT c.relname FROM pg_index x JOIN pg_class c ON c.oid = x.indexrelid "
                         "JOIN pg_class t ON t.oid = x.indrelid "
                         "JOIN pg_namespace n ON n.oid = t.relnamespace AND n.nspname = current_schema() "
                         "WHERE x.indisunique AND NOT x.indisprimary AND t.relname = ?");
    // PostgreSQL stores unquoted names in lower case and the comparison with relname is exact, so
    // the table name has to be lowered for that engine.
    const db::Recordset rs = cn.query(sql, {cn.engine() == db::Engine::Sqlite ? table : table.toLower()});
    QStringList names;
    for (int r = 0; r < rs.recordCount(); ++r)
        names.append(rs.row(r).value(0).toString().toLower());
    // Neither query orders its rows, so the names are sorted here to make lists comparable.
    names.sort();
    return names;
}

// Takes the list by value, so the caller's own list keeps its case. Both sides of a comparison go
// through it, because the engines return the same name in different case.
QStringList lowered(QStringList names)
{
    for (QString &name : names)
        name = name.toLower();
    return names;
}

} // namespace

class KeysTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // One joining, three heads, one FeesJID; the next joining follows it, and a joining of the
    // windows that leave FeesJID empty still goes in.
    void aFeesJoiningKeepsSeveralHeadsUnderOneId()
    {
        test::TestInstall install;
        auto cn = install.createModelCompany(QStringLiteral("Joining"));
        const qint64 first = saveJoining(*cn, {4, 5, 6});
        // Three rows under one FeesJID are possible only if that column is not a unique key by
        // itself.
        QCOMPARE(headsOf(*cn, first), (QList<int>{4, 5, 6}));
        const db::Recordset rs = cn->query(
            QStringLiteral(
                "SELECT VchNo, FJDate, Joined, ConcessionAmt, ClosingDate FROM tblFeesJoining WHERE FeesJID = ? "
                "ORDER BY FeesID"),
            {first});
        // Row 2 is the third in the order of FeesID, head 6, and 150 times 6 gives 900.
        QCOMPARE(rs.value(2, QStringLiteral("ConcessionAmt")).toDouble(), 900.0);
        QCOMPARE(db::toDate(rs.value(2, QStringLiteral("FJDate"))), QDate(2026, 6, 1));
        QCOMPARE(db::toDate(rs.value(2, QStringLiteral("ClosingDate"))), QDate(2027, 3, 31));

        // Another student's joining of the same structure.
        db::Transaction transaction(*cn);
        // Read once before the loop, so both heads share the number. Reading it again for each
        // head would give the second head a new joining.
        const qint64 second = db::NextId(transaction, QStringLiteral("tblFeesJoining"), QStringLiteral("FeesJID"));
        for (int head : {4, 5}) {
            QVariantMap row = joinedHead(second, head);
            // Replaces the 41 that joinedHead put in. Heads 4 and 5 are already joined for student
            // 41, so the other student keeps these rows apart from the first joining.
            row.insert(QStringLiteral("StudentID"), 42);
            db::insertRow(*cn, QStringLiteral("tblFeesJoining"), row);
        }
        // The 0 is only a placeholder: the key is removed on the next line, so the insert does not
        // name the column at all.
        QVariantMap unnumbered = joinedHead(0, 7);
        unnumbered.remove(QStringLiteral("FeesJID"));
        db::insertRow(*cn, QStringLiteral("tblFeesJoining"), unnumbered);
        transaction.commit();
        // The first joining was committed with the highest number, so the next one is exactly one
        // above it.
        QCOMPARE(second, first + 1);
        QCOMPARE(headsOf(*cn, second), (QList<int>{4, 5}));
        // Three heads of the first joining, two of the second and the one without a number make 6.
        QCOMPARE(cn->scalar(QStringLiteral("SELECT COUNT(*) FROM tblFeesJoining")).toInt(), 6);
    }

    // The same head of the same structure, student and class semester twice is still refused.
    void aHeadJoinedTwiceIsStillRefused()
    {
        test::TestInstall install;
        auto cn = install.createModelCompany(QStringLiteral("Twice"));
        // The two rows differ in FeesJID only, 1 and 2. The refusal therefore has to come from the
        // key over the joining's contents, which a new number must not get round.
        for (int id : {1, 2}) {
            QVariantMap row = joinedHead(id, 4);
            row.insert(QStringLiteral("SemesterID"), 1);
            if (id == 1) {
                db::insertRow(*cn, QStringLiteral("tblFeesJoining"), row);
                continue;
            }
            try {
                db::insertRow(*cn, QStringLiteral("tblFeesJoining"), row);
                // Reached only if the insert did not throw. QFAIL records the failure and leaves
                // the test, so the handler below deals with database errors alone.
                QFAIL("the second joining of the head went in");
            } catch (const db::DbError &error) {
                // A refusal for another reason, such as a missing column, is a DbError too and
                // would fail here.
                QCOMPARE(error.kind(), db::ErrorKind::UniqueViolation);
            }
        }
    }

    // A company made before keeps every joining row with its values and gets the row id.
    void anOlderCompanyGetsTheRowId()
    {
        test::TestInstall install;
        auto cn = install.createModelCompany(QStringLiteral("Older"));
        // Starts from a copy of the present definition and takes back only what the step changes:
        // no ID column, FeesJID as the primary key and no separate index on it. Columns added to
        // the table later are thus in the older form as well.
        db::TableDef older = *findCompanyTable(QStringLiteral("tblFeesJoining"));
        older.columns.removeIf([](const db::ColumnDef &c) { return c.name == QLatin1String("ID"); });
        for (db::ColumnDef &column : older.columns) {
            if (column.name == QLatin1String("FeesJID"))
                column = {QStringLiteral("FeesJID"), db::ColumnType::Id, true, true};
        }
        older.primaryKey = {QStringLiteral("FeesJID")};
        // Left out so that finding this index after the step proves that the step made it.
        // IX_tblFeesJoining stays in the older table and must still be there afterwards.
        older.indexes.removeIf(
            [](const db::IndexDef &i) { return i.name == QLatin1String("IX_tblFeesJoining_FeesJID"); });
        // The table has to go first: createTableIfMissing would otherwise find the present one and
        // leave it as it is. Its true result confirms that the older form was really created.
        cn->execute(QStringLiteral("DROP TABLE tblFeesJoining"));
        QVERIFY(db::createTableIfMissing(*cn, older));
        for (int head : {4, 5}) {
            // The older key allows one row per FeesJID, so the heads get different numbers: head 4
            // has 40 and head 5 has 50.
            QVariantMap row = joinedHead(head * 10, head);
            // A text of its own for each row, so that a value mixed up between rows or lost during
            // the step would show.
            row.insert(QStringLiteral("Joined"), QStringLiteral("kept %1").arg(head));
            db::insertRow(*cn, QStringLiteral("tblFeesJoining"), row);
        }

        const UpgradeResult result = runStep(*cn, 432);
        QVERIFY2(result.succeeded(), qPrintable(result.failures.join(u'\n')));
        QCOMPARE(lowered(db::primaryKeyColumns(*cn, QStringLiteral("tblFeesJoining"))),
                 QStringList{QStringLiteral("id")});
        QVERIFY(db::hasIndex(*cn, QStringLiteral("IX_tblFeesJoining_FeesJID")));
        QVERIFY(db::hasIndex(*cn, QStringLiteral("IX_tblFeesJoining")));
        // Head 5 was stored under 50 with this text, so the row must have come through with both
        // its number and its values.
        QCOMPARE(cn->scalar(QStringLiteral("SELECT Joined FROM tblFeesJoining WHERE FeesJID = 50")).toString(),
                 QStringLiteral("kept 5"));

        // The old joining takes a further head, and a new joining follows the old ones.
        db::insertRow(*cn, QStringLiteral("tblFeesJoining"), joinedHead(40, 6));
        QCOMPARE(headsOf(*cn, 40), (QList<int>{4, 6}));
        // The highest number is 50, so all three heads go in under 51, which the check of the
        // maximum below confirms.
        QCOMPARE(headsOf(*cn, saveJoining(*cn, {7, 8, 9})), (QList<int>{7, 8, 9}));
        QCOMPARE(cn->scalar(QStringLiteral("SELECT MAX(FeesJID) FROM tblFeesJoining")).toInt(), 51);

        // Done once: a second run finds the row id and changes nothing.
        const int rows = cn->scalar(QStringLiteral("SELECT COUNT(*) FROM tblFeesJoining")).toInt();
        // runStep applies the step whether or not it ran before, so this shows that the step
        // itself recognises a table already changed.
        QVERIFY(runStep(*cn, 432).succeeded());
        QCOMPARE(cn->scalar(QStringLiteral("SELECT COUNT(*) FROM tblFeesJoining")).toInt(), rows);
    }

    // The windows' duplicate messages look for these names; a company made before, under other
    // names, gets them from the upgrade.
    void uniqueKeysCarryTheNamesTheWindowsLookFor_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("olderName");
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QString>("idColumn");

        // Makes the row for a key over a single name column. The value has letters outside ASCII,
        // so the duplicate is also tried with such text.
        const auto named = [](const char *column) {
            return QVariantMap{{QString::fromLatin1(column), QStringLiteral("Ünique Ñame")}};
        };
        QTest::newRow("fee head") << "tblFees"
                                  << "IX_tblFees"
                                  << "UX_tblFees_FeesName" << named("FeesName") << "FeesID";
        QTest::newRow("bus stop") << "tblBusStop"
                                  << "IX_tblBusStop"
                                  << "UX_tblBusStop_StopName" << named("StopName") << "StopID";
        QTest::newRow("subject") << "tblSubject"
                                 << "IX_tblSubject"
                                 << "UX_tblSubject_SubjectName" << named("SubjectName") << "SubjectID";
        QTest::newRow("university") << "tblUniversity"
                                    << "IX_tblUniversity"
                                    << "UX_tblUniversity_UniversityName" << named("UniversityName") << "UniversityID";
        QTest::newRow("classification") << "tblClassification"
                                        << "IX_tblClassification"
                                        << "UX_tblClassification_ClassificationName" << named("ClassificationName")
                                        << "ClassificationID";
        QTest::newRow("reservation class")
            << "tblReservationClass"
            << "IX_tblReservationClass"
            << "UX_tblReservationClass_ReservationClass" << named("ReservationClass") << "ReservationClassID";
        QTest::newRow("student category") << "tblStudentCategory"
                                          << "IX_tblStudentCategory"
                                          << "UX_tblStudentCategory_Category" << named("Category") << "CategoryID";
        // The only key here over two columns, so its row needs a value for each of them.
        QTest::newRow("SMS batch") << "tblSendSMS"
                                   << "IX_tblSendSMS"
                                   << "UX_tblSendSMS_StudentID_VchNo"
                                   << QVariantMap{{QStringLiteral("StudentID"), 41}, {QStringLiteral("VchNo"), 3}}
                                   << "ID";
    }

    void uniqueKeysCarryTheNamesTheWindowsLookFor()
    {
        QFETCH(QString, table);
        QFETCH(QString, name);
        QFETCH(QString, olderName);
        QFETCH(QVariantMap, row);
        QFETCH(QString, idColumn);
        test::TestInstall install;
        auto cn = install.createModelCompany(QStringLiteral("Named"));
        // The columns of the key are taken from the row itself, so a data row may hold nothing but
        // key columns. QVariantMap keeps its keys sorted, which puts StudentID before VchNo, and
        // the index comparison below relies on that order.
        const QStringList columns = row.keys();

        // As an older company has it: the key under another name, beside the one of the
        // upgrade where the upgrade made one too.
        cn->execute(QStringLiteral("DROP INDEX ") + name);
        cn->execute(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)").arg(olderName, table, columns.join(u',')));
        // For this table both names exist at once. The step has to remove the older key and must
        // not stumble over a name that is already taken.
        if (table == QLatin1String("tblStudentCategory"))
            cn->execute(QStringLiteral("CREATE UNIQUE INDEX IX_tblStudentCategory ON tblStudentCategory (Category)"));
        const UpgradeResult result = runStep(*cn, 434);
        QVERIFY2(result.succeeded(), qPrintable(result.failures.join(u'\n')));

        // The name alone is not enough: an index with the right name over other columns would fail
        // here.
        QCOMPARE(lowered(db::indexColumns(*cn, name)), lowered(columns));
        QVERIFY(!db::hasIndex(*cn, olderName));
        // Exactly one unique index may be left, so a second key under a third name would be
        // noticed too.
        QCOMPARE(uniqueIndexes(*cn, table), QStringList{name.toLower()});

        QVariantMap first = row;
        // The ids are given and differ, 9001 and 9002, so the second row cannot clash on its id.
        // The violation has to come from the key under test.
        first.insert(idColumn, 9001);
        db::insertRow(*cn, table, first);
        QVariantMap second = row;
        second.insert(idColumn, 9002);
        try {
            db::insertRow(*cn, table, second);
            QFAIL("the duplicate went in");
        } catch (const db::DbError &error) {
            QCOMPARE(error.kind(), db::ErrorKind::UniqueViolation);
        }
    }

    // Keys that a window's own save can break are gone, in a new company and in one made
    // before: joining and class shifting insert a membership without looking for one; a
    // template may list a subject twice, so its mark lists and promotions write two rows for
    // one student and subject; a deleted course leaves its document rows for the next course
    // that takes its id.
    void keysTheWindowsBreakAreGone_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("olderKey"); // empty: the table's primary key
        QTest::addColumn<QString>("index");
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<bool>("older");

        // Adds two data rows for each table: a new company, which is checked as it was made, and
        // an older one, which gets the former key and then the upgrade step.
        const auto rows = [](const char *table, int step, const char *olderKey, const char *index,
                             const QVariantMap &row) {
            for (bool older : {false, true})
                QTest::addRow("%s, %s", table, older ? "older company" : "new company")
                    << QString::fromLatin1(table) << step << QString::fromLatin1(olderKey) << QString::fromLatin1(index)
                    << row << older;
        };
        rows("tblClassStudents", 433, "UX_tblClassStudents_ClassID_SemesterID_StudentID",
             "IX_tblClassStudents_ClassID_SemesterID_StudentID",
             {{QStringLiteral("ClassID"), 5},
              {QStringLiteral("SemesterID"), 1},
              {QStringLiteral("StudentID"), 41},
              {QStringLiteral("RollNUmber"), 1}});
        rows("tblMarkListDetails", 435, "UX_tblMarkListDetails_VchID_StudentID_SubjectID",
             "IX_tblMarkListDetails_VchID_StudentID_SubjectID",
             {{QStringLiteral("VchID"), 3},
              {QStringLiteral("StudentID"), 41},
              {QStringLiteral("SubjectID"), 2},
              {QStringLiteral("Marks"), 61}});
        rows("tblPromotionDetails", 436, "UX_tblPromotionDetails_VchID_MarklistID_StudentID_SubjectID",
             "IX_tblPromotionDetails_VchID_MarklistID_StudentID_SubjectID",
             {{QStringLiteral("VchID"), 3},
              {QStringLiteral("MarklistID"), 4},
              {QStringLiteral("StudentID"), 41},
              {QStringLiteral("SubjectID"), 2},
              {QStringLiteral("Marks"), 61}});
        // The empty older key sends this table down another path in the test: its former key was
        // the primary key, so the whole table is rebuilt and not just an index.
        rows("tblCourseDocuments", 437, "", "IX_tblCourseDocuments_CourseID_SlNo",
             {{QStringLiteral("CourseID"), 6},
              {QStringLiteral("SlNo"), 1},
              {QStringLiteral("DocumentID"), 2},
              {QStringLiteral("Remarks"), QStringLiteral("1")}});
    }

    void keysTheWindowsBreakAreGone()
    {
        QFETCH(QString, table);
        QFETCH(int, step);
        QFETCH(QString, olderKey);
        QFETCH(QString, index);
        QFETCH(QVariantMap, row);
        QFETCH(bool, older);
        test::TestInstall install;
        auto cn = install.createModelCompany(QStringLiteral("Keys"));
        // A primary key is part of the table definition here, so the table is dropped and created
        // again with CourseID and SlNo as its key and without further indexes. One row goes in
        // before the step, so the step meets a table that is not empty.
        if (older && olderKey.isEmpty()) {
            db::TableDef def = *findCompanyTable(table);
            def.primaryKey = {QStringLiteral("CourseID"), QStringLiteral("SlNo")};
            def.indexes.clear();
            cn->execute(QStringLiteral("DROP TABLE ") + table);
            QVERIFY(db::createTableIfMissing(*cn, def));
            db::insertRow(*cn, table, row);
        } else if (older) {
            // The columns are read from the present index before it is dropped. Afterwards there
            // would be nothing left to read them from, and the older unique index needs the same
            // ones.
            const QStringList columns = db::indexColumns(*cn, index);
            cn->execute(QStringLiteral("DROP INDEX ") + index);
            cn->execute(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)").arg(olderKey, table, columns.join(u',')));
        }
        if (older) {
            const UpgradeResult result = runStep(*cn, step);
            QVERIFY2(result.succeeded(), qPrintable(result.failures.join(u'\n')));
            // For the empty older key there is no index name to look up, so the first half of the
            // condition settles it.
            QVERIFY(olderKey.isEmpty() || !db::hasIndex(*cn, olderKey));
        }
        // The plain index must exist while both lists below are empty: lookups keep their index,
        // but nothing in the table forces rows to be unique.
        QVERIFY(db::hasIndex(*cn, index));
        QCOMPARE(uniqueIndexes(*cn, table), QStringList());
        QCOMPARE(db::primaryKeyColumns(*cn, table), QStringList());

        db::Transaction transaction(*cn);
        // Counted after the step, so rows that were already there do not disturb the result; only
        // the two inserts below may add to it.
        const int before = cn->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
        // The same row goes in twice without a change. Any unique key left on its columns would
        // throw at the second insert at the latest, and the test would fail before the count.
        db::insertRow(*cn, table, row);
        db::insertRow(*cn, table, row);
        transaction.commit();
        QCOMPARE(cn->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(), before + 2);
    }
};

TAVRIN_REGISTER_TEST(KeysTest)
#include "tst_keys.moc"
