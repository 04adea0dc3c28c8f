#pragma once

// The plain side of the comparisons of the statements that list voucher lines (the ledger
// statement and the day book): their reads on the bare Qt driver into plain vectors, and the
// rows they make of them as plain texts, with nothing of our layer between.

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>

#include <array>
#include <vector>

namespace tavrin::db {
class Connection;
}

namespace tavrin::bench::vouchers {

// The voucher types and the currency the generated lines name, which the generated company
// leaves out: the statements show the voucher type's name and the currency's symbol of a line.
// Added once, outside any timing; the books' lines and sums stay as they are.
void addStatementMasters(db::Connection &cn);

// A grid row as plain texts, ten columns as the statements draw them.
using PlainRow = std::array<QString, 10>;
using PlainRows = std::vector<PlainRow>;

QString dateText(const QDate &date);
QString amountText(double amount);
// The running balance as the statements write it: the amount, then " Dr" above 0 and " Cr"
// else.
QString balanceText(double debit, double credit);

// The figure a statement's amount text stands for; 0 for an empty or other text.
double amountOf(const QString &text);
// A balance text ("500.00 Dr", "20.00Cr") as a signed figure, a debit positive.
double signedBalanceOf(const QString &text);

// --- the ledger statement ---

struct LedgerPeriod
{
    qint64 ledgerId;
    QDate from;
    QDate to;
};

// One line of the statement's lines query, as read.
struct PlainLine
{
    QDate date;
    qint64 vchTypeId;
    QString vchType;
    QString vchNo;
    qint64 trId;
    QString vchId;
    QString contra;
    QString narration;
    double debit;  // the ledger's: AmountC
    double credit; // AmountD
};

struct PlainStatement
{
    QString name;
    std::vector<PlainLine> lines;
    PlainRows rows;
    double opening = 0;
    double debit = 0; // the running totals at the end, the opening counted
    double credit = 0;
    double uncleared = 0;
    bool hasUncleared = false;
};

// The statement's reads (the ledger's name, the opening, the lines, the uncleared balance),
// prepared once, and the rows made of them. The opening voucher types (parent kind 1005) count
// in the opening line, and their own kind's type always among them.
class RawLedgerStatement
{
public:
    RawLedgerStatement(db::Connection &cn, const QList<qint64> &openingTypes);
    // Reads and merges: one row per voucher, its contra ledgers joined, its debit and credit
    // netted, the running balance, the narration under it, then the totals and the balance.
    PlainStatement run(const LedgerPeriod &period);
    // The opening's and the lines' queries, for the plans they get.
    const QString &openingSql() const { return m_openingSql; }
    QVariantList openingParams(const LedgerPeriod &period) const;
    const QString &linesSql() const { return m_linesSql; }
    QVariantList linesParams(const LedgerPeriod &period) const;

private:
    QList<qint64> m_openingTypes;
    QString m_openingSql;
    QString m_linesSql;
    QSqlQuery m_name;
    QSqlQuery m_opening;
    QSqlQuery m_lines;
    QSqlQuery m_uncleared;
};

// --- the day book ---

struct PlainDayLine
{
    QDate date;
    qint64 drLid;
    qint64 crLid;
    QString vchType;
    QString vchNo;
    QString narration;
    QString vchId;
    qint64 vchTypeId;
    double amountD;
    double amountC;
    QString ledgerName;
};

struct PlainDayBook
{
    std::vector<PlainDayLine> lines;
    PlainRows rows;
    double opening = 0;
    double cash = 0; // the running cash balance at the end
};

// The day book's reads in detail for a period of all voucher types and cost centres: the
// opening cash and the period's lines in the day book's order, the cash ledger's own rows
// among them; the rows laid out from them.
class RawDayBook
{
public:
    // firstTypes: the voucher types whose lines come first in a day.
    RawDayBook(db::Connection &cn, const QList<qint64> &firstTypes);
    PlainDayBook run(const QDate &from, const QDate &to);
    const QString &linesSql() const { return m_linesSql; }
    QVariantList linesParams(const QDate &from, const QDate &to) const;

private:
    QList<qint64> m_firstTypes;
    QString m_linesSql;
    QSqlQuery m_opening;
    QSqlQuery m_lines;
};

// The query plan the server gives a query, one line per step. With TAVRIN_BENCH_PLANS set to
// "analyze", PostgreSQL runs the query and tells where its time went.
QString queryPlan(db::Connection &cn, const QString &sql, const QVariantList &params);

} // namespace tavrin::bench::vouchers
