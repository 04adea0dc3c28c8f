#pragma once

#include <QStringList>

namespace tavrin::test {

// Every report view the report designer, the edit window and the stock history read: written
// out here, apart from the code that makes them, so a view the code forgets is noticed.
inline const QStringList &reportViewNames()
{
    static const QStringList names{
        QStringLiteral("Service"),         QStringLiteral("ServiceItem"),
        QStringLiteral("AccVouchers"),     QStringLiteral("Orders"),
        QStringLiteral("OrdersItem"),      QStringLiteral("Sales"),
        QStringLiteral("Quotation"),       QStringLiteral("SalesItem"),
        QStringLiteral("QuotationItem"),   QStringLiteral("Purchase"),
        QStringLiteral("PurchaseItem"),    QStringLiteral("Accounts"),
        QStringLiteral("StockMovement"),   QStringLiteral("StockMovementItem"),
        QStringLiteral("DeliveryNote"),    QStringLiteral("DeliveryNoteItem"),
        QStringLiteral("ReceiptNote"),     QStringLiteral("ReceiptNoteItem"),
        QStringLiteral("stockTransfer"),   QStringLiteral("stockTransferItem"),
        QStringLiteral("StockAdjustment"), QStringLiteral("StockAdjustmentItem"),
        QStringLiteral("PhysicalStock"),   QStringLiteral("PhysicalStockItem"),
        QStringLiteral("Repacking"),       QStringLiteral("RepackingItem"),
        QStringLiteral("Stock"),           QStringLiteral("ITEM"),
        QStringLiteral("LEDGER"),
    };
    return names;
}

} // namespace tavrin::test
