#include "Staff.h"

#include <stdexcept>

namespace tavrin::academics::Staff {

namespace {

[[noreturn]] void notYet()
{
    throw std::logic_error("The staff records are not built yet.");
}

} // namespace

const QList<Column> &WindowColumns()
{
    static const QList<Column> columns;
    return columns;
}

const QVariantMap &FixedOnInsert()
{
    static const QVariantMap fixed;
    return fixed;
}

std::optional<StaffRecord> ReadStaff(db::Connection &, qint64) { notYet(); }
Saved SaveStaff(db::Transaction &, const SaveRequest &) { notYet(); }
QString ImagesFolder() { notYet(); }
QString CopyPhoto(const QString &, qint64, const QString &) { notYet(); }
QList<shell::PickEntry> CategoryList(db::Connection &) { notYet(); }
QStringList UsedValues(db::Connection &, UsedList) { notYet(); }
QList<shell::PickEntry> SubjectList(db::Connection &) { notYet(); }
qint64 UserNamed(db::Connection &, const QString &) { notYet(); }

} // namespace tavrin::academics::Staff
