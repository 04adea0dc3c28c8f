/*
 * Reads, tests and writes the rows of two tree tables, tblArea and tblCategories, through one set
 * of functions. A TreeKind carries what differs between them (table, id and name columns, refusal
 * texts), so callers get one from KindOf, by way of MasterTypeOf when they start from text, and
 * pass it to the rest. SaveArea does the writing: it locks the table, tests the name, has
 * TreeMasters work out the path under the parent, then inserts or updates. It runs in the caller's
 * transaction and reports refusals by throwing, so the commit or rollback stays with the caller.
 */
#include "Areas.h"

#include "platform/db/Connection.h"
#include "platform/db/NextId.h"
#include "platform/db/Query.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QVariantMap>

namespace tavrin::vouchertypes::Areas {

namespace {

// Both tables use these three column names, so they are fixed here, while the id and name columns
// come from the TreeKind.
const QString Remarks = QStringLiteral("Remarks");
const QString ParentColumn = QStringLiteral("ParentID");
const QString PathColumn = QStringLiteral("HID");

// No user group is offered these keys: only administrators keep areas and categories.
const TreeKind AreaKind{.type = MasterType::Area,
                        .masterType = QStringLiteral("AREA"),
                        .rightsKey = QStringLiteral("AREA"),
                        .tree = {QStringLiteral("tblArea"), QStringLiteral("AreaID"), QStringLiteral("Area")},
                        .rootCaption = QStringLiteral("Area"),
                        .caption = QStringLiteral("Area"),
                        .listKind = QStringLiteral("Area"),
                        .underItself = QStringLiteral("You can't Create a Area under itself"),
                        .ownBranch = QStringLiteral("You can't move a Area under one of its own sub-areas")};

const TreeKind CategoryKind{
    .type = MasterType::Category,
    .masterType = QStringLiteral("CATEGORY"),
    .rightsKey = QStringLiteral("CATEGORY"),
    .tree = {QStringLiteral("tblCategories"), QStringLiteral("CategoryID"), QStringLiteral("Category")},
    .rootCaption = QStringLiteral("CATEGORY"),
    .caption = QStringLiteral("Category"),
    .listKind = QStringLiteral("Category"),
    .underItself = QStringLiteral("You can't Create a category under itself"),
    .ownBranch = QStringLiteral("You can't move a category under one of its own sub-categories")};

// A table name cannot be bound as a parameter, so it goes through checkedTable. The columns text
// is inserted as given: callers pass their variable column names through checkedColumn first.
QString selectFrom(db::Connection &company, const TreeKind &kind, const QString &columns)
{
    return QStringLiteral("SELECT %1 FROM %2").arg(columns, company.checkedTable(kind.tree.table));
}

} // namespace

// Both kinds live as long as the program, so the reference may be kept.
const TreeKind &KindOf(MasterType type)
{
    return type == MasterType::Category ? CategoryKind : AreaKind;
}

std::optional<MasterType> MasterTypeOf(const QString &masterType)
{
    // Blanks around the text and its case are ignored: " category " finds Category, while a word
    // neither kind has gives nothing.
    for (const TreeKind *kind : {&AreaKind, &CategoryKind})
        if (masterType.trimmed().compare(kind->masterType, Qt::CaseInsensitive) == 0)
            return kind->type;
    return std::nullopt;
}

QString DuplicateText(const TreeKind &kind, const QString &name)
{
    // The category text quotes the name as typed; the area text has no quotes and trims it.
    if (kind.type == MasterType::Category)
        return QStringLiteral("A Category with the same name '") + name
            + QStringLiteral("' already exists,Choose another one to continue.");
    return QStringLiteral("A Area with the same name ") + name.trimmed()
        + QStringLiteral(" already exists,Choose another one to continue.");
}

// The text is held as UTF-8 and has to be decoded as UTF-8 when it is shown.
SaveRefused::SaveRefused(const QString &text)
    : std::runtime_error(text.toStdString())
{
}

std::optional<StoredArea> ReadArea(db::Connection &company, const TreeKind &kind, qint64 id)
{
    const QString idColumn = company.checkedColumn(kind.tree.table, kind.tree.idColumn);
    const QString name = company.checkedColumn(kind.tree.table, kind.tree.nameColumn);
    const db::Recordset row =
        company.query(selectFrom(company, kind, QStringLiteral("%1, %2, Remarks, ParentID, HID").arg(idColumn, name))
                          + QStringLiteral(" WHERE %1 = ?").arg(idColumn),
                      {id});
    if (row.isEmpty())
        return std::nullopt;
    // ParentID is handed back as text, the form SaveArea writes it in; a null remark, parent or
    // path comes back empty.
    return StoredArea{row.value(0, kind.tree.idColumn).toLongLong(), row.value(0, kind.tree.nameColumn).toString(),
                      row.value(0, Remarks).toString(), row.value(0, ParentColumn).toString().trimmed(),
                      row.value(0, PathColumn).toString().trimmed()};
}

qint64 ProposedId(db::Connection &company, const TreeKind &kind)
{
    const QVariant largest = company.scalar(
        selectFrom(company, kind,
                   QStringLiteral("MAX(%1)").arg(company.checkedColumn(kind.tree.table, kind.tree.idColumn))));
    // MAX over an empty table still returns one row, holding null, hence the null test: no rows
    // gives 1, a largest id of 41 gives 42.
    return largest.isNull() ? 1 : largest.toLongLong() + 1;
}

bool NameTaken(db::Connection &company, const TreeKind &kind, const QString &name, qint64 exceptId)
{
    db::Where where;
    where.eq(kind.tree.nameColumn, name);
    // 0 stands for a row not yet written, so every row counts; an edit leaves its own row out, or
    // an unchanged name would clash with itself.
    if (exceptId != 0)
        where.ne(kind.tree.idColumn, exceptId);
    const db::SelectOne select = db::buildSelectOne(company, kind.tree.table, db::Field::countAll(), where);
    return company.scalar(select.sql, select.params).toLongLong() > 0;
}

qint64 SaveArea(db::Transaction &transaction, const TreeKind &kind, const AreaRecord &area, bool editing)
{
    db::Connection &company = transaction.connection();
    // 0 for a new row, which is what NameTaken takes as no row to leave out.
    const qint64 self = editing ? area.id : 0;
    // The table's write lock first, so no other workstation can take the same name between the
    // test and the write, nor move a node of the tree while this one reads its parent.
    transaction.lock(kind.tree.table);
    const qint64 id = editing ? area.id : db::NextId(transaction, kind.tree.table, kind.tree.idColumn);
    // Names are compared as the server compared them, trailing blanks aside.
    if ((!editing || kind.type == MasterType::Category) && NameTaken(company, kind, area.name.trimmed(), self))
        throw SaveRefused(DuplicateText(kind, area.name));
    const QString parentKey =
        TreeMasters::ParentKeyForSave(transaction, kind.tree, self, area.parentId, kind.ownBranch);
    if (!editing) {
        db::insertRow(company, kind.tree.table,
                      {{kind.tree.idColumn, id},
                       {kind.tree.nameColumn, area.name},
                       {Remarks, area.remarks},
                       {ParentColumn, QString::number(area.parentId)},
                       {PathColumn, parentKey}});
        return id;
    }
    const QVariantMap row{{kind.tree.nameColumn, area.name.trimmed()},
                          {Remarks, area.remarks.trimmed()},
                          {ParentColumn, QString::number(area.parentId)},
                          {PathColumn, parentKey}};
    // The nodes beneath carry paths built on this row's, so they are rewritten once its own update
    // has reached a row.
    if (db::updateRow(company, kind.tree.table, row, db::Where().eq(kind.tree.idColumn, area.id)) > 0)
        TreeMasters::RewriteBranchPaths(transaction, kind.tree, area.id, parentKey);
    return area.id;
}

QList<shell::PickEntry> CategoryList(db::Connection &company)
{
    // CategoryID breaks ties, so categories of the same name keep a fixed order.
    return shell::PickEntries(
        company.query(QStringLiteral("SELECT CategoryID, Category FROM tblCategories ORDER BY Category, CategoryID")));
}

} // namespace tavrin::vouchertypes::Areas
