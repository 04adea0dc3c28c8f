#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin::db {
class Connection;
}

namespace tavrin::test {

// One row of the company's audit log (tbluserlog) as a test reads it.
struct AuditRow
{
    QString systemName;
    QString loginName;
    QDate date;
    // As written, "hh:mm:ss AP".
    QString time;
    QString action;
    // TypeofAction: "New", "Update", "Delete" ...
    QString kind;
    QString oldData;
    QString newData;
};

// Every audit row, by day and time; rows of one second come in the order of their Action
// texts, since the table keeps no order of its own.
QList<AuditRow> auditRows(db::Connection &company);
// Their Action texts, in the same order.
QStringList auditActions(db::Connection &company);
// How many audit rows there are, in all or of one Action text.
qint64 auditRowCount(db::Connection &company);
qint64 auditRowCount(db::Connection &company, const QString &action);

} // namespace tavrin::test
