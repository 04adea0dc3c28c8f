/*
 * Checks the voucher type catalogue against expected values written out here: the layout a kind
 * number leads to, the text form of an option entry, and the small rules for paging, typing
 * widths, listing print schemes and restoring column widths. The layout, caption and typing checks
 * call plain functions and compare what they return. The checks that read or write the company
 * database build a shell fixture first, take the connection from it and look at the messages it
 * recorded. An option's key is followed the whole way, from the catalogue entry through its list
 * line and the stored settings string to the member the loader sets.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"
#include "VoucherOptionKeys.h"

#include "vouchertypes/VoucherTypeCatalogue.h"
#include "vouchertypes/VoucherTypeSettings.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "shell/AppContext.h"

#include <QSet>
#include <QTest>

#include <stdexcept>

using namespace tavrin;
using namespace tavrin::vouchertypes;
using tavrin::test::AccountsKeys;
using tavrin::test::FeeReceiptKeys;
using tavrin::test::GeneralKeys;

// Qt Test keeps table values by meta-type, so the enum is declared as one before addColumn and
// QFETCH-style macros use it. The macro has to stand outside any namespace, hence the fully
// qualified name.
Q_DECLARE_METATYPE(tavrin::vouchertypes::CatalogueBranch)

namespace {

// Keeps the order and any duplicates of the list, so comparing the result also checks the order of
// the options, and an index found in it is valid for the option list too.
QStringList keysOf(const QList<OptionEntry> &options)
{
    QStringList keys;
    for (const OptionEntry &option : options)
        keys.append(option.key);
    return keys;
}

// Gives the caption of the first entry with exactly this key, case included. A missing key gives
// an empty string, which then fails against the non-empty caption a row expects.
QString captionOf(const QList<OptionEntry> &options, const QString &key)
{
    for (const OptionEntry &option : options) {
        if (option.key == key)
            return option.caption;
    }
    return {};
}

// Reads the widths straight from the table, past the catalogue functions. QString compares null
// and empty as equal, so a check against QString() accepts either form of a cleared column.
QString storedWidths(db::Connection &company, qint64 vchTypeId)
{
    return company.scalar(QStringLiteral("SELECT ColwidthStr FROM tblVchType WHERE VchTypeID = ?"), {vchTypeId})
        .toString();
}

} // namespace

// Qt Test calls a slot's _data partner first and then the slot once per row. The class has no
// members, so a slot that needs the database or the message record builds its own fixture.
class VoucherTypeCatalogueTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Every kind the parent list offers, and two it never offers: the branch, the pages left
    // shown, the options in list order, the default selectors and the column-width rows.
    void layoutPerParentKind_data()
    {
        // Values streamed into a row are matched to these columns by position and by exact type,
        // which is why single rows write qint64(24) and not a plain 24.
        QTest::addColumn<qint64>("kind");
        QTest::addColumn<CatalogueBranch>("branch");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("defaultSelectors");
        QTest::addColumn<int>("columnRows");

        const QList<int> accountsPages{PageGeneral, PageAccountGroups};
        // The braces hold plain ints; taking them as qint64 widens each one, so it fits both the
        // %lld of the row name and the type of the kind column.
        for (qint64 kind : {7, 8, 9, 10})
            QTest::addRow("accounts %lld", kind)
                << kind << CatalogueBranch::Accounts << accountsPages << AccountsKeys << false << 0;
        QTest::newRow("fee receipt 24") << qint64(24) << CatalogueBranch::FeeReceipt
                                        << QList<int>{PageGeneral, PageDefaultValues} << FeeReceiptKeys << true << 23;
        // The parent list's click shows the column-width page for these, and the general branch
        // leaves it so; for the rest that click hides it.
        for (qint64 kind : {23, 26, 27, 30, 31, 38, 40})
            QTest::addRow("general %lld with column widths", kind)
                << kind << CatalogueBranch::General << QList<int>{PageGeneral, PageColumnWidth} << GeneralKeys << false
                << 0;
        // These rows differ from the loop above just in the page list: the general page stands
        // alone, while the branch, keys, selectors and the zero column rows stay the same.
        for (qint64 kind : {25, 29, 32, 33, 34, 35, 36, 37, 39, 50, 51, 28, 1005})
            QTest::addRow("general %lld", kind)
                << kind << CatalogueBranch::General << QList<int>{PageGeneral} << GeneralKeys << false << 0;
    }
    void layoutPerParentKind()
    {
        QFETCH(qint64, kind);
        QFETCH(QList<int>, pages);
        QFETCH(QStringList, keys);

        const KindLayout layout = LoadCustomisationDet(kind);
        // QTEST looks up the expected value of the named column itself, so branch,
        // defaultSelectors and columnRows are not fetched above.
        QTEST(layout.branch, "branch");
        QCOMPARE(layout.pages, pages);
        QCOMPARE(keysOf(layout.options), keys);
        QTEST(layout.defaultSelectors, "defaultSelectors");
        // The cast matches the int column, since the macro compares values of one type and a Qt
        // list's size need not be an int.
        QTEST(int(layout.columnWidths.size()), "columnRows");
    }

    // The same key is captioned for what it does in each kind.
    void captionsFollowTheBranch_data()
    {
        QTest::addColumn<qint64>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::newRow("student details on a fee receipt")
            << qint64(24) << QStringLiteral("BLNPARTYDETAILS") << QStringLiteral("Show Student Details");
        QTest::newRow("party details elsewhere")
            << qint64(23) << QStringLiteral("BLNPARTYDETAILS") << QStringLiteral("Party Details");
        QTest::newRow("duplicate grid entry")
            << qint64(10) << QStringLiteral("BLNDuplicateGridEntry") << QStringLiteral("Allow Duplicate Grid Entry");
        // The key is in mixed case here and the lookup is case-sensitive, so the row also pins the
        // key's spelling.
        QTest::newRow("date editing") << qint64(24) << QStringLiteral("BLNDisableDateEditing")
                                      << QStringLiteral("DisableChangingVoucherDate");
        // The caption has to come through with its single percent sign, neither doubled nor taken
        // as a format mark.
        QTest::newRow("a caption with a percent sign")
            << qint64(51) << QStringLiteral("BLNITEMDISCOUNTPERCENT") << QStringLiteral("Item Discount %");
    }
    void captionsFollowTheBranch()
    {
        QFETCH(qint64, kind);
        QFETCH(QString, key);
        QTEST(captionOf(LoadCustomisationDet(kind).options, key), "caption");
    }

    // A checked entry is stored by its key and read back by the settings loader: each key the
    // catalogue gives a member to must turn that member on, spelt as the loader knows it.
    void checkedKeysReachTheSettingsRecord()
    {
        struct Case
        {
            qint64 kind;
            const char *key;
            // A pointer to member lets one loop check a different bool of the settings record in
            // each case, read below with the .* operator.
            bool VoucherTypeSettings::*member;
        };
        // BLNREJECTZEROVALUEVOUCHER is listed for 24 and for 23, because the two kinds take their
        // options from different branches and each list has to offer the key.
        const QList<Case> cases{
            {7, "BLNPRINTIMMEDIATELY", &VoucherTypeSettings::PrintImmediately},
            {7, "BLNSHOWPREVIEW", &VoucherTypeSettings::ShowPreview},
            {24, "BLNPARTYDETAILS", &VoucherTypeSettings::PartyDetails},
            {24, "BLNSUBWINDOW", &VoucherTypeSettings::SubWindow},
            {24, "BLNREJECTZEROVALUEVOUCHER", &VoucherTypeSettings::RejectZeroValueVoucher},
            {24, "BLNREJECTZEROVALUEITEMENTRY", &VoucherTypeSettings::RejectZeroValueItemEntry},
            {24, "BLNDisableDateEditing", &VoucherTypeSettings::DisableDateEditing},
            {23, "BLNSALESSTAFF", &VoucherTypeSettings::SalesStaff},
            {23, "BLNFREE", &VoucherTypeSettings::Free},
            {23, "BLNREJECTZEROVALUEVOUCHER", &VoucherTypeSettings::RejectZeroValueVoucher},
        };
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        for (const Case &c : cases) {
            const QString key = QString::fromLatin1(c.key);
            const QList<OptionEntry> options = LoadCustomisationDet(c.kind).options;
            // This has to come before the lookup below: for a missing key indexOf gives -1, and
            // at(-1) is out of range.
            QVERIFY2(keysOf(options).contains(key), c.key);
            // The line the list shows gives back the key the save stores.
            const OptionEntry &option = options.at(keysOf(options).indexOf(key));
            // The key makes the round trip through the list line and gets the closing separator,
            // so the entry Free is stored as "BLNFREE;".
            const QString stored = SettingsEntryKey(SettingsEntryText(option)) + QLatin1Char(';');

            // Opened anew in each pass and held to the end of the loop body, so both updates of a
            // case run inside the same transaction.
            db::Transaction transaction(company);
            company.execute(QStringLiteral("UPDATE tblVchType SET GeneralSettings = ? WHERE VchTypeID = ?"),
                            {stored, c.kind});
            // Starts from the defaults with just the id filled in. After the load the member must
            // be on, as the stored string holds nothing but this key.
            VoucherTypeSettings off;
            off.VchTypeID = c.kind;
            LoadVoucherTypeSettings(company, c.kind, off);
            QVERIFY2(off.*(c.member), c.key);
            // With no key stored the member is off, so the key alone turned it on; the fee
            // receipt's sub-window is on by default and is left out of this half.
            if (qstrcmp(c.key, "BLNSUBWINDOW") != 0) {
                company.execute(QStringLiteral("UPDATE tblVchType SET GeneralSettings = '' WHERE VchTypeID = ?"),
                                {c.kind});
                // A fresh record is used so that a value left by the first load cannot decide the
                // result.
                VoucherTypeSettings none;
                LoadVoucherTypeSettings(company, c.kind, none);
                QVERIFY2(!(none.*(c.member)), c.key);
            }
        }
        // Checked once after the loop, so it covers the loads of all cases: none of them may have
        // put up a message.
        QVERIFY(fixture.messages.shown().isEmpty());
    }

    // The key is everything after the first "_" of the line, whatever stands before it.
    void keyIsTheTextAfterTheFirstUnderscore_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("key");
        QTest::newRow("as the list writes it")
            << SettingsEntryText({QStringLiteral("BLNFREE"), QStringLiteral("Free")}) << QStringLiteral("BLNFREE");
        // The first underscore is at index 10, after seven letters and three blanks, so the rest
        // is "BLN_X". A search from the end would give just "X".
        QTest::newRow("a key with an underscore of its own")
            << QStringLiteral("Caption   _BLN_X") << QStringLiteral("BLN_X");
        QTest::newRow("a bare key") << QStringLiteral("_BLNPACK") << QStringLiteral("BLNPACK");
        // Without an underscore there is no key, and the result is empty, not the whole line.
        QTest::newRow("no underscore") << QStringLiteral("Round off") << QString();
    }
    void keyIsTheTextAfterTheFirstUnderscore()
    {
        QFETCH(QString, line);
        QTEST(SettingsEntryKey(line), "key");
    }

    // The key is kept out of the visible width of the list behind the caption.
    void entryLineHidesTheKeyBehindBlanks()
    {
        // The 120 blanks are added to the caption, not a width it is padded to: here 9 + 120 + 1 +
        // 11 gives 141 characters, where padding to 120 would leave 111 blanks.
        const QString line = SettingsEntryText({QStringLiteral("BLNROUNDOFF"), QStringLiteral("Round off")});
        QCOMPARE(line, QStringLiteral("Round off") + QString(120, QLatin1Char(' ')) + QStringLiteral("_BLNROUNDOFF"));
    }

    // The fee receipt's item grid, column by column, as the voucher window lays it out.
    void feeReceiptColumnWidths()
    {
        const QList<ColumnWidthRow> rows = LoadCustomisationDet(24).columnWidths;
        // Checked first because a failed QCOMPARE leaves the slot, so the fixed positions below,
        // up to 20, are known to exist.
        QCOMPARE(rows.size(), 23);
        // The extra parentheses keep the comma inside the braces from being read as a separator
        // between macro arguments.
        QCOMPARE(rows.first(), (ColumnWidthRow{QStringLiteral("CItemCode"), 2000}));
        QCOMPARE(rows.at(4), (ColumnWidthRow{QStringLiteral("Unit"), 1500}));
        QCOMPARE(rows.at(9), (ColumnWidthRow{QStringLiteral("Rate"), 1200}));
        QCOMPARE(rows.at(14), (ColumnWidthRow{QStringLiteral("Amount"), 1800}));
        QCOMPARE(rows.at(20), (ColumnWidthRow{QStringLiteral("iCessPer"), 800}));
        QCOMPARE(rows.last(), (ColumnWidthRow{QStringLiteral("NetAmount"), 2000}));
        // A set drops duplicates, so equal sizes at the end mean that all 23 field names differ.
        QSet<QString> fields;
        for (const ColumnWidthRow &row : rows)
            fields.insert(row.field);
        QCOMPARE(fields.size(), rows.size());
        QCOMPARE(ColumnWidthNameWidth, 2000);
    }

    // Enter in the settings list with the account-group page hidden ends on the last shown
    // page at or after the current one.
    void settingsEnterPage_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<int>("expected");
        // Pages 0 and 4 are both at or after the current page 0, and the later one wins, so Enter
        // does not stay on the page it started from.
        QTest::newRow("fee receipt") << 0 << QList<int>{0, 4} << 4;
        QTest::newRow("general with column widths") << 0 << QList<int>{0, 6} << 6;
        QTest::newRow("general alone") << 0 << QList<int>{0} << 0;
        // Both shown pages lie before page 4, so nothing qualifies and the current page is given
        // back, though it is not in the shown list.
        QTest::newRow("nothing shown from here on") << 4 << QList<int>{0, 2} << 4;
        QTest::newRow("pages before the current one are passed by") << 5 << QList<int>{0, 4, 6} << 6;
    }
    void settingsEnterPage()
    {
        QFETCH(int, current);
        QFETCH(QList<int>, shown);
        QTEST(SettingsEnterPage(current, shown), "expected");
    }

    // Each row is one keystroke: the cell before it, the character, whether the cell changes and
    // its text afterwards. Where nothing changes, the last value is a filler that the test does
    // not read.
    void columnWidthTyping_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QChar>("typed");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<QString>("after");
        QTest::newRow("digit appended") << QStringLiteral("20") << QChar(u'5') << true << QStringLiteral("205");
        QTest::newRow("digit into an empty cell") << QString() << QChar(u'0') << true << QStringLiteral("0");
        QTest::newRow("backspace") << QStringLiteral("2000") << QChar(u'\b') << true << QStringLiteral("200");
        // With nothing to remove, the answer is "no change", which is not the same as a change to
        // an empty text.
        QTest::newRow("backspace on an empty cell") << QString() << QChar(u'\b') << false << QString();
        QTest::newRow("letter ignored") << QStringLiteral("12") << QChar(u'a') << false << QString();
        QTest::newRow("sign ignored") << QStringLiteral("12") << QChar(u'-') << false << QString();
        QTest::newRow("point ignored") << QStringLiteral("12") << QChar(u'.') << false << QString();
        // U+0663 is a decimal digit to Unicode, and QChar::isDigit would accept it, so the
        // accepted range has to be the characters 0 to 9 themselves.
        QTest::newRow("other script's digit ignored") << QStringLiteral("12") << QChar(u'\x0663') << false << QString();
    }
    void columnWidthTyping()
    {
        QFETCH(QString, cell);
        QFETCH(QChar, typed);
        QFETCH(bool, changes);
        const std::optional<QString> after = ColumnWidthTyped(cell, typed);
        // A mismatch leaves the slot here, so the dereference below is reached only when a value
        // is present.
        QCOMPARE(after.has_value(), changes);
        if (changes)
            QTEST(*after, "after");
    }

    // The saved voucher type's own schemes, one per name and kind, by name whatever its case,
    // then the last-entered choice; a new voucher type reads nothing.
    void printSchemeChoices()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        const QString insert = QStringLiteral(
            "INSERT INTO tblPrintScheme (VchTypeID, SchemeName, BlnDoS) VALUES (?, ?, ?)");
        // The rows go in out of order, and this name starts in lower case. Sorted by character
        // code it would come after "Zone Copy"; ignoring case it belongs between the other two.
        company.execute(insert, {24, QStringLiteral("receipt slip"), 1});
        company.execute(insert, {24, QStringLiteral("Zone Copy"), 0});
        company.execute(insert, {24, QStringLiteral("A4 Receipt"), 0});
        // This row and the next belong to ids -24 and 7. Neither may turn up in the list for 24,
        // so the match is on the exact id, sign included.
        company.execute(insert, {-24, QStringLiteral("Cheque"), 0});
        company.execute(insert, {7, QStringLiteral("Voucher"), 0});

        const std::optional<QList<PrintSchemeChoice>> choices = PrintSchemeChoices(company, 24);
        QVERIFY(choices);
        // One name is one scheme of a voucher type, whatever its kind (the table's key).
        const QList<PrintSchemeChoice> expected{
            {QStringLiteral("A4 Receipt"), 0},
            {QStringLiteral("receipt slip"), 1},
            {QStringLiteral("Zone Copy"), 0},
            {QStringLiteral("<MEM LAST ENTERED>"), -1},
        };
        QCOMPARE(*choices, expected);

        // No scheme was inserted for 23, yet the list is not empty: the last-entered choice, with
        // kind -1, is added regardless.
        const std::optional<QList<PrintSchemeChoice>> none = PrintSchemeChoices(company, 23);
        QVERIFY(none);
        QCOMPARE(*none, (QList<PrintSchemeChoice>{{QStringLiteral("<MEM LAST ENTERED>"), -1}}));

        // Id 0 gives no value at all, which a caller can tell apart from a list holding just the
        // last-entered choice.
        QVERIFY(!PrintSchemeChoices(company, 0));
    }

    // A failing step is tried once more; a second failure is shown and the next step runs.
    void failingStepTriedOnceMoreThenShown_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("calls");
        QTest::addColumn<bool>("ranToEnd");
        QTest::newRow("no failure") << 0 << 1 << true;
        QTest::newRow("one passing failure") << 1 << 2 << true;
        // 1000 is simply more than the number of tries, so each call throws; the expected count of
        // 2 shows that there is no third try.
        QTest::newRow("fails every time") << 1000 << 2 << false;
    }
    void failingStepTriedOnceMoreThenShown()
    {
        QFETCH(int, failures);
        QFETCH(bool, ranToEnd);
        test::ShellFixture fixture;
        int calls = 0;
        bool nextRan = false;
        const bool all = RunCatalogueSteps({
            [&] {
                // The count goes up before the test. With one failure allowed, call 1 throws as 1
                // <= 1, and call 2 passes as 2 <= 1 is false.
                if (++calls <= failures)
                    throw std::runtime_error("Print schemes could not be read.");
            },
            [&] { nextRan = true; },
        });
        QTEST(calls, "calls");
        QCOMPARE(all, ranToEnd);
        QVERIFY(nextRan);
        if (ranToEnd) {
            QVERIFY(fixture.messages.shown().isEmpty());
        } else {
            // Exactly one message is expected after two throws, so the first failure stays silent,
            // and the text shown is the exception's own.
            QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("Print schemes could not be read.")});
            QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
        }
    }

    // The restore writes at once, so it is refused without the edit right before anything is
    // asked; otherwise Yes clears the stored widths of that voucher type alone.
    void restoreColumnWidths_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<qint64>("vchTypeId");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("reload");
        QTest::addColumn<QString>("refusal");

        const QString granted = QStringLiteral("><VoucherType|");
        QTest::newRow("yes clears them") << granted << qint64(24) << true << true << true << QString();
        QTest::newRow("no keeps them") << granted << qint64(24) << true << false << false << QString();
        // Id 0 is still asked about and still reports a reload after Yes, but the stored widths of
        // 23 and 24 must both stay as they were.
        QTest::newRow("a new voucher type changes no row and reloads")
            << granted << qint64(0) << true << true << true << QString();
        QTest::newRow("edit withheld") << QStringLiteral("><VoucherType|E") << qint64(24) << false << false << false
                                       << QStringLiteral("User Permission denied for Updation.");
        QTest::newRow("no voucher-type rights at all")
            << QStringLiteral("><Ledger|") << qint64(24) << false << false << false
            << QStringLiteral("User Permission denied for all Activities.");
    }
    void restoreColumnWidths()
    {
        QFETCH(QString, rights);
        QFETCH(qint64, vchTypeId);
        QFETCH(bool, asked);
        QFETCH(bool, yes);
        QFETCH(QString, refusal);
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        const QString widths = QStringLiteral("2000;1500;");
        // Both rows get the same widths, so 23 serves as a control: a restore that touched more
        // than the given id would show up there.
        company.execute(QStringLiteral("UPDATE tblVchType SET ColwidthStr = ? WHERE VchTypeID IN (23, 24)"), {widths});
        test::logInAsClerk(rights);
        // The answer is queued before the call that asks for it, and just for rows that expect a
        // question, since a leftover answer would fail the allAnswersUsed check.
        if (asked)
            fixture.messages.answer(yes ? ui::MsgResult::Yes : ui::MsgResult::No);

        QTEST(RestoreColumnWidths(company, vchTypeId), "reload");

        if (asked) {
            QCOMPARE(fixture.messages.texts(),
                     QStringList{QStringLiteral("Do you want to restore column width of grid Columns")});
            QCOMPARE(fixture.messages.shown().first().style, int(ui::MsgYesNo + ui::MsgQuestion));
        } else {
            QCOMPARE(fixture.messages.texts(), QStringList{refusal});
        }
        QVERIFY(fixture.messages.allAnswersUsed());
        // The condition groups as (vchTypeId == 24 && yes), so a cleared column is expected in the
        // first row alone; refused, declined and id 0 rows keep the widths.
        QCOMPARE(storedWidths(company, 24), vchTypeId == 24 && yes ? QString() : widths);
        QCOMPARE(storedWidths(company, 23), widths);
    }
};

// The .moc include after this line has to stay below the class: Q_OBJECT is used in a .cpp file,
// so the generated meta-object code must be compiled here, where the class is defined.
TAVRIN_REGISTER_TEST(VoucherTypeCatalogueTest)

#include "tst_vouchertypecatalogue.moc"
