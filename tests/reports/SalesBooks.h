#pragma once

// Sales invoices a designed-report test reads through the Sales and SalesItem views: a sales
// voucher type, two categories, three items and invoices with their lines, in several cost
// centres, one of them to a party whose name holds an apostrophe.

#include "ReportSchool.h"
#include "StatementBooks.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tavrin::test::reports {

// A sales voucher type (kind 1, which the Sales view lists) clear of the model company's own.
inline constexpr qint64 SchoolSalesType = 931;
inline constexpr char SchoolSalesName[] = "SCHOOL SALES";
// The model company's agent every invoice names.
inline constexpr qint64 DirectAgent = 1;

inline constexpr qint64 UniformCategory = 21;
inline constexpr qint64 BookCategory = 22;
inline constexpr qint64 ShirtSaleItem = 201;
inline constexpr qint64 TieSaleItem = 202;
inline constexpr qint64 AtlasSaleItem = 203;

struct SaleLine
{
    qint64 itemId = 0;
    double qty = 0;
    double rate = 0;
};

struct SaleInvoice
{
    qint64 invId = 0;
    QString invNo;
    QDate date;
    qint64 ccid = MainCentre;
    QString party;
    QList<SaleLine> lines;
    bool cancelled = false;
};

class SalesBooks
{
public:
    explicit SalesBooks(db::Connection &company) : m_company(company)
    {
        db::insertRow(company, QStringLiteral("tblVchType"),
                      {{QStringLiteral("VchTypeID"), SchoolSalesType},
                       {QStringLiteral("VchType"), QString::fromLatin1(SchoolSalesName)},
                       {QStringLiteral("ParentID"), 1}});
        addCategory(UniformCategory, QStringLiteral("UNIFORMS"));
        addCategory(BookCategory, QStringLiteral("BOOKS"));
        addItem(ShirtSaleItem, QStringLiteral("SHIRT"), UniformCategory);
        addItem(TieSaleItem, QStringLiteral("TIE"), UniformCategory);
        addItem(AtlasSaleItem, QStringLiteral("ATLAS"), BookCategory);
    }

    void addCategory(qint64 id, const QString &name)
    {
        db::insertRow(m_company, QStringLiteral("tblCategories"),
                      {{QStringLiteral("CategoryID"), id}, {QStringLiteral("Category"), name}});
    }

    void addItem(qint64 id, const QString &name, qint64 categoryId)
    {
        db::insertRow(m_company, QStringLiteral("tblItemMaster"),
                      {{QStringLiteral("ItemID"), id},
                       {QStringLiteral("ItemCode"), QStringLiteral("IT%1").arg(id)},
                       {QStringLiteral("ItemName"), name},
                       {QStringLiteral("CategoryID"), categoryId},
                       {QStringLiteral("ProductType"), QStringLiteral("STOCK ITEM")},
                       {QStringLiteral("ActiveStatus"), 1}});
    }

    // The invoice and its lines; its bill amount is the lines' sum.
    void addInvoice(const SaleInvoice &invoice)
    {
        double bill = 0;
        for (const SaleLine &line : invoice.lines) {
            const double amount = line.qty * line.rate;
            bill += amount;
            db::insertRow(m_company, QStringLiteral("tblSalesItem"),
                          {{QStringLiteral("InvID"), invoice.invId},
                           {QStringLiteral("ItemID"), line.itemId},
                           {QStringLiteral("Qty"), line.qty},
                           {QStringLiteral("Rate"), line.rate},
                           {QStringLiteral("Amount"), amount},
                           {QStringLiteral("INetAmount"), amount}});
        }
        db::insertRow(m_company, QStringLiteral("tblSales"),
                      {{QStringLiteral("InvId"), invoice.invId},
                       {QStringLiteral("InvNo"), invoice.invNo},
                       {QStringLiteral("InvDate"), invoice.date},
                       {QStringLiteral("VchtypeID"), SchoolSalesType},
                       {QStringLiteral("AgentID"), DirectAgent},
                       {QStringLiteral("LedgerID"), CashLedger},
                       {QStringLiteral("CCID"), invoice.ccid},
                       {QStringLiteral("Party"), invoice.party},
                       {QStringLiteral("MOP"), QStringLiteral("Cash")},
                       {QStringLiteral("BillAmt"), bill},
                       {QStringLiteral("NetAmount"), bill},
                       {QStringLiteral("Cancelled"), invoice.cancelled ? 1 : 0}});
    }

private:
    db::Connection &m_company;
};

// The school shop's sales of the fixture (the school's cost centres must exist: ReportSchool):
//   S-1  5-Jun-2026 <main>   ARUN      SHIRT 2 x 150, TIE 1 x 40         bill 340
//   S-2 10-Jun-2026 <main>   O'BRIEN   ATLAS 1 x 300                     bill 300
//   S-3 12-Jul-2026 ANNEXE   MEERA     SHIRT 1 x 150, ATLAS 2 x 300      bill 750
//   S-4  3-Aug-2026 HOSTEL   ARUN      TIE 3 x 40                        bill 120
inline void fillSchoolSales(SalesBooks &sales)
{
    sales.addInvoice({1, QStringLiteral("S-1"), QDate(2026, 6, 5), MainCentre, QStringLiteral("ARUN"),
                      {{ShirtSaleItem, 2, 150}, {TieSaleItem, 1, 40}}});
    sales.addInvoice({2, QStringLiteral("S-2"), QDate(2026, 6, 10), MainCentre, QStringLiteral("O'BRIEN"),
                      {{AtlasSaleItem, 1, 300}}});
    sales.addInvoice({3, QStringLiteral("S-3"), QDate(2026, 7, 12), Annexe, QStringLiteral("MEERA"),
                      {{ShirtSaleItem, 1, 150}, {AtlasSaleItem, 2, 300}}});
    sales.addInvoice({4, QStringLiteral("S-4"), QDate(2026, 8, 3), Hostel, QStringLiteral("ARUN"),
                      {{TieSaleItem, 3, 40}}});
}

} // namespace tavrin::test::reports
