#pragma once

// Print schemes a window test stores for its voucher type, as the print designers would save
// them. Header-only: only tests that print link the printing library.

#include "printing/PrintSchemeStore.h"
#include "printing/TextTemplate.h"
#include "printing/WindowsTemplate.h"

#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

namespace tavrin::test {

// One element of a Windows scheme, placed in inches; a top of 0 puts it in the line table.
struct PlacedElement
{
    QString key;
    QString caption;
    double top = 0;
    double left = 0;
    double width = 0;
};

// A Windows scheme of the template kind ("Accounts", "DocumentReceipt"), its elements in Arial
// 10 on a letter page of the given number of lines.
inline void storeWindowsScheme(db::Connection &company, qint64 vchTypeId, const QString &templateKind,
                               const QString &name, const QList<PlacedElement> &elements, int linesPerPage = 30)
{
    printing::WindowsTemplate tpl(templateKind);
    for (const PlacedElement &element : elements) {
        printing::ElementRecord record;
        record.key = element.key;
        record.font = QStringLiteral("Arial");
        record.size = 10;
        record.top = element.top;
        record.left = element.left;
        record.width = element.width;
        record.height = 0.25;
        record.visible = true;
        record.caption = element.caption;
        const int node = tpl.tree().indexOf(element.key);
        QVERIFY2(node >= 0, qPrintable(element.key));
        tpl.setRecord(node, record.toText());
        tpl.setChecked(node, true);
    }
    tpl.settings.lineThickness = QStringLiteral("1");
    tpl.settings.paperWidth = QStringLiteral("8.5");
    tpl.settings.paperHeight = QStringLiteral("11");
    tpl.settings.noOfLines = QString::number(linesPerPage);
    tpl.settings.itemHeight = QStringLiteral("0.2");
    tpl.settings.itemTop = QStringLiteral("2");
    tpl.settings.copies = QStringLiteral("1");
    printing::SavePrintTemplate(company, vchTypeId, name, tpl.text(), tpl.columns());
}

// A text-mode scheme: its design lines and its settings ("Printer=", "Copy=1" ...).
inline void storeTextScheme(db::Connection &company, qint64 vchTypeId, const QString &name,
                            const QStringList &designLines, const QStringList &settings)
{
    const QString text = QStringLiteral("><") + printing::TextPartSeparator + designLines.join(QStringLiteral("\r\n"))
        + printing::TextPartSeparator + settings.join(printing::TextSettingSeparator);
    company.execute(
        QStringLiteral("INSERT INTO tblPrintScheme (SchemeName, BlnDoS, BlnDefault, VchTypeID, "
                       "SettingsStr, SettingsStr1, SettingsStr2, VchType) VALUES (?, 1, 0, ?, ?, '', '', ?)"),
        {name, vchTypeId, text, QString::number(vchTypeId)});
}

} // namespace tavrin::test
