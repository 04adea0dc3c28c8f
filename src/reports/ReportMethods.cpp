/*
 * Keeps the registered handlers in one set of tables, created on first use, where an empty handler
 * withdraws an entry and a lookup that finds none returns an empty function the caller must test
 * before calling.
 */
#include "ReportMethods.h"

#include <QHash>

namespace tavrin::reports {

namespace {

struct Tables
{
    QHash<QString, RefreshHandler> refresh;
    QHash<QString, StatementMethod> statements;
    DrillDown drillDown;
};

Tables &tables()
{
    static Tables all;
    // A static initialiser runs once, so the clearer is added on the first access and not again on
    // later ones.
    static const bool cleared = [] {
        shell::addRegistryClearer([] { all = Tables(); });
        return true;
    }();
    Q_UNUSED(cleared);
    return all;
}

template <typename Handler>
void insertOnce(QHash<QString, Handler> &table, const QString &key, Handler handler)
{
    // Removal comes before the duplicate test, so a key can be freed and then registered anew.
    if (!handler) {
        table.remove(key);
        return;
    }
    if (table.contains(key))
        throw shell::DuplicateRegistration(key);
    table.insert(key, std::move(handler));
}

} // namespace

void registerRefresh(const QString &displayType, RefreshHandler handler)
{
    insertOnce(tables().refresh, displayType, std::move(handler));
}

RefreshHandler refreshHandler(const QString &displayType)
{
    return tables().refresh.value(displayType);
}

void registerStatementMethod(const QString &name, StatementMethod method)
{
    insertOnce(tables().statements, name, std::move(method));
}

StatementMethod statementMethod(const QString &name)
{
    return tables().statements.value(name);
}

void setDrillDown(DrillDown handler)
{
    // Replacing a handler takes two calls: an empty one first, then the new one.
    if (handler && tables().drillDown)
        throw shell::DuplicateRegistration(QStringLiteral("DrillDown"));
    tables().drillDown = std::move(handler);
}

DrillDown drillDown()
{
    return tables().drillDown;
}

} // namespace tavrin::reports
