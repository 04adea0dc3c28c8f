#include "FeeReportSchool.h"
#include "TestCase.h"
#include "TestMain.h"

#include "schoolreports/FeeCollection.h"
#include "schoolreports/FeePending.h"
#include "schoolreports/FeesJoined.h"

#include "platform/ui/FlexGrid.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QTest>

#include <functional>
#include <memory>

using namespace tavrin;
using namespace tavrin::test::feereports;
using reports::frmAccDisplay;
namespace sr = tavrin::schoolreports;

using DrawReport = std::function<void(frmAccDisplay &)>;
Q_DECLARE_METATYPE(DrawReport)

// What the clerk reads on the screen of a school report is what the report holds: no figure,
// name or heading is drawn in a cell narrower than its text.
class ReportColumnWidthsTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<FeeReportSchool> school;

protected:
    void setUp() override
    {
        school = std::make_unique<FeeReportSchool>();
        // Dues of a size a school has: a total of five figures under the heading "Total".
        history(company(), Bindu, BScClass, Tuition, 8, 10150, 0);
    }
    void tearDown() override
    {
        QCOMPARE(school->shell.messages.texts(), QStringList());
        school.reset();
    }
    db::Connection &company() { return school->company(); }

    // The texts of the grid that are drawn narrower than they are, as "row,col: text"; a
    // separator of underscores fills its cell and is no such text.
    static QStringList cutTexts(const ui::FlexGrid &grid)
    {
        QStringList cut;
        const QHeaderView *header = grid.horizontalHeader();
        const int headerMargins = 2 * grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int cellMargins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
        for (int col = 0; col < grid.cols(); ++col) {
            if (grid.colWidth(col) == 0)
                continue;
            const QString heading = grid.textMatrix(0, col);
            if (header->sectionSize(col) < QFontMetrics(header->font()).horizontalAdvance(heading) + headerMargins)
                cut << QStringLiteral("heading %1: %2").arg(col).arg(heading);
            for (int row = 1; row < grid.rows(); ++row) {
                const QString text = grid.textMatrix(row, col);
                if (text.isEmpty() || text.count(u'_') == text.size())
                    continue;
                const QModelIndex index = grid.model()->index(row - 1, col);
                const int drawn = grid.visualRect(index).width() - (grid.showGrid() ? 1 : 0);
                if (drawn < QFontMetrics(grid.cellFont(row, col)).horizontalAdvance(text) + cellMargins)
                    cut << QStringLiteral("%1,%2: %3").arg(row).arg(col).arg(text);
            }
        }
        return cut;
    }

    static sr::PendingCriteria pendingCriteria()
    {
        return {.from = TermStart,
                .to = TermEnd,
                .classId = 0,
                .courseId = 0,
                .semesterId = 0,
                .caption = QStringLiteral("Fees Pending As On 30-Sep-2021"),
                .summary = false,
                .feesId = 0,
                .removeZeroRows = false,
                .costCentres = {}};
    }

private Q_SLOTS:
    // Each school report as the selector draws it in a new window of the screen's size: once
    // the window has taken its rows, no heading or cell is cut, whatever widths the report
    // laid its columns out with.
    void noTextOfASchoolReportIsCut_data()
    {
        QTest::addColumn<DrawReport>("draw");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pending, class-wise")
            << DrawReport([](frmAccDisplay &w) { sr::NewFeesPendingReportClassWise(w, pendingCriteria()); })
            << QStringLiteral("11250.00");
        QTest::newRow("pending, fees history")
            << DrawReport([](frmAccDisplay &w) { sr::NewFeesPendingReportFeesHistoryWise(w, pendingCriteria()); })
            << QStringLiteral("11250.00");
        QTest::newRow("pending, one student")
            << DrawReport([](frmAccDisplay &w) {
                   sr::StudentWisePending(w, {.from = TermStart, .to = TermEnd, .studentId = Bindu, .costCentres = {}});
               })
            // Her dues of the term, LIBRARY's 500 with them.
            << QStringLiteral("12750.00");
        QTest::newRow("collection, student-wise")
            << DrawReport([](frmAccDisplay &w) {
                   sr::StudentWiseFeesPayment(w, {.from = TermStart, .to = TermEnd});
               })
            << QStringLiteral("Bindu  Menon");
        QTest::newRow("collection, head-wise detail")
            << DrawReport([](frmAccDisplay &w) {
                   sr::FeesHeadwiseReceiptDetailed(w, {.from = TermStart, .to = TermEnd});
               })
            << QStringLiteral("1000.00");
        QTest::newRow("fees joined, student-wise")
            << DrawReport([](frmAccDisplay &w) {
                   sr::StudentWiseFeesJoined(w, {.from = TermStart, .to = TermEnd});
               })
            << QStringLiteral("Arun K Nair");
    }
    void noTextOfASchoolReportIsCut()
    {
        QFETCH(DrawReport, draw);
        QFETCH(QString, expected);
        frmAccDisplay *window = school->open();

        draw(*window);
        QCoreApplication::processEvents();

        const QStringList rows = gridRows(*window->msgDetails);
        QVERIFY2(rows.join(u'\n').contains(expected), qPrintable(rows.join(u'\n')));
        const QStringList cut = cutTexts(*window->msgDetails);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    // The widths a clerk's earlier window saved for the report come back when it is drawn
    // again, and still cut nothing the report now holds; a column he then narrows himself
    // keeps his width, its cut figures ending in an ellipsis rather than showing their last
    // digits as the whole amount.
    void savedAndDraggedWidths()
    {
        frmAccDisplay *first = school->open();
        sr::NewFeesPendingReportClassWise(*first, pendingCriteria());
        QCoreApplication::processEvents();
        const int total = first->msgDetails->cols() - 2;
        QCOMPARE(first->msgDetails->textMatrix(0, total), QStringLiteral("Total"));
        // As narrow as the header lets a column be: narrower than the five-figure total.
        const int narrow = first->msgDetails->horizontalHeader()->minimumSectionSize();
        QVERIFY(first->msgDetails->textWidthOfColumn(total) > narrow);
        first->msgDetails->horizontalHeader()->resizeSection(total, narrow);
        first->close();

        frmAccDisplay *window = school->open();
        sr::NewFeesPendingReportClassWise(*window, pendingCriteria());
        QCoreApplication::processEvents();
        ui::FlexGrid &grid = *window->msgDetails;
        QVERIFY2(cutTexts(grid).isEmpty(), qPrintable(cutTexts(grid).join(u'\n')));

        grid.horizontalHeader()->resizeSection(total, narrow);
        QCoreApplication::processEvents();
        QCOMPARE(grid.colWidth(total), narrow);
        QCOMPARE(grid.textElideMode(), Qt::ElideRight);
    }
};

TAVRIN_REGISTER_TEST(ReportColumnWidthsTest)

#include "tst_reportcolumnwidths.moc"
