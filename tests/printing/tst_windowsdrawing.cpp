#include "printing/DefaultTemplates.h"
#include "printing/PrintData.h"
#include "printing/WindowsDrawing.h"
#include "printing/WindowsTemplate.h"

#include "ScriptedServices.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Thrown.h"

#include "shell/AppContext.h"
#include "shell/ErrorText.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/print/PageSurface.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace tavrin;
using namespace tavrin::printing;
using Call = print::RecordingSurface::Call;

namespace {

const QString SchoolName = QStringLiteral("Tavrin Public School");

bool near(double a, double b)
{
    return qAbs(a - b) < 0.01;
}

// A recording that can be told to fail the way a device fails.
class TestSurface : public print::RecordingSurface
{
public:
    // Boxes fail with an ordinary error.
    bool failBoxes = false;
    // This text fails with an ordinary error.
    QString failingText;
    // Every text fails as a printer that went away.
    bool printerGone = false;
    int boxAttempts = 0;

    void printText(const QString &text) override
    {
        if (printerGone)
            throw print::PrintError("The printer went away");
        if (!failingText.isEmpty() && text == failingText)
            throw std::runtime_error("The text could not be drawn");
        RecordingSurface::printText(text);
    }
    void drawRect(const QRectF &twips) override
    {
        ++boxAttempts;
        if (failBoxes)
            throw std::runtime_error("The box could not be drawn");
        RecordingSurface::drawRect(twips);
    }
};

// One recording per page, made when the drawing first asks for the page.
class Pages : public PageTarget
{
public:
    std::function<void(TestSurface &)> prepare;
    QList<int> asked;
    QList<int> done;

    print::PageSurface &pageSurface(int page) override
    {
        asked.append(page);
        while (int(m_pages.size()) < page) {
            m_pages.push_back(std::make_unique<TestSurface>());
            if (prepare)
                prepare(*m_pages.back());
        }
        return *m_pages[std::size_t(page - 1)];
    }
    void pageDone(int page) override { done.append(page); }

    int count() const { return int(m_pages.size()); }
    TestSurface &page(int n) { return *m_pages.at(std::size_t(n - 1)); }
    // The texts of a page that start with the prefix.
    QStringList texts(int n, const QString &prefix)
    {
        return page(n).texts().filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix)));
    }
    std::optional<Call> text(int n, const QString &text)
    {
        for (const Call &call : page(n).calls(Call::Text))
            if (call.text == text)
                return call;
        return std::nullopt;
    }

private:
    std::vector<std::unique_ptr<TestSurface>> m_pages;
};

ElementRecord element(const QString &key, double left, double top, double width, double height,
                      const QString &caption = {}, double size = 10, int alignment = AlignLeft)
{
    ElementRecord r;
    r.key = key;
    r.font = QStringLiteral("Arial");
    r.size = size;
    r.alignment = alignment;
    r.left = left;
    r.top = top;
    r.width = width;
    r.height = height;
    r.visible = true;
    r.caption = caption;
    return r;
}

// The record as older templates stored it: no colour field.
QString withoutColour(const ElementRecord &r)
{
    const QStringList fields = recordFields(r.toText()).mid(0, 11);
    return fields.join(QString(FieldSeparator)) + FieldSeparator;
}

void place(WindowsTemplate &tpl, const ElementRecord &r, bool ticked = true)
{
    const int node = tpl.tree().indexOf(r.key);
    QVERIFY2(node >= 0, qPrintable(r.key));
    tpl.setRecord(node, r.toText());
    tpl.setChecked(node, ticked);
}

// A fee receipt page: 8.5 by 12 inches, 36 item lines of 0.2 inches from 2 inches, a serial
// number and a fee head column.
WindowsTemplate feeReceipt()
{
    WindowsTemplate tpl(QStringLiteral("FeesReceipt"));
    tpl.settings.paperWidth = QStringLiteral("8.5");
    tpl.settings.paperHeight = QStringLiteral("12");
    tpl.settings.noOfLines = QStringLiteral("36");
    tpl.settings.itemTop = QStringLiteral("2");
    tpl.settings.itemHeight = QStringLiteral(".2");
    place(tpl, element(QStringLiteral("SlNo"), 0.3, 0, 0.5, 0.2, QStringLiteral("No")));
    place(tpl, element(QStringLiteral("FeesHead"), 0.8, 0, 3, 0.2, QStringLiteral("Head")));
    return tpl;
}

void fillItems(int count)
{
    PrintData &d = printData();
    d.ItemCount = count;
    for (int row = 1; row <= count; ++row) {
        d.SlNo.set(row, QString::number(row));
        d.FeesHead.set(row, QStringLiteral("Fee %1").arg(row));
    }
}

// The fee heads drawn on a page, by their row numbers.
QList<int> rowsOn(Pages &pages, int page)
{
    QList<int> rows;
    for (const QString &text : pages.texts(page, QStringLiteral("Fee ")))
        rows.append(text.mid(4).toInt());
    return rows;
}

QList<int> range(int first, int last)
{
    QList<int> rows;
    for (int row = first; row <= last; ++row)
        rows.append(row);
    return rows;
}

} // namespace

// How a Windows template is put on pages: the primitives in twips and the page drawing of a
// whole document, on recordings.
class WindowsDrawingTest : public test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::TestInstall> install;
    std::unique_ptr<test::ScriptedMessages> messages;
    // What the drawing told its window, in order.
    QList<test::Told> told;

protected:
    void setUp() override
    {
        resetPrintData();
        messages = std::make_unique<test::ScriptedMessages>();
        install = std::make_unique<test::TestInstall>();
        shell::app().company = install->createModelCompany(QStringLiteral("DRAWING"));
        db::Connection &company = *shell::app().company;
        company.execute(QStringLiteral("DELETE FROM tblCompanyMaster"));
        db::insertRow(company, QStringLiteral("tblCompanyMaster"),
                      {{"CompanyID", 1},
                       {"CompanyName", SchoolName},
                       {"Address", "Hill Road"},
                       {"CompanyCode", QStringLiteral("DRAWING")}});
    }
    void tearDown() override
    {
        shell::app().company.reset();
        install.reset();
        messages.reset();
        told.clear();
        resetPrintData();
    }

    // The document drawn as the print window draws it, its failures told to the test.
    void drawAll(const WindowsTemplate &tpl, DrawingState &state, Pages &pages,
                 const QString &selected = QStringLiteral("Header"))
    {
        DocumentDrawing document{tpl, state, documentPageCount(tpl, state.variableItems), selected, QString()};
        document.failed = [this](const std::exception &error, ui::MsgStyle style) {
            told.append({shell::ErrorText(error), style});
        };
        drawDocument(document, pages);
    }

    QStringList toldTexts() const
    {
        QStringList texts;
        for (const test::Told &failure : told)
            texts.append(failure.text);
        return texts;
    }

private Q_SLOTS:
    // --- DrawText ---------------------------------------------------------------------------

    // A single line sits 10 twips inside its box on the left and 20 short of it on the right,
    // whatever the zoom; centred lines have no inset.
    void singleLineInsets_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("edge"); // -1 left inset, 0 centre, 1 right inset

        QTest::newRow("left") << int(AlignLeft) << 1.0 << -1;
        QTest::newRow("left at 200%") << int(AlignLeft) << 2.0 << -1;
        QTest::newRow("justified single line") << int(AlignJustified) << 1.0 << -1;
        QTest::newRow("centre") << int(AlignCentre) << 1.0 << 0;
        QTest::newRow("right") << int(AlignRight) << 1.0 << 1;
        QTest::newRow("right at 50%") << int(AlignRight) << 0.5 << 1;
    }
    void singleLineInsets()
    {
        QFETCH(int, alignment);
        QFETCH(double, zoom);
        QFETCH(int, edge);
        print::RecordingSurface surface;
        WindowsDrawing drawing;
        drawing.surface = &surface;
        drawing.state.zoom = zoom;

        QVERIFY(drawing.DrawText(QStringLiteral("Total"), 1, 2, 3, 0.25, 0, 0, alignment, QStringLiteral("Arial"), 10,
                                 false, false));

        const QList<Call> texts = surface.calls(Call::Text);
        QCOMPARE(texts.size(), 1);
        const double left = 1440 * zoom;
        const double width = 3 * 1440 * zoom;
        const double textWidth = surface.textWidth(QStringLiteral("Total"));
        const double expected = edge < 0 ? left + 10
            : edge == 0                  ? left + width / 2 - textWidth / 2
                                         : left + width - textWidth - 20;
        QVERIFY2(near(texts[0].rect.x(), expected), qPrintable(QString::number(texts[0].rect.x())));
        QVERIFY(near(texts[0].rect.y(), 2 * 1440 * zoom));
    }

    // A second line that is not blank makes the text print line by line, without insets;
    // a text whose break leads nowhere prints as one line.
    void lineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("CR LF, left") << "Line one\r\nLine two" << int(AlignLeft) << QStringList{"Line one", "Line two"};
        QTest::newRow("CR LF, right") << "Line one\r\nLonger line two" << int(AlignRight)
                                      << QStringList{"Line one", "Longer line two"};
        QTest::newRow("CR LF, centre") << "One\r\nLine two" << int(AlignCentre) << QStringList{"One", "Line two"};
        QTest::newRow("lone CR at the end") << "Line one\r" << int(AlignLeft) << QStringList{"Line one"};
        QTest::newRow("CR LF at the end") << "Line one\r\n" << int(AlignRight) << QStringList{"Line one"};
    }
    void lineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(QStringList, lines);
        print::RecordingSurface surface;
        WindowsDrawing drawing;
        drawing.surface = &surface;

        QVERIFY(drawing.DrawText(text, 1, 2, 3, 0.25, 0, 0, alignment, QStringLiteral("Arial"), 10, false, false));

        const QList<Call> calls = surface.calls(Call::Text);
        QCOMPARE(surface.texts(), lines);
        const bool single = lines.size() == 1;
        double y = 2880;
        for (const Call &call : calls) {
            const double width = surface.textWidth(call.text);
            double x = alignment == AlignCentre ? 1440 + 4320 / 2 - width / 2
                : alignment == AlignRight       ? 1440 + 4320 - width
                                                : 1440;
            if (single && alignment == AlignRight)
                x -= 20;
            else if (single && alignment == AlignLeft)
                x += 10;
            QVERIFY2(near(call.rect.x(), x), qPrintable(call.text));
            QVERIFY2(near(call.rect.y(), y), qPrintable(call.text));
            y += surface.textHeight(call.text);
        }
    }

    // Sizes of 7 points or less leave the surface's size as the text before left it; larger
    // ones are zoomed.
    void fontSizeOfText_data()
    {
        QTest::addColumn<double>("sizeBefore");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("drawnAt");

        QTest::newRow("6 points keeps the size before") << 12.0 << 6.0 << 1.0 << 12.0;
        QTest::newRow("7 points keeps it too") << 12.0 << 7.0 << 1.0 << 12.0;
        QTest::newRow("6 points at 200% keeps it") << 9.0 << 6.0 << 2.0 << 9.0;
        QTest::newRow("8 points at 100%") << 12.0 << 8.0 << 1.0 << 8.0;
        QTest::newRow("10 points at 200%") << 12.0 << 10.0 << 2.0 << 20.0;
    }
    void fontSizeOfText()
    {
        QFETCH(double, sizeBefore);
        QFETCH(double, size);
        QFETCH(double, zoom);
        QFETCH(double, drawnAt);
        print::RecordingSurface surface;
        surface.setFontSize(sizeBefore);
        WindowsDrawing drawing;
        drawing.surface = &surface;
        drawing.state.zoom = zoom;

        QVERIFY(drawing.DrawText(QStringLiteral("Fee"), 1, 1, 2, 0.2, 0, 0, AlignLeft, QStringLiteral("Tahoma"), size,
                                 true, false));

        const QList<Call> calls = surface.calls(Call::Text);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].font.size, drawnAt);
        QCOMPARE(calls[0].font.name, QStringLiteral("Tahoma"));
        QVERIFY(calls[0].font.bold);
    }

    void blankTextDrawsNothing()
    {
        print::RecordingSurface surface;
        WindowsDrawing drawing;
        drawing.surface = &surface;
        QVERIFY(drawing.DrawText(QStringLiteral(" \r\n "), 1, 1, 2, 0.2, 0, 0, AlignLeft, {}, 10, false, false));
        QVERIFY(surface.calls().isEmpty());
    }

    // A back colour is for its own text: the next text is transparent again.
    void backColourForOneText()
    {
        print::RecordingSurface surface;
        WindowsDrawing drawing;
        drawing.surface = &surface;

        QVERIFY(drawing.DrawText(QStringLiteral("Paid"), 1, 1, 2, 0.2, 16711680, 255, AlignLeft, {}, 10, false, false));
        QVERIFY(drawing.DrawText(QStringLiteral("Due"), 1, 2, 2, 0.2, 0, 0, AlignLeft, {}, 10, false, false));

        const QList<Call> calls = surface.calls(Call::Text);
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0].color, QColor(0, 0, 255));
        QCOMPARE(calls[0].back, std::optional<QColor>(QColor(255, 0, 0)));
        QCOMPARE(calls[1].color, QColor(Qt::black));
        QVERIFY(!calls[1].back);
    }

    // --- Boxes and lines --------------------------------------------------------------------

    // The third value is the right edge, 0 making a vertical line; the pen takes the line
    // thickness, and a thickness below 1 draws nothing.
    void boxes_data()
    {
        QTest::addColumn<double>("thickness");
        QTest::addColumn<double>("right");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<int>("pen");

        QTest::newRow("box") << 1.0 << 3.0 << QRectF(QPointF(1440, 2880), QPointF(4320, 4320)) << 1;
        QTest::newRow("width 0 is a vertical line")
            << 1.0 << 0.0 << QRectF(QPointF(1440, 2880), QPointF(1440, 4320)) << 1;
        QTest::newRow("thickness rounds to the pen")
            << 2.6 << 3.0 << QRectF(QPointF(1440, 2880), QPointF(4320, 4320)) << 3;
        QTest::newRow("thickness below 1") << 0.9 << 3.0 << QRectF() << 0;
        QTest::newRow("thickness 0") << 0.0 << 3.0 << QRectF() << 0;
    }
    void boxes()
    {
        QFETCH(double, thickness);
        QFETCH(double, right);
        QFETCH(QRectF, rect);
        QFETCH(int, pen);
        print::RecordingSurface surface;
        WindowsDrawing drawing;
        drawing.surface = &surface;
        drawing.state.lineThickness = thickness;

        QVERIFY(drawing.DrawBox(1, 2, right, 1, 255, 255, 5, true));

        const QList<Call> rects = surface.calls(Call::Rect);
        if (rect.isNull()) {
            QVERIFY(surface.calls().isEmpty());
            return;
        }
        QCOMPARE(rects.size(), 1);
        QCOMPARE(rects[0].rect, rect);
        QCOMPARE(rects[0].penWidth, pen);
    }

    void lines_data()
    {
        QTest::addColumn<double>("thickness");
        QTest::addColumn<double>("height");
        QTest::addColumn<QPointF>("to");

        QTest::newRow("vertical down its height") << 1.0 << 0.5 << QPointF(1440, 3600);
        QTest::newRow("horizontal to the right edge") << 1.0 << 0.0 << QPointF(5760, 2880);
        QTest::newRow("thickness 0 draws none") << 0.0 << 0.5 << QPointF();
    }
    void lines()
    {
        QFETCH(double, thickness);
        QFETCH(double, height);
        QFETCH(QPointF, to);
        print::RecordingSurface surface;
        WindowsDrawing drawing;
        drawing.surface = &surface;
        drawing.state.lineThickness = thickness;

        QVERIFY(drawing.drawLine(1, 2, height, 4, 255));

        const QList<Call> lines = surface.calls(Call::Line);
        if (to.isNull()) {
            QVERIFY(lines.isEmpty());
            return;
        }
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].from, QPointF(1440, 2880));
        QCOMPARE(lines[0].to, to);
    }

    // --- A text in a box --------------------------------------------------------------------

    // Lines break at blanks and after hyphens; a word wider than the box breaks at its edge.
    void textInBoxWraps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("widestLine");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("at blanks") << "one two three"
                                   << "one two th" << 1.0 << QStringList{"one two", "three"};
        QTest::newRow("after a hyphen") << "ab-cd"
                                        << "ab-c" << 1.0 << QStringList{"ab-", "cd"};
        QTest::newRow("a word wider than the box") << "abcdefghij"
                                                   << "abcde" << 1.0 << QStringList{"abcde", "fghij"};
        QTest::newRow("hard breaks") << "one\r\ntwo\rthree"
                                     << "one two three" << 1.0 << QStringList{"one", "two", "three"};
        // The zoom widens the box, not the font.
        QTest::newRow("at 200%") << "one two three"
                                 << "one two th" << 2.0 << QStringList{"one two", "three"};
    }
    void textInBoxWraps()
    {
        QFETCH(QString, text);
        QFETCH(QString, widestLine);
        QFETCH(double, zoom);
        QFETCH(QStringList, lines);
        print::RecordingSurface surface;
        surface.setFontSize(10);
        const double width = surface.textWidth(widestLine);
        const double lineHeight = surface.textHeight();

        QVERIFY(PrintTextInBox(surface, text, 1, 2, width / 1440 / zoom, 3, 0, 0, AlignLeft, {}, false, 10, zoom));

        QCOMPARE(surface.texts(), lines);
        const QList<Call> calls = surface.calls(Call::Text);
        for (int i = 0; i < calls.size(); ++i) {
            QCOMPARE(calls[i].font.size, 10.0);
            QVERIFY(near(calls[i].rect.x(), 1440 * zoom));
            QVERIFY(near(calls[i].rect.y(), 2880 * zoom + i * lineHeight));
        }
    }

    // Too tall at its own size, a text shrinks a point at a time until its lines fit; one
    // that would not fit even at 6 points draws nothing.
    void textInBoxShrinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("fitsAt");  // the size whose three lines just fit
        QTest::addColumn<double>("drawnAt"); // 0: nothing drawn

        QTest::newRow("12 points shrinks to 9") << "a\r\nb\r\nc" << 9.0 << 9.0;
        QTest::newRow("fits at its own size") << "a\r\nb\r\nc" << 12.0 << 12.0;
        QTest::newRow("too tall even at 6 points") << "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni" << 9.0 << 0.0;
    }
    void textInBoxShrinks()
    {
        QFETCH(QString, text);
        QFETCH(double, fitsAt);
        QFETCH(double, drawnAt);
        print::RecordingSurface surface;
        surface.setFontSize(fitsAt);
        const double height = 3 * surface.textHeight() + 1;
        surface.setFontSize(11);

        const bool drawn = PrintTextInBox(surface, text, 1, 1, 2, height / 1440, 0, 0, AlignLeft, {}, false, 12, 1);

        QCOMPARE(drawn, drawnAt > 0);
        if (drawnAt == 0) {
            QVERIFY(surface.calls().isEmpty());
            return;
        }
        const QList<Call> calls = surface.calls(Call::Text);
        QCOMPARE(calls.size(), 3);
        for (const Call &call : calls)
            QCOMPARE(call.font.size, drawnAt);
    }

    void textInBoxWithoutSize()
    {
        print::RecordingSurface surface;
        QVERIFY(
            !PrintTextInBox(surface, QStringLiteral("Rupees Ten Only"), 1, 1, 3, 1, 0, 0, AlignLeft, {}, false, 0, 1));
        QVERIFY(surface.calls().isEmpty());
    }

    // A justified paragraph spreads every line to the right edge but its last, unless the
    // text ends in a blank.
    void textInBoxJustified_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("boxOf");
        QTest::addColumn<double>("room"); // twips beyond it
        QTest::addColumn<QStringList>("firstLineCalls");
        QTest::addColumn<bool>("lastSpread");

        // Little room to spare: the blanks take it, the words are drawn whole.
        QTest::newRow("ends in a letter") << "aa bb cc dd ee ff"
                                          << "aa bb cc" << 20.0 << QStringList{"aa", "bb", "cc"} << false;
        QTest::newRow("ends in a blank") << "aa bb cc dd ee ff "
                                         << "aa bb cc" << 20.0 << QStringList{"aa", "bb", "cc"} << true;
        // No blank to take the room: it goes between the letters.
        QTest::newRow("a word spread letter by letter")
            << "abcdefghij"
            << "abcdef" << -1.0 << QStringList{"a", "b", "c", "d", "e"} << false;
    }
    void textInBoxJustified()
    {
        QFETCH(QString, text);
        QFETCH(QString, boxOf);
        QFETCH(double, room);
        QFETCH(QStringList, firstLineCalls);
        QFETCH(bool, lastSpread);
        print::RecordingSurface surface;
        surface.setFontSize(10);
        const double width = surface.textWidth(boxOf) + room;
        const double lineHeight = surface.textHeight();

        QVERIFY(PrintTextInBox(surface, text, 1, 1, width / 1440, 2, 255, 0, AlignJustified, {}, false, 10, 1));

        // The rightmost text of each line.
        QMap<int, double> rightEdge;
        QMap<int, QStringList> lineTexts;
        for (const Call &call : surface.calls(Call::Text)) {
            const int line = qRound((call.rect.y() - 1440) / lineHeight);
            rightEdge[line] = std::max(rightEdge.value(line), call.rect.right());
            lineTexts[line].append(call.text);
            QCOMPARE(call.color, QColor(Qt::red));
        }
        QCOMPARE(rightEdge.size(), 2);
        QCOMPARE(lineTexts.value(0), firstLineCalls);
        QVERIFY(near(surface.calls(Call::Text).at(0).rect.x(), 1440));
        QVERIFY2(near(rightEdge.value(0), 1440 + width), "the first line reaches the right edge");
        QCOMPARE(near(rightEdge.value(1), 1440 + width), lastSpread);
        // The text leaves the surface's colour as it found it.
        QCOMPARE(surface.foreColor(), QColor(Qt::black));
    }

    void countOccurrences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<int>("count");

        QTest::newRow("line breaks") << "a\r\nb\r\nc"
                                     << "\r\n"
                                     << 2;
        QTest::newRow("overlapping finds") << "aaaa"
                                           << "aa" << 3;
        QTest::newRow("none") << "abc"
                              << "x" << 0;
        QTest::newRow("empty find") << "abc"
                                    << "" << 0;
    }
    void countOccurrences()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(int, count);
        QCOMPARE(CountOccurrences(text, find), count);
    }

    // --- The topmost footer -----------------------------------------------------------------

    void maxFooterTop_data()
    {
        QTest::addColumn<QList<QPair<QString, double>>>("ticked");
        QTest::addColumn<QString>("unticked");
        QTest::addColumn<double>("top");

        using Tops = QList<QPair<QString, double>>;
        QTest::newRow("every footer below 5 inches") << Tops{{"SlNo", 0}, {"Footer1", 6}, {"Box11", 7.5}} << "" << 5.0;
        QTest::newRow("the topmost footer")
            << Tops{{"SlNo", 0}, {"Footer1", 6}, {"TotalAmount", 3.5}, {"Box12", 4}} << "" << 3.5;
        QTest::newRow("an unticked footer is passed over") << Tops{{"SlNo", 0}, {"Footer1", 4.5}} << "Footer2" << 4.5;
        QTest::newRow("the walk stops at the item columns")
            << Tops{{"StudentName", 0.5}, {"Box1", 1}, {"SlNo", 0}, {"Footer1", 6}} << "" << 5.0;
    }
    void maxFooterTop()
    {
        using Tops = QList<QPair<QString, double>>;
        QFETCH(Tops, ticked);
        QFETCH(QString, unticked);
        QFETCH(double, top);
        WindowsTemplate tpl(QStringLiteral("FeesReceipt"));
        for (const auto &[key, at] : ticked)
            place(tpl, element(key, 1, at, 1, 0.2, QStringLiteral("x")));
        if (!unticked.isEmpty())
            place(tpl, element(unticked, 1, 1, 1, 0.2, QStringLiteral("x")), false);

        QCOMPARE(GetMaxFooterTop(tpl), top);
    }

    // --- Pages ------------------------------------------------------------------------------

    // Fixed item lines part the rows into pages; variable lines put up to 100 rows on one.
    void pagesAndRows_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("variable");
        QTest::addColumn<QList<QList<int>>>("rowsByPage");

        QTest::newRow("37 items at 36 lines") << 37 << "36" << false << QList<QList<int>>{range(1, 36), {37}};
        QTest::newRow("36 items at 36 lines") << 36 << "36" << false << QList<QList<int>>{range(1, 36)};
        QTest::newRow("no items") << 0 << "36" << false << QList<QList<int>>{QList<int>()};
        QTest::newRow("73 items at 36 lines")
            << 73 << "36" << false << QList<QList<int>>{range(1, 36), range(37, 72), {73}};
        QTest::newRow("0 lines per page") << 120 << "0" << false << QList<QList<int>>{range(1, 100)};
        QTest::newRow("variable items line") << 120 << "36" << true << QList<QList<int>>{range(1, 100)};
    }
    void pagesAndRows()
    {
        QFETCH(int, items);
        QFETCH(QString, lines);
        QFETCH(bool, variable);
        QFETCH(QList<QList<int>>, rowsByPage);
        WindowsTemplate tpl = feeReceipt();
        tpl.settings.noOfLines = lines;
        place(tpl, element(QStringLiteral("PageNo"), 6, 1, 2, 0.2, QStringLiteral("Page")));
        fillItems(items);
        DrawingState state;
        state.variableItems = variable;

        Pages pages;
        drawAll(tpl, state, pages);

        QCOMPARE(pages.count(), rowsByPage.size());
        QCOMPARE(pages.done, range(1, rowsByPage.size()));
        for (int page = 1; page <= pages.count(); ++page) {
            QCOMPARE(rowsOn(pages, page), rowsByPage[page - 1]);
            QCOMPARE(pages.texts(page, QStringLiteral("Page ")),
                     QStringList{QStringLiteral("Page %1 of %2").arg(page).arg(pages.count())});
            // Both column captions head every page.
            QCOMPARE(pages.texts(page, QStringLiteral("No")).size(), 1);
            QCOMPARE(pages.texts(page, QStringLiteral("Head")).size(), 1);
        }
    }

    // With fixed lines each column has its vertical rule down the item area, a rule above
    // and below its caption and a closing rule at the foot of the area, inside a page border.
    void fixedLinesRules()
    {
        WindowsTemplate tpl = feeReceipt();
        tpl.settings.leftMargin = QStringLiteral("9"); // the window's margin, not this, counts
        DrawingState state;
        state.leftMargin = 0.25;
        state.lineThickness = 2;

        Pages pages;
        drawAll(tpl, state, pages);

        TestSurface &page = pages.page(1);
        const QList<Call> rects = page.calls(Call::Rect);
        QCOMPARE(rects.size(), 1);
        QCOMPARE(rects[0].penWidth, 2);
        // The rules keep the pen the border set.
        for (const Call &line : page.calls(Call::Line))
            QCOMPARE(line.penWidth, 2);
        QCOMPARE(rects[0].rect, QRectF(QPointF(0.45 * 1440, 0.2 * 1440), QPointF(8.1 * 1440, 11.8 * 1440)));
        QList<QPair<QPointF, QPointF>> drawn;
        for (const Call &line : page.calls(Call::Line))
            drawn.append({line.from, line.to});
        const double right = 8.1 * 1440;
        QList<QPair<QPointF, QPointF>> expected;
        for (const double left : {0.55, 1.05}) {
            const double x = left * 1440;
            expected.append({{x, 2 * 1440}, {x, 9.6 * 1440}});
            expected.append({{x, 2 * 1440}, {right, 2 * 1440}});
            expected.append({{x, 2.26 * 1440}, {right, 2.26 * 1440}});
            expected.append({{x, 9.6 * 1440}, {right, 9.6 * 1440}});
        }
        QCOMPARE(drawn.size(), expected.size());
        for (int i = 0; i < drawn.size(); ++i) {
            QVERIFY2(near(drawn[i].first.x(), expected[i].first.x()) && near(drawn[i].first.y(), expected[i].first.y()),
                     qPrintable(QString::number(i)));
            QVERIFY2(near(drawn[i].second.x(), expected[i].second.x())
                         && near(drawn[i].second.y(), expected[i].second.y()),
                     qPrintable(QString::number(i)));
        }
        // The caption sits 0.04 inches into its column, 0.06 below the item top.
        const std::optional<Call> caption = pages.text(1, QStringLiteral("Head"));
        QVERIFY(caption);
        QVERIFY(near(caption->rect.x(), (1.05 + 0.04) * 1440 + 10));
        QVERIFY(near(caption->rect.y(), 2.06 * 1440));
        const std::optional<Call> none = pages.text(1, QStringLiteral("Fee 1"));
        QVERIFY(!none);
    }

    // Variable lines: no border and no vertical rules; the closing rule lies under the last
    // filled row, and in the document view the footer texts follow it. The design view shows
    // one row per column and leaves the footer where it is.
    void variableLines_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<double>("closingRule");
        QTest::addColumn<double>("footerTop");

        // Items end at row 5: the rule at 6 x 0.2 + 2 + 0.12; the footer moves by that minus
        // its topmost Top of 4.
        QTest::newRow("document view") << true << range(1, 5) << 3.32 << 4.5 - 0.68;
        QTest::newRow("design view") << false << QList<int>{1} << 0.0 << 4.5;
    }
    void variableLines()
    {
        QFETCH(bool, preview);
        QFETCH(QList<int>, rows);
        QFETCH(double, closingRule);
        QFETCH(double, footerTop);
        WindowsTemplate tpl = feeReceipt();
        tpl.settings.noOfLines = QStringLiteral("0");
        place(tpl, element(QStringLiteral("TotalAmount"), 5, 4, 2, 0.2, QStringLiteral("Total ")));
        place(tpl, element(QStringLiteral("Footer1"), 1, 4.5, 2, 0.2, QStringLiteral("Thank you")));
        place(tpl, element(QStringLiteral("Box11"), 1, 4, 6, 1));
        printData().TotalAmount = QStringLiteral("500.00");
        fillItems(5);
        DrawingState state;
        state.preview = preview;

        Pages pages;
        drawAll(tpl, state, pages);

        QCOMPARE(pages.count(), 1);
        QCOMPARE(rowsOn(pages, 1), rows);
        // Only the footer box: no page border.
        const QList<Call> rects = pages.page(1).calls(Call::Rect);
        QCOMPARE(rects.size(), 1);
        QCOMPARE(rects[0].rect.topLeft(), QPointF(1440, 4 * 1440));
        const QList<Call> lines = pages.page(1).calls(Call::Line);
        QCOMPARE(lines.size(), 6); // two columns: the two caption rules and the closing rule
        for (const Call &line : lines)
            QCOMPARE(line.from.y(), line.to.y());
        QVERIFY(near(lines[2].from.y(), closingRule * 1440));
        QVERIFY(near(lines[5].from.y(), closingRule * 1440));
        const std::optional<Call> footer = pages.text(1, QStringLiteral("Thank you"));
        QVERIFY(footer);
        QVERIFY2(near(footer->rect.y(), footerTop * 1440), qPrintable(QString::number(footer->rect.y() / 1440)));
        QCOMPARE(state.itemsBottom, closingRule);
    }

    // Header and page header elements print on every page, the footer once on the last.
    void footerOnLastPageOnly()
    {
        WindowsTemplate tpl = feeReceipt();
        place(tpl, element(QStringLiteral("CompanyName"), 1, 0.3, 6, 0.3, QStringLiteral("<DEFAULT>"), 14));
        place(tpl, element(QStringLiteral("StudentName"), 1, 1, 4, 0.2, QStringLiteral("Name : ")));
        place(tpl, element(QStringLiteral("TotalAmount"), 5, 10, 2, 0.2, QStringLiteral("Total ")));
        place(tpl, element(QStringLiteral("Footer1"), 1, 11, 2, 0.2, QStringLiteral("Thank you")));
        printData().StudentName = QStringLiteral("Meera");
        printData().TotalAmount = QStringLiteral("4,000.00");
        fillItems(40);
        DrawingState state;

        Pages pages;
        drawAll(tpl, state, pages);

        QCOMPARE(pages.count(), 2);
        for (int page = 1; page <= 2; ++page) {
            QVERIFY(pages.text(page, SchoolName));
            QVERIFY(pages.text(page, QStringLiteral("Name : Meera")));
            QCOMPARE(bool(pages.text(page, QStringLiteral("Total 4,000.00"))), page == 2);
            QCOMPARE(bool(pages.text(page, QStringLiteral("Thank you"))), page == 2);
        }
        // Fixed lines leave the footer where the template puts it.
        QVERIFY(near(pages.text(2, QStringLiteral("Thank you"))->rect.y(), 11 * 1440));
    }

    // A header text is set in its own size before it is drawn, so small sizes are not
    // zoomed and do not inherit the size of the text before.
    void headerTextSize_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("drawnAt");

        QTest::newRow("6 points at 200%") << 6.0 << 2.0 << 6.0;
        QTest::newRow("10 points at 200%") << 10.0 << 2.0 << 20.0;
        QTest::newRow("no size is 8 points") << 0.0 << 1.0 << 8.0;
    }
    void headerTextSize()
    {
        QFETCH(double, size);
        QFETCH(double, zoom);
        QFETCH(double, drawnAt);
        WindowsTemplate tpl = feeReceipt();
        // A larger text just before it.
        place(tpl, element(QStringLiteral("CompanyName"), 1, 0.3, 6, 0.3, QStringLiteral("<DEFAULT>"), 16));
        place(tpl, element(QStringLiteral("InvoiceHeader"), 1, 0.8, 6, 0.3, QStringLiteral("RECEIPT"), size));
        DrawingState state;
        state.zoom = zoom;

        Pages pages;
        drawAll(tpl, state, pages);

        const std::optional<Call> text = pages.text(1, QStringLiteral("RECEIPT"));
        QVERIFY(text);
        QCOMPARE(text->font.size, drawnAt);
        QVERIFY(near(text->rect.y(), 0.8 * 1440 * zoom));
    }

    // Boxes and text follow the zoom; the logo keeps its size and place.
    void zoomAndLogo_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("margin");

        QTest::newRow("50%") << 0.5 << 0.0;
        QTest::newRow("100%") << 1.0 << 0.0;
        QTest::newRow("200% with a margin") << 2.0 << 0.25;
    }
    void zoomAndLogo()
    {
        QFETCH(double, zoom);
        QFETCH(double, margin);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::darkGreen);
        QVERIFY(logo.save(folder.filePath(QStringLiteral("crest.png"))));
        WindowsTemplate tpl = feeReceipt();
        tpl.settings.hideBorder = true;
        tpl.settings.logoPath = folder.filePath(QStringLiteral("crest.png"));
        place(tpl, element(QStringLiteral("Box1"), 1, 2, 2, 1));
        place(tpl, element(QStringLiteral("LOGO"), 0.5, 0.3, 1.5, 0.75));
        DrawingState state;
        state.zoom = zoom;
        state.leftMargin = margin;

        Pages pages;
        drawAll(tpl, state, pages);

        const QList<Call> rects = pages.page(1).calls(Call::Rect);
        QCOMPARE(rects.size(), 1);
        QCOMPARE(rects[0].rect,
                 QRectF(QPointF((1 + margin) * 1440 * zoom, 2 * 1440 * zoom),
                        QPointF((3 + margin) * 1440 * zoom, 3 * 1440 * zoom)));
        const QList<Call> pictures = pages.page(1).calls(Call::Picture);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures[0].rect, QRectF((0.5 + margin) * 1440, 0.3 * 1440, 1.5 * 1440, 0.75 * 1440));
        QCOMPARE(pictures[0].pictureSize, QSize(40, 20));
    }

    // A logo file that is missing or is no picture is passed over without a word.
    void logoThatIsNoPicture_data()
    {
        QTest::addColumn<QString>("content"); // empty: no file at all
        QTest::newRow("missing") << "";
        QTest::newRow("not a picture") << "just text";
    }
    void logoThatIsNoPicture()
    {
        QFETCH(QString, content);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("logo.bmp"));
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content.toUtf8());
        }
        WindowsTemplate tpl = feeReceipt();
        tpl.settings.logoPath = path;
        place(tpl, element(QStringLiteral("LOGO"), 0.5, 0.3, 1.5, 0.75));
        place(tpl, element(QStringLiteral("TaxDeclaration"), 1, 1, 4, 0.2, QStringLiteral("Tax free")));
        DrawingState state;

        Pages pages;
        drawAll(tpl, state, pages);

        QVERIFY(pages.page(1).calls(Call::Picture).isEmpty());
        QVERIFY(pages.text(1, QStringLiteral("Tax free")));
        QVERIFY(messages->texts().isEmpty());
    }

    // Line thickness 0: no border, box or rule, every text.
    void thicknessZero()
    {
        WindowsTemplate tpl = feeReceipt();
        place(tpl, element(QStringLiteral("Box1"), 1, 2, 2, 1));
        place(tpl, element(QStringLiteral("Box11"), 1, 10, 6, 1));
        place(tpl, element(QStringLiteral("Footer1"), 1, 11, 2, 0.2, QStringLiteral("Thank you")));
        fillItems(3);
        DrawingState state;
        state.lineThickness = 0;

        Pages pages;
        drawAll(tpl, state, pages);

        QVERIFY(pages.page(1).calls(Call::Rect).isEmpty());
        QVERIFY(pages.page(1).calls(Call::Line).isEmpty());
        QCOMPARE(rowsOn(pages, 1), range(1, 3));
        QVERIFY(pages.text(1, QStringLiteral("Head")));
        QVERIFY(pages.text(1, QStringLiteral("Thank you")));
    }

    // Field 14 gives an element its colour; without one a footer element is black, or blue
    // when it is the node selected in the tree. Column captions are always black.
    void colours_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("colourField");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QColor>("colour");

        QTest::newRow("header in its colour") << "TaxDeclaration" << true << "Header" << QColor(255, 0, 0);
        QTest::newRow("footer in its colour, selected") << "Footer1" << true << "Footer1" << QColor(255, 0, 0);
        QTest::newRow("footer without one") << "Footer1" << false << "Header" << QColor(Qt::black);
        QTest::newRow("selected footer without one") << "Footer1" << false << "Footer1" << QColor(0, 0, 255);
        QTest::newRow("selected header without one")
            << "TaxDeclaration" << false << "TaxDeclaration" << QColor(Qt::black);
    }
    void colours()
    {
        QFETCH(QString, key);
        QFETCH(bool, colourField);
        QFETCH(QString, selected);
        QFETCH(QColor, colour);
        WindowsTemplate tpl = feeReceipt();
        ElementRecord r = element(key, 1, 11, 3, 0.2, QStringLiteral("Coloured"));
        r.colour = 255;
        const int node = tpl.tree().indexOf(key);
        tpl.setRecord(node, colourField ? r.toText() : withoutColour(r));
        tpl.setChecked(node, true);
        ElementRecord head = element(QStringLiteral("FeesHead"), 0.8, 0, 3, 0.2, QStringLiteral("Head"));
        head.colour = 32768;
        place(tpl, head);
        fillItems(1);
        DrawingState state;

        Pages pages;
        drawAll(tpl, state, pages, selected);

        QCOMPARE(pages.text(1, QStringLiteral("Coloured"))->color, colour);
        QCOMPARE(pages.text(1, QStringLiteral("Head"))->color, QColor(Qt::black));
        QCOMPARE(pages.text(1, QStringLiteral("Fee 1"))->color, QColor(0, 128, 0));
    }

    // The amount in words: fitted into its box with fixed lines, on lines of forty characters
    // following the items with variable ones.
    void amountInWords_data()
    {
        QTest::addColumn<bool>("variable");
        QTest::newRow("fixed lines") << false;
        QTest::newRow("variable lines") << true;
    }
    void amountInWords()
    {
        QFETCH(bool, variable);
        WindowsTemplate tpl = feeReceipt();
        place(tpl, element(QStringLiteral("Inwords"), 1, 10, 2.5, 1, QString(), 10));
        printData().Inwords = QStringLiteral("Rupees Four Thousand Five Hundred And Sixty Seven Only");
        fillItems(2);
        DrawingState state;
        state.variableItems = variable;

        Pages pages;
        drawAll(tpl, state, pages);

        // Everything below 5 inches is the amount in words.
        QList<Call> words;
        for (const Call &call : pages.page(1).calls(Call::Text))
            if (call.rect.y() > 5 * 1440)
                words.append(call);
        QVERIFY(words.size() > 1);
        const double lineHeight = pages.page(1).textHeight();
        if (variable) {
            QCOMPARE(pages.page(1).texts().mid(pages.page(1).texts().size() - 2),
                     (QStringList{"Rupees Four Thousand Five Hundred And Si", "xty Seven Only"}));
            // Items end at row 3 (2.72 inches), the footer's top is 5: it moves up 2.28 inches,
            // its first line being the empty one before the words.
            QVERIFY(near(words[0].rect.y(), (10 - 2.28) * 1440 + lineHeight));
        } else {
            QStringList lines;
            for (const Call &call : words) {
                lines.append(call.text);
                QVERIFY(call.rect.x() >= 1440 - 0.01);
                QVERIFY2(call.rect.right() <= 3.5 * 1440 + 0.01, qPrintable(call.text));
            }
            QCOMPARE(lines.join(QLatin1Char(' ')), printData().Inwords);
            QVERIFY(near(words[0].rect.y(), 10 * 1440));
        }
    }

    // --- The layouts the program ships -----------------------------------------------------

    // The cheque: its four values alone where the layout puts them, no border or rule (its
    // line thickness is 0).
    void defaultChequeLayout()
    {
        WindowsTemplate tpl(QStringLiteral("ChequePrinting"));
        tpl.load(fillTemplateStrValue(tpl.settings, 7, QStringLiteral("Cheque"), -12), {});
        PrintData &d = printData();
        d.CheQ_Date = QStringLiteral("15-12-2026");
        d.CheQ_Party = QStringLiteral("Anil Kumar");
        d.CheQ_Amount = QStringLiteral("**1,500.00**");
        d.CheQ_Inwords = QStringLiteral("Rupees One Thousand Five Hundred Only");
        DrawingState state;
        state.lineThickness = leadingNumber(tpl.settings.lineThickness);

        Pages pages;
        drawAll(tpl, state, pages);

        QCOMPARE(pages.count(), 1);
        QCOMPARE(pages.page(1).texts(), (QStringList{d.CheQ_Date, d.CheQ_Party, d.CheQ_Amount, d.CheQ_Inwords}));
        QVERIFY(pages.page(1).calls(Call::Rect).isEmpty());
        QVERIFY(pages.page(1).calls(Call::Line).isEmpty());
        const Call party = *pages.text(1, d.CheQ_Party);
        QVERIFY(near(party.rect.x(), 0.72 * 1440 + 10));
        QVERIFY(near(party.rect.y(), 0.74 * 1440));
        QCOMPARE(party.font.size, 8.0);
        QCOMPARE(pages.text(1, d.CheQ_Amount)->font.size, 12.0);
    }

    // The accounts voucher: header, credit ledger rows and amounts right-aligned in their
    // column, the footer under them, on one page of ten item lines.
    void defaultVoucherLayout()
    {
        WindowsTemplate tpl(QStringLiteral("Accounts"));
        tpl.load(fillTemplateStrValue(tpl.settings, 8, QStringLiteral("Default"), 31), {});
        PrintData &d = printData();
        d.PartyName = QStringLiteral("Cash Account");
        d.VchNo = QStringLiteral("R-7");
        d.ChequeNo = QStringLiteral("000123");
        d.TotalAmount = QStringLiteral("1,500.00");
        d.ItemCount = 2;
        d.SlNo.set(1, QStringLiteral("1"));
        d.SlNo.set(2, QStringLiteral("2"));
        d.CrLedger().set(1, QStringLiteral("Tuition Fees"));
        d.CrLedger().set(2, QStringLiteral("Library Fees"));
        d.Amount.set(1, QStringLiteral("1,000.00"));
        d.Amount.set(2, QStringLiteral("500.00"));
        DrawingState state;
        state.lineThickness = leadingNumber(tpl.settings.lineThickness);

        Pages pages;
        drawAll(tpl, state, pages);

        QCOMPARE(pages.count(), 1);
        const QStringList texts = pages.page(1).texts();
        for (const char *expected : {"Page 1 of 1", "Cash Account", "VchNoR-7", "No", "CrLedger", "Amount",
                                     "Tuition Fees", "Library Fees", "ChequeNo000123"})
            QVERIFY2(texts.contains(QLatin1String(expected)), expected);
        // The amount column: right-aligned in its width less 0.04 inches, 20 twips short.
        const Call amount = *pages.text(1, QStringLiteral("500.00"));
        const double right = (5.77 + 0.04 + 2 - 0.04) * 1440 - 20;
        QVERIFY(near(amount.rect.right(), right));
        QVERIFY(near(amount.rect.y(), (2 + 0.2 + 0.1 + 0.2) * 1440));
        // Ten item lines close at 2 + 0.2 x 12 inches, inside the border of an 8.25 by 6 page.
        const QList<Call> rects = pages.page(1).calls(Call::Rect);
        QCOMPARE(rects.size(), 1);
        QCOMPARE(rects[0].rect, QRectF(QPointF(0.2 * 1440, 0.2 * 1440), QPointF(7.85 * 1440, 5.8 * 1440)));
        bool closed = false;
        for (const Call &line : pages.page(1).calls(Call::Line))
            closed = closed || (near(line.from.y(), 4.4 * 1440) && near(line.to.y(), 4.4 * 1440));
        QVERIFY(closed);
    }

    // --- Failures ---------------------------------------------------------------------------

    void unknownKind()
    {
        WindowsTemplate tpl(QStringLiteral("SalesInvoice"));
        DrawingState state;
        Pages pages;

        const std::optional<test::Told> refused = test::thrown<UnknownTemplateKind>(
            [&] { drawAll(tpl, state, pages); });

        QVERIFY(refused);
        QCOMPARE(refused->text, QStringLiteral("Error identying vchtype. unable to proceed"));
        QCOMPARE(refused->style, int(ui::MsgCritical));
        QVERIFY(pages.asked.isEmpty());
        QVERIFY(messages->texts().isEmpty());
    }

    // A box that fails ends what it belongs to: the page border the pages (the footer is
    // still drawn), a page header box the header of its page, a footer box the footer.
    void failedBox_data()
    {
        QTest::addColumn<bool>("border");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QList<int>>("attemptsByPage");
        QTest::addColumn<bool>("itemsDrawn");

        // Box20 closes the footer: it is tried on the last page unless a box before it failed.
        QTest::newRow("page border") << true << QStringList{} << QList<int>{1 + 1} << false;
        QTest::newRow("page header box") << false << QStringList{"Box1", "Box2"} << QList<int>{1, 1 + 1} << true;
        QTest::newRow("footer box") << false << QStringList{"Box11", "Box12"} << QList<int>{0, 1} << true;
    }
    void failedBox()
    {
        QFETCH(bool, border);
        QFETCH(QStringList, boxes);
        QFETCH(QList<int>, attemptsByPage);
        QFETCH(bool, itemsDrawn);
        WindowsTemplate tpl = feeReceipt();
        tpl.settings.hideBorder = !border;
        for (const QString &box : boxes)
            place(tpl, element(box, 1, 1, 1, 1));
        place(tpl, element(QStringLiteral("Footer1"), 1, 10.5, 2, 0.2, QStringLiteral("Thank you")));
        place(tpl, element(QStringLiteral("Box20"), 1, 10, 6, 1));
        fillItems(40);
        DrawingState state;
        Pages pages;
        pages.prepare = [](TestSurface &surface) { surface.failBoxes = true; };

        drawAll(tpl, state, pages);

        QCOMPARE(pages.count(), attemptsByPage.size());
        int failures = 0;
        for (int page = 1; page <= pages.count(); ++page) {
            QCOMPARE(pages.page(page).boxAttempts, attemptsByPage[page - 1]);
            QCOMPARE(!rowsOn(pages, page).isEmpty(), itemsDrawn);
            failures += attemptsByPage[page - 1];
        }
        // The footer elements before the failed box are drawn, on the page the pages ended on.
        QVERIFY(pages.text(pages.count(), QStringLiteral("Thank you")));
        QCOMPARE(toldTexts(), QStringList(failures, QStringLiteral("The box could not be drawn")));
        for (const test::Told &failure : std::as_const(told))
            QCOMPARE(failure.style, int(ui::MsgExclamation));
    }

    // A failed text of a title or cheque element ends the header of its page; one of the
    // other header keys does not; a failed footer text ends the footer.
    void failedText_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("nextDrawn");

        QTest::newRow("invoice header") << "RECEIPT"
                                        << "Tax free" << false;
        QTest::newRow("company name") << SchoolName << "RECEIPT" << true;
        QTest::newRow("footer text") << "Thank you"
                                     << "With regards" << false;
    }
    void failedText()
    {
        QFETCH(QString, failing);
        QFETCH(QString, next);
        QFETCH(bool, nextDrawn);
        WindowsTemplate tpl = feeReceipt();
        place(tpl, element(QStringLiteral("CompanyName"), 1, 0.3, 6, 0.3, QStringLiteral("<DEFAULT>")));
        place(tpl, element(QStringLiteral("InvoiceHeader"), 1, 0.6, 6, 0.3, QStringLiteral("RECEIPT")));
        place(tpl, element(QStringLiteral("TaxDeclaration"), 1, 0.9, 6, 0.3, QStringLiteral("Tax free")));
        place(tpl, element(QStringLiteral("Footer1"), 1, 10.5, 2, 0.2, QStringLiteral("Thank you")));
        place(tpl, element(QStringLiteral("Footer2"), 1, 10.8, 2, 0.2, QStringLiteral("With regards")));
        fillItems(2);
        DrawingState state;
        Pages pages;
        pages.prepare = [&failing](TestSurface &surface) { surface.failingText = failing; };

        drawAll(tpl, state, pages);

        QCOMPARE(bool(pages.text(1, next)), nextDrawn);
        QCOMPARE(rowsOn(pages, 1), range(1, 2));
        QCOMPARE(toldTexts(), QStringList{QStringLiteral("The text could not be drawn")});
        QCOMPARE(told.at(0).style, int(ui::MsgInformation));
    }

    // Without a window to tell, the first failure ends the drawing, thrown to the caller.
    void withoutASinkTheFirstFailureEndsTheDrawing()
    {
        WindowsTemplate tpl = feeReceipt();
        tpl.settings.hideBorder = false;
        fillItems(2);
        DrawingState state;
        Pages pages;
        pages.prepare = [](TestSurface &surface) { surface.failBoxes = true; };
        DocumentDrawing document{tpl, state, 1, QStringLiteral("Header"), QString()};

        QVERIFY_THROWS_EXCEPTION(std::runtime_error, drawDocument(document, pages));
        QCOMPARE(pages.page(1).boxAttempts, 1);
        QVERIFY(pages.done.isEmpty());
        QVERIFY(messages->texts().isEmpty());
    }

    // A value the company cannot give is told once as a warning and its element prints
    // empty, not as its placeholder; the rest of the document is drawn.
    void anUnreadableValuePrintsEmpty()
    {
        WindowsTemplate tpl = feeReceipt();
        place(tpl, element(QStringLiteral("CompanyName"), 1, 0.3, 6, 0.3, QStringLiteral("<DEFAULT>")));
        place(tpl, element(QStringLiteral("Footer1"), 1, 10.5, 2, 0.2, QStringLiteral("Thank you")));
        fillItems(2);
        shell::app().company->close();
        DrawingState state;
        Pages pages;

        drawAll(tpl, state, pages);

        QCOMPARE(told.size(), 1);
        QCOMPARE(told.at(0).style, int(ui::MsgExclamation));
        QVERIFY(!pages.text(1, QStringLiteral("<DEFAULT>")));
        QVERIFY(!pages.text(1, SchoolName));
        QVERIFY(pages.text(1, QStringLiteral("Thank you")));
        QCOMPARE(rowsOn(pages, 1), range(1, 2));
    }

    // A printer that fails is the window's to handle: the drawing passes it on.
    void printerFailurePassesOn()
    {
        WindowsTemplate tpl = feeReceipt();
        fillItems(2);
        DrawingState state;
        Pages pages;
        pages.prepare = [](TestSurface &surface) { surface.printerGone = true; };

        QVERIFY_THROWS_EXCEPTION(print::PrintError, drawAll(tpl, state, pages));
        QVERIFY(told.isEmpty());
        QVERIFY(messages->texts().isEmpty());
    }
};

TAVRIN_REGISTER_TEST(WindowsDrawingTest)
#include "tst_windowsdrawing.moc"
