/*
 * Checks the print templates that a scheme starts with, in two steps. First the raw text from
 * fillTemplateStrValue is sorted into cheque, voucher, fee receipt or empty by the marker keys it
 * holds. Then such a text is loaded into a WindowsTemplate, and its records, ticks and settings
 * are compared with tables of expected values. The settings object links the steps:
 * fillTemplateStrValue writes base values into it and load then replaces those that the layout
 * brings, so the tests that load make the two calls in that order on the same settings.
 */
#include "TestCase.h"
#include "TestMain.h"

#include "printing/DefaultTemplates.h"
#include "printing/WindowsTemplate.h"

#include <QTest>

using namespace tavrin::printing;

namespace {

enum class Layout { Empty, Cheque, Voucher, FeesReceipt };

// Recognises a layout by a marker key instead of the whole text, so positions and fonts in a
// layout can change without touching the selection test. The checks run in order and the first hit
// wins; text with none of the markers also ends as Empty.
Layout layoutOf(const QString &text)
{
    if (text.isEmpty())
        return Layout::Empty;
    // The voucher layout has a Header record as well, so Header alone would not tell the two
    // apart; CheQ_Date settles it.
    if (text.startsWith(QStringLiteral("Header")) && text.contains(QStringLiteral("CheQ_Date")))
        return Layout::Cheque;
    if (text.contains(QStringLiteral("CrLedger")))
        return Layout::Voucher;
    if (text.contains(QStringLiteral("FeesHead")))
        return Layout::FeesReceipt;
    return Layout::Empty;
}

// A default as the window shows it: chosen, then loaded on the tree of its document kind.
WindowsTemplate loadedDefault(const QString &kind, int parentKind, const QString &name, int vchTypeId)
{
    WindowsTemplate model(kind);
    // The settings of the model itself are passed in, so the base values are already there when
    // load runs. Load must come second because it overwrites some of them: the line count is 30
    // after this call and 10 once a cheque or voucher layout is loaded.
    const QString text = fillTemplateStrValue(model.settings, parentKind, name, vchTypeId);
    model.load(
        text, PlaceholderValues{QStringLiteral("Green Valley School"), QString(), QStringLiteral("Kerala"), vchTypeId});
    return model;
}

} // namespace

// Needed before Layout can be a column of a test table and be fetched back, because QTest keeps
// the cells as meta-typed values. The macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Layout)

// The templates a scheme starts from before anyone designs it.
class DefaultTemplatesTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The rows fix the order in which the inputs count. Kind 3 gives no layout even with the name
    // CHEQUE, so that kind is settled before the name. With kind 24, a name containing cheque or a
    // negative id such as -30 wins over the fee receipt that id 30 gives. The word is found in
    // both Payment cheque and Cheque receipt, so a capital letter makes no difference there.
    void layoutFollowsKindNameAndId_data()
    {
        QTest::addColumn<int>("parentKind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("vchTypeId");
        QTest::addColumn<Layout>("layout");
        QTest::newRow("receipt voucher") << 7 << "Receipt" << 12 << Layout::Voucher;
        QTest::newRow("journal voucher") << 10 << "Default" << 15 << Layout::Voucher;
        QTest::newRow("cheque by name") << 8 << "Payment cheque" << 13 << Layout::Cheque;
        QTest::newRow("cheque by negative id") << 8 << "HDFC leaf" << -13 << Layout::Cheque;
        QTest::newRow("cheque id, fee kind") << 24 << "Default" << -30 << Layout::Cheque;
        QTest::newRow("fee receipt") << 24 << "Default" << 30 << Layout::FeesReceipt;
        QTest::newRow("document delivered") << 25 << "Default" << 31 << Layout::Empty;
        QTest::newRow("document received") << 37 << "Default" << 32 << Layout::Empty;
        QTest::newRow("fee receipt named cheque") << 24 << "Cheque receipt" << 30 << Layout::Cheque;
        QTest::newRow("invoice kind before the name") << 3 << "CHEQUE" << 5 << Layout::Empty;
        QTest::newRow("purchase") << 2 << "Default" << 6 << Layout::Empty;
        QTest::newRow("retail invoice") << 1 << "Default" << 1 << Layout::Empty;
        QTest::newRow("job card") << 42 << "Default" << 40 << Layout::Empty;
        QTest::newRow("kind 11") << 11 << "Default" << 41 << Layout::Empty;
    }

    void layoutFollowsKindNameAndId()
    {
        QFETCH(int, parentKind);
        QFETCH(QString, name);
        QFETCH(int, vchTypeId);
        QFETCH(Layout, layout);
        // The starting values differ from the base values so that a reset can be seen: 3, 0.5 and
        // 12 must come back as 1, 0 and 30 whichever layout is chosen. Paper height 9 must
        // survive, because choosing a default does not touch it; a layout with a paper height
        // brings it in on load.
        TemplateSettings settings;
        settings.lineThickness = "3";
        settings.leftMargin = "0.5";
        settings.noOfLines = "12";
        settings.paperHeight = "9";
        const QString text = fillTemplateStrValue(settings, parentKind, name, vchTypeId);
        QCOMPARE(layoutOf(text), layout);
        QCOMPARE(settings.lineThickness, QStringLiteral("1"));
        QCOMPARE(settings.leftMargin, QStringLiteral("0"));
        QCOMPARE(settings.noOfLines, QStringLiteral("30"));
        QCOMPARE(settings.paperHeight, QStringLiteral("9"));
    }

    // Looks at the text before any load. The three character pairs must be absent and the three
    // single characters present; the double braces seen in the records of the other tests belong
    // to the form that record() returns. An id and its negative are both tried because the sign
    // takes part in choosing the layout.
    void defaultsAreKeptWithStorageCharacters()
    {
        TemplateSettings settings;
        for (const QString &text :
             {fillTemplateStrValue(settings, 7, "Default", 12), fillTemplateStrValue(settings, 7, "Default", -12)}) {
            QVERIFY(!text.contains(QStringLiteral("||")));
            QVERIFY(!text.contains(QStringLiteral("}}")));
            QVERIFY(!text.contains(QStringLiteral("/\\")));
            QVERIFY(text.contains(QChar(0x00DC)) && text.contains(QChar(0x00A3)) && text.contains(QChar(0x00AA)));
        }
    }

    // In the non-empty records the tenth field is 1 for a ticked element and 0 for an unticked
    // one, and the eleventh is the caption: CheQ_Date has 1 followed by its own name. The closing
    // 10, .2 and 2 equal the line count, item height and item top expected in
    // chequeLayoutSettings. ExtraFields1 gets no record, hence the empty string and no tick.
    void chequeLayoutAsTabulated_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("Header") << "Header"
                                << "Header}}Tahoma}}8}}0}}4}}1.17}}1}}2}}0.21}}0}}Inwords}}10}}.2}}2}}0}}" << false;
        QTest::newRow("CheQ_Date") << "CheQ_Date"
                                   << "CheQ_Date}}Tahoma}}10}}0}}4}}0.35}}6.32}}2}}0.25}}1}}CheQ_Date}}10}}.2}}2}}0}}"
                                   << true;
        QTest::newRow("CheQ_Party") << "CheQ_Party"
                                    << "CheQ_Party}}Tahoma}}8}}0}}4}}0.74}}0.72}}2}}0.25}}1}}CheQ_Party}}10}}.2}}2}}0}}"
                                    << true;
        QTest::newRow("CheQ_Amount")
            << "CheQ_Amount"
            << "CheQ_Amount}}Tahoma}}12}}0}}4}}1.17}}5.27}}2}}0.28}}1}}CheQ_Amount}}10}}.2}}2}}0}}" << true;
        QTest::newRow("CheQ_Inwords")
            << "CheQ_Inwords"
            << "CheQ_Inwords}}Tahoma}}10}}0}}4}}1.2}}1.56}}2}}0.28}}1}}CheQ_Inwords}}10}}.2}}2}}0}}" << true;
        QTest::newRow("ExtraFields1") << "ExtraFields1"
                                      << "" << false;
    }

    void chequeLayoutAsTabulated()
    {
        QFETCH(QString, key);
        QFETCH(QString, record);
        QFETCH(bool, ticked);
        // The name Leaf does not mention a cheque, so here the negative id -13 selects the cheque
        // layout.
        const WindowsTemplate model = loadedDefault(QStringLiteral("ChequePrinting"), 8, QStringLiteral("Leaf"), -13);
        QCOMPARE(model.record(key), record);
        QCOMPARE(model.isChecked(key), ticked);
    }

    void chequeLayoutSettings()
    {
        const WindowsTemplate model = loadedDefault(QStringLiteral("ChequePrinting"), 8, QStringLiteral("Leaf"), -13);
        const TemplateSettings &s = model.settings;
        // Load has replaced base values by now: line thickness went from 1 to 0, and the line
        // count below from 30 to 10.
        QCOMPARE(s.lineThickness, QStringLiteral("0"));
        QCOMPARE(s.leftMargin, QStringLiteral("0"));
        QCOMPARE(s.logoPath, QString());
        QCOMPARE(s.paperHeight, QStringLiteral("6"));
        QCOMPARE(s.paperWidth, QStringLiteral("8.25"));
        QCOMPARE(s.noOfLines, QStringLiteral("10"));
        QCOMPARE(s.itemHeight, QStringLiteral(".2"));
        QCOMPARE(s.itemTop, QStringLiteral("2"));
        QVERIFY(!s.showDescription && !s.showSerialNoUnder && !s.landscape && !s.printSelection && !s.hideBorder
                && !s.variableItemsLine && !s.paperTear);
    }

    void voucherLayoutAsTabulated_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<bool>("ticked");
        // Key to caption as the table gives them; every record ends with 10, .2, 2 and colour 0.
        const auto row = [](const char *key, const char *fields, bool ticked) {
            QTest::newRow(key) << QString::fromLatin1(key) << QString::fromLatin1(fields) << ticked;
        };
        row("Header", "Header}}Tahoma}}10}}1}}1}}0.21}}0.2}}0.5}}1.5}}0}}Header", false);
        // The caption stays a placeholder although loadedDefault passes a school name: record()
        // returns the template's own text, not the value meant to fill it.
        row("CompanyName", "CompanyName}}Times New Roman}}18}}1}}1}}0.3}}2.09}}4}}0.36}}1}}<SAMPLE COMPANY>", true);
        row("TIN No", "TIN No}}Tahoma}}8}}0}}4}}0.21}}0.3}}7}}1.5}}0}}TIN No :", false);
        row("CST No", "CST No}}Tahoma}}8}}0}}2}}0.21}}0}}6.8}}1.5}}0}}CST No :", false);
        row("LOGO", "LOGO}}Tahoma}}8}}1}}4}}1}}0.2}}7}}1.5}}0}}SlNo", false);
        row("CompanyAddress", "CompanyAddress}}Tahoma}}10}}0}}1}}0.4}}0}}7}}1.5}}1}}", true);
        row("TaxDeclaration", "TaxDeclaration}}Tahoma}}8}}0}}1}}0.9}}1}}7}}1.5}}0}}", false);
        row("InvoiceHeader", "InvoiceHeader}}Tahoma}}15}}0}}1}}0.66}}0.6}}7}}1.5}}1}}", true);
        row("CashBill", "CashBill}}Tahoma}}15}}0}}1}}1.5}}1}}7}}1.5}}1}}", true);
        row("HSeperator", "HSeperator}}Tahoma}}0}}0}}4}}1.5}}0.2}}8.3}}1.5}}1}}", true);
        row("PageHeader", "PageHeader}}Times New Roman}}10}}1}}1}}0.21}}0.2}}0.5}}1.5}}0}}", false);
        row("PageNo", "PageNo}}Times New Roman}}8}}0}}2}}0.21}}6.83}}1}}0.25}}1}}Page -/-", true);
        row("DrLedger", "DrLedger}}Tahoma}}10}}1}}4}}1.5}}0.99}}2}}0.5}}1}}", true);
        row("VchDate", "VchDate}}Tahoma}}8}}0}}4}}1.17}}0.24}}2}}0.5}}1}}VchDate", true);
        row("VchNo", "VchNo}}Tahoma}}8}}0}}4}}1.4}}5.79}}2}}0.5}}1}}VchNo", true);
        row("ItemDetails", "ItemDetails}}Tahoma}}8}}0}}2}}2}}5.77}}2}}0.2}}1}}Amount", true);
        row("SlNo", "SlNo}}Tahoma}}8}}0}}1}}0.21}}0.2}}0.255}}1.5}}1}}No", true);
        row("CrLedger", "CrLedger}}Tahoma}}8}}0}}4}}0}}1}}2}}1.5}}1}}CrLedger", true);
        row("Amount", "Amount}}Tahoma}}8}}0}}2}}2.04}}5.77}}2}}0.2}}1}}Amount", true);
        row("ChequeNo", "ChequeNo}}Tahoma}}8}}0}}4}}0}}1}}2}}1.5}}1}}ChequeNo", true);
        row("TotalAmount", "TotalAmount}}Times New Roman}}10}}1}}2}}4.44}}7.15}}0.68}}0.5}}1}}", true);
    }

    void voucherLayoutAsTabulated()
    {
        QFETCH(QString, key);
        QFETCH(QString, fields);
        QFETCH(bool, ticked);
        const WindowsTemplate model = loadedDefault(QStringLiteral("Accounts"), 7, QStringLiteral("Default"), 12);
        // The common tail brings its own leading separator, so an empty caption keeps its place in
        // the record. The HSeperator fields end in "1}}" and the joined record reads
        // "1}}}}10}}.2", with nothing between the two separators.
        QCOMPARE(model.record(key), fields + QStringLiteral("}}10}}.2}}2}}0}}"));
        QCOMPARE(model.isChecked(key), ticked);
    }

    // Counts the nodes that got a record: 21, one for each row of voucherLayoutAsTabulated_data.
    // The accounts tree has 55 nodes, so the other 34 must leave load with an empty record.
    void voucherLayoutCoversOnlyItsRows()
    {
        const WindowsTemplate model = loadedDefault(QStringLiteral("Accounts"), 7, QStringLiteral("Default"), 12);
        int designed = 0;
        for (int i = 0; i < model.nodeCount(); ++i)
            designed += model.record(i).isEmpty() ? 0 : 1;
        // RealisedDate is no node of the tree and is passed over.
        QCOMPARE(designed, 21);
    }

    void voucherLayoutSettings()
    {
        WindowsTemplate model(QStringLiteral("Accounts"));
        // Set before the default is chosen, so that both fillTemplateStrValue and load have the
        // chance to overwrite these values and the checks at the end show that neither did.
        model.settings.variableItemsLine = true;
        model.settings.copies = "2";
        const QString text = fillTemplateStrValue(model.settings, 9, QStringLiteral("Default"), 14);
        model.load(text, PlaceholderValues{});
        const TemplateSettings &s = model.settings;
        QCOMPARE(s.lineThickness, QStringLiteral("1"));
        QVERIFY(s.showDescription);
        QVERIFY(s.showSerialNoUnder);
        QCOMPARE(s.leftMargin, QStringLiteral("0"));
        QCOMPARE(s.paperHeight, QStringLiteral("6"));
        QCOMPARE(s.paperWidth, QStringLiteral("8.25"));
        QCOMPARE(s.noOfLines, QStringLiteral("10"));
        QCOMPARE(s.itemHeight, QStringLiteral(".2"));
        QCOMPARE(s.itemTop, QStringLiteral("2"));
        QVERIFY(!s.landscape && !s.printSelection && !s.hideBorder);
        // The voucher layout says nothing of these: they stay as they were.
        QVERIFY(s.variableItemsLine);
        QCOMPARE(s.copies, QStringLiteral("2"));
    }

    // An empty text gives load no layout to apply. The model is marked as a new template, its
    // nodes stay without records, and the base values 1, 0 and 30 remain in the settings because
    // nothing replaced them.
    void emptyDefaultLeavesTheTreeUndesignedAndNew()
    {
        const WindowsTemplate model = loadedDefault(QStringLiteral("DocumentReceipt"), 37, QStringLiteral("Default"), 32);
        QVERIFY(model.newTemplate);
        for (int i = 0; i < model.nodeCount(); ++i)
            QVERIFY(model.record(i).isEmpty());
        QCOMPARE(model.settings.lineThickness, QStringLiteral("1"));
        QCOMPARE(model.settings.leftMargin, QStringLiteral("0"));
        QCOMPARE(model.settings.noOfLines, QStringLiteral("30"));
    }
};

// A class with Q_OBJECT in a source file needs its moc output included after the full class
// definition; without it the meta-object through which the test slots are found would be missing.
TAVRIN_REGISTER_TEST(DefaultTemplatesTest)
#include "tst_defaulttemplates.moc"
