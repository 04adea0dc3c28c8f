/*
 * Checks voucher-type hot keys from the stored text to the window they open. The tests write rows
 * into tblVchType, put a handler of their own in place of the real navigation, call
 * LoadHotKeyTable and then send keys, either straight to VchTypeShortKey or as key events to real
 * windows. The requests that reach the handler show which type was opened. The order matters: keys
 * are answered from what the last load read, so the rows go in before the load and the handler
 * before the first key.
 */
#include "ScopedHandler.h"
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"

#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"
#include "shell/HotKeys.h"
#include "shell/Registry.h"
#include "shell/frmAbout.h"
#include "shell/frmInitialize.h"
#include "shell/frmPassword.h"
#include "shell/frmUserPasswordChange.h"
#include "shell/frmUsers.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QTest>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace tavrin;
using namespace tavrin::shell;

namespace {

// The kind goes into ParentID, which a navigation request later carries as its selId. The short
// key is stored exactly as given, so blanks, letter case and incomplete texts reach the loader
// unchanged.
void addVoucherType(db::Connection &company, qint64 id, int kind, const QString &name, const QString &shortKey,
                    bool active = true)
{
    db::insertRow(company, QStringLiteral("tblVchType"),
                  {{QStringLiteral("VchTypeID"), id},
                   {QStringLiteral("VchType"), name},
                   {QStringLiteral("ParentID"), kind},
                   {QStringLiteral("ActiveStatus"), active ? 1 : 0},
                   {QStringLiteral("ShortKey"), shortKey}});
}

// Hot keys as the voucher-type window stores them, and as hands type them into the table.
void addHotKeyTypes(db::Connection &company)
{
    // The blanks around the text must not stop Ctrl+F5 from opening this type.
    addVoucherType(company, 901, 24, QStringLiteral("Hostel Receipt"), QStringLiteral(" Ctrl+F5 "));
    addVoucherType(company, 902, 7, QStringLiteral("Cash Receipt"), QStringLiteral("Ctrl+Shift+A"));
    addVoucherType(company, 903, 8, QStringLiteral("Petty Payment"), QStringLiteral("Ctrl+1"));
    // A bare prefix is also the text made for a Ctrl key that has no name here, such as F13, so
    // such keys open this type.
    addVoucherType(company, 904, 10, QStringLiteral("Adjustment"), QStringLiteral("Ctrl+"));
    addVoucherType(company, 905, 9, QStringLiteral("Bank Transfer"), QStringLiteral("ctrl+b"));
    // Types 906 and 907 share a key, and 906 is expected to open. It comes first by id and by
    // insertion but not by name, since "Fine" sorts before "Late Fee".
    addVoucherType(company, 906, 40, QStringLiteral("Late Fee"), QStringLiteral("Ctrl+G"));
    addVoucherType(company, 907, 40, QStringLiteral("Fine"), QStringLiteral("Ctrl+G"));
    addVoucherType(company, 908, 30, QStringLiteral("Old Attendance"), QStringLiteral("Ctrl+H"), false);
}

} // namespace

// Qt Test runs a slot once for each row of its _data partner, so each row gets a new ShellFixture
// and a freshly loaded table.
class HotKeysTest : public test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The text a key makes, and the voucher type it opens for a new entry: only Ctrl and
    // Ctrl+Shift make hot keys; the keypad's digits are no digits; a stored text is matched
    // without its blanks but with its letter case; of two types with one key the first opens.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        // Zero stands for no request at all; the other values are ids from addHotKeyTypes.
        QTest::addColumn<qint64>("opened");

        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("Ctrl+F5") << int(Qt::Key_F5) << ctrl << "Ctrl+F5" << qint64(901);
        QTest::newRow("Ctrl+Shift+A") << int(Qt::Key_A) << ctrlShift << "Ctrl+Shift+A" << qint64(902);
        // Type 902 carries Ctrl+Shift+A, so without Shift the text differs and nothing opens.
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << ctrl << "Ctrl+A" << qint64(0);
        QTest::newRow("Ctrl+1") << int(Qt::Key_1) << ctrl << "Ctrl+1" << qint64(903);
        // Qt gives a keypad digit the same key code as the main row, so only KeypadModifier tells
        // the two apart.
        QTest::newRow("Ctrl+1 on the keypad")
            << int(Qt::Key_1) << (ctrl | Qt::KeypadModifier) << "Ctrl+" << qint64(904);
        QTest::newRow("Ctrl+F12") << int(Qt::Key_F12) << ctrl << "Ctrl+F12" << qint64(0);
        // F12 above still has a name of its own, while F13 falls back to the bare prefix and so
        // opens type 904 instead of nothing.
        QTest::newRow("Ctrl+F13") << int(Qt::Key_F13) << ctrl << "Ctrl+" << qint64(904);
        QTest::newRow("Ctrl+B, stored in small letters") << int(Qt::Key_B) << ctrl << "Ctrl+B" << qint64(0);
        QTest::newRow("Ctrl+G, carried by two") << int(Qt::Key_G) << ctrl << "Ctrl+G" << qint64(906);
        QTest::newRow("Ctrl+H, of an inactive type") << int(Qt::Key_H) << ctrl << "Ctrl+H" << qint64(0);
        QTest::newRow("F5") << int(Qt::Key_F5) << Qt::KeyboardModifiers() << "" << qint64(0);
        QTest::newRow("Alt+F5") << int(Qt::Key_F5) << Qt::KeyboardModifiers(Qt::AltModifier) << "" << qint64(0);
        QTest::newRow("Shift+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "" << qint64(0);
        // Alt spoils the combination even with Ctrl held: the text is empty, although Ctrl+F5
        // alone would open type 901.
        QTest::newRow("Ctrl+Alt+F5") << int(Qt::Key_F5) << (ctrl | Qt::AltModifier) << "" << qint64(0);
        QTest::newRow("Ctrl+Shift+Alt+A") << int(Qt::Key_A) << (ctrlShift | Qt::AltModifier) << "" << qint64(0);
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        QFETCH(qint64, opened);
        test::ShellFixture fixture;
        addHotKeyTypes(fixture.company());
        QList<NavigationRequest> requests;
        const auto navigation = test::installNavigationHandler(
            [&requests](const NavigationRequest &request) { requests << request; });
        LoadHotKeyTable(fixture.company());

        // This one call both returns the text and sends the request checked below. The text comes
        // back even when no type carries it: Ctrl+F12 gives "Ctrl+F12" and no request.
        QCOMPARE(VchTypeShortKey(key, modifiers), text);
        if (opened == 0) {
            QVERIFY(requests.isEmpty());
            return;
        }
        QCOMPARE(requests.size(), 1);
        const NavigationRequest &request = requests.first();
        // Name and kind are read back from the table, so the data rows need only the id. For 901
        // they are "Hostel Receipt" and 24.
        const QString name = fixture.company()
                                 .scalar(QStringLiteral("SELECT VchType FROM tblVchType WHERE VchTypeID = ?"), {opened})
                                 .toString();
        const qint64 kind = fixture.company()
                                .scalar(QStringLiteral("SELECT ParentID FROM tblVchType WHERE VchTypeID = ?"), {opened})
                                .toLongLong();
        QVERIFY(request.forward);
        QVERIFY(request.isNew);
        QCOMPARE(request.key, name);
        QCOMPARE(request.selId, kind);
        QVERIFY(!request.transMenu);
        QCOMPARE(request.vchTypeId, opened);
    }

    // The table is what the last load found: a type made inactive keeps its hot key until the
    // table is loaded again, and a new hot key waits for that load too.
    void changesCountFromTheNextLoad()
    {
        test::ShellFixture fixture;
        db::Connection &company = fixture.company();
        addHotKeyTypes(company);
        QList<qint64> opened;
        const auto navigation = test::installNavigationHandler(
            [&opened](const NavigationRequest &request) { opened << request.vchTypeId; });
        LoadHotKeyTable(company);

        // Both changes come after the load: 901 becomes inactive and 902 moves from Ctrl+Shift+A
        // to Ctrl+K.
        company.execute(QStringLiteral("UPDATE tblVchType SET ActiveStatus = ? WHERE VchTypeID = ?"), {0, 901});
        company.execute(QStringLiteral("UPDATE tblVchType SET ShortKey = ? WHERE VchTypeID = ?"),
                        {QStringLiteral("Ctrl+K"), 902});
        VchTypeShortKey(Qt::Key_F5, Qt::ControlModifier);
        VchTypeShortKey(Qt::Key_K, Qt::ControlModifier);
        // Ctrl+F5 still opened 901 and Ctrl+K opened nothing, so a single id was noted.
        QCOMPARE(opened, QList<qint64>{901});

        LoadHotKeyTable(company);
        VchTypeShortKey(Qt::Key_F5, Qt::ControlModifier);
        VchTypeShortKey(Qt::Key_K, Qt::ControlModifier);
        VchTypeShortKey(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        // After the second load only Ctrl+K adds an id. Ctrl+F5 belongs to an inactive type, and
        // 902 has given up Ctrl+Shift+A.
        QCOMPARE(opened, (QList<qint64>{901, 902}));
    }

    // What goes wrong on the way to the window leaves the key unused, without a message.
    void failuresAreSwallowed()
    {
        test::ShellFixture fixture;
        addHotKeyTypes(fixture.company());
        // The handler throws a plain std::runtime_error, so catching database errors alone would
        // not be enough to pass.
        const auto navigation = test::installNavigationHandler(
            [](const NavigationRequest &) { throw std::runtime_error("The dispatcher broke."); });
        LoadHotKeyTable(fixture.company());
        // The caller still gets the key's text after the failure, just as after a successful
        // opening.
        QCOMPARE(VchTypeShortKey(Qt::Key_F5, Qt::ControlModifier), QStringLiteral("Ctrl+F5"));
        QCOMPARE(fixture.messages.texts(), QStringList());
    }

    // The windows that pass their keys on open a voucher type by its hot key, pressed in the
    // box or on the button that has the focus.
    void windowsPassTheirKeysOn_data()
    {
        // The rows hold factories instead of windows, because a window must be made in the test
        // body, after the fixture, the user settings and the hot-key table are in place.
        QTest::addColumn<std::function<QWidget *()>>("make");
        QTest::newRow("frmAbout") << std::function<QWidget *()>([] { return new frmAbout; });
        QTest::newRow("frmPassword") << std::function<QWidget *()>([] { return new frmPassword; });
        QTest::newRow("frmInitialize") << std::function<QWidget *()>([] { return new frmInitialize; });
        QTest::newRow("frmUserPasswordChange") << std::function<QWidget *()>([] { return new frmUserPasswordChange; });
        QTest::newRow("frmUsers") << std::function<QWidget *()>([] {
            auto *users = new frmUsers;
            users->LoadWindow(0, false);
            return users;
        });
    }

    void windowsPassTheirKeysOn()
    {
        QFETCH(std::function<QWidget *()>, make);
        test::ShellFixture fixture;
        globalSettings().UserName = QStringLiteral("ADMIN");
        globalSettings().IsAdmin = true;
        addHotKeyTypes(fixture.company());
        // Pressing Ctrl itself makes "Ctrl+": without a type carrying it, only the full keys count.
        fixture.company().execute(QStringLiteral("DELETE FROM tblVchType WHERE VchTypeID = ?"), {904});
        QList<qint64> opened;
        const auto navigation = test::installNavigationHandler(
            [&opened](const NavigationRequest &request) { opened << request.vchTypeId; });
        LoadHotKeyTable(fixture.company());

        const std::unique_ptr<QWidget> window(make());
        window->show();
        window->activateWindow();
        // The focus widget is asked for only once the window is active, so that the keys go where
        // a user's would.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // A window in which no child has the focus gets the keys itself.
        QWidget *target = window->focusWidget() ? window->focusWidget() : window.get();
        QTest::keyClick(target, Qt::Key_F5, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_F5, Qt::AltModifier);
        // Two keys were pressed but one id is expected: F5 with Alt makes no hot key, and a key
        // passed on twice would show up as a second 901.
        QCOMPARE(opened, QList<qint64>{901});
    }
};

TAVRIN_REGISTER_TEST(HotKeysTest)

#include "tst_hotkeys.moc"
