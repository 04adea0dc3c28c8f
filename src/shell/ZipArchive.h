#pragma once

#include <QString>

namespace tavrin::archive {
class ArchiveError;
}

// The one routine through which the program packs and unpacks its exchange and report
// archives. It tells the user of a failure itself and lets the caller go on with what it has.
namespace tavrin::shell {

enum class ZipAction { Create, Extract };

// Create: the archive target (replacing a file of that name) from the files matching the
// pattern source: a folder followed by "\*.*", "/*.*" or "/*" takes all of the folder's files,
// without its subfolders; a folder alone does the same. Commented "Orv Export File - Company :
// <code>; SystemName : <computer>" from the global settings record; returns an empty text.
// Extract: the archive source into the folder target, made when missing and refused when it
// holds anything; returns the name of the last entry extracted (empty for an empty archive).
// A failure is told to the user (ShowArchiveFailure) and the result is empty: nothing is
// extracted from an archive that fails part-way.
QString ZipArchive(const QString &source, const QString &target, ZipAction action);

// How an archive failure is told: a file that is no archive and a damaged one with the error
// icon and their own words, any other with the warning icon.
void ShowArchiveFailure(const archive::ArchiveError &error);

// The comment every exported archive carries: "Orv Export File - Company : ", the company code,
// "; SystemName : " and the computer name.
QString ArchiveCommentText(const QString &companyCode, const QString &computerName);

} // namespace tavrin::shell
