#pragma once

#include "shell/Outcome.h"

#include <QString>

namespace tavrin::db {
class Connection;
class DatabaseServer;
} // namespace tavrin::db

namespace tavrin::companydb {

// What the company code field keeps of a text as it is typed: letters A to Z and digits, in
// upper case; everything else is dropped. A code that then reads as a number above 0 from its
// start (12, 7ABC) is emptied, since a code cannot begin with a digit from 1 to 9.
QString FilterCompanyCode(const QString &typed);

// Whether a code is one the company window lets through: not empty, only A to Z and digits,
// upper case, not beginning with a digit from 1 to 9. Checked once where a code is entered, so
// it may go into a database name.
bool IsValidCompanyCode(const QString &code);

// Copies the database sourceDb into a new database newCode on the server, while other
// workstations (and this one) go on using the source. A database of the new name is never
// replaced: its existence is refused (DbError DatabaseExists) and nothing is touched. On any
// failure the database this copy made is dropped again and the error thrown to the caller, so
// every caller knows the outcome.
void CopyCompanyDatabase(db::DatabaseServer &server, const QString &sourceDb, const QString &newCode);

// The company the company window creates.
struct NewCompanyRequest
{
    QString code;
    // The database copied: the model company database, or an existing company's code.
    QString source;
    // The installation's client identifier the company is listed under.
    QString clientId;
};

// Creates the company: checks the code, copies the source into a new database named by it and
// lists it in tblCompany of the system database (number: the highest plus one, at least 100).
// An empty, malformed or listed code, or a database of that name, is refused without a
// change. A failure after the copy began drops the new database again and writes no row;
// errors are thrown. Gives the new company's number. The database stays marked provisional
// until the company is listed, so that what a creation killed in between left is removed by
// the next creation of the code or the next start (RecoverStoppedWork).
shell::Outcome<qint64> CreateCompany(db::DatabaseServer &server, const NewCompanyRequest &request);

// As the program starts: what restores and copies of a killed program left is completed or
// cleared (DatabaseServer::recover), then every provisional company database whose creation no
// program is running now is settled when its company is listed, and removed when it is not.
// Gives a line for the log of each thing done.
QStringList RecoverStoppedWork(db::DatabaseServer &server);

} // namespace tavrin::companydb
