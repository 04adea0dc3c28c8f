#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Thrown.h"
#include "Workstations.h"

#include "printing/PrintSchemeStore.h"

#include "companydb/upgrade/SchemaUpgrade.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Schema.h"
#include "platform/text/Windows1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::printing;

namespace {

constexpr qint64 Receipt = 20;
constexpr qint64 Payment = 21;

// A template of that length whose every position shows where it came from, so a piece cut in
// the wrong place or joined in the wrong order reads back different.
QString patterned(qsizetype length)
{
    QString text;
    text.reserve(length);
    for (qsizetype i = 0; i < length; ++i)
        text.append(QChar(u'a' + char16_t(i % 26 + (i / 26) % 5)));
    return text;
}

const QString SampleTemplate = QStringLiteral(
    "Header}}Tahoma}}8}}0}}4}}1.17}}1}}2}}0.21}}0}}Inwords £ 5}}10}}.2}}2}}0}}||CompanyName}}Tahoma}}12}}1}}1}}0.3}}"
    "2}}4}}0.36}}1}}caf\u00e9 \u20ac \u0192}}10}}.2}}2}}0}}||^|^LINETHICKNESS=1/\\height=6/\\WIDTH=8.25/\\");

struct Row
{
    QStringList pieces;
    QString vchType;
    int blnDoS = -1;
    int blnDefault = -1;
    int serialNo = -1;
    int description = -1;
    int charWidth = -1;
};

std::optional<Row> storedRow(db::Connection &company, qint64 vchTypeId, const QString &name)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT SettingsStr, SettingsStr1, SettingsStr2, VchType, BlnDoS, BlnDefault, "
                       "BlnShowSerialNo, BlnShowDescription, CharWidthSerialNo FROM tblPrintScheme "
                       "WHERE VchTypeID = ? AND SchemeName = ?"),
        {vchTypeId, name});
    if (rows.recordCount() != 1)
        return std::nullopt;
    Row row;
    for (const char *column : {"SettingsStr", "SettingsStr1", "SettingsStr2"})
        row.pieces.append(rows.value(0, QString::fromLatin1(column)).toString());
    row.vchType = rows.value(0, QStringLiteral("VchType")).toString();
    row.blnDoS = rows.value(0, QStringLiteral("BlnDoS")).toInt();
    row.blnDefault = rows.value(0, QStringLiteral("BlnDefault")).toInt();
    row.serialNo = rows.value(0, QStringLiteral("BlnShowSerialNo")).toInt();
    row.description = rows.value(0, QStringLiteral("BlnShowDescription")).toInt();
    row.charWidth = rows.value(0, QStringLiteral("CharWidthSerialNo")).toInt();
    return row;
}

// Every row of the table, as text, to show that a refused operation changed none of them.
QStringList wholeTable(db::Connection &company)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT VchTypeID, SchemeName, BlnDoS, BlnDefault, VchType, SettingsStr, SettingsStr1, "
                       "SettingsStr2, BlnShowSerialNo, BlnShowDescription, CharWidthSerialNo FROM tblPrintScheme "
                       "ORDER BY VchTypeID, SchemeName"));
    QStringList lines;
    for (int row = 0; row < rows.recordCount(); ++row) {
        QStringList fields;
        for (int field = 0; field < rows.fieldCount(); ++field)
            fields.append(rows.value(row, rows.fieldNames().at(field)).toString());
        lines.append(fields.join(u'|'));
    }
    return lines;
}

// Inserts into tblPrintScheme of that name fail, as a database refusing the write would; or
// first put a row of the same voucher type and name in, so the insert runs into the key.
void failInsertsNamed(db::Connection &company, const QString &name, bool asDuplicate)
{
    const QString when = QStringLiteral("NEW.SchemeName = '%1'").arg(name);
    const QString clash = QStringLiteral("INSERT INTO tblPrintScheme (SchemeName, BlnDoS, BlnDefault, VchTypeID) "
                                         "VALUES (NEW.SchemeName, 1, 0, NEW.VchTypeID);");
    if (test::onPostgres()) {
        const QString body = asDuplicate ? clash : QStringLiteral("RAISE EXCEPTION 'injected failure';");
        company.execute(QStringLiteral("CREATE OR REPLACE FUNCTION injected_failure() RETURNS trigger AS $$ BEGIN ")
                        + body + QStringLiteral(" RETURN NEW; END $$ LANGUAGE plpgsql"));
        company.execute(QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON tblPrintScheme FOR EACH ROW WHEN "
                                       "(%1 AND NEW.BlnDoS = 0) EXECUTE FUNCTION injected_failure()")
                            .arg(when));
    } else {
        const QString body = asDuplicate ? clash : QStringLiteral("SELECT RAISE(ABORT, 'injected failure');");
        company.execute(QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON tblPrintScheme WHEN %1 AND "
                                       "NEW.BlnDoS = 0 BEGIN %2 END")
                            .arg(when, body));
    }
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

class PrintSchemeStoreTest : public tavrin::test::TestCase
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
    // A template is cut after 4999 and 9998 characters over the three columns and read back
    // whole; one longer than the three can hold is refused with the size message and writes
    // nothing, not even its first pieces.
    void longTemplatesAreCutOverThreeColumns_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<int>>("pieces"); // empty: refused
        QTest::newRow("empty") << 0 << QList<int>{0, 0, 0};
        QTest::newRow("4999 whole in the first") << 4999 << QList<int>{4999, 0, 0};
        QTest::newRow("5000 one character in the second") << 5000 << QList<int>{4999, 1, 0};
        QTest::newRow("9999 one character in the third") << 9999 << QList<int>{4999, 4999, 1};
        QTest::newRow("14997 fills all three") << 14997 << QList<int>{4999, 4999, 4999};
        QTest::newRow("14998 refused") << 14998 << QList<int>{};
    }
    void longTemplatesAreCutOverThreeColumns()
    {
        QFETCH(int, length);
        QFETCH(QList<int>, pieces);
        db::Connection &company = fixture->company();
        const QString text = patterned(length);

        const std::optional<test::Told> refused = test::thrown<SchemeTooLarge>(
            [&] { SavePrintTemplate(company, Receipt, QStringLiteral("Receipt"), text, {}); });

        const std::optional<Row> row = storedRow(company, Receipt, QStringLiteral("Receipt"));
        if (pieces.isEmpty()) {
            QVERIFY(refused);
            QCOMPARE(refused->text, settingsTooLargeText());
            QCOMPARE(refused->style, int(ui::MsgCritical));
            QVERIFY(!row);
            return;
        }
        QVERIFY(!refused);
        QVERIFY(fixture->messages.texts().isEmpty());
        QVERIFY(row);
        QCOMPARE((QList<int>{int(row->pieces[0].size()), int(row->pieces[1].size()), int(row->pieces[2].size())}),
                 pieces);
        QCOMPARE(LoadPrintScheme(company, Receipt, QStringLiteral("Receipt"))->text, text);
    }

    // The first save makes the row (a Windows scheme, not a default, its voucher type id as
    // text); the next one of the same voucher type and name updates it; another voucher type
    // keeps its own scheme of that name.
    void saveUpdatesTheSchemeOrMakesIt()
    {
        db::Connection &company = fixture->company();
        const QString name = QStringLiteral("Receipt");
        SavePrintTemplate(company, Receipt, name, QStringLiteral("first"), {true, false, 43});
        SavePrintTemplate(company, Payment, name, QStringLiteral("payment's"), {});

        std::optional<Row> row = storedRow(company, Receipt, name);
        QVERIFY(row);
        QCOMPARE(row->vchType, QStringLiteral("20"));
        QCOMPARE(row->blnDoS, 0);
        QCOMPARE(row->blnDefault, 0);
        QCOMPARE(row->serialNo, 1);
        QCOMPARE(row->description, 0);

        SavePrintTemplate(company, Receipt, name, QStringLiteral("second"), {false, true, 30});
        QCOMPARE(test::rowCount(company, QStringLiteral("tblPrintScheme")), 2);
        const std::optional<StoredScheme> loaded = LoadPrintScheme(company, Receipt, name);
        QVERIFY(loaded);
        QCOMPARE(loaded->text, QStringLiteral("second"));
        QCOMPARE(loaded->columns.showSerialNo, false);
        QCOMPARE(loaded->columns.showDescription, true);
        QCOMPARE(loaded->columns.charWidthSerialNo, 30);
        QCOMPARE(LoadPrintScheme(company, Payment, name)->text, QStringLiteral("payment's"));
        QVERIFY(!LoadPrintScheme(company, Receipt, QStringLiteral("Nothing")));
    }

    // Names and texts with single quotes go in as values: saved, listed, loaded and deleted
    // like any other.
    void anApostropheInTheNameOrTextIsAValue()
    {
        db::Connection &company = fixture->company();
        const QString name = QStringLiteral("Head's receipt'); DELETE FROM tblPrintScheme; --");
        const QString text = QStringLiteral("CompanyName}}Tahoma}}8}}0}}4}}0}}0}}1}}1}}1}}St. Mary's}}||^|^");
        SavePrintTemplate(company, Receipt, QStringLiteral("Plain"), QStringLiteral("kept"), {});
        SavePrintTemplate(company, Receipt, name, text, {});
        SavePrintTemplate(company, Receipt, name, text + QStringLiteral("again"), {});

        QCOMPARE(test::rowCount(company, QStringLiteral("tblPrintScheme")), 2);
        QCOMPARE(LoadPrintScheme(company, Receipt, name)->text, text + QStringLiteral("again"));
        QCOMPARE(DeletePrintScheme(company, Receipt, name), DeleteOutcome::Removed);
        QVERIFY(!LoadPrintScheme(company, Receipt, name));
        QCOMPARE(LoadPrintScheme(company, Receipt, QStringLiteral("Plain"))->text, QStringLiteral("kept"));
    }

    // The list of a voucher type: every scheme of that id (cheque schemes under the negated
    // id apart), by name, each with its kind.
    void theSchemeListOfAVoucherType()
    {
        db::Connection &company = fixture->company();
        SavePrintTemplate(company, Receipt, QStringLiteral("Receipt B"), QStringLiteral("x"), {});
        SavePrintTemplate(company, Receipt, QStringLiteral("Receipt A"), QStringLiteral("x"), {});
        SavePrintTemplate(company, -Receipt, QStringLiteral("Cheque"), QStringLiteral("x"), {});
        SavePrintTemplate(company, Payment, QStringLiteral("Payment"), QStringLiteral("x"), {});
        company.execute(QStringLiteral("INSERT INTO tblPrintScheme (SchemeName, BlnDoS, BlnDefault, VchTypeID) "
                                       "VALUES ('Receipt Dos', 1, 0, ?)"),
                        {Receipt});

        const auto names = [&](qint64 id) {
            QStringList list;
            for (const SchemeListEntry &entry : PrintSchemeList(company, id))
                list.append(QStringLiteral("%1:%2").arg(entry.name).arg(entry.blnDoS));
            return list;
        };
        QCOMPARE(names(Receipt), (QStringList{QStringLiteral("Receipt A:0"), QStringLiteral("Receipt B:0"),
                                              QStringLiteral("Receipt Dos:1")}));
        QCOMPARE(names(-Receipt), QStringList{QStringLiteral("Cheque:0")});
        QVERIFY(names(99).isEmpty());
    }

    // "Save as" stores the current scheme and the new name together: onto a name the voucher
    // type already has, that row is overwritten and no row is added.
    void saveAsOntoAnExistingNameOverwritesIt()
    {
        db::Connection &company = fixture->company();
        SavePrintTemplate(company, Receipt, QStringLiteral("Current"), QStringLiteral("old"), {});
        SavePrintTemplate(company, Receipt, QStringLiteral("Other"), QStringLiteral("other's"), {});

        SavePrintTemplateAs(company, Receipt, QStringLiteral("Current"), QStringLiteral("  Other "),
                            QStringLiteral("designed"), {true, true, 40});

        QCOMPARE(test::rowCount(company, QStringLiteral("tblPrintScheme")), 2);
        QCOMPARE(LoadPrintScheme(company, Receipt, QStringLiteral("Current"))->text, QStringLiteral("designed"));
        const std::optional<StoredScheme> other = LoadPrintScheme(company, Receipt, QStringLiteral("Other"));
        QCOMPARE(other->text, QStringLiteral("designed"));
        QCOMPARE(other->columns.charWidthSerialNo, 40);

        SavePrintTemplateAs(company, Receipt, QStringLiteral("Current"), QStringLiteral("New one"),
                            QStringLiteral("designed"), {});
        QCOMPARE(storedRow(company, Receipt, QStringLiteral("New one"))->vchType, QStringLiteral("20"));
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // "Save as" that cannot finish leaves the table as it was, the current scheme's own save
    // included: a blank name, a failure of its second write, and a refusal of the new row as
    // a duplicate, which is told from its error kind as a refused name with the duplicate
    // message.
    void saveAsThatFailsStoresNothing_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<int>("injected"); // 0 none, 1 a failure, 2 a duplicate row
        QTest::addColumn<int>("refusal");  // 0 a refused name, 1 the database's error, 2 too large
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("style"); // 0: the window's own
        QTest::addColumn<QString>("text");
        const QString changed = QStringLiteral("changed");
        QTest::newRow("blank name") << QStringLiteral("   ") << 0 << 0 << blankSchemeNameText()
                                    << int(ui::MsgExclamation) << changed;
        QTest::newRow("second write fails")
            << QStringLiteral("Broken") << 1 << 1 << QStringLiteral("injected failure") << 0 << changed;
        QTest::newRow("duplicate refused")
            << QStringLiteral("Clash") << 2 << 0 << duplicateSchemeText() << int(ui::MsgExclamation) << changed;
        QTest::newRow("too long to store") << QStringLiteral("Long") << 0 << 2 << settingsTooLargeText()
                                           << int(ui::MsgCritical) << patterned(SettingsMaxLength + 1);
    }
    void saveAsThatFailsStoresNothing()
    {
        QFETCH(QString, newName);
        QFETCH(int, injected);
        QFETCH(int, refusal);
        QFETCH(QString, message);
        QFETCH(int, style);
        QFETCH(QString, text);
        db::Connection &company = fixture->company();
        SavePrintTemplate(company, Receipt, QStringLiteral("Current"), QStringLiteral("old"), {});
        if (injected)
            failInsertsNamed(company, newName.trimmed(), injected == 2);
        const QStringList before = wholeTable(company);

        const auto saveAs = [&] {
            SavePrintTemplateAs(company, Receipt, QStringLiteral("Current"), newName, text, {true, true, 10});
        };
        const std::optional<test::Told> told = refusal == 0 ? test::thrown<SchemeNameRefused>(saveAs)
            : refusal == 1                                  ? test::thrown<db::DbError>(saveAs)
                                                            : test::thrown<SchemeTooLarge>(saveAs);

        QVERIFY(told);
        QCOMPARE(wholeTable(company), before);
        QVERIFY2(told->text.contains(message), qPrintable(told->text));
        QCOMPARE(told->style, style);
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // Delete removes a scheme that is not a default one and says so; a default scheme, or a
    // name without a row, removes nothing.
    void deleteLeavesDefaultSchemes_data()
    {
        QTest::addColumn<int>("blnDefault");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("left");
        QTest::newRow("user's scheme") << 0 << QStringLiteral("Mine") << int(DeleteOutcome::Removed) << 1;
        QTest::newRow("name in other case") << 0 << QStringLiteral("MINE") << int(DeleteOutcome::Removed) << 1;
        QTest::newRow("default scheme") << 1 << QStringLiteral("Mine") << int(DeleteOutcome::Kept) << 2;
        QTest::newRow("no such scheme") << 0 << QStringLiteral("Other") << int(DeleteOutcome::Kept) << 2;
    }
    void deleteLeavesDefaultSchemes()
    {
        QFETCH(int, blnDefault);
        QFETCH(QString, deleted);
        QFETCH(int, outcome);
        QFETCH(int, left);
        db::Connection &company = fixture->company();
        SavePrintTemplate(company, Receipt, QStringLiteral("Mine"), QStringLiteral("x"), {});
        SavePrintTemplate(company, Payment, QStringLiteral("Mine"), QStringLiteral("x"), {});
        company.execute(QStringLiteral("UPDATE tblPrintScheme SET BlnDefault = ?"), {blnDefault});

        QCOMPARE(int(DeletePrintScheme(company, Receipt, deleted)), outcome);

        QCOMPARE(test::rowCount(company, QStringLiteral("tblPrintScheme")), left);
        QVERIFY(LoadPrintScheme(company, Payment, QStringLiteral("Mine")));
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // The export stores the scheme and writes the text byte for byte in code page 1252 ("€" is
    // 0x80, "ƒ" 0x83, "£" 0xA3), nothing added; the file imports back unchanged under another
    // name, whose new row has an empty VchType and the window's boxes.
    void anExportIsTheTextInCodePage1252AndImportsBack()
    {
        db::Connection &company = fixture->company();
        const QString path = folder->filePath(QStringLiteral("Receipt20WindowsPrint.wps"));
        writeFile(path, QByteArrayLiteral("an older export, longer than the new one ............................"));

        ExportPrintScheme(company, Receipt, QStringLiteral("Receipt"), SampleTemplate, {}, path);

        const QByteArray bytes = readFile(path);
        QCOMPARE(bytes, text::toWindows1252(SampleTemplate).bytes);
        QCOMPARE(bytes.size(), SampleTemplate.size());
        QVERIFY(bytes.contains("\x80 \x83}}"));
        QVERIFY(bytes.contains(" \xA3 5}}"));
        QCOMPARE(LoadPrintScheme(company, Receipt, QStringLiteral("Receipt"))->text, SampleTemplate);

        const QString imported = ImportPrintScheme(company, Payment, QStringLiteral(" Imported "), {true, false, 50},
                                                   path);
        QCOMPARE(imported, SampleTemplate);
        const std::optional<Row> row = storedRow(company, Payment, QStringLiteral("Imported"));
        QVERIFY(row);
        QCOMPARE(row->pieces.join(QString()), SampleTemplate);
        QCOMPARE(row->vchType, QString());
        QCOMPARE(row->serialNo, 1);
        QCOMPARE(row->charWidth, 50);
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // An export that cannot be written whole writes no file and leaves the one there: a
    // character outside the code page is named and cancels it before the scheme is stored,
    // and a template the save refuses writes nothing.
    void anExportThatCannotBeWrittenWritesNoFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("style");
        QTest::newRow("caption outside the code page")
            << QStringLiteral("CompanyName}}Tahoma}}8}}0}}4}}0}}0}}1}}1}}1}}Gda\u0144sk}}||^|^")
            << QStringLiteral("U+0144") << int(ui::MsgInformation);
        QTest::newRow("too long to store")
            << patterned(SettingsMaxLength + 1) << settingsTooLargeText() << int(ui::MsgCritical);
    }
    void anExportThatCannotBeWrittenWritesNoFile()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(int, style);
        db::Connection &company = fixture->company();
        const QString fresh = folder->filePath(QStringLiteral("fresh.wps"));
        const QString existing = folder->filePath(QStringLiteral("existing.wps"));
        writeFile(existing, QByteArrayLiteral("kept"));

        for (const QString &path : {fresh, existing}) {
            const std::optional<test::Told> told = test::thrown<shell::UserError>(
                [&] { ExportPrintScheme(company, Receipt, QStringLiteral("Receipt"), text, {}, path); });
            QVERIFY(told);
            QVERIFY2(told->text.contains(message), qPrintable(told->text));
            QCOMPARE(told->style, style);
        }

        QVERIFY(!QFile::exists(fresh));
        QCOMPARE(readFile(existing), QByteArrayLiteral("kept"));
        QCOMPARE(test::rowCount(company, QStringLiteral("tblPrintScheme")), 0);
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // A file that cannot be written after the scheme was stored is cancelled, the scheme kept.
    void anExportToAMissingFolderIsCancelled()
    {
        db::Connection &company = fixture->company();
        const QString path = folder->filePath(QStringLiteral("no such folder/receipt.wps"));

        const std::optional<test::Told> told = test::thrown<SchemeFileCancelled>(
            [&] { ExportPrintScheme(company, Receipt, QStringLiteral("Receipt"), SampleTemplate, {}, path); });

        QVERIFY(told);
        QVERIFY2(told->text.endsWith(QLatin1Char('\n') + actionCancelledText()), qPrintable(told->text));
        QCOMPARE(told->style, int(ui::MsgInformation));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(LoadPrintScheme(company, Receipt, QStringLiteral("Receipt"))->text, SampleTemplate);
    }

    // An import that has nothing whole to store is cancelled ("The action was cancelled", as
    // information) and leaves the designed template as it was.
    void anImportThatCannotBeStoredChangesNoRow_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file at all
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("refusedWrite");
        QTest::newRow("no such file") << QByteArray() << false << false;
        QTest::newRow("empty file") << QByteArray() << true << false;
        QTest::newRow("longer than three pieces") << patterned(SettingsMaxLength + 1).toLatin1() << true << false;
        QTest::newRow("write refused") << QByteArrayLiteral("imported") << true << true;
    }
    void anImportThatCannotBeStoredChangesNoRow()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, exists);
        QFETCH(bool, refusedWrite);
        db::Connection &company = fixture->company();
        const QString path = folder->filePath(QStringLiteral("import.wps"));
        if (exists)
            writeFile(path, file);
        SavePrintTemplate(company, Receipt, QStringLiteral("Receipt"), SampleTemplate, {});
        // Only a new row can be refused: the trigger stands in for a database refusing the write.
        const QStringList names = refusedWrite ? QStringList{QStringLiteral("New")}
                                               : QStringList{QStringLiteral("Receipt"), QStringLiteral("New")};
        if (refusedWrite)
            failInsertsNamed(company, QStringLiteral("New"), false);
        const QStringList before = wholeTable(company);

        for (const QString &name : names) {
            const std::optional<test::Told> told = test::thrown<SchemeFileCancelled>(
                [&] { ImportPrintScheme(company, Receipt, name, {}, path); });
            QVERIFY(told);
            QVERIFY2(told->text.endsWith(QLatin1Char('\n') + actionCancelledText()), qPrintable(told->text));
            QCOMPARE(told->style, int(ui::MsgInformation));
            if (refusedWrite)
                QVERIFY2(told->text.contains(QStringLiteral("injected failure")), qPrintable(told->text));
        }

        QCOMPARE(wholeTable(company), before);
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // Two workstations saving the same new scheme of one voucher type at the same moment
    // leave one row, and neither save fails.
    void twoFirstSavesAtOnceMakeOneRow()
    {
        db::Connection &company = fixture->company();
        const db::ServerAddress address = fixture->install.address();
        const db::Credentials login = fixture->install.credentials();
        const QString catalog = company.catalog();
        for (int round = 0; round < 5; ++round) {
            const QString name = QStringLiteral("Scheme %1").arg(round);
            QList<bool> saved(2, false);
            const QStringList errors = test::RunAtOnce(2, [&](int number) {
                db::Connection own(address, catalog, login);
                own.open();
                SavePrintTemplate(own, Receipt, name, QStringLiteral("from %1").arg(number), {});
                saved[number - 1] = true;
            });
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
            QCOMPARE(saved, (QList<bool>{true, true}));
            QCOMPARE(company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblPrintScheme WHERE SchemeName = ?"),
                                    {name})
                         .toInt(),
                     1);
        }
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // The key refuses a second row of one voucher type and name, whatever its kind or the
    // case of its letters.
    void theKeyRefusesASecondRowOfOneName()
    {
        db::Connection &company = fixture->company();
        SavePrintTemplate(company, Receipt, QStringLiteral("Receipt"), QStringLiteral("x"), {});
        try {
            company.execute(QStringLiteral("INSERT INTO tblPrintScheme (SchemeName, BlnDoS, BlnDefault, VchTypeID) "
                                           "VALUES ('RECEIPT', 1, 0, ?)"),
                            {Receipt});
            QFAIL("a second row of one voucher type and name was taken");
        } catch (const db::DbError &error) {
            QCOMPARE(error.kind(), db::ErrorKind::UniqueViolation);
        }
    }

    // An older company, keyed by kind as well, may hold a Windows and a text-mode scheme of
    // one name: the upgrade keeps both, the second under a name of its own, and then makes
    // the key.
    void anOlderCompanyGetsTheKeyAndKeepsEveryScheme()
    {
        db::Connection &company = fixture->company();
        const QString table = QStringLiteral("tblPrintScheme");
        QVERIFY(db::dropIndexOfTable(company, table, QStringLiteral("UX_tblPrintScheme_VchTypeID_SchemeName")));
        const auto insert = [&](qint64 id, const QString &name, int dos, const QString &text) {
            company.execute(QStringLiteral("INSERT INTO tblPrintScheme (SchemeName, BlnDoS, BlnDefault, VchTypeID, "
                                           "SettingsStr) VALUES (?, ?, 0, ?, ?)"),
                            {name, dos, id, text});
        };
        insert(Receipt, QStringLiteral("Receipt"), 0, QStringLiteral("windows"));
        insert(Receipt, QStringLiteral("Receipt"), 1, QStringLiteral("text mode"));
        insert(Receipt, QStringLiteral("Receipt (2)"), 0, QStringLiteral("taken"));
        insert(Payment, QStringLiteral("Receipt"), 1, QStringLiteral("payment's"));

        companydb::upgrade::Context context{company, nullptr, QDate(2026, 6, 1)};
        const companydb::UpgradeResult result = companydb::runUpgradeSteps(context);
        QVERIFY2(result.succeeded(), qPrintable(result.failures.join(u'\n')));

        QCOMPARE(LoadPrintScheme(company, Receipt, QStringLiteral("Receipt"))->text, QStringLiteral("windows"));
        const std::optional<StoredScheme> moved = LoadPrintScheme(company, Receipt, QStringLiteral("Receipt (3)"));
        QVERIFY(moved);
        QCOMPARE(moved->text, QStringLiteral("text mode"));
        QVERIFY(moved->blnDoS);
        QCOMPARE(LoadPrintScheme(company, Receipt, QStringLiteral("Receipt (2)"))->text, QStringLiteral("taken"));
        QCOMPARE(LoadPrintScheme(company, Payment, QStringLiteral("Receipt"))->text, QStringLiteral("payment's"));
        QCOMPARE(db::indexColumns(company, QStringLiteral("UX_tblPrintScheme_VchTypeID_SchemeName")).size(), 2);
        theKeyRefusesASecondRowOfOneName();
    }
};

TAVRIN_REGISTER_TEST(PrintSchemeStoreTest)
#include "tst_printschemestore.moc"
