/*
 * Saves voucher types into a newly made model company and checks the stored columns, what the two
 * readers make of them, and that a failed save changes no row. Most saves start from
 * feesCounter(), with a few fields altered, and pass through SaveVoucherType() inside a
 * transaction that the caller commits. The result is then looked at raw through column(), as a
 * record through ReadVoucherTypeRecord(), or as ids and flags through LoadVoucherTypeSettings().
 * The last two tests insert rows directly instead, to check the reading of sparse rows and of
 * postings.
 */
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "vouchertypes/VoucherTypeRecord.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::vouchertypes;

namespace {

// A column name cannot be bound as a parameter, so it is joined into the SQL and has to be a fixed
// name from the test. Callers that use toString() cannot tell a null from an empty text, as both
// give an empty string. hotKeyTakeover() takes a null VchTypeID as the sign that there is no such
// row.
QVariant column(db::Connection &company, const QString &name, qint64 vchTypeId)
{
    return company.scalar(QStringLiteral("SELECT ") + name + QStringLiteral(" FROM tblVchType WHERE VchTypeID = ?"),
                          {vchTypeId});
}

// Writes the column directly, past SaveVoucherType(), so that setting up a key does not itself
// take it away from another type.
void setShortKey(db::Connection &company, qint64 vchTypeId, const QString &key)
{
    company.execute(QStringLiteral("UPDATE tblVchType SET ShortKey = ? WHERE VchTypeID = ?"), {key, vchTypeId});
}

// A fees receipt type with something in every part of the window.
VoucherTypeRecord feesCounter()
{
    VoucherTypeRecord r;
    // The outer blanks and the apostrophe are there to be removed: the name is expected in the
    // table as "Fees OCounter".
    r.name = QStringLiteral("  Fees O'Counter ");
    r.parentId = 24;
    r.description = QStringLiteral(" Front desk ");
    r.active = false;
    r.sortOrder = 7;
    r.shortKey = QStringLiteral("Ctrl+Shift+F");
    r.numberingCode = 1;
    r.prefix = QStringLiteral("FC/");
    r.debitGroupIds = {16, 17};
    r.creditGroupIds = {7, 10, 12};
    // These groups are stored only when the extra-accounts key is among settingKeys. The keys set
    // below do not include it, so a plain save of this record loses the 3.
    r.extraAccountsGroupIds = {3};
    r.itemClassIds = {2};
    // 5000000000 does not fit in 32 bits, so an id list cut to int anywhere on the way would fail
    // the comparison. The service tax ledger below does the same for a single id.
    r.primaryCostCentreIds = {1, 5000000000LL};
    r.secondaryCostCentreIds = {4};
    r.orderVchTypeIds = {24, 50};
    r.staffIds = {12, 40};
    r.jobCardVchTypeId = 44;
    r.customFields[0] = QStringLiteral("Counter");
    r.customFields[2] = QStringLiteral("Token");
    r.detailField1Formula = QStringLiteral("[Amount]*2");
    r.useAsCostFactor = true;
    r.settingKeys = {QStringLiteral("BLNSHOWPREVIEW"), QStringLiteral("BLNPRINTIMMEDIATELY")};
    r.negativeBalance = 2;
    r.creditLimit = 1;
    r.roundOffBlock = 0.25;
    r.roundOffMode = 3;
    r.consolidated = 2;
    r.consolidatedLedgerId = 40000;
    r.cessLedgerId = 44;
    r.serviceTaxLedgerId = 5000000001LL;
    r.taxClassWiseLedgers = QStringLiteral("1=0=0=0=0=0?");
    r.columnWidths = QStringLiteral("1200;800;");
    r.defaultMop = 1;
    r.lockMop = true;
    r.defaultSalesmanId = 3;
    r.defaultPrintId = -1;
    r.lockPrint = true;
    r.addCharges = {1, 0, 2, 0};
    r.vehicleCheckList = QStringLiteral("Mirror(L)");
    r.gridColor = QStringLiteral("255");
    return r;
}

// SaveVoucherType() works inside the caller's transaction and leaves the commit to it. Use this
// where the test reads the saved row afterwards; tests that need the transaction open or expect a
// failure handle it themselves.
qint64 saveCommitted(db::Connection &company, const VoucherTypeRecord &record)
{
    db::Transaction transaction(company);
    const qint64 id = SaveVoucherType(transaction, record);
    transaction.commit();
    return id;
}

} // namespace

// Each test makes its own install and model company, so saved rows and moved hot keys do not reach
// the next one. The company is declared after the install and is therefore released before it.
class VoucherTypeRecordTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // A new voucher type takes the highest id plus one, never below 50 and never 1005.
    void newIds_data()
    {
        // keepUpTo deletes the types with higher ids, with -1 leaving the model's own rows, and
        // extraRow adds one row to be the highest, with 0 adding none. Highest 30 would give 31,
        // which is raised to 50; highest 1004 would give 1005, which is passed over for 1006; the
        // untouched model has 51 and gives 52.
        QTest::addColumn<qint64>("keepUpTo");
        QTest::addColumn<qint64>("extraRow");
        QTest::addColumn<qint64>("expected");

        QTest::newRow("highest 30") << qint64(30) << qint64(0) << qint64(50);
        QTest::newRow("highest 1004: not the openings' id") << qint64(51) << qint64(1004) << qint64(1006);
        QTest::newRow("highest 1005") << qint64(51) << qint64(1005) << qint64(1006);
        QTest::newRow("as the model is made: highest 51") << qint64(-1) << qint64(0) << qint64(52);
    }
    void newIds()
    {
        QFETCH(qint64, keepUpTo);
        QFETCH(qint64, extraRow);
        test::TestInstall install;
        const auto company = install.createModelCompany(QStringLiteral("TESTCO"));
        // The deletions, the extra row, the save and the reading of the name all happen in this
        // one transaction, which is not committed. The reading goes over the same connection and
        // so sees the new row.
        db::Transaction transaction(*company);
        if (keepUpTo >= 0)
            company->execute(QStringLiteral("DELETE FROM tblVchType WHERE VchTypeID > ?"), {keepUpTo});
        if (extraRow > 0)
            db::insertRow(*company, QStringLiteral("tblVchType"),
                          {{QStringLiteral("VchTypeID"), extraRow},
                           {QStringLiteral("VchType"), QStringLiteral("Highest")},
                           {QStringLiteral("ParentID"), 24}});

        // feesCounter() sets no id, and that is what makes the save add a type instead of editing
        // one.
        const qint64 id = SaveVoucherType(transaction, feesCounter());

        QTEST(id, "expected");
        QCOMPARE(column(*company, QStringLiteral("VchType"), id).toString(), QStringLiteral("Fees OCounter"));
    }

    // Group lists stored between their -1 markers ("-1-1" for none), the option keys each with
    // its ";", and the extra accounts' groups only under the extra-accounts key in its own case.
    void storedForms_data()
    {
        QTest::addColumn<QList<qint64>>("debitGroups");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("debitText");
        QTest::addColumn<QString>("settingsText");
        QTest::addColumn<QString>("extraText");

        QTest::newRow("no group ticked") << QList<qint64>{} << QStringList{} << QStringLiteral("-1-1") << QString()
                                         << QString();
        // The extra group 3 in the last column comes from feesCounter(); the row itself only
        // switches the key on. The ids 7 and 10 become "-1,7,10,-1", and each key gets a ";" after
        // it, the last one too.
        QTest::newRow("groups 7 and 10, extra accounts on")
            << QList<qint64>{7, 10} << QStringList{QStringLiteral("BLNEXTRAACCOUNTS"), QStringLiteral("BLNSHOWPREVIEW")}
            << QStringLiteral("-1,7,10,-1") << QStringLiteral("BLNEXTRAACCOUNTS;BLNSHOWPREVIEW;")
            << QStringLiteral("-1,3,-1");
        // The key is stored in the case it was given, but it does not count as the extra-accounts
        // key, so group 3 is left out and the column reads as empty.
        QTest::newRow("extra-accounts key in another case")
            << QList<qint64>{16} << QStringList{QStringLiteral("blnExtraAccounts")} << QStringLiteral("-1,16,-1")
            << QStringLiteral("blnExtraAccounts;") << QString();
    }
    void storedForms()
    {
        QFETCH(QList<qint64>, debitGroups);
        QFETCH(QStringList, keys);
        test::TestInstall install;
        const auto company = install.createModelCompany(QStringLiteral("TESTCO"));
        VoucherTypeRecord record = feesCounter();
        record.debitGroupIds = debitGroups;
        record.settingKeys = keys;
        const qint64 id = saveCommitted(*company, record);

        // QTEST fetches the expected value itself from the data column named in its second
        // argument, which is why the three text columns have no QFETCH above.
        QTEST(column(*company, QStringLiteral("DebitGroupIDs"), id).toString(), "debitText");
        QTEST(column(*company, QStringLiteral("GeneralSettings"), id).toString(), "settingsText");
        QTEST(column(*company, QStringLiteral("ExtraAccountsGroupIDS"), id).toString(), "extraText");

        // Both readers take the stored form back as the groups ticked; the settings make a
        // list of none a limit to no group at all.
        QCOMPARE(ReadVoucherTypeRecord(*company, id)->record.debitGroupIds, debitGroups);
        // Has to exist before the settings are loaded, so that a message raised while the stored
        // text is read is recorded and can be checked for.
        test::ScriptedMessages messages;
        VoucherTypeSettings settings;
        LoadVoucherTypeSettings(*company, id, settings);
        QVERIFY(messages.shown().isEmpty());
        // The true marks the limit as being in force. With no group ticked the list is empty but
        // the limit still holds, so it must not be equal to a default IdLimit.
        QCOMPARE(settings.DebitGroupIDs, (IdLimit{true, debitGroups}));
    }

    // What is saved is what the window reads back, on a new type and on its edit.
    void savedTypeReadsBack()
    {
        test::TestInstall install;
        const auto company = install.createModelCompany(QStringLiteral("TESTCO"));
        VoucherTypeRecord record = feesCounter();
        record.id = saveCommitted(*company, record);

        std::optional<StoredVoucherType> stored = ReadVoucherTypeRecord(*company, record.id);
        QVERIFY(stored);
        // Saving changes three fields on purpose: name and description lose their outer blanks,
        // the name also its apostrophe, and the extra groups go because their key is not set. The
        // other fields compared are expected back as they were given.
        VoucherTypeRecord expected = record;
        expected.name = QStringLiteral("Fees OCounter");
        expected.description = QStringLiteral("Front desk");
        expected.extraAccountsGroupIds.clear();
        QCOMPARE(stored->record.name, expected.name);
        QCOMPARE(stored->record.description, expected.description);
        QCOMPARE(stored->record.parentId, 24);
        QVERIFY(!stored->isBase());
        QVERIFY(!stored->record.active);
        // The sort order, the numbering code and the cost-factor flag are read beside the record
        // and not from it, because there a null column can be told from a value. This row has all
        // three filled.
        QCOMPARE(stored->sortOrder, 7);
        QCOMPARE(stored->record.shortKey, QStringLiteral("Ctrl+Shift+F"));
        QCOMPARE(stored->numberingCode, 1);
        QCOMPARE(stored->record.prefix, QStringLiteral("FC/"));
        QCOMPARE(stored->record.creditGroupIds, expected.creditGroupIds);
        QCOMPARE(stored->record.extraAccountsGroupIds, expected.extraAccountsGroupIds);
        QCOMPARE(stored->record.primaryCostCentreIds, expected.primaryCostCentreIds);
        QCOMPARE(stored->record.orderVchTypeIds, expected.orderVchTypeIds);
        QCOMPARE(stored->record.staffIds, expected.staffIds);
        QCOMPARE(stored->record.jobCardVchTypeId, 44);
        QCOMPARE(stored->record.customFields, expected.customFields);
        QCOMPARE(stored->record.detailField1Formula, expected.detailField1Formula);
        QCOMPARE(stored->useAsCostFactor, true);
        QCOMPARE(stored->record.settingKeys, expected.settingKeys);
        QCOMPARE(stored->record.roundOffBlock, 0.25);
        QCOMPARE(stored->record.consolidatedLedgerId, 40000);
        QCOMPARE(stored->record.serviceTaxLedgerId, 5000000001LL);
        QCOMPARE(stored->record.columnWidths, expected.columnWidths);
        // A default print id of -1 is a value like any other here and must not be turned into 0.
        QCOMPARE(stored->record.defaultPrintId, -1);
        QCOMPARE(stored->record.addCharges, expected.addCharges);
        QCOMPARE(stored->record.gridColor, QStringLiteral("255"));
        QCOMPARE(column(*company, QStringLiteral("Sufix"), record.id).toString(), QString());

        // The edit keeps the id and rewrites the row.
        const qint64 before = test::rowCount(*company, QStringLiteral("tblVchType"));
        record.name = QStringLiteral("Fees Counter 2");
        // NoShortKey is the text that stands for having no hot key. It is stored and read back as
        // text like a real key.
        record.shortKey = QString::fromLatin1(NoShortKey);
        record.staffIds = {};
        record.primaryCostCentreIds = {3};
        QCOMPARE(saveCommitted(*company, record), record.id);
        QCOMPARE(test::rowCount(*company, QStringLiteral("tblVchType")), before);
        stored = ReadVoucherTypeRecord(*company, record.id);
        QCOMPARE(stored->record.name, QStringLiteral("Fees Counter 2"));
        QCOMPARE(stored->record.shortKey, QString::fromLatin1(NoShortKey));
        QCOMPARE(stored->record.staffIds, QList<qint64>{});

        // The transaction windows get the same lists as ids.
        test::ScriptedMessages messages;
        VoucherTypeSettings settings;
        LoadVoucherTypeSettings(*company, record.id, settings);
        QVERIFY(messages.shown().isEmpty());
        QCOMPARE(settings.PrimaryCCIDs, (IdLimit{true, {3}}));
        // An empty staff list means no limit, unlike the debit groups in storedForms(), where an
        // empty list limits to no group at all.
        QCOMPARE(settings.StaffIDs, IdLimit{});
        // The two setting keys from feesCounter(), stored as text in one column, arrive here as
        // separate flags.
        QVERIFY(settings.ShowPreview && settings.PrintImmediately);
        QCOMPARE(settings.ServiceTaxLedger, 5000000001LL);
    }

    // The hot key is taken from the type that held it only when the save goes through; a
    // duplicate name or an edit of a type that is gone leaves every row as it was.
    void hotKeyTakeover_data()
    {
        // Id 0 asks for a new type, 9 is a type the model has, and 4321 belongs to no type. The
        // last column tells whether the save must go through.
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortKey");
        QTest::addColumn<bool>("saved");

        QTest::newRow("new type takes the key")
            << qint64(0) << QStringLiteral("Counter") << QStringLiteral("Ctrl+1") << true;
        // Keys are matched without regard to case, so type 7 loses "Ctrl+1" here too, while the
        // new type keeps the key as it was typed, "ctrl+1".
        QTest::newRow("key typed in another case")
            << qint64(0) << QStringLiteral("Counter") << QStringLiteral("ctrl+1") << true;
        QTest::newRow("edit takes the key")
            << qint64(9) << QStringLiteral("Contra") << QStringLiteral("Ctrl+1") << true;
        // The leading blank is cut before the name is stored, so " Payment" collides with the
        // model's "Payment".
        QTest::newRow("duplicate name") << qint64(0) << QStringLiteral(" Payment") << QStringLiteral("Ctrl+1") << false;
        QTest::newRow("edit of a type that is gone")
            << qint64(4321) << QStringLiteral("Counter") << QStringLiteral("Ctrl+1") << false;
    }
    void hotKeyTakeover()
    {
        QFETCH(qint64, id);
        QFETCH(QString, name);
        QFETCH(QString, shortKey);
        QFETCH(bool, saved);
        test::TestInstall install;
        const auto company = install.createModelCompany(QStringLiteral("TESTCO"));
        // Type 7 holds the key that is to be taken over. Type 8 holds another one and shows that
        // the takeover leaves unrelated keys alone.
        setShortKey(*company, 7, QStringLiteral("Ctrl+1"));
        setShortKey(*company, 8, QStringLiteral("Ctrl+2"));
        const qint64 rowsBefore = test::rowCount(*company, QStringLiteral("tblVchType"));
        // The id a new type would get, worked out before the save so that after a failed one the
        // test can show that no row was left under it.
        const qint64 nextId = company->scalar(QStringLiteral("SELECT MAX(VchTypeID) FROM tblVchType")).toLongLong() + 1;
        VoucherTypeRecord record = feesCounter();
        record.id = id;
        record.name = name;
        // Type 9 is saved with itself as parent; the other rows go under type 24.
        record.parentId = id == 9 ? 9 : 24;
        record.shortKey = shortKey;

        qint64 savedId = 0;
        try {
            // The transaction lives inside the try block, so when the save throws it is already
            // gone, uncommitted, before a catch block runs. The checks after the block therefore
            // see what the failed save really left behind.
            db::Transaction transaction(*company);
            savedId = SaveVoucherType(transaction, record);
            transaction.commit();
            QVERIFY(saved);
        } catch (const db::DbError &error) {
            QVERIFY(!saved);
            // The duplicate name is refused by the database's unique rule and arrives as a
            // DbError, whereas an edit that finds no row arrives as VoucherTypeMissing with the id
            // asked for. Other exceptions are not caught and fail the test.
            QCOMPARE(error.kind(), db::ErrorKind::UniqueViolation);
        } catch (const VoucherTypeMissing &missing) {
            QVERIFY(!saved);
            QCOMPARE(missing.vchTypeId(), id);
            QVERIFY(QString::fromUtf8(missing.what()).contains(QStringLiteral("no longer there")));
        }

        QCOMPARE(column(*company, QStringLiteral("ShortKey"), 8).toString(), QStringLiteral("Ctrl+2"));
        if (saved) {
            QCOMPARE(column(*company, QStringLiteral("ShortKey"), 7).toString(), QString::fromLatin1(NoShortKey));
            QCOMPARE(column(*company, QStringLiteral("ShortKey"), savedId).toString(), shortKey);
            // Only a new type, id 0, adds a row; an edit leaves the count as it was.
            QCOMPARE(test::rowCount(*company, QStringLiteral("tblVchType")), rowsBefore + (id == 0 ? 1 : 0));
        } else {
            QCOMPARE(column(*company, QStringLiteral("ShortKey"), 7).toString(), QStringLiteral("Ctrl+1"));
            QCOMPARE(test::rowCount(*company, QStringLiteral("tblVchType")), rowsBefore);
            QVERIFY(column(*company, QStringLiteral("VchTypeID"), id == 0 ? nextId : id).isNull());
            // The key must still belong to exactly one type, number 7, so the failed save neither
            // took it away nor left a second holder.
            QCOMPARE(company->scalar(QStringLiteral("SELECT COUNT(*) FROM tblVchType WHERE ShortKey = ?"), {shortKey})
                         .toLongLong(),
                     1);
        }
    }

    // The window's read: only types of the kinds it offers, null columns as its defaults, and
    // the few controls that keep their value on a null told apart.
    void readOffersOnlyItsKindsWithDefaults()
    {
        test::TestInstall install;
        const auto company = install.createModelCompany(QStringLiteral("TESTCO"));
        // An id without a row gives an empty result and not an exception.
        QVERIFY(!ReadVoucherTypeRecord(*company, 4321));
        // This row exists, but its parent 28 is not a kind the window offers, so reading it must
        // give nothing, just as for a missing id.
        db::insertRow(*company, QStringLiteral("tblVchType"),
                      {{QStringLiteral("VchTypeID"), 3000},
                       {QStringLiteral("VchType"), QStringLiteral("Stock kind")},
                       {QStringLiteral("ParentID"), 28}});
        QVERIFY(!ReadVoucherTypeRecord(*company, 3000));

        std::optional<StoredVoucherType> base = ReadVoucherTypeRecord(*company, 24);
        QVERIFY(base);
        QVERIFY(base->isBase());
        // The ids come in the order in which the column holds them, not sorted, so the order of
        // this list matters.
        QCOMPARE(base->record.debitGroupIds, (QList<qint64>{2, 6, 7, 8, 9, 1, 5, 16, 17, 10, 19, 15, 12, 13, 14, 20}));

        // Fills a few columns with awkward values and leaves the others out, so that one read
        // covers both. The short key is only blanks, the colour an empty text, the last setting
        // key lacks its ";" and the credit groups are "-1-1", the stored form of none.
        db::insertRow(*company, QStringLiteral("tblVchType"),
                      {{QStringLiteral("VchTypeID"), 3001},
                       {QStringLiteral("VchType"), QStringLiteral("Sparse")},
                       {QStringLiteral("ParentID"), 7},
                       {QStringLiteral("ShortKey"), QStringLiteral("   ")},
                       {QStringLiteral("gridColor"), QStringLiteral("")},
                       {QStringLiteral("DEFMOPID"), -2},
                       {QStringLiteral("GeneralSettings"), QStringLiteral("BLNSHOWPREVIEW;BLNNARRATION")},
                       {QStringLiteral("CreditGroupIDs"), QStringLiteral("-1-1")}});
        const std::optional<StoredVoucherType> sparse = ReadVoucherTypeRecord(*company, 3001);
        QVERIFY(sparse);
        QVERIFY(!sparse->isBase());
        QCOMPARE(sparse->record.shortKey, QString::fromLatin1(NoShortKey));
        QCOMPARE(sparse->record.gridColor, QStringLiteral("16777215"));
        QCOMPARE(sparse->record.jobCardVchTypeId, 43);
        // The stored -2 is kept beside the record, while the record itself carries 2. Code that
        // needs to know what the table really holds has to read the outer value.
        QCOMPARE(sparse->defaultMop, -2);
        QCOMPARE(sparse->record.defaultMop, 2);
        QCOMPARE(sparse->record.taxClassWiseLedgers, QStringLiteral("0"));
        // BLNNARRATION, which has no closing ";" in the stored text, is not among the keys read
        // back.
        QCOMPARE(sparse->record.settingKeys, QStringList{QStringLiteral("BLNSHOWPREVIEW")});
        QCOMPARE(sparse->record.creditGroupIds, QList<qint64>{});
        // The insert gave no value for these four columns. They must come back as having none, not
        // as 0, false or an empty text, so that the window can leave its controls as they are.
        QVERIFY(!sparse->numberingCode);
        QVERIFY(!sparse->sortOrder);
        QVERIFY(!sparse->useAsCostFactor);
        QVERIFY(!sparse->vehicleCheckList);
    }

    // The groups shown as in use are those of the ledgers debited and credited by the type's
    // own postings, read from each posting's debit line; other types' postings do not count.
    void accountGroupsInUse()
    {
        test::TestInstall install;
        const auto company = install.createModelCompany(QStringLiteral("TESTCO"));
        // Pairs of ledger id and account group. The three groups differ, so each group in a result
        // points to a single ledger.
        const QList<QPair<qint64, qint64>> ledgers{{9001, 16}, {9002, 7}, {9003, 10}};
        for (const auto &[lid, group] : ledgers)
            db::insertRow(*company, QStringLiteral("tblLedger"),
                          {{QStringLiteral("LID"), lid},
                           {QStringLiteral("LAliasName"), QStringLiteral("L%1").arg(lid)},
                           {QStringLiteral("LName"), QStringLiteral("L%1").arg(lid)},
                           {QStringLiteral("AccountGroupID"), group}});
        // Each posting is its debit line and the mirrored credit line.
        const auto post = [&company](qint64 vchTypeId, qint64 debited, qint64 credited, double amount) {
            // The second line has the two ledgers swapped and the amount on the credit side.
            // Reading both lines would put each ledger on both sides; for the first posting below,
            // groups 16 and 7 would then each be debited and credited.
            for (const bool debitLine : {true, false})
                db::insertRow(*company, QStringLiteral("tblVoucher"),
                              {{QStringLiteral("VchTypeID"), vchTypeId},
                               {QStringLiteral("DrLID"), debitLine ? debited : credited},
                               {QStringLiteral("CrLID"), debitLine ? credited : debited},
                               {QStringLiteral("AmountD"), debitLine ? amount : 0.0},
                               {QStringLiteral("AmountC"), debitLine ? 0.0 : amount},
                               {QStringLiteral("Particulars"), QStringLiteral("1")}});
        };
        // Ledger 9001 is debited twice, so group 16 must be listed once, and the two credits give
        // groups 7 and 10. The posting of type 8 debits ledger 9003, which would add group 10 to
        // the debit side if types were mixed.
        post(7, 9001, 9002, 100);
        post(7, 9001, 9003, 50);
        post(8, 9003, 9002, 20);

        const GroupsInUse receipt = AccountGroupsInUse(*company, 7);
        QCOMPARE(receipt.debit, QList<qint64>{16});
        QCOMPARE(receipt.credit, (QList<qint64>{7, 10}));
        // Type 9 has no postings, which must give two empty lists.
        const GroupsInUse contra = AccountGroupsInUse(*company, 9);
        QVERIFY(contra.debit.isEmpty() && contra.credit.isEmpty());
    }
};

TAVRIN_REGISTER_TEST(VoucherTypeRecordTest)

#include "tst_vouchertyperecord.moc"
