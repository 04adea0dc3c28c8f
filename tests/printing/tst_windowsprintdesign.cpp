#include "PlacedElement.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "printing/PrintData.h"
#include "printing/PrintSchemeStore.h"
#include "printing/WindowsTemplate.h"
#include "printing/frmWindowsPrint.h"

#include "platform/print/PageSurface.h"
#include "platform/ui/FlexGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace tavrin;
using namespace tavrin::printing;

namespace {

constexpr qint64 FeeReceiptType = 30;
constexpr int FeeReceiptKind = 24;
const QString Scheme = QStringLiteral("Receipt");

// Record fields by their place.
enum Field { FTop = 5, FLeft = 6, FWidth = 7, FHeight = 8, FVisible = 9, FCaption = 10, FItemHeight = 12 };

// Item lines a quarter inch high: whole pixels of a page picture.
ElementRecord element(const QString &key, const QString &caption, double top, double left, double width, double height,
                      bool visible = true)
{
    return test::placedElement(key, caption, top, left, width, height, visible, QStringLiteral("0.25"));
}

// A fee receipt whose places are whole pixels of a page picture (96 to the inch), so that a
// box laid on the page reads back the inches it was given: the student's name, the item
// area (unticked) and three item columns 1, 2 and 0.5 inches wide at places the resize grid
// has not laid out.
WindowsTemplate feeTemplate()
{
    WindowsTemplate tpl(QStringLiteral("FeesReceipt"));
    struct Designed
    {
        ElementRecord record;
        bool ticked;
    };
    const Designed designed[] = {
        {element(QStringLiteral("StudentName"), QStringLiteral("Name: "), 1.25, 0.5, 3, 0.25), true},
        {element(QStringLiteral("ItemDetails"), QStringLiteral("SlNo"), 2, 0.2, 0.5, 0.25, false), false},
        {element(QStringLiteral("SlNo"), QStringLiteral("No"), 2, 0.5, 1, 0.25), true},
        {element(QStringLiteral("FeesHead"), QStringLiteral("Fees Head"), 2, 2, 2, 0.25), true},
        {element(QStringLiteral("Period"), QStringLiteral("Period"), 2, 5, 0.5, 0.25), true},
    };
    for (const Designed &d : designed) {
        const int node = tpl.tree().indexOf(d.record.key);
        tpl.setRecord(node, d.record.toText());
        tpl.setChecked(node, d.ticked);
    }
    tpl.settings.lineThickness = QStringLiteral("1");
    tpl.settings.leftMargin = QStringLiteral("0");
    tpl.settings.paperHeight = QStringLiteral("12");
    tpl.settings.paperWidth = QStringLiteral("8.5");
    tpl.settings.noOfLines = QStringLiteral("36");
    tpl.settings.itemHeight = QStringLiteral("0.25");
    tpl.settings.itemTop = QStringLiteral("2");
    tpl.settings.copies = QStringLiteral("1");
    return tpl;
}

QStringList fields(const WindowsTemplate &tpl, const QString &key)
{
    return recordFields(tpl.record(key));
}

double number(const QString &text)
{
    return leadingNumber(text);
}

// The mouse passing over a widget with no button held.
void hover(QWidget *widget, QPoint pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(widget, &move);
}

// A drag that starts on one widget and stays with it, as the mouse does with the widget it
// was pressed on.
void drag(QWidget *widget, QPoint from, QPoint to)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    QTest::mouseMove(widget, (from + to) / 2);
    QTest::mouseMove(widget, to);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

} // namespace

class WindowsPrintDesignTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;

    // The designer on the stored fee receipt scheme at 100%, the design view drawn and the
    // node clicked as a user clicks it.
    std::unique_ptr<frmWindowsPrint> designNode(const QString &key, const WindowsTemplate &tpl = feeTemplate())
    {
        SavePrintTemplate(fixture->company(), FeeReceiptType, Scheme, tpl.text(), tpl.columns());
        auto window = std::make_unique<frmWindowsPrint>();
        window->setFormType(QStringLiteral("FeesReceipt"), Scheme, FeeReceiptType, FeeReceiptKind);
        window->loadPrintTemplate(Scheme, FeeReceiptType, false);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the print window did not become active");
        window->MblnPreview = false;
        window->cmdApply_Click();

        QTreeWidgetItem *item = window->nodeItem(window->tpl.tree().indexOf(key));
        if (item) {
            window->trvPrint->scrollToItem(item);
            QTest::mouseClick(window->trvPrint->viewport(), Qt::LeftButton, {},
                              window->trvPrint->visualItemRect(item).center());
        }
        return window;
    }

    // The page the selection box lies on.
    static PagePicture *boxPage(frmWindowsPrint &window)
    {
        return qobject_cast<PagePicture *>(window.objResize->parentWidget());
    }

protected:
    void setUp() override
    {
        fixture = std::make_unique<test::ShellFixture>();
        resetPrintData();
    }
    void tearDown() override { fixture.reset(); }

private Q_SLOTS:
    // Held by the bottom edge, the box follows the mouse down one inch: the height
    // box gains 1.00 and the record the new height. An item column's box is the item line,
    // so the item height grows with it and the item area's record takes it too.
    void draggingTheBottomEdgeSetsTheHeight_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("itemColumn");
        QTest::newRow("element") << QStringLiteral("StudentName") << false;
        QTest::newRow("item column") << QStringLiteral("FeesHead") << true;
    }
    void draggingTheBottomEdgeSetsTheHeight()
    {
        QFETCH(QString, key);
        QFETCH(bool, itemColumn);
        auto window = designNode(key);
        PagePicture *page = boxPage(*window);
        QVERIFY(page);
        QVERIFY(window->objResize->isVisible());
        const QRect box = window->objResize->geometry();
        QCOMPARE(box.height(), 24); // a quarter inch
        QLineEdit *heightBox = itemColumn ? window->txtItemHeight : window->txtHeight;
        const double heightBefore = number(heightBox->text());
        QCOMPARE(heightBefore, 0.25);

        const QPoint edge(box.center().x(), box.bottom() + 1);
        hover(page, edge);
        QCOMPARE(page->cursor().shape(), Qt::SizeVerCursor);
        drag(page, edge, edge + QPoint(0, 96));

        QCOMPARE(number(heightBox->text()) - heightBefore, 1.0);
        QCOMPARE(heightBox->text(), QStringLiteral("1.25"));
        QCOMPARE(window->objResize->height(), 24 + 96);
        QVERIFY(window->objResize->isVisible());
        const QStringList record = fields(window->tpl, key);
        QCOMPARE(number(record[FHeight]), 1.25);
        if (itemColumn) {
            QCOMPARE(record[FItemHeight], QStringLiteral("1.25"));
            const QStringList area = fields(window->tpl, QStringLiteral("ItemDetails"));
            QCOMPARE(number(area[FHeight]), 1.25);
            QCOMPARE(number(area[FTop]), 2.0);
        } else {
            QCOMPARE(number(record[FTop]), 1.25);
            QCOMPARE(number(record[FWidth]), 3.0);
        }
        // The mouse let go, moving on does not size the box any more.
        hover(page, edge + QPoint(0, 150));
        QCOMPARE(window->objResize->height(), 24 + 96);
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // The right edge is taken up to 90 twips (6 pixels) beside the box and the bottom edge up
    // to 42 twips (2 pixels) under it: there the width or height follows the mouse; a pixel
    // further the press is on the page and hides the box.
    void edgesAreTakenWithinTheirZones_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("beside");
        QTest::addColumn<bool>("taken");
        QTest::newRow("right edge") << true << 0 << true;
        QTest::newRow("right, 90 twips out") << true << 6 << true;
        QTest::newRow("right, 105 twips out") << true << 7 << false;
        QTest::newRow("bottom edge") << false << 0 << true;
        QTest::newRow("bottom, 30 twips out") << false << 2 << true;
        QTest::newRow("bottom, 45 twips out") << false << 3 << false;
    }
    void edgesAreTakenWithinTheirZones()
    {
        QFETCH(bool, right);
        QFETCH(int, beside);
        QFETCH(bool, taken);
        auto window = designNode(QStringLiteral("StudentName"));
        PagePicture *page = boxPage(*window);
        QVERIFY(page);
        const QRect box = window->objResize->geometry();
        // The first pixel past the box is its edge, 0 twips away.
        const QPoint grip = right ? QPoint(box.right() + 1 + beside, box.center().y())
                                  : QPoint(box.center().x(), box.bottom() + 1 + beside);
        const QPoint move = right ? QPoint(96, 0) : QPoint(0, 96);
        hover(page, grip);
        QCOMPARE(page->cursor().shape(), !taken ? Qt::ArrowCursor : right ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        drag(page, grip, grip + move);

        const int sized = (right ? box.width() : box.height()) + (taken ? beside + 96 : 0);
        QCOMPARE(right ? window->objResize->width() : window->objResize->height(), sized);
        QLineEdit *sizeBox = right ? window->txtWidth : window->txtHeight;
        const QStringList record = fields(window->tpl, QStringLiteral("StudentName"));
        QCOMPARE(window->objResize->isVisible(), taken);
        if (taken) {
            QCOMPARE(sizeBox->text(), QString::number(sized / 96.0, 'f', 2));
            QCOMPARE(number(record[right ? FWidth : FHeight]), number(sizeBox->text()));
        } else {
            QCOMPARE(number(record[FWidth]), 3.0);
            QCOMPARE(number(record[FHeight]), 0.25);
        }
    }

    // A press on the middle of the box takes it; where it is let go (on the box or on the
    // page) it lands moved by as much as the mouse moved, and the record moves with it.
    void draggingTheBoxMovesIt_data()
    {
        QTest::addColumn<bool>("dropOnPage");
        QTest::newRow("let go on the box") << false;
        QTest::newRow("let go on the page") << true;
    }
    void draggingTheBoxMovesIt()
    {
        QFETCH(bool, dropOnPage);
        auto window = designNode(QStringLiteral("StudentName"));
        PagePicture *page = boxPage(*window);
        QVERIFY(page);
        SelectionBox *box = window->objResize;
        const QRect before = box->geometry();
        const double topBefore = number(window->txtTop->text());
        const double leftBefore = number(window->txtLeft->text());
        const QPoint grip(30, 10);
        const QPoint moved(48, 96);

        QTest::mousePress(box, Qt::LeftButton, {}, grip);
        QVERIFY(box->hasFocus());
        // The box follows the mouse while it is held, its record only where it lands.
        const QPoint halfway = before.topLeft() + grip + moved / 2;
        QTest::mouseMove(box, box->mapFrom(page, halfway));
        QCOMPARE(box->geometry(), before.translated(moved / 2));
        QCOMPARE(number(fields(window->tpl, QStringLiteral("StudentName"))[FTop]), 1.25);
        const QPoint dropped = before.topLeft() + grip + moved;
        QTest::mouseMove(box, box->mapFrom(page, dropped));
        if (dropOnPage)
            QTest::mouseRelease(page, Qt::LeftButton, {}, dropped);
        else
            QTest::mouseRelease(box, Qt::LeftButton, {}, box->mapFrom(page, dropped));

        QCOMPARE(box->geometry(), before.translated(moved));
        QCOMPARE(number(window->txtTop->text()) - topBefore, 1.0);
        QCOMPARE(number(window->txtLeft->text()) - leftBefore, 0.5);
        const QStringList record = fields(window->tpl, QStringLiteral("StudentName"));
        QCOMPARE(number(record[FTop]), 2.25);
        QCOMPARE(number(record[FLeft]), 1.0);
        QCOMPARE(number(record[FWidth]), 3.0);
        QCOMPARE(number(record[FHeight]), 0.25);
        QCOMPARE(record[FCaption], QStringLiteral("Name: "));
        // The drag is over: the mouse moving on the page leaves the box where it landed.
        QTest::mouseMove(page, QPoint(700, 1000));
        QCOMPARE(box->geometry(), before.translated(moved));
        QVERIFY(fixture->messages.texts().isEmpty());
    }

    // A press on the page away from the box's edges hides the box and sizes nothing.
    void pressOnThePageAwayFromTheBoxHidesIt()
    {
        auto window = designNode(QStringLiteral("StudentName"));
        PagePicture *page = boxPage(*window);
        QVERIFY(page);
        QVERIFY(window->objResize->isVisible());
        const QRect box = window->objResize->geometry();
        const QString recordBefore = window->tpl.record(QStringLiteral("StudentName"));

        const QPoint away(box.center().x(), box.bottom() + 40);
        hover(page, away);
        QCOMPARE(page->cursor().shape(), Qt::ArrowCursor);
        drag(page, away, away + QPoint(50, 96));

        QVERIFY(!window->objResize->isVisible());
        QCOMPARE(window->objResize->geometry(), box);
        QCOMPARE(window->tpl.record(QStringLiteral("StudentName")), recordBefore);
    }

    // A click on an item column's box saves it as it stands: an item top and item height
    // that do not fall on whole pixels keep their digits, as every row of the page repeats
    // them.
    void clickOnAnItemColumnsBoxKeepsTheItemArea()
    {
        WindowsTemplate tpl = feeTemplate();
        tpl.settings.itemHeight = QStringLiteral(".125");
        tpl.settings.itemTop = QStringLiteral("2.003");
        auto window = designNode(QStringLiteral("FeesHead"), tpl);
        QVERIFY(window->objResize->isVisible());
        QCOMPARE(window->objResize->height(), 12);

        QTest::mouseClick(window->objResize, Qt::LeftButton, {}, QPoint(5, 5));

        QCOMPARE(window->txtItemHeight->text(), QStringLiteral(".125"));
        QCOMPARE(window->txtItemTop->text(), QStringLiteral("2.003"));
        const QStringList area = fields(window->tpl, QStringLiteral("ItemDetails"));
        QCOMPARE(number(area[FHeight]), 0.125);
        QCOMPARE(number(area[FTop]), 2.003);
        QCOMPARE(fields(window->tpl, QStringLiteral("FeesHead"))[FItemHeight], QStringLiteral(".125"));
    }

    // A redraw can lay the pages out anew while the mouse is held: the release then never
    // reaches the page, and the first move without the button ends the sizing.
    void moveWithoutTheButtonEndsTheSizing()
    {
        auto window = designNode(QStringLiteral("StudentName"));
        PagePicture *page = boxPage(*window);
        QVERIFY(page);
        const QRect box = window->objResize->geometry();
        const QPoint edge(box.center().x(), box.bottom() + 1);
        hover(page, edge);
        QTest::mousePress(page, Qt::LeftButton, {}, edge);
        QTest::mouseMove(page, edge + QPoint(0, 48));
        QCOMPARE(window->objResize->height(), box.height() + 48);

        hover(page, edge + QPoint(0, 96));
        QCOMPARE(window->objResize->height(), box.height() + 48);
        QCOMPARE(window->txtHeight->text(), QStringLiteral("0.75"));
        QTest::mouseRelease(page, Qt::LeftButton, {}, edge + QPoint(0, 96));
        QCOMPARE(window->objResize->height(), box.height() + 48);
    }

    // The box's own text is the element's caption as it is typed.
    void typingInTheBoxSetsTheCaption()
    {
        auto window = designNode(QStringLiteral("StudentName"));
        SelectionBox *box = window->objResize;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 2, 5));
        box->end(false);
        QTest::keyClicks(box, QStringLiteral("X"));

        QCOMPARE(window->txtCaption->text(), QStringLiteral("Name: X"));
        QCOMPARE(fields(window->tpl, QStringLiteral("StudentName"))[FCaption], QStringLiteral("Name: X"));
    }

    // The box keeps its colour as the focus comes and goes, and the page is drawn again once
    // the focus has left it.
    void leavingTheBoxRedrawsThePage()
    {
        auto window = designNode(QStringLiteral("StudentName"));
        SelectionBox *box = window->objResize;
        const QColor colour = print::windowsColor(15516324);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(box->hasFocus());
        QCOMPARE(box->palette().color(QPalette::Base), colour);
        window->cmdSave->setEnabled(false);

        window->txtSchemeName->setFocus();
        QCOMPARE(box->palette().color(QPalette::Base), colour);
        QTRY_VERIFY(window->cmdSave->isEnabled());
        QVERIFY(!window->busy());
    }

    // Ticked, the resize grid shows one column per node of the item area, as wide as each
    // ticked column's record, and lays the columns side by side from 0.2 inches: the
    // unticked item area takes no room.
    void resizeGridLaysTheColumnsOut()
    {
        auto window = designNode(QStringLiteral("FeesHead"));
        QVERIFY(window->fraResize->isHidden());
        window->chkResize->click();

        QVERIFY(window->fraResize->isVisible());
        ui::FlexGrid *grid = window->msgResize;
        const QVector<int> &range = window->tpl.tree().itemRange;
        QCOMPARE(grid->cols(), range.size());
        QCOMPARE(grid->textMatrix(0, 0), QStringLiteral("ItemDetails"));
        QCOMPARE(grid->textMatrix(0, 2), QStringLiteral("FeesHead"));
        QCOMPARE(grid->rowHeight(1), 0);
        QCOMPARE(grid->colWidth(0), 0);
        QCOMPARE(grid->colWidth(1), 67); // 1000 (1 inch) at 15 a pixel
        QCOMPARE(grid->colWidth(3), 33);
        QCOMPARE(grid->colWidth(4), 0); // "Installment" has no record

        struct Column
        {
            QString key;
            double left;
            double width;
        };
        const Column columns[] = {{QStringLiteral("SlNo"), 0.2, 1},
                                  {QStringLiteral("FeesHead"), 1.2, 2},
                                  {QStringLiteral("Period"), 3.2, 0.5}};
        for (const Column &column : columns) {
            const QStringList record = fields(window->tpl, column.key);
            QCOMPARE(number(record[FLeft]), column.left);
            QCOMPARE(number(record[FWidth]), column.width);
            QCOMPARE(grid->textMatrix(1, range.indexOf(window->tpl.tree().indexOf(column.key))),
                     window->tpl.record(column.key));
        }
        QCOMPARE(number(fields(window->tpl, QStringLiteral("ItemDetails"))[FVisible]), 0.0);
        // The selected column's boxes show where it now lies.
        QCOMPARE(window->txtLeft->text(), QStringLiteral("1.2"));
        QCOMPARE(window->objResize->x(), qRound(1.2 * 96));
    }

    // A column the user widens in the grid is taken back when the mouse moves over the grid
    // or the focus leaves it: the columns after it move along; the others keep their exact
    // widths.
    void widthsAreTakenBackFromTheGrid_data()
    {
        QTest::addColumn<bool>("byFocus");
        QTest::newRow("mouse over the grid") << false;
        QTest::newRow("focus leaves the grid") << true;
    }
    void widthsAreTakenBackFromTheGrid()
    {
        QFETCH(bool, byFocus);
        auto window = designNode(QStringLiteral("FeesHead"));
        window->chkResize->click();
        ui::FlexGrid *grid = window->msgResize;
        const int serialColumn = window->tpl.tree().itemRange.indexOf(
            window->tpl.tree().indexOf(QStringLiteral("SlNo")));

        if (byFocus)
            grid->setFocus();
        grid->setColWidth(serialColumn, 100); // 1.5 inches
        QCOMPARE(number(fields(window->tpl, QStringLiteral("FeesHead"))[FLeft]), 1.2);
        if (byFocus)
            window->txtSchemeName->setFocus();
        else
            hover(grid->viewport(), QPoint(5, 5));

        QCOMPARE(number(fields(window->tpl, QStringLiteral("SlNo"))[FWidth]), 1.5);
        QCOMPARE(number(fields(window->tpl, QStringLiteral("FeesHead"))[FLeft]), 1.7);
        QCOMPARE(fields(window->tpl, QStringLiteral("FeesHead"))[FWidth], QStringLiteral("2.0000000000"));
        QCOMPARE(number(fields(window->tpl, QStringLiteral("Period"))[FLeft]), 3.7);
        QCOMPARE(window->txtLeft->text(), QStringLiteral("1.7"));
    }

    // A double click on the grid and the "Printer" tab both close the grid.
    void gridClosesByDoubleClickAndPrinterTab_data()
    {
        QTest::addColumn<bool>("printerTab");
        QTest::newRow("double click") << false;
        QTest::newRow("Printer tab") << true;
    }
    void gridClosesByDoubleClickAndPrinterTab()
    {
        QFETCH(bool, printerTab);
        auto window = designNode(QStringLiteral("FeesHead"));
        window->chkResize->click();
        QVERIFY(window->fraResize->isVisible());

        if (printerTab)
            window->tabPane->setCurrentIndex(1);
        else
            QTest::mouseDClick(window->msgResize->viewport(), Qt::LeftButton, {}, QPoint(5, 5));

        QVERIFY(!window->chkResize->isChecked());
        QVERIFY(window->fraResize->isHidden());
    }
};

TAVRIN_REGISTER_TEST(WindowsPrintDesignTest)
#include "tst_windowsprintdesign.moc"
