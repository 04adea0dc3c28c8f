/*
 * Reads values out of boxes, combo lists and grid cells, and fills or chooses in lists, with one
 * set of rules for empty and unreadable input. Text and cells go through NumberIn, so a bad number
 * becomes 0 instead of an error, and a list with nothing chosen gives 0 or an empty text.
 * RequireField and the Recordset form of ColumnSortKind also tell the user, through a message box,
 * what is wrong.
 */
#include "FieldValues.h"

#include "ControlKinds.h"

#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QDate>
#include <QLocale>
#include <QSignalBlocker>
#include <QLineEdit>
#include <QTextDocument>

namespace tavrin::shell {

using namespace forms;

double NumberIn(const QString &text)
{
    // Commas go wherever they stand, and the C locale reads the point as the decimal sign whatever
    // the desktop's language.
    QString plain = text.trimmed();
    plain.remove(u',');
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    return ok ? value : 0;
}

qint64 IdInCell(const ui::FlexGrid *grid, int row, int col)
{
    // The fraction is cut off, so a cell of "12.9" gives 12.
    return qint64(NumberIn(grid->textMatrix(row, col)));
}

qint64 ChosenId(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toLongLong();
}

QString ChosenText(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? QString() : combo->currentText();
}

void FillPickBox(QComboBox *box, const QList<PickEntry> &entries)
{
    const QSignalBlocker quiet(box);
    box->clear();
    for (const PickEntry &entry : entries)
        if (!entry.text.isNull())
            box->addItem(entry.text, entry.id);
    // The first item added to an empty box becomes the current one, so the choice is cleared after
    // filling, not before.
    box->setCurrentIndex(-1);
}

void ChooseQuietly(QComboBox *box, int index)
{
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(index);
}

QString DateText(const QDate &date)
{
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy")) : QString();
}

bool SelectByItemData(QComboBox *combo, qint64 id)
{
    if (!combo)
        return false;
    for (int i = 0; i < combo->count(); ++i) {
        bool ok = false;
        const qint64 data = combo->itemData(i).toLongLong(&ok);
        // Item data of -12 matches an id of 12. Data that does not convert to a number is passed
        // over, so it can't pass for id 0.
        if (ok && qAbs(data) == qAbs(id)) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

bool RequireField(QWidget *control)
{
    if (!control)
        return false;
    const QString name = control->objectName().mid(3);
    const Kind kind = kindOf(control);
    bool empty = false;
    QString message = QStringLiteral("Please enter ") + name;
    if (kind == Kind::TextBox) {
        empty = static_cast<QLineEdit *>(control)->text().trimmed().isEmpty();
        message += QLatin1Char('.');
    } else if (kind == Kind::MultiLineBox || kind == Kind::RichTextBox) {
        empty = documentOf(control)->toPlainText().trimmed().isEmpty();
        message += QLatin1Char('.');
    } else if (kind == Kind::ComboBox) {
        // Typed text that chooses no item still counts as empty.
        empty = static_cast<QComboBox *>(control)->currentIndex() < 0;
    } else {
        return false;
    }
    if (!empty)
        return true;
    ui::MsgBox(message, ui::MsgInformation);
    control->setFocus();
    return false;
}

QString ColumnSortKind(const QString &fieldName, QMetaType::Type fieldType)
{
    switch (fieldType) {
    case QMetaType::QString:
        return fieldName.contains(QLatin1String("DATE"), Qt::CaseInsensitive) ? QStringLiteral("Date")
                                                                              : QStringLiteral("Text");
    case QMetaType::QDate:
    case QMetaType::QDateTime: return QStringLiteral("Date");
    case QMetaType::Double:
    case QMetaType::Float: return QStringLiteral("Float");
    default: return QStringLiteral("Numeric");
    }
}

QString ColumnSortKind(const db::Recordset &recordset, int field)
{
    // Checked first, because at() needs an index inside the list.
    if (field < 0 || field >= recordset.fieldCount()) {
        ui::MsgBox(QStringLiteral("The list has no column %1.").arg(field), ui::MsgExclamation);
        return {};
    }
    return ColumnSortKind(recordset.fieldNames().at(field), recordset.fieldType(field));
}

} // namespace tavrin::shell
