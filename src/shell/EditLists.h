#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace tavrin::db {
class Connection;
}

// What the edit window lists for each kind: the SQL of every master and voucher listing,
// portable between the engines, every value bound. The first column of a listing is the
// record id; the others are shown under the names they are selected as.
namespace tavrin::shell {

// A condition added to a listing: text beginning with " AND " with "?" for each value.
struct ListingFilter
{
    QString sql;
    QVariantList params;
};

struct Listing
{
    QString sql;
    QVariantList params;
};

// The master and user-administration kinds that have a listing, "Area" and "Category"
// included (their windows' F2 asks for them).
const QStringList &MasterListKinds();
bool IsMasterListKind(const QString &kind);

// The listing of a master kind; the period only limits "Admission" (by admission date). No
// listing for a kind that has none.
std::optional<Listing> MasterListing(const QString &kind, const ListingFilter &filter, const QDate &from,
                                     const QDate &to);

// The listing of a voucher type by its parent kind. withPeriod adds the voucher date range
// (the plain list, when no search filter is given); the filter is applied where the kind
// takes one. Time tables and class shifting (31, 39) and unknown kinds have none.
std::optional<Listing> VoucherListing(int parentKind, qint64 vchTypeId, const ListingFilter &filter, bool withPeriod,
                                      const QDate &from, const QDate &to, bool advanced = false);

// The activity-monitor rows of one user.
ListingFilter ActivityOfUser(const QString &loginName);

// The parent kind of a voucher type, 0 when there is none.
int VoucherParentKind(db::Connection &company, qint64 vchTypeId);

} // namespace tavrin::shell
