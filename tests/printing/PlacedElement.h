#pragma once

#include "printing/WindowsTemplate.h"

#include <QString>

namespace tavrin::test {

// An element as the office places one in the designer: Arial 10, left-aligned, on a page of
// 36 item lines whose item area starts 2 inches down.
inline printing::ElementRecord placedElement(const QString &key, const QString &caption, double top, double left,
                                             double width, double height, bool visible = true,
                                             const QString &itemHeight = QStringLiteral(".2"))
{
    printing::ElementRecord record;
    record.key = key;
    record.font = QStringLiteral("Arial");
    record.size = 10;
    record.alignment = printing::AlignLeft;
    record.top = top;
    record.left = left;
    record.width = width;
    record.height = height;
    record.visible = visible;
    record.caption = caption;
    record.noOfLines = QStringLiteral("36");
    record.itemHeight = itemHeight;
    record.itemTop = QStringLiteral("2");
    return record;
}

} // namespace tavrin::test
