#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace tavrin::db {

// A client-side result: every row in memory, fields found by name without regard to case,
// a current row to move over as the system's recordsets do.
class Recordset
{
public:
    using Row = QVariantList;

    Recordset() = default;
    Recordset(QStringList fieldNames, std::vector<Row> rows, QList<QMetaType::Type> fieldTypes = {});

    int recordCount() const { return int(m_rows.size()); }
    int fieldCount() const { return int(m_names.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    const QStringList &fieldNames() const { return m_names; }
    QMetaType::Type fieldType(int field) const;
    // -1 when there is no such field.
    int fieldIndex(const QString &name) const;

    // Moving
    bool eof() const { return m_pos >= recordCount(); }
    bool bof() const { return m_pos < 0 || m_rows.empty(); }
    int position() const { return m_pos; }
    void moveFirst() { m_pos = 0; }
    void moveLast() { m_pos = recordCount() - 1; }
    void moveNext()
    {
        if (m_pos < recordCount())
            ++m_pos;
    }
    void movePrevious()
    {
        if (m_pos >= 0)
            --m_pos;
    }
    void move(int row) { m_pos = row; }

    // Values of the current row. An unknown field name throws, as a misspelt name should.
    QVariant value(const QString &field) const;
    QVariant value(int field) const;
    QVariant value(int row, const QString &field) const;
    bool isNull(const QString &field) const { return value(field).isNull(); }
    QString text(const QString &field) const;
    double number(const QString &field) const;
    qint64 integer(const QString &field) const;
    QDate date(const QString &field) const;
    QDateTime dateTime(const QString &field) const;
    const Row &row(int index) const { return m_rows.at(size_t(index)); }

    // Moves to the first row from the current one whose field equals value (text compared
    // without regard to case); leaves the position at eof when none does.
    bool find(const QString &field, const QVariant &value);
    Recordset filtered(const std::function<bool(const Recordset &, int row)> &keep) const;
    void sort(const QString &field, bool ascending = true);

    // A self-describing UTF-8 XML file: fields with their types, rows, explicit nulls.
    void save(const QString &path) const;
    static Recordset load(const QString &path);

private:
    int checkedIndex(const QString &field) const;

    QStringList m_names;
    QList<QMetaType::Type> m_types;
    std::vector<Row> m_rows;
    int m_pos = 0;
};

// Dates arrive as QDate/QDateTime from PostgreSQL and as ISO text from SQLite.
QDate toDate(const QVariant &value);
QDateTime toDateTime(const QVariant &value);

} // namespace tavrin::db
