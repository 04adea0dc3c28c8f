/*
 * Checks the helpers that read and judge field values: choosing a combo item by its stored number,
 * insisting that a field is filled, and naming the kind of sorting a column needs. Messages are
 * recorded by ScriptedMessages, or by the record inside ShellFixture, so that their text and icon
 * can be compared. Sort kinds are tested twice, first from a name and type given in a table of
 * rows and then from the fields of a real query.
 */
#include "TestCase.h"
#include "TestInstall.h"
#include "TestMain.h"
#include "FormTestWindow.h"

#include "shell/helpers/FieldValues.h"
#include "platform/db/Recordset.h"
#include "platform/db/Schema.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace tavrin;
using namespace tavrin::shell;
using namespace tavrin::test::forms;

class FieldValuesTest : public tavrin::test::TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void selectByItemData()
    {
        TestForm form;
        QComboBox *cbo = form.cboLedger;
        QVERIFY(SelectByItemData(cbo, -5));
        QCOMPARE(cbo->currentIndex(), 0);
        QVERIFY(SelectByItemData(cbo, 3));
        QCOMPARE(cbo->currentIndex(), 2);
        QVERIFY(SelectByItemData(cbo, 7));
        QCOMPARE(cbo->currentIndex(), 1);
        // No item carries 9: the search returns false and the earlier choice, index 1, stays in
        // place.
        QVERIFY(!SelectByItemData(cbo, 9));
        QCOMPARE(cbo->currentIndex(), 1);
    }

    void requireField()
    {
        test::ScriptedMessages messages;
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *txtVchNo = new QLineEdit(&form);
        txtVchNo->setObjectName(QStringLiteral("txtVchNo"));
        auto *cboLedger = new QComboBox(&form);
        cboLedger->setObjectName(QStringLiteral("cboLedger"));
        cboLedger->addItems({QStringLiteral("Cash"), QStringLiteral("Bank")});
        // addItems makes the first entry current, so the box is set back to no choice in order to
        // count as unfilled.
        cboLedger->setCurrentIndex(-1);
        auto *chkActive = new QCheckBox(&form);
        chkActive->setObjectName(QStringLiteral("chkActive"));
        auto *txtOther = new QLineEdit(&form);
        // A braced list needs elements of one type, hence the casts to QWidget pointers.
        for (QWidget *w : {static_cast<QWidget *>(txtVchNo), static_cast<QWidget *>(cboLedger),
                           static_cast<QWidget *>(chkActive), static_cast<QWidget *>(txtOther)})
            layout->addWidget(w);
        form.show();
        QApplication::setActiveWindow(&form);
        // The focus starts in a field that is not under test, so finding it in txtVchNo or
        // cboLedger later proves that RequireField moved it.
        txtOther->setFocus();

        QVERIFY(!RequireField(txtVchNo));
        // The name in the message is the object name without its first three letters, txtVchNo
        // giving VchNo. The text field's message ends with a full stop and the combo box's does
        // not.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Please enter VchNo.")});
        QCOMPARE(messages.shown().last().icon(), int(ui::MsgInformation));
        QCOMPARE(focused(), txtVchNo);
        // Spaces alone count as empty.
        txtVchNo->setText(QStringLiteral("   "));
        QVERIFY(!RequireField(txtVchNo));
        txtVchNo->setText(QStringLiteral("12"));
        QVERIFY(RequireField(txtVchNo));

        messages.clear();
        QVERIFY(!RequireField(cboLedger));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Please enter Ledger")});
        QCOMPARE(messages.shown().last().icon(), int(ui::MsgInformation));
        QCOMPARE(focused(), cboLedger);
        cboLedger->setCurrentIndex(1);
        QVERIFY(RequireField(cboLedger));

        messages.clear();
        // A check box is neither text nor a combo box: the answer is false, but no message is
        // shown.
        QVERIFY(!RequireField(chkActive));
        QVERIFY(messages.shown().isEmpty());
    }

    void columnSortKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        // The name matters for text columns: VchDate held as text sorts as a date, while
        // UpdateDate held as an integer stays Numeric.
        QTest::newRow("text named as a date") << "VchDate" << int(QMetaType::QString) << "Date";
        QTest::newRow("text") << "Narration" << int(QMetaType::QString) << "Text";
        QTest::newRow("date") << "Opened" << int(QMetaType::QDate) << "Date";
        QTest::newRow("timestamp") << "Stamp" << int(QMetaType::QDateTime) << "Date";
        QTest::newRow("double") << "Amount" << int(QMetaType::Double) << "Float";
        QTest::newRow("integer") << "LedgerID" << int(QMetaType::Int) << "Numeric";
        QTest::newRow("long integer") << "VchID" << int(QMetaType::LongLong) << "Numeric";
        QTest::newRow("integer named as a date") << "UpdateDate" << int(QMetaType::Int) << "Numeric";
        QTest::newRow("flag") << "Active" << int(QMetaType::Bool) << "Numeric";
    }

    void columnSortKind()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(QString, expected);
        QCOMPARE(ColumnSortKind(name, QMetaType::Type(type)), expected);
    }

    void columnSortKindOfAQuery()
    {
        test::ShellFixture fixture;
        db::Connection &cn = fixture.company();
        db::createTableIfMissing(cn,
                                 {QStringLiteral("tblSortKinds"),
                                  {{QStringLiteral("LedgerID"), db::ColumnType::Id, true},
                                   {QStringLiteral("Narration"), db::ColumnType::Text},
                                   {QStringLiteral("VchDate"), db::ColumnType::Date},
                                   {QStringLiteral("Amount"), db::ColumnType::Real},
                                   {QStringLiteral("Qty"), db::ColumnType::Integer}},
                                  {QStringLiteral("LedgerID")}});
        cn.execute(
            QStringLiteral(
                "INSERT INTO tblSortKinds (LedgerID, Narration, VchDate, Amount, Qty) VALUES (1, ?, ?, 12.5, 3)"),
            {QStringLiteral("Fees"), QDate(2021, 6, 5)});
        const db::Recordset rs = cn.query(
            QStringLiteral("SELECT LedgerID, Narration, VchDate, Amount, Qty FROM tblSortKinds"));
        // The expected kinds follow the order of the SELECT list, from LedgerID to Qty.
        QStringList kinds;
        for (int field = 0; field < rs.fieldCount(); ++field)
            kinds.append(ColumnSortKind(rs, field));
        QCOMPARE(kinds,
                 (QStringList{QStringLiteral("Numeric"), QStringLiteral("Text"), QStringLiteral("Date"),
                              QStringLiteral("Float"), QStringLiteral("Numeric")}));
        QVERIFY(fixture.messages.shown().isEmpty());

        // The query has fields 0 to 4, so 5 is out of range: the result is an empty string and one
        // exclamation message. The check just above has shown that the valid fields raise none.
        QCOMPARE(ColumnSortKind(rs, 5), QString());
        QCOMPARE(fixture.messages.shown().size(), 1);
        QCOMPARE(fixture.messages.shown().first().icon(), int(ui::MsgExclamation));
    }
};

TAVRIN_REGISTER_TEST(FieldValuesTest)

#include "tst_fieldvalues.moc"
