/*
 * Lets the user put a formula together from value names and operators, and tests it against sample
 * values whenever its text changes. Opening the panel picks the slot, fills the name and sample
 * lists, and then loads the formula text. Each change of that text makes showTestValue() replace
 * the names with their samples, evaluate the result and set m_failed, which Accept and Cancel
 * consult before they close the panel. The lists must therefore be filled before the text is set,
 * or the formula is tested against the wrong values.
 */
#include "vouchertypes/frmFormulaMaker.h"

#include "vouchertypes/FormulaMaker.h"

#include "platform/ui/Messages.h"
#include "shell/helpers/FormStyle.h"
#include "shell/helpers/ScreenHelpers.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace tavrin::vouchertypes {

namespace {

QLabel *captionFor(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

void colourTestValue(QLabel *label, const QColor &back)
{
    // The Window colour is painted only because showTestValue() switches on autoFillBackground for
    // the label; without that a label stays transparent.
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, back);
    label->setPalette(palette);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
}

} // namespace

FormulaMakerPanel::FormulaMakerPanel(QWidget *parent) : QGroupBox(QStringLiteral("Formula Maker"), parent)
{
    setObjectName(QStringLiteral("fraFormula"));

    lstFormula = new QListWidget(this);
    lstFormula->setObjectName(QStringLiteral("lstFormula"));
    lstValues = new QListWidget(this);
    lstValues->setObjectName(QStringLiteral("lstValues"));
    lstOperators = new QListWidget(this);
    lstOperators->setObjectName(QStringLiteral("lstOperators"));
    lstOperators->addItems({QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/")});
    txtFORMULA = new QLineEdit(this);
    txtFORMULA->setObjectName(QStringLiteral("txtFORMULA"));
    // Names are replaced case-sensitively, so the desktop's text casing would change what a
    // formula means (itax+iTAXABLE is 88.4, ITAX+ITAXABLE an error): it stays as typed.
    shell::SetCasingOnLeave(txtFORMULA, false);
    lblTestValue = new QLabel(QStringLiteral("00000"), this);
    lblTestValue->setObjectName(QStringLiteral("lblTestValue"));
    lblTestValue->setMinimumWidth(120);
    cmdAccept = new QPushButton(QStringLiteral("Accept"), this);
    // The object names of the two buttons differ from their member names, so a lookup by name has
    // to use cmdAcceptFormula1 and cmdAcceptFormula2.
    cmdAccept->setObjectName(QStringLiteral("cmdAcceptFormula1"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdAcceptFormula2"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(captionFor(QStringLiteral("Fixed Values:"), lstFormula, this), 0, 0);
    grid->addWidget(captionFor(QStringLiteral("SampleValues:"), lstValues, this), 0, 1);
    grid->addWidget(captionFor(QStringLiteral("Operators:"), lstOperators, this), 0, 2);
    grid->addWidget(lstFormula, 1, 0);
    grid->addWidget(lstValues, 1, 1);
    grid->addWidget(lstOperators, 1, 2);
    grid->addWidget(captionFor(QStringLiteral("Formula :"), txtFORMULA, this), 2, 0);
    grid->addWidget(txtFORMULA, 2, 1, 1, 2);
    grid->addWidget(lblTestValue, 3, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAccept);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 4, 0, 1, 3);

    // Made in the order the form reads, so Tab and Enter already go down it.
    connect(lstFormula, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { appendToFormula(item->text()); });
    connect(lstOperators, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { appendToFormula(item->text()); });
    // Space on an entry is the keyboard's click: the arrows only move through the list.
    lstFormula->installEventFilter(this);
    lstOperators->installEventFilter(this);
    // textChanged is emitted for setText() as well as for typing, so entries picked from the lists
    // and captions loaded on opening are tested too.
    connect(txtFORMULA, &QLineEdit::textChanged, this, [this] { showTestValue(); });
    connect(cmdAccept, &QPushButton::clicked, this, [this] {
        if (refuseWhileFailed())
            return;
        // The panel closes before the signal goes out, so the receiver finds isOpen() false and
        // the tab strip enabled, and can move the focus into the strip.
        closePanel();
        Q_EMIT accepted(m_slot, txtFORMULA->text());
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        if (refuseWhileFailed())
            return;
        closePanel();
        Q_EMIT cancelled(m_slot);
    });

    // A child that is not hidden explicitly appears together with its parent. This also makes
    // isOpen() false from the start.
    hide();
}

void FormulaMakerPanel::setTabStrip(QWidget *tabStrip)
{
    // Held in a QPointer, which turns null if the strip is destroyed first; the places that use it
    // test for that.
    m_tabStrip = tabStrip;
}

bool FormulaMakerPanel::isOpen() const
{
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false while
    // the parent window is not on screen.
    return !isHidden();
}

void FormulaMakerPanel::openFromButton(int index, const QString &slotCaption)
{
    // Index 0 to 3 becomes slot 1 to 4. Index 1 gives slot 2 with the bill samples, and index 2
    // gives slot 3 with the item samples.
    m_slot = index + 1;
    showFormulaMaker(m_slot >= 3);
    lstFormula->setFocus();
    // When the caption is only the placeholder, the text already in the box is used, and it too
    // goes through the removals below. The caption "Replace itax + 5" ends as "itax+5". The
    // placeholder is recognised in any letter case, while "Replace" is removed only in exactly
    // this spelling.
    QString formula = txtFORMULA->text();
    if (slotCaption.trimmed().toUpper() != QLatin1String("FORMULA"))
        formula = slotCaption;
    formula.remove(QStringLiteral("Replace"));
    formula.remove(QLatin1Char(' '));
    txtFORMULA->setText(formula);
}

void FormulaMakerPanel::openFromMasterLabel(int slot, const QString &caption)
{
    // Any slot other than 2 is treated as slot 1.
    m_slot = slot == 2 ? 2 : 1;
    showFormulaMaker(false);
    if (m_slot == 1 && caption.trimmed().toUpper() != QLatin1String("FORMULA"))
        txtFORMULA->setText(caption);
}

void FormulaMakerPanel::showFormulaMaker(bool itemSection)
{
    lstFormula->clear();
    lstValues->clear();
    const QList<FormulaSample> samples = itemSection ? ItemFormulaSamples() : BillFormulaSamples();
    // Row n of lstValues is the sample for row n of lstFormula. showTestValue() pairs them by row,
    // so neither list may be sorted or filled alone.
    for (const FormulaSample &sample : samples) {
        lstFormula->addItem(sample.name);
        lstValues->addItem(sample.value);
    }
    // The size has to be settled before width() and height() are used for centring. A panel 400
    // wide in a host 1000 wide is placed at x = 300; vertically it sits 500 twips below the
    // middle.
    adjustSize();
    if (QWidget *host = parentWidget()) {
        move((host->width() - width()) / 2, (host->height() - height()) / 2 + shell::TwipsToPixels(500));
    }
    show();
    raise();
    if (m_tabStrip)
        m_tabStrip->setEnabled(false);
}

void FormulaMakerPanel::appendToFormula(const QString &text)
{
    // The text goes to the end of the formula, wherever the cursor stands, and with no blank in
    // between.
    txtFORMULA->setText(txtFORMULA->text() + text);
}

void FormulaMakerPanel::showTestValue()
{
    lblTestValue->setAutoFillBackground(true);
    // The names and samples become one list of pairs: rows A with 10 and B with 5 give
    // "A=10;B=5;". A name without a sample row gets an empty value.
    QString valueList;
    for (int row = 0; row < lstFormula->count(); ++row) {
        const QString value = row < lstValues->count() ? lstValues->item(row)->text() : QString();
        valueList += lstFormula->item(row)->text() + QLatin1Char('=') + value + QLatin1Char(';');
    }
    const FormulaResult result = EvaluateFormulaText(ApplyFormulaValues(txtFORMULA->text(), valueList));
    // Set anew with every test, so one corrected character is enough to let Accept and Cancel
    // through again.
    m_failed = !result.ok;
    if (result.ok) {
        lblTestValue->setText(FormulaNumberText(result.value));
        colourTestValue(lblTestValue, QColor(0, 255, 0));
    } else {
        lblTestValue->setText(result.error);
        colourTestValue(lblTestValue, QColor(255, 0, 0));
    }
}

bool FormulaMakerPanel::refuseWhileFailed()
{
    // True tells the caller to stop; the panel then stays open with its text.
    if (!m_failed)
        return false;
    ui::MsgBox(QStringLiteral("The formula entered is not correct. Please correct and click accept"), ui::MsgCritical);
    return true;
}

void FormulaMakerPanel::closePanel()
{
    hide();
    // Undoes what showFormulaMaker() did to the strip, so every way of closing the panel has to
    // come through here.
    if (m_tabStrip)
        m_tabStrip->setEnabled(true);
}

bool FormulaMakerPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        auto *list = qobject_cast<QListWidget *>(watched);
        if (list && (list == lstFormula || list == lstOperators)) {
            if (QListWidgetItem *item = list->currentItem())
                appendToFormula(item->text());
            // The key is swallowed even when no entry is current, so the list does not act on
            // Space itself.
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace tavrin::vouchertypes
