#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "vouchertypes/VoucherTypePages.h"
#include "vouchertypes/frmVoucherType.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"
#include "shell/GlobalSettings.h"
#include "shell/AppContext.h"
#include "shell/Registry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace tavrin;
using namespace tavrin::vouchertypes;

namespace {

void logInAsAdministrator()
{
    shell::globalSettings().UserName = QStringLiteral("ADMIN");
    shell::globalSettings().IsAdmin = true;
}

void logInWithRights(const QString &rights)
{
    shell::globalSettings().UserName = QStringLiteral("CLERK");
    shell::globalSettings().IsAdmin = false;
    shell::globalSettings().AccessLevel = rights;
}

void type(QLineEdit *box, const QString &text)
{
    box->clear();
    QTest::keyClicks(box, text);
}

void chooseKind(frmVoucherType &window, qint64 kind)
{
    const int index = window.cboVoucherType->findData(kind);
    QVERIFY2(index >= 0, qPrintable(QString::number(kind)));
    window.cboVoucherType->setCurrentIndex(index);
}

QList<int> shownPages(const frmVoucherType &window)
{
    QList<int> pages;
    for (int page = 0; page < window.tabVoucherType->count(); ++page) {
        if (window.tabVoucherType->isTabVisible(page))
            pages.append(page);
    }
    return pages;
}

QStringList settingKeys(const frmVoucherType &window)
{
    QStringList keys;
    for (int row = 0; row < window.lstSettings->count(); ++row)
        keys.append(window.lstSettings->item(row)->data(Qt::UserRole).toString());
    return keys;
}

void tick(frmVoucherType &window, const QString &key)
{
    for (int row = 0; row < window.lstSettings->count(); ++row) {
        if (window.lstSettings->item(row)->data(Qt::UserRole).toString() == key) {
            window.lstSettings->item(row)->setCheckState(Qt::Checked);
            return;
        }
    }
    QFAIL(qPrintable(key));
}

// Every row of the table as text, hot keys included, to show that nothing moved.
QStringList voucherTypeRows(db::Connection &company)
{
    const db::Recordset rows = company.query(QStringLiteral(
        "SELECT VchTypeID, VchType, ParentID, ShortKey, GeneralSettings FROM tblVchType ORDER BY VchTypeID"));
    QStringList texts;
    for (int row = 0; row < rows.recordCount(); ++row) {
        QStringList fields;
        for (const QString &field : rows.fieldNames())
            fields.append(rows.value(row, field).toString());
        texts.append(fields.join(u'|'));
    }
    return texts;
}

qint64 addVoucherType(db::Connection &company, qint64 id, const QString &name, qint64 kind,
                      const QString &shortKey = QStringLiteral("<None>"), const QString &settings = {})
{
    company.execute(QStringLiteral("INSERT INTO tblVchType (VchTypeID, VchType, ParentID, ShortKey, GeneralSettings, "
                                   "ActiveStatus) VALUES (?, ?, ?, ?, ?, 1)"),
                    {id, name, kind, shortKey, settings});
    return id;
}

const QStringList AccountsKeys{
    QStringLiteral("BLNPRINTIMMEDIATELY"), QStringLiteral("BLNSHOWPREVIEW"),       QStringLiteral("BLNREFNO"),
    QStringLiteral("BLNCHEQUEDETAILS"),    QStringLiteral("BLNCHEQUEPRINTING"),    QStringLiteral("BLNSHOWLEDGERBALANCES"),
    QStringLiteral("BLNDuplicateGridEntry")};
const QStringList FeeReceiptKeys{
    QStringLiteral("BLNPRINTIMMEDIATELY"),       QStringLiteral("BLNSHOWPREVIEW"),
    QStringLiteral("BLNPARTYDETAILS"),           QStringLiteral("BLNSUBWINDOW"),
    QStringLiteral("BLNREJECTZEROVALUEVOUCHER"), QStringLiteral("BLNREJECTZEROVALUEITEMENTRY"),
    QStringLiteral("BLNDisableDateEditing")};
const QStringList GeneralKeys{
    QStringLiteral("BLNPRINTIMMEDIATELY"), QStringLiteral("BLNSHOWPREVIEW"),   QStringLiteral("BLNREFNO"),
    QStringLiteral("BLNPARTYDETAILS"),     QStringLiteral("BLNSALESSTAFF"),    QStringLiteral("BLNEXTRACHARGE"),
    QStringLiteral("BLNROUNDOFF"),         QStringLiteral("BLNPACK"),          QStringLiteral("BLNEDITBATCHDET"),
    QStringLiteral("BLNPIECESFORTEXTILES"), QStringLiteral("BLNFREE"),         QStringLiteral("BLNITEMDISCOUNTPERCENT"),
    QStringLiteral("BLNITEMDISCOUNTAMOUNT"), QStringLiteral("BLNREJECTZEROVALUEVOUCHER")};

const QString Duplicate = QStringLiteral("This Name already exists, enter a new one.");

} // namespace

class FrmVoucherTypeTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Per kind of the parent list: the pages on show and the options offered, in order.
    void pagesAndOptionsFollowTheKind_data()
    {
        QTest::addColumn<qint64>("kind");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QStringList>("keys");
        const QList<int> generalOnly{0};
        const QList<int> generalAndWidths{0, 6};
        for (qint64 kind : {7, 8, 9, 10})
            QTest::addRow("accounts %lld", kind) << kind << QList<int>{0, 1} << AccountsKeys;
        QTest::addRow("fee receipt") << qint64(24) << QList<int>{0, 4} << FeeReceiptKeys;
        // The click shows the later pages for these kinds; the catalogue keeps only the widths.
        for (qint64 kind : {23, 26, 27, 30, 31, 38, 40})
            QTest::addRow("general with widths %lld", kind) << kind << generalAndWidths << GeneralKeys;
        for (qint64 kind : {25, 29, 32, 33, 34, 35, 36, 37, 39, 50, 51})
            QTest::addRow("general %lld", kind) << kind << generalOnly << GeneralKeys;
    }
    void pagesAndOptionsFollowTheKind()
    {
        QFETCH(qint64, kind);
        QFETCH(QList<int>, pages);
        QFETCH(QStringList, keys);
        test::ShellFixture fixture;
        logInAsAdministrator();
        frmVoucherType window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        // From a kind of another branch, so that the change itself has to bring the layout.
        chooseKind(window, kind == 24 ? 7 : 24);
        tick(window, QStringLiteral("BLNSHOWPREVIEW"));
        chooseKind(window, kind);

        QCOMPARE(shownPages(window), pages);
        QCOMPARE(settingKeys(window), keys);
        // A change of kind leaves every option unticked, a key the new kind also offers too.
        QCOMPARE(window.checkedSettingKeys(), QStringList{});
        QVERIFY(window.windowTitle().startsWith(QStringLiteral("Voucher Type / Options (")));
    }

    void newVoucherTypeSavedWithItsOptionsAndTheHotKeyItTook()
    {
        test::ShellFixture fixture;
        logInAsAdministrator();
        db::Connection &company = fixture.company();
        addVoucherType(company, 60, QStringLiteral("Cash Receipt"), 7, QStringLiteral("Ctrl+3"));
        int explorerBuilds = 0;
        auto explorer = test::installAction(QString::fromLatin1(shell::ActionInitExplorer),
                                            [&explorerBuilds] { ++explorerBuilds; });

        frmVoucherType window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        type(window.txtVchType, QStringLiteral("Bank Receipt"));
        chooseKind(window, 7);
        tick(window, QStringLiteral("BLNSHOWPREVIEW"));
        tick(window, QStringLiteral("BLNDuplicateGridEntry"));
        window.cboShortKey->setCurrentIndex(window.cboShortKey->findText(QStringLiteral("Ctrl+3")));
        QTest::keyClick(window.txtVchType, Qt::Key_F5);

        const db::Recordset saved = company.query(
            QStringLiteral("SELECT VchTypeID, ParentID, GeneralSettings, ShortKey FROM tblVchType WHERE VchType = ?"),
            {QStringLiteral("Bank Receipt")});
        QCOMPARE(saved.recordCount(), 1);
        QCOMPARE(saved.value(0, QStringLiteral("ParentID")).toLongLong(), 7);
        QCOMPARE(saved.value(0, QStringLiteral("GeneralSettings")).toString(),
                 QStringLiteral("BLNSHOWPREVIEW;BLNDuplicateGridEntry;"));
        QCOMPARE(saved.value(0, QStringLiteral("ShortKey")).toString(), QStringLiteral("Ctrl+3"));
        QCOMPARE(company.scalar(QStringLiteral("SELECT ShortKey FROM tblVchType WHERE VchTypeID = 60")).toString(),
                 QStringLiteral("<None>"));
        QCOMPARE(explorerBuilds, 1);
        // Ready for the next one.
        QVERIFY(window.IsNewEntry());
        QCOMPARE(window.txtVchType->text(), QString());
        QVERIFY(fixture.messages.texts().isEmpty());
    }

    // A name another voucher type has: the save writes nothing, the hot key it would have
    // taken stays where it was, and the window keeps what was typed.
    void duplicateNameChangesNothing_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("new") << false;
        QTest::newRow("edit") << true;
    }
    void duplicateNameChangesNothing()
    {
        QFETCH(bool, editing);
        test::ShellFixture fixture;
        logInAsAdministrator();
        db::Connection &company = fixture.company();
        addVoucherType(company, 60, QStringLiteral("Cash Receipt"), 7, QStringLiteral("Ctrl+3"));
        const qint64 mine = addVoucherType(company, 61, QStringLiteral("Hall Fees"), 24, QStringLiteral("<None>"),
                                           QStringLiteral("BLNSHOWPREVIEW;"));
        const QStringList before = voucherTypeRows(company);
        int explorerBuilds = 0;
        auto explorer = test::installAction(QString::fromLatin1(shell::ActionInitExplorer),
                                            [&explorerBuilds] { ++explorerBuilds; });

        frmVoucherType window;
        QVERIFY(window.LoadWindow(editing ? mine : 0, editing));
        window.show();
        if (!editing)
            chooseKind(window, 24);
        type(window.txtVchType, QStringLiteral("Cash Receipt"));
        window.cboShortKey->setCurrentIndex(window.cboShortKey->findText(QStringLiteral("Ctrl+3")));
        QVERIFY(!window.cmdSave_Click());

        QCOMPARE(fixture.messages.texts(), QStringList{Duplicate});
        QCOMPARE(voucherTypeRows(company), before);
        QCOMPARE(explorerBuilds, 0);
        QVERIFY(window.isVisible());
        QCOMPARE(window.txtVchType->text(), QStringLiteral("Cash Receipt"));
        QCOMPARE(window.cboShortKey->currentText(), QStringLiteral("Ctrl+3"));
        QCOMPARE(window.focusWidget(), window.txtVchType);
    }

    void editShowsTheStoredTypeAndSavesItBack()
    {
        test::ShellFixture fixture;
        logInAsAdministrator();
        db::Connection &company = fixture.company();
        const qint64 id = addVoucherType(company, 60, QStringLiteral("Hall Fees"), 24, QStringLiteral("Ctrl+B"),
                                         QStringLiteral("BLNSUBWINDOW;BLNDisableDateEditing;"));
        company.execute(QStringLiteral("UPDATE tblVchType SET ColwidthStr = '2100;900;', Prefix = 'HF' WHERE VchTypeID = ?"),
                        {id});

        frmVoucherType window;
        QVERIFY(window.LoadWindow(id, true));
        window.show();
        QCOMPARE(window.cboVoucherType->currentData().toLongLong(), 24);
        QCOMPARE(window.checkedSettingKeys(),
                 (QStringList{QStringLiteral("BLNSUBWINDOW"), QStringLiteral("BLNDisableDateEditing")}));
        QCOMPARE(window.cboShortKey->currentText(), QStringLiteral("Ctrl+B"));
        QCOMPARE(window.txtPrefix->text(), QStringLiteral("HF"));
        // The stored widths over the fee receipt's default rows.
        QCOMPARE(window.msgColwidth->textMatrix(1, 1), QStringLiteral("2100"));
        QCOMPARE(window.msgColwidth->textMatrix(2, 1), QStringLiteral("900"));
        QCOMPARE(window.msgColwidth->textMatrix(3, 1), QStringLiteral("2000"));
        QVERIFY(window.cboVoucherType->isEnabled());

        type(window.txtVchType, QStringLiteral("Hostel Fees"));
        QVERIFY(window.cmdSave_Click());
        const db::Recordset saved = company.query(
            QStringLiteral("SELECT VchType, GeneralSettings, ColwidthStr FROM tblVchType WHERE VchTypeID = ?"), {id});
        QCOMPARE(saved.value(0, QStringLiteral("VchType")).toString(), QStringLiteral("Hostel Fees"));
        QCOMPARE(saved.value(0, QStringLiteral("GeneralSettings")).toString(),
                 QStringLiteral("BLNSUBWINDOW;BLNDisableDateEditing;"));
        QVERIFY(saved.value(0, QStringLiteral("ColwidthStr")).toString().startsWith(QStringLiteral("2100;900;2000;")));
        QVERIFY(!window.isVisible());
        QVERIFY(fixture.messages.texts().isEmpty());
    }

    // A voucher type with entries keeps its kind; a base voucher type keeps its name and kind.
    void kindLockedOnceInUseOrForABaseType_data()
    {
        QTest::addColumn<bool>("base");
        QTest::addColumn<bool>("withEntry");
        QTest::addColumn<bool>("kindFree");
        QTest::addColumn<bool>("nameFree");
        QTest::newRow("unused") << false << false << true << true;
        QTest::newRow("with a receipt") << false << true << false << true;
        QTest::newRow("base type") << true << false << false << false;
    }
    void kindLockedOnceInUseOrForABaseType()
    {
        QFETCH(bool, base);
        QFETCH(bool, withEntry);
        QFETCH(bool, kindFree);
        QFETCH(bool, nameFree);
        test::ShellFixture fixture;
        logInAsAdministrator();
        db::Connection &company = fixture.company();
        const qint64 id = base ? 24 : addVoucherType(company, 60, QStringLiteral("Hall Fees"), 24);
        if (withEntry)
            company.execute(QStringLiteral("INSERT INTO tblFeesReceipt (VchID, VchNO, VchTypeID) VALUES (1, 1, ?)"), {id});

        frmVoucherType window;
        QVERIFY(window.LoadWindow(id, true));
        QCOMPARE(window.cboVoucherType->isEnabled(), kindFree);
        QCOMPARE(window.txtVchType->isEnabled(), nameFree);
        QCOMPARE(window.cmdInherit->isVisibleTo(&window), !base);
    }

    void restoringWidthsAsksTheRightToEdit()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        const qint64 id = addVoucherType(company, 60, QStringLiteral("Hall Fees"), 24);
        company.execute(QStringLiteral("UPDATE tblVchType SET ColwidthStr = '2100;' WHERE VchTypeID = ?"), {id});
        logInWithRights(QStringLiteral("><VoucherType|E"));

        frmVoucherType window;
        QVERIFY(window.LoadWindow(id, true));
        QVERIFY(!window.CMDreSTOREcOLUMNwIDTH_Click());
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("User Permission denied for Updation.")});
        QCOMPARE(company.scalar(QStringLiteral("SELECT ColwidthStr FROM tblVchType WHERE VchTypeID = ?"), {id}).toString(),
                 QStringLiteral("2100;"));
    }

    void restoringWidthsEmptiesThemAndShowsTheTypeAgain()
    {
        test::ShellFixture fixture;
        logInAsAdministrator();
        db::Connection &company = fixture.company();
        const qint64 id = addVoucherType(company, 60, QStringLiteral("Hall Fees"), 24);
        company.execute(QStringLiteral("UPDATE tblVchType SET ColwidthStr = '2100;' WHERE VchTypeID = ?"), {id});

        frmVoucherType window;
        QVERIFY(window.LoadWindow(id, true));
        type(window.txtVchType, QStringLiteral("typed, not saved"));
        fixture.messages.answer(ui::MsgResult::Yes);
        QVERIFY(window.CMDreSTOREcOLUMNwIDTH_Click());
        QCOMPARE(fixture.messages.texts(),
                 QStringList{QStringLiteral("Do you want to restore column width of grid Columns")});
        QCOMPARE(company.scalar(QStringLiteral("SELECT ColwidthStr FROM tblVchType WHERE VchTypeID = ?"), {id}).toString(),
                 QString());
        QCOMPARE(window.txtVchType->text(), QStringLiteral("Hall Fees"));
        QCOMPARE(window.msgColwidth->textMatrix(1, 1), QStringLiteral("2000"));
    }

    // From the keyboard alone: the settings list's Enter leads to the page that follows it for
    // the kind, F11 and Shift+F11 go round the pages on show, Enter on the strip enters a page.
    void keyboardWalksThePagesOfTheKind()
    {
        test::ShellFixture fixture;
        logInAsAdministrator();
        frmVoucherType window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        chooseKind(window, 7);
        window.lstSettings->setFocus();
        QTest::keyClick(window.lstSettings, Qt::Key_Return);
        QCOMPARE(window.tabVoucherType->currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), window.treDebitGroupID);
        QTest::keyClick(window.treDebitGroupID, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window.treCreditGroupID);
        QTest::keyClick(window.treCreditGroupID, Qt::Key_F11);
        QCOMPARE(window.tabVoucherType->currentIndex(), 0);
        QTest::keyClick(window.tabVoucherType->tabBar(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window.txtVchType);

        chooseKind(window, 24);
        window.lstSettings->setFocus();
        QTest::keyClick(window.lstSettings, Qt::Key_Return);
        QCOMPARE(window.tabVoucherType->currentIndex(), 4);
        QTest::keyClick(window.tabVoucherType->tabBar(), Qt::Key_F11, Qt::ShiftModifier);
        QCOMPARE(window.tabVoucherType->currentIndex(), 0);
        QTest::keyClick(window.tabVoucherType->tabBar(), Qt::Key_F11, Qt::ShiftModifier);
        QCOMPARE(window.tabVoucherType->currentIndex(), 4);
    }

    void emptyNameRefused()
    {
        test::ShellFixture fixture;
        logInAsAdministrator();
        db::Connection &company = fixture.company();
        const QStringList before = voucherTypeRows(company);
        frmVoucherType window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        type(window.txtVchType, QStringLiteral("   "));
        window.tabVoucherType->setCurrentIndex(6);
        QVERIFY(!window.cmdSave_Click());
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("Enter Voucher Type Name")});
        QCOMPARE(window.tabVoucherType->currentIndex(), 0);
        QCOMPARE(voucherTypeRows(company), before);
    }
};

TAVRIN_REGISTER_TEST(FrmVoucherTypeTest)
#include "tst_frmvouchertype.moc"
