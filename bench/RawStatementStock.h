#pragma once

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>

#include <utility>
#include <vector>

namespace tavrin::db {
class Connection;
}

namespace tavrin::bench::statements {

// The statements' stock of the generated company done on the bare Qt driver: the holdings'
// rates as on a date by costing method 0 (the purchase rate) or 1 (the purchase rate averaged
// over what is left of the layers after first in, first out, rebuilt by the stock valuation's
// own set-based statements, its purchase rate when nothing is left) into a temporary table of
// the connection, then the stock the accounts count summed at those rates, all cost centres.
class RawStatementStock
{
public:
    // Makes the temporary table, outside any timing.
    RawStatementStock(db::Connection &cn, qint16 method);

    struct Values
    {
        double total = 0;
        std::vector<std::pair<QString, double>> categories; // by category name
    };

    // The opening stock (the quantities dated before `date`, at the rates as on it) or the
    // closing stock (dated up to it), each value rounded to two decimals as it is read.
    Values value(const QDate &date, bool opening, bool byCategory);
    // The opening stock of a period from the year's first day: the value of the opening entries.
    Values openingEntries(bool byCategory);

private:
    void exec(QSqlQuery &q, const QVariantList &values);
    Values read(QSqlQuery &q, const QVariantList &values, bool byCategory);

    bool m_postgres;
    qint16 m_method;
    QSqlQuery m_empty, m_rates, m_opening, m_closing, m_openingByCategory, m_closingByCategory, m_entries,
        m_entriesByCategory;
};

} // namespace tavrin::bench::statements
