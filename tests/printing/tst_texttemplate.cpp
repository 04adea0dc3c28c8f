#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Thrown.h"

#include "printing/TextTemplate.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/text/Windows1252.h"
#include "platform/ui/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::printing;

namespace {

constexpr qint64 Receipt = 31;
constexpr int ReceiptKind = 7;
// Documents received: a kind with no text-mode default.
constexpr int DocumentKind = 37;

const QString Cent(u'\u00A2');
const QString Florin(u'\u0192');

QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

struct Row
{
    QString text;
    int blnDoS = -1;
    int blnDefault = -1;
    QString vchType;
    int serialNo = -1;
    int description = -1;
    int charWidth = -1;
};

std::optional<Row> storedRow(db::Connection &company, qint64 vchTypeId, const QString &name)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT SettingsStr, SettingsStr1, SettingsStr2, BlnDoS, BlnDefault, VchType, BlnShowSerialNo, "
                       "BlnShowDescription, CharWidthSerialNo FROM tblPrintScheme WHERE VchTypeID = ? AND "
                       "SchemeName = ?"),
        {vchTypeId, name});
    if (rows.recordCount() != 1)
        return std::nullopt;
    Row row;
    for (const char *column : {"SettingsStr", "SettingsStr1", "SettingsStr2"})
        row.text += rows.value(0, QString::fromLatin1(column)).toString();
    row.blnDoS = rows.value(0, QStringLiteral("BlnDoS")).toInt();
    row.blnDefault = rows.value(0, QStringLiteral("BlnDefault")).toInt();
    row.vchType = rows.value(0, QStringLiteral("VchType")).toString();
    row.serialNo = rows.value(0, QStringLiteral("BlnShowSerialNo")).toInt();
    row.description = rows.value(0, QStringLiteral("BlnShowDescription")).toInt();
    row.charWidth = rows.value(0, QStringLiteral("CharWidthSerialNo")).toInt();
    return row;
}

void storeRow(db::Connection &company, const QString &name, const QString &text, int blnDefault = 0)
{
    company.execute(
        QStringLiteral("INSERT INTO tblPrintScheme (SchemeName, BlnDoS, BlnDefault, VchTypeID, SettingsStr, "
                       "SettingsStr1, SettingsStr2) VALUES (?, 1, ?, ?, ?, '', '')"),
        {name, blnDefault, Receipt, text});
}

// Inserts of text-mode schemes of that name fail: as a duplicate key when a row of the same
// voucher type and name slips in first, or with a plain error.
void failInsertsNamed(db::Connection &company, const QString &name, bool asDuplicate)
{
    const QString when = QStringLiteral("NEW.SchemeName = '%1'").arg(name);
    const QString clash = QStringLiteral("INSERT INTO tblPrintScheme (SchemeName, BlnDoS, BlnDefault, VchTypeID) "
                                         "VALUES (NEW.SchemeName, 0, 0, NEW.VchTypeID);");
    if (test::onPostgres()) {
        const QString body = asDuplicate ? clash : QStringLiteral("RAISE EXCEPTION 'injected failure';");
        company.execute(QStringLiteral("CREATE OR REPLACE FUNCTION injected_failure() RETURNS trigger AS $$ BEGIN ")
                        + body + QStringLiteral(" RETURN NEW; END $$ LANGUAGE plpgsql"));
        company.execute(QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON tblPrintScheme FOR EACH ROW WHEN "
                                       "(%1 AND NEW.BlnDoS = 1) EXECUTE FUNCTION injected_failure()")
                            .arg(when));
    } else {
        const QString body = asDuplicate ? clash : QStringLiteral("SELECT RAISE(ABORT, 'injected failure');");
        company.execute(QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON tblPrintScheme WHEN %1 AND "
                                       "NEW.BlnDoS = 1 BEGIN %2 END")
                            .arg(when, body));
    }
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A design and settings unlike every default, so a field that is not stored or not read back
// shows.
TextTemplate customTemplate()
{
    TextTemplate t;
    t.vchTypeId = Receipt;
    t.parentVchTypeId = ReceiptKind;
    t.schemeName = QStringLiteral("Counter bill");
    t.tagNodeCount = 3;
    t.design = QStringLiteral("<BIG>Caf\u00e9 receipt</BIG>\r\n<TABLE>\r\nSlNo>Amount>\r\n");
    TextTemplateSettings &s = t.settings;
    s.charWidth = QStringLiteral("96");
    s.condensed = true;
    s.left = QStringLiteral("4");
    s.itemLines = QStringLiteral("12");
    s.forwardFeed = QStringLiteral("6");
    s.reverseFeed = QStringLiteral("3");
    s.printer = QStringLiteral("Epson \"LX\"; bay 2");
    s.fontName = QStringLiteral("ROMAN");
    s.fontSize = QStringLiteral("12");
    s.footerLines = QStringLiteral("5");
    s.printerType = ThermalPrinter;
    s.copies = QStringLiteral("2");
    s.printFolder = QStringLiteral("D:\\Bills");
    t.columns = {true, false, 30};
    return t;
}

QStringList settingsOf(const TextTemplate &t)
{
    const TextTemplateSettings &s = t.settings;
    return {s.charWidth,
            s.condensed ? QStringLiteral("Condensed") : QStringLiteral("Normal"),
            s.left,
            s.itemLines,
            s.forwardFeed,
            s.reverseFeed,
            s.printer,
            s.fontName,
            s.fontSize,
            s.footerLines,
            QString::number(s.printerType),
            s.copies,
            s.printFolder,
            QString::number(t.columns.showSerialNo),
            QString::number(t.columns.showDescription),
            QString::number(t.columns.charWidthSerialNo)};
}

} // namespace

class TextTemplateTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;
    std::unique_ptr<QTemporaryDir> folder;

protected:
    void setUp() override
    {
        fixture = std::make_unique<test::ShellFixture>();
        folder = std::make_unique<QTemporaryDir>();
    }
    void tearDown() override
    {
        fixture.reset();
        folder.reset();
    }

private Q_SLOTS:
    // The voucher kinds' default: 35 "Ü", a design of 14 lines of the given lengths each
    // ended by CR LF, and eleven settings with neither copies nor print folder; other kinds
    // have none.
    void theDefaultVoucherTemplate_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("voucher");
        QTest::newRow("receipt") << 7 << true;
        QTest::newRow("payment") << 8 << true;
        QTest::newRow("contra") << 9 << true;
        QTest::newRow("journal") << 10 << true;
        QTest::newRow("document receipt") << 25 << false;
        QTest::newRow("delivery") << 37 << false;
        QTest::newRow("none") << 0 << false;
    }
    void theDefaultVoucherTemplate()
    {
        QFETCH(int, kind);
        QFETCH(bool, voucher);
        const QString text = FillTemplateStrValue(kind, QStringLiteral("ANY CHEQUE"));
        if (!voucher) {
            QVERIFY(text.isEmpty());
            return;
        }
        const QStringList parts = text.split(Cent);
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts.at(0), QString(35, QChar(u'\u00DC')));
        QCOMPARE(parts.at(2),
                 QStringList({QStringLiteral("CharWidth=81"), QStringLiteral("Condensed=0"), QStringLiteral("Left=11"),
                              QStringLiteral("ItemLines=20"), QStringLiteral("ForwardFeed=10"),
                              QStringLiteral("ReverseFeed=10"), QStringLiteral("Printer="),
                              QStringLiteral("FontName=DRAFT"), QStringLiteral("FontSize=10"),
                              QStringLiteral("FooterLines=3"), QStringLiteral("PrinterType=0")})
                     .join(Florin));
        QVERIFY(parts.at(1).endsWith(QStringLiteral("\r\n")));
        const QStringList lines = parts.at(1).chopped(2).split(QStringLiteral("\r\n"));
        const QList<int> lengths{43, 20, 19, 27, 62, 62, 68, 63, 62, 69, 63, 65, 16, 63};
        QCOMPARE(lines.size(), lengths.size());
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(lines.at(i).size(), lengths.at(i));
        QCOMPARE(lines.at(0), blanks(27) + QStringLiteral("<BIG>BILL</BIG> "));
        QCOMPARE(lines.at(3), QStringLiteral("VchNo  : <VchTime> <VchNo> "));
        QCOMPARE(lines.at(6), QString(61, u'_') + QStringLiteral("<TABLE>"));
        QCOMPARE(lines.at(7), QStringLiteral("SlNo>CrLedger>") + blanks(41) + QStringLiteral("Amount> "));
        QCOMPARE(lines.at(9), blanks(44) + QStringLiteral(":<BIG><BillAmount></BIG> "));
        QCOMPARE(lines.at(10), QString(62, u'=') + QLatin1Char(' '));
        QCOMPARE(lines.at(11), QStringLiteral("<Inwords>") + blanks(55) + QLatin1Char(']'));
        QCOMPARE(lines.at(13), blanks(42) + QStringLiteral("Authorised Signatory "));
    }

    // The text a save builds: "><" per tree node, the design with visible blanks as blanks,
    // and the thirteen settings in their written order, numbers as the numbers their boxes
    // start with.
    void theWrittenText()
    {
        TextTemplate t = customTemplate();
        t.design = QStringLiteral("A\u00BA\u00BAB\r\n");
        t.settings.charWidth = QStringLiteral("96 wide");
        t.settings.left = QStringLiteral("none");
        t.settings.footerLines = QStringLiteral("5 lines");
        QCOMPARE(
            t.text(),
            QStringLiteral("><><><") + Cent + QStringLiteral("A  B\r\n") + Cent
                + QStringList({QStringLiteral("CharWidth=96"), QStringLiteral("Condensed=1"), QStringLiteral("Left=0"),
                               QStringLiteral("ItemLines=12"), QStringLiteral("ForwardFeed=6"),
                               QStringLiteral("ReverseFeed=3"), QStringLiteral("Printer=Epson \"LX\"; bay 2"),
                               QStringLiteral("FontName=ROMAN"), QStringLiteral("FontSize=12"),
                               QStringLiteral("FooterLines=5 lines"), QStringLiteral("PrinterType=1"),
                               QStringLiteral("Copy=2"), QStringLiteral("PrintFolder=D:\\Bills")})
                      .join(Florin));
    }

    // Settings saved and loaded back into a fresh window: every box, both choices and the
    // three columns beside the text; the row is a text-mode scheme that is not a default,
    // written once and updated on the next save.
    void settingsRoundTrip()
    {
        db::Connection &company = fixture->company();
        TextTemplate saved = customTemplate();
        const QString text = saved.save(company);
        QCOMPARE(text, saved.text());

        std::optional<Row> row = storedRow(company, Receipt, saved.schemeName);
        QVERIFY(row);
        QCOMPARE(row->text, text);
        QCOMPARE(row->blnDoS, 1);
        QCOMPARE(row->blnDefault, 0);
        QCOMPARE(row->vchType, QString::number(Receipt));
        QCOMPARE((QList<int>{row->serialNo, row->description, row->charWidth}), (QList<int>{1, 0, 30}));

        TextTemplate loaded;
        loaded.load(company, saved.schemeName, ReceiptKind, QString(), Receipt);
        QCOMPARE(loaded.design, saved.design);
        QCOMPARE(settingsOf(loaded), settingsOf(saved));

        saved.design = QStringLiteral("second");
        saved.save(company);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblPrintScheme")), 1);
        QVERIFY(storedRow(company, Receipt, saved.schemeName)->text.contains(QStringLiteral("second")));
    }

    // What a save does to the boxes first: copies 0 become 1, no printer type becomes
    // "Dot Matrix"; other copies are kept.
    void saveSettlesCopiesAndPrinterType_data()
    {
        QTest::addColumn<QString>("copies");
        QTest::addColumn<int>("printerType");
        QTest::addColumn<QString>("savedCopies");
        QTest::addColumn<int>("savedType");
        QTest::newRow("0 copies, no type") << QStringLiteral("0") << int(NoPrinterType) << QStringLiteral("1") << 0;
        QTest::newRow("empty copies") << QString() << int(ThermalPrinter) << QStringLiteral("1") << 1;
        QTest::newRow("3 copies, thermal") << QStringLiteral("3") << int(ThermalPrinter) << QStringLiteral("3") << 1;
    }
    void saveSettlesCopiesAndPrinterType()
    {
        QFETCH(QString, copies);
        QFETCH(int, printerType);
        QFETCH(QString, savedCopies);
        QFETCH(int, savedType);
        TextTemplate t = customTemplate();
        t.settings.copies = copies;
        t.settings.printerType = printerType;

        const std::optional<QString> text = t.save(fixture->company());

        QVERIFY(text);
        QCOMPARE(t.settings.copies, savedCopies);
        QCOMPARE(t.settings.printerType, savedType);
        QVERIFY(text->contains(Florin + QStringLiteral("PrinterType=%1").arg(savedType) + Florin
                               + QStringLiteral("Copy=") + savedCopies + Florin));
    }

    // Reading the settings: an item goes to the first key its name holds ("PrinterType"
    // before "Printer"), missing items leave their boxes, Condensed 0 does not switch back
    // to Normal, Copy below 1 reads as 1, empty fonts are passed over; a printer or folder
    // whose value holds another key's name stays in its own box.
    void readingTheSettings_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QStringList>("changes"); // index=value into settingsOf()

        QTest::newRow("printer type 1 leaves the printer")
            << QStringLiteral("PrinterType=1") << QStringList{QStringLiteral("10=1")};
        QTest::newRow("printer alone") << QStringLiteral("Printer=EPSON LQ")
                                       << QStringList{QStringLiteral("6=EPSON LQ")};
        QTest::newRow("condensed 0 keeps condensed") << QStringLiteral("Condensed=0") << QStringList{};
        QTest::newRow("copy 0 reads as 1") << QStringLiteral("Copy=0") << QStringList{QStringLiteral("11=1")};
        QTest::newRow("copy -2 reads as 1") << QStringLiteral("Copy=-2") << QStringList{QStringLiteral("11=1")};
        QTest::newRow("copy 4") << QStringLiteral("Copy=4") << QStringList{QStringLiteral("11=4")};
        QTest::newRow("empty fonts passed over")
            << QStringLiteral("FontName=") + Florin + QStringLiteral("FontSize=") << QStringList{};
        QTest::newRow("value after the first =")
            << QStringLiteral("PrintFolder=D:\\a=b") << QStringList{QStringLiteral("12=D:\\a=b")};
        QTest::newRow("printer named Left tray")
            << QStringLiteral("Printer=Left tray Copy") << QStringList{QStringLiteral("6=Left tray Copy")};
        QTest::newRow("folder named Printer")
            << QStringLiteral("PrintFolder=D:\\Printer") << QStringList{QStringLiteral("12=D:\\Printer")};
        QTest::newRow("unknown items skipped")
            << QStringLiteral("Colour=red") + Florin + QStringLiteral("Left=7") << QStringList{QStringLiteral("2=7")};
        QTest::newRow("boxes take text as it is")
            << QStringLiteral("CharWidth=8x") + Florin + QStringLiteral("ItemLines= 9") + Florin
                + QStringLiteral("FooterLines=two")
            << QStringList{QStringLiteral("0=8x"), QStringLiteral("3= 9"), QStringLiteral("9=two")};
    }
    void readingTheSettings()
    {
        QFETCH(QString, items);
        QFETCH(QStringList, changes);
        TextTemplate t = customTemplate();
        t.settings.printerType = DotMatrixPrinter;
        QStringList expected = settingsOf(t);
        for (const QString &change : changes) {
            const qsizetype equals = change.indexOf(u'=');
            expected[change.left(equals).toInt()] = change.mid(equals + 1);
        }

        t.applyText(QStringLiteral("tags") + Cent + QStringLiteral("design") + Cent + items);

        QCOMPARE(t.design, QStringLiteral("design"));
        QCOMPARE(settingsOf(t), expected);
    }

    // Condensed 1 chooses Condensed on a window showing Normal.
    void condensedOneChoosesCondensed()
    {
        TextTemplate t;
        t.applyText(Cent + Cent + QStringLiteral("Condensed=1"));
        QVERIFY(t.settings.condensed);
    }

    // Texts that cannot be read: no "¢" keeps design and settings and is refused with "Failed
    // to get Print formats" (critical); one "¢" takes the design, then fails; a printer type the
    // list lacks stops the items after it (warnings).
    void unreadableTexts()
    {
        TextTemplate t = customTemplate();
        const QStringList before = settingsOf(t);
        const QString design = t.design;

        std::optional<test::Told> told = test::thrown<NoPrintFormats>(
            [&] { t.applyText(QStringLiteral("no separators")); });
        QVERIFY(told);
        QCOMPARE(told->text, QStringLiteral("Failed to get Print formats"));
        QCOMPARE(told->style, int(ui::MsgCritical));
        QCOMPARE(t.design, design);
        QCOMPARE(settingsOf(t), before);

        told = test::thrown<TemplateSettingsUnreadable>(
            [&] { t.applyText(QStringLiteral("tags") + Cent + QStringLiteral("only design")); });
        QVERIFY(told);
        QCOMPARE(told->text, QStringLiteral("The print format has no settings."));
        QCOMPARE(told->style, int(ui::MsgExclamation));
        QCOMPARE(t.design, QStringLiteral("only design"));
        QCOMPARE(settingsOf(t), before);

        told = test::thrown<TemplateSettingsUnreadable>([&] {
            t.applyText(Cent + Cent + QStringLiteral("Left=9") + Florin + QStringLiteral("PrinterType=5") + Florin
                        + QStringLiteral("Copy=7"));
        });
        QVERIFY(told);
        QCOMPARE(told->text, QStringLiteral("The printer type 5 is not one of the list."));
        QCOMPARE(told->style, int(ui::MsgExclamation));
        QCOMPARE(t.settings.left, QStringLiteral("9"));
        QCOMPARE(t.settings.printerType, int(ThermalPrinter));
        QCOMPARE(t.settings.copies, QStringLiteral("2"));
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // A scheme without a row, or with an empty text, opens with its kind's default: the
    // voucher template for a voucher kind; for a document kind "Failed to get Print formats"
    // and the sample design stays. A row's null columns leave their boxes alone.
    void schemesWithoutAText()
    {
        db::Connection &company = fixture->company();
        TextTemplate voucher;
        voucher.load(company, QStringLiteral("None yet"), ReceiptKind, QString(), Receipt);
        QCOMPARE(voucher.design, FillTemplateStrValue(ReceiptKind, QString()).split(Cent).at(1));
        QCOMPARE(voucher.settings.left, QStringLiteral("11"));
        QCOMPARE(voucher.settings.printerType, int(DotMatrixPrinter));
        QCOMPARE((QList<qint64>{voucher.vchTypeId, voucher.parentVchTypeId}), (QList<qint64>{Receipt, ReceiptKind}));
        QCOMPARE(voucher.schemeName, QStringLiteral("None yet"));

        storeRow(company, QStringLiteral("Blank"), QStringLiteral("   "));
        TextTemplate documents;
        documents.columns = {true, true, 12};
        QVERIFY(test::thrown<NoPrintFormats>(
            [&] { documents.load(company, QStringLiteral("Blank"), DocumentKind, QString(), Receipt); }));
        QCOMPARE(documents.design, TextTemplate::sampleDesign());
        QVERIFY(!documents.design.contains(QStringLiteral("<TABLE>")));
        QCOMPARE((QList<int>{documents.columns.showSerialNo, documents.columns.showDescription,
                             documents.columns.charWidthSerialNo}),
                 (QList<int>{1, 1, 12}));
    }

    // "Sa&ve as": the new name gets the template and the loaded scheme is saved too; a name
    // the voucher type has is updated in place; a blank name stores nothing.
    void saveAs_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("existing");
        QTest::newRow("new name") << QStringLiteral("  Copy of bill ") << false;
        QTest::newRow("existing name") << QStringLiteral("Old bill") << true;
        QTest::newRow("quotes are values") << QStringLiteral("Head's bill'); DELETE FROM tblPrintScheme; --") << false;
    }
    void saveAs()
    {
        QFETCH(QString, newName);
        QFETCH(bool, existing);
        db::Connection &company = fixture->company();
        storeRow(company, QStringLiteral("Old bill"), QStringLiteral("old text"));
        TextTemplate t = customTemplate();
        t.settings.copies = QStringLiteral("0");

        t.saveAs(company, newName);

        QCOMPARE(test::rowCount(company, QStringLiteral("tblPrintScheme")), existing ? 2 : 3);
        const std::optional<Row> copy = storedRow(company, Receipt, newName.trimmed());
        QVERIFY(copy);
        QCOMPARE(copy->text, t.text());
        QVERIFY(copy->text.contains(QStringLiteral("Copy=1")));
        QCOMPARE(storedRow(company, Receipt, t.schemeName)->text, t.text());
    }

    // A save as that fails stores neither name: a blank name and a duplicate key are refused
    // names (told by the store's messages), any other error is the database's own.
    void saveAsFailures_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<int>("inject"); // 0 none, 1 duplicate, 2 other error
        QTest::addColumn<QString>("message"); // empty: the database's error
        QTest::newRow("blank") << QStringLiteral("   ") << 0 << QStringLiteral("Please enter Schemename");
        QTest::newRow("duplicate") << QStringLiteral("Twin") << 1
                                   << QStringLiteral(" An Invoice Scheme with the same Name already exists. Please "
                                                     "choose a different one to continue.");
        QTest::newRow("other error") << QStringLiteral("Broken") << 2 << QString();
    }
    void saveAsFailures()
    {
        QFETCH(QString, newName);
        QFETCH(int, inject);
        QFETCH(QString, message);
        db::Connection &company = fixture->company();
        if (inject)
            failInsertsNamed(company, newName, inject == 1);
        TextTemplate t = customTemplate();

        const auto saveAs = [&] { t.saveAs(company, newName); };
        const std::optional<test::Told> told = message.isEmpty() ? test::thrown<db::DbError>(saveAs)
                                                                 : test::thrown<SchemeNameRefused>(saveAs);

        QVERIFY(told);
        QCOMPARE(test::rowCount(company, QStringLiteral("tblPrintScheme")), 0);
        if (message.isEmpty()) {
            QVERIFY(told->text.contains(QStringLiteral("injected failure")));
        } else {
            QCOMPARE(told->text, message);
            QCOMPARE(told->style, int(ui::MsgExclamation));
        }
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // Deleting: a scheme goes; a default scheme, or a name with no row, stays (the window says
    // "Nothing Deleted").
    void deleting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("rowsLeft");
        QTest::newRow("plain scheme") << QStringLiteral("Plain") << int(DeleteOutcome::Removed) << 1;
        QTest::newRow("default scheme") << QStringLiteral("Default") << int(DeleteOutcome::Kept) << 2;
        QTest::newRow("no such scheme") << QStringLiteral("Missing") << int(DeleteOutcome::Kept) << 2;
    }
    void deleting()
    {
        QFETCH(QString, name);
        QFETCH(int, outcome);
        QFETCH(int, rowsLeft);
        db::Connection &company = fixture->company();
        storeRow(company, QStringLiteral("Plain"), QStringLiteral("x"));
        storeRow(company, QStringLiteral("Default"), QStringLiteral("x"), 1);
        TextTemplate t = customTemplate();

        QCOMPARE(int(t.remove(company, name)), outcome);

        QCOMPARE(test::rowCount(company, QStringLiteral("tblPrintScheme")), rowsLeft);
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // Restore puts the kind's default design and settings in, keeping the copies and print
    // folder; a kind without a default is refused and changes nothing. Nothing is stored.
    void restoring()
    {
        TextTemplate t = customTemplate();
        t.restore();
        QCOMPARE(t.design, FillTemplateStrValue(ReceiptKind, QString()).split(Cent).at(1));
        QCOMPARE(t.settings.left, QStringLiteral("11"));
        QCOMPARE(t.settings.itemLines, QStringLiteral("20"));
        QCOMPARE(t.settings.printer, QString());
        QCOMPARE(t.settings.printerType, int(DotMatrixPrinter));
        QCOMPARE(t.settings.copies, QStringLiteral("2"));
        QCOMPARE(t.settings.printFolder, QStringLiteral("D:\\Bills"));
        QVERIFY(t.settings.condensed); // Condensed=0 leaves the choice
        QCOMPARE(test::rowCount(fixture->company(), QStringLiteral("tblPrintScheme")), 0);

        TextTemplate documents = customTemplate();
        documents.parentVchTypeId = DocumentKind;
        const QString design = documents.design;
        QVERIFY(test::thrown<NoPrintFormats>([&] { documents.restore(); }));
        QCOMPARE(documents.design, design);
    }

    // Export writes the saved text in code page 1252, "¢" as 0xA2 and "ƒ" as 0x83, nothing
    // added; importing it into a fresh window gives the same design and settings without
    // storing anything.
    void dpsExportAndImport()
    {
        db::Connection &company = fixture->company();
        TextTemplate t = customTemplate();
        const QString path = folder->filePath(proposedDpsFileName(t.schemeName, Receipt));
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Counter bill31Dosprint.dps"));

        t.exportTo(company, path);

        const QByteArray bytes = readFile(path);
        QCOMPARE(bytes, text::toWindows1252(t.text()).bytes);
        QCOMPARE(bytes.count('\xA2'), 2);
        QCOMPARE(bytes.count('\x83'), 12);
        QVERIFY(bytes.contains("Caf\xE9 receipt"));
        QVERIFY(bytes.endsWith("PrintFolder=D:\\Bills"));
        QCOMPARE(storedRow(company, Receipt, t.schemeName)->text, t.text());

        company.execute(QStringLiteral("DELETE FROM tblPrintScheme"));
        TextTemplate imported;
        imported.vchTypeId = Receipt;
        imported.parentVchTypeId = ReceiptKind;
        imported.importFrom(company, QStringLiteral("Other"), path);
        QCOMPARE(imported.design, t.design);
        QCOMPARE(settingsOf(imported).mid(0, 13), settingsOf(t).mid(0, 13));
        QCOMPARE(imported.schemeName, QStringLiteral("Other"));
        QCOMPARE(test::rowCount(company, QStringLiteral("tblPrintScheme")), 0);
    }

    // An export that cannot be stored or written whole does neither: a character code page
    // 1252 lacks is named before anything happens; a template too long to store writes no
    // file.
    void exportsThatStopBeforeWriting_data()
    {
        QTest::addColumn<QString>("design");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("style");
        QTest::newRow("rupee sign") << QStringLiteral("Total \u20B9 <TotAmt>") << QStringLiteral("U+20B9")
                                    << int(ui::MsgExclamation);
        QTest::newRow("too long") << QString(15000, u'x') << settingsTooLargeText() << int(ui::MsgCritical);
    }
    void exportsThatStopBeforeWriting()
    {
        QFETCH(QString, design);
        QFETCH(QString, message);
        QFETCH(int, style);
        db::Connection &company = fixture->company();
        TextTemplate t = customTemplate();
        t.design = design;
        const QString path = folder->filePath(QStringLiteral("bill.dps"));

        const std::optional<test::Told> told = test::thrown<shell::UserError>([&] { t.exportTo(company, path); });

        QVERIFY(told);
        QVERIFY2(told->text.contains(message), qPrintable(told->text));
        QCOMPARE(told->style, style);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(test::rowCount(company, QStringLiteral("tblPrintScheme")), 0);
    }

    // A file that cannot be written after the scheme was stored says why; the scheme stays.
    void anExportToAMissingFolderTellsWhy()
    {
        db::Connection &company = fixture->company();
        TextTemplate t = customTemplate();
        const QString path = folder->filePath(QStringLiteral("no such folder/bill.dps"));

        const std::optional<test::Told> told = test::thrown<TemplateFileError>([&] { t.exportTo(company, path); });

        QVERIFY(told);
        QVERIFY(!told->text.isEmpty());
        QCOMPARE(told->style, int(ui::MsgExclamation));
        QCOMPARE(storedRow(company, Receipt, t.schemeName)->text, t.text());
    }

    // An import file that is empty or cannot be read keeps the window's parent kind: a
    // voucher scheme finds the voucher default, a document one says the formats failed.
    void importOfNothingFindsTheKindsDefault_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<int>("kind");
        QTest::newRow("empty file, voucher") << true << ReceiptKind;
        QTest::newRow("missing file, voucher") << false << ReceiptKind;
        QTest::newRow("empty file, document") << true << DocumentKind;
    }
    void importOfNothingFindsTheKindsDefault()
    {
        QFETCH(bool, fileExists);
        QFETCH(int, kind);
        db::Connection &company = fixture->company();
        const QString path = folder->filePath(QStringLiteral("empty.dps"));
        if (fileExists)
            writeFile(path, QByteArray());
        storeRow(company, QStringLiteral("Stored"),
                 QStringLiteral("tags") + Cent + QStringLiteral("stored design") + Cent + QStringLiteral("Left=2"));
        TextTemplate t;
        t.vchTypeId = Receipt;
        t.parentVchTypeId = kind;

        const std::optional<test::Told> refused = test::thrown<NoPrintFormats>(
            [&] { t.importFrom(company, QStringLiteral("Stored"), path); });

        if (kind == ReceiptKind) {
            QVERIFY(!refused);
            QCOMPARE(t.design, FillTemplateStrValue(ReceiptKind, QString()).split(Cent).at(1));
        } else {
            QVERIFY(refused);
            QCOMPARE(t.design, TextTemplate::sampleDesign());
        }
        QCOMPARE(t.parentVchTypeId, kind);
        QCOMPARE(storedRow(company, Receipt, QStringLiteral("Stored"))->text.contains(QStringLiteral("stored design")),
                 true);
    }
};

TAVRIN_REGISTER_TEST(TextTemplateTest)

#include "tst_texttemplate.moc"
