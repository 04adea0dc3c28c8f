/*
 * Tests how the variables of print templates turn into text. A document is written into the shared
 * data behind printData(), a company row and tax numbers are stored, and the lookups are then
 * asked for one key at a time. The Windows lookup joins a caption to the value, the text-mode
 * lookup fits the value to a field of given width, and the item lookups read one row of a column.
 * Since the document, the open company and the settings are global, setUp fills them before a
 * lookup and tearDown clears the document and the company afterwards.
 */
#include "printing/PrintData.h"
#include "printing/TemplateVariables.h"

#include "ScriptedServices.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/AppContext.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/sys/UserSettings.h"

#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::printing;

namespace {

// Serves as the model company's name, its CompanyCode and the application name for stored
// settings. The tax number lookups depend on the last use agreeing with SettingsAppName.
const QString ThisCompany = QStringLiteral("PRINTVARS");
// Ninety characters: three lines of forty, the second starting and the third ending with blanks.
const QString Words = QStringLiteral("Rupees One Lakh Twenty Three Thousand Fo"
                                     "  ur Hundred And Fifty Six And Paise Nin"
                                     "ety Only  ");

// One document as the filling windows leave it: every member a lookup row may read holds a
// text of its own, so a row that reads the wrong member shows.
void fillDocument()
{
    // printData() gives a reference to shared data, so these assignments are what the lookups will
    // read.
    PrintData &d = printData();
    d.VchDate = QStringLiteral("15/12/2026");
    d.VchNo = QStringLiteral("R-0042");
    d.VchTime = QStringLiteral("10:30");
    d.ChequeNo = QStringLiteral("000123");
    d.PartyName = QStringLiteral("Anil Kumar");
    d.PartyCode = QStringLiteral("L-77");
    d.PartyPhone = QStringLiteral("0471 2345");
    d.PartyAddress = QStringLiteral("Main Road");
    d.Narration = QStringLiteral("Term fees");
    d.RefNo = QStringLiteral("JC-9");
    // Differs from the bill amount below, which lets the NetAmount row show that it reads the
    // total.
    d.TotalAmount = QStringLiteral("1,500.00");
    d.BillAmount = QStringLiteral("1,450.00");
    d.QtyTotal = QStringLiteral("3");
    // Set so that a lookup printing this member instead of the caption would be noticed.
    d.InvoiceHeader = QStringLiteral("Member text the header never prints");
    d.CheQ_Amount = QStringLiteral("**1,500.00**");
    d.CheQ_Party = QStringLiteral("Anil Kumar");
    d.Inwords = Words;
    d.StudentName = QStringLiteral("Meera");
    // Two characters leave room for padding in the width tests, while the twelve of Agent fill a
    // field exactly or have to be cut.
    d.RegNo = QStringLiteral("ab");
    d.Agent = QStringLiteral("ABCDEFGHIJKL");
}

} // namespace

// Each test starts from the same filled document and the same two company rows. A test that needs
// something else changes printData() or the connection itself.
class TemplateVariablesTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::TestInstall> install;
    // Collects the messages shown, so that tests can demand that a lookup stayed silent.
    std::unique_ptr<test::ScriptedMessages> messages;

protected:
    // Starts from an empty document, then opens a company, stores its rows and settings, and fills
    // the document last.
    void setUp() override
    {
        resetPrintData();
        messages = std::make_unique<test::ScriptedMessages>();
        install = std::make_unique<test::TestInstall>();
        // The lookups take no connection as an argument, so the company has to be placed in the
        // application's context for them to find it.
        shell::app().company = install->createModelCompany(ThisCompany);
        db::Connection &company = *shell::app().company;
        // Clears the table first, so that the two rows inserted below are the only ones a lookup
        // can choose from.
        company.execute(QStringLiteral("DELETE FROM tblCompanyMaster"));
        // Another company's row, stored before this one's: the lookups take the lowest id.
        db::insertRow(company, QStringLiteral("tblCompanyMaster"),
                      {{"CompanyID", 5},
                       {"CompanyName", "Other School"},
                       {"Address", "Elsewhere"},
                       {"CompanyCode", QStringLiteral("OTHER")}});
        // Id 2 is below 5 although this row is stored second. Reading the first stored row would
        // give Other School, reading the lowest id gives Tavrin Public School.
        db::insertRow(company, QStringLiteral("tblCompanyMaster"),
                      {{"CompanyID", 2},
                       {"CompanyName", "Tavrin Public School"},
                       {"Address", "Hill Road, Kochi"},
                       {"CompanyCode", ThisCompany}});
        // Must match the name the two settings below are saved under.
        shell::globalSettings().SettingsAppName = ThisCompany;
        shell::globalSettings().UserName = QStringLiteral("CLERK1");
        // The blanks around the number are deliberate: the expected texts have none, so the lookup
        // must trim them.
        QVERIFY(sys::SaveSetting(ThisCompany, QStringLiteral("Settings"), QStringLiteral("KGST"),
                                 QStringLiteral("  32AAB1234  ")));
        QVERIFY(sys::SaveSetting(ThisCompany, QStringLiteral("Settings"), QStringLiteral("CST"),
                                 QStringLiteral(" CST-55 ")));
        fillDocument();
    }
    // The connection is dropped before the installation it was created from, and the shared
    // document is emptied so that later tests do not see it.
    void tearDown() override
    {
        shell::app().company.reset();
        install.reset();
        messages.reset();
        resetPrintData();
    }

private Q_SLOTS:
    // The Windows lookup: the key compared exactly, the first rule naming it deciding whether
    // the caption goes in front, stands alone or is left out.
    void windowsLookup_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("copyLabel");
        QTest::addColumn<bool>("variableItems");
        QTest::addColumn<QString>("expected");

        QTest::newRow("caption before the voucher date") << "RecDate"
                                                         << "Date : "
                                                         << "" << false << "Date : 15/12/2026";
        QTest::newRow("voucher date under its own key") << "VchDate"
                                                        << "Dt "
                                                        << "" << false << "Dt 15/12/2026";
        QTest::newRow("receipt number reads the voucher number") << "RecNo"
                                                                 << "No. "
                                                                 << "" << false << "No. R-0042";
        // The placeholder is replaced by the company's name and the caption is not put in front as
        // well, since that would print it twice.
        QTest::newRow("company name as the caption") << "CompanyName"
                                                     << "<DEFAULT>"
                                                     << "" << false << "Tavrin Public School";
        QTest::newRow("company name inside a caption") << "CompanyName"
                                                       << "Welcome to <DEFAULT> office"
                                                       << "" << false << "Welcome to Tavrin Public School office";
        // Without the placeholder the name from the database does not appear at all, and the
        // caption is the whole result.
        QTest::newRow("company caption without the placeholder") << "CompanyName"
                                                                 << "Our School"
                                                                 << "" << false << "Our School";
        QTest::newRow("company address") << "CompanyAddress"
                                         << "At <DEFAULT>."
                                         << "" << false << "At Hill Road, Kochi.";
        // The amount stands alone although a caption is given, so "Rs. " must vanish.
        QTest::newRow("cheque amount without its caption") << "CheQ_Amount"
                                                           << "Rs. "
                                                           << "" << false << "**1,500.00**";
        QTest::newRow("cheque payee without its caption") << "CheQ_Party"
                                                          << "Pay "
                                                          << "" << false << "Anil Kumar";
        QTest::newRow("fixed text prints its caption") << "Footer1"
                                                       << "Thank you"
                                                       << "" << false << "Thank you";
        QTest::newRow("unknown key prints its caption") << "NoSuchKey"
                                                        << "As typed"
                                                        << "" << false << "As typed";
        // The key does not match VchDate, so it is treated like an unknown one: the caption comes
        // back and the date is missing.
        QTest::newRow("letter case counts") << "vchdate"
                                            << "Dt "
                                            << "" << false << "Dt ";
        QTest::newRow("header prints its caption, not the member") << "InvoiceHeader"
                                                                   << "RECEIPT"
                                                                   << "" << false << "RECEIPT";
        QTest::newRow("page number is the caption") << "PageNo"
                                                    << "Page 1 of 2"
                                                    << "" << false << "Page 1 of 2";
        QTest::newRow("party code") << "PartyCode"
                                    << "Code: "
                                    << "" << false << "Code: L-77";
        // Shares its value with PartyCode. The footer variant after it, with a leading F, gives
        // the same text.
        QTest::newRow("debit ledger code is the party code") << "DrLedgerCode"
                                                             << "Code: "
                                                             << "" << false << "Code: L-77";
        QTest::newRow("footer debit ledger code too") << "FDrLedgerCode"
                                                      << "Code: "
                                                      << "" << false << "Code: L-77";
        QTest::newRow("phone number is the party phone") << "PhoneNo"
                                                         << "Ph "
                                                         << "" << false << "Ph 0471 2345";
        // The document has one cheque number, and the header and footer keys both lead to it.
        QTest::newRow("footer cheque number drops its F") << "FChequeNo"
                                                          << "Chq "
                                                          << "" << false << "Chq 000123";
        QTest::newRow("header narration") << "HNarration"
                                          << "Note: "
                                          << "" << false << "Note: Term fees";
        QTest::newRow("job card is the reference") << "JobCardNo"
                                                   << "JC "
                                                   << "" << false << "JC JC-9";
        // Expects 1,500.00 from TotalAmount and not the 1,450.00 held in BillAmount.
        QTest::newRow("net amount is the total") << "NetAmount"
                                                 << "Net "
                                                 << "" << false << "Net 1,500.00";
        QTest::newRow("second bill amount") << "BillAmount2"
                                            << "Bill "
                                            << "" << false << "Bill 1,450.00";
        QTest::newRow("quantity total without its caption") << "QtyTotal"
                                                            << "Qty "
                                                            << "" << false << "3";
        // Read from the setting saved under KGST, and trimmed before the caption is put in front.
        QTest::newRow("tax number from the settings, trimmed") << "TIN No"
                                                               << "TIN: "
                                                               << "" << false << "TIN: 32AAB1234";
        QTest::newRow("tax number, other spelling") << "TINNo"
                                                    << ""
                                                    << "" << false << "32AAB1234";
        QTest::newRow("central tax number") << "CST No"
                                            << "CST: "
                                            << "" << false << "CST: CST-55";
        QTest::newRow("login user") << "User"
                                    << "By "
                                    << "" << false << "By CLERK1";
        // With neither a label nor a caption the result is empty, so the first copy carries no
        // mark.
        QTest::newRow("first copy") << "PrintCopy"
                                    << ""
                                    << "" << false << "";
        QTest::newRow("second copy") << "PrintCopy"
                                     << "Copy: "
                                     << "Duplicate" << false << "Copy: Duplicate";
        // With fixed items the ninety characters follow the caption unbroken, including the blanks
        // in the middle and at the end.
        QTest::newRow("words on one line with fixed items") << "Inwords"
                                                            << "In words: "
                                                            << "" << false << QStringLiteral("In words: ") + Words;
        // The text is cut after characters 40 and 80 whatever the word, so "Four" is split into
        // "Fo" and "ur". Each piece is trimmed and gets a line break in front, which puts even the
        // first piece on a line below the caption.
        QTest::newRow("words on lines of forty with variable items")
            << "Inwords"
            << "In words: "
            << "" << true
            << "In words: \r\nRupees One Lakh Twenty Three Thousand Fo\r\nur Hundred And Fifty Six And Paise Nin"
               "\r\nety Only";
    }
    void windowsLookup()
    {
        QFETCH(QString, key);
        QFETCH(QString, caption);
        QFETCH(QString, copyLabel);
        QFETCH(bool, variableItems);
        QFETCH(QString, expected);

        // The copy label and the choice of fixed or variable items travel together as the third
        // argument. The check after it makes sure that no message was shown along the way.
        QCOMPARE(GetVariableString(key, caption, {copyLabel, variableItems}), expected);
        QVERIFY(messages->shown().isEmpty());
    }

    // Without words there are no pieces, so no line break may follow the caption either.
    void noWordsGiveTheCaptionAloneOnVariableLines()
    {
        printData().Inwords.clear();
        QCOMPARE(GetVariableString(QStringLiteral("Inwords"), QStringLiteral("In words: "), {QString(), true}),
                 QStringLiteral("In words: "));
    }

    // A lookup that cannot read the company throws the database's error, for the drawing to
    // tell and print the element empty, instead of giving the placeholder as if it were the name.
    void unreadableCompanyIsThrown()
    {
        // Closes the connection but leaves the object in place, so the lookup fails when it
        // queries and not for want of a company.
        shell::app().company->close();
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 GetVariableString(QStringLiteral("CompanyName"), QStringLiteral("<DEFAULT>")));
        // Elements that need no database still print.
        QCOMPARE(GetVariableString(QStringLiteral("RecNo"), QStringLiteral("No ")), QStringLiteral("No R-0042"));
        // The failure is reported by the exception alone. Showing it is left to the caller.
        QVERIFY(messages->shown().isEmpty());
    }

    // The text-mode lookup: brackets dropped from the key, most values without the prefix,
    // and every result fitted to its field.
    void textModeLookup_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("widthAfter");

        // Left and right have names. A centred field is asked for with 1, and one row below uses 0
        // to the same effect.
        const int left = TextAlignLeft;
        const int right = TextAlignRight;
        const int centre = 1;
        // The next row asks for the bare key and expects the same text, so the brackets make no
        // difference.
        QTest::newRow("tag with brackets") << "<VchNo>"
                                           << "" << 8 << left << "R-0042  " << 8;
        QTest::newRow("same tag bare") << "VchNo"
                                       << "" << 8 << left << "R-0042  " << 8;
        QTest::newRow("receipt number reads the voucher number") << "<RecNo>"
                                                                 << "" << 8 << left << "R-0042  " << 8;
        // Cutting keeps the beginning: ABCDEFGHIJKL loses its last two letters.
        QTest::newRow("12 characters cut to 10") << "<Agent>"
                                                 << "" << 10 << left << "ABCDEFGHIJ" << 10;
        QTest::newRow("exact width unchanged") << "<Agent>"
                                               << "" << 12 << centre << "ABCDEFGHIJKL" << 12;
        // Five less two leaves three blanks, all placed in front.
        QTest::newRow("right-aligned in 5") << "<RegNo>"
                                            << "" << 5 << right << "   ab" << 5;
        QTest::newRow("left-aligned in 5") << "<RegNo>"
                                           << "" << 5 << left << "ab   " << 5;
        // The three spare places halve to 1.5, which goes to the even 2. Two blanks on each side
        // make six characters in a field of five, while the reported width stays 5.
        QTest::newRow("centred in 5: halves go to the even side") << "<RegNo>"
                                                                  << "" << 5 << centre << "  ab  " << 5;
        // Five spare places halve to 2.5, which also goes to 2, so the text is six characters long
        // and one short of the field.
        QTest::newRow("centred in 7: halves go to the even side") << "<RegNo>"
                                                                  << "" << 7 << centre << "  ab  " << 7;
        // One spare place halves to 0.5, which goes to 0, so the value comes back without any
        // padding.
        QTest::newRow("centred in 3: no room either side") << "<RegNo>"
                                                           << "" << 3 << centre << "ab" << 3;
        // Four spare places halve evenly, and the text fills the field exactly.
        QTest::newRow("centred in 6") << "<RegNo>"
                                      << "" << 6 << 0 << "  ab  " << 6;
        // A key without a rule yields its prefix. That is empty here, but the field is still
        // filled with blanks so that the columns after it keep their place.
        QTest::newRow("key without a rule, left") << "<Footer1>"
                                                  << "" << 4 << left << "    " << 4;
        QTest::newRow("key without a rule, right") << "<Footer1>"
                                                   << "" << 4 << right << "    " << 4;
        QTest::newRow("key without a rule prints its prefix") << "<Footer1>"
                                                              << "Hi" << 4 << left << "Hi  " << 4;
        // The prefix counts towards the width: six characters and the five of Meera make eleven,
        // leaving one blank.
        QTest::newRow("prefix before a student value") << "<StudentName>"
                                                       << "Name: " << 12 << left << "Name: Meera " << 12;
        // The prefix is dropped for this key. The name's ten characters then fill the field
        // without being cut.
        QTest::newRow("party name without the prefix") << "<PartyName>"
                                                       << "To: " << 10 << left << "Anil Kumar" << 10;
        QTest::newRow("party code") << "<PartyCode>"
                                    << "" << 5 << left << "L-77 " << 5;
        QTest::newRow("debit ledger code is the party code") << "<DrLedgerCode>"
                                                             << "" << 5 << left << "L-77 " << 5;
        QTest::newRow("tax number trimmed, no prefix") << "<TIN No>"
                                                       << "T" << 9 << left << "32AAB1234" << 9;
        QTest::newRow("login user") << "<User>"
                                    << "" << 6 << left << "CLERK1" << 6;
        // The caller hands over the page number as the prefix, since the document data does not
        // hold it.
        QTest::newRow("page number is the prefix") << "<PageNo>"
                                                   << "1" << 3 << right << "  1" << 3;
        QTest::newRow("total amount under its short key") << "<TotAmt>"
                                                          << "" << 8 << right << "1,500.00" << 8;
        // The key matches no rule and the prefix is empty, so two blanks come back instead of the
        // beginning of the voucher number.
        QTest::newRow("letter case counts") << "<vchno>"
                                            << "" << 2 << left << "  " << 2;
    }
    void textModeLookup()
    {
        QFETCH(QString, key);
        QFETCH(QString, prefix);
        QFETCH(int, width);
        QFETCH(int, alignment);
        QFETCH(QString, expected);
        QFETCH(int, widthAfter);

        // The width is passed by reference and may be changed, so it needs a variable of its own.
        // In all the rows above it comes back as it went in.
        int available = width;
        QCOMPARE(GetTextModeVariableString(key, prefix, available, alignment), expected);
        QCOMPARE(available, widthAfter);
    }

    // A value holding a line break is the filling window's own layout: it comes back whole,
    // and the field takes its length.
    void valueWithLineBreakIsWholeAndSetsTheWidth()
    {
        // The text is 30 characters long: 22, then the two of the line break, then 6. The width
        // must rise from 5 to 30, with nothing cut or padded.
        printData().Narration = QStringLiteral("First line of the note\r\nSecond");
        int available = 5;
        QCOMPARE(GetTextModeVariableString(QStringLiteral("<Narration>"), QString(), available, TextAlignLeft),
                 printData().Narration);
        QCOMPARE(available, int(printData().Narration.size()));
    }

    // Item keys read their column row by row; keys that other documents use for the same rows
    // read one column; the text-mode routine knows only the fee, document and ledger columns.
    void itemKeys_data()
    {
        // Each row gives one key with its expected text from both routines, so a column known to
        // one of them alone shows as an empty text for the other.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("textMode");

        QTest::newRow("credit ledger") << "CrLedger"
                                       << "Cash"
                                       << "Cash";
        QTest::newRow("item name, same column") << "ItemName"
                                                << "Cash"
                                                << "Cash";
        QTest::newRow("service name, same column") << "ServiceName"
                                                   << "Cash"
                                                   << "Cash";
        QTest::newRow("ledger code") << "CrLedgerCode"
                                     << "C-1"
                                     << "C-1";
        // Despite the similar names, Service reads the code column while ServiceName, above, reads
        // the ledger's name.
        QTest::newRow("service, same column as the code") << "Service"
                                                          << "C-1"
                                                          << "C-1";
        QTest::newRow("ledger address") << "CrLedgerAddress"
                                        << "Town Hall"
                                        << "Town Hall";
        // Takes its text from the address column, but in the Windows routine alone.
        QTest::newRow("payment, Windows only") << "Payment"
                                               << "Town Hall"
                                               << "";
        QTest::newRow("ledger phone is the unit column") << "CrLedgerPhNo"
                                                         << "555"
                                                         << "555";
        QTest::newRow("fees head") << "FeesHead"
                                   << "Tuition"
                                   << "Tuition";
        QTest::newRow("concession, Windows only") << "Concession"
                                                  << "10.00"
                                                  << "";
        QTest::newRow("expiry in capitals") << "EXPIRY"
                                            << "12/27"
                                            << "";
        // The space is part of the key, although the member that holds the column has none.
        QTest::newRow("regional language under its spaced key") << "Regional Language"
                                                                << "Malayalam"
                                                                << "";
        // The document does hold a student's name, Meera, but the item lookups must not fall back
        // on values that belong to the whole document.
        QTest::newRow("not an item column") << "StudentName"
                                            << ""
                                            << "";
    }
    void itemKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, windows);
        QFETCH(QString, textMode);

        PrintData &d = printData();
        // Rows count from 1, and the count limits what can be read. With one item, row 2 must read
        // empty.
        d.ItemCount = 1;
        d.CrLedger().set(1, QStringLiteral("Cash"));
        d.CrLedgerCode().set(1, QStringLiteral("C-1"));
        d.CrLedgerAddress().set(1, QStringLiteral("Town Hall"));
        d.CrLedgerPhNo().set(1, QStringLiteral("555"));
        d.FeesHead.set(1, QStringLiteral("Tuition"));
        d.Concession.set(1, QStringLiteral("10.00"));
        d.Expiry.set(1, QStringLiteral("12/27"));
        d.RegionalLanguage.set(1, QStringLiteral("Malayalam"));

        QCOMPARE(windowsItemText(key, 1), windows);
        QCOMPARE(textModeItemText(key, 1), textMode);
        // Past the last item, and the unused row before the first, every key reads empty.
        QCOMPARE(windowsItemText(key, d.ItemCount + 1), QString());
        QCOMPARE(textModeItemText(key, d.ItemCount + 1), QString());
        // Row 0 exists for no item, so asking for it must give an empty text and not the first
        // item's.
        QCOMPARE(windowsItemText(key, 0), QString());
    }

    // A column sized beyond the count by its filling window still reads empty past what it
    // was given, and a reset forgets the last document.
    void columnsReadEmptyPastTheirRowsAndAfterReset()
    {
        // Two rows are filled, and then row 2, the row just past the end and one far beyond it are
        // read. The last two must be empty rather than an error.
        PrintData &d = printData();
        d.ItemCount = 2;
        d.SlNo.set(1, QStringLiteral("1"));
        d.SlNo.set(2, QStringLiteral("2"));
        QCOMPARE(windowsItemText(QStringLiteral("SlNo"), 2), QStringLiteral("2"));
        QCOMPARE(windowsItemText(QStringLiteral("SlNo"), 3), QString());
        QCOMPARE(windowsItemText(QStringLiteral("SlNo"), 202), QString());

        // Resetting must clear the count, the columns and the single values, which the three
        // checks below take in turn.
        resetPrintData();
        QCOMPARE(printData().ItemCount, 0);
        QCOMPARE(windowsItemText(QStringLiteral("SlNo"), 1), QString());
        // The voucher number is gone after the reset, so the caption is all that remains of "No
        // R-0042".
        QCOMPARE(GetVariableString(QStringLiteral("RecNo"), QStringLiteral("No ")), QStringLiteral("No "));
    }
};

TAVRIN_REGISTER_TEST(TemplateVariablesTest)
#include "tst_templatevariables.moc"
