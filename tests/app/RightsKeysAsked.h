#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin::test {

// The rights keys the program asks, read from its sources: every key passed to CheckRight,
// given as a rightsKey (a record window's options, an opening request) or passed to a function
// whose parameter of that name carries it on. A key passed in a form the reading below does
// not know is reported as unreadable rather than skipped, so a new way of passing keys
// cannot slip past the check. A key read from a member named rightsKey is taken as carried on:
// a table of rows (the dispatcher's, say) gives each row's key as ".rightsKey = ...", where
// it is read; a key set by position in a row would not be seen.
struct AskedKey
{
    QString key;
    QString where;
};

struct AskedKeys
{
    QList<AskedKey> keys;
    QStringList unreadable;
};

// Read from the sources under TAVRIN_SOURCE_DIR; the rights check's own files are left out.
AskedKeys askedRightsKeys();

} // namespace tavrin::test
