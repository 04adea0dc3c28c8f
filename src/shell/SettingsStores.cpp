#include "SettingsStores.h"

#include "AppContext.h"
#include "ErrorText.h"
#include "UserAction.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Messages.h"

#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

#include <stdexcept>

namespace tavrin::shell {

using db::ColumnType;

db::TableDef appSettingsTable()
{
    return {QStringLiteral("tblAppSettings"),
            {{QStringLiteral("KeyName"), ColumnType::Text},
             {QStringLiteral("ValueName"), ColumnType::Text},
             {QStringLiteral("ID"), ColumnType::Id, true, true}},
            {QStringLiteral("ID")},
            {{QStringLiteral("IX_tblAppSettings"), {QStringLiteral("KeyName")}, true}}};
}

db::TableDef settingsTable()
{
    return {QStringLiteral("tblSettings"),
            {{QStringLiteral("ID"), ColumnType::Id, true, true},
             {QStringLiteral("KeyName"), ColumnType::Text},
             {QStringLiteral("valueName"), ColumnType::Text},
             {QStringLiteral("SystemName"), ColumnType::Text}},
            {QStringLiteral("ID")},
            {{QStringLiteral("IX_tblSettings"), {QStringLiteral("KeyName"), QStringLiteral("SystemName")}, true}}};
}

namespace {

// Update, or insert when there was nothing to update, as one unit so that two workstations
// storing the same new key at once cannot both insert it.
void storeValue(db::Connection &connection, const QString &table, const QString &updateSql,
                const QVariantList &updateParams, const QString &insertSql, const QVariantList &insertParams)
{
    db::Transaction transaction(connection);
    transaction.lock(table);
    if (connection.execute(updateSql, updateParams) == 0)
        connection.execute(insertSql, insertParams);
    transaction.commit();
}

} // namespace

QString AppSetting(db::Connection &connection, const QString &key, bool write, const QString &value)
{
    try {
        if (write) {
            storeValue(connection, QStringLiteral("tblAppSettings"),
                       QStringLiteral("UPDATE tblAppSettings SET ValueName = ? WHERE KeyName = ?"), {value, key},
                       QStringLiteral("INSERT INTO tblAppSettings (KeyName, ValueName) VALUES (?, ?)"), {key, value});
            return {};
        }
        const db::Recordset rs = connection.query(
            QStringLiteral("SELECT ValueName FROM tblAppSettings WHERE KeyName = ?"), {key});
        if (rs.isEmpty())
            return value;
        const QVariant stored = rs.row(0).value(0);
        if (stored.isNull()) {
            // The option exists but holds nothing usable: say so instead of guessing.
            if (connection.inTransaction())
                throw std::runtime_error("Invalid use of Null");
            ui::MsgBox(QStringLiteral("Invalid use of Null"), ui::MsgExclamation);
            return {};
        }
        const QString text = stored.toString();
        return text.isEmpty() ? value : text;
    } catch (const db::DbError &error) {
        // Inside a save the failure is the save's own: it rolls back and its window says why,
        // once. Nor is a missing table created in the middle of someone else's save.
        if (connection.inTransaction())
            throw;
        bool missingTable = error.kind() == db::ErrorKind::MissingTable;
        if (!missingTable && error.kind() != db::ErrorKind::ConnectionLost) {
            try {
                missingTable = !connection.hasTable(QStringLiteral("tblAppSettings"));
            } catch (const db::DbError &) {
                // Not known to be missing, so nothing is created: the first error is shown below.
            }
        }
        if (missingTable) {
            CreateSettingsTables(connection, globalSettings().ServerName);
            return {};
        }
        ShowUserError(error);
        return {};
    }
}

QString SystemSetting(db::Connection &connection, const QString &computer, const QString &key, bool write,
                      const QString &value)
{
    const auto store = [&] {
        storeValue(connection, QStringLiteral("tblSettings"),
                   QStringLiteral("UPDATE tblSettings SET valueName = ? WHERE KeyName = ? AND SystemName = ?"),
                   {value, key, computer},
                   QStringLiteral("INSERT INTO tblSettings (KeyName, valueName, SystemName) VALUES (?, ?, ?)"),
                   {key, value, computer});
    };
    db::Recordset rs;
    if (!write) {
        try {
            rs = connection.query(QStringLiteral("SELECT valueName FROM tblSettings WHERE KeyName = ? "
                                                 "AND SystemName = ? AND valueName IS NOT NULL"),
                                  {key, computer});
        } catch (const db::DbError &) {
            if (connection.inTransaction())
                throw;
            return {}; // a value that cannot be read is no value
        }
        if (!rs.isEmpty())
            return rs.row(0).value(0).toString();
    }
    try {
        store();
    } catch (const db::DbError &error) {
        if (connection.inTransaction())
            throw;
        ShowUserError(error);
        return {};
    }
    return write ? QString() : value;
}

void CreateSettingsTables(db::Connection &connection, const QString &serverName)
{
    try {
        db::createTableIfMissing(connection, appSettingsTable());
        if (connection.scalar(QStringLiteral("SELECT COUNT(KeyName) AS CNT FROM tblAppSettings")).toLongLong() > 0)
            return;
    } catch (const db::DbError &error) {
        qWarning("Cannot create the options table: %s", qPrintable(ErrorText(error)));
        return;
    }
    try {
        connection.execute(QStringLiteral("INSERT INTO tblAppSettings (KeyName, ValueName) "
                                          "SELECT DISTINCT KeyName, valueName FROM tblSettings WHERE SystemName = ?"),
                           {serverName});
    } catch (const db::DbError &error) {
        // One key with two values: the copy fails as a whole and the options start empty.
        qWarning("Cannot copy the server's values into the options: %s", qPrintable(ErrorText(error)));
    }
    ui::MsgBox(QStringLiteral("Please Reset application Settings."), ui::MsgOkOnly);
}

QString AppSetting(const QString &key, bool write, const QString &value)
{
    db::Connection *connection = nullptr;
    try {
        connection = &CompanyConnection();
    } catch (const db::DbError &error) {
        ShowUserError(error);
        return {};
    }
    // Not inside the try: what the store throws inside a save is the save's to show.
    return AppSetting(*connection, key, write, value);
}

QString SystemSetting(const QString &key, bool write, const QString &value)
{
    db::Connection *connection = nullptr;
    try {
        connection = &CompanyConnection();
    } catch (const db::DbError &error) {
        // Without a company there is no value to read; a value to keep that goes nowhere is
        // said, so that nobody trusts a layout or a choice that was never stored.
        if (write)
            ui::MsgBox(ErrorText(error), ui::MsgExclamation);
        return {};
    }
    return SystemSetting(*connection, globalSettings().ComputerName, key, write, value);
}

void CreateSettingsTables()
{
    try {
        CreateSettingsTables(CompanyConnection(), globalSettings().ServerName);
    } catch (const db::DbError &error) {
        qWarning("Cannot create the options table: %s", qPrintable(ErrorText(error)));
    }
}

void GridLayout(QWidget *control, const QString &layoutKey, bool save)
{
    QHeaderView *header = nullptr;
    if (auto *grid = qobject_cast<QTableView *>(control))
        header = grid->horizontalHeader();
    else if (auto *list = qobject_cast<QTreeView *>(control))
        header = list->header();
    if (!header)
        return;

    const QString key = globalSettings().SettingsAppName + layoutKey + control->objectName();
    // Kept in twips, as the stored layouts always were, so a width means the same on a screen
    // of another density.
    const double dpi = control->logicalDpiX() > 0 ? control->logicalDpiX() : 96.0;
    if (save) {
        QString widths;
        for (int column = 0; column < header->count(); ++column) {
            const int pixels = header->isSectionHidden(column) ? 0 : header->sectionSize(column);
            widths += u':' + QString::number(qRound(pixels * 1440.0 / dpi));
        }
        SystemSetting(key, true, widths);
        return;
    }
    const QString stored = SystemSetting(key, false, QString());
    if (stored.isEmpty())
        return;
    const QStringList parts = stored.split(u':');
    for (int column = 0; column < header->count() && column + 1 < parts.size(); ++column) {
        bool ok = false;
        const int twips = parts.at(column + 1).trimmed().toInt(&ok);
        if (!ok)
            return; // a damaged value stops here; the columns before keep their widths
        header->resizeSection(column, qRound(twips * dpi / 1440.0));
    }
}

} // namespace tavrin::shell
