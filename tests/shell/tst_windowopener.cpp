/*
 * Drives OpenEntryWindow with actions, names and voucher types and checks which window comes up,
 * which rights are asked and what load the window receives. Fake record windows are registered
 * under the real class names; they append each load to one shared list, and a running serial tells
 * a reused window from a new one. A typical test installs its fake, makes the main window, logs a
 * user in, opens an entry, and then compares the recorded loads, the messages and the main
 * window's child windows. The later tests cover openings that end in a menu action, a message or
 * nothing.
 */
#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/RecordWindow.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmMDIMain.h"
#include "shell/frmUsers.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// Expected from the opener when it asks for a right to view, and equally from a fake window that
// refuses its own load.
const QString Denied = QStringLiteral("User Permission denied for all Activities.");
// The fake windows' own right to be viewed: withheld, every fake refuses its LoadWindow.
const QString FakeKey = QStringLiteral("Fake");

// One LoadWindow a fake window received.
struct LoadCall
{
    // The fake's object name, which it sets to the class it stands for.
    QString className;
    // Two calls with the same serial went to the same window.
    int serial = 0;
    // True when the load came through loadVoucher, false when it came through clearEntry or
    // loadEntry.
    bool voucherShape = false;
    bool editMode = false;
    qint64 refID = 0;
    // Taken at the moment of the load, so it tells whether the window was shown before or after
    // loading.
    bool visible = false;
    // Filled by a voucher load; for a master it keeps its defaults.
    RecordWindow::VoucherLoad voucher;
};

// The list lives outside the windows, so the loads of a window that has since been discarded can
// still be compared with those of its successor.
QList<LoadCall> &loadCalls()
{
    static QList<LoadCall> calls;
    return calls;
}

// A record window of any class: it records every LoadWindow it receives. Its fields carry
// the names the opener gives the focus to, after one it has no reason to focus.
class FakeEntryWindow : public RecordWindow
{
public:
    // The counter goes up before it is copied, so the first fake after setUp has serial 1 and the
    // next one 2.
    explicit FakeEntryWindow(const QString &className) : RecordWindow({.rightsKey = FakeKey}), serial(++made)
    {
        // fakesOf picks out the fakes by this name.
        setObjectName(className);
        auto *layout = new QVBoxLayout(this);
        // The order matters: txtOther is made first and so comes first in the tab order, and the
        // tests expect the focus there when the opener gives it to no other box.
        for (const char *name : {"txtOther", "txtVchNo", "txtRecieptNo", "txtQuestionNo", "dtpVchDate", "dtpDate",
                                 "trvMain", "cboClass"}) {
            auto *field = new QLineEdit(this);
            field->setObjectName(QString::fromLatin1(name));
            layout->addWidget(field);
        }
    }

    // Counts the fakes ever made since setUp, including those already deleted, so a test can prove
    // that no window was made even for a moment.
    static inline int made = 0;
    // Transaction windows refuse their load while it is set.
    static inline bool refuseVoucher = false;
    const int serial;

protected:
    // The load of a new record arrives here without an id and is therefore recorded with id 0 and
    // the edit flag off.
    void clearEntry() override { record(false, 0); }
    bool loadEntry(qint64 refID) override
    {
        record(true, refID);
        return true;
    }
    bool loadVoucher(const VoucherLoad &request) override
    {
        // Recorded before the answer is given, so a refused load is in the list as well.
        loadCalls().append({objectName(), serial, true, request.editMode, request.refID, isVisible(), request});
        return !refuseVoucher;
    }
    bool validate() override { return true; }
    void saveEntry(db::Transaction &) override {}
    QWidget *keyField() const override { return nullptr; }

private:
    void record(bool edit, qint64 refID)
    {
        loadCalls().append({objectName(), serial, false, edit, refID, isVisible(), {}});
    }
};

test::ScopedHandler installFake(const QString &className)
{
    // The factory runs after this function has returned, so it holds its own copy of the class
    // name. Each run gives a new window with a serial of its own.
    return test::installRecordWindow(className, [className] { return new FakeEntryWindow(className); });
}

// The main window's fake windows of a class, once the windows discarded so far are gone.
QList<FakeEntryWindow *> fakesOf(const frmMDIMain &main, const QString &className)
{
    // A window discarded with deleteLater exists until its deferred delete event is delivered. No
    // event loop runs between the steps of a test, so the events are sent by hand; without this a
    // discarded window could still be counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<FakeEntryWindow *> windows;
    // FakeEntryWindow has no Q_OBJECT macro, so qobject_cast cannot be used on it; dynamic_cast
    // leaves out child windows of other types.
    for (QWidget *child : main.ChildWindows())
        if (auto *fake = dynamic_cast<FakeEntryWindow *>(child); fake && fake->objectName() == className)
            windows.append(fake);
    return windows;
}

// Counts child windows of any class, where fakesOf keeps to the fakes of one class.
int countWindows(const frmMDIMain &main)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return int(main.ChildWindows().size());
}

// A voucher type of the kind, active, with a name of its own; its id.
qint64 addVoucherType(db::Connection &company, int kind)
{
    // The id is kept apart from the kind, so a mix-up of the two shows: kind 34 gets id 934, with
    // 34 stored in ParentID.
    const qint64 id = 900 + kind;
    db::insertRow(company, QStringLiteral("tblVchType"),
                  {{QStringLiteral("VchTypeID"), id},
                   {QStringLiteral("VchType"), QStringLiteral("Type of kind %1").arg(kind)},
                   {QStringLiteral("ParentID"), kind},
                   {QStringLiteral("ActiveStatus"), 1},
                   {QStringLiteral("ShortKey"), QStringLiteral("<None>")}});
    return id;
}

// What a second opening finds: the window of the first, a new window that replaces it, or a new
// window beside it. The first two leave one window, the last leaves two.
enum Instance { Shared, UnloadFirst, New };
// What is left of a window that refused its load: nothing, a window that is not visible, or a
// visible one.
enum Refused { Unloaded, KeptUnshown, ShownAnyway };

} // namespace

class WindowOpenerTest : public test::TestCase
{
    Q_OBJECT

protected:
    // The list and the counters are static, so without this reset a data row would start with the
    // loads, serials and refusal switch of the row before.
    void setUp() override
    {
        loadCalls().clear();
        FakeEntryWindow::made = 0;
        FakeEntryWindow::refuseVoucher = false;
    }

    // The opener reads rights and voucher types; the windows it opens here are stand-ins.
    test::ReadOnlyCompany readOnlyCompany;

private Q_SLOTS:
    // Every master of the opener's table: the right it asks first (refused with the check's
    // own message before any window is made), the LoadWindow its window receives, whether
    // the window was already on screen then, which window a second opening gets, and what
    // becomes of a window that refuses to load.
    void masters_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        // It is 0 where the opener asks no right of its own; rightsKey is empty in the same rows,
        // and the test then skips the part that withholds the right.
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("rightsKey");
        QTest::addColumn<int>("instance");
        QTest::addColumn<bool>("shownBeforeLoad");
        QTest::addColumn<int>("refused");
        QTest::addColumn<int>("loadsPerOpening");

        const QString edit = QStringLiteral("Edit");
        const QString create = QStringLiteral("New");
        // The tag joins action and name, as in "New Course", so a failing row can be told by its
        // tag. The enums travel as int, since they are not declared as meta types.
        auto row = [](const QString &action, const char *name, const char *className, int right, const char *rightsKey,
                      Instance instance, bool shownBeforeLoad, Refused refused, int loadsPerOpening = 1) {
            QTest::addRow("%s %s", qPrintable(action), name)
                << action << QString::fromLatin1(name) << QString::fromLatin1(className) << right
                << QString::fromLatin1(rightsKey) << int(instance) << shownBeforeLoad << int(refused)
                << loadsPerOpening;
        };
        row(edit, "User Group", WindowUserGroups, 0, "", UnloadFirst, false, Unloaded, 1);
        // For a new user group or a new user the window is already on screen while it loads, which
        // is also why it is expected to stay visible after a refusal.
        row(create, "User Group", WindowUserGroups, RightCreate, "User Group", Shared, true, ShownAnyway, 1);
        row(edit, "User", WindowUsers, 0, "", Shared, false, Unloaded, 1);
        row(create, "User", WindowUsers, RightCreate, "User", Shared, true, ShownAnyway, 1);
        row(edit, "SmsScheme", WindowSmsScheme, RightUpdate, "SmsScheme", UnloadFirst, false, ShownAnyway, 1);
        row(create, "SmsScheme", WindowSmsScheme, RightCreate, "SmsScheme", UnloadFirst, false, ShownAnyway, 1);
        // The two actions ask under different keys: Edit asks the right to view "Documents", New
        // the right to create "Document".
        row(edit, "Document", WindowDocuments, RightView, "Documents", UnloadFirst, false, KeptUnshown, 1);
        row(create, "Document", WindowDocuments, RightCreate, "Document", UnloadFirst, false, ShownAnyway, 1);
        // The rights key differs from the name here: "Admission" is checked as "Student".
        row(create, "Admission", WindowStudent, RightCreate, "Student", UnloadFirst, false, ShownAnyway, 1);
        row(edit, "Admission", WindowStudent, 0, "", UnloadFirst, false, KeptUnshown, 1);
        const QList<QPair<const char *, const char *>> freshEachTime{
            {"Student Category", WindowStudentCategory},
            {"Fees Head", WindowFeeHead},
            {"Fees Structure", WindowFeeStructure},
            {"Concession Template", WindowConcessionTemplate},
            {"CourseCategory", WindowCourseCategory},
            {"Course", WindowCourse},
            {"Semester", WindowSemester},
            {"Department", WindowDepartment},
            {"Carrier", WindowCarrier},
            {"Bus Route", WindowBusRoute},
            {"Bus Stop", WindowBusStop},
            {"Subject", WindowSubject},
            {"Accredited University", WindowUniversity},
            {"Ledger", WindowLedger},
        };
        // For these masters New is checked under the master's own name. Both actions replace an
        // open window; after a refusal Edit leaves the window unshown, while New shows it anyway.
        for (const auto &[name, className] : freshEachTime) {
            row(edit, name, className, 0, "", UnloadFirst, false, KeptUnshown, 1);
            row(create, name, className, RightCreate, name, UnloadFirst, false, ShownAnyway, 1);
        }
        // There is no row for New, because a new employee goes through the main window's menu
        // action; newByTheMainWindow covers it.
        row(edit, "Employee", WindowEmployee, 0, "", Shared, false, KeptUnshown, 1);
        row(edit, "EmployeeCategory", WindowEmployeeCategory, 0, "", Shared, false, KeptUnshown, 1);
        row(create, "EmployeeCategory", WindowEmployeeCategory, RightCreate, "EmployeeCategory", Shared, false,
            ShownAnyway, 1);
        const QList<QPair<const char *, const char *>> freshWhenNew{
            {"Question Classification", WindowClassification},
            {"Certificate Template", WindowCertificateTemplate},
            {"Question", WindowQuestion},
        };
        // Edit loads the record into the window already open, while New discards that window and
        // makes another.
        for (const auto &[name, className] : freshWhenNew) {
            row(edit, name, className, 0, "", Shared, false, KeptUnshown, 1);
            row(create, name, className, RightCreate, name, UnloadFirst, false, ShownAnyway, 1);
        }
        row(edit, "Account Group", WindowAccountGroup, 0, "", Shared, false, KeptUnshown, 1);
        row(create, "Account Group", WindowAccountGroup, RightCreate, "Account Group", Shared, false, ShownAnyway, 1);
        // Loaded once more after it is on screen, when the first load was allowed.
        row(edit, "CostCentre", WindowCostCentre, 0, "", Shared, false, KeptUnshown, 2);
        row(create, "CostCentre", WindowCostCentre, RightCreate, "CostCentre", Shared, false, ShownAnyway, 1);
        // Each opening adds a window, so two openings leave two of them side by side.
        row(edit, "VoucherType", WindowVoucherType, 0, "", New, false, KeptUnshown, 1);
        row(create, "VoucherType", WindowVoucherType, RightCreate, "VoucherType", New, false, ShownAnyway, 1);
    }

    // Goes through three situations, each with a main window of its own so that leftover windows
    // cannot disturb the counts: the opener's right withheld, the window's right withheld, and
    // both held. The first is skipped for rows without a rights key.
    void masters()
    {
        QFETCH(QString, action);
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(int, right);
        QFETCH(QString, rightsKey);
        QFETCH(int, instance);
        QFETCH(bool, shownBeforeLoad);
        QFETCH(int, refused);
        QFETCH(int, loadsPerOpening);
        test::ShellFixture fixture(readOnlyCompany);
        const auto fake = installFake(className);
        const bool edit = action == QLatin1String("Edit");
        // A "New" ignores the id it is given.
        const qint64 refID = 42;
        // New is called with 42 as well, yet its load is expected to show 0.
        const qint64 loadedId = edit ? refID : 0;

        if (!rightsKey.isEmpty()) {
            // The opener's own right withheld: its message, and no window is made.
            frmMDIMain main;
            // A withheld right to view means that the key is absent altogether, so the clerk gets
            // the fake windows' key and no other.
            if (right == RightView) {
                test::logInAsClerkHolding({FakeKey});
            } else {
                test::logInAsClerkHolding({FakeKey});
                // For creating and updating, the key is present but carries a marker, |N for
                // create and |E for update. The refusal must then name that one right.
                globalSettings().AccessLevel += rightsKey
                    + (right == RightCreate ? QStringLiteral("|N><") : QStringLiteral("|E><"));
            }
            const int madeBefore = FakeEntryWindow::made;
            QVERIFY(!OpenEntryWindow(action, false, 0, refID, name));
            const QString message = right == RightCreate ? QStringLiteral("User Permission denied for Creating New.")
                : right == RightUpdate                   ? QStringLiteral("User Permission denied for Updation.")
                                                         : Denied;
            QCOMPARE(fixture.messages.texts(), QStringList{message});
            QCOMPARE(FakeEntryWindow::made, madeBefore);
            // The refusal comes before the window is asked for, so neither the counter nor the
            // list of loads may have moved.
            QVERIFY(loadCalls().isEmpty());
            fixture.messages.clear();
        }

        {
            // The window's own right withheld: it refuses its load and says so itself.
            frmMDIMain main;
            // A widget inside another counts as visible only while its ancestors are shown, so the
            // isVisible checks need the main window on screen.
            main.show();
            test::logInAsClerkHolding(rightsKey.isEmpty() ? QStringList() : QStringList{rightsKey});
            // The result is true although the window refused its load; a refusal by the opener
            // itself gave false above.
            QVERIFY(OpenEntryWindow(action, false, 0, refID, name));
            QCOMPARE(fixture.messages.texts(), QStringList{Denied});
            fixture.messages.clear();
            // The window's right is checked before clearEntry or loadEntry is called, so a refused
            // load leaves no entry in the list.
            QVERIFY(loadCalls().isEmpty());
            const QList<FakeEntryWindow *> windows = fakesOf(main, className);
            if (refused == Unloaded) {
                QVERIFY(windows.isEmpty());
            } else {
                QCOMPARE(windows.size(), 1);
                QCOMPARE(windows.first()->isVisible(), refused == ShownAnyway);
            }
        }

        frmMDIMain main;
        main.show();
        // The clerk needs both keys: the opener's for the first check and the fake's own for the
        // load.
        test::logInAsClerkHolding(rightsKey.isEmpty() ? QStringList{FakeKey} : QStringList{FakeKey, rightsKey});
        QVERIFY(OpenEntryWindow(action, false, 0, refID, name));
        QVERIFY(OpenEntryWindow(action, false, 0, refID, name));
        QCOMPARE(fixture.messages.texts(), QStringList());

        // Two openings with one load each give 2 calls; Edit of a cost centre loads twice per
        // opening and gives 4.
        QCOMPARE(loadCalls().size(), 2 * loadsPerOpening);
        for (const LoadCall &call : std::as_const(loadCalls())) {
            QCOMPARE(call.className, className);
            QVERIFY(!call.voucherShape);
            QCOMPARE(call.editMode, edit);
            QCOMPARE(call.refID, loadedId);
        }
        QCOMPARE(loadCalls().first().visible, shownBeforeLoad);
        // The second call belongs to the same opening as the first, and by then the window has
        // been shown.
        if (loadsPerOpening > 1)
            QVERIFY(loadCalls().at(1).visible);

        // The refused window above already took serial 1. For New Course the two openings then
        // give 2 and 3, which differ, and one window is left, with serial 3. For Edit Employee
        // both loads carry serial 2.
        const int first = loadCalls().first().serial;
        const int second = loadCalls().last().serial;
        const QList<FakeEntryWindow *> windows = fakesOf(main, className);
        QCOMPARE(first == second, instance == Shared);
        QCOMPARE(windows.size(), instance == New ? 2 : 1);
        // The window that took the last load must also be the last child window, and it must be on
        // screen.
        QCOMPARE(windows.last()->serial, second);
        QVERIFY(windows.last()->isVisible());
    }

    // A transaction window is chosen by its voucher type's kind and loaded with the type:
    // its name, the edit flag and document, the type and its kind. A second "New" of the
    // accounts vouchers, fee receipts and kind 45 gets a window of its own, the others reuse
    // theirs; the focus goes to the window's first box for the entry; a window that refuses
    // is closed, except an accounts voucher refusing an edit.
    void vouchers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("className");
        // True when a second opening makes another window, false when it loads the first one
        // again.
        QTest::addColumn<bool>("windowEach");
        QTest::addColumn<QString>("focus");
        // Counted after a third opening whose load is refused, on top of the windows the first two
        // openings left.
        QTest::addColumn<int>("windowsAfterRefusal");

        const QString edit = QStringLiteral("Edit");
        const QString create = QStringLiteral("New");
        auto row = [](int kind, const QString &action, const char *className, bool windowEach, const char *focus,
                      int windowsAfterRefusal) {
            QTest::addRow("%d %s", kind, qPrintable(action))
                << kind << action << QString::fromLatin1(className) << windowEach << QString::fromLatin1(focus)
                << windowsAfterRefusal;
        };
        // Kinds 7 to 10 share one window class; two of them are tried with New and the other two
        // with Edit.
        for (int kind : {7, 9})
            row(kind, create, WindowReceipt, true, "dtpVchDate", 2);
        for (int kind : {8, 10})
            row(kind, edit, WindowReceipt, false, "dtpVchDate", 1);
        // For kind 23 the starting box depends on the action: New goes to trvMain, while Edit
        // leaves the focus on the first field.
        row(23, create, WindowClass, false, "trvMain", 0);
        row(23, edit, WindowClass, false, "txtOther", 0);
        row(24, create, WindowFeesReceipt, true, "txtRecieptNo", 2);
        row(24, edit, WindowFeesReceipt, false, "txtRecieptNo", 0);
        row(25, create, WindowDocumentManage, false, "txtVchNo", 0);
        row(37, edit, WindowDocumentManage, false, "txtVchNo", 0);
        row(26, create, WindowBusJoining, false, "txtVchNo", 0);
        row(27, edit, WindowFeesJoining, false, "txtRecieptNo", 0);
        row(29, create, WindowWorkingDays, false, "txtVchNo", 0);
        // Kind 30 also starts in a different box for each action: the number for New, the date for
        // Edit.
        row(30, create, WindowAttendance, false, "txtVchNo", 0);
        row(30, edit, WindowAttendance, false, "dtpDate", 0);
        row(32, create, WindowQuestionPaper, false, "txtQuestionNo", 0);
        row(33, edit, WindowExamTemplate, false, "cboClass", 0);
        row(34, create, WindowMarkList, false, "txtVchNo", 0);
        row(35, edit, WindowPromotion, false, "txtVchNo", 0);
        row(36, create, WindowCertificate, false, "txtVchNo", 0);
        row(38, edit, WindowOpening, false, "txtVchNo", 0);
        row(40, create, WindowExtraFees, false, "txtVchNo", 0);
        // Kind 45 shares the attendance window with kind 30, but here even an Edit gets a window
        // of its own, so a refused third one leaves the first two.
        row(45, create, WindowAttendance, true, "dtpDate", 2);
        row(45, edit, WindowAttendance, true, "dtpDate", 2);
        row(50, create, WindowFeeTransfer, false, "txtVchNo", 0);
        row(51, edit, WindowSmsSender, false, "txtVchNo", 0);
    }

    void vouchers()
    {
        QFETCH(int, kind);
        QFETCH(QString, action);
        QFETCH(QString, className);
        QFETCH(bool, windowEach);
        QFETCH(QString, focus);
        QFETCH(int, windowsAfterRefusal);
        test::ShellFixture fixture;
        // The test inserts a row, so it takes a fixture of its own and not the shared read-only
        // company.
        const qint64 type = addVoucherType(fixture.company(), kind);
        const auto fake = installFake(className);
        const bool edit = action == QLatin1String("Edit");
        frmMDIMain main;
        main.show();
        // Rights are the subject of the masters test; as an administrator the user is expected to
        // get no refusal here.
        test::logInAsAdmin();

        QVERIFY(OpenEntryWindow(action, false, type, 42, QStringLiteral("Type of kind %1").arg(kind)));
        QVERIFY(OpenEntryWindow(action, false, type, 42, QStringLiteral("Type of kind %1").arg(kind)));
        QCOMPARE(fixture.messages.texts(), QStringList());
        QCOMPARE(loadCalls().size(), 2);
        for (const LoadCall &call : std::as_const(loadCalls())) {
            QCOMPARE(call.className, className);
            QVERIFY(call.voucherShape);
            const RecordWindow::VoucherLoad &load = call.voucher;
            QCOMPARE(load.vchType, QStringLiteral("Type of kind %1").arg(kind));
            QCOMPARE(load.editMode, edit);
            // For kind 24 the type is 924: the load carries 924 as the type and 24 as its parent.
            QCOMPARE(load.vchTypeId, type);
            QCOMPARE(load.parentVchTypeId, qint64(kind));
            QVERIFY(load.adnlRefNo.isEmpty());
            // An ordinary opening sets none of the special switches of a voucher load.
            QVERIFY(!load.suppressUserPermission && !load.disableBeginTrans && !load.fromFile && !load.import);
            QVERIFY(!load.changeDatesToFirst && !load.yearlyFirstTime && !load.joinAllDefaultFees);
            if (kind == 23) {
                // The class window takes the class in place of the document, and selects it.
                QCOMPARE(load.refID, qint64(0));
                QCOMPARE(load.classId, qint64(edit ? 42 : 0));
                QCOMPARE(load.semesterId, qint64(0));
                QCOMPARE(load.loadType, int(RecordWindow::SelectClass));
            } else {
                QCOMPARE(load.refID, qint64(edit ? 42 : 0));
            }
        }
        QCOMPARE(loadCalls().first().serial != loadCalls().last().serial, windowEach);
        const QList<FakeEntryWindow *> windows = fakesOf(main, className);
        QCOMPARE(windows.size(), windowEach ? 2 : 1);
        FakeEntryWindow *last = windows.last();
        QVERIFY(last->isVisible());
        // QWidget::focusWidget remembers the child that last had setFocus called on it, so the
        // check does not need the window to be the active one.
        QCOMPARE(last->focusWidget()->objectName(), focus);

        // From here on fakes refuse voucher loads; setUp clears the switch for the next row.
        FakeEntryWindow::refuseVoucher = true;
        QVERIFY(OpenEntryWindow(action, false, type, 42, QString()));
        // New of kind 24 has two windows; the third is made, refuses and is closed, which leaves
        // 2. Edit of kind 24 reuses its single window, and closing that leaves 0. Edit of kind 8
        // keeps the reused window, which leaves 1.
        QCOMPARE(fakesOf(main, className).size(), windowsAfterRefusal);
    }

    // A box the entry would start in is skipped while it is disabled, and the accounts
    // voucher's date while it is hidden: the window keeps the focus where it put it.
    void focusOnlyOnABoxThatCanTakeIt_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("hide");
        QTest::newRow("disabled number") << 34 << QString::fromLatin1(WindowMarkList) << QStringLiteral("txtVchNo")
                                         << false;
        QTest::newRow("hidden date") << 7 << QString::fromLatin1(WindowReceipt) << QStringLiteral("dtpVchDate") << true;
    }

    void focusOnlyOnABoxThatCanTakeIt()
    {
        QFETCH(int, kind);
        QFETCH(QString, className);
        QFETCH(QString, field);
        QFETCH(bool, hide);
        test::ShellFixture fixture;
        const qint64 type = addVoucherType(fixture.company(), kind);
        // The box is disabled or hidden inside the factory, so it is already in that state when
        // the opener receives the window and looks for a box to focus.
        const auto fake = test::installRecordWindow(className, [className, field, hide] {
            auto *window = new FakeEntryWindow(className);
            auto *box = window->findChild<QWidget *>(field);
            if (hide)
                box->setVisible(false);
            else
                box->setEnabled(false);
            return window;
        });
        frmMDIMain main;
        main.show();
        test::logInAsAdmin();
        QVERIFY(OpenEntryWindow(QStringLiteral("New"), false, type, 0, QString()));
        const QList<FakeEntryWindow *> windows = fakesOf(main, className);
        QCOMPARE(windows.size(), 1);
        // txtOther is the first field of the fake, where the focus rests when the opener does not
        // move it.
        QCOMPARE(windows.first()->focusWidget()->objectName(), QStringLiteral("txtOther"));
    }

    // "Edit" or "Delete" without a record names what is missing and opens nothing; "Delete"
    // of a record opens nothing either, and an empty action does nothing at all.
    void nothingToOpen_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<qint64>("refID");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("message");
        // The message is built from the name and the action, and the missing record makes the
        // result false.
        QTest::newRow("edit without a record")
            << QStringLiteral("Edit") << qint64(0) << false << QStringLiteral("Select a Fees Head to edit.");
        QTest::newRow("delete without a record")
            << QStringLiteral("Delete") << qint64(0) << false << QStringLiteral("Select a Fees Head to delete.");
        // With a record given, the result is true although nothing is deleted or opened; the
        // deletion itself is not the opener's work.
        QTest::newRow("delete") << QStringLiteral("Delete") << qint64(5) << true << QString();
        QTest::newRow("no action") << QString() << qint64(5) << true << QString();
    }

    void nothingToOpen()
    {
        QFETCH(QString, action);
        QFETCH(qint64, refID);
        QFETCH(bool, result);
        QFETCH(QString, message);
        test::ShellFixture fixture(readOnlyCompany);
        const auto fake = installFake(QString::fromLatin1(WindowFeeHead));
        frmMDIMain main;
        // The clerk holds no keys at all, so a right asked on one of these paths would show up as
        // a refusal in the messages.
        test::logInAsClerkHolding({});
        QCOMPARE(OpenEntryWindow(action, false, 0, refID, QStringLiteral("Fees Head")), result);
        QCOMPARE(fixture.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgInformation));
        // Both checks are needed: the counter would reveal a window that was made and dropped
        // again, the count one of another class.
        QCOMPARE(FakeEntryWindow::made, 0);
        QCOMPARE(countWindows(main), 0);
    }

    // A name is a master's only as written: in other letters it is a voucher type's name, and
    // the voucher type's own right decides.
    void namesMatchExactly()
    {
        test::ShellFixture fixture;
        const qint64 type = addVoucherType(fixture.company(), 34);
        const auto feeHead = installFake(QString::fromLatin1(WindowFeeHead));
        const auto markList = installFake(QString::fromLatin1(WindowMarkList));
        frmMDIMain main;
        main.show();

        // The clerk holds the master's key but not the voucher type's. Were "fees head" taken for
        // the master, this opening would succeed.
        test::logInAsClerkHolding({QStringLiteral("Fees Head"), FakeKey});
        QVERIFY(!OpenEntryWindow(QStringLiteral("New"), false, type, 0, QStringLiteral("fees head")));
        QCOMPARE(fixture.messages.texts(), QStringList{Denied});
        fixture.messages.clear();

        // With the keys swapped the opening succeeds, and the window is the one for kind 34, not
        // the fee head's.
        test::logInAsClerkHolding({VoucherTypeRightsKey(type), FakeKey});
        QVERIFY(OpenEntryWindow(QStringLiteral("New"), false, type, 0, QStringLiteral("fees head")));
        QCOMPARE(loadCalls().size(), 1);
        QCOMPARE(loadCalls().first().className, QString::fromLatin1(WindowMarkList));
        // The action must match exactly as well: "new" opens nothing and still gives true. No
        // refusal appears, though the clerk lacks the key for "Fees Head", so the load count stays
        // at 1.
        QVERIFY(OpenEntryWindow(QStringLiteral("new"), false, type, 0, QStringLiteral("Fees Head")));
        QCOMPARE(loadCalls().size(), 1);
        QCOMPARE(fixture.messages.texts(), QStringList());
    }

    // Voucher type 0 asks the key 0Key, which every user holds, and has no window; kinds 31
    // and 39 have none either. Each opens nothing, without a word.
    void voucherTypesWithoutAWindow_data()
    {
        QTest::addColumn<qint64>("vchTypeId");
        QTest::newRow("no voucher type") << qint64(0);
        QTest::newRow("time table") << qint64(31);
        QTest::newRow("class shifting") << qint64(39);
        // An id that has no row in the table is treated like a type without a window.
        QTest::newRow("no such voucher type") << qint64(7777);
    }

    void voucherTypesWithoutAWindow()
    {
        QFETCH(qint64, vchTypeId);
        test::ShellFixture fixture(readOnlyCompany);
        frmMDIMain main;
        // The clerk holds the type's key, so it is the lack of a window, not a refusal, that keeps
        // anything from opening.
        test::logInAsClerkHolding({VoucherTypeRightsKey(vchTypeId)});
        QVERIFY(OpenEntryWindow(QStringLiteral("Edit"), false, vchTypeId, 5, QStringLiteral("Anything")));
        QCOMPARE(fixture.messages.texts(), QStringList());
        QCOMPARE(countWindows(main), 0);
    }

    // "New" of the day book and of an employee asks its right, then runs the main window's
    // menu action; the bank reconciliation is shown as it is, without a right or a load, and
    // brought forward when it is open. Their "Edit" takes the voucher path.
    void newByTheMainWindow()
    {
        test::ShellFixture fixture;
        // Declared before the handler that refers to it, so it is destroyed after the handler.
        QList<NavigationRequest> requests;
        const auto navigation = test::installNavigationHandler(
            [&requests](const NavigationRequest &request) { requests << request; });
        int made = 0;
        const auto bank = test::installWindow(QString::fromLatin1(WindowBankReconciliation), [&made] {
            ++made;
            // A plain QWidget is enough, since this window is shown without any load request.
            return new QWidget;
        });
        frmMDIMain main;
        main.show();

        test::logInAsClerkHolding({});
        QVERIFY(!OpenEntryWindow(QStringLiteral("New"), false, 0, 0, QStringLiteral("Day Book")));
        QVERIFY(!OpenEntryWindow(QStringLiteral("New"), false, 0, 0, QStringLiteral("Employee")));
        // One refusal for each of the two openings, and no request reaches the main window's menu.
        QCOMPARE(fixture.messages.texts(), QStringList(2, Denied));
        fixture.messages.clear();
        QVERIFY(requests.isEmpty());

        // The clerk still holds no keys, so success here shows that no right is asked.
        QVERIFY(OpenEntryWindow(QStringLiteral("New"), false, 0, 0, QStringLiteral("Bank Reconciliation")));
        QVERIFY(OpenEntryWindow(QStringLiteral("New"), false, 0, 0, QStringLiteral("Bank Reconciliation")));
        // The factory ran once for two openings, so the second one found the open window.
        QCOMPARE(made, 1);
        QCOMPARE(countWindows(main), 1);
        QVERIFY(main.ChildWindows().first()->isVisible());
        // Edit: the voucher path, where type 0 opens nothing.
        QVERIFY(OpenEntryWindow(QStringLiteral("Edit"), false, 0, 3, QStringLiteral("Bank Reconciliation")));
        QVERIFY(OpenEntryWindow(QStringLiteral("Edit"), false, 0, 3, QStringLiteral("Day Book")));
        QCOMPARE(made, 1);
        QVERIFY(requests.isEmpty());

        test::logInAsClerkHolding({QStringLiteral("Day Book"), QStringLiteral("Employee")});
        // With both keys held, each opening becomes one navigation request, and they arrive in the
        // order of the calls.
        QVERIFY(OpenEntryWindow(QStringLiteral("New"), false, 0, 0, QStringLiteral("Day Book")));
        QVERIFY(OpenEntryWindow(QStringLiteral("New"), false, 0, 0, QStringLiteral("Employee")));
        QCOMPARE(fixture.messages.texts(), QStringList());
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).key, QStringLiteral("DayBook"));
        QCOMPARE(requests.at(1).key, QStringLiteral("Employee"));
        QCOMPARE(requests.at(1).selId, qint64(18));
    }

    // A window this program has no part for yet is told once and nothing opens; the users
    // window is the program's own and opens without any registration.
    void windowsNotRegistered()
    {
        test::ShellFixture fixture;
        const qint64 type = addVoucherType(fixture.company(), 24);
        frmMDIMain main;
        main.show();
        test::logInAsAdmin();

        // No fake is installed in this test. The result is true even when there is no window to
        // open; the message alone tells the user.
        QVERIFY(OpenEntryWindow(QStringLiteral("New"), false, 0, 0, QStringLiteral("Fees Head")));
        QVERIFY(OpenEntryWindow(QStringLiteral("Edit"), false, type, 8, QStringLiteral("Type of kind 24")));
        QCOMPARE(fixture.messages.texts(),
                 (QStringList{NothingRegisteredText(QString::fromLatin1(WindowFeeHead)),
                              NothingRegisteredText(QString::fromLatin1(WindowFeesReceipt))}));
        QCOMPARE(countWindows(main), 0);

        // The earlier openings left no window behind, so the single child window now must be the
        // users window.
        QVERIFY(OpenEntryWindow(QStringLiteral("New"), false, 0, 0, QStringLiteral("User")));
        QCOMPARE(countWindows(main), 1);
        auto *users = qobject_cast<frmUsers *>(main.ChildWindows().first());
        QVERIFY(users);
        QVERIFY(users->isVisible());
        QVERIFY(users->IsNewEntry());
        // Still the two messages from before: opening the users window added none.
        QCOMPARE(fixture.messages.texts().size(), 2);
    }

    // An error on the way is shown as a warning and the opener says nothing was opened.
    void failureIsToldAndGivesFalse()
    {
        test::ShellFixture fixture;
        // The return type is written out because a lambda that does nothing but throw would be
        // deduced to return void, which does not fit a factory of windows.
        const auto broken = test::installRecordWindow(QString::fromLatin1(WindowFeeHead), []() -> RecordWindow * {
            throw std::runtime_error("Out of window handles.");
        });
        test::logInAsAdmin();
        {
            // The block ends the main window's life, so that the last opening below finds none.
            frmMDIMain main;
            QVERIFY(!OpenEntryWindow(QStringLiteral("New"), false, 0, 0, QStringLiteral("Fees Head")));
            QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("Out of window handles.")});
            QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
            QCOMPARE(countWindows(main), 0);
        }
        fixture.messages.clear();
        // No main window to open it in.
        QVERIFY(!OpenEntryWindow(QStringLiteral("New"), false, 0, 0, QStringLiteral("Fees Head")));
        // The factory is still registered and would throw its own text. That this text is shown
        // instead means the main window is looked for before the factory runs.
        QCOMPARE(fixture.messages.texts(), QStringList{QStringLiteral("The main window is not open.")});
    }
};

TAVRIN_REGISTER_TEST(WindowOpenerTest)

#include "tst_windowopener.moc"
