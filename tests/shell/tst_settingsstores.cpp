/*
 * Checks the two settings stores, company options in tblAppSettings and per-computer values in
 * tblSettings, and the grid layouts kept in the latter. The same call with a write flag reads or
 * writes, and the tests pin down where the stores differ: what a missing or empty value returns,
 * and whether a read leaves a row behind. Failures are tried with a table missing, a null value or
 * a closed connection. Outside a transaction a failing store returns and may show a message, while
 * inside one it must throw so that the save is rolled back.
 */
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/AppContext.h"
#include "shell/SettingsStores.h"

#include "platform/db/DbError.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// Mixes a quote, LIKE wildcards, backslashes, SQL punctuation and non-Latin letters, so that a
// value pasted into a statement or squeezed through a narrow encoding would come back changed.
const QString Awkward = QStringLiteral("O'Brien 100% _x_ C:\\dir\\ ;-- DROP TABLE tblAppSettings; Ünïcødé ಕನ್ನಡ");

// Reads the table directly, past AppSetting, so a fault that cancels itself out between writing
// and reading still shows.
QString storedOption(db::Connection &cn, const QString &key)
{
    return cn.scalar(QStringLiteral("SELECT ValueName FROM tblAppSettings WHERE KeyName = ?"), {key}).toString();
}

// What the store is asked inside a save, by the rows of insideASaveAFailureEndsTheSave.
enum class StoreCall { ReadOption, WriteOption, ReadComputerValue, WriteComputerValue };

// Uses the overloads that take a connection, so that the call runs on the one holding the
// transaction. The returned text is dropped because the callers look just at exceptions and
// messages, and the key BLNNULL is the row that they fill with null.
void callStore(db::Connection &cn, StoreCall call)
{
    const QString key = QStringLiteral("BLNNULL");
    switch (call) {
    case StoreCall::ReadOption: AppSetting(cn, key, false, QStringLiteral("1")); break;
    case StoreCall::WriteOption: AppSetting(cn, key, true, QStringLiteral("1")); break;
    case StoreCall::ReadComputerValue: SystemSetting(cn, QStringLiteral("PC9"), key, false, QStringLiteral("1")); break;
    case StoreCall::WriteComputerValue: SystemSetting(cn, QStringLiteral("PC9"), key, true, QStringLiteral("1")); break;
    }
}

} // namespace

// Lets the enum travel through a QTest data column and QFETCH.
Q_DECLARE_METATYPE(StoreCall)

class SettingsStoresTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void optionsReadDefaultsAndKeepTextExactly()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        // Starts from an empty table, so the row counts below are exact.
        cn.execute(QStringLiteral("DELETE FROM tblAppSettings"));

        QCOMPARE(AppSetting(QStringLiteral("BLNBUS"), false, QStringLiteral("0")), QStringLiteral("0"));
        QCOMPARE(test::rowCount(cn, QStringLiteral("tblAppSettings")), 0); // a read stores nothing

        // A write returns an empty string, not the value stored.
        QCOMPARE(AppSetting(QStringLiteral("MAJORCURRENCY"), true, QStringLiteral("Rupees")), QString());
        QCOMPARE(AppSetting(QStringLiteral("STRREPORTSETTINGS"), true, Awkward), QString());
        QCOMPARE(AppSetting(QStringLiteral("STRREPORTSETTINGS"), false), Awkward);
        QCOMPARE(storedOption(cn, QStringLiteral("STRREPORTSETTINGS")), Awkward);
        // The awkward text must also work as a key, since keys reach the database just as values
        // do.
        QCOMPARE(AppSetting(Awkward, true, QStringLiteral("odd key")), QString());
        QCOMPARE(AppSetting(Awkward, false), QStringLiteral("odd key"));
        QCOMPARE(AppSetting(QStringLiteral("MAJORCURRENCY"), false), QStringLiteral("Rupees"));
        QCOMPARE(AppSetting(QStringLiteral("majorcurrency"), false), QStringLiteral("Rupees")); // keys ignore case

        QCOMPARE(AppSetting(QStringLiteral("MAJORCURRENCY"), true, QStringLiteral("Dirham")), QString());
        // The three rows are MAJORCURRENCY, STRREPORTSETTINGS and the awkward key; writing Dirham
        // over Rupees must not add a fourth.
        QCOMPARE(test::rowCount(cn, QStringLiteral("tblAppSettings")), 3); // rewritten in place
        QCOMPARE(storedOption(cn, QStringLiteral("STRREPORTSETTINGS")), Awkward);

        QCOMPARE(AppSetting(QStringLiteral("MINORCURRENCY"), true, QString()), QString());
        // An option stored as empty text reads as the default, here Paise. Per-computer values
        // differ: there an empty value is returned as it is.
        QCOMPARE(AppSetting(QStringLiteral("MINORCURRENCY"), false, QStringLiteral("Paise")), QStringLiteral("Paise"));

        cn.execute(QStringLiteral("INSERT INTO tblAppSettings (KeyName, ValueName) VALUES ('BLNNULL', NULL)"));
        // A null is not treated as missing: the result is empty instead of the default 1, and the
        // user is told.
        QCOMPARE(AppSetting(QStringLiteral("BLNNULL"), false, QStringLiteral("1")), QString());
        // The list holds this one message, so the reads and writes before it were quiet.
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("Invalid use of Null")});
    }

    void missingOptionsTableIsMadeFromTheServersValues()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        cn.execute(QStringLiteral("DROP TABLE tblAppSettings"));
        // The new options are taken from the rows in tblSettings that carry the server's name, so
        // the rows below have to use the same one.
        const QString server = globalSettings().ServerName;
        // BLNBUS is 1 for the server and 0 for PC9, so reading 1 afterwards shows whose row was
        // copied.
        for (const auto &[key, value, computer] : {std::tuple{"BLNBUS", "1", server}, std::tuple{"QelAMT", "2", server},
                                                   std::tuple{"BLNBUS", "0", QStringLiteral("PC9")}})
            cn.execute(QStringLiteral("INSERT INTO tblSettings (KeyName, valueName, SystemName) VALUES (?, ?, ?)"),
                       {QString::fromLatin1(key), QString::fromLatin1(value), computer});

        // The call that finds the table missing makes it and gives the message, but returns an
        // empty string and not even the default 0. The copied value appears from the next read on.
        QCOMPARE(AppSetting(QStringLiteral("BLNBUS"), false, QStringLiteral("0")), QString());
        QVERIFY(cn.hasTable(QStringLiteral("tblAppSettings")));
        QCOMPARE(AppSetting(QStringLiteral("BLNBUS"), false, QStringLiteral("0")), QStringLiteral("1"));
        QCOMPARE(AppSetting(QStringLiteral("QelAMT"), false), QStringLiteral("2"));
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("Please Reset application Settings.")});
        // With the tables in place this must change nothing and stay quiet.
        CreateSettingsTables();
        QCOMPARE(fixture.messages.shown().size(), 1); // once only
    }

    void perComputerValuesBelongToTheirComputer()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        cn.execute(QStringLiteral("DELETE FROM tblSettings"));

        // Unlike AppSetting, reading a missing value here also stores the default under this
        // computer's name, as the query below confirms.
        QCOMPARE(SystemSetting(QStringLiteral("BLNSUBWINDOW"), false, QStringLiteral("0")), QStringLiteral("0"));
        QCOMPARE(cn.scalar(QStringLiteral(
                               "SELECT valueName FROM tblSettings WHERE KeyName = 'BLNSUBWINDOW' AND SystemName = ?"),
                           {QString::fromLatin1(test::TestComputer)})
                     .toString(),
                 QStringLiteral("0"));

        QCOMPARE(SystemSetting(cn, QStringLiteral("PC9"), QStringLiteral("BLNSUBWINDOW"), true, QStringLiteral("1")),
                 QString());
        // The default 5 is there to be ignored: this computer keeps its stored 0 even after PC9
        // was given 1.
        QCOMPARE(SystemSetting(QStringLiteral("BLNSUBWINDOW"), false, QStringLiteral("5")), QStringLiteral("0"));
        QCOMPARE(SystemSetting(cn, QStringLiteral("PC9"), QStringLiteral("BLNSUBWINDOW"), false, QStringLiteral("5")),
                 QStringLiteral("1"));

        QCOMPARE(SystemSetting(QStringLiteral("STRARABFONTNAME"), true, Awkward), QString());
        QCOMPARE(SystemSetting(QStringLiteral("STRARABFONTNAME"), false, QStringLiteral("Tahoma")), Awkward);
        QCOMPARE(SystemSetting(QStringLiteral("STRARABFONTNAME"), true, QString()), QString());
        QCOMPARE(SystemSetting(QStringLiteral("STRARABFONTNAME"), false, QStringLiteral("Tahoma")),
                 QString()); // an empty value is a value
        // BLNSUBWINDOW for two computers and STRARABFONTNAME for one make three rows, so rewriting
        // the font name added none.
        QCOMPARE(test::rowCount(cn, QStringLiteral("tblSettings")), 3);
        QVERIFY(fixture.messages.shown().isEmpty());
    }

    void aFailedWriteIsReported_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("table missing") << false;
        QTest::newRow("company connection closed") << true;
    }

    void aFailedWriteIsReported()
    {
        QFETCH(bool, closed);
        test::ShellFixture fixture;
        // Two ways for the same write to fail: with no connection at all, or with a live
        // connection and no table.
        if (closed)
            fixture.company().close();
        else
            fixture.company().execute(QStringLiteral("DROP TABLE tblSettings"));
        // A failed write returns the same empty string as a successful one, so the message is the
        // one sign of it.
        QCOMPARE(SystemSetting(QStringLiteral("BLNSUBWINDOW"), true, QStringLiteral("1")), QString());
        QCOMPARE(fixture.messages.shown().size(), 1);
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
        // A value that cannot be read is no value, and nothing to tell the user about.
        QCOMPARE(SystemSetting(QStringLiteral("BLNSUBWINDOW"), false, QStringLiteral("0")), QString());
        // Still the one message from the write; the failed read added none.
        QCOMPARE(fixture.messages.shown().size(), 1);
    }

    // Inside a save a store that fails throws: the save rolls back (its own row is gone), the
    // user is told nothing by the store (the save's window says why, once), and no missing table
    // is made in the middle of it. Outside a save the same calls tell the user as before.
    void insideASaveAFailureEndsTheSave_data()
    {
        QTest::addColumn<StoreCall>("call");
        QTest::addColumn<QString>("dropped");     // the table that is not there; empty: none
        QTest::addColumn<QString>("toldOutside"); // "*": the database's own words
        QTest::newRow("option read, table missing") << StoreCall::ReadOption << "tblAppSettings"
                                                    << "Please Reset application Settings.";
        QTest::newRow("option written, table missing") << StoreCall::WriteOption << "tblAppSettings"
                                                       << "Please Reset application Settings.";
        // Nothing is dropped here: the table exists and the failure comes from the null in the row
        // itself.
        QTest::newRow("option holding null") << StoreCall::ReadOption << ""
                                             << "Invalid use of Null";
        // Outside a save this read fails quietly, while the write in the next row shows a message
        // in the database's own words.
        QTest::newRow("computer value read, table missing") << StoreCall::ReadComputerValue << "tblSettings"
                                                            << "";
        QTest::newRow("computer value written, table missing") << StoreCall::WriteComputerValue << "tblSettings"
                                                               << "*";
    }

    void insideASaveAFailureEndsTheSave()
    {
        QFETCH(StoreCall, call);
        QFETCH(QString, dropped);
        QFETCH(QString, toldOutside);
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        // Made before the transaction starts, so that the table outlives the rollback and its rows
        // can still be counted.
        db::createTableIfMissing(cn,
                                 {QStringLiteral("tblSaveProbe"),
                                  {{QStringLiteral("ID"), db::ColumnType::Id, true}},
                                  {QStringLiteral("ID")}});
        // Needed by the null case and inserted before the drop, because afterwards tblAppSettings
        // may be gone.
        cn.execute(QStringLiteral("INSERT INTO tblAppSettings (KeyName, ValueName) VALUES ('BLNNULL', NULL)"));
        if (!dropped.isEmpty())
            cn.execute(QStringLiteral("DROP TABLE ") + dropped);

        bool thrown = false;
        try {
            db::Transaction save(cn);
            cn.execute(QStringLiteral("INSERT INTO tblSaveProbe (ID) VALUES (1)"));
            callStore(cn, call);
            // Not reached when the store throws as it should. A store that swallowed its failure
            // would let the probe row be committed, and the checks below would fail.
            save.commit();
        } catch (const std::exception &) {
            thrown = true;
        }
        QVERIFY(thrown);
        QVERIFY(fixture.messages.shown().isEmpty());
        QVERIFY(!cn.inTransaction());
        // The row inserted ahead of the failing call must be gone too, which shows that the whole
        // save was undone and not just the store's part.
        QCOMPARE(test::rowCount(cn, QStringLiteral("tblSaveProbe")), 0);
        if (!dropped.isEmpty())
            QVERIFY(!cn.hasTable(dropped));

        // The same call on the same connection, now without a transaction: an exception here would
        // fail the test, as nothing catches it.
        callStore(cn, call);
        if (toldOutside == QLatin1String("*")) {
            // The text comes from the database, so just the number of boxes and the icon are
            // compared.
            QCOMPARE(fixture.messages.shown().size(), 1);
            QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
        } else if (toldOutside.isEmpty()) {
            // A value that cannot be read is no value, outside a save.
            QVERIFY(fixture.messages.shown().isEmpty());
        } else {
            QCOMPARE(fixture.messages.texts(), QStringList{toldOutside});
        }
    }

    void gridLayoutsAreKeptPerComputer()
    {
        test::ShellFixture fixture;
        QTableWidget grid(3, 5);
        // The object name is part of the key under which the layout is stored: TESTCO, then
        // TrialBalance, then msgGrid.
        grid.setObjectName(QStringLiteral("msgGrid"));
        // The 0 is deliberate: a column of no width must come back that way and not be taken for a
        // missing entry.
        const QList<int> widths{40, 120, 75, 0, 210};
        for (int c = 0; c < 5; ++c)
            grid.setColumnWidth(c, widths.at(c));
        GridLayout(&grid, QStringLiteral("TrialBalance"), true);
        // Kept in twips by the screen's density.
        QString twips;
        // A twip is 1/1440 inch. At 96 dots to the inch the widths 40, 120, 75, 0 and 210 become
        // ":600:1800:1125:0:3150", with a colon before each number, the first included.
        for (int width : widths)
            twips += u':' + QString::number(qRound(width * 1440.0 / grid.logicalDpiX()));
        QCOMPARE(SystemSetting(QStringLiteral("TESTCOTrialBalancemsgGrid"), false), twips);

        // Has two columns more than the stored layout but the same object name, so it reads the
        // same entry; columns 5 and 6 have no stored width and must keep their 66.
        QTableWidget wider(3, 7);
        wider.setObjectName(QStringLiteral("msgGrid"));
        // Wider than the least a heading of any desktop font allows, so the width set is the one kept.
        for (int c = 0; c < 7; ++c)
            wider.setColumnWidth(c, 66);
        GridLayout(&wider, QStringLiteral("TrialBalance"), false);
        for (int c = 0; c < 5; ++c)
            QCOMPARE(wider.columnWidth(c), widths.at(c));
        QCOMPARE(wider.columnWidth(5), 66);
        QCOMPARE(wider.columnWidth(6), 66);

        QTreeWidget list;
        list.setObjectName(QStringLiteral("lvwStudents"));
        list.setColumnCount(3);
        list.setColumnWidth(0, 150);
        list.setColumnWidth(1, 90);
        list.setColumnWidth(2, 60);
        GridLayout(&list, QStringLiteral("StudentPick"), true);
        // Changed after saving, so that getting 90 back proves the width was restored and not
        // merely left alone.
        list.setColumnWidth(1, 10);
        GridLayout(&list, QStringLiteral("StudentPick"), false);
        QCOMPARE(list.columnWidth(1), 90);

        QLineEdit other;
        other.setObjectName(QStringLiteral("txtName"));
        // A widget that is neither a table nor a tree has no columns to keep, so saving it must
        // store nothing; the read below then falls back to its default.
        GridLayout(&other, QStringLiteral("x"), true);
        QCOMPARE(SystemSetting(QStringLiteral("TESTCOxtxtName"), false, QStringLiteral("none")),
                 QStringLiteral("none"));
    }
};

TAVRIN_REGISTER_TEST(SettingsStoresTest)
#include "tst_settingsstores.moc"
