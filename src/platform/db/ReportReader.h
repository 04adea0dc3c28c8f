#pragma once

#include <QString>

namespace tavrin::db {

class Connection;

// The role a designed report's SQL runs as on PostgreSQL (ReadOnlyTransaction, ReadAs::ReportReader).
// It may read the company's tables and views and nothing else: a server file (pg_read_file) and
// another workstation's session (pg_terminate_backend; every workstation logs in as the same
// role) are out of its reach, whatever the program's own login may do. Roles belong to the whole
// server, not to one database: the reader is named after the login ("<login>_reports"), so that
// installations sharing a server and a login share one reader, and one made by the server's
// administrator is found under a name known in advance. Refused (InvalidIdentifier) when the
// login's name is too long to leave room for the ending.
QString reportReaderRole(Connection &company);

// Makes the reader when the server has none (which needs a login allowed to create roles; the
// server's administrator can make it instead), lets the login take it, and gives it SELECT on
// every table and view of the company's database and on those the login makes there later (the
// upgrade makes the report views again). Looks at the catalogue first, so a second run changes
// nothing; a step the login may not take throws DbError saying what the server lacks. Nothing to
// do on the embedded engine, whose connection itself confines a designed report.
void grantReportReader(Connection &company);

} // namespace tavrin::db
