#pragma once

// The small entry window the form helpers' tests drive, and the keys they type into it.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace tavrin::test::forms {

// A small entry window as the program's windows are built: typed members named as the
// controls are, in the order Tab visits them.
class TestForm : public QWidget
{
public:
    TestForm()
    {
        auto *layout = new QVBoxLayout(this);
        lblName = add<QLabel>(layout, "lblName");
        lblName->setText(QStringLiteral("Name"));
        txtName = add<QLineEdit>(layout, "txtName");
        txtCode = add<QLineEdit>(layout, "txtCode");
        cboLedger = add<QComboBox>(layout, "cboLedger");
        cboLedger->setEditable(true);
        cboLedger->addItem(QStringLiteral("KERALA"), 5);
        cboLedger->addItem(QStringLiteral("KARNATAKA"), 7);
        cboLedger->addItem(QStringLiteral("MAHARASHTRA"), -3);
        txtAddress = add<QPlainTextEdit>(layout, "txtAddress");
        txtAmount = add<QLineEdit>(layout, "txtAmount");
        cmdSave = add<QPushButton>(layout, "cmdSave");
        cmdSave->setText(QStringLiteral("&Save"));
        resize(400, 400);
    }

    // Shown and active, as a window the user is working in.
    void open()
    {
        show();
        QApplication::setActiveWindow(this);
    }

    QLabel *lblName;
    QLineEdit *txtName;
    QLineEdit *txtCode;
    QComboBox *cboLedger;
    QPlainTextEdit *txtAddress;
    QLineEdit *txtAmount;
    QPushButton *cmdSave;

private:
    template <typename Control>
    Control *add(QVBoxLayout *layout, const char *name)
    {
        auto *control = new Control(this);
        control->setObjectName(QLatin1String(name));
        layout->addWidget(control);
        return control;
    }
};

inline QWidget *focused()
{
    return QApplication::focusWidget();
}

inline void typeInto(QWidget *field, const QString &keys)
{
    for (const QChar c : keys) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClick(field, c.toLatin1());
    }
}

} // namespace tavrin::test::forms
