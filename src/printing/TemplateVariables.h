#pragma once

#include "PrintData.h"

#include <QString>

namespace tavrin::printing {

// The line break between the pieces of an amount in words that runs over several lines; the
// page drawing splits a text at its carriage returns.
inline constexpr char16_t VariableLineBreak[] = u"\r\n";
// Width of one line of an amount in words when the item lines are variable.
inline constexpr int InwordsLineWidth = 40;

// What the Windows print window knows beside the print-data record.
struct WindowsVariableContext
{
    // The copy being printed: empty for the first, "Duplicate" for the second and so on.
    QString copyLabel;
    // "Variable Items Line" is ticked: the amount in words goes on lines of its own.
    bool variableItems = false;
};

// The text a Windows template element prints, from its key (compared exactly) and caption:
// mostly the caption followed by the record's value, some values alone, some captions alone.
// Reads the record of printData(), the company's first profile row on the company
// connection, the per-company settings "KGST" and "CST" and the login user's name. A read that
// fails throws what the database throws, for the drawing to pass over or end on.
QString GetVariableString(const QString &key, const QString &caption, const WindowsVariableContext &context = {});

// Alignment codes of a text-mode field; any other code centres.
inline constexpr int TextAlignLeft = 3;
inline constexpr int TextAlignRight = 4;

// The text a text-mode template field prints, fitted to its width: the key may carry its
// angle brackets; the prefix goes in front of the few values that take one. A value holding a
// carriage return comes back whole and sets availableLength to its own length; a shorter one
// is padded (centred values are not cut, so they may come out one longer or shorter than the
// field); a longer one is cut to the width. Nothing it reads is in the database.
QString GetTextModeVariableString(const QString &key, const QString &prefix, int &availableLength, int alignment);

// The column an item key of a template reads, or nothing for a key that is not an item
// column. The Windows item routine knows every column; the text-mode one the fee, document
// and ledger columns only.
const ItemColumn *windowsItemColumn(const PrintData &data, const QString &key);
const ItemColumn *textModeItemColumn(const PrintData &data, const QString &key);

// One row of an item key; empty for a key that is not an item column and for a row past the
// column's end.
QString windowsItemText(const QString &key, int row);
QString textModeItemText(const QString &key, int row);

} // namespace tavrin::printing
