/*
 * Reads tbluserlog back for tests to compare. The query in auditRows fixes the order, and
 * auditActions goes through it and so shares that order, while the two counts ask the database
 * directly and build no rows.
 */
#include "Audit.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace tavrin::test {

QList<AuditRow> auditRows(db::Connection &company)
{
    db::Recordset rows = company.query(
        QStringLiteral("SELECT SystemName, LoginName, DateOf, TimeOF, Action, TypeofAction, OldData, NewData "
                       "FROM tbluserlog ORDER BY DateOf, TimeOF, Action"));
    QList<AuditRow> list;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        list.append({.systemName = rows.text(QStringLiteral("SystemName")),
                     .loginName = rows.text(QStringLiteral("LoginName")),
                     .date = rows.date(QStringLiteral("DateOf")),
                     .time = rows.text(QStringLiteral("TimeOF")),
                     .action = rows.text(QStringLiteral("Action")),
                     .kind = rows.text(QStringLiteral("TypeofAction")),
                     .oldData = rows.text(QStringLiteral("OldData")),
                     .newData = rows.text(QStringLiteral("NewData"))});
    return list;
}

QStringList auditActions(db::Connection &company)
{
    QStringList actions;
    for (const AuditRow &row : auditRows(company))
        actions << row.action;
    return actions;
}

qint64 auditRowCount(db::Connection &company)
{
    // COUNT(*) gives one row even over an empty table, so there is a value to convert: 0.
    return company.scalar(QStringLiteral("SELECT COUNT(*) FROM tbluserlog")).toLongLong();
}

qint64 auditRowCount(db::Connection &company, const QString &action)
{
    // The action is bound as a parameter, so quotes in it need no escaping; = compares the whole
    // text, not a part of it.
    return company.scalar(QStringLiteral("SELECT COUNT(*) FROM tbluserlog WHERE Action = ?"), {action}).toLongLong();
}

} // namespace tavrin::test
