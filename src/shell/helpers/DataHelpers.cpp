/*
 * Fetches single values from the database and shapes amounts and text for display and printing.
 * FormatAmount reads its text back into a number with readAmount, then either regroups the digits
 * itself for lakhs and crores or lets the mask place the separators. The short overload supplies
 * the grouping mode and format from the global settings. PadTextToWidth works on characters, not
 * pixels.
 */
#include "DataHelpers.h"

#include "Money.h"

#include "shell/AppContext.h"
#include "shell/UserAction.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace tavrin::shell {

QVariant LookupValue(db::Connection &connection, const QString &table, const db::Field &field, const db::Where &where)
{
    // Building the select is inside the try as well, so a DbError from either step takes the same
    // way out.
    try {
        const db::SelectOne select = db::buildSelectOne(connection, table, field, where);
        const db::Recordset rs = connection.query(select.sql, select.params);
        if (rs.isEmpty())
            return QString();
        const QVariant value = rs.row(0).value(0);
        // A null from the database can still carry a column type; the plain QVariant returned
        // instead is invalid as well as null.
        return value.isNull() ? QVariant() : value;
    } catch (const db::DbError &error) {
        // Inside a save the failure is the save's own: it rolls back and its window says why,
        // once, instead of the save going on with an empty value.
        if (connection.inTransaction())
            throw;
        ShowUserError(error);
        return {};
    }
}

namespace {

// 1234567 -> 12,34,567: the last three digits, then pairs.
QString lakhGrouping(const QString &whole)
{
    if (whole.size() <= 3)
        return whole;
    QString rest = whole.left(whole.size() - 3);
    QStringList groups{whole.right(3)};
    while (!rest.isEmpty()) {
        // For 123456 the groups start as "456", then "23" and "1" go in front, giving "1,23,456".
        // The input must be bare digits, as a sign would be counted as one.
        groups.prepend(rest.right(2));
        rest.chop(std::min<qsizetype>(2, rest.size()));
    }
    return groups.join(u',');
}

QString lakhsAndCrores(double amount, const QString &mask)
{
    const QString sign = amount < 0 ? QStringLiteral("(-)") : QString();
    const QString formatted = formatWithMask(std::fabs(amount), mask);
    const double shown = QString(formatted).remove(u',').toDouble();
    if (shown == 0)
        return {};
    // Round what the mask shows to two decimals as one number, so a fraction of .995 or more
    // carries into the whole part.
    const QString digits = QString::number(roundAmount(shown, 2), 'f', 2);
    const qsizetype point = digits.indexOf(u'.');
    // Two decimals are always written, so the point is always found: -1234567.5, if the mask keeps
    // its decimals, becomes "(-)12,34,567.50".
    return sign + lakhGrouping(digits.left(point)) + digits.mid(point);
}

// An amount as the program itself shows one is read back as the same number: its group
// separators and the "(-)" sign of the lakh grouping are no part of the value.
std::optional<double> readAmount(const QString &text)
{
    QString plain = text;
    plain.remove(u',');
    bool negative = false;
    if (plain.startsWith(QLatin1String("(-)"))) {
        negative = true;
        plain.remove(0, 3);
    }
    bool isNumber = false;
    // The C locale takes the point as decimal sign whatever the user's regional settings.
    // "(-)12,34,567.50" gets here as "1234567.50" and is returned as -1234567.5.
    const double value = QLocale::c().toDouble(plain.trimmed(), &isNumber);
    if (!isNumber)
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace

QString FormatAmount(const QString &amount, const QString &mask, int groupingMode, const QString &amountFormat)
{
    const QString trimmed = amount.trimmed();
    const std::optional<double> value = readAmount(trimmed);

    // Mode 2 formats by mask, the other modes by amountFormat. It also answers text that is no
    // number with a message and an empty result, where the others hand the text back unchanged.
    if (groupingMode == 2) {
        if (trimmed.isEmpty())
            return {};
        if (!value) {
            ui::MsgBox(QStringLiteral("Type mismatch"), ui::MsgOkOnly);
            return {};
        }
        return lakhsAndCrores(*value, amountMask(mask));
    }
    if (trimmed.isEmpty())
        return groupingMode == 1 || groupingMode == 3 ? amount : QString();
    if (!value)
        return amount;
    // Grouping is added by rewriting the mask: in mode 3 "#0.00" becomes "#,##0.00". A format
    // without "#0." stays as it is.
    QString format = amountMask(amountFormat);
    if (groupingMode == 1)
        format.replace(QStringLiteral("#0."), QStringLiteral("##,#0."));
    else if (groupingMode == 3)
        format.replace(QStringLiteral("#0."), QStringLiteral("#,##0."));
    return formatWithMask(*value, format);
}

QString FormatAmount(const QString &amount, const QString &mask)
{
    const GlobalSettings &settings = globalSettings();
    return FormatAmount(amount, mask, settings.AmountGroupingMode, settings.AmountFormat);
}

namespace {

bool isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

} // namespace

QString PadTextToWidth(const QString &text, int width, int alignment)
{
    width = std::max(width, 0);
    bool manyLines = false;
    const qsizetype firstCr = text.indexOf(u'\r');
    if (firstCr >= 0) {
        const qsizetype nextCr = text.indexOf(u'\r', firstCr + 1);
        // The text between the first and second carriage return decides: if empty or only spaces,
        // the whole is treated as one line. A line feed there counts as text.
        const QString piece = text.mid(firstCr + 1, nextCr < 0 ? -1 : nextCr - firstCr - 1);
        manyLines = !isBlank(piece);
    }

    if (!manyLines) {
        const QString line = text.left(width);
        // "AB" at width 4 becomes "AB  " or "  AB"; any other alignment value only cuts.
        const QString padding(width - line.size(), u' ');
        if (alignment == AlignLeft)
            return line + padding;
        if (alignment == AlignRight)
            return padding + line;
        return line;
    }

    QStringList lines;
    // Splitting "A\r\nB" leaves the line feed at the head of "B"; it is removed before the cut, or
    // it would use up one character of the width.
    for (QString line : text.split(u'\r')) {
        line.remove(u'\r');
        line.remove(u'\n');
        line.truncate(width);
        if (alignment == AlignRight)
            line.prepend(QString(width - line.size(), u' '));
        lines.append(line);
    }
    return lines.join(QStringLiteral("\r\n"));
}

QString ReportAmountSql(const QString &expression)
{
    // The expression comes back unchanged, so a query reads the same with or without this call.
    return expression;
}

} // namespace tavrin::shell
