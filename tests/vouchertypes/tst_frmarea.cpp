#include "Audit.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "vouchertypes/Areas.h"
#include "vouchertypes/frmArea.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Messages.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/helpers/CategoryTree.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace tavrin;
using namespace tavrin::vouchertypes;
using tavrin::test::AuditRow;
using tavrin::test::auditRows;

namespace {

void insertArea(db::Connection &company, qint64 id, const QString &name, const QString &path)
{
    db::insertRow(company, QStringLiteral("tblArea"),
                  {{QStringLiteral("AreaID"), id},
                   {QStringLiteral("Area"), name},
                   {QStringLiteral("Remarks"), QString()},
                   {QStringLiteral("ParentID"), path.section(u',', 1, 1)},
                   {QStringLiteral("HID"), path}});
}

QTreeWidgetItem *nodeOf(QTreeWidget *tree, const QString &key)
{
    for (QTreeWidgetItem *node : tree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
        if (shell::mdlCategory::CategoryNodeKey(node) == key)
            return node;
    return nullptr;
}

void clickNode(frmArea &window, const QString &key)
{
    window.show();
    QTreeWidgetItem *node = nodeOf(window.trvMain, key);
    QVERIFY2(node, qPrintable(key));
    for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        up->setExpanded(true);
    window.trvMain->scrollToItem(node);
    QTest::mouseClick(window.trvMain->viewport(), Qt::LeftButton, {}, window.trvMain->visualItemRect(node).center());
}

QStringList table(db::Connection &company, const QString &name)
{
    const db::Recordset rows = company.query(QStringLiteral("SELECT * FROM ") + name);
    QStringList lines;
    for (int row = 0; row < rows.recordCount(); ++row) {
        QStringList cells;
        for (int field = 0; field < rows.fieldCount(); ++field)
            cells << rows.row(row).at(field).toString();
        lines << cells.join(u'|');
    }
    lines.sort();
    return lines;
}

QString areaValue(db::Connection &company, qint64 id, const QString &column)
{
    return company.scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM tblArea WHERE AreaID = ?"), {id})
        .toString();
}

} // namespace

class FrmAreaTest : public tavrin::test::TestCase
{
    Q_OBJECT

    std::unique_ptr<test::ShellFixture> fixture;

protected:
    void tearDown() override { fixture.reset(); }
    void setUp() override
    {
        fixture = std::make_unique<test::ShellFixture>();
        shell::globalSettings().UserName = QStringLiteral("ADMIN");
        shell::globalSettings().IsAdmin = true;
        // NORTH (10) at the top, HILLS (11) beneath it, UPPER HILLS (12) beneath that.
        insertArea(fixture->company(), 10, QStringLiteral("NORTH"), QStringLiteral(",0,"));
        insertArea(fixture->company(), 11, QStringLiteral("HILLS"), QStringLiteral(",10,0,"));
        insertArea(fixture->company(), 12, QStringLiteral("UPPER HILLS"), QStringLiteral(",11,10,0,"));
        fixture->company().execute(QStringLiteral("DELETE FROM tbluserlog"));
    }

private Q_SLOTS:
    // A new area takes the largest id plus one (1 in an empty table), shown before it is saved;
    // without a chosen parent it sits at the top. The window stays open for the next area.
    void newArea_data()
    {
        QTest::addColumn<bool>("emptyTable");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parentKey");
        QTest::addColumn<qint64>("expectedId");
        QTest::addColumn<QString>("expectedParent");
        QTest::addColumn<QString>("expectedPath");

        QTest::newRow("empty table, no parent chosen") << true << "NORTH"
                                                       << "" << qint64(1) << "0"
                                                       << ",0,";
        QTest::newRow("the root chosen") << false << "SOUTH"
                                         << ",0," << qint64(13) << "0"
                                         << ",0,";
        QTest::newRow("beneath a sub-area, name with a quote") << false << "O'Neill Road"
                                                               << ",11,10,0," << qint64(13) << "11"
                                                               << ",11,10,0,";
    }
    void newArea()
    {
        QFETCH(bool, emptyTable);
        QFETCH(QString, name);
        QFETCH(QString, parentKey);
        QFETCH(qint64, expectedId);
        QFETCH(QString, expectedParent);
        QFETCH(QString, expectedPath);
        db::Connection &company = fixture->company();
        if (emptyTable)
            company.execute(QStringLiteral("DELETE FROM tblArea"));

        frmArea window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        QCOMPARE(window.lblCategoryID->text(), QString::number(expectedId));
        QTest::keyClicks(window.txtCategory, name);
        QTest::keyClicks(window.txtRemarks, QStringLiteral("by the lake"));
        if (!parentKey.isEmpty())
            clickNode(window, parentKey);
        QTest::keyClick(&window, Qt::Key_F5);

        QCOMPARE(fixture->messages.texts(), QStringList());
        QCOMPARE(areaValue(company, expectedId, QStringLiteral("Area")), name);
        QCOMPARE(areaValue(company, expectedId, QStringLiteral("Remarks")), QStringLiteral("by the lake"));
        QCOMPARE(areaValue(company, expectedId, QStringLiteral("ParentID")), expectedParent);
        QCOMPARE(areaValue(company, expectedId, QStringLiteral("HID")), expectedPath);
        const QList<AuditRow> audit = auditRows(company);
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.at(0).action, QStringLiteral("New Area ") + name + QStringLiteral(" Created"));
        QCOMPARE(audit.at(0).kind, QStringLiteral("New"));

        QVERIFY(window.isVisible());
        QVERIFY(window.txtCategory->text().isEmpty());
        QCOMPARE(window.lblCategoryID->text(), QString::number(expectedId + 1));
        QVERIFY(nodeOf(window.trvMain, QLatin1Char(',') + QString::number(expectedId) + expectedPath));
    }

    // Each refusal shows its message and leaves the table and the log as they were.
    // From the keyboard: name, remarks, the parent tree, and Enter from the tree on to Save.
    void keyboardGoesDownTheForm()
    {
        frmArea window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        QApplication::setActiveWindow(&window);
        window.txtCategory->setFocus();
        QTest::keyClicks(window.txtCategory, QStringLiteral("Lakeside"));
        QTest::keyClick(window.txtCategory, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window.txtRemarks);
        QTest::keyClick(window.txtRemarks, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window.trvMain);
        QTest::keyClick(window.trvMain, Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != window.trvMain);
    }

    void refusals_data()
    {
        QTest::addColumn<qint64>("editId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parentKey");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");

        QTest::newRow("blank name") << qint64(0) << "  "
                                    << ",0,"
                                    << "Required fields are not filled properly,Can't save" << int(ui::MsgInformation);
        QTest::newRow("a new area's name taken, in another case")
            << qint64(0) << "upper hills "
            << ",0,"
            << "A Area with the same name upper hills already exists,Choose another one to continue."
            << int(ui::MsgInformation);
        QTest::newRow("an area under itself") << qint64(10) << "NORTH"
                                              << ",10,0,"
                                              << "You can't Create a Area under itself" << int(ui::MsgExclamation);
        QTest::newRow("an area under its own sub-area")
            << qint64(10) << "NORTH"
            << ",12,11,10,0,"
            << "You can't move a Area under one of its own sub-areas" << int(ui::MsgExclamation);
        QTest::newRow("a missing area at the top") << qint64(99) << "GONE"
                                                   << ",0,"
                                                   << "You can't Create a Area under itself" << int(ui::MsgExclamation);
    }
    void refusals()
    {
        QFETCH(qint64, editId);
        QFETCH(QString, name);
        QFETCH(QString, parentKey);
        QFETCH(QString, message);
        QFETCH(int, icon);
        db::Connection &company = fixture->company();
        const QStringList before = table(company, QStringLiteral("tblArea"));

        frmArea window;
        QVERIFY(window.LoadWindow(editId, editId != 0));
        window.show();
        window.txtCategory->setText(name);
        clickNode(window, parentKey);
        QVERIFY(!window.cmdSave_Click());

        const QList<test::ShownMessage> shown = fixture->messages.shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).text, message);
        QCOMPARE(shown.at(0).icon(), icon);
        QCOMPARE(table(company, QStringLiteral("tblArea")), before);
        QVERIFY(auditRows(company).isEmpty());
        QVERIFY(window.isVisible());
    }

    // An edit moves the area with its whole branch, trims what was typed, does not test the
    // name against the other areas, logs the old and the new place, and closes.
    void editMovesTheAreaWithItsBranch()
    {
        db::Connection &company = fixture->company();
        frmArea window;
        QVERIFY(window.LoadWindow(10, true));
        window.show();
        QCOMPARE(window.txtCategory->text(), QStringLiteral("NORTH"));
        QCOMPARE(window.lblCategoryID->text(), QStringLiteral("10"));
        QCOMPARE(window.trvMain->currentItem(), window.trvMain->topLevelItem(0));
        window.txtCategory->setText(QStringLiteral(" None "));
        window.txtRemarks->setText(QStringLiteral(" hill roads "));
        clickNode(window, QStringLiteral(",1,0,"));
        QTest::keyClick(&window, Qt::Key_F5);

        QCOMPARE(fixture->messages.texts(), QStringList());
        QCOMPARE(areaValue(company, 10, QStringLiteral("Area")), QStringLiteral("None"));
        QCOMPARE(areaValue(company, 10, QStringLiteral("Remarks")), QStringLiteral("hill roads"));
        QCOMPARE(areaValue(company, 10, QStringLiteral("ParentID")), QStringLiteral("1"));
        QCOMPARE(areaValue(company, 10, QStringLiteral("HID")), QStringLiteral(",1,0,"));
        QCOMPARE(areaValue(company, 11, QStringLiteral("HID")), QStringLiteral(",10,1,0,"));
        QCOMPARE(areaValue(company, 12, QStringLiteral("HID")), QStringLiteral(",11,10,1,0,"));
        const QList<AuditRow> audit = auditRows(company);
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.at(0).action, QStringLiteral("Area None Updated"));
        QCOMPARE(audit.at(0).kind, QStringLiteral("Update"));
        QCOMPARE(audit.at(0).oldData, QStringLiteral("Area: NORTH Under: Area"));
        QCOMPARE(audit.at(0).newData, QStringLiteral("Area: None Under: None"));
        QVERIFY(!window.isVisible());
    }

    // Opened for an area that is not there, the window stays an edit: saving under another
    // area adds no row.
    void editOfAMissingAreaAddsNothing()
    {
        db::Connection &company = fixture->company();
        const QStringList before = table(company, QStringLiteral("tblArea"));
        frmArea window;
        QVERIFY(window.LoadWindow(99, true));
        QCOMPARE(window.lblCategoryID->text(), QStringLiteral("id"));
        window.txtCategory->setText(QStringLiteral("GONE"));
        clickNode(window, QStringLiteral(",10,0,"));
        QTest::keyClick(&window, Qt::Key_F5);

        QCOMPARE(fixture->messages.texts(), QStringList());
        QCOMPARE(table(company, QStringLiteral("tblArea")), before);
        QVERIFY(!window.isVisible());
    }

    // A save that fails leaves no row and no audit row: here the chosen parent was deleted
    // after the tree was filled.
    void failedSaveLeavesNoAuditRow()
    {
        db::Connection &company = fixture->company();
        frmArea window;
        QVERIFY(window.LoadWindow(0, false));
        window.txtCategory->setText(QStringLiteral("LAKESIDE"));
        clickNode(window, QStringLiteral(",12,11,10,0,"));
        company.execute(QStringLiteral("DELETE FROM tblArea WHERE AreaID = 12"));
        const QStringList before = table(company, QStringLiteral("tblArea"));
        QTest::keyClick(&window, Qt::Key_F5);

        QCOMPARE(fixture->messages.texts(),
                 QStringList{QStringLiteral("The chosen parent is no longer there. Choose the parent again.")});
        QCOMPARE(table(company, QStringLiteral("tblArea")), before);
        QVERIFY(auditRows(company).isEmpty());
        QCOMPARE(window.txtCategory->text(), QStringLiteral("LAKESIDE"));
    }

    // Opened by its class name for the ledger window's area box or tree, told the control by
    // property: the control gets the new area and the window closes.
    void fillsTheCallersControl_data()
    {
        QTest::addColumn<bool>("combo");
        QTest::newRow("area box") << true;
        QTest::newRow("area tree") << false;
    }
    void fillsTheCallersControl()
    {
        QFETCH(bool, combo);
        registerAreaWindow();
        const shell::RecordWindowFactory make = shell::recordWindowFactory(QString::fromLatin1(shell::WindowArea));
        QVERIFY(make);
        std::unique_ptr<shell::RecordWindow> window(make());
        QCOMPARE(window->objectName(), QStringLiteral("frmArea"));
        auto *areas = qobject_cast<frmArea *>(window.get());
        QCOMPARE(areas->Kind().masterType, QStringLiteral("AREA"));

        QComboBox box;
        box.addItem(QStringLiteral("None"), 1);
        QTreeWidget tree;
        QVERIFY(window->LoadWindow(0, false));
        window->setHandBack(combo ? shell::HandBack(&box) : shell::HandBack(&tree));
        QTest::keyClicks(areas->txtCategory, QStringLiteral("EAST"));
        clickNode(*areas, QStringLiteral(",10,0,"));
        QTest::keyClick(areas, Qt::Key_F5);

        QCOMPARE(fixture->messages.texts(), QStringList());
        QCOMPARE(areaValue(fixture->company(), 13, QStringLiteral("HID")), QStringLiteral(",10,0,"));
        QCOMPARE(auditRows(fixture->company()).size(), 1);
        QVERIFY(!window->isVisible());
        if (combo) {
            QCOMPARE(box.currentText(), QStringLiteral("EAST"));
            QCOMPARE(box.currentData().toLongLong(), qint64(13));
        } else {
            QCOMPARE(tree.topLevelItem(0)->text(0), QStringLiteral("Area"));
            QCOMPARE(tree.currentItem(), tree.topLevelItem(0));
            QVERIFY(nodeOf(&tree, QStringLiteral(",13,10,0,")));
        }
    }

    // The category mode works on the item categories, where an edit's name is tested too.
    void categoryMode()
    {
        db::Connection &company = fixture->company();
        frmArea window(Areas::MasterType::Category);
        QVERIFY(window.LoadWindow(0, false));
        QCOMPARE(window.windowTitle(), QStringLiteral("Category"));
        QCOMPARE(window.trvMain->topLevelItem(0)->text(0), QStringLiteral("CATEGORY"));
        QCOMPARE(window.lblCategoryID->text(), QStringLiteral("2"));
        QTest::keyClicks(window.txtCategory, QStringLiteral("STATIONERY"));
        clickNode(window, QStringLiteral(",1,0,"));
        QTest::keyClick(&window, Qt::Key_F5);
        QCOMPARE(fixture->messages.texts(), QStringList());
        QCOMPARE(
            company.scalar(QStringLiteral("SELECT HID FROM tblCategories WHERE Category = 'STATIONERY'")).toString(),
            QStringLiteral(",1,0,"));
        QCOMPARE(auditRows(company).at(0).action, QStringLiteral("New Category STATIONERY Created"));

        frmArea edit(Areas::MasterType::Category);
        QVERIFY(edit.LoadWindow(2, true));
        edit.txtCategory->setText(QStringLiteral("general"));
        QTest::keyClick(&edit, Qt::Key_F5);
        QCOMPARE(fixture->messages.texts(),
                 QStringList{QStringLiteral(
                     "A Category with the same name 'general' already exists,Choose another one to continue.")});
        QCOMPARE(company.scalar(QStringLiteral("SELECT Category FROM tblCategories WHERE CategoryID = 2")).toString(),
                 QStringLiteral("STATIONERY"));
    }

    // A parent reached with the arrow keys is chosen as one clicked.
    void aParentReachedByTheKeys()
    {
        frmArea window;
        QVERIFY(window.LoadWindow(0, false));
        window.txtCategory->setText(QStringLiteral("VALLEY"));
        clickNode(window, QStringLiteral(",10,0,"));
        QTest::keyClick(window.trvMain, Qt::Key_Right);
        QTest::keyClick(window.trvMain, Qt::Key_Down);
        QCOMPARE(window.ParentKey(), QStringLiteral(",11,10,0,"));
        QVERIFY(window.cmdSave_Click());
        QCOMPARE(areaValue(fixture->company(), 13, QStringLiteral("HID")), QStringLiteral(",11,10,0,"));
    }

    // No user group holds the AREA key: a clerk, whatever his rights, cannot open the window.
    void onlyAdministratorsKeepAreas()
    {
        shell::globalSettings().UserName = QStringLiteral("CLERK");
        shell::globalSettings().IsAdmin = false;
        shell::globalSettings().AccessLevel = QStringLiteral("><Ledger|><Account Group|><");
        frmArea window;
        QVERIFY(!window.LoadWindow(0, false));
        QCOMPARE(fixture->messages.texts(), QStringList{QStringLiteral("User Permission denied for all Activities.")});
    }
};

TAVRIN_REGISTER_TEST(FrmAreaTest)

#include "tst_frmarea.moc"
