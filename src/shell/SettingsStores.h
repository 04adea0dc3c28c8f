#pragma once

#include "platform/db/Schema.h"

#include <QString>

class QWidget;

namespace tavrin::db {
class Connection;
}

namespace tavrin::shell {

// Company-wide options (tblAppSettings). Read: the stored value, or `value` when the key has
// no row or an empty value. Write: stores `value` and returns an empty text.
QString AppSetting(db::Connection &connection, const QString &key, bool write, const QString &value = {});
// Per-computer values (tblSettings) of one computer. Read: the stored value; a computer
// without one gets `value` stored for it and returned. Write: stores `value`.
QString SystemSetting(db::Connection &connection, const QString &computer, const QString &key, bool write,
                      const QString &value = {});
// Both show their errors and return an empty text, except inside a transaction on the
// connection: there they throw, so the save that asked fails as a whole.
// Creates tblAppSettings when missing, seeding it from the server computer's values.
void CreateSettingsTables(db::Connection &connection, const QString &serverName);

// The same on the company connection, for this computer and server.
QString AppSetting(const QString &key, bool write, const QString &value = {});
QString SystemSetting(const QString &key, bool write, const QString &value = {});
void CreateSettingsTables();

// Saves or applies the column widths of a grid (QTableView) or a list view (QTreeView), per
// computer, in twips, under the company code, the caller's layout key and the control's name. Any other
// control is left alone.
void GridLayout(QWidget *control, const QString &layoutKey, bool save);

// The two settings tables, as a company database holds them.
db::TableDef appSettingsTable();
db::TableDef settingsTable();

} // namespace tavrin::shell
