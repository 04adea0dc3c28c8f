/*
 * Drives the text-mode print designer through its real widgets and checks what comes out: the
 * scheme row in the database, the design and preview texts, the messages told, and the files
 * written by a print or export. A typical test stores a scheme row, opens the window, lets
 * setFormType load the row and build the preview, then clicks and types, and reads the row back.
 * Answers to message boxes and file dialogs are queued in the fixture before the click that raises
 * them. The print data is shared by the tests, so it is reset around each one. Printing goes to a
 * folder, where the job's bytes can be compared.
 */
#include "Controls.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "platform/print/RawPrint.h"
#include "printing/PrintData.h"
#include "printing/PrintDocument.h"
#include "printing/RawText.h"
#include "printing/TextModePrint.h"
#include "printing/TextTemplate.h"
#include "printing/frmPrintDesigner.h"

#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Passwords.h"
#include "shell/UserAction.h"
#include "shell/frmPassword.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/sys/Paths.h"
#include "platform/text/Windows1252.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace tavrin;
using namespace tavrin::printing;
using tavrin::test::choose;

namespace {

// The type id, together with the scheme name, finds the row in tblPrintScheme. The kind is passed
// beside it and decides which default design is used when there is no row.
constexpr qint64 ReceiptType = 20;
constexpr int ReceiptKind = 7;
// Documents received: a kind with no text-mode default design.
constexpr qint64 DocumentType = 32;
constexpr int DocumentKind = 37;
const QString Bill = QStringLiteral("Bill");

// designText(), previewText() and the stored row use this line end, whereas toPlainText() of a
// text box gives a bare line feed. Expected values must follow whichever of the two is read.
const QString CrLf = QStringLiteral("\r\n");

// A stored text-mode template: no tag list, the design lines, the settings items.
QString templateText(const QStringList &designLines, const QStringList &settings)
{
    // Two part separators are written even when there are no settings, so a split gives three
    // parts, with the design at index 1 and the settings at index 2.
    return QStringLiteral("><") + TextPartSeparator + designLines.join(CrLf) + TextPartSeparator
        + settings.join(TextSettingSeparator);
}

// A small voucher layout: a header field, the item row template and a footer field.
const QStringList VoucherDesign{
    QStringLiteral("No : <VchNo>     ]"),
    QStringLiteral("<TABLE>"),
    QStringLiteral("SlNo>CrLedger>          Amount>"),
    QStringLiteral("Total <TotAmt>     ]"),
};

// Inserts a text-mode row, marked by BlnDoS 1, with the whole text in the first of the three
// settings columns. The id goes in twice, as the number in VchTypeID and as text in VchType.
void storeScheme(db::Connection &company, qint64 vchType, const QString &name, const QString &text,
                 bool isDefault = false)
{
    company.execute(
        QStringLiteral("INSERT INTO tblPrintScheme (SchemeName, BlnDoS, BlnDefault, VchTypeID, "
                       "SettingsStr, SettingsStr1, SettingsStr2, VchType) VALUES (?, 1, ?, ?, ?, '', '', ?)"),
        {name, isDefault ? 1 : 0, vchType, text, QString::number(vchType)});
}

// The stored template of a scheme; no value when there is no row.
std::optional<QString> storedText(db::Connection &company, qint64 vchType, const QString &name)
{
    // The three columns are joined in order, so the result does not depend on how a save divides a
    // long template among them. Just the first matching row is read; tests that must rule out a
    // second one also count the rows.
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT SettingsStr, SettingsStr1, SettingsStr2 FROM tblPrintScheme "
                       "WHERE VchTypeID = ? AND SchemeName = ?"),
        {vchType, name});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.value(0, QStringLiteral("SettingsStr")).toString()
        + rows.value(0, QStringLiteral("SettingsStr1")).toString()
        + rows.value(0, QStringLiteral("SettingsStr2")).toString();
}

// Counts the rows of all types and names, so a row stored under an unexpected key shows up too.
int schemeRows(db::Connection &company)
{
    return company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblPrintScheme")).toInt();
}

// Keeps order and repeats, because a test may expect the same name twice in a list.
QStringList listEntries(const QComboBox &list)
{
    QStringList entries;
    for (int index = 0; index < list.count(); ++index)
        entries.append(list.itemText(index));
    return entries;
}

// Selecting the old text first makes the typed text replace it instead of being added to it. An
// empty text sends no keys, so the box then keeps what it had.
void type(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Clicks the middle of the tab instead of setting the index, so the window reacts as it does to
// the user.
void clickTab(QTabBar *tabs, int index)
{
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

// Searches all levels of the tree for the exact text. The first match is returned, or null when
// there is none, so the caller has to check before using it.
QTreeWidgetItem *nodeNamed(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

void doubleClick(QTreeWidget *tree, QTreeWidgetItem *node)
{
    // Brings the node into view, opening its parents if needed; a click on a node outside the
    // visible area would not reach it.
    tree->scrollToItem(node);
    // A double click is a press and release followed by the double click itself.
    const QPoint at = tree->visualItemRect(node).center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
    // The rectangle is read again here, so the second half still hits the node if the first click
    // made the tree scroll. The events go to the viewport because the rectangle is in its
    // coordinates.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

// The window a printing window opens, discarded at the end of the test unless it closed itself.
struct OpenDesigner
{
    // The QPointer becomes null when the window deletes itself, for example after Esc. The
    // destructor then deletes a null pointer, which does nothing, and tests can see the closing by
    // checking window. After that the arrow operator must not be used.
    QPointer<frmPrintDesigner> window = new frmPrintDesigner;
    OpenDesigner() { window->show(); }
    ~OpenDesigner() { delete window.data(); }
    frmPrintDesigner *operator->() const { return window.data(); }
};

// Fills the shared print data with rows counted from 1, so row 2 is Ledger 2 with amount 200.00.
// The totals are fixed at 300.00, which equals the sum of the rows for two items (100 + 200) but
// does not follow other counts.
void fillVoucher(int items)
{
    PrintData &data = printData();
    data.VchNo = QStringLiteral("R-17");
    data.InvoiceHeader = QStringLiteral("Receipt");
    data.TotAmtC = QStringLiteral("300.00");
    data.BillAmount = QStringLiteral("300.00");
    data.ItemCount = items;
    for (int row = 1; row <= items; ++row) {
        data.SlNo.set(row, QString::number(row));
        data.CrLedger().set(row, QStringLiteral("Ledger %1").arg(row));
        data.Amount.set(row, QStringLiteral("%1.00").arg(row * 100));
    }
}

} // namespace

// The tests declare their ShellFixture before any OpenDesigner. Locals are destroyed in reverse
// order, so the window goes first, while the company database and the message recorder it may use
// still exist.
class FrmPrintDesignerTest : public test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override
    {
        // printData() is one shared object that fillVoucher writes into, so rows left by an
        // earlier test would otherwise appear in this test's preview.
        resetPrintData();
        // The print road makes its windows by their registered rule, as the program is wired.
        registerPrintWindows();
    }
    void tearDown() override
    {
        // Clears the data and puts back an empty printer lookup, so nothing a test set is left for
        // the next one.
        resetPrintData();
        print::setPrinterLookup({});
    }

private Q_SLOTS:
    // Uses two windows in turn. The first types the settings and saves, and the inner scope
    // destroys it; the second opens the same scheme. What the second shows can therefore come from
    // the stored row and not from widgets that still hold the typed values.
    void settingsTypedAreSavedAndLoadBack()
    {
        test::ShellFixture fixture;
        QComboBox callerList;
        {
            OpenDesigner designer;
            designer->setFormType(QStringLiteral("Accounts"), Bill, ReceiptType, ReceiptKind);
            clickTab(designer->tabMain, 0);
            QVERIFY(designer->txtDesign->isVisible());
            QVERIFY(!designer->txtPreview->isVisible());
            // Typed with bare line feeds; the saved design must have a carriage return and line
            // feed at each line end.
            designer->txtDesign->setPlainText(QStringLiteral("Receipt <VchNo>   ]\n<TABLE>\nSlNo>Amount>\nThanks"));
            type(designer->txtWidth, QStringLiteral("72"));
            click(designer->optCondensed);
            type(designer->txtLeft, QStringLiteral("4"));
            type(designer->txtNoOfLines, QStringLiteral("12"));
            type(designer->txtPaperFeeder, QStringLiteral("6"));
            type(designer->txtReverseFeed, QStringLiteral("3"));
            // The name holds quotes and a semicolon to show that it is stored and read back as
            // typed, without escaping or being cut at the semicolon.
            designer->cboPrinters->setEditText(QStringLiteral("Office \"Epson\"; LX-350"));
            choose(designer->cboFont, QStringLiteral("ROMAN"));
            choose(designer->cboFontSize, QStringLiteral("12"));
            type(designer->txtfooterLines, QStringLiteral("2"));
            choose(designer->cboPrinterType, QStringLiteral("Thermal Printer"));
            type(designer->txtPrintCopies, QStringLiteral("0"));
            // The description width and the description tick are missing from the settings list
            // checked below, yet both must come back in the reopened window. They are kept outside
            // the template text, so a check of that text alone would not cover them.
            type(designer->txtDescCharWidth, QStringLiteral("30"));
            click(designer->chkShowDescription);
            click(designer->cmdSave);

            // Copies 0 is stored, and shown, as one copy.
            QCOMPARE(designer->txtPrintCopies->text(), QStringLiteral("1"));
            const std::optional<QString> stored = storedText(fixture.company(), ReceiptType, Bill);
            QVERIFY(stored);
            const QStringList parts = stored->split(TextPartSeparator);
            QCOMPARE(parts.size(), 3);
            QCOMPARE(parts[1], QStringLiteral("Receipt <VchNo>   ]\r\n<TABLE>\r\nSlNo>Amount>\r\nThanks"));
            // Compares all thirteen items in their stored order. The printer type is stored as its
            // place in the list, so Thermal Printer becomes 1, and PrintFolder is written even
            // when it is empty.
            QCOMPARE(parts[2].split(TextSettingSeparator),
                     (QStringList{"CharWidth=72", "Condensed=1", "Left=4", "ItemLines=12", "ForwardFeed=6",
                                  "ReverseFeed=3", "Printer=Office \"Epson\"; LX-350", "FontName=ROMAN", "FontSize=12",
                                  "FooterLines=2", "PrinterType=1", "Copy=1", "PrintFolder="}));
            QCOMPARE(fixture.company()
                         .scalar(QStringLiteral("SELECT BlnDoS FROM tblPrintScheme WHERE SchemeName = ?"), {Bill})
                         .toInt(),
                     1);
            // The thermal preview has no table trouble: nothing was said.
            QVERIFY(fixture.messages.texts().isEmpty());
        }

        OpenDesigner reopened;
        reopened->setFormType(QStringLiteral("Accounts"), Bill, ReceiptType, ReceiptKind);
        QCOMPARE(reopened->designText(), QStringLiteral("Receipt <VchNo>   ]\r\n<TABLE>\r\nSlNo>Amount>\r\nThanks"));
        QCOMPARE(reopened->txtWidth->text(), QStringLiteral("72"));
        QVERIFY(reopened->optCondensed->isChecked());
        QCOMPARE(reopened->txtLeft->text(), QStringLiteral("4"));
        QCOMPARE(reopened->txtNoOfLines->text(), QStringLiteral("12"));
        QCOMPARE(reopened->txtPaperFeeder->text(), QStringLiteral("6"));
        QCOMPARE(reopened->txtReverseFeed->text(), QStringLiteral("3"));
        QCOMPARE(reopened->cboPrinters->currentText(), QStringLiteral("Office \"Epson\"; LX-350"));
        QCOMPARE(reopened->cboFont->currentText(), QStringLiteral("ROMAN"));
        QCOMPARE(reopened->cboFontSize->currentText(), QStringLiteral("12"));
        QCOMPARE(reopened->txtfooterLines->text(), QStringLiteral("2"));
        QCOMPARE(reopened->cboPrinterType->currentIndex(), 1);
        QCOMPARE(reopened->txtPrintCopies->text(), QStringLiteral("1"));
        QCOMPARE(reopened->txtDescCharWidth->text(), QStringLiteral("30"));
        QVERIFY(reopened->chkShowDescription->isChecked());
        QVERIFY(!reopened->chkShowSLNoOnBottom->isChecked());
        // The ruler's green cover follows the width.
        QCOMPARE(reopened->lblRulerCover->text().size(), 72);
        QVERIFY(fixture.messages.texts().isEmpty());
    }

    // setFormType ends on the preview tab, so the visibility checks begin there and then go to the
    // design tab. The design is changed without saving; the new preview must follow the box and
    // not the stored row.
    void thePreviewTabBuildsTheDocumentFromTheDesign()
    {
        test::ShellFixture fixture;
        storeScheme(fixture.company(), ReceiptType, Bill, templateText(VoucherDesign, {}));
        fillVoucher(1);
        OpenDesigner designer;
        designer->setFormType(QStringLiteral("Accounts"), Bill, ReceiptType, ReceiptKind);
        QVERIFY(designer->txtPreview->isVisible());
        QVERIFY(designer->cmdPrint->isVisible());
        QVERIFY(!designer->txtDesign->isVisible());
        QVERIFY(!designer->tabPrint->isVisible());

        clickTab(designer->tabMain, 0);
        // The list type is spelled out because the entries are pointers to different widget
        // classes, from which the loop could not work out a common type. The object name in the
        // message tells which control was hidden.
        for (QWidget *shown :
             std::initializer_list<QWidget *>{designer->txtDesign, designer->tabPrint, designer->cmdSave,
                                              designer->cmdRestore, designer->cmdSaveScheme, designer->chkDotted,
                                              designer->cmdExportSettings, designer->cmdImportSettings})
            QVERIFY2(shown->isVisible(), qPrintable(shown->objectName()));
        QVERIFY(!designer->txtPreview->isVisible());
        QVERIFY(!designer->cmdPrint->isVisible());
        // The field runs from the opening bracket of the tag to the closing square bracket, eight
        // characters here, so R-17 is followed by four blanks in the expected text.
        designer->txtDesign->setPlainText(QStringLiteral("Voucher <VchNo>]\n<TABLE>\nSlNo>\nend"));

        clickTab(designer->tabMain, 1);
        // The field of eight, "<TABLE>" as one blank, the item column of four.
        QCOMPARE(designer->previewText(), QStringLiteral("Voucher R-17    \r\n \r\n1   \r\nend"));
        QCOMPARE(designer->txtPreview->toPlainText(), QStringLiteral("Voucher R-17    \n \n1   \nend"));
        QVERIFY(!designer->txtDesign->isVisible());
        QVERIFY(fixture.messages.texts().isEmpty());
    }

    // Each row stores one settings item, and the test shows what the load leaves alone besides it.
    void storedSettingsLeaveWhatTheyDoNotName_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("PrinterType 1 leaves the printer box") << QStringLiteral("PrinterType=1");
        QTest::newRow("Condensed 0 keeps Condensed") << QStringLiteral("Condensed=0");
        QTest::newRow("Copy 0 loads as one copy") << QStringLiteral("Copy=0");
    }

    void storedSettingsLeaveWhatTheyDoNotName()
    {
        QFETCH(QString, item);
        test::ShellFixture fixture;
        storeScheme(fixture.company(), ReceiptType, Bill, templateText(VoucherDesign, {item}));
        OpenDesigner designer;
        // The controls get values of their own before the load, so a setting that the stored text
        // does not name can be seen to stay. Doing this after the load would prove nothing.
        designer->cboPrinters->setEditText(QStringLiteral("Counter Epson"));
        click(designer->optCondensed);
        type(designer->txtPrintCopies, QStringLiteral("3"));

        // Loads the template directly instead of through setFormType, so no preview is built and
        // just the effect of the load is seen.
        designer->loadPrintTemplate(Bill, ReceiptKind, false, QString(), ReceiptType);

        QCOMPARE(designer->designText(), VoucherDesign.join(CrLf));
        QCOMPARE(designer->cboPrinters->currentText(), QStringLiteral("Counter Epson"));
        QVERIFY(designer->optCondensed->isChecked());
        // A printer type that is not named leaves the list without a choice, which is index -1.
        // When it is named it selects entry 1 but brings no printer name with it, so Counter Epson
        // must remain.
        QCOMPARE(designer->cboPrinterType->currentIndex(), item == QLatin1String("PrinterType=1") ? 1 : -1);
        QCOMPARE(designer->txtPrintCopies->text(),
                 item == QLatin1String("Copy=0") ? QStringLiteral("1") : QStringLiteral("3"));
    }

    // With no row for the scheme, a kind that has a default design gets it together with its
    // settings, such as width 81 and left margin 11. No message is told, and opening the window
    // must not write a row.
    void aVoucherSchemeWithNoRowOpensTheDefaultTemplate()
    {
        test::ShellFixture fixture;
        fillVoucher(2);
        OpenDesigner designer;
        designer->setFormType(QStringLiteral("Accounts"), Bill, ReceiptType, ReceiptKind);

        const QStringList lines = designer->designText().split(CrLf);
        QCOMPARE(lines.size(), 15);
        QCOMPARE(lines[0], QString(27, u' ') + QStringLiteral("<BIG>BILL</BIG> "));
        QCOMPARE(lines[7], QStringLiteral("SlNo>CrLedger>") + QString(41, u' ') + QStringLiteral("Amount> "));
        QCOMPARE(designer->txtWidth->text(), QStringLiteral("81"));
        QCOMPARE(designer->txtLeft->text(), QStringLiteral("11"));
        QCOMPARE(designer->txtNoOfLines->text(), QStringLiteral("20"));
        QCOMPARE(designer->txtfooterLines->text(), QStringLiteral("3"));
        QCOMPARE(designer->cboFont->currentText(), QStringLiteral("DRAFT"));
        QCOMPARE(designer->cboFontSize->currentText(), QStringLiteral("10"));
        QCOMPARE(designer->cboPrinterType->currentText(), QStringLiteral("Dot Matrix"));
        // setFormType ends on the preview, built from the print data.
        QCOMPARE(designer->tabMain->currentIndex(), 1);
        QVERIFY(designer->previewText().contains(QStringLiteral("Ledger 2")));
        // The default design's total line reads the voucher's total, not its own tag.
        const QStringList shown = designer->previewText().split(CrLf);
        QVERIFY2(shown.contains(QString(44, u' ') + QStringLiteral(":<BIG>300.00      </BIG> ")),
                 qPrintable(designer->previewText()));
        QVERIFY(!designer->previewText().contains(QStringLiteral("<BillAmount>")));
        QCOMPARE(designer->windowTitle(), QStringLiteral("PrintDesignerDos-Bill(Receipt)"));
        QVERIFY(fixture.messages.texts().isEmpty());
        // Nothing is stored until the user saves.
        QCOMPARE(schemeRows(fixture.company()), 0);
    }

    // This kind has no default design, so the sample that a new window shows is left in the box.
    // The test takes that sample before the load and expects it unchanged afterwards, with width
    // 80 and an empty preview.
    void aDocumentSchemeWithNoRowKeepsTheSampleDesign()
    {
        test::ShellFixture fixture;
        OpenDesigner designer;
        const QString sample = designer->designText();
        QCOMPARE(sample, TextTemplate::sampleDesign());
        // The sample has no table: the preview offers the default, and the user declines.
        fixture.messages.answer(ui::MsgResult::No);
        // The answer is queued before this call because the question is put while setFormType is
        // still running.
        designer->setFormType(QStringLiteral("DocumentReceipt"), QStringLiteral("Document"), DocumentType,
                              DocumentKind);

        // The order tells the course of events: the load finds no format, the preview misses the
        // table tag, and then the default is offered. Declining stops it there.
        QCOMPARE(fixture.messages.texts(),
                 (QStringList{"Failed to get Print formats", "Please specify Table Tag <TABLE>",
                              "This will clear all current schemes and default scheme will be loaded"}));
        QCOMPARE(fixture.messages.shown()[0].icon(), int(ui::MsgCritical));
        QCOMPARE(designer->designText(), sample);
        QCOMPARE(designer->txtWidth->text(), QStringLiteral("80"));
        QVERIFY(designer->previewText().isEmpty());
    }

    // Save as with a name that already exists must update that row, so the count stays at two. The
    // Copy row starts with a different design, which makes the overwrite visible.
    void saveAsOntoAnExistingNameUpdatesThatScheme()
    {
        test::ShellFixture fixture;
        storeScheme(fixture.company(), ReceiptType, Bill, templateText(VoucherDesign, {QStringLiteral("Left=2")}));
        storeScheme(fixture.company(), ReceiptType, QStringLiteral("Copy"),
                    templateText({QStringLiteral("old<TABLE>"), QStringLiteral("SlNo>")}, {}));
        fillVoucher(1);
        QComboBox callerList;
        callerList.addItems({Bill, QStringLiteral("Copy")});
        OpenDesigner designer;
        // The caller's list is declared before the window, so it outlives the window that reports
        // its changes to it.
        designer->callerId = FollowSchemeChanges(&callerList);
        designer->setFormType(QStringLiteral("Accounts"), Bill, ReceiptType, ReceiptKind);
        clickTab(designer->tabMain, 0);
        click(designer->cmdSaveScheme);
        // Asks whether the frame is shown relative to its window, which does not depend on the
        // window itself being on the screen.
        QVERIFY(designer->fraScheme->isVisibleTo(designer.window));
        // The blanks around the name must be dropped; otherwise a third row would be stored
        // instead of the Copy row being updated.
        type(designer->txtSchemeName, QStringLiteral("  Copy "));
        click(designer->cmdSaveas);

        QVERIFY(fixture.messages.texts().isEmpty());
        const std::optional<QString> loaded = storedText(fixture.company(), ReceiptType, Bill);
        QVERIFY(loaded);
        // Bill's row is read after the save, so this requires both rows to hold the same text,
        // settings included.
        QCOMPARE(storedText(fixture.company(), ReceiptType, QStringLiteral("Copy")), loaded);
        QCOMPARE(loaded->split(TextPartSeparator).at(1), VoucherDesign.join(CrLf));
        QCOMPARE(schemeRows(fixture.company()), 2);
        QVERIFY(!designer->cmdSaveas->isEnabled());
        // The list is expected to gain an entry for the save even though the name was already in
        // it; the new entry, at index 2, carries 1 as its data.
        QCOMPARE(listEntries(callerList), (QStringList{Bill, "Copy", "Copy"}));
        QCOMPARE(callerList.itemData(2).toInt(), 1);
    }

    // Covers the three outcomes. The row and the list entry are checked separately because a
    // default scheme keeps its row while its entry still leaves the caller's list. A blank name
    // means the loaded scheme, and that asks one question more and closes the window.
    void deleting_data()
    {
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<bool>("rowKept");
        QTest::addColumn<bool>("windowOpen");

        const QString sure = QStringLiteral("Are you sure to Delete this Print Scheme");
        QTest::newRow("a default scheme is kept, yet leaves the list")
            << "Standard" << true << QStringList{sure, "Nothing Deleted"} << true << true;
        QTest::newRow("another scheme goes, the window stays")
            << "Standard" << false << QStringList{sure} << false << true;
        QTest::newRow("a blank name deletes the loaded scheme and closes the window")
            << "" << false << QStringList{"Do you want to delete current print scheme?", sure} << false << false;
    }

    void deleting()
    {
        QFETCH(QString, typedName);
        QFETCH(bool, isDefault);
        QFETCH(QStringList, said);
        QFETCH(bool, rowKept);
        QFETCH(bool, windowOpen);
        test::ShellFixture fixture;
        const QString target = typedName.isEmpty() ? Bill : typedName;
        storeScheme(fixture.company(), ReceiptType, Bill, templateText(VoucherDesign, {}));
        // When the name is blank the target is Bill, whose row is already stored; a second insert
        // would leave two rows for the same name.
        if (target != Bill)
            storeScheme(fixture.company(), ReceiptType, target, templateText(VoucherDesign, {}), isDefault);
        QComboBox callerList;
        // The entry has blanks around it while the typed name has none, so the test also requires
        // that they are ignored when the entry is looked up.
        callerList.addItems({Bill, QStringLiteral(" Standard ")});
        OpenDesigner designer;
        designer->callerId = FollowSchemeChanges(&callerList);
        designer->setFormType(QStringLiteral("Accounts"), Bill, ReceiptType, ReceiptKind);
        designer->show();
        clickTab(designer->tabMain, 0);
        click(designer->cmdSaveScheme);
        type(designer->txtSchemeName, typedName);
        // Queues one Yes for each question the click will raise: two for a blank name, one
        // otherwise.
        for (int question = 0; question < (typedName.isEmpty() ? 2 : 1); ++question)
            fixture.messages.answer(ui::MsgResult::Yes);
        click(designer->cmdDelete);

        QCOMPARE(fixture.messages.texts(), said);
        QCOMPARE(bool(storedText(fixture.company(), ReceiptType, target)), rowKept);
        QCOMPARE(listEntries(callerList), target == Bill ? QStringList{" Standard "} : QStringList{Bill});
        if (windowOpen) {
            QVERIFY(designer->isVisible());
            QVERIFY(designer->txtSchemeName->text().isEmpty());
        } else {
            // The window may be deleted a little later, when events are processed, so this waits
            // for the pointer to become null instead of checking once.
            QTRY_VERIFY(!designer.window);
        }
    }

    // What stops a load or a store button is told by the window, in the box it always had, and
    // the stored scheme stays as it was; a refused name puts the user back in the name box.
    void failuresAreToldByTheWindow_data()
    {
        QTest::addColumn<QString>("action"); // "load", "save", "saveas" or "export"
        QTest::addColumn<QString>("stored"); // an item of the stored settings
        QTest::addColumn<QString>("design"); // typed into the design box; empty: as loaded
        QTest::addColumn<bool>("tableGone");
        QTest::addColumn<QString>("said"); // the start of the one message, in any case
        QTest::addColumn<int>("icon");
        // This row fails during setFormType itself, so its action is just the load. The stored 5
        // is beyond the entries of the printer type list.
        QTest::newRow("a stored printer type not in the list")
            << "load"
            << "PrinterType=5" << QString() << false << "The printer type 5 is not one of the list."
            << int(ui::MsgExclamation);
        QTest::newRow("a design too long to store")
            << "save" << QString() << QString(15000, u'x') << false
            << "The print settings data is too large to accomadate" << int(ui::MsgCritical);
        // The expected text is empty because the wording of a database error is not fixed; the
        // test looks for the table name in it instead.
        QTest::newRow("a table the save cannot write")
            << "save" << QString() << QString() << true << QString() << int(ui::MsgExclamation);
        QTest::newRow("a blank name to save as")
            << "saveas" << QString() << QString() << false << "Please enter Schemename" << int(ui::MsgExclamation);
        // U+20B9 has no place in code page 1252, so the export has to refuse. The message names
        // the character, and neither the file nor the stored row may change.
        QTest::newRow("a character the file cannot carry")
            << "export" << QString() << QStringLiteral("Total \u20B9 <TotAmt>\n<TABLE>\nSlNo>") << false
            << QStringLiteral("The template holds \"\u20B9\" (U+20B9), which a .dps file cannot carry.")
            << int(ui::MsgExclamation);
    }

    void failuresAreToldByTheWindow()
    {
        QFETCH(QString, action);
        QFETCH(QString, stored);
        QFETCH(QString, design);
        QFETCH(bool, tableGone);
        QFETCH(QString, said);
        QFETCH(int, icon);
        test::ShellFixture fixture;
        const QString text = templateText(VoucherDesign, {stored});
        storeScheme(fixture.company(), ReceiptType, Bill, text);
        fillVoucher(1);
        OpenDesigner designer;
        designer->setFormType(QStringLiteral("Accounts"), Bill, ReceiptType, ReceiptKind);
        // For the button actions the load must have been quiet; otherwise the single message
        // counted at the end could come from the load and not from the button.
        if (action != QLatin1String("load")) {
            QVERIFY(fixture.messages.texts().isEmpty());
            clickTab(designer->tabMain, 0);
        }
        if (!design.isEmpty())
            designer->txtDesign->setPlainText(design);
        // Renamed after the load, so that reading the scheme succeeds and just the save meets the
        // missing table.
        if (tableGone)
            fixture.company().execute(QStringLiteral("ALTER TABLE tblPrintScheme RENAME TO tblPrintSchemeGone"));
        // The proposed file name is made of the scheme name, the type id and a fixed ending: Bill,
        // 20, Dosprint.dps.
        const QString path = QDir(sys::resourcesFolder()).filePath(QStringLiteral("Bill20Dosprint.dps"));
        if (action == QLatin1String("save")) {
            click(designer->cmdSave);
        } else if (action == QLatin1String("saveas")) {
            click(designer->cmdSaveScheme);
            type(designer->txtSchemeName, QStringLiteral("   "));
            click(designer->cmdSaveas);
            // Asks the window for its focus widget, not the application, so the check holds even
            // when the window is not the active one.
            QCOMPARE(designer->focusWidget(), designer->txtSchemeName);
        } else if (action == QLatin1String("export")) {
            fixture.dialogs.answer(path);
            click(designer->cmdExportSettings);
        }

        const QStringList texts = fixture.messages.texts();
        QCOMPARE(texts.size(), 1);
        if (tableGone)
            QVERIFY2(texts.constFirst().contains(QStringLiteral("tblPrintScheme"), Qt::CaseInsensitive),
                     qPrintable(texts.constFirst()));
        else
            QVERIFY2(texts.constFirst().startsWith(said), qPrintable(texts.constFirst()));
        QCOMPARE(fixture.messages.shown().constFirst().icon(), icon);
        QVERIFY(!QFile::exists(path));
        // storedText and schemeRows query the table by its usual name, so they cannot run once it
        // has been renamed.
        if (!tableGone) {
            QCOMPARE(storedText(fixture.company(), ReceiptType, Bill), std::optional<QString>(text));
            QCOMPARE(schemeRows(fixture.company()), 1);
        }
    }

    void restoreAsksThePasswordFirst_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }

    void restoreAsksThePasswordFirst()
    {
        QFETCH(bool, confirm);
        test::ShellFixture fixture;
        // The password is stored for the same user name that is set as the current user, so the
        // name and the typed password belong together.
        shell::globalSettings().UserName = QStringLiteral("ADMIN");
        shell::SetUserPassword(fixture.company(), QStringLiteral("ADMIN"), QStringLiteral("tulip"));
        storeScheme(fixture.company(), ReceiptType, Bill, templateText(VoucherDesign, {}));
        OpenDesigner designer;
        designer->setFormType(QStringLiteral("Accounts"), Bill, ReceiptType, ReceiptKind);
        clickTab(designer->tabMain, 0);

        // The click on restore opens a modal window and does not return until that closes. The
        // timer is therefore set first and fires inside the modal window's event loop, where it
        // can find the window and press its buttons.
        QTimer::singleShot(0, [confirm] {
            auto *password = qobject_cast<shell::frmPassword *>(QApplication::activeModalWidget());
            // Inside the lambda a failed QVERIFY leaves just the lambda; the test function itself
            // goes on after the click.
            QVERIFY(password);
            if (!confirm) {
                QTest::mouseClick(password->cmdCancel, Qt::LeftButton);
                return;
            }
            QTest::keyClicks(password->txtPassword, QStringLiteral("tulip"));
            QTest::mouseClick(password->cmdOK, Qt::LeftButton);
        });
        // A question is put after a correct password, so an answer is queued for that case alone.
        if (confirm)
            fixture.messages.answer(ui::MsgResult::Yes);
        click(designer->cmdRestore);

        // Cancelling is told in the same way as a wrong password, and the design must still be the
        // stored one.
        if (!confirm) {
            QCOMPARE(fixture.messages.texts(), QStringList{"Incorrect password"});
            QCOMPARE(fixture.messages.shown()[0].icon(), int(ui::MsgExclamation));
            QCOMPARE(designer->designText(), VoucherDesign.join(CrLf));
            return;
        }
        QCOMPARE(fixture.messages.texts(),
                 QStringList{"This will clear all current schemes and default scheme will be loaded"});
        QVERIFY(designer->designText().startsWith(QString(27, u' ') + QStringLiteral("<BIG>BILL</BIG> ")));
        // Only the window changed.
        QCOMPARE(storedText(fixture.company(), ReceiptType, Bill)->split(TextPartSeparator).at(1),
                 VoucherDesign.join(CrLf));
    }

    // A tag uses up the blanks after the caret and pushes other text along when they run out. Ten
    // blanks less the eight characters of PageNo in brackets leave two, and the caret goes from 5
    // to 13. Over one blank, the seven characters of VchNo use that blank and move "ab" six places
    // on, from 4 to 10. In the item row, position 8 is the start of the second line, since the tag
    // and the line feed take the first eight places.
    void insertingATag_data()
    {
        QTest::addColumn<QString>("design");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("visibleBlanks");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("caretAfter");

        const QString ten(10, u' ');
        QTest::newRow("a section node does nothing")
            << "Page:" + ten + "|" << 5 << "PageHeader Tag" << false << "Page:" + ten + "|" << 5;
        QTest::newRow("<PageNo> over ten blanks takes eight")
            << "Page:" + ten + "|" << 5 << "<PageNo>" << false << "Page:<PageNo>  |" << 13;
        QTest::newRow("over fewer blanks the rest moves right")
            << "No: ab" << 3 << "<VchNo>" << false << "No:<VchNo>ab" << 10;
        QTest::newRow("an item column on the next line")
            << "<TABLE>\n      x" << 8 << "SlNo>" << false << "<TABLE>\nSlNo> x" << 13;
        QTest::newRow("visible blanks count as blanks")
            << "Page:" + ten + "|" << 5 << "<PageNo>" << true << QStringLiteral("Page:<PageNo>\u00BA\u00BA|") << 13;
    }

    void insertingATag()
    {
        QFETCH(QString, design);
        QFETCH(int, caret);
        QFETCH(QString, node);
        QFETCH(bool, visibleBlanks);
        QFETCH(QString, expected);
        QFETCH(int, caretAfter);
        test::ShellFixture fixture;
        storeScheme(fixture.company(), ReceiptType, Bill, templateText(VoucherDesign, {}));
        OpenDesigner designer;
        designer->setFormType(QStringLiteral("Accounts"), Bill, ReceiptType, ReceiptKind);
        designer->show();
        clickTab(designer->tabMain, 0);
        designer->txtDesign->setPlainText(design);
        if (visibleBlanks)
            click(designer->chkDotted);
        // The caret is set last, because setPlainText puts it back at the start.
        QTextCursor cursor = designer->txtDesign->textCursor();
        cursor.setPosition(caret);
        designer->txtDesign->setTextCursor(cursor);
        QTreeWidgetItem *item = nodeNamed(designer->trvPrint, node);
        QVERIFY(item);

        doubleClick(designer->trvPrint, item);

        QCOMPARE(designer->txtDesign->toPlainText(), expected);
        QCOMPARE(designer->txtDesign->textCursor().position(), caretAfter);
        // The window's remembered position must follow the caret too, so that a further tag would
        // go in behind this one.
        QCOMPARE(designer->rememberedCaret(), caretAfter);
        // Whatever the box shows, the design keeps blanks.
        QVERIFY(!designer->designText().contains(VisibleBlank));
        // Switching the tick off must turn the two remaining marks back into blanks. The literal
        // fits because a single row of the table uses visible blanks.
        if (visibleBlanks) {
            click(designer->chkDotted);
            QCOMPARE(designer->txtDesign->toPlainText(), QStringLiteral("Page:<PageNo>  |"));
        }
    }

    // Goes through the dialog twice with the same changed design. Cancelling must leave both the
    // row and the disk alone; accepting saves the row and writes the file, whose bytes must be the
    // stored text in the code page.
    void exportWritesTheTemplateInCodePage1252()
    {
        test::ShellFixture fixture;
        storeScheme(fixture.company(), ReceiptType, Bill, templateText(VoucherDesign, {}));
        OpenDesigner designer;
        designer->setFormType(QStringLiteral("Accounts"), Bill, ReceiptType, ReceiptKind);
        clickTab(designer->tabMain, 0);
        designer->txtDesign->setPlainText(QStringLiteral("caf\u00e9 <VchNo>]\n<TABLE>\nSlNo>"));
        const QString path = QDir(sys::resourcesFolder()).filePath(QStringLiteral("Bill20Dosprint.dps"));

        // Cancel: nothing is stored and no file is written.
        fixture.dialogs.answer(QVariant());
        click(designer->cmdExportSettings);
        QCOMPARE(fixture.messages.texts(), QStringList{"Action Aborted"});
        QCOMPARE(fixture.messages.shown()[0].icon(), int(ui::MsgExclamation));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(storedText(fixture.company(), ReceiptType, Bill)->split(TextPartSeparator).at(1),
                 VoucherDesign.join(CrLf));

        fixture.dialogs.answer(path);
        click(designer->cmdExportSettings);
        const std::optional<QString> stored = storedText(fixture.company(), ReceiptType, Bill);
        QCOMPARE(stored->split(TextPartSeparator).at(1), QStringLiteral("caf\u00e9 <VchNo>]\r\n<TABLE>\r\nSlNo>"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes, text::toWindows1252(*stored).bytes);
        // The literal is cut after the escape because a hex escape takes in all hex digits that
        // follow, and the c and a of the next word are such digits. Joined into one literal it
        // would no longer mean the byte A2. The same holds for the two literals cut before a
        // capital C below.
        QVERIFY(bytes.contains(QByteArray("><\xA2"
                                          "caf\xE9 <VchNo>]\r\n")));
        // The stored template had no settings, yet the export writes them from the window's
        // controls, starting with width 80 and condensed off.
        QVERIFY(bytes.contains(QByteArray("SlNo>\xA2"
                                          "CharWidth=80\x83"
                                          "Condensed=0\x83")));
    }

    // A cancelled import does not abort, unlike a cancelled export: the file with the proposed
    // name is read. The test puts that file in place first, with a design and a left margin unlike
    // the stored ones. The pound sign shows that the bytes are decoded from the code page.
    void cancellingTheImportDialogReadsTheProposedFile()
    {
        test::ShellFixture fixture;
        storeScheme(fixture.company(), ReceiptType, Bill, templateText(VoucherDesign, {}));
        const QString imported = templateText(
            {QStringLiteral("FROM FILE \u00a3<VchNo>  ]"), QStringLiteral("<TABLE>"), QStringLiteral("SlNo>")},
            {QStringLiteral("Left=7")});
        QFile file(QDir(sys::resourcesFolder()).filePath(QStringLiteral("Bill20Dosprint.dps")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text::toWindows1252(imported).bytes);
        // Closing writes out buffered data, so the window reads the complete file.
        file.close();
        OpenDesigner designer;
        designer->setFormType(QStringLiteral("Accounts"), Bill, ReceiptType, ReceiptKind);
        clickTab(designer->tabMain, 0);

        fixture.dialogs.answer(QVariant());
        click(designer->cmdImportSettings);

        QVERIFY(fixture.messages.texts().isEmpty());
        QCOMPARE(designer->designText(), QStringLiteral("FROM FILE \u00a3<VchNo>  ]\r\n<TABLE>\r\nSlNo>"));
        QCOMPARE(designer->txtLeft->text(), QStringLiteral("7"));
        // Stored only when the user saves.
        QCOMPARE(storedText(fixture.company(), ReceiptType, Bill)->split(TextPartSeparator).at(1),
                 VoucherDesign.join(CrLf));
    }

    // Compares three sources of the same job: the preview window, settings built by hand, and the
    // files written by a print without a window. Copy=2 must give two files with equal content.
    void printingIntoThePrintFolderWritesOneFilePerCopy()
    {
        test::ShellFixture fixture;
        QTemporaryDir folder;
        storeScheme(fixture.company(), ReceiptType, Bill,
                    templateText(VoucherDesign,
                                 {"Left=2", "ForwardFeed=1", "ReverseFeed=0", "Printer=<PrintToFile>", "FontName=DRAFT",
                                  "FontSize=10", "PrinterType=0", "Copy=2", "PrintFolder=" + folder.path()}));
        fillVoucher(2);
        const PrintRequest request{QStringLiteral("Accounts"), Bill, SchemeKind::TextMode, ReceiptType, ReceiptKind};

        // A preview first: the print that follows goes without it, and without a window of its own.
        PrintOnTextTemplate(request, {.preview = true});
        QPointer<frmPrintDesigner> preview = TextModePrintWindow();
        QVERIFY(preview);
        // The text and the job are taken now because the window is deleted before the print
        // starts. With the window gone, the later check for a print window speaks of the print
        // alone.
        const QString shown = preview->previewText();
        const QByteArray shownJob = PreviewJobBytes(shown, preview->printSettings());
        delete preview.data();
        // Counted after the preview is deleted, so an equal number afterwards shows that the print
        // left no widget behind.
        const qsizetype widgetsBefore = QApplication::allWidgets().size();
        PrintOnTextTemplate(request, {.print = true});
        QVERIFY(!preview);
        QVERIFY(!TextModePrintWindow());
        QVERIFY(QApplication::allWidgets().size() == widgetsBefore);
        QVERIFY(fixture.messages.texts().isEmpty());

        const QStringList lines = shown.split(CrLf);
        // The field is 13 characters wide: seven for the tag, five blanks and the closing bracket.
        // R-17 takes four of them, which leaves nine blanks.
        QCOMPARE(lines.first(), QStringLiteral("No : R-17") + QString(9, u' '));
        QVERIFY(shown.contains(QStringLiteral("Ledger 2")));
        // Repeats the stored settings by hand, so the expected job does not depend on how the
        // window reads them. The copies are left out because they show in the number of files and
        // not in the content of one.
        RawPrintSettings settings;
        settings.printer = QString::fromLatin1(PrintToFileEntry);
        settings.left = 2;
        settings.forwardFeed = 1;
        settings.fontName = QStringLiteral("DRAFT");
        settings.fontSize = 10;
        settings.printFolder = folder.path();
        const QByteArray job = PreviewJobBytes(shown, settings);
        // The print without a window sends what the preview shows, as the preview's Print would.
        QCOMPARE(shownJob, job);
        const QStringList files = QDir(folder.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 2);
        for (const QString &name : files) {
            QFile written(QDir(folder.path()).filePath(name));
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), job);
        }
        // Besides the files in the folder, a print also leaves the job in the bill test file, in a
        // single copy whatever Copy says.
        QFile billTest(billTestPath());
        QVERIFY(billTest.open(QIODevice::ReadOnly));
        QCOMPARE(billTest.readAll(), job);

        // A document to preview is shown, and printed nothing more.
        PrintOnTextTemplate(request, {.preview = true});
        QPointer<frmPrintDesigner> designer = TextModePrintWindow();
        QVERIFY(designer && designer->isVisible());
        QCOMPARE(designer->previewText(), shown);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);
        delete designer.data();
    }

    // The document a print without a window fills, and the way it sends it, are those of the
    // window's preview and its Print: listed fonts and sizes, ones the lists do not offer,
    // thermal and condensed, the default design of a scheme without one.
    void aPrintWithoutTheWindowSendsWhatThePreviewShows_data()
    {
        QTest::addColumn<QString>("design");
        QTest::addColumn<QStringList>("settings");
        const QString voucher = VoucherDesign.join(CrLf);
        QTest::newRow("listed font and size") << voucher << QStringList{"FontName=ROMAN", "FontSize=12", "Left=3"};
        QTest::newRow("font and size not listed")
            << voucher << QStringList{"FontName=Draft", "FontSize=9", "PrinterType=0"};
        QTest::newRow("thermal, condensed") << voucher << QStringList{"PrinterType=1", "Condensed=1", "Copy=0"};
        QTest::newRow("item lines and footer lines")
            << voucher << QStringList{"ItemLines=1", "FooterLines=2", "ForwardFeed=3", "ReverseFeed=2"};
        // Mixes all three line ends and has a visible blank in the stored text. The design goes
        // into the row unchanged, so both roads have to treat these in the same way.
        QTest::newRow("visible blanks and lone line ends")
            << (QStringLiteral("No :\u00ba<VchNo>  ]\r<TABLE>\nSlNo>CrLedger>    Amount>\r\n")) << QStringList{};
    }
    void aPrintWithoutTheWindowSendsWhatThePreviewShows()
    {
        QFETCH(QString, design);
        QFETCH(QStringList, settings);
        test::ShellFixture fixture;
        storeScheme(fixture.company(), ReceiptType, Bill,
                    QStringLiteral("><") + TextPartSeparator + design + TextPartSeparator
                        + settings.join(TextSettingSeparator));
        fillVoucher(3);
        const PrintRequest request{QStringLiteral("Accounts"), Bill, SchemeKind::TextMode, ReceiptType, ReceiptKind};

        // The document is filled before a window exists, so it cannot take any value from the
        // window's controls.
        const std::optional<TextDocument> document = FillTextDocument(request);

        OpenDesigner designer;
        designer->setFormType(QStringLiteral("Accounts"), Bill, ReceiptType, ReceiptKind);
        QVERIFY(fixture.messages.texts().isEmpty());
        // Without this check two empty texts would count as equal and the comparison below would
        // pass for nothing.
        QVERIFY(!designer->previewText().isEmpty());
        QCOMPARE(document->text, designer->previewText());
        QCOMPARE(PreviewJobBytes(document->text, document->settings),
                 PreviewJobBytes(designer->previewText(), designer->printSettings()));
        const RawPrintSettings shown = designer->printSettings();
        // These settings decide where the job goes, in which mode and how often. They are compared
        // one by one because equal job bytes would not prove them equal.
        QCOMPARE(document->settings.printer, shown.printer);
        QCOMPARE(document->settings.printFolder, shown.printFolder);
        QCOMPARE(document->settings.thermal, shown.thermal);
        QCOMPARE(document->settings.copies, shown.copies);
    }

    // A print without the window that cannot fill its document prints nothing and says why:
    // a design without the table tag, or a scheme that cannot be read.
    void aPrintWithoutTheWindowThatCannotFillPrintsNothing_data()
    {
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<int>("icon");
        QTest::newRow("no table tag") << false << int(ui::MsgCritical);
        QTest::newRow("a scheme that cannot be read") << true << int(ui::MsgExclamation);
    }
    void aPrintWithoutTheWindowThatCannotFillPrintsNothing()
    {
        QFETCH(bool, unreadable);
        QFETCH(int, icon);
        test::ShellFixture fixture;
        QTemporaryDir folder;
        // The unreadable case keeps a complete design, so the missing column is the one thing that
        // can stop it.
        const QStringList design = unreadable ? VoucherDesign : QStringList{QStringLiteral("No : <VchNo>     ]")};
        storeScheme(fixture.company(), ReceiptType, Bill,
                    templateText(design, {"Printer=<PrintToFile>", "PrinterType=0", "PrintFolder=" + folder.path()}));
        fillVoucher(2);
        if (unreadable)
            fixture.company().execute(
                QStringLiteral("ALTER TABLE tblPrintScheme RENAME COLUMN CharWidthSerialNo TO CharWidthGone"));
        // A failed check returns from the function early, so the column is given its name back by
        // a guard that runs on every way out. The guard is declared after the fixture and
        // therefore runs while the database is still there.
        const auto back = qScopeGuard([&] {
            if (unreadable)
                fixture.company().execute(
                    QStringLiteral("ALTER TABLE tblPrintScheme RENAME COLUMN CharWidthGone TO CharWidthSerialNo"));
        });
        const PrintRequest request{QStringLiteral("Accounts"), Bill, SchemeKind::TextMode, ReceiptType, ReceiptKind};

        // The print runs as a user action, so a failure that leaves PrintOnTextTemplate ends as a
        // message and not as an exception in the test.
        shell::RunUserAction([&] { PrintOnTextTemplate(request, {.print = true}); });

        const QStringList said = fixture.messages.texts();
        QCOMPARE(said.size(), 1);
        // The missing column is told in the words of a database error, so just its name is looked
        // for; the missing table tag has a fixed text and is compared in full.
        if (unreadable)
            QVERIFY2(said.first().contains(QStringLiteral("CharWidthSerialNo"), Qt::CaseInsensitive),
                     qPrintable(said.first()));
        else
            QCOMPARE(said.first(), noTableTagText());
        QCOMPARE(fixture.messages.shown().constLast().icon(), icon);
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
        QVERIFY(!TextModePrintWindow());
    }

    void printToFileShowsThePrintFolder()
    {
        test::ShellFixture fixture;
        OpenDesigner designer;
        clickTab(designer->tabMain, 0);
        // A widget counts as visible when all its parents are visible too, so the tab page that
        // holds the printer controls must be in front first.
        designer->tabPrint->setCurrentIndex(1);
        QCOMPARE(designer->cboPrinters->itemText(designer->cboPrinters->count() - 1), QStringLiteral("<PrintToFile>"));
        QVERIFY(!designer->txtPrintFolder->isVisible());

        // The entry must be recognised despite small letters and blanks around it, since the box
        // can be typed into. The folder box and its browse button then appear, with the proposed
        // folder already filled in.
        designer->cboPrinters->setEditText(QStringLiteral(" <printtofile> "));
        QVERIFY(designer->txtPrintFolder->isVisible());
        QVERIFY(designer->cmdBrowseFolder->isVisible());
        QCOMPARE(designer->txtPrintFolder->text(), QStringLiteral("D:\\PrintFolder"));

        fixture.dialogs.answer(QStringLiteral("/srv/bills"));
        click(designer->cmdBrowseFolder);
        QCOMPARE(designer->txtPrintFolder->text(), QStringLiteral("/srv/bills"));
        // Cancelling the browser keeps the folder.
        fixture.dialogs.answer(QVariant());
        click(designer->cmdBrowseFolder);
        QCOMPARE(designer->txtPrintFolder->text(), QStringLiteral("/srv/bills"));

        designer->cboPrinters->setEditText(QStringLiteral("Counter Epson"));
        QVERIFY(!designer->txtPrintFolder->isVisible());
        QVERIFY(!designer->cmdBrowseFolder->isVisible());
    }

    void printFolderTypedTheWindowsWay_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("made"); // under drive C; empty for none
        QTest::addColumn<QStringList>("said");
        QTest::newRow("C: lies under drive C") << "C:\\Bills\\Out"
                                               << "Bills/Out" << QStringList{};
        QTest::newRow("the proposed folder is missing")
            << "D:\\PrintFolder"
            << "" << QStringList{"Could not find the path requested by Print Folder D:\\PrintFolder"};
    }

    // The folder is shown as typed but looked up in the program's own place for drive C, so
    // C:\Bills\Out is the folder Bills/Out under driveC(). A folder that is not there gives a
    // message and no output.
    void printFolderTypedTheWindowsWay()
    {
        QFETCH(QString, typed);
        QFETCH(QString, made);
        QFETCH(QStringList, said);
        test::ShellFixture fixture;
        // The print expects the folder to exist, so it is made before the window opens.
        if (!made.isEmpty())
            QVERIFY(QDir(sys::driveC()).mkpath(made));
        storeScheme(fixture.company(), ReceiptType, Bill,
                    templateText(VoucherDesign, {"Printer=<PrintToFile>", "PrinterType=0", "PrintFolder=" + typed}));
        fillVoucher(1);
        OpenDesigner designer;
        designer->setFormType(QStringLiteral("Accounts"), Bill, ReceiptType, ReceiptKind);
        QCOMPARE(designer->txtPrintFolder->text(), typed);

        click(designer->cmdPrint);

        QCOMPARE(fixture.messages.texts(), said);
        // When the folder is missing the print must stop before the bill test file is written as
        // well.
        if (made.isEmpty()) {
            QCOMPARE(fixture.messages.shown().constFirst().icon(), int(ui::MsgCritical));
            QVERIFY(!QFile::exists(billTestPath()));
            return;
        }
        // The settings have no Copy item, so a single file is expected.
        QCOMPARE(QDir(QDir(sys::driveC()).filePath(made)).entryList(QDir::Files).size(), 1);
    }

    void keysOfTheWindow()
    {
        test::ShellFixture fixture;
        QTemporaryDir folder;
        storeScheme(
            fixture.company(), ReceiptType, Bill,
            templateText(VoucherDesign, {"Printer=<PrintToFile>", "PrinterType=0", "PrintFolder=" + folder.path()}));
        fillVoucher(1);
        OpenDesigner designer;
        designer->setFormType(QStringLiteral("Accounts"), Bill, ReceiptType, ReceiptKind);
        designer->show();
        // Focus checks need an active window, so the test waits for that before it sends any key.
        designer->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(designer.window));
        clickTab(designer->tabMain, 0);

        // Enter moves on from the fields of the settings, and the field with the focus is coloured.
        designer->tabPrint->setCurrentIndex(1);
        // Focus is first put on another box, so that the width box really receives it on the next
        // line even if it had it before.
        designer->txtLeft->setFocus();
        designer->txtWidth->setFocus();
        QTest::keyClick(designer->txtWidth, Qt::Key_Return);
        QVERIFY(!designer->txtWidth->hasFocus());
        // In the design box Enter is a new line.
        designer->txtDesign->setFocus();
        const int lines = designer->txtDesign->blockCount();
        QTest::keyClick(designer->txtDesign, Qt::Key_Return);
        QCOMPARE(designer->txtDesign->blockCount(), lines + 1);

        // F6 prints from any control; copies 0 prints one and shows 1.
        type(designer->txtPrintCopies, QStringLiteral("0"));
        designer->txtDesign->setFocus();
        // The key is sent to the design box, not to the print button, to show that the window
        // takes F6 from any control while the design box does not keep it for itself.
        QTest::keyClick(designer->txtDesign, Qt::Key_F6);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 1);
        QCOMPARE(designer->txtPrintCopies->text(), QStringLiteral("1"));

        // Esc closes.
        QTest::keyClick(designer->txtDesign, Qt::Key_Escape);
        QTRY_VERIFY(!designer.window);
    }
};

TAVRIN_REGISTER_TEST(FrmPrintDesignerTest)

#include "tst_frmprintdesigner.moc"
