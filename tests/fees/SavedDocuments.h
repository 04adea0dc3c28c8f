#pragma once

#include "fees/ExtraFees.h"
#include "fees/FeesJoinings.h"
#include "fees/OpeningDues.h"

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

// Fee documents a fixture starts from, each written by the save its window calls and committed
// in a transaction of its own, so that a test meets the rows and dues the program writes. Each
// returns the document's VchID (taken by the save when the document gives none).
namespace tavrin::test::saved {

inline qint64 feesJoining(db::Connection &company, fees::FeesJoinings::Joining joining)
{
    db::Transaction transaction(company);
    fees::FeesJoinings::SaveJoining(transaction, joining);
    transaction.commit();
    return joining.vchId;
}

inline qint64 opening(db::Connection &company, fees::OpeningDues::Voucher voucher)
{
    db::Transaction transaction(company);
    fees::OpeningDues::SaveOpening(transaction, voucher);
    transaction.commit();
    return voucher.vchId;
}

inline qint64 extraFees(db::Connection &company, fees::ExtraFees::Voucher voucher)
{
    db::Transaction transaction(company);
    fees::ExtraFees::SaveExtraFees(transaction, voucher);
    transaction.commit();
    return voucher.vchId;
}

} // namespace tavrin::test::saved
