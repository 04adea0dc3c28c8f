#pragma once

#include <QString>

#include <stdexcept>

namespace tavrin::db {
class Connection;
}

// Carrying one report definition between companies or installations as a zip archive: the
// row as our own recordset file, a file list and a log. An import reads only what the file
// list names, checks every row against the designer's rules and stores all of it or nothing.
namespace tavrin::reports {

// A refusal the user reads in a box of its own kind (the texts are the designer's).
class TransferRefused : public std::runtime_error
{
public:
    enum class Box { Information, Warning };
    TransferRefused(const QString &text, Box box);
    QString text() const;
    Box box() const { return m_box; }

private:
    Box m_box;
};

struct ExportRequest
{
    // The definition selected in the tree; 0 (a type node) exports an empty file list.
    qint64 reportId = 0;
    // The name chosen in the save dialog; the archive is this name followed by ".zip".
    QString chosenFile;
    QString companyCode;
    QString computerName;
    QString userName;
};
// Writes the archive and nothing else; the work files live in a temporary folder. Returns the
// archive's path.
QString ExportDefinition(db::Connection &company, const ExportRequest &request);

// Extracts the archive into a fresh temporary folder and stores every listed definition under
// a new id, in one transaction. Returns how many were stored (0 when the file list names no
// report file). Throws TransferRefused with the designer's messages.
int ImportDefinitions(db::Connection &company, const QString &archivePath);

} // namespace tavrin::reports
