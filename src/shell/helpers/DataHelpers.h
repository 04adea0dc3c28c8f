#pragma once

#include "platform/db/Query.h"

#include <QString>
#include <QVariant>

namespace tavrin::db {
class Connection;
}

namespace tavrin::shell {

// The value of a column, or of an aggregate of one, in the first row that meets the
// conditions. No row gives an empty text; a null value gives a null QVariant. An error is
// shown and gives a null QVariant, except inside a transaction on the connection, where it
// is thrown (DbError) so the save that asked fails as a whole.
QVariant LookupValue(db::Connection &connection, const QString &table, const db::Field &field,
                     const db::Where &where = {});

// An amount for display, grouped as the company chose (1 and 3: thousands; 2: lakhs and
// crores, "12,34,567.50"). mask is the company's AmountFormat.
QString FormatAmount(const QString &amount, const QString &mask);
QString FormatAmount(const QString &amount, const QString &mask, int groupingMode, const QString &amountFormat);

enum TextAlignment { AlignLeft = 3, AlignRight = 4 };
// A text cut and padded to a width of characters, line by line, for text-mode printing.
QString PadTextToWidth(const QString &text, int width, int alignment);

// The numeric columns of report queries pass through here.
QString ReportAmountSql(const QString &expression);

} // namespace tavrin::shell
