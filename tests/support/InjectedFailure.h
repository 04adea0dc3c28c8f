#pragma once

#include "TestInstall.h"

#include "platform/db/Connection.h"

#include <QString>

namespace tavrin::test {

// Makes inserts into a table fail, as a database refusing the write would, until it goes out
// of scope (or clear() is called): either the inserts whose row matches a condition on NEW
// ("NEW.TrType = 'Dr'"), or the Nth insert counted from now (rolled back with the failed
// transaction, so a later save counts afresh); or the updates whose new row matches a
// condition, or the deletes whose old row matches one ("OLD.Particulars = '7'"). One injection
// per table at a time.
class InjectedFailure
{
public:
    // Inserts matching the condition fail.
    static InjectedFailure whenRow(db::Connection &company, const QString &table, const QString &condition)
    {
        return InjectedFailure(company, table, condition, 0);
    }
    // Updates whose new row matches the condition fail.
    static InjectedFailure whenRowUpdated(db::Connection &company, const QString &table, const QString &condition)
    {
        return InjectedFailure(company, table, condition, 0, QStringLiteral("UPDATE"));
    }
    // Deletes whose old row matches the condition fail.
    static InjectedFailure whenRowDeleted(db::Connection &company, const QString &table, const QString &condition)
    {
        return InjectedFailure(company, table, condition, 0, QStringLiteral("DELETE"));
    }
    // The Nth insert from now fails (1 is the next one).
    static InjectedFailure atInsert(db::Connection &company, const QString &table, int nth)
    {
        return InjectedFailure(company, table, QString(), nth);
    }

    InjectedFailure(InjectedFailure &&other) noexcept
        : m_company(other.m_company)
        , m_table(other.m_table)
        , m_counted(other.m_counted)
        , m_event(other.m_event)
    {
        other.m_company = nullptr;
    }
    InjectedFailure(const InjectedFailure &) = delete;
    InjectedFailure &operator=(const InjectedFailure &) = delete;
    InjectedFailure &operator=(InjectedFailure &&) = delete;
    ~InjectedFailure() { clear(); }

    void clear()
    {
        if (!m_company)
            return;
        db::Connection &company = *m_company;
        m_company = nullptr;
        if (onPostgres()) {
            company.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name(), m_table));
            company.execute(QStringLiteral("DROP FUNCTION IF EXISTS %1()").arg(name()));
        } else {
            company.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name()));
        }
        if (m_counted)
            company.execute(QStringLiteral("DROP TABLE IF EXISTS %1_count").arg(name()));
    }

private:
    InjectedFailure(db::Connection &company, const QString &table, const QString &condition, int nth,
                    const QString &event = QStringLiteral("INSERT"))
        : m_company(&company)
        , m_table(table)
        , m_counted(nth > 0)
        , m_event(event)
    {
        const QString counter = name() + QStringLiteral("_count");
        if (m_counted) {
            company.execute(QStringLiteral("CREATE TABLE %1 (n INTEGER)").arg(counter));
            company.execute(QStringLiteral("INSERT INTO %1 (n) VALUES (0)").arg(counter));
        }
        if (onPostgres()) {
            const QString test = m_counted
                ? QStringLiteral("UPDATE %1 SET n = n + 1; IF (SELECT n FROM %1) >= %2 THEN "
                                 "RAISE EXCEPTION 'injected failure'; END IF;")
                      .arg(counter)
                      .arg(nth)
                : QStringLiteral("IF %1 THEN RAISE EXCEPTION 'injected failure'; END IF;").arg(condition);
            company.execute(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger AS $$ BEGIN %2 "
                                           "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $$ "
                                           "LANGUAGE plpgsql")
                                .arg(name(), test));
            company.execute(QStringLiteral("CREATE TRIGGER %1 BEFORE %3 ON %2 FOR EACH ROW EXECUTE FUNCTION %1()")
                                .arg(name(), m_table, m_event));
        } else if (m_counted) {
            company.execute(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 BEGIN UPDATE %3 SET n = n + 1; "
                                           "SELECT RAISE(ABORT, 'injected failure') WHERE (SELECT n FROM %3) >= %4; "
                                           "END")
                                .arg(name(), m_table, counter)
                                .arg(nth));
        } else {
            company.execute(QStringLiteral("CREATE TRIGGER %1 BEFORE %4 ON %2 WHEN %3 "
                                           "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                                .arg(name(), m_table, condition, m_event));
        }
    }

    QString name() const { return QStringLiteral("injected_") + m_table.toLower(); }

    db::Connection *m_company;
    QString m_table;
    bool m_counted;
    QString m_event;
};

} // namespace tavrin::test
