#include "DeleteMasters.h"

#include "MasterDeleteKinds.h"

#include "shell/AppContext.h"
#include "shell/AuditLog.h"
#include "shell/ExplorerView.h"
#include "shell/Registry.h"
#include "shell/Rights.h"
#include "shell/UserAction.h"
#include "shell/helpers/DataHelpers.h"

#include "vouchertypes/VoucherLines.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Messages.h"

#include <QDate>
#include <QLocale>

namespace tavrin::periodend {

namespace {

const QString LineBreak = QStringLiteral("\r\n");

enum class Verdict {
    Deleted,
    // Refused: a default row, a reference, or a student's daily records.
    Kept,
    // Its own row was not there to delete (gone meanwhile, or a voucher type that is its own
    // parent): neither counted nor explained.
    PassedOver,
};

// The id is the number an entry starts with: "12Key3" is master 12.
qint64 leadingId(const QString &entry)
{
    qsizetype end = 0;
    while (end < entry.size() && entry.at(end).isDigit())
        ++end;
    return entry.left(end).toLongLong();
}

QVariantList boundValues(const char *sql, Binder bind, const MasterEntry &entry)
{
    if (bind)
        return bind(entry);
    return QVariantList(QString::fromLatin1(sql).count(u'?'), entry.id);
}

QString checkSql(db::Connection &company, const ReferenceCheck &check)
{
    const QString sql = QString::fromLatin1(check.sql);
    if (!check.likeOperand)
        return sql;
    return sql.arg(company.dialect().likeInsensitive(QString::fromLatin1(check.likeOperand), QStringLiteral("?")));
}

// Dates are listed as users read them, whichever way the engine hands them over.
QString listedValue(const QVariant &value, bool dateColumn)
{
    if (dateColumn) {
        if (const QDate date = db::toDate(value); date.isValid())
            return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy"));
    }
    return value.toString();
}

QString lookupText(db::Connection &company, const char *table, const char *column, const char *key, qint64 id)
{
    return shell::LookupValue(company, QString::fromLatin1(table), db::Field::of(QString::fromLatin1(column)),
                              db::Where().eq(QString::fromLatin1(key), id))
        .toString();
}

// A student who still has rows of attendance, marks, promotion, documents or openings stays,
// without a piece: those rows are the student's history, not a reference to report.
bool studentKeptSilently(db::Connection &company, qint64 studentId)
{
    for (const QString &table : StudentDailyRecordTables()) {
        const QVariant found = shell::LookupValue(company, table, db::Field::of(QStringLiteral("StudentID")),
                                                  db::Where().eq(QStringLiteral("StudentID"), studentId));
        if (!found.toString().trimmed().isEmpty())
            return true;
    }
    return false;
}

// One master, judged and deleted in one transaction: its checks, its statements, its audit
// row and what goes with it stand or fall together, so a dependant is never removed while the
// master stays. Refusals append their pieces to the failure text.
Verdict judgeEntry(db::Connection &company, const MasterKind &kind, const QString &kindName, qint64 id, QString &failed)
{
    if (kind.protectedUpTo > 0 && id <= kind.protectedUpTo) {
        failed += QStringLiteral("Unable to Delete Default ") + kindName + QStringLiteral(" (s) ");
        return Verdict::Kept;
    }

    db::Transaction transaction(company);
    MasterEntry entry{.id = id};
    if (kind.student)
        entry.ledgerId = shell::LookupValue(company, QStringLiteral("tblStudent"),
                                            db::Field::of(QStringLiteral("LedgerID")),
                                            db::Where().eq(QStringLiteral("StudentID"), id))
                             .toLongLong();
    const QString name = kind.name.table ? lookupText(company, kind.name.table, kind.name.column, kind.name.key, id)
                                         : QString();

    bool mayDelete = true;
    for (const ReferenceCheck &check : kind.checks) {
        const db::Recordset rows = company.query(checkSql(company, check), boundValues(check.sql, check.bind, entry));
        if (rows.isEmpty())
            continue;
        mayDelete = false;
        const bool dateColumn = rows.fieldNames().value(0).contains(QLatin1String("date"), Qt::CaseInsensitive);
        QString list;
        for (int row = 0; row < rows.recordCount(); ++row)
            list += listedValue(rows.row(row).value(0), dateColumn) + u',';
        if (check.named)
            failed += QString::fromLatin1(kind.label) + name + LineBreak + QString::fromLatin1(check.heading)
                + LineBreak + list;
        else
            failed += QString::fromLatin1(check.heading) + LineBreak + list;
        if (kind.mode == CheckMode::FirstHit)
            break;
    }
    if (!mayDelete)
        return Verdict::Kept;
    if (kind.student && studentKeptSilently(company, id))
        return Verdict::Kept;

    bool ownRowGone = false;
    for (const DeleteStatement &statement : kind.deletes) {
        const int removed = company.execute(QString::fromLatin1(statement.sql),
                                            boundValues(statement.sql, statement.bind, entry));
        if (statement.ownRow)
            ownRowGone = removed > 0;
    }
    // Without its own row the entry leaves everything as it was, dependants included.
    if (!ownRowGone)
        return Verdict::PassedOver;

    QString audit = QString::fromLatin1(kind.auditText);
    if (kind.auditWithName)
        audit += name;
    if (kind.voucherTypeAudit)
        audit += lookupText(company, "tblVoucher", "VchTypeID", "VchTypeID", id);
    shell::InsertUserLog(company, shell::UserLogDelete, audit);

    if (kind.afterDelete == AfterDelete::LedgerOpenings)
        vouchertypes::mdlAccounts::DeleteVoucherPostings(transaction, vouchertypes::mdlAccounts::OpeningVchTypeID,
                                                         QString::number(id), false);
    transaction.commit();
    return Verdict::Deleted;
}

// Deleted voucher types leave the explorer's lists and menus at once, and the pane steps back
// from a list that may still show them.
void rebuildExplorer()
{
    shell::runAction(QString::fromLatin1(shell::ActionInitExplorer), true);
    if (shell::explorerView())
        shell::FillListBox(shell::NavigationRequest{.forward = false});
}

} // namespace

bool DeleteMasters(db::Connection &company, const QString &kindRightsKey, const QString &ids, QString &deletedOut,
                   QString &failedOut)
{
    deletedOut.clear();
    failedOut.clear();
    if (ids.isEmpty()) {
        ui::MsgBox(QStringLiteral("Please select a master to delete."), ui::MsgInformation);
        return false;
    }
    if (!shell::CheckRight(shell::RightDelete, kindRightsKey))
        return false;
    if (ui::MsgBox(QStringLiteral("Are you sure to delete this ") + kindRightsKey,
                   ui::MsgYesNo | ui::MsgQuestion | ui::MsgDefaultButton2)
        != ui::MsgResult::Yes)
        return false;

    // Every entry ends with a comma: what follows the last one is not an entry.
    QStringList entries = ids.split(u',');
    entries.removeLast();
    int count = 0;
    if (const MasterKind *kind = FindMasterKind(kindRightsKey)) {
        const auto afterWalk = [&] {
            if (kind->afterWalk == AfterWalk::RebuildExplorer && !deletedOut.isEmpty())
                rebuildExplorer();
        };
        try {
            for (const QString &entry : entries) {
                const QString trimmed = entry.trimmed();
                if (judgeEntry(company, *kind, kindRightsKey, leadingId(trimmed), failedOut) == Verdict::Deleted) {
                    deletedOut += u',' + trimmed;
                    ++count;
                }
            }
        } catch (const std::exception &error) {
            // The failed entry rolled back; those deleted before it stay deleted.
            shell::ShowUserError(error, ui::MsgCritical);
            afterWalk();
            return false;
        }
        afterWalk();
    }

    if (entries.size() > 1)
        failedOut.prepend(QStringLiteral("Deleted %1 %2Out of %3").arg(count).arg(kindRightsKey).arg(entries.size())
                          + LineBreak);
    if (count > 0)
        return true;
    ui::MsgBox(QStringLiteral("Unable to delete ") + kindRightsKey + QStringLiteral(" (s). ") + failedOut,
               ui::MsgExclamation);
    return false;
}

void registerMasterDeleter()
{
    shell::setMasterDeleter([](const QString &kind, const QString &keys, QString &deleted, QString &message) {
        return DeleteMasters(shell::CompanyConnection(), kind, keys, deleted, message);
    });
}

} // namespace tavrin::periodend
