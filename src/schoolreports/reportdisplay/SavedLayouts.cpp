/*
 * Reads, stores and interprets saved column layouts without touching a window. A layout keeps its
 * columns as two comma lists that run in step, one of headings and one of widths: LayoutList
 * writes such a list, LayoutColumns takes the pair apart again, and the two must agree on the
 * empty first element. SaveLayout checks, deletes and inserts under one table lock, while
 * ReadLayout fetches a single row by name. The remaining functions are plain rules on headings and
 * positions that keep no state beyond heading sets built on first use.
 */
#include "SavedLayouts.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "shell/GlobalSettings.h"

#include <QSet>

namespace tavrin::schoolreports {

namespace {

// Only the lock takes the table's name from here; the statements spell it out themselves, so a
// change of name has to be made in each of them too.
const QString LayoutTable = QStringLiteral("tblExcelReport");

// The name is the key without regard to case: both engines keep the column's text folding
// (NOCASE, citext), so a plain comparison finds the row whatever the case typed.
const QString SelectByName = QStringLiteral(
    "SELECT ReportName, DisplayColumns, ColWidths, RptCaption, ParentReport FROM tblExcelReport "
    "WHERE ReportName = ?");

// Entries have to be in upper case without blanks around them, because HiddenByOptions looks up
// the trimmed, upper-cased heading; an entry such as "Tax" would match nothing.
QSet<QString> headingSet(std::initializer_list<const char *> headings)
{
    QSet<QString> set;
    for (const char *heading : headings)
        set.insert(QString::fromLatin1(heading));
    return set;
}

// The lists exactly as the reports have always had them, misspellings and gaps included
// ("OENINGVALUEAU", PRETQTYAU2 without PRETQTYAU): a heading is hidden only when listed whole.
const QSet<QString> &unitHeadings()
{
    static const QSet<QString> set = headingSet({
        "", "UNIT", "ALTERUNIT", "ALTERUNIT2", "PRATEAU", "SRATEAU", "CRATEAU", "MRPAU", "PRATEAU2", "SRATEAU2",
        "CRATEAU2", "MRPAU2", "QTYAU", "QTYAU2", "PVALUEAU", "SVALUEAU", "CVALUEAU", "MRPVALUEAU", "PVALUEAU2",
        "SVALUEAU2", "CVALUEAU2", "MVALUEAU2", "BALANCEQTYAU", "BALANCEQTYAU2", "BALANCEVALUEAU", "BALANCEVALUEAU2",
        "OPENINGQTYAU", "OPENINGQTYAU2", "OPENINGVALUE", "OENINGVALUEAU", "OPENINGVALUEAU2", "SALESQTYAU",
        "SALESQTYAU2", "SALESVALUEAU", "SALESVALUEAU2", "PURCHASEQTYAU", "PURCHASEQTYAU2", "PURCHASEVALUE",
        "PURCHASEVALUEAU", "PURCHASEVALUEAU2", "SRETQTYAU", "SRETQTYAU2", "SRETVALUEAU", "SRETVALUEAU2",
        "PRETQTYAU2", "PRETVALUEAU", "PRETVALUEAU2", "RECNOTEQTYAU", "RECNOTEQTYAU2", "RECNOTEVALAU",
        "RECNOTEVALAU2", "DELINOTEQTYAU", "DELINOTEQTYAU2", "DELINOTEVALAU", "DELINOTEVALAU2", "OTHERQTYINAU",
        "OTHERQTYINAU2", "OTHERINVALAU", "OTHERINVALAU2", "OTHEROUTVALAU", "OTHEROUTVALAU2", "OTHERQTYOUTAU",
        "OTHERQTYOUTAU2",
    });
    return set;
}

const QSet<QString> &batchHeadings()
{
    static const QSet<QString> set = headingSet({"BATCHCODE", "BARCODE", "BATCH"});
    return set;
}

const QSet<QString> &expiryHeadings()
{
    static const QSet<QString> set = headingSet({"EXPIRYDATE", "EXPIRY"});
    return set;
}

const QSet<QString> &taxHeadings()
{
    static const QSet<QString> set = headingSet({"TAXAMOUNT", "TAX", "TAXAMT", "TAXABLE", "TAXABLEAMOUNT", "SALESTAX",
                                                 "SALETAX", "CESSONTAX", "SERVICETAX", "CESS", "TAXTYPE", "TAXPER"});
    return set;
}

const QSet<QString> &costCentreHeadings()
{
    static const QSet<QString> set = headingSet({"COSTCENTRE", "COSTCENTER"});
    return set;
}

const QSet<QString> &agentHeadings()
{
    static const QSet<QString> set = headingSet({"AGENT", "AGENTNAME"});
    return set;
}

// Reads the row the recordset stands on, so the caller checks first that there is one.
SavedLayout layoutOf(const db::Recordset &rows)
{
    return SavedLayout{
        .reportName = rows.value(QStringLiteral("ReportName")).toString(),
        .displayColumns = rows.value(QStringLiteral("DisplayColumns")).toString(),
        .colWidths = rows.value(QStringLiteral("ColWidths")).toString(),
        .rptCaption = rows.value(QStringLiteral("RptCaption")).toString(),
        .parentReport = rows.value(QStringLiteral("ParentReport")).toString(),
    };
}

} // namespace

// Only the test trims: a parent stored as " Sales " comes back with its blanks.
QString SavedLayout::parent() const { return parentReport.trimmed().isEmpty() ? reportName : parentReport; }

// A type of its own lets the caller tell a refused name from every other failed save.
LayoutNameTaken::LayoutNameTaken()
    : shell::UserError(QStringLiteral("The Report with same name already exists."), ui::MsgExclamation)
{}

QList<LayoutColumn> LayoutColumns(const SavedLayout &layout)
{
    const QStringList headings = layout.displayColumns.split(u',');
    const QStringList widths = layout.colWidths.split(u',');
    QList<LayoutColumn> columns;
    // The headings decide how many pairs there are. ",Name,Class" with ",1005" gives Name 1005 and
    // Class 0, as a missing or unreadable width counts as 0. An empty text splits into one empty
    // element, so the loop does not run and the result is empty.
    for (qsizetype i = 1; i < headings.size(); ++i) {
        bool ok = false;
        const int width = i < widths.size() ? widths.at(i).trimmed().toInt(&ok) : 0;
        columns.append({headings.at(i), ok ? width : 0});
    }
    return columns;
}

QString LayoutList(const QStringList &items)
{
    // The comma goes before each item, so "Name" and "Class" give ",Name,Class" and the list
    // splits with an empty element 0, the one LayoutColumns skips.
    QString list;
    for (const QString &item : items)
        list += u',' + item;
    return list;
}

// The name comes back in the case it was stored in, which may differ from the case asked for.
std::optional<SavedLayout> ReadLayout(db::Connection &company, const QString &reportName)
{
    const db::Recordset rows = company.query(SelectByName, {reportName});
    if (rows.isEmpty())
        return std::nullopt;
    return layoutOf(rows);
}

void SaveLayout(db::Connection &company, const SavedLayout &layout, bool replace)
{
    // Each throw below leaves before commit is reached, which is what keeps the old row when the
    // insert fails after the delete.
    db::Transaction transaction(company);
    // Two workstations saving one name at once: the second waits here and then sees the
    // first one's row, so the name is checked against what is really stored.
    transaction.lock(LayoutTable);
    // With replace, a name no row holds yet deletes nothing and simply goes in as a new row; a
    // report's first layout is saved this way.
    if (replace) {
        company.execute(QStringLiteral("DELETE FROM tblExcelReport WHERE ReportName = ?"), {layout.reportName});
    } else if (!company.query(SelectByName, {layout.reportName}).isEmpty()) {
        throw LayoutNameTaken();
    }
    try {
        company.execute(QStringLiteral("INSERT INTO tblExcelReport (ReportName, DisplayColumns, ColWidths, RptCaption, "
                                       "ParentReport) VALUES (?, ?, ?, ?, ?)"),
                        {layout.reportName, layout.displayColumns, layout.colWidths, layout.rptCaption,
                         layout.parentReport});
    } catch (const db::DbError &error) {
        // A uniqueness failure from the database is told as the same refusal as the check above,
        // so callers have one case to handle; other database errors pass on unchanged.
        if (error.kind() == db::ErrorKind::UniqueViolation)
            throw LayoutNameTaken();
        throw;
    }
    transaction.commit();
}

// One rule that applies is enough to hide a heading. With tax off, " tax " becomes "TAX" and is
// hidden, while "Tax 5%" is not in the list as a whole and stays.
bool HiddenByOptions(const QString &heading, const shell::GlobalSettings &settings)
{
    const QString key = heading.trimmed().toUpper();
    return (!settings.UnitConversion && unitHeadings().contains(key))
        || (!settings.BatchCodeEnabled && batchHeadings().contains(key))
        || ((!settings.BatchCodeEnabled || !settings.TrackExpiry) && expiryHeadings().contains(key))
        || (!settings.TaxEnabled && taxHeadings().contains(key))
        || (!settings.CostCentreEnabled && costCentreHeadings().contains(key))
        || (!settings.AgentEnabled && agentHeadings().contains(key));
}

QList<bool> DefaultLayoutTicks(int itemCount)
{
    QList<bool> ticks(qMax(0, itemCount), false);
    // Items are numbered from 1; the last one is never shown.
    for (int item = 1; item <= qMin(10, itemCount - 1); ++item)
        ticks[item - 1] = true;
    // This second run may overlap the first. Up to 17 items the two meet and only the last item
    // stays unticked; with 18 items they cover 1 to 10 and 12 to 17, which leaves out 11. One item
    // or none gives no tick.
    for (int item = itemCount - 1; item >= qMax(1, itemCount - 6); --item)
        ticks[item - 1] = true;
    return ticks;
}

QList<std::pair<int, int>> PairColumnsWithItems(const QStringList &columnHeadings, const QStringList &itemTexts)
{
    QList<std::pair<int, int>> pairs;
    int item = 0;
    // The item waits while the columns move on, so both lists must be in the same order. Columns
    // A, B, C with items A, C give (0,0) and (2,1). An item that matches no column holds up the
    // items behind it, and they get no pair either.
    for (int column = 0; column < columnHeadings.size() && item < itemTexts.size(); ++column) {
        if (columnHeadings.at(column).compare(itemTexts.at(item), Qt::CaseInsensitive) == 0) {
            pairs.append({column, item});
            ++item;
        }
    }
    return pairs;
}

QString DeleteBlankPairs(const QString &text)
{
    QString result = text;
    return result.replace(QStringLiteral("  "), QString());
}

} // namespace tavrin::schoolreports
