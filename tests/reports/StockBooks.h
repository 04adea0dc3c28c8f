#pragma once

// The stock a final-accounts test keeps: categories and items of the product types the accounts
// count (and one they do not), holdings of tblStock with their rates, with and without batch
// codes, and stock-history lines of openings, purchases and sales as the stock vouchers write
// them, each purchase also opening its layer of tblItemRates and each sale keeping its sales
// line. Purchases and sales can post their voucher lines too (the stock ledgers against cash),
// so that the books and the stock agree.

#include "ReportSchool.h"
#include "StatementBooks.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "shell/AppContext.h"
#include "shell/GlobalSettings.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <tuple>

namespace tavrin::test::reports {

// Stock voucher types of the fixture, clear of the model company's own: a purchase (kind 2) and
// a sale (kind 1, whose sales lines the valuation reprices).
inline constexpr qint64 StockPurchaseType = 921;
inline constexpr qint64 StockSalesType = 922;
// The opening of a batch under batch codes carries this voucher type beside 1005.
inline constexpr qint64 BatchOpeningType = -1;
// The model company's stock ledgers: PURCHASES (under the purchase accounts, direct expense)
// and BOOKS AND UNIFORM SALES (under the sales accounts, direct income).
inline constexpr qint64 PurchasesLedger = 60;
inline constexpr qint64 StockSalesLedger = 59;

// Product types: 0 to 3 count in the accounts, the others (services) do not.
inline constexpr int GoodsType = 0;
inline constexpr int ServiceType = 4;

struct StockItem
{
    qint64 id = 0;
    QString name;
    qint64 categoryId = 0;
    int productType = GoodsType;
    double prate = 0;
    double srate = 0;
    double mrp = 0;
};

// One holding of tblStock: an item in a cost centre, one batch of it under batch codes.
struct StockHolding
{
    qint64 stockId = 0;
    qint64 itemId = 0;
    qint64 ccid = MainCentre;
    QString batchCode; // empty: the item's own code "I<item>"
    double prate = 0;
    double crate = 0;
    double srate = 0;
    double mrp = 0;
    QVariant vrate; // what a valuation left there; none by default
};

// One stock-history line.
struct StockLine
{
    qint64 itemId = 0;
    qint64 ccid = MainCentre;
    QString batchCode; // empty: the item's own code
    qint64 vchTypeId = StockPurchaseType;
    qint64 refId = 0;
    QDate date;
    double qtyIn = 0;
    double qtyOut = 0;
    double prate = 0; // the purchase rate of the line: what it is valued at
    double crate = 0;
    double srate = 0;
};

// The code a holding of an item goes by when a test gives none.
inline QString itemBatch(qint64 itemId)
{
    return QStringLiteral("I%1").arg(itemId);
}

class StockBooks
{
public:
    explicit StockBooks(db::Connection &company) : m_company(company)
    {
        for (const auto &[id, name, kind] :
             {std::tuple{StockPurchaseType, "STOCK PURCHASE", 2}, std::tuple{StockSalesType, "STOCK SALES", 1}})
            db::insertRow(company, QStringLiteral("tblVchType"),
                          {{QStringLiteral("VchTypeID"), id},
                           {QStringLiteral("VchType"), QString::fromLatin1(name)},
                           {QStringLiteral("ParentID"), kind}});
    }

    // The company's costing method and whether it keeps batch codes, as the global settings
    // carry them.
    static void setStockSettings(qint16 costingMethod, bool batchCodes)
    {
        shell::globalSettings().CostingMethod = costingMethod;
        shell::globalSettings().BatchCodeEnabled = batchCodes;
    }

    void addCategory(qint64 id, const QString &name)
    {
        db::insertRow(m_company, QStringLiteral("tblCategories"),
                      {{QStringLiteral("CategoryID"), id}, {QStringLiteral("Category"), name}});
    }

    void addItem(const StockItem &item)
    {
        db::insertRow(m_company, QStringLiteral("tblItemMaster"),
                      {{QStringLiteral("ItemID"), item.id},
                       {QStringLiteral("ItemCode"), QStringLiteral("IT%1").arg(item.id)},
                       {QStringLiteral("ItemName"), item.name},
                       {QStringLiteral("CategoryID"), item.categoryId},
                       {QStringLiteral("ProductTypeID"), item.productType},
                       {QStringLiteral("PRate"), item.prate},
                       {QStringLiteral("Srate"), item.srate},
                       {QStringLiteral("MRP"), item.mrp},
                       {QStringLiteral("ActiveStatus"), 1}});
    }

    void addHolding(const StockHolding &holding)
    {
        db::insertRow(
            m_company, QStringLiteral("tblStock"),
            {{QStringLiteral("StockId"), holding.stockId},
             {QStringLiteral("ItemID"), holding.itemId},
             {QStringLiteral("CCID"), holding.ccid},
             {QStringLiteral("BatchCode"), holding.batchCode.isEmpty() ? itemBatch(holding.itemId) : holding.batchCode},
             {QStringLiteral("Prate"), holding.prate},
             {QStringLiteral("CRate"), holding.crate},
             {QStringLiteral("SRate"), holding.srate},
             {QStringLiteral("Mrp"), holding.mrp},
             {QStringLiteral("VRate"), holding.vrate}});
    }

    // A stock-history line, its values those of the line's quantities at its purchase rate.
    void addLine(const StockLine &line)
    {
        db::insertRow(
            m_company, QStringLiteral("tblStockHistory"),
            {{QStringLiteral("ItemID"), line.itemId},
             {QStringLiteral("CCID"), line.ccid},
             {QStringLiteral("BatchCode"), line.batchCode.isEmpty() ? itemBatch(line.itemId) : line.batchCode},
             {QStringLiteral("VchTypeID"), line.vchTypeId},
             {QStringLiteral("RefId"), line.refId},
             {QStringLiteral("VchDate"), line.date},
             {QStringLiteral("QtyIN"), line.qtyIn},
             {QStringLiteral("QtyOut"), line.qtyOut},
             {QStringLiteral("PvalueIN"), line.qtyIn * line.prate},
             {QStringLiteral("PvalueOut"), line.qtyOut * line.prate},
             {QStringLiteral("SValueIN"), line.qtyIn * line.srate},
             {QStringLiteral("SValueOut"), line.qtyOut * line.srate},
             {QStringLiteral("Prate"), line.prate},
             {QStringLiteral("CRate"), line.crate},
             {QStringLiteral("Srate"), line.srate}});
    }

    // A layer of tblItemRates as a purchase or an opening opens it.
    void addLayer(const StockLine &line)
    {
        db::insertRow(m_company, QStringLiteral("tblItemRates"),
                      {{QStringLiteral("ItemID"), line.itemId},
                       {QStringLiteral("CCID"), line.ccid},
                       {QStringLiteral("VchTypeID"), line.vchTypeId},
                       {QStringLiteral("RefID"), line.refId},
                       {QStringLiteral("Vchdate"), line.date},
                       {QStringLiteral("Qty"), line.qtyIn},
                       {QStringLiteral("QtyUsed"), 0.0},
                       {QStringLiteral("QtyBalance"), line.qtyIn},
                       {QStringLiteral("Prate"), line.prate},
                       {QStringLiteral("Crate"), line.crate},
                       {QStringLiteral("SRate"), line.srate}});
    }

    // Opening stock (voucher type 1005, or BatchOpeningType under batch codes) with its layer.
    // Openings post no voucher lines: the ledgers' openings are posted apart.
    void opening(StockLine line)
    {
        if (line.vchTypeId == StockPurchaseType)
            line.vchTypeId = OpeningVoucherType;
        addLine(line);
        addLayer(line);
    }

    // A purchase: its movement, its layer, and (with postToBooks) the purchase of
    // qtyIn x prate for cash, under the line's cost centre.
    void purchase(StockLine line, bool postToBooks = true)
    {
        line.vchTypeId = StockPurchaseType;
        if (line.refId == 0)
            line.refId = ++m_lastDocument;
        addLine(line);
        addLayer(line);
        if (postToBooks)
            post(m_company, line.date, PurchasesLedger, CashLedger, line.qtyIn * line.prate, StockPurchaseType,
                 line.refId, line.ccid);
    }

    // A sale: its movement (valued out at the line's purchase rate), its sales line, and (with
    // postToBooks) the sale of qtyOut x srate for cash.
    void sale(StockLine line, bool postToBooks = true)
    {
        line.vchTypeId = StockSalesType;
        if (line.refId == 0)
            line.refId = ++m_lastDocument;
        addLine(line);
        db::insertRow(
            m_company, QStringLiteral("tblSalesItem"),
            {{QStringLiteral("InvID"), line.refId},
             {QStringLiteral("ItemID"), line.itemId},
             {QStringLiteral("Qty"), line.qtyOut},
             {QStringLiteral("BatchCode"), line.batchCode.isEmpty() ? itemBatch(line.itemId) : line.batchCode},
             {QStringLiteral("Rate"), line.srate},
             {QStringLiteral("Prate"), line.prate}});
        if (postToBooks)
            post(m_company, line.date, CashLedger, StockSalesLedger, line.qtyOut * line.srate, StockSalesType,
                 line.refId, line.ccid);
    }

private:
    db::Connection &m_company;
    qint64 m_lastDocument = 5000;
};

// The school's stock as the final-accounts tests keep it (FinYearStart 1-Apr-2026). One
// holding per item and cost centre, each with a batch code of its own, so the figures hold
// with batch codes on and off:
//   SHIRT (Uniforms, goods): opening 10 at 90 (dated 31-Mar, before the year), bought 10 at
//     100 on 5-May, 12 sold at 150 on 10-Jul; its holding's rates 104 / 105 / 150 / 160
//     (purchase / cost / sales / MRP). In the HOSTEL: 5 bought at 110 on 6-May (110 / 112 /
//     150 / 160).
//   TEXTBOOK (books, type 1): opening 20 at 40, 5 sold at 55 on 1-Aug (40 / 42 / 55 / 60).
//   PEN (Stationery, type 3): 100 bought at 2 (cost 2.5) on 1-Jun (2 / 2.5 / 5 / 6); in
//     TRANSPORT 50 bought at 3 on 2-Jun (3 / 3 / 5 / 6).
//   ATLAS (books, type 2): a batch opening (BatchOpeningType) of 4 at 45 (45 / 45 / 60 / 65).
//   ART KIT (Stationery, a service, type 4): 10 bought at 50 on 1-Jun; never counted.
// Purchases and sales post their voucher lines when postToBooks is true.
inline constexpr qint64 UniformsCategory = 11;
inline constexpr qint64 BooksCategory = 12;
inline constexpr qint64 StationeryCategory = 13;
inline constexpr qint64 ShirtItem = 101;
inline constexpr qint64 TextbookItem = 102;
inline constexpr qint64 PenItem = 103;
inline constexpr qint64 ArtKitItem = 104;
inline constexpr qint64 AtlasItem = 105;
inline const QDate StockOpeningDate(2026, 3, 31);

inline void fillSchoolStock(StockBooks &stock, bool postToBooks = true)
{
    stock.addCategory(UniformsCategory, QStringLiteral("Uniforms"));
    stock.addCategory(BooksCategory, QStringLiteral("books"));
    stock.addCategory(StationeryCategory, QStringLiteral("Stationery"));
    stock.addItem({ShirtItem, QStringLiteral("SHIRT"), UniformsCategory, 0, 104, 150, 160});
    stock.addItem({TextbookItem, QStringLiteral("TEXTBOOK"), BooksCategory, 1, 40, 55, 60});
    stock.addItem({PenItem, QStringLiteral("PEN"), StationeryCategory, 3, 2, 5, 6});
    stock.addItem({ArtKitItem, QStringLiteral("ART KIT"), StationeryCategory, ServiceType, 50, 70, 75});
    stock.addItem({AtlasItem, QStringLiteral("ATLAS"), BooksCategory, 2, 45, 60, 65});

    const QString hostelShirt = QStringLiteral("I101H");
    const QString transportPen = QStringLiteral("I103T");
    stock.addHolding({1, ShirtItem, MainCentre, {}, 104, 105, 150, 160});
    stock.addHolding({2, ShirtItem, Hostel, hostelShirt, 110, 112, 150, 160});
    stock.addHolding({3, TextbookItem, MainCentre, {}, 40, 42, 55, 60});
    stock.addHolding({4, PenItem, MainCentre, {}, 2, 2.5, 5, 6});
    stock.addHolding({5, ArtKitItem, MainCentre, {}, 50, 50, 70, 75});
    stock.addHolding({6, PenItem, Transport, transportPen, 3, 3, 5, 6});
    stock.addHolding({7, AtlasItem, MainCentre, {}, 45, 45, 60, 65});

    stock.opening({.itemId = ShirtItem, .refId = 1, .date = StockOpeningDate, .qtyIn = 10, .prate = 90, .crate = 90});
    stock.opening(
        {.itemId = TextbookItem, .refId = 2, .date = StockOpeningDate, .qtyIn = 20, .prate = 40, .crate = 40});
    stock.opening({.itemId = AtlasItem,
                   .vchTypeId = BatchOpeningType,
                   .refId = 3,
                   .date = StockOpeningDate,
                   .qtyIn = 4,
                   .prate = 45,
                   .crate = 45});
    stock.purchase({.itemId = ShirtItem, .date = QDate(2026, 5, 5), .qtyIn = 10, .prate = 100, .crate = 105},
                   postToBooks);
    stock.purchase({.itemId = ShirtItem,
                    .ccid = Hostel,
                    .batchCode = hostelShirt,
                    .date = QDate(2026, 5, 6),
                    .qtyIn = 5,
                    .prate = 110,
                    .crate = 112},
                   postToBooks);
    stock.purchase({.itemId = PenItem, .date = QDate(2026, 6, 1), .qtyIn = 100, .prate = 2, .crate = 2.5}, postToBooks);
    stock.purchase({.itemId = ArtKitItem, .date = QDate(2026, 6, 1), .qtyIn = 10, .prate = 50, .crate = 50},
                   postToBooks);
    stock.purchase({.itemId = PenItem,
                    .ccid = Transport,
                    .batchCode = transportPen,
                    .date = QDate(2026, 6, 2),
                    .qtyIn = 50,
                    .prate = 3,
                    .crate = 3},
                   postToBooks);
    stock.sale({.itemId = ShirtItem, .date = QDate(2026, 7, 10), .qtyOut = 12, .prate = 90, .srate = 150}, postToBooks);
    stock.sale({.itemId = TextbookItem, .date = QDate(2026, 8, 1), .qtyOut = 5, .prate = 40, .srate = 55}, postToBooks);
}

// Every row of the stock tables and the company settings, as text, to compare before and after.
inline QString stockSnapshot(db::Connection &company)
{
    QString out;
    for (const char *sql :
         {"SELECT * FROM tblStock ORDER BY StockId", "SELECT * FROM tblItemRates ORDER BY AutoID",
          "SELECT * FROM tblStockHistory ORDER BY ID", "SELECT * FROM tblSalesItem ORDER BY InvID, ItemID",
          "SELECT * FROM tblAppSettings ORDER BY 1"}) {
        const db::Recordset rs = company.query(QString::fromLatin1(sql));
        for (int r = 0; r < rs.recordCount(); ++r) {
            QStringList fields;
            for (int f = 0; f < rs.fieldCount(); ++f)
                fields << rs.row(r).value(f).toString();
            out += fields.join(u'|') + u'\n';
        }
        out += QStringLiteral("--\n");
    }
    return out;
}

} // namespace tavrin::test::reports
