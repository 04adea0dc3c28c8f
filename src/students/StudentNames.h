#pragma once

#include <QString>

namespace tavrin::db {
class Recordset;
}

namespace tavrin::students {

// A student's first, middle and last name from a row holding StudentName, MiddleName and
// LastName, joined by blanks, the parts he lacks left out: "Bindu Menon", never "Bindu  Menon".
QString StudentFullName(const db::Recordset &rows, int row);

} // namespace tavrin::students
