/*
 * Stores a concession template as one tblConcessionTemplate row per fee head, each repeating the
 * template's id and name, and settles whether a line gives a per cent or an amount. ReadTemplate
 * returns the lines with their row IDs, and SaveTemplate needs those IDs back to tell removed
 * lines from kept ones. Each line passes through SettleConcession on its way to the table, so a
 * non-zero per cent is not stored beside an amount.
 */
#include "ConcessionTemplates.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/helpers/Money.h"
#include "vouchertypes/CompanyAmounts.h"

#include <QSet>
#include <QVariantMap>

namespace tavrin::fees::ConcessionTemplates {

namespace {

const QString Table = QStringLiteral("tblConcessionTemplate");
constexpr double WholeFee = 100;

QString textOf(const db::Recordset &rows, int row, const QString &column)
{
    const QVariant value = rows.value(row, column);
    return value.isNull() ? QString() : value.toString();
}

QVariantMap lineRow(qint64 templateId, const QString &name, const TemplateLine &line, int decimals)
{
    // Settling as if the per cent had been entered gives it precedence: 25 per cent with an amount
    // of 500 is stored as 25 and 0, while 0 per cent with 500 keeps the 500. Only the amount is
    // rounded to the company's decimals.
    const Concession settled = SettleConcession({line.percent, line.amount}, ConcessionField::Percent);
    return {{QStringLiteral("ConcessionID"), templateId},
            {QStringLiteral("ConcessionName"), name},
            {QStringLiteral("Slno"), line.slNo},
            {QStringLiteral("FeesID"), line.feesId},
            {QStringLiteral("ConcessionPer"), settled.percent},
            {QStringLiteral("ConcessionAmt"), shell::roundAmount(settled.amount, decimals)}};
}

} // namespace

// The field just entered clears the other, but only when it is not zero, so emptying the per cent
// leaves an amount alone. An entered per cent is capped: 150 becomes 100. Entering an amount of
// 500 beside 25 per cent gives 0 and 500.
Concession SettleConcession(Concession line, ConcessionField entered)
{
    if (entered == ConcessionField::Percent && !shell::isZeroAmount(line.percent)) {
        line.amount = 0;
        if (shell::compareAmount(line.percent, WholeFee) > 0)
            line.percent = WholeFee;
    } else if (entered == ConcessionField::Amount && !shell::isZeroAmount(line.amount)) {
        line.percent = 0;
    }
    return line;
}

std::optional<TemplateRecord> ReadTemplate(db::Connection &company, qint64 id)
{
    const db::Recordset rows = company.query(
        QStringLiteral("SELECT c.ConcessionName, c.Slno, c.ID, c.FeesID, f.FeesName, c.ConcessionPer, c.ConcessionAmt"
                       " FROM tblConcessionTemplate c JOIN tblFees f ON f.FeesID = c.FeesID"
                       " WHERE c.ConcessionID = ? ORDER BY c.Slno, f.FeesName, c.ID"),
        {id});
    if (rows.isEmpty())
        return std::nullopt;
    // The name is taken from the first row because a save writes the same one on each line.
    TemplateRecord record{.id = id, .name = textOf(rows, 0, QStringLiteral("ConcessionName"))};
    for (int row = 0; row < rows.recordCount(); ++row) {
        record.lines.append({.id = rows.value(row, QStringLiteral("ID")).toLongLong(),
                             .slNo = rows.value(row, QStringLiteral("Slno")).toInt(),
                             .feesId = rows.value(row, QStringLiteral("FeesID")).toLongLong(),
                             .feesName = textOf(rows, row, QStringLiteral("FeesName")),
                             .percent = rows.value(row, QStringLiteral("ConcessionPer")).toDouble(),
                             .amount = rows.value(row, QStringLiteral("ConcessionAmt")).toDouble()});
    }
    return record;
}

qint64 SaveTemplate(db::Transaction &transaction, const TemplateRecord &record, const QList<qint64> &loadedLineIds)
{
    db::Connection &company = transaction.connection();
    const bool stored = record.id != 0;
    const qint64 id = stored ? record.id : db::NextId(transaction, Table, QStringLiteral("ConcessionID"));
    const QString name = record.name.trimmed();
    const int decimals = vouchertypes::amountDecimals();

    // Only a stored template can have lines to remove. With id 0 the loaded IDs are ignored and
    // each line is inserted under the new template id, whatever row ID it carries.
    if (stored) {
        QSet<qint64> kept;
        for (const TemplateLine &line : record.lines)
            kept.insert(line.id);
        for (qint64 lineId : loadedLineIds) {
            if (lineId != 0 && !kept.contains(lineId))
                company.execute(QStringLiteral("DELETE FROM tblConcessionTemplate WHERE ConcessionID = ? AND ID = ?"),
                                {id, lineId});
        }
    }
    for (const TemplateLine &line : record.lines) {
        // The line keeps the slNo it came with; nothing is renumbered here, so the order
        // ReadTemplate returns is the caller's to set.
        const QVariantMap row = lineRow(id, name, line, decimals);
        // A line removed meanwhile (another workstation deleted the template) is written again.
        if (stored && line.id != 0
            && db::updateRow(company, Table, row,
                             db::Where().eq(QStringLiteral("ConcessionID"), id).eq(QStringLiteral("ID"), line.id))
                > 0)
            continue;
        // Lines without a row ID come here too, and the table's own ID is not among the values.
        db::insertRow(company, Table, row);
    }
    return id;
}

} // namespace tavrin::fees::ConcessionTemplates
