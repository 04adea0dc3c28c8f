/*
 * Exports report definitions from one company, imports them into another, and checks what ends up
 * in the archive, the folder and the table tblReports. Archives for the import tests are built by
 * hand: a definition is encoded from a draft, perhaps altered, saved as recordset XML, joined with
 * a file list and written as raw zip bytes. The importing company starts each test with one
 * definition, Purchases, under id 1, so a refused import must leave just that row and a successful
 * one continues from id 2. Refusals arrive as exceptions, which the tests catch and compare by
 * text and box, or by kind.
 */
#include "DefinitionDrafts.h"
#include "Rows.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "ZipEntry.h"

#include "platform/archive/ZipFile.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "reports/DefinitionTransfer.h"
#include "reports/ReportDefinitions.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <optional>

using namespace tavrin;
using namespace tavrin::reports;

namespace {

using Entries = QList<QPair<QString, QByteArray>>;

// Works bit by bit without a table, using the reflected CRC-32 polynomial that zip files need. The
// register starts as all ones and is inverted at the end, so empty data gives 0.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        // The cast matters where char is signed: a byte such as 0x80 would otherwise be widened
        // with ones and disturb the upper 24 bits.
        crc ^= quint8(byte);
        // The mask 0 - (crc & 1) is all ones when the lowest bit is set and zero when it is not,
        // so the polynomial is applied exactly when a one is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Appends the low 16 bits, low byte first, as zip fields require: 0x0800 becomes 00 08. Higher
// bits are dropped.
void put16(QByteArray &out, quint32 value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// Low half first, so that the four bytes come out in little-endian order: 0x04034b50 becomes 50 4B
// 03 04, the "PK" mark of a local header.
void put32(QByteArray &out, quint32 value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// An archive written byte by byte, stored entries under exactly the names given: the program's
// own archive routine would never write the names a hostile file may hold.
void writeZip(const QString &path, const Entries &entries)
{
    // The local headers with their data and the central directory grow side by side and are joined
    // at the end, since the directory has to follow the last entry.
    QByteArray body;
    QByteArray directory;
    for (const auto &[name, data] : entries) {
        const QByteArray fileName = name.toUtf8();
        // Taken before the header is appended, because the directory must point at the start of
        // the entry's local header. If the first entry is Log.txt with 3 bytes of data, it takes
        // 30 + 7 + 3 bytes and the second offset is 40.
        const quint32 offset = quint32(body.size());
        // Local and central headers share most of their fields in the same order, so one routine
        // writes both. The central one adds the maker's version near the front and the comment,
        // disk, attribute and offset fields before the name.
        const auto header = [&](QByteArray &out, bool central) {
            put32(out, central ? 0x02014b50u : 0x04034b50u);
            if (central)
                put16(out, 20); // made by
            put16(out, 20);     // needed
            put16(out, 0x0800); // names in UTF-8
            put16(out, 0);      // stored
            put16(out, 0);      // time
            put16(out, 0x21);   // 1 January 1980
            put32(out, crc32(data));
            // Compressed and uncompressed size are the same number because the entries are stored
            // as they are.
            put32(out, quint32(data.size()));
            put32(out, quint32(data.size()));
            // The length counts UTF-8 bytes, not characters, so it is taken from the encoded name.
            put16(out, quint32(fileName.size()));
            put16(out, 0); // extra
            if (central) {
                put16(out, 0); // comment
                put16(out, 0); // disk
                put16(out, 0); // internal attributes
                put32(out, 0); // external attributes
                put32(out, offset);
            }
            out.append(fileName);
        };
        header(body, false);
        body.append(data);
        header(directory, true);
    }
    // The end record: two disk numbers, the entry count for this disk and in total, then the
    // directory's size and its offset. The offset equals the body's size because the directory
    // starts right after it.
    QByteArray end;
    put32(end, 0x06054b50u);
    put16(end, 0);
    put16(end, 0);
    put16(end, quint32(entries.size()));
    put16(end, quint32(entries.size()));
    put32(end, quint32(directory.size()));
    put32(end, quint32(body.size()));
    put16(end, 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(body + directory + end);
}

// The order counts: one row of refusedImports_data takes the first 16 names, up to GroupingFields,
// to build a file that lacks CustomGroupingFields.
const QStringList RowColumns{
    u"ReportID"_qs,       u"ReportName"_qs,           u"ReportHeading"_qs,
    u"ReportType"_qs,     u"SelectFields"_qs,         u"SortFields"_qs,
    u"WhereFields"_qs,    u"QueryString"_qs,          u"FieldPosition"_qs,
    u"GroupField"_qs,     u"AliasField"_qs,           u"SortOrder"_qs,
    u"SUBTOTAL"_qs,       u"ConditionField"_qs,       u"SubGroupingMode"_qs,
    u"GroupingFields"_qs, u"CustomGroupingFields"_qs, u"blnDistinct"_qs,
};

// A definition file as an export writes it, holding the rows given.
QByteArray definitionFile(const QList<ReportDefinition> &definitions, const QStringList &columns = RowColumns)
{
    // Values are looked up by column name and appended in the order of the given columns, so a
    // shorter column list yields a file whose header and rows both lack the column left out.
    std::vector<db::Recordset::Row> rows;
    for (const ReportDefinition &d : definitions) {
        const QVariantMap values{
            {u"ReportID"_qs, d.reportId},
            {u"ReportName"_qs, d.reportName},
            {u"ReportHeading"_qs, d.reportHeading},
            {u"ReportType"_qs, d.reportType},
            {u"SelectFields"_qs, d.selectFields},
            {u"SortFields"_qs, d.sortFields},
            {u"WhereFields"_qs, d.whereFields},
            {u"QueryString"_qs, d.queryString},
            {u"FieldPosition"_qs, d.fieldPosition},
            {u"GroupField"_qs, d.groupField},
            {u"AliasField"_qs, d.aliasField},
            {u"SortOrder"_qs, d.sortOrder},
            {u"SUBTOTAL"_qs, d.subTotal},
            {u"ConditionField"_qs, d.conditionField},
            {u"SubGroupingMode"_qs, d.subGroupingMode},
            {u"GroupingFields"_qs, d.groupingFields},
            {u"CustomGroupingFields"_qs, d.customGroupingFields},
            {u"blnDistinct"_qs, d.distinct ? 1 : 0},
        };
        db::Recordset::Row row;
        for (const QString &column : columns)
            row.append(values.value(column));
        rows.push_back(row);
    }
    // The recordset saves to a path, so the bytes take a detour through a temporary folder. They
    // are read before the return, when the file closes first and the folder is then removed.
    QTemporaryDir folder;
    const QString path = folder.filePath(u"row.xml"_qs);
    db::Recordset(columns, rows).save(path);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The row comes out of the encoder itself, so tests start from a definition that imports and vary
// just the name or one part.
ReportDefinition salesDefinition(const QString &name = u"Sales list"_qs)
{
    DefinitionDraft draft = test::salesDraft(name);
    return EncodeDefinition(draft);
}

// The change is made after encoding, so it can put texts into the row that were not produced from
// a draft. The name differs from Purchases and Fresh, which keeps the unique key out of the
// result.
ReportDefinition withChange(const std::function<void(ReportDefinition &)> &change)
{
    ReportDefinition definition = salesDefinition(u"Hostile"_qs);
    change(definition);
    return definition;
}

// A report archive holding these files and a file list naming the listed ones.
Entries reportArchive(const QList<QPair<QString, QByteArray>> &files, const QStringList &listed)
{
    // Files and listed names are given separately and not compared, so a test can list a file that
    // is absent or leave out one that is present. The list is one name per line, ended by CR LF,
    // as the export writes it.
    Entries entries = files;
    QByteArray list;
    for (const QString &name : listed)
        list += name.toUtf8() + "\r\n";
    entries.append({u"FileList.txt"_qs, list});
    return entries;
}

} // namespace

// Lets the data table of refusedImports carry whole archives as a column.
Q_DECLARE_METATYPE(Entries)

// Carrying definitions between companies as archives, on both engines: what an export writes and
// where, and an import that stores all of a file's definitions under new ids or, on any fault in
// the file, none of them.
class DefinitionTransferTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::TestInstall> install;
    std::unique_ptr<db::Connection> exporting;
    std::unique_ptr<db::Connection> importing;
    // Holds both the exported archives and the hand-written ones. It is new for each test, which
    // the checks of the folder's full contents rely on.
    std::unique_ptr<QTemporaryDir> files;

    // Stores one definition in a transaction of its own and returns the id it got. Without an id
    // the company numbers it itself: Purchases gets 1 in setUp.
    qint64 save(db::Connection &company, const ReportDefinition &definition, std::optional<qint64> id = {})
    {
        db::Transaction transaction(company);
        const qint64 saved = SaveDefinition(transaction, definition, id);
        transaction.commit();
        return saved;
    }

    // The company, computer and user names are fixed here and repeated in the expected archive
    // comment and log text, so they have to be changed together.
    ExportRequest request(qint64 reportId, const QString &chosenFile)
    {
        return {reportId, chosenFile, u"TESTCO"_qs, u"TESTPC"_qs, u"ADMIN"_qs};
    }

    // The file name is the same on every call, so a second archive in one test replaces the first.
    QString archiveOf(const Entries &entries)
    {
        const QString path = files->filePath(u"picked.zip"_qs);
        writeZip(path, entries);
        return path;
    }

    // Gives one "id:name" text per stored definition, ordered by id so that lists can be compared
    // directly.
    QStringList importedRows()
    {
        return test::rowTexts(*importing, u"SELECT ReportID, ReportName FROM tblReports ORDER BY ReportID"_qs);
    }

protected:
    void setUp() override
    {
        install = std::make_unique<test::TestInstall>();
        exporting = install->createModelCompany(u"EXPORTING"_qs);
        importing = install->createModelCompany(u"IMPORTING"_qs);
        files = std::make_unique<QTemporaryDir>();
        // The importing company has a definition of its own, so the new one's id is its own.
        save(*importing, salesDefinition(u"Purchases"_qs));
    }
    // The connections are released before the install that created their companies.
    void tearDown() override
    {
        files.reset();
        exporting.reset();
        importing.reset();
        install.reset();
    }

private Q_SLOTS:
    // The archive holds the row, the file list and the log, commented with the company and
    // computer; the folder gets the archive and nothing else. Imported elsewhere, the definition
    // takes that company's next id and keeps every other column.
    void exportedAndImportedIntoAnotherCompany()
    {
        // The id asked for here, 7, differs from the 2 expected after the import, so an id carried
        // over from the file would be noticed.
        const qint64 exportedId = save(*exporting, salesDefinition(), 7);
        const QString chosen = files->filePath(u"Sales list.rdf"_qs);

        const QString archive = ExportDefinition(*exporting, request(exportedId, chosen));

        // The ending is added to the chosen name and replaces nothing: "Sales list.rdf" becomes
        // "Sales list.rdf.zip".
        QCOMPARE(archive, chosen + u".zip"_qs);
        QCOMPARE(QDir(files->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{u"Sales list.rdf.zip"_qs});
        QCOMPARE(archive::ListEntries(archive),
                 (QStringList{u"Sales list.rdf_Report.xml"_qs, u"FileList.txt"_qs, u"Log.txt"_qs}));
        QCOMPARE(archive::ArchiveComment(archive), u"Orv Export File - Company : TESTCO; SystemName : TESTPC"_qs);
        QCOMPARE(test::zipEntry(archive, u"FileList.txt"_qs), QByteArray("Sales list.rdf_Report.xml\r\n"));
        const QString log = QString::fromUtf8(test::zipEntry(archive, u"Log.txt"_qs));
        // The time of the export is not known to the test, so its shape is matched by a pattern,
        // while the names around it must match exactly.
        QVERIFY2(QRegularExpression(u"^Report exported on \\d\\d-[A-Z][a-z]{2}-\\d{4} \\d\\d:\\d\\d:\\d\\d "
                                    "From TESTPC of company TESTCO by ADMIN$"_qs)
                     .match(log)
                     .hasMatch(),
                 qPrintable(log));

        QCOMPARE(ImportDefinitions(*importing, archive), 1);

        QCOMPARE(importedRows(), (QStringList{u"1:Purchases"_qs, u"2:Sales list"_qs}));
        // The expected row is the exported one with its id replaced, so the comparison covers the
        // other fields of the definition without naming them.
        ReportDefinition expected = *ReadDefinition(*exporting, exportedId);
        expected.reportId = 2;
        QCOMPARE(*ReadDefinition(*importing, 2), expected);
    }

    // A type node has no row: its archive lists nothing, and importing it stores nothing. A list
    // whose first name is no report file is not imported either.
    void nothingListedImportsNothing()
    {
        // Report id 0 stands for the type node. The file list is present but empty, which counts
        // as nothing to import, unlike an archive with no list at all, which is refused.
        const QString archive = ExportDefinition(*exporting, request(0, files->filePath(u"Sales"_qs)));
        QCOMPARE(archive::ListEntries(archive), (QStringList{u"FileList.txt"_qs, u"Log.txt"_qs}));
        QCOMPARE(test::zipEntry(archive, u"FileList.txt"_qs), QByteArray());
        QCOMPARE(ImportDefinitions(*importing, archive), 0);

        // The second listed file is a sound definition, so a result of 0 shows that the first name
        // decides for the whole list.
        const QString logFirst = archiveOf(
            reportArchive({{u"Log.txt"_qs, "log"}, {u"x_Report.xml"_qs, definitionFile({salesDefinition()})}},
                          {u"Log.txt"_qs, u"x_Report.xml"_qs}));
        QCOMPARE(ImportDefinitions(*importing, logFirst), 0);

        QCOMPARE(importedRows(), QStringList{u"1:Purchases"_qs});
    }

    // The chosen name of an existing folder: the archive goes beside it, and the folder keeps
    // its files as they were.
    void anExportNamedLikeAFolderLeavesIt()
    {
        const qint64 id = save(*exporting, salesDefinition());
        QDir(files->path()).mkdir(u"Reports"_qs);
        const QString folder = files->filePath(u"Reports"_qs);
        QFile kept(folder + u"/keep.txt"_qs);
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("mine");
        kept.close();

        const QString archive = ExportDefinition(*exporting, request(id, folder));

        QCOMPARE(archive, folder + u".zip"_qs);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"keep.txt"_qs});
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("mine"));
        // The folder's name itself stays taken by the folder, and the archive is the one thing
        // added next to it.
        QCOMPARE(QDir(files->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{u"Reports"_qs, u"Reports.zip"_qs}));
    }

    // A name the company has already is refused by the unique key's kind, and nothing of the
    // file is stored, not even a new definition that came before it.
    void anExistingNameStoresNothing_data()
    {
        // The names become the rows of a single definition file, in this order.
        QTest::addColumn<QStringList>("names");
        QTest::newRow("the only row") << QStringList{u"Purchases"_qs};
        // Fresh is acceptable by itself and comes first, so this case fails if rows stay stored
        // one by one before the clash is met.
        QTest::newRow("after a new one") << QStringList{u"Fresh"_qs, u"Purchases"_qs};
    }
    void anExistingNameStoresNothing()
    {
        QFETCH(QStringList, names);
        QList<ReportDefinition> rows;
        for (const QString &name : names)
            rows.append(salesDefinition(name));
        const QString archive = archiveOf(
            reportArchive({{u"x_Report.xml"_qs, definitionFile(rows)}}, {u"x_Report.xml"_qs}));

        // The refusal is copied out of the handler so that a missing one can be told apart below.
        // Exceptions of another type are not caught here and fail the test.
        std::optional<TransferRefused> refused;
        try {
            ImportDefinitions(*importing, archive);
        } catch (const TransferRefused &error) {
            refused = error;
        }

        QVERIFY(refused);
        QCOMPARE(refused->text(), u"This report is already included. please delete the report and try again"_qs);
        QCOMPARE(refused->box(), TransferRefused::Box::Warning);
        // Besides the unchanged table, the save that follows must get id 2, the number Fresh would
        // have had in the discarded import.
        QCOMPARE(importedRows(), QStringList{u"1:Purchases"_qs});
        // The company takes further definitions afterwards.
        QCOMPARE(save(*importing, salesDefinition(u"Fresh"_qs)), 2);
    }

    // Archives the import refuses with the designer's own messages, storing nothing: no file
    // list; names that are not files of the archive; files that are no definition rows; and rows
    // whose parts break the designer's rules, even when another row of the file is sound.
    void refusedImports_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("box");

        // There are two outcomes in the table: an archive without a file list gives this text with
        // a warning box, and the remaining cases give the damaged text with an information box.
        const QString wrongFile = u"Incorrect report file. Please select the correct report file to import."_qs;
        const QString damaged = u"Export file may be corrupted or incomplete."_qs;
        const int warning = int(TransferRefused::Box::Warning);
        const int information = int(TransferRefused::Box::Information);
        // This file would import without trouble, so where it appears the refusal is due to what
        // surrounds it.
        const QByteArray good = definitionFile({salesDefinition(u"Fresh"_qs)});
        const auto single = [](const ReportDefinition &row) {
            return reportArchive({{u"x_Report.xml"_qs, definitionFile({row})}}, {u"x_Report.xml"_qs});
        };

        QTest::newRow("no file list") << Entries{{u"x_Report.xml"_qs, good}, {u"Log.txt"_qs, "log"}} << wrongFile
                                      << warning;
        QTest::newRow("a listed file missing")
            << reportArchive({{u"x_Report.xml"_qs, good}}, {u"x_Report.xml"_qs, u"y_Report.xml"_qs}) << damaged
            << information;
        // The entry has a plain name and just the list points upwards. The archive can therefore
        // be unpacked, and the refusal is the import's own, unlike in
        // anArchiveReachingOutIsRefused.
        QTest::newRow("a listed name reaching out")
            << reportArchive({{u"x_Report.xml"_qs, good}}, {u"../x_Report.xml"_qs}) << damaged << information;
        // The recordset has its columns but no rows. A listed file must hold a definition,
        // although an empty list is accepted.
        QTest::newRow("a file without a row")
            << reportArchive({{u"x_Report.xml"_qs, definitionFile({})}}, {u"x_Report.xml"_qs}) << damaged
            << information;
        QTest::newRow("a file that is no recordset")
            << reportArchive({{u"x_Report.xml"_qs, "<html>"}}, {u"x_Report.xml"_qs}) << damaged << information;
        // The first 16 columns end with GroupingFields. Adding blnDistinct again leaves
        // CustomGroupingFields as the one column missing.
        QTest::newRow("a file without the custom grouping") << reportArchive(
            {{u"x_Report.xml"_qs,
              definitionFile({salesDefinition(u"Fresh"_qs)}, QStringList(RowColumns).mid(0, 16) << u"blnDistinct"_qs)}},
            {u"x_Report.xml"_qs}) << damaged << information;
        QTest::newRow("a report type outside the list")
            << single(withChange([](ReportDefinition &r) { r.reportType = u"tblLedger"_qs; })) << damaged
            << information;
        // Party is a field the sound definitions use too, so Password is what causes the refusal.
        // Field lists begin with a comma.
        QTest::newRow("a view field the view lacks")
            << single(withChange([](ReportDefinition &r) { r.selectFields = u",Party,Password"_qs; })) << damaged
            << information;
        // The statement sits in the part before the first æ, and the parts after it keep the look
        // of an ordinary custom field.
        QTest::newRow("a custom field with a statement") << single(withChange([](ReportDefinition &r) {
            r.selectFields = u",Party,1);DELETE FROM tblReports;--æXæNumericæ#0.00æright"_qs;
        })) << damaged << information;
        // In these lists Ç parts a field from what belongs to it, here the function for a group
        // field and in aliasField the caption.
        QTest::newRow("a function outside the list") << single(withChange([](ReportDefinition &r) {
            r.groupField = u",NetAmountÇSum(1)) FROM tblLedger --"_qs;
        })) << damaged << information;
        // A double quote inside the caption could end a quoted column name early and let the rest
        // be read as SQL.
        QTest::newRow("a caption with a quote")
            << single(withChange([](ReportDefinition &r) { r.aliasField = u",PartyÇCust\" FROM tblLedger --"_qs; }))
            << damaged << information;
        QTest::newRow("a grouping text that is not columns") << single(withChange([](ReportDefinition &r) {
            r.customGroupingFields = u",Party;DELETE FROM tblReports"_qs;
        })) << damaged << information;
        // The sound row comes first in the same file, so the fault in the second must also keep
        // Fresh out.
        QTest::newRow("a second row breaking a rule") << reportArchive(
            {{u"x_Report.xml"_qs, definitionFile({salesDefinition(u"Fresh"_qs), withChange([](ReportDefinition &r) {
                                                      r.aliasField = u",PartyÇCust'--"_qs;
                                                  })})}},
            {u"x_Report.xml"_qs}) << damaged << information;
        // Same rule across files: the first listed file is sound, yet a bad type in the second
        // leaves nothing stored.
        QTest::newRow("a second file breaking a rule")
            << reportArchive({{u"x_Report.xml"_qs, good},
                              {u"y_Report.xml"_qs,
                               definitionFile({withChange([](ReportDefinition &r) { r.reportType = u"Ledger"_qs; })})}},
                             {u"x_Report.xml"_qs, u"y_Report.xml"_qs})
            << damaged << information;
    }
    void refusedImports()
    {
        QFETCH(Entries, entries);
        const QString archive = archiveOf(entries);

        std::optional<TransferRefused> refused;
        try {
            ImportDefinitions(*importing, archive);
        } catch (const TransferRefused &error) {
            refused = error;
        }

        QVERIFY(refused);
        // QTEST compares with the named column of the current data row, so the expected text and
        // box need no fetching of their own.
        QTEST(refused->text(), "text");
        QTEST(int(refused->box()), "box");
        QCOMPARE(importedRows(), QStringList{u"1:Purchases"_qs});
    }

    // A sound file of two definitions, one of them over the detail view's columns, stores both.
    void aFileOfTwoStoresBoth()
    {
        // ItemName and Qty are the fields that take this definition to the detail view. Each
        // selected field has its caption in aliasField, as in QtyÇQuantity.
        ReportDefinition lines = salesDefinition(u"Lines"_qs);
        lines.selectFields = u",Party,ItemName,Qty"_qs;
        lines.aliasField = u",PartyÇCustomer,ItemNameÇItem,QtyÇQuantity"_qs;
        const QString archive = archiveOf(reportArchive(
            {{u"x_Report.xml"_qs, definitionFile({salesDefinition(u"Fresh"_qs), lines})}}, {u"x_Report.xml"_qs}));

        // The result counts definitions, not files: one listed file gives 2.
        QCOMPARE(ImportDefinitions(*importing, archive), 2);

        // Ids follow the order of the rows in the file, so Fresh gets 2 and Lines gets 3.
        QCOMPARE(importedRows(), (QStringList{u"1:Purchases"_qs, u"2:Fresh"_qs, u"3:Lines"_qs}));
        // Also shows that the Ç separators survive the way through the XML file and the database.
        QCOMPARE(ReadDefinition(*importing, 3)->aliasField, lines.aliasField);
    }

    // An archive naming a file outside the work folder is refused by the archive itself: nothing
    // is written there, and nothing stored.
    void anArchiveReachingOutIsRefused_data()
    {
        QTest::addColumn<QString>("entryName");
        // A fresh name for each run, so a file left in the temporary folder by something else
        // cannot upset the checks that nothing was written. Id128 gives plain hex digits without
        // braces or dashes, which suit a file name.
        const QString unique = QUuid::createUuid().toString(QUuid::Id128);
        QTest::newRow("parent folder") << u"../"_qs + unique + u"_Report.xml"_qs;
        QTest::newRow("absolute") << QDir::tempPath() + u"/"_qs + unique + u"_Report.xml"_qs;
    }
    void anArchiveReachingOutIsRefused()
    {
        QFETCH(QString, entryName);
        const QString fileName = QFileInfo(entryName).fileName();
        // The same outward path is used for the entry and in the file list, so the list agrees
        // with the archive and the path itself is the fault.
        const QString archive = archiveOf(
            reportArchive({{entryName, definitionFile({salesDefinition(u"Fresh"_qs)})}}, {entryName}));

        // ArchiveError is expected here, not TransferRefused, which would pass this handler and
        // fail the test. If nothing is thrown, kind stays empty and the comparison below fails.
        std::optional<archive::ArchiveError::Kind> kind;
        try {
            ImportDefinitions(*importing, archive);
        } catch (const archive::ArchiveError &error) {
            kind = error.kind();
        }

        QCOMPARE(kind, std::optional(archive::ArchiveError::Kind::UnsafeEntry));
        // Looks for the bare file name in the system's temporary folder, where the absolute entry
        // points, and beside the picked archive.
        QVERIFY(!QFileInfo::exists(QDir::temp().filePath(fileName)));
        QVERIFY(!QFileInfo::exists(files->filePath(fileName)));
        QCOMPARE(importedRows(), QStringList{u"1:Purchases"_qs});
    }
};

TAVRIN_REGISTER_TEST(DefinitionTransferTest)
#include "tst_definitiontransfer.moc"
