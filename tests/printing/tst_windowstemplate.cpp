/*
 * Checks how a print template is turned into its stored text, read back, and edited through the
 * design panel and the item grid. A template text has two parts divided by ^|^: records, whose
 * fields end in }} and which end in || themselves, and page settings written as key=value entries
 * ending in /\. Most expectations are exact strings, because schemes already stored depend on
 * field order and number format. One company is opened for the whole class, and the tests that
 * store schemes in it keep apart by type number and name. The rest work on a WindowsTemplate in
 * memory.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "printing/PrintSchemeStore.h"
#include "printing/WindowsTemplate.h"

#include <QTest>

using namespace tavrin;
using namespace tavrin::printing;

namespace {

// The state is in mixed case so that the upper-casing done while loading can be seen in the
// captions. The last value is the number that replaces <VCHTYPE>.
const PlaceholderValues Company{QStringLiteral("Green Valley School"), QStringLiteral("Hill Road, Kochi"),
                                QStringLiteral("Kerala"), 24};

// Turns the settings into a map of texts, so they can be compared in one go and a data row can
// pick one by name. A setting added to TemplateSettings has to be added here too, or these tests
// do not notice when it is lost.
QMap<QString, QString> describe(const TemplateSettings &s)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); };
    return {{"lineThickness", s.lineThickness},
            {"showDescription", flag(s.showDescription)},
            {"showSerialNoUnder", flag(s.showSerialNoUnder)},
            {"leftMargin", s.leftMargin},
            {"logoPath", s.logoPath},
            {"paperHeight", s.paperHeight},
            {"paperWidth", s.paperWidth},
            {"noOfLines", s.noOfLines},
            {"landscape", flag(s.landscape)},
            {"itemHeight", s.itemHeight},
            {"itemTop", s.itemTop},
            {"printSelection", flag(s.printSelection)},
            {"hideBorder", flag(s.hideBorder)},
            {"variableItemsLine", flag(s.variableItemsLine)},
            {"paperTear", flag(s.paperTear)},
            {"copies", s.copies}};
}

// Every setting away from its start, each with a value of its own.
TemplateSettings designedSettings()
{
    // A value equal to its default would pass the round trip even if it were not saved. The
    // numbers are also chosen in the form in which they are written: a left margin of "0.250"
    // would come back as "0.25" and not compare equal.
    TemplateSettings s;
    s.lineThickness = "2";
    s.showDescription = true;
    s.showSerialNoUnder = true;
    s.leftMargin = "0.25";
    // The path holds backslashes although entries end in /\, which works because no slash stands
    // before them.
    s.logoPath = "C:\\Logos\\crest.bmp";
    s.paperHeight = "11.5";
    s.paperWidth = "8.25";
    s.noOfLines = "24";
    s.landscape = true;
    s.itemHeight = ".20";
    s.itemTop = "3.1";
    s.printSelection = true;
    s.hideBorder = true;
    s.variableItemsLine = true;
    s.paperTear = true;
    s.copies = "2";
    return s;
}

// A record on every node, every other node ticked, the values differing node by node.
void designEveryNode(WindowsTemplate &model)
{
    // The key has to be the node's own, since loading places records by key and drops those it
    // cannot place.
    for (int i = 0; i < model.nodeCount(); ++i) {
        ElementRecord r;
        r.key = model.tree().nodes[i].key;
        r.font = i % 2 ? "Tahoma" : "Times New Roman";
        r.size = 8 + i % 5;
        r.bold = i % 3 == 0;
        // Cycles through the four alignments, while size repeats after five nodes and bold after
        // three, so neighbouring records differ and a mix-up between nodes shows.
        r.alignment = QVector<int>{AlignLeft, AlignRight, AlignCentre, AlignJustified}[i % 4];
        r.top = 0.1 * i;
        r.left = 0.35 + i;
        r.width = 1.5;
        r.height = 0.25;
        r.visible = i % 2 == 0;
        // The quotes and the equals sign would upset storing or parsing if they were not handled
        // as plain text. The node number makes each caption different.
        r.caption = QStringLiteral("Caption %1 'quoted' = x").arg(i);
        r.noOfLines = "24";
        r.itemHeight = ".20";
        r.itemTop = "3.1";
        r.colour = 255 * i;
        model.setRecord(i, r.toText());
        // Tick and visible field are set alike because loading derives the tick from that field;
        // if they differed here, the ticks would not compare equal after a round trip.
        model.setChecked(i, r.visible);
    }
    model.settings = designedSettings();
}

QString companyNameTemplate(bool escaped)
{
    // Starts with a separator, so the first piece is empty and has to be skipped. The first record
    // is visible, the second has 0 in that field.
    QString text = QStringLiteral("||CompanyName}}Tahoma}}12}}1}}1}}0.3}}0.5}}4}}0.36}}1}}Name}}30}}.2}}2}}0}}||"
                                  "TaxDeclaration}}Tahoma}}8}}0}}4}}1}}1}}7}}1}}0}}Tax}}||"
                                  "^|^height=11.25/\\NoOfItems=12/\\BLNHIDEBORDER=1/\\");
    // Swaps each two-character separator for the single character that stands for it in storage.
    // The part separator ^|^ stays as it is: its single bar does not match "||".
    if (escaped)
        text.replace("||", QString(QChar(0x00DC)))
            .replace("}}", QString(QChar(0x00A3)))
            .replace("/\\", QString(QChar(0x00AA)));
    return text;
}

} // namespace

// The Windows template: how the window's tree and page settings become the stored text and
// come back from it.
class WindowsTemplateTest : public tavrin::test::TestCase
{
    Q_OBJECT

    test::SharedCompany m_company;

private Q_SLOTS:
    // Opened once for the class and not per test, so schemes saved by one test are still there for
    // the next.
    void initTestCase() { m_company.open(QStringLiteral("WINTEMPLATE")); }
    void cleanupTestCase() { m_company.close(); }

    // Each kind has a tree of its own, so the round trip runs over different keys and text
    // lengths.
    void designedTreeSavesAndLoadsBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fee receipt") << "FeesReceipt";
        QTest::newRow("document receipt") << "DocumentReceipt";
        QTest::newRow("accounts") << "Accounts";
        QTest::newRow("cheque") << "ChequePrinting";
    }

    void designedTreeSavesAndLoadsBack()
    {
        // Two separate models are used, so what the second one holds can have come from the stored
        // text alone.
        QFETCH(QString, kind);
        WindowsTemplate designed(kind);
        designEveryNode(designed);
        const QString text = designed.text();
        // Long enough to take more than one stored piece on the bigger trees.
        const QString name = QStringLiteral("O'Brien ") + kind;
        // The apostrophe in the name checks that saving and loading quote it alike.
        SavePrintTemplate(*m_company, 24, name, text, SchemeColumns{});

        const std::optional<StoredScheme> stored = LoadPrintScheme(*m_company, 24, name);
        QVERIFY(stored.has_value());
        WindowsTemplate loaded(kind);
        // Loading replaces placeholders, but the captions made by designEveryNode hold none, so
        // they have to come back unchanged.
        loaded.load(stored->text, Company);

        QVERIFY(!loaded.newTemplate);
        for (int i = 0; i < designed.nodeCount(); ++i) {
            QCOMPARE(loaded.record(i), designed.record(i));
            QCOMPARE(loaded.isChecked(i), designed.isChecked(i));
        }
        QCOMPARE(describe(loaded.settings), describe(designed.settings));
        // Writing the loaded template again gives the same text, so opening and saving a scheme
        // does not alter it step by step.
        QCOMPARE(loaded.text(), text);
    }

    void rowColumnsComeBeforeTheTextSettings_data()
    {
        QTest::addColumn<QString>("settingsPart");
        QTest::addColumn<bool>("description");
        QTest::addColumn<bool>("serialNoUnder");
        // The row itself has both ticks on in either case. With "height=6" the text says nothing
        // about them and they stay on; in the second case the text's zeros win.
        QTest::newRow("text silent: the row's ticks") << "height=6/\\" << true << true;
        QTest::newRow("text last") << "BLNDescription=0/\\BLNSLNOUNDER=0/\\" << false << false;
    }

    void rowColumnsComeBeforeTheTextSettings()
    {
        QFETCH(QString, settingsPart);
        QFETCH(bool, description);
        QFETCH(bool, serialNoUnder);
        // The data tag makes the name different for each data row, so the second does not
        // overwrite the scheme of the first.
        const QString name = QStringLiteral("Columns ") + QTest::currentDataTag();
        SavePrintTemplate(*m_company, 25, name, "CompanyName}}Tahoma}}||^|^" + settingsPart,
                          SchemeColumns{true, true, 50});

        WindowsTemplate model(QStringLiteral("DocumentReceipt"));
        // loadScheme takes the row's columns first and the text's settings after them, so an entry
        // in the text overrides its column.
        model.loadScheme(LoadPrintScheme(*m_company, 25, name), Company);
        QCOMPARE(model.settings.showDescription, description);
        QCOMPARE(model.settings.showSerialNoUnder, serialNoUnder);
        // The text has no entry for this width, so 50 can have come from the row alone.
        QCOMPARE(model.charWidthSerialNo, 50);
        QVERIFY(!model.newTemplate);
        // columns() hands back the merged values, so the next save brings the row in line with the
        // text.
        const SchemeColumns columns = model.columns();
        QCOMPARE(columns.showDescription, description);
        QCOMPARE(columns.showSerialNo, serialNoUnder);
        QCOMPARE(columns.charWidthSerialNo, 50);
    }

    void missingRowGivesANewEmptyTemplate()
    {
        WindowsTemplate model(QStringLiteral("DocumentReceipt"));
        // Record, tick and width are set beforehand, so the test sees what a missing scheme clears
        // and what it leaves.
        model.setRecord(1, QStringLiteral("CompanyName}}Tahoma}}"));
        model.setChecked(1, true);
        model.charWidthSerialNo = 30;
        model.loadScheme(LoadPrintScheme(*m_company, 25, QStringLiteral("No such scheme")), Company);
        QVERIFY(model.newTemplate);
        QVERIFY(model.record(1).isEmpty());
        QVERIFY(!model.isChecked(1));
        // Without a row there is no width to take over, so the earlier 30 stays, while records and
        // ticks are cleared.
        QCOMPARE(model.charWidthSerialNo, 30);
    }

    void recordsAreWrittenInTheirStoredForm()
    {
        ElementRecord r;
        r.key = "Amount";
        r.font = "Tahoma";
        // Numbers and texts are mixed on purpose: numeric fields are written in their shortest
        // form, while the last three item fields are strings and keep "030", ".20" and "2.0" as
        // typed.
        r.size = 8.5;
        r.bold = true;
        r.alignment = AlignRight;
        r.top = 0.2;
        r.left = 5.77;
        r.width = 2;
        r.height = 0;
        r.visible = true;
        r.caption = "Amount";
        r.noOfLines = "030";
        r.itemHeight = ".20";
        r.itemTop = "2.0";
        r.colour = 16711680;
        // Fifteen fields, each followed by }}, the last one included. Bold and visible become 1,
        // AlignRight becomes 2, and the width 2 is written without decimals.
        QCOMPARE(r.toText(), "Amount}}Tahoma}}8.5}}1}}2}}0.2}}5.77}}2}}0}}1}}Amount}}030}}.20}}2.0}}16711680}}");
    }

    void settingsAreWrittenInTheirOrder()
    {
        TemplateSettings s = designedSettings();
        // Shows which settings are rewritten as numbers: the margin "0.250" is written as 0.25 and
        // empty copies as 0, while the item height ".20" stays as typed.
        s.leftMargin = "0.250";
        s.copies = "";
        QCOMPARE(s.toText(),
                 "LINETHICKNESS=2/\\BLNDescription=1/\\BLNSLNOUNDER=1/\\WINPRINTPAPERLEFTMARGIN=0.25/\\"
                 "WINPRINTLOGOPATH=C:\\Logos\\crest.bmp/\\height=11.5/\\WIDTH=8.25/\\NoOfItems=24/\\"
                 "WINPRINTBLNLANDSCAPE=1/\\ITEMHEIGHT=.20/\\ITEMTOP=3.1/\\BLNPRINTSELECTION=1/\\"
                 "BLNHIDEBORDER=1/\\BLNVARIABLE=1/\\BLNPAPERTEAR=1/\\COPY=0/\\");
    }

    void emptyTreeWritesOnlySeparatorsAndLoadsNothing()
    {
        WindowsTemplate empty(QStringLiteral("ChequePrinting"));
        const QString text = empty.text();
        // Nodes without a record still write their separator. The prefix fixes the exact run of
        // bars before ^|^, so a change in the size of this tree fails here.
        QVERIFY(text.startsWith(QStringLiteral("||||||||||||||||^|^LINETHICKNESS=")));

        WindowsTemplate loaded(QStringLiteral("ChequePrinting"));
        loaded.load(text, Company);
        // Empty pieces must not be taken for records, or opening a new scheme would tick nodes
        // nobody designed.
        for (int i = 0; i < loaded.nodeCount(); ++i) {
            QVERIFY(loaded.record(i).isEmpty());
            QVERIFY(!loaded.isChecked(i));
        }
    }

    void storageCharactersReadAsSeparators()
    {
        WindowsTemplate plain(QStringLiteral("FeesReceipt"));
        plain.load(companyNameTemplate(false), Company);
        WindowsTemplate escaped(QStringLiteral("FeesReceipt"));
        escaped.load(companyNameTemplate(true), Company);

        // Both forms give the same text, so a scheme read with the storage characters is written
        // with the plain separators from then on.
        QCOMPARE(escaped.text(), plain.text());
        const ElementRecord name = ElementRecord::fromText(escaped.record(QStringLiteral("CompanyName")));
        QVERIFY(escaped.isChecked(QStringLiteral("CompanyName")));
        // Read off the first record: size 12, then 1 for bold, 1 for centred, top 0.3 and left
        // 0.5.
        QCOMPARE(name.size, 12.0);
        QVERIFY(name.bold);
        QCOMPARE(name.alignment, int(AlignCentre));
        QCOMPARE(name.top, 0.3);
        QCOMPARE(name.left, 0.5);
        QCOMPARE(escaped.settings.paperHeight, QStringLiteral("11.25"));
        QCOMPARE(escaped.settings.noOfLines, QStringLiteral("12"));
        QVERIFY(escaped.settings.hideBorder);
        // Visible 0: kept as the node's record, but not ticked.
        QVERIFY(!escaped.record(QStringLiteral("TaxDeclaration")).isEmpty());
        QVERIFY(!escaped.isChecked(QStringLiteral("TaxDeclaration")));
    }

    void recordsArePlacedByKeyAlone()
    {
        WindowsTemplate model(QStringLiteral("Accounts"));
        // Put there before loading under a key the text does not mention, to see whether loading
        // clears it.
        model.setRecord(model.tree().indexOf(QStringLiteral("VchNo")), QStringLiteral("stale}}"));
        model.load(QStringLiteral("Amount}}Tahoma}}8}}0}}2}}2}}5}}2}}.2}}2}}Amt}}||"
                                  "RealisedDate}}Tahoma}}8}}0}}4}}0}}1}}2}}1.5}}1}}R}}||"
                                  "   }}Tahoma}}8}}||"
                                  "SlNo||"
                                  "CrLedger}}||"),
                   Company);
        // The record is kept as it came, so ".2" is not turned into "0.2" and the missing last
        // fields are not filled in.
        QCOMPARE(model.record(QStringLiteral("Amount")),
                 QStringLiteral("Amount}}Tahoma}}8}}0}}2}}2}}5}}2}}.2}}2}}Amt}}"));
        // Any visible value but 0 ticks the node.
        QVERIFY(model.isChecked(QStringLiteral("Amount")));
        // A record of two fields is a record; one field, or a blank key, is not.
        QCOMPARE(model.record(QStringLiteral("CrLedger")), QStringLiteral("CrLedger}}"));
        // The record ends before the visible field, and a missing value does not tick the node.
        QVERIFY(!model.isChecked(QStringLiteral("CrLedger")));
        QVERIFY(model.record(QStringLiteral("SlNo")).isEmpty());
        // What the text does not hold is cleared, not kept from before.
        QVERIFY(model.record(QStringLiteral("VchNo")).isEmpty());
        // This tree has no such key, so the record in the text is dropped without disturbing the
        // records after it.
        QCOMPARE(model.tree().indexOf(QStringLiteral("RealisedDate")), -1);
        // After the load the selection rests on SlNo, although that node received no record from
        // this text.
        QCOMPARE(model.tree().nodes[model.selected()].key, QStringLiteral("SlNo"));
    }

    void settingsAreReadByExactKey_data()
    {
        QTest::addColumn<QString>("settingsPart");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("expected");
        // The start: paper height 6, every box unticked, copies 1.
        QTest::newRow("height") << "height=11.25/\\"
                                << "paperHeight"
                                << "11.25";
        // Keys are case-sensitive, and not uniformly so: "height" is stored in lower case but
        // "WIDTH" in upper case. An entry in the wrong case leaves the value from before the load.
        QTest::newRow("HEIGHT ignored") << "HEIGHT=11.25/\\"
                                        << "paperHeight"
                                        << "6";
        QTest::newRow("width upper case") << "WIDTH=8.5/\\"
                                          << "paperWidth"
                                          << "8.5";
        QTest::newRow("width lower case ignored") << "width=8.5/\\"
                                                  << "paperWidth"
                                                  << "";
        QTest::newRow("last entry unfinished") << "NoOfItems=5/\\height=9"
                                               << "paperHeight"
                                               << "6";
        QTest::newRow("entry before unfinished") << "NoOfItems=5/\\height=9"
                                                 << "noOfLines"
                                                 << "5";
        QTest::newRow("no settings part") << ""
                                          << "paperHeight"
                                          << "6";
        // The boxes do not read numbers alike. Hide border and print selection are on for 2, and
        // hide border for -1 as well; the variable line is off for both of these and on for 1, and
        // landscape is off for 2.
        QTest::newRow("hide border -1") << "BLNHIDEBORDER=-1/\\"
                                        << "hideBorder"
                                        << "on";
        QTest::newRow("hide border 2") << "BLNHIDEBORDER=2/\\"
                                       << "hideBorder"
                                       << "on";
        QTest::newRow("hide border 0") << "BLNHIDEBORDER=0/\\"
                                       << "hideBorder"
                                       << "off";
        QTest::newRow("selection 2") << "BLNPRINTSELECTION=2/\\"
                                     << "printSelection"
                                     << "on";
        QTest::newRow("variable 2") << "BLNVARIABLE=2/\\"
                                    << "variableItemsLine"
                                    << "off";
        QTest::newRow("variable -1") << "BLNVARIABLE=-1/\\"
                                     << "variableItemsLine"
                                     << "off";
        QTest::newRow("variable 1") << "BLNVARIABLE=1/\\"
                                    << "variableItemsLine"
                                    << "on";
        QTest::newRow("landscape 2") << "WINPRINTBLNLANDSCAPE=2/\\"
                                     << "landscape"
                                     << "off";
        QTest::newRow("paper tear 1") << "BLNPAPERTEAR=1/\\"
                                      << "paperTear"
                                      << "on";
        QTest::newRow("description 1") << "BLNDescription=1/\\"
                                       << "showDescription"
                                       << "on";
        QTest::newRow("serial no under 1") << "BLNSLNOUNDER=1/\\"
                                           << "showSerialNoUnder"
                                           << "on";
        // Copies are rounded to a whole number, so 2.6 gives 3 and not 2.
        QTest::newRow("copies whole") << "COPY=2.6/\\"
                                      << "copies"
                                      << "3";
        // Unlike copies, these stay as text, so the leading zero of "01" and the missing one of
        // ".20" survive.
        QTest::newRow("item height as stored") << "ITEMHEIGHT=.20/\\"
                                               << "itemHeight"
                                               << ".20";
        QTest::newRow("line thickness as stored") << "LINETHICKNESS=01/\\"
                                                  << "lineThickness"
                                                  << "01";
        // The entry is split at its first equals sign, so the rest of the path, with its own sign,
        // belongs to the value.
        QTest::newRow("value holding =") << "WINPRINTLOGOPATH=C:\\a=b.bmp/\\"
                                         << "logoPath"
                                         << "C:\\a=b.bmp";
        QTest::newRow("entry without =") << "height/\\"
                                         << "paperHeight"
                                         << "6";
    }

    void settingsAreReadByExactKey()
    {
        QFETCH(QString, settingsPart);
        QFETCH(QString, setting);
        QFETCH(QString, expected);
        WindowsTemplate model(QStringLiteral("FeesReceipt"));
        // Set before loading, because an entry that is not read leaves the value standing. The
        // rows that expect 6 rely on this.
        model.settings.paperHeight = "6";
        model.settings.copies = "1";
        model.load(QStringLiteral("CompanyName}}Tahoma}}||^|^") + settingsPart, Company);
        // Guards against a misspelt name in the data: value() gives an empty string for an unknown
        // key, which would pass where an empty value is expected.
        QVERIFY(describe(model.settings).contains(setting));
        QCOMPARE(describe(model.settings).value(setting), expected);
    }

    void placeholdersAreReplacedExceptInAFile()
    {
        const QString stored = QStringLiteral(
            "CompanyName}}Tahoma}}12}}1}}1}}0}}0}}4}}1}}1}}<SAMPLE FORMAT>}}||"
            "CompanyAddress}}Tahoma}}12}}1}}1}}0}}0}}4}}1}}1}}<SampleAddress>, "
            "<State> <KVAT>}}||TaxDeclaration}}T}}1}}1}}1}}0}}0}}4}}1}}1}}<VCHTYPE>}}||");
        // The captions hold the placeholders both alone and inside other text, and one caption
        // holds three of them.
        WindowsTemplate model(QStringLiteral("FeesReceipt"));
        model.load(stored, Company);
        // Captures the model by reference and reads the record anew on each call, so it also shows
        // the captions after the second load.
        const auto caption = [&model](const char *key) {
            return ElementRecord::fromText(model.record(QString::fromLatin1(key))).caption;
        };
        QCOMPARE(caption("CompanyName"), QStringLiteral("Green Valley School"));
        // <SampleAddress> gives "Hill Road, Kochi", while <State> and <KVAT> both give the state
        // in upper case, hence KERALA twice.
        QCOMPARE(caption("CompanyAddress"), QStringLiteral("Hill Road, Kochi, KERALA KERALA"));
        QCOMPARE(caption("TaxDeclaration"), QStringLiteral("24"));

        // The file's text replaces the stored one as written.
        const QString file = QStringLiteral("CompanyAddress}}Tahoma}}12}}1}}1}}0}}0}}4}}1}}1}}<State>}}||");
        model.load(stored, Company, &file);
        QCOMPARE(caption("CompanyAddress"), QStringLiteral("<State>"));
        // The file replaces the stored text as a whole: a record missing from the file is gone and
        // not filled in from the scheme.
        QVERIFY(model.record(QStringLiteral("CompanyName")).isEmpty());
    }

    void blankTemplateIsMarkedNew_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<bool>("isNew");
        QTest::newRow("no row") << "" << false << true;
        QTest::newRow("blanks") << "  \t " << false << true;
        QTest::newRow("designed") << "CompanyName}}Tahoma}}||" << false << false;
        // The flag follows the scheme's own text, not the file loaded over it.
        QTest::newRow("blank under a file") << "" << true << true;
    }

    void blankTemplateIsMarkedNew()
    {
        QFETCH(QString, stored);
        QFETCH(bool, fromFile);
        QFETCH(bool, isNew);
        WindowsTemplate model(QStringLiteral("FeesReceipt"));
        // Starts from the opposite value, so the check passes just when load sets the flag in both
        // directions.
        model.newTemplate = !isNew;
        // Visible is 1 here, while the stored texts have no visible field. So CompanyName is
        // ticked exactly when the file was the text loaded.
        const QString file = QStringLiteral("CompanyName}}Tahoma}}12}}0}}4}}0}}0}}1}}1}}1}}X}}||");
        model.load(stored, Company, fromFile ? &file : nullptr);
        QCOMPARE(model.newTemplate, isNew);
        QCOMPARE(model.isChecked(QStringLiteral("CompanyName")), fromFile);
    }

    void designPanelWritesTheSelectedRecord()
    {
        WindowsTemplate model(QStringLiteral("FeesReceipt"));
        const int itemDetails = model.tree().indexOf(QStringLiteral("ItemDetails"));
        const QString itemArea = QStringLiteral("ItemDetails}}Tahoma}}8}}0}}4}}2}}0}}1}}0.2}}1}}}}");
        // Given different values from the panel below, so a write to the item area cannot be
        // missed.
        model.setRecord(itemDetails, itemArea);

        DesignPanel panel;
        panel.font = "Arial";
        panel.size = 9.5;
        panel.alignment = AlignCentre;
        panel.top = 1.25;
        panel.left = 0.2;
        panel.width = 3;
        panel.height = 0.5;
        panel.caption = "Receipt No";
        panel.noOfLines = "15";
        panel.itemHeight = ".25";
        panel.itemTop = "3.50";

        // A header element: its own record only.
        model.select(model.tree().indexOf(QStringLiteral("RecNo")));
        // The visible field comes from the node's tick and not from the panel, which has no such
        // value, so the tick is set before saving.
        model.setChecked(model.selected(), true);
        model.saveInTreeTag(panel);
        // The panel's fields in record order: size 9.5, not bold, centred as 1, top 1.25, left
        // 0.2, width 3, height 0.5, then visible as 1 from the tick.
        QCOMPARE(model.record(QStringLiteral("RecNo")),
                 "RecNo}}Arial}}9.5}}0}}1}}1.25}}0.2}}3}}0.5}}1}}Receipt No}}15}}.25}}3.50}}0}}");
        QCOMPARE(model.record(itemDetails), itemArea);

        // A box never keeps a caption.
        model.select(model.tree().indexOf(QStringLiteral("Box3")));
        model.saveInTreeTag(panel);
        // Visible is 0 because this node was not ticked, and the caption field is empty although
        // the panel still says "Receipt No".
        QCOMPARE(model.record(QStringLiteral("Box3")),
                 "Box3}}Arial}}9.5}}0}}1}}1.25}}0.2}}3}}0.5}}0}}}}15}}.25}}3.50}}0}}");

        // An item column: its record and the item area's, with the item top and height.
        model.select(model.tree().indexOf(QStringLiteral("FeesHead")));
        model.setChecked(model.selected(), true);
        // Changed so that the writes below can be told apart from the earlier ones, which had 0.2.
        panel.left = 0.7;
        model.saveInTreeTag(panel);
        QCOMPARE(model.record(QStringLiteral("FeesHead")),
                 "FeesHead}}Arial}}9.5}}0}}1}}1.25}}0.7}}3}}0.5}}1}}Receipt No}}15}}.25}}3.50}}0}}");
        // Top is 3.5 and height 0.25, taken from the panel's item top and item height instead of
        // its top 1.25 and height 0.5. Visible turns from 1 to 0 because the item area's node is
        // not ticked.
        QCOMPARE(model.record(itemDetails),
                 "ItemDetails}}Arial}}9.5}}0}}1}}3.5}}0.7}}3}}0.25}}0}}Receipt No}}15}}.25}}3.50}}0}}");

        // The item area node itself.
        model.select(itemDetails);
        model.setChecked(itemDetails, true);
        // Moves the item area itself: its top becomes 2, again from the item top and not from the
        // panel's top.
        panel.itemTop = "2";
        model.saveInTreeTag(panel);
        QCOMPARE(model.record(itemDetails),
                 "ItemDetails}}Arial}}9.5}}0}}1}}2}}0.7}}3}}0.25}}1}}Receipt No}}15}}.25}}2}}0}}");
    }

    void itemColumnsLineUpFromTheGrid()
    {
        WindowsTemplate model(QStringLiteral("FeesReceipt"));
        // Gives each column a left of 9, far from where it belongs, so a column that is not moved
        // stands out. %1 is used twice, for the key and for the caption.
        const auto column = [&model](const char *key, const char *width, bool visible) {
            const int node = model.tree().indexOf(QString::fromLatin1(key));
            model.setRecord(node,
                            QStringLiteral("%1}}Tahoma}}8}}0}}4}}2}}9}}%2}}0.2}}%3}}%1}}30}}.2}}2}}255}}")
                                .arg(QString::fromLatin1(key), QString::fromLatin1(width), visible ? "1" : "0"));
            model.setChecked(node, visible);
        };
        column("ItemDetails", "4", false);
        column("SlNo", "1", true);
        column("FeesHead", "2", true);
        // A short record, written by hand, keeps its key and fills in the rest.
        model.setRecord(model.tree().indexOf(QStringLiteral("Period")),
                        QStringLiteral("Period}}Tahoma}}8}}0}}4}}2}}0}}.5}}.2}}1}}"));
        model.setChecked(model.tree().indexOf(QStringLiteral("Period")), true);

        const QVector<double> widths = model.itemColumnGridWidths();
        // Grid widths are a thousand times the record widths: 1, 2 and .5 become 1000, 2000 and
        // 500. The unticked item area and the column without a record count as 0.
        QCOMPARE(widths.mid(0, 5), (QVector<double>{0, 1000, 2000, 500, 0}));
        model.applyItemColumnWidths(widths);

        const auto left = [&model](const char *key) {
            // Field 6 counted from 0 is left, after key, font, size, bold, alignment and top.
            return recordFields(model.record(QString::fromLatin1(key))).value(6);
        };
        QCOMPARE(left("ItemDetails"), QStringLiteral("0.2"));
        QCOMPARE(left("SlNo"), QStringLiteral("0.2"));
        // Columns follow one another from 0.2: SlNo is 1 wide, so FeesHead starts at 1.2, and with
        // its width of 2 Period starts at 3.2.
        QCOMPARE(left("FeesHead"), QStringLiteral("1.2"));
        QCOMPARE(left("Period"), QStringLiteral("3.2"));
        // Left and width are rewritten, the width with ten decimals; the other fields keep their
        // text, such as ".2" for the item height.
        QCOMPARE(model.record(QStringLiteral("FeesHead")),
                 "FeesHead}}Tahoma}}8}}0}}4}}2}}1.2}}2.0000000000}}0.2}}1}}FeesHead}}30}}.2}}2}}255}}");
        // The handwritten record had ten fields. It comes back with the full fifteen, the added
        // ones empty.
        QCOMPARE(model.record(QStringLiteral("Period")),
                 "Period}}Tahoma}}8}}0}}4}}2}}3.2}}0.5000000000}}.2}}1}}}}}}}}}}}}");
        // Lining up the columns must not create a record for a column that was never designed.
        QVERIFY(model.record(QStringLiteral("Installment")).isEmpty());

        // A widened grid column moves the columns after it.
        QVector<double> wider = widths;
        // SlNo grows from 1 to 1.5, so FeesHead starts at 0.2 + 1.5 = 1.7 and Period at 1.7 + 2 =
        // 3.7. The positions are worked out afresh from the widths, not added to those of the
        // first call.
        wider[1] = 1500;
        model.applyItemColumnWidths(wider);
        QCOMPARE(left("FeesHead"), QStringLiteral("1.7"));
        QCOMPARE(left("Period"), QStringLiteral("3.7"));
    }
};

// The moc output included below needs the complete class, so it has to stay after it.
TAVRIN_REGISTER_TEST(WindowsTemplateTest)
#include "tst_windowstemplate.moc"
