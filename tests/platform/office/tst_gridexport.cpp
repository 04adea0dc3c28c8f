/*
 * Exports grids to workbooks, then unpacks the files and compares their cells, styles, merged
 * ranges and column widths with what the grid held. Workbook does the reading: it loads the shared
 * texts and cell styles once when constructed, and each cell it returns carries a style number
 * that look turns into a font, border and number format. Most tests export through exported, which
 * gives an empty path unless the workbook was both written where asked and opened. Message boxes
 * and the opening of documents go through scripted services, which the tests ask afterwards what
 * was shown and opened. Reading a workbook needs the unzip program, so without it the tests are
 * skipped.
 */
#include "ScriptedServices.h"
#include "TestCase.h"
#include "TestMain.h"
#include "ZipEntry.h"

#include "platform/office/GridExport.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Paths.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrin;
using tavrin::ui::FlexGrid;

namespace {

// The ampersand has to come last. Done first, it would turn "&amp;lt;" into "&lt;" and the next
// step into "<", although the cell's text was "&lt;".
QString unescaped(QString xml)
{
    xml.replace(QLatin1String("&lt;"), QLatin1String("<"));
    xml.replace(QLatin1String("&gt;"), QLatin1String(">"));
    xml.replace(QLatin1String("&quot;"), QLatin1String("\""));
    xml.replace(QLatin1String("&apos;"), QLatin1String("'"));
    xml.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return xml;
}

// What a reader of the workbook sees of one cell.
struct Cell
{
    // Stays false for a cell that has a style but no value, which then reads as empty text.
    bool isNumber = false;
    QString text; // the string, or the number as written
    // Position of the style in the workbook's cellXfs list, to be passed to Workbook::look; 0 when
    // the cell names none.
    int style = 0;
};

// The font and look of a cell style, as the workbook's styles part gives them.
struct Look
{
    QString fontName;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // True when at least one side has a thin line.
    bool bordered = false;
    bool centred = false;
    // The format code as the styles part writes it, or the built-in code for the numbers 0 to 4;
    // empty for any other number the file does not define.
    QString numberFormat;
};

// One exported workbook read back from its parts.
class Workbook
{
public:
    // Reads the shared texts and the styles at once, since every sheet refers to them by position.
    // The sheets themselves are unpacked when asked for.
    explicit Workbook(const QString &path) : m_path(path)
    {
        const QString strings = QString::fromUtf8(test::zipEntry(path, QStringLiteral("xl/sharedStrings.xml")));
        static const QRegularExpression si(QStringLiteral("<si>(.*?)</si>"),
                                           QRegularExpression::DotMatchesEverythingOption);
        // Each entry keeps its place in the list even when its text is empty, because cells refer
        // to entries by number and a skipped one would shift all that follow.
        for (auto it = si.globalMatch(strings); it.hasNext();)
            m_shared.append(textOf(it.next().captured(1)));
        readStyles(QString::fromUtf8(test::zipEntry(path, QStringLiteral("xl/styles.xml"))));
    }

    // Names come in the order of the workbook part and are left as they stand in the XML, with no
    // entities resolved.
    QStringList sheetNames() const
    {
        QStringList names;
        static const QRegularExpression sheet(QStringLiteral("<sheet name=\"([^\"]*)\""));
        for (auto it = sheet.globalMatch(QString::fromUtf8(test::zipEntry(m_path, QStringLiteral("xl/workbook.xml"))));
             it.hasNext();)
            names.append(it.next().captured(1));
        return names;
    }

    // The cells of a sheet (1-based) by reference ("B6").
    QMap<QString, Cell> cells(int sheet) const
    {
        QMap<QString, Cell> found;
        // Captures the reference, the other attributes and the content. The self-closing form is
        // tried first: without it a blank cell such as A2 would run on to the closing tag of the
        // next cell and swallow it.
        static const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*?)(?:/>|>(.*?)</c>)"),
                                             QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression type(QStringLiteral("t=\"([^\"]*)\""));
        static const QRegularExpression style(QStringLiteral("s=\"([0-9]+)\""));
        static const QRegularExpression value(QStringLiteral("<v>(.*?)</v>"));
        for (auto it = cell.globalMatch(sheetXml(sheet)); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString kind = type.match(match.captured(2)).captured(1);
            const QString body = match.captured(3);
            Cell read;
            // A cell without the attribute gives an empty capture, which converts to 0, the
            // default style.
            read.style = style.match(match.captured(2)).captured(1).toInt();
            // For this type the value is a position in the shared texts and not the text itself. A
            // position beyond the list gives an empty text.
            if (kind == QLatin1String("s"))
                read.text = m_shared.value(value.match(body).captured(1).toInt());
            else if (kind == QLatin1String("inlineStr") || kind == QLatin1String("str"))
                read.text = body.contains(QLatin1String("<v>")) ? unescaped(value.match(body).captured(1))
                                                                : textOf(body);
            else if (body.contains(QLatin1String("<v>"))) {
                // Whatever has a value and none of the text types counts as a number. Dates arrive
                // here as well, as a count of days, and only their number format tells them apart.
                read.isNumber = true;
                read.text = value.match(body).captured(1);
            }
            // Blank cells go in too, so that contains tells a cell that is there but empty from
            // one that was not written. sheetLayout relies on this for A2 and C5.
            found.insert(match.captured(1), read);
        }
        return found;
    }

    QStringList merges(int sheet) const
    {
        QStringList refs;
        static const QRegularExpression merge(QStringLiteral("<mergeCell ref=\"([^\"]*)\""));
        for (auto it = merge.globalMatch(sheetXml(sheet)); it.hasNext();)
            refs.append(it.next().captured(1));
        return refs;
    }

    // Column widths of a sheet in the spreadsheet's characters, as set (the file adds the
    // cell padding, taken off here).
    QMap<int, double> widths(int sheet) const
    {
        QMap<int, double> found;
        static const QRegularExpression col(
            QStringLiteral("<col min=\"([0-9]+)\" max=\"([0-9]+)\" width=\"([0-9.]+)\""));
        for (auto it = col.globalMatch(sheetXml(sheet)); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const double stored = match.captured(3).toDouble();
            // One col element can cover several neighbouring columns, so each column of its range
            // gets an entry of its own. A stored width of about 5.714 gives (40 - 5) / 7 = 5
            // characters.
            for (int c = match.captured(1).toInt(); c <= match.captured(2).toInt(); ++c)
                found.insert(c, (stored * 7 - 5) / 7);
        }
        return found;
    }

    // A style number that is not in the list gives a Look with nothing set, which fails a
    // comparison instead of stopping the program.
    Look look(int style) const { return m_looks.value(style); }

private:
    // Takes the sheet by its file name in the archive and unpacks it on every call, so tests keep
    // the result of cells in a variable when they look at more than one cell.
    QString sheetXml(int sheet) const
    {
        return QString::fromUtf8(test::zipEntry(m_path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)));
    }

    // Joins all text runs, because a text with mixed formatting is split over several t elements.
    // The opening tag may carry attributes, such as the one that preserves blanks.
    static QString textOf(const QString &xml)
    {
        static const QRegularExpression t(QStringLiteral("<t[^>]*>(.*?)</t>"),
                                          QRegularExpression::DotMatchesEverythingOption);
        QString text;
        for (auto it = t.globalMatch(xml); it.hasNext();)
            text += it.next().captured(1);
        return unescaped(text);
    }

    // Finds the list first and then the items inside it. This matters for xf, which also occurs in
    // cellStyleXfs with a numbering of its own, while cells count in cellXfs.
    static QStringList elements(const QString &xml, const QString &list, const QString &item)
    {
        const QString inner = QRegularExpression(QStringLiteral("<%1[^>]*>(.*?)</%1>").arg(list),
                                                 QRegularExpression::DotMatchesEverythingOption)
                                  .match(xml)
                                  .captured(1);
        QStringList found;
        // The blank required before attributes keeps the pattern from taking a longer element name
        // that starts the same way. Self-closing items match too, since leaving one out would
        // shift the numbers of the rest.
        const QRegularExpression each(QStringLiteral("<%1(?: [^>]*?)?(?:/>|>.*?</%1>)").arg(item),
                                      QRegularExpression::DotMatchesEverythingOption);
        for (auto it = each.globalMatch(inner); it.hasNext();)
            found.append(it.next().captured(0));
        return found;
    }

    // Gives an empty string when the attribute is missing. Callers that convert it to a number
    // then get 0, the first entry of the list concerned.
    static QString attribute(const QString &element, const QString &name)
    {
        return QRegularExpression(QStringLiteral("%1=\"([^\"]*)\"").arg(name)).match(element).captured(1);
    }

    // Resolves each cell style into a Look: the xf element holds only numbers, which lead to a
    // font, a border and a number format listed elsewhere in the same part.
    void readStyles(const QString &styles)
    {
        const QStringList fonts = elements(styles, QStringLiteral("fonts"), QStringLiteral("font"));
        const QStringList borders = elements(styles, QStringLiteral("borders"), QStringLiteral("border"));
        const QStringList xfs = elements(styles, QStringLiteral("cellXfs"), QStringLiteral("xf"));
        // Built-in formats are known by number alone and need no entry in the file, so the ones
        // used here are filled in beforehand. The formats the file does define are added after
        // them.
        QMap<QString, QString> numberFormats{
            {"0", "General"}, {"1", "0"}, {"2", "0.00"}, {"3", "#,##0"}, {"4", "#,##0.00"}};
        static const QRegularExpression numFmt(QStringLiteral("<numFmt numFmtId=\"([0-9]+)\" formatCode=\"([^\"]*)\""));
        for (auto it = numFmt.globalMatch(styles); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            numberFormats.insert(match.captured(1), match.captured(2));
        }
        // The loop counter is the very number that cells carry in their s attribute, so the order
        // of the list must be kept.
        for (int i = 0; i < xfs.size(); ++i) {
            const QString &xf = xfs.at(i);
            // A font number beyond the list gives an empty string, and with it a Look without name
            // or size.
            const QString font = fonts.value(attribute(xf, QStringLiteral("fontId")).toInt());
            Look look;
            look.fontName = attribute(QRegularExpression(QStringLiteral("<name [^>]*>")).match(font).captured(0),
                                      QStringLiteral("val"));
            look.size = attribute(QRegularExpression(QStringLiteral("<sz [^>]*>")).match(font).captured(0),
                                  QStringLiteral("val"))
                            .toDouble();
            look.bold = font.contains(QLatin1String("<b/>"));
            look.italic = font.contains(QLatin1String("<i/>"));
            look.underline = font.contains(QLatin1String("<u/>"));
            look.bordered = borders.value(attribute(xf, QStringLiteral("borderId")).toInt())
                                .contains(QLatin1String("style=\"thin\""));
            // The closing quote is left out on purpose of the match, so centerContinuous counts as
            // centred as well as center.
            look.centred = xf.contains(QLatin1String("horizontal=\"center"));
            look.numberFormat = numberFormats.value(attribute(xf, QStringLiteral("numFmtId")));
            m_looks.insert(i, look);
        }
    }

    QString m_path;
    // Shared texts with their entities already resolved, in file order; the position is the number
    // a cell refers to.
    QStringList m_shared;
    QMap<int, Look> m_looks;
};

QFont font(const QString &family, int size, bool bold = false, bool italic = false, bool underline = false)
{
    QFont f(family, size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

} // namespace

// Grid row 0 is the heading row, and grid row r lands on sheet row r + 5 of the first sheet, so
// the first data row is always looked for in row 6. Visible columns are packed to the left from A.
class GridExportTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Made anew in setUp together with the dialogs, so the counts of messages and opened documents
    // start from zero in each test.
    std::unique_ptr<test::ScriptedMessages> m_messages;
    std::unique_ptr<test::ScriptedDialogs> m_dialogs;

    QString file(const QString &name) const { return m_dir->filePath(name); }

    // Exports into a file of the test's folder; the file must be written and opened.
    QString exported(FlexGrid &grid, const QString &title, const QString &caption, const QVariant &extra = {})
    {
        // The number in the name is the count of documents opened so far, so a second export in
        // the same test goes to grid1.xlsx and does not overwrite grid0.xlsx.
        const QString path = file(QStringLiteral("grid%1.xlsx").arg(m_dialogs->openedDocuments().size()));
        const QString written = office::ExportGridToExcel(grid, title, caption, extra, path);
        if (written != path)
            return {};
        // With nothing opened the position is -1, for which value gives an empty string, so this
        // case is caught by the same comparison.
        if (m_dialogs->openedDocuments().value(m_dialogs->openedDocuments().size() - 1) != path)
            return {};
        return path;
    }

protected:
    void setUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            QSKIP("unzip is needed to read the workbook back");
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_messages = std::make_unique<test::ScriptedMessages>();
        m_dialogs = std::make_unique<test::ScriptedDialogs>();
    }

    // The folder goes last and takes the exported workbooks with it. After a skip in setUp the
    // pointers are still empty, and resetting them does nothing.
    void tearDown() override
    {
        m_dialogs.reset();
        m_messages.reset();
        m_dir.reset();
    }

private Q_SLOTS:
    // The headings over A to R, the empty fourth row and the grid from row 5, with a hidden
    // column leaving no gap and each text trimmed.
    void sheetLayout()
    {
        FlexGrid grid;
        grid.setFormatString(QStringLiteral("Name|Id|Amount"));
        // The count includes the heading row, so there are two rows of data, on sheet rows 6 and
        // 7.
        grid.setRows(3);
        grid.setTextMatrix(1, 0, QStringLiteral("  Asha Menon  "));
        grid.setTextMatrix(1, 1, QStringLiteral("17"));
        grid.setTextMatrix(1, 2, QStringLiteral("1250.50"));
        grid.setTextMatrix(2, 0, QStringLiteral("Bala"));
        // Blanks alone are trimmed to nothing, yet the cell must still be written as an empty one
        // with its border; B7 is checked for that below.
        grid.setTextMatrix(2, 2, QStringLiteral("  "));
        // Width 0 hides the Id column. Its values must not be written, and Amount moves from the
        // third column to B.
        grid.setColWidth(1, 0);

        const QString path = exported(grid, QStringLiteral("St. Mary's School"), QStringLiteral("Fees Ledger"));
        QVERIFY(!path.isEmpty());
        QVERIFY(m_messages->shown().isEmpty());
        // The hidden column is left out of the sheet only; the grid itself must still have it
        // after the export.
        QCOMPARE(grid.cols(), 3);

        Workbook book(path);
        QCOMPARE(book.sheetNames(), QStringList{QStringLiteral("sheet1")});
        QCOMPARE(book.merges(1), (QStringList{"A1:R1", "A2:R2", "A3:R3"}));
        const QMap<QString, Cell> cells = book.cells(1);
        QCOMPARE(cells.value("A1").text, QStringLiteral("St. Mary's School"));
        QCOMPARE(cells.value("A3").text, QStringLiteral("Fees Ledger"));
        // Row 2 is there, merged and formatted, though nothing was given for it.
        QVERIFY(cells.contains("A2"));
        QCOMPARE(cells.value("A2").text, QString());
        // The cell must be there for its style to count: a missing one would give style 0. The
        // title is larger than the two lines under it.
        for (const auto &[ref, size] : {std::pair{"A1", 15.0}, std::pair{"A2", 11.0}, std::pair{"A3", 11.0}}) {
            const Look look = book.look(cells.value(ref).style);
            QVERIFY2(look.bold && look.centred && look.size == size, ref);
        }
        // Anchored at both ends, so it matches A4 or B4 but not A14 or A40.
        static const QRegularExpression rowFour(QStringLiteral("^[A-Z]+4$"));
        for (const QString &ref : cells.keys())
            QVERIFY2(!rowFour.match(ref).hasMatch(), qPrintable(ref));

        QCOMPARE(cells.value("A5").text, QStringLiteral("Name"));
        QCOMPARE(cells.value("B5").text, QStringLiteral("Amount"));
        QVERIFY(!cells.contains("C5"));
        QCOMPARE(cells.value("A6").text, QStringLiteral("Asha Menon"));
        // Amounts typed as text must become real numbers, which the spreadsheet can add up.
        QVERIFY(cells.value("B6").isNumber);
        QCOMPARE(cells.value("B6").text.toDouble(), 1250.5);
        QCOMPARE(cells.value("A7").text, QStringLiteral("Bala"));
        QVERIFY(!cells.value("B7").isNumber);
        QCOMPARE(cells.value("B7").text, QString());
        QVERIFY(!cells.contains("A8"));
        // The grid's cells are boxed; the headings are not.
        QVERIFY(book.look(cells.value("B7").style).bordered);
        QVERIFY(!book.look(cells.value("A1").style).bordered);
    }

    void extraHeading_data()
    {
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<QString>("row2");
        QTest::newRow("text") << QVariant(QStringLiteral("Cash Book")) << "Cash Book";
        // The heading is compared as text, so it does not matter here whether the workbook holds
        // 42 as a number or as a string.
        QTest::newRow("number") << QVariant(42) << "42";
        QTest::newRow("none") << QVariant() << "";
    }

    void extraHeading()
    {
        QFETCH(QVariant, extra);
        QFETCH(QString, row2);
        FlexGrid grid;
        grid.setFormatString(QStringLiteral("Name"));
        const QString path = exported(grid, QStringLiteral("Title"), QStringLiteral("Caption"), extra);
        QVERIFY(!path.isEmpty());
        const QMap<QString, Cell> cells = Workbook(path).cells(1);
        QCOMPARE(cells.value("A1").text, QStringLiteral("Title"));
        QCOMPARE(cells.value("A2").text, row2);
        QCOMPARE(cells.value("A3").text, QStringLiteral("Caption"));
    }

    // What a cell's text becomes: numbers only where nothing of the text is lost.
    void cellValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("numberFormat");
        QTest::newRow("blanks trimmed") << "  Term 1 fees " << false << "Term 1 fees"
                                        << "General";
        QTest::newRow("whole number") << "1200" << true << "1200"
                                      << "General";
        // The value loses its last zero, but the format has one zero for each decimal typed, so
        // the sheet still shows 1250.50.
        QTest::newRow("decimals kept in view") << "1250.50" << true << "1250.5"
                                               << "0.00";
        QTest::newRow("negative") << "-12.5" << true << "-12.5"
                                  << "0.0";
        QTest::newRow("zero") << "0" << true << "0"
                              << "General";
        QTest::newRow("padded number") << " 75 " << true << "75"
                                       << "General";
        // As a number this would become 7 and the code would lose its zeros, so it has to stay
        // text.
        QTest::newRow("leading zero code") << "007" << false << "007"
                                           << "General";
        QTest::newRow("grouped amount") << "1,250.00" << true << "1250"
                                        << "#,##0.00";
        QTest::newRow("grouped whole amount") << "12,500" << true << "12500"
                                              << "#,##0";
        QTest::newRow("negative grouped amount") << "-1,234,567.5" << true << "-1234567.5"
                                                 << "#,##0.0";
        // The last group has three digits and those before it two. The number is the same as with
        // thousands, and so is the format, which knows only the one grouping.
        QTest::newRow("lakh grouping") << "12,34,567.50" << true << "1234567.5"
                                       << "#,##0.00";
        QTest::newRow("broken grouping") << "1,25,0.00" << false << "1,25,0.00"
                                         << "General";
        QTest::newRow("list of numbers") << "1,2" << false << "1,2"
                                         << "General";
        QTest::newRow("shown negative") << "(-)12.00" << false << "(-)12.00"
                                        << "General";
        // Seventeen digits are more than a double keeps exactly, so as a number the last ones
        // could change.
        QTest::newRow("too many digits") << "12345678901234567" << false << "12345678901234567"
                                         << "General";
        // The spreadsheet counts days from 30-Dec-1899.
        const QDate sheetEpoch(1899, 12, 30);
        // Counted from the epoch, 5 March 2024 is day 45356. The cell holds that number and the
        // format makes it look like the typed date again.
        QTest::newRow("date") << "05-Mar-2024" << true << QString::number(sheetEpoch.daysTo(QDate(2024, 3, 5)))
                              << "dd-mmm-yyyy";
        // The format has a single d, so the day shows as 1 and not as 01, just as it was typed.
        QTest::newRow("date of a single-digit day")
            << "1-Apr-2026" << true << QString::number(sheetEpoch.daysTo(QDate(2026, 4, 1))) << "d-mmm-yyyy";
        QTest::newRow("no such day") << "31-Feb-2024" << false << "31-Feb-2024"
                                     << "General";
        QTest::newRow("date with words around") << "Due 05-Mar-2024" << false << "Due 05-Mar-2024"
                                                << "General";
        QTest::newRow("markup") << "A & B <c>" << false << "A & B <c>"
                                << "General";

        // The edges of a number: where its digits, signs, points and groups stop being one.
        struct Near
        {
            const char *name;
            const char *text;
            bool isNumber;
            // Used only where isNumber is true; the other rows expect their own text back and
            // leave 0 here.
            double value;
            const char *numberFormat;
        };
        // The limit is fifteen digits, counted on both sides of the point and without commas:
        // "1234567890123.456" has 13 + 3 = 16 and stays text, while "123,456,789,012,345" has 15
        // and is a number. Groups may be all thousands or pairs ahead of a last three, but not a
        // mixture, so "12,34,567,890" stays text.
        const Near nears[] = {
            {"fifteen digits", "123456789012345", true, 123456789012345.0, "General"},
            {"digits after the point count", "1234567890123.456", false, 0, "General"},
            {"group commas do not count", "123,456,789,012,345", true, 123456789012345.0, "#,##0"},
            {"too many grouped digits", "1,234,567,890,123,456", false, 0, "General"},
            {"zero before the point", "0.05", true, 0.05, "0.00"},
            {"negative code", "-007", false, 0, "General"},
            {"zero leading the groups", "0,123", false, 0, "General"},
            {"point without decimals", "12.", false, 0, "General"},
            {"decimals without a whole part", ".5", false, 0, "General"},
            {"sign alone", "-", false, 0, "General"},
            {"plus sign", "+5", false, 0, "General"},
            {"exponent", "1e5", false, 0, "General"},
            {"two points", "1.2.3", false, 0, "General"},
            {"blank between groups", "1 250", false, 0, "General"},
            {"crores in lakhs", "1,23,45,67,890.25", true, 1234567890.25, "#,##0.00"},
            {"lakhs then thousands", "12,34,567,890", false, 0, "General"},
            {"three digits before lakhs", "123,45,678", false, 0, "General"},
            {"grouped with three decimals", "1,000.125", true, 1000.125, "#,##0.000"},
            {"trailing comma", "1,000,", false, 0, "General"},
            {"digits of another script", "\u0661\u0662\u0663", false, 0, "General"},
        };
        for (const Near &near : nears) {
            // Decoding as UTF-8 matters for the row with digits of another script, which must
            // arrive as those digits to show that they are not taken for a number.
            const QString text = QString::fromUtf8(near.text);
            // Seventeen significant digits are enough to write a double and read back exactly the
            // same value.
            QTest::newRow(near.name) << text << near.isNumber
                                     << (near.isNumber ? QString::number(near.value, 'g', 17) : text)
                                     << near.numberFormat;
        }

        // The shapes a date takes, and the ones that are no date.
        struct Shown
        {
            const char *name;
            const char *text;
            QDate date; // invalid: no date
            const char *numberFormat;
        };
        // A day of one digit passes with dashes, as in "1-Apr-2026" above, but not with slashes.
        // The earliest date accepted here, 1 March 1900, is day 61; from that day on the count
        // agrees with spreadsheets that include a 29 February 1900 which the calendar did not
        // have.
        const Shown shapes[] = {
            {"slashed date", "05/Mar/2024", QDate(2024, 3, 5), "dd/mmm/yyyy"},
            {"slashed date of a single-digit day", "5/Mar/2024", {}, "General"},
            {"month in capitals", "05-MAR-2024", QDate(2024, 3, 5), "dd-mmm-yyyy"},
            {"month in full", "05-March-2024", {}, "General"},
            {"two-digit year", "05-Mar-24", {}, "General"},
            {"mixed separators", "05-Mar/2024", {}, "General"},
            {"before the sheet's dates", "31-Dec-1899", {}, "General"},
            {"first year of the sheet's dates", "01-Mar-1900", QDate(1900, 3, 1), "dd-mmm-yyyy"},
            {"day zero", "00-Mar-2024", {}, "General"},
            {"leap day", "29-Feb-2024", QDate(2024, 2, 29), "dd-mmm-yyyy"},
            {"padded date", "  05-Mar-2024 ", QDate(2024, 3, 5), "dd-mmm-yyyy"},
            {"three-digit day", "005-Mar-2024", {}, "General"},
        };
        for (const Shown &shape : shapes) {
            const QString text = QString::fromUtf8(shape.text);
            // A row without a valid date expects its text unchanged except for the blanks around
            // it.
            QTest::newRow(shape.name) << text << shape.date.isValid()
                                      << (shape.date.isValid() ? QString::number(sheetEpoch.daysTo(shape.date))
                                                               : text.trimmed())
                                      << shape.numberFormat;
        }
    }

    void cellValues()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(QString, value);
        QFETCH(QString, numberFormat);
        FlexGrid grid;
        grid.setFormatString(QStringLiteral("Value"));
        grid.setRows(2);
        grid.setTextMatrix(1, 0, text);
        const QString path = exported(grid, QStringLiteral("T"), QString());
        QVERIFY(!path.isEmpty());
        Workbook book(path);
        // The one data row of the grid, row 1, is sheet row 6.
        const Cell cell = book.cells(1).value("A6");
        QCOMPARE(cell.isNumber, isNumber);
        // Numbers are compared by value, since the file may write the same number in another
        // notation. Text has to match character by character.
        if (isNumber)
            QCOMPARE(cell.text.toDouble(), value.toDouble());
        else
            QCOMPARE(cell.text, value);
        QCOMPARE(book.look(cell.style).numberFormat, numberFormat);
    }

    // Each cell keeps its own font, the heading row included.
    void cellFonts()
    {
        FlexGrid grid;
        // The font for every cell that gets none of its own; B5 and A6 are expected in it.
        grid.setFont(font(QStringLiteral("Arial"), 10));
        grid.setFormatString(QStringLiteral("Subject|Marks"));
        grid.setRows(3);
        grid.setTextMatrix(1, 0, QStringLiteral("Maths"));
        grid.setTextMatrix(1, 1, QStringLiteral("91"));
        grid.setTextMatrix(2, 0, QStringLiteral("Total"));
        grid.setTextMatrix(2, 1, QStringLiteral("91"));
        grid.setCellFont(0, 0, font(QStringLiteral("Tahoma"), 9, true));
        grid.setCellFont(1, 1, font(QStringLiteral("Courier New"), 12, false, true));
        grid.setCellFont(2, 0, font(QStringLiteral("Verdana"), 8, true, true, true));
        // Changes the weight alone, so B7 must keep Arial 10 from the grid and only turn bold.
        grid.setCellFontBold(2, 1, true);

        const QString path = exported(grid, QStringLiteral("Marks"), QString());
        QVERIFY(!path.isEmpty());
        Workbook book(path);
        const QMap<QString, Cell> cells = book.cells(1);
        struct Expected
        {
            const char *ref;
            const char *name;
            double size;
            bool bold, italic, underline;
        };
        // Grid rows 0, 1 and 2 stand in sheet rows 5, 6 and 7, so A7 is the cell (2, 0) set to
        // Verdana above.
        const Expected expected[] = {
            {"A5", "Tahoma", 9, true, false, false},  {"B5", "Arial", 10, false, false, false},
            {"A6", "Arial", 10, false, false, false}, {"B6", "Courier New", 12, false, true, false},
            {"A7", "Verdana", 8, true, true, true},   {"B7", "Arial", 10, true, false, false},
        };
        for (const Expected &e : expected) {
            const Look look = book.look(cells.value(e.ref).style);
            // The border is checked along with the font, because a cell's own font must not cost
            // it the box that grid cells have.
            QVERIFY2(look.fontName == QLatin1String(e.name) && look.size == e.size && look.bold == e.bold
                         && look.italic == e.italic && look.underline == e.underline && look.bordered,
                     qPrintable(QStringLiteral("%1: %2 %3 b%4 i%5 u%6")
                                    .arg(QLatin1String(e.ref), look.fontName)
                                    .arg(look.size)
                                    .arg(look.bold)
                                    .arg(look.italic)
                                    .arg(look.underline)));
        }
    }

    // A column of the default width is made 300 twips wide in the grid (as far as the grid
    // lets a column shrink) and goes out as 2 characters while it holds no text; an empty
    // column keeps its grid width / 150; text fits its column; a hidden column is left out.
    void columnWidths()
    {
        FlexGrid grid;
        grid.setFont(font(QStringLiteral("Arial"), 11));
        grid.setCols(4);
        grid.setRows(3);
        grid.setColWidth(0, 50);  // 750 twips, empty
        grid.setColWidth(1, 0);   // hidden
        grid.setColWidth(2, -1);  // the default width, empty
        grid.setColWidth(3, 200); // wider than its text needs
        grid.setTextMatrix(2, 1, QStringLiteral("hidden"));
        grid.setTextMatrix(1, 3, QStringLiteral("Admission"));
        grid.setTextMatrix(2, 3, QStringLiteral("Transport fees"));
        // At 15 twips to the pixel, 300 twips are 20 pixels. The header may refuse to go that low,
        // and then its own minimum is what the column gets.
        const int narrowest = qMax(20, grid.horizontalHeader()->minimumSectionSize());
        // Makes sure that the default width is larger to begin with; otherwise the check after the
        // export would pass without any narrowing.
        QVERIFY(grid.colWidth(2) > narrowest);

        const QString path = exported(grid, QStringLiteral("Widths"), QString());
        QVERIFY(!path.isEmpty());
        QCOMPARE(grid.cols(), 4);
        // The export really changes this column in the grid, while the column with a set width and
        // the hidden one keep theirs.
        QCOMPARE(grid.colWidth(2), narrowest);
        QCOMPARE(grid.colWidth(0), 50);
        QCOMPARE(grid.colWidth(1), 0);

        Workbook book(path);
        const QMap<int, double> widths = book.widths(1);
        // Three entries for four grid columns, because the hidden one gets none. Sheet columns 1,
        // 2 and 3 are therefore grid columns 0, 2 and 3.
        QCOMPARE(widths.size(), 3);
        // 50 pixels are 750 twips, and 750 / 150 = 5 characters. The tolerance allows for rounding
        // in the stored width.
        QVERIFY2(qAbs(widths.value(1) - 5) < 0.1, qPrintable(QString::number(widths.value(1))));
        QVERIFY2(qAbs(widths.value(2) - 2) < 0.1, qPrintable(QString::number(widths.value(2))));
        // The longest text, "Transport fees", has 14 characters and its column comes out at about
        // 15. The grid width of 200 pixels would have given 3000 / 150 = 20.
        QVERIFY2(qAbs(widths.value(3) - 15) < 0.2, qPrintable(QString::number(widths.value(3))));
        const QMap<QString, Cell> cells = book.cells(1);
        QCOMPARE(cells.value("C7").text, QStringLiteral("Transport fees"));
        QVERIFY(!cells.contains("D7"));
        // Looks through the whole sheet, since the text of a hidden column could also turn up
        // under a neighbouring heading.
        for (const Cell &cell : cells)
            QVERIFY(cell.text != QLatin1String("hidden"));

        // A second export finds the column at its new width and leaves it there.
        QVERIFY(!exported(grid, QStringLiteral("Widths"), QString()).isEmpty());
        QCOMPARE(grid.colWidth(2), narrowest);
    }

    // Every 65,000 sheet rows the grid goes on to a new sheet from its sixth row, and no row
    // of the grid is lost.
    void largeGridSpillsToNewSheets()
    {
        FlexGrid grid;
        grid.setFormatString(QStringLiteral("Row"));
        // One heading row and 130,000 rows of data, numbered r1 to r130000 so that each text
        // occurs once.
        grid.setRows(130001);
        for (int r = 1; r < grid.rows(); ++r)
            grid.setTextMatrix(r, 0, QStringLiteral("r%1").arg(r));

        const QString path = exported(grid, QStringLiteral("Large"), QString());
        QVERIFY(!path.isEmpty());
        Workbook book(path);
        QCOMPARE(book.sheetNames(), (QStringList{"sheet1", "sheet2", "sheet3"}));

        const QMap<QString, Cell> first = book.cells(1);
        QCOMPARE(first.value("A5").text, QStringLiteral("Row"));
        // The first sheet takes 65,000 grid rows with the heading, rows 0 to 64999, and these fill
        // sheet rows 5 to 65004.
        QCOMPARE(first.value("A65004").text, QStringLiteral("r64999"));
        QVERIFY(!first.contains("A65005"));

        // Each later sheet repeats the grid's heading row in its fifth row, in the heading's
        // own look, above the rows it goes on with.
        const QMap<QString, Cell> second = book.cells(2);
        // Later sheets have no title lines, so nothing may stand above row 5. Cutting off one
        // character leaves the row number because the references here have a single column letter.
        for (const QString &ref : second.keys())
            QVERIFY2(ref.mid(1).toInt() >= 5, qPrintable(ref));
        QCOMPARE(second.value("A5").text, QStringLiteral("Row"));
        QCOMPARE(book.look(second.value("A5").style).bold, book.look(first.value("A5").style).bold);
        QCOMPARE(second.value("A6").text, QStringLiteral("r65000"));
        // The repeated heading uses up one of the 65,000 rows, so this sheet holds 64,999 rows of
        // data, r65000 to r129998, and the last two are left for the third.
        QCOMPARE(second.value("A65004").text, QStringLiteral("r129998"));

        const QMap<QString, Cell> third = book.cells(3);
        QCOMPARE(third.value("A5").text, QStringLiteral("Row"));
        QCOMPARE(third.value("A6").text, QStringLiteral("r129999"));
        QCOMPARE(third.value("A7").text, QStringLiteral("r130000"));

        QSet<QString> texts;
        for (const auto *sheet : {&first, &second, &third}) {
            for (auto it = sheet->cbegin(); it != sheet->cend(); ++it) {
                // Leaves out the title lines of the first sheet, whose texts do not belong to the
                // grid.
                if (it.key().mid(1).toInt() >= 5)
                    texts.insert(it.value().text);
            }
        }
        // A set counts the repeated heading once, so 130,000 different rows and "Row" make
        // 130,001. A lost row would lower the count.
        QCOMPARE(texts.size(), 130001);
        // The count alone does not say which texts are there, so some are looked up by name; a
        // step of 997 keeps this quick.
        for (int r = 1; r < grid.rows(); r += 997)
            QVERIFY2(texts.contains(QStringLiteral("r%1").arg(r)), qPrintable(QString::number(r)));
    }

    // Exactly the rows one sheet takes need no second sheet.
    void fullSheetStaysOne()
    {
        FlexGrid grid;
        grid.setFormatString(QStringLiteral("Row"));
        // The count includes the heading, so the last row has the number GridRowsPerSheet - 1.
        // Expecting it in A65004 fixes the constant at 65,000, and one row more would start a
        // second sheet.
        grid.setRows(office::GridRowsPerSheet);
        grid.setTextMatrix(office::GridRowsPerSheet - 1, 0, QStringLiteral("last"));
        const QString path = exported(grid, QStringLiteral("Full"), QString());
        QVERIFY(!path.isEmpty());
        Workbook book(path);
        QCOMPARE(book.sheetNames(), QStringList{QStringLiteral("sheet1")});
        QCOMPARE(book.cells(1).value("A65004").text, QStringLiteral("last"));
    }

    // A place that cannot be written is said so; nothing is opened and the grid is as it was.
    void unwritablePlace_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing folder") << "missing/grid.xlsx";
        QTest::newRow("folder is a file") << "plain/grid.xlsx";
    }

    void unwritablePlace()
    {
        QFETCH(QString, relative);
        // An ordinary file named "plain" stands where the second data row needs a folder, so no
        // workbook can be created below it.
        QFile plain(file(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        FlexGrid grid;
        grid.setFormatString(QStringLiteral("Name|Amount"));
        // An empty column of default width is what a successful export narrows, as columnWidths
        // shows, so its unchanged width below tells that a failed export leaves no trace in the
        // grid.
        grid.setColWidth(1, -1);
        const int before = grid.colWidth(1);

        // Calls the export directly, because exported returns an empty path for several reasons
        // and would hide which one it was.
        QCOMPARE(office::ExportGridToExcel(grid, QStringLiteral("T"), QString(), {}, file(relative)), QString());
        QCOMPARE(m_messages->shown().size(), 1);
        QCOMPARE(ui::msgIcon(m_messages->shown().first().icon()), int(ui::MsgCritical));
        QVERIFY(m_dialogs->openedDocuments().isEmpty());
        QCOMPARE(grid.colWidth(1), before);
        QCOMPARE(grid.cols(), 2);
        QVERIFY(!QFile::exists(file(relative)));
    }

    // A desktop with no program for the workbook: the export still stands, not in the
    // temporary folder the next start empties but in the user's documents folder, under the
    // report's caption (its title without one) and the date, " (2)" for the same report again
    // that day; the clerk is told where. A workbook written to a path of the caller's stays there.
    void noProgramToOpenTheWorkbookKeepsItAndTellsWhere()
    {
        // Must be set before the first export, since each export tries to open its workbook
        // straight away.
        m_dialogs->setNoProgramOpensDocuments();
        FlexGrid grid;
        grid.setFormatString(QStringLiteral("Name"));
        // No setRows is needed here: the grid already has a first data row below the heading.
        grid.setTextMatrix(1, 0, QStringLiteral("Arun"));
        // The C locale gives English month names whatever the computer's language, and the file
        // names are expected to contain those.
        const QString date = QLocale::c().toString(sys::today(), QStringLiteral("dd-MMM-yyyy"));
        const QDir documents(sys::documentsFolder());
        const auto told = [](const QString &path) {
            return QStringLiteral("No program on this computer opens the workbook. It was saved as:\n")
                + QDir::toNativeSeparators(path);
        };

        const QString first = office::ExportGridToExcel(grid, QStringLiteral("Green Valley"),
                                                        QStringLiteral("Fees Pending: 01/06/2021 To 30/09/2021"));
        const QString second = office::ExportGridToExcel(grid, QStringLiteral("Green Valley"),
                                                         QStringLiteral("Fees Pending: 01/06/2021 To 30/09/2021"));
        const QString untitled = office::ExportGridToExcel(grid, QStringLiteral("Green Valley"), QString());
        const QString chosen = file(QStringLiteral("chosen.xlsx"));
        // With a path given, the same path must come back: the workbook is not moved to the
        // documents folder or renamed after its caption.
        QCOMPARE(office::ExportGridToExcel(grid, QStringLiteral("Green Valley"), QStringLiteral("Any"), {}, chosen),
                 chosen);

        // Colons and slashes cannot stand in file names on every platform. Here each slash has
        // become a blank, while the colon and the blank after it leave just one.
        const QString kept = documents.filePath(QStringLiteral("Fees Pending 01 06 2021 To 30 09 2021 ") + date);
        QCOMPARE(first, kept + QStringLiteral(".xlsx"));
        QCOMPARE(second, kept + QStringLiteral(" (2).xlsx"));
        QCOMPARE(untitled, documents.filePath(QStringLiteral("Green Valley ") + date + QStringLiteral(".xlsx")));
        // One message for each export, in the order they were made, and each names the place where
        // that workbook finally is.
        QCOMPARE(m_messages->takeTexts(), (QStringList{told(first), told(second), told(untitled), told(chosen)}));
        for (const QString &path : {first, second, untitled, chosen})
            QCOMPARE(Workbook(path).cells(1).value("A6").text, QStringLiteral("Arun"));
        // The first three exports opened a temporary file before it was kept elsewhere, and that
        // file must be gone. The fourth opened the chosen path itself, which stays, so it is not
        // checked here.
        for (const QString &opened : m_dialogs->openedDocuments().mid(0, 3))
            QVERIFY2(!QFile::exists(opened), qPrintable(opened));
    }

    // Without a path the workbook is a new file of its own, kept for the desktop to open.
    void temporaryFileKept()
    {
        FlexGrid grid;
        grid.setFormatString(QStringLiteral("Name"));
        const QString first = office::ExportGridToExcel(grid, QStringLiteral("T"), QString());
        const QString second = office::ExportGridToExcel(grid, QStringLiteral("T"), QString());
        QVERIFY(!first.isEmpty());
        // The same title twice must not give the same file, or the second export would overwrite a
        // workbook that may still be open.
        QVERIFY(first != second);
        QVERIFY(first.endsWith(QLatin1String(".xlsx")));
        // The paths returned must be the ones handed to the desktop, in the same order.
        QCOMPARE(m_dialogs->openedDocuments(), (QStringList{first, second}));
        QVERIFY(QFile::exists(first) && QFile::exists(second));
        QCOMPARE(Workbook(first).cells(1).value("A5").text, QStringLiteral("Name"));
        // These files were not placed in the test's own folder, so tearDown does not remove them
        // and the test has to.
        QFile::remove(first);
        QFile::remove(second);
    }
};

TAVRIN_REGISTER_TEST(GridExportTest)
#include "tst_gridexport.moc"
