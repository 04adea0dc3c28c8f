/*
 * Checks raw printer output byte for byte: fitted text, escape codes, grids paged as text, and
 * documents framed as printer jobs. A test builds settings or a grid, calls the printing
 * functions, and compares what StubLp recorded, what landed in the print folder, or the job copies
 * on disk. The earlier tests spell their expected bytes out; the delivery tests then take
 * PreviewJobBytes as the reference, so a framing error shows in the former and a routing error in
 * the latter. The fixture must first set up the install, the printer lookup, the scripted message
 * answers and the company name that grid headings carry.
 */
#include "ScriptedServices.h"
#include "StubLp.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Thrown.h"

#include "printing/RawText.h"

#include "platform/print/RawPrint.h"
#include "platform/ui/FlexGrid.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <initializer_list>
#include <memory>

using namespace tavrin;
using namespace tavrin::printing;
using tavrin::test::StubLp;

namespace {

// Takes ints so that codes above 0x7F, such as 0xF8, can be listed in braces without a narrowing
// error; each is then cast to one byte. Zero bytes survive too, whereas a QByteArray made from a
// plain string literal would end at the first of them.
QByteArray b(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

const QByteArray CrLf("\r\n");
const QByteArray Esc = b({0x1B});
// Draft at 15 characters per inch before a grid page, back to draft at 12 after it.
const QByteArray GridOpen = b({0x1B, 'x', 0, 0x1B, 'x', 0, 0x1B, 'g'});
// Also the ending fontModePrintText expects after its text whatever the font mode, size and page
// kind, so a change here moves both the grid jobs and that test.
const QByteArray GridClose = b({0x1B, 'x', 0, 0x1B, 'x', 0, 0x1B, 'M'});
const QByteArray Bold = b({0x1B, 'E'});
const QByteArray BoldOff = b({0x1B, 'F'});
const QByteArray Wide = b({0x0E});
const QByteArray WideOff = b({0x14});

// A file that is missing or cannot be opened reads as empty, so comparing it with a real job fails
// cleanly. Tests that need a file to be absent ask QFileInfo::exists instead, because an empty
// result here cannot tell the two apart.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Wide enough for the page label, which is fitted to the rule.
constexpr int NumberedWidth = 20;

// A count of zero or less gives an empty array.
QByteArray repeated(const QByteArray &piece, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The rows' numbers a grid job printed, in order: every row of those grids holds "R" and three
// digits, and nothing else in a job looks like that.
QList<int> printedRows(const QByteArray &job)
{
    // Latin-1 turns each byte into one character, so control codes around the rows cannot upset
    // the match. The heading "Row" is passed over because its R has no digits behind it.
    QList<int> rows;
    static const QRegularExpression rowText(QStringLiteral("R(\\d{3})"));
    for (const QRegularExpressionMatch &m : rowText.globalMatch(QString::fromLatin1(job)))
        rows << m.captured(1).toInt();
    return rows;
}

// Both ends are included, and a last below the first gives an empty list: range(131, 130) is how
// gridPaging states a job that prints no rows.
QList<int> range(int first, int last)
{
    QList<int> out;
    for (int i = first; i <= last; ++i)
        out << i;
    return out;
}

// The base settings for a dot-matrix job. "<DEFAULT>" sends no typeface code, and size 8 gives the
// ESC g pitch, or ESC M when condensed, so the expected frames in the document tests depend on
// these two values.
RawPrintSettings dotMatrix()
{
    RawPrintSettings s;
    s.printer = QStringLiteral("Epson LX-300");
    s.fontName = QStringLiteral("<DEFAULT>");
    s.fontSize = 8;
    return s;
}

// Differs from dotMatrix() only in the printer's name and the thermal flag. The font fields stay
// filled in, and the thermal jobs expected below still carry no pitch or typeface code.
RawPrintSettings thermal()
{
    RawPrintSettings s = dotMatrix();
    s.printer = QStringLiteral("TVS RP3160");
    s.thermal = true;
    return s;
}

} // namespace

// Fixture and tests in one class. Qt Test calls a slot named with the suffix _data first to fill
// the table, then runs the slot of the same name once per row. The run counts need a StubLp with
// no earlier runs for each row: gridCompanyLine, for one, expects exactly one run every time.
class RawTextTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::TestInstall> install;
    // Records the arguments and input of each print run, and can be told to refuse jobs with
    // fail().
    std::unique_ptr<StubLp> lp;
    // Supplies the answers to questions and keeps what was shown, so a test can count how often
    // the user was asked.
    std::unique_ptr<test::ScriptedMessages> messages;
    // Names the printer lookup accepts. The empty name is among them because the grid tests pass
    // no printer and still expect their jobs to be sent.
    QStringList known;

    // One column of rows "R001" ... under the heading "Row", ColData wide.
    void fillNumberedGrid(ui::FlexGrid &grid, int rows, int width = NumberedWidth)
    {
        // One column only, so its width is also the length of the rule, which the page label and
        // the company line are fitted to. Row 0 holds the heading, hence one grid row more than
        // there are data rows. Numbers are padded to three digits, 7 becoming "R007", which is the
        // form printedRows looks for; more than 999 rows would no longer be read back correctly.
        grid.setCols(1);
        grid.setRows(rows + 1);
        grid.setColData(0, width);
        grid.setColAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
        grid.setTextMatrix(0, 0, QStringLiteral("Row"));
        for (int row = 1; row <= rows; ++row)
            grid.setTextMatrix(row, 0, QStringLiteral("R%1").arg(row, 3, 10, QLatin1Char('0')));
    }

protected:
    void setUp() override
    {
        install = std::make_unique<test::TestInstall>();
        lp = std::make_unique<StubLp>();
        messages = std::make_unique<test::ScriptedMessages>();
        known = {QString(), QStringLiteral("Epson LX-300"), QStringLiteral("TVS RP3160")};
        // The lambda reads the member at call time, so it holds this and must be removed before
        // the fixture goes away.
        print::setPrinterLookup([this](const QString &name) { return known.contains(name); });
        // Four letters that the expected heading in gridPagesByteForByte relies on.
        // gridCompanyLine overwrites this global, and setting it here keeps that from leaking into
        // later tests.
        shell::globalSettings().CompanyName = QStringLiteral("ABCD");
    }
    void tearDown() override
    {
        // Taken out first because the installed lambda refers to this object. The helpers are then
        // released in the reverse of the order in which setUp made them.
        print::setPrinterLookup({});
        messages.reset();
        lp.reset();
        install.reset();
    }

private Q_SLOTS:
    // ---- fitting and printer codes ----

    void padPrintText_data()
    {
        // Alignment 1 is left, 2 right and 3 centre; 0 behaves as left, and the unknown value 4
        // gives an empty string rather than unaligned text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("fitted");
        QTest::newRow("left") << "abc" << 6 << 1 << "abc   ";
        QTest::newRow("right") << "abc" << 6 << 2 << "   abc";
        // Three blanks are free; half of that rounds down to one in front and the other two go
        // behind.
        QTest::newRow("centre: the odd blank behind") << "abc" << 6 << 3 << " abc  ";
        QTest::newRow("centre, even") << "abc" << 7 << 3 << "  abc  ";
        // Text that is too long keeps its beginning even when aligned right.
        QTest::newRow("cut") << "abc" << 2 << 2 << "ab";
        QTest::newRow("exactly wide") << "abc" << 3 << 3 << "abc";
        QTest::newRow("negative width") << "abc" << -5 << 1 << "";
        QTest::newRow("negative width, right") << "abc" << -5 << 2 << "";
        QTest::newRow("alignment 0 is left") << "abc" << 5 << 0 << "abc  ";
        QTest::newRow("unknown alignment") << "abc" << 6 << 4 << "";
        QTest::newRow("empty text") << "" << 3 << 2 << "   ";
        // One byte on the printer, so one character of the field.
        QTest::newRow("a character outside the basic plane") << QStringLiteral("a\U0001F600b") << 5 << 1
                                                             << QStringLiteral("a\U0001F600b  ");
        // The emoji takes two QChars but counts as one character of width. Cutting by QString
        // length would keep half of the surrogate pair here, and would add one blank instead of
        // two in the row above.
        QTest::newRow("never cut inside a character") << QStringLiteral("\U0001F600bc") << 1 << 1
                                                      << QStringLiteral("\U0001F600");
    }
    void padPrintText()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, alignment);
        QFETCH(QString, fitted);
        QCOMPARE(PadPrintText(text, width, alignment), fitted);
    }

    void condensedPrintText_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("1 double width") << 1 << b({0x0E}) << b({0x14});
        QTest::newRow("2 italic") << 2 << b({0x1B, '4'}) << b({0x1B, '5'});
        QTest::newRow("3 underline") << 3 << b({0x1B, '-', 1}) << b({0x1B, '-', 0});
        QTest::newRow("4 bold") << 4 << b({0x1B, 'E'}) << b({0x1B, 'F'});
        QTest::newRow("5 double strike") << 5 << b({0x1B, 'G'}) << b({0x1B, 'H'});
        // Modes 6 and 7 share ESC T as their closing code and differ only in the opening
        // parameter.
        QTest::newRow("6 superscript") << 6 << b({0x1B, 'S', 0}) << b({0x1B, 'T'});
        QTest::newRow("7 subscript") << 7 << b({0x1B, 'S', 1}) << b({0x1B, 'T'});
    }
    void condensedPrintText()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QCOMPARE(CondensedPrintText("Total", mode), before + "Total" + after);
    }

    void fontModePrintText_data()
    {
        // The expected bytes are the typeface code chosen by fontMode followed by the pitch code
        // chosen by size and page kind. Modes 1 to 3 send a typeface; 0 and 4 send none. The same
        // size can mean different pitches: 10 gives ESC M on a BIG page and ESC P on a SMALL one.
        QTest::addColumn<int>("fontMode");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<QString>("pageKind");
        QTest::addColumn<QByteArray>("codes");
        QTest::newRow("draft, BIG 8") << 1 << 8 << "BIG" << b({0x1B, 'x', 0, 0x1B, 'x', 0, 0x1B, 'g'});
        QTest::newRow("Roman, BIG 10") << 2 << 10 << "BIG" << b({0x1B, 'x', 1, 0x1B, 'k', 0, 0x1B, 'M'});
        QTest::newRow("Sans Serif, BIG 14") << 3 << 14 << "BIG" << b({0x1B, 'x', 1, 0x1B, 'k', 1, 0x1B, 'P'});
        QTest::newRow("SMALL 6") << 1 << 6 << "SMALL" << b({0x1B, 'x', 0, 0x1B, 'x', 0, 0x1B, 'M'});
        QTest::newRow("SMALL 10") << 0 << 10 << "SMALL" << b({0x1B, 'P'});
        QTest::newRow("SMALL 12") << 0 << 12 << "SMALL" << b({0x1B, 'g'});
        QTest::newRow("size 9 has no pitch") << 4 << 9 << "BIG" << QByteArray();
        // The page kind is matched by case, so "big" loses the pitch code while the draft code is
        // still sent.
        QTest::newRow("another page kind has no pitch") << 1 << 8 << "big" << b({0x1B, 'x', 0, 0x1B, 'x', 0});
    }
    void fontModePrintText()
    {
        QFETCH(int, fontMode);
        QFETCH(int, fontSize);
        QFETCH(QString, pageKind);
        QFETCH(QByteArray, codes);
        // The closing codes follow even where no opening code was sent, as in the size 9 row.
        QCOMPARE(FontModePrintText("Text", fontMode, fontSize, pageKind), codes + "Text" + GridClose);
    }

    // ---- a grid as text ----

    // Every part of a grid job byte for byte: a hidden column, a width from ColData and one
    // from the column's width, the three alignments, a cut cell, the page label and the feed.
    void gridPagesByteForByte()
    {
        ui::FlexGrid grid;
        grid.setCols(4);
        grid.setRows(5);
        const QStringList heading{"No", "SECRET", "Name", "Amount"};
        const QList<QStringList> rows{{"1", "S1", "Asha", "150.00"},
                                      {"2", "S2", "Bharath Kumar", "20.00"},
                                      {"3", "S3", "Chitra", "5.00"},
                                      {"4", "S4", "Dev", "1,000.00"}};
        for (int col = 0; col < 4; ++col) {
            grid.setTextMatrix(0, col, heading[col]);
            for (int row = 0; row < rows.size(); ++row)
                grid.setTextMatrix(row + 1, col, rows[row][col]);
        }
        // ColData wins over the column's width: this column comes out 4 characters wide, not the
        // 4.5 that 30 would give at the ratio used for column 2 below. Column 3 likewise prints 8
        // wide although its width is 200.
        grid.setColWidth(0, 30);
        grid.setColData(0, 4);
        grid.setColAlignment(0, Qt::AlignLeft | Qt::AlignTop);
        // A width of 0 hides the column, so neither its heading nor its cells may appear in the
        // jobs, and it adds nothing to the rule.
        grid.setColWidth(1, 0);
        grid.setColData(1, 5); // hidden all the same
        grid.setColWidth(2, 60); // 900 twips: 9 characters
        grid.setColAlignment(2, Qt::AlignHCenter | Qt::AlignVCenter);
        grid.setColWidth(3, 200);
        grid.setColData(3, 8);
        grid.setColAlignment(3, {}); // general: to the right

        // Two lines per page split the four rows into two pages, two lines are fed after each, and
        // page limits of 0 and 0 print them all.
        QVERIFY(PrintGridText(grid, QStringLiteral("Fee List"), 2, 2, 0, 0, QString(), QString()));

        // The visible widths 4, 9 and 8 make a rule of 21. "ABCD" in double width fills 8 of it,
        // leaving 13, and half of that rounds to 6 blanks. "Fee List" also leaves 13, split as 6
        // in front and 7 behind. Headings are fitted like the cells below them, so "Amount" is
        // right-aligned. Both pages repeat this block.
        const QByteArray head = Bold + "      " + Wide + "ABCD" + WideOff + BoldOff + CrLf + Bold
            + "      Fee List       " + BoldOff + CrLf + CrLf + "No    Name     Amount" + CrLf
            + "---------------------" + CrLf;
        const QByteArray tail = GridClose + b({0x12, ' '});
        // One job per page. "Bharath Kumar" is cut to the 9 characters of its column, "1,000.00"
        // fills its 8 exactly with no blank to spare, and the 15-character label gets 6 blanks in
        // front to end level with the rule.
        const QList<QByteArray> jobs{
            GridOpen + head + "1     Asha     150.00" + CrLf + "2   Bharath K   20.00" + CrLf
                + "---------------------" + CrLf + "      Page No: 1 of 2" + CrLf + CrLf + tail,
            GridOpen + head + "3    Chitra      5.00" + CrLf + "4      Dev   1,000.00" + CrLf
                + "---------------------" + CrLf + "      Page No: 2 of 2" + CrLf + CrLf + tail,
        };
        const QList<StubLp::Run> runs = lp->runs();
        // QCOMPARE returns from the test on a mismatch, so the loop below cannot index past the
        // recorded runs.
        QCOMPARE(runs.size(), jobs.size());
        for (int i = 0; i < jobs.size(); ++i) {
            QCOMPARE(runs[i].input, jobs[i]);
            // No "-d" argument, because the printer name passed was empty; toThePrinter expects
            // one when a printer is named.
            QCOMPARE(runs[i].arguments, QStringList({"-o", "raw", "-t", "OrvBill"}));
        }
    }

    void gridPaging_data()
    {
        // Pages are counted by rounding up, so 10 rows at 3 make 4 pages. Page p starts at row (p
        // - 1) * linesPerPage + 1: page 2 holds rows 4 to 6 and page 4 only row 10. A pageFrom or
        // pageTo of 0 leaves that end open.
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("linesPerPage");
        QTest::addColumn<int>("pageFrom");
        QTest::addColumn<int>("pageTo");
        // Per job: its first and last row (first above last: no rows) and its label.
        QTest::addColumn<QList<int>>("firstRows");
        QTest::addColumn<QList<int>>("lastRows");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("130 at 65: two pages") << 130 << 65 << 0 << 0 << QList<int>{1, 66} << QList<int>{65, 130}
                                              << QStringList{"Page No: 1 of 2", "Page No: 2 of 2"};
        QTest::newRow("pages 2 to 2") << 130 << 65 << 2 << 2 << QList<int>{66} << QList<int>{130}
                                      << QStringList{"Page No: 2 of 2"};
        // A start beyond the last page still sends one job, with heading and label but no rows.
        // Its first row would be 2 * 65 + 1 = 131, one past the end.
        QTest::newRow("from page 3 of 2: no rows") << 130 << 65 << 3 << 0 << QList<int>{131} << QList<int>{130}
                                                   << QStringList{"Page No: 3 of 2"};
        QTest::newRow("pages 1 to 1") << 130 << 65 << 1 << 1 << QList<int>{1} << QList<int>{65}
                                      << QStringList{"Page No: 1 of 2"};
        // A grid that fits on a single page carries no label, which an empty string stands for in
        // this table.
        QTest::newRow("40 at 65: one page without a label") << 40 << 65 << 0 << 0 << QList<int>{1}
                                                            << QList<int>{40} << QStringList{QString()};
        QTest::newRow("65 at 65: one page") << 65 << 65 << 0 << 0 << QList<int>{1} << QList<int>{65}
                                            << QStringList{QString()};
        QTest::newRow("10 at 3, pages 2 to 3") << 10 << 3 << 2 << 3 << QList<int>{4, 7} << QList<int>{6, 9}
                                               << QStringList{"Page No: 2 of 4", "Page No: 3 of 4"};
        QTest::newRow("10 at 3: the last page short") << 10 << 3 << 4 << 0 << QList<int>{10} << QList<int>{10}
                                                      << QStringList{"Page No: 4 of 4"};
        // Zero lines per page is accepted here because there is nothing to divide into pages; with
        // rows present it is refused, as gridWithoutLinesPerPageStopsBeforeSending shows.
        QTest::newRow("no rows: one page") << 0 << 0 << 0 << 0 << QList<int>{1} << QList<int>{0}
                                           << QStringList{QString()};
    }
    void gridPaging()
    {
        QFETCH(int, rows);
        QFETCH(int, linesPerPage);
        QFETCH(int, pageFrom);
        QFETCH(int, pageTo);
        QFETCH(QList<int>, firstRows);
        QFETCH(QList<int>, lastRows);
        QFETCH(QStringList, labels);
        ui::FlexGrid grid;
        fillNumberedGrid(grid, rows);
        const int feed = 3;

        QVERIFY(PrintGridText(grid, QString(), linesPerPage, feed, pageFrom, pageTo, QString(), QString()));

        const QList<StubLp::Run> runs = lp->runs();
        QCOMPARE(runs.size(), labels.size());
        for (int i = 0; i < runs.size(); ++i) {
            const QByteArray &job = runs[i].input;
            QCOMPARE(printedRows(job), range(firstRows[i], lastRows[i]));
            // The fed lines come before the closing codes, so they are counted exactly: one more
            // or one fewer line break would fail the endsWith checks.
            const QByteArray end = repeated(CrLf, feed) + GridClose + b({0x12, ' '});
            QVERIFY(job.startsWith(GridOpen));
            // An unlabelled page has no closing rule either, so the last row is followed directly
            // by its own line break and the fed lines. With no rows, the rule under the heading is
            // the last thing printed.
            if (labels[i].isEmpty()) {
                QVERIFY(!job.contains("Page No"));
                // The rows (or the rule when there are none), then the fed lines.
                const QByteArray lastLine = lastRows[i] >= firstRows[i]
                    ? QStringLiteral("R%1").arg(lastRows[i], 3, 10, QLatin1Char('0')).leftJustified(NumberedWidth).toLatin1()
                    : QByteArray("------");
                QVERIFY2(job.endsWith(lastLine + CrLf + end), job.toHex(' ').constData());
            } else {
                // Printed once, right-aligned under the closing rule, before the fed lines.
                QCOMPARE(job.count("Page No"), 1);
                QVERIFY2(job.endsWith("------" + CrLf + labels[i].rightJustified(NumberedWidth).toLatin1() + end),
                         job.toHex(' ').constData());
            }
        }
    }

    void gridCompanyLine_data()
    {
        // Each letter prints two columns wide, so the name is cut to half the rule, rounded down:
        // 10 letters for a rule of 20 or 21. The blanks in front number (rule - 2 * letters) / 2,
        // with halves rounded to the even neighbour.
        QTest::addColumn<int>("ruleWidth");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QByteArray>("line");
        // The blanks belong before the double-width code; behind it they would print twice as wide
        // and push the name off centre.
        const auto wide = [](const QByteArray &lead, const QByteArray &name) {
            return Bold + lead + Wide + name + WideOff + BoldOff;
        };
        QTest::newRow("longer than half the rule: cut to half") << 20 << "ABCDEFGHIJKLMNOP"
                                                                << wide("", "ABCDEFGHIJ");
        QTest::newRow("one over half: cut") << 21 << "ABCDEFGHIJK" << wide("", "ABCDEFGHIJ");
        QTest::newRow("exactly half: no blanks") << 20 << "ABCDEFGHIJ" << wide("", "ABCDEFGHIJ");
        QTest::newRow("even free width") << 20 << "ABCDE" << wide("     ", "ABCDE");
        // (21 - 8) / 2 is 6.5 and goes down to 6, while the next row's (21 - 6) / 2 is 7.5 and
        // goes up to 8. Plain rounding up would pass the second and fail this one.
        QTest::newRow("6.5 blanks round to 6") << 21 << "ABCD" << wide("      ", "ABCD");
        QTest::newRow("7.5 blanks round to 8") << 21 << "ABC" << wide("        ", "ABC");
        QTest::newRow("0.5 blanks round to 0") << 23 << "ABCDEFGHIJK" << wide("", "ABCDEFGHIJK");
        QTest::newRow("1.5 blanks round to 2") << 25 << "ABCDEFGHIJK" << wide("  ", "ABCDEFGHIJK");
        QTest::newRow("no company") << 20 << "" << wide(QByteArray(10, ' '), "");
    }
    void gridCompanyLine()
    {
        QFETCH(int, ruleWidth);
        QFETCH(QString, company);
        QFETCH(QByteArray, line);
        // Must be set before printing, since the heading takes the name from the global settings
        // rather than from an argument.
        shell::globalSettings().CompanyName = company;
        ui::FlexGrid grid;
        fillNumberedGrid(grid, 1, ruleWidth);

        QVERIFY(PrintGridText(grid, QStringLiteral("   "), 60, 0, 0, 0, QString(), QString()));

        // The slice compared below starts after the opening codes and is 7 bytes longer than the
        // company line: a line break, the three blanks of the sub-heading and another line break.
        QCOMPARE(lp->runs().size(), 1);
        // A blank sub-heading prints as it is, neither centred nor bold.
        QCOMPARE(lp->runs()[0].input.mid(GridOpen.size(), line.size() + 7), line + CrLf + "   " + CrLf);
    }

    void gridWithoutLinesPerPageStopsBeforeSending()
    {
        ui::FlexGrid grid;
        fillNumberedGrid(grid, 3);
        // The refusal comes as an exception, not as a false return, and carries both the text and
        // the message style to show it with.
        const std::optional<test::Told> refused = test::thrown<RawPrintFailure>(
            [&] { PrintGridText(grid, QString(), 0, 0, 0, 0, QString(), QString()); });
        QVERIFY(refused);
        QCOMPARE(refused->text, QStringLiteral("The lines per page must be above 0."));
        QCOMPARE(refused->style, int(ui::MsgExclamation));
        QVERIFY(lp->runs().isEmpty());
    }

    void gridToAnUnknownPrinterAsksOnce()
    {
        ui::FlexGrid grid;
        // Ten rows at 3 a page would make four jobs, so a single question proves that answering No
        // ends the whole print and not just the first page.
        fillNumberedGrid(grid, 10);
        messages->answer(ui::MsgResult::No);
        QVERIFY(!PrintGridText(grid, QString(), 3, 0, 0, 0, QString(), QStringLiteral("Nowhere")));
        QCOMPARE(messages->shown().size(), 1);
        QVERIFY(lp->runs().isEmpty());
    }

    // ---- the text-mode document as a job ----

    void formattingTags_data()
    {
        // The four byte columns are one tag's result on thermal, thermal condensed, dot matrix and
        // dot matrix condensed, in the order the row helper takes them.
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QByteArray>("thermalCode");
        QTest::addColumn<QByteArray>("thermalCondensed");
        QTest::addColumn<QByteArray>("dotNormal");
        QTest::addColumn<QByteArray>("dotCondensed");
        const auto row = [](const char *tag, const QByteArray &th, const QByteArray &thc, const QByteArray &dn,
                            const QByteArray &dc) { QTest::newRow(tag) << QString::fromLatin1(tag) << th << thc << dn << dc; };
        // A tag left as text expects its own text; "" means removed.
        row("<BIG>", b({0x1B, '!', 0x20}), b({0x1B, '!', 0x20}), b({0x1B, 0x12, 0x1B, 0x0E}), b({0x1B, 0x12, 0x1B, 0x0E}));
        // On a condensed dot-matrix job the closing tag has to switch condensed print on again,
        // because the opening tag's 0x12 ended it; without condensing there is nothing to restore.
        row("</BIG>", b({0x1B, '!', 0}), b({0x1B, '!', 0}), "", b({0x1B, 0x0F}));
        // In a condensed job the small-print tags are not treated as tags on either kind of
        // printer and come out as literal text.
        row("<SML>", b({0x1B, '!', 0x08}), "<SML>", b({0x1B, 0x0F}), "<SML>");
        row("</SML>", b({0x1B, '!', 0}), "</SML>", b({0x1B, 0x12}), "</SML>");
        row("<B>", b({0x1B, '!', 0x10}), b({0x1B, '!', 0x10}), b({0x1B, 'W'}), b({0x1B, 'W'}));
        row("</B>", b({0x1B, '!', 0}), b({0x1B, '!', 0}), b({0x1B, 'W'}), b({0x1B, 'W'}));
        row("<DH>", b({0x1B, 'G', 1}), b({0x1B, 'G', 1}), b({0x1B, 'M'}), b({0x1B, 'M'}));
        row("</DH>", b({0x1B, 'G', 0}), b({0x1B, 'G', 0}), b({0x1B, 'M'}), b({0x1B, 'M'}));
        row("<STRONG>", b({0x1B, 'E', 1}), b({0x1B, 'E', 1}), b({0x1B, 'G'}), b({0x1B, 'G'}));
        row("</STRONG>", b({0x1B, 'E', 0}), b({0x1B, 'E', 0}), b({0x1B, 'H'}), b({0x1B, 'H'}));
        row("<ITALIC>", b({0x1B, 0x22}), b({0x1B, 0x22}), b({0x1B, 0x22}), b({0x1B, 0x22}));
        row("</ITALIC>", b({0x1B, 0x23}), b({0x1B, 0x23}), b({0x1B, 0x23}), b({0x1B, 0x23}));
        row("<LINED>", b({0x1B, '!', 0x80}), b({0x1B, '!', 0x80}), b({0x1B, '-'}), b({0x1B, '-'}));
        row("</LINED>", b({0x1B, '!', 0}), b({0x1B, '!', 0}), b({0x1B, '-'}), b({0x1B, '-'}));
        // The closing typeface tags give the chosen typeface's code: none for "<DEFAULT>" here.
        row("<ROMAN>", "<ROMAN>", "<ROMAN>", b({0x1B, 'x', 1, 0x1B, 'k', 0}), b({0x1B, 'x', 1, 0x1B, 'k', 0}));
        row("</ROMAN>", "</ROMAN>", "</ROMAN>", "", "");
        row("<DRAFT>", "<DRAFT>", "<DRAFT>", b({0x1B, 'x', 0, 0x1B, 'x', 0}), b({0x1B, 'x', 0, 0x1B, 'x', 0}));
        row("</DRAFT>", "</DRAFT>", "</DRAFT>", "", "");
        row("<SANSERIF>", "<SANSERIF>", "<SANSERIF>", b({0x1B, 'x', 1, 0x1B, 'k', 1}), b({0x1B, 'x', 1, 0x1B, 'k', 1}));
        row("</SANSERIF>", "</SANSERIF>", "</SANSERIF>", "", "");
        row("<CASHDRAWER>", b({0x1B, 'p', 0x30, 0x37, 0xF8}), b({0x1B, 'p', 0x30, 0x37, 0xF8}),
            b({0x1B, 'p', 0x30, 0x37, 0x79}), b({0x1B, 'p', 0x30, 0x37, 0x79}));
    }
    void formattingTags()
    {
        QFETCH(QString, tag);
        QFETCH(QByteArray, thermalCode);
        QFETCH(QByteArray, thermalCondensed);
        QFETCH(QByteArray, dotNormal);
        QFETCH(QByteArray, dotCondensed);
        // The tag occurs twice so that a replacement stopping at the first match would be caught,
        // and the letters show that nothing around it is lost.
        const QString text = QStringLiteral("a") + tag + QStringLiteral("b") + tag;
        // One printer set-up with the code its tag should give and the bytes framing the job.
        struct Case
        {
            RawPrintSettings settings;
            QByteArray code;
            QByteArray open;
            QByteArray close;
        };
        RawPrintSettings thermalSmall = thermal();
        thermalSmall.condensed = true;
        RawPrintSettings dotSmall = dotMatrix();
        dotSmall.condensed = true;
        // Condensing changes the opening as well as the tags: thermal adds ESC ! 0x08, while dot
        // matrix goes from ESC g 0x12 to ESC M 0x0F. Only thermal jobs close with a code, ESC i.
        const QList<Case> cases{
            {thermal(), thermalCode, b({0x1B, '@'}), b({0x1B, 'i'})},
            {thermalSmall, thermalCondensed, b({0x1B, '@', 0x1B, '!', 0x08}), b({0x1B, 'i'})},
            {dotMatrix(), dotNormal, b({0x1B, '@', 0x1B, 't', 1, 0x1B, 'g', 0x12}), ""},
            {dotSmall, dotCondensed, b({0x1B, '@', 0x1B, 't', 1, 0x1B, 'M', 0x0F}), ""},
        };
        for (const Case &c : cases) {
            const QByteArray job = PreviewJobBytes(text, c.settings);
            QCOMPARE(job, c.open + "a" + c.code + "b" + c.code + c.close);
        }
    }

    void graphicsCharactersOnDotMatrixOnly_data()
    {
        QTest::addColumn<bool>("isThermal");
        QTest::addColumn<QByteArray>("body");
        // The literals are split because a hex escape swallows following hex digits: "\xc4b" would
        // be read as one number. The two characters ":)" become the single byte 0xB3, the same as
        // a bar.
        QTest::newRow("dot matrix") << false << QByteArray("a\xc4" "b\xcd" "c\xb3" "d\xb3" "e\xf0" "f");
        QTest::newRow("thermal") << true << QByteArray("a_b=c|d:)e`f");
    }
    void graphicsCharactersOnDotMatrixOnly()
    {
        QFETCH(bool, isThermal);
        QFETCH(QByteArray, body);
        RawPrintSettings s = isThermal ? thermal() : dotMatrix();
        const QByteArray job = PreviewJobBytes(QStringLiteral("a_b=c|d:)e`f"), s);
        // Only the body is looked for, as the framing codes around it differ between the two
        // printers.
        QVERIFY2(job.contains(body), job.toHex(' ').constData());
        // Makes sure nothing was half converted: no line-drawing byte on thermal and no underscore
        // left on dot matrix.
        QVERIFY(!job.contains(isThermal ? "\xc4" : "_"));
    }

    // Text goes through the code page, codes as bytes: 0x80 from "<LINED>" is no "€", and a
    // "€" in the text is the byte 0x80.
    void textThroughTheCodePageCodesAsBytes()
    {
        // U+0100 has no place in the code page and becomes a question mark, while U+00E9 is the
        // byte 0xE9.
        const QByteArray job = PreviewJobBytes(QStringLiteral("\u20AC<LINED>\u0100\u00E9"), thermal());
        QCOMPARE(job, b({0x1B, '@', 0x80, 0x1B, '!', 0x80, '?', 0xE9, 0x1B, 'i'}));
    }

    void framing_data()
    {
        // A dot-matrix job is built in a fixed order: reverse feed, reset, pitch, typeface, 0x0F
        // for condensed or 0x12 for normal, text, fed lines. Thermal jobs skip the reverse feed,
        // pitch and typeface, keep "</ROMAN>" as text, and put ESC i after the fed lines.
        QTest::addColumn<bool>("isThermal");
        QTest::addColumn<bool>("condensed");
        QTest::addColumn<QString>("fontName");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<QByteArray>("job");
        // Every job reverses 2 lines and feeds 2 forward; "</ROMAN>" closes with the typeface.
        const QByteArray rev = b({0x1B, 'j', 72});
        const QByteArray start = b({0x1B, '@', 0x1B, 't', 1});
        const QByteArray roman = b({0x1B, 'x', 1, 0x1B, 'k', 0});
        const QByteArray sans = b({0x1B, 'x', 1, 0x1B, 'k', 1});
        const QByteArray draft = b({0x1B, 'x', 0, 0x1B, 'x', 0});
        const QByteArray end = CrLf + CrLf;
        QTest::newRow("thermal") << true << false << "DRAFT" << 10
                                 << b({0x1B, '@'}) + "X</ROMAN>" + end + b({0x1B, 'i'});
        QTest::newRow("thermal condensed") << true << true << "DRAFT" << 10
                                           << b({0x1B, '@', 0x1B, '!', 0x08}) + "X</ROMAN>" + end + b({0x1B, 'i'});
        QTest::newRow("ROMAN 10") << false << false << "ROMAN" << 10
                                  << rev + start + b({0x1B, 'M'}) + roman + b({0x12}) + "X" + roman + end;
        // Condensing also picks another pitch for the same size: 10 gives ESC M normally but ESC P
        // here.
        QTest::newRow("ROMAN 10 condensed") << false << true << "ROMAN" << 10
                                            << rev + start + b({0x1B, 'P'}) + roman + b({0x0F}) + "X" + roman + end;
        QTest::newRow("SANS SERIEF 12") << false << false << "SANS SERIEF" << 12
                                        << rev + start + b({0x1B, 'P'}) + sans + b({0x12}) + "X" + sans + end;
        QTest::newRow("SANS SERIEF 12 condensed") << false << true << "SANS SERIEF" << 12
                                                  << rev + start + b({0x1B, 'g'}) + sans + b({0x0F}) + "X" + sans + end;
        QTest::newRow("DRAFT 8") << false << false << "DRAFT" << 8
                                 << rev + start + b({0x1B, 'g'}) + draft + b({0x12}) + "X" + draft + end;
        // Size 0 falls back to 8, which condensed gives ESC M; size 9 in the last row is kept as
        // it is and yields no pitch code.
        QTest::newRow("size 0 is 8, condensed") << false << true << "DRAFT" << 0
                                                << rev + start + b({0x1B, 'M'}) + draft + b({0x0F}) + "X" + draft + end;
        // An empty font name differs from "<DEFAULT>": it selects Roman, while "<DEFAULT>" sends
        // no typeface at all.
        QTest::newRow("no font chosen is ROMAN") << false << false << "" << 6
                                                 << rev + start + b({0x1B, 'g'}) + roman + b({0x12}) + "X" + roman + end;
        QTest::newRow("<DEFAULT> 9: no typeface, no pitch") << false << false << "<DEFAULT>" << 9
                                                            << rev + start + b({0x12}) + "X" + end;
    }
    void framing()
    {
        QFETCH(bool, isThermal);
        QFETCH(bool, condensed);
        QFETCH(QString, fontName);
        QFETCH(int, fontSize);
        QFETCH(QByteArray, job);
        RawPrintSettings s = isThermal ? thermal() : dotMatrix();
        s.condensed = condensed;
        s.fontName = fontName;
        s.fontSize = fontSize;
        s.reverseFeed = 2;
        s.forwardFeed = 2;
        QCOMPARE(PreviewJobBytes(QStringLiteral("X</ROMAN>"), s), job);
    }

    void reverseFeed_data()
    {
        // A line is 36 units and the amount travels in one byte, so at most 7 lines (252, or 0xFC)
        // fit in one code. Ten lines need 360 units, sent as 252 and then 108 (0x6C); fifteen need
        // 252, 252 and 36.
        QTest::addColumn<int>("lines");
        QTest::addColumn<QByteArray>("codes");
        QTest::newRow("10") << 10 << b({0x1B, 'j', 0xFC, 0x1B, 'j', 0x6C});
        QTest::newRow("7") << 7 << b({0x1B, 'j', 0xFC});
        QTest::newRow("14") << 14 << b({0x1B, 'j', 0xFC, 0x1B, 'j', 0xFC});
        QTest::newRow("15") << 15 << b({0x1B, 'j', 0xFC, 0x1B, 'j', 0xFC, 0x1B, 'j', 0x24});
        QTest::newRow("1") << 1 << b({0x1B, 'j', 0x24});
        QTest::newRow("0") << 0 << QByteArray();
        QTest::newRow("negative") << -3 << QByteArray();
    }
    void reverseFeed()
    {
        QFETCH(int, lines);
        QFETCH(QByteArray, codes);
        RawPrintSettings s = dotMatrix();
        s.reverseFeed = lines;
        // The reverse feed stands ahead of the ESC @ reset, unlike the other codes.
        QCOMPARE(PreviewJobBytes(QStringLiteral("X"), s), codes + b({0x1B, '@', 0x1B, 't', 1, 0x1B, 'g', 0x12}) + "X");
    }

    void leftMarginOnEveryLine_data()
    {
        QTest::addColumn<bool>("isThermal");
        QTest::addColumn<int>("left");
        QTest::addColumn<QByteArray>("body");
        // The blanks go in front of the tag's code, so the third line is indented before its
        // attribute is switched on.
        QTest::newRow("dot matrix, 3") << false << 3 << QByteArray("   A\r\n   B\r\n   \x1bWC");
        // The literal is broken before "C", which would otherwise be read as part of the hex
        // escape.
        QTest::newRow("thermal, 3") << true << 3 << QByteArray("   A\r\n   B\r\n   \x1b!\x10" "C");
        QTest::newRow("0") << false << 0 << QByteArray("A\r\nB\r\n\x1bWC");
        QTest::newRow("negative") << false << -2 << QByteArray("A\r\nB\r\n\x1bWC");
    }
    void leftMarginOnEveryLine()
    {
        QFETCH(bool, isThermal);
        QFETCH(int, left);
        QFETCH(QByteArray, body);
        RawPrintSettings s = isThermal ? thermal() : dotMatrix();
        s.left = left;
        s.forwardFeed = 1;
        const QByteArray job = PreviewJobBytes(QStringLiteral("A\r\nB\r\n<B>C"), s);
        // The fed lines after the document are not indented.
        const QByteArray expected = (isThermal ? b({0x1B, '@'}) : b({0x1B, '@', 0x1B, 't', 1, 0x1B, 'g', 0x12}))
            + body + CrLf + (isThermal ? b({0x1B, 'i'}) : QByteArray());
        QCOMPARE(job, expected);
    }

    // ---- where the job goes ----

    void missingPrintFolderWritesNothing_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("the default folder") << QStringLiteral("D:\\PrintFolder");
        QTest::newRow("on drive C, not made") << QStringLiteral("C:\\NoSuchFolder");
        QTest::newRow("empty") << QString();
    }
    void missingPrintFolderWritesNothing()
    {
        QFETCH(QString, folder);
        RawPrintSettings s = dotMatrix();
        s.printer = QString::fromLatin1(PrintToFileEntry);
        s.printFolder = folder;
        // More than one copy is asked for, yet the missing folder is reported by an exception and
        // not copy by copy.
        s.copies = 3;

        const std::optional<test::Told> refused = test::thrown<RawPrintFailure>(
            [&] { PrintPreviewText(QStringLiteral("Receipt"), s); });

        QVERIFY(refused);
        QCOMPARE(refused->text, QStringLiteral("Could not find the path requested by Print Folder ") + folder);
        QCOMPARE(refused->style, int(ui::MsgCritical));
        QVERIFY(lp->runs().isEmpty());
        // Neither job copy may exist, so the folder has to be checked before anything is written.
        QVERIFY(!QFileInfo::exists(billTestPath()));
        QVERIFY(!QFileInfo::exists(print::lastJobCopyPath()));
    }

    void printFolderGetsOneFilePerCopy_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("files");
        QTest::newRow("three copies") << QStringLiteral("<PrintToFile>") << 3 << 3;
        // A count of 0 still prints once; toThePrinter expects the same on the way to a printer.
        QTest::newRow("copies 0 print one") << QStringLiteral("<PrintToFile>") << 0 << 1;
        // The entry is recognised after trimming and without regard to case.
        QTest::newRow("any case, blanks around") << QStringLiteral("  <printtofile> ") << 1 << 1;
    }
    void printFolderGetsOneFilePerCopy()
    {
        QFETCH(QString, printer);
        QFETCH(int, copies);
        QFETCH(int, files);
        const QString folder = install->driveC() + QStringLiteral("/Print Out");
        // The folder has to exist before printing, as a missing one is refused. The settings name
        // it by its Windows path, which resolves to this directory under the install's drive C.
        QVERIFY(QDir().mkpath(folder));
        RawPrintSettings s = dotMatrix();
        s.printer = printer;
        s.printFolder = QStringLiteral("C:\\Print Out\\");
        s.copies = copies;
        // Holds tags and bars that are converted on the way out, so a file with the unconverted
        // text would not equal the job.
        const QString text = QStringLiteral("<BIG>Receipt</BIG>\r\n|Fees|  1,500.00");

        QVERIFY(PrintPreviewText(text, s));

        const QByteArray job = PreviewJobBytes(text, s);
        const QStringList names = QDir(folder).entryList(QDir::Files);
        // Copies written within the same second share the first twelve digits of their names, so
        // the count comes out right only if the last eight digits keep them from overwriting each
        // other.
        QCOMPARE(names.size(), files);
        static const QRegularExpression name(QStringLiteral("^\\d\\d12\\d\\d\\d{6}\\d{8}\\.txt$"));
        for (const QString &file : names) {
            QVERIFY2(name.match(file).hasMatch(), qPrintable(file));
            QCOMPARE(bytesOf(folder + u'/' + file), job);
        }
        QCOMPARE(bytesOf(billTestPath()), job);
        QVERIFY(lp->runs().isEmpty());
        // Printing to a folder leaves the BillTest file but no last-job copy; that one belongs to
        // the way through the printer.
        QVERIFY(!QFileInfo::exists(print::lastJobCopyPath()));
    }

    // A copy the print folder does not take (no one may write into /proc) is told and the next
    // copy is tried; without a window to tell, the first one ends the print.
    void aCopyThatCannotBeWrittenLeavesTheNextToTry()
    {
        RawPrintSettings s = dotMatrix();
        s.printer = QString::fromLatin1(PrintToFileEntry);
        s.printFolder = QStringLiteral("/proc");
        s.copies = 2;
        QList<test::Told> told;
        // Collects the failures in place of a window, keeping text and style for the checks below.
        const FailureSink tell = [&](const std::exception &error, ui::MsgStyle style) {
            told.append({shell::ErrorText(error), style});
        };

        QVERIFY(!PrintPreviewText(QStringLiteral("Receipt"), s, tell));

        // One failure per copy: the first did not stop the second from being tried.
        QCOMPARE(told.size(), 2);
        for (const test::Told &failure : std::as_const(told)) {
            QVERIFY2(failure.text.startsWith(QStringLiteral("The print job could not be written to /proc/")),
                     qPrintable(failure.text));
            QCOMPARE(failure.style, int(ui::MsgExclamation));
        }
        // With no copy written to the folder, the BillTest file is not written either.
        QVERIFY(!QFileInfo::exists(billTestPath()));

        // The same call without a sink throws instead, and no message box is shown in either case.
        QVERIFY(test::thrown<RawPrintFailure>([&] { PrintPreviewText(QStringLiteral("Receipt"), s); }));
        QVERIFY(messages->texts().isEmpty());
    }

    void printFolderFileName()
    {
        // The name is built from second, a fixed 12, hour, day, month and two-digit year, then the
        // fraction as eight digits. 07:08:09 on 5 March 2026 gives 09 12 07 05 03 26, and 0.25
        // becomes 2500000, padded to 02500000. The function needs its namespace here because this
        // slot has the same name and would hide it.
        const QDateTime when(QDate(2026, 3, 5), QTime(7, 8, 9));
        QCOMPARE(printing::printFolderFileName(when, 0.25), QStringLiteral("091207050326") + "02500000.txt");
        QCOMPARE(printing::printFolderFileName(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)), 0.7055475),
                 QStringLiteral("581223311226") + "07055475.txt");
    }

    void toThePrinter_data()
    {
        QTest::addColumn<bool>("isThermal");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("jobs");
        QTest::addColumn<bool>("billTest");
        // The BillTest file is kept for dot-matrix jobs only, while the last-job copy is written
        // for both kinds.
        QTest::newRow("thermal: printer and the last-job copy only") << true << 2 << 2 << false;
        QTest::newRow("dot matrix: and c:\\BillTest.txt") << false << 2 << 2 << true;
        QTest::newRow("dot matrix, copies 0 print one") << false << 0 << 1 << true;
    }
    void toThePrinter()
    {
        QFETCH(bool, isThermal);
        QFETCH(int, copies);
        QFETCH(int, jobs);
        QFETCH(bool, billTest);
        RawPrintSettings s = isThermal ? thermal() : dotMatrix();
        s.copies = copies;
        s.forwardFeed = 3;
        const QString text = QStringLiteral("<B>Receipt</B>\r\nAmount   1,500.00");

        QVERIFY(PrintPreviewText(text, s));

        const QByteArray job = PreviewJobBytes(text, s);
        const QList<StubLp::Run> runs = lp->runs();
        QCOMPARE(runs.size(), jobs);
        for (const StubLp::Run &run : runs) {
            QCOMPARE(run.arguments, QStringList({"-o", "raw", "-t", "OrvBill", "-d", s.printer}));
            QCOMPARE(run.input, job);
        }
        // Holds a single job even after two copies, so it is not appended to from one copy to the
        // next.
        QCOMPARE(bytesOf(print::lastJobCopyPath()), job);
        QCOMPARE(QFileInfo::exists(billTestPath()), billTest);
        if (billTest)
            QCOMPARE(bytesOf(billTestPath()), job);
    }

    void blankDocumentOnDotMatrixIsNotPrinted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        // Blanks and line breaks alone count as no data.
        QTest::newRow("blanks and line breaks") << QStringLiteral("   \r\n  ");
    }
    void blankDocumentOnDotMatrixIsNotPrinted()
    {
        QFETCH(QString, text);
        RawPrintSettings s = dotMatrix();
        s.copies = 2;
        // Thrown as an exception even though two copies were asked for, and before a run or a
        // BillTest file comes about.
        const std::optional<test::Told> refused = test::thrown<RawPrintFailure>([&] { PrintPreviewText(text, s); });
        QVERIFY(refused);
        QCOMPARE(refused->text,
                 QStringLiteral("No data is available to print. Make sure \n1) Item with qty is Present "));
        QCOMPARE(refused->style, int(ui::MsgExclamation));
        QVERIFY(lp->runs().isEmpty());
        QVERIFY(!QFileInfo::exists(billTestPath()));
    }

    void unknownPrinterYesKeepsTheCopies()
    {
        RawPrintSettings s = dotMatrix();
        s.printer = QStringLiteral("Gone");
        // Yes does not send the job anywhere: the call still returns false and lp is not run, but
        // the last-job copy and the BillTest file are both written.
        messages->answer(ui::MsgResult::Yes);
        QVERIFY(!PrintPreviewText(QStringLiteral("Receipt"), s));
        QCOMPARE(messages->shown().size(), 1);
        QVERIFY(lp->runs().isEmpty());
        const QByteArray job = PreviewJobBytes(QStringLiteral("Receipt"), s);
        QCOMPARE(bytesOf(print::lastJobCopyPath()), job);
        QCOMPARE(bytesOf(billTestPath()), job);
    }

    void unknownPrinterNoStopsTheCopies()
    {
        RawPrintSettings s = thermal();
        s.printer = QStringLiteral("Gone");
        // Three copies with one question: after No the remaining copies are neither tried nor
        // asked about, and no last-job copy is left behind.
        s.copies = 3;
        messages->answer(ui::MsgResult::No);
        QVERIFY(!PrintPreviewText(QStringLiteral("Receipt"), s));
        QCOMPARE(messages->shown().size(), 1);
        QVERIFY(lp->runs().isEmpty());
        QVERIFY(!QFileInfo::exists(print::lastJobCopyPath()));
    }

    void aRefusedCopyLeavesTheOthersToTry()
    {
        RawPrintSettings s = dotMatrix();
        s.copies = 2;
        // A refusal by lp is told through a message even without a sink, unlike a failed write to
        // the print folder, which throws. The line break at the end of lp's output is dropped from
        // the message.
        lp->fail("lp: Unable to queue the job.\n");
        QVERIFY(!PrintPreviewText(QStringLiteral("Receipt"), s));
        QCOMPARE(messages->texts(), QStringList({"lp: Unable to queue the job.", "lp: Unable to queue the job."}));
        // Both copies reached lp, so the first refusal did not end the print.
        QCOMPARE(lp->runs().size(), 2);
    }
};

// The moc output is included below because the Q_OBJECT class is declared in a source file, not a
// header, and its generated code needs the full class in view.
TAVRIN_REGISTER_TEST(RawTextTest)
#include "tst_rawtext.moc"
