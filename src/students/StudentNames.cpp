/*
 * Builds a full name from three columns, trimming each part before testing it, so a part made only
 * of blanks adds no separator.
 */
#include "StudentNames.h"

#include "platform/db/Recordset.h"

#include <QStringList>

namespace tavrin::students {

QString StudentFullName(const db::Recordset &rows, int row)
{
    QStringList parts;
    for (const char *column : {"StudentName", "MiddleName", "LastName"}) {
        const QString part = rows.value(row, QString::fromLatin1(column)).toString().trimmed();
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(u' ');
}

} // namespace tavrin::students
