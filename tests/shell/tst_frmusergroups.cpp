/*
 * Drives the user group window with clicks and keys and checks what a save leaves in
 * tblUserGroupMaster, in the recorded messages and in the global settings. A test builds a
 * ShellFixture, logs a user in and then opens the window through LoadWindow, whose arguments pick
 * a new group (0, false) or a stored one (its ID, true). Small helpers find rows, click cells and
 * read check states. Entries in the rights text end in "><" and hold a key, a bar and the letters
 * of the rights withheld, so "Fees Head|N><" grants Fees Head without New.
 */
#include "Audit.h"
#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/Registry.h"
#include "shell/frmUserGroups.h"

#include "platform/ui/FlexGrid.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// An administrator whose own rights text a save of the groups must leave as it is.
void logInAs(const QString &userName)
{
    test::logIn({.name = userName, .administrator = true, .rights = QStringLiteral("unchanged")});
}

// Writes the row straight into the table, so a test can start from a rights text the window itself
// would not write, such as one with an unknown key. The ID is looked up by name afterwards, so the
// name must not be in the table yet.
qint64 insertGroup(db::Connection &company, const QString &name, const QString &rights)
{
    company.execute(QStringLiteral("INSERT INTO tblUserGroupMaster (GroupName, AccessLevel) VALUES (?, ?)"),
                    {name, rights});
    return company.scalar(QStringLiteral("SELECT ID FROM tblUserGroupMaster WHERE GroupName = ?"), {name}).toLongLong();
}

QString rightsOf(db::Connection &company, const QString &name)
{
    return company.scalar(QStringLiteral("SELECT AccessLevel FROM tblUserGroupMaster WHERE GroupName = ?"), {name})
        .toString();
}

// The cells as the view shows them, below the grid's heading; a cell never written reads empty.
QModelIndex at(const ui::FlexGrid *grid, int row, int column)
{
    return grid->model()->index(row, column);
}

QString cell(const ui::FlexGrid *grid, int row, int column)
{
    return at(grid, row, column).data().toString();
}

// Searches from the top and returns the first row whose text equals the given one, case included,
// or -1 when none does. Where the row may be missing, check the result before passing it on.
int rowWith(const ui::FlexGrid *grid, int column, const QString &text)
{
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        if (cell(grid, row, column) == text)
            return row;
    }
    return -1;
}

int rowOf(const ui::FlexGrid *grid, const QString &key)
{
    return rowWith(grid, frmUserGroups::ColKey, key);
}

int rowOfCaption(const ui::FlexGrid *grid, const QString &caption)
{
    return rowWith(grid, frmUserGroups::ColText, caption);
}

// Scrolls first, because visualRect depends on the scroll position: the rectangle of a row out of
// view would lie outside the viewport and the click would miss it. The event goes to the viewport,
// which is the widget that takes an item view's mouse input.
void clickCell(ui::FlexGrid *grid, int row, int column)
{
    grid->scrollTo(at(grid, row, column));
    const QRect rect = grid->visualRect(at(grid, row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
}

// What a right's cell shows: a ticked or an empty box; -1 for a cell never filled.
constexpr int Ticked = Qt::Checked;
constexpr int Empty = Qt::Unchecked;
int mark(const ui::FlexGrid *grid, int row, int column)
{
    const QVariant state = at(grid, row, column).data(Qt::CheckStateRole);
    // Qt::Unchecked is 0 and Qt::Checked is 2, so -1 cannot be taken for either. A plain toInt()
    // would give 0 and make a cell without a box look empty.
    return state.isValid() ? state.toInt() : -1;
}

// The cell as the grid draws it.
QImage drawn(ui::FlexGrid *grid, int row, int column)
{
    return grid->viewport()->grab(grid->visualRect(at(grid, row, column))).toImage();
}

qint64 groupCount(db::Connection &company)
{
    return company.scalar(QStringLiteral("SELECT COUNT(*) FROM tblUserGroupMaster")).toLongLong();
}

// A data folder that takes no writes, as the engine reports it.
void makeReadOnly(db::Connection &company)
{
    // Both settings belong to the connection and stay on for later statements, so call this after
    // the test's own rows are written. Reads still work, which is what lets a test count the
    // groups afterwards.
    if (test::onPostgres())
        company.execute(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    else
        company.execute(QStringLiteral("PRAGMA query_only = ON"));
}

const QString DuplicateGroup = QStringLiteral(
    "A user group with the same name already exists. Please choose a different one to continue.");

} // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data supplies the rows for the
// slot it is named after. The class has no fields: fixture and windows are locals of a slot,
// created in that order so that the windows go first when it ends.
class FrmUserGroupsTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Follows one group through a full round trip: clicks make it, a second window loads it, and
    // the text must be the same when stored, rebuilt from the marks and stored again.
    void newGroupWrittenByTheGridLoadsAndSavesBackUnchanged()
    {
        test::ShellFixture fixture;
        logInAs(QStringLiteral("ADMIN"));
        db::Connection &company = fixture.company();
        const qint64 audit = test::auditRowCount(company);

        frmUserGroups window;
        QVERIFY(window.LoadWindow(0, false));
        ui::FlexGrid *grid = window.msg;
        const int feesHead = rowOf(grid, QStringLiteral("Fees Head"));
        const int admission = rowOf(grid, QStringLiteral("Admission"));
        const int course = rowOf(grid, QStringLiteral("Course"));
        const int transactions = rowOfCaption(grid, QStringLiteral("Transactions"));
        QVERIFY(feesHead >= 0 && admission >= 0 && course >= 0 && transactions >= 0);
        const int voucher = transactions + 1;
        // Voucher rows come from the company's data, so the key is read from the grid. The row
        // right below the Transactions heading is taken as the first of them.
        const QString voucherKey = cell(grid, voucher, frmUserGroups::ColKey);
        QVERIFY2(voucherKey.endsWith(QLatin1String("Key")), "the model company has an active voucher type");

        QTest::keyClicks(window.txtGroupName, QStringLiteral("CLERKS"));
        // On a new group New starts ticked and Delete empty in this row. The two clicks swap them,
        // which is why the entry is expected as "Fees Head|N" and without a D.
        clickCell(grid, feesHead, frmUserGroups::ColNew);
        clickCell(grid, feesHead, frmUserGroups::ColDelete);
        // Taking View away removes the whole entry from the saved text instead of adding a letter
        // to it.
        clickCell(grid, admission, frmUserGroups::ColView);
        clickCell(grid, voucher, frmUserGroups::ColEdit);
        clickCell(grid, voucher, frmUserGroups::ColPrint);
        clickCell(grid, voucher, frmUserGroups::ColWait);
        // Space on the grid toggles the current cell as a click does.
        grid->setCurrentIndex(at(grid, course, frmUserGroups::ColCancel));
        QTest::keyClick(grid, Qt::Key_Space);
        QTest::keyClick(&window, Qt::Key_F5);

        const QString written = rightsOf(company, QStringLiteral("CLERKS"));
        QVERIFY(written.startsWith(QLatin1String("Create Company|D><")));
        // The separators on both sides are part of the search: the leading one rules out a longer
        // key that ends in the same words, the trailing one rules out further letters.
        QVERIFY(written.contains(QLatin1String("><Fees Head|N><")));
        QVERIFY(written.contains(QLatin1String("><Course|C|D><")));
        QVERIFY(!written.contains(QLatin1String("><Admission|")));
        QVERIFY(written.contains(QStringLiteral("><%1|E|D|A|W><").arg(voucherKey)));
        QVERIFY(fixture.messages.shown().isEmpty());
        // The window is ready for the next group.
        QVERIFY(window.txtGroupName->text().isEmpty());

        frmUserGroups edit;
        const qint64 id = company
                              .scalar(QStringLiteral("SELECT ID FROM tblUserGroupMaster WHERE GroupName = ?"),
                                      {QStringLiteral("CLERKS")})
                              .toLongLong();
        QVERIFY(edit.LoadWindow(id, true));
        QCOMPARE(edit.txtGroupName->text(), QStringLiteral("CLERKS"));
        QCOMPARE(edit.GetcheckedStr(), written);
        QTest::keyClick(&edit, Qt::Key_F5);
        QCOMPARE(rightsOf(company, QStringLiteral("CLERKS")), written);
        QVERIFY(!edit.isVisible());

        QCOMPARE(test::auditRowCount(company), audit);
        QCOMPARE(globalSettings().AccessLevel, QStringLiteral("unchanged"));
    }

    void storedRightsSaveBack_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("saved");
        // No bar means that nothing is withheld; the save adds the bar.
        QTest::newRow("entry without a bar") << "Course><"
                                             << "Course|><";
        QTest::newRow("withheld flags kept") << "Fees Head|N|D><Course|E|C><"
                                             << "Fees Head|N|D><Course|E|C><";
        // The saved order is that of the grid rows, so the stored order is lost: Admission stands
        // above Course.
        QTest::newRow("written in tree order") << "Course|><Admission|><"
                                               << "Admission|><Course|><";
        // The grid has no row with the key Stock History, so there is no mark from which the entry
        // could be written again.
        QTest::newRow("unknown key dropped") << "Stock History|><Course|><"
                                             << "Course|><";
        QTest::newRow("key compared with case") << "course|><"
                                                << "";
        QTest::newRow("empty string") << ""
                                      << "";
    }

    // Loads the group and saves it without a click in the grid, so a difference between the two
    // texts comes from reading and writing them alone.
    void storedRightsSaveBack()
    {
        QFETCH(QString, stored);
        QFETCH(QString, saved);
        test::ShellFixture fixture;
        logInAs(QStringLiteral("ADMIN"));
        db::Connection &company = fixture.company();
        const qint64 id = insertGroup(company, QStringLiteral("TEACHERS"), stored);
        const qint64 audit = test::auditRowCount(company);

        frmUserGroups window;
        QVERIFY(window.LoadWindow(id, true));
        // Checked for this one row because the saved text does not show how the marks were set on
        // loading. The loop relies on the columns from View to Delete being consecutive.
        if (stored == QLatin1String("Course><")) {
            const int course = rowOf(window.msg, QStringLiteral("Course"));
            for (int column = frmUserGroups::ColView; column <= frmUserGroups::ColDelete; ++column)
                QCOMPARE(mark(window.msg, course, column), Ticked);
        }
        QTest::mouseClick(window.cmdSave, Qt::LeftButton);

        QCOMPARE(rightsOf(company, QStringLiteral("TEACHERS")), saved);
        QVERIFY(fixture.messages.shown().isEmpty());
        QCOMPARE(test::auditRowCount(company), audit);
        // Someone else's group: the logged-in user's rights wait for the next login.
        QCOMPARE(globalSettings().AccessLevel, QStringLiteral("unchanged"));
    }

    // The counterpart to the tests that expect "unchanged": when the logged-in user belongs to the
    // saved group, the new text must also reach globalSettings().AccessLevel. The login is given
    // in small letters while the group is SALES, so finding the user's group must not depend on
    // case.
    void savingOwnGroupChangesRightsAtOnce()
    {
        test::ShellFixture fixture;
        // User SALES is in group SALES, the first group this window may edit.
        logInAs(QStringLiteral("sales"));
        db::Connection &company = fixture.company();
        const qint64 sales = company
                                 .scalar(QStringLiteral("SELECT ID FROM tblUserGroupMaster WHERE GroupName = ?"),
                                         {QStringLiteral("SALES")})
                                 .toLongLong();
        const qint64 audit = test::auditRowCount(company);

        frmUserGroups window;
        QVERIFY(window.LoadWindow(sales, true));
        clickCell(window.msg, rowOf(window.msg, QStringLiteral("Course")), frmUserGroups::ColView);
        QTest::keyClick(&window, Qt::Key_F5);

        const QString saved = rightsOf(company, QStringLiteral("SALES"));
        // The one click turns View on and leaves New, Edit, Cancel and Delete off, hence the four
        // letters. Comparing the whole text also shows that the group holds no other entry.
        QCOMPARE(saved, QStringLiteral("Course|N|E|C|D><"));
        QCOMPARE(globalSettings().AccessLevel, saved);
        QCOMPARE(test::auditRowCount(company), audit);
    }

    void refusals()
    {
        test::ShellFixture fixture;
        logInAs(QStringLiteral("ADMIN"));
        db::Connection &company = fixture.company();
        const qint64 admin = company
                                 .scalar(QStringLiteral("SELECT ID FROM tblUserGroupMaster WHERE GroupName = ?"),
                                         {QStringLiteral("ADMIN")})
                                 .toLongLong();
        frmUserGroups window;
        QVERIFY(window.LoadWindow(admin, true));
        QTest::keyClick(&window, Qt::Key_F5);
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("Default GroupNames can't be edited")});
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgCritical));
        QVERIFY(window.isVisible());

        // A right other than View on a row whose View is off is refused and changes nothing.
        fixture.messages.clear();
        const int course = rowOf(window.msg, QStringLiteral("Course"));
        QCOMPARE(mark(window.msg, course, frmUserGroups::ColView), Empty);
        clickCell(window.msg, course, frmUserGroups::ColEdit);
        QCOMPARE(fixture.messages.texts(),
                 QStringList{QStringLiteral("Please enable view permission before setting other permissions")});
        QCOMPARE(mark(window.msg, course, frmUserGroups::ColEdit), Empty);

        fixture.messages.clear();
        frmUserGroups fresh;
        QVERIFY(fresh.LoadWindow(0, false));
        QTest::keyClick(&fresh, Qt::Key_F5);
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("Please Enter Group Name")});
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
    }

    // The marks are check boxes the grid draws itself, whatever fonts the desktop has: no
    // letter stands in for them, and a ticked, an empty and a never-filled cell look apart.
    void rightsAreDrawnAsBoxes()
    {
        test::ShellFixture fixture;
        logInAs(QStringLiteral("ADMIN"));
        frmUserGroups window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        ui::FlexGrid *grid = window.msg;
        const int fees = rowOf(grid, QStringLiteral("Fees Head"));
        QCOMPARE(mark(grid, fees, frmUserGroups::ColView), Ticked);
        QCOMPARE(mark(grid, fees, frmUserGroups::ColDelete), Empty);
        QCOMPARE(mark(grid, fees, frmUserGroups::ColPrint), -1);
        for (int column = frmUserGroups::ColView; column <= frmUserGroups::ColWait; ++column)
            QVERIFY2(cell(grid, fees, column).isEmpty(), qPrintable(cell(grid, fees, column)));
        // Above them the headings keep their blanks; the key column is never seen.
        QCOMPARE(grid->textMatrix(0, frmUserGroups::ColView), QStringLiteral("View        "));
        QCOMPARE(grid->textMatrix(0, frmUserGroups::ColWait), QStringLiteral("WaitAuthorisation"));
        QCOMPARE(grid->colWidth(frmUserGroups::ColKey), 0);
        // A heading whose blanks make it wider than its column is not centred: its word would
        // lose its first letters.
        const QHeaderView *header = grid->horizontalHeader();
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int column = frmUserGroups::ColView; column <= frmUserGroups::ColWait; ++column) {
            const QString heading = grid->textMatrix(0, column);
            // A text 90 pixels wide with margins of 8 needs 98: in a column of 80 it must be
            // left-aligned, in one of 100 its alignment is not checked.
            if (QFontMetrics(header->font()).horizontalAdvance(heading) + margins > grid->colWidth(column))
                QVERIFY2(grid->cellAlignment(0, column) & Qt::AlignLeft, qPrintable(heading));
        }

        const QImage ticked = drawn(grid, fees, frmUserGroups::ColView);
        const QImage empty = drawn(grid, fees, frmUserGroups::ColDelete);
        const QImage unfilled = drawn(grid, fees, frmUserGroups::ColPrint);
        // A null picture would also differ from a drawn one, so without this check the next line
        // could pass with nothing drawn.
        QVERIFY(!ticked.isNull());
        QVERIFY(ticked != empty);
        QVERIFY(empty != unfilled);

        // Comes after the pictures, since it changes the cell they use as the empty one. With
        // Delete ticked nothing is withheld, and the entry ends right after its bar.
        clickCell(grid, fees, frmUserGroups::ColDelete);
        QCOMPARE(mark(grid, fees, frmUserGroups::ColDelete), Ticked);
        QVERIFY(cell(grid, fees, frmUserGroups::ColDelete).isEmpty());
        QVERIFY(window.GetcheckedStr().contains(QLatin1String("><Fees Head|><")));
    }

    void duplicateNameIsRefusedWithItsMessage_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("name");
        QTest::newRow("new group named as another") << false << "SALES";
        QTest::newRow("group renamed as another") << true << "ADMIN";
    }

    void duplicateNameIsRefusedWithItsMessage()
    {
        QFETCH(bool, edit);
        QFETCH(QString, name);
        test::ShellFixture fixture;
        logInAs(QStringLiteral("ADMIN"));
        db::Connection &company = fixture.company();
        const qint64 office = insertGroup(company, QStringLiteral("OFFICE"), QStringLiteral("Course|><"));
        const qint64 groups = groupCount(company);

        frmUserGroups window;
        QVERIFY(window.LoadWindow(edit ? office : 0, edit));
        window.show();
        // When editing, the box already holds OFFICE and typed keys would be added to it.
        window.txtGroupName->clear();
        QTest::keyClicks(window.txtGroupName, name);
        QTest::keyClick(window.txtGroupName, Qt::Key_F5);

        QCOMPARE(fixture.messages.texts(), QStringList{DuplicateGroup});
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
        QVERIFY(window.isVisible());
        QCOMPARE(window.focusWidget(), static_cast<QWidget *>(window.txtGroupName));
        QCOMPARE(window.txtGroupName->text(), name);
        QCOMPARE(groupCount(company), groups);
        QCOMPARE(rightsOf(company, QStringLiteral("OFFICE")), QStringLiteral("Course|><"));
    }

    // Of 70 typed letters the box keeps 50 and drops the other 20 without a message. The lookup
    // then uses the 50 letters, so it finds the group only if the name was stored whole.
    void groupNameTakesItsColumnLength()
    {
        test::ShellFixture fixture;
        logInAs(QStringLiteral("ADMIN"));
        frmUserGroups window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        QTest::keyClicks(window.txtGroupName, QString(70, QLatin1Char('g')));
        QCOMPARE(window.txtGroupName->text(), QString(50, QLatin1Char('g')));
        QTest::keyClick(window.txtGroupName, Qt::Key_F5);
        QVERIFY(fixture.messages.texts().isEmpty());
        QVERIFY(!rightsOf(fixture.company(), QString(50, QLatin1Char('g'))).isEmpty());
    }

    void readOnlyDataFolderIsNamed()
    {
        test::ShellFixture fixture;
        logInAs(QStringLiteral("ADMIN"));
        db::Connection &company = fixture.company();
        const qint64 groups = groupCount(company);
        frmUserGroups window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        // Done after LoadWindow, so the window opens as usual and the save is the first step to be
        // turned down.
        makeReadOnly(company);
        QTest::keyClicks(window.txtGroupName, QStringLiteral("CLERKS"));
        QTest::keyClick(window.txtGroupName, Qt::Key_F5);

        QCOMPARE(fixture.messages.texts(), QStringList{db::readOnlyText(company.server())});
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
        QCOMPARE(window.txtGroupName->text(), QStringLiteral("CLERKS"));
        QCOMPARE(groupCount(company), groups);
    }

    // F2 lists the user groups in the edit window, from wherever the user is typing.
    void f2ListsTheUserGroups()
    {
        test::ShellFixture fixture;
        logInAs(QStringLiteral("ADMIN"));
        QStringList opened;
        // The handler stands in for the edit window and notes its arguments. It holds opened by
        // reference, so opened is declared first and outlives it.
        const auto restore = test::installEditWindowHandler(
            [&opened](const QString &kind, qint64 vchTypeId, const QString &loginName) {
                opened << QStringLiteral("%1|%2|%3").arg(kind).arg(vchTypeId).arg(loginName);
            });
        frmUserGroups window;
        QVERIFY(window.LoadWindow(0, false));
        window.show();
        QTest::keyClick(window.txtGroupName, Qt::Key_F2);
        window.msg->setFocus();
        QTest::keyClick(window.msg, Qt::Key_F2);
        QCOMPARE(opened, (QStringList{QStringLiteral("User Group|0|"), QStringLiteral("User Group|0|")}));
        QVERIFY(window.isVisible());
    }

    void headerCellSetsItsGroupWhereViewIsChecked()
    {
        test::ShellFixture fixture;
        logInAs(QStringLiteral("ADMIN"));
        const qint64 id = insertGroup(fixture.company(), QStringLiteral("OFFICE"), QStringLiteral("Fees Head|N><"));
        frmUserGroups window;
        QVERIFY(window.LoadWindow(id, true));
        ui::FlexGrid *grid = window.msg;
        const int fees = rowOf(grid, QStringLiteral("Fees Head"));
        const int course = rowOf(grid, QStringLiteral("Course"));
        QCOMPARE(mark(grid, fees, frmUserGroups::ColNew), Empty);
        // A click on a section heading acts on the rows below it. New goes on for Fees Head and
        // stays off for Course, whose View is off, so the text changes from "Fees Head|N><" to
        // "Fees Head|><".
        clickCell(grid, rowOfCaption(grid, QStringLiteral("Masters")), frmUserGroups::ColNew);
        QCOMPARE(mark(grid, fees, frmUserGroups::ColNew), Ticked);
        QCOMPARE(mark(grid, course, frmUserGroups::ColNew), Empty);
        QCOMPARE(window.GetcheckedStr(), QStringLiteral("Fees Head|><"));
    }
};

TAVRIN_REGISTER_TEST(FrmUserGroupsTest)

#include "tst_frmusergroups.moc"
