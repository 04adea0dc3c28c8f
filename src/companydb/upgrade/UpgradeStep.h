#pragma once

#include "platform/db/Dialect.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace tavrin::db {
class Connection;
}
namespace tavrin::sys {
class HashesAhead;
}

// The schema upgrade is one ordered list of numbered steps. Each step looks at the
// catalogue before it changes anything, so running the list twice changes nothing the
// second time; a step that cannot do its work throws, and the run reports it.
namespace tavrin::companydb::upgrade {

struct Context
{
    db::Connection &company;
    // The system database, for the steps that touch its company list; may be absent.
    db::Connection *system = nullptr;
    QDate workingDate;
    // The user-group id the last lookup found, for the default users.
    QVariant groupId = 0;
    // Which form the stock view takes: batch-wise or item-wise.
    bool batchCodeEnabled = false;
    // Hashes of the default users' passwords already under way (see defaultUserPasswords());
    // absent, each is made when its user is written.
    sys::HashesAhead *hashesAhead = nullptr;
};

// The texts the default users' password hashes are made from, so that a caller that is about
// to write them can start the hashes ahead.
QStringList defaultUserPasswords();

using Action = std::function<void(Context &)>;

struct Step
{
    int number;
    Action apply;
};

// A value written into a column: a constant, or another column of the same row.
struct Value
{
    QVariant constant;
    QString column; // set: the value of this column in the same row

    Value(const QVariant &value) : constant(value) {}
    Value(const char *text) : constant(QString::fromUtf8(text)) {}
    Value(int number) : constant(number) {}
    Value(double number) : constant(number) {}
    static Value of(const QString &column)
    {
        Value v{QVariant()};
        v.column = column;
        return v;
    }
};
inline const QVariant EmptyText = QVariant(QStringLiteral(""));

// Runs the actions in order.
Action steps(std::vector<Action> actions);

// Columns and tables, typed as the company schema describes them.
Action createTable(const QString &table);
Action addColumn(const QString &table, const QString &column);
// Adds the column, then sets it where it is NULL.
Action addColumn(const QString &table, const QString &column, const Value &whereNull);
// Brings a column to the type the description gives it.
Action changeColumn(const QString &table, const QString &column);

// Fills: only rows where the column is NULL (or also 0).
Action setWhereNull(const QString &table, const QString &column, const Value &value);
Action setWhereNullOrZero(const QString &table, const QString &column, const Value &value);

// Keys: a unique index of that name on exactly these columns, replacing one of that name on
// other columns in one transaction. A primary key the table already has is left as it is.
Action uniqueKey(const QString &table, const QString &name, const QStringList &columns);
Action primaryKey(const QString &table, const QString &name, const QStringList &columns);
Action index(const QString &table, const QString &name, const QStringList &columns);

// Views are dropped and made again on every run.
Action dropView(const QString &view);
Action createView(const QString &view, std::function<QString(const db::Dialect &)> select);

// The SELECT of the view vwfeespending; the benchmark builds the same view.
QString feesPendingView(const db::Dialect &dialect);

// A seed row, inserted only when no row holds any of its identifying values (its id, and a
// name the table keeps unique): a company's own row is never overwritten.
Action insertIfMissing(const QString &table, const QVariantMap &row, const QStringList &identifying);
// A value in the type its column has, so a number meant for a text column (or the other way
// round) reaches both engines in the form they store.
QVariant typedValue(const QString &table, const QString &column, const QVariant &value);
// The same as a plain call; true when the row went in. Values are bound in their column's type.
bool insertUnlessTaken(db::Connection &company, const QString &table, const QVariantMap &row,
                       const QStringList &identifying);

// A fixed data statement, run when every table it names exists.
Action data(const QStringList &tables, const QString &sql, const QVariantList &params = {});

// Tables with the columns a statement names: a statement that names something the database
// lacks is skipped, as a fill works only where its columns exist.
using Needs = QList<QPair<QString, QStringList>>;
bool present(db::Connection &company, const Needs &needs);
Action dataWhere(const Needs &needs, const QString &sql, const QVariantList &params = {});

// " ORDER BY <date> DESC LIMIT 1" with rows without a date last, as they always sorted.
QString latestFirst(const db::Dialect &dialect, const QString &dateColumn);

} // namespace tavrin::companydb::upgrade

namespace tavrin::companydb::upgrade {

// The blocks of the list, in order.
std::vector<Step> stepsFeesAndUsers();          // 1 to 59
std::vector<Step> stepsCostCentresAndMasters(); // 60 to 162
std::vector<Step> stepsTransfersAndSemesters(); // 163 to 278
std::vector<Step> stepsProfilesAndSms();        // 279 to 354
std::vector<Step> stepsStockAndAuthorisation(); // 355 to 431
std::vector<Step> stepsKeysAndViews();          // 432 on; the report views last

} // namespace tavrin::companydb::upgrade
