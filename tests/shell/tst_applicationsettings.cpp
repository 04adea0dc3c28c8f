/*
 * Tests how LoadApplicationSettings fills the global settings record from a company database. A
 * test builds a fixture, writes option rows to tblAppSettings or a profile row to
 * tblCompanyMaster, runs the load, and then checks the record, the values kept in the user's
 * settings store and the messages shown. The transaction view and the profile are handled before
 * the options; an error stops the load with one message and keeps what was set up to then. The
 * record is global and a load does not clear it, so tests that look for an unchanged member give
 * it a known value first.
 */
#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/AppContext.h"
#include "shell/ApplicationSettings.h"
#include "shell/Registry.h"
#include "shell/SettingsStores.h"

#include "platform/sys/UserSettings.h"

#include <QTest>

#include <functional>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

using Row = std::pair<QString, QVariant>;
using Rows = QList<Row>;

// Text with a quote, SQL wildcards, backslashes, a statement separator, a comment mark and
// non-ASCII letters. It has to come through the database and the user store unchanged.
const QString Awkward = QStringLiteral("O'Brien 100% _x_ C:\\dir\\ ;-- Ünïcødé");
// Default returned for a key that was not stored, which keeps a missing key apart from one stored
// with empty text.
const QString None = QStringLiteral("<none>");
// The application name under which the company name is kept a second time, beside the copy under
// the company's own code.
const QString ProgramName = QStringLiteral("TavrinERP");

// The options table holds exactly these rows, inserted in this order.
void setOptions(db::Connection &cn, const Rows &rows)
{
    // Rows already in the table would be loaded too and would blur what a single option does.
    cn.execute(QStringLiteral("DELETE FROM tblAppSettings"));
    // Values are bound as parameters, so a quote needs no escaping and an invalid QVariant goes in
    // as NULL.
    for (const auto &[key, value] : rows)
        cn.execute(QStringLiteral("INSERT INTO tblAppSettings (KeyName, ValueName) VALUES (?, ?)"), {key, value});
}

// A complete company row in which a test changes only the columns it is about. The fields are
// QVariant so that each can be made NULL; the fax number is NULL from the start.
struct Profile
{
    QVariant id = 1;
    QVariant name = QStringLiteral("Green Valley School");
    QVariant address = QStringLiteral("Main Road");
    QVariant city = QStringLiteral("Kochi");
    QVariant state = QStringLiteral("Kerala");
    QVariant postalCode = QStringLiteral("682001");
    QVariant country = QStringLiteral("India");
    QVariant phone = QStringLiteral("0484 200 300");
    QVariant fax = QVariant();
    QVariant cst = QStringLiteral("CST-9");
    QVariant kgst = QStringLiteral("TIN-7");
    QVariant start = QDate(2024, 4, 1);
    QVariant end = QDate(2025, 3, 31);
};

// The profile table holds one row, for the company code given.
void setProfile(db::Connection &cn, const QString &companyCode, const Profile &p)
{
    cn.execute(QStringLiteral("DELETE FROM tblCompanyMaster"));
    // The parameters follow the column list, not the order of the struct: the company code goes in
    // between kgst and the two dates.
    cn.execute(
        QStringLiteral("INSERT INTO tblCompanyMaster (CompanyID, CompanyName, Address, City, StateOrProvince, "
                       "PostalCode, Country, PhoneNumber, FaxNumber, cst, kgst, CompanyCode, FyStartDate, FyEndDate) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {p.id, p.name, p.address, p.city, p.state, p.postalCode, p.country, p.phone, p.fax, p.cst, p.kgst, companyCode,
         p.start, p.end});
}

// Reads back what a load wrote to the "Settings" section for this application name, or None when
// the key is absent.
QString stored(const QString &appName, const QString &key)
{
    return sys::GetSetting(appName, QStringLiteral("Settings"), key, None);
}

// The keys as the server hands them to the loader, in its order.
QStringList keysInServerOrder(db::Connection &cn)
{
    // The query has no ORDER BY, so the order is the server's choice. Tests that depend on it work
    // out their expectation from this list instead of from the order of insertion.
    const db::Recordset rs = cn.query(QStringLiteral("SELECT * FROM tblAppSettings"));
    QStringList keys;
    for (int row = 0; row < rs.recordCount(); ++row)
        keys.append(rs.value(row, QStringLiteral("KeyName")).toString());
    return keys;
}

// Makes one table entry: the member's name as text and a function that reads it.
// QVariant::fromValue keeps the member's own type, such as qint16 or float.
#define MEMBER(name)                                                                                                   \
    {                                                                                                                  \
        QStringLiteral(#name), [](const GlobalSettings &s) { return QVariant::fromValue(s.name); }                     \
    }

// Lets a data row name the member to check as text. The table is built once but holds functions
// rather than values, so each call reads the record as it is at that moment.
QVariant member(const QString &name)
{
    static const QHash<QString, std::function<QVariant(const GlobalSettings &)>> members{
        MEMBER(WindowFontName),     MEMBER(WindowFontSize),
        MEMBER(WindowFontBold),     MEMBER(TextCasing),
        MEMBER(AmountGroupingMode), MEMBER(LoadOnStartup),
        MEMBER(BatchCodeEnabled),   MEMBER(SmsEnabled),
        MEMBER(BusEnabled),         MEMBER(QuantityFormat),
        MEMBER(AmountFormat),       MEMBER(MajorCurrency),
        MEMBER(LakhsCroresInWords), MEMBER(PriceListEnabled),
        MEMBER(CessOnTaxInclusive), MEMBER(ScanCustomerCard),
        MEMBER(TdsEnabled),         MEMBER(CostingMethod),
        MEMBER(SerialNoMode),       MEMBER(OpenFeesReceiptAfterAdmission),
    };
    // A name not in the table gives an empty std::function, and calling that throws, so a misspelt
    // member cannot pass as an ordinary value.
    return members.value(name)(globalSettings());
}

#undef MEMBER

} // namespace

// Each run of a test builds its own fixture, so databases and captured messages are not carried
// from one data row to the next.
class ApplicationSettingsTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Each row stores one option and names the one member it should set. The values are chosen
    // where two rules would give different results.
    void eachOptionIsDecodedByItsRule_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariant>("expected");

        const auto row = [](const char *name, const char *key, const QString &value, const char *member,
                            QVariant expected) {
            QTest::newRow(name) << QString::fromLatin1(key) << value << QString::fromLatin1(member) << expected;
        };
        const auto on = QVariant(true);
        const auto off = QVariant(false);
        // The integer options are held in 16 bits, so the expected value is wrapped as qint16 like
        // the member itself.
        const auto int16 = [](int v) { return QVariant::fromValue(qint16(v)); };
        const auto S = [](const char *text) { return QString::fromUtf8(text); };

        // Keys are compared whole, without regard to case.
        row("lower-case key", "blnbus", S("1"), "BusEnabled", on);
        row("mixed-case key", "BlnBus", S("1"), "BusEnabled", on);
        // A key that merely starts with a known one is not taken for it, so BusEnabled stays off.
        row("longer key is another key", "BLNBUSES", S("1"), "BusEnabled", off);
        // Blanks in a key count, unlike those around the company code, which are trimmed before
        // the profile is looked up.
        row("key with a blank is another key", "BLNBUS ", S("1"), "BusEnabled", off);
        row("lower-case price list", "blnpricelist", S("1"), "PriceListEnabled", on);

        // on when not 0 against on when 1
        row("2 turns on-when-not-0 on", "BLNSMS", S("2"), "SmsEnabled", on);
        // 2 is the value that separates the two rules: it turns SmsEnabled on but leaves
        // BatchCodeEnabled off.
        row("2 turns on-when-1 off", "BLNBATCHCODE", S("2"), "BatchCodeEnabled", off);
        row("1 turns on-when-1 on", "BLNBATCHCODE", S("1"), "BatchCodeEnabled", on);
        row("-1 turns on-when-not-0 on", "BLNENABLETDS", S("-1"), "TdsEnabled", on);
        // Text without a leading number reads as 0, which is off under either rule and raises no
        // error.
        row("letters turn on-when-not-0 off", "BLNSMS", S("yes"), "SmsEnabled", off);
        row("letters turn on-when-1 off", "BLNBATCHCODE", S("yes"), "BatchCodeEnabled", off);
        // Only the leading number is read, so "1 (on)" counts as 1.
        row("leading number counts", "BLNCessOnTaxIncl", S("1 (on)"), "CessOnTaxInclusive", on);
        // The comparison is by number: "1.0" differs from "1" as text and still turns the option
        // on.
        row("1.0 is 1", "QelINWORDS", S("1.0"), "LakhsCroresInWords", on);
        row("0 turns on-when-not-0 off", "BLNBUS", S("0"), "BusEnabled", off);
        row("load on startup for 1", "BLNLOADONSTARTUP", S("1"), "LoadOnStartup", on);
        row("fee receipt after admission", "BLNOPENFEESRECEIPT", S("1"), "OpenFeesReceiptAfterAdmission", on);
        row("no fee receipt after admission", "BLNOPENFEESRECEIPT", S("0"), "OpenFeesReceiptAfterAdmission", off);
        row("load on startup not for 0", "BLNLOADONSTARTUP", S("0"), "LoadOnStartup", off);
        row("load on startup not for 2", "BLNLOADONSTARTUP", S("2"), "LoadOnStartup", off);

        // text and number
        row("text kept exactly", "STRWINDOWFONT", Awkward, "WindowFontName", Awkward);
        // This member keeps the text "1" and is not turned into a bool.
        row("bold text", "STRWINDOWFONTBOLD", S("1"), "WindowFontBold", S("1"));
        row("currency", "MAJORCURRENCY", S("Rupees"), "MajorCurrency", S("Rupees"));
        // Reading stops at the first character that is not part of the number, so "9.5pt" gives
        // 9.5.
        row("number with a unit", "STRWINDOWFONTSIZE", S("9.5pt"), "WindowFontSize", QVariant::fromValue(9.5f));
        row("number of letters", "STRWINDOWFONTSIZE", S("large"), "WindowFontSize", QVariant::fromValue(0.0f));

        // integers round halves to even and stay within 16 bits
        row("integer", "BLNCOMAFORMAT", S("2"), "AmountGroupingMode", int16(2));
        // 2.5 lies midway between 2 and 3 and goes to the even 2, whereas 3.5 in the next row goes
        // to 4. Rounding halves up would give 3 here.
        row("half down to even", "INTCASINGID", S("2.5"), "TextCasing", int16(2));
        row("half up to even", "INTCASINGID", S("3.5"), "TextCasing", int16(4));
        // The rule holds below zero too: -2.5 goes to -2, not to -3.
        row("negative half to even", "INTCOSTINGID", S("-2.5"), "CostingMethod", int16(-2));
        row("not a half", "INTSERIALNO", S("1.6"), "SerialNoMode", int16(2));
        // A number beyond 16 bits is held at the nearest limit, without wrapping round and without
        // a message. A decimals count beyond 32 bits stops the load instead.
        row("too large", "INTSERIALNO", S("99999"), "SerialNoMode", int16(32767));
        row("too small", "INTSERIALNO", S("-99999"), "SerialNoMode", int16(-32768));

        // decimals counts give masks
        row("3 decimals", "QelAMT", S("3"), "AmountFormat", S("#0.000"));
        // The mask is "#0", a point and one zero for each decimal, so 2 gives "#0.00".
        row("2 decimals", "QELAMT", S("2"), "AmountFormat", S("#0.00"));
        // With no decimals the point is left out as well.
        row("0 decimals", "QelAMT", S("0"), "AmountFormat", S("#0"));
        // An empty count reads as 0, and so does one made of letters.
        row("empty count", "QelAMT", S(""), "AmountFormat", S("#0"));
        row("count of letters", "QelAMT", S("two"), "AmountFormat", S("#0"));
        // The count is rounded by the same half-to-even rule, so 2.5 means two decimals and not
        // three.
        row("half count to even", "QelAMT", S("2.5"), "AmountFormat", S("#0.00"));
        // Rounding comes before the check for a negative count: -0.4 becomes 0 and is accepted,
        // while -1 stops the load.
        row("small negative count rounds to 0", "QelAMT", S("-0.4"), "AmountFormat", S("#0"));
        row("quantity", "qelqty", S("1"), "QuantityFormat", S("#0.0"));

        // the two scan-card keys, each alone
        row("scan card 2, on when not 0", "EnableScanCustomerCard", S("2"), "ScanCustomerCard", on);
        // Both keys set the same member but by different rules, so 2 turns it on through the other
        // key and off through this one.
        row("scan card 2, on when 1", "blnEnableScanCustomerCard", S("2"), "ScanCustomerCard", off);
        row("scan card 1, on when 1", "blnEnableScanCustomerCard", S("1"), "ScanCustomerCard", on);
    }

    void eachOptionIsDecodedByItsRule()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, member);
        QFETCH(QVariant, expected);

        test::ShellFixture fixture;
        setOptions(fixture.company(), {{key, value}});
        LoadApplicationSettings();

        // The leading :: is needed because the fetched string named member hides the function of
        // that name.
        QCOMPARE(::member(member), expected);
        // Odd values such as letters or numbers out of range are converted silently; none of them
        // may end the load with a message.
        QVERIFY(fixture.messages.shown().isEmpty());
    }

    void batchCodeTemplateIsSplit_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");

        // The character that separates prefix from suffix in the stored value.
        const QString f = QStringLiteral("ƒ");
        QTest::newRow("prefix and suffix") << "STRBATCODEPREFIXSUFFIX"
                                           << "INV" + f + "/24"
                                           << "INV"
                                           << "/24";
        QTest::newRow("key in mixed case") << "StrBatCodePrefixSuffix"
                                           << "INV" + f + "/24"
                                           << "INV"
                                           << "/24";
        // An empty part is still a part: the prefix is cleared, not left at its earlier value.
        QTest::newRow("empty prefix") << "STRBATCODEPREFIXSUFFIX" << f + "/24"
                                      << ""
                                      << "/24";
        QTest::newRow("empty suffix") << "STRBATCODEPREFIXSUFFIX"
                                      << "INV" + f << "INV"
                                      << "";
        // Only the first two parts are used; "C" is dropped and not joined to the suffix.
        QTest::newRow("third part ignored") << "STRBATCODEPREFIXSUFFIX"
                                            << "A" + f + "B" + f + "C"
                                            << "A"
                                            << "B";
        // Without a separator there is no second part, and both members keep the values they had
        // before the load.
        QTest::newRow("no separator") << "STRBATCODEPREFIXSUFFIX"
                                      << "INV-24"
                                      << "OLDP"
                                      << "OLDS";
        QTest::newRow("empty value") << "STRBATCODEPREFIXSUFFIX"
                                     << ""
                                     << "OLDP"
                                     << "OLDS";
    }

    void batchCodeTemplateIsSplit()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);

        test::ShellFixture fixture;
        // Old values are put in first so that a member left alone can be told from one set to
        // empty.
        globalSettings().BatchCodePrefix = QStringLiteral("OLDP");
        globalSettings().BatchCodeSuffix = QStringLiteral("OLDS");
        setOptions(fixture.company(), {{key, value}});
        LoadApplicationSettings();

        QCOMPARE(globalSettings().BatchCodePrefix, prefix);
        QCOMPARE(globalSettings().BatchCodeSuffix, suffix);
        QVERIFY(fixture.messages.shown().isEmpty());
    }

    void scanCustomerCardFollowsTheRowReadLast()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        const Row off{QStringLiteral("EnableScanCustomerCard"), QStringLiteral("0")};
        const Row on{QStringLiteral("blnEnableScanCustomerCard"), QStringLiteral("1")};
        // Both orders of insertion are tried, which gives each key the chance to be the later row.
        for (const Rows &rows : {Rows{off, on}, Rows{on, off}}) {
            setOptions(cn, rows);
            // Whatever order the server keeps, the loader must agree with the row it reads last.
            const QStringList keys = keysInServerOrder(cn);
            // The two rows write the same member, so the one read later decides. A higher position
            // in the server's order means that the row turning it on comes last.
            const bool lastIsOn = keys.indexOf(on.first) > keys.indexOf(off.first);
            // Starting from the opposite value means the check passes only if the load really sets
            // the member.
            globalSettings().ScanCustomerCard = !lastIsOn;
            LoadApplicationSettings();
            QCOMPARE(globalSettings().ScanCustomerCard, lastIsOn);
        }
    }

    void aNullValueStopsTheLoadAndKeepsWhatWasRead()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        GlobalSettings &settings = globalSettings();
        // A value to fall back on: it must survive if the server hands over the minor currency
        // after the failing row.
        settings.MinorCurrency = QStringLiteral("Paise");
        // Two NULLs with different outcomes: under an unknown key the value is not looked at,
        // under MAJORCURRENCY it stops the load.
        setOptions(cn,
                   {{QStringLiteral("UNKNOWNKEY"), QVariant()}, // not an option of the record: passed over
                    {QStringLiteral("BLNBUS"), QStringLiteral("1")},
                    {QStringLiteral("MAJORCURRENCY"), QVariant()},
                    {QStringLiteral("MINORCURRENCY"), QStringLiteral("Cents")}});
        const QStringList keys = keysInServerOrder(cn);
        // Options before this position must have been applied and those after it must not,
        // wherever the server puts the row.
        const qsizetype failing = keys.indexOf(QStringLiteral("MAJORCURRENCY"));

        LoadApplicationSettings();

        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("Invalid use of Null")});
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
        QCOMPARE(settings.BusEnabled, keys.indexOf(QStringLiteral("BLNBUS")) < failing);
        // If the row came before the failing one, the member holds "Cents"; otherwise the load
        // never reached it and "Paise" remains.
        QCOMPARE(settings.MinorCurrency,
                 keys.indexOf(QStringLiteral("MINORCURRENCY")) < failing ? QStringLiteral("Cents")
                                                                         : QStringLiteral("Paise"));
        // The failing option itself leaves its member at the start value.
        QCOMPARE(settings.MajorCurrency, QString());
        // Steps before the options ran: the transaction view was settled.
        QCOMPARE(SystemSetting(QStringLiteral("BLNTransactionGadget"), false, QStringLiteral("9")),
                 QStringLiteral("0"));
    }

    void badValuesAndFailuresStopTheLoad_data()
    {
        QTest::addColumn<QString>("decimals");
        QTest::addColumn<QString>("message");

        // A mask cannot have a negative number of zeros. After rounding -1 is still negative, so
        // the load stops.
        QTest::newRow("negative decimals") << "-1"
                                           << "Invalid procedure call or argument";
        // 1e12 is a valid number but lies above 2147483647, the largest 32-bit integer, so it
        // fails in the conversion, before a mask is made.
        QTest::newRow("decimals beyond 32 bits") << "1e12"
                                                 << "Overflow";
    }

    void badValuesAndFailuresStopTheLoad()
    {
        QFETCH(QString, decimals);
        QFETCH(QString, message);

        test::ShellFixture fixture;
        // A mask from before the load, which a failed conversion must leave in place.
        globalSettings().AmountFormat = QStringLiteral("#0.00");
        setOptions(fixture.company(), {{QStringLiteral("QelAMT"), decimals}});
        LoadApplicationSettings();

        QCOMPARE(fixture.messages.texts(), QStringList{message});
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
        QCOMPARE(globalSettings().AmountFormat, QStringLiteral("#0.00"));
    }

    void aFailingQueryIsShownAfterTheProfileWasRead()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        setProfile(cn, QStringLiteral("TESTCO"), Profile());
        // With its table gone, the query for the options fails, while the profile table can still
        // be read.
        cn.execute(QStringLiteral("DROP TABLE tblAppSettings"));

        LoadApplicationSettings();

        QCOMPARE(fixture.messages.shown().size(), 1);
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
        // The wording comes from the database engine, so the test asks only that there is some
        // text.
        QVERIFY(!fixture.messages.shown().first().text.isEmpty());
        QCOMPARE(globalSettings().CompanyName, QStringLiteral("Green Valley School"));
        QVERIFY(cn.isOpen()); // not a lost connection: nothing to reopen
    }

    void aProfileWithoutNameStopsTheLoad()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        GlobalSettings &settings = globalSettings();
        settings.CompanyName = QStringLiteral("Before");
        Profile profile;
        // An invalid QVariant is stored as NULL, and the company name is a column that may not be
        // NULL.
        profile.name = QVariant();
        setProfile(cn, QStringLiteral("TESTCO"), profile);
        setOptions(cn, {{QStringLiteral("BLNBUS"), QStringLiteral("1")}});

        LoadApplicationSettings();

        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("Invalid use of Null")});
        QCOMPARE(settings.CompanyName, QStringLiteral("Before"));
        QCOMPARE(settings.FinYearStart, QDate(2024, 4, 1)); // set before the copy failed
        // The id is stored ahead of the name, so the NULL name stops the load between the two: CID
        // is there and CN is not.
        QCOMPARE(stored(QStringLiteral("TESTCO"), QStringLiteral("CID")), QStringLiteral("1"));
        QCOMPARE(stored(QStringLiteral("TESTCO"), QStringLiteral("CN")), None);
        QCOMPARE(settings.BusEnabled, false); // the options were not reached
    }

    void aProfileRowFillsTheRecordAndTheUserStore()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        GlobalSettings &settings = globalSettings();
        settings.CompanyCode = QStringLiteral(" TESTCO "); // blanks around the code are not part of it
        // A year end from before the load. The row's end date is NULL, so this date has to
        // survive.
        settings.FinYearEnd = QDate(2030, 1, 1);
        Profile profile;
        profile.name = Awkward;
        profile.end = QVariant(); // leaves the member as it was, no year added here
        setProfile(cn, QStringLiteral("TESTCO"), profile);

        LoadApplicationSettings();

        QVERIFY(fixture.messages.shown().isEmpty());
        QCOMPARE(settings.CompanyName, Awkward);
        QCOMPARE(settings.CompanyAddress, QStringLiteral("Main Road"));
        // The record holds the state in capitals, while the user store below keeps it as typed,
        // "Kerala".
        QCOMPARE(settings.CompanyState, QStringLiteral("KERALA"));
        QCOMPARE(settings.FinYearStart, QDate(2024, 4, 1));
        QCOMPARE(settings.FinYearEnd, QDate(2030, 1, 1));

        const QString code = QStringLiteral("TESTCO");
        // What the user store should hold under the company's code. The NULL fax number is not
        // stored as empty text; its key is simply absent.
        const QList<std::pair<const char *, QString>> expected{
            {"CID", QStringLiteral("1")},
            {"CN", Awkward},
            {"ADD", QStringLiteral("Main Road")},
            {"CITY", QStringLiteral("Kochi")},
            {"STATE", QStringLiteral("Kerala")},
            {"PIN", QStringLiteral("682001")},
            {"CON", QStringLiteral("India")},
            {"PH", QStringLiteral("0484 200 300")},
            {"FAX", None},
            {"CST", QStringLiteral("CST-9")},
            {"KGST", QStringLiteral("TIN-7")},
        };
        for (const auto &[key, value] : expected)
            QCOMPARE(stored(code, QString::fromLatin1(key)), value);
        QCOMPARE(stored(ProgramName, QStringLiteral("CN")), Awkward);
        // Under the program's own name the company name is kept but not the company id.
        QCOMPARE(stored(ProgramName, QStringLiteral("CID")), None);
    }

    void noProfileRowChangesNoProfileMember()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        GlobalSettings &settings = globalSettings();
        settings.CompanyName = QStringLiteral("Before");
        settings.CompanyAddress = QStringLiteral("Old Road");
        settings.FinYearStart = QDate(2023, 4, 1);
        // The table does hold a row, but for another code, so this also shows that the lookup goes
        // by company code and does not take the first row.
        setProfile(cn, QStringLiteral("OTHERCO"), Profile());
        setOptions(cn, {{QStringLiteral("BLNBUS"), QStringLiteral("1")}});

        LoadApplicationSettings();

        QVERIFY(fixture.messages.shown().isEmpty());
        QCOMPARE(settings.CompanyName, QStringLiteral("Before"));
        QCOMPARE(settings.CompanyAddress, QStringLiteral("Old Road"));
        QCOMPARE(settings.CompanyState, QString());
        QCOMPARE(settings.FinYearStart, QDate(2023, 4, 1));
        // With no matching row, nothing goes to the user store either, under the company's code or
        // under the program's name.
        QCOMPARE(stored(QStringLiteral("TESTCO"), QStringLiteral("CN")), None);
        QCOMPARE(stored(QStringLiteral("TESTCO"), QStringLiteral("CID")), None);
        QCOMPARE(stored(ProgramName, QStringLiteral("CN")), None);
        QCOMPARE(settings.BusEnabled, true); // the options load all the same
    }

    void transactionViewFollowsThisComputersSetting()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        // With no stored value for this computer, the load has to create the setting itself.
        cn.execute(QStringLiteral("DELETE FROM tblSettings"));
        setOptions(cn, {});
        QList<bool> shown;
        // Records each call that would show or hide the transaction view, so that the test can
        // check their number and order.
        const auto view = test::installTransactionViewHandler([&shown](bool show) { shown.append(show); });
        // Starts as true, so the false below has to come from the load.
        globalSettings().ShowTransactionGadget = true;

        LoadApplicationSettings();
        QCOMPARE(globalSettings().ShowTransactionGadget, false);
        QCOMPARE(shown, QList<bool>{false});
        // The first load wrote the missing setting as "0" under this computer's name.
        QCOMPARE(cn.scalar(QStringLiteral("SELECT valueName FROM tblSettings WHERE KeyName = 'BLNTransactionGadget' "
                                          "AND SystemName = ?"),
                           {QString::fromLatin1(test::TestComputer)})
                     .toString(),
                 QStringLiteral("0"));

        // Another computer's value is not this one's; any number but 0 shows the view.
        SystemSetting(cn, QStringLiteral("PC9"), QStringLiteral("BLNTransactionGadget"), true, QStringLiteral("0"));
        // Written under this computer's name after PC9 received "0". A lookup that ignored the
        // computer could pick up the wrong one.
        SystemSetting(QStringLiteral("BLNTransactionGadget"), true, QStringLiteral("2"));
        LoadApplicationSettings();
        QCOMPARE(globalSettings().ShowTransactionGadget, true);
        // One call for each load, so the view is told its state every time.
        QCOMPARE(shown, (QList<bool>{false, true}));
        QVERIFY(fixture.messages.shown().isEmpty());
    }

    void aNewLoginStartsFromTheStartValues()
    {
        // One fixture serves both logins, because the point is what the record carries over from
        // the first to the second.
        test::ShellFixture fixture;
        GlobalSettings &settings = globalSettings();
        db::Connection &first = fixture.company();
        setProfile(first, QStringLiteral("TESTCO"), Profile());
        const QString f = QStringLiteral("ƒ");
        // One option for each sort of member: a switch, a text, a mask and the two-part batch
        // code. They are checked again after the second login.
        setOptions(first,
                   {{QStringLiteral("BLNBUS"), QStringLiteral("1")},
                    {QStringLiteral("MAJORCURRENCY"), QStringLiteral("Rupees")},
                    {QStringLiteral("QelAMT"), QStringLiteral("2")},
                    {QStringLiteral("STRBATCODEPREFIXSUFFIX"), "B" + f + "/24"}});
        LoadApplicationSettings();
        QCOMPARE(settings.BusEnabled, true);
        QCOMPARE(settings.AmountFormat, QStringLiteral("#0.00"));

        // Apply in the options window reloads without clearing: a removed option keeps its value.
        first.execute(QStringLiteral("DELETE FROM tblAppSettings WHERE KeyName = 'BLNBUS'"));
        LoadApplicationSettings();
        // The load only writes options it finds in the table, so the switch keeps its earlier
        // value although the row is gone.
        QCOMPARE(settings.BusEnabled, true);

        // A second login, to another company.
        auto other = fixture.install.createModelCompany(QStringLiteral("OTHERCO"));
        Profile profile;
        profile.name = QStringLiteral("Other School");
        // With address and state NULL, values left over from the first company would show up in
        // the checks below.
        profile.address = QVariant();
        profile.state = QVariant();
        setProfile(*other, QStringLiteral("OTHERCO"), profile);
        setOptions(*other, {{QStringLiteral("BLNSMS"), QStringLiteral("1")}});

        ResetGlobalSettings();
        // settings refers to the global record itself, so the reset has to be visible through it
        // without fetching it again.
        QVERIFY(settings == GlobalSettings());

        // The reset also emptied the values that the load needs to find its company, computer and
        // user store, so they are set again for the second login.
        settings.ServerName = fixture.install.serverName();
        settings.ComputerName = QString::fromLatin1(test::TestComputer);
        settings.CompanyCode = QStringLiteral("OTHERCO");
        settings.SettingsAppName = QStringLiteral("OTHERCO");
        // The second company becomes the current one, and the first connection stays alive in this
        // local instead of being closed by the swap.
        const std::unique_ptr<db::Connection> firstConnection = std::exchange(app().company, std::move(other));
        LoadApplicationSettings();

        QVERIFY(fixture.messages.shown().isEmpty());
        QCOMPARE(settings.CompanyName, QStringLiteral("Other School"));
        QCOMPARE(settings.SmsEnabled, true);
        // The NULL address leaves the start value, and nothing of the first company's address
        // remains.
        QCOMPARE(settings.CompanyAddress, QString());
        QCOMPARE(settings.CompanyState, QString());
        // This company has no row for the switch. Without the reset it would still be on, as the
        // reload above showed.
        QCOMPARE(settings.BusEnabled, false);
        QCOMPARE(settings.MajorCurrency, QString());
        QCOMPARE(settings.AmountFormat, QString());
        QCOMPARE(settings.BatchCodePrefix, QString());
        QCOMPARE(settings.BatchCodeSuffix, QString());
        QCOMPARE(stored(QStringLiteral("OTHERCO"), QStringLiteral("CN")), QStringLiteral("Other School"));
        // A NULL column is not written to the store, so the key is absent under the new company's
        // code.
        QCOMPARE(stored(QStringLiteral("OTHERCO"), QStringLiteral("ADD")), None);
    }
};

// The test class is defined in a source file with Q_OBJECT, so its moc output has to be included
// below, where the class is complete.
TAVRIN_REGISTER_TEST(ApplicationSettingsTest)
#include "tst_applicationsettings.moc"
