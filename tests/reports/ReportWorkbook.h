#pragma once

#include "ZipEntry.h"

#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace tavrin::test {

// A report exported to a workbook, read back as a reader of the file sees its first sheet:
// each cell by reference ("B6") with its text and whether it is stored as a number. A
// formula would show as a cell with an <f> part, kept apart so a test can refuse it.
class ReportWorkbook
{
public:
    struct Cell
    {
        QString text;
        bool isNumber = false;
        bool isFormula = false;
    };

    explicit ReportWorkbook(const QString &path)
    {
        const QString strings = QString::fromUtf8(zipEntry(path, QStringLiteral("xl/sharedStrings.xml")));
        static const QRegularExpression si(QStringLiteral("<si>(.*?)</si>"),
                                           QRegularExpression::DotMatchesEverythingOption);
        QStringList shared;
        for (auto it = si.globalMatch(strings); it.hasNext();)
            shared.append(textOf(it.next().captured(1)));

        const QString sheet = QString::fromUtf8(zipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
        static const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*?)(?:/>|>(.*?)</c>)"),
                                             QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression type(QStringLiteral("t=\"([^\"]*)\""));
        static const QRegularExpression value(QStringLiteral("<v>(.*?)</v>"));
        for (auto it = cell.globalMatch(sheet); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString kind = type.match(match.captured(2)).captured(1);
            const QString body = match.captured(3);
            Cell read;
            read.isFormula = body.contains(QLatin1String("<f"));
            if (kind == QLatin1String("s"))
                read.text = shared.value(value.match(body).captured(1).toInt());
            else if (kind == QLatin1String("inlineStr") || kind == QLatin1String("str"))
                read.text = textOf(body);
            else if (body.contains(QLatin1String("<v>"))) {
                read.isNumber = true;
                read.text = value.match(body).captured(1);
            }
            m_cells.insert(match.captured(1), read);
        }
    }

    bool isEmpty() const { return m_cells.isEmpty(); }
    Cell cell(const QString &ref) const { return m_cells.value(ref); }
    QString text(const QString &ref) const { return m_cells.value(ref).text; }
    // The references of the cells that hold something, in the sheet's order.
    QStringList filled() const
    {
        QStringList refs;
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
            if (!it->text.isEmpty())
                refs << it.key();
        return refs;
    }
    bool anyFormula() const
    {
        for (const Cell &cell : m_cells)
            if (cell.isFormula)
                return true;
        return false;
    }

private:
    static QString textOf(const QString &xml)
    {
        static const QRegularExpression t(QStringLiteral("<t[^>]*>(.*?)</t>"),
                                          QRegularExpression::DotMatchesEverythingOption);
        QString text;
        for (auto it = t.globalMatch(xml); it.hasNext();)
            text += it.next().captured(1);
        text.replace(QLatin1String("&lt;"), QLatin1String("<"));
        text.replace(QLatin1String("&gt;"), QLatin1String(">"));
        text.replace(QLatin1String("&quot;"), QLatin1String("\""));
        text.replace(QLatin1String("&apos;"), QLatin1String("'"));
        text.replace(QLatin1String("&amp;"), QLatin1String("&"));
        return text;
    }

    QMap<QString, Cell> m_cells;
};

} // namespace tavrin::test
