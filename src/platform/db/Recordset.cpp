/*
 * Holds a query result in memory as rows of variants, with a current position that find and sort
 * move and the single-argument reads depend on. Access by name goes through checkedIndex, and the
 * typed readers convert what value returns. Sorting orders by compareValues, while find matches by
 * the looser sameValue. save and load carry the fields and rows through an XML file, where
 * valueToText and textToValue must stay each other's counterpart.
 */
#include "Recordset.h"

#include "DbError.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace tavrin::db {

namespace {

// Gives -1, 0 or 1 for the sort. A null comes before any value and equals another null; numbers of
// different types compare by value, so an int 2 equals a double 2.0.
int compareValues(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    if (order == QPartialOrdering::Equivalent)
        return 0;
    // Reached when QVariant finds no order between the two values; their texts decide then.
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // One string is enough to compare both sides as text, so the number 5 matches "5" and "abc"
    // matches "ABC". This has to come before compareValues, whose comparison of two strings heeds
    // case.
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive) == 0;
    return compareValues(a, b) == 0;
}

} // namespace

QDate toDate(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString text = value.toString().trimmed();
    // Ten characters cover yyyy-MM-dd, so "2024-03-05 14:30:00" gives 5 March 2024. Text that is
    // no date gives an invalid QDate.
    return QDate::fromString(text.left(10), Qt::ISODate);
}

QDateTime toDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    QString text = value.toString().trimmed();
    // Ten characters are a date without a time, read as the start of that day.
    if (text.size() == 10)
        return QDate::fromString(text, Qt::ISODate).startOfDay();
    // Brings "2024-03-05 14:30:00" to the ISO form with a T before the time.
    text.replace(u' ', u'T');
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

Recordset::Recordset(QStringList fieldNames, std::vector<Row> rows, QList<QMetaType::Type> fieldTypes)
    : m_names(std::move(fieldNames))
    , m_types(std::move(fieldTypes))
    , m_rows(std::move(rows))
{
    // Fields without a given type count as text, so there is a type for every name.
    while (m_types.size() < m_names.size())
        m_types.append(QMetaType::QString);
}

QMetaType::Type Recordset::fieldType(int field) const
{
    return m_types.value(field, QMetaType::QString);
}

// Ignores case and returns the first match: of two fields with the same name, the later one can be
// reached by its index alone. An unknown name gives -1, which checkedIndex turns into an error.
int Recordset::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int Recordset::checkedIndex(const QString &field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        throw DbError(ErrorKind::MissingColumn, QStringLiteral("The result has no field %1.").arg(field));
    return index;
}

QVariant Recordset::value(const QString &field) const
{
    return value(checkedIndex(field));
}

QVariant Recordset::value(int field) const
{
    if (m_pos < 0 || m_pos >= recordCount())
        throw DbError(ErrorKind::InvalidArgument, QStringLiteral("There is no current record."));
    return m_rows.at(size_t(m_pos)).value(field);
}

// Reads any row without using or moving the current position. A row outside the set throws
// std::out_of_range, not a DbError.
QVariant Recordset::value(int row, const QString &field) const
{
    return m_rows.at(size_t(row)).value(checkedIndex(field));
}

QString Recordset::text(const QString &field) const
{
    // A null becomes an empty text here and 0 in number and integer; a caller that must tell them
    // apart needs value.
    return value(field).toString();
}
double Recordset::number(const QString &field) const
{
    return value(field).toDouble();
}
qint64 Recordset::integer(const QString &field) const
{
    return value(field).toLongLong();
}
QDate Recordset::date(const QString &field) const
{
    return toDate(value(field));
}
QDateTime Recordset::dateTime(const QString &field) const
{
    return toDateTime(value(field));
}

// The search begins with the current record itself. With matches in rows 1 and 4 and the position
// on 1, it returns 1 again, so the caller has to step on before looking for the next.
bool Recordset::find(const QString &field, const QVariant &wanted)
{
    const int index = checkedIndex(field);
    for (int r = std::max(m_pos, 0); r < recordCount(); ++r) {
        if (sameValue(m_rows.at(size_t(r)).value(index), wanted)) {
            m_pos = r;
            return true;
        }
    }
    // A miss leaves no current record: value throws until the position is moved back, and a
    // further find fails at once.
    m_pos = recordCount();
    return false;
}

// The cursor stays put while keep runs, so keep has to read by the row number it is given. The
// kept rows are copied and this set is unchanged.
Recordset Recordset::filtered(const std::function<bool(const Recordset &, int)> &keep) const
{
    std::vector<Row> rows;
    for (int r = 0; r < recordCount(); ++r) {
        if (keep(*this, r))
            rows.push_back(m_rows.at(size_t(r)));
    }
    return Recordset(m_names, std::move(rows), m_types);
}

void Recordset::sort(const QString &field, bool ascending)
{
    const int index = checkedIndex(field);
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row &a, const Row &b) {
        const int c = compareValues(a.value(index), b.value(index));
        // Descending order swaps the test instead of reversing the result, so equal rows keep
        // their earlier order both ways. Nulls come first ascending and last descending.
        return ascending ? c < 0 : c > 0;
    });
    m_pos = 0;
}

namespace {

QString valueToText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QByteArray: return QString::fromLatin1(value.toByteArray().toBase64());
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return value.toDateTime().toString(Qt::ISODateWithMs);
    // 17 significant digits are enough to read back the very same double: 0.1 is written as
    // 0.10000000000000001.
    case QMetaType::Double: return QString::number(value.toDouble(), 'g', 17);
    default: return value.toString();
    }
}

// Goes by the type of the field, whereas valueToText goes by that of the value. A type without a
// case here comes back as text.
QVariant textToValue(const QString &text, QMetaType::Type type)
{
    switch (type) {
    case QMetaType::QByteArray: return QByteArray::fromBase64(text.toLatin1());
    case QMetaType::QDate: return QDate::fromString(text, Qt::ISODate);
    case QMetaType::QDateTime: return QDateTime::fromString(text, Qt::ISODateWithMs);
    case QMetaType::Double: return text.toDouble();
    case QMetaType::Int: return text.toInt();
    case QMetaType::LongLong: return text.toLongLong();
    case QMetaType::Bool: return text == u"true";
    default: return text;
    }
}

} // namespace

void Recordset::save(const QString &path) const
{
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed save
    // leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DbError(ErrorKind::PermissionDenied, QStringLiteral("Cannot write %1.").arg(path));
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("recordset"));
    xml.writeStartElement(QStringLiteral("fields"));
    for (int i = 0; i < fieldCount(); ++i) {
        xml.writeStartElement(QStringLiteral("field"));
        xml.writeAttribute(QStringLiteral("name"), m_names.at(i));
        xml.writeAttribute(QStringLiteral("type"), QString::fromLatin1(QMetaType(fieldType(i)).name()));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    for (const Row &row : m_rows) {
        xml.writeStartElement(QStringLiteral("row"));
        for (int i = 0; i < fieldCount(); ++i) {
            xml.writeStartElement(QStringLiteral("v"));
            const QVariant value = row.value(i);
            // Without the mark, a null and an empty text would both be an empty element.
            if (value.isNull())
                xml.writeAttribute(QStringLiteral("null"), QStringLiteral("1"));
            else
                xml.writeCharacters(valueToText(value));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // Also fails when an earlier write did, which is why the writes above go unchecked.
    if (!file.commit())
        throw DbError(ErrorKind::DiskFull, QStringLiteral("Cannot write %1.").arg(path));
}

Recordset Recordset::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(ErrorKind::InvalidArgument, QStringLiteral("Cannot read %1.").arg(path));
    QXmlStreamReader xml(&file);
    QStringList names;
    QList<QMetaType::Type> types;
    std::vector<Row> rows;
    Row current;
    bool inRow = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == u"field") {
                names.append(xml.attributes().value(QStringLiteral("name")).toString());
                const QMetaType type = QMetaType::fromName(xml.attributes().value(QStringLiteral("type")).toLatin1());
                // The fields must precede the rows in the file, since each value is converted by
                // the type collected here.
                types.append(type.isValid() ? QMetaType::Type(type.id()) : QMetaType::QString);
            } else if (name == u"row") {
                current.clear();
                inRow = true;
            } else if (name == u"v" && inRow) {
                const bool isNull = xml.attributes().value(QStringLiteral("null")) == u"1";
                // Reads past the closing tag of the value, so the loop goes on behind it.
                const QString text = xml.readElementText();
                // Values carry no name: the count of those already read tells which field this one
                // belongs to.
                const int index = int(current.size());
                current.append(isNull ? QVariant() : textToValue(text, types.value(index, QMetaType::QString)));
            }
        } else if (xml.isEndElement() && xml.name() == u"row") {
            // With three fields, a row of two or four values is refused, as its values could not
            // be matched to the names.
            if (current.size() != names.size())
                throw DbError(ErrorKind::CorruptFile, QStringLiteral("%1 is not a valid recordset file.").arg(path));
            rows.push_back(current);
            inRow = false;
        }
    }
    // Malformed or cut-off XML also ends the loop, so the rows read so far count only after this
    // check.
    if (xml.hasError())
        throw DbError(ErrorKind::CorruptFile, QStringLiteral("%1 is not a valid recordset file.").arg(path));
    return Recordset(names, std::move(rows), types);
}

} // namespace tavrin::db
