#include "RecentList.h"

#include "AppContext.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/sys/Paths.h"
#include "platform/sys/TextFiles.h"

#include <QFile>
#include <QHash>

#include <optional>

namespace tavrin::shell {

namespace {

const QString FieldSeparator = QStringLiteral("<|>");
const QString RecentMark = QStringLiteral("«");

QString recentFile()
{
    return sys::resourcePath(QStringLiteral("MRuLIst.txt"));
}

// One line of the file: "caption<|>id<|>company". Entries written before the company was
// recorded have only the first two fields.
struct RecentEntry
{
    QString caption;
    qint64 id = 0;
    std::optional<QString> company;
};

QString withoutLineBreaks(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

std::optional<RecentEntry> parseEntry(const QString &line)
{
    const QStringList fields = line.split(FieldSeparator);
    if (fields.size() < 2)
        return std::nullopt;
    bool isNumber = false;
    const qint64 id = withoutLineBreaks(fields.at(1)).trimmed().toLongLong(&isNumber);
    // An id that is not a whole number can only come from editing the file by hand; such an
    // entry could not be opened, so it is left out.
    if (!isNumber)
        return std::nullopt;
    RecentEntry entry{withoutLineBreaks(fields.at(0)), id, std::nullopt};
    if (fields.size() > 2)
        entry.company = withoutLineBreaks(fields.at(2)).trimmed();
    return entry;
}

// The captions of this company's voucher types by id, looked up once per reading.
class VoucherTypeNames
{
public:
    // Empty when there is no open company connection or no such voucher type.
    QString name(qint64 id)
    {
        const auto found = m_names.constFind(id);
        if (found != m_names.constEnd())
            return *found;
        return m_names[id] = lookUp(id);
    }

private:
    static QString lookUp(qint64 id)
    {
        const auto &company = app().company;
        if (!company || !company->isOpen())
            return {};
        try {
            return company->scalar(QStringLiteral("SELECT VchType FROM tblVchType WHERE VchTypeID = ?"), {id})
                .toString();
        } catch (const db::DbError &) {
            // The list is rebuilt every few seconds: an entry that cannot be checked now is
            // simply not offered.
            return {};
        }
    }

    QHash<qint64, QString> m_names;
};

// The file is shared by every company of the installation, while a voucher type's id means
// something else in each company: a voucher entry is offered only in the company it was
// recorded in. Other windows are the same in every company.
bool belongsToThisCompany(const RecentEntry &entry, VoucherTypeNames &voucherTypes)
{
    if (entry.id <= 0)
        return true;
    if (entry.company)
        return entry.company->compare(globalSettings().CompanyCode.trimmed(), Qt::CaseInsensitive) == 0;
    // An entry from before the company was recorded: trust it only where this company's
    // voucher type of that id still carries the caption.
    const QString name = voucherTypes.name(entry.id);
    return !name.isEmpty() && name.trimmed().compare(entry.caption.trimmed(), Qt::CaseInsensitive) == 0;
}

class RecentListBuilder
{
public:
    RecentListBuilder()
    {
        m_lists.captions = QStringList(RecentListSize, QString());
        m_lists.ids = QStringList(RecentListSize, QString());
    }

    bool full() const { return m_taken.size() >= RecentListSize; }

    void offer(const RecentEntry &entry)
    {
        if (isDuplicate(entry))
            return;
        const int place = int(m_taken.size());
        m_lists.captions[place] = RecentMark + entry.caption;
        m_lists.ids[place] = QString::number(entry.id);
        m_taken.append(entry);
    }

    RecentLists lists() const { return m_lists; }

private:
    bool isDuplicate(const RecentEntry &entry) const
    {
        for (const RecentEntry &taken : m_taken) {
            if (taken.caption.compare(entry.caption, Qt::CaseInsensitive) == 0)
                return true;
            if (entry.id > 0 && taken.id == entry.id)
                return true;
        }
        return false;
    }

    RecentLists m_lists;
    QList<RecentEntry> m_taken;
};

} // namespace

RecentLists &recentLists()
{
    static RecentLists lists{QStringList(RecentListSize, QString()), QStringList(RecentListSize, QString())};
    return lists;
}

void AddRecentWindow(qint64 vchTypeId, const QString &vchtype)
{
    if (!globalSettings().ShowRecent || vchtype.isEmpty())
        return;
    // The company code after the id: readers that know only caption and id ignore it.
    const QString entry = vchtype + FieldSeparator + QString::number(vchTypeId) + FieldSeparator
        + globalSettings().CompanyCode.trimmed();
    sys::ReadWriteLineFile(recentFile(), false, entry, true);
}

void FillRecent()
{
    const QString path = recentFile();
    if (!QFile::exists(path))
        sys::ReadWriteLineFile(path, false, QString(), false);

    // The file begins with a line break, so the part before the first one holds nothing.
    const QStringList parts = sys::ReadWriteTextFile(path, true).split(u'\r');
    RecentListBuilder builder;
    VoucherTypeNames voucherTypes;
    for (qsizetype i = parts.size() - 1; i >= 1 && !builder.full(); --i) {
        const std::optional<RecentEntry> entry = parseEntry(parts.at(i));
        if (entry && belongsToThisCompany(*entry, voucherTypes))
            builder.offer(*entry);
    }
    recentLists() = builder.lists();
}

} // namespace tavrin::shell
