#include "Controls.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "Users.h"

#include "app/Wiring.h"
#include "shell/AppContext.h"
#include "shell/ApplicationSettings.h"
#include "shell/Dispatcher.h"
#include "shell/RecordWindow.h"
#include "shell/Registry.h"
#include "shell/WindowNames.h"
#include "shell/WindowOpener.h"
#include "shell/frmEditWindow.h"
#include "shell/frmMDIMain.h"

#include "platform/sys/Clock.h"
#include "platform/ui/DateBox.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QMap>
#include <QTest>

#include <memory>

using namespace tavrin;
using namespace tavrin::shell;

// Every window a subsystem registers passes the checks every window owes its user, whoever wrote
// it: it opens by the road its menu takes, each of its controls has a name, and where the window
// says so Esc closes it and F2 lists its kind in the edit window. A window is covered as soon as
// it registers; nothing here names it.

namespace {

// Registered windows that no menu reaches: each is opened as the window that calls it opens it,
// through the opener with its registered factory, and must pass the same checks.
const QMap<QString, QString> ReachedFromAnotherWindow{
    {QStringLiteral("frmArea"), QStringLiteral("the ledger window's area box and tree")},
    {QStringLiteral("frmWindowsPrint"), QStringLiteral("a print window's preview and design of a Windows scheme")},
    {QStringLiteral("frmPrintDesigner"), QStringLiteral("a print window's preview and design of a text-mode scheme")},
    {QStringLiteral("frmAccDisplay"), QStringLiteral("the dispatcher's statements, through the statement opener")},
    {QStringLiteral("frmAccDisplay.Shared"),
     QStringLiteral("the bus report selector, the report designer and the pending-days list, through Shared()")},
    {QStringLiteral("frmReportDisplay"), QStringLiteral("the report routines that draw into it, through Shared()")},
    {QStringLiteral("frmTimeTable"),
     QStringLiteral("the explorer on an active time-table type; the model company's own is inactive")},
};

// Registered windows that cannot be opened without what their caller hands them; none so far.
// Each needs the reason beside it, and is still made once to have its controls' names checked.
const QMap<QString, QString> OpenedOnlyWithArguments{};

// The kind of voucher a voucher-type item of the Transactions menu opens: its tag is the kind,
// the voucher type and its name, joined by "æ".
qint64 voucherKindOf(const QAction *item)
{
    return item->data().toString().section(QStringLiteral("æ"), 0, 0).toLongLong();
}

// The window a dispatcher key opens, empty for a list, a statement, a command or a program. The
// dispatcher compares keys without their blanks, as the menus give some of them.
QString windowOfKey(const QString &key)
{
    const QString bare = QString(key).remove(u' ');
    for (const DispatchTarget &row : DispatchTargets())
        if (row.key == bare)
            return row.kind == DispatchTarget::Kind::RecordWindow || row.kind == DispatchTarget::Kind::Window
                ? row.target
                : QString();
    return {};
}

// The menu item that opens the window: one that names it, or names the dispatcher's row of it,
// or a voucher-type item of a kind it takes. Nullptr when no menu reaches it.
QAction *menuItemFor(const frmMDIMain &main, const QString &name)
{
    for (const frmMDIMain::ForwardTarget &target : main.ForwardTargets()) {
        const bool opens = target.kind == frmMDIMain::ForwardTarget::Window ? target.target == name
                                                                            : windowOfKey(target.target) == name;
        if (opens)
            return main.MenuItem(target.item);
    }
    for (QAction *item : main.VoucherTypeItems())
        for (const VoucherTarget &voucher : VoucherTargets())
            if (voucher.className == name && voucher.kind == voucherKindOf(item))
                return item;
    return nullptr;
}

// The dispatcher's key of the window, for a window the explorer's lists reach and no menu does.
QString dispatcherKeyFor(const QString &name)
{
    for (const DispatchTarget &row : DispatchTargets())
        if (windowOfKey(row.key) == name)
            return row.key;
    return {};
}

// The main window's children of that name, once the windows closed so far are gone.
QList<QWidget *> childrenNamed(const frmMDIMain &main, const QString &name)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QWidget *> found;
    for (QWidget *child : main.ChildWindows())
        if (child->objectName() == name)
            found << child;
    return found;
}

// A key pressed where the user's typing goes in the window: its field with the focus, from
// which what the field leaves goes up to the window.
// The date boxes of a window that are not the program's own DateBox, which reads a typed date
// whole and refuses one that does not exist; a box that shows only a time is no date box.
QStringList plainDateBoxes(const QWidget *window)
{
    QStringList names;
    for (const QDateTimeEdit *box : window->findChildren<QDateTimeEdit *>()) {
        if ((box->displayedSections() & QDateTimeEdit::DateSections_Mask) && !qobject_cast<const ui::DateBox *>(box))
            names.append(box->objectName());
    }
    return names;
}

void press(QWidget *window, Qt::Key key)
{
    QWidget *field = window->focusWidget();
    QTest::keyClick(field && window->isAncestorOf(field) ? field : window, key);
}

} // namespace

class tst_RegisteredWindows : public tavrin::test::TestCase
{
    Q_OBJECT

protected:
    void setUp() override { app::registerSubsystems(); }

private:
    // Logged in as the administrator on a company of the company list, its settings read, the
    // explorer and the main window's menus built: as a login leaves the program.
    static void logInAsTheProgramDoes(test::ShellFixture &fixture)
    {
        shell::app().system = fixture.install.createSystemDatabase();
        shell::app().system->execute(
            QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyCode, CompanyName) VALUES (?, ?, ?)"),
            {1, globalSettings().CompanyCode, QStringLiteral("Test School")});
        test::logInAsAdmin();
        globalSettings().WorkingDate = sys::today();
        LoadApplicationSettings();
        runAction(QString::fromLatin1(ActionInitExplorer));
    }

    // Opens the window as its user would: its menu item, else the dispatcher's row of it that
    // the explorer's lists reach, else as the window that calls it does.
    static void open(frmMDIMain &main, const QString &name)
    {
        if (QAction *item = menuItemFor(main, name)) {
            QVERIFY2(!ReachedFromAnotherWindow.contains(name), "a menu reaches it now: take it off the list");
            item->trigger();
        } else if (const QString key = dispatcherKeyFor(name); !key.isEmpty()) {
            QVERIFY2(!ReachedFromAnotherWindow.contains(name), "a list reaches it now: take it off the list");
            FillListBox(key);
        } else {
            QVERIFY2(ReachedFromAnotherWindow.contains(name), "no menu or list reaches it");
            if (hasRecordWindow(name))
                OpenRecordWindow(main, {.className = name, .make = recordWindowFactory(name)});
            else
                main.AddChild(createRegisteredWindow(name));
        }
    }

private Q_SLOTS:
    void everyRegisteredWindow_data()
    {
        QTest::addColumn<QString>("name");
        app::registerSubsystems();
        QStringList names;
        for (const RegisteredWindow &window : registeredWindows())
            names.append(window.name);
        test::resetProgramState();
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << name;
        // The list follows the wiring; a wiring that registers nothing would check nothing.
        QVERIFY(names.contains(QString::fromLatin1(WindowCostCentre)));
        QVERIFY(names.contains(QString::fromLatin1(WindowEditWindow)));
    }

    void everyRegisteredWindow()
    {
        QFETCH(QString, name);
        test::ShellFixture fixture;
        frmMDIMain main;
        main.show();
        logInAsTheProgramDoes(fixture);

        if (OpenedOnlyWithArguments.contains(name)) {
            const std::unique_ptr<QWidget> made(hasRecordWindow(name) ? recordWindowFactory(name)()
                                                                      : createRegisteredWindow(name));
            QCOMPARE(test::unnamedControls(made.get()), QStringList());
            QCOMPARE(plainDateBoxes(made.get()), QStringList());
            return;
        }
        open(main, name);
        if (QTest::currentTestFailed())
            return;
        const QList<QWidget *> opened = childrenNamed(main, name);
        QCOMPARE(opened.size(), 1);
        QWidget *window = opened.first();
        QVERIFY(window->isVisible());
        // What a window tells as it opens (the first voucher of a type asks for its starting
        // number) is for its own tests; a question nobody scripted still fails here.
        fixture.messages.shown();
        const QStringList unnamed = test::unnamedControls(window);
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("controls without a name: ") + unnamed.join(u',')));
        QCOMPARE(plainDateBoxes(window), QStringList());

        const auto *record = qobject_cast<RecordWindow *>(window);
        if (!record)
            return;
        const RecordWindow::Options &options = record->options();
        if (!options.listKind.isEmpty()) {
            press(window, Qt::Key_F2);
            const QList<QWidget *> lists = childrenNamed(main, QString::fromLatin1(WindowEditWindow));
            QCOMPARE(lists.size(), 1);
            QCOMPARE(qobject_cast<frmEditWindow *>(lists.first())->CurrentKind(), options.listKind);
            QCOMPARE(childrenNamed(main, name), opened);
        }
        if (options.escCloses) {
            press(window, Qt::Key_Escape);
            QCOMPARE(childrenNamed(main, name), QList<QWidget *>());
        }
    }
};

TAVRIN_REGISTER_TEST(tst_RegisteredWindows)
#include "tst_registeredwindows.moc"
